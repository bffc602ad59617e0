// The report dialogs' side of the application (tables/report_dialog_host.h): the frame's views and tool
// windows, the report option, the custom-page groups of cloud.cfg and their data update.
#pragma once

#include "tables/report_dialog_host.h"

class CMainFrame;
class FrameCommands;

class CShellReportHost : public IReportDialogHost {
public:
    CShellReportHost(CMainFrame& frame, FrameCommands& commands) : m_frame(frame), m_commands(commands) {}

    HWND MainWindow() override;
    CView* FindOpenView(const char* name) override;
    bool CloseView(const char* name) override;
    CView* OpenNewView(const char* name) override;
    bool ExactAdjust() override;
    void SetExactAdjust(bool on) override;
    int ActiveStockIndex() override;
    std::vector<PageGroupInfo> PageGroups() override;
    bool PageRightsGranted() override;
    bool PageDataUpdatePending() override;
    void UpdatePageData() override;
    void CloseToolWindow(CWnd* window) override;

private:
    CMainFrame& m_frame;
    FrameCommands& m_commands;
};

// The custom-page groups as the dialogs and the quote grid read them: each group's own file number is
// its position in the group list (a group never reads another group's files).
std::vector<PageGroupInfo> ShellPageGroups();
// Set once the custom-page data were updated in this run.
bool& PageDataUpdatedThisRun();

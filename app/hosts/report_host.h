// The report dialogs' side of the application (tables/report_dialog_host.h): the frame's views and tool
// windows, the report option, the custom-page groups of cloud.cfg and their data update.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/layout_marks_dlg.h"
#include "settings/config_sources.h"
#include "tables/grid_view.h"
#include "tables/hq_grid_custom.h"
#include "tables/report_dialog_host.h"
#include "ui/shaped_tab_bar.h"

class IFrameServices;

class CShellReportHost : public IReportDialogHost {
public:
    explicit CShellReportHost(IFrameServices& frame) : m_frame(frame) {}

    CMarketSession& Session() override;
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
    IFrameServices& m_frame;
};

// The mark-management and maintenance dialogs' side of the frame. Adding the listed stocks to a block runs
// the block chooser in add mode.
class CShellMarkHost final : public IMarkHost {
public:
    explicit CShellMarkHost(IFrameServices& frame) : m_frame(frame) {}
    bool AddToBlock(HWND owner, const std::vector<int>& stocks) override;
    void ShowStock(const char* code, int market) override;
    void RepaintActiveView() override;
    // The stock opens in its chart; it becomes the text view's stock on its ex-rights page (section -1),
    // and an open text view reloads.
    void ShowCapitalChanges(const char* code, int market) override;

private:
    IFrameServices& m_frame;
};

// The custom-page groups of cloud.cfg as the dialogs and the quote grid read them: each group's own file
// number is its position in the group list (a group never reads another group's files).
std::vector<PageGroupInfo> ShellPageGroups(const GroupTables& groups);
// Set once the custom-page data were updated in this run.
bool& PageDataUpdatedThisRun();
// The custom-page data still want their update in this run (never in debug mode).
bool PageDataUpdateDue();

// The custom quote pages of cloud.cfg as the quote grid reads them: each page's files and rights, the data
// update, the lists of the page-tab menus and the strip's tabs.
class CShellCustomPages final : public ICustomPageHost, public IGridPageStrip {
public:
    // The page groups of the run's settings (ShellState::groups), which outlive the pages.
    explicit CShellCustomPages(const GroupTables& groups) : m_groups(groups) {}

    bool PageFile(int page, int& fileNumber, bool& enciphered) const override;
    bool CheckPageRights(HWND owner) override;
    bool PageDataUpdatePending() const override;
    bool PageTitles(int page, int subPage, std::string& pageName, std::string& subPageTitle) const override;

    int CustomPageCount() const override;
    std::vector<std::string> PageItems(int page) const override;
    std::vector<std::pair<int, std::string>> GroupedPages(int page) const override;
    bool IsCurrentCustomPage(int page) const override;

    // The strip's tabs: the top-level pages in list order; one grouping two or more pages opens a menu.
    std::vector<GridPageTab> Tabs() const override;

private:
    const std::vector<GroupRecord>& PageRecords() const;
    bool ValidPage(int page) const;

    const GroupTables& m_groups;
};

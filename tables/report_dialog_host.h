// What the report dialogs (block membership, indicator sort, period ranking, interval statistics) need of
// the application: its views by name, the main window, the "HisViewTQ" option, the custom-page groups and
// their rights, and the frame's tool-window list. The main frame implements it; tests use a small host.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CMarketSession;
class CView;
class CWnd;

// One custom-page group as the block dialog searches it (the group configuration of cloud.cfg).
struct PageGroupInfo {
    std::string name;
    bool hasChildren = false;            // a group with child groups is not searched itself
    int fileNumber = 0;                  // "cloud%02d.dat" in the per-user folder
    bool enciphered = false;             // BENCRYPTED
    std::vector<std::string> itemNames;  // one per section of the file
};

class IReportDialogHost {
public:
    // The market the dialogs show.
    virtual CMarketSession& Session() = 0;
    // The main window (focus after a jump, owner of the dialogs).
    virtual HWND MainWindow() = 0;
    // The first open view of a name ("Grid", "His"); null when none is open.
    virtual CView* FindOpenView(const char* name) = 0;
    // Closes the first open view of a name; false when none was open.
    virtual bool CloseView(const char* name) = 0;
    // A new view of a name through its document template, activated; null when it cannot be opened.
    virtual CView* OpenNewView(const char* name) = 0;
    // The "HisViewTQ" option: exact (forward) ex-rights adjustment in the reports.
    virtual bool ExactAdjust() = 0;
    virtual void SetExactAdjust(bool on) = 0;
    // The stock the active view shows, -1 when none.
    virtual int ActiveStockIndex() = 0;
    // The custom-page groups in configuration order.
    virtual std::vector<PageGroupInfo> PageGroups() = 0;
    // The custom pages' rights check, with no owner window and no messages.
    virtual bool PageRightsGranted() = 0;
    // True while the custom-platform data still want their update in this run (never in debug mode);
    // UpdatePageData runs it (command 33501 of the main frame) and returns when it is done.
    virtual bool PageDataUpdatePending() = 0;
    virtual void UpdatePageData() = 0;
    // The frame destroys and deletes one of its tool windows (UM_CLOSE_TOOLWINDOW, posted).
    virtual void CloseToolWindow(CWnd* window) = 0;

protected:
    ~IReportDialogHost() = default;
};

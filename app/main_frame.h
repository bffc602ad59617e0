// CMainFrame: the one MDI frame of the client. It owns the bars around the MDI client (main toolbar,
// drawing toolbar, six-pane status bar), runs the timers that poll the hosts and supervise both host
// links, receives every host answer and passes it on by its owner id, and is the shell the market
// data and the connections report to while it is alive.
//
// main_frame.cpp: creation, bars, close; main_frame_timers.cpp: timers and connection messages;
// main_frame_answers.cpp: answer routing; main_frame_shell.cpp: the IShellHost side.
#pragma once

#include <windows.h>

#include <memory>

#include "app/frame_commands.h"
#include "app/frame_supervision.h"
#include "core/shell_host.h"
#include "framework/framework.h"
#include "ui/frame_toolbars.h"
#include "ui/new_frame.h"
#include "ui/status_bar.h"

// The frame's window class; other programs find the client by it.
constexpr const char* kMainFrameClass = "ZexW_MainFrame_Class";
// The frame's timers.
enum MainFrameTimer : UINT_PTR {
    TIMER_STATUS_BAR = 1,
    TIMER_DAY_ROLLOVER = 3,
    TIMER_WAKE_REQUESTS = 4,
    TIMER_SUPERVISION = 5,
    TIMER_SELF_SELECT = 6,
    TIMER_RADAR = 7,
    TIMER_RECONNECT_ONCE = 11,
    TIMER_RECONNECT_DELAY = 12,   // the delay before a full login again (the GUI thread never sleeps)
    TIMER_AUTO_HIDE = 27,
};
class CAlertWatch;
class CMovingInfoWnd;

constexpr UINT UM_INDEX_REQUEST = WM_USER + 3022;
constexpr UINT UM_SET_TOOLBAR_GROUP = WM_USER + 4113;
constexpr UINT kDrawToolsBarId = 4104;
constexpr int kStatusPaneCount = 6;

class CMainFrame : public CNewMDIFrameWnd, public IShellHost, public IStatusBarHost {
    FW_DECLARE_DYNAMIC(CMainFrame)
    FW_DECLARE_MESSAGE_MAP()
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    int OnCreate(LPCREATESTRUCTA cs);
    void OnClose();
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    LRESULT OnServerAnswer(WPARAM kind, LPARAM passed);
    LRESULT OnIndexRequest(WPARAM which, LPARAM);
    LRESULT OnConnClosed(WPARAM, LPARAM);
    LRESULT OnHostLost(WPARAM, LPARAM kind);
    LRESULT OnHostConnected(WPARAM result, LPARAM kind);
    LRESULT OnDsError(WPARAM, LPARAM text);
    LRESULT OnStartReconnectTimer(WPARAM, LPARAM);
    void OnDisconnectHost();

    CMyToolBar& MainToolBar() { return m_toolbar; }
    CMyToolBar& DrawToolBar() { return m_drawBar; }
    CMyStatusBar* StatusBar() { return m_status.get(); }
    StatusBarState& StatusState() { return m_statusState; }
    FrameSupervision& Supervision() { return m_supervision; }
    // The market radar and the conditional alerts (app/radar_watch.h).
    CAlertWatch& Alerts() { return *m_alerts; }
    // Command 33334: the marquee is created on first use, then shown and hidden (app/marquee_wnd.h).
    void OnToggleMarquee();
    CMovingInfoWnd* Marquee() { return m_marquee.get(); }
    void InvalidateStatusPanes();
    // Runs the full login again once the delay has passed (only while offline and alive).
    void Reconnect();

    // The close needs no question: the upgrade program or a window that ends the client asked for it.
    bool closeRequested = false;
    // Initialising the data failed: close without questions.
    bool exitOnError = false;

    // IShellHost
    int ShowMessage(HWND owner, const char* text, const char* caption, unsigned flags) override;
    int GetActiveStockIndex() override;
    int ShowCodeInActiveView(const char* code) override;
    bool GetGridSortRequest(GridSortRequest* out) override;
    void OpenComView(const ComViewRequest& request) override;
    bool ChangeStockInLayoutView(int stockIndex) override;
    int RunStockBlocksDialog(const char* code, int market) override;
    int RunAddToBlockDialog(const char* code, int market) override;
    int RunAddStocksToBlockDialog(const short* stocks, int count) override;
    void ShowBlockInGrid(int blockNumber) override;
    void SelfSelectChanged() override;
    void NotifyTabsChanged() override;
    int AskDownloadData(HWND owner, const char* question) override;
    bool AutoDownloadAllowed() override;
    int GetRequiredDate() override;
    bool LoginConnecting() override;
    bool PreOpenTime() override;
    void InfoDisconnect() override;
    bool MainFrameVisible() override;
    void ShowWaitDialog(const char* text, int seconds) override;
    bool DownloadRunning() override;
    void ClearDownloadRunning() override;
    bool DownloadStoring() override;
    bool UseAutoConnect() override;
    void SetUseAutoConnect(bool on) override;
    bool AskReconnect(const char* text, const char* checkText, bool* check) override;
    void CancelPopups() override;
    void ResetReconnectCounter() override;
    void SetReconnectAsked() override;
    void RunConnectCommand() override;
    bool TakesAnswers() override;
    void DeliverAnswer(int kind) override;
    void DeliverHostError(int kind, const char* text) override;

    // IStatusBarHost
    void ShowStockInView(const char* code, int market) override;
    void RunConnectInfoDialog() override;
    void OpenLink(const char* url) override;

    // ----- The view dispatcher and the frame's commands (frame_commands.*, main_frame_cmd_*.cpp) -----
    // Every screen is reached by ShowViewByType (kind 0-7, code); kind 0 is DoFunctionById.
    int ShowViewByType(int kind, int code);
    int DoFunctionById(int code);
    void ToggleAnalysisPage();
    void OpenLayoutByNumber(int n);
    FrameCommands& Commands();
    // The frame's keys before dispatch: no screen saver, the Escape chain and the F-keys.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The frame's own commands and their enabling, the bridges into the dispatcher, the toolbar's drop-downs.
    BOOL OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo) override;
    // The frame's own messages, before its message map: UM_CLOSE_TOOLWINDOW (0xA7, the number of
    // WM_NCMBUTTONDOWN: wParam one of the frame's tool windows), UM_SET_TOOLBAR_GROUP, UM_SHELL_REQUEST,
    // the block-membership and rating windows, UM_REFRESH_STOCKS, the menu completion after
    // WM_INITMENUPOPUP and the full-screen sizes of WM_GETMINMAXINFO.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::unique_ptr<FrameCommands> m_commands;

    bool CreateMainToolBar();
    bool CreateDrawToolBar();
    void StartTimers();
    void ForwardToActiveView(WPARAM kind, LPARAM passed);
    void ForwardToViews(int viewClass, WPARAM kind);
    void ForwardToOwnerWindow(int owner, WPARAM kind);
    void HandleOwnAnswer(int kind);

    CMyToolBar m_toolbar;
    StatusBarState m_statusState;
    std::unique_ptr<CMyStatusBar> m_status;
    CMyToolBar m_drawBar;
    FrameSupervision m_supervision;
    std::unique_ptr<CAlertWatch> m_alerts;
    std::unique_ptr<CMovingInfoWnd> m_marquee;
    IShellHost* m_previousShell = nullptr;
    HICON m_trayIcon = nullptr;
    bool m_downloadRunning = false;
    bool m_reconnectAsked = false;
};

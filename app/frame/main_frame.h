// CMainFrame: the one MDI frame of the client. It owns the bars around the MDI client (main toolbar,
// drawing toolbar, six-pane status bar), runs the timers that poll the hosts and supervise both host
// links, receives every host answer and passes it on by its owner id, and is the shell the market
// data and the connections report to while it is alive.
// Its members are split over files by concern; main_frame.cpp holds the constructor and the index of
// the others.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame/frame_commands.h"
#include "app/frame/frame_ids.h"
#include "app/frame/frame_parts.h"
#include "app/frame/logic/frame_rules.h"
#include "app/frame/trader_push.h"
#include "app/logic/frame_supervision.h"
#include "app/frame/logic/session_keepalive.h"
#include "core/market_helpers.h"
#include "core/shell_host.h"
#include "framework/framework.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "net/window_ids.h"
#include "net/codec_records.h"
#include "ui/clipboard_watch.h"
#include "ui/frame_toolbars.h"
#include "ui/new_frame.h"
#include "ui/status_bar.h"
#include "ui/tab_control_bar.h"

// The frame's window class; other programs find the client by it.

class CHostCodec;
class CHostLinks;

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
    TIMER_RECONNECT_DELAY = 12,  // the delay before a full login again (the GUI thread never sleeps)
    TIMER_AUTO_HIDE = 27,
    TIMER_INFO_RECONNECT = 13,  // the information library's reconnect after "InfoDisconnect"
    TIMER_CLOSE_RETRY = 14,     // the upgrade program's close waits for a calculation to stop
    TIMER_COND_CHECKS = 15,     // the conditional alerts' checks of a polled answer, a few stocks a tick
    TIMER_LATER_PARTS = 16,     // once, after the first paint: the parts nobody sees at the start
};
class CAlertWatch;
class IInfoMarkSource;
class CMovingInfoWnd;
struct RefreshListContext;
struct OutsideStockList;
namespace info {
struct TxtPageRecord;
}

constexpr UINT UM_INDEX_REQUEST = WM_USER + 3022;
constexpr UINT UM_SET_TOOLBAR_GROUP = WM_USER + 4113;
constexpr UINT kDrawToolsBarId = 4104;
constexpr int kStatusPaneCount = 6;

class CMainFrame : public CNewMDIFrameWnd,
                   public IShellHost,
                   public IStatusBarHost,
                   private IClipboardStockSink,
                   private IKeepAliveSite {
    FW_DECLARE_DYNAMIC(CMainFrame)
    FW_DECLARE_MESSAGE_MAP()
public:
    // The application's parts the frame and its hosts read; they outlive the frame.
    explicit CMainFrame(const FrameParts& parts);
    ~CMainFrame() override;
    const FrameParts& Parts() const { return m_parts; }

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    int OnCreate(LPCREATESTRUCTA cs);
    void OnClose();
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    LRESULT OnServerAnswer(WPARAM kind, LPARAM answer);
    LRESULT OnIndexRequest(WPARAM which, LPARAM);
    LRESULT OnConnClosed(WPARAM, LPARAM);
    LRESULT OnHostLost(WPARAM, LPARAM kind);
    LRESULT OnHostConnected(WPARAM result, LPARAM kind);
    LRESULT OnDsError(WPARAM, LPARAM text);
    LRESULT OnStartReconnectTimer(WPARAM, LPARAM);
    void OnDisconnectHost();
    void OnUpdateDisconnectHost(CCmdUI* ui);
    // 画线工具 (command and bar id 4104) shows and hides the drawing-tool palette, made after the frame's first
    // paint or by the first command, whichever comes first; the command is enabled before it is made.
    void OnDrawTools();
    void OnUpdateDrawTools(CCmdUI* ui);

    CMyToolBar& MainToolBar() { return m_toolbar; }
    CMyStatusBar* StatusBar() { return m_status.get(); }
    StatusBarState& StatusState() { return m_statusState; }
    FrameSupervision& Supervision() { return m_supervision; }
    // The market radar and the conditional alerts (app/radar_watch.h).
    CAlertWatch& Alerts() { return *m_alerts; }
    // Command 33334: the marquee is created on first use, then shown and hidden (app/marquee_wnd.h);
    // its menu item is checked while the marquee is shown.
    void OnToggleMarquee();
    void OnUpdateMarquee(CCmdUI* ui);
    CMovingInfoWnd* Marquee() { return m_marquee.get(); }
    void InvalidateStatusPanes();
    // Runs the full login again once the delay has passed (only while offline and alive).
    void Reconnect();

    // The close needs no question: the upgrade program or a window that ends the client asked for it.
    bool closeRequested = false;
    unsigned cancelModes = 0;  // WM_CANCELMODE the frame was sent (UM_MENU_ITEM_STATE tells it)
    // Initialising the data failed: close without questions.
    bool exitOnError = false;

    // --- connection supervision, outside messages, caption strip, bars (main_frame_connect/outside/
    //     caption/bars.cpp) ---
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    void OnConnectHost();
    void OnUpdateConnectHost(CCmdUI* ui);
    void OnConnectInfoHost();
    // The automatic link to the information host after a login: the connect itself, whatever the menu item's
    // state (the library may count itself linked before it has reported the link that fills the panes).
    LRESULT OnAutoConnectInfo(WPARAM, LPARAM);
    static const UINT kAutoConnectInfo;
    void OnDisconnectInfoHost();
    void OnUpdateConnectInfoHost(CCmdUI* ui);
    void OnUpdateDisconnectInfoHost(CCmdUI* ui);
    void OnCommSettings();
    void OnClipboardMonitor();
    void OnUpdateClipboardMonitor(CCmdUI* ui);
    void OnMinimize();
    void OnRestore();
    BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
    LRESULT OnOutsideCommand(WPARAM wParam, LPARAM lParam);
    // Outside commands 14, 16, 17 and 25 (main_frame_outside.cpp).
    void SaveOutsideListToBlock(const OutsideStockList& list);
    void OutsideRegistration();
    void ShowGridFirstCustomPage();
    void BackToPreviousView();
    LRESULT OnTrayNotify(WPARAM, LPARAM mouse);
    LRESULT OnKeepAliveEvent(WPARAM event, LPARAM);
    LRESULT OnHotKey(WPARAM id, LPARAM);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnNcPaint();
    void OnPaint();
    // A maximised child's new title: into the caption ("title - [child]", as the system's MDI default
    // writes it) and the menu strip, with one repaint of the caption instead of two of the whole frame.
    LRESULT OnChildTitle(WPARAM, LPARAM title);
    // UM_CHILD_RETITLES_FRAME: the system's paints of the frame's edge on its title changes kept back meanwhile.
    LRESULT OnChildRetitlesFrame(WPARAM begins, LPARAM);
    LRESULT OnWindowPosChangingMsg(WPARAM, LPARAM);
    LRESULT OnWindowPosChangedMsg(WPARAM, LPARAM);
    LRESULT OnNcActivateMsg(WPARAM active, LPARAM lParam);
    LRESULT OnNcCalcSizeMsg(WPARAM, LPARAM);
    // Takes WS_DLGFRAME out of the frame's style (the system paints a caption on a title change only with the
    // whole of WS_CAPTION) or puts back what it took.
    void StripCaptionStyle(bool strip);
    // The default handling of the message with the caption style whole.
    LRESULT DefaultWithWholeCaption();
    // What the caption and the menu row show: the title and the menu bar with its number of items.
    struct EdgeContent {
        std::string title;
        HMENU menu = nullptr;
        int menuItems = 0;
        bool operator!=(const EdgeContent& other) const
        {
            return title != other.title || menu != other.menu || menuItems != other.menuItems;
        }
    };
    EdgeContent EdgeShown() const;
    // Asks for a paint of the caption and the menu row (and the strip in it) with the next paint.
    void InvalidateCaptionRows();
    LRESULT OnNcHitTest(CPoint point);
    void OnNcLButtonDown(UINT hit, CPoint point);
    void OnNcLButtonUp(UINT hit, CPoint point);
    void OnNcMouseMove(UINT hit, CPoint point);
    void OnNcRButtonUp(UINT hit, CPoint point);
    // The caption strip's part of the non-client mouse; the frame's own handling follows unless the strip
    // took a press.
    LRESULT OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonUpMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcRButtonUpMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnInfoEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnChangeCbChain(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawClipboard(WPARAM wParam, LPARAM lParam);
    // The registered messages (main_frame_outside.cpp).
    LRESULT OnTimerPeriod(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuItemState(WPARAM wParam, LPARAM lParam);
    // Every item of the menu bar as its popups' openings make them, sent to the window (kMenuItemStateItems).
    size_t SendMenuItems(HWND to);
    LRESULT OnCloseClient(WPARAM wParam, LPARAM lParam);
    LRESULT OnTraderStock(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshAllQuotes(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirstStepFail(WPARAM wParam, LPARAM lParam);
    LRESULT OnCleanMineTitles(WPARAM wParam, LPARAM lParam);
    LRESULT OnInfoDisconnect(WPARAM wParam, LPARAM lParam);
    LRESULT OnHqMineInfo(WPARAM wParam, LPARAM lParam);
    // "SendCjzxMessage": the information library has the asked column's titles (to the column pane).
    LRESULT OnCjzxTitles(WPARAM wParam, LPARAM lParam);
    // The function trees, and the category and block tree, build themselves again (layouts or blocks
    // changed); the web-link pane is told that the web stock changed (main_frame_bars.cpp).
    void RefreshFuncTree();
    void RefreshGpTree();
    // The 指标 page lists the formula engine's formulas again (after the formula manager changed them).
    void RefreshFormulaTree();
    void WebStockChanged();
    LRESULT OnToActiveView(WPARAM wParam, LPARAM lParam);
    // Reads "blocknew\ZXG.blk" of the per-user folder into the self-selected list.
    void LoadSelfSelectBlock();
    // Asks the information library for the marks of the next window of stocks.
    void AskInfoMineMarks();
    // Adds (NIM_ADD) or deletes (NIM_DELETE) the tray icon.
    void SetTrayIcon(DWORD message, HICON icon);
    CTabControlBar& TreeBar() { return m_treeBar; }
    CTabControlBar& AssistBar() { return m_assistBar; }
    // The tab of a logical page of the function tree (0-9) or of an assist-area type (0-19), -1 for none.
    int TreeTab(int page) const { return page >= 0 && page < kTreePageSlots ? m_treePages[page] : -1; }
    int AssistTab(int type) const { return type >= 0 && type < kAssistPageSlots ? m_assistPages[type] : -1; }
    void ShowAssistPage(int type);
    const std::vector<std::string>& SelfSelected() const { return m_selfSelected; }
    const StripLayout& Strip() const { return m_strip; }
    TraderPushState TraderPush() const { return m_traderPush.State(); }
    CTraderQuotePush& TraderQuotePush() { return m_traderPush; }
    // The information library's count of notes for a stock index, 0 when none is known.
    int InfoMineMark(int index) const { return index >= 0 && index < kInfoMineStocks ? m_infoMineMarks[index] : 0; }
    // The same marks as the quote grid reads them (app/frame/main_frame_views.cpp).
    static const IInfoMarkSource& InfoMarks();
    // The all-quote refresh the grids and reports ask for: its state and the frame's side, which keeps the list
    // it was given and runs the refresh dialog over it on command 33303 (posted: the dialog is modal and the
    // list is asked for while an answer is being handled).
    AutoRefreshState& AutoRefresh() { return m_autoRefresh; }
    static IAutoRefreshTarget& RefreshTarget();
    bool BossVisible() const { return m_bossVisible; }
    const BoundedAlertStore<ServerAlertRecord>& ServerAlerts() const { return m_serverAlerts; }
    // The program title with the client version when connect.cfg asks for it.
    std::string CaptionText() const;
    // While the application handles one message, the non-client paints the system asks of the frame on
    // the way wait (an MDI switch changes the menu row and the caption several times, each a paint of
    // the whole frame); ReleaseNcPaints asks for one paint of what changed once the message is done.
    void HoldNcPaints();
    void ReleaseNcPaints();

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
    void ShowBlockInGrid(int list) override;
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
    // Set and cleared by the after-hours download while it runs.
    void SetDownloadRunning(bool on) { m_downloadRunning = on; }
    bool DownloadStoring() override;
    bool UseAutoConnect() override;
    void SetUseAutoConnect(bool on) override;
    bool AskReconnect(const char* text, const char* checkText, bool* check) override;
    void CancelPopups() override;
    void ResetReconnectCounter() override;
    void SetReconnectAsked() override;
    void RunConnectCommand() override;
    bool TakesAnswers() override;
    void DeliverAnswer(const HostAnswer& answer) override;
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

    // ----- the function-tree and assist-area bars (main_frame_bars.cpp) -----
    // Selects the function tree's page of a logical index (0-9) and shows the bar.
    void ShowTreePage(int index);
    // The bar is shown and its active page is the one of the logical index.
    bool TreePageShown(int index) const;
    // The function tree has an active page (it has pages at all).
    bool TreeHasActivePage() const;
    // Commands 246 and 245: the class library's toggle; a bar that ends hidden gives the focus back to
    // the active view; the assist area shown with ActTogether asks the views for their information again.
    void ToggleTreeBar();
    void ToggleAssistBar();
    void HideTreeBar();
    bool TreeBarShown() const;
    bool AssistBarShown() const;
    // After the settings sheet: the toolbar or the function tree is aligned and docked again from the
    // user's settings.
    void DockToolBarAgain();
    void DockTreeBarAgain();
    // The window of an assist page for the chart units: kind 1, 2, 3 the pages of area types 4, 5, 6;
    // null for other kinds or an area type without a page.
    CWnd* GetAssistPageWnd(int kind) const;
    // Opens an information view on the current stock: 3 the fundamental analysis ("Jbfx"), 4 and 6 the
    // financial news ("Cjzx"), 5 the web information ("WebInfo"); with showTree the function tree shows its
    // page of the same index.
    void OpenInfoView(unsigned index, int showTree);
    // ----- refreshes, the links' status dialog, maintenance (main_frame_refresh.cpp) -----
    // Command 33303, online: the refresh dialog over the grids' refresh list (list mode).
    void RunListRefresh();
    // Command 33501, online and without the traffic limit: the data update dialog of the kind the asking
    // window set; returns when it closes.
    void RunDataUpdate();
    // UM_REFRESH_STOCKS, online: the refresh dialog over a composite view's host-ranked list.
    void RunSortedPageRefresh(RefreshListContext* context);
    // UM_REFRESH_STOCKS from a company-information view (owner), online: the page at the quote grid's paging
    // record's first row is fetched the same way, into the record's list.
    void LoadTxtGridPage(info::TxtPageRecord& record, HWND owner);
    // "Zex_Refresh_AllHQ": every stock's quotes, at most every ten minutes (command 33303).
    void CheckHostWideRefresh();
    // The same once at least that many trading minutes have passed since the last full refresh.
    void RequestAutoRefresh(int minutes);
    // Command 611 with DebugMode: the maintenance dialog; a replaced code stops the bar requests.
    void OpenMaintenanceDialog();

private:
    std::unique_ptr<FrameCommands> m_commands;

    bool CreateMainToolBar();
    // Makes the hidden floating palette once; whether it is there.
    bool MakeDrawToolBar();
    void StartTimers();
    // main_frame_answers.cpp
    // The frame's rows of the answer routes become sinks (the views register their own).
    void RegisterAnswerSinks();
    void ForwardToActiveView(const HostAnswer& answer);
    void HandleOwnAnswer(const HostAnswer& answer);
    void HandleNoticeVersion(CHostCodec& codec, const HostAnswer& answer);
    void HandleServerAlerts(CHostCodec& codec, const HostAnswer& answer);
    void HandleLibraryAnswer(CHostCodec& codec, const HostAnswer& answer);
    // main_frame_bars.cpp
    bool CreateTabBars();
    void SaveBarStates();
    // main_frame_timers.cpp
    void SuperviseLinks();
    // Timer 7, and the next answer after a refused poll: asks for the radar's scan slice due.
    void PollScanSlice();
    // After a reconnect every open view asks for its data again: the grids at once, the composite and
    // layout views by UM_RECONNECTED (main_frame_views.cpp).
    void AskViewsAgain();
    void AutoHideTick();
    // main_frame_connect.cpp
    void StartKeepAlive();
    // connect.cfg's programs that run beside the client: [EXTERN] AlongPathFile and the home's PawmClient.exe.
    void StartCompanionPrograms();
    void StopKeepAlive();
    bool ReloadMarketAfterLogin();
    void ConnectInfoHostIfDue(bool limited);
    // The registered messages of the information library and of other programs (main_frame_outside.cpp).
    static const UINT kFirstStepFail;
    static const UINT kCleanCacheMineTitle;
    static const UINT kInfoDisconnect;
    static const UINT kHqMineInfo;
    static const UINT kCjzxTitles;
    static const UINT kRefreshAllQuotes;
    static const UINT kToActiveViews[3];  // passed on to an active composite or custom-layout view
    // main_frame_caption.cpp
    void PaintMenuStrip();
    void RedrawStripItem(const StripHit& item, bool pressed);
    void RunStripItem(const StripHit& item);
    void ShowSystemPopup(CPoint screen);
    void ToggleBossKey();
    void RegisterBossKey();
    bool Min2Tray() const;
    // IClipboardStockSink
    void ShowClipboardStocks(const std::vector<int>& stocks) override;
    // IKeepAliveSite (the keep-alive thread)
    bool FrameAlive() override;
    bool QuoteOnline() override;
    void Report(KeepAliveEvent event) override;

    CMyToolBar m_toolbar;
    StatusBarState m_statusState;
    std::unique_ptr<CMyStatusBar> m_status;
    CMyToolBar m_drawBar;
    FrameSupervision m_supervision;
    const FrameParts m_parts;
    CHostLinks& m_links;  // the application's, which outlive the frame
    std::unique_ptr<CAlertWatch> m_alerts;
    std::vector<CAnswerSinks::Registration> m_answerSinks;
    // The frame's own requests (its polls and what their answers call for) count under one id.
    CRequestIdSource m_requestIds{WID_MAIN_FRAME};
    RequestTag FrameTag(uint16_t answerType, uint8_t priority)
    {
        return RequestTag{m_requestIds.RequestId(), answerType, priority};
    }
    std::unique_ptr<CMovingInfoWnd> m_marquee;
    IShellHost* m_previousShell = nullptr;
    HWND m_previousAnswerWindow = nullptr;
    // The host links' answers stop coming to the frame (they go back to whoever had them before), and
    // the quote link's close is no longer the frame's to handle.
    void ReleaseAnswerWindow();
    HICON m_trayIcon = nullptr;
    bool m_downloadRunning = false;
    bool m_scanPollWaiting = false;  // the link refused the last scan poll
    bool m_reconnectAsked = false;
    // The login running now is the 4th automatic attempt's (its failure leads to the 5th).
    bool m_fullLoginAttempt = false;

    // --- bars, strip, boss key, outside messages ---
    CTabControlBar m_treeBar;
    CTabControlBar m_assistBar;
    CImageList m_tabImages;
    int m_treePages[kTreePageSlots];
    int m_assistPages[kAssistPageSlots];
    StripLayout m_strip;
    bool m_layoutUntilShown = false;      // from the creation until the frame first shows (RecalcLayout)
    bool m_holdNcPaints = false;          // HoldNcPaints to ReleaseNcPaints
    bool m_ncPaintHeld = false;           // a non-client paint was asked for meanwhile
    RECT m_heldWindowRect = {};           // the frame's place when the hold began
    int m_inPaint = 0;                    // inside the frame's own WM_PAINT: its non-client paint is done there
    int m_retitles = 0;                   // UM_CHILD_RETITLES_FRAME begun and not ended
    bool m_retitlesHeldNcPaints = false;  // the outermost one began the hold of the non-client paints
    LONG_PTR m_strippedCaption = 0;       // the caption bit StripCaptionStyle took out, 0 when none
    bool m_captionBackForMove = false;    // put back while the frame is moved or sized (SetWindowPos)
    EdgeContent m_edgeBeforeRetitles;     // as the outermost UM_CHILD_RETITLES_FRAME began
    StripHit m_pressed;
    BossKeyGate m_bossGate;
    bool m_bossQuestionOpen = false;
    bool m_bossVisible = true;
    bool m_bossRegistered = false;
    std::vector<HWND> m_bossHidden;
    bool m_trayShown = false;
    std::unique_ptr<CClipboardWatcher> m_clipboard;
    BoundedAlertStore<ServerAlertRecord> m_serverAlerts;
    uint32_t m_largestAlertId = 0;
    std::vector<std::string> m_selfSelected;
    int m_previousSelfSelected = 0;
    int m_selfSelectTicks = 0;
    int16_t m_infoMineMarks[kInfoMineStocks] = {};
    int m_infoMineCursor = 0;
    int m_infoMineStep = 80;
    int m_infoRetries = 100;
    int m_infoReconnects = 0;
    std::unique_ptr<IKeepAliveLink> m_stationLink;
    CSessionKeepAlive m_keepAlive;
    bool m_toolbarWasFloating = false;
    CTraderQuotePush m_traderPush;
    // While bRestShow is clear the assist pages were not loaded at start-up: they are told to load now.
    void LoadAssistPages();
    // The host-wide refresh's minute and list.
    AutoRefreshState m_autoRefresh;
    // The stocks command 33303 refreshes: the list the last refresh request gave.
    std::vector<int16_t> m_refreshList;
};

// The main toolbar's edge from the user's settings: the top under auto-hide or for position 2, right for 1,
// bottom for 3, left otherwise; and the frame's dock bar along an edge (main_frame_bars.cpp).
struct UserIniSettings;
DWORD ToolBarAlignment(const UserIniSettings& user);
UINT DockBarOf(DWORD alignment);

// CMainFrame, the client's one MDI frame (app/frame/main_frame.h): its construction, creation, the toolbars,
// the layout, the timers started, the close and the destruction here; its other members live in
//   main_frame_timers.cpp        the timers and the messages of the host links: polls, wake-ups, the day
//                                rollover, the reconnect states
//   main_frame_connect.cpp       the connect commands of the three hosts, the station keep-alive, the
//                                self-selected list the timers poll, the information library's marks
//   main_frame_answers.cpp       the host answers: their quotes stored once, then the sinks by owner id
//   main_frame_shell.cpp         the IShellHost side: owner window, popups, the connect command
//   main_frame_views.cpp         the shell of the views: the active view's stock, typed codes, the openers
//   main_frame_outside.cpp       messages from other programs and the outside libraries, WM_COPYDATA, the
//                                clipboard-viewer chain
//   main_frame_caption.cpp       the menu-bar strip, minimising to the tray, the boss key
//   main_frame_bars.cpp          the function-tree and assist-area bars
//   main_frame_refresh.cpp       the refresh dialogs, the links' status dialog, the maintenance dialog
//   main_frame_update.cpp        the data update (33501)
//   main_frame_cmd_dispatch.cpp  the frame's side of the view dispatcher: numbered functions, keys, routing
//   marquee_toggle.cpp           the marquee command (33334)
// The menu and toolbar commands themselves are its FrameCommands' (frame_commands.cpp).
#include "app/frame/main_frame.h"

#include <shellapi.h>

#include <optional>

#include "app/app_res.h"
#include "app/command_ids.h"
#include "app/marquee_wnd.h"
#include "app/hosts/radar_watch.h"
#include "app/frame/view_templates.h"
#include "app/frame/logic/frame_rules.h"
#include "app/login_dlg.h"
#include "app/trading_dlg.h"
#include "app/zexw_app.h"
#include "base/win/step_trace.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/bar_files.h"
#include "core/host_clock.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "libs/Infodesk/infodesk.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"
#include "net/user_client.h"

FW_IMPLEMENT_DYNAMIC(CMainFrame, CNewMDIFrameWnd)

FW_BEGIN_MESSAGE_MAP(CMainFrame, CNewMDIFrameWnd)
    // outside messages and the caption strip (main_frame_outside.cpp)
    FW_ON_MESSAGE(UM_INFO_EVENT, OnInfoEvent)
    FW_ON_MESSAGE(WM_CHANGECBCHAIN, OnChangeCbChain)
    FW_ON_MESSAGE(WM_DRAWCLIPBOARD, OnDrawClipboard)
    FW_ON_MESSAGE(WM_HOTKEY, OnHotKey)
    FW_ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMsg)
    FW_ON_MESSAGE(WM_NCLBUTTONUP, OnNcLButtonUpMsg)
    FW_ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMoveMsg)
    FW_ON_MESSAGE(WM_NCRBUTTONUP, OnNcRButtonUpMsg)
    FW_ON_REGISTERED_MESSAGE(&UM_TIMER_PERIOD, OnTimerPeriod)
    FW_ON_REGISTERED_MESSAGE(&UM_MENU_ITEM_STATE, OnMenuItemState)
    FW_ON_REGISTERED_MESSAGE(&UM_CHILD_TITLE, OnChildTitle)
    FW_ON_REGISTERED_MESSAGE(&CMainFrame::kAutoConnectInfo, OnAutoConnectInfo)
    FW_ON_REGISTERED_MESSAGE(&UM_CHILD_RETITLES_FRAME, OnChildRetitlesFrame)
    FW_ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChangingMsg)
    FW_ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChangedMsg)
    FW_ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMsg)
    FW_ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeMsg)
    FW_ON_REGISTERED_MESSAGE(&TheApp().msgCloseClient, OnCloseClient)
    FW_ON_REGISTERED_MESSAGE(&TheApp().msgStock, OnTraderStock)
    FW_ON_REGISTERED_MESSAGE(&TheApp().msgQueryTradeCode, OnTraderStock)
    FW_ON_REGISTERED_MESSAGE(&kRefreshAllQuotes, OnRefreshAllQuotes)
    FW_ON_REGISTERED_MESSAGE(&kFirstStepFail, OnFirstStepFail)
    FW_ON_REGISTERED_MESSAGE(&kCleanCacheMineTitle, OnCleanMineTitles)
    FW_ON_REGISTERED_MESSAGE(&kInfoDisconnect, OnInfoDisconnect)
    FW_ON_REGISTERED_MESSAGE(&kHqMineInfo, OnHqMineInfo)
    FW_ON_REGISTERED_MESSAGE(&kCjzxTitles, OnCjzxTitles)
    FW_ON_REGISTERED_MESSAGE(&kToActiveViews[0], OnToActiveView)
    FW_ON_REGISTERED_MESSAGE(&kToActiveViews[1], OnToActiveView)
    FW_ON_REGISTERED_MESSAGE(&kToActiveViews[2], OnToActiveView)
    FW_ON_WM_CREATE()
    FW_ON_WM_CLOSE()
    FW_ON_WM_DESTROY()
    FW_ON_WM_TIMER()
    FW_ON_MESSAGE(UM_SERVER_ANSWER, OnServerAnswer)
    FW_ON_MESSAGE(UM_INDEX_REQUEST, OnIndexRequest)
    FW_ON_MESSAGE(UM_CONN_CLOSED, OnConnClosed)
    FW_ON_MESSAGE(UM_CONN_LOST, OnHostLost)
    FW_ON_MESSAGE(UM_CONNECTED, OnHostConnected)
    FW_ON_MESSAGE(UM_DS_ERROR, OnDsError)
    FW_ON_MESSAGE(UM_START_RECONNECT_TIMER, OnStartReconnectTimer)
    FW_ON_COMMAND(kDisconnectHostCommand, OnDisconnectHost)
    FW_ON_UPDATE_COMMAND_UI(kDisconnectHostCommand, OnUpdateDisconnectHost)
    FW_ON_COMMAND(kMarqueeCommand, OnToggleMarquee)
    FW_ON_UPDATE_COMMAND_UI(kMarqueeCommand, OnUpdateMarquee)
    // 画线工具 (the K-line's menu, Alt+F12, the toolbar's pencil) shows and hides the drawing-tool palette.
    FW_ON_COMMAND(kDrawToolsBarId, OnDrawTools)
    FW_ON_UPDATE_COMMAND_UI(kDrawToolsBarId, OnUpdateDrawTools)
    // connection commands, outside messages, caption strip, tray
    FW_ON_COMMAND(kConnectHostCommand, OnConnectHost)
    FW_ON_UPDATE_COMMAND_UI(kConnectHostCommand, OnUpdateConnectHost)
    FW_ON_COMMAND(kConnectInfoHostCommand, OnConnectInfoHost)
    FW_ON_UPDATE_COMMAND_UI(kConnectInfoHostCommand, OnUpdateConnectInfoHost)
    FW_ON_COMMAND(kDisconnectInfoHostCommand, OnDisconnectInfoHost)
    FW_ON_UPDATE_COMMAND_UI(kDisconnectInfoHostCommand, OnUpdateDisconnectInfoHost)
    FW_ON_COMMAND(kCommSettingsCommand, OnCommSettings)
    FW_ON_COMMAND(kClipboardMonitorCommand, OnClipboardMonitor)
    FW_ON_UPDATE_COMMAND_UI(kClipboardMonitorCommand, OnUpdateClipboardMonitor)
    FW_ON_COMMAND(kMinimizeCommand, OnMinimize)
    FW_ON_COMMAND(kRestoreCommand, OnRestore)
    FW_ON_WM_COPYDATA()
    FW_ON_WM_SYSCOMMAND()
    FW_ON_WM_SIZE()
    FW_ON_WM_NCPAINT()
    FW_ON_WM_PAINT()
    FW_ON_WM_NCHITTEST()
    FW_ON_MESSAGE(UM_OUTSIDE_COMMAND, OnOutsideCommand)
    FW_ON_MESSAGE(UM_TRAY_NOTIFY, OnTrayNotify)
    FW_ON_MESSAGE(UM_KEEPALIVE_EVENT, OnKeepAliveEvent)
FW_END_MESSAGE_MAP()

namespace {

// The drawing tools, in the palette's order: select, segment, straight line, price channel, parallel
// lines, arc, golden section, percentage lines, swing line, rectangle, regression band, extended
// regression band, regression line, cycle lines, Fibonacci lines, speed-resistance lines, Gann angles,
// up mark, down mark, text note, delete lines.
const UINT kDrawTools[] = {4105, 4106, 4107, 4123, 4124, 4120, 4108, 4109, 4110, 4119, 4111,
                           4112, 4113, 4114, 4115, 4116, 4117, 4121, 4122, 4118, 4125};

}  // namespace

CMainFrame::CMainFrame(const FrameParts& parts)
    : m_parts(parts), m_links(TheApp().Links()),
      m_alerts(std::make_unique<CAlertWatch>(parts.session.State(), parts.session.StockData(), parts.settings.columns,
                                             parts.settings.user))
{}

CMainFrame::~CMainFrame() { m_keepAlive.Stop(); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CNewMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
    cs.cx = 725;
    cs.cy = 526;
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
    WNDCLASSA existing = {};
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    if (!::GetClassInfoA(instance, kMainFrameClass, &existing)) {
        WNDCLASSA wc = {};
        if (!::GetClassInfoA(instance, cs.lpszClass, &wc) && !::GetClassInfoA(nullptr, cs.lpszClass, &wc)) return FALSE;
        wc.hInstance = instance;
        wc.lpszClassName = kMainFrameClass;
        wc.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME));
        if (!::RegisterClassA(&wc)) return FALSE;
    }
    cs.lpszClass = kMainFrameClass;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCTA cs)
{
    std::optional<steptrace::Span> step(std::in_place, "frame: its window and MDI client");
    m_layoutUntilShown = true;
    if (CNewMDIFrameWnd::OnCreate(cs) == -1) return -1;
    step.emplace("frame: answer sinks");
    ShellState& state = TheApp().State();
    // With the extended-market line the chart views' right column is at least as wide as its quotes need.
    if (state.switches.hasDS && state.user.fixedWidth < 185) state.user.fixedWidth = 185;
    const UserIniSettings& user = state.user;
    m_trayIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    RegisterAnswerSinks();
    // The trading window's link hears every quote of its stock from the codec.
    if (CHostCodec* codec = TheApp().Codec()) codec->SetQuotePush(&m_traderPush);

    step.emplace("frame: tool bar");
    if (!CreateMainToolBar()) return -1;

    step.emplace("frame: status bar");
    m_statusState.bigStatusBar = user.bigStatusBar;
    m_statusState.autoReconnect = false;
    m_status = std::make_unique<CMyStatusBar>(TheApp().Session()->StockData(), TheApp().Session()->State(),
                                              m_statusState, static_cast<IStatusBarHost&>(*this));
    if (!m_status->CreateMainBar(this)) return -1;
    if (!user.statusBarShow) m_status->ShowWindow(SW_HIDE);

    StartTimers();

    step.emplace("frame: docking");
    EnableDocking(CBRS_ALIGN_ANY);
    m_toolbar.EnableDocking(user.autoHideBar ? CBRS_ALIGN_TOP : CBRS_ALIGN_ANY);
    DockControlBar(&m_toolbar, DockBarOf(ToolBarAlignment(user)));
    if (user.autoHideBar || !user.toolBarShow) ShowControlBar(&m_toolbar, FALSE, FALSE);

    // The drawing palette and what else shows only when asked for are made once the frame has painted
    // (a timer comes after the paints).
    SetTimer(TIMER_LATER_PARTS, 1, nullptr);
    SendMessage(UM_SET_TOOLBAR_GROUP, 13, 1);
    step.emplace("frame: tab bars");
    if (!CreateTabBars()) return -1;
    SetTitle(CaptionText().c_str());
    SetWindowText(CaptionText().c_str());

    step.emplace("frame: screening data, links, index request");
    m_previousShell = AttachShellHost(this);
    // From the first moment the formulas read other stocks' bars and the outside libraries' commands reach
    // the frame through the engine's bar provider, online and offline.
    Commands().InstallScreeningData();
    // The host links hand their answers to the answer window of the moment: from now on the frame.
    m_previousAnswerWindow = m_links.answerWindow.exchange(m_hWnd);
    LiveState().mainFrameAlive = true;
    // The frame hears of the quote link's close and decides its reconnect for as long as it lives.
    if (CHostConnection* link = m_links.Quote()) link->AttachFrame(m_hWnd, *this);
    SendMessage(UM_INDEX_REQUEST, 0, 0);
    // The information library reports its events (its connection among them) to the frame.
    if (CUserClient* station = TheApp().UserClient())
        StartInfoLibrary(m_hWnd, LiveState().todayDate, CurrentLogin.guest ? "GUEST" : CurrentLogin.userName.c_str(), 0,
                         static_cast<uint8_t>(station->User().level), station->User().info.c_str(), 0);
    if (ConnectCfg.autoConnectIn && LiveState().quoteHostOnline) PostMessage(kAutoConnectInfo, 0, 0);
    step.emplace("frame: self-selected block, keys, keep-alive");
    LoadSelfSelectBlock();
    if (user.hasMovingInfo || ConnectCfg.alwaysMovingInfo) PostMessage(WM_COMMAND, kMarqueeCommand, 0);
    RegisterBossKey();
    StartKeepAlive();
    // Under the traffic limit the counting runs hidden from the first moment.
    if (ConnectCfg.littleFluxVersion) Commands().StartHiddenTrafficCount();
    StartCompanionPrograms();
    return 0;
}

void CMainFrame::StartCompanionPrograms()
{
    const std::string home = LiveState().homeFolder;
    std::string program;
    // Only a program of the home folder is started: the configuration names no other place to run from.
    if (ResolveHomeProgram(ConnectCfg.alongPathFile, home, &program)) RunProgram(program, m_hWnd, "");
    if (ConnectCfg.hasPwmc && ConnectCfg.autoConnectPwmc) RunProgram(home + "PawmClient.exe", m_hWnd, "");
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A menu or button command returns a full-size assist area to its normal size while online.
    if (m_assistBar.m_hWnd && m_assistBar.IsMaximized() && id > 100 && LiveState().quoteHostOnline) {
        bool vital = false;
        for (const VitalButton& button : ConnectCfg.vitalButtons)
            vital = vital || (button.commandId != 0 && static_cast<UINT>(button.commandId) == id);
        if (vital || HIWORD(wParam) == 0) m_assistBar.SetMaximized(FALSE);
    }
    // Arrange icons, cascade and the two tilings never rearrange the windows.
    if (id >= 57649 && id <= 57652) return TRUE;
    return CNewMDIFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::RecalcLayout(BOOL notify)
{
    // Every bar docked or hidden while the frame is made asks for a layout of a frame nobody sees: they are
    // laid out once, when the frame first shows.
    if (m_layoutUntilShown) {
        if (!IsWindowVisible()) {
            DelayRecalcLayout(notify);
            return;
        }
        m_layoutUntilShown = false;
    }
    CNewMDIFrameWnd::RecalcLayout(notify);
    // The auto-hide toolbar stays above the views.
    if (TheApp().State().user.autoHideBar && m_toolbar.m_hWnd)
        if (CWnd* dock = m_toolbar.GetParent(); dock && dock != this && !m_toolbar.IsFloating())
            ::SetWindowPos(dock->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CNewMDIFrameWnd::OnSize(type, cx, cy);
    if (!LiveState().mainFrameAlive) return;
    if (m_treeBar.m_hWnd) m_treeBar.RefreshMaximized();
    if (m_assistBar.m_hWnd) m_assistBar.RefreshMaximized();
}

bool CMainFrame::CreateMainToolBar()
{
    const UserIniSettings& user = TheApp().State().user;
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY | ToolBarAlignment(user);
    if (!m_toolbar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, style, CRect(3, 3, 3, 3), FW_IDW_TOOLBAR))
        return false;
    return m_toolbar.LoadToolBar(IDR_MAINFRAME) != FALSE;
}

bool CMainFrame::MakeDrawToolBar()
{
    if (m_drawBar.m_hWnd) return true;
    const steptrace::Span span("frame: drawing palette");
    const DWORD style = WS_CHILD | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_ALIGN_TOP;
    if (!m_drawBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(3, 3, 3, 3), kDrawToolsBarId)) return false;
    if (!m_drawBar.LoadBitmap(IDB_DRAW_TOOLS) ||
        !m_drawBar.SetButtons(kDrawTools, static_cast<int>(sizeof kDrawTools / sizeof kDrawTools[0])))
        return false;
    m_drawBar.SetWindowText("画线工具");
    m_drawBar.SetWrapCount(3);
    m_drawBar.EnableDocking(0);
    const CPoint at(::GetSystemMetrics(SM_CXSCREEN) - 100, ::GetSystemMetrics(SM_CYSCREEN) / 10);
    FloatControlBar(&m_drawBar, at);
    ShowControlBar(&m_drawBar, FALSE, FALSE);
    return true;
}

void CMainFrame::OnDrawTools()
{
    if (MakeDrawToolBar()) OnBarCheck(kDrawToolsBarId);
}

void CMainFrame::OnUpdateDrawTools(CCmdUI* ui)
{
    ui->Enable(TRUE);
    ui->SetCheck(m_drawBar.m_hWnd && (m_drawBar.GetStyle() & WS_VISIBLE) != 0);
}

void CMainFrame::StartTimers()
{
    int refresh = TheApp().State().user.statusRefreshTime;
    if (refresh < 5 || refresh > 60) refresh = 5;
    const TimeScale& clock = TheApp().Clock();
    SetTimer(TIMER_STATUS_BAR, clock.Period(static_cast<UINT>(refresh) * 1000), nullptr);
    SetTimer(TIMER_DAY_ROLLOVER, clock.Period(3000), nullptr);
    SetTimer(TIMER_WAKE_REQUESTS, 100, nullptr);
    SetTimer(TIMER_SUPERVISION, clock.Period(20000), nullptr);
    SetTimer(TIMER_SELF_SELECT, clock.Period(12000), nullptr);
    SetTimer(TIMER_RADAR, clock.Period(5000), nullptr);
    SetTimer(TIMER_AUTO_HIDE, 200, nullptr);
}

void CMainFrame::InvalidateStatusPanes()
{
    if (!m_status || !m_status->m_hWnd) return;
    for (int i = 0; i < kStatusPaneCount; ++i) {
        CRect r;
        m_status->GetItemRect(i, &r);
        m_status->InvalidateRect(&r, FALSE);
    }
}

void CMainFrame::OnClose()
{
    ShellState& state = TheApp().State();
    // 1. A long calculation runs: it must end first, and the user is told so.
    AppState& run = LiveState();
    if (run.calcBusy) {
        exitOnError = false;
        if (!closeRequested) {
            ShowMessage(m_hWnd, "正在进行计算,请等待计算结束或取消计算后再退出!", nullptr, MB_OK | MB_ICONINFORMATION);
            return;
        }
        // The upgrade program asked: the calculation is told to stop and the close comes again.
        run.calcStopAsked = true;
        SetTimer(TIMER_CLOSE_RETRY, 200, nullptr);
        return;
    }
    // 2. The question, then the offer to complete the day bars.
    if (!closeRequested && !exitOnError) {
        if (state.user.hasPopTip &&
            ShowMessage(m_hWnd, "你确定退出本系统吗？", nullptr, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        CloseDownloadFacts facts;
        facts.localData = ConnectCfg.useLocalData != 0;
        facts.shareMode = state.switches.shareMode != 0;
        facts.littleFlux = ConnectCfg.littleFluxVersion != 0;
        facts.notify = state.user.notifyDownLoad;
        facts.minuteOfDay = GetMinuteOfDay(0);
        facts.earlierData = LiveState().closedDayFlag;
        facts.today = LiveState().todayDate;
        if (OfferDownloadAtClose(facts) && (facts.lastLocalDay = GetLastLocalDayDate()) < LiveState().todayDate)
            AskDownloadData(m_hWnd, "退出前,你是否要下载补全日线数据?\n(选股,报表分析等功能需要使用日线数据)");
    }
    // 3. From here on nobody hands the frame answers or reads it as the main frame.
    if (ConnectCfg.info && INFO_IsConnect()) INFO_DisConnect();
    LiveState().mainFrameAlive = false;
    m_keepAlive.Stop();
    if (m_previousShell) {
        AttachShellHost(m_previousShell);
        m_previousShell = nullptr;
    }
    ReleaseAnswerWindow();
    EnableWindow(FALSE);
    // 4. The bars' states go into the settings.
    if (IsWindowVisible()) SaveBarStates();
    // 5. The boss key.
    if (m_bossRegistered) ::UnregisterHotKey(m_hWnd, kBossHotKeyId);
    try {
        // 6-7. The views close, the settings and column files are written.
        TheApp().SaveAtClose();
        // 8. The information library ends.
        INFO_Exit();
        // 9. The clipboard chain.
        if (m_clipboard && m_clipboard->IsWatching()) m_clipboard->Toggle(m_hWnd);
        m_clipboard.reset();
    } catch (...) {
        // The window closes whatever the saving did.
    }
    // 10. The tray.
    if (m_trayShown || state.user.min2Tray) SetTrayIcon(NIM_DELETE, m_trayIcon);
    CNewMDIFrameWnd::OnClose();
}

void CMainFrame::ReleaseAnswerWindow()
{
    HWND self = m_hWnd;
    m_links.answerWindow.compare_exchange_strong(self, m_previousAnswerWindow);
    m_previousAnswerWindow = nullptr;
    if (CHostConnection* link = m_links.Quote()) link->DetachFrame(m_hWnd);
}

void CMainFrame::OnDestroy()
{
    LiveState().mainFrameAlive = false;
    if (CHostCodec* codec = TheApp().Codec()) codec->SetQuotePush(nullptr);
    if (m_previousShell) {
        AttachShellHost(m_previousShell);
        m_previousShell = nullptr;
    }
    ReleaseAnswerWindow();
    m_answerSinks.clear();
    CNewMDIFrameWnd::OnDestroy();
}

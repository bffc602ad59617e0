/*
 * Builds the main window with its bars and timers, and takes it down again. PreCreateWindow
 * settles the window class, then OnCreate makes the toolbar, the status bar and the drawing
 * palette; a failed step returns -1, which abandons the window. After the bars exist the frame
 * attaches itself as shell host and sets MainFrameAlive, the flag that answer routing tests before
 * it handles an answer. OnClose undoes both before saving, and OnDestroy repeats this for a window
 * destroyed without a close. Settings come from the shared ShellState, and OnClose writes the
 * visibility of the two standard bars back to it.
 */
#include "app/main_frame.h"

#include <shellapi.h>


#include "app/app_res.h"
#include "app/command_ids.h"
#include "app/marquee_wnd.h"
#include "app/radar_watch.h"
#include "app/zexw_app.h"
#include "core/app_state.h"
#include "core/market_session.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"

FW_IMPLEMENT_DYNAMIC(CMainFrame, CNewMDIFrameWnd)

FW_BEGIN_MESSAGE_MAP(CMainFrame, CNewMDIFrameWnd)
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
    FW_ON_COMMAND(kMarqueeCommand, OnToggleMarquee)
FW_END_MESSAGE_MAP()

namespace {

// The drawing tools, in the palette's order: select, segment, straight line, price channel, parallel
// lines, arc, golden section, percentage lines, swing line, rectangle, regression band, extended
// regression band, regression line, cycle lines, Fibonacci lines, speed-resistance lines, Gann angles,
// up mark, down mark, text note, delete lines.
const UINT kDrawTools[] = {4105, 4106, 4107, 4123, 4124, 4120, 4108, 4109, 4110, 4119, 4111,
                           4112, 4113, 4114, 4115, 4116, 4117, 4121, 4122, 4118, 4125};

// Auto-hide overrides the saved position and puts the toolbar at the top. Without it, a toolBarPos
// outside 1 to 3, including 0, falls back to the left edge.
DWORD ToolBarAlignment(const UserIniSettings& user)
{
    if (user.autoHideBar)
        return CBRS_ALIGN_TOP;
    switch (user.toolBarPos) {
    case 1: return CBRS_ALIGN_RIGHT;
    case 2: return CBRS_ALIGN_TOP;
    case 3: return CBRS_ALIGN_BOTTOM;
    default: return CBRS_ALIGN_LEFT;
    }
}

// Docking wants the id of a dock bar, not an alignment flag, so the result of ToolBarAlignment is
// translated here. A toolBarPos of 3 becomes CBRS_ALIGN_BOTTOM and then FW_IDW_DOCKBAR_BOTTOM.
// Both functions default to left and have to stay in step.
UINT DockBarOf(DWORD alignment)
{
    switch (alignment) {
    case CBRS_ALIGN_RIGHT: return FW_IDW_DOCKBAR_RIGHT;
    case CBRS_ALIGN_TOP: return FW_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_BOTTOM: return FW_IDW_DOCKBAR_BOTTOM;
    default: return FW_IDW_DOCKBAR_LEFT;
    }
}

}  // namespace

// Reads the application state at once, so the application object and its state must exist before a
// frame is constructed.
CMainFrame::CMainFrame()
    : m_alerts(std::make_unique<CAlertWatch>(TheApp().State().columns, TheApp().State().user))
{
}

// Defined here and not in the header because the header merely forward-declares CAlertWatch and
// CMovingInfoWnd, and a unique_ptr needs the complete type to delete its object.
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The base runs first because the class name it leaves in cs is the one looked up and copied
    // below.
    if (!CNewMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.cx = 725;
    cs.cy = 526;
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
    WNDCLASSA existing = {};
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    // Registering a class name a second time in the same process fails, so registration happens
    // just when the lookup finds nothing.
    if (!::GetClassInfoA(instance, kMainFrameClass, &existing)) {
        WNDCLASSA wc = {};
        // The base class is copied whole, so its window procedure, cursor and background carry
        // over; the instance, name and icon are then replaced.
        if (!::GetClassInfoA(instance, cs.lpszClass, &wc) && !::GetClassInfoA(nullptr, cs.lpszClass, &wc))
            return FALSE;
        wc.hInstance = instance;
        wc.lpszClassName = kMainFrameClass;
        wc.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME));
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    cs.lpszClass = kMainFrameClass;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (CNewMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    ShellState& state = TheApp().State();
    const UserIniSettings& user = state.user;
    m_trayIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));

    if (!CreateMainToolBar())
        return -1;

    // Filled before the status bar is constructed, because the constructor receives this state.
    m_statusState.bigStatusBar = user.bigStatusBar;
    m_statusState.autoReconnect = false;
    m_status = std::make_unique<CMyStatusBar>(TheApp().Session()->StockData(), m_statusState,
                                              static_cast<IStatusBarHost&>(*this));
    if (!m_status->CreateMainBar(this))
        return -1;
    // A hidden status bar is still created, so later code can show it without building it.
    if (!user.statusBarShow)
        m_status->ShowWindow(SW_HIDE);

    StartTimers();

    // The frame has to accept docking before a bar can be docked to it. With auto-hide the toolbar
    // accepts the top edge alone, which matches what ToolBarAlignment returns then.
    EnableDocking(CBRS_ALIGN_ANY);
    m_toolbar.EnableDocking(user.autoHideBar ? CBRS_ALIGN_TOP : CBRS_ALIGN_ANY);
    DockControlBar(&m_toolbar, DockBarOf(ToolBarAlignment(user)));
    if (user.autoHideBar || !user.toolBarShow)
        ShowControlBar(&m_toolbar, FALSE, FALSE);

    if (!CreateDrawToolBar())
        return -1;

    // The earlier host is kept so that OnClose or OnDestroy can put it back.
    m_previousShell = AttachShellHost(this);
    MainFrameAlive = true;
    // Posted, not sent, so the marquee command runs from the message loop after creation has
    // returned.
    if (user.hasMovingInfo || ConnectCfg.alwaysMovingInfo)
        PostMessage(WM_COMMAND, kMarqueeCommand, 0);
    return 0;
}

bool CMainFrame::CreateMainToolBar()
{
    const UserIniSettings& user = TheApp().State().user;
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY | ToolBarAlignment(user);
    if (!m_toolbar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, style, CRect(3, 3, 3, 3), FW_IDW_TOOLBAR))
        return false;
    return m_toolbar.LoadToolBar(IDR_MAINFRAME) != FALSE;
}

bool CMainFrame::CreateDrawToolBar()
{
    // WS_VISIBLE is left out, unlike for the main toolbar, because the palette stays hidden until
    // it is asked for.
    const DWORD style = WS_CHILD | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_ALIGN_TOP;
    if (!m_drawBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(3, 3, 3, 3), kDrawToolsBarId))
        return false;
    if (!m_drawBar.LoadBitmap(IDB_DRAW_TOOLS) ||
        !m_drawBar.SetButtons(kDrawTools, static_cast<int>(sizeof kDrawTools / sizeof kDrawTools[0])))
        return false;
    m_drawBar.SetWindowText("画线工具");
    m_drawBar.SetWrapCount(3);
    // An empty alignment mask lets the palette float but dock nowhere.
    m_drawBar.EnableDocking(0);
    // On a 1920 by 1080 screen this gives the point (1820, 108).
    const CPoint at(::GetSystemMetrics(SM_CXSCREEN) - 100, ::GetSystemMetrics(SM_CYSCREEN) / 10);
    FloatControlBar(&m_drawBar, at);
    ShowControlBar(&m_drawBar, FALSE, FALSE);
    return true;
}

void CMainFrame::StartTimers()
{
    // An interval outside 5 to 60 seconds is replaced by 5, not clamped to the nearer end: 90
    // gives a 5000 ms timer, while 60 gives 60000 ms.
    int refresh = TheApp().State().user.statusRefreshTime;
    if (refresh < 5 || refresh > 60)
        refresh = 5;
    SetTimer(TIMER_STATUS_BAR, static_cast<UINT>(refresh) * 1000, nullptr);
    SetTimer(TIMER_DAY_ROLLOVER, 3000, nullptr);
    SetTimer(TIMER_WAKE_REQUESTS, 100, nullptr);
    SetTimer(TIMER_SUPERVISION, 20000, nullptr);
    SetTimer(TIMER_SELF_SELECT, 12000, nullptr);
    SetTimer(TIMER_RADAR, 5000, nullptr);
    SetTimer(TIMER_AUTO_HIDE, 200, nullptr);
}

void CMainFrame::InvalidateStatusPanes()
{
    // The bar may not exist yet or may have lost its window.
    if (!m_status || !m_status->m_hWnd)
        return;
    for (int i = 0; i < kStatusPaneCount; ++i) {
        CRect r;
        m_status->GetItemRect(i, &r);
        m_status->InvalidateRect(&r, FALSE);
    }
}

void CMainFrame::OnClose()
{
    ShellState& state = TheApp().State();
    // Cancelling leaves here before anything has changed, so the frame goes on working as the live
    // shell.
    if (!closeRequested && !exitOnError && state.user.hasPopTip &&
        ShowMessage(m_hWnd, "你确定退出本系统吗？", nullptr, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // From here on nobody hands the frame answers or reads it as the main frame.
    MainFrameAlive = false;
    // The pointer is cleared so that OnDestroy, which follows, does not attach the old host a
    // second time.
    if (m_previousShell) {
        AttachShellHost(m_previousShell);
        m_previousShell = nullptr;
    }
    // Blocks mouse and keyboard input to the frame while the state is being saved.
    EnableWindow(FALSE);
    // A hidden frame leaves the stored flags as they were. With auto-hide the toolbar's momentary
    // state is not stored either, since it does not reflect the user's choice.
    if (IsWindowVisible()) {
        if (!state.user.autoHideBar)
            state.user.toolBarShow = (m_toolbar.GetStyle() & WS_VISIBLE) != 0;
        state.user.statusBarShow = m_status && (m_status->GetStyle() & WS_VISIBLE) != 0;
    }
    try {
        // Runs after the bar flags are written, so that they are already in the state when it is
        // saved.
        TheApp().SaveAtClose();
    } catch (...) {
        // The window closes whatever the saving did.
    }
    if (state.user.min2Tray) {
        NOTIFYICONDATAA data = {};
        data.cbSize = sizeof data;
        data.hWnd = m_hWnd;
        ::Shell_NotifyIconA(NIM_DELETE, &data);
    }
    CNewMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    MainFrameAlive = false;
    if (m_previousShell) {
        AttachShellHost(m_previousShell);
        m_previousShell = nullptr;
    }
    CNewMDIFrameWnd::OnDestroy();
}

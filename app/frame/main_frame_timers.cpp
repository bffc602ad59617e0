// The main frame's timers and the messages of the host links: polling the status-bar quotes and the
// notices, waking the request threads, the day rollover and the reconnect states of both links.
#include <cstdlib>
#include <cstring>

#include "app/command_ids.h"
#include "app/login_dlg.h"
#include "app/frame/main_frame.h"
#include "app/marquee_wnd.h"
#include "app/hosts/radar_watch.h"
#include "app/frame/status_pane_text.h"
#include "app/frame/view_templates.h"
#include "net/window_ids.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/market_helpers.h"
#include "core/market_session.h"
#include "libs/Infodesk/infodesk.h"
#include "core/sessions.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"

namespace {

// The traffic-limited edition polls as little as it can away from the market's open and close.
bool FrameIdle() { return ConnectCfg.littleFluxVersion != 0 && !IsNearTradingTime(5); }

CHostCodec* FrameCodec() { return TheApp().Codec(); }

}  // namespace

void CMainFrame::OnTimer(UINT_PTR id)
{
    const bool online = LiveState().quoteHostOnline;
    switch (id) {
    case TIMER_STATUS_BAR:
        if (!online) break;
        switch (m_supervision.StatusTick(m_downloadRunning, FrameIdle())) {
        case STATUS_TICK_PANES_ONLY: InvalidateStatusPanes(); break;
        case STATUS_TICK_MAIN_INDEXES: SendMessage(UM_INDEX_REQUEST, 1, 0); break;
        case STATUS_TICK_NOTICE_POLL:
            if (CHostCodec* codec = FrameCodec()) {
                codec->RequestNoticeVersion(FrameTag(40, 2));
            }
            break;
        case STATUS_TICK_BAR_STOCKS: SendMessage(UM_INDEX_REQUEST, 0, 0); break;
        }
        if (FrameIdle()) InvalidateStatusPanes();
        break;
    case TIMER_DAY_ROLLOVER: {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        if (m_supervision.DayRolledOver(now.wHour * 60 + now.wMinute) && online) {
            if (CHostConnection* link = m_links.Quote()) link->Disconnect();
            m_supervision.ResetStates();
            Reconnect();
        }
        break;
    }
    case TIMER_WAKE_REQUESTS:
        if (online && m_links.Quote() && m_links.Ext())
            for (int kind : {kQuoteHost, kExtMarketHost}) m_links.Connection(kind)->OnIdleTick();
        break;
    case TIMER_SUPERVISION: SuperviseLinks(); break;
    case TIMER_LATER_PARTS:
        KillTimer(TIMER_LATER_PARTS);
        MakeDrawToolBar();
        break;
    case TIMER_SELF_SELECT:
        if (online && m_marquee && m_marquee->IsWindowVisible())
            if (CHostCodec* codec = FrameCodec()) {
                QuoteKey keys[kMarqueeMaxStocks];
                if (const int count = m_marquee->SelfSelectPollKeys(keys)) {
                    codec->RequestQuoteList(FrameTag(43, 2), keys, count);
                }
            }
        if (m_downloadRunning || FrameIdle()) break;
        m_selfSelectTicks = (m_selfSelectTicks + 1) % kStatusTickModulo;
        if (m_selfSelectTicks % 3 == 0) LoadSelfSelectBlock();
        break;
    case TIMER_RADAR: PollScanSlice(); break;
    case TIMER_COND_CHECKS:
        if (m_alerts->CheckDueCondAlerts(kCondChecksATick) == 0) KillTimer(TIMER_COND_CHECKS);
        break;
    case TIMER_AUTO_HIDE: AutoHideTick(); break;
    case TIMER_INFO_RECONNECT:
        KillTimer(TIMER_INFO_RECONNECT);
        m_infoRetries = 0;
        INFO_Connect(1);
        break;
    case TIMER_CLOSE_RETRY:
        if (!LiveState().calcBusy) {
            KillTimer(TIMER_CLOSE_RETRY);
            PostMessage(WM_CLOSE, 0, 0);
        }
        break;
    case TIMER_RECONNECT_ONCE:
        KillTimer(TIMER_RECONNECT_ONCE);
        Reconnect();
        break;
    case TIMER_RECONNECT_DELAY:
        KillTimer(TIMER_RECONNECT_DELAY);
        if (!LiveState().quoteHostOnline && LiveState().mainFrameAlive) PostMessage(WM_COMMAND, kConnectHostCommand, 0);
        break;
    default: break;
    }
    CNewMDIFrameWnd::OnTimer(id);
}

// The poll of the radar's scan slice is a forced refresh: the link refuses it while an answer is still
// due. At a tick that is mostly the answer to the status bar's poll, whose timer has the same period
// and goes first, so a poll made only at the ticks would hardly ever go out on a busy machine or a slow
// link. A refused slice stays due and is asked for again with the next answer (OnServerAnswer).
void CMainFrame::PollScanSlice()
{
    m_scanPollWaiting = false;
    if (!LiveState().quoteHostOnline || m_downloadRunning || FrameIdle()) return;
    CHostCodec* codec = FrameCodec();
    if (!codec) return;
    QuoteKey keys[kScanSliceSize];
    const int count = m_alerts->NextPollKeys(m_supervision, IsInTradingHours() != 0, keys);
    if (count == 0) return;
    if (codec->RequestQuoteList(FrameTag(43, 2), keys, count))
        m_alerts->PollSent(m_supervision);
    else
        m_scanPollWaiting = true;
}

void CMainFrame::SuperviseLinks()
{
    if (m_links.extOnline)
        if (CHostCodec* codec = FrameCodec()) {
            codec->RequestExtServerInfo(FrameTag(40, 2));
        }
    AskInfoMineMarks();
    // An offline link's next attempt, or the end of one that took a whole period, ends the tick.
    for (int kind = 0; kind < 2; ++kind) {
        if (kind == 0 ? LiveState().quoteHostOnline : m_links.extOnline) continue;
        const SupervisionAction action = m_supervision.SuperviseOffline(kind);
        if (action == SUPERVISE_POST_LOST) {
            PostMessage(UM_CONN_LOST, 0, kind);
            return;
        }
        if (action == SUPERVISE_ABORT_ATTEMPT) {
            if (CHostConnection* link = m_links.Connection(kind)) link->Disconnect();
            return;
        }
    }
    ConnectInfoHostIfDue(true);
}

void CMainFrame::AutoHideTick()
{
    if (!TheApp().State().user.autoHideBar || !m_toolbar.m_hWnd) return;
    const bool floating = m_toolbar.IsFloating() != FALSE;
    if (floating) {
        m_toolbarWasFloating = true;
        return;
    }
    CWnd* dock = m_toolbar.GetParent();
    if (!dock || dock == this) return;
    if (m_toolbarWasFloating) {
        m_toolbarWasFloating = false;
        ShowControlBar(&m_toolbar, TRUE, FALSE);
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    RECT window;
    GetWindowRect(&window);
    if (!::PtInRect(&window, cursor)) return;
    ScreenToClient(&cursor);
    RECT client, dockRect;
    GetClientRect(&client);
    dock->GetWindowRect(&dockRect);
    ScreenToClient(&dockRect);
    const bool shown = (m_toolbar.GetStyle() & WS_VISIBLE) != 0;
    switch (AutoHideToolbar({dockRect.left, dockRect.top, dockRect.right, dockRect.bottom},
                            {client.left, client.top, client.right, client.bottom}, cursor.x, cursor.y, shown)) {
    case AUTOHIDE_SHOW: ShowControlBar(&m_toolbar, TRUE, FALSE); break;
    case AUTOHIDE_HIDE: ShowControlBar(&m_toolbar, FALSE, FALSE); break;
    default: break;
    }
}

void CMainFrame::Reconnect()
{
    if (LiveState().quoteHostOnline || !LiveState().mainFrameAlive) return;
    CancelPopups();
    m_downloadRunning = false;
    // The login dialog connects by itself, without waiting for the user.
    m_reconnectAsked = true;
    // A random pause of 0.5 to 2 seconds spreads the clients' logins; a timer, so the window stays live.
    std::srand(::GetTickCount());
    SetTimer(TIMER_RECONNECT_DELAY, TheApp().Clock().Period(500 + static_cast<UINT>(std::rand() % 4) * 500), nullptr);
}

LRESULT CMainFrame::OnIndexRequest(WPARAM which, LPARAM)
{
    static const struct {
        uint8_t market;
        const char* code;
    } kMainIndexes[] = {{0, "399001"}, {0, "399002"}, {0, "399003"}, {1, "999999"}, {1, "999998"}, {1, "999997"}};
    const UserIniSettings& user = TheApp().State().user;
    // The bar shows the stocks asked for here, as the user configured them.
    TakeStatusStocks(user, &m_statusState);
    QuoteKey keys[kStatusIndexCount + 6] = {};
    int count = 0;
    auto add = [&](uint8_t market, const char* code) {
        keys[count].market = market;
        std::strncpy(keys[count].code, code, 6);
        ++count;
    };
    if (which == 0) {
        for (const StatusIndexSetting& s : user.statusIndex) add(s.setCode, s.code);
    } else if (which == 1) {
        for (const auto& m : kMainIndexes) {
            bool inBar = false;
            for (const StatusIndexSetting& s : user.statusIndex)
                inBar = inBar || (s.setCode == m.market && std::strncmp(s.code, m.code, 6) == 0);
            if (!inBar) add(m.market, m.code);
        }
    } else {
        return 0;
    }
    if (count == 0) return 0;
    if (CHostCodec* codec = FrameCodec()) {
        codec->RequestQuoteList(FrameTag(42, 1), keys, count);
    }
    return 0;
}

LRESULT CMainFrame::OnConnClosed(WPARAM, LPARAM)
{
    LiveState().quoteHostOnline = false;
    if (m_links.extOnline && m_links.Ext()) m_links.Ext()->Disconnect();
    m_links.extOnline = false;
    InvalidateStatusPanes();
    return 0;
}

LRESULT CMainFrame::OnHostLost(WPARAM, LPARAM kind)
{
    if (kind == 1) {
        if (m_supervision.ExtLinkLost(TheApp().State().switches.hasDS, m_links.extOnline) == CONN_LOST_CONNECT &&
            (!m_links.Ext() || !m_links.Ext()->Connect()))
            m_supervision.ConnectFailed(1);
        return 0;
    }
    switch (m_supervision.QuoteLinkLost(ConnectCfg.hintSwitch != 0)) {
    case CONN_LOST_FULL_LOGIN:
        m_fullLoginAttempt = true;
        Reconnect();
        break;
    case CONN_LOST_GO_OFFLINE:
        ShowMessage(m_hWnd, "行情连接被断开,进入脱机运行状态!", nullptr, MB_OK | MB_ICONQUESTION);
        break;
    case CONN_LOST_CONNECT:
        if (!m_links.Quote() || !m_links.Quote()->Connect()) m_supervision.ConnectFailed(0);
        break;
    default: break;
    }
    m_statusState.autoReconnect = !LiveState().quoteHostOnline && m_supervision.state[0] != FrameSupervision::IDLE;
    InvalidateStatusPanes();
    return 0;
}

LRESULT CMainFrame::OnHostConnected(WPARAM result, LPARAM kind)
{
    const int k = kind == 1 ? 1 : 0;
    CHostConnection* connection = m_links.Connection(k);
    if (!connection) return 0;
    if (!m_links.CompleteConnect(k, static_cast<int>(result))) {
        connection->Disconnect();
        m_supervision.ConnectFailed(k);
        return 0;
    }
    connection->StartThreads();
    if (k == 0) {
        LiveState().quoteHostOnline = true;
        m_links.quoteState = 1;  // logged in again: its next connect reports here
        connection->TruncateQueue(0);
        m_statusState.autoReconnect = false;
        InvalidateStatusPanes();
        CancelPopups();
        m_supervision.Connected(0);
        ConnectInfoHostIfDue(false);
        // Quotes move again without the user doing anything.
        AskViewsAgain();
    } else {
        m_links.extOnline = true;
        m_links.extState = 1;
        if (CHostCodec* codec = FrameCodec()) {
            codec->LoginExtMarket(FrameTag(101, 1), CurrentLogin.userName.c_str(), CurrentLogin.password.c_str(), 1, 0,
                                  0);
        }
    }
    return 0;
}

LRESULT CMainFrame::OnDsError(WPARAM wParam, LPARAM text)
{
    if (wParam != 0 || !m_links.extOnline) return 0;
    if (CHostConnection* link = m_links.Ext()) link->Disconnect();
    m_links.extOnline = false;
    const char* message = reinterpret_cast<const char*>(text);
    ShowMessage(m_hWnd, message ? message : "", nullptr, MB_OK | MB_ICONINFORMATION);
    return 0;
}

LRESULT CMainFrame::OnStartReconnectTimer(WPARAM, LPARAM)
{
    SetTimer(TIMER_RECONNECT_ONCE, TheApp().Clock().Period(300000), nullptr);
    return 0;
}

void CMainFrame::OnDisconnectHost()
{
    // The keep-alive thread closes the station: a login it is running is broken off, never waited for.
    const bool stationMode = m_stationLink && m_keepAlive.Running();
    if (stationMode) m_keepAlive.CloseStation(*m_stationLink);
    if (CHostConnection* link = m_links.Quote()) link->Disconnect();
    m_supervision.ResetStates();
    if (TheApp().State().user.hasPopTip && !(stationMode && !m_stationLink->StationOnline()))
        ShowMessage(m_hWnd, "行情连接被断开!", nullptr, MB_OK | MB_ICONINFORMATION);
}

// The connect commands of the three hosts, the station keep-alive, the self-selected list the timers poll
// and the information library's marks.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/frame/advert_config.h"
#include "app/command_ids.h"
#include "app/comm_settings_dlg.h"
#include "app/login_dlg.h"
#include "app/frame/main_frame.h"
#include "app/marquee_wnd.h"
#include "app/hosts/radar_watch.h"
#include "settings/win/shell_files.h"
#include "app/frame/station_link.h"
#include "app/startup_login.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "base/text_helpers.h"
#include "libs/Infodesk/infodesk.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"
#include "net/user_client.h"
#include "units/com_view2.h"

namespace {

// User-station mode: the station is configured and a registered user logged in through it.
bool StationMode() { return ConnectCfg.hasUserHost && !CurrentLogin.guest && !LiveState().offlineMode; }

void EmptyFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileA((folder + found.cFileName).c_str());
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
}

}  // namespace

// ----- quote host -----

void CMainFrame::OnConnectHost()
{
    if (!ConnectCfg.canUsedConnectEver && LiveState().quoteHostOnline) return;
    ShellState& state = TheApp().State();
    CUserClient* station = TheApp().UserClient();
    CHostCodec* codec = TheApp().Codec();
    if (!station || !codec) return;
    bool loggedIn = false;
    const bool fullLoginAttempt = m_fullLoginAttempt;
    m_fullLoginAttempt = false;
    // While the login dialog has the quote link, the supervision tick makes no attempt of its own.
    m_supervision.LoginRuns(true);
    try {
        StartupLoginContext context{*codec, m_links, *station, state.user, state.userIni, state.taskbarAtBottom};
        loggedIn = RunReconnectLogin(context, m_reconnectAsked);
        m_reconnectAsked = false;
    } catch (...) {
        m_supervision.LoginRuns(false);
        ShowMessage(m_hWnd, "未知错误，请重新连接!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        LiveState().quoteHostOnline = false;
        return;
    }
    m_supervision.LoginRuns(false);
    if (loggedIn) LiveState().quoteHostOnline = true;
    if (!LiveState().quoteHostOnline || !loggedIn) {
        if (fullLoginAttempt && !LiveState().quoteHostOnline) m_supervision.FullLoginFailed();
        return;
    }
    m_supervision.Connected(0);

    // a. Every window but the start layout's, the big menus and the web pages closes.
    const std::vector<CView*> views = ViewList().views;
    for (CView* view : views) {
        const int kind = ClassifyView(view);
        if (kind == VIEW_BIGMENU || kind == VIEW_IEBROWSER || !view->m_hWnd) continue;
        if (state.customStartLayout && kind == VIEW_COM2) continue;
        if (CFrameWnd* child = view->GetParentFrame()) child->SendMessage(WM_CLOSE, 0, 0);
    }
    SendMessage(UM_SET_TOOLBAR_GROUP, state.customStartLayout || state.user.simpleMode ? 13 : 0, 0);

    // b. The stock table is read again in place (so whoever holds the table keeps it), after the
    //    per-user cache was emptied.
    EmptyFolder(UserFile(LiveState(), "cache\\"));
    CMarketSession* session = TheApp().Session();
    if (!session || !ReloadMarketAfterLogin()) {
        ShowMessage(m_hWnd, "数据初始化错误，程序退出!", nullptr, MB_OK | MB_ICONSTOP);
        exitOnError = true;
        PostMessage(WM_CLOSE, 0, 0);
        return;
    }
    // d. The marks start again, and so do the radar's and the conditional alerts' hits and the stocks'
    //    order and limit states (the table is a fresh one).
    std::fill(std::begin(m_infoMineMarks), std::end(m_infoMineMarks), static_cast<int16_t>(0));
    m_infoMineCursor = 0;
    m_infoMineStep = 80;
    m_alerts->AfterReconnect();
    // e. The group pages and adverts are read again (the login may have brought new files); the start
    //    layout's window reads its layout again.
    state.groups = LoadGroupCfg(ReadIniFile(UserFile(LiveState(), "cloud.cfg")));
    state.adverts = ReadAdvertConfig(LiveState().userFolder);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);  // the strip shows the new adverts
    if (state.customStartLayout)
        for (CView* view : ViewList().views)
            if (ClassifyView(view) == VIEW_COM2 && view->m_hWnd) {
                view->SendMessage(units::UM_GRID_REOPEN, 0, 0);
                break;
            }
    // f. The panes show the new link; the information host follows.
    InvalidateStatusPanes();
    if (ConnectCfg.autoConnectIn && !INFO_IsConnect()) PostMessage(kAutoConnectInfo, 0, 0);
    // g. A keep-alive of the new session.
    StopKeepAlive();
    StartKeepAlive();
    // h. The new login's announcement of a new version.
    TheApp().CheckUpgradePromptNow();
}

bool CMainFrame::ReloadMarketAfterLogin()
{
    CMarketSession* session = TheApp().Session();
    const MarketLoad load = session->Load(false);
    TellUser(nullptr, load.messages);
    if (!load) return false;
    if (TheApp().State().switches.hasDS && !LoadExtStocks(session->StockData())) {
        ::DeleteFileA(UserFile(LiveState(), "codelist.inf").c_str());
        ::DeleteFileA(UserFile(LiveState(), "timerset.inf").c_str());
    }
    return true;
}

// ----- information host -----

// Online, 连接行情主站 is offered only where the installation lets the user log in again at any time;
// offline it waits while an automatic reconnect attempt has the link.
void CMainFrame::OnUpdateConnectHost(CCmdUI* ui)
{
    ui->Enable(ConnectCfg.canUsedConnectEver ||
               (!LiveState().quoteHostOnline && m_supervision.state[0] != FrameSupervision::ATTEMPT_RUNNING));
}

void CMainFrame::OnUpdateDisconnectHost(CCmdUI* ui) { ui->Enable(LiveState().quoteHostOnline); }

const UINT CMainFrame::kAutoConnectInfo = ::RegisterWindowMessageA("ZexW.AutoConnectInfo");

LRESULT CMainFrame::OnAutoConnectInfo(WPARAM, LPARAM)
{
    OnConnectInfoHost();
    return 0;
}

void CMainFrame::OnConnectInfoHost()
{
    if (!LiveState().quoteHostOnline) {
        ShowMessage(m_hWnd, "请先连接到行情主站!", nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ConnectCfg.info) INFO_Connect(0);
}

// 连接资讯主站 is offered while the installation has an information host and the library is not linked to it,
// and offline (it then says that the quote host comes first); 断开资讯主站 while the library is linked.
void CMainFrame::OnUpdateConnectInfoHost(CCmdUI* ui)
{
    ui->Enable(!INFO_IsConnect() && (ConnectCfg.info || !LiveState().quoteHostOnline));
}

void CMainFrame::OnUpdateDisconnectInfoHost(CCmdUI* ui) { ui->Enable(ConnectCfg.info && INFO_IsConnect()); }

void CMainFrame::OnDisconnectInfoHost()
{
    if (!ConnectCfg.info) return;
    INFO_DisConnect();
    m_infoRetries = 100;
    ShowMessage(m_hWnd, "资讯连接被断开!", nullptr, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::ConnectInfoHostIfDue(bool limited)
{
    if (!LiveState().quoteHostOnline || !ConnectCfg.info || !ConnectCfg.autoConnectIn || INFO_IsConnect() ||
        !IsWindowVisible())
        return;
    if (limited) {
        if (m_infoRetries >= 4) return;
        ++m_infoRetries;
    }
    INFO_Connect(1);
}

void CMainFrame::OnCommSettings()
{
    ShellState& state = TheApp().State();
    CConnectCfgDlg dialog(state.user, state.userIni, m_links.proxy, this);
    dialog.DoModal();
}

// ----- station keep-alive -----

void CMainFrame::StartKeepAlive()
{
    if (!StationMode()) return;
    // A fresh link for each session: the thread of the last one has ended before it goes.
    m_keepAlive.Stop();
    m_stationLink = std::make_unique<CStationKeepAliveLink>(
        ConnectCfg.userHostAddress.c_str(), ConnectCfg.userHostPort, ConnectCfg.userHostBackupAddress.c_str(),
        ConnectCfg.userHostBackupPort, CurrentLogin.userName, CurrentLogin.password);
    m_stationLink->SetStationOnline(true);
    m_keepAlive.Start(*m_stationLink, *this);
}

void CMainFrame::StopKeepAlive() { m_keepAlive.Stop(); }

bool CMainFrame::FrameAlive() { return LiveState().mainFrameAlive; }
bool CMainFrame::QuoteOnline() { return LiveState().quoteHostOnline; }

void CMainFrame::Report(KeepAliveEvent event)
{
    // From the keep-alive thread: the frame answers on its own thread.
    ::PostMessageA(m_hWnd, UM_KEEPALIVE_EVENT, static_cast<WPARAM>(event), 0);
}

LRESULT CMainFrame::OnKeepAliveEvent(WPARAM event, LPARAM)
{
    if (!LiveState().mainFrameAlive) return 0;
    switch (event) {
    case KEEPALIVE_LINK_LOST:
        if (ShowMessage(m_hWnd, "网络连接被断开,是否重新连接?", nullptr, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK)
            m_keepAlive.RequestLogin();
        break;
    case KEEPALIVE_LOGIN_FAILED:
        SendMessage(WM_COMMAND, kDisconnectHostCommand, 0);
        ShowMessage(m_hWnd, "连接服务器失败!\n请检查网络设置,重新连接行情主站!", nullptr, MB_OK | MB_ICONSTOP);
        break;
    case KEEPALIVE_REFUSED:
        SendMessage(WM_COMMAND, kDisconnectHostCommand, 0);
        ShowMessage(m_hWnd, "用户验证失败!\n请重新以合法的帐户进入系统!", nullptr, MB_OK | MB_ICONSTOP);
        break;
    default: break;
    }
    return 0;
}

// ----- self-selected list and information marks -----

void CMainFrame::LoadSelfSelectBlock()
{
    m_previousSelfSelected = static_cast<int>(m_selfSelected.size());
    m_selfSelected.clear();
    CMarketSession* session = TheApp().Session();
    if (!session) return;
    CStockDataMgr& table = session->StockData();
    std::ifstream file(UserFile(LiveState(), "blocknew\\ZXG.blk"));
    std::string line;
    while (static_cast<int>(m_selfSelected.size()) < kMaxSelfSelect && std::getline(file, line)) {
        int market = 0;
        std::string code;
        if (!ParseSelfSelectLine(line, &market, &code) || code.size() > 6) continue;
        if (!table.GetStockByCode(code.c_str(), market)) continue;
        m_selfSelected.push_back(TrimmedText(line, kLineBlanks).substr(0, kSelfSelectTextRoom - 1));
    }
    if (static_cast<int>(m_selfSelected.size()) == m_previousSelfSelected) return;
    // Another list: the marquee scrolls the new one, the function tree shows it.
    if (m_marquee && m_marquee->m_hWnd && m_marquee->IsWindowVisible()) m_marquee->Reload();
    if (m_treeBar.m_hWnd) m_treeBar.SendMessage(UM_PAGES_NOTIFY_1, 0, 0);
}

void CMainFrame::AskInfoMineMarks()
{
    if (!INFO_IsConnect()) return;
    CMarketSession* session = TheApp().Session();
    if (!session) return;
    CStockDataMgr& table = session->StockData();
    const int total = std::min(table.GetMarketStockCount(0) + table.GetMarketStockCount(1), kInfoMineStocks);
    const InfoMineSlice slice = NextInfoMineSlice(&m_infoMineCursor, &m_infoMineStep, total);
    std::vector<uint8_t> keys;
    keys.reserve(static_cast<size_t>(slice.count) * 7);
    int count = 0;
    for (int i = slice.first; i < slice.first + slice.count; ++i) {
        const STOCKRECORD* stock = table.GetStockByIndex(i);
        if (!stock || m_infoMineMarks[i] > 0) continue;
        keys.push_back(stock->market);
        keys.insert(keys.end(), stock->code, stock->code + 6);
        ++count;
    }
    if (count > 0) INFO_AskHqMineInfo(count, keys.data());
}

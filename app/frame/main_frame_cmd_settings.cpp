// The frame's settings, account, information and web commands: the system settings sheet and its
// after-effects, the account actions with the account placeholders of web addresses, the information
// views on the current stock, the exchange and portal pages, the stock web pages and the ETF menu.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/hosts/alert_list_host.h"
#include "app/hosts/block_windows.h"
#include "app/frame/logic/frame_command_rules.h"
#include "app/frame/frame_commands.h"
#include "app/login_dlg.h"
#include "app/frame/main_frame.h"
#include "app/hosts/radar_watch.h"
#include "app/hosts/settings_pages_host.h"
#include "app/frame/settings_sheet.h"
#include "app/startup_login.h"
#include "settings/win/shell_files.h"
#include "app/logic/view_list.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "libs/Infodesk/infodesk.h"
#include "libs/ZTools/ztools.h"
#include "net/connect_cfg.h"
#include "net/refresh_period.h"
#include "options/block_page.h"
#include "options/option_pages.h"
#include "tables/grid_dialogs.h"
#include "ui/account_dialogs.h"
#include "ui/status_bar.h"
#include "ui/tab_control_bar.h"
#include "units/zhsort_dlg.h"

namespace {

// Opens a web or mail address in the user's browser or mail program. The addresses come from the
// configuration and the host's link lists: anything else (a file, a program) is not opened.
void OpenAddress(const std::string& address) { FwOpenWebAddress(nullptr, address.c_str(), true); }

// Returns the MD5 of the text as a hex string, or an empty string when MD5_Buffer reports failure.
// FillAccountPlaceholders hands this function on as the way to digest a value.
std::string Digest(const std::string& text)
{
    // An MD5 has 16 bytes, so its hex form takes 32 characters, and one more for the terminating
    // zero.
    char hex[33] = "";
    if (!MD5_Buffer(text.data(), static_cast<unsigned>(text.size()), hex)) return std::string();
    return hex;
}

// Hosts of the exchange and portal pages.
const char kExchangeHost[] = "http://www.sse.example";
const char kPortalHost[] = "http://stock.portal.example";

}  // namespace

// Supplies the current login's name and password, with Digest as the hashing function, to the free
// function of the same name. The leading :: is needed: without it the name would resolve to this
// one-parameter member and the call would not compile.
std::string FrameCommands::FillAccountPlaceholders(const std::string& address) const
{
    return ::FillAccountPlaceholders(address, CurrentLogin.userName, CurrentLogin.password, Digest);
}

// RegisterWindowMessage gives the same number for the same text during a Windows session, but the
// number is known only at run time. Compare against it with if; it cannot be a case label.
const UINT UM_TIMER_PERIOD = ::RegisterWindowMessageA("ZexW.TimerPeriod");

namespace {

// Timer ids of the views the settings restart (each view's own header names them for itself).
constexpr UINT_PTR kRankingRefreshTimer = 1;
// Timer ids are counted per window, so the repeated 1 does not collide between views. Each id must
// equal the one the view itself uses: SetTimer on an existing id replaces that timer, while a
// different id would start a second one beside it.
constexpr UINT_PTR kGridRefreshTimer = 1, kGridPageTimer = 2;
constexpr UINT_PTR kReportPageTimer = 1;
constexpr UINT_PTR kComPageTimer = 8738, kComShortTimer = 13107;

// The pages of the sheet in their order; the block page is the second.
constexpr int kSettingsPageCount = 8;
// Both indexes count from zero in the pages array of OnSettingsCommand. Inserting or moving a page
// there means changing them too, or the sheet opens on the wrong page.
constexpr UINT kBlockPageIndex = 1, kGridTabPageIndex = 6;

}  // namespace

// Copies the settings whose change needs a follow-up action. It is taken once before and once
// after the sheet, and SettingsEffects compares the two. The colour, indicator and block flags are
// not set here, because only the sheet's pages know them; OnSettingsCommand adds them to the
// second snapshot.
SettingsSnapshot FrameCommands::TakeSettingsSnapshot() const
{
    const ShellState& state = m_parts.settings;
    const UserIniSettings& user = state.user;
    SettingsSnapshot s;
    s.scheme = state.schemes.current;
    s.boldZstLine = user.boldZSTLine;
    s.autoPageTime = user.autoPageTime;
    s.hqRefreshTime = user.hqRefreshTime;
    s.statusRefreshTime = user.statusRefreshTime;
    s.toolBarPos = user.toolBarPos;
    s.autoHideBar = user.autoHideBar;
    s.treePosition = user.treePosition;
    s.bossKey = user.bossKey;
    s.leftHqInfo = user.leftHQInfo;
    s.fxtShowTab = user.fxtShowTab;
    return s;
}

namespace {

// What the block page of the settings sheet hands its owner once the sheet closed: the snapshot's two block
// flags, and the current block's stocks in `change`; the answer is &change when the stocks are to be written
// after OK, else null.
const FrameCommands::BlockStocksChange* TakeBlockPageChanges(const CBlockPage& page, SettingsSnapshot& after,
                                                             FrameCommands::BlockStocksChange& change)
{
    after.blockDirChanged = page.BlocksChanged();
    // A changed stock list counts only while a block is selected. With CurrentBlock() at -1 the
    // flag stays false and the answer is null, so no block file is written.
    after.blockStocksChanged = page.StocksChanged() && page.CurrentBlock() >= 0;
    if (!after.blockStocksChanged) return nullptr;
    change.blockNumber = page.CurrentBlock();
    change.stocks = page.CurrentStocks();
    return &change;
}

}  // namespace

// Runs the modal settings sheet between two snapshots and leaves the follow-up work to
// ApplySettings. The pages work through the shared context and the hosts, which are declared
// before them and so are destroyed after them.
void FrameCommands::OnSettingsCommand(UINT id)
{
    // The sheet opens on the block page for 9102, on the grid-tab page for 751, else on the colours.
    settingsOpenedOn = static_cast<int>(id == 9102 ? kBlockPageIndex : id == 751 ? kGridTabPageIndex : 0);
    ShellState& state = m_parts.settings;
    CSettingsPagesHost host(Services());
    OptionPagesContext context{state.user, RunState(), state.schemes, host};
    // Must be taken before the sheet runs: some pages store their values in their own OnOK, and by
    // the time the sheet returns the old values are gone.
    const SettingsSnapshot before = TakeSettingsSnapshot();

    CColorPage colors(context);
    CShellBlockHost blockHost(Services());
    CBlockPage blockPage(blockHost);
    COtherPage other(context);
    COther2Page other2(context);
    COther3Page other3(context);
    COther4Page other4(context);
    CGridTabSetDlg gridTabs(RunState());
    CExternPage outside(context);
    // The order here is the tab order: colours 0, blocks 1, grid tabs 6, outside information 7.
    // The array length is fixed by kSettingsPageCount, so a page left out would leave a null
    // pointer at the end.
    CPropertyPage* const pages[kSettingsPageCount] = {&colors, &blockPage, &other,    &other2,
                                                      &other3, &other4,    &gridTabs, &outside};
    const INT_PTR result =
        RunSettingsSheet(&m_frame, "系统设置", pages, kSettingsPageCount, static_cast<UINT>(settingsOpenedOn));
    // A result of -1 stops here and nothing is applied. A cancelled sheet does go on, with ok
    // false, so that SettingsEffects decides what still has to be done.
    if (result == -1) return;
    const bool ok = result == IDOK;
    if (ok) {
        // The pages that copy in their own OnOK have done so; these two are copied here.
        const int speedMinutes = state.user.zfPeriod;
        // The old minutes were read just before this call, because it can overwrite zfPeriod. The
        // ranking window is told only when the value really differs, and only if it is open.
        StoreOtherOptions(other.m_values, state.user, RunState());
        // The ranking window names its speed boards after the minutes.
        if (state.user.zfPeriod != speedMinutes)
            if (CWnd* ranking = m_tools[TW_RANKING])
                ranking->SendMessage(units::CZhsortDlg::kSpeedMinutesMessage, 0, 0);
        StoreOther4Options(other4.m_values, state.user, RunState());
        // UserSettings keeps its own copy of the refresh time, which has to follow the one just
        // stored in state.user.
        UserSettings.hqRefreshTime = state.user.hqRefreshTime;
        // 设置2 wrote the interface style for the next start; the login's copy follows, or the next
        // connection settings save would write the old style back over it.
        UserSettings.simpleMode = state.userIni.GetInt("Other", "SimpleMode", UserSettings.simpleMode) != 0 ? 1 : 0;
    }
    // Taken only after the pages' values are stored; any earlier and it would miss them, and
    // ApplySettings would see no difference. What the pages alone know is filled in below.
    SettingsSnapshot after = TakeSettingsSnapshot();
    // If the colour page was not opened, its members do not describe a choice of the user, and the
    // scheme from the snapshot stands.
    if (colors.IsOpened()) {
        after.colorChanged = colors.m_changed;
        after.scheme = colors.m_chosen;
        // Scheme 0 receives the page's colours when it is the chosen one and was either edited or
        // newly selected. Going from scheme 2 to 0 copies them even without an edit; choosing
        // scheme 3 leaves scheme 0 alone. This happens before ApplySettings, which saves the
        // schemes to file.
        if (ok && colors.m_chosen == 0 && (colors.m_changed || colors.m_chosen != before.scheme) &&
            !state.schemes.schemes.empty())
            state.schemes.schemes[0].colors = colors.m_colors;
    }
    after.oftenIndicatorsChanged = other2.m_oftenChanged;
    // This object must live until ApplySettings returns, since the pointer from
    // TakeBlockPageChanges may point at it.
    BlockStocksChange blockStocks;
    const BlockStocksChange* changed = TakeBlockPageChanges(blockPage, after, blockStocks);
    ApplySettings(before, after, ok, changed);
}

// Sets a timer to a new period and records that period, so that RestartedPeriod can report it
// later. Calling SetTimer with an id the window already uses replaces the running timer and starts
// its interval afresh.
void FrameCommands::RestartTimer(HWND window, UINT_PTR id, UINT milliseconds)
{
    // Without a window, or when Windows refuses the timer, the record stays as it was, so it holds
    // only periods that were really set.
    if (!window || !::SetTimer(window, id, milliseconds, nullptr)) return;
    // Timers of windows that are gone are forgotten, so the record holds only the open windows'.
    m_restartedTimers.erase(std::remove_if(m_restartedTimers.begin(), m_restartedTimers.end(),
                                           [](const RestartedTimer& timer) { return !::IsWindow(timer.window); }),
                            m_restartedTimers.end());
    // A known pair of window and id is updated in place, which keeps one entry per pair.
    // RestartedPeriod returns the first match and relies on this.
    for (RestartedTimer& timer : m_restartedTimers)
        if (timer.window == window && timer.id == id) {
            timer.period = milliseconds;
            return;
        }
    m_restartedTimers.push_back(RestartedTimer{window, id, milliseconds});
}

// Answers the period last set through RestartTimer, in milliseconds, or 0 if that timer was not
// restarted. Entries of closed windows are removed only at the next restart, hence the IsWindow
// test.
UINT FrameCommands::RestartedPeriod(HWND window, UINT_PTR id) const
{
    for (const RestartedTimer& timer : m_restartedTimers)
        if (timer.window == window && timer.id == id && ::IsWindow(window)) return timer.period;
    return 0;
}

// Carries out the effects that SettingsEffects derives from the two snapshots. Each effect is one
// bit, and several can be set at once, so the blocks below are independent tests and not
// alternatives. blockStocks may be null.
void FrameCommands::ApplySettings(const SettingsSnapshot& before, const SettingsSnapshot& after, bool ok,
                                  const BlockStocksChange* blockStocks)
{
    ShellState& state = m_parts.settings;
    UserIniSettings& user = state.user;
    const unsigned effects = SettingsEffects(before, after, before.scheme, ok);
    if (effects & SE_SAVE_BLOCK_CFG) {
        SaveBlockCfgFile(RunState().userFolder, RunState().blockCfg);
        m_frame.RefreshGpTree();
    }
    if (effects & SE_REPAINT_SCHEME) {
        // An index outside the list keeps the current scheme; with five schemes, 0 to 4 are
        // accepted. ApplyScheme takes no index, so the choice has to be stored before it is
        // called.
        if (after.scheme >= 0 && after.scheme < static_cast<int>(state.schemes.schemes.size()))
            state.schemes.current = after.scheme;
        TheApp().ApplyScheme();
        m_alertLists->ColoursChanged();
        // The list can hold empty entries and views without a window, and both are skipped. The
        // two chart classes get a message of their own, while the other views are simply
        // repainted.
        for (CView* view : ViewList().views)
            if (view && view->m_hWnd) {
                const int c = ClassifyView(view);
                if (c == VIEW_COM || c == VIEW_COM2)
                    SendToView(view, WM_USER + 1214, 0, 0);
                else
                    view->Invalidate();
            }
        // The bars are tested for a window handle first, as messages and redraws need an existing
        // window.
        if (m_frame.AssistBar().m_hWnd) m_frame.AssistBar().SendMessage(UM_PAGES_NOTIFY_2, 0, 0);
        if (m_frame.TreeBar().m_hWnd)
            m_frame.TreeBar().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        if (CWnd* ranking = m_tools[TW_RANKING]) ranking->Invalidate();
        // The report gathers the outcome of the write and passes it to the frame, so a failed save
        // does not stop the rest of the effects.
        CFileWriteReport report;
        SaveSchemeFile(RunState().userFolder, state.schemes, report);
        report.Report(m_frame);
    }
    // Both the bit and the pointer are required, because the pointer is null when the block page
    // brought no stock list.
    if ((effects & SE_WRITE_BLOCK_FILE) && blockStocks) {
        if (SaveStocksToBlock(blockStocks->stocks.data(), static_cast<int>(blockStocks->stocks.size()),
                              blockStocks->blockNumber, false) != BlockError::None)
            m_frame.ShowMessage(m_frame.m_hWnd, "不能打开板块股文件!不能将选股结果存盘!", nullptr,
                                MB_OK | MB_ICONWARNING);
        // The flag is set and the active view notified even after a failed save. The message is
        // posted, so the view handles it after this method has gone on.
        RunState().blocksChangedFlag = true;
        if (CView* active = ActiveView()) ::PostMessageA(active->m_hWnd, WM_USER + 3030, 0, 0);
    }
    if (effects & SE_REFRESH_TIMERS) {
        // The setting is in seconds and SetTimer wants milliseconds: 10 becomes 10000.
        const UINT page = static_cast<UINT>(user.autoPageTime) * 1000;
        // The ranking window runs at half the pace of the setting: a refresh time of 5 gives 5 *
        // 2000 = 10000 ms.
        if (CWnd* ranking = m_tools[TW_RANKING])
            RestartTimer(ranking->m_hWnd, kRankingRefreshTimer, static_cast<UINT>(user.hqRefreshTime) * 2000);
        for (CView* view : ViewList().views)
            if (view && view->m_hWnd) {
                // Which timers are restarted depends on the class of the view: the quote grid and
                // VIEW_COM have a refresh and a paging timer, the report view only paging, and
                // VIEW_COM2 only the refresh.
                switch (ClassifyView(view)) {
                case VIEW_GRID:
                    RestartTimer(view->m_hWnd, kGridRefreshTimer, static_cast<UINT>(GetQuoteRefreshMs(false)));
                    RestartTimer(view->m_hWnd, kGridPageTimer, page);
                    break;
                case VIEW_HIS: RestartTimer(view->m_hWnd, kReportPageTimer, page); break;
                case VIEW_COM:
                    RestartTimer(view->m_hWnd, kComPageTimer, page);
                    RestartTimer(view->m_hWnd, kComShortTimer, static_cast<UINT>(GetShortRefreshMs(false)));
                    break;
                case VIEW_COM2:
                    RestartTimer(view->m_hWnd, kComShortTimer, static_cast<UINT>(GetShortRefreshMs(false)));
                    break;
                default: break;
                }
            }
    }
    // The seconds are turned into milliseconds and then passed through the application clock's
    // Period, whose answer is the interval used.
    if (effects & SE_STATUS_TIMER)
        RestartTimer(m_frame.m_hWnd, TIMER_STATUS_BAR,
                     TheApp().Clock().Period(static_cast<UINT>(user.statusRefreshTime) * 1000));
    // Nothing is rearranged for this effect; the user is told that the toolbar's auto-hide takes
    // hold after the next start.
    if (effects & SE_AUTO_HIDE_HINT)
        m_frame.ShowMessage(m_frame.m_hWnd, "工具栏自动隐藏需要重新进入系统才能生效!", nullptr,
                            MB_OK | MB_ICONINFORMATION);
    if (effects & SE_TOOLBAR) m_frame.DockToolBarAgain();
    if (effects & SE_TREE_BAR) m_frame.DockTreeBarAgain();
    // The old hot key is released first in either case, so switching the option off needs nothing
    // more, and a changed combination can be registered again under the same id 1001.
    if (effects & SE_BOSS_KEY) {
        ::UnregisterHotKey(m_frame.m_hWnd, 1001);
        if (user.bossKey) {
            // The stored bits are 1 for Shift, 2 for Ctrl and 4 for Alt, while Windows has MOD_ALT
            // 1, MOD_CONTROL 2 and MOD_SHIFT 4, so they cannot be passed through unchanged. A
            // stored 6 (Ctrl and Alt) becomes 2 | 1 = 3.
            const int combo = user.hotComboKey;
            const UINT modifiers =
                ((combo & 4) ? MOD_ALT : 0) | ((combo & 2) ? MOD_CONTROL : 0) | ((combo & 1) ? MOD_SHIFT : 0);
            ::RegisterHotKey(m_frame.m_hWnd, 1001, modifiers, static_cast<UINT>(user.hotVirtKey));
        }
    }
    // The frame around each open chart is closed, not the view itself. SendMessage waits, so the
    // first chart has handled its close before the second is looked up.
    if (effects & SE_CLOSE_CHARTS)
        for (const char* name : {"Com", "Com2"})
            if (CView* view = FindOpenView(name))
                if (CFrameWnd* frame = view->GetParentFrame()) frame->SendMessage(WM_CLOSE, 0, 0);
}

// Serves the requests that arrive as a kind and one packed argument. An unknown kind is ignored.
// OnAccountCommand uses kind 5 of this same message path.
void FrameCommands::OnShellRequest(WPARAM kind, LPARAM argument)
{
    // Kinds 0 and 2 use the two halves: 0x00020005 gives high 2 and low 5. The other kinds read
    // the argument as a whole.
    const int low = LOWORD(argument), high = HIWORD(argument);
    CView* active = ActiveView();
    const int activeClass = active ? ViewClass(active) : -1;
    switch (kind) {
    case 0: m_dispatcher.ShowViewByType(high, low); return;
    case 1: {
        if (argument == 10000) return;
        // The report view and the quote grid both read the category or block from wParam (high word the
        // kind, low word the number), as the tree pane's item data carries it.
        CView* target = activeClass == VIEW_HIS ? active : FindViewByName("Grid");
        SendToView(target, WM_USER + 1204, argument, 0);
        return;
    }
    case 2:
        if (argument == 0xFFFF) return;
        // High words 1 to 3 concern the chart that is already active; with another view in front
        // they do nothing. High 3 is sent as 0, the others unchanged, so high 3 with low 7 arrives
        // as (0, 7).
        if (high >= 1 && high <= 3) {
            if (activeClass == VIEW_COM || activeClass == VIEW_COM2)
                SendToView(active, WM_USER + 1206, high == 3 ? 0 : high, low);
            return;
        }
        // The remaining high words open the chart with an offset number: low 12 becomes 30012 for
        // high 0 and 50012 for a high word of 4 or more.
        OpenComView(1, -1, (high == 0 ? 30000 : 50000) + low);
        return;
    case 3:
    case 4:
    case 6:
        // Opening the information view can change the active view, so it is asked for again below
        // instead of using the pointer taken on entry.
        m_frame.OpenInfoView(static_cast<unsigned>(kind), 1);
        // The financial-news view takes its page code in wParam (info/cjzx_view.h), as the commands
        // 4400-4406 send it.
        if (CView* now = ActiveView())
            SendToView(now, kind == 3 ? WM_USER + 5379 : WM_USER + 5378, kind == 3 ? 0 : static_cast<WPARAM>(argument),
                       kind == 3 ? argument : 0);
        return;
    case 5:
        // Arguments 1001 to 1006 are account actions. Anything else opens information view 5, with
        // a second argument of 0 for a negative value and 1 otherwise.
        if (argument >= 1001 && argument <= 1006) {
            RunAccountAction(static_cast<int>(argument));
            return;
        }
        m_frame.OpenInfoView(5, argument >= 0 ? 1 : 0);
        if (CView* now = ActiveView()) SendToView(now, WM_USER + 1109, 0, 0);
        return;
    default: return;
    }
}

void FrameCommands::OnAccountCommand(UINT id)
{
    // Adding 70 turns the command id into an action number: 931 becomes 1001 and 935 becomes 1005.
    // OnShellRequest then passes it to RunAccountAction.
    m_frame.SendMessage(UM_SHELL_REQUEST, 5, static_cast<LPARAM>(id) + 70);
}

// Runs one account action, choosing between web page, dialog and assist page by the connection
// settings. Numbers without a case, such as 1002 and 1004, do nothing.
void FrameCommands::RunAccountAction(int action)
{
    CUserClient* client = TheApp().UserClient();
    switch (action) {
    case 1001:
        // The web setting goes before the dialog. A guest gets the registration address as it is,
        // having no account to fill in; other users get their information page with the
        // placeholders replaced. If neither web nor dialog applies, assist page 8 is shown.
        if (ConnectCfg.onlyWebUser) {
            if (CurrentLogin.guest)
                OpenAddress(ConnectCfg.webRegisterUrl);
            else
                OpenAddress(FillAccountPlaceholders(ConnectCfg.webUserInfoUrl));
        } else if (ConnectCfg.dialogRegister && CurrentLogin.guest && client) {
            const std::unique_ptr<IAccountHost> host = MakeShellAccountHost(*client, m_parts.settings.user);
            CRegisterDlg dialog(*host, &m_frame);
            if (dialog.DoModal() == IDOK) OnRegisterOk(dialog.m_userName);
        } else {
            m_frame.ShowAssistPage(8);
        }
        return;
    case 1003: m_frame.ShowAssistPage(3); return;
    case 1005:
    case 1006:
        // Action 1005 needs dialogRegister and a user client; 1006 also needs canDelMySelf.
        // Otherwise the command ends without a message.
        if (ConnectCfg.dialogRegister && client && (action == 1005 || ConnectCfg.canDelMySelf)) {
            const std::unique_ptr<IAccountHost> host = MakeShellAccountHost(*client, m_parts.settings.user);
            CModifyPwdDlg dialog(*host, &m_frame);
            // Both actions share one dialog, and the mode has to be set before DoModal starts it.
            dialog.m_deleteMode = action == 1006 ? 1 : 0;
            dialog.DoModal();
        }
        return;
    default: return;
    }
}

// The new name is saved before the question is asked, so it is kept even if the user chooses not
// to restart.
void FrameCommands::OnRegisterOk(const std::string& name)
{
    ConnectCfg.userName = name;
    SaveConfig();
    m_parts.settings.user.lastLoginType = 1;
    if (m_frame.ShowMessage(m_frame.m_hWnd, "注册用户成功,\n是否重新进入系统,以新注册的用户名登录?", nullptr,
                            MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    // WM_CLOSE is posted, not sent, so this method can still start the new process before the
    // frame begins to close.
    m_frame.closeRequested = true;
    m_frame.PostMessage(WM_CLOSE, 0, 0);
    // The folder and the file name are joined directly, so homeFolder must end with a backslash.
    const std::string program = std::string(RunState().homeFolder) + "ZexW.exe";
    ::ShellExecuteA(nullptr, "open", program.c_str(), "nodetect", RunState().homeFolder, SW_SHOWNORMAL);
}

namespace {

// Command 605: the information page of the function tree is shown, or hidden again when it is showing.
void OpenInformationTree(FrameCommands& commands, CMainFrame& frame)
{
    if (!frame.TreeHasActivePage()) return;
    if (!frame.TreePageShown(4)) {
        // The information host is connected only if the quote host is online, the service is
        // configured and no connection exists. The page is shown in any case.
        if (frame.Parts().session.State().quoteHostOnline && ConnectCfg.info && !INFO_IsConnect()) INFO_Connect(1);
        frame.ShowTreePage(4);
        return;
    }
    frame.HideTreeBar();
    CView* active = commands.ActiveView();
    if (active && commands.ViewClass(active) == VIEW_CJZX)
        frame.SendMessage(UM_OUTSIDE_COMMAND, 25, 0);  // back to the view before the news
    // The message above may have brought another view to the front, so the active view is read
    // again before deciding whether to go home.
    active = commands.ActiveView();
    const int c = active ? commands.ViewClass(active) : -1;
    if (c == VIEW_IEBROWSER || c == VIEW_NEWS) commands.ActivateHomeFrame();
}

}  // namespace

void FrameCommands::OnInfoCommand(UINT id)
{
    switch (id) {
    case 646:
        // Outside debug mode this command is accepted but has no effect.
        if (ConnectCfg.debugMode) {
            m_frame.HideTreeBar();
            FindViewByName("Jbfx");
        }
        return;
    case 33173:
        if (!INFO_IsConnect())
            m_frame.ShowMessage(m_frame.m_hWnd, "请先连接资讯主站!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        // The page opens even after the message about the missing connection.
        m_frame.ShowAssistPage(4);
        return;
    case 32977: m_frame.ShowAssistPage(6); return;
    case 605: OpenInformationTree(*this, m_frame); return;
    case 620:
        if (!m_frame.TreeHasActivePage()) return;
        m_frame.ShowTreePage(4);
        FindViewByName("Cjzx");
        return;
    case 33308:
        if (!ConnectCfg.hasWebInfo || !m_frame.TreeHasActivePage()) return;
        // The command works as a switch: if page 5 is showing, the tree is hidden and the home
        // frame activated; otherwise the page is shown.
        if (m_frame.TreePageShown(5)) {
            m_frame.HideTreeBar();
            ActivateHomeFrame();
        } else {
            m_frame.ShowTreePage(5);
        }
        return;
    default: break;
    }
    if (id >= 4400 && id <= 4406) {
        // One code for each of the ids 4400 to 4406, picked by id - 4400: 4402 takes the third
        // entry, 972. The range test above keeps the index inside the table, so the two must
        // change together.
        static const int kCodes[] = {973, 974, 972, 971, 989, 100, 200};
        const int stock = CurrentStockIndex();
        // The stock is read before the news view comes to the front. Without a current stock the
        // earlier infoStock stays.
        if (stock >= 0) infoStock = stock;
        FindViewByName("Cjzx");
        if (CView* active = ActiveView()) SendToView(active, WM_USER + 5378, kCodes[id - 4400], 0);
    }
}

void FrameCommands::OnWebCommand(UINT id)
{
    const int stock = CurrentStockIndex();
    // May be null, and that is no error: only the commands that put a stock code into an address
    // test it.
    const STOCKRECORD* record = stock >= 0 ? m_parts.session.StockData().GetStockByIndex(stock) : nullptr;
    switch (id) {
    case 9282: OpenAddress("http://" + ConnectCfg.forumUrl); return;
    case 9280: OpenAddress("http://" + ConnectCfg.corpWeb); return;
    case 32971: OpenAddress(ConnectCfg.emailUrl); return;
    case 33639: OpenAddress(std::string(kPortalHost) + "/index.jsp"); return;
    case 33601: OpenWebInfoPage((std::string(kExchangeHost) + "/sseportal/ps/zhs/xbrl/index.jsp").c_str()); return;
    case 33602:
    case 33613: {
        if (!record) return;
        const std::string page =
            id == 33602 ? std::string(kExchangeHost) +
                              "/sseportal/webapp/datapresent/SSEQueryListCmpAct?reportName=QueryListCmpRpt&"
                              "REPORTTYPE=GSZC&PRODUCTID=XXXXXX&COMPANY_CODE=XXXXXX"
                        : std::string(kPortalHost) + "/stock/hw/XXXXXX.html";
        // ReplaceAll fills in the code at each place, two in the exchange address and one in the
        // portal's. Code 600000 turns the latter's end into /stock/hw/600000.html.
        OpenWebInfoPage(ReplaceAll(page, "XXXXXX", record->code).c_str());
        return;
    }
    default: break;
    }
    if (id >= 2301 && id <= 2310) {
        // Command 2301 means webPages[0] and 2310 means webPages[9]. Fewer pages may be
        // configured, so the size is tested before the entry is read. The placeholder is in lower
        // case here, unlike in the addresses above.
        const size_t n = id - 2301;
        if (!record || n >= ConnectCfg.webPages.size() || ConnectCfg.webPages[n].url.empty()) return;
        OpenAddress(ReplaceAll(ConnectCfg.webPages[n].url, "xxxxxx", record->code));
        return;
    }
    // Two blocks of 20 ids belong to the two link lists. 33443, for example, is entry 2 of the
    // second list. An id past the end of its list does nothing.
    const bool first = id >= 33341 && id <= 33360;
    const bool second = id >= 33441 && id <= 33460;
    if (!first && !second) return;
    const WebLinkList& list = m_parts.settings.webLinks[first ? 0 : 1];
    const size_t k = id - (first ? 33341 : 33441);
    if (k < list.links.size()) OpenAddress(FillAccountPlaceholders(list.links[k].address));
}

void FrameCommands::OnEtfCommand(UINT id)
{
    int count = 0;
    const EtfTableEntry* table = GetEtfTable(&count);
    if (id == 33563) {
        ShowEtfMenu();
        return;
    }
    // ShowEtfMenu numbers its items from 33361, so 33364 is row 3. The row is checked against the
    // table as it is now.
    const int row = static_cast<int>(id) - 33361;
    if (!table || row < 0 || row >= count) return;
    // The table's code is copied as raw bytes; the zero-filled buffer supplies the terminator,
    // which requires the field to stay shorter than 8 bytes.
    char code[8] = {};
    std::memcpy(code, table[row].code, sizeof table[row].code);
    // An entry whose code and market are not in the stock table is not shown.
    if (FindStock(code, table[row].market) >= 0) ShowStockInView(code, table[row].market);
}

void FrameCommands::ShowEtfMenu()
{
    int count = 0;
    const EtfTableEntry* table = GetEtfTable(&count);
    HMENU menu = ::CreatePopupMenu();
    // At most 19 rows are listed, which gives the ids 33361 to 33379. Without a table the menu
    // stays empty.
    for (int row = 0; table && row < count && row < 19; ++row) {
        char name[24] = {};
        std::memcpy(name, table[row].name, sizeof table[row].name);
        ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(33361 + row), name);
    }
    // The menu opens at the mouse. Windows reports the choice to the frame as a WM_COMMAND, from
    // where it reaches OnEtfCommand, so the menu handle can be destroyed right after the call.
    POINT at;
    ::GetCursorPos(&at);
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_frame.m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

void FrameCommands::OnUpdateSettingsCommand(UINT id, CCmdUI* ui)
{
    if (id == 33310) {
        ui->Enable(m_parts.settings.user.externInfo);
        return;
    }
    // All ten page commands are enabled together once one page is configured and the quote host is
    // online. Whether a particular page exists is tested in OnWebCommand.
    if (id >= 2301 && id <= 2310) ui->Enable(!ConnectCfg.webPages.empty() && RunState().quoteHostOnline);
}

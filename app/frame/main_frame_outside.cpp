// Messages that reach the frame from outside its own code: the registered messages of trading
// programs, the upgrade program and the information library, the library's event message, WM_COPYDATA,
// the clipboard-viewer chain and the outside libraries' commands. Everything another program sends is
// read within the length it says it has, and nothing of it opens a program or names a file.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/hosts/block_windows.h"
#include "app/startup_login.h"
#include "app/view_helpers.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "core/blocks.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "libs/Infodesk/infodesk.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"
#include "net/user_client.h"
#include "tables/grid_batch_dlg.h"
#include "tables/grid_view.h"
#include "ui/account_dialogs.h"
#include "ui/new_menu.h"
#include "ui/shaped_tab_bar.h"
#include "ui/observation_messages.h"
#include "units/kline/logic/fxt_mine_rules.h"

namespace {

constexpr int kMaxInfoReconnects = 10;

// Null while the application has no session, so callers test the result before they look up a
// stock.
CStockDataMgr* StockTable()
{
    CMarketSession* session = TheApp().Session();
    return session ? &session->StockData() : nullptr;
}

// Null when no child window is open, or when the active one has no view.
CView* ActiveView(CMDIFrameWnd* frame)
{
    CMDIChildWnd* child = frame->MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

}  // namespace

// Windows gives the same number to every program that registers the same string. The strings must
// therefore match the senders' letter for letter, including the three s's in HqMineInfoMesssage.
// Respelling one silently cuts that message off.
const UINT CMainFrame::kCleanCacheMineTitle = ::RegisterWindowMessageA("CleanCacheMineTitle");
const UINT CMainFrame::kFirstStepFail = ::RegisterWindowMessageA("FirstStepFail");
const UINT CMainFrame::kInfoDisconnect = ::RegisterWindowMessageA("InfoDisconnect");
const UINT CMainFrame::kHqMineInfo = ::RegisterWindowMessageA("HqMineInfoMesssage");
const UINT CMainFrame::kCjzxTitles = ::RegisterWindowMessageA("SendCjzxMessage");
const UINT CMainFrame::kRefreshAllQuotes = ::RegisterWindowMessageA("Zex_Refresh_AllHQ");
const UINT CMainFrame::kToActiveViews[3] = {::RegisterWindowMessageA("SendMineMessage"),
                                            ::RegisterWindowMessageA("ReReadGGBWMessage"),
                                            ::RegisterWindowMessageA("ReqFLZLMessage")};

LRESULT CMainFrame::OnInfoEvent(WPARAM, LPARAM)
{
    units::SharedMineTitleCache().Clear();  // the per-stock information titles are asked again
    // The two information trees fill themselves again.
    for (int logical : {4, 3})
        if (CWnd* page = m_treeBar.m_hWnd ? m_treeBar.GetPage(TreeTab(logical)) : nullptr)
            page->PostMessage(UM_INFO_EVENT, 0, 0);
    // This asks only for the next slice of stocks, and for nothing while the library is not
    // connected. The counts are collected later, in OnHqMineInfo.
    AskInfoMineMarks();
    return 0;
}

// The watcher exists only after the first use of the clipboard command, so before that there is
// nothing to keep up to date. wParam is the window leaving the viewer chain and lParam the one
// that follows it.
LRESULT CMainFrame::OnChangeCbChain(WPARAM wParam, LPARAM lParam)
{
    if (m_clipboard)
        m_clipboard->OnChangeCbChain(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam), wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnDrawClipboard(WPARAM wParam, LPARAM lParam)
{
    if (m_clipboard) m_clipboard->OnDrawClipboard(m_hWnd, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam)
{
    // The halves of lParam are signed screen coordinates: on a monitor left of the main one, a low
    // word of 65526 means x = -10. Without the cast to short the point would land far to the
    // right.
    OnNcLButtonDown(static_cast<UINT>(wParam),
                    CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    // A kind set in m_pressed means the press hit a strip element, and it ends here. Default
    // processing could otherwise start the system's own move or size loop and take the following
    // mouse messages.
    if (m_pressed.kind != STRIP_NONE) return 0;
    return Default();
}

// Unlike a press, a release goes on to the default processing in every case, and so do the move
// and the right-button release below.
LRESULT CMainFrame::OnNcLButtonUpMsg(WPARAM wParam, LPARAM lParam)
{
    OnNcLButtonUp(static_cast<UINT>(wParam),
                  CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    return Default();
}

LRESULT CMainFrame::OnNcMouseMoveMsg(WPARAM wParam, LPARAM lParam)
{
    OnNcMouseMove(static_cast<UINT>(wParam),
                  CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    return Default();
}

LRESULT CMainFrame::OnNcRButtonUpMsg(WPARAM wParam, LPARAM lParam)
{
    OnNcRButtonUp(static_cast<UINT>(wParam),
                  CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    return Default();
}

// wParam is the timer's id and lParam the window that owns it. A zero lParam stands for the frame
// itself.
LRESULT CMainFrame::OnTimerPeriod(WPARAM wParam, LPARAM lParam)
{
    return static_cast<LRESULT>(
        m_commands->RestartedPeriod(lParam ? reinterpret_cast<HWND>(lParam) : m_hWnd, static_cast<UINT_PTR>(wParam)));
}

const UINT UM_MENU_ITEM_STATE = ::RegisterWindowMessageA("ZexW.MenuItemState");

namespace {

// The Down presses from the popup's first item to the one at the position (separators are passed over).
unsigned KeyStepsTo(HMENU popup, int position)
{
    // Only items before the position count, so the first item gives 0. With Open, a separator and
    // Close, position 2 gives 1. Grey items count too, because the Down key also stops on them.
    unsigned steps = 0;
    for (int i = 0; i < position; ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        if (::GetMenuItemInfoA(popup, static_cast<UINT>(i), TRUE, &info) && !(info.fType & MFT_SEPARATOR)) ++steps;
    }
    return steps;
}

// Returns 0 only when the menu lacks the command; grey and disabled are reported as one state.
// Callers put the menu position into the same number from bit 4 upward, so the four flags have to
// stay within bits 0-3.
unsigned ItemStateBits(HMENU menu, UINT id)
{
    const UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1)) return 0;
    return MenuItemFound | ((state & (MF_GRAYED | MF_DISABLED)) ? MenuItemGrey : 0u) |
           ((state & MF_CHECKED) ? MenuItemChecked : 0u) | ((state & MF_HILITE) ? MenuItemSelected : 0u);
}

// Where the command sits in a menu shown on its own (a view's right-button menu): the Down presses to it
// at bits 8-15, or, for an item of a popup inside it, the presses to that popup at bits 8-15 and the
// presses inside it plus one at bits 16-23, one level deeper the presses inside that one plus one at bits
// 24-31. 0 when the menu lacks it within three levels.
unsigned ShownMenuSteps(HMENU menu, UINT id, int depth = 0)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        // The plus one inside a submenu keeps a hit on its first item from looking like "not
        // found" to the level above. Example: one press to the popup and two inside it give 1 << 8
        // and 3 << 16, together 0x30100. At the outer level a first item does give 0, and there
        // the found flag from ItemStateBits tells the two cases apart.
        const unsigned here = (KeyStepsTo(menu, i) + (depth > 0 ? 1u : 0u)) & 0xFF;
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            // The third level already uses bits 24-31, so a deeper level would have no byte left
            // in the result.
            if (depth < 2)
                if (const unsigned inner = ShownMenuSteps(sub, id, depth + 1)) return (here << (8 + 8 * depth)) | inner;
        } else if (::GetMenuItemID(menu, i) == id) {
            return here << (8 + 8 * depth);
        }
    }
    return 0;
}

}  // namespace

// wParam is one of three special requests or else a command id. For a command, a non-zero lParam
// is the menu to search, and zero means the frame's menu bar. A bar answer holds the state flags
// in bits 0-3, the bar position in bits 4-7, the presses to the item or its popup in bits 8-15
// and, inside a submenu, the presses there plus one in bits 16-23. Example: bar position 2, three
// presses, then the submenu's second item give 0x20320 plus the flags.
LRESULT CMainFrame::OnMenuItemState(WPARAM wParam, LPARAM lParam)
{
    if (wParam == kMenuItemStateCancelModes) return static_cast<LRESULT>(cancelModes);
    // Answers which item of the given menu is highlighted, counted from 1 without separators. 0
    // means that no item is highlighted or that the handle is not a menu.
    if (wParam == kMenuItemStateSelected) {
        HMENU shown = reinterpret_cast<HMENU>(lParam);
        for (int i = 0; shown && ::IsMenu(shown) && i < ::GetMenuItemCount(shown); ++i)
            if (::GetMenuState(shown, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
                return static_cast<LRESULT>(KeyStepsTo(shown, i) + 1);
        return 0;
    }
    if (wParam == kMenuItemStateItems) return static_cast<LRESULT>(SendMenuItems(reinterpret_cast<HWND>(lParam)));
    const UINT id = static_cast<UINT>(wParam);
    if (lParam) {
        HMENU shown = reinterpret_cast<HMENU>(lParam);
        if (!::IsMenu(shown)) return 0;
        // A view's right-button menu is shown without a menu bar: the presses are counted in the menu shown.
        return static_cast<LRESULT>(ItemStateBits(shown, id) | ShownMenuSteps(shown, id));
    }
    HMENU bar = ::GetMenu(m_hWnd);
    const int tops = bar ? ::GetMenuItemCount(bar) : 0;
    // The bar position has only four bits in the answer, so popups from the seventeenth on are not
    // searched.
    for (int top = 0; top < tops && top < 16; ++top) {
        HMENU popup = ::GetSubMenu(bar, top);
        if (!popup) continue;
        // The popup as its opening makes it: its items updated, the frame's completion done.
        SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(top, FALSE));
        // The count is read afresh on each pass, after WM_INITMENUPOPUP, because the handlers of
        // that message may add or remove items.
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
            if (HMENU sub = ::GetSubMenu(popup, i)) {
                // The submenu is searched before it is opened, so only one that already holds the
                // command gets its WM_INITMENUPOPUP. The command is then looked up again, since
                // that message may have moved the items.
                bool holds = false;
                for (int k = 0; k < ::GetMenuItemCount(sub) && !holds; ++k) holds = ::GetMenuItemID(sub, k) == id;
                if (!holds) continue;
                SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, FALSE));
                for (int k = 0; k < ::GetMenuItemCount(sub); ++k)
                    if (::GetMenuItemID(sub, k) == id)
                        return static_cast<LRESULT>(ItemStateBits(sub, id) | static_cast<unsigned>(top) << 4 |
                                                    (KeyStepsTo(popup, i) & 0xFF) << 8 |
                                                    ((KeyStepsTo(sub, k) + 1) & 0xFF) << 16);
            } else if (::GetMenuItemID(popup, i) == id) {
                return static_cast<LRESULT>(ItemStateBits(popup, id) | static_cast<unsigned>(top) << 4 |
                                            (KeyStepsTo(popup, i) & 0xFF) << 8);
            }
        }
    }
    return 0;
}

// Walks the popups of the menu bar, opening each as a user would so that its items are up to date.
// It gathers each command's id, the number of its bar popup and its path, such as "File→Open",
// then hands the whole list to the window in one go. Returns the number of commands gathered.
size_t CMainFrame::SendMenuItems(HWND to)
{
    struct ItemText {
        int x, y;
        std::string text;
    };
    std::vector<ItemText> items;
    // A std::function rather than a plain lambda, because it calls itself for submenus.
    std::function<void(HMENU, int, const std::string&, int)> collect = [&](HMENU popup, int top,
                                                                           const std::string& path, int depth) {
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
            // Starts empty so that an item without a stored string can be told by its first
            // character and looked up in the owner-drawn menu. Longer texts are cut to 255 bytes.
            char text[256] = "";
            ::GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            // An item the owner-drawn menu added keeps its text there.
            CString drawn;
            if (CNewMenu* owner = CNewMenu::FromHandleNew(popup);
                !text[0] && owner && owner->GetMenuText(static_cast<UINT>(i), drawn, MF_BYPOSITION))
                std::snprintf(text, sizeof text, "%s", drawn.Std().c_str());
            if (HMENU sub = ::GetSubMenu(popup, i)) {
                // Bar popups start at depth 1, so submenus are entered down to depth 4 and
                // anything deeper is left out.
                if (depth > 3) continue;
                SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, FALSE));
                // The submenu's items keep the number of the bar popup they hang under; only the
                // path grows.
                collect(sub, top, path + text + "→", depth + 1);
            } else if (const UINT id = ::GetMenuItemID(popup, i); id != 0 && id != static_cast<UINT>(-1)) {
                // Separators have id 0 and do not get this far; -1 is what Windows returns for an
                // item without an id of its own.
                items.push_back({static_cast<int>(id), top, path + text});
            }
        }
    };
    // A maximized view's window menu, which the bar shows first, is the view's, not the frame's: its popups are
    // counted without it.
    auto windowMenu = [](HMENU popup) {
        // System commands start at SC_SIZE, so one such item marks a window menu. The test against
        // -1 is needed because items that open a submenu return it, and as an unsigned number it
        // is above SC_SIZE too.
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i)
            if (::GetMenuItemID(popup, i) >= SC_SIZE && ::GetMenuItemID(popup, i) != static_cast<UINT>(-1)) return true;
        return false;
    };
    HMENU bar = ::GetMenu(m_hWnd);
    // Counts only the popups that are collected. With a maximized view the window menu is at bar
    // position 0, and the frame's first popup, at position 1, still gets number 0.
    int own = 0;
    for (int top = 0; bar && top < ::GetMenuItemCount(bar) && top < 16; ++top) {
        HMENU popup = ::GetSubMenu(bar, top);
        if (!popup || windowMenu(popup)) continue;
        SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(top, FALSE));
        char title[64] = "";
        ::GetMenuStringA(bar, static_cast<UINT>(top), title, sizeof title, MF_BYPOSITION);
        collect(popup, own++, std::string(title) + "→", 1);
    }
    ui::SendShownTexts(m_hWnd, to, 0, items);
    return items.size();
}

LRESULT CMainFrame::OnCloseClient(WPARAM, LPARAM)
{
    // Set before the close is posted, so the flag is in place when WM_CLOSE is handled. Posting
    // lets the sender have its answer before the window starts to close.
    closeRequested = true;
    PostMessage(WM_CLOSE, 0, 0);
    return 0;
}

LRESULT CMainFrame::OnTraderStock(WPARAM wParam, LPARAM lParam)
{
    const TraderStock named = ParseTraderStock(static_cast<uint64_t>(wParam));
    // The sender's window is armed before the stock is looked up, so it is registered even when
    // the code turns out to be unknown.
    m_traderPush.Arm(reinterpret_cast<HWND>(lParam), 0, true);
    CStockDataMgr* table = StockTable();
    STOCKRECORD* stock = named.codeValid && named.market >= 0 && table
                             ? table->GetStockByCode(named.code.c_str(), named.market)
                             : nullptr;
    if (stock) {
        // The key is set before the view switches, so it already names the new stock when the view
        // starts to work on it.
        if (LiveState().quoteHostOnline) m_traderPush.SetKey(named.market, named.code.c_str());
        ::ShowStockInView(named.code.c_str(), named.market, false);
        // Offline no answer will come: the local quote goes out at once.
        QUOTERECORD quote = {};
        // The table is known to be there, since a stock was found in it. If no quote can be read,
        // nothing is pushed.
        if (m_traderPush.State().pushNow && table->GetStockQuote(stock, &quote)) m_traderPush.PushLocalNow(quote);
    }
    return 0;
}

LRESULT CMainFrame::OnRefreshAllQuotes(WPARAM, LPARAM)
{
    CheckHostWideRefresh();
    return 0;
}

LRESULT CMainFrame::OnCleanMineTitles(WPARAM, LPARAM)
{
    units::SharedMineTitleCache().Clear();
    return 0;
}

// Clears the counter that stops ConnectInfoHostIfDue after four limited attempts. This also lifts
// the value of 100 that a disconnect by the user sets, so the limited attempts may start again.
LRESULT CMainFrame::OnFirstStepFail(WPARAM, LPARAM)
{
    m_infoRetries = 0;
    return 0;
}

// The library lost its host: a new connect, spread over a random pause on a timer rather than a sleep of the
// window's thread, at most ten times a run.
LRESULT CMainFrame::OnInfoDisconnect(WPARAM, LPARAM)
{
    if (LiveState().quoteHostOnline && IsWindowVisible() && m_infoReconnects < kMaxInfoReconnects) {
        // Counted when the attempt is scheduled, not when it connects, so a successful connect
        // does not give it back.
        ++m_infoReconnects;
        std::srand(::GetTickCount());
        // The remainder plus one is 1 to 6, which makes 500 to 3000 ms before the clock adjusts
        // it: a random 8 gives 3 and so 1500 ms. Setting the same timer id again replaces a
        // pending timer, so a second loss restarts the pause instead of adding a connect.
        SetTimer(TIMER_INFO_RECONNECT, TheApp().Clock().Period(static_cast<UINT>(std::rand() % 6 + 1) * 500), nullptr);
    }
    return 0;
}

LRESULT CMainFrame::OnHqMineInfo(WPARAM, LPARAM)
{
    stock_mine_info* entries = nullptr;
    const int count = INFO_GetHqMineInfo(&entries);
    CStockDataMgr* table = StockTable();
    // The reply names stocks by code and market, so each is looked up again to find its place in
    // the marks. A stock that gets a count above 0 is not asked for again until a new login clears
    // the marks; one with 0 is.
    for (int i = 0; entries && table && i < count && i < kInfoMineStocks; ++i) {
        // Seven zeroed bytes, so the six copied ones always end in a terminator.
        char code[7] = {};
        std::memcpy(code, entries[i].code, 6);
        const int index = table->GetStockIndex(code, entries[i].market);
        // The table can hold more stocks than there are marks; those beyond the array are passed
        // over.
        if (index >= 0 && index < kInfoMineStocks) m_infoMineMarks[index] = entries[i].count;
    }
    return Default();
}

// The message (the one being handled) goes on to an active composite or custom-layout view.
LRESULT CMainFrame::OnToActiveView(WPARAM wParam, LPARAM lParam)
{
    // The parameters do not carry the message number, so it is taken from the message being
    // handled. That lets one handler pass on several registered messages unchanged.
    const UINT message = GetCurrentMessage()->message;
    CView* view = ActiveView(this);
    const int kind = view ? ClassifyView(view) : -1;
    if (kind == VIEW_COM || kind == VIEW_COM2) view->PostMessage(message, wParam, lParam);
    return Default();
}

BOOL CMainFrame::OnCopyData(CWnd* sender, COPYDATASTRUCT* data)
{
    std::string code;
    // Data in another format is left to the default processing. Data that parses but carries an
    // empty or unknown code is still answered with TRUE, and no view changes.
    if (!data || !ParseChangeCodeData(data->lpData, data->cbData, &code)) return static_cast<BOOL>(Default());
    (void)sender;
    CStockDataMgr* table = StockTable();
    if (!code.empty() && table) {
        // Market 0 is tried first, so a code that exists in both markets opens the stock of market
        // 0.
        for (int market = 0; market < 2; ++market)
            if (table->GetStockByCode(code.c_str(), market)) {
                ::ShowStockInView(code.c_str(), market, false);
                break;
            }
    }
    return TRUE;
}

void CMainFrame::OnClipboardMonitor()
{
    CStockDataMgr* table = StockTable();
    if (!table) return;
    // Made at the first use and then kept, so later calls only switch the same watcher on or off.
    // It works on the session's stock table and reports to this frame.
    if (!m_clipboard)
        m_clipboard = std::make_unique<CClipboardWatcher>(*table, static_cast<IClipboardStockSink&>(*this));
    m_clipboard->Toggle(m_hWnd);
}

void CMainFrame::OnUpdateClipboardMonitor(CCmdUI* ui) { ui->SetCheck(m_clipboard && m_clipboard->IsWatching()); }

void CMainFrame::ShowClipboardStocks(const std::vector<int>& stocks)
{
    // The stocks the copied text names go to the batch dialog in its clipboard mode, in text order.
    if (stocks.empty()) return;
    std::vector<short> indexes;
    // The dialog takes short indexes, and a larger one would wrap: 40000 would become -25536. Such
    // indexes are dropped, and the list stops at kMaxSelfSelect entries.
    for (int index : stocks)
        if (index >= 0 && index <= SHRT_MAX && static_cast<int>(indexes.size()) < kMaxSelfSelect)
            indexes.push_back(static_cast<short>(index));
    CBatchOperateDlg dlg(*TheApp().Session(), this);
    dlg.m_clipboardMode = true;
    dlg.SetStocks(indexes.data(), static_cast<int>(indexes.size()));
    dlg.DoModal();
}

// Runs the command in the low word of wParam. The meaning of lParam depends on it: a stock list
// for 14, a window for 22, a key code for 23. The stock is not in the message but is read from the
// installed outside data at the time of handling.
LRESULT CMainFrame::OnOutsideCommand(WPARAM wParam, LPARAM lParam)
{
    const int command = LOWORD(wParam);
    CStockDataMgr* table = StockTable();
    // The stock the outside library named before it posted.
    char code[7] = {};
    // Stays -1 when no outside data is installed, so the stock counts as unknown and the commands
    // that need one do nothing with it.
    int market = -1;
    if (const COutsideData* outside = InstalledOutsideData()) {
        std::memcpy(code, outside->LastOutsideStock().code, 6);
        market = outside->LastOutsideStock().market;
    }
    const bool known = table && market >= 0 && table->GetStockByCode(code, market);
    switch (command) {
    case 11:
    case 12:
        // Commands 11 and 12 differ only in this last argument.
        if (known) ::ShowStockInView(code, market, command == 11);
        break;
    case 13:
        if (known) RunAddStockToBlock(Commands().Services(), this, code, market);
        break;
    case 14:
        // The list is the frame's to free, whatever becomes of it.
        if (auto* list = reinterpret_cast<OutsideStockList*>(lParam)) {
            SaveOutsideListToBlock(*list);
            FreeOutsideStockList(list);
        }
        break;
    case 16: OutsideRegistration(); break;
    case 17: ShowGridFirstCustomPage(); break;
    case 18: PostMessage(WM_COMMAND, 5400, 0); break;
    case 22:
        // As in OnTraderStock, the window is armed even if the stock is unknown, but with other
        // arguments and without pushing a local quote when offline.
        m_traderPush.Arm(reinterpret_cast<HWND>(lParam), 1, false);
        if (known) {
            if (LiveState().quoteHostOnline) m_traderPush.SetKey(market, code);
            ::ShowStockInView(code, market, false);
        }
        break;
    case 23:
        // Only values that fit a virtual-key code, 1 to 255, are passed on as a key press.
        if (lParam > 0 && lParam < 256) PostMessage(WM_KEYDOWN, static_cast<WPARAM>(lParam), 0);
        break;
    case 24: PostMessage(WM_COMMAND, 605, 0); break;
    case 25: BackToPreviousView(); break;
    case 26:
    case 29:
        // Once the bar is hidden the focus goes to the active view, so that key presses do not
        // stay with a window nobody sees.
        if (m_assistBar.m_hWnd) ShowControlBar(&m_assistBar, FALSE, FALSE);
        if (CView* view = ActiveView(this)) view->SetFocus();
        break;
    // Nothing moves or changes size; SWP_FRAMECHANGED alone makes Windows work out the non-client
    // area again.
    case 27:
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        break;
    case 30:
        if (m_assistBar.m_hWnd) m_assistBar.SetMaximized(!m_assistBar.IsMaximized());
        break;
    case 33: ShowAssistPage(9); break;
    default: break;
    }
    return 0;
}

void CMainFrame::SaveOutsideListToBlock(const OutsideStockList& list)
{
    // The count comes from the outside library and is checked before the indices are used. 0 is
    // accepted, so an empty list still leads to the choice of a block and its clearing.
    if (list.count < 0 || list.count >= kMaxOutsideStocks) return;
    const int block = RunChooseBlock(Commands().Services(), this);
    // The chosen block is replaced by the list, once the user agreed to empty it.
    if (block < 0 || !ClearUserBlock(block)) return;
    TellUser(nullptr, BlockErrorMessage(SaveStocksToBlock(list.indices, list.count, block, false)));
}

void CMainFrame::OutsideRegistration()
{
    CUserClient* client = TheApp().UserClient();
    // The dialog needs both the setting and a station client; otherwise the assist bar's page
    // takes its place.
    if (!ConnectCfg.dialogRegister || !client) {
        ShowAssistPage(8);
        return;
    }
    // Declared before the dialog, which works through it, so it is destroyed after the dialog.
    const std::unique_ptr<IAccountHost> host = MakeShellAccountHost(*client, TheApp().State().user);
    CRegisterDlg dialog(*host, this);
    if (dialog.DoModal() == IDOK) Commands().OnRegisterOk(dialog.m_userName);
}

void CMainFrame::ShowGridFirstCustomPage()
{
    CView* grid = Commands().FindOpenView("Grid");
    if (!grid || !grid->m_hWnd) return;
    // FromHandlePermanent finds only a window that already has its own object, and the cast yields
    // null for any other class. The grid gets its command below even when no tab bar is found.
    if (auto* tabs = dynamic_cast<CShapedTabBar*>(CWnd::FromHandlePermanent(::GetDlgItem(grid->m_hWnd, kPageTabsId))))
        tabs->SetCurTab(1);
    grid->SendMessage(WM_COMMAND, 7101, 0);
}

void CMainFrame::BackToPreviousView()
{
    CView* previous = ViewList().previous;
    CView* active = ActiveView(this);
    // The previous view may be missing, be the active one or have lost its window. In each of
    // these cases, and when it has no parent frame, the home frame is activated instead.
    if (previous && previous != active && previous->m_hWnd) {
        if (CFrameWnd* child = previous->GetParentFrame()) {
            MDIActivate(child);
            return;
        }
    }
    Commands().ActivateHomeFrame();
}

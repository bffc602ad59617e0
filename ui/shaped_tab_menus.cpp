// The shaped tab bar's tab actions: the posted message, and the menus of blocks, extended markets, custom
// quote pages and menu resources.
#include <cstring>

#include "core/blocks.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/hqtab.h"
#include "framework/app.h"
#include "ui/new_menu.h"
#include "ui/shaped_tab_bar.h"

namespace {
// Each menu item's id is one of these bases plus its index, slot or page number, so the id alone
// tells which entry was chosen.
constexpr UINT kSystemBlockCommand = 33796;
constexpr UINT kExtraBlockCommand = 33696;
constexpr UINT kUserBlockCommand = 33896;
constexpr UINT kExtMarketCommand = 9300;
constexpr UINT kCustomPageCommand = 7101;
constexpr int kMaxGroupMarkets = 64;
}  // namespace

// The sign and range of the code pick the list. A code of 0 or more matches no branch and gives no
// items, because DoTabAction loads those menus from a resource. An empty result makes DoTabAction
// show nothing.
std::vector<ShapedMenuItem> CShapedTabBar::CollectMenuItems(int code) const
{
    std::vector<ShapedMenuItem> items;
    if (code == -1) {
        for (int n = 0; n < SystemBlockCount && n < kMaxSystemBlocks; ++n) {
            const SystemBlock& block = SystemBlocks[n];
            // strnlen stops at the end of the array, so a name that fills it without a terminating
            // zero is still read within bounds.
            items.push_back(
                {std::string(block.name, strnlen(block.name, sizeof block.name)), kSystemBlockCommand + n, false});
        }
    } else if (code == -2) {
        // The second block table never holds an entry: its menu stays empty.
    } else if (code == -3) {
        // User block k is block number k + 2 (after the self-selected and condition lists) and command
        // 33896 + k, as the quote table, its tabs and the tab settings take it.
        for (size_t k = 0; k < LiveState().blockCfg.size(); ++k)
            items.push_back({GetBlockName(static_cast<int>(k) + 2), kUserBlockCommand + static_cast<UINT>(k), false});
    } else if (code <= -4 && code >= -99) {
        // Code -4 is group 0, -5 is group 1, and so on down to -99 for group 95.
        const size_t group = static_cast<size_t>(-code - 4);
        if (group < ExtMarketMenuGroups.size()) {
            const std::vector<int>& ids = ExtMarketMenuGroups[group].marketIds;
            // A market id of -1 ends the list early, and the limit of 64 counts skipped entries
            // too.
            for (size_t i = 0; i < ids.size() && i < kMaxGroupMarkets && ids[i] != -1; ++i) {
                // The command carries the slot in the market table, not the market id: slot 5
                // gives 9305. Markets that are not found or have no name are left out, so an
                // item's row in the menu does not tell its slot.
                const int slot = FindExtMarket(ids[i]);
                if (slot < 0) continue;
                const EXTMARKETENTRY& market = LiveExtSide().markets[slot];
                const std::string name(market.name, strnlen(market.name, sizeof market.name));
                if (!name.empty()) items.push_back({name, kExtMarketCommand + static_cast<UINT>(slot), false});
            }
        }
    } else if (code <= -100 && code >= -199) {
        const int page = -code - 100;
        if (m_customPages && page < m_customPages->CustomPageCount()) {
            const std::vector<std::string> names = m_customPages->PageItems(page);
            // Each page has 200 command ids of its own: code -100 starts at 200 * 100 - 8000 =
            // 12000 and code -101 at 12200. The ids stay distinct only while a page lists at most
            // 200 names.
            for (size_t n = 0; n < names.size(); ++n)
                items.push_back({names[n], static_cast<UINT>(200 * (-code) - 8000 + static_cast<int>(n)), false});
        }
    } else if (code <= -200) {
        // Code -203 asks for the pages grouped under custom page 3. The ids below carry the
        // grouped page's own number, not its place in the list.
        const int page = -code - 200;
        if (m_customPages && page < m_customPages->CustomPageCount()) {
            for (const auto& grouped : m_customPages->GroupedPages(page))
                items.push_back({grouped.second, kCustomPageCommand + static_cast<UINT>(grouped.first),
                                 m_customPages->IsCurrentCustomPage(grouped.first)});
        }
    }
    return items;
}

void CShapedTabBar::TrackMenu(CMenu* menu, UINT flags, CPoint screen, CWnd* owner)
{
    menu->TrackPopupMenu(flags, screen.x, screen.y, owner);
}

// Acts on m_curTab, so the clicked tab has to be made current first. A plain tab posts its message
// and returns at once; a menu tab stays here until TrackMenu returns.
void CShapedTabBar::DoTabAction()
{
    if (m_curTab < 0 || m_curTab >= GetTabCount()) return;
    const ShapedTabItem tab = m_tabs[static_cast<size_t>(m_curTab)];
    // A bar made before its window's owner was known (a view's own bars) tells the window it lives in.
    HWND target = m_owner != nullptr ? m_owner : ::GetParent(m_hWnd);
    if (!tab.menu) {
        if (tab.message != 0) ::PostMessageA(target, tab.message, tab.wParam, tab.lParam);
        return;
    }
    // Menu commands go to the main window when there is one, unlike a plain tab's message, which
    // goes to the target.
    CWnd* mainWindow = FwGetMainWnd();
    CWnd* owner = mainWindow ? mainWindow : CWnd::FromHandle(target);
    const int code = static_cast<int>(tab.lParam);
    // Messages are handled while a menu is open and may change the current tab, so it is put back
    // after TrackMenu.
    const int keptTab = m_curTab;
    CPoint at(tab.outer.left, tab.outer.top);
    if (code >= 0) {
        CNewMenu menu;
        if (!menu.LoadMenu(static_cast<UINT>(tab.wParam))) return;
        CMenu* sub = menu.GetSubMenu(code);
        if (!sub) return;
        ClientToScreen(&at);
        TrackMenu(sub, 0, at, owner);
        m_curTab = keptTab;
        return;
    }
    const std::vector<ShapedMenuItem> items = CollectMenuItems(code);
    if (items.empty()) return;
    CNewMenu menu;
    menu.CreatePopupMenu();
    for (size_t i = 0; i < items.size(); ++i) {
        UINT flags = MF_STRING;
        // Items 18, 36 and so on start a new column, so a long list grows sideways.
        if (i > 0 && i % kMenuColumnItems == 0) flags |= MF_MENUBARBREAK;
        if (items[i].checked) flags |= MF_CHECKED;
        menu.AppendODMenu(flags, items[i].id, items[i].text.c_str());
    }
    if (code <= -200) at = CPoint(tab.outer.left, tab.outer.bottom);
    ClientToScreen(&at);
    const int count = static_cast<int>(items.size());
    // A short list is moved up by an estimated height of 20 pixels an item plus 6: three items
    // open 66 pixels above the tab's top. Longer lists keep the tab's top as their starting point.
    if (code <= -3 && code >= -99 && count < 4) at.y -= count * 20 + 6;
    TrackMenu(&menu, TPM_RIGHTBUTTON, at, owner);
    m_curTab = keptTab;
}

// Menu completion before a popup opens (layouts, modules, account items, extended markets, the help
// menu's e-mail item, stock web pages) and the main toolbar's button groups and drop-down menus.
#include <cstring>
#include <string>

#include "app/frame_command_rules.h"
#include "app/frame_commands.h"
#include "app/login_dlg.h"
#include "app/main_frame.h"
#include "app/zexw_app.h"
#include "core/ext_market.h"
#include "net/connect_cfg.h"
#include "net/host_codec.h"
#include "res/grid_menus_res.h"

namespace {

// For an entry that opens a submenu Windows returns (UINT)-1, which matches none of the command
// ids used here.
UINT ItemId(HMENU menu, int position) { return ::GetMenuItemID(menu, position); }

// Returns -1 when the id is missing. Position 0 is a valid result, so callers must compare with >=
// 0.
int PositionOf(HMENU menu, UINT id)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (::GetMenuItemID(menu, i) == id)
            return i;
    return -1;
}

// Takes the first entry each time because the rest move up after a deletion. DeleteMenu also
// destroys any submenu the entry opens.
void Empty(HMENU menu)
{
    while (::GetMenuItemCount(menu) > 0)
        ::DeleteMenu(menu, 0, MF_BYPOSITION);
}

// Accepts a missing bar and a negative position, which CompleteMenu produces for the last entry
// when the frame has no menu.
HMENU TopPopup(HMENU bar, int position)
{
    return bar && position >= 0 ? ::GetSubMenu(bar, position) : nullptr;
}

// Keeps the count between 1 and 3: a reported 0 gives 1 and a reported 5 gives 3. Without a codec
// it is 1, so the toolbar can be laid out before a host is known.
int F10SourceCount()
{
    CHostCodec* codec = TheApp().Codec();
    if (!codec)
        return 1;
    const int n = codec->GetServerInfo().extraEntryCount;
    return n < 1 ? 1 : n > 3 ? 3 : n;
}

}  // namespace

// Adapts a popup just before it is shown. Most steps recognise their popup by comparing its handle
// with the one at a known position in the frame's menu bar, and simple mode has its own positions.
// The same popup can come here many times, so each addition must first remove, or detect, what an
// earlier opening left.
void FrameCommands::CompleteMenu(HMENU popup, UINT index, bool systemMenu)
{
    (void)index;
    if (!popup || systemMenu)
        return;
    const ShellState& state = TheApp().State();
    const bool simple = state.user.simpleMode;
    HMENU bar = ::GetMenu(m_frame.m_hWnd);

    // 1. The layout list.
    if (state.switches.hasCustomPad) {
        HMENU layouts = nullptr;
        // The layout popup stands after the web-link popups: position 9 without them, 10 with the
        // first list, 11 with both. The second list counts only if the first has links.
        if (simple) {
            // WebPageNum and WebPageNum2 are read from connect.cfg with the web-link lists themselves.
            int position = 9;
            if (!state.webLinks[0].links.empty())
                position = state.webLinks[1].links.empty() ? 10 : 11;
            layouts = TopPopup(bar, position);
        } else {
            layouts = ::GetSubMenu(TopPopup(bar, 1), 8);
        }
        if (layouts && layouts == popup) {
            // The first nine entries are fixed. Those behind them come from an earlier opening and
            // are dropped before the current names are added.
            while (::GetMenuItemCount(popup) > 9)
                ::DeleteMenu(popup, 9, MF_BYPOSITION);
            const std::vector<std::string> names = LayoutNames();
            // At most thirty layouts are listed, which keeps their ids within 660 to 689.
            for (size_t i = 0; i < names.size() && i < 30; ++i)
                ::AppendMenuA(popup, MF_STRING, 660 + i, names[i].c_str());
        }
    }

    // 2. The plug-in modules: none are found by this build, so the "外部功能" popup goes.
    if (!simple) {
        HMENU function = TopPopup(bar, 1);
        if (function == popup && ::GetSubMenu(function, 20) && ::GetMenuItemCount(function) > 20)
            ::DeleteMenu(function, 20, MF_BYPOSITION);
    }

    // 3. Account items of the system menu.
    if (ConnectCfg.hasUserHost && popup == TopPopup(bar, 0) && PositionOf(popup, 9280) >= 0) {
        // Removed first, so that a repeated opening adds no duplicates and a change of login is
        // reflected.
        for (UINT id = 931; id <= 936; ++id)
            ::DeleteMenu(popup, id, MF_BYCOMMAND);
        // Each item goes directly before 9280, so the items appear in the order of the calls. That
        // is why the step requires 9280 to be present.
        auto insert = [popup](UINT id, const char* text) {
            ::InsertMenuA(popup, 9280, MF_BYCOMMAND | MF_STRING, id, text);
        };
        const bool guest = CurrentLogin.guest;
        if (guest && (ConnectCfg.onlyWebUser || ConnectCfg.dialogRegister || ConnectCfg.hasAreaType8))
            insert(931, "注册用户");
        if (!guest && ConnectCfg.dialogRegister && !ConnectCfg.hasAreaType8 && state.user.lastLoginType != 2) {
            insert(935, "修改密码");
            if (ConnectCfg.canDelMySelf)
                insert(936, "删除用户");
        }
        if (ConnectCfg.hasAreaType3)
            insert(933, "投资论坛");
    }

    // 4. Local-data mode: no download, maintenance, day-write or upgrade items.
    if (ConnectCfg.useLocalData && popup == TopPopup(bar, 0))
        for (UINT id : {9281u, 540u, 541u, 33296u})
            ::DeleteMenu(popup, id, MF_BYCOMMAND);

    // 5. The extended markets ("三方行情" of the quote menu).
    HMENU quote = TopPopup(bar, simple ? 3 : 2);
    if (quote == popup) {
        // In simple mode the extended markets are the last entry of the quote menu, otherwise the
        // fifth.
        const int dsPosition = simple ? ::GetMenuItemCount(quote) - 1 : 4;
        HMENU ds = ::GetSubMenu(quote, dsPosition);
        if (state.switches.hasDS && ds) {
            Empty(ds);
            // A count of -1 selects the whole built-in table; any other value selects the separate
            // list of markets.
            if (g_ListedExtMarkets.count == -1) {
                for (int k = 0; k < g_ExtMarketCount && k < kExtMarketSlots; ++k)
                    ::AppendMenuA(ds, MF_STRING, 9300 + k, g_ExtMarketTable[k].name);
            } else {
                for (int i = 0; i < g_ListedExtMarkets.count && i < kExtMarketSlots; ++i) {
                    // The command id is built from the table slot, not from the place in the list,
                    // so a market has the same id on both paths. A listed market found in slot 5
                    // gets 9305; one that is not in the table is skipped.
                    const int k = FindExtMarket(g_ListedExtMarkets.ids[i]);
                    if (k >= 0)
                        ::AppendMenuA(ds, MF_STRING, 9300 + k, g_ListedExtMarkets.names[i]);
                }
            }
        } else if (!state.switches.hasDS && ds && !m_dsPopupRemoved) {
            // Deletion is by position, so the id at position 6 is checked first to confirm the
            // expected menu. Once the popup is gone m_dsPopupRemoved stops later openings from
            // deleting whatever moved into its place.
            if (!simple && ItemId(quote, 6) == 33081) {
                ::DeleteMenu(quote, 4, MF_BYPOSITION);
                m_dsPopupRemoved = true;
            } else if (simple) {
                ::DeleteMenu(quote, dsPosition, MF_BYPOSITION);
                // Deleting the last entry did not shift the one before it, so dsPosition - 1 is
                // still right.
                if (dsPosition > 0)
                    ::DeleteMenu(quote, dsPosition - 1, MF_BYPOSITION);
                m_dsPopupRemoved = true;
            }
        }
    }

    // 6. The help menu's e-mail item.
    const int last = bar ? ::GetMenuItemCount(bar) - 1 : -1;
    if (!ConnectCfg.emailStr.empty() && popup == TopPopup(bar, last) && PositionOf(popup, 9282) >= 0) {
        ::DeleteMenu(popup, 32971, MF_BYCOMMAND);
        ::InsertMenuA(popup, 9282, MF_BYCOMMAND | MF_STRING, 32971, ConnectCfg.emailStr.c_str());
    }

    // 7. Stock web pages behind the block and diary items of the context menus.
    const int count = ::GetMenuItemCount(popup);
    // The context menu is recognised by its last item. After the pages are appended the last id is
    // 2301 or higher, so reopening the same popup adds nothing.
    const UINT lastId = count > 0 ? ItemId(popup, count - 1) : 0;
    if ((lastId == 32796 || lastId == 32977) && !ConnectCfg.webPages.empty()) {
        ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        // Ten pages at most, giving ids 2301 to 2310, the range OnWebCommand accepts.
        for (size_t i = 0; i < ConnectCfg.webPages.size() && i < 10; ++i)
            ::AppendMenuA(popup, MF_STRING, 2301 + i, ConnectCfg.webPages[i].name.c_str());
    }
}

// Swaps the buttons of the main toolbar. A group of -1, the current group or a group without
// buttons leaves the bar alone. With noLayout set, the caller has to see to the frame's layout.
void FrameCommands::SetToolbarGroup(int group, bool noLayout)
{
    if (group == m_toolbarGroup || group == -1)
        return;
    const std::vector<ToolbarButton> buttons = ToolbarButtons(group, F10SourceCount());
    if (buttons.empty())
        return;
    m_toolbarGroup = group;
    CMyToolBar& bar = m_frame.MainToolBar();
    if (!bar.m_hWnd)
        return;
    std::vector<UINT> ids;
    for (const ToolbarButton& b : buttons)
        ids.push_back(b.id);
    // The buttons must exist before SetButtonInfo can give each its style and image.
    bar.SetButtons(ids.data(), static_cast<int>(ids.size()));
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ToolbarButton& b = buttons[i];
        // Id 0 marks a separator, for which the last argument is a width and not an image number.
        if (b.id == 0)
            bar.SetButtonInfo(static_cast<int>(i), 0, TBBS_SEPARATOR, 6);
        else
            bar.SetButtonInfo(static_cast<int>(i), b.id, b.dropDown ? TBSTYLE_DROPDOWN : TBBS_BUTTON, b.image);
    }
    if (!noLayout) {
        // Drawing is held back while the bars move, which avoids flicker. Turning it on again
        // repaints nothing by itself, hence the explicit RedrawWindow.
        m_frame.SetRedraw(FALSE);
        m_frame.RecalcLayout();
        m_frame.SetRedraw(TRUE);
        m_frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

void FrameCommands::OnToolbarDropDown(UINT buttonId, const RECT& rect)
{
    const int index = ToolbarDropDownPopup(buttonId);
    if (index < 0)
        return;
    // The menu is loaded anew for every drop-down, so the source names put into it below vanish
    // with DestroyMenu and do not pile up.
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_GRID_CATEGORY_MENUS));
    HMENU popup = menu ? ::GetSubMenu(menu, index) : nullptr;
    if (popup && buttonId == 31700) {
        CHostCodec* codec = TheApp().Codec();
        const int sources = F10SourceCount();
        for (int i = 0; i < sources && codec; ++i) {
            const char* name = codec->GetServerInfo().extraEntryNames[i];
            // One byte more than is copied, so the text stays terminated even if the name fills
            // all ten bytes.
            char text[11] = {};
            std::memcpy(text, name, 10);
            // The first source renames the item already in the popup and the others are appended,
            // giving ids 33688 to 33690 at most.
            if (i == 0 && ::GetMenuItemCount(popup) > 0)
                ::ModifyMenuA(popup, 0, MF_BYPOSITION | MF_STRING, 33688, text);
            else
                ::AppendMenuA(popup, MF_STRING, 33688 + i, text);
        }
    }
    // The call returns after the menu has closed, and the chosen command is posted to the frame,
    // so the menu can be destroyed right afterwards. The rectangle has to be in screen
    // coordinates.
    if (popup)
        ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, rect.right + 1, rect.top, 0, m_frame.m_hWnd, nullptr);
    if (menu)
        ::DestroyMenu(menu);
}

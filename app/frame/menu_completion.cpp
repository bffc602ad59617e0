#include "app/frame/menu_completion.h"

#include "ui/new_menu.h"

namespace {

UINT ItemId(HMENU menu, int position) { return ::GetMenuItemID(menu, position); }

int PositionOf(HMENU menu, UINT id)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (::GetMenuItemID(menu, i) == id) return i;
    return -1;
}

// Items go through the owner-drawn menu object when the popup has one, so they are drawn like the rest.
void Append(HMENU menu, UINT flags, UINT id, const char* text)
{
    if (CNewMenu* owner = CNewMenu::FromHandleNew(menu))
        owner->AppendODMenu(flags, id, text);
    else
        ::AppendMenuA(menu, flags, id, text);
}

void InsertBefore(HMENU menu, UINT beforeId, UINT id, const char* text)
{
    const int position = PositionOf(menu, beforeId);
    if (position < 0) return;
    if (CNewMenu* owner = CNewMenu::FromHandleNew(menu))
        owner->InsertODMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, id, text);
    else
        ::InsertMenuA(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, id, text);
}

void Delete(HMENU menu, UINT item, UINT flags)
{
    if (CNewMenu* owner = CNewMenu::FromHandleNew(menu))
        owner->DeleteMenu(item, flags);
    else
        ::DeleteMenu(menu, item, flags);
}

// Deletes the items from position first on.
void DeleteFrom(HMENU menu, int first)
{
    for (int count = ::GetMenuItemCount(menu); count > first; --count) {
        Delete(menu, static_cast<UINT>(first), MF_BYPOSITION);
        if (::GetMenuItemCount(menu) >= count) break;
    }
}

void Empty(HMENU menu) { DeleteFrom(menu, 0); }

// A maximized view's window menu (its system commands), which the bar shows before the frame's own menus while
// the view is maximized, with the view's buttons after them.
bool IsWindowMenu(HMENU popup)
{
    for (int i = 0; popup && i < ::GetMenuItemCount(popup); ++i)
        if (const UINT id = ::GetMenuItemID(popup, i); id >= SC_SIZE && id != static_cast<UINT>(-1)) return true;
    return false;
}

// The frame's own menu at the position: counted without a maximized view's window menu.
HMENU TopPopup(HMENU bar, int position)
{
    if (!bar || position < 0) return nullptr;
    if (IsWindowMenu(::GetSubMenu(bar, 0))) ++position;
    return ::GetSubMenu(bar, position);
}

// The position of the frame's last menu (the help menu), as TopPopup counts: the view's buttons after it and its
// window menu before the frame's menus not counted; -1 when the bar has none.
int LastTopPosition(HMENU bar)
{
    if (!bar) return -1;
    int last = ::GetMenuItemCount(bar) - 1;
    while (last >= 0 && !::GetSubMenu(bar, last)) --last;
    return last >= 0 && IsWindowMenu(::GetSubMenu(bar, 0)) ? last - 1 : last;
}

}  // namespace

void CompleteMenu(HMENU bar, HMENU popup, const MenuCompletionInputs& in, bool* dsRemoved)
{
    if (!popup) return;
    const bool simple = in.simpleMode;

    // 1. The layout list.
    if (in.hasCustomPad) {
        HMENU layouts = nullptr;
        if (simple) {
            // WebPageNum and WebPageNum2 are read from connect.cfg with the web-link lists themselves.
            int position = 9;
            if (in.webLinks1) position = in.webLinks2 ? 11 : 10;
            layouts = TopPopup(bar, position);
        } else {
            layouts = ::GetSubMenu(TopPopup(bar, 1), 8);
        }
        if (!layouts) return;  // a shorter menu bar: the completion ends for this opening
        if (layouts == popup) {
            DeleteFrom(popup, 9);
            const std::vector<std::string> names = in.layoutNames ? in.layoutNames() : std::vector<std::string>();
            for (size_t i = 0; i < names.size() && i < 30; ++i)
                Append(popup, MF_STRING, static_cast<UINT>(660 + i), names[i].c_str());
        }
    }

    // 2. The plug-in modules of "外部功能" (item 20 of "功能"), or the popup goes when none were found.
    if (!simple) {
        HMENU function = TopPopup(bar, 1);
        HMENU modules = ::GetSubMenu(function, 20);
        if (modules && popup == modules && in.modulesFound && !in.moduleNames.empty()) {
            Empty(modules);
            for (size_t i = 0; i < in.moduleNames.size() && i < 100; ++i)
                if (!in.moduleNames[i].empty())
                    Append(modules, MF_STRING, static_cast<UINT>(3000 + i), in.moduleNames[i].c_str());
        } else if (modules && function == popup && !(in.modulesFound && !in.moduleNames.empty())) {
            Delete(function, 20, MF_BYPOSITION);
        }
    }

    // 3. Account items of the system menu.
    if (in.hasUserHost && popup == TopPopup(bar, 0) && PositionOf(popup, 9280) >= 0) {
        for (UINT id = 931; id <= 936; ++id) Delete(popup, id, MF_BYCOMMAND);
        auto insert = [popup](UINT id, const char* text) { InsertBefore(popup, 9280, id, text); };
        const bool guest = in.guest;
        if (guest && (in.onlyWebUser || in.dialogRegister || in.hasAreaType8)) insert(931, "注册用户");
        if (!guest && in.dialogRegister && !in.hasAreaType8 && in.lastLoginType != 2) {
            insert(935, "修改密码");
            if (in.canDelMySelf) insert(936, "删除用户");
        }
        if (in.hasAreaType3) insert(933, "投资论坛");
    }

    // 4. Local-data mode: no download, maintenance, day-write or upgrade items.
    if (in.useLocalData && popup == TopPopup(bar, 0))
        for (UINT id : {9281u, 540u, 541u, 33296u}) Delete(popup, id, MF_BYCOMMAND);

    // 5. The extended markets ("三方行情" of the quote menu).
    HMENU quote = TopPopup(bar, simple ? 3 : 2);
    if (quote == popup) {
        const int dsPosition = simple ? ::GetMenuItemCount(quote) - 1 : 4;
        HMENU ds = ::GetSubMenu(quote, dsPosition);
        if (in.hasDS && ds) {
            Empty(ds);
            for (const auto& market : in.extMarkets)
                Append(ds, MF_STRING, static_cast<UINT>(9300 + market.first), market.second.c_str());
        } else if (!in.hasDS && ds && !*dsRemoved) {
            if (!simple && ItemId(quote, 6) == 33081) {
                Delete(quote, 4, MF_BYPOSITION);
                *dsRemoved = true;
            } else if (simple) {
                Delete(quote, static_cast<UINT>(dsPosition), MF_BYPOSITION);
                if (dsPosition > 0) Delete(quote, static_cast<UINT>(dsPosition - 1), MF_BYPOSITION);
                *dsRemoved = true;
            }
        }
    }

    // 6. The help menu's e-mail item.
    const int last = LastTopPosition(bar);
    if (!in.emailStr.empty() && popup == TopPopup(bar, last) && PositionOf(popup, 9282) >= 0) {
        Delete(popup, 32971, MF_BYCOMMAND);
        InsertBefore(popup, 9282, 32971, in.emailStr.c_str());
    }

    // 7. Stock web pages behind the block and diary items of the context menus.
    const int count = ::GetMenuItemCount(popup);
    const UINT lastId = count > 0 ? ItemId(popup, count - 1) : 0;
    if ((lastId == 32796 || lastId == 32977) && !in.stockWebPages.empty()) {
        Append(popup, MF_SEPARATOR, 0, nullptr);
        for (size_t i = 0; i < in.stockWebPages.size() && i < 10; ++i)
            Append(popup, MF_STRING, static_cast<UINT>(2301 + i), in.stockWebPages[i].c_str());
    }
}

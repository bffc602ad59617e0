/*
 * Wraps Windows menu handles in CMenu objects kept in a per-thread map, which tells permanent
 * wrappers from temporary ones. Attach and Detach keep the map and m_hMenu in step, and loading
 * and destroying go through them. The tracked pop-up is also per-thread state, set for as long as
 * TrackPopupMenu runs.
 */
#include "framework/menu.h"

#include <memory>

#include "framework/handlemap.h"
#include "framework/resources.h"
#include "framework/threadstate.h"
#include "framework/wnd.h"

FW_IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

FwHandleMap<HMENU, CMenu>& Menus() { return FwGetThreadState().menus; }

}  // namespace

CMenu::~CMenu()
{
    // The wrapper owns the menu it holds; Detach first to keep a window's or parent menu's handle alive.
    HMENU h = Detach();
    // A window destroys its own menu bar, so the handle may already be dead here.
    if (h && ::IsMenu(h)) ::DestroyMenu(h);
}

CMenu* CMenu::FromHandle(HMENU h)
{
    return Menus().FromHandle(h, [](HMENU handle) {
        auto m = std::make_unique<CMenu>();
        m->m_hMenu = handle;
        return m;
    });
}

CMenu* CMenu::FromHandlePermanent(HMENU h) { return h ? Menus().FindPermanent(h) : nullptr; }

void CMenu::DeleteTempMap()
{
    // Temporary wrappers only borrow their menus; clearing the handle keeps ~CMenu from destroying
    // them.
    Menus().DeleteTemporary([](CMenu* m) { m->m_hMenu = nullptr; });
}

BOOL CMenu::Attach(HMENU h)
{
    if (!h) return FALSE;
    // A menu held before is only unmapped, not destroyed.
    if (m_hMenu) Menus().RemovePermanent(m_hMenu, this);
    m_hMenu = h;
    Menus().SetPermanent(h, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (h) Menus().RemovePermanent(h, this);
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::LoadMenu(const char* name)
{
    HINSTANCE module = nullptr;
    if (!FwFindResource(name, MAKEINTRESOURCEA(4) /* RT_MENU */, &module)) return FALSE;
    return Attach(::LoadMenuA(module, name));
}

BOOL CMenu::DestroyMenu()
{
    HMENU h = Detach();
    return h ? ::DestroyMenu(h) : FALSE;
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const
{
    // With no buffer the call returns the length without the terminator: "Open" gives 4, so 5
    // bytes are requested below.
    int n = ::GetMenuStringA(m_hMenu, id, nullptr, 0, flags);
    if (n <= 0) {
        text.Empty();
        return 0;
    }
    n = ::GetMenuStringA(m_hMenu, id, text.GetBuffer(n + 1), n + 1, flags);
    text.ReleaseBuffer(n > 0 ? n : 0);
    return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect)
{
    // TrackPopupMenu returns only when the menu closes; saving the outer value lets nested calls
    // restore it.
    HMENU previous = FwGetThreadState().trackedPopup;
    FwGetThreadState().trackedPopup = m_hMenu;
    BOOL result = ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd ? wnd->GetSafeHwnd() : nullptr, rect);
    FwGetThreadState().trackedPopup = previous;
    return result;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

HMENU CMenu::GetTrackedPopup() { return FwGetThreadState().trackedPopup; }

CMenu* CMenu::FindPermanentMenuOf(HMENU menu, UINT id)
{
    if (!menu || !::IsMenu(menu)) return nullptr;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        if (sub) {
            if (CMenu* found = FindPermanentMenuOf(sub, id)) return found;
        } else if (::GetMenuItemID(menu, i) == id) {
            // Null if this menu has no permanent wrapper; the caller's loop then goes on to its
            // next item.
            return FromHandlePermanent(menu);
        }
    }
    return nullptr;
}

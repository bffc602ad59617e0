// Frames with owner-drawn menus: menu routing, pop-up notices and hot tracking of the menu bar.
#include "ui/new_frame.h"

#include "ui/menu_theme.h"

// ----- shared state and handling -----

void CNewMenuFrameState::AfterCreate(CWnd* frame)
{
    // With FALSE the call returns the window's own copy of the system menu, and null for a frame
    // that has none; m_systemMenu then stays empty.
    if (HMENU system = ::GetSystemMenu(frame->m_hWnd, FALSE)) {
        // A handle that already has a permanent wrapper keeps it. m_systemMenu is then left
        // unattached, which is why OnDestroy tests its handle before detaching.
        if (!CMenu::FromHandlePermanent(system)) m_systemMenu.Attach(system);
    }
}

// The frame's OnDestroy calls this before the base handler, while the window handle still serves
// KillTimer. The system menu has to be detached because the destructor of CNewMenu calls
// DestroyMenu on whatever handle it still holds.
void CNewMenuFrameState::OnDestroy(CWnd* frame)
{
    if (m_hotTimer) {
        ::KillTimer(frame->m_hWnd, m_hotTimer);
        m_hotTimer = 0;
    }
    // The system destroys the system menu with the window.
    if (m_systemMenu.m_hMenu) m_systemMenu.Detach();
}

// Ends hot tracking before the menu takes over the mouse, so that no bar item stays painted hot
// beside an open pop-up.
void CNewMenuFrameState::OnEnterMenuLoop(CWnd* frame)
{
    // While this is 1, HotTrack skips its highlighting branch; the frame's OnExitMenuLoop sets it
    // back to 0.
    m_menuLoop = 1;
    if (m_hotTimer) {
        ::KillTimer(frame->m_hWnd, m_hotTimer);
        m_hotTimer = 0;
    }
    // -1 means that no item is hot. State 0 repaints the item plain, without ODS_HOTLIGHT.
    if (m_hotItem != -1) {
        DrawMenuBarItem(frame, frame->GetMenu(), m_hotItem, 0);
        m_hotItem = -1;
    }
}

// Polls the cursor while an item is hot. Once the mouse has left the window no more hit tests
// arrive by themselves, so without this poll the last item would stay highlighted.
void CNewMenuFrameState::OnTimer(CWnd* frame, UINT_PTR id)
{
    // Timers with other ids belong to someone else; the frame's OnTimer has already passed them to
    // Default().
    if (!m_hotTimer || id != m_hotTimer) return;
    POINT p;
    ::GetCursorPos(&p);
    // The message carries screen coordinates, as GetCursorPos gives them. It runs through
    // OnNcHitTest into HotTrack before SendMessage returns, so m_hotTimer may be 0 afterwards.
    frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}

// Works on the hit-test result that Default() has already found. It returns HTMENU while the mouse
// is over a bar item and otherwise hands that result back unchanged, so hit testing itself is not
// altered.
LRESULT CNewMenuFrameState::HotTrack(CWnd* frame, CPoint point, LRESULT result)
{
    const CNewMenuHook& hook = MenuHook();
    // From version 6 on the highlight is left to the system, except in a remote session, where it
    // is still painted here.
    if (hook.m_windowsVersion >= 6 && !hook.m_remoteSession) return result;
    HWND focus = ::GetFocus();
    // The bar is drawn as inactive when the focus is neither on the frame nor on one of its
    // descendants.
    const UINT state = (focus && (focus == frame->m_hWnd || ::IsChild(frame->m_hWnd, focus))) ? 0 : ODS_INACTIVE;
    HMENU windowMenu = ::GetMenu(frame->m_hWnd);
    CNewMenu* menu = CNewMenu::FromHandleNew(windowMenu);
    if (m_menuLoop == 0 && result == HTMENU && menu) {
        const int position = ::MenuItemFromPoint(frame->m_hWnd, windowMenu, point);
        if (position != -1) {
            // On a move from item 2 to item 3, item 2 is repainted plain first and item 3 hot
            // after it. With no previous item m_hotItem is -1, which DrawMenuBarItem turns down,
            // so no test is needed here.
            if (position != m_hotItem) {
                DrawMenuBarItem(frame, menu, m_hotItem, state);
                if (!DrawMenuBarItem(frame, menu, position, state | ODS_HOTLIGHT)) {
                    // The new item could not be painted, for example because it is not
                    // owner-drawn. The old one is plain by now, so nothing is recorded as hot.
                    m_hotItem = -1;
                    return HTMENU;
                }
            } else {
                // A value other than 0 means that the highlight still stands. CNewMenu::DrawItem
                // sets it to 0 when the same bar item is drawn without ODS_HOTLIGHT, and then the
                // item is painted hot again here.
                if (g_LastHotBarItemData != 0) return HTMENU;
                if (!DrawMenuBarItem(frame, menu, position, state | ODS_HOTLIGHT)) return HTMENU;
            }
            // Started once per hot phase. If SetFreeTimer returns 0, the next hit test that paints
            // an item hot tries again.
            if (!m_hotTimer) m_hotTimer = SetFreeTimer(frame->m_hWnd, 100);
            m_hotItem = position;
            return HTMENU;
        }
    }
    // Reached when the mouse is off the bar items, also through the hit test sent by OnTimer. The
    // menu may be null here, which DrawMenuBarItem accepts.
    if (m_hotItem != -1) {
        DrawMenuBarItem(frame, menu, m_hotItem, state);
        m_hotItem = -1;
    }
    // With nothing highlighted there is nothing left to poll for.
    if (m_hotTimer) {
        ::KillTimer(frame->m_hWnd, m_hotTimer);
        m_hotTimer = 0;
    }
    return result;
}

// Imitates the system's own drawing request: it fills a DRAWITEMSTRUCT for the item and sends it
// to the frame as WM_DRAWITEM, so the item goes through the same drawing path as in normal
// painting. The return value says that the request was sent.
BOOL DrawMenuBarItem(CWnd* frame, CMenu* menu, int position, UINT state)
{
    // Callers rely on this test: they pass m_hotItem and the menu without checking them.
    if (position == -1 || !frame || !menu || !menu->m_hMenu) return 0;
    RECT r;
    // The rectangle comes in screen coordinates, while the window DC counts from the window's
    // corner. With the window at (200, 100), an item at (208, 130) is drawn at (8, 30) after the
    // offset below.
    if (!::GetMenuItemRect(frame->m_hWnd, menu->m_hMenu, static_cast<UINT>(position), &r)) return 0;
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_TYPE | MIIM_DATA;
    if (!::GetMenuItemInfoA(menu->m_hMenu, static_cast<UINT>(position), TRUE, &info)) return 0;
    // An item that is not owner-drawn carries no record in its data, so it is left to the system.
    if (!(info.fType & MFT_OWNERDRAW)) return 0;
    // The menu bar lies outside the client area, so a client DC would clip it away.
    HDC dc = ::GetWindowDC(frame->m_hWnd);
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // A fresh window DC does not have the menu font selected. The old font must go back before
    // DeleteObject, since GDI does not delete a font that is still selected.
    HFONT font = ::CreateFontIndirectA(&metrics.lfMenuFont);
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT w;
    ::GetWindowRect(frame->m_hWnd, &w);
    ::OffsetRect(&r, -w.left, -w.top);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemID = info.wID;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    // For menus this field holds the menu handle and not a window.
    draw.hwndItem = reinterpret_cast<HWND>(menu->m_hMenu);
    draw.hDC = dc;
    draw.rcItem = r;
    draw.itemData = info.dwItemData;
    // Must be set before the message is sent: DrawItem compares it with the item's data and clears
    // it for a plain repaint. Setting it afterwards would undo that.
    g_LastHotBarItemData = info.dwItemData;
    frame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(frame->m_hWnd, dc);
    return 1;
}

UINT_PTR SetFreeTimer(HWND window, UINT elapse)
{
    // 0 also stands for "no timer" in m_hotTimer, so the result can be stored without a test.
    if (!::IsWindow(window)) return 0;
    for (UINT_PTR id = 31; id <= 99; ++id)
        if (::SetTimer(window, id, elapse, nullptr)) return id;
    return 0;
}

// ----- the frame classes -----

#define ZEXW_NEW_MENU_FRAME_MAP(Class, Base)                                                                           \
    FW_BEGIN_MESSAGE_MAP(Class, Base)                                                                                  \
        FW_ON_WM_CREATE()                                                                                              \
        FW_ON_WM_DESTROY()                                                                                             \
        FW_ON_WM_MEASUREITEM()                                                                                         \
        FW_ON_WM_MENUCHAR()                                                                                            \
        FW_ON_WM_INITMENUPOPUP()                                                                                       \
        FW_ON_WM_ENTERMENULOOP()                                                                                       \
        FW_ON_WM_EXITMENULOOP()                                                                                        \
        FW_ON_WM_TIMER()                                                                                               \
        FW_ON_WM_NCHITTEST()                                                                                           \
        FW_ON_WM_SYSCOLORCHANGE()                                                                                      \
    FW_END_MESSAGE_MAP()                                                                                               \
                                                                                                                       \
    int Class::OnCreate(LPCREATESTRUCTA cs)                                                                            \
    {                                                                                                                  \
        if (Base::OnCreate(cs) == -1) return -1;                                                                       \
        m_menuState.AfterCreate(this);                                                                                 \
        return 0;                                                                                                      \
    }                                                                                                                  \
    void Class::OnDestroy()                                                                                            \
    {                                                                                                                  \
        m_menuState.OnDestroy(this);                                                                                   \
        Base::OnDestroy();                                                                                             \
    }                                                                                                                  \
    void Class::OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure)                                                     \
    {                                                                                                                  \
        if (!DispatchMenuMeasure(m_hWnd, GetCurrentMessage())) Base::OnMeasureItem(id, measure);                       \
    }                                                                                                                  \
    LRESULT Class::OnMenuChar(UINT ch, UINT flags, CMenu* menu)                                                        \
    {                                                                                                                  \
        if (menu && CNewMenu::FromHandleNew(menu->m_hMenu)) return CNewMenu::FindKeyboardAccel(ch, flags, menu);       \
        return Base::OnMenuChar(ch, flags, menu);                                                                      \
    }                                                                                                                  \
    void Class::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)                                                \
    {                                                                                                                  \
        Base::OnInitMenuPopup(popup, index, sysMenu);                                                                  \
        RedrawMenuBorder(m_hWnd, popup ? popup->m_hMenu : nullptr, index, sysMenu);                                    \
    }                                                                                                                  \
    void Class::OnEnterMenuLoop(BOOL)                                                                                  \
    {                                                                                                                  \
        m_menuState.OnEnterMenuLoop(this);                                                                             \
        Default();                                                                                                     \
    }                                                                                                                  \
    void Class::OnExitMenuLoop(BOOL)                                                                                   \
    {                                                                                                                  \
        m_menuState.m_menuLoop = 0;                                                                                    \
        Default();                                                                                                     \
    }                                                                                                                  \
    void Class::OnTimer(UINT_PTR id)                                                                                   \
    {                                                                                                                  \
        Default();                                                                                                     \
        m_menuState.OnTimer(this, id);                                                                                 \
    }                                                                                                                  \
    LRESULT Class::OnNcHitTest(CPoint point) { return m_menuState.HotTrack(this, point, Default()); }                  \
    void Class::OnSysColorChange()                                                                                     \
    {                                                                                                                  \
        Default();                                                                                                     \
        RefreshMenuIcons();                                                                                            \
    }

// The map macro gives each frame class the same handlers. Their order matters: OnCreate runs the
// base first because the system menu needs the window, OnDestroy clears the shared state before
// the base, and OnTimer calls Default() first so that foreign timers are served. OnMeasureItem
// falls back to the base when DispatchMenuMeasure finds no menu.
FW_IMPLEMENT_DYNAMIC(CNewFrameWnd, CFrameWnd)
ZEXW_NEW_MENU_FRAME_MAP(CNewFrameWnd, CFrameWnd)

HMENU CNewFrameWnd::LoadFrameMenu(UINT resourceId)
{
    // Drops the sub-menu objects and records of a previously loaded menu, so that a second load
    // starts from an empty object.
    if (m_menuState.m_defaultMenu.m_hMenu) m_menuState.m_defaultMenu.DestroyMenu();
    // The handle returned stays attached to m_defaultMenu. CNewMenu::DestroyMenu checks it with
    // IsMenu, so it does no harm if the window has destroyed the menu first.
    return m_menuState.m_defaultMenu.LoadMenu(resourceId) ? m_menuState.m_defaultMenu.m_hMenu : nullptr;
}

FW_IMPLEMENT_DYNAMIC(CNewMDIFrameWnd, CMDIFrameWnd)
ZEXW_NEW_MENU_FRAME_MAP(CNewMDIFrameWnd, CMDIFrameWnd)

HMENU CNewMDIFrameWnd::LoadFrameMenu(UINT resourceId)
{
    // As in CNewFrameWnd, the old menu with its records goes before the new one is attached.
    if (m_menuState.m_defaultMenu.m_hMenu) m_menuState.m_defaultMenu.DestroyMenu();
    return m_menuState.m_defaultMenu.LoadMenu(resourceId) ? m_menuState.m_defaultMenu.m_hMenu : nullptr;
}

// Unlike the two frames above, the child does not override LoadFrameMenu. DefaultMenu() gives
// access to its menu object for code that wants to fill it.
FW_IMPLEMENT_DYNCREATE(CNewMDIChildWnd, CMDIChildWnd)
ZEXW_NEW_MENU_FRAME_MAP(CNewMDIChildWnd, CMDIChildWnd)

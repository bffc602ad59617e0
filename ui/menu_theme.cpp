// Menu themes, the hook that subclasses pop-up menu windows, and their window procedure.
#include "ui/menu_theme.h"

#include <algorithm>
#include <new>

#include "ui/draw_helper.h"
#include "ui/new_menu.h"

namespace {

// A pop-up window that already existed before the message hook was armed sends no further
// WM_CREATE, so this message gives a second chance to subclass it.
constexpr UINT MN_SIZEWINDOW_MESSAGE = 0x1E2;
// Key of the window property that holds the replaced window procedure. Its presence also marks a
// window as subclassed, so SubclassMenuWindow checks it before touching the procedure.
const char* const OldProcProperty = "OldMenuProc";

LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK MenuHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (call->message == WM_CREATE || call->message == MN_SIZEWINDOW_MESSAGE)
            SubclassMenuWindow(call->hwnd, call->message == MN_SIZEWINDOW_MESSAGE);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Compares the class name with that of the system's pop-up menus, which is 6 characters long. A
// longer name cut to fit the buffer comes back with length 19 and fails the first test.
bool IsMenuWindow(HWND window)
{
    char name[20] = {};
    return ::GetClassNameA(window, name, sizeof name) == 6 && lstrcmpA(name, "#32768") == 0;
}

struct OtherMenuWindow {
    HWND going;
    bool found;
};

// Returning false stops the enumeration, so the search ends at the first match. The window in
// going is skipped because it still exists, and is still enumerated, while its destruction is
// being announced.
BOOL CALLBACK FindOtherMenuWindow(HWND window, LPARAM param)
{
    auto* look = reinterpret_cast<OtherMenuWindow*>(param);
    if (window != look->going && IsMenuWindow(window)) look->found = true;
    return !look->found;
}

// The message hook (MenuHookProc) is on only while a pop-up menu window of the thread exists: it sees every
// message the thread sends, which costs each of them a call into the window system's hook chain (on some
// systems a round trip to its server), so it is armed when a menu window is made and taken off when the
// last one goes. The creation hook that does this runs once a window.
LRESULT CALLBACK MenuCreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    // wParam is a window handle for the two codes tested below; for other codes it can mean
    // something else, so the handle must not be used outside those branches.
    const HWND window = reinterpret_cast<HWND>(wParam);
    CNewMenuHook& hook = MenuHook();
    // HCBT_CREATEWND arrives before the window gets WM_CREATE, so a message hook armed here still
    // sees that message and can subclass this very window.
    if (code == HCBT_CREATEWND && !hook.m_messageHook && IsMenuWindow(window)) {
        hook.m_messageHook = ::SetWindowsHookExA(WH_CALLWNDPROC, MenuHookProc, nullptr, ::GetCurrentThreadId());
    } else if (code == HCBT_DESTROYWND && hook.m_messageHook && IsMenuWindow(window)) {
        OtherMenuWindow look = {window, false};
        ::EnumThreadWindows(::GetCurrentThreadId(), FindOtherMenuWindow, reinterpret_cast<LPARAM>(&look));
        // The handle is cleared only when unhooking succeeds. After a failure it stays set, so the
        // next menu window to go tries again and no second hook is installed meanwhile.
        if (!look.found && ::UnhookWindowsHookEx(hook.m_messageHook)) hook.m_messageHook = nullptr;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Gives null once UnsubclassMenuWindow has removed the property; CallSaved then falls back to
// DefWindowProcA.
WNDPROC SavedProc(HWND window) { return reinterpret_cast<WNDPROC>(::GetPropA(window, OldProcProperty)); }

void FrameRectColour(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FrameRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// Paints over the pop-up's border where it touches the open menu-bar item it drops from.
void JoinPopupToBarItem(HWND window, HDC dc)
{
    MenuWindowInfo* info = FindMenuWindow(window);
    if (!info || !info->menu) return;
    // The way to the bar goes from window to recorded menu to parent menu. If any step yields
    // null, the border stays as painted.
    CNewMenu* menu = CNewMenu::FromHandleNew(info->menu);
    if (!menu) return;
    CNewMenu* bar = CNewMenu::FromHandleNew(menu->GetParentMenu());
    // Only a parent with popup flag 0 counts as a bar here, so a submenu opened from another
    // pop-up keeps its whole border.
    if (!bar || bar->GetPopupFlag() != 0) return;
    // The rectangle keeps the window's size but is moved to the position recorded by
    // MenuWindowProc, so the overlap is computed from that position in screen coordinates.
    RECT w;
    ::GetWindowRect(window, &w);
    ::OffsetRect(&w, info->x - w.left, info->y - w.top);
    RECT overlap;
    if (!::IntersectRect(&overlap, &w, &bar->BarItemRect())) return;
    // Trims the strip by one pixel at each end of its longer side, so that the pop-up's outer
    // border lines survive at the ends. A 60 by 1 overlap under a bar item becomes 58 by 1; a tall
    // one loses its top and bottom pixel instead.
    if (overlap.right - overlap.left > overlap.bottom - overlap.top) {
        overlap.left += 1;
        overlap.right -= 1;
    } else {
        overlap.top += 1;
        overlap.bottom -= 1;
    }
    ::OffsetRect(&overlap, -w.left, -w.top);
    HBRUSH brush = ::CreateSolidBrush(GetMenuColor());
    ::FillRect(dc, &overlap, brush);
    ::DeleteObject(brush);
}

}  // namespace

// ----- themes -----

BOOL CMenuTheme::InitWindow(HWND window)
{
    // A theme that relies on the system's border leaves the window styles alone, and bit 2 stays
    // clear so that nothing is restored later.
    if (!HasOwnBorder()) return 0;
    // SubclassMenuWindow must have stored the window's record before this call, or the bit is lost
    // and UninitWindow would not put the styles back.
    if (MenuWindowInfo* info = FindMenuWindow(window)) info->flags |= 2;
    ::SetWindowLongPtrA(window, GWL_STYLE, ::GetWindowLongPtrA(window, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_BORDER));
    ::SetWindowLongPtrA(window, GWL_EXSTYLE,
                        ::GetWindowLongPtrA(window, GWL_EXSTYLE) &
                            ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
    return 1;
}

// Needs the window's record, so UnsubclassMenuWindow calls it before erasing the entry. Without a
// record there is nothing to undo, and that counts as success.
BOOL CMenuTheme::UninitWindow(HWND window)
{
    MenuWindowInfo* info = FindMenuWindow(window);
    if (!info) return 1;
    if (CNewMenu* menu = CNewMenu::FromHandleNew(info->menu)) menu->OnPopupClose(::GetParent(window));
    // Tests the recorded bit rather than HasOwnBorder(), so the styles come back even if
    // SetMenuTheme switched themes while the window was open.
    if (info->flags & 2) {
        ::SetLastError(0);
        // A window still shown keeps showing: the saved style was taken before it became visible.
        const DWORD visible = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE)) & WS_VISIBLE;
        if (!::SetWindowLongPtrA(window, GWL_STYLE, info->style | visible | ((info->flags & 1) ? WS_VISIBLE : 0)))
            CDrawHelper::ShowLastError();
        ::SetLastError(0);
        if (!::SetWindowLongPtrA(window, GWL_EXSTYLE, info->exStyle)) CDrawHelper::ShowLastError();
    }
    return 1;
}

// The base theme paints no border. The 0 makes WM_NCPAINT hand the original message to the saved
// procedure.
BOOL CMenuTheme::PaintBorder(HWND, HDC) { return 0; }

BOOL CMenuTheme::EraseBackground(HWND window, HDC dc)
{
    RECT r;
    ::GetClientRect(window, &r);
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_MENU));
    return 1;
}

BOOL CMenuTheme::OnNcCalcSize(HWND, RECT* rect)
{
    // Shrinks the proposed rectangle in place before the saved procedure sees it. With the default
    // widths of 2, a rectangle (10,10)-(110,90) becomes (12,12)-(108,88).
    if (HasOwnBorder() && rect) {
        rect->left += m_borderLeft;
        rect->top += m_borderTop;
        rect->right -= m_borderRight;
        rect->bottom -= m_borderBottom;
    }
    return 0;
}

BOOL CMenuTheme::OnWindowPosChanging(HWND, WINDOWPOS* pos)
{
    // The position structure is edited in place, before the system applies it. With an own border,
    // 120 by 200 at y 50 becomes 118 by 198 at y 49.
    if (!HasOwnBorder()) return 0;
    pos->cx -= 2;
    pos->cy -= 2;
    pos->y -= 1;
    return 1;
}

// Gives the area inside the border in screen coordinates. The inset of 2 is fixed here and matches
// the default border widths, so a theme that changes those must override this too.
BOOL CMenuTheme::GetInnerRect(HWND window, RECT* rect)
{
    if (!::GetWindowRect(window, rect)) return 0;
    if (HasOwnBorder()) ::InflateRect(rect, -2, -2);
    return 1;
}

BOOL CMenuThemeXP::PaintBorder(HWND window, HDC dc)
{
    // Returning 0 before anything is drawn lets the caller leave the border to the saved
    // procedure.
    if (!HasOwnBorder() || !FindMenuWindow(window)) return 0;
    RECT w;
    ::GetWindowRect(window, &w);
    // The device context has its origin at the window's corner, so the frames need the size and
    // not the screen position.
    const int width = w.right - w.left, height = w.bottom - w.top;
    // Two one-pixel rings fill the two-pixel border: this blended one at offset 1, then the darker
    // one at offset 0.
    FrameRectColour(dc, RECT{1, 1, width - 1, height - 1},
                    CDrawHelper::BlendColor(::GetSysColor(COLOR_WINDOW), 86, GetMenuColor()));
    FrameRectColour(dc, RECT{0, 0, width, height}, CDrawHelper::DarkenColor(128, GetMenuColor()));
    // Must follow both frames, because it paints over part of them.
    JoinPopupToBarItem(window, dc);
    return 1;
}

BOOL CMenuThemeXP::EraseBackground(HWND window, HDC dc)
{
    RECT r;
    ::GetClientRect(window, &r);
    MenuWindowInfo* info = FindMenuWindow(window);
    // A window whose menu is not known yet gets the system's menu colour instead of the theme's.
    if (info && info->menu) {
        HBRUSH brush = ::CreateSolidBrush(GetMenuColor());
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    } else {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_MENU));
    }
    return 1;
}

// ----- the hook object -----

CNewMenuHook::CNewMenuHook()
{
    m_windowsVersion = CDrawHelper::GetWindowsVersion();
    // The remote session state is queried only from major version 6 on; below that it stays false.
    m_remoteSession = m_windowsVersion >= 6 && ::GetSystemMetrics(SM_REMOTESESSION) != 0;
    // The second argument holds the flags, where bit 1 means an own border. Of these three themes
    // only id 2 has it.
    m_themes.push_back(new CMenuTheme(1, 0, MeasureItemClassic, DrawItemClassic));
    m_themes.push_back(new CMenuThemeXP(2, 1, MeasureItemXP, DrawItemXP));
    m_themes.push_back(new CMenuThemeXP(3, 0, MeasureItemXP, DrawItemXP));
    // Index 1 is the theme with id 2, so the order of the list above decides the default.
    m_current = m_themes[1];
    // The hook covers just the thread that runs this constructor, so the first call of MenuHook()
    // has to come from the GUI thread.
    m_hook = ::SetWindowsHookExA(WH_CBT, MenuCreationHook, nullptr, ::GetCurrentThreadId());
    if (!m_hook) {
        CDrawHelper::ShowLastError();
        // The object is built during static initialisation, where an exception that escapes ends
        // the program.
        throw std::bad_alloc();
    }
}

// Both hooks go before the themes are deleted, since the hook procedures reach the themes through
// m_current.
CNewMenuHook::~CNewMenuHook()
{
    if (m_messageHook) ::UnhookWindowsHookEx(m_messageHook);
    if (m_hook && !::UnhookWindowsHookEx(m_hook)) CDrawHelper::ShowLastError();
    // The list owns its themes, including those added by RegisterMenuTheme.
    for (CMenuTheme* theme : m_themes) delete theme;
    m_themes.clear();
}

CNewMenuHook& MenuHook()
{
    static CNewMenuHook hook;
    return hook;
}

// Built with the other static objects, before the application starts, on the GUI thread.
static CNewMenuHook& s_menuHookAtStart = MenuHook();

CMenuTheme* CurrentMenuTheme() { return MenuHook().m_current; }

// Ownership passes to the hook object on success, so the theme must come from new and must not be
// deleted by the caller. A pointer already in the list is refused with 0, as a second entry would
// be deleted twice.
BOOL RegisterMenuTheme(CMenuTheme* theme)
{
    auto& themes = MenuHook().m_themes;
    if (std::find(themes.begin(), themes.end(), theme) != themes.end()) return 0;
    themes.push_back(theme);
    return 1;
}

// The first match wins, so a registered theme that reuses an id from 1 to 3 cannot be found by it.
CMenuTheme* FindMenuTheme(int id)
{
    for (CMenuTheme* theme : MenuHook().m_themes)
        if (theme->m_id == id) return theme;
    return nullptr;
}

void SetMenuTheme(int id)
{
    // An unknown id keeps the current theme, but the variable below is reset either way. Windows
    // already open use the new theme from their next message on.
    if (CMenuTheme* theme = FindMenuTheme(id)) MenuHook().m_current = theme;
    g_MenuImageVariants = 0;
}

// The pointer refers into the map and stays valid while other windows are added or removed, but
// not after this window's own entry is erased. Look it up again after any call that may unsubclass
// the window.
MenuWindowInfo* FindMenuWindow(HWND window)
{
    auto& windows = MenuHook().m_windows;
    auto at = windows.find(window);
    return at == windows.end() ? nullptr : &at->second;
}

// Returns 0 just for windows of another class. It may be called repeatedly: a window already
// subclassed is skipped by the first block and can still receive its menu at the end.
BOOL SubclassMenuWindow(HWND window, bool viaSizeMessage)
{
    if (!IsMenuWindow(window)) return 0;
    CNewMenuHook& hook = MenuHook();
    const LONG_PTR proc = ::GetWindowLongPtrA(window, GWLP_WNDPROC);
    // Taking the procedure of an already subclassed window would save MenuWindowProc as its own
    // predecessor, and CallSaved would then recurse without end.
    if (!FindMenuWindow(window) && proc && !::GetPropA(window, OldProcProperty)) {
        if (!::SetPropA(window, OldProcProperty, reinterpret_cast<HANDLE>(proc))) CDrawHelper::ShowLastError();
        // Holds an extra reference on the property name's atom, which UnsubclassMenuWindow
        // releases.
        if (::GetPropA(window, OldProcProperty)) ::GlobalAddAtomA(OldProcProperty);
        if (!FindMenuWindow(window)) {
            MenuWindowInfo info;
            // The styles are saved before InitWindow strips the border bits, because UninitWindow
            // restores them from here.
            info.style = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE));
            info.exStyle = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_EXSTYLE));
            info.flags = viaSizeMessage ? 1 : 0;
            // Takes over the menu that RedrawMenuBorder announced, if any, and clears it so that
            // the next pop-up window does not claim the same one.
            info.menu = hook.m_pendingPopup;
            hook.m_pendingPopup = nullptr;
            // The record must be in the map before the procedure is replaced and InitWindow runs,
            // since changing styles sends messages to the window and both look the record up.
            hook.m_windows[window] = info;
            ++(viaSizeMessage ? hook.m_subclassedOnSize : hook.m_subclassedOnCreate);
            ::SetLastError(0);
            // A return of 0 alone does not prove failure, so the last error is cleared first and
            // checked afterwards.
            if (!::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuWindowProc)) &&
                ::GetLastError())
                CDrawHelper::ShowLastError();
            hook.m_current->InitWindow(window);
        }
    }
    // Serves a window seen again, for example on 0x1E2 after WM_CREATE, when its menu was
    // announced in between.
    if (hook.m_pendingPopup)
        if (MenuWindowInfo* info = FindMenuWindow(window)) {
            info->menu = hook.m_pendingPopup;
            hook.m_pendingPopup = nullptr;
        }
    return 1;
}

// Puts the old procedure back before dropping the property that stores it. A second call finds
// neither property nor record and does nothing, so hiding a window and then destroying it is fine.
void UnsubclassMenuWindow(HWND window)
{
    if (HANDLE saved = ::GetPropA(window, OldProcProperty)) {
        ::SetLastError(0);
        if (!::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved)) && ::GetLastError())
            CDrawHelper::ShowLastError();
        ::RemovePropA(window, OldProcProperty);
        if (ATOM atom = ::GlobalFindAtomA(OldProcProperty)) ::GlobalDeleteAtom(atom);
    }
    if (FindMenuWindow(window)) {
        // Runs while the record still exists, because UninitWindow reads the saved styles and the
        // menu from it.
        MenuHook().m_current->UninitWindow(window);
        MenuHook().m_windows.erase(window);
    }
}

void RedrawMenuBorder(HWND frame, HMENU popup, UINT, BOOL)
{
    if (!popup) return;
    // Left for the next window that SubclassMenuWindow handles, unless the loop below finds one
    // already showing this menu.
    MenuHook().m_pendingPopup = popup;
    // Where the system made the pop-up window before it announced the menu (Wine does), the window that
    // already shows this menu takes it now.
    for (auto& [window, info] : MenuHook().m_windows)
        if (!info.menu && reinterpret_cast<HMENU>(::SendMessageA(window, MN_GETHMENU, 0, 0)) == popup) {
            info.menu = popup;
            // Without this, the next pop-up window would be recorded with this menu.
            MenuHook().m_pendingPopup = nullptr;
            break;
        }
    CNewMenu* menu = CNewMenu::FromHandleNew(popup);
    if (!menu) return;
    menu->OnPopupOpen();
    CNewMenu* parent = CNewMenu::FromHandleNew(menu->GetParentMenu());
    if (!parent) return;
    const int before = parent->OpenPopupCount();
    parent->SetOpenPopupCount(before + 1);
    // Only the first pop-up opened from a bar repaints its item; deeper or further ones leave the
    // count above 0. An empty item rectangle means there is no area to redraw.
    if (before == 0 && parent->GetPopupFlag() == 0 && !::IsRectEmpty(&parent->BarItemRect())) {
        RECT r = parent->BarItemRect();
        // Widens a copy by 10 pixels right and down, so (40,20)-(90,40) becomes (40,20)-(100,50).
        // It is then mapped from screen to client coordinates, and RDW_FRAME is needed because the
        // menu bar lies outside the client area.
        r.right += 10;
        r.bottom += 10;
        ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
        ::RedrawWindow(frame, &r, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
}

namespace {

// The saved value may be a handle that only CallWindowProcA understands, so it must not be called
// directly as a function.
LRESULT CallSaved(WNDPROC saved, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return saved ? ::CallWindowProcA(saved, window, message, wParam, lParam)
                 : ::DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read before the message is handled, because several branches call UnsubclassMenuWindow,
    // which removes the property, and still have to forward the message.
    WNDPROC saved = SavedProc(window);
    CMenuTheme* theme = CurrentMenuTheme();
    switch (message) {
    case WM_ERASEBKGND:
        if (theme->EraseBackground(window, reinterpret_cast<HDC>(wParam))) return 1;
        break;
    case WM_SHOWWINDOW:
        // Hiding ends the subclassing; the saved procedure then handles the message with the old
        // styles back in place.
        if (wParam == 0) {
            UnsubclassMenuWindow(window);
            return CallSaved(saved, window, message, wParam, lParam);
        }
        break;
    case WM_NCDESTROY: UnsubclassMenuWindow(window); return CallSaved(saved, window, message, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // The theme adjusts the position first, so the record below stores the adjusted values.
        if (message == WM_WINDOWPOSCHANGING) theme->OnWindowPosChanging(window, pos);
        MenuWindowInfo* info = FindMenuWindow(window);
        if (info && !(pos->flags & SWP_NOMOVE)) {
            // Position (0,0) stands for not yet known, so the first move is recorded as it is.
            // With (100,50) stored, a pure move to (120,50) updates the record, while a move
            // combined with a resize ends the subclassing.
            if (info->x == 0 && info->y == 0) {
                info->x = pos->x;
                info->y = pos->y;
            } else if (info->x != pos->x || info->y != pos->y) {
                if (pos->flags & SWP_NOSIZE) {
                    info->x = pos->x;
                    info->y = pos->y;
                } else {
                    UnsubclassMenuWindow(window);
                }
            }
        }
        break;
    }
    // The cast holds for both forms of this message, because the larger structure starts with the
    // same rectangle. The saved procedure then works on the reduced one.
    case WM_NCCALCSIZE: theme->OnNcCalcSize(window, reinterpret_cast<RECT*>(lParam)); break;
    case WM_NCPAINT: {
        MenuWindowInfo* info = FindMenuWindow(window);
        if (!info || info->paintFlag != 1 || !theme->HasOwnBorder()) break;
        HRGN update = reinterpret_cast<HRGN>(wParam);
        // A wParam of 1 means the whole frame needs painting and is not a region handle.
        HDC dc = wParam == 1 ? ::GetWindowDC(window) : ::GetDCEx(window, update, DCX_WINDOW | DCX_INTERSECTRGN);
        if (!dc) break;
        LRESULT result = 0;
        bool answered = false;
        if (theme->PaintBorder(window, dc)) {
            RECT inner;
            if (theme->GetInnerRect(window, &inner)) {
                ::InflateRect(&inner, -1, -1);
                // The region is in screen coordinates, as this message expects. A 100 by 200
                // window leaves 96 by 196 inside the border and 94 by 194 after the further inset,
                // which keeps the saved procedure off the painted border.
                HRGN region = ::CreateRectRgnIndirect(&inner);
                if (wParam != 1) ::CombineRgn(region, region, update, RGN_AND);
                result = CallSaved(saved, window, message, reinterpret_cast<WPARAM>(region), lParam);
                ::DeleteObject(region);
            }
            // Forwarding the original message as well would let the saved procedure paint over the
            // theme's border.
            answered = true;
        }
        ::ReleaseDC(window, dc);
        // Looked up afresh because the saved procedure ran in between and the earlier pointer may
        // be stale.
        if (MenuWindowInfo* again = FindMenuWindow(window)) again->paintFlag = 1;
        if (answered) return result;
        return CallSaved(saved, window, message, wParam, lParam);
    }
    case WM_PRINT: {
        MenuWindowInfo* info = FindMenuWindow(window);
        if (!info || !theme->HasOwnBorder()) break;
        info->paintFlag = 0;
        HDC target = reinterpret_cast<HDC>(wParam);
        RECT w;
        ::GetWindowRect(window, &w);
        const int width = w.right - w.left, height = w.bottom - w.top;
        // Everything is composed in an off-screen bitmap whose origin is the window's corner,
        // which is why the screen rectangle from GetInnerRect is shifted by the window's position.
        HDC memory = ::CreateCompatibleDC(target);
        HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        theme->PaintBorder(window, memory);
        LRESULT result = 0;
        RECT inner;
        if (theme->GetInnerRect(window, &inner)) {
            ::OffsetRect(&inner, -w.left, -w.top);
            ::InflateRect(&inner, -1, -1);
            ::IntersectClipRect(memory, inner.left, inner.top, inner.right, inner.bottom);
            // PRF_CLIENT is removed because the client area is drawn separately below, through the
            // theme's background and WM_PRINTCLIENT.
            result = CallSaved(saved, window, message, reinterpret_cast<WPARAM>(memory),
                               lParam & ~static_cast<LPARAM>(PRF_CLIENT));
        }
        ::BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        RECT client;
        ::GetClientRect(window, &client);
        ::SelectClipRgn(memory, nullptr);
        ::IntersectClipRect(memory, client.left, client.top, client.right, client.bottom);
        ::SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
        ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        // The client area was drawn at the bitmap's origin, so its screen position minus the
        // window's gives the place to copy it to.
        POINT origin = {0, 0};
        ::ClientToScreen(window, &origin);
        ::BitBlt(target, origin.x - w.left, origin.y - w.top, (inner.right - inner.left) - 1, inner.bottom - inner.top,
                 memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        return result;
    }
    default: break;
    }
    return CallSaved(saved, window, message, wParam, lParam);
}

}  // namespace

/*
 * Two child windows are wrapped here: a system scroll bar and a tab strip that paints itself. In
 * both, input becomes a new position or a clicked tab and goes to the host with SendMessageA, so
 * the host has handled it before the call returns. Create comes first and gives the windows no
 * size; Move does that later. The tab strip's total width, hit test and painting all rest on
 * TabWidth, so they must keep laying out the tabs alike.
 */
#include "tables/grid_bars.h"

#include <algorithm>

namespace {

const char kTabBarClass[] = "ZexGridTabBar";

// Registering a name twice in one module fails, so a class that is already known counts as success
// and later tab bars share it.
bool RegisterTabBarClass(WNDPROC proc)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), kTabBarClass, &wc))
        return true;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kTabBarClass;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

// --- CGridScrollBar ---

bool CGridScrollBar::Create(HWND host, int id, bool horizontal, UINT notifyMessage, int)
{
    Destroy();
    m_host = host;
    m_horizontal = horizontal;
    m_notify = notifyMessage;
    m_window = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | (horizontal ? SBS_HORZ : SBS_VERT), 0, 0,
                               0, 0, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleA(nullptr), nullptr);
    return m_window != nullptr;
}

void CGridScrollBar::Destroy()
{
    // Destroying the host also destroys its children, so the handle may no longer name a window by
    // now.
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
    m_window = nullptr;
}

void CGridScrollBar::SetColors(COLORREF frame, COLORREF background)
{
    // The system bar draws in the system's colours; the scheme's pair is kept for a skinned bar.
    m_frame = frame;
    m_background = background;
}

void CGridScrollBar::SetRange(int low, int high)
{
    m_low = low;
    // std::clamp in SetPos and OnScroll needs low <= high, so an inverted range shrinks to one
    // position: SetRange(0, -1) keeps 0 to 0.
    m_high = std::max(low, high);
    if (m_window)
        SetScrollRange(m_window, SB_CTL, m_low, m_high, TRUE);
}

void CGridScrollBar::SetPos(int pos)
{
    if (m_window)
        SetScrollPos(m_window, SB_CTL, std::clamp(pos, m_low, m_high), TRUE);
}

int CGridScrollBar::GetPos() const
{
    return m_window ? GetScrollPos(m_window, SB_CTL) : 0;
}

void CGridScrollBar::Move(int x, int y, int width, int height, HWND insertAfter)
{
    // A null insertAfter leaves the order as it is. HWND_TOP is null too, so passing it does not
    // raise the bar.
    if (m_window)
        SetWindowPos(m_window, insertAfter, x, y, std::max(width, 0), std::max(height, 0),
                     insertAfter ? SWP_NOACTIVATE : SWP_NOACTIVATE | SWP_NOZORDER);
}

// Steps from the control's own position, clamps the result and sends it even if it is unchanged.
// With a range of 0 to 20 and position 15, SB_PAGEDOWN asks for 25 and sends 20; SB_ENDSCROLL
// falls to the default and sends nothing.
int CGridScrollBar::OnScroll(int code, int thumb)
{
    const int pos = GetPos();
    int next = pos;
    switch (code) {
    case SB_LINEUP: next = pos - 1; break;
    case SB_LINEDOWN: next = pos + 1; break;
    case SB_PAGEUP: next = pos - 10; break;
    case SB_PAGEDOWN: next = pos + 10; break;
    case SB_TOP: next = m_low; break;
    case SB_BOTTOM: next = m_high; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = thumb; break;
    default: return -1;
    }
    next = std::clamp(next, m_low, m_high);
    SetPos(next);
    SendMessageA(m_host, m_notify, static_cast<WPARAM>(next), 0);
    return next;
}

// --- CGridTabBar ---

bool CGridTabBar::Create(HWND host, int id)
{
    Destroy();
    if (!RegisterTabBarClass(WindowProc))
        return false;
    m_host = host;
    m_window = CreateWindowExA(0, kTabBarClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, host,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), this);
    if (m_window)
        SetColors(m_colours, m_height, "Arial");
    return m_window != nullptr;
}

void CGridTabBar::Destroy()
{
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
    m_window = nullptr;
    if (m_font)
        DeleteObject(m_font);
    m_font = nullptr;
}

void CGridTabBar::SetColors(const COLORREF colours[9], int height, const char* face)
{
    std::copy(colours, colours + 9, m_colours);
    m_height = height;
    if (m_font)
        DeleteObject(m_font);
    // A negative height asks for character height, not cell height: a 15-pixel bar gets a 12-pixel
    // font. The old font is free to go because TabWidth and Paint deselect it when they finish.
    m_font = CreateFontA(-(height - 3), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

void CGridTabBar::RemoveAll()
{
    m_tabs.clear();
    m_selected = -1;
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

void CGridTabBar::AddTab(const GridTab& tab)
{
    m_tabs.push_back(tab);
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

void CGridTabBar::SetCurSel(int index)
{
    m_selected = index >= 0 && index < Count() ? index : -1;
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

// Measures the name in the font Paint uses, then adds 14 pixels, and 8 more for a menu tab: a name
// 30 wide takes 44, or 52 with a menu.
int CGridTabBar::TabWidth(size_t i) const
{
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, m_font ? m_font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    const std::string& name = m_tabs[i].name;
    GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return size.cx + 14 + (m_tabs[i].menu ? 8 : 0);
}

int CGridTabBar::OwnWidth() const
{
    // One pixel before the first tab and one after the last; TabAt and Paint start at 1 to match.
    int width = 2;
    for (size_t i = 0; i < m_tabs.size(); ++i)
        width += TabWidth(i);
    return width;
}

int CGridTabBar::TabAt(int x) const
{
    int left = 1;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const int w = TabWidth(i);
        // The spans leave no gap and no overlap: with widths 44 and 52, x = 44 hits the first tab
        // and x = 45 the second.
        if (x >= left && x < left + w)
            return static_cast<int>(i);
        left += w;
    }
    return -1;
}

void CGridTabBar::Click(int index)
{
    if (index < 0 || index >= Count())
        return;
    const GridTab& tab = m_tabs[static_cast<size_t>(index)];
    // A menu tab leaves the selection alone. Its parameter is stored before the message so that
    // the host can read it while handling WM_COMMAND.
    if (tab.command == kMenuTabCommand || tab.menu) {
        m_menuParameter = tab.parameter;
        SendMessageA(m_host, WM_COMMAND, kMenuTabCommand, 0);
        return;
    }
    SetCurSel(index);
    // Nothing reads the tab after this call, so the host may rebuild the tabs in its handler.
    SendMessageA(m_host, tab.message, static_cast<WPARAM>(tab.command), static_cast<LPARAM>(tab.parameter));
}

void CGridTabBar::Move(int x, int y, int width, int height, HWND insertAfter)
{
    if (m_window)
        SetWindowPos(m_window, insertAfter, x, y, std::max(width, 0), std::max(height, 0),
                     insertAfter ? SWP_NOACTIVATE : SWP_NOACTIVATE | SWP_NOZORDER);
}

void CGridTabBar::Paint(HDC dc)
{
    RECT client;
    GetClientRect(m_window, &client);
    HBRUSH back = CreateSolidBrush(m_colours[0]);
    FillRect(dc, &client, back);
    DeleteObject(back);
    HGDIOBJ oldFont = SelectObject(dc, m_font ? m_font : GetStockObject(DEFAULT_GUI_FONT));
    HPEN line = CreatePen(PS_SOLID, 1, m_colours[1]);
    HGDIOBJ oldPen = SelectObject(dc, line);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, client.right, 0);
    int left = 1;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const int w = TabWidth(i);
        const bool active = static_cast<int>(i) == m_selected;
        RECT r = {left, 0, left + w, client.bottom - 1};
        HBRUSH face = CreateSolidBrush(active ? m_colours[4] : m_colours[0]);
        FillRect(dc, &r, face);
        DeleteObject(face);
        const POINT outline[4] = {{left, 0}, {left + 3, client.bottom - 1}, {left + w - 3, client.bottom - 1},
                                  {left + w, 0}};
        Polyline(dc, outline, 4);
        COLORREF text = active ? m_colours[6] : m_colours[2];
        if (m_tabs[i].colour != CLR_INVALID)
            text = m_tabs[i].colour;
        SetTextColor(dc, text);
        std::string label = m_tabs[i].name + (m_tabs[i].menu ? " ▲" : "");
        DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        left += w;
    }
    SelectObject(dc, oldPen);
    DeleteObject(line);
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK CGridTabBar::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null until WM_NCCREATE has stored the pointer and again after WM_NCDESTROY has cleared it,
    // hence the tests below.
    auto* bar = reinterpret_cast<CGridTabBar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Runs even without a bar, because WM_PAINT keeps coming until BeginPaint clears the
        // update region.
        HDC dc = BeginPaint(window, &ps);
        if (bar)
            bar->Paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing it first would only add flicker.
        return 1;
    case WM_LBUTTONDOWN:
        if (bar)
            bar->Click(bar->TabAt(static_cast<short>(LOWORD(lParam))));
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

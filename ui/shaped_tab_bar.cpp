// The shaped tab bar: set-up, layout, scrolling and the mouse.
#include "ui/shaped_tab_bar.h"

#include "framework/app.h"
#include "ui/observation_messages.h"

namespace {
// Runs while the mouse is over the bar; OnTimer uses it to notice that the mouse has left.
constexpr UINT_PTR kLeaveTimer = 1;

// GetVersion clears the top bit on Windows NT and its successors.
bool PlatformIsNT() { return (::GetVersion() & 0x80000000u) == 0; }
}  // namespace

FW_IMPLEMENT_DYNAMIC(CShapedTabBar, CWnd)

FW_BEGIN_MESSAGE_MAP(CShapedTabBar, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_TIMER()
    FW_ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    FW_ON_MESSAGE(WM_SIZE, OnSizeMsg)
    FW_ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMsg)
    FW_ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMsg)
    FW_ON_MESSAGE(ui::UM_SHOWN_TEXTS, OnShownTexts)
FW_END_MESSAGE_MAP()

CShapedTabBar::CShapedTabBar(HWND owner) : m_owner(owner)
{
    m_font.CreateFont(15, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    MakeGdiObjects();
    // Empty regions for a start; Layout deletes and rebuilds both whenever the size is set.
    m_leftTriangle.CreateRectRgn(0, 0, 0, 0);
    m_rightTriangle.CreateRectRgn(0, 0, 0, 0);
}

CShapedTabBar::~CShapedTabBar()
{
    DeleteGdiObjects();
    m_font.DeleteObject();
    m_leftTriangle.DeleteObject();
    m_rightTriangle.DeleteObject();
    if (m_tooltip.m_hWnd) m_tooltip.DestroyWindow();
}

void CShapedTabBar::MakeGdiObjects()
{
    // Expects brushes without a GDI object, so DeleteGdiObjects must run before a second call.
    m_faceBrush.CreateSolidBrush(m_tabFace);
    m_frameBrush.CreateSolidBrush(m_frame);
    m_selectedBrush.CreateSolidBrush(m_selectedFace);
    m_selectedHotBrush.CreateSolidBrush(m_selectedHotFace);
    m_backgroundBrush.CreateSolidBrush(m_background);
    m_arrowBrush.CreateSolidBrush(m_arrow);
}

void CShapedTabBar::DeleteGdiObjects()
{
    for (CBrush* brush :
         {&m_faceBrush, &m_frameBrush, &m_selectedBrush, &m_selectedHotBrush, &m_backgroundBrush, &m_arrowBrush})
        brush->DeleteObject();
}

void CShapedTabBar::SetColors(COLORREF background, COLORREF selectedFace, COLORREF tabFace, COLORREF selectedHotFace,
                              COLORREF frame, COLORREF text, COLORREF selectedText, COLORREF hotText, COLORREF arrow,
                              int fontHeight, const char* fontFace)
{
    // The old font and brushes go first, then the colours are stored, then new objects are made
    // from them. Nothing is measured or repainted here: tab widths follow the new font only after
    // the next Layout or RecalcLayout.
    m_font.DeleteObject();
    DeleteGdiObjects();
    m_background = background;
    m_selectedFace = selectedFace;
    m_tabFace = tabFace;
    m_selectedHotFace = selectedHotFace;
    m_frame = frame;
    m_text = text;
    m_selectedText = selectedText;
    m_hotText = hotText;
    m_arrow = arrow;
    const int weight = m_style >= 1 && m_style <= 3 && PlatformIsNT() ? 400 : 700;
    m_font.CreateFont(fontHeight, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, fontFace ? fontFace : "");
    MakeGdiObjects();
    // Tabs coloured through SetTabColor have the flag set and keep their colour; the others take
    // the new text colour.
    for (auto& colour : m_tabColors)
        if (!colour.second) colour.first = m_text;
}

void CShapedTabBar::InsertTab(int position, const char* text, UINT message, WPARAM wParam, LPARAM lParamOrCode,
                              BOOL menu, BOOL alwaysAct)
{
    InsertTabWithTip(position, text, "", message, wParam, lParamOrCode, menu, alwaysAct);
}

void CShapedTabBar::InsertTabWithTip(int position, const char* text, const char* tip, UINT message, WPARAM wParam,
                                     LPARAM lParamOrCode, BOOL menu, BOOL alwaysAct)
{
    // A position outside 0..count appends the tab. The rectangles of the new tab are set by the
    // next Layout or RecalcLayout.
    if (position < 0 || position > GetTabCount()) position = GetTabCount();
    ShapedTabItem item;
    item.text = text ? text : "";
    item.tip = tip ? tip : "";
    item.message = message;
    item.wParam = wParam;
    item.lParam = lParamOrCode;
    item.menu = menu != FALSE;
    item.alwaysAct = alwaysAct != FALSE;
    // m_tabs and m_tabColors are parallel, so both must be changed at the same position.
    m_tabs.insert(m_tabs.begin() + position, item);
    m_tabColors.insert(m_tabColors.begin() + position, {m_text, false});
}

void CShapedTabBar::SetTabText(int index, const char* text, const char* tip)
{
    if (index < 0 || index >= GetTabCount()) return;
    // For a menu tab the text may be given without its marker; the next ComputeTabRects appends
    // it.
    m_tabs[static_cast<size_t>(index)].text = text ? text : "";
    m_tabs[static_cast<size_t>(index)].tip = tip ? tip : "";
}

void CShapedTabBar::SetTabColor(int index, COLORREF color)
{
    if (index < 0 || index >= GetTabCount()) return;
    m_tabColors[static_cast<size_t>(index)] = {color, true};
}

void CShapedTabBar::DeleteAllTabs()
{
    m_tabs.clear();
    m_tabColors.clear();
    m_savedInner.clear();
    m_savedOuter.clear();
}

void CShapedTabBar::SetCurTab(int index)
{
    // A negative index keeps the current tab and only limits it to the tabs present. The order of
    // the tests matters: with no tabs the second gives -1 and the third turns that into 0.
    if (index >= 0) m_curTab = index;
    if (m_curTab > GetTabCount() - 1) m_curTab = GetTabCount() - 1;
    if (m_curTab < 0) m_curTab = 0;
    if (m_hWnd) Invalidate(FALSE);
}

// ----- layout -----

int CShapedTabBar::ComputeTabRects(CDC* dc)
{
    // Lays the tabs out from the left edge without scrolling and returns the width they need, not
    // counting the arrow room. `a` is the left edge of the next tab and `x` the right edge of the
    // last one.
    const int L = m_area.left;
    const int T = m_area.top;
    const int R = m_area.right;
    const int B = m_area.bottom;
    const int H = B - T;
    const int h = H / 2;
    m_halfHeight = h;
    const char* marker = m_style == 0 || m_style == 1 ? "▲" : m_style == 3 ? "*" : "";
    const int count = GetTabCount();
    int x = (m_style == 0 || m_style == 3) ? L + h : L;
    int a = (m_style == 0 || m_style == 3) ? L : L + 1;
    for (int i = 0; i < count; ++i) {
        ShapedTabItem& tab = m_tabs[static_cast<size_t>(i)];
        // The marker becomes part of the stored text, so the search keeps repeated layouts from
        // adding it again. It goes in before measuring, so the width includes it.
        if (tab.menu && *marker && tab.text.find(marker) == std::string::npos) tab.text += marker;
        const int c = dc->GetTextExtent(tab.text.c_str(), static_cast<int>(tab.text.size())).cx;
        switch (m_style) {
        case 0:
            // Slanted tabs overlap by h. With L = 0, H = 20 and two texts of 40 pixels, the outer
            // rectangles are 0..68 and 58..126, the inner ones 10..58 and 68..116.
            x = x + c + 2 * h - 2;
            tab.outer = CRect(a, B - H, x, B);
            tab.inner = CRect(a + h, B - H, x - h, B);
            a = x - h;
            break;
        case 3:
            x = x + c + 2 * h;
            tab.outer = CRect(a, B - H, x, B);
            tab.inner = CRect(a + h, B - H, x - 2 * h, B);
            a = x - h;
            break;
        default:
            // Style 1 fits each tab to its text; the remaining styles share the width equally.
            x = m_style == 1 ? x + c + 8 : x + (R - L) / count;
            // The last tab takes up what the division leaves: three tabs in 100 pixels end at 33,
            // 66 and 100. The width returned is then R - L, so Layout, called with left 0, does
            // not start scrolling for these styles.
            if (i == count - 1) x = R;
            tab.outer = CRect(a, B - H, x, B);
            tab.inner = CRect(a, B - H + 1, x - 1, B - 1);
            a = x;
            break;
        }
    }
    // Keeps the unscrolled rectangles, from which RestoreAndScroll starts afresh at each step.
    m_savedInner.resize(static_cast<size_t>(count));
    m_savedOuter.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_savedInner[static_cast<size_t>(i)] = m_tabs[static_cast<size_t>(i)].inner;
        m_savedOuter[static_cast<size_t>(i)] = m_tabs[static_cast<size_t>(i)].outer;
    }
    // The saved copies move too, so they already include the room for the arrows.
    if (m_scrolling) ShiftTabs(kArrowRoom, true);
    // x still at its starting point means that no tab took up space.
    if ((m_style == 0 || m_style == 3) && x == L + h) return 0;
    return x - L;
}

void CShapedTabBar::ShiftTabs(int by, bool saved)
{
    // With `saved` the saved rectangles move along, as for the arrow room. A scroll offset is
    // applied without it, or the saved rectangles would no longer be the unscrolled ones.
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i].inner.OffsetRect(by, 0);
        m_tabs[i].outer.OffsetRect(by, 0);
        if (saved && i < m_savedInner.size()) {
            m_savedInner[i].OffsetRect(by, 0);
            m_savedOuter[i].OffsetRect(by, 0);
        }
    }
}

int CShapedTabBar::ScrollOffset() const
{
    // Adds up the widths of the tabs before the first visible one. In the style 0 example above,
    // an inner width of 48 plus h = 10 gives 58, just where the second tab begins. Only widths are
    // used, so the result is the same whether or not the tabs are shifted.
    int offset = 0;
    for (int i = 0; i < m_firstVisible && i < GetTabCount(); ++i)
        offset += m_tabs[static_cast<size_t>(i)].inner.Width() + m_halfHeight;
    return offset;
}

void CShapedTabBar::Layout(int left, int top, int right, int bottom)
{
    // Rebuilds everything that depends on the size: arrows, tab rectangles, the scrolling state
    // and finally the scroll offset. The offset comes last because it is applied to freshly
    // computed, unscrolled rectangles.
    m_area = CRect(left, top, right, bottom);
    m_leftArrow = CRect(left, top, left + 13, bottom);
    m_rightArrow = CRect(left + 13, top, left + 26, bottom);
    const int H = bottom - top;
    const POINT leftPoints[3] = {{left + 10, top + 3}, {left + 10, bottom - 3}, {left + 3, top + H / 2}};
    const POINT rightPoints[3] = {{left + 16, top + 3}, {left + 16, bottom - 3}, {left + 23, bottom - H / 2}};
    m_leftTriangle.DeleteObject();
    m_rightTriangle.DeleteObject();
    m_leftTriangle.CreatePolygonRgn(leftPoints, 3, WINDING);
    m_rightTriangle.CreatePolygonRgn(rightPoints, 3, WINDING);

    int needed = 0;
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_font);
        needed = ComputeTabRects(&dc);
        // The bar's font must be out of the DC before the DC is released at the end of this block.
        dc.SelectObject(old);
    }
    // ComputeTabRects adds the arrow room itself if the bar was already scrolling. So it is added
    // here only when scrolling starts and taken away only when it ends. A bar without width does
    // not start scrolling.
    if (needed > right && !m_scrolling && m_area.Width() > 0) {
        m_scrolling = true;
        ShiftTabs(kArrowRoom, true);
    } else if (needed <= right && m_scrolling) {
        m_scrolling = false;
        ShiftTabs(-kArrowRoom, true);
    }
    // Once all the tabs fit, the bar goes back to its first tab.
    if (!m_scrolling) {
        m_firstVisible = 0;
        m_scrollOffset = 0;
    } else if (m_firstVisible >= 1 && m_firstVisible <= GetTabCount() - 1) {
        m_scrollOffset = ScrollOffset();
        ShiftTabs(-m_scrollOffset, false);
    }
}

int CShapedTabBar::RecalcLayout()
{
    // Measures and places the tabs without deciding about scrolling, which is left to Layout. It
    // also works before the window exists, with a DC made for no window.
    if (m_tabs.empty()) return 0;
    if (m_area.IsRectEmpty() && m_hWnd) GetClientRect(&m_area);
    CClientDC dc(m_hWnd ? this : nullptr);
    CFont* old = dc.SelectObject(&m_font);
    const int needed = ComputeTabRects(&dc);
    dc.SelectObject(old);
    return needed;
}

BOOL CShapedTabBar::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    // The rectangles are ready before the window changes, so a repaint caused by the move already
    // finds them. A change of size also brings WM_SIZE, which lays out again from the client size.
    Layout(0, 0, cx, cy);
    return CWnd::SetWindowPos(after, x, y, cx, cy, flags);
}

void CShapedTabBar::RestoreAndScroll()
{
    // Starts from the saved rectangles and applies the whole offset, so repeated steps cannot add
    // up errors.
    for (size_t i = 0; i < m_tabs.size() && i < m_savedInner.size(); ++i) {
        m_tabs[i].inner = m_savedInner[i];
        m_tabs[i].outer = m_savedOuter[i];
    }
    m_scrollOffset = ScrollOffset();
    ShiftTabs(-m_scrollOffset, false);
}

// ----- messages -----

int CShapedTabBar::OnCreate(LPCREATESTRUCTA) { return Default() == -1 ? -1 : 0; }

// The tip window is made when the mouse first comes over the bar: a bar that is never pointed at (most of
// them) costs no window, and the view that made it shows sooner.
void CShapedTabBar::MakeToolTip()
{
    if (m_tooltip.m_hWnd || !m_hWnd) return;
    if (m_tooltip.Create(this)) {
        m_tooltip.Activate(TRUE);
        // The whole bar is one tool with an empty text; OnMouseMoveAt exchanges the text for that
        // of the tab under the mouse.
        m_tooltip.AddTool(this, "");
        m_tooltip.SetMaxTipWidth(500);
        m_tooltip.SetDelayTime(500);
    }
}

LRESULT CShapedTabBar::OnSizeMsg(WPARAM, LPARAM lParam)
{
    Layout(0, 0, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return 1;
}

LRESULT CShapedTabBar::OnMouseMoveMsg(WPARAM, LPARAM lParam)
{
    OnMouseMoveAt(CPoint(lParam));
    return 1;
}

LRESULT CShapedTabBar::OnLButtonDownMsg(WPARAM, LPARAM lParam)
{
    OnButtonDownAt(CPoint(lParam));
    return 1;
}

LRESULT CShapedTabBar::OnShownTexts(WPARAM, LPARAM lParam)
{
    struct Shown {
        int x, y;
        std::string text;
    };
    std::vector<Shown> shown;
    // Reports a tab only if its middle can be seen: those scrolled under the arrows or past the
    // right edge are left out.
    const int left = m_scrolling ? m_area.left + kArrowRoom : m_area.left;
    for (const ShapedTabItem& tab : m_tabs) {
        const CPoint middle = tab.inner.CenterPoint();
        if (middle.x >= left && middle.x < m_area.right) shown.push_back({middle.x, middle.y, tab.text});
    }
    ui::SendShownTexts(m_hWnd, reinterpret_cast<HWND>(lParam), 0, shown);
    return static_cast<LRESULT>(shown.size());
}

BOOL CShapedTabBar::PreTranslateMessage(MSG* msg)
{
    // The tip window needs to see the bar's mouse messages to time its display.
    if (m_tooltip.m_hWnd) m_tooltip.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

void CShapedTabBar::OnMouseMoveAt(CPoint point)
{
    MakeToolTip();
    // The first move after the mouse was outside starts the timer; further moves leave it running.
    if (m_mouseOutside) {
        m_mouseOutside = false;
        SetTimer(kLeaveTimer, 100);
    }
    const int H = m_area.Height();
    int found = -1;
    for (int i = 0; i < GetTabCount() && found < 0; ++i) {
        CRect test = m_tabs[static_cast<size_t>(i)].outer;
        // Trims the overlap so that one tab answers. With H = 20, outer rectangles 0..68 and
        // 58..126 become 5..63 and 63..121, which meet without a gap. Style 3 cuts H / 2 off the
        // right end instead.
        if (m_style == 0) test.DeflateRect(H / 4, 0);
        if (m_style == 3) test.right -= H / 2;
        if (test.PtInRect(point)) found = i;
    }
    if (found < 0) {
        if (m_tooltip.m_hWnd) m_tooltip.UpdateTipText("", this);
        return;
    }
    if (found == m_hovered) return;
    const ShapedTabItem& tab = m_tabs[static_cast<size_t>(found)];
    if (tab.tip.empty()) return;
    if (m_tooltip.m_hWnd) m_tooltip.UpdateTipText(tab.tip.c_str(), this);
    m_hovered = found;
    Invalidate(FALSE);
}

void CShapedTabBar::OnTimer(UINT_PTR id)
{
    if (id != kLeaveTimer) {
        Default();
        return;
    }
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // Cursor and window rectangle are both in screen coordinates. The timer stops here, and the
    // posted message sets m_mouseOutside again, so that the next move can restart it.
    if (!window.PtInRect(cursor)) {
        KillTimer(kLeaveTimer);
        PostMessage(WM_MOUSELEAVE, 0, 0);
    }
}

LRESULT CShapedTabBar::OnMouseLeave(WPARAM, LPARAM)
{
    m_hovered = -1;
    m_mouseOutside = true;
    Invalidate(FALSE);
    return 0;
}

void CShapedTabBar::OnButtonDownAt(CPoint point)
{
    if (!m_area.PtInRect(point)) return;
    // The arrows are tested before the tabs, because scrolled tabs can lie beneath them.
    if (m_scrolling) {
        const bool inLeft = m_leftArrow.PtInRect(point) != FALSE;
        const bool inRight = m_rightArrow.PtInRect(point) != FALSE;
        if (inLeft || inRight) {
            if (inLeft && m_firstVisible > 0) {
                --m_firstVisible;
                RestoreAndScroll();
                Invalidate(FALSE);
            } else if (inRight && !m_tabs.empty() && m_tabs.back().outer.right >= m_area.right &&
                       m_firstVisible < GetTabCount() - 1) {
                ++m_firstVisible;
                RestoreAndScroll();
                Invalidate(FALSE);
            }
            // A press on an arrow ends here even if there is nothing to scroll, so it does not
            // reach a tab underneath.
            return;
        }
    }
    // A single tab answers a press anywhere in the bar, even beside its own rectangle.
    if (GetTabCount() == 1) {
        DoTabAction();
        Invalidate(FALSE);
        return;
    }
    int found = -1;
    // Uses the full outer rectangles; where two overlap, the left tab wins because the search
    // stops at the first hit.
    for (int i = 0; i < GetTabCount() && found < 0; ++i)
        if (m_tabs[static_cast<size_t>(i)].outer.PtInRect(point)) found = i;
    if (found < 0) return;
    const ShapedTabItem& tab = m_tabs[static_cast<size_t>(found)];
    // Pressing the current tab again does nothing unless it opens a menu or is marked to act every
    // time.
    if (found == m_curTab && !tab.alwaysAct && !tab.menu) return;
    // DoTabAction is given no index, so the pressed tab is made current before the call.
    SetCurTab(found);
    DoTabAction();
    Invalidate(FALSE);
}

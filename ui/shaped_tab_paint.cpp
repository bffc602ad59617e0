// The shaped tab bar's painters: trapezoids, folder tabs and flat tabs, through one memory bitmap.
#include "ui/draw_helper.h"
#include "ui/memory_canvas.h"
#include "ui/shaped_tab_bar.h"

namespace {

void PenLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    CDrawHelper::DrawPenLine(dc, x1, y1, x2, y2, colour, PS_SOLID, 1);
}

}  // namespace

void CShapedTabBar::OnPaint()
{
    // Painted through the paint context, so the header class's own painting, which runs after it, finds
    // nothing left to paint.
    {
        // The inner braces are needed: the CPaintDC must be destroyed, which calls EndPaint,
        // before Default passes the message on to the header class.
        CPaintDC paint(this);
        Draw(&paint);
    }
    Default();
}

// Reporting the background as erased avoids a flash before painting, as each painter fills the
// whole area itself.
BOOL CShapedTabBar::OnEraseBkgnd(CDC*) { return TRUE; }

// The text colour of a tab that is not selected: hovering wins over the tab's own colour. The
// painters draw every tab with it first, then draw the selected one again with a choice of their
// own. m_tabColors must have an entry for each tab.
COLORREF CShapedTabBar::TextColor(int index) const
{
    if (index == m_hovered) return m_hotText;
    return m_tabColors[static_cast<size_t>(index)].first;
}

// Composes the bar off screen and copies it over in one step, so the overpainting the painters
// rely on is not seen.
void CShapedTabBar::Draw(CDC* target)
{
    // Without tabs or with an empty area there is nothing to compose, and the target is left as it
    // is.
    if (m_tabs.empty() || m_area.IsRectEmpty()) return;
    MemoryCanvas canvas(target, m_area.Width(), m_area.Height());
    CDC* dc = &canvas.dc;
    // Rectangles are the bar's; the canvas starts at the area's top-left corner.
    dc->SetViewportOrg(-m_area.left, -m_area.top);
    dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&m_font);
    if (m_style == 0)
        DrawTrapezoid(dc);
    else if (m_style == 3)
        DrawFolder(dc);
    else
        DrawFlat(dc);
    // The font is a member that outlives the canvas, so it is taken out of the DC before the
    // canvas goes.
    dc->SelectObject(oldFont);
    // The origin goes back to zero so that the canvas's own top-left pixel is (0, 0) again for the
    // copy.
    dc->SetViewportOrg(0, 0);
    canvas.CopyTo(target, m_area.left, m_area.top);
}

// Gives the corners in order around the shape and sets count to 4 or 5, so the caller's array
// needs room for five. In style 0 the outer rectangle gives the wide top and the inner one the
// narrow bottom: outer 0 to 60 with inner 10 to 50 slants 10 pixels on each side. In the other
// shape only the right side slants, from inner.right at the top to outer.right at the bottom.
void CShapedTabBar::TabPolygon(int index, POINT points[5], int& count) const
{
    const ShapedTabItem& tab = m_tabs[static_cast<size_t>(index)];
    const int top = tab.outer.top;
    const int bottom = tab.outer.bottom;
    if (m_style == 0) {
        points[0] = {tab.outer.left, top};
        points[1] = {tab.outer.right, top};
        points[2] = {tab.inner.right, bottom};
        points[3] = {tab.inner.left, bottom};
        count = 4;
        return;
    }
    // The folder tab without the three pixels of its top-left corner.
    points[0] = {tab.outer.left, top + 2};
    points[1] = {tab.outer.left + 2, top};
    points[2] = {tab.inner.right, top};
    points[3] = {tab.outer.right, bottom};
    points[4] = {tab.outer.left, bottom};
    count = 5;
}

void CShapedTabBar::FillTabShape(CDC* dc, int index, CBrush* face)
{
    POINT points[5];
    int count = 0;
    TabPolygon(index, points, count);
    CRgn region;
    region.CreatePolygonRgn(points, count, WINDING);
    dc->FillRgn(&region, face);
    // Framed after the fill, since the frame lies inside the region and the fill would cover it.
    dc->FrameRgn(&region, &m_frameBrush, 1, 1);
}

void CShapedTabBar::DrawTrapezoid(CDC* dc)
{
    dc->FillRect(&m_area, &m_backgroundBrush);
    for (int i = 0; i < GetTabCount(); ++i) {
        const ShapedTabItem& tab = m_tabs[static_cast<size_t>(i)];
        // The first tab whose text rectangle passes the right edge ends the loop, so neither it
        // nor the tabs after it are drawn here.
        if (tab.inner.right > m_area.right) break;
        FillTabShape(dc, i, &m_faceBrush);
        CRect text = tab.inner;
        text.OffsetRect(1, 0);
        dc->SetTextColor(TextColor(i));
        dc->DrawText(tab.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The selected tab is drawn a second time, after all the others, so that its shape and frame
    // lie on top wherever tabs meet.
    if (m_curTab >= 0 && m_curTab < GetTabCount()) {
        const ShapedTabItem& tab = m_tabs[static_cast<size_t>(m_curTab)];
        FillTabShape(dc, m_curTab, m_curTab == m_hovered ? &m_selectedHotBrush : &m_selectedBrush);
        // Painting the top edge in the background colour removes the frame there, so the selected
        // tab looks open towards the edge it hangs from.
        PenLine(dc, tab.outer.left, tab.outer.top, tab.outer.right, tab.outer.top, m_background);
        const auto& colour = m_tabColors[static_cast<size_t>(m_curTab)];
        // The flag beside a tab's colour makes that colour hold while the tab is selected;
        // otherwise the common selected colour is used. Hovering changes only the face here, not
        // the text.
        dc->SetTextColor(colour.second ? colour.first : m_selectedText);
        CRect text = tab.inner;
        text.OffsetRect(1, 0);
        dc->DrawText(tab.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Drawn last, because the arrow strip has to cover any tab that reaches under it.
    if (m_scrolling) DrawArrows(dc);
}

void CShapedTabBar::DrawFolder(CDC* dc)
{
    dc->FillRect(&m_area, &m_backgroundBrush);
    const auto text = [this, dc](int i) {
        const ShapedTabItem& tab = m_tabs[static_cast<size_t>(i)];
        CRect r = tab.inner;
        r.OffsetRect(1, 0);
        // One more pixel of height lets the vertically centred text sit slightly lower.
        r.bottom += 1;
        dc->DrawText(tab.text.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    };
    for (int i = 0; i < GetTabCount(); ++i) {
        if (m_tabs[static_cast<size_t>(i)].inner.right > m_area.right) break;
        FillTabShape(dc, i, &m_faceBrush);
        dc->SetTextColor(TextColor(i));
        text(i);
    }
    if (m_curTab >= 0 && m_curTab < GetTabCount()) {
        const ShapedTabItem& tab = m_tabs[static_cast<size_t>(m_curTab)];
        FillTabShape(dc, m_curTab, m_curTab == m_hovered ? &m_selectedHotBrush : &m_selectedBrush);
        // Covers the frame along the bottom edge with the selected face colour, so the folder tab
        // seems to run into what lies below. It starts one pixel in to keep the left frame line.
        PenLine(dc, tab.outer.left + 1, tab.outer.bottom - 1, tab.outer.right, tab.outer.bottom - 1, m_selectedFace);
        const auto& colour = m_tabColors[static_cast<size_t>(m_curTab)];
        dc->SetTextColor(colour.second ? colour.first : m_selectedText);
        text(m_curTab);
    }
    if (m_scrolling) DrawArrows(dc);
}

void CShapedTabBar::DrawArrows(CDC* dc)
{
    // One rectangle spans both arrows, and filling it with the background first hides the tabs
    // behind it.
    CRect strip(m_leftArrow.left, m_leftArrow.top, m_rightArrow.right, m_rightArrow.bottom);
    dc->FillRect(&strip, &m_backgroundBrush);
    dc->FrameRect(&strip, &m_arrowBrush);
    dc->FillRgn(&m_leftTriangle, &m_arrowBrush);
    dc->FillRgn(&m_rightTriangle, &m_arrowBrush);
}

// Both flat styles are painted alike; they differ only in the rectangles the layout gave them.
// Tabs are not tested against the right edge here, and no arrows are drawn.
void CShapedTabBar::DrawFlat(CDC* dc)
{
    dc->FillRect(&m_area, &m_backgroundBrush);
    dc->FrameRect(&m_area, &m_frameBrush);
    for (int i = 0; i < GetTabCount(); ++i) {
        const ShapedTabItem& tab = m_tabs[static_cast<size_t>(i)];
        // The separator takes the last pixel column of the outer rectangle.
        PenLine(dc, tab.outer.right - 1, tab.outer.top, tab.outer.right - 1, tab.outer.bottom, m_frame);
        dc->FillRect(&tab.inner, &m_faceBrush);
        CRect text = tab.inner;
        text.OffsetRect(1, 0);
        dc->SetTextColor(TextColor(i));
        dc->DrawText(tab.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (m_curTab < 0 || m_curTab >= GetTabCount()) return;
    const ShapedTabItem& tab = m_tabs[static_cast<size_t>(m_curTab)];
    const bool hovered = m_curTab == m_hovered;
    // Amounts of lightening for the bevel, from the outermost line inwards, then for the face.
    // Hovering adds 70 to each.
    const int shades[4] = {hovered ? 145 : 75, hovered ? 120 : 50, hovered ? 95 : 25, hovered ? 70 : 0};
    CRect r = tab.inner;
    r.bottom -= 1;
    // Only the left and top sides move inwards, so each later frame and the final fill paint over
    // the right and bottom lines. For an inner rectangle of (0, 0, 60, 20) the fill covers (3, 3,
    // 60, 19), which leaves a three-pixel bevel on the left and top only.
    for (int k = 0; k < 3; ++k) {
        CBrush frame(CDrawHelper::LightenColor(shades[k], m_selectedFace));
        dc->FrameRect(&r, &frame);
        r.left += 1;
        r.top += 1;
    }
    dc->FillSolidRect(&r, hovered ? CDrawHelper::LightenColor(shades[3], m_selectedFace) : m_selectedFace);
    const auto& colour = m_tabColors[static_cast<size_t>(m_curTab)];
    dc->SetTextColor(colour.second ? colour.first : m_selectedText);
    CRect text = tab.inner;
    text.OffsetRect(1, 0);
    dc->DrawText(tab.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

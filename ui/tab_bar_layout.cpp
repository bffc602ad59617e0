// The paged tab bar: pages, tab positions, overlap regions, the page buttons and the background.
#include "ui/draw_helper.h"
#include "ui/memory_canvas.h"
#include "ui/tab_bar.h"

// Splits the chain of tabs into pages, shifts the chain so that the current page starts at the
// margin, and cuts the button windows so that they overlap like cards. Pages depend on the tab
// sizes and on m_pageArea, which OnSize derives from the page buttons; positions, regions and
// button visibility depend in turn on m_pages and m_curPage, so the pages are rebuilt first. The
// background is painted around the button shapes through a memory canvas.
void CTabBar::BuildPages()
{
    m_pages.clear();
    int first = 0;
    while (first < GetTabCount()) {
        const TabPage page = FindPageEnd(first);
        m_pages.push_back(page);
        first = page.last + 1;
    }
    if (m_tabs.empty()) {
        m_curPage = -1;
        return;
    }
    const int last = static_cast<int>(m_pages.size()) - 1;
    // The current page survives a rebuild if it still exists, else the last one takes its place;
    // -1, left by an empty bar, becomes 0.
    if (m_curPage > last) m_curPage = last;
    if (m_curPage < 0) m_curPage = 0;
}

// Lays tabs from the margin until one would pass the near limit. BuildPages appends each result
// before asking for the next, so an empty m_pages means that the first page is being measured.
TabPage CTabBar::FindPageEnd(int first) const
{
    const bool vertical = IsVertical();
    // The page buttons begin at the near limit; the far limit is the end of the bar.
    const int nearLimit = vertical ? m_pageArea.top : m_pageArea.left;
    const int farLimit = vertical ? m_pageArea.bottom : m_pageArea.right;
    const int margin = vertical ? m_marginY : m_marginX;
    const int count = GetTabCount();
    const auto size = [this](int i) { return Extent(m_tabs[static_cast<size_t>(i)]->rect); };
    int x = margin;
    for (int i = first; i < count; ++i) {
        const int right = x + size(i);
        if (right <= nearLimit) {
            x += size(i) - m_overlap;
            continue;
        }
        // A tab too long for the space gets a page of its own, so a page is never empty and
        // BuildPages always advances. Otherwise the extent is the page's length without the
        // margin: margin 2, overlap 1 and two tabs of 50 leave x at 100, giving 100 + 1 - 2 = 99.
        const TabPage ends = {first, i == first ? i : i - 1, i == first ? size(i) : x + m_overlap - margin};
        if (!m_pages.empty()) return ends;
        // The first page holds every tab when the rest still fits into the whole length.
        int edge = right;
        // With limits 120 and 200, margin 2, overlap 1 and three tabs of 60, the right edges are
        // 62, 121 and 180. The second passes the near limit, but all end before 200, so one page
        // without page buttons is enough.
        bool fits = edge <= farLimit;
        for (int j = i + 1; j < count && fits; ++j) {
            edge = edge - m_overlap + size(j);
            fits = edge <= farLimit;
        }
        if (fits) return {first, count - 1, -1};
        return ends;
    }
    return {first, count - 1, -1};
}

void CTabBar::PositionTabs()
{
    if (m_tabs.empty() || m_curPage < 0) return;
    int before = 0;
    // Neighbouring pages share one overlap, so a page of extent 99 with an overlap of 1 puts the
    // next one 98 further on. Only pages before the current one are added up, so the extent -1 is
    // not used.
    for (int p = 0; p < m_curPage; ++p) before += m_pages[static_cast<size_t>(p)].extent - m_overlap;
    const int margin = IsVertical() ? m_marginY : m_marginX;
    const int shift = margin - Along(m_tabs[0]->rect) - before;
    const TabPage& page = m_pages[static_cast<size_t>(m_curPage)];
    // Hidden tabs move too, by the same amount, so the rectangles stay one chain that the next
    // insertion or page turn can start from.
    for (int i = 0; i < GetTabCount(); ++i) {
        TabItem* item = m_tabs[static_cast<size_t>(i)];
        MoveTab(item, shift, false);
        item->button->ShowWindow(i >= page.first && i <= page.last ? SW_SHOWNA : SW_HIDE);
    }
}

void CTabBar::UpdatePageButtons()
{
    if (!m_backward.m_hWnd || !m_forward.m_hWnd) return;
    const int pages = static_cast<int>(m_pages.size());
    if (pages < 2) {
        m_backward.ShowWindow(SW_HIDE);
        m_forward.ShowWindow(SW_HIDE);
        return;
    }
    m_backward.ShowWindow(m_curPage > 0 ? SW_SHOWNA : SW_HIDE);
    m_forward.ShowWindow(m_curPage < pages - 1 ? SW_SHOWNA : SW_HIDE);
}

void CTabBar::SetCurPage(int page)
{
    if (page < 0 || page >= static_cast<int>(m_pages.size())) return;
    m_curPage = page;
    EnableRedraw(false);
    UpdatePageButtons();
    UpdateTabRegions();
    PositionTabs();
    EnableRedraw(true);
}

void CTabBar::UpdateTabRegions()
{
    if (m_curPage < 0 || m_curPage >= static_cast<int>(m_pages.size())) return;
    const TabPage& page = m_pages[static_cast<size_t>(m_curPage)];
    for (int i = page.first; i <= page.last; ++i) m_tabs[static_cast<size_t>(i)]->neighbour = 0;
    // The first tab of the page is excluded, because the tab before it is on another page and
    // hidden.
    if (m_curTab > page.first && m_curTab <= page.last) m_tabs[static_cast<size_t>(m_curTab - 1)]->neighbour = 1;
    for (int i = page.first; i <= page.last; ++i) {
        CRgn region;
        if (!BuildTabRegion(i, region)) continue;
        CSkinButton* button = m_tabs[static_cast<size_t>(i)]->button;
        // The window owns the region from here on.
        if (button->m_hWnd) button->SetWindowRgn(static_cast<HRGN>(region.Detach()), FALSE);
    }
}

bool CTabBar::BuildTabRegion(int index, CRgn& region)
{
    const TabItem* item = m_tabs[static_cast<size_t>(index)];
    if (!item->shape.m_hObject) return false;
    region.CreateRectRgn(0, 0, 0, 0);
    // Works on a copy: the full shape is needed again when the selection changes, and the
    // neighbours are cut with it.
    const int copied = region.CopyRgn(&item->shape);
    if (copied == NULLREGION || copied == ERROR) {
        region.DeleteObject();
        return false;
    }
    const TabPage& page = m_pages[static_cast<size_t>(m_curPage)];
    if (page.first == page.last || IsVertical()) return true;
    ClipTabRegion(index, region);
    return true;
}

// The region is in the tab's own coordinates, so a neighbour's shape is shifted before it is
// subtracted. With a left neighbour 60 wide and an overlap of 5 the shift is -55, and its last 5
// pixels fall on this tab's first 5. The selected tab skips this cut and so lies on top.
void CTabBar::ClipTabRegion(int index, CRgn& region)
{
    const TabPage& page = m_pages[static_cast<size_t>(m_curPage)];
    const TabItem* item = m_tabs[static_cast<size_t>(index)];
    if (index != m_curTab && index != page.first) {
        const TabItem* before = m_tabs[static_cast<size_t>(index - 1)];
        CRgn other;
        other.CreateRectRgn(0, 0, 0, 0);
        other.CopyRgn(&before->shape);
        other.OffsetRgn(-(before->rect.Width() - m_overlap), 0);
        region.CombineRgn(&region, &other, RGN_DIFF);
    }
    // The tab just before the selected one also gives up its right edge, where the selected tab's
    // shape begins.
    if (item->neighbour && index + 1 < GetTabCount()) {
        CRgn other;
        other.CreateRectRgn(0, 0, 0, 0);
        other.CopyRgn(&m_tabs[static_cast<size_t>(index + 1)]->shape);
        other.OffsetRgn(item->rect.Width() - m_overlap, 0);
        region.CombineRgn(&region, &other, RGN_DIFF);
    }
}

void CTabBar::OnSize(UINT, int cx, int cy)
{
    Default();
    if (!IsVertical()) {
        // Offsets keep the buttons' sizes. For cx 400 and buttons 20 wide, Forward spans 379 to
        // 399, Backward 358 to 378, and the page area starts at 357.
        m_forwardRect.OffsetRect(cx - 1 - m_forwardRect.Width() - m_forwardRect.left, m_marginY - m_forwardRect.top);
        m_backwardRect.OffsetRect(m_forwardRect.left - 1 - m_backwardRect.Width() - m_backwardRect.left,
                                  m_marginY - m_backwardRect.top);
        m_pageArea = CRect(m_backwardRect.left - 1, m_marginY, cx, m_backwardRect.bottom);
    } else {
        // Shares the free width into three equal gaps: cx 100, margin 4 and two buttons of 20
        // leave 56, so each gap is 18 and the buttons start at 22 and 60.
        int gap = (cx - m_marginX - m_backwardRect.Width() - m_forwardRect.Width()) / 3;
        if (gap < 0) gap = 0;
        m_backwardRect.OffsetRect(m_marginX + gap - m_backwardRect.left, cy - 1 - m_backwardRect.bottom);
        m_forwardRect.OffsetRect(m_backwardRect.right + gap - m_forwardRect.left, cy - 1 - m_forwardRect.bottom);
        m_pageArea = CRect(m_marginX + 1, m_backwardRect.top - 1, cx - 1, cy);
        for (TabItem* item : m_tabs) item->rect.right = item->indent && m_layout == 3 ? cx - m_indent : cx;
    }
    if (m_backward.m_hWnd && m_forward.m_hWnd) {
        m_backward.MoveWindow(&m_backwardRect, TRUE);
        m_forward.MoveWindow(&m_forwardRect, TRUE);
    }
    BuildPages();
    UpdatePageButtons();
    PositionTabs();
    // Comes after PositionTabs, which resizes the windows of vertical tabs and rebuilds their
    // shapes; the regions are made from those shapes.
    UpdateTabRegions();
}

BOOL CTabBar::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    if (m_curPage >= 0 && m_curPage < static_cast<int>(m_pages.size())) {
        // The buttons paint themselves: their shapes are left out of the background.
        CRgn covered;
        covered.CreateRectRgn(0, 0, 0, 0);
        const auto add = [&covered](CWnd& button, const CRect& at) {
            CRgn shape;
            shape.CreateRectRgn(0, 0, 0, 0);
            // ERROR means that the window has no region, so its whole rectangle counts. A window
            // region is relative to its window and has to be shifted to the bar's coordinates.
            if (::GetWindowRgn(button.m_hWnd, static_cast<HRGN>(shape.m_hObject)) == ERROR)
                shape.SetRectRgn(0, 0, at.Width(), at.Height());
            shape.OffsetRgn(at.left, at.top);
            covered.CombineRgn(&covered, &shape, RGN_OR);
        };
        const TabPage& page = m_pages[static_cast<size_t>(m_curPage)];
        for (int i = page.first; i <= page.last; ++i) {
            TabItem* item = m_tabs[static_cast<size_t>(i)];
            if (item->button->m_hWnd) add(*item->button, item->rect);
        }
        if (m_backward.m_hWnd && m_backward.IsWindowVisible()) add(m_backward, m_backwardRect);
        if (m_forward.m_hWnd && m_forward.IsWindowVisible()) add(m_forward, m_forwardRect);
        // The clip is set on the target device context, so it takes effect when the finished
        // canvas is copied.
        dc->SelectClipRgn(&covered, RGN_DIFF);
    }

    MemoryCanvas canvas(dc, client.Width(), client.Height());
    if (m_backgroundMode == 0) {
        const CSize left = CDrawHelper::GetBitmapSize(m_skins[9]);
        const CSize right = CDrawHelper::GetBitmapSize(m_skins[10]);
        if (left.cx != 0 && left.cy != 0)
            CDrawHelper::DrawBitmap(&canvas.dc, m_skins[9], 0, 0, left.cx, client.Height());
        if (right.cx != 0 && right.cy != 0)
            CDrawHelper::DrawBitmap(&canvas.dc, m_skins[10], client.Width() - right.cx, 0, right.cx, client.Height());
        // The middle fills what the two ends leave and is skipped when they take up the whole
        // width.
        if (m_skins[11] && client.Width() - left.cx - right.cx > 0)
            CDrawHelper::DrawBitmap(&canvas.dc, m_skins[11], left.cx, 0, client.Width() - left.cx - right.cx,
                                    client.Height());
    } else {
        g_DrawHelper.GradientFillRect(&canvas.dc, client, m_gradient1, m_gradient2, m_gradientDirection != 0);
    }
    OnDrawBackground(&canvas.dc);
    canvas.CopyTo(dc);
    return TRUE;
}

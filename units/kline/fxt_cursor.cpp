// CFxtCursor, the K-line chart's keyboard cursor (units/kline/fxt_cursor.h): all its members are here.
#include "units/kline/fxt_cursor.h"

#include <algorithm>

#include "units/kline/logic/fxt_zoom_rules.h"

namespace units {

namespace {

constexpr int kEdgeJumpFlag = 0x10000;
constexpr int kEdgeCountLimit = 10;

// The host view's DC for the cursor drawn straight on the screen.
class CursorViewDc {
public:
    explicit CursorViewDc(HWND window) : m_window(window), m_dc(window != nullptr ? ::GetDC(window) : nullptr) {}
    ~CursorViewDc()
    {
        if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
    }
    CursorViewDc(const CursorViewDc&) = delete;
    CursorViewDc& operator=(const CursorViewDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

bool CursorKeyHeld(int key) { return ::GetKeyState(key) < 0; }

int EdgeCount(int counter) { return counter & 0xFFFF; }

void GrowEdgeCount(int& counter)
{
    if (EdgeCount(counter) < kEdgeCountLimit) ++counter;
}

}  // namespace

int CFxtCursor::BarAt(int x) { return m_chart.m_firstVisible + m_chart.GetBarFromX(x); }

int CFxtCursor::BarUnderCursor()
{
    int bar = -1;
    if (m_chart.m_crossCursor)
        bar = BarAt(m_chart.m_crossPoint.x);
    else if (m_chart.m_selectedPointFlag)
        bar = m_chart.m_selectedBar;
    return bar >= 0 && bar < m_chart.m_barCount ? bar : -1;
}

void CFxtCursor::ClearIntervalMarks()
{
    m_intervalMarks[0] = -1;
    m_intervalMarks[1] = -1;
}

int CFxtCursor::OnEscape()
{
    ClearIntervalMarks();
    CFxtChart& c = m_chart;
    if (!c.m_crossCursor && !c.m_selectedPointFlag) return 0;
    m_host.EraseCursorCrossOnView();
    c.m_crossCursor = 0;
    c.m_selectedPointFlag = 0;
    c.m_selectedBar = -1;
    if (c.m_barCount > 0) c.m_cursorBar = std::max(0, std::min(c.m_lastVisible, c.m_barCount - 1));
    m_leftEdge = 0;
    m_rightEdge = 0;
    m_host.FormatCursorBar(c.m_barCount - 1);
    return 1;
}

int CFxtCursor::OnSpace()
{
    const int bar = BarUnderCursor();
    if (bar < 0) return 1;
    if (m_intervalMarks[0] < 0 || m_intervalMarks[1] >= 0) {
        m_intervalMarks[0] = bar;
        m_intervalMarks[1] = -1;
    } else {
        m_intervalMarks[1] = bar;
    }
    if (m_intervalMarks[0] >= 0 && m_intervalMarks[1] >= 0) {
        m_host.OpenCursorInterval(m_intervalMarks[0], m_intervalMarks[1]);
        ClearIntervalMarks();
        m_host.RepaintChart();
    }
    return 1;
}

int CFxtCursor::OnPageKey()
{
    m_host.FormatCursorBar(m_chart.m_cursorBar);
    m_host.NotifyCursorDataWindow();
    return 1;
}

void CFxtCursor::PlaceSelectedPoint(int bar)
{
    CFxtChart& c = m_chart;
    if (bar < 0 || bar >= c.m_barCount) return;
    CursorViewDc dc(m_host.CursorView());
    m_host.EraseCursorCross(dc.Get());
    c.m_crossCursor = 0;
    c.m_cursorBar = bar;
    c.m_selectedBar = bar;
    c.m_selectedBarCopy = c.MainBars()[bar];
    c.m_selectedPoint = c.GetBarPoint(bar - c.m_firstVisible);
    if (c.m_selectedPointFlag == 0) c.m_selectedPoint.y = std::max(c.m_selectedPoint.y, 1);
    c.m_selectedPointFlag = 1;
    m_host.CursorCrossPaintedOver();
    m_host.DrawCursorCross(dc.Get());
}

// The keys' cursor takes over from the mouse: the pointer moves aside (1 right, 20 down), and the move that
// the system reports for it, or for a window that opens under it, is the last mouse point already: it
// leaves the keys' cursor where the keys put it.
void CFxtCursor::NudgePointer()
{
    POINT pointer;
    if (!::GetCursorPos(&pointer)) return;
    pointer.x += 1;
    pointer.y += 20;
    ::SetCursorPos(pointer.x, pointer.y);
    if (!::GetCursorPos(&pointer)) return;
    HWND window = m_host.CursorView();
    if (window != nullptr && ::ScreenToClient(window, &pointer)) {
        const ChartPoint origin = m_host.CursorViewOrigin();
        m_host.CursorPointerMoved(ChartPoint{pointer.x - origin.x, pointer.y - origin.y});
    }
}

void CFxtCursor::FollowCursorBar()
{
    CFxtChart& c = m_chart;
    const int bar = std::max(0, std::min(c.m_cursorBar, c.m_barCount - 1));
    if (c.m_barCount > 0) {
        const ChartPoint at = c.m_crossCursor ? c.m_crossPoint : c.m_selectedPoint;
        m_host.PublishCursor(m_host.CursorViewOrigin().y + at.y, bar);
    }
    m_host.FormatCursorBar(bar);
    m_host.NotifyCursorDataWindow();
}

int CFxtCursor::OnHomeEnd(bool home)
{
    CFxtChart& c = m_chart;
    if (!m_host.CursorDataWindowShown()) {
        m_host.ShowCursorDataWindow();
        m_leftEdge = 0;
        m_rightEdge = 0;
    }
    int& mine = home ? m_leftEdge : m_rightEdge;
    int& other = home ? m_rightEdge : m_leftEdge;
    GrowEdgeCount(mine);
    other = 0;
    if (CursorKeyHeld(VK_CONTROL) && (mine & kEdgeJumpFlag) == 0) {
        mine |= kEdgeJumpFlag;
        const int amount = home ? -c.m_firstVisible : c.m_barCount - c.m_firstVisible - c.m_visibleCount;
        c.m_cursorBar = home ? 0 : c.m_barCount - 1;
        if (amount != 0) {
            c.ScrollBars(amount, 1);
            m_host.RepaintChart();
        }
    }
    if (EdgeCount(mine) <= 4) PlaceSelectedPoint(home ? c.m_firstVisible : c.m_lastVisible);
    FollowCursorBar();
    return 1;
}

int CFxtCursor::OnLeftRight(bool right, LPARAM repeat)
{
    CFxtChart& c = m_chart;
    if (c.m_barCount <= 0) return 1;
    int step = right ? 1 : -1;
    if (CursorKeyHeld(VK_CONTROL)) step *= 4 * (9 * static_cast<int>(repeat) - 8);
    if (!m_host.CursorDataWindowShown() && repeat != kStepDayRepeat) m_host.ShowCursorDataWindow();
    if (CursorKeyHeld(VK_SHIFT)) {
        int moved = 0;
        if (!right && c.m_firstVisible > 0) moved = c.ScrollBars(-1, 1);
        if (right && c.m_lastVisible < c.m_barCount - 1) moved = c.ScrollBars(1, 1);
        if (moved && c.m_selectedPointFlag)
            c.m_cursorBar = std::max(0, std::min(c.m_cursorBar + step, c.m_barCount - 1));
        if (moved) m_host.RepaintChart();
        if (c.m_selectedPointFlag)
            PlaceSelectedPoint(std::max(c.m_firstVisible, std::min(c.m_cursorBar, c.m_lastVisible)));
        FollowCursorBar();
        return 1;
    }
    if (c.m_crossCursor) {
        NudgePointer();
        const int bar = std::max(0, std::min(BarAt(c.m_crossPoint.x), c.m_barCount - 1));
        PlaceSelectedPoint(bar);
        FollowCursorBar();
        return 1;
    }
    if (!c.m_selectedPointFlag) {
        NudgePointer();
        PlaceSelectedPoint(c.m_lastVisible);
        FollowCursorBar();
        return 1;
    }
    const int cursor = c.m_cursorBar, first = c.m_firstVisible;
    const int r = cursor - first + step;
    if (r <= 0 && first == 0) {
        GrowEdgeCount(m_leftEdge);
        m_rightEdge = 0;
    } else if (!right && (m_host.CursorHostOnline() || first > 0)) {
        m_leftEdge = 0;
        m_rightEdge = 0;
    } else if (r >= c.m_visibleCount - 1 && c.m_lastVisible >= c.m_barCount - 1) {
        GrowEdgeCount(m_rightEdge);
        m_leftEdge = 0;
    } else if (right) {
        m_leftEdge = 0;
        m_rightEdge = 0;
    }
    const bool moves = right ? EdgeCount(m_rightEdge) <= 1 && cursor < c.m_barCount : EdgeCount(m_leftEdge) <= 1;
    if (moves) {
        int bar = 0;
        if (r > c.m_visibleCount - 1) {
            c.ScrollBars(r - c.m_visibleCount + 1, 1);
            m_host.RepaintChart();  // the paint lays the bars out again: the window's ends are known after it
            bar = c.m_lastVisible;
        } else if (r < 0) {
            c.ScrollBars(r, 1);
            m_host.RepaintChart();
            bar = c.m_firstVisible;
        } else {
            bar = std::min(cursor + step, c.m_lastVisible);
        }
        PlaceSelectedPoint(std::max(0, bar));
    }
    FollowCursorBar();
    return 1;
}

int CFxtCursor::OnZoomKey(bool zoomIn)
{
    CFxtChart& c = m_chart;
    if (zoomIn) {
        if (c.m_zoomCount <= kZoomMinimum) return 1;
        c.m_zoomCount = ZoomInCount(c.m_zoomCount);
    } else {
        switch (DecideZoomOut(c.m_zoomCount, c.m_barCount, m_host.CursorHostOnline(), m_host.CursorHistoryComplete(),
                              m_host.CursorOlderBarsAwaited())) {
        case ZOOM_OUT_WAIT:
        case ZOOM_OUT_NOTHING: return 1;
        case ZOOM_OUT_ASK_OLDER:
            m_host.AskOlderCursorBars();
            c.m_recalc = 1;
            m_host.RepaintChart();
            return 1;
        case ZOOM_OUT_STEP: c.m_zoomCount = ZoomOutCount(c.m_zoomCount, c.m_barCount, c.m_barBody + c.m_barGap); break;
        }
    }
    c.m_recalc = 1;
    m_host.RepaintChart();
    if (c.m_selectedBar >= 0 && c.m_selectedBar < c.m_barCount && c.m_selectedBar >= c.m_firstVisible) {
        const ChartPoint point = c.GetBarPoint(c.m_selectedBar - c.m_firstVisible);
        CursorViewDc dc(m_host.CursorView());
        if (!c.m_crossCursor) {
            c.m_selectedPoint = point;
            c.m_selectedPointFlag = 1;
        }
        m_host.CursorCrossPaintedOver();  // the paint drew over the old cross
        m_host.DrawCursorCross(dc.Get());
    }
    return 1;
}

int CFxtCursor::OnShiftArrow(bool up)
{
    CFxtChart& c = m_chart;
    ChartPoint& point = c.m_crossCursor ? c.m_crossPoint : c.m_selectedPoint;
    if (!c.m_crossCursor && !c.m_selectedPointFlag) return 1;
    if (up ? point.y < 20 : point.y > c.m_area.bottom - 16) return 1;
    CursorViewDc dc(m_host.CursorView());
    m_host.EraseCursorCross(dc.Get());
    point.y += up ? -1 : 1;
    m_host.DrawCursorCross(dc.Get());
    const int bar = BarAt(point.x);
    if (bar >= 0 && bar < c.m_barCount) m_host.PublishCursor(m_host.CursorViewOrigin().y + point.y, bar);
    return 1;
}

}  // namespace units

// The K-line unit's pointer side: the cross cursor drawn with an XOR pen into the host view, the hit test
// of a press (fxt_hit_test.cpp), the zoom box of a left drag, the date-strip drags, the double-click that
// enlarges a sub-pane or switches the cross cursor (the zoom rules: fxt_zoom_rules.cpp). The unit has
// no window: the host view hands it the mouse messages with the point in view coordinates.
#include "units/kline/fxt_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/market_session.h"
#include "settings/user_settings.h"
#include "ui/tip_link_progress.h"
#include "units/kline/logic/fxt_zoom_rules.h"
#include "units/unit_messages.h"

namespace units {

namespace {

constexpr int kCrossTopGap = 16;  // the vertical line starts this far below a pane's top
// Posted as WM_COMMAND to the main window when the value strip is double-clicked while flag is 0.
constexpr int kEnterIntradayCommand = 4331;

// An XOR pen in the view's DC for as long as it lives.
class XorPen {
public:
    // The XOR mode paints pen ^ screen. Callers pass back ^ text, so over the background the line
    // comes out in the text colour, and the same line drawn again restores what was there. With a
    // black back and white text the pen is 0xFFFFFF: 0 turns to 0xFFFFFF, then back to 0.
    XorPen(HDC dc, COLORREF colour) : m_dc(dc)
    {
        m_oldMode = ::SetROP2(dc, R2_XORPEN);
        m_pen = ::CreatePen(PS_SOLID, 1, colour);
        m_oldPen = ::SelectObject(dc, m_pen);
        // Rectangle fills with the current brush, so without the null brush a box would change its
        // whole inside and not just the outline.
        m_oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    }
    // The old pen goes back before DeleteObject, because GDI does not delete a pen that is still
    // selected in a DC. The DC must outlive this object, so callers declare the ViewDc first.
    ~XorPen()
    {
        ::SelectObject(m_dc, m_oldBrush);
        ::SelectObject(m_dc, m_oldPen);
        ::DeleteObject(m_pen);
        ::SetROP2(m_dc, m_oldMode);
    }
    // A copy would delete the same pen twice and restore the DC's state twice.
    XorPen(const XorPen&) = delete;
    XorPen& operator=(const XorPen&) = delete;

private:
    HDC m_dc;
    HPEN m_pen;
    HGDIOBJ m_oldPen;
    HGDIOBJ m_oldBrush;
    int m_oldMode;
};

// The host view's DC for one drawing step.
class ViewDc {
public:
    // GetDC(nullptr) would return the whole screen's DC, so a null window yields a null DC
    // instead. The drawing methods return at once on that.
    explicit ViewDc(HWND window) : m_window(window), m_dc(window != nullptr ? ::GetDC(window) : nullptr) {}
    ~ViewDc()
    {
        if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
    }
    ViewDc(const ViewDc&) = delete;
    ViewDc& operator=(const ViewDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

}  // namespace

// Collects the places of legend items and icons from m_paint, converted to the hit test's own
// types, so that a press and a hover test against the same positions.
ChartHitPlaces CFxtUnit::HitPlaces() const
{
    ChartHitPlaces places;
    for (int p = 0; p < kChartPaneRecords; ++p) {
        // The legend items are placed in the pane's bitmap; the chart's x is the same (panes start at 0).
        for (const LegendItem& item : m_paint.legend[p])
            places.legend[p].push_back(ChartLegendHit{item.instance, item.line, item.xFrom, item.xTo});
    }
    // The two icon rectangles are copied regardless; iconsShown tells the reader whether they
    // count, which takes a nonzero m_legendIcon and no overlay.
    places.iconsShown = m_legendIcon != 0 && !m_overlayPresent;
    const RECT& trading = m_paint.legendIcons[0];
    const RECT& colorK = m_paint.legendIcons[1];
    places.tradingIcon = ChartRect{trading.left, trading.top, trading.right, trading.bottom};
    places.colorKIcon = ChartRect{colorK.left, colorK.top, colorK.right, colorK.bottom};
    return places;
}

// Besides its result, the test leaves the object in m_object, which the drags, menus and
// double-clicks read later. The selection in m_paint is copied from it on a miss as well as on a
// hit, so a caller that needs the earlier selection must read it first.
int CFxtUnit::HitTestObject(int x, int y)
{
    const int hit = HitTestChartObject(*this, HitPlaces(), x, y, &m_object);
    m_paint.selection =
        ChartSelection{m_object.selected, m_object.pane, m_object.kind, m_object.instance, m_object.line};
    return hit;
}

// Covers the band from the chart's bottom to the unit's bottom, up to the chart's right edge. With
// m_multi set there is no strip, so its zoom and scroll drags cannot start.
bool CFxtUnit::InDateStrip(int x, int y) const
{
    const ChartRect chart = ChartArea();
    return !m_multi && y >= chart.bottom && y < m_area.bottom && x >= 0 && x < chart.right;
}

bool CFxtUnit::InChart(int x, int y) const
{
    const ChartRect chart = ChartArea();
    return x >= chart.left && x < chart.right && y >= chart.top && y < chart.bottom;
}

// The top edge belongs to the pane and the bottom edge does not: with panes 0 to 200 and 200 to
// 300, y = 200 gives pane 1. The result is -1 when no pane holds y.
int CFxtUnit::PaneAt(int y) const
{
    for (int p = 0; p < m_paneCount; ++p)
        if (y >= m_panes[p].rect.top && y < m_panes[p].rect.bottom) return p;
    return -1;
}

// Turns the position within the visible bars into an index over all bars: first visible 120 and
// position 5 give 125. Callers check the result against m_barCount before they index with it.
int CFxtUnit::BarAt(int x) { return m_firstVisible + GetBarFromX(x); }

// A toggle: one call draws the cross, and a second call with the same point removes it. The point
// is relative to the unit, so area.left and area.top are added for the view. The moving cross
// takes precedence over a selected point.
void CFxtUnit::DrawCrossCursor(HDC dc)
{
    if (dc == nullptr || host == nullptr) return;
    ChartPoint at;
    if (m_crossCursor)
        at = m_crossPoint;
    else if (m_selectedPointFlag)
        at = m_selectedPoint;
    else
        return;
    // A point with x of 0 or less stands for no position; this return leaves m_crossDrawn
    // unchanged.
    if (at.x <= 0) return;
    XorPen pen(dc, host->BackColor() ^ host->TextColor());
    const int right = ChartArea().right;
    for (int p = 0; p < m_paneCount; ++p) {
        ::MoveToEx(dc, area.left + at.x, area.top + m_panes[p].rect.top + kCrossTopGap, nullptr);
        ::LineTo(dc, area.left + at.x, area.top + m_panes[p].rect.bottom);
    }
    ::MoveToEx(dc, area.left, area.top + at.y, nullptr);
    ::LineTo(dc, area.left + right, area.top + at.y);
    m_crossDrawn = !m_crossDrawn;
}

// Redraws at the current point to remove the cross, so it must run before the point or the mode
// flags change. Otherwise the second XOR lands elsewhere and leaves two crosses on the view.
void CFxtUnit::EraseCross(HDC dc)
{
    if (m_crossDrawn) DrawCrossCursor(dc);
    m_crossDrawn = false;
}

void CFxtUnit::EraseCrossOnView()
{
    if (!m_crossDrawn || host == nullptr) return;
    ViewDc dc(host->HostWindow());
    EraseCross(dc.Get());
}

// The erase comes first because DrawCrossCursor reads the flags and points that are reset below
// it.
void CFxtUnit::HideCrossCursor(HDC dc)
{
    EraseCross(dc);
    m_crossCursor = 0;
    m_selectedPointFlag = 0;
    m_crossPoint = ChartPoint();
    m_selectedPoint = ChartPoint();
    m_selectedBar = -1;
}

// Shared by the left zoom box and the right-button box; both span from m_zoomBoxPress to the
// pointer. The old outline is drawn again with the old corner before the new corner is stored.
void CFxtUnit::DrawZoomBox(HDC dc, ChartPoint corner)
{
    if (dc == nullptr || host == nullptr) return;
    XorPen pen(dc, host->BackColor() ^ host->TextColor());
    // The min and max allow a drag in any direction, and the +1 is there because Rectangle leaves
    // out the right and bottom edges. A press at x 300 dragged to 200 gives left 200 and right
    // 301.
    auto box = [&](ChartPoint a, ChartPoint b) {
        ::Rectangle(dc, area.left + std::min(a.x, b.x), area.top + std::min(a.y, b.y),
                    area.left + std::max(a.x, b.x) + 1, area.top + std::max(a.y, b.y) + 1);
    };
    if (m_zoomBoxDrawn) box(m_zoomBoxPress, m_zoomBoxCorner);
    m_zoomBoxCorner = corner;
    box(m_zoomBoxPress, m_zoomBoxCorner);
    m_zoomBoxDrawn = true;
}

// Does nothing while m_cursorLock is set, so a drag sets its shape before it takes the lock, and
// the release clears the lock before it asks for the arrow.
void CFxtUnit::SetPointerShape(LPCSTR shape)
{
    if (m_cursorLock == 0) ::SetCursor(::LoadCursorA(nullptr, shape));
}

// A pan drag (left button) moves the bars and the values with the pointer; a stretch drag (right button)
// widens or narrows the bars and the value range around the anchor.
int CFxtUnit::OnPanDrag(int x, int y)
{
    const int bar = BarAt(x);
    const int p = m_dragPane;
    if (p < 0 || p >= m_paneCount) return 0;
    ChartPane& pane = m_panes[p];
    const double value = GetValueFromY(p, y);
    if (m_leftButton) {
        // The anchor stays the bar gripped at the press: with anchor 100 and the pointer over bar
        // 97, the scroll is by 3.
        if (bar != m_anchorBar) ScrollBars(m_anchorBar - bar, 0);
        // On a percent or log axis pane 0 keeps its value range, and the drag moves just the bars.
        const bool shifts = !(p == 0 && (m_axisMode == AXIS_PERCENT || m_axisMode == AXIS_LOG));
        if (shifts && std::fabs(value - m_anchorValue) > 0.0001) {
            // Both ends of the range move by the same amount, so its height is kept. Anchor 10.0
            // and pointer value 9.5 give d = 0.5, and a range of 8 to 12 becomes 8.5 to 12.5.
            const double d = m_anchorValue - value;
            pane.max += d;
            pane.min += d;
            pane.linearMax += d;
            pane.linearMin += d;
        }
    } else if (m_rightButton) {
        const int zoom = StretchZoom(m_zoomCount, bar - m_anchorBar, m_barCount);
        if (zoom != m_zoomCount) {
            m_zoomCount = zoom;
            LayoutBars(0, 1);
        }
        // A step needs a distance of more than 1% of the anchor value. Above the anchor the
        // maximum shrinks to 97% and the scale grows by 1.03; below it the factors swap. The
        // minimum stays put.
        if (std::fabs(value - m_anchorValue) > std::fabs(m_anchorValue) * 0.01) {
            const double grow = value > m_anchorValue ? 0.97 : 1.03;
            pane.max *= grow;
            pane.linearMax *= grow;
            pane.scale *= 2.0 - grow;
            pane.linearScale *= 2.0 - grow;
            // Read again under the new range, so the next step is measured from here and not from
            // the press.
            m_anchorValue = GetValueFromY(p, y);
        }
    }
    ++m_panSteps;
    Paint();
    return 0;
}

// The line across the chart that follows a dragged pane border (XOR: drawn twice it is gone).
void CFxtUnit::DrawBorderLine(HDC dc, int y)
{
    if (dc == nullptr || host == nullptr) return;
    XorPen pen(dc, host->BackColor() ^ host->TextColor());
    ::MoveToEx(dc, area.left, area.top + y, nullptr);
    ::LineTo(dc, area.left + ChartArea().right, area.top + y);
}

// The hover: the value strip of pane 0 and the borders empty the tip; elsewhere the legend icons' texts
// or the hint under the pointer.
int CFxtUnit::OnHover(HDC dc, int x, int y)
{
    // Returning 0 ends the mouse move in OnMouseMove; returning 1 lets it go on to the cross
    // cursor.
    const ChartRect& axis = m_valueAxisRect;
    if (x >= axis.left && x < axis.right && y >= axis.top && y < axis.bottom) {
        HideTip();
        EraseCross(dc);
        if (m_crossCursor) m_crossPoint = ChartPoint();
        return 0;
    }
    if (m_borderDragging || HitPaneBorder(y) >= 0) {
        SetPointerShape(IDC_SIZENS);
        if (m_borderDragging) {
            // The former line is XORed away at its old y before m_borderDragY takes the new one.
            // The first move of a drag has no line to remove.
            if (m_borderLineDrawn) DrawBorderLine(dc, m_borderDragY);
            m_borderDragY = y;
            DrawBorderLine(dc, m_borderDragY);
            m_borderLineDrawn = true;
        }
        EraseCross(dc);
        if (m_crossCursor) m_crossPoint = ChartPoint();
        return 0;
    }
    SetPointerShape(IDC_ARROW);
    if (x != m_tipPoint.x || y != m_tipPoint.y) HideTip();
    std::string text;
    const ChartHitPlaces places = HitPlaces();
    if (places.iconsShown && m_tradingInstance != nullptr && x >= places.tradingIcon.left &&
        x < places.tradingIcon.right && y >= places.tradingIcon.top && y < places.tradingIcon.bottom)
        text = m_tradingLegend;
    else if (places.iconsShown && m_colorKInstance != nullptr && x >= places.colorKIcon.left &&
             x < places.colorKIcon.right && y >= places.colorKIcon.top && y < places.colorKIcon.bottom)
        text = m_colorKLegend;
    // A hint found here replaces an icon's text. It is read from m_tooltipText, which is then set
    // to the final choice, empty if there is none.
    if (BuildHintText(x, y) && !m_tooltipText.empty()) text = m_tooltipText;
    m_tooltipText = text;
    if (!text.empty()) ShowTip(x, y);
    return 1;
}

// The text must already be in m_tooltipText. The point and the count are recorded even when there
// is no tip window.
void CFxtUnit::ShowTip(int x, int y)
{
    m_tipPoint = ChartPoint{x, y};
    ++m_tipsShown;
    if (!m_tooltip || m_tooltip->m_hWnd == nullptr || host == nullptr) return;
    m_tooltip->UpdateTipText(m_tooltipText.c_str(), CWnd::FromHandle(host->HostWindow()));
    m_tooltip->Activate(TRUE);
}

void CFxtUnit::HideTip()
{
    m_tooltipText.clear();
    // Mouse positions reaching the hover are not negative, so this point matches none of them.
    m_tipPoint = ChartPoint{-1, -1};
    if (!m_tooltip || m_tooltip->m_hWnd == nullptr || host == nullptr) return;
    m_tooltip->UpdateTipText("", CWnd::FromHandle(host->HostWindow()));
    m_tooltip->Activate(FALSE);
}

int CFxtUnit::OnMouseMove(int x, int y)
{
    // Windows may send a move without any movement; such repeats are dropped here. OnLButtonDblClk
    // resets m_lastMouse to get past this test.
    if (x == m_lastMouse.x && y == m_lastMouse.y) return 0;
    m_lastMouse = ChartPoint{x, y};
    ViewDc dc(host != nullptr ? host->HostWindow() : nullptr);
    const int bar = BarAt(x);

    if (m_panMode) {
        SetPointerShape(IDC_HAND);
        if (m_panDrag) return OnPanDrag(x, y);
    }
    if (InDateStrip(x, y)) {
        EraseCross(dc.Get());
        if (m_crossCursor) m_crossPoint = ChartPoint();
        SetPointerShape(IDC_SIZEWE);
        // A press in the strip stores an anchor of at least 1, so 0 means that no strip drag is
        // running.
        if (m_anchorBar > 0 && m_leftButton) {
            const int d = bar - m_anchorBar;
            // Zooms while the bar and pixel distances have the same sign. Press x 200 on bar 50,
            // now x 230 over bar 55: 5 * 30 > 0.
            if (d * (x - m_pressPoint.x) > 0) {
                m_zoomCount = DateStripZoom(m_zoomCount, d, m_barCount);
                m_recalc = 1;
                Paint();
                return 0;
            }
            // The zoom changes which bar lies under the pointer, so the signs can part. Once they
            // disagree with both the original press and the moving reference, the reference jumps
            // here: with d = 5 at x 190 after a press at 200, it becomes 190, and a move to 195
            // with d still 5 zooms again.
            if (d * (x - m_pressPoint.x) < 0 && d * (x - m_zoomBoxPress.x) < 0) m_pressPoint.x = x;
        } else if (m_anchorBar > 0 && m_rightButton) {
            if (ScrollBars(m_anchorBar - bar, 1)) Paint();
        }
        return 1;
    }
    if (m_leftButton && m_object.selected && !m_borderDragging) {
        SetPointerShape(IDC_SIZEALL);
        m_cursorLock = 1;
    } else if (m_zoomBoxOpen && m_leftButton && std::abs(x - m_zoomBoxPress.x) > kZoomBoxSlack) {
        DrawZoomBox(dc.Get(), ChartPoint{x, y});
        return 1;
    } else if (m_rightBoxOpen && m_rightButton) {
        DrawZoomBox(dc.Get(), ChartPoint{x, y});
        // ShowContextMenu needs this flag to take the release as the end of a box drag.
        m_rightBoxDrawn = true;
        return 1;
    } else if (OnHover(dc.Get(), x, y) == 0) {
        return 0;
    }
    // The first move that gets this far turns a selected point into the moving cross. The erase
    // needs the flag still set to find the old position.
    if (m_selectedPointFlag) {
        EraseCross(dc.Get());
        m_selectedPointFlag = 0;
        m_crossCursor = 1;
    }
    if (m_crossCursor && InChart(x, y)) {
        EraseCross(dc.Get());
        m_crossPoint = ChartPoint{x, y};
        // Beyond the last bar the cross still follows the pointer, but the selected bar and its
        // values stay as they were.
        if (bar >= 0 && bar < m_barCount) {
            FormatBarValues(bar);
            m_selectedBar = bar;
            m_selectedBarCopy = MainBars()[bar];
        }
        DrawCrossCursor(dc.Get());
        NotifyDataWindow();
    } else {
        EraseCross(dc.Get());
        if (m_crossCursor) m_crossPoint = ChartPoint();
    }
    // Runs with or without the cross; y goes out in view coordinates.
    if (ChartCursorPublisher() != nullptr && bar >= 0 && bar < m_barCount) {
        PublishCursorState(area.top + y, bar);
        Notify(6, 0);
    }
    return 1;
}

int CFxtUnit::OnLButtonDown(int x, int y)
{
    m_leftButton = true;
    m_rightButton = false;
    m_anchorBar = 0;
    m_zoomBoxOpen = false;
    m_zoomBoxDrawn = false;
    if (m_rightBoxLeft) {
        // A right-drag box left over from an earlier right press goes with a repaint.
        m_rightBoxLeft = false;
        m_rightBoxOpen = false;
        m_rightBoxDrawn = false;
        Paint();
    }
    // Two copies of the press: a strip drag may shift m_pressPoint.x, while m_zoomBoxPress stays
    // as the fixed corner of a box.
    m_pressPoint = ChartPoint{x, y};
    m_zoomBoxPress = m_pressPoint;
    if (m_panMode) {
        m_dragPane = PaneAt(y);
        if (m_dragPane >= 0) {
            m_panDrag = true;
            m_anchorBar = BarAt(x);
            m_anchorValue = GetValueFromY(m_dragPane, y);
        }
        return 1;
    }
    // The strip is excluded so that a border close to it cannot take over a strip press.
    if (!InDateStrip(x, y) && HitPaneBorder(y) >= 0) {
        m_borderDragging = true;
        m_borderDragY = y;
        m_borderLineDrawn = false;
        SetPointerShape(IDC_SIZENS);
        m_cursorLock = 1;
        return 1;
    }
    if (InDateStrip(x, y)) {
        // Bar 0 is raised to 1 because an anchor of 0 means no drag.
        m_anchorBar = std::max(BarAt(x), 1);
        if (!m_crossCursor && !m_selectedPointFlag) m_selectedBar = -1;
        return 1;
    }
    // Read before HitTestObject overwrites the selection; a miss needs a repaint just when
    // something was selected.
    const bool wasSelected = m_paint.selection.selected;
    if (HitTestObject(x, y)) {
        Paint();
        return 1;
    }
    if (wasSelected) Paint();
    if (PaneAt(y) >= 0 && InChart(x, y)) m_zoomBoxOpen = true;
    return 1;
}

int CFxtUnit::OnLButtonUp(int x, int y)
{
    if (m_panDrag) {
        m_panDrag = false;
        m_dragPane = -1;
        m_anchorBar = 0;
        m_leftButton = false;
        return 1;
    }
    if (m_borderDragging) {
        if (m_borderLineDrawn && host != nullptr) {
            ViewDc dc(host->HostWindow());
            DrawBorderLine(dc.Get(), m_borderDragY);
        }
        m_borderDragging = false;
        m_borderLineDrawn = false;
        // The release y is stored before DragPaneBorder, which takes no arguments.
        m_borderDragY = y;
        m_cursorLock = 0;
        SetPointerShape(IDC_ARROW);
        DragPaneBorder();
        m_leftButton = false;
        return 1;
    }
    m_cursorLock = 0;
    // The width is judged by the last corner drawn, so a plain click or a tiny drag does not zoom.
    const bool box = m_zoomBoxOpen && m_zoomBoxDrawn && std::abs(m_zoomBoxCorner.x - m_zoomBoxPress.x) > kZoomBoxSlack;
    if (m_zoomBoxDrawn && host != nullptr) {
        // The outline drawn last is drawn once more, which takes it away.
        ViewDc dc(host->HostWindow());
        if (dc.Get() != nullptr) {
            XorPen pen(dc.Get(), host->BackColor() ^ host->TextColor());
            ::Rectangle(dc.Get(), area.left + std::min(m_zoomBoxPress.x, m_zoomBoxCorner.x),
                        area.top + std::min(m_zoomBoxPress.y, m_zoomBoxCorner.y),
                        area.left + std::max(m_zoomBoxPress.x, m_zoomBoxCorner.x) + 1,
                        area.top + std::max(m_zoomBoxPress.y, m_zoomBoxCorner.y) + 1);
        }
    }
    if (box) {
        const ZoomBoxLayout layout =
            ZoomBoxResult(GetBarFromX(m_zoomBoxPress.x), GetBarFromX(x), m_firstVisible, m_barCount);
        if (layout.changed) {
            m_firstVisible = layout.first;
            m_lastVisible = layout.last;
            m_zoomCount = layout.zoom;
            m_selectedBar = -1;
        }
        ++m_zoomBoxes;
        m_recalc = 1;
        Paint();
    }
    m_leftButton = false;
    m_anchorBar = 0;
    m_zoomBoxOpen = false;
    m_zoomBoxDrawn = false;
    return 1;
}

int CFxtUnit::OnRButtonDown(int x, int y)
{
    m_rightButton = true;
    m_leftButton = false;
    m_anchorBar = 0;
    m_pressPoint = ChartPoint{x, y};
    m_zoomBoxPress = m_pressPoint;
    const int pane = PaneAt(y);
    // A press outside the panes keeps the earlier context pane.
    if (pane >= 0) m_contextPane = pane;
    if (m_panMode) {
        m_dragPane = pane;
        if (pane >= 0) {
            m_panDrag = true;
            m_anchorBar = BarAt(x);
            m_anchorValue = GetValueFromY(pane, y);
        }
        return 1;
    }
    if (InDateStrip(x, y)) {
        m_anchorBar = std::max(BarAt(x), 1);
        return 1;
    }
    if (m_rightBoxLeft) {
        m_rightBoxLeft = false;
        Paint();
    }
    m_rightBoxOpen = pane >= 0 && InChart(x, y);
    m_rightBoxDrawn = false;
    // Without this reset DrawZoomBox would start by "erasing" an outline that is not there, and so
    // draw it.
    m_zoomBoxDrawn = false;
    // Survives the release, so the next press of either button repaints the chart.
    m_rightBoxLeft = m_rightBoxOpen;
    return 1;
}

int CFxtUnit::OnRButtonUp(int x, int y)
{
    // Taken before the resets below. A finished pan or strip drag opens no menu.
    const bool dragEnded = m_panDrag || m_anchorBar != 0;
    m_rightButton = false;
    m_anchorBar = 0;
    m_panDrag = false;
    m_dragPane = -1;
    if (dragEnded) {
        m_rightBoxOpen = false;
        return 0;
    }
    const int shown = ShowContextMenu(x, y);
    // Cleared after the menu call, because ShowContextMenu tests it to recognise a box drag.
    m_rightBoxOpen = false;
    return shown;
}

// A sub-pane shown alone under pane 0 by moving it to pane 1 and keeping two panes; the second
// double-click brings the panes back in their order.
void CFxtUnit::ToggleEnlargedPane(int pane)
{
    if (!m_enlarged) {
        if (m_paneCount <= 2 || pane < 1 || pane >= m_paneCount) return;
        m_enlarged = true;
        m_enlargedPane = pane;
        m_savedPaneCount = m_paneCount;
        m_savedCurrentPane = m_currentPane;
        const char* names = &m_user.favUseZb[0][0];
        m_savedFavourites.assign(names, names + sizeof m_user.favUseZb);
        // The swap precedes the cut to two panes so that the chosen pane is the one kept. With
        // panes 0 1 2 3 and pane 3 chosen, the order is 0 3 2 1 and the first two show; the same
        // swap later restores it.
        std::swap(m_panes[1], m_panes[pane]);
        m_twoPaneLayout = 1;
        SetPaneCount(2, true);
        m_currentPane = 1;
        return;
    }
    m_twoPaneLayout = 0;
    // The count comes back first, since the swap index is checked against m_paneCount. An enlarged
    // pane 1 was swapped with itself and needs no swap back.
    SetPaneCount(m_savedPaneCount, true);
    if (m_enlargedPane > 1 && m_enlargedPane < m_paneCount) std::swap(m_panes[1], m_panes[m_enlargedPane]);
    if (m_savedFavourites.size() == sizeof m_user.favUseZb)
        std::memcpy(&m_user.favUseZb[0][0], m_savedFavourites.data(), sizeof m_user.favUseZb);
    m_enlarged = false;
    // Kept within the restored panes: a saved 3 with three panes becomes 2.
    m_currentPane = std::min(m_savedCurrentPane, m_paneCount - 1);
    m_layoutStale = 1;
    Paint();
}

// Relies on m_object from the press before it, since Windows sends a button-down ahead of the
// double-click.
int CFxtUnit::OnLButtonDblClk(int x, int y)
{
    if (m_object.selected && m_object.kind == KIND_THUNDER) {
        ShowInfoMine(m_object.formula);
        return 1;
    }
    if (m_object.selected && m_object.kind == KIND_GGBW) {
        ShowInfoPages(false, true, m_object.formula);
        Paint();
        return 1;
    }
    const ChartRect& axis = m_valueAxisRect;
    if (x >= axis.left && x < axis.right && y >= axis.top && y < axis.bottom) {
        if (flag == 0 && host != nullptr) ::PostMessageA(host->MainWindow(), WM_COMMAND, kEnterIntradayCommand, 0);
        return 1;
    }
    const int pane = PaneAt(y);
    if (pane < 0 || !InChart(x, y)) return 1;
    if (pane >= 1 || m_enlarged) {
        // In the enlarged state the argument is not used, and a double-click on pane 0 changes
        // nothing.
        if (pane >= 1) ToggleEnlargedPane(pane);
        return 1;
    }
    if (m_crossCursor) {
        // Switches the cross off through the same path as the Escape key.
        OnKeyDown(VK_ESCAPE, 0);
        return 1;
    }
    m_crossCursor = 1;
    OpenDataWindow();
    m_crossPoint = ChartPoint();
    // Makes the call below pass the repeat test, so the cross can appear without waiting for a
    // real move.
    m_lastMouse = ChartPoint{-1, -1};
    m_selectedBar = -1;
    OnMouseMove(x, y);
    return 1;
}

int CFxtUnit::OnMouseMessage(UINT message, LPARAM lParam)
{
    if (!m_loaded) return 1;
    if (m_multi && message != WM_LBUTTONUP && message != WM_RBUTTONUP) return 1;
    // The cast to short keeps the sign: 0xFFF6 must read as -10, not 65526.
    const int x = static_cast<short>(LOWORD(lParam)) - area.left;
    const int y = static_cast<short>(HIWORD(lParam)) - area.top;
    if (x < 0 || y < 0 || x >= area.right - area.left || y >= area.bottom - area.top) {
        // A release outside the unit clears just the button flag; the release handlers do not run.
        if (message == WM_LBUTTONUP) m_leftButton = false;
        if (message == WM_RBUTTONUP) m_rightButton = false;
        return 1;
    }
    // OnLineMouse gets these messages first, and a nonzero result keeps them from the chart's own
    // handlers.
    if ((message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) && OnLineMouse(message, x, y))
        return 1;
    switch (message) {
    case WM_MOUSEMOVE:
        if (area.right - area.left < 5 || area.bottom - area.top < 5) return 1;
        return OnMouseMove(x, y);
    case WM_LBUTTONDOWN: return OnLButtonDown(x, y);
    case WM_LBUTTONUP: return OnLButtonUp(x, y);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(x, y);
    case WM_RBUTTONDOWN: return OnRButtonDown(x, y);
    case WM_RBUTTONUP: return OnRButtonUp(x, y);
    default: return 1;
    }
}

}  // namespace units

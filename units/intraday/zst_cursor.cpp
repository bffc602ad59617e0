// The intraday chart's axis labels with their highlight under the cursor, the cross cursor (drawn in XOR
// on the window so that a move redraws only the cross and two strips) and its information box, and the
// keyboard steps of the cursor.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/number_format.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "ui/chart_draw.h"
#include "ui/draw_tools.h"
#include "units/intraday/zst_unit.h"

namespace units {

using namespace intraday;

namespace {

constexpr int kColorBack = 0, kColorAxisText = 2, kColorUp = 3, kColorDown = 4, kColorLevel = 5, kColorText = 9;
// The left strip's width is also the width of the information box, which is drawn over it.
constexpr int kTimeStripHeight = 18, kLeftStrip = 55, kRightStrip = 50;

COLORREF Scheme(int i) { return g_DrawTools.SchemeColor(i); }

// An off-screen DC of w x h compatible with the window's, selected into a bitmap; copied to the window on Put.
class StripBuffer {
public:
    // The bitmap is made compatible with the screen DC and not with m_dc, because a new memory DC
    // holds a one-pixel monochrome bitmap and a bitmap matched to it would have no colours.
    StripBuffer(HDC screen, int width, int height) : m_screen(screen), m_width(width), m_height(height)
    {
        m_dc.Attach(::CreateCompatibleDC(screen));
        // At least one pixel each way, since CreateCompatibleBitmap answers a zero size with a
        // monochrome 1 x 1 bitmap.
        m_bitmap = ::CreateCompatibleBitmap(screen, std::max(1, width), std::max(1, height));
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    // The old bitmap goes back first, as GDI does not delete a bitmap that is still selected into
    // a DC. Detach takes the handle away from m_dc, so that the CDC destructor does not delete it
    // a second time.
    ~StripBuffer()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc.Detach());
    }
    // A copy would delete the same DC and bitmap twice.
    StripBuffer(const StripBuffer&) = delete;
    StripBuffer& operator=(const StripBuffer&) = delete;
    CDC& Dc() { return m_dc; }
    // Only the first width columns are copied, so a strip can show less than its bitmap holds; the
    // height is the whole bitmap's.
    void Put(int x, int y, int width) { ::BitBlt(m_screen, x, y, width, m_height, m_dc, 0, 0, SRCCOPY); }
    int Width() const { return m_width; }

private:
    HDC m_screen;
    int m_width, m_height;
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// An index whose base is above 1000 and any record of klass 5 are labelled without decimals; an
// index at exactly 1000 keeps its own count.
int PriceDecimals(int decimals, bool index, double base, int klass)
{
    if ((index && base > 1000) || klass == 5) return 0;
    return decimals;
}

}  // namespace

// Draws the labels of one strip: 0 time, 1 left, 2 right, any other value the compact form. value
// is the cursor's position in the unit's coordinates, an x for the time strip and a y for the side
// strips, and counts only with highlight. The side strips place their text from column 0, and the
// time strip begins at the unit's x 0, so only y needs shifting.
void CZstUnit::DrawAxisLabels(CDC& dc, int x0, int y0, int strip, bool highlight, int value)
{
    const Plot plot = MakePlot();
    const Layout& l = plot.layout;
    dc.SetBkMode(TRANSPARENT);
    g_DrawTools.SelectFont(&dc, 1);
    // Without a base price or an axis there is nothing to scale by; the strip then stays as the
    // caller filled it.
    if (m_base <= kNoPrice || plot.axis.total <= 0) return;
    // The price pane is symmetric about m_base, with m_ranges.half on each side. A half of 0.60
    // over 3 rows gives a step of 0.20.
    const double step = m_ranges.half / l.priceRows;
    const int digits = PriceDecimals(decimals, isIndex != 0, m_base, record != nullptr ? record->klass : 0);
    const int volumeRows = l.volumeRows;
    const double volumeStep = static_cast<double>(m_ranges.maxVolume) / volumeRows;
    const bool classThree = ClassThree();
    // Strips are drawn in their own coordinates: y0 and x0 shift the unit's into them.
    auto price = [&](int y, double v, int width) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", digits, v);
        g_DrawTools.DrawRightText(&dc, 0, y - y0, g_DrawTools.PriceColor(static_cast<float>(v), m_quote.prevClose),
                                  width, text);
    };
    switch (strip) {
    case 1:    // left
    case 2: {  // right
        const bool left = strip == 1;
        const int width = left ? kLeftStrip - 3 : kRightStrip - 2;
        for (int i = 0; i < l.priceRows; ++i) {
            // Multiplying before dividing keeps the rounding from adding up over the rows. With
            // top 20, middle 140 and 4 rows, row 1 lies at 20 + 120 * 1 / 4 = 50 and its text
            // starts at 43.
            const int y = l.top + (l.middle - l.top) * i / l.priceRows - 7;
            // Row 0 is the pane's top and gets the full half; the last row of this loop is one
            // step above the base.
            const double distance = (l.priceRows - i) * step;
            if (left)
                price(y, m_base + distance, width);
            else {
                char text[32];
                PercentLabel(distance, m_base, text, sizeof text);
                g_DrawTools.DrawRightText(&dc, 1, y - y0, Scheme(kColorUp), width, text);
            }
        }
        // Starts at 1 because the middle line gets its own label after the loop, and runs through
        // priceRows to label the pane's bottom.
        for (int i = 1; i <= l.priceRows; ++i) {
            const int y = l.middle + (l.priceBottom - l.middle) * i / l.priceRows - 7;
            const double distance = i * step;
            if (left)
                price(y, m_base - distance, width);
            else {
                char text[32];
                // The distance is passed without a sign for both halves, so the colour alone tells
                // a fall from a rise in the right strip.
                PercentLabel(distance, m_base, text, sizeof text);
                g_DrawTools.DrawRightText(&dc, 1, y - y0, Scheme(kColorDown), width, text);
            }
        }
        if (left)
            price(l.middle - 7, m_base, width);
        else
            g_DrawTools.DrawRightText(&dc, 1, l.middle - 7 - y0, Scheme(kColorLevel), width, "0.00%");
        for (int i = 1; i < volumeRows; ++i) {  // the top row is the price pane's bottom label
            // Volume rows are counted upwards from the pane's bottom; the zero line itself gets no
            // label.
            const int y = l.volumeBottom - (l.volumeBottom - l.priceBottom) * i / volumeRows - 7;
            double v = i * volumeStep;
            // For a class-three record the right strip carries a second scale from oiMin to oiMax,
            // while the left one keeps the volume. This scale does not start at zero.
            if (!left && classThree) v = m_ranges.oiMin + (m_ranges.oiMax - m_ranges.oiMin) * i / volumeRows;
            // The cap keeps the conversion inside the range of int, which ends at 2147483647; a
            // value of 3.1e9 is shown as 2e9.
            g_DrawTools.DrawRightText(&dc, left ? 0 : 1, y - y0, Scheme(kColorAxisText), width,
                                      FormatVolume(static_cast<int>(std::min(v, 2e9))));
        }
        if (l.thirdPane) {
            for (int i = 0; i < l.thirdRows; ++i) {
                const int y = l.bottom - (l.bottom - l.volumeBottom) * i / l.thirdRows - 7;
                char text[32];
                // In the ZST_LB style the third pane runs from seriesMin to seriesMax, in the
                // others from 0 to pairMax in whole numbers: a pairMax of 1000 over 3 rows gives
                // 333 and 666.
                if (style == ZST_LB)
                    std::snprintf(text, sizeof text, "%.2f",
                                  m_ranges.seriesMin + (m_ranges.seriesMax - m_ranges.seriesMin) * i / l.thirdRows);
                else
                    std::snprintf(text, sizeof text, "%d", m_ranges.pairMax * i / l.thirdRows);
                // Row 0 is the pane's bottom line and stays without a label.
                if (i > 0) g_DrawTools.DrawRightText(&dc, left ? 0 : 1, y - y0, Scheme(kColorAxisText), width, text);
            }
        }
        // The top and bottom border lines are excluded; MoveCursor clamps its y to one pixel
        // inside them for that reason.
        if (highlight && value > l.top && value < l.bottom) {
            char text[32];
            // The pane under the cursor decides the scale, and a border line between two panes
            // belongs to the upper one.
            if (value <= l.priceBottom) {
                // The row placement turned round, from pixel to price. With half 0.60, base 10.00,
                // top 20 and middle 140, a cursor at 80 gives 0.60 * 60 / 120 + 10.00 = 10.30.
                // Below the middle the difference is negative and the price falls under the base.
                // The max avoids a division by zero in a pane without height.
                const double v = m_ranges.half * (l.middle - value) / std::max(1, l.middle - l.top) + m_base;
                std::snprintf(text, sizeof text, digits >= 3 ? "%9.3f" : digits == 2 ? "%9.2f" : "%9.0f", v);
            } else if (value <= l.volumeBottom) {
                // Volume grows upwards from volumeBottom, so the distance is measured from there:
                // 30 pixels up in a pane of 60 is half of maxVolume.
                const double v = static_cast<double>(l.volumeBottom - value) * m_ranges.maxVolume /
                                 std::max(1, l.volumeBottom - l.priceBottom);
                std::snprintf(text, sizeof text, "%9.0f", v);
            } else if (style == ZST_LB) {
                const double v = m_ranges.seriesMin + (m_ranges.seriesMax - m_ranges.seriesMin) * (l.bottom - value) /
                                                          std::max(1, l.bottom - l.volumeBottom);
                std::snprintf(text, sizeof text, "%9.2f", v);
            } else {
                const double v =
                    static_cast<double>(m_ranges.pairMax) * (l.bottom - value) / std::max(1, l.bottom - l.volumeBottom);
                std::snprintf(text, sizeof text, "%9.0f", v);
            }
            // The box is 16 pixels high and ends at the cursor's line, so the text stands above
            // the line.
            const RECT box = {0, value - 16 - y0, left ? kLeftStrip : kRightStrip, value - y0};
            DrawTextBox(g_DrawTools, &dc, box, "%s", text);
        }
        break;
    }
    case 0: {  // time
        const int y = l.bottom + 2 - y0;
        const bool full = IsFullStyle(style);
        // A label is drawn at every second step only, so 30 minutes gives hourly labels: a segment
        // from 09:30 to 11:30 shows 09:30, 10:30 and 11:30.
        int stepMinutes = full ? 30 : 180;
        // Long extended days take steps three times as wide, which keeps the labels from running
        // into each other.
        if (isExtended && plot.axis.dayLength > 500) stepMinutes = full ? 90 : 540;
        const CSize width = dc.GetTextExtent("00:00", 5);
        if (m_multiDay) {
            for (int slot = 0; slot < m_days; ++slot) {
                // The date is cut into month and day by its last four digits: a value ending in
                // 0315 is shown as 03/15.
                const int date = m_data->dayDate[slot];
                const int x = plot.MinuteToX(plot.axis.firstOpen(), slot);
                g_DrawTools.TextOutFmt(&dc, x + 2, y, Scheme(kColorAxisText), "%02d/%02d", date / 100 % 100,
                                       date % 100);
            }
            // Slot -1 is the current day, to the right of the past ones; it is marked with its
            // opening time instead of a date.
            const int open = plot.axis.firstOpen();
            const int x = plot.MinuteToX(open, -1);
            g_DrawTools.TextOutFmt(&dc, x + 2, y, Scheme(kColorAxisText), "%02d:%02d", open / 60, open % 60);
        } else {
            const double ppm = plot.PixelsPerMinute();
            // Minutes of the segments already passed. Breaks between segments add nothing, so they
            // take no width on the axis.
            int offset = 0;
            for (int s = 0; s < plot.axis.count; ++s) {
                const AxisSegment& seg = plot.axis.segments[s];
                int count = 0;
                for (int m = 0; m <= seg.close - seg.open; m += stepMinutes, ++count) {
                    if (count % 2 != 0) continue;
                    const int minute = seg.open + m;
                    // The opening label starts at its minute, while the others are moved left by
                    // the text width and end at theirs, so the closing label stays within its
                    // segment.
                    const int x = l.left + static_cast<int>((offset + m) * ppm) - (m == 0 ? 0 : width.cx);
                    if (m == 0 && s > 0) continue;  // the previous close's label stands there
                    g_DrawTools.TextOutFmt(&dc, std::max(0, x), y, Scheme(kColorAxisText), "%02d:%02d", minute / 60,
                                           minute % 60);
                }
                offset += seg.close - seg.open;
            }
        }
        if (highlight && value > l.left && value <= l.right) {
            const int minute = plot.XToMinute(value);
            // The box ends at the cursor's x and is as wide as a time label plus 4 pixels, so it
            // lies left of the cross line.
            const RECT box = {value - width.cx - 4, y - 1, value, y + 16};
            DrawTextBox(g_DrawTools, &dc, box, "%02d:%02d", minute / 60, minute % 60);
        }
        break;
    }
    default: {  // compact: left-aligned one pixel right of the chart
        const int x = 1;
        // Unlike the strips, this form does not subtract y0, so the DC's origin has to be the
        // unit's. It shows no highlight and no third pane.
        auto put = [&](int yy, double v) {
            g_DrawTools.TextOutFmt(&dc, x, yy - 7, g_DrawTools.PriceColor(static_cast<float>(v), m_quote.prevClose),
                                   "%.*f", digits, v);
        };
        put(l.middle, m_base);
        for (int i = 0; i < l.priceRows; ++i)
            put(l.top + (l.middle - l.top) * i / l.priceRows, m_base + (l.priceRows - i) * step);
        for (int i = 1; i <= l.priceRows; ++i)
            put(l.middle + (l.priceBottom - l.middle) * i / l.priceRows, m_base - i * step);
        for (int i = 1; i < volumeRows; ++i) {
            const int yy = l.volumeBottom - (l.volumeBottom - l.priceBottom) * i / volumeRows;
            g_DrawTools.TextOutFmt(&dc, x, yy - 7, Scheme(kColorAxisText), "%s",
                                   FormatVolume(static_cast<int>(std::min(i * volumeStep, 2e9))));
        }
        break;
    }
    }
    (void)x0;
}

// One strip again, through its own bitmap: 0 the time strip below the chart, 1 the left strip, 2 the right.
void CZstUnit::DrawAxisStrip(CDC* dc, int strip, bool highlight, int value)
{
    // Only the full styles have strips around the chart.
    if (host == nullptr || host->HostWindow() == nullptr || !IsFullStyle(style)) return;
    const Layout l = MakePlot().layout;
    HWND wnd = host->HostWindow();
    // A null dc means that the window's DC is fetched here, and only then is it released at the
    // end.
    HDC screen = dc != nullptr ? dc->GetSafeHdc() : ::GetDC(wnd);
    if (screen == nullptr) return;
    {
        // x and y are in the unit's coordinates; shown is the number of columns that reach the
        // window.
        int x = 0, y = 0, width = 0, height = 0, shown = 0;
        if (strip == 0) {
            x = 0, y = l.bottom + 1, width = local.right - kRightStrip, height = 17, shown = width;
        } else if (strip == 1) {
            x = 0, y = 0, width = kLeftStrip, height = local.bottom - kTimeStripHeight, shown = width;
        } else {
            // This strip begins one pixel right of the chart, so one column less than its width is
            // copied.
            x = l.right + 1, y = 0, width = kRightStrip, height = local.bottom - kTimeStripHeight,
            shown = kRightStrip - 1;
        }
        if (width > 0 && height > 0) {
            StripBuffer buffer(screen, width, height);
            // Put copies every pixel of the strip, so this fill is what wipes the old labels and
            // the highlight box from the window.
            buffer.Dc().FillSolidRect(0, 0, width, height, Scheme(kColorBack));
            if (strip == 0) {
                g_DrawTools.SelectPen(&buffer.Dc(), 0);
                buffer.Dc().MoveTo(0, 0);
                DrawAxisLabels(buffer.Dc(), 0, y, 0, highlight, value);
            } else {
                DrawAxisLabels(buffer.Dc(), x, y, strip, highlight, value);
            }
            buffer.Put(area.left + x, area.top + y, shown);
        }
    }
    if (dc == nullptr) ::ReleaseDC(wnd, screen);
}

// Moves the cross to x, y, given in the unit's coordinates; windowCoords adds the unit's place in
// the window for a DC that covers the whole window. A stored position of 0, 0 stands for no cross
// drawn yet. With the cross switched off only the axis highlights are moved.
void CZstUnit::DrawCursor(CDC* dc, int x, int y, bool windowCoords)
{
    const Plot plot = MakePlot();
    const Layout& l = plot.layout;
    if (l.left < 0 || l.top < 0 || l.right > local.right || l.bottom > local.bottom || host == nullptr) return;
    if (TooSmall(style, local.right, local.bottom)) return;
    HWND wnd = host->HostWindow();
    HDC screen = dc != nullptr ? dc->GetSafeHdc() : ::GetDC(wnd);
    if (screen == nullptr) return;
    const int ox = windowCoords ? area.left : 0, oy = windowCoords ? area.top : 0;
    if (m_cursorOn) {
        const int oldRop = ::SetROP2(screen, R2_XORPEN);
        // XOR of the two colours: on a background pixel back ^ (back ^ text) gives the text
        // colour, and a second pass gives the old pixel back.
        HPEN pen = ::CreatePen(PS_SOLID, 1, Scheme(kColorBack) ^ Scheme(kColorText));
        HGDIOBJ oldPen = ::SelectObject(screen, pen);
        auto cross = [&](int cx, int cy) {
            ::MoveToEx(screen, ox + cx, oy + l.top, nullptr);
            ::LineTo(screen, ox + cx, oy + l.bottom);
            ::MoveToEx(screen, ox + l.left, oy + cy, nullptr);
            ::LineTo(screen, ox + l.right, oy + cy);
        };
        // The old cross is removed by drawing it once more at its stored place, so m_cursorX and
        // m_cursorY must match what is on the window.
        if (m_cursorX != 0 || m_cursorY != 0) cross(m_cursorX, m_cursorY);
        cross(x, y);
        ::SelectObject(screen, oldPen);
        ::DeleteObject(pen);
        ::SetROP2(screen, oldRop);
        m_cursorX = x;
        m_cursorY = y;
        m_cursorVisible = true;
    }
    if (dc == nullptr) ::ReleaseDC(wnd, screen);
    // Offline no answer is awaited, so the chart counts as ready without m_loaded.
    const bool ready = m_loaded || !Online();
    if (m_base > kNoPrice && ready) {
        // Remembered so that EraseCursor can clear the strips even when the cross is switched off.
        m_axisHighlight = true;
        // The strips and the information box add the unit's offset themselves, so they go through
        // the window's own DC, whichever DC the cross was drawn on.
        DrawAxisStrip(nullptr, 0, true, x);
        DrawAxisStrip(nullptr, 2, true, y);
        if (m_cursorOn) {
            HDC window = ::GetDC(wnd);
            CDC* wrapped = CDC::FromHandle(window);
            DrawInfoBox(*wrapped, x);
            ::ReleaseDC(wnd, window);
        }
    }
}

void CZstUnit::EraseCursor(CDC* dc)
{
    if (m_cursorOn && m_cursorVisible) {
        DrawAxisStrip(dc, 1, false, 0);
        // The stored position is cleared before DrawCursor runs, so that it draws the cross once.
        // Were it left in, the old and the new cross would fall on each other, cancel out, and the
        // cross would stay on the window.
        if (m_cursorX != 0 || m_cursorY != 0) {
            const int x = m_cursorX, y = m_cursorY;
            // Drawing the same cross again in XOR takes it away.
            m_cursorX = m_cursorY = 0;
            const bool on = m_cursorOn;
            DrawCursor(dc, x, y, true);
            m_cursorOn = on;
        }
        // DrawCursor has just stored the position, set the visible flag and highlighted the strips
        // again, so all of this is undone after the call and not before it.
        m_cursorX = m_cursorY = 0;
        m_cursorVisible = false;
        DrawAxisStrip(dc, 0, false, 0);
        DrawAxisStrip(dc, 2, false, 0);
        m_axisHighlight = false;
        return;
    }
    if (m_cursorOn) return;
    // The cross is off here, but a mouse move may still have left highlights on the two strips.
    if (m_axisHighlight) {
        DrawAxisStrip(dc, 0, false, 0);
        DrawAxisStrip(dc, 2, false, 0);
        m_axisHighlight = false;
    }
}

// The record under x: today's, or in multi-day mode the day slot's; null outside the data.
const MinutePoint* CZstUnit::PointAtX(int x, int* day, float* prevClose) const
{
    // Both out values are set on every path, also when the result is null.
    const Plot plot = MakePlot();
    const int slot = plot.DayAtX(x);
    *day = slot;
    // The scan below keeps the last record whose minute is not later than the one under x; a place
    // before the first record gives record 0.
    const int minute = plot.XToMinute(x);
    int elapsed = 0;
    for (int i = 0; i < m_sessionLength; ++i)
        if (MinuteOfRecord(i, sessions) <= minute) elapsed = i;
    if (slot >= 0) {
        *prevClose = m_data->dayPrev[slot];
        // A day slot without a previous close has not been filled.
        if (*prevClose < kNoPrice) return nullptr;
        return &m_data->days[slot][std::clamp(elapsed, 0, m_sessionLength - 1)];
    }
    *prevClose = m_quote.prevClose;
    // Only the minutes shown can be read, so a replay does not give away later ones. Right of the
    // last one the cursor keeps to it: with 100 shown, an elapsed of 180 reads record 99.
    const int shown = std::clamp(m_shown, 0, m_count);
    if (shown <= 0) return nullptr;
    return &m_data->points[std::clamp(elapsed, 0, shown - 1)];
}

// Builds the box in its own bitmap and puts it over the left strip in one copy. The rows are pairs
// of a name and a value, added from the top in a fixed order for the record that PointAtX finds.
void CZstUnit::DrawInfoBox(CDC& dc, int x)
{
    if (m_base <= kNoPrice || !(m_loaded || !Online()) || record == nullptr) return;
    int day = -1;
    float prev = 0;
    const MinutePoint* p = PointAtX(x, &day, &prev);
    if (p == nullptr) return;
    const Layout l = MakePlot().layout;
    // 432 pixels at most, less in a low unit. With the chart's top at 20 the first pair starts at
    // 22 and 12 pairs of 32 pixels fit.
    const int height = std::min(static_cast<int>(local.bottom) - kTimeStripHeight, 2 * 18 * 12);
    StripBuffer box(dc.GetSafeHdc(), kLeftStrip, height);
    CDC& b = box.Dc();
    b.FillSolidRect(0, 0, kLeftStrip, height, Scheme(kColorBack));
    g_DrawTools.SelectBrush(&b, 6);
    g_DrawTools.SelectPen(&b, 0);
    b.Rectangle(0, l.top, kLeftStrip, height);
    b.SetBkMode(TRANSPARENT);
    g_DrawTools.SelectFont(&b, 4);
    int y = l.top + 2;
    const COLORREF label = Scheme(kColorAxisText);
    auto pair = [&](const char* name, COLORREF color, const char* value) {
        // A pair that would pass the bottom is left out and y stays, so the later ones are left
        // out too; the order of the calls is the order of importance.
        if (y + 32 > height) return;
        g_DrawTools.TextOutFmt(&b, 2, y, label, "%s", name);
        g_DrawTools.DrawRightText(&b, 0, y + 15, color, kLeftStrip - 3, value);
        y += 32;
    };
    char text[48];
    if (day >= 0) {
        const int date = m_data->dayDate[day];
        std::snprintf(text, sizeof text, "%02d/%02d", date / 100 % 100, date % 100);
        pair("日期", label, text);
    }
    std::snprintf(text, sizeof text, "%02d:%02d", p->minute / 60, p->minute % 60);
    pair("时间", label, text);
    // Large numbers lose decimals to fit the narrow box: 12345.67 is shown as 12345.7. The larger
    // of price and average decides for both.
    const int big =
        p->price >= 100000 || p->average >= 100000 ? 0 : (p->price >= 10000 || p->average >= 10000 ? 1 : decimals);
    std::snprintf(text, sizeof text, "%.*f", big, p->price);
    pair("价位", g_DrawTools.PriceColor(p->price, prev), text);
    std::snprintf(text, sizeof text, "%.*f", big, p->average);
    pair("均价", g_DrawTools.PriceColor(p->average, prev), text);
    // A minute without a price shows no change instead of a fall by the whole previous close.
    const double change = p->price > kNoPrice ? p->price - prev : 0;
    std::snprintf(text, sizeof text, "%.*f", decimals, change);
    pair("涨跌", g_DrawTools.PriceColor(p->price, prev), text);
    std::snprintf(text, sizeof text, "%.2f%%", prev > kNoPrice ? change * 100 / prev : 0.0);
    pair("涨幅", g_DrawTools.PriceColor(p->price, prev), text);
    pair(isIndex ? "成交额" : "成交量", Scheme(kColorAxisText), FormatVolume(p->volume));
    if (!isIndex && IsNonBondStock(market, record->code)) {
        // For example a volume of 500 with a unit of 100 at 12.30 gives 615000. An index has no
        // such row, because its volume row already carries this title.
        const double amount = static_cast<double>(p->volume) * record->unit * p->price;
        pair("成交额", label, FormatVolume(static_cast<int>(std::min(amount, 2e9))));
    }
    if (isLowFund) {
        // For these funds the record's cumulative field holds the fund's value per minute, not a
        // volume.
        const float v = p->cumulative;
        if (IsEtfStock(record)) {
            std::snprintf(text, sizeof text, "%.3f", v);
            pair("IOPV", label, text);
            std::snprintf(text, sizeof text, "%.3f", p->price - v);
            pair("溢折价", label, text);
            // The premium is measured against the value and not the price: 1.020 against 1.000
            // gives 2.00%. Without a value it is shown as zero.
            std::snprintf(text, sizeof text, "%.2f%%", v > kNoPrice ? (p->price - v) * 100 / v : 0.0);
            pair("溢折率", label, text);
        } else {
            std::snprintf(text, sizeof text, "%.4f", v);
            pair("时净值", label, text);
        }
    }
    if (!isExtended && style == ZST_LB && day < 0) {
        // The pointer difference is the minute's index. It holds only because PointAtX returns a
        // record of m_data->points whenever day is negative, hence the test on day above.
        std::snprintf(text, sizeof text, "%9.2f", m_data->series[p - m_data->points]);
        pair(isIndex ? "多空" : "量比", label, text);
    }
    if (!isExtended && style == ZST_MMLD && day < 0) {
        pair(isIndex ? "涨家" : "委买", label, FormatVolume(p->pairFirst));
        pair(isIndex ? "跌家" : "委卖", label, FormatVolume(p->pairSecond));
    }
    if (ClassThree()) pair("持仓量", label, FormatVolume(ExtraInt(*p)));
    box.Put(area.left, area.top, kLeftStrip);
}

// The number of minutes with data, counted from the left end of the axis; MoveCursor passes it to
// MoveCursorX.
int CZstUnit::DataMinutesFromAxisStart() const
{
    int d = m_count;
    if (m_multiDay) d += m_sessionLength * m_days;
    const Plot plot = MakePlot();
    // On a half-day or extended axis the data can begin before the axis does, and those records
    // must not count. With 100 records of which record 30 is at the first open, atStart is 31 and
    // 70 remain.
    if ((plot.axis.halfDay || isExtended) && plot.axis.count > 0) {
        int atStart = 0;
        for (int i = 0; i < m_count; ++i)
            if (MinuteOfRecord(i, sessions) <= plot.axis.firstOpen()) atStart = i + 1;
        d = m_count - atStart + 1;
    }
    return std::max(d, 1);
}

// Steps the cursor by key: the new x comes from MoveCursorX, and y follows the price of the minute
// found there.
void CZstUnit::MoveCursor(int direction, int step)
{
    // The first key press only has to switch the cross on. The chart is painted afresh, and the
    // cleared position tells DrawCursor that there is no old cross to remove.
    if (!m_cursorOn) {
        m_cursorOn = true;
        m_cursorVisible = true;
        m_cursorX = m_cursorY = 0;
        Paint();
    }
    const Plot plot = MakePlot();
    const int x = MoveCursorX(plot, m_cursorX, direction, step, DataMinutesFromAxisStart());
    int day = -1;
    float prev = 0;
    const MinutePoint* p = PointAtX(x, &day, &prev);
    // Kept one pixel inside the plot, where DrawAxisLabels still draws its highlight; without a
    // record the cross goes to the middle line.
    const int y = p != nullptr ? std::clamp(plot.PriceToY(p->price), plot.layout.top + 1, plot.layout.bottom - 1)
                               : plot.layout.middle;
    DrawCursor(nullptr, x, y, true);
}

}  // namespace units

// The intraday chart's picture: frame and grid, the title line, the curves and bars of today, the past
// days and the overlays, and the interval marks; all through one off-screen bitmap the size of the unit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/number_format.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "units/intraday/zst_unit.h"

namespace units {

using namespace intraday;

namespace {

// Scheme colours (ui/draw_tools.h).
constexpr int kColorBack = 0, kColorFrame = 1, kColorUp = 3, kColorDown = 4, kColorLevel = 5, kColorText = 9;
// Pen slots.
constexpr int kPenGrid = 0, kPenValue = 14, kPenOverlay = 30;

COLORREF Scheme(int i) { return g_DrawTools.SchemeColor(i); }

void Line(CDC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// For lines that have no pool pen. The former pen is selected back before the local one is
// destroyed, as a pen must not be deleted while a device context holds it.
void StyledLine(CDC& dc, int style, COLORREF color, int x1, int y1, int x2, int y2)
{
    CPen pen;
    pen.CreatePen(style, 1, color);
    CPen* old = dc.SelectObject(&pen);
    Line(dc, x1, y1, x2, y2);
    dc.SelectObject(old);
}

const char* Arrow(double last, double prev) { return PriceArrowText(last, prev); }

// The colour a pool pen draws with.
COLORREF PenColour(int slot)
{
    LOGPEN pen = {};
    CPen* object = g_DrawTools.GetPen(slot);
    // GetObject must fill a whole LOGPEN; a missing pen or one of another form falls back to the
    // text colour.
    if (object == nullptr || object->m_hObject == nullptr ||
        ::GetObjectA(object->m_hObject, sizeof pen, &pen) != static_cast<int>(sizeof pen))
        return Scheme(kColorText);
    return pen.lopnColor;
}

}  // namespace

void CZstUnit::Paint()
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0) return;
    // A right drag marking an interval keeps its rubber rectangle on the window.
    if (m_dragging && (m_dragPoint.x != 0 || m_dragPoint.y != 0) && std::abs(m_dragPoint.x - m_dragStart.x) > 10)
        return;
    HWND wnd = host->HostWindow();
    if (wnd == nullptr || !::IsWindow(wnd)) return;
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr) return;
    CDC mem;
    mem.Attach(::CreateCompatibleDC(screen));
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with that would have no colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, local.right, local.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
    // PaintChart leaves pool pens, fonts and colours selected. Restoring the state lets go of them
    // before the context is deleted, so the shared objects stay usable.
    const int saved = mem.SaveDC();
    // The picture is drawn with the unit's corner at 0,0; the copy to the window adds area.left
    // and area.top.
    PaintChart(mem);
    mem.RestoreDC(saved);
    ::BitBlt(screen, area.left, area.top, local.right, local.bottom, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem.Detach());
    ::ReleaseDC(wnd, screen);

    // The cross lives on the window only: drawn again at its point after every picture. The day's last
    // minute lies on the plot's right edge (End puts the cross there once the session is over): the edges
    // belong to the plot.
    if (m_cursorOn && m_cursorVisible && (m_cursorX != 0 || m_cursorY != 0)) {
        const int x = m_cursorX, y = m_cursorY;
        // The new picture has covered the old cross, so its point is forgotten before DrawCursor
        // is called. If the point no longer lies in the plot, for instance after a change of size,
        // it stays forgotten.
        m_cursorX = m_cursorY = 0;
        const Layout l = MakePlot().layout;
        if (x >= l.left && x <= l.right && y >= l.top && y <= l.bottom) DrawCursor(nullptr, x, y, true);
    }
}

void CZstUnit::PaintChart(CDC& dc)
{
    const int width = local.right, height = local.bottom;
    dc.FillSolidRect(0, 0, width, height, Scheme(kColorBack));
    dc.SetBkMode(TRANSPARENT);
    g_DrawTools.SelectFont(&dc, 1);
    g_DrawTools.SelectPen(&dc, kPenGrid);
    const UserIniSettings* user = Settings();
    if (style == ZST_MULTI) {
        StyledLine(dc, PS_SOLID, Scheme(kColorFrame), 0, 0, width - 1, 0);
        StyledLine(dc, PS_SOLID, Scheme(kColorFrame), width - 1, 0, width - 1, height - 1);
        StyledLine(dc, PS_SOLID, Scheme(kColorFrame), width - 1, height - 1, 0, height - 1);
    }
    if ((style == ZST_SMALL || style == ZST_GPZS) && flag != 1 && user != nullptr && user->leftHQInfo)
        Line(dc, width - 1, 0, width - 1, height);
    // A cell without a stock ends here, with its background and frame already drawn.
    if (stock < 0 || record == nullptr) return;
    if (TooSmall(style, width, height)) {
        Line(dc, 0, 0, 0, height);
        return;
    }
    const Plot plot = MakePlot();
    DrawGrid(dc, plot);
    DrawTitle(dc, plot);
    // Without a base price or an axis nothing can be placed on the plot, so the picture stops at
    // the grid and the title.
    if (m_base <= kNoPrice || plot.axis.total <= 0) return;
    // The strips' labels are placed from each strip's own left edge.
    if (IsFullStyle(style)) {
        DrawAxisLabels(dc, 0, 0, 1, false, 0);
        dc.SetViewportOrg(plot.layout.right + 1, 0);
        DrawAxisLabels(dc, plot.layout.right + 1, 0, 2, false, 0);
        // The origin goes back to the unit's corner, because the next strip and the curves count
        // from there.
        dc.SetViewportOrg(0, 0);
        DrawAxisLabels(dc, 0, 0, 0, false, 0);
    } else {
        dc.SetViewportOrg(plot.layout.right, 0);
        DrawAxisLabels(dc, plot.layout.right, 0, 3, false, 0);
        dc.SetViewportOrg(0, 0);
    }
    DrawCurves(dc, plot);
    // The markers come after the curves so that their flags lie on top.
    DrawMarkers(dc, plot);
    // The marks hold x positions in the unit, not minutes; 0 or less means that no mark is set.
    for (int mark : {m_markStart, m_markEnd})
        if (mark > 0)
            StyledLine(dc, PS_DASHDOTDOT, Scheme(kColorLevel), mark, plot.layout.top, mark, plot.layout.bottom);
}

void CZstUnit::DrawGrid(CDC& dc, const Plot& plot)
{
    const Layout& l = plot.layout;
    const bool full = IsFullStyle(style);
    const COLORREF grid = Scheme(kColorFrame);
    if (!full) Line(dc, 0, 0, 0, local.bottom);
    Line(dc, l.left, l.top, l.right, l.top);
    Line(dc, l.left, l.top, l.left, l.bottom);
    // In a full-size chart the right edge runs on through the bottom strip, where it borders the
    // button text.
    Line(dc, l.right, l.top, l.right, full ? local.bottom : l.bottom);
    Line(dc, 0, l.bottom, local.right, l.bottom);
    const bool buttonShown = (HasMarketFlag(record) && flag != 1) || hisDate != 0;
    if (full && buttonShown)
        g_DrawTools.TextOutFmt(&dc, l.right + 10, l.bottom + 1, Scheme(kColorText), "%s",
                               hisDate != 0 ? "操作▲" : "布局▲");

    // Full-size charts draw their rows with the grid pen selected by PaintChart; the smaller ones
    // use a dash-dotted line one pixel lower.
    auto row = [&](int y) {
        if (full)
            Line(dc, l.left, y, l.right, y);
        else
            StyledLine(dc, PS_DASHDOT, grid, l.left, y + 1, l.right, y + 1);
    };
    // Multiplying before dividing makes the last row land exactly on the pane's edge. With top 20,
    // middle 120, priceBottom 220 and two rows, the upper half gets 70 and 120 and the lower half
    // 170 and 220.
    for (int i = 1; i <= l.priceRows; ++i) {
        row(l.top + (l.middle - l.top) * i / l.priceRows);
        row(l.middle + (l.priceBottom - l.middle) * i / l.priceRows);
    }
    row(l.middle);
    Line(dc, l.left, l.priceBottom + 1, l.right, l.priceBottom + 1);
    for (int i = 1; i <= l.volumeRows; ++i) row(l.priceBottom + (l.volumeBottom - l.priceBottom) * i / l.volumeRows);
    if (l.thirdPane) {
        Line(dc, l.left, l.volumeBottom, l.right, l.volumeBottom);
        if (style == ZST_MMLD) {
            // Starts at 1 and stops before thirdRows, as the pane's upper and lower edges are
            // drawn already.
            for (int i = 1; i < l.thirdRows; ++i) {
                const int y = l.volumeBottom + (l.bottom - l.volumeBottom) * i / l.thirdRows;
                StyledLine(dc, PS_DASHDOT, grid, l.left, y, l.right, y);
            }
        } else {
            const double span = m_ranges.seriesMax - m_ranges.seriesMin;
            // The zero line lies where 0 falls between the smallest and the largest value: for -1
            // to 3 in a pane of 80 pixels it is 20 pixels above the bottom. With no span it goes
            // to the middle, which also avoids a division by zero.
            const int zero =
                span > 0 ? l.bottom - static_cast<int>((l.bottom - l.volumeBottom) * (0 - m_ranges.seriesMin) / span)
                         : (l.bottom + l.volumeBottom) / 2;
            StyledLine(dc, PS_DASHDOT, grid, l.left, zero, l.right, zero);
        }
    }

    // Time lines: dotted every step from each segment's open, solid at the boundaries.
    const TimeAxis& axis = plot.axis;
    if (axis.total <= 0) return;
    // Steps are minutes. An extended market with a day of more than 500 minutes gets wider ones,
    // or the lines would crowd the plot.
    int step = full ? 30 : 60;
    if (isExtended && axis.dayLength > 500) step = full ? 180 : 360;
    const double ppm = plot.PixelsPerMinute();
    // Trading minutes of the segments already passed; the breaks between segments take no room.
    // With two segments of 120 minutes and a step of 30, the dotted lines fall at 30, 60 and 90,
    // the solid one at 120, and the next dotted ones at 150, 180 and 210.
    int offset = 0;
    for (int s = 0; s < axis.count; ++s) {
        const AxisSegment& seg = axis.segments[s];
        const int length = seg.close - seg.open;
        for (int m = step; m < length; m += step) {
            const int x = l.left + static_cast<int>((offset + m) * ppm);
            StyledLine(dc, PS_DOT, grid, x, l.top, x, l.volumeBottom);
        }
        offset += length;
        if (s + 1 < axis.count) {
            const int x = l.left + static_cast<int>(offset * ppm);
            Line(dc, x, l.top, x, l.bottom);
            // In a single-day chart the boundary after segments 0, 2 and so on is two pixels wide.
            if (!m_multiDay && s % 2 == 0) Line(dc, x + 1, l.top, x + 1, l.bottom);
        }
    }
}

void CZstUnit::DrawTitle(CDC& dc, const Plot& plot)
{
    const Layout& l = plot.layout;
    int x = l.left + 2;
    const int y = 3;
    const COLORREF text = Scheme(kColorText);
    // Collects the texts of this one painting, in the order they are drawn.
    m_titleTexts.clear();
    // Draws a text and moves x past it with a gap of 4 pixels, so the order of the calls is the
    // order on the screen. Texts go through "%s" because some of them contain a percent sign.
    auto put = [&](COLORREF color, const char* s) {
        const CSize size = g_DrawTools.TextOutFmt(&dc, x, y, color, "%s", s);
        x += size.cx + 4;
        m_titleTexts.emplace_back(s);
    };
    char buffer[128];
    const bool full = IsFullStyle(style);
    if (style <= ZST_MULTI) {
        std::snprintf(buffer, sizeof buffer, "%8s ", record->name);
        if (style == ZST_MULTI && m_selected) {
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(Scheme(10));
        }
        put(text, buffer);
        // The selected cell's name is drawn on an opaque ground; the texts after it must be
        // transparent again.
        dc.SetBkMode(TRANSPARENT);
        if (!m_sessionAxis && !m_multiDay && plot.axis.count > 0) {
            put(text, "区段");
            const AxisSegment& seg = plot.axis.segments[0];
            // Segment times are minutes since midnight: 570 is printed as 09:30.
            std::snprintf(buffer, sizeof buffer, "%02d:%02d--", seg.open / 60, seg.open % 60);
            put(text, buffer);
            std::snprintf(buffer, sizeof buffer, "%02d:%02d  ", seg.close / 60, seg.close % 60);
            put(text, buffer);
        }
    }
    if (full) {
        if (m_multiDay) {
            std::snprintf(buffer, sizeof buffer, "最近%d日分时", m_days + 1);
            put(text, buffer);
        } else if (flag != 1) {
            put(text, "分时");
        }
        // m_shown can be zero or negative while a multi-day replay is still in the past days, so
        // the remainder is shifted to stay positive. With 240 minutes a day, 60 gives record 59
        // and 0 gives 239, the last minute of the day before. The length is tested first as it is
        // the divisor.
        if (m_replay && m_sessionLength > 0) {
            // A replay tells how far it has come: the time of the last minute it shows.
            const int position = ((m_shown - 1) % m_sessionLength + m_sessionLength) % m_sessionLength;
            const int minute = MinuteOfRecord(position, sessions);
            std::snprintf(buffer, sizeof buffer, "重播%02d:%02d", minute / 60, minute % 60);
            put(text, buffer);
        }
    }
    const UserIniSettings* user = Settings();
    // The names of the curves need more than 300 pixels of width; narrower charts leave them out.
    if (full && local.right > 300) {
        if (flag != 1) {
            if (!isIndex) put(PenColour(Pens().average), "均线");
            // With two volume colours the label doubles as a legend: the first character has the
            // rising pen's colour, the second the falling pen's.
            if (user != nullptr && user->diffVolColor) {
                put(PenColour(VolumePen(true, user->diffVolMode, 1)), "成");
                put(PenColour(VolumePen(true, user->diffVolMode, -1)), "交");
                put(text, isIndex ? "额(万元)" : "量");
            } else {
                put(text, isIndex ? "成交额(万元)" : "成交量");
            }
            if (isLowFund) put(Scheme(14), IsEtfStock(record) ? "IOPV" : "时净值");
        }
        if (!isExtended && style == ZST_LB) put(text, isIndex ? "多空" : "量比");
        if (!isExtended && style == ZST_MMLD) put(text, isIndex ? "涨跌率" : "买卖力道");
    }
    if (hisDate == 0 && isExtended && m_dateDiffers) {
        std::snprintf(buffer, sizeof buffer, "日期:%08d", static_cast<int>(m_quoteExt.quoteDate));
        put(text, buffer);
    }
    if (hisDate == 0 && isExtended) {
        DelayTitle(MarketDelay(), buffer, sizeof buffer);
        // DelayTitle may leave the buffer empty, and then no text and no gap is added.
        if (buffer[0] != 0) put(text, buffer);
    }
    if (full && flag != 1) {
        const STOCKRECORD* underlying = GetWarrantUnderlying(record);
        const int side = GetWarrantSide(record);
        QUOTERECORD q = {};
        // The quote is asked for last, after the record has proved to be a warrant with a known
        // side and underlying; if it cannot be had, the whole text is left out.
        if (underlying != nullptr && side != 0 &&
            host->Session().StockData().GetStockQuoteByCode(&q, underlying->code, underlying->market)) {
            WarrantTitle(underlying->name, q.last, q.prevClose, side, WarrantStrikePrice(*record), buffer,
                         sizeof buffer);
            put(text, buffer);
        }
    }
    if (full) {
        CStockDataMgr& table = host->Session().StockData();
        for (int k = 0; k < m_overlayCount; ++k) {
            const char* name = table.GetStockName(m_overlayStock[k]);
            const QUOTERECORD& q = m_overlayQuote[k];
            // Counted from the same kPenOverlay + k that DrawCurves uses as the pen slot: slot 30
            // + k takes entry 9 + k, wrapped round at the end of the table. The two must be
            // changed together.
            const COLORREF color = CDrawTools::FixedColors[(kPenOverlay + k - 21) % CDrawTools::FIXED_COLOR_COUNT];
            // Until the overlay's quote has a previous close, its name stands alone.
            if (q.prevClose <= kNoPrice)
                std::snprintf(buffer, sizeof buffer, "[%s]", name != nullptr ? name : "");
            else
                std::snprintf(buffer, sizeof buffer, decimals == 3 ? "[%s %.3f%s]" : "[%s %.2f%s]",
                              name != nullptr ? name : "", q.last, Arrow(q.last, q.prevClose));
            put(color, buffer);
        }
    }
    // The right-hand figures of compact cells and layouts.
    if (m_base > kNoPrice && (flag == 1 || style == ZST_MULTI)) {
        const float prev = m_quote.prevClose;
        // Before the first trade the previous close stands in, so the change reads zero instead of
        // a fall of the full price.
        const float last = m_quote.last > kNoPrice ? m_quote.last : prev;
        const COLORREF color = g_DrawTools.PriceColor(last, prev);
        // The room is measured again after each figure. The limits rise from 100 to 280, so a
        // narrow cell loses the figures at the end of the line first.
        int room = local.right - x;
        if (room > 100) {
            std::snprintf(buffer, sizeof buffer, decimals == 3 ? "%.3f" : "%.2f", last);
            put(color, buffer);
        }
        room = local.right - x;
        if (room > 150) {
            // With a previous close of 10.00 and a last price of 10.25 this shows ▲0.25, and the
            // next figure 2.50%. A difference within kNoPrice gets two blanks instead of an arrow.
            const double change = last - prev;
            std::snprintf(buffer, sizeof buffer, "%s%.*f",
                          change > kNoPrice    ? "▲"
                          : change < -kNoPrice ? "▼"
                                               : "  ",
                          decimals, std::fabs(change));
            put(color, buffer);
        }
        room = local.right - x;
        if (room > 190 && prev > kNoPrice) {
            std::snprintf(buffer, sizeof buffer, "%.2f%%", (last - prev) * 100 / prev);
            put(color, buffer);
        }
        room = local.right - x;
        if (room > 230) {
            if (isIndex) {
                put(text, "成交额");
                // The amount is shown in units of ten thousand and capped at 2e9, which still fits
                // an int.
                put(text, FormatVolume(static_cast<int>(std::min(m_quote.amount / 10000.0f, 2e9f))));
            } else {
                put(text, "现量");
                // The volume of the last minute on record, or 0 while there is none, as m_count -
                // 1 would then lie before the array.
                put(text, FormatVolume(m_count > 0 ? m_data->points[m_count - 1].volume : 0));
            }
        }
        room = local.right - x;
        // The test on LTAG also guards the division. A volume of 50000 with unit 100 and LTAG
        // 10000 gives 5000000 / 1000000 = 5.00%.
        if (room > 280 && !isIndex && record->LTAG > 1) {
            std::snprintf(buffer, sizeof buffer, "%9.2f%%", m_quote.volume * record->unit / (record->LTAG * 100.0));
            put(text, "换手");
            put(text, buffer);
        }
    }
}

LinePens CZstUnit::Pens() const
{
    const UserIniSettings* user = Settings();
    // Without settings the default LinePens are used, so callers need no check of their own.
    return user != nullptr ? ChooseLinePens(user->nelkStyle, user->currentScheme) : LinePens();
}

int CZstUnit::MarketDelay() const
{
    if (host == nullptr || record == nullptr || !isExtended) return 0;
    const ExtSideTables& side = host->Session().StockData().ExtSide();
    // Stops at the end of the fixed table even if the count is larger. A market that is not listed
    // has no delay.
    for (int i = 0; i < side.marketCount && i < kExtMarketSlots; ++i)
        if (side.markets[i].marketId == record->market) return side.markets[i].timeShift;
    return 0;
}

int CZstUnit::VolumeToY(const Plot& plot, double volume) const
{
    const Layout& l = plot.layout;
    // At least 1, so a day without volume does not divide by zero. Volumes above the maximum stop
    // at the pane's top: with the pane from 200 to 300 and a maximum of 5000, 2500 gives 250 and
    // 9000 gives 200.
    const double top = std::max(1, m_ranges.maxVolume);
    return l.volumeBottom - static_cast<int>(std::min(volume, top) * (l.volumeBottom - l.priceBottom) / top);
}

void CZstUnit::DrawVolumes(CDC& dc, const Plot& plot, const MinutePoint* points, int count, int day, float prevClose)
{
    const UserIniSettings* user = Settings();
    const bool twoColours = user != nullptr && user->diffVolColor;
    const int mode = user != nullptr ? user->diffVolMode : 0;
    const int l = plot.layout.left;
    for (int i = 0; i < count; ++i) {
        // The first minute's bar is moved one pixel in, so that it does not cover the left frame.
        const int x = std::max(l + 1, plot.MinuteToX(points[i].minute, day));
        // As an unsigned number a negative volume becomes very large and is compared with the
        // limit in that form.
        const uint32_t v = static_cast<uint32_t>(points[i].volume);
        if (v >= kShownVolumeLimit || v == 0) continue;
        // The bar's colour follows the price against the minute before; the first minute is
        // measured against the previous close.
        const float before = i > 0 ? points[i - 1].price : prevClose;
        g_DrawTools.SelectPen(&dc, VolumePen(twoColours, mode, PriceArrow(points[i].price, before)));
        Line(dc, x, plot.layout.volumeBottom, x, VolumeToY(plot, v));
    }
}

void CZstUnit::DrawDay(CDC& dc, const Plot& plot, const MinutePoint* points, int count, int day, float prevClose)
{
    if (count <= 0) return;
    const Layout& l = plot.layout;
    // Clamped to the plot, so a minute at or beyond the edge is drawn on the edge.
    auto x = [&](int i) { return std::clamp(plot.MinuteToX(points[i].minute, day), l.left, l.right); };
    // Draws one line of values taken by the given function, starting at index from. After a gap
    // the next value starts with MoveTo, so no stroke bridges the missing minutes.
    auto polyline = [&](int slot, auto value, int from) {
        g_DrawTools.SelectPen(&dc, slot);
        // A past day keeps what its file held: a minute without a value breaks the line there.
        bool drawing = false;
        for (int i = std::max(from, 0); i < count; ++i) {
            const double v = value(i);
            if (v <= kNoPrice) {
                drawing = false;
                continue;
            }
            const int y = plot.PriceToY(v);
            if (!drawing)
                dc.MoveTo(x(i), y);
            else
                dc.LineTo(x(i), y);
            drawing = true;
        }
    };
    const LinePens pens = Pens();
    polyline(
        pens.price, [&](int i) { return static_cast<double>(points[i].price); }, 0);
    // An index has an average line only when the host supplies its series. The line starts at the
    // second minute.
    if (!isIndex || m_hostSeries)
        polyline(
            pens.average, [&](int i) { return static_cast<double>(points[i].average); }, 1);
    // The last point decides whether the value line is drawn at all; gaps before it are handled by
    // polyline.
    if (isLowFund && points[count - 1].cumulative > kNoPrice)
        polyline(
            kPenValue, [&](int i) { return static_cast<double>(points[i].cumulative); }, 0);
    DrawVolumes(dc, plot, points, count, day, prevClose);
}

void CZstUnit::DrawCurves(CDC& dc, const Plot& plot)
{
    const Layout& l = plot.layout;
    Arrays& d = *m_data;
    // During a multi-day replay m_shown may be negative, which means that nothing of today is
    // shown yet.
    const int shown = std::clamp(m_shown, 0, m_count);
    // Past days first, each in its own part of the axis (during a replay up to the replay position).
    if (m_multiDay) {
        for (int slot = 0; slot < m_days; ++slot) {
            // A day without a previous close is passed over and its part of the axis stays empty.
            if (d.dayPrev[slot] < kNoPrice) continue;
            int count = m_sessionLength;
            // Slot 0 is the oldest day. With 240 minutes, two past days and m_shown = -100, slot 0
            // gets 380, cut to 240, and slot 1 gets 140, while today shows none.
            if (m_replay) count = std::clamp(m_shown + m_sessionLength * (m_days - slot), 0, m_sessionLength);
            DrawDay(dc, plot, d.days[slot], count, slot, d.dayPrev[slot]);
        }
    }
    // Day -1 is today; its colours start from the quote's previous close, not from a stored one.
    DrawDay(dc, plot, d.points, shown, -1, m_quote.prevClose);

    auto x = [&](int i) { return std::clamp(plot.MinuteToX(d.points[i].minute, -1), l.left, l.right); };
    // The third pane.
    if (l.thirdPane && style == ZST_LB) {
        const double span = m_ranges.seriesMax - m_ranges.seriesMin;
        g_DrawTools.SelectPen(&dc, Pens().price);
        // The span is part of the loop's condition, so a flat series draws nothing and is never
        // divided by zero.
        for (int i = 0; i < shown && span > 0; ++i) {
            const int y =
                l.bottom - static_cast<int>((l.bottom - l.volumeBottom) * (d.series[i] - m_ranges.seriesMin) / span);
            if (i == 0)
                dc.MoveTo(x(i), y);
            else
                dc.LineTo(x(i), y);
        }
    }
    // The pair of curves needs a live connection and a maximum above 5.
    if (l.thirdPane && style == ZST_MMLD && Online() && m_ranges.pairMax > 5) {
        const int pane = l.bottom - l.volumeBottom;
        const double top = m_ranges.pairMax;
        for (int which = 0; which < 2; ++which) {
            g_DrawTools.SelectPen(&dc, which == 0 ? Pens().price : Pens().average);
            for (int i = 0; i < shown; ++i) {
                const double v = which == 0 ? d.points[i].pairFirst : d.points[i].pairSecond;
                const int y = l.bottom - static_cast<int>(pane * std::min(v, top) / top);
                if (i == 0)
                    dc.MoveTo(x(i), y);
                else
                    dc.LineTo(x(i), y);
            }
        }
        // Bars for the difference of the two values go up or down from the middle of the pane.
        const int middle = (l.bottom + l.volumeBottom) / 2;
        for (int i = 0; i < shown; ++i) {
            // Widened to 64 bits before subtracting, so two large values of opposite sign cannot
            // overflow.
            const int64_t diff = static_cast<int64_t>(d.points[i].pairFirst) - d.points[i].pairSecond;
            // Half the difference is set against the whole pane, so a difference equal to the
            // maximum just reaches the pane's edge. With a pane of 100 pixels, a maximum of 1000
            // and a difference of 400 the bar is 20 pixels long.
            const int y = middle - static_cast<int>(pane * std::clamp<double>(diff / 2, -top, top) / top);
            StyledLine(dc, PS_SOLID, Scheme(diff >= 1 ? kColorUp : kColorDown), x(i), middle, x(i), y);
        }
    }
    // The host's series of a listed index, as bars from the middle line.
    if (m_hostSeries && !isExtended && !m_multiDay) {
        bool any = false;
        // A series with nothing but zeros is treated as not there, and no bars are drawn.
        for (int i = 0; i < shown && !any; ++i) any = d.series[i] != 0;
        for (int i = 0; any && i < shown; ++i) {
            const double v = d.series[i];
            // Taking a third of the value keeps the bars low: one equal to seriesMagnitude fills a
            // third of the upper half, 30 of 90 pixels.
            const int y = l.middle - static_cast<int>((l.middle - l.top) * (v / 3) / m_ranges.seriesMagnitude);
            StyledLine(dc, PS_SOLID, Scheme(v > 0 ? kColorUp : kColorDown), x(i), l.middle, x(i), y);
        }
    }
    // Overlays, each rescaled to the chart's base.
    for (int k = 0; k < m_overlayCount; ++k) {
        const MinutePoint* o = d.overlays[k];
        const double prev = m_overlayQuote[k].prevClose;
        // The chart's own stock is not laid over itself. A slot without a first price or previous
        // close, as after it was cleared, is skipped too, which also keeps prev from being a zero
        // divisor.
        if (m_overlayStock[k] == stock || o[0].price <= kNoPrice || prev <= kNoPrice) continue;
        g_DrawTools.SelectPen(&dc, kPenOverlay + k);
        for (int i = 0; i < shown; ++i) {
            // Gives the overlay the same percentage scale as the chart: with a base of 10 and a
            // previous close of 20, a price of 21 is drawn at 10.5, both 5% up. The x positions
            // come from the chart's own minutes, so the overlay's minutes must match them index by
            // index; this is why OnAddOverlay passes on whether the sessions are the same.
            const int y = plot.PriceToY(o[i].price * m_base / prev);
            if (i == 0)
                dc.MoveTo(x(i), y);
            else
                dc.LineTo(x(i), y);
        }
    }
    // Open interest in the upper half of the volume pane.
    if (ClassThree() && m_ranges.oiMax > m_ranges.oiMin) {
        g_DrawTools.SelectPen(&dc, kPenValue);
        // The smallest value lies in the middle of the pane and the largest at its top: between
        // 200 and 300 that is 250 and 200. The span is above zero because of the test before.
        const double span = m_ranges.oiMax - m_ranges.oiMin;
        for (int i = 0; i < shown; ++i) {
            const double v = ExtraInt(d.points[i]);
            const int y = static_cast<int>(
                (l.volumeBottom + l.priceBottom - (v - m_ranges.oiMin) * (l.volumeBottom - l.priceBottom) / span) / 2);
            if (i == 0)
                dc.MoveTo(x(i), y);
            else
                dc.LineTo(x(i), y);
        }
    }
}

}  // namespace units

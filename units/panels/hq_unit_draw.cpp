// The quote panel's painters (CHqUnit, whose home is hq_unit.cpp): the standard, bar-book and large
// layouts of exchange instruments, the index panel and the extended-market panel.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/date_time.h"
#include "base/number_format.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "ui/draw_tools.h"
#include "units/panels/logic/panel_rows.h"
#include "units/panels/hq_unit.h"

namespace units::panels {

namespace {

// Indexed with record->mark - 1, so each use first checks that the mark lies in 1 to 6; any other
// mark draws nothing.
const char* const kMarks[6] = {"①", "②", "③", "④", "⑤", "⑥"};
constexpr COLORREF kBigVolume = RGB(0xC0, 0x00, 0xC0);  // 0xC000C0

// Column geometry of the two label/value pairs of a row.
struct Columns {
    // Integer pixel columns, each value column B wide. For width 180: v1 = 32, B = 57, x2 = 93, v2
    // = 122, so the first value ends at 89, before the second label at 93, and the second ends at
    // 179, just inside the panel.
    explicit Columns(int width)
        : W(width), v1(width / 6 + 2), B(width / 3 - 3), x2(width / 2 + 3), v2(2 * width / 3 + 2)
    {}
    int W, v1, B, x2, v2;
    static constexpr int x1 = 3;
};

}  // namespace

// Picks one layout per call. The extended-market test comes before the index test, so an
// extended-market index goes to DrawExtPanel, which passes isIndex on to its row builder. Panels
// less than 20 pixels high are left unpainted.
void CHqUnit::Draw(CDC& dc)
{
    if (local.bottom < 20) return;
    if (isExtended) {
        DrawExtPanel(dc);
        return;
    }
    if (isIndex) {
        DrawIndexPanel(dc);
        return;
    }
    CDrawTools& t = g_DrawTools;
    // These two markers sit at x = 2 and x = 18, left of the titles, which begin at 34 or 36. In
    // replay DrawTitle begins at x = 1 and would run over them, so they are left out.
    if (!m_replay) {
        if (m_gradeCount > 0) t.TextOutFmt(&dc, 2, 4, Scheme(7), "%s", "★");
        if (m_relatedCount > 0) t.TextOutFmt(&dc, 18, 4, Scheme(7), "%s", "◎");
    }
    // The large layout needs both the option and variant 0; variant 1 gets the standard layout
    // whatever the option says.
    if (m_options.bigHq && m_variant == 0)
        DrawBigPanel(dc);
    else
        DrawStandard(dc);
}

// Title line of the standard layout and of the index panel without bigHq. In replay it shows code,
// name and the replay's minute from x = 1, without the mark or the self-select colour.
void CHqUnit::DrawTitle(CDC& dc, int y)
{
    CDrawTools& t = g_DrawTools;
    if (m_replay) {
        char minute[16];
        std::snprintf(minute, sizeof minute, "%s", FormatHourMinute(m_replayMinute));
        t.TextOutFmt(&dc, 1, y, Scheme(7), "%6s %8s [%s]", record->code, record->name, minute);
        return;
    }
    // The measured width of the code, trailing space included, places the name, and the name's
    // width in turn places the mark.
    CSize code = t.TextOutFmt(&dc, 36, y, Scheme(7), "%6s ", record->code);
    const COLORREF nameColor = IsSelfSelectStock(record) ? Scheme(32) : Scheme(7);
    CSize name = t.TextOutWords(&dc, 36 + code.cx, y, nameColor, "%s", record->name);
    const int mark = record->mark;
    if (mark >= 1 && mark <= 6) {
        // The font is switched for the mark alone; the previous one is put back so that the
        // painters that follow on the same DC are not affected.
        CFont* old = t.SelectFont(&dc, 1);
        t.TextOutFmt(&dc, 36 + code.cx + name.cx, y - 3, GetMarkColor(mark), "%s", kMarks[mark - 1]);
        if (old != nullptr) t.SelectFontObject(&dc, old);
    }
}

// Paints top to bottom with one running y, which each painter takes by reference and leaves at the
// start of the next block. m_noData has to be set before the first of them, because they all read
// it to decide whether values are drawn beside the labels.
void CHqUnit::DrawStandard(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const StockFigures& f = m_figures;
    // A panel narrower than fixedWidth is still laid out at fixedWidth, so columns do not collapse
    // but run past the right edge. With local.right 150 and fixedWidth 180 the columns are those
    // of 180, while separators still end at 150.
    const Columns c(local.right > m_options.fixedWidth ? local.right : m_options.fixedWidth);
    // One figure at or above kPresent is enough to count as data, even a first-level volume with
    // no trade yet. prevClose is not in the sum, so a stock that has just its previous close shows
    // labels without values.
    m_noData = (f.askVolume[0] + f.askPrice[0] + f.bidVolume[0] + f.low + f.high + f.last + f.bidPrice[0]) < kPresent;
    DrawTitle(dc, 6);
    DrawLine(&dc, 0, 27, local.right, 27);
    int y = 29;
    if (m_variant == 0) {
        if (m_options.pillarBsChart) {
            DrawBarBook(dc, y);
        } else {
            // showJunj swaps rows: with it off the bid ratio and difference stand here, with it on
            // DrawPriceRows adds the current volume and average instead. The bar book shows
            // neither in variant 0.
            if (!m_options.showJunj) {
                t.TextOutFmt(&dc, c.x1, y + 2, Scheme(9), "%s", "委比");
                t.TextOutFmt(&dc, c.x2, y + 2, Scheme(9), "%s", "委差");
                if (!m_noData) {
                    t.DrawPrice(&dc, c.v1, y + 2, f.bidRatio, 0.0f, 2, c.B, 1);
                    t.DrawRightText(&dc, c.v2, y + 2, f.bidDiff >= 0 ? Scheme(3) : Scheme(6), c.B,
                                    FormatVolume(f.bidDiff));
                }
                DrawLine(&dc, 0, y + 20, local.right, y + 20);
                y += 21;
            }
            DrawBookRows(dc, y);
        }
    }
    DrawPriceRows(dc, y);
    DrawClassBlock(dc, y);
    DrawLine(&dc, 0, local.bottom - 1, local.right, local.bottom - 1);
}

// Five ask rows, a separator, five bid rows, a separator. Asks run from level five down to one, so
// the two first levels meet at the middle line. y moves by 2 * (5 * 19 + 2) = 194 whether or not
// there is data.
void CHqUnit::DrawBookRows(CDC& dc, int& y)
{
    CDrawTools& t = g_DrawTools;
    const StockFigures& f = m_figures;
    const Columns c(local.right > m_options.fixedWidth ? local.right : m_options.fixedWidth);
    static const char* const asks[5] = {"卖①", "卖②", "卖③", "卖④", "卖⑤"};
    static const char* const bids[5] = {"买①", "买②", "买③", "买④", "买⑤"};
    auto row = [&](const char* label, float price, uint32_t volume) {
        t.TextOutFmt(&dc, c.x1, y + 2, Scheme(9), "%s", label);
        // Price and volume are tested separately, so a level may show one without the other. The
        // label and the step of 19 do not depend on either, which keeps the rows below in place.
        if (!m_noData && Present(price)) t.DrawPrice(&dc, c.v1, y + 2, price, f.prevClose, decimals, c.B, 0);
        if (!m_noData && volume > 0) t.TextOutRight(&dc, c.v2, y + 2, Scheme(18), c.B, "%9u", volume);
        y += 19;
    };
    for (int k = 4; k >= 0; --k) row(asks[k], f.askPrice[k], f.askVolume[k]);
    DrawLine(&dc, 0, y + 1, local.right, y + 1);
    y += 2;
    for (int k = 0; k < 5; ++k) row(bids[k], f.bidPrice[k], f.bidVolume[k]);
    DrawLine(&dc, 0, y + 1, local.right, y + 1);
    y += 2;
}

// Draws the ten levels as horizontal bars scaled to the largest volume among them. Without data
// the rows stay blank but the separators and the step remain: y moves by 6 + 95 + 9 + 95 + 10 =
// 215.
void CHqUnit::DrawBarBook(CDC& dc, int& y)
{
    CDrawTools& t = g_DrawTools;
    const StockFigures& f = m_figures;
    const Columns c(local.right > m_options.fixedWidth ? local.right : m_options.fixedWidth);
    // Starting at 1 rather than 0 keeps the division in the row lambda valid when all ten volumes
    // are zero.
    uint32_t m = 1;
    for (int k = 0; k < 5; ++k) {
        if (f.askVolume[k] > m) m = f.askVolume[k];
        if (f.bidVolume[k] > m) m = f.bidVolume[k];
    }
    // Longest bar length, leaving space at its right for the volume figure; six digits or more get
    // 18 pixels extra. At width 180, v2 is 122, so the room is 90, or 72 once the largest volume
    // exceeds 99999.
    const int room = m > 99999 ? c.v2 - 50 : c.v2 - 32;
    auto row = [&](int top, float price, uint32_t volume, bool bid) {
        if (m_noData) return;
        if (Present(price)) {
            // nelkStyle colours the price by its side of the book; otherwise DrawPrice gets the
            // previous close as its reference.
            if (m_options.nelkStyle)
                t.DrawNumber(&dc, 3, top, bid ? Scheme(3) : Scheme(6), price, decimals, 40, 0);
            else
                t.DrawPrice(&dc, 3, top, price, f.prevClose, decimals, 40, 0);
        }
        if (volume > 0) {
            // Right end of the bar: volume 3000 with a maximum of 6000 and room 90 gives 50 + 45 =
            // 95. The product needs 64 bits, since 60,000,000 * 72 already exceeds the 32-bit
            // range. A tiny volume can round down to a bar of no width, but its figure is still
            // drawn.
            const int e = 50 + static_cast<int>(static_cast<long long>(volume) * room / m);
            // In nelkStyle the side picks the brush. Otherwise the price does: above the previous
            // close takes brush 0, equal or below takes brush 4, so both brushes may occur on one
            // side.
            const int brush = m_options.nelkStyle ? (bid ? 0 : 4) : (price > f.prevClose ? 0 : 4);
            t.FillBar(&dc, 50, top + 6, e, top + 8, brush);
            t.TextOutFmt(&dc, e + 3, top, Scheme(18), "%-9u", volume);
        }
    };
    int top = y + 6;
    for (int k = 4; k >= 0; --k, top += 19) row(top, f.askPrice[k], f.askVolume[k], false);
    DrawLine(&dc, 0, top + 5, local.right, top + 5);
    top += 9;
    for (int k = 0; k < 5; ++k, top += 19) row(top, f.bidPrice[k], f.bidVolume[k], true);
    DrawLine(&dc, 0, top + 7, local.right, top + 7);
    y = top + 10;
}

// Two label/value pairs per row, 19 pixels a row plus 2 for the closing line. Variant 1 has eight
// rows (154 pixels); variant 0 has five (97), or six (116) when the current-volume row is shown.
// Labels are drawn without data too, so the height depends on variant and options alone.
void CHqUnit::DrawPriceRows(CDC& dc, int& y)
{
    CDrawTools& t = g_DrawTools;
    const StockFigures& f = m_figures;
    const Columns c(local.right > m_options.fixedWidth ? local.right : m_options.fixedWidth);
    const bool show = !m_noData;
    auto labels = [&](const char* a, const char* b) {
        t.TextOutFmt(&dc, c.x1, y + 2, Scheme(9), "%s", a);
        t.TextOutFmt(&dc, c.x2, y + 2, Scheme(9), "%s", b);
    };
    labels("现价", "今开");
    if (show) {
        t.DrawPrice(&dc, c.v1, y + 2, f.last, f.prevClose, decimals, c.B, 0);
        t.DrawPrice(&dc, c.v2, y + 2, f.open, f.prevClose, decimals, c.B, 0);
    }
    y += 19;
    labels("涨跌", "最高");
    if (show) {
        // Change and percentage are measured against 0.0f, unlike the prices, whose reference is
        // prevClose.
        t.DrawPrice(&dc, c.v1, y + 2, f.change, 0.0f, decimals, c.B, 0);
        t.DrawPrice(&dc, c.v2, y + 2, f.high, f.prevClose, decimals, c.B, 0);
    }
    y += 19;
    labels("涨幅", "最低");
    if (show) {
        t.DrawPrice(&dc, c.v1, y + 2, f.changePercent, 0.0f, 2, c.B, 1);
        t.DrawPrice(&dc, c.v2, y + 2, f.low, f.prevClose, decimals, c.B, 0);
    }
    y += 19;
    // Variant 1 draws no order book and takes this row every time. In variant 0 it appears just
    // when showJunj has removed the bid-ratio row from above the book.
    if (m_variant == 1 || (m_options.showJunj && !m_options.pillarBsChart)) {
        labels("现量", "均价");
        if (show) {
            // A big order overrides the other colours. Otherwise the two low bits of raw140
            // choose: 0 gives scheme 27, 1 gives 28, and 2 or 3 keep the initial 29. DrawBigPanel
            // follows the same mapping, so change both together.
            COLORREF color = Scheme(29);
            if (IsBigOrderVolume(f.currentVolume, record))
                color = kBigVolume;
            else if ((m_quote.raw140 & 3) == 0)
                color = Scheme(27);
            else if ((m_quote.raw140 & 3) == 1)
                color = Scheme(28);
            t.DrawRightText(&dc, c.v1, y + 2, color, c.B, FormatVolume(static_cast<int>(f.currentVolume)));
            t.DrawPrice(&dc, c.v2, y + 2, f.average, f.prevClose, decimals, c.B, 0);
        }
        y += 19;
    }
    labels("总量", "量比");
    if (show) {
        t.DrawRightText(&dc, c.v1, y + 2, Scheme(18), c.B, FormatVolume(static_cast<int>(f.volume)));
        t.DrawNumber(&dc, c.v2, y + 2, Scheme(9), f.volumeRatio, decimals, c.B, 0);
    }
    y += 19;
    if (m_variant == 1) {
        labels("涨停", "跌停");
        // Each limit is drawn on its own test, so a stock with just one of them leaves the other
        // cell blank under its label.
        if (show && Present(f.limitUp)) t.DrawPrice(&dc, c.v1, y + 2, f.limitUp, f.prevClose, decimals, c.B, 0);
        if (show && Present(f.limitDown)) t.DrawPrice(&dc, c.v2, y + 2, f.limitDown, f.prevClose, decimals, c.B, 0);
        y += 19;
        labels("总笔", "每笔");
        if (show) {
            // The test guards the division for volume per trade: 12000 over 80 trades shows 150.0,
            // and with no trades both cells show dashes.
            if (f.tradeCount > 0) {
                t.DrawRightText(&dc, c.v1, y + 2, Scheme(9), c.B, FormatVolume(static_cast<int>(f.tradeCount)));
                t.TextOutRight(&dc, c.v2, y + 2, Scheme(9), c.B, "%.1f", static_cast<double>(f.volume) / f.tradeCount);
            } else {
                t.DrawRightText(&dc, c.v1, y + 2, Scheme(9), c.B, " ----- ");
                t.DrawRightText(&dc, c.v2, y + 2, Scheme(9), c.B, " ----- ");
            }
        }
        y += 19;
    }
    labels("外盘", "内盘");
    if (show) {
        t.DrawRightText(&dc, c.v1, y + 2, Scheme(3), c.B, FormatVolume(static_cast<int>(f.outer)));
        t.DrawRightText(&dc, c.v2, y + 2, Scheme(6), c.B, FormatVolume(static_cast<int>(f.inner)));
    }
    y += 19;
    DrawLine(&dc, 0, y + 1, local.right, y + 1);
    y += 2;
}

// Rows that depend on the kind of instrument. The first matching case draws its rows, moves y and
// returns, so the order of the tests matters: a record accepted by IsEtfStock never reaches the
// test for codes starting with 15 or 16. What matches none falls through to the ordinary stock
// rows at the end.
void CHqUnit::DrawClassBlock(CDC& dc, int& y)
{
    CDrawTools& t = g_DrawTools;
    const StockFigures& f = m_figures;
    const Columns c(local.right > m_options.fixedWidth ? local.right : m_options.fixedWidth);
    const bool show = !m_noData;
    const COLORREF text = Scheme(9);
    auto label = [&](int x, const char* s) { t.TextOutFmt(&dc, x, y + 2, text, "%s", s); };
    auto right = [&](int x, const char* format, double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, format, v);
        t.DrawRightText(&dc, x, y + 2, text, c.B, buffer);
    };
    // Settlement price for bonds, using the previous close until there is a last price: 101.50
    // with an extraValue of 1.20 gives 102.70. extraValue changes meaning with the class: here it
    // is accrued interest, but in the 15/16 case it is yesterday's unit value times 100.
    const float settle = (Present(f.last) ? f.last : f.prevClose) + f.extraValue;
    if (isDebt) {
        label(c.x1, "应计利息");
        if (show) right(c.v2, "%9.2f", f.extraValue);
        y += 19;
        // Market 0 adds a yield row, so its bond block is 57 pixels high and the other 38.
        if (record->market == 0) {
            label(c.x1, "结算价全价");
            if (show) right(c.v2, "%9.2f", settle);
            y += 19;
            label(c.x1, "到期收益率");
            if (show) right(c.v2, "%9.2f", f.yieldValue);
        } else {
            label(c.x1, "结算价全价");
            if (show) right(c.v2, "%9.2f", settle);
        }
        y += 19;
        return;
    }
    if (IsEtfStock(record)) {
        label(c.x1, "IOPV");
        label(c.x2, "昨PV");
        // These rows test their own figures rather than m_noData, so an IOPV that is present is
        // shown even before the stock has a quote.
        if (Present(f.extraIopv)) t.DrawPrice(&dc, c.v1, y + 2, f.extraIopv, f.prevIopv, 3, c.B, 0);
        if (Present(f.prevIopv)) right(c.v2, "%9.3f", f.prevIopv);
        y += 19;
        label(c.x1, "PV涨");
        label(c.x2, "PV幅");
        // Both values are needed for the difference, and prevIopv is the divisor. From 1.000 to
        // 1.050 the rows show 0.050 and 5.00 percent.
        if (Present(f.extraIopv) && Present(f.prevIopv)) {
            t.DrawPrice(&dc, c.v1, y + 2, f.extraIopv - f.prevIopv, 0.0f, 3, c.B, 0);
            t.DrawPrice(&dc, c.v2, y + 2, (f.extraIopv - f.prevIopv) * 100.0f / f.prevIopv, 0.0f, 2, c.B, 1);
        }
        y += 19;
        label(c.x1, "溢价");
        label(c.x2, "溢率");
        // Premium of the last price over the IOPV, relative to the IOPV: 1.060 against 1.050 gives
        // 0.010 and 0.95 percent.
        if (Present(f.extraIopv) && Present(f.last)) {
            t.DrawPrice(&dc, c.v1, y + 2, f.last - f.extraIopv, 0.0f, 3, c.B, 0);
            t.DrawPrice(&dc, c.v2, y + 2, (f.last - f.extraIopv) * 100.0f / f.extraIopv, 0.0f, 2, c.B, 1);
        }
        y += 19;
        return;
    }
    // Compares just the first two characters of the code, so 150001 and 160001 both take this
    // branch.
    if (std::strncmp(record->code, "15", 2) == 0 || std::strncmp(record->code, "16", 2) == 0) {
        label(c.x1, "股本");
        label(c.x2, "换手");
        if (Present(f.totalShares))
            t.DrawRightText(&dc, c.v1, y + 2, text, c.B, FormatWanAmount(static_cast<uint32_t>(f.totalShares)));
        if (Present(f.turnover)) right(c.v2, "%9.1f%%", f.turnover);
        y += 19;
        label(c.x1, "时点单位净值");
        if (Present(f.extraIopv)) right(c.v2, "%9.4f", f.extraIopv);
        y += 19;
        label(c.x1, "昨日单位净值");
        // The figure is held as a hundredfold value here; 123.45 is shown as 1.2345.
        if (Present(f.extraValue)) right(c.v2, "%9.4f", f.extraValue * 0.01);
        y += 19;
        return;
    }
    if (isWarrant) {
        label(c.x1, "涨停");
        label(c.x2, "跌停");
        // The previous close must be present as well, because it is the reference the limit is
        // drawn against.
        if (Present(f.limitUp) && Present(f.prevClose))
            t.DrawPrice(&dc, c.v1, y + 2, f.limitUp, f.prevClose, decimals, c.B, 0);
        if (Present(f.limitDown) && Present(f.prevClose))
            t.DrawPrice(&dc, c.v2, y + 2, f.limitDown, f.prevClose, decimals, c.B, 0);
        y += 19;
        label(c.x1, "换手");
        label(c.x2, "杠杆");
        if (show) right(c.v1, "%9.1f%%", f.turnover);
        if (f.leverage > 0) right(c.v2, "%9.2f", f.leverage);
        y += 19;
        label(c.x1, "价值");
        label(c.x2, "溢价");
        if (show) {
            right(c.v1, "%9.3f", f.warrantValue);
            right(c.v2, "%9.1f%%", f.premium);
        }
        y += 19;
        return;
    }
    // Ordinary stock rows. They do not look at m_noData, so share counts, net assets and earnings
    // stay visible without a quote. A zero or negative ratio is replaced by dashes.
    label(c.x1, "市盈");
    label(c.x2, "股本");
    if (f.pe > 0)
        right(c.v1, "%9.1f", f.pe);
    else
        t.DrawRightText(&dc, c.v1, y + 2, text, c.B, " ----- ");
    t.DrawRightText(&dc, c.v2, y + 2, text, c.B, FormatWanAmount(static_cast<uint32_t>(f.totalShares)));
    y += 19;
    label(c.x1, "换手");
    label(c.x2, "流通");
    right(c.v1, "%9.1f%%", f.turnover);
    t.DrawRightText(&dc, c.v2, y + 2, text, c.B, FormatWanAmount(static_cast<uint32_t>(f.circShares)));
    y += 19;
    label(c.x1, "净资");
    // The reporting month picks the label's quarter sign: 3, 6, 9 and 12 give ㈠ to ㈣, and any
    // other value the plain label.
    const int months = static_cast<int>(record->ZBNB);
    label(c.x2, months == 3    ? "收益㈠"
                : months == 6  ? "收益㈡"
                : months == 9  ? "收益㈢"
                : months == 12 ? "收益㈣"
                               : "收益");
    right(c.v1, "%9.2f", f.netAssetsPerShare);
    right(c.v2, "%9.2f", f.earningsPerShare);
    y += 19;
}

// Large heading shared by DrawBigPanel and DrawIndexPanel. It sets the name, mark and code, then
// the price line, each piece placed by the measured width of the one before it.
void CHqUnit::DrawBigHeader(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const int W = local.right > m_options.fixedWidth ? local.right : m_options.fixedWidth;
    const COLORREF nameColor = IsSelfSelectStock(record) ? Scheme(32) : Scheme(7);
    CFont* old = t.SelectFont(&dc, 8);
    CSize name = t.TextOutFmt(&dc, 34, 2, nameColor, "%s", record->name);
    if (old != nullptr) t.SelectFontObject(&dc, old);
    int x = 34 + name.cx;
    if (record->mark >= 1 && record->mark <= 6) {
        old = t.SelectFont(&dc, 1);
        x += t.TextOutFmt(&dc, x, 2, GetMarkColor(record->mark), "%s", kMarks[record->mark - 1]).cx;
        if (old != nullptr) t.SelectFontObject(&dc, old);
    }
    t.TextOutFmt(&dc, x + 2, 6, Scheme(9), "%6s", record->code);
    // An index keeps its figures in m_index and other instruments in m_figures; choosing here lets
    // the rest of the heading treat them alike.
    const float prevClose = isIndex ? m_index.prevClose : m_figures.prevClose;
    const float last = isIndex ? m_index.latest : m_figures.last;
    const float change = isIndex ? m_index.change : m_figures.change;
    const float percent = isIndex ? m_index.changePercent : m_figures.changePercent;
    // Without a previous close there is neither a fallback price nor a reference, so the heading
    // ends after the code.
    if (!Present(prevClose)) return;
    // The price line runs left to right: the price, "元", the arrow, the change and its percentage.
    old = t.SelectFont(&dc, 8);
    // Shows the previous close until there is a last price. px then carries the line on: a price
    // 70 wide puts the next piece at 3 + 70 + 2 = 75.
    int px = 3 + t.DrawPrice(&dc, 3, 26, Present(last) ? last : prevClose, prevClose, decimals, 0, 0).cx + 2;
    if (old != nullptr) t.SelectFontObject(&dc, old);
    if (isShare) px += t.TextOutFmt(&dc, px, 34, Scheme(9), "%s", "元").cx + 2;
    old = t.SelectFont(&dc, 9);
    // A three-decimal price of 10 or more, such as 12.345, goes without the arrow. px still moves
    // on by 18 below, so its place stays empty.
    if (!(decimals == 3 && last >= 10.0f)) {
        if (change > 0)
            t.TextOutFmt(&dc, px, 30, Scheme(3), "%s", "▲");
        else if (change < 0)
            t.TextOutFmt(&dc, px, 30, Scheme(6), "%s", "▼");
        else
            t.TextOutFmt(&dc, px, 30, Scheme(5), "%s", "  ");
    }
    px += 18;
    px += t.DrawPrice(&dc, px, 30, change, 0.0f, decimals, 0, 0).cx + 4;
    // The percentage is dropped when the pieces before it have already used up the width.
    if (px < W) t.DrawPrice(&dc, px, 30, percent, 0.0f, 2, 0, 2);
    if (old != nullptr) t.SelectFontObject(&dc, old);
}

// Large layout: heading, current and total volume, ten book levels around a bid/ask bar, figures,
// then DrawClassBlock. It sets m_noData itself before anything reads it, and unlike DrawStandard
// from prices alone, so volumes without a price do not count as data.
void CHqUnit::DrawBigPanel(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const StockFigures& f = m_figures;
    const Columns c(local.right > m_options.fixedWidth ? local.right : m_options.fixedWidth);
    m_noData = (f.last + f.askPrice[0] + f.bidPrice[0] + f.high + f.low) < kPresent;
    DrawBigHeader(dc);
    DrawLine(&dc, 0, 54, local.right, 54);
    int y = 56;
    const bool show = !m_noData;
    t.TextOutFmt(&dc, c.x1, y + 2, Scheme(9), "%s", "现量");
    t.TextOutFmt(&dc, c.x2, y + 2, Scheme(9), "%s", "总量");
    if (show) {
        // Values 2 and 3 of the low bits share one colour, so the scheme index stays within 27 to
        // 29.
        const COLORREF color = IsBigOrderVolume(f.currentVolume, record)
                                   ? kBigVolume
                                   : Scheme(27 + ((m_quote.raw140 & 3) > 1 ? 2 : (m_quote.raw140 & 3)));
        t.DrawRightText(&dc, c.v1, y + 2, color, c.B, FormatVolume(static_cast<int>(f.currentVolume)));
        t.DrawRightText(&dc, c.v2, y + 2, Scheme(9), c.B, FormatVolume(static_cast<int>(f.volume)));
    }
    y += 19;
    DrawLine(&dc, 0, y + 1, local.right, y + 1);
    y += 3;
    static const char* const levels[5] = {"①", "②", "③", "④", "⑤"};
    // Draws one level and moves y by the given advance. The first level has its own fonts, 8 for
    // the price and 9 for the volume; for other levels old stays null and no font is restored.
    auto level = [&](int k, float price, uint32_t volume, int advance) {
        t.TextOutFmt(&dc, 36, y + 2, Scheme(9), "%s", levels[k]);
        if (show && Present(price)) {
            CFont* old = k == 0 ? t.SelectFont(&dc, 8) : nullptr;
            t.DrawPrice(&dc, c.v1 + 20, y + 2, price, f.prevClose, decimals, c.B, 0);
            if (old != nullptr) t.SelectFontObject(&dc, old);
        }
        if (show && volume > 0) {
            CFont* old = k == 0 ? t.SelectFont(&dc, 9) : nullptr;
            t.TextOutRight(&dc, c.v2, y + 2, Scheme(18), c.B, "%9u", volume);
            if (old != nullptr) t.SelectFontObject(&dc, old);
        }
        y += advance;
    };
    for (int k = 4; k >= 0; --k) {
        if (k == 0) t.TextOutFmt(&dc, 3, y + 2, Scheme(9), "%s", "卖盘");
        // Levels three to five take 18 pixels and the two nearest the middle take 19, so the ask
        // side is 3 * 18 + 2 * 19 = 92 high.
        level(k, f.askPrice[k], f.askVolume[k], k >= 2 ? 18 : 19);
    }
    const double sum = static_cast<double>(f.totalBid) + f.totalAsk;
    // Splits a two-pixel bar in proportion to the bid and ask totals: 3000 against 1000 on a width
    // of 200 splits at 150. The test avoids dividing by zero, and y moves on by 4 even when no bar
    // is drawn.
    if (sum > 0) {
        const int split = static_cast<int>(f.totalBid * local.right / sum);
        t.FillBar(&dc, 0, y, split, y + 2, 2);
        t.FillBar(&dc, split, y, local.right, y + 2, 4);
    }
    y += 4;
    for (int k = 0; k < 5; ++k) {
        if (k == 0) t.TextOutFmt(&dc, 3, y + 2, Scheme(9), "%s", "买盘");
        level(k, f.bidPrice[k], f.bidVolume[k], k == 0 ? 19 : 18);
    }
    DrawLine(&dc, 0, y + 1, local.right, y + 1);
    y += 3;
    auto labels = [&](const char* a, const char* b) {
        t.TextOutFmt(&dc, c.x1, y + 2, Scheme(9), "%s", a);
        t.TextOutFmt(&dc, c.x2, y + 2, Scheme(9), "%s", b);
    };
    labels("今开", "均价");
    if (show) {
        t.DrawPrice(&dc, c.v1, y + 2, f.open, f.prevClose, decimals, c.B, 0);
        t.DrawPrice(&dc, c.v2, y + 2, f.average, f.prevClose, decimals, c.B, 0);
    }
    y += 19;
    labels("最高", "量比");
    if (show) {
        t.DrawPrice(&dc, c.v1, y + 2, f.high, f.prevClose, decimals, c.B, 0);
        t.DrawNumber(&dc, c.v2, y + 2, Scheme(9), f.volumeRatio, decimals, c.B, 0);
    }
    y += 19;
    labels("最低", "市值");
    if (show) {
        t.DrawPrice(&dc, c.v1, y + 2, f.low, f.prevClose, decimals, c.B, 0);
        const float price = Present(f.last) ? f.last : f.prevClose;
        // Share counts are in units of ten thousand, hence the factor: 12.50 * (80000 - 20000) *
        // 10000 = 7.5 billion, where 20000 is the amount in base[BF_HG]. Before the first trade
        // the previous close stands in for the price.
        t.DrawRightText(&dc, c.v2, y + 2, Scheme(9), c.B,
                        FormatAmount(price * (f.totalShares - record->base[BF_HG]) * 10000.0f));
    }
    y += 19;
    labels("外盘", "内盘");
    if (show) {
        t.DrawRightText(&dc, c.v1, y + 2, Scheme(3), c.B, FormatVolume(static_cast<int>(f.outer)));
        t.DrawRightText(&dc, c.v2, y + 2, Scheme(6), c.B, FormatVolume(static_cast<int>(f.inner)));
    }
    y += 19;
    DrawLine(&dc, 0, y + 1, local.right, y + 1);
    y += 2;
    DrawClassBlock(dc, y);
    DrawLine(&dc, 0, local.bottom - 1, local.right, local.bottom - 1);
}

// One label and one value per row, all from m_index except the market totals. It uses its own show
// flag, which depends on the latest index value, and does not touch m_noData.
void CHqUnit::DrawIndexPanel(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const IndexFigures& f = m_index;
    const int W = local.right > m_options.fixedWidth ? local.right : m_options.fixedWidth;
    // Values fill the right half up to three pixels from the edge: for W = 180, vx = 93 and vw =
    // 84, ending at 177.
    const int vx = W / 2 + 3, vw = W - 3 - vx;
    const bool csi = IsCsi300Code(record->code);
    const bool show = !(f.latest < kPresent);
    int y;
    // The large heading already carries the latest value, the change and its percentage, so the
    // rows for them further down are skipped when bigHq is set.
    if (m_options.bigHq) {
        DrawBigHeader(dc);
        DrawLine(&dc, 0, 64, local.right, 64);
        y = 67;
    } else {
        DrawTitle(dc, 5);
        DrawLine(&dc, 0, 28, local.right, 28);
        y = 31;
    }
    auto label = [&](const char* s) { t.TextOutFmt(&dc, 3, y, Scheme(9), "%s", s); };
    const char* scope = csi ? "沪深" : record->market == 0 ? "深" : "上";
    char text[32];
    if (m_options.bigHq) {
        std::snprintf(text, sizeof text, "%s", csi ? "沪深市值" : record->market == 0 ? "深总市值" : "沪总市值");
        label(text);
        t.DrawRightText(&dc, vx, y, Scheme(9), vw, FormatAmount(m_totals.totalValue));
        y += 19;
        DrawLine(&dc, 0, y + 1, local.right, y + 1);
        y += 3;
    }
    if (csi) {
        label("沪深成交");
        // Turnover of both exchanges, added from their composite indices' quotes, which must have
        // been read into m_marketQuotes beforehand.
        const float amount = m_marketQuotes[MI_SH_COMPOSITE].amount + m_marketQuotes[MI_SZ_COMPOSITE].amount;
        t.DrawRightText(&dc, vx, y, Scheme(18), vw, FormatAmount(amount));
        y += 20;
    }
    // The labels are matched to classAmount by position, so their order has to follow the IC_
    // constants. A class added without a label would leave a null pointer here, which the loop
    // would pass to "%s".
    static const char* const classes[IC_COUNT] = {"Ａ股成交", "Ｂ股成交", "国债成交", "基金成交",
                                                  "权证成交", "债券成交", "其它成交"};
    for (int k = 0; k < IC_COUNT; ++k) {
        label(classes[k]);
        t.DrawRightText(&dc, vx, y, Scheme(18), vw, FormatWan(f.classAmount[k]));
        y += 19;
    }
    DrawLine(&dc, 0, y + 1, local.right, y + 1);
    y += 3;
    if (!m_options.bigHq) {
        label("最新指数");
        if (show) t.DrawPrice(&dc, vx, y, f.latest, f.prevClose, decimals, vw, 0);
        y += 19;
    }
    label("今日开盘");
    if (show) t.DrawPrice(&dc, vx, y, f.open, f.prevClose, decimals, vw, 0);
    y += 19;
    label("昨日收盘");
    // Drawn regardless of show, with itself as the reference, so it compares as unchanged.
    t.DrawPrice(&dc, vx, y, f.prevClose, f.prevClose, decimals, vw, 0);
    y += 19;
    if (!m_options.bigHq) {
        label("指数涨跌");
        if (show) t.DrawPrice(&dc, vx, y, f.change, 0.0f, decimals, vw, 0);
        y += 19;
        label("指数涨幅");
        if (show) t.DrawPrice(&dc, vx, y, f.changePercent, 0.0f, 2, vw, 1);
        y += 19;
    }
    label("指数振幅");
    if (show) t.DrawNumber(&dc, vx, y, Scheme(9), f.amplitude, 2, vw, 1);
    y += 19;
    label("总成交量");
    if (show && f.volume > 0) t.TextOutRight(&dc, vx, y, Scheme(18), vw, "%9u", f.volume);
    y += 19;
    label("总成交额");
    if (show && f.amount > 0) t.DrawRightText(&dc, vx, y, Scheme(18), vw, FormatWan(f.amount));
    y += 19;
    label("最高指数");
    if (show && f.high > 0) t.DrawPrice(&dc, vx, y, f.high, f.prevClose, decimals, vw, 0);
    y += 19;
    label("最低指数");
    if (show && f.low > 0) t.DrawPrice(&dc, vx, y, f.low, f.prevClose, decimals, vw, 0);
    y += 19;
    std::snprintf(text, sizeof text, "%s换手", csi ? "沪深" : record->market == 0 ? "深证" : "上证");
    (void)scope;
    label(text);
    if (show && f.volume > 0) t.TextOutRight(&dc, vx, y, Scheme(9), vw, "%9.1f%%", f.turnover);
    y += 19;
    // Counts of rising and falling stocks, left out for the CSI 300 code. They use a two-pair
    // layout of their own: at W = 180 the values span 30 to 88 and 120 to 178, clear of the second
    // label at 93. A zero count stays blank.
    if (!csi) {
        DrawLine(&dc, 0, y + 1, local.right, y + 1);
        y += 3;
        t.TextOutFmt(&dc, 3, y, Scheme(9), "%s", "涨家数");
        t.TextOutFmt(&dc, W / 2 + 3, y, Scheme(9), "%s", "跌家数");
        if (show && f.rising > 0) t.TextOutRight(&dc, W / 6, y, Scheme(3), W / 3 - 2, "%9u", f.rising);
        if (show && f.falling > 0) t.TextOutRight(&dc, 2 * W / 3, y, Scheme(6), W / 3 - 2, "%9u", f.falling);
    }
    DrawLine(&dc, 0, local.bottom - 1, local.right, local.bottom - 1);
}

// Reads the quote afresh with GetExtQuote instead of using m_quote or m_figures, lets
// BuildExtPanelRows decide which rows the instrument needs, and hands them to DrawValueRows.
void CHqUnit::DrawExtPanel(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    ExtPanelInput in;
    in.stock = record;
    GetExtQuote(Stocks(), record, &in.quote, &in.ext);
    in.isIndex = isIndex != 0;
    in.tradeMinutes = GetTradeMinutesNow(sessions);
    in.marketName = GetExtMarketName(record);
    const int width = local.right;
    const CSize code = dc.GetTextExtent(record->code, static_cast<int>(std::strlen(record->code)));
    const CSize wide = dc.GetTextExtent("王", 2);
    const CSize name = dc.GetTextExtent(record->name, static_cast<int>(std::strlen(record->name)));
    // Centres the code, one wide character as a gap, and the name: with width 200, left 0 and
    // extents 42, 14 and 56, x0 is 44. Text wider than the panel would give a negative start, so
    // it is held at 0 and runs off the right side instead.
    int x0 = (width - code.cx - wide.cx - name.cx - local.left) / 2;
    if (x0 < 0) x0 = 0;
    CSize shown = t.TextOutFmt(&dc, x0, 5, Scheme(7), "%6s  ", record->code);
    CSize named =
        t.TextOutFmt(&dc, x0 + shown.cx, 5, IsSelfSelectStock(record) ? Scheme(32) : Scheme(7), "%s", record->name);
    if (record->mark >= 1 && record->mark <= 6) {
        CFont* old = t.SelectFont(&dc, 1);
        t.TextOutFmt(&dc, x0 + shown.cx + named.cx + 18, 2, GetMarkColor(record->mark), "%s", kMarks[record->mark - 1]);
        if (old != nullptr) t.SelectFontObject(&dc, old);
    }
    // Draw returns before its own markers for extended markets, so the related-stocks marker is
    // repeated here, and without the replay test.
    if (m_relatedCount > 0) t.TextOutFmt(&dc, 2, 4, Scheme(7), "%s", "◎");
    DrawLine(&dc, 0, 29, local.right, 29);
    const ExtPanelTable table = BuildExtPanelRows(in);
    // Converts the builder's rows to the drawing tool's type, one for one and in the same order.
    std::vector<ValueRowEntry> rows(table.rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const PanelRow& r = table.rows[k];
        // Copies as many bytes as the destination label holds, so the label in PanelRow must be at
        // least that large.
        std::memcpy(rows[k].label, r.label, sizeof rows[k].label);
        rows[k].kind = r.kind;
        rows[k].rowEnd = r.rowEnd;
        rows[k].intValue = r.intValue;
        rows[k].value = r.value;
        rows[k].text = r.text;
    }
    // Rows start at 31, just under the line at 29. The reference price comes from the quote read
    // above, so values and reference belong to the same reading.
    DrawValueRows(&dc, width - 1, local.bottom, 31, static_cast<int>(rows.size()), rows.data(),
                  static_cast<int16_t>(decimals), in.quote.prevClose, table.rowPitch, table.separatorPitch);
}

}  // namespace units::panels

// The time-and-sales list's painters: the big style's column groups and the small style's side panel.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/number_format.h"
#include "base/text_helpers.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "framework/gdi.h"
#include "ui/draw_tools.h"
#include "units/panels/tick_unit.h"

namespace units::panels {

namespace {

// A tone other than Up or Down takes the level colour.
COLORREF ToneColor(Tone tone, COLORREF up, COLORREF down, COLORREF level)
{
    return tone == Tone::Up ? up : tone == Tone::Down ? down : level;
}

// The rows' texts go straight to the device context: placed by its alignment instead of measured first,
// as the draw tools' right-aligned texts end at the same column (trimmed unless they start with '-'). With
// glyph texts (the kept picture of the big style) they are copied where that draws the same pixels. While a
// journal reads the unit's texts they go through the draw tools, which tell them to it.
void TickRowText(HDC dc, GlyphTexts* texts, int x, int y, COLORREF color, const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    if (texts != nullptr) {
        texts->Text(x, y, TA_LEFT | TA_TOP, color, text, length);
        return;
    }
    // The draw tools want a CDC, so one borrows the caller's handle for the call and gives it back
    // with Detach before going out of scope.
    if (g_DrawTools.Journaling()) {
        CDC journaled;
        journaled.Attach(dc);
        g_DrawTools.TextOutFmt(&journaled, x, y, color, "%s", text);
        journaled.Detach();
        return;
    }
    ::SetTextColor(dc, color);
    ::TextOutA(dc, x, y, text, length);
}

// Draws text that ends at `right`, through the same three routes as TickRowText. Callers pass the
// right edge itself, where the draw tools take a left edge and a width.
void TickRowTextRight(HDC dc, GlyphTexts* texts, int right, int y, COLORREF color, const char* text)
{
    char trimmed[64];
    // Trimming needs a writable copy, since the caller's text is const. lstrcpynA cuts at 63
    // characters and terminates the copy.
    lstrcpynA(trimmed, text, sizeof trimmed);
    if (trimmed[0] != '-') TrimSpaces(trimmed);
    const int length = static_cast<int>(std::strlen(trimmed));
    if (texts != nullptr) {
        texts->Text(right, y, TA_RIGHT | TA_TOP, color, trimmed, length);
        return;
    }
    if (g_DrawTools.Journaling()) {
        // Right-aligned in a room of one pixel ending at `right`.
        CDC journaled;
        journaled.Attach(dc);
        g_DrawTools.DrawRightText(&journaled, right - 1, y, color, 1, trimmed);
        journaled.Detach();
        return;
    }
    ::SetTextColor(dc, color);
    // The former alignment is put back afterwards because TickRowText sets none of its own: left
    // set to the right, the next clock text would end at its column instead of starting there.
    const UINT align = ::SetTextAlign(dc, TA_RIGHT | TA_TOP);
    ::TextOutA(dc, right, y, trimmed, length);
    ::SetTextAlign(dc, align);
}

// Colours the price by how it compares with the reference, which DrawRow sets to the previous
// close.
void TickRowPrice(HDC dc, GlyphTexts* texts, int right, int y, float price, float reference, int decimalsCode)
{
    char text[64];
    FormatDrawNumber(price, decimalsCode, 0, text, sizeof text);
    TickRowTextRight(dc, texts, right, y, g_DrawTools.PriceColor(price, reference), text);
}

}  // namespace

// Limits the trade count to today's list of stocks that are neither extended, index nor low fund.
// The count is read as signed, so a wrapped negative one is not taken for a large number. Market 0
// passes even with a count of 0; DrawRow then prints whatever text TradeCountText returns, if it
// is not empty.
bool CTickUnit::ShowsTradeCount(const TickRecord& r) const
{
    return !isExtended && flag == 0 && hisDate == 0 && (static_cast<int32_t>(r.count) > 0 || market == 0) && !isIndex &&
           !isLowFund;
}

void CTickUnit::Draw(CDC& dc)
{
    if (local.bottom < 20) return;
    DrawSmall(dc);
}

// Describes the page as slots, each with a key made from what its row shows, so a push that adds
// one row need not redraw the rest. The page size and first row are worked out first, because the
// keys depend on them.
void CTickUnit::PaintBig()
{
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const ListGrid grid = MakeListGrid(local.right, local.bottom, a + 9, 52, 18);
    m_paging.perPage = grid.PerPage();
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, m_paging.perPage);
    const bool futures = Futures();
    SlotPicture picture;
    // Holds what affects the whole page but is missing from the row keys. A new previous close,
    // for example, can recolour prices whose records did not change.
    picture.frameKey =
        PaintKey({0x71C4, static_cast<int64_t>(m_quote.prevClose * 100000), futures, isLowFund, isIndex, decimals});
    picture.keys.assign(static_cast<size_t>(std::max(m_paging.perPage, 0)), 0);
    m_slotPrevious.assign(picture.keys.size(), 0);
    int previous = 0;
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_rows.size()); ++i) {
        const size_t slot = static_cast<size_t>(i - m_paging.firstVisible);
        // Stops when the page has fewer slots than the range has rows, as with a page size of 0.
        if (slot >= picture.keys.size()) break;
        const TickRecord& r = m_rows[static_cast<size_t>(i)];
        // Clock times may not run backwards down the page: after a row at 600 (10:00), one stamped
        // 599 also shows 10:00. The shown minute goes into the key too, as the same record reads
        // differently under other rows. The run starts at the first visible row, so rows above the
        // view have no effect.
        const int minute = r.time < previous ? previous : r.time;
        uint64_t key = 0xCBF29CE484222325ull;
        for (int64_t v : {static_cast<int64_t>(r.time), static_cast<int64_t>(r.price), static_cast<int64_t>(r.volume),
                          static_cast<int64_t>(r.count), static_cast<int64_t>(r.raw14), static_cast<int64_t>(minute)})
            key = (key ^ static_cast<uint64_t>(v)) * 0x100000001B3ull;
        // Key 0 marks a slot without a row, so a hash that happens to be 0 is moved to 1.
        picture.keys[slot] = key != 0 ? key : 1;
        // Stored because the slot painter may be called for a single slot and cannot collect the
        // minute from the rows above it.
        m_slotPrevious[slot] = previous;
        previous = std::max(previous, static_cast<int>(r.time));
    }
    // The slot begins one pixel to the right of its group, so repainting a row leaves the group's
    // first pixel column to the frame. The grid is captured by value, so the function does not
    // depend on this local.
    picture.rect = [grid](int slot) {
        const RECT r = {grid.X(slot) + 1, grid.Y(slot), grid.X(slot) + grid.groupWidth, grid.Y(slot) + grid.rowHeight};
        return r;
    };
    PaintPanelSlots(
        picture, [this, &grid, futures](CDC& dc) { DrawBigFrame(dc, grid, futures); },
        [this, &grid](CDC& dc, int slot) {
            DrawRow(dc, grid.X(slot), grid.Y(slot), m_paging.firstVisible + slot,
                    m_slotPrevious[static_cast<size_t>(slot)], false, SlotTexts());
        });
}

// Paints the caption, group lines and headings that stay while rows change. Heading positions are
// fractions of the width a, elevenths for futures and ninths otherwise, and must move together
// with those in DrawRow or the headings drift off their columns.
void CTickUnit::DrawBigFrame(CDC& dc, const ListGrid& grid, bool futures)
{
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    DrawListCaption(dc, "%6s %8s 分时成交明细", false);
    DrawGroupLines(dc, grid.groups, grid.groupWidth, 26, 48);
    for (int g = 0; g < grid.groups; ++g) {
        const int left = g * grid.groupWidth;
        t.TextOutFmt(&dc, left + 3, 28, Scheme(kRoleText), "%s", "时间");
        if (futures) {
            t.TextOutRight(&dc, left + 2 * a / 11 + 6, 28, Scheme(kRoleText), 2 * a / 11 + 10, "%s", "价格");
            t.TextOutRight(&dc, left + 4 * a / 11 + 6, 28, Scheme(kRoleText), 2 * a / 11 + 4, "%s", "现量");
            t.TextOutRight(&dc, left + 6 * a / 11 - 6, 28, Scheme(kRoleText), 3 * a / 11 - 4, "%s", "增仓");
            t.TextOutFmt(&dc, left + 8 * a / 11 + 5, 28, Scheme(kRoleText), "%s", "描述");
        } else {
            t.TextOutRight(&dc, left + 2 * a / 9 + 4, 28, Scheme(kRoleText), 3 * a / 9, "%s", "价格");
            t.TextOutRight(&dc, left + 5 * a / 9 - 3, 28, Scheme(kRoleText), 3 * a / 9 + 5, "%s", "现量");
        }
    }
}

// Fits 18-pixel rows into the height. Futures give up space for a heading line: at a height of 200
// the plain list holds 199 / 18 = 11 rows, the futures list 175 / 18 = 9, starting at 21.
void CTickUnit::DrawSmall(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const bool futures = Futures();
    int top = 1;
    int rows = (local.bottom - 1) / 18;
    if (futures) {
        t.TextOutFmt(&dc, 3, 1, Scheme(kRoleText), "%s", "时间");
        t.TextOutRight(&dc, 2 * a / 11 + 6, 1, Scheme(kRoleText), 2 * a / 11 + 10, "%s", "价格");
        t.TextOutRight(&dc, 4 * a / 11 + 6, 1, Scheme(kRoleText), 2 * a / 11 + 4, "%s", "现量");
        t.TextOutRight(&dc, 6 * a / 11 - 11, 1, Scheme(kRoleText), 3 * a / 11 - 4, "%s", "增仓");
        t.TextOutFmt(&dc, 8 * a / 11, 1, Scheme(kRoleText), "%s", "描述");
        top = 21;
        rows = (local.bottom - 25) / 18;
    }
    m_paging.perPage = std::max(rows, 0);
    // The view hangs on its last row, so a change of height moves the first visible row and leaves
    // the newest shown in place.
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, m_paging.perPage);
    int previous = 0;
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_rows.size()); ++i) {
        // Passes no glyph texts, so this style's texts go to the device context or the journal.
        DrawRow(dc, 0, top + (i - m_paging.firstVisible) * 18, i, previous, true, nullptr);
        previous = std::max(previous, static_cast<int>(m_rows[static_cast<size_t>(i)].time));
    }
}

// Paints one row for both styles; `small` selects offsets and `texts` is null outside the slot
// picture. previousMinute is the latest minute among the visible rows above.
void CTickUnit::DrawRow(CDC& dc, int left, int y, int row, int previousMinute, bool small, GlyphTexts* texts)
{
    CDrawTools& t = g_DrawTools;
    const TickRecord& r = m_rows[static_cast<size_t>(row)];
    // A record without time or price, or with negative volume, leaves its line blank; the rows
    // below do not move up.
    if (r.time < 1 || r.price < 1 || r.volume < 0) return;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const int minute = r.time < previousMinute ? previousMinute : r.time;
    char clock[16];
    // Minutes may run past midnight: 1500 is hour 25, shown as 01:00.
    snprintf(clock, sizeof clock, "%02d:%02d", minute / 60 % 24, minute % 60);
    TickRowText(dc, texts, left + 3, y, Scheme(kRoleText), clock);
    const float price = ScalePrice(r.price, record, 0);
    const float reference = m_quote.prevClose;
    const COLORREF up = Scheme(kRoleUp), down = Scheme(kRoleDown), level = Scheme(kRoleLevel),
                   volumeColor = Scheme(kRoleVolume);
    if (Futures()) {
        t.DrawPrice(&dc, left + 2 * a / 11 + 6, y, price, reference, decimals, 2 * a / 11 + 10, 0);
        const COLORREF vc = IsBigOrderVolume(r.volume, record) ? kBigOrderColor : volumeColor;
        t.TextOutRight(&dc, left + 4 * a / 11 + 6, y, vc, 2 * a / 11 + 4, "%s", FormatVolume(r.volume));
        // raw14 is the packed code that OnStockPushed builds for futures; one tone from it colours
        // both the change and the description.
        const FuturesDeal deal = ClassifyFuturesDeal(r.raw14, r.volume);
        const COLORREF dc1 = ToneColor(deal.tone, up, down, level);
        t.TextOutRight(&dc, left + 6 * a / 11 - (small ? 11 : 6), y, dc1, 3 * a / 11 - 4, "%d", deal.change);
        t.TextOutFmt(&dc, left + 8 * a / 11 + (small ? 0 : 5), y, dc1, "%s", deal.text);
        return;
    }
    const bool count = ShowsTradeCount(r);
    // A trade count at the right edge needs room, so the price moves left by 14 pixels and the
    // volume by 22 or 24.
    const int shift = count ? 14 : 0;
    const int volumeShift = count ? (small ? 24 : 22) : 0;
    const bool showBs = m_options.showBs;
    // Here count is a value in thousandths, shown by its last two digits after the price with the
    // side it lies on. At price 1.250 a count of 1234 means 1.234, below the price, so "/34 +" is
    // drawn in the up colour. The small tolerance keeps float rounding from showing equal values
    // as different. A count of 0 or less falls back to the plain price.
    if (isLowFund && static_cast<int32_t>(r.count) > 0) {
        const CSize size = t.DrawPrice(&dc, left + 2 * a / 9 + 12, y, price, reference, decimals, 0, 0);
        const float value = static_cast<float>(r.count) * 0.001f;
        const int digits = static_cast<int32_t>(r.count) % 100;
        const int x = left + 2 * a / 9 + 12 + size.cx + 11;
        if (value < price - 0.00001f)
            t.TextOutFmt(&dc, x, y, up, "/%02d +", digits);
        else if (value > price + 0.00001f)
            t.TextOutFmt(&dc, x, y, down, "/%02d -", digits);
        else
            t.TextOutFmt(&dc, x, y, level, "/%02d", digits);
    } else {
        TickRowPrice(dc, texts, left + 2 * a / 9 + 4 - shift + 3 * a / 9, y, price, reference, decimals);
    }
    // Without the B/S column the volume moves right by a / 18 into the free space. For a = 180 and
    // no trade count its right edge is 162 with the letters and 172 without.
    const int volumeX = left + 5 * a / 9 - 3 + (showBs ? 0 : a / 18) - volumeShift;
    const int volumeRight = volumeX + 3 * a / 9 + 5;
    if (isIndex) {
        // Index rows hold amount in hundreds, so the factor restores the scale: 45 is shown as
        // 4500.
        TickRowTextRight(dc, texts, volumeRight, y, volumeColor, FormatAmount(static_cast<float>(r.volume) * 100.0f));
    } else if (showBs) {
        const COLORREF vc = IsBigOrderVolume(r.volume, record) ? kBigOrderColor : volumeColor;
        TickRowTextRight(dc, texts, volumeRight, y, vc, FormatVolume(r.volume));
        // Codes 0 and 1 print B and S; others, such as the 2 given to pushed index rows, print no
        // letter.
        if (r.raw14 == 0 || r.raw14 == 1)
            TickRowTextRight(dc, texts, left + 8 * a / 9 - 3 - volumeShift + a / 9, y, r.raw14 == 0 ? up : down,
                             r.raw14 == 0 ? "B" : "S");
    } else {
        // With the letters off, the volume's colour carries the side instead, so large orders are
        // not highlighted in this mode.
        const COLORREF vc = r.raw14 == 0 ? up : r.raw14 == 1 ? down : volumeColor;
        TickRowTextRight(dc, texts, volumeRight, y, vc, FormatVolume(r.volume));
    }
    if (count) {
        // At most three digits: the text stays in the string's own room, no allocation.
        const std::string text = TradeCountText(static_cast<int32_t>(r.count), !small);
        if (!text.empty()) {
            // The big style ends the count beyond the width a, in the extra 9 pixels its groups
            // are laid out with: for a = 180 it ends at 187, against 179 in the small style.
            if (small)
                TickRowTextRight(dc, texts, left + 8 * a / 9 - 3 + a / 9 + 2, y, kGreyColor, text.c_str());
            else
                TickRowTextRight(dc, texts, left + 8 * a / 9 + 7 + a / 9, y, kGreyColor, text.c_str());
        }
    }
}

}  // namespace units::panels

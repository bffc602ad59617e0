/*
 * Keeps the volume traded at each price of a stock or index and paints it as a list with
 * proportional bars. RequestData clears the table through Load and asks the host; OnAnswer builds
 * the table from the reply. After that OnStockPushed adds the growth since the remembered volume
 * to the row of the latest price. Table changes raise m_changes, which is part of the paint key,
 * so a change inside a row still causes a redraw. The big view is painted slot by slot where the
 * width allows, otherwise as one picture.
 */
#include "units/panels/fjb_unit.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/number_format.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"
#include "units/unit_messages.h"

namespace units::panels {

CFjbUnit::CFjbUnit(const UNITINIT* init) : CPanelUnit(init) {}

// Remembers how much volume is already accounted for, so the next push adds just the difference.
// An index is measured by its amount divided by 100, and its price is kept too, because an index
// push can count on a price change alone.
void CFjbUnit::TakeBaseline()
{
    if (isIndex) {
        m_lastVolume = std::floor(m_quote.amount * 0.01);
        m_lastPrice = m_quote.last;
    } else {
        m_lastVolume = m_quote.volume;
    }
}

// Everything is cleared first, so offline the panel shows an empty table. Without an answer it
// reads the quote and may send a request; with one it fills the table.
void CFjbUnit::Load(bool answer, bool request, const HostAnswer* hostAnswer)
{
    ++m_changes;
    m_paging = PagingRecord();
    std::memset(&m_quote, 0, sizeof m_quote);
    m_table = PriceVolumeTable();
    if (!Online()) return;
    // For a past date the live quote stays zeroed, since its prices belong to another day.
    if (hisDate == 0) {
        if (isExtended)
            GetExtQuote(Stocks(), record, &m_quote, &m_dsExt);
        else
            Stocks().GetStockQuote(record, &m_quote, nullptr, &m_dsExt);
    }
    OptionalRef<CHostCodec> codec = host->Codec();
    if (!answer) {
        RequestTag tag = {};
        if (request) {
            if (isExtended) {
                // The tag's kind decides the branch in OnAnswer: 1 for the extended table, 0 for
                // the others.
                if (TakeRequestTag(1, &tag)) codec->RequestExtPriceTable(tag, record);
            } else if (TakeRequestTag(0, &tag)) {
                if (hisDate != 0)
                    codec->RequestHistoryPriceTable(tag, record, hisDate);
                else
                    codec->RequestPriceTable(tag, record);
            }
        }
    } else if (codec && hostAnswer != nullptr) {
        std::vector<PriceRow> records(kMaxPriceRows);
        int n = 0;
        if (hisDate != 0) {
            int32_t prevClose = 0;
            n = codec->ParseHistoryPriceTable(*hostAnswer, record, records.data(), kMaxPriceRows, &prevClose);
            // The previous close arrives in thousandths, so 12340 becomes 12.34. Zero or less
            // leaves the cleared value.
            if (prevClose > 0) m_quote.prevClose = static_cast<float>(prevClose * 0.001);
        } else {
            n = codec->ParsePriceTable(*hostAnswer, record, records.data(), kMaxPriceRows);
            Stocks().GetStockQuote(record, &m_quote, nullptr, &m_dsExt);
        }
        m_table = BuildPriceVolumeTable(records.data(), n);
    }
    m_paging.loaded = m_paging.shown = static_cast<int>(m_table.rows.size());
    m_paging.lastVisible = m_paging.loaded - 1;
    // Comes last because it needs the quote as the branches above left it.
    TakeBaseline();
}

// Shows rows supplied by the caller without asking the host. The quote and the volume baseline
// stay as they were.
void CFjbUnit::ShowRecords(const PriceRow* records, int n)
{
    ++m_changes;
    m_table = BuildPriceVolumeTable(records, n);
    m_paging = PagingRecord();
    m_paging.loaded = m_paging.shown = static_cast<int>(m_table.rows.size());
    m_paging.lastVisible = m_paging.loaded - 1;
}

// Turns a new quote into an addition to one row: if the remembered volume is 1200 and the quote
// now says 1250 at 10.05, 50 is added at 10.05.
void CFjbUnit::OnStockPushed(int pushed)
{
    if (record == nullptr) return;
    // A past day's table is complete, so live pushes must not be added to it.
    if (hisDate != 0 || pushed != OwnStockIndex()) return;
    if (isExtended)
        GetExtQuote(Stocks(), record, &m_quote, &m_dsExt);
    else
        Stocks().GetStockQuote(record, &m_quote, nullptr, &m_dsExt);
    double now;
    if (isIndex) {
        now = std::floor(m_quote.amount * 0.01);
        // An index push is dropped when neither the price moved nor the amount grew. If just the
        // price moved, it goes on with a delta of 0.
        if (std::fabs(m_quote.last - m_lastPrice) < 0.0001f && now <= m_lastVolume) return;
        m_lastPrice = m_quote.last;
    } else {
        now = m_quote.volume;
        // A repeated quote adds no volume, so it ends here without a repaint.
        if (now <= m_lastVolume) return;
    }
    // Must be computed before m_lastVolume is overwritten on the next line.
    const int32_t delta = static_cast<int32_t>(now - m_lastVolume);
    m_lastVolume = now;
    // An index keeps this value; the branches below take the side from the quote record.
    int side = 2;
    if (record->klass == 3 && isExtended) {
        int32_t v = 0;
        // Copied bytewise because the value is read by offset, not through a declared member, and
        // memcpy needs no alignment.
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(&m_quote) + 124, sizeof v);
        side = v;
    } else if (!isIndex) {
        side = m_quote.raw140 & 3;
    }
    ++m_changes;
    AddPricePush(m_table, static_cast<int32_t>(PriceToInt(m_quote.last, record, 0)), delta, side);
    m_paging.loaded = m_paging.shown = static_cast<int>(m_table.rows.size());
    m_paging.lastVisible = m_paging.loaded - 1;
    // Both are worked out again from lastVisible at the next paint.
    m_paging.perPage = 0;
    m_paging.firstVisible = 0;
    Repaint(false);
}

void CFjbUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    OptionalRef<CHostCodec> codec = host->Codec();
    if (kind == 0) {
        m_answerArrived = true;
        Load(true, false, &answer);
    } else if (kind == 1 && hisDate == 0 && codec) {
        m_answerArrived = true;
        std::vector<PriceRow> records(kMaxPriceRows);
        const int n = codec->ParseExtPriceTable(answer, records.data(), kMaxPriceRows);
        ++m_changes;
        m_table = BuildPriceVolumeTable(records.data(), n);
        m_paging.loaded = m_paging.shown = static_cast<int>(m_table.rows.size());
        m_paging.lastVisible = m_paging.loaded - 1;
    }
    Repaint(false);
}

int CFjbUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    m_answerArrived = false;
    Load(false, askHost, nullptr);
    return 1;
}

int CFjbUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        // Holds the values that can alter the picture. Prices are scaled to integers so that small
        // moves still change the key.
        const uint64_t key =
            PaintKey({m_changes, m_paging.loaded, m_paging.firstVisible, m_paging.lastVisible, m_paging.perPage,
                      static_cast<int64_t>(m_table.rows.size()), static_cast<int64_t>(m_quote.prevClose * 100000),
                      static_cast<int64_t>(m_quote.last * 100000)});
        // The whole-panel picture is the fallback when the slot painting declines.
        if (!PaintBigSlots()) PaintPanelKept(&key, [this](CDC& dc) { Draw(dc); });
        return 1;
    }
    case WM_KEYDOWN: return ListKey(wParam, m_paging, Big(), nullptr);
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

// Gives the frame and each row a key of its own, so that one changed row need not mean drawing the
// whole list. Returns false, having painted nothing, when the layout does not suit slots.
bool CFjbUnit::PaintBigSlots()
{
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const ListGrid grid = MakeListGrid(local.right, local.bottom, a + 58, 52, 18);
    // Slots only while a row stays inside its group (the buy share ends at a + a / 3 - 12).
    if (!Big() || local.bottom < 20 || a + a / 3 - 12 > grid.groupWidth) return false;
    m_paging.perPage = grid.PerPage();
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, m_paging.perPage);
    SlotPicture picture;
    // Contains what affects many rows at once. If the largest volume grows, bars shrink even in
    // rows whose own volume is unchanged, and the row keys would not show that.
    picture.frameKey = PaintKey({0xF1B, static_cast<int64_t>(m_quote.prevClose * 100000),
                                 static_cast<int64_t>(m_quote.last < 100.0f), isIndex, decimals, m_table.largest});
    // Key 0 marks a slot without a row, which is why a row whose hash comes out as 0 gets 1 below.
    picture.keys.assign(static_cast<size_t>(std::max(m_paging.perPage, 0)), 0);
    if (!m_table.rows.empty() && m_table.largest > 0) {
        for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_table.rows.size());
             ++i) {
            const size_t slot = static_cast<size_t>(i - m_paging.firstVisible);
            if (slot >= picture.keys.size()) break;
            const PriceVolumeRow& r = m_table.rows[static_cast<size_t>(i)];
            const double share = r.buyShare;
            // The share's bits are hashed rather than a rounded number, so a tiny change also
            // alters the key.
            int64_t shareBits = 0;
            std::memcpy(&shareBits, &share, sizeof shareBits);
            uint64_t key = 0xCBF29CE484222325ull;
            for (int64_t v : {static_cast<int64_t>(r.price), static_cast<int64_t>(r.volume), shareBits})
                key = (key ^ static_cast<uint64_t>(v)) * 0x100000001B3ull;
            picture.keys[slot] = key != 0 ? key : 1;
        }
    }
    // Captures the grid by value because the function is stored in the picture.
    picture.rect = [grid](int slot) {
        const RECT r = {grid.X(slot) + 1, grid.Y(slot), grid.X(slot) + grid.groupWidth, grid.Y(slot) + grid.rowHeight};
        return r;
    };
    PaintPanelSlots(
        picture, [this, &grid](CDC& dc) { DrawFrame(dc, grid); },
        [this, &grid](CDC& dc, int slot) { DrawRow(dc, grid, slot, m_paging.firstVisible + slot); });
    return true;
}

void CFjbUnit::DrawFrame(CDC& dc, const ListGrid& grid)
{
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    DrawListCaption(dc, "%6s %8s   分价表", false);
    DrawGroupLines(dc, grid.groups, grid.groupWidth, 26, 48);
    for (int g = 0; g < grid.groups; ++g) {
        const int left = g * grid.groupWidth;
        t.TextOutFmt(&dc, left + 2, 28, Scheme(kRoleText), "%s", "价格");
        t.TextOutRight(&dc, left + a / 3 - 4, 28, Scheme(kRoleText), a / 3, "%s", isIndex ? "成交额" : "成交量");
        t.TextOutFmt(&dc, left + 2 * a / 3 + 8, 28, Scheme(kRoleText), "%s", "比例");
        // This text is itself the format string, so the doubled sign prints one percent sign.
        if (!isIndex) t.TextOutFmt(&dc, left + a - 5, 28, Scheme(kRoleText), "竞买率%%");
    }
}

// Callers must pass a valid row index and a table whose largest volume is positive, as it is the
// divisor for the bar.
void CFjbUnit::DrawRow(CDC& dc, const ListGrid& grid, int slot, int row)
{
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    // Below 100 the price field is 18 pixels narrower: with a = 180 it is 42 wide instead of 60.
    const int priceWidth = a / 3 - (m_quote.last < 100.0f ? 18 : 0);
    const int barLeft = Big() ? 2 * a / 3 + 8 : 2 * a / 3 - 2;
    const int barTop = Big() ? 4 : 3, barBottom = Big() ? 14 : 13;
    const int left = grid.X(slot), y = grid.Y(slot);
    const PriceVolumeRow& r = m_table.rows[static_cast<size_t>(row)];
    // Row prices are in thousandths: 10050 is 10.05.
    const float price = static_cast<float>(r.price * 0.001);
    t.DrawPrice(&dc, left + 2, y, price, m_quote.prevClose, decimals, priceWidth, 0);
    // Undoes the division by 100 used for index amounts in TakeBaseline.
    const char* volume = isIndex ? FormatAmount(static_cast<float>(r.volume) * 100.0f) : FormatVolume(r.volume);
    t.TextOutRight(&dc, left + a / 3 - 4, y, Scheme(kRoleVolume), a / 3, "%s", volume);
    // The row with the largest volume gets the full a / 3. With 60 pixels and a largest volume of
    // 400, a volume of 100 gives 15. The wide type prevents overflow: 60 times 50 million does not
    // fit an int.
    const int length = static_cast<int>(static_cast<long long>(a / 3) * r.volume / m_table.largest);
    // The small tolerance lets a price equal to the previous close take the neutral brush despite
    // float rounding.
    const int slotBrush = price > m_quote.prevClose + 0.00001f ? 0 : price < m_quote.prevClose - 0.00001f ? 1 : 3;
    t.FillBar(&dc, left + barLeft, y + barTop, left + barLeft + length, y + barBottom, slotBrush);
    if (Big() && !isIndex) t.TextOutRight(&dc, left + a - 12, y, Scheme(kRoleText), a / 3, "%5.2f", r.buyShare);
}

void CFjbUnit::Draw(CDC& dc)
{
    if (local.bottom < 20) return;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    ListGrid grid;
    if (Big()) {
        grid = MakeListGrid(local.right, local.bottom, a + 58, 52, 18);
        DrawFrame(dc, grid);
    } else {
        grid = MakeListGrid(local.right, local.bottom, 0, 2, 18);
    }
    // Set before the empty-table return, so the paging fields match the current size even when no
    // rows are drawn.
    m_paging.perPage = grid.PerPage();
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, m_paging.perPage);
    if (m_table.rows.empty() || m_table.largest <= 0) return;
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_table.rows.size()); ++i)
        DrawRow(dc, grid, i - m_paging.firstVisible, i);
}

}  // namespace units::panels

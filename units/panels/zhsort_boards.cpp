/*
 * Keeps two separate rankings for one stock category, one parsed from a host answer and one worked
 * out here from the stock table's quotes. LoadCategory fills the stock list, RankLocally values
 * and sorts it board by board, and TakeAnswer fills the host side. RowAt is where the two meet:
 * its online flag picks the side, and RowStock and the drawing code then work on one form of row.
 * A local board stores stock indexes only, so prices and values are read afresh for each row while
 * the order stays as last ranked.
 */
#include "units/panels/zhsort_boards.h"

#include <algorithm>
#include <cstring>

#include "base/number_format.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/prices.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "ui/draw_tools.h"

namespace units::panels {

namespace {

// Size of the buffer handed to GetCategoryStocks, and so the upper limit of a category's stock
// list.
constexpr int kRankBoardsMaxStocks = 6000;
const char* const kRankMarkGlyphs[6] = {"①", "②", "③", "④", "⑤", "⑥"};
// The scheme roles of the rows.
constexpr int kRankRoleText = 9;
constexpr int kRankRoleName = 29;
constexpr int kRankRoleOwnName = 31;

}  // namespace

CRankBoards::CRankBoards(CStockDataMgr& stocks) : m_table(stocks)
{
    // m_local has no initializer of its own, and a 0 in it would pass for stock index 0, so it
    // must be set to -1 before a row is read.
    ClearLocal();
    LoadCategory();
}

void CRankBoards::SetCategory(int category)
{
    m_category = category < 0 ? kRankDefaultCategory : category;
    LoadCategory();
}

void CRankBoards::LoadCategory()
{
    // The list is stretched to full size first because GetCategoryStocks writes into its raw
    // memory. The resize below then keeps the n entries filled; a negative result is clamped to 0
    // and leaves an empty list.
    m_stocks.assign(kRankBoardsMaxStocks, 0);
    const int n =
        std::clamp(GetCategoryStocks(-1, m_category, m_stocks.data(), kRankBoardsMaxStocks), 0, kRankBoardsMaxStocks);
    m_stocks.resize(static_cast<size_t>(n));
}

void CRankBoards::ClearLocal()
{
    for (auto& board : m_local) board.fill(-1);
}

void CRankBoards::ClearHost() { std::memset(m_host, 0, sizeof m_host); }

// Gathers one stock's current quote into the inputs of CalcRankValue. RankLocally sorts by this
// value and RowAt shows it, so both follow the same formula. A missing record is still passed on,
// with hasRecord false, so CalcRankValue decides what such a stock is worth.
float CRankBoards::LocalValue(int board, int stockIndex) const
{
    RankQuoteInputs in;
    STOCKRECORD* r = m_table.GetStockByIndex(stockIndex);
    if (r == nullptr) {
        in.hasRecord = false;
        return CalcRankValue(BoardValueKind(board), in);
    }
    QUOTERECORD q = {};
    m_table.GetStockQuote(r, &q);
    in.isIndex = IsIndexStock(r) != 0;
    in.prevClose = q.prevClose;
    in.last = q.last;
    in.high = q.high;
    in.low = q.low;
    in.amount = q.amount;
    in.volume = q.volume;
    for (int k = 0; k < 3; ++k) {
        in.bidVolume[k] = q.bidVolume[k];
        in.askVolume[k] = q.askVolume[k];
    }
    SessionTable table = {};
    // Market 0 has its own session table; every other market number uses table 1.
    GetSessionTable(r->market == 0 ? 0 : 1, &table);
    in.tradeMinutes = GetTradeMinutesNow(table);
    const int32_t base = r->hostValue;  // the volume-ratio base: the usual volume a minute
    in.volumeBase = base;
    return CalcRankValue(BoardValueKind(board), in);
}

void CRankBoards::RankLocally(int rows)
{
    std::vector<RankedStock> ranked;
    ranked.reserve(m_stocks.size());
    for (int board = 0; board < kRankBoardCount; ++board) {
        auto& out = m_local[board];
        // Wiped before the None test, so a board without a local value ends up empty instead of
        // keeping old rows.
        out.fill(-1);
        if (BoardValueKind(board) == RankValueKind::None) continue;  // the speed boards have no local value
        ranked.clear();
        for (int16_t s : m_stocks) ranked.push_back({s, LocalValue(board, s)});
        SortRankedStocks(ranked, BoardDescending(board));
        // The smallest of the three limits wins: 6 rows asked with 4 stocks fills four entries and
        // leaves -1 behind them. A negative row count becomes 0 before the cast, which would
        // otherwise turn it into a huge size.
        const size_t n = std::min({static_cast<size_t>(std::max(rows, 0)), ranked.size(), out.size()});
        for (size_t i = 0; i < n; ++i) out[i] = ranked[i].stock;
    }
}

bool CRankBoards::TakeAnswer(CHostCodec& codec, const HostAnswer& answer)
{
    return codec.ParseRanking(answer, m_host) == kRankBoardCount;
}

bool CRankBoards::RowAt(bool online, int board, int row, Row* out) const
{
    *out = Row();
    if (board < 0 || board >= kRankBoardCount || row < 0 || row >= kRankBoardRoom) return false;
    if (online) {
        const RankingBoard& b = m_host[board];
        if (row >= b.count) return false;
        // Seven zeroed bytes for six copied ones, so the code is terminated even when the host's
        // field fills all six.
        char code[7] = {};
        std::memcpy(code, b.code[row], 6);
        out->stock = m_table.GetStockByCode(code, b.market[row]);
        out->price = b.price[row];
        out->value = b.value[row];
        return true;
    }
    if (BoardValueKind(board) == RankValueKind::None) return false;
    // The -1 fill marks the end of a local board, as count does for a host board.
    const int index = m_local[board][static_cast<size_t>(row)];
    if (index < 0) return false;
    STOCKRECORD* s = m_table.GetStockByIndex(index);
    if (s == nullptr) return false;  // a stock index without a record ends the board
    QUOTERECORD q = {};
    m_table.GetStockQuote(s, &q);
    out->stock = s;
    out->price = q.last;
    // Worked out again from the present quote, so it can differ from the value the row was sorted
    // by until the next RankLocally.
    out->value = LocalValue(board, index);
    return true;
}

int CRankBoards::RowStock(bool online, int board, int row) const
{
    Row r;
    if (!RowAt(online, board, row, &r) || r.stock == nullptr) return -1;
    const uint16_t i = m_table.GetStockIndex(r.stock->code, r.stock->market);
    // NO_STOCK is an unsigned marker, so it is turned into -1 here before callers test for a
    // negative index.
    return i == NO_STOCK ? -1 : i;
}

void DrawRankRow(CDC& dc, int board, const CRankBoards::Row& row, const RankRowPlace& place)
{
    const STOCKRECORD* s = row.stock;
    if (s == nullptr) return;  // a host entry the stock table does not know: a blank row
    CDrawTools& t = g_DrawTools;
    const float prevClose = s->prevClose;
    const int decimals = GetPriceDecimals(s);
    const COLORREF nameColor = t.SchemeColor(IsSelfSelectStock(s) ? kRankRoleOwnName : kRankRoleName);
    CSize name = t.TextOutWords(&dc, place.nameX, place.y, nameColor, "%s", s->name);
    const int mark = s->mark;
    if (mark >= 1 && mark <= 6) {
        CFont* old = t.SelectFont(&dc, 1);
        // The mark follows the name directly, and its width is added to name.cx so that the
        // selection frame encloses both. Mark 1 gives (1 + 5) % 6 = 0, the first glyph, and mark 6
        // gives 5, the last.
        const CSize glyph = t.TextOutFmt(&dc, place.nameX + name.cx, place.y - 1, GetMarkColor(mark), "%s",
                                         kRankMarkGlyphs[(mark + 5) % 6]);
        name.cx += glyph.cx;
        if (old != nullptr) t.SelectFontObject(&dc, old);
    }
    if (place.selected)
        t.DrawFrame(&dc, place.frameLeft, place.y - 1, place.nameX + name.cx + place.frameRight,
                    place.y + name.cy + place.frameBelow);
    // A row without a usable price shows its name, mark and frame only. Leaving here is fine for
    // the font too, as the price font is selected after this point.
    if (row.price == kZhsortNoValue || row.price < 0.0001f) return;
    CFont* oldFont = place.priceFont >= 0 ? t.SelectFont(&dc, place.priceFont) : nullptr;
    t.DrawPrice(&dc, place.priceX, place.y, row.price, prevClose, decimals, place.priceWidth, 0);
    if (row.value != kZhsortNoValue) {
        if (board == kBoardAmplitude || board == kBoardVolumeRatio)
            t.TextOutRight(&dc, place.valueX, place.y, t.SchemeColor(kRankRoleText), place.valueWidth, "%9.2f",
                           row.value);
        else if (board == kBoardAmount)
            t.DrawRightText(&dc, place.valueX, place.y, t.SchemeColor(kRankRoleText), place.valueWidth,
                            FormatAmount(row.value));
        else
            t.DrawPrice(&dc, place.valueX, place.y, row.value, 0, 2, place.valueWidth, 0);
    }
    if (oldFont != nullptr) t.SelectFontObject(&dc, oldFont);
}

}  // namespace units::panels

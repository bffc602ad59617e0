/*
 * Turns quote fields into ranking values, sorts stocks by them, and does the pixel and key
 * arithmetic for grids of ranking boards. BoardValueKind picks a formula, CalcRankValue yields the
 * figure or kZhsortNoValue, and SortRankedStocks orders the results in the direction
 * BoardDescending gives. Two cell numberings coexist: the grid functions use board * rows + row
 * with the current row count, the dialog's use board * kRankBoardRoom + row, so their cells must
 * not be mixed. An order array maps a grid position to a board id. No function keeps state between
 * calls.
 */
#include "units/panels/logic/zhsort_rules.h"

#include <algorithm>
#include <cstdio>

namespace units::panels {

namespace {

const char* const kRankCategoryNames[14] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股",
    "深沪Ｂ股", "深沪债券", "深沪基金", "所有商品", "所有指数", "中小企业", "深沪权证",
};

// The cell of a grid position and a row, and back.
int RankPositionOf(const int order[kRankBoardCount], int board)
{
    // Inverts the position-to-board map by search. Callers must test for -1 before they index with
    // the result.
    for (int p = 0; p < kRankBoardCount; ++p)
        if (order[p] == board) return p;
    return -1;
}

}  // namespace

RankValueKind BoardValueKind(int board)
{
    switch (board) {
    case kBoardRise:
    case kBoardFall: return RankValueKind::Change;
    case kBoardAmplitude: return RankValueKind::Amplitude;
    case kBoardVolumeRatio: return RankValueKind::VolumeRatio;
    case kBoardOrderHigh:
    case kBoardOrderLow: return RankValueKind::OrderRatio;
    case kBoardAmount: return RankValueKind::Amount;
    default: return RankValueKind::None;
    }
}

// Three boards put the smallest value on top: the biggest fall is the most negative percentage, so
// ascending order lists it first.
bool BoardDescending(int board) { return board != kBoardFall && board != kBoardSpeedDown && board != kBoardOrderLow; }

std::array<std::string, kRankBoardCount> BuildRankBoardNames(int speedMinutes, bool settingsNames)
{
    char up[25], down[25];
    std::snprintf(up, sizeof up, "%d分钟涨速排名", speedMinutes);
    std::snprintf(down, sizeof down, "%d分钟跌速排名", speedMinutes);
    return {"今日涨幅排名",
            "今日跌幅排名",
            "今日振幅排名",
            up,
            down,
            "今日量比排名",
            settingsNames ? "今日委比前六名" : "今日委比前排名",
            settingsNames ? "今日委比后六名" : "今日委比后排名",
            "今日总金额排名"};
}

const char* RankCategoryName(int category)
{
    return category >= 0 && category < 14 ? kRankCategoryNames[category] : "";
}

float CalcRankValue(RankValueKind kind, const RankQuoteInputs& in)
{
    if (!in.hasRecord) return kZhsortNoValue;
    switch (kind) {
    case RankValueKind::Change:
        if (in.prevClose <= 0.0001f) return kZhsortNoValue;
        // With prevClose 10, a last price of 10.5 gives 5, but a last price of 0 would give -100
        // and lead the falls, so it counts as unchanged.
        if (in.last < 0.0001f) return 0;
        return (in.last - in.prevClose) / in.prevClose * 100.0f;
    case RankValueKind::Amplitude:
        if (in.prevClose <= 0) return kZhsortNoValue;
        if (in.high > 0.0001f && in.low > 0.0001f) return (in.high - in.low) / in.prevClose * 100.0f;
        return 0;
    case RankValueKind::VolumeRatio:
        if (in.isIndex || in.tradeMinutes <= 0 || in.volumeBase <= 0) return kZhsortNoValue;
        // Volume per elapsed minute over the usual volume per minute: 12000 in 60 minutes against
        // a base of 100 gives 2.
        return static_cast<float>(in.volume / in.tradeMinutes / in.volumeBase);
    case RankValueKind::OrderRatio: {
        if (in.isIndex) return kZhsortNoValue;
        double bid = 0, ask = 0;
        for (int k = 0; k < 3; ++k) {
            bid += in.bidVolume[k];
            ask += in.askVolume[k];
        }
        // Two empty sides would divide by zero. Otherwise bids of 300 against asks of 100 give 200
        // * 100 / 400 = 50.
        if (bid + ask == 0) return kZhsortNoValue;
        return static_cast<float>((bid - ask) * 100.0 / (bid + ask));
    }
    case RankValueKind::Amount: return in.amount;
    case RankValueKind::None: break;
    }
    return kZhsortNoValue;
}

void SortRankedStocks(std::vector<RankedStock>& stocks, bool descending)
{
    // std::sort does not keep equal elements in place, so the stock index breaks ties and repeated
    // sorts agree.
    std::sort(stocks.begin(), stocks.end(), [](const RankedStock& a, const RankedStock& b) {
        return a.value != b.value ? a.value < b.value : a.stock < b.stock;
    });
    if (descending) std::reverse(stocks.begin(), stocks.end());
    // Must follow the reversal: kZhsortNoValue is a large number and would head a descending list.
    // Values 3, none, 5 become none, 5, 3 after reversing and 5, 3, none here; the stable form
    // keeps the sorted order.
    std::stable_partition(stocks.begin(), stocks.end(), [](const RankedStock& s) { return s.value != kZhsortNoValue; });
}

RankGrid ComputeRankGrid(int width, int height, int band, int size, const int order[kRankBoardCount])
{
    RankGrid g;
    g.size = size == 3 ? 3 : 2;
    const int m = g.size;
    g.drawn = m == 3 ? width > 420 && height > 425 : width > 300 && height > 300;
    if (!g.drawn) return g;
    g.cellWidth = width / m;
    g.cellHeight = (height - band) / m;
    for (int p = 0; p < m * m; ++p) {
        const int board = order[p];
        if (board < 0 || board >= kRankBoardCount) continue;
        // Positions fill a column before the next one starts: with m = 3, position 5 is row 2 of
        // column 1.
        const int row = p % m, column = p / m;
        RankRect& r = g.boards[board];
        r.left = column * g.cellWidth;
        r.top = band + row * g.cellHeight;
        r.right = r.left + g.cellWidth;
        r.bottom = r.top + g.cellHeight;
    }
    const RankRect& first = g.boards[0];
    // Cells share one height, so board 0 stands for the rest: 182 pixels give (182 - 22) / 20 = 8
    // rows. If board 0 has no place in the grid, the count stays 6.
    g.rows = first.Empty() ? 6 : std::clamp((first.bottom - first.top - 22) / 20, 6, kRankBoardRoom);
    return g;
}

int RankHitTest(const RankGrid& grid, int stockCount, int x, int y)
{
    if (!grid.drawn) return -1;
    const int shown = std::min(grid.rows, stockCount);
    for (int board = 0; board < kRankBoardCount; ++board) {
        const RankRect& r = grid.boards[board];
        if (r.Empty() || !r.Holds(x, y)) continue;
        for (int j = 0; j < shown; ++j)
            if (x >= r.left + 5 && x < r.right && y >= r.top + 18 + 20 * j && y < r.top + 38 + 20 * j)
                return board * grid.rows + j;
        // Boards do not overlap, so a point inside this one but off its rows cannot hit another.
        return -1;
    }
    return -1;
}

int RankKeyMove(int cell, RankKey key, int size, int rows, const int order[kRankBoardCount])
{
    const int m = size == 3 ? 3 : 2;
    const int R = rows;
    if (cell < 0 || R <= 0) return -1;
    const int p = RankPositionOf(order, cell / R);
    if (p < 0 || p >= m * m) return -1;
    const int total = m * m * R;
    // Counted this way, one column is m * R cells. With size 3, six rows and the default order,
    // cell 8 is position 1, row 2; Right adds 18 and gives 26, which is position 4, row 2. Moves
    // off an edge wrap around.
    int l = p * R + cell % R;  // the cell counted over grid positions
    switch (key) {
    case RankKey::Left: l = l >= m * R ? l - m * R : l + (m - 1) * m * R; break;
    case RankKey::Right: l = l < (m - 1) * m * R ? l + m * R : l - (m - 1) * m * R; break;
    case RankKey::Up: l = l == 0 ? total - 1 : l - 1; break;
    case RankKey::Down: l = (l + 1) % total; break;
    }
    return order[l / R] * R + l % R;
}

std::string RankOrderText(const int order[kRankBoardCount])
{
    std::string text;
    for (int p = 0; p < kRankBoardCount; ++p) text += static_cast<char>('0' + std::clamp(order[p], 0, 8));
    return text;
}

void ParseRankOrder(const std::string& text, int order[kRankBoardCount])
{
    bool seen[kRankBoardCount] = {};
    bool good = text.size() >= kRankBoardCount;
    for (int p = 0; good && p < kRankBoardCount; ++p) {
        const int board = text[static_cast<size_t>(p)] - '0';
        // The first bad or repeated digit ends the loop and selects the default order. Nine
        // distinct digits from 0 to 8 leave each board in exactly one slot; characters after the
        // ninth are ignored.
        good = board >= 0 && board <= 8 && !seen[board];
        if (good) seen[board] = true;
    }
    for (int p = 0; p < kRankBoardCount; ++p) order[p] = good ? text[static_cast<size_t>(p)] - '0' : p;
}

void SwapRankSlots(int order[kRankBoardCount], int board, int slot)
{
    const int i = RankPositionOf(order, board);
    if (i < 0 || slot < 0 || slot >= kRankBoardCount) return;
    // Swapping instead of overwriting keeps each board in the order once.
    std::swap(order[slot], order[i]);
}

RankDialogLayout MakeRankDialogLayout(int layout)
{
    RankDialogLayout l;
    if (layout == 1) {
        l.rows = 1;
        l.columns = 4;
        l.rowsPerBoard = 20;
        for (int board : {kBoardRise, kBoardFall, kBoardSpeedUp, kBoardVolumeRatio}) l.visible[board] = true;
    } else {
        for (bool& v : l.visible) v = true;
    }
    return l;
}

int StepBoard(const RankDialogLayout& layout, int board, int steps)
{
    const int direction = steps >= 0 ? 1 : -1;
    for (int n = steps >= 0 ? steps : -steps; n > 0; --n) {
        // At most nine tries, so a layout without visible boards still ends. In layout 1, one step
        // forward from board 5 passes 6, 7 and 8 and stops at 0. Adding kRankBoardCount keeps the
        // remainder from going negative on backward steps.
        for (int k = 0; k < kRankBoardCount; ++k) {
            board = (board + direction + kRankBoardCount) % kRankBoardCount;
            if (layout.visible[board]) break;
        }
    }
    return board;
}

int RankDialogKeyMove(const RankDialogLayout& layout, int layoutId, int cell, RankKey key)
{
    if (cell < 0) return -1;
    int board = cell / kRankBoardRoom, row = cell % kRankBoardRoom;
    const int R = layout.rowsPerBoard;
    const int sideStep = layoutId == 1 ? 1 : 3;
    switch (key) {
    case RankKey::Left: board = StepBoard(layout, board, -sideStep); break;
    case RankKey::Right: board = StepBoard(layout, board, sideStep); break;
    case RankKey::Up:
        if (row > 0) {
            --row;
        } else {
            board = StepBoard(layout, board, -1);
            row = R - 1;
        }
        break;
    case RankKey::Down:
        if (row < R - 1) {
            ++row;
        } else {
            board = StepBoard(layout, board, 1);
            row = 0;
        }
        break;
    }
    // Limits a row left over from a taller layout: in layout 0, Left from cell 15 reaches board 6
    // and row 5, cell 125.
    return board * kRankBoardRoom + std::min(row, R - 1);
}

}  // namespace units::panels

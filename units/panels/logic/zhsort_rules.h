// The windows-free rules of the composite ranking (the unit CZhsortUnit and the dialog CZhsortDlg): the
// nine boards' names and local values, the sort, the grid of 2 x 2 or 3 x 3 boards, the hit test, the
// selection's key moves and the dialog's board steps, the order text the custom layouts keep.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace units::panels {

constexpr int kRankBoardCount = 9;
constexpr int kRankBoardRoom = 20;            // rows a board holds
constexpr float kZhsortNoValue = 7654321.0f;  // "no value" of a ranking value
constexpr int kRankDefaultCategory = 6;       // "深沪Ａ股"

enum RankBoardId {
    kBoardRise = 0,
    kBoardFall = 1,
    kBoardAmplitude = 2,
    kBoardSpeedUp = 3,
    kBoardSpeedDown = 4,
    kBoardVolumeRatio = 5,
    kBoardOrderHigh = 6,
    kBoardOrderLow = 7,
    kBoardAmount = 8,
};

// The local value a board ranks by, and its order; the speed boards have none offline.
enum class RankValueKind { None, Change, Amplitude, VolumeRatio, OrderRatio, Amount };
RankValueKind BoardValueKind(int board);
bool BoardDescending(int board);

// The nine names: boards 3 and 4 carry the speed minutes; the settings dialog names 6 and 7 "...前六名".
std::array<std::string, kRankBoardCount> BuildRankBoardNames(int speedMinutes, bool settingsNames = false);
// The categories of the quote grid (0-13) and their names; "" outside.
const char* RankCategoryName(int category);

// What a local ranking value is computed from: the stock's quote and what the session says of it.
struct RankQuoteInputs {
    bool hasRecord = true;
    bool isIndex = false;
    float prevClose = 0, last = 0, high = 0, low = 0, amount = 0;
    double volume = 0;
    int32_t bidVolume[3] = {};
    int32_t askVolume[3] = {};
    int tradeMinutes = 0;   // elapsed trading minutes of the stock's market now
    double volumeBase = 0;  // the stock's volume-ratio base (volume a minute)
};
float CalcRankValue(RankValueKind kind, const RankQuoteInputs& in);

// Sorts the stock indexes by their values: ascending by value, equal values by ascending index; reversed
// when descending; the stocks without a value (kZhsortNoValue) last either way.
struct RankedStock {
    int stock;
    float value;
};
void SortRankedStocks(std::vector<RankedStock>& stocks, bool descending);

// --- The unit's grid ----------------------------------------------------------------------------------

struct RankRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct RankGrid {
    bool drawn = false;  // large enough for the grid
    int size = 2;        // m
    int cellWidth = 0, cellHeight = 0;
    RankRect boards[kRankBoardCount];  // by board id, empty for the boards not shown
    int rows = 6;                      // rows per board
};
// m = 3 needs more than 420 x 425 pixels, m = 2 more than 300 x 300; positions run down the columns.
RankGrid ComputeRankGrid(int width, int height, int band, int size, const int order[kRankBoardCount]);
// The cell (board id x rows + row) under the point, -1 none: row j of min(rows, stock count) in
// (left + 5, top + 18 + 20j) - (right, top + 38 + 20j).
int RankHitTest(const RankGrid& grid, int stockCount, int x, int y);
// The unit's arrow keys on its selection (board id x rows + row): the moves run over grid positions, so a
// changed board order still lands on shown boards. key: 0 Left, 1 Right, 2 Up, 3 Down. -1 when the cell is
// on no shown board.
enum class RankKey { Left, Right, Up, Down };
int RankKeyMove(int cell, RankKey key, int size, int rows, const int order[kRankBoardCount]);

// The nine digits of an order ("012345678"), and back: a text of fewer than nine digits or a digit outside
// 0-8 or a board twice gives the default order.
std::string RankOrderText(const int order[kRankBoardCount]);
void ParseRankOrder(const std::string& text, int order[kRankBoardCount]);
// "=>" of the settings dialog: the slot that holds board w swaps with slot s.
void SwapRankSlots(int order[kRankBoardCount], int board, int slot);

// --- The dialog ---------------------------------------------------------------------------------------

// Layout 0 "3行3列" shows all nine boards 3 x 3 with six rows, layout 1 "1行4列" boards 0, 1, 3, 5 in a row
// with twenty.
struct RankDialogLayout {
    int rows = 3, columns = 3, rowsPerBoard = 6;
    bool visible[kRankBoardCount] = {};
};
RankDialogLayout MakeRankDialogLayout(int layout);
// The next (steps > 0) or previous visible board |steps| visible boards away; ids wrap 0 <-> 8.
int StepBoard(const RankDialogLayout& layout, int board, int steps);
// The dialog's arrow keys on its selection (board x 20 + row); layout 0 steps three boards left or right.
int RankDialogKeyMove(const RankDialogLayout& layout, int layoutId, int cell, RankKey key);

}  // namespace units::panels

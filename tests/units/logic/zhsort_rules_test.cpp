// The composite ranking's windows-free rules: local values, the sort, the grid and its hit test, the
// unit's key moves over grid positions, the order text, the settings dialog's swap and the dialog's steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "units/panels/logic/zhsort_rules.h"

using namespace units::panels;

namespace {

// Entry p is the board drawn at grid position p. With this order position and board number agree,
// so an expected cell can be read as position times rows plus row.
const int kIdentityOrder[kRankBoardCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// Drops the values so that a case compares the stock order alone.
std::vector<int> StocksOf(const std::vector<RankedStock>& ranked)
{
    std::vector<int> out;
    for (const RankedStock& r : ranked) out.push_back(r.stock);
    return out;
}

}  // namespace

TEST(ZhsortRules, SortPutsStocksWithoutValueLastBothWaysAndTiesByIndex)
{
    const float none = kZhsortNoValue;
    struct Case {
        const char* name;
        std::vector<RankedStock> in;
        bool descending;
        std::vector<int> out;
    };
    // In the ascending row -1 (stock 5) and 0 (stock 2) lead, the two stocks at 2 follow as 1 then
    // 7 by index, and 3 and 9, which hold the sentinel, close the list. In the descending rows the
    // sentinel group is reversed within itself too, hence 9 before 3 and 4 before 2.
    const Case cases[] = {
        {"ascending", {{7, 2.f}, {3, none}, {5, -1.f}, {1, 2.f}, {9, none}, {2, 0.f}}, false, {5, 2, 1, 7, 3, 9}},
        // Descending reverses the sorted pairs, ties included; the stocks without a value stay behind.
        {"descending", {{7, 2.f}, {3, none}, {5, -1.f}, {1, 2.f}, {9, none}, {2, 0.f}}, true, {7, 1, 2, 5, 9, 3}},
        {"all without value", {{4, none}, {2, none}}, true, {4, 2}},
        {"empty", {}, true, {}},
    };
    for (const Case& c : cases) {
        // SortRankedStocks works in place and the table is const, so the case is copied first.
        std::vector<RankedStock> v = c.in;
        SortRankedStocks(v, c.descending);
        EXPECT_EQ(StocksOf(v), c.out) << c.name;
    }
}

TEST(ZhsortRules, CalcRankValueFollowsTheQuote)
{
    // The inputs give round results: change (11 - 10) / 10 is 10 percent, amplitude (11.5 - 9.5) /
    // 10 is 20 percent, and the volume ratio 6000 / 60 / 50 is 2.
    RankQuoteInputs q;
    q.prevClose = 10;
    q.last = 11;
    q.high = 11.5f;
    q.low = 9.5f;
    q.amount = 123456;
    q.volume = 6000;
    q.tradeMinutes = 60;
    q.volumeBase = 50;
    // The bids add up to 400 and the asks to 100, so the order ratio is (400 - 100) / (400 + 100),
    // or 60 percent.
    q.bidVolume[0] = 300, q.bidVolume[1] = 100, q.bidVolume[2] = 0;
    q.askVolume[0] = 100, q.askVolume[1] = 0, q.askVolume[2] = 0;
    struct Case {
        const char* name;
        RankValueKind kind;
        void (*change)(RankQuoteInputs&);
        float expected;
    };
    // A missing divisor (close, trade minutes, volume base, an empty book) gives kZhsortNoValue,
    // which the sort puts last. A missing last or low gives 0 instead, which still ranks among the
    // real values. A close of 0.0001 already counts as missing.
    const Case cases[] = {
        {"change", RankValueKind::Change, [](RankQuoteInputs&) {}, 10.f},
        {"change without close", RankValueKind::Change, [](RankQuoteInputs& r) { r.prevClose = 0.0001f; },
         kZhsortNoValue},
        {"change without last", RankValueKind::Change, [](RankQuoteInputs& r) { r.last = 0; }, 0.f},
        {"amplitude", RankValueKind::Amplitude, [](RankQuoteInputs&) {}, 20.f},
        {"amplitude without close", RankValueKind::Amplitude, [](RankQuoteInputs& r) { r.prevClose = 0; },
         kZhsortNoValue},
        {"amplitude without low", RankValueKind::Amplitude, [](RankQuoteInputs& r) { r.low = 0; }, 0.f},
        {"volume ratio", RankValueKind::VolumeRatio, [](RankQuoteInputs&) {}, 2.f},
        {"volume ratio of an index", RankValueKind::VolumeRatio, [](RankQuoteInputs& r) { r.isIndex = true; },
         kZhsortNoValue},
        {"volume ratio before the open", RankValueKind::VolumeRatio, [](RankQuoteInputs& r) { r.tradeMinutes = 0; },
         kZhsortNoValue},
        {"volume ratio without base", RankValueKind::VolumeRatio, [](RankQuoteInputs& r) { r.volumeBase = 0; },
         kZhsortNoValue},
        {"order ratio", RankValueKind::OrderRatio, [](RankQuoteInputs&) {}, 60.f},
        {"order ratio of an empty book", RankValueKind::OrderRatio,
         [](RankQuoteInputs& r) { r.bidVolume[0] = r.bidVolume[1] = r.askVolume[0] = 0; }, kZhsortNoValue},
        {"amount", RankValueKind::Amount, [](RankQuoteInputs&) {}, 123456.f},
        {"no record", RankValueKind::Amount, [](RankQuoteInputs& r) { r.hasRecord = false; }, kZhsortNoValue},
        {"speed boards offline", RankValueKind::None, [](RankQuoteInputs&) {}, kZhsortNoValue},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so a cleared field does not leak into the next row.
        RankQuoteInputs in = q;
        c.change(in);
        EXPECT_NEAR(CalcRankValue(c.kind, in), c.expected, 1e-3) << c.name;
    }
    EXPECT_EQ(BoardValueKind(kBoardSpeedUp), RankValueKind::None);
    EXPECT_EQ(BoardValueKind(kBoardOrderLow), RankValueKind::OrderRatio);
    // The fall board sorts ascending so that the deepest loss comes first.
    EXPECT_FALSE(BoardDescending(kBoardFall));
    EXPECT_TRUE(BoardDescending(kBoardAmount));
}

TEST(ZhsortRules, GridThresholdsPositionsAndRows)
{
    struct Case {
        int width, height, size;
        bool drawn;
    };
    // With m = 3 the smallest drawn size is pinned exactly: 421 x 426 is drawn, and one pixel less
    // in either direction is not. Both dimensions have to be large enough.
    const Case cases[] = {
        {350, 320, 2, true}, {300, 320, 2, false}, {350, 300, 2, false},
        {421, 426, 3, true}, {420, 426, 3, false}, {421, 425, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeRankGrid(c.width, c.height, 20, c.size, kIdentityOrder).drawn, c.drawn)
            << c.width << "x" << c.height << " m " << c.size;

    // 350 x 320, m = 2: four boards, positions down the columns, the others empty.
    const RankGrid four = ComputeRankGrid(350, 320, 20, 2, kIdentityOrder);
    int shown = 0;
    for (const RankRect& r : four.boards) shown += r.Empty() ? 0 : 1;
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(four.boards[1].left, 0);
    EXPECT_EQ(four.boards[1].top, 20 + 150);
    EXPECT_EQ(four.boards[2].left, 175);
    EXPECT_EQ(four.boards[2].top, 20);
    // 150 - 22 leaves 128 pixels, which hold 6 whole rows of 20; the remainder stays blank.
    EXPECT_EQ(four.rows, (150 - 22) / 20);
    // Rows: at least 6, at most 20, 6 when board 0 is not on the grid.
    EXPECT_EQ(ComputeRankGrid(1000, 2000, 20, 2, kIdentityOrder).rows, 20);
    // Board 0 sits at position 8, outside the four positions shown with m = 2, and its rectangle
    // stays empty. The boards that are shown would have room for more, (490 - 22) / 20 = 23, yet
    // the row count falls to its minimum.
    const int withoutZero[kRankBoardCount] = {8, 1, 2, 3, 4, 5, 6, 7, 0};
    EXPECT_EQ(ComputeRankGrid(1000, 1000, 20, 2, withoutZero).rows, 6);
    EXPECT_TRUE(ComputeRankGrid(1000, 1000, 20, 2, withoutZero).boards[0].Empty());
}

TEST(ZhsortRules, HitTestFindsBoardAndRow)
{
    const RankGrid g = ComputeRankGrid(600, 600, 20, 2, kIdentityOrder);  // cells 300 x 290, rows 13
    ASSERT_EQ(g.rows, 13);
    struct Case {
        // The expected cell is board times the grid's 13 rows plus row, or -1 when the point hits
        // no stock.
        int x, y, stocks, cell;
    };
    // The first row starts 18 pixels below the board's top. For row 2 the point is at y = 83, and
    // (83 - 38) / 20 gives 2. The stock count also limits the hit: with 3 stocks, row 3 is on the
    // grid but holds nothing.
    const Case cases[] = {
        {10, 20 + 18, 40, 0},                 // board 0, row 0
        {10, 20 + 18 + 20 * 2 + 5, 40, 2},    // row 2
        {4, 20 + 18, 40, -1},                 // left of the name column
        {310, 20 + 18 + 20, 40, 2 * 13 + 1},  // board 2 (second column), row 1
        {10, 20 + 290 + 18, 40, 1 * 13},      // board 1 below board 0
        {10, 20 + 18 + 20 * 3, 3, -1},        // a three-stock category has three rows
        {10, 20 + 5, 40, -1},                 // the board's name
    };
    for (const Case& c : cases) EXPECT_EQ(RankHitTest(g, c.stocks, c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST(ZhsortRules, KeyMovesRunOverGridPositions)
{
    struct Case {
        const char* name;
        int size, rows, cell;
        RankKey key;
        int expected;
    };
    // Left and Right keep the row and move by m positions, wrapping around the m x m grid: with m
    // = 3 and 10 rows, cell 5 goes Left from position 0 to position 6, which is 65. Up and Down
    // run through the rows and cross into the neighbouring position, so Up from 0 ends at 8 * 6 +
    // 5 = 53.
    const Case cases[] = {
        {"m3 R10 Left from 5", 3, 10, 5, RankKey::Left, 65},  {"m3 R10 Right from 65", 3, 10, 65, RankKey::Right, 5},
        {"m2 R6 Left from 3", 2, 6, 3, RankKey::Left, 15},    {"m3 R6 Up from 0", 3, 6, 0, RankKey::Up, 53},
        {"m3 R6 Down from 53", 3, 6, 53, RankKey::Down, 0},   {"m2 R6 Down from 23", 2, 6, 23, RankKey::Down, 0},
        {"m2 R6 Right from 14", 2, 6, 14, RankKey::Right, 2}, {"m2 R6 Up from 6", 2, 6, 6, RankKey::Up, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankKeyMove(c.cell, c.key, c.size, c.rows, kIdentityOrder), c.expected) << c.name;

    // A custom order with m = 2 shows boards 8, 5, 0, 3: every move stays on them.
    const int order[kRankBoardCount] = {8, 5, 0, 3, 4, 1, 6, 7, 2};
    const int R = 6;
    bool shown[kRankBoardCount] = {};
    for (int p = 0; p < 4; ++p) shown[order[p]] = true;
    for (int board : {8, 5, 0, 3}) {
        for (int row = 0; row < R; ++row) {
            for (RankKey key : {RankKey::Left, RankKey::Right, RankKey::Up, RankKey::Down}) {
                const int moved = RankKeyMove(board * R + row, key, 2, R, order);
                // This has to stop the test before the lookup below: -1 / 6 is 0 in C++, and board
                // 0 is shown, so a refused move would pass as a valid one.
                ASSERT_GE(moved, 0);
                EXPECT_TRUE(shown[moved / R]) << "board " << board << " row " << row << " went to " << moved;
            }
        }
    }
    // Right from board 8 (position 0) goes to position 2 (board 0), the same row.
    EXPECT_EQ(RankKeyMove(8 * R + 4, RankKey::Right, 2, R, order), 0 * R + 4);
    // Down from the last row of position 0 goes to the first row of position 1 (board 5).
    EXPECT_EQ(RankKeyMove(8 * R + 5, RankKey::Down, 2, R, order), 5 * R);
    // A cell on a board that is not shown moves nowhere.
    EXPECT_EQ(RankKeyMove(4 * R, RankKey::Down, 2, R, order), -1);
}

TEST(ZhsortRules, OrderTextAndSettingsSwap)
{
    int order[kRankBoardCount];
    ParseRankOrder("804312567", order);
    EXPECT_EQ(RankOrderText(order), "804312567");
    // In turn: one digit short, a 9 that is no board, a letter, and board 8 twice with 0 missing.
    // On the first pass the array still holds the valid order, so the expected text shows that a
    // bad order overwrites it with the identity instead of leaving it.
    for (const char* bad : {"80431256", "804312569", "80431256x", "884312567", ""}) {
        ParseRankOrder(bad, order);
        EXPECT_EQ(RankOrderText(order), "012345678") << bad;
    }
    // "四项排名": board 8 into slot 0 sends board 0 to slot 8.
    ParseRankOrder("012345678", order);
    // The arguments are the board, then the slot it goes to. Exchanging the two entries keeps the
    // order a permutation, so no board is lost or doubled.
    SwapRankSlots(order, 8, 0);
    EXPECT_EQ(RankOrderText(order), "812345670");
    // Board 3 is already in slot 3, so nothing moves.
    SwapRankSlots(order, 3, 3);
    EXPECT_EQ(RankOrderText(order), "812345670");
}

TEST(ZhsortRules, BoardNames)
{
    const auto names = BuildRankBoardNames(5);
    EXPECT_EQ(names[3], "5分钟涨速排名");
    EXPECT_EQ(names[4], "5分钟跌速排名");
    EXPECT_EQ(names[6], "今日委比前排名");
    EXPECT_EQ(BuildRankBoardNames(15, true)[7], "今日委比后六名");
    // The letter in the category name is full-width; an ASCII A would not compare equal.
    EXPECT_STREQ(RankCategoryName(6), "深沪Ａ股");
    EXPECT_STREQ(RankCategoryName(14), "");
}

TEST(ZhsortRules, DialogStepsBoardsAndRows)
{
    const RankDialogLayout nine = MakeRankDialogLayout(0), four = MakeRankDialogLayout(1);
    EXPECT_EQ(four.rowsPerBoard, 20);
    EXPECT_EQ(nine.rowsPerBoard, 6);
    struct Case {
        const char* name;
        int layout, cell;
        RankKey key;
        int expected;
    };
    // A dialog cell is board * 20 + row in both layouts, even though layout 0 shows 6 rows a
    // board; that is why its last row on board 8 is 8 * 20 + 5. Neighbours follow the layout's own
    // sequence and not the board numbers: in layout 1, Down from board 1 leads to board 3.
    const Case cases[] = {
        {"layout 1 Right from board 5", 1, 5 * 20 + 4, RankKey::Right, 0 * 20 + 4},
        {"layout 1 Left from board 0", 1, 0 * 20 + 4, RankKey::Left, 5 * 20 + 4},
        {"layout 0 Right from board 7", 0, 7 * 20 + 2, RankKey::Right, 1 * 20 + 2},
        {"layout 0 Left from board 1", 0, 1 * 20 + 2, RankKey::Left, 7 * 20 + 2},
        {"layout 1 Down from row 19 of board 1", 1, 1 * 20 + 19, RankKey::Down, 3 * 20},
        {"layout 1 Up from row 0 of board 3", 1, 3 * 20, RankKey::Up, 1 * 20 + 19},
        {"layout 0 Down from row 5 of board 8", 0, 8 * 20 + 5, RankKey::Down, 0},
        {"layout 0 Up from row 0 of board 0", 0, 0, RankKey::Up, 8 * 20 + 5},
        {"layout 0 Down inside a board", 0, 2 * 20 + 1, RankKey::Down, 2 * 20 + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankDialogKeyMove(c.layout == 1 ? four : nine, c.layout, c.cell, c.key), c.expected) << c.name;
    EXPECT_EQ(StepBoard(four, 5, 1), 0);
    // Three steps on from board 7 wrap around the nine boards: (7 + 3) % 9 = 1.
    EXPECT_EQ(StepBoard(nine, 7, 3), 1);
}

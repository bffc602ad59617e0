// The chart tools' windows-free rules: the Gann square's numbering and levels, the data window's value
// colours and texts, and the tick-detail popup's modes, layout, splitter and day steps.
#include "analysis/logic/chart_tool_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace chart_tools;

namespace {

// One expected cell. Rows and columns count from 0 at the top left, so row 8 is the bottom row of
// the 9 by 9 square.
struct GannCell {
    int row, column, number;
};

}  // namespace

TEST(GannSquareRules, PlainNumberingCountsEachColumnUpFromItsBottom)
{
    // The plain number is column x 9 + (8 - row) + 1. The centre cell (4,4) gives 36 + 4 + 1 = 41,
    // and the top of column 0 gives 0 + 8 + 1 = 9, one less than the bottom of column 1.
    const GannCell cells[] = {
        {8, 0, 1}, {0, 0, 9}, {8, 1, 10}, {0, 8, 81}, {8, 8, 73}, {4, 4, 41}, {7, 0, 2},
    };
    for (const GannCell& c : cells)
        EXPECT_EQ(GannNumber(kGannPlain, c.row, c.column), c.number) << c.row << "," << c.column;
}

TEST(GannSquareRules, SpiralRunsFromTheCentreToTheBottomRight)
{
    // The spiral steps right from 1, then turns up, left, down and right again. Each ring ends in
    // its bottom right corner on an odd square: 9 at (5,5), 25 at (6,6), 49 at (7,7), 81 at (8,8).
    // The next number lies one column further right, as 50 at (7,8), and the run then climbs that
    // column to 57 at (0,8).
    const GannCell cells[] = {
        {4, 4, 1},  {4, 5, 2},  {3, 5, 3},  {3, 4, 4},  {3, 3, 5},  {4, 3, 6},  {5, 3, 7},  {5, 4, 8},  {5, 5, 9},
        {5, 6, 10}, {2, 6, 13}, {6, 6, 25}, {6, 7, 26}, {7, 7, 49}, {8, 8, 81}, {0, 8, 57}, {7, 8, 50},
    };
    for (const GannCell& c : cells)
        EXPECT_EQ(GannNumber(kGannSpiral, c.row, c.column), c.number) << c.row << "," << c.column;
}

TEST(GannSquareRules, BothLayoutsHoldEveryNumberOnce)
{
    for (int layout : {kGannPlain, kGannSpiral}) {
        int numbers[kGannSide][kGannSide];
        GannNumbers(layout, numbers);
        // The set drops duplicates, so 81 distinct values with smallest 1 and largest 81 can only
        // be each of 1 to 81 exactly once.
        std::set<int> seen;
        for (const auto& row : numbers)
            for (int n : row) seen.insert(n);
        EXPECT_EQ(seen.size(), 81u) << layout;
        EXPECT_EQ(*seen.begin(), 1) << layout;
        EXPECT_EQ(*seen.rbegin(), 81) << layout;
    }
    // A row or column just outside the square answers 0, which is no cell's number.
    EXPECT_EQ(GannNumber(kGannPlain, -1, 0), 0);
    EXPECT_EQ(GannNumber(kGannSpiral, 0, 9), 0);
}

TEST(GannSquareRules, LevelsStepFromTheStartUpOrDown)
{
    // Number 1 is the start itself, so a level is start plus or minus (number - 1) x unit: number
    // 9 gives 10 + 8 x 0.1 = 10.8 upwards and 9.2 downwards. The inputs are floats, so the
    // comparison allows 1e-5 for the rounding of 0.1f over 80 steps.
    const float start = 10.0f, unit = 0.1f;
    struct Row {
        int direction, number;
        double level;
    } rows[] = {
        {kGannResistance, 1, 10.0}, {kGannResistance, 9, 10.8}, {kGannResistance, 81, 18.0},
        {kGannSupport, 1, 10.0},    {kGannSupport, 9, 9.2},     {kGannSupport, 81, 2.0},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(GannLevel(start, unit, r.direction, r.number), r.level, 1e-5) << r.direction << " " << r.number;
    // Support below zero is shown as it is.
    EXPECT_NEAR(GannLevel(5.0, 0.1, kGannSupport, 81), -3.0, 1e-9);
    // 5 - 80 x 0.1 = -3, and the text keeps the minus sign.
    EXPECT_EQ(GannLevelText(GannLevel(5.0, 0.1, kGannSupport, 81)), "-3.00");
    EXPECT_EQ(GannLevelText(GannLevel(start, unit, kGannResistance, 9)), "10.80");
    EXPECT_EQ(GannLevelText(GannLevel(start, unit, kGannResistance, 81)), "18.00");
    // The number of decimals is not fixed: the levels above show two, while this value is rounded
    // to four.
    EXPECT_EQ(GannLevelText(1.23456), "1.2346");
}

TEST(GannSquareRules, UnitRangeDirectionAndStartValue)
{
    // Both ends of the range are accepted: 0.0001 and 10000000 pass, the values just beyond them
    // do not.
    EXPECT_FALSE(GannUnitAccepted(0));
    EXPECT_FALSE(GannUnitAccepted(0.00009));
    EXPECT_TRUE(GannUnitAccepted(0.0001));
    EXPECT_TRUE(GannUnitAccepted(10000000));
    EXPECT_FALSE(GannUnitAccepted(10000001));
    EXPECT_FALSE(GannUnitAccepted(-1));
    // Of these values only 1 means support; the others, negative ones too, fall back to
    // resistance.
    EXPECT_EQ(GannDirectionOf(0), kGannResistance);
    EXPECT_EQ(GannDirectionOf(1), kGannSupport);
    EXPECT_EQ(GannDirectionOf(2), kGannResistance);
    EXPECT_EQ(GannDirectionOf(-1), kGannResistance);
    // With the flag set, the first value is used unless it is too small, as 0.00005 is, and then
    // the second one steps in. Without the flag the start is 0, whatever the two values are.
    EXPECT_DOUBLE_EQ(GannStartValue(true, 12.5, 12.0), 12.5);
    EXPECT_DOUBLE_EQ(GannStartValue(true, 0.00005, 12.0), 12.0);
    EXPECT_DOUBLE_EQ(GannStartValue(false, 12.5, 12.0), 0);
}

TEST(GannSquareRules, CellFillsOfSelectionMiddleAndDiagonals)
{
    // The order of the tests decides here, because the centre cell lies on both diagonals and both
    // middle lines: the selection wins first, then the diagonals, then the middle lines. Cell
    // (0,8) is on the second diagonal, where row + column is 8.
    EXPECT_EQ(GannCellFillOf(4, 4, 4, 4), kGannFillSelected);
    EXPECT_EQ(GannCellFillOf(4, 4, 0, 1), kGannFillDiagonal);  // the diagonal wins over the middle lines
    EXPECT_EQ(GannCellFillOf(0, 8, 4, 4), kGannFillDiagonal);
    EXPECT_EQ(GannCellFillOf(4, 0, 4, 4), kGannFillMiddle);
    EXPECT_EQ(GannCellFillOf(1, 4, 4, 4), kGannFillMiddle);
    EXPECT_EQ(GannCellFillOf(1, 2, 4, 4), kGannFillPlain);
}

TEST(DataWindowRules, CompareValueTrendAgainstTheReference)
{
    // Differences of 0.00005 either way still count as level, while 0.01 is a rise or a fall. An
    // empty reference gives level too, so a value with nothing to compare against takes no
    // direction.
    struct Row {
        const char* reference;
        const char* value;
        ValueTrend trend;
    } rows[] = {
        {"10.00", "10.00", kTrendLevel}, {"10.00", "10.00005", kTrendLevel}, {"10.00", "9.99995", kTrendLevel},
        {"", "12.00", kTrendLevel},      {"10.00", "10.01", kTrendRise},     {"10.00", "9.99", kTrendFall},
        {"0", "-1.5", kTrendFall},       {"0", "2.5", kTrendRise},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CompareValueTrend(r.reference, r.value), r.trend) << r.reference << " " << r.value;
    // A null reference is treated like an empty one.
    EXPECT_EQ(CompareValueTrend(nullptr, "1"), kTrendLevel);
}

TEST(DataWindowRules, LabelsFallbackAndChangeText)
{
    DataWindowTexts t;
    t.caption = "平安银行(日线)";
    t.time = "2024/01/05";
    t.open = "10.10";
    t.high = "10.50";
    t.low = "9.80";
    t.close = "10.00";
    t.reference = "10.00";
    // With no amount text, the open interest takes over both the field and its label.
    t.amount = "";
    t.openInterest = "12345";
    t.change = "0.20";
    // The change and its percentage have opposite signs on purpose: the expected fall shows that
    // the trend is taken from the percentage, not from the change.
    t.changePercent = "-2.00%";
    DataWindowView v = ComposeDataWindow(t);
    EXPECT_EQ(v.timeLabel, "时间");
    EXPECT_EQ(v.valueLabel, "数值");
    EXPECT_EQ(v.amountLabel, "持仓量");
    EXPECT_EQ(v.amount, "12345");
    EXPECT_EQ(v.change, "0.20(-2.00%)");
    EXPECT_EQ(v.changeTrend, kTrendFall);
    // Each price is compared with the reference 10.00: the open 10.10 rises, the low 9.80 falls
    // and the close is level.
    EXPECT_EQ(v.openTrend, kTrendRise);
    EXPECT_EQ(v.lowTrend, kTrendFall);
    EXPECT_EQ(v.closeTrend, kTrendLevel);
    t.interval = true;
    t.amount = "1.2亿";
    // The percentage is still filled in here, yet without a change the whole text stays empty
    // rather than showing the bracketed percentage alone.
    t.change = "";
    v = ComposeDataWindow(t);
    EXPECT_EQ(v.timeLabel, "开始于");
    EXPECT_EQ(v.valueLabel, "结束于");
    EXPECT_EQ(v.amountLabel, "成交额");
    EXPECT_EQ(v.amount, "1.2亿");
    EXPECT_EQ(v.change, "");
}

TEST(DataWindowRules, KeysForTheKeyboardWizard)
{
    // Most keys come back unchanged or as 0. The exception is 0x60, which becomes '0', while its
    // neighbour 0x61 is kept. The upper edge lies between 0x7A, still returned, and 0x7B, which
    // gives 0.
    const struct {
        unsigned key, forMain;
    } rows[] = {{'0', '0'},   {'9', '9'},   {'A', 'A'},   {'Z', 'Z'}, {0x60, '0'},  {0x61, 0x61},
                {0x6B, 0x6B}, {0x70, 0x70}, {0x7A, 0x7A}, {0x7B, 0},  {0x2E, 0x2E}, {0x3F, 0x3F},
                {0x1B, 0},    {0x0D, 0},    {0x25, 0},    {0x21, 0}};
    for (const auto& r : rows) EXPECT_EQ(DataWindowKeyForMain(r.key), r.forMain) << std::hex << r.key;
}

TEST(TickDetailRules, ModesCommandsAndUnits)
{
    const struct {
        int mode;
        const char* tab;
        unsigned command;
        int type, style;
    } rows[] = {
        {0, "分笔", 33286, 3, 301}, {1, "分钟", 33287, 5, 501}, {2, "详盘", 33288, 7, 701}, {3, "数值", 33289, 10, 0}};
    // Each row is checked in both directions: the mode finds its command, and the command leads
    // back to the same mode.
    for (const auto& r : rows) {
        const TickDetailMode& m = TickDetailModeOf(r.mode);
        EXPECT_STREQ(m.tab, r.tab);
        EXPECT_EQ(m.command, r.command);
        EXPECT_EQ(m.unitType, r.type);
        EXPECT_EQ(m.unitStyle, r.style);
        EXPECT_EQ(TickDetailModeOfCommand(r.command), r.mode);
    }
    // 33285 and 33290 lie directly on either side of the four commands, so an error of one at
    // either end would show.
    EXPECT_EQ(TickDetailModeOfCommand(33290), -1);
    EXPECT_EQ(TickDetailModeOfCommand(33285), -1);
}

TEST(TickDetailRules, KeypadPlusCyclesAndTheNextPopupOpensInTheLastMode)
{
    EXPECT_EQ(NextTickDetailMode(0, true), 3);  // Shift with "+" from mode 0
    EXPECT_EQ(NextTickDetailMode(3, false), 0);
    EXPECT_EQ(NextTickDetailMode(1, false), 2);
    EXPECT_EQ(NextTickDetailMode(2, true), 1);
    // The remembered mode outlives a single test, so it is saved here and put back at the end. The
    // checks in between are EXPECTs, which do not leave the test on failure, so the restore still
    // runs.
    const int before = RememberedTickDetailMode();
    RememberTickDetailMode(NextTickDetailMode(0, true));
    EXPECT_EQ(RememberedTickDetailMode(), 3);
    RememberTickDetailMode(7);  // no such mode: the last one stays
    EXPECT_EQ(RememberedTickDetailMode(), 3);
    RememberTickDetailMode(before);
}

TEST(TickDetailRules, LayoutAndSplitterClamp)
{
    // The right column takes 185 of the 800 pixels and leaves 615 for the chart, which keeps the
    // full height. The tabs take the bottom 18 pixels of that column, so the detail above them is
    // 500 - 18 = 482 high.
    const TickDetailLayout l = LayoutTickDetail(800, 500, 185);
    EXPECT_EQ(l.chart.left, 0);
    EXPECT_EQ(l.chart.Width(), 615);
    EXPECT_EQ(l.chart.Height(), 500);
    EXPECT_EQ(l.detail.left, 615);
    EXPECT_EQ(l.detail.Width(), 185);
    EXPECT_EQ(l.detail.Height(), 482);
    EXPECT_EQ(l.tabs.top, 482);
    EXPECT_EQ(l.tabs.Height(), 18);
    EXPECT_EQ(l.tabs.Width(), 185);
    // A drag that leaves 100 pixels gives 164, one that leaves 400 gives 300.
    EXPECT_EQ(DraggedTickColumn(800, 700), 164);
    EXPECT_EQ(DraggedTickColumn(800, 400), 300);
    // The column is the width minus the drag position, held within 164 to 300: 637 leaves 163 and
    // is raised to 164, 636 leaves exactly 164, 635 leaves 165. At the other end 499 leaves 301
    // and is cut to 300.
    EXPECT_EQ(DraggedTickColumn(800, 637), 164);
    EXPECT_EQ(DraggedTickColumn(800, 636), 164);
    EXPECT_EQ(DraggedTickColumn(800, 635), 165);
    EXPECT_EQ(DraggedTickColumn(800, 500), 300);
    EXPECT_EQ(DraggedTickColumn(800, 499), 300);
    EXPECT_EQ(DraggedTickColumn(800, 550), 250);
    // The border stands at 800 - 185 = 615, and 5 pixels on either side still count as near it.
    EXPECT_TRUE(NearTickBorder(800, 185, 615));
    EXPECT_TRUE(NearTickBorder(800, 185, 610));
    EXPECT_TRUE(NearTickBorder(800, 185, 620));
    EXPECT_FALSE(NearTickBorder(800, 185, 609));
    EXPECT_FALSE(NearTickBorder(800, 185, 621));
}

TEST(TickDetailRules, DayStepsKeepTheDateWithoutAnAnswer)
{
    // PageDown on the newest bar: the chart moves no further and answers the same date.
    EXPECT_EQ(SteppedTickDate(20240105, 20240105), 20240105);
    EXPECT_FALSE(TickDateChanged(20240105, 20240105));
    // Not a day-bar chart: a negative answer (or none at all).
    EXPECT_EQ(SteppedTickDate(20240105, -1), 20240105);
    EXPECT_EQ(SteppedTickDate(20240105, 0), 20240105);
    EXPECT_TRUE(TickDateChanged(20240105, 20240104));
    EXPECT_EQ(SteppedTickDate(20240105, 20240104), 20240104);
}

TEST(TickDetailRules, CaptionExportNameAndTextExport)
{
    EXPECT_EQ(TickDetailCaption("平安银行", "000001", 20240105),
              "平安银行(000001) 2024年01月05日 星期五 PageUp/PageDown:前后日 +:切换 Up/Down:上下翻");
    // The weekday is computed from the date. The first of March 2000 follows a leap day that
    // century years have only when divisible by 400; missing it would shift the answer by a day.
    EXPECT_NE(TickDetailCaption("A", "600000", 20231231).find("星期日"), std::string::npos);
    EXPECT_NE(TickDetailCaption("A", "600000", 20000301).find("星期三"), std::string::npos);
    EXPECT_EQ(TickExportName(20240105, "000001"), "20240105-000001");
    EXPECT_TRUE(TickTextExportAllowed(0));
    // Running to kTickDetailModes means a mode added later is expected to refuse the text export
    // until this test says otherwise.
    for (int mode = 1; mode < kTickDetailModes; ++mode) EXPECT_FALSE(TickTextExportAllowed(mode)) << mode;
}

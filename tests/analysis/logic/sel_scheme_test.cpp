// Screening schemes without windows: the scheme's conditions and ranking numbers, the ".Czh" file, the
// combination table, the ranking, the operators and figures, and a run over a made market against a
// direct evaluation in the test, on 1 and 4 threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/logic/scheme_run.h"
#include "analysis/logic/screen_run.h"
#include "analysis/logic/sel_scheme.h"
#include "tests/analysis/logic/kline_test_calc.h"

namespace {

// Builds a condition the way the scheme stores it: the text is the date prefix plus the words, so
// 20240105 with "a" reads "24-01-05 a". The left operand type follows the kind: 2 for a figure, 3
// for a pattern, 1 for the three formula kinds. No right operand is set, so a test that compares
// against something must push one.
CSelCondition Condition(int kind, int index, int op, int date, const std::string& words)
{
    CSelCondition c;
    c.kind = kind;
    c.index = index;
    c.op = static_cast<int16_t>(op);
    c.date = date;
    c.text = SelDatePrefix(date) + words;
    if (kind == kSelFigure) c.left.type = 2;
    if (kind == kSelPattern) c.left.type = 3;
    if (kind == kSelConditionFormula || kind == kSelColourKLine || kind == kSelIndicator) c.left.type = 1;
    return c;
}

// A ranking condition is a figure condition with a ranking operator, whose single right operand
// holds the rank number as a constant. Ranked(0, kSelRankTop, 10, date) asks for the ten largest
// values of figure 0.
CSelCondition Ranked(int figure, int op, float n, int date)
{
    CSelCondition c = Condition(kSelFigure, figure, op, date, std::string("rank ") + std::to_string(figure));
    c.right.push_back(SelConstantOperand(n));
    return c;
}

// ----- The scheme -----

TEST(SelScheme, RankingNumbersFollowDeletes)
{
    // The positions are 0 formula, 1 ranking, 2 formula, 3 ranking, hence the ranking numbers 1
    // and 3. Each delete below works on the list the previous one left, so the order of these
    // steps matters.
    CSelScheme s;
    s.Add(Condition(kSelConditionFormula, 1, -1, 20240105, "a"));
    s.Add(Ranked(0, kSelRankTop, 10, 20240105));
    s.Add(Condition(kSelConditionFormula, 2, -1, 20240105, "b"));
    s.Add(Ranked(1, kSelRankBottom, 3, 20240105));
    EXPECT_EQ(s.RankingNumbers(), (std::vector<int>{1, 3}));
    EXPECT_EQ(s.NonRankingCount(), 2);
    // Contains compares the full description with its date prefix, so "b" is looked up as
    // "24-01-05 b".
    EXPECT_TRUE(s.Contains("24-01-05 b"));
    EXPECT_FALSE(s.Contains("24-01-05 c"));
    s.Delete(0);  // not a ranking condition: the numbers above drop all the same
    EXPECT_EQ(s.RankingNumbers(), (std::vector<int>{0, 2}));
    s.Delete(7);  // out of range: nothing
    EXPECT_EQ(s.Count(), 3);
    s.Delete(0);  // a ranking condition: its number goes
    EXPECT_EQ(s.RankingNumbers(), (std::vector<int>{1}));
    // Only "b" and the second ranking condition remain here, the latter at position 1. Deleting it
    // must leave no ranking number behind.
    s.Delete(1);
    EXPECT_FALSE(s.HasRanking());
    EXPECT_EQ(s.Descriptions(), (std::vector<std::string>{"24-01-05 b"}));
}

// ----- The file -----

TEST(SchemeFile, RoundTripOfEveryStringLengthAndRedating)
{
    // The lengths lie around the points where the stored length changes form. The scheme's note
    // has exactly these lengths; the first description is nine characters longer because of its
    // date prefix, so 254 gives a description of 263 characters.
    for (size_t length :
         {size_t{10}, size_t{254}, size_t{255}, size_t{300}, size_t{65533}, size_t{65534}, size_t{70000}}) {
        SCOPED_TRACE(length);
        CSelScheme s;
        CSelCondition c = Condition(kSelIndicator, 7, kSelCrossUp, 20230315, std::string(length, 'x'));
        c.left.sub = 0;
        SelOperand r;
        r.type = 1;
        r.sub = 1;
        c.right.push_back(r);
        s.Add(c);
        s.Add(Ranked(28, kSelRankIs, 3, 20230316));
        s.Add(Condition(kSelPattern, 105, -1, 20230317, "K"));
        s.SetText(std::string(length, 'd'));
        const std::vector<uint8_t> file = WriteSchemeFile(s);
        CSelScheme back;
        // The target is set to OR before the read and must still be OR afterwards, although the
        // written scheme was never set to it: reading replaces the conditions and the note but
        // leaves the combination mode alone.
        back.SetOr(true);
        ASSERT_TRUE(ReadSchemeFile(file.data(), file.size(), 20240102, back));
        ASSERT_EQ(back.Count(), 3);
        EXPECT_TRUE(back.Or());
        EXPECT_EQ(back.Text(), s.Text());
        // The ranking numbers must be right after a read as well; only the second of the three
        // conditions ranks, which gives position 1.
        EXPECT_EQ(back.RankingNumbers(), (std::vector<int>{1}));
        for (int i = 0; i < 3; ++i) {
            const CSelCondition& a = s.At(i);
            const CSelCondition& b = back.At(i);
            EXPECT_EQ(b.kind, a.kind);
            EXPECT_EQ(b.index, a.index);
            EXPECT_EQ(b.op, a.op);
            EXPECT_EQ(b.left.type, a.left.type);
            EXPECT_EQ(b.right.size(), a.right.size());
            EXPECT_EQ(b.date, 20240102);
            // Reading moves every condition to the date passed in, both in the date field and in
            // the text. The prefix fills nine characters, so only what follows it is compared with
            // the original.
            EXPECT_EQ(b.text, "24-01-02 " + a.text.substr(9));
        }
        EXPECT_EQ(SelOperandConstant(back.At(1).right[0]), 3.0f);
        EXPECT_EQ(back.At(0).right[0].sub, 1);
        // Written again after the re-dating, the file differs only by the dates.
        EXPECT_EQ(WriteSchemeFile(back).size(), file.size());
    }
    // The three prefixes.
    CSelScheme s;
    // A scheme without conditions has just the four count bytes before its note, so the note's
    // length begins at byte 4.
    s.SetText(std::string(300, 'a'));
    std::vector<uint8_t> f = WriteSchemeFile(s);
    EXPECT_EQ(f[4], 0xFF);
    // The length stands low byte first: 300 is 0x012C, written as 2C 01 behind the 0xFF mark.
    EXPECT_EQ(f[5] | (f[6] << 8), 300);
    s.SetText(std::string(70000, 'a'));
    f = WriteSchemeFile(s);
    // A length too large for two bytes puts 0xFFFF in their place and follows it with four bytes,
    // which start at byte 7.
    EXPECT_EQ(f[5] | (f[6] << 8), 0xFFFF);
    uint32_t n;
    std::memcpy(&n, &f[7], 4);
    EXPECT_EQ(n, 70000u);
}

// A read either takes the complete file or returns false with the target scheme untouched. The
// scheme "kept" goes through all the refused reads, so a partly applied one would show up in its
// count or its text.
TEST(SchemeFile, DamagedFilesAreRefusedWhole)
{
    CSelScheme s;
    CSelCondition c = Condition(kSelFigure, 0, kSelAbove, 20230315, "总股本大于");
    c.right.push_back(SelConstantOperand(5000));
    s.Add(c);
    s.Add(Condition(kSelConditionFormula, 3, -1, 20230315, "cond"));
    s.SetText("note");
    const std::vector<uint8_t> good = WriteSchemeFile(s);
    CSelScheme kept;
    kept.Add(Condition(kSelConditionFormula, 9, -1, 20200101, "kept"));
    // Cut at every byte.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        ASSERT_FALSE(ReadSchemeFile(good.data(), cut, 20240102, kept)) << cut;
        ASSERT_EQ(kept.Count(), 1);
    }
    // Returns a copy of the good file with "width" bytes overwritten at one offset, low byte
    // first. Patching 0xFFFE in two bytes writes FE FF, which is -2 as a 16-bit operator.
    auto patched = [&](size_t at, uint32_t value, int width) {
        std::vector<uint8_t> f = good;
        for (int i = 0; i < width; ++i) f[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        return f;
    };
    // The offsets point into the file's header and first condition: the count at 0, the kind at 4,
    // the operator at 12, the number of right operands at 22 and the description's length at 38.
    // They must move along with the file layout. Operator -1 is not among the bad values, since
    // conditions without an operator carry it.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"31 conditions", patched(0, 31, 4)},
        {"kind 5", patched(4, 5, 4)},
        {"kind -1", patched(4, 0xFFFFFFFF, 4)},
        {"operator 12", patched(12, 12, 2)},
        {"operator -2", patched(12, 0xFFFE, 2)},
        {"two right operands", patched(22, 2, 4)},
        {"a description longer than the file", patched(38, 200, 1)},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.first);
        EXPECT_FALSE(ReadSchemeFile(b.second.data(), b.second.size(), 20240102, kept));
        EXPECT_EQ(kept.Count(), 1);
        EXPECT_EQ(kept.At(0).text, "20-01-01 kept");
    }
    // One byte left over after the last field is refused too, so the content has to end exactly
    // where the file does.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(ReadSchemeFile(longer.data(), longer.size(), 20240102, kept));
    // The undamaged file is accepted last and replaces what was there: the count becomes 2, not 3.
    EXPECT_TRUE(ReadSchemeFile(good.data(), good.size(), 20240102, kept));
    EXPECT_EQ(kept.Count(), 2);
}

// ----- Combination and ranking -----

TEST(SelCombine, TheCombinationTable)
{
    // A ranking condition has no value of its own during the scan; its mark stands in the row
    // until the ranking is resolved. The value 7 is tried on both sides to fix what happens to a
    // value outside 1, 0, -1 and the mark.
    const int32_t m = kSelRankMark;
    const int32_t values[] = {1, 0, -1, m, 7};
    // Rows: combined value; columns: the condition's value; pairs AND, OR.
    const int32_t table[5][5][2] = {
        {{1, 1}, {0, 0}, {-1, -1}, {m, m}, {m, m}}, {{0, 1}, {0, 0}, {0, -1}, {0, 0}, {0, 0}},
        {{1, 1}, {0, 1}, {0, 0}, {1, 1}, {1, 1}},   {{0, 0}, {0, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
        {{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}},
    };
    // The rows start with the mark, unlike the columns. On that row the condition's value is taken
    // over, and 7 turns into the mark. Further down, 1 with -1 gives 0 under AND and OR alike, 0
    // with -1 gives 0 under AND but -1 under OR, and a combined 7 stays 7.
    const int32_t rowsOrder[] = {m, 0, 1, -1, 7};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(CombineSelValue(rowsOrder[r], values[c], false), table[r][c][0]) << r << "," << c;
            EXPECT_EQ(CombineSelValue(rowsOrder[r], values[c], true), table[r][c][1]) << r << "," << c;
        }
    // A ranking row is neutral; AND needs every row, OR any.
    const std::vector<SelRow> rows = {{1, 0, 0, 0}, {m, m, m, m}, {0, 1, 0, 0}};
    // Position 0 holds 1, the mark and 0. The mark leaves the 1 as it is, then the 0 decides: 0
    // under AND, 1 under OR.
    EXPECT_EQ(CombineResults(rows, false)[0], 0);
    EXPECT_EQ(CombineResults(rows, true)[0], 1);
    EXPECT_EQ(CombineResults({{1, 1, 1, 1}, {m, m, m, m}}, false)[0], 1);
}

TEST(SelRanking, PicksAndTheirCombination)
{
    // Each list is kept in ranking order by SelRankInsert, which takes the value first and the
    // stock second. After the two inserts stock 11 with 9 stands ahead of stock 10 with 5, so rank
    // 2 is stock 10 and rank 3 does not exist.
    std::vector<SelRankEntry> two, five;
    SelRankInsert(two, 5, 10);
    SelRankInsert(two, 9, 11);
    EXPECT_TRUE(SelRankPick(two, kSelRankIs, 3).empty());
    EXPECT_EQ(SelRankPick(two, kSelRankIs, 2), (std::vector<int>{10}));
    for (int s = 0; s < 5; ++s) SelRankInsert(five, static_cast<float>(s % 3), s);  // values 0 1 2 0 1
    // Largest first; a later equal value goes first.
    EXPECT_EQ(SelRankPick(five, kSelRankTop, 10), (std::vector<int>{2, 4, 1, 3, 0}));
    // The bottom picks are taken from the end of the list, the smallest first: stock 0 before
    // stock 3, both with the value 0. A top count of 10 on five entries simply gives all five.
    EXPECT_EQ(SelRankPick(five, kSelRankBottom, 2), (std::vector<int>{0, 3}));
    // The two flags after the scope say whether conditions combine by OR and whether other than
    // ranking conditions are present. In the union, the second condition's pick 11 comes ahead of
    // the first one's 2 and 4. In the AND over hits, the top three are 2, 4 and 1, of which only 4
    // is among the hits 0 and 4.
    const std::vector<int> scope = {0, 1, 2, 3, 4, 10, 11};
    // AND with only ranking conditions ranks the whole scope.
    EXPECT_EQ(ResolveSelRanking({}, scope, false, false, {kSelRankTop}, {2}, {five}), (std::vector<int>{2, 4}));
    // OR with only ranking conditions: the union of the picks.
    EXPECT_EQ(ResolveSelRanking({}, scope, true, false, {kSelRankTop, kSelRankTop}, {2, 1}, {five, two}),
              (std::vector<int>{11, 2, 4}));
    // AND over the hits: the picks that hit, in pick order.
    EXPECT_EQ(ResolveSelRanking({0, 4}, scope, false, true, {kSelRankTop}, {3}, {five}), (std::vector<int>{4}));
    // No hit with other conditions present: nothing.
    EXPECT_TRUE(ResolveSelRanking({}, scope, false, true, {kSelRankTop}, {3}, {five}).empty());
}

// SelCompare judges one bar, the last argument, and the operators about movement also look at the
// bars before it. A missing value in a needed place gives 0 and is not skipped in favour of an
// older one.
TEST(SelCompare, OperatorsReadRealValuesAndMissingOnesGiveZero)
{
    const float x = CALC_NODATA;
    // At bar 2 the left line goes from 2 to 3 past 2.5, a cross up; at bar 3 it falls back to 2, a
    // cross down.
    const float l[] = {1, 2, 3, 2, 1};
    const float r[] = {2, 2.5f, 2.5f, 2.5f, 2.5f};
    EXPECT_EQ(SelCompare(kSelCrossUp, l, r, 5, 2), 1);
    EXPECT_EQ(SelCompare(kSelCrossDown, l, r, 5, 3), 1);
    EXPECT_EQ(SelCompare(kSelCrossUp, l, r, 5, 0), 0);  // before bar 0: nothing
    EXPECT_EQ(SelCompare(kSelRise, l, l, 5, 2), 1);
    EXPECT_EQ(SelCompare(kSelFall, l, l, 5, 3), 1);
    // A peak is recognised one bar after its top: at bar 3 the values 2, 3, 2 have just completed
    // it. At bar 2 the values 1, 2, 3 still rise, so there is no trough.
    EXPECT_EQ(SelCompare(kSelPeak, l, l, 5, 3), 1);
    EXPECT_EQ(SelCompare(kSelTrough, l, l, 5, 2), 0);
    const float gap[] = {1, x, 3};
    // The value before bar 2 is missing, and the 1 at bar 0 does not take its place. At bar 1 it
    // is the current value that is missing.
    EXPECT_EQ(SelCompare(kSelRise, gap, gap, 3, 2), 0);
    EXPECT_EQ(SelCompare(kSelFall, gap, gap, 3, 1), 0);
    EXPECT_EQ(SelCompare(kSelEqual, l, l, 5, 4), 1);
    // An operator number beyond the table and a ranking operator both give 0: neither can be
    // decided from one stock's bars.
    EXPECT_EQ(SelCompare(12, l, l, 5, 4), 0);
    EXPECT_EQ(SelCompare(kSelRankTop, l, l, 5, 4), 0);
}

// Figures dated in the past are worked out from the bars up to dateBar. With dateBar 2 the close
// is 12 and the one before it 11. SelFigureValue returns false when a figure has no valid value,
// and callers have to check that before using the output.
TEST(SelFigures, PastValuesUseTheBarBeforeAndGuardsHold)
{
    STOCKRECORD s{};
    s.base[BF_ZGB] = 10000;
    s.base[BF_JLY] = 6000;
    s.base[BF_JZC] = 30000;
    s.base[BF_ZZC] = 60000;
    s.LTAG = 5000;
    s.unit = 100;
    s.ZBNB = 6;
    CALCBAR bars[3] = {};
    const float closes[] = {10, 11, 12};
    for (int i = 0; i < 3; ++i) {
        bars[i].close = closes[i];
        bars[i].open = closes[i] - 0.5f;
        bars[i].high = closes[i] + 1;
        bars[i].low = closes[i] - 1;
        bars[i].volume = 1000;
    }
    // The input keeps pointers to the stock and the bars, so later changes to s are seen by the
    // next call without filling the input again.
    SelFigureInput in;
    in.stock = &s;
    in.live = false;
    in.bars = bars;
    in.barCount = 3;
    in.dateBar = 2;
    float v = 0;
    ASSERT_TRUE(SelFigureValue(44, in, &v));
    EXPECT_FLOAT_EQ(v, 11);  // 昨收: the close before the date bar
    ASSERT_TRUE(SelFigureValue(48, in, &v));
    // The day's range in percent of the previous close: high 13 less low 11 is 2, over 11, about
    // 18.18.
    EXPECT_FLOAT_EQ(v, 2.0f / 11 * 100);
    ASSERT_TRUE(SelFigureValue(47, in, &v));
    // The change in percent of the previous close: 12 less 11 over 11, about 9.09.
    EXPECT_FLOAT_EQ(v, 1.0f / 11 * 100);
    ASSERT_TRUE(SelFigureValue(28, in, &v));
    EXPECT_FLOAT_EQ(v, 0.6f);
    ASSERT_TRUE(SelFigureValue(49, in, &v));
    // The six-month earnings of 6000 are scaled to a year, 12000, and divided by 10000 shares to
    // give 1.2; the close of 12 is then 10 times that.
    EXPECT_FLOAT_EQ(v, 12 / (6000.0f * 12 / 6 / 10000));
    ASSERT_TRUE(SelFigureValue(50, in, &v));
    // A volume of 1000 with 100 shares a unit against 5000 gives 0.2.
    EXPECT_FLOAT_EQ(v, 1000.0f * 100 / (5000 * 100));
    ASSERT_TRUE(SelFigureValue(29, in, &v));
    EXPECT_FLOAT_EQ(v, 50);
    in.dateBar = 0;
    EXPECT_FALSE(SelFigureValue(44, in, &v));  // no bar before
    EXPECT_FALSE(SelFigureValue(47, in, &v));
    s.ZBNB = 13;
    in.dateBar = 2;
    EXPECT_FALSE(SelFigureValue(49, in, &v));  // a month count outside 1-12
    in.isIndex = true;
    // The month count is valid again, so figure 49 is now refused because the input is an index
    // and not because of the months.
    s.ZBNB = 12;
    EXPECT_FALSE(SelFigureValue(49, in, &v));
    EXPECT_FALSE(SelFigureValue(34, in, &v));
    s.base[BF_ZGB] = 1;
    EXPECT_FALSE(SelFigureValue(28, in, &v));
    EXPECT_FALSE(SelFigureValue(60, in, &v));
    // The figure list is made of three groups, 53 figures in total. Adding a figure changes this
    // sum.
    EXPECT_EQ(SelFigures().size(), 35u + 12u + 6u);
}

// ----- A run over a made market -----

int MadeDate(int day)
{
    // Weekdays from 2023-01-02 on, four weeks a month: enough for bars that only need rising dates.
    const int week = day / 5, weekday = day % 5;
    // Each month holds four weeks of five days, so the day number runs from 1 to 26 at most and
    // every date exists in its month. Day 7 is week 1, weekday 2, giving 20230110; day 399 is week
    // 79, weekday 4, giving 20240826. The dates rise with the day, which the range filters rely
    // on.
    return (2023 + week / 48) * 10000 + (week / 4 % 12 + 1) * 100 + (week % 4) * 7 + weekday + 1;
}

// A market held in memory, filled once in the constructor and only read afterwards, so several
// workers can ask it at the same time without a lock. All stocks share the same dates, which lets
// stock 0 answer for the calendar and for the newest date.
class MadeSchemeMarket : public ISchemeMarket {
public:
    explicit MadeSchemeMarket(int stocks, int bars = 400)
    {
        // The seed is fixed, so each run sees the same market and the expected hits stay the same.
        // All values come from this one sequence: adding or moving a draw changes everything
        // generated after it.
        std::mt19937 rng(20240611);
        for (int s = 0; s < stocks; ++s) {
            Stock st;
            st.record.base[BF_ZGB] = static_cast<float>(1000 + rng() % 50000);
            st.record.LTAG = st.record.base[BF_ZGB] / 2;
            st.record.unit = 100;
            st.record.ZBNB = 12;
            double close = 10 + rng() % 40;
            for (int i = 0; i < bars; ++i) {
                // The open lies within 3 percent of the previous close and the close within 6
                // percent of the open. The remainder is cast to int before the subtraction,
                // because the generator's values are unsigned and would wrap instead of going
                // below zero.
                const double open = close * (1 + (static_cast<int>(rng() % 61) - 30) / 1000.0);
                close = open * (1 + (static_cast<int>(rng() % 121) - 60) / 1000.0);
                BARRECORD b{};
                b.date = MadeDate(i);
                b.open = static_cast<float>(open);
                b.close = static_cast<float>(close);
                // The high starts from the larger and the low from the smaller of open and close,
                // each moved outwards by up to 1.9 percent, so open and close stay inside the
                // bar's range.
                b.high = static_cast<float>(std::max(open, close) * (1 + (rng() % 20) / 1000.0));
                b.low = static_cast<float>(std::min(open, close) * (1 - (rng() % 20) / 1000.0));
                b.volume = 1000 + rng() % 9000;
                b.amount = static_cast<float>(b.volume * close * 100);
                st.bars.push_back(b);
            }
            st.record.prevClose = st.bars.back().close;
            m_stocks.push_back(st);
        }
    }
    int NewestDate() const { return m_stocks[0].bars.back().date; }
    // Counts back from the newest bar, with 0 for the newest itself. The argument must be smaller
    // than the number of bars, since the index is unsigned.
    int DateAt(int back) const
    {
        return m_stocks[0].bars[m_stocks[0].bars.size() - 1 - static_cast<size_t>(back)].date;
    }
    const std::vector<BARRECORD>& Bars(int s) const { return m_stocks[static_cast<size_t>(s)].bars; }
    const STOCKRECORD& Record(int s) const { return m_stocks[static_cast<size_t>(s)].record; }

    // Splits the decimal date into its parts: 20240826 becomes 2024, 8 and 26. The remaining time
    // fields stay zero.
    static CALCBAR ToCalc(const BARRECORD& b)
    {
        CALCBAR c{};
        c.time.year = static_cast<uint16_t>(b.date / 10000);
        c.time.month = static_cast<uint8_t>(b.date / 100 % 100);
        c.time.day = static_cast<uint8_t>(b.date % 100);
        c.open = b.open;
        c.high = b.high;
        c.low = b.low;
        c.close = b.close;
        c.volume = b.volume;
        c.amount = b.amount;
        return c;
    }

    // Fills the record and the quote from the stock's data and marks it as no index; the other
    // figure inputs are left to the caller. A stock number outside the market returns false with
    // the outputs untouched.
    bool StockOf(int stock, SelFigureInput& figures, STOCKRECORD& record, QUOTERECORD& quote) override
    {
        if (stock < 0 || stock >= static_cast<int>(m_stocks.size())) return false;
        record = Record(stock);
        const BARRECORD last = Bars(stock).back();
        quote = QUOTERECORD{};
        quote.last = last.close;
        quote.open = last.open;
        quote.high = last.high;
        quote.low = last.low;
        // The quote's previous close is that of the second newest bar, so a made stock needs at
        // least two bars.
        quote.prevClose = Bars(stock)[Bars(stock).size() - 2].close;
        quote.volume = last.volume;
        figures.isIndex = false;
        return true;
    }
    // Both ends of the date range are included. The second argument is not looked at: the same
    // daily bars are served whatever it is.
    int RangeBars(int stock, int, int startDate, int endDate, std::vector<CALCBAR>& bars) override
    {
        bars.clear();
        for (const BARRECORD& b : Bars(stock))
            if (b.date >= startDate && b.date <= endDate) bars.push_back(ToCalc(b));
        return static_cast<int>(bars.size());
    }
    int DailyBars(int stock, int count, std::vector<BARRECORD>& bars) override
    {
        const std::vector<BARRECORD>& all = Bars(stock);
        // A negative count is raised to 0 before the cast; cast directly, it would become a huge
        // number and return all the bars.
        const size_t n = std::min(all.size(), static_cast<size_t>(std::max(count, 0)));
        bars.assign(all.end() - static_cast<std::ptrdiff_t>(n), all.end());
        return static_cast<int>(n);
    }
    int CalendarBars(int, std::vector<CALCBAR>& bars) override
    {
        bars.clear();
        for (const BARRECORD& b : Bars(0)) bars.push_back(ToCalc(b));
        return static_cast<int>(bars.size());
    }

private:
    struct Stock {
        STOCKRECORD record{};
        std::vector<BARRECORD> bars;
    };
    std::vector<Stock> m_stocks;
};

// Runs the formulas of a shared set for one worker. Input must be called before Line, as Line
// calculates on the bars given last. The turn line has a context of its own, apart from the one
// Input fills.
class ContextSchemeCalc : public ISchemeCalc {
public:
    explicit ContextSchemeCalc(const zcalc::FormulaSet& set)
        : m_set(set), m_context(set), m_turnContext(set), m_turn(set, m_turnContext)
    {}
    int Input(const CALCBAR* bars, int count) override { return m_context.SetInput(bars, count, 0); }
    // Gives one output line of a formula, or null when the set has no such formula.
    const float* Line(int kind, int index, int line, int periodCode) override
    {
        const zcalc::FormulaDef* def = m_set.Def(kind, index);
        if (!def) return nullptr;
        float params[CALC_MAX_PARAMS] = {};
        int count = 0;
        for (const zcalc::FormulaParamDef& p : def->params) {
            if (count == CALC_MAX_PARAMS) break;
            // A parameter with values by period takes the one of the asked period, otherwise its
            // default. Parameters past CALC_MAX_PARAMS are dropped by the check above, so the
            // array cannot be overrun.
            params[count++] = p.hasValues ? p.value[periodCode] : p.defValue;
        }
        return m_context.Calc(kind, index, params, count, line);
    }
    const float* TurnLine(const CALCBAR* bars, int count) override { return m_turn.TurnLine(bars, count); }

private:
    // Held by reference: the formula set must outlive every calculator made from it.
    const zcalc::FormulaSet& m_set;
    zcalc::CalcContext m_context;
    zcalc::CalcContext m_turnContext;
    // Declared after m_turnContext, since members are constructed in this order and this one is
    // built on that context.
    CContextTurnCalc m_turn;
};

class SchemeRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.Load("");
        ma = set.Find(CALC_INDICATOR, "MA");
        ASSERT_GE(ma, 0);
        for (int s = 0; s < 60; ++s) scope.push_back(s);
    }
    CSchemeRun::CalcFactory Factory()
    {
        // Each call makes a fresh calculator, so workers do not share a calculation context. The
        // lambda reads the fixture's formula set, and a run must therefore be joined before the
        // fixture goes away.
        return [this] { return std::unique_ptr<ISchemeCalc>(new ContextSchemeCalc(set)); };
    }
    CSelCondition MaCross(int date)
    {
        CSelCondition c = Condition(kSelIndicator, ma, kSelCrossUp, date, "MA cross");
        c.left.type = 1;
        c.left.sub = 0;
        SelOperand r;
        r.type = 1;
        r.sub = 1;
        c.right.push_back(r);
        return c;
    }
    // The direct evaluation: the 5- and 10-bar averages of the closes in the run's dates.
    bool CrossAt(int stock, int startDate, int date)
    {
        // Only closes from the run's start date on are used: an earlier start would supply
        // averages for bars where the run has too few.
        std::vector<double> closes;
        for (const BARRECORD& b : market.Bars(stock))
            if (b.date >= startDate && b.date <= market.NewestDate()) closes.push_back(b.close);
        const int n = static_cast<int>(closes.size());
        // Steps back from the newest bar to the last one not after the asked date, so a date
        // without a bar falls to the bar before it.
        int t = n - 1;
        while (t >= 0 && MadeDateOf(stock, startDate, t) > date) --t;
        auto ma = [&](int i, int m) {
            double sum = 0;
            for (int k = i - m + 1; k <= i; ++k) sum += closes[static_cast<size_t>(k)];
            return sum / m;
        };
        // The 10-bar average of the bar before t covers t - 10 to t - 1, so t must be at least 10.
        if (t < 10) return false;
        return ma(t - 1, 5) < ma(t - 1, 10) && ma(t, 5) > ma(t, 10);
    }
    // Gives the date of bar t counted from the start date. The counter sits behind the date test
    // in the condition, so bars before the start are not counted. With too few bars the result is
    // 0.
    int MadeDateOf(int stock, int startDate, int t)
    {
        int k = 0;
        for (const BARRECORD& b : market.Bars(stock))
            if (b.date >= startDate && k++ == t) return b.date;
        return 0;
    }

    zcalc::FormulaSet set;
    MadeSchemeMarket market{60};
    std::vector<int> scope;
    int ma = -1;
};

TEST_F(SchemeRunTest, ASchemeEqualsTheDirectEvaluationOnOneAndFourThreads)
{
    const int today = market.NewestDate();
    const int twoBack = market.DateAt(2);
    CSelScheme scheme;
    scheme.Add(MaCross(twoBack));
    CSelCondition big = Condition(kSelFigure, 0, kSelAbove, today, "总股本大于20000");
    big.right.push_back(SelConstantOperand(20000));
    scheme.Add(big);
    // The direct evaluation takes its start date from the plan, so both sides see the same bars.
    // The newest condition is dated today, hence no newer bars are left over.
    const SchemePlan plan = PlanSchemeRun(scheme, 4, market);
    EXPECT_EQ(plan.endDate, today);
    EXPECT_EQ(plan.newerBars, 0);
    std::vector<int> expectAnd, expectOr;
    for (int s : scope) {
        const bool cross = CrossAt(s, plan.startDate, twoBack);
        const bool large = market.Record(s).base[BF_ZGB] > 20000;
        if (cross && large) expectAnd.push_back(s);
        if (cross || large) expectOr.push_back(s);
    }
    // Without a stock that meets both conditions, the AND comparison would pass on two empty
    // lists.
    ASSERT_FALSE(expectAnd.empty());
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        scheme.SetOr(false);
        EXPECT_EQ(CSchemeRun::RunAll(scheme, 4, scope, market, Factory(), threads), expectAnd);
        scheme.SetOr(true);
        EXPECT_EQ(CSchemeRun::RunAll(scheme, 4, scope, market, Factory(), threads), expectOr);
    }
    // A cross dated four bars back is beyond the four compared positions: it never holds under AND.
    CSelScheme old;
    old.Add(MaCross(market.DateAt(4)));
    old.Add(big);
    EXPECT_TRUE(CSchemeRun::RunAll(old, 4, scope, market, Factory(), 2).empty());
}

TEST_F(SchemeRunTest, APatternConditionEqualsTheRecogniserAtItsDate)
{
    const int today = market.NewestDate();
    ContextSchemeCalc calc(set);
    // The pattern found on the most stocks at the newest bar, so the comparison is not empty. The run reads
    // the daily bars within its dates: the direct evaluation takes the same.
    CSelScheme probe;
    // The probe has the same kind and date as the final condition and serves only to learn the
    // run's dates before the pattern is chosen.
    probe.Add(Condition(kSelPattern, 0, -1, today, "pattern"));
    const SchemePlan plan = PlanSchemeRun(probe, 4, market);
    SCOPED_TRACE(plan.startDate);
    int best = -1, bestHits = 0;
    std::map<int, std::vector<int>> hitsByCode;
    for (int g = 0; g < kKLinePatternGroups; ++g) {
        int rows = 0;
        KLinePatternGroup(g, &rows);
        for (int e = 0; e < rows; ++e) {
            // A pattern code is its group times 100 plus its row, so row 5 of group 1 is 105.
            const int code = g * 100 + e;
            std::vector<int>& hits = hitsByCode[code];
            for (int s : scope) {
                std::vector<BARRECORD> bars;
                for (const BARRECORD& b : market.Bars(s))
                    if (b.date >= plan.startDate && b.date <= plan.endDate) bars.push_back(b);
                const int n = static_cast<int>(bars.size());
                if (MatchKLinePattern(bars.data(), n, n - 1, code, calc)) hits.push_back(s);
            }
            // The strict comparison keeps the first code among equals, so the chosen pattern is
            // the same in each run.
            if (static_cast<int>(hits.size()) > bestHits) {
                bestHits = static_cast<int>(hits.size());
                best = code;
            }
        }
    }
    ASSERT_GT(bestHits, 0);
    CSelScheme scheme;
    scheme.Add(Condition(kSelPattern, best, -1, today, "pattern"));
    const std::vector<int> got = CSchemeRun::RunAll(scheme, 4, scope, market, Factory(), 4);
    EXPECT_EQ(got, CSchemeRun::RunAll(scheme, 4, scope, market, Factory(), 1));
    // Hits are collected in scope order here, and the comparison also demands that order from the
    // run, however the stocks were divided among threads.
    EXPECT_EQ(got, hitsByCode[best]);
}

TEST_F(SchemeRunTest, RankingAfterTheScanInScopeOrder)
{
    const int today = market.NewestDate();
    CSelScheme scheme;
    scheme.Add(Ranked(0, kSelRankTop, 5, today));  // the five largest 总股本
    std::vector<std::pair<float, int>> all;
    for (int s : scope) all.push_back({market.Record(s).base[BF_ZGB], s});
    // Largest first; among equal values the later stock of the scope first.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    std::vector<int> top5;
    // The expected list is in ranking order, largest first, and not in the order of the scope.
    for (int i = 0; i < 5; ++i) top5.push_back(all[static_cast<size_t>(i)].second);
    for (int threads : {1, 4}) EXPECT_EQ(CSchemeRun::RunAll(scheme, 4, scope, market, Factory(), threads), top5);
    // Condition dated before every bar: no entry, so nothing is ranked.
    CSelScheme early;
    early.Add(Ranked(0, kSelRankTop, 5, 19900101));
    early.Add(Ranked(0, kSelRankTop, 5, today));
    // The second condition could be ranked by itself, but under AND the first one, with no
    // entries, leaves nothing for the result.
    EXPECT_TRUE(CSchemeRun::RunAll(early, 4, scope, market, Factory(), 2).empty());
}

TEST_F(SchemeRunTest, AStopLeavesNoResult)
{
    CSelScheme scheme;
    scheme.Add(MaCross(market.NewestDate()));
    CSchemeRun run;
    // The order matters: Stop asks the workers to end and Join waits until they have, after which
    // the result may be read. It must be empty however far the scan had come.
    run.Start(scheme, 4, scope, market, Factory(), 2);
    run.Stop();
    run.Join();
    EXPECT_TRUE(run.Result().empty());
}

}  // namespace

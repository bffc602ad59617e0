// Condition screening without windows: the parameter panel's layout and value rules, the condition table
// and its ".Con" file, and the run over a synthetic market against a plain loop, on 1, 2 and 4 threads;
// the run template over a test of its own: verdicts in scope order, a scratch a worker, failures unselected.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/logic/condition_file.h"
#include "analysis/logic/param_layout.h"
#include "analysis/logic/period_list.h"
#include "analysis/logic/screen_run.h"
#include "libs/ZCalc/logic/formula_context.h"
#include "libs/ZCalc/logic/formula_library.h"

namespace {

// ----- Layout -----

struct LayoutCase {
    const char* what;
    std::string text;
    // The width of a row and the width reserved for one box, in columns; the case names call the
    // second one b.
    int columns, cells;
    std::vector<ParamPlace> places;
    std::vector<std::string> rows;  // empty: not checked
};

TEST(ParamLayout, MarkersBoxesAndDoubleByteRows)
{
    const std::string lead = "\xD6\xD0";  // one double-byte character
    // With 20 columns and 15 letters before the marker, 5 columns are left: a box of 5 stays at
    // column 15, a box of 6 goes to row 1, column 0, and the row it left is padded with blanks to
    // its full width. In a row the box itself appears as blanks, so "ab Param#1 c" with 5 cells
    // has 1 + 5 + 1 blanks between b and c.
    const std::vector<LayoutCase> cases = {
        {"a marker with room stays in its row", "ab Param#1 c", 20, 5, {{0, 3}}, {"ab       c"}},
        {"a marker within b columns of the row end moves to the next row",
         "abcdefghijklmnoParam#1x",
         20,
         6,
         {{1, 0}},
         {"abcdefghijklmno     ", "      x"}},
        {"exactly b columns left: the box fits", "abcdefghijklmnoParam#1", 20, 5, {{0, 15}}, {}},
        {"the k-th marker in text order is parameter k, whatever its digit",
         "N Param#2 M Param#1",
         40,
         4,
         {{0, 2}, {0, 9}},
         {}},
        {"lines split at CR LF add their rows", "first\r\nsecond Param#1", 20, 4, {{1, 7}}, {"first", "second     "}},
        {"a lead byte at a row end gets a blank", "abc" + lead + "d", 4, 3, {}, {"abc ", lead + "d"}},
        {"seven markers give six boxes",
         "Param#1Param#2Param#3Param#4Param#5Param#6Param#7x",
         100,
         2,
         {{0, 0}, {0, 2}, {0, 4}, {0, 6}, {0, 8}, {0, 10}},
         {"            x"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ParamLayout layout = LayoutParamText(c.text, c.columns, c.cells);
        // A wrong count ends the test here, because the loops below compare places position by
        // position and would only add misleading failures.
        ASSERT_EQ(layout.placeCount, static_cast<int>(c.places.size()));
        for (size_t k = 0; k < c.places.size(); ++k) {
            EXPECT_EQ(layout.places[k].row, c.places[k].row) << k;
            EXPECT_EQ(layout.places[k].column, c.places[k].column) << k;
        }
        // Places past the last marker must read row -1, so a caller can tell an unused box from
        // one at row 0.
        for (size_t k = c.places.size(); k < kParamPlaces; ++k) EXPECT_EQ(layout.places[k].row, -1);
        if (!c.rows.empty()) {
            EXPECT_EQ(layout.rows, c.rows);
        }
        // The width limit is checked even for cases that give no expected rows.
        for (const std::string& row : layout.rows) EXPECT_LE(row.size(), static_cast<size_t>(c.columns));
    }
}

TEST(ParamLayout, NoDoubleByteCharacterIsSplitAtAnyWidth)
{
    std::string text;
    // One single-byte letter and two double-byte characters make a group of 5 bytes. The odd
    // length shifts the characters between even and odd offsets, so different widths cut the text
    // at different points of a character.
    for (int i = 0; i < 30; ++i) text += (i % 3 == 0) ? "a" : "\xB2\xCE";
    text += "Param#1\xCA\xFD";
    // Starts at 2, the least width that can hold a double-byte character, which is also narrower
    // than the box of 3 cells.
    for (int columns = 2; columns < 25; ++columns) {
        const ParamLayout layout = LayoutParamText(text, columns, 3);
        for (const std::string& row : layout.rows) {
            // Steps by whole characters, taking a byte from 0x81 up as the first of two. A row
            // that ends in half a character overshoots: "a" and a lone lead byte take i from 1 to
            // 3 while the size is 2.
            size_t i = 0;
            while (i < row.size()) i += static_cast<unsigned char>(row[i]) >= 0x81 ? 2 : 1;
            EXPECT_EQ(i, row.size()) << columns;
        }
    }
}

TEST(ParamValues, UpDownWrapsAndApplyClamps)
{
    struct Case {
        float value, expectWrap, expectClamp;
    };
    // In the range 1 to 120 the two rules part only outside it: 121 wraps to 1 but clamps to 120,
    // and 0 wraps to 120 but clamps to 1. Both ends belong to the range and stay as they are.
    const Case cases[] = {{5, 5, 5}, {121, 1, 120}, {0, 120, 1}, {1, 1, 1}, {120, 120, 120}};
    for (const Case& c : cases) {
        EXPECT_EQ(WrapParamValue(c.value, 1, 120), c.expectWrap) << c.value;
        EXPECT_EQ(ClampParamValue(c.value, 1, 120), c.expectClamp) << c.value;
    }
    // Text without a number reads as 0, which lies below the range used above, so the result still
    // needs clamping before use.
    EXPECT_EQ(ParamTextValue("abc"), 0);
    EXPECT_EQ(ParamTextValue(" 12"), 12);
    EXPECT_EQ(ParamValueText(5), "5");
    EXPECT_EQ(ParamValueText(12.4f), "12");
}

// ----- The condition table and its file -----

TEST(ConditionTable, EntriesOfAPeriodStayTogether)
{
    std::vector<ConditionEntry> table;
    // The second 5 arrives after a 6, so plain appending would give 5, 6, 5 and part the two
    // entries of one period.
    const int periods[] = {5, 6, 5};
    for (int p : periods) {
        // The position depends on what is already in the table, so it has to be asked for anew
        // before each insertion.
        const size_t at = ConditionInsertPosition(table, p);
        table.insert(table.begin() + static_cast<long>(at), MakeConditionEntry("均线金叉", {5, 10}, p));
    }
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(ConditionListLine(table[0]), "均线金叉 (5,10) 日线");
    EXPECT_EQ(ConditionListLine(table[1]), "均线金叉 (5,10) 日线");
    EXPECT_EQ(ConditionListLine(table[2]), "均线金叉 (5,10) 周线");
    // An entry without parameters is listed without the brackets, not with an empty pair.
    EXPECT_EQ(ConditionListLine(MakeConditionEntry("X", {}, 6)), "X 周线");
    EXPECT_EQ(ProposedSchemeName(
                  {MakeConditionEntry("A", {}, 5), MakeConditionEntry("B", {}, 5), MakeConditionEntry("C", {}, 6)}),
              "A_B_C");
    // Codes 0 and 8 are refused, although 8 lies inside the range of accepted codes; a plain range
    // check would not do.
    EXPECT_TRUE(UnsupportedScreenPeriod(0));
    EXPECT_TRUE(UnsupportedScreenPeriod(8));
    for (int p : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) EXPECT_FALSE(UnsupportedScreenPeriod(p)) << p;
}

std::string Int32Bytes(int32_t v)
{
    // The bytes are copied in the machine's own order, so the comparisons with file contents hold
    // where that is also the order of the file.
    std::string s(4, '\0');
    std::memcpy(&s[0], &v, 4);
    return s;
}

TEST(ConditionFile, WritesAndReadsBack)
{
    ConditionTable table;
    table.logic = 1;
    table.entries = {MakeConditionEntry("均线金叉", {5, 10}, 5), MakeConditionEntry("连续上涨", {3}, 6)};
    const std::string bytes = EncodeConditionFile(table);
    // A header of two 4-byte numbers, logic and then entry count, is followed by 46 bytes an
    // entry: 8 + 2 * 46 = 100 bytes here.
    ASSERT_EQ(bytes.size(), 8u + 2 * 46u);
    EXPECT_EQ(bytes.substr(0, 8), Int32Bytes(1) + Int32Bytes(2));
    ConditionTable back;
    ASSERT_TRUE(DecodeConditionFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &back));
    EXPECT_EQ(back.logic, 1);
    ASSERT_EQ(back.entries.size(), 2u);
    // Encoding the decoded table again compares all stored bytes at once, including the parameters
    // and periods that have no check of their own here.
    EXPECT_EQ(EncodeConditionFile(back), bytes);
    EXPECT_EQ(ConditionName(back.entries[1]), "连续上涨");
}

TEST(ConditionFile, RefusesDamagedFilesWhole)
{
    const std::string good =
        EncodeConditionFile({0, {MakeConditionEntry("A", {1, 2}, 5), MakeConditionEntry("B", {}, 6)}});
    // Works on a copy of the good file, so each case has one damaged field. Within an entry the
    // parameter count is at offset 14, right after the name, and the period at 42: for entry 1
    // that is 8 + 46 + 42 = 96, the last four bytes of the 100.
    auto withField = [&](size_t entry, size_t offset, int32_t v) {
        std::string s = good;
        s.replace(8 + 46 * entry + offset, 4, Int32Bytes(v));
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        // The expected logic and entry count are compared only when the file is accepted; refused
        // cases carry zeros as fillers.
        int logic;
        size_t entries;
    };
    std::string fullName = good;
    std::memset(&fullName[8], 'N', 14);  // no terminator: read within its 14 bytes
    std::string many = Int32Bytes(0) + Int32Bytes(40);
    // Each entry is encoded as a file of its own and its 8 header bytes are cut off, leaving the
    // bare 46. The result claims 40 entries, holds 29 and is accepted with those, whereas a file
    // of count 2 that falls one byte short is refused.
    for (int i = 0; i < 29; ++i) many += EncodeConditionFile({0, {MakeConditionEntry("A", {}, 5)}}).substr(8);
    const std::vector<Case> cases = {
        {"whole", good, true, 0, 2},
        {"logic 5 reads as OR", Int32Bytes(5) + good.substr(4), true, 1, 2},
        {"ends before its count", good.substr(0, good.size() - 1), false, 0, 0},
        {"header only, count 2", good.substr(0, 8), false, 0, 0},
        {"shorter than the header", good.substr(0, 7), false, 0, 0},
        {"negative count", Int32Bytes(0) + Int32Bytes(-1), false, 0, 0},
        {"period 12", withField(1, 42, 12), false, 0, 0},
        {"period -1", withField(0, 42, -1), false, 0, 0},
        {"parameter count 7", withField(0, 14, 7), false, 0, 0},
        {"parameter count -1", withField(1, 14, -1), false, 0, 0},
        {"count 40 with 29 entries: 29 read", many, true, 0, 29},
        {"a name of 14 bytes", fullName, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConditionTable table;
        // The table starts with contents no case produces. A refused file must leave them
        // untouched, and an accepted one must replace them: if "KEEP" survived, the entry count
        // would be one too high.
        table.logic = 7;
        table.entries = {MakeConditionEntry("KEEP", {}, 5)};
        const bool ok = DecodeConditionFile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &table);
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(table.logic, 7);
            ASSERT_EQ(table.entries.size(), 1u);
            EXPECT_EQ(ConditionName(table.entries[0]), "KEEP");
            continue;
        }
        EXPECT_EQ(table.logic, c.logic);
        EXPECT_EQ(table.entries.size(), c.entries);
    }
    // The loop above sees only the number of entries. This reads the name itself, which must stop
    // at 14 characters and not run on into the parameter count behind it.
    ConditionTable named;
    ASSERT_TRUE(DecodeConditionFile(reinterpret_cast<const uint8_t*>(fullName.data()), fullName.size(), &named));
    EXPECT_EQ(ConditionName(named.entries[0]), std::string(14, 'N'));
}

// ----- The run over a synthetic market -----

// Day bars of a stock from a fixed generator; week bars are groups of five day bars.
class SyntheticMarket : public IScreenMarket {
public:
    explicit SyntheticMarket(int stocks, int days = 300)
    {
        for (int s = 0; s < stocks; ++s) {
            // The seed depends on the stock number alone, so prices differ between stocks but
            // repeat from run to run, and a failure can be reproduced.
            uint32_t seed = 12345u + 7919u * static_cast<uint32_t>(s);
            auto next = [&seed] {
                // Unsigned overflow is defined to wrap, which gives the generator its modulus of
                // 2^32. The upper 24 bits divided by 2^24 make a number from 0 up to but not
                // including 1.
                seed = seed * 1664525u + 1013904223u;
                return static_cast<double>(seed >> 8) / 16777216.0;
            };
            std::vector<CALCBAR> bars;
            double price = 10 + 20 * next();
            // The other lengths depend on s % 5: with 300 days they are 300, 260, 220, 180 and 140
            // bars, so histories end on different dates.
            const int length = s % 17 == 3 ? 0 : days - (s % 5) * 40;  // a few stocks without bars
            for (int d = 0; d < length; ++d) {
                const double open = price;
                // A step changes the price by at most 4 percent either way, so it stays positive.
                price *= 1 + (next() - 0.5) * 0.08;
                CALCBAR b{};
                // The calendar has 20 days a month and 240 a year, so dates rise with d: bar 160
                // is 2020-09-01 and bar 239 is 2020-12-20.
                b.time.year = static_cast<uint16_t>(2020 + d / 240);
                b.time.month = static_cast<uint8_t>(1 + (d / 20) % 12);
                b.time.day = static_cast<uint8_t>(1 + d % 20);
                const float o = static_cast<float>(open), c = static_cast<float>(price);
                b.open = o;
                b.close = c;
                b.high = std::max(o, c) * 1.01f;
                b.low = std::min(o, c) * 0.99f;
                b.volume = 1000;
                b.amount = static_cast<float>(price * 1000);
                bars.push_back(b);
            }
            m_days.push_back(bars);
            // Stocks 5, 18, 31 and so on get a previous close of 0, which makes Screenable refuse
            // them even though they may have bars.
            m_prevClose.push_back(s % 13 == 5 ? 0.0f : 10.0f);
        }
    }
    bool Screenable(int stock) override { return m_prevClose[static_cast<size_t>(stock)] > 0.0001f; }
    // Hands out a copy of the bars and ignores the two flags. It changes no member, which matters
    // because the workers of a run share one market. A stock without bars returns 0 and an empty
    // vector.
    int FetchBars(int stock, int periodCode, bool, bool, std::vector<CALCBAR>& bars, double* capital) override
    {
        *capital = 0;
        bars = Bars(stock, periodCode);
        return static_cast<int>(bars.size());
    }
    std::vector<CALCBAR> Bars(int stock, int periodCode) const
    {
        const std::vector<CALCBAR>& days = m_days[static_cast<size_t>(stock)];
        // Code 5 gives weeks here and any other code gives days. This is not the numbering of the
        // condition table, where 5 is listed as 日线 and 6 as 周线.
        if (periodCode != 5) return days;
        std::vector<CALCBAR> weeks;
        for (size_t i = 0; i < days.size(); ++i) {
            // The first day of a group opens the week and supplies its open price. As index 0
            // always takes this branch, weeks.back() below has an element to refer to.
            if (i % 5 == 0) {
                weeks.push_back(days[i]);
                continue;
            }
            CALCBAR& w = weeks.back();
            const float high = w.high, low = w.low, dayHigh = days[i].high, dayLow = days[i].low;
            // The week takes the date of its latest day, so a history range is compared with the
            // end of the week, not its start.
            w.time = days[i].time;
            w.close = days[i].close;
            w.high = std::max(high, dayHigh);
            w.low = std::min(low, dayLow);
        }
        return weeks;
    }
    void SetPrevClose(int stock, float v) { m_prevClose[static_cast<size_t>(stock)] = v; }
    int Stocks() const { return static_cast<int>(m_days.size()); }

private:
    std::vector<std::vector<CALCBAR>> m_days;
    std::vector<float> m_prevClose;
};

// Puts the formula engine's context behind the calculator interface of the run. Input has to come
// before Calc, which works on the bars set last.
class ContextCalc : public IScreenCalc {
public:
    explicit ContextCalc(const zcalc::FormulaSet& set) : m_context(set) {}
    int Input(const CALCBAR* bars, int count, double capital) override
    {
        return m_context.SetInput(bars, count, capital);
    }
    const float* Calc(int formula, const float* params, int count) override
    {
        return m_context.Calc(CALC_CONDITION, formula, params, count);
    }

private:
    zcalc::CalcContext m_context;
};

// The conditions written out by hand: "均线金叉" and "连续上涨".
std::vector<bool> GoldenCross(const std::vector<CALCBAR>& bars, int shortN, int longN)
{
    const size_t n = bars.size();
    auto ma = [&](size_t i, int len) {
        // There is no average before len bars exist: for len 5 the first is at index 4. The test
        // adds to i instead of subtracting from it, since an unsigned difference would wrap.
        if (i + 1 < static_cast<size_t>(len)) return std::nan("");
        double sum = 0;
        for (size_t k = i + 1 - static_cast<size_t>(len); k <= i; ++k) sum += bars[k].close;
        return sum / len;
    };
    std::vector<bool> out(n, false);
    // Starts at 1 because a cross compares a bar with the one before it. With 5 and 10 the
    // earliest possible cross is at index 10, as the long average must already exist at index 9.
    for (size_t i = 1; i < n; ++i) {
        const double a = ma(i, shortN), b = ma(i, longN), a0 = ma(i - 1, shortN), b0 = ma(i - 1, longN);
        if (std::isnan(a) || std::isnan(b) || std::isnan(a0) || std::isnan(b0)) continue;
        // Equal averages on the previous bar still count as a cross, equal averages on this bar do
        // not.
        out[i] = a > b && a0 <= b0;
    }
    return out;
}

std::vector<bool> RisingDays(const std::vector<CALCBAR>& bars, int days)
{
    std::vector<bool> out(bars.size(), false);
    // The first bar that can hold is days - 1: for 2 days, index 1 looks at bars 0 and 1. A bar
    // rises when it closes above its own open, not above the previous close.
    for (size_t i = static_cast<size_t>(days) - 1; i < bars.size(); ++i) {
        bool all = true;
        for (size_t k = i + 1 - static_cast<size_t>(days); k <= i; ++k) all = all && bars[k].close > bars[k].open;
        out[i] = all;
    }
    return out;
}

class ScreenRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.Load("");
        cross = set.Find(CALC_CONDITION, "均线金叉");
        rising = set.Find(CALC_CONDITION, "连续上涨");
        // A name that is not found gives a negative index, which FailuresNeverSelect uses on
        // purpose as a missing formula; the other tests would lose their meaning with it.
        ASSERT_GE(cross, 0);
        ASSERT_GE(rising, 0);
        for (int s = 0; s < market.Stocks(); ++s) scope.push_back(s);
    }
    // Parameters are written by index without a length check, so the list must not be longer than
    // the params of ScreenCondition.
    ScreenCondition Condition(int formula, std::vector<float> params, int periodCode) const
    {
        ScreenCondition c;
        c.formula = formula;
        c.paramCount = static_cast<int>(params.size());
        for (size_t i = 0; i < params.size(); ++i) c.params[i] = params[i];
        c.periodCode = periodCode;
        return c;
    }
    CScreenRun::CalcFactory Factory()
    {
        // Each call builds a calculator with a context of its own, so workers do not overwrite
        // each other's input. The lambda keeps a pointer to the fixture, which must outlive the
        // run.
        return [this] { return std::unique_ptr<IScreenCalc>(new ContextCalc(set)); };
    }
    // The plain loop: the same rules written out over the same bars.
    std::vector<int> Direct(const ScreenSpec& spec) const
    {
        std::vector<int> out;
        for (int s : scope) {
            if (!const_cast<SyntheticMarket&>(market).Screenable(s)) continue;
            // The starting values are neutral for OR and AND, so the first condition alone decides
            // both until the next one is added.
            bool any = false, all = true;
            for (const ScreenCondition& c : spec.conditions) {
                const std::vector<CALCBAR> bars = market.Bars(s, c.periodCode);
                // Any formula other than cross is judged as RisingDays, so a spec given to Direct
                // may contain only these two.
                std::vector<bool> hold =
                    c.formula == cross ? GoldenCross(bars, static_cast<int>(c.params[0]), static_cast<int>(c.params[1]))
                                       : RisingDays(bars, static_cast<int>(c.params[0]));
                bool holds = false;
                // Without history only the last bar counts. A stock without bars has no last
                // element, so the condition stays false and the stock falls out under AND.
                if (!bars.empty() && !spec.history) holds = hold.back();
                for (size_t i = 0; spec.history && i < bars.size(); ++i) {
                    const int date = ScreenBarDate(bars[i]);
                    // One bar inside the range, both ends included, is enough. Each condition is
                    // searched separately, so under AND the conditions may hold on different
                    // dates.
                    holds = holds || (hold[i] && date >= spec.startDate && date <= spec.endDate);
                }
                any = any || holds;
                all = all && holds;
            }
            if (spec.logic ? any : all) out.push_back(s);
        }
        return out;
    }

    zcalc::FormulaSet set;
    SyntheticMarket market{240};
    std::vector<int> scope;
    int cross = -1, rising = -1;
};

TEST_F(ScreenRunTest, EqualsThePlainLoopOnEveryThreadCount)
{
    for (int logic : {0, 1}) {
        for (bool history : {false, true}) {
            SCOPED_TRACE(std::string(logic ? "OR" : "AND") + (history ? " history" : " latest"));
            ScreenSpec spec;
            spec.logic = logic;
            spec.history = history;
            // These dates are daily bars 160 to 239 of the synthetic calendar. Stocks with 140
            // bars end before the range and cannot match in history mode.
            spec.startDate = 20200901;
            spec.endDate = 20201220;
            // Day and week conditions are mixed, so one stock needs two different sets of bars and
            // a result computed on the wrong set would show.
            spec.conditions = {Condition(cross, {5, 10}, 4), Condition(rising, {2}, 4), Condition(cross, {3, 6}, 5)};
            const std::vector<int> expected = Direct(spec);
            // Keeps the comparison from passing on two empty lists. The strictest mix, AND on the
            // latest bar, may rightly select nothing and is exempt.
            if (logic == 1 || history) {
                EXPECT_FALSE(expected.empty());
            }
            for (int threads : {1, 2, 4}) {
                EXPECT_EQ(CScreenRun::RunAll(spec, scope, market, Factory(), threads), expected) << threads;
            }
        }
    }
}

TEST_F(ScreenRunTest, FailuresNeverSelect)
{
    ScreenSpec spec;
    spec.conditions = {Condition(cross, {5, 10}, 4), Condition(-1, {}, 4)};
    EXPECT_TRUE(CScreenRun::RunAll(spec, scope, market, Factory(), 2).empty()) << "a missing formula under AND";
    spec.logic = 1;
    // Under OR the missing formula adds nothing, so the result equals the cross condition alone.
    // It has to be left out of the spec for Direct, which would take index -1 for RisingDays.
    EXPECT_EQ(CScreenRun::RunAll(spec, scope, market, Factory(), 2),
              Direct({{Condition(cross, {5, 10}, 4)}, 1, false, 0, 0, true, false}));

    // A formula that does not compile under AND selects nothing.
    zcalc::FormulaDef bad;
    bad.kind = CALC_CONDITION;
    bad.name = "坏条件";
    // The closing bracket of CROSS is missing. Store still returns an index for it, and the flag
    // checked below shows that the empty result comes from a formula that exists but did not
    // compile.
    bad.source = "CROSS(MA(CLOSE,5);";
    const int broken = set.Store(CALC_CONDITION, -1, bad);
    ASSERT_GE(broken, 0);
    ASSERT_NE(set.Record(CALC_CONDITION, broken)->stateFlags & CALC_STATE_NOT_COMPILED, 0u);
    ScreenSpec uncompiled;
    uncompiled.conditions = {Condition(broken, {}, 4)};
    EXPECT_TRUE(CScreenRun::RunAll(uncompiled, scope, market, Factory(), 4).empty());

    // A previous close of 0 is never selected, whatever holds.
    ScreenSpec always;
    // One rising bar on any date is enough here, so nearly the whole market matches and the
    // previous close is what keeps a stock out.
    always.conditions = {Condition(rising, {1}, 4)};
    always.history = true;
    always.startDate = 0;
    always.endDate = 99999999;
    const std::vector<int> hits = CScreenRun::RunAll(always, scope, market, Factory(), 3);
    EXPECT_FALSE(hits.empty());
    for (int s : hits) EXPECT_TRUE(market.Screenable(s)) << s;
    EXPECT_EQ(hits, Direct(always));
}

TEST_F(ScreenRunTest, AStopEndsTheWorkersEarly)
{
    ScreenSpec spec;
    spec.conditions = {Condition(cross, {5, 10}, 4)};
    CScreenRun run;
    std::vector<int> big;
    // 200 copies of the 240 stocks make 48000, enough work that the stop right after the start
    // arrives long before the end.
    for (int r = 0; r < 200; ++r) big.insert(big.end(), scope.begin(), scope.end());
    run.Start(spec, big, market, Factory(), 2);
    run.Stop();
    // Waits for the workers before the counters are read and before the local scope list is
    // destroyed. Finished must be true after a stop as well, not only after a complete run.
    run.Join();
    EXPECT_TRUE(run.Stopped());
    EXPECT_TRUE(run.Finished());
    EXPECT_LT(run.Done(), static_cast<int>(big.size()));
}

// ----- The run template itself, over a test that needs no market -----

// Selects the multiples of 3 and throws on the multiples of 7; a worker's scratch counts the stocks it
// saw, and a scratch entered by two workers at once is counted as shared.
struct CountingTest {
    struct Calc {};
    struct Scratch {
        // Plain integers are enough as long as a scratch belongs to one worker; the totals over
        // all workers go to the atomics below.
        int busy = 0;
        int seen = 0;
    };
    // Pointers let copies of the test count into the same totals and let the const call operator
    // change them. The atomics must outlive the run.
    std::atomic<int>* shared = nullptr;
    std::atomic<int>* reused = nullptr;
    bool operator()(int stock, Calc&, Scratch& scratch) const
    {
        // A value other than 0 before the increment means another call is still inside this
        // scratch.
        if (scratch.busy++) shared->fetch_add(1);
        // The first stock on a scratch is not counted, so a worker that takes n stocks adds n - 1.
        if (scratch.seen++) reused->fetch_add(1);
        // The destructor also runs when the throw below leaves the function. Without it busy would
        // stay at 1 after a multiple of 7 and the next stock would be counted as shared.
        struct Leave {
            int& busy;
            ~Leave() { --busy; }
        } leave{scratch.busy};
        // Comes before the test for 3, so a stock such as 21, a multiple of both, is left out.
        if (stock % 7 == 0) throw std::bad_alloc();
        return stock % 3 == 0;
    }
};

TEST(StockTestRun, VerdictsInScopeOrderWithAScratchAWorker)
{
    std::vector<int> scope;
    // 503 is prime, so the 500 values are distinct and none is 0. They start 488, 483 and jump up
    // again after each wrap, so verdicts returned in sorted or completion order would not match.
    for (int s = 500; s > 0; --s) scope.push_back(s * 5 % 503);
    std::vector<int> expected;
    for (int s : scope)
        if (s % 3 == 0 && s % 7 != 0) expected.push_back(s);
    for (int threads : {1, 2, 4, 7}) {
        SCOPED_TRACE(threads);
        std::atomic<int> shared{0}, reused{0};
        CStockTestRun<CountingTest> run;
        run.Start(
            CountingTest{&shared, &reused}, scope, [] { return std::make_unique<CountingTest::Calc>(); }, threads);
        EXPECT_EQ(run.Threads(), threads);
        run.Join();
        EXPECT_EQ(run.Selected(), expected) << "a throwing test leaves its stock out, the others go on";
        EXPECT_EQ(run.SelectedCount(), static_cast<int>(expected.size()));
        // Stocks whose test threw count as done too, otherwise the progress would stop short of
        // the total.
        EXPECT_EQ(run.Done(), static_cast<int>(scope.size()));
        EXPECT_EQ(shared.load(), 0) << "a scratch is its worker's own";
        // Every worker that took a stock kept its scratch for the next ones (a late worker may take none).
        EXPECT_GE(reused.load(), static_cast<int>(scope.size()) - threads);
        if (threads == 1) {
            // A single worker takes all 500 stocks, so the number is exact: 499.
            EXPECT_EQ(reused.load(), static_cast<int>(scope.size()) - 1);
        }
    }
}

TEST(StockTestRun, AWorkerWithoutACalculatorSelectsNothing)
{
    std::atomic<int> shared{0}, reused{0};
    // All four are multiples of 3 and not of 7, so nothing but the missing calculator can keep
    // them out.
    const std::vector<int> scope = {3, 6, 9, 12};
    CStockTestRun<CountingTest> run;
    run.Start(
        CountingTest{&shared, &reused}, scope, [] { return std::unique_ptr<CountingTest::Calc>(); }, 2);
    run.Join();
    EXPECT_TRUE(run.Selected().empty());
    // The stocks are still counted as done, so a caller that waits for the full count is not left
    // hanging.
    EXPECT_EQ(run.Done(), 4);
    EXPECT_EQ(reused.load(), 0) << "the test is never called";
    // The same scope with a working calculator selects all four, even with 3 threads for 4 stocks,
    // which shows that the empty result above came from the factory.
    EXPECT_EQ(CStockTestRun<CountingTest>::RunAll(
                  CountingTest{&shared, &reused}, scope, [] { return std::make_unique<CountingTest::Calc>(); }, 3),
              (std::vector<int>{3, 6, 9, 12}));
}

}  // namespace

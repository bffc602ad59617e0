// The K-line chart's texts: the values of the bar under the cursor by period and kind of instrument, the
// date the circulating capital is asked for, and the lines of the text export with an overlay and a
// three-line indicator.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "base/number_format.h"
#include "tests/units/fxt_chart_test_util.h"
#include "units/kline/logic/fxt_texts.h"

namespace {

using namespace fxt_test;

// Strips blanks at both ends but keeps tabs and line ends. For an empty or all-blank text the npos
// check has to come before substr, which throws when its start lies past the end.
std::string Trimmed(const char* text)
{
    std::string s = text;
    const size_t b = s.find_first_not_of(' ');
    const size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Empty fields between two tabs are kept, but getline yields no field after a final tab, so a line
// ending in a tab gives the same count as one without it.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

// The base case that the tests vary. The data date equals the date of the first DayBars bar, which
// is what brings prevClose into play for that bar.
BarValueFacts StockFacts()
{
    BarValueFacts facts;
    facts.name = "平安银行";
    facts.period = CHART_DAY;
    facts.cursorValue = 12345.6;
    facts.capital = 1.0f;
    facts.prevClose = 9.5f;
    facts.dataDate = 20240102;
    return facts;
}

TEST(BarValueTexts, ADayBarOfAStock)
{
    const std::vector<BARRECORD> bars = DayBars(3);  // closes 10.00, 10.11, 10.22; high and low 0.2 away
    BarValueTexts t;
    // With every byte set to x beforehand, a field the call leaves unwritten shows up, so the
    // empty classAmount below proves that it was cleared.
    std::memset(&t, 'x', sizeof t);
    FormatBarValueTexts(bars.data(), 3, 1, StockFacts(), t);
    EXPECT_STREQ(t.name, "平安银行");
    EXPECT_STREQ(t.date, "2024/01/03/三");
    EXPECT_STREQ(t.cursorValue, "1.235万");
    EXPECT_STREQ(t.open, "10.06");
    EXPECT_STREQ(t.high, "10.31");
    EXPECT_STREQ(t.low, "9.91");
    EXPECT_STREQ(t.close, "10.11");
    // Bar 1 has a volume of 1010, shown in hundreds as 10.1. The turnover below sets the same 1010
    // against a capital of 1, which counts ten thousands: 1010 / 10000 = 10.10%.
    EXPECT_STREQ(t.volume, "10.1");
    EXPECT_EQ(std::string(t.amount), Trimmed(FormatValueUnitsOrDash(bars[1].amount)));
    EXPECT_STREQ(t.classAmount, "");
    // The previous bar's close is the base of the three texts that follow: 10.11 - 10.00 = 0.11,
    // 0.11 / 10.00 = 1.10%, and (10.31 - 9.91) / 10.00 = 4.00%.
    EXPECT_STREQ(t.reference, "10.000");
    EXPECT_STREQ(t.change, "0.11");
    EXPECT_STREQ(t.changePercent, "1.10%");
    EXPECT_STREQ(t.amplitude, "4.00%");
    EXPECT_STREQ(t.turnover, "10.10%");
    EXPECT_EQ(std::string(t.capital), Trimmed(FormatWanAmount(1)));
    // Stored through one call and read through another, which works because both calls return a
    // reference to the same object.
    SharedBarValueTexts() = t;
    EXPECT_STREQ(SharedBarValueTexts().close, "10.11");
}

TEST(BarValueTexts, WeekdaysFromSunday)
{
    // Takes in both ends of the week, the leap day with the day after it, and dates on either side
    // of a year's turn.
    const struct {
        int date;
        const char* text;
    } days[] = {{20240107, "2024/01/07/日"}, {20240108, "2024/01/08/一"}, {20240229, "2024/02/29/四"},
                {20240301, "2024/03/01/五"}, {20231230, "2023/12/30/六"}, {20000101, "2000/01/01/六"}};
    for (const auto& d : days) {
        BARRECORD bar{};
        bar.date = d.date;
        bar.open = bar.high = bar.low = bar.close = 1;
        BarValueTexts t{};
        FormatBarValueTexts(&bar, 1, 0, StockFacts(), t);
        EXPECT_STREQ(t.date, d.text) << d.date;
    }
}

TEST(BarValueTexts, ReferencePriceOfTheFirstBar)
{
    const std::vector<BARRECORD> bars = DayBars(3);
    BarValueFacts facts = StockFacts();
    BarValueTexts t{};
    // The first bar of a day series dated the data date measures against the stock's previous close.
    FormatBarValueTexts(bars.data(), 3, 0, facts, t);
    EXPECT_STREQ(t.reference, "9.500");
    // 10.00 - 9.50 = 0.50, and 0.50 / 9.50 = 5.26%.
    EXPECT_STREQ(t.change, "0.50");
    EXPECT_STREQ(t.changePercent, "5.26%");
    // Any other first bar has nothing to measure against.
    facts.dataDate = 20240105;
    // t still holds the texts of the call before, so the empty strings below also show that old
    // values are wiped. Without a reference the price reads 0.000 while the texts derived from it
    // stay blank.
    FormatBarValueTexts(bars.data(), 3, 0, facts, t);
    EXPECT_STREQ(t.reference, "0.000");
    EXPECT_STREQ(t.change, "");
    EXPECT_STREQ(t.changePercent, "");
    EXPECT_STREQ(t.amplitude, "");
    // A predecessor without a close: the bar's own open.
    std::vector<BARRECORD> gap = bars;
    gap[0].close = 0;
    FormatBarValueTexts(gap.data(), 3, 1, facts, t);
    EXPECT_STREQ(t.reference, "10.060");
    // Nothing for a bar that is not there.
    std::memset(&t, 'x', sizeof t);
    // Index 3 of 3 bars and any index of 0 bars are out of range; both calls must return before
    // writing, which the surviving x shows.
    FormatBarValueTexts(bars.data(), 3, 3, facts, t);
    FormatBarValueTexts(bars.data(), 0, 0, facts, t);
    EXPECT_EQ(t.name[0], 'x');
}

TEST(BarValueTexts, ByKindOfInstrumentAndPeriod)
{
    std::vector<BARRECORD> bars = DayBars(3);
    // The volume is chosen so that each scale reads differently: 123456 as it is, 1234.6 in
    // hundreds, 12.3 in ten thousands. Turnover against a capital of 100 is 123456 / 1000000 =
    // 12.35%.
    bars[1].volume = 123456;
    struct Case {
        const char* what;
        // Captureless lambdas convert to this plain function pointer, so each row can state just
        // the facts in which it differs from the stock.
        void (*change)(BarValueFacts&);
        const char* volume;
        const char* turnover;
        // True where the amount goes to classAmount and amount itself stays empty; exactly one of
        // the two is filled in each case.
        bool amountInWideSlot;
    } cases[] = {
        {"bond", [](BarValueFacts& f) { f.nonBond = false; }, "123456", "12.35%", false},
        {"index, day", [](BarValueFacts& f) { f.index = true; }, "12.3万手", "", false},
        {"index, 5 minutes", [](BarValueFacts& f) { f.index = true, f.period = CHART_MIN5; }, "", "", false},
        {"extended market", [](BarValueFacts& f) { f.extended = true; }, "1234.56", "", false},
        {"class 3", [](BarValueFacts& f) { f.classThree = true; }, "1234.6", "12.35%", true},
        {"no capital", [](BarValueFacts& f) { f.capital = 0.05f; }, "1234.6", "", false},
        {"warrant, day", [](BarValueFacts& f) { f.warrant = true; }, "1234.6", "1234.56%", false},
        {"warrant, week", [](BarValueFacts& f) { f.warrant = true, f.period = CHART_WEEK; }, "1234.6", "123456.00%",
         false},
    };
    for (const Case& c : cases) {
        BarValueFacts facts = StockFacts();
        // Must precede the row's change, because the "no capital" row lowers this value to 0.05
        // and would otherwise be overwritten.
        facts.capital = 100;
        c.change(facts);
        BarValueTexts t{};
        FormatBarValueTexts(bars.data(), 3, 1, facts, t);
        // 1234.56 serves as a marker for this row and is not compared as text: the expected string
        // comes from FormatVolume with the whole hundreds, 123456 / 100 = 1234.
        if (std::strcmp(c.volume, "1234.56") == 0) {  // extended markets keep the volume in trading units
            EXPECT_EQ(std::string(t.volume), Trimmed(FormatVolume(1234))) << c.what;
        } else {
            EXPECT_STREQ(t.volume, c.volume) << c.what;
        }
        EXPECT_STREQ(t.turnover, c.turnover) << c.what;
        // Capital and turnover appear together or not at all.
        EXPECT_EQ(t.capital[0] != '\0', c.turnover[0] != '\0') << c.what;
        EXPECT_EQ(t.classAmount[0] != '\0', c.amountInWideSlot) << c.what;
        EXPECT_EQ(t.amount[0] == '\0', c.amountInWideSlot) << c.what;
    }

    BarValueFacts facts = StockFacts();
    facts.priceDecimals = 3;
    facts.cursorValue = 123456789;
    BarValueTexts t{};
    FormatBarValueTexts(bars.data(), 3, 1, facts, t);
    EXPECT_STREQ(t.close, "10.110");
    EXPECT_STREQ(t.change, "0.110");
    // 123456789 passes a hundred million and is scaled by it, 1.2346 rounding to 1.235; the
    // negative value below is small enough to stay unscaled.
    EXPECT_STREQ(t.cursorValue, "1.235亿");
    facts.cursorValue = -3.5;
    FormatBarValueTexts(bars.data(), 3, 1, facts, t);
    EXPECT_STREQ(t.cursorValue, "-3.500");
}

TEST(BarValueTexts, MinuteBarsAndTheirCapitalDate)
{
    std::vector<BARRECORD> bars(4);
    // Minute bars carry month * 100 + day without a year. These four straddle New Year, so the
    // year has to be worked out from the data date.
    const int16_t monthDays[] = {1230, 1231, 102, 103};
    for (int i = 0; i < 4; ++i) {
        bars[static_cast<size_t>(i)].time.monthDay = monthDays[i];
        bars[static_cast<size_t>(i)].time.minute = 575;
        bars[static_cast<size_t>(i)].close = bars[static_cast<size_t>(i)].open = 10;
    }
    // With a data date in January 2024, December bars belong to 2023 and the January ones to 2024.
    EXPECT_EQ(CapitalDateOf(bars.data(), 4, 0, CHART_MIN5, 20240105), 20231230);
    EXPECT_EQ(CapitalDateOf(bars.data(), 4, 1, CHART_MIN5, 20240105), 20231231);
    EXPECT_EQ(CapitalDateOf(bars.data(), 4, 2, CHART_MIN5, 20240105), 20240102);
    EXPECT_EQ(CapitalDateOf(bars.data(), 4, 3, CHART_MIN60, 20240105), 20240103);
    const std::vector<BARRECORD> days = DayBars(3);
    // Day and week bars hold a full date, which is returned unchanged; an index equal to the count
    // gives 0.
    EXPECT_EQ(CapitalDateOf(days.data(), 3, 2, CHART_WEEK, 20240105), 20240104);
    EXPECT_EQ(CapitalDateOf(days.data(), 3, 3, CHART_DAY, 20240105), 0);

    BarValueFacts facts = StockFacts();
    facts.period = CHART_MIN5;
    BarValueTexts t{};
    FormatBarValueTexts(bars.data(), 4, 2, facts, t);
    // Month and day are not padded here, the clock is: minute 575 is 9 * 60 + 35.
    EXPECT_STREQ(t.date, "1/2/09:35");
}

// Builds a chart with main bars, a second stock's bars and BOLL in pane 0, and markers in pane 1.
// The tests rely on this order of adding, since the export columns follow it.
class ChartExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache outlives a single chart, so it is zeroed to keep values of an earlier test out
        // of this one.
        std::fill(std::begin(PaneTableCache()), std::end(PaneTableCache()), 0.0f);
        chart = std::make_unique<TestChart>(user, formulas);
        chart->UseStock(0);
        chart->m_paneCount = 2;
        chart->Place(0, chart->AddIndex(KIND_BARS, -1, -1));
        // Raised just around the adding of the second stock; it must be back at 0 before BOLL is
        // added.
        chart->m_addingOverlay = 1;
        overlay = chart->AddIndexForStock(KIND_BARS, "STANDK", "600000", 1);
        chart->m_addingOverlay = 0;
        chart->Place(0, overlay);
        boll = chart->AddIndex(KIND_INDICATOR, formulas.Number(0, "BOLL"), -1);
        chart->Place(0, boll);
        chart->Place(1, chart->AddIndex(KIND_GBBQ, 0, -1));  // markers add no column
        const std::vector<BARRECORD> bars = DayBars(40);
        chart->LoadMainBars(bars.data(), 40);
        // Same pattern as the main bars but starting from 30, so a column taken from the wrong
        // stock is noticed.
        const std::vector<BARRECORD> other = DayBars(40, 30);
        std::copy(other.begin(), other.end(), overlay->bars);
        // Comes last because the indicator lines are computed from bars that must already be
        // loaded.
        chart->CalcIndexes();
    }

    // The chart is constructed from user and formulas, so they are declared before it and
    // destroyed after it.
    UserIniSettings user = DefaultUser();
    CoreFormulas formulas;
    std::unique_ptr<TestChart> chart;
    INDEXINSTANCE* overlay = nullptr;
    INDEXINSTANCE* boll = nullptr;
};

TEST_F(ChartExport, HeadsNameEveryColumnOfTheRows)
{
    EXPECT_EQ(ExportTitleText("平安银行", "000001"), "                  平安银行 (000001)\r\n\r\n");
    const std::string heads = ExportHeadText(*chart);
    // Guards the size() - 2 below, which would wrap around on a shorter text.
    ASSERT_GE(heads.size(), 2u);
    EXPECT_EQ(heads.substr(heads.size() - 2), "\r\n");
    // The first carriage return is the one at the end, so the heads form a single line.
    EXPECT_EQ(heads.find('\r'), heads.size() - 2);
    const std::vector<std::string> names = Fields(heads.substr(0, heads.size() - 2));
    ASSERT_EQ(boll->lineCount, 3);
    // Time, five columns of the main stock, five of the overlay, three BOLL lines. Hence index 4
    // is the main close, 9 and 10 the overlay's close and volume, and 11 the first BOLL line.
    ASSERT_EQ(names.size(), 1u + 5u + 5u + 3u);
    EXPECT_EQ(Trimmed(names[0].c_str()), "时间");
    EXPECT_EQ(Trimmed(names[4].c_str()), "收盘");
    EXPECT_EQ(Trimmed(names[6].c_str()), "600000开盘");
    EXPECT_EQ(Trimmed(names[10].c_str()), "600000成交量");
    EXPECT_EQ(names[11], " BOLL.BOLL  ");
    EXPECT_EQ(names[12], " BOLL.UB    ");
    EXPECT_EQ(names[13], " BOLL.LB    ");

    for (int bar : {0, 39}) {
        const std::string row = ExportRowText(*chart, bar);
        ASSERT_EQ(row.substr(row.size() - 2), "\r\n");
        EXPECT_EQ(row.find('\r'), row.size() - 2);
        const std::vector<std::string> fields = Fields(row.substr(0, row.size() - 2));
        ASSERT_EQ(fields.size(), names.size()) << bar;
        EXPECT_EQ(fields[0], bar == 0 ? " 2024/01/02" : " 2024/02/13");
        EXPECT_EQ(Trimmed(fields[4].c_str()), bar == 0 ? "10.000" : "10.790");
        EXPECT_EQ(Trimmed(fields[9].c_str()), bar == 0 ? "30.000" : "30.790");
        EXPECT_EQ(Trimmed(fields[10].c_str()), bar == 0 ? "1000" : "1390");
        // BOLL over 20 bars: no value on the first bar, a value on the last.
        if (bar == 0) {
            // A missing value still fills its column with 11 blanks, which keeps the rows aligned
            // with the heads.
            EXPECT_EQ(fields[11], std::string(11, ' '));
        } else {
            EXPECT_EQ(fields[11].size(), 11u);
            EXPECT_NE(fields[11], std::string(11, ' '));
        }
    }
    // One past the last bar gives an empty text, without even a line end.
    EXPECT_EQ(ExportRowText(*chart, 40), "");

    // The period decides how the time column is read, so bar 0 gets a month-day and minute to
    // match. Unlike the cursor texts, the month and day are padded to two digits.
    chart->m_period = CHART_MIN5;
    BARRECORD* bars = chart->MainBars();
    bars[0].time.monthDay = 1203;
    bars[0].time.minute = 575;
    EXPECT_EQ(Fields(ExportRowText(*chart, 0))[0], " 12/03-09:35");
}

}  // namespace

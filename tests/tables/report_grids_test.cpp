// The report grids on the fixture market. Period analysis: the default range, the figures of the listed
// stocks, the kinds' columns and sorts (without recomputing), header clicks, the range snapped to the
// calendar and the export. Strength: plain rises, benchmarks replaced rather than stacked, no benchmark
// for the self-selected list. Hot blocks: today's and a range's figures against plain sums over the
// members. A picture of each page.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "tables/logic/grid_columns.h"
#include "tables/period_bars.h"
#include "framework/app.h"
#include "framework/frame.h"
#include "tables/his_view.h"
#include "tables/report_dialogs.h"
#include "res/report_dialogs_res.h"
#include <commctrl.h>
#include "tables/hot_block_report.h"
#include "tables/period_report.h"
#include "tables/strength_report.h"
#include "core/categories.h"
#include "tests/app/shown_texts.h"
#include "tests/app/window_capture.h"
#include "tests/tables/report_host_window.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tests/tables/view_test_services.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "ui/draw_tools.h"

namespace {

// The name passed to CWinApp is all this class adds; the tests need an application object but no
// behaviour of their own from it.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("报表测试") {}
};
// At namespace scope, so the application object exists before any test of this file runs.
TestApp theApp;

using report_test::Shown;

// Two lifetimes meet in this fixture. The market files are written once for the whole suite, while
// the session, the host window and the report units are made anew for each test.
class ReportGridTest : public testing::Test {
protected:
    // Writes the market files into a temporary folder that the tests share. The folder name and
    // the data date stay in static members, because gtest makes a new fixture object for each
    // test.
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("periodreport"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 400;
        // Taken from the fixture's options, so the session's today and the expected end dates
        // follow the generated data and not the clock.
        dataDate = options.dataDate;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
    }
    static void TearDownTestSuite()
    {
        // Runs after the last test of the suite, when TearDown has already released the session
        // that loaded from this folder.
        fixture::RemoveFolder(*home);
        delete home;
    }
    // The order matters. The folders and the date go into the state before Load runs, the draw
    // tools exist before a window can paint, and the remembered range is cleared before the first
    // report opens.
    void SetUp() override
    {
        session = std::make_unique<CMarketSession>(TheTestShell);
        // Bounded by the size of the state's field: a longer path would be cut off and still end
        // in a zero.
        std::snprintf(session->State().userFolder, sizeof session->State().userFolder, "%s",
                      fixture::UserFolderOf(*home).c_str());
        std::snprintf(session->State().dataFolder, sizeof session->State().dataFolder, "%s",
                      fixture::DataFolderOf(*home).c_str());
        session->State().todayDate = dataDate;
        ASSERT_EQ(session->Load(false), 1);
        static bool drawToolsMade = false;
        // g_DrawTools is global and outlives a test, so the function-local static flag has its
        // objects created once per process and not once per test.
        if (!drawToolsMade) {
            g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
            drawToolsMade = true;
        }
        host = report_test::MakeHostWindow("ReportGridHost");
        ASSERT_NE(host, nullptr);
        // These are statics that a closed report leaves filled; the export test ends with 20230601
        // in them. Without the zeros, a test's first report could open on another test's range,
        // and the result would depend on the order of the tests.
        CPeriodReportUnit::RememberedStart = CPeriodReportUnit::RememberedEnd = 0;
        unit = Open<CPeriodReportUnit>();
    }
    // Another report grid takes the host.
    template <class Unit>
    std::unique_ptr<Unit> Open()
    {
        // The caller owns the unit returned. It starts with an empty rectangle and gets the host's
        // client area only after Create has succeeded in attaching it.
        auto other = std::make_unique<Unit>(*session);
        other->SetShowProgress(false);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_EQ(other->Create(host, 0, 0, 0, 0, 0, 0), 1);
        RECT client;
        GetClientRect(host, &client);
        other->SetRect(0, 0, client.right, client.bottom, 0);
        // A raw pointer beside the owning one. The unit opened last is the one shown, so opening
        // the strength or hot block report displaces the period report while that one stays alive.
        Shown = other.get();
        return other;
    }
    // Runs from the users to the used: first the raw pointer, then the units, then the window they
    // sit in, and last the session they were constructed with. Resetting a unit that the test
    // never opened does nothing.
    void TearDown() override
    {
        Shown = nullptr;
        unit.reset();
        strength.reset();
        hot.reset();
        DestroyWindow(host);
        session.reset();
    }
    void Pump() { report_test::PumpHost(host); }
    // The stock indexes in display order. Item turns a row into a stock index, which is the key
    // that Figures().Entries expects.
    std::vector<int> Rows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < unit->RowCount(); ++r) rows.push_back(unit->Item(r));
        return rows;
    }
    // The rows' values of a figure: ordered as the sort promises, rows without a value last.
    void ExpectOrdered(int entry, bool percent, bool down)
    {
        // Once a row without a value has been seen, a later row with one is a failure; this is how
        // the place of the empty rows is checked in both directions.
        bool missingSeen = false;
        // Starts beyond any expected figure on the side the sort comes from, so the first row
        // passes whatever its value.
        double previous = down ? 1e30 : -1e30;
        for (int stock : Rows()) {
            const PeriodEntry* e = unit->Figures().Entries(stock);
            // Ends only this helper when it fails; the calling test goes on.
            ASSERT_NE(e, nullptr);
            // An entry carries two numbers: value2 is read for the kinds sorted by a percentage,
            // value1 for the others.
            const double v = percent ? e[entry].value2 : e[entry].value1;
            if (v == CPeriodFigures::NoValue) {
                missingSeen = true;
                continue;
            }
            EXPECT_FALSE(missingSeen) << "a value after the rows without one";
            // Both sides are rounded to float before comparing, so two doubles that differ only
            // beyond float precision count as equal and may stand in either order.
            EXPECT_TRUE(down ? static_cast<float>(v) <= previous : static_cast<float>(v) >= previous) << stock;
            previous = static_cast<float>(v);
        }
    }

    static std::string* home;
    static int dataDate;
    // The keepers are members, so they are initialised before SetUp changes the globals and
    // destroyed after TearDown. Declared ahead of the session, they also outlive it.
    ScopedText<sizeof(LiveState().userFolder)> keepUser{LiveState().userFolder};
    ScopedText<sizeof(LiveState().dataFolder)> keepData{LiveState().dataFolder};
    ScopedValue<CStockDataMgr*> keepTable = KeepValue(g_StockData);
    ScopedValue<int> keepToday = KeepValue(LiveState().todayDate);
    ShellAnswers answers;
    // Declared before the units, so that even plain member destruction, which runs in reverse
    // order, would release the units first.
    std::unique_ptr<CMarketSession> session;
    std::unique_ptr<CPeriodReportUnit> unit;
    std::unique_ptr<CStrongReportUnit> strength;
    std::unique_ptr<CHotBlockReportUnit> hot;
    HWND host = nullptr;
};
std::string* ReportGridTest::home = nullptr;
int ReportGridTest::dataDate = 0;

}  // namespace

TEST_F(ReportGridTest, ComputesTheListedStocksAndSortsEachKindWithoutReading)
{
    // A fresh report: the data date back 15 calendar days.
    EXPECT_EQ(unit->EndDate(), dataDate);
    // A literal, which ties the test to the fixture's data date: 23 May 2024 plus 15 days is 7
    // June 2024.
    EXPECT_EQ(unit->StartDate(), 20240523);
    unit->SetType(-1, GT_SH_A);
    ASSERT_GT(unit->RowCount(), 50);
    EXPECT_EQ(unit->SortColumn(), 2);
    EXPECT_TRUE(unit->Descending());
    // ColumnAt turns a screen position into a column number. The third position holds the figure
    // of the kind: 6 here, then 11 for Turnover and 7 for Amplitude below.
    EXPECT_EQ(unit->ColumnAt(2), 6);

    // Each row's figures are those of its bars (tail read, adjusted).
    std::vector<BARRECORD> bars;
    // Each listed stock is computed again by the same Compute function, so what is compared is the
    // grid's choice of bars, range and stock facts, not the arithmetic itself.
    for (int stock : Rows()) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(stock);
        const BarQuery query =
            PeriodBarsQuery(unit->StartDate(), unit->EndDate(), 0).Adjusted(BarAdjust::Forward, false);
        g_StockData->StockBars(s, query, bars);
        const int n = static_cast<int>(bars.size());
        PeriodStockFacts facts;
        facts.lotSize = s->unit;
        facts.circulating = s->LTAG;
        PeriodEntry want[PC_COUNT];
        CPeriodFigures::Compute(bars.data(), n, unit->StartDate(), unit->EndDate(), facts, want);
        const PeriodEntry* got = unit->Figures().Entries(stock);
        // Exact equality is right here: the same function on the same bars must give identical
        // numbers, so no tolerance is needed.
        EXPECT_EQ(got[PC_RISE].value2, want[PC_RISE].value2) << s->code;
        EXPECT_EQ(got[PC_AMOUNT].value1, want[PC_AMOUNT].value1) << s->code;
    }
    ExpectOrdered(PC_RISE, true, true);

    // Kinds: the third column and the default sort change, the figures are kept.
    const PeriodEntry* before = unit->Figures().Entries(unit->Item(0));
    const double kept = before[PC_TURNOVER].value1;
    unit->SetKind(CPeriodReportUnit::Turnover);
    EXPECT_EQ(unit->ColumnAt(2), 11);
    ExpectOrdered(PC_TURNOVER, false, true);
    EXPECT_EQ(before[PC_TURNOVER].value1, kept);
    unit->SetKind(7);  // ignored
    EXPECT_EQ(unit->Kind(), CPeriodReportUnit::Turnover);
    unit->SetKind(CPeriodReportUnit::Amplitude);
    EXPECT_EQ(unit->ColumnAt(2), 7);
    ExpectOrdered(PC_AMPLITUDE, true, true);

    // Header clicks: the same column toggles; the code column sorts by stock index ascending.
    Pump();
    int w = 0;
    const int x = unit->GetColumnPos(2, &w) + w / 2;
    // Four pixels above the lower edge of the header, so the click lands on the titles and not on
    // the first row.
    const int y = unit->HeaderHeight() - 4;
    unit->LButtonDown(x, y);
    // The kind had just set its default, descending, so one click on the same column turns it to
    // ascending.
    EXPECT_FALSE(unit->Descending());
    ExpectOrdered(PC_AMPLITUDE, true, false);
    unit->LButtonDown(unit->GetColumnPos(0, &w) + 2, y);
    EXPECT_EQ(unit->SortColumn(), 0);
    const std::vector<int> rows = Rows();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
}

TEST_F(ReportGridTest, SnapsTheRangeToTradingDaysExportsAndShowsThePage)
{
    unit->SetType(-1, GT_SZ_A);
    // 2024-05-04 is a Saturday: the range starts on the next trading day; an earlier end is raised.
    unit->SetDateRange(20240504, 20240501);
    // The start moves first and the end then follows it up from 1 May to 6 May, which leaves a
    // range of one day and not an empty or reversed one.
    EXPECT_EQ(unit->StartDate(), 20240506);
    EXPECT_EQ(unit->EndDate(), 20240506);
    unit->SetDateRange(20230601, dataDate);
    // 1 June 2023 is a trading day, so it stays as given. The same date is expected in the
    // remembered range at the end of the test.
    EXPECT_EQ(unit->StartDate(), 20230601);

    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // GetTempPathA ends its result with a backslash, so the file name can be appended directly.
    const std::string path = std::string(folder) + "period_report_export.txt";
    // Whatever message the export raises is answered with Cancel at once, so no box waits for a
    // user.
    answers->message = [](HWND, const char*, const char*, unsigned) { return IDCANCEL; };
    ASSERT_EQ(unit->ExportToFile(path.c_str(), 0), 1);
    std::ifstream in(path);
    std::string titleLine, captions, first;
    std::getline(in, titleLine);
    std::getline(in, captions);
    std::getline(in, first);
    // Closed before the deletion, because Windows would refuse to delete the file while the stream
    // holds it open.
    in.close();
    DeleteFileA(path.c_str());
    // rfind with position 0 matches only at the start of the line, so this is a prefix test; the
    // text after the prefix is left open.
    EXPECT_EQ(titleLine.rfind("区间分析报表--涨跌幅度", 0), 0u) << titleLine;
    EXPECT_EQ(captions.rfind("代码   \t名称\t涨跌幅度\t前收盘\t", 0), 0u) << captions;
    // The first exported data line must be the stock in the grid's top row, which shows that the
    // export follows the current sort.
    const STOCKRECORD* top = g_StockData->GetStockByIndex(unit->Item(0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(first.rfind(std::string(top->code) + "\t" + top->name + "\t", 0), 0u) << first;

    InvalidateRect(host, nullptr, FALSE);
    Pump();
    EXPECT_EQ(unit->RedrawMode(), 2);
    EXPECT_TRUE(CaptureWindow(host, "period_report"));
    // The remembered range outlives the report.
    unit.reset();
    // The unit has just been destroyed, so the raw pointer must go before the host can paint
    // again. TearDown later finds the unit already empty.
    Shown = nullptr;
    EXPECT_EQ(CPeriodReportUnit::RememberedStart, 20230601);
    EXPECT_EQ(CPeriodReportUnit::RememberedEnd, dataDate);
}

namespace {

// Day bars as the strength report reads them: the file with today's bar, adjusted.
std::vector<BARRECORD> AdjustedBars(STOCKRECORD* s)
{
    return g_StockData->StockBars(s, BarQuery().Adjusted(BarAdjust::Forward, false));
}

}  // namespace

TEST_F(ReportGridTest, StrengthAgainstTheCompositeIndexAndOtherBenchmarks)
{
    strength = Open<CStrongReportUnit>();
    strength->SetType(-1, GT_SZ_A);
    ASSERT_GT(strength->RowCount(), 10);
    const STOCKRECORD* index = g_StockData->GetStockByCode("999999", 1);
    ASSERT_NE(index, nullptr);
    // The benchmark is held as a stock index, the same number Item returns, and not as a row, so
    // sorting does not change which stock it means.
    EXPECT_EQ(strength->Benchmark(), index->index);
    // Columns 3 to 7 take their titles from the five values of CStrongReportUnit::Intervals, here
    // 3, 5, 10, 20 and 60 days.
    EXPECT_EQ(strength->ColumnTitleText(3), "3日强");
    EXPECT_EQ(strength->ColumnTitleText(7), "60日强");

    const CStrengthTable& table = strength->Table();
    // Read only while the index is the benchmark. The checks after SetBenchmark take the new
    // benchmark's figures from its own entry in the table.
    const float* bench = table.BenchFigures();
    std::vector<BARRECORD> indexBars = AdjustedBars(g_StockData->GetStockByIndex(index->index));
    const size_t ni = indexBars.size();
    // The last close against the one before it, in per cent: from 10.00 to 10.50 gives 0.50 * 100
    // / 10.00 = 5.
    EXPECT_FLOAT_EQ(bench[SF_TODAY],
                    (indexBars[ni - 1].close - indexBars[ni - 2].close) * 100 / indexBars[ni - 2].close);
    // A sample of every ninth row. More than 10 rows are required above, so at least rows 0 and 9
    // are checked.
    for (int r = 0; r < strength->RowCount(); r += 9) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(strength->Item(r));
        const std::vector<BARRECORD> bars = AdjustedBars(s);
        const size_t n = bars.size();
        // The longest interval, 60 days, is measured from bars[n - 61]. The bound also keeps the
        // unsigned subtractions below from wrapping around.
        ASSERT_GT(n, 61u);
        const float today = (bars[n - 1].close - bars[n - 2].close) * 100 / bars[n - 2].close;
        // bars[n - 6] lies five bars before the last one, bars[n - 1], so this is the rise over
        // five trading days.
        const float fiveDays = (bars[n - 1].close - bars[n - 6].close) * 100 / bars[n - 6].close;
        EXPECT_FLOAT_EQ(table.Figures(s->index)[SF_TODAY], today) << s->code;
        // Shown is the stock's own figure less the benchmark's: a stock up 5 per cent against an
        // index up 2 shows 3.
        EXPECT_FLOAT_EQ(table.Shown(s->index, SF_TODAY), today - bench[SF_TODAY]) << s->code;
        // Figure 2 is the second interval, 5 days, and the benchmark's figure for the same
        // interval is taken off.
        EXPECT_FLOAT_EQ(table.Shown(s->index, 2), fiveDays - bench[2]) << s->code;
        // The close is a price and not a strength, so nothing is subtracted and it must match
        // exactly.
        EXPECT_EQ(table.Shown(s->index, SF_CLOSE), bars[n - 1].close);
    }

    // A listed stock as benchmark: its row shows 0; another then replaces it, not added to it.
    strength->SetBenchmarkCurrentRow();
    const int first = strength->Item(0);
    EXPECT_EQ(strength->Benchmark(), first);
    EXPECT_EQ(table.Shown(first, SF_TODAY), 0.0f);
    const int second = strength->Item(1);
    strength->SetBenchmark(second);
    // With first up 5 and second up 3, replacing the benchmark shows 5 - 3 = 2. Had the
    // subtractions piled up, the row would show 5 - 5 - 3 = -3.
    EXPECT_FLOAT_EQ(table.Shown(first, SF_TODAY), table.Figures(first)[SF_TODAY] - table.Figures(second)[SF_TODAY]);

    // Sorting by the year's strength, descending.
    int w = 0;
    strength->LButtonDown(strength->GetColumnPos(8, &w) + w / 2, strength->HeaderHeight() - 4);
    EXPECT_EQ(strength->SortColumn(), 8);
    float previous = 1e30f;
    for (int r = 0; r < strength->RowCount(); ++r) {
        const float v = table.Shown(strength->Item(r), SF_YEAR);
        // Stocks without a figure for the year are passed over; this loop checks only the order of
        // the others.
        if (v == kReportNoValue) continue;
        EXPECT_LE(v, previous);
        previous = v;
    }
    // Puts the composite index back, so the picture shows the report against its usual benchmark.
    strength->SetBenchmark(index->index);
    InvalidateRect(host, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(host, "strength_report"));

    // The self-selected list has no benchmark.
    strength->SetType(-1, GT_SELF);
    EXPECT_EQ(strength->Benchmark(), -1);
}

TEST_F(ReportGridTest, HotBlocksTodayAndOverARange)
{
    hot = Open<CHotBlockReportUnit>();
    hot->SetCategory(3);  // the industries
    // One row for each industry, including those that have no stocks.
    ASSERT_EQ(hot->RowCount(), kIndustryCount);
    EXPECT_TRUE(hot->TodayMode());
    int withMembers = 0;
    std::vector<int16_t> list(kMaxBlockStocks);
    for (int r = 0; r < hot->RowCount(); ++r) {
        // Block and RowFigures take the block's own number, not its place on the screen, so no
        // call to Item is needed here.
        const CHotBlockReportUnit::BlockRow& block = hot->Block(r);
        const float* f = hot->RowFigures(r);
        const int count = GetCategoryStocks(block.blockId, -1, list.data(), kMaxBlockStocks);
        // An empty block shows no value, which keeps it apart from a block whose average rise is
        // really 0.
        if (count == 0) {
            EXPECT_EQ(f[HB_RISE], kReportNoValue) << block.name;
            continue;
        }
        ++withMembers;
        double volume = 0, riseSum = 0;
        int counted = 0;
        for (int i = 0; i < count; ++i) {
            QUOTERECORD q = QUOTERECORD();
            g_StockData->GetStockQuote(g_StockData->GetStockByIndex(list[static_cast<size_t>(i)]), &q);
            // Members without a last price or a previous close add neither volume nor rise. The
            // test also keeps the division below away from zero.
            if (q.last < 0.0001f || q.prevClose <= 0.0001f) continue;
            volume += q.volume;
            // A member's rise counts for at most 10.1 per cent, while falls are not limited. Rises
            // of 0.44 and 0.02 give (0.101 + 0.02) / 2 * 100 = 6.05, where the plain mean would be
            // 23.
            riseSum += std::min((static_cast<double>(q.last) - q.prevClose) / q.prevClose, 0.101);
            ++counted;
        }
        // The member count includes the stocks skipped above; only the average rise divides by the
        // counted ones.
        EXPECT_EQ(f[HB_MEMBERS], static_cast<float>(count)) << block.name;
        EXPECT_FLOAT_EQ(f[HB_VOLUME], static_cast<float>(volume)) << block.name;
        if (counted > 0) {
            EXPECT_FLOAT_EQ(f[HB_RISE], static_cast<float>(riseSum / counted * 100)) << block.name;
        }
    }
    // Keeps the loop from passing with nothing but empty blocks, for which no sums are compared.
    EXPECT_GT(withMembers, 5);
    InvalidateRect(host, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(host, "hot_block_report_today"));

    // A range: the start snaps to a trading day; each member's figures come from its bars.
    hot->SetDateRange(20240504, 20240531);
    EXPECT_FALSE(hot->TodayMode());
    EXPECT_EQ(hot->StartDate(), 20240506);
    std::vector<BARRECORD> bars;
    for (int r = 0; r < hot->RowCount(); ++r) {
        const CHotBlockReportUnit::BlockRow& block = hot->Block(r);
        const int count = GetCategoryStocks(block.blockId, -1, list.data(), kMaxBlockStocks);
        if (count == 0) continue;
        double amount = 0;
        for (int i = 0; i < count; ++i) {
            STOCKRECORD* s = g_StockData->GetStockByIndex(list[static_cast<size_t>(i)]);
            // Sized from the stock's bar count before reading; the loop then trusts n, the number
            // of bars actually read.
            std::vector<BARRECORD> all(static_cast<size_t>(g_StockData->GetLocalBarCount(s, PERIOD_DAY, 0)));
            const int n = g_StockData->ReadLocalBars(s, all.data(), static_cast<int>(all.size()), PERIOD_DAY, 0);
            // Amounts are not touched by the adjustment: a plain sum over the range's bars.
            for (int k = 1; k < n; ++k)
                if (all[static_cast<size_t>(k)].date >= 20240506 && all[static_cast<size_t>(k)].date <= 20240531)
                    amount += all[static_cast<size_t>(k)].amount;
        }
        // The report's figure is a float, so the allowance grows with the amount: for 2,000,000 it
        // is 20 + 1 = 21. The added 1 keeps it above zero when the amount is 0.
        EXPECT_NEAR(hot->RowFigures(r)[HB_AMOUNT], amount, amount * 1e-5 + 1) << block.name;
    }
    // Sorting by the amount share puts the blocks without members last, whatever the direction.
    int w = 0;
    hot->LButtonDown(hot->GetColumnPos(5, &w) + w / 2, hot->HeaderHeight() - 4);
    // The click before the loop sorts descending, and the one that ends each pass reverses the
    // order. After two passes the grid is descending again, which is how the picture shows it.
    for (bool down : {true, false}) {
        EXPECT_EQ(hot->Descending(), down);
        bool missing = false;
        for (int r = 0; r < hot->RowCount(); ++r) {
            // After sorting, Item is needed to turn the display row into the block's number,
            // unlike in the loops above.
            const bool none = hot->RowFigures(hot->Item(r))[HB_SHARE] == kReportNoValue;
            EXPECT_FALSE(missing && !none) << r;
            missing = missing || none;
        }
        hot->LButtonDown(hot->GetColumnPos(5, &w) + w / 2, hot->HeaderHeight() - 4);
    }
    InvalidateRect(host, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(host, "hot_block_report_range"));
    // A start of today or later is today mode again.
    hot->SetDateRange(dataDate, dataDate + 5);
    EXPECT_TRUE(hot->TodayMode());
}

TEST_F(ReportGridTest, ReportViewPagesTabsAndCategories)
{
    // The view memory is global and is changed both by this test and by the view, so its former
    // value is kept and put back at the end.
    auto keepMemory = KeepValue(TheHisViewMemory);
    TheHisViewMemory = HisViewMemory();
    // Filled in before the view is made, since the view takes its first page, kind and category
    // from here.
    TheHisViewMemory.startPage = 3;
    TheHisViewMemory.startKind = CPeriodReportUnit::Turnover;
    TheHisViewMemory.reportType = GT_SZ_A;
    TheHisViewMemory.hotCategory = 2;
    TestReportShell shell;
    // The test never deletes the view, and uses neither it nor the frame once
    // frame->DestroyWindow() has run.
    CHisView* view = new CHisView(*session, HisViewServices{shell, {}, {}});
    view->SetQuiet(true);
    CFrameWnd* frame = nullptr;
    ASSERT_NE(OpenInNewFrame(view, "报表分析", 1000, 560, &frame), nullptr);
    Pump();
    EXPECT_EQ(view->CurrentPage(), 3);
    EXPECT_EQ(view->Period().Kind(), CPeriodReportUnit::Turnover);
    int type = 0, sub = 0;
    view->Period().GetType(&type, &sub);
    EXPECT_EQ(type, GT_SZ_A);
    InvalidateRect(view->m_hWnd, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(frame->m_hWnd, "report_view_period"));

    // Tab: page 3 goes to page 0 (the remembered block category), then on to the history quotes and the
    // strength page.
    SendMessageA(view->m_hWnd, WM_CHAR, '\t', 0);
    // Tab goes to the next of the four pages and wraps: 3, 0, 1, 2 and back to 3.
    EXPECT_EQ(view->CurrentPage(), 0);
    EXPECT_EQ(view->HotBlocks().Category(), 2);
    SendMessageA(view->m_hWnd, WM_CHAR, '\t', 0);
    EXPECT_EQ(view->CurrentPage(), 1);
    SendMessageA(view->m_hWnd, WM_CHAR, '\t', 0);
    EXPECT_EQ(view->CurrentPage(), 2);
    // "]" steps the category; the strength page loads it at once.
    SendMessageA(view->m_hWnd, WM_CHAR, ']', 0);
    EXPECT_EQ(view->ReportType(), GT_SZ_A + 1);
    view->Strength().GetType(&type, &sub);
    EXPECT_EQ(type, GT_SZ_A + 1);
    Pump();
    EXPECT_TRUE(CaptureWindow(frame->m_hWnd, "report_view_strength"));
    // The period page, shown again, lists the category chosen meanwhile (its kind is kept: Tab gives kind 0).
    SendMessageA(view->m_hWnd, WM_CHAR, '\t', 0);
    EXPECT_EQ(view->CurrentPage(), 3);
    view->Period().GetType(&type, &sub);
    EXPECT_EQ(type, GT_SZ_A + 1);
    // The report started with Turnover, so Rise here shows that arriving by Tab sets the kind and
    // does not bring back the earlier one.
    EXPECT_EQ(view->Period().Kind(), CPeriodReportUnit::Rise);
    // A category step on category 17 wraps to 0, and back.
    view->SendMessage(WM_COMMAND, HC_LAST_CATEGORY, 0);
    SendMessageA(view->m_hWnd, WM_CHAR, ']', 0);
    // The categories run from 0 to 17, so a step up from 17 gives 0 and a step down from 0 gives
    // 17.
    EXPECT_EQ(view->ReportType(), 0);
    SendMessageA(view->m_hWnd, WM_CHAR, '[', 0);
    EXPECT_EQ(view->ReportType(), 17);
    // Function code 400 shows the hot blocks; their category tabs' commands choose a category.
    SendMessageA(view->m_hWnd, kHisViewCommand, 400, 0);
    EXPECT_EQ(view->CurrentPage(), 0);
    view->SendMessage(WM_COMMAND, kHotBlockCategoryCommand + 3, 0);
    EXPECT_EQ(view->HotBlocks().Category(), 3);
    // The rows of this page are blocks, so there is no current stock and -1 is returned.
    EXPECT_EQ(view->GetCurrentStock(), -1);
    Pump();
    EXPECT_TRUE(CaptureWindow(frame->m_hWnd, "report_view_hot_blocks"));

    frame->DestroyWindow();
    // Read after the frame is gone: the memory now holds the last choices, 17 and 3, in place of
    // the GT_SZ_A and 2 it was given.
    EXPECT_EQ(TheHisViewMemory.reportType, 17);
    EXPECT_EQ(TheHisViewMemory.hotCategory, 3);
}

// The report view answers the shown-texts request with what its shown page draws: the title line's page, kind,
// category, day and benchmark, the column titles and the rows, each as the view's commands change them.
TEST_F(ReportGridTest, ReportViewAnswersWithTheTextsOfItsPage)
{
    auto keepMemory = KeepValue(TheHisViewMemory);
    TheHisViewMemory = HisViewMemory();
    TheHisViewMemory.startPage = 2;
    TheHisViewMemory.reportType = GT_SZ_A;
    TestReportShell shell;
    CHisView* view = new CHisView(*session, HisViewServices{shell, {}, {}});
    view->SetQuiet(true);
    CFrameWnd* frame = nullptr;
    ASSERT_NE(OpenInNewFrame(view, "报表分析", 1000, 560, &frame), nullptr);
    Pump();
    ShownTextsReceiver receiver;
    // SendMessage returns only when the view has handled the command, so the texts asked for next
    // belong to the new state and no messages need pumping in between.
    auto command = [&](UINT id) {
        view->SendMessage(WM_COMMAND, id, 0);
        return receiver.Of(view->m_hWnd, 0);
    };

    // The strength page: its market, the composite index as the benchmark, the first row's stock.
    std::vector<ShownText> texts = receiver.Of(view->m_hWnd, 0);
    ASSERT_TRUE(Shows(texts, "强弱分析报表")) << AllShown(texts);
    EXPECT_EQ(ShownRightOf(texts, "市场:"), CategoryName(GT_SZ_A)) << AllShown(texts);
    const STOCKRECORD* first = session->StockData().GetStockByIndex(view->Strength().Item(0));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(FindShown(texts, first->code), nullptr) << AllShown(texts);
    EXPECT_NE(FindShown(texts, "名称"), nullptr) << "the column titles";
    texts = command(HC_NEXT_CATEGORY);
    EXPECT_EQ(ShownRightOf(texts, "市场:"), CategoryName(GT_SZ_A + 1)) << AllShown(texts);
    // 设为基准: the current row's stock.
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // The Down key has moved the selection first, so the benchmark must come from the current row
    // and cannot just be the default index.
    const STOCKRECORD* current = session->StockData().GetStockByIndex(view->GetCurrentStock());
    ASSERT_NE(current, nullptr);
    texts = command(HC_SET_BENCHMARK);
    // The expected text is at most the first 8 bytes of the name, trimmed; strnlen stops earlier
    // at a zero byte, so a shorter name is taken whole.
    EXPECT_EQ(ShownRightOf(texts, "基准:"), Trimmed(std::string(current->name, strnlen(current->name, 8))))
        << AllShown(texts);

    // The history page: its day, a trading day earlier and back.
    texts = command(HC_HISTORY);
    ASSERT_TRUE(Shows(texts, "历史行情报表")) << AllShown(texts);
    const std::string day = ShownRightOf(texts, "日期:");
    EXPECT_EQ(day, ReportDateText(view->History().ReportDate()));
    texts = command(HC_PREVIOUS_DAY);
    EXPECT_EQ(ShownRightOf(texts, "日期:"), ReportDateText(view->History().ReportDate()));
    // This compares texts, which gives the order of the dates only while ReportDateText writes the
    // year first and pads its fields.
    EXPECT_LT(ShownRightOf(texts, "日期:"), day);
    texts = command(HC_NEXT_DAY);
    EXPECT_EQ(ShownRightOf(texts, "日期:"), day);

    // The period page's kinds, the hot blocks' categories and today.
    texts = command(HC_PERIOD_FIRST + 1);
    // The commands of the period page are numbered in the order of the kinds, so the offset from
    // HC_PERIOD_FIRST selects the kind: 1 for turnover, 3 for amplitude.
    EXPECT_TRUE(Shows(texts, "区间分析报表--换手率排名")) << AllShown(texts);
    texts = command(HC_PERIOD_FIRST + 3);
    EXPECT_TRUE(Shows(texts, "区间分析报表--振荡幅度")) << AllShown(texts);
    command(HC_HOT_BLOCKS);
    texts = command(kHotBlockCategoryCommand + 3);
    EXPECT_TRUE(Shows(texts, "热门板块报表--行业板块")) << AllShown(texts);
    EXPECT_TRUE(Shows(texts, "今日:" + ReportDateText(dataDate))) << AllShown(texts);

    frame->DestroyWindow();
}

TEST(ReportDialogs, DatesAreCheckedAndIntervalsClamped)
{
    ShellAnswers answers;
    std::vector<std::string> shown;
    // Records each message and answers OK, so the test can check both how many were raised and
    // their wording.
    answers->message = [&](HWND, const char* text, const char*, unsigned) {
        shown.push_back(text);
        return IDOK;
    };
    CSelectDateDlg range;
    range.m_singleDay = false;
    // The dates are set before Create, so that the pickers open on them.
    range.m_start = 20240105;
    range.m_end = 20240301;
    // Created modeless: no dialog loop runs, and the test calls Accept itself in place of a button
    // press.
    ASSERT_TRUE(range.Create(IDD_SELECT_DATE, nullptr));
    ::ShowWindow(range.m_hWnd, SW_SHOW);
    EXPECT_TRUE(range.Accept());
    EXPECT_EQ(range.m_start, 20240105);
    EXPECT_EQ(range.m_end, 20240301);
    EXPECT_TRUE(CaptureWindow(range.m_hWnd, "report_select_range"));
    // The end before the start is refused and the dialog keeps its dates.
    SYSTEMTIME early = {};
    early.wYear = 2024;
    early.wMonth = 1;
    early.wDay = 2;
    ::SendMessageA(::GetDlgItem(range.m_hWnd, IDC_DATE_END), DTM_SETSYSTEMTIME, GDT_VALID,
                   reinterpret_cast<LPARAM>(&early));
    EXPECT_FALSE(range.Accept());
    // Stops the test unless exactly one message came, since the next line reads the first element.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "日期输入不合法!");
    EXPECT_EQ(range.m_end, 20240301);
    range.DestroyWindow();

    // One trading day: no end picker, and today is always accepted as the end.
    CSelectDateDlg day;
    day.m_start = 20240105;
    ASSERT_TRUE(day.Create(IDD_SELECT_DATE, nullptr));
    char caption[32] = {};
    ::GetWindowTextA(day.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "选择交易日");
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(day.m_hWnd, IDC_DATE_END)));
    EXPECT_TRUE(day.Accept());
    EXPECT_EQ(day.m_end, TodayYmd());
    day.DestroyWindow();

    // The intervals are static and the strength report takes its column titles from them, so they
    // are saved here and restored on the last line. The only ASSERT in between comes before any
    // change, so a failed check cannot skip the restoring.
    int keep[5];
    std::copy(CStrongReportUnit::Intervals, CStrongReportUnit::Intervals + 5, keep);
    CIntervalParamDlg params;
    ASSERT_TRUE(params.Create(IDD_INTERVAL_PARAM, nullptr));
    ::ShowWindow(params.m_hWnd, SW_SHOW);
    // The five edit controls have consecutive ids, so adding 4 to the first addresses the fifth
    // interval.
    EXPECT_EQ(::GetDlgItemInt(params.m_hWnd, IDC_INTERVAL_EDIT1 + 4, nullptr, FALSE), static_cast<UINT>(keep[4]));
    // What is typed and what the edit must show afterwards: the allowed range is 1 to 299, so 500
    // becomes 299, 0 becomes 1 and 42 stays.
    const struct {
        const char* typed;
        UINT shown;
    } edits[] = {{"500", 299}, {"0", 1}, {"42", 42}};
    // Setting the text from code moves no focus, so the notification that triggers the clamping is
    // sent by hand: the control id and EN_KILLFOCUS packed in wParam, the control's handle in
    // lParam.
    for (const auto& e : edits) {
        ::SetDlgItemTextA(params.m_hWnd, IDC_INTERVAL_EDIT1, e.typed);
        ::SendMessageA(params.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_INTERVAL_EDIT1, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(::GetDlgItem(params.m_hWnd, IDC_INTERVAL_EDIT1)));
        EXPECT_EQ(::GetDlgItemInt(params.m_hWnd, IDC_INTERVAL_EDIT1, nullptr, FALSE), e.shown) << e.typed;
    }
    EXPECT_TRUE(CaptureWindow(params.m_hWnd, "report_interval_params"));
    params.Accept();
    // 42 was the last value typed in the loop, and Accept carries it from the first edit into the
    // static intervals.
    EXPECT_EQ(CStrongReportUnit::Intervals[0], 42);
    params.SetDefaults();
    params.Accept();
    const int defaults[5] = {3, 5, 10, 20, 60};
    EXPECT_TRUE(std::equal(defaults, defaults + 5, CStrongReportUnit::Intervals));
    params.DestroyWindow();
    std::copy(keep, keep + 5, CStrongReportUnit::Intervals);
}

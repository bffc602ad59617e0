// The period analysis report on the fixture market: the default range, the figures of the listed stocks,
// the kinds' columns and sorts (without recomputing), header clicks, the range snapped to the calendar,
// the export of all rows and a picture of the page.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "tables/grid_columns.h"
#include "tables/period_bars.h"
#include "tables/period_report.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "ui/draw_tools.h"

namespace {

// Runs a period report unit in a real host window over a fixture market that is written once for
// the suite. SetUp loads a fresh session, creates the unit and publishes it through this pointer,
// since the window procedure is a plain callback with no other way to reach it. The tests then
// change the type, kind, range or sort and compare the rows with figures computed straight from
// the bars. The pointer does not own the unit, so it must be null before a paint can be dispatched
// after the unit is gone.
CPeriodReportUnit* Shown = nullptr;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // The Begin/End pair runs even when no unit is shown, because it validates the window.
        // Without it Windows would keep producing WM_PAINT and the PeekMessage loop in Pump would
        // not end.
        HDC dc = BeginPaint(window, &ps);
        if (Shown)
            Shown->Draw(dc);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class PeriodReportTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("periodreport"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 400;
        dataDate = options.dataDate;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
    }
    static void TearDownTestSuite()
    {
        fixture::RemoveFolder(*home);
        delete home;
    }
    void SetUp() override
    {
        std::snprintf(UserFolder, sizeof UserFolder, "%s", fixture::UserFolderOf(*home).c_str());
        std::snprintf(DataFolder, sizeof DataFolder, "%s", fixture::DataFolderOf(*home).c_str());
        TodayDate = dataDate;
        session = std::make_unique<CMarketSession>(TheTestShell);
        ASSERT_EQ(session->Load(false), 1);
        // The drawing objects are global and outlive a test, so the flag has them created once per
        // process, not once per test.
        static bool drawToolsMade = false;
        if (!drawToolsMade) {
            g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
            drawToolsMade = true;
        }
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PeriodReportHost";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // From the second test on this call fails because the class is already registered. The
        // result is ignored on purpose: CreateWindowA finds the first registration, which has the
        // same procedure.
        RegisterClassA(&wc);
        host = CreateWindowA("PeriodReportHost", "报表分析", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 560, nullptr,
                             nullptr, wc.hInstance, nullptr);
        ASSERT_NE(host, nullptr);
        // The range is remembered in statics that outlive a unit. Zeroing them before the unit is
        // made gives the default range, whichever test ran before and whatever range it left
        // behind.
        CPeriodReportUnit::RememberedStart = CPeriodReportUnit::RememberedEnd = 0;
        unit = std::make_unique<CPeriodReportUnit>();
        unit->SetShowProgress(false);
        ASSERT_EQ(unit->Create(host, 0, 0, 0, 0, 0, 0), 1);
        RECT client;
        GetClientRect(host, &client);
        unit->SetRect(0, 0, client.right, client.bottom, 0);
        Shown = unit.get();
    }
    void TearDown() override
    {
        // Cleared first, so that a paint during the teardown finds no unit. The unit goes before
        // its host window, and the session that both were set up on goes last. A test may have
        // reset the unit already, which makes the second reset a no-op.
        Shown = nullptr;
        unit.reset();
        DestroyWindow(host);
        session.reset();
    }
    void Pump()
    {
        UpdateWindow(host);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    std::vector<int> Rows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < unit->RowCount(); ++r)
            rows.push_back(unit->Item(r));
        return rows;
    }
    // The rows' values of a figure: ordered as the sort promises, rows without a value last.
    void ExpectOrdered(int entry, bool percent, bool down)
    {
        bool missingSeen = false;
        // The start value lies beyond the expected figures on the side that lets the first row
        // pass in either direction.
        double previous = down ? 1e30 : -1e30;
        for (int stock : Rows()) {
            // The figures are looked up by stock index, not by row number, so they stay with their
            // stock when a sort moves the rows.
            const PeriodEntry* e = unit->Figures().Entries(stock);
            ASSERT_NE(e, nullptr);
            const double v = percent ? e[entry].value2 : e[entry].value1;
            if (v == CPeriodFigures::NoValue) {
                missingSeen = true;
                continue;
            }
            EXPECT_FALSE(missingSeen) << "a value after the rows without one";
            // Both sides are rounded to float, so two doubles that differ only beyond float
            // precision count as equal and may stand in either order.
            EXPECT_TRUE(down ? static_cast<float>(v) <= previous : static_cast<float>(v) >= previous) << stock;
            previous = static_cast<float>(v);
        }
    }

    static std::string* home;
    static int dataDate;
    // These members are built before SetUp overwrites the globals, so they hold the values from
    // before the test.
    ScopedText<sizeof(UserFolder)> keepUser{UserFolder};
    ScopedText<sizeof(DataFolder)> keepData{DataFolder};
    ScopedValue<CStockDataMgr*> keepTable = KeepValue(g_StockData);
    ScopedValue<int> keepToday = KeepValue(TodayDate);
    ShellAnswers answers;
    std::unique_ptr<CMarketSession> session;
    std::unique_ptr<CPeriodReportUnit> unit;
    HWND host = nullptr;
};
std::string* PeriodReportTest::home = nullptr;
int PeriodReportTest::dataDate = 0;

}  // namespace

TEST_F(PeriodReportTest, ComputesTheListedStocksAndSortsEachKindWithoutReading)
{
    // A fresh report: the data date back 15 calendar days.
    EXPECT_EQ(unit->EndDate(), dataDate);
    EXPECT_EQ(unit->StartDate(), 20240523);
    unit->SetType(-1, GT_SH_A);
    ASSERT_GT(unit->RowCount(), 50);
    EXPECT_EQ(unit->SortColumn(), 2);
    EXPECT_TRUE(unit->Descending());
    EXPECT_EQ(unit->ColumnAt(2), 6);

    // Each row's figures are those of its bars (tail read, adjusted).
    std::vector<BARRECORD> bars;
    for (int stock : Rows()) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(stock);
        const int n = ReadPeriodBars(*g_StockData, s, unit->StartDate(), unit->EndDate(), 0, true, bars);
        PeriodStockFacts facts;
        facts.lotSize = s->unit;
        facts.circulating = s->LTAG;
        PeriodEntry want[PC_COUNT];
        CPeriodFigures::Compute(bars.data(), n, unit->StartDate(), unit->EndDate(), facts, want);
        const PeriodEntry* got = unit->Figures().Entries(stock);
        // Exact equality is meant: the same Compute over the same bars and facts has to give the
        // same double, with no tolerance.
        EXPECT_EQ(got[PC_RISE].value2, want[PC_RISE].value2) << s->code;
        EXPECT_EQ(got[PC_AMOUNT].value1, want[PC_AMOUNT].value1) << s->code;
    }
    ExpectOrdered(PC_RISE, true, true);

    // Kinds: the third column and the default sort change, the figures are kept.
    const PeriodEntry* before = unit->Figures().Entries(unit->Item(0));
    // The pointer belongs to the stock that led by rise. Reading through it again after the kind
    // has changed shows that the new sort moved the rows and left the stored figures in place.
    const double kept = before[PC_TURNOVER].value1;
    unit->SetKind(CPeriodReportUnit::Turnover);
    EXPECT_EQ(unit->ColumnAt(2), 11);
    ExpectOrdered(PC_TURNOVER, false, true);
    EXPECT_EQ(before[PC_TURNOVER].value1, kept);
    unit->SetKind(7);   // ignored
    EXPECT_EQ(unit->Kind(), CPeriodReportUnit::Turnover);
    unit->SetKind(CPeriodReportUnit::Amplitude);
    EXPECT_EQ(unit->ColumnAt(2), 7);
    ExpectOrdered(PC_AMPLITUDE, true, true);

    // Header clicks: the same column toggles; the code column sorts by stock index ascending.
    Pump();
    int w = 0;
    const int x = unit->GetColumnPos(2, &w) + w / 2;
    const int y = unit->HeaderHeight() - 4;
    unit->LButtonDown(x, y);
    EXPECT_FALSE(unit->Descending());
    ExpectOrdered(PC_AMPLITUDE, true, false);
    unit->LButtonDown(unit->GetColumnPos(0, &w) + 2, y);
    EXPECT_EQ(unit->SortColumn(), 0);
    // A row's item is its stock index, so sorting by the code column must give ascending numbers
    // here.
    const std::vector<int> rows = Rows();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
}

TEST_F(PeriodReportTest, SnapsTheRangeToTradingDaysExportsAndShowsThePage)
{
    unit->SetType(-1, GT_SZ_A);
    // 2024-05-04 is a Saturday: the range starts on the next trading day; an earlier end is raised.
    unit->SetDateRange(20240504, 20240501);
    EXPECT_EQ(unit->StartDate(), 20240506);
    EXPECT_EQ(unit->EndDate(), 20240506);
    unit->SetDateRange(20230601, dataDate);
    EXPECT_EQ(unit->StartDate(), 20230601);

    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "period_report_export.txt";
    answers->message = [](HWND, const char*, const char*, unsigned) { return IDCANCEL; };
    ASSERT_EQ(unit->ExportToFile(path.c_str(), 0), 1);
    std::ifstream in(path);
    std::string titleLine, captions, first;
    std::getline(in, titleLine);
    std::getline(in, captions);
    std::getline(in, first);
    // The stream must be closed first, because Windows refuses to delete a file that is still open
    // this way.
    in.close();
    DeleteFileA(path.c_str());
    // With start position 0, rfind tests only the beginning of the line, so this is a prefix
    // check.
    EXPECT_EQ(titleLine.rfind("区间分析报表--涨跌幅度", 0), 0u) << titleLine;
    EXPECT_EQ(captions.rfind("代码   \t名称\t涨跌幅度\t前收盘\t", 0), 0u) << captions;
    const STOCKRECORD* top = g_StockData->GetStockByIndex(unit->Item(0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(first.rfind(std::string(top->code) + "\t" + top->name + "\t", 0), 0u) << first;

    InvalidateRect(host, nullptr, FALSE);
    Pump();
    EXPECT_EQ(unit->RedrawMode(), 2);
    EXPECT_TRUE(CaptureWindow(host, "period_report"));
    // The remembered range outlives the report.
    unit.reset();
    // The host window lives on until TearDown, so the pointer must not keep the address of the
    // destroyed unit.
    Shown = nullptr;
    EXPECT_EQ(CPeriodReportUnit::RememberedStart, 20230601);
    EXPECT_EQ(CPeriodReportUnit::RememberedEnd, dataDate);
}

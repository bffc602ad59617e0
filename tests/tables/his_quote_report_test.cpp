// The history quote report on the fixture market with the formula engine: each row's day figures and
// indicator values against plain computations over its bars, a non-trading day (recomputed for the next
// trading day), the day steps at the calendar's ends, a formula that fails (blank, not 0), a cancelled run
// (no figures of the run before), the sorts and the export of all rows. Then the report as page 1 of the
// report view: Tab, the page command, the day commands, and a picture of the page; the view's menus and
// their states (and that the right button and the settings icon open them), the sort-indicator, mark, open and
// block commands, the export, the print question and a stock dragged out to the composite view.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/hqtab.h"
#include "core/market_session.h"
#include "core/outside_libraries.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "framework/app.h"
#include "framework/frame.h"
#include "framework/menu.h"
#include "framework/print.h"
#include "framework/seams.h"
#include "res/report_menu_res.h"
#include "libs/ZCalc/calc_interface.h"
#include "tables/logic/grid_columns.h"
#include "tables/his_quote_report.h"
#include "tables/his_view.h"
#include "tests/app/window_capture.h"
#include "tests/tables/report_host_window.h"
#include "tests/tables/view_test_services.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "ui/drag_sources.h"
#include "ui/draw_tools.h"

namespace {

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("历史行情测试") {}
};
TestApp theApp;

using report_test::Shown;

// A stock's day bars as plainly as they come: the file with the data date's bar, adjusted.
std::vector<BARRECORD> PlainBars(STOCKRECORD* s)
{
    return g_StockData->StockBars(s, BarQuery().Adjusted(BarAdjust::Forward, false));
}

int BarOn(const std::vector<BARRECORD>& bars, int date)
{
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].date == date) return static_cast<int>(i);
    return -1;
}

double Average(const std::vector<BARRECORD>& bars, int at, int days)
{
    double sum = 0;
    for (int i = at - days + 1; i <= at; ++i) sum += bars[static_cast<size_t>(i)].close;
    return sum / days;
}

// Presses Cancel on the progress window once its caption shows a fifth of the rows done ("... [20%]"): a
// hook on the caption's change, inside the step that made it, posts the click the box takes after that step.
LRESULT CALLBACK CancelProgress(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_SETTEXT && call->lParam != 0) {
        const std::string caption(reinterpret_cast<const char*>(call->lParam));
        const size_t open = caption.rfind('[');
        if (caption.find("正在计算") != std::string::npos && open != std::string::npos &&
            std::atoi(caption.c_str() + open + 1) >= 20)
            EnumChildWindows(
                call->hwnd,
                [](HWND child, LPARAM) -> BOOL {
                    char cls[16] = "";
                    GetClassNameA(child, cls, sizeof cls);
                    if (lstrcmpiA(cls, "Button") == 0) PostMessageA(child, BM_CLICK, 0, 0);
                    return TRUE;
                },
                0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Whether a window of this thread shows the report's progress caption.
bool ProgressBoxShown()
{
    bool shown = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            char text[64] = "";
            GetWindowTextA(window, text, sizeof text);
            if (IsWindowVisible(window) && std::string(text).find("正在计算") != std::string::npos)
                *reinterpret_cast<bool*>(found) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

class HisQuoteReportTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("hisquote"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 300;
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
        session = std::make_unique<CMarketSession>(TheTestShell);
        std::snprintf(session->State().homeFolder, sizeof session->State().homeFolder, "%s", home->c_str());
        std::snprintf(session->State().userFolder, sizeof session->State().userFolder, "%s",
                      fixture::UserFolderOf(*home).c_str());
        std::snprintf(session->State().dataFolder, sizeof session->State().dataFolder, "%s",
                      fixture::DataFolderOf(*home).c_str());
        session->State().todayDate = dataDate;
        ASSERT_EQ(session->Load(false), 1);
        ASSERT_EQ(CreateCalcInterface(), 1);
        calc = GetCalcInterface();
        static bool drawToolsMade = false;
        if (!drawToolsMade) {
            // The grid font with Chinese glyphs (Wine's "System" has none), so the pictures can be read.
            DrawToolsSettings settings = DefaultDrawToolsSettings();
            std::snprintf(settings.fonts[0].face, sizeof settings.fonts[0].face, "%s", "宋体");
            g_DrawTools.CreateSchemeObjects(settings);
            drawToolsMade = true;
        }
        host = report_test::MakeHostWindow("HisQuoteHost");
        ASSERT_NE(host, nullptr);
        answers->message = [this](HWND, const char* text, const char*, unsigned) {
            told.push_back(text);
            return IDOK;
        };
        TheHisQuoteSettings = HisQuoteSettings();
    }
    void TearDown() override
    {
        Shown = nullptr;
        unit.reset();
        DestroyWindow(host);
        DeleteCalcInterface();
        session.reset();
    }
    void Open()
    {
        unit = std::make_unique<CHisQuoteReportUnit>(*session);
        unit->SetShowProgress(false);
        ASSERT_EQ(unit->Create(host, 0, 0, 0, 0, 0, 0), 1);
        RECT client;
        GetClientRect(host, &client);
        unit->SetRect(0, 0, client.right, client.bottom, 0);
        Shown = unit.get();
    }
    // The report view in a frame of its own (the caller destroys the frame), quiet, on the remembered page;
    // with the indicator dialog when one is given.
    CHisView* OpenReportView(CFrameWnd** frame, int width = 1000, int height = 560,
                             OptionalRef<IIndicatorEditor> editor = {})
    {
        auto* view = new CHisView(*session, HisViewServices{reportShell, {}, editor});
        view->SetQuiet(true);
        return OpenInNewFrame(view, "报表分析", width, height, frame);
    }
    void Pump() { report_test::PumpHost(host); }
    // Sort indicators: MA (four outputs) then MTM (two).
    void TwoIndicators()
    {
        TheSortIndicators.count = 2;
        TheSortIndicators.slots[0].index = calc->GetIndexNo(0, "MA");
        TheSortIndicators.slots[1].index = calc->GetIndexNo(0, "MTM");
        ASSERT_GE(TheSortIndicators.slots[0].index, 0);
        ASSERT_GE(TheSortIndicators.slots[1].index, 0);
    }
    // The trading calendar as the report reads it.
    std::vector<BARRECORD> Calendar() { return PlainBarsOf("999999", 1, false); }
    std::vector<BARRECORD> PlainBarsOf(const char* code, int market, bool adjust)
    {
        STOCKRECORD* s = g_StockData->GetStockByCode(code, market);
        return g_StockData->StockBars(s, BarQuery().Adjusted(adjust ? BarAdjust::Forward : BarAdjust::None, false));
    }

    static std::string* home;
    static int dataDate;
    ScopedText<sizeof(LiveState().homeFolder)> keepHome{LiveState().homeFolder};
    ScopedText<sizeof(LiveState().userFolder)> keepUser{LiveState().userFolder};
    ScopedText<sizeof(LiveState().dataFolder)> keepData{LiveState().dataFolder};
    ScopedValue<CStockDataMgr*> keepTable = KeepValue(g_StockData);
    ScopedValue<int> keepToday = KeepValue(LiveState().todayDate);
    ScopedValue<SortIndicatorSet> keepIndicators = KeepValue(TheSortIndicators);
    ScopedValue<HisQuoteSettings> keepSettings = KeepValue(TheHisQuoteSettings);
    ShellAnswers answers;
    std::vector<std::string> told;
    std::unique_ptr<CMarketSession> session;
    std::unique_ptr<CHisQuoteReportUnit> unit;
    TestReportShell reportShell;
    CalcInterface* calc = nullptr;
    HWND host = nullptr;
};
std::string* HisQuoteReportTest::home = nullptr;
int HisQuoteReportTest::dataDate = 0;

}  // namespace

TEST_F(HisQuoteReportTest, DayFiguresAndIndicatorValuesMatchPlainComputations)
{
    TheHisQuoteSettings.lastSortName = "MA";
    Open();
    EXPECT_EQ(unit->ReportDate(), dataDate);
    EXPECT_EQ(TheSortIndicators.count, 1);
    EXPECT_EQ(TheSortIndicators.slots[0].index, calc->GetIndexNo(0, "MA"));
    EXPECT_EQ(TheSortIndicators.slots[0].params[1], 10);
    TwoIndicators();
    unit->SetType(-1, GT_SH_A);
    ASSERT_GT(unit->RowCount(), 50);
    ASSERT_EQ(unit->OutputColumnCount(), 6);
    EXPECT_EQ(unit->ColumnTitleText(10), "  MA1");
    EXPECT_EQ(unit->ColumnTitleText(14), "  MTM");
    EXPECT_EQ(unit->ColumnTitleText(15), "  MTMMA");
    EXPECT_EQ(unit->SortColumn(), 2);
    EXPECT_TRUE(unit->Descending());

    // A day thirty trading days back.
    const std::vector<BARRECORD> calendar = Calendar();
    ASSERT_EQ(unit->CalendarCount(), static_cast<int>(calendar.size()));
    const int day = calendar[calendar.size() - 30].date;
    unit->SetDate(0, day);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(unit->ReportDate(), day);
    int checked = 0, withoutBar = 0;
    for (int r = 0; r < unit->RowCount(); ++r) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(unit->Item(r));
        const std::vector<BARRECORD> bars = PlainBars(s);
        const float* f = unit->Table().Figures(s->index);
        ASSERT_NE(f, nullptr);
        const int at = BarOn(bars, day);
        if (at < 0) {
            ++withoutBar;
            for (int k = 0; k < kHisDayFigures + 6; ++k) EXPECT_EQ(f[k], kReportNoValue) << s->code << " " << k;
            continue;
        }
        ++checked;
        const BARRECORD& bar = bars[static_cast<size_t>(at)];
        const double previous = bars[static_cast<size_t>(at) - 1].close;
        EXPECT_FLOAT_EQ(f[HF_CHANGE], static_cast<float>((bar.close - previous) * 100 / previous)) << s->code;
        EXPECT_EQ(f[HF_CLOSE], bar.close);
        EXPECT_EQ(f[HF_VOLUME], static_cast<float>(bar.volume));
        EXPECT_EQ(f[HF_AMOUNT], bar.amount);
        if (s->LTAG > 0) {
            EXPECT_FLOAT_EQ(f[HF_TURNOVER], static_cast<float>(bar.volume / (s->LTAG * 100.0))) << s->code;
        }
        // MA1..MA4 (5, 10, 20, 60 days) and MTM (12 days back) on the day.
        const int days[4] = {5, 10, 20, 60};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(f[kHisDayFigures + k], Average(bars, at, days[k]), 1e-3) << s->code << " MA" << days[k];
        EXPECT_NEAR(f[kHisDayFigures + 4], bar.close - bars[static_cast<size_t>(at) - 12].close, 1e-3) << s->code;
        EXPECT_NE(f[kHisDayFigures + 5], kHisBlank);
        // Nothing beyond the six output columns.
        EXPECT_EQ(f[kHisDayFigures + 6], kHisBlank);
    }
    EXPECT_GT(checked, 50);

    // Sorted by the change, descending, the rows without a value last.
    bool missing = false;
    float previous = 1e30f;
    for (int r = 0; r < unit->RowCount(); ++r) {
        const float v = unit->GetSortValue(unit->Item(r));
        if (v == kReportNoValue) {
            missing = true;
            continue;
        }
        EXPECT_FALSE(missing) << "a value after the rows without one";
        EXPECT_LE(v, previous);
        previous = v;
    }
    EXPECT_EQ(missing, withoutBar > 0);

    // A picture with the indicator columns scrolled in.
    unit->SetFirstColumn(4);
    InvalidateRect(host, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(host, "history_quote_indicators"));
}

TEST_F(HisQuoteReportTest, ANonTradingDayIsComputedForTheNextTradingDayAndStepsStopAtTheEnds)
{
    Open();
    // Before the first computation there is no calendar.
    unit->StepDay(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "没有可用的数据,请下载数据!");
    unit->SetType(-1, GT_SZ_A);
    const std::vector<BARRECORD> calendar = Calendar();
    ASSERT_GT(calendar.size(), 40u);

    // A Saturday inside the calendar: the next trading day, told, and its figures.
    int saturday = 0, monday = 0;
    for (size_t i = 1; i < calendar.size() && !saturday; ++i) {
        const int a = calendar[i - 1].date, b = calendar[i].date;
        if (b - a >= 3 && b - a < 10 && i + 5 < calendar.size()) {
            saturday = a + 1;
            monday = b;
        }
    }
    ASSERT_NE(saturday, 0);
    told.clear();
    unit->SetDate(0, saturday);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "本地无此日的数据(可能没有下载数据或此日非交易日)!");
    EXPECT_EQ(unit->ReportDate(), monday);
    STOCKRECORD* s = g_StockData->GetStockByIndex(unit->Item(0));
    const std::vector<BARRECORD> bars = PlainBars(s);
    const int at = BarOn(bars, monday);
    ASSERT_GE(at, 0);
    EXPECT_EQ(unit->Table().Figures(s->index)[HF_CLOSE], bars[static_cast<size_t>(at)].close);

    // The previous and next trading days; nothing before the first or after the last.
    unit->StepDay(2);
    EXPECT_EQ(unit->ReportDate(), saturday - 1);
    unit->StepDay(1);
    EXPECT_EQ(unit->ReportDate(), monday);
    unit->SetDate(0, calendar.front().date);
    unit->StepDay(2);
    EXPECT_EQ(unit->ReportDate(), calendar.front().date);
    unit->SetDate(0, calendar.back().date);
    told.clear();
    unit->SetDate(1, 0);
    EXPECT_EQ(unit->ReportDate(), calendar.back().date);
    EXPECT_TRUE(told.empty());
    // A day after the calendar: its last day, told.
    unit->SetDate(0, calendar.back().date + 30);
    EXPECT_EQ(unit->ReportDate(), calendar.back().date);
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(HisQuoteReportTest, AFailingFormulaIsBlankAndACancelledRunKeepsNothingOfTheRunBefore)
{
    Open();
    TwoIndicators();
    // The first indicator cannot be computed: its columns are blank, the second's keep their own values.
    tag_INDEXINFO* ma = calc->GetIndexInfo(0, TheSortIndicators.slots[0].index);
    ASSERT_NE(ma, nullptr);
    const uint32_t state = ma->stateFlags;
    ma->stateFlags |= CALC_STATE_NOT_COMPILED;
    unit->SetType(-1, GT_SH_A);
    ma->stateFlags = state;
    int withBar = 0;
    for (int r = 0; r < unit->RowCount(); ++r) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(unit->Item(r));
        const float* f = unit->Table().Figures(s->index);
        if (f[HF_CLOSE] == kReportNoValue) continue;
        ++withBar;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(f[kHisDayFigures + k], kHisBlank) << s->code;
        const std::vector<BARRECORD> bars = PlainBars(s);
        const size_t at = static_cast<size_t>(BarOn(bars, unit->ReportDate()));
        EXPECT_NEAR(f[kHisDayFigures + 4], bars[at].close - bars[at - 12].close, 1e-3) << s->code;
    }
    EXPECT_GT(withBar, 50);

    // Rebuilt on an earlier day and cancelled on the way: every row has that day's figures or none.
    const std::vector<BARRECORD> calendar = Calendar();
    const int day = calendar[calendar.size() - 10].date;
    unit->SetShowProgress(true);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CancelProgress, nullptr, GetCurrentThreadId());
    unit->SetDate(0, day);
    const bool ended = PumpUntil([&] { return !unit->Computing(); }, 60000);
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(ended);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "计算被取消,报表数据不完整！");
    int computed = 0, blank = 0;
    for (int r = 0; r < unit->RowCount(); ++r) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(unit->Item(r));
        const float* f = unit->Table().Figures(s->index);
        if (f[HF_CLOSE] == kHisBlank) {
            ++blank;
            for (int k = 0; k < kHisFigureCount; ++k) EXPECT_EQ(f[k], kHisBlank) << s->code << " " << k;
            continue;
        }
        ++computed;
        const std::vector<BARRECORD> bars = PlainBars(s);
        const int at = BarOn(bars, day);
        EXPECT_EQ(f[HF_CLOSE], at < 0 ? kReportNoValue : bars[static_cast<size_t>(at)].close) << s->code;
    }
    EXPECT_GT(blank, 0);
    EXPECT_GT(computed, 0);

    // The same day in the box's steps to the end: every row as the quiet computation has it, the box gone
    // and the host enabled again.
    const size_t toldBefore = told.size();
    unit->SetShowProgress(false);
    unit->SetDate(0, day);
    std::vector<std::vector<float>> quiet;
    for (int r = 0; r < unit->RowCount(); ++r) {
        const float* f = unit->Table().Figures(unit->Item(r));
        quiet.emplace_back(f, f + kHisFigureCount);
    }
    unit->SetShowProgress(true);
    unit->SetDate(0, day);
    EXPECT_TRUE(unit->Computing());
    ASSERT_TRUE(PumpUntil([&] { return !unit->Computing(); }, 60000));
    EXPECT_EQ(told.size(), toldBefore);
    EXPECT_FALSE(ProgressBoxShown());
    for (int r = 0; r < unit->RowCount(); ++r) {
        const float* f = unit->Table().Figures(unit->Item(r));
        EXPECT_EQ(std::vector<float>(f, f + kHisFigureCount), quiet[static_cast<size_t>(r)]) << r;
    }
}

TEST_F(HisQuoteReportTest, AnIndicatorTheEngineRefusesIsBlankAndTheUserIsToldWhyOnce)
{
    // A user indicator of 120,000 operations in a chain: over 300 day bars its work passes the engine's
    // 256 MB, so every stock's run is refused. The engine is made again over a user file holding it.
    DeleteCalcInterface();
    const std::string file = fixture::UserFolderOf(*home) + "UserFormula.txt";
    {
        std::string source = "A0:=C;";
        for (int k = 1; k <= 120000; ++k) source += "A" + std::to_string(k) + ":=A" + std::to_string(k - 1) + "+1;";
        source += "X:A120000;";
        std::ofstream(file, std::ios::binary) << "#FORMULA\r\nKIND=0\r\nNAME=HEAVY\r\nSOURCE:\r\n"
                                              << source << "\r\n#END\r\n";
    }
    ASSERT_EQ(CreateCalcInterface(), 1);
    calc = GetCalcInterface();
    Open();
    TheSortIndicators.count = 2;
    TheSortIndicators.slots[0].index = calc->GetIndexNo(0, "HEAVY");
    TheSortIndicators.slots[1].index = calc->GetIndexNo(0, "MTM");
    ASSERT_GE(TheSortIndicators.slots[0].index, 0);
    told.clear();
    unit->SetType(-1, GT_SH_A);
    ASSERT_EQ(told.size(), 1u);  // one message for the report, not one a stock
    EXPECT_NE(told[0].find("HEAVY"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("256MB"), std::string::npos) << told[0];
    int withBar = 0;
    for (int r = 0; r < unit->RowCount(); ++r) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(unit->Item(r));
        const float* f = unit->Table().Figures(s->index);
        if (f[HF_CLOSE] == kReportNoValue) continue;
        ++withBar;
        EXPECT_EQ(f[kHisDayFigures], kHisBlank) << s->code;
        const std::vector<BARRECORD> bars = PlainBars(s);
        const size_t at = static_cast<size_t>(BarOn(bars, unit->ReportDate()));
        EXPECT_NEAR(f[kHisDayFigures + 1], bars[at].close - bars[at - 12].close, 1e-3) << s->code;
    }
    EXPECT_GT(withBar, 50);
    // Runs that go through tell nothing.
    TheSortIndicators.slots[0].index = calc->GetIndexNo(0, "MA");
    told.clear();
    unit->SetType(-1, GT_SH_A);
    EXPECT_TRUE(told.empty());

    // Cancelled in the progress box, and the report closed while the cancel's message shows (its own loop
    // takes the user's and other windows' messages): nothing of the report runs after it, neither the
    // refusal's message nor the rows' sort.
    TheSortIndicators.slots[0].index = calc->GetIndexNo(0, "HEAVY");
    answers->message = [this](HWND, const char* text, const char*, unsigned) {
        told.push_back(text);
        if (told.back() == "计算被取消,报表数据不完整！") {
            Shown = nullptr;
            unit.reset();
        }
        return IDOK;
    };
    told.clear();
    unit->SetShowProgress(true);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CancelProgress, nullptr, GetCurrentThreadId());
    unit->SetDate(0, unit->ReportDate());
    const bool ended = PumpUntil([&] { return !unit || !unit->Computing(); }, 60000);
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(unit) << "the report was not closed in the message";
    EXPECT_EQ(told, std::vector<std::string>{"计算被取消,报表数据不完整！"});
    Shown = nullptr;
    DeleteCalcInterface();
    std::remove(file.c_str());
    ASSERT_EQ(CreateCalcInterface(), 1);
}

TEST_F(HisQuoteReportTest, SortsFallBackExportsAllRowsAndRemembers)
{
    // A remembered sort column beyond the columns of one two-line indicator falls back to the change.
    TheHisQuoteSettings.sortColumn = 15;
    TheHisQuoteSettings.lastSortName = "NOSUCH";
    Open();
    EXPECT_EQ(TheSortIndicators.slots[0].index, CHisQuoteReportUnit::DefaultIndicator);
    TheSortIndicators.slots[0].index = calc->GetIndexNo(0, "MTM");
    unit->SetType(-1, GT_SZ_A);
    EXPECT_EQ(unit->OutputColumnCount(), 2);
    EXPECT_EQ(unit->SortColumn(), 2);
    EXPECT_TRUE(unit->Descending());

    // The turnover column both ways: rows without a value last each time.
    Pump();
    int w = 0;
    const int y = unit->HeaderHeight() - 4;
    for (bool down : {true, false}) {
        unit->LButtonDown(unit->GetColumnPos(9, &w) + w / 2, y);  // a new column descends, again toggles
        EXPECT_EQ(unit->SortColumn(), 9);
        EXPECT_EQ(unit->Descending(), down);
        bool missing = false;
        for (int r = 0; r < unit->RowCount(); ++r) {
            const bool none = unit->GetSortValue(unit->Item(r)) == kReportNoValue;
            EXPECT_FALSE(missing && !none) << r;
            missing = missing || none;
        }
    }
    // The code title: stock-index order, ascending; a second click changes nothing.
    unit->LButtonDown(unit->GetColumnPos(0, &w) + 2, y);
    std::vector<int> rows;
    for (int r = 0; r < unit->RowCount(); ++r) rows.push_back(unit->Item(r));
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    unit->LButtonDown(unit->GetColumnPos(0, &w) + 2, y);
    EXPECT_FALSE(unit->Descending());

    // All rows exported while scrolled down: each line's figures are its own stock's.
    unit->SetTopRow(20);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "his_quote_export.txt";
    ASSERT_EQ(unit->ExportRows(path.c_str(), 0, true), 1);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("历史行情报表 市场:", 0), 0u) << line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("代码   \t名称\t 涨幅%\t 开盘\t", 0), 0u) << line;
    int lines = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        ASSERT_GE(fields.size(), 7u) << line;
        STOCKRECORD* s = g_StockData->GetStockByIndex(unit->Item(lines));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(fields[0], s->code);
        EXPECT_EQ(fields[1], s->name);
        const float close = unit->Table().Figures(s->index)[HF_CLOSE];
        if (close == kReportNoValue)
            EXPECT_EQ(fields[6], "") << s->code;
        else
            EXPECT_EQ(fields[6], FormatNumberText(close, GetPriceDecimals(s))) << s->code;
        ++lines;
    }
    in.close();
    DeleteFileA(path.c_str());
    EXPECT_EQ(lines, unit->RowCount());

    // The report leaves its sort column and first indicator behind.
    unit.reset();
    Shown = nullptr;
    EXPECT_EQ(TheHisQuoteSettings.sortColumn, 0);
    EXPECT_EQ(TheHisQuoteSettings.lastSortName, "MTM");
}

TEST_F(HisQuoteReportTest, IsPageOneOfTheReportView)
{
    auto keepMemory = KeepValue(TheHisViewMemory);
    TheHisViewMemory = HisViewMemory();
    TheHisViewMemory.startPage = 0;
    TheHisViewMemory.reportType = GT_SH_A;
    TheHisQuoteSettings.lastSortName = "MA";
    auto keepTabs = KeepValue(QuoteTabs);
    QuoteTabs = BuildDefaultQuoteTabs();
    CFrameWnd* frame = nullptr;
    CHisView* view = OpenReportView(&frame);
    ASSERT_NE(view, nullptr);
    Pump();
    EXPECT_EQ(view->CurrentPage(), 0);

    // Tab from the hot blocks shows the history quotes, computed for the listed category.
    SendMessageA(view->m_hWnd, WM_CHAR, '\t', 0);
    ASSERT_EQ(view->CurrentPage(), 1);
    int type = 0, sub = 0;
    view->History().GetType(&type, &sub);
    EXPECT_EQ(type, GT_SH_A);
    EXPECT_GT(view->History().RowCount(), 50);
    EXPECT_EQ(view->GetCurrentStock(), view->History().Item(0));
    char caption[64] = "";
    GetWindowTextA(frame->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "报表分析-上证Ａ股");
    // Its tab bar: the category menu tab first, then the quote tabs.
    ASSERT_NE(view->History().TabBar(), nullptr);
    EXPECT_GT(view->History().TabBar()->GetTabCount(), 1);
    EXPECT_TRUE(view->History().TabBar()->GetTab(0).menu);

    // The day commands step the report's day.
    const std::vector<BARRECORD> calendar = Calendar();
    view->SendMessage(WM_COMMAND, HC_PREVIOUS_DAY, 0);
    EXPECT_EQ(view->History().ReportDate(), calendar[calendar.size() - 2].date);
    view->SendMessage(WM_COMMAND, HC_NEXT_DAY, 0);
    EXPECT_EQ(view->History().ReportDate(), calendar.back().date);
    InvalidateRect(view->m_hWnd, nullptr, FALSE);
    Pump();
    EXPECT_EQ(view->History().RedrawMode(), 2);
    EXPECT_TRUE(CaptureWindow(frame->m_hWnd, "report_view_history"));

    // "]" lists the next category at once on this page; Tab goes on to the strength page, and the page
    // command comes back without recomputing.
    SendMessageA(view->m_hWnd, WM_CHAR, ']', 0);
    view->History().GetType(&type, &sub);
    EXPECT_EQ(type, GT_SH_A + 1);
    SendMessageA(view->m_hWnd, WM_CHAR, '\t', 0);
    EXPECT_EQ(view->CurrentPage(), 2);
    view->SendMessage(WM_COMMAND, HC_HISTORY, 0);
    EXPECT_EQ(view->CurrentPage(), 1);
    EXPECT_EQ(view->History().ReportDate(), calendar.back().date);
    frame->DestroyWindow();
}

namespace {

// A menu item's state by command.
UINT ItemState(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND); }

std::string ItemText(HMENU menu, int position)
{
    char text[64] = "";
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

}  // namespace

TEST_F(HisQuoteReportTest, ReportViewMenusCommandsExportAndPrinting)
{
    auto keepMemory = KeepValue(TheHisViewMemory);
    TheHisViewMemory = HisViewMemory();
    TheHisViewMemory.startPage = 1;
    TheHisViewMemory.reportType = GT_SZ_A;
    TheHisQuoteSettings.lastSortName = "MA";
    CFrameWnd* frame = nullptr;
    CHisView* view = OpenReportView(&frame);
    ASSERT_NE(view, nullptr);
    Pump();
    ASSERT_EQ(view->CurrentPage(), 1);
    ASSERT_GT(view->History().RowCount(), 10);
    EXPECT_EQ(view->History().OutputColumnCount(), 4);

    // The history report's popup: its items, the default, and the states of the indicator commands (no
    // indicator dialog given: changing and adding are greyed; one indicator: deleting is greyed).
    HMENU popup = nullptr;
    HMENU menu = view->LoadPageMenu(&popup);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), 12);
    EXPECT_EQ(ItemText(popup, 0), "打开");
    EXPECT_EQ(ItemText(popup, 2), "前交易日");
    EXPECT_EQ(ItemText(popup, 10), "股票类型切换\t[]");
    EXPECT_EQ(GetMenuDefaultItem(popup, FALSE, 0), static_cast<UINT>(HC_OPEN));
    EXPECT_TRUE(ItemState(popup, HC_ADD_INDICATOR) & MF_GRAYED);
    EXPECT_TRUE(ItemState(popup, HC_CHANGE_INDICATOR) & MF_GRAYED);
    EXPECT_TRUE(ItemState(popup, HC_DELETE_INDICATOR) & MF_GRAYED);
    EXPECT_FALSE(ItemState(popup, HC_PREVIOUS_DAY) & MF_GRAYED);
    EXPECT_FALSE(ItemState(popup, HC_BATCH) & MF_GRAYED);
    DestroyMenu(menu);

    // With the dialog: each added indicator brings its columns; the fifth is refused; deleting drops one.
    const int mtm = calc->GetIndexNo(0, "MTM");
    std::vector<int> edited;
    struct Editor final : IIndicatorEditor {
        Editor(std::vector<int>& list, int index) : edited(list), mtm(index) {}
        bool EditIndicator(CWnd*, int slot) override
        {
            edited.push_back(slot);
            TheSortIndicators.slots[slot].index = mtm;
            return true;
        }
        std::vector<int>& edited;
        int mtm;
    } editor(edited, mtm);
    frame->DestroyWindow();
    view = OpenReportView(&frame, 1000, 560, editor);
    ASSERT_NE(view, nullptr);
    Pump();
    ASSERT_EQ(view->CurrentPage(), 1);
    for (int n = 0; n < 4; ++n) view->SendMessage(WM_COMMAND, HC_ADD_INDICATOR, 0);
    EXPECT_EQ(edited, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(TheSortIndicators.count, 4);
    EXPECT_EQ(view->History().OutputColumnCount(), 4 + 3 * 2);
    menu = view->LoadPageMenu(&popup);
    EXPECT_TRUE(ItemState(popup, HC_ADD_INDICATOR) & MF_GRAYED);
    EXPECT_FALSE(ItemState(popup, HC_DELETE_INDICATOR) & MF_GRAYED);
    DestroyMenu(menu);
    view->SendMessage(WM_COMMAND, HC_DELETE_INDICATOR, 0);
    EXPECT_EQ(TheSortIndicators.count, 3);
    EXPECT_EQ(TheSortIndicators.editedIndicator, 2);
    EXPECT_EQ(view->History().OutputColumnCount(), 4 + 2 * 2);

    // Marks on the current stock, with their check marks.
    STOCKRECORD* current = g_StockData->GetStockByIndex(view->GetCurrentStock());
    ASSERT_NE(current, nullptr);
    view->SendMessage(WM_COMMAND, HC_CLEAR_MARK + 3, 0);
    EXPECT_EQ(current->mark, 3);
    menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(338));
    HMENU marks = CreatePopupMenu();
    AppendMenuA(marks, MF_STRING, HC_CLEAR_MARK + 3, "标记③");
    FwUpdateMenuCmdUI(view, CMenu::FromHandle(marks), TRUE);
    EXPECT_TRUE(ItemState(marks, HC_CLEAR_MARK + 3) & MF_CHECKED);
    DestroyMenu(marks);
    DestroyMenu(menu);
    view->SendMessage(WM_COMMAND, HC_CLEAR_MARK, 0);
    EXPECT_EQ(current->mark, 0);

    // Enter and "打开" show the current stock in the composite view, paging through the page's rows; the
    // block commands ask for the current stock.
    std::vector<std::string> opened, added;
    int pagedRows = 0;
    answers->openComView = [&](const ComViewRequest& request) {
        opened.push_back(request.code);
        pagedRows = request.stockCount;
    };
    answers->addToBlockDialog = [&](const char* code, int) {
        added.push_back(code);
        return IDOK;
    };
    SendMessageA(view->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    view->SendMessage(WM_COMMAND, HC_OPEN, 0);
    view->SendMessage(WM_COMMAND, HC_ADD_TO_BLOCK, 0);
    EXPECT_EQ(opened, (std::vector<std::string>{current->code, current->code}));
    EXPECT_EQ(pagedRows, view->History().RowCount());
    EXPECT_EQ(added, std::vector<std::string>{current->code});
    // The page's rows for other windows, and a stock chosen by code.
    std::vector<short> rows(static_cast<size_t>(view->History().RowCount()));
    EXPECT_EQ(view->GetStockList(rows.data()), view->History().RowCount());
    EXPECT_EQ(rows[3], view->History().Item(3));
    const STOCKRECORD* fourth = g_StockData->GetStockByIndex(rows[3]);
    EXPECT_EQ(view->SelectStock(fourth->code, fourth->market), 1);
    EXPECT_EQ(view->GetCurrentStock(), rows[3]);
    EXPECT_EQ(view->SelectStock("000000", 5), 0);
    // A double click on the header band does nothing.
    SendMessageA(view->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(200, 5));
    EXPECT_EQ(opened.size(), 2u);

    // Export: all rows as text, then the offer to open the file (the path in quotes).
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string text = std::string(folder) + "his_view_export.txt";
    std::string openedFile;
    FwHooks().shellOpen = [&](HWND, const char*, const char* file, const char*, const char*, int) -> INT_PTR {
        openedFile = file;
        return 33;
    };
    told.clear();
    ASSERT_EQ(view->ExportPage(text.c_str(), kExportText, true), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "导出成功,是否打开此文件?");
    EXPECT_EQ(openedFile, "\"" + text + "\"");
    std::ifstream in(text);
    std::string line;
    int lines = 0;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("历史行情报表", 0), 0u);
    while (std::getline(in, line)) ++lines;
    in.close();
    DeleteFileA(text.c_str());
    EXPECT_EQ(lines, 1 + view->History().RowCount());
    // The command asks the export dialog (the shell's) with the report's base name; its third format is a
    // picture of the page.
    const std::string picture = std::string(folder) + "his_view_export.bmp";
    ReportExportChoice answer;
    answer.format = 2;
    answer.path = picture;
    reportShell.exportAnswer = &answer;
    view->SendMessage(WM_COMMAND, HC_EXPORT, 0);
    reportShell.exportAnswer = nullptr;
    ASSERT_EQ(reportShell.exportAsked.size(), 1u);
    EXPECT_EQ(reportShell.exportAsked[0], "报表分析");
    FwHooks().shellOpen = nullptr;
    std::ifstream bmp(picture, std::ios::binary);
    char magic[2] = {};
    bmp.read(magic, 2);
    bmp.close();
    DeleteFileA(picture.c_str());
    EXPECT_EQ(std::string(magic, 2), "BM");

    // An industry by its command: listed at once on this page and remembered; the keyboard wizard's list
    // choice changes only the page.
    view->SendMessage(WM_COMMAND, 9201 + 3, 0);
    EXPECT_EQ(view->ReportType(), -1);
    EXPECT_EQ(view->ReportSubIndex(), 203);
    int type = 0, sub = 0;
    view->History().GetType(&type, &sub);
    EXPECT_EQ(sub, 203);
    SendMessageA(view->m_hWnd, kHisWizardList, static_cast<WPARAM>(-2), 0);
    view->History().GetType(&type, &sub);
    EXPECT_EQ(type, GT_SELF);
    EXPECT_EQ(view->ReportSubIndex(), 203);

    // The other pages' popups: the period kinds checked on page 3; the hot blocks' own popup on page 0.
    view->SendMessage(WM_COMMAND, HC_PERIOD_FIRST + 1, 0);
    menu = view->LoadPageMenu(&popup);
    EXPECT_EQ(ItemText(popup, 2), "选择区间");
    EXPECT_TRUE(ItemState(popup, HC_PERIOD_FIRST + 1) & MF_CHECKED);
    EXPECT_FALSE(ItemState(popup, HC_PERIOD_FIRST) & MF_CHECKED);
    DestroyMenu(menu);
    view->SendMessage(WM_COMMAND, HC_HOT_BLOCKS, 0);
    menu = view->LoadPageMenu(&popup);
    EXPECT_EQ(ItemText(popup, 0), "打开板块");
    EXPECT_TRUE(ItemState(popup, kHotBlockCategoryCommand + view->HotBlocks().Category()) & MF_CHECKED);
    DestroyMenu(menu);

    // Printing asks first on a dark background only; a no stops it.
    EXPECT_TRUE(CHisView::BackgroundTooDark(RGB(99, 99, 99)));
    EXPECT_FALSE(CHisView::BackgroundTooDark(RGB(100, 0, 0)));
    CPrintInfo info;
    if (CHisView::BackgroundTooDark(g_DrawTools.SchemeColor(CS_BACKGROUND))) {
        answers->message = [&](HWND, const char* text, const char*, unsigned) {
            told.push_back(text);
            return IDCANCEL;
        };
        told.clear();
        EXPECT_FALSE(view->OnPreparePrinting(&info));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "背景太暗,建议将系统背景色调节白底再打印,要强制打印吗?");
    }
    // The print copy: one page, the client area as shown with a frame one pixel in.
    view->SendMessage(WM_COMMAND, HC_HISTORY, 0);
    view->OnBeginPrinting(nullptr, &info);
    EXPECT_EQ(info.GetMaxPage(), 1u);
    ASSERT_NE(view->PrintCopy(), nullptr);
    BITMAP copy = {};
    GetObjectA(view->PrintCopy(), sizeof copy, &copy);
    RECT client;
    GetClientRect(view->m_hWnd, &client);
    EXPECT_EQ(copy.bmWidth, client.right);
    EXPECT_EQ(copy.bmHeight, client.bottom);
    frame->DestroyWindow();
}

namespace {

// A stand-in for the composite view: a topmost window that takes dropped stocks; its paging list holds
// `paging` (LocateStock finds only those).
class DropView : public CWnd, public IComViewDropTarget {
public:
    int LocateStock(int, const char* code) override
    {
        return std::find(paging.begin(), paging.end(), std::string(code)) != paging.end() ? 1 : 0;
    }
    void ClearStockList() override { paging.clear(); }
    void SetStockList(const short*, int, int) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == UM_COM_DROPSTOCK) dropped.push_back(g_ComDropStock.code);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> paging;
    std::vector<std::string> dropped;
};

}  // namespace

TEST_F(HisQuoteReportTest, AStockDraggedOutOfThePageReachesTheCompositeView)
{
    auto keepMemory = KeepValue(TheHisViewMemory);
    TheHisViewMemory = HisViewMemory();
    TheHisViewMemory.startPage = 1;
    TheHisViewMemory.reportType = GT_SZ_A;
    CFrameWnd* frame = nullptr;
    CHisView* view = OpenReportView(&frame, 800, 500);
    ASSERT_NE(view, nullptr);
    Pump();
    ASSERT_EQ(view->CurrentPage(), 1);
    const int right = GetSystemMetrics(SM_CXSCREEN) - 10, bottom = GetSystemMetrics(SM_CYSCREEN) - 10;
    DropView composite;
    ASSERT_TRUE(composite.CreateEx(WS_EX_TOPMOST, nullptr, "组合", WS_POPUP | WS_VISIBLE,
                                   CRect(right - 160, bottom - 160, right, bottom), nullptr, 0));
    composite.paging = {"other"};
    Pump();

    CHisQuoteReportUnit& page = view->History();
    auto drag = [&](int row, int moveBy) {
        const int y = page.HeaderHeight() + (row - page.FirstRow()) * page.RowHeight() + 5;
        SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, y));
        POINT at = {right - 80, bottom - 80};
        ScreenToClient(view->m_hWnd, &at);
        if (moveBy == 0) at = {60 + 1, y + 1};  // within the threshold: no drag
        SendMessageA(view->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
    };
    drag(2, 0);
    EXPECT_TRUE(composite.dropped.empty());
    drag(2, 1);
    const STOCKRECORD* s = g_StockData->GetStockByIndex(page.Item(2));
    ASSERT_EQ(composite.dropped.size(), 1u);
    EXPECT_EQ(composite.dropped[0], s->code);
    // The view could not page to it: its paging list was cleared.
    EXPECT_TRUE(composite.paging.empty());
    EXPECT_EQ(view->GetCurrentStock(), page.Item(2));
    composite.DestroyWindow();
    frame->DestroyWindow();
}

namespace {

// Counts the pop-up menus that opened and closes each one (the menu loop runs the thread's timers).
int MenusSeen = 0;
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD)
{
    HWND popup = FindWindowA("#32768", nullptr);
    if (popup && IsWindowVisible(popup)) {
        ++MenusSeen;
        EndMenu();
    }
}

}  // namespace

TEST_F(HisQuoteReportTest, TheRightButtonAndTheSettingsIconOpenThePagesMenu)
{
    auto keepMemory = KeepValue(TheHisViewMemory);
    TheHisViewMemory = HisViewMemory();
    TheHisViewMemory.startPage = 1;
    TheHisViewMemory.reportType = GT_SZ_A;
    CFrameWnd* frame = nullptr;
    CHisView* view = OpenReportView(&frame);
    ASSERT_NE(view, nullptr);
    InvalidateRect(view->m_hWnd, nullptr, FALSE);
    Pump();
    CHisQuoteReportUnit& page = view->History();
    ASSERT_GT(page.RowCount(), 5);

    MenusSeen = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseMenu);
    // The right button on the fourth row: it becomes current, then the menu opens.
    const int y = page.HeaderHeight() + 3 * page.RowHeight() + 5;
    SendMessageA(view->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(80, y));
    EXPECT_EQ(MenusSeen, 1);
    EXPECT_EQ(page.CurrentRow(), 3);
    // A left press on the settings icon of the title line opens it too; elsewhere in the title it does not.
    int iconX = -1;
    for (int x = 0; x < 1000 && iconX < 0; ++x)
        if (page.SettingsIconHit(x, 10)) iconX = x;
    ASSERT_GE(iconX, 0);
    SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(iconX + 2, 10));
    EXPECT_EQ(MenusSeen, 2);
    SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    EXPECT_EQ(MenusSeen, 2);
    KillTimer(nullptr, timer);
    frame->DestroyWindow();
}

// The parameter test dialog over the fixture market: the return test of "MA交易系统" against a plain loop on
// the engine's own input and calculation, the same rows on 1 and 4 threads, the formula's parameter blocks
// unchanged after a finished, a stopped and a refused run, the search's best parameters, the details
// window, and the password prompt in front of the engine's editor.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/logic/backtest_texts.h"
#include "analysis/formula_bridge.h"
#include "analysis/param_test_dlg.h"
#include "analysis/perf_chart_dlg.h"
#include "analysis/profit_detail_dlg.h"
#include "analysis/test_index_dlg.h"
#include "analysis/screen_market.h"
#include "core/logic/app_state.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "res/analysis_backtest_res.h"
#include "tests/analysis/run_to_end.h"
#include "tests/harness/pump_until.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Stands in for the message box: the text is stored and 1 (IDOK) is returned at once, so a refused
// run does not wait for a user and the test can compare what was said.
class RecordingShell : public ConsoleShell {
public:
    RecordingShell() : ConsoleShell("param_test_dialog_test") {}
    int ShowMessage(HWND, const char* text, const char*, unsigned) override
    {
        messages.push_back(text);
        return 1;
    }
    // The shell is shared by the whole suite, so a test that reads these texts clears them first.
    std::vector<std::string> messages;
};

// Answers the dialog's questions without windows. ShowPerformance keeps a copy of the records a
// chart build delivers, and the close counter tells a click taken as "关闭" from one taken as
// "中止测试".
class TestBacktestHost : public IBacktestHost {
public:
    bool ChooseStocks(CWnd*, std::vector<int>& stocks) override
    {
        stocks = next;
        return true;
    }
    bool LocalDataReady(CWnd*, bool) override { return true; }
    void ShowPerformance(CWnd*, const std::vector<BacktestRecord>& records) override { chart = records; }
    void Closed(CWnd*) override { ++closed; }
    std::vector<int> next;
    std::vector<BacktestRecord> chart;
    int closed = 0;
};

// The period as yyyymmdd. The end is also the data date of the fixture market, which the default
// period test asserts.
constexpr int kFromDate = 20230601, kToDate = 20240607;

// The market folder, session and engine are made once for the suite, while gtest builds a new
// fixture object, and with it a new host and dialog, for each test. Parameters left changed in the
// engine would therefore leak into later tests, which is why several tests compare the raw
// parameter blocks before and after.
class ParamTestDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("param_test"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 400;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
        const std::string user = fixture::UserFolderOf(*home);
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // calc->Init below is given this folder. Binary mode keeps the written line ends. GUARDSYS
        // and its password Ab1 are used by the edit test at the end.
        std::ofstream(user + "UserFormula.txt", std::ios::binary)
            << "#FORMULA\r\nKIND=2\r\nNAME=GUARDSYS\r\nDESC=保护系统\r\nPASSWORD=Ab1\r\nSOURCE:\r\n"
               "ENTERLONG:CROSS(C,MA(C,5));\r\nEXITLONG:CROSS(MA(C,5),C);\r\n#END\r\n";
        std::strncpy(session->State().userFolder, user.c_str(), sizeof session->State().userFolder - 1);
        ASSERT_TRUE(session->Load(false));
        std::strncpy(LiveState().dataFolder, fixture::DataFolderOf(*home).c_str(), sizeof LiveState().dataFolder - 1);
        LiveState().quoteHostOnline = false;
        LiveState().mainFrameAlive = true;
        ASSERT_GE(calc->Init(home->c_str(), user.c_str(), "", ""), 1);
        data = new COutsideData(*g_StockData, outsideShell);
        InstallOutsideData(data);
    }
    // The installed pointer is cleared before the object is deleted, so nothing global points at
    // freed memory. The folder goes before the string that names it.
    static void TearDownTestSuite()
    {
        InstallOutsideData(nullptr);
        delete data;
        fixture::RemoveFolder(*home);
        delete home;
    }
    // Brings the dialog to a known state: the "MA交易系统" system, the fixed period, no fee, and
    // parameters 5 and 20. CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by
    // hand. The formula's engine number serves as its position in the combo box.
    void SetUp() override
    {
        ma = calc->GetIndexNo(CALC_TRADING, "MA交易系统");
        ASSERT_GE(ma, 0);
        dialog = std::make_unique<CParamTestDlg>(host, *session, CALC_TRADING);
        dialog->SetEngine(calc.get());
        ASSERT_TRUE(dialog->Open(nullptr));
        ::SendDlgItemMessageA(Dlg(), IDC_BT_FORMULA, CB_SETCURSEL, static_cast<WPARAM>(ma), 0);
        ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_BT_FORMULA, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(Dlg(), IDC_BT_FORMULA)));
        SetDates(kFromDate, kToDate);
        ::CheckRadioButton(Dlg(), IDC_BT_FEE, IDC_BT_NO_FEE, IDC_BT_NO_FEE);
        ::SetDlgItemTextA(Dlg(), IDC_BT_PARAM_FIRST, "5");
        ::SetDlgItemTextA(Dlg(), IDC_BT_PARAM_FIRST + 1, "20");
        // Stocks 0, 7, 14 up to 77. The crafted stock test rewrites files from number 200 on and
        // so does not disturb these.
        for (int i = 0; i < 12; ++i) stocks.push_back(i * 7);
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a failed SetUp, so the dialog may be missing or its
        // window not created; a test may also have closed it already.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
    }
    HWND Dlg() const { return dialog->m_hWnd; }
    // Takes yyyymmdd and splits it for the date pickers: 20240607 becomes 2024, 6, 7. No order is
    // enforced, which the refused run test uses to set a start after the end.
    void SetDates(int from, int to)
    {
        for (int id : {IDC_BT_DATE_FROM, IDC_BT_DATE_TO}) {
            const int d = id == IDC_BT_DATE_FROM ? from : to;
            SYSTEMTIME t{};
            t.wYear = static_cast<WORD>(d / 10000);
            t.wMonth = static_cast<WORD>(d / 100 % 100);
            t.wDay = static_cast<WORD>(d % 100);
            ::SendDlgItemMessageA(Dlg(), id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
        }
    }
    // Joins the 13 cells of a row into one string, so two runs compare with a single vector
    // comparison. The separator keeps cells "1" and "23" from looking like "12" and "3".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r < dialog->RowCount(); ++r) {
            std::string row;
            for (int c = 0; c < 13; ++c) row += dialog->CellText(r, c) + "|";
            rows.push_back(row);
        }
        return rows;
    }
    // A copy of the raw bytes of the whole parameter array, not just the current values, so a
    // change to a minimum, a step or another period's value would show as well.
    static std::vector<unsigned char> ParamBlocks(const tag_INDEXINFO* r)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&r->params[0]);
        return std::vector<unsigned char>(p, p + sizeof(INDEXPARAM) * CALC_MAX_PARAMS);
    }
    // The plain loop: the engine's own input and Calc with the values in the record, the core's simulation.
    static float PlainTotal(int stock, int formula)
    {
        tag_INDEXINFO* r = calc->GetIndexInfo(CALC_TRADING, formula);
        // The record belongs to the engine shared by the suite. Its bytes are saved here and put
        // back at the end; there is no early return between the two.
        const std::vector<unsigned char> saved = ParamBlocks(r);
        // The same values 5 and 20 that SetUp types into the dialog, stored for period code 4,
        // which is also the period fetched and calculated below.
        SetParamValue(r, 0, 4, 5);
        SetParamValue(r, 1, 4, 20);
        CLocalScreenMarket market(*g_StockData, *data, false);
        market.Prepare({stock});
        std::vector<CALCBAR> bars;
        double capital = 0;
        market.FetchBars(stock, 4, true, false, bars, &capital);
        int first = 0, count = 0;
        // Finds the first bar inside the two dates and the number of bars from there; a count of 0
        // skips the calculation.
        BacktestPeriod(bars, kFromDate, kToDate, &first, &count);
        // A mark for "not calculated": it stays when the period has no bars or the engine refuses,
        // and the caller asserts a larger value.
        float total = -999;
        const STOCKRECORD* s = g_StockData->GetStockByIndex(stock);
        // The engine gets just the bars of the period. Earlier bars are not passed as a lead-in,
        // so averages start anew at the first day of the test, and the dialog's rows must agree
        // with that.
        if (count > 0 && calc->InputData(s->code, s->market, 4, bars.data() + first, count, 1, 0) > 0) {
            FormulaOutputs out(*calc, count, 4);
            if (calc->Calc(CALC_TRADING, formula, out.Arrays()) == 0) {
                SignalLines lines;
                for (int k = 0; k < 4; ++k) lines.line[k] = out.Line(k);
                total = ComputeTradeStats(SimulateTrades(lines, bars.data() + first, count, 0), 0).total;
            }
        }
        std::memcpy(&r->params[0], saved.data(), saved.size());
        return total;
    }

    static std::string* home;
    static RecordingShell shell;
    static std::unique_ptr<CMarketSession> session;
    static std::unique_ptr<CalcInterface> calc;
    static COfflineOutsideShell outsideShell;
    static COutsideData* data;
    // Declared before the dialog that is constructed with it. Members are destroyed in reverse
    // order, so the host is still there while the dialog goes.
    TestBacktestHost host;
    std::unique_ptr<CParamTestDlg> dialog;
    std::vector<int> stocks;
    int ma = -1;
};

std::string* ParamTestDialog::home = nullptr;
RecordingShell ParamTestDialog::shell;
// The session is constructed with the shell, so the shell's definition must stay above this one:
// statics of one source file are initialised in the order they are defined.
std::unique_ptr<CMarketSession> ParamTestDialog::session = std::make_unique<CMarketSession>(ParamTestDialog::shell);
std::unique_ptr<CalcInterface> ParamTestDialog::calc = std::make_unique<CalcInterface>();
COfflineOutsideShell ParamTestDialog::outsideShell;
COutsideData* ParamTestDialog::data = nullptr;

TEST_F(ParamTestDialog, ReturnTestRowsEqualThePlainLoopOnOneAndFourThreads)
{
    // Taken before the first run and compared after the last step, so it covers both dialog runs
    // and the plain loop's own changes.
    const std::vector<unsigned char> before = ParamBlocks(calc->GetIndexInfo(CALC_TRADING, ma));
    dialog->AddStocks(stocks);
    dialog->AddStocks({stocks[0], stocks[1]});  // already there
    ASSERT_EQ(dialog->Stocks().size(), stocks.size());
    std::vector<std::string> first;
    // The one-thread run comes first and its rows become the reference for the four-thread run.
    // Comparing whole rows catches a wrong order as well as a wrong figure.
    for (int threads : {1, 4}) {
        dialog->SetThreads(threads);
        ASSERT_TRUE(RunToEnd(*dialog)) << threads;
        EXPECT_EQ(dialog->Message(), "测试完毕");
        const std::vector<std::string> rows = Rows();
        // One row for each stock and the average row behind them.
        ASSERT_EQ(rows.size(), stocks.size() + 1);
        EXPECT_EQ(dialog->CellText(static_cast<int>(stocks.size()), 0), "综合平均");
        if (threads == 1)
            first = rows;
        else
            EXPECT_EQ(rows, first);
    }
    // Counts the rows that were really compared. Without the check below, a market in which no
    // stock trades would pass with nothing tested.
    int traded = 0;
    for (size_t i = 0; i < stocks.size(); ++i) {
        const float total = PlainTotal(stocks[i], ma);
        // Asserted before rows without figures are skipped, so the plain loop must have calculated
        // those stocks too.
        ASSERT_GT(total, -999) << i;
        const std::string cell = dialog->CellText(static_cast<int>(i), 2);
        if (dialog->CellText(static_cast<int>(i), 1) == "----") continue;
        ++traded;
        EXPECT_EQ(cell, ReturnCellText(total, false)) << i;
    }
    EXPECT_GT(traded, 6);
    EXPECT_EQ(ParamBlocks(calc->GetIndexInfo(CALC_TRADING, ma)), before);
    EXPECT_FALSE(LiveState().calcBusy);
    EXPECT_TRUE(dialog->Idle());
}

// A stock of the fixture market whose last nine day bars are rewritten to closes 10, 10, 10, 12, 13, 11, 11,
// 14, 15: "MA交易系统" with SHORT 1 and LONG 2 buys at the fourth bar (12), sells at the sixth (11), buys at the
// eighth (14) and is closed at the last (15). Its row, its details and the chart's trades are written by hand.
TEST_F(ParamTestDialog, ACraftedStockTradesOnKnownBarsInRowDetailsAndChart)
{
    // Read with SHORT 1 as the close itself and LONG 2 as the mean of the last two closes: at bar
    // 4, 12 stands above 11 after a tie at 10; at bar 6, 11 falls below (13 + 11) / 2 = 12; bar 7
    // ties at 11; at bar 8, 14 rises above 12.5. That gives buy, sell, buy, and a position still
    // open at the end.
    const float crafted[] = {10, 10, 10, 12, 13, 11, 11, 14, 15};
    const int n = 9;
    int stock = -1, fromDay = 0;
    std::vector<int> days;
    // The search stays above the stocks of SetUp and stops at the first one that fits. The
    // accepted stock's file remains rewritten for the rest of the suite.
    for (int candidate = 200; candidate < 240 && stock < 0; ++candidate) {
        const STOCKRECORD* s = g_StockData->GetStockByIndex(candidate);
        if (!s) continue;
        // One byte more than the record's field and zeroed, so the copy is terminated even when
        // the code fills its field.
        char code[sizeof s->code + 1] = {};
        std::memcpy(code, s->code, sizeof s->code);
        const std::string prefix = GetMarketPrefix(s->market);
        const std::string path = fixture::DataFolderOf(*home) + prefix + "\\lday\\" + prefix + code + ".day";
        std::ifstream in(path, std::ios::binary);
        std::vector<BARRECORD> file;
        BARRECORD b{};
        while (in.read(reinterpret_cast<char*>(&b), sizeof b)) file.push_back(b);
        // Closed before the same path is opened again for writing.
        in.close();
        // Nine bars are rewritten, so a file of at least 20 keeps older bars in front of them.
        if (file.size() < 20) continue;
        const std::vector<BARRECORD> original = file;
        for (int k = 0; k < n; ++k) {
            BARRECORD& bar = file[file.size() - n + static_cast<size_t>(k)];
            // The file holds prices as whole hundredths in the four bytes of each price field. A
            // close of 12 is written as open 1200, high 1210, low 1190 and close 1200. Copying the
            // bytes, instead of assigning to the fields, avoids a conversion to the field's own
            // type.
            const uint32_t close = static_cast<uint32_t>(crafted[k] * 100), high = close + 10, low = close - 10;
            const uint32_t prices[4] = {close, high, low, close};
            std::memcpy(&bar.open, prices, sizeof prices);
            bar.volume = 1000;
            // Close times 100 times the volume of 1000.
            bar.amount = crafted[k] * 100000;
        }
        // The temporary stream is closed when this statement ends, so the reader below finds the
        // finished file.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size() * sizeof(BARRECORD)));
        // Taken only when the local reader gives these bars back unadjusted (no capital change among them).
        CLocalScreenMarket market(*g_StockData, *data, false);
        market.Prepare({candidate});
        std::vector<CALCBAR> bars;
        double capital = 0;
        market.FetchBars(candidate, 4, true, false, bars, &capital);
        // The sizes are compared first; with equal sizes the index below stays valid, as the file
        // has at least 20 bars. The closes are whole numbers, which a float holds exactly, so they
        // can be compared with ==.
        bool same = bars.size() == file.size();
        for (int k = 0; same && k < n; ++k) same = bars[bars.size() - n + static_cast<size_t>(k)].close == crafted[k];
        if (same) {
            stock = candidate;
            fromDay = file[file.size() - n].date;
            for (int k = 0; k < n; ++k) days.push_back(file[file.size() - n + static_cast<size_t>(k)].date);
        } else {
            // A refused candidate gets its old bytes back, so just one stock of the fixture ends
            // up altered.
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(original.data()),
                       static_cast<std::streamsize>(original.size() * sizeof(BARRECORD)));
        }
    }
    ASSERT_GE(stock, 0) << "no stock without a capital change among its last bars";
    // The period is exactly the nine crafted days. An earlier start would bring in random bars and
    // with them other trades.
    SetDates(fromDay, days.back());
    ::SetDlgItemTextA(Dlg(), IDC_BT_PARAM_FIRST, "1");
    ::SetDlgItemTextA(Dlg(), IDC_BT_PARAM_FIRST + 1, "2");
    dialog->AddStocks({stock});
    ASSERT_TRUE(RunToEnd(*dialog));
    ASSERT_EQ(dialog->RowCount(), 1);  // one stock: no "综合平均"
    // One loss of 1/12 and one win of 1/14 (−1.19% in all, −0.6% a trade, −8.3% without the win, the win's
    // 7.1% over the one winning trade and the loss's −8.3% over the one losing trade, a win-loss ratio of
    // −1/13); the period rose by half.
    const char* const row[] = {" 50.0", " -1.2", "  1",   "  1", " -0.6", " -8.3", "  7.1",
                               " -8.3", "  7.1", " -8.3", "  2", " -7.7", nullptr};
    // Column 0 names the stock, so the expected texts start at column 1. The null entry ends the
    // loop. The first figure is the rise from 10 to 15.
    for (int c = 0; row[c]; ++c) EXPECT_EQ(dialog->CellText(0, c + 1), row[c]) << c + 1;

    // The details button works on the selected row, so the row is selected through the list's own
    // message, as a click would do.
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    ::SendDlgItemMessageA(Dlg(), IDC_BT_LIST, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_BT_DETAILS, BN_CLICKED), 0);
    ASSERT_NE(dialog->LastDetails(), nullptr);
    struct Expected {
        int day;
        const char* type;
        const char* price;
        const char* shares;
        const char* profit;
    };
    // The shares follow from the price: 25000 * 12 = 300000, and 21400 * 14 = 299600, where
    // another 100 shares would pass 300000. The profits are 25000 * (11 - 12) and 21400 * (15 -
    // 14). A buy shows no profit, and the last trade is closed by the end of the period, not by a
    // signal, hence its other type.
    const Expected details[] = {{days[3], "买入", "12.00", "25000", ""},
                                {days[5], "卖出", "11.00", "25000", "-25000.00"},
                                {days[7], "买入", "14.00", "21400", ""},
                                {days[8], "清仓", "15.00", "21400", "21400.00"}};
    HWND list = ::GetDlgItem(dialog->LastDetails()->m_hWnd, IDC_BT_DETAIL_LIST);
    ASSERT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
    for (int r = 0; r < 4; ++r) {
        const Expected& e = details[r];
        char when[32];
        // Month and day carry no leading zero: 20240607 reads "2024年6月7日".
        std::snprintf(when, sizeof when, "%d年%d月%d日", e.day / 10000, e.day / 100 % 100, e.day % 100);
        const char* cells[] = {when, e.type, e.price, e.shares, e.profit};
        for (int c = 0; c < 5; ++c) {
            char text[64] = {};
            LVITEMA cell{};
            cell.iSubItem = c;
            cell.pszText = text;
            cell.cchTextMax = sizeof text;
            ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&cell));
            EXPECT_STREQ(text, cells[c]) << r << "," << c;
        }
    }
    dialog->LastDetails()->DestroyWindow();

    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_BT_CHART, BN_CLICKED), 0);
    // The chart button starts a run of its own, and the host has the records only after it ends.
    ASSERT_TRUE(WaitForRunEnd(*dialog));
    EXPECT_TRUE(dialog->LastRunFinished());
    // Two buys and two closing records. The chart window below keeps just the closing ones, so it
    // shows two trades.
    ASSERT_EQ(host.chart.size(), 4u);
    CPerformanceDlg chart(session->StockData(), dialog.get());
    chart.m_list = host.chart;
    ASSERT_TRUE(chart.Create(IDD_BT_PERFORMANCE, dialog.get()));
    CPerfChartWnd* wnd = chart.Chart();
    ASSERT_NE(wnd, nullptr);
    // The two closed trades, and their candles of cumulative profit in percent: 0 → −8.33 → −1.19.
    ASSERT_EQ(wnd->Trades().size(), 2u);
    const int16_t firstType = wnd->Trades()[0].type, lastType = wnd->Trades()[1].type;
    const float firstProfit = wnd->Trades()[0].profit, lastProfit = wnd->Trades()[1].profit;
    EXPECT_EQ(firstType, kRecordSell);
    EXPECT_EQ(lastType, kRecordClose);
    EXPECT_NEAR(firstProfit, -25000, 0.01);
    EXPECT_NEAR(lastProfit, 21400, 0.01);
    // Trades carry the day they were closed: the sell on the sixth bar and the close on the ninth.
    EXPECT_EQ(BacktestDate(wnd->Trades()[0].time), days[5]);
    EXPECT_EQ(BacktestDate(wnd->Trades()[1].time), days[8]);
    const std::vector<PerfCandle> candles = PerfChartCandles(wnd->Trades());
    ASSERT_EQ(candles.size(), 2u);
    EXPECT_NEAR(candles[0].open, 0, 1e-4);
    EXPECT_NEAR(candles[0].close, -100.0f / 12, 1e-3);
    EXPECT_NEAR(candles[1].open, -100.0f / 12, 1e-3);
    EXPECT_NEAR(candles[1].close, -100.0f / 12 + 100.0f / 14, 1e-3);
    chart.DestroyWindow();
}

// The column menu's items toggle their switches (a column more or less); a header click sorts the rows by
// the column's number, largest first, the "综合平均" row among them.
TEST_F(ParamTestDialog, ColumnMenuTogglesColumnsAndHeaderClickSorts)
{
    HWND header = reinterpret_cast<HWND>(::SendDlgItemMessageA(Dlg(), IDC_BT_LIST, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    const LRESULT columns = ::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0);
    // The position of the menu's first item in the switch array. The starting state is read, not
    // assumed, so the test holds whether the column is shown or hidden at first.
    const int sw = FirstMenuSwitch(CALC_TRADING);
    const bool was = dialog->m_switches[sw];
    ::SendMessageA(Dlg(), WM_COMMAND, IDM_BT_TRADE_COLUMN_FIRST, 0);
    EXPECT_NE(dialog->m_switches[sw], was);
    // A column that was shown disappears, one that was hidden is added.
    EXPECT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), columns + (was ? -1 : 1));
    ::SendMessageA(Dlg(), WM_COMMAND, IDM_BT_TRADE_COLUMN_FIRST, 0);
    // The second click undoes the first, so the sort below works on the columns the dialog opened
    // with.
    EXPECT_EQ(dialog->m_switches[sw], was);
    EXPECT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), columns);

    dialog->AddStocks(stocks);
    ASSERT_TRUE(RunToEnd(*dialog));
    const std::vector<std::string> before = Rows();
    dialog->SortByColumn(2);
    std::vector<std::string> after = Rows();
    ASSERT_EQ(after.size(), before.size());
    // Neighbours are compared as numbers, because the texts are padded and would sort differently.
    // Equal values may follow each other.
    for (int r = 1; r < dialog->RowCount(); ++r)
        EXPECT_GE(std::atof(dialog->CellText(r - 1, 2).c_str()), std::atof(dialog->CellText(r, 2).c_str())) << r;
    // Both lists are sorted as strings on the side. If they agree, sorting moved whole rows and
    // neither lost a row nor mixed cells of two stocks.
    std::vector<std::string> sortedBefore = before, sortedAfter = after;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, sortedBefore);  // the same rows, whole
    dialog->SortByColumn(0);               // column 0 is not sorted
    EXPECT_EQ(Rows(), after);
}

TEST_F(ParamTestDialog, StoppedAndRefusedRunsLeaveTheParametersAsTheyWere)
{
    const std::vector<unsigned char> before = ParamBlocks(calc->GetIndexInfo(CALC_TRADING, ma));
    shell.messages.clear();
    // The refusals are provoked one after another: no stocks, then reversed dates, then an
    // unsupported period. Each fault is put right before the next, so the message belongs to the
    // one under test.
    EXPECT_FALSE(dialog->Run());  // no stocks
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), "请加入测试股票！");
    dialog->AddStocks(stocks);
    SetDates(kToDate, kFromDate);
    EXPECT_FALSE(dialog->Run());
    EXPECT_EQ(shell.messages.back(), "起始日期应在终至日期之前!");
    SetDates(kFromDate, kToDate);
    ::SendDlgItemMessageA(Dlg(), IDC_BT_PERIOD, CB_SETCURSEL, 0, 0);
    EXPECT_FALSE(dialog->Run());
    EXPECT_EQ(shell.messages.back(), "暂不支持此周期,请选择其它周期!");
    ::SendDlgItemMessageA(Dlg(), IDC_BT_PERIOD, CB_SETCURSEL, 5, 0);

    // A search stopped by "中止测试" before the run's first turn.
    dialog->SetPurpose(0);
    ::PostMessageA(Dlg(), WM_COMMAND, IDCANCEL, 0);
    // The cancel command was posted, not sent, so it waits in the queue until the run handles
    // messages. Sent directly, it would arrive with no run going on. The closed count of 0 below
    // shows that it was not taken as "关闭".
    EXPECT_FALSE(RunToEnd(*dialog));
    EXPECT_EQ(dialog->Message(), "测试中断!");
    EXPECT_EQ(host.closed, 0);
    // Holds after the three refused runs and the stopped search together.
    EXPECT_EQ(ParamBlocks(calc->GetIndexInfo(CALC_TRADING, ma)), before);
    EXPECT_FALSE(LiveState().calcBusy);
    EXPECT_TRUE(dialog->Idle());
}

// Watches the result list: at the first text written into column 1 during a run it clicks "中止测试", or
// (press) only pushes the mouse button down on it, there and then: a press posted instead was taken after the
// run's end when the run ended within the same tick of its watch (a loaded machine), and was a press on "关闭".
struct FirstRowStopper {
    HWND dialog = nullptr;
    // Asked whether a run is going on, so texts written into the list at other times do not
    // trigger the stop.
    CParamTestDlg* owner = nullptr;
    // The list's previous window procedure. It handles the messages while the watch is installed
    // and is put back afterwards.
    WNDPROC original = nullptr;
    bool pressOnly = false;
    // The row whose text triggered the stop. A negative value means not triggered yet, which also
    // makes the stop happen once per run.
    int stoppedAtRow = -1;
};
// A window procedure has no parameter for the test's own data, so the current stopper is reached
// through this pointer. It must be set for as long as StopAtFirstRow is installed.
FirstRowStopper* g_stopper = nullptr;

LRESULT CALLBACK StopAtFirstRow(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The list stores the text first and the stop follows, so the row that triggers it is already
    // written. CallWindowProc is needed because the saved procedure may be a handle and not a
    // plain address.
    const LRESULT result = ::CallWindowProcA(g_stopper->original, list, message, wParam, lParam);
    if (message == LVM_SETITEMTEXTA && reinterpret_cast<const LVITEMA*>(lParam)->iSubItem == 1 &&
        g_stopper->stoppedAtRow < 0 && g_stopper->owner->Running()) {
        // Set before the message is sent: handling it can write to the list again and re-enter
        // this procedure, which must not stop a second time. For this message wParam is the row.
        g_stopper->stoppedAtRow = static_cast<int>(wParam);
        if (g_stopper->pressOnly)
            ::SendMessageA(::GetDlgItem(g_stopper->dialog, IDCANCEL), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        else
            ::SendMessageA(g_stopper->dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return result;
}

// Installs the watch, runs to the end and removes it again. The pointer is set before the
// procedure is installed and cleared after the old one is back, since the procedure reads it for
// each message.
void RunWithFirstRowStopper(CParamTestDlg& dialog, FirstRowStopper& stopper, bool* finished)
{
    HWND list = ::GetDlgItem(dialog.m_hWnd, IDC_BT_LIST);
    stopper.dialog = dialog.m_hWnd;
    stopper.owner = &dialog;
    g_stopper = &stopper;
    stopper.original =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StopAtFirstRow)));
    *finished = RunToEnd(dialog);
    ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(stopper.original));
    g_stopper = nullptr;
}

// The rows fill stock by stock while the run goes on: "中止测试" pressed as the first row is written stops
// the run, and the rows written until then stay as a finished run writes them.
TEST_F(ParamTestDialog, RowsFillDuringTheRunAndAStopKeepsTheFinishedOnes)
{
    struct Case {
        const char* what;
        int purpose;
        int threads;
    };
    // Purpose 0 searches for the best parameters and 1 is the plain return test; between them they
    // cover one and several threads.
    const Case cases[] = {{"search on one thread", 0, 1}, {"return test on four threads", 1, 4}};
    dialog->AddStocks(stocks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog->SetPurpose(c.purpose);
        dialog->SetThreads(c.threads);
        // An undisturbed run first: its rows are what the kept rows of the stopped run must equal.
        ASSERT_TRUE(RunToEnd(*dialog));
        const std::vector<std::string> whole = Rows();
        ASSERT_GE(whole.size(), stocks.size());

        FirstRowStopper stopper;
        // Starts as true, so the check below passes only if the run really reported a stop.
        bool finished = true;
        RunWithFirstRowStopper(*dialog, stopper, &finished);
        EXPECT_FALSE(finished);
        EXPECT_EQ(stopper.stoppedAtRow, 0);  // the rows come in list order
        EXPECT_EQ(dialog->Message(), "测试中断!");
        EXPECT_TRUE(dialog->Idle());
        const std::vector<std::string> kept = Rows();
        // At least one row per stock, as the return test adds the average row. Asserted because
        // the rows are indexed below.
        ASSERT_GE(kept.size(), stocks.size());
        // Counts written rows from the top until the first empty cell. With the last loop, which
        // wants the remaining rows empty, this shows that rows fill in list order without gaps
        // even on four threads.
        size_t filled = 0;
        while (filled < stocks.size() && !dialog->CellText(static_cast<int>(filled), 1).empty()) ++filled;
        EXPECT_GE(filled, 1u);
        for (size_t r = 0; r < filled; ++r) EXPECT_EQ(kept[r], whole[r]) << r;
        for (size_t r = filled; r < stocks.size(); ++r) EXPECT_EQ(dialog->CellText(static_cast<int>(r), 1), "") << r;
    }
}

// A press on "中止测试" that is still held when the run ends was meant to stop it: its release after the end
// does not click "关闭". A whole click afterwards closes the window.
TEST_F(ParamTestDialog, APressOfTheStopButtonHeldPastTheEndDoesNotClose)
{
    dialog->AddStocks(stocks);
    FirstRowStopper stopper;
    // The mouse button goes down on "中止测试" at the first row and is not released, so no click is
    // completed during the run.
    stopper.pressOnly = true;
    bool finished = false;
    RunWithFirstRowStopper(*dialog, stopper, &finished);
    EXPECT_EQ(stopper.stoppedAtRow, 0);
    // A press alone does not stop the run: it goes through to its normal end.
    EXPECT_TRUE(finished);
    EXPECT_EQ(dialog->Message(), "测试完毕");
    HWND cancel = ::GetDlgItem(Dlg(), IDCANCEL);
    ::PostMessageA(cancel, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    DispatchPending();  // the release is handled here: a click would tell the host at once
    EXPECT_EQ(host.closed, 0);
    ::PostMessageA(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::PostMessageA(cancel, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    // Now press and release both come after the end, which is an ordinary click. The wait is
    // limited to ten seconds, so a window that does not close fails the test instead of hanging
    // it.
    EXPECT_TRUE(PumpUntil([&] { return host.closed == 1; }, 10000));
}

TEST_F(ParamTestDialog, DetailsOfAStockListItsTrades)
{
    dialog->AddStocks(stocks);
    dialog->SetThreads(2);
    ASSERT_TRUE(RunToEnd(*dialog));
    // The first stock with trades; a row with "----" would have no details to show. The average
    // row is left out by the loop's limit.
    int row = -1;
    for (int r = 0; r < static_cast<int>(stocks.size()) && row < 0; ++r)
        if (dialog->CellText(r, 1) != "----") row = r;
    ASSERT_GE(row, 0);
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    ::SendDlgItemMessageA(Dlg(), IDC_BT_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&state));
    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_BT_DETAILS, BN_CLICKED), 0);
    ASSERT_NE(dialog->LastDetails(), nullptr);
    const std::vector<BacktestRecord>& records = dialog->DetailRecords();
    ASSERT_FALSE(records.empty());
    // Buys come before each sell; the sells' count is the row's trades.
    int sells = 0, buysBefore = 0;
    for (const BacktestRecord& r : records) {
        const int16_t type = r.type;
        // Several buys may precede one sell, so they are counted. A closing record then needs at
        // least one buy since the previous closing record, which is why the count is reset after
        // it.
        if (type == kRecordBuy)
            ++buysBefore;
        else {
            EXPECT_GT(buysBefore, 0);
            buysBefore = 0;
            ++sells;
        }
    }
    // Columns 3 and 4 hold the winning and losing trades. atoi skips the spaces that pad the
    // numbers.
    const int wins = std::atoi(dialog->CellText(row, 3).c_str()), losses = std::atoi(dialog->CellText(row, 4).c_str());
    EXPECT_EQ(sells, wins + losses);
    HWND list = ::GetDlgItem(dialog->LastDetails()->m_hWnd, IDC_BT_DETAIL_LIST);
    // The window lists buys and sells alike, one line per record.
    EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(records.size()));
    char caption[128] = {};
    ::GetWindowTextA(dialog->LastDetails()->m_hWnd, caption, sizeof caption);
    EXPECT_NE(std::string(caption).find("MA交易系统: "), std::string::npos) << caption;
    EXPECT_NE(std::string(caption).find("交易明细"), std::string::npos) << caption;

    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_BT_CHART, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForRunEnd(*dialog));
    EXPECT_TRUE(dialog->LastRunFinished());
    EXPECT_FALSE(host.chart.empty());
    EXPECT_EQ(dialog->Message(), "测试完毕！");
    dialog->LastDetails()->DestroyWindow();

    // The chart of the build: every closed trade in date order, keys, and the details of one trade.
    CPerformanceDlg chart(session->StockData(), dialog.get());
    // The records are handed over before Create, and the chart window is asked for afterwards.
    chart.m_list = host.chart;
    ASSERT_TRUE(chart.Create(IDD_BT_PERFORMANCE, dialog.get()));
    chart.ShowWindow(SW_SHOW);
    CPerfChartWnd* wnd = chart.Chart();
    ASSERT_NE(wnd, nullptr);
    ::UpdateWindow(wnd->m_hWnd);
    size_t closed = 0;
    for (const BacktestRecord& r : host.chart) {
        const int16_t type = r.type;
        // Adds 1 for each record that is not a buy, so it counts sells and closings at the end of
        // the period.
        closed += type != kRecordBuy;
    }
    ASSERT_EQ(wnd->Trades().size(), closed);
    // The records come from several stocks, so two trades may close on the same day; dates may
    // repeat but not go back.
    for (size_t k = 1; k < wnd->Trades().size(); ++k) {
        const tag_NTime a = wnd->Trades()[k - 1].time, b = wnd->Trades()[k].time;
        EXPECT_LE(BacktestDate(a), BacktestDate(b)) << k;
    }
    ::SendMessageA(wnd->m_hWnd, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(wnd->View().cursor, 0);
    // Each press narrows the view. Ten are more than it takes: the view stops at 6 trades, or at
    // the number there is when fewer were closed.
    for (int i = 0; i < 10; ++i) ::SendMessageA(wnd->m_hWnd, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(wnd->View().ShownCount(), std::min<int>(6, static_cast<int>(closed)));
    ::SendMessageA(wnd->m_hWnd, WM_KEYDOWN, VK_END, 0);
    // The cursor counts from the first trade shown, so the trade it stands on is the sum of the
    // two. End puts it on the last trade.
    EXPECT_EQ(wnd->View().first + wnd->View().cursor, static_cast<int>(closed) - 1);
    ::SendMessageA(wnd->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    // Return opened the details of the trade under the cursor, which after End is the last one.
    ASSERT_NE(wnd->LastDetails(), nullptr);
    HWND one = ::GetDlgItem(wnd->LastDetails()->m_hWnd, IDC_BT_DETAIL_LIST);
    const int rows = static_cast<int>(::SendMessageA(one, LVM_GETITEMCOUNT, 0, 0));
    // A single trade is at least one buy and its closing record.
    ASSERT_GE(rows, 2);
    char type[32] = {};
    LVITEMA cell{};
    cell.iSubItem = 1;
    cell.pszText = type;
    cell.cchTextMax = sizeof type;
    ::SendMessageA(one, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&cell));
    // The list begins with the purchase, and its last line is the sell or the closing.
    EXPECT_STREQ(type, "买入");
    ::SendMessageA(one, LVM_GETITEMTEXTA, static_cast<WPARAM>(rows - 1), reinterpret_cast<LPARAM>(&cell));
    EXPECT_TRUE(std::strcmp(type, "卖出") == 0 || std::strcmp(type, "清仓") == 0) << type;
    char single[96] = {};
    ::GetWindowTextA(wnd->LastDetails()->m_hWnd, single, sizeof single);
    EXPECT_NE(std::string(single).find("单次交易明细"), std::string::npos) << single;
    wnd->LastDetails()->DestroyWindow();
    chart.DestroyWindow();
}

// The prompt driven from a timer while its modal loop runs: a wrong text keeps it open and selected, the
// exact one closes it with OK.
struct PromptDriver {
    // What the next tick does: 0 types the wrong text, 1 the right one, 2 means both were entered.
    int step = 0;
    bool stillOpenAfterWrong = false;
};
// A timer callback gets no data of the test's own, so it finds the driver here; null makes a late
// tick do nothing.
PromptDriver* g_prompt = nullptr;

// Finds the prompt among this thread's top-level windows by its exact caption. A hidden window
// does not count, and the result is null while no prompt is open. Returning FALSE ends the
// enumeration at the first hit.
HWND FindPrompt()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lParam) -> BOOL {
            char text[64] = {};
            GetWindowTextA(w, text, sizeof text);
            if (std::strcmp(text, "密码保护--请输入密码!") == 0 && IsWindowVisible(w)) {
                *reinterpret_cast<HWND*>(lParam) = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The prompt's modal loop dispatches timer messages, so this runs while DoModal has not yet
// returned. Ticks before the prompt is visible are ignored.
void CALLBACK PromptTick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dlg = FindPrompt();
    if (!dlg || !g_prompt) return;
    // "ab密" differs from the expected "Ab密" just in the case of one letter, so a comparison that
    // ignores case would close the prompt here. The text ends in a Chinese character to cover
    // multibyte passwords.
    if (g_prompt->step == 0) {
        ::SetDlgItemTextA(dlg, IDC_BT_PWD_EDIT, "ab密");
        ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        DWORD from = 0, to = 0;
        ::SendDlgItemMessageA(dlg, IDC_BT_PWD_EDIT, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                              reinterpret_cast<LPARAM>(&to));
        // The whole text selected (Wine counts it in characters, Windows in bytes).
        g_prompt->stillOpenAfterWrong = ::IsWindowVisible(dlg) != FALSE && from == 0 && to >= 3;
        g_prompt->step = 1;
    } else if (g_prompt->step == 1) {
        ::SetDlgItemTextA(dlg, IDC_BT_PWD_EDIT, "Ab密");
        ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        g_prompt->step = 2;
    } else {
        ::SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);  // a prompt that did not end: the test fails below
    }
}

TEST_F(ParamTestDialog, PasswordPromptTakesOnlyTheExactText)
{
    PromptDriver driver;
    g_prompt = &driver;
    // Started before DoModal, which does not return until the prompt ends. A timer without a
    // window is known by the returned number, which is needed to stop it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, PromptTick);
    CFormulaPwdDlg prompt(dialog.get());
    prompt.m_expected = "Ab密";
    prompt.m_label = "MA交易系统";
    const INT_PTR result = prompt.DoModal();
    ::KillTimer(nullptr, timer);
    g_prompt = nullptr;
    EXPECT_TRUE(driver.stillOpenAfterWrong);
    // The step alone would also be 2 if a later tick had cancelled the prompt; the result IDOK
    // below rules that out.
    EXPECT_EQ(driver.step, 2);
    EXPECT_EQ(result, IDOK);
}

class TestOptimiserHost : public IOptimiserHost {
public:
    int CurrentStock() override { return stock; }
    bool LocalDataReady(CWnd*, bool) override { return true; }
    void Closed(CWnd*) override {}
    // A negative number means that no stock is open, which the optimiser refuses with a message.
    int stock = -1;
};

// Both test windows offer the year before the market's data date (the fixture's day), whatever the local
// clock says, and a test over that period finds trades.
TEST_F(ParamTestDialog, TheDefaultPeriodIsTheYearBeforeTheMarketsDataDate)
{
    ASSERT_EQ(LiveState().dataDate, kToDate);
    // Reads both date pickers of a window as a pair of yyyymmdd numbers, start first. GDT_VALID
    // confirms that a date is set.
    auto pickers = [](HWND dlg) {
        std::pair<int, int> period;
        for (int id : {IDC_BT_DATE_FROM, IDC_BT_DATE_TO}) {
            SYSTEMTIME t{};
            EXPECT_EQ(::SendDlgItemMessageA(dlg, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)), GDT_VALID);
            (id == IDC_BT_DATE_FROM ? period.first : period.second) = t.wYear * 10000 + t.wMonth * 100 + t.wDay;
        }
        return period;
    };
    // The span contains 29 February 2024, so 365 days back is the 8th of June and not the 7th.
    const std::pair<int, int> year(20230608, kToDate);  // 365 days before 2024-06-07
    // A new dialog is needed, because SetUp has already put other dates into the fixture's own.
    CParamTestDlg fresh(host, *session, CALC_TRADING);
    fresh.SetEngine(calc.get());
    ASSERT_TRUE(fresh.Open(nullptr));
    EXPECT_EQ(pickers(fresh.m_hWnd), year);
    ::SendDlgItemMessageA(fresh.m_hWnd, IDC_BT_FORMULA, CB_SETCURSEL, static_cast<WPARAM>(ma), 0);
    ::SendMessageA(fresh.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BT_FORMULA, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(fresh.m_hWnd, IDC_BT_FORMULA)));
    ::SetDlgItemTextA(fresh.m_hWnd, IDC_BT_PARAM_FIRST, "5");
    ::SetDlgItemTextA(fresh.m_hWnd, IDC_BT_PARAM_FIRST + 1, "20");
    // The dates are left as the window offered them; formula and parameters are chosen as in
    // SetUp.
    fresh.AddStocks(stocks);
    ASSERT_TRUE(RunToEnd(fresh));
    int traded = 0;
    for (size_t i = 0; i < stocks.size(); ++i) traded += fresh.CellText(static_cast<int>(i), 1) != "----";
    EXPECT_GT(traded, 6);
    fresh.DestroyWindow();

    // The host is declared before the optimiser, so it is destroyed after it.
    TestOptimiserHost optimiserHost;
    CTestIndexDlg optimiser(optimiserHost, *session);
    optimiser.SetEngine(calc.get());
    ASSERT_TRUE(optimiser.Open(nullptr));
    EXPECT_EQ(pickers(optimiser.m_hWnd), year);
    optimiser.DestroyWindow();
}

TEST_F(ParamTestDialog, OptimiserBestEqualsAOneThreadRunAndNeedsAStock)
{
    TestOptimiserHost optimiserHost;
    {
        CTestIndexDlg none(optimiserHost, *session);
        none.SetEngine(calc.get());
        ASSERT_TRUE(none.Open(nullptr));
        // A formula is ticked, so the refusal comes from the missing stock and not from an empty
        // selection.
        none.SetChecked(ma, true);
        shell.messages.clear();
        EXPECT_FALSE(none.Run());
        ASSERT_FALSE(shell.messages.empty());
        EXPECT_EQ(shell.messages.back(), "请先打开一只股票的画面!");
        none.DestroyWindow();
    }
    optimiserHost.stock = 14;
    CTestIndexDlg optimiser(optimiserHost, *session);
    optimiser.SetEngine(calc.get());
    // Four threads here, while the run it is compared with below uses one.
    optimiser.SetThreads(4);
    ASSERT_TRUE(optimiser.Open(nullptr));
    HWND dlg = optimiser.m_hWnd;
    // "60分钟线" leaves only all local data.
    ::SendDlgItemMessageA(dlg, IDC_BT_PERIOD, CB_SETCURSEL, 4, 0);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_BT_PERIOD, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDC_BT_PERIOD)));
    // Period entry 4 switches the range choice off and entry 5 switches it on again, which the
    // next check confirms.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_BT_IDX_RANGE)));
    ::SendDlgItemMessageA(dlg, IDC_BT_PERIOD, CB_SETCURSEL, 5, 0);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_BT_PERIOD, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDC_BT_PERIOD)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_BT_IDX_RANGE)));
    ::SendDlgItemMessageA(dlg, IDC_BT_TARGET, CB_SETCURSEL, 7, 0);

    // Nothing ticked: done at once with a total of 0.
    ASSERT_TRUE(RunToEnd(optimiser));
    EXPECT_EQ(optimiser.Message(), "测试完毕!");
    EXPECT_EQ(optimiser.ItemText(IDC_BT_IDX_TOTAL), "0");

    const std::vector<unsigned char> before = ParamBlocks(calc->GetIndexInfo(CALC_TRADING, ma));
    optimiser.SetChecked(ma, true);
    ASSERT_TRUE(RunToEnd(optimiser));
    const tag_INDEXINFO* record = calc->GetIndexInfo(CALC_TRADING, ma);
    // The grid is derived from the formula's parameter record, so the expected total follows the
    // formula and is not a fixed number.
    const ParamGrid grid = ParamGrid::FromRecord(*record);
    EXPECT_EQ(optimiser.ItemText(IDC_BT_IDX_TOTAL), std::to_string(grid.combinations));
    EXPECT_EQ(optimiser.ItemText(IDC_BT_IDX_DONE), std::to_string(grid.combinations));
    EXPECT_EQ(ParamBlocks(calc->GetIndexInfo(CALC_TRADING, ma)), before);

    // The same stock and period as in the window, fetched directly, so that the reference run gets
    // its bars without the dialog.
    CLocalScreenMarket market(*g_StockData, *data, false);
    market.Prepare({14});
    std::vector<CALCBAR> bars;
    double capital = 0;
    market.FetchBars(14, 4, true, false, bars, &capital);
    OptimiserFormula f;
    f.formula = ma;
    f.grid = grid;
    COptimiserRun one;
    CalcInterface* engine = calc.get();
    // The factory makes a calculation object for a worker over the shared engine, and the run
    // takes ownership. The 7 is the target chosen in the combo box above, and the last argument is
    // the single thread.
    one.Start(
        bars, capital, {f}, 7, [engine] { return std::unique_ptr<IBacktestCalc>(new CWorkerBacktestCalc(*engine)); },
        1);
    // The results are read after Join, when the worker has finished.
    one.Join();
    // Number 0 is the position in the list passed to Start, not the engine's formula number.
    const OptimiserBest best = one.Best(0);
    ASSERT_TRUE(best.scored);
    char score[32];
    // The score is a fraction shown in percent with one decimal: 0.1234 reads "12.3".
    std::snprintf(score, sizeof score, "%3.1f", static_cast<double>(best.score) * 100);
    EXPECT_EQ(optimiser.CellText(ma, 1), score);
    EXPECT_EQ(optimiser.CellText(ma, 2), std::to_string(best.wins));
    EXPECT_EQ(optimiser.CellText(ma, 3), std::to_string(best.losses));
    EXPECT_EQ(optimiser.CellText(ma, 4), BestRowParams(best.params, best.paramCount));

    // "中止测试" pressed as the run first moves its bar: "测试中断!", the bar back at 0, the parameters as they
    // were, the count of combinations done so far, and the row as the whole run left it (a system is shown
    // again only when it was evaluated whole, with the same best).
    ASSERT_GT(grid.combinations, 50);
    // Columns 1 to 4 of the finished run are kept, since the stopped run below must leave them as
    // they are.
    std::vector<std::string> whole;
    for (int c = 1; c < 5; ++c) whole.push_back(optimiser.CellText(ma, c));
    {
        StopAtFirstProgress stopper(dlg, IDC_BT_PROGRESS);
        EXPECT_FALSE(RunToEnd(optimiser));
        // The bar had moved when the stop was pressed, so the 0 read below is a reset and not a
        // bar that never started.
        EXPECT_GT(stopper.PressedAt(), 0u);
    }
    EXPECT_EQ(optimiser.Message(), "测试中断!");
    EXPECT_EQ(::SendDlgItemMessageA(dlg, IDC_BT_PROGRESS, PBM_GETPOS, 0, 0), 0);
    const long long done = std::stoll(optimiser.ItemText(IDC_BT_IDX_DONE));
    EXPECT_GT(done, 0);
    // Not strictly less: combinations already under way may still be counted after the press.
    EXPECT_LE(done, grid.combinations);
    for (int c = 1; c < 5; ++c) EXPECT_EQ(optimiser.CellText(ma, c), whole[static_cast<size_t>(c - 1)]) << c;
    EXPECT_EQ(ParamBlocks(calc->GetIndexInfo(CALC_TRADING, ma)), before);
    EXPECT_FALSE(LiveState().calcBusy);
    // The start button can be used again, so the window has left its running state.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDOK)));
    optimiser.DestroyWindow();
}

// "修改公式": the client's prompt in front of the engine's editor, which then does not ask again.
struct EditDriver {
    std::string typed;  // typed into the client's prompt; empty: cancel it
    int prompts = 0;    // client prompts seen
    // Set when the formula editor is found open; the tick then cancels it so the call under test
    // can return.
    bool editorSeen = false;
    bool secondPrompt = false;  // a prompt seen while the editor was open
};
// Set while a case's timer runs and null otherwise.
EditDriver* g_edit = nullptr;

// Like FindPrompt, but for a caption of the caller's choice.
HWND FindCaption(const char* caption)
{
    // The callback has to be a lambda without captures to convert to a function pointer, so the
    // caption and the result travel together through the one LPARAM.
    struct Search {
        const char* caption;
        HWND found;
    } search{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lParam) -> BOOL {
            Search* s = reinterpret_cast<Search*>(lParam);
            char text[64] = {};
            GetWindowTextA(w, text, sizeof text);
            if (std::strcmp(text, s->caption) == 0 && IsWindowVisible(w)) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Plays the user while EditFormulaBehindPassword is held in modal windows. It answers the first
// prompt with the case's text or with Cancel, and closes the editor when it appears. Commands are
// posted, so the callback returns before the window acts on them.
void CALLBACK EditTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_edit) return;
    HWND prompt = FindCaption("密码保护--请输入密码!");
    // The first prompt is already answered at this point. Timer messages are delivered after
    // posted ones, so that prompt has handled its command before the next tick and is not mistaken
    // for a second.
    if (prompt && g_edit->prompts > 0) {
        // Any prompt after the client's own (the engine's, asking again) counts against the hand-off.
        g_edit->secondPrompt = true;
        ::PostMessageA(prompt, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (prompt) {
        ++g_edit->prompts;
        if (g_edit->typed.empty()) {
            ::PostMessageA(prompt, WM_COMMAND, IDCANCEL, 0);
        } else {
            ::SetDlgItemTextA(prompt, IDC_BT_PWD_EDIT, g_edit->typed.c_str());
            ::PostMessageA(prompt, WM_COMMAND, IDOK, 0);
        }
        return;
    }
    if (HWND editor = FindCaption("公式编辑器")) {
        g_edit->editorSeen = true;
        ::PostMessageA(editor, WM_COMMAND, IDCANCEL, 0);
    }
}

TEST_F(ParamTestDialog, EditFormulaAsksForThePasswordOnce)
{
    // The formula written to UserFormula.txt during suite setup, with the password Ab1.
    const int guarded = calc->GetIndexNo(CALC_TRADING, "GUARDSYS");
    ASSERT_GE(guarded, 0);
    struct Case {
        const char* what;
        int formula;
        std::string typed;
        bool opened;
        int prompts;
    };
    // The three paths: a formula without a password, a prompt that is cancelled, and a prompt
    // answered correctly. An empty text means Cancel, and in the first case it is not used, as no
    // prompt is expected.
    const Case cases[] = {{"without a password the editor opens at once", ma, "", true, 0},
                          {"Cancel in the prompt opens nothing", guarded, "", false, 1},
                          {"the right password opens the editor without a second prompt", guarded, "Ab1", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a driver of its own, so its counts start at zero.
        EditDriver driver;
        driver.typed = c.typed;
        g_edit = &driver;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, EditTick);
        // Returns after the prompt and the editor are gone; the timer above is what closes them.
        const bool opened = EditFormulaBehindPassword(dialog.get(), *calc, CALC_TRADING, c.formula, 4);
        ::KillTimer(nullptr, timer);
        g_edit = nullptr;
        EXPECT_EQ(opened, c.opened);
        // The return value alone is not trusted: the editor must have been seen on screen exactly
        // when the call says it was opened.
        EXPECT_EQ(driver.editorSeen, c.opened);
        EXPECT_EQ(driver.prompts, c.prompts);
        EXPECT_FALSE(driver.secondPrompt);
    }
}

}  // namespace

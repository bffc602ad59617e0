// Condition screening over the fixture market: the dialog's run against a plain loop over the same adjusted
// bars, on 1, 2 and 4 threads, and the dialog's rules (table order, the 30th condition, refused periods, a
// stop, the OR of a loaded file, failed and uncompiled formulas).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analysis/condition_select_dlg.h"
#include "analysis/formula_bridge.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "res/analysis_dialogs_res.h"
#include "tests/analysis/run_to_end.h"
#include "tests/harness/pump_until.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Runs the condition screening dialog over a fixture market in a temporary folder and compares the
// stocks it writes to user block 1, called TJG here, with those found by a plain loop. Suite setup
// writes the market and formula files, then loads the session and the engine, which the tests
// share; each test opens its own dialog. The helpers set the dialog's controls and send
// notifications, RunToEnd carries the run out, and TjgStocks or TjgBytes reads the result back
// from disk. Block 1 and LiveState outlive a test, so a test that needs a known starting block
// saves one first.
class TestConditionHost : public IConditionSelectHost {
public:
    bool ChangeRange(CWnd*, std::vector<ScreenRange>&) override { return false; }
    int ChooseBlock(CWnd*) override { return -3; }
    bool LocalDataReady(CWnd*, int) override { return true; }
    void Closed(CWnd*) override { ++closed; }
    void RefreshQuotesIfDue() override {}  // asked by the scheme dialog only
    int closed = 0;
};

// CROSS gets neither its second argument nor its closing parenthesis, so this condition loads
// under its name but stays uncompiled. The last scheme of TheDialogsRules relies on that.
constexpr char kBrokenFormula[] =
    "#FORMULA\r\nKIND=1\r\nNAME=坏条件\r\nDESC=编译不过\r\nCATEGORY=20\r\nSOURCE:\r\nCROSS(MA(CLOSE,5);\r\n#END\r\n";

class ConditionScreening : public ::testing::Test {
protected:
    // The order matters: the user's formula file has to be on disk before the engine's Init reads
    // the folder, and g_StockData is dereferenced for the outside data only after the session has
    // loaded.
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("cond_select"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 300;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
        const std::string user = fixture::UserFolderOf(*home);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Init opens it. Binary mode keeps the \r\n pairs as written.
        std::ofstream(user + "UserFormula.txt", std::ios::binary) << kBrokenFormula;
        std::strncpy(session->State().userFolder, user.c_str(), sizeof session->State().userFolder - 1);
        ASSERT_TRUE(session->Load(false));
        std::strncpy(LiveState().dataFolder, fixture::DataFolderOf(*home).c_str(), sizeof LiveState().dataFolder - 1);
        LiveState().quoteHostOnline = false;
        LiveState().mainFrameAlive = true;  // the run pumps this thread's messages
        ASSERT_GE(calc->Init(home->c_str(), user.c_str(), "", ""), 1);
        data = new COutsideData(*g_StockData, outsideShell);
        InstallOutsideData(data);
    }
    static void TearDownTestSuite()
    {
        // The global pointer is cleared before the object is deleted, so it never points at freed
        // memory.
        InstallOutsideData(nullptr);
        delete data;
        fixture::RemoveFolder(*home);
        delete home;
    }
    void SetUp() override
    {
        dialog = std::make_unique<CConditionSelectDlg>(host, *session);
        dialog->SetEngine(calc.get());
        ASSERT_TRUE(dialog->Open(nullptr));
    }
    void TearDown() override
    {
        // The window goes first, while the dialog object still exists to handle its last messages;
        // the unique_ptr frees the object afterwards. The handle is null if the window is already
        // gone.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
    }

    HWND Dlg() const { return dialog->m_hWnd; }
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand. The engine's formula number serves as the row in the box, which holds only
    // while the box lists the conditions in engine order.
    void ChooseFormula(const char* name)
    {
        const int number = calc->GetIndexNo(CALC_CONDITION, name);
        ASSERT_GE(number, 0) << name;
        ::SendDlgItemMessageA(Dlg(), IDC_ANL_COND_FORMULA, CB_SETCURSEL, static_cast<WPARAM>(number), 0);
        ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_ANL_COND_FORMULA, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(Dlg(), IDC_ANL_COND_FORMULA)));
    }
    // Takes a position in the period list, not a period code: 5 is 日线 and 6 is 周线, while their
    // codes are 4 and 5.
    void ChoosePeriod(int position)
    {
        ::SendDlgItemMessageA(Dlg(), IDC_ANL_COND_PERIOD, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_ANL_COND_PERIOD, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(Dlg(), IDC_ANL_COND_PERIOD)));
    }
    // AddCondition takes no arguments, so the formula and the period must both be set in the
    // controls before it is called.
    void Add(const char* name, int position)
    {
        ChooseFormula(name);
        ChoosePeriod(position);
        dialog->AddCondition();
    }
    // CheckRadioButton only changes the marks, so the click is sent separately to let the dialog
    // react. Zero means AND, any other value OR.
    void SetLogic(int logic)
    {
        ::CheckRadioButton(Dlg(), IDC_ANL_COND_AND, IDC_ANL_COND_OR, logic ? IDC_ANL_COND_OR : IDC_ANL_COND_AND);
        ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(logic ? IDC_ANL_COND_OR : IDC_ANL_COND_AND, BN_CLICKED), 0);
    }
    // Dates are yyyymmdd numbers. Checking the box this way sends no click, so the run has to pick
    // up the history choice from the control itself.
    void SetHistory(int from, int to)
    {
        ::CheckDlgButton(Dlg(), IDC_ANL_COND_HISTORY, BST_CHECKED);
        for (int id : {IDC_ANL_COND_DATE_FROM, IDC_ANL_COND_DATE_TO}) {
            const int d = id == IDC_ANL_COND_DATE_FROM ? from : to;
            SYSTEMTIME t{};
            // 20240607 splits into 20240607 / 10000 = 2024, 202406 % 100 = 6 and 20240607 % 100 =
            // 7.
            t.wYear = static_cast<WORD>(d / 10000);
            t.wMonth = static_cast<WORD>(d / 100 % 100);
            t.wDay = static_cast<WORD>(d % 100);
            ::SendDlgItemMessageA(Dlg(), id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
        }
    }
    // Reads the block file anew on each call, so a comparison sees what is on disk. A file that
    // can't be opened gives an empty string.
    static std::string TjgBytes()
    {
        std::ifstream in(GetBlockFilePath(1), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static std::vector<int> TjgStocks()
    {
        std::vector<int16_t> out(kMaxBlockStocks);
        const int n = ReadUserBlock(1, out.data());
        // A negative count is taken as 0, giving an empty list instead of an end iterator before
        // the beginning.
        return std::vector<int>(out.begin(), out.begin() + std::max(n, 0));
    }

    // The plain loop: the default range, the same adjusted bars, the conditions written out.
    std::vector<int> Direct(int logic, bool history, int from, int to) const
    {
        const ScreenRange ranges[2] = {dialog->m_ranges[0], dialog->m_ranges[1]};
        std::vector<int16_t> found(kMaxBlockStocks);
        // The merged list fixes the order of the result, and the tests compare vectors, so the
        // dialog must save its hits in this same order.
        const int n = MergeCategoryLists(ranges, 2, found.data(), kMaxBlockStocks);
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            STOCKRECORD* s = g_StockData->GetStockByIndex(found[static_cast<size_t>(i)]);
            // Written as a negated "greater than" so that a NaN previous close is skipped too,
            // along with zero and negative ones.
            if (!s || !(g_StockData->GetPrevClose(s) > 0.0001f)) continue;
            bool any = false, all = true;
            for (const ConditionEntry& e : dialog->Table().entries) {
                const int32_t position = e.period;
                // The entry stores a list position, but the bar query wants a period code, so
                // position 5 becomes code 4.
                const int code = PeriodCodeOfPosition(position);
                const std::vector<BARRECORD> bars =
                    g_StockData->StockBars(s, BarQuery()
                                                  .Period(code)
                                                  .Dates(BarDates::ThroughBarAtEnd, 0, 99991231)
                                                  .Adjusted(BarAdjust::Forward, false));
                const std::string name = ConditionName(e);
                // For 连续上涨 the first parameter is the number of rising bars; for the average cross
                // the two are the lengths of the first and second average.
                const int32_t p0 = e.params[0], p1 = e.params[1];
                std::vector<bool> hold(bars.size(), false);
                for (size_t k = 0; k < bars.size(); ++k) {
                    if (name == "连续上涨") {
                        bool every = k + 1 >= static_cast<size_t>(p0);
                        // The window is the last p0 bars up to k: with p0 = 3 and k = 5 it starts
                        // at 6 - 3 = 3 and covers bars 3, 4 and 5. The min keeps the unsigned
                        // subtraction from wrapping near the start, where the flag is already
                        // false. A bar that closes at its open breaks the run.
                        for (size_t j = k + 1 - std::min<size_t>(k + 1, static_cast<size_t>(p0)); every && j <= k; ++j)
                            every = static_cast<float>(bars[j].close) > static_cast<float>(bars[j].open);
                        hold[k] = every;
                        continue;
                    }
                    // Mean of the len closes ending at bar "at", summed afresh each time so no
                    // rounding is carried along. Too few bars give NaN: with len = 5, bar 3 has
                    // none and bar 4 is the first with a value.
                    auto ma = [&](size_t at, int len) {
                        if (at + 1 < static_cast<size_t>(len)) return std::nan("");
                        double sum = 0;
                        for (size_t j = at + 1 - static_cast<size_t>(len); j <= at; ++j)
                            sum += static_cast<float>(bars[j].close);
                        return sum / len;
                    };
                    // The first bar has no bar before it to cross from, and k - 1 would wrap
                    // around.
                    if (k == 0) continue;
                    const double a = ma(k, p0), b = ma(k, p1), a0 = ma(k - 1, p0), b0 = ma(k - 1, p1);
                    // A cross needs the first average above the second now and at or below it one
                    // bar earlier, so equality on the earlier bar counts. With lengths 5 and 10
                    // the earlier bar needs ten closes, so k = 10 is the first bar that can hold.
                    hold[k] =
                        !std::isnan(a0) && !std::isnan(b0) && !std::isnan(a) && !std::isnan(b) && a > b && a0 <= b0;
                }
                // Without history only the newest bar decides. The empty check comes before
                // back(), which must not be called on an empty vector.
                bool holds = !history && !bars.empty() && hold.back();
                // With history one hit inside the range is enough, both end dates included. Each
                // condition is judged by itself, so under AND two conditions may hold on different
                // dates.
                for (size_t k = 0; history && k < bars.size(); ++k) {
                    const int date = static_cast<int>(bars[k].date);
                    holds = holds || (hold[k] && date >= from && date <= to);
                }
                any = any || holds;
                all = all && holds;
            }
            if (logic ? any : all) out.push_back(found[static_cast<size_t>(i)]);
        }
        return out;
    }

    static std::string* home;
    static ConsoleShell shell;
    static std::unique_ptr<CMarketSession> session;
    static std::unique_ptr<CalcInterface> calc;
    static COfflineOutsideShell outsideShell;
    static COutsideData* data;
    // Declared before the dialog, so it is destroyed after it and the dialog's reference to it
    // stays valid.
    TestConditionHost host;
    std::unique_ptr<CConditionSelectDlg> dialog;
};

std::string* ConditionScreening::home = nullptr;
ConsoleShell ConditionScreening::shell("condition_select_test");
// The session is built from the shell, so the shell must be defined above it: statics in one
// source file are initialised in the order of their definitions.
std::unique_ptr<CMarketSession> ConditionScreening::session =
    std::make_unique<CMarketSession>(ConditionScreening::shell);
std::unique_ptr<CalcInterface> ConditionScreening::calc = std::make_unique<CalcInterface>();
COfflineOutsideShell ConditionScreening::outsideShell;
COutsideData* ConditionScreening::data = nullptr;

TEST_F(ConditionScreening, EqualsThePlainLoopOnEveryThreadCount)
{
    // Daily and weekly conditions are mixed so that one run has to fetch bars of two periods for a
    // stock.
    Add("均线金叉", 5);
    Add("连续上涨", 6);
    Add("均线金叉", 6);
    const int from = 20240301, to = 20240607;
    for (int logic : {0, 1}) {
        for (bool history : {false, true}) {
            SCOPED_TRACE(std::string(logic ? "OR" : "AND") + (history ? " history" : " latest"));
            SetLogic(logic);
            if (history)
                SetHistory(from, to);
            else
                ::CheckDlgButton(Dlg(), IDC_ANL_COND_HISTORY, BST_UNCHECKED);
            // Worked out once per setting and before the runs, so the three thread counts are
            // measured against the same list.
            const std::vector<int> expected = Direct(logic, history, from, to);
            std::string first;
            for (int threads : {1, 2, 4}) {
                dialog->SetThreads(threads);
                ASSERT_TRUE(RunToEnd(*dialog, -1)) << threads;
                EXPECT_EQ(TjgStocks(), expected) << threads;
                if (threads == 1) {
                    first = TjgBytes();
                } else {
                    // Stricter than comparing stocks: the saved file must match the single-thread
                    // one byte for byte, whatever order the threads finish in.
                    EXPECT_EQ(TjgBytes(), first) << threads;
                }
            }
            // Guards against two empty lists agreeing. Only OR over a date range is required to
            // find something here; the narrower settings may rightly find nothing.
            if (logic == 1 && history) {
                EXPECT_FALSE(expected.empty());
            }
        }
    }
    EXPECT_FALSE(LiveState().calcBusy);
}

// "停止选股" pressed while the run goes, once it has shown its progress: TJG stays as it was, the progress and
// the hits are cleared and the dialog is free again; the next run goes to its end with the plain loop's stocks.
TEST_F(ConditionScreening, AStopDuringTheRunKeepsTJGAndTheNextRunFinishes)
{
    Add("均线金叉", 5);
    Add("连续上涨", 6);
    Add("均线金叉", 6);
    SetLogic(1);
    SetHistory(20240301, 20240607);
    const std::vector<int> expected = Direct(1, true, 20240301, 20240607);
    ASSERT_FALSE(expected.empty());
    // Empties the block first. As the expected list is not empty, a stopped run that saved its
    // full result would change the bytes.
    ASSERT_EQ(SaveStocksToBlock(nullptr, 0, 1, false), BlockError::None);
    const std::string before = TjgBytes();
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        dialog->SetThreads(threads);
        {
            StopAtFirstProgress stopper(Dlg(), IDC_ANL_COND_PROGRESS);
            EXPECT_FALSE(RunToEnd(*dialog, -1));
            // Shows that the stop was really pressed after progress appeared, and not that the run
            // failed for some other reason.
            EXPECT_GT(stopper.PressedAt(), 0u);
        }
        EXPECT_EQ(TjgBytes(), before);
        EXPECT_EQ(::SendDlgItemMessageA(Dlg(), IDC_ANL_COND_PROGRESS, PBM_GETPOS, 0, 0), 0);
        // Starts as "x" so that the empty text checked below must have come from the control.
        char selected[32] = "x";
        ::GetDlgItemTextA(Dlg(), IDC_ANL_COND_SELECTED, selected, sizeof selected);
        EXPECT_STREQ(selected, "");
        EXPECT_FALSE(LiveState().calcBusy);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(Dlg(), IDC_ANL_COND_RUN)));
        EXPECT_EQ(host.closed, 0);
    }
    // Still on 4 threads, the last value set by the loop, and with the same dialog that was
    // stopped twice.
    ASSERT_TRUE(RunToEnd(*dialog, -1));
    EXPECT_EQ(TjgStocks(), expected);
    EXPECT_FALSE(LiveState().calcBusy);
}

TEST_F(ConditionScreening, TheDialogsRules)
{
    // 日线, 周线, 日线 keep the periods together, in the list as in the table.
    Add("均线金叉", 5);
    Add("均线金叉", 6);
    Add("连续上涨", 5);
    ASSERT_EQ(dialog->Table().entries.size(), 3u);
    const int32_t periods[3] = {dialog->Table().entries[0].period, dialog->Table().entries[1].period,
                                dialog->Table().entries[2].period};
    EXPECT_EQ(periods[0], 5);
    EXPECT_EQ(periods[1], 5);
    EXPECT_EQ(periods[2], 6);
    char line[128] = {};
    ::SendDlgItemMessageA(Dlg(), IDC_ANL_COND_LIST, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, ConditionListLine(dialog->Table().entries[2]).c_str());
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(Dlg(), IDC_ANL_COND_OR)));

    // The 30th condition is refused.
    for (int i = 3; i < 29; ++i) Add("连续上涨", 5);
    // Three conditions from above and 26 from the loop make 29, the most the table takes.
    ASSERT_EQ(dialog->Table().entries.size(), 29u);
    Add("连续上涨", 5);
    EXPECT_EQ(dialog->Table().entries.size(), 29u);

    // 1分钟 and 多分钟 are refused and leave TJG as it was.
    ASSERT_EQ(SaveStocksToBlock(nullptr, 0, 1, false), BlockError::None);
    const std::string before = TjgBytes();
    for (int position : {0, 8}) {
        ChoosePeriod(position);
        // No condition is added for these periods; choosing one in the period box is enough for
        // Run to refuse.
        EXPECT_FALSE(dialog->Run(-1)) << position;
        EXPECT_EQ(TjgBytes(), before);
    }
    // Puts 日线 back; otherwise the next run would be refused for its period and the stop would go
    // untested.
    ChoosePeriod(5);

    // A stop leaves TJG untouched: the close button, pressed during the run.
    ::PostMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The posted close message waits in the queue until the run pumps messages, so it arrives
    // while the run is going. There it means stop, which is why the host's closed count stays 0.
    EXPECT_FALSE(RunToEnd(*dialog, -1));
    EXPECT_EQ(TjgBytes(), before);
    EXPECT_FALSE(LiveState().calcBusy);
    EXPECT_EQ(host.closed, 0);

    // A file of logic 5 loads as OR.
    ConditionTable table;
    table.logic = 5;
    table.entries = {MakeConditionEntry("连续上涨", {1}, 5), MakeConditionEntry("均线金叉", {5, 10}, 5)};
    std::string bytes = EncodeConditionFile(table);
    std::ofstream(fixture::UserFolderOf(*home) + "five.Con", std::ios::binary) << bytes;
    ASSERT_TRUE(dialog->LoadSchemeFile("five.Con"));
    EXPECT_EQ(dialog->Table().logic, 1);
    EXPECT_EQ(::IsDlgButtonChecked(Dlg(), IDC_ANL_COND_OR), static_cast<UINT>(BST_CHECKED));

    // With OR, a stock whose previous close is 0 is never selected, though its condition holds.
    SetHistory(20000101, 20240607);
    // The scheme loaded above asks for one rising bar or a cross, and the range reaches back to
    // 2000, so hits are easy to come by. The first of them is the stock whose quote is changed.
    std::vector<int> scopeHits = Direct(1, true, 20000101, 20240607);
    ASSERT_FALSE(scopeHits.empty());
    STOCKRECORD* s = g_StockData->GetStockByIndex(scopeHits.front());
    QUOTERECORD q{};
    g_StockData->GetStockQuote(s, &q);
    // The full quote is kept because the stock table is shared by the suite; it is written back
    // once the run has been checked.
    const QUOTERECORD saved = q;
    q.prevClose = 0;
    // SetStockQuote wants the position within the market, while index runs over both. If market 0
    // held 100 stocks, index 103 would become position 3.
    const int position =
        s->index < g_StockData->GetMarketStockCount(0) ? s->index : s->index - g_StockData->GetMarketStockCount(0);
    g_StockData->SetStockQuote(s->market, position, &q);
    ASSERT_TRUE(RunToEnd(*dialog, -1));
    const std::vector<int> hits = TjgStocks();
    EXPECT_FALSE(hits.empty());
    EXPECT_EQ(std::count(hits.begin(), hits.end(), scopeHits.front()), 0);
    g_StockData->SetStockQuote(s->market, position, &saved);

    // An uncompiled formula under AND selects nothing.
    table.logic = 0;
    table.entries = {MakeConditionEntry("连续上涨", {1}, 5), MakeConditionEntry("坏条件", {}, 5)};
    bytes = EncodeConditionFile(table);
    std::ofstream(fixture::UserFolderOf(*home) + "broken.Con", std::ios::binary) << bytes;
    ASSERT_TRUE(dialog->LoadSchemeFile("broken.Con"));
    ASSERT_TRUE(RunToEnd(*dialog, -1));
    // The run still finishes normally, but the broken condition counts as not holding, so AND
    // fails for each stock even where 连续上涨 holds.
    EXPECT_TRUE(TjgStocks().empty());

    // Idle, the close button closes.
    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(host.closed, 1);
}

}  // namespace

// Smart selection and custom screening over the fixture market, as the windows run them: the calculation
// with its cache (the second opening within the hour computes nothing and asks nothing), the smart dialog's
// tabs, counts, icons, notes and saved block, and the custom dialog's run against a direct evaluation, its
// 51st condition and its ".Cus" round trip.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analysis/custom_select_dlg.h"
#include "analysis/smart_select_dlg.h"
#include "base/file_replace.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "res/analysis_select_res.h"
#include "tests/analysis/run_to_end.h"
#include "tests/harness/pump_until.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Collects the messages in place of showing them and answers 1 at once, so no message box halts a
// test and the last text can be checked afterwards.
class SelectTestShell : public ConsoleShell {
public:
    SelectTestShell() : ConsoleShell("smart_custom_dlg_test") {}
    int ShowMessage(HWND, const char* text, const char*, unsigned) override
    {
        messages.push_back(text);
        return 1;
    }
    std::vector<std::string> messages;
};

// Answers from fields the test sets and records what the dialog tells it. shownBlock and
// shownStock start at values that no real call here gives, so an unchanged field means that no
// call came.
class SmartTestHost : public ISmartSelectHost {
public:
    bool LocalDataReady(CWnd*) override
    {
        ++dataChecks;
        return true;
    }
    void RefreshQuotesIfDue() override {}
    int ChooseBlock(CWnd*) override { return block; }
    void ShowBlock(int listNumber) override { shownBlock = listNumber; }
    void ShowStock(int stock) override { shownStock = stock; }
    void Closed(CWnd*, int t, int l) override
    {
        top = t;
        left = l;
        ++closed;
    }
    int dataChecks = 0, block = -1, shownBlock = -9, shownStock = -1, top = 0, left = 0, closed = 0;
};

// Stands in for the frame and for the condition editor. The test sets op and value before it adds
// a condition, and the edit call turns them into an entry for the selected figure as if the user
// had accepted it.
class CustomTestHost : public ICustomSelectHost {
public:
    bool ChangeRange(CWnd*, std::vector<ScreenRange>&) override { return false; }
    int ChooseBlock(CWnd*) override { return -3; }
    bool LocalDataReady(CWnd*, int) override { return true; }
    void Closed(CWnd*) override { ++closed; }
    void RefreshQuotesIfDue() override {}
    bool EditCustomCondition(CWnd*, const SelFigureInfo& figure, CustomScreenEntry& entry, bool) override
    {
        entry = MakeCustomScreenEntry(figure.id, op, value);
        return true;
    }
    int op = 0;
    double value = 0;
    int closed = 0;
};

// Binary, so that line ends and cache bytes come back unchanged. A file that cannot be opened
// reads as an empty string.
std::string SelectFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The calculation as the frame runs it: begun, and a run waited for (messages flowing) until it has ended.
// Whether the engine was filled.
bool CalcToEnd(CMarketSession& session, CSmartSelect& engine, ISmartSelectHost& host, CalcInterface& calc,
               const SmartSelectSetup& setup)
{
    CSmartSelectCalc run(session, engine, host, calc);
    bool ended = false, filled = false;
    // Begin has three outcomes. Filled and Declined are known at once and returned without
    // waiting; with Running the result comes later through the callback, which needs the message
    // pump below to get there.
    switch (run.Begin(nullptr, setup, [&](bool f) {
        ended = true;
        filled = f;
    })) {
    case CSmartSelectCalc::Start::Filled: return true;
    case CSmartSelectCalc::Start::Declined: return false;
    case CSmartSelectCalc::Start::Running: break;
    }
    EXPECT_TRUE(PumpUntil([&] { return ended; }, 120000)) << "the calculation did not end";
    // By the time the callback has come, the run must count as ended and the shared busy flag must
    // be released, or a later calculation would find it still set.
    EXPECT_FALSE(run.Running());
    EXPECT_FALSE(LiveState().calcBusy);
    return filled;
}

// Presses the progress window's Cancel as the window first shows a stock (the stop is posted, as a click
// comes, and taken between two steps of the run).
class CancelAtFirstStock {
public:
    // Replaces the window procedure of the progress window's text control, since a new text there
    // is the sign that a stock is being shown. s_active is set first because TextProc relies on it
    // from its first message on.
    explicit CancelAtFirstStock(CProgressWnd& window) : m_window(window.m_hWnd), m_text(window.StatusText().m_hWnd)
    {
        s_active = this;
        m_original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(m_text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CancelAtFirstStock::TextProc)));
    }
    ~CancelAtFirstStock()
    {
        // The run destroys its window when it ends, usually before this object goes, so the old
        // procedure is put back just when the control still exists.
        if (::IsWindow(m_text)) ::SetWindowLongPtrA(m_text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
        s_active = nullptr;
    }
    CancelAtFirstStock(const CancelAtFirstStock&) = delete;
    CancelAtFirstStock& operator=(const CancelAtFirstStock&) = delete;

    bool Pressed() const { return m_pressed; }

private:
    static LRESULT CALLBACK TextProc(HWND text, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CancelAtFirstStock* self = s_active;
        // The original procedure runs first, so the text is in place before the stop is asked for.
        // It is reached through CallWindowProcA because the value saved from SetWindowLongPtrA may
        // be a handle and not a plain function address.
        const LRESULT result = ::CallWindowProcA(self->m_original, text, message, wParam, lParam);
        // The flag lets one text through as the trigger; the texts that follow post no second
        // Cancel.
        if (message == WM_SETTEXT && !self->m_pressed) {
            self->m_pressed = true;
            HWND button = ::GetDlgItem(self->m_window, CProgressWnd::IDC_PROGRESS_CANCEL);
            ::PostMessageA(self->m_window, WM_COMMAND, MAKEWPARAM(CProgressWnd::IDC_PROGRESS_CANCEL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(button));
        }
        return result;
    }

    // A window procedure receives no object pointer, so the active object is found here. That
    // allows one such object at a time.
    static inline CancelAtFirstStock* s_active = nullptr;
    HWND m_window;
    HWND m_text;
    WNDPROC m_original = nullptr;
    bool m_pressed = false;
};

// The smart selection's setup of the fixture's data day, with no cache of an earlier run.
SmartSelectSetup FreshSmartSetup()
{
    SmartSelectSetup setup;
    // Needs the session loaded, as both the user folder and the data date come from LiveState().
    setup.cachePath = UserFile(LiveState(), "CleCache.Tmp");
    setup.dataDate = LiveState().dataDate;
    // A fixed time instead of the clock: the tests age the cache by adding seconds to it.
    setup.now = 1765670000;
    ::DeleteFileA(setup.cachePath.c_str());
    return setup;
}

// Market, session, engine and outside data live for the whole suite. Unlike the data, the dialogs
// and hosts are made inside the tests, so each test decides when a window opens and closes.
class SelectWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("smart_custom"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 260;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
        const std::string user = fixture::UserFolderOf(*home);
        // The user and home folders are set before the load, and the outside data is built over
        // g_StockData after it. The remaining LiveState() fields describe a client that is running
        // without a quote host.
        std::strncpy(session->State().userFolder, user.c_str(), sizeof session->State().userFolder - 1);
        std::strncpy(session->State().homeFolder, home->c_str(), sizeof session->State().homeFolder - 1);
        ASSERT_TRUE(session->Load(false));
        std::strncpy(LiveState().dataFolder, fixture::DataFolderOf(*home).c_str(), sizeof LiveState().dataFolder - 1);
        LiveState().quoteHostOnline = false;
        LiveState().mainFrameAlive = true;
        ASSERT_GE(calc->Init(home->c_str(), user.c_str(), "", ""), 1);
        data = new COutsideData(*g_StockData, outsideShell);
        InstallOutsideData(data);
    }
    static void TearDownTestSuite()
    {
        // Withdrawn from its global place before the delete, so that no pointer to the freed
        // object stays there.
        InstallOutsideData(nullptr);
        delete data;
        fixture::RemoveFolder(*home);
        delete home;
    }
    // The shell is shared by the suite, so messages of an earlier test are dropped before the next
    // one starts.
    void SetUp() override { shell.messages.clear(); }

    static std::string* home;
    static SelectTestShell shell;
    static std::unique_ptr<CMarketSession> session;
    static std::unique_ptr<CalcInterface> calc;
    static COfflineOutsideShell outsideShell;
    static COutsideData* data;
};

std::string* SelectWindows::home = nullptr;
// Has to be defined above the session: statics of one source file are initialised in this order,
// and the session is constructed from the shell.
SelectTestShell SelectWindows::shell;
std::unique_ptr<CMarketSession> SelectWindows::session = std::make_unique<CMarketSession>(SelectWindows::shell);
std::unique_ptr<CalcInterface> SelectWindows::calc = std::make_unique<CalcInterface>();
COfflineOutsideShell SelectWindows::outsideShell;
COutsideData* SelectWindows::data = nullptr;

// The engine filled by the first calculation is the reference for the cached and the repeated one,
// and later the data source of both dialogs. setup.now moves forward between the calculations and
// is what ages the cache.
TEST_F(SelectWindows, SmartSelectionCalculatesOnceAndItsDialogShowsTheConditions)
{
    SmartTestHost host;
    SmartSelectSetup setup = FreshSmartSetup();
    CSmartSelect engine;
    ASSERT_TRUE(CalcToEnd(*session, engine, host, *calc, setup));
    EXPECT_EQ(host.dataChecks, 1);
    ASSERT_GT(engine.Count(), 10);
    // Order counts as well as content: the engine keeps the stocks in the sequence of the list it
    // was given.
    EXPECT_EQ(engine.Stocks(), SmartSelectStockList(session->StockData()));
    const std::string cache = SelectFileText(setup.cachePath);
    // The cache is 9 bytes of header and 12 bytes a stock, so 100 stocks take 1209 bytes.
    EXPECT_EQ(cache.size(), 9u + 12u * static_cast<size_t>(engine.Count()));

    // Within the hour: everything from the cache, no data check, the same values.
    CSmartSelect again;
    // Half an hour on, inside the hour for which the cache holds.
    setup.now += 1800;
    ASSERT_TRUE(CalcToEnd(*session, again, host, *calc, setup));
    EXPECT_EQ(host.dataChecks, 1);
    // Known counts the stocks taken from the cache; equal to Count, it means that nothing was
    // calculated.
    EXPECT_EQ(again.Known(), again.Count());
    EXPECT_EQ(again.Flags(), engine.Flags());
    EXPECT_EQ(again.Patterns(), engine.Patterns());
    EXPECT_EQ(SelectFileText(setup.cachePath), cache);
    // 25 hours later: calculated again, the cache rewritten with the new time.
    CSmartSelect later;
    // Added to the 1800 seconds above, this makes the cache 91,800 seconds old, since the second
    // opening did not rewrite it.
    setup.now += 25 * 3600;
    ASSERT_TRUE(CalcToEnd(*session, later, host, *calc, setup));
    EXPECT_EQ(host.dataChecks, 2);
    EXPECT_EQ(later.Known(), 0);
    // The market has not changed, so a fresh calculation must give the same flags as the first.
    EXPECT_EQ(later.Flags(), engine.Flags());
    // The time is part of the first four bytes, so they differ although the stocks and their
    // values are the same.
    EXPECT_NE(SelectFileText(setup.cachePath).substr(0, 4), cache.substr(0, 4));

    // The dialog.
    const std::string notes = *home + "cleinfo.dat";
    std::ofstream(notes, std::ios::binary)
        << "?JB0000\r\n小盘次新股: 流通股本小,上市不久.\r\n第二行\r\n?JB0001\r\n中盘\r\n";
    CSmartSelectDlg dialog(engine, host, *session);
    // Set before Open, which decides by this file whether the notes button is shown.
    dialog.m_notesPath = notes;
    ASSERT_TRUE(dialog.Open(nullptr));
    HWND dlg = dialog.m_hWnd;
    EXPECT_EQ(::SendDlgItemMessageA(dlg, IDC_SMART_TABS, TCM_GETITEMCOUNT, 0, 0), 6);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dlg, IDC_SMART_NOTES)));
    for (int tab = 0; tab < 6; ++tab) {
        SCOPED_TRACE(tab);
        dialog.SelectTab(tab);
        const auto rows = CSmartSelectDlg::TabRows(tab);
        ASSERT_EQ(::SendDlgItemMessageA(dlg, IDC_SMART_CONDITIONS, LVM_GETITEMCOUNT, 0, 0),
                  static_cast<LRESULT>(rows.size()));
        // Choosing a tab also selects its first condition, which is why the stock list and the
        // count can be checked for row 0 without a further selection.
        EXPECT_EQ(dialog.Condition(), 0);
        for (size_t r = 0; r < rows.size(); ++r) {
            std::vector<int> expect;
            // The first four tabs list patterns and the last two traits, and the two kinds are
            // asked from the engine by different calls.
            if (tab < 4)
                engine.StocksWithPattern(rows[r].first, expect);
            else
                engine.StocksWithTrait(rows[r].first, expect);
            LVITEMA item{};
            item.mask = LVIF_IMAGE;
            item.iItem = static_cast<int>(r);
            ::SendDlgItemMessageA(dlg, IDC_SMART_CONDITIONS, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            // Image 1 marks a condition that has stocks and image 2 one that has none.
            EXPECT_EQ(item.iImage, expect.empty() ? 2 : 1) << rows[r].second;
            if (r == 0) {
                EXPECT_EQ(dialog.Stocks(), expect);
                char count[32] = {};
                ::GetDlgItemTextA(dlg, IDC_SMART_COUNT, count, sizeof count);
                // With 12 stocks found the label reads 选出12支.
                EXPECT_EQ(std::string(count), "选出" + std::to_string(expect.size()) + "支");
                EXPECT_EQ(::SendDlgItemMessageA(dlg, IDC_SMART_STOCKS, LVM_GETITEMCOUNT, 0, 0),
                          static_cast<LRESULT>(expect.size()));
            }
        }
    }
    // A trait with stocks: the list, its note, the block it saves.
    dialog.SelectTab(4);
    int withStocks = -1;
    // Looks for the first row with stocks, as the fixture does not say which trait has any. Row r
    // of this tab stands for trait 201 + r, so the row found can be passed to SelectCondition.
    for (int r = 0; r < 16 && withStocks < 0; ++r) {
        std::vector<int> out;
        if (engine.StocksWithTrait(201 + r, out) > 0) withStocks = r;
    }
    ASSERT_GE(withStocks, 0);
    dialog.SelectCondition(withStocks);
    ASSERT_FALSE(dialog.Stocks().empty());
    // A price shows the decimals the stock's code gives, whatever its record's decimals byte says (the login's
    // code tables leave it 0).
    {
        STOCKRECORD* shown = g_StockData->GetStockByIndex(dialog.Stocks()[0]);
        ASSERT_NE(shown, nullptr);
        const uint8_t kept = shown->decimals;
        const int decimals = GetPriceDecimals(shown);
        // Gives the record a decimals byte that is certain to disagree with the stock's code: 2
        // where the code says 3, otherwise 3. If the list used the byte, the price would show the
        // wrong number of places.
        shown->decimals = decimals == 3 ? 2 : 3;
        // Selecting the condition again refills the list, so the price is formatted while the
        // altered byte is in place.
        dialog.SelectCondition(withStocks);
        char price[32] = {};
        LVITEMA cell{};
        cell.iSubItem = 2;
        cell.pszText = price;
        cell.cchTextMax = sizeof price;
        ::SendDlgItemMessageA(dlg, IDC_SMART_STOCKS, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&cell));
        // Put back before the first check that can leave the test, since the record belongs to the
        // market shared by the suite.
        shown->decimals = kept;
        const char* point = std::strchr(price, '.');
        ASSERT_NE(point, nullptr) << price;
        // Counts the characters behind the point: "12.34" gives 2.
        EXPECT_EQ(static_cast<int>(std::strlen(point + 1)), decimals) << price;
    }
    host.block = -1;  // the condition-stock list
    dialog.SaveToBlock();
    const std::string block = SelectFileText(GetBlockFilePath(1));
    ASSERT_GE(block.size(), 2u);
    // The line end stands before a key and not behind it, so the file starts with one and does not
    // end with one.
    EXPECT_EQ(block.substr(0, 2), "\r\n");
    EXPECT_NE(block.back(), '\n');
    const STOCKRECORD* first = g_StockData->GetStockByIndex(dialog.Stocks()[0]);
    EXPECT_EQ(block.substr(2, FormatBlockKey(*first).size()), FormatBlockKey(*first));
    EXPECT_EQ(host.shownBlock, 1);
    // A save that fails half-way (a full disk) leaves the block's old file whole and says so.
    const std::string oldBlock = "\r\n0000001\r\n1600000";
    // A known old content, written and closed within this statement, for the failed save to leave
    // as it is.
    std::ofstream(GetBlockFilePath(1), std::ios::binary) << oldBlock;
    shell.messages.clear();
    // Back to the starting value, so that a call of ShowBlock during the failed save would be
    // seen.
    host.shownBlock = -9;
    SetReplacesFailHalfWay(true);
    dialog.SaveToBlock();
    // Switched off before the checks: a failing ASSERT below would otherwise leave saves broken
    // for the tests that follow.
    SetReplacesFailHalfWay(false);
    EXPECT_EQ(SelectFileText(GetBlockFilePath(1)), oldBlock);
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), "存盘错误,不能将选股结果存盘!可能无写权限或系统资源不足!");
    // After a failed save the host is not asked to show the block, which still holds the old
    // stocks.
    EXPECT_EQ(host.shownBlock, -9);

    dialog.SelectCondition(0);
    dialog.ToggleNotes();
    EXPECT_TRUE(dialog.NotesMode());
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dlg, IDC_SMART_STOCKS)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_SMART_ANALYSE)));
    char note[256] = {};
    ::GetDlgItemTextA(dlg, IDC_SMART_NOTE, note, sizeof note);
    // Condition 0 takes the lines between ?JB0000 and the next ?JB mark. The line end inside the
    // note is kept and the one before the next mark is dropped.
    EXPECT_EQ(std::string(note), "小盘次新股: 流通股本小,上市不久.\r\n第二行");
    dialog.SelectCondition(5);
    ::GetDlgItemTextA(dlg, IDC_SMART_NOTE, note, sizeof note);
    // The file has no entry for condition 5. The box must be emptied then, or the note of the
    // former condition would stay.
    EXPECT_EQ(std::string(note), "");
    dialog.ToggleNotes();
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dlg, IDC_SMART_STOCKS)));

    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Closing is reported to the host and the window is destroyed by the separate call below.
    EXPECT_EQ(host.closed, 1);
    dialog.DestroyWindow();

    // Without a notes file the button is hidden.
    ::DeleteFileA(notes.c_str());
    CSmartSelectDlg bare(engine, host, *session);
    bare.m_notesPath = notes;
    ASSERT_TRUE(bare.Open(nullptr));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(bare.m_hWnd, IDC_SMART_NOTES)));
    bare.DestroyWindow();
}

TEST_F(SelectWindows, SmartSelectionStoppedHalfWayKeepsTheStocksDoneAndTheNextRunAddsTheRest)
{
    SmartTestHost host;
    SmartSelectSetup setup = FreshSmartSetup();
    CSmartSelect whole;
    ASSERT_TRUE(CalcToEnd(*session, whole, host, *calc, setup));
    const std::string wholeCache = SelectFileText(setup.cachePath);

    // One worker, stopped as the window shows its first stock: the run ends (after its window went) with
    // the stocks done, a prefix of the list whose values are the whole run's, and the cache holds those.
    ::DeleteFileA(setup.cachePath.c_str());
    // With a single worker the stocks are finished in list order, which is why the stocks done can
    // be compared with the beginning of the whole run's lists.
    setup.threads = 1;
    CSmartSelect stopped;
    {
        CSmartSelectCalc run(*session, stopped, host, *calc);
        bool ended = false, filled = false, windowGone = false;
        ASSERT_EQ(run.Begin(nullptr, setup,
                            [&](bool f) {
                                ended = true;
                                filled = f;
                                // Read inside the callback, because the order is what is tested:
                                // the progress window must be gone before the end is reported, not
                                // merely some time later.
                                windowGone = run.Window().m_hWnd == nullptr;
                            }),
                  CSmartSelectCalc::Start::Running);
        ASSERT_NE(run.Window().m_hWnd, nullptr) << "no progress window";
        EXPECT_TRUE(run.Running());
        EXPECT_TRUE(LiveState().calcBusy);
        // Made after Begin, which creates the window, and before messages are pumped. It is
        // declared after the run, so it is destroyed first, while the run object still exists.
        CancelAtFirstStock cancel(run.Window());
        ASSERT_TRUE(PumpUntil([&] { return ended; }, 120000)) << "the stopped run did not end";
        EXPECT_TRUE(cancel.Pressed());
        // A stopped run still counts as filled: the engine keeps the stocks done.
        EXPECT_TRUE(filled);
        EXPECT_TRUE(windowGone);
        EXPECT_FALSE(run.Running());
        EXPECT_FALSE(LiveState().calcBusy);
    }
    ASSERT_GE(stopped.Count(), 1);
    // Equality is allowed, as the posted stop is taken between two steps and a short list might be
    // finished by then.
    ASSERT_LE(stopped.Count(), whole.Count());
    const size_t done = static_cast<size_t>(stopped.Count());
    EXPECT_EQ(stopped.Stocks(), std::vector<int>(whole.Stocks().begin(), whole.Stocks().begin() + done));
    EXPECT_EQ(stopped.Flags(), std::vector<int32_t>(whole.Flags().begin(), whole.Flags().begin() + done));
    EXPECT_EQ(stopped.Patterns(), std::vector<int16_t>(whole.Patterns().begin(), whole.Patterns().begin() + done));
    // The cache was deleted before this run, so its size shows that the stocks done were written,
    // at 12 bytes each behind the 9-byte header.
    EXPECT_EQ(SelectFileText(setup.cachePath).size(), 9u + 12u * done);

    // The next opening takes the stocks done from the cache and calculates the rest: the whole result.
    CSmartSelect resumed;
    // setup.now is unchanged, so the partial cache is still fresh and its stocks can be taken
    // over.
    ASSERT_TRUE(CalcToEnd(*session, resumed, host, *calc, setup));
    EXPECT_EQ(resumed.Count(), whole.Count());
    EXPECT_EQ(resumed.Stocks(), whole.Stocks());
    EXPECT_EQ(resumed.Flags(), whole.Flags());
    EXPECT_EQ(resumed.Patterns(), whole.Patterns());
    EXPECT_EQ(SelectFileText(setup.cachePath).size(), wholeCache.size());
}

// The expected list is worked out here from the stock records and quotes, without the dialog's own
// evaluation, so that an error in the latter cannot hide in both sides.
TEST_F(SelectWindows, CustomScreeningEqualsADirectEvaluation)
{
    CustomTestHost host;
    CCustomSelectDlg dialog(host, *session);
    dialog.SetEngine(calc.get());
    ASSERT_TRUE(dialog.Open(nullptr));
    HWND dlg = dialog.m_hWnd;
    // 每股收益 (tab 0, id 28) > 0.2 and 涨幅 (tab 1, id 47) < 3.
    dialog.SelectTab(0);
    dialog.SelectFigure(28);
    // Set before AddCondition, because the host's edit call reads op and value at that moment. op
    // is still 0 here, which gives 大于.
    host.value = 0.2;
    dialog.AddCondition();
    dialog.SelectTab(1);
    // The number is a position within the tab: 7 on tab 1 is the figure with id 47, while on tab 0
    // position and id are both 28.
    dialog.SelectFigure(7);
    host.op = 2;
    host.value = 3;
    dialog.AddCondition();
    ASSERT_EQ(dialog.Scheme().entries.size(), 2u);
    EXPECT_EQ(CustomEntryText(dialog.Scheme().entries[0]), "每股收益 大于 0.20元");

    std::vector<int16_t> found(kMaxBlockStocks);
    // The dialog's own ranges are merged, so both sides judge the same stocks in the same order;
    // the lists are compared element by element below.
    const int n = MergeCategoryLists(dialog.m_ranges.data(), static_cast<int>(dialog.m_ranges.size()), found.data(),
                                     kMaxBlockStocks);
    std::vector<int> expected;
    for (int i = 0; i < n; ++i) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(found[static_cast<size_t>(i)]);
        QUOTERECORD q{};
        g_StockData->GetStockQuote(s, &q);
        const double zgb = s->base[BF_ZGB];
        // BF_JLY divided by BF_ZGB. A BF_ZGB of 1 or less gives 0 instead of a division, and such
        // a stock then fails the 0.2 limit.
        const double eps = zgb > 1 ? s->base[BF_JLY] / zgb : 0;
        // Written with a negation so that a NaN is skipped as well as a missing previous close. No
        // rise can be formed without that price.
        if (!(q.prevClose > 0.0001f)) continue;
        // A stock without a last price counts as unchanged: its rise is 0, so it meets the limit
        // of 3. With a previous close of 10, a last price of 10.2 gives about 2 and passes, and
        // 10.5 gives 5 and fails.
        const double rise = q.last < 0.0001f ? 0 : (q.last - q.prevClose) / q.prevClose * 100;
        if (eps > 0.2 && rise < 3) expected.push_back(found[static_cast<size_t>(i)]);
    }
    ASSERT_TRUE(RunToEnd(dialog, -1));
    EXPECT_EQ(dialog.LastResult(), expected);
    std::vector<int16_t> block(kMaxBlockStocks);
    EXPECT_EQ(ReadUserBlock(1, block.data(), kMaxBlockStocks), static_cast<int>(expected.size()));

    // Saved with OR and loaded again: the radios follow the file.
    ::CheckRadioButton(dlg, IDC_CUS_AND, IDC_CUS_OR, IDC_CUS_OR);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_CUS_OR, BN_CLICKED), 0);
    ASSERT_TRUE(dialog.SaveSchemeAs("两个条件"));
    ::CheckRadioButton(dlg, IDC_CUS_AND, IDC_CUS_OR, IDC_CUS_AND);
    ASSERT_TRUE(dialog.LoadSchemeFile("两个条件.Cus"));
    // The radio was set back to AND before the load, so a checked OR can have come from the file
    // alone.
    EXPECT_EQ(::IsDlgButtonChecked(dlg, IDC_CUS_OR), BST_CHECKED);
    EXPECT_EQ(dialog.Scheme().entries.size(), 2u);

    // Fifty conditions at most.
    while (dialog.Scheme().entries.size() < 50) dialog.AddCondition();
    // Cleared after the scheme was filled to 50, so that the message checked below belongs to the
    // 51st attempt.
    shell.messages.clear();
    dialog.AddCondition();
    EXPECT_EQ(dialog.Scheme().entries.size(), 50u);
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), "条件太多，不能再加入!");
    dialog.DestroyWindow();
}

}  // namespace

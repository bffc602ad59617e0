// The screening scheme dialog over the fixture market: conditions built from the tree (an indicator cross,
// a stock figure, a pattern, a ranking), the dialog's refusals, a save and a load that re-dates, a run on
// 1 and 4 threads into TJG equal to the run's own evaluation of the same scheme, and a stop.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analysis/logic/screen_run.h"
#include "analysis/scheme_market.h"
#include "analysis/sel_scheme_dlg.h"
#include "base/file_replace.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "core/stock_table.h"
#include "res/analysis_scheme_res.h"
#include "tests/analysis/run_to_end.h"
#include "tests/harness/file_opens.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// The dialog as it shows, into a 24-bit BMP file, for a look at the screen.
void SaveWindowPicture(HWND window, const std::string& path)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The window DC covers the frame and caption as well as the client area, which matches the
    // size taken from the window rectangle; a client DC would shift the picture and cut it.
    HDC screen = ::GetWindowDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height makes a bottom-up bitmap, the row order a BMP file stores, so the bits can
    // be written below without turning them over.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The former bitmap is kept so that it can be selected back at the end: a bitmap still
    // selected into a DC cannot be deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    ::BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    // Rows of a 24-bit bitmap are padded to a multiple of 4 bytes. A width of 101 gives 303 + 3 =
    // 306, masked down to 304, so one byte of padding follows the pixels.
    const DWORD stride = static_cast<DWORD>((w * 3 + 3) & ~3);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // At 24 bits there is no colour table, so the pixels start right behind the two headers.
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(h);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride) * h);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
}

// Answers the dialog's questions without a window: the range stays as it is and the local data is
// reported ready. The two counters let a test see that a run asked for the refresh and that a stop
// did not count as closing.
class SchemeTestHost : public IConditionSelectHost {
public:
    bool ChangeRange(CWnd*, std::vector<ScreenRange>&) override { return false; }
    int ChooseBlock(CWnd*) override { return -3; }
    bool LocalDataReady(CWnd*, int) override { return true; }
    void Closed(CWnd*) override { ++closed; }
    void RefreshQuotesIfDue() override { ++refreshes; }
    int closed = 0;
    int refreshes = 0;
};

// The market folder, session, engine and outside data are made once for the suite and shared, so
// what a test leaves in the block file or in LiveState() is still there for the next one. The
// dialog and its host are new for each test.
class SchemeDialog : public ::testing::Test {
protected:
    // The order matters: the market files are written first, the user folder is set before the
    // session loads from it, and the outside data is built over g_StockData after that load. A
    // failed ASSERT leaves this function at once, with the later steps undone.
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("sel_scheme"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 300;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
        const std::string user = fixture::UserFolderOf(*home);
        std::strncpy(session->State().userFolder, user.c_str(), sizeof session->State().userFolder - 1);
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
        // Taken out of its global place before it is deleted, so that nothing reached through that
        // place points at a freed object.
        InstallOutsideData(nullptr);
        delete data;
        fixture::RemoveFolder(*home);
        delete home;
    }
    void SetUp() override
    {
        // The engine is handed over before the window opens. Open returns with the window
        // standing, so the test goes on driving it by calls and messages.
        dialog = std::make_unique<CSelSchemeDlg>(host, *session);
        dialog->SetEngine(calc.get());
        ASSERT_TRUE(dialog->Open(nullptr));
    }
    void TearDown() override
    {
        // A test may have left the window closed already, hence the check of the handle. The
        // window goes here, while the dialog object and its host both still exist.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
    }
    HWND Dlg() const { return dialog->m_hWnd; }
    static std::vector<int> TjgStocks()
    {
        // Sized for the largest block, as the read is given no capacity here. A negative answer is
        // raised to 0 below and yields an empty list rather than an invalid range.
        std::vector<int16_t> out(kMaxBlockStocks);
        const int n = ReadUserBlock(1, out.data());
        return std::vector<int>(out.begin(), out.begin() + std::max(n, 0));
    }
    static std::string TjgBytes()
    {
        // Read as raw bytes, so that two runs can be compared down to line ends and order. A file
        // that cannot be opened gives an empty string.
        std::ifstream in(GetBlockFilePath(1), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<int> Scope() const
    {
        // Merges the dialog's own ranges into stock indexes, so that the direct evaluation in the
        // tests covers the same stocks as the dialog's run.
        std::vector<int16_t> found(kMaxBlockStocks);
        const int n = MergeCategoryLists(dialog->m_ranges.data(), static_cast<int>(dialog->m_ranges.size()),
                                         found.data(), kMaxBlockStocks);
        return std::vector<int>(found.begin(), found.begin() + std::max(n, 0));
    }
    // Takes the user's path: tree item, then line, operator, value and the add itself. A negative
    // op or a null value or line leaves that control as the selection set it. The ASSERT ends this
    // helper but not the calling test, and the dialog may refuse the condition, so callers check
    // the scheme's count afterwards.
    void Add(int kind, int index, int op, const char* value, const char* line = nullptr)
    {
        ASSERT_TRUE(dialog->SelectItem(kind, index)) << kind << " " << index;
        // CB_SELECTSTRING searches from the top when given -1 and matches by prefix. It sends no
        // CBN_SELCHANGE to the parent, so that message is sent by hand; otherwise the dialog would
        // not hear of the new line.
        if (line) {
            ::SendDlgItemMessageA(Dlg(), IDC_SCH_LINE, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(line));
            ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_SCH_LINE, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(::GetDlgItem(Dlg(), IDC_SCH_LINE)));
        }
        if (op >= 0) dialog->SetOperator(op);
        if (value) dialog->SetValueText(value);
        dialog->AddCondition();
    }

    static ConsoleShell shell;
    static std::unique_ptr<CMarketSession> session;
    static std::unique_ptr<CalcInterface> calc;
    static COfflineOutsideShell outsideShell;
    static COutsideData* data;
    static std::string* home;
    // Declared before the dialog and therefore destroyed after it: the dialog is constructed over
    // this host.
    SchemeTestHost host;
    std::unique_ptr<CSelSchemeDlg> dialog;
};

std::string* SchemeDialog::home = nullptr;
// Statics of one source file are initialised in the order of their definitions, so the shell has
// to stay above the session that is constructed from it.
ConsoleShell SchemeDialog::shell("sel_scheme_dlg_test");
std::unique_ptr<CMarketSession> SchemeDialog::session = std::make_unique<CMarketSession>(SchemeDialog::shell);
std::unique_ptr<CalcInterface> SchemeDialog::calc = std::make_unique<CalcInterface>();
COfflineOutsideShell SchemeDialog::outsideShell;
COutsideData* SchemeDialog::data = nullptr;

// One scheme is carried through the whole test, and the steps depend on their order: the counts
// after each add or delete, the saved file and the later runs all build on what the earlier steps
// left.
TEST_F(SchemeDialog, BuildsSavesLoadsAndRuns)
{
    const int ma = calc->GetIndexNo(CALC_INDICATOR, "MA");
    ASSERT_GE(ma, 0);
    // The value text may name another line of the indicator. Line MA1 is the left side and becomes
    // sub 0; "MA2" is read as the right side and becomes sub 1, as lines count from 0.
    Add(kSelIndicator, ma, kSelCrossUp, "MA2", "MA1");
    ASSERT_EQ(dialog->Scheme().Count(), 1);
    EXPECT_EQ(dialog->Scheme().At(0).left.type, 1);
    EXPECT_EQ(dialog->Scheme().At(0).left.sub, 0);
    ASSERT_EQ(dialog->Scheme().At(0).right.size(), 1u);
    EXPECT_EQ(dialog->Scheme().At(0).right[0].type, 1);
    EXPECT_EQ(dialog->Scheme().At(0).right[0].sub, 1);
    EXPECT_NE(dialog->Scheme().At(0).text.find("MA1上穿MA2"), std::string::npos);
    // AND or OR has no meaning for a single condition, so the choice is enabled from the second
    // one on.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Dlg(), IDC_SCH_OR)));
    Add(kSelFigure, 0, kSelAbove, "1");
    ASSERT_EQ(dialog->Scheme().Count(), 2);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(Dlg(), IDC_SCH_OR)));
    char line[256] = {};
    ::SendDlgItemMessageA(Dlg(), IDC_SCH_LIST, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::string(line), dialog->Scheme().At(1).text);

    // The same condition again is refused; a pattern and a ranking come from the tree too.
    Add(kSelFigure, 0, kSelAbove, "1");
    EXPECT_EQ(dialog->Scheme().Count(), 2);
    // A pattern has neither operator nor value, so both are passed as absent.
    Add(kSelPattern, 100, -1, nullptr);
    ASSERT_EQ(dialog->Scheme().Count(), 3);
    EXPECT_EQ(dialog->Scheme().At(2).kind, kSelPattern);
    Add(kSelFigure, 1, kSelRankTop, "10.5");
    // A ranking takes a whole number of places: "10.5" is refused and the count stays at 3, while
    // "10" below is accepted as the fourth.
    EXPECT_EQ(dialog->Scheme().Count(), 3);
    Add(kSelFigure, 1, kSelRankTop, "10");
    ASSERT_EQ(dialog->Scheme().Count(), 4);
    EXPECT_TRUE(dialog->Scheme().HasRanking());
    // Index 2 is deleted twice on purpose. With four conditions the first pass removes the
    // pattern, the ranking moves from 3 to 2, and the second pass removes it.
    for (int i = 0; i < 2; ++i) {
        ::SendDlgItemMessageA(Dlg(), IDC_SCH_LIST, LB_SETCURSEL, 2, 0);
        dialog->DeleteCondition();
    }
    ASSERT_EQ(dialog->Scheme().Count(), 2);
    EXPECT_FALSE(dialog->Scheme().HasRanking());

    // Saved and loaded: every condition dated the data date.
    ASSERT_TRUE(dialog->SaveSchemeAs("测试方案"));
    // Saving takes the bare name and adds the extension; loading takes the file name with it.
    ASSERT_TRUE(dialog->LoadSchemeFile("测试方案.Czh"));
    ASSERT_EQ(dialog->Scheme().Count(), 2);
    for (const CSelCondition& c : dialog->Scheme().Conditions()) {
        EXPECT_EQ(c.date, LiveState().dataDate);
        EXPECT_EQ(c.text.substr(0, 9), SelDatePrefix(LiveState().dataDate));
    }
    // A save that fails half-way (a full disk) leaves the old file whole.
    const std::string saved = fixture::UserFolderOf(*home) + "测试方案.Czh";
    std::string savedBytes;
    {
        std::ifstream in(saved, std::ios::binary);
        savedBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ::SendDlgItemMessageA(Dlg(), IDC_SCH_LIST, LB_SETCURSEL, 1, 0);
    // The scheme now differs from the file, so a save that did reach the file would show in the
    // bytes.
    dialog->DeleteCondition();
    SetReplacesFailHalfWay(true);
    // An EXPECT and not an ASSERT: the test must reach the next line, or the failure switch would
    // stay on for later saves.
    EXPECT_FALSE(dialog->SaveSchemeAs("测试方案"));
    SetReplacesFailHalfWay(false);
    {
        std::ifstream in(saved, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), savedBytes);
    }
    // Brings the deleted condition back, which also shows that the old file can still be read, and
    // gives the runs below their two conditions.
    ASSERT_TRUE(dialog->LoadSchemeFile("测试方案.Czh"));
    ASSERT_EQ(dialog->Scheme().Count(), 2);
    // A damaged file is refused and the scheme stays.
    std::ofstream(fixture::UserFolderOf(*home) + "bad.Czh", std::ios::binary) << std::string("\x05\0\0\0\x01", 5);
    // The stream above is a temporary, closed at the end of its statement, so its five bytes are
    // on disk before this load opens the file.
    EXPECT_FALSE(dialog->LoadSchemeFile("bad.Czh"));
    EXPECT_EQ(dialog->Scheme().Count(), 2);

    dialog->SelectItem(kSelIndicator, ma);
    ::CreateDirectoryA("screens", nullptr);
    SaveWindowPicture(Dlg(), "screens/sel_scheme_dialog.bmp");

    // Run under OR (the cross alone is rare): 1 and 4 threads write the same block, the run's own result.
    ::CheckRadioButton(Dlg(), IDC_SCH_AND, IDC_SCH_OR, IDC_SCH_OR);
    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_SCH_OR, BN_CLICKED), 0);
    CLocalSchemeMarket market(*g_StockData, *data, false);
    const std::vector<int> scope = Scope();
    // The market is prepared for the whole scope before the run reads from it; the same prepared
    // market serves the ranking evaluation further down.
    market.Prepare(scope);
    CalcInterface* engine = calc.get();
    // The expected list comes from the run class called directly, without the dialog. The factory
    // returns a new worker calculator per call, all of them over the one engine.
    const std::vector<int> expected = CSchemeRun::RunAll(
        dialog->Scheme(), 4, scope, market,
        [engine] { return std::unique_ptr<ISchemeCalc>(new CWorkerSchemeCalc(*engine)); }, 1);
    // Two empty results would also be equal, so the comparison needs hits to mean anything.
    ASSERT_FALSE(expected.empty());
    std::string first;
    for (int threads : {1, 4}) {
        dialog->SetThreads(threads);
        // The host counts over the whole test, so the run is judged by the difference and not by
        // the total.
        const int refreshes = host.refreshes;
        ASSERT_TRUE(RunToEnd(*dialog, -1));
        EXPECT_EQ(host.refreshes, refreshes + 1);  // every run asks for the quotes' periodic refresh
        EXPECT_EQ(TjgStocks(), expected) << threads;
        if (threads == 1)
            first = TjgBytes();
        else
            EXPECT_EQ(TjgBytes(), first);
    }
    EXPECT_FALSE(LiveState().calcBusy);

    // A stop leaves TJG untouched.
    ASSERT_EQ(SaveStocksToBlock(nullptr, 0, 1, false), BlockError::None);
    // Taken after the block was emptied. The same scheme has hits, so a stopped run that still
    // saved them would change these bytes.
    const std::string before = TjgBytes();
    ::PostMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The Cancel was posted before the run starts and waits in the queue until the run lets
    // messages through. By then the button means stop, so the run reports false and the dialog
    // does not close.
    EXPECT_FALSE(RunToEnd(*dialog, -1));
    EXPECT_EQ(TjgBytes(), before);
    EXPECT_EQ(host.closed, 0);
    EXPECT_FALSE(LiveState().calcBusy);

    // "排名前" 10 by 流通股本 with AND: the run ranks after the scan and keeps at most ten of the hits.
    ::CheckRadioButton(Dlg(), IDC_SCH_AND, IDC_SCH_OR, IDC_SCH_AND);
    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_SCH_AND, BN_CLICKED), 0);
    ::SendDlgItemMessageA(Dlg(), IDC_SCH_LIST, LB_SETCURSEL, 0, 0);
    // Leaves the figure condition at index 0; the ranking added next makes the scheme two
    // conditions again.
    dialog->DeleteCondition();  // the cross
    Add(kSelFigure, 1, kSelRankTop, "10");
    ASSERT_EQ(dialog->Scheme().Count(), 2);
    ASSERT_TRUE(dialog->Scheme().HasRanking());
    const std::vector<int> ranked = CSchemeRun::RunAll(
        dialog->Scheme(), 4, scope, market,
        [engine] { return std::unique_ptr<ISchemeCalc>(new CWorkerSchemeCalc(*engine)); }, 2);
    EXPECT_FALSE(ranked.empty());
    // Ten is an upper limit: under AND a stock must also meet the figure condition.
    EXPECT_LE(ranked.size(), 10u);
    dialog->SetThreads(4);
    ASSERT_TRUE(RunToEnd(*dialog, -1));
    EXPECT_EQ(TjgStocks(), ranked);
}

}  // namespace

namespace {

// The newest day bars a scheme condition or smart selection asks for are the newest of the whole series adjusted
// forward, as the engine's bar provider gives it, read from the day file's tail: the file opened once and not
// read whole.
TEST_F(SchemeDialog, DailyBarsAreTheNewestOfTheAdjustedSeriesReadFromTheFileTail)
{
    std::vector<int> sample;
    // Every 17th stock (0, 17, 34 and so on) keeps the test short while still spreading over the
    // list.
    for (int i = 0; i < g_StockData->GetStockCount(10); i += 17) sample.push_back(i);
    CLocalSchemeMarket market(*g_StockData, *data, false);
    market.Prepare(sample);
    CFileOpens opens;
    ASSERT_TRUE(opens.Installed());
    int compared = 0, moved = 0;
    for (int stock : sample) {
        STOCKRECORD* record = g_StockData->GetStockByIndex(stock);
        const std::string path = GetDayBarPath(record);
        const uint64_t fileBytes = static_cast<uint64_t>(GetBarFileCount(path)) * sizeof(BARRECORD);
        // Shorter files are skipped: the test needs 200 bars and a file clearly longer than that,
        // or reading the tail could not be told from reading the whole.
        if (fileBytes < 250 * sizeof(BARRECORD)) continue;
        SCOPED_TRACE(record->code);
        std::vector<BARRECORD> work;
        std::vector<CALCBAR> whole;
        const int n = data->FetchCalcBars(record, PERIOD_DAY, true, 0, false, work, whole);
        ASSERT_GE(n, 200);
        // The reference fetch above reads the same day file, so the counters are cleared to hold
        // the opens and bytes of DailyBars alone.
        opens.Reset();
        std::vector<BARRECORD> bars;
        ASSERT_EQ(market.DailyBars(stock, 200, bars), 200);
        EXPECT_EQ(opens.Of(path).opens, 1);
        EXPECT_LT(opens.Of(path).bytesRead, fileBytes);
        std::vector<BARRECORD> plain;
        // The same 200 bars without adjustment. They serve to count the closes that the adjustment
        // moved.
        g_StockData->StockBars(record, BarQuery().Last(200), plain);
        for (int i = 0; i < 200; ++i) {
            // The engine's bars are packed: their fields are compared as values.
            const CALCBAR& c = whole[static_cast<size_t>(n - 200 + i)];
            const float want[5] = {c.open, c.high, c.low, c.close, c.amount};
            // Kept out of the float array: a float holds whole numbers exactly just up to
            // 16,777,216, so larger volumes could differ and still compare equal.
            const uint32_t wantVolume = c.volume;
            const BARRECORD& b = bars[static_cast<size_t>(i)];
            const float got[5] = {b.open, b.high, b.low, b.close, b.amount};
            ASSERT_EQ(static_cast<int>(b.date), ScreenBarDate(c)) << i;
            for (int f = 0; f < 5; ++f) ASSERT_EQ(got[f], want[f]) << i << " field " << f;
            ASSERT_EQ(b.volume, wantVolume) << i;
            // The size is tested first, so that a short plain list is not indexed. The comparison
            // adds 0 or 1.
            moved += plain.size() == 200 && plain[static_cast<size_t>(i)].close != b.close;
        }
        ++compared;
    }
    // Guards against a loop that skipped nearly all of the sample and so passed without comparing
    // anything.
    EXPECT_GT(compared, 5);
    EXPECT_GT(moved, 0);  // some stock's bars were adjusted
}

TEST_F(SchemeDialog, TabsRebuildTheTree)
{
    // TCM_SETCURSEL changes the tab without notifying the parent, so the TCN_SELCHANGE that a
    // click would bring is built and sent here. Without it the tree would stay that of the former
    // tab.
    auto chooseTab = [this](int tab) {
        HWND tabs = ::GetDlgItem(Dlg(), IDC_SCH_TABS);
        ::SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        NMHDR header{};
        header.hwndFrom = tabs;
        header.idFrom = IDC_SCH_TABS;
        header.code = TCN_SELCHANGE;
        ::SendMessageA(Dlg(), WM_NOTIFY, IDC_SCH_TABS, reinterpret_cast<LPARAM>(&header));
    };
    const int ma = calc->GetIndexNo(CALC_INDICATOR, "MA");
    const int cross = calc->GetIndexNo(CALC_CONDITION, "均线金叉");
    ASSERT_GE(cross, 0);
    for (int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        chooseTab(tab);
        // SelectItem reports whether the present tree holds the item, so its result tells what the
        // tab offers.
        EXPECT_TRUE(dialog->SelectItem(kSelFigure, 0));
        EXPECT_TRUE(dialog->SelectItem(kSelFigure, 51));
        EXPECT_FALSE(dialog->SelectItem(kSelFigure, 60));   // listed in the table, never offered
        EXPECT_TRUE(dialog->SelectItem(kSelPattern, 327));  // 低出定式, its last entry
        EXPECT_FALSE(dialog->SelectItem(kSelPattern, 328));
        if (tab != 2) {
            EXPECT_TRUE(dialog->SelectItem(kSelIndicator, ma));
            EXPECT_TRUE(dialog->SelectItem(kSelConditionFormula, cross));
        }
    }
    // 用户条件: no figures and no K-line branch.
    chooseTab(3);
    EXPECT_FALSE(dialog->SelectItem(kSelFigure, 0));
    EXPECT_FALSE(dialog->SelectItem(kSelPattern, 0));
    // A condition item enables the date; a root does not.
    chooseTab(0);
    ASSERT_TRUE(dialog->SelectItem(kSelFigure, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(Dlg(), IDC_SCH_DATE)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(Dlg(), IDC_SCH_LINE)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(Dlg(), IDC_SCH_OPERATOR)));
    ASSERT_TRUE(dialog->SelectItem(kSelIndicator, ma));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(Dlg(), IDC_SCH_LINE)));
    // The value box follows the operator as well as the tree item: a rise needs no value to
    // compare with, so the box goes.
    dialog->SetOperator(kSelRise);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(Dlg(), IDC_SCH_VALUE)));
}

}  // namespace

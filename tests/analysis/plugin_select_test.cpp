// Plug-in screening over the fixture market with the sample plug-ins (tests/fixtures/plugins): the list
// (a DLL without GetCopyRightInfo is not listed, a hostile description shows bounded texts and four edits at
// most), the parameters (clamped when an edit is left, zero beyond the count), the run against a direct read
// of the same bars through the data provider, the date window and period rules, and the refusal of a plug-in
// without a run export.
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

#include "analysis/plugin_select_dlg.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "res/analysis_select_res.h"
#include "tests/analysis/run_to_end.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Stands in for the message box: it keeps each text in a list and returns 1, the value of IDOK, at
// once, so a refusal can't block the run and the tests can compare its wording.
class PluginTestShell : public ConsoleShell {
public:
    PluginTestShell() : ConsoleShell("plugin_select_test") {}
    int ShowMessage(HWND, const char* text, const char*, unsigned) override
    {
        messages.push_back(text);
        return 1;
    }
    std::vector<std::string> messages;
};

// Host that asks the user nothing: a range change is declined, local data always counts as ready,
// and quote refreshes do nothing. Closed only counts its calls, which lets a test show that
// stopping a run leaves the dialog open.
class PluginTestHost : public IConditionSelectHost {
public:
    bool ChangeRange(CWnd*, std::vector<ScreenRange>&) override { return false; }
    int ChooseBlock(CWnd*) override { return -3; }
    bool LocalDataReady(CWnd*, int) override { return true; }
    void Closed(CWnd*) override { ++closed; }
    void RefreshQuotesIfDue() override {}
    int closed = 0;
};

// Folder of the running test program with its trailing separator, so "C:\t\a.exe" gives "C:\t\"
// and a relative name can be appended directly. Without any separator, npos + 1 wraps to 0 and the
// result is empty.
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// The market folder, session, data provider and log path are static and shared by the suite, while
// each test gets its own host and dialog. What one test saves to a user block is therefore still
// there for the next.
class PluginScreening : public ::testing::Test {
protected:
    // The order matters: the fixture files must exist before the session loads them, and the stock
    // table is dereferenced for the data provider only after that load.
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("plugin_select"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 120;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
        std::strncpy(session->State().userFolder, fixture::UserFolderOf(*home).c_str(),
                     sizeof session->State().userFolder - 1);
        ASSERT_TRUE(session->Load(false));
        std::strncpy(LiveState().dataFolder, fixture::DataFolderOf(*home).c_str(), sizeof LiveState().dataFolder - 1);
        LiveState().quoteHostOnline = false;
        LiveState().mainFrameAlive = true;
        data = new COutsideData(*g_StockData, outsideShell);
        InstallOutsideData(data);
        plugins = new std::string(*home + "plugin\\");
        ::CreateDirectoryA(plugins->c_str(), nullptr);
        // The DLL without a description is copied along with the rest, so its absence from the
        // list shows that it was filtered out, not that the file was missing.
        for (const char* name : {"plugin_sample.dll", "plugin_nodesc.dll", "plugin_norun.dll", "plugin_hostile.dll"})
            ASSERT_TRUE(::CopyFileA((ProgramFolder() + "plugins\\" + name).c_str(), (*plugins + name).c_str(), FALSE))
                << name;
        // LogLines reads this file back. The path is set before any dialog opens, so it is already
        // in the environment when a plug-in first runs.
        log = new std::string(*home + "plugin_calls.log");
        ::SetEnvironmentVariableA("ZEXW_STANDIN_LOG", log->c_str());
    }
    static void TearDownTestSuite()
    {
        ::SetEnvironmentVariableA("ZEXW_STANDIN_LOG", nullptr);
        // The provider is uninstalled before it is deleted, so no dangling pointer stays
        // installed.
        InstallOutsideData(nullptr);
        delete data;
        fixture::RemoveFolder(*home);
        delete home;
        delete plugins;
        delete log;
    }
    // The log and the messages outlive a single test, so both are emptied here; the exact call
    // counts in the tests depend on it. The plug-in folder must be set before Open, because
    // opening fills the list.
    void SetUp() override
    {
        ::DeleteFileA(log->c_str());
        shell.messages.clear();
        dialog = std::make_unique<CPluginSelectDlg>(host, *session);
        dialog->m_pluginFolder = *plugins;
        ASSERT_TRUE(dialog->Open(nullptr));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the dialog or its window may not exist.
        // The object itself goes later, with the fixture.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
    }
    HWND Dlg() const { return dialog->m_hWnd; }
    // Index into Plugins(), or -1 if the file isn't listed. The tests also use it as the list
    // view's row, so both must keep the same order.
    int Find(const char* file) const
    {
        for (size_t i = 0; i < dialog->Plugins().size(); ++i)
            if (dialog->Plugins()[i].file == file) return static_cast<int>(i);
        return -1;
    }
    void Choose(const char* file)
    {
        const int i = Find(file);
        // A failed ASSERT leaves only this helper; the calling test carries on with whatever
        // plug-in was selected before.
        ASSERT_GE(i, 0) << file;
        dialog->SelectPlugin(i);
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification is sent by hand;
    // without it the dialog wouldn't react to the new period. Positions count from 0.
    void ChoosePeriod(int position)
    {
        ::SendDlgItemMessageA(Dlg(), IDC_PLG_PERIOD, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_PLG_PERIOD, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(Dlg(), IDC_PLG_PERIOD)));
    }
    std::string Text(int id) const
    {
        char text[256] = {};
        ::GetDlgItemTextA(Dlg(), id, text, sizeof text);
        return text;
    }
    // IsWindowVisible also needs the dialog itself to be shown. A control that doesn't exist
    // counts as not visible.
    bool Visible(int id) const { return ::IsWindowVisible(::GetDlgItem(Dlg(), id)) != FALSE; }
    // The entry name is matched together with the bars on both sides, so a longer name containing
    // it isn't counted. A log that was never written gives an empty list.
    std::vector<std::string> LogLines(const char* entry) const
    {
        std::ifstream in(*log, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
            if (line.find(std::string("|") + entry + "|") != std::string::npos) lines.push_back(line);
        return lines;
    }
    // The range's stocks whose last forward-adjusted close, read as the plug-in reads it, exceeds the price.
    std::vector<int> Direct(int price) const
    {
        std::vector<int16_t> found(kMaxBlockStocks);
        // Merges the dialog's own ranges, so the expected result covers the same stocks the run is
        // meant to cover.
        const int n = MergeCategoryLists(dialog->m_ranges.data(), static_cast<int>(dialog->m_ranges.size()),
                                         found.data(), kMaxBlockStocks);
        std::vector<int> out;
        std::vector<CALCBAR> bars(2000);
        for (int i = 0; i < n; ++i) {
            const STOCKRECORD* s = g_StockData->GetStockByIndex(found[static_cast<size_t>(i)]);
            // The 4, 2000, 1 and 0 are the same values the sample's log line is expected to show,
            // so both sides read the same bars.
            const int got = DataIOCallback(s->code, s->market, 4, bars.data(), 2000, tag_NTime{}, tag_NTime{}, 1, 0);
            // A stock with no bars is skipped, which also keeps got - 1 from going below 0. The
            // comparison is strict: at price 12 a last close of 12.00 is left out and 12.01 is
            // taken.
            if (got > 0 && bars[static_cast<size_t>(got) - 1].close > static_cast<float>(price))
                out.push_back(found[static_cast<size_t>(i)]);
        }
        return out;
    }

    static std::string* home;
    static std::string* plugins;
    static std::string* log;
    static PluginTestShell shell;
    static std::unique_ptr<CMarketSession> session;
    static COfflineOutsideShell outsideShell;
    static COutsideData* data;
    // Declared before the dialog, which is constructed with it, so it is destroyed after the
    // dialog.
    PluginTestHost host;
    std::unique_ptr<CPluginSelectDlg> dialog;
};

std::string* PluginScreening::home = nullptr;
std::string* PluginScreening::plugins = nullptr;
std::string* PluginScreening::log = nullptr;
// Must stay above the session's definition: statics in one source file are built in order of
// definition, and the session's constructor receives this shell.
PluginTestShell PluginScreening::shell;
std::unique_ptr<CMarketSession> PluginScreening::session = std::make_unique<CMarketSession>(PluginScreening::shell);
COfflineOutsideShell PluginScreening::outsideShell;
COutsideData* PluginScreening::data = nullptr;

TEST_F(PluginScreening, TheListAndTheDescriptions)
{
    // Four DLLs were copied; the one without a description is dropped and three remain.
    EXPECT_EQ(dialog->Plugins().size(), 3u);
    EXPECT_LT(Find("plugin_nodesc.dll"), 0);
    ASSERT_GE(Find("plugin_sample.dll"), 0);
    EXPECT_EQ(::SendDlgItemMessageA(Dlg(), IDC_PLG_LIST, LVM_GETITEMCOUNT, 0, 0), 3);
    const PluginEntry& sample = dialog->Plugins()[static_cast<size_t>(Find("plugin_sample.dll"))];
    EXPECT_EQ(sample.info.name, "收盘价选股");
    EXPECT_EQ(sample.info.paramCount, 2);
    EXPECT_EQ(sample.path, *plugins + "plugin_sample.dll");
    // The first row is selected when the list is filled.
    EXPECT_EQ(dialog->Selected(), 0);

    Choose("plugin_sample.dll");
    // The sample has two parameters, so the first two edits show and the other two stay hidden.
    // The edits' ids are consecutive, which is why they are reached by adding to the first.
    EXPECT_TRUE(Visible(IDC_PLG_EDIT1));
    EXPECT_TRUE(Visible(IDC_PLG_EDIT1 + 1));
    EXPECT_FALSE(Visible(IDC_PLG_EDIT1 + 2));
    EXPECT_FALSE(Visible(IDC_PLG_EDIT1 + 3));
    EXPECT_EQ(Text(IDC_PLG_LABEL1), "价格");
    EXPECT_EQ(Text(IDC_PLG_EDIT1), "10");
    EXPECT_EQ(Text(IDC_PLG_EDIT1 + 1), "5");

    // The hostile description: texts cut at their fields, four edits at most, defaults within the range.
    Choose("plugin_hostile.dll");
    const PluginEntry& hostile = dialog->Plugins()[static_cast<size_t>(Find("plugin_hostile.dll"))];
    EXPECT_EQ(hostile.info.name, std::string(80, 'X'));
    EXPECT_EQ(hostile.info.notes.size(), 300u);
    EXPECT_EQ(hostile.info.paramCount, 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(Visible(IDC_PLG_EDIT1 + k)) << k;
        EXPECT_EQ(Text(IDC_PLG_EDIT1 + k), "100") << k;
        EXPECT_EQ(Text(IDC_PLG_LABEL1 + k), std::string(14, 'X')) << k;
    }
    // Larger than the 80 characters expected, so an uncut name would show up as a longer string
    // here.
    char name[200] = {};
    LVITEMA item{};
    item.iSubItem = 1;
    item.pszText = name;
    item.cchTextMax = sizeof name;
    ::SendDlgItemMessageA(Dlg(), IDC_PLG_LIST, LVM_GETITEMTEXTA, static_cast<WPARAM>(Find("plugin_hostile.dll")),
                          reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::string(name), std::string(80, 'X'));
}

// No focus really moves in this test, so EN_KILLFOCUS is sent by hand after each text change. 500
// comes back as the maximum 100, and -4 as the minimum 1.
TEST_F(PluginScreening, EditsAreClampedWhenLeftAndByTheUpDown)
{
    Choose("plugin_sample.dll");
    ::SetDlgItemTextA(Dlg(), IDC_PLG_EDIT1, "500");
    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_PLG_EDIT1, EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(::GetDlgItem(Dlg(), IDC_PLG_EDIT1)));
    EXPECT_EQ(Text(IDC_PLG_EDIT1), "100");
    ::SetDlgItemTextA(Dlg(), IDC_PLG_EDIT1 + 1, "-4");
    ::SendMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_PLG_EDIT1 + 1, EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(::GetDlgItem(Dlg(), IDC_PLG_EDIT1 + 1)));
    EXPECT_EQ(Text(IDC_PLG_EDIT1 + 1), "1");
    // An up-down step past the maximum stays at it.
    NMUPDOWN change{};
    change.hdr.hwndFrom = ::GetDlgItem(Dlg(), IDC_PLG_SPIN1);
    change.hdr.idFrom = IDC_PLG_SPIN1;
    change.hdr.code = UDN_DELTAPOS;
    // The delta is subtracted from the value: -1 would make 100 into 101, which is held at 100,
    // and the later 3 gives 100 - 3 = 97.
    change.iDelta = -1;
    ::SendMessageA(Dlg(), WM_NOTIFY, IDC_PLG_SPIN1, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(Text(IDC_PLG_EDIT1), "100");
    change.iDelta = 3;
    ::SendMessageA(Dlg(), WM_NOTIFY, IDC_PLG_SPIN1, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(Text(IDC_PLG_EDIT1), "97");
}

TEST_F(PluginScreening, TheSampleSelectsWhatADirectReadSelects)
{
    Choose("plugin_sample.dll");
    ::SetDlgItemTextA(Dlg(), IDC_PLG_EDIT1, "12");
    ::SetDlgItemTextA(Dlg(), IDC_PLG_EDIT1 + 2, "99");  // hidden: never passed
    // The first edit's price, 12, is used for the direct read too. The list must not be empty, or
    // a run that found nothing would pass.
    const std::vector<int> expected = Direct(12);
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(RunToEnd(*dialog, -1));
    EXPECT_EQ(dialog->LastResult(), expected);
    // 12 comes from the edit and 5 is the second parameter's default. The last two lie beyond the
    // sample's count of two, so they are 0 despite the 99 typed into the third edit.
    EXPECT_EQ(dialog->LastValues()[0], 12);
    EXPECT_EQ(dialog->LastValues()[1], 5);
    EXPECT_EQ(dialog->LastValues()[2], 0);
    EXPECT_EQ(dialog->LastValues()[3], 0);
    EXPECT_EQ(Text(IDC_PLG_STATUS), "选股完毕.");
    EXPECT_FALSE(LiveState().calcBusy);
    const std::vector<std::string> calls = LogLines("InputInfoThenCalc1");
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls[0].find("|12,5,0,0|4|2000|1|0"), std::string::npos) << calls[0];
    // The data interface is registered once for the whole run, not once per stock.
    EXPECT_EQ(LogLines("RegisterDataInterface").size(), 1u);
    // The condition-stock list holds the result.
    std::vector<int16_t> block(kMaxBlockStocks);
    EXPECT_EQ(ReadUserBlock(1, block.data(), kMaxBlockStocks), static_cast<int>(expected.size()));

    // The date window calls the second export with the pickers' days.
    ::CheckRadioButton(Dlg(), IDC_PLG_ALL_DATA, IDC_PLG_WINDOW, IDC_PLG_WINDOW);
    // CheckRadioButton sends no click notification, so the run has to take the window mode from
    // the state of the buttons.
    ASSERT_TRUE(RunToEnd(*dialog, -1));
    EXPECT_FALSE(LogLines("InputInfoThenCalc2").empty());
}

// The plug-in is asked one stock a turn: "停止选股" pressed at the first stock's progress stops the run half
// way, the stocks after it unasked and the condition stocks as they were; the next run asks every stock and
// saves the hits.
TEST_F(PluginScreening, AStopHalfWayAsksNoMoreStocksAndKeepsTheBlock)
{
    Choose("plugin_sample.dll");
    ::SetDlgItemTextA(Dlg(), IDC_PLG_EDIT1, "12");
    const std::vector<int> expected = Direct(12);
    ASSERT_FALSE(expected.empty());
    // Empties block 1, which an earlier test may have filled, so the count of 0 after the stop
    // shows that the stopped run stored nothing.
    ASSERT_EQ(SaveStocksToBlock(nullptr, 0, 1, false), BlockError::None);
    // With no time allowance a turn ends after one stock, which makes the stop take effect after
    // exactly one plug-in call.
    dialog->sliceMs = 0;
    {
        // The inner scope ends the stopper's life before the second run, which must go through
        // undisturbed.
        StopAtFirstProgress stopper(Dlg(), IDC_PLG_PROGRESS);
        EXPECT_FALSE(RunToEnd(*dialog, -1));
        EXPECT_EQ(stopper.PressedAt(), 1u);
    }
    EXPECT_EQ(LogLines("InputInfoThenCalc1").size(), 1u);
    EXPECT_TRUE(dialog->LastResult().empty());
    std::vector<int16_t> block(kMaxBlockStocks);
    EXPECT_EQ(ReadUserBlock(1, block.data(), kMaxBlockStocks), 0);
    EXPECT_EQ(::SendDlgItemMessageA(Dlg(), IDC_PLG_PROGRESS, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(Text(IDC_PLG_STATUS), "");
    EXPECT_FALSE(LiveState().calcBusy);
    EXPECT_EQ(host.closed, 0);

    ASSERT_TRUE(RunToEnd(*dialog, -1));
    EXPECT_EQ(dialog->LastResult(), expected);
    EXPECT_EQ(ReadUserBlock(1, block.data(), kMaxBlockStocks), static_cast<int>(expected.size()));
    EXPECT_EQ(Text(IDC_PLG_STATUS), "选股完毕.");
    // The log isn't cleared between the two runs: one call from the stopped run plus one per stock
    // of the full run. With 30 stocks shown, 31 lines are expected.
    EXPECT_EQ(LogLines("InputInfoThenCalc1").size(), 1u + std::stoul(Text(IDC_PLG_STOCKS)));
}

TEST_F(PluginScreening, PeriodsWindowModeAndRefusals)
{
    ChoosePeriod(6);  // 周线
    EXPECT_FALSE(Visible(IDC_PLG_ADJUST));
    ChoosePeriod(7);  // 月线
    EXPECT_TRUE(Visible(IDC_PLG_ADJUST));
    ::CheckRadioButton(Dlg(), IDC_PLG_ALL_DATA, IDC_PLG_WINDOW, IDC_PLG_WINDOW);
    // The window mode chosen just before must be dropped: the all-data button becomes checked
    // again and the window button is disabled.
    ChoosePeriod(2);  // 5分钟: back to all local data
    EXPECT_EQ(::IsDlgButtonChecked(Dlg(), IDC_PLG_ALL_DATA), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Dlg(), IDC_PLG_WINDOW)));
    ChoosePeriod(0);
    EXPECT_FALSE(dialog->Run(-1));
    // Calling back() on an empty list is undefined, so the test stops here if no message arrived.
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), "暂不支持此周期,请选择其它周期!");

    // Replaces the period that was just refused, so the next refusal comes from the plug-in and
    // not from the period.
    ChoosePeriod(5);
    Choose("plugin_norun.dll");
    EXPECT_FALSE(dialog->Run(-1));
    EXPECT_EQ(shell.messages.back(), "不合法的插件，不能使用!");
    // Neither refused run got as far as a calculation call, as the log covers the whole test.
    EXPECT_TRUE(LogLines("InputInfoThenCalc1").empty());
}

}  // namespace

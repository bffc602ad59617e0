// The alert settings pages in their sheets and the two dialogs, under the virtual display: built from
// fixture records, driven with messages from a timer inside the modal loops; OK stores what the pages
// own, Cancel stores nothing (the list buttons' changes excepted, which are made at once).
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/index_param_dlg.h"
#include "app/frame/logic/frame_command_rules.h"
#include "framework/framework.h"
#include "libs/ZCalc/calc_interface.h"
#include "options/abs_warn_page.h"
#include "options/alert_page_controls.h"
#include "options/alert_pages_host.h"
#include "options/other_warn2_page.h"
#include "options/other_warn_page.h"
#include "options/price_warn_dlg.h"
#include "options/tj_warn_set_dlg.h"
#include "options/warn_info_page.h"
#include "res/alert_pages_res.h"
#include "res/analysis_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"

namespace {

// A minimal application object with a fixed name. The single instance below stands at namespace
// scope, so it exists before gtest runs the first test and the windows and dialogs of the tests
// find an application already there.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("预警设置测试") {}
};
TestApp theApp;

// Plays the part of the program around the pages. The pages and dialogs get it by reference or
// pointer, so the tables they change are the ones a test reads after the sheet has closed. What
// they ask is answered from fields the test fills (stocks, picks, answer, dialogs); what they tell
// is appended to the vectors for later checks.
class TestHost : public IAlertPagesHost {
public:
    ColumnTables columns;
    // Null until SetUp points it at the fixture's engine; one test sets it back to null to open a
    // page without an engine.
    CalcInterface* calc = nullptr;
    std::string folder;
    std::vector<AlertStockInfo> stocks;
    std::vector<std::vector<AlertStockInfo>> picks;  // answered in turn; none left: the picker is cancelled
    std::vector<std::string> messages;
    // The return value of each Message call until a test changes it. IDOK lets a confirmation
    // through; IDCANCEL declines it.
    int answer = IDOK;
    // Replaces nested dialogs: it gets the constructed dialog object, may read and change its
    // members, and returns the result the caller sees. No window is opened. While it is empty,
    // RunDialog answers IDCANCEL.
    std::function<INT_PTR(CDialog&)> dialogs;
    std::vector<std::string> shownStocks;
    std::vector<int> raisedHistory;

    ColumnTables& Columns() override { return columns; }
    CalcInterface* Calc() override { return calc; }
    std::string UserFolder() override { return folder; }
    // A stock matches on code and market together, so the same code on another market is not
    // found. On failure out keeps its old content.
    bool FindStock(const char* code, int market, AlertStockInfo& out) override
    {
        for (const AlertStockInfo& s : stocks)
            if (s.code == code && s.market == market) {
                out = s;
                return true;
            }
        return false;
    }
    bool StockAt(int index, AlertStockInfo& out) override
    {
        // The lower bound is tested before the cast: a negative index turned into size_t would
        // become a huge one.
        if (index < 0 || index >= static_cast<int>(stocks.size())) return false;
        out = stocks[static_cast<size_t>(index)];
        return true;
    }
    bool PickStocks(CWnd*, std::vector<AlertStockInfo>& picked) override
    {
        if (picks.empty()) return false;
        // The answer replaces the content of picked and is then removed from the queue, so the
        // next call gets the next answer. A queue of one answer serves one press of an add button.
        picked = picks.front();
        picks.erase(picks.begin());
        return true;
    }
    void ShowStockInView(const char* code, int) override { shownStocks.push_back(code); }
    void RaiseRadarHistory(int minutes) override { raisedHistory.push_back(minutes); }
    int Message(CWnd*, const char* text, unsigned) override
    {
        messages.push_back(text);
        return answer;
    }
    INT_PTR RunDialog(CDialog& dialog) override { return dialogs ? dialogs(dialog) : IDCANCEL; }
    // Reports that no file was chosen; the tests type a sound path into the edit instead.
    bool ChooseSoundFile(CWnd*, std::string&) override { return false; }
    void PlaySoundFile(const char*) override {}
};

AlertStockInfo Stock(const char* code, int market, const char* name, float prevClose)
{
    AlertStockInfo s;
    s.code = code;
    s.market = market;
    s.name = name;
    s.prevClose = prevClose;
    return s;
}

// Steps run one per timer tick inside a modal loop; a run that does not end by itself is cancelled.
std::vector<std::function<void()>> g_steps;
// Index of the step the next tick will run. It is advanced before that step starts, so a tick
// arriving inside a nested loop goes on to the following step and does not repeat the current one.
size_t g_nextStep = 0;
// Counts ticks since RunModal started, those that ran a step included.
int g_ticks = 0;
// The window to close when a run gets stuck. It exists only once the modal loop has begun, so the
// first step of a run sets it; until then the time limit has nothing to act on.
HWND g_modal = nullptr;

// The timer callback, called by whichever message loop is running. One tick runs at most one step,
// so messages posted by a step can be handled before the next. With the 40 ms timer the limit of
// 200 ticks is about 8 seconds: in a run of three steps, ticks 1 to 3 run them, 4 to 200 do
// nothing, and 201 posts the first WM_CLOSE.
void CALLBACK DriveSteps(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
    if (g_nextStep < g_steps.size()) {
        // Steps may run nested modal loops of their own: take the step before running it.
        const size_t step = g_nextStep++;
        g_steps[step]();
    } else if (g_ticks > 200 && g_modal && ::IsWindow(g_modal)) {
        ::PostMessageA(g_modal, WM_CLOSE, 0, 0);
    }
}

// Runs a blocking call while the timer feeds it steps, and returns that call's result. The steps
// live in globals, so a second RunModal inside a step would overwrite the list of the first;
// nested dialogs go through TestHost::dialogs instead. Steps may capture the caller's locals by
// reference, because the function returns only after the loop has ended.
template <typename Run>
INT_PTR RunModal(std::vector<std::function<void()>> steps, Run run)
{
    g_steps = std::move(steps);
    g_nextStep = 0;
    g_ticks = 0;
    // Started before run(), which blocks until the dialog closes. With no window given, the system
    // picks the timer id and ignores the 0 passed in, so the returned id is the one KillTimer
    // needs.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, DriveSteps);
    const INT_PTR result = run();
    ::KillTimer(nullptr, timer);
    // Drops the closures together with their references to dialogs and locals of the caller, which
    // may be gone by the next run.
    g_steps.clear();
    g_modal = nullptr;
    return result;
}

// Shows the pages in one sheet and returns how it was closed. The pages stay the caller's objects
// and outlive the sheet, so their members can still be read afterwards.
INT_PTR RunSheet(const char* title, std::vector<CPropertyPage*> pages, std::vector<std::function<void()>> steps)
{
    CPropertySheet sheet(title);
    // Removes the Apply button, which leaves OK and Cancel as the ways to finish; it must be set
    // before DoModal creates the sheet.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    for (CPropertyPage* p : pages) sheet.AddPage(p);
    // Put in front of the caller's steps because the sheet has no handle before DoModal. The
    // caller's first step therefore runs on the second tick.
    steps.insert(steps.begin(), [&sheet] { g_modal = sheet.m_hWnd; });
    return RunModal(std::move(steps), [&sheet] { return sheet.DoModal(); });
}

// BM_CLICK makes the button act as if pressed: a check box or radio button changes its own state
// and then notifies its parent. Use this wherever the tick itself matters.
void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Sends the notification alone, so the handler runs but the control's own state does not change.
// It suits push buttons, and codes such as EN_KILLFOCUS that would otherwise need a real change of
// focus.
void Command(HWND dialog, int id, int code = BN_CLICKED)
{
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Replaces the whole text of the control. Focus does not move, so a check made on leaving an edit
// needs its EN_KILLFOCUS sent separately.
void Type(HWND dialog, int id, const char* text) { ::SetDlgItemTextA(dialog, id, text); }

std::string Text(HWND dialog, int id) { return WindowTextOf(::GetDlgItem(dialog, id)); }

// Reads the control's own enabled flag, which does not depend on the control being visible.
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

int RowCount(HWND list) { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

void SelectOnly(HWND list, int row)
{
    LVITEMA none = {};
    // With the mask set and the state left 0, the message clears the selected bit; row -1 applies
    // it to the whole list. Without this, rows selected earlier could stay selected and a
    // following delete would act on more than the given row.
    none.stateMask = LVIS_SELECTED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    SelectAndFocusRow(list, row);
}

// A list with check boxes keeps the tick as a state image index in bits 12 to 15: 1 is unticked, 2
// is ticked. A ticked row yields 0x2000, and 0x2000 >> 12 is 2.
bool RowChecked(HWND list, int row)
{
    return ((::SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) &
             LVIS_STATEIMAGEMASK) >>
            12) == 2;
}

void CheckRow(HWND list, int row, bool on)
{
    LVITEMA item = {};
    // Limits the change to the tick, so the row's selection and focus stay as they were.
    // INDEXTOSTATEIMAGEMASK(2) gives the 0x2000 that RowChecked looks for.
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Paints the window and its children at once before taking the picture. The steps run inside a
// timer callback, where pending paint messages have not been handled yet, so the picture could
// otherwise show an older state.
void Capture(HWND window, const char* name)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CaptureWindow(window, name);
}

// Builds a stored price alert through its named form. The record starts zeroed, and a price of 0
// means that side has no limit: the list shows it as "-".
PriceAlertRecord Alert(const char* code, int market, float up, float down, int upHint)
{
    PriceAlert a{};
    // Cuts a code that is too long to the field and always leaves a terminating zero.
    std::snprintf(a.code, sizeof a.code, "%s", code);
    a.market = static_cast<uint8_t>(market);
    a.upBreak = up;
    a.downBreak = down;
    a.upHint = static_cast<uint8_t>(upHint);
    // Set in each record built here although the pages do not edit it, so a test can see whether a
    // page kept the flag when it wrote its own fields back.
    a.hintOff = 1;
    return RecordAs<PriceAlertRecord>(a);
}

// gtest builds a new fixture for each test, so each has its own host, engine and tables, and a
// change made by one does not reach the next.
class AlertPagesTest : public ::testing::Test {
protected:
    // The order matters: the folder must exist before the engine is started on it, and the engine
    // must be running before a formula can be looked up by name. The assertions end the setup at
    // once if either fails, and the test body is then not run.
    void SetUp() override
    {
        host.folder = ScratchFolder("alertpages", "user");
        ASSERT_EQ(engine.Init(host.folder.c_str(), host.folder.c_str(), "", ""), 1);
        host.calc = &engine;
        // The engine's number for the formula the tests use. Looking it up by name keeps the tests
        // independent of its position among the formulas; a negative result means it was not
        // found.
        cross = engine.GetIndexNo(1, "均线金叉");
        ASSERT_GE(cross, 0);
        SetBuiltinColumns(host.columns);
        // The tests use these by index for their picks. 999999 is deliberately absent, so it
        // serves as the code the table does not know.
        host.stocks = {Stock("600000", 1, "浦发样本", 10.5f), Stock("000001", 0, "平安样本", 12.3f),
                       Stock("000002", 0, "万科样本", 8.8f)};
    }
    void TearDown() override
    {
        // RemoveDirectory removes only an empty directory, so the files go first.
        EmptyFolder(host.folder);
        ::RemoveDirectoryA(host.folder.c_str());
    }

    // A condition on the moving-average crossing formula with the given day counts. It starts from
    // the built-in slot 0, so fields not set here keep valid values, and it returns a copy:
    // nothing is stored until the test assigns it to a slot.
    CondFormulaSlot CrossSlot(float shortDays, float longDays, int enabled)
    {
        CondFormulaSlot s = NamedCondSlot(host.columns.condSlots[0]);
        // Not the formula's real number. A page that loads the slot is expected to find the
        // formula by name and put its number here, which the conditional sheet test compares with
        // cross.
        s.number = 0;
        s.enabled = enabled;
        std::strcpy(s.name, "均线金叉");
        s.params[0] = shortDays;
        s.params[1] = longDays;
        // The same index the condition dialog has preselected in its period box.
        s.periodIndex = 5;
        return s;
    }

    TestHost host;
    CalcInterface engine;
    int cross = -1;
};

// Follows values from the edits to the stored record, where the units differ: 150 typed as the
// giant amount is stored as 1500000 (times 10000), 5 as the rise becomes 0.05 and 0.1 as the
// single trade becomes 0.001 (both divided by 100). The second page then changes the scope and its
// stock list, and one OK stores both pages.
TEST_F(AlertPagesTest, RadarSheetOkStoresScaledThresholdsAndTheScope)
{
    COtherWarnPage options(host);
    CWarnInfoPage scope(host);
    // One answer for one press of the add button. The first stock is in it twice, to show that a
    // duplicate adds no second row.
    host.picks = {{host.stocks[0], host.stocks[1], host.stocks[0]}};
    const INT_PTR result =
        RunSheet("市场雷达设置", {&options, &scope},
                 {[&] {
                      // Read inside the step because the page has no window before the sheet is
                      // running. An ASSERT that fails here leaves this step alone; the later steps
                      // still run.
                      HWND page = options.m_hWnd;
                      ASSERT_NE(page, nullptr);
                      EXPECT_EQ(Text(page, IDC_APAGE_VOLRATIO), "40");
                      EXPECT_EQ(Text(page, IDC_APAGE_GIANT), "150");
                      EXPECT_EQ(Text(page, IDC_APAGE_SINGLE), "1.2");
                      EXPECT_EQ(Text(page, IDC_APAGE_BIGSHARE), "0.1");
                      // Leaving an edit raises a value below its bound to the bound.
                      struct Case {
                          int id;
                          const char* typed;
                          const char* left;
                      };
                      for (const Case& c : {Case{IDC_APAGE_RISE, "0.5", "1"}, Case{IDC_APAGE_VOLRATIO, "3", "5"},
                                            Case{IDC_APAGE_SINGLE, "0.05", "0.1"}, Case{IDC_APAGE_GIANT, "5", "10"}}) {
                          Type(page, c.id, c.typed);
                          // The focus never really moves here, so the notification that triggers
                          // the bound check is sent by hand.
                          Command(page, c.id, EN_KILLFOCUS);
                          EXPECT_EQ(Text(page, c.id), c.left) << c.id;
                      }
                      // Giant amount and rise get new values after the bound checks. The volume
                      // ratio and the single trade do not, so the 5 and 0.1 the page put there are
                      // what OK stores.
                      Type(page, IDC_APAGE_GIANT, "150");
                      Type(page, IDC_APAGE_RISE, "5");
                      Type(page, IDC_APAGE_MINUTES, "10");
                      // Unticking a switch disables its edit; the big-volume share stays enabled.
                      EXPECT_TRUE(Enabled(page, IDC_APAGE_VOLRATIO));
                      // Left unticked until OK: the record must then have the switch off and still
                      // hold the value 5 from the disabled edit.
                      Click(page, IDC_APAGE_VOLRATIO_ON);
                      EXPECT_FALSE(Enabled(page, IDC_APAGE_VOLRATIO));
                      Click(page, IDC_APAGE_BIGVOL_ON);
                      EXPECT_TRUE(Enabled(page, IDC_APAGE_BIGSHARE));
                      // Clicked twice, so the switch ends ticked as it began and the 10 minutes
                      // typed above stay in force.
                      Click(page, IDC_APAGE_CONTINUOUS_ON);
                      EXPECT_FALSE(Enabled(page, IDC_APAGE_MINUTES));
                      Click(page, IDC_APAGE_CONTINUOUS_ON);
                      EXPECT_TRUE(Enabled(page, IDC_APAGE_TIMES));
                      // The sound file's controls follow "指定声音文件".
                      EXPECT_FALSE(Enabled(page, IDC_APAGE_SOUND_PATH));
                      Click(page, IDC_APAGE_SOUND_FILE);
                      EXPECT_TRUE(Enabled(page, IDC_APAGE_SOUND_TEST));
                      // An empty path makes the test button complain and not play. The count of
                      // one message also shows that nothing before this point raised one.
                      Type(page, IDC_APAGE_SOUND_PATH, "");
                      Command(page, IDC_APAGE_SOUND_TEST);
                      ASSERT_EQ(host.messages.size(), 1u);
                      EXPECT_EQ(host.messages[0], "请选择声音文件!");
                      Type(page, IDC_APAGE_SOUND_PATH, "C:\\ding.wav");
                      Capture(::GetParent(page), "alert_radar_options");
                  },
                  [&] { ::SendMessageA(::GetParent(options.m_hWnd), PSM_SETCURSEL, 1, 0); },
                  [&] {
                      // A property sheet creates a page when it is first shown, so this handle is
                      // valid only after the step that switched to the second page.
                      HWND page = scope.m_hWnd;
                      ASSERT_NE(page, nullptr);
                      // rfind with position 0 finds the text only at the very start, which makes
                      // this a prefix test; the rest of the priority text is left open.
                      EXPECT_EQ(Text(page, IDC_APAGE_PRIORITY).rfind("市场雷达优先级:\r\n\r\n 1.连续大量\r\n", 0), 0u);
                      EXPECT_FALSE(Enabled(page, IDC_APAGE_MON_LIST));
                      Click(page, IDC_APAGE_SCOPE_OWN);
                      EXPECT_TRUE(Enabled(page, IDC_APAGE_MON_ADD));
                      Command(page, IDC_APAGE_MON_ADD);
                      HWND list = scope.List();
                      ASSERT_EQ(RowCount(list), 2);  // the repeated pick adds nothing
                      EXPECT_EQ(ListCellText(list, 0, 0), "浦发样本");
                      // Removing the first row leaves 000001, the one stock expected in the table
                      // after OK.
                      SelectOnly(list, 0);
                      Command(page, IDC_APAGE_MON_DELETE);
                      EXPECT_EQ(RowCount(list), 1);
                      Capture(::GetParent(page), "alert_radar_scope");
                      ::SendMessageA(::GetParent(page), PSM_PRESSBUTTON, PSBTN_OK, 0);
                  }});
    EXPECT_EQ(result, IDOK);
    const RadarSettings s = NamedRadarSettings(host.columns.radar);
    // The unary plus hands gtest a copied value, since its macros take their arguments by
    // reference; it also widens small integer fields to int, so a failure prints a number and not
    // a character.
    EXPECT_FLOAT_EQ(+(s.giantAmount), 1500000.0f);
    EXPECT_FLOAT_EQ(+(s.riseFraction), 0.05f);
    EXPECT_FLOAT_EQ(+(s.singleTradeFraction), 0.001f);
    EXPECT_EQ(+(s.volumeRatioMultiple), 5);
    EXPECT_EQ(+(s.volumeRatioOn), 0);
    EXPECT_EQ(+(s.bigVolumeOn), 0);
    EXPECT_EQ(+(s.continuousOn), 1);
    EXPECT_EQ(+(s.continuousMinutes), 10);
    EXPECT_EQ(+(s.soundMode), 2);
    EXPECT_STREQ(s.soundFile, "C:\\ding.wav");
    // OK asks the host once for the radar history, with the minutes typed on the first page.
    EXPECT_EQ(host.raisedHistory, std::vector<int>{10});
    EXPECT_EQ(+(NamedCondAlertSettings(host.columns.condOptions).radarScope), 2);
    ASSERT_EQ(host.columns.monitored.size(), 1u);
    EXPECT_STREQ(NamedMonitorStock(host.columns.monitored[0]).code, "000001");
}

// Makes changes on both pages, cancels, and compares the tables with a copy taken before. On the
// way it checks that the defaults button resets the thresholds and switches but not the choice of
// sound.
TEST_F(AlertPagesTest, RadarSheetCancelLeavesEverythingAndDefaultsKeepTheSound)
{
    AddMonitoredStock(host.columns.monitored, "600000", 1);
    // The stored record is edited through its named form and converted back. Sound mode 2 with a
    // path makes the starting state differ from what the test later chooses, so a sound written by
    // mistake would show.
    RadarSettings start = NamedRadarSettings(host.columns.radar);
    start.soundMode = 2;
    std::strcpy(start.soundFile, "C:\\old.wav");
    host.columns.radar = RecordAs<RadarOptions>(start);
    // A full copy, taken before the pages are built, so that a change made while they open would
    // be caught as well.
    const ColumnTables before = host.columns;
    COtherWarnPage options(host);
    CWarnInfoPage scope(host);
    const INT_PTR result = RunSheet("市场雷达设置", {&options, &scope},
                                    {[&] {
                                         HWND page = options.m_hWnd;
                                         Type(page, IDC_APAGE_VOLRATIO, "99");
                                         Click(page, IDC_APAGE_NEWHIGH_ON);
                                         // Chosen before the defaults button is pressed: if the
                                         // button reset the sound too, this choice would be gone.
                                         Click(page, IDC_APAGE_SOUND_NONE);
                                         Command(page, IDC_APAGE_DEFAULTS);
                                         EXPECT_EQ(Text(page, IDC_APAGE_VOLRATIO), "40");
                                         EXPECT_FALSE(IsChecked(page, IDC_APAGE_NEWHIGH_ON));
                                         EXPECT_TRUE(IsChecked(page, IDC_APAGE_SOUND_NONE));  // the sound is left alone
                                         // After the defaults the page could match the stored
                                         // record again; this value makes sure Cancel has
                                         // something to discard.
                                         Type(page, IDC_APAGE_GIANT, "500");
                                     },
                                     [&] { ::SendMessageA(::GetParent(options.m_hWnd), PSM_SETCURSEL, 1, 0); },
                                     [&] {
                                         HWND page = scope.m_hWnd;
                                         Click(page, IDC_APAGE_SCOPE_OWN);
                                         // The list is filled from the stored table, which holds
                                         // the one stock added above. Deleting its row changes the
                                         // page's own copy, and the table still has the stock
                                         // after Cancel.
                                         ASSERT_EQ(RowCount(scope.List()), 1);
                                         SelectOnly(scope.List(), 0);
                                         Command(page, IDC_APAGE_MON_DELETE);
                                         EXPECT_EQ(RowCount(scope.List()), 0);
                                         ::SendMessageA(::GetParent(page), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                                     }});
    EXPECT_EQ(result, IDCANCEL);
    // Compares the records byte by byte, so a change in a field this test does not name is noticed
    // too.
    EXPECT_EQ(std::memcmp(&host.columns.radar, &before.radar, sizeof before.radar), 0);
    EXPECT_EQ(std::memcmp(&host.columns.condOptions, &before.condOptions, sizeof before.condOptions), 0);
    ASSERT_EQ(host.columns.monitored.size(), 1u);
    EXPECT_STREQ(NamedMonitorStock(host.columns.monitored[0]).code, "600000");
    EXPECT_TRUE(host.raisedHistory.empty());
}

// Modifying, deleting and adding write to the tables at once and survive Cancel, while a tick in
// the condition list is taken over only by OK. The steps do both kinds on two pages and then
// cancel.
TEST_F(AlertPagesTest, ConditionalSheetButtonsActAtOnceAndCancelKeepsThem)
{
    ColumnTables& c = host.columns;
    c.priceAlerts[0] = Alert("600000", 1, 11.0f, 0, 1);
    c.priceAlerts[1] = Alert("999999", 0, 5.0f, 0, 0);  // unknown: listed, and says so
    c.priceAlerts[2] = Alert("000001", 0, 0, 0, 0);
    c.priceAlertCount = 3;
    // The last slot holds a condition whose formula exists; slot 3 holds one whose formula does
    // not. Opening the conditions page must list the first and free the second.
    c.condSlots[19] = StoredCondSlot(CrossSlot(5, 10, 1));
    CondFormulaSlot gone = CrossSlot(1, 2, 1);
    std::strcpy(gone.name, "无此公式");
    c.condSlots[3] = StoredCondSlot(gone);

    // The same page class serves both lists; the mode given here decides whether it works on the
    // price alerts or on the condition slots.
    CAbsWarnPage stocks(host, CAbsWarnPage::STOCK_MODE, "预警股票");
    CAbsWarnPage conditions(host, CAbsWarnPage::CONDITION_MODE, "条件设置");
    COtherWarn2Page other(host, COtherWarn2Page::CONDITIONAL_MODE);
    const INT_PTR result =
        RunSheet("条件预警设置", {&stocks, &conditions, &other},
                 {[&] {
                      HWND list = stocks.List();
                      // Every record has its row: the stock the table does not know, and the one after it.
                      ASSERT_EQ(RowCount(list), 3);
                      EXPECT_EQ(ListCellText(list, 0, 0), "600000");
                      EXPECT_EQ(ListCellText(list, 0, 1), "浦发样本");
                      // Prices are padded to seven characters with three decimals, hence the
                      // leading space. A previous close is known only for a stock the host finds;
                      // the others show "-".
                      EXPECT_EQ(ListCellText(list, 0, 2), " 10.500");
                      EXPECT_EQ(ListCellText(list, 0, 3), " 11.000");
                      EXPECT_EQ(ListCellText(list, 0, 4), "-");
                      EXPECT_EQ(ListCellText(list, 1, 0), "999999");
                      EXPECT_EQ(ListCellText(list, 1, 1), "(代码表中无此股)");
                      EXPECT_EQ(ListCellText(list, 1, 2), "-");
                      EXPECT_EQ(ListCellText(list, 1, 3), "  5.000");
                      EXPECT_EQ(ListCellText(list, 2, 0), "000001");
                      EXPECT_EQ(SelectedListRows(list), std::vector<int>{0});
                  },
                  [&] {
                      HWND list = stocks.List();
                      Capture(::GetParent(stocks.m_hWnd), "alert_conditional_stocks");
                      // 修改设置: the stock is shown, the dialog gets the record and its answer goes back.
                      host.dialogs = [](CDialog& d) {
                          CPriceWarnDlg* price = dynamic_cast<CPriceWarnDlg*>(&d);
                          if (!price || price->m_up != 11.0f || price->m_upHint != 1 || price->m_name != "浦发样本")
                              return static_cast<INT_PTR>(IDCANCEL);
                          price->m_up = 12.0f;
                          price->m_down = 9.0f;
                          return static_cast<INT_PTR>(IDOK);
                      };
                      Command(stocks.m_hWnd, IDC_APAGE_MODIFY);
                      EXPECT_EQ(host.shownStocks, std::vector<std::string>{"600000"});
                      EXPECT_EQ(ListCellText(list, 0, 3), " 12.000");
                      EXPECT_EQ(ListCellText(list, 0, 4), "  9.000");
                      // Read from the table while the sheet is still open, which shows that the
                      // edit did not wait for OK. Fields the dialog does not change must come
                      // through as they were.
                      const PriceAlert edited = NamedPriceAlert(c.priceAlerts[0]);
                      EXPECT_FLOAT_EQ(+(edited.downBreak), 9.0f);
                      EXPECT_EQ(+(edited.upHint), 1);
                      EXPECT_EQ(+(edited.hintOff), 1);  // the engine's flag is not the page's
                      SelectOnly(list, 0);
                      Command(stocks.m_hWnd, IDC_APAGE_DELETE);
                      EXPECT_EQ(c.priceAlertCount, 2);
                      ASSERT_EQ(RowCount(list), 2);
                      // The unknown stock's row is removed like any other; the stock after it stays.
                      SelectOnly(list, 0);
                      Command(stocks.m_hWnd, IDC_APAGE_DELETE);
                      EXPECT_EQ(c.priceAlertCount, 1);
                      ASSERT_EQ(RowCount(list), 1);
                      EXPECT_EQ(ListCellText(list, 0, 0), "000001");
                  },
                  [&] { ::SendMessageA(::GetParent(stocks.m_hWnd), PSM_SETCURSEL, 1, 0); },
                  [&] {
                      HWND list = conditions.List();
                      ASSERT_EQ(RowCount(list), 1);
                      EXPECT_EQ(Text(conditions.m_hWnd, IDC_APAGE_ADD), "添加条件");
                      EXPECT_EQ(ListCellText(list, 0, 0), "均线金叉 短期均线上穿长期均线");
                      EXPECT_EQ(ListCellText(list, 0, 1), "5, 10");
                      EXPECT_TRUE(RowChecked(list, 0));
                      // The slot was stored with number 0; the page replaced it with the number
                      // found under the formula's name.
                      EXPECT_EQ(+(NamedCondSlot(c.condSlots[19]).number), cross);
                      EXPECT_EQ(+(NamedCondSlot(c.condSlots[3]).number), -1);  // its formula is gone: freed
                      // Changes the tick in the list alone. The slot's enabled field stays 1,
                      // which the checks after Cancel confirm.
                      CheckRow(list, 0, false);
                      // The first condition added goes into the highest free slot.
                      host.dialogs = [this](CDialog& d) {
                          CTjWarnSetDlg* set = dynamic_cast<CTjWarnSetDlg*>(&d);
                          if (!set || set->m_modify || NamedCondSlot(set->m_slot).number != -1)
                              return static_cast<INT_PTR>(IDCANCEL);
                          CondFormulaSlot s = CrossSlot(3, 20, 0);
                          s.number = cross;
                          set->m_slot = StoredCondSlot(s);
                          return static_cast<INT_PTR>(IDOK);
                      };
                      Command(conditions.m_hWnd, IDC_APAGE_ADD);
                      ASSERT_EQ(RowCount(list), 2);
                      // Slot 19 is taken, so the highest free one is 18.
                      EXPECT_EQ(+(NamedCondSlot(c.condSlots[18]).enabled), 1);
                      const std::vector<int> selected = SelectedListRows(list);
                      ASSERT_EQ(selected.size(), 1u);
                      // Rows need not be in slot order, so the row is turned into its slot before
                      // comparing. The new condition is the one left selected.
                      EXPECT_EQ(conditions.SlotOfRow(selected[0]), 18);
                      // Finds the row of slot 19 among the two. Adding refills the list, and the
                      // tick removed above must not come back from the stored value, which is
                      // still 1.
                      EXPECT_FALSE(RowChecked(list, conditions.SlotOfRow(0) == 19 ? 0 : 1));  // kept over the refill
                      Capture(::GetParent(conditions.m_hWnd), "alert_conditional_conditions");
                      ::SendMessageA(::GetParent(conditions.m_hWnd), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                  }});
    EXPECT_EQ(result, IDCANCEL);
    // The deletions and the added condition remain after Cancel.
    EXPECT_EQ(c.priceAlertCount, 1);
    EXPECT_STREQ(c.priceAlerts[0].code, "000001");
    EXPECT_EQ(+(NamedCondSlot(c.condSlots[19]).enabled), 1);  // the untick needed OK
    EXPECT_EQ(+(NamedCondSlot(c.condSlots[18]).number), cross);
}

// The counterpart with OK: ticks, popup and sound reach the tables. It also covers the question
// before clearing, the refusal when no slot is free, and the keyboard and double-click ways to
// delete and modify.
TEST_F(AlertPagesTest, ConditionalSheetOkTakesTheTicksAndTheSound)
{
    ColumnTables& c = host.columns;
    c.priceAlerts[0] = Alert("600000", 1, 11.0f, 0, 0);
    c.priceAlertCount = 1;
    // Takes up each slot, leaving no free one. The second parameter runs from 10 to 29, so no two
    // conditions are alike.
    for (int i = 0; i < kAlertCondSlots; ++i)
        c.condSlots[i] = StoredCondSlot(CrossSlot(5, 10 + static_cast<float>(i), 1));
    CAbsWarnPage stocks(host, CAbsWarnPage::STOCK_MODE, "预警股票");
    CAbsWarnPage conditions(host, CAbsWarnPage::CONDITION_MODE, "条件设置");
    COtherWarn2Page other(host, COtherWarn2Page::CONDITIONAL_MODE);
    const INT_PTR result =
        RunSheet("条件预警设置", {&stocks, &conditions, &other},
                 {[&] {
                      // 清空列表 asks first.
                      host.answer = IDCANCEL;
                      // The same press twice: declined it leaves the one alert, confirmed it
                      // empties both table and list.
                      Command(stocks.m_hWnd, IDC_APAGE_CLEAR);
                      EXPECT_EQ(c.priceAlertCount, 1);
                      ASSERT_EQ(host.messages.size(), 1u);
                      EXPECT_EQ(host.messages[0], "你确定清除所有预警条件吗？");
                      host.answer = IDOK;
                      Command(stocks.m_hWnd, IDC_APAGE_CLEAR);
                      EXPECT_EQ(c.priceAlertCount, 0);
                      EXPECT_EQ(RowCount(stocks.List()), 0);
                  },
                  [&] { ::SendMessageA(::GetParent(stocks.m_hWnd), PSM_SETCURSEL, 1, 0); },
                  [&] {
                      HWND list = conditions.List();
                      ASSERT_EQ(RowCount(list), 20);
                      // Clears the earlier questions so the next comparison sees only the refusal.
                      host.messages.clear();
                      Command(conditions.m_hWnd, IDC_APAGE_ADD);
                      EXPECT_EQ(host.messages, std::vector<std::string>{"预警条件数太多，不能再添加!"});
                      // With each slot in use, row 0 stands for slot 0 and row 5 for slot 5; the
                      // checks further down rely on it.
                      CheckRow(list, 0, false);
                      // The Delete key deletes like the button; a double click modifies like 修改设置.
                      SelectOnly(list, 5);
                      // The notification the list would send for the key is built by hand and sent
                      // to the page, so the list needs neither keyboard focus nor real input.
                      NMLVKEYDOWN key = {};
                      key.hdr.hwndFrom = list;
                      key.hdr.idFrom = IDC_APAGE_LIST;
                      key.hdr.code = LVN_KEYDOWN;
                      key.wVKey = VK_DELETE;
                      ::SendMessageA(conditions.m_hWnd, WM_NOTIFY, IDC_APAGE_LIST, reinterpret_cast<LPARAM>(&key));
                      EXPECT_EQ(RowCount(list), 19);
                      SelectOnly(list, 1);
                      // Taken before the double click, because the answer refills the list, and
                      // after the deletion, which shifted the rows behind it.
                      const int modified = conditions.SlotOfRow(1);
                      // Changes the first parameter alone and gives the rest of the slot back as
                      // received.
                      host.dialogs = [this](CDialog& d) {
                          CTjWarnSetDlg* set = dynamic_cast<CTjWarnSetDlg*>(&d);
                          if (!set || !set->m_modify) return static_cast<INT_PTR>(IDCANCEL);
                          CondFormulaSlot s = NamedCondSlot(set->m_slot);
                          s.params[0] = 7;
                          set->m_slot = StoredCondSlot(s);
                          return static_cast<INT_PTR>(IDOK);
                      };
                      NMITEMACTIVATE click = {};
                      click.hdr.hwndFrom = list;
                      click.hdr.idFrom = IDC_APAGE_LIST;
                      click.hdr.code = NM_DBLCLK;
                      // The row clicked is the one selected above, so selection and notification
                      // agree.
                      click.iItem = 1;
                      ::SendMessageA(conditions.m_hWnd, WM_NOTIFY, IDC_APAGE_LIST, reinterpret_cast<LPARAM>(&click));
                      // A prefix test for the new first parameter; the second one is not looked
                      // at.
                      EXPECT_EQ(ListCellText(list, 1, 1).rfind("7, ", 0), 0u);
                      EXPECT_FLOAT_EQ(+(NamedCondSlot(c.condSlots[modified]).params[0]), 7.0f);
                      EXPECT_FALSE(RowChecked(list, 0));  // the untick survives the refill
                      EXPECT_EQ(+(NamedCondSlot(c.condSlots[5]).number), -1);
                  },
                  [&] { ::SendMessageA(::GetParent(stocks.m_hWnd), PSM_SETCURSEL, 2, 0); },
                  [&] {
                      HWND page = other.m_hWnd;
                      // Popup and beep are the settings the built-in tables start with. Both are
                      // changed here, so the stored values after OK can only come from this page.
                      EXPECT_TRUE(IsChecked(page, IDC_APAGE_POPUP));
                      EXPECT_TRUE(IsChecked(page, IDC_APAGE_SOUND_BEEP));
                      EXPECT_FALSE(Enabled(page, IDC_APAGE_SOUND_BROWSE));
                      Click(page, IDC_APAGE_POPUP);
                      Click(page, IDC_APAGE_SOUND_FILE);
                      Type(page, IDC_APAGE_SOUND_PATH, "D:\\tj.wav");
                      ::SendMessageA(::GetParent(page), PSM_PRESSBUTTON, PSBTN_OK, 0);
                  }});
    EXPECT_EQ(result, IDOK);
    // OK carried the removed tick into slot 0, while slot 1 kept its own through the modification.
    EXPECT_EQ(+(NamedCondSlot(c.condSlots[0]).enabled), 0);
    EXPECT_EQ(+(NamedCondSlot(c.condSlots[1]).enabled), 1);
    const CondAlertSettings s = NamedCondAlertSettings(c.condOptions);
    EXPECT_EQ(+(s.popup), 0);
    EXPECT_EQ(+(s.soundMode), 2);
    EXPECT_STREQ(s.soundFile, "D:\\tj.wav");
}

// Without an engine no formula can be looked up, which must not be taken for a formula that no
// longer exists. The list stays empty, and even OK leaves the slot as it was, byte for byte.
TEST_F(AlertPagesTest, ConditionPageWithoutTheEngineFreesNothing)
{
    host.columns.condSlots[19] = StoredCondSlot(CrossSlot(5, 10, 1));
    const AlertCondSlot before = host.columns.condSlots[19];
    // Set before the page is built, so that the page does not meet the engine at any point.
    host.calc = nullptr;
    CAbsWarnPage conditions(host, CAbsWarnPage::CONDITION_MODE, "条件设置");
    RunSheet("条件预警设置", {&conditions}, {[&] {
                 EXPECT_EQ(RowCount(conditions.List()), 0);
                 ::SendMessageA(::GetParent(conditions.m_hWnd), PSM_PRESSBUTTON, PSBTN_OK, 0);
             }});
    EXPECT_EQ(std::memcmp(&host.columns.condSlots[19], &before, sizeof before), 0);
}

// The list holds at most 2000 alerts. It starts with 1999, so of three picked stocks one fits, at
// index 1999, and a message tells of the cut. The second press finds the list full and is refused.
TEST_F(AlertPagesTest, StockPageRefusesAFullListAndTellsOfACutPick)
{
    ColumnTables& c = host.columns;
    for (int i = 0; i < 1999; ++i)
        c.priceAlerts[static_cast<size_t>(i)] = Alert("999999", 0, 0, 0, 0);  // unknown stocks
    c.priceAlertCount = 1999;
    // A single answer, used up by the first press. Had the second press reached the picker, it
    // would have been cancelled without the message expected below.
    host.picks = {{host.stocks[0], host.stocks[1], host.stocks[2]}};
    CAbsWarnPage stocks(host, CAbsWarnPage::STOCK_MODE, "预警股票");
    RunSheet("条件预警设置", {&stocks}, {[&] {
                 Command(stocks.m_hWnd, IDC_APAGE_ADD);
                 EXPECT_EQ(c.priceAlertCount, 2000);
                 EXPECT_STREQ(c.priceAlerts[1999].code, "600000");
                 Command(stocks.m_hWnd, IDC_APAGE_ADD);
                 ::SendMessageA(::GetParent(stocks.m_hWnd), PSM_PRESSBUTTON, PSBTN_OK, 0);
             }});
    EXPECT_EQ(host.messages, (std::vector<std::string>{"仅加入了前面2000只股票.", "预警股票数太多，不能再添加!"}));
}

// In server mode the page keeps its settings in srvwarn.dat in the user folder and not in the
// tables. Three runs show this: Cancel leaves the file alone, OK writes it, and a missing file
// gives the defaults.
TEST_F(AlertPagesTest, ServerOptionsPageReadsAndWritesWarnopt)
{
    const std::string file = host.folder + "srvwarn.dat";
    // BeepFlag 2 selects the sound file and 1, as the second run shows, the beep.
    WriteText(file, "[WARNOPT]\r\nPopup=0\r\nBeepFlag=2\r\nWavFile=C:\\srv.wav\r\n");
    COtherWarn2Page cancelled(host, COtherWarn2Page::SERVER_MODE);
    RunSheet("服务器预警设置", {&cancelled}, {[&] {
                 HWND page = cancelled.m_hWnd;
                 EXPECT_FALSE(IsChecked(page, IDC_APAGE_POPUP));
                 EXPECT_TRUE(IsChecked(page, IDC_APAGE_SOUND_FILE));
                 EXPECT_TRUE(Enabled(page, IDC_APAGE_SOUND_PATH));
                 EXPECT_EQ(Text(page, IDC_APAGE_SOUND_PATH), "C:\\srv.wav");
                 Click(page, IDC_APAGE_POPUP);
                 ::SendMessageA(::GetParent(page), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
             }});
    // The fallback 7 is a value the page does not write, so a missing key or file could not pass
    // for the expected 0.
    EXPECT_EQ(::GetPrivateProfileIntA("WARNOPT", "Popup", 7, file.c_str()), 0u);

    // A new page object, so its state comes from the file and not from the cancelled run.
    COtherWarn2Page page2(host, COtherWarn2Page::SERVER_MODE);
    RunSheet("服务器预警设置", {&page2}, {[&] {
                 HWND page = page2.m_hWnd;
                 // The beep disables the path edit, but the path is kept: OK writes it back, and
                 // it is there again should the sound file be chosen later.
                 Click(page, IDC_APAGE_SOUND_BEEP);
                 EXPECT_FALSE(Enabled(page, IDC_APAGE_SOUND_PATH));
                 Click(page, IDC_APAGE_POPUP);
                 Capture(::GetParent(page), "alert_server_options");
                 ::SendMessageA(::GetParent(page), PSM_PRESSBUTTON, PSBTN_OK, 0);
             }});
    char wave[300] = {};
    ::GetPrivateProfileStringA("WARNOPT", "WavFile", "", wave, sizeof wave, file.c_str());
    EXPECT_EQ(::GetPrivateProfileIntA("WARNOPT", "Popup", 7, file.c_str()), 1u);
    EXPECT_EQ(::GetPrivateProfileIntA("WARNOPT", "BeepFlag", 7, file.c_str()), 1u);
    EXPECT_STREQ(wave, "C:\\srv.wav");

    // Without the file: popup on, no sound.
    ::DeleteFileA(file.c_str());
    // Opened after the file was deleted, so what it shows are the page's own defaults.
    COtherWarn2Page fresh(host, COtherWarn2Page::SERVER_MODE);
    RunSheet("服务器预警设置", {&fresh}, {[&] {
                 EXPECT_TRUE(IsChecked(fresh.m_hWnd, IDC_APAGE_POPUP));
                 EXPECT_TRUE(IsChecked(fresh.m_hWnd, IDC_APAGE_SOUND_NONE));
                 ::SendMessageA(::GetParent(fresh.m_hWnd), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
             }});
}

// One run of the price dialog: prices typed, OK pressed; the result and the refusal.
struct PriceRun {
    INT_PTR result;
    std::string refusal;
    // Set by the second step, which gets a tick only while the dialog is still running. An
    // accepted input ends the loop, RunModal stops the timer, and this stays false.
    bool stayedOpen;
};

// Opens the dialog on a fixed stock with the given hint, types both prices and presses OK. The
// typed prices come as text, so input such as "-2" passes through the dialog's own conversion.
// upOut receives the dialog's upper price after it has closed.
PriceRun RunPrice(TestHost& host, const char* up, const char* down, int upHint, float& upOut)
{
    CPriceWarnDlg dialog(nullptr, &host);
    dialog.m_upHint = upHint;
    dialog.m_code = "600000";
    dialog.m_name = "浦发样本";
    PriceRun run{};
    // A refused input keeps the dialog open for the second step, which cancels it.
    run.result = RunModal({[&] {
                               g_modal = dialog.m_hWnd;
                               Type(dialog.m_hWnd, IDC_APAGE_UP, up);
                               Type(dialog.m_hWnd, IDC_APAGE_DOWN, down);
                               ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
                               // SendMessage returns after OK has been handled, so the refusal is
                               // already there. For accepted input it is the empty text the cases
                               // expect.
                               run.refusal = dialog.LastRefusal();
                           },
                           [&] {
                               run.stayedOpen = true;
                               ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                           }},
                          [&] { return dialog.DoModal(); });
    upOut = dialog.m_up;
    return run;
}

TEST_F(AlertPagesTest, PriceDialogChecksItsInput)
{
    struct Case {
        const char* up;
        const char* down;
        int upHint;
        const char* refusal;
    };
    // Equal prices are refused, while 10.01 over 10 passes: the upper price must be truly higher.
    // An upper price of 0 means none and passes beside 9.5, unless a hint for it is chosen, which
    // then demands a price. A negative one is refused even though the lower price is good.
    const Case cases[] = {{"10.00", "10.00", 0, "上破价不能少于下破价!"},
                          {"0", "9.5", 0, ""},
                          {"0", "9.5", 1, "请输入上破价!"},
                          {"-2", "9.5", 0, "上破价或下破价必须大于0!"},
                          {"10.01", "10", 2, ""}};
    for (const Case& c : cases) {
        host.messages.clear();
        float up = -1;
        const PriceRun run = RunPrice(host, c.up, c.down, c.upHint, up);
        EXPECT_EQ(run.refusal, c.refusal) << c.up << " " << c.down;
        // The first character is nonzero exactly when the expected refusal is not empty, that is,
        // when the dialog should have stayed open and been cancelled by the second step.
        EXPECT_EQ(run.stayedOpen, *c.refusal != 0);
        EXPECT_EQ(run.result, *c.refusal ? IDCANCEL : IDOK);
        if (*c.refusal)
            EXPECT_EQ(host.messages, std::vector<std::string>{c.refusal});
        else
            EXPECT_FLOAT_EQ(up, static_cast<float>(std::atof(c.up)));
    }
}

// One step of a spin button moves its price by 0.01, and the lower price stops at zero. The
// starting 0.01 puts the second downward step right on that limit.
TEST_F(AlertPagesTest, PriceDialogSpinsByOneCentAndShowsTheStock)
{
    CPriceWarnDlg dialog(nullptr, &host);
    dialog.m_up = 10.0f;
    dialog.m_down = 0.01f;
    dialog.m_upHint = 2;
    dialog.m_code = "600000";
    dialog.m_name = "浦发样本";
    RunModal({[&] {
                 HWND d = dialog.m_hWnd;
                 g_modal = d;
                 EXPECT_EQ(Text(d, IDC_APAGE_STOCK_LABEL), "[600000] 浦发样本");
                 // The hint box shows the stored choice but cannot be changed in this dialog.
                 EXPECT_FALSE(Enabled(d, IDC_APAGE_UP_HINT));
                 EXPECT_EQ(::SendDlgItemMessageA(d, IDC_APAGE_UP_HINT, CB_GETCURSEL, 0, 0), 2);
                 // Sends the dialog the notification a spin button gives before it moves; the sign
                 // of delta is the direction. It captures the handle by value, as the lambda needs
                 // nothing else.
                 auto spin = [d](int id, int delta) {
                     NMUPDOWN n = {};
                     n.hdr.hwndFrom = ::GetDlgItem(d, id);
                     n.hdr.idFrom = static_cast<UINT_PTR>(id);
                     n.hdr.code = UDN_DELTAPOS;
                     n.iDelta = delta;
                     ::SendMessageA(d, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&n));
                 };
                 spin(IDC_APAGE_UP_SPIN, 1);
                 EXPECT_EQ(Text(d, IDC_APAGE_UP), "10.01");
                 spin(IDC_APAGE_UP_SPIN, -1);
                 // The second step down from 10.01: 10.00 first, then 9.99, which crosses the
                 // whole number.
                 spin(IDC_APAGE_UP_SPIN, -1);
                 EXPECT_EQ(Text(d, IDC_APAGE_UP), "9.99");
                 // The first step takes 0.01 to 0.00; the second would go below zero and must
                 // leave it there.
                 spin(IDC_APAGE_DOWN_SPIN, -1);
                 spin(IDC_APAGE_DOWN_SPIN, -1);
                 EXPECT_EQ(Text(d, IDC_APAGE_DOWN), "0.00");
                 Capture(d, "alert_price_dialog");
                 ::SendMessageA(d, WM_COMMAND, IDOK, 0);
             }},
             [&] { return dialog.DoModal(); });
    EXPECT_FLOAT_EQ(dialog.m_up, 9.99f);
    // A lower price of 0 is accepted by OK, since it means that side is not watched.
    EXPECT_EQ(dialog.m_down, 0.0f);
}

// The function under test gets the dialog as a callback. A stock not yet listed must leave no
// trace after Cancel, and one already listed must not be removed by it.
TEST_F(AlertPagesTest, AddToPriceAlertsKeepsTheRecordOnOkAndRemovesItOnCancel)
{
    ColumnTables& c = host.columns;
    // One complete attempt with a dialog of its own. The prices go in from the values the function
    // hands over and come back only after OK; returning false reports a cancel.
    auto add = [&](bool ok) {
        return AddStockToPriceAlerts(c.priceAlerts, c.priceAlertCount, "600000", 1, [&](PriceAlertValues& v) {
            CPriceWarnDlg dialog(nullptr, &host);
            dialog.m_up = v.up;
            dialog.m_down = v.down;
            const INT_PTR result = RunModal({[&] {
                                                g_modal = dialog.m_hWnd;
                                                Type(dialog.m_hWnd, IDC_APAGE_UP, "12.5");
                                                ::SendMessageA(dialog.m_hWnd, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
                                            }},
                                            [&] { return dialog.DoModal(); });
            if (result != IDOK) return false;
            v.up = dialog.m_up;
            v.down = dialog.m_down;
            return true;
        });
    };
    EXPECT_EQ(add(false), AddAlertResult::Cancelled);
    EXPECT_EQ(c.priceAlertCount, 0);
    // Cancel must clear the record as well as leave the count at 0, so no stale code remains
    // behind the end of the list.
    EXPECT_EQ(c.priceAlerts[0].code[0], 0);
    EXPECT_EQ(add(true), AddAlertResult::Saved);
    ASSERT_EQ(c.priceAlertCount, 1);
    EXPECT_STREQ(c.priceAlerts[0].code, "600000");
    EXPECT_FLOAT_EQ(+(NamedPriceAlert(c.priceAlerts[0]).upBreak), 12.5f);
    // Cancel on a listed stock keeps it.
    EXPECT_EQ(add(false), AddAlertResult::Cancelled);
    EXPECT_EQ(c.priceAlertCount, 1);
}

// Builds a new condition and then opens the finished one for modification. Parameters are typed
// into the panel inside the dialog, and OK writes formula, parameters and period into m_slot.
TEST_F(AlertPagesTest, ConditionDialogStoresTheFormulaAndItsClampedParameters)
{
    CTjWarnSetDlg dialog(host);
    // An empty slot makes the dialog start as for a new condition, with the first formula chosen.
    FreeCondSlot(dialog.m_slot);
    std::string usageCaption;
    // The usage window is opened through the host and lands here; its caption is noted before the
    // object goes away.
    host.dialogs = [&](CDialog& d) {
        if (CIndexUsageDlg* usage = dynamic_cast<CIndexUsageDlg*>(&d)) usageCaption = usage->m_caption;
        return static_cast<INT_PTR>(IDOK);
    };
    const INT_PTR result =
        RunModal({[&] {
                     HWND d = dialog.m_hWnd;
                     g_modal = d;
                     EXPECT_EQ(::SendDlgItemMessageA(d, IDC_APAGE_COND, CB_GETCOUNT, 0, 0), engine.GetIndexNum(1));
                     EXPECT_EQ(::SendDlgItemMessageA(d, IDC_APAGE_COND, CB_GETCURSEL, 0, 0), 0);
                     EXPECT_EQ(::SendDlgItemMessageA(d, IDC_APAGE_PERIOD, CB_GETCURSEL, 0, 0), 5);
                     EXPECT_FALSE(Enabled(d, IDC_APAGE_PERIOD));
                     // Changes the formula first, because the panel's parameter boxes depend on
                     // it: this one shows two.
                     dialog.ChooseFormula(cross);
                     HWND panel = dialog.Panel().m_hWnd;
                     ASSERT_EQ(dialog.Panel().ShownParams(), 2);
                     // The panel writes the parameter's name before its box.
                     ASSERT_FALSE(dialog.Panel().Layout().rows.empty());
                     EXPECT_EQ(dialog.Panel().Layout().rows[0].rfind("SHORT", 0), 0u);
                     // Far above the allowed maximum; OK stores it as 120. The boxes have
                     // consecutive ids, so the second parameter is the first id plus 1, and its 30
                     // is within range and stored unchanged.
                     Type(panel, IDC_ANL_PARAM_EDIT, "99999");
                     Type(panel, IDC_ANL_PARAM_EDIT + 1, "30");
                     dialog.OnUsage();
                     Capture(d, "alert_condition_dialog");
                     ::SendMessageA(d, WM_COMMAND, IDOK, 0);
                 }},
                 [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(usageCaption, "[均线金叉]指标用法");
    CondFormulaSlot slot = NamedCondSlot(dialog.m_slot);
    EXPECT_EQ(+(slot.number), cross);
    EXPECT_STREQ(slot.name, "均线金叉");
    EXPECT_FLOAT_EQ(+(slot.params[0]), 120.0f);  // clamped to the parameter's maximum
    EXPECT_FLOAT_EQ(+(slot.params[1]), 30.0f);
    EXPECT_EQ(+(slot.periodIndex), 5);

    // Modifying keeps the formula and shows the condition's own values.
    CTjWarnSetDlg modify(host);
    modify.m_slot = StoredCondSlot(slot);
    modify.m_modify = true;
    RunModal({[&] {
                 g_modal = modify.m_hWnd;
                 EXPECT_FALSE(Enabled(modify.m_hWnd, IDC_APAGE_COND));
                 // Compared as a number, so the way the box formats its value does not matter.
                 EXPECT_EQ(std::atoi(Text(modify.Panel().m_hWnd, IDC_ANL_PARAM_EDIT + 1).c_str()), 30);
                 ::SendMessageA(modify.m_hWnd, WM_COMMAND, IDOK, 0);
             }},
             [&] { return modify.DoModal(); });
    EXPECT_FLOAT_EQ(+(NamedCondSlot(modify.m_slot).params[1]), 30.0f);
}

}  // namespace

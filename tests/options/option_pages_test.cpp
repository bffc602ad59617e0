// The pages of the system settings sheet under a display: each runs in a real sheet whose OK or Cancel
// is pressed from a timer inside the sheet's modal loop, against a small host that records what the
// pages ask of the application. Values in, OK out, Cancel nothing; the page rules of each page.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/seams.h"
#include "options/option_pages.h"
#include "res/option_pages_res.h"
#include "tests/app/window_capture.h"

namespace {

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("设置测试") {}
};
TestApp theApp;

// Answers the pages from plain fields and counts the calls made to it, so a test sets the fields
// before the sheet runs and reads the counters afterwards. The restore and reset methods do
// nothing but count. They do not switch the matching default flag, so a button that goes grey
// after a restore was disabled by the page itself.
class TestHost : public IOptionPagesHost {
public:
    // With these starting values the column order and widths count as changed, so their restore
    // buttons are live, while the indicator parameters count as default.
    bool orderDefault = false, widthsDefault = false, paramsDefault = true;
    int orderRestored = 0, widthsRestored = 0, paramsReset = 0, userIniSaves = 0, connectWrites = 0;
    std::vector<IndicatorRow> formulas;
    PickedStock stock;
    bool pickAnswer = false;
    std::string typedText;  // AskText's answer; empty: Cancel
    CIniDocument userIni, connect;
    std::vector<NamedPath> links;

    bool ColumnOrderIsDefault() override { return orderDefault; }
    void RestoreColumnOrder() override { ++orderRestored; }
    bool ColumnWidthsAreDefault() override { return widthsDefault; }
    void RestoreColumnWidths() override { ++widthsRestored; }
    bool IndicatorParamsAreDefault() override { return paramsDefault; }
    void ResetIndicatorParams() override { ++paramsReset; }
    std::vector<IndicatorRow> IndicatorFormulas() override { return formulas; }
    // The stock is handed out even when pickAnswer is false, so a caller has to go by the return
    // value and not by what is in out.
    bool PickStock(HWND, PickedStock& out) override
    {
        out = stock;
        return pickAnswer;
    }
    bool AskText(HWND, const char*, const char*, std::string& text) override
    {
        // On Cancel the caller's text is left untouched. An OK with an empty text cannot be
        // scripted here, because an empty typedText already means Cancel.
        if (typedText.empty()) return false;
        text = typedText;
        return true;
    }
    // Handed out by reference, so what a page sets shows up here at once. SaveUserIni only counts,
    // which lets a test tell values that were set from a save that was asked for.
    CIniDocument& UserIni() override { return userIni; }
    void SaveUserIni() override { ++userIniSaves; }
    // A copy: changes a page makes to it reach connect only through WriteConnectCfg.
    CIniDocument ReadConnectCfg() override { return connect; }
    void WriteConnectCfg(const CIniDocument& written) override
    {
        connect = written;
        ++connectWrites;
    }
    bool NelkStyle() override { return false; }
    bool EnableClassXP() override { return true; }
    std::vector<NamedPath> StockLinks() override { return links; }
    void SetStockLinks(const std::vector<NamedPath>& taken) override { links = taken; }
};

// The steps of one test inside the sheet's modal loop.
std::function<void(CPropertySheet&)> g_drive;
// Set only while RunPage is running; Drive does nothing when it is null.
CPropertySheet* g_sheet = nullptr;
int g_button = PSBTN_OK;
int g_ticks = 0;

// Timer callback dispatched by the sheet's own modal loop, so it runs on the test's thread with
// the sheet up. The first tick that finds the window runs the steps and then presses the chosen
// button. Later ticks only count, in case the sheet did not close.
void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_sheet || !g_sheet->m_hWnd) return;
    // At 30 ms a tick this is about 6 seconds. It is reached when the page refuses the OK and the
    // sheet stays open: the sheet is then cancelled, and a test that expects IDOK fails instead of
    // waiting forever.
    if (++g_ticks > 200) {
        g_sheet->PressButton(PSBTN_CANCEL);  // a stuck sheet must not hang the test
        return;
    }
    if (!g_drive) return;
    // Taken out of the global before it runs: if a step pumps messages itself, the timer can fire
    // again inside it, and the steps must not start a second time. The explicit null is needed
    // because a moved-from std::function is not guaranteed to be empty.
    const auto drive = std::move(g_drive);
    g_drive = nullptr;
    drive(*g_sheet);
    // Also reached when an ASSERT in the steps fails, since that only returns from the lambda. The
    // sheet is therefore closed in that case too.
    g_sheet->PressButton(g_button);
}

// Runs a sheet of the one page; drive runs once it is up, then `button` is pressed.
INT_PTR RunPage(CPropertyPage& page, std::function<void(CPropertySheet&)> drive, int button = PSBTN_OK)
{
    CPropertySheet sheet("系统设置");
    // Takes the Apply button away, so OK and Cancel are the two ways a page is finished.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&page);
    // The globals have to be complete before the timer starts, because DoModal does not return
    // until the button has been pressed from Drive.
    g_sheet = &sheet;
    g_drive = std::move(drive);
    g_button = button;
    g_ticks = 0;
    // With no window the system ignores the id passed in and returns one of its own, which is the
    // one KillTimer needs.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, Drive);
    const INT_PTR result = sheet.DoModal();
    ::KillTimer(nullptr, timer);
    // The sheet is a local and dies on return; clearing the pointer keeps Drive from reaching it
    // afterwards.
    g_sheet = nullptr;
    return result;
}

// Reads what the control shows, not the page's members, up to 255 bytes. The buffer starts empty,
// so a failed read gives an empty string.
std::string Text(HWND page, int id)
{
    char text[256] = "";
    ::GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

// Setting the text does not move the focus, so no EN_KILLFOCUS follows. A test calls Leave when it
// wants that rule applied, and leaves the call out to imitate the Enter key.
void Type(HWND page, int id, const char* text) { ::SetDlgItemTextA(page, id, text); }

// Leaving an edit: the page's EN_KILLFOCUS rule.
void Leave(HWND page, int id)
{
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
}

// Sends just the notification and does not toggle a check box or radio button. Tests set the state
// with CheckDlgButton or CheckRadioButton first, then call this so that the page reacts to it.
void Click(HWND page, int id)
{
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
}

// An id that has no control on the page reads as disabled as well.
bool Enabled(HWND page, int id) { return ::IsWindowEnabled(::GetDlgItem(page, id)) != FALSE; }

// The sheet as the screen shows it, for a look after the test.
void Capture(HWND window, const char* name)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    // The redraw above paints at once, children and frame included. Without it the picture could
    // miss changes the steps have just made, because paint messages wait until the timer callback
    // returns.
    CaptureWindow(window, name);
}

// Holds the settings, state, scheme table and host that the pages work on through the context.
// Whatever a page changes through the context can be checked directly in these members, both
// during the modal loop and after it.
class OptionPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Stands in for the real message box, which would wait for a user. Each text is recorded
        // in order, so messages.back() is the latest one. The low four bits of the type hold the
        // button set: MB_YESNO with a question icon is 0x24, and 0x24 & 0xF gives 4, which is
        // MB_YESNO.
        FwHooks().messageBox = [this](HWND, const char* text, const char*, UINT type) {
            messages.push_back(text);
            if ((type & 0xF) == MB_YESNO) return answerYes ? IDYES : IDNO;
            if ((type & 0xF) == MB_OKCANCEL) return answerYes ? IDOK : IDCANCEL;
            return IDOK;
        };
        schemes.schemes.clear();
        // Fills the table with the built-in schemes under made-up names, numbered from 0, with
        // scheme 0 as the current one.
        for (int i = 0; i < kBuiltinSchemeCount; ++i) {
            SchemeEntry e;
            e.name = "方案" + std::to_string(i);
            MakeBuiltinScheme(i, e.colors);
            schemes.schemes.push_back(e);
        }
        schemes.current = 0;
    }
    // The message box hook captures this fixture, so it must be gone before the fixture is
    // destroyed. Resetting the whole set also drops the font and colour hooks that a single test
    // installs.
    void TearDown() override { FwHooks() = FwTestHooks(); }

    UserIniSettings user;
    AppState state;
    SchemeTable schemes;
    TestHost host;
    // Refers to the members above, so it has to stay declared after them.
    OptionPagesContext context{user, state, schemes, host};
    std::vector<std::string> messages;
    // Read at the moment a box is shown, so a step can flip it between two questions.
    bool answerYes = true;
};

}  // namespace

// ----- 设置1 -----

TEST_F(OptionPagesTest, OptionsPage1ShowsValuesClampsPeriodsAndRaisesThemAtOk)
{
    user.autoPageTime = 12;
    user.hqRefreshTime = 6;
    state.bigOrderVolume = 800;
    user.longHighLine = false;
    COtherPage page(context);
    EXPECT_EQ(RunPage(page,
                      [&](CPropertySheet&) {
                          HWND p = page.m_hWnd;
                          EXPECT_EQ(Text(p, IDC_OPT_AUTOPAGE), "12");
                          EXPECT_EQ(Text(p, IDC_OPT_HLIGHTVOL), "800");
                          EXPECT_EQ(::IsDlgButtonChecked(p, IDC_OPT_SOLIDLINE), BST_CHECKED);  // LongHighLine inverted
                          EXPECT_EQ(::IsDlgButtonChecked(p, IDC_OPT_MUL9), BST_CHECKED);
                          EXPECT_FALSE(Enabled(p, IDC_OPT_ZFPERIOD));      // no capability 0x40
                          EXPECT_FALSE(Enabled(p, IDC_OPT_RESET_PARAMS));  // parameters are default
                          EXPECT_TRUE(Enabled(p, IDC_OPT_DEF_ORDER));
                          // Leaving the edits: page turns within 1-600, quote refresh within 4-60.
                          const struct {
                              int id;
                              const char* typed;
                              const char* kept;
                          } leaves[] = {{IDC_OPT_AUTOPAGE, "700", "600"},
                                        {IDC_OPT_AUTOPAGE, "0", "1"},
                                        {IDC_OPT_HQREFRESH, "100", "60"},
                                        {IDC_OPT_HQREFRESH, "2", "4"},
                                        {IDC_OPT_STATUSREFRESH, "90", "60"}};
                          // Each row types a value outside the range and leaves the edit, which
                          // corrects the text on screen straight away. The AUTOPAGE rows show both
                          // ends: 700 becomes 600 and 0 becomes 1.
                          for (const auto& leave : leaves) {
                              Type(p, leave.id, leave.typed);
                              Leave(p, leave.id);
                              EXPECT_EQ(Text(p, leave.id), leave.kept) << leave.typed;
                          }
                          // OK without leaving the edits (the Enter key): below the floor raised, above the limit cut.
                          Type(p, IDC_OPT_AUTOPAGE, "2");
                          // None of these three edits is left, so the corrections checked after
                          // the sheet come from OK alone.
                          Type(p, IDC_OPT_STATUSREFRESH, "3");
                          Type(p, IDC_OPT_HQREFRESH, "100");
                          ::CheckRadioButton(p, IDC_OPT_MUL4, IDC_OPT_MUL16, IDC_OPT_MUL16);
                          // The box is checked directly between the two clicks, so the second
                          // notification is the one where the page surely finds it checked and
                          // disables the bar positions.
                          Click(p, IDC_OPT_AUTOHIDE);
                          ::CheckDlgButton(p, IDC_OPT_AUTOHIDE, BST_CHECKED);
                          Click(p, IDC_OPT_AUTOHIDE);
                          EXPECT_FALSE(Enabled(p, IDC_OPT_BAR_TOP));  // auto-hide disables the positions
                          Capture(::GetParent(p), "option_page_other1");
                      }),
              IDOK);
    // OK has a higher floor than leaving the edit: 2 lies within 1-600 and would stay on leaving,
    // but OK raises it to 4 with a message. The status refresh goes from 3 to 5 in the same way.
    // The quote refresh is cut from 100 to 60 without a word, so just two messages are expected.
    EXPECT_EQ(page.m_values.autoPageTime, 4);
    EXPECT_EQ(page.m_values.statusRefreshTime, 5);
    EXPECT_EQ(page.m_values.hqRefreshTime, 60);
    EXPECT_EQ(messages, (std::vector<std::string>{"你设置的自动换页时间太小,系统自动恢复成4秒钟!",
                                                  "你设置的状态栏刷新时间太小,系统自动恢复成5秒钟!"}));
    // The frame's copy after OK.
    StoreOtherOptions(page.m_values, user, state);
    // This page hands its result over in m_values, and the test calls StoreOtherOptions itself to
    // bring it into user and state.
    EXPECT_EQ(user.mulNum, 16);
    EXPECT_TRUE(user.autoHideBar);
    EXPECT_EQ(state.bigOrderVolume, 800);
    // The check box shows the opposite of this setting, so an untouched box has to come back as
    // the false it started from.
    EXPECT_FALSE(user.longHighLine);
    EXPECT_EQ(user.autoPageTime, 4);
}

TEST_F(OptionPagesTest, OptionsPage1RangeCheckKeepsTheSheetAndButtonsAskFirst)
{
    COtherPage page(context);
    RunPage(
        page,
        [&](CPropertySheet& sheet) {
            HWND p = page.m_hWnd;
            Type(p, IDC_OPT_HLIGHTAMOUNT, "5");
            // UpdateData(TRUE) reads the controls into the page's values and returns false when
            // one is out of range; 5 is below the 10 allowed here.
            EXPECT_FALSE(page.UpdateData(TRUE));  // 10-100,000: named, and the page stays
            EXPECT_FALSE(messages.empty());
            Type(p, IDC_OPT_HLIGHTAMOUNT, "200");
            answerYes = false;
            // Answering No makes the method return false before the host is asked for anything.
            EXPECT_FALSE(page.RestoreColumnOrder());
            EXPECT_EQ(host.orderRestored, 0);
            answerYes = true;
            EXPECT_TRUE(page.RestoreColumnOrder());
            EXPECT_TRUE(page.RestoreColumnWidths());
            EXPECT_EQ(host.orderRestored, 1);
            EXPECT_EQ(host.widthsRestored, 1);
            // The host still reports a changed order and changed widths at this point, so the page
            // has to disable the buttons on its own after a restore.
            EXPECT_FALSE(Enabled(p, IDC_OPT_DEF_ORDER));
            EXPECT_FALSE(Enabled(p, IDC_OPT_DEF_WIDTH));
            EXPECT_NE(sheet.m_hWnd, nullptr);
        },
        PSBTN_CANCEL);
    // Neither the refused 5 nor the later 200 got into the page's values.
    EXPECT_EQ(page.m_values.highlightAmount, 100);  // Cancel: the frame stores nothing; the values stay
}

// ----- 设置2 -----

TEST_F(OptionPagesTest, OptionsPage2EditsTheCommonIndicatorsAndWritesThemAtOk)
{
    // Four formulas give rows 0 to 3 in the full list. The last one, with a different third field,
    // is listed too, which is why row 3 is selected on opening.
    host.formulas = {{"MACD", "平滑异同平均", 0}, {"KDJ", "随机指标", 0}, {"SAR", "抛物转向", 0}, {"压力线", "", 1}};
    user.oftenUseCount = 2;
    std::snprintf(user.oftenUseZb[0], 13, "%s", "MACD");
    // VOL is not among the host's formulas, yet it stays in the common list and is written out at
    // OK: the page does not filter that list by the formulas.
    std::snprintf(user.oftenUseZb[1], 13, "%s", "VOL");
    COther2Page page(context);
    EXPECT_EQ(RunPage(page,
                      [&](CPropertySheet&) {
                          EXPECT_EQ(page.SelectedRow(IDC_OPT2_ALL), 3);  // the last rows selected on opening
                          EXPECT_EQ(page.SelectedRow(IDC_OPT2_OFTEN), 1);
                          page.SelectRow(IDC_OPT2_ALL, 0);
                          // A duplicate is refused with a message and the list stays as it was, as
                          // the comparison after the next addition shows.
                          page.AddSelected();  // MACD is there already
                          EXPECT_EQ(messages.back(), "此指标在常用指标中已经存在!");
                          page.SelectRow(IDC_OPT2_ALL, 1);
                          page.AddSelected();
                          EXPECT_EQ(page.m_often, (std::vector<std::string>{"MACD", "VOL", "KDJ"}));
                          // A new entry goes to the end and becomes the selected row, so the move
                          // that follows acts on KDJ.
                          EXPECT_EQ(page.SelectedRow(IDC_OPT2_OFTEN), 2);
                          // true moves the entry up: KDJ goes from row 2 to row 1, VOL takes its
                          // place, and the selection travels with KDJ.
                          page.MoveSelected(true);
                          EXPECT_EQ(page.m_often, (std::vector<std::string>{"MACD", "KDJ", "VOL"}));
                          EXPECT_EQ(page.SelectedRow(IDC_OPT2_OFTEN), 1);
                          page.SelectRow(IDC_OPT2_OFTEN, 0);
                          page.RemoveSelected();
                          EXPECT_EQ(page.m_often, (std::vector<std::string>{"KDJ", "VOL"}));
                          ::CheckRadioButton(page.m_hWnd, IDC_OPT2_NET0, IDC_OPT2_NET3, IDC_OPT2_NET3);
                          Capture(::GetParent(page.m_hWnd), "option_page_other2");
                      }),
              IDOK);
    EXPECT_EQ(messages.back(), "上网环境的设置需要重新进入系统才能生效!");
    EXPECT_EQ(state.netCondition, 3);
    // The count comes with keys numbered from 00 in two digits, so two entries use OftenUseZb00
    // and OftenUseZb01.
    EXPECT_EQ(host.userIni.GetInt("Other", "nOftenUseZb", 0), 2);
    EXPECT_EQ(host.userIni.GetString("Other", "OftenUseZb00", ""), "KDJ");
    EXPECT_EQ(host.userIni.GetString("Other", "OftenUseZb01", ""), "VOL");
    // The fallback of -1 would show up here if the key had not been written.
    EXPECT_EQ(host.userIni.GetInt("Other", "SimpleMode", -1), 1);
    // Unlike the first page, this one has already copied its result into the settings when OK
    // returns; no store function is called here.
    EXPECT_EQ(user.oftenUseCount, 2);
    EXPECT_STREQ(user.oftenUseZb[0], "KDJ");
    EXPECT_TRUE(page.m_oftenChanged);
}

TEST_F(OptionPagesTest, OptionsPage2RefusesTheTwentyThirdAndTheLastRemoval)
{
    host.formulas = {{"MACD", "", 0}};
    user.oftenUseCount = 22;
    // ZB00 to ZB21 fill the list to its limit. MACD is not among them, so the refusal below is
    // about the count and not about a duplicate.
    for (int i = 0; i < 22; ++i) std::snprintf(user.oftenUseZb[i], 13, "ZB%02d", i);
    COther2Page page(context);
    RunPage(
        page,
        [&](CPropertySheet&) {
            page.SelectRow(IDC_OPT2_ALL, 0);
            page.AddSelected();
            EXPECT_EQ(messages.back(), "常用指标数已经达到上限22个,请先删除掉一部分再添加!");
            EXPECT_EQ(page.m_often.size(), 22u);
            // Shortens the page's own list directly to reach the other limit without 21 removals.
            page.m_often.resize(1);
            page.SelectRow(IDC_OPT2_OFTEN, 0);
            page.RemoveSelected();
            EXPECT_EQ(messages.back(), "常用指标至少要保留一个!");
            EXPECT_EQ(page.m_often.size(), 1u);
        },
        PSBTN_CANCEL);
    // The page's list was cut to one entry above while the settings still count 22, so the page
    // edits a copy of its own.
    EXPECT_EQ(user.oftenUseCount, 22);  // Cancel: nothing copied
    EXPECT_EQ(host.userIniSaves, 0);
}

// ----- 设置3 -----

TEST_F(OptionPagesTest, OptionsPage3TypesTheBossKeyAndWritesRatesAndScalesAtOk)
{
    user.bossKey = true;
    state.capital.dollarRate = 7.8f;
    COther3Page page(context);
    EXPECT_EQ(RunPage(page,
                      [&](CPropertySheet&) {
                          HWND p = page.m_hWnd;
                          HWND hotKey = ::GetDlgItem(p, IDC_OPT3_HOTKEY);
                          // A plain letter gets Ctrl+Alt added. HKM_GETHOTKEY returns the key in
                          // the low byte and the modifiers in the high byte: 'Q' is 0x51, control
                          // 2 and alt 4 make 6, so the word is 0x0651.
                          EXPECT_TRUE(page.TypeIntoHotKey('Q'));
                          EXPECT_EQ(LOWORD(::SendMessageA(hotKey, HKM_GETHOTKEY, 0, 0)),
                                    MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT));
                          // A function key replaces the letter and is taken without modifiers,
                          // which gives 0x0074.
                          EXPECT_TRUE(page.TypeIntoHotKey(VK_F5));
                          EXPECT_EQ(LOWORD(::SendMessageA(hotKey, HKM_GETHOTKEY, 0, 0)), MAKEWORD(VK_F5, 0));
                          // Backspace is refused and F5 stays in place, as the values stored at OK
                          // confirm.
                          EXPECT_FALSE(page.TypeIntoHotKey(VK_BACK));
                          EXPECT_EQ(Text(p, IDC_OPT3_DOLLAR), "7.800");
                          EXPECT_FALSE(Enabled(p, IDC_OPT3_EXTENDXP));  // only with XP风格
                          // Typed with one decimal but written to the ini as 7.800, so the page
                          // saves the formatted number and not the typed text.
                          Type(p, IDC_OPT3_DOLLAR, "7.8");
                          // Neither edit is left, so OK has to bring both into range: 12000 is cut
                          // to 10000, and the 0 below is raised to 1.
                          Type(p, IDC_OPT3_PERSCALE, "12000");
                          Type(p, IDC_OPT3_PERSECT, "0");
                          ::CheckRadioButton(p, IDC_OPT3_MENU_CLASSIC, IDC_OPT3_MENU_XP, IDC_OPT3_MENU_XP);
                          // The radio button was set directly above; this notification makes the
                          // page enable the option that depends on it.
                          Click(p, IDC_OPT3_MENU_XP);
                          EXPECT_TRUE(Enabled(p, IDC_OPT3_EXTENDXP));
                          Capture(::GetParent(p), "option_page_other3");
                      }),
              IDOK);
    EXPECT_EQ(host.userIni.GetString("RATE", "DOLLAR_RATE", ""), "7.800");
    EXPECT_EQ(user.perScale, 10000);
    EXPECT_EQ(user.perSect, 1);
    EXPECT_EQ(user.hotVirtKey, VK_F5);
    EXPECT_EQ(user.hotComboKey, 0);
    EXPECT_EQ(user.menuMode, 1);
}

// Cancel must leave the settings as the fixture created them, and no save of the user ini may be
// asked for.
TEST_F(OptionPagesTest, OptionsPage3CancelCopiesNothing)
{
    COther3Page page(context);
    RunPage(
        page,
        [&](CPropertySheet&) {
            Type(page.m_hWnd, IDC_OPT3_PERSCALE, "50");
            ::CheckDlgButton(page.m_hWnd, IDC_OPT3_MIN2TRAY, BST_CHECKED);
        },
        PSBTN_CANCEL);
    EXPECT_EQ(user.perScale, 10);
    EXPECT_FALSE(user.min2Tray);
    EXPECT_EQ(host.userIniSaves, 0);
}

// ----- 设置4 -----

TEST_F(OptionPagesTest, OptionsPage4SetsStatusStocksAndDisablesTheFourthWithTheBigBar)
{
    // A positive count opens the page with the box checked and the number in the edit. Switching
    // the box off is stored as -1, as the last checks show.
    user.initKNum = 80;
    COther4Page page(context);
    EXPECT_EQ(RunPage(page,
                      [&](CPropertySheet&) {
                          HWND p = page.m_hWnd;
                          EXPECT_EQ(::IsDlgButtonChecked(p, IDC_OPT4_INITK_ON), BST_CHECKED);
                          EXPECT_EQ(Text(p, IDC_OPT4_INITK), "80");
                          EXPECT_EQ(Text(p, IDC_OPT4_LABEL1), "上证");
                          // An index (previous close 3000): at most 4 bytes of the typed text.
                          host.pickAnswer = true;
                          // The last field, the previous close, decides how long the label may be:
                          // 3000 is treated as an index, the 12.5 further down as a stock.
                          host.stock = PickedStock{"深证成指", "399001", 0, 3000.0f};
                          host.typedText = "深证成份指数";
                          // The argument counts from 0, so 1 is the second status stock. The
                          // choice is in user.statusIndex at once, without waiting for OK.
                          page.SetStatusStock(1);
                          EXPECT_EQ(Text(p, IDC_OPT4_LABEL1 + 1), "深证");
                          EXPECT_STREQ(user.statusIndex[1].code, "399001");
                          // A stock: 8 bytes.
                          host.stock = PickedStock{"甲乙丙", "600000", 1, 12.5f};
                          // Six characters of two bytes each make 12 bytes. The limit of 8 keeps
                          // the first four, just as the limit of 4 kept two characters of the
                          // index name.
                          host.typedText = "甲乙丙丁戊己";
                          page.SetStatusStock(2);
                          EXPECT_EQ(Text(p, IDC_OPT4_LABEL1 + 2), "甲乙丙丁");
                          EXPECT_EQ(user.statusIndex[2].setCode, 1);
                          ::CheckDlgButton(p, IDC_OPT4_BIGSTATUS, BST_CHECKED);
                          Click(p, IDC_OPT4_BIGSTATUS);
                          // The label and button ids run in sequence, so adding 3 reaches the
                          // fourth status stock.
                          EXPECT_FALSE(Enabled(p, IDC_OPT4_LABEL1 + 3));
                          EXPECT_FALSE(Enabled(p, IDC_OPT4_SET1 + 3));
                          ::CheckDlgButton(p, IDC_OPT4_INITK_ON, BST_UNCHECKED);
                          Click(p, IDC_OPT4_INITK_ON);
                          EXPECT_FALSE(Enabled(p, IDC_OPT4_INITK));
                          Capture(::GetParent(p), "option_page_other4");
                          answerYes = false;
                          // With No as the answer the chosen stocks stay; the second call,
                          // answered Yes, puts the default codes back.
                          page.RestoreStatusStocks();
                          EXPECT_STREQ(user.statusIndex[1].script, "深证");
                          answerYes = true;
                          page.RestoreStatusStocks();
                          EXPECT_STREQ(user.statusIndex[2].code, "399300");
                      }),
              IDOK);
    // The ini already holds the new value, while the running settings keep the old one even after
    // StoreOther4Options.
    EXPECT_EQ(host.userIni.GetString("Other", "BigStatusBar", ""), "1");
    StoreOther4Options(page.m_values, user, state);
    EXPECT_EQ(user.initKNum, -1);
    EXPECT_FALSE(user.bigStatusBar);  // from the next start
}

// ----- 外观 -----

TEST_F(OptionPagesTest, AppearancePagePaletteOnAFixedSchemeStartsTheCustomOneFromIt)
{
    CColorPage page(context);
    EXPECT_EQ(RunPage(page,
                      [&](CPropertySheet&) {
                          HWND p = page.m_hWnd;
                          HWND chooser = ::GetDlgItem(p, IDC_COLOR_SCHEME);
                          EXPECT_EQ(::SendMessageA(chooser, CB_GETCOUNT, 0, 0), 6);
                          // Scheme 0, the custom one, can be saved under a name but not deleted.
                          EXPECT_FALSE(Enabled(p, IDC_COLOR_DELETE));
                          EXPECT_TRUE(Enabled(p, IDC_COLOR_SAVEAS));
                          ::SendMessageA(chooser, CB_SETCURSEL, 2, 0);
                          ::SendMessageA(p, WM_COMMAND, MAKEWPARAM(IDC_COLOR_SCHEME, CBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(chooser));
                          // CB_SETCURSEL does not send CBN_SELCHANGE, so the notification sent by
                          // hand above is what makes the page take over scheme 2.
                          EXPECT_EQ(page.m_chosen, 2);
                          EXPECT_FALSE(Enabled(p, IDC_COLOR_SAVEAS));
                          // A click in the second palette cell with entry 0 (背景色): white into colours 0 and 21.
                          const RECT cell = page.PaletteCell(1);
                          ::SendMessageA(p, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 3, cell.top + 3));
                          // A fixed scheme is not edited in place: its colours are copied into the
                          // custom scheme, which becomes the chosen one in both the page and the
                          // combo box.
                          EXPECT_EQ(page.m_chosen, 0);
                          EXPECT_EQ(::SendMessageA(chooser, CB_GETCURSEL, 0, 0), 0);
                          EXPECT_TRUE(page.m_changed);
                          Capture(::GetParent(p), "option_page_color");
                      }),
              IDOK);
    // Scheme 2 with two colours replaced. Comparing the whole structure also proves that the click
    // changed no other colour.
    SchemeColors expected = schemes.schemes[2].colors;
    expected.colors[0] = expected.colors[21] = RGB(255, 255, 255);
    EXPECT_EQ(std::memcmp(&page.m_colors, &expected, sizeof expected), 0);
}

TEST_F(OptionPagesTest, AppearancePageSavesAndDeletesSchemes)
{
    // Adds entries 6 to 9 behind the six built-in ones, ten in all, and makes the last one
    // current.
    for (int i = 6; i < 10; ++i)
        schemes.schemes.push_back(SchemeEntry{"存" + std::to_string(i), schemes.schemes[1].colors});
    schemes.current = 9;
    CColorPage page(context);
    RunPage(
        page,
        [&](CPropertySheet&) {
            page.ChooseScheme(0);
            // The name is trimmed first and then cut to 20 bytes, so it ends at "j". The result is
            // appended as entry 10.
            host.typedText = "  0123456789abcdefghijklmno ";  // 25 bytes after trimming
            EXPECT_TRUE(page.SaveAs());
            ASSERT_EQ(schemes.schemes.size(), 11u);
            EXPECT_EQ(schemes.schemes[10].name, "0123456789abcdefghij");
            // The name of an existing entry: its colours are replaced and the count stays at 11.
            host.typedText = "存6";
            EXPECT_TRUE(page.SaveAs());  // replaces, adds none
            EXPECT_EQ(schemes.schemes.size(), 11u);
            page.ChooseScheme(9);
            EXPECT_FALSE(page.DeleteChosen());
            EXPECT_EQ(messages.back(), "不能删除当前正在使用的方案!");
            page.ChooseScheme(7);
            // Entries above the deleted 7 move down by one, so the current scheme has to follow
            // from 9 to 8 or it would point at another one. The selection falls back to the entry
            // before the deleted one.
            EXPECT_TRUE(page.DeleteChosen());
            EXPECT_EQ(schemes.current, 8);  // the former 9
            EXPECT_EQ(page.m_chosen, 6);
            while (schemes.schemes.size() < 20) schemes.schemes.push_back(SchemeEntry{"满", schemes.schemes[1].colors});
            page.ChooseScheme(0);
            // typedText is still the name of an existing scheme, so a full table of 20 refuses
            // even a save that would only replace an entry.
            EXPECT_FALSE(page.SaveAs());
            EXPECT_EQ(messages.back(), "配色方案太多，不能再添加!");
        },
        PSBTN_CANCEL);
    EXPECT_EQ(schemes.schemes.size(), 20u);  // saving and deleting survive Cancel
}

// ----- 外挂 -----

class ScriptedExternPage : public CExternPage {
public:
    using CExternPage::CExternPage;
    std::vector<NamedPath> answers;  // what the edit dialogs return, in order; none left: Cancel
    // Replaces the edit dialog, so adding an entry opens no second modal loop inside the sheet's.
    // Returning false acts as Cancel and leaves the entry alone.
    bool RunEdit(int, const char*, NamedPath& entry) override
    {
        if (answers.empty()) return false;
        entry = answers.front();
        answers.erase(answers.begin());
        return true;
    }
};

TEST_F(OptionPagesTest, ExternPageWithoutOutsideTradingLeavesTheTradingKeysAlone)
{
    // A trading key that was there before. With outside trading off, OK must neither overwrite it
    // nor add trading keys beside it.
    host.connect.SetString("EXTERN", "WTNAME1", "keep");
    host.links = {{"行情", "http://a.example/xxxxxx"}};
    ScriptedExternPage page(context);
    EXPECT_EQ(RunPage(page,
                      [&](CPropertySheet&) {
                          EXPECT_FALSE(Enabled(page.m_hWnd, IDC_EXT_TRADE_PATH));
                          EXPECT_FALSE(Enabled(page.m_hWnd, IDC_EXT_TRADE_ADD));
                          EXPECT_FALSE(Enabled(page.m_hWnd, IDC_EXT_INFO_PATH));  // the switch is off
                          ::CheckDlgButton(page.m_hWnd, IDC_EXT_USE_INFO, BST_CHECKED);
                          // The check box was set directly above; this makes the page enable the
                          // path edit.
                          Click(page.m_hWnd, IDC_EXT_USE_INFO);
                          EXPECT_TRUE(Enabled(page.m_hWnd, IDC_EXT_INFO_PATH));
                          Type(page.m_hWnd, IDC_EXT_INFO_PATH, "C:\\info\\news.exe");
                          page.answers = {{"资料", "http://b.example/xxxxxx"}};
                          page.AddLink();
                          Capture(::GetParent(page.m_hWnd), "option_page_extern");
                      }),
              IDOK);
    EXPECT_EQ(host.connect.GetString("EXTERN", "WTNAME1", ""), "keep");
    EXPECT_FALSE(host.connect.Has("EXTERN", "WTPATH"));
    EXPECT_EQ(host.connect.GetString("EXTERN", "INFOPATH", ""), "C:\\info\\news.exe");
    EXPECT_EQ(host.userIni.GetString("Other", "EXTERNINFO", ""), "1");
    EXPECT_TRUE(user.externInfo);
    // Link keys count from 0: the host's existing link is number 0 and the added one number 1. The
    // keys run on to number 9 although there are just two links.
    EXPECT_EQ(host.connect.GetString("EXTERN", "WebPageName1", ""), "资料");
    EXPECT_TRUE(host.connect.Has("EXTERN", "WebPageURL9"));
    ASSERT_EQ(host.links.size(), 2u);
}

TEST_F(OptionPagesTest, ExternPageWritesTradingProgramsAndReadsThemBack)
{
    // Turns outside trading on, which enables the trading controls that are disabled in the test
    // above.
    host.connect.SetString("WTHOST", "EXTERNWT", "1");
    ScriptedExternPage page(context);
    EXPECT_EQ(
        RunPage(page,
                [&](CPropertySheet&) {
                    EXPECT_TRUE(Enabled(page.m_hWnd, IDC_EXT_TRADE_ADD));
                    page.answers = {{"一", "C:\\a.exe"}, {"二", "C:\\b.exe"}, {"三", "C:\\c.exe"}, {"四", "C:\\d.exe"}};
                    // Each call takes the next scripted answer, and the newly added program
                    // becomes the selected one.
                    for (int i = 0; i < 4; ++i) page.AddTradeProgram();
                    page.DeleteTradeProgram();  // the last, selected after adding
                    // Deleting the last of four selects the new last one, index 2.
                    EXPECT_EQ(::SendMessageA(::GetDlgItem(page.m_hWnd, IDC_EXT_TRADE_LIST), CB_GETCURSEL, 0, 0), 2);
                }),
        IDOK);
    // Trading keys count from 1, unlike the link keys, so WTNAME3 is the third program.
    EXPECT_EQ(host.connect.GetString("EXTERN", "WTNAME3", ""), "三");
    EXPECT_TRUE(host.connect.Has("EXTERN", "WTNAME4"));
    EXPECT_EQ(host.connect.GetString("EXTERN", "WTNAME4", "x"), "");
    // Keys are written for all ten places, not just for the three in use.
    EXPECT_TRUE(host.connect.Has("EXTERN", "WTNAME10"));
    // Ten places are in the file, yet three programs come back, so loading skips the unused ones.
    const ExternSettings again = LoadExternSettings(host.connect, host.userIni, false, false, {});
    ASSERT_EQ(again.tradePrograms.size(), 3u);
    EXPECT_EQ(again.tradePrograms[2].path, "C:\\c.exe");
}

TEST_F(OptionPagesTest, ExternPageRefusesAnEleventhLink)
{
    for (int i = 0; i < 10; ++i) host.links.push_back({"链" + std::to_string(i), "http://x.example/xxxxxx"});
    ScriptedExternPage page(context);
    RunPage(
        page,
        [&](CPropertySheet&) {
            page.answers = {{"多", "http://y.example"}};
            page.AddLink();
            EXPECT_EQ(messages.back(), "最多只能加入10个网页链接!");
            // The scripted answer is still there, so the limit is checked before the edit dialog
            // would open.
            EXPECT_EQ(page.answers.size(), 1u);
        },
        PSBTN_CANCEL);
    EXPECT_EQ(host.connectWrites, 0);
    EXPECT_EQ(host.links.size(), 10u);
}

TEST_F(OptionPagesTest, AppearancePageFontsAndOtherColourTakeEffectAtOnce)
{
    user.platformIsNT = false;  // the chart font's default weight is then 700
    FwHooks().chooseFont = [](FwFontChoice& choice) {
        EXPECT_STREQ(choice.font.lfFaceName, "Arial");  // starts from the chart font
        std::snprintf(choice.font.lfFaceName, LF_FACESIZE, "%s", "Courier New");
        // A negative height means character height; it is stored as the positive size 18.
        choice.font.lfHeight = -18;
        choice.font.lfWeight = 0;  // 0 keeps the weight
        return true;
    };
    // Confirms with a colour unlikely to be in a scheme already, so the checks below can only pass
    // through this hook.
    FwHooks().chooseColor = [](HWND, COLORREF& color, DWORD) {
        color = RGB(1, 2, 3);
        return true;
    };
    CColorPage page(context);
    RunPage(
        page,
        [&](CPropertySheet&) {
            Click(page.m_hWnd, IDC_FONT_CHART);
            // The settings hold the new font while the sheet is still open, before OK or Cancel is
            // pressed.
            EXPECT_STREQ(user.fonts[1].name, "Courier New");
            EXPECT_EQ(user.fonts[1].size, 18);
            // The picked weight of 0 is not stored as such. The 700 expected further down comes
            // from RestoreFonts with platformIsNT false.
            EXPECT_EQ(user.fonts[1].weight, 400);
            EXPECT_TRUE(page.m_changed);
            // One palette entry can stand for several colours; entry 9 writes the picked colour
            // into both.
            page.SelectEntry(9);  // 成交量颜色: colours 18 and 30
            Click(page.m_hWnd, IDC_COLOR_OTHER);
            EXPECT_EQ(page.m_colors.colors[18], RGB(1, 2, 3));
            EXPECT_EQ(page.m_colors.colors[30], RGB(1, 2, 3));
            answerYes = false;
            page.RestoreFonts();
            EXPECT_STREQ(user.fonts[1].name, "Courier New");
            answerYes = true;
            page.RestoreFonts();
            EXPECT_STREQ(user.fonts[1].name, "Arial");
            EXPECT_EQ(user.fonts[1].weight, 700);
        },
        PSBTN_CANCEL);
    EXPECT_STREQ(user.fonts[1].name, "Arial");  // font changes do not wait for OK
}

// ----- the two edit dialogs of 外挂 -----

namespace {

// Set only while RunDialog is running, in the same way as g_sheet for the property sheets.
CDialog* g_dialog = nullptr;
std::function<void(CDialog&)> g_dialogDrive;

// The dialogs' counterpart of Drive. It presses no button of its own: the steps send IDOK
// themselves, and a dialog they leave open is cancelled, so no tick limit is kept here.
void CALLBACK DriveDialog(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_dialog || !g_dialog->m_hWnd || !g_dialogDrive) return;
    // Emptied before the steps run, so a tick that arrives during them or after them finds nothing
    // to do.
    const auto drive = std::move(g_dialogDrive);
    g_dialogDrive = nullptr;
    drive(*g_dialog);
    // Posted and not sent, so this callback returns to the dialog's loop before the cancel is
    // handled.
    if (g_dialog->m_hWnd) ::PostMessageA(g_dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);  // a dialog the steps left open
}

// Runs the dialog with the steps inside its modal loop and returns what closed it: IDOK when the
// steps confirmed it, IDCANCEL when they left it open.
INT_PTR RunDialog(CDialog& dialog, std::function<void(CDialog&)> drive)
{
    g_dialog = &dialog;
    g_dialogDrive = std::move(drive);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, DriveDialog);
    const INT_PTR result = dialog.DoModal();
    ::KillTimer(nullptr, timer);
    g_dialog = nullptr;
    return result;
}

}  // namespace

TEST_F(OptionPagesTest, EditDialogsRefuseEmptyFieldsAndTrimTheirTexts)
{
    CLinkEditDlg link;
    // Set before the dialog is created, which then shows it as its window title.
    link.m_caption = "添加个股相关网站链接";
    EXPECT_EQ(RunDialog(link,
                        [&](CDialog& d) {
                            char caption[64] = "";
                            ::GetWindowTextA(d.m_hWnd, caption, sizeof caption);
                            EXPECT_STREQ(caption, "添加个股相关网站链接");
                            // Blanks alone count as an empty field, so the first OK is refused
                            // although both edits hold text.
                            Type(d.m_hWnd, IDC_EXT_FIELD_NAME, "  ");
                            Type(d.m_hWnd, IDC_EXT_FIELD_PATH, "http://z.example/xxxxxx");
                            ::SendMessageA(d.m_hWnd, WM_COMMAND, IDOK, 0);
                            EXPECT_EQ(messages.back(), "请填写完整!");
                            EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));  // the dialog stays open
                            // The surrounding blanks are removed before the name is kept, as the
                            // check after the dialog shows.
                            Type(d.m_hWnd, IDC_EXT_FIELD_NAME, " 个股 ");
                            ::SendMessageA(d.m_hWnd, WM_COMMAND, IDOK, 0);
                        }),
              IDOK);
    EXPECT_STREQ(link.m_name.GetString(), "个股");

    CTradeProgramDlg trade;
    EXPECT_EQ(RunDialog(trade,
                        [&](CDialog& d) {
                            // The path stays empty, so OK is refused with this dialog's own
                            // message. The dialog is still open when the steps end, and
                            // DriveDialog cancels it, hence the IDCANCEL.
                            Type(d.m_hWnd, IDC_EXT_FIELD_NAME, "委托");
                            ::SendMessageA(d.m_hWnd, WM_COMMAND, IDOK, 0);
                            EXPECT_EQ(messages.back(), "描述和路径不能为空!");
                        }),
              IDCANCEL);
}

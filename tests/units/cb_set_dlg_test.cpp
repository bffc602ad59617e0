// The cost distribution's settings dialog driven through its controls: it opens on cbset.dat (or the
// defaults), refuses a decay outside 0.1-10 and a day count outside 5-500 with nothing written, keeps a day
// count once a list (once in each), writes the lists in adding order with zeros after their counts, and
// writes only when it closes with OK.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/seams.h"
#include "res/units_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_shell_host.h"
#include "tests/ui/modal_script.h"
#include "units/panels/cb_set_dlg.h"

using namespace units::panels;

namespace {

// Each test runs the modal dialog on a file in the temp directory: Run enters DoModal while a
// ModalScript plays the test's lambda against the window that holds the list control. The lambda
// sends control messages and copies what it reads into locals, because the controls are gone once
// DoModal returns. The expectations then compare those locals, the result code, the recorded
// messages and the file reloaded from disk. Each script ends by posting IDOK or IDCANCEL, which
// lets the modal loop return.
CWinApp theApp("成本分布设置测试");

void SetText(HWND dlg, int id, const char* text) { ::SetDlgItemTextA(dlg, id, text); }
// Sends the click notification straight to the dialog, so its handler has finished on return. The
// button itself gets no message and keeps its state, which is why the scripts use BM_CLICK for the
// radio button.
void Press(HWND dlg, int id)
{
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
}

void SelectTab(HWND dlg, int tab)
{
    HWND tabs = ::GetDlgItem(dlg, IDC_CB_TABS);
    ::SendMessageA(tabs, TCM_SETCURSEL, tab, 0);
    // TCM_SETCURSEL raises no notification, so TCN_SELCHANGE is sent by hand; without it the
    // dialog would not learn of the new tab and the list would keep the old lines.
    NMHDR header = {tabs, static_cast<UINT_PTR>(IDC_CB_TABS), static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessageA(dlg, WM_NOTIFY, IDC_CB_TABS, reinterpret_cast<LPARAM>(&header));
}

// Both tabs share one list control, so this returns the lines of the tab selected last; call
// SelectTab first.
std::vector<std::string> Lines(HWND dlg)
{
    std::vector<std::string> lines;
    const int n = static_cast<int>(::SendDlgItemMessageA(dlg, IDC_CB_LIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT takes no buffer length; the longest lines here, such as 100天前成本, stay far
        // below 64 bytes.
        char text[64] = "";
        ::SendDlgItemMessageA(dlg, IDC_CB_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

// A dialog that is hidden but not yet destroyed counts as closed too.
bool Open(HWND dlg) { return ::IsWindow(dlg) && ::IsWindowVisible(dlg); }

class CbSetDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A file left by an earlier run would replace the defaults and make Written succeed, so it
        // goes before each test.
        path = testing::TempDir() + "cbset_dlg_test.dat";
        std::remove(path.c_str());
        // Takes the framework's message boxes and answers OK at once, so no real box blocks the
        // script.
        FwHooks().messageBox = [this](HWND, const char* text, const char*, UINT) {
            frameworkMessages.push_back(text ? text : "");
            return IDOK;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be cleared before the fixture is destroyed.
        FwHooks().messageBox = nullptr;
        std::remove(path.c_str());
    }
    // The driver has to exist before DoModal, which does not return until the dialog closes. Ran
    // guards against a script that was never played, whose locals would still hold their initial
    // values.
    INT_PTR Run(const ModalScript::Script& script, CbSettings* record = nullptr)
    {
        CCbSetDlg dlg(path);
        ModalScript driver(ModalScript::DialogWithControl(IDC_CB_LIST), script);
        const INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(driver.Ran());
        if (record != nullptr) *record = dlg.m_record;
        return result;
    }
    bool Written(CbSettings* out) { return LoadCbSettingsFile(path, out); }
    void Store(const CbSettings& s) { ASSERT_TRUE(SaveCbSettingsFile(path, s)); }

    std::string path;
    // Receives the messages the dialog shows itself, such as the decay and duplicate refusals; the
    // day count's range messages arrive in frameworkMessages.
    MessageRecorder messages;
    std::vector<std::string> frameworkMessages;
};

TEST_F(CbSetDlgTest, OpensOnTheDefaultsAndCancelWritesNothing)
{
    std::string caption, decay, days;
    std::vector<std::string> ago, within;
    bool triangle = false;
    const INT_PTR result = Run([&](HWND h) {
        caption = WindowTextOf(h);
        char text[32] = "";
        ::GetDlgItemTextA(h, IDC_CB_DECAY, text, sizeof text);
        decay = text;
        ::GetDlgItemTextA(h, IDC_CB_DAYS, text, sizeof text);
        days = text;
        triangle = ::IsDlgButtonChecked(h, IDC_CB_TRIANGLE) == BST_CHECKED;
        ago = Lines(h);
        SelectTab(h, 1);
        within = Lines(h);
        // Back to the first tab, so the picture shows that list.
        SelectTab(h, 0);
        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CaptureWindow(h, "cb_set_dlg");
        // An edit is pending when the cancel arrives, so the missing file at the end shows that
        // cancel drops it.
        SetText(h, IDC_CB_DECAY, "2");
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(caption, "成本分布设置");
    EXPECT_EQ(std::stof(decay), 1.0f);
    EXPECT_EQ(days, "40");
    EXPECT_TRUE(triangle);
    EXPECT_EQ(ago, (std::vector<std::string>{"5天前成本", "10天前成本", "20天前成本", "30天前成本", "60天前成本",
                                             "100天前成本"}));
    EXPECT_EQ(within, (std::vector<std::string>{"5天内成本", "10天内成本", "20天内成本", "30天内成本", "60天内成本",
                                                "100天内成本"}));
    CbSettings s;
    EXPECT_FALSE(Written(&s));
}

TEST_F(CbSetDlgTest, DecayBoundsAreAcceptedAndBeyondThemRefused)
{
    // The two bounds themselves, and the values 0.01 beyond them; stored is compared for accepted
    // rows only.
    struct Row {
        const char* decay;
        bool accepted;
        float stored;
    } rows[] = {{"0.1", true, 0.1f}, {"10", true, 10.0f}, {"0.09", false, 0}, {"10.01", false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.decay);
        // Without this the file written for 0.1 would still be there when 0.09 expects none.
        std::remove(path.c_str());
        // The recorder keeps its messages over all rows, so each row compares with the count it
        // started from.
        const size_t before = messages.Shown().size();
        bool openAfter = false;
        const INT_PTR result = Run([&](HWND h) {
            SetText(h, IDC_CB_DECAY, r.decay);
            ::SendDlgItemMessageA(h, IDC_CB_EVEN, BM_CLICK, 0, 0);
            ::SendMessageA(h, WM_COMMAND, IDOK, 0);
            // An accepted OK has ended the dialog already: the cancel posted after it changes nothing.
            openAfter = Open(h);
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        CbSettings s;
        if (r.accepted) {
            EXPECT_EQ(result, IDOK);
            ASSERT_TRUE(Written(&s));
            EXPECT_FLOAT_EQ(s.decay, r.stored);
            EXPECT_EQ(s.algorithm, 0);
            // The script leaves the marker and the two shares alone, so these are the defaults
            // written along with the changed fields.
            EXPECT_EQ(s.marker, 1);
            EXPECT_FLOAT_EQ(s.lowShare, 0.1f);
            EXPECT_FLOAT_EQ(s.highShare, 0.9f);
            EXPECT_EQ(messages.Shown().size(), before);
        } else {
            // The result comes from the cancel posted afterwards; openAfter shows that the refused
            // OK had left the dialog open.
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(openAfter);
            EXPECT_FALSE(Written(&s));
            ASSERT_EQ(messages.Shown().size(), before + 1);
            EXPECT_EQ(messages.Shown().back().text, "衰减系数不能超出0.1～10之间!");
            EXPECT_EQ(messages.Shown().back().flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
        }
    }
    EXPECT_TRUE(frameworkMessages.empty());
}

TEST_F(CbSetDlgTest, ListsKeepAddingOrderOnceEachAndDeletingTheLastLineWritesZeros)
{
    // The file starts with 30, 10 in the first list and 20 in the second, so neither is full and
    // additions can be told from stored days.
    CbSettings stored = CbSettings::DialogDefaults();
    stored.agoCount = 2;
    const int16_t ago[6] = {30, 10, 0, 0, 0, 0};
    std::copy(ago, ago + 6, stored.agoDays);
    stored.withinCount = 1;
    const int16_t within[6] = {20, 0, 0, 0, 0, 0};
    std::copy(within, within + 6, stored.withinDays);
    // A nonzero reserved byte, to see that the dialog carries it from the loaded record to the
    // saved one.
    stored.reserved50[3] = 0x77;
    Store(stored);
    std::vector<std::string> agoLines, withinLines;
    int selected = -1;
    size_t refusals = 0;
    const INT_PTR result = Run([&](HWND h) {
        // The second line selected: the new line comes third, the record takes it last.
        ::SendDlgItemMessageA(h, IDC_CB_LIST, LB_SETCURSEL, 1, 0);
        SetText(h, IDC_CB_DAYS, "40");
        Press(h, IDC_CB_ADD);
        ::SendDlgItemMessageA(h, IDC_CB_LIST, LB_SETCURSEL, 0, 0);
        SetText(h, IDC_CB_DAYS, "15");
        Press(h, IDC_CB_ADD);
        selected = static_cast<int>(::SendDlgItemMessageA(h, IDC_CB_LIST, LB_GETCURSEL, 0, 0));
        SetText(h, IDC_CB_DAYS, "40");
        Press(h, IDC_CB_ADD);  // refused: 40 stands in this list
        // Counted before the other tab is touched, so the one refusal belongs to the repeated 40
        // in this list.
        refusals = messages.Shown().size();
        agoLines = Lines(h);
        // The same day count in the other list is taken; then the only original line is deleted.
        SelectTab(h, 1);
        SetText(h, IDC_CB_DAYS, "40");
        Press(h, IDC_CB_ADD);
        ::SendDlgItemMessageA(h, IDC_CB_LIST, LB_SETCURSEL, 1, 0);
        Press(h, IDC_CB_DELETE);
        ::SendDlgItemMessageA(h, IDC_CB_LIST, LB_SETCURSEL, 0, 0);
        Press(h, IDC_CB_DELETE);
        Press(h, IDC_CB_DELETE);  // an empty list: nothing happens
        withinLines = Lines(h);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(agoLines, (std::vector<std::string>{"30天前成本", "15天前成本", "10天前成本", "40天前成本"}));
    EXPECT_EQ(selected, 1);
    ASSERT_EQ(refusals, 1u);
    EXPECT_EQ(messages.Shown()[0].text, "不要重复用一个参数!");
    EXPECT_TRUE(withinLines.empty());
    CbSettings s;
    ASSERT_TRUE(Written(&s));
    EXPECT_EQ(s.agoCount, 4);
    const int16_t agoWritten[6] = {30, 10, 40, 15, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.agoDays[i], agoWritten[i]) << i;
    // The stored 20 has to be overwritten with zero as well, not merely hidden by a count of 0.
    EXPECT_EQ(s.withinCount, 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.withinDays[i], 0) << i;
    EXPECT_EQ(s.reserved50[3], 0x77);  // reserved bytes are written back as read
}

TEST_F(CbSetDlgTest, ASeventhEntryAndADayCountOutOfRangeAreRefused)
{
    std::vector<std::string> lines;
    bool openAfterOk = false;
    const INT_PTR result = Run([&](HWND h) {
        // With no file the dialog opens on the six default lines, so a valid 45 can only be
        // refused for the list being full.
        SetText(h, IDC_CB_DAYS, "45");
        Press(h, IDC_CB_ADD);  // six lines already
        SetText(h, IDC_CB_DAYS, "3");
        ::SendDlgItemMessageA(h, IDC_CB_LIST, LB_SETCURSEL, 0, 0);
        // Deleting a line makes room, so the next add is refused for the 3 and not for a seventh
        // entry.
        Press(h, IDC_CB_DELETE);
        Press(h, IDC_CB_ADD);  // refused by the edit's range
        lines = Lines(h);
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);  // a day count of 3: nothing written, still open
        openAfterOk = Open(h);
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_GE(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "每种类型最多只能有6个!");
    EXPECT_EQ(frameworkMessages.size(), 2u);  // the range message of the add and of OK
    // Six defaults less the deleted line; the refused 3 added none.
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_TRUE(openAfterOk);
    CbSettings s;
    EXPECT_FALSE(Written(&s));
}

}  // namespace

// The fixed-date adjustment dialog driven through its controls: it opens on the stored start and direction,
// takes a start from 1 January 1990 up to today and refuses a later one with a message while it stays open,
// stores the chosen day and direction on OK only.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/datetime.h"
#include "res/units_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_shell_host.h"
#include "tests/ui/modal_script.h"
#include "units/fixed_tq_dlg.h"

using namespace units;

namespace {

CWinApp theApp("定点复权测试");

// The test compares the recorded message with this text in full, so a new wording in the dialog
// has to be made here too.
constexpr const char* kRefused = "时间设置不合理!请检查!";

SYSTEMTIME Day(int year, int month, int day)
{
    SYSTEMTIME st = {};
    // Through the C library's calendar, so a day past the month's end rolls over (today + 1 at a month's end).
    CTime(year, month, day, 0, 0, 0).GetAsSystemTime(st);
    return st;
}

// Local time, and the offset is added to the day before Day normalises it: on 30 June, Today(1)
// asks for 31 June and gets 1 July.
SYSTEMTIME Today(int offsetDays = 0)
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return Day(now.wYear, now.wMonth, now.wDay + offsetDays);
}

// Packs a date the way startDate holds it and drops the time of day: 1 January 2006 gives 2006 *
// 10000 + 1 * 100 + 1 = 20060101.
int YmdOf(const SYSTEMTIME& st) { return st.wYear * 10000 + st.wMonth * 100 + st.wDay; }

HWND Picker(HWND dlg) { return ::GetDlgItem(dlg, IDC_TQ_START_DATE); }

SYSTEMTIME PickerTime(HWND dlg)
{
    // Zeroed first, so a picker that writes nothing back gives 0 from YmdOf, which matches no date
    // expected here.
    SYSTEMTIME st = {};
    ::SendMessageA(Picker(dlg), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return st;
}

// As the user picks a day: the time of day the picker holds (midnight) stays.
void Pick(HWND dlg, const SYSTEMTIME& day)
{
    ::SendMessageA(Picker(dlg), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
}

bool Checked(HWND dlg, int id) { return ::SendDlgItemMessageA(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Plays the dialog's caller. startDate and backward are the stored values that the dialog opens on
// and writes to on OK, so a test sets them, calls Run and reads them again. Each script ends by
// posting the message that closes the dialog, since Run returns only after that; posting rather
// than sending lets the script finish first.
class FixedTqDlgTest : public testing::Test {
protected:
    // Runs the dialog on the stored values with `script` on it; the dialog's result.
    INT_PTR Run(const ModalScript::Script& script)
    {
        CFixedTqDlg dlg(startDate, backward);
        // Has to be in place before DoModal, which does not return while the dialog is open. The
        // start date picker is the control by which the dialog is recognised.
        ModalScript driver(ModalScript::DialogWithControl(IDC_TQ_START_DATE), script);
        const INT_PTR result = dlg.DoModal();
        // Without this check a script that never ran would leave the test's captured variables at
        // their starting values, and some expectations would hold for no reason.
        EXPECT_TRUE(driver.Ran());
        return result;
    }

    int startDate = 20060101;
    bool backward = false;
    MessageRecorder messages;
};

TEST_F(FixedTqDlgTest, OpensOnTheStoredStartWithTheStoredDirectionAndThePickersRange)
{
    // Both directions are tried, so a dialog that always opened on the same one fails in one of
    // the passes.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "后复权" : "前复权");
        startDate = 20060101;
        backward = stored;
        std::string caption;
        SYSTEMTIME shown = {}, range[2] = {};
        DWORD limits = 0;
        bool forwardChecked = false, backwardChecked = false;
        // These two times bracket the opening of the dialog: one is taken before Run, the other
        // inside the script, when the dialog is already up.
        CTime before = CTime::GetCurrentTime(), after;
        const INT_PTR result = Run([&](HWND h) {
            caption = WindowTextOf(h);
            shown = PickerTime(h);
            forwardChecked = Checked(h, IDC_TQ_FORWARD);
            backwardChecked = Checked(h, IDC_TQ_BACKWARD);
            // The result says which limits are set; range[0] receives the earliest day and
            // range[1] the latest.
            limits = static_cast<DWORD>(::SendMessageA(Picker(h), DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
            after = CTime::GetCurrentTime();
            // One picture is enough, so only the forward pass takes it, after forcing the window
            // and its children to paint.
            if (!stored) {
                ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                CaptureWindow(h, "fixed_tq_dlg");
            }
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(caption, "定点复权设置");
        EXPECT_EQ(YmdOf(shown), 20060101);
        EXPECT_EQ(shown.wHour, 0);
        EXPECT_EQ(shown.wMinute, 0);
        EXPECT_EQ(forwardChecked, !stored);
        EXPECT_EQ(backwardChecked, stored);
        // The picker offers 1 January 1990, 00:00 up to 720 days past the moment the dialog opened.
        EXPECT_EQ(limits, static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
        EXPECT_EQ(YmdOf(range[0]), 19900101);
        EXPECT_EQ(range[0].wHour, 0);
        const CTime latest(range[1]);
        // One second of slack on each side: with before at 10:00:00 and after at 10:00:02, the
        // limit may lie from 09:59:59 to 10:00:03, 720 days on.
        EXPECT_GE(latest, before + CTimeSpan(720, 0, 0, -1));
        EXPECT_LE(latest, after + CTimeSpan(720, 0, 0, 1));
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(startDate, 20060101);
        EXPECT_EQ(backward, stored);
    }
}

TEST_F(FixedTqDlgTest, TodayIsTakenAndTomorrowRefusedWithTheDialogLeftOpen)
{
    bool openAfterRefusal = false;
    int storedAfterRefusal = 0;
    SYSTEMTIME today = {};
    const INT_PTR result = Run([&](HWND h) {
        // Tomorrow is inside the picker's range of 720 days, so the picker accepts it and the
        // refusal has to come from the handling of OK.
        Pick(h, Today(1));
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
        // OK was sent, not posted, so the dialog has finished with it here and this is the state
        // after the refusal.
        openAfterRefusal = ::IsWindow(h) && ::IsWindowVisible(h);
        storedAfterRefusal = startDate;
        // Kept for the comparison at the end, so that a midnight passing meanwhile does not change
        // the expected day.
        today = Today();
        Pick(h, today);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, kRefused);
    // Only the button and icon bits are compared. MB_OK is 0, so this asks for a single OK button
    // and no icon.
    EXPECT_EQ(messages.Shown()[0].flags & (MB_TYPEMASK | MB_ICONMASK), static_cast<unsigned>(MB_OK));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(storedAfterRefusal, 20060101);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(startDate, YmdOf(today));
    EXPECT_FALSE(backward);
}

TEST_F(FixedTqDlgTest, TheFirstDayOf1990IsTakenAndNothingEarlierIsOffered)
{
    SYSTEMTIME afterEarlier = {};
    const INT_PTR result = Run([&](HWND h) {
        // Picked first so that the picker stands on its lower limit; the day before is out of
        // range and must leave it there, not on the stored day of 2006.
        Pick(h, Day(1990, 1, 1));
        Pick(h, Day(1989, 12, 31));
        afterEarlier = PickerTime(h);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(YmdOf(afterEarlier), 19900101);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(startDate, 19900101);
    EXPECT_FALSE(backward);
}

TEST_F(FixedTqDlgTest, TheLastDayOfAPastYearWithBackwardStoresTheDateAndTheDirection)
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    for (int year : {2003, static_cast<int>(now.wYear) - 1}) {
        SCOPED_TRACE(year);
        // The pass before stored its own date and direction, so both are put back before the
        // dialog opens again.
        startDate = 20060101;
        backward = false;
        const INT_PTR result = Run([&](HWND h) {
            Pick(h, Day(year, 12, 31));
            ::SendDlgItemMessageA(h, IDC_TQ_BACKWARD, BM_CLICK, 0, 0);
            ::PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(result, IDOK);
        // 31 December as month and day is 1231, so 2003 gives 20030000 + 1231 = 20031231.
        EXPECT_EQ(startDate, year * 10000 + 1231);
        EXPECT_TRUE(backward);
    }
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(FixedTqDlgTest, CancelAndClosingStoreNothing)
{
    struct Row {
        const char* how;
        UINT message;
        WPARAM wParam;
    };
    // The cancel button and the window's close box arrive as different messages, and both have to
    // end the dialog with IDCANCEL.
    const Row rows[] = {{"取消", WM_COMMAND, IDCANCEL}, {"close box", WM_SYSCOMMAND, SC_CLOSE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        startDate = 20060101;
        backward = false;
        bool changed = false;
        const INT_PTR result = Run([&](HWND h) {
            Pick(h, Day(2010, 5, 20));
            ::SendDlgItemMessageA(h, IDC_TQ_BACKWARD, BM_CLICK, 0, 0);
            // Shows that both controls really differed from the stored values before closing;
            // otherwise unchanged values afterwards would prove nothing.
            changed = Checked(h, IDC_TQ_BACKWARD) && YmdOf(PickerTime(h)) == 20100520;
            ::PostMessageA(h, row.message, row.wParam, 0);
        });
        EXPECT_TRUE(changed);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(startDate, 20060101);
        EXPECT_FALSE(backward);
    }
    EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace

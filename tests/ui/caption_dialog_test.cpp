// The caption-button dialog: its buttons' geometry and image states, and clicks driven with the real cursor
// position (the dialog reads it) and non-client messages.
#include <windows.h>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "framework/app.h"
#include "res/ui_bars_res.h"
#include "ui/caption_dialog.h"
#include "ui_bars_res.h"

// Tests caption buttons at two levels: bare button objects for the image index arithmetic, then a
// live dialog for layout and mouse handling. In the live tests a guard creates and shows the
// dialog, the cursor is moved to a point worked out from a button's rectangle, and messages are
// sent synchronously, so expectations can follow at once. The real cursor is state shared with the
// whole desktop, so moving the mouse during a run can change the results. Only the return to the
// normal state needs a message pump, because it depends on a timer.
CWinApp theApp("标题按钮测试");

namespace {

// Counts hook calls, so a test can tell a click that reached the wrong button from one that
// reached none.
class RankingDialog : public CCaptionButtonDlg {
public:
    explicit RankingDialog(UINT id = IDD_CAPTION_TEST) : CCaptionButtonDlg(id) {}
    int first = 0, second = 0;
    void CreateCaptionButtons() override
    {
        // The sixth argument is the button's place counted from the right: 0 sits next to the
        // system buttons, 1 to the left of it. The captions differ in length so that the width
        // tests can tell them apart.
        m_button1.Init(IDB_CAPTION_BUTTONS, 8, RGB(255, 0, 255), 1, this, 0, "横排");
        m_button2.Init(IDB_CAPTION_BUTTONS, 8, RGB(255, 0, 255), 1, this, 1, "竖排显示");
        m_button1.ShowButton(1);
        m_button2.ShowButton(1);
    }
    void OnCaptionButton1() override { ++first; }
    void OnCaptionButton2() override { ++second; }
};

struct DialogGuard {
    RankingDialog dialog;
    explicit DialogGuard(UINT id = IDD_CAPTION_TEST) : dialog(id)
    {
        EXPECT_TRUE(dialog.Create(id));
        // SWP_NOSIZE makes the two zeros ignored. The offset keeps the caption on the screen,
        // where the cursor can be placed on it.
        dialog.SetWindowPos(static_cast<HWND>(nullptr), 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        dialog.ShowWindow(SW_SHOWNOACTIVATE);
    }
    // Runs before the dialog member is destroyed, so the window is gone while its C++ object is
    // still whole, even when a test leaves early.
    ~DialogGuard() { dialog.DestroyWindow(); }
};

// Puts the cursor on a point of the dialog's window (window coordinates).
CPoint CursorTo(CWnd& wnd, CPoint local)
{
    CRect window;
    wnd.GetWindowRect(&window);
    CPoint screen(window.left + local.x, window.top + local.y);
    ::SetCursorPos(screen.x, screen.y);
    return screen;
}

// A press and a release at the button's centre. The dialog goes by the cursor, not the hit code: the press
// carries none, so that a miss could never start the system's move loop.
void Click(RankingDialog& dialog, const CCaptionButton& button)
{
    // GetRect is in window coordinates, which is what CursorTo expects.
    CPoint screen = CursorTo(dialog, button.GetRect().CenterPoint());
    dialog.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    dialog.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(screen.x, screen.y));
    // The press takes the mouse capture, so the release arrives as a client message and its point
    // has to be converted from screen to client coordinates.
    CPoint client = screen;
    dialog.ScreenToClient(&client);
    dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

TEST(CaptionButton, ImageStatesOfBothSets)
{
    CCaptionButton button;
    // Never created as a window: the index and state checks need only the object.
    RankingDialog owner;
    ASSERT_TRUE(button.Init(IDB_CAPTION_BUTTONS, 8, RGB(255, 0, 255), 1, &owner, 0, "横排"));
    EXPECT_EQ(button.GetImageIndex(), 0);
    EXPECT_FALSE(button.IsShown());
    button.SetDrawState(CBS_HOT);
    button.SetImage(1);
    // The alternate set starts four images in, so hot (1) gives 4 + 1 = 5.
    EXPECT_EQ(button.GetImageIndex(), 5);
    EXPECT_EQ(button.GetDrawState(), 1);
    button.SetDrawState(8);  // refused
    EXPECT_EQ(button.GetImageIndex(), 5);
    button.SetDrawState(CBS_DISABLED);
    EXPECT_FALSE(button.IsEnabled());
    button.SetImage(0);
    // The disabled state survives the change of set: 0 + 3 = 3.
    EXPECT_EQ(button.GetImageIndex(), 3);

    CCaptionButton four;
    ASSERT_TRUE(four.Init(IDB_CAPTION_BUTTONS, 8, RGB(255, 0, 255), 0, &owner, 1, "abc"));
    EXPECT_EQ(four.GetImageIndex(), 0);  // mode 0 ignores the alternate set
    // One past the last state, disabled (3), so the index stays at 0.
    four.SetDrawState(4);
    EXPECT_EQ(four.GetImageIndex(), 0);
    four.SetDrawState(CBS_PRESSED);
    EXPECT_EQ(four.GetDrawState(), 2);
}

TEST(CaptionButtonDlg, ButtonsLieInTheCaptionLeftOfTheSystemButtons)
{
    DialogGuard guard;
    RankingDialog& dialog = guard.dialog;
    CRect window;
    dialog.GetWindowRect(&window);
    int cxSize = ::GetSystemMetrics(SM_CXSIZE);
    int frame = ::GetSystemMetrics(SM_CXDLGFRAME);
    const CRect& first = dialog.m_button1.GetRect();
    const CRect& second = dialog.m_button2.GetRect();
    // With a system menu the first button ends one system button further left.
    EXPECT_EQ(first.right, window.Width() - frame - 2 - cxSize);
    EXPECT_EQ(first.Width(), 7 * 4 + cxSize);  // "横排" is four bytes
    EXPECT_EQ(second.right, first.left - 2);
    EXPECT_EQ(second.Width(), 7 * 8 + cxSize);
    EXPECT_EQ(first.Height(), ::GetSystemMetrics(SM_CYSIZE));
    EXPECT_GT(first.top, 0);
    EXPECT_LT(first.bottom, ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYDLGFRAME) + 2);
}

TEST(CaptionButtonDlg, ClicksReachTheHooks)
{
    DialogGuard guard;
    RankingDialog& dialog = guard.dialog;
    Click(dialog, dialog.m_button1);
    EXPECT_EQ(dialog.first, 1);
    EXPECT_EQ(dialog.second, 0);
    Click(dialog, dialog.m_button2);
    EXPECT_EQ(dialog.second, 1);
    EXPECT_FALSE(dialog.m_button1.IsPressed());
    // A capture kept after the click would go on sending mouse input to the dialog.
    EXPECT_NE(::GetCapture(), dialog.m_hWnd);

    // Hovering lights a button up; once the cursor has left, its timer puts it back.
    CursorTo(dialog, dialog.m_button1.GetRect().CenterPoint());
    dialog.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    EXPECT_EQ(dialog.m_button1.GetDrawState(), CBS_HOT);
    // This point lies below the caption, so it is off both buttons.
    CursorTo(dialog, CPoint(20, 60));
    EXPECT_TRUE(PumpUntil([&] { return dialog.m_button1.GetDrawState() == CBS_NORMAL; }));
}

TEST(CaptionButtonDlg, ADisabledButtonDoesNothing)
{
    DialogGuard guard;
    RankingDialog& dialog = guard.dialog;
    dialog.m_button1.SetDrawState(CBS_DISABLED);
    CPoint screen = CursorTo(dialog, dialog.m_button1.GetRect().CenterPoint());
    dialog.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(screen.x, screen.y));
    // Sent although the press should have done nothing, to show that a release alone doesn't call
    // the hook either.
    dialog.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(dialog.first, 0);
    EXPECT_EQ(dialog.m_button1.GetDrawState(), CBS_DISABLED);
    EXPECT_FALSE(dialog.m_button1.IsPressed());
    // Hovering must not replace the disabled state with the hot one, which would enable the button
    // again.
    dialog.SendMessage(WM_NCMOUSEMOVE, HTNOWHERE, 0);
    EXPECT_EQ(dialog.m_button1.GetDrawState(), CBS_DISABLED);
}

TEST(CaptionButtonDlg, ReleasingOffTheButtonCallsNothing)
{
    DialogGuard guard;
    RankingDialog& dialog = guard.dialog;
    CPoint screen = CursorTo(dialog, dialog.m_button2.GetRect().CenterPoint());
    dialog.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    dialog.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(dialog.m_button2.GetDrawState(), CBS_PRESSED);
    EXPECT_TRUE(dialog.m_button2.IsPressed());
    // Without the capture, a release outside the window would never reach the dialog and the
    // button would stay pressed.
    EXPECT_EQ(::GetCapture(), dialog.m_hWnd);
    CursorTo(dialog, CPoint(20, 60));
    dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 30));
    EXPECT_EQ(dialog.second, 0);
    EXPECT_FALSE(dialog.m_button2.IsPressed());
    EXPECT_TRUE(PumpUntil([&] { return dialog.m_button2.GetDrawState() == CBS_NORMAL; }));
    // The button presses again afterwards.
    Click(dialog, dialog.m_button2);
    EXPECT_EQ(dialog.second, 1);
}

TEST(CaptionButtonDlg, ADialogWithoutCaptionIsAPlainDialog)
{
    DialogGuard guard(IDD_CAPTION_PLAIN);
    RankingDialog& dialog = guard.dialog;
    CPoint screen = CursorTo(dialog, dialog.m_button1.GetRect().CenterPoint());
    dialog.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(screen.x, screen.y));
    dialog.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(dialog.first, 0);
    EXPECT_FALSE(dialog.m_button1.IsPressed());
    // An empty rectangle contains no point, so no cursor position can hit the button.
    EXPECT_TRUE(dialog.m_button1.GetRect().IsRectEmpty());
}

}  // namespace

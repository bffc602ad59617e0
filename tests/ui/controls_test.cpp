// The toolkit's controls in a live dialog: the filtered edit, the progress window pumping messages while a job
// waits and running a job in steps on its timer, the hyperlink, the pie chart, the lists, the drag sources and the gradient progress bar.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"
#include "../framework/test_support.h"
#include "core/message_box.h"
#include "dib_canvas.h"
#include "ui/progress_wnd.h"
#include "ui_controls_dialog.h"

namespace {

// Drives live controls with the messages they get in use and checks the text, state and pixels
// that result. The ControlsTest cases each get a fresh dialog, while the ProgressWindow cases make
// their own main window and install it in theApp, because the progress box disables and enables
// that window. Jobs run in two ways: in a loop of the caller that calls PeekAndPump, or through
// RunJob, which gets its turns from the program's message loop. Hooks, the main window pointer and
// the clipboard outlive a single test, so what a test puts into the first two has to be taken out
// again.
CWinApp theApp("界面控件测试");

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FwInitControls();
        // A fatal failure here skips the test body, but TearDown still runs and then meets a
        // dialog without a window.
        ASSERT_TRUE(dlg.Create(IDD_UI_CONTROLS));
    }
    void TearDown() override { dlg.DestroyWindow(); }
    CUiControlsDlg dlg;
};

// Returns false when the clipboard cannot be opened or refuses the data. The block passes to the
// system on success, so it must not be freed or used after that.
bool PutOnClipboard(HWND owner, const std::string& text)
{
    if (!::OpenClipboard(owner)) return false;
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(memory), text.c_str(), text.size() + 1);
    ::GlobalUnlock(memory);
    const bool ok = ::SetClipboardData(CF_TEXT, memory) != nullptr;
    ::CloseClipboard();
    return ok;
}

// Typing and pasting follow different rules: typing drops just the refused characters, while a
// paste ends at the first refused one. With kind 1, typing "12a3 4" gives "1234", but pasting
// "12a34" gives "12".
TEST_F(ControlsTest, FilteredEditTypingAndPasting)
{
    struct Case {
        int kind;
        bool paste;
        const char* input;
        const char* result;
        // Counted in bytes; 0 means that the case sets no limit.
        int limit;
    };
    const Case cases[] = {
        {0, false, "a!@# 5", "a!@# 5", 0},
        {0, true, "任意!@#文字", "任意!@#文字", 0},
        {1, false, "12a3 4", "1234", 0},
        {1, true, "12a34", "12", 0},
        {1, true, "12岚峪", "12", 0},
        {1, true, "123456789", "123456", 6},  // an over-long paste is cut at the limit
        {2, false, "AB-CD.E", "ABCDE", 0},
        {2, true, "AB-CD", "AB", 0},
        {2, true, "岚峪@科技", "岚峪", 0},
        {2, true, "丂丂x", "丂丂x", 0},  // trail bytes equal to '@' are part of their character
        {3, false, "a.b/c,d", "a.b/cd", 0},
        {3, true, "x/y.z;w", "x/y.z", 0},
        {4, false, "1.5/2", "1.52", 0},
        {4, true, "1.5/2", "1.5", 0},
        {5, false, "0x1Fg", "01F", 0},
        {5, true, "FFe0g12", "FFe0", 0},
        {5, true, "ABCDEF0123", "ABCD", 4},
    };
    CFilterEdit& edit = dlg.m_filterEdit;
    for (const Case& c : cases) {
        edit.SetFilterKind(c.kind);
        // One control serves all the cases and keeps its last limit, so a case without one has to
        // raise it again to the largest value.
        edit.SetLimitText(c.limit > 0 ? static_cast<UINT>(c.limit) : 0x7FFFFFFE);
        edit.SetWindowText("");
        if (c.paste) {
            ASSERT_TRUE(PutOnClipboard(dlg.m_hWnd, c.input));
            edit.SendMessage(WM_PASTE);
        } else {
            // The cast keeps a byte above 0x7F from being sign-extended into a huge WPARAM.
            for (const char* p = c.input; *p; ++p) edit.SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
        }
        EXPECT_EQ(edit.GetWindowText(), c.result) << "kind " << c.kind << (c.paste ? " paste " : " type ") << c.input;
        // The pure rules agree with the control.
        if (c.paste) {
            // The kept length is a byte count: for kind 1, "12a34" gives 2, and "123456789" with a
            // limit of 6 gives 6.
            EXPECT_EQ(FilterKeptLength(c.kind, c.input, c.limit), static_cast<int>(std::strlen(c.result)));
        }
    }
    // Text set by the program is held to the limit too.
    edit.SetFilterKind(1);
    // A plain edit control applies its limit to user input but not to SetWindowText, so the cut to
    // six characters has to come from CFilterEdit.
    edit.SetLimitText(6);
    edit.SetWindowText("12345678");
    EXPECT_EQ(edit.GetWindowText(), "123456");
    EXPECT_TRUE(FilterAcceptsTypedChar(1, '\b'));  // editing keys always pass
    EXPECT_TRUE(FilterAcceptsTypedChar(4, '.'));
    EXPECT_FALSE(FilterAcceptsTypedChar(4, '/'));
}

// A main window that counts the messages reaching it while a job runs.
class CCountingWnd : public CWnd {
public:
    LRESULT OnPing(WPARAM, LPARAM)
    {
        ++pings;
        return 0;
    }
    int pings = 0;
    FW_DECLARE_MESSAGE_MAP()
};

// The WM_APP range is left to applications, so no system message can be taken for a ping.
constexpr UINT WM_PING = WM_APP + 7;

FW_BEGIN_MESSAGE_MAP(CCountingWnd, CWnd)
    FW_ON_MESSAGE(WM_PING, OnPing)
FW_END_MESSAGE_MAP()

class MainWindowGuard {
public:
    // The old pointer comes back in the destructor, also when an ASSERT leaves the test early;
    // theApp would otherwise keep the address of a dead local. Declare the guard after its window
    // so that it goes first.
    explicit MainWindowGuard(CWnd* wnd) : m_old(theApp.m_pMainWnd) { theApp.m_pMainWnd = wnd; }
    ~MainWindowGuard() { theApp.m_pMainWnd = m_old; }
    MainWindowGuard(const MainWindowGuard&) = delete;
    MainWindowGuard& operator=(const MainWindowGuard&) = delete;

private:
    CWnd* m_old;
};

TEST(ProgressWindow, PumpsMessagesWhileTheJobRunsAndCancelEndsIt)
{
    CCountingWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "主窗口", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300, nullptr, nullptr));
    MainWindowGuard guard(&main);

    CProgressWnd progress(nullptr, "正在计算");
    // GoModal returns while the box is still open. Modal means here that the main window is
    // disabled, not that a loop runs inside the call.
    ASSERT_TRUE(progress.GoModal("正在计算"));
    EXPECT_FALSE(main.IsWindowEnabled());
    EXPECT_TRUE(::IsWindowVisible(progress.m_hWnd));
    progress.SetRange(0, 500, 5);
    progress.SetPos(250);
    // 250 in the range 0 to 500 is 50%, shown after the title given to GoModal.
    EXPECT_EQ(progress.GetWindowText(), "正在计算 [50%]");

    int steps = 0;
    bool cancelled = false;
    // The bound ends the loop even if the cancel never comes through.
    while (steps < 1000) {
        progress.SetText("第 %d 步\n岚峪科技", steps);
        progress.StepIt();
        main.PostMessage(WM_PING);
        // The click is posted, so it takes effect when a later PeekAndPump meets it in the queue.
        // The break comes before the increment, so steps is 20 at the earliest.
        if (steps == 20) progress.CancelButton().PostMessage(BM_CLICK);
        if (progress.PeekAndPump(FALSE)) {
            cancelled = true;
            break;
        }
        ++steps;
    }
    EXPECT_TRUE(cancelled);
    EXPECT_GE(steps, 20);
    EXPECT_LT(steps, 100);
    // One ping is posted in each round, 21 by the end of round 20, so at least 20 must have been
    // handled by then.
    EXPECT_GE(main.pings, 20);  // the main window's messages went through while the job ran
    EXPECT_EQ(progress.m_hWnd, nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());
    const int pos = progress.GetPos();
    // After the cancel has destroyed the window, StepIt gives back the old position and moves
    // nothing, so a job that has not noticed the cancel can go on calling it.
    EXPECT_EQ(progress.StepIt(), pos);
    EXPECT_EQ(progress.GetPos(), pos);
    EXPECT_FALSE(progress.SetText("%s", "无窗口"));
    main.DestroyWindow();
}

TEST(ProgressWindow, EscapeCancelsOnlyWhenAsked)
{
    CCountingWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "主窗口", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300, nullptr, nullptr));
    MainWindowGuard guard(&main);
    CProgressWnd progress(nullptr, "检索");
    ASSERT_TRUE(progress.GoModal("检索"));
    progress.PostMessage(WM_CHAR, VK_ESCAPE);
    // This pump takes the Esc out of the queue without acting on it; a second one has to be posted
    // for the next check.
    EXPECT_FALSE(progress.PeekAndPump(FALSE));
    EXPECT_NE(progress.m_hWnd, nullptr);
    progress.PostMessage(WM_CHAR, VK_ESCAPE);
    EXPECT_TRUE(progress.PeekAndPump(TRUE));
    EXPECT_EQ(progress.m_hWnd, nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());

    // A quit met while pumping is posted again for the application's own loop.
    CProgressWnd second(nullptr, "检索");
    ::PostQuitMessage(5);
    // This box was never opened, yet PeekAndPump still reads the thread's queue. Meeting the quit
    // is not reported as a cancel.
    EXPECT_FALSE(second.PeekAndPump(TRUE));
    MSG msg;
    // Takes the quit out of the queue, where it would end the message loop of a later test. The
    // exit code 5 has to survive the posting again.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    main.DestroyWindow();
}

// The framework's loop: each message is offered to the windows' PreTranslateMessage first.
bool PumpAsTheProgramDoes(const std::function<bool()>& condition)
{
    // The callback answers true when PreTranslateMessage has used up the message. Without a thread
    // object it claims nothing.
    return PumpUntil(condition, 30000, [](MSG& msg) {
        CWinThread* thread = FwGetThread();
        return thread != nullptr && thread->PreTranslateMessage(&msg) != FALSE;
    });
}

TEST(ProgressWindow, TheJobRunsInStepsBetweenTheProgramsMessagesAndCancelEndsIt)
{
    CCountingWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "主窗口", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300, nullptr, nullptr));
    MainWindowGuard guard(&main);

    CProgressWnd progress(nullptr, "正在计算");
    ASSERT_TRUE(progress.GoModal("正在计算"));
    EXPECT_FALSE(main.IsWindowEnabled());
    EXPECT_TRUE(::IsWindowVisible(progress.m_hWnd));
    progress.SetRange(0, 500, 5);
    progress.SetPos(250);
    EXPECT_EQ(progress.GetWindowText(), "正在计算 [50%]");

    // Both callbacks hold references to these locals and run after RunJob has returned, so the
    // locals have to outlive the job.
    int steps = 0;
    int finishedCalls = 0;
    bool cancelled = false;
    // RunJob stores the step and the finish callback and returns at once. The step returns true to
    // be called again; the finish callback learns whether the job was cancelled.
    ASSERT_TRUE(progress.RunJob(
        [&] {
            progress.SetText("第 %d 步\n岚峪科技", steps);
            progress.StepIt();
            main.PostMessage(WM_PING);
            // The click waits in the queue until the running tick is over, so some steps still
            // follow it. That is why the count is checked as a range from 20 to below 100.
            if (steps == 20) progress.CancelButton().PostMessage(BM_CLICK);
            ::Sleep(1);  // a step takes a moment: a tick takes a few dozen of them
            return ++steps < 1000;
        },
        [&](bool wasCancelled) {
            ++finishedCalls;
            cancelled = wasCancelled;
        }));
    EXPECT_EQ(steps, 0);  // nothing runs before the program's loop gives the box its turn
    EXPECT_TRUE(progress.JobRunning());
    ASSERT_TRUE(PumpAsTheProgramDoes([&] { return finishedCalls > 0; }));
    // The cancel must report the end once, not once more from a tick that is still waiting.
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.JobRunning());
    EXPECT_GE(steps, 20);
    EXPECT_LT(steps, 100);
    EXPECT_GE(main.pings, 20);  // the main window's messages went through while the job ran
    // The wait ended on the finish call alone, so the box must be gone by the time that call has
    // been seen.
    EXPECT_EQ(progress.m_hWnd, nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());
    const int pos = progress.GetPos();
    EXPECT_EQ(progress.StepIt(), pos);
    EXPECT_EQ(progress.GetPos(), pos);
    EXPECT_FALSE(progress.SetText("%s", "无窗口"));
    EXPECT_FALSE(progress.RunJob([] { return true; }, nullptr));  // no window: nothing runs

    // A job to its end: every step, then the box goes and the main window comes back, not cancelled.
    CProgressWnd whole(nullptr, "正在计算");
    ASSERT_TRUE(whole.GoModal("正在计算"));
    int done = 0;
    // Both jobs count their end in this variable; without the reset the next wait would be over at
    // once.
    finishedCalls = 0;
    // The step that returns false has run too: 299 calls return true, the 300th returns false, and
    // done ends at 300.
    ASSERT_TRUE(whole.RunJob([&] { return ++done < 300; },
                             [&](bool wasCancelled) {
                                 ++finishedCalls;
                                 cancelled = wasCancelled;
                             }));
    ASSERT_TRUE(PumpAsTheProgramDoes([&] { return finishedCalls > 0; }));
    EXPECT_EQ(done, 300);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(whole.m_hWnd, nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());

    // Destroyed while its job runs: the job ends without its end being called, the main window comes back.
    finishedCalls = 0;
    {
        CProgressWnd dropped(nullptr, "正在计算");
        ASSERT_TRUE(dropped.GoModal("正在计算"));
        // This step never ends the job, so it is certainly still running when the scope destroys
        // the box.
        ASSERT_TRUE(dropped.RunJob([] { return true; }, [&](bool) { ++finishedCalls; }));
        EXPECT_FALSE(main.IsWindowEnabled());
    }
    // Handles whatever the destroyed box left in the queue, so that a late finish call would show
    // up in the count.
    DispatchPending();
    EXPECT_EQ(finishedCalls, 0);
    EXPECT_TRUE(main.IsWindowEnabled());
    main.DestroyWindow();
}

TEST(ProgressWindow, EscapeCancelsTheJobOnlyWhenAsked)
{
    CCountingWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "主窗口", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300, nullptr, nullptr));
    MainWindowGuard guard(&main);
    int finishedCalls = 0;
    bool cancelled = false;
    const auto finished = [&](bool wasCancelled) {
        ++finishedCalls;
        cancelled = wasCancelled;
    };

    CProgressWnd progress(nullptr, "检索");
    ASSERT_TRUE(progress.GoModal("检索"));
    int steps = 0;
    // The last argument decides whether Esc cancels. With false the job runs all its 100 steps,
    // since ++steps < 100 first fails at 100.
    ASSERT_TRUE(progress.RunJob(
        [&] {
            ::Sleep(1);
            return ++steps < 100;
        },
        finished, false));
    progress.PostMessage(WM_CHAR, VK_ESCAPE);
    // The Esc, posted before the first tick, went by: the job ran to its end.
    ASSERT_TRUE(PumpAsTheProgramDoes([&] { return finishedCalls > 0; }));
    EXPECT_EQ(steps, 100);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(progress.m_hWnd, nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());

    finishedCalls = 0;
    CProgressWnd second(nullptr, "检索");
    ASSERT_TRUE(second.GoModal("检索"));
    // The step always asks for more, so Esc alone can end this job; if it did not, the pump would
    // run into its time limit.
    ASSERT_TRUE(second.RunJob([] { return true; }, finished, true));
    second.PostMessage(WM_CHAR, VK_ESCAPE);
    ASSERT_TRUE(PumpAsTheProgramDoes([&] { return finishedCalls > 0; }));
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(second.m_hWnd, nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());
    main.DestroyWindow();
}

// The link's tip tells its address once the mouse is over it (the tip is made then, not with the dialog).
TEST_F(ControlsTest, HyperLinkTipTellsTheAddressWhenTheMouseIsOverIt)
{
    HWND link = dlg.m_link.m_hWnd;
    // Goes through the top-level tooltip windows until one has text for the link. Empty text means
    // that the tip does not know this tool, and the search goes on; no match gives an empty
    // string.
    auto tipText = [&]() -> std::string {
        for (HWND tip = ::FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); tip;
             tip = ::FindWindowExA(nullptr, tip, TOOLTIPS_CLASSA, nullptr)) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(tip, &pid);
            // Tips of other programs are skipped, since the buffer address sent below is valid in
            // this process alone. Tips with another owner do not belong to the dialog.
            if (pid != ::GetCurrentProcessId() || ::GetWindow(tip, GW_OWNER) != dlg.m_hWnd) continue;
            char text[256] = "";
            TTTOOLINFOA info = {};
            // The V2 size leaves out the last field of the structure and is accepted by the older
            // common controls as well as by version 6.
            info.cbSize = TTTOOLINFOA_V2_SIZE;
            info.hwnd = link;
            info.uId = 1;
            info.lpszText = text;
            ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
            if (text[0]) return text;
        }
        return std::string();
    };
    ::PostMessageA(link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    // The mouse move is posted, so it passes through PreTranslateMessage on its way, as it does in
    // the program. A sent message would skip that step.
    EXPECT_TRUE(PumpUntil([&] { return !tipText().empty(); }, 5000,
                          [](MSG& msg) { return CWinThread::WalkPreTranslateTree(&msg) != FALSE; }));
    EXPECT_EQ(tipText(), "http://www.example.com/");
}

TEST_F(ControlsTest, HyperLinkOpensOnlyOnClickAndOnlySafeAddresses)
{
    EXPECT_EQ(dlg.m_link.GetURL(), "http://www.example.com/");  // taken from the window text
    // Without SS_NOTIFY a static control does not report clicks to its parent.
    EXPECT_TRUE(dlg.m_link.GetStyle() & SS_NOTIFY);

    std::vector<std::string> opened;
    // Stands in for the shell call, so no browser starts. Results above 32 mean success there,
    // hence 42. The address has to come as the file, with no parameters beside it.
    FwHooks().shellOpen = [&](HWND, const char*, const char* file, const char* params, const char*, int) -> INT_PTR {
        opened.push_back(file);
        EXPECT_EQ(params, nullptr);
        return 42;
    };
    // A static control reports a click as WM_COMMAND to its parent, so the message goes to the
    // dialog and has to find its way back to the link.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HYPERLINK, STN_CLICKED), reinterpret_cast<LPARAM>(dlg.m_link.m_hWnd));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://www.example.com/");
    EXPECT_TRUE(dlg.m_link.GetVisited());

    // An address that could pass as a switch never reaches a program; the user is told.
    MessageRecorder boxes;
    FwHooks().messageBeep = [](UINT) { return TRUE; };
    // Clears the mark of the first click, so that the check below shows that a refused address
    // does not set it.
    dlg.m_link.SetVisited(false);
    dlg.m_link.SetURL("--remote-debugging-port=1");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HYPERLINK, STN_CLICKED), reinterpret_cast<LPARAM>(dlg.m_link.m_hWnd));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(dlg.m_link.GetVisited());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last(), "Unable to open hyperlink:\n\nThe specified file was not found.");
    // The hook refers to `opened`, a local of this test, and must not stay set after it.
    FwHooks().shellOpen = nullptr;
    FwHooks().messageBeep = nullptr;

    // A quote with a switch behind it and a leading slash are refused, while a query with ?, = and
    // & and Chinese characters passes.
    EXPECT_FALSE(CHyperLink::IsSafeAddress("http://a/\" --evil"));
    EXPECT_FALSE(CHyperLink::IsSafeAddress("/c calc"));
    EXPECT_TRUE(CHyperLink::IsSafeAddress("http://www.example.com/行情?a=1&b=2"));
    // 31 is the shell's code for a missing file association; a code without a text of its own is
    // shown with its number.
    EXPECT_EQ(CHyperLink::ErrorReason(31), "There is no application associated\nwith the given filename extension.");
    EXPECT_EQ(CHyperLink::ErrorReason(99), "Unknown Error (99) occurred.");

    // The registered browser counts only when it names an existing program.
    char system[MAX_PATH];
    ::GetSystemDirectoryA(system, sizeof system);
    // Notepad serves as a program that exists. Its path is found both in quotes and bare, and the
    // arguments behind it are cut off.
    const std::string notepad = std::string(system) + "\\notepad.exe";
    EXPECT_EQ(CHyperLink::BrowserFromCommand(("\"" + notepad + "\" -nohome \"%1\"").c_str()), notepad.c_str());
    EXPECT_EQ(CHyperLink::BrowserFromCommand((notepad + " %1").c_str()), notepad.c_str());
    EXPECT_TRUE(CHyperLink::BrowserFromCommand("\"C:\\nowhere\\browser.exe\" %1").IsEmpty());

    // With a click message the click goes to the owner instead.
    dlg.m_link.SetClickMessage(&dlg, WM_APP + 3);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HYPERLINK, STN_CLICKED), reinterpret_cast<LPARAM>(dlg.m_link.m_hWnd));
    MSG msg;
    // The message is found in the dialog's queue, so the link posts it and does not wait for an
    // answer.
    EXPECT_TRUE(::PeekMessageA(&msg, dlg.m_hWnd, WM_APP + 3, WM_APP + 3, PM_REMOVE));
}

TEST_F(ControlsTest, PieChartLayoutPercentagesAndRotation)
{
    // The argument is an angle in degrees: 90 of 360 is 25%. 26 degrees give 7%, while 25 degrees,
    // just under 7%, get no label.
    EXPECT_EQ(CPieChartCtrl::PercentText(90), "25%");
    EXPECT_EQ(CPieChartCtrl::PercentText(25), "");
    EXPECT_EQ(CPieChartCtrl::PercentText(26), "7%");
    CPieChartCtrl& pie = dlg.m_pie;
    EXPECT_EQ(pie.GetSliceCount(), 4);

    pie.MoveWindow(0, 0, 300, 200);
    pie.SetTitle("");
    CRect client;
    pie.GetClientRect(&client);
    EXPECT_EQ(pie.GetPieRect().Height(), client.Height());
    // The pie is a square as high as the client area and centred across it: a client area of 300
    // by 200 would put its left edge at 50.
    EXPECT_EQ(pie.GetPieRect().left, (client.Width() - client.Height()) / 2);
    pie.SetTitle("成交分布");
    EXPECT_LT(pie.GetPieRect().Height(), client.Height());
    // The title takes its space from the top, so the pie shrinks and its lower edge stays where it
    // was.
    EXPECT_EQ(pie.GetPieRect().bottom, client.bottom);
    const int titleSpace = client.Height() - pie.GetPieRect().Height();
    EXPECT_GT(titleSpace, 0);
    EXPECT_EQ(titleSpace % 2, 0);

    const CRect r = pie.GetPieRect();
    const CPoint top = pie.PointOnCircle(0, false);
    // Angle 0 is the top of the circle. The halves are rounded separately, as whole numbers, which
    // matters when the height is odd.
    EXPECT_EQ(top.y, (r.top + r.bottom) / 2 - r.Height() / 2);
    const CPoint left = pie.PointOnCircle(-90, false);
    EXPECT_EQ(left, pie.PointOnCircle(270, false));

    pie.SetRotation(0);
    pie.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
    pie.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 100));
    pie.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 100));
    // Dragging from x 150 to x 60 turns the pie from 0 to -90; the sign is kept and not turned
    // into 270.
    EXPECT_EQ(pie.GetRotation(), -90);
    pie.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0, 100));  // no longer dragging
    EXPECT_EQ(pie.GetRotation(), -90);
    // A capture left behind would keep drawing mouse input to the pie.
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ControlsTest, TitleTipSplitsTitleAndBody)
{
    CTitleTip& tip = dlg.m_tip;
    // In mode 1 the first line becomes the title, and "\r\n" counts as one break. A text without a
    // break is all body.
    tip.SetOwnerDraw(1);
    tip.SplitTipText("a\r\nb");
    EXPECT_EQ(tip.GetTitle(), "a");
    EXPECT_EQ(tip.GetBody(), "b");
    tip.SplitTipText("只有正文");
    EXPECT_EQ(tip.GetTitle(), "");
    EXPECT_EQ(tip.GetBody(), "只有正文");
    tip.SetOwnerDraw(2);  // counts as the standard tooltip
    tip.SplitTipText("标题\n正文");
    EXPECT_EQ(tip.GetTitle(), "");
    EXPECT_EQ(tip.GetBody(), "标题\n正文");
    // The delay kinds of a tooltip end at TTDT_INITIAL, which is 3, so 4 is refused with -1. A
    // valid kind gives back the former delay, here 123.
    EXPECT_EQ(tip.SetDelayTime(4, 100), -1);
    tip.SetDelayTime(TTDT_INITIAL, 123);
    EXPECT_EQ(tip.SetDelayTime(TTDT_INITIAL, 200), 123);
    EXPECT_TRUE(tip.IsActive());
}

TEST_F(ControlsTest, ListsDrawTheirItemsInTheirColours)
{
    DibCanvas canvas(120, 19, RGB(1, 1, 1));
    HFONT font = reinterpret_cast<HFONT>(dlg.SendMessage(WM_GETFONT));
    // A list box hands over a context with its font selected; a new memory context has the system
    // font, so the dialog's font is set by hand.
    canvas.dc.SelectObject(static_cast<HGDIOBJ>(font));
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTBOX;
    item.itemID = 6;  // "其他", data 9: black
    item.itemData = 9;
    item.hDC = canvas.dc.m_hDC;
    item.rcItem = RECT{0, 0, 120, 19};
    dlg.m_colorList.DrawItem(&item);
    // Text pixels (smoothed) lie between the background and the text colour: grey for black text.
    int ink = 0, neutral = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = canvas.At(x, y);
            if (c == ::GetSysColor(COLOR_WINDOW)) continue;
            ++ink;
            // Grey has nearly equal channels, so a pixel counts as neutral when neighbouring
            // channels differ by less than 16. Neutral must equal ink, which leaves no room for a
            // coloured pixel.
            if (std::abs(GetRValue(c) - GetGValue(c)) < 16 && std::abs(GetGValue(c) - GetBValue(c)) < 16) ++neutral;
        }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(neutral, ink);
    // The corner lies beyond the short text and shows that the item's background is painted over
    // its full width.
    EXPECT_EQ(canvas.At(119, 0), ::GetSysColor(COLOR_WINDOW));
    item.itemID = 2;
    item.itemData = 2;
    item.itemState = ODS_SELECTED;
    // Whatever background colour the list's context carries, the text lies on the navy fill.
    canvas.dc.SetBkColor(RGB(255, 255, 255));
    canvas.dc.SetBkMode(OPAQUE);
    dlg.m_colorList.DrawItem(&item);
    EXPECT_EQ(canvas.At(119, 0), RGB(0, 0, 0x80));  // navy
    // The context was set to opaque white on purpose; text drawn with that setting would leave
    // white boxes on the navy.
    EXPECT_EQ(canvas.CountNear(RGB(255, 255, 255), 60), 0);
    int yellow = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = canvas.At(x, y);
            // Navy has no red or green, so equal red and green above 100 can come only from the
            // text, smoothed edges included.
            if (GetRValue(c) > 100 && GetGValue(c) > 100 && GetRValue(c) == GetGValue(c)) ++yellow;  // towards yellow
        }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(canvas.CountNear(CColorListBox::ItemColor(2), 40), 0);

    // The icon list: marked text colour and the icon of the low word.
    CIconListBox& icons = dlg.m_iconList;
    canvas.Fill(RGB(1, 1, 1));
    item.itemID = 1;
    // The low word is 1 and picks the icon; the high bit 0x10000000 marks the text.
    item.itemData = 0x10000001;
    item.itemState = 0;
    icons.SetMarkTextColor(RGB(0, 200, 0));
    icons.DrawItem(&item);
    // The search starts at column 18, right of the 16 columns checked for the icon below.
    EXPECT_GT(canvas.CountNear(RGB(0, 200, 0), 60, 18, 0, 120, 19), 5);
    EXPECT_GT(canvas.Ink(RGB(255, 255, 255), 0, 0, 16, 19), 20);  // the icon

    // A wide text widens the horizontal extent to its width + 48.
    CClientDC dc(&icons);
    // The text is measured in the list's own font, since another font would give another width and
    // the sum with 48 would not match.
    dc.SelectObject(icons.GetFont());
    const char* wide = "一个很长很长的新闻标题用来测试水平滚动范围是否正确计算出来";
    const int width = dc.GetTextExtent(wide, static_cast<int>(std::strlen(wide))).cx;
    icons.AddString(wide);
    EXPECT_EQ(icons.GetHorizontalExtentStored(), width + 48);
    EXPECT_EQ(static_cast<int>(icons.SendMessage(LB_GETHORIZONTALEXTENT)), width + 48);

    // Keys go to the parent; forwarded messages to the unit.
    struct Unit : IUnitMessageTarget {
        LRESULT ProcessMsg(UINT message, WPARAM, LPARAM) override { return message == WM_APP + 9 ? 77 : 0; }
    } unit;
    icons.m_unit = &unit;
    icons.AddForwardedMessage(WM_APP + 9);
    // Adding the same message twice must do no harm: the unit's answer of 77 still comes back to
    // the sender.
    icons.AddForwardedMessage(WM_APP + 9);
    EXPECT_EQ(icons.SendMessage(WM_APP + 9), 77);
    // The unit is a local, so the list must let go of it before the test ends.
    icons.m_unit = nullptr;
}

TEST_F(ControlsTest, GradientProgressBandsAndCut)
{
    CGradientProgress& bar = dlg.m_progress;
    // The largest difference of a channel counts. A COLORREF holds blue, green, red from the top,
    // so red goes from 0x80 to 0xFF, which is 127, green changes by 64 and blue by 127.
    EXPECT_EQ(CGradientProgress::ColorSteps(0xFF4080, 0x8000FF), 127);
    const int width = 260;
    DibCanvas canvas(width, 10, RGB(1, 1, 1));
    // Differs from the canvas fill of RGB(1, 1, 1), so a pixel the bar left unpainted is not taken
    // for its background.
    bar.SetBkColor(RGB(2, 2, 2));
    bar.DrawGradient(&canvas.dc, RECT{0, 0, width, 10}, width);
    std::set<COLORREF> colours;
    for (int x = 0; x < width; ++x) colours.insert(canvas.At(x, 5));
    // 26 colours over 260 pixels make bands about 10 pixels wide. One row is enough, because the
    // colour changes from left to right.
    EXPECT_EQ(colours.size(), 26u);
    EXPECT_EQ(canvas.At(0, 5), RGB(0x80, 0x40, 0xFF));

    canvas.Fill(RGB(1, 1, 1));
    bar.DrawGradient(&canvas.dc, RECT{0, 0, width, 10}, width / 2);
    // Cut at the first band edge past half the width; the rest is the background.
    int firstBackground = 0;
    while (firstBackground < width && canvas.At(firstBackground, 5) != RGB(2, 2, 2)) ++firstBackground;
    EXPECT_GT(firstBackground, width / 2);
    // Half the width is 130, and with bands of about 10 pixels the next edge comes near 140,
    // within the 12 allowed.
    EXPECT_LT(firstBackground, width / 2 + 12);
    EXPECT_EQ(canvas.Count(RGB(2, 2, 2), firstBackground, 0, width, 10), (width - firstBackground) * 10);
}

// A stand-in for the composite view.
class CDropView : public CWnd, public IComViewDropTarget {
public:
    int LocateStock(int, const char*) override { return 1; }
    void ClearStockList() override { ++cleared; }
    void SetStockList(const short*, int, int) override {}
    LRESULT OnDropFormula(WPARAM wParam, LPARAM lParam)
    {
        kind = static_cast<int>(wParam);
        index = static_cast<int>(lParam);
        // The message carries kind and index but not the place, which is read from the global
        // while the drop is being handled.
        point = g_DropPoint;
        return 0;
    }
    // -1 means that no drop has arrived, as both kind and index can be 0 in a real one.
    int kind = -1, index = -1, cleared = 0;
    POINT point = {};
    FW_DECLARE_MESSAGE_MAP()
};

FW_BEGIN_MESSAGE_MAP(CDropView, CWnd)
    FW_ON_MESSAGE(UM_DROPFORMULA, OnDropFormula)
FW_END_MESSAGE_MAP()

TEST_F(ControlsTest, DragSourcesDropFormulasOnTheCompositeView)
{
    struct Case {
        DWORD_PTR data;
        int kind;
    };
    // The high word selects the kind: 1, 2 and 4 stay as they are, 3 gives 0, 0 gives 3, and 5 is
    // not known. A low word of 0xFFFF cannot be dropped, even though the high word 0 is valid with
    // 5.
    const Case kinds[] = {{0x10005, 1}, {0x20005, 2},  {0x30005, 0}, {0x40005, 4},
                          {0x00005, 3}, {0x50005, -1}, {0xFFFF, -1}};
    for (const Case& c : kinds) EXPECT_EQ(CDragTreeCtrl::DropKindOf(c.data), c.kind) << std::hex << c.data;

    CDropView view;
    CRect rowsRect;
    dlg.m_rows.GetWindowRect(&rowsRect);
    dlg.ScreenToClient(&rowsRect);
    // The view covers the place of m_rows and is then raised above it, so that the window found
    // under the mouse is the view.
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rowsRect, &dlg, 2000));
    ::SetWindowPos(view.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Shown and made topmost without taking the focus; a foreign window over the drop point would
    // otherwise receive the drop.
    dlg.ShowWindow(SW_SHOWNA);
    ::SetWindowPos(dlg.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PumpUntil([] { return false; }, 100);

    CDragListCtrl& list = dlg.m_dragList;
    list.SetDragStocks(0);
    // High word 2 and low word 7 have to arrive at the view as kind 2 and index 7.
    list.SetItemData(1, (2u << 16) | 7u);
    NMLISTVIEW begin = {};
    begin.hdr.hwndFrom = list.m_hWnd;
    begin.hdr.idFrom = IDC_DRAGLIST;
    begin.hdr.code = LVN_BEGINDRAG;
    begin.iItem = 1;
    begin.ptAction = POINT{10, 30};
    // The list would send this notification to its parent, so it goes to the dialog, which has to
    // pass it back to the list for the drag to begin.
    dlg.SendMessage(WM_NOTIFY, IDC_DRAGLIST, reinterpret_cast<LPARAM>(&begin));
    ASSERT_TRUE(list.IsDragging());

    // Over the view, in the list's client coordinates.
    POINT over = {rowsRect.left + 20, rowsRect.top + 15};
    ::MapWindowPoints(dlg.m_hWnd, list.m_hWnd, &over, 1);
    // While dragging, the mouse messages go to the list, so the point must be in its client
    // coordinates, although it lies over the view.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(view.kind, 2);
    EXPECT_EQ(view.index, 7);
    // The drop point arrives in the view's client coordinates: the mouse was 20 right of and 15
    // below its corner.
    EXPECT_EQ(view.point.x, 20);
    EXPECT_EQ(view.point.y, 15);

    // A drop elsewhere delivers nothing.
    view.kind = -1;
    dlg.SendMessage(WM_NOTIFY, IDC_DRAGLIST, reinterpret_cast<LPARAM>(&begin));
    // This point lies inside the list itself, which takes no drops, and the drag must still end
    // and give the capture back.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(view.kind, -1);
    EXPECT_EQ(::GetCapture(), nullptr);
    ::SetWindowPos(dlg.m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    view.DestroyWindow();
}

}  // namespace

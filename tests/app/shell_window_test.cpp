// The splash window and the about box on the display: what they show, what they take and when they go.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/about_dlg.h"
#include "app/app_res.h"
#include "app/splash_wnd.h"
#include "core/logic/app_state.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"

namespace {

// The application object the dialogs and the splash expect (its main window stays empty).
CWinApp& App()
{
    // The object is made on the first call and shared by the later ones, so whichever test runs
    // first creates it.
    static CWinApp app("shell window test");
    return app;
}

// The window handle stays null; a test that aims the message at a window sets hwnd itself.
MSG Message(UINT message, WPARAM wParam = 0)
{
    MSG msg = {};
    msg.message = message;
    msg.wParam = wParam;
    return msg;
}

}  // namespace

TEST(SplashWindow, ShowsTheBitmapUntilTheFirstKeyWhichItSwallows)
{
    App();
    // The splash bitmap is looked up through the home folder, so this must stand before the first
    // successful show.
    ScopedText<260> home(LiveState().homeFolder, ProgramFolder().c_str());
    ShowSplashScreen(nullptr);
    EXPECT_EQ(ShownSplash(), nullptr);  // not enabled yet
    EnableSplashScreen(1);
    ShowSplashScreen(nullptr);
    CSplashWnd* splash = ShownSplash();
    ASSERT_NE(splash, nullptr);
    ShowSplashScreen(nullptr);
    // Asking again while the splash is up keeps the same window instead of stacking a second one.
    EXPECT_EQ(ShownSplash(), splash);
    PumpFor(300);
    RECT r;
    GetWindowRect(splash->m_hWnd, &r);
    EXPECT_EQ(r.right - r.left, 420);
    EXPECT_EQ(r.bottom - r.top, 260);
    EXPECT_TRUE(GetWindowLongA(splash->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(CaptureWindow(splash->m_hWnd, "splash"));

    // The key is addressed to no window, and the splash takes it all the same; sent again once the
    // splash is gone, it passes through.
    MSG key = Message(WM_KEYDOWN, 'A');
    EXPECT_TRUE(PreTranslateAppMessage(&key));
    PumpFor(50);
    EXPECT_EQ(ShownSplash(), nullptr);
    EXPECT_FALSE(PreTranslateAppMessage(&key));
    MSG other = Message(WM_MOUSEMOVE);
    EXPECT_FALSE(PreTranslateAppMessage(&other));

    // A missing bitmap shows nothing.
    ScopedText<260> nowhere(LiveState().homeFolder, "C:\\no such folder\\");
    // The splash has not been switched off since EnableSplashScreen(1), so here only the folder
    // can keep it away.
    ShowSplashScreen(nullptr);
    EXPECT_EQ(ShownSplash(), nullptr);
}

TEST(AboutBox, ShowsTitleVersionRiskTextMemoryAndDisk)
{
    App();
    CAboutDlg dlg;
    dlg.title = "岚峪晟证券分析交易系统(小流量版)";
    dlg.clientVersion = "6.01";
    dlg.riskFile = ProgramFolder() + "risk.txt";
    // The fields are set before Create because the control texts read below are built from them.
    ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX));
    dlg.ShowWindow(SW_SHOW);
    PumpFor(300);
    char text[512] = "";
    GetDlgItemTextA(dlg.m_hWnd, IDC_ABOUT_TITLE, text, sizeof text);
    // The caption is the title, then "V", the version and one trailing blank.
    EXPECT_STREQ(text, "岚峪晟证券分析交易系统(小流量版)V6.01 ");
    GetDlgItemTextA(dlg.m_hWnd, IDC_ABOUT_VERSION, text, sizeof text);
    EXPECT_EQ(std::string(text).rfind("主程序:5.57 Build:070209-1336", 0), 0u) << text;
    GetDlgItemTextA(dlg.m_hWnd, IDC_ABOUT_RISK, text, sizeof text);
    EXPECT_EQ(std::string(text).rfind("风险提示", 0), 0u);
    GetDlgItemTextA(dlg.m_hWnd, IDC_ABOUT_MEMORY, text, sizeof text);
    EXPECT_EQ(std::string(text).rfind("最大可用内存:", 0), 0u);
    GetDlgItemTextA(dlg.m_hWnd, IDC_ABOUT_DISK, text, sizeof text);
    // A drive letter comes before this text, so it is searched for anywhere and not only at the
    // start.
    EXPECT_NE(std::string(text).find("盘上可用硬盘空间: "), std::string::npos);
    EXPECT_TRUE(CaptureWindow(dlg.m_hWnd, "about"));

    // The key sequence: three now, three later still completes it.
    for (char c : std::string("qor")) {
        MSG m = Message(WM_CHAR, static_cast<WPARAM>(c));
        m.hwnd = dlg.m_hWnd;
        dlg.PreTranslateMessage(&m);
    }
    // The position counts the characters matched so far: 3 after "qor", and "vak" completes the
    // six that start the blinking.
    EXPECT_EQ(CAboutDlg::KeyPosition(), 3);
    for (char c : std::string("vak")) {
        MSG m = Message(WM_CHAR, static_cast<WPARAM>(c));
        m.hwnd = dlg.m_hWnd;
        dlg.PreTranslateMessage(&m);
    }
    EXPECT_TRUE(dlg.Blinking());
    PumpFor(1600);
    EXPECT_TRUE(CaptureWindow(dlg.m_hWnd, "about_blink"));

    // The credits take the title block's place, and give it back.
    dlg.OnToggleCredits();
    EXPECT_TRUE(dlg.CreditsShown());
    EXPECT_FALSE(dlg.Blinking());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg.m_hWnd, IDC_ABOUT_TITLE)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg.m_hWnd, IDC_ABOUT_MEMORY)));
    PumpFor(200);
    EXPECT_TRUE(CaptureWindow(dlg.m_hWnd, "about_credits"));
    dlg.OnToggleCredits();
    EXPECT_FALSE(dlg.CreditsShown());
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg.m_hWnd, IDC_ABOUT_TITLE)));
    // Showing the credits ended the blinking, and hiding them does not resume it.
    EXPECT_FALSE(dlg.Blinking());
    dlg.DestroyWindow();
}

TEST(AboutBox, WithoutVersionOrRiskPost)
{
    App();
    CAboutDlg dlg;
    dlg.title = "标题";
    dlg.showVersion = false;
    dlg.riskPost = false;
    dlg.riskFile = ProgramFolder() + "risk.txt";
    ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX));
    char text[256] = "x";
    GetDlgItemTextA(dlg.m_hWnd, IDC_ABOUT_TITLE, text, sizeof text);
    EXPECT_STREQ(text, "标题");
    GetDlgItemTextA(dlg.m_hWnd, IDC_ABOUT_VERSION, text, sizeof text);
    EXPECT_STREQ(text, "");
    // IsWindowVisible is false for any control of a hidden dialog, so the dialog must be shown for
    // the next check to mean anything.
    dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg.m_hWnd, IDC_ABOUT_RISK)));
    EXPECT_EQ(FormatDiskLine("%c盘上可用硬盘空间: %lu MB", 3, false, 0), "C盘上可用硬盘空间: 未知");
    // Drives count from 1, so 3 is C and 4 is D. 3.5 * 1048576 bytes is cut down to 3 MB, not
    // rounded.
    EXPECT_EQ(FormatDiskLine("%c盘上可用硬盘空间: %lu MB", 4, true, 3.5 * 1048576), "D盘上可用硬盘空间: 3 MB");
    dlg.DestroyWindow();
}

TEST(CreditsWindow, ScrollsLinesInOrderAndShowsThePictureWhole)
{
    App();
    CAboutDlg about;
    about.riskFile = ProgramFolder() + "risk.txt";
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX));
    about.ShowWindow(SW_SHOW);
    CCreditsDlg credits;
    ASSERT_TRUE(credits.Create(IDD_CREDITS, &about));
    credits.SetWindowPos(static_cast<HWND>(nullptr), 8, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    credits.ShowWindow(SW_SHOW);
    auto waitFor = [](const std::function<bool()>& done) {
        // The signed difference survives the wrap of the tick count: 20000 ms from tick 4294960000
        // ends at 12704, and the subtraction still gives 20000.
        const DWORD end = GetTickCount() + ScaledDeadline(20000);
        while (!done() && static_cast<int>(end - GetTickCount()) > 0) PumpFor(10);
        // Asked once more, so a condition met during the last pump still counts.
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return credits.NextLine() == 1; }));
    EXPECT_EQ(credits.CurrentText(), kCreditLines[0]);
    ASSERT_TRUE(waitFor([&] { return credits.PictureInProgress(); }));
    // By the same count, 3 makes the picture the entry at index 2.
    EXPECT_EQ(credits.NextLine(), 3);
    // Some of the picture must have scrolled in before the capture.
    ASSERT_TRUE(waitFor([&] { return credits.Pixels() >= 30; }));
    EXPECT_TRUE(CaptureWindow(about.m_hWnd, "about_credits"));
    // The picture holds the scroll until it has passed whole; then the lines go on.
    ASSERT_TRUE(waitFor([&] { return !credits.PictureInProgress(); }));
    EXPECT_EQ(credits.NextLine(), 3);
    ASSERT_TRUE(waitFor([&] { return credits.NextLine() == 4; }));
    // The credits go first, since destroying the about box would take the windows it owns with it.
    credits.DestroyWindow();
    about.DestroyWindow();
}

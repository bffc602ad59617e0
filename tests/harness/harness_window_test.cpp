// Checks of windows on the virtual display: painting reaches a window and can be read back,
// dialog resources compiled from UTF-8 scripts carry GBK texts, and the waits for a process's windows
// find them by what they are and tell what there was when they do not.
#include <windows.h>

#include <cstring>
#include <utility>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "harness_test_res.h"
#include "process_windows.h"
#include "pump_until.h"

namespace {

// PaintRedProc raises this on the thread that pumps the window's messages, which is the test's
// own, so a plain int will do.
int g_paintCount = 0;

// BeginPaint also validates the update region. Without it Windows would keep producing WM_PAINT
// for the same area, and a loop that empties the queue would find another one each time.
LRESULT CALLBACK PaintRedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        ++g_paintCount;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &rc, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void PumpPending() { DispatchPending(); }

}  // namespace

TEST(HarnessWindow, PaintReachesWindowAndReadsBack)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PaintRedProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HarnessPaintRed";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(RegisterClassA(&wc), 0);

    HWND hwnd = CreateWindowA("HarnessPaintRed", "paint", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr,
                              wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    // UpdateWindow sends WM_PAINT straight to the window procedure instead of leaving it to the
    // queue, so the first paint does not depend on the pump below.
    UpdateWindow(hwnd);
    PumpPending();
    EXPECT_GE(g_paintCount, 1);

    // Draw the client area into a memory bitmap and read a pixel back.
    RECT rc;
    GetClientRect(hwnd, &rc);
    HDC wndDc = GetDC(hwnd);
    HDC memDc = CreateCompatibleDC(wndDc);
    // Made to match the window's DC, not memDc: a new memory DC holds a 1 x 1 monochrome bitmap,
    // and a bitmap compatible with that could not hold red.
    HBITMAP bmp = CreateCompatibleBitmap(wndDc, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(memDc, bmp);
    // White first, so that red in the middle can only have come from the window through the
    // BitBlt.
    PatBlt(memDc, 0, 0, rc.right, rc.bottom, WHITENESS);
    BitBlt(memDc, 0, 0, rc.right, rc.bottom, wndDc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memDc, rc.right / 2, rc.bottom / 2), RGB(255, 0, 0));
    // A bitmap cannot be deleted properly while a DC has it selected, so the old one goes back
    // first.
    SelectObject(memDc, old);
    DeleteObject(bmp);
    DeleteDC(memDc);
    ReleaseDC(hwnd, wndDc);
    DestroyWindow(hwnd);
}

TEST(HarnessWindow, DialogFromUtf8ScriptHasGbkTexts)
{
    // Modeless, so the call returns at once. The procedure answers FALSE to each message, which
    // leaves all handling to the dialog manager.
    HWND dlg = CreateDialogParamA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_HARNESS), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dlg, nullptr);

    char caption[64] = {};
    GetWindowTextA(dlg, caption, sizeof caption);
    // The bytes are spelled out because the comparison after this one uses a literal, which would
    // still match if the resource and the source shared the same wrong encoding.
    EXPECT_EQ(0, std::memcmp(caption, "\xD6\xD0\xCE\xC4", 4));  // "中文"
    EXPECT_STREQ(caption, "中文对话框");

    char text[64] = {};
    GetDlgItemTextA(dlg, IDC_HARNESS_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "行情分析系统");
    GetDlgItemTextA(dlg, IDC_HARNESS_BUTTON, text, sizeof text);
    EXPECT_STREQ(text, "确定");
    DestroyWindow(dlg);
}

TEST(HarnessWindow, PrefixFontsResolve)
{
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        const char* face;
        BYTE charset;
        const char* expectFace;
    };
    // A null expectFace accepts whatever face the font mapper substitutes and checks for a Chinese
    // glyph instead. Marlett is a symbol font, so it is checked by name.
    const Case cases[] = {
        {"Marlett", SYMBOL_CHARSET, "Marlett"}, {"宋体", GB2312_CHARSET, nullptr},
        {"SimSun", GB2312_CHARSET, nullptr},    {"楷体_GB2312", GB2312_CHARSET, nullptr},
        {"Tahoma", GB2312_CHARSET, nullptr},
    };
    for (const Case& c : cases) {
        // The negative height asks for a 16-unit character height, without the internal leading.
        // CreateFontA succeeds for a face that is not installed too, so only the selected font
        // tells what was resolved.
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, c.charset, 0, 0, 0, 0, c.face);
        HGDIOBJ old = SelectObject(dc, font);
        char face[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof face, face);
        if (c.expectFace) {
            EXPECT_STREQ(face, c.expectFace);
        } else {
            // The face the client asks for must draw Chinese text, not boxes.
            WORD glyph = 0;
            // The flag makes a missing glyph come back as 0xFFFF; without it the font's default
            // glyph, the box, would pass for a real one.
            ASSERT_EQ(GetGlyphIndicesW(dc, L"\x4E2D", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), 1u) << c.face;
            EXPECT_NE(glyph, 0xFFFF) << c.face << " resolved to " << face;
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

// The waits for a window of a process name it, and a wait that ends without it tells what there was.
namespace {

DWORD g_self = 0;
HWND g_dialog = nullptr;

// MessageBoxA returns only when the box is dismissed, so it runs on a thread of its own while the
// test looks for the box. It has no owner, so g_dialog stays enabled.
DWORD WINAPI ShowBox(void*)
{
    MessageBoxA(nullptr, "行情连接被断开,进入脱机运行状态!", "岚峪晟", MB_OK | MB_ICONINFORMATION);
    return 0;
}

}  // namespace

TEST(HarnessProcessWindows, AMessageBoxIsFoundByItsWordsAndADialogIsNoBox)
{
    g_self = GetCurrentProcessId();
    g_dialog = CreateDialogParamA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_HARNESS), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(g_dialog, nullptr);
    ShowWindow(g_dialog, SW_SHOW);
    EXPECT_EQ(FindProcessWindow(g_self, WindowIs::Dialog("中文对话框")), g_dialog);
    EXPECT_EQ(FindProcessWindow(g_self, WindowIs::Dialog("中文对话框").With(IDC_HARNESS_BUTTON)), g_dialog);
    // Same caption as the match above, but the dialog has no control with the id IDOK, so With
    // alone turns it down.
    EXPECT_EQ(FindProcessWindow(g_self, WindowIs::Dialog("中文对话框").With(IDOK)), nullptr);
    EXPECT_EQ(FindProcessWindow(g_self, WindowIs::MessageBoxSaying("行情分析系统")), g_dialog) << "its static says it";
    EXPECT_EQ(FindProcessWindow(g_self, WindowIs::MessageBox()), nullptr) << "a dialog of the program is no box";

    HANDLE thread = CreateThread(nullptr, 0, ShowBox, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The box appears at some moment on the other thread, so the test has to wait for it here.
    HWND box = ExpectWindow(g_self, WindowIs::MessageBoxSaying("行情连接被断开"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsMessageBox(box));
    EXPECT_EQ(FindProcessWindow(g_self, WindowIs::MessageBox()), box);
    // g_dialog is still on the screen, so null also shows that it is not taken for a second box.
    EXPECT_EQ(FindProcessWindow(g_self, WindowIs::MessageBox().Not(box)), nullptr);
    // 0xFFFF is the id of the static that holds a message box's text.
    EXPECT_EQ(GbkText(GetDlgItem(box, 0xFFFF)), "行情连接被断开,进入脱机运行状态!");
    // The command the OK button would give, posted so that the box's own modal loop handles it and
    // this thread does not block on it.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ExpectClosed(box));
    EXPECT_EQ(WaitForSingleObject(thread, ScaledDeadline(10000)), WAIT_OBJECT_0);
    CloseHandle(thread);

    // A wait for "a dialog" is refused; a wait that ends without its window lists what there was.
    EXPECT_NONFATAL_FAILURE(ExpectWindow(g_self, WindowIs::OfClass("#32770"), 10), "names it");
    // The macro passes only if the wait reports exactly one non-fatal failure containing the given
    // text. g_dialog is still open, so its caption and its static's words must be in the list.
    EXPECT_NONFATAL_FAILURE(ExpectWindow(g_self, WindowIs::Dialog("没有的对话框"), 10),
                            "\"中文对话框\" saying \"行情分析系统\"");
    EXPECT_NONFATAL_FAILURE(ExpectWindow(g_self, WindowIs::Dialog("没有的对话框"), 10), "the screen: ");
    EXPECT_NONFATAL_FAILURE(ExpectClosed(g_dialog, 10), "is still there");
    DestroyWindow(g_dialog);
}

TEST(HarnessProcessWindows, TheDeadlineScaleIsANumberFromOneToTwenty)
{
    // A value outside the range falls back to 1 and is not clamped: "21" gives 1, not 20. Trailing
    // characters spoil the number as well, so "4x" gives 1, not 4.
    const std::pair<const char*, double> cases[] = {{nullptr, 1}, {"", 1},   {"3", 3}, {"2.5", 2.5}, {"0.5", 1},
                                                    {"21", 1},    {"4x", 1}, {"x", 1}, {"20", 20}};
    for (const auto& [text, scale] : cases) EXPECT_EQ(DeadlineScaleOf(text), scale) << (text ? text : "unset");
    // The run's factor, or the larger one the machine's load asks for when the wait begins (1 to 8).
    const double load = LoadDeadlineScale();
    EXPECT_GE(load, 1.0);
    EXPECT_LE(load, 8.0);
    const DWORD deadline = ScaledDeadline(1000);
    // Only a lower bound, as the load may ask for more: with the variable at 2.5 the deadline is
    // at least 2500 ms. The upper bound is the largest factor, 20 x 1000 ms; the load's 8 stays
    // below it.
    EXPECT_GE(deadline, static_cast<DWORD>(1000 * DeadlineScaleOf(std::getenv("ZEXW_TEST_DEADLINE_SCALE"))));
    EXPECT_LE(deadline, 20000u);
}

TEST(HarnessProcessWindows, ASentCommandTellsWhenItsHandlingReturned)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT { return DefWindowProcA(w, msg, wp, lp); };
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HarnessCommandTarget";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Never shown: a hidden window receives its messages all the same.
    HWND target =
        CreateWindowA("HarnessCommandTarget", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(target, nullptr);
    SentCommand command(target, 1234);
    EXPECT_TRUE(command.Sent());
    // The target belongs to this thread, so the wait has to pump: a message sent from another
    // thread is handled only while the owner looks at its messages.
    EXPECT_TRUE(PumpUntil([&] { return command.Returned(); }));
    // One made without a target has no command whose handling could have returned.
    EXPECT_FALSE(SentCommand().Returned());
    DestroyWindow(target);
}

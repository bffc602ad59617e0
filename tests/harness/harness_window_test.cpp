// Checks of windows on the virtual display: painting reaches a window and can be read back,
// and dialog resources compiled from UTF-8 scripts carry GBK texts.
#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

#include "harness_test_res.h"
#include "pump_until.h"

namespace {

int g_paintCount = 0;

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

    HWND hwnd = CreateWindowA("HarnessPaintRed", "paint", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150,
                              nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    PumpPending();
    EXPECT_GE(g_paintCount, 1);

    // Draw the client area into a memory bitmap and read a pixel back.
    RECT rc;
    GetClientRect(hwnd, &rc);
    HDC wndDc = GetDC(hwnd);
    HDC memDc = CreateCompatibleDC(wndDc);
    HBITMAP bmp = CreateCompatibleBitmap(wndDc, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(memDc, bmp);
    PatBlt(memDc, 0, 0, rc.right, rc.bottom, WHITENESS);
    BitBlt(memDc, 0, 0, rc.right, rc.bottom, wndDc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memDc, rc.right / 2, rc.bottom / 2), RGB(255, 0, 0));
    SelectObject(memDc, old);
    DeleteObject(bmp);
    DeleteDC(memDc);
    ReleaseDC(hwnd, wndDc);
    DestroyWindow(hwnd);
}

TEST(HarnessWindow, DialogFromUtf8ScriptHasGbkTexts)
{
    HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_HARNESS), nullptr,
                                  [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dlg, nullptr);

    char caption[64] = {};
    GetWindowTextA(dlg, caption, sizeof caption);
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
    struct Case { const char* face; BYTE charset; const char* expectFace; };
    const Case cases[] = {
        {"Marlett", SYMBOL_CHARSET, "Marlett"},
        {"宋体", GB2312_CHARSET, nullptr},
        {"SimSun", GB2312_CHARSET, nullptr},
        {"楷体_GB2312", GB2312_CHARSET, nullptr},
        {"Tahoma", GB2312_CHARSET, nullptr},
    };
    for (const Case& c : cases) {
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, c.charset, 0, 0, 0, 0, c.face);
        HGDIOBJ old = SelectObject(dc, font);
        char face[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof face, face);
        if (c.expectFace) {
            EXPECT_STREQ(face, c.expectFace);
        } else {
            // The face the client asks for must draw Chinese text, not boxes.
            WORD glyph = 0;
            ASSERT_EQ(GetGlyphIndicesW(dc, L"\x4E2D", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), 1u) << c.face;
            EXPECT_NE(glyph, 0xFFFF) << c.face << " resolved to " << face;
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

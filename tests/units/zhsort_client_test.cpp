// The composite ranking window in the running client (offline, small fixture home): when 设置1 of the system
// settings changes the speed boards' minutes (ZFPeriod), the frame tells the open ranking window (message 198)
// and the speed boards' titles show the new minutes at once; the other titles stay, and a Cancel of the
// sheet leaves the titles as they are.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "res/option_pages_res.h"
#include "tests/app/client_process.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr UINT kCmdRankingShanghaiA = 33103;
constexpr UINT kCmdSettings = 32958;
constexpr int kOptionsPage1 = 2;  // 设置1 is the third page
// Layout 0 of the ranking window: a 3 x 3 grid, board b in column b / 3 and row b % 3, its title drawn in the
// 20 pixels below the cell's top edge (plus 2).
constexpr int kBoardRise = 0, kBoardSpeedUp = 3, kBoardSpeedDown = 4;

// The pixels of a board's title band as the screen shows the window.
std::vector<COLORREF> TitleBand(HWND window, int board)
{
    RECT client = {};
    GetClientRect(window, &client);
    const int cw = client.right / 3, ch = client.bottom / 3;
    POINT at = {(board / 3) * cw, (board % 3) * ch + 2};
    ClientToScreen(window, &at);
    const int width = cw, height = 20;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<COLORREF> pixels;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, at.x, at.y, SRCCOPY);
        GdiFlush();
        const auto* p = static_cast<const COLORREF*>(bits);
        pixels.assign(p, p + static_cast<size_t>(width) * height);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The ranking window painted again and in front: its title bands as they are now.
void ShowInFront(HWND window)
{
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, ScaledDeadline(10000), &ignored);
}

// Opens 系统设置, types the minutes into 设置1 and closes the sheet with the button; waits until the frame
// has finished the command that ran the sheet.
bool SetSpeedMinutes(const ClientProcess& client, HWND main, const char* minutes, int button)
{
    PostMessageA(main, WM_COMMAND, kCmdSettings, 0);
    HWND sheet = WaitForProcessWindow(client.Id(), "#32770", 20000, "系统设置");
    if (!sheet) return false;
    SendMessageA(sheet, PSM_SETCURSEL, kOptionsPage1, 0);
    HWND edit = FindControl(sheet, IDC_OPT_ZFPERIOD);
    if (!edit) return false;
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(minutes));
    PostMessageA(sheet, WM_COMMAND, static_cast<WPARAM>(button), 0);
    if (!PumpUntil([&] { return !IsWindow(sheet); }, 20000)) return false;
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, ScaledDeadline(20000), &ignored) != 0;
}

}  // namespace

TEST(ZhsortClient, ANewSpeedPeriodRenamesTheOpenRankingWindowsSpeedBoards)
{
    const std::string home = fixture::MakeTempFolder("zhsort_client");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    PostMessageA(main, WM_COMMAND, kCmdRankingShanghaiA, 0);
    HWND ranking = WaitForProcessWindow(client.Id(), "#32770", 20000, "综合排名 - 上证Ａ股");
    ASSERT_NE(ranking, nullptr);
    ShowInFront(ranking);
    ASSERT_TRUE(PumpUntil([&] { return Painted(ranking); }));
    const std::vector<COLORREF> rise = TitleBand(ranking, kBoardRise);
    const std::vector<COLORREF> up = TitleBand(ranking, kBoardSpeedUp);
    const std::vector<COLORREF> down = TitleBand(ranking, kBoardSpeedDown);
    ASSERT_FALSE(up.empty());
    EXPECT_TRUE(CaptureWindow(ranking, "zhsort_client_5_minutes"));

    // OK with 3 minutes: the speed boards' titles change ("3分钟涨速排名"), the change board's does not.
    ASSERT_TRUE(SetSpeedMinutes(client, main, "3", IDOK));
    // The band is read from the screen: taken twice alike, so that no closing window of the settings sheet
    // over it is taken for the board's title.
    std::vector<COLORREF> upNow, downNow;
    EXPECT_TRUE(PumpUntil(
        [&] {
            ShowInFront(ranking);
            upNow = TitleBand(ranking, kBoardSpeedUp);
            downNow = TitleBand(ranking, kBoardSpeedDown);
            Sleep(50);
            return upNow != up && downNow != down && TitleBand(ranking, kBoardSpeedUp) == upNow &&
                   TitleBand(ranking, kBoardSpeedDown) == downNow;
        },
        20000))
        << "the speed boards' titles did not change";
    EXPECT_EQ(TitleBand(ranking, kBoardRise), rise);
    EXPECT_TRUE(CaptureWindow(ranking, "zhsort_client_3_minutes"));

    // Cancel with 7 minutes: the titles stay those of 3 minutes.
    ASSERT_TRUE(SetSpeedMinutes(client, main, "7", IDCANCEL));
    EXPECT_TRUE(PumpUntil(
        [&] {
            ShowInFront(ranking);
            return TitleBand(ranking, kBoardSpeedUp) == upNow && TitleBand(ranking, kBoardSpeedDown) == downNow;
        },
        10000))
        << "the speed boards' titles changed after Cancel";

    PostMessageA(ranking, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(ranking); }, 10000));
    DWORD code = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    EXPECT_NE(ReadText(fixture::UserFolderOf(home) + "user.ini").find("ZFPeriod=3"), std::string::npos);
    fixture::RemoveFolder(home);
}

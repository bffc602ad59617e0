// The composite ranking window in the running client (offline, small fixture home): when 设置1 of the system
// settings changes the speed boards' minutes (ZFPeriod), the frame tells the open ranking window (message 198)
// and the speed boards' titles show the new minutes at once; the other titles stay, and a Cancel of the
// sheet leaves the titles as they are. The titles are those the window draws (its texts, asked of it).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/option_pages_res.h"
#include "tests/app/client_process.h"
#include "tests/app/shown_texts.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr UINT kCmdRankingShanghaiA = 33103;
constexpr UINT kCmdSettings = 32958;
constexpr int kOptionsPage1 = 2;  // 设置1 is the third page
// The boards' titles the ranking window draws as it paints now, asked of the window itself: a picture of the
// screen shows what the display last took of the window, which lags behind its painting on a loaded machine.
std::vector<std::string> Titles(ShownTextsReceiver& texts, HWND ranking)
{
    std::vector<std::string> titles;
    for (const ShownText& t : texts.Of(ranking, 0))
        if (t.text.find("排名") != std::string::npos) titles.push_back(t.text);
    return titles;
}

// A picture of the ranking window for the eyes: the window is put in front first (when the settings sheet closes,
// the main frame comes in front of it under Wine).
void Picture(HWND ranking, const char* name)
{
    SetWindowPos(ranking, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(ranking);
    RedrawWindow(ranking, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(ranking); }));
    EXPECT_TRUE(CaptureWindow(ranking, name));
}

bool Shows(const std::vector<std::string>& titles, const std::string& title)
{
    for (const auto& t : titles)
        if (t == title) return true;
    return false;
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

    // The ranking window reads the minutes again at each refresh of its timer, every two refresh times: at the
    // longest refresh time (a minute) no refresh comes within the test's waits, so a title that changes is the
    // message's doing.
    WritePrivateProfileStringA("Other", "HQRefreshTime", "60", (fixture::UserFolderOf(home) + "user.ini").c_str());

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    PostMessageA(main, WM_COMMAND, kCmdRankingShanghaiA, 0);
    HWND ranking = WaitForProcessWindow(client.Id(), "#32770", 20000, "综合排名 - 上证Ａ股");
    ASSERT_NE(ranking, nullptr);
    ShownTextsReceiver texts;
    std::vector<std::string> titles;
    ASSERT_TRUE(PumpUntil(
        [&] {
            titles = Titles(texts, ranking);
            return Shows(titles, "5分钟涨速排名");
        },
        20000))
        << "the ranking window does not show the speed boards of 5 minutes (" << titles.size() << " titles)";
    EXPECT_TRUE(Shows(titles, "5分钟跌速排名"));
    EXPECT_TRUE(Shows(titles, "今日涨幅排名"));
    const size_t boards = titles.size();
    Picture(ranking, "zhsort_client_5_minutes");

    // OK with 3 minutes: the speed boards' titles change ("3分钟涨速排名"), the others do not.
    ASSERT_TRUE(SetSpeedMinutes(client, main, "3", IDOK));
    EXPECT_TRUE(PumpUntil(
        [&] {
            titles = Titles(texts, ranking);
            return Shows(titles, "3分钟涨速排名") && Shows(titles, "3分钟跌速排名");
        },
        10000))
        << "the speed boards' titles did not change";
    EXPECT_FALSE(Shows(titles, "5分钟涨速排名") || Shows(titles, "5分钟跌速排名"));
    EXPECT_TRUE(Shows(titles, "今日涨幅排名"));
    EXPECT_EQ(titles.size(), boards);
    Picture(ranking, "zhsort_client_3_minutes");

    // Cancel with 7 minutes: once the frame has ended the command, the titles are those of 3 minutes still.
    ASSERT_TRUE(SetSpeedMinutes(client, main, "7", IDCANCEL));
    titles = Titles(texts, ranking);
    EXPECT_TRUE(Shows(titles, "3分钟涨速排名") && Shows(titles, "3分钟跌速排名"))
        << "the speed boards' titles changed after Cancel";
    EXPECT_FALSE(Shows(titles, "7分钟涨速排名"));

    PostMessageA(ranking, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(ranking); }, 10000));
    DWORD code = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    EXPECT_NE(ReadText(fixture::UserFolderOf(home) + "user.ini").find("ZFPeriod=3"), std::string::npos);
    fixture::RemoveFolder(home);
}

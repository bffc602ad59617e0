// The data update in the running client, online against the stand-in quote host: the first custom page
// the quote grid opens has the frame run the update dialog (command 33501), which brings the host's
// page package into the user folder; opening a page again in the same run asks the host nothing more.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

HWND Active(HWND mdiClient) { return reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, 0)); }

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The entry's bytes of a stored archive (the stand-in's packages are stored, not compressed).
std::string StoredEntry(const std::vector<uint8_t>& zip, const std::string& name)
{
    const std::string bytes(zip.begin(), zip.end());
    const size_t at = bytes.find(name);
    if (at == std::string::npos || at < 30) return std::string();
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at - 30 + 22, 4);
    return bytes.substr(at + name.size(), size);
}

size_t FileInfoRequests(quotehost::CQuoteHost& host)
{
    const std::vector<uint16_t> codes = host.SeenCodes();
    return static_cast<size_t>(std::count(codes.begin(), codes.end(), static_cast<uint16_t>(709)));
}

}  // namespace

TEST(DataUpdateInTheClient, TheFirstCustomPageBringsThePackageOnceARun)
{
    OnlineHome online;
    quotehost::Switches switches;
    ASSERT_TRUE(online.Make("update_frame", switches)) << online.error;
    const std::string& home = online.home;
    const std::string& user = online.user;
    quotehost::CQuoteHost& host = online.host;
    const std::string& served = online.served;
    ASSERT_TRUE(quotehost::WriteUpdatePackages(host, served));
    const std::vector<uint8_t> package = quotehost::BuildPagePackage(host);
    const std::string servedPage = StoredEntry(package, "cloud00.dat");
    ASSERT_FALSE(servedPage.empty());
    WriteText(user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    // The page of an earlier run: one group of one page.
    WriteText(user + "cloud.cfg",
              "[GROUP]\r\nNum=1\r\nName01=自编\r\n[GROUP01]\r\nNum=1\r\nName01=页一\r\nTitle01=第一页\r\n");
    WriteText(user + "cloud00.dat", "#$#\n$ZQDM&&T&6|$ZQJC&&T&8\n600530|x\n");

    Client client;
    std::string failure;
    HWND frame = LogIn(client, home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);

    // F6: the quote grid on the self-selected stocks.
    PostMessageA(frame, WM_KEYDOWN, VK_F6, 1);
    HWND grid = nullptr;
    const std::string gridCaption = "行情图-自选股";
    ASSERT_TRUE(PumpUntil([&] { return (grid = Active(mdi)) != nullptr && Caption(grid) == gridCaption; }, 30000))
        << Caption(Active(mdi));
    const size_t infoBefore = FileInfoRequests(host);

    // The first custom page: the update dialog fetches the package and unpacks it before the page loads.
    PostMessageA(frame, WM_COMMAND, 7101, 0);
    EXPECT_TRUE(PumpUntil([&] { return Caption(grid) != gridCaption; }, 60000)) << Caption(grid);
    EXPECT_EQ(FileInfoRequests(host), infoBefore + 1);
    EXPECT_EQ(ReadText(user + "cloud.zip"), std::string(package.begin(), package.end()));
    EXPECT_EQ(ReadText(user + "cloud00.dat"), servedPage);

    // Back to the quotes and the page again: no second update in this run.
    PostMessageA(frame, WM_COMMAND, 7100, 0);
    EXPECT_TRUE(PumpUntil([&] { return Caption(grid) == gridCaption; }, 20000)) << Caption(grid);
    PostMessageA(frame, WM_COMMAND, 7101, 0);
    EXPECT_TRUE(PumpUntil([&] { return Caption(grid) != gridCaption; }, 20000)) << Caption(grid);
    EXPECT_EQ(FileInfoRequests(host), infoBefore + 1);
    EXPECT_EQ(WaitForProcessWindow(pid, "#32770", 500, "更新数据"), nullptr);

    DWORD code = 0;
    CloseClientAnsweringOk(client, frame, &code);
    host.Stop();
    WSACleanup();
    fixture::RemoveFolder(home);
}

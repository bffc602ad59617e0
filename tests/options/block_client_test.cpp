// The block windows in the running client (offline, on a small fixture home): the grid's "加入到板块"
// opens the block chooser in add mode and its OK writes the grid's stock into the block last chosen,
// and the frame's "股票组合计算" opens the combination dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

size_t LineCount(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return 0;
    size_t lines = 0;
    bool text = false;
    for (int c; (c = fgetc(file)) != EOF;) {
        if (c == '\n') {
            lines += text ? 1 : 0;
            text = false;
        } else if (c != '\r') {
            text = true;
        }
    }
    fclose(file);
    return lines + (text ? 1 : 0);
}

}  // namespace

TEST(BlockClient, AddToBlockAndTheCombinationFromTheFrame)
{
    const std::string home = fixture::MakeTempFolder("block_client");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const std::string selfSelected = fixture::UserFolderOf(home) + "blocknew\\ZXG.blk";
    // The self-selected stocks start empty, so that the grid's current stock is surely new to them.
    WriteText(selfSelected, "");

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return GetWindow(mdi, GW_CHILD) != nullptr; }, 20000));

    // 加入到板块 of the grid: the chooser starts on the self-selected stocks; OK adds the stock.
    PostMessageA(main, WM_COMMAND, 32795, 0);
    HWND chooser = WaitForProcessWindow(client.Id(), "#32770", 10000, "加入到板块");
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(GetDlgItem(chooser, IDOK)) != FALSE; }, 30000));
    RedrawWindow(chooser, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(chooser); }));
    EXPECT_TRUE(CaptureWindow(chooser, "block_client_chooser"));
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(chooser); }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return LineCount(selfSelected) == 1; }, 10000));

    // 股票组合计算.
    PostMessageA(main, WM_COMMAND, 32979, 0);
    HWND calc = WaitForProcessWindow(client.Id(), "#32770", 10000, "股票组合计算");
    ASSERT_NE(calc, nullptr);
    PostMessageA(calc, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(calc); }, 10000));

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    EXPECT_EQ(code, 0u);
}

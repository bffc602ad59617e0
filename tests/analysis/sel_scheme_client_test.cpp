// 综合选股 in the client: the frame's command 9002 opens the scheme dialog once (a second command finds the
// same window), the tree offers the pattern groups, and the dialog's close goes through the frame.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "res/analysis_scheme_res.h"
#include "tests/app/client_process.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

TEST(SchemeClient, Command9002OpensTheSchemeDialogOnce)
{
    const std::string home = fixture::MakeTempFolder("sel_scheme_client");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg", "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    PostMessageA(main, WM_COMMAND, 9002, 0);
    HWND dialog = WaitForProcessWindow(client.Id(), "#32770", 20000, "选股方案");
    ASSERT_NE(dialog, nullptr);
    HWND tree = GetDlgItem(dialog, IDC_SCH_TREE);
    ASSERT_NE(tree, nullptr);
    // Five roots on the first tab.
    int roots = 0;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) ++roots;
    EXPECT_EQ(roots, 5);
    // Again, answered before SendMessage returns: the same window, no second one.
    SendMessageA(main, WM_COMMAND, 9002, 0);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(WaitForProcessWindow(client.Id(), "#32770", 200, "选股方案"), dialog);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(dialog); }));
    EXPECT_TRUE(CaptureWindow(dialog, "sel_scheme_client"));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 10000));
    DWORD code = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    fixture::RemoveFolder(home);
}

}  // namespace

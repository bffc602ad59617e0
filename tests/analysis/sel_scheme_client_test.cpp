// 综合选股 in the client: the frame's command 9002 opens the scheme dialog once (a second command finds the
// same window), the tree offers the pattern groups, and the dialog's close goes through the frame; two
// conditions built from the tree are saved through the name question, loaded again through the file chooser,
// run with the dialog's progress into the condition-stock block, and a run stopped leaves the block as it was.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/console_shell.h"
#include "core/market_session.h"
#include "res/analysis_dialogs_res.h"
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
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");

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

namespace {

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Click(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A line of a list box of the client's window, in GBK (the wide message: the narrow one comes back from
// another process cut after its first character).
std::string ListLine(HWND box, int index)
{
    const LRESULT length = SendMessageW(box, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0 || length > 1000) return std::string();
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&wide[0]));
    char text[2048] = "";
    WideCharToMultiByte(936, 0, wide.c_str(), -1, text, sizeof text, nullptr, nullptr);
    return text;
}

std::vector<std::string> ListLines(HWND box)
{
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) lines.push_back(ListLine(box, i));
    return lines;
}

// The n-th child of the tree's root-th root.
HTREEITEM TreeChild(HWND tree, int root, int n)
{
    HTREEITEM item = TreeView_GetRoot(tree);
    for (int r = 0; item && r < root; ++r) item = TreeView_GetNextSibling(tree, item);
    item = item ? TreeView_GetChild(tree, item) : nullptr;
    for (int c = 0; item && c < n; ++c) item = TreeView_GetNextSibling(tree, item);
    return item;
}

// Chooses the figure under its root, the operator "大于" and the value, and presses 加入条件.
void AddFigureCondition(HWND dialog, int root, int child, const char* value)
{
    HWND tree = GetDlgItem(dialog, IDC_SCH_TREE);
    HTREEITEM item = TreeChild(tree, root, child);
    ASSERT_NE(item, nullptr) << root << " " << child;
    TreeView_SelectItem(tree, item);
    HWND op = GetDlgItem(dialog, IDC_SCH_OPERATOR);
    SendMessageA(op, CB_SETCURSEL, 1, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SCH_OPERATOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(op));
    SetDlgItemTextA(dialog, IDC_SCH_VALUE, value);
    Click(dialog, IDC_SCH_ADD);
}

// The stock lines of the condition-stock block's file.
int BlockLines(const std::string& text)
{
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) ++lines;
        start = end + 1;
    }
    return lines;
}

TEST(SchemeClient, TwoConditionsAreSavedLoadedRunAndStopped)
{
    // The bar files' writer reads the run's state: this process has a market session too.
    ConsoleShell shell("sel_scheme_client_test");
    auto session = std::make_unique<CMarketSession>(shell);
    const std::string home = fixture::MakeTempFolder("sel_scheme_run");
    ASSERT_FALSE(home.empty());
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 300;
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options, &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const std::string user = fixture::UserFolderOf(home);
    const std::string tjg = user + "blocknew\\TJG.blk";

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    PostMessageA(main, WM_COMMAND, 9002, 0);
    HWND dialog = WaitForProcessWindow(client.Id(), "#32770", 20000, "选股方案");
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, IDC_SCH_LIST);

    // 总股本 (the first figure of 财务选股) above 1 and 现价 (the first of 行情选股) above 8.
    AddFigureCondition(dialog, 1, 0, "1");
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; }, 10000));
    AddFigureCondition(dialog, 2, 0, "8");
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 2; }, 10000));
    const std::vector<std::string> built = ListLines(list);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_NE(built[0].find("总股本大于1万股"), std::string::npos) << built[0];
    EXPECT_NE(built[1].find("现价大于8元"), std::string::npos) << built[1];
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_SCH_OR)));

    // 保存方案: the name question, then the file in the user folder.
    Click(dialog, IDC_SCH_SAVE);
    HWND question = WaitForProcessWindow(client.Id(), "#32770", 10000, "保存条件");
    ASSERT_NE(question, nullptr) << "the save asked no name";
    HWND name = FindWindowExA(question, nullptr, "Edit", nullptr);
    ASSERT_NE(name, nullptr);
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("TwoFigures"));
    PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(question); }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return !ReadText(user + "TwoFigures.Czh").empty(); }, 10000)) << "no scheme file";

    // Both conditions deleted, then 调入方案 through the file chooser brings them back.
    for (int i = 0; i < 2; ++i) {
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        Click(dialog, IDC_SCH_DELETE);
    }
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 0; }, 10000));
    Click(dialog, IDC_SCH_LOAD);
    HWND chooser = WaitForProcessWindow(client.Id(), "#32770", 10000, "选择选股方案文件");
    ASSERT_NE(chooser, nullptr) << "the load offered no files";
    HWND files = GetDlgItem(chooser, IDC_ANL_SCHEME_LIST);
    ASSERT_NE(files, nullptr);
    const std::vector<std::string> offered = ListLines(files);
    int position = -1;
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i] == "TwoFigures.Czh") position = static_cast<int>(i);
    ASSERT_GE(position, 0) << "the chooser does not list the saved scheme";
    SendMessageA(files, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
    PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(chooser); }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 2; }, 10000));
    EXPECT_EQ(ListLines(list), built);

    // 执行选股 (AND): the progress reaches the scope's count, the hits go into TJG.
    WriteText(tjg, "");
    Click(dialog, IDC_SCH_RUN);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_SCH_STATUS) == "选股完毕. "; }, 60000))
        << ItemText(dialog, IDC_SCH_STATUS);
    const int scope = std::atoi(ItemText(dialog, IDC_SCH_STOCKS).c_str());
    EXPECT_GT(scope, 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SCH_PROGRESS, PBM_GETPOS, 0, 0), scope);
    const int selected = std::atoi(ItemText(dialog, IDC_SCH_SELECTED).c_str());
    EXPECT_GT(selected, 0);
    EXPECT_LT(selected, scope);
    const std::string hits = ReadText(tjg);
    EXPECT_EQ(BlockLines(hits), selected);
    EXPECT_EQ(ItemText(dialog, IDCANCEL), "关闭");
    SetForegroundWindow(dialog);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog; }, 20000));
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(dialog); }));
    EXPECT_TRUE(CaptureWindow(dialog, "sel_scheme_client_run"));

    // A run stopped at once (停止选股 is the Cancel button while it runs, queued behind the run): the progress
    // and counts are cleared, TJG stays as the last run wrote it, and the dialog stays open.
    Click(dialog, IDC_SCH_RUN);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_SCH_STATUS).empty(); }, 60000))
        << ItemText(dialog, IDC_SCH_STATUS);
    EXPECT_EQ(ItemText(dialog, IDC_SCH_STOCKS), "");
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SCH_PROGRESS, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(ItemText(dialog, IDCANCEL), "关闭");
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(ReadText(tjg), hits);

    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 10000));
    DWORD code = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    session.reset();
    fixture::RemoveFolder(home);
}

}  // namespace

// The back-tests in the client over the fixture market: 33033 (交易系统测试) with the stock picker, a
// finished return test, a stock's details, the performance chart, the password prompt of a guarded formula
// and a search stopped while its progress moves; 33032 (条件选股测试) to its end and a stopped search;
// 33034 (探索最佳指标) for the stock of the start view with every system ticked, stopped and run to its end.
// Screens of each window are kept.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "res/analysis_backtest_res.h"
#include "res/ui_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"

namespace {

std::string TextOf(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// An edit of another process keeps its text to itself: WM_GETTEXT asks it.
std::string ItemTextOf(HWND dialog, int id)
{
    char text[256] = "";
    SendDlgItemMessageA(dialog, id, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// A visible top-level window of the process whose caption holds `part`, or a box of MessageBox when part is
// null (a text control 0xFFFF and OK alone also make the test's dialogs, which are no box).
HWND FindClientWindow(DWORD pid, const char* part)
{
    struct Search {
        DWORD pid;
        const char* part;
        HWND found;
    } search{pid, part, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lParam) -> BOOL {
            Search* s = reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner != s->pid || !IsWindowVisible(w)) return TRUE;
            const bool match =
                s->part ? TextOf(w).find(s->part) != std::string::npos : ClassNameOf(w) == "#32770" && IsMessageBox(w);
            if (match) s->found = w;
            return match ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForClientWindow(DWORD pid, const char* part, DWORD milliseconds)
{
    HWND found = nullptr;
    PumpUntil([&] { return (found = FindClientWindow(pid, part)) != nullptr; }, milliseconds);
    return found;
}

void Click(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Show(HWND window, const std::string& name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(window); })) << name;
    EXPECT_TRUE(CaptureWindow(window, name)) << name;
}

LRESULT Count(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, LVM_GETITEMCOUNT, 0, 0); }

// A cell of a list view of another process: the item record and the text buffer live in that process.
std::string RemoteCellText(DWORD pid, HWND list, int row, int column)
{
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return "<no access>";
    constexpr size_t kTextRoom = 128;
    char* remote =
        static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + kTextRoom, MEM_COMMIT, PAGE_READWRITE));
    std::string text = "<no memory>";
    if (remote) {
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = remote + sizeof(LVITEMA);
        item.cchTextMax = kTextRoom;
        char buffer[kTextRoom + 1] = {};
        SIZE_T moved = 0;
        if (WriteProcessMemory(process, remote, &item, sizeof item, &moved)) {
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
            if (ReadProcessMemory(process, remote + sizeof(LVITEMA), buffer, kTextRoom, &moved)) text = buffer;
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return text;
}

// The picker of button 1403: the first class by keyboard, "全选", OK. The list's stock count afterwards.
int AddFirstClass(DWORD pid, HWND dialog)
{
    Click(dialog, IDC_BT_ADD);
    HWND picker = WaitForClientWindow(pid, "选择股票", 20000);
    if (!picker) return -1;
    HWND classes = GetDlgItem(picker, IDC_SELECT_CATEGORIES);
    PostMessageA(classes, WM_KEYDOWN, VK_HOME, 0);
    HWND stocks = GetDlgItem(picker, IDC_SELECT_STOCKS);
    PumpUntil([&] { return SendMessageA(stocks, LVM_GETITEMCOUNT, 0, 0) > 0; }, 10000);
    Click(picker, IDC_SELECT_ALL);
    PumpUntil([&] { return SendMessageA(stocks, LVM_GETSELECTEDCOUNT, 0, 0) > 0; }, 10000);
    PostMessageA(picker, WM_COMMAND, IDOK, 0);
    PumpUntil(
        [&] {
            return !IsWindow(picker) && Count(dialog, IDC_BT_LIST) > 0 &&
                   std::atoi(ItemTextOf(dialog, IDC_BT_STOCK_COUNT).c_str()) == Count(dialog, IDC_BT_LIST);
        },
        20000);
    return static_cast<int>(Count(dialog, IDC_BT_LIST));
}

void SelectFormula(HWND dialog, const char* name)
{
    HWND box = GetDlgItem(dialog, IDC_BT_FORMULA);
    const LRESULT at = SendMessageA(box, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ASSERT_GE(at, 0) << name;
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_BT_FORMULA, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

// Runs with IDOK and waits for the label's end text; boxes on the way (the local data notice) get OK.
bool RunToEnd(DWORD pid, HWND dialog, const char* end, DWORD milliseconds)
{
    Click(dialog, IDOK);
    return PumpUntil(
        [&] {
            if (HWND box = FindClientWindow(pid, nullptr)) PostMessageA(box, WM_COMMAND, IDOK, 0);
            return ItemTextOf(dialog, IDC_BT_MESSAGE).find(end) == 0 && ItemTextOf(dialog, IDCANCEL) == "关闭";
        },
        milliseconds);
}

HWND OpenTool(DWORD pid, HWND main, int command, const char* caption)
{
    PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(command), 0);
    return WaitForClientWindow(pid, caption, 20000);
}

void CloseTool(HWND dialog)
{
    Click(dialog, IDCANCEL);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 10000));
}

int Progress(HWND dialog, UINT message, WPARAM wParam = 0)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_BT_PROGRESS, message, wParam, 0));
}

const char kGuardedFormula[] = "#FORMULA\r\nKIND=2\r\nNAME=GUARDSYS\r\nDESC=保护系统\r\nPASSWORD=Ab1\r\nSOURCE:\r\n"
                               "ENTERLONG:CROSS(C,MA(C,5));\r\nEXITLONG:CROSS(MA(C,5),C);\r\n#END\r\n";

TEST(BacktestClient, TheThreeCommandsRunOverTheFixtureMarket)
{
    const std::string home = fixture::MakeTempFolder("backtest_client");
    ASSERT_FALSE(home.empty());
    std::string error;
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 400;  // the dialog's default period: the last 365 days up to today
    SYSTEMTIME today{};
    GetLocalTime(&today);
    options.dataDate = today.wYear * 10000 + today.wMonth * 100 + today.wDay;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options, &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    WriteText(fixture::UserFolderOf(home) + "UserFormula.txt", kGuardedFormula);

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    const DWORD pid = client.Id();

    // 33033: a return test of "MA交易系统" over the first class of the picker.
    HWND trading = OpenTool(pid, main, 33033, "交易系统参数测试");
    ASSERT_NE(trading, nullptr);
    EXPECT_EQ(OpenTool(pid, main, 33033, "交易系统参数测试"), trading);  // one of each kind
    SelectFormula(trading, "MA交易系统");
    const int stocks = AddFirstClass(pid, trading);
    ASSERT_GT(stocks, 1);
    EXPECT_EQ(std::atoi(ItemTextOf(trading, IDC_BT_STOCK_COUNT).c_str()), stocks);
    if (!RunToEnd(pid, trading, "测试完毕", 60000)) {
        Show(trading, "backtest_client_failed");
        HWND box = FindClientWindow(pid, nullptr);
        FAIL() << ItemTextOf(trading, IDC_BT_MESSAGE) << " / " << ItemTextOf(trading, IDCANCEL) << " / "
               << (box ? ItemTextOf(box, 0xFFFF) : std::string("no box"));
    }
    EXPECT_EQ(Count(trading, IDC_BT_LIST), stocks + 1);  // and "综合平均"
    EXPECT_EQ(Progress(trading, PBM_GETRANGE, FALSE), stocks);
    EXPECT_EQ(Progress(trading, PBM_GETPOS), stocks);
    Show(trading, "backtest_client_return_test");

    // Details of the first row that has trades: keyboard selection, button 9283.
    HWND list = GetDlgItem(trading, IDC_BT_LIST);
    HWND details = nullptr;
    PostMessageA(list, WM_KEYDOWN, VK_HOME, 0);
    for (int row = 0; row < stocks && !details; ++row) {
        if (row > 0) PostMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
        PumpUntil([&] { return SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == row; },
                  5000);
        Click(trading, IDC_BT_DETAILS);
        details = WaitForClientWindow(pid, "交易明细", 1000);
    }
    ASSERT_NE(details, nullptr) << "no row with trades";
    EXPECT_NE(TextOf(details).find("MA交易系统: "), std::string::npos) << TextOf(details);
    EXPECT_GE(Count(details, IDC_BT_DETAIL_LIST), 2);
    Show(details, "backtest_client_details");
    PostMessageA(details, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(details) || !IsWindow(details); }, 10000));

    // 绩效图 over every row's trades.
    Click(trading, IDC_BT_CHART);
    HWND chart = WaitForClientWindow(pid, "绩效图", 60000);
    ASSERT_NE(chart, nullptr);
    HWND chartView = GetWindow(chart, GW_CHILD);
    ASSERT_NE(chartView, nullptr) << "the chart window was not made";
    EXPECT_TRUE(PumpUntil([&] { return Painted(chartView); }));
    Show(chart, "backtest_client_performance");
    PostMessageA(chart, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(chart); }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return ItemTextOf(trading, IDC_BT_MESSAGE) == "测试完毕！"; }, 10000))
        << ItemTextOf(trading, IDC_BT_MESSAGE);

    // "修改公式" on a guarded formula: the client's prompt; a wrong text keeps it, Cancel opens nothing.
    SelectFormula(trading, "GUARDSYS");
    Click(trading, IDC_BT_EDIT_FORMULA);
    HWND prompt = WaitForClientWindow(pid, "密码保护--请输入密码!", 20000);
    ASSERT_NE(prompt, nullptr);
    SetDlgItemTextA(prompt, IDC_BT_PWD_EDIT, "ab1");
    Show(prompt, "backtest_client_password");
    SendMessageA(prompt, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindowVisible(prompt));
    PostMessageA(prompt, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(prompt); }, 10000));
    EXPECT_EQ(WaitForClientWindow(pid, "公式编辑器", 500), nullptr);

    // The search of "MA交易系统" (30,000 combinations a stock): its progress moves, "中止测试" stops it.
    SelectFormula(trading, "MA交易系统");
    Click(trading, IDC_BT_SEARCH);
    Click(trading, IDOK);
    EXPECT_TRUE(PumpUntil(
        [&] { return ItemTextOf(trading, IDCANCEL) == "中止测试" && Progress(trading, PBM_GETPOS) > 0; }, 60000));
    EXPECT_GT(Progress(trading, PBM_GETRANGE, FALSE), stocks);
    Show(trading, "backtest_client_search_running");
    Click(trading, IDCANCEL);
    EXPECT_TRUE(PumpUntil([&] { return ItemTextOf(trading, IDC_BT_MESSAGE) == "测试中断!"; }, 30000))
        << ItemTextOf(trading, IDC_BT_MESSAGE);
    EXPECT_TRUE(PumpUntil([&] { return ItemTextOf(trading, IDCANCEL) == "关闭"; }, 10000));
    EXPECT_EQ(Progress(trading, PBM_GETPOS), 0);
    EXPECT_TRUE(IsWindow(trading));  // the stop did not close it
    CloseTool(trading);

    // 33032: the return test of "均线金叉" (5 over 10) to its end, rows with values and "综合平均"; then its
    // search (29,880 combinations a stock) stopped while its progress moves.
    HWND condition = OpenTool(pid, main, 33032, "条件选股参数测试");
    ASSERT_NE(condition, nullptr);
    SelectFormula(condition, "均线金叉");
    ASSERT_EQ(AddFirstClass(pid, condition), stocks);
    ASSERT_TRUE(RunToEnd(pid, condition, "测试完毕", 120000)) << ItemTextOf(condition, IDC_BT_MESSAGE);
    EXPECT_EQ(Progress(condition, PBM_GETPOS), stocks);
    ASSERT_EQ(Count(condition, IDC_BT_LIST), stocks + 1);
    HWND conditionList = GetDlgItem(condition, IDC_BT_LIST);
    EXPECT_EQ(RemoteCellText(pid, conditionList, stocks, 0), "综合平均");
    int signalled = 0;
    for (int r = 0; r < stocks; ++r) signalled += std::atoi(RemoteCellText(pid, conditionList, r, 2).c_str()) > 0;
    EXPECT_GT(signalled, stocks / 2);
    Show(condition, "backtest_client_condition");
    Click(condition, IDC_BT_SEARCH);
    Click(condition, IDOK);
    EXPECT_TRUE(PumpUntil(
        [&] { return ItemTextOf(condition, IDCANCEL) == "中止测试" && Progress(condition, PBM_GETPOS) > 0; }, 60000));
    Click(condition, IDCANCEL);
    EXPECT_TRUE(PumpUntil(
        [&] {
            return ItemTextOf(condition, IDC_BT_MESSAGE) == "测试中断!" && ItemTextOf(condition, IDCANCEL) == "关闭";
        },
        30000))
        << ItemTextOf(condition, IDC_BT_MESSAGE);
    EXPECT_TRUE(IsWindow(condition));  // the stop did not close it
    Show(condition, "backtest_client_condition_stopped");
    CloseTool(condition);

    // 33034 for the stock of the start view with every trading system ticked by "全部选中": the one whose grid
    // passes the combination limit (MACD交易系统, 199 values a parameter) is left out and its row says so, the
    // others run; "中止测试" stops the run and the window stays; a second run goes to its end.
    HWND optimiser = OpenTool(pid, main, 33034, "探索最佳指标--");
    ASSERT_NE(optimiser, nullptr);
    EXPECT_GT(TextOf(optimiser).size(), std::string("探索最佳指标--").size()) << "no stock in the caption";
    HWND systemList = GetDlgItem(optimiser, IDC_BT_LIST);
    const int systems = static_cast<int>(Count(optimiser, IDC_BT_LIST));
    ASSERT_GT(systems, 1);
    auto ticked = [&] {
        int n = 0;
        for (int r = 0; r < systems; ++r)
            n += (SendMessageA(systemList, LVM_GETITEMSTATE, static_cast<WPARAM>(r), LVIS_STATEIMAGEMASK) >> 12) == 2;
        return n;
    };
    Click(optimiser, IDC_BT_IDX_SELECT_ALL);
    EXPECT_TRUE(PumpUntil([&] { return ticked() == systems; }, 10000)) << ticked();
    EXPECT_EQ(ItemTextOf(optimiser, IDC_BT_IDX_SELECT_ALL), "全部取消");
    Click(optimiser, IDOK);
    const bool started = PumpUntil(
        [&] {
            if (HWND box = FindClientWindow(pid, nullptr)) PostMessageA(box, WM_COMMAND, IDOK, 0);
            return ItemTextOf(optimiser, IDCANCEL) == "中止测试" &&
                   std::atoll(ItemTextOf(optimiser, IDC_BT_IDX_DONE).c_str()) > 0;
        },
        60000);
    ASSERT_TRUE(started) << ItemTextOf(optimiser, IDC_BT_MESSAGE);
    EXPECT_GT(std::atoll(ItemTextOf(optimiser, IDC_BT_IDX_TOTAL).c_str()), 100000);
    EXPECT_EQ(ItemTextOf(optimiser, IDC_BT_MESSAGE), "正在进行测试...");
    Show(optimiser, "backtest_client_optimiser_running");
    Click(optimiser, IDCANCEL);
    EXPECT_TRUE(PumpUntil(
        [&] {
            return ItemTextOf(optimiser, IDC_BT_MESSAGE) == "测试中断!" && ItemTextOf(optimiser, IDCANCEL) == "关闭";
        },
        30000))
        << ItemTextOf(optimiser, IDC_BT_MESSAGE);
    ASSERT_TRUE(IsWindow(optimiser) && IsWindowVisible(optimiser)) << "the stop closed the window";
    Show(optimiser, "backtest_client_optimiser_stopped");
    // The systems are visited in list order, sixteen combinations at a time a core: far from the end, the
    // last system (the user's GUARDSYS) was not reached and its row keeps its empty text, not "----".
    const long long doneAtStop = std::atoll(ItemTextOf(optimiser, IDC_BT_IDX_DONE).c_str());
    const long long total = std::atoll(ItemTextOf(optimiser, IDC_BT_IDX_TOTAL).c_str());
    ASSERT_EQ(RemoteCellText(pid, systemList, systems - 1, 0), "GUARDSYS");
    if (doneAtStop + 1000 < total) {
        EXPECT_EQ(RemoteCellText(pid, systemList, systems - 1, 1), "");
    }
    EXPECT_EQ(RemoteCellText(pid, systemList, 1, 1), "组合过多");

    ASSERT_TRUE(RunToEnd(pid, optimiser, "测试完毕!", 280000)) << ItemTextOf(optimiser, IDC_BT_MESSAGE);
    EXPECT_EQ(ItemTextOf(optimiser, IDC_BT_MESSAGE), "测试完毕! 1个系统参数组合过多,未测试");
    int tooMany = 0, scored = 0;
    for (int r = 0; r < systems; ++r) {
        const std::string name = RemoteCellText(pid, systemList, r, 0), value = RemoteCellText(pid, systemList, r, 1);
        EXPECT_FALSE(value.empty()) << name;
        if (value == "组合过多") {
            ++tooMany;
            EXPECT_EQ(name, "MACD交易系统");
        } else if (value != "----") {
            ++scored;
            EXPECT_FALSE(RemoteCellText(pid, systemList, r, 2).empty()) << name;
        }
    }
    EXPECT_EQ(tooMany, 1);
    EXPECT_GE(scored, 2);
    Show(optimiser, "backtest_client_optimiser");
    CloseTool(optimiser);

    DWORD code = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    fixture::RemoveFolder(home);
}

}  // namespace

// The reference screens in the running client against the stand-in quote host: 股改收益分析 with nothing
// loaded runs the data update and opens on the host's package, a chosen row shows its scheme text and the
// list's open event shows the row's stock; the rating window of WM_USER+5018; and the big-font menu as the
// first view of simple mode, its quote-table item and the block picker.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "core/logic/app_state.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/fixture/reference_fixture.h"

namespace {

constexpr WPARAM kReformCommand = 33088;
constexpr UINT kRatingWindow = WM_USER + 5018;
constexpr UINT kReformOpen = WM_USER + 1353;
constexpr int kReformTitleId = 1809;
constexpr int kReformListId = 1808;
constexpr int kReformDetailId = 9033;
constexpr int kRatingListId = 1398;
constexpr int kRatingTabsId = 32954;

std::string TextOf(HWND window)
{
    char text[4096] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        ScaledDeadline(5000), &copied);
    return text;
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, ScaledDeadline(10000), &result);
    return static_cast<LRESULT>(result);
}

HWND ActiveChild(HWND frame)
{
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    return client ? reinterpret_cast<HWND>(Ask(client, WM_MDIGETACTIVE)) : nullptr;
}

void Key(HWND window, WPARAM key)
{
    PostMessageA(window, WM_KEYDOWN, key, 0);
    PostMessageA(window, WM_KEYUP, key, 0xC0000000);
}

// A cell of a list view in the client: the item record and the text's room in the client's memory.
std::string RemoteCellText(DWORD pid, HWND list, int row, int column)
{
    struct Block {
        LVITEMA item;
        char text[260];
    };
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return "?";
    std::string result = "?";
    auto* remote =
        static_cast<Block*>(VirtualAllocEx(process, nullptr, sizeof(Block), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (remote) {
        Block block = {};
        block.item.iSubItem = column;
        block.item.pszText = remote->text;
        block.item.cchTextMax = sizeof block.text;
        SIZE_T done = 0;
        if (WriteProcessMemory(process, remote, &block, sizeof block, &done)) {
            Ask(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
            if (ReadProcessMemory(process, remote, &block, sizeof block, &done)) {
                block.text[sizeof block.text - 1] = 0;
                result = block.text;
            }
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return result;
}

std::vector<std::string> RemoteColumn(DWORD pid, HWND list, int column)
{
    std::vector<std::string> texts;
    const int rows = static_cast<int>(Ask(list, LVM_GETITEMCOUNT));
    for (int row = 0; row < rows; ++row) texts.push_back(RemoteCellText(pid, list, row, column));
    return texts;
}

}  // namespace

TEST(ReferenceScreensInTheClient, ReformAnalysisRunsTheUpdateAndShowsTheHostsRows)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("reference_client", quotehost::Switches())) << online.error;
    ASSERT_TRUE(quotehost::WriteUpdatePackages(online.host, online.served));
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    ASSERT_EQ(GetFileAttributesA((online.user + "gqgg.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    // The ratings are read (connect.cfg [Other] ends the file); the fixture's are dated from its data date, the
    // stand-in host's today: 今天, 昨天, 前天 and older.
    WriteText(online.home + "connect.cfg", ReadText(online.home + "connect.cfg") + "GPGrade=1\r\n");

    ClientProcess client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
    const DWORD pid = client.Id();

    PostMessageA(frame, WM_COMMAND, kReformCommand, 0);
    HWND dialog = WaitForProcessWindow(pid, "#32770", 90000, "股改收益分析");
    if (!dialog) CaptureWindow(GetDesktopWindow(), "reform_client_missing");
    ASSERT_NE(dialog, nullptr) << "the analysis did not open after the data update";
    EXPECT_NE(GetFileAttributesA((online.user + "gqgg.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    HWND title = FindControl(dialog, kReformTitleId);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(title) == "股权改革方案一览表 (全部:60)"; }, 30000)) << TextOf(title);
    HWND frameOfList = FindControl(dialog, kReformListId);
    ASSERT_NE(frameOfList, nullptr);
    HWND list = FindWindowExA(frameOfList, nullptr, WC_LISTVIEWA, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Ask(list, LVM_GETITEMCOUNT), 60);

    // Down moves to the second row: its scheme text shows (the stand-in's second stock of Shenzhen, 3.1 shares).
    HWND detail = FindControl(dialog, kReformDetailId);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(detail).find("模拟方案") != std::string::npos; }, 30000));
    Key(list, VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(detail).find("每10股送3.1股") != std::string::npos; }, 30000))
        << TextOf(detail);
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_TRUE(PumpUntil([&] { return Painted(dialog); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(dialog, "reform_analyse_in_client"));

    // The list's open event shows the row's stock in a chart view.
    HWND before = ActiveChild(frame);
    PostMessageA(dialog, kReformOpen, 1, 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            HWND now = ActiveChild(frame);
            return now != nullptr && now != before;
        },
        30000))
        << "no chart view came for the row's stock";

    // A second 33088 restores the open analysis and makes no other.
    PostMessageA(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(dialog) != FALSE; }, 30000));
    PostMessageA(frame, WM_COMMAND, kReformCommand, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(dialog) == FALSE; }, 30000));

    // 机构评测: the rating window of the frame's message without a stock: 个股评测 lists every rating whose
    // stock is known (the fixture's seven), 最新评测 those of the last seven days.
    PostMessageA(frame, kRatingWindow, static_cast<WPARAM>(-1), 0);
    HWND rating = WaitForProcessWindow(pid, "#32770", 60000, "机构评测");
    ASSERT_NE(rating, nullptr) << "the rating window did not open";
    HWND ratingList = FindControl(rating, kRatingListId);
    ASSERT_NE(ratingList, nullptr);
    HWND ratingTabs = FindControl(rating, kRatingTabsId);
    ASSERT_NE(ratingTabs, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Ask(ratingList, LVM_GETITEMCOUNT) == 7; }, 30000))
        << Ask(ratingList, LVM_GETITEMCOUNT);
    const std::vector<std::string> ratings = RemoteColumn(pid, ratingList, 2);
    for (const char* name : {"买入", "持有", "增持", "减持", "卖出", "无"})
        EXPECT_NE(std::find(ratings.begin(), ratings.end(), name), ratings.end()) << name;
    const std::vector<std::string> ages = RemoteColumn(pid, ratingList, 1);
    for (const char* age : {"今天", "昨天", "前天", "10天前"})
        EXPECT_NE(std::find(ages.begin(), ages.end(), age), ages.end()) << age;
    SetWindowPos(rating, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_TRUE(PumpUntil([&] { return Painted(rating); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(rating, "inst_rating_in_client"));

    // Left twice on the tabs: 所有评测, then 最新评测 (today, yesterday, two and three days ago).
    SetForegroundWindow(rating);
    Key(ratingTabs, VK_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return Ask(ratingTabs, TCM_GETCURSEL) == 1; }, 30000));
    Key(ratingTabs, VK_LEFT);
    EXPECT_TRUE(
        PumpUntil([&] { return Ask(ratingTabs, TCM_GETCURSEL) == 0 && Ask(ratingList, LVM_GETITEMCOUNT) == 4; }, 30000))
        << Ask(ratingTabs, TCM_GETCURSEL) << " " << Ask(ratingList, LVM_GETITEMCOUNT);
    const std::vector<std::string> recent = RemoteColumn(pid, ratingList, 1);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "10天前"), 0);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "今天"), 1);
    EXPECT_TRUE(PumpUntil([&] { return Painted(rating); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(rating, "inst_rating_latest_in_client"));
    PostMessageA(rating, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(rating); }, 30000)) << "关闭 did not close the rating window";

    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
}

namespace {

// A message box of the client's saying the text (its static text, id 0xFFFF); null when none came in time.
HWND WaitForBoxSaying(DWORD pid, const std::string& text, DWORD milliseconds)
{
    return WaitForProcessWindow(pid, WindowIs::MessageBoxSaying(text), milliseconds);
}

// Another program asks the client to show a stock (WM_COPYDATA "Command=ChangeCode"): the active chart
// takes it.
void ShowStockFromOutside(HWND frame, int market, const std::string& code)
{
    std::string text = "ZEXWTST"
                       "Command=ChangeCode&CodeList=" +
                       std::to_string(market) + code + "&from=test";
    COPYDATASTRUCT data = {};
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = &text[0];
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 30000, &answer);
}

std::string StockName(const fixture::MarketData& market, int m, const char* code)
{
    for (const STOCKRECORD& s : market.market[m].stocks)
        if (std::strcmp(s.code, code) == 0) return std::string(s.name, strnlen(s.name, sizeof s.name));
    return std::string();
}

}  // namespace

// On a chart of the fixture's related A share (also the first stock of the host's share-reform package): a
// click on the quote panel's related-instruments icon (◎) opens 关联品种 with the group's members, and 股改信息
// (33190) runs the data update for the share-reform package and opens the stock's information; on an index,
// which has no share-reform entry, 33190 says so.
TEST(ReferenceScreensInTheClient, TheRelatedIconAndShareReformOpenTheirDialogsOnAChart)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("reference_client_chart", quotehost::Switches())) << online.error;
    ASSERT_TRUE(quotehost::WriteUpdatePackages(online.host, online.served));
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    const fixture::MarketData market = fixture::BuildMarketData(fixture::Options());
    const std::vector<RELATIONRECORD> group = fixture::BuildRelationGroup(market);
    ASSERT_EQ(group.size(), 3u);
    const std::string code(group[0].code, strnlen(group[0].code, sizeof group[0].code));
    const std::string name = StockName(market, 0, code.c_str());
    ASSERT_FALSE(name.empty());

    ClientProcess client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
    const DWORD pid = client.Id();
    MoveWindow(frame, 0, 0, 1024, 768, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return ActiveChild(frame) != nullptr; }, 60000)) << "no first view";
    PostMessageA(frame, WM_KEYDOWN, VK_F5, 1);
    HWND chart = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (chart = ActiveChild(frame)) && TextOf(chart).rfind("组合图-", 0) == 0; }, 60000))
        << "no chart";
    ShowStockFromOutside(frame, 0, code);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(ActiveChild(frame)) == "组合图-" + name; }, 30000))
        << TextOf(ActiveChild(frame));
    chart = ActiveChild(frame);
    HWND view = GetWindow(chart, GW_CHILD);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(frame, "related_icon_chart"));

    // The quote panel heads the side column (185 pixels wide on the right); its icon strip's ◎ is at x 23-34.
    RECT area{};
    GetClientRect(view, &area);
    const LPARAM icon = MAKELPARAM(area.right - 185 + 28, 10);
    PostMessageA(view, WM_MOUSEMOVE, 0, icon);
    PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, icon);
    PostMessageA(view, WM_LBUTTONUP, 0, icon);
    HWND related = WaitForProcessWindow(pid, "#32770", 60000, "关联品种");
    if (!related) CaptureWindow(GetDesktopWindow(), "related_dialog_missing");
    ASSERT_NE(related, nullptr) << "the ◎ click did not open 关联品种";
    EXPECT_FALSE(WaitForBoxSaying(pid, "尚未接入", 0));
    EXPECT_TRUE(PumpUntil([&] { return Painted(related); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(related, "related_dialog_in_client"));
    PostMessageA(related, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(related); }, 30000));

    // 股改信息: nothing is loaded yet, so the data update fetches the package first.
    ASSERT_EQ(GetFileAttributesA((online.user + "gqgg.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    PostMessageA(frame, WM_COMMAND, 33190, 0);
    // The dialog shows as "股改信息" and takes the stock's code into its caption once its report is filled: a
    // wait for the first caption alone could look after it changed (a quiet whole run did, the dialog open).
    HWND reform = ExpectWindow(pid, WindowIs::OfClass("#32770").Caption("股改信息(" + code + ")"), 90000);
    ASSERT_NE(reform, nullptr) << "33190 did not open 股改信息 for " << code;
    EXPECT_NE(GetFileAttributesA((online.user + "gqgg.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(WaitForBoxSaying(pid, "无相关股改信息!", 0));
    SetWindowPos(reform, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_TRUE(PumpUntil([&] { return Painted(reform); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(reform, "reform_info_in_client"));
    PostMessageA(reform, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(reform); }, 30000));

    // An index has no share-reform entry: after the one update, the message.
    ShowStockFromOutside(frame, 0, "399001");
    ASSERT_TRUE(PumpUntil(
        [&] { return TextOf(ActiveChild(frame)).find(StockName(market, 0, "399001")) != std::string::npos; }, 30000))
        << TextOf(ActiveChild(frame));
    PostMessageA(frame, WM_COMMAND, 33190, 0);
    HWND none = WaitForBoxSaying(pid, "无相关股改信息!", 90000);
    ASSERT_NE(none, nullptr) << "no message for a stock without an entry";
    PostMessageA(none, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(none); }, 30000));

    DWORD code0 = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code0));
    online.host.Stop();
    WSACleanup();
}

// The views' icons are the program's: the menu's selection mark, the reform analysis's icon and the five
// rating images.
TEST(ReferenceScreensInTheClient, TheProgramCarriesTheViewsIcons)
{
    HMODULE program = LoadLibraryExA((ProgramFolder() + "ZexW.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    for (int id : {132, 651, 9120, 771, 9119, 9121, 9122})
        EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14)), nullptr) << id;  // RT_GROUP_ICON
    FreeLibrary(program);
}

TEST(ReferenceScreensInTheClient, SimpleModeStartsOnTheBigMenu)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("reference_client_menu", quotehost::Switches())) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nSimpleMode=1\r\n");
    // The user's blocks: the picker lists them first; 我的板块 holds three stocks.
    const std::vector<BlockCfgRecord> blockCfg = fixture::FixtureBlockCfg();
    WriteText(online.user + "Block.cfg",
              std::string(reinterpret_cast<const char*>(blockCfg.data()), blockCfg.size() * sizeof(BlockCfgRecord)));
    const fixture::MarketData market = fixture::BuildMarketData(fixture::Options());
    std::vector<std::string> blockNames;
    for (const std::string& key : fixture::FixtureBlockKeys(market, "ZDY1"))
        for (const STOCKRECORD& s : market.market[key[0] - '0'].stocks)
            if (key.compare(1, std::string::npos, s.code) == 0)
                blockNames.push_back(std::string(s.name, strnlen(s.name, sizeof s.name)));
    ASSERT_EQ(blockNames.size(), 3u);

    ClientProcess client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
    MoveWindow(frame, 0, 0, 1024, 768, TRUE);
    HWND menuChild = nullptr;
    const bool menuFirst = PumpUntil(
        [&] {
            return (menuChild = ActiveChild(frame)) != nullptr &&
                   TextOf(menuChild).find("大字菜单") != std::string::npos;
        },
        60000);
    if (!menuFirst) CaptureWindow(GetDesktopWindow(), "big_menu_client_missing");
    ASSERT_TRUE(menuFirst) << "the first view is not the big-font menu: " << (menuChild ? TextOf(menuChild) : "none");
    HWND menu = GetWindow(menuChild, GW_CHILD);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(frame, "big_menu_root_in_client"));

    // 2、报价分析 → 1、自选股: the quote table opens.
    Key(menu, VK_DOWN);
    Key(menu, VK_RETURN);
    Key(menu, VK_RETURN);
    HWND grid = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (grid = ActiveChild(frame)) != nullptr && grid != menuChild; }, 60000))
        << "the quote table did not open";

    // Back in the menu: 6、板块股 opens the picker; a chosen block shows in the quote table.
    PostMessageA(menuChild, WM_MDIACTIVATE, 0, 0);
    Ask(GetParent(menuChild), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(menuChild));
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild(frame) == menuChild; }, 30000));
    Key(menu, VK_UP);  // from 1、自选股 to the last, 6、板块股
    Key(menu, VK_RETURN);
    PumpFor(1000);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    EXPECT_TRUE(CaptureWindow(frame, "big_menu_picker_in_client"));
    const std::string gridTitle = grid ? TextOf(grid) : "";
    Key(menu, VK_RETURN);  // the first name: 我的板块
    EXPECT_TRUE(PumpUntil([&] { return grid && TextOf(grid) != gridTitle; }, 30000))
        << "the quote table did not change for the block: " << gridTitle;
    EXPECT_NE(TextOf(grid).find("我的板块"), std::string::npos) << TextOf(grid);

    // The quote table lists the block's stocks: F5 opens the chart on its current row, one of the three.
    ASSERT_NE(grid, nullptr);
    Ask(GetParent(grid), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(grid));
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild(frame) == grid; }, 30000));
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    PumpFor(1000);
    EXPECT_TRUE(CaptureWindow(frame, "big_menu_block_in_grid"));
    PostMessageA(frame, WM_KEYDOWN, VK_F5, 1);
    HWND chart = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] {
            chart = ActiveChild(frame);
            return chart && chart != grid && chart != menuChild && TextOf(chart).rfind("组合图-", 0) == 0;
        },
        30000))
        << (chart ? TextOf(chart) : "none");
    const std::string chartTitle = chart ? TextOf(chart) : "";
    bool member = false;
    for (const std::string& name : blockNames) member |= chartTitle.find(name) != std::string::npos;
    EXPECT_TRUE(member) << chartTitle;

    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
}

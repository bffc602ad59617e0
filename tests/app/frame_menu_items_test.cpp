// Items of the main menu in the running client, logged in as a guest against the stand-in hosts of this
// process: each does what it names. 状态栏 and Ctrl+4 show and hide the status bar, 在线人气 opens its dialog,
// 连接行情主站 is refused while online whatever view is active, and 监控剪贴板 offers the stocks a copied text
// names.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libs/Infodesk/infodesk.h"
#include "res/tables_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/client_text.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/launcher/demo_home.h"
#include "tools/launcher/stand_in_hosts.h"

namespace {

constexpr int kStatusBarId = 0xE801;
constexpr UINT kStatusBarCommand = 59393;
constexpr UINT kKLineCommand = 4330;
constexpr UINT kConnectCommand = 33297;  // 连接行情主站

void Key(BYTE key, DWORD flags = 0)
{
    keybd_event(key, 0, flags, 0);
    keybd_event(key, 0, flags | KEYEVENTF_KEYUP, 0);
}

void CtrlKey(BYTE key)
{
    keybd_event(VK_CONTROL, 0, 0, 0);
    Key(key);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

std::string TextOf(HWND window)
{
    char text[256] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

bool StartsWith(const std::string& text, const char* start) { return text.compare(0, std::strlen(start), start) == 0; }

constexpr UINT kClipboardMonitorCommand = 33562;  // 监控剪贴板

// The state of the frame's menu item that carries the command, as the frame tells it (a menu of another
// process cannot be read from here): bit 0 found, bit 1 grey, bit 2 checked.
unsigned ItemState(HWND frame, UINT command)
{
    DWORD_PTR bits = 0;
    SendMessageTimeoutA(frame, RegisterWindowMessageA("ZexW.MenuItemState"), command, 0, SMTO_NORMAL, 10000, &bits);
    return static_cast<unsigned>(bits);
}

// Puts a text on the clipboard as any program copies it.
bool CopyText(const std::string& text)
{
    if (!PumpUntil([] { return OpenClipboard(nullptr) != FALSE; }, 20000)) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    const bool ok = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    return ok;
}

// The text of a cell of a list view of the client: the item record and its text live in the client's memory.
std::string CellText(DWORD pid, HWND list, int row, int column)
{
    char room[64] = {};
    drive::RemoteMemory text(pid, room, sizeof room);
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<char*>(text.Param());
    item.cchTextMax = sizeof room;
    drive::RemoteMemory ask(pid, &item, sizeof item);
    DWORD_PTR length = 0;
    if (!text.Ok() || !ask.Ok() ||
        !SendMessageTimeoutA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), ask.Param(), SMTO_NORMAL, 10000,
                             &length) ||
        !text.Read(room, sizeof room))
        return "<not read>";
    room[sizeof room - 1] = 0;
    return room;
}

class FrameMenuItems : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA wsa;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
        home = fixture::MakeTempFolder("frame_menu_items");
        ASSERT_FALSE(home.empty());
        fixture::Options market;
        market.writeBars = true;
        market.dayBars = 200;
        bool written = false;
        std::string error;
        ASSERT_TRUE(launcher::PrepareMarket(home, market, &written, &error)) << error;
        const std::string served = home + "served\\";
        CreateDirectoryA(served.c_str(), nullptr);
        ASSERT_TRUE(hosts.Start(market, served, 0, &error)) << error;
        const launcher::HostPorts ports = {hosts.quote->Port(), hosts.ext->Port(), hosts.info->Port(),
                                           hosts.station->Port()};
        ASSERT_TRUE(launcher::WriteConnectConfig(home, ports, &error)) << error;
        WriteText(fixture::UserFolderOf(home) + "user.ini", "[Other]\r\nStartTips=0\r\n");
        SetEnvironmentVariableA(kInfoTestSwitchVariable, "1");  // as the launcher starts the client
        std::string failure;
        frame = LogIn(client, home, &failure);
        SetEnvironmentVariableA(kInfoTestSwitchVariable, nullptr);
        ASSERT_NE(frame, nullptr) << failure;
        mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
        ASSERT_NE(mdi, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return StartsWith(TextOf(grid = Active()), "行情图-"); }, 60000))
            << "no quote table after the login: " << ProcessWindowsReport(client.Id(), "no-grid");
    }
    void TearDown() override
    {
        if (frame) {
            DWORD code = 1;
            CloseAnsweringBoxes(client, frame, &code);
        }
        hosts.Stop();
        fixture::RemoveFolder(home);
    }

    HWND Active() { return reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)); }

    // Opens a chart of the quote table's stock through the frame's command; its child frame.
    HWND OpenChart(UINT command)
    {
        PostMessageA(frame, WM_COMMAND, command, 0);
        HWND chart = nullptr;
        EXPECT_TRUE(
            PumpUntil([&] { return (chart = Active()) != grid && StartsWith(TextOf(chart), "组合图-"); }, 60000))
            << "command " << command << " opened no chart: " << ProcessWindowsReport(client.Id(), "no-chart");
        return chart == grid ? nullptr : chart;
    }

    bool Foreground()
    {
        SetForegroundWindow(frame);
        return PumpUntil([&] { return GetForegroundWindow() == frame; }, 20000);
    }

    std::string home;
    launcher::StandInHosts hosts;
    ClientProcess client;
    HWND frame = nullptr;
    HWND mdi = nullptr;
    HWND grid = nullptr;
};

}  // namespace

// 查看 → 状态栏 hides the status bar and Ctrl+4, the key the item names, shows it again.
TEST_F(FrameMenuItems, StatusBarItemAndCtrl4ShowAndHideTheStatusBar)
{
    HWND bar = FindControl(frame, kStatusBarId);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(IsWindowVisible(bar));
    PostMessageA(frame, WM_COMMAND, kStatusBarCommand, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(bar); }, 20000)) << "状态栏 left the status bar shown";
    ASSERT_TRUE(Foreground());
    CtrlKey('4');
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 20000)) << "Ctrl+4 left the status bar hidden";
}

// 查看 → 在线人气, online against a host that offers the counts, opens the dialog.
TEST_F(FrameMenuItems, OnlinePopularityOpensItsDialog)
{
    PostMessageA(frame, WM_COMMAND, 32160, 0);
    HWND dialog = ExpectWindow(client.Id(), WindowIs::Dialog("在线人气"));
    ASSERT_NE(dialog, nullptr);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

// Online, 连接行情主站 is refused, in the quote table and with a chart active: given, it opens no login dialog
// (在线人气 given after it shows that the frame has taken it).
TEST_F(FrameMenuItems, ConnectIsRefusedWhileOnlineWhateverViewIsActive)
{
    for (UINT command : {0u, kKLineCommand}) {
        SCOPED_TRACE(command ? "K-line" : "quote table");
        if (command) {
            ASSERT_NE(OpenChart(command), nullptr);
        }
        PostMessageA(frame, WM_COMMAND, kConnectCommand, 0);
        PostMessageA(frame, WM_COMMAND, 32160, 0);
        HWND popularity = ExpectWindow(client.Id(), WindowIs::Dialog("在线人气"));
        EXPECT_EQ(FindProcessWindow(client.Id(), LoginDialog()), nullptr)
            << "连接行情主站 logged in again while online";
        if (HWND login = FindProcessWindow(client.Id(), LoginDialog())) PostMessageA(login, WM_COMMAND, IDCANCEL, 0);
        ASSERT_NE(popularity, nullptr);
        PostMessageA(popularity, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(popularity); }, 30000));
    }
}

// 系统 → 监控剪贴板 puts the client on the clipboard's viewer chain: a text copied in another program that
// names a stock's code opens the list of the stocks it names, that stock ticked; given again, the item
// stops the watch and a copied code opens nothing.
TEST_F(FrameMenuItems, ClipboardMonitorOffersTheStocksACopiedTextNames)
{
    const unsigned item = ItemState(frame, kClipboardMonitorCommand);
    ASSERT_TRUE(item & 1) << "the main menu has no item 监控剪贴板";
    EXPECT_FALSE(item & 2) << "监控剪贴板 is grey";
    EXPECT_FALSE(item & 4) << "监控剪贴板 is checked before it was chosen";

    // A Shanghai A share of the market the hosts serve.
    fixture::Options market;
    market.writeBars = true;
    market.dayBars = 200;
    const fixture::MarketData data = fixture::BuildMarketData(market);
    std::string code;
    for (const STOCKRECORD& s : data.market[1].stocks)
        if (s.code[0] == '6') {
            code.assign(s.code, strnlen(s.code, sizeof s.code));
            break;
        }
    ASSERT_FALSE(code.empty());

    // Joining the viewer chain shows the watch what the clipboard holds already: nothing.
    ASSERT_TRUE(PumpUntil([] { return drive::EmptyTheClipboard(); }, 20000));
    PostMessageA(frame, WM_COMMAND, kClipboardMonitorCommand, 0);
    ASSERT_TRUE(PumpUntil([&] { return (ItemState(frame, kClipboardMonitorCommand) & 4) != 0; }, 30000))
        << "监控剪贴板 shows no check mark once chosen";
    ASSERT_TRUE(CopyText("watch " + code + " today"));
    HWND list = ExpectWindow(client.Id(), WindowIs::Dialog("从剪贴板监控到1只股票信息"));
    ASSERT_NE(list, nullptr) << "the copied code opened no list";
    HWND rows = GetDlgItem(list, IDC_BATCH_LIST);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(CellText(client.Id(), rows, 0, 0), code);
    if (PumpUntil([&] { return Painted(list); }, 20000)) CaptureWindow(list, "clipboard_monitor_list");
    PostMessageA(list, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(ExpectClosed(list));

    PostMessageA(frame, WM_COMMAND, kClipboardMonitorCommand, 0);
    ASSERT_TRUE(PumpUntil([&] { return (ItemState(frame, kClipboardMonitorCommand) & 4) == 0; }, 30000))
        << "given again, 监控剪贴板 kept its check mark";
    ASSERT_TRUE(CopyText("again " + code));
    // 在线人气 asked after the copy opens its dialog: the frame has handled what came before, and no list came.
    PostMessageA(frame, WM_COMMAND, 32160, 0);
    HWND popularity = ExpectWindow(client.Id(), WindowIs::Dialog("在线人气"));
    EXPECT_EQ(FindProcessWindow(client.Id(), WindowIs::Dialog("从剪贴板监控到1只股票信息")), nullptr)
        << "the watch stopped, yet a copied code opened the list";
    if (popularity) PostMessageA(popularity, WM_CLOSE, 0, 0);
}

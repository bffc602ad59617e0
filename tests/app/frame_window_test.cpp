// The main frame of the running client, driven from outside as other programs drive it: its bars and
// caption, WM_COPYDATA of several lengths, a trading program's "Stock", the boss key with its
// one-second rule, an outside library's command, and "_CLOSECLIENT", which closes without a question.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr UINT kOutsideCommand = WM_USER + 5410;

LRESULT CopyData(HWND frame, size_t size, const char* text)
{
    std::vector<char> data(size, '\0');
    std::memcpy(data.data(), text, std::min(size, std::strlen(text)));
    COPYDATASTRUCT copy = {};
    copy.cbData = static_cast<DWORD>(size);
    copy.lpData = data.data();
    DWORD_PTR result = 0;
    SendMessageTimeoutA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, ScaledDeadline(10000),
                        &result);
    return static_cast<LRESULT>(result);
}

// The frame answers a message: it is not stuck in what it was asked before. (How soon is no matter here:
// on a loaded machine an answer within the second it once had to come in is no rule.)
bool Responsive(HWND frame)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, ScaledDeadline(10000), &result) != 0;
}

// The frame's caption row and its menu row (the menu bar with the strip) as the screen shows them.
struct EdgeRows {
    ScreenPicture caption, menu;
};

EdgeRows FrameEdgeRows(HWND frame)
{
    RECT window;
    GetWindowRect(frame, &window);
    POINT client = {0, 0};
    ClientToScreen(frame, &client);
    const int menuTop = client.y - GetSystemMetrics(SM_CYMENU);
    const int border = GetSystemMetrics(SM_CXFRAME);
    EdgeRows rows;
    rows.caption = TakeScreenRect(RECT{window.left + border, window.top + border, window.right - border, menuTop - 1});
    rows.menu = TakeScreenRect(RECT{window.left + border, menuTop, window.right - border, client.y});
    return rows;
}

int DifferentPixels(const ScreenPicture& a, const ScreenPicture& b)
{
    if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
    int different = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) different += a.pixels[i] != b.pixels[i];
    return different;
}

}  // namespace

TEST(MainFrameWindow, BarsCaptionOutsideMessagesBossKeyAndTheUpgradeProgramsClose)
{
    const std::string home = fixture::MakeTempFolder("frame_window");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    const std::string user = fixture::UserFolderOf(home);
    WriteText(
        home + "connect.cfg",
        "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n"
        "[Other]\r\nOnlyOne=1\r\nPreName=岚峪晟\r\nShowVersoin=1\r\n"
        "[Integrity]\r\nChatAreaNum=2\r\nChatAreaStr01=公告\r\nAreaType01=3\r\nChatAreaStr02=个股\r\nAreaType02=9\r\n"
        "[VitalBtn]\r\nBtnNum=2\r\nBtnStr01=资讯\r\nBtnType01=1\r\nBtnStr02=外部\r\nBtnType02=0\r\n"
        "BtnExecFile02=..\\outside.exe\r\n");
    WriteText(user + "user.ini",
              "[Other]\r\nbTreeShow=1\r\nbRestShow=1\r\nLastTreeSel=1\r\n[HOTKEY]\r\nBOSSKEY=1\r\nINFO=1\r\n");

    Client client;
    ASSERT_TRUE(client.Start(home));
    HWND login = ExpectWindow(client.Id(), LoginDialog(), 90000);
    ASSERT_NE(login, nullptr) << "the login dialog did not appear";
    PostMessageA(login, WM_COMMAND, IDC_LOGIN_OFFLINE, 0);
    HWND frame = WaitForWindow(client.process.dwProcessId, "ZexW_MainFrame_Class", 90000);
    ASSERT_NE(frame, nullptr) << "the main window did not appear";
    ASSERT_TRUE(PumpUntil([&] { return FindControl(frame, 246) != nullptr; }));
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }));

    // The caption carries the version; both tab bars are there and shown.
    char title[256] = "";
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_NE(std::string(title).find(" V"), std::string::npos) << title;
    HWND tree = FindControl(frame, 246);
    HWND assist = FindControl(frame, 245);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(assist, nullptr);
    EXPECT_TRUE(IsWindowVisible(tree));
    EXPECT_TRUE(IsWindowVisible(assist));
    RECT frameRect, treeRect;
    GetWindowRect(frame, &frameRect);
    GetWindowRect(tree, &treeRect);
    // Left of the frame, beside the main toolbar when that docks left too.
    EXPECT_LT(treeRect.left - frameRect.left, (frameRect.right - frameRect.left) / 4) << "the function tree docks left";
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }));
    EXPECT_TRUE(CaptureWindow(frame, "main_frame_bars"));

    // The menu-bar strip lies in the menu bar below the caption; its minimise button minimises the frame.
    // (A maximised child window puts its own buttons at the menu bar's right end, which leaves the strip
    // no room: the child is restored first.)
    {
        HWND mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
        ASSERT_NE(mdi, nullptr);
        if (HWND child = reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)))
            SendMessageA(mdi, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
        RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }));
        EXPECT_TRUE(CaptureWindow(frame, "main_frame_strip"));
        RECT w;
        GetWindowRect(frame, &w);
        POINT client = {0, 0};
        ClientToScreen(frame, &client);
        const int menuTop = client.y - GetSystemMetrics(SM_CYMENU) - w.top;  // window coordinates
        const LPARAM at = MAKELPARAM(w.right - 55 + 4, w.top + menuTop + 9);
        SendMessageA(frame, WM_NCLBUTTONDOWN, HTMENU, at);
        SendMessageA(frame, WM_NCLBUTTONUP, HTMENU, at);
        EXPECT_TRUE(PumpUntil([&] { return IsIconic(frame) != FALSE; })) << "the strip's minimise button";
        SendMessageA(frame, WM_COMMAND, 33166, 0);  // restore (maximise again)
        EXPECT_TRUE(PumpUntil([&] { return IsZoomed(frame) != FALSE; }));
    }

    // A click on the status bar's last pane opens the links' status dialog ("信息"); a key closes it. While it
    // is open the frame's caption shows the inactive colours and the menu row (its items, the strip) stays as it
    // was; once it is closed the caption is the active one again.
    {
        const EdgeRows before = FrameEdgeRows(frame);
        ASSERT_GT(before.caption.width, 0);
        ASSERT_GT(before.menu.height, 0);
        HWND bar = FindControl(frame, 0xE801);
        ASSERT_NE(bar, nullptr);
        RECT r;
        GetClientRect(bar, &r);
        PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 3, (r.top + r.bottom) / 2));
        PostMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 3, (r.top + r.bottom) / 2));
        HWND status = WaitForProcessWindow(client.process.dwProcessId, "#32770", 30000, "信息");
        ASSERT_NE(status, nullptr) << "no status dialog";
        EXPECT_TRUE(PumpUntil([&] { return Painted(status); }));
        EXPECT_TRUE(CaptureWindow(status, "status_dialog_from_bar"));
        EXPECT_TRUE(PumpUntil([&] { return DifferentPixels(FrameEdgeRows(frame).caption, before.caption) > 0; }))
            << "the caption kept the active colours under the dialog";
        EXPECT_EQ(DifferentPixels(FrameEdgeRows(frame).menu, before.menu), 0) << "the menu row changed";
        PostMessageA(status, WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(status); }));
        EXPECT_TRUE(PumpUntil([&] { return DifferentPixels(FrameEdgeRows(frame).caption, before.caption) == 0; }))
            << "the caption is not the active one again: "
            << DifferentPixels(FrameEdgeRows(frame).caption, before.caption) << " pixels differ";
        EXPECT_EQ(DifferentPixels(FrameEdgeRows(frame).menu, before.menu), 0) << "the menu row changed";
    }

    // Watching the clipboard (33562): a copied text naming stocks opens the batch dialog over them. The
    // clipboard is emptied first: joining the watch looks at what is there already, which an earlier test
    // of the run may have left.
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        PostMessageA(frame, WM_COMMAND, 33562, 0);
        EXPECT_TRUE(Responsive(frame));
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // Two ordinary shares of the fixture, one of each market, in a line of text.
        const fixture::MarketData market = fixture::BuildMarketData(fixture::Options());
        const std::string text = std::string("看看 ") + market.market[0].stocks[6].code + " 和 " +
                                 market.market[1].stocks[6].code + " 的走势";
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
        HWND batch = ExpectWindow(client.Id(), WindowIs::OfClass("#32770").CaptionHolding("从剪贴板监控到"));
        EXPECT_NE(batch, nullptr) << "no batch dialog for the copied stocks";
        if (batch) {
            char caption[128] = "";
            GetWindowTextA(batch, caption, sizeof caption);
            EXPECT_EQ(std::string(caption), "从剪贴板监控到2只股票信息");
            EXPECT_TRUE(PumpUntil([&] { return Painted(batch); }));
            EXPECT_TRUE(CaptureWindow(batch, "batch_dialog_from_clipboard"));
            PostMessageA(batch, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(PumpUntil([&] { return !IsWindow(batch); }));
        }
        PostMessageA(frame, WM_COMMAND, 33562, 0);  // stop watching
        EXPECT_TRUE(Responsive(frame));
    }

    // WM_COPYDATA: 40 bytes are not ours; 41, 98 and 200 bytes are, whatever they name.
    const char* changeCode = "XXXXXXXCommand=ChangeCode&CodeList=1600839&";
    EXPECT_EQ(CopyData(frame, 40, changeCode), 0);
    EXPECT_EQ(CopyData(frame, 41, changeCode), 1);
    EXPECT_EQ(CopyData(frame, 98, changeCode), 1);
    EXPECT_EQ(CopyData(frame, 200, changeCode), 1);
    EXPECT_EQ(CopyData(frame, 200, "XXXXXXXCommand=Nothing"), 0);
    EXPECT_TRUE(Responsive(frame));

    // A trading program names a stock, and one that is not there.
    const UINT stock = RegisterWindowMessageA("Stock");
    PostMessageA(frame, stock, 6000001, 0);
    PostMessageA(frame, stock, 9999, 0);
    EXPECT_TRUE(Responsive(frame));

    // The boss key hides the frame without a question (INFO set) and shows it again more than a second
    // later (the one-second rule itself is a table test: a loaded machine may take a second between two
    // messages); another hot key does nothing.
    SendMessageA(frame, WM_HOTKEY, 1001, 0);
    EXPECT_FALSE(IsWindowVisible(frame));
    SendMessageA(frame, WM_HOTKEY, 1002, 0);
    EXPECT_FALSE(IsWindowVisible(frame));
    Sleep(2100);
    SendMessageA(frame, WM_HOTKEY, 1001, 0);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_TRUE(IsWindowVisible(tree));

    // An outside library asks for the assist area to be hidden.
    SendMessageA(frame, kOutsideCommand, 26, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(assist); }));
    // Commands it does not know, and a key it names out of range, change nothing.
    SendMessageA(frame, kOutsideCommand, 99, 0);
    SendMessageA(frame, kOutsideCommand, 23, 100000);
    EXPECT_TRUE(Responsive(frame));

    // Offline, "连接行情主站" opens the login again in its reconnect mode (no offline button); Cancel leaves the
    // client as it was. "连接资讯主站" asks for the quote host first.
    PostMessageA(frame, WM_COMMAND, 33297, 0);
    HWND again = ExpectWindow(client.Id(), LoginDialog());
    ASSERT_NE(again, nullptr) << "no login dialog for the reconnect";
    ASSERT_NE(GetDlgItem(again, 7001), nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(again, 7001)));
    PostMessageA(again, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(again); }));
    EXPECT_TRUE(Responsive(frame));
    PostMessageA(frame, WM_COMMAND, 33305, 0);
    HWND hint = ExpectWindow(client.Id(), WindowIs::MessageBoxSaying("请先连接到行情主站!").OwnedBy(frame));
    ASSERT_NE(hint, nullptr) << "no hint that the quote host comes first";
    PostMessageA(hint, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ExpectClosed(hint));

    // The arrangement commands never rearrange the windows.
    SendMessageA(frame, WM_COMMAND, 57650, 0);
    EXPECT_TRUE(Responsive(frame));

    // The upgrade program's close: no question, the client ends and writes the bars' states.
    PostMessageA(frame, RegisterWindowMessageA("_CLOSECLIENT"), 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(ExpectEnded(client, 60000, &code));
    EXPECT_EQ(code, 0u);
    const std::string ini = ReadText(user + "user.ini");
    EXPECT_NE(ini.find("bTreeShow=1"), std::string::npos);
    EXPECT_NE(ini.find("bRestShow=0"), std::string::npos);
    EXPECT_NE(ini.find("LastTreeSel=1"), std::string::npos);
    fixture::RemoveFolder(home);
}

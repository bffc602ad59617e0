// The frame's commands as a user reaches them in the running client (offline, on a small fixture home),
// with real keyboard input: 系统 → 退出 chosen with the menu keys asks the exit question and ends the
// client; F10 opens 个股资料 and F7 shows and hides the information tree from the quote table, the K-line,
// the intraday chart and the report view; 即时新闻 and 帮助说明书 say what they could not open, and 即时新闻
// starts the home's news program where there is one.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/app/client_process.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr int kTreeBarId = 246;
constexpr int kTxtTextId = 211;  // the rich edit of the 个股资料 view
constexpr int kTxtFirstButton = 711;

void Key(BYTE key, DWORD flags = 0)
{
    keybd_event(key, 0, flags, 0);
    keybd_event(key, 0, flags | KEYEVENTF_KEYUP, 0);
}

HWND Active(HWND mdi) { return reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)); }

std::string TextOf(HWND window)
{
    char text[512] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

// The text of a message box: its static texts joined.
std::string BoxText(HWND box)
{
    std::string all;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassNameA(child, cls, sizeof cls);
        if (_stricmp(cls, "Static") == 0) all += TextOf(child);
    }
    return all;
}

BOOL CALLBACK FindTxtText(HWND window, LPARAM data)
{
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    // The quote grid's information panel is a rich edit with the same id: the view's one has its buttons
    // beside it.
    if (GetDlgCtrlID(window) == kTxtTextId && std::strncmp(className, "RichEdit", 8) == 0 &&
        GetDlgItem(GetParent(window), kTxtFirstButton)) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

// True when the MDI child holds the 个股资料 view.
bool IsTxtView(HWND child)
{
    HWND found = nullptr;
    if (child) EnumChildWindows(child, FindTxtText, reinterpret_cast<LPARAM>(&found));
    return found != nullptr;
}

bool Foreground(HWND main)
{
    SetForegroundWindow(main);
    return PumpUntil([&] { return GetForegroundWindow() == main; }, 20000);
}

class FrameUserKeys : public testing::Test {
protected:
    void SetUp() override
    {
        home = fixture::MakeTempFolder("frame_user_keys");
        ASSERT_FALSE(home.empty());
        std::string error;
        ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
        WriteText(home + "connect.cfg",
                  "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
        main = StartClientOffline(*client, home);
        ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
        mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
        ASSERT_NE(mdi, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Active(mdi) != nullptr; }, 30000));
    }
    void TearDown() override
    {
        client.reset();  // ends a client the test left running before its home goes
        fixture::RemoveFolder(home);
    }

    std::string home;
    std::unique_ptr<ClientProcess> client = std::make_unique<ClientProcess>();
    HWND main = nullptr;
    HWND mdi = nullptr;
};

}  // namespace

// Alt+S opens 系统, X chooses 退出(X): the item is enabled and asks the exit question, and OK ends the
// client.
TEST_F(FrameUserKeys, ExitChosenInTheSystemMenuEndsTheClient)
{
    ASSERT_TRUE(Foreground(main));
    keybd_event(VK_MENU, 0, 0, 0);
    Key('S');
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    Key('X');
    HWND question = ExpectWindow(client->Id(), WindowIs::MessageBoxSaying("你确定退出本系统吗"));
    ASSERT_NE(question, nullptr) << "退出 asked nothing";
    EXPECT_NE(BoxText(question).find("你确定退出本系统吗"), std::string::npos) << BoxText(question);
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    DWORD code = 1;
    EXPECT_TRUE(client->Ended(60000, &code)) << "the client did not end";
    EXPECT_EQ(code, 0u);
}

// In each of the four views F10 opens 个股资料, and F7 shows the tree bar on its information page and
// hides it again.
TEST_F(FrameUserKeys, F10AndF7ActInTheQuoteTableKLineIntradayChartAndReportView)
{
    HWND tree = FindControl(main, kTreeBarId);
    ASSERT_NE(tree, nullptr);
    const struct {
        const char* view;
        UINT command;  // 0: the quote table the client starts on
    } views[] = {{"quote table", 0}, {"K-line", 4330}, {"intraday chart", 4331}, {"report view", 33081}};
    HWND grid = Active(mdi);
    for (const auto& v : views) {
        if (v.command)
            PostMessageA(main, WM_COMMAND, v.command, 0);
        else
            SendMessageA(mdi, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(grid), 0);
        HWND shown = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                shown = Active(mdi);
                return shown && !IsTxtView(shown) && (v.command ? shown != grid : shown == grid);
            },
            30000))
            << v.view << " did not open";
        ASSERT_TRUE(Foreground(main)) << v.view;
        Key(VK_F10);
        EXPECT_TRUE(PumpUntil([&] { return IsTxtView(Active(mdi)); }, 30000))
            << "F10 opened no 个股资料 from the " << v.view;
        SendMessageA(mdi, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(shown), 0);
        ASSERT_TRUE(PumpUntil([&] { return Active(mdi) == shown; }, 10000)) << v.view;
        ASSERT_TRUE(Foreground(main)) << v.view;
        const bool before = IsWindowVisible(tree) != FALSE;
        Key(VK_F7);
        EXPECT_TRUE(PumpUntil([&] { return (IsWindowVisible(tree) != FALSE) != before; }, 20000))
            << "F7 did not " << (before ? "hide" : "show") << " the information tree from the " << v.view;
        if (!before) {
            HWND info = nullptr;
            for (HWND page = GetWindow(tree, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
                if (TextOf(page) == "资讯") info = page;
            EXPECT_TRUE(info && IsWindowVisible(info)) << "the tree does not show its 资讯 page";
            Key(VK_F7);
            EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tree); }, 20000)) << "a second F7 left the tree";
        }
    }
    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(*client, main, &code));
}

// Without the outside news program and without a help file the two commands say what they could not open.
TEST_F(FrameUserKeys, NewsAndHelpSayWhatTheyCouldNotOpen)
{
    const struct {
        UINT command;
        const char* text;
        const char* names;
    } cases[] = {{33584, "执行即时新闻程序失败!", "RazarNews.exe"}, {57667, "打开帮助说明书失败!", "zexw.chm"}};
    for (const auto& c : cases) {
        PostMessageA(main, WM_COMMAND, c.command, 0);
        HWND box = ExpectWindow(client->Id(), WindowIs::MessageBoxSaying(c.text));
        ASSERT_NE(box, nullptr) << c.command << " showed nothing";
        const std::string text = BoxText(box);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_NE(text.find(c.names), std::string::npos) << text;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 10000));
    }
    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(*client, main, &code));
}

// With the news program in the home's RazarNews folder (the stand-in one, as ./run puts it there), 即时新闻
// starts it: its window shows the bulletins.
TEST_F(FrameUserKeys, NewsStartsTheHomesNewsProgram)
{
    ASSERT_TRUE(CreateDirectoryA((home + "RazarNews").c_str(), nullptr));
    ASSERT_TRUE(
        CopyFileA((ProgramFolder() + "RazarNews.exe").c_str(), (home + "RazarNews\\RazarNews.exe").c_str(), FALSE));
    PostMessageA(main, WM_COMMAND, 33584, 0);
    HWND news = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            news = FindWindowA("RazarNewsFrame", "即时新闻");
            return news != nullptr && IsWindowVisible(news);
        },
        60000))
        << "即时新闻 opened no news window";
    HWND list = FindWindowExA(news, nullptr, "ListBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_GT(SendMessageA(list, LB_GETCOUNT, 0, 0), 0) << "the news window lists nothing";
    PostMessageA(news, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(news); }, 30000));
    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(*client, main, &code));
}

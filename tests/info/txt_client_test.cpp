// The company-information view (个股资料) in the running client against the stand-in quote host: the text
// of the current stock downloaded piece by piece into its cache, the section buttons of the titles flag,
// Tab through the second source to the local report, the cache read offline, and with the category
// service (capability 8) the categories as buttons whose texts Space walks.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/quote_host/info_texts.h"

namespace {

constexpr UINT kOpenTxtCommand = 622;
constexpr int kTxtTextId = 211;
constexpr int kTxtFirstButton = 711;

struct ChildSearch {
    int id;
    HWND found = nullptr;
    int visibleButtons = 0;
};

BOOL CALLBACK FindTxtChild(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ChildSearch*>(data);
    const int id = GetDlgCtrlID(window);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    // The quote grid's information panel is a rich edit with the same id: the view's one has the buttons
    // beside it.
    if (id == search->id && !search->found && std::strncmp(className, "RichEdit", 8) == 0 &&
        GetDlgItem(GetParent(window), kTxtFirstButton) != nullptr)
        search->found = window;
    if (id >= kTxtFirstButton && id < kTxtFirstButton + 40 && IsWindowVisible(window))
        ++search->visibleButtons;
    return TRUE;
}

HWND TxtText(HWND frame)
{
    ChildSearch search{kTxtTextId};
    EnumChildWindows(frame, FindTxtChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int VisibleTxtButtons(HWND frame)
{
    ChildSearch search{kTxtTextId};
    EnumChildWindows(frame, FindTxtChild, reinterpret_cast<LPARAM>(&search));
    return search.visibleButtons;
}

// The text of the view's rich edit, through the clipboard: the view selects all of it and copies.
std::string WindowText(HWND window)
{
    if (!window)
        return std::string();
    HWND view = GetParent(window);
    DWORD_PTR result = 0;
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    SendMessageTimeoutA(view, WM_COMMAND, 32959, 0, SMTO_NORMAL, 5000, &result);
    SendMessageTimeoutA(view, WM_COMMAND, 32960, 0, SMTO_NORMAL, 5000, &result);
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::string NoLineEnds(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// The one cached text of the home: its code and bytes (empty when none or several).
bool CachedText(const std::string& home, std::string* code, std::string* bytes)
{
    std::vector<std::string> found;
    for (const char* folder : {"RemoteSZ\\", "RemoteSH\\"}) {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((home + folder + "*.Txt").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do
            found.push_back(home + folder + data.cFileName);
        while (FindNextFileA(find, &data));
        FindClose(find);
    }
    if (found.size() != 1)
        return false;
    const std::string path = found[0];
    const size_t slash = path.rfind('\\');
    *code = path.substr(slash + 1, path.size() - slash - 5);
    *bytes = ReadText(path);
    return true;
}

void PressKey(HWND window, WPARAM key)
{
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

HWND LogInOnline(ClientProcess& client, const std::string& home)
{
    if (!client.Start(home))
        return nullptr;
    HWND login = WaitForWindow(client.Id(), "#32770", 90000);
    if (!login)
        return nullptr;
    PostMessageA(login, WM_COMMAND, IDOK, 0);
    return WaitForWindow(client.Id(), "ZexW_MainFrame_Class", 120000);
}

}  // namespace

TEST(TxtViewInTheClient, TheTextIsCachedPieceByPieceShownWithItsButtonsAndReadOffline)
{
    quotehost::Switches switches;
    switches.infoTitles = true;
    OnlineHome online;
    ASSERT_TRUE(online.Make("txt_client", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\n");

    std::string code, cached;
    {
        ClientProcess client;
        HWND frame = LogInOnline(client, online.home);
        ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
        PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
        HWND text = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000)) << "no 个股资料 view";
        ASSERT_TRUE(PumpUntil([&] {
            return CachedText(online.home, &code, &cached) && !code.empty() &&
                   cached.size() == standin_info::StockText(code).size();
        }, 60000)) << "the text was not cached whole";
        EXPECT_EQ(cached, standin_info::StockText(code));
        EXPECT_TRUE(PumpUntil([&] { return NoLineEnds(WindowText(text)) == NoLineEnds(cached); }, 30000));
        EXPECT_TRUE(PumpUntil([&] { return VisibleTxtButtons(frame) == 5; }, 30000)) << VisibleTxtButtons(frame);
        EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
        EXPECT_TRUE(CaptureWindow(frame, "txt_view_text_with_buttons"));

        // Tab: the second source, then the local report.
        PressKey(text, VK_TAB);
        PressKey(text, VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return WindowText(text).find("基本资料") != std::string::npos; }, 30000))
            << WindowText(text).substr(0, 200);
        EXPECT_EQ(VisibleTxtButtons(frame), 0);
        EXPECT_TRUE(CaptureWindow(frame, "txt_view_local_report"));
        PressKey(text, VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return NoLineEnds(WindowText(text)) == NoLineEnds(cached); }, 30000));
    }
    {
        ClientProcess client;
        HWND frame = StartClientOffline(client, online.home);
        ASSERT_NE(frame, nullptr);
        PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
        HWND text = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000));
        EXPECT_TRUE(PumpUntil([&] { return NoLineEnds(WindowText(text)) == NoLineEnds(cached); }, 30000))
            << "offline the cache is not shown";
        EXPECT_EQ(VisibleTxtButtons(frame), 0);
    }
    online.host.Stop();
    WSACleanup();
}

TEST(TxtViewInTheClient, TheCategoryServiceShowsCategoryButtonsAndSpaceWalksThem)
{
    quotehost::Switches switches;
    switches.infoTitles = true;
    switches.capabilities = 8;
    OnlineHome online;
    ASSERT_TRUE(online.Make("txt_client_categories", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\nF10Segment=1\r\n");

    ClientProcess client;
    HWND frame = LogInOnline(client, online.home);
    ASSERT_NE(frame, nullptr);
    PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
    HWND text = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000));
    ASSERT_TRUE(PumpUntil([&] { return WindowText(text).rfind("【", 0) == 0; }, 60000))
        << WindowText(text).substr(0, 200);
    const std::string first = WindowText(text);
    EXPECT_NE(first.find("提示:空格键到下一分类"), std::string::npos);
    EXPECT_TRUE(PumpUntil([&] { return VisibleTxtButtons(frame) == 5; }, 30000)) << VisibleTxtButtons(frame);
    PressKey(text, VK_SPACE);
    EXPECT_TRUE(PumpUntil([&] {
        const std::string now = WindowText(text);
        return now.rfind("【", 0) == 0 && now != first;
    }, 30000)) << "Space did not show the next category";
    EXPECT_TRUE(CaptureWindow(frame, "txt_view_categories"));
    online.host.Stop();
    WSACleanup();
}

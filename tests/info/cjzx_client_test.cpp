// The financial-news view in the running client, online against the stand-in quote host: the frame's
// information command opens it on its page, an article slot and a bulletin entry of the information tree
// are routed (the last slot to the library, a bulletin entry to the news view).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "libs/Infodesk/infodesk.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"

namespace {

constexpr UINT kCjzxPageMessage = WM_USER + 5378;
constexpr WPARAM kInfoSearchCommand = 4403;  // the frame sends the view page 971
constexpr UINT kShellRequest = WM_USER + 5376;

struct PageSearch {
    HWND found = nullptr;
};

BOOL CALLBACK FindStandInPage(HWND window, LPARAM data)
{
    if (GetDlgCtrlID(window) == kStandInPageId) {
        reinterpret_cast<PageSearch*>(data)->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND StandInPage(HWND frame)
{
    PageSearch search;
    EnumChildWindows(frame, FindStandInPage, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string TextOf(HWND window)
{
    char text[200] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        ScaledDeadline(5000), &copied);
    return text;
}

HWND ActiveChild(HWND frame)
{
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    DWORD_PTR active = 0;
    if (client) SendMessageTimeoutA(client, WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &active);
    return reinterpret_cast<HWND>(active);
}

}  // namespace

TEST(CjzxViewInTheClient, PagesSlotsAndBulletinEntriesAreRouted)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("cjzx_client", quotehost::Switches())) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;

    PostMessageA(frame, WM_COMMAND, kInfoSearchCommand, 0);
    HWND page = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (page = StandInPage(frame)) != nullptr && TextOf(page) == "资讯页 971"; }, 60000))
        << "the financial-news view did not show page 971";
    HWND view = GetParent(page);
    HWND cjzxChild = ActiveChild(frame);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    EXPECT_TRUE(CaptureWindow(frame, "cjzx_view_in_client"));

    DWORD_PTR result = 0;
    SendMessageTimeoutA(view, kCjzxPageMessage, 100000349, 0, SMTO_NORMAL, ScaledDeadline(5000), &result);
    EXPECT_EQ(TextOf(page).rfind("资讯文章 ", 0), 0u) << TextOf(page);
    SendMessageTimeoutA(view, kCjzxPageMessage, 100000350, 0, SMTO_NORMAL, ScaledDeadline(5000), &result);
    SendMessageTimeoutA(view, kCjzxPageMessage, 200, 0, SMTO_NORMAL, ScaledDeadline(5000), &result);
    EXPECT_EQ(TextOf(page), "资讯页 200");

    // A page asked of the shell (kind 4, the page code in lParam) reaches the view as its page code.
    PostMessageA(frame, kShellRequest, 4, 973);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(page) == "资讯页 973"; }, 30000)) << TextOf(page);
    SendMessageTimeoutA(view, kCjzxPageMessage, 200, 0, SMTO_NORMAL, ScaledDeadline(5000), &result);

    // A bulletin entry opens the news view: another child becomes the active one.
    SendMessageTimeoutA(view, kCjzxPageMessage, 965, 0, SMTO_NORMAL, ScaledDeadline(5000), &result);
    EXPECT_TRUE(PumpUntil(
        [&] {
            HWND now = ActiveChild(frame);
            return now != nullptr && now != cjzxChild;
        },
        30000))
        << "the news view did not open";
    EXPECT_EQ(TextOf(page), "资讯页 200");

    online.host.Stop();
    WSACleanup();
}

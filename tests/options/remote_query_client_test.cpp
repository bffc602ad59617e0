// The remote alert query (历史查询 of the server alert list) in the running client, online against a stand-in
// quote host that answers every page of the query with the same full page: the query asks once more from
// the page's largest id, sees that it did not grow, lists what it has and says so, instead of asking for ever.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/alert_list_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/harness/test_files.h"
#include "tools/quote_host/quote_host.h"

namespace {

constexpr UINT kServerLists = 33620;
constexpr uint16_t kAlertHistoryRequest = 4103;

std::string TextOf(HWND window)
{
    char text[512] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

// A top-level window of the process whose caption starts with the text.
HWND WaitForCaptionStarting(DWORD pid, const std::string& start, DWORD milliseconds)
{
    struct Search {
        DWORD pid;
        const std::string* start;
        HWND found = nullptr;
    } search{pid, &start};
    PumpUntil(
        [&] {
            EnumWindows(
                [](HWND window, LPARAM data) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(data);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(window, &owner);
                    if (owner == s->pid && IsWindowVisible(window) && TextOf(window).rfind(*s->start, 0) == 0) {
                        s->found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        milliseconds);
    return search.found;
}

// A message box of the process saying the text.
HWND WaitForBoxSaying(DWORD pid, const std::string& text, DWORD milliseconds)
{
    return WaitForProcessWindow(pid, WindowIs::MessageBoxSaying(text), milliseconds);
}

// Sets a date picker of the client to the date: the system time goes through the client's memory.
bool SetRemotePickerDate(DWORD pid, HWND picker, int ymd)
{
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return false;
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(ymd / 10000);
    st.wMonth = static_cast<WORD>(ymd / 100 % 100);
    st.wDay = static_cast<WORD>(ymd % 100);
    bool done = false;
    void* remote = VirtualAllocEx(process, nullptr, sizeof st, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T written = 0;
    if (remote && WriteProcessMemory(process, remote, &st, sizeof st, &written) && written == sizeof st) {
        DWORD_PTR result = 0;
        done = SendMessageTimeoutA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL,
                                   10000, &result) != 0 &&
               result != 0;
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return done;
}

size_t AlertHistoryRequests(quotehost::CQuoteHost& host)
{
    size_t n = 0;
    for (uint16_t code : host.SeenCodes()) n += code == kAlertHistoryRequest ? 1 : 0;
    return n;
}

}  // namespace

TEST(RemoteAlertQueryInTheClient, AHostRepeatingAFullPageEndsTheQueryWithItsMessage)
{
    quotehost::Switches switches;
    switches.repeatAlertPage = true;
    switches.capabilities = 0x20;  // the host offers server alerts: the lists' command is enabled
    OnlineHome online;
    ASSERT_TRUE(online.Make("remote_query_client", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    ASSERT_TRUE(PumpUntil([&] { return FindWindowExA(frame, nullptr, "MDIClient", nullptr) != nullptr; }, 30000));

    PostMessageA(frame, WM_COMMAND, kServerLists, 0);
    HWND list = WaitForCaptionStarting(pid, "服务器智能预警", 60000);
    ASSERT_NE(list, nullptr) << "the server alert list did not open";
    PostMessageA(list, WM_COMMAND, MAKEWPARAM(IDC_WARNGP_SWITCH, BN_CLICKED), 0);
    HWND query = WaitForProcessWindow(pid, "#32770", 60000, "远程预警查询");
    ASSERT_NE(query, nullptr) << "历史查询 did not open the remote alert query";
    HWND from = FindControl(query, IDC_REMOTEWARN_FROM);
    ASSERT_NE(from, nullptr);
    ASSERT_TRUE(SetRemotePickerDate(pid, from, 20240501));

    const size_t before = AlertHistoryRequests(online.host);
    PostMessageA(query, WM_COMMAND, MAKEWPARAM(IDC_REMOTEWARN_QUERY, BN_CLICKED), 0);
    HWND box = WaitForBoxSaying(pid, "主站重复发送同一页预警记录,查询到此为止.", 90000);
    if (!box) CaptureWindow(GetDesktopWindow(), "remote_query_client_missing");
    ASSERT_NE(box, nullptr) << "the query did not end with its message; pages asked: "
                            << AlertHistoryRequests(online.host) - before;
    // The first page, and the one asked from its largest id that came back the same: no third.
    EXPECT_EQ(AlertHistoryRequests(online.host) - before, 2u);
    EXPECT_TRUE(PumpUntil([&] { return Painted(query); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(GetDesktopWindow(), "remote_query_repeated_page"));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 30000));
    HWND rows = FindControl(query, IDC_REMOTEWARN_LIST);
    ASSERT_NE(rows, nullptr);
    DWORD_PTR count = 0;
    SendMessageTimeoutA(rows, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 10000, &count);
    EXPECT_GT(count, 0u) << "the page that came is listed";
    PumpFor(1000);
    EXPECT_EQ(AlertHistoryRequests(online.host) - before, 2u) << "the query asked again after its end";
    PostMessageA(query, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(query); }, 30000));

    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
}

// The host's urgent notice in the running client: a notice spelled like an address but naming a program
// outside the home ("http\..\..\marker.exe") is shown as text after a guest login, and maximising its window
// starts nothing. The marker is the stand-in upgrade program, which writes "brisklift.log" beside itself
// when it runs.
#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>

#include "res/shell_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

constexpr DWORD kDeadlineMs = 120000;

bool FileThere(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool ProcessRuns(const char* exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
        found = lstrcmpiA(entry.szExeFile, exeName) == 0;
    CloseHandle(snapshot);
    return found;
}

// The text of a control of another process, asked with WM_GETTEXT.
std::string ControlText(HWND control)
{
    char text[512] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return std::string(text, copied < sizeof text ? copied : sizeof text - 1);
}

}  // namespace

TEST(ClientNotice, AProgramNamedByTheNoticeNeverRunsWhenItsWindowIsMaximised)
{
    // <folder>\home\ is the client's home and current folder; the notice leads two folders up from it.
    const std::string folder = fixture::MakeTempFolder("notice_marker");
    ASSERT_FALSE(folder.empty());
    const std::string marker = folder + "marker.exe";
    const std::string markerLog = folder + "brisklift.log";
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "standins\\brisklift.exe").c_str(), marker.c_str(), FALSE));
    DeleteFileA(markerLog.c_str());

    OnlineHome online;
    quotehost::Switches switches;
    switches.noticeText = "http\\..\\..\\marker.exe";
    ASSERT_TRUE(online.Make("notice", switches, "", folder)) << online.error;

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    HWND notice = WaitForProcessWindow(client.Id(), "#32770", kDeadlineMs, "模拟主站通告");
    ASSERT_NE(notice, nullptr) << "the notice did not come";
    ASSERT_TRUE(PumpUntil([&] { return Painted(notice); }, kDeadlineMs));
    // Shown as text, not as a page.
    HWND text = GetDlgItem(notice, IDC_NOTICE_TEXT);
    EXPECT_TRUE(IsWindowVisible(text));
    EXPECT_EQ(ControlText(text), switches.noticeText);
    CaptureWindow(notice, "client_notice_program");

    // The maximise is handled before the send returns: a program the shell started runs from then on,
    // until it has written its log.
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutA(notice, WM_SYSCOMMAND, SC_MAXIMIZE, 0, SMTO_NORMAL, 30000, &result));
    EXPECT_TRUE(PumpUntil([&] { return !ProcessRuns("marker.exe"); }, kDeadlineMs));
    EXPECT_FALSE(FileThere(markerLog)) << ReadText(markerLog);
    EXPECT_TRUE(IsWindow(notice));

    PostMessageA(notice, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(notice); }, kDeadlineMs));
    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    EXPECT_FALSE(FileThere(markerLog));
}

// The whole way of an upgrade: the client online at the stand-in quote host that announces a new
// version (--upgrade, its address the stand-in update server's) prompts, starts Brisklift in its home,
// closes on "_CLOSECLIENT" when Brisklift goes on; Brisklift replaces the files and starts the client
// again with "connect" (here upgrade_client_probe as zexw.exe, which notes how it was started).
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "res/brisklift_res.h"
#include "res/shell_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/update_server/update_server.h"
#include "upgrade/logic/md5.h"
#include "upgrade/upgrade_files.h"

namespace {

HWND BriskliftDialog() { return FindWindowA("#32770", "自动升级程序V1.02"); }

bool DialogItemVisible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

TEST(ClientOnlineUpgrade, PromptStartsBriskliftClientClosesFilesReplacedClientBack)
{
    updateserver::Switches web;
    OnlineHome online;
    quotehost::Switches switches;
    switches.upgradeVersion = 9.5f;
    updateserver::CUpdateServer server(web);
    ASSERT_TRUE(server.Start(0));
    switches.upgradeAddress = server.BaseAddress() + "up/zexw.zip";
    ASSERT_TRUE(online.Make("client_online_upgrade", switches)) << online.error;
    const std::string& home = online.home;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\n");

    // The release on the update server: two files, one of them in a sub-folder.
    const std::string served = home + "web\\";
    for (const char* folder : {"web", "web\\up", "web\\files", "web\\files\\sub"})
        CreateDirectoryA((home + folder).c_str(), nullptr);
    const std::string dll = "new library", sub = "new sub file";
    WriteText(served + "files\\upgraded.dll", dll);
    WriteText(served + "files\\sub\\data.dat", sub);
    WriteText(served + "up\\zexw.txt", "9.50\r\n2\r\n" + server.BaseAddress() + "files\r\nupgraded.dll\r\n" +
                                           std::to_string(dll.size()) + "\r\n库\r\n" + Md5Hex(dll.data(), dll.size()) +
                                           "\r\nsub\\data.dat\r\n" + std::to_string(sub.size()) + "\r\n数据\r\n" +
                                           Md5Hex(sub.data(), sub.size()) + "\r\n新版本\r\n");
    web.folder = served;
    server.SetSwitches(web);
    WriteText(home + "upgraded.dll", "old library");
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "Brisklift.exe").c_str(), (home + "brisklift.exe").c_str(), FALSE));
    // Brisklift loads none of the client's libraries (it may replace them): the home has none.
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "upgrade_client_probe.exe").c_str(), (home + "zexw.exe").c_str(), FALSE));

    ClientProcess client;
    std::string failure;
    HWND main = LogIn(client, home, &failure);
    ASSERT_NE(main, nullptr) << failure;
    const DWORD pid = client.Id();
    // The prompt of the new version.
    HWND prompt = ExpectWindow(pid, WindowIs::OfClass("#32770").With(IDC_NEW_VERSION_UPGRADE), 120000);
    ASSERT_NE(prompt, nullptr) << "no upgrade prompt";
    PostMessageA(prompt, WM_COMMAND, MAKEWPARAM(IDC_NEW_VERSION_UPGRADE, BN_CLICKED), 0);

    HWND brisklift = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (brisklift = BriskliftDialog()) != nullptr; }, 60000))
        << "Brisklift did not start";
    PostMessageA(brisklift, WM_COMMAND, MAKEWPARAM(IDC_UPGRADE_NEXT, BN_CLICKED), 0);
    // "_CLOSECLIENT": the client ends by itself.
    DWORD code = 0;
    EXPECT_TRUE(PumpUntil([&] { return client.Ended(0, &code); }, 120000)) << "the client did not close";
    ASSERT_TRUE(PumpUntil(
        [&] {
            return DialogItemVisible(brisklift, IDC_UPGRADE_LIST) &&
                   IsWindowEnabled(GetDlgItem(brisklift, IDC_UPGRADE_NEXT));
        },
        60000));
    PostMessageA(brisklift, WM_COMMAND, MAKEWPARAM(IDC_UPGRADE_NEXT, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return DialogItemVisible(brisklift, IDC_UPGRADE_DONE_TITLE); }, 60000));
    EXPECT_EQ(ReadText(home + "upgraded.dll"), dll);
    EXPECT_EQ(ReadText(home + "sub\\data.dat"), sub);
    PostMessageA(brisklift, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return !ReadText(home + "restarted.txt").empty(); }, 60000));
    EXPECT_EQ(ReadText(home + "restarted.txt").compare(0, 12, "zexw connect"), 0) << ReadText(home + "restarted.txt");
    // Brisklift ends once it has started the client again (a copy left running would hold its one-copy mutex).
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(brisklift); }, 60000)) << "Brisklift did not end after 确定";
    std::vector<std::string> backups;
    ListFolderFiles(home + "Update", &backups, false);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(backups[0].find("_bak\\upgraded.dll"), std::string::npos) << backups[0];
    server.Stop();
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(home);
}

}  // namespace

// The client's side of an upgrade: a replacement ended half-way is undone before start-up reads any
// file, and a restart with "connect" takes the proxy from the newest backup the upgrade program wrote.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/app/client_process.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "upgrade/logic/replace_journal.h"
#include "upgrade/upgrade_files.h"

namespace {

TEST(ClientUpgrade, StartUndoesAnInterruptedReplacementAndTakesTheProxyOfTheUpgradeBackup)
{
    const std::string home = fixture::MakeTempFolder("client_upgrade");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    const std::string config = "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n"
                               "[Other]\r\nOnlyOne=1\r\n";
    // The backup holds the old connect.cfg with the user's proxy; the replaced one has none.
    const std::string backup = "Update\\2026121319_bak\\";
    CreateDirectoryA((home + "Update").c_str(), nullptr);
    CreateDirectoryA((home + backup).c_str(), nullptr);
    WriteText(home + backup + "connect.cfg", config + "[PROXY]\r\nHasProxy=1\r\nSockType=1\r\nProxyPort=1080\r\n"
                                                      "ProxyIP=10.1.2.3\r\n");
    WriteText(home + "connect.cfg", config);
    // An older upgrade's backup in the old place, without a proxy.
    CreateDirectoryA((home + "7_bak").c_str(), nullptr);
    WriteText(home + "7_bak\\connect.cfg", config);
    // A run ended while it replaced: marker.dat half new, added.dat new.
    WriteText(home + backup + "marker.dat", "old marker");
    WriteText(home + "marker.dat", "new mar");
    WriteText(home + "added.dat", "new file");
    ReplaceJournal journal;
    journal.phase = JournalPhase::Replace;
    journal.backupFolder = backup;
    journal.files = {{"marker.dat", true}, {"added.dat", false}};
    WriteText(home + kJournalName, FormatJournal(journal));

    ClientProcess client;
    const std::string exe = ProgramFolder() + "ZexW.exe";
    std::string command = "\"" + exe + "\" connect";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    SetEnvironmentVariableA("ZEXW_TIME_SCALE", std::to_string(kClientTimeScale).c_str());
    ASSERT_TRUE(CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, home.c_str(), &start,
                               &client.process));
    HWND login = ExpectWindow(client.Id(), LoginDialog(), 90000);
    ASSERT_NE(login, nullptr) << "the login dialog did not appear";
    EXPECT_EQ(ReadText(home + "marker.dat"), "old marker");
    EXPECT_FALSE(PathPresent(home + "added.dat"));
    EXPECT_FALSE(PathPresent(home + kJournalName));
    const std::string cfg = ReadText(home + "connect.cfg");
    EXPECT_NE(cfg.find("ProxyIP=10.1.2.3"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("ProxyPort=1080"), std::string::npos) << cfg;
    PostMessageA(login, WM_COMMAND, IDCANCEL, 0);
    DWORD code = 0;
    EXPECT_TRUE(PumpUntil([&] { return client.Ended(0, &code); }, 60000));
    fixture::RemoveFolder(home);
}

}  // namespace

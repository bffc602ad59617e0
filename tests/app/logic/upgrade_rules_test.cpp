// The upgrade prompt's rules and the trading command's backup order, without windows.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "app/logic/trading_rules.h"
#include "app/logic/upgrade_rules.h"

namespace {

// Takes the date apart by division: 20261212 gives year 2026 (tm_year 126), month 12 (tm_mon 11)
// and day 12. The -1 in tm_isdst lets mktime work out daylight saving for that date, so the hour
// stays the local hour asked for.
std::time_t LocalTime(int yyyymmdd, int hour)
{
    std::tm t = {};
    t.tm_year = yyyymmdd / 10000 - 1900;
    t.tm_mon = yyyymmdd / 100 % 100 - 1;
    t.tm_mday = yyyymmdd % 100;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

TEST(PendingUpgradeFile, ShortFileReadsAsFarAsItGoesAndNulsAreForced)
{
    PendingUpgradeRecord full;
    // With every byte set to 'A' the record holds no terminator, so the string lengths checked
    // below can come out finite and exact only if the reader writes its own NULs. The bytes
    // appended after the record must be ignored.
    std::memset(&full, 'A', sizeof full);
    full.flag = 1;
    std::string bytes(reinterpret_cast<const char*>(&full), sizeof full);
    PendingUpgradeRecord r = PendingUpgradeFromBytes(bytes + "extra bytes");
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(std::strlen(r.address), 118u);
    EXPECT_EQ(std::strlen(r.notes), 2046u);

    // Ten bytes cover the flag (1), the version (4) and the first five characters of the address.
    r = PendingUpgradeFromBytes(bytes.substr(0, 10));
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(std::strlen(r.address), 5u);  // offsets 5-9 from the file, the rest zero
    EXPECT_EQ(r.notes[0], 0);

    r = PendingUpgradeFromBytes("");
    EXPECT_EQ(r.flag, 0);
    const float version = r.version;  // a packed field: read by value
    EXPECT_EQ(version, 0.0f);
}

TEST(UpgradePrompt, FlagAndMuteTable)
{
    const std::time_t now = LocalTime(20261212, 15);
    struct Case {
        int flag;
        bool muted;
        int muteDate;
        bool shown;
        bool mutedAfter;
    } cases[] = {
        {0, false, 0, false, false},      {1, false, 0, true, false},
        {1, true, 0, false, true},         // muted without a date: never shown
        {1, true, 20261206, false, true},  // 6 days ago
        {1, true, 20261205, true, false},  // 7 days ago: shown, mute cleared
        {2, true, 20261211, true, false},  // forced: even when muted yesterday
        {3, true, 20261211, true, false},  // above 2: like forced
        {-1, false, 0, false, false},      // 255 read as a signed byte
        {255, false, 0, false, false},
    };
    // The mute is built anew for each row because UpgradePromptDue clears it in place when the
    // prompt falls due.
    for (const Case& c : cases) {
        UpgradeMute mute{c.muted, c.muteDate};
        EXPECT_EQ(UpgradePromptDue(c.flag, mute, now), c.shown) << c.flag << " " << c.muteDate;
        EXPECT_EQ(mute.aWeekNoHint, c.mutedAfter) << c.flag << " " << c.muteDate;
    }
    // From the start of 5 December to 15:00 on the 12th is 7 days and 15 hours; the part day is
    // dropped.
    EXPECT_EQ(WholeDaysSince(20261205, now), 7);
    EXPECT_EQ(WholeDaysSince(20261212, LocalTime(20261212, 0)), 0);
    // Month 13, day 99 is no calendar date and counts as 0 days.
    EXPECT_EQ(WholeDaysSince(20261399, now), 0);
}

TEST(UpgradePrompt, CommandLineIsCheckedAgainstItsRoom)
{
    std::string line;
    ASSERT_TRUE(BuildUpgradeCommand("http://up.example/zexw.zip", "6.01", &line));
    EXPECT_EQ(line, "brisklift http://up.example/zexw.zip&zexw&6.01");

    // The longest pending address (118 characters) with an 8-character version fits.
    ASSERT_TRUE(BuildUpgradeCommand(std::string(118, 'a').c_str(), "12345678", &line));
    // 10 for "brisklift ", 118 for the address, 6 for "&zexw&" and 8 for the version make 142.
    EXPECT_EQ(line.size(), 10u + 118 + 6 + 8);
    // A package name that makes the line longer than 255 characters is refused.
    const std::string address = FixedPackageAddress(std::string(240, 'z'));
    EXPECT_FALSE(BuildUpgradeCommand(address.c_str(), "5.57", &line));
    // A refusal also empties the output, which still held the 142 characters of the call before.
    EXPECT_TRUE(line.empty());
    // Compared from "/products/" on, so the host part of the address is left open.
    EXPECT_EQ(FixedPackageAddress("zexw3_tcpip").substr(FixedPackageAddress("zexw3_tcpip").find("/products/")),
              "/products/hoist/zexw3_tcpip.zip");
}

TEST(UpgradePrompt, TitleSaysForcedOnlyForFlagTwo)
{
    PendingUpgradeRecord r = PendingUpgradeFromBytes("");
    r.version = 6.5f;
    r.flag = 1;
    EXPECT_EQ(NewVersionTitle(r), "客户端新版本V6.5000");
    r.flag = 2;
    EXPECT_EQ(NewVersionTitle(r), "客户端新版本V6.5000, 你的版本太低,必须升级!");
    // Flag 3 prompts like a forced upgrade in the table above, but its title stays the plain one.
    r.flag = 3;
    EXPECT_EQ(NewVersionTitle(r), "客户端新版本V6.5000");
}

TEST(TradeBackups, HighestFirstAtMostFourAndOnlyNumberedFolders)
{
    auto folders = [](std::initializer_list<const char*> names) {
        std::vector<FolderEntry> list;
        for (const char* n : names) list.push_back({n, true});
        return list;
    };
    // The order is by number; as text, "12_bak" would sort below "3_bak" and "7_bak".
    EXPECT_EQ(BackupTryOrder(folders({"3_bak", "12_bak", "7_bak"})), (std::vector<int>{12, 7, 3}));
    EXPECT_EQ(BackupTryOrder(folders({"1_bak", "2_bak", "3_bak", "4_bak", "5_bak", "6_bak"})),
              (std::vector<int>{6, 5, 4, 3}));
    EXPECT_TRUE(BackupTryOrder(folders({"old_bak", "0_bak", ".5_bak"})).empty());
    std::vector<FolderEntry> withFile = folders({"2_bak"});
    // The false marks an entry that is not a folder; as a folder, 9 would come first.
    withFile.push_back({"9_bak", false});
    EXPECT_EQ(BackupTryOrder(withFile), (std::vector<int>{2}));
    // The number passed in is not itself an answer: with 12 given the result is 7, and with 3 as
    // the sole folder and 3 given it is 0.
    EXPECT_EQ(LatestBackupNumber(folders({"3_bak", "12_bak", "7_bak"}), 12), 7);
    EXPECT_EQ(LatestBackupNumber(folders({"3_bak"}), 3), 0);
}

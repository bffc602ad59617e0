// The host lists of connect.cfg, the proxy import and the refresh periods.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/host_table.h"
#include "net/refresh_period.h"
#include "tests/harness/test_files.h"

namespace {

// Writes small configuration files into scratch folders, runs the load, save and import calls on
// them, and checks the resulting tables or the keys read back from disk. One fixture text feeds
// both the load test and the save round trip, so the expected numbers there come from its odd
// values. Keys are read through the Windows profile API, which ignores case in section names and
// returns "<missing>" for an absent key, so absence differs from an empty value. The refresh
// period cases need no file: they pass numbers in directly, then set two globals.
std::string Profile(const std::string& file, const char* section, const char* key)
{
    char buffer[512];
    GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

// Sixty quote hosts, three information hosts with a primary beyond them, no trading hosts and a
// negative count of extended-market hosts.
std::string HostFixture()
{
    // Both the count of 60 and the primary of 55 lie beyond the 50 entries expected in a loaded
    // table, so they must come back as 50 and index 49.
    std::string text = "[HQHOST]\r\nHostNum=60\r\nPrimaryHost=55\r\nKeepMe=quote section key\r\n";
    char line[200];
    for (int i = 1; i <= 60; ++i) {
        std::snprintf(line, sizeof line, "HostName%02d=行情主站%d\r\nIPAddress%02d=10.0.%d.%d\r\n", i, i, i, i / 10, i);
        text += line;
        // Multiples of three get no port key, so slot 2 must show the default, while Port01 is
        // 7001.
        if (i % 3 != 0) {
            std::snprintf(line, sizeof line, "Port%02d=%d\r\n", i, 7000 + i);
            text += line;
        }
    }
    // Port01 exceeds 16 bits, Port02 is absent and Port03 is zero: three ways to arrive at the
    // default 7711. The second name and address have 60 characters, of which 47 are expected to be
    // kept.
    text += "[INFOHOST]\r\nHostNum=3\r\nPrimaryHost=9\r\nInfo=1\r\n"
            "HostName01=资讯一\r\nIPAddress01=info1.example\r\nPort01=70000\r\n"
            "HostName02=" +
            std::string(60, 'n') + "\r\nIPAddress02=" + std::string(60, 'a') +
            "\r\n"
            "HostName03=资讯三\r\nIPAddress03=info3.example\r\nPort03=0\r\n"
            "[WTHOST]\r\nEXTERNWT=1\r\n"
            "[dshost]\r\nHostNum=-3\r\nPrimaryHost=-7\r\n"
            "[Other]\r\nLogoTimeOut=5\r\n";
    return text;
}

// Compares the whole structure, so slots past HostNum and bytes after a string's terminator count
// as well.
bool SameTable(const HostTable& a, const HostTable& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(HostTable, LoadClampsCountsAndPrimaryIndices)
{
    std::string cfg = ScratchFolder("hosts", "load") + "connect.cfg";
    WriteText(cfg, HostFixture());
    static HostTable quote, info, trade, ext;
    LoadHostTable(&quote, &info, &trade, &ext, true, cfg);

    EXPECT_EQ(quote.HostNum, 50);
    EXPECT_EQ(quote.PrimaryHost, 49);
    EXPECT_STREQ(quote.HostName[0], "行情主站1");
    EXPECT_STREQ(quote.IPAddress[49], "10.0.5.50");
    EXPECT_EQ(quote.Port[0], 7001);
    EXPECT_EQ(quote.Port[2], 7709);  // no Port03: the list's default
    EXPECT_EQ(quote.HostName[49][0] != 0, true);

    EXPECT_EQ(info.HostNum, 3);
    EXPECT_EQ(info.PrimaryHost, 2);
    EXPECT_EQ(std::strlen(info.HostName[1]), 47u);
    EXPECT_EQ(std::strlen(info.IPAddress[1]), 47u);
    EXPECT_EQ(info.Port[0], 7711);  // 70000 does not fit a port
    EXPECT_EQ(info.Port[1], 7711);
    EXPECT_EQ(info.Port[2], 7711);

    EXPECT_EQ(trade.HostNum, 0);
    // An empty list has primary -1, whether the key is absent, as here, or negative, as in the
    // dshost section.
    EXPECT_EQ(trade.PrimaryHost, -1);
    EXPECT_EQ(ext.HostNum, 0);
    EXPECT_EQ(ext.PrimaryHost, -1);

    // Without the flag the primary index is the caller's own.
    quote.PrimaryHost = 7;
    // Passing null for the other lists loads one list alone. The 7 set above differs from the 49
    // the file would give, so an overwrite would show.
    LoadHostTable(&quote, nullptr, nullptr, nullptr, false, cfg);
    EXPECT_EQ(quote.PrimaryHost, 7);
    EXPECT_EQ(quote.HostNum, 50);
}

TEST(HostTable, SavedListsLoadAgainUnchangedAndOtherKeysSurvive)
{
    std::string cfg = ScratchFolder("hosts", "save") + "connect.cfg";
    WriteText(cfg, HostFixture());
    static HostTable quote, info, trade, ext;
    LoadHostTable(&quote, &info, &trade, &ext, true, cfg);
    SaveHostTable(&quote, &info, &trade, &ext, true, cfg);

    // Static storage starts zeroed, as for the first set; with automatic storage, bytes the loader
    // leaves alone could differ and fail the comparison.
    static HostTable quote2, info2, trade2, ext2;
    LoadHostTable(&quote2, &info2, &trade2, &ext2, true, cfg);
    EXPECT_TRUE(SameTable(quote, quote2));
    EXPECT_TRUE(SameTable(info, info2));
    EXPECT_TRUE(SameTable(trade, trade2));
    EXPECT_TRUE(SameTable(ext, ext2));

    EXPECT_EQ(Profile(cfg, "HQHOST", "HostNum"), "50");
    EXPECT_EQ(Profile(cfg, "HQHOST", "KeepMe"), "quote section key");
    EXPECT_EQ(Profile(cfg, "INFOHOST", "Info"), "1");
    // The substituted default is what gets saved, not the 70000 that was read.
    EXPECT_EQ(Profile(cfg, "INFOHOST", "Port01"), "7711");
    // Empty lists leave their sections as they were.
    EXPECT_EQ(Profile(cfg, "WTHOST", "HostNum"), "<missing>");
    EXPECT_EQ(Profile(cfg, "WTHOST", "EXTERNWT"), "1");
    EXPECT_EQ(Profile(cfg, "DSHOST", "HostNum"), "-3");
    EXPECT_EQ(Profile(cfg, "Other", "LogoTimeOut"), "5");
}

TEST(HostTable, ProxyImportFromAnOlderConfiguration)
{
    std::string home = ScratchFolder("hosts", "import");
    ConfigPaths.home = home;
    std::string old = home + "old_connect.cfg";
    WriteText(old, "[PROXY]\r\nHasProxy=1\r\nSockType=1\r\nProxyIP=" + std::string(150, '9') +
                       "\r\nProxyUser=用户\r\nProxyPass=secret\r\n"
                       "[VUVIVEDU]\r\nbuse=1\r\nIP=relay.example\r\n");
    // HasProxy=0 leaves room for the import, and the Other section shows that unrelated keys
    // survive it.
    WriteText(home + "connect.cfg", "[PROXY]\r\nHasProxy=0\r\n[Other]\r\nKeep=yes\r\n");

    EXPECT_EQ(ImportProxySettings(old), 1);
    std::string cfg = home + "connect.cfg";
    EXPECT_EQ(Profile(cfg, "PROXY", "HasProxy"), "1");
    EXPECT_EQ(Profile(cfg, "PROXY", "SockType"), "1");
    // The old file has no ProxyPort, so the import writes 80 itself; HasVuvIvedu and Port below
    // are filled in the same way.
    EXPECT_EQ(Profile(cfg, "PROXY", "ProxyPort"), "80");
    // The old address has 150 characters and is cut to 98, well within the 512-byte buffer of the
    // reader, so the cut is the import's.
    EXPECT_EQ(Profile(cfg, "PROXY", "ProxyIP"), std::string(98, '9'));
    EXPECT_EQ(Profile(cfg, "PROXY", "ProxyUser"), "用户");
    EXPECT_EQ(Profile(cfg, "PROXY", "ProxyPass"), "secret");
    EXPECT_EQ(Profile(cfg, "VUVIVEDU", "HasVuvIvedu"), "0");
    EXPECT_EQ(Profile(cfg, "VUVIVEDU", "buse"), "1");
    EXPECT_EQ(Profile(cfg, "VUVIVEDU", "IP"), "relay.example");
    EXPECT_EQ(Profile(cfg, "VUVIVEDU", "Port"), "443");
    EXPECT_EQ(Profile(cfg, "Other", "Keep"), "yes");

    // The home file has a proxy now: a second import changes nothing.
    WriteText(old, "[PROXY]\r\nHasProxy=1\r\nProxyIP=other.example\r\n");
    std::string before = ReadText(cfg);
    EXPECT_EQ(ImportProxySettings(old), 0);
    EXPECT_EQ(ReadText(cfg), before);
}

TEST(RefreshPeriods, FromTheSettings)
{
    // Without either flag the quote period is the seconds plus two, so 4 gives 6000, and 0 or less
    // gives 3000. With shortRefresh it is the plain seconds, capped at 3600000. The short period
    // is half the seconds, with a floor of 2500, or 2000 under shortRefresh: 10 gives 5000, 1
    // gives 2000. The first flag fixes both, at 3000 and 800.
    struct Case {
        bool flag;
        bool shortRefresh;
        int seconds;
        int quote;
        int shortMs;
    } cases[] = {
        {false, false, 4, 6000, 2500},   {false, true, 4, 4000, 2000},   {true, false, 4, 3000, 800},
        {false, false, 10, 12000, 5000}, {false, true, 10, 10000, 5000}, {false, true, 1, 1000, 2000},
        {false, false, 0, 3000, 2500},   {false, false, -5, 3000, 2500}, {false, true, 2000000000, 3600000, 1800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ComputeQuoteRefreshMs(c.flag, c.shortRefresh, c.seconds), c.quote);
        EXPECT_EQ(ComputeShortRefreshMs(c.flag, c.shortRefresh, c.seconds), c.shortMs);
    }

    // The Get functions take their seconds and short flag from these globals: 6 gives 6 + 2 = 8
    // seconds and a half of 3000.
    UserSettings.hqRefreshTime = 6;
    ConnectCfg.shortRefreshHq = 0;
    EXPECT_EQ(GetQuoteRefreshMs(false), 8000);
    EXPECT_EQ(GetShortRefreshMs(false), 3000);
    EXPECT_EQ(GetQuoteRefreshMs(true), 3000);
    EXPECT_EQ(GetShortRefreshMs(true), 800);
}

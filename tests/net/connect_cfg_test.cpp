// connect.cfg, dsmarket.dat and userhost.cfg: every clamp of the loader, the saver, and a load after
// the save that gives the same settings.
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ext_market.h"

#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/host_table.h"
#include "net/proxy_settings.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"

namespace {

// The proxy and relay settings the last load read.
ProxySettings LoadedProxy;

// Win32 profile lookup of one key as text. A key that is absent comes back as "<missing>", which
// tells it apart from one with an empty value; a text over 511 characters would be cut to fit the
// buffer.
std::string Profile(const std::string& file, const char* section, const char* key)
{
    char buffer[512];
    GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

// Filled by the message hook that SetUp installs. SetUp empties it once per test, not per load, so
// a test that loads twice sees the warnings of both loads.
std::vector<std::string> Warnings;

void RecordWarning(const char* text) { Warnings.push_back(text); }

// Input for the host clamps: PrimaryHost=9 with two hosts and -4 with one host are both out of
// range, and the DSHOST entry has no port. The text stops in the middle of a line, after
// "BakIPAddress=", so it is no complete file until FullConnect adds the rest.
const char kFullConnect[] = "[USER]\r\nUserName=张三\r\nSavePass=1\r\n"
                            "[HQHOST]\r\nHostNum=2\r\nPrimaryHost=9\r\n"
                            "HostName01=深圳主站\r\nIPAddress01=10.0.0.1\r\nPort01=7709\r\n"
                            "HostName02=上海主站\r\nIPAddress02=quote.example\r\nPort02=7719\r\n"
                            "[DSHOST]\r\nHostNum=1\r\nPrimaryHost=-4\r\nHostName01=扩展\r\nIPAddress01=10.0.0.9\r\n"
                            "[WTHOST]\r\nEXTERNWT=1\r\nKavioDLLWt=2\r\n"
                            "[INFOHOST]\r\nInfo=1\r\n"
                            // One section serves both spellings: the profile functions ignore case.
                            "[UserHost]\r\nIPAddress=10.1.1.1\r\nPort=7716\r\nBakIPAddress=";

std::string FullConnect()
{
    std::string text = kFullConnect;
    // The first literal must start with the backup address, since it finishes the line left open
    // above. No backup port follows, so the default is tested. JyLogin_Str has 12 characters of
    // two bytes each, 24 bytes; 17 bytes of room hold eight of them, and the odd byte left over
    // must not keep half a character.
    text += "10.1.1.2\r\n"
            "GuestLogin=0\r\nJyLogin=1\r\nJyLogin_Str=交易帐户名称很长很长很长\r\nDialogRegister=1\r\n"
            "Web_RegisterURL=http://reg.example/\r\n"
            "[EXTERN]\r\nWebPageURL0=http://a.example/\r\nWebPageName0=甲\r\n"
            "WebPageURL1=http://b.example/\r\nWebPageName1=乙\r\n"
            "WebPageURL3=http://d.example/\r\nWebPageName3=丁\r\nAlongPathFile=along.txt\r\n"
            "[PROXY]\r\nHasProxy=1\r\nSockType=0\r\nProxyPort=1080\r\nProxyIP=proxy.example\r\n"
            "ProxyUser=u\r\nProxyPass=p\r\n"
            "[VUVIVEDU]\r\nHasVuvIvedu=0\r\nbuse=1\r\nIP=relay.example\r\n"
            "[Other]\r\nPreName=测试\r\nLogoTimeOut=0\r\nUseLocalData=1\r\ndocpath=D:\\行情数据\r\n"
            "AtOnceDown=1\r\nNoHoist=0\r\nEnableNLB=0\r\nForumURL=\r\nMaxFluxCount=100\r\n"
            "ShortRefreshHQ=1\r\nUnknownKey=survives\r\n"
            "[Integrity]\r\nChatAreaNum=3\r\n"
            "ChatAreaStr01=资讯\r\nAreaType01=1\r\nSwitchRefresh01=1\r\nChatURL01=http://area1.example/\r\n"
            "URLDataNum01=12\r\n";
    char line[128];
    // Twelve items match URLDataNum01=12 but are two more than the ten that the test expects to be
    // kept. Each pass adds both the type and the field name, with k in both, so a shifted item
    // shows up in its values.
    for (int k = 1; k <= 12; ++k) {
        std::snprintf(line, sizeof line, "URLDataType_01_%02d=%d\r\nURLDataField_01_%02d=field%d\r\n", k, k, k, k);
        text += line;
    }
    // Area 2 has the kind that is dropped, so area 3 should land at index 1 of the loaded list.
    // BtnNum=25 goes with one well-formed button, which must not be read either.
    text += "ChatAreaStr02=隐藏\r\nAreaType02=2\r\nChatURL02=http://hidden.example/\r\n"
            "ChatAreaStr03=第三\r\nAreaType03=8\r\nChatURL03=http://area3.example/\r\nSwitchRefresh03=0\r\n"
            "[VitalBtn]\r\nBtnNum=25\r\nBtnStr01=不读\r\nBtnType01=1\r\n";
    return text;
}

std::string FullMarkets()
{
    // MarketNum claims 100, the loop writes keys up to 70, and 64 are expected to be loaded, so
    // the cap is reached while there are still real entries to read.
    std::string text = "[Market]\r\nMarketNum=100\r\n";
    char line[128];
    for (int i = 1; i <= 70; ++i) {
        // The name is skipped together with the id. Numbering goes on at 06, so the loader has to
        // step over the gap instead of ending the list there.
        if (i == 5) continue;  // Market05 missing: id 1
        std::snprintf(line, sizeof line, "Market%02d=%d\r\nMarketName%02d=市场%d\r\n", i, i + 10, i, i);
        text += line;
    }
    // The sets hold ids out of range (99 and 300), a trailing comma, and a jump from 02 to 04. As
    // 300 cut to a byte would be 44, the 0 expected in its place shows a range check and not a
    // wrap.
    text += "[GUISet]\r\nGUIMarket01=港股\r\nGUIMarketSet01=33,99,31\r\n"
            "GUIMarket02=期货\r\nGUIMarketSet02=28,300,29,\r\n"
            "GUIMarket04=不读\r\nGUIMarketSet04=12\r\n";
    return text;
}

std::string FullBranches()
{
    // The first four branches each carry one case: complete, without a name, without an id but
    // with a name of 60 characters, and with an id of 14 digits. Numbers 5 to 189 are left out
    // altogether.
    std::string text = "[YYBInfo]\r\nYYBNum=250\r\nPrimaryYYB=3\r\n"
                       "YYBINFO_ID01=0101\r\nYYBINFO_STR01=总部营业部\r\n"
                       "YYBINFO_ID02=0102\r\n"
                       "YYBINFO_STR03=" +
                       std::string(60, 'b') +
                       "\r\n"
                       "YYBINFO_ID04=12345678901234\r\n";
    char line[128];
    // The run crosses the limit of 200 expected by the test, so the last entry kept has a name
    // that gives its own number. From 100 on, %02d prints three digits, as the width is a minimum.
    for (int i = 190; i <= 250; ++i) {
        std::snprintf(line, sizeof line, "YYBINFO_ID%02d=%d\r\nYYBINFO_STR%02d=营业部%d\r\n", i, i, i, i);
        text += line;
    }
    return text;
}

// Every setting the loaders fill, as text, so two loads can be compared whole.
std::string Snapshot()
{
    // The save and reload tests compare nothing but this text, so a new setting has to be streamed
    // here as well or its loss in a save goes unnoticed.
    std::ostringstream s;
    const ConnectConfig& c = ConnectCfg;
    s << c.userName << '|' << c.savePass << '|' << c.externWt << c.kavioDllWt << c.info << '|' << c.userHostAddress
      << ':' << c.userHostPort << '|' << c.userHostBackupAddress << ':' << c.userHostBackupPort << '|' << c.guestLogin
      << c.registerLogin << c.jyLogin << c.specIpLogin << '|' << c.guestLoginStr << ',' << c.registerLoginStr << ','
      << c.jyLoginStr << ',' << c.specIpLoginStr << '|' << c.dialogRegister << c.canDelMySelf << c.miscJyStyle
      << c.hasAutoRelation << c.hasWebRelation << c.enableUserName << c.onlyWebUser << '|' << c.webRegisterUrl << '|'
      << c.webUserInfoUrl << '|' << c.hasVuvIvedu << '|' << c.hasUserHost << c.hasCustomPad << c.hasWebInfo
      << c.autoConnectIn << c.autoLogo << c.everyFirstHost << c.enableNlb << c.nlbOnLogo << c.randSwitch << c.hintSwitch
      << '|' << c.reConnectNum << '|' << c.logoTimeOut << '|' << c.canUsedConnectEver << c.forbidOtherHost
      << c.restRightBtn << c.showVersoin << '|' << c.logoAdvert << '|' << c.preName << '|' << c.titleName << '|'
      << c.versionTitle << '|' << c.sysMark << '|' << c.helpUrl << '|' << c.aboutUrl << '|' << c.emailStr << '|'
      << c.emailUrl << '|' << c.corp << '|' << c.corpWeb << '|' << c.forumUrl << '|' << c.hoistZip << '|' << c.noHoist
      << c.whichHoistInfo << c.riskPost << c.hasExDay << c.atOnceDown << c.diffVolMode << c.webKeyGuy << c.useLocalData
      << '|' << c.dataPath << '|' << c.alwaysMovingInfo << c.vardVersion << c.littleFluxVersion << '|' << c.maxFluxCount
      << '|' << c.debugMode << '|' << c.otherFileName << '|' << c.shortRefreshHq << c.gpGrade << c.hasPwmc
      << c.autoConnectPwmc << '|' << c.alongPathFile << '\n';
    for (const WebPageLink& w : c.webPages) s << "web " << w.url << ' ' << w.name << '\n';
    s << "areas " << c.hasAreaType3 << c.hasAreaType8 << c.hasAreaType9 << '\n';
    for (const InfoArea& a : c.infoAreas) {
        s << "area " << a.name << ' ' << int(a.type) << ' ' << int(a.switchRefresh) << ' ' << a.url;
        for (const UrlDataItem& i : a.items) s << ' ' << int(i.type) << '=' << i.field;
        s << '\n';
    }
    for (const VitalButton& b : c.vitalButtons)
        s << "button " << b.caption << ' ' << int(b.type) << ' ' << b.execFile << ' ' << b.commandId << '\n';
    s << "markets " << ExtMarkets.count;
    for (const ExtMarket& m : ExtMarkets.markets) s << ' ' << int(m.id) << '=' << m.name;
    s << '\n';
    for (const MarketGroup& g : ExtMarkets.groups) {
        s << "group " << g.name;
        // A stream prints uint8_t as a character, so without the cast id 10 would come out as a
        // line break and not as a number.
        for (uint8_t id : g.ids) s << ' ' << int(id);
        s << '\n';
    }
    s << "branches " << BranchList.primary;
    for (const BranchEntry& b : BranchList.entries) s << ' ' << b.id << '=' << b.name;
    s << '\n';
    // Rows past HostNum are left out, so remains of an earlier, longer list can't make two equal
    // loads look different. An empty table prints its count and primary alone.
    for (const HostTable* t : {&QuoteHostTable, &ExtHostTable}) {
        s << "hosts " << t->HostNum << ' ' << t->PrimaryHost;
        for (int i = 0; i < t->HostNum; ++i) s << ' ' << t->HostName[i] << '@' << t->IPAddress[i] << ':' << t->Port[i];
        s << '\n';
    }
    const ProxySettings& p = LoadedProxy;
    // These stream operators take numbers by value, so the fields of the packed record can be
    // written directly, without the copies that EXPECT_EQ needs.
    s << "proxy " << p.HasProxy << ' ' << int(p.SockType) << ' ' << p.ProxyPort << ' ' << p.ProxyIP << ' '
      << p.ProxyUser << ' ' << p.ProxyPass << ' ' << p.RelayMode << ' ' << p.RelayIP << ' ' << p.RelayPort << '\n';
    // The two switches that user.ini keeps under the keys SimpleMode and NLB.
    s << "user " << UserSettings.simpleMode << UserSettings.fastestHost << '\n';
    return s.str();
}

// Gives each test a folder named after it and routes message boxes into Warnings. The settings
// themselves are globals that outlive a test, so a test has to call LoadAll before it looks at
// them.
class ConnectCfgTest : public ::testing::Test {
protected:
    ShellAnswers shell;
    void SetUp() override
    {
        // The test's name is available here because SetUp runs inside the current test. The user
        // folder is appended without a separator, so the home path has to end in a backslash.
        ConfigPaths.home = ScratchFolder("cfg", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ConfigPaths.user = ConfigPaths.home + "T0002\\";
        // CreateDirectoryA makes just the last level, so the home folder must exist by now. The
        // result is ignored: a folder left by an earlier run makes the call fail but serves as
        // well.
        CreateDirectoryA(ConfigPaths.user.c_str(), nullptr);
        Warnings.clear();
        // Stands in for the real box, which would stop the run until someone clicked it. The text
        // is copied into a string, so it stays valid after the call; 1 is what MessageBoxA returns
        // for OK.
        shell->message = [](HWND, const char* text, const char*, unsigned) {
            RecordWarning(text);
            return 1;
        };
        // Back to the initial values, since a test may change these switches. It has to happen
        // here, before the test body sets its own.
        UserSettings = UserSwitches();
    }

    // The proxy settings come back through the argument, the others land in globals. A second call
    // overwrites the first one's result, so take a Snapshot before loading again.
    void LoadAll()
    {
        LoadConfig(LoadedProxy);
        LoadBranchList();
    }
};

}  // namespace

TEST_F(ConnectCfgTest, FullConfigurationWithEveryClamp)
{
    WriteText(ConfigPaths.HomeFile("connect.cfg"), FullConnect());
    WriteText(ConfigPaths.HomeFile("dsmarket.dat"), FullMarkets());
    WriteText(ConfigPaths.HomeFile("userhost.cfg"), FullBranches());
    // Starts at 1 so that the 0 checked below must come from the load. The file has EnableNLB=0;
    // the sparse test has EnableNLB=1 and keeps its 1.
    UserSettings.fastestHost = 1;
    LoadAll();
    const ConnectConfig& c = ConnectCfg;

    EXPECT_TRUE(Warnings.empty());
    EXPECT_EQ(c.userName, "张三");
    EXPECT_EQ(c.savePass, 1);
    EXPECT_EQ(QuoteHostTable.HostNum, 2);
    // The index counts from 0: 9 is brought down to the last of two hosts, 1. The -4 of the other
    // table is brought up to 0.
    EXPECT_EQ(QuoteHostTable.PrimaryHost, 1);
    EXPECT_EQ(QuoteHostTable.Port[1], 7719);
    EXPECT_EQ(ExtHostTable.HostNum, 1);
    EXPECT_EQ(ExtHostTable.PrimaryHost, 0);
    EXPECT_EQ(ExtHostTable.Port[0], 7720);
    EXPECT_EQ(c.externWt, 1);
    EXPECT_EQ(c.kavioDllWt, 2);
    EXPECT_EQ(c.info, 1);
    EXPECT_EQ(c.userHostAddress, "10.1.1.1");
    EXPECT_EQ(c.userHostPort, 7716);
    EXPECT_EQ(c.userHostBackupAddress, "10.1.1.2");
    EXPECT_EQ(c.userHostBackupPort, 7715);
    EXPECT_EQ(c.guestLogin, 0);
    EXPECT_EQ(c.registerLogin, 1);
    EXPECT_EQ(c.jyLogin, 1);
    // A text of 18 with its terminator, never ending in half a character.
    EXPECT_EQ(c.jyLoginStr, "交易帐户名称很长");
    EXPECT_EQ(c.guestLoginStr, "浏览用户");
    EXPECT_EQ(c.dialogRegister, 1);
    EXPECT_EQ(c.webRegisterUrl, "http://reg.example/");

    ASSERT_EQ(c.webPages.size(), 2u);  // the pair 2 is missing, so 3 is never read
    EXPECT_EQ(c.webPages[1].name, "乙");
    EXPECT_EQ(c.alongPathFile, "along.txt");

    // Fields of the packed record are copied out: a reference to them would be misaligned.
    EXPECT_EQ(int(LoadedProxy.HasProxy), 1);
    EXPECT_EQ(int(LoadedProxy.SockType), 0);
    EXPECT_EQ(int(LoadedProxy.ProxyPort), 1080);
    EXPECT_STREQ(LoadedProxy.ProxyIP, "proxy.example");
    EXPECT_EQ(int(LoadedProxy.RelayMode), 0);  // buse without HasVuvIvedu
    EXPECT_STREQ(LoadedProxy.RelayIP, "relay.example");
    EXPECT_EQ(int(LoadedProxy.RelayPort), 443);

    EXPECT_EQ(c.preName, "测试");
    // The file sets PreName but no title, so the title is made of that name and a fixed ending.
    EXPECT_EQ(c.titleName, "测试证券分析交易系统");
    EXPECT_EQ(c.corp, "访问网站");
    EXPECT_EQ(c.corpWeb, kDefaultCorpWeb);
    // ForumURL is present in the file with an empty value, and that still gives the default.
    EXPECT_EQ(c.forumUrl, kDefaultForumUrl);
    EXPECT_EQ(c.hoistZip, "zexw3_tcpip");
    EXPECT_EQ(c.sysMark, "Ventorix");
    EXPECT_EQ(c.versionTitle, "ZexW");
    // Zero is not accepted as a timeout and becomes 8, as does the -3 of the sparse test.
    EXPECT_EQ(c.logoTimeOut, 8);
    EXPECT_EQ(c.useLocalData, 1);
    // The file's path has no backslash at its end; the loader adds one.
    EXPECT_EQ(c.dataPath, "D:\\行情数据\\");
    // The file asks for 1, but it also sets UseLocalData=1. The sparse test asks for the same
    // without local data and keeps the 1.
    EXPECT_EQ(c.atOnceDown, 0);
    EXPECT_EQ(c.noHoist, 1);  // forced by the local data
    EXPECT_EQ(c.maxFluxCount, 100);
    EXPECT_EQ(c.whichHoistInfo, 2);
    EXPECT_EQ(c.enableNlb, 0);
    EXPECT_EQ(UserSettings.fastestHost, 0);
    EXPECT_EQ(c.shortRefreshHq, 1);

    ASSERT_EQ(c.infoAreas.size(), 2u);
    EXPECT_EQ(c.infoAreas[0].name, "资讯");
    EXPECT_EQ(c.infoAreas[0].items.size(), 10u);
    EXPECT_EQ(c.infoAreas[0].items[9].field, "field10");
    EXPECT_EQ(c.infoAreas[0].items[9].type, 10);
    EXPECT_EQ(c.infoAreas[1].name, "第三");
    EXPECT_EQ(c.infoAreas[1].type, 8);
    EXPECT_EQ(c.infoAreas[1].url, "http://area3.example/");
    EXPECT_TRUE(c.hasAreaType8);
    EXPECT_FALSE(c.hasAreaType3);
    EXPECT_TRUE(c.vitalButtons.empty());  // 25 buttons are more than the bar holds

    EXPECT_EQ(ExtMarkets.count, 64);
    ASSERT_EQ(ExtMarkets.markets.size(), 64u);
    EXPECT_EQ(ExtMarkets.markets[0].id, 11);
    // Index 4 is the missing Market05. It keeps its place with id 1 and an empty name, unlike a
    // missing web page, which ends its list.
    EXPECT_EQ(ExtMarkets.markets[4].id, 1);
    EXPECT_EQ(ExtMarkets.markets[4].name, "");
    EXPECT_EQ(ExtMarkets.markets[63].id, 74);
    // The stock table's market loader sees the same list.
    ASSERT_EQ(LiveExtSide().listed.count, 64);
    EXPECT_EQ(LiveExtSide().listed.ids[0], 11);
    EXPECT_EQ(LiveExtSide().listed.ids[63], 74);
    EXPECT_STREQ(LiveExtSide().listed.names[4], "");
    ASSERT_EQ(ExtMarkets.groups.size(), 2u);
    EXPECT_EQ(ExtMarkets.groups[0].name, "港股");
    // The bad id 99 becomes 0 in its place and is not removed, so 31 stays third.
    EXPECT_EQ(ExtMarkets.groups[0].ids, (std::vector<uint8_t>{33, 0, 31}));
    EXPECT_EQ(ExtMarkets.groups[1].ids, (std::vector<uint8_t>{28, 0, 29}));

    EXPECT_EQ(BranchList.primary, 3);
    ASSERT_EQ(BranchList.entries.size(), 200u);
    EXPECT_EQ(BranchList.entries[0].id, "0101");
    EXPECT_EQ(BranchList.entries[0].name, "总部营业部");
    // A missing name or id is read as "00", and the entry still counts.
    EXPECT_EQ(BranchList.entries[1].name, "00");
    EXPECT_EQ(BranchList.entries[2].id, "00");
    EXPECT_EQ(BranchList.entries[2].name, std::string(47, 'b'));
    EXPECT_EQ(BranchList.entries[3].id, "1234567890");
    // Index 199 is branch number 200, which holds only if the absent numbers 5 to 189 took up
    // places too.
    EXPECT_EQ(BranchList.entries[199].name, "营业部200");
}

TEST_F(ConnectCfgTest, SparseConfigurationUsesDefaultsAndWarnsOnce)
{
    // Takes the other side of several choices in the full test: no hosts, relay allowed,
    // EnableNLB=1, no local data. ChatAreaNum=25 is above the limit of 20, and the third button
    // type does not fit in a byte.
    WriteText(ConfigPaths.HomeFile("connect.cfg"),
              "[HQHOST]\r\nHostNum=0\r\n"
              "[VUVIVEDU]\r\nHasVuvIvedu=1\r\nbuse=1\r\n"
              "[Other]\r\nLogoTimeOut=-3\r\nLittleFluxVersion=1\r\nEnableNLB=1\r\nAtOnceDown=1\r\n"
              "[Integrity]\r\nChatAreaNum=25\r\n"
              "[VitalBtn]\r\nBtnNum=3\r\nBtnStr01=交易\r\nBtnType01=2\r\nBtnStr02=外部\r\nBtnType02=9\r\n"
              "BtnExecFile02=C:\\tools\\calc.exe\r\nBtnType03=265\r\n");
    WriteText(ConfigPaths.HomeFile("dsmarket.dat"), "[Market]\r\nMarketNum=0\r\n");
    WriteText(ConfigPaths.HomeFile("userhost.cfg"), "[YYBInfo]\r\nYYBNum=-2\r\n");
    UserSettings.fastestHost = 1;
    LoadAll();
    const ConnectConfig& c = ConnectCfg;

    ASSERT_EQ(Warnings.size(), 1u);
    // Ten characters of two bytes make up the 20 bytes compared; what follows them in the warning
    // is left open.
    EXPECT_EQ(Warnings[0].compare(0, 20, "不能找到主站设置文件"), 0);
    EXPECT_EQ(QuoteHostTable.HostNum, 0);
    // With no hosts there is no valid index, so the primary is -1 and not 0. Code that uses it as
    // an index has to check for that first.
    EXPECT_EQ(QuoteHostTable.PrimaryHost, -1);
    // Every other key is still read after the warning.
    EXPECT_EQ(c.userName, "GUEST");
    EXPECT_EQ(c.logoTimeOut, 8);
    EXPECT_EQ(c.noHoist, 1);
    EXPECT_EQ(c.atOnceDown, 1);
    EXPECT_EQ(c.dataPath, "");
    EXPECT_EQ(UserSettings.fastestHost, 1);
    // Needs both HasVuvIvedu=1 and buse=1; the full test has buse alone and gets 0.
    EXPECT_EQ(int(LoadedProxy.RelayMode), 1);
    EXPECT_EQ(int(LoadedProxy.SockType), 2);
    EXPECT_EQ(int(LoadedProxy.ProxyPort), 80);
    EXPECT_EQ(c.titleName, std::string(kDefaultPreName) + "证券分析交易系统");
    EXPECT_EQ(c.userHostPort, 7715);
    EXPECT_EQ(c.guestLogin, 1);
    EXPECT_EQ(c.onlyWebUser, 1);
    EXPECT_TRUE(c.infoAreas.empty());
    ASSERT_EQ(c.vitalButtons.size(), 3u);
    // Type 2 has a command of its own. Type 9 gives 0, both when written as 9 and when 265 wraps
    // to it (265 - 256 = 9).
    EXPECT_EQ(c.vitalButtons[0].commandId, 33029);
    EXPECT_EQ(c.vitalButtons[1].commandId, 0);
    EXPECT_EQ(c.vitalButtons[1].execFile, "C:\\tools\\calc.exe");
    EXPECT_EQ(c.vitalButtons[2].type, 9);  // a byte: 265 wraps to 9
    EXPECT_EQ(c.vitalButtons[2].commandId, 0);

    // A market file with a count of 0 gives this built-in list of nine. That differs from having
    // no file, where the count is -1 and the list is empty.
    EXPECT_EQ(ExtMarkets.count, 9);
    std::vector<int> ids;
    for (const ExtMarket& m : ExtMarkets.markets) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<int>{12, 33, 31, 32, 27, 28, 29, 30, 47}));
    ASSERT_EQ(ExtMarkets.groups.size(), 3u);
    EXPECT_EQ(ExtMarkets.groups[0].ids, (std::vector<uint8_t>{33, 31, 32, 27}));
    EXPECT_EQ(ExtMarkets.groups[1].name, "期货");
    EXPECT_EQ(ExtMarkets.groups[2].name, "其它品种");
    EXPECT_EQ(ExtMarkets.groups[2].ids.size(), 44u);
    EXPECT_EQ(ExtMarkets.groups[2].ids.front(), 12);
    // Counting up from 12, place 15 would hold 27. The 34 expected there leaves out 27 to 33,
    // among them the four ids of the first group.
    EXPECT_EQ(ExtMarkets.groups[2].ids[15], 34);
    EXPECT_EQ(ExtMarkets.groups[2].ids.back(), 63);
    EXPECT_TRUE(BranchList.entries.empty());
}

// Writes nothing before loading, so the results are pure defaults. The missing host list still
// warns just once, and the three market groups exist although the market list is empty.
TEST_F(ConnectCfgTest, NoFilesAtAll)
{
    LoadAll();
    EXPECT_EQ(Warnings.size(), 1u);
    EXPECT_EQ(ExtMarkets.count, -1);
    EXPECT_TRUE(ExtMarkets.markets.empty());
    EXPECT_EQ(ExtMarkets.groups.size(), 3u);
    ASSERT_EQ(ConnectCfg.infoAreas.size(), 1u);  // one area by default, of type 0
    EXPECT_EQ(ConnectCfg.infoAreas[0].type, 0);
    EXPECT_TRUE(BranchList.entries.empty());
}

// The area count takes 0 to 20; outside it no area is read. Kind-2 areas take no place, and the flags
// count every kind met, the dropped ones too.
TEST_F(ConnectCfgTest, AssistAreaCountsAndKinds)
{
    // One area count with the kinds written for it. The field read holds the kinds expected to
    // remain, in order, and trading the expected hasAreaType9.
    struct Case {
        const char* count;
        const char* kinds;  // AreaType01, 02, ... as digits
        std::vector<int> read;
        bool trading;
    };
    // The 21 and -1 rows both contain a 9 and still expect no flag, since nothing is read when the
    // count is out of range. The row of 20 has its 9 last, which proves the upper limit itself is
    // allowed. In "329" the 2 drops out and leaves 3 and 9.
    const Case cases[] = {
        {"21", "012345678901234567890", {}, false},
        {"-1", "9", {}, false},
        {"20", "00000000000000000009", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, true},
        {"3", "329", {3, 9}, true},
        {"2", "28", {8}, false},
    };
    // The cases share the same globals, so each load must clear what the one before it set: "329"
    // turns the trading flag on and "28" right after it expects it off.
    for (const Case& c : cases) {
        std::string text = std::string("[Integrity]\r\nChatAreaNum=") + c.count + "\r\n";
        for (size_t i = 0; c.kinds[i]; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "ChatAreaStr%02d=页%d\r\nAreaType%02d=%c\r\n", int(i + 1), int(i + 1),
                          int(i + 1), c.kinds[i]);
            text += line;
        }
        WriteText(ConfigPaths.HomeFile("connect.cfg"), text);
        LoadAll();
        std::vector<int> read;
        for (const InfoArea& area : ConnectCfg.infoAreas) read.push_back(area.type);
        EXPECT_EQ(read, c.read) << c.count << " " << c.kinds;
        EXPECT_EQ(ConnectCfg.hasAreaType9, c.trading) << c.count << " " << c.kinds;
        // A failed EXPECT_EQ does not stop the test, so an empty list has to be ruled out before
        // its first element is used.
        if (!read.empty()) {
            // The next area takes a dropped one's place: its title is that of its own line.
            EXPECT_EQ(ConnectCfg.infoAreas[0].name, c.kinds[0] == '2' ? "页2" : "页1") << c.count << " " << c.kinds;
        }
    }
}

TEST_F(ConnectCfgTest, SaveThenLoadGivesTheSameSettings)
{
    WriteText(ConfigPaths.HomeFile("connect.cfg"), FullConnect());
    WriteText(ConfigPaths.HomeFile("dsmarket.dat"), FullMarkets());
    WriteText(ConfigPaths.HomeFile("userhost.cfg"), FullBranches());
    // HQRefreshTime is there to show that a save leaves the other keys of user.ini as they are.
    WriteText(ConfigPaths.UserFile("user.ini"), "[Other]\r\nHQRefreshTime=7\r\nSimpleMode=0\r\n");
    LoadAll();
    // Taken after a load, so it holds the clamped values. The comparison below then asks that
    // saving and clamping again change nothing.
    std::string first = Snapshot();
    SaveConfig();
    LoadAll();
    EXPECT_EQ(Snapshot(), first);

    const std::string cfg = ConfigPaths.HomeFile("connect.cfg");
    // The clamped index is written back, so the file's 9 has become 1 and, for the other table, -4
    // has become 0.
    EXPECT_EQ(Profile(cfg, "HQHOST", "PrimaryHost"), "1");
    EXPECT_EQ(Profile(cfg, "DSHOST", "PrimaryHost"), "0");
    // Settings the saver does not own keep their text, clamped or not.
    EXPECT_EQ(Profile(cfg, "Other", "LogoTimeOut"), "0");
    EXPECT_EQ(Profile(cfg, "Other", "UnknownKey"), "survives");
    EXPECT_EQ(Profile(cfg, "VitalBtn", "BtnNum"), "25");
    EXPECT_EQ(Profile(ConfigPaths.UserFile("user.ini"), "Other", "HQRefreshTime"), "7");

    // The user's choices go back.
    QuoteHostTable.PrimaryHost = 0;
    ConnectCfg.userName = "李四";
    ConnectCfg.savePass = 0;
    UserSettings.simpleMode = 1;
    UserSettings.fastestHost = 1;
    SaveConfig();
    // The primary branch has a save call of its own. Storing it must leave the branch list whole,
    // which is why the 200 entries are counted again after the reload.
    SavePrimaryBranch(7);
    const std::string user = ConfigPaths.UserFile("user.ini");
    EXPECT_EQ(Profile(user, "Other", "SimpleMode"), "1");
    // Checked in the file and not after the reload, because EnableNLB=0 in connect.cfg sets
    // fastestHost back to 0 on each load.
    EXPECT_EQ(Profile(user, "Other", "NLB"), "1");
    EXPECT_EQ(Profile(cfg, "USER", "SavePass"), "0");
    LoadAll();
    EXPECT_EQ(QuoteHostTable.PrimaryHost, 0);
    EXPECT_EQ(ConnectCfg.userName, "李四");
    EXPECT_EQ(ConnectCfg.savePass, 0);
    EXPECT_EQ(BranchList.primary, 7);
    EXPECT_EQ(BranchList.entries.size(), 200u);
}

// Covers the -1 of an empty host list on its way through a save: it must come back as -1 and not
// turn into an index.
TEST_F(ConnectCfgTest, EmptyQuoteListSavesAndReloadsItsPrimary)
{
    WriteText(ConfigPaths.HomeFile("connect.cfg"), "[DSHOST]\r\nHostNum=3\r\nPrimaryHost=5\r\n");
    LoadAll();
    EXPECT_EQ(QuoteHostTable.PrimaryHost, -1);
    // The file names none of the three hosts, yet the count stands, so 5 is clamped to the last
    // index, 2.
    EXPECT_EQ(ExtHostTable.PrimaryHost, 2);
    std::string first = Snapshot();
    SaveConfig();
    LoadAll();
    EXPECT_EQ(Snapshot(), first);
    // One warning for each of the two loads; the save between them adds none.
    EXPECT_EQ(Warnings.size(), 2u);
}

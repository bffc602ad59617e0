/*
 * Fills the client's process-wide settings from its ini-style files and writes a few of the user's
 * choices back. LoadConfig is the centre: it takes connect.cfg into one Reader, hands that to the
 * helpers for information areas, buttons and proxy, and opens dsmarket.dat for the extended
 * markets, which are then copied to the stock table's side. Values read early steer later ones, so
 * the order of its statements matters. SaveConfig writes from the same globals and therefore needs
 * a load before it. The branch list has its own file and its own load and save functions.
 */
#include "net/connect_cfg.h"

#include <windows.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "base/ini_document.h"
#include "core/ext_market.h"
#include "core/shell_host.h"

#include "net/config_folders.h"
#include "net/host_table.h"
#include "net/profile_io.h"
#include "net/proxy_settings.h"

ConnectConfig ConnectCfg;
ExtMarketList ExtMarkets;
// LoadConfig leaves this table alone; it changes when LoadBranchList replaces it.
BranchTable BranchList;
UserSwitches UserSettings;
ConfigFolders ConfigPaths;

const char* const kDefaultPreName = "岚峪晟标准版";
const char* const kDefaultCorpWeb = "http://www.zexw.example/";
const char* const kDefaultForumUrl = "http://bbs.zexw.example/";

namespace {

const char kNoQuoteHosts[] =
    "不能找到主站设置文件,可能原因:\r\n1.快捷方式的起始位置不正确.\r\n2:操作系统被某些恶意程序损坏.";

void ShowConfigWarning(const char* text)
{
    // LoadConfig can warn before it has read TitleName. On the first load the title is therefore
    // still empty and the box is captioned "ZexW"; on a reload it carries the title of the load
    // before.
    const std::string& title = ConnectCfg.titleName;
    Shell().ShowMessage(nullptr, text, title.empty() ? "ZexW" : title.c_str(), MB_OK | MB_ICONSTOP);
}

// Reads one file's keys in the order the loader names them, from one reading of the file.
class Reader {
public:
    explicit Reader(const std::string& file) : m_ini(CIniDocument::FromFile(file)) {}

    int Int(const char* section, const char* key, int defaultValue) const
    {
        return m_ini.GetInt(section, key, defaultValue);
    }
    int Int(const char* section, const std::string& key, int defaultValue) const
    {
        return Int(section, key.c_str(), defaultValue);
    }
    // Keeps the low eight bits, so a stored 258 reads as 2. A missing key gives 0.
    uint8_t Byte(const char* section, const std::string& key) const
    {
        return static_cast<uint8_t>(Int(section, key.c_str(), 0));
    }
    // The size is that of a character buffer, terminator included: 11 leaves at most 10
    // characters.
    std::string Text(const char* section, const char* key, const char* defaultValue, size_t size) const
    {
        return m_ini.GetString(section, key, defaultValue, size);
    }
    std::string Text(const char* section, const std::string& key, const char* defaultValue, size_t size) const
    {
        return Text(section, key.c_str(), defaultValue, size);
    }

private:
    CIniDocument m_ini;
};

// Cuts to what a buffer of bufferSize bytes holds beside its terminator: 78 keeps 77 bytes.
std::string Truncate(std::string text, size_t bufferSize)
{
    if (text.size() > bufferSize - 1) text.resize(bufferSize - 1);
    return text;
}

// Both numbers are padded to two digits: area 3, item 7 of "URLDataType_" gives
// "URLDataType_03_07".
std::string KeyPair(const char* stem, int a, int b)
{
    char key[64];
    std::snprintf(key, sizeof key, "%s%02d_%02d", stem, a, b);
    return key;
}

// Zeroing the whole field first and copying at most size - 1 bytes keeps the text terminated and
// leaves no rest of an earlier, longer value behind it.
void CopyField(char* target, size_t size, const std::string& text)
{
    std::memset(target, 0, size);
    std::memcpy(target, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

// The market-table loader of the stock table reads its own copy of the list.
void ShareExtMarketList(const ExtMarketList& list)
{
    ListedExtMarkets& shared = LiveExtSide().listed;
    // Resetting the whole structure first clears slots that a longer list filled on an earlier
    // load.
    shared = ListedExtMarkets();
    // The -1 for "none configured" is passed on as it is, and the copying loop then does not run.
    // Otherwise the count follows the entries really held, cut to the slots there are.
    shared.count = list.count < 0 ? -1 : static_cast<int>(std::min<size_t>(list.markets.size(), kExtMarketSlots));
    for (int i = 0; i < shared.count; ++i) {
        shared.ids[i] = list.markets[i].id;
        // The copy stops one byte short of the field, so the last byte keeps what the reset put
        // there.
        std::strncpy(shared.names[i], list.markets[i].name.c_str(), sizeof(shared.names[i]) - 1);
    }
}

// Builds the markets first and the menu groups second, because a configured group checks its ids
// against the markets just read.
void LoadExtMarketList(const Reader& dat, ExtMarketList& list)
{
    list = ExtMarketList();
    // A missing or negative MarketNum means no markets, while an explicit 0 asks for the built-in
    // ids, which get empty names. Groups are built in either case.
    int count = dat.Int("Market", "MarketNum", -1);
    if (count < 0) {
        list.count = -1;
    } else if (count == 0) {
        static const uint8_t kDefaultIds[] = {12, 33, 31, 32, 27, 28, 29, 30, 47};
        for (uint8_t id : kDefaultIds) list.markets.push_back({id, std::string()});
        list.count = static_cast<int>(list.markets.size());
    } else {
        // The same as taking the smaller of count and kMaxExtMarkets: 63 stays 63, 64 stays 64 and
        // 200 becomes 64.
        list.count = count > kMaxExtMarkets - 1 ? kMaxExtMarkets : count;
        for (int i = 1; i <= list.count; ++i) {
            ExtMarket m;
            m.id = static_cast<uint8_t>(dat.Int("Market", NumberedKey("Market", i), 1));
            m.name = dat.Text("Market", NumberedKey("MarketName", i), "", 31);
            list.markets.push_back(m);
        }
    }

    auto known = [&list](int id) {
        for (const ExtMarket& m : list.markets)
            if (m.id == id) return true;
        return false;
    };

    // The first group name decides for the whole menu: when it is blank, the three built-in groups
    // are used and no GUIMarketSet key is read. Their ids are not checked against the markets, so
    // a user of the groups may meet an id that the list does not hold.
    if (dat.Text("GUISet", "GUIMarket01", "", 31).empty()) {
        list.groups.push_back({"港股", {33, 31, 32, 27}});
        list.groups.push_back({"期货", {28, 29, 30, 47}});
        MarketGroup others{"其它品种", {}};
        // Takes what the two groups above leave of 12 to 63. Ids 27 to 33 and 47 are spoken for,
        // which leaves 44.
        for (int id = 12; id <= 63; ++id)
            if ((id < 27 || id > 33) && id != 47) others.ids.push_back(static_cast<uint8_t>(id));
        list.groups.push_back(others);
        return;
    }
    // Groups are numbered without gaps; the first blank name ends the list, whatever follows it.
    for (int g = 1; g <= kMaxMarketGroups; ++g) {
        MarketGroup group;
        group.name = dat.Text("GUISet", NumberedKey("GUIMarket", g), "", 31);
        if (group.name.empty()) break;
        std::string set = dat.Text("GUISet", NumberedKey("GUIMarketSet", g), "", 31);
        size_t start = 0;
        // Splits at the commas. With 99 unknown, "33,99,31" gives 33, 0, 31; an empty item between
        // two commas also gives 0, since atoi returns 0 for it and 0 is normally no listed market.
        // A trailing comma adds nothing, because start then equals the size.
        while (start < set.size() && group.ids.size() < static_cast<size_t>(kMaxGroupMarkets)) {
            size_t comma = set.find(',', start);
            std::string item = set.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            int id = std::atoi(item.c_str());
            // An unknown id keeps its position, so the menu's layout stays as the broker wrote it.
            group.ids.push_back(known(id) && id >= 0 && id <= 255 ? static_cast<uint8_t>(id) : 0);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        list.groups.push_back(group);
    }
}

void LoadInfoAreas(const Reader& cfg, ConnectConfig& c)
{
    c.infoAreas.clear();
    c.hasAreaType3 = c.hasAreaType8 = c.hasAreaType9 = false;
    int count = cfg.Int("Integrity", "ChatAreaNum", 1);
    // An impossible count drops the whole list instead of being cut to the maximum, unlike the
    // market and branch counts. A missing key stands for one area.
    if (count < 0 || count > kMaxInfoAreas) count = 0;
    for (int i = 1; i <= count; ++i) {
        InfoArea area;
        area.name = cfg.Text("Integrity", NumberedKey("ChatAreaStr", i), "", 48);
        area.type = cfg.Byte("Integrity", NumberedKey("AreaType", i));
        // The flags gather over the areas read, so they have to be cleared before the loop for a
        // reload to turn them off again.
        c.hasAreaType3 = c.hasAreaType3 || area.type == 3;
        c.hasAreaType8 = c.hasAreaType8 || area.type == 8;
        c.hasAreaType9 = c.hasAreaType9 || area.type == 9;
        // Areas of type 2 are not stored, so a position in infoAreas is not the number in the key.
        // With types 0, 2, 3 the third area lands at index 1.
        if (area.type == 2) continue;
        area.switchRefresh = cfg.Byte("Integrity", NumberedKey("SwitchRefresh", i));
        if (area.type == 0 || area.type == 1 || area.type == 3 || area.type == 8)
            area.url = cfg.Text("Integrity", NumberedKey("ChatURL", i), "", 198);
        if (area.type == 1) {
            int items = cfg.Int("Integrity", NumberedKey("URLDataNum", i), 0);
            // An area has room for ten items; any beyond are not read.
            if (items > kMaxUrlDataItems) items = kMaxUrlDataItems;
            for (int k = 1; k <= items; ++k) {
                UrlDataItem item;
                item.type = cfg.Byte("Integrity", KeyPair("URLDataType_", i, k));
                item.field = cfg.Text("Integrity", KeyPair("URLDataField_", i, k), "", 60);
                area.items.push_back(item);
            }
        }
        c.infoAreas.push_back(area);
    }
}

void LoadVitalButtons(const Reader& cfg, ConnectConfig& c)
{
    c.vitalButtons.clear();
    int count = cfg.Int("VitalBtn", "BtnNum", 0);
    // As with the areas, a count out of range leaves no buttons at all.
    if (count < 0 || count > kMaxVitalButtons) count = 0;
    for (int i = 1; i <= count; ++i) {
        VitalButton b;
        b.caption = cfg.Text("VitalBtn", NumberedKey("BtnStr", i), "", 48);
        b.type = cfg.Byte("VitalBtn", NumberedKey("BtnType", i));
        b.execFile = cfg.Text("VitalBtn", NumberedKey("BtnExecFile", i), "", 178);
        // The command is settled at load time from the type alone; a result of 0 leaves the button
        // to its execFile.
        b.commandId = VitalButtonCommand(b.type);
        c.vitalButtons.push_back(b);
    }
}

// Fills the caller's structure from nothing, so whatever it held is lost, including any field that
// has no key here. The size passed with each text is that of its target field, so the two change
// together.
void LoadProxySettings(const Reader& cfg, ConnectConfig& c, ProxySettings& p)
{
    std::memset(&p, 0, sizeof p);
    p.HasProxy = cfg.Int("PROXY", "HasProxy", 0);
    p.SockType = static_cast<uint8_t>(cfg.Int("PROXY", "SockType", 2));
    p.ProxyPort = cfg.Int("PROXY", "ProxyPort", 80);
    CopyField(p.ProxyIP, sizeof p.ProxyIP, cfg.Text("PROXY", "ProxyIP", "", sizeof p.ProxyIP));
    CopyField(p.ProxyUser, sizeof p.ProxyUser, cfg.Text("PROXY", "ProxyUser", "", sizeof p.ProxyUser));
    CopyField(p.ProxyPass, sizeof p.ProxyPass, cfg.Text("PROXY", "ProxyPass", "", sizeof p.ProxyPass));
    c.hasVuvIvedu = cfg.Int("VUVIVEDU", "HasVuvIvedu", 0);
    // The relay is used only when the installation offers it, which is why hasVuvIvedu is read
    // first: buse=1 with HasVuvIvedu=0 still gives RelayMode 0. The relay address and port are
    // filled in either way.
    p.RelayMode = c.hasVuvIvedu && cfg.Int("VUVIVEDU", "buse", 0) ? 1 : 0;
    CopyField(p.RelayIP, sizeof p.RelayIP, cfg.Text("VUVIVEDU", "IP", "", sizeof p.RelayIP));
    p.RelayPort = cfg.Int("VUVIVEDU", "Port", 443);
}

}  // namespace

// Type 0, which is also what a missing BtnType reads as, and types above 7 get no command.
int VitalButtonCommand(int type)
{
    switch (type) {
    case 1: return 605;    // 财经资讯树
    case 2: return 33029;  // 交易委托
    case 3: return 622;    // 个股资料
    case 4: return 372;
    case 5: return 33173;  // 信息地雷
    case 6: return 33252;  // 理财算盘
    case 7: return 646;
    default: return 0;
    }
}

// Runs again on each reload, so lists and flags are rebuilt rather than added to. It returns
// nothing: a configuration without quote hosts shows the box and the load then goes on.
void LoadConfig(ProxySettings& proxy)
{
    const Reader cfg(ConfigPaths.HomeFile("connect.cfg"));
    ConnectConfig& c = ConnectCfg;
    const char* other = "Other";

    c.userName = cfg.Text("USER", "UserName", "GUEST", 49);
    c.savePass = cfg.Int("USER", "SavePass", 0);

    // The host table takes the file's path, not the Reader, and so does its own reading. It must
    // be filled before HostNum is tested below.
    LoadHostTable(&QuoteHostTable, nullptr, nullptr, &ExtHostTable, true, ConfigPaths.HomeFile("connect.cfg"));
    if (QuoteHostTable.HostNum == 0) ShowConfigWarning(kNoQuoteHosts);

    c.externWt = cfg.Int("WTHOST", "EXTERNWT", 0);
    c.kavioDllWt = cfg.Int("WTHOST", "KavioDLLWt", 0);
    c.info = cfg.Int("INFOHOST", "Info", 0);
    c.userHostAddress = cfg.Text("USERHOST", "IPAddress", "", 48);
    c.userHostPort = cfg.Int("USERHOST", "Port", 7715);
    c.userHostBackupAddress = cfg.Text("USERHOST", "BakIPAddress", "", 48);
    c.userHostBackupPort = cfg.Int("USERHOST", "BakPort", 7715);

    LoadExtMarketList(Reader(ConfigPaths.HomeFile("dsmarket.dat")), ExtMarkets);
    // Has to follow the load above, since it copies the finished list.
    ShareExtMarketList(ExtMarkets);

    c.webPages.clear();
    for (int d = 0; d < kMaxWebPages; ++d) {
        std::string n = std::to_string(d);
        WebPageLink link{cfg.Text("EXTERN", "WebPageURL" + n, "", 260), cfg.Text("EXTERN", "WebPageName" + n, "", 64)};
        // A page needs both an address and a name, and the first incomplete one ends the list.
        // With pages 0, 1 and 3 configured, page 3 is not reached. These numbers start at 0 and
        // are not padded.
        if (link.url.empty() || link.name.empty()) break;
        c.webPages.push_back(link);
    }

    LoadProxySettings(cfg, c, proxy);

    c.emailStr = cfg.Text(other, "EmailStr", "", 250);
    c.emailUrl = cfg.Text(other, "EmailURL", "", 250);
    c.corp = cfg.Text(other, "Corp", "访问网站", 48);
    c.corpWeb = cfg.Text(other, "CorpWeb", kDefaultCorpWeb, 255);
    c.forumUrl = cfg.Text(other, "ForumURL", "", 255);
    // Covers a key that is present but blank as well as a missing one.
    if (c.forumUrl.empty()) c.forumUrl = kDefaultForumUrl;
    c.hoistZip = cfg.Text(other, "HoistZip", "zexw3_tcpip", 254);
    c.preName = cfg.Text(other, "PreName", kDefaultPreName, 60);
    // PreName must be read before this, because the default title is built from it. The cut to 77
    // bytes matches the size TitleName is read with.
    std::string title = Truncate(c.preName + "证券分析交易系统", 78);
    c.titleName = cfg.Text(other, "TitleName", title.c_str(), 78);
    c.helpUrl = cfg.Text(other, "HelpURL", "", 250);
    c.riskPost = cfg.Int(other, "RiskPost", 1);
    c.autoConnectIn = cfg.Int(other, "AutoConnectIn", 0);
    c.autoLogo = cfg.Int(other, "AutoLogo", 0);
    c.sysMark = cfg.Text(other, "SysMark", "Ventorix", 20);
    c.showVersoin = cfg.Int(other, "ShowVersoin", 1);
    c.logoAdvert = cfg.Text(other, "LogoAdvert", "", 198);
    c.restRightBtn = cfg.Int(other, "RestRightBtn", 0);
    c.everyFirstHost = cfg.Int(other, "EveryFirstHost", 0);

    c.guestLogin = cfg.Int("UserHost", "GuestLogin", 1);
    c.registerLogin = cfg.Int("UserHost", "RegisterLogin", 1);
    c.jyLogin = cfg.Int("UserHost", "JyLogin", 0);
    c.specIpLogin = cfg.Int("UserHost", "SpecIPLogin", 0);
    c.guestLoginStr = cfg.Text("UserHost", "GuestLogin_Str", "浏览用户", 18);
    c.registerLoginStr = cfg.Text("UserHost", "RegisterLogin_Str", "注册用户", 18);
    c.jyLoginStr = cfg.Text("UserHost", "JyLogin_Str", "交易用户", 18);
    c.specIpLoginStr = cfg.Text("UserHost", "SpecIPLogin_Str", "总部用户", 18);
    c.dialogRegister = cfg.Int("UserHost", "DialogRegister", 0);
    c.canDelMySelf = cfg.Int("UserHost", "CanDelMySelf", 0);
    c.miscJyStyle = cfg.Int("UserHost", "MiscJyStyle", 0);
    c.hasAutoRelation = cfg.Int("UserHost", "HasAutoRelation", 0);
    c.hasWebRelation = cfg.Int("UserHost", "HasWebRelation", 0);
    c.enableUserName = cfg.Int("UserHost", "EnableUserName", 1);
    c.onlyWebUser = cfg.Int("UserHost", "OnlyWebUser", 1);
    c.webRegisterUrl = cfg.Text("UserHost", "Web_RegisterURL", "", 198);
    c.webUserInfoUrl = cfg.Text("UserHost", "Web_UserInfoURL", "", 198);

    c.hasUserHost = cfg.Int(other, "HasUserHost", 1);
    c.hasCustomPad = cfg.Int(other, "HasCustomPad", 1);
    c.hasWebInfo = cfg.Int(other, "HasWebInfo", 1);

    LoadInfoAreas(cfg, c);
    LoadVitalButtons(cfg, c);

    c.enableNlb = cfg.Int(other, "EnableNLB", 0);
    // Without load balancing the user's own switch is turned off in memory too. A SaveConfig that
    // follows writes NLB=0 to "user.ini" unless something has set the switch again.
    if (!c.enableNlb) UserSettings.fastestHost = 0;
    c.nlbOnLogo = cfg.Int(other, "NLBOnLogo", 0);
    c.hintSwitch = cfg.Int(other, "HintSwitch", 1);
    c.hasExDay = cfg.Int(other, "HasExDay", 0);
    c.randSwitch = cfg.Int(other, "RandSwitch", 0);

    c.forbidOtherHost = cfg.Int(other, "ForbidOtherHost", 0);
    c.canUsedConnectEver = cfg.Int(other, "CanUsedConnectEver", 0);
    c.atOnceDown = cfg.Int(other, "AtOnceDown", 0);
    c.diffVolMode = cfg.Int(other, "DiffVolMode", 0);
    c.webKeyGuy = cfg.Int(other, "WebKeyGuy", 0);
    c.reConnectNum = cfg.Int(other, "ReConnectNum", 0);
    c.logoTimeOut = cfg.Int(other, "LogoTimeOut", 8);
    // Zero and negative times fall back to the default, so users of the value can count on at
    // least 1.
    if (c.logoTimeOut < 1) c.logoTimeOut = 8;
    c.useLocalData = cfg.Int(other, "UseLocalData", 0);
    // Cleared first so that a reload with local data switched off does not keep the former path.
    c.dataPath.clear();
    if (c.useLocalData) {
        c.dataPath = cfg.Text(other, "docpath", "vipdoc\\", 256);
        // Code that appends a file name relies on the final separator: "d:\data" becomes
        // "d:\data\", while a path ending in either slash stays as it is.
        if (c.dataPath.empty() || (c.dataPath.back() != '\\' && c.dataPath.back() != '/')) c.dataPath += '\\';
        // Local data overrides the AtOnceDown key, so this must stay after the line that reads it.
        c.atOnceDown = 0;
    }
    c.alwaysMovingInfo = cfg.Int(other, "AlwaysMovingInfo", 0);
    c.vardVersion = cfg.Int(other, "VARDVersion", 0);
    c.littleFluxVersion = cfg.Int(other, "LittleFluxVersion", 0);
    c.maxFluxCount = cfg.Int(other, "MaxFluxCount", 19200000);
    c.aboutUrl = cfg.Text(other, "AboutURL", "", 250);
    // A first value only: the test on ShareMode, local data and little flux further down can still
    // force it to 1, and needs those settings read by then.
    c.noHoist = cfg.Int(other, "NoHoist", 0);
    c.whichHoistInfo = cfg.Int(other, "WhichHoistInfo", 2);
    c.debugMode = cfg.Int(other, "DebugMode", 0);
    c.versionTitle = cfg.Text(other, "Version_Title", "", 38);
    if (c.versionTitle.empty()) c.versionTitle = "ZexW";
    c.otherFileName = cfg.Text(other, "OtherFileName", "", 38);
    c.alongPathFile = cfg.Text("EXTERN", "AlongPathFile", "", 78);
    c.shortRefreshHq = cfg.Int(other, "ShortRefreshHQ", 0);
    c.gpGrade = cfg.Int(other, "GPGrade", 0);
    // A shared or local-data installation, or the little-traffic edition, never upgrades itself.
    if (cfg.Int(other, "ShareMode", 0) || c.useLocalData || c.littleFluxVersion) c.noHoist = 1;
    c.hasPwmc = cfg.Int(other, "HasPWMC", 0);
    c.autoConnectPwmc = cfg.Int(other, "AutoConnectPWMC", 0);
}

// Writes single keys from the globals. Called before a load, it would put the built-in defaults,
// such as the name "GUEST", over the stored values.
void SaveConfig()
{
    const std::string cfg = ConfigPaths.HomeFile("connect.cfg");
    WriteProfileInt(cfg, "HQHOST", "PrimaryHost", QuoteHostTable.PrimaryHost);
    WriteProfileInt(cfg, "DSHOST", "PrimaryHost", ExtHostTable.PrimaryHost);
    WriteProfileText(cfg, "USER", "UserName", ConnectCfg.userName);
    WriteProfileInt(cfg, "USER", "SavePass", ConnectCfg.savePass ? 1 : 0);
    const std::string user = ConfigPaths.UserFile("user.ini");
    // The switches are written as 0 or 1, whatever non-zero value they held in memory.
    WriteProfileInt(user, "Other", "SimpleMode", UserSettings.simpleMode ? 1 : 0);
    WriteProfileInt(user, "Other", "NLB", UserSettings.fastestHost ? 1 : 0);
}

void LoadBranchList()
{
    const Reader ini(ConfigPaths.HomeFile("userhost.cfg"));
    // Filled aside and moved into BranchList at the end, so the global changes in one step after
    // the reading is done.
    BranchTable list;
    int count = ini.Int("YYBInfo", "YYBNum", 0);
    // Cut to the range rather than refused: 250 reads 200 branches and -3 reads none.
    count = count < 0 ? 0 : count > kMaxBranches ? kMaxBranches : count;
    list.primary = ini.Int("YYBInfo", "PrimaryYYB", 0);
    for (int i = 1; i <= count; ++i) {
        BranchEntry e;
        // A branch with missing keys is still added, as "00", so that entry i of the file stays at
        // index i - 1.
        e.id = ini.Text("YYBInfo", NumberedKey("YYBINFO_ID", i), "00", 11);
        e.name = ini.Text("YYBInfo", NumberedKey("YYBINFO_STR", i), "00", 48);
        list.entries.push_back(e);
    }
    BranchList = std::move(list);
}

// Changes the file alone. BranchList.primary keeps its old value until the next LoadBranchList,
// and the index is stored unchecked.
void SavePrimaryBranch(int index)
{
    WriteProfileInt(ConfigPaths.HomeFile("userhost.cfg"), "YYBInfo", "PrimaryYYB", index);
}

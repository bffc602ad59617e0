// The installation's configuration "connect.cfg" (with "dsmarket.dat" and "userhost.cfg"): read
// into the process-wide settings each time the login dialog opens, and the user's few choices
// written back. The host lists and the proxy sections go through host_table.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

const int kMaxWebPages = 10;
const int kMaxInfoAreas = 20;
const int kMaxUrlDataItems = 10;
const int kMaxVitalButtons = 20;
const int kMaxExtMarkets = 64;
const int kMaxMarketGroups = 16;
const int kMaxGroupMarkets = 64;
const int kMaxBranches = 200;

struct WebPageLink {
    std::string url;   // [EXTERN] WebPageURL%d
    std::string name;  // [EXTERN] WebPageName%d
};

struct UrlDataItem {
    uint8_t type = 0;
    std::string field;
};

// One integrated information area of [Integrity].
struct InfoArea {
    std::string name;  // ChatAreaStr%02d
    uint8_t type = 0;  // AreaType%02d
    uint8_t switchRefresh = 0;
    std::string url;                 // ChatURL%02d, for types 0, 1, 3 and 8
    std::vector<UrlDataItem> items;  // type 1 only, at most 10
};

// One button of the button bar, [VitalBtn].
struct VitalButton {
    std::string caption;
    uint8_t type = 0;
    std::string execFile;
    int commandId = 0;  // 0: the button runs execFile
};

struct ExtMarket {
    uint8_t id = 0;
    std::string name;
};

struct MarketGroup {
    std::string name;
    std::vector<uint8_t> ids;  // 0 where a listed id is not among the markets
};

// The extended markets the client shows ("dsmarket.dat").
struct ExtMarketList {
    int count = -1;  // -1: none configured
    std::vector<ExtMarket> markets;
    std::vector<MarketGroup> groups;
};

struct ConnectConfig {
    // [USER]
    std::string userName = "GUEST";
    int savePass = 0;
    // [WTHOST], [INFOHOST] switches
    int externWt = 0;
    int kavioDllWt = 0;
    int info = 0;
    // [USERHOST]: the user-management station and its backup
    std::string userHostAddress;
    int userHostPort = 7715;
    std::string userHostBackupAddress;
    int userHostBackupPort = 7715;
    // [UserHost]
    int guestLogin = 1;
    int registerLogin = 1;
    int jyLogin = 0;
    int specIpLogin = 0;
    std::string guestLoginStr;
    std::string registerLoginStr;
    std::string jyLoginStr;
    std::string specIpLoginStr;
    int dialogRegister = 0;
    int canDelMySelf = 0;
    int miscJyStyle = 0;
    int hasAutoRelation = 0;
    int hasWebRelation = 0;
    int enableUserName = 1;
    int onlyWebUser = 1;
    std::string webRegisterUrl;
    std::string webUserInfoUrl;
    // [VUVIVEDU] HasVuvIvedu: the relay-channel choice is offered
    int hasVuvIvedu = 0;
    // [Other]
    int hasUserHost = 1;
    int hasCustomPad = 1;
    int hasWebInfo = 1;
    int autoConnectIn = 0;
    int autoLogo = 0;
    int everyFirstHost = 0;
    int enableNlb = 0;
    int nlbOnLogo = 0;
    int randSwitch = 0;
    int hintSwitch = 1;
    int reConnectNum = 0;
    int logoTimeOut = 8;
    int canUsedConnectEver = 0;
    int forbidOtherHost = 0;
    int restRightBtn = 0;
    int showVersoin = 1;
    std::string logoAdvert;
    std::string preName;
    std::string titleName;
    std::string versionTitle;
    std::string sysMark;
    std::string helpUrl;
    std::string aboutUrl;
    std::string emailStr;
    std::string emailUrl;
    std::string corp;
    std::string corpWeb;
    std::string forumUrl;
    std::string hoistZip;
    int noHoist = 0;
    int whichHoistInfo = 2;
    int riskPost = 1;
    int hasExDay = 0;
    int atOnceDown = 0;
    int diffVolMode = 0;
    int webKeyGuy = 0;
    int useLocalData = 0;
    std::string dataPath;  // docpath with a trailing '\' while useLocalData is set, else empty
    int alwaysMovingInfo = 0;
    int vardVersion = 0;
    int littleFluxVersion = 0;
    int maxFluxCount = 19200000;
    int debugMode = 0;
    std::string otherFileName;
    int shortRefreshHq = 0;
    int gpGrade = 0;
    int hasPwmc = 0;
    int autoConnectPwmc = 0;
    // [EXTERN]
    std::vector<WebPageLink> webPages;
    std::string alongPathFile;
    // [Integrity]
    std::vector<InfoArea> infoAreas;
    bool hasAreaType3 = false;
    bool hasAreaType8 = false;
    bool hasAreaType9 = false;
    // [VitalBtn]
    std::vector<VitalButton> vitalButtons;
};

// A branch of the broker ("userhost.cfg").
struct BranchEntry {
    std::string id;    // at most 10 characters
    std::string name;  // at most 47 characters
};

struct BranchTable {
    int primary = 0;  // [YYBInfo] PrimaryYYB, the branch chosen last (as stored; may lie outside)
    std::vector<BranchEntry> entries;
};

// The user.ini settings that the configuration code reads or writes. The application loads them
// with the rest of "user.ini" at start-up.
struct UserSwitches {
    int simpleMode = 0;
    int fastestHost = 0;  // "NLB": search the fastest quote host at login
    int hqRefreshTime = 4;
};

extern ConnectConfig ConnectCfg;
extern ExtMarketList ExtMarkets;
extern BranchTable BranchList;
extern UserSwitches UserSettings;

// The product-name default of [Other] PreName and the address defaults of CorpWeb and ForumURL.
extern const char* const kDefaultPreName;
extern const char* const kDefaultCorpWeb;
extern const char* const kDefaultForumUrl;

struct ProxySettings;

// A configuration without quote hosts is shown through the shell as a stop box captioned with the
// client title. The proxy and relay settings go to proxy (the host links').
void LoadConfig(ProxySettings& proxy);
void SaveConfig();
void LoadBranchList();
// The trading-account dialog keeps the branch chosen last.
void SavePrimaryBranch(int index);

// The command a button type sends; 0 for a button that runs its file.
int VitalButtonCommand(int type);

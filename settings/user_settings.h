// The user's settings of "user.ini" and the system settings of "Zexw.ini". LoadUserIni reads the key
// table into UserIniSettings (and the keys the market-data core reads into the run's AppState),
// SaveUserIni writes every key back that is written back, into the document it was read from, so
// keys the client does not know stay as they are. Windows-free: the callers read and write the files.
#pragma once

#include <cstdint>
#include <string>

#include "settings/grid_settings.h"
#include "base/ini_document.h"
#include "core/logic/app_state.h"
#include "core/sessions.h"

constexpr int kOftenUseZbCount = 22;  // the built-in list of often-used indicators
constexpr int kFavUseZbCount = 11;
constexpr int kUserFontCount = 4;
constexpr int kStatusIndexCount = 4;

struct UserFontSlot {
    char name[38];  // at most 37 characters
    int size;
    int weight;
};

struct StatusIndexSetting {
    char script[9];
    uint8_t setCode;
    char code[7];
};

// The automatic overlays of one chart kind: `switches` bit 0 overlays the market's index, bit 1 the
// underlying share of a warrant; the rest belongs to the charts' overlay logic. Cleared whenever a unit
// host view is built. Stocks are kept by their stock index (the record of a stock stays where it is
// while the session lives).
#pragma pack(push, 1)
struct AutoOverlaySettings {
    static constexpr int kListSize = 3;
    int32_t switches;
    int32_t axisMode;           // the axis mode that goes with the overlays
    int16_t count;              // entries of `stocks`
    int32_t lastStock;          // stock index + 1 the automatic overlays were last applied for; 0 none
    int32_t stocks[kListSize];  // the overlays a closed K-line chart left behind, in pane order
};
#pragma pack(pop)
static_assert(sizeof(AutoOverlaySettings) == 26, "AutoOverlaySettings is 26 bytes");

struct UserIniSettings {
    // Display and window layout.
    bool simpleMode = false;  // not written back
    bool toolBarShow = true;
    bool statusBarShow = true;
    int toolBarPos = 0;
    bool autoHideBar = false;
    int treePosition = 0;
    bool treeShow = false;
    int lastTreeSel = 0;
    int restPosition = 0;
    bool restShow = false;
    int lastRestSel = 0;
    bool bigStatusBar = false;  // not written back
    bool min2Tray = false;
    bool hasMovingInfo = false;
    bool hasPopTip = true;
    bool fullScreenNotify = true;
    int menuMode = 0;
    bool extendXPStyle = false;
    bool classXP = true;
    int hotVirtKey = 88;
    int hotComboKey = 4;
    bool bossKey = false;
    bool hotKeyInfo = false;
    UserFontSlot fonts[kUserFontCount] = {
        {"System", 16, 400}, {"Arial", 15, 400}, {"宋体", 14, 400}, {"System", 16, 400}};
    int txtFontSize = 8;
    int txtColor = 0xFFFFFF;

    // Refresh, paging and network (NetCondition and Day_WriteDisk live in AppState).
    int autoPageTime = 8;
    int hqRefreshTime = 4;
    int statusRefreshTime = 5;
    int zfPeriod = 5;
    bool useAutoConnect = true;
    bool nlb = false;
    int lastLoginType = 0;
    bool useDS = false;  // not written back
    bool notifyDownLoad = true;
    bool notifyDataIntegrity = true;

    // Quote tables and reports (HLIGHTAMOUT, HLIGHTNOWVOL and [RATE] live in AppState).
    int firstGPType = 6;
    int firstBlockFlag = 0;  // a block number (the category -1 lists it)
    int firstHisGPType = 6;
    int firstHisBlockFlag = 0;
    bool lockHQSort = false;
    bool noXHCol = false;
    bool noHScroll = false;
    bool noVScroll = true;
    bool showHqMine = true;
    bool drawBlue = true;
    bool hasZBFlag = false;
    bool longHighLine = true;
    bool tranparentTab = false;
    int16_t gridHZType = 0;
    int qrParam[5] = {3, 5, 10, 20, 60};
    bool hisViewTQ = true;
    int curBlockFlag = 0;
    int zbReportSortIndex = 2;
    int zhStyle = 0;
    int bigVolTick = 500;
    int bigVol = 500;

    // Charts and indicators (MinNNum, DayNNum, TQType, VOLTQ and TqStart live in AppState).
    int mulNum = 9;
    int fixedWidth = 185;
    int fixedWidth2 = 185;
    bool leftHQInfo = false;
    bool bigHQ = false;
    bool showBS = true;
    bool showJUNJ = false;
    bool pillarBSChart = false;
    bool boldZSTLine = false;
    bool diffVolColor = false;
    bool tick2Priority = true;
    int mainZb = 0;
    bool drawMainZb = true;
    int mainAxis = 0;
    bool xHidden = false;
    bool yHidden = true;
    int perScale = 10;
    int perSect = 4;
    int zbWinNum = 3;
    int initKNum = -1;
    bool realUPK = false;
    bool fxtShowInfoDlg = true;
    bool fxtShowTab = false;
    int hqX = 600;
    int hqY = 500;
    bool hqMinimize = false;
    bool actTogether = true;
    int cbSwitch = 1;
    bool partTQ = false;  // off at every start; written back
    int gzPerMin = 120;
    float jiangEnStep = 0.1f;
    int jiangEnMode = 0;
    int oftenUseCount = kOftenUseZbCount;  // not written back
    char oftenUseZb[kOftenUseZbCount][13] = {};
    char favUseZb[kFavUseZbCount][13] = {};
    char firstChartZb[13] = "MA";
    char lastExp[13] = "";
    char lastKLine[13] = "";
    char lastZBSort[13] = "";

    // Alerts and information (AddBlockPrompt lives in AppState).
    bool warnSwitch = false;
    bool tjWarnSwitch = false;
    bool externInfo = false;    // not written back
    bool externZedozo = false;  // not written back
    int currentJBM = 0;
    bool f10Segment = true;
    int findRadio = 0;
    bool startTips = false;
    int tipFilePos = 0;  // written back increased by 1
    bool aWeekNoHint = false;
    int noHintStartDate = 0;
    int levelUpLastTime = 0;  // [LevelUp] LastTime: written by start-up, not by SaveUserIni

    // Trading accounts and layouts.
    bool saveZH = false;
    int whichZHType = 0;
    char saveZHStr[19] = "";
    char userDefCudPad[64] = "";
    char personalPath[260] = "";

    StatusIndexSetting statusIndex[kStatusIndexCount] = {
        {"上证", 1, "999999"}, {"深证", 0, "399001"}, {"沪深", 0, "399300"}, {"中小", 0, "399101"}};

    // Display options without a key that LoadUserIni switches on.
    bool comShowQuoteFrame = false;
    bool comShowTickFrame = false;
    bool zstShowVolume = false;

    bool platformIsNT = true;  // decides the chart font's weight on older systems

    // Chart switches kept in memory only (the unit host views' commands change them).
    bool zstAxis10 = false;                   // the intraday charts' 10% axis
    bool zstMultiDay = false;                 // the intraday charts show extra days
    int zstMultiDayCount = 0;                 // 1-9 extra days while zstMultiDay is on
    AutoOverlaySettings autoOverlay[2] = {};  // [0] the K-line charts, [1] the intraday charts

    // From connect.cfg [Other] and the colour schemes, kept in memory only: what the charts' pens follow.
    bool nelkStyle = false;  // NelkStyle (LoadUserIni takes it from its context)
    int diffVolMode = 0;     // DiffVolMode: with DiffVolColor the volume bars take the scheme's
                             // own up / level / down pens instead of the fixed ones
    int currentScheme = 2;   // the colour scheme in use (Scheme.dat [Color] CurrentScheme); the
                             // shell sets it whenever it builds the drawing objects
};

extern const char* const kOftenUseZbNames[kOftenUseZbCount];
extern const char* const kFavUseZbNames[kFavUseZbCount];

// What LoadUserIni needs besides the file.
struct UserIniContext {
    const char* userFolder = "";  // the default of PersonalPath
    bool nelkStyle = false;       // connect.cfg NelkStyle: the default of PillarBSChart
    int diffVolMode = 0;          // connect.cfg DiffVolMode
    bool enableClassXP = true;    // connect.cfg EnableClassXP: 0 forces ClassXP off
    bool platformIsNT = true;
    int today = 0;  // yyyymmdd: replaces a [LevelUp] LastTime of 0
};

// Reads every key. Returns true when it changed the document on its own ([LevelUp] LastTime 0 or
// missing became today), so the caller writes the file at once.
bool LoadUserIni(CIniDocument& ini, const UserIniContext& context, UserIniSettings& user, AppState& state);
// Writes every key that is written back, in the table's order.
void SaveUserIni(CIniDocument& ini, const UserIniSettings& user, const AppState& state);
// The quote tables' options from the loaded settings; littleFlux is connect.cfg's LittleFluxVersion.
// What the settings do not hold (the edition's wide names) stays as it is.
void FillGridOptions(const UserIniSettings& user, bool littleFlux, GridOptions& out);
// The communication settings' choices: the extended-market wish (UseDS) and the fastest-host search
// (NLB). SaveUserIni does not write UseDS back, so the choice is set in the document too; both reach
// the file with the rest of the settings.
void SetCommSettings(CIniDocument& ini, UserIniSettings& user, bool useDS, bool fastestHost);

// ----- "Zexw.ini" -----

struct SystemPaths {
    char dataPath[256];
    char userPath[256];
    int16_t gpfznum;
    int16_t qhfznum;
    int16_t infoSourceCount;
    char sourceNames[3][10];
    char szSourcePaths[3][100];
    char shSourcePaths[3][100];
};

struct InfoMenuItem {
    std::string name;
    int type = 0;
    int titleRow = 0;
    std::string path;
};
constexpr int kMaxInfoMenuItems = 17;  // from "Zexw.ini"; the urgent notice comes after them

struct SystemSettings {
    SystemPaths paths{};
    SessionTable sessions[2]{};          // [0] Shenzhen, [1] Shanghai
    std::vector<InfoMenuItem> infoMenu;  // up to 17 items and the urgent-notice item
    bool urgentNoticeValid = false;
};

constexpr size_t kUrgentNoticeSize = 2175;
constexpr size_t kUrgentEndDateOffset = 122;
constexpr size_t kUrgentTitleOffset = 91;
constexpr size_t kUrgentTextOffset = 126;

// home and user end with "\"; urgent holds the bytes of the per-user "urgent.dat" (empty when it
// could not be read).
void LoadSystemIni(const CIniDocument& ini, const std::string& home, const std::string& user, int today,
                   const std::string& urgent, SystemSettings& out);

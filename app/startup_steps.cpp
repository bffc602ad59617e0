// The steps of start-up that prepare folders and files and load the settings, in the order
// CZexWApp::InitInstance runs them.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "settings/win/shell_files.h"
#include "app/logic/startup_rules.h"
#include "app/zexw_app.h"
#include "base/file_reader.h"
#include "core/ext_market.h"
#include "base/win/file_helpers.h"
#include "core/market_helpers.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/sessions.h"
#include "core/stock_table.h"
#include "base/text_helpers.h"
#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"
#include "net/host_table.h"
#include "net/user_client.h"
#include "ui/draw_tools.h"
#include "upgrade/replace_engine.h"
#include "upgrade/logic/replace_journal.h"

namespace {

// The folder fields are fixed arrays of 260 bytes. strncpy writes no terminator when the path
// fills its count, so the last byte is set by hand; a path of 300 characters is cut to its first
// 259.
void SetFolder(char (&dest)[260], const std::string& path)
{
    std::strncpy(dest, path.c_str(), sizeof dest - 1);
    dest[sizeof dest - 1] = 0;
}

// Overwrites an existing target, so callers that must keep one test for it first. Callers that
// delete the source do so only on a true result.
bool CopyOver(const std::string& from, const std::string& to)
{
    return ::CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

// Gives bare folder names, not paths, so callers put the parent folder in front again. Plain files
// that match are skipped, and no match gives an empty list.
std::vector<std::string> BackupFolderNames(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) names.push_back(found.cFileName);
        } while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    return names;
}

}  // namespace

bool CZexWApp::FindHomeFolder()
{
    char folder[MAX_PATH] = "";
    ::GetCurrentDirectoryA(256, folder);
    std::string home = WithBackslash(folder);
    // The current directory counts as home only when connect.cfg opens there; otherwise the
    // module's folder is taken without a further test.
    if (!CanOpenFile((home + "connect.cfg").c_str())) {
        char module[MAX_PATH] = "";
        GetModuleDir(module, sizeof module);
        home = WithBackslash(module);
    }
    // The session state and ConfigPaths hold separate copies of the home folder and must name the
    // same one.
    SetFolder(m_session->State().homeFolder, home);
    ConfigPaths.home = home;
    // An upgrade that was ended while it replaced files is undone before any of them is read (not while
    // the upgrade program still runs: it is the one replacing them).
    if (!UpgradeProgramRunning()) RecoverInterruptedUpgrade(home);
    return true;
}

bool CZexWApp::CheckSingleCopy()
{
    // Read here and not in ReadStartupSwitches, because the single-copy check needs it at once.
    m_state.switches.onlyOne =
        ReadIniFile(std::string(m_session->State().homeFolder) + "connect.cfg").GetInt("Other", "OnlyOne", 0) != 0;
    // The name is made from the home folder, so FindHomeFolder must have run. The handle stays in
    // m_mutex because a named mutex lasts only while a handle to it is open; closing it early
    // would let a later copy take itself for the first.
    m_mutex = ::CreateMutexA(nullptr, FALSE, MakeMutexName(m_session->State().homeFolder).c_str());
    // A mutex that could not be created is treated like a second copy, so the user is asked or
    // refused.
    bool second = !m_mutex || ::GetLastError() == ERROR_ALREADY_EXISTS;
    // "nodetect" passes even when OnlyOne is set, but the mutex exists by now, so later copies
    // still detect this one.
    if (IsExactCommand(m_lpCmdLine, "nodetect") || !second) return true;
    if (m_state.switches.onlyOne) {
        ShowMessageBox(nullptr, "一个目录下只能运行一个本系统!", MBX_STOP);
        return false;
    }
    return ShowMessageBox(nullptr, "您已经在同一目录下运行了相同类型的本系统,继续运行可能会造成冲突.\n是否继续?",
                          MBX_OKCANCEL | MBX_EXCLAMATION) == IDOK;
}

int CZexWApp::InitGlobals()
{
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    if (now.wYear < 1601 || now.wMonth < 1 || now.wMonth > 12 || now.wDay < 1 || now.wDay > 31) {
        ShowMessageBox(nullptr, "本机时间设置有问题,请检查", MBX_STOP);
        return 0;
    }
    // Times and dates are packed as decimal digits, so they compare in time order: 14:05:09
    // becomes 140509.
    m_state.startTime = now.wHour * 10000 + now.wMinute * 100 + now.wSecond;
    m_session->State().todayDate = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
    m_state.captionText = "岚峪晟证券分析交易系统(标准版)";
    // Windows gives the same number for the same text to each program of the session. These texts
    // are therefore shared names, and changing one cuts off a program that registers the old text.
    msgStock = ::RegisterWindowMessageA("Stock");
    msgQueryTradeCode = ::RegisterWindowMessageA("Query_Trade_Stock_Code");
    msgRefreshAllHq = ::RegisterWindowMessageA("Zex_Refresh_AllHQ");
    msgCloseClient = ::RegisterWindowMessageA("_CLOSECLIENT");
    // The user folder is not chosen yet, so it is passed empty; PrepareUserFolder sets both
    // folders again.
    m_trading.SetFolders(m_session->State().homeFolder, "");
    m_trading.LoadZuzuzo();
    m_state.advancedQuotes = m_trading.LoadDudEr() != 0;
    return 1;
}

void CZexWApp::ImportBackupSettings()
{
    // The upgrade program keeps its backups in "Update\yyyymmddhh_bak\"; older ones lie in "<N>_bak\".
    // The proxy comes from the first backup that has one (the home's own proxy stays when it has one).
    const std::string home = m_session->State().homeFolder;
    // The order is the priority: the upgrade program's newest backup comes before the newest
    // numbered one.
    std::vector<std::string> backups;
    const std::string upgradeBackup = NewestUpgradeBackup(BackupFolderNames(home + "Update\\*_bak"));
    if (!upgradeBackup.empty()) backups.push_back(home + "Update\\" + upgradeBackup + "\\connect.cfg");
    const int newest = NewestBackupNumber(BackupFolderNames("*_bak"));
    if (newest > 0) backups.push_back(home + std::to_string(newest) + "_bak\\connect.cfg");
    bool first = true;
    for (const std::string& backup : backups) {
        if (!CanOpenFile(backup.c_str())) continue;
        ImportProxySettings(backup);
        // The trade path comes from the first backup whose connect.cfg opens, not the first
        // listed. If the upgrade backup has no connect.cfg, the numbered one supplies it; later
        // backups are used for the proxy only.
        if (!first) continue;
        first = false;
        const std::string homeCfg = home + "connect.cfg";
        CIniDocument cfg = ReadIniFile(homeCfg);
        // A home file without this key counts as style 1, so its WTPATH is left alone.
        if (cfg.GetInt("UserHost", "WtUserVerifyStyle", 1) == 4) {
            std::string path = ReadIniFile(backup).GetString("EXTERN", "WTPATH", "", 256);
            cfg.SetString("EXTERN", "WTPATH", path);
            cfg.Save(homeCfg);
        }
    }
}

void CZexWApp::ReadStartupSwitches()
{
    CIniDocument cfg = ReadIniFile(std::string(m_session->State().homeFolder) + "connect.cfg");
    // A reference, so the onlyOne value that CheckSingleCopy stored survives this step.
    StartupSwitches& s = m_state.switches;
    s.enableClassXP = cfg.GetInt("Other", "EnableClassXP", 1) != 0;
    s.nelkStyle = cfg.GetInt("Other", "NelkStyle", 0) != 0;
    s.diffVolMode = cfg.GetInt("Other", "DiffVolMode", 0);
    s.hasDS = cfg.GetInt("Other", "HasDS", 0) != 0;
    s.shareMode = cfg.GetInt("Other", "ShareMode", 0);
    // Without the key the home folder is used. The backslash is added here because
    // ChooseUserFolder gets this value as it stands.
    s.habitPath = WithBackslash(cfg.GetString("Other", "HabitPath", m_session->State().homeFolder, 98));
    s.hasCustomPad = cfg.GetInt("Other", "HasCustomPad", 1) != 0;
    m_session->State().extMarketSwitch = s.hasDS;
}

void CZexWApp::PrepareUserFolder()
{
    const StartupSwitches& s = m_state.switches;
    // The adapter text is fetched for share mode 1 only; in other modes adapterId goes to
    // ChooseUserFolder unchanged.
    if (s.shareMode == 1) m_state.adapterId = GetAdapterMacText();
    std::string folder = ChooseUserFolder(s.shareMode, s.habitPath, m_session->State().homeFolder, m_state.adapterId);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    folder = WithBackslash(folder);
    SetFolder(m_session->State().userFolder, folder);
    ConfigPaths.user = folder;
    // CreateDirectoryA makes one level at a time, so the user folder has to be made before these.
    // A folder that already exists just makes the call fail, which is ignored.
    for (const char* sub : {"blocknew", "Zedozo", "cache", "zst_cache", "Ycinfo", "PAD"})
        ::CreateDirectoryA((folder + sub).c_str(), nullptr);
    m_trading.SetFolders(m_session->State().homeFolder, folder);
}

void CZexWApp::StartupFileMaintenance()
{
    const std::string home = m_session->State().homeFolder, user = m_session->State().userFolder;
    // A downloaded upgrade program replaces the old one only when the copy succeeded; otherwise it
    // stays for the next start.
    if (CanOpenFile((home + "hoist1.exe").c_str()) && CopyOver(home + "hoist1.exe", home + "brisklift.exe"))
        ::DeleteFileA((home + "hoist1.exe").c_str());
    // Moved to the Windows folder. When the copy is refused, the file stays in the home folder and
    // is tried again at the next start.
    if (CanOpenFile((home + "yyy.ini").c_str())) {
        char windows[MAX_PATH] = "";
        ::GetWindowsDirectoryA(windows, sizeof windows);
        if (CopyOver(home + "yyy.ini", WithBackslash(windows) + "yyy.ini")) ::DeleteFileA((home + "yyy.ini").c_str());
    }
    // A copy in the home folder replaces the user's own and is then deleted, so each delivered
    // file is applied once. This must come before LoadSettings reads user.ini.
    for (const char* name : {"user.ini", "simuser.ini", "Scheme.dat"})
        if (CanOpenFile((home + name).c_str()) && CopyOver(home + name, user + name))
            ::DeleteFileA((home + name).c_str());
    // Here the user's file wins: base.dbf is copied only when it is missing, and the home copy
    // stays.
    if (!CanOpenFile((user + "base.dbf").c_str())) CopyOver(home + "base.dbf", user + "base.dbf");
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((home + "*.sp").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Pads already in the user's PAD folder are kept. That folder comes from
            // PrepareUserFolder, without which these copies would fail.
            std::string target = user + "PAD\\" + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !FileExists(target.c_str()))
                CopyOver(home + found.cFileName, target);
        } while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
}

int CZexWApp::LoadSettings()
{
    const std::string home = m_session->State().homeFolder, user = m_session->State().userFolder;
    std::string urgent;
    ReadFileText(user + "urgent.dat", &urgent, kShellFileLimit);
    // Comes first because the data folder and both session tables below are taken from its result.
    LoadSystemIni(ReadIniFile(home + "Zexw.ini"), home, user, m_session->State().todayDate, urgent, m_state.system);
    SetFolder(m_session->State().dataFolder, m_state.system.paths.dataPath);
    SetSessionTable(0, m_state.system.sessions[0]);
    SetSessionTable(1, m_state.system.sessions[1]);

    m_state.userIni = ReadIniFile(user + "user.ini");
    // The switches copied here come from ReadStartupSwitches, which must have run before.
    UserIniContext context;
    context.userFolder = m_session->State().userFolder;
    context.nelkStyle = m_state.switches.nelkStyle;
    context.diffVolMode = m_state.switches.diffVolMode;
    context.enableClassXP = m_state.switches.enableClassXP;
    // GetVersion has its top bit clear on the NT line of Windows.
    context.platformIsNT = (::GetVersion() & 0x80000000u) == 0;
    context.today = m_session->State().todayDate;
    // True asks for user.ini to be written back; the report then tells the shell how the write
    // went.
    if (LoadUserIni(m_state.userIni, context, m_state.user, m_session->State())) {
        CFileWriteReport report;
        report.Write(user + "user.ini", m_state.userIni.Text());
        report.Report(m_shell);
    }
    // These are copies, so a later change to m_state.user does not reach UserSettings or the shell
    // by itself.
    UserSettings.simpleMode = m_state.user.simpleMode;
    UserSettings.fastestHost = m_state.user.nlb;
    UserSettings.hqRefreshTime = m_state.user.hqRefreshTime;
    m_shell.useAutoConnect = m_state.user.useAutoConnect;
    m_state.settingsLoaded = true;
    return 1;
}

void CZexWApp::ApplyScheme()
{
    // Starting from the defaults gives a value to the settings not filled in below.
    DrawToolsSettings settings = DefaultDrawToolsSettings();
    const SchemeColors& colors = m_state.schemes.Current();
    for (int i = 0; i < SCHEME_COLOR_COUNT; ++i) settings.scheme.colors[i] = colors.colors[i];
    for (int i = 0; i < 4; ++i) {
        const UserFontSlot& f = m_state.user.fonts[i];
        std::snprintf(settings.fonts[i].face, sizeof settings.fonts[i].face, "%s", f.name);
        settings.fonts[i].height = f.size;
        settings.fonts[i].weight = f.weight;
    }
    settings.boldZstLine = m_state.user.boldZSTLine;
    settings.platformIsNT = m_state.user.platformIsNT;
    // Called once colours, fonts and flags are all in place, since the drawing objects are made
    // from this one structure.
    g_DrawTools.CreateSchemeObjects(settings);
    m_state.user.currentScheme = m_state.schemes.current;
}

void CZexWApp::CreateHomeFolders()
{
    const std::string home = m_session->State().homeFolder;
    // Parents stand before their children, as CreateDirectoryA makes one level only: "vipdoc",
    // then "vipdoc\sz", then "vipdoc\sz\lday". Keep that order when adding a folder.
    for (const char* sub : {"RemoteSH", "RemoteSZ", "vipdoc", "vipdoc\\sz", "vipdoc\\sh", "vipdoc\\sz\\lday",
                            "vipdoc\\sz\\exday", "vipdoc\\sz\\fzline", "vipdoc\\sh\\lday", "vipdoc\\sh\\fzline",
                            "vipdoc\\sh\\exday", "vipdoc\\ds", "vipdoc\\ds\\lday"})
        ::CreateDirectoryA((home + sub).c_str(), nullptr);
}

bool CZexWApp::CreateHostObjects()
{
    // Both links are opened before the codec is built on m_links and initialised.
    m_links.Open(kQuoteHost, m_shell);
    m_links.Open(kExtMarketHost, m_shell);
    m_userClient = std::make_unique<CUserClient>();
    m_codec = std::make_unique<CHostCodec>(m_links, m_shell);
    // Only the out-of-memory result is reported here; another result of 0 or below returns false
    // without a message.
    const int ready = m_codec->Init();
    if (ready == CHostCodec::kInitNoMemory)
        m_shell.ShowMessage(nullptr, CHostCodec::kInitNoMemoryText, "", MB_OK | MB_ICONSTOP);
    return ready > 0;
}

bool CZexWApp::LoadMarket(bool offline)
{
    const MarketLoad load = m_session->Load(offline);
    // Shown before the test, so messages reach the user whether or not the load succeeded.
    TellUser(nullptr, load.messages);
    if (!load) return false;
    // A failed extended-market load does not stop the start: the two files are deleted and the
    // step still succeeds.
    if (m_state.switches.hasDS && !LoadExtStocks(m_session->StockData())) {
        ::DeleteFileA(UserFile(m_session->State(), "codelist.inf").c_str());
        ::DeleteFileA(UserFile(m_session->State(), "timerset.inf").c_str());
    }
    return true;
}

namespace {

bool AlertStockKnown(const PriceAlertRecord& alert, void* context)
{
    // Zeroed and larger than the copy, so the code ends in a terminator as long as alert.code is
    // shorter than eight bytes.
    char code[8] = {};
    std::memcpy(code, alert.code, sizeof alert.code);
    return static_cast<CStockDataMgr*>(context)->GetStockByCode(code, alert.market) != nullptr;
}

}  // namespace

void CZexWApp::PrunePriceAlerts()
{
    // The table is pruned in place, and its new length must go to both the column tables and the
    // session state.
    ColumnTables& t = m_state.columns;
    t.priceAlertCount =
        RemoveUnknownPriceAlerts(t.priceAlerts, t.priceAlertCount, AlertStockKnown, &m_session->StockData());
    m_session->State().priceAlertCount = t.priceAlertCount;
}

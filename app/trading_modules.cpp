/*
 * Loads a broker's trading libraries from the home folder on demand, calls their exports through
 * typed pointers, and starts external trading programs named in connect.cfg. The trading command
 * goes either to the in-process module or into a loop of chooser, start attempt, numbered backup
 * folders and typed path, until a program runs or the user gives up. Each library keeps its own
 * state record, and later calls test that record before using an entry, so the message-loop hooks
 * do nothing until a load has succeeded. The advanced-quotes library is loaded, started, used and
 * stopped in that order, with FreeAll last.
 */
#include "app/trading_modules.h"

#include <cstdio>
#include <cstring>

#include "base/ini_document.h"
#include "app/logic/trading_rules.h"
#include "core/outside_data.h"

// Name i fills m_duder.entries[i], which is read back with the DudErEntry enumerators, so the two
// lists must change together: "DUDER_ShowFunc" at position 3 is called as
// entries[DUDER_SHOW_FUNC].
const char* const kDudErEntryNames[8] = {
    "DUDER_Init",     "DUDER_SetValue",   "DUDER_Scheme", "DUDER_ShowFunc", "DUDER_RegisterCallBack",
    "DUDER_GetHQACK", "DUDER_ProcessMsg", "DUDER_Exit"};

namespace {

enum DudErEntry {
    DUDER_INIT,
    DUDER_SET_VALUE,
    DUDER_SCHEME,
    DUDER_SHOW_FUNC,
    DUDER_REGISTER,
    DUDER_GET_ACK,
    DUDER_PROCESS_MSG,
    DUDER_EXIT
};

using EnumProtocolFn = int (*)(char*, char*, int);
using CommInitFn = int (*)(const char*, int);
using CreateWndFn = int (*)(HWND, const char*);
using FilterMsgFn = int (*)(MSG*);
using IdleFn = void (*)();
using TradeUserInitFn = int (*)(const char*, const char*, const char*);
using DoJyFn = int (*)(HWND, int, int);
using DudErRegisterFn = int (*)(void*, void*);
using DudErInitFn = int (*)(void*, const char*, const char*, const char*, const char*, int);
using DudErExitFn = void (*)();
using DudErAckFn = int (*)();
using DudErShowFn = int (*)(HWND, const char*, int, int, int);
using DudErProcessFn = int (*)(HWND, UINT, WPARAM, LPARAM);
using CalcRegisterFn = int (*)(void*);
using CalcShowFn = int (*)(HWND);

constexpr const char* kNoTradeModule = "不能发现交易模块!";
// A module that never ends its protocol list must not hang the client.
constexpr int kMaxProtocols = 1024;

// A null module gives a null pointer, so a caller can load, look up and test only the result.
// Nothing checks F against the export; a wrong signature shows up only when the call is made.
template <class F>
F Entry(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

// A value of connect.cfg as the modules' buffers of 259 bytes hold it.
std::string ReadCfg(const CIniDocument& cfg, const char* section, const char* key, const char* fallback)
{
    return cfg.GetString(section, key, fallback, 259);
}

}  // namespace

// Exists from the first load attempt on, even a failed one; m_setLoaded tells whether its pointers
// may be used.
struct CTradeModules::TradeModuleSet {
    HMODULE xiadan = nullptr;
    HMODULE commdll = nullptr;
    HMODULE tcpip = nullptr;
    CreateWndFn createDorOreWnd = nullptr;
    FARPROC getDorOreWndNumber = nullptr;
    FilterMsgFn filterDorOreDllMsg = nullptr;
    IdleFn processDorOreDllIdle = nullptr;
    FARPROC getDorOreDllVersion = nullptr;
};

struct CTradeModules::TradeUserModule {
    HMODULE module = nullptr;
    TradeUserInitFn init = nullptr;
    DoJyFn doZexJy = nullptr;
};

CTradeModules::CTradeModules(std::string homeFolder, std::string userFolder, ITradeHost& host)
    : m_home(std::move(homeFolder)), m_user(std::move(userFolder)), m_host(host)
{}

CTradeModules::~CTradeModules() { FreeAll(); }

HMODULE CTradeModules::LoadFromHome(const char* name) const
{
    // The full path keeps a planted copy in the current or system folder from being taken; the
    // module's own dependencies are looked for beside it first.
    const std::string path = m_home + name;
    // The flag is defined only for an absolute path, so m_home has to hold one.
    return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// m_set is created before anything is loaded, so a failure at any step leaves m_setLoaded false
// and later calls go straight to the 0: no second load and no second message. Libraries loaded up
// to that point stay in m_set until FreeAll.
int CTradeModules::LoadTradeModule(HWND parent, int loginMode)
{
    if (!m_set) {
        m_set = std::make_unique<TradeModuleSet>();
        TradeModuleSet& s = *m_set;
        s.commdll = LoadFromHome("commdll.dll");
        auto enumProtocols = Entry<EnumProtocolFn>(s.commdll, "ClxEnumCommProtocol");
        if (!enumProtocols) return 0;
        char name[256], description[256];
        // The names are not used; only the calls are made. The third argument is 1 on the first
        // call and 0 afterwards, and a zero result ends the walk.
        for (int i = 0; i < kMaxProtocols; ++i) {
            std::memset(name, 0, sizeof name);
            std::memset(description, 0, sizeof description);
            if (!enumProtocols(name, description, i == 0 ? 1 : 0)) break;
        }
        s.tcpip = LoadFromHome("tcpip.dll");
        auto commInit = Entry<CommInitFn>(s.tcpip, "ClxCommInit");
        if (!commInit) return 0;
        commInit("yyy.ini", 0);
        s.xiadan = LoadFromHome("dorore.dll");
        // Only a missing dorore.dll is told to the user; the two earlier failures return 0
        // silently.
        if (!s.xiadan) {
            m_host.ShowStop(parent, kNoTradeModule);
            return 0;
        }
        // A missing entry here does not fail the load: each pointer may stay null and is tested
        // where it is called.
        s.createDorOreWnd = Entry<CreateWndFn>(s.xiadan, "CreateDorOreWnd");
        s.getDorOreWndNumber = ::GetProcAddress(s.xiadan, "GetDorOreWndNumber");
        s.filterDorOreDllMsg = Entry<FilterMsgFn>(s.xiadan, "FilterDorOreDllMsg");
        s.processDorOreDllIdle = Entry<IdleFn>(s.xiadan, "ProcessDorOreDllIdle");
        s.getDorOreDllVersion = ::GetProcAddress(s.xiadan, "GetDorOreDllVersion");
        m_setLoaded = true;
    }
    if (!m_setLoaded) return 0;
    // Runs on every call, not just the loading one, and its result is ignored: 1 means the module
    // is loaded, not that a window opened.
    if (m_set->createDorOreWnd) m_set->createDorOreWnd(parent, loginMode ? "@yyy.ini" : "yyy.ini");
    return 1;
}

bool CTradeModules::FilterMessage(MSG* msg)
{
    // m_setLoaded has to be tested first, because m_set is null before the first load.
    return m_setLoaded && m_set->filterDorOreDllMsg && m_set->filterDorOreDllMsg(msg) != 0;
}

void CTradeModules::ProcessIdle()
{
    if (m_setLoaded && m_set->processDorOreDllIdle) m_set->processDorOreDllIdle();
}

// The load is tried once. After a failure doZexJy stays null, so later calls return 0 without
// repeating the message. Init runs only with that first load, so both folders must be set by then.
int CTradeModules::CallTradeUserModule(HWND window, int a, int b)
{
    if (!m_tradeUser) {
        m_tradeUser = std::make_unique<TradeUserModule>();
        TradeUserModule& t = *m_tradeUser;
        t.module = LoadFromHome("ZexTradeUser.dll");
        if (!t.module) {
            m_host.ShowStop(window, kNoTradeModule);
            return 0;
        }
        t.init = Entry<TradeUserInitFn>(t.module, "Init");
        t.doZexJy = Entry<DoJyFn>(t.module, "DoZEXJy");
        if (t.init) t.init(m_home.c_str(), (m_home + "connect.cfg").c_str(), (m_user + "newmodem.ini").c_str());
    }
    return m_tradeUser->doZexJy ? m_tradeUser->doZexJy(window, a, b) : 0;
}

int CTradeModules::LaunchExternTrader(HWND parent)
{
    const std::string path = ReadCfg(CIniDocument::FromFile(m_home + "connect.cfg"), "EXTERN", "WTPATH", "");
    char arguments[64];
    // A window handle of 0x1A2B gives "-V '1' 1A2B". The longest result is 7 characters, 16 hex
    // digits and the terminator, 24 bytes of the 64.
    std::snprintf(arguments, sizeof arguments, "-V '1' %llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(parent)));
    return m_host.RunProgram(path, parent, arguments, false) ? 1 : 0;
}

// Reads WTPATH, WTPATH1, WTPATH2 and so on up to the first empty one: with WTPATH, WTPATH1 and
// WTPATH3 set, the list has two rows. Row k is always key number k, which ChooseTradeProgram
// relies on to turn a row back into a key.
std::vector<std::pair<std::string, std::string>> CTradeModules::ReadPrograms(const std::string& cfgPath) const
{
    std::vector<std::pair<std::string, std::string>> programs;
    const CIniDocument cfg = CIniDocument::FromFile(cfgPath);
    for (int k = 0;; ++k) {
        char pathKey[16] = "WTPATH", nameKey[16] = "WTNAME";
        if (k > 0) {
            std::snprintf(pathKey, sizeof pathKey, "WTPATH%d", k);
            std::snprintf(nameKey, sizeof nameKey, "WTNAME%d", k);
        }
        // The placeholder keeps row 0 in the list when WTPATH is absent; an empty fallback would
        // end the loop at once and lose the numbered programs.
        std::string path = ReadCfg(cfg, "EXTERN", pathKey, k == 0 ? "*****" : "");
        if (path.empty()) break;
        std::string name = ReadCfg(cfg, "EXTERN", nameKey, "");
        programs.emplace_back(path, name.empty() ? "主委托程序" : name);
    }
    return programs;
}

// The chooser appears only when there is a main path and WTPATH1 is set; otherwise the main path
// is returned with 1. Choosing row 2 reads WTPATH2 and returns 3. After Cancel, *path still holds
// the main program, so callers must go by the result.
short CTradeModules::ChooseTradeProgram(HWND owner, const std::string& cfgPath, std::string* path,
                                        const char* defaultPath)
{
    const CIniDocument cfg = CIniDocument::FromFile(cfgPath);
    *path = ReadCfg(cfg, "EXTERN", "WTPATH", defaultPath);
    if (path->empty() || ReadCfg(cfg, "EXTERN", "WTPATH1", "").empty()) return 1;
    // The chooser works on a copy, so Cancel leaves the remembered row as it was. That row is
    // shared by all configuration files, the backups' included.
    int choice = m_choice;
    if (!m_host.RunChooser(owner, ReadPrograms(cfgPath), &choice)) return 0;
    m_choice = choice;
    char key[16] = "WTPATH";
    if (choice > 0) std::snprintf(key, sizeof key, "WTPATH%d", choice);
    // Read again: the file may have changed while the chooser was open.
    *path = ReadCfg(CIniDocument::FromFile(cfgPath), "EXTERN", key, defaultPath);
    return static_cast<short>(choice + 1);
}

int CTradeModules::FindLatestBackupDir(int limit) const
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((m_home + "*_bak").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        // FindFirstFileA has already delivered the first entry, so the body runs before the first
        // FindNextFileA. Plain files are collected too, with their directory flag, for
        // LatestBackupNumber to judge.
        do entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    return LatestBackupNumber(entries, limit);
}

// Always writes to the home folder's connect.cfg, even for a path found in a backup's. The file is
// loaded first so that the new path is set among the existing settings.
void CTradeModules::WriteMainProgram(const std::string& path) const
{
    const std::string file = m_home + "connect.cfg";
    CIniDocument cfg = CIniDocument::FromFile(file);
    cfg.SetString("EXTERN", "WTPATH", path);
    cfg.Save(file);
}

void CTradeModules::OnTradeCommand(HWND frame, const TradeSwitches& switches)
{
    if (!switches.externWt) return;
    if (switches.kavioDllWt) {
        LoadTradeModule(frame, 0);
        return;
    }
    const std::string homeCfg = m_home + "connect.cfg";
    for (;;) {
        std::string path;
        const short r = ChooseTradeProgram(frame, homeCfg, &path, "*****");
        if (r == 0) return;
        if (m_host.RunProgram(path, frame, "", true)) return;
        // Only a failed main program goes on to the recovery below; after a failed numbered
        // program the user gets the chooser again.
        if (r != 1) continue;
        if (switches.shareMode) {
            m_host.ShowStop(frame, "执行交易委托程序失败!");
            return;
        }
        int number = FindLatestBackupDir(0);
        // Each search passes the last number as the limit, so with backups 7, 5 and 2 they are
        // tried in that order. Zero means none is left, and at most four are tried. Cancelling a
        // backup's chooser just moves on to the next older one.
        for (int tried = 0; number > 0 && tried < 4; ++tried, number = FindLatestBackupDir(number)) {
            std::string backupPath;
            const std::string cfg = m_home + std::to_string(number) + "_bak\\connect.cfg";
            if (ChooseTradeProgram(frame, cfg, &backupPath, "*****") > 0 &&
                m_host.RunProgram(backupPath, frame, "", true)) {
                WriteMainProgram(backupPath);
                return;
            }
        }
        // The typed path is stored, not started here: the next round of the loop reads it back
        // from connect.cfg, and asks again if it fails too. Cancel is the way out.
        if (!m_host.AskProgramPath(frame, &path)) return;
        WriteMainProgram(path);
    }
}

int CTradeModules::LoadDudEr()
{
    if (!m_duder.module) {
        m_duder.module = LoadFromHome("Duder.dll");
        if (!m_duder.module) return 0;
        int bound = 0;
        for (int i = 0; i < 8; ++i)
            bound += (m_duder.entries[i] = ::GetProcAddress(m_duder.module, kDudErEntryNames[i])) != nullptr;
        // All eight or nothing: the other methods test only bound or started and then call entries
        // without a null check. A library that loads but lacks an entry stays loaded and is not
        // tried again.
        m_duder.bound = bound == 8;
    }
    return m_duder.bound ? 1 : 0;
}

int CTradeModules::LoadZuzuzo()
{
    if (!m_zuzuzo.tried) {
        // Set before the load, so a missing library is looked for only once, unlike Duder.dll.
        m_zuzuzo.tried = true;
        m_zuzuzo.module = LoadFromHome("zuzuzo.dll");
        if (m_zuzuzo.module) {
            m_zuzuzo.showFunc = ::GetProcAddress(m_zuzuzo.module, "CALCTOOL_ShowFunc");
            m_zuzuzo.registerCallBack = ::GetProcAddress(m_zuzuzo.module, "CALCTOOL_RegisterCallBack");
        }
    }
    return m_zuzuzo.showFunc && m_zuzuzo.registerCallBack ? 1 : 0;
}

// The callbacks are registered before the initialisation, so they are in place while it runs. The
// started flag keeps a second call from registering and initialising again.
void CTradeModules::StartAdvancedQuotes(void* frame)
{
    if (!m_duder.bound || m_duder.started) return;
    reinterpret_cast<DudErRegisterFn>(reinterpret_cast<void*>(m_duder.entries[DUDER_REGISTER]))(
        reinterpret_cast<void*>(&DataIOCallback), reinterpret_cast<void*>(&OutsideCommandCallback));
    reinterpret_cast<DudErInitFn>(reinterpret_cast<void*>(m_duder.entries[DUDER_INIT]))(
        frame, m_home.c_str(), m_user.c_str(), (m_home + "connect.cfg").c_str(), "", 0);
    m_duder.started = true;
}

void CTradeModules::AcknowledgeAdvancedQuotes()
{
    if (m_duder.started) reinterpret_cast<DudErAckFn>(reinterpret_cast<void*>(m_duder.entries[DUDER_GET_ACK]))();
}

int CTradeModules::DudErShowFunc(HWND view, const char* code, int market, int function, int mode)
{
    if (!m_duder.bound) return 0;
    return reinterpret_cast<DudErShowFn>(reinterpret_cast<void*>(m_duder.entries[DUDER_SHOW_FUNC]))(view, code, market,
                                                                                                    function, mode);
}

int CTradeModules::DudErProcessMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_duder.bound) return 0;
    return reinterpret_cast<DudErProcessFn>(reinterpret_cast<void*>(m_duder.entries[DUDER_PROCESS_MSG]))(
        window, message, wParam, lParam);
}

void CTradeModules::StopAdvancedQuotes()
{
    if (!m_duder.started) return;
    // Cleared before the exit entry runs, so a call arriving during the exit finds the library
    // already stopped. bound stays set, which allows a later start.
    m_duder.started = false;
    reinterpret_cast<DudErExitFn>(reinterpret_cast<void*>(m_duder.entries[DUDER_EXIT]))();
}

bool CTradeModules::ShowCalculator(HWND frame)
{
    if (!m_zuzuzo.showFunc || !m_zuzuzo.registerCallBack) return false;
    // The lookup is registered again on every call, before the tool is shown. True means the calls
    // were made; their results are ignored.
    reinterpret_cast<CalcRegisterFn>(reinterpret_cast<void*>(m_zuzuzo.registerCallBack))(
        reinterpret_cast<void*>(&QuoteLookupCallback));
    reinterpret_cast<CalcShowFn>(reinterpret_cast<void*>(m_zuzuzo.showFunc))(frame);
    return true;
}

// Does not call DUDER_Exit, so StopAdvancedQuotes has to come first. Each record is reset after
// its release, so the destructor's call after an explicit one finds nothing left to free.
void CTradeModules::FreeAll()
{
    if (m_set) {
        // The reverse of the load order.
        for (HMODULE module : {m_set->xiadan, m_set->tcpip, m_set->commdll})
            if (module) ::FreeLibrary(module);
        m_set.reset();
        m_setLoaded = false;
    }
    if (m_tradeUser) {
        if (m_tradeUser->module) ::FreeLibrary(m_tradeUser->module);
        m_tradeUser.reset();
    }
    if (m_zuzuzo.module) ::FreeLibrary(m_zuzuzo.module);
    m_zuzuzo = Zuzuzo{};
    if (m_duder.module) ::FreeLibrary(m_duder.module);
    m_duder = DudEr{};
}

// The outside components a broker ships beside the client: the trading module (commdll.dll,
// tcpip.dll, dorore.dll) that opens its trading window inside the client and takes part in its
// message loop, the trading-user module (ZexTradeUser.dll) of the login, external trading programs
// chosen from connect.cfg, and the two optional libraries (Duder.dll, zuzuzo.dll). Every library is
// loaded by its full path in the home folder, never through the system's search path, at most once a
// run, and freed at exit.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// What the trading command asks of the user and of the system.
class ITradeHost {
public:
    // The program chooser over the list (row k is program k), the remembered row preselected: false
    // on Cancel, else *choice is the chosen row (unchanged when none was selected).
    virtual bool RunChooser(HWND owner, const std::vector<std::pair<std::string, std::string>>& programs,
                            int* choice) = 0;
    // Starts the program in its own folder; true when it started.
    virtual bool RunProgram(const std::string& path, HWND window, const char* arguments, bool tradeConventions) = 0;
    // "请输入交易委托程序的路径:" with *path shown; true on OK with the entered path.
    virtual bool AskProgramPath(HWND owner, std::string* path) = 0;
    virtual void ShowStop(HWND owner, const char* text) = 0;

protected:
    ~ITradeHost() = default;
};

// connect.cfg switches of trading.
struct TradeSwitches {
    bool externWt = false;    // [WTHOST] EXTERNWT
    bool kavioDllWt = false;  // [WTHOST] KavioDLLWt: the trading module, not an external program
    bool shareMode = false;   // [Other] ShareMode
};

class CTradeModules {
public:
    // Both folders end with "\".
    CTradeModules(std::string homeFolder, std::string userFolder, ITradeHost& host);
    ~CTradeModules();
    CTradeModules(const CTradeModules&) = delete;
    CTradeModules& operator=(const CTradeModules&) = delete;

    // The trading window: loads the module on the first call, then opens its window with "@yyy.ini"
    // (loginMode non-zero, the login's verification) or "yyy.ini". 1 done; 0 when the module is not
    // there, on this and every later call.
    int LoadTradeModule(HWND parent, int loginMode);
    // The trading-user module's verification: DoZEXJy's result, 0 without it.
    int CallTradeUserModule(HWND window, int a, int b);
    // The external program of [EXTERN] WTPATH with "-V '1' <window in hex>"; 1 started.
    int LaunchExternTrader(HWND parent);
    // The trading command of the main frame.
    void OnTradeCommand(HWND frame, const TradeSwitches& switches);
    // 0 cancelled, 1 the main program (or nothing to choose), k + 1 for program k.
    short ChooseTradeProgram(HWND owner, const std::string& cfgPath, std::string* path, const char* defaultPath);
    // The highest upgrade-backup number of the home folder below limit (any for 0); 0 for none.
    int FindLatestBackupDir(int limit) const;
    int RememberedChoice() const { return m_choice; }
    // Start-up knows the home folder before the per-user folder; both end with "\".
    void SetFolders(std::string homeFolder, std::string userFolder)
    {
        m_home = std::move(homeFolder);
        m_user = std::move(userFolder);
    }

    // The message loop's part: true when the trading module consumed the message; its idle work.
    bool FilterMessage(MSG* msg);
    void ProcessIdle();

    // The optional libraries. LoadDudEr: 1 when all eight entries are bound (a failed load is tried
    // again on the next call); LoadZuzuzo: 1 when both are.
    int LoadDudEr();
    int LoadZuzuzo();
    bool AdvancedQuotes() const { return m_duder.bound; }
    // Frame creation with the library bound: registers the data and command callbacks and
    // initialises it with the frame; frame close: its exit.
    void StartAdvancedQuotes(void* frame);
    void StopAdvancedQuotes();
    // The quotes the advanced-quotes library asked for have arrived (nothing unless it was started).
    void AcknowledgeAdvancedQuotes();
    // The advanced-quote view's calls: a function (mode 0) or a stock (mode 1); a window message it may see.
    // 0 without the library.
    int DudErShowFunc(HWND view, const char* code, int market, int function, int mode);
    int DudErProcessMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The calculator command: registers the quote lookup and shows it; false without the library.
    bool ShowCalculator(HWND frame);

    // At exit: dorore, tcpip, commdll, the trading-user module, then the optional libraries.
    void FreeAll();

private:
    struct TradeModuleSet;
    struct TradeUserModule;

    HMODULE LoadFromHome(const char* name) const;
    std::vector<std::pair<std::string, std::string>> ReadPrograms(const std::string& cfgPath) const;
    void WriteMainProgram(const std::string& path) const;

    std::string m_home;
    std::string m_user;
    ITradeHost& m_host;
    int m_choice = 0;
    std::unique_ptr<TradeModuleSet> m_set;
    bool m_setLoaded = false;
    std::unique_ptr<TradeUserModule> m_tradeUser;
    struct DudEr {
        HMODULE module = nullptr;
        bool bound = false;
        bool started = false;
        FARPROC entries[8] = {};
    } m_duder;
    struct Zuzuzo {
        HMODULE module = nullptr;
        bool tried = false;
        FARPROC showFunc = nullptr;
        FARPROC registerCallBack = nullptr;
    } m_zuzuzo;
};

// The advanced-quotes entries in the order they are bound.
extern const char* const kDudErEntryNames[8];

// The trading modules and optional libraries against their stand-ins (tests/fixtures/trading): what
// is bound and called with what, the program chooser and the backup search of the trading command,
// and that only the home folder's copy of a library is ever loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/trading_modules.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"

namespace {

std::string StandinFolder() { return ProgramFolder() + "standins\\"; }

// A scratch folder of this test program (emptied of what an earlier run left).
std::string Fresh(const char* name) { return ScratchFolder("trading", name); }

// The folder must end in a backslash, since the names are joined as they are. An existing copy is
// overwritten. A failed copy ends this helper only: the test that called it is marked failed but
// runs on.
void Plant(const std::string& folder, const char* file, const char* as = nullptr)
{
    ASSERT_TRUE(::CopyFileA((StandinFolder() + file).c_str(), (folder + (as ? as : file)).c_str(), FALSE)) << file;
}

// A line counts only once its '\n' is there: "a\nb" gives just "a", and an empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Every call a stand-in recorded, as "<file name>|<entry>|<arguments>" without the folder, and the
// folders the answering copies lay in.
struct CallLog {
    // The old log goes first, so that calls of an earlier run are not counted. The variable
    // belongs to the whole process: a second CallLog takes it over from the first, and the end of
    // either one clears it.
    explicit CallLog(const std::string& folder) : path(folder + "calls.log")
    {
        ::DeleteFileA(path.c_str());
        ::SetEnvironmentVariableA("ZEXW_STANDIN_LOG", path.c_str());
    }
    ~CallLog() { ::SetEnvironmentVariableA("ZEXW_STANDIN_LOG", nullptr); }
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const std::string& line : Lines(ReadText(path))) {
            // The folder is cut from the part before the first bar, because arguments can hold
            // backslashes too: "C:\x\dorore.dll|CreateDorOreWnd|yyy.ini" becomes
            // "dorore.dll|CreateDorOreWnd|yyy.ini". A line without a bar would make substr throw.
            const size_t bar = line.find('|');
            const std::string module = line.substr(0, bar);
            calls.push_back(module.substr(module.find_last_of('\\') + 1) + line.substr(bar));
        }
        return calls;
    }
    std::vector<std::string> Folders() const
    {
        std::vector<std::string> folders;
        for (const std::string& line : Lines(ReadText(path))) {
            const std::string module = line.substr(0, line.find('|'));
            // The closing backslash stays, so the result compares directly with the folder that
            // Fresh gave the test.
            folders.push_back(module.substr(0, module.find_last_of('\\') + 1));
        }
        return folders;
    }
    std::string path;
};

// Plays the user and the system for the trading modules: each method notes what it was given, and
// those with a result answer from the fields the test set beforehand. No dialog opens and no
// process starts.
struct FakeTradeHost : ITradeHost {
    bool RunChooser(HWND, const std::vector<std::pair<std::string, std::string>>& programs, int* choice) override
    {
        shownPrograms = programs;
        shownChoice = *choice;
        // A negative answer is a cancelled chooser and leaves the choice as it came. The list and
        // the preselection are noted before this, so a test can check them after a cancel as well.
        if (chooserAnswer < 0) return false;
        *choice = chooserAnswer;
        return true;
    }
    bool RunProgram(const std::string& path, HWND, const char* arguments, bool conventions) override
    {
        // Empty arguments leave two bars side by side, as in "*****||named". Only the path equal
        // to startable counts as started, so with startable left empty every real path fails.
        started.push_back(path + "|" + arguments + (conventions ? "|named" : "|plain"));
        return path == startable;
    }
    bool AskProgramPath(HWND, std::string* path) override
    {
        asked.push_back(*path);
        if (enteredPath.empty()) return false;
        *path = enteredPath;
        // An answer serves one prompt. A further prompt is refused unless the test sets a path
        // again, so a caller that went on asking would not get the same answer forever.
        enteredPath.clear();
        return true;
    }
    void ShowStop(HWND, const char* text) override { stops.push_back(text); }

    int chooserAnswer = -1;
    std::string startable;
    std::string enteredPath;
    std::vector<std::pair<std::string, std::string>> shownPrograms;
    int shownChoice = -1;
    std::vector<std::string> started, asked, stops;
};

// A missing key or file reads as an empty text, and a value is cut at 259 characters.
std::string Cfg(const std::string& folder, const char* section, const char* key)
{
    char text[260] = "";
    ::GetPrivateProfileStringA(section, key, "", text, sizeof text, (folder + "connect.cfg").c_str());
    return text;
}

}  // namespace

TEST(TradeModule, BindsTheHomeFoldersModulesAndOpensItsWindow)
{
    const std::string home = Fresh("bind");
    for (const char* dll : {"commdll.dll", "tcpip.dll", "dorore.dll"}) Plant(home, dll);
    CallLog log(home);
    FakeTradeHost host;
    {
        // The inner block ends the modules before the log is read. The expected list closes with
        // the idle call, so their teardown may not add a call of its own.
        CTradeModules modules(home, home + "T0002\\", host);
        EXPECT_EQ(modules.LoadTradeModule(nullptr, 1), 1);  // from the login: "@yyy.ini"
        EXPECT_EQ(modules.LoadTradeModule(nullptr, 0), 1);  // from the trading command
        MSG taken = {};
        taken.message = WM_USER + 77;
        taken.wParam = 5;
        MSG other = {};
        other.message = WM_KEYDOWN;
        EXPECT_TRUE(modules.FilterMessage(&taken));
        EXPECT_FALSE(modules.FilterMessage(&other));
        modules.ProcessIdle();
    }
    // The enumeration and ClxCommInit stand before the first window only: the second
    // LoadTradeModule opens a window again but does not repeat the setup. The key message leaves
    // no entry, and the filter's single one carries the 5 of wParam.
    EXPECT_EQ(log.Calls(),
              (std::vector<std::string>{"commdll.dll|ClxEnumCommProtocol|1", "commdll.dll|ClxEnumCommProtocol|0",
                                        "commdll.dll|ClxEnumCommProtocol|0", "tcpip.dll|ClxCommInit|yyy.ini,0",
                                        "dorore.dll|CreateDorOreWnd|@yyy.ini", "dorore.dll|CreateDorOreWnd|yyy.ini",
                                        "dorore.dll|FilterDorOreDllMsg|5", "dorore.dll|ProcessDorOreDllIdle|"}));
    for (const std::string& folder : log.Folders()) EXPECT_EQ(_stricmp(folder.c_str(), home.c_str()), 0) << folder;
    EXPECT_TRUE(host.stops.empty());
}

TEST(TradeModule, MissingModuleIsToldOnceAndFailsEveryTime)
{
    const std::string home = Fresh("missing");
    Plant(home, "commdll.dll");
    Plant(home, "tcpip.dll");
    CallLog log(home);
    FakeTradeHost host;
    CTradeModules modules(home, home, host);
    EXPECT_EQ(modules.LoadTradeModule(nullptr, 0), 0);
    EXPECT_EQ(modules.LoadTradeModule(nullptr, 0), 0);
    // Two failed loads, one message: the second call still returns 0 but does not tell the user
    // again.
    EXPECT_EQ(host.stops, (std::vector<std::string>{"不能发现交易模块!"}));
    MSG msg = {};
    msg.message = WM_USER + 77;
    // The same message is taken in the test above; with no dorore.dll bound it is left to the
    // caller.
    EXPECT_FALSE(modules.FilterMessage(&msg));

    // Without commdll.dll nothing is said.
    const std::string bare = Fresh("bare");
    FakeTradeHost quiet;
    CTradeModules none(bare, bare, quiet);
    EXPECT_EQ(none.LoadTradeModule(nullptr, 0), 0);
    EXPECT_TRUE(quiet.stops.empty());
}

TEST(TradeModule, CopiesPlantedInTheCurrentFolderAreNeverLoaded)
{
    const std::string home = Fresh("home");
    const std::string planted = Fresh("planted");
    // These two must lie in the home: without commdll.dll the load fails early and silently, and
    // the search for dorore.dll, which this test is about, would not be reached.
    Plant(home, "commdll.dll");
    Plant(home, "tcpip.dll");
    for (const char* dll : {"dorore.dll", "ZexTradeUser.dll", "Duder.dll", "zuzuzo.dll"}) Plant(planted, dll);
    char previous[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof previous, previous);
    // The current folder belongs to the whole process. The checks up to its restoring are EXPECTs,
    // since a failing ASSERT would leave the test with the planted folder still current for the
    // tests after it.
    ASSERT_TRUE(::SetCurrentDirectoryA(planted.c_str()));
    CallLog log(home);
    FakeTradeHost host;
    {
        CTradeModules modules(home, home, host);
        EXPECT_EQ(modules.LoadTradeModule(nullptr, 0), 0);
        EXPECT_EQ(modules.CallTradeUserModule(nullptr, 1, 1), 0);
        EXPECT_EQ(modules.LoadDudEr(), 0);
        EXPECT_EQ(modules.LoadZuzuzo(), 0);
    }
    ::SetCurrentDirectoryA(previous);
    for (const std::string& folder : log.Folders())
        EXPECT_NE(_stricmp(folder.c_str(), planted.c_str()), 0) << "loaded from the current folder";
    // The optional Duder.dll and zuzuzo.dll are missing from the home as well, but their loads
    // fail without a message.
    EXPECT_EQ(host.stops.size(), 2u);  // dorore.dll and ZexTradeUser.dll
}

TEST(TradeUserModule, InitGetsTheFoldersAndVerificationAnswers)
{
    const std::string home = Fresh("user");
    Plant(home, "ZexTradeUser.dll");
    CallLog log(home);
    FakeTradeHost host;
    CTradeModules modules(home, home + "T0002\\", host);
    EXPECT_EQ(modules.CallTradeUserModule(nullptr, 1, 1), 11);
    EXPECT_EQ(modules.CallTradeUserModule(nullptr, 2, 3), 23);
    const std::vector<std::string> calls = log.Calls();
    // Two calls into the module make three entries: Init runs before the first one and is not
    // repeated for the second. The size is asserted because the lines below index up to 2.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "ZexTradeUser.dll|Init|" + home + "," + home + "connect.cfg," + home + "T0002\\newmodem.ini");
    EXPECT_EQ(calls[2], "ZexTradeUser.dll|DoZEXJy|2,3");
}

TEST(OptionalLibraries, AdvancedQuotesNeedAllEightEntries)
{
    const std::string home = Fresh("duder");
    CallLog log(home);
    FakeTradeHost host;
    CTradeModules modules(home, home + "T0002\\", host);
    EXPECT_EQ(modules.LoadDudEr(), 0);  // missing: tried again on the next call
    Plant(home, "Duder.dll");
    EXPECT_EQ(modules.LoadDudEr(), 1);
    EXPECT_TRUE(modules.AdvancedQuotes());
    int frame = 0;
    modules.AcknowledgeAdvancedQuotes();  // not started: the library hears nothing
    modules.StartAdvancedQuotes(&frame);
    modules.AcknowledgeAdvancedQuotes();
    modules.StopAdvancedQuotes();
    modules.StopAdvancedQuotes();
    // Four entries for five calls after the load: the acknowledgement before the start and the
    // second stop are absent, so both are ignored outside the started state.
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"Duder.dll|DUDER_RegisterCallBack|1,1",
                                                     "Duder.dll|DUDER_Init|1," + home + "," + home + "T0002\\," + home +
                                                         "connect.cfg,,0",
                                                     "Duder.dll|DUDER_GetHQACK|", "Duder.dll|DUDER_Exit|"}));
    modules.FreeAll();

    const std::string partial = Fresh("duder_partial");
    // Planted under the name the modules look for, so the 0 below comes from what the library
    // holds and not from a missing file.
    Plant(partial, "DuderPartial.dll", "Duder.dll");
    CallLog partialLog(partial);
    CTradeModules other(partial, partial, host);
    EXPECT_EQ(other.LoadDudEr(), 0);
    other.StartAdvancedQuotes(&frame);
    other.StopAdvancedQuotes();
    // Not even the callback is registered: a library refused at loading is not called, and
    // starting or stopping it afterwards does nothing.
    EXPECT_TRUE(partialLog.Calls().empty());
}

TEST(OptionalLibraries, CalculatorRegistersItsLookupThenShows)
{
    const std::string home = Fresh("zuzuzo");
    CallLog log(home);
    FakeTradeHost host;
    CTradeModules without(home, home, host);
    EXPECT_EQ(without.LoadZuzuzo(), 0);
    EXPECT_FALSE(without.ShowCalculator(::GetDesktopWindow()));
    Plant(home, "zuzuzo.dll");
    // A new object loads the planted library; whether the first one would look again after its
    // failed load is not tested here.
    CTradeModules modules(home, home, host);
    EXPECT_EQ(modules.LoadZuzuzo(), 1);
    EXPECT_TRUE(modules.ShowCalculator(::GetDesktopWindow()));
    EXPECT_EQ(log.Calls(),
              (std::vector<std::string>{"zuzuzo.dll|CALCTOOL_RegisterCallBack|1", "zuzuzo.dll|CALCTOOL_ShowFunc|1"}));
}

TEST(TradePrograms, ChooserListsTheProgramsAndRemembersTheChoice)
{
    const std::string home = Fresh("chooser");
    WriteText(home + "connect.cfg", "[EXTERN]\r\nWTPATH=C:\\wt\\main.exe\r\nWTPATH1=C:\\wt\\second.exe\r\n"
                                    "WTNAME1=第二委托\r\nWTPATH2=C:\\wt\\third.exe\r\n");
    FakeTradeHost host;
    CTradeModules modules(home, home, host);
    std::string path;
    host.chooserAnswer = 1;
    EXPECT_EQ(modules.ChooseTradeProgram(nullptr, home + "connect.cfg", &path, "*****"), 2);
    EXPECT_EQ(path, "C:\\wt\\second.exe");
    ASSERT_EQ(host.shownPrograms.size(), 3u);
    EXPECT_EQ(host.shownPrograms[0], (std::pair<std::string, std::string>{"C:\\wt\\main.exe", "主委托程序"}));
    EXPECT_EQ(host.shownPrograms[1].second, "第二委托");
    // WTPATH2 has no WTNAME2 beside it, so it is listed under the main program's default name.
    EXPECT_EQ(host.shownPrograms[2].second, "主委托程序");
    EXPECT_EQ(host.shownChoice, 0);
    host.chooserAnswer = -1;
    // A cancel gives 0, which sets it apart from the 1 below, where there was nothing to choose
    // and the path can be used.
    EXPECT_EQ(modules.ChooseTradeProgram(nullptr, home + "connect.cfg", &path, "*****"), 0);
    EXPECT_EQ(host.shownChoice, 1);  // the remembered choice is preselected

    // One program, or none: nothing to choose.
    const std::string single = Fresh("single");
    WriteText(single + "connect.cfg", "[EXTERN]\r\nWTPATH=C:\\wt\\only.exe\r\n");
    host.shownPrograms.clear();
    EXPECT_EQ(modules.ChooseTradeProgram(nullptr, single + "connect.cfg", &path, "*****"), 1);
    EXPECT_EQ(path, "C:\\wt\\only.exe");
    EXPECT_EQ(modules.ChooseTradeProgram(nullptr, single + "missing.cfg", &path, "*****"), 1);
    // With no configured program the caller's default comes back as the path, replacing the one
    // left from the call before.
    EXPECT_EQ(path, "*****");
    EXPECT_TRUE(host.shownPrograms.empty());
}

TEST(TradePrograms, FailedMainProgramTriesBackupsHighestFirstThenAsks)
{
    const std::string home = Fresh("backups");
    WriteText(home + "connect.cfg", "[Other]\r\nShareMode=0\r\n");
    // The numbers tell numeric order from text order: as text "7_bak" would come first and
    // "12_bak" last, while the search must give 12, 7, 3.
    for (int n : {3, 7, 12}) {
        const std::string folder = home + std::to_string(n) + "_bak\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        WriteText(folder + "connect.cfg", "[EXTERN]\r\nWTPATH=C:\\wt\\p" + std::to_string(n) + ".exe\r\n");
    }
    // It has the highest number but is no folder, so the search must pass over it and still answer
    // 12.
    WriteText(home + "20_bak", "a plain file");
    FakeTradeHost host;
    CTradeModules modules(home, home, host);
    EXPECT_EQ(modules.FindLatestBackupDir(0), 12);
    // The argument is an upper bound that is itself left out, and 0 means no bound. Passing each
    // result back in walks the backups downwards.
    EXPECT_EQ(modules.FindLatestBackupDir(12), 7);

    TradeSwitches switches;
    switches.externWt = true;
    host.startable = "C:\\wt\\p3.exe";
    modules.OnTradeCommand(nullptr, switches);
    // The home's file names no program, so "*****" is tried first and fails; then the backups
    // follow until p3 starts. That path is then stored in the home's own connect.cfg.
    EXPECT_EQ(host.started, (std::vector<std::string>{"*****||named", "C:\\wt\\p12.exe||named", "C:\\wt\\p7.exe||named",
                                                      "C:\\wt\\p3.exe||named"}));
    EXPECT_EQ(Cfg(home, "EXTERN", "WTPATH"), "C:\\wt\\p3.exe");

    // Nothing starts: the path prompt with the last path; its answer is stored and tried.
    WriteText(home + "connect.cfg", "[Other]\r\nShareMode=0\r\n");
    host.started.clear();
    host.startable = "C:\\wt\\typed.exe";
    host.enteredPath = "C:\\wt\\typed.exe";
    modules.OnTradeCommand(nullptr, switches);
    // The prompt offers the path the home's configuration led to, not that of a backup.
    EXPECT_EQ(host.asked, (std::vector<std::string>{"*****"}));
    EXPECT_EQ(host.started.back(), "C:\\wt\\typed.exe||named");
    EXPECT_EQ(Cfg(home, "EXTERN", "WTPATH"), "C:\\wt\\typed.exe");

    // A shared installation says so instead.
    WriteText(home + "connect.cfg", "");
    host.started.clear();
    switches.shareMode = true;
    modules.OnTradeCommand(nullptr, switches);
    // Only the home's own program is tried: with the share switch set, the backups are left alone.
    EXPECT_EQ(host.started.size(), 1u);
    EXPECT_EQ(host.stops, (std::vector<std::string>{"执行交易委托程序失败!"}));

    // Without EXTERNWT the command does nothing.
    host.started.clear();
    switches.externWt = false;
    modules.OnTradeCommand(nullptr, switches);
    EXPECT_TRUE(host.started.empty());
}

TEST(TradePrograms, ExternalTraderGetsTheWindowInHex)
{
    const std::string home = Fresh("extern");
    WriteText(home + "connect.cfg", "[EXTERN]\r\nWTPATH=C:\\wt\\trader.exe\r\n");
    FakeTradeHost host;
    host.startable = "C:\\wt\\trader.exe";
    CTradeModules modules(home, home, host);
    // The value is no real window; the fake host ignores its window argument. The handle goes into
    // the command line as upper-case hex without a prefix, 0x1A2B as "1A2B", and this start has
    // the conventions flag off, unlike those of OnTradeCommand.
    EXPECT_EQ(modules.LaunchExternTrader(reinterpret_cast<HWND>(0x1A2B)), 1);
    EXPECT_EQ(host.started, (std::vector<std::string>{"C:\\wt\\trader.exe|-V '1' 1A2B|plain"}));
}

// The journaled replacement: a whole run, a run ended at every step and undone at the next start, a
// copy that fails on the way, and the file work of the upgrade program (digests of locked files, the
// removal of folders, the unpacking of packages with hostile names).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/zip_archives.h"
#include "upgrade/logic/md5.h"
#include "upgrade/replace_engine.h"
#include "upgrade/logic/replace_journal.h"
#include "upgrade/upgrade_files.h"

namespace {

const char* const kBackup = "Update\\2026121319_bak\\";

// The old release below the program folder, and the new files in a work folder.
struct Release {
    std::string program, work;
    std::map<std::string, std::string> oldFiles = {
        {"zexw.exe", "old program"}, {"sub\\b.dll", "old library"}, {"keep.txt", "untouched"}};
    std::map<std::string, std::string> newFiles = {
        {"zexw.exe", "new program, longer"}, {"sub\\b.dll", "new library"}, {"new.dat", "a new file"}};

    explicit Release(const char* name)
    {
        program = ScratchFolder("upgrade", (std::string(name) + "_prog").c_str());
        work = ScratchFolder("upgrade", (std::string(name) + "_work").c_str());
        CreateDirectoryA((program + "sub").c_str(), nullptr);
        for (const auto& [file, text] : oldFiles) WriteText(program + file, text);
        for (const auto& [file, text] : newFiles) WriteText(work + Flat(file), text);
        WriteText(program + "..\\" + Flat(name) + "_sentinel.txt", "sentinel");
    }
    static std::string Flat(std::string name)
    {
        for (char& c : name)
            if (c == '\\') c = '_';
        return name;
    }
    std::vector<ReplaceItem> Items() const
    {
        std::vector<ReplaceItem> items;
        for (const auto& entry : newFiles) items.push_back({entry.first, work + Flat(entry.first)});
        return items;
    }
    // "old", "new" or what is mixed.
    std::string State() const
    {
        bool allOld = true, allNew = true;
        for (const auto& [file, text] : newFiles) {
            const bool present = GetFileAttributesA((program + file).c_str()) != INVALID_FILE_ATTRIBUTES;
            const auto old = oldFiles.find(file);
            const std::string have = ReadText(program + file);
            allNew = allNew && have == text;
            allOld = allOld && (old == oldFiles.end() ? !present : have == old->second);
        }
        allOld = allOld && ReadText(program + "keep.txt") == "untouched";
        return allOld ? "old" : allNew ? "new" : "mixed";
    }
};

std::string ProbePath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    return DirOfPath(self) + "upgrade_replace_probe.exe";
}

// Runs the probe over the program folder to its stop step; the exit status, or -1 when it could not run or
// did not end in time.
int RunProbeOver(std::string folder, int stop, const std::vector<ReplaceItem>& items)
{
    // The folder goes without its final "\", which would escape the closing quote.
    SetTrailingBackslash(folder, false);
    std::string line = "\"" + ProbePath() + "\" \"" + folder + "\" " + kBackup + " " + std::to_string(stop);
    for (const ReplaceItem& item : items) line += " " + item.name + " \"" + item.source + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    DWORD code = STILL_ACTIVE;
    const bool ended = PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 60000);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ended ? static_cast<int>(code) : -1;
}

int RunProbe(const Release& release, int stop) { return RunProbeOver(release.program, stop, release.Items()); }

// The names of the files directly in the folder.
std::vector<std::string> FileNamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceEngine, ReplacesBacksUpAndLeavesNoJournal)
{
    Release r("whole");
    std::vector<int> steps;
    std::string error;
    ASSERT_TRUE(ApplyReplacement(r.program, kBackup, r.Items(), &error, [&](int s) { steps.push_back(s); })) << error;
    EXPECT_EQ(r.State(), "new");
    // journal, two backups (new.dat was not installed), replace, three files, done, removed.
    EXPECT_EQ(steps.size(), 9u);
    EXPECT_EQ(ReadText(r.program + kBackup + "zexw.exe"), "old program");
    EXPECT_EQ(ReadText(r.program + kBackup + "sub\\b.dll"), "old library");
    EXPECT_FALSE(PathPresent(r.program + kBackup + "new.dat"));
    EXPECT_FALSE(PathPresent(r.program + kJournalName));
    EXPECT_EQ(RecoverInterruptedUpgrade(r.program), RecoveryResult::NoJournal);
    EXPECT_EQ(r.State(), "new");
}

TEST(ReplaceEngine, KilledAtEveryStepIsWhollyOldOrWhollyNewAfterTheNextStart)
{
    for (int stop = 1; stop <= 9; ++stop) {
        Release r(("kill" + std::to_string(stop)).c_str());
        ASSERT_EQ(RunProbe(r, stop), 9) << stop;
        const RecoveryResult result = RecoverInterruptedUpgrade(r.program);
        EXPECT_NE(result, RecoveryResult::Failed) << stop;
        // Steps 4-6 replaced files under a "replace" journal: undone. From "done" on the new release stays.
        const std::string want = stop >= 8 ? "new" : "old";
        EXPECT_EQ(r.State(), want) << "stopped after step " << stop;
        EXPECT_EQ(result, stop >= 4 && stop <= 7 ? RecoveryResult::Undone
                          : stop == 9            ? RecoveryResult::NoJournal
                                                 : RecoveryResult::Cleared)
            << stop;
        EXPECT_FALSE(PathPresent(r.program + kJournalName)) << stop;
        EXPECT_EQ(RecoverInterruptedUpgrade(r.program), RecoveryResult::NoJournal);
        EXPECT_EQ(
            ReadText(r.program + "..\\" + Release::Flat(("kill" + std::to_string(stop)).c_str()) + "_sentinel.txt"),
            "sentinel");
    }
    Release whole("probe_whole");
    EXPECT_EQ(RunProbe(whole, 0), 0);
    EXPECT_EQ(whole.State(), "new");
}

// Killed while a new file is being written: the installed file is the old one or the new one, never a part
// of it (anything started from the folder meanwhile loads whole files), and the next start leaves nothing
// half-written beside it.
TEST(ReplaceEngine, KilledInTheMiddleOfACopyEveryFileIsWholeOldOrWholeNew)
{
    const std::string program = ScratchFolder("upgrade", "halfway_prog");
    const std::string work = ScratchFolder("upgrade", "halfway_work");
    // Large enough that its copy takes many writes.
    const std::string oldProgram(4u << 20, 'o'), newProgram(64u << 20, 'n');
    WriteText(program + "zexw.exe", oldProgram);
    WriteText(program + "keep.txt", "untouched");
    WriteText(work + "zexw.exe", newProgram);
    // The journal, the one backup, the journal "replace": the probe's watcher starts there and ends it at
    // the first change among the program folder's files.
    ASSERT_EQ(RunProbeOver(program, -3, {{"zexw.exe", work + "zexw.exe"}}), 9);
    const std::string installed = ReadText(program + "zexw.exe");
    EXPECT_TRUE(installed == oldProgram || installed == newProgram)
        << "zexw.exe holds " << installed.size() << " bytes";
    EXPECT_EQ(RecoverInterruptedUpgrade(program), RecoveryResult::Undone);
    EXPECT_EQ(ReadText(program + "zexw.exe"), oldProgram);
    EXPECT_EQ(FileNamesIn(program), (std::vector<std::string>{"keep.txt", "zexw.exe"}));
    EXPECT_FALSE(PathPresent(program + kJournalName));
}

TEST(ReplaceEngine, ACopyThatFailsUndoesTheReplacedFiles)
{
    Release r("locked");
    // zexw.exe comes last and is in use (readable, so its backup is made): the two files replaced
    // before it are restored.
    HANDLE held = CreateFileA((r.program + "zexw.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string error;
    EXPECT_FALSE(ApplyReplacement(r.program, kBackup, r.Items(), &error));
    EXPECT_NE(error.find("zexw.exe"), std::string::npos) << error;
    CloseHandle(held);
    EXPECT_EQ(r.State(), "old");
    EXPECT_NE(RecoverInterruptedUpgrade(r.program), RecoveryResult::Failed);
    EXPECT_EQ(r.State(), "old");
    EXPECT_FALSE(PathPresent(r.program + kJournalName));
}

TEST(ReplaceEngine, AnUndoBlockedByAFileInUseWaitsForTheNextStart)
{
    Release r("inuse");
    ASSERT_EQ(RunProbe(r, 6), 9);  // two files replaced
    HANDLE held = CreateFileA((r.program + "zexw.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RecoverInterruptedUpgrade(r.program), RecoveryResult::Failed);
    EXPECT_TRUE(PathPresent(r.program + kJournalName));
    CloseHandle(held);
    EXPECT_EQ(RecoverInterruptedUpgrade(r.program), RecoveryResult::Undone);
    EXPECT_EQ(r.State(), "old");
}

TEST(ReplaceEngine, ARunningUpgradeProgramIsSeenByItsMutex)
{
    EXPECT_FALSE(UpgradeProgramRunning());
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kBriskliftMutexName);
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(UpgradeProgramRunning());
    CloseHandle(mutex);
    EXPECT_FALSE(UpgradeProgramRunning());
}

// ---- file work -------------------------------------------------------------------------------------------

TEST(UpgradeFiles, DigestsPathsAndFolders)
{
    const std::string folder = ScratchFolder("upgrade", "files");
    WriteText(folder + "abc.txt", "abc");
    EXPECT_EQ(FileMd5Hex(folder + "abc.txt"), "900150983CD24FB0D6963F7D28E17F72");
    WriteText(folder + "empty.txt", "");
    EXPECT_EQ(FileMd5Hex(folder + "empty.txt"), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(FileMd5Hex(folder + "missing.txt"), MissingFileDigest());
    HANDLE locked = CreateFileA((folder + "abc.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileMd5Hex(folder + "abc.txt"), MissingFileDigest());
    CloseHandle(locked);

    EXPECT_EQ(DirOfPath("C:\\a\\b.txt"), "C:\\a\\");
    EXPECT_EQ(DirOfPath("b.txt"), "");
    for (auto [path, flag, want] :
         {std::make_tuple("C:\\a", true, "C:\\a\\"), std::make_tuple("C:\\a\\", true, "C:\\a\\"),
          std::make_tuple("C:\\a\\", false, "C:\\a"), std::make_tuple("C:\\a", false, "C:\\a")}) {
        std::string p = path;
        SetTrailingBackslash(p, flag);
        EXPECT_EQ(p, want);
    }

    const std::string tree = folder + "tree\\";
    CreateDirectoryA(tree.c_str(), nullptr);
    CreateDirectoryA((tree + "sub").c_str(), nullptr);
    CreateDirectoryA((tree + "sub\\deep").c_str(), nullptr);
    WriteText(tree + "a.dll", "a");
    WriteText(tree + "sub\\b.dll", "b");
    WriteText(tree + "sub\\deep\\c.dll", "c");
    std::vector<std::string> files;
    ListFolderFiles(tree, &files, false);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.dll", "sub\\b.dll", "sub\\deep\\c.dll"}));
    files.clear();
    ListFolderFiles(tree, &files, true);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].compare(0, tree.size(), tree), 0);

    SetFileAttributesA((tree + "sub\\b.dll").c_str(), FILE_ATTRIBUTE_READONLY);
    HANDLE busy = CreateFileA((tree + "a.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(RemoveTree(tree));  // a.dll cannot go: the folder stays
    EXPECT_TRUE(PathPresent(tree + "a.dll"));
    EXPECT_FALSE(PathPresent(tree + "sub"));
    CloseHandle(busy);
    EXPECT_TRUE(RemoveTree(tree));
    EXPECT_FALSE(PathPresent(tree));

    // Paths beyond 200 characters are removed too.
    std::string deep = folder + "long";
    CreateDirectoryA(deep.c_str(), nullptr);
    while (deep.size() < 230) {
        deep += "\\" + std::string(30, 'd');
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep;
    }
    WriteText(deep + "\\x.txt", "x");
    EXPECT_TRUE(RemoveTree(folder + "long"));
    EXPECT_FALSE(PathPresent(folder + "long"));
}

TEST(UpgradeFiles, PackagesUnpackBelowTheTargetOrNotAtAll)
{
    using namespace ziptest;
    const std::string folder = ScratchFolder("upgrade", "zip");
    const std::string target = folder + "target\\";
    CreateDirectoryA(target.c_str(), nullptr);
    WriteText(folder + "sentinel.txt", "sentinel");
    WriteText(target + "ro.txt", "read-only before");
    SetFileAttributesA((target + "ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    const Archive good = BuildArchive(
        {{"ro.txt", "replaced", 0, 0}, {"sub/", "", 0, 0}, {"sub/deep\\b.dll", std::string(70000, 'b'), 8, 6}});
    WriteBytes(folder + "good.zip", good.bytes);
    std::string error;
    ASSERT_TRUE(ExtractZipToFolder(folder + "good.zip", target, &error)) << error;
    EXPECT_EQ(ReadText(target + "ro.txt"), "replaced");
    EXPECT_EQ(ReadText(target + "sub\\deep\\b.dll"), std::string(70000, 'b'));

    for (const char* hostile : {"..\\sentinel.txt", "../sentinel.txt", "C:\\x.dll", "\\x.dll", "a:stream", "nul"}) {
        const Archive bad = BuildArchive({{"first.txt", "first", 0, 0}, {hostile, "evil", 0, 0}});
        WriteBytes(folder + "bad.zip", bad.bytes);
        EXPECT_FALSE(ExtractZipToFolder(folder + "bad.zip", target, &error)) << hostile;
        EXPECT_NE(error.find("不安全"), std::string::npos) << hostile;
        EXPECT_FALSE(PathPresent(target + "first.txt")) << hostile;
        EXPECT_EQ(ReadText(folder + "sentinel.txt"), "sentinel") << hostile;
    }
    EXPECT_FALSE(ExtractZipToFolder(folder + "missing.zip", target, &error));
    WriteText(folder + "broken.zip", "not an archive");
    EXPECT_FALSE(ExtractZipToFolder(folder + "broken.zip", target, &error));
}

}  // namespace

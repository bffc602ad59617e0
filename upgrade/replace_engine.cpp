#include "upgrade/replace_engine.h"

#include <windows.h>

#include "base/file_replace.h"
#include "upgrade/logic/replace_journal.h"
#include "upgrade/upgrade_files.h"

const char* const kBriskliftMutexName = "Global\\岚峪晟自动HTTP升级工具";

namespace {

bool WriteJournal(const std::string& programFolder, const ReplaceJournal& journal)
{
    const std::string path = programFolder + kJournalName;
    if (!MakeFoldersOf(path)) return false;
    const std::string text = FormatJournal(journal);
    return WriteFileReplacing(path.c_str(), text.data(), text.size());
}

// Restores or removes every file of a journal in the replace phase; false when any step failed. A copy
// that was ended half-way left only the name beside the file, which goes too.
bool RunUndo(const std::string& programFolder, const ReplaceJournal& journal)
{
    bool all = true;
    for (const UndoStep& step : PlanUndo(journal)) {
        const std::string local = programFolder + step.name;
        const std::string beside = local + kReplacingSuffix;
        if (PathPresent(beside)) {
            ::SetFileAttributesA(beside.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA(beside.c_str());
        }
        if (step.kind == UndoStep::Restore) {
            if (!CopyFileReplacing(programFolder + journal.backupFolder + step.name, local)) all = false;
        } else if (PathPresent(local)) {
            ::SetFileAttributesA(local.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!::DeleteFileA(local.c_str())) all = false;
        }
    }
    return all;
}

}  // namespace

bool ApplyReplacement(const std::string& programFolder, const std::string& backupFolder,
                      const std::vector<ReplaceItem>& items, std::string* error, const ReplaceStepHook& hook)
{
    error->clear();
    int step = 0;
    auto stepDone = [&] {
        if (hook) hook(++step);
    };
    ReplaceJournal journal;
    journal.phase = JournalPhase::Backup;
    journal.backupFolder = backupFolder;
    for (const ReplaceItem& item : items) journal.files.push_back({item.name, PathPresent(programFolder + item.name)});
    if (!WriteJournal(programFolder, journal)) {
        *error = "不能写入更新日志!";
        return false;
    }
    stepDone();
    const std::string journalPath = programFolder + kJournalName;

    for (const JournalFile& f : journal.files) {
        if (!f.existed) continue;
        const std::string backup = programFolder + backupFolder + f.name;
        if (!MakeFoldersOf(backup) || !CopyFileOver(programFolder + f.name, backup)) {
            ::DeleteFileA(journalPath.c_str());
            *error = "备份文件失败: " + f.name;
            return false;
        }
        stepDone();
    }

    journal.phase = JournalPhase::Replace;
    if (!WriteJournal(programFolder, journal)) {
        ::DeleteFileA(journalPath.c_str());
        *error = "不能写入更新日志!";
        return false;
    }
    stepDone();
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string local = programFolder + items[i].name;
        if (!MakeFoldersOf(local) || !CopyFileReplacing(items[i].source, local)) {
            *error = "更新文件失败: " + items[i].name;
            // The files before this one (this one is still the old file); the journal stays for the next
            // start when one of them cannot be restored now.
            ReplaceJournal touched = journal;
            touched.files.resize(i + 1);
            if (RunUndo(programFolder, touched)) ::DeleteFileA(journalPath.c_str());
            return false;
        }
        stepDone();
    }

    journal.phase = JournalPhase::Done;
    if (!WriteJournal(programFolder, journal)) {
        // The new files are in place; the replace journal would undo them at the next start.
        if (RunUndo(programFolder, journal)) ::DeleteFileA(journalPath.c_str());
        *error = "不能写入更新日志!";
        return false;
    }
    stepDone();
    ::DeleteFileA(journalPath.c_str());
    stepDone();
    return true;
}

RecoveryResult RecoverInterruptedUpgrade(const std::string& programFolder)
{
    const std::string path = programFolder + kJournalName;
    std::string text;
    if (!ReadWholeFile(path, &text, 1u << 20)) {
        // A temporary journal left by a write that never finished its rename holds nothing taken.
        ::DeleteFileA((path + ".tmp").c_str());
        return PathPresent(path) ? RecoveryResult::Failed : RecoveryResult::NoJournal;
    }
    ::DeleteFileA((path + ".tmp").c_str());
    ReplaceJournal journal;
    if (!ParseJournal(text, &journal)) {
        // Journals are written whole through a rename: an unreadable one was never ours to act on.
        ::DeleteFileA(path.c_str());
        return RecoveryResult::Cleared;
    }
    if (journal.phase != JournalPhase::Replace) {
        ::DeleteFileA(path.c_str());
        return RecoveryResult::Cleared;
    }
    if (!RunUndo(programFolder, journal)) return RecoveryResult::Failed;
    ::DeleteFileA(path.c_str());
    return RecoveryResult::Undone;
}

bool UpgradeProgramRunning()
{
    HANDLE mutex = ::OpenMutexA(SYNCHRONIZE, FALSE, kBriskliftMutexName);
    if (mutex == nullptr) return false;
    ::CloseHandle(mutex);
    return true;
}

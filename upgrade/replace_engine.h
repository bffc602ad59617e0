// The journaled replacement of installed files (Update\replace.jnl, upgrade/logic/replace_journal.h) and
// its undo at the next start of the upgrade program or of the client.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ReplaceItem {
    std::string name;    // relative to the program folder, checked by IsSafeUpdateName
    std::string source;  // the downloaded (and checked) new file
};

// Called after each step that changed the disk, numbered from 1: the journal written, a file backed
// up, the journal switched to "replace", a file replaced, the journal "done", the journal removed.
using ReplaceStepHook = std::function<void(int step)>;

// Backs up every installed file named by the items into programFolder + backupFolder, then copies
// the new files over; every phase is in the journal before it is taken. A failure on the way undoes
// what was replaced: false with the reason, and the installation is the old one.
bool ApplyReplacement(const std::string& programFolder, const std::string& backupFolder,
                      const std::vector<ReplaceItem>& items, std::string* error,
                      const ReplaceStepHook& hook = ReplaceStepHook());

enum class RecoveryResult {
    NoJournal,  // nothing was interrupted
    Cleared,    // the journal said "backup" or "done": nothing to undo, journal removed
    Undone,     // the replaced files were restored from the backup, journal removed
    Failed,     // a file could not be restored (in use): the journal stays for the next start
};

// Undoes an interrupted replacement below programFolder (ends in "\").
RecoveryResult RecoverInterruptedUpgrade(const std::string& programFolder);

// The upgrade program's single-copy mutex, and whether a copy of the program runs now.
extern const char* const kBriskliftMutexName;
bool UpgradeProgramRunning();

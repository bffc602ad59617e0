// The journal of a replacement, "Update\replace.jnl" below the program folder. Every file is
// downloaded and checked first; then the journal names the files and the backup folder (phase
// "backup"), every installed file is copied to the backup, the journal says "replace", the new files
// are copied over, and the journal says "done". The journal file is written whole before each step is
// taken, so a run ended at any moment leaves either the old installation (nothing replaced yet, or
// undone from the backup) or the new one. Windows-free: the text and the plan of the undo.
#pragma once

#include <string>
#include <vector>

enum class JournalPhase { Backup, Replace, Done };

struct JournalFile {
    std::string name;      // relative to the program folder, with "\"
    bool existed = false;  // installed before the upgrade, so its backup holds the old file
};

struct ReplaceJournal {
    JournalPhase phase = JournalPhase::Backup;
    std::string backupFolder;  // relative to the program folder: "Update\2026121319_bak\"
    std::vector<JournalFile> files;
};

constexpr const char* kJournalName = "Update\\replace.jnl";

std::string FormatJournal(const ReplaceJournal& journal);
// False for a text that is not a whole journal or names a file outside the program folder.
bool ParseJournal(const std::string& text, ReplaceJournal* journal);

// What undoes an interrupted replacement, in order.
struct UndoStep {
    enum Kind { Restore, Remove } kind;
    std::string name;  // relative to the program folder; Restore copies backupFolder + name over it
};
// Nothing to undo for the backup phase (no installed file was touched) and for "done".
std::vector<UndoStep> PlanUndo(const ReplaceJournal& journal);

// "Update\%Y%m%d%H_bak\" for the local time given as its parts.
std::string BackupFolderName(int year, int month, int day, int hour);
// The newest of the folder names "yyyymmddhh_bak" in the list (as FindFirstFile gives them); empty
// when none has that form.
std::string NewestUpgradeBackup(const std::vector<std::string>& folderNames);

/*
 * Writes and reads the text that records how far a replacement got, and derives from it what must
 * be undone. FormatJournal and ParseJournal share one line order: header, phase, backup folder,
 * files, "end". After a restart the parsed journal goes to PlanUndo, which only yields steps for
 * the replace phase.
 */
#include "upgrade/logic/replace_journal.h"

#include <cstdio>

#include "upgrade/logic/upgrade_rules.h"

namespace {

constexpr const char* kJournalHeader = "BRISKLIFT JOURNAL 1";

const char* PhaseWord(JournalPhase phase)
{
    switch (phase) {
    case JournalPhase::Backup: return "backup";
    case JournalPhase::Replace: return "replace";
    case JournalPhase::Done: return "done";
    }
    return "";
}

// The length is 7 + 10 + 5 = 22. Digits are checked as characters only, not as a real date.
bool IsBackupFolderName(const std::string& name)
{
    // Update\yyyymmddhh_bak\ .
    if (name.size() != 22 || name.compare(0, 7, "Update\\") != 0 || name.compare(17, 5, "_bak\\") != 0) return false;
    for (size_t i = 7; i < 17; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

}  // namespace

std::string FormatJournal(const ReplaceJournal& journal)
{
    std::string text = std::string(kJournalHeader) + "\r\n";
    text += std::string("phase=") + PhaseWord(journal.phase) + "\r\n";
    text += "backup=" + journal.backupFolder + "\r\n";
    for (const JournalFile& f : journal.files)
        text += std::string("file=") + (f.existed ? "1|" : "0|") + f.name + "\r\n";
    text += "end\r\n";
    return text;
}

// The journal is reset first and filled as lines are read, so after false it may be partly filled
// and must not be used.
bool ParseJournal(const std::string& text, ReplaceJournal* journal)
{
    *journal = ReplaceJournal();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) return false;  // every line of a whole journal ends
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    // The closing "end" shows that the text was not cut off between two lines. Four lines are the
    // least: a journal without files.
    if (lines.size() < 4 || lines[0] != kJournalHeader || lines.back() != "end") return false;
    const std::string phase = lines[1];
    if (phase == "phase=backup")
        journal->phase = JournalPhase::Backup;
    else if (phase == "phase=replace")
        journal->phase = JournalPhase::Replace;
    else if (phase == "phase=done")
        journal->phase = JournalPhase::Done;
    else
        return false;
    if (lines[2].compare(0, 7, "backup=") != 0) return false;
    journal->backupFolder = lines[2].substr(7);
    if (!IsBackupFolderName(journal->backupFolder)) return false;
    for (size_t i = 3; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Eight characters are "file=", the flag, "|" and at least one character of name.
        if (line.size() < 8 || line.compare(0, 5, "file=") != 0 || (line[5] != '0' && line[5] != '1') || line[6] != '|')
            return false;
        JournalFile f;
        f.existed = line[5] == '1';
        f.name = line.substr(7);
        if (!IsSafeUpdateName(f.name)) return false;
        journal->files.push_back(f);
    }
    return true;
}

std::vector<UndoStep> PlanUndo(const ReplaceJournal& journal)
{
    std::vector<UndoStep> steps;
    // A file that existed is restored from its backup; one that the upgrade brought is removed.
    if (journal.phase != JournalPhase::Replace) return steps;
    for (const JournalFile& f : journal.files)
        steps.push_back({f.existed ? UndoStep::Restore : UndoStep::Remove, f.name});
    return steps;
}

// The name has hour precision, so two runs within one hour share a folder.
std::string BackupFolderName(int year, int month, int day, int hour)
{
    char text[40];
    std::snprintf(text, sizeof text, "Update\\%04d%02d%02d%02d_bak\\", year, month, day, hour);
    return text;
}

std::string NewestUpgradeBackup(const std::vector<std::string>& folderNames)
{
    std::string newest;
    for (const std::string& name : folderNames) {
        if (!IsBackupFolderName("Update\\" + name + "\\")) continue;
        // The digits have fixed width from year down to hour, so text order is time order:
        // "2026121319_bak" is above "2026121223_bak".
        if (newest.empty() || name > newest) newest = name;
    }
    return newest;
}

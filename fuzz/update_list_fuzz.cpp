// The upgrade program's texts from outside: the command line, update.ini and the replacement journal.
// Every record of an accepted list must name a file below the program folder.
#include <cstdint>
#include <string>

#include "upgrade/logic/replace_journal.h"
#include "upgrade/logic/upgrade_rules.h"

// One text passes through three parsers in turn: launch line, update list and journal. An accepted
// launch supplies the address for the list; the journal depends on neither.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const UpgradeLaunch launch = ParseUpgradeLaunch(text);
    if (launch.error.empty() && launch.infoAddress.find('/') == std::string::npos) __builtin_trap();

    UpdateListContext context;
    // A refused launch gets a fixed address, so the list parser still runs.
    context.infoAddress = launch.error.empty() ? launch.infoAddress : "http://h/zexw.txt";
    context.clientVersion = "6.00";
    context.programFolder = "C:\\zexw\\";
    context.workFolder = "C:\\temp\\zexupdate\\";
    context.backupFolder = "Update\\2026121319_bak\\";
    // Digests come from the path's length, without touching a disk: "C:\zexw\a.dll" has 13
    // characters and gets one, "C:\zexw\ab.dll" has 14 and gets none.
    context.fileDigest = [](const std::string& path) { return path.size() % 2 ? std::string(32, '0') : ""; };
    const UpdateList list = ParseUpdateInfo(text, context);
    if (list.result == UpdateListResult::Upgrade) {
        uint64_t total = 0;
        for (const UpdateFileRecord& r : list.records) {
            // The prefix alone would let "C:\zexw\..\x" through, hence the separate check of the
            // name.
            if (!IsSafeUpdateName(r.name) || r.localPath.compare(0, 8, "C:\\zexw\\") != 0) __builtin_trap();
            if (list.listMode == 1 && !IsDigestText(r.md5)) __builtin_trap();
            total += r.size;
        }
        // In list mode 1, records of 100 and 50 bytes need a total of exactly 150.
        if (list.listMode == 1 && total != list.totalBytes) __builtin_trap();
    } else if (!list.records.empty()) {
        __builtin_trap();
    }

    ReplaceJournal journal;
    if (ParseJournal(text, &journal)) {
        for (const JournalFile& f : journal.files)
            if (!IsSafeUpdateName(f.name)) __builtin_trap();
        ReplaceJournal again;
        // Formatting must be stable: the written journal parses, and writing it again gives the
        // same text.
        if (!ParseJournal(FormatJournal(journal), &again) || FormatJournal(again) != FormatJournal(journal))
            __builtin_trap();
        PlanUndo(journal);
    }
    return 0;
}

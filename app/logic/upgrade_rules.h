// The upgrade prompt's decisions that need no window: reading "needhoist.dat", whether the new-version
// dialog shows, the upgrade program's command line and the fixed package address of the editions that
// upgrade on their own schedule. Windows-free.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "net/codec_records.h"

constexpr const char* kPendingUpgradeFile = "needhoist.dat";
constexpr size_t kUpgradeCommandRoom = 256;

// The file's bytes as the record: zeroed first, at most 2,173 bytes taken (a short file leaves the
// rest zero), the NULs at offsets 123 and 2171 forced.
PendingUpgradeRecord PendingUpgradeFromBytes(const std::string& bytes);

// The reminder choice of the new-version dialog (user.ini AWeekNoHint and NoHintStartDate).
struct UpgradeMute {
    bool aWeekNoHint = false;
    int noHintStartDate = 0;  // yyyymmdd
};

// Whole days from the date's local midnight to now (seconds / 86,400, truncated); 0 for a date that
// is no calendar date.
int WholeDaysSince(int yyyymmdd, std::time_t now);

// The prompt decision for the record's flag (read as a signed byte): true shows the dialog. A forced
// flag, or a mute older than a week, clears the mute.
bool UpgradePromptDue(int flag, UpgradeMute& mute, std::time_t now);

// Whether the host's package address may go to the upgrade program: a web address (IsWebLink) without "&",
// which separates the parts of the program's argument.
bool IsUpgradeAddress(const std::string& address);

// "brisklift <address>&zexw&<version>": false, and out left empty, when it would not fit in
// kUpgradeCommandRoom bytes with its NUL.
bool BuildUpgradeCommand(const char* address, const char* version, std::string* out);

// The maker's package address for the editions without the host-driven prompt.
std::string FixedPackageAddress(const std::string& hoistZip);

// The dialog's title line: "客户端新版本V%.4f", and for flag 2 exactly the forced-upgrade words.
std::string NewVersionTitle(const PendingUpgradeRecord& record);

// What "uninstall.cfg" asks for, and the check that keeps the uninstaller inside its installation folder.
// Windows-free (also in the native build, fuzzed by uninstall_cfg_fuzz).
//
// The installer writes "uninstall.cfg" into the installation folder: the product's title, an optional
// browser-toolbar key, and numbered lists of controls (OCX), files (FILE) and folders (FOLDER), each entry
// a full path. Every entry is made a full path ("/" read as "\", compared without case) and must lie
// inside the installation folder; an entry that leaves it ("..", another drive, a UNC or device path, a
// stream name, a device name, a wildcard) or is longer than its field is refused: it is counted as done
// and nothing is touched. The texts are GBK: a trail byte equal to "\" or a letter is never read as one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CIniDocument;

// The fields of the configuration (characters before the terminating zero).
constexpr size_t kUninstallTitleField = 199;
constexpr size_t kUninstallToolKeyField = 99;
constexpr size_t kUninstallPathField = 255;    // OCX and FILE entries
constexpr size_t kUninstallFolderField = 249;  // FOLDER entries
// A count above this reads as this many entries (the keys are "OCX%02d", two digits and more).
constexpr int kUninstallMaxEntries = 1000;

constexpr const char kUninstallConfigName[] = "uninstall.cfg";
constexpr const char kUninstallDefaultToolKey[] = "{88888888-8888-8888-8888-888888888888}";
constexpr const char kUninstallVendorKey[] = "SOFTWARE\\Kavio Corp";
constexpr const char kUninstallListKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

struct UninstallConfig {
    std::string title;      // empty: the configuration is broken (also when longer than its field)
    bool toolFlag = false;  // [IETOOLBAR] TOOLFLAG nonzero
    std::string toolKey;    // [IETOOLBAR] TOOLKEY as read
    int ocxCount = 0, fileCount = 0, folderCount = 0;   // clamped to 0..kUninstallMaxEntries
    std::vector<std::string> controls, files, folders;  // the entries 00..count-1 as read ("" when missing)
};

UninstallConfig ReadUninstallConfig(const CIniDocument& doc);

// The installation folder from the command line: blanks and the quotes around it taken off, "/" read as
// "\", ending in "\". Empty (the whole run refused) unless it is a full path "X:\..." below a drive root
// whose parts are all plain names.
std::string InstallFolderFromCommandLine(const std::string& commandLine);

// The entry as a full path inside the folder (which ends in "\"), without a final "\"; false when it is
// refused. folderItself: the installation folder itself is allowed (FOLDER entries).
bool ResolveUninstallEntry(const std::string& folder, const std::string& entry, size_t field, bool folderItself,
                           std::string* path);

// Equal paths without case (ASCII letters only; GBK trail bytes compared as they are).
bool SameUninstallPath(const std::string& a, const std::string& b);

// Whether TOOLKEY may be deleted: at most its field long, and its last part a braced GUID as the default is.
bool IsToolKeyDeletable(const std::string& key);

// The key of the title below the system's uninstall list; empty when the title is empty, longer than its
// field or would name another key (a "\" in it).
std::string UninstallListKeyOf(const std::string& title);

// The paths from the one below folder down to path itself: where a reparse point would lead outside.
std::vector<std::string> UninstallPathSteps(const std::string& folder, const std::string& path);

// A full path's folder ("X:\" for a name in a drive's root, else without a final "\") and its last name, split
// at a separator of its own (never inside a GBK character); false when it is no full path below a drive.
bool SplitUninstallLeaf(const std::string& path, std::string* folder, std::string* name);

// Whether an entry's final path (where the system's links lead: "\\?\C:\..." as the system gives it, or
// a plain full path) lies inside the installation folder's final path; folderItself as for
// ResolveUninstallEntry. A file link inside the folder that leads outside it fails here, whatever the
// system reports its attributes as.
bool UninstallFinalPathWithin(const std::string& folderFinal, const std::string& entryFinal, bool folderItself);

// The configuration lists nothing to remove (all three counts 0): it is damaged, or was used already.
bool UninstallListsNothing(const UninstallConfig& config);

// The final message when entries stay behind: how many, and the first of them by name.
constexpr size_t kUninstallLeftNamed = 10;
std::string UninstallLeftMessage(const std::vector<std::string>& left);

enum class UninstallItemKind { Control, File, Folder };

struct UninstallItem {
    UninstallItemKind kind;
    std::string entry;  // as written
    std::string path;   // the full path inside the folder; empty when refused
    bool refused = false;
};

// The work in the order it is done: the controls, the files (without "uninstall.cfg" itself), then the
// folders deepest first (of equal depth, from the last entry to the first), so that a folder comes after
// everything listed below it. Empty entries are left out.
struct UninstallWork {
    std::vector<UninstallItem> controls, files, folders;
    unsigned total = 0;  // OCXNUM + FILENUM + FOLDERNUM, the base of the progress
};

UninstallWork BuildUninstallWork(const std::string& folder, const UninstallConfig& config);

// done * 100 / total, at most 100; 0 when total is 0.
int UninstallProgress(unsigned done, unsigned total);

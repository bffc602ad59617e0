// The file work of the upgrade program: digests of installed files, the removal of the work folder,
// the listing and unpacking of a package, copies that replace.
#pragma once

#include <string>
#include <vector>

// The digest text of a file (32 upper-case hexadecimal digits); 32 zeros when it cannot be opened.
std::string FileMd5Hex(const std::string& path);

// The path up to and including its last "\"; empty when it has none.
std::string DirOfPath(const std::string& path);
// flag true: "\" appended when missing; false: one trailing "\" dropped.
void SetTrailingBackslash(std::string& path, bool withBackslash);

// Deletes everything below the folder and the folder; true when the folder itself is gone. A link
// (reparse point) below it is removed as a link, never entered.
bool RemoveTree(const std::string& folder);
// Every file below the folder, depth first: full paths, or relative to the folder.
void ListFolderFiles(const std::string& folder, std::vector<std::string>* files, bool fullPaths);

// Anything at the path (file or folder).
bool PathPresent(const std::string& path);
// Creates the missing folders of a folder path, and of a file path.
bool MakeFolders(const std::string& folder);
bool MakeFoldersOf(const std::string& filePath);
// Copies from over to (a read-only target is made writable first); false on failure.
bool CopyFileOver(const std::string& from, const std::string& to);
// The name beside a file that its replacement is written to first.
constexpr const char* kReplacingSuffix = ".brisklift.tmp";
// Copies from to the name beside to (to + kReplacingSuffix), checks that it is whole, and renames it over to:
// at every moment to is the old file or the new one, never a part of it. On failure to is untouched and
// the name beside it removed.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// Unpacks a ".zip" package below the target folder. Every entry name is checked first: one that
// would leave the folder refuses the whole package and nothing is written. False with the reason.
bool ExtractZipToFolder(const std::string& zipPath, const std::string& targetFolder, std::string* error);

// Whole-file reads and writes of small texts (update information, the journal).
bool ReadWholeFile(const std::string& path, std::string* text, size_t limit);

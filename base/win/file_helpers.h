// Paths, files, INI lists and keyword search in files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The program file's folder (without the last backslash).
void GetModuleDir(char* buffer, size_t size);
// Appends '\' when the path has 1 to 255 characters, does not end with one and the buffer has room.
void AppendBackslash(char* path, size_t size);
// Whether a file matches the path or pattern.
bool FileExists(const char* pathOrPattern);
bool CanOpenFile(const char* path);
// Deletes every file and sub-folder inside the folder (names starting with '.' are skipped); the
// folder itself stays.
void DeleteFolderContents(const char* folder);

// Rows of 30 bytes in INI lists and combo histories.
constexpr int kListRowSize = 30;
using ListRow = char[kListRowSize];

unsigned ReadIniString(const char* section, const char* key, const char* defaultText, char* out, unsigned size,
                       const char* file);
// Count from countKey (capped to maximum; 0, less or missing: maximum); item i under prefix + "%02d",
// else prefix + "%d", at most 29 characters, cut at the first control character.
int ReadIniList(ListRow* rows, const char* keyPrefix, const char* section, int maximum, const char* countKey,
                const char* file);
void WriteIniList(const ListRow* rows, const char* keyPrefix, const char* section, int count, const char* countKey,
                  const char* file);

// The two keyword lists of the text searches of the information views (0: F10 text, 1: news).
extern std::vector<std::string> SearchKeywordLists[2];
// 1 when the file opens and its text holds every keyword of the selected list (0: the first list,
// otherwise the second); an empty list matches.
int FileMatchesKeywords(const char* path, int listSelector);

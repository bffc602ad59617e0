/*
 * Finds, checks and clears files and folders, and reads and writes INI values and numbered lists
 * in them. The INI functions load the whole file into a CIniDocument on each call and keep nothing
 * between calls; WriteIniList changes that document and saves it once at the end. Paths are narrow
 * strings, and the file name given to the INI functions must not be null because it becomes a
 * std::string.
 */
#include "base/win/file_helpers.h"

#include <windows.h>

#include <io.h>

#include <cstdio>
#include <cstring>

#include "base/ini_document.h"
#include "base/file_reader.h"
#include "base/text_helpers.h"

// FileMatchesKeywords takes list 0 for a zero selector and list 1 for any other value.
std::vector<std::string> SearchKeywordLists[2];

void GetModuleDir(char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    DWORD n = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(size));
    // A result equal to size means the path was cut, so the caller gets an empty text rather than
    // a wrong folder. On success the folder has no closing backslash.
    if (n == 0 || n >= size) {
        buffer[0] = 0;
        return;
    }
    char* slash = strrchr(buffer, '\\');
    if (slash) *slash = 0;
}

void AppendBackslash(char* path, size_t size)
{
    if (!path) return;
    size_t n = strnlen(path, size);
    // Both the backslash and the zero must fit: with size 8, a path of 6 characters is extended
    // and one of 7 stays as it is.
    if (n >= 1 && n <= 255 && n + 1 < size && path[n - 1] != '\\') {
        path[n] = '\\';
        path[n + 1] = 0;
    }
}

// A folder matches as well as a file, and nothing is opened, so a file that CanOpenFile cannot
// read still counts.
bool FileExists(const char* pathOrPattern)
{
    if (!pathOrPattern) return false;
    _finddata_t found;
    intptr_t h = _findfirst(pathOrPattern, &found);
    if (h == -1) return false;
    _findclose(h);
    return true;
}

bool CanOpenFile(const char* path)
{
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) return false;
    fclose(f);
    return true;
}

// Empties the folder but keeps it. Items that cannot be deleted are passed over.
void DeleteFolderContents(const char* folder)
{
    if (!folder || !*folder) return;
    std::string base = folder;
    if (base.back() == '\\') base.pop_back();
    _finddata_t found;
    intptr_t h = _findfirst((base + "\\*.*").c_str(), &found);
    if (h == -1) return;
    do {
        // Skips "." and "..", without which the recursion would climb into the parent folder.
        // Other names starting with a dot are kept too, and so is a subfolder that holds one,
        // since RemoveDirectoryA removes only empty folders.
        if (found.name[0] == '.') continue;
        std::string path = base + "\\" + found.name;
        if (found.attrib & _A_SUBDIR) {
            DeleteFolderContents(path.c_str());
            RemoveDirectoryA(path.c_str());
        } else {
            DeleteFileA(path.c_str());
        }
    } while (_findnext(h, &found) == 0);
    _findclose(h);
}

unsigned ReadIniString(const char* section, const char* key, const char* defaultText, char* out, unsigned size,
                       const char* file)
{
    if (!out || size == 0) return 0;
    const std::string text = CIniDocument::FromFile(file).GetString(section, key, defaultText, size);
    // GetString has cut the text to size - 1 bytes, so the copy with its zero fits.
    memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<unsigned>(text.size());
}

int ReadIniList(ListRow* rows, const char* keyPrefix, const char* section, int maximum, const char* countKey,
                const char* file)
{
    if (!rows || maximum <= 0) return 0;
    const CIniDocument ini = CIniDocument::FromFile(file);
    int count = ini.GetInt(section, countKey, 0);
    // A missing, zero, negative or too large count means trying every row up to maximum. Keys not
    // found leave empty rows that are still part of the returned count.
    if (count <= 0 || count > maximum) count = maximum;
    for (int i = 1; i <= count; ++i) {
        char key[64];
        char* row = rows[i - 1];
        snprintf(key, sizeof(key), "%s%02d", keyPrefix, i);
        std::string text = ini.GetString(section, key, "", kListRowSize);
        // Both spellings are accepted, number 3 as 03 first and then as 3. From 10 up they are the
        // same key.
        if (text.empty()) {
            snprintf(key, sizeof(key), "%s%d", keyPrefix, i);
            text = ini.GetString(section, key, "", kListRowSize);
        }
        memcpy(row, text.c_str(), text.size() + 1);
        row[kListRowSize - 1] = 0;
        for (char* p = row; *p; ++p) {
            // The cast matters: where char is signed, GBK bytes are negative and would pass for
            // control characters. A tab ends the row too.
            if (static_cast<unsigned char>(*p) < 0x20) {
                *p = 0;
                break;
            }
        }
    }
    return count;
}

void WriteIniList(const ListRow* rows, const char* keyPrefix, const char* section, int count, const char* countKey,
                  const char* file)
{
    // Starting from the existing file keeps its other sections. Rows left from a longer list stay
    // as well, but a count of 1 or more stops ReadIniList before them.
    CIniDocument ini = CIniDocument::FromFile(file);
    char text[32];
    snprintf(text, sizeof(text), "%02d", count);
    ini.SetString(section, countKey, text);
    for (int i = 1; rows && i <= count; ++i) {
        char key[64], row[kListRowSize];
        snprintf(key, sizeof(key), "%s%02d", keyPrefix, i);
        memcpy(row, rows[i - 1], kListRowSize);
        // Ends a row that fills its whole array, at the cost of its last byte.
        row[kListRowSize - 1] = 0;
        ini.SetString(section, key, row);
    }
    ini.Save(file);
}

int FileMatchesKeywords(const char* path, int listSelector)
{
    std::string text;
    if (!path || !ReadFileText(path, &text)) return 0;
    // Every keyword must occur, compared byte for byte with case. An empty list therefore matches
    // any file that can be read.
    for (const std::string& keyword : SearchKeywordLists[listSelector ? 1 : 0]) {
        if (text.find(keyword) == std::string::npos) return 0;
    }
    return 1;
}

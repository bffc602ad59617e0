// The files of the information views, read from bytes and written to bytes (windows-free; the views
// do the disk work): the title lists of the news sources (the host sources' ".LST" caches, the day
// lists of kind 124, "xwlist.lst"), the urgent notice "urgent.dat", the search results "TxtFind.dat" and
// "NewsFind.dat" and the recent searches "recentsearch.dat". Every reader takes any bytes: counts and
// lengths are bounded by the bytes present and by the views' room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace info {

// One title of a list: what the list shows and the file (or file id) its text is read from.
struct ListedTitle {
    std::string title;
    std::string item;
};

// The lines of a list file, split at "\n" with a "\r" before it dropped.
std::vector<std::string> ListLines(const uint8_t* bytes, size_t length);

// A host source's title-list cache: lines longer than 11 characters; the first 12 characters are the
// file id, the rest the title. At most maximum titles.
std::vector<ListedTitle> ReadHostTitleList(const uint8_t* bytes, size_t length, size_t maximum);
// The cache written whole (the view replaces the file): one HostListEntry per title, numbered from 1.
std::string WriteHostTitleList(int month, int day, int source, const std::vector<std::string>& titles);

// A kind-124 day list: lines longer than 17 characters; the title from the 18th character on, the
// item its first 12 characters.
std::vector<ListedTitle> ReadDayList(const uint8_t* bytes, size_t length, size_t maximum);

// "xwlist.lst": a title per line whose last 12 characters, leading blanks removed, name the text file
// in the same folder; the title is the line before them, trimmed. Lines of 12 characters or fewer are
// skipped.
std::vector<ListedTitle> ReadNewsList(const uint8_t* bytes, size_t length, size_t maximum);

// The urgent notice record (2,175 bytes): title from 0, source from 91, yyyymmdd at 122, body from 126.
constexpr size_t kUrgentRecordBytes = 2175;
struct UrgentNotice {
    bool complete = false;  // the record holds all of its bytes
    std::string title;
    std::string source;
    int32_t date = 0;
    std::string body;
};
UrgentNotice ReadUrgentNotice(const uint8_t* bytes, size_t length);
// What the view shows of it on the day: the title, and while the notice has not expired its source and
// body; a short record shows only a line end.
std::string UrgentNoticeText(const UrgentNotice& notice, int today);

// The search result files: a 255-byte header holding the search text, then records of a signed source
// byte and a 256-byte path (TxtFind.dat: 257 bytes) and one zero byte more (NewsFind.dat: 258 bytes).
constexpr size_t kFindHeaderBytes = 255;
constexpr size_t kFindPathBytes = 256;
constexpr size_t kTxtFindRecordBytes = 257;
constexpr size_t kNewsFindRecordBytes = 258;
constexpr int kMaxFindRecords = 500;
struct FindRecord {
    int source = 0;
    std::string path;
};
struct FindFile {
    bool hasHeader = false;
    std::string searchText;
    std::vector<FindRecord> records;  // at most 500 whole records; a partial last one is ignored
};
FindFile ReadFindFile(const uint8_t* bytes, size_t length, size_t recordBytes);
// The header of a search text (cut to 254 bytes) and one record (path cut to 255 bytes).
std::string FindFileHeader(const std::string& searchText);
std::string FindFileRecord(int source, const std::string& path, size_t recordBytes);

// "recentsearch.dat": up to ten records of 297 bytes, each beginning with its NUL-terminated caption.
constexpr size_t kRecentSearchBytes = 297;
constexpr int kMaxRecentSearches = 10;
std::vector<std::string> ReadRecentSearches(const uint8_t* bytes, size_t length);

}  // namespace info

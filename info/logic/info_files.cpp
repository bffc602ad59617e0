/*
 * Turns the stored records of the information views into plain structures and back, working on
 * bytes in memory only. The three title-list readers share ListLines for the line split and then
 * cut each line by character position, while the fixed-layout records are cut by Field or walked
 * with a wire reader. Null or too-short input gives an empty result, not an error, so a caller
 * tells a usable record by its complete or hasHeader flag or by a non-empty list. The writers
 * build whole strings for the caller to store.
 */
#include "info/logic/info_files.h"

#include <algorithm>
#include <cstring>

#include "base/text_helpers.h"
#include "base/wire_reader.h"
#include "info/logic/info_rules.h"

namespace info {

namespace {

constexpr size_t kHostListIdChars = 12;
constexpr size_t kDayListTitleColumn = 17;
constexpr size_t kNewsListNameChars = 12;
// These offsets cut the urgent record into 91 bytes of title, 31 of source, 4 of date and, up to
// kUrgentRecordBytes, 2049 of body.
constexpr size_t kUrgentSourceOffset = 91;
constexpr size_t kUrgentDateOffset = 122;
constexpr size_t kUrgentBodyOffset = 126;

// The range runs from from up to but not including to; callers check beforehand that it lies
// inside the buffer.
std::string Field(const uint8_t* bytes, size_t from, size_t to)
{
    return FieldText(reinterpret_cast<const char*>(bytes) + from, to - from);
}

}  // namespace

std::vector<std::string> ListLines(const uint8_t* bytes, size_t length)
{
    std::vector<std::string> lines;
    if (!bytes) return lines;
    size_t start = 0;
    while (start < length) {
        const void* found = std::memchr(bytes + start, '\n', length - start);
        const size_t end = found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes) : length;
        size_t stop = end;
        // Without the test against start, an empty line would look at the byte before it, which at
        // offset 0 lies outside the buffer.
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.emplace_back(reinterpret_cast<const char*>(bytes) + start, stop - start);
        // Stepping past the line end means a final "\n" adds no empty line: "a\r\n\nb\n" gives
        // "a", "" and "b".
        start = end + 1;
    }
    return lines;
}

std::vector<ListedTitle> ReadHostTitleList(const uint8_t* bytes, size_t length, size_t maximum)
{
    std::vector<ListedTitle> out;
    for (const std::string& line : ListLines(bytes, length)) {
        if (out.size() >= maximum) break;
        // This also drops the blank line that HostListEntry leaves after each title; a line of
        // exactly 12 characters stays, with an empty title.
        if (line.size() <= 11) continue;
        out.push_back({line.substr(std::min(kHostListIdChars, line.size())), line.substr(0, kHostListIdChars)});
    }
    return out;
}

std::string WriteHostTitleList(int month, int day, int source, const std::vector<std::string>& titles)
{
    std::string out;
    int number = 0;
    for (const std::string& title : titles) out += HostListEntry(month, day, source, ++number, title);
    return out;
}

std::vector<ListedTitle> ReadDayList(const uint8_t* bytes, size_t length, size_t maximum)
{
    std::vector<ListedTitle> out;
    for (const std::string& line : ListLines(bytes, length)) {
        if (out.size() >= maximum) break;
        if (line.size() <= kDayListTitleColumn) continue;
        // Characters 12 to 16, counted from 0, go into neither part.
        out.push_back({line.substr(kDayListTitleColumn), line.substr(0, kHostListIdChars)});
    }
    return out;
}

std::vector<ListedTitle> ReadNewsList(const uint8_t* bytes, size_t length, size_t maximum)
{
    std::vector<ListedTitle> out;
    for (const std::string& line : ListLines(bytes, length)) {
        if (out.size() >= maximum) break;
        if (line.size() <= kNewsListNameChars) continue;
        // A 20-character line splits at 8; if it ends in six blanks and "n5.txt", the item is
        // "n5.txt" and the title the first 8 characters.
        const size_t split = line.size() - kNewsListNameChars;
        std::string item = TrimmedLeft(line.substr(split), kBlanksAndTabs);
        std::string title = TrimmedText(line.substr(0, split), kBlanksAndTabs);
        if (item.empty()) continue;
        out.push_back({title.empty() ? item : title, item});
    }
    return out;
}

UrgentNotice ReadUrgentNotice(const uint8_t* bytes, size_t length)
{
    UrgentNotice notice;
    if (!bytes || length < kUrgentRecordBytes) return notice;
    notice.complete = true;
    notice.title = Field(bytes, 0, kUrgentSourceOffset);
    notice.source = Field(bytes, kUrgentSourceOffset, kUrgentDateOffset);
    CWireReader date(bytes, length, kUrgentDateOffset);
    notice.date = date.I32();
    notice.body = Field(bytes, kUrgentBodyOffset, kUrgentRecordBytes);
    return notice;
}

std::string UrgentNoticeText(const UrgentNotice& notice, int today)
{
    if (!notice.complete) return "\n";
    std::string text = "\n" + notice.title;
    // A notice dated today still counts as current; an older one shows its title alone.
    if (notice.date >= today) text += "\n\n通告来源：" + notice.source + "\n" + notice.body;
    return text;
}

FindFile ReadFindFile(const uint8_t* bytes, size_t length, size_t recordBytes)
{
    FindFile file;
    // The lower limit on recordBytes keeps the unsigned subtraction in the Skip below from
    // wrapping round.
    if (!bytes || length < kFindHeaderBytes || recordBytes < 1 + kFindPathBytes) return file;
    file.hasHeader = true;
    file.searchText = Field(bytes, 0, kFindHeaderBytes);
    CWireReader in(bytes, length, kFindHeaderBytes);
    while (in.Remaining() >= recordBytes && static_cast<int>(file.records.size()) < kMaxFindRecords) {
        FindRecord record;
        // The cast restores the sign, so a stored byte of 255 reads as -1.
        record.source = static_cast<int8_t>(in.Byte());
        char path[kFindPathBytes];
        in.Bytes(path, sizeof path);
        in.Skip(recordBytes - 1 - kFindPathBytes);
        record.path = FieldText(path, sizeof path);
        file.records.push_back(record);
    }
    return file;
}

std::string FindFileHeader(const std::string& searchText)
{
    std::string header(kFindHeaderBytes, '\0');
    // Copying one byte less than the field leaves at least one NUL at its end.
    std::memcpy(&header[0], searchText.data(), std::min(searchText.size(), kFindHeaderBytes - 1));
    return header;
}

std::string FindFileRecord(int source, const std::string& path, size_t recordBytes)
{
    std::string record(std::max(recordBytes, 1 + kFindPathBytes), '\0');
    record[0] = static_cast<char>(static_cast<int8_t>(source));
    std::memcpy(&record[1], path.data(), std::min(path.size(), kFindPathBytes - 1));
    return record;
}

std::vector<std::string> ReadRecentSearches(const uint8_t* bytes, size_t length)
{
    std::vector<std::string> out;
    if (!bytes) return out;
    // The division drops a partial last record: 700 bytes hold two records, and the other 106
    // bytes are ignored.
    const size_t count = std::min<size_t>(length / kRecentSearchBytes, kMaxRecentSearches);
    for (size_t i = 0; i < count; ++i)
        out.push_back(Field(bytes, i * kRecentSearchBytes, (i + 1) * kRecentSearchBytes));
    return out;
}

}  // namespace info

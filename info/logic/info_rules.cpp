/*
 * Holds the decisions of the information views as free functions that keep no state between calls:
 * button layout, mode and list stepping, cache and list file names, download chunking, search and
 * page routing. Callers pass in positions, counts, dates and times, and get back a value, a path
 * or an "outside" answer such as -1, an empty string or NewsRow::None. Most inputs are clamped or
 * checked first, because counts and codes can come from a host or a file. Only AppendToMemo
 * touches the disk. Text is handled as bytes, with double-byte characters stepped over whole where
 * positions matter.
 */
#include "info/logic/info_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "base/date_time.h"
#include "base/text_helpers.h"

namespace info {

namespace {

constexpr int kInfoButtonHeight = 25;
constexpr int kInfoRowTwoTop = 25;
constexpr int kHourSeconds = 3600;

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...)
{
    char buffer[600];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so it is capped at the 599
    // characters the buffer can really hold.
    return n < 0 ? std::string() : std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool ReplaceFirst(std::string& text, const char* token, const std::string& with)
{
    const size_t at = text.find(token);
    if (at == std::string::npos) return false;
    text.replace(at, std::char_traits<char>::length(token), with);
    return true;
}

}  // namespace

// The result has one box for each of the clamped count, even when not all are placed; the rest
// keep their zero edges, which ButtonBox::Empty reports. Buttons are 76 wide, or 62 from 17
// buttons on.
std::vector<ButtonBox> LayoutInfoButtons(int count, int clientWidth)
{
    count = std::clamp(count, 0, kInfoButtonCount);
    std::vector<ButtonBox> boxes(static_cast<size_t>(count));
    const int width = count < 17 ? 76 : 62;
    // Stepping one less than the width makes neighbours share a one-pixel edge; the second row at
    // 25 overlaps the first, which ends at 26, in the same way.
    const int step = width - 1;
    // A client area narrower than 140 would give a negative count here, so it becomes 0 and no
    // button is placed.
    const int perRow = std::max(0, (clientWidth - 140) / width);
    auto place = [&](int index, int x, int y) {
        boxes[static_cast<size_t>(index)] = ButtonBox{x, y, x + width, y + kInfoButtonHeight};
    };
    // The comparison is strict: at width 900 perRow is (900 - 140) / 76 = 10, so 9 buttons stay in
    // one row while 10 are split into two rows of 5.
    if (count < perRow) {
        const int rowWidth = count > 0 ? step * (count - 1) + width : 0;
        const int x0 = (clientWidth - rowWidth) / 2;
        for (int i = 0; i < count; ++i) place(i, x0 + i * step, 1);
        return boxes;
    }
    const int shown = std::min(count, 2 * perRow);
    // Rounding up gives the first row the extra button of an odd number, so the second row is
    // never longer and can reuse x0.
    const int firstRow = (shown + 1) / 2;
    const int rowWidth = firstRow > 0 ? step * (firstRow - 1) + width : 0;
    const int x0 = (clientWidth - rowWidth) / 2;
    for (int i = 0; i < shown; ++i) {
        if (i < firstRow)
            place(i, x0 + i * step, 1);
        else
            place(i, x0 + (i - firstRow) * step, kInfoRowTwoTop);
    }
    return boxes;
}

int StepInfoMode(int mode, int step, int sourceCount)
{
    sourceCount = std::clamp(sourceCount, 1, 3);
    const int span = sourceCount + 1;  // -1 .. sourceCount - 1
    // Adding 1 moves the range -1 .. sourceCount - 1 to 0 .. span - 1, so that a remainder can
    // wrap it.
    int position = ClampInfoMode(mode, sourceCount) + 1 + (step >= 0 ? 1 : -1);
    // C++ keeps the sign of the dividend in %, hence the added span: with three sources, stepping
    // back from -1 gives position -1, then 3, which is mode 2.
    position = ((position % span) + span) % span;
    return position - 1;
}

int ClampInfoMode(int mode, int sourceCount) { return std::clamp(mode, -1, std::clamp(sourceCount, 1, 3) - 1); }

namespace {

// A code names a file of the cache folder only when it cannot name another folder: codes come from the host's
// code table.
bool CodeNamesAFile(const std::string& code)
{
    return !code.empty() && code.find_first_of("\\/:") == std::string::npos && code.find("..") == std::string::npos;
}

}  // namespace

std::string StockTextCachePath(const std::string& homeFolder, const std::string& code, int market, int source)
{
    if (!CodeNamesAFile(code)) return "";
    // The substr(1) drops the "*" of the pattern, so cached files and the pattern that finds them
    // share one spelling: code "600000", market 1 and source 2 end in "RemoteSH\600000.2.Txt".
    return homeFolder + (market != 0 ? "RemoteSH\\" : "RemoteSZ\\") + code + StockTextCachePattern(source).substr(1);
}

std::string LegacyStockTextCachePath(const std::string& homeFolder, const std::string& code, int market)
{
    if (!CodeNamesAFile(code)) return "";
    return homeFolder + (market != 0 ? "RemoteSH\\" : "RemoteSZ\\") + code + ".Txt";
}

std::string StockTextCachePattern(int source) { return "*." + std::to_string(std::clamp(source, 0, 2)) + ".Txt"; }

bool CachedTextIsStale(std::time_t now, std::time_t modified)
{
    const long long age = static_cast<long long>(now) - static_cast<long long>(modified);
    // An age of 3599 seconds is still fresh and 3600 is stale.
    return age < 0 || age >= kHourSeconds;
}

bool TextChainWantsMore(int pieceLength, int pageSize, int64_t received, int64_t announced)
{
    // When a full piece brings received exactly to announced, one more piece is still requested; a
    // short piece ends the chain at once.
    return pageSize > 0 && pieceLength == pageSize && received <= announced;
}

bool TextFitsShown(size_t shownLength, size_t pieceLength)
{
    const size_t limit = kInfoTextBufferBytes - 1;
    // The first test must come first, because limit - pieceLength is unsigned and would wrap for
    // an oversized piece.
    return pieceLength <= limit && shownLength < limit - pieceLength;
}

void BlankNuls(std::string& text) { std::replace(text.begin(), text.end(), '\0', ' '); }

Neighbours NeighbourPositions(int position, int count)
{
    Neighbours out;
    if (count <= 0) return out;
    position = std::clamp(position, 0, count - 1);
    // A list of one entry gives 0 for both neighbours, and an empty list leaves both at -1.
    out.next = position + 1 >= count ? 0 : position + 1;
    out.previous = position == 0 ? count - 1 : position - 1;
    return out;
}

int ForwardPageFirst(int next, int first, int rows, int total, int listCount)
{
    // With first 20, rows 10 and total 25, next 24 stays on the page and 25 leaves it, because the
    // short last page ends at total.
    if (next < std::min(first + rows, total)) return -1;
    return next >= listCount ? 0 : next;
}

int BackwardPageFirst(int previous, int first, int pageSize, int listCount)
{
    if (previous >= first || listCount <= 0) return -1;
    // The second remainder covers a page longer than previous + listCount: previous 2, 10 entries
    // and pageSize 20 give -8, which becomes 2.
    const int start = ((previous + listCount - pageSize) % listCount + listCount) % listCount;
    return start + pageSize > listCount ? 0 : start;
}

int NewsDay(int date)
{
    // An invalid date is handed back unchanged, so the weekday is worked out for valid dates only.
    if (!IsValidDate(date)) return date;
    switch (GetWeekday(date)) {
    case 6: return GetDateDaysBefore(date, 1);
    case 0: return GetDateDaysBefore(date, 2);
    default: return date;
    }
}

TitleChunk PlaceTitleChunk(int chunk, int total, int entriesCarried)
{
    TitleChunk out;
    if (chunk < 0 || total <= 0 || entriesCarried <= 0) return out;
    // The product is taken in long long, so a huge chunk number cannot overflow before the range
    // checks reject it.
    const long long first = static_cast<long long>(chunk) * kHostTitleChunk;
    if (first >= kMaxHostTitles || first >= total) return out;
    out.first = static_cast<int>(first);
    const int wanted = std::min<long long>(kHostTitleChunk, total - first);
    // The smallest limit wins: chunk 14 starts at 252, so at most 4 of its 18 titles fit below
    // 256.
    out.count = std::min({wanted, entriesCarried, kMaxHostTitles - out.first});
    return out;
}

bool WantsNextTitleChunk(int chunk, int total, int listed)
{
    // Rounds up to whole chunks: a total of 40 needs (40 + 17) / 18 = 3, so chunk 2 is the last.
    const long long chunks = (static_cast<long long>(std::max(total, 0)) + kHostTitleChunk - 1) / kHostTitleChunk;
    // The last test stops a request whose first title would lie beyond the buffer: after chunk 13
    // the next starts at 252 and is allowed, after chunk 14 it would start at 270.
    return chunk + 1 < chunks && listed < kMaxHostTitles && (chunk + 1) * kHostTitleChunk < kMaxHostTitles;
}

std::string HostTextCachePath(const std::string& userFolder, const std::string& sourcePath, int source, int title)
{
    // The title argument counts from 0 but the file name counts from 1, as the entries of
    // WriteHostTitleList do.
    return userFolder + "Ycinfo\\" + sourcePath + Printed("%02d%02d.TXT", source, title + 1);
}

std::string HostListCachePath(const std::string& userFolder, int year, const std::string& sourcePath, int source)
{
    return userFolder + "Ycinfo\\" + Printed("%02d", year % 100) + sourcePath + Printed("%02d.LST", source);
}

std::string HostListEntry(int month, int day, int source, int titleNumber, const std::string& title)
{
    // The doubled line end leaves an empty line after each entry, which ReadHostTitleList skips as
    // too short.
    return Printed("%02d%02d%02d%02d.TXT", month, day, source, titleNumber) + title + "\n\n";
}

std::string DayListPath(const std::string& folder, int date, int source)
{
    return folder + Printed("%02d%02d%02d%02d.lst", date / 10000 % 100, date / 100 % 100, date % 100, source);
}

std::string ExchangeBulletinPath(const std::string& folder, int date)
{
    return folder + Printed("jy%02d%02d%02d.txt", date / 10000 % 100, date / 100 % 100, date % 100);
}

const char* ExchangeFileKind(const std::string& fileName)
{
    std::string head = fileName.substr(0, 2);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head == "gs") return "公司";
    if (head == "gg") return "公告";
    if (head == "xx") return "实时";
    return "新闻";
}

std::string DatedPattern(const std::string& pattern, int date)
{
    std::string out = UpperAscii(pattern);
    const int year = date / 10000, month = date / 100 % 100, day = date % 100;
    // Longest token first, since each shorter one is contained in the longer: replacing "YYMMDD"
    // inside "YYYYMMDD" would leave a stray "YY". The && chain stops at the first replacement
    // made.
    if (!ReplaceFirst(out, "YYYYMMDD", Printed("%04d%02d%02d", year, month, day)) &&
        !ReplaceFirst(out, "YYMMDD", Printed("%02d%02d%02d", year % 100, month, day)))
        ReplaceFirst(out, "MMDD", Printed("%02d%02d", month, day));
    return out;
}

std::vector<std::string> WeekdayPatterns(const std::string& pattern, int day)
{
    std::vector<std::string> out;
    const std::string upper = UpperAscii(pattern);
    if (upper.find("YYMMDD") == std::string::npos) return out;
    // Checking the day before each use means an invalid starting day gives an empty list, not
    // patterns with odd digits.
    for (int i = 0; i < 7 && IsValidDate(day); ++i) {
        std::string one = upper;
        ReplaceFirst(one, "YYMMDD", Printed("%02d%02d%02d", day / 10000 % 100, day / 100 % 100, day % 100));
        out.push_back(one);
        day = GetPrevWeekday(day);
    }
    return out;
}

std::string PatternFolder(const std::string& pattern)
{
    const size_t slash = pattern.rfind('\\');
    return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

// The order of the tests matters, as each relies on the earlier ones having failed. With 5
// configured and 8 sources in all, rows 0-3 are Configured, 4 is Urgent, 5-7 are Host, 8 is
// FileService and 9 is Results.
NewsRow ClassifyNewsRow(int row, int configuredCount, int sourceCount)
{
    if (row < 0) return NewsRow::None;
    if (row < configuredCount - 1) return NewsRow::Configured;
    if (row == configuredCount - 1) return NewsRow::Urgent;
    if (row < sourceCount) return NewsRow::Host;
    if (row == sourceCount) return NewsRow::FileService;
    if (row == sourceCount + 1) return NewsRow::Results;
    return NewsRow::None;
}

std::vector<std::string> SplitKeywords(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size() && static_cast<int>(out.size()) < kMaxKeywords) {
        size_t end = text.find('+', start);
        if (end == std::string::npos) end = text.size();
        std::string part = TrimmedText(text.substr(start, end - start), kBlanksAndTabs);
        if (!part.empty()) out.push_back(part);
        // After the last part, start becomes size + 1 and ends the loop; a text ending in "+"
        // gives one more, empty part, which is dropped.
        start = end + 1;
    }
    return out;
}

std::vector<std::string> UpdateSearchHistory(const std::vector<std::string>& history, const std::string& typed)
{
    std::vector<std::string> out;
    const std::string first = typed.substr(0, kHistoryTextChars);
    if (!first.empty()) out.push_back(first);
    for (const std::string& entry : history) {
        if (static_cast<int>(out.size()) >= kMaxHistory) break;
        // Entries are cut before they are compared, so two long texts that differ only after 29
        // bytes count as the same entry.
        const std::string cut = entry.substr(0, kHistoryTextChars);
        if (!cut.empty() && std::find(out.begin(), out.end(), cut) == out.end()) out.push_back(cut);
    }
    return out;
}

long RichTextPosition(const std::string& text, size_t byteOffset)
{
    byteOffset = std::min(byteOffset, text.size());
    long position = 0;
    for (size_t i = 0; i < byteOffset;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The offset only bounds where a step begins, so an offset in the middle of a pair counts
        // that pair as a whole position.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            i += 2;
        else
            i += (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        ++position;
    }
    return position;
}

KeywordHits FindKeywords(const std::string& text, const std::vector<std::string>& keywords)
{
    KeywordHits hits;
    bool caretSet = false;
    // A match counts only where a character starts: the trail byte of a double-byte character and the
    // lead byte of the next one never make a keyword.
    std::vector<bool> starts(text.size() + 1, false);
    for (size_t i = 0; i < text.size();) {
        starts[i] = true;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        i += (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    }
    for (const std::string& word : keywords) {
        if (word.empty()) continue;
        size_t free = 0;  // a word's matches do not overlap each other
        // The search restarts one byte on, not after the word, because a match in mid-character
        // must not hide a real one that overlaps it. For "aa" in "aaa", 0 is taken and 1 is
        // refused by free.
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            if (!starts[at] || at < free) continue;
            free = at + word.size();
            if (!caretSet) {
                hits.caret = at;
                caretSet = true;
            }
            hits.ranges.emplace_back(at, word.size());
        }
    }
    return hits;
}

std::string CodeFromResultPath(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

CjzxRoute RouteCjzxPage(long code)
{
    // Codes 960 to 969 become the function codes 701 to 710; this test must precede the next,
    // which would take them as plain pages.
    if (code >= 960 && code <= 969) return {CjzxTarget::NewsView, code - 259};
    if (code < kCjzxSlotBase) return {CjzxTarget::Page, code};
    if (code < kCjzxSlotBase + kCjzxSlots) return {CjzxTarget::TitleSlot, code - kCjzxSlotBase};
    return {};
}

bool AppendToMemo(const std::string& userFolder, const std::string& selected)
{
    // Append mode keeps earlier selections, and binary mode writes the "\r\n" pairs as they are.
    std::FILE* memo = std::fopen((userFolder + kMemoFile).c_str(), "ab");
    if (!memo) return false;
    const std::string block = std::string(71, '*') + "\r\n\r\n\r\n" + selected;
    const bool written = std::fwrite(block.data(), 1, block.size(), memo) == block.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // too, since buffered bytes may fail only then.
    return std::fclose(memo) == 0 && written;
}

}  // namespace info

// The windows-free rules of the information views: the company-information view's buttons, modes,
// cache names and download steps, the news view's sources, days and list names, the search keywords
// and history, and the financial-news view's page routing. Also in the native build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace info {

// ---- company information (个股资料) ----

constexpr int kInfoButtonCount = 40;          // child ids 711 .. 750
constexpr int kInfoSmallPiece = 2048;         // request 707
constexpr int kInfoBigPiece = 10240;          // request 715
constexpr int kInfoTextBufferBytes = 260000;  // what the view shows of a text
constexpr int32_t kMaxAnnouncedText = 10485760;
constexpr int kButtonTextTop = 60;  // the text control's top below the buttons
constexpr int kTextLeft = 16;

struct ButtonBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};
// The rectangles of count buttons (clamped to 0..40) over a client area clientWidth wide: one centred
// row when they fit, otherwise two rows starting where the first row is centred; buttons beyond two
// rows get an empty box.
std::vector<ButtonBox> LayoutInfoButtons(int count, int clientWidth);

// The information mode after Tab (+1) or Shift+Tab (-1), wrapping over -1 (local report) .. sources - 1.
int StepInfoMode(int mode, int step, int sourceCount);
// The mode clamped to -1 .. sources - 1.
int ClampInfoMode(int mode, int sourceCount);

// One cache a source: home + "RemoteSH\" (market non-zero) or "RemoteSZ\" + code + "." + source (0-2) +
// ".Txt". Texts of the sources differ; one file for all three let them overwrite one another, and a
// text of another source with the announced length passed for the current one.
std::string StockTextCachePath(const std::string& homeFolder, const std::string& code, int market, int source);
// The one file of every source that earlier versions kept, code + ".Txt": which source wrote it is not
// known, so it is never read, and it goes when the stock's text is stored again.
std::string LegacyStockTextCachePath(const std::string& homeFolder, const std::string& code, int market);
// The cached texts of one source in either folder ("*.0.Txt" ...).
std::string StockTextCachePattern(int source);

// A cached text is fetched again once its whole age is an hour or more; a file dated after now is stale
// as well (the clock was moved back).
bool CachedTextIsStale(std::time_t now, std::time_t modified);

// Whether a text chain asks for another piece: only after a piece of the whole page size, and only while
// no more bytes arrived than the host announced (a host that sends full pieces forever ends the chain).
bool TextChainWantsMore(int pieceLength, int pageSize, int64_t received, int64_t announced);

// Bytes to append to a shown text of shownLength so that it stays below the view's buffer: all of the
// piece or nothing.
bool TextFitsShown(size_t shownLength, size_t pieceLength);

// Every NUL byte of the text as a blank (host texts are cached as received, shown with blanks).
void BlankNuls(std::string& text);

// The neighbours of position in a list of count entries, wrapping at both ends.
struct Neighbours {
    int previous = -1;
    int next = -1;
};
Neighbours NeighbourPositions(int position, int count);

// The paging record's first row for a step beyond the page it holds; -1 when the step stays in the page.
// Forward: when next is at or beyond min(first + rows, total) the page starts at next (0 past the end).
int ForwardPageFirst(int next, int first, int rows, int total, int listCount);
// Backward: when previous lies before first, (previous + listCount - pageSize) mod listCount, or 0 when a
// page from there would run past the end.
int BackwardPageFirst(int previous, int first, int pageSize, int listCount);

// ---- news and bulletins (公告消息) ----

constexpr int kMaxConfiguredSources = 17;
constexpr int kMaxNewsSources = 12;  // host sources are added while below this
constexpr int kMaxLocalTitles = 500;
constexpr int kMaxHostTitles = 256;
constexpr int kHostTitleBytes = 74;
constexpr int kHostTitleChunk = 18;
constexpr int kNewsPiece = 2048;

enum NewsKind {
    kNewsOneFile = 117,
    kNewsDayFolder = 118,
    kNewsExchangeFolder = 120,
    kNewsDayLists = 124,
    kNewsTitleRow = 125,
    kNewsWeekdays = 126,
    kNewsUrgent = 130,
};

// The day a folder source lists: the date, or the Friday before on a Saturday or a Sunday.
int NewsDay(int date);

// Where a chunk of host titles goes: the places first .. first + count - 1 of the 256-entry buffer, only
// the titles the answer carries and only inside the buffer.
struct TitleChunk {
    int first = 0;
    int count = 0;
};
TitleChunk PlaceTitleChunk(int chunk, int total, int entriesCarried);
// Whether another chunk is asked for after chunk (0-based) was placed and listed titles are shown.
bool WantsNextTitleChunk(int chunk, int total, int listed);

// File names of the host sources' caches in the user folder (folder "Ycinfo\").
std::string HostTextCachePath(const std::string& userFolder, const std::string& sourcePath, int source, int title);
std::string HostListCachePath(const std::string& userFolder, int year, const std::string& sourcePath, int source);
// One entry of a host title list: "%02d%02d%02d%02d.TXT" + title + "\n\n".
std::string HostListEntry(int month, int day, int source, int titleNumber, const std::string& title);

// The day-list file of a kind-124 source, the exchange bulletin file of a kind-118 folder.
std::string DayListPath(const std::string& folder, int date, int source);
std::string ExchangeBulletinPath(const std::string& folder, int date);
// The kind label of a kind-120 exchange file from its first two letters.
const char* ExchangeFileKind(const std::string& fileName);

// Kind 125: the upper-cased pattern with its first "YYYYMMDD", else "YYMMDD", else "MMDD" as the date.
std::string DatedPattern(const std::string& pattern, int date);
// Kind 126: the upper-cased pattern with "YYMMDD" as the day and each of the six weekdays before it;
// empty when the pattern holds no such token.
std::vector<std::string> WeekdayPatterns(const std::string& pattern, int day);
// The folder part of a pattern, up to and with its last backslash.
std::string PatternFolder(const std::string& pattern);

// The source list's rows: sources, then the file service, then the search results.
enum class NewsRow { Configured, Urgent, Host, FileService, Results, None };
NewsRow ClassifyNewsRow(int row, int configuredCount, int sourceCount);

// ---- search ----

constexpr int kMaxKeywords = 10;
constexpr int kMaxHistory = 20;
constexpr size_t kHistoryTextChars = 29;

// The search text split at "+" into at most ten trimmed keywords; empty parts are dropped.
std::vector<std::string> SplitKeywords(const std::string& text);
// The history after a search: the typed text first, an entry already listed moved to the front, at
// most twenty entries of at most 29 characters.
std::vector<std::string> UpdateSearchHistory(const std::vector<std::string>& history, const std::string& typed);

// Every occurrence of each keyword in turn (byte offset, length), and where the caret goes: the first
// occurrence of the first keyword that occurs, 0 when none.
struct KeywordHits {
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t caret = 0;
};
KeywordHits FindKeywords(const std::string& text, const std::vector<std::string>& keywords);

// The position a rich edit gives the byte offset of a GBK text: a double-byte character and a CR LF pair
// count once each.
long RichTextPosition(const std::string& text, size_t byteOffset);

// The stock code a result path names: after the last backslash up to the first ".".
std::string CodeFromResultPath(const std::string& path);

// ---- financial news (财经资讯) ----

enum class CjzxTarget { NewsView, Page, TitleSlot, Nothing };
struct CjzxRoute {
    CjzxTarget target = CjzxTarget::Nothing;
    long value = 0;  // the news view's function code, the page code or the title slot
};
constexpr long kCjzxSlotBase = 100000000;
constexpr int kCjzxSlots = 350;
CjzxRoute RouteCjzxPage(long code);

// ---- the memo (摘录) ----

// The text views' selections go to "Zazuvodi.Txt" in the user's folder, each after a line of 71 stars and
// three line ends. False when the file could not be written.
constexpr const char* kMemoFile = "Zazuvodi.Txt";
bool AppendToMemo(const std::string& userFolder, const std::string& selected);

}  // namespace info

// The windows-free rules of the after-hours download (CDownloadDlg): the date checks, the day windows,
// the order of the phases, today's bar built from the live quote and where it goes in the day file,
// and the information texts' sizes, pieces and files.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

// The earliest date of the day bars the host keeps.
constexpr int kFirstDownloadDate = 19901201;
// A day window spans at most this much, the dates taken as numbers (four years).
constexpr int kDayWindowSpan = 40000;
// The information texts the dialog takes: sizes from 1 to below 10 MiB.
constexpr int32_t kMaxInfoTextSize = 10485760;

// --- Dates ---

enum class DownloadDateFault { None, OutOfRange, Reversed, NotWithinMonth };
// The status text of a fault ("" for None).
const char* DownloadDateFaultText(DownloadDateFault fault);
// Day and extended-day range: from 19901201 to the data date, from not after to.
DownloadDateFault CheckDayRange(int from, int to, int dataDate);
// The same day one month before the data date (in January: the same day of December before).
int FiveMinuteEarliestDate(int dataDate);
// Five-minute range: from that date to the data date, from not after to.
DownloadDateFault CheckFiveMinuteRange(int from, int to, int dataDate);

struct DateWindow {
    int from = 0;
    int to = 0;
};
// The first window of a range: [from, min(to, from + 40000)].
DateWindow FirstDayWindow(int from, int to);
// Moves the window on while it ends before rangeTo: [the calendar day after the old to, min(rangeTo, that +
// 40000)]; false when the window already reached rangeTo (window unchanged).
bool NextDayWindow(DateWindow& window, int rangeTo);
// The day range started before the close of an open day: a to-date of today becomes the previous
// weekday (from lowered to it when later). serverHhmm is the host's time as hours * 100 + minutes.
void ShortenOpenDayRange(DateWindow& range, int today, int dataDate, int serverHhmm);

// --- Phases ---

enum DownloadPhase {
    PHASE_END,
    PHASE_DAY_QUOTES,
    PHASE_DAY_BARS,
    PHASE_EXT_DAY_BARS,
    PHASE_FIVE_MINUTE,
    PHASE_INTRADAY,
    PHASE_INFO,
};
// What is ticked, and whether the list each tick uses holds stocks.
struct DownloadChoice {
    bool day = false, extDay = false, fiveMinute = false, intraday = false, info = false;
    int dayStocks = 0;         // list 0: day and extended day
    int fiveMinuteStocks = 0;  // list 1
    int intradayStocks = 0;    // list 2
    int infoStocks = 0;        // list 3
};
enum class DownloadChoiceFault { None, NothingTicked, NoStocks, NothingToFetch };
const char* DownloadChoiceFaultText(DownloadChoiceFault fault);
DownloadChoiceFault CheckDownloadChoice(const DownloadChoice& choice);
// The phase after `done` (PHASE_END at the start): today's quotes, day bars, extended day bars,
// five-minute bars, the intraday trend, the information, each only when ticked with stocks in its list.
DownloadPhase NextDownloadPhase(const DownloadChoice& choice, DownloadPhase done);
// The day pass of a window [today, today] converts the live quotes instead of asking the host.
inline bool IsTodayOnlyWindow(const DateWindow& window, int today)
{
    return window.from == today && window.to == today;
}

// --- Today's bar from the live quote ---

// What the conversion needs to know of the stock besides its quote.
struct TodayBarStock {
    int market = 0;  // 0 Shenzhen, 1 Shanghai
    std::string code;
    int priceDecimals = 2;
    int stockType = 0;
    bool isIndex = false;
    bool isNonBond = false;  // IsNonBondStock: volume in shares with the odd lot
    float lotSize = 100.0f;
    bool inEtfTable = false;  // a Shanghai ETF
};
// 1000 for three price decimals (100 for types 5 and 15, and 6 and 16 before 20030303), else 100.
int TodayBarMultiplier(int priceDecimals, int stockType, int today);
// A bar of a day file of markets 0 and 1: prices as integers (hundredths or thousandths).
#pragma pack(push, 1)
struct DayFileBar {
    int32_t date;
    uint32_t open, high, low, close;
    float amount;
    uint32_t volume;
    uint16_t advancing;  // indices: the quote's word at +80; others 0
    uint16_t declining;  // indices: the quote's word at +120; others 0
};
#pragma pack(pop)
static_assert(sizeof(DayFileBar) == 32, "a day-file bar is 32 bytes");
// The day-file bar for today; false when the quote makes no bar (no last price, or a
// missing open, high or low of a stock that did not trade).
bool BuildTodayBar(const TodayBarStock& stock, const QUOTERECORD& quote, int today, DayFileBar* out);
// Where today's bar goes in a day file of fileSize bytes whose last whole bar is dated lastDate: over
// that bar when it is today's, else after the last whole bar (a partial tail is cut off).
int64_t TodayBarOffset(int64_t fileSize, int32_t lastDate, int today);

// --- Information texts ---

// The size of one text piece the host sends: 10,240 with an information length code, else 2,048.
inline int InfoPieceSize(int lengthCode) { return lengthCode != 0 ? 10240 : 2048; }
// Plain mode: a stock's text is fetched when the host's size is plausible and the local copy differs.
bool InfoTextWanted(int32_t hostSize, int64_t localSize);
// Plain mode: after a piece, whether the next one is asked for: the piece was full and no more bytes
// arrived than the host announced.
bool InfoChainContinues(int piece, int pieceSize, int64_t received, int32_t announced);
// A category text as it is written: zero bytes become blanks, two line feeds follow.
std::string CategoryTextForFile(const char* text, size_t length);

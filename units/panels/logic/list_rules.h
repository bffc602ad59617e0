// The windows-free rules of the trade lists (time-and-sales, tick-by-tick, price-volume, per-minute,
// bid/ask history, big orders): deal classes, volume texts, first page sizes, same-second numbering,
// minute labels, locating and replaying by minute, the price table's merge and the export text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/sessions.h"
#include "net/wire_records.h"

namespace units::panels {

// --- The row grid of a list ---------------------------------------------------------------------------

// Side-by-side column groups of rows; rows run down a group, then on at the top of the next.
struct ListGrid {
    int groups = 1;
    int groupWidth = 0;
    int rowsPerGroup = 0;
    int top = 0;
    int rowHeight = 18;
    int PerPage() const { return groups * rowsPerGroup; }
    int X(int slot) const { return rowsPerGroup > 0 ? slot / rowsPerGroup * groupWidth : 0; }
    int Y(int slot) const { return rowsPerGroup > 0 ? top + slot % rowsPerGroup * rowHeight : top; }
};
// groupSpan > 0: count = width / groupSpan (at least 1), group width (width - 1) / count; groupSpan <= 0:
// one group of the whole width.
ListGrid MakeListGrid(int width, int height, int groupSpan, int top, int rowHeight);
// The first visible row for the last one and the page: max(0, last - perPage + 1).
inline int FirstVisibleRow(int lastVisible, int perPage)
{
    return lastVisible - perPage + 1 > 0 ? lastVisible - perPage + 1 : 0;
}

// --- Time-and-sales -----------------------------------------------------------------------------------

enum class Tone { Up, Down, Level };

// A futures row's side field: direction x 10000 + the closing share in per mille.
struct FuturesDeal {
    int direction;      // 0 long side, 1 short side, other none
    int closingVolume;  // volume x share / 1000
    int change;         // open-interest change: volume - 2 x closing volume
    const char* text;   // "双开仓", "多换手", ... or "" (no class)
    Tone tone;
};
FuturesDeal ClassifyFuturesDeal(int side, int volume);

// The time-and-sales list's first page: 180 rows in the big style; otherwise 20, 15 on a screen less
// than 650 pixels high (composite view only, flag 0) and 40 on one more than 800 pixels high.
int FirstTickCount(bool bigStyle, int screenHeight, int flag);
// The tick-by-tick list's: 180 big, otherwise 30 with the same screen rules.
int FirstTradeCount(bool bigStyle, int screenHeight, int flag);

// The trade-count column: "%2d" (big style) or "%d" (small), "---" from 1000 on; the small style shows
// nothing below 1.
std::string TradeCountText(int count, bool bigStyle);

// The rows' minute of day through an accessor, so one search serves ticks, snapshots and minutes.
using MinuteOfRow = std::function<int(int row)>;

// The row to bring into view for a minute among the first `shown` rows: the first row of that minute,
// or the first later row when the minute has none; -1 when every row is later (or there are none).
int LocateMinuteRow(int shown, int minute, const MinuteOfRow& minuteOf);
// Replay: the leading rows whose minute is at or before `minute`, at least 1 (0 without rows).
int ReplayRowCount(int loaded, int minute, const MinuteOfRow& minuteOf);

// The export of a day's list as text.
struct TickExportInput {
    int date = 0;  // yyyymmdd of the list
    std::string name;
    std::string code;
    bool sideLetters = true;               // not for an index or futures
    std::function<double(int32_t)> price;  // the row's integer price scaled
};
std::string TickExportText(const TickExportInput& in, const TickRecord* rows, int n);

// --- Tick-by-tick ---------------------------------------------------------------------------------------

// Per trade: its number within its second (0 the first) and its direction against the previous trade
// (1 higher, 2 lower, 0 equal or first).
struct TradeMarks {
    std::vector<int> sameSecond;
    std::vector<uint8_t> direction;
};
TradeMarks BuildTradeMarks(const TradeRecord* rows, int n);

// The poll of the one-second timer: newer trades (kind 2) while the next start is below the host's
// count, otherwise a count check (kind 3).
int TradePollKind(int32_t nextStart, int32_t hostTotal);

// The clock time of a trade: seconds after 06:00.
inline int TradeClockSeconds(uint16_t time) { return time + 21600; }

// --- Price-volume table -------------------------------------------------------------------------------

struct PriceVolumeRow {
    int32_t price;
    int32_t volume;
    int32_t buy;
    int32_t sell;
    uint16_t unused;
    float buyShare;
};

constexpr int kMaxPriceRows = 800;

struct PriceVolumeTable {
    std::vector<PriceVolumeRow> rows;  // highest price first
    int32_t largest = 0;
};
// The host's records (price, volume, buy, sell), at most 800.
PriceVolumeTable BuildPriceVolumeTable(const PriceRow* records, int n);
// A pushed trade: delta at price on side (0 buy, 1 sell, other only the volume). A new price is added
// while fewer than 800 rows exist. False when the delta found no row and none could be added.
bool AddPricePush(PriceVolumeTable& table, int32_t price, int32_t delta, int side);
float BuyShare(int32_t buy, int32_t volume);

// --- Per-minute trades --------------------------------------------------------------------------------

// The time a minute record shows: a record at a session's reopening minute that ends the previous
// session (the bar-index arithmetic jumps the gap) shows that session's close; live records show the
// minute before their end.
int MinuteRecordLabel(int recordMinute, bool pastDay, const SessionTable& sessions);

// Step 7 of the load: the reference price (the open when the previous close is missing) and the gaps:
// a record without a price takes the previous record's price and average (the first the reference).
// Returns the reference.
float FillMinuteGaps(MinutePoint* records, int n, float prevClose, float open);

// The current minute's volume: the cumulative volume less the minutes before it, not below 0.
int32_t CurrentMinuteVolume(const MinutePoint* records, int n, double cumulative);

// --- Bid/ask history ----------------------------------------------------------------------------------

// "%d" to 9999, "%7.1fW" to 99999, "%6dW" above.
std::string FormatWanVolume(int volume);

// --- Big orders ---------------------------------------------------------------------------------------

// The big-order list's row under a click: (y - top) / height, -1 above the first row.
int BigOrderRowAt(int y, int top, int rowHeight);
// The newest `keep` of n records of `size` bytes: the offset of the first one kept, in records.
inline int NewestRecordsFrom(int n, int keep) { return n > keep ? n - keep : 0; }

}  // namespace units::panels

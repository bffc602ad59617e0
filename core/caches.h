// Local caches in the user folder: paged daily bars, the indexed per-day files of today's minute
// chart, ticks and order-book log, the minute-chart history, the past-tick cache with its ring
// directory, the big-volume list, the drawn lines and the news sources of "RXXM.CFG". Readers
// return 0 (or 0xFFFF where stated) for a missing or short file and never create one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/bar_files.h"
#include "core/logic/app_state.h"
#include "core/records.h"

class CStockDataMgr;

// The user.ini [Other] settings of the caches (net condition, Day_WriteDisk, the N of the multi-day (9)
// and multi-minute (8) periods) are members of the run's state, core/logic/app_state.h. The periods are
// those of core/bar_files.h.

constexpr int kCacheCompleteHistory = 1000;  // page and header value: the whole history

const char* GetCacheExt(int period);
int GetPeriodUnits(int period);
// Bars of one cache page and of one daily-bar request: 130 x (NetCondition + 1).
int GetBarPageSize();

// "<user>cache\<prefix><code>.day", extended stocks "<user>cache\<market>#<code>.day" (31 for 32);
// "" when the code is no plain file name.
std::string GetDayCachePath(const STOCKRECORD& stock, int market);
int ReadCacheBars(const STOCKRECORD* stock, int market, BARRECORD* out, int count, int period, int page);
// A page of the stock's day bars for the past-day charts and their statistics: the host's cached page,
// else the local day file's last GetBarPageSize() bars. Oldest first.
std::vector<BARRECORD> PastDayBars(CStockDataMgr& stocks, const STOCKRECORD* stock, int market);
// Stores a page of the host's day bars. With Day_WriteDisk on, toDayFile (when given) receives the
// bars that belong in the stock's local day file: prices scaled to integers, today's bar left out
// (SaveCachedDayPage of core/bar_files.h merges them).
void WriteCacheBars(const STOCKRECORD* stock, int market, const BARRECORD* bars, int count, int period, int page,
                    std::vector<BARRECORD>* toDayFile = nullptr);

// Indexed day files: 5-byte entries (flag 1 = present, int32 offset) at stock index x 5, then
// fixed-size blocks.
constexpr int kMinuteBlockSize = 6240;  // 240 MinutePoints
constexpr int kTickBlockSize = 2880;    // 180 ticks of 16 bytes
constexpr int kTickRecordSize = 16;
constexpr int kMaxCachedTicks = 180;
constexpr int kTbsBlockSize = 2000;  // 20 order-book records of 100 bytes
constexpr int kTbsRecordSize = 100;
constexpr int kMaxCachedTbs = 20;
enum class DayFile { Minutes, Ticks, OrderBookLog };
std::string GetDayFilePath(DayFile kind, int market);
// Reads the stock's block; false when the stock has no entry or the file is short.
bool ReadIndexedDayBlock(const std::string& path, int stockIndex, void* out, int blockSize);
// The writer's rule: overwrite the stock's block in place, or append it and set the entry. The
// index room of every stock of the table is kept free before anything is appended. data may be
// shorter than the block (zero-padded). false when the file cannot be opened or written.
bool WriteIndexedDayBlock(const std::string& path, int stockIndex, const void* data, int size, int blockSize);
// The codec's writers of today's caches: at most the block's record capacity, zero-padded.
bool SaveMinuteCache(const STOCKRECORD* stock, const MinutePoint* points, int count);
bool SaveTickCache(const STOCKRECORD* stock, const void* ticks, int count);
bool SaveTbsCache(const STOCKRECORD* stock, const void* records, int count);

// date != 0: the stock's "zst_cache" history record of that date (its 32-bit value to *value);
// date 0: today's block of the .TFZ file. 1 when found.
int ReadMinuteCache(const STOCKRECORD* stock, void* out6240, int date, int32_t* value);
constexpr int kZstRecordSize = 6508;
std::string GetZstCachePath(const STOCKRECORD& stock);
// Leading records whose first 16-bit value is non-zero.
int ReadTickCache(const STOCKRECORD* stock, void* out2880);
int ReadTbsCache(const STOCKRECORD* stock, void* out2000);

// Past-tick cache "<user>zst_cache\histicache.htc" with its ring directory of 1000 entries.
constexpr int kHistTickDirSize = 1000;
struct HistTickDirEntry {
    int32_t stockIndex;
    int32_t date;
    int32_t tickCount;
    int32_t fileOffset;
};
static_assert(sizeof(HistTickDirEntry) == 16, "directory entries are 16 bytes");
extern HistTickDirEntry HistTickDirectory[kHistTickDirSize];
extern int HistTickDirPosition;
// Appends a day of 16-byte ticks and notes it in the directory; false when the file cannot be written.
bool AppendHistTickCache(int stockIndex, int date, const void* ticks, int count);
// Empties the directory and deletes the file (at login).
void ClearHistTickCache();
// With a buffer: records read (at most capacity); without one: the entry's tick count. A miss gives
// 0xFFFF without a buffer, 0 with one.
int ReadHistTickCache(const STOCKRECORD* stock, int date, void* buffer, int capacity);

// "bigvol.dat": records of the big-volume unit, stored unchanged.
constexpr int kBigVolRecordSize = 18;
constexpr int kMaxBigVolRecords = 500;
struct BigVolRecord {
    uint8_t bytes[kBigVolRecordSize];
};
int LoadBigVolList(BigVolRecord* out);
// Writes the newest kMaxBigVolRecords of count records (the last ones).
int SaveBigVolList(const BigVolRecord* records, int count);

// "Line.dat": the drawn lines of the chart tools, stored unchanged.
constexpr int kDrawnLineRecordSize = 298;
constexpr int kDrawnLineRoom = 4000;
constexpr int kMaxLoadedDrawnLines = 3999;
struct DrawnLineRecord {
    uint8_t bytes[kDrawnLineRecordSize];
};
struct DrawnLineTable {
    std::vector<DrawnLineRecord> records;  // room for kDrawnLineRoom
    int count = 0;
    // Whole records of the file beyond the 3,999 loaded; written back after the table so that the
    // lines the table has no room for survive a save.
    std::vector<DrawnLineRecord> unloadedTail;
};
extern DrawnLineTable DrawnLines;
void LoadDrawnLines();
// 1 written; 0 when the file cannot be replaced.
int SaveDrawnLines();

// News sources of the information views, with "RXXM.CFG" appended at start-up in offline mode.
constexpr int kMaxNewsSources = 20;
struct NewsSourceEntry {
    char name[18];  // 17 characters
    int16_t id;
    char text[41];  // 40 characters
};
extern NewsSourceEntry NewsSourceTable[kMaxNewsSources];
extern int NewsSourceCount;
void LoadRxxmConfig();

/*
 * Keeps market data in files under the user folder and reads it back: daily bars by page, today's
 * minute, tick and order-book blocks, past ticks, big-volume records, drawn lines and news
 * sources. Today's three block files share one layout, so their savers and readers go through
 * WriteIndexedDayBlock and ReadIndexedDayBlock. Past ticks work differently: the file grows at its
 * end, and a ring directory in memory records where each day starts, so the two must be appended
 * to and cleared together. The drawn lines and news sources are loaded into global tables. Paths
 * and settings come from LiveState().
 */
#include "core/caches.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "base/file_replace.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

HistTickDirEntry HistTickDirectory[kHistTickDirSize];
// Slot that the next append fills; the newest entry is the one just before it, wrapping round.
int HistTickDirPosition = 0;
DrawnLineTable DrawnLines;
NewsSourceEntry NewsSourceTable[kMaxNewsSources];
int NewsSourceCount = 0;

namespace {

// One flag byte and an int32 offset, packed without padding, so the offset is unaligned and is
// read and written with memcpy.
constexpr int kIndexEntrySize = 5;
constexpr int kBarHeaderSize = 4;

// Guards the names built from stock codes: path separators, wildcards, control characters and the
// two dot names are refused, so a code cannot lead out of its folder. The bytes are tested as
// unsigned, because a signed byte of 0x80 or more would count as below 0x20 and be refused.
bool IsPlainName(const char* text)
{
    if (!*text || strcmp(text, ".") == 0 || strcmp(text, "..") == 0) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x20 || strchr("\\/:*?\"<>|", *p)) return false;
    }
    return true;
}

// The code may fill its field without a terminator, so its length is bounded by the field size.
std::string StockCode(const STOCKRECORD& stock)
{
    return std::string(stock.code, strnlen(stock.code, sizeof(stock.code)));
}

int32_t ReadInt32(const uint8_t* p)
{
    int32_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

// End of the index room of the file that holds this stock: every stock index of the table gets its
// entry there before any block is appended, so that no entry ever lands inside a block.
long IndexRoomEnd(int stockIndex)
{
    long stocks = stockIndex + 1L;
    if (g_StockData) {
        long table =
            stockIndex >= EXT_STOCK_BASE ? EXT_STOCK_BASE + g_StockData->GetExtCount() : g_StockData->GetStockCount(10);
        if (table > stocks) stocks = table;
    }
    return stocks * kIndexEntrySize;
}

// Counts up to the first record whose leading 16 bits are zero. This relies on the zero padding of
// the writer: three saved ticks in a block of 180 give 3.
int CountLeadingRecords(const uint8_t* block, int recordSize, int records)
{
    int n = 0;
    while (n < records) {
        uint16_t first;
        memcpy(&first, block + n * recordSize, sizeof(first));
        if (first == 0) break;
        ++n;
    }
    return n;
}

bool StockIndexOk(const STOCKRECORD* stock) { return stock && stock->index >= 0; }

// ReadHistTickCache compares this value with the stockIndex given to AppendHistTickCache, so the
// appender has to pass the index in the same form.
int StockIndexOf(const STOCKRECORD& stock) { return static_cast<uint16_t>(stock.index); }

int ReadDayBlock(DayFile kind, const STOCKRECORD* stock, void* out, int blockSize)
{
    if (!StockIndexOk(stock) || !out) return 0;
    return ReadIndexedDayBlock(GetDayFilePath(kind, stock->market), StockIndexOf(*stock), out, blockSize) ? 1 : 0;
}

// Records beyond maxRecords are cut from the end, so the first ones are kept. The block size is
// that of the full capacity whatever the count, which lets a later, longer save reuse the same
// place.
bool SaveDayBlock(DayFile kind, const STOCKRECORD* stock, const void* data, int count, int recordSize, int maxRecords)
{
    if (!StockIndexOk(stock) || !data || count < 0) return false;
    if (count > maxRecords) count = maxRecords;
    return WriteIndexedDayBlock(GetDayFilePath(kind, stock->market), StockIndexOf(*stock), data, count * recordSize,
                                maxRecords * recordSize);
}

std::string HistTickPath() { return UserFile(LiveState(), "zst_cache\\histicache.htc"); }

// Rounds to the nearest whole number, halves upward: 12.34 with factor 100 becomes 1234.
float ScaledPrice(float price, double factor) { return static_cast<float>(std::floor(price * factor + 0.5)); }

// Fills toDayFile from a copy, so the caller's bars keep their prices. When there is nothing to
// pass on it returns without touching toDayFile, which is why WriteCacheBars clears it beforehand.
void BarsForDayFile(const STOCKRECORD& stock, int market, const BARRECORD* bars, int count,
                    std::vector<BARRECORD>* toDayFile)
{
    if (!LiveState().dayWriteDisk || count <= 0 || !toDayFile) return;
    if (market == 1 && strcmp(StockCode(stock).c_str(), "000001") == 0) return;
    const int type = GetStockType(stock.market, stock.code);
    // Three-decimal prices are stored in thousandths and the others in hundredths; the repo types
    // use hundredths whatever their decimals.
    double factor = GetPriceDecimals(&stock) == 3 ? 1000.0 : 100.0;
    if (type == ST_SZ_REPO || type == ST_SH_REPO) factor = 100.0;
    std::vector<BARRECORD> copy(bars, bars + count);
    for (BARRECORD& bar : copy) {
        // Fund bars dated before 2003-03-03 are brought to a tenth first, so that the scaling
        // below rounds the reduced price.
        if ((type == ST_SZ_FUND || type == ST_SH_FUND) && bar.date < 20030303) {
            bar.open *= 0.1f;
            bar.high *= 0.1f;
            bar.low *= 0.1f;
            bar.close *= 0.1f;
        }
        bar.open = ScaledPrice(bar.open, factor);
        bar.high = ScaledPrice(bar.high, factor);
        bar.low = ScaledPrice(bar.low, factor);
        bar.close = ScaledPrice(bar.close, factor);
    }
    // The bars run oldest first, so testing the last one is enough to leave out today's. A single
    // bar of today leaves nothing to hand over.
    int n = count;
    if (copy[static_cast<size_t>(n - 1)].date >= LiveState().todayDate) --n;
    if (n > 0) toDayFile->assign(copy.begin(), copy.begin() + n);
}

}  // namespace

const char* GetCacheExt(int period) { return period == PERIOD_WEEK ? "wek" : period == PERIOD_MONTH ? "mon" : "day"; }

int GetPeriodUnits(int period)
{
    if (period == PERIOD_DAYN) return LiveState().multiDayUnits;
    if (period == PERIOD_MINN) return LiveState().multiMinuteUnits;
    return 1;
}

// Settings 0 to 3 give 130, 260, 390 and 520 bars; a value outside that range counts as 1 and
// gives 260.
int GetBarPageSize()
{
    int condition = (LiveState().netCondition >= 0 && LiveState().netCondition <= 3) ? LiveState().netCondition : 1;
    return 130 * (condition + 1);
}

// Markets 0 and 1 use the market prefix, the others their number and "#". Market 32 shares the
// names of market 31, so both reach the same file for the same code.
std::string GetDayCachePath(const STOCKRECORD& stock, int market)
{
    std::string code = StockCode(stock);
    if (!IsPlainName(code.c_str())) return "";
    std::string name;
    if (market == 0 || market == 1) {
        name = std::string(GetMarketPrefix(market)) + code;
    } else {
        char prefix[16];
        snprintf(prefix, sizeof(prefix), "%d#", market == 32 ? 31 : market);
        name = prefix + code;
    }
    return UserFile(LiveState(), "cache\\") + name + "." + GetCacheExt(PERIOD_DAY);
}

std::vector<BARRECORD> PastDayBars(CStockDataMgr& stocks, const STOCKRECORD* stock, int market)
{
    const int batch = GetBarPageSize();
    std::vector<BARRECORD> bars(static_cast<size_t>(batch + 50));
    int count = ReadCacheBars(stock, market, bars.data(), batch + 50, PERIOD_DAY, 0);
    if (count <= 0) count = stocks.ReadLocalBars(stock, bars.data(), batch, PERIOD_DAY, 1);
    // Trims the vector to the bars really read; a negative count becomes an empty result.
    bars.resize(static_cast<size_t>(std::clamp(count, 0, static_cast<int>(bars.size()))));
    return bars;
}

// Copies bars of one page, or from the start of the history when page is kCacheCompleteHistory.
// The result may be shorter than count, and 0 covers a bad argument, a missing file and a page not
// stored.
int ReadCacheBars(const STOCKRECORD* stock, int market, BARRECORD* out, int count, int period, int page)
{
    if (!stock || !out || count <= 0 || period != PERIOD_DAY || page <= 0) return 0;
    CFileReader file;
    if (file.Open(GetDayCachePath(*stock, market)) != FileReadResult::Ok || file.Size() < kBarHeaderSize) return 0;
    CWireReader reader = file.Reader();
    // The header's first value is the number of the last page stored, or kCacheCompleteHistory
    // once the history is whole. The complete value is above the ordinary page numbers, so it
    // passes the test for any such page.
    const int16_t stored = reader.I16();
    size_t first;
    if (page == kCacheCompleteHistory) {
        if (stored != kCacheCompleteHistory) return 0;
        first = 0;
    } else {
        if (stored < page) return 0;
        // The file does not record its page size, so reader and writer must use the same
        // GetBarPageSize(). With 260 bars a page, page 3 starts at bar 520.
        first = static_cast<size_t>(page - 1) * static_cast<size_t>(GetBarPageSize());
    }
    size_t available = (file.Size() - kBarHeaderSize) / sizeof(BARRECORD);
    if (first >= available) return 0;
    size_t n = available - first < static_cast<size_t>(count) ? available - first : static_cast<size_t>(count);
    CWireReader bars = file.Reader(kBarHeaderSize + first * sizeof(BARRECORD));
    if (!bars.Bytes(out, n * sizeof(BARRECORD))) return 0;
    return static_cast<int>(n);
}

// Pages must arrive in order: a page is added only when it directly follows the last one stored,
// while a complete history replaces the content. Other pages, and any page after the history is
// complete, leave the file alone. The bars for the local day file are prepared in each of these
// cases, even when the cache is not written.
void WriteCacheBars(const STOCKRECORD* stock, int market, const BARRECORD* bars, int count, int period, int page,
                    std::vector<BARRECORD>* toDayFile)
{
    if (toDayFile) toDayFile->clear();
    if (!stock || period != PERIOD_DAY || page <= 0 || count < 0 || (count > 0 && !bars)) return;
    const std::string path = GetDayCachePath(*stock, market);
    if (!path.empty()) {
        std::vector<uint8_t> file;
        ReadFileBytes(path, &file);
        int16_t stored = 0;
        // A file too short for its header counts as absent, so page 1 can start it afresh.
        if (file.size() >= kBarHeaderSize)
            memcpy(&stored, file.data(), sizeof(stored));
        else
            file.clear();
        const size_t pageSize = static_cast<size_t>(GetBarPageSize());
        bool write = false;
        int16_t header = stored;
        size_t keepBars = 0;
        if (stored == kCacheCompleteHistory) {
            write = false;
        } else if (page == kCacheCompleteHistory) {
            write = true;
            header = kCacheCompleteHistory;
        } else if (page == stored + 1) {
            write = true;
            // A page that is not full is the last one there is, so it completes the history. With
            // 260 bars a page, page 2 holding 100 bars gives header 1000 and 360 bars in all; an
            // empty page completes it too.
            header = static_cast<int16_t>(static_cast<size_t>(count) < pageSize ? kCacheCompleteHistory : page);
            size_t have = file.empty() ? 0 : (file.size() - kBarHeaderSize) / sizeof(BARRECORD);
            keepBars = static_cast<size_t>(stored) * pageSize;
            // The header may promise more bars than the file holds, so the copy is limited to what
            // was really read.
            if (keepBars > have) keepBars = have;
        }
        if (write) {
            std::vector<uint8_t> out(kBarHeaderSize + (keepBars + static_cast<size_t>(count)) * sizeof(BARRECORD), 0);
            memcpy(out.data(), &header, sizeof(header));
            if (keepBars)
                memcpy(out.data() + kBarHeaderSize, file.data() + kBarHeaderSize, keepBars * sizeof(BARRECORD));
            if (count)
                memcpy(out.data() + kBarHeaderSize + keepBars * sizeof(BARRECORD), bars,
                       static_cast<size_t>(count) * sizeof(BARRECORD));
            // The folder must exist before the file can be written; the call simply fails when it
            // is already there.
            CreateDirectoryA(UserFile(LiveState(), "cache").c_str(), nullptr);
            WriteFileReplacing(path.c_str(), out.data(), out.size());
        }
    }
    BarsForDayFile(*stock, market, bars, count, toDayFile);
}

std::string GetDayFilePath(DayFile kind, int market)
{
    const char* ext = kind == DayFile::Minutes ? ".TFZ" : kind == DayFile::Ticks ? ".TIK" : ".TBS";
    return std::string(LiveState().userFolder) + GetMarketPrefix(market) + ext;
}

// On false the buffer may already be partly filled, so the caller must not use its content. An
// entry never written is zero and fails the flag test.
bool ReadIndexedDayBlock(const std::string& path, int stockIndex, void* out, int blockSize)
{
    if (stockIndex < 0 || !out || blockSize <= 0) return false;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t entry[kIndexEntrySize];
    bool ok = fseek(f, static_cast<long>(stockIndex) * kIndexEntrySize, SEEK_SET) == 0 &&
              fread(entry, 1, sizeof(entry), f) == sizeof(entry) && entry[0] == 1;
    if (ok) {
        int32_t offset = ReadInt32(entry + 1);
        ok = offset >= 0 && fseek(f, offset, SEEK_SET) == 0 &&
             fread(out, 1, static_cast<size_t>(blockSize), f) == static_cast<size_t>(blockSize);
    }
    fclose(f);
    return ok;
}

// Each stock has one entry at a fixed place and one block of blockSize bytes, so a given file must
// be used with the same blockSize throughout. In a new file with 5000 stocks and blocks of 6240
// bytes, the first stock saved gets offset 25000 and the next one 31240, whatever their indices.
bool WriteIndexedDayBlock(const std::string& path, int stockIndex, const void* data, int size, int blockSize)
{
    if (stockIndex < 0 || blockSize <= 0 || size < 0 || (size > 0 && !data)) return false;
    // Opening with "r+b" keeps the other stocks' blocks; "w+b" creates the file but would empty an
    // existing one, so it comes second.
    FILE* f = fopen(path.c_str(), "r+b");
    if (!f) f = fopen(path.c_str(), "w+b");
    if (!f) return false;
    std::vector<uint8_t> block(static_cast<size_t>(blockSize), 0);
    if (size > 0) memcpy(block.data(), data, static_cast<size_t>(size < blockSize ? size : blockSize));

    bool ok = fseek(f, 0, SEEK_END) == 0;
    long length = ok ? ftell(f) : -1;
    const long room = IndexRoomEnd(stockIndex);
    // Fills the index with zeros up to its end, which marks the stocks without a block as absent
    // and makes the entry read below succeed.
    if (ok && length >= 0 && length < room) {
        std::vector<uint8_t> zeros(static_cast<size_t>(room - length), 0);
        ok = fwrite(zeros.data(), 1, zeros.size(), f) == zeros.size();
        length = room;
    }
    const long entryPos = static_cast<long>(stockIndex) * kIndexEntrySize;
    uint8_t entry[kIndexEntrySize] = {};
    // The seek is also needed by the C library, which requires a repositioning between writing and
    // reading on the same stream. The same holds for the seek before the block is written.
    ok = ok && length >= 0 && fseek(f, entryPos, SEEK_SET) == 0 && fread(entry, 1, sizeof(entry), f) == sizeof(entry);
    if (ok) {
        int32_t offset = ReadInt32(entry + 1);
        // An offset is reused only when the block lies wholly between the index and the end of the
        // file. Otherwise the block is appended, so a bad offset cannot overwrite the index.
        bool inPlace = entry[0] == 1 && offset >= room && offset <= length - blockSize;
        if (!inPlace) {
            offset = static_cast<int32_t>(length);
            entry[0] = 1;
            memcpy(entry + 1, &offset, sizeof(offset));
        }
        ok = fseek(f, offset, SEEK_SET) == 0 && fwrite(block.data(), 1, block.size(), f) == block.size();
        // The entry is written after its block, so a failed block write does not leave a new entry
        // pointing at incomplete data.
        if (ok && !inPlace)
            ok = fseek(f, entryPos, SEEK_SET) == 0 && fwrite(entry, 1, sizeof(entry), f) == sizeof(entry);
    }
    // Buffered bytes may reach the disk only at closing, so a failing fclose counts as a failed
    // save. It is called first so that the file is closed even when ok is already false.
    return fclose(f) == 0 && ok;
}

// 240 points must fill exactly kMinuteBlockSize bytes, the size ReadMinuteCache asks for; a change
// to MinutePoint has to keep the two equal.
bool SaveMinuteCache(const STOCKRECORD* stock, const MinutePoint* points, int count)
{
    return SaveDayBlock(DayFile::Minutes, stock, points, count, sizeof(MinutePoint), 240);
}

bool SaveTickCache(const STOCKRECORD* stock, const void* ticks, int count)
{
    return SaveDayBlock(DayFile::Ticks, stock, ticks, count, kTickRecordSize, kMaxCachedTicks);
}

bool SaveTbsCache(const STOCKRECORD* stock, const void* records, int count)
{
    return SaveDayBlock(DayFile::OrderBookLog, stock, records, count, kTbsRecordSize, kMaxCachedTbs);
}

std::string GetZstCachePath(const STOCKRECORD& stock)
{
    std::string code = StockCode(stock);
    if (!IsPlainName(code.c_str())) return "";
    return UserFile(LiveState(), "zst_cache\\") + GetMarketPrefix(stock.market) + code + ".zst";
}

// Either way out6240 receives kMinuteBlockSize bytes. The value is set only when a history record
// is found; for date 0 it stays as the caller left it.
int ReadMinuteCache(const STOCKRECORD* stock, void* out6240, int date, int32_t* value)
{
    if (!stock || !out6240) return 0;
    if (date == 0) return ReadDayBlock(DayFile::Minutes, stock, out6240, kMinuteBlockSize);
    FILE* f = fopen(GetZstCachePath(*stock).c_str(), "rb");
    if (!f) return 0;
    std::vector<uint8_t> record(kZstRecordSize);
    int found = 0;
    // Each record starts with the date and the value, 4 bytes each, followed by the minute block
    // at byte 8. The scan goes from the start and stops at the first match or at an incomplete
    // record, so the first of two records with the same date answers.
    while (fread(record.data(), 1, record.size(), f) == record.size()) {
        if (ReadInt32(record.data()) == date) {
            memcpy(out6240, record.data() + 8, kMinuteBlockSize);
            if (value) *value = ReadInt32(record.data() + 4);
            found = 1;
            break;
        }
    }
    fclose(f);
    return found;
}

// The buffer must hold the full kTickBlockSize, since the whole block is read before its records
// are counted.
int ReadTickCache(const STOCKRECORD* stock, void* out2880)
{
    if (!ReadDayBlock(DayFile::Ticks, stock, out2880, kTickBlockSize)) return 0;
    return CountLeadingRecords(static_cast<const uint8_t*>(out2880), kTickRecordSize, kMaxCachedTicks);
}

int ReadTbsCache(const STOCKRECORD* stock, void* out2000)
{
    if (!ReadDayBlock(DayFile::OrderBookLog, stock, out2000, kTbsBlockSize)) return 0;
    return CountLeadingRecords(static_cast<const uint8_t*>(out2000), kTbsRecordSize, kMaxCachedTbs);
}

// A count of 0 is stored as well: the day is then known to have no ticks, and a query without a
// buffer gives 0 rather than the 0xFFFF of a miss.
bool AppendHistTickCache(int stockIndex, int date, const void* ticks, int count)
{
    if (count < 0 || (count > 0 && !ticks)) return false;
    CreateDirectoryA(UserFile(LiveState(), "zst_cache").c_str(), nullptr);
    FILE* f = fopen(HistTickPath().c_str(), "ab");
    if (!f) return false;
    // The position after opening for append is not fixed by the C standard, so the seek makes
    // ftell give the place where these ticks will start.
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long offset = ok ? ftell(f) : -1;
    size_t bytes = static_cast<size_t>(count) * kTickRecordSize;
    ok = ok && offset >= 0 && (bytes == 0 || fwrite(ticks, 1, bytes, f) == bytes);
    ok = fclose(f) == 0 && ok;
    if (!ok) return false;
    // The entry is set only after the file has closed without error, so a failed append is not
    // listed. Once the ring is full, each new entry replaces the oldest; its ticks stay in the
    // file but can no longer be found.
    HistTickDirectory[HistTickDirPosition] = {stockIndex, date, count, static_cast<int32_t>(offset)};
    HistTickDirPosition = (HistTickDirPosition + 1) % kHistTickDirSize;
    return true;
}

// The entries hold offsets into the file, so they go with it; one left behind would point at the
// ticks of another day once the file grows again.
void ClearHistTickCache()
{
    memset(HistTickDirectory, 0, sizeof(HistTickDirectory));
    HistTickDirPosition = 0;
    DeleteFileA(HistTickPath().c_str());
}

int ReadHistTickCache(const STOCKRECORD* stock, int date, void* buffer, int capacity)
{
    const int miss = buffer ? 0 : 0xFFFF;
    // Date 0 is refused because an unused directory entry is all zeros and would otherwise match
    // stock 0.
    if (!stock || date == 0) return miss;
    const int index = StockIndexOf(*stock);
    // Newest first, so a day cached twice answers with its latest copy.
    const HistTickDirEntry* hit = nullptr;
    for (int i = 1; i <= kHistTickDirSize && !hit; ++i) {
        // Adding the size keeps the index from going negative: at position 0 the first slot looked
        // at is 999.
        const HistTickDirEntry& e = HistTickDirectory[(HistTickDirPosition - i + kHistTickDirSize) % kHistTickDirSize];
        if (e.stockIndex == index && e.date == date) hit = &e;
    }
    if (!hit) return miss;
    if (!buffer) return hit->tickCount;
    if (capacity <= 0 || hit->tickCount <= 0 || hit->fileOffset < 0) return 0;
    int n = hit->tickCount < capacity ? hit->tickCount : capacity;
    FILE* f = fopen(HistTickPath().c_str(), "rb");
    if (!f) return 0;
    size_t read = 0;
    if (fseek(f, hit->fileOffset, SEEK_SET) == 0) read = fread(buffer, kTickRecordSize, static_cast<size_t>(n), f);
    fclose(f);
    return static_cast<int>(read);
}

// The buffer needs room for kMaxBigVolRecords records, as the function is not told its size.
int LoadBigVolList(BigVolRecord* out)
{
    if (!out) return 0;
    CFileReader file;
    if (file.Open(UserFile(LiveState(), "bigvol.dat")) != FileReadResult::Ok) return 0;
    const std::vector<BigVolRecord> records = file.Records<BigVolRecord>(kMaxBigVolRecords);
    if (!records.empty()) memcpy(out, records.data(), records.size() * sizeof(BigVolRecord));
    return static_cast<int>(records.size());
}

int SaveBigVolList(const BigVolRecord* records, int count)
{
    // Arguments that do not fit together save an empty list, which replaces the old file.
    if (count < 0 || (count > 0 && !records)) count = 0;
    // The file keeps the newest orders (the reader takes its first kMaxBigVolRecords): offline shows the
    // latest trades and the file stops growing.
    if (count > kMaxBigVolRecords) {
        // With 620 records the first 120 are passed over and the last 500 written, in their old
        // order.
        records += count - kMaxBigVolRecords;
        count = kMaxBigVolRecords;
    }
    const size_t bytes = static_cast<size_t>(count) * sizeof(BigVolRecord);
    return WriteFileReplacing(UserFile(LiveState(), "bigvol.dat").c_str(), records, bytes) ? 1 : 0;
}

// The table is emptied before the file is read, so a missing file gives no lines rather than the
// earlier ones. The room is allocated in full, one record more than is loaded. With 4100 records
// in the file, 3999 go into the table and 101 into the tail; bytes of an incomplete last record
// are dropped.
void LoadDrawnLines()
{
    DrawnLines.records.assign(kDrawnLineRoom, DrawnLineRecord{});
    DrawnLines.count = 0;
    DrawnLines.unloadedTail.clear();
    std::vector<uint8_t> file;
    if (!ReadFileBytes(UserFile(LiveState(), "Line.dat"), &file)) return;
    size_t whole = file.size() / sizeof(DrawnLineRecord);
    size_t loaded = whole < kMaxLoadedDrawnLines ? whole : kMaxLoadedDrawnLines;
    // SaveDrawnLines writes an empty file when there are no lines; it holds nothing to copy.
    if (loaded == 0) return;
    memcpy(DrawnLines.records.data(), file.data(), loaded * sizeof(DrawnLineRecord));
    DrawnLines.count = static_cast<int>(loaded);
    DrawnLines.unloadedTail.resize(whole - loaded);
    if (whole > loaded)
        memcpy(DrawnLines.unloadedTail.data(), file.data() + loaded * sizeof(DrawnLineRecord),
               (whole - loaded) * sizeof(DrawnLineRecord));
}

// Writes the table and then the unloaded tail, which keeps the order of the file. LoadDrawnLines
// must have run before, otherwise the table and tail are empty and an empty file replaces the
// stored lines.
int SaveDrawnLines()
{
    int count = DrawnLines.count;
    if (count < 0) count = 0;
    if (count > static_cast<int>(DrawnLines.records.size())) count = static_cast<int>(DrawnLines.records.size());
    std::vector<DrawnLineRecord> all(DrawnLines.records.begin(), DrawnLines.records.begin() + count);
    all.insert(all.end(), DrawnLines.unloadedTail.begin(), DrawnLines.unloadedTail.end());
    const size_t bytes = all.size() * sizeof(DrawnLineRecord);
    return WriteFileReplacing(UserFile(LiveState(), "Line.dat").c_str(), all.data(), bytes) ? 1 : 0;
}

// Appends to NewsSourceTable after the entries already there, so a second call would add the same
// sources again.
void LoadRxxmConfig()
{
    CFileReader file;
    if (file.Open(UserFile(LiveState(), "RXXM.CFG")) != FileReadResult::Ok) return;
    CWireReader header = file.Reader();
    // The sections' places follow from the count, so a file too short for it is read not at all.
    const size_t n = header.U16();
    // Each source takes 64 bytes: 22 for the name, 2 for the id and 40 for the text, kept in three
    // separate sections. With 3 sources the names start at byte 2, the ids at 68 and the texts at
    // 74, and the file needs 194 bytes.
    if (header.Failed() || n > header.Remaining() / 64) return;
    CWireReader names = file.Reader(2);
    CWireReader ids = file.Reader(2 + 22 * n);
    CWireReader texts = file.Reader(2 + 24 * n);
    for (size_t i = 0; i < n && NewsSourceCount < kMaxNewsSources; ++i) {
        NewsSourceEntry& e = NewsSourceTable[NewsSourceCount];
        // Zeroing the entry supplies the terminators, since the name and text are each read one
        // byte short of their field.
        memset(&e, 0, sizeof(e));
        names.Bytes(e.name, 17);
        names.Skip(22 - 17);
        for (size_t len = strlen(e.name); len > 0 && e.name[len - 1] == ' '; --len) e.name[len - 1] = 0;
        e.id = ids.I16();
        texts.Bytes(e.text, 40);
        // Loading also ends with the entry that brings the total to 12, before the table's own
        // limit is reached.
        if (++NewsSourceCount >= 12) break;
    }
}

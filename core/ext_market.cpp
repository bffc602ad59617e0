/*
 * Loads the extended-market stocks from the files of the user folder into a stock table, finds
 * them by index, code or market, and keeps their last quotes between runs. Records, quotes and
 * quote extensions are parallel vectors: position k means the same stock in each, and its stock
 * index is EXT_STOCK_BASE + k. LoadExtStocks sets the order: market table, sessions, code rows,
 * then the saved quotes, since each code row needs its market's slot and the quotes need the final
 * record count. Quote updates go through SetExtQuote, which keeps the record's previous close and
 * the quote's link in step.
 */
#include "core/ext_market.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "base/file_replace.h"

namespace {

// Copies a text field of a file row: at most size - 1 bytes, always terminated.
void CopyText(char* out, size_t size, const char* in, size_t inSize)
{
    // The source may fill its field without a terminator, so the search stops at inSize. A full
    // 32-byte name copied into 32 bytes gives 31 characters and a zero.
    size_t n = strnlen(in, inSize);
    if (n > size - 1) n = size - 1;
    memcpy(out, in, n);
    // At least one byte is left here, which is the terminator. Clearing the whole rest also keeps
    // old bytes out of the map keys and of the entries SaveMarketTable writes.
    memset(out + n, 0, size - n);
}

// In memory the four bytes at +146 of an extended quote link it to its extension. A pointer does not
// fit there on 64-bit, so the link is the record number plus one: never zero, like the pointer.
void SetLink(QUOTERECORD& quote, int k)
{
    int32_t link = k + 1;
    // Offset 146 is not a multiple of four, so the number is copied bytewise instead of being
    // stored through an int pointer.
    memcpy(quote.raw146, &link, sizeof(link));
}

// Goes by the index in the record, not by its address, so a copy of a record works too. The check
// against m_extQuotes matters because records are added before the quotes are allocated.
int RecordNumber(const CStockDataMgr& table, const STOCKRECORD* stock)
{
    if (!stock) return -1;
    int k = stock->index - EXT_STOCK_BASE;
    if (k < 0 || k >= table.GetExtCount() || static_cast<size_t>(k) >= table.m_extQuotes.size()) return -1;
    return k;
}

}  // namespace

// --- The market table ---

namespace {

int LoadMarketTableInto(ExtSideTables& side)
{
    char path[MAX_PATH];
    if (!UserFilePath(LiveState(), path, sizeof(path), "market.inf")) return 0;
    CFileReader file;
    if (file.Open(path) != FileReadResult::Ok) return 0;
    EXTMARKETENTRY rows[kExtMarketSlots];
    memset(rows, 0, sizeof(rows));
    const std::vector<EXTMARKETENTRY> read = file.Records<EXTMARKETENTRY>(kExtMarketSlots);
    const size_t n = read.size();
    if (n) memcpy(rows, read.data(), n * sizeof(EXTMARKETENTRY));
    for (size_t i = 0; i < n; ++i) rows[i].name[sizeof(rows[i].name) - 1] = 0;

    // The old table is cleared only now, after the file has been opened and read.
    side.marketCount = 0;
    memset(side.markets, 0, sizeof(side.markets));
    ListedExtMarkets& listed = side.listed;
    // A count of 0 is a configured but empty list and gives an empty table; only a negative count
    // takes the file's own order.
    if (listed.count >= 0) {
        const int count = listed.count < kExtMarketSlots ? listed.count : kExtMarketSlots;
        for (int i = 0; i < count && side.marketCount < kExtMarketSlots; ++i) {
            if (listed.ids[i] <= 11) continue;
            // The settings give the order and the file gives the data: ids 30, 12 against file
            // rows 12, 30 put market 30 in slot 0. The first named row with the id wins, and a
            // listed market without a row takes no slot.
            for (size_t r = 0; r < n; ++r) {
                if (rows[r].name[0] == 0 || rows[r].marketId != listed.ids[i]) continue;
                EXTMARKETENTRY& entry = side.markets[side.marketCount++];
                entry = rows[r];
                // A reference into the settings list, so a name taken from the file is also
                // written back there and is preferred at the next load.
                char(&shown)[32] = listed.names[i];
                shown[sizeof(shown) - 1] = 0;
                if (shown[0])
                    CopyText(entry.name, sizeof(entry.name), shown, sizeof(shown));
                else
                    CopyText(shown, sizeof(shown), entry.name, sizeof(entry.name));
                break;
            }
        }
    } else {
        for (size_t r = 0; r < n; ++r) {
            if (rows[r].marketId > 11 && rows[r].name[0]) side.markets[side.marketCount++] = rows[r];
        }
    }
    return 1;
}

int FindMarketSlot(const ExtSideTables& side, int marketId)
{
    const uint8_t id = static_cast<uint8_t>(marketId);
    // When an id stands in two slots, the lower slot is found.
    for (int slot = 0; slot < side.marketCount && slot < kExtMarketSlots; ++slot) {
        if (side.markets[slot].marketId == id) return slot;
    }
    return -1;
}

}  // namespace

int LoadMarketTable() { return LoadMarketTableInto(LiveExtSide()); }

int SaveMarketTable()
{
    char path[MAX_PATH];
    if (!UserFilePath(LiveState(), path, sizeof(path), "market.inf")) return 0;
    const ExtSideTables& side = LiveExtSide();
    // Only filled slots are written, in slot order: 3 markets make a file of 192 bytes. Rows of
    // the old file that got no slot are gone afterwards.
    int count = side.marketCount < 0 ? 0 : (side.marketCount > kExtMarketSlots ? kExtMarketSlots : side.marketCount);
    return WriteFileReplacing(path, side.markets, static_cast<size_t>(count) * sizeof(EXTMARKETENTRY)) ? 1 : 0;
}

int FindExtMarket(int marketId) { return FindMarketSlot(LiveExtSide(), marketId); }

const char* GetExtMarketEntryName(const STOCKRECORD* stock)
{
    if (!stock) return "";
    const ExtSideTables& side = LiveExtSide();
    int slot = FindMarketSlot(side, stock->market);
    // The pointer leads into the live market table, so its text changes when that table is filled
    // again.
    return slot < 0 ? "" : side.markets[slot].name;
}

int IsExtClass3Stock(const STOCKRECORD* stock)
{
    if (!stock || stock->klass != 3) return 0;
    const int market = stock->market;
    return (market == 28 || market == 29 || market == 30 || market == 47) ? 0 : 1;
}

// --- The extended stocks ---

int LoadExtStocks(CStockDataMgr& table)
{
    ExtSideTables& markets = table.ExtSide();
    // Reset before the file is opened, so that a missing or short file leaves an empty header and
    // no reload request from an earlier load.
    markets.codeListHeader = CODELISTHEADER{};
    markets.reloadCodeList = false;
    markets.reloadSessions = false;
    char path[MAX_PATH];
    if (!UserFilePath(LiveState(), path, sizeof(path), "codelist.inf")) return 0;
    CFileReader file;
    if (file.Open(path) != FileReadResult::Ok) return 0;
    CWireReader reader = file.Reader();
    CODELISTHEADER header{};
    if (!reader.Bytes(&header, sizeof(header))) return 0;
    // Stored before the counts are checked, so the header copy is filled even when the load then
    // returns 0.
    markets.codeListHeader = header;
    // Must come before the code rows, which are dropped when their market has no slot. The result
    // is ignored: without a readable file the markets already in the table serve.
    LoadMarketTableInto(markets);

    // A header without stocks or sessions describes nothing to load; the caller deletes the files
    // so that the next login fetches them again.
    if (header.stockCount <= 0 || header.sessionCount <= 0) return 0;

    // Up to this point a failure leaves the previously loaded stocks in place; from here on it
    // leaves none.
    FreeExtTables(table);
    ExtSideTables& side = table.ExtSide();

    // The header's counts come from outside: the rows actually in the file and the 16-bit stock
    // indices bound what is allocated, and a session index can name at most 32768 records.
    const long long rowsInFile = static_cast<long long>(reader.Remaining() / sizeof(CODELISTRECORD));
    // The smaller number counts: a header of 5000 over a file of 4200 rows gives 4200. The cap of
    // 22768 makes the highest index 10000 + 22767 = 32767.
    long long rows = header.stockCount < rowsInFile ? header.stockCount : rowsInFile;
    if (rows > kMaxExtStocks) rows = kMaxExtStocks;
    const int sessionCount = header.sessionCount < 32768 ? header.sessionCount : 32768;
    try {
        // Reserving for every row keeps push_back below from reallocating, so a lack of memory for
        // the records shows up inside this try.
        table.m_extRecords.reserve(static_cast<size_t>(rows));
        side.sessions.assign(static_cast<size_t>(sessionCount), SESSIONRECORD{});
    } catch (const std::bad_alloc&) {
        FreeExtTables(table);
        return 0;
    }
    if (!LoadSessionRecords(sessionCount, side.sessions.data())) {
        FreeExtTables(table);
        return 0;
    }

    for (long long i = 0; i < rows; ++i) {
        CODELISTRECORD row;
        if (!reader.Bytes(&row, sizeof(row))) break;
        int slot = FindMarketSlot(markets, row.marketId);
        if (slot < 0) continue;
        const EXTMARKETENTRY& entry = markets.markets[slot];
        // Counts accepted records, not file rows: if the second of three rows is skipped, the
        // stocks get k = 0 and 1, without a gap.
        const int k = table.GetExtCount();
        STOCKRECORD r{};
        CopyText(r.code, sizeof(r.code), row.code, sizeof(row.code) - 1);  // map keys hold 8 characters
        if (row.name[0])
            CopyText(r.name, sizeof(r.name), row.name, sizeof(row.name));
        else
            CopyText(r.name, sizeof(r.name), r.code, sizeof(r.code));
        // The initials are read as one text that the zero at +248 ends: 7 characters at most.
        const size_t shortLength = strnlen(row.shortName, sizeof(r.initials));
        memcpy(r.initials, row.shortName, shortLength);
        r.tail = 0;
        r.unit = row.lotSize;
        r.amountMultiplier = row.amountMultiplier;
        r.index = static_cast<int16_t>(EXT_STOCK_BASE + k);
        r.market = entry.marketId;
        r.klass = entry.klass;
        // The market's value wins when it is not zero: 3 over a row's 2 gives 3, while 0 leaves
        // the 2.
        r.decimals = entry.decimals ? entry.decimals : row.decimals;
        // Taken unchecked; GetMarketSession returns null for a number outside the loaded sessions.
        r.session = row.session;
        table.m_extRecords.push_back(r);

        // Zeroed first so that all bytes of the key are defined. The eight code bytes are
        // zero-padded, just as FindExtStock pads them, or short codes would not be found.
        STOCKKEY key{};
        key.market = r.market;
        memcpy(key.code, r.code, 8);
        table.m_stockMap[key] = k;  // a repeated key names the later row
    }

    // Sized by the accepted records, so that one k fits all the vectors.
    const size_t x = table.m_extRecords.size();
    try {
        table.m_extQuotes.assign(x, QUOTERECORD{});
        side.quoteExt.assign(x, DSQUOTEEXT{});
    } catch (const std::bad_alloc&) {
        FreeExtTables(table);
        return 0;
    }
    LoadDsSnapshot(table);
    return 1;
}

STOCKRECORD* GetExtStockByIndex(CStockDataMgr& table, int index)
{
    // 5 and 10005 both give record 5, so an index below the base is not recognised as belonging to
    // another stock.
    int k = index >= EXT_STOCK_BASE ? index - EXT_STOCK_BASE : index;
    if (k < 0 || k >= table.GetExtCount()) return nullptr;
    return &table.m_extRecords[static_cast<size_t>(k)];
}

STOCKRECORD* FindExtStock(CStockDataMgr& table, int market, const char* code)
{
    if (!code) return nullptr;
    STOCKKEY key{};
    key.market = static_cast<uint8_t>(market);
    // Pads a short code with zeros to 8 bytes and cuts a longer one: ABCDEFGHIJ looks up ABCDEFGH.
    strncpy(key.code, code, 8);
    auto it = table.m_stockMap.find(key);
    if (it == table.m_stockMap.end() || it->second < 0 || it->second >= table.GetExtCount()) return nullptr;
    return &table.m_extRecords[static_cast<size_t>(it->second)];
}

int IsExtStock(const CStockDataMgr& table, const STOCKRECORD* stock)
{
    // With the switch off the answer is 0 even for loaded stocks, and so it is for the two lookups
    // below that end here.
    if (!LiveState().extMarketSwitch || !stock || stock->market < 2 || stock->market > 63) return 0;
    return stock->index >= EXT_STOCK_BASE && stock->index - EXT_STOCK_BASE < table.GetExtCount() ? 1 : 0;
}

int IsExtStockCode(CStockDataMgr& table, int market, const char* code)
{
    return IsExtStock(table, FindExtStock(table, market, code));
}

int IsExtStockIndex(CStockDataMgr& table, int index) { return IsExtStock(table, table.GetStockByIndex(index)); }

int SetExtQuote(CStockDataMgr& table, STOCKRECORD* stock, const QUOTERECORD* quote, const DSQUOTEEXT* dsExt)
{
    const int k = RecordNumber(table, stock);
    if (k < 0 || !quote) return 0;
    // The record holds its own copy of the previous close, which has to follow the quote.
    stock->prevClose = quote->prevClose;
    QUOTERECORD& stored = table.m_extQuotes[static_cast<size_t>(k)];
    stored = *quote;
    // The assignment above overwrote the link bytes with the caller's, so the link is set again
    // after it.
    SetLink(stored, k);
    // Without an extension the one stored earlier stays.
    if (dsExt) {
        ExtSideTables& side = table.ExtSide();
        if (static_cast<size_t>(k) < side.quoteExt.size()) side.quoteExt[static_cast<size_t>(k)] = *dsExt;
    }
    return 1;
}

int GetExtQuote(CStockDataMgr& table, const STOCKRECORD* stock, QUOTERECORD* quote, DSQUOTEEXT* dsExt)
{
    // Cleared before the record is checked, so a caller that ignores a 0 result reads zeros, not
    // old data.
    if (quote) memset(quote, 0, sizeof(*quote));
    if (dsExt) memset(static_cast<void*>(dsExt), 0, sizeof(*dsExt));
    const int k = RecordNumber(table, stock);
    if (k < 0) return 0;
    if (quote) *quote = table.m_extQuotes[static_cast<size_t>(k)];
    const ExtSideTables& side = table.ExtSide();
    if (dsExt && static_cast<size_t>(k) < side.quoteExt.size()) *dsExt = side.quoteExt[static_cast<size_t>(k)];
    return 1;
}

int GetExtMarketStocks(CStockDataMgr& table, int slot, int16_t* out, int maximum)
{
    const ExtSideTables& side = table.ExtSide();
    if (!out || slot < 0 || slot >= side.marketCount || slot >= kExtMarketSlots) return 0;
    const uint8_t id = side.markets[slot].marketId;
    int written = 0;
    for (const STOCKRECORD& r : table.m_extRecords) {
        // Tested before each write, so a maximum of zero or less writes nothing.
        if (written >= maximum) break;
        if (r.market == id) out[written++] = r.index;
    }
    return written;
}

const SESSIONRECORD* GetMarketSession(const CStockDataMgr& table, int n)
{
    const ExtSideTables& side = table.ExtSide();
    if (n < 0 || static_cast<size_t>(n) >= side.sessions.size()) return nullptr;
    return &side.sessions[static_cast<size_t>(n)];
}

int GetMarketSessionCount(const CStockDataMgr& table) { return static_cast<int>(table.ExtSide().sessions.size()); }

void SaveDsSnapshot(CStockDataMgr& table)
{
    const size_t x = table.m_extQuotes.size();
    // An empty table returns here, so the files saved earlier are not replaced by empty ones.
    if (x == 0 || table.GetExtCount() == 0) return;
    char path[MAX_PATH];
    if (!UserFilePath(LiveState(), path, sizeof(path), "savehq.dat") ||
        !WriteFileReplacing(path, table.m_extQuotes.data(), x * sizeof(QUOTERECORD)))
        return;
    // Padded with zeros to the number of quotes, so both files have the same row count: 3 stocks
    // make 450 and 420 bytes.
    std::vector<DSQUOTEEXT> ext(x, DSQUOTEEXT{});
    const ExtSideTables& side = table.ExtSide();
    for (size_t k = 0; k < x && k < side.quoteExt.size(); ++k) ext[k] = side.quoteExt[k];
    if (UserFilePath(LiveState(), path, sizeof(path), "savehqex.dat"))
        WriteFileReplacing(path, ext.data(), x * sizeof(DSQUOTEEXT));
}

void LoadDsSnapshot(CStockDataMgr& table)
{
    const size_t x = table.m_extQuotes.size();
    ExtSideTables& side = table.ExtSide();
    char path[MAX_PATH];
    if (x > 0 && UserFilePath(LiveState(), path, sizeof(path), "savehq.dat")) {
        // A short file leaves the rest zero.
        CFileReader file;
        if (file.Open(path) == FileReadResult::Ok) {
            // Row k of the file goes to record k; codes are not compared, so the rows fit the
            // record order they were saved in.
            const std::vector<QUOTERECORD> quotes = file.Records<QUOTERECORD>(x);
            std::copy(quotes.begin(), quotes.end(), table.m_extQuotes.begin());
            // Extensions are read only after the quotes file has opened, and only when there is
            // one for each quote.
            if (side.quoteExt.size() == x && UserFilePath(LiveState(), path, sizeof(path), "savehqex.dat") &&
                file.Open(path) == FileReadResult::Ok) {
                const std::vector<DSQUOTEEXT> ext = file.Records<DSQUOTEEXT>(x);
                std::copy(ext.begin(), ext.end(), side.quoteExt.begin());
            }
        }
    }
    for (size_t k = 0; k < x; ++k) {
        // Runs for every quote, read or not: the file's link bytes are replaced, and a quote still
        // zero gets a valid link.
        SetLink(table.m_extQuotes[k], static_cast<int>(k));
        if (k < table.m_extRecords.size()) table.m_extRecords[k].prevClose = table.m_extQuotes[k].prevClose;
    }
}

void FreeExtTables(CStockDataMgr& table)
{
    table.m_stockMap.clear();
    table.m_extRecords.clear();
    table.m_extQuotes.clear();
    ExtSideTables& side = table.ExtSide();
    // Swapping with an empty vector gives the memory back, which clear need not do. Pointers from
    // GetMarketSession and to extended records are invalid after this function.
    std::vector<DSQUOTEEXT>().swap(side.quoteExt);
    std::vector<SESSIONRECORD>().swap(side.sessions);
}

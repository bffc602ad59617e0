/*
 * Loads the stock rows of markets 0 and 1 from the user folder, keeps their quotes in tables of
 * the same row order, and answers lookups by index or code. Indices run through market 0, go on
 * through market 1, and start again at EXT_STOCK_BASE for extended markets, so market 0 must load
 * first. LoadStockTables fills everything or leaves both markets empty; the quote calls then turn
 * an index back into a row of its market. The destructor writes the quote tables of loaded markets
 * back to their files.
 */
#include "core/stock_table.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "core/capital_table.h"
#include "base/date_time.h"
#include "core/ext_market.h"
#include "base/file_replace.h"
#include "core/message_box.h"
#include "base/pinyin.h"
#include "core/stock_class.h"

// Screening workers read quotes (today's bar of StockBars) while the GUI thread stores the host's:
// GetStockQuote and SetStockQuote hold it for their copy. One stock table lives in the process.
static std::mutex g_stockQuoteLock;

// GetLastPrice answers 0 while this is null, but LiveExtSide aborts, so code that reaches the side
// tables needs a live stock table first.
CStockDataMgr* g_StockData = nullptr;

namespace {

const char* const kMsgNoFileOffline = "初始化文件不存在,不能脱机运行,必须先连接一次后才能脱机运行!";
const char* const kMsgNoFileOnline = "初始化数据没有取得!";
const char* const kMsgBadStockFile = "存盘数据出错,请用数据维护工具清除出错数据!";
const char* const kMsgOldStructure = "数据结构不是深交所V4.0新数据!";
const char* const kMsgCreateFailed = "文件创建错误!";
// The single %d takes the int that StockLoadResult::Message passes; a changed text must keep
// exactly that one placeholder.
const char* const kMsgMarketBytesRepaired = "股票数据中有%d只股票的市场标记与所在文件不符,已按文件更正。";

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Codes of the tables are at most 8 characters (the field is 9 bytes and ends with a zero at load).
bool SameCode(const char* rowCode, const char* code, bool ignoreCase)
{
    // The loop stops at the first difference or at a common ending zero, so a zero-terminated code
    // shorter than 9 bytes is not read past its end. "600000" against "6000001" fails at i = 6,
    // where zero meets '1'.
    for (int i = 0; i < 9; ++i) {
        char a = rowCode[i], b = code[i];
        if (ignoreCase) {
            a = FoldCase(a);
            b = FoldCase(b);
        }
        if (a != b) return false;
        if (a == 0) return true;
    }
    return false;  // the caller's code is longer than any code of the table
}

bool BuildPath(char* out, size_t size, const char* name, int market, const char* suffix)
{
    // snprintf returns the length the whole path needs, so n >= size means it was cut short and
    // must not be used. No separator is put between name and prefix: the folder has to bring its
    // own.
    int n = snprintf(out, size, "%s%s%s", name, GetMarketPrefix(market), suffix);
    return n > 0 && static_cast<size_t>(n) < size;
}

bool FileExistsPlain(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, including the directory bit, so it is tested on
    // its own. A directory with the file's name does not count as the file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Reads up to size bytes of the file into data; false when the file does not open. A short file
// leaves the rest of the table zero.
bool ReadUpTo(const char* path, void* data, size_t size)
{
    CFileReader file;
    if (file.Open(path) == FileReadResult::Missing) return false;
    CWireReader in = file.Reader();
    // The smaller of both sizes keeps the read inside the table and inside the file; surplus bytes
    // of a longer file are ignored.
    in.Bytes(data, std::min(size, in.Remaining()));
    return true;
}

// A quote or extension table: read from its file, or create the file zero-filled.
bool LoadOrCreate(const char* path, void* data, size_t size)
{
    // The caller hands over a zeroed table, so a missing file is created with zeros. The file has
    // to exist from here on, because WriteBackMarket rewrites only files it finds.
    if (ReadUpTo(path, data, size)) return true;
    return WriteFileReplacing(path, data, size);
}

}  // namespace

// Orders keys by market, then by code. The code of a key may fill all 8 bytes without an ending
// zero, hence the 9-byte copies. lstrcmpA follows the user's locale, so nothing that walks the map
// may count on plain byte order.
bool StockKeyLess::operator()(const STOCKKEY& a, const STOCKKEY& b) const
{
    if (a.market != b.market) return a.market < b.market;
    char codeA[9], codeB[9];
    memcpy(codeA, a.code, 8);
    memcpy(codeB, b.code, 8);
    codeA[8] = codeB[8] = 0;
    return lstrcmpA(codeA, codeB) < 0;
}

const char* GetMarketPrefix(int market)
{
    if (market == 0) return "SZ";
    if (market == 1) return "SH";
    // Every market other than 0 and 1 shares this prefix, so it cannot tell extended markets apart
    // in a file name.
    return "DS";
}

CStockDataMgr::CStockDataMgr()
    : m_indexCount{0, 0}, m_count{0, 0}, m_loaded{false, false}, m_capital(nullptr),
      m_extSide(std::make_unique<ExtSideTables>())
{}

CStockDataMgr::~CStockDataMgr()
{
    // A market that did not load fully is skipped inside the call, so destroying an unloaded table
    // leaves the files as they are.
    WriteBackMarket(0);
    WriteBackMarket(1);
    // The snapshot is taken from this table and therefore has to come before FreeExtTables.
    if (LiveState().extMarketSwitch) SaveDsSnapshot(*this);
    FreeExtTables(*this);
    m_capital = nullptr;
    m_stockMap.clear();
}

ExtSideTables& LiveExtSide()
{
    if (!g_StockData) {
        std::fputs("LiveExtSide: no stock table lives; build the market session first\n", stderr);
        std::fflush(stderr);
        // The function returns a reference and has no value for "none", so it ends the program
        // here.
        std::abort();
    }
    return g_StockData->ExtSide();
}

void CStockDataMgr::WriteBackMarket(int market)
{
    // Only a fully loaded market has tables that match its files.
    if (!m_loaded[market]) return;
    const size_t n = static_cast<size_t>(m_count[market]);
    char path[MAX_PATH];
    // A file the user deleted stays deleted: the next load creates it again from zero.
    if (BuildPath(path, sizeof(path), LiveState().userFolder, market, ".TCU") && FileExistsPlain(path))
        WriteFileReplacing(path, m_quotes[market].data(), n * sizeof(QUOTERECORD));
    if (BuildPath(path, sizeof(path), LiveState().userFolder, market, ".TH2") && FileExistsPlain(path))
        WriteFileReplacing(path, m_quoteExt[market].data(), n * sizeof(QUOTEEXT));
}

// Fills one market in steps: check the file, read and repair the rows, size the quote tables, read
// or create their files, then number the rows. m_count and m_loaded are set only at the end. An
// early return can leave rows behind, which LoadStockTables clears.
StockLoadError CStockDataMgr::LoadMarket(int market)
{
    char path[MAX_PATH];
    if (!BuildPath(path, sizeof(path), LiveState().userFolder, market, "ex.TNF")) {
        return StockLoadError::NoStockFile;
    }
    // A file longer than the most rows a market may have is refused before it is read.
    CFileReader file;
    // The limit is the largest size that still divides into MAX_MARKET_STOCKS rows: the header,
    // that many records and a partial record of at most sizeof(STOCKRECORD) - 1 bytes, which the
    // division below drops.
    const FileReadResult read = file.Open(path, STOCK_FILE_HEADER + (MAX_MARKET_STOCKS + 1) * sizeof(STOCKRECORD) - 1);
    if (read == FileReadResult::Missing) {
        return StockLoadError::NoStockFile;
    }
    CWireReader in = file.Reader();
    STOCKFILEHEADER header{};
    in.Bytes(&header, sizeof(header));
    // Markets 0 and 1 together must stay below the first extended stock index.
    const size_t rows = in.Remaining() / sizeof(STOCKRECORD);
    // Market 1 is numbered behind market 0, so m_count[0] must already be final.
    const size_t before = market == 1 ? static_cast<size_t>(m_count[0]) : 0;
    if (read != FileReadResult::Ok || rows < 1 || rows > static_cast<size_t>(MAX_MARKET_STOCKS) ||
        before + rows > static_cast<size_t>(EXT_STOCK_BASE)) {
        return StockLoadError::BadStockFile;
    }
    // Date sums (a year back from the data date, the closed-day flag) need a real calendar day.
    if (!IsValidDate(header.dataDate)) {
        return StockLoadError::BadStockFile;
    }
    const size_t n = rows;
    std::vector<STOCKRECORD>& records = m_records[market];
    try {
        records.assign(n, STOCKRECORD{});
    } catch (const std::bad_alloc&) {
        return StockLoadError::NoMemory;
    }
    // Both markets write this one field, so after a full load it holds the date of market 1's
    // file.
    LiveState().dataDate = header.dataDate;
    LiveState().downloadedTodayFlag = false;
    in.Bytes(records.data(), n * sizeof(STOCKRECORD));

    // Texts of the file end inside their fields whatever the file holds. Every row of the file is a
    // stock of its market: a damaged market byte would send lookups, quotes and day files elsewhere.
    for (STOCKRECORD& r : records) {
        r.code[sizeof(r.code) - 1] = 0;
        r.name[sizeof(r.name) - 1] = 0;
        r.tail = 0;
        if (r.market != market) {
            r.market = static_cast<uint8_t>(market);
            ++m_repairedMarketBytes;
        }
    }
    // The row check above guarantees that records[0] exists. Only market 0 is tested for a
    // six-character first code.
    if (market == 0 && strnlen(records[0].code, sizeof(records[0].code)) != 6) {
        return StockLoadError::OldStructure;
    }
    int16_t indexCount = 0;
    for (const STOCKRECORD& r : records) {
        if (IsIndexCode(r.code, market)) ++indexCount;
    }
    m_indexCount[market] = indexCount;

    try {
        // All tables of a market have n rows, and position k means the same stock in each. They
        // start at zero so that a short quote file leaves the remaining stocks without values;
        // m_slotValue is not read from a file here.
        m_quotes[market].assign(n, QUOTERECORD{});
        m_quoteExt[market].assign(n, QUOTEEXT{});
        m_slotValue[market].assign(n, 0);
    } catch (const std::bad_alloc&) {
        return StockLoadError::NoMemory;
    }
    if (!BuildPath(path, sizeof(path), LiveState().userFolder, market, ".TCU") ||
        !LoadOrCreate(path, m_quotes[market].data(), n * sizeof(QUOTERECORD))) {
        return StockLoadError::CreateFailed;
    }
    if (!BuildPath(path, sizeof(path), LiveState().userFolder, market, ".TH2") ||
        !LoadOrCreate(path, m_quoteExt[market].data(), n * sizeof(QUOTEEXT))) {
        return StockLoadError::CreateFailed;
    }

    const int first = static_cast<int>(before);
    for (size_t k = 0; k < n; ++k) {
        STOCKRECORD& r = records[k];
        // With 2000 rows in market 0, row 5 of market 1 gets index 2005.
        r.index = static_cast<int16_t>(first + static_cast<int>(k));
        // The stock file's previous close wins over the one saved with the quotes, so this has to
        // follow the reading of the .TCU file.
        m_quotes[market][k].prevClose = r.prevClose;
        if (r.initials[0] == 0) {
            const char* initials = GetPinyinInitials(r.name, sizeof(r.initials));
            // memcpy adds no ending zero, so initials as long as the field fill it completely;
            // readers must bound them by the field size.
            memcpy(r.initials, initials, strnlen(initials, sizeof(r.initials)));
        }
    }
    m_count[market] = static_cast<int16_t>(n);
    m_loaded[market] = true;
    return StockLoadError::None;
}

// Chooses the text for the load's outcome. After an error the repair count plays no part; without
// one, a positive count gives the repair notice and a count of zero an empty message. NoMemory
// also yields an empty message.
UserMessage StockLoadResult::Message() const
{
    switch (error) {
    case StockLoadError::None: break;
    case StockLoadError::NoStockFile: return {offline ? kMsgNoFileOffline : kMsgNoFileOnline, MBX_EXCLAMATION};
    case StockLoadError::BadStockFile: return {kMsgBadStockFile, MBX_EXCLAMATION};
    case StockLoadError::OldStructure: return {kMsgOldStructure, MBX_STOP};
    case StockLoadError::CreateFailed: return {kMsgCreateFailed, MBX_EXCLAMATION};
    case StockLoadError::NoMemory: return {};
    }
    if (repairedMarketBytes <= 0) return {};
    char text[160];
    snprintf(text, sizeof(text), kMsgMarketBytesRepaired, repairedMarketBytes);
    return {text, MBX_EXCLAMATION};
}

StockLoadResult CStockDataMgr::LoadStockTables(bool offline)
{
    StockLoadResult result;
    result.offline = offline;
    m_repairedMarketBytes = 0;
    result.error = LoadMarket(0);
    // Market 1 is tried only after market 0 succeeded, and a failure in either one discards both.
    if (result.error == StockLoadError::None) result.error = LoadMarket(1);
    if (result.error != StockLoadError::None) {
        // No rows stay behind that the counts do not name: lists, lookups and indices agree.
        for (int market = 0; market < 2; ++market) {
            m_records[market].clear();
            m_quotes[market].clear();
            m_quoteExt[market].clear();
            m_slotValue[market].clear();
            m_indexCount[market] = 0;
            m_count[market] = 0;
            // Cleared flags also keep the destructor from writing the emptied tables over the
            // quote files.
            m_loaded[market] = false;
        }
        return result;
    }
    result.repairedMarketBytes = m_repairedMarketBytes;
    LiveState().closedDayFlag = LiveState().todayDate != LiveState().dataDate;
    for (int market = 0; market < 2; ++market) {
        for (STOCKRECORD& r : m_records[market]) {
            // These fields are set anew on each load, whatever the file's rows held in them.
            r.amountMultiplier = 1.0f;
            r.ZBNB = 12.0f;
            r.reserved212[0] = r.reserved212[1] = 0;
            r.reportValue = 0;
        }
    }
    return result;
}

// Turns a global index into a record, or null. The pointer leads into the table's own vectors, so
// loading again makes it invalid.
STOCKRECORD* CStockDataMgr::GetStockByIndex(int index)
{
    // The second test refuses a negative 16-bit index that was widened without its sign, such as
    // 65535 for -1.
    if (index < 0 || (index & 0x8000)) return nullptr;
    if (index < m_count[0]) return &m_records[0][index];
    // With counts of 2000 and 1500, index 1999 is the last row of market 0, 2000 is row 0 of
    // market 1, and 3500 belongs to neither.
    if (index < m_count[0] + m_count[1]) return &m_records[1][index - m_count[0]];
    if (LiveState().extMarketSwitch && index >= EXT_STOCK_BASE && index - EXT_STOCK_BASE < GetExtCount())
        return &m_extRecords[index - EXT_STOCK_BASE];
    return nullptr;
}

const char* CStockDataMgr::GetStockName(int index)
{
    STOCKRECORD* r = GetStockByIndex(index);
    return r ? r->name : nullptr;
}

STOCKRECORD* CStockDataMgr::FindExtRecord(int market, const char* code)
{
    if (!LiveState().extMarketSwitch || market < 0 || market > 63 || !code) return nullptr;
    STOCKKEY key{};
    key.market = static_cast<uint8_t>(market);
    strncpy(key.code, code, 8);
    auto it = m_stockMap.find(key);
    // The map holds positions in m_extRecords, so a position is checked against the current count
    // before it is used.
    if (it == m_stockMap.end() || it->second < 0 || it->second >= GetExtCount()) return nullptr;
    return &m_extRecords[it->second];
}

// Codes are compared whole: a longer code (a block file line or a pasted text) that merely starts
// with a stock's code names no stock.
STOCKRECORD* CStockDataMgr::GetStockByCode(const char* code, int market)
{
    if (!code) return nullptr;
    if (market == 0 || market == 1) {
        for (STOCKRECORD& r : m_records[market]) {
            if (SameCode(r.code, code, true)) return &r;
        }
        return nullptr;
    }
    // With the extended markets on, a miss here is final. With them off, or for a market outside 0
    // to 63, the code alone decides.
    if (LiveState().extMarketSwitch && market >= 0 && market <= 63) return FindExtRecord(market, code);
    return FindStockRecord(code);
}

// Searches by code alone, ignoring ASCII case. Market 0 is searched first, so it wins when both
// markets have the code.
STOCKRECORD* CStockDataMgr::FindStockRecord(const char* code)
{
    if (!code) return nullptr;
    for (int market = 0; market < 2; ++market) {
        for (STOCKRECORD& r : m_records[market]) {
            if (SameCode(r.code, code, true)) return &r;
        }
    }
    return nullptr;
}

// Gives the global index of a code, or NO_STOCK. For markets 0 and 1 case counts here, unlike in
// GetStockByCode: a row "AB1" is found there by "ab1" but not here. A miss in an extended market
// goes on to the search through all markets.
uint16_t CStockDataMgr::GetStockIndex(const char* code, int market)
{
    if (!code) return NO_STOCK;
    if (market == 0 || market == 1) {
        const std::vector<STOCKRECORD>& rows = m_records[market];
        for (size_t k = 0; k < rows.size(); ++k) {
            if (SameCode(rows[k].code, code, false)) return static_cast<uint16_t>((market == 0 ? 0 : m_count[0]) + k);
        }
        return NO_STOCK;
    }
    if (LiveState().extMarketSwitch && market >= 0 && market < 64) {
        if (STOCKRECORD* r = FindExtRecord(market, code)) return static_cast<uint16_t>(r->index);
    }
    return FindStockIndex(code);
}

// The first match wins: market 0, market 1, then the extended markets from the lowest number up.
uint16_t CStockDataMgr::FindStockIndex(const char* code)
{
    if (!code) return NO_STOCK;
    for (int market = 0; market < 2; ++market) {
        const std::vector<STOCKRECORD>& rows = m_records[market];
        for (size_t k = 0; k < rows.size(); ++k) {
            if (SameCode(rows[k].code, code, false)) return static_cast<uint16_t>((market == 0 ? 0 : m_count[0]) + k);
        }
    }
    if (LiveState().extMarketSwitch) {
        for (int market = 0; market < 64; ++market) {
            if (STOCKRECORD* r = FindExtRecord(market, code)) return static_cast<uint16_t>(r->index);
        }
    }
    return NO_STOCK;
}

// Kinds 0 and 4 count whole markets, 3 and 7 leave out the index rows, and 10 adds both markets
// with their indices. Extended stocks are in none of them.
int CStockDataMgr::GetStockCount(int kind) const
{
    switch (kind) {
    case 0: return m_count[0];
    case 3: return m_count[0] - m_indexCount[0];
    case 4: return m_count[1];
    case 7: return m_count[1] - m_indexCount[1];
    case 10: return m_count[0] + m_count[1];
    default: return 0;
    }
}

// Writes the global indices of the chosen rows to out and returns how many. Nothing limits the
// writing, so out needs room for every row of the chosen markets; GetStockCount(10) entries always
// suffice. Kind 3 means both markets here, not what it means in GetStockCount.
int CStockDataMgr::GetStockList(int kind, int mask, int16_t* out)
{
    if (!out || (kind != 0 && kind != 1 && kind != 3)) return 0;
    const unsigned capabilities = LiveState().hostCapabilities;
    int written = 0;
    for (int market = 0; market < 2; ++market) {
        if ((kind == 0 && market != 0) || (kind == 1 && market != 1)) continue;
        const int first = market == 0 ? 0 : m_count[0];
        const std::vector<STOCKRECORD>& rows = m_records[market];
        for (size_t k = 0; k < rows.size(); ++k) {
            bool index = IsIndexCode(rows[k].code, market) != 0;
            bool take;
            // Mask 0 takes everything but indices and 153 takes only indices. Any other mask goes
            // by stock type and the host's capabilities, and still leaves indices out.
            if (mask == 0)
                take = !index;
            else if (mask == 153)
                take = index;
            else
                take = !index && MaskSelectsType(mask, market, GetStockType(market, rows[k].code), capabilities);
            if (take) out[written++] = static_cast<int16_t>(first + static_cast<int>(k));
        }
    }
    return written;
}

// Undoes the global numbering: with 2000 rows in market 0, index 2005 of market 1 is position 5. A
// record whose market and index disagree gives -1, as index 2005 in market 0 does. The stock must
// not be null.
int CStockDataMgr::PositionInMarket(const STOCKRECORD* stock) const
{
    int market = stock->market;
    if (market != 0 && market != 1) return -1;
    int position = stock->index - (market == 0 ? 0 : m_count[0]);
    return (position >= 0 && position < m_count[market]) ? position : -1;
}

int CStockDataMgr::GetStockQuote(STOCKRECORD* stock, QUOTERECORD* quote, QUOTEEXT* ext, DSQUOTEEXT* dsExt)
{
    // The outputs are zeroed before any check, so a caller that ignores a result of 0 reads zeros
    // and not old values.
    if (quote) memset(quote, 0, sizeof(*quote));
    if (ext) memset(ext, 0, sizeof(*ext));
    if (dsExt) memset(static_cast<void*>(dsExt), 0, kDsQuoteExtSize);
    if (!stock) return 0;
    QUOTERECORD copy{};
    // Held until the return, also across GetExtQuote. A std::mutex cannot be taken twice by one
    // thread, so nothing called from here may come back to GetStockQuote or SetStockQuote.
    std::lock_guard<std::mutex> hold(g_stockQuoteLock);
    if (stock->index < EXT_STOCK_BASE) {
        int position = PositionInMarket(stock);
        if (position < 0) return 0;
        copy = m_quotes[stock->market][position];
        if (ext) *ext = m_quoteExt[stock->market][position];
    } else {
        int k = stock->index - EXT_STOCK_BASE;
        if (k >= GetExtCount()) return 0;
        GetExtQuote(*this, stock, &copy, dsExt);
    }
    // This writes to the caller's record, which is why the parameter is not const. It works from
    // the local copy, so it also happens when quote is null.
    if (stock->klass == 4 && stock->prevClose < 0.0001f) stock->prevClose = copy.prevClose;
    if (quote) *quote = copy;
    return 1;
}

int CStockDataMgr::GetStockQuoteByCode(QUOTERECORD* quote, const char* code, int market, QUOTEEXT* ext,
                                       DSQUOTEEXT* dsExt)
{
    STOCKRECORD* stock = GetStockByCode(code, market);
    if (!stock) {
        if (quote) memset(quote, 0, sizeof(*quote));
        return 0;
    }
    return GetStockQuote(stock, quote, ext, dsExt);
}

// For markets 0 and 1 index is the position within the market, but for extended stocks it is the
// global index. With 2000 rows in market 0, global index 2005 is stored as market 1, index 5. A
// target outside the tables is ignored without notice.
void CStockDataMgr::SetStockQuote(int market, int index, const QUOTERECORD* quote, const QUOTEEXT* ext)
{
    if (!quote) return;
    std::lock_guard<std::mutex> hold(g_stockQuoteLock);
    if ((market == 0 || market == 1) && index >= 0 && index < m_count[market]) {
        m_quotes[market][index] = *quote;
        // Without ext the stored extension stays as it was.
        if (ext) m_quoteExt[market][index] = *ext;
        return;
    }
    if (LiveState().extMarketSwitch && index >= EXT_STOCK_BASE && market >= 0 && market < m_extSide->marketCount) {
        STOCKRECORD* stock = GetStockByIndex(index);
        if (stock) SetExtQuote(*this, stock, quote);
    }
}

// Reads the previous close from the quote tables, not from the record itself; 0 stands for a null
// or unknown stock.
float CStockDataMgr::GetPrevClose(const STOCKRECORD* stock)
{
    if (!stock) return 0.0f;
    if (stock->index >= EXT_STOCK_BASE) {
        size_t k = static_cast<size_t>(stock->index - EXT_STOCK_BASE);
        return k < m_extQuotes.size() ? m_extQuotes[k].prevClose : 0.0f;
    }
    int position = PositionInMarket(stock);
    return position < 0 ? 0.0f : m_quotes[stock->market][position].prevClose;
}

// The return value tells whether the stock has a slot, so a stored 0 differs from no slot.
// Extended stocks have none, and value may be null for a mere test.
int CStockDataMgr::GetStockExtraInt(const STOCKRECORD* stock, int32_t* value)
{
    if (!stock || stock->index >= EXT_STOCK_BASE) return 0;
    int position = PositionInMarket(stock);
    if (position < 0) return 0;
    if (value) *value = m_slotValue[stock->market][position];
    return 1;
}

int CStockDataMgr::GetRelatedStocks(const STOCKRECORD* stock, STOCKKEY* out, int capacity)
{
    if (!stock || !out || capacity <= 0 || !m_capital) return 0;
    std::vector<RELATIONRECORD> records(static_cast<size_t>(capacity));
    int n = m_capital->GetRelatedStocks(stock, records.data(), capacity);
    // The count is forced into 0 to capacity before it bounds the loop over records and out.
    n = n < 0 ? 0 : (n > capacity ? capacity : n);
    for (int i = 0; i < n; ++i) {
        out[i] = STOCKKEY{};
        out[i].market = static_cast<uint8_t>(records[static_cast<size_t>(i)].market);
        memcpy(out[i].code, records[static_cast<size_t>(i)].code, 8);
    }
    return n;
}

int CStockDataMgr::GetRelatedStockRecords(const STOCKRECORD* stock, const STOCKRECORD** out, int capacity)
{
    // Tested before the cast, since a negative capacity would turn into a huge size_t.
    if (!out || capacity <= 0) return 0;
    std::vector<STOCKKEY> related(static_cast<size_t>(capacity));
    const int n = GetRelatedStocks(stock, related.data(), capacity);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        char code[9];
        memcpy(code, related[i].code, 8);
        // A key's code can fill all 8 bytes, and the lookup needs an ending zero.
        code[8] = 0;
        // Related stocks that the tables do not know are skipped, so out has no gaps and the
        // result can be smaller than n.
        if (const STOCKRECORD* s = GetStockByCode(code, related[i].market)) out[found++] = s;
    }
    return found;
}

// Null gives 0, which is also a real market, so callers that must tell them apart test the pointer
// first.
uint8_t GetStockMarket(const STOCKRECORD* stock) { return stock ? stock->market : 0; }

float GetLastPrice(const STOCKRECORD* stock)
{
    if (!stock || !g_StockData) return 0.0f;
    // The table's own record takes the previous-close update of GetStockQuote; a caller's copy does not.
    STOCKRECORD* own = g_StockData->GetStockByIndex(stock->index);
    STOCKRECORD copy = *stock;
    QUOTERECORD quote;
    // quote needs no initial value: GetStockQuote zeroes it first, and an unknown stock therefore
    // yields a price of 0.
    g_StockData->GetStockQuote(own == stock ? own : &copy, &quote);
    return quote.last;
}

const char* GetExtMarketName(const STOCKRECORD* stock) { return stock ? GetExtMarketEntryName(stock) : ""; }

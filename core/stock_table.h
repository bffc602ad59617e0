// The stock table: every stock of the two exchange markets (and the extended markets) with its record,
// current quote and quote extension, named everywhere in the client by a 16-bit stock index.
//
// Stock index: market-0 stocks 0..N0-1 in file order, then market-1 stocks N0..N0+N1-1, then
// 10000 + k for the k-th extended stock; 0xFFFF (-1) names no stock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/bar_query.h"
#include "core/records.h"
#include "core/user_message.h"

class CCapitalTable;
struct CAPITALEVENT;
struct DSQUOTEEXT;
struct ExtSideTables;
struct RELATIONRECORD;
struct FORMERNAMERECORD;
struct STOCKGRADERECORD;

constexpr uint16_t NO_STOCK = 0xFFFF;
constexpr int EXT_STOCK_BASE = 10000;    // first stock index of the extended markets
constexpr int MAX_MARKET_STOCKS = 6000;  // rows of one exchange market's stock file
constexpr int STOCK_FILE_HEADER = 50;

// Order of the stock map: market byte, then code with the system's locale-aware comparison.
struct StockKeyLess {
    bool operator()(const STOCKKEY& a, const STOCKKEY& b) const;
};

// Header of the stock file "%s%sex.TNF".
#pragma pack(push, 1)
struct STOCKFILEHEADER {
    char hostAddress[40];  // the quote host that delivered the data, NUL-padded
    uint16_t hostPort;
    int32_t dataDate;   // yyyymmdd
    int32_t hostValue;  // compared by the login download
};
#pragma pack(pop)
static_assert(sizeof(STOCKFILEHEADER) == STOCK_FILE_HEADER, "stock file header is 50 bytes");

// Why the stock tables were refused. A missing stock file is told in the words of the mode the client
// starts in (offline: "connect once first").
enum class StockLoadError { None, NoStockFile, BadStockFile, OldStructure, CreateFailed, NoMemory };

// The outcome of LoadStockTables. It compares with 1 (loaded) and 0 (refused) like the load's count.
struct StockLoadResult {
    StockLoadError error = StockLoadError::None;
    bool offline = false;
    int repairedMarketBytes = 0;  // rows whose market byte named another market, corrected by the load

    bool Loaded() const { return error == StockLoadError::None; }
    explicit operator bool() const { return Loaded(); }
    // What the shell tells the user once: the refusal, or after a load the count of corrected market
    // bytes; empty when there is nothing to tell (a lack of memory has no message).
    UserMessage Message() const;

    friend bool operator==(const StockLoadResult& r, int loaded) { return (r.Loaded() ? 1 : 0) == loaded; }
    friend bool operator==(int loaded, const StockLoadResult& r) { return r == loaded; }
    friend bool operator!=(const StockLoadResult& r, int loaded) { return !(r == loaded); }
    friend bool operator!=(int loaded, const StockLoadResult& r) { return !(r == loaded); }
};

class CStockDataMgr {
public:
    CStockDataMgr();
    ~CStockDataMgr();
    CStockDataMgr(const CStockDataMgr&) = delete;
    CStockDataMgr& operator=(const CStockDataMgr&) = delete;

    // Reads both markets' stock, quote and extension files from the user folder and says why it
    // refused them; it shows nothing. A refused load leaves both markets empty. The tables that hang
    // on the stocks (base data, blocks, capital changes, marks) are loaded by the market session
    // (core/market_session.h).
    StockLoadResult LoadStockTables(bool offline);

    STOCKRECORD* GetStockByIndex(int index);
    const char* GetStockName(int index);
    STOCKRECORD* GetStockByCode(const char* code, int market);
    STOCKRECORD* FindStockRecord(const char* code);
    uint16_t GetStockIndex(const char* code, int market);
    uint16_t FindStockIndex(const char* code);

    // kind: 0 market-0 stocks, 3 market-0 non-indices, 4 market-1 stocks, 7 market-1 non-indices,
    // 10 both markets; anything else 0.
    int GetStockCount(int kind) const;
    // kind: 0 market 0, 1 market 1, 3 both. mask 0: non-indices; 153: indices; else type bits.
    // out must hold N0 + N1 entries.
    int GetStockList(int kind, int mask, int16_t* out);

    int GetStockQuote(STOCKRECORD* stock, QUOTERECORD* quote, QUOTEEXT* ext = nullptr, DSQUOTEEXT* dsExt = nullptr);
    int GetStockQuoteByCode(QUOTERECORD* quote, const char* code, int market, QUOTEEXT* ext = nullptr,
                            DSQUOTEEXT* dsExt = nullptr);
    // index: the position within market 0 or 1, or an extended stock index.
    void SetStockQuote(int market, int index, const QUOTERECORD* quote, const QUOTEEXT* ext = nullptr);
    float GetPrevClose(const STOCKRECORD* stock);
    int GetStockExtraInt(const STOCKRECORD* stock, int32_t* value);

    // Keys of the stocks related to this one (relation groups of the capital table).
    int GetRelatedStocks(const STOCKRECORD* stock, STOCKKEY* out, int capacity);
    // The records of those related stocks the table holds, in relation order.
    int GetRelatedStockRecords(const STOCKRECORD* stock, const STOCKRECORD** out, int capacity);

    // --- Local bars (core/bar_read.cpp): period codes of core/bar_files.h; n is the N of N-day bars. ---
    // A stock's bars as the query asks (core/bar_query.h), oldest first; none without a stock. Reading
    // today's bar may fill in the record's previous close from the quote.
    std::vector<BARRECORD> StockBars(STOCKRECORD* stock, const BarQuery& query);
    // The same into a caller's vector, which keeps its room from one stock to the next (the loops over
    // a whole market); `bars` holds exactly the result.
    void StockBars(STOCKRECORD* stock, const BarQuery& query, std::vector<BARRECORD>& bars);
    // The file's bars with today's bar from the live quote merged or appended; *reserved is set null.
    int ReadBars(STOCKRECORD* stock, BARRECORD* out, int capacity, int period, QUOTERECORD* quote, void** reserved,
                 int n);
    int ReadLocalBars(const STOCKRECORD* stock, BARRECORD* out, int capacity, int period, int n);
    int GroupBarsByPeriod(const BARRECORD* dayBars, BARRECORD* out, int capacity, int dayCount, int period,
                          const STOCKRECORD* stock, int market, int n);
    int GetLocalBarCount(const STOCKRECORD* stock, int period, int n);
    int ReadExdBars(const STOCKRECORD* stock, BARRECORD* out, int capacity, int startDate, int endDate);

    // --- Capital changes (core/capital_forwards.cpp), forwarded to the capital table. ---
    void BuildPeriodBars(BARRECORD* periodBars, int count, const BARRECORD* dayBars, int dayCount, int period,
                         bool complete, int stockType);
    void AdjustPriceSeries(const STOCKRECORD* stock, const BARRECORD* bars, float* out, int count, float fallback);
    int GetCapitalEvents(const STOCKRECORD* stock, CAPITALEVENT* out, int capacity);
    int GetRecentCapitalEvents(CAPITALEVENT* out, int capacity);
    void GetCapitalAtDate(const STOCKRECORD* stock, int date, float* figure1, float* figure2, float default1,
                          float default2);
    void AdjustSeries(const STOCKRECORD* stock, const int* dates, float* figure1, float* figure2, int count,
                      float default1, float default2);
    int GetRelatedStocks(const STOCKRECORD* stock, RELATIONRECORD* out, int capacity);
    int GetAllFormerNames(const FORMERNAMERECORD** table);
    int GetFormerNames(const STOCKRECORD* stock, FORMERNAMERECORD* out, int capacity);
    int GetAllStockGrades(const STOCKGRADERECORD** table);
    int GetStockGrades(const char* code, STOCKGRADERECORD* out, int capacity);

    int GetMarketStockCount(int market) const { return (market == 0 || market == 1) ? m_count[market] : 0; }
    int GetIndexStockCount(int market) const { return (market == 0 || market == 1) ? m_indexCount[market] : 0; }
    CCapitalTable* GetCapitalTable() const { return m_capital; }
    // The capital table the stock table forwards to; its owner (the market session) outlives the use.
    void SetCapitalTable(CCapitalTable* capital) { m_capital = capital; }

    // Extended markets, filled by the extended-market loader: the records (index 10000 + k), their
    // quotes and the map from (market, code) to the record number k.
    std::vector<STOCKRECORD> m_extRecords;
    std::vector<QUOTERECORD> m_extQuotes;
    std::map<STOCKKEY, int, StockKeyLess> m_stockMap;
    int GetExtCount() const { return static_cast<int>(m_extRecords.size()); }
    // What the extended markets keep beside the records (core/ext_market.h): the quote extensions and
    // sessions of the extended stocks, the market table and the code-list header.
    ExtSideTables& ExtSide() { return *m_extSide; }
    const ExtSideTables& ExtSide() const { return *m_extSide; }

private:
    // The ex-rights adjustment of StockBars over bars[0..count-1] (the query's period, adjustment and
    // link); the number of bars afterwards, which offline regrouping of longer periods may lower.
    // The vector's room behind the bars is the adjustment's work space.
    // The day bars a read of week and longer bars left in the vector behind the bars it grouped: where they
    // lie, how many, and whether they are the whole day file (else the file's newest). The adjustment that
    // follows takes them instead of reading the file again.
    struct DayBarsLeft {
        int at = -1;
        int count = 0;
        bool wholeFile = false;
        int fileDays = -1;  // the day file's bars when they were read
    };
    // `left`, when given, are the day bars ReadSeries left behind the bars (see DayBarsLeft).
    int AdjustBars(const STOCKRECORD* stock, std::vector<BARRECORD>& series, int count, const BarQuery& query,
                   const DayBarsLeft* left = nullptr);
    // The series before any window: the local bars, with today's bar when asked; their number, at the
    // front of `bars`. `left`, when given, tells the day bars a grouped read left behind them.
    int ReadSeries(STOCKRECORD* stock, const BarQuery& query, std::vector<BARRECORD>& bars,
                   DayBarsLeft* left = nullptr);
    // At least the newest `want` bars of that series, read from the files' tails, at the front of `bars`, or
    // the whole series (*whole set); their number.
    int ReadSeriesTail(STOCKRECORD* stock, const BarQuery& query, int want, std::vector<BARRECORD>& bars, bool* whole,
                       DayBarsLeft* left = nullptr);
    // Week and longer bars adjusted offline, the whole series or its newest bars, which regroup the adjusted
    // day bars: the day file read once for both. false when the query or the stock takes the general way.
    bool ReadAdjustedPeriodSeries(STOCKRECORD* stock, const BarQuery& query, std::vector<BARRECORD>& bars);

    StockLoadError LoadMarket(int market);
    void WriteBackMarket(int market);
    STOCKRECORD* FindExtRecord(int market, const char* code);
    int PositionInMarket(const STOCKRECORD* stock) const;

    std::vector<STOCKRECORD> m_records[2];
    std::vector<QUOTERECORD> m_quotes[2];
    std::vector<QUOTEEXT> m_quoteExt[2];
    std::vector<int32_t> m_slotValue[2];
    int16_t m_indexCount[2];
    int16_t m_count[2];
    bool m_loaded[2];
    CCapitalTable* m_capital;
    std::unique_ptr<ExtSideTables> m_extSide;
    int m_repairedMarketBytes = 0;  // rows of the last load whose market byte named another market
};

// The one stock table of the process (created and deleted by the application).
extern CStockDataMgr* g_StockData;

uint8_t GetStockMarket(const STOCKRECORD* stock);
float GetLastPrice(const STOCKRECORD* stock);
const char* GetExtMarketName(const STOCKRECORD* stock);

// "SZ" for market 0, "SH" for market 1, "DS" for the extended markets.
const char* GetMarketPrefix(int market);

// Named views of the record fields that warrants reuse.
// (By value: the record is packed, so no reference may bind to its fields.)
inline float WarrantExerciseRatio(const STOCKRECORD& s) { return s.base[BF_WXZC]; }
inline float WarrantStrikePrice(const STOCKRECORD& s) { return s.base[BF_TZMGJZ]; }  // +204

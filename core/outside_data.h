// The callbacks and records that the loaded libraries (the formula engine, the information
// library, plug-ins) use to read the client's stores and to send commands back to it.
// All run on the GUI thread, inside the library call that made them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "libs/ZCalc/calc_records.h"

class CStockDataMgr;

// What the callbacks need of the application: the main frame and the quote link. What they tell the
// user goes the one way every message box goes, through the application shell (core/shell_host.h).
class IOutsideShell {
public:
    virtual ~IOutsideShell() = default;
    virtual bool HasMainFrame() = 0;
    // PostMessage to the main frame; false when it was not posted.
    virtual bool PostToMainFrame(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // SendMessage to the main frame.
    virtual intptr_t SendToMainFrame(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // The trading control bar is maximised (or the stand-alone trading mode is on).
    virtual bool TradingBarMaximised() = 0;
    // The text that the trading bar takes when message 6400 (wParam 5) reaches the main frame.
    virtual void SetPendingTradingText(const char* text) = 0;
    // The quote link is logged in.
    virtual bool QuoteLinkOnline() = 0;
    // Takes a request id for window id 7 and sends the quote-list request for count entries of
    // 7 bytes (market byte, 6 code characters) held in a 2048-byte work buffer. The id; 0 when
    // nothing was sent.
    virtual uint16_t RequestLibraryQuotes(const uint8_t* workBuffer, int count) = 0;
};

// The shell of a program without a main frame and without a quote link (the benchmarks, and the tools and tests
// that only read the bar files): nothing reaches a frame and no quotes are asked.
class COfflineOutsideShell : public IOutsideShell {
public:
    bool HasMainFrame() override { return false; }
    bool PostToMainFrame(unsigned, uintptr_t, intptr_t) override { return false; }
    intptr_t SendToMainFrame(unsigned, uintptr_t, intptr_t) override { return 0; }
    bool TradingBarMaximised() override { return false; }
    void SetPendingTradingText(const char*) override {}
    bool QuoteLinkOnline() override { return false; }
    uint16_t RequestLibraryQuotes(const uint8_t*, int) override { return 0; }
};

// Messages to the main frame.
constexpr unsigned UM_OUTSIDE_COMMAND = 0x0400 + 5410;  // 6434: wParam command (14: count << 16 | 14)
constexpr unsigned UM_TRADING_BAR = 0x0400 + 5376;      // 6400: wParam 5, lParam -1: show the pending text
constexpr int kMaxOutsideStocks = 6000;

// The list that command 14 posts: the main frame owns it and frees it with FreeOutsideStockList.
struct OutsideStockList {
    int count;
    int16_t indices[1];  // count entries
};
void FreeOutsideStockList(OutsideStockList* list);

#pragma pack(push, 1)
// One stock of the stock and category lists handed out.
struct CALCSTOCKITEM {
    uint8_t market;
    char code[6];
    char name[8];
};
#pragma pack(pop)
static_assert(sizeof(CALCSTOCKITEM) == 15, "CALCSTOCKITEM is 15 bytes");

constexpr int kOutsideTickSize = 21;
constexpr int kOutsideQuoteSize = 103;
constexpr int kOutsideIndexQuoteSize = 83;
constexpr int kOutsideBaseSize = 201;
constexpr int kCategoryListHeader = 2201;

class COutsideData {
public:
    COutsideData(CStockDataMgr& table, IOutsideShell& shell);

    int32_t DataIO(const char* code, int16_t market, int16_t type, void* buffer, int16_t count, tag_NTime from,
                   tag_NTime to, uint8_t flag, uint32_t parameter);
    int32_t OutsideCommand(const char* code, int16_t market, const char* data, int32_t length, int16_t command,
                           uint32_t lParam);
    int32_t QuoteLookup(const char* code, int16_t market, char* nameOut, float* lastOut, float* prevCloseOut);
    int ConvertRecords(const char* code, int market, int type, const void* source, void* out, int count,
                       tag_NTime date);
    // Every local bar of the period (0-11) as the engine takes it, today's bar included, adjusted forward
    // when asked (over the host's day cache when online), merged by close direction with variant 100: the
    // bars of InputDataInfo for all bars. Into the caller's buffers, reading only files and the quote
    // table: the screening workers call it side by side (the ex-rights events loaded before they start).
    // At most the last 32767 bars; the count.
    int FetchCalcBars(STOCKRECORD* stock, int period, bool adjust, uint32_t variant, bool online,
                      std::vector<BARRECORD>& work, std::vector<CALCBAR>& out);

    // The quote request of data type 120 waiting for its answer: the id and the library's mark.
    uint16_t PendingQuoteRequestId() const { return m_pendingRequestId; }
    uint16_t PendingQuoteMark() const { return m_pendingMark; }
    const STOCKKEY& LastOutsideStock() const { return m_lastStock; }

private:
    int BarData(STOCKRECORD* stock, int period, void* buffer, int count, tag_NTime from, tag_NTime to, uint8_t flag,
                uint32_t parameter);
    int CategoryList(int kind, void* buffer, int count);

    CStockDataMgr& m_table;
    IOutsideShell& m_shell;
    uint16_t m_pendingRequestId = 0;
    uint16_t m_pendingMark = 0;
    STOCKKEY m_lastStock{};
    std::vector<BARRECORD> m_barWork;  // kept between calls: libraries fetch stock after stock
};

// The callbacks are plain functions: they reach the one installed instance (null: none, and every
// call answers "nothing delivered").
void InstallOutsideData(COutsideData* data);
// The installed instance, null when none.
COutsideData* InstalledOutsideData();

int32_t __stdcall DataIOCallback(const char* code, int16_t market, int16_t type, void* buffer, int16_t count,
                                 tag_NTime from, tag_NTime to, uint8_t flag, uint32_t parameter);
int32_t __stdcall OutsideCommandCallback(const char* code, int16_t market, const char* data, int32_t length,
                                         int16_t command, int16_t unused, uint32_t lParam);
int32_t __stdcall QuoteLookupCallback(const char* code, int16_t market, char* nameOut, float* lastOut,
                                      float* prevCloseOut);

// Data types 0-11 (BARRECORDs to CALCBARs), 100 (16-byte ticks to tick records; date: year, month,
// day), 104 (QUOTERECORD to quote record), 105 (STOCKRECORD to base-information record).
// 1 done (other types: nothing written), 0 when the count is below 1 or a pointer is null.
int ConvertToOutsideRecords(const char* code, int market, int type, const void* source, void* out, int count,
                            tag_NTime date, int reserved);

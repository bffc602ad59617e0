// Small helpers of the market-data core that the views, units and dialogs call: trading-time tests,
// the periodic full refresh, geometry for the chart tools, trading rights, custom pages and layout
// pads. The calendar steps (GetWeekday, GetNextWeekday, GetPrevWeekday) live in base/date_time.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/key_wizard.h"

typedef struct HWND__* HWND;
typedef struct HMENU__* HMENU;
class CStockDataMgr;

// --- Trading time, on a minute of the day (hour x 60 + minute). ---
// 1 in the sessions (560 < m < 700 or 770 < m < 910) unless the closed-day flag is set.
int IsTradingMinute(int minuteOfDay, bool closedDay);
// 1 in the call auction before the open (530 < m < 560).
int IsPreOpenMinute(int minuteOfDay);
// The same on the server clock, with the closed-day flag of the stock table.
int IsInTradingHours();
int IsPreOpenTime();
// Today as yyyymmdd, and the seconds since midnight, of the local clock.
int GetLocalDate();
int GetSecondOfDay();
long long MakeTimeSpan(long long days, int hours, int minutes, int seconds);

// --- Periodic full refresh of the quotes, called from the views' timers. ---
struct AutoRefreshState {
    int lastMinute = -1;  // minute of day of the last refresh, -1 before the first
    bool refreshedThisRun = false;
    std::vector<int16_t> stocks;  // the refresh list: every stock index of markets 0 and 1
};
// True when a refresh is due now (and remembers the minute); the caller then requests the quotes.
bool IsAutoRefreshDue(AutoRefreshState& state, int intervalMinutes, int nowMinute, bool online, bool closedDay);
// What the refresh asks of the application: WM_COMMAND 33303 to the main window.
class IAutoRefreshTarget {
public:
    virtual void RequestRefreshList(const std::vector<int16_t>& stocks) = 0;

protected:
    ~IAutoRefreshTarget() = default;
};
constexpr int kRefreshListCommand = 33303;
// On the server clock: when due, fills the list with every stock of markets 0 and 1 and asks the
// target. True when it did.
bool CheckAutoRefresh(AutoRefreshState& state, int intervalMinutes, CStockDataMgr& table, bool online,
                      IAutoRefreshTarget& target);

// --- Geometry of the chart tools. ---
struct PointF {
    double x, y;
};
// Distance from p to the line through a and b; to a when a and b coincide.
double PointLineDistance(PointF p, PointF a, PointF b);
// Clips the segment a-b to the rectangle (left <= x <= right, top <= y <= bottom) with the parametric
// test; false when nothing of it lies inside.
bool ClipSegment(PointF& a, PointF& b, double left, double top, double right, double bottom);

// --- Other. ---
int IsFibonacciNumber(long long n);
// Length of an open file; its position is kept.
long long GetFileLength(FILE* file);
int IsAsciiAlnum(int c);
// Kinds 1-6 give the scheme's default colours (COLORREF) and 1; others 0.
int GetDefaultSchemeColor(int kind, uint32_t* out);
// "" unless 1 <= n <= 99; otherwise three digits with leading zeros.
std::string FormatShortcutNumber(int n);

// Custom quote pages: 96-byte records with an int32 current flag at +92.
#pragma pack(push, 1)
struct CustomPageRecord {
    uint8_t data[92];
    int32_t current;
};
#pragma pack(pop)
static_assert(sizeof(CustomPageRecord) == 96, "custom quote pages are 96 bytes");
void SetCurrentCustomPage(std::vector<CustomPageRecord>& pages, int n);
int IsCurrentCustomPage(const std::vector<CustomPageRecord>& pages, int n);

// Layout pads (LAYOUTPADRECORD of core/key_wizard.h): the lowest free number 1..99 (0 when all are
// used), and a pad by its exact name (-1 when none).
int GetFreePadNumber(const std::vector<LAYOUTPADRECORD>& pads);
int FindPadByName(const std::vector<LAYOUTPADRECORD>& pads, const char* name);

// Two tables of 6,000 per-stock cache slots, each holding a buffer of its own.
struct StockCacheSlot {
    void* buffer;  // from malloc, or null
    uint8_t extra[6];
};
constexpr int kStockCacheSlots = 6000;
struct StockCacheTables {
    StockCacheSlot first[kStockCacheSlots];
    StockCacheSlot second[kStockCacheSlots];
};
// Frees every buffer and zeroes both tables.
void FreeStockCaches(StockCacheTables& tables);

// --- Windows. ---
// The first network adapter's address as twelve upper-case hex digits ("" when there is none).
std::string GetAdapterMacText();
// "http://" + the help address, or the help file of the home folder when no address is set.
std::string GetHelpTarget(const char* helpAddress, const char* homeFolder);
// Opens the help target with the system's "open" action; false when that failed, or when a configured address
// is no web address (IsWebLink).
bool OpenHelp(const char* helpAddress, const char* homeFolder);
// Main-menu item 9280 takes the trading program's name, when one is configured.
constexpr unsigned kTradeMenuItem = 9280;
void SetTradeMenuText(HMENU menu, const char* tradeProgramName);

// The trading module (none when it is not loaded) and the rights settings.
class ITradeModule {
public:
    virtual bool IsLoggedIn() = 0;

protected:
    ~ITradeModule() = default;
};
struct TradeRightsSettings {
    bool checkRights = false;
    int rightLevel = 0;
};
// 1 when the level is granted; else 0, with the reason shown (exclamation) when show is set.
int CheckTradeRights(HWND owner, int level, bool show, const TradeRightsSettings& settings, ITradeModule* module);
// 1 when the trading module reports a login; 0 without a module, or after "交易系统尚未登录!...".
int CheckTradeLoggedIn(HWND owner, ITradeModule* module);

/*
 * Computes trading-time tests, chart geometry, small lookups and the bookkeeping of custom pages,
 * pads and caches from its arguments, keeping no state of its own between calls. Refresh state,
 * page lists and cache tables belong to the caller and are changed in place. Clocks and windows
 * stay out, so the caller passes minutes and flags in.
 */
#include "core/market_helpers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

int IsTradingMinute(int m, bool closedDay)
{
    if (closedDay) return 0;
    return ((m > 560 && m < 700) || (m > 770 && m < 910)) ? 1 : 0;
}

int IsPreOpenMinute(int m) { return (m > 530 && m < 560) ? 1 : 0; }

long long MakeTimeSpan(long long days, int hours, int minutes, int seconds)
{
    return days * 86400 + hours * 3600LL + minutes * 60LL + seconds;
}

bool IsAutoRefreshDue(AutoRefreshState& state, int interval, int now, bool online, bool closedDay)
{
    if (!online) return false;
    if (closedDay && state.refreshedThisRun) return false;
    // One refresh after the day's last close is the last of the day.
    if (state.lastMinute > 900 && state.lastMinute < 1440) return false;
    // A clock that went back (past midnight) counts as time passed.
    if (state.lastMinute >= 0 && now >= state.lastMinute && now - state.lastMinute <= interval) return false;
    // Reached only when the refresh is due, so refused calls leave the state alone. With interval
    // 5 and a refresh at minute 600, minute 605 still waits and 606 passes.
    state.lastMinute = now;
    state.refreshedThisRun = true;
    return true;
}

double PointLineDistance(PointF p, PointF a, PointF b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y));
    // The cross product is the area of the parallelogram over a-b; divided by the base length it
    // gives the height, here the distance.
    return std::fabs(dy * (p.x - a.x) - dx * (p.y - a.y)) / length;
}

bool ClipSegment(PointF& a, PointF& b, double left, double top, double right, double bottom)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // A point at t lies inside edge i when p[i] * t <= q[i]; negative p enters and raises t0,
    // positive p leaves and lowers t1. For x from -10 to 30 against 0 to 20, t0 is 0.25 and t1
    // 0.75, giving 0 and 20.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    const PointF start = a;
    b = {start.x + t1 * dx, start.y + t1 * dy};
    a = {start.x + t0 * dx, start.y + t0 * dy};
    return true;
}

int IsFibonacciNumber(long long n)
{
    long long a = 1, b = 2;
    // The walk compares b, which starts at 2, so 1 needs its own answer; zero and negative numbers
    // fall through to 0.
    if (n == 1) return 1;
    while (b < n) {
        const long long next = a + b;
        a = b;
        b = next;
    }
    return b == n ? 1 : 0;
}

long long GetFileLength(FILE* file)
{
    if (!file) return -1;
    const long position = ftell(file);
    if (position < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = ftell(file);
    fseek(file, position, SEEK_SET);
    return length;
}

int IsAsciiAlnum(int c)
{
    if (c < 0 || c >= 0x80) return 0;
    return isalnum(c) ? 1 : 0;
}

int GetDefaultSchemeColor(int kind, uint32_t* out)
{
    static const uint32_t colors[6] = {0x0000FF, 0x009000, 0xD96800, 0x00AFAF, 0xC8C840, 0xA400FF};
    if (kind < 1 || kind > 6 || !out) return 0;
    *out = colors[kind - 1];
    return 1;
}

std::string FormatShortcutNumber(int n)
{
    if (n < 1 || n > 99) return "";
    char text[8];
    snprintf(text, sizeof text, "%03d", n);
    return text;
}

void SetCurrentCustomPage(std::vector<CustomPageRecord>& pages, int n)
{
    // Clearing first leaves at most one current page, and none when n is out of range.
    for (CustomPageRecord& page : pages) page.current = 0;
    if (n >= 0 && n < static_cast<int>(pages.size())) pages[static_cast<size_t>(n)].current = 1;
}

int IsCurrentCustomPage(const std::vector<CustomPageRecord>& pages, int n)
{
    if (n < 0 || n >= static_cast<int>(pages.size())) return 0;
    return pages[static_cast<size_t>(n)].current;
}

int GetFreePadNumber(const std::vector<LAYOUTPADRECORD>& pads)
{
    bool used[100] = {};
    for (const LAYOUTPADRECORD& pad : pads)
        if (pad.number >= 1 && pad.number <= 99) used[pad.number] = true;
    for (int n = 1; n <= 99; ++n)
        if (!used[n]) return n;
    return 0;
}

int FindPadByName(const std::vector<LAYOUTPADRECORD>& pads, const char* name)
{
    if (!name) return -1;
    for (size_t k = 0; k < pads.size(); ++k)
        if (strncmp(pads[k].name, name, sizeof pads[k].name) == 0 && strlen(name) < sizeof pads[k].name)
            return static_cast<int>(k);
    return -1;
}

void FreeStockCaches(StockCacheTables& tables)
{
    for (StockCacheSlot* table : {tables.first, tables.second})
        for (int k = 0; k < kStockCacheSlots; ++k) {
            // free accepts null, and the reset slot holds null again, so a second call frees
            // nothing twice.
            free(table[k].buffer);
            table[k] = StockCacheSlot{};
        }
}

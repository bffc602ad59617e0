// Data callbacks for the loaded libraries: bars, quotes, base data, stock and category lists,
// limit prices and trading minutes out of the client's stores; commands back to the main frame.
#include "core/outside_data.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/bar_files.h"
#include "core/blocks.h"
#include "core/caches.h"
#include "core/categories.h"
#include "base/date_time.h"
#include "core/host_clock.h"
#include "core/message_box.h"
#include "core/prices.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

namespace {

// The object behind the plain callback functions, which have no context argument of their own. It
// is a borrowed pointer: whoever installs it must install null or another object before destroying
// it.
COutsideData* g_outside = nullptr;

// Periods whose bars are keyed by month, day and minute; the others in 0-11 (4, 5, 6, 9, 10, 11)
// carry a full date.
bool IsIntraday(int period) { return period <= 3 || period == 7 || period == 8; }
bool IsWarrantType(int type) { return type == ST_SZ_WARRANT || type == ST_SH_WARRANT; }

// The Put helpers copy bytes because fields of the outside records can start at odd offsets, where
// a typed store would be unaligned.
void Put16(uint8_t* p, int v)
{
    uint16_t x = static_cast<uint16_t>(v);
    std::memcpy(p, &x, 2);
}
void Put32(uint8_t* p, const void* src) { std::memcpy(p, src, 4); }
void PutFloat(uint8_t* p, double v)
{
    float f = static_cast<float>(v);
    std::memcpy(p, &f, 4);
}

bool IsSet(const tag_NTime& t) { return t.year || t.month || t.day || t.hour || t.minute || t.second; }
int DateOf(const tag_NTime& t) { return t.year * 10000 + t.month * 100 + t.day; }

void RaiseOldYear(tag_NTime& t)
{
    // Year 0 is left alone because IsSet takes an all-zero time as no limit.
    if (t.year >= 1 && t.year <= 1989) t.year = 1990;
}

// Days from a to b (yyyymmdd), b later is positive; an invalid date limits nothing.
int DaysBetween(int a, int b)
{
    int d = GetDayDiff(a, b);
    return d == INVALID_DAY_DIFF ? 1000000 : d;
}

// The length in days of a daily period.
int PeriodDays(int period)
{
    // Used as a divisor to turn a day span into a number of bars, so the result must not be 0;
    // that is why the PERIOD_DAYN units are raised to at least 1.
    switch (period) {
    case PERIOD_WEEK: return 5;
    case PERIOD_MONTH: return 24;
    case PERIOD_DAYN: return std::max(1, GetPeriodUnits(period));
    case PERIOD_QUARTER: return 72;
    case PERIOD_YEAR: return 288;
    default: return 1;
    }
}

void ToCalcBar(const BARRECORD& b, CALCBAR& out, int period, bool index, bool warrant)
{
    std::memset(&out, 0, sizeof out);
    if (IsIntraday(period)) {
        out.time.year = 0;
        // monthDay 1231 becomes month 12, day 31, and minute 570 becomes 9:30; the source has no
        // year, so it stays 0.
        out.time.month = static_cast<uint8_t>(b.time.monthDay / 100);
        out.time.day = static_cast<uint8_t>(b.time.monthDay % 100);
        out.time.hour = static_cast<uint8_t>(b.time.minute / 60);
        out.time.minute = static_cast<uint8_t>(b.time.minute % 60);
    } else {
        out.time.year = static_cast<uint16_t>(b.date / 10000);
        out.time.month = static_cast<uint8_t>(b.date / 100 % 100);
        out.time.day = static_cast<uint8_t>(b.date % 100);
    }
    // One copy moves the 28 bytes after the source's 4-byte time key to just behind the 7-byte
    // time of CALCBAR; both layouts must keep the same field order over that stretch.
    std::memcpy(reinterpret_cast<uint8_t*>(&out) + 7, reinterpret_cast<const uint8_t*>(&b) + 4, 28);
    if (!(index && !IsIntraday(period) && out.time.year >= 1997)) {
        out.value1 = 0;
        out.value2 = 0;
    }
    if (warrant && (period == 5 || period == 6 || period >= 9)) {
        // Computed in double and capped because 32 bits cannot hold it: a volume of 50,000,000
        // would become 5,000,000,000 and is stored as 4,200,000,000.
        double v = static_cast<double>(b.volume) * 100.0;
        out.volume = v > 4200000000.0 ? 4200000000u : static_cast<uint32_t>(v);
    }
}

void ToTickRecord(const uint8_t* tick, uint8_t* out, const tag_NTime& date)
{
    // A tick is 16 bytes: minute of day at 0, price in thousandths at 2 (12340 becomes 12.34),
    // then fields at 6 and 14 passed on unchanged. It has no date, so the caller supplies one.
    std::memset(out, 0, kOutsideTickSize);
    uint16_t minute;
    std::memcpy(&minute, tick, 2);
    int32_t price;
    std::memcpy(&price, tick + 2, 4);
    Put16(out, date.year);
    out[2] = date.month;
    out[3] = date.day;
    out[4] = static_cast<uint8_t>(minute / 60);
    out[5] = static_cast<uint8_t>(minute % 60);
    out[6] = 0;
    PutFloat(out + 7, price * 0.001);
    std::memcpy(out + 11, tick + 6, 4);
    std::memcpy(out + 19, tick + 14, 2);
}

// The size written: 103 bytes for a stock, 83 for an index.
int ToQuoteRecord(const QUOTERECORD& q, uint8_t* out, bool index)
{
    const uint8_t* Q = reinterpret_cast<const uint8_t*>(&q);
    int size = index ? kOutsideIndexQuoteSize : kOutsideQuoteSize;
    std::memset(out, 0, static_cast<size_t>(size));
    std::memcpy(out, Q, 2);
    std::memcpy(out + 2, Q + 4, 20);
    std::memcpy(out + 22, Q + 32, 24);
    out[46] = static_cast<uint8_t>(Q[140] & 3);
    if (!index) {
        // The first 47 bytes are shared by both forms. The stock tail repeats the four bytes from
        // offsets 60 and 100, once alone and once as the head of a 12-byte group; its last group
        // ends at 103.
        std::memcpy(out + 47, Q + 60, 4);
        std::memcpy(out + 51, Q + 100, 4);
        std::memcpy(out + 55, Q + 60, 12);
        std::memcpy(out + 67, Q + 80, 12);
        std::memcpy(out + 79, Q + 100, 12);
        std::memcpy(out + 91, Q + 120, 12);
    } else {
        // Source offsets of the nine 4-byte index fields in output order; 47 + 9 * 4 gives the 83
        // bytes of the index form.
        const int from[] = {28, 56, 80, 120, 60, 64, 68, 100, 104};
        for (int i = 0; i < 9; ++i) std::memcpy(out + 47 + 4 * i, Q + from[i], 4);
    }
    return size;
}

void ToBaseRecord(const STOCKRECORD& s, const QUOTERECORD* quote, uint8_t* out)
{
    const uint8_t* S = reinterpret_cast<const uint8_t*>(&s);
    std::memset(out, 0, kOutsideBaseSize);
    // At most eight bytes are copied, so out[8] keeps the zero of the memset and ends the name.
    for (int i = 0; i < 8 && s.name[i]; ++i) out[i] = static_cast<uint8_t>(s.name[i]);
    // Rounds to the nearest whole number, halves away from zero, since the cast alone truncates:
    // 99.6 becomes 100.
    Put16(out + 9, static_cast<int>(s.unit + (s.unit >= 0 ? 0.5f : -0.5f)));
    std::memcpy(out + 11, S + 42, 4);
    std::memcpy(out + 15, S + 46, 8);
    std::memcpy(out + 27, S + 58, 8);
    std::memcpy(out + 35, S + 66, 2);
    std::memcpy(out + 37, S + 68, 12);
    PutFloat(out + 49, static_cast<double>(s.LTAG) * 10000.0);
    Put32(out + 53, &s.SSDATE);
    int16_t dy = s.DY, hy = s.HY;
    std::memcpy(out + 57, &dy, 2);
    std::memcpy(out + 59, &hy, 2);
    for (int i = 0; i < 28; ++i) PutFloat(out + 61 + 4 * i, static_cast<double>(s.base[i]) * 10000.0);
    float tz = s.base[BF_TZMGJZ];
    Put32(out + 173, &tz);
    float jzc = s.base[BF_JZC], zgb = s.base[BF_ZGB], zzc = s.base[BF_ZZC];
    PutFloat(out + 177, jzc > 0.0001f ? s.base[BF_JLY] / jzc * 100.0 : 0.0);
    // Four slots with two meanings: warrant indicators (slot 1 stays 0) or figures per unit of
    // ZGB. Without a quote for a warrant, or with ZGB at 1 or less, they keep these zeros until
    // the fallback for slot 3 below.
    float d[4] = {0, 0, 0, 0};
    int type = GetStockType(s.market, s.code);
    if (IsWarrantType(type) && (s.market == 0 || s.market == 1)) {
        float leverage = 0, intrinsic = 0, premium = 0;
        if (quote) CalcWarrantIndicators(&s, quote, &leverage, &intrinsic, &premium);
        d[0] = leverage;
        d[2] = intrinsic;
        d[3] = premium;
    } else if (zgb > 1) {
        // A ZBNB of 0 counts as 12, which leaves JLY unscaled and avoids a division by zero. With
        // ZBNB 3, JLY 30 and ZGB 100, slot 1 gets 30 * 12 / 3 / 100 = 1.2.
        float zbnb = s.ZBNB != 0 ? s.ZBNB : 12.0f;
        d[0] = s.base[BF_WFPLY] / zgb;
        d[1] = s.base[BF_JLY] * 12 / zbnb / zgb;
        d[2] = s.base[BF_ZBGJJ] / zgb;
        d[3] = jzc / zgb;
    }
    if (std::fabs(d[3]) < 0.0001f) d[3] = tz;
    for (int i = 0; i < 4; ++i) Put32(out + 181 + 4 * i, &d[i]);
    PutFloat(out + 197, zzc > 0.0001f ? jzc / zzc : 0.0);
}

void PutStockItem(uint8_t* out, const STOCKRECORD& s)
{
    // Built in a local and copied, because 15-byte steps put items at unaligned addresses. Code
    // and name fill 6 and 8 bytes with no terminator added.
    CALCSTOCKITEM item;
    item.market = s.market;
    std::memcpy(item.code, s.code, 6);
    std::memcpy(item.name, s.name, 8);
    std::memcpy(out, &item, sizeof item);
}

// The position of a name is the list number CategoryList sends with kind 0, so entries must not be
// reordered; the last four are bare numbered names beyond class lists 0-13.
const char* const kClassListNames[18] = {
    "上证A股",  "上证B股",  "深证A股",  "深证B股",  "上证债券", "深证债券", "沪深A股",  "沪深B股",  "沪深债券",
    "沪深基金", "所有股票", "所有指数", "中小企业", "沪深权证", "分类十五", "分类十六", "分类十七", "分类十八",
};

}  // namespace

// Must stay paired with the ::operator new of OutsideCommand; the list has a variable length and
// is one raw block.
void FreeOutsideStockList(OutsideStockList* list) { ::operator delete(list); }

COutsideData::COutsideData(CStockDataMgr& table, IOutsideShell& shell) : m_table(table), m_shell(shell) {}

void InstallOutsideData(COutsideData* data) { g_outside = data; }
COutsideData* InstalledOutsideData() { return g_outside; }

int COutsideData::ConvertRecords(const char* code, int market, int type, const void* source, void* out, int count,
                                 tag_NTime date)
{
    if (count < 1 || !source || !out || !code) return 0;
    uint8_t* o = static_cast<uint8_t*>(out);
    if (type >= 0 && type <= 11) {
        bool index = IsIndexCode(code, market) != 0;
        bool warrant = IsWarrantType(GetStockType(market, code));
        const BARRECORD* bars = static_cast<const BARRECORD*>(source);
        CALCBAR* calc = static_cast<CALCBAR*>(out);
        for (int i = 0; i < count; ++i) ToCalcBar(bars[i], calc[i], type, index, warrant);
    } else if (type == 100) {
        const uint8_t* ticks = static_cast<const uint8_t*>(source);
        for (int i = 0; i < count; ++i) ToTickRecord(ticks + 16 * i, o + kOutsideTickSize * i, date);
    } else if (type == 104) {
        ToQuoteRecord(*static_cast<const QUOTERECORD*>(source), o, IsIndexCode(code, market) != 0);
    } else if (type == 105) {
        const STOCKRECORD& s = *static_cast<const STOCKRECORD*>(source);
        QUOTERECORD quote{};
        STOCKRECORD* known = m_table.GetStockByCode(s.code, s.market);
        bool haveQuote = known && m_table.GetStockQuote(known, &quote) > 0;
        ToBaseRecord(s, haveQuote ? &quote : nullptr, o);
    }
    return 1;
}

// Conversion that also works before a COutsideData is installed: the same record writers run, and
// only type 105 differs, as it needs the table for a quote. A type outside the handled set returns
// 1 and writes nothing.
int ConvertToOutsideRecords(const char* code, int market, int type, const void* source, void* out, int count,
                            tag_NTime date, int)
{
    if (count < 1 || !source || !out || !code) return 0;
    if (g_outside) return g_outside->ConvertRecords(code, market, type, source, out, count, date);
    if (type == 105) {  // no stock table to ask for the quote: warrant figures stay 0
        ToBaseRecord(*static_cast<const STOCKRECORD*>(source), nullptr, static_cast<uint8_t*>(out));
        return 1;
    }
    if (type >= 0 && type <= 11) {
        bool index = IsIndexCode(code, market) != 0;
        bool warrant = IsWarrantType(GetStockType(market, code));
        for (int i = 0; i < count; ++i)
            ToCalcBar(static_cast<const BARRECORD*>(source)[i], static_cast<CALCBAR*>(out)[i], type, index, warrant);
    } else if (type == 100) {
        for (int i = 0; i < count; ++i)
            ToTickRecord(static_cast<const uint8_t*>(source) + 16 * i,
                         static_cast<uint8_t*>(out) + kOutsideTickSize * i, date);
    } else if (type == 104) {
        ToQuoteRecord(*static_cast<const QUOTERECORD*>(source), static_cast<uint8_t*>(out),
                      IsIndexCode(code, market) != 0);
    }
    return 1;
}

int COutsideData::BarData(STOCKRECORD* stock, int period, void* buffer, int count, tag_NTime from, tag_NTime to,
                          uint8_t flag, uint32_t parameter)
{
    int units = GetPeriodUnits(period);
    bool daily = !IsIntraday(period);
    // A count of -1 asks how many bars there are without fetching. The date limits shape the
    // estimate for dated periods; intraday periods return the local count as it is.
    if (count == -1) {
        int local = m_table.GetLocalBarCount(stock, period, units);
        if (!daily) return local;
        SYSTEMTIME now{};
        GetServerTime(&now);
        int today = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
        int days = PeriodDays(period);
        bool hasFrom = IsSet(from), hasTo = IsSet(to);
        if (hasFrom && !hasTo) {
            // A span of 100 days in weekly bars allows 100 / 5 = 20 of them, or fewer if the store
            // holds fewer.
            local = std::min(local, DaysBetween(DateOf(from), today) / days);
        } else if (!hasFrom && hasTo) {
            local = std::max(0, (local - DaysBetween(DateOf(to), today)) / days);
        } else if (hasFrom && hasTo) {
            local = std::min(local, DaysBetween(DateOf(from), DateOf(to)) / days);
        }
        return std::max(0, local);
    }
    if (count < -1 || !buffer) return 0;
    if (count == 0) return 0;
    BarQuery query = BarQuery().Period(period, units).Last(count);
    if (daily) {
        // The flag asks for forward-adjusted bars.
        query.Dates(BarDates::ThroughBarAtEnd, IsSet(from) ? DateOf(from) : 0, IsSet(to) ? DateOf(to) : 99991231)
            .Adjusted(flag ? BarAdjust::Forward : BarAdjust::None, m_shell.QuoteLinkOnline());
    }
    m_table.StockBars(stock, query, m_barWork);
    BARRECORD* work = m_barWork.data();
    // The caller's buffer holds count bars, so a longer result is cut. Merging then works in place
    // in m_barWork, which calls share, and may lower n further.
    int n = std::min(static_cast<int>(m_barWork.size()), count);
    if (parameter == 100) n = MergeBarsByCloseDirection(n, work);
    if (n < 1) return 0;
    return ConvertRecords(stock->code, stock->market, period, work, buffer, n, tag_NTime{}) ? n : 0;
}

int COutsideData::FetchCalcBars(STOCKRECORD* stock, int period, bool adjust, uint32_t variant, bool online,
                                std::vector<BARRECORD>& work, std::vector<CALCBAR>& out)
{
    out.clear();
    if (!stock || period < 0 || period > 11) return 0;
    BarQuery query = BarQuery().Period(period, GetPeriodUnits(period));
    if (!IsIntraday(period))
        query.Dates(BarDates::ThroughBarAtEnd, 0, 99991231)
            .Adjusted(adjust ? BarAdjust::Forward : BarAdjust::None, online);
    m_table.StockBars(stock, query, work);
    int n = static_cast<int>(work.size());
    BARRECORD* bars = work.data();
    if (n > 32767) {
        // Keeps the end of the series: with 40,000 bars the pointer skips the first 7,233 and
        // 32,767 remain. The work vector itself is not shortened.
        bars += n - 32767;
        n = 32767;
    }
    if (variant == 100) n = MergeBarsByCloseDirection(n, bars);
    if (n < 1) return 0;
    out.resize(static_cast<size_t>(n));
    const bool index = IsIndexCode(stock->code, stock->market) != 0;
    const bool warrant = IsWarrantType(GetStockType(stock->market, stock->code));
    for (int i = 0; i < n; ++i) ToCalcBar(bars[i], out[static_cast<size_t>(i)], period, index, warrant);
    return n;
}

int COutsideData::CategoryList(int kind, void* buffer, int count)
{
    std::vector<std::string> names;
    std::vector<uint32_t> words;
    auto add = [&](const std::string& name, int k, int n) {
        // The header has 100 name slots of 20 bytes after the count byte, so the stock counts
        // start at 1 + 100 * 20 = 2001; a further name would run into them.
        if (names.size() >= 100) return;
        names.push_back(name);
        // Low half kind, high half number: kind 2, number 5 gives 0x00050002, the form
        // GetCategoryStocksByType is called with.
        words.push_back(static_cast<uint32_t>(k) | (static_cast<uint32_t>(n) << 16));
    };
    switch (kind) {
    case 0:
        for (int i = 0; i < 18; ++i) add(kClassListNames[i], 0, i);
        break;
    case 1:
        for (int i = 0; i < kRegionCount; ++i) add(kRegions[i].name, 1, i);
        break;
    case 2:
        for (int i = 0; i < kIndustryCount; ++i) add(kIndustries[i].name, 2, i);
        break;
    case 3:
        for (int i = 0; i < SystemBlockCount && i < kMaxSystemBlocks; ++i)
            add(std::string(SystemBlocks[i].name, strnlen(SystemBlocks[i].name, sizeof SystemBlocks[i].name)), 3, i);
        break;
    case 5:
        // Blocks of this kind are numbered from 2, so entry 0 of blockCfg is sent as block 2.
        for (size_t i = 0; i < LiveState().blockCfg.size(); ++i)
            add(GetBlockShortName(static_cast<int>(i) + 2), 5, static_cast<int>(i) + 2);
        break;
    default: break;  // the second block table is empty
    }
    std::vector<std::vector<int16_t>> lists;
    size_t total = 0;
    std::vector<int16_t> part(kMaxBlockStocks);
    for (uint32_t w : words) {
        int n = GetCategoryStocksByType(w, part.data(), kMaxBlockStocks);
        n = std::min(std::max(n, 0), 6000);
        lists.emplace_back(part.begin(), part.begin() + n);
        total += static_cast<size_t>(n);
    }
    size_t need = kCategoryListHeader + 15 * total;
    // The filling call does not look at the value of count, so buffer must have the size a call
    // with -1 returned, and the lists must not have grown in between.
    if (count == -1 || !buffer) return static_cast<int>(need);
    uint8_t* o = static_cast<uint8_t*>(buffer);
    std::memset(o, 0, kCategoryListHeader);
    o[0] = static_cast<uint8_t>(names.size());
    uint8_t* item = o + kCategoryListHeader;
    for (size_t i = 0; i < names.size(); ++i) {
        std::memcpy(o + 1 + 20 * i, names[i].data(), std::min<size_t>(names[i].size(), 9));
        Put16(o + 2001 + 2 * i, static_cast<int>(lists[i].size()));
        for (int16_t idx : lists[i]) {
            const STOCKRECORD* s = m_table.GetStockByIndex(idx);
            if (s)
                PutStockItem(item, *s);
            else
                std::memset(item, 0, 15);
            // Advances for a missing stock too, whose item was zeroed, so the items stay in step
            // with the counts in the header.
            item += 15;
        }
    }
    return 1;
}

int32_t COutsideData::DataIO(const char* code, int16_t market, int16_t type, void* buffer, int16_t count,
                             tag_NTime from, tag_NTime to, uint8_t flag, uint32_t parameter)
{
    STOCKRECORD* stock = nullptr;
    // These types concern the whole table or carry their own codes, so code may be null; the rest
    // return -1 for an unknown stock.
    bool needsStock = !(type >= 106 && type <= 112) && type != 120;
    if (needsStock) {
        stock = code ? m_table.GetStockByCode(code, market) : nullptr;
        if (!stock) return -1;
    }
    RaiseOldYear(from);
    RaiseOldYear(to);
    if (type >= 0 && type <= 11) return BarData(stock, type, buffer, count, from, to, flag, parameter);
    switch (type) {
    case 20: {
        if (count == -1) {
            int local = GetExdBarCount(stock);
            SYSTEMTIME now{};
            GetServerTime(&now);
            int today = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
            bool hasFrom = IsSet(from), hasTo = IsSet(to);
            if (hasFrom && !hasTo)
                local = std::min(local, DaysBetween(DateOf(from), today));
            else if (!hasFrom && hasTo)
                local = std::max(0, local - DaysBetween(DateOf(to), today));
            else if (hasFrom && hasTo)
                local = std::min(local, DaysBetween(DateOf(from), DateOf(to)));
            return std::max(0, local);
        }
        if (count < 0 || !buffer) return 0;
        std::memset(buffer, 0, static_cast<size_t>(count) * sizeof(BARRECORD));
        int n = m_table.ReadExdBars(stock, static_cast<BARRECORD*>(buffer), count, IsSet(from) ? DateOf(from) : 0,
                                    IsSet(to) ? DateOf(to) : 99991231);
        return std::max(0, std::min(n, static_cast<int>(count)));
    }
    case 103: {
        if (!buffer) return 0;
        float* out = static_cast<float*>(buffer);
        // parameter carries the address of count dates in 32 bits, which holds a pointer only in a
        // 32-bit address space. When it is 0, the date of from is used and one pair is written.
        const int* dates = reinterpret_cast<const int*>(static_cast<uintptr_t>(parameter));
        int n = parameter ? count : 1;
        int single = DateOf(from);
        if (n < 1) return 1;
        std::vector<float> f1(static_cast<size_t>(n)), f2(static_cast<size_t>(n));
        m_table.AdjustSeries(stock, parameter ? dates : &single, f1.data(), f2.data(), n, stock->LTAG,
                             stock->base[BF_ZGB]);
        for (int i = 0; i < n; ++i) {
            // Pairs are written with the second series first, so the buffer needs 2 * n floats:
            // six for three dates.
            out[2 * i] = f2[static_cast<size_t>(i)] * 10000.0f;
            out[2 * i + 1] = f1[static_cast<size_t>(i)] * 10000.0f;
        }
        return 1;
    }
    case 104: {
        if (!buffer) return 0;
        QUOTERECORD q{};
        if (m_table.GetStockQuote(stock, &q) <= 0) return 0;
        return ConvertRecords(stock->code, stock->market, 104, &q, buffer, 1, tag_NTime{});
    }
    case 105:
        if (!buffer) return 0;
        return ConvertRecords(stock->code, stock->market, 105, stock, buffer, 1, tag_NTime{});
    case 106: {
        int total = m_table.GetStockCount(10);
        // Two bytes of count and 15 per stock: 4,000 stocks need 60,002 bytes.
        if (count == -1 || !buffer) return 15 * total + 2;
        uint8_t* o = static_cast<uint8_t*>(buffer);
        Put16(o, total);
        for (int i = 0; i < total; ++i) {
            const STOCKRECORD* s = m_table.GetStockByIndex(i);
            if (s)
                PutStockItem(o + 2 + 15 * i, *s);
            else
                std::memset(o + 2 + 15 * i, 0, 15);
        }
        return 1;
    }
    case 107: return CategoryList(0, buffer, count);
    case 108: return CategoryList(1, buffer, count);
    case 109: return CategoryList(2, buffer, count);
    case 110: return CategoryList(3, buffer, count);
    // Type and kind do not run parallel here: 111 is kind 5 and 112 is kind 4, which yields an
    // empty list with just the header.
    case 111: return CategoryList(5, buffer, count);
    case 112: return CategoryList(4, buffer, count);
    case 120: {
        if (!m_shell.QuoteLinkOnline() || !buffer || count < 1 || count > 119) return 0;
        uint8_t work[2048] = {};
        std::memcpy(work, buffer, static_cast<size_t>(count) * 7);
        uint16_t id = m_shell.RequestLibraryQuotes(work, count);
        if (!id) return 0;
        // One pending request is remembered: a later successful one replaces id and mark, while a
        // refused one leaves them untouched.
        m_pendingRequestId = id;
        m_pendingMark = static_cast<uint16_t>(parameter & 0xFFFF);
        return 1;
    }
    case 121: {
        if (!buffer) return 0;
        float* f = static_cast<float*>(buffer);
        // The caller puts the base price in f[0] and gets two limits behind it, so buffer holds
        // three floats. The negated test also refuses NaN.
        if (!(f[0] > 0.0001f)) return 0;
        f[1] = GetLimitPrice(stock, f[0], 1);
        f[2] = GetLimitPrice(stock, f[0], 0);
        return 1;
    }
    case 130: {
        if (!buffer) return 0;
        SessionTable table{};
        GetSessionTable(stock->market == 0 ? 0 : 1, &table);
        int32_t minutes = GetTradeMinutesNow(table);
        std::memcpy(buffer, &minutes, 4);
        return 1;
    }
    default: return 0;
    }
}

int32_t COutsideData::OutsideCommand(const char* code, int16_t market, const char* data, int32_t length,
                                     int16_t command, uint32_t lParam)
{
    // Each command, known or not, first records its stock. The zeroed field leaves a cut code
    // terminated after strncpy.
    std::memset(&m_lastStock, 0, sizeof m_lastStock);
    if (code) std::strncpy(m_lastStock.code, code, sizeof m_lastStock.code - 1);
    m_lastStock.market = static_cast<uint8_t>(market);
    switch (command) {
    case 14: {
        // An entry is a market byte and six code characters without terminator; a trailing partial
        // entry is dropped, so 20 bytes give two.
        int entries = data && length > 0 ? length / 7 : 0;
        std::vector<int16_t> indices;
        for (int i = 0; i < entries && static_cast<int>(indices.size()) < kMaxOutsideStocks; ++i) {
            const char* e = data + 7 * i;
            char c[7];
            std::memcpy(c, e + 1, 6);
            c[6] = 0;
            STOCKRECORD* s = m_table.GetStockByCode(c, static_cast<uint8_t>(e[0]));
            if (s) indices.push_back(s->index);
        }
        // The frame receives its own copy and frees it.
        size_t bytes = sizeof(OutsideStockList) + indices.size() * sizeof(int16_t);
        OutsideStockList* list = static_cast<OutsideStockList*>(::operator new(bytes, std::nothrow));
        if (!list) return 0;
        list->count = static_cast<int>(indices.size());
        if (!indices.empty()) std::memcpy(list->indices, indices.data(), indices.size() * sizeof(int16_t));
        // The count sits above the low 16 bits and the command in them: three stocks give
        // 0x0003000E.
        uintptr_t wParam = static_cast<uintptr_t>(list->count) * 65536u + 14u;
        // Ownership passes to the frame when the post succeeds; after a failure nobody else would
        // free the list.
        if (!m_shell.PostToMainFrame(UM_OUTSIDE_COMMAND, wParam, reinterpret_cast<intptr_t>(list)))
            FreeOutsideStockList(list);
        return 1;
    }
    case 15: {
        if (length <= 0 || !data || !m_shell.HasMainFrame()) return 1;
        size_t n = static_cast<size_t>(std::min<int32_t>(length, 65536));
        // The text may lack a terminator, so the scan for its end is bounded by length and by
        // 65,536 bytes.
        std::string text(data, strnlen(data, n));
        if (m_shell.TradingBarMaximised()) {
            ShowMessageBox(nullptr, "独立交易方式和交易全屏状态下,不能使用此功能", MBX_EXCLAMATION);
            return 1;
        }
        // The text has to be in place before the message goes out, since the message itself
        // carries none of it.
        m_shell.SetPendingTradingText(text.c_str());
        m_shell.SendToMainFrame(UM_TRADING_BAR, 5, -1);
        return 1;
    }
    case 31: {
        STOCKRECORD* s = code ? m_table.GetStockByCode(code, market) : nullptr;
        if (!s) return -1;
        return IsSelfSelectStock(s) ? 1 : 0;
    }
    case 32:
        if (code) TellUser(nullptr, BlockErrorMessage(AddStocksToBlock(0, {{code, market}})));
        return 1;
    default:
        // Through uint16_t a negative command stays in the low 16 bits instead of spreading over
        // wParam.
        m_shell.PostToMainFrame(UM_OUTSIDE_COMMAND, static_cast<uint16_t>(command), static_cast<intptr_t>(lParam));
        return 1;
    }
}

int32_t COutsideData::QuoteLookup(const char* code, int16_t market, char* nameOut, float* lastOut, float* prevCloseOut)
{
    STOCKRECORD* s = code ? m_table.GetStockByCode(code, market) : nullptr;
    // The libraries' name fields hold 8 bytes and a terminator.
    if (nameOut) {
        // An unknown stock shows its code as name; nameOut must hold nine bytes.
        const char* text = s ? s->name : (code ? code : "");
        size_t n = strnlen(text, 8);
        std::memcpy(nameOut, text, n);
        nameOut[n] = 0;
    }
    // Zeroed so that a null code yields prices of 0; the function returns 1 in either case.
    QUOTERECORD q{};
    if (code) m_table.GetStockQuoteByCode(&q, code, market);
    if (lastOut) *lastOut = q.last;
    if (prevCloseOut) *prevCloseOut = q.prevClose;
    return 1;
}

// The calling convention and parameter order are fixed by the libraries that call in. While no
// object is installed, calls answer 0.
int32_t __stdcall DataIOCallback(const char* code, int16_t market, int16_t type, void* buffer, int16_t count,
                                 tag_NTime from, tag_NTime to, uint8_t flag, uint32_t parameter)
{
    return g_outside ? g_outside->DataIO(code, market, type, buffer, count, from, to, flag, parameter) : 0;
}

int32_t __stdcall OutsideCommandCallback(const char* code, int16_t market, const char* data, int32_t length,
                                         int16_t command, int16_t, uint32_t lParam)
{
    return g_outside ? g_outside->OutsideCommand(code, market, data, length, command, lParam) : 0;
}

int32_t __stdcall QuoteLookupCallback(const char* code, int16_t market, char* nameOut, float* lastOut,
                                      float* prevCloseOut)
{
    // Without an installed object this returns 1, unlike the other two callbacks, and writes none
    // of the outputs.
    return g_outside ? g_outside->QuoteLookup(code, market, nameOut, lastOut, prevCloseOut) : 1;
}

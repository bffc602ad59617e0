// Smart selection's windows-free rules (see smart_select_rules.h).
#include "analysis/logic/smart_select_rules.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "libs/ZCalc/calc_records.h"

namespace {

// Packs a stock's fundamentals into a flag word, answers the numbered conditions from that word
// alone, and converts words and patterns to and from the cache's bytes. SmartTraitFlags sets the
// fundamental bits, its caller may add signal bits, and SmartTraitHolds decodes both, so a change
// of bit meaning must be made on both sides and makes cached words stale. The list functions run
// that test over parallel slot vectors. The rest builds note keys, finds a note's lines by key and
// joins block text. The functions keep no state between calls.
const char* const kSmartBuyNames[kSmartBuyFormulas] = {"BIAS买入", "SAR买入",  "KDJ买入",
                                                       "RSI买入",  "MACD买入", "MTM买入"};

// Entry i names condition 201 + i, so the order must match the cases in SmartTraitHolds: 213 is
// entry 12, 亏损股.
const char* const kSmartTraitNames[kSmartTraitCount] = {
    "小盘次新股", "中盘次新股",       "大盘次新股",     "小盘绩优股",       "小盘绩平股", "小盘绩差股",
    "中盘绩优股", "中盘绩平股",       "中盘绩差股",     "大盘绩优股",       "大盘绩平股", "大盘绩差股",
    "亏损股",     "具股本扩张能力股", "具高送配能力股", "具丰厚滚存利润股",
};
const char* const kSmartSignalNames[kSmartBuyFormulas] = {"BIAS买入指示", "SAR买入指示",  "KDJ买入指示",
                                                          "RSI买入指示",  "MACD买入指示", "MTM买入指示"};

// Low byte first whatever the machine's byte order: 0x0102 in two bytes is written 02 01.
void PutSmartLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t GetSmartLe(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    // Widened before the shift, since a byte promoted to int could be shifted into the sign bit.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

const char* SmartBuyFormulaName(int k) { return k >= 0 && k < kSmartBuyFormulas ? kSmartBuyNames[k] : ""; }

bool SmartYearlyEarnings(const STOCKRECORD& stock, double* earnings)
{
    // Profit 600 over 3 months with 1,000 shares gives 600 * 12 / 3 / 1000 = 2.4 a share.
    const double zgb = stock.base[BF_ZGB];
    const double months = stock.ZBNB;
    if (!(zgb >= 1) || !(months >= 1 && months <= 12)) return false;
    *earnings = static_cast<double>(stock.base[BF_JLY]) * 12 / months / zgb;
    return std::isfinite(*earnings);
}

uint32_t SmartTraitFlags(const STOCKRECORD& stock, int daysListed, const SmartTuning& tuning)
{
    uint32_t flags = 0;
    // An unknown listing date arrives as 0 days and so counts as a new listing.
    if ((daysListed > 0 ? daysListed : 0) <= tuning.newListingDays) flags |= kSmartNewListing;
    const double ltag = stock.LTAG;
    // Ceilings are inclusive, and a large cap is marked by having neither size bit.
    if (ltag <= tuning.smallCapCeiling)
        flags |= kSmartSmallCap;
    else if (ltag <= tuning.midCapCeiling)
        flags |= kSmartMidCap;
    const double zgb = stock.base[BF_ZGB];
    double eps = 0;
    if (!SmartYearlyEarnings(stock, &eps)) {
        // Good results have no bit of their own, so a stock without an earnings figure is marked
        // average; left unmarked it would read as good.
        flags |= kSmartAverageResults;
    } else if (eps < tuning.lossCeiling) {
        // The limits must ascend for this chain to work. By default -0.2 is a loss, 0 is poor, 0.1
        // is average, and 0.6 sets no bit, which means good.
        flags |= kSmartLoss;
    } else if (eps < tuning.averageResultsFloor) {
        flags |= kSmartPoorResults;
    } else if (eps < tuning.goodResultsFloor) {
        flags |= kSmartAverageResults;
    }
    // Guards the divisions. With the default tuning, net assets 30,000 and 1,000 shares give 30000
    // * 0.1 / 1000 = 3.0, which reaches 2.5 and sets the bit.
    if (zgb >= 1) {
        if (stock.base[BF_JZC] * 0.1 / zgb >= tuning.expansionFloor) flags |= kSmartExpansion;
        if (stock.base[BF_ZBGJJ] * 0.1 / zgb >= tuning.bonusFloor) flags |= kSmartBonus;
        if (stock.base[BF_WFPLY] * 0.1 / zgb >= tuning.retainedProfitFloor) flags |= kSmartRetained;
    }
    return flags;
}

// The size of the value counts, not its sign: -1 is a signal, while 0.05 is not.
bool SmartBuySignal(float lastValue) { return !IsCalcNoData(lastValue) && std::fabs(lastValue) > 0.1f; }

const char* SmartConditionName(int id)
{
    if (id >= kSmartTraitFirst && id < kSmartTraitFirst + kSmartTraitCount)
        return kSmartTraitNames[id - kSmartTraitFirst];
    if (id >= kSmartSignalFirst && id < kSmartSignalFirst + kSmartBuyFormulas)
        return kSmartSignalNames[id - kSmartSignalFirst];
    return "";
}

bool SmartTraitHolds(int id, int32_t flags)
{
    // Must come first: -1 has every bit set and would pass as a loss, an expansion stock and a buy
    // signal.
    if (flags == kSmartSkipped) return false;
    const uint32_t f = static_cast<uint32_t>(flags);
    // Size and results are compared as whole fields, because large and good are the zero values.
    // Word 0x000D (new listing, small, average) satisfies 201 and 205.
    const uint32_t cap = f & (kSmartSmallCap | kSmartMidCap);
    const bool small = cap == kSmartSmallCap, mid = cap == kSmartMidCap, large = cap == 0;
    const uint32_t results = f & kSmartResultsMask;
    const bool good = results == 0, average = results == kSmartAverageResults, poor = results == kSmartPoorResults;
    const bool fresh = (f & kSmartNewListing) != 0;
    // Both bits are needed; 215 further asks for a small cap.
    const bool expansion = (f & (kSmartExpansion | kSmartBonus)) == (kSmartExpansion | kSmartBonus);
    switch (id) {
    case 201: return small && fresh;
    case 202: return mid && fresh;
    case 203: return large && fresh;
    case 204: return small && good;
    case 205: return small && average;
    case 206: return small && poor;
    case 207: return mid && good;
    case 208: return mid && average;
    case 209: return mid && poor;
    case 210: return large && good;
    case 211: return large && average;
    case 212: return large && poor;
    case 213: return results == kSmartLoss;
    case 214: return expansion;
    case 215: return expansion && small;
    case 216: return (f & kSmartRetained) != 0;
    default:
        // Condition 304 tests 0x100 << 3 = 0x0800.
        if (id >= kSmartSignalFirst && id < kSmartSignalFirst + kSmartBuyFormulas)
            return (f & (kSmartFirstBuySignal << (id - kSmartSignalFirst))) != 0;
        return false;
    }
}

int SmartStocksWithTrait(int id, const std::vector<int32_t>& flags, const std::vector<int>& stocks,
                         std::vector<int>& out)
{
    out.clear();
    for (size_t i = 0; i < flags.size() && i < stocks.size(); ++i)
        if (SmartTraitHolds(id, flags[i])) out.push_back(stocks[i]);
    return static_cast<int>(out.size());
}

// Returns stock numbers, not slots. Pattern 0 would list the stocks with no pattern, skipped ones
// included.
int SmartStocksWithPattern(int pattern, const std::vector<int16_t>& patterns, const std::vector<int>& stocks,
                           std::vector<int>& out)
{
    out.clear();
    for (size_t i = 0; i < patterns.size() && i < stocks.size(); ++i)
        if (patterns[i] == pattern) out.push_back(stocks[i]);
    return static_cast<int>(out.size());
}

// ----- Cache -----

bool ReadSmartCache(const uint8_t* data, size_t size, int64_t now, int dataDate, bool recalculate, int maxRecords,
                    std::vector<SmartCacheRecord>& records)
{
    records.clear();
    if (!data || size < static_cast<size_t>(kSmartCacheHeader) || recalculate) return false;
    const int64_t written = GetSmartLe(data, 4);
    const int32_t date = static_cast<int32_t>(GetSmartLe(data + 4, 4));
    if (data[8] != kSmartCacheVersion || date != dataDate) return false;
    const int64_t age = now - written;
    // A negative age, as after the clock was set back, refuses the cache too.
    if (age < 0 || age > kSmartCacheFreshSeconds) return false;
    // Whole records only: 50 bytes give (50 - 9) / 12 = 3, and the last 5 bytes are ignored.
    size_t n = (size - kSmartCacheHeader) / kSmartCacheRecord;
    // A negative limit cast to size_t would become huge, so it is made 0 first.
    if (maxRecords < 0) maxRecords = 0;
    if (n > static_cast<size_t>(maxRecords)) n = static_cast<size_t>(maxRecords);
    records.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = data + kSmartCacheHeader + i * kSmartCacheRecord;
        SmartCacheRecord& r = records[i];
        std::memcpy(r.code, p, 6);
        r.code[6] = 0;
        // The cast turns the stored 0xFFFFFFFF back into -1, the skipped mark.
        r.flags = static_cast<int32_t>(GetSmartLe(p + 6, 4));
        r.pattern = static_cast<int16_t>(GetSmartLe(p + 10, 2));
    }
    return true;
}

std::vector<uint8_t> SmartCacheHeader(int64_t written, int dataDate)
{
    // The fields must add up to kSmartCacheHeader: 4 + 4 + 1 = 9.
    std::vector<uint8_t> out;
    PutSmartLe(out, static_cast<uint32_t>(written), 4);
    PutSmartLe(out, static_cast<uint32_t>(dataDate), 4);
    out.push_back(kSmartCacheVersion);
    return out;
}

void AppendSmartCacheRecord(std::vector<uint8_t>& out, const SmartCacheRecord& record)
{
    // Zero padding keeps a short or empty code at six bytes, so each record is 6 + 4 + 2 = 12
    // bytes and can be found by position.
    char code[6] = {};
    std::memcpy(code, record.code, strnlen(record.code, 6));
    out.insert(out.end(), code, code + 6);
    PutSmartLe(out, static_cast<uint32_t>(record.flags), 4);
    PutSmartLe(out, static_cast<uint16_t>(record.pattern), 2);
}

// ----- Notes -----

std::string SmartNoteKey(int tab, int numberOrId)
{
    char key[16];
    if (tab >= 0 && tab <= 3)
        std::snprintf(key, sizeof key, "XG%04d", numberOrId % 10000);
    else if (tab == 4)
        std::snprintf(key, sizeof key, "JB%04d", (numberOrId - kSmartTraitFirst) % 10000);
    else
        std::snprintf(key, sizeof key, "JS%04d", (numberOrId - kSmartSignalFirst) % 10000);
    return key;
}

std::string FindSmartNote(const char* text, size_t size, const std::string& key)
{
    std::string note;
    if (!text || key.size() != 6) return note;
    bool inside = false, first = true;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        size_t stop = end;
        if (stop > at && text[stop - 1] == '\r') --stop;
        const std::string line(text + at, stop - at);
        at = end + 1;
        // A line starting with '?' opens a note: the six characters after it are compared with the
        // key, and later text on that line is ignored. The next such line ends a note already
        // found.
        if (!line.empty() && line[0] == '?') {
            if (inside) break;
            inside = line.size() >= 7 && line.compare(1, 6, key) == 0;
            continue;
        }
        if (!inside) continue;
        // A flag is used rather than note.empty() so that a blank first line keeps its break: a
        // blank line and "abc" give "\r\nabc".
        if (!first) note += "\r\n";
        note += line;
        first = false;
    }
    return note;
}

std::string SmartBlockText(const std::vector<std::string>& keys)
{
    std::string text;
    for (const std::string& k : keys) text += "\r\n" + k;
    return text;
}

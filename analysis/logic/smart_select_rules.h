// Smart selection (智能选股) without windows: the trait flag word of a stock and the conditions read from
// it, the cache file "CleCache.Tmp", the notes file "cleinfo.dat" and the block text the dialog saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

// The tuning values of the traits.
struct SmartTuning {
    double smallCapCeiling = 4500;  // 流通股本 (万股) at most this: small cap
    double midCapCeiling = 15000;   // at most this: mid cap; above: large cap
    double goodResultsFloor = 0.6;  // yearly earnings per share
    double averageResultsFloor = 0.1;
    double lossCeiling = 0;
    int newListingDays = 120;
    double expansionFloor = 2.5;       // net assets per share
    double bonusFloor = 1.5;           // capital reserve per share
    double retainedProfitFloor = 0.5;  // undistributed profit per share
};

enum SmartFlag : uint32_t {
    kSmartNewListing = 0x0001,
    kSmartMidCap = 0x0002,
    kSmartSmallCap = 0x0004,
    kSmartAverageResults = 0x0008,
    kSmartPoorResults = 0x0010,
    kSmartLoss = 0x0018,  // both bits: the results are read as a two-bit field
    kSmartResultsMask = 0x0018,
    kSmartExpansion = 0x0020,
    kSmartBonus = 0x0040,
    kSmartRetained = 0x0080,
    kSmartFirstBuySignal = 0x0100,  // BIAS, SAR, KDJ, RSI, MACD, MTM: 0x100 << k
};
constexpr int kSmartBuyFormulas = 6;
// The kind-1 formulas of the buy-signal bits, in bit order.
const char* SmartBuyFormulaName(int k);
// A stock that was skipped: it satisfies no trait.
constexpr int32_t kSmartSkipped = -1;

// Yearly earnings per share: 净利润 × 12 / report months / 总股本. False when there is none (总股本 below
// 1, or a report-month count outside 1-12).
bool SmartYearlyEarnings(const STOCKRECORD& stock, double* earnings);
// The fundamental bits of the flag word (no buy signals). daysListed: days from the listing date to the
// data date; 0 or less counts as 0.
uint32_t SmartTraitFlags(const STOCKRECORD& stock, int daysListed, const SmartTuning& tuning = SmartTuning());
// A buy-signal formula's last value gives a signal.
bool SmartBuySignal(float lastValue);

// The conditions 201-216 and 301-306 of the dialog's fourth and fifth tabs.
constexpr int kSmartTraitFirst = 201;
constexpr int kSmartTraitCount = 16;
constexpr int kSmartSignalFirst = 301;
const char* SmartConditionName(int id);
bool SmartTraitHolds(int id, int32_t flags);
// The indices (list positions mapped through stocks) satisfying the condition, in list order.
int SmartStocksWithTrait(int id, const std::vector<int32_t>& flags, const std::vector<int>& stocks,
                         std::vector<int>& out);
int SmartStocksWithPattern(int pattern, const std::vector<int16_t>& patterns, const std::vector<int>& stocks,
                           std::vector<int>& out);

// ----- "CleCache.Tmp" -----

constexpr int kSmartCacheHeader = 9;
constexpr int kSmartCacheRecord = 12;
constexpr uint8_t kSmartCacheVersion = 1;
constexpr int64_t kSmartCacheFreshSeconds = 3600;

struct SmartCacheRecord {
    char code[7] = {};  // six characters and a NUL
    int32_t flags = 0;
    int16_t pattern = 0;
};

// The records of a usable cache (at most maxRecords), read when the cache is fresh (written 0 to 3,600 s
// before now), of the data date and version 1, and no recalculation was asked. False: not usable, records
// empty. A tail shorter than a record is not read.
bool ReadSmartCache(const uint8_t* data, size_t size, int64_t now, int dataDate, bool recalculate, int maxRecords,
                    std::vector<SmartCacheRecord>& records);
std::vector<uint8_t> SmartCacheHeader(int64_t written, int dataDate);
void AppendSmartCacheRecord(std::vector<uint8_t>& out, const SmartCacheRecord& record);

// ----- "cleinfo.dat" -----

// The key of a condition's note: tabs 0-3 "XG%04d" of the pattern number, tab 4 "JB%04d" of id - 201,
// tab 5 "JS%04d" of id - 301.
std::string SmartNoteKey(int tab, int numberOrId);
// The lines of the note with the key, joined by CR LF; empty when there is none.
std::string FindSmartNote(const char* text, size_t size, const std::string& key);

// ----- The block the dialog saves -----

// Each key after a line break: "\r\n1600000\r\n0000001", no final line break.
std::string SmartBlockText(const std::vector<std::string>& keys);

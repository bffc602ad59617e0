// The share-reform data (股权分置改革): the two enciphered files "gqgg.dat" (78-byte records) and
// "gqgg.tdt" (the scheme texts), the values the return analysis derives from a record, its list's columns,
// title and detail text, and the information report of one stock. Windows-free, also in the native build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace info {

constexpr size_t kReformRecordBytes = 78;
constexpr int kReformColumnCount = 11;
constexpr int kReformFilterCount = 8;  // commands 9400 .. 9407
constexpr double kReformEpsilon = 0.0001;
extern const char kReformKey[];  // the 13-character Blowfish key of both files

// One record as the client uses it (offsets of the deciphered 78 bytes in the comments).
struct ReformRecord {
    std::string code;                     // 0: up to 7 bytes, NUL-terminated
    int market = 0;                       // 7: 0 Shenzhen, 1 Shanghai
    int state = 0;                        // 8: signed byte, 0 .. 6 (未列入计划 .. 其他)
    int32_t nonTradable = 0;              // 9: A, 万 shares
    int32_t tradable = 0;                 // 13: T, 万 shares
    int32_t date = 0;                     // 33: implementation date
    double priceBefore = 0;               // 37: P0
    double priceOnDay = 0;                // 41: P1
    int type = 0;                         // 45: scheme type 0 .. 4
    double ratio = 0;                     // 46: R
    double cash = 0;                      // 50: C per 10 shares
    double callRatio = 0, callPrice = 0;  // 54, 58
    int32_t callDate = 0;                 // 62
    double putRatio = 0, putPrice = 0;    // 66, 70
    int32_t putDate = 0;                  // 74
};

// The record of 78 deciphered bytes.
ReformRecord ReadReformRecord(const uint8_t* bytes);

// Deciphers, in place, the first ((length - 1) div 8) x 8 bytes: a final partial or final full block stays
// as it was stored (the host's packages are enciphered so).
void DecipherReformBytes(std::vector<uint8_t>& bytes);

// The loaded store: every whole record of "gqgg.dat" in file order and the whole scheme text.
struct ReformStore {
    std::vector<ReformRecord> records;
    std::string schemeText;
    bool Loaded() const { return !records.empty(); }
    // The record index of a stock, -1 when it has none.
    int Find(const std::string& code, int market) const;
};

// Both files' stored bytes deciphered and read into the store (the record count is length / 78).
void ReadReformFiles(std::vector<uint8_t> records, std::vector<uint8_t> text, ReformStore& store);

// LoadReformData: both files of the folder (with its closing backslash) read, deciphered and kept; 0 and
// the store left empty when either is missing.
int LoadReformData(const std::string& folder, ReformStore& store);
void FreeReformData(ReformStore& store);

// The stock's scheme text: what follows its line "###" market code "\n" up to the next "###" or the end,
// trimmed of blanks at both ends; empty without such a line.
std::string ReformSchemeText(const std::string& all, int market, const std::string& code);

// State names 0 .. 6 and scheme type names 0 .. 4; any other value has an empty name.
const char* ReformStateName(int state);
const char* ReformTypeName(int type);
// Filter names 0 .. 7 (全部, then the states); whether a record of the state is listed under the filter.
const char* ReformFilterName(int filter);
bool ReformFilterAccepts(int filter, int state);

// Derived values: tradable after (T'), non-tradable after (A'), 折算获股, F股送股率 (0 when A is 0) and the
// return on the reform day in per cent.
double ReformTradableAfter(const ReformRecord& r);
double ReformNonTradableAfter(const ReformRecord& r);
double ReformConvertedShares(const ReformRecord& r);
double ReformBonusRate(const ReformRecord& r);
double ReformDayReturn(const ReformRecord& r);
// The return at a price over the stock's tradable shares (the stock record's own figure), in per cent.
double ReformCurrentReturn(const ReformRecord& r, double price, double stockTradable);
bool ReformHasCall(const ReformRecord& r);
bool ReformHasPut(const ReformRecord& r);

// The list's columns: title (two header lines split at "&"), kind (0 text, 1 number, 2 integer), decimals.
struct ReformColumn {
    const char* title;
    int kind;
    int decimals;
};
const ReformColumn& ReformColumnAt(int column);

// What the list needs of the record's stock from the stock table.
struct ReformStockQuote {
    bool found = false;
    std::string name;
    double lastPrice = 0;
    double previousClose = 0;
    double tradableShares = 0;
};

// One cell: a number (kind 1), an integer (kind 2) or a text (kind 0); empty cells show nothing.
struct ReformCell {
    bool empty = false;
    double number = 0;
    int32_t integer = 0;
    std::string text;
};
std::vector<ReformCell> ReformRowCells(const ReformRecord& r, const ReformStockQuote& stock);

// "股权改革方案一览表 (filter name:rows)".
std::string ReformListTitle(int filter, int rows);
// The detail pane: the warrant lines when there are warrants, then the scheme text.
std::string ReformDetailText(const ReformRecord& r, const std::string& scheme);

// The information report as coloured segments (kinds 0 label, 1 and 5 type, 2 value, 3 gain, 4 loss).
struct ReformSegment {
    std::string text;
    int kind = 0;
};
std::vector<ReformSegment> ReformReport(const ReformRecord& r, const std::string& name, const std::string& scheme,
                                        double price, double stockTradable);

}  // namespace info

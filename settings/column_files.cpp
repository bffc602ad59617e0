/*
 * Converts the column, alert and radar tables to and from the bytes of seven fixed-layout files.
 * SetBuiltinColumns must run first: it sizes the vectors and fills in the defaults, and the Parse
 * functions then write over them, leaving the old values where a file is short or does not fit.
 * The Build functions produce the layouts that the parsers read. Sizes and offsets are part of the
 * file format, so changing a record or a list length changes what existing files mean.
 */
#include "settings/column_files.h"

#include <cstring>

#include "settings/alert_records.h"

namespace {

// The size of each built-in list must equal its entry in kColumnListLengths, because kLists keeps
// bare pointers and the copy loops trust those lengths.
const int32_t kList1[43] = {0,  1,  14, 6,  25, 26, 11,  9,   3,   4,   5,   10,  15, 12, 2,
                            13, 16, 17, 18, 19, 20, 21,  22,  23,  24,  89,  90,  91, 92, 93,
                            94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106};
// Serves both as list 1 of kLists and as the main list. Its first 50 entries can be replaced from
// a file, while the last 37 are put back by RestoreMainListTail.
const int32_t kList2[87] = {0,  1,  14, 6,  12, 7,  8,  9,  11, 46, 36, 3,  2,  17, 4,  5,  10, 15, 37, 13, 35, 16,
                            18, 19, 20, 21, 22, 23, 24, 25, 26, 29, 30, 27, 28, 31, 32, 33, 34, 38, 39, 40, 41, 42,
                            43, 44, 45, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65,
                            66, 84, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 85, 80, 81, 82, 83, 86};
const int32_t kList3[29] = {0,  1,  14, 6,  25, 26, 11, 9,   3,   4,   5,   10,  15,  12, 2,
                            91, 92, 93, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106};
const int32_t kList4[22] = {0, 1, 14, 6, 25, 26, 11, 9, 3, 4, 5, 10, 15, 12, 2, 13, 16, 18, 19, 20, 21, 22};
const int32_t kList5[12] = {0, 1, 6, 12, 14, 15, 4, 5, 3, 2, 25, 26};
const int32_t kList6[24] = {0, 1, 3, 4, 5, 6, 12, 14, 25, 23, 26, 24, 9, 11, 17, 94, 107, 89, 90, 2, 108, 109, 19, 20};
const int32_t kList7[12] = {0, 1, 6, 12, 14, 15, 4, 9, 10, 5, 3, 2};
const int32_t* const kLists[kColumnListCount] = {kList1, kList2, kList3, kList4, kList5, kList6, kList7};

// Width by column id: (last id of a run, width).
const int kWidthRuns[][2] = {{0, 6},   {1, 8},   {9, 7},   {10, 9},  {11, 6},   {34, 7},  {35, 6},  {36, 7},
                             {37, 11}, {39, 10}, {45, 9},  {47, 7},  {51, 9},   {52, 11}, {53, 10}, {56, 9},
                             {57, 10}, {58, 9},  {69, 12}, {70, 9},  {75, 11},  {79, 10}, {80, 11}, {81, 8},
                             {82, 11}, {85, 9},  {86, 8},  {87, 12}, {89, 8},   {90, 9},  {98, 8},  {100, 9},
                             {101, 8}, {103, 9}, {104, 8}, {105, 9}, {106, 11}, {109, 8}};

// Writes the low byte first whatever the machine's byte order: 43 becomes 2B 00 00 00.
void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Does no bounds check: the caller must make sure that off + 4 does not pass the end of b.
uint32_t Get32(const std::string& b, size_t off)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[off + static_cast<size_t>(i)]);
    return v;
}

void PutFloat(std::string& out, float f)
{
    // Copies the bit pattern, so the float is stored exactly and not converted to an integer.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(out, v);
}

void PutBytes(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

// Copies what the bytes hold from offset on, at most size, over dest.
void ReadOver(const std::string& b, size_t offset, void* dest, size_t size)
{
    // A short file changes just the front of dest. With 300 bytes, offset 200 and size 180, 100
    // bytes are copied and the last 80 of dest keep their earlier values.
    if (offset >= b.size()) return;
    size_t n = b.size() - offset < size ? b.size() - offset : size;
    std::memcpy(dest, b.data() + offset, n);
}

}  // namespace

// n must be 0 to 6; it is not checked. The list's length is kColumnListLengths[n].
const int32_t* BuiltinColumnList(int n) { return kLists[n]; }
const int32_t* BuiltinMainColumnList() { return kList2; }

// Takes the first run whose last id is not below the column, so the runs must stay in ascending
// order. Column 38 passes the run ending at 37 and gets 10 from the one ending at 39. Ids above
// 109 give 0.
float BuiltinColumnWidth(int column)
{
    for (const auto& run : kWidthRuns)
        if (column <= run[0]) return static_cast<float>(run[1]);
    return 0;
}

RadarOptions DefaultRadarOptions()
{
    // Zeroing first leaves soundFile as an empty string, as it is not assigned below.
    RadarOptions r{};
    r.i1 = 40;
    r.i2 = 1;
    r.f3 = 0.05f;
    r.i4 = 1;
    r.f5 = 0.05f;
    r.i6 = 1;
    r.f7 = 1500000.0f;
    r.i8 = 1;
    r.f9 = 0.012f;
    r.i10 = 1;
    r.f11 = 0.001f;
    const int32_t rest[14] = {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 5, 3, 1};
    std::memcpy(r.rest, rest, sizeof rest);
    return r;
}

void SetBuiltinColumns(ColumnTables& t)
{
    // Gives the lists their full lengths, which ParseColDat relies on when it assigns by index.
    for (int i = 0; i < kColumnListCount; ++i) t.lists[i].assign(kLists[i], kLists[i] + kColumnListLengths[i]);
    std::memcpy(t.mainList, kList2, sizeof t.mainList);
    for (int i = 0; i < kColumnWidthCount; ++i) t.widths[i] = BuiltinColumnWidth(i);
    t.radar = DefaultRadarOptions();
    // Allocates all 2000 slots at once; priceAlertCount, not the vector's size, tells how many are
    // in use.
    t.priceAlerts.assign(kMaxPriceAlerts, PriceAlertRecord{});
    t.priceAlertCount = 0;
    // A free slot: every byte 0 but the formula number -1 and the period index 5 (day).
    CondFormulaSlot free = {};
    free.number = -1;
    free.periodIndex = 5;
    for (AlertCondSlot& s : t.condSlots) s = StoredCondSlot(free);
    t.condOptions = CondAlertOptions{};
    t.condOptions.popup = 1;
    t.condOptions.soundMode = 1;
    t.monitored.clear();
    std::memset(t.chartUserBlock, 0, sizeof t.chartUserBlock);
}

// Reads seven lists, each preceded by its length; a complete file has 28 + 4 * 229 = 944 bytes.
// Reading stops at the first list that is cut off or has another length: the lists before it keep
// the file's values, and that one and those after it stay as they were.
void ParseColDat(const std::string& b, ColumnTables& t)
{
    size_t off = 0;
    for (int i = 0; i < kColumnListCount; ++i) {
        size_t len = static_cast<size_t>(kColumnListLengths[i]);
        // The order of the tests matters: Get32 may run only once the four length bytes are known
        // to exist.
        if (off + 4 > b.size() || Get32(b, off) != len || off + 4 + 4 * len > b.size()) return;
        off += 4;
        for (size_t k = 0; k < len; ++k, off += 4) t.lists[i][k] = static_cast<int32_t>(Get32(b, off));
    }
}

// All or nothing: the count must be 110 and at least 444 bytes must be there, otherwise the
// present widths stay.
void ParseColWidth(const std::string& b, ColumnTables& t)
{
    if (b.size() < 4 + 4 * kColumnWidthCount || Get32(b, 0) != kColumnWidthCount) return;
    std::memcpy(t.widths, b.data() + 4, sizeof t.widths);
}

// Layout: 50 main-list entries at 0, the radar options at 200, the alert count at 380 and the
// alert records from 384.
void ParseColWarn3(const std::string& b, bool present, ColumnTables& t)
{
    if (present) ReadOver(b, 0, t.mainList, 200);
    // The built-in list has column 1 in second place, so a zero there is taken as a file without
    // usable content. The rest of the file is then ignored and the alert count drops to 0.
    if (!present || t.mainList[1] == 0) {
        std::memcpy(t.mainList, kList2, 200);
        t.radar = DefaultRadarOptions();
        t.priceAlertCount = 0;
        return;
    }
    ReadOver(b, 200, &t.radar, sizeof t.radar);
    int32_t count = 0;
    if (b.size() >= 384) count = static_cast<int32_t>(Get32(b, 380));
    if (count < 0) count = 0;
    if (count > kMaxPriceAlerts) count = kMaxPriceAlerts;
    // Only whole records the file holds are taken.
    size_t whole = b.size() > 384 ? (b.size() - 384) / sizeof(PriceAlertRecord) : 0;
    // The stored count is not enough by itself: a 450-byte file that claims 5 alerts has 66 bytes
    // of records, so 2 records of 24 bytes are taken.
    if (static_cast<size_t>(count) > whole) count = static_cast<int32_t>(whole);
    // Must precede the copy, which needs room for up to kMaxPriceAlerts records.
    t.priceAlerts.resize(kMaxPriceAlerts);
    if (count) std::memcpy(t.priceAlerts.data(), b.data() + 384, static_cast<size_t>(count) * sizeof(PriceAlertRecord));
    t.priceAlertCount = count;
}

void ParseColWarnTj(const std::string& b, bool present, ColumnTables& t)
{
    if (!present) return;  // the built-in free slots stay
    ReadOver(b, 0, t.condSlots, sizeof t.condSlots);
}

void ParseColWarn2(const std::string& b, ColumnTables& t) { ReadOver(b, 0, &t.condOptions, sizeof t.condOptions); }

// Appends to the monitored list without clearing it, so parsing twice without SetBuiltinColumns in
// between doubles the entries. A trailing partial record is dropped: 50 bytes give two.
void ParseColWarnSelf(const std::string& b, ColumnTables& t)
{
    for (size_t off = 0; off + sizeof(MonitorStockRecord) <= b.size(); off += sizeof(MonitorStockRecord)) {
        MonitorStockRecord r;
        std::memcpy(&r, b.data() + off, sizeof r);
        t.monitored.push_back(r);
    }
}

void ParseUserFx(const std::string& b, ColumnTables& t) { ReadOver(b, 0, t.chartUserBlock, sizeof t.chartUserBlock); }

// Entries 50 to 86 have no place in the file written by BuildColWarn3, hence the 37 = 87 - 50
// values copied here.
void RestoreMainListTail(ColumnTables& t) { std::memcpy(t.mainList + 50, kList2 + 50, sizeof(int32_t) * 37); }

// Writes the fixed lengths, not the vectors' own sizes: a shorter list is padded with 0 and a
// longer one is cut, so ParseColDat accepts the result.
std::string BuildColDat(const ColumnTables& t)
{
    std::string out;
    for (int i = 0; i < kColumnListCount; ++i) {
        Put32(out, static_cast<uint32_t>(kColumnListLengths[i]));
        for (int k = 0; k < kColumnListLengths[i]; ++k)
            Put32(out, static_cast<uint32_t>(
                           k < static_cast<int>(t.lists[i].size()) ? t.lists[i][static_cast<size_t>(k)] : 0));
    }
    return out;
}

std::string BuildColWidth(const ColumnTables& t)
{
    std::string out;
    Put32(out, kColumnWidthCount);
    for (float w : t.widths) PutFloat(out, w);
    return out;
}

// Mirrors the offsets of ParseColWarn3, so the order of the four parts must not change.
std::string BuildColWarn3(const ColumnTables& t)
{
    std::string out;
    for (int i = 0; i < 50; ++i) Put32(out, static_cast<uint32_t>(t.mainList[i]));
    PutBytes(out, &t.radar, sizeof t.radar);
    // The count is limited to 0 to 2000 and then to the vector's size, so that the number written
    // matches the records that follow it.
    int count = t.priceAlertCount < 0 ? 0 : t.priceAlertCount > kMaxPriceAlerts ? kMaxPriceAlerts : t.priceAlertCount;
    if (static_cast<size_t>(count) > t.priceAlerts.size()) count = static_cast<int>(t.priceAlerts.size());
    Put32(out, static_cast<uint32_t>(count));
    if (count) PutBytes(out, t.priceAlerts.data(), static_cast<size_t>(count) * sizeof(PriceAlertRecord));
    return out;
}

std::string BuildColWarnTj(const ColumnTables& t)
{
    return std::string(reinterpret_cast<const char*>(t.condSlots), sizeof t.condSlots);
}

std::string BuildColWarn2(const ColumnTables& t)
{
    return std::string(reinterpret_cast<const char*>(&t.condOptions), sizeof t.condOptions);
}

// No count is stored; the reader derives it from the file's length.
std::string BuildColWarnSelf(const ColumnTables& t)
{
    std::string out;
    for (const MonitorStockRecord& r : t.monitored) PutBytes(out, &r, sizeof r);
    return out;
}

std::string BuildUserFx(const ColumnTables& t)
{
    return std::string(reinterpret_cast<const char*>(t.chartUserBlock), sizeof t.chartUserBlock);
}

// Compacts in place and keeps the order. With three alerts of which the second is unknown, the
// third moves to index 1, index 2 is zeroed and 2 is returned. The vector keeps its size, so the
// caller has to store the returned count.
int RemoveUnknownPriceAlerts(std::vector<PriceAlertRecord>& alerts, int count,
                             bool (*known)(const PriceAlertRecord& alert, void* context), void* context)
{
    if (count > static_cast<int>(alerts.size())) count = static_cast<int>(alerts.size());
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (known(alerts[static_cast<size_t>(i)], context))
            alerts[static_cast<size_t>(kept++)] = alerts[static_cast<size_t>(i)];
    for (int i = kept; i < count; ++i) alerts[static_cast<size_t>(i)] = PriceAlertRecord{};
    return kept;
}

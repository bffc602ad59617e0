// The seven fixed-record files of the quote grids' columns and widths, the price alerts, the radar
// and conditional-alert settings, the radar's stock list and the K-line chart's user block. Every
// number is little-endian. Parse* read a file's bytes over the tables (a missing file is an empty
// string); Build* give the bytes of a file. Windows-free: app/column_store.cpp reads and writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/logic/app_state.h"

constexpr int kColumnListCount = 7;
constexpr int kColumnListLengths[kColumnListCount] = {43, 87, 29, 22, 12, 24, 12};
constexpr int kMainColumnCount = 87;
constexpr int kColumnWidthCount = 110;
constexpr int kMaxPriceAlerts = 2000;
constexpr int kAlertCondSlots = 20;
constexpr int kChartUserBlockSize = 576;

#pragma pack(push, 1)
struct RadarOptions {
    int32_t i1;
    int32_t i2;
    float f3;
    int32_t i4;
    float f5;
    int32_t i6;
    float f7;
    int32_t i8;
    float f9;
    int32_t i10;
    float f11;
    int32_t rest[14];  // the 12th to 25th numeric fields
    char soundFile[80];
};
struct AlertCondSlot {
    int32_t formula;  // -1 free
    int32_t enabled;
    uint8_t rest[78];  // name, six parameters, period index (CondFormulaSlot names them)
};
struct CondAlertOptions {
    int32_t popup;
    int32_t soundMode;
    char soundFile[176];
    int32_t radarScope;
};
struct MonitorStockRecord {
    uint8_t bytes[24];
};
#pragma pack(pop)
static_assert(sizeof(RadarOptions) == 180, "RadarOptions is 180 bytes");
static_assert(sizeof(AlertCondSlot) == 86, "AlertCondSlot is 86 bytes");
static_assert(sizeof(CondAlertOptions) == 188, "CondAlertOptions is 188 bytes");
static_assert(sizeof(MonitorStockRecord) == 24, "MonitorStockRecord is 24 bytes");

struct ColumnTables {
    std::vector<int32_t> lists[kColumnListCount];
    int32_t mainList[kMainColumnCount];
    float widths[kColumnWidthCount];
    RadarOptions radar;
    std::vector<PriceAlertRecord> priceAlerts;  // 2,000 slots; priceAlertCount of them in use
    int priceAlertCount = 0;
    AlertCondSlot condSlots[kAlertCondSlots];
    CondAlertOptions condOptions;
    std::vector<MonitorStockRecord> monitored;
    uint8_t chartUserBlock[kChartUserBlockSize];
};

// The built-in values of every table (the price-alert list empty).
void SetBuiltinColumns(ColumnTables& t);
RadarOptions DefaultRadarOptions();

// The readers of the seven files, in the order LoadColumnFiles applies them.
void ParseColDat(const std::string& bytes, ColumnTables& t);
void ParseColWidth(const std::string& bytes, ColumnTables& t);
void ParseColWarn3(const std::string& bytes, bool present, ColumnTables& t);
void ParseColWarnTj(const std::string& bytes, bool present, ColumnTables& t);
void ParseColWarn2(const std::string& bytes, ColumnTables& t);
void ParseColWarnSelf(const std::string& bytes, ColumnTables& t);
void ParseUserFx(const std::string& bytes, ColumnTables& t);
// Entries 51 to 87 of the main grid list always take their built-in values.
void RestoreMainListTail(ColumnTables& t);

std::string BuildColDat(const ColumnTables& t);
std::string BuildColWidth(const ColumnTables& t);
std::string BuildColWarn3(const ColumnTables& t);
std::string BuildColWarnTj(const ColumnTables& t);
std::string BuildColWarn2(const ColumnTables& t);
std::string BuildColWarnSelf(const ColumnTables& t);
std::string BuildUserFx(const ColumnTables& t);

// The built-in list n (0-6) and the main grid list.
const int32_t* BuiltinColumnList(int n);
const int32_t* BuiltinMainColumnList();
float BuiltinColumnWidth(int column);

// Removes the price alerts whose stock is unknown; the records behind move up. Returns the new count.
int RemoveUnknownPriceAlerts(std::vector<PriceAlertRecord>& alerts, int count,
                             bool (*known)(const PriceAlertRecord& alert, void* context), void* context);

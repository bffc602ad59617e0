// The rows of the alert list window (CWarnGPDlg) in its three modes, built from the hit buffers and
// the server alerts without any window: the stock table and the formula engine are reached through
// IWarnListData. Rows come in display order: the newest record first. Windows-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alerts/radar.h"
#include "core/small_settings.h"
#include "net/codec_records.h"

enum WarnListMode { WARN_LIST_RADAR = 0, WARN_LIST_CONDITION = 1, WARN_LIST_SERVER = 2 };

// Images of the list's image list: up, down, neutral, conditional alert, buy hint, sell hint.
enum WarnListImage {
    WARN_IMAGE_UP,
    WARN_IMAGE_DOWN,
    WARN_IMAGE_NEUTRAL,
    WARN_IMAGE_CONDITION,
    WARN_IMAGE_BUY,
    WARN_IMAGE_SELL
};

struct WarnStock {
    std::string name;
    int decimals = 2;
    bool selfSelected = false;
};

// What the rows need of the stock table and the formula engine.
class IWarnListData {
public:
    virtual ~IWarnListData() = default;
    // False when the table has no stock at the index.
    virtual bool StockAt(int index, WarnStock* out) = 0;
    // The index of a code (six characters, not terminated) in a market; -1 when the table lacks it.
    virtual int StockIndexOf(const char* code6, int market) = 0;
    // A condition formula's description, or its name when the description is shorter than 2
    // characters (untrimmed); empty when the engine has no such formula.
    virtual std::string ConditionText(int formulaNumber) = 0;
};

struct WarnListRow {
    std::string columns[5];  // modes 0 and 1: name, time, price, volume, text; mode 2: name, time, text, period
    int image = WARN_IMAGE_NEUTRAL;
    uint32_t data = 0;  // sub-kind x 65,536 + stock index (mode 2: the stock index)
};

// The direction of a radar signal 0-23: 1 up, -1 down, 0 neutral.
int RadarSignalDirection(int type);
// Modes 0 and 1. A big-volume hit (type 5) is left out while bigVolumeOn is false; in mode 0 a
// self-selected stock gets "[自]" unless the radar's scope is the self-selected stocks (1).
std::vector<WarnListRow> BuildHitRows(int mode, const std::vector<AlertHitRecord>& hits, bool bigVolumeOn,
                                      int radarScope, IWarnListData& data);
// Mode 2 over the formula table (at most 200 of count are read). The hour and minute are local time.
std::vector<WarnListRow> BuildServerRows(const ServerAlertRecord* records, int count, bool selfSelectedOnly,
                                         const ServerAlertFormula* table, int tableCount, IWarnListData& data);

constexpr int kMaxBlockSaveStocks = 6000;
// The distinct stock indexes of the records in buffer order, at most 6,000.
std::vector<int> HitBlockStocks(const std::vector<AlertHitRecord>& hits, IWarnListData& data);
std::vector<int> ServerBlockStocks(const ServerAlertRecord* records, int count, IWarnListData& data);

// The local hour and minute of seconds since 1970 (00:00 when the time cannot be converted).
void LocalHourMinute(int64_t seconds, int* hour, int* minute);
// Its local date as yyyy, mm, dd.
void LocalDate(int64_t seconds, int* year, int* month, int* day);

// The remote alert query's rows (date, name, time, text, period; data the stock index) over the array
// of alerts, newest first: only alerts of stocks the table has, of formulas in the table and enabled
// there, whose position's flag (200 flags) is 1.
struct WarnQueryRow {
    std::string columns[5];
    int image = WARN_IMAGE_NEUTRAL;
    int stockIndex = -1;
};
std::vector<WarnQueryRow> BuildQueryRows(const std::vector<ServerAlertRecord>& records, const int* flags,
                                         const ServerAlertFormula* table, int tableCount, IWarnListData& data);

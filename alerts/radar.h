// The market radar's detection: the 22 signals tested on one stock's current quote, the hit buffer
// with its duplicate test, the per-stock order and limit states and the continuous big volume. No
// window and no clock: the caller passes the stock's figures, its quote and the host-adjusted time,
// and decides how to announce a hit (app/radar_watch.cpp).
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "settings/alert_records.h"
#include "settings/column_files.h"
#include "core/records.h"

// An alert price or threshold counts as set above zero (a ten-thousandth of slack for stored floats).
inline bool IsSetPrice(float v) { return v > 0.0001f; }

// The time of a hit, laid out as the system's SYSTEMTIME (eight 16-bit fields).
struct HitTime {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
static_assert(sizeof(HitTime) == 16, "HitTime is 16 bytes");

#pragma pack(push, 1)
// One hit of the radar or of the conditional alerts, as the alert lists and radar units read it.
struct AlertHitRecord {
    HitTime time;        // +0  host-adjusted clock
    int16_t stockIndex;  // +16
    float price;         // +18 last price
    uint32_t volume;     // +22 volume of the last trade (lots)
    int16_t type;        // +26 radar signal 0-21; conditional types (alerts/cond_alert.h); -1 a used big volume
    int16_t subKind;     // +28 0 for radar hits
};

// The radar's options with their fields named (the stored record of the alert files is RadarOptions).
struct RadarSettings {
    int32_t volumeRatioMultiple;  // +0
    int32_t volumeRatioOn;        // +4   signal 2
    float riseFraction;           // +8
    int32_t riseOn;               // +12  signal 3
    float fallFraction;           // +16
    int32_t fallOn;               // +20  signal 4
    float giantAmount;            // +24
    int32_t giantOn;              // +28  signal 6
    float singleTradeFraction;    // +32
    int32_t singleTradeOn;        // +36  signals 7 and 8
    float bigVolumeFraction;      // +40
    int32_t bigVolumeOn;          // +44  signal 5
    int32_t lowOpenYangOn;        // +48  signal 9
    int32_t highOpenYinOn;        // +52  signal 10
    int32_t limitEventsOn;        // +56  signals 15-20
    int32_t reservedSwitch;       // +60
    int32_t newHighOn;            // +64  signal 11
    int32_t newLowOn;             // +68  signal 12
    int32_t bigBuyOn;             // +72  signal 0
    int32_t bigSellOn;            // +76  signal 1
    int32_t popup;                // +80
    int32_t continuousOn;         // +84  signal 21
    int32_t continuousMinutes;    // +88
    int32_t continuousCount;      // +92
    int32_t soundMode;            // +96  0 none, 1 beep, 2 wave file
    char soundFile[80];           // +100
};

// The conditional alerts' options with their fields named (stored as CondAlertOptions).
struct CondAlertSettings {
    int32_t popup;         // +0
    int32_t soundMode;     // +4
    char soundFile[80];    // +8
    uint8_t radarScope;    // +88 0 the A shares, 1 self-selected, 2 the monitored list
    uint8_t reserved[99];  // +89
};

// One stock of the monitored list (stored as MonitorStockRecord).
struct MonitorStock {
    char code[7];
    uint8_t market;
    uint8_t reserved[16];
};
#pragma pack(pop)
static_assert(sizeof(AlertHitRecord) == 30, "AlertHitRecord is 30 bytes");
static_assert(sizeof(RadarSettings) == sizeof(RadarOptions), "RadarSettings names RadarOptions' fields");
static_assert(sizeof(CondAlertSettings) == sizeof(CondAlertOptions), "CondAlertSettings names CondAlertOptions'");
static_assert(sizeof(MonitorStock) == sizeof(MonitorStockRecord), "MonitorStock names MonitorStockRecord's fields");

RadarSettings NamedRadarSettings(const RadarOptions& stored);
CondAlertSettings NamedCondAlertSettings(const CondAlertOptions& stored);
MonitorStock NamedMonitorStock(const MonitorStockRecord& stored);

constexpr int kRadarSignalCount = 22;
constexpr int kRadarBufferSize = 1000;
constexpr int kCondHitTypes = 24;
// The name of a hit type 0-23 as the lists show it; null for other types.
const char* AlertSignalName(int type);

enum RadarScope { RADAR_SCOPE_A_SHARES = 0, RADAR_SCOPE_SELF_SELECTED = 1, RADAR_SCOPE_MONITORED = 2 };
// Whether a stock lies in the radar's scope; stockType is the classifier's type of markets 0 and 1.
bool InRadarScope(int scope, int stockType, bool selfSelected, bool monitored);
bool IsMonitoredStock(const std::vector<MonitorStockRecord>& list, const char* code, int market);

// What the radar reads of one stock besides its quote.
struct RadarStock {
    int stockIndex = -1;
    bool inScope = false;
    bool isIndex = false;
    float tradableShares = 0;     // LTAG, in units of 10,000 shares
    int32_t volumePerMinute = 0;  // the volume ratio's base
};

// Seconds since 1970-01-01 of a hit time: big-volume ages are measured on the whole date and time.
int64_t HitSeconds(const HitTime& t);

class RadarDetector {
public:
    explicit RadarDetector(const RadarSettings& settings) : m_settings(settings) {}

    void SetSettings(const RadarSettings& settings) { m_settings = settings; }
    const RadarSettings& Settings() const { return m_settings; }
    // The options page saved a continuous-volume window: the history keeps at least that long.
    void RaiseRetention(int minutes);
    int RetentionMinutes() const { return m_retentionMinutes; }

    // Tests the stock; on a hit fills `hit` and returns the signal 0-21, else -1.
    int EvalRadarSignals(const RadarStock& stock, const QUOTERECORD& quote, const HitTime& now, AlertHitRecord& hit);
    // Signals 15-20 from the stock's limit state; replaces `signal` when one fires.
    void EvalLimitSignals(int& signal, int stockIndex, const QUOTERECORD& quote);
    // A big-volume hit (type 5) goes into the history; true when it made the stock's N-th within the
    // window, and then the hit's type is 21.
    bool CheckContinuousBigVolume(AlertHitRecord& hit);
    // The whole scan of one stock: evaluate, drop duplicates, store. The hit's sub-kind, or -1 when
    // nothing is reported.
    int ScanRadarStock(const RadarStock& stock, const QUOTERECORD& quote, const HitTime& now);

    // The radar buffer, oldest first.
    const std::deque<AlertHitRecord>& Hits() const { return m_hits; }
    const AlertHitRecord* LastHit() const { return m_hits.empty() ? nullptr : &m_hits.back(); }
    // A reconnect empties the buffer.
    void ClearHits() { m_hits.clear(); }
    // A fresh stock table: every order and limit state back to 0.
    void ResetStockStates() { m_states.clear(); }
    const std::deque<AlertHitRecord>& BigVolumeHistory() const { return m_bigVolumes; }

private:
    struct StockState {
        int16_t buyState = 0;    // 1 while a reported big-buy book persists
        int16_t sellState = 0;   // -1 while a reported big-sell book persists
        int16_t limitState = 0;  // 0 normal, 1 at limit up, 2 at limit down
    };
    bool IsDuplicate(const AlertHitRecord& hit) const;
    void EvalBigOrders(int& signal, StockState& state, const QUOTERECORD& quote, int64_t threshold);

    RadarSettings m_settings;
    std::deque<AlertHitRecord> m_hits;
    std::deque<AlertHitRecord> m_bigVolumes;
    int m_retentionMinutes = 5;
    std::unordered_map<int, StockState> m_states;
};

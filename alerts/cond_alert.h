// The conditional alerts' detection: up-break and down-break prices of the price-alert list, the
// hit buffer where each condition fires once per stock until it lapses, and the per-stock memory
// that decides when a condition formula is due again. No window and no clock: the caller passes the
// quote, the time and whether a new bar began; the formula runs are app/cond_alert_formula.cpp.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "settings/alert_records.h"
#include "settings/column_files.h"
#include "alerts/radar.h"
#include "core/logic/app_state.h"
#include "core/records.h"

constexpr int kCondBufferSize = 999;
// Hit types of the conditional alerts (radar.h's AlertHitRecord::type).
enum CondHitType : int16_t {
    COND_UP_BREAK = 13,
    COND_DOWN_BREAK = 14,
    COND_UP_LAPSED = 22,
    COND_DOWN_LAPSED = 23,
    COND_FORMULA_BASE = 100,  // plus the formula number
};

// The entry number of a stock in the price-alert list, or -1.
int FindPriceAlert(const PriceAlertRecord* list, int count, const char* code, int market);
// Periods 0-4 (1 to 60 minutes) are due once per bar; longer ones at every poll.
inline bool IsIntradayPeriod(int periodIndex) { return periodIndex >= 0 && periodIndex <= 4; }

class CondAlertMonitor {
public:
    // Up-break and down-break of entry `alert` on the stock's quote; a break raises a hit, a price
    // back inside lets the stock's earlier break lapse. Sub-kinds of hits stored go to `raised`.
    void CheckPriceAlert(int stockIndex, const QUOTERECORD& quote, const PriceAlert& alert, const HitTime& now,
                         std::vector<int>& raised);
    // Stores a hit of the type unless the stock has one of that type already or the buffer is full.
    // The hit's sub-kind, or -1 when nothing was stored.
    int RaiseCondAlert(int stockIndex, const QUOTERECORD& quote, int type, const PriceAlert& alert, const HitTime& now);

    // The minute of the day slot 0-19 was last evaluated for the stock (0 before the first time).
    int LastEvaluatedMinute(int slot, int stockIndex) const;
    // Whether slot must be evaluated: a new bar began since its last run (`newBar`; always true for
    // daily and longer periods) or the quote moved since the stock's last check. A due slot remembers now.
    bool IsCondAlertDue(int slot, int stockIndex, const QUOTERECORD& quote, int nowMinute, bool newBar);
    // The end of a stock's check: its quote becomes the copy the next checks compare with.
    void StoreQuote(int stockIndex, const QUOTERECORD& quote);

    const std::vector<AlertHitRecord>& Hits() const { return m_hits; }
    // A reconnect empties the buffer.
    void ClearHits() { m_hits.clear(); }

private:
    struct Memory {
        int16_t minutes[kAlertCondSlots] = {};
        QUOTERECORD quote{};
    };
    void Lapse(int stockIndex, int16_t from, int16_t to);

    std::vector<AlertHitRecord> m_hits;
    // Keyed by stock index: every index the stock table can hold, the extended stocks' included.
    std::unordered_map<int, Memory> m_memory;
};

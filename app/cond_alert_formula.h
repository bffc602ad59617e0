// The condition formulas of the conditional alerts, run through the formula engine on the bars of
// each slot's period when the slot is due (cond_alert.h).
#pragma once

#include <vector>

#include "alerts/cond_alert.h"
#include "core/sessions.h"

class CalcInterface;

// The clock of one check: the local minute of the day for the due test, the host-adjusted time for
// the hits, and the stock's market hours for counting intraday bars.
struct CondAlertClock {
    int nowMinute = 0;
    HitTime now{};
    SessionTable sessions{};
};

// Evaluates the used and enabled slots of `slots` in order for one stock of the price-alert list
// (entry `alert`); a slot whose formula is gone is freed in place. Then the quote is remembered.
// The sub-kinds of the hits stored go to `raised`.
void CheckFormulaAlerts(CondAlertMonitor& monitor, CalcInterface& calc, AlertCondSlot (&slots)[kAlertCondSlots],
                        const STOCKRECORD& stock, int stockIndex, const QUOTERECORD& quote, const PriceAlert& alert,
                        const CondAlertClock& clock, std::vector<int>& raised);

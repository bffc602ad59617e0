// The rules of the alert settings pages that need no window: the checks of the price-alert dialog and
// its spin step, the texts of the price-alert rows, picking stocks into the price-alert list, the
// condition slots, the radar thresholds as shown and as stored, and the working copy of the radar's
// monitored list. Windows-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/column_files.h"
#include "alerts/cond_alert.h"

// ----- the price-alert dialog -----

enum class PriceInputCheck { Ok, MissingPrice, Negative, UpNotAboveDown };
// The dialog's OK checks in their order; hints are 0 无, 1 买入, 2 卖出.
PriceInputCheck CheckPriceAlertInput(float up, float down, int upHint, int downHint);
// The message of a refused input; null for Ok.
const char* PriceInputMessage(PriceInputCheck check);
// One spin step: 0.01 per step in the arrow's direction (delta > 0 raises), never below 0.
float StepAlertPrice(float price, int delta);
// The text of a price in the dialog's edits: two decimals, three when the third is not 0.
std::string AlertPriceEditText(float price);

// ----- the price-alert list -----

constexpr float kAlertPriceSet = 0.0001f;
// "%7.3f" of a set price, "-" otherwise.
std::string AlertPriceColumn(float price);
// Whether the row shows the icon with a trade hint: a set break price with a hint other than 无.
bool AlertRowHasHint(const PriceAlert& alert);

struct AlertPick {
    std::string code;
    int market = 0;
};
struct PickResult {
    int added = 0;
    bool stoppedAtLimit = false;  // the list reached 2,000 on this pick; what was left of it is not added
};
// Appends each picked stock that is not listed yet (same market byte and code); everything else of the
// new record is 0. The list holds at most min(list.size(), 2,000) records.
PickResult AddPickedStocks(std::vector<PriceAlertRecord>& list, int& count, const std::vector<AlertPick>& picks);
// Removes the records whose numbers are in `rows`, keeping the order of the others.
void RemovePriceAlerts(std::vector<PriceAlertRecord>& list, int& count, const std::vector<int>& rows);
int PriceAlertCapacity(const std::vector<PriceAlertRecord>& list);

// ----- condition slots -----

// A free slot: every byte 0 except the formula number -1 and the period slot 5.
void FreeCondSlot(AlertCondSlot& slot);
// The free slot with the highest number (19 first), -1 when all 20 are used.
int HighestFreeCondSlot(const AlertCondSlot (&slots)[kAlertCondSlots]);
// The slots the condition page lists, in slot order: those with a formula number of 0 or more and a name.
// findFormula gives the current number of a condition formula by name, or -1; a slot whose formula is
// gone is freed, a found one takes the current number.
std::vector<int> ListedCondSlots(AlertCondSlot (&slots)[kAlertCondSlots],
                                 const std::function<int(const char* name)>& findFormula);
// The parameter column: each of the first `count` values cut to an integer, joined by ", ".
std::string CondParamsText(const float* values, int count);

// ----- the radar options page -----

// The six threshold edits of 雷达选项 in the order of RadarSettings.
enum RadarThreshold { RT_VOLUME_RATIO, RT_RISE, RT_FALL, RT_GIANT, RT_SINGLE_TRADE, RT_BIG_VOLUME, RT_COUNT };
// The value an edit shows for the stored figure (percentages × 100, the amount × 0.0001).
double RadarShownValue(RadarThreshold which, const RadarSettings& stored);
// The shown value stored back with the inverse scaling.
void StoreRadarValue(RadarThreshold which, double shown, RadarSettings& stored);
// Leaving an edit raises a value below the lower bound to the bound.
double RaiseToRadarBound(RadarThreshold which, double shown);
double RadarLowerBound(RadarThreshold which);
// 系统缺省设置: the built-in thresholds and switches; the sound option and path are kept.
RadarSettings RadarDefaultsKeepingSound(const RadarSettings& current);

// ----- the monitored list of the radar scope -----

// Appends the stock unless the copy has it; true when appended.
bool AddMonitoredStock(std::vector<MonitorStockRecord>& copy, const char* code, int market);
// Marks the copy's entries of the stock as empty (market byte 255, empty code).
void MarkMonitoredRemoved(std::vector<MonitorStockRecord>& copy, const char* code, int market);
// What OK stores: every entry of the copy whose stock is known (marked entries drop out), the rest 0.
std::vector<MonitorStockRecord> KnownMonitoredStocks(const std::vector<MonitorStockRecord>& copy,
                                                     const std::function<bool(const char* code, int market)>& known);

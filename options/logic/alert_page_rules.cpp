// The alert settings pages' rules (see alert_page_rules.h).
#include "options/logic/alert_page_rules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "alerts/radar.h"

// The tests run in order of priority. A negative price with its hint switched on is reported as
// missing, because the first test already catches it; only without that hint does it reach the
// Negative test. Equal prices count as UpNotAboveDown, and the two are compared only when both are
// set.
PriceInputCheck CheckPriceAlertInput(float up, float down, int upHint, int downHint)
{
    if ((upHint != 0 && up < kAlertPriceSet) || (downHint != 0 && down < kAlertPriceSet))
        return PriceInputCheck::MissingPrice;
    if (up < -kAlertPriceSet || down < -kAlertPriceSet) return PriceInputCheck::Negative;
    if (up > kAlertPriceSet && down > kAlertPriceSet && !(up > down)) return PriceInputCheck::UpNotAboveDown;
    return PriceInputCheck::Ok;
}

const char* PriceInputMessage(PriceInputCheck check)
{
    switch (check) {
    case PriceInputCheck::MissingPrice: return "请输入上破价!";
    case PriceInputCheck::Negative: return "上破价或下破价必须大于0!";
    case PriceInputCheck::UpNotAboveDown: return "上破价不能少于下破价!";
    default: return nullptr;
    }
}

// One step is 0.01, and a third decimal survives: 10.005 with delta 1 becomes 10005 + 10 = 10015
// thousandths, so 10.015. A result at or below zero becomes 0.
float StepAlertPrice(float price, int delta)
{
    // Counted in whole thousandths so that repeated steps do not drift away from the cent grid.
    const double thousandths = std::round(static_cast<double>(price) * 1000.0) + 10.0 * delta;
    return thousandths <= 0 ? 0.0f : static_cast<float>(thousandths / 1000.0);
}

// Shows the third decimal only when it is not zero: 12.345 stays "12.345", while 12.3 becomes
// "12.30".
std::string AlertPriceEditText(float price)
{
    char text[32];
    const long long thousandths = std::llround(static_cast<double>(price) * 1000.0);
    std::snprintf(text, sizeof text, thousandths % 10 != 0 ? "%.3f" : "%.2f", static_cast<double>(price));
    return text;
}

std::string AlertPriceColumn(float price)
{
    // Written as a negated comparison so that a NaN price also shows as "-".
    if (!(price > kAlertPriceSet)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%7.3f", static_cast<double>(price));
    return text;
}

// A hint counts only together with a set price in the same direction; an upward hint with just a
// downward price gives false.
bool AlertRowHasHint(const PriceAlert& alert)
{
    return (alert.upBreak > kAlertPriceSet && alert.upHint != 0) ||
           (alert.downBreak > kAlertPriceSet && alert.downHint != 0);
}

// The vector is a table of slots whose size is not the number of alerts in use; that number
// travels separately as count.
int PriceAlertCapacity(const std::vector<PriceAlertRecord>& list)
{
    return std::min(static_cast<int>(list.size()), kMaxPriceAlerts);
}

namespace {

// Brings a count from outside into 0..capacity before it is used as an index: with ten slots, 12
// becomes 10 and -1 becomes 0.
void HoldCount(const std::vector<PriceAlertRecord>& list, int& count)
{
    count = std::max(0, std::min(count, PriceAlertCapacity(list)));
}

}  // namespace

PickResult AddPickedStocks(std::vector<PriceAlertRecord>& list, int& count, const std::vector<AlertPick>& picks)
{
    HoldCount(list, count);
    PickResult result;
    for (const AlertPick& pick : picks) {
        // The search covers the records added in this loop too, so a stock picked twice is added
        // once. Duplicates are skipped before the capacity test and do not report the limit.
        if (FindPriceAlert(list.data(), count, pick.code.c_str(), pick.market) >= 0) continue;
        // Reached only when the table was full on entry, since the test after adding ends the loop
        // as soon as the last slot is taken.
        if (count >= PriceAlertCapacity(list)) {
            result.stoppedAtLimit = true;
            break;
        }
        PriceAlertRecord& record = list[static_cast<size_t>(count++)];
        // Clears the slot first, so no price or hint of an earlier alert remains in it.
        record = PriceAlertRecord{};
        std::snprintf(record.code, sizeof record.code, "%s", pick.code.c_str());
        record.market = static_cast<uint8_t>(pick.market);
        ++result.added;
        if (count >= PriceAlertCapacity(list)) {
            result.stoppedAtLimit = true;
            break;
        }
    }
    return result;
}

void RemovePriceAlerts(std::vector<PriceAlertRecord>& list, int& count, const std::vector<int>& rows)
{
    HoldCount(list, count);
    // Marking first makes repeated, unordered and out-of-range rows harmless. With five alerts and
    // rows 1 and 3, the records 0, 2 and 4 move to slots 0 to 2 in their order, slots 3 and 4 are
    // cleared, and count becomes 3.
    std::vector<bool> marked(static_cast<size_t>(count), false);
    for (int row : rows)
        if (row >= 0 && row < count) marked[static_cast<size_t>(row)] = true;
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!marked[static_cast<size_t>(i)]) list[static_cast<size_t>(kept++)] = list[static_cast<size_t>(i)];
    for (int i = kept; i < count; ++i) list[static_cast<size_t>(i)] = PriceAlertRecord{};
    count = kept;
}

// The negative number is what marks a slot as free for HighestFreeCondSlot and ListedCondSlots.
void FreeCondSlot(AlertCondSlot& slot)
{
    CondFormulaSlot free{};
    free.number = -1;
    free.periodIndex = 5;
    slot = StoredCondSlot(free);
}

// Searches from the top down and returns -1 when every slot is taken.
int HighestFreeCondSlot(const AlertCondSlot (&slots)[kAlertCondSlots])
{
    for (int i = kAlertCondSlots - 1; i >= 0; --i)
        if (NamedCondSlot(slots[i]).number < 0) return i;
    return -1;
}

// Also updates the slots it lists: each used slot is looked up by its name and takes the number
// found, since the stored one may be out of date. A formula that is not found frees its slot, and
// an empty findFormula finds none.
std::vector<int> ListedCondSlots(AlertCondSlot (&slots)[kAlertCondSlots],
                                 const std::function<int(const char* name)>& findFormula)
{
    std::vector<int> listed;
    for (int i = 0; i < kAlertCondSlots; ++i) {
        CondFormulaSlot slot = NamedCondSlot(slots[i]);
        if (slot.number < 0 || slot.name[0] == '\0') continue;
        const int number = findFormula ? findFormula(slot.name) : -1;
        if (number < 0) {
            FreeCondSlot(slots[i]);
            continue;
        }
        slot.number = number;
        slots[i] = StoredCondSlot(slot);
        listed.push_back(i);
    }
    return listed;
}

// Shows at most six values, each cut toward zero: 5, 10.9 and NaN give "5, 10, 0".
std::string CondParamsText(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count && i < 6; ++i) {
        const double v = values[i];
        // A stored value outside the integer range is shown at the range's end rather than cut undefined.
        const long long whole = std::isnan(v)        ? 0
                                : v >= 2147483647.0  ? 2147483647
                                : v <= -2147483648.0 ? -2147483647 - 1
                                                     : static_cast<long long>(v);
        if (i) text += ", ";
        text += std::to_string(whole);
    }
    return text;
}

namespace {

// Describes where a threshold lies in RadarSettings and how it is shown: the shown value is the
// stored one times scale, and lowerBound is in shown units. Integer fields are shown unscaled.
struct ThresholdField {
    size_t offset;
    bool isInt;
    double scale;
    double lowerBound;
};
// Indexed by RadarThreshold, so the rows must follow the order of that enum. A stored giantAmount
// of 500000 shows as 50, and its bound of 10 means 100000 stored.
const ThresholdField kThresholds[RT_COUNT] = {
    {offsetof(RadarSettings, volumeRatioMultiple), true, 1, 5},
    {offsetof(RadarSettings, riseFraction), false, 100, 1},
    {offsetof(RadarSettings, fallFraction), false, 100, 1},
    {offsetof(RadarSettings, giantAmount), false, 0.0001, 10},
    {offsetof(RadarSettings, singleTradeFraction), false, 100, 0.1},
    {offsetof(RadarSettings, bigVolumeFraction), false, 100, 0.001},
};

}  // namespace

double RadarShownValue(RadarThreshold which, const RadarSettings& stored)
{
    const ThresholdField& f = kThresholds[which];
    const char* at = reinterpret_cast<const char*>(&stored) + f.offset;
    if (f.isInt) {
        int32_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    float v;
    std::memcpy(&v, at, sizeof v);
    // Through float so that a stored 0.05 shows as 5, not 5.0000000745.
    return static_cast<float>(static_cast<double>(v) * f.scale);
}

// The reverse of RadarShownValue: a shown 5 with scale 100 is stored as 0.05. No lower bound is
// applied here; RaiseToRadarBound does that separately.
void StoreRadarValue(RadarThreshold which, double shown, RadarSettings& stored)
{
    const ThresholdField& f = kThresholds[which];
    char* at = reinterpret_cast<char*>(&stored) + f.offset;
    if (f.isInt) {
        // Rounds and limits the value before the cast, because converting a double outside the
        // int32_t range is undefined.
        const double clamped = std::max(-2147483647.0, std::min(2147483647.0, std::round(shown)));
        const int32_t v = static_cast<int32_t>(clamped);
        std::memcpy(at, &v, sizeof v);
        return;
    }
    const float v = static_cast<float>(shown / f.scale);
    std::memcpy(at, &v, sizeof v);
}

double RadarLowerBound(RadarThreshold which) { return kThresholds[which].lowerBound; }

double RaiseToRadarBound(RadarThreshold which, double shown)
{
    const double bound = kThresholds[which].lowerBound;
    // NaN needs its own test, because it compares false with any bound and would otherwise pass
    // through.
    return std::isnan(shown) || shown < bound ? bound : shown;
}

// Starts from the defaults and copies back three fields, so everything else in the current
// settings is dropped.
RadarSettings RadarDefaultsKeepingSound(const RadarSettings& current)
{
    RadarSettings s = NamedRadarSettings(DefaultRadarOptions());
    s.reservedSwitch = current.reservedSwitch;
    s.soundMode = current.soundMode;
    std::memcpy(s.soundFile, current.soundFile, sizeof s.soundFile);
    return s;
}

namespace {

bool SameStock(const MonitorStockRecord& r, const char* code, int market)
{
    const MonitorStock m = NamedMonitorStock(r);
    return m.market == market && std::strcmp(m.code, code) == 0;
}

// Starts from a zeroed entry, so whatever is not set here is 0; a code too long for its field is
// cut.
MonitorStockRecord MonitorRecord(const char* code, int market)
{
    MonitorStock m{};
    std::snprintf(m.code, sizeof m.code, "%s", code);
    m.market = static_cast<uint8_t>(market);
    return RecordAs<MonitorStockRecord>(m);
}

}  // namespace

bool AddMonitoredStock(std::vector<MonitorStockRecord>& copy, const char* code, int market)
{
    for (const MonitorStockRecord& r : copy)
        if (SameStock(r, code, market)) return false;
    copy.push_back(MonitorRecord(code, market));
    return true;
}

// Overwrites every match with an empty code and market 255 instead of erasing it, so the other
// records keep their positions. KnownMonitoredStocks later drops such entries because their code
// is empty.
void MarkMonitoredRemoved(std::vector<MonitorStockRecord>& copy, const char* code, int market)
{
    for (MonitorStockRecord& r : copy)
        if (SameStock(r, code, market)) {
            MonitorStock m{};
            m.market = 255;
            r = RecordAs<MonitorStockRecord>(m);
        }
}

std::vector<MonitorStockRecord> KnownMonitoredStocks(const std::vector<MonitorStockRecord>& copy,
                                                     const std::function<bool(const char* code, int market)>& known)
{
    std::vector<MonitorStockRecord> kept;
    for (const MonitorStockRecord& r : copy) {
        const MonitorStock m = NamedMonitorStock(r);
        // Rebuilds each kept record from its code and market alone. Without a known function
        // nothing is kept.
        if (m.code[0] && known && known(m.code, m.market)) kept.push_back(MonitorRecord(m.code, m.market));
    }
    return kept;
}

// The hover hints of the K-line chart that need no window: whether an output holds a trading signal or a
// marker, the notes of the capital changes up to a bar, a former name's note and the information-mine
// titles of a bar. A marker whose record index lies outside its table gives no hint.
#pragma once

#include <string>
#include <vector>

namespace units {

// A signal: a value (not the engine's no-value) above 0.1 in magnitude; a marker flag: above 0.0001.
bool IsSignalValue(float value);
bool IsMarkerFlag(float value);

// One capital change as the hint reads it.
struct CapitalNoteFacts {
    int date = 0;  // yyyymmdd
    int type = 0;
    float f[4] = {};
};
// "权息资料变动\n" and the notes of the events from `first` on up to the bar's date, "\r\n\r\n" between
// them; types without a note (4, above 14) add nothing. Empty when first lies outside the events.
std::string CapitalChangeHint(const std::vector<CapitalNoteFacts>& events, int first, int barDate);

struct FormerNameFacts {
    int date = 0;  // yyyymmdd of the change
    std::string oldName;
    std::string reason;
};
// "更名:y/m/d\n旧名:..\n新名:..[\n原因:..]": the new name is the next record's, or the current one after
// the last record. Empty when index lies outside the records.
std::string FormerNameHint(const std::vector<FormerNameFacts>& records, int index, const std::string& currentName);

// The titles of a bar: the first and the ones after it, count in all; more than eight show eight and
// "\r\n........". Empty when first lies outside the titles.
std::string MineTitlesHint(const std::vector<std::string>& titles, int first, int count);

// "%s:多头买入" / "%s:多头卖出" of a trading system.
std::string TradingSignalHint(const std::string& name, bool buy);

}  // namespace units

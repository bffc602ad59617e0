/*
 * Decides what the two alert lists show and which rows are in view, and counts the open units of
 * both kinds. Paging runs on one PagingRecord: ShowNewestRows resets it, the page functions move
 * lastVisible alone, and PlaceAlertPage then derives firstVisible from it. A page key therefore
 * takes full effect after the next PlaceAlertPage.
 */
#include "units/panels/logic/alert_list_rules.h"

#include <algorithm>
#include <cstdio>

namespace units::panels {

namespace {

// The built-in signals' directions: 1 rising, -1 falling, 0 neither.
constexpr int kRadarSignalDirections[kRadarListSignals] = {
    0, 0, 0, 1, -1, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 0, 1, 0, 1, 0, 0,
};

const char* const kAlertPeriodNames[12] = {
    "1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线", "月线", "多分钟", "多日线", "季线", "年线",
};

}  // namespace

AlertSignalText RadarSignalOf(int type, const std::function<std::string(int number)>& conditionText)
{
    AlertSignalText s;
    if (type >= 0 && type < kRadarListSignals) {
        const char* name = AlertSignalName(type);
        // A null name must not reach the string assignment, which would be undefined behaviour.
        s.text = name != nullptr ? name : "";
        const int direction = kRadarSignalDirections[type];
        s.tone = direction > 0 ? Tone::Up : direction < 0 ? Tone::Down : Tone::Level;
    } else if (type >= kRadarFormulaBase && conditionText) {
        // Type 107 asks for formula 7. An empty conditionText is ruled out above, since calling it
        // would throw.
        s.text = conditionText(type - kRadarFormulaBase);
    }
    return s;
}

// The coding differs from kRadarSignalDirections: here 0 is rising and 1 falling, there 1 is
// rising and 0 neither.
Tone ServerSignalTone(int direction) { return direction == 0 ? Tone::Up : direction == 1 ? Tone::Down : Tone::Level; }

const char* AlertPeriodName(int index) { return index >= 0 && index < 12 ? kAlertPeriodNames[index] : ""; }

std::vector<ServerAlertRecord> ListedServerAlerts(const std::vector<ServerAlertRecord>& alerts,
                                                  const std::function<ServerAlertSignal(int32_t id)>& signalOf)
{
    std::vector<ServerAlertRecord> rows;
    rows.reserve(alerts.size());
    for (const ServerAlertRecord& r : alerts) {
        const int32_t id = r.formulaId;
        if (signalOf(id).enabled) rows.push_back(r);
    }
    return rows;
}

int AlertRowAt(int y, int height)
{
    // The border pixel y = 49 belongs to no row, so the first row answers to 50-67 and y = 68
    // gives (68 - 49) / 19 = 1.
    if (y <= kAlertFirstRowY || y >= height) return -1;
    return (y - kAlertFirstRowY) / kAlertRowStep;
}

void ShowNewestRows(PagingRecord& p, int rows)
{
    // A negative count becomes 0, which leaves lastVisible at -1, the mark of an empty list.
    p.loaded = p.shown = std::max(rows, 0);
    p.firstVisible = 0;
    p.lastVisible = p.loaded - 1;
    p.perPage = 0;
}

bool AlertPageDown(PagingRecord& p)
{
    if (p.lastVisible >= p.loaded - 1) return false;
    // Stops at the newest row: last 14 of 20 loaded with 10 a page gives 19, not 24.
    p.lastVisible = std::min(p.loaded - 1, p.lastVisible + p.perPage);
    return true;
}

bool AlertPageUp(PagingRecord& p)
{
    if (p.firstVisible < 1) return false;
    // Near the top this still gives a full page: first row 4 with 10 a page sets the last row to
    // 9, not 3.
    p.lastVisible = std::max(std::max(p.firstVisible, p.perPage) - 1, 0);
    return true;
}

bool PlaceAlertPage(PagingRecord& p, int perPage)
{
    p.perPage = perPage;
    p.firstVisible = FirstVisibleRow(p.lastVisible, perPage);
    return p.loaded > 0 && p.lastVisible >= p.firstVisible;
}

std::vector<AlertColumn> RadarColumns(int w)
{
    return {{"时间", 4, 2},
            {"名称", w / 6 + 16, w / 6 + 10},
            {"价格", 3 * w / 6 + 8, 3 * w / 6 + 8},
            {"信号", 4 * w / 6 + 16, 4 * w / 6 + 8}};
}

std::vector<AlertColumn> ServerAlertColumns(int w)
{
    return {{"时间", 4, 2},
            {"名称", w / 7 + 16, w / 7 + 10},
            {"条件信号", 3 * w / 7 + 2, 3 * w / 7 + 2},
            {"周期", 6 * w / 7 + 2, 6 * w / 7}};
}

std::string ServerAlertTime(int32_t seconds)
{
    const std::time_t t = seconds;
    std::tm local = {};
#ifdef _WIN32
    // The two platform calls take their arguments in opposite order and report failure
    // differently, nonzero here and null there.
    if (localtime_s(&local, &t) != 0) return "";
#else
    if (localtime_r(&t, &local) == nullptr) return "";
#endif
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

}  // namespace units::panels

namespace units {

namespace {

int g_openRadarUnits = 0;
int g_openServerAlertUnits = 0;

class EmptyAlertLists : public IAlertListSource {
public:
    std::vector<AlertHitRecord> RadarHits() const override { return {}; }
    std::vector<ServerAlertRecord> ServerAlerts() const override { return {}; }
    ServerAlertSignal ServerSignal(int32_t) const override { return ServerAlertSignal(); }
    std::string ConditionText(int) const override { return ""; }
};

}  // namespace

const IAlertListSource& NoAlertLists()
{
    static const EmptyAlertLists none;
    return none;
}

int OpenRadarUnits() { return g_openRadarUnits; }
int OpenServerAlertUnits() { return g_openServerAlertUnits; }
// Any kind other than 0 counts as a server-alert unit. Nothing stops a count at zero, so each +1
// needs its matching -1.
void CountAlertUnit(int kind, int step) { (kind == 0 ? g_openRadarUnits : g_openServerAlertUnits) += step; }

}  // namespace units

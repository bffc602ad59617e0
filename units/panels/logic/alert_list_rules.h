// The windows-free rules of the radar list (RADAR_UNIT) and the server-alert list (RMWARN_UNIT): the signal
// text and tone of a radar hit, the rows a server-alert list draws, the row under a point, the arrow keys'
// pages, the columns and the period names.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "units/panels/alert_list_source.h"
#include "units/panels/logic/list_rules.h"
#include "units/panels/logic/panel_rows.h"

namespace units::panels {

// The built-in radar signals the list names: 0 有大买盘 .. 22 价位上破; from 100 on a condition formula's
// number + 100.
constexpr int kRadarListSignals = 23;
constexpr int kRadarFormulaBase = 100;

struct AlertSignalText {
    std::string text;
    Tone tone = Tone::Level;
};
// A radar hit's signal: a built-in name in its direction's tone, a condition formula's description in the
// level tone, and an empty text in the level tone for a type that names nothing (outside the name table,
// a formula the engine does not have, -1 of a used big volume).
AlertSignalText RadarSignalOf(int type, const std::function<std::string(int number)>& conditionText);
// A server alert's signal tone by the formula's direction (0 up, 1 down, otherwise level).
Tone ServerSignalTone(int direction);

// The period names of the server formulas, "1分钟" .. "年线" for 0-11; "" for another index.
const char* AlertPeriodName(int index);

// The rows of a list, oldest first: the radar buffer, or the server alerts without those whose formula
// is switched off (they take no place, so a row drawn is the row clicked).
std::vector<ServerAlertRecord> ListedServerAlerts(const std::vector<ServerAlertRecord>& alerts,
                                                  const std::function<ServerAlertSignal(int32_t id)>& signalOf);

// The row area of both lists starts at y = 49 and its rows are 19 pixels apart.
constexpr int kAlertFirstRowY = 49;
constexpr int kAlertRowStep = 19;
// The visible row under y (counted from the first visible row): kAlertFirstRowY < y < height; -1 outside.
int AlertRowAt(int y, int height);
// The rows that fit the unit's height.
inline int AlertRowsPerPage(int height)
{
    return height > kAlertFirstRowY ? (height - kAlertFirstRowY) / kAlertRowStep : 0;
}
// The settings icon: 4 < y < 17 and iconX < x < iconX + 13.
inline bool OnAlertSettingsIcon(int x, int y, int iconX) { return y > 4 && y < 17 && x > iconX && x < iconX + 13; }

// Reload: every row, the newest page (the painter sets the page size).
void ShowNewestRows(PagingRecord& p, int rows);
// Down: the next page toward the newest row; Up: the page before the first visible row. True when the
// view moved.
bool AlertPageDown(PagingRecord& p);
bool AlertPageUp(PagingRecord& p);
// The painter's first visible row for the page size; false when nothing can show (the selection clears).
bool PlaceAlertPage(PagingRecord& p, int perPage);

// The columns of a list w pixels wide: the x of each column's title and of its values.
struct AlertColumn {
    const char* title;
    int titleX;
    int valueX;
};
std::vector<AlertColumn> RadarColumns(int w);
std::vector<AlertColumn> ServerAlertColumns(int w);

// "%02d:%02d" of a server alert's time (seconds since 1970) in local time.
std::string ServerAlertTime(int32_t seconds);

}  // namespace units::panels

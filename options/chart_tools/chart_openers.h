// The chart tools as the K-line chart opens them (the program's IKLineTools calls these): the data window
// beside the chart and the tick-detail popup of the day bar under its cursor.
#pragma once

#include <windows.h>

#include <memory>

#include "units/kline/kline_tools.h"

namespace chart_tools {

// The data window at its remembered place beside the chart's host view; null when it could not open.
std::unique_ptr<units::IDataWindow> OpenDataWindow(HWND parent, POINT place, bool minimised);
// The tick-detail popup of the stock on the day panels::SelectedDayBar holds, modal. `parent` is the chart's
// host view: its session, settings, codec and colours are the popup's. Nothing opens when `parent` hosts no units.
void OpenTickDetail(HWND parent, int stockIndex);

}  // namespace chart_tools

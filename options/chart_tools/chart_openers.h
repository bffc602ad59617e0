// The K-line chart reaches the chart tools through its two makers: the data window beside the chart and
// the tick-detail popup of the day bar under its cursor. The shell installs them once at start-up.
#pragma once

namespace chart_tools {

void InstallChartTools();

}  // namespace chart_tools

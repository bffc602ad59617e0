// The information pages behind a chart's marks: the information-mine titles (page 1), the classified
// information (page 2) and the investment diary (page 3) of the chart's stock, in the main frame's assist
// area. The intraday chart (its titles of the day) and the K-line chart (its titles of past days, and the
// diary whose dates it marks) fill them alike: a mark chosen brings its tab forward; a chart that follows
// the assist area fills the pages only while the area shows.
#pragma once

#include <windows.h>

#include "libs/Infodesk/infodesk.h"
#include "units/unit_host.h"

namespace units {

// The assist area's tabs.
constexpr int kMineAssistTab = 4;
constexpr int kClassifiedAssistTab = 5;
constexpr int kDiaryAssistTab = 6;

// The stock as the information library takes it: the market byte and the code.
struct InfoPagesStock {
    int market = 0;
    const char* code = "";
};

// The tabs a mark brings forward: the mine's (then the diary's with diary), the diary's alone, or none; with
// none the pages are to be filled only while the area shows. False when they are to be left as they are.
bool RaiseInfoTabs(IUnitShell& shell, bool mine, bool diary);
// One tab forward when raise, else the same rule: false when its page is to be left as it is.
bool RaiseInfoTab(IUnitShell& shell, int tab, bool raise);

// Page 1, the mine titles of the day (history false) or of past days, `selected` the one chosen (-1 none).
void FillMinePage(IUnitShell& shell, const InfoPagesStock& stock, bool history, int count, ext_info_title* titles,
                  int selected);
// Page 2, the classified information of the stock.
void FillClassifiedPage(IUnitShell& shell, const InfoPagesStock& stock, int selected);
// Page 3, the stock's investment-diary entries.
void FillDiaryPage(IUnitShell& shell, const InfoPagesStock& stock, int count, ext_ggbw_title* diary, int selected);

}  // namespace units

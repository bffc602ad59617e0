// The user's settings that every panel unit reads (user.ini [Other] and connect.cfg [Other]), filled by the
// program that opens the unit-host views, and the unit types of the panel factory.
#pragma once

namespace units::panels {

struct PanelOptions {
    int fixedWidth = 185;        // FixedWidth: the side panel's width, 160..300
    bool leftHqInfo = false;     // LeftHQInfo: units of the composite view draw a right-edge line
    bool showBs = true;          // ShowBS: tick lists show the B / S letters
    bool bigHq = false;          // BigHQ: the large quote panel
    bool pillarBsChart = false;  // PillarBSChart: bars beside the price levels
    bool showJunj = false;       // ShowJUNJ: the 现量 / 均价 row in place of 委比 / 委差
    bool nelkStyle = false;      // connect.cfg NelkStyle: fixed side colours of the bar book
    bool welmora = false;        // the extended-market host's edition id is "welmora"
};

// A FixedWidth outside 160..300 is taken as 185.
inline int NormalFixedWidth(int width) { return width < 160 || width > 300 ? 185 : width; }

// The settings in force for the panels built from now on.
void SetPanelOptions(const PanelOptions& options);
const PanelOptions& CurrentPanelOptions();

enum PanelUnitType { PANEL_HQ_UNIT = 2, PANEL_CDP_UNIT = 6, PANEL_ZHSORT_UNIT = 13, PANEL_LOWHQ_UNIT = 16 };

}  // namespace units::panels

// The trade lists by unit type: time-and-sales (TICK_UNIT), tick-by-tick (TICK2_UNIT), price-volume
// (FJB_UNIT), per-minute (FSB_UNIT), bid/ask history (MMP_UNIT), big orders (BIGVOL_UNIT) and the
// daily-bar report (KLIST_UNIT), the radar and server-alert lists (RADAR_UNIT, RMWARN_UNIT) and the news
// titles (NEWS_UNIT); null for another type.
#pragma once

#include "units/unit_base.h"

namespace units::panels {

CUnitBase* CreateListUnit(const UNITINIT& init);

}  // namespace units::panels

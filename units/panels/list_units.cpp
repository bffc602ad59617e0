/*
 * Builds the list unit that matches an init record's type and returns it as a raw pointer from
 * new. Nothing here keeps that pointer, so it is the caller's to look after, and it can be null.
 */
#include "units/panels/list_units.h"

#include "units/logic/layout_file.h"
#include "units/panels/alert_list_units.h"
#include "units/panels/bigvol_unit.h"
#include "units/panels/day_report_unit.h"
#include "units/panels/fjb_unit.h"
#include "units/panels/fsb_unit.h"
#include "units/panels/mmp_unit.h"
#include "units/panels/news_unit.h"
#include "units/panels/tick2_unit.h"
#include "units/panels/tick_unit.h"

namespace units::panels {

CUnitBase* CreateListUnit(const UNITINIT& init)
{
    switch (init.type) {
    case TICK_UNIT: return new CTickUnit(&init);
    case TICK2_UNIT: return new CTick2Unit(&init);
    case FJB_UNIT: return new CFjbUnit(&init);
    case FSB_UNIT: return new CFsbUnit(&init);
    case MMP_UNIT: return new CMmpUnit(&init);
    case BIGVOL_UNIT: return new CBigVolUnit(&init);
    case KLIST_UNIT: return new CDayReportUnit(&init);
    // These three need a host window: without one the result is null, just as for an unknown type.
    case RADAR_UNIT: return init.host != nullptr ? new CRadarUnit(&init) : nullptr;
    case RMWARN_UNIT: return init.host != nullptr ? new CRmwarnUnit(&init) : nullptr;
    case NEWS_UNIT: return init.host != nullptr ? new CNewsUnit(&init) : nullptr;
    default: return nullptr;
    }
}

}  // namespace units::panels

// The deep-quote panels: the ten-level book (HQ10_UNIT), the order queue at the best prices (QUEUE_UNIT),
// the market-wide rankings of cancellations and order quantities (SCANCEL_UNIT, TCANCEL_UNIT,
// WTRANK_UNIT), the industry turnover ranking (HYCJ_UNIT) and the broker seat lists of the extended markets
// (BTURN_UNIT, STURN_UNIT). Their data come only with the server information's deep-quote grant; without
// it they draw their labels and send nothing.
#pragma once

#include "units/panels/deep_quote_unit.h"
#include "units/panels/rank_list_unit.h"
#include "units/panels/seat_list_unit.h"

namespace units::panels {

// The deep-quote panels by type; null for another type.
CUnitBase* CreateDeepQuoteUnit(const UNITINIT& init);

}  // namespace units::panels

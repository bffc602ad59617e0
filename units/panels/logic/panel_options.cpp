/*
 * Keeps one process-wide copy of the panel settings, correcting an out-of-range width as it is
 * stored.
 */
#include "units/panels/logic/panel_options.h"

namespace units::panels {

namespace {
PanelOptions g_options;
}

void SetPanelOptions(const PanelOptions& options)
{
    g_options = options;
    g_options.fixedWidth = NormalFixedWidth(options.fixedWidth);
}

const PanelOptions& CurrentPanelOptions() { return g_options; }

}  // namespace units::panels

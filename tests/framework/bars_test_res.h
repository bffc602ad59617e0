// Resource ids of the bar tests and the bar demo.
#pragma once

#define IDR_BARS_TOOLBAR 500
#define IDR_BARS_PALETTE 501

#define ID_BAR_NEW 33001
#define ID_BAR_OPEN 33002
#define ID_BAR_CHECK 33003
#define ID_BAR_ORPHAN 33004

#define IDS_PANE_QUOTES 91
#define IDS_PANE_BREADTH 95
#define IDS_PANE_NOTICE 96
#define IDS_PANE_ICON 97

#define IDW_SIZING_BAR 246
#define IDW_PALETTE_BAR 4104

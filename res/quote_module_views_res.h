// Resource ids of the advanced-quote and fundamental-analysis views (res/quote_module_views.rc): the tab
// pictures of the fundamental-analysis strips.
#pragma once

#define IDB_JBFX_TAB_NORMAL_L 9750
#define IDB_JBFX_TAB_NORMAL_R 9751
#define IDB_JBFX_TAB_NORMAL_M 9752
#define IDB_JBFX_TAB_PRESSED_L 9753
#define IDB_JBFX_TAB_PRESSED_R 9754
#define IDB_JBFX_TAB_PRESSED_M 9755
#define IDB_JBFX_TAB_HOT_L 9756
#define IDB_JBFX_TAB_HOT_R 9757
#define IDB_JBFX_TAB_HOT_M 9758
#define IDB_JBFX_BAR_L 9759
#define IDB_JBFX_BAR_R 9760
#define IDB_JBFX_BAR_M 9761

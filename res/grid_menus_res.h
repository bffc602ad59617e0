// Ids of the quote table's menus (res/grid_menus.rc).
#pragma once

#define IDR_GRID_MENUS 181
#define IDR_GRID_CATEGORY_MENUS 455

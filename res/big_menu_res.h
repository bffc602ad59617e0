// Resource ids of the big-font menu (res/big_menu.rc).
#pragma once

// The selection mark drawn left of the chosen item (drawn by tools/make_info_icons.py).
#define IDI_BIG_MENU_MARK 132

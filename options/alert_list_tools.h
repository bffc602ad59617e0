// Helpers of the alert windows: the list-view helpers (ui/list_view_rows.h) and the program's icons.
#pragma once

#include <windows.h>

#include "ui/list_view_rows.h"

// The program's icon `id` at the system's small or large size; null when the program lacks it.
HICON LoadProgramIcon(int id, bool large);

// Small helpers of the windows: the combo box's history, the date picker's range, the taskbar's place.
#pragma once

#include "base/win/file_helpers.h"

typedef struct HWND__* HWND;

// The combo box's history with its edit text first: a new text goes in front of the items, a text
// already listed trades places with row 0. Returns the row count.
int GetComboHistoryList(ListRow* rows, HWND combo, int maxRows);

// The date-time picker's range: 10,000 days before now to 10,000 days after.
void SetDateRangeToday(HWND picker);

bool IsTaskbarVisibleAtBottom();

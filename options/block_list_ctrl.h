// List-control helpers shared by the block windows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/framework.h"

// Empties the list and fills it with the block list ("自选股", "条件股", the directory's names), each row
// with image 0 and its list number as item data; `names` receives the same texts.
void FillBlockListCtrl(CListCtrl& list, std::vector<std::string>& names);
// The first selected row, -1 for none.
int SelectedRow(const CListCtrl& list);
// Selects and focuses the row (and no other) and scrolls it into view.
void SelectOnlyRow(CListCtrl& list, int row);
// Makes a 16 x 16 image list of the program's icons (an icon that is missing leaves a blank image).
void MakeIconImages(CImageList& images, const std::vector<UINT>& iconIds);

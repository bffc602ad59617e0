// The edits of the quote-tab list that the tab settings page makes: add without duplicates, remove,
// move up and down. Windows-free.
#pragma once

#include <vector>

#include "core/hqtab.h"

// Inserts the record at `at` (appends when at is outside the list) unless an equal record (all 38
// bytes) is already listed. The position it got, or -1 when it was a duplicate.
int AddQuoteTab(std::vector<QUOTETABRECORD>& tabs, const QUOTETABRECORD& record, int at);
bool RemoveQuoteTab(std::vector<QUOTETABRECORD>& tabs, int at);
// Swaps the tab with its neighbour; false at either end. The new position goes to *moved.
bool MoveQuoteTab(std::vector<QUOTETABRECORD>& tabs, int at, bool up, int* moved);
// The record a leaf under a folder adds: the folder's record with the leaf's name (12 characters),
// its command, no parameter and no menu.
QUOTETABRECORD MakeChildTab(const QUOTETABRECORD& folder, const char* name, int command);

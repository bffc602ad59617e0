// Sorting of the quote table: the sort value of a column for a stock, the fixed key arrays and their
// ordering, where a sort is done (by the host or here), and the sort request record that other views
// read to page through the same ranking. Windows-free.
#pragma once

#include <cstdint>

#include "tables/logic/grid_columns.h"

constexpr int kMaxGridRows = 6000;

#pragma pack(push, 1)
// The sort request of a quote grid: what it ranks by and which rows it shows.
struct GridSortRequest {
    int32_t valid;      // +0  1 once filled
    int32_t category;   // +4  grid type; an extended category gives its market id
    int16_t columnId;   // +8  0 when unsorted
    int32_t firstRow;   // +10
    int32_t rowCount;   // +14
    int32_t fetchRows;  // +18 drawn rows, at most 80 (not capped for extended categories)
    int32_t pageRows;   // +22 visible rows
    int32_t order;      // +26 1 descending, 2 ascending; unsorted 1 for extended categories, else 0
};
struct NumSortKey {
    float value;
    int16_t stock;
};
struct TextSortKey {
    char text[20];
    char nul;
    int16_t stock;
};
#pragma pack(pop)
static_assert(sizeof(GridSortRequest) == 30, "GridSortRequest is 30 bytes");
static_assert(sizeof(NumSortKey) == 6, "numeric sort keys are 6 bytes");
static_assert(sizeof(TextSortKey) == 23, "text sort keys are 23 bytes");

// The value a column ranks a stock by; kNoValue when the stock or its value is missing.
float GetSortValue(int columnId, int stockIndex, const STOCKRECORD* stock, const QUOTERECORD* quote,
                   const DSQUOTEEXT* ext, const CellContext& context);
// Ids ranked by text: the name (1) and the short name (88).
bool IsTextSortColumn(int columnId);
void MakeTextKey(const char* text, int16_t stock, TextSortKey* key);

// Orders numeric keys (one per row) by value, equal values by stock ascending; descending reverses
// that order. Rows whose value is kNoValue then follow all others, keeping their order. Writes
// count stocks to items.
void OrderNumericKeys(NumSortKey* keys, int count, bool descending, int16_t* items);
// Orders text keys (rows with a stock only) by bytes, equal texts by stock; descending reverses.
// items gets the keyCount sorted stocks, then -1 for the rowCount - keyCount rows without one.
void OrderTextKeys(TextSortKey* keys, int keyCount, int rowCount, bool descending, int16_t* items);

// Does the host rank this grid (a page request) rather than the client?
// order: 1 descending, 2 ascending, 0 unsorted.
bool HostRanksPage(int gridType, int columnId, int order);
// Sort order code of a request: 1 descending / 2 ascending when sorted on a column other than the
// code; unsorted 1 for extended categories and 0 otherwise.
int SortOrderCode(int gridType, int columnId, bool descending);
// A user list: types 14 and 15, or a user block (type -1, sub-index 0-99).
bool IsUserListType(int gridType, int subIndex);
// Types whose rows are refreshed whole and ranked here (self-selected, condition, 16, 17, blocks).
bool RanksLocallyAfterRefresh(int gridType);

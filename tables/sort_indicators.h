// The history quote report's sort indicators: up to four formulas of the formula engine (kind 0) with the
// period and parameter values each is computed with. Process-wide, shared by the report and the
// indicator-sort dialog 指标排序, which edits slot `editedIndicator`. Windows-free.
#pragma once

struct tag_INDEXINFO;

struct SortIndicator {
    int index = 0;       // formula index of kind 0
    int period = 4;      // period code (4: day bars)
    int params[6] = {};  // the parameter values shown in the report's title line
};

struct SortIndicatorSet {
    SortIndicator slots[4];
    int editedIndicator = 0;  // the slot the dialog edits
    int count = 1;            // slots in use, 1-4
};
extern SortIndicatorSet TheSortIndicators;

// The slot the dialog edits: the last one in use ("更改排序指标"), or a new one after them ("加入排序指标",
// -1 when all four are in use).
int SortIndicatorSlot(const SortIndicatorSet& set, bool append);

// What the dialog's OK writes: slot `slot` takes the formula, the period code of list position
// `periodPosition` and the parameter values read from the panel (at most the formula's parameter count and
// 6); the formula record's day-bar values take them too. A slot outside 0-3 or a null record changes
// nothing and gives false.
bool ApplySortIndicatorChoice(SortIndicatorSet& set, int slot, int formulaIndex, int periodPosition,
                              tag_INDEXINFO* record, const int* values, int valueCount);

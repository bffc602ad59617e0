/*
 * Copies column lists and widths between the column files' tables and the grids' global layouts,
 * in both directions. Loading resets the globals first and then overwrites only what passes the
 * checks, so a bad list or width costs just that entry. Saving fills tables that already have
 * their sizes and leaves an entry untouched when it does not fit.
 */
#include "app/logic/column_sync.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "settings/column_files.h"
#include "tables/logic/grid_columns.h"

namespace {

// The list of the column files that each layout kind 2-6 uses (indexes of ColumnTables::lists).
constexpr int kListOfKind[7] = {-1, -1, 2, 5, 4, 6, 3};

bool UsableList(const int32_t* ids, size_t count)
{
    if (count == 0 || count > static_cast<size_t>(kMaxLayoutColumns)) return false;
    return std::all_of(ids, ids + count, [](int32_t id) { return id >= 0 && id < kColumnIds; });
}

void ApplyList(int kind, const int32_t* ids, size_t count)
{
    if (!UsableList(ids, count)) return;
    ColumnLayout& layout = ColumnLayouts[kind];
    layout.count = static_cast<int>(count);
    std::copy(ids, ids + count, layout.ids);
}

void TakeList(int kind, int32_t* ids, size_t count)
{
    const ColumnLayout& layout = ColumnLayouts[kind];
    // The table is not resized here: a layout of another length is left unsaved and the table
    // keeps its old list.
    if (static_cast<size_t>(layout.count) != count) return;
    std::copy(layout.ids, layout.ids + count, ids);
}

bool UsableWidth(float width) { return std::isfinite(width) && width >= 1 && width <= 200; }

}  // namespace

void ApplyColumnTables(const ColumnTables& tables)
{
    // Without the resets, a list or width refused below would keep the value of an earlier load
    // instead of the built-in one.
    ResetColumnLayouts();
    ResetColumnWidthFactors();
    ApplyList(1, tables.mainList, kMainColumnCount);
    for (int kind = 2; kind <= 6; ++kind) {
        const std::vector<int32_t>& list = tables.lists[kListOfKind[kind]];
        ApplyList(kind, list.data(), list.size());
    }
    for (int id = 0; id < kColumnIds && id < kColumnWidthCount; ++id)
        if (UsableWidth(tables.widths[id])) ColumnWidthFactors[id] = tables.widths[id];
}

void TakeColumnTables(ColumnTables& tables)
{
    TakeList(1, tables.mainList, kMainColumnCount);
    for (int kind = 2; kind <= 6; ++kind) {
        std::vector<int32_t>& list = tables.lists[kListOfKind[kind]];
        TakeList(kind, list.data(), list.size());
    }
    for (int id = 0; id < kColumnIds && id < kColumnWidthCount; ++id)
        if (UsableWidth(ColumnWidthFactors[id])) tables.widths[id] = ColumnWidthFactors[id];
}

// The quote grids' column layouts and widths against the column files' tables ("col.dat", "colwidth.dat").
#pragma once

struct ColumnTables;

// The grids take the lists and widths that the column files hold: layout kind 1 (and 7) the main grid list,
// kind 2 list 3, kind 3 list 6, kind 4 list 5, kind 5 list 7, kind 6 list 4. A list holding an id that is no
// built-in column leaves its layout built-in; a width that is not a usable number leaves that column's built-in.
void ApplyColumnTables(const ColumnTables& tables);

// The grids' layouts and widths as they stand (the user may have changed columns and widths) go back into the
// tables that the column files are written from.
void TakeColumnTables(ColumnTables& tables);

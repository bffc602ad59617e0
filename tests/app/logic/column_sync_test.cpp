// The quote grids' column layouts and widths follow the column files: read at start, written back at exit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/logic/column_sync.h"
#include "settings/column_files.h"
#include "tables/logic/grid_columns.h"

namespace {

ColumnTables Builtin()
{
    ColumnTables t;
    SetBuiltinColumns(t);
    return t;
}

float WidthInFile(const std::string& colwidth, int id)
{
    float width = 0;
    std::memcpy(&width, colwidth.data() + 4 + 4 * id, sizeof width);
    return width;
}

int32_t IdInFile(const std::string& col, int list, int position)
{
    size_t offset = 0;
    for (int i = 0; i < list; ++i) offset += 4 + 4 * static_cast<size_t>(kColumnListLengths[i]);
    int32_t id = 0;
    std::memcpy(&id, col.data() + offset + 4 + 4 * position, sizeof id);
    return id;
}

struct ColumnSync : ::testing::Test {
    void TearDown() override
    {
        ResetColumnLayouts();
        ResetColumnWidthFactors();
    }
};

TEST_F(ColumnSync, TheGridsShowTheColumnsAndWidthsTheFilesHold)
{
    ColumnTables t = Builtin();
    // List 4 (the grid's layout kind 6) with its 3rd and 4th columns exchanged; the main list with 现价 (6)
    // where 昨收 (2) stood; 现价 15 characters wide.
    std::swap(t.lists[3][2], t.lists[3][3]);
    for (int32_t& id : t.mainList)
        if (id == 2)
            id = 6;
        else if (id == 6)
            id = 2;
    t.widths[6] = 15;
    ApplyColumnTables(t);

    ASSERT_EQ(ColumnLayouts[6].count, 22);
    EXPECT_EQ(ColumnLayouts[6].ids[2], t.lists[3][2]);
    EXPECT_EQ(ColumnLayouts[6].ids[3], t.lists[3][3]);
    ASSERT_EQ(ColumnLayouts[1].count, kMainColumnCount);
    for (int p = 0; p < kMainColumnCount; ++p) EXPECT_EQ(ColumnLayouts[1].ids[p], t.mainList[p]) << "position " << p;
    EXPECT_FLOAT_EQ(ColumnWidthFactors[6], 15.0f);

    // A list holding an id that is no column keeps its layout built in; an unusable width its built-in width.
    ColumnTables bad = Builtin();
    bad.lists[2][5] = 5000;
    bad.widths[9] = -3;
    ResetColumnLayouts();
    const ColumnLayout builtIn = ColumnLayouts[2];
    const float builtInWidth = ColumnWidthFactors[9];
    ApplyColumnTables(bad);
    ASSERT_EQ(ColumnLayouts[2].count, builtIn.count);
    for (int p = 0; p < builtIn.count; ++p) EXPECT_EQ(ColumnLayouts[2].ids[p], builtIn.ids[p]);
    EXPECT_FLOAT_EQ(ColumnWidthFactors[9], builtInWidth);
}

TEST_F(ColumnSync, TheColumnsTheUserChangedAreWrittenToTheFiles)
{
    ColumnTables t = Builtin();
    ApplyColumnTables(t);
    // In the grid of layout kind 3 (list 6) the first two scrolled columns change places; 总金额 (10) is
    // dragged to 20 characters.
    std::swap(ColumnLayouts[3].ids[2], ColumnLayouts[3].ids[3]);
    std::swap(ColumnLayouts[1].ids[5], ColumnLayouts[1].ids[6]);
    ColumnWidthFactors[10] = 20;
    const int32_t third = ColumnLayouts[3].ids[2], fourth = ColumnLayouts[3].ids[3];
    const int32_t mainSixth = ColumnLayouts[1].ids[5];

    TakeColumnTables(t);
    const std::string col = BuildColDat(t), widths = BuildColWidth(t);
    ASSERT_EQ(col.size(), 944u);  // seven counts and 229 ids
    EXPECT_EQ(IdInFile(col, 5, 2), third);
    EXPECT_EQ(IdInFile(col, 5, 3), fourth);
    EXPECT_EQ(t.mainList[5], mainSixth);
    ASSERT_EQ(widths.size(), 444u);
    EXPECT_FLOAT_EQ(WidthInFile(widths, 10), 20.0f);
    // The lists no grid uses keep what they held.
    EXPECT_EQ(IdInFile(col, 1, 5), Builtin().lists[1][5]);
}

}  // namespace

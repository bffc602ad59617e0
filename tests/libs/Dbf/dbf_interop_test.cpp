// Dbf.dll against another dBase implementation. The build makes "shapelib_made.dbf" with shapelib's
// dbfcreate and dbfadd; this program reads it, and writes the two tables that the dbfdump step of
// tests/libs/Dbf/CMakeLists.txt then reads with shapelib's dbfdump.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/Dbf/dbf.h"
#include "tests/libs/Dbf/dbf_test_field.h"

namespace {

// Blanks the whole record first, so a field that is not named is left empty instead of keeping the
// previous row's value. Only the buffer changes; WriteDbf has to follow.
void SetFields(DBFINFO& db, const std::vector<std::pair<const char*, std::string>>& values)
{
    std::memset(db.Record, ' ', db.RecordLength);
    for (const auto& v : values) EXPECT_EQ(PrevFieldStr(&db, v.first, v.second.c_str()), 0) << v.first;
}

// "%f" gives six decimals, 1234.5 becoming "1234.500000", so the library is handed more decimals
// than the two of LTAG or the four of ZGB.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

TEST(DbfInterop, ReadsTableMadeByShapelib)
{
    const std::vector<const char*> names = {"GPDM", "MC", "SC", "LTAG", "GXRQ", "ZBNB"};
    // Values come back at full field width: text is padded on the right, as in "LANY    ", and
    // numbers on the left, as in " 6".
    const std::vector<std::vector<std::string>> expected = {
        {"600000", "LANY    ", "1", "     1234.50", "20240105", "12"},
        {"000001", "        ", "0", "       -3.25", "19910403", " 6"},
        {"0001  ", "ABCDEFGH", "0", "        0.00", "       0", " 0"},
    };
    DBFINFO db;
    ASSERT_EQ(OpenBase(&db, "shapelib_made.dbf", DBF_OPEN_READ), DBF_OK);
    EXPECT_EQ(db.FieldCount, 6);
    EXPECT_EQ(db.RecordCount, 3);
    std::vector<std::vector<std::string>> rows;
    // Records count from 1. Skip moves on by one and its -1 after the last record ends the loop.
    for (int r = ReadDbf(&db, 1); r != -1; r = Skip(1, &db)) {
        std::vector<std::string> row;
        for (const char* name : names) {
            char text[DBF_FIELD_TEXT_SIZE];
            EXPECT_GE(GetFieldStr(&db, name, text), 0) << name;
            row.push_back(text);
        }
        rows.push_back(row);
    }
    EXPECT_EQ(rows, expected);
    char text[DBF_FIELD_TEXT_SIZE];
    // The table has no such field. The call reports that by a negative result, and db.Error stays
    // DBF_OK.
    EXPECT_LT(GetFieldStr2(&db, "SSDATE", text), 0);
    EXPECT_EQ(db.Error, DBF_OK);
    EXPECT_EQ(CloseBase(&db), 0);
}

TEST(DbfInterop, WritesTablesForDbfdump)
{
    // Removes what an earlier run left, so dbfdump cannot read an old table. A missing file is no
    // error here.
    DeleteFileA("dbfdump_created.dbf");
    DeleteFileA("dbfdump_rewritten.dbf");

    const DBFFIELD fields[] = {Field("GPDM", 'C', 6), Field("SC", 'N', 1),   Field("LTAG", 'N', 14, 2),
                               Field("GXRQ", 'N', 8), Field("ZBNB", 'N', 2), Field("ZGB", 'N', 16, 4)};
    DBFINFO db;
    ASSERT_EQ(CreateBase(&db, "dbfdump_created.dbf", fields, 6), DBF_OK);
    SetFields(db, {{"GPDM", "600000"},
                   {"SC", "1"},
                   {"LTAG", Format("%f", 1234.5)},
                   {"GXRQ", "20240105"},
                   {"ZBNB", Format("%2.0f", 12)},
                   {"ZGB", Format("%f", 293520.0714)}});
    // Record number -1 appends a row, while a positive number, as in the rewrite below, overwrites
    // that record.
    ASSERT_EQ(WriteDbf(&db, -1), 0);
    SetFields(db, {{"GPDM", "000001"},
                   {"SC", "0"},
                   {"LTAG", Format("%f", -3.25)},
                   {"GXRQ", "19910403"},
                   {"ZBNB", Format("%2.0f", 6)},
                   {"ZGB", Format("%f", 0)}});
    ASSERT_EQ(WriteDbf(&db, -1), 0);
    ASSERT_EQ(CloseBase(&db), 0);

    // A table of the other implementation, rewritten in place and grown by one row.
    ASSERT_TRUE(CopyFileA("shapelib_made.dbf", "dbfdump_rewritten.dbf", FALSE));
    ASSERT_EQ(OpenBase(&db, "dbfdump_rewritten.dbf", DBF_OPEN_READWRITE), DBF_OK);
    // Loads the first record into the buffer, so that changing LTAG alone leaves its other fields
    // as they were.
    ASSERT_EQ(ReadDbf(&db, 1), 0);
    EXPECT_EQ(PrevFieldStr(&db, "LTAG", Format("%f", 4321.25).c_str()), 0);
    ASSERT_EQ(WriteDbf(&db, 1), 0);
    // This table has MC and no ZGB, unlike the one created above.
    SetFields(db, {{"GPDM", "900901"},
                   {"MC", "BSHARE"},
                   {"SC", "1"},
                   {"LTAG", Format("%f", 7)},
                   {"GXRQ", "20230630"},
                   {"ZBNB", "12"}});
    ASSERT_EQ(WriteDbf(&db, -1), 0);
    EXPECT_EQ(db.Error, DBF_OK);
    ASSERT_EQ(CloseBase(&db), 0);
}

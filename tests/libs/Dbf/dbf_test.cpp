// Dbf.dll through its exported calls: tables written and read back field by field, rows rewritten in
// place as the login-time download does, field texts, and files that lie about their own layout.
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

const char kFolder[] = "dbf_test_files";

std::string PathOf(const char* name)
{
    CreateDirectoryA(kFolder, nullptr);
    return std::string(kFolder) + "\\" + name;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

// The shape of "base.dbf", cut down: a code, a name, the market and figures of several widths.
const DBFFIELD kBaseFields[] = {
    Field("GPDM", 'C', 6), Field("MC", 'C', 8), Field("SC", 'N', 1),   Field("LTAG", 'N', 14, 2),
    Field("GXRQ", 'N', 8), Field("DY", 'N', 3), Field("ZBNB", 'N', 2), Field("ZGB", 'F', 16, 4),
};

struct BaseRow {
    const char* code;
    const char* name;
    int market;
    double ltag;
    long date;
    int region;
    double zbnb;
    double zgb;
};

const BaseRow kRows[] = {
    {"600000", "岚峪科技", 1, 1234.5, 20240105L, 17, 12.0, 293520.0714},
    {"000001", "平安", 0, -3.25, 19910403L, 1, 6.0, 0.0},
    {"0001", "", 0, 0.0, 0L, 0, 0.0, 12345678901.5},
};

// Sets the fields the way the login-time download formats them.
void PutRow(DBFINFO& db, const BaseRow& row)
{
    char text[64];
    std::memset(db.Record, ' ', db.RecordLength);
    EXPECT_EQ(PrevFieldStr(&db, "GPDM", row.code), 0);
    EXPECT_EQ(PrevFieldStr(&db, "MC", row.name), 0);
    std::snprintf(text, sizeof text, "%d", row.market);
    EXPECT_EQ(PrevFieldStr(&db, "SC", text), 0);
    std::snprintf(text, sizeof text, "%f", row.ltag);
    EXPECT_EQ(PrevFieldStr(&db, "LTAG", text), 0);
    std::snprintf(text, sizeof text, "%ld", row.date);
    EXPECT_EQ(PrevFieldStr(&db, "GXRQ", text), 0);
    std::snprintf(text, sizeof text, "%d", row.region);
    EXPECT_EQ(PrevFieldStr(&db, "DY", text), 0);
    std::snprintf(text, sizeof text, "%2.0f", row.zbnb);
    EXPECT_EQ(PrevFieldStr(&db, "ZBNB", text), 0);
    std::snprintf(text, sizeof text, "%f", row.zgb);
    EXPECT_EQ(PrevFieldStr(&db, "ZGB", text), 0);
}

void WriteBaseTable(const std::string& path)
{
    DBFINFO db;
    ASSERT_EQ(CreateBase(&db, path.c_str(), kBaseFields, 8), DBF_OK);
    for (const BaseRow& row : kRows) {
        PutRow(db, row);
        ASSERT_EQ(WriteDbf(&db, -1), 0);
        EXPECT_EQ(db.RecordNo, db.RecordCount);
    }
    EXPECT_EQ(db.Error, DBF_OK);
    ASSERT_EQ(CloseBase(&db), 0);
}

// Every field of every row, exactly as stored.
std::vector<std::vector<std::string>> ReadAll(const std::string& path, const std::vector<const char*>& names)
{
    std::vector<std::vector<std::string>> rows;
    DBFINFO db;
    EXPECT_EQ(OpenBase(&db, path.c_str(), DBF_OPEN_READ), DBF_OK);
    for (int r = ReadDbf(&db, 1); r != -1; r = Skip(1, &db)) {
        std::vector<std::string> fields;
        for (const char* name : names) {
            char text[DBF_FIELD_TEXT_SIZE];
            EXPECT_GE(GetFieldStr(&db, name, text), 0) << name;
            fields.push_back(text);
        }
        rows.push_back(fields);
    }
    EXPECT_EQ(db.Error, DBF_OK);
    EXPECT_EQ(CloseBase(&db), 0);
    return rows;
}

const std::vector<const char*> kBaseNames = {"GPDM", "MC", "SC", "LTAG", "GXRQ", "DY", "ZBNB", "ZGB"};

int LeftoverTempFiles()
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((std::string(kFolder) + "\\*.tmp").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
}

}  // namespace

TEST(Dbf, WrittenTableReadsBackFieldByField)
{
    std::string path = PathOf("roundtrip.dbf");
    WriteBaseTable(path);

    std::vector<std::vector<std::string>> expected = {
        {"600000", "岚峪科技", "1", "       1234.50", "20240105", " 17", "12", "     293520.0714"},
        {"000001", "平安    ", "0", "         -3.25", "19910403", "  1", " 6", "          0.0000"},
        {"0001  ", "        ", "0", "          0.00", "       0", "  0", " 0", "12345678901.5000"},
    };
    EXPECT_EQ(ReadAll(path, kBaseNames), expected);

    // The file itself: dBase III, header length and row length as the fields give them, end mark.
    std::vector<unsigned char> bytes = ReadBytes(path);
    const size_t headerLength = 32 + 8 * 32 + 1, recordLength = 1 + 6 + 8 + 1 + 14 + 8 + 3 + 2 + 16;
    ASSERT_EQ(bytes.size(), headerLength + 3 * recordLength + 1);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, int(headerLength));
    EXPECT_EQ(bytes[10] | bytes[11] << 8, int(recordLength));
    EXPECT_EQ(bytes[headerLength - 1], 0x0D);
    EXPECT_EQ(bytes[headerLength], ' ');
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST(Dbf, RewriteInPlaceKeepsUntouchedFieldsAndAppends)
{
    std::string path = PathOf("rewrite.dbf");
    WriteBaseTable(path);

    DBFINFO db;
    ASSERT_EQ(OpenBase(&db, path.c_str(), DBF_OPEN_READWRITE), DBF_OK);
    int rewritten = 0;
    for (int r = ReadDbf(&db, 1); r != -1; r = Skip(1, &db)) {
        char code[DBF_FIELD_TEXT_SIZE];
        ASSERT_EQ(GetFieldStr(&db, "GPDM", code), 6);
        if (std::strcmp(code, "000001") != 0) continue;
        int row = db.RecordNo;
        std::memset(db.Record, ' ', db.RecordLength);
        ASSERT_EQ(ReadDbf(&db, row), 0);
        EXPECT_EQ(PrevFieldStr(&db, "LTAG", "99.500000"), 0);
        EXPECT_EQ(PrevFieldStr(&db, "ZBNB", "12"), 0);
        ASSERT_EQ(WriteDbf(&db, row), 0);
        EXPECT_EQ(db.RecordNo, row);
        ++rewritten;
    }
    EXPECT_EQ(rewritten, 1);
    PutRow(db, {"900901", "B股", 1, 7.0, 20230630L, 2, 12.0, 1.5});
    ASSERT_EQ(WriteDbf(&db, -1), 0);
    EXPECT_EQ(db.RecordCount, 4);
    EXPECT_EQ(db.Error, DBF_OK);
    ASSERT_EQ(CloseBase(&db), 0);
    EXPECT_EQ(LeftoverTempFiles(), 0);

    std::vector<std::vector<std::string>> rows = ReadAll(path, kBaseNames);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"000001", "平安    ", "0", "         99.50", "19910403", "  1", "12",
                                                 "          0.0000"}));
    EXPECT_EQ(rows[0][3], "       1234.50");
    EXPECT_EQ(rows[3], (std::vector<std::string>{"900901", "B股     ", "1", "          7.00", "20230630", "  2", "12",
                                                 "          1.5000"}));
}

TEST(Dbf, FieldsByNameAndMissingFields)
{
    std::string path = PathOf("fields.dbf");
    WriteBaseTable(path);
    DBFINFO db;
    ASSERT_EQ(OpenBase(&db, path.c_str(), DBF_OPEN_READ), DBF_OK);
    EXPECT_EQ(db.FieldCount, 8);
    EXPECT_EQ(db.RecordCount, 3);
    ASSERT_EQ(ReadDbf(&db, 2), 0);
    char text[DBF_FIELD_TEXT_SIZE];

    EXPECT_EQ(GetFieldStr(&db, "gpdm", text), 6);
    EXPECT_STREQ(text, "000001");
    // An optional field is asked for without recording a failure; a required one records it.
    std::strcpy(text, "stale");
    EXPECT_LT(GetFieldStr2(&db, "SSDATE", text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(db.Error, DBF_OK);
    EXPECT_EQ(GetFieldStr2(&db, "ZBNB", text), 2);
    EXPECT_STREQ(text, " 6");
    EXPECT_EQ(GetFieldStr(&db, "SSDATE", text), -1);
    EXPECT_EQ(db.Error, DBF_ERR_NOFIELD);
    EXPECT_EQ(PrevFieldStr(&db, "SSDATE", "1"), -1);
    // Names are whole names: a prefix or a longer name is another field.
    EXPECT_LT(GetFieldStr2(&db, "GPD", text), 0);
    EXPECT_LT(GetFieldStr2(&db, "GPDMX", text), 0);
    EXPECT_EQ(CloseBase(&db), 0);
}

TEST(Dbf, FieldTextsFitTheirFields)
{
    const DBFFIELD fields[] = {Field("NUM", 'N', 8, 2), Field("INT", 'N', 3), Field("TXT", 'C', 4)};
    struct Case {
        const char* field;
        const char* text;
        int result;
        const char* stored;
    } cases[] = {
        {"NUM", "12.5", 0, "   12.50"},  {"NUM", " 7 ", 0, "    7.00"},        {"NUM", "12345.678", 0, "12345.68"},
        {"NUM", "-0", 0, "    0.00"},    {"NUM", "123456.78", -2, "********"}, {"NUM", "", 0, "        "},
        {"NUM", "1x", -2, "        "},   {"NUM", "1e400", -2, "        "},     {"INT", "20", 0, " 20"},
        {"INT", "7.6", 0, "  8"},        {"INT", "1000", -2, "***"},           {"TXT", "AB", 0, "AB  "},
        {"TXT", "ABCD", 0, "ABCD"},      {"TXT", "ABCDE", -2, "ABCD"},         {"TXT", "A岚峪", -2, "A岚 "},
        {"TXT", "岚峪科技", -2, "岚峪"},
    };
    DBFINFO db;
    ASSERT_EQ(CreateBase(&db, PathOf("texts.dbf").c_str(), fields, 3), DBF_OK);
    for (const Case& c : cases) {
        std::memset(db.Record, '#', db.RecordLength);
        EXPECT_EQ(PrevFieldStr(&db, c.field, c.text), c.result) << c.field << " " << c.text;
        char text[DBF_FIELD_TEXT_SIZE];
        GetFieldStr(&db, c.field, text);
        EXPECT_STREQ(text, c.stored) << c.field << " " << c.text;
    }
    EXPECT_EQ(db.Error, DBF_ERR_VALUE);
    EXPECT_EQ(CloseBase(&db), 0);
}

TEST(Dbf, RowPositioningAndReadOnlyTables)
{
    std::string path = PathOf("positions.dbf");
    WriteBaseTable(path);
    std::vector<unsigned char> before = ReadBytes(path);

    DBFINFO db;
    ASSERT_EQ(OpenBase(&db, path.c_str(), DBF_OPEN_READ), DBF_OK);
    char text[DBF_FIELD_TEXT_SIZE];
    EXPECT_EQ(ReadDbf(&db, 3), 0);
    EXPECT_EQ(Skip(-2, &db), 0);
    EXPECT_EQ(db.RecordNo, 1);
    GetFieldStr(&db, "GPDM", text);
    EXPECT_STREQ(text, "600000");
    EXPECT_EQ(Skip(-1, &db), -1);
    EXPECT_EQ(db.RecordNo, 0);
    EXPECT_EQ(Skip(1, &db), -1);  // no current row to move from
    GetFieldStr(&db, "GPDM", text);
    EXPECT_STREQ(text, "      ");
    EXPECT_EQ(ReadDbf(&db, 0), -1);
    EXPECT_EQ(ReadDbf(&db, 4), -1);
    EXPECT_EQ(ReadDbf(&db, 3), 0);
    EXPECT_EQ(Skip(1, &db), -1);
    EXPECT_EQ(Skip(0x7FFFFFFF, &db), -1);

    EXPECT_EQ(ReadDbf(&db, 1), 0);
    EXPECT_EQ(PrevFieldStr(&db, "GPDM", "999999"), 0);
    EXPECT_EQ(WriteDbf(&db, 1), -1);
    EXPECT_EQ(WriteDbf(&db, -1), -1);
    EXPECT_EQ(db.Error, DBF_ERR_READONLY);
    EXPECT_EQ(CloseBase(&db), 0);
    EXPECT_EQ(ReadBytes(path), before);

    ASSERT_EQ(OpenBase(&db, path.c_str(), DBF_OPEN_READWRITE), DBF_OK);
    EXPECT_EQ(WriteDbf(&db, 4), -1);
    EXPECT_EQ(WriteDbf(&db, 0), -1);
    EXPECT_EQ(db.Error, DBF_ERR_NOROW);
    // Nothing was changed, so nothing is written.
    EXPECT_EQ(CloseBase(&db), 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(CloseBase(&db), 0);

    DBFINFO empty;
    ASSERT_EQ(CreateBase(&empty, PathOf("empty.dbf").c_str(), kBaseFields, 8), DBF_OK);
    ASSERT_EQ(CloseBase(&empty), 0);
    ASSERT_EQ(OpenBase(&empty, PathOf("empty.dbf").c_str(), DBF_OPEN_READ), DBF_OK);
    EXPECT_EQ(empty.RecordCount, 0);
    EXPECT_EQ(ReadDbf(&empty, 1), -1);
    EXPECT_EQ(CloseBase(&empty), 0);
}

TEST(Dbf, OpenFailures)
{
    DBFINFO db;
    EXPECT_EQ(OpenBase(&db, PathOf("missing.dbf").c_str(), DBF_OPEN_READ), DBF_ERR_OPEN);
    EXPECT_EQ(db.Table, nullptr);
    EXPECT_EQ(OpenBase(&db, nullptr, DBF_OPEN_READ), DBF_ERR_ARGUMENT);
    EXPECT_EQ(OpenBase(nullptr, "x.dbf", DBF_OPEN_READ), DBF_ERR_ARGUMENT);

    EXPECT_EQ(OpenBase(&db, PathOf("x.dbf").c_str(), 3), DBF_ERR_ARGUMENT);

    // A save that cannot reach its folder fails and says so.
    const DBFFIELD one[] = {Field("A", 'C', 1)};
    ASSERT_EQ(CreateBase(&db, "no_such_folder\\t.dbf", one, 1), DBF_OK);
    EXPECT_EQ(CloseBase(&db), -1);
}

TEST(Dbf, CreateRefusesBadFieldLists)
{
    struct Case {
        const char* what;
        DBFFIELD field;
    } cases[] = {
        {"empty name", Field("", 'C', 4)},           {"eleven characters", Field("ABCDEFGHIJK", 'C', 4)},
        {"leading digit", Field("1A", 'C', 4)},      {"blank in name", Field("A B", 'C', 4)},
        {"unknown type", Field("A", 'X', 4)},        {"text of width 0", Field("A", 'C', 0)},
        {"text of width 255", Field("A", 'C', 255)}, {"text with decimals", Field("A", 'C', 4, 1)},
        {"number of width 21", Field("A", 'N', 21)}, {"no room for the point", Field("A", 'N', 4, 3)},
        {"date of width 7", Field("A", 'D', 7)},     {"logical of width 2", Field("A", 'L', 2)},
    };
    DBFINFO db;
    for (const Case& c : cases) {
        DBFFIELD fields[] = {Field("OK", 'C', 2), c.field};
        EXPECT_EQ(CreateBase(&db, PathOf("bad.dbf").c_str(), fields, 2), DBF_ERR_ARGUMENT) << c.what;
        EXPECT_EQ(db.Table, nullptr) << c.what;
    }
    const DBFFIELD twice[] = {Field("Code", 'C', 2), Field("CODE", 'N', 2)};
    EXPECT_EQ(CreateBase(&db, PathOf("bad.dbf").c_str(), twice, 2), DBF_ERR_ARGUMENT);
    EXPECT_EQ(CreateBase(&db, PathOf("bad.dbf").c_str(), twice, 0), DBF_ERR_ARGUMENT);
    EXPECT_EQ(CreateBase(&db, PathOf("bad.dbf").c_str(), nullptr, 1), DBF_ERR_ARGUMENT);
}

TEST(Dbf, CorruptTablesAreRefused)
{
    std::string good = PathOf("good.dbf");
    WriteBaseTable(good);
    const std::vector<unsigned char> image = ReadBytes(good);
    const size_t headerLength = image[8] | image[9] << 8, recordLength = image[10] | image[11] << 8;
    const size_t dataEnd = headerLength + 3 * recordLength;
    ASSERT_EQ(image.size(), dataEnd + 1);

    std::string path = PathOf("corrupt.dbf");
    DBFINFO db;
    // Cut short anywhere before the last row ends: refused. The end mark itself is not needed.
    for (size_t size = 0; size <= image.size(); ++size) {
        WriteBytes(path, std::vector<unsigned char>(image.begin(), image.begin() + size));
        int result = OpenBase(&db, path.c_str(), DBF_OPEN_READ);
        if (size < dataEnd) {
            EXPECT_EQ(result, DBF_ERR_FORMAT) << "size " << size;
            EXPECT_EQ(db.Table, nullptr);
        } else {
            EXPECT_EQ(result, DBF_OK) << "size " << size;
            EXPECT_EQ(db.RecordCount, 3);
            CloseBase(&db);
        }
    }

    const size_t first = 32;  // first field descriptor
    struct Case {
        const char* what;
        size_t offset;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"not dBase III", 0, {0x30}},
        {"one row more than the file holds", 4, {4, 0, 0, 0}},
        {"row count overflowing", 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"header longer than the file", 8, {0xFF, 0xFF}},
        {"header without room for a field", 8, {64, 0}},
        {"header ending inside the fields",
         8,
         {static_cast<unsigned char>((headerLength - 2) & 0xFF), static_cast<unsigned char>((headerLength - 2) >> 8)}},
        {"row length 0", 10, {0, 0}},
        {"row length 1", 10, {1, 0}},
        {"rows shorter than the fields", 10, {static_cast<unsigned char>(recordLength - 1), 0}},
        {"field without a name", first, {0}},
        {"field of width 0", first + 16, {0}},
        {"wide text field", first + 17, {1}},
        {"fields run past the row", first + 7 * 32 + 16, {200}},
        {"no end of the field list", headerLength - 1, {'X'}},
        {"no fields", first, {0x0D}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bad = image;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + c.offset);
        WriteBytes(path, bad);
        EXPECT_EQ(OpenBase(&db, path.c_str(), DBF_OPEN_READ), DBF_ERR_FORMAT) << c.what;
        EXPECT_EQ(db.Table, nullptr) << c.what;
    }
}

TEST(Dbf, ForeignLayoutsKeepTheirExtraBytes)
{
    // Bytes after the field list (some writers reserve them) and rows wider than their fields; the
    // second row is marked deleted.
    std::vector<unsigned char> image(32, 0);
    image[0] = 0x03;
    image[4] = 2;
    image[8] = 32 + 32 + 1 + 8;
    image[10] = 1 + 3 + 2;
    std::vector<unsigned char> field(32, 0);
    std::memcpy(field.data(), "COD", 3);
    field[11] = 'C';
    field[16] = 3;
    image.insert(image.end(), field.begin(), field.end());
    image.push_back(0x0D);
    for (unsigned char b : {'r', 'e', 's', 'e', 'r', 'v', 'e', 'd'}) image.push_back(b);
    for (const char* row : {" abcPP", "*xyzQQ"}) image.insert(image.end(), row, row + 6);
    std::string path = PathOf("foreign.dbf");
    WriteBytes(path, image);

    DBFINFO db;
    ASSERT_EQ(OpenBase(&db, path.c_str(), DBF_OPEN_READWRITE), DBF_OK);
    char text[DBF_FIELD_TEXT_SIZE];
    ASSERT_EQ(ReadDbf(&db, 2), 0);
    EXPECT_EQ(db.Record[0], '*');
    GetFieldStr(&db, "COD", text);
    EXPECT_STREQ(text, "xyz");
    ASSERT_EQ(ReadDbf(&db, 1), 0);
    EXPECT_EQ(PrevFieldStr(&db, "COD", "n"), 0);
    ASSERT_EQ(WriteDbf(&db, 1), 0);
    ASSERT_EQ(CloseBase(&db), 0);

    std::vector<unsigned char> saved = ReadBytes(path);
    ASSERT_EQ(saved.size(), image.size() + 1);
    EXPECT_EQ(std::string(saved.begin() + 65, saved.begin() + 73), "reserved");
    EXPECT_EQ(std::string(saved.begin() + 73, saved.end()), std::string(" n  PP*xyzQQ\x1A"));
}

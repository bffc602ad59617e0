// Custom pages from a fixture page file (GBK, four sections): the column ids, the stored rows with their
// market digits and keys, field, "$" and expression cells, faulty definitions, and the information text.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/logic/custom_page.h"

namespace {

// Returns the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error, which is why LoadSection checks for empty text.
std::string Fixture(const char* name)
{
    std::string path = ZEXW_SOURCE_ROOT "/tests/tables/";
    path += std::string("fixtures/") + name;
#ifdef _WIN32
    // A source root with a leading slash is a Unix path. Wine maps the Unix root to drive Z:, so
    // "/src/tests" becomes "Z:/src/tests".
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
#endif
    // Binary mode matters on Windows, where text mode would turn "\r\n" into "\n" and change the
    // bytes the parser gets.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stands in for the live stock table with fixed answers: four column names, two stocks and one raw
// number. It holds no state, so all tests can share one instance.
struct Context : ICustomPageContext {
    int LookupColumnName(const std::string& name, std::string& title) const override
    {
        const struct {
            const char* name;
            int id;
        } table[] = {{"$ZQDM", 0}, {"$ZQJC", 1}, {"$CJL", 10}, {"$ZGB", 40}};
        // The match is exact, and the title is the name without its "$": "$ZQJC" gives id 1 and
        // the title "ZQJC".
        for (const auto& entry : table) {
            if (name == entry.name) {
                title = entry.name + 1;
                return entry.id;
            }
        }
        // An unknown name keeps its "$" in the title, which the "$NOPE" definition below relies
        // on.
        title = name;
        return -1;
    }
    // Sets the market only when the code is known, so callers must test the index first.
    int FindStock(const std::string& code, int& market) const override
    {
        if (code == "600000") {
            market = 1;
            return 5;
        }
        if (code == "000001") {
            market = 0;
            return 7;
        }
        return -1;
    }
    int StockIndex(int market, const std::string& code) const override
    {
        int found = 0;
        const int index = FindStock(code, found);
        // Testing the index first keeps an unknown code from matching market 0, the start value of
        // found. Code "600000" asked for in market 0 gives -1, since its market is 1.
        return index >= 0 && found == market ? index : -1;
    }
    bool RawValue(int columnId, int stockIndex, double& value) const override
    {
        // The total shares: shown in the table as "15.00亿", behind it the plain number.
        if (columnId == 40 && stockIndex == 5) {
            value = 1.5e9;
            return true;
        }
        return false;
    }
} TheContext;

struct Loaded {
    CCustomPage page;
    std::vector<std::string> messages;
    bool ok = false;
};

// The file text dies when this function returns while the tests go on reading the page, so Load
// must copy whatever it keeps. EXPECT is used because gtest's ASSERT macros cannot stand in a
// function that returns a value.
Loaded LoadSection(int subIndex)
{
    const std::string text = Fixture("cloud00.dat");
    EXPECT_FALSE(text.empty());
    Loaded loaded;
    loaded.ok = loaded.page.Load(text.data(), text.size(), subIndex, TheContext, loaded.messages);
    return loaded;
}

// Evaluates the column's source for one row and hands back only the text; the number is dropped.
// The column index is not checked, so each test asserts the column count first.
std::string Cell(const CCustomPage& page, int row, int column)
{
    float value = 0;
    std::string text;
    page.EvalExpressionColumn(page.columns[column].source, row, TheContext, 2, value, text);
    return text;
}

TEST(CustomPage, SectionWithCodeColumnKeysRowsByStockAndKeepsEveryLine)
{
    Loaded l = LoadSection(1);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(l.messages.empty());
    const CCustomPage& page = l.page;
    ASSERT_EQ(page.columns.size(), 4u);
    EXPECT_EQ(page.columnIds[0], 0);
    EXPECT_EQ(page.columnIds[1], 1);
    EXPECT_EQ(page.columnIds[2], 112);
    // An expression column's id moves with its position: 223 here at position 3, 222 at position 2
    // in the next section.
    EXPECT_EQ(page.columnIds[3], 223);
    EXPECT_EQ(page.codeColumn, 0);
    // Titles stay in the file's GBK bytes, hence the escapes.
    EXPECT_STREQ(page.columns[2].title, "\xca\xd0\xd3\xaf");
    EXPECT_STREQ(page.columns[3].title, "\xcb\xab\xb1\xb6");
    EXPECT_STREQ(page.columns[1].title, "ZQJC");
    EXPECT_EQ(page.columnAlign[1], 0);
    EXPECT_EQ(page.columnAlign[2], 2);

    // The unknown code is skipped; the second line of the same stock stays a row of its own.
    ASSERT_EQ(page.rows.size(), 3u);
    // The stored code carries its market digit in front: market 1 and "600000" give "1600000".
    EXPECT_EQ(page.rows[0], "1600000|x|12.5|");
    EXPECT_EQ(page.rows[1], "1600000|again|20|");
    EXPECT_EQ(page.rows[2], "0000001|y|abc|");
    // The first row of a stock is keyed by its stock index. A repeat cannot share that key, so it
    // gets -1 minus its row number: row 1 becomes -2, which never collides with a stock index.
    EXPECT_EQ(page.rowKeys, (std::vector<int>{5, -2, 7}));
    EXPECT_EQ(page.RowForKey(5), 0);
    EXPECT_EQ(page.RowForKey(-2), 1);
    // Row 1 still leads to stock 5 although its key is -2, so the stock cannot be read from the
    // key alone.
    EXPECT_EQ(page.RowStockIndex(1, TheContext), 5);
    EXPECT_EQ(page.RowStockIndex(2, TheContext), 7);

    EXPECT_EQ(page.GetRowField(0, 2), "12.5");
    // Column 3 is computed, so the row has nothing stored after its last bar.
    EXPECT_EQ(page.GetRowField(0, 3), "");
    EXPECT_DOUBLE_EQ(page.GetRowFieldValue(1, 2), 20);
    EXPECT_DOUBLE_EQ(page.GetRowFieldValue(0, 7), CCustomPage::NoValue);
    EXPECT_EQ(Cell(page, 0, 3), "25.00");
    EXPECT_EQ(Cell(page, 1, 3), "40.00");
    // The field holds "abc", which is no number, so the cell shows an error instead of a figure.
    EXPECT_EQ(Cell(page, 2, 3), "error");
}

TEST(CustomPage, FieldNamesInExpressionsAndAFaultyDefinition)
{
    Loaded l = LoadSection(2);
    ASSERT_TRUE(l.ok);
    // A faulty definition is reported but does not fail the load; the columns read before it stay
    // usable.
    ASSERT_EQ(l.messages.size(), 1u);
    EXPECT_EQ(l.messages[0], "配置文件第13行数据有错误!");
    const CCustomPage& page = l.page;
    ASSERT_EQ(page.columns.size(), 4u);   // the columns before X&Y&F
    EXPECT_EQ(page.columns[0].width, 2);  // "a" + 1: a width of 200 is too wide
    EXPECT_EQ(page.columns[1].width, 10);
    EXPECT_EQ(page.codeColumn, -1);
    // Without a code column no row has a stock, so every key is -1 minus the row number.
    EXPECT_EQ(page.rowKeys, (std::vector<int>{-1, -2}));
    EXPECT_EQ(Cell(page, 0, 2), "12.00");
    EXPECT_EQ(Cell(page, 1, 2), "30.00");
    EXPECT_EQ(Cell(page, 0, 3), "error");  // "A " is not the field name A
    EXPECT_EQ(page.columnIds[2], 222);
}

TEST(CustomPage, LiveNamesGiveRawNumbersAndLongTitlesAreCutAtAWholeCharacter)
{
    Loaded l = LoadSection(3);
    ASSERT_TRUE(l.ok);
    const CCustomPage& page = l.page;
    ASSERT_EQ(page.columns.size(), 4u);
    ASSERT_EQ(page.rows.size(), 1u);
    // The figure is a ten-thousandth of 1.5e9, so the expression works on the raw number and not
    // on the shortened display text.
    EXPECT_EQ(Cell(page, 0, 1), "150000.00");
    EXPECT_EQ(Cell(page, 0, 2), "error");  // no volume: no figure to compute with
    const char* title = page.columns[3].title;
    // One byte for "X" plus 19 two-byte characters makes 39. A 40th byte would be half a
    // character.
    EXPECT_EQ(std::strlen(title), 39u);
    EXPECT_EQ(std::string(title, 3), "X\xc3\xfb");
    EXPECT_EQ(static_cast<unsigned char>(title[37]), 0xb5);  // the 19th character whole
    EXPECT_EQ(static_cast<unsigned char>(title[38]), 0xc4);
}

TEST(CustomPage, SectionsBeforeAndBeyondTheFile)
{
    Loaded first = LoadSection(0);
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(first.page.columns.size(), 1u);
    EXPECT_EQ(first.page.rows, (std::vector<std::string>{"first section row"}));

    // A section past the end loads as an empty page and counts as success, unlike the section
    // without column definitions below, which fails.
    Loaded beyond = LoadSection(7);
    EXPECT_TRUE(beyond.ok);
    EXPECT_TRUE(beyond.page.columns.empty());
    EXPECT_TRUE(beyond.page.rows.empty());

    const char noFields[] = "#$#\n\n1|2\n";
    CCustomPage page;
    std::vector<std::string> messages;
    // The size leaves out the literal's closing zero byte.
    EXPECT_FALSE(page.Load(noFields, sizeof noFields - 1, 0, TheContext, messages));
    EXPECT_EQ(messages, (std::vector<std::string>{"无配置信息"}));
    EXPECT_FALSE(page.loaded);
}

TEST(CustomPage, InformationTextOfEachSubPage)
{
    const std::string text = Fixture("cloud00.f10");
    EXPECT_EQ(CCustomPage::PageInfoText(text.data(), text.size(), 0), "first\r\n提示:按Esc键退回");
    EXPECT_EQ(CCustomPage::PageInfoText(text.data(), text.size(), 1), "second\r\n提示:按Esc键退回");
    // A page without text of its own still gets the line break and the prompt.
    EXPECT_EQ(CCustomPage::PageInfoText(text.data(), text.size(), 2), "\r\n提示:按Esc键退回");
}

TEST(CustomPage, ColumnDefinitions)
{
    // One object serves all three calls, so each successful parse must overwrite what the last one
    // left.
    CustomColumn column;
    EXPECT_EQ(CCustomPage::ParseColumnDefinition(column, "X&Y&F", TheContext), 0);
    EXPECT_EQ(CCustomPage::ParseColumnDefinition(column, "$NOPE&t&D&5", TheContext), 1);
    EXPECT_EQ(column.kind, CustomColumn::Live);
    EXPECT_EQ(column.sourceId, -1);
    EXPECT_STREQ(column.title, "$NOPE");
    EXPECT_EQ(column.format, 2);
    // The asked width of 5 gives way to the title length plus one: "$NOPE" has 5 characters, so 6.
    EXPECT_EQ(column.width, 6);
    // The caret marks an expression and is removed; the blank after it stays, the trailing one
    // goes. The width overflows even 64 bits and falls back to the title length plus one, 2 for
    // "t".
    EXPECT_EQ(CCustomPage::ParseColumnDefinition(column, " ^ A+1 & t & x & 99999999999999999999", TheContext), 1);
    EXPECT_EQ(column.kind, CustomColumn::Expression);
    EXPECT_EQ(column.source, " A+1");
    EXPECT_EQ(column.width, 2);
}

}  // namespace

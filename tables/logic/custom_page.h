// Custom quote pages: page files delivered as data ("cloud%02d.dat", GBK text, sections headed "#$#",
// a column-definition line and data lines of "|"-separated fields) and their information texts
// ("cloud%02d.f10"). This part is windows-free: it parses a page already read (and deciphered) into
// memory, keys its rows, and gives the text and value of field and expression cells. The file side is
// tables/custom_page_file.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The pass phrase of enciphered page files, handed to the file cipher with its terminating zero.
extern const char CustomPagePassPhrase[10];

struct CustomColumn {
    enum Kind { Field = 0, Live = 1, Expression = 2 };
    int index = 0;
    char title[41] = "NULL";
    char spare = 0;
    uint16_t width = 9;
    int format = 0;  // 2 "D" integer, 1 "F" floating point, 0 text
    int kind = Field;
    int sourceId = -1;  // "$" column: its column id (-1 unknown); expression -2; field -1
    std::string source = "NULL";
};

// What the page needs of the market and of the quote table.
class ICustomPageContext {
public:
    // The "$" name table: the column id of a name (-1 when unknown) and its title.
    virtual int LookupColumnName(const std::string& name, std::string& title) const = 0;
    // A stock of either exchange by code, ignoring case: its market byte and stock index, or -1.
    virtual int FindStock(const std::string& code, int& market) const = 0;
    // The stock index of a market digit and a six-character code, or -1.
    virtual int StockIndex(int market, const std::string& code) const = 0;
    // The raw number behind standard column `columnId` for a stock: false when it has none.
    virtual bool RawValue(int columnId, int stockIndex, double& value) const = 0;

protected:
    ~ICustomPageContext() = default;
};

class CCustomPage {
public:
    static const int MaxColumns = 100;
    static const int FieldColumnBase = 110;
    static const int ExpressionColumnBase = 220;
    static const double NoValue;  // a field the row does not have, as a sort key

    // Loads section `subIndex` of a page text. Messages for the user (GBK texts) are appended to
    // `messages`; the result is `loaded`. A sub-index beyond the last section gives an empty page that
    // counts as loaded.
    bool Load(const char* text, size_t length, int subIndex, const ICustomPageContext& context,
              std::vector<std::string>& messages);

    // 1 with the column filled, 0 when the text is not four "&"-separated items.
    static int ParseColumnDefinition(CustomColumn& column, const std::string& text, const ICustomPageContext& context);

    int RowStockIndex(int row, const ICustomPageContext& context) const;
    std::string GetRowField(int row, int column, size_t maximum = 255) const;
    double GetRowFieldValue(int row, int column) const;
    // The row a row key leads to, or -1.
    int RowForKey(int key) const;

    // The expression column's text for a row after substituting field texts and the raw numbers behind
    // "$" names; then its value and its text with `decimals` ("error" and 0 when it cannot be computed).
    std::string SubstituteExpression(const std::string& expression, int row, const ICustomPageContext& context) const;
    bool EvalExpressionColumn(const std::string& expression, int row, const ICustomPageContext& context, int decimals,
                              float& value, std::string& text) const;

    // The information text of sub-page `subIndex` out of an information file's text, with the closing hint.
    static std::string PageInfoText(const char* text, size_t length, int subIndex);

    std::vector<CustomColumn> columns;
    int columnIds[110] = {};
    int columnAlign[MaxColumns] = {};
    std::vector<std::string> rows;
    std::vector<int> rowKeys;  // the key of each row, in file order
    std::map<int, int> rowIndex;
    int codeColumn = -1;
    bool loaded = false;
};

// Copies at most `room` bytes of GBK text without splitting a two-byte character.
std::string CutAtWholeCharacter(const std::string& text, size_t room);
// The same into a buffer of room bytes, terminated (at most room - 1 bytes of text).
void CopyWholeCharacters(char* out, size_t room, const std::string& text);

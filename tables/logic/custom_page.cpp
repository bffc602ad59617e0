// Custom page sections, column definitions, row keys and cells (windows-free).
#include "tables/logic/custom_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text_helpers.h"
#include "tables/logic/expr_calc.h"

// Turns one section of a page text into column definitions and keyed rows, and then answers for
// the cells. Load has to come first: it parses the definition line with ParseColumnDefinition and
// fills columns, rows, codeColumn and the key map that the other members read. Rows are kept as
// text and split again at each access. An expression cell is built by replacing names with the
// row's values in SubstituteExpression and handing the outcome to CExprCalc. ParseColumnDefinition
// and PageInfoText are static and need no loaded page.
const char CustomPagePassPhrase[10] = "qmr_vk_dw";
// GetRowFieldValue returns this for a row or field that does not exist; a field that exists but is
// empty gives 0 instead.
const double CCustomPage::NoValue = 7654321.0;

namespace {

// A longer line ends the reading in Load, but the rows collected before it stay and the page still
// counts as loaded.
const size_t MaxLineLength = 1022;
// One more than MaxLineLength, because Load may insert a market digit into a line of full length.
const size_t MaxRowLength = 1023;

// These characters end a name in SubstituteExpression; a blank does not, so a name may contain
// blanks.
bool IsOperator(char c) { return c == '(' || c == ')' || c == '+' || c == '-' || c == '*' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Walks from the start, since a byte in the middle cannot be told to be a first or second half by
// itself. With room 3 and two double-byte characters the second would end at 4, so 2 bytes are
// returned.
std::string CutAtWholeCharacter(const std::string& text, size_t room)
{
    size_t at = 0;
    while (at < text.size()) {
        // A lead byte that is the last byte of the text counts as one, which keeps the position
        // from passing the end.
        const size_t step = static_cast<unsigned char>(text[at]) >= 0x81 && at + 1 < text.size() ? 2 : 1;
        if (at + step > room) break;
        at += step;
    }
    return text.substr(0, at);
}

// The buffer must have at least one byte: room - 1 is unsigned and would wrap at 0.
void CopyWholeCharacters(char* out, size_t room, const std::string& text)
{
    const std::string cut = CutAtWholeCharacter(text, room - 1);
    std::memcpy(out, cut.c_str(), cut.size() + 1);
}

// Resets the column first, so a refused text leaves the defaults. "^X+Y&T&F&8" gives an expression
// column with source "X+Y", title "T", format 1 and width 9.
int CCustomPage::ParseColumnDefinition(CustomColumn& column, const std::string& text, const ICustomPageContext& context)
{
    column = CustomColumn();
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('&', start);
        const size_t length = end == std::string::npos ? std::string::npos : end - start;
        // Empty items are kept, so "A&B&&" still has the four items the check below demands.
        items.push_back(TrimmedText(text.substr(start, length), kLineBlanks));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (items.size() != 4) return 0;
    std::string title;
    if (!items[0].empty() && items[0][0] == '$') {
        column.kind = CustomColumn::Live;
        column.sourceId = context.LookupColumnName(items[0], title);
        // A "$" name that is not known serves as its own title; the second item is not used for
        // "$" columns.
        if (column.sourceId < 0) title = items[0];
    } else if (!items[0].empty() && items[0][0] == '^') {
        column.kind = CustomColumn::Expression;
        column.source = items[0].substr(1);
        column.sourceId = -2;
        title = items[1];
    } else {
        column.kind = CustomColumn::Field;
        column.source = items[0];
        column.sourceId = -1;
        title = items[1];
    }
    const std::string cut = CutAtWholeCharacter(title, sizeof column.title - 1);
    std::memcpy(column.title, cut.c_str(), cut.size() + 1);
    column.format = items[2].empty() ? 0 : items[2][0] == 'D' ? 2 : items[2][0] == 'F' ? 1 : 0;
    const long n = std::strtol(items[3].c_str(), nullptr, 10);
    // Widths 0 to 119 are taken plus one; a negative or larger number falls back to the title
    // length plus one. An empty item reads as 0 and gives width 1.
    column.width =
        n >= 120 || n < 0 ? static_cast<uint16_t>(std::strlen(column.title) + 1) : static_cast<uint16_t>(n + 1);
    return 1;
}

// Scans line by line, counting headings until the wanted section is reached. The line after its
// heading defines the columns, the others are rows. Everything from an earlier load is cleared
// first, so a failed load leaves no old rows behind.
bool CCustomPage::Load(const char* text, size_t length, int subIndex, const ICustomPageContext& context,
                       std::vector<std::string>& messages)
{
    loaded = false;
    columns.clear();
    rows.clear();
    rowKeys.clear();
    rowIndex.clear();
    codeColumn = -1;
    for (int& id : columnIds) id = -1;
    for (int& align : columnAlign) align = 0;

    int section = -1;
    int lineNumber = 0;
    bool definitionNext = false;
    bool columnsRead = false;
    size_t at = 0;
    while (at < length) {
        const char* newline = static_cast<const char*>(std::memchr(text + at, '\n', length - at));
        const size_t end = newline ? static_cast<size_t>(newline - text) : length;
        if (end - at > MaxLineLength) break;
        const std::string line(text + at, end - at);
        at = end + 1;
        ++lineNumber;
        if (line.compare(0, 3, "#$#") == 0) {
            ++section;
            // The heading of the following section ends the scan, so later sections are never
            // parsed.
            if (section > subIndex) break;
            definitionNext = section == subIndex;
            continue;
        }
        if (section != subIndex) continue;
        if (definitionNext) {
            definitionNext = false;
            columnsRead = true;
            const std::vector<std::string> fields = SplitTrimmed(line, '|', MaxColumns);
            // This return leaves loaded false, as set at the top.
            if (fields.empty()) {
                messages.push_back("无配置信息");
                return false;
            }
            for (size_t k = 0; k < fields.size(); ++k) {
                CustomColumn column;
                // A bad definition reports its line and drops this column and those after it; the
                // earlier columns stay and the rows are still read.
                if (!ParseColumnDefinition(column, fields[k].substr(0, 127), context)) {
                    char message[64];
                    std::snprintf(message, sizeof message, "配置文件第%d行数据有错误!", lineNumber);
                    messages.push_back(message);
                    break;
                }
                // Parsing stops at the first bad column, so k is both the place in columns and the
                // field number in a row.
                column.index = static_cast<int>(k);
                columnAlign[k] = column.format != 0 ? 2 : 0;
                // Column id 0 marks the stock code; if several columns have it, the last one
                // counts.
                if (column.kind == CustomColumn::Live && column.sourceId == 0) codeColumn = static_cast<int>(k);
                columns.push_back(column);
            }
            continue;
        }
        // Matters for sub-index -1 only, which equals the starting section before a definition
        // line has been seen.
        if (!columnsRead) continue;
        std::string row = TrimmedText(line, kLineBlanks);
        if (row.empty()) continue;
        // On a page with a code column, a row is dropped if it is too short to have a code or if
        // FindStock does not know the code.
        if (codeColumn >= 0) {
            const std::vector<std::string> fields = SplitTrimmed(row.substr(0, 1024), '|', MaxColumns);
            if (static_cast<size_t>(codeColumn) >= fields.size()) continue;
            int market = 0;
            if (context.FindStock(fields[codeColumn], market) < 0) continue;
            // The market digit goes just before the code field.
            size_t fieldStart = 0;
            for (int k = 0; k < codeColumn; ++k) fieldStart = row.find('|', fieldStart) + 1;
            while (fieldStart < row.size() && (row[fieldStart] == ' ' || row[fieldStart] == '\t')) ++fieldStart;
            // With the code in column 1 and market 1, "a| 600000|5" becomes "a| 1600000|5", the
            // seven-character form RowStockIndex expects.
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(fieldStart), static_cast<char>('0' + market));
        }
        const int r = static_cast<int>(rows.size());
        // The row must be stored before RowStockIndex is asked, as that reads it from rows.
        // Without a stock index, row 0 gets key -1, row 1 key -2, so such keys cannot meet a stock
        // index.
        rows.push_back(row);
        int key = RowStockIndex(r, context);
        // A second line for a stock already shown keeps a key of its own, so both rows keep their data.
        if (key < 0 || rowIndex.count(key)) key = -(r + 1);
        rowKeys.push_back(key);
        rowIndex[key] = r;
    }
    for (size_t k = 0; k < columns.size(); ++k) {
        const CustomColumn& column = columns[k];
        // Column 3 gets id 113 as a field or 223 as an expression. With at most 100 columns the
        // two ranges, 110 to 209 and 220 to 319, cannot overlap.
        columnIds[k] = column.kind == CustomColumn::Field        ? FieldColumnBase + static_cast<int>(k)
                       : column.kind == CustomColumn::Expression ? ExpressionColumnBase + static_cast<int>(k)
                                                                 : column.sourceId;
    }
    loaded = true;
    return true;
}

// Takes the first character as the market and the next six as the code, and ignores the rest.
// Returns -1 for a page without a code column or a field shorter than seven characters.
int CCustomPage::RowStockIndex(int row, const ICustomPageContext& context) const
{
    if (codeColumn < 0) return -1;
    const std::string field = GetRowField(row, codeColumn, 64);
    if (field.size() < 7 || field[0] < '0' || field[0] > '9') return -1;
    return context.StockIndex(field[0] - '0', field.substr(1, 6));
}

std::string CCustomPage::GetRowField(int row, int column, size_t maximum) const
{
    if (row < 0 || static_cast<size_t>(row) >= rows.size() || column < 0) return std::string();
    const std::vector<std::string> fields = SplitTrimmed(rows[row].substr(0, MaxRowLength), '|', MaxColumns);
    if (static_cast<size_t>(column) >= fields.size()) return std::string();
    return fields[column].substr(0, maximum);
}

// Text that does not start with a number reads as 0, and trailing text after a number is ignored.
double CCustomPage::GetRowFieldValue(int row, int column) const
{
    if (row < 0 || static_cast<size_t>(row) >= rows.size() || column < 0) return NoValue;
    const std::vector<std::string> fields = SplitTrimmed(rows[row].substr(0, MaxRowLength), '|', MaxColumns);
    if (static_cast<size_t>(column) >= fields.size()) return NoValue;
    return std::atof(fields[column].c_str());
}

int CCustomPage::RowForKey(int key) const
{
    const auto found = rowIndex.find(key);
    return found == rowIndex.end() ? -1 : found->second;
}

// With field A holding 3 and $B having the raw number 1.5, "(A+$B)*2" becomes "(3+1.5)*2". Digits,
// operators and other characters are copied as they are.
std::string CCustomPage::SubstituteExpression(const std::string& expression, int row,
                                              const ICustomPageContext& context) const
{
    std::string out;
    size_t at = 0;
    while (at < expression.size()) {
        const char c = expression[at];
        if (c != '$' && !IsLetter(c)) {
            out += c;
            ++at;
            continue;
        }
        size_t end = at + 1;
        while (end < expression.size() && !IsOperator(expression[end])) ++end;
        const std::string name = expression.substr(at, end - at);
        at = end;
        if (c == '$') {
            // The raw number, never the shown text (units, marks): an unknown name or a missing value
            // leaves text the evaluator refuses.
            std::string title;
            const int id = context.LookupColumnName(CutAtWholeCharacter(name, 40), title);
            double value = 0;
            const int stock = RowStockIndex(row, context);
            if (id >= 0 && stock >= 0 && context.RawValue(id, stock, value)) {
                char number[40];
                // Fifteen digits keep the precision; a small number may come out as "1e-05", which
                // the evaluator reads because it turns the text to upper case first.
                std::snprintf(number, sizeof number, "%.15g", value);
                out += number;
            } else {
                // The evaluator refuses a second minus after a unary one, so these dashes fail
                // wherever they stand in the expression.
                out += "----";
            }
            continue;
        }
        bool replaced = false;
        // Names are compared exactly, and the first field column with that source wins.
        for (const CustomColumn& column : columns) {
            if (column.kind == CustomColumn::Field && column.source == name) {
                out += GetRowField(row, column.index);
                replaced = true;
                break;
            }
        }
        // Function names such as ABS, and the exponent in 1E5, pass through here unchanged unless
        // a field has that name.
        if (!replaced) out += name;
    }
    return out;
}

bool CCustomPage::EvalExpressionColumn(const std::string& expression, int row, const ICustomPageContext& context,
                                       int decimals, float& value, std::string& text) const
{
    CExprCalc calc(SubstituteExpression(expression, row, context));
    calc.Evaluate();
    // The limits lie just inside the range of a float, so the cast below cannot overflow; the
    // negated form also refuses a NaN.
    if (calc.resultInvalid || !(calc.result > -3.4e38 && calc.result < 3.4e38)) {
        value = 0;
        text = "error";
        return false;
    }
    value = static_cast<float>(calc.result);
    char number[64];
    // Prints the value after its cast to float, so text and number agree. At most 39 digits, a
    // sign, a point and 6 decimals fit the buffer.
    std::snprintf(number, sizeof number, "%.*f",
                  decimals < 0   ? 0
                  : decimals > 6 ? 6
                                 : decimals,
                  static_cast<double>(value));
    text = number;
    return true;
}

// Looks for the mark anywhere, not just at a line start as Load does. In "#$#A#$#B" sub-index 1
// gives "B"; a section that does not exist gives the hint alone.
std::string CCustomPage::PageInfoText(const char* text, size_t length, int subIndex)
{
    const std::string whole(text, length);
    std::string part;
    size_t at = 0;
    int found = -1;
    while (found < subIndex) {
        const size_t next = whole.find("#$#", at);
        if (next == std::string::npos) {
            at = std::string::npos;
            break;
        }
        at = next + 3;
        ++found;
    }
    if (at != std::string::npos) {
        const size_t end = whole.find("#$#", at);
        part = whole.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return part + "\r\n提示:按Esc键退回";
}

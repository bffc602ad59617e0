// The custom-page rows holding a stock, the block kinds and the jump key (windows-free).
#include "tables/logic/stock_blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/text_helpers.h"
#include "tables/logic/custom_page.h"

namespace {

const size_t kMaxPageLine = 1022;  // as the quote grid reads page lines
const size_t kMaxPageFields = 100;

}  // namespace

const char* BlockKindText(int subIndex)
{
    if (subIndex < 100) return "自定";
    if (subIndex < 200) return "地区";
    if (subIndex < 300) return "行业";
    if (subIndex < 400) return "概念";
    return "组合";
}

int SearchPageText(const char* text, size_t length, int group, const std::string& groupName,
                   const std::string* itemNames, int itemCount, int stock, const ICustomPageContext& context,
                   PageHit* out, int count, int capacity)
{
    if (!text || !out) return count;
    int section = -1;
    int keptRows = 0;  // the section's rows as the quote grid keeps and numbers them
    bool definitionNext = false;
    int codeColumn = -1;
    size_t at = 0;
    while (at < length && count < capacity) {
        const char* newline = static_cast<const char*>(std::memchr(text + at, '\n', length - at));
        const size_t end = newline ? static_cast<size_t>(newline - text) : length;
        if (end - at > kMaxPageLine)
            break;  // the grid stops loading the page at such a line: no row after it exists there
        std::string line(text + at, end - at);
        at = end + 1;
        if (line.compare(0, 3, "#$#") == 0) {
            ++section;
            if (section > itemCount - 1) break;
            definitionNext = true;
            codeColumn = -1;
            keptRows = 0;
            continue;
        }
        if (section < 0) continue;
        if (definitionNext) {
            definitionNext = false;
            const std::vector<std::string> fields = SplitTrimmed(TrimmedText(line, kLineBlanks), '|', kMaxPageFields);
            if (fields.empty()) return count;
            for (size_t k = 0; k < fields.size(); ++k) {
                CustomColumn column;
                if (!CCustomPage::ParseColumnDefinition(column, fields[k].substr(0, 127), context)) break;
                if (column.kind == CustomColumn::Live && column.sourceId == 0) codeColumn = static_cast<int>(k);
            }
            continue;
        }
        if (codeColumn < 0) continue;  // a section without a code column is not searched
        const std::string row = TrimmedText(line, kLineBlanks);
        if (row.empty()) continue;
        const std::vector<std::string> fields = SplitTrimmed(row, '|', kMaxPageFields);
        if (static_cast<size_t>(codeColumn) >= fields.size()) continue;
        int market = 0;
        const int found = context.FindStock(fields[static_cast<size_t>(codeColumn)], market);
        if (found < 0) continue;  // the grid leaves the line out too
        ++keptRows;
        if (found != stock) continue;
        PageHit& hit = out[count++];
        hit.group = group;
        CopyWholeCharacters(hit.groupName, sizeof hit.groupName, groupName);
        hit.row = static_cast<short>(std::min(keptRows, 32767));
        hit.section = static_cast<short>(section);
        CopyWholeCharacters(hit.sectionName, sizeof hit.sectionName, itemNames[section]);
    }
    return count;
}

int64_t PageHitJumpKey(int group, int section, int row)
{
    return (static_cast<int64_t>(group) * 64 + section) * 2097152 + row;
}

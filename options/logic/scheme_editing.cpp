/*
 * Holds the tables behind the appearance page and edits the scheme data that callers pass in. The
 * entry table maps one listed name to one or two slots of a scheme's colour array, and
 * SetEntryColor writes through that mapping. SaveSchemeAs and DeleteScheme change the caller's
 * scheme table in place and report a result code plus an optional index.
 */
#include "options/logic/scheme_editing.h"

#include "base/text_helpers.h"
#include "options/logic/option_values.h"

namespace {

// Red sits in the low byte, as in a COLORREF: Rgb(255, 128, 0) gives 0x80FF.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

// The place in this table is the entry number SetEntryColor takes, so reordering rows changes what
// a number means.
const ColorEntry kColorEntries[kColorEntryCount] = {
    {"背景色", {0, 21}},
    {"阳线及上涨字", {3, 26}},
    {"阴线", {4, -1}},
    {"下跌字", {6, 27}},
    {"平线", {5, 28}},
    {"其它线", {8, -1}},
    {"坐标轴,框", {1, -1}},
    {"大标题", {7, -1}},
    {"坐标文字颜色", {2, -1}},
    {"成交量颜色", {18, 30}},
    {"图形文字", {9, -1}},
    {"高亮背景色", {10, -1}},
    {"画线工具画线", {11, -1}},
    {"指标输出1颜色", {12, -1}},
    {"指标输出2颜色", {13, -1}},
    {"指标输出3颜色", {14, -1}},
    {"指标输出4颜色", {15, -1}},
    {"指标输出5颜色", {16, -1}},
    {"指标输出6颜色", {17, -1}},
    {"行情表框线(与背景相同则隐去)", {22, -1}},
    {"行情表选中线", {23, -1}},
    {"行情表固定行列文本", {24, -1}},
    {"行情表固定行列排序箭头", {25, -1}},
    {"行情表股票代码和名称", {29, -1}},
    {"行情表其它颜色/自选股颜色", {31, -1}},
    {"资料和资讯文本", {32, -1}},
    {"功能树文本", {34, -1}},
    {"资料、资讯和功能树背景", {35, 33}},
};

const uint32_t kPaletteColors[kPaletteCount] = {
    Rgb(0, 0, 0),       Rgb(255, 255, 255), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),
    Rgb(255, 255, 0),   Rgb(0, 255, 255),   Rgb(255, 0, 255), Rgb(128, 128, 0), Rgb(128, 128, 128),
    Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(0, 0, 128),   Rgb(0, 128, 0),   Rgb(128, 0, 0),
    Rgb(192, 192, 192), Rgb(128, 0, 255),   Rgb(255, 0, 128), Rgb(0, 128, 255), Rgb(0, 255, 128),
    Rgb(128, 255, 0),   Rgb(255, 128, 0),   Rgb(0, 128, 192), Rgb(0, 192, 128), Rgb(128, 192, 0),
};

bool SetEntryColor(SchemeColors& colors, int entry, uint32_t color)
{
    if (entry < 0 || entry >= kColorEntryCount) return false;
    // The -1 of a single-slot entry is skipped here: entry 0 writes slots 0 and 21, entry 2 only
    // slot 4.
    for (int c : kColorEntries[entry].colors)
        if (c >= 0 && c < kSchemeColorCount) colors.colors[c] = color;
    return true;
}

SaveSchemeResult SaveSchemeAs(SchemeTable& table, const std::string& name, const SchemeColors& colors, int* index)
{
    const std::string trimmed = TrimmedText(name);
    if (trimmed.empty()) return SaveSchemeResult::Empty;
    // Cut on a character boundary: half a double-byte character would show as a stray glyph.
    const std::string cut = CutGbk(trimmed, 20);
    // The cut name is compared, so a name over 20 bytes matches by its kept part. This search
    // precedes the limit test, which lets a full table still take new colours for an existing
    // scheme.
    for (size_t i = 0; i < table.schemes.size(); ++i)
        if (TrimmedText(table.schemes[i].name) == cut) {
            table.schemes[i].colors = colors;
            if (index) *index = static_cast<int>(i);
            return SaveSchemeResult::Replaced;
        }
    if (static_cast<int>(table.schemes.size()) >= kMaxSchemes) return SaveSchemeResult::Full;
    table.schemes.push_back(SchemeEntry{cut, colors});
    if (index) *index = static_cast<int>(table.schemes.size()) - 1;
    return SaveSchemeResult::Added;
}

DeleteSchemeResult DeleteScheme(SchemeTable& table, int n, int* chosen)
{
    // Tested before the range, so the scheme in use answers InUse even when its number is below 6.
    if (n == table.current) return DeleteSchemeResult::InUse;
    if (n < 6 || n >= static_cast<int>(table.schemes.size())) return DeleteSchemeResult::Refused;
    table.schemes.erase(table.schemes.begin() + n);
    // Erasing moves every later scheme down by one: with 8 in use and 6 removed, the same scheme
    // is now number 7.
    if (n < table.current) --table.current;
    // n is at least 6 here, so the result is at least 5 and names an existing scheme.
    if (chosen) *chosen = n - 1;
    return DeleteSchemeResult::Deleted;
}

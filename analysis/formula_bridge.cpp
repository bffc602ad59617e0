// The client's side of the formula engine.
#include "analysis/formula_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most room - 1 bytes of text without splitting a double-byte character, then a NUL.
void CopyGbk(char* dst, size_t room, const char* text)
{
    // A double-byte character is taken whole or not at all. With room 21 the limit is 20 bytes:
    // after 19 single bytes a two-byte character would need 21, so the copy ends at 19. A lead
    // byte that ends the text has no partner and counts as one byte. room must be at least 1,
    // since the NUL needs a place and room - 1 is unsigned.
    size_t len = std::strlen(text), i = 0;
    while (i < len) {
        size_t step = (static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < len) ? 2 : 1;
        if (i + step > room - 1) break;
        i += step;
    }
    std::memcpy(dst, text, i);
    dst[i] = 0;
}

// Joins name and description with nothing between them. Both record fields are read with strnlen,
// because a text that fills its field may have no NUL after it. The lookup is in kind 0, so names
// of other kinds give the placeholder.
std::string NameText(CalcInterface& calc, const char* name)
{
    const tag_INDEXINFO* r = calc.GetIndexInfo(0, name);
    if (!r) return "未知指标";
    return std::string(r->name, strnlen(r->name, sizeof r->name)) +
           std::string(r->description, strnlen(r->description, sizeof r->description));
}

// name and description are copied into the record and cut to their fields, but usage is kept as a
// pointer, so it must outlive the record; the string literals of SpecialLineTable do. The memset
// leaves paramCount at 0, so loops over the parameters do nothing.
tag_INDEXINFO MakeSpecial(int number, const char* name, const char* description, const char* usage)
{
    tag_INDEXINFO r;
    std::memset(&r, 0, sizeof r);
    r.number = static_cast<int16_t>(number);
    r.kind = 5;
    CopyGbk(r.name, sizeof r.name, name);
    CopyGbk(r.description, sizeof r.description, description);
    r.displayFlags = 2;
    r.paramText = "";
    r.usageText = usage;
    r.stateFlags = 1;
    return r;
}

}  // namespace

const char* const kFormulaNotCompiledText = "公式编译未通过!";

// The index is not checked against the number of records; callers stay below GetIndexNum as
// FindIndexRecord does. A null first record gives null for every index.
const tag_INDEXINFO* IndexRecordAt(const tag_INDEXINFO* first, int i) { return first ? first + i : nullptr; }
tag_INDEXINFO* IndexRecordAt(tag_INDEXINFO* first, int i) { return first ? first + i : nullptr; }

// The comparison is limited to the field size, so a name that fills the field without a NUL still
// matches. Of two records with the same name the first wins. The result points into the engine's
// own record, so writing through it changes the live formula.
tag_INDEXINFO* FindIndexRecord(CalcInterface& calc, uint8_t kind, const char* name)
{
    tag_INDEXINFO* first = calc[kind];
    int n = calc.GetIndexNum(kind);
    for (int i = 0; i < n && first && name; ++i) {
        tag_INDEXINFO* r = IndexRecordAt(first, i);
        if (std::strncmp(r->name, name, sizeof r->name) == 0) return r;
    }
    return nullptr;
}

// A bad parameter number or period code reads as 0, which a caller cannot tell from a stored 0.
float GetParamValue(const tag_INDEXINFO* record, int param, int periodCode)
{
    if (!record || param < 0 || param >= CALC_MAX_PARAMS || periodCode < 0 || periodCode >= CALC_PERIOD_COUNT) return 0;
    return record->params[param].value[periodCode];
}

void SetParamValue(tag_INDEXINFO* record, int param, int periodCode, float value)
{
    if (!record || param < 0 || param >= CALC_MAX_PARAMS || periodCode < 0 || periodCode >= CALC_PERIOD_COUNT) return;
    record->params[param].value[periodCode] = value;
}

// Stops at the smallest of count, the record's paramCount and CALC_MAX_PARAMS: with 6 values and
// paramCount 3, three are written. The values are not clamped to the parameter's range here, and
// slots of other periods stay as they are.
void StoreConditionParams(tag_INDEXINFO* record, int periodCode, const float* values, int count)
{
    if (!record || !values) return;
    for (int p = 0; p < count && p < record->paramCount && p < CALC_MAX_PARAMS; ++p)
        SetParamValue(record, p, periodCode, values[p]);
}

bool FormulaNotCompiled(const tag_INDEXINFO* record)
{
    return record && (record->stateFlags & CALC_STATE_NOT_COMPILED) != 0;
}

std::vector<IndicatorGroup> IndicatorGroups(CalcInterface& calc)
{
    // The first call passes no buffer and gets the number of nodes to make room for; a negative
    // answer counts as 0. The second call fills the buffer, which is then cut if fewer nodes came
    // back, so that blank nodes are not matched against a nameless group.
    std::vector<FormulaTreeNode> nodes(static_cast<size_t>(std::max(calc.GetTreeInfo(nullptr, 0, -1), 0)));
    if (!nodes.empty()) {
        const size_t filled = static_cast<size_t>(std::max(calc.GetTreeInfo(nodes.data(), 0, -1), 0));
        if (filled < nodes.size()) nodes.resize(filled);
    }
    std::vector<IndicatorGroup> groups;
    const int count = calc.GetTypeNum();
    for (int t = 0; t < count; ++t) {
        const char* name = calc.GetTypeName(t);
        // The group starts with its own number as category and keeps it when the tree has no node
        // of its name. For example, group 4 whose node has id 9 ends with category 9; without that
        // node it stays 4.
        IndicatorGroup group{name ? name : "", t};
        for (const FormulaTreeNode& node : nodes)
            if (std::string(node.name, strnlen(node.name, sizeof node.name)) == group.name) {
                group.category = node.id;
                break;
            }
        groups.push_back(group);
    }
    return groups;
}

// When two groups carry the same category, the one earlier in the list is returned.
int IndicatorGroupOf(const std::vector<IndicatorGroup>& groups, int category)
{
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].category == category) return static_cast<int>(g);
    return -1;
}

bool IsNoData(float value) { return IsCalcNoData(value); }

// The magnitude counts, so -1 holds as well as 1, while 0.05 does not. The marker is ruled out
// before its value is used as a number.
bool ConditionHolds(float value) { return !IsNoData(value) && std::fabs(value) > 0.1; }

// The tolerance absorbs rounding in the calculation: 1.00005 is a signal, 0.999 is not.
bool TradingSignal(float value) { return !IsNoData(value) && std::fabs(value - 1.0) < 0.0001; }

FormulaOutputs::FormulaOutputs(CalcInterface& calc, int barCount, int lines) : m_calc(calc)
{
    // Entries beyond the requested lines stay null, so Line returns null for them and the
    // destructor has no stray pointers to pass on.
    for (float*& p : m_out) p = nullptr;
    // The engine takes a 16-bit length. Without the clamp a count of 65536 would wrap to 0; with
    // it, 70000 asks for 65535.
    uint16_t n = static_cast<uint16_t>(barCount < 0 ? 0 : barCount > 65535 ? 65535 : barCount);
    for (int k = 0; k < lines && k < CALC_MAX_LINES; ++k) m_out[k] = calc.Allocfloat(n);
}

// The arrays go back to the engine that allocated them. It is held by reference, so it must
// outlive this object.
FormulaOutputs::~FormulaOutputs()
{
    for (float* p : m_out) m_calc.Freefloat(p);
}

// The table is built on the first call and lives until the process ends, so callers may keep
// pointers into it. Row and number agree, which lets CIndexUsageDlg index it by formula number; a
// new row must keep that and raise kSpecialLineCount.
const tag_INDEXINFO* SpecialLineTable()
{
    static const tag_INDEXINFO table[kSpecialLineCount] = {
        MakeSpecial(0, "EQUVOL", "等量图", "以成交量决定K线宽度的价格图。"),
        MakeSpecial(1, "EQUK", "等量Ｋ线", "以成交量决定实体宽度的K线图。"),
        MakeSpecial(2, "CAN", "压缩图", "把价格走势压缩显示的图形。"),
        MakeSpecial(3, "OX", "圈叉图", "以圈表示下跌、叉表示上涨的点数图。"),
        MakeSpecial(4, "OXHL", "高低圈叉图", "以最高价和最低价绘制的圈叉图。"),
        MakeSpecial(5, "TPO", "四度空间", "按价位统计成交时间的分布图。"),
        MakeSpecial(6, "TBL", "新三价线", "收盘价突破前三根线时才画新线的图形。"),
        MakeSpecial(7, "TOW", "宝塔线", "以收盘价的涨跌画出的黑白棒线。"),
    };
    return table;
}

CommonIndicatorList DefaultCommonIndicators()
{
    static const char* const names[kCommonIndicatorCount] = {
        "MACD", "DMI", "DMA", "FSL", "TRIX", "BRAR", "CR",  "VR",  "OBV",  "ASI", "EMV",
        "WVAD", "RSI", "WR",  "SAR", "KDJ",  "CCI",  "ROC", "MTM", "BOLL", "PSY", "MCST",
    };
    CommonIndicatorList list;
    std::memset(&list, 0, sizeof list);
    // At most 13 of the 14 bytes are written, so the zero from the memset always ends the name.
    for (int i = 0; i < kCommonIndicatorCount; ++i) std::strncpy(list.names[i], names[i], 13);
    list.count = kCommonIndicatorCount;
    return list;
}

void FillBigMenuIndicatorNames(CalcInterface& calc, const CommonIndicatorList& list, BigMenuItem* items, int itemCount,
                               BigMenuPage& section)
{
    // The count comes from the user's list, so it is forced into 0 to 22 before it indexes names.
    int count = list.count < 0 ? 0 : list.count > kCommonIndicatorCount ? kCommonIndicatorCount : list.count;
    for (int i = 0; i < count; ++i) {
        int at = section.firstItem + i;
        if (!items || at < 0 || at >= itemCount) break;
        char name[15];
        // A stored name may use all 14 bytes without a NUL, so it is copied into 15 bytes and
        // ended here before the lookup.
        std::memcpy(name, list.names[i], 14);
        name[14] = 0;
        // The copy starts after the 3-byte key so that the key survives; room 21 means 20 bytes of
        // text and the NUL.
        CopyGbk(items[at].text + 3, 21, NameText(calc, name).c_str());
    }
    section.itemCount = static_cast<int16_t>(count);
}

void FillIndicatorMenuNames(CalcInterface& calc, const CommonIndicatorList& list, FunctionMenuEntry* entries,
                            int entryCount)
{
    // Entry 301 marks where the names begin. The following entries are filled by position without
    // a look at their ids, so the table must keep them together. Without a 301 nothing is written.
    int first = -1;
    for (int i = 0; i < entryCount && entries; ++i) {
        if (entries[i].id == 301) {
            first = i;
            break;
        }
    }
    if (first < 0) return;
    int count = list.count < 0 ? 0 : list.count > kCommonIndicatorCount ? kCommonIndicatorCount : list.count;
    for (int i = 1; i <= count && first + i - 1 < entryCount; ++i) {
        char name[15];
        std::memcpy(name, list.names[i - 1], 14);
        name[14] = 0;
        std::string text;
        // The lookup is made before formatting so that an unknown name shows the bare placeholder,
        // without the ".3" number in front. For i = 1 a known name starts with ".301 ".
        if (calc.GetIndexInfo(0, name)) {
            char buf[128];
            std::snprintf(buf, sizeof buf, ".3%02d %s", i, NameText(calc, name).c_str());
            text = buf;
        } else {
            text = "未知指标";
        }
        // buf is longer than the entry, so the visible cut is made here, to 39 bytes on a
        // character boundary.
        CopyGbk(entries[first + i - 1].text, sizeof entries[0].text, text.c_str());
    }
}

void FillBigMenuInfoNames(const std::vector<std::string>& sourceNames, bool infoHost, bool webInfo, bool outsideInfo,
                          BigMenuItem* items, int itemCount, const BigMenuPage& section)
{
    // Collecting the texts first leaves no gap for a source that is switched off: with two source
    // names and just outsideInfo set, that text lands at firstItem + 2. The section's item count
    // is left to the caller.
    std::vector<std::string> texts;
    for (const std::string& s : sourceNames) texts.push_back(s);
    if (infoHost) texts.push_back("财经资讯树");
    if (webInfo) texts.push_back("网站资讯");
    if (outsideInfo) texts.push_back("外挂资讯");
    for (size_t i = 0; i < texts.size(); ++i) {
        int at = section.firstItem + static_cast<int>(i);
        if (!items || at < 0 || at >= itemCount) break;
        CopyGbk(items[at].text, 71, texts[i].c_str());
    }
}

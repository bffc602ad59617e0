// What the client's analysis code uses of the formula engine: the formula record read and written
// in place, the formula kinds and period list, the no-value marker and the signal tests, the
// client's special-line formulas, the common-indicator list and the menu-name fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/logic/period_list.h"
#include "libs/ZCalc/calc_interface.h"

// --- Formula records. Records of one kind lie sizeof(tag_INDEXINFO) apart. ---
const tag_INDEXINFO* IndexRecordAt(const tag_INDEXINFO* first, int i);
tag_INDEXINFO* IndexRecordAt(tag_INDEXINFO* first, int i);
// Walks the records of a kind comparing names; null when none has the name.
tag_INDEXINFO* FindIndexRecord(CalcInterface& calc, uint8_t kind, const char* name);
float GetParamValue(const tag_INDEXINFO* record, int param, int periodCode);
void SetParamValue(tag_INDEXINFO* record, int param, int periodCode, float value);
// A stored condition's parameters written for a run over bars of the period code: the same slot
// the chart and the parameter panel use.
void StoreConditionParams(tag_INDEXINFO* record, int periodCode, const float* values, int count);
// The record's state forbids a calculation ("公式编译未通过!").
bool FormulaNotCompiled(const tag_INDEXINFO* record);
extern const char* const kFormulaNotCompiledText;

// --- Indicator groups: the categories the 指标 page and the indicator chooser list, 0 to GetTypeNum() - 1,
// named GetTypeName. An indicator's category byte is the id of the engine's formula-tree node that files it
// (the number its formula file keeps), so each group carries the id of the kind-0 node of its name; a group
// the tree has no node for takes the indicators whose byte is the group's own number. ---
struct IndicatorGroup {
    std::string name;
    int category;  // the category byte of the indicators filed under the group
};
std::vector<IndicatorGroup> IndicatorGroups(CalcInterface& calc);
// The group (its position in groups) that files an indicator of this category byte; -1 when none does.
int IndicatorGroupOf(const std::vector<IndicatorGroup>& groups, int category);

// --- Periods: analysis/logic/period_list.h. ---

// --- No value and signals (bit patterns, never float comparisons of the marker). ---
bool IsNoData(float value);
// Condition (kind 1): a value that is there and whose magnitude exceeds 0.1.
bool ConditionHolds(float value);
// Trading system (kind 2): a value within 0.0001 of 1.
bool TradingSignal(float value);

// --- One calculation: 16 output arrays from the engine, freed on destruction. ---
class FormulaOutputs {
public:
    // lines: how many arrays to allocate (conditions 1, trading systems 4, indicators 16).
    FormulaOutputs(CalcInterface& calc, int barCount, int lines);
    ~FormulaOutputs();
    FormulaOutputs(const FormulaOutputs&) = delete;
    FormulaOutputs& operator=(const FormulaOutputs&) = delete;
    float** Arrays() { return m_out; }
    const float* Line(int k) const { return k >= 0 && k < CALC_MAX_LINES ? m_out[k] : nullptr; }

private:
    CalcInterface& m_calc;
    float* m_out[CALC_MAX_LINES];
};

// --- The client's special-line formulas (kind 5), drawn by the chart itself. ---
constexpr int kSpecialLineCount = 8;
const tag_INDEXINFO* SpecialLineTable();

// --- Common indicators: the user's list of 22 names of 14 bytes. ---
constexpr int kCommonIndicatorCount = 22;
struct CommonIndicatorList {
    char names[kCommonIndicatorCount][14];
    int count;
};
CommonIndicatorList DefaultCommonIndicators();

// --- Menu tables filled with formula names. ---
#pragma pack(push, 1)
struct BigMenuItem {  // 88 bytes
    char text[80];
    int32_t type;
    int32_t code;
};
struct BigMenuPage {
    int16_t firstItem;
    int16_t itemCount;
};
struct FunctionMenuEntry {  // 56 bytes
    char text[40];
    char shortcut[12];
    int32_t id;
};
#pragma pack(pop)
static_assert(sizeof(BigMenuItem) == 88, "big-menu items are 88 bytes");
static_assert(sizeof(FunctionMenuEntry) == 56, "function-menu entries are 56 bytes");

// Writes "%s%s" (name, description) or "未知指标" into the 20 bytes after the 3-byte key of the
// section's items, and sets the section's item count to the list's length.
void FillBigMenuIndicatorNames(CalcInterface& calc, const CommonIndicatorList& list, BigMenuItem* items, int itemCount,
                               BigMenuPage& section);
// From the first entry with id 301 on: ".3%02d %s%s" or "未知指标" for each name of the list.
void FillIndicatorMenuNames(CalcInterface& calc, const CommonIndicatorList& list, FunctionMenuEntry* entries,
                            int entryCount);
// The information sources' names (70 bytes at most each), then "财经资讯树", "网站资讯" and "外挂资讯"
// where configured, one item each from the section's first item on.
void FillBigMenuInfoNames(const std::vector<std::string>& sourceNames, bool infoHost, bool webInfo, bool outsideInfo,
                          BigMenuItem* items, int itemCount, const BigMenuPage& section);

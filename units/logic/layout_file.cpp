/*
 * Reads a layout from an ILayoutProfile into a LayoutFile and writes one back, one head section
 * and one STEPn section for each unit. CUnitNameMaps turns the type and style names in the text
 * into ids and back. Reading never fails as a whole: a missing or out-of-range value is replaced
 * field by field, so the steps come out in a form BuildLayoutTree can replay in order. Reader and
 * writer share section names, keys and the branches by unit type, and must be changed together.
 */
#include "units/logic/layout_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace units {
namespace {

constexpr size_t kValueRoom = 63;  // the profile calls' 64-byte buffers

struct NamedId {
    int id;
    const char* name;
};

// Both tables are loaded into maps in both directions, so an id or name used twice would let the
// later row replace the earlier one in one direction.
constexpr NamedId kTypeNames[] = {
    {0, "ZST_UNIT"},     {1, "FXT_UNIT"},     {2, "HQ_UNIT"},     {3, "TICK_UNIT"},     {4, "FJB_UNIT"},
    {5, "FSB_UNIT"},     {6, "CDP_UNIT"},     {7, "MMP_UNIT"},    {8, "HQGRID_UNIT"},   {9, "CB_UNIT"},
    {10, "HISK_UNIT"},   {11, "BIGVOL_UNIT"}, {12, "KLIST_UNIT"}, {13, "ZHSORT_UNIT"},  {14, "NEWS_UNIT"},
    {15, "RADAR_UNIT"},  {16, "LOWHQ_UNIT"},  {20, "BTURN_UNIT"}, {21, "STURN_UNIT"},   {22, "RMWARN_UNIT"},
    {30, "HQ10_UNIT"},   {31, "TICK2_UNIT"},  {32, "QUEUE_UNIT"}, {33, "SCANCEL_UNIT"}, {34, "TCANCEL_UNIT"},
    {35, "WTRANK_UNIT"}, {36, "HYCJ_UNIT"},
};

// A style id is its type's id times 100 plus a variant: type 3 owns 300 and 301. ReadLayoutFile
// relies on this when it makes up a style.
constexpr NamedId kStyleNames[] = {
    {0, "ZST_BIG"},      {1, "ZST_LB"},      {2, "ZST_MMLD"},      {3, "ZST_MULTI"},     {4, "ZST_SMALL"},
    {5, "ZST_GPZS"},     {6, "ZST_SHDP"},    {7, "ZST_SZDP"},      {100, "FXT_BIG"},     {101, "FXT_MULTI"},
    {102, "FXT_SHDP"},   {103, "FXT_SZDP"},  {300, "TICK_BIG"},    {301, "TICK_SMALL"},  {400, "FJB_BIG"},
    {401, "FJB_SMALL"},  {500, "FSB_BIG"},   {501, "FSB_SMALL"},   {700, "MMP_BIG"},     {701, "MMP_SMALL"},
    {800, "HQGRID_ALL"}, {801, "HQGRID_AG"}, {802, "HQGRID_BG"},   {803, "HQGRID_QZ"},   {804, "HQGRID_ZQ"},
    {805, "HQGRID_JJ"},  {806, "HQGRID_SB"}, {807, "HQGRID_ZHB"},  {808, "HQGRID_ZX"},   {809, "HQGRID_DY"},
    {810, "HQGRID_HY"},  {811, "HQGRID_GN"}, {812, "HQGRID_ZH"},   {813, "HQGRID_ZD"},   {814, "HQGRID_QH"},
    {815, "HQGRID_WH"},  {816, "HQGRID_WG"}, {817, "HQGRID_SHAG"}, {818, "HQGRID_SZAG"}, {819, "HQGRID_SZCY"},
};

std::string StepSection(int i) { return "STEP" + std::to_string(i); }

// False means the key was not read, and the caller then takes its own default.
bool ReadText(const ILayoutProfile& p, const std::string& section, const std::string& key, std::string* out)
{
    if (!p.Read(section, key, out)) return false;
    if (out->size() > kValueRoom) out->resize(kValueRoom);
    return true;
}

// The profile functions' integer reading: the leading decimal number, 0 when there is none.
int ReadInt(const ILayoutProfile& p, const std::string& section, const std::string& key, int defaultValue,
            bool* present = nullptr)
{
    std::string text;
    const bool has = ReadText(p, section, key, &text);
    if (present != nullptr) *present = has;
    if (!has) return defaultValue;
    // "12abc" gives 12 and "abc" gives 0, which counts as a value and not as the default. Numbers
    // outside the 32-bit range, including those strtoll clamps to its own limits, give the
    // default.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > 0x7FFFFFFF || v < -0x7FFFFFFFLL - 1) return defaultValue;
    return static_cast<int>(v);
}

void WriteInt(ILayoutProfile& p, const std::string& section, const std::string& key, int value)
{
    p.Write(section, key, std::to_string(value));
}

bool IsGridStyle(int type) { return type == HQGRID_UNIT; }

}  // namespace

CUnitNameMaps::CUnitNameMaps()
{
    for (const NamedId& t : kTypeNames) {
        m_typeIds[t.name] = t.id;
        m_typeNames[t.id] = t.name;
    }
    for (const NamedId& s : kStyleNames) {
        m_styleIds[s.name] = s.id;
        m_styleNames[s.id] = s.name;
    }
}

void CUnitNameMaps::AddExtendedMarket(int n, const std::string& name)
{
    if (n < 0 || name.empty()) return;
    // Cut to the same length as ReadText cuts values, so that a long name read back from a file
    // still matches its entry.
    const std::string text = ("HQGRID_" + name).substr(0, kValueRoom);
    m_styleIds[text] = kExtendedGridStyle + n;
    m_styleNames[kExtendedGridStyle + n] = text;
}

// -1 stands for an unknown name; ReadLayoutFile keeps it as the type of the step.
int CUnitNameMaps::TypeId(const std::string& name) const
{
    auto it = m_typeIds.find(name);
    return it == m_typeIds.end() ? -1 : it->second;
}

int CUnitNameMaps::StyleId(const std::string& name) const
{
    auto it = m_styleIds.find(name);
    return it == m_styleIds.end() ? -1 : it->second;
}

std::string CUnitNameMaps::TypeName(int id) const
{
    auto it = m_typeNames.find(id);
    return it == m_typeNames.end() ? std::string() : it->second;
}

std::string CUnitNameMaps::StyleName(int id) const
{
    auto it = m_styleNames.find(id);
    return it == m_styleNames.end() ? std::string() : it->second;
}

// Splits at the first underscore: "1_600800" gives market 1 and code "600800". A minus is taken
// only as the first character. On false, neither output has been touched.
bool ParseGroupStockCode(const std::string& text, int* market, std::string* code)
{
    const size_t bar = text.find('_');
    if (bar == std::string::npos || bar == 0 || bar + 1 >= text.size()) return false;
    for (size_t i = 0; i < bar; ++i)
        if ((text[i] < '0' || text[i] > '9') && !(i == 0 && text[i] == '-')) return false;
    // At most four characters, sign included, so atoi cannot overflow.
    if (bar > 4) return false;
    *market = std::atoi(text.substr(0, bar).c_str());
    *code = text.substr(bar + 1);
    return true;
}

std::string GroupStockCode(int market, const std::string& code) { return std::to_string(market) + "_" + code; }

// Group counts from 0: group 0 gives "1_600800", group 3 "1_600803".
std::string DefaultGroupStockCode(int group) { return "1_60080" + std::to_string(group); }

// Finds the shortest text that reads back as the same float: 50 stops at "50", while 12.5 fails
// with no decimals and stops at "12.5". If none matches, the text with eight decimals is returned.
std::string FormatRatio(float ratio)
{
    char text[32];
    for (int decimals = 0; decimals <= 8; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(ratio));
        if (std::strtof(text, nullptr) == ratio) break;
    }
    return text;
}

void ReadLayoutFile(const ILayoutProfile& p, const CUnitNameMaps& names, bool extendedEnabled, LayoutFile* layout)
{
    *layout = LayoutFile();
    // The spelling is part of the file format; WriteLayoutFile uses the same one, and a changed
    // name here would no longer find the section.
    const std::string head = "DEAFULTGP";
    layout->hasName = ReadText(p, head, "Name", &layout->name);
    for (int g = 0; g < 4; ++g) {
        std::string code;
        if (!ReadText(p, head, "GPSetCode_Code" + std::to_string(g + 1), &code)) code = DefaultGroupStockCode(g);
        layout->groupCodes[g] = code;
    }
    bool hasCmd = false;
    const int cmd = ReadInt(p, head, "CmdNum", -1, &hasCmd);
    layout->cmdNum = hasCmd && cmd >= 1 && cmd <= 99 ? cmd : -1;
    layout->isFixed = ReadInt(p, head, "IsFixed", 0);
    // Without UnitNum three steps are read, even if their sections are absent, each filled from
    // the defaults below.
    int count = ReadInt(p, head, "UnitNum", 3);
    if (count < 0) count = 0;
    if (count > 50) count = 50;  // the host's unit table

    for (int i = 0; i < count; ++i) {
        const std::string sec = StepSection(i);
        LayoutStep s;
        s.splitWhich = ReadInt(p, sec, "SplitWhich", i - 1);
        // A step may split only an earlier one, since the tree is built in step order: step 3
        // naming step 5 splits step 2 instead. The first step splits nothing.
        if (i == 0)
            s.splitWhich = -1;
        else if (s.splitWhich >= i || s.splitWhich < 0)
            s.splitWhich = i - 1;

        std::string text;
        s.type = ReadText(p, sec, "UnitType", &text) ? names.TypeId(text) : -1;
        const bool hasStyle = ReadText(p, sec, "UnitStyle", &text);
        s.style = hasStyle ? names.StyleId(text) : -1;
        // A missing or unknown style becomes the type's variant 1, so type 3 gives 301
        // (TICK_SMALL). Type 0 and unknown types keep -1.
        if (s.style < 0) s.style = s.type >= 1 ? s.type * 100 + 1 : -1;

        s.howToSplit = ReadInt(p, sec, "HowToSplit", 1);
        if (s.howToSplit > 1 || s.howToSplit < -1) s.howToSplit = 1;
        if (i == 0) s.howToSplit = 0;

        s.ratio = 50.0f;
        if (ReadText(p, sec, "SplitRatio", &text)) {
            char* end = nullptr;
            const double r = std::strtod(text.c_str(), &end);
            // Text without a number gives 0, whereas a missing key keeps 50. The finite test
            // matters because a NaN would pass both range comparisons below.
            s.ratio = end != text.c_str() && std::isfinite(r) ? static_cast<float>(r) : 0.0f;
        }
        if (s.ratio < 0.0f || s.ratio > 100.0f) s.ratio = 50.0f;
        if (i == 0) s.ratio = 100.0f;

        s.group = ReadInt(p, sec, "ShowGpNo", 1);
        if (s.group < -1 || s.group > 4) s.group = 1;
        s.isControl = ReadInt(p, sec, "IsContrallUnit", 0) != 0;
        s.locked = ReadInt(p, sec, "IsLocked", 0) != 0;
        // The has flags tell a missing key from a written 0; BuildLayoutTree leaves the node's
        // size alone when the key is missing.
        s.fixedWidth = ReadInt(p, sec, "Fixed_Width", 0, &s.hasFixedWidth);
        s.fixedHeight = ReadInt(p, sec, "Fixed_Height", 0, &s.hasFixedHeight);
        if (s.fixedWidth < 0) s.fixedWidth = 0;
        if (s.fixedHeight < 0) s.fixedHeight = 0;

        if (s.type == FXT_UNIT) {
            s.fxPeriod = ReadInt(p, sec, "FXPeriod", 4);
            if (s.fxPeriod < 0 || s.fxPeriod > 11) s.fxPeriod = 4;
            s.wndNum = ReadInt(p, sec, "WndNum", 3);
            if (s.wndNum < 1 || s.wndNum > 10) s.wndNum = 3;
        } else if (s.type == ZHSORT_UNIT) {
            s.sortNum = ReadInt(p, sec, "SortNum", 2);
            if (s.sortNum != 2 && s.sortNum != 3) s.sortNum = 2;
            s.gpType = ReadInt(p, sec, "GPType", 6);
            if (s.gpType < 0) s.gpType = 6;
            if (ReadText(p, sec, "SortOpt", &text)) {
                // The first nine characters must be digits from 0 to 8, and what follows them is
                // dropped. Repeated digits are accepted.
                bool good = text.size() >= 9;
                for (size_t k = 0; good && k < 9; ++k) good = text[k] >= '0' && text[k] <= '8';
                s.sortOpt = good ? text.substr(0, 9) : "012345678";
            }
        } else if (IsGridStyle(s.type)) {
            s.gpType = ReadInt(p, sec, "GPType", 6);
            s.blockFlag = ReadInt(p, sec, "BlockFlag", -1);
            // Types 50 to 99 need extendedEnabled; otherwise type and block both go back to their
            // defaults, so no block number stays behind with another type.
            if (s.gpType >= 50 && s.gpType <= 99 && !extendedEnabled) {
                s.gpType = 6;
                s.blockFlag = -1;
            }
        }
        layout->steps.push_back(s);
    }
}

void WriteLayoutFile(ILayoutProfile& p, const CUnitNameMaps& names, const LayoutFile& layout)
{
    const std::string head = "DEAFULTGP";
    p.Write(head, "Name", layout.name.substr(0, 38));
    // An empty code is left out, and reading then supplies DefaultGroupStockCode for that group.
    for (int g = 0; g < 4; ++g)
        if (!layout.groupCodes[g].empty())
            p.Write(head, "GPSetCode_Code" + std::to_string(g + 1), layout.groupCodes[g]);
    WriteInt(p, head, "UnitNum", static_cast<int>(layout.steps.size()));
    // The same range as in ReadLayoutFile, where a missing CmdNum gives -1.
    if (layout.cmdNum >= 1 && layout.cmdNum <= 99) WriteInt(p, head, "CmdNum", layout.cmdNum);
    // Writes 140, 150, 160 and 170; ReadLayoutFile does not read these keys.
    if (layout.blankExtras)
        for (int g = 0; g < 4; ++g) WriteInt(p, head, "GPINDEX_VAR" + std::to_string(g + 1), 140 + 10 * g);

    // The position in the list becomes the section number, and SplitWhich refers to those numbers,
    // so reordering steps means renumbering splitWhich as well.
    for (size_t i = 0; i < layout.steps.size(); ++i) {
        const LayoutStep& s = layout.steps[i];
        const std::string sec = StepSection(static_cast<int>(i));
        WriteInt(p, sec, "SplitWhich", s.splitWhich);
        p.Write(sec, "UnitType", names.TypeName(s.type));
        p.Write(sec, "UnitStyle", names.StyleName(s.style));
        WriteInt(p, sec, "HowToSplit", s.howToSplit);
        p.Write(sec, "SplitRatio", FormatRatio(s.ratio));
        WriteInt(p, sec, "HowToSplit", s.howToSplit);
        WriteInt(p, sec, "ShowGpNo", s.group);
        WriteInt(p, sec, "IsContrallUnit", s.isControl);
        WriteInt(p, sec, "IsLocked", s.locked);
        WriteInt(p, sec, "Fixed_Width", s.fixedWidth);
        WriteInt(p, sec, "Fixed_Height", s.fixedHeight);
        // These branches mirror the ones in ReadLayoutFile: a key added to one side needs its
        // counterpart on the other.
        if (s.type == FXT_UNIT) {
            WriteInt(p, sec, "FXPeriod", s.fxPeriod);
            WriteInt(p, sec, "WndNum", s.wndNum);
        } else if (s.type == ZHSORT_UNIT) {
            WriteInt(p, sec, "SortNum", s.sortNum);
            WriteInt(p, sec, "GPType", s.gpType);
            p.Write(sec, "SortOpt", s.sortOpt);
        } else if (s.type == HQGRID_UNIT) {
            WriteInt(p, sec, "GPType", s.gpType);
            WriteInt(p, sec, "BlockFlag", s.blockFlag);
        }
    }
}

}  // namespace units

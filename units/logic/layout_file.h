// The layout file of a custom layout ("PAD\<title>.sp", an INI file) and the two name maps that name
// unit types and styles in it. Windows-free: the file is reached through ILayoutProfile, which the view
// implements with the INI document (base/ini_document.h).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace units {

// Unit type ids.
enum UnitType : int {
    ZST_UNIT = 0,
    FXT_UNIT = 1,
    HQ_UNIT = 2,
    TICK_UNIT = 3,
    FJB_UNIT = 4,
    FSB_UNIT = 5,
    CDP_UNIT = 6,
    MMP_UNIT = 7,
    HQGRID_UNIT = 8,
    CB_UNIT = 9,
    HISK_UNIT = 10,
    BIGVOL_UNIT = 11,
    KLIST_UNIT = 12,
    ZHSORT_UNIT = 13,
    NEWS_UNIT = 14,
    RADAR_UNIT = 15,
    LOWHQ_UNIT = 16,
    BTURN_UNIT = 20,
    STURN_UNIT = 21,
    RMWARN_UNIT = 22,
    HQ10_UNIT = 30,
    TICK2_UNIT = 31,
    QUEUE_UNIT = 32,
    SCANCEL_UNIT = 33,
    TCANCEL_UNIT = 34,
    WTRANK_UNIT = 35,
    HYCJ_UNIT = 36
};

// The style id of the first extended-market grid ("HQGRID_" and the market's name).
constexpr int kExtendedGridStyle = 832;

class CUnitNameMaps {
public:
    CUnitNameMaps();
    // Adds "HQGRID_<name>" with id 832 + n for the n-th extended market; call in table order.
    void AddExtendedMarket(int n, const std::string& name);

    int TypeId(const std::string& name) const;   // -1 when unknown
    int StyleId(const std::string& name) const;  // -1 when unknown
    std::string TypeName(int id) const;          // empty when the id has no name
    std::string StyleName(int id) const;

private:
    std::map<std::string, int> m_typeIds;
    std::map<std::string, int> m_styleIds;
    std::map<int, std::string> m_typeNames;
    std::map<int, std::string> m_styleNames;
};

// Text access to one layout file; sections and keys are case-blind.
class ILayoutProfile {
public:
    virtual ~ILayoutProfile() = default;
    // False when the key is absent.
    virtual bool Read(const std::string& section, const std::string& key, std::string* value) const = 0;
    virtual void Write(const std::string& section, const std::string& key, const std::string& value) = 0;
};

struct LayoutStep {
    int splitWhich = -1;
    int type = -1;
    int style = -1;
    int howToSplit = 0;
    float ratio = 100.0f;
    int group = 1;  // ShowGpNo: 1-4 groups 1-4, 0 Shenzhen index, -1 Shanghai index
    int isControl = 0;
    int locked = 0;
    bool hasFixedWidth = false;
    int fixedWidth = 0;
    bool hasFixedHeight = false;
    int fixedHeight = 0;
    int fxPeriod = 4;  // K-line units
    int wndNum = 3;
    int sortNum = 2;  // composite-ranking units
    int gpType = 6;   // composite-ranking units and grids
    std::string sortOpt = "012345678";
    int blockFlag = -1;  // grids
};

struct LayoutFile {
    std::string name;
    bool hasName = false;
    // "<market>_<code>" of groups 1-4; empty when not written.
    std::string groupCodes[4];
    int cmdNum = -1;  // -1: none
    int isFixed = 0;
    bool blankExtras = false;  // GPINDEX_VAR1-4, written only into a new blank layout
    std::vector<LayoutStep> steps;
};

// Reads the layout; `extendedEnabled` keeps grid types of extended-market categories (50-99).
void ReadLayoutFile(const ILayoutProfile& profile, const CUnitNameMaps& names, bool extendedEnabled,
                    LayoutFile* layout);
// Writes the layout in the file's key order. Ratios keep their fraction ("33.3"), which the reader takes.
void WriteLayoutFile(ILayoutProfile& profile, const CUnitNameMaps& names, const LayoutFile& layout);

// "1_600801" to market 1 and code "600801"; false when the text has no market digit and code.
bool ParseGroupStockCode(const std::string& text, int* market, std::string* code);
std::string GroupStockCode(int market, const std::string& code);
// The default text of group n (0-3) when the file has none.
std::string DefaultGroupStockCode(int group);

// A ratio as written into the file: the shortest text that reads back as the same float.
std::string FormatRatio(float ratio);

}  // namespace units

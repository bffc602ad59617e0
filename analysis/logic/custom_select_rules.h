// Custom screening (定制选股) without windows: the condition entry and its ".Cus" file, the figure table by
// tab, the figures as this screening reads them (the scheme's figure routine with its own guards) and the
// verdict of a stock. The run over a range goes on all cores (CStockWorkers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/logic/scheme_run.h"
#include "analysis/logic/screen_run.h"
#include "analysis/logic/sel_scheme.h"

// One condition (60 bytes, the same in memory and in the file): the record the custom-condition dialog
// (options/, CustomCondEntry there) fills.
#pragma pack(push, 1)
struct CustomScreenEntry {
    int16_t figure = 0;
    int32_t op = 0;      // 0 大于, 1 等于, 2 小于
    uint32_t value = 0;  // a float's bits (value type 0) or a signed integer (value type 1)
    char text[50] = {};
};
#pragma pack(pop)
static_assert(sizeof(CustomScreenEntry) == 60, "custom condition entries are 60 bytes");

constexpr int kCustomMaxEntries = 50;
constexpr int kCustomTabs = 3;
const char* CustomTabName(int tab);
// The figure table's rows of a tab (0 ids 0-34, 1 ids 40-51, 2 ids 60-65), in table order.
std::vector<SelFigureInfo> CustomTabFigures(int tab);
// The tab of a figure id, -1 for none; value type 1 (whole numbers) for the third tab.
int CustomFigureTab(int id);
bool CustomFigureWhole(int id);
const char* CustomOperatorName(int op);

// A filled entry with its description ("%s %s %.2f%s" or "%s %s %d%s", cut to 49 bytes).
CustomScreenEntry MakeCustomScreenEntry(int figure, int op, double value);
std::string CustomEntryText(const CustomScreenEntry& entry);  // the description within its 50 bytes

struct CustomScheme {
    int32_t logic = 0;  // 0 AND, 1 OR
    std::vector<CustomScreenEntry> entries;
};
// ".Cus": logic, count, entries. The count is clamped to 0-50; a file shorter than its header or its
// entries is refused whole (false, `out` unchanged).
bool DecodeCusFile(const uint8_t* data, size_t size, CustomScheme& out);
std::vector<uint8_t> EncodeCusFile(const CustomScheme& scheme);

// What a stock's figures come from.
struct CustomFigureSource {
    SelFigureInput figures;     // record, current quote, index, elapsed minutes, volume a minute
    int daysListed = 0;         // id 60
    bool hasIndicator[5] = {};  // ids 61-65: the last value of the indicator line
    float indicator[5] = {};
};
// The figure's value, false when it has none.
bool CustomFigureValue(int id, const CustomFigureSource& source, float* value);
// An entry on a stock: false for no value, an unknown figure or operator.
bool CustomEntryHolds(const CustomScreenEntry& entry, const CustomFigureSource& source);
bool CustomStockSelected(const CustomScheme& scheme, const CustomFigureSource& source);
// Whether the scheme needs figures 61-65 (the daily bars through the engine).
bool CustomNeedsIndicators(const CustomScheme& scheme);
// The indicator of figure 61-65: the formula name and its line.
const char* CustomIndicatorName(int id, int* line);

// ----- The run -----

constexpr int kCustomIndicatorBars = 130;

struct CustomPlan {
    CustomScheme scheme;
    int dataDate = 0;                                 // yyyymmdd, for the days listed
    int indicatorFormulas[5] = {-1, -1, -1, -1, -1};  // kind-0 numbers of KDJ, RSI, DMI, WR, VR; -1 missing
};
// A stock's figures: its record and current quote, and the indicator values over its last 130 daily bars
// when the scheme needs them. False when the stock has no record.
bool CustomStockSource(const CustomPlan& plan, int stock, ISchemeMarket& market, ISchemeCalc& calc,
                       std::vector<BARRECORD>& bars, std::vector<CALCBAR>& calcBars, STOCKRECORD& record,
                       QUOTERECORD& quote, CustomFigureSource& source);
bool CustomScreenStock(const CustomPlan& plan, int stock, ISchemeMarket& market, ISchemeCalc& calc,
                       std::vector<BARRECORD>& bars, std::vector<CALCBAR>& calcBars);

// The custom screening: CustomScreenStock over a scope, one ISchemeCalc and its bar buffers a worker.
struct CustomStockTest {
    using Calc = ISchemeCalc;
    struct Scratch {
        std::vector<BARRECORD> bars;
        std::vector<CALCBAR> calcBars;
    };
    CustomPlan plan;
    ISchemeMarket* market = nullptr;
    bool operator()(int stock, ISchemeCalc& calc, Scratch& scratch) const;
};

// The custom screening over a scope on all cores. The plan is copied; market must outlive the run.
class CCustomRun : public CStockTestRun<CustomStockTest> {
public:
    void Start(const CustomPlan& plan, std::vector<int> scope, ISchemeMarket& market, const CalcFactory& makeCalc,
               int threads)
    {
        CStockTestRun::Start(CustomStockTest{plan, &market}, std::move(scope), makeCalc, threads);
    }
    static std::vector<int> RunAll(const CustomPlan& plan, const std::vector<int>& scope, ISchemeMarket& market,
                                   const CalcFactory& makeCalc, int threads)
    {
        return CStockTestRun::RunAll(CustomStockTest{plan, &market}, scope, makeCalc, threads);
    }
};

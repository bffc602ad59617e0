// CFxtChart: the windows-free core of the K-line chart unit. It holds what the unit draws and measures:
// the instance list (the unit's own bar series at its head, overlaid bar series, formula indicators,
// special drawings and marker series), the panes that show the instances with their proportion table,
// the horizontal bar layout and the value ranges and coordinate conversions of every pane; and it feeds
// the formula engine and runs it for the instances.
//
// The K-line unit (CFxtUnit, a CUnitBase as well) derives from it. What needs the market data or a window
// goes through the hooks at the end of the class, which the unit implements (and tests with their own):
//   Formulas()            the formula engine (IChartFormulaEngine; CalcInterfaceFormulas adapts the client's)
//   StockIndexOf()        a stock index by code and market
//   StockRecordOf()       the stock record of an index
//   ConvertBars()         a stock's bars as the engine takes them (ConvertToOutsideRecords with the data date)
//   OnTabStripPlace()     the indicator tab strip refilled and placed (or hidden) by LayoutPanes
//   OnIndexTabSelected()  the tab of the indicator just put in place becomes the strip's selection
//   OnPaneChangeRefused() the box that says a sub-pane indicator cannot change while a sub-pane is enlarged
//   OnOverlaysRemoved()   after RemoveOverlays: back to the normal axis, the automatic overlay list emptied
// No hook is called from the constructor or the destructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "libs/ZCalc/calc_records.h"

struct UserIniSettings;

namespace units {

// ----- constants -----
constexpr int kChartPaneRecords = 16;  // pane records held; at most kChartMaxPanes in use
constexpr int kChartMaxPanes = 10;
constexpr int kPaneSlots = 16;       // instance slots of a pane
constexpr int kPaneTableSize = 136;  // rows for 1..16 panes: row n starts at n(n-1)/2
constexpr int kInstanceOutputs = 16;
constexpr int kValueAxisWidth = 43;  // the value-axis strip; 42 for the program once a FXT_MULTI unit exists
constexpr int kMultiValueAxisWidth = 42;
constexpr int kDateStripHeight = 16;
constexpr int kTabStripHeight = 17;
constexpr double kMaxBarPitch = 48.0;
constexpr int kEmptyRightSlots = 3;             // empty bar slots right of the newest bar while it is shown
constexpr double kRangeMaxEmpty = -99999999.0;  // the range of an instance with no value
constexpr double kRangeMinEmpty = 999999999999.0;
constexpr int kExtremeBars = 4;  // visible bars listed with the highest high and the lowest low

// Period codes (as the bar files and the formula engine number them).
enum ChartPeriod : int {
    CHART_MIN5 = 0,
    CHART_MIN15 = 1,
    CHART_MIN30 = 2,
    CHART_MIN60 = 3,
    CHART_DAY = 4,
    CHART_WEEK = 5,
    CHART_MONTH = 6,
    CHART_MIN1 = 7,
    CHART_MINN = 8,
    CHART_DAYN = 9,
    CHART_QUARTER = 10,
    CHART_YEAR = 11,
};
// The period's position in the order of periods by length, as the period lists show them. A formula
// parameter's per-period values are kept by period code, not by this position.
int PeriodSlotOf(int period);
// Day, week, month, multi-day, quarter and year.
bool IsDayTypePeriod(int period);

// Axis modes of pane 0.
enum ChartAxisMode : int {
    AXIS_NORMAL = 0,
    AXIS_EQUAL_RATIO = 1,
    AXIS_EQUAL_DIVISION = 2,
    AXIS_PERCENT = 3,
    AXIS_LOG = 4,
    AXIS_GOLDEN = 5,
};

// Instance kinds.
enum InstanceKind : uint8_t {
    KIND_INDICATOR = 0,
    KIND_CONDITION = 1,
    KIND_TRADING = 2,
    KIND_COLORK = 3,
    KIND_SPECIAL = 5,
    KIND_GBBQ = 31,
    KIND_THUNDER = 32,
    KIND_GGBW = 33,
    KIND_FC = 34,
    KIND_BARS = 35,
};
// Kinds 0-3: computed by the formula engine.
inline bool IsFormulaKind(int kind) { return kind >= KIND_INDICATOR && kind <= KIND_COLORK; }
// Kinds 35 and 5: a bar buffer instead of output arrays.
inline bool HoldsBars(int kind) { return kind == KIND_BARS || kind == KIND_SPECIAL; }

// Draw flags of an instance (besides the formula record's own flag word, whose bit 0 marks an indicator
// drawn over the bars of pane 0 and bits 0x04, 0x08, 0x10 one drawn over prices).
constexpr uint32_t DRAW_MAIN_CHART = 0x1;
constexpr uint32_t DRAW_OVER_PRICES = 0x04 | 0x08 | 0x10;
constexpr uint32_t DRAW_BAR_SERIES = 0x2;
constexpr uint32_t DRAW_REFERENCE_LINES = 0x100;
constexpr uint32_t DRAW_AUXILIARY = 0x200;
constexpr uint32_t DRAW_TRAJECTORY = 0x400;
constexpr uint32_t DRAW_DOTS = 0x800;
constexpr uint32_t DRAW_FLAG_80 = 0x1000;

// A rectangle of the chart, in the unit's own coordinates (origin at its top-left corner).
struct ChartRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct ChartPoint {
    int x = 0;
    int y = 0;
};

// One drawn series of the chart. Reference-counted on the chart's list; pane slots point at it.
struct INDEXINSTANCE {
    int16_t stock = -1;   // stock index; -1: the unit's stock (bound to it when the list is walked)
    uint8_t kind = 0;     // InstanceKind
    int32_t formula = 0;  // number within the kind; kind 5: position in the special table; kind 35: -1
    char name[16] = {};
    uint8_t period = 0;  // the period code when the buffers were last sized
    uint8_t refCount = 1;
    int16_t capacity = 0;  // the bar count the buffers were last sized for (without the reserve)
    uint8_t lineCount = 0;
    // Kinds 0-3 and 31-34: output arrays from the engine, all null when they could not be had (then the
    // instance is neither calculated nor drawn). Kinds 35 and 5 use `bars` instead.
    float* outputs[kInstanceOutputs] = {};
    int room = 0;               // elements of each output array or of the bar buffer
    BARRECORD* bars = nullptr;  // kinds 35 and 5
    // Bar series: the visible bars (from the first visible one) with the highest high and the lowest low.
    uint16_t highCount = 0;
    uint16_t lowCount = 0;
    int16_t highs[kExtremeBars] = {};
    int16_t lows[kExtremeBars] = {};
    double valueMax = kRangeMaxEmpty;
    double valueMin = kRangeMinEmpty;
    uint32_t drawFlags = 0;
    INDEXINSTANCE* next = nullptr;
};

// The instance holds what it draws: its bar buffer, or every output array.
bool InstanceHasOutputs(const INDEXINSTANCE& instance);

// One pane of the chart.
struct ChartPane {
    ChartRect rect;      // the pane's part of the chart area
    ChartRect plot;      // less the legend line at the top and a margin at the bottom
    uint16_t count = 0;  // slots in use: slots [0, count) hold instances, the rest are null
    double max = 0;      // the range after the axis transform
    double min = 0;
    double scale = 0;      // pixels per value unit
    double linearMax = 0;  // before the axis transform
    double linearMin = 0;
    double linearScale = 0;
    INDEXINSTANCE* slots[kPaneSlots] = {};
};

// What the chart needs of the formula engine (the calls of CalcInterface it makes, and the client's
// special drawing table).
class IChartFormulaEngine {
public:
    virtual ~IChartFormulaEngine() = default;
    virtual tag_INDEXINFO* GetIndexInfo(uint8_t kind, int number) = 0;
    virtual tag_INDEXINFO* GetIndexInfo(uint8_t kind, const char* name) = 0;
    // The records of a kind, sizeof(tag_INDEXINFO) apart, indexed by formula number; null for none.
    virtual tag_INDEXINFO* Records(uint8_t kind) = 0;
    virtual int RecordCount(uint8_t kind) = 0;
    // At least 6 x count + 1 floats (six planes of count values and the draw code after them); null when
    // the array cannot be had.
    virtual float* Allocfloat(uint16_t count) = 0;
    virtual void Freefloat(float* data) = 0;
    virtual int InputData(const char* code, int market, int period, const CALCBAR* bars, int count) = 0;
    virtual int Calc(uint8_t kind, int number, float** outputs) = 0;
    // The special drawing indicators (kind 5): kSpecialDrawings records, the formula number the position.
    virtual const tag_INDEXINFO* SpecialDrawings() = 0;
};
constexpr int kSpecialDrawings = 8;

// One tab of the indicator tab strip.
struct IndexTab {
    std::string text;
    int kind = 0;    // 0 the chooser tab ("指标"), 1 an indicator, 2 a special drawing
    int number = 0;  // formula number, or position in the special table
};

// The process-wide values the K-line units share.
int ChartValueAxisWidth();
void SetChartValueAxisWidth(int width);
// The 32 bytes of an empty bar slot (an overlaid instrument without a trade on a day of the main one).
const BARRECORD& EmptyBarPattern();
bool IsEmptyBar(const BARRECORD& bar);
// Bars of one batch: (NetCondition + 1) x 130; any NetCondition outside 0-3 counts as 1.
int ChartBatchSize(int netCondition);
// The default proportion table: entry k of row n is (k + 3) / (n + 2).
void DefaultPaneTable(float (&table)[kPaneTableSize]);
// The process-wide cache of the last proportion table (its first float below 0.0001: not filled).
float (&PaneTableCache())[kPaneTableSize];

class CFxtChart {
public:
    // user: the chart settings read and written (FirstChartZb, DrawMainZb, FavUseZb, the common indicators,
    // FxtShowTab, FxtShowInfoDlg, ZBWINNUM, MainAxis); batchSize: ChartBatchSize of the run's NetCondition;
    // multi: the style FXT_MULTI (one cell of the multi-stock page).
    CFxtChart(UserIniSettings& user, int batchSize, bool multi);
    virtual ~CFxtChart();
    CFxtChart(const CFxtChart&) = delete;
    CFxtChart& operator=(const CFxtChart&) = delete;

    // ----- construction helpers (called by the unit's constructor, where the hooks work) -----
    // The default panes: FXT_MULTI 2 panes (STANDK and the main-pane indicator; VOL), otherwise ZBWINNUM
    // panes (STANDK, the main-pane indicator, GBBQ, GGBW, FC, THUNDER; then FavUseZb, "KDJ" in place of a
    // name that gives nothing). A pane counts only the instances it got (none when "KDJ" fails too).
    // Current and second pane become the last pane.
    void SetupDefaultPanes();
    // The unit's stock: its index (-1 none), record and market.
    void SetChartStock(int stockIndex, STOCKRECORD* record);
    // The unit's rectangle in its own coordinates (left and top 0).
    void SetChartArea(const ChartRect& area) { m_area = area; }

    // ----- instances (fxt_instances.cpp) -----
    INDEXINSTANCE* AddIndex(uint8_t kind, int formula, int stock);
    INDEXINSTANCE* FindInstance(uint8_t kind, int formula, int stock);
    // code null: the unit's stock.
    INDEXINSTANCE* AddIndexForStock(uint8_t kind, const char* name, const char* code, int market);
    INDEXINSTANCE* AddIndexByName(uint8_t kind, const char* name, int stock);
    // 1 when the reference was given up (or instance is null), 0 when refused (the main instance).
    int DelIndex(INDEXINSTANCE* instance);
    void AllocOutputs(INDEXINSTANCE* instance, int barCount);
    void ResizeInstances(int barCount);
    // 1 after a calculation or without bars; 0 without a stock record.
    int CalcIndexes();
    void RemoveFromPane(int pane, INDEXINSTANCE* instance);
    void RemoveOverlays();
    void SetPaneIndex(int pane, int formula, uint8_t kind, int calculate);
    // One instance refreshed from its formula record (name, lines, draw flags), fed and calculated: a
    // special drawing line gets a copy of the bars, a formula kind runs on its stock's bars. The engine's
    // result (0 for the kinds it does not run).
    int RecalcInstance(INDEXINSTANCE* instance);
    // Frees every instance (output arrays back to the engine) and the per-bar arrays. The unit's destructor
    // calls it: the chart's own destructor cannot reach the engine.
    void FreeInstances();
    // The tabs of the tab strip: "指标", then each common indicator the engine knows as an indicator or
    // the special table holds.
    std::vector<IndexTab> IndexTabList();
    // The tab position of an indicator's formula number among IndexTabList(); -1 when it has none.
    int IndexTabOf(int formula);
    // The unit's bars become the main instance's: the instances sized for count bars, the bars copied,
    // the bar count set, the engine's bars rebuilt (RebuildCalcBars) and the recalculation flag set.
    void LoadMainBars(const BARRECORD* bars, int count);
    // The engine's input bars (CALCBAR buffer) from the calculation bars; false without a stock.
    bool RebuildCalcBars();
    // The unit's bars: the main instance's bar buffer.
    BARRECORD* MainBars() const { return m_main ? m_main->bars : nullptr; }
    // The instance list, from the main instance.
    INDEXINSTANCE* Instances() const { return m_main; }
    int InstanceCount() const;
    // The formula record of a formula instance (kinds 0-3); null for other kinds or an unknown formula.
    const tag_INDEXINFO* FormulaOf(const INDEXINSTANCE& instance);
    // The stock record an instance is on (its own stock, or the unit's for -1); null when unknown.
    STOCKRECORD* RecordOfInstance(const INDEXINSTANCE& instance);

    // ----- geometry (fxt_geometry.cpp) -----
    void LayoutPanes();
    void LayoutBars(int recalcRanges, int keepPosition);
    int ScrollBars(int delta, int recalcRanges);
    void CalcInstanceRange(INDEXINSTANCE* instance, int first);
    int CalcPaneRange(int pane);
    void CalcPercentRange(int pane);
    int GetYPos(int pane, double value, int instanceIndex);
    int GetPercentYPos(int pane, double value, int instanceIndex);
    double GetValueFromY(int pane, int y);
    int GetBarFromX(int x);
    ChartPoint GetBarPoint(int index);
    int FindBarByDate(int key);
    void LoadPaneTable();
    void StorePaneTable();
    // The chart area: the unit less the value axis and the date strip (none in FXT_MULTI).
    ChartRect ChartArea() const;
    // The bar x positions from the first visible bar (index 0 is the first visible bar).
    const int* BarXView() const;

    // ----- the data model (members used by every part of the unit) -----
    UserIniSettings& m_user;
    const int m_batchSize;
    const bool m_multi;

    ChartRect m_area;                 // the unit's rectangle, own coordinates
    int m_stock = -1;                 // the unit's stock index
    STOCKRECORD* m_record = nullptr;  // and its record
    int m_market = 0;

    uint8_t m_period = CHART_DAY;
    uint8_t m_periodSlot = 5;
    INDEXINSTANCE* m_main = nullptr;  // head of the instance list: the unit's own bar series
    int m_paneCount = 0;
    int m_prevPaneCount = 0;
    int m_twoPaneLayout = 0;  // a sub-pane enlarged (pane 1 under pane 0)
    int m_barCount = 0;
    ChartPane m_panes[kChartPaneRecords];
    float m_paneTable[kPaneTableSize] = {};
    int m_currentPane = 0;
    int m_secondPane = 0;

    int m_zoomCount = 0;  // bar slots across the chart, with the 3 empty ones at the newest bar
    int m_initialZoomCount = 0;
    int m_visibleCount = 0;
    int m_firstVisible = 0;
    int m_lastVisible = 0;
    double m_barBody = 0;
    double m_barGap = 0;
    std::vector<int> m_barX;        // per bar: x from the chart's left edge (negative left of the window)
    std::vector<int> m_separatorX;  // per bar: the separators' x (painting)
    int m_separatorCount = 0;

    // The selection and cursor that the layout and the pane changes keep or clear.
    int m_selectedBar = -1;
    BARRECORD m_selectedBarCopy = {};
    int m_cursorBar = 0;
    int m_cursorHeld = 0;
    ChartPoint m_selectedPoint;
    int m_selectedPointFlag = 0;
    ChartPoint m_crossPoint;
    int m_crossCursor = 0;

    int m_addingOverlay = 0;  // a bar series added now is named "OVERLAPK"
    int m_overlayCount = 0;
    int m_overlayPresent = 0;  // pane 0 holds an overlaid bar series

    int m_axisMode = AXIS_NORMAL;
    int m_percentBand = 0;
    double m_percentMax = 0;
    double m_percentMin = 0;
    double m_percentScale = 0;
    ChartRect m_valueAxisRect;  // the value-axis strip beside pane 0
    int m_layoutStale = 1;
    int m_recalc = 1;

    // The trading system and coloured K-line system shown, with their legend texts.
    int m_legendIcon = 0;
    INDEXINSTANCE* m_tradingInstance = nullptr;
    INDEXINSTANCE* m_colorKInstance = nullptr;
    char m_tradingLegend[41] = {};
    char m_colorKLegend[41] = {};
    int m_selectedTab = 0;

    // The bars the engine is given: the calculation bars (the main bars, or the merged rise-fall bars;
    // ResizeInstances moves it along with the main bars' buffer), the unadjusted copy of the main bars,
    // and the CALCBAR buffer built from the calculation bars.
    BARRECORD* m_calcSource = nullptr;
    std::vector<BARRECORD> m_unadjusted;
    std::vector<CALCBAR> m_calcBars;

protected:
    // ----- hooks: what the chart asks of the unit around it -----
    virtual IChartFormulaEngine& Formulas() = 0;
    virtual int StockIndexOf(const char* code, int market) = 0;
    virtual STOCKRECORD* StockRecordOf(int stockIndex) = 0;
    // The stock's bars for the period as the engine takes them; false when nothing was converted.
    virtual bool ConvertBars(const STOCKRECORD& stock, int period, const BARRECORD* bars, CALCBAR* out, int count) = 0;
    // LayoutPanes: refill the tab strip and place it at `strip` (unit coordinates), or hide it.
    virtual void OnTabStripPlace(const ChartRect& strip, bool show) = 0;
    virtual void OnIndexTabSelected(int tab) = 0;
    virtual void OnPaneChangeRefused() = 0;
    virtual void OnOverlaysRemoved() = 0;

private:
    INDEXINSTANCE* NewInstance(uint8_t kind, int formula, int stock);
    void ReleaseBuffers(INDEXINSTANCE* instance);
    void Unlink(INDEXINSTANCE* instance);
    const tag_INDEXINFO* SpecialByName(const char* name);
    // Feeds and runs one instance as CalcIndexes does; ownBarsGiven: the engine holds the unit's bars now.
    int CalcInstance(INDEXINSTANCE* instance, bool* ownBarsGiven);
    void GiveOwnBars();
    bool PaneHolds(int pane, uint8_t kind, int fromSlot) const;
    void PlaceBarX(double pitch);
    void MarkExtremes(INDEXINSTANCE* instance, int first, int visible, int lastMaxAt, int lastMinAt);
    void RangeOfOutputs(INDEXINSTANCE* instance, int first, int visible);
    double BaseOpenOf(const INDEXINSTANCE* instance) const;

    std::vector<CALCBAR> m_foreignBars;  // another stock's bars while a formula runs on them
};

}  // namespace units

// CFxtPainter: draws a K-line chart (CFxtChart) with the drawing pools: the value and date strips with
// the grid, the panes with their bars in every style, the indicator lines by line style and draw code,
// the special charts, the legends, the extreme-price labels and the marks. The unit (CFxtUnit) owns the
// state that outlives a paint (FxtPaintState) and makes a painter for each paint; tests make one over a
// chart of their own and draw into a memory bitmap. Its members are split over files by concern;
// fxt_painter.cpp holds the constructor and the index of the others.
//
// Coordinates: the chart's are the unit's own (origin at its top-left). A painter draws into a DC whose
// origin lies at `origin` of those coordinates (a pane's bitmap: the pane's top-left corner).
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "units/kline/fxt_column_spans.h"
#include "units/kline/fxt_layers.h"
#include "units/kline/logic/fxt_chart.h"
#include "units/kline/logic/fxt_paint_rules.h"

namespace units {

// The chart object the user selected (hit test and menus fill it; the painters mark it).
struct ChartSelection {
    bool selected = false;
    int pane = 0;
    int kind = 0;      // instance kind; 30 a user line
    int instance = 0;  // slot within the pane
    int line = 0;      // output line of an indicator
};

// One line name of a pane's legend, for clicks and tips.
struct LegendItem {
    int pane = 0;
    int instance = 0;
    int line = 0;
    int xFrom = 0;
    int xTo = 0;
};

// What a unit keeps between paints.
struct FxtPaintState {
    GridRecord grids[kChartPaneRecords];
    std::vector<int> labelRows[kChartPaneRecords];  // rows from the top of a pane's drawing area
    std::vector<LegendItem> legend[kChartPaneRecords];
    RECT legendIcons[2] = {};  // trading system, coloured K-line
    int hoveredIcon = -1;
    std::vector<int> separators;  // x of the period separators
    int textHalfHeight = 0;       // 0: measure again
    float pointerValue = 0;       // the value under the pointer in its pane
    float pointerPrice = 0;       // and in pane 0's scale
    bool pointerSet = false;
    int penSlot = 26;  // the rotating overlay pen and brush
    int brushSlot = 17;
    bool handlesDrawn = false;
    ChartSelection selection;
    int intervalMarks[2] = {-1, -1};
};

// What a paint reads besides the chart.
struct FxtPaintFacts {
    bool multi = false;         // style FXT_MULTI
    bool selectedCell = false;  // FXT_MULTI: the selected cell of its page
    int chartKind = 0;          // 0 regular, 1 rise-fall periods, 2 point and figure
    bool threeDecimals = false;
    int decimals = 2;
    double previousClose = 0;
    std::string stockName;
    int adjustMode = 0;
    int minN = 10;
    int dayN = 45;
    bool loaded = true;
    bool isIndex = false;
    int stockUnit = 100;
    double floatCapital = 0;
    QUOTERECORD quote = {};
    std::string priTextPath;    // "PriText.dat" of the user folder
    HINSTANCE icons = nullptr;  // the module whose icon resources the marks come from
    const BARRECORD* firstBarOfData = nullptr;
};

// Icon resources of the chart (res/units.rc; 701-709 the formulas' icons).
enum FxtIcon : int {
    ICON_FXT_FORMULA = 700,
    ICON_FXT_BUY = 710,
    ICON_FXT_SELL = 711,
    ICON_FXT_BUY_HOT = 712,
    ICON_FXT_SELL_HOT = 713,
    ICON_FXT_LEGEND_TRADING = 714,
    ICON_FXT_LEGEND_COLORK = 715,
    ICON_FXT_LEGEND_TRADING_HOT = 716,
    ICON_FXT_LEGEND_COLORK_HOT = 717,
    ICON_FXT_GBBQ = 718,
    ICON_FXT_FC = 719,
    ICON_FXT_GGBW = 720,
    ICON_FXT_THUNDER = 721,
    ICON_FXT_THUNDER_MANY = 722,
};

// Pool slots (ui/draw_tools.h): pens 5 up, 6 down, 8 falling text, 9 level; brushes 1 down, 2 up, 3 level,
// 6 background, 7 grey, 8 red, 9 green; pens 21-37 and brushes 12-28 the fixed colours.
constexpr int kPenUp = 5, kPenDown = 6, kPenFallText = 8, kPenLevel = 9;
constexpr int kBrushDown = 1, kBrushUp = 2, kBrushLevel = 3, kBrushBack = 6, kBrushGrey = 7, kBrushRed = 8,
              kBrushGreen = 9;

// One text or icon of a legend strip, placed (strip coordinates).
struct TitleItem {
    int x = 0;
    int y = 0;
    COLORREF colour = 0;
    int icon = 0;  // an icon id instead of a text
    std::string text;
};

class CFxtPainter {
public:
    CFxtPainter(CFxtChart& chart, CDrawTools& tools, FxtPaintState& state, const FxtPaintFacts& facts);

    // The layers kept between paints (the unit's); without them every paint draws every layer.
    void KeepLayers(FxtLayers* layers) { m_kept = layers; }
    // With kept layers: brings each layer up to date in its kept picture (drawing only those whose key
    // changed, a pane only in the columns of the bars that changed) and returns the rectangles of the unit's
    // picture that change (unit coordinates; all of it after a change of what every layer depends on). The
    // next Paint copies the layers and draws what lies over them; a Paint without this call makes it first.
    std::vector<RECT> UpdateLayers();
    // The whole chart into `dc` (the unit's picture, origin at the unit's top-left).
    void Paint(CDC* dc);
    // One pane, drawn into a bitmap of its size and copied into `dc` (unit coordinates).
    void PaintPane(CDC* dc, int pane);
    void DrawValueAxis(CDC* dc, int x, int y);
    void DrawDateAxis(CDC* dc, int x, int y);
    void DrawTitleStrips(CDC* dc, int bar);
    void DrawPaneTitle(CDC* dc, int pane, int bar);
    // The texts and icons of a pane's legend strip, measured in `measure` (font slot 1 selected); the
    // legend's items and icon places (m_state) are set as a paint sets them.
    std::vector<TitleItem> PaneTitleItems(CDC* measure, int pane, int bar);
    void DrawHighLowMarks(CDC* dc);
    void DrawMultiHeader(CDC* dc);
    void DrawIntervalMarks(CDC* dc);
    void CalcGridSteps();
    void CalcGridStep(int pane);
    void CalcXSeparators();

    // Every bar, stick and pixel drawn by its own calls in turn, as the bars with a body are; by default the
    // narrow ones are gathered by pixel column (FxtColumnSpans) and give the same pixels.
    void DrawShapesOneByOne(bool oneByOne) { m_oneByOne = oneByOne; }

    // Into a DC whose origin is `origin`:
    void SetOrigin(int x, int y) { m_ox = x, m_oy = y; }
    void DrawKLines(CDC* dc, int pane, int instance, int style, int target, int penLimit, int brushLimit);
    // The pane's content: grid lines, instances in list order (bitmap origin at the pane's top-left).
    void DrawPaneBody(CDC* dc, int pane);
    void DrawIndicator(CDC* dc, int pane, int slot);
    void DrawIndicatorLine(CDC* dc, int pane, int slot, int line, COLORREF colour, int width, int style);
    void DrawSpecialChart(CDC* dc, int pane, int slot);
    // The colour of one bar for the special charts, and its kind (0 up, 1 down, 3 level).
    COLORREF GetBarColor(const BARRECORD& bar, int* kind) const;

private:
    // ----- kept layers (fxt_paint_kept.cpp) -----
    // The key of what every layer depends on: the unit's size, the facts, settings, colours, pens and fonts,
    // the chart's window of bars and axis.
    uint64_t CommonKey() const;
    uint64_t ValueStripKey() const;
    // The key of a pane's body without its bars, and one key a visible bar (into columns). local: a change of
    // some bars changes only the columns they reach (no shape spans bars, no scale hangs on one bar);
    // keyable: false when the pane draws what no key holds. reach: how far from its x a bar's shapes reach.
    uint64_t PaneKey(int pane, std::vector<uint64_t>& columns, bool* local, bool* keyable, int* reach);
    // The key of the extreme-price labels and marker icons, and where they may draw.
    uint64_t MarksKey(RECT* bounds);
    // The layers brought up to date (UpdateLayers), each adding where the unit's picture changes to `dirty`.
    void UpdateValueStrip(std::vector<RECT>& dirty);
    void UpdateDateStrip(std::vector<RECT>& dirty);
    void UpdatePane(int pane, std::vector<RECT>& dirty);
    void UpdateTitle(int pane, int bar, std::vector<RECT>& dirty);
    // The bar the legends show: the cross's, the keys' cursor's, or -1 for the last visible one.
    int LegendBar();
    // The date strip's labels and ticks over the visible bars.
    std::vector<DateStripItem> DateStripItems();
    // `kept`: the kept picture whose DC `picture` is (the narrow shapes are set straight into its pixels).
    void DrawPaneInto(CDC* picture, int pane, CKeptPicture* kept);
    void DrawTitleItems(CDC* dc, const std::vector<TitleItem>& items);
    // The strips into a picture of their size (x, y: the pointer, -1 for none).
    void DrawValueStrip(CDC* strip, int width, int height, int x, int y);
    void DrawDateStrip(CDC* strip, int width, const std::vector<DateStripItem>& items, int x, int y);
    // The current pane within the panes (the value strip frames it).
    void ClampCurrentPane();
    // The visible bars a loop over `count` of them draws: all, or those a paint of some columns reaches.
    int DrawFrom() const { return m_drawFrom; }
    int DrawTo(int count) const { return std::min(count, m_drawTo); }

    bool PlaceY(int pane, double value, int slot, int* y);
    // Whether the pane painter draws line k of the instance in `slot` (the legend follows the same turn).
    bool LineDrawn(int pane, int slot, int k, const tag_INDEXINFO& record) const;
    int X(int i) const;
    int VisibleOf(const INDEXINSTANCE& instance) const;
    float Value(const INDEXINSTANCE& p, int line, int plane, int bar) const;
    float StyleWord(const INDEXINSTANCE& p, int line) const;
    COLORREF Scheme(int i) const { return m_tools.SchemeColor(i); }
    void DrawPaneValueLabels(CDC* strip, int pane, int x, int y);
    void DrawTradingSignals(CDC* dc, int pane, int slot);
    void DrawHandle(CDC* dc, int x, int y, int brush, int* lastX);
    void DrawIcon(CDC* dc, int id, int x, int y);
    void DrawPointAndFigure(CDC* dc, int pane, int target, const INDEXINSTANCE& inst);
    void DrawColouredBars(CDC* dc, int pane, int instance, int style, int target, bool overlay);
    void DrawBarShape(CDC* dc, int target, int slot, const BARRECORD& b, int x, int hw, int style, int pass, int pen,
                      int brush, bool overlay);
    void AddThinBar(int target, int slot, const BARRECORD& b, int x, int style, int pass, HPEN pen);
    void DrawTrajectory(CDC* dc, int pane, int slot);
    void DrawDotsAgainstPrice(CDC* dc, int pane, int slot);
    void DrawOXColumn(CDC* dc, int pane, const OxColumn& column);

    CFxtChart& m_chart;
    CDrawTools& m_tools;
    FxtPaintState& m_state;
    const FxtPaintFacts& m_facts;
    int m_ox = 0;
    int m_oy = 0;
    int m_lineTurn = 0;
    bool m_freshPane = false;  // DrawPaneBody draws into PaintPane's new bitmap
    FxtColumnSpans m_columns;
    bool m_oneByOne = false;
    FxtLayers* m_kept = nullptr;
    bool m_layersUpdated = false;
    uint64_t m_commonKey = 0;
    int m_drawFrom = 0;
    int m_drawTo = 1 << 30;
};

// A memory bitmap of a given size with its DC (compatible with `like`, or the screen's for null).
class CMemoryPicture {
public:
    CMemoryPicture(CDC* like, int width, int height);
    ~CMemoryPicture();
    CMemoryPicture(const CMemoryPicture&) = delete;
    CMemoryPicture& operator=(const CMemoryPicture&) = delete;
    CDC* Dc() { return &m_dc; }
    void CopyTo(CDC* target, int x, int y, int width = -1, int height = -1);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    int m_width;
    int m_height;
};

}  // namespace units

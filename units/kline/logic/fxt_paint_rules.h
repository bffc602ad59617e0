// The K-line chart's painting decisions that need no window: the grid of a pane and the formats of its
// value labels, the date strip's labels, the period separators, the legend texts, the bar colour kinds and
// the layouts of the tower line, the point-and-figure columns, the equivolume widths and the market
// profile. The painters (fxt_paint*.cpp, fxt_draw*.cpp) draw what these return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "libs/ZCalc/calc_records.h"

namespace units {

// ----- grid -----
constexpr int kMaxLabelRows = 50;        // label rows a pane records for its dotted grid lines
constexpr double kGridMinPixels = 30.0;  // grid lines at least this far apart

struct GridRecord {
    bool exists = false;
    int divisor = 0;   // 1,000,000 ... 10, or 0: labels show the value itself
    double first = 0;  // the first grid value
    double step = 0;
    double span = 0;
};

// The unit divisor of a pane whose values reach max and min: 0 below 10,000 in magnitude.
int UnitDivisorOf(double max, double min);
// The grid of a pane: its linear range, the values at the top and bottom of its drawing area and its
// height in pixels. No grid for an unset range or a span below 0.0001.
GridRecord CalcGridValues(double linearMax, double linearMin, double topValue, double bottomValue, int height);

// A value label of the value strip: "%5ld" of value / divisor with a divisor; otherwise by magnitude.
std::string FormatValueLabel(double value, int divisor, bool threeDecimals);
// The divisor tag under a pane's labels: "X100万", "X10万", "X1万", else "X%d".
std::string DivisorTag(int divisor);
// The value box at the pointer.
std::string FormatValueBox(double value, int divisor, bool threeDecimals, double previousClose);
// The divisor of a pane with fixed lines (its reference values): 0 when one reaches 10,000,000 in
// magnitude, else 100,000 from 100,000, 1,000 from 1,000, else 0; and its tag ("X10万", "X1万", "X1000").
int FixedLineDivisor(const float* levels, int count);
std::string FixedLineTag(int divisor);

// One label of the special axis modes of pane 0: a value and the percentage under it (empty for none).
struct AxisModeLabel {
    double value = 0;
    std::string percent;
    bool showValue = true;
};
// The label values of axis mode 1-5 before they are placed: base b, the pane's min and max and the first
// visible close (for the narrow-range percentage format). perScale and perSect are the user's settings.
std::vector<AxisModeLabel> AxisModeValues(int mode, double base, double min, double max, int perScale, int perSect,
                                          double firstClose);

// ----- date strip and separators -----
struct DateStripItem {
    enum Kind { TEXT, TICK_SMALL, TICK_TALL } kind = TEXT;
    int x = 0;
    std::string text;
};
// The labels and ticks of the date strip for the visible bars (bars from the first visible one, x their
// centres from the chart's left edge).
std::vector<DateStripItem> BuildDateStrip(int period, const BARRECORD* bars, const int* x, int count);
// The date box of a bar: "yyyy/mm/dd/weekday" for day-type periods, "mm/dd hh:mm" for intraday ones.
std::string DateBoxText(int period, const BARRECORD& bar);
// The x of the period separators among the visible bars (none closer than 31 pixels to the previous one).
std::vector<int> CalcSeparatorX(int period, const BARRECORD* bars, const int* x, int count);

// ----- legend -----
// The name a line shows in the legend: "MA%.0f" with the parameter of the line's number for MA and MA2,
// "VOL" lines after the first with the parameter before them; otherwise the record's own name.
std::string LegendLineName(const tag_INDEXINFO& formula, int line, int period);
// One legend item: "name:value", "name:-" for no value, the name alone for style words 1-4.
std::string LegendValueText(const std::string& name, float value, bool threeDecimals, float styleWord);
// The head of a formula's legend: "  name(p1,p2) ", "  name"; empty for MA, MA2 and VOL.
std::string LegendHead(const tag_INDEXINFO& formula, int period, const char* stockName);
// The note of a formula that cannot be drawn; empty when it can.
constexpr uint32_t kFormulaDisabled = 0x100;
constexpr uint32_t kFormulaDeleted = 0x200;
std::string FormulaStateNote(const tag_INDEXINFO& formula);
// Whether the six line colours move on after a line of this style (and style word): the painter's and the
// legend's turn alike.
bool PainterTurnAdvances(int style, float styleWord);
// The colour of a line's own when its record gives one: a COLORREF and a width of at least 1.
bool LineHasOwnColour(const INDEXLINE& line);
// The period's name in titles: "%d分钟" and "%d日线" for the multi-minute and multi-day periods.
std::string PeriodTitle(int period, int minN, int dayN);

// ----- bars -----
enum BarColourKind { BAR_UP = 0, BAR_DOWN = 1, BAR_LEVEL = 3 };
int BarColourKindOf(const BARRECORD& bar);
// The scheme colour of a kind: 3 up, 4 down, 5 level.
int SchemeColourOfKind(int kind);

// Tower line: the red and green blocks of bar i from its close C, the close before P and two before Q.
struct TowerBlock {
    double from = 0;
    double to = 0;
    bool red = true;
};
std::vector<TowerBlock> TowerBlocks(double c, double p, double q);

// The sum of the volumes of `count` bars from `first`.
float SumVisibleVolume(const BARRECORD* bars, int first, int count);
// The x edges of the equivolume boxes: count + 1 edges from `left`. Without volume every box is one bar
// pitch wide.
std::vector<int> EquivolumeEdges(const BARRECORD* bars, int count, int left, int fullWidth, int zoomCount,
                                 double pitch);

// Point-and-figure (special charts 3 and 4): one column of marks from row `from` to row `to`.
struct OxColumn {
    int column = 0;
    double a = 0;
    double b = 0;
    int type = 1;  // 1 rising (crosses), -1 falling (circles)
};
// By closes (byHighLow false) or by highs and lows with the reversal amount. `firstOfData`: the first
// visible bar is the first bar of the data. prev: the bar before the first visible one (or null).
std::vector<OxColumn> OxColumns(const BARRECORD* bars, int count, const BARRECORD* prev, bool byHighLow,
                                double reversal, int fullWidth);
// The row of a price on the 8-pixel grid.
int OxRow(double price, double max, double scale);

// The market profile's letter of visible bar n.
char GetProfileLetter(int n);

// "PriText.dat" record n of the file's bytes; empty when n lies outside the file.
std::string PriTextRecord(const std::vector<uint8_t>& file, int n);

}  // namespace units

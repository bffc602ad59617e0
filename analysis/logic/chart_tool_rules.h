// The chart tools' decisions that need no window: the Gann square's numbering, levels and cell colours,
// the data window's value colours and texts, and the tick-detail popup's modes, layout, splitter and
// day steps. The windows are CGannSquareDlg (analysis/gann_square_dlg.h), CDataWindowDlg and
// CTickDetailDlg (options/chart_tools/).
#pragma once

#include <string>

namespace chart_tools {

// ----- the Gann square (江恩正方) -----
constexpr int kGannSide = 9;
constexpr int kGannCells = kGannSide * kGannSide;
constexpr int kGannCentre = 4;
// The unit value the Enter key accepts (the range check of its edit).
constexpr float kGannUnitMin = 0.0001f;
constexpr float kGannUnitMax = 10000000.0f;

enum GannLayout : int { kGannPlain = 0, kGannSpiral = 1 };
enum GannDirection : int { kGannResistance = 0, kGannSupport = 1 };  // "阻力位", "支撑位"

// The number (1-81) of the cell in row r (0 at the top) and column c (0 at the left). Plain: each column
// counts upwards from its bottom, the columns from left to right. Spiral: 1 at the centre, 2 right of
// it, then ring after ring up, left, down and right until 81 in the bottom-right corner.
int GannNumber(int layout, int row, int column);
// All 81 numbers, row by row.
void GannNumbers(int layout, int numbers[kGannSide][kGannSide]);
// The level of number n (1-81): start + (n - 1) * unit upwards, start - (n - 1) * unit downwards.
double GannLevel(double start, double unit, int direction, int number);
// The unit value Enter takes: 0.0001 to 10,000,000.
bool GannUnitAccepted(double unit);
// The process's remembered direction as user.ini gives it: anything but 0 or 1 is 0.
int GannDirectionOf(int stored);
// The fill of a cell: the selected cell, a diagonal (which wins over the middle lines), the middle row
// or column, or the plain menu colour.
enum GannCellFill : int { kGannFillPlain = 0, kGannFillSelected = 1, kGannFillMiddle = 2, kGannFillDiagonal = 3 };
int GannCellFillOf(int row, int column, int selectedRow, int selectedColumn);
// The level as the current-value field shows it: four decimals, trailing zeros dropped down to two.
std::string GannLevelText(double level);
// The start value command 1775 proposes: the current price, or the previous close when the price is not
// above 0.0001; 0 without a stock.
double GannStartValue(bool hasStock, double price, double prevClose);

// ----- the data window -----
// The colour of a value against a reference: the level colour when the reference is empty or the two
// are equal within 0.0001.
enum ValueTrend : int { kTrendLevel = 0, kTrendRise = 1, kTrendFall = 2 };
ValueTrend CompareValueTrend(const char* reference, const char* value);

// The texts the chart leaves for the data window (trimmed, NUL-free strings; empty for none).
struct DataWindowTexts {
    std::string caption, time, value, open, high, low, close, reference, volume, amount, openInterest, change,
        changePercent, amplitude, turnover, capital;
    bool interval = false;
};
// What the window shows.
struct DataWindowView {
    std::string caption;
    std::string timeLabel, valueLabel;  // "时间" / "数值", or "开始于" / "结束于" in interval mode
    std::string amountLabel;  // "成交额", or "持仓量" when the amount is empty and an open interest exists
    std::string time, value, open, high, low, close, volume, amount, change, amplitude, turnover, capital;
    ValueTrend openTrend = kTrendLevel, highTrend = kTrendLevel, lowTrend = kTrendLevel, closeTrend = kTrendLevel,
               changeTrend = kTrendLevel;
};
DataWindowView ComposeDataWindow(const DataWindowTexts& texts);
// A key-down the data window passes on to the main window (for the keyboard wizard): digits, letters,
// keypad keys (its 0 read as the digit 0), F1-F11, Delete and 0x3F. The key the main window gets, or 0
// when the window keeps the key.
unsigned DataWindowKeyForMain(unsigned key);

// ----- the tick-detail popup -----
constexpr int kTickDetailModes = 4;
constexpr int kTickTabHeight = 18;
constexpr int kTickColumnMin = 164;
constexpr int kTickColumnMax = 300;
constexpr int kTickBorderReach = 5;
constexpr unsigned kTickFirstModeCommand = 33286;

struct TickDetailMode {
    const char* tab;   // the tab text
    unsigned command;  // the menu command that selects it
    int unitType;
    int unitStyle;
};
// Mode 0-3: 分笔 (time and sales), 分钟 (per-minute trades), 详盘 (bid/ask history), 数值 (values).
const TickDetailMode& TickDetailModeOf(int mode);
// The mode of a command 33286-33289; -1 for another.
int TickDetailModeOfCommand(unsigned command);
// The keypad "+": the next mode, with Shift the previous one, wrapping 3 <-> 0.
int NextTickDetailMode(int mode, bool shift);
// The mode a popup opens with: the mode the last one had when it closed (process-wide, 0 at start).
int RememberedTickDetailMode();
void RememberTickDetailMode(int mode);

struct TickRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
struct TickDetailLayout {
    TickRect chart;   // slot 0
    TickRect detail;  // slot 1
    TickRect tabs;    // the tab strip under the column
};
TickDetailLayout LayoutTickDetail(int width, int height, int column);
// The pointer is within reach of the border between chart and column.
bool NearTickBorder(int width, int column, int x);
// The column a splitter drag released at x leaves: width - x, 164 at the least, 300 at the most.
int DraggedTickColumn(int width, int x);
// A day step the chart answered: the new date, or the current one when the answer is no date (not a
// day-bar chart, no further bar) or the same date.
int SteppedTickDate(int current, long long answered);
bool TickDateChanged(int current, long long answered);
// The caption: "<name>(<code>) yyyy年mm月dd日 <weekday> PageUp/PageDown:前后日 +:切换 Up/Down:上下翻".
std::string TickDetailCaption(const char* name, const char* code, int date);
// Text export is the time-and-sales display's only (mode 0).
bool TickTextExportAllowed(int mode);
// The proposed export name "<date>-<code>".
std::string TickExportName(int date, const char* code);

}  // namespace chart_tools

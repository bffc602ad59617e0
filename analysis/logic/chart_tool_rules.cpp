#include "analysis/logic/chart_tool_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace chart_tools {

namespace {

constexpr double kValueTolerance = 0.0001;

// The spiral's numbers, made once: ring k starts one cell right of the previous ring's end.
struct GannSpiralTable {
    int numbers[kGannSide][kGannSide] = {};
    GannSpiralTable()
    {
        numbers[kGannCentre][kGannCentre] = 1;
        int n = 2;
        for (int k = 0; k < kGannCentre; ++k) {
            int row = kGannCentre + k, column = kGannCentre + 1 + k;
            numbers[row][column] = n++;
            // Up 2k + 1 cells, left 2k + 2, down 2k + 2, right 2k + 2 (the ring's first cell counted above).
            const int legs[4][3] = {{-1, 0, 2 * k + 1}, {0, -1, 2 * k + 2}, {1, 0, 2 * k + 2}, {0, 1, 2 * k + 2}};
            for (const auto& leg : legs) {
                for (int step = 0; step < leg[2]; ++step) {
                    row += leg[0];
                    column += leg[1];
                    numbers[row][column] = n++;
                }
            }
        }
    }
};

const GannSpiralTable& Spiral()
{
    static const GannSpiralTable table;
    return table;
}

double NumberOf(const char* text) { return std::strtod(text, nullptr); }

int g_rememberedTickMode = 0;

const TickDetailMode kTickModes[kTickDetailModes] = {
    {"分笔", 33286, 3, 301},
    {"分钟", 33287, 5, 501},
    {"详盘", 33288, 7, 701},
    {"数值", 33289, 10, 0},
};

const char* const kTickWeekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// Sunday 0 .. Saturday 6 of a yyyymmdd date (Sakamoto's rule).
int TickWeekday(int date)
{
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = date / 10000;
    const int m = date / 100 % 100, d = date % 100;
    if (m < 1 || m > 12) return 0;
    if (m < 3) --y;
    return ((y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7 + 7) % 7;
}

}  // namespace

int GannNumber(int layout, int row, int column)
{
    if (row < 0 || row >= kGannSide || column < 0 || column >= kGannSide) return 0;
    if (layout == kGannSpiral) return Spiral().numbers[row][column];
    return kGannSide * (column + 1) - row;
}

void GannNumbers(int layout, int numbers[kGannSide][kGannSide])
{
    for (int r = 0; r < kGannSide; ++r)
        for (int c = 0; c < kGannSide; ++c) numbers[r][c] = GannNumber(layout, r, c);
}

double GannLevel(double start, double unit, int direction, int number)
{
    const double steps = static_cast<double>(number - 1) * unit;
    return direction == kGannSupport ? start - steps : start + steps;
}

bool GannUnitAccepted(double unit)
{
    return unit >= static_cast<double>(kGannUnitMin) && unit <= static_cast<double>(kGannUnitMax);
}

int GannDirectionOf(int stored) { return stored == kGannSupport ? kGannSupport : kGannResistance; }

int GannCellFillOf(int row, int column, int selectedRow, int selectedColumn)
{
    if (row == selectedRow && column == selectedColumn) return kGannFillSelected;
    if (row == column || row + column == kGannSide - 1) return kGannFillDiagonal;
    if (row == kGannCentre || column == kGannCentre) return kGannFillMiddle;
    return kGannFillPlain;
}

std::string GannLevelText(double level)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", level);
    std::string s = text;
    const size_t dot = s.find('.');
    if (dot == std::string::npos) return s;
    while (s.size() > dot + 3 && s.back() == '0') s.pop_back();
    return s == "-0.00" ? "0.00" : s;
}

double GannStartValue(bool hasStock, double price, double prevClose)
{
    if (!hasStock) return 0;
    return price > kValueTolerance ? price : prevClose;
}

ValueTrend CompareValueTrend(const char* reference, const char* value)
{
    if (reference == nullptr || reference[0] == '\0') return kTrendLevel;
    const double r = NumberOf(reference), v = NumberOf(value != nullptr ? value : "");
    if (v > r + kValueTolerance) return kTrendRise;
    if (v < r - kValueTolerance) return kTrendFall;
    return kTrendLevel;
}

DataWindowView ComposeDataWindow(const DataWindowTexts& t)
{
    DataWindowView v;
    v.caption = t.caption;
    v.timeLabel = t.interval ? "开始于" : "时间";
    v.valueLabel = t.interval ? "结束于" : "数值";
    v.time = t.time;
    v.value = t.value;
    v.open = t.open;
    v.high = t.high;
    v.low = t.low;
    v.close = t.close;
    v.openTrend = CompareValueTrend(t.reference.c_str(), t.open.c_str());
    v.highTrend = CompareValueTrend(t.reference.c_str(), t.high.c_str());
    v.lowTrend = CompareValueTrend(t.reference.c_str(), t.low.c_str());
    v.closeTrend = CompareValueTrend(t.reference.c_str(), t.close.c_str());
    v.volume = t.volume;
    v.amountLabel = "成交额";
    v.amount = t.amount;
    if (t.amount.empty() && !t.openInterest.empty()) {
        v.amount = t.openInterest;
        v.amountLabel = "持仓量";
    }
    if (!t.change.empty()) v.change = t.change + "(" + t.changePercent + ")";
    v.changeTrend = CompareValueTrend("0", t.changePercent.c_str());
    v.amplitude = t.amplitude;
    v.turnover = t.turnover;
    v.capital = t.capital;
    return v;
}

unsigned DataWindowKeyForMain(unsigned key)
{
    constexpr unsigned kKeypad0 = 0x60, kKeypadLast = 0x6F, kF1 = 0x70, kF11 = 0x7A, kDelete = 0x2E;
    if (key == kKeypad0) return '0';
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
    if (key > kKeypad0 && key <= kKeypadLast) return key;
    if ((key >= kF1 && key <= kF11) || key == kDelete || key == 0x3F) return key;
    return 0;
}

const TickDetailMode& TickDetailModeOf(int mode)
{
    return kTickModes[std::max(0, std::min(mode, kTickDetailModes - 1))];
}

int TickDetailModeOfCommand(unsigned command)
{
    for (int m = 0; m < kTickDetailModes; ++m)
        if (kTickModes[m].command == command) return m;
    return -1;
}

int NextTickDetailMode(int mode, bool shift)
{
    return shift ? (mode + kTickDetailModes - 1) % kTickDetailModes : (mode + 1) % kTickDetailModes;
}

int RememberedTickDetailMode() { return g_rememberedTickMode; }

void RememberTickDetailMode(int mode)
{
    if (mode >= 0 && mode < kTickDetailModes) g_rememberedTickMode = mode;
}

TickDetailLayout LayoutTickDetail(int width, int height, int column)
{
    TickDetailLayout l;
    const int split = width - column;
    l.chart = {0, 0, split, height};
    l.detail = {split, 0, width, height - kTickTabHeight};
    l.tabs = {split, height - kTickTabHeight, width, height};
    return l;
}

bool NearTickBorder(int width, int column, int x) { return std::abs(x - (width - column)) <= kTickBorderReach; }

int DraggedTickColumn(int width, int x)
{
    const int column = width - x;
    if (column < kTickColumnMin) return kTickColumnMin;
    if (column > kTickColumnMax) return kTickColumnMax;
    return column;
}

bool TickDateChanged(int current, long long answered) { return answered > 0 && answered != current; }

int SteppedTickDate(int current, long long answered)
{
    return TickDateChanged(current, answered) ? static_cast<int>(answered) : current;
}

std::string TickDetailCaption(const char* name, const char* code, int date)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s(%s) %04d年%02d月%02d日 %s PageUp/PageDown:前后日 +:切换 Up/Down:上下翻",
                  name != nullptr ? name : "", code != nullptr ? code : "", date / 10000, date / 100 % 100, date % 100,
                  kTickWeekdays[TickWeekday(date)]);
    return text;
}

bool TickTextExportAllowed(int mode) { return mode == 0; }

std::string TickExportName(int date, const char* code)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d-%s", date, code != nullptr ? code : "");
    return text;
}

}  // namespace chart_tools

/*
 * Works out what a K-line chart shows as plain values (grid lines, axis labels, date strip, legend
 * texts, bar colours and column shapes) and leaves the drawing to the caller. The functions keep
 * no state between calls. For the grid, CalcGridValues picks the divisor and the step, and the
 * label functions take that divisor so that numbers and tag agree. Date and separator functions
 * take bars oldest first with a parallel array of x positions, and thin out their results by pixel
 * distance.
 */
#include "units/kline/logic/fxt_paint_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/date_time.h"
#include "units/kline/logic/fxt_chart.h"

namespace units {

namespace {

// The attribute lets the compiler check arguments against the format string.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // Longer text is cut at 127 characters; vsnprintf still terminates it.
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// One end still within 1 of its empty marker is enough to call the range unset.
bool UnsetRange(double max, double min)
{
    return std::fabs(max - kRangeMaxEmpty) < 1 || std::fabs(min - kRangeMinEmpty) < 1;
}

// The two minute codes between month and multi-day, 7 and 8, fall through both tests and count as
// intraday.
bool IsDayType(int period) { return (period >= CHART_DAY && period <= CHART_MONTH) || period >= CHART_DAYN; }

int MonthOf(int period, const BARRECORD& bar)
{
    return IsDayType(period) ? bar.date / 100 % 100 : bar.time.monthDay / 100;
}

}  // namespace

// ----- grid -----

int UnitDivisorOf(double max, double min)
{
    // The larger end decides. 2500000 gives r = 2500 and so divisor 1000; below 10000 in magnitude
    // r stays under 10 and values are shown undivided.
    const double r = std::max(std::fabs(max) * 0.001, std::fabs(min) * 0.001);
    if (r < 10) return 0;
    for (int d : {1000000, 100000, 10000, 1000, 100, 10})
        if (r >= d) return d;
    return 0;
}

// Returns a grid without exists set when the range is unset, the height is not positive or the
// span is too small. The divisor comes from the linear range alone, while topValue and bottomValue
// can widen the span.
GridRecord CalcGridValues(double linearMax, double linearMin, double topValue, double bottomValue, int height)
{
    GridRecord grid;
    if (UnsetRange(linearMax, linearMin) || height <= 0) return grid;
    grid.divisor = UnitDivisorOf(linearMax, linearMin);
    const double hi = std::max(linearMax, topValue);
    const double lo = std::min(linearMin, bottomValue);
    const double span = hi - lo;
    // Written as a negation so that a span that is not a number fails too.
    if (!(span >= 0.0001) || !std::isfinite(span)) return grid;
    // e becomes a power of ten near a tenth of the span or below: a span of 250 gives 10, 30 gives
    // 1, and 3 gives 0.1. h is a small offset used to round the first line.
    double e = 1;
    double h = 0.5;
    if (span > 10) {
        if (span * 0.1 > 10) {
            e = 10;
            while (span / (10 * e) > 10) e *= 10;
        }
    } else {
        // A span of exactly 10 takes this branch too, so e is always set.
        while (span / e < 10) e /= 10;
        h = e / 2;
    }
    double step = 2 * e;
    // height * step / span is the pixel distance between lines. The step grows through 2e, 5e,
    // 10e, 15e until the lines are far enough apart.
    for (int k = 1; height * step / span < kGridMinPixels; ++k) step = 5 * e * k;
    // Truncation can land below the range: lo 10.3, step 2 and h 0.5 give 10, which is then raised
    // to 12. With lo 0 the first line moves from zero to one step.
    double first = step * std::trunc((h + lo) / step);
    if (first < lo || first < 0.0001) first += step;
    grid.exists = true;
    grid.first = first;
    grid.step = step;
    grid.span = span;
    return grid;
}

std::string FormatValueLabel(double value, int divisor, bool threeDecimals)
{
    if (divisor > 0) return Printf("%5ld", std::lround(value / divisor));
    // The precision follows the truncated magnitude, before rounding: 999.96 still counts as 999
    // and prints with one decimal as 1000.0.
    const double magnitude = std::trunc(std::fabs(value));
    if (magnitude >= 1000) return Printf("%5.0f", value);
    if (magnitude >= 100) return Printf("%5.1f", value);
    if (threeDecimals && magnitude < 10) return Printf("%5.3f", value);
    return Printf("%5.2f", value);
}

std::string DivisorTag(int divisor)
{
    switch (divisor) {
    case 1000000: return "X100万";
    case 100000: return "X10万";
    case 10000: return "X1万";
    default: return Printf("X%d", divisor);
    }
}

std::string FormatValueBox(double value, int divisor, bool threeDecimals, double previousClose)
{
    // The cast cuts towards zero where FormatValueLabel rounds: 2512600 with divisor 1000 shows
    // 2512 here and 2513 on the axis.
    if (divisor > 0) return Printf("%d", static_cast<int>(value / divisor));
    if (threeDecimals) return Printf("%6.3f", value);
    // The previous close sets the precision, not the value, so the decimals stay the same while
    // the value moves across 900.
    return previousClose < 900 ? Printf("%6.2f", value) : Printf("%6.1f", value);
}

// The largest magnitude picks the divisor: 250000 gives 100000, 5000 gives 1000. A single level of
// ten million or more turns the division off for the whole set.
int FixedLineDivisor(const float* levels, int count)
{
    double top = 0;
    for (int i = 0; i < count; ++i) {
        if (std::fabs(levels[i]) >= 10000000) return 0;
        top = std::max(top, std::fabs(static_cast<double>(levels[i])));
    }
    if (top >= 100000) return 100000;
    if (top >= 1000) return 1000;
    return 0;
}

std::string FixedLineTag(int divisor)
{
    if (divisor == 100000) return "X10万";
    if (divisor == 10000) return "X1万";
    if (divisor == 1000) return "X1000";
    return std::string();
}

std::vector<AxisModeLabel> AxisModeValues(int mode, double b, double min, double max, int perScale, int perSect,
                                          double firstClose)
{
    std::vector<AxisModeLabel> out;
    // The base is a divisor and the start of the multiplying loops below, so it must stay above
    // zero.
    b = std::max(b, 0.0001);
    // When the range spans at most a tenth of the first close, whole percents would be too coarse,
    // so labels get one decimal.
    const bool narrow = firstClose > 0.0001 && (max - min) <= firstClose * 0.1;
    auto percentText = [&](double pct, bool golden) {
        return golden || narrow ? Printf("%4.1f%%", pct) : Printf("%5d%%", static_cast<int>(std::lround(pct)));
    };
    switch (mode) {
    case 1:    // equal ratio
    case 4: {  // logarithmic
        const double t = mode == 1 ? std::max(perScale, 1) * 0.01 : 0.1;
        int k = 0;
        // Levels multiply: base 10 at 5 per cent gives 10, 10.5, 11.025. In mode 4 the text counts
        // steps of ten, so 12.1 reads 20%, not its real distance of 21%. The cap on k bounds the
        // loop.
        for (double v = b; v < max - 0.0001 && k < 1000; v *= 1 + t, ++k)
            out.push_back({v, mode == 4 ? percentText(k * 10.0, false) : std::string(), true});
        k = -1;
        // Downward levels shrink by 1 - t, so 10 is followed by 9 and 8.1. The floor of a
        // hundredth of the base stops the loop even when min is zero or negative, or when t
        // reaches 1.
        for (double v = b * (1 - t); v > min + 0.0001 && v > b * 0.01 && k > -1000; v *= 1 - t, --k)
            out.push_back({v, mode == 4 ? percentText(k * 10.0, false) : std::string(), true});
        break;
    }
    case 2: {  // equal division
        // t * b is the range divided by perSect. From 10 to 20 with four parts and base 10 the
        // levels are 10, 12.5, 15 and 17.5; the top itself is excluded.
        const double t = (max - min) / (std::max(perSect, 1) * b);
        if (!(t > 0)) break;
        for (int k = 0; k < 1000 && b + k * t * b < max - 0.0001; ++k) out.push_back({b + k * t * b, "", true});
        break;
    }
    case 3: {  // percent
        // The step doubles until at most 20 fit the range. Base 10 and a range of 5 go from 50 to
        // 25 to 12.5 steps, which settles on 4%.
        double t = 0.01;
        while ((max - min) / (t * b) > 20) t *= 2;
        for (int k = 0; k < 1000 && b + k * t * b < max - 0.0001; ++k) {
            const double v = b + k * t * b;
            out.push_back({v, percentText((v - b) * 100 / b, false), false});
        }
        // Starts at 1 because the loop above has already added the base.
        for (int k = 1; k < 1000 && b - k * t * b > min + 0.0001; ++k) {
            const double v = b - k * t * b;
            out.push_back({v, percentText((v - b) * 100 / b, false), false});
        }
        break;
    }
    case 5: {  // golden section
        static const double kLevels[] = {0, 19.1, 38.2, 50, 61.8, 80.9, 100};
        for (double p : kLevels) {
            const double v = min + (max - min) * p / 100 - 0.0002;
            // The 50 and 100 levels carry no text. The range test below avoids dividing by zero
            // when max equals min.
            const bool percent = p != 50 && p != 100;
            out.push_back({v, percent && max - min > 0 ? percentText((v - min) * 100 / (max - min), true) : "", true});
        }
        break;
    }
    default: break;
    }
    return out;
}

// ----- date strip and separators -----

std::vector<DateStripItem> BuildDateStrip(int period, const BARRECORD* bars, const int* x, int count)
{
    std::vector<DateStripItem> out;
    if (bars == nullptr || x == nullptr || count <= 0) return out;
    const bool day = IsDayType(period);
    const int edge = day ? 40 : 60;
    const int gap = day ? 15 : 40;
    int last = 0;
    bool edgeWritten = false;
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        const BARRECORD& bar = bars[i];
        // Day types compare months, intraday periods compare the minute of the day.
        const int key = day ? MonthOf(period, bar) : bar.time.minute;
        const bool candidate = key != previous;
        previous = key;
        if (!candidate) continue;
        // The first candidate inside the left edge writes the year, or the full date on intraday
        // bars, once. It describes bar 0 and stands at its position, whichever bar triggered it.
        if (x[i] < edge && !edgeWritten) {
            const std::string text =
                day ? Printf("%04d年", bars[0].date / 10000)
                    : Printf("%02d月%02d日", bars[0].time.monthDay / 100, bars[0].time.monthDay % 100);
            out.push_back({DateStripItem::TEXT, x[0] + 1, text});
            edgeWritten = true;
        }
        // The distance runs from the last accepted bar, so skipped candidates do not push the next
        // label further away.
        if (x[i] - last <= gap) continue;
        if (x[i] > edge)
            out.push_back({DateStripItem::TEXT, x[i] + 1,
                           day ? Printf("%d", MonthOf(period, bar))
                               : Printf("%02d:%02d", bar.time.minute / 60, bar.time.minute % 60)});
        // Three ticks quarter the stretch between accepted bars: 100 to 180 gives 120, 140 and
        // 160.
        if (last > 0)
            for (int q = 1; q <= 3; ++q) out.push_back({DateStripItem::TICK_SMALL, last + (x[i] - last) * q / 4, ""});
        if (x[i] > edge) out.push_back({DateStripItem::TICK_TALL, x[i], ""});
        // A bar beyond the gap but not past the edge gets neither text nor tall tick, yet still
        // anchors the next small ticks.
        last = x[i];
    }
    return out;
}

std::string DateBoxText(int period, const BARRECORD& bar)
{
    static const char* const kDays[7] = {"日", "一", "二", "三", "四", "五", "六"};
    if (IsDayType(period)) {
        const int d = bar.date;
        // The name table starts at Sunday, so the weekday number is used as an index with Sunday
        // at 0; the remainder also maps 7 to it.
        return Printf("%4u/%02u/%02u/%s", static_cast<unsigned>(d / 10000), static_cast<unsigned>(d / 100 % 100),
                      static_cast<unsigned>(d % 100), kDays[GetWeekday(d) % 7]);
    }
    const int md = bar.time.monthDay, m = bar.time.minute;
    return Printf("%02d/%02u %2u:%02u", md / 100, static_cast<unsigned>(md % 100), static_cast<unsigned>(m / 60),
                  static_cast<unsigned>(m % 60));
}

std::vector<int> CalcSeparatorX(int period, const BARRECORD* bars, const int* x, int count)
{
    std::vector<int> out;
    if (bars == nullptr || x == nullptr) return out;
    int last = 0;
    int weekStarts = 0;
    for (int i = 0; i < count; ++i) {
        const BARRECORD& bar = bars[i];
        // Bar 0 counts as a start, though it yields a separator only when it lies more than 30
        // pixels in.
        bool start = i == 0;
        if (i > 0) {
            const BARRECORD& before = bars[i - 1];
            switch (period) {
            case CHART_DAY:
            case CHART_WEEK: start = bar.date / 100 % 100 != before.date / 100 % 100; break;
            case CHART_MONTH:
            case CHART_DAYN:
            case CHART_QUARTER:
            case CHART_YEAR: start = bar.date / 10000 != before.date / 10000; break;
            default: start = bar.time.monthDay != before.time.monthDay; break;
            }
        }
        if (!start) continue;
        // Weekly charts keep every second month start. The counter advances before the distance
        // test, so a start dropped for lack of room still uses its turn.
        if (period == CHART_WEEK && weekStarts++ % 2 != 0) continue;
        if (x[i] - last > 30) {
            out.push_back(x[i]);
            last = x[i];
        }
    }
    return out;
}

// ----- legend -----

std::string LegendLineName(const tag_INDEXINFO& formula, int line, int period)
{
    // The name field may fill its array without a terminator, so its length is bounded by the
    // array size.
    const std::string own(formula.lines[line].name, strnlen(formula.lines[line].name, sizeof formula.lines[line].name));
    // A period outside the table reads the day's parameter slot, 4.
    const int slot = period >= 0 && period < CALC_PERIOD_COUNT ? period : 4;
    if (strcasecmp(formula.name, "MA") == 0 || strcasecmp(formula.name, "MA2") == 0) {
        if (line < formula.paramCount) return Printf("MA%.0f", formula.params[line].value[slot]);
    } else if (strcasecmp(formula.name, "VOL") == 0) {
        if (line >= 1 && line - 1 < formula.paramCount) return Printf("MA%.0f", formula.params[line - 1].value[slot]);
    }
    return own;
}

std::string LegendValueText(const std::string& name, float value, bool threeDecimals, float styleWord)
{
    // Style words 1 to 4 show the bare name without a number.
    for (int s = 1; s <= 4; ++s)
        if (std::fabs(styleWord - s) < 0.0001f) return name;
    if (IsCalcNoData(value)) return name + ":-";
    return threeDecimals ? Printf("%s:%-8.3f", name.c_str(), value) : Printf("%s:%-8.2f", name.c_str(), value);
}

std::string LegendHead(const tag_INDEXINFO& formula, int period, const char* stockName)
{
    // These formulas get no head because LegendLineName already puts the parameters in their line
    // names.
    if (strcasecmp(formula.name, "MA") == 0 || strcasecmp(formula.name, "MA2") == 0 ||
        strcasecmp(formula.name, "VOL") == 0)
        return std::string();
    const int slot = period >= 0 && period < CALC_PERIOD_COUNT ? period : 4;
    std::string head = "  ";
    if (stockName != nullptr) head += stockName;
    head += std::string(formula.name, strnlen(formula.name, sizeof formula.name));
    if (formula.paramCount == 0) return head;
    head += "(";
    // Parameters 12, 26 and 9 become "(12,26,9) ", with fractions cut off. The last one supplies
    // the closing bracket.
    for (int p = 0; p < formula.paramCount && p < CALC_MAX_PARAMS; ++p)
        head += Printf(p + 1 < formula.paramCount ? "%d," : "%d) ", static_cast<int>(formula.params[p].value[slot]));
    return head;
}

// The first flag that matches wins, so a disabled formula that also failed to compile is reported
// as disabled.
std::string FormulaStateNote(const tag_INDEXINFO& formula)
{
    const std::string name(formula.name, strnlen(formula.name, sizeof formula.name));
    if (formula.stateFlags & kFormulaDisabled) return "公式:" + name + " 已被禁用";
    if (formula.stateFlags & CALC_STATE_NOT_COMPILED) return "公式:" + name + " 编译未通过";
    if (formula.stateFlags & kFormulaDeleted) return "公式:" + name + " 已经删除";
    return std::string();
}

bool PainterTurnAdvances(int style, float styleWord)
{
    if (style == 4 || style == 5 || style == 6 || style == 7 || style == 255) return true;
    if (style != 0) return false;
    // A line without a draw code: the ordinary line and the stick band advance; candles, icons and text not.
    return !(std::fabs(styleWord - 1) < 0.0001f || std::fabs(styleWord - 3) < 0.0001f ||
             std::fabs(styleWord - 4) < 0.0001f);
}

// A colour with anything set above its low 24 bits does not count as one of the line's own.
bool LineHasOwnColour(const INDEXLINE& line) { return line.color <= 0xFFFFFFu && line.width >= 1; }

std::string PeriodTitle(int period, int minN, int dayN)
{
    static const char* const kNames[12] = {"5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线",
                                           "月线",  "1分钟",  "多分钟", "多日线", "季线", "年线"};
    // The two multiple periods need their count in the title, so they are answered before the
    // table is read.
    if (period == CHART_MINN) return Printf("%d分钟", minN);
    if (period == CHART_DAYN) return Printf("%d日线", dayN);
    return period >= 0 && period < 12 ? kNames[period] : "";
}

// ----- bars -----

int BarColourKindOf(const BARRECORD& bar)
{
    if (std::fabs(bar.close - bar.open) < 0.0001f) return BAR_LEVEL;
    return bar.close > bar.open ? BAR_UP : BAR_DOWN;
}

int SchemeColourOfKind(int kind) { return kind == BAR_UP ? 3 : kind == BAR_DOWN ? 4 : 5; }

// Covers the stretch from p to c. The flag keeps the earlier direction, q to p, until c passes q,
// and just the part beyond q changes. With p 10 and q 11, c 10.5 gives one false block; c 12 gives
// 10 to 11 false and 11 to 12 true.
std::vector<TowerBlock> TowerBlocks(double c, double p, double q)
{
    if (c >= p && p >= q) return {{p, c, true}};
    if (c < p && p < q) return {{p, c, false}};
    if (c >= p) {  // p < q
        if (c > q) return {{p, q, false}, {q, c, true}};
        return {{p, c, false}};
    }
    // c < p, p >= q
    if (c < q) return {{p, q, true}, {q, c, false}};
    return {{p, c, true}};
}

// first + count must stay within the bars; only a null array is caught.
float SumVisibleVolume(const BARRECORD* bars, int first, int count)
{
    float sum = 0;
    if (bars == nullptr) return 0;
    for (int i = 0; i < count; ++i) sum += static_cast<float>(bars[first + i].volume);
    return sum;
}

// Returns count + 1 edges, with bar i between edges i and i + 1.
std::vector<int> EquivolumeEdges(const BARRECORD* bars, int count, int left, int fullWidth, int zoomCount, double pitch)
{
    std::vector<int> edges;
    edges.push_back(left);
    const double total = SumVisibleVolume(bars, 0, count);
    // Null bars sum to zero and land here as well, so the loop below then does not read them.
    const bool none = !(total > 0) || zoomCount <= 0;
    // The bars share fullWidth * count / zoomCount pixels: 50 of 100 at width 600 get 300, divided
    // by volume.
    const double factor = none ? 0 : fullWidth / total * count / zoomCount;
    double x = left;
    for (int i = 0; i < count; ++i) {
        // Each bar starts from the truncated edge, so lost fractions are not carried on and the
        // total may end slightly short.
        x = none ? x + std::max(1.0, pitch) : std::trunc(x + bars[i].volume * factor);
        edges.push_back(static_cast<int>(x));
    }
    return edges;
}

// Rows are eight pixels high and count down from max: max 20, price 18 and scale 40 give row 10.
int OxRow(double price, double max, double scale) { return static_cast<int>(std::trunc((max - price) * scale / 8)); }

std::vector<OxColumn> OxColumns(const BARRECORD* bars, int count, const BARRECORD* prev, bool byHighLow,
                                double reversal, int fullWidth)
{
    std::vector<OxColumn> out;
    if (bars == nullptr || count <= 0) return out;
    // Without a bar before the range, bar 0 serves as the first comparison and is not drawn.
    int start = prev == nullptr ? 1 : 0;
    const BARRECORD* before = prev;
    int column = -1;
    int type = 0;
    for (int i = start; i < count; ++i) {
        const BARRECORD& bar = bars[i];
        if (before == nullptr) before = &bars[i - 1];
        // Columns are eight pixels wide. At width 80 the loop stops once column 9 is in use, the
        // last one that fits.
        if (column >= 0 && column * 8 >= fullWidth - 8) break;
        // An unchanged close counts as falling.
        const bool rising = bar.close > before->close;
        if (!byHighLow) {
            const int want = rising ? 1 : -1;
            if (column < 0 || want != type) {
                type = want;
                out.push_back({++column, bar.low, bar.high, type});
            } else {
                // The same direction extends the column at both ends, against the bar before. A
                // lower high gives a piece whose first value exceeds its second.
                out.push_back({column, before->high, bar.high, type});
                out.push_back({column, bar.low, before->low, type});
            }
        } else if (column < 0) {
            type = rising ? 1 : -1;
            out.push_back({++column, bar.low, bar.high, type});
        } else if (type == 1) {
            // A new high extends the column; otherwise a low more than reversal below the previous
            // low starts a falling one. With previous low 10 and reversal 0.5, a low of 9.6 adds
            // nothing and 9.4 turns.
            if (bar.high > before->high)
                out.push_back({column, before->high, bar.high, type});
            else if (bar.low < before->low - reversal) {
                type = -1;
                out.push_back({++column, bar.low, bar.high, type});
            }
        } else {
            if (bar.low < before->low)
                out.push_back({column, bar.low, before->low, type});
            else if (bar.high > before->high + reversal) {
                type = 1;
                out.push_back({++column, bar.low, bar.high, type});
            }
        }
        // Moves on even when nothing was added, so highs and lows are measured against the
        // neighbouring bar, not the column's extreme.
        before = &bar;
    }
    return out;
}

// Runs through A to Z, a to z and 0 to 9, so 27 gives b and 53 gives 1; from 62 on it stays at 9.
char GetProfileLetter(int n)
{
    if (n < 0) return 'A';
    if (n < 26) return static_cast<char>('A' + n);
    if (n < 52) return static_cast<char>('a' + n - 26);
    if (n < 62) return static_cast<char>('0' + n - 52);
    return '9';
}

std::string PriTextRecord(const std::vector<uint8_t>& file, int n)
{
    // A partial last record counts: 130 bytes hold records 0 to 2, the last with 2 bytes.
    if (n < 0 || static_cast<size_t>(n) >= file.size() / 64 + (file.size() % 64 ? 1 : 0)) return std::string();
    const size_t at = static_cast<size_t>(n) * 64;
    const size_t room = std::min<size_t>(64, file.size() - at);
    const char* p = reinterpret_cast<const char*>(file.data() + at);
    // The text ends at the first zero byte or at the end of its room, so a full record needs no
    // terminator.
    return std::string(p, strnlen(p, room));
}

}  // namespace units

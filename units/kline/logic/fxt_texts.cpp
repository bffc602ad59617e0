// The texts of the bar under the cursor and the lines of the text export.
#include "units/kline/logic/fxt_texts.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/number_format.h"
#include "units/kline/logic/fxt_chart.h"

namespace units {

namespace {

// Turns one bar's record into short display strings, and the chart's instance list into
// tab-separated export text. FormatBarValueTexts fills fixed-size slots through Put and PutText,
// with padded number formats, and trims every slot as its last step. It writes to the buffer the
// caller passes; the static one here is reached through SharedBarValueTexts. ExportHeadText and
// ExportRowText both walk chart.Instances(), so a change to the columns of one must be made in the
// other.
BarValueTexts g_barValueTexts = {};

// N is deduced from the array, so a slot must be passed as a real array, not a pointer; longer
// text is cut to N - 1 bytes and stays NUL-ended.
template <size_t N>
void Put(char (&slot)[N], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(slot, N, format, args);
    va_end(args);
}

template <size_t N>
void PutText(char (&slot)[N], const char* text)
{
    std::snprintf(slot, N, "%s", text ? text : "");
}

// Strips spaces at both ends in place. The last byte is forced to NUL first so that strlen stays
// inside the slot, and memmove is needed because source and target overlap.
void Trim(char* slot, size_t size)
{
    slot[size - 1] = '\0';
    size_t begin = 0;
    size_t end = std::strlen(slot);
    while (begin < end && slot[begin] == ' ') ++begin;
    while (end > begin && slot[end - 1] == ' ') --end;
    std::memmove(slot, slot + begin, end - begin);
    slot[end - begin] = '\0';
}

// 0 Sunday .. 6 Saturday.
int WeekdayOf(int date)
{
    // Per-month offsets that go with counting January and February as part of the previous year,
    // which puts the leap day at the year's end. For 20240101, y becomes 2023 and 2023 + 505 - 20
    // + 5 + 0 + 1 = 2514, which leaves 1 modulo 7: Monday.
    static const int kMonthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = date / 10000;
    const int m = date / 100 % 100;
    const int d = date % 100;
    if (m < 1 || m > 12) return 0;
    if (m < 3) --y;
    return ((y + y / 4 - y / 100 + y / 400 + kMonthOffset[m - 1] + d) % 7 + 7) % 7;
}

int ClampToInt(double v)
{
    // The negated comparison also catches NaN, which gives 0; casting NaN or an out-of-range
    // double to int would be undefined.
    if (!(v > INT_MIN)) return v != v ? 0 : INT_MIN;
    if (!(v < INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

uint32_t ClampToUnsigned(double v)
{
    if (!(v > 0)) return 0;
    if (!(v < 4294967295.0)) return 4294967295u;
    return static_cast<uint32_t>(v);
}

// The result is cut at 255 bytes, so long rows are built by appending several short pieces.
std::string Format(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

BarValueTexts& SharedBarValueTexts() { return g_barValueTexts; }

// Intraday bars carry only month and day, so the year is counted back from dataDate: each later
// bar whose monthDay is smaller than its predecessor's marks a new year. With dataDate 20240105
// and bars 1230, 0102, 0105, bar 0 sees one drop and gives 20231230.
int CapitalDateOf(const BARRECORD* bars, int count, int bar, int period, int dataDate)
{
    if (!bars || bar < 0 || bar >= count) return 0;
    if (IsDayTypePeriod(period)) return bars[bar].date;
    int year = dataDate / 10000;
    for (int i = bar; i + 1 < count; ++i)
        if (bars[i + 1].time.monthDay < bars[i].time.monthDay) --year;
    return year * 10000 + bars[bar].time.monthDay;
}

void FormatBarValueTexts(const BARRECORD* bars, int count, int bar, const BarValueFacts& facts, BarValueTexts& out)
{
    // An invalid bar leaves out untouched, so the texts of the previous call remain.
    if (!bars || bar < 0 || bar >= count) return;
    static const char* const kWeekdays[7] = {"日", "一", "二", "三", "四", "五", "六"};
    const BARRECORD& b = bars[bar];
    const bool dayType = IsDayTypePeriod(facts.period);
    if (dayType) {
        Put(out.date, "%02d/%02d/%02d/%s", b.date / 10000, b.date / 100 % 100, b.date % 100,
            kWeekdays[WeekdayOf(b.date)]);
    } else {
        // monthDay 315 with minute 570 gives "3/15/09:30".
        Put(out.date, "%d/%d/%02d:%02d", b.time.monthDay / 100, b.time.monthDay % 100, b.time.minute / 60,
            b.time.minute % 60);
    }

    // 25000 shows as "2.500万". Negative values of any size take the first branch and stay
    // unscaled.
    const double v = facts.cursorValue;
    if (v < 10000)
        Put(out.cursorValue, "%9.3f", v);
    else if (v < 100000000)
        Put(out.cursorValue, "%9.3f万", v * 0.0001);
    else
        Put(out.cursorValue, "%9.3f亿", v * 0.00000001);
    PutText(out.name, facts.name);
    const char* price = facts.priceDecimals == 3 ? "%9.3f" : "%9.2f";
    Put(out.open, price, b.open);
    Put(out.high, price, b.high);
    Put(out.low, price, b.low);
    Put(out.close, price, b.close);

    const double unit = facts.unitSize > 0 ? facts.unitSize : 1;
    // This text survives only for extended facts; the branch below rewrites or empties the volume
    // in all other cases.
    PutText(out.volume, FormatVolume(ClampToInt(b.volume / unit)));
    // One of the two amount slots is filled and the other emptied, so no stale text is left in a
    // reused buffer.
    if (facts.classThree) {
        PutText(out.classAmount, FormatValueUnitsOrDash(b.amount));
        out.amount[0] = '\0';
    } else {
        PutText(out.amount, FormatValueUnitsOrDash(facts.amountUnit != 0 ? b.amount / facts.amountUnit : b.amount));
        out.classAmount[0] = '\0';
    }

    if (facts.extended) {
        out.turnover[0] = '\0';
        out.capital[0] = '\0';
    } else {
        if (!facts.index) {
            if (facts.nonBond)
                Put(out.volume, "%.1f", b.volume / unit);
            else
                Put(out.volume, "%u", b.volume);
        } else if (dayType) {
            Put(out.volume, "%.1f万手", b.volume * 0.0001);
        } else {
            out.volume[0] = '\0';
        }
        // The test on capital keeps the divisor away from zero. The quotient is already a
        // percentage: volume 5000000 with capital 10000 gives 5000000 / 1000000, shown as "5.00%".
        const double capital = facts.capital;
        if (!facts.index && capital * 10 > 1) {
            double turnover;
            const bool longPeriod =
                facts.period == 5 || facts.period == 6 || facts.period == 9 || facts.period == 10 || facts.period == 11;
            if (facts.warrant)
                turnover = longPeriod ? b.volume * unit / capital : b.volume * unit / (capital * 100);
            else
                turnover = b.volume / (capital * 100);
            Put(out.turnover, "%6.2f%%", turnover);
            PutText(out.capital, FormatWanAmount(ClampToUnsigned(capital)));
        } else {
            out.turnover[0] = '\0';
            out.capital[0] = '\0';
        }
    }

    // The base is the previous bar's close, or this bar's own open if that close is practically
    // zero. The first bar has a base only when it is the day-type bar of dataDate; otherwise 0
    // stays and the three change texts are emptied.
    double reference = 0;
    if (bar > 0)
        reference = bars[bar - 1].close > 0.0001 ? bars[bar - 1].close : b.open;
    else if (dayType && b.date == facts.dataDate)
        reference = facts.prevClose;
    if (reference > 0.0001) {
        // With reference 10.00, close 10.50, high 10.80 and low 9.90, the texts are 0.50, 5.00%
        // and 9.00%.
        Put(out.change, facts.priceDecimals == 3 ? "%6.3f" : "%6.2f", b.close - reference);
        Put(out.changePercent, "%6.2f%%", (b.close - reference) * 100 / reference);
        Put(out.amplitude, "%6.2f%%", (b.high - b.low) * 100 / reference);
    } else {
        out.change[0] = out.changePercent[0] = out.amplitude[0] = '\0';
    }
    Put(out.reference, "%9.3f", reference);

    // The list decays the arrays to pointers and loses their sizes, so each slot named here must
    // hold at least 20 bytes; classAmount is trimmed with its own size.
    for (char* slot :
         {out.name, out.date, out.cursorValue, out.open, out.high, out.low, out.close, out.volume, out.amount,
          out.change, out.changePercent, out.amplitude, out.reference, out.turnover, out.capital})
        Trim(slot, 20);
    Trim(out.classAmount, sizeof out.classAmount);
}

std::string ExportTitleText(const char* name, const char* code)
{
    return Format("                  %s (%s)\r\n", name ? name : "", code ? code : "") + "\r\n";
}

// The fixed columns stand for the first instance; further bar instances repeat them with their
// stock code as prefix.
std::string ExportHeadText(CFxtChart& chart)
{
    std::string text = Format("%10s\t%8s\t%8s\t%8s\t%8s\t%15s\t", "时间", "开盘", "最高", "最低", "收盘", "成交量");
    for (INDEXINSTANCE* p = chart.Instances(); p; p = p->next) {
        if (p->kind == KIND_BARS && p != chart.Instances()) {
            const STOCKRECORD* record = chart.RecordOfInstance(*p);
            // The extra zeroed byte ends a code that fills its whole field. sizeof does not
            // evaluate record, so a null record is fine here and gives an empty prefix.
            char code[sizeof record->code + 1] = {};
            if (record) std::memcpy(code, record->code, sizeof record->code);
            const std::string prefix = code;
            text += Format("%8s\t%8s\t%8s\t%8s\t%15s\t", (prefix + "开盘").c_str(), (prefix + "最高").c_str(),
                           (prefix + "最低").c_str(), (prefix + "收盘").c_str(), (prefix + "成交量").c_str());
        } else if (p->kind == KIND_INDICATOR) {
            const tag_INDEXINFO* record = chart.FormulaOf(*p);
            for (int k = 0; k < p->lineCount && k < kInstanceOutputs; ++k) {
                char line[sizeof record->lines[0].name + 1] = {};
                if (record) std::memcpy(line, record->lines[k].name, sizeof record->lines[k].name);
                text += Format("%5s.%-6s\t", p->name, line);
            }
        }
    }
    return text + "\r\n";
}

std::string ExportRowText(CFxtChart& chart, int bar)
{
    const BARRECORD* bars = chart.MainBars();
    // A bar outside the chart yields an empty string, without even a line end.
    if (!bars || bar < 0 || bar >= chart.m_barCount) return std::string();
    const BARRECORD& b = bars[bar];
    std::string text = IsDayTypePeriod(chart.m_period)
                           ? Format(" %04d/%02d/%02d\t", b.date / 10000, b.date / 100 % 100, b.date % 100)
                           : Format(" %02d/%02d-%02d:%02d\t", b.time.monthDay / 100, b.time.monthDay % 100,
                                    b.time.minute / 60, b.time.minute % 60);
    for (INDEXINSTANCE* p = chart.Instances(); p; p = p->next) {
        if (p->kind == KIND_BARS) {
            // An instance without this bar prints zeros, so the later columns keep their places.
            BARRECORD own = {};
            if (p->bars && bar < p->room) own = p->bars[bar];
            text += Format("%8.3f\t%8.3f\t%8.3f\t%8.3f\t%15u\t", own.open, own.high, own.low, own.close, own.volume);
        } else if (p->kind == KIND_INDICATOR) {
            // Missing outputs are treated as no-data values, and both become a blank cell of the
            // same width as a number.
            const bool has = InstanceHasOutputs(*p) && bar < p->room;
            for (int k = 0; k < p->lineCount && k < kInstanceOutputs; ++k) {
                const float value = has ? p->outputs[k][bar] : CalcNoData();
                text += IsCalcNoData(value) ? Format("%11s\t", " ") : Format("%11.3f\t", value);
            }
        }
    }
    return text + "\r\n";
}

}  // namespace units

// The history quote report's figures, output columns, trading-day steps and per-stock table.
#include "tables/logic/his_quote_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/text_helpers.h"
#include "core/bar_files.h"
#include "tables/logic/custom_page.h"

namespace {

// Selects the day-bar entry in each parameter's per-period value array.
constexpr int kDayBarPeriodCode = 4;

}  // namespace

int FindDayBar(const BARRECORD* bars, int count, int date)
{
    if (!bars || count <= 0) return -1;
    const int at = FirstBarOnOrAfter(bars, count, date);
    // The search gives the first bar not before the date, or count, so a hit still needs the
    // equality check: a date without trading would otherwise return the following bar.
    return at < count && bars[at].date == date ? at : -1;
}

void HisDayFigures(const BARRECORD* bars, int count, int at, const PeriodStockFacts& facts, float out[kHisDayFigures])
{
    // Filled first, so an early return or a skipped branch below leaves the no-value mark rather
    // than stale numbers.
    std::fill(out, out + kHisDayFigures, kReportNoValue);
    if (!bars || at < 0 || at >= count) return;
    const BARRECORD& bar = bars[at];
    // The first bar has no predecessor and a near-zero close cannot be divided by; both keep the
    // no-value mark. A previous close of 10 and a close of 10.5 give 5 percent.
    if (at >= 1 && bars[at - 1].close > kTinyValue) {
        const double previous = bars[at - 1].close;
        out[HF_CHANGE] = static_cast<float>((bar.close - previous) * 100 / previous);
    }
    out[HF_OPEN] = bar.open;
    out[HF_HIGH] = bar.high;
    out[HF_LOW] = bar.low;
    out[HF_CLOSE] = bar.close;
    out[HF_VOLUME] = static_cast<float>(bar.volume);
    out[HF_AMOUNT] = bar.amount;
    if (std::fabs(facts.circulating * 10000) > kTinyValue) {
        const double volume = bar.volume;
        // The tradable shares are in ten-thousands, so dividing by 100 times that figure yields
        // percent: 500000 shares traded of 1000 ten-thousands is 5. A warrant's volume is first
        // multiplied by its lot size.
        out[HF_TURNOVER] = static_cast<float>(facts.warrant ? facts.lotSize * volume / (facts.circulating * 100)
                                                            : volume / (facts.circulating * 100));
    }
}

float HisOutputValue(const float* line, int length, int at)
{
    if (!line || at < 0 || at >= length || IsCalcNoData(line[at])) return kReportNoValue;
    return line[at];
}

int StepTradingDay(const BARRECORD* calendar, int count, int date, int direction)
{
    if (!calendar || count <= 0) return date;
    if ((direction == 2 && date == calendar[0].date) || (direction == 1 && date == calendar[count - 1].date))
        return date;
    // The search returns count for a date after the last bar, and the clamp turns that into a
    // valid index. For direction 2, a Sunday lands on Monday's bar and then steps back to
    // Friday's.
    int d = std::min(FirstBarOnOrAfter(calendar, count, date), count - 1);
    if (direction == 2)
        d = std::max(d - 1, 0);
    else if (direction == 1)
        d = std::min(d + 1, count - 1);
    return calendar[d].date;
}

void DayBarParams(const tag_INDEXINFO& record, int out[6])
{
    for (int k = 0; k < 6; ++k) {
        const float v = record.params[k].value[kDayBarPeriodCode];
        // A value outside int's room (or not a number) would trap on conversion: shown as 0.
        out[k] = std::isfinite(v) && std::fabs(v) < 2e9f ? static_cast<int>(v) : 0;
    }
}

std::vector<HisOutputColumn> LayOutOutputColumns(const tag_INDEXINFO* const* records, int count)
{
    std::vector<HisOutputColumn> columns;
    for (int i = 0; i < count && records && records[i]; ++i) {
        const tag_INDEXINFO& record = *records[i];
        const int lines = std::min<int>(record.lineCount, CALC_MAX_LINES);
        // The column limit is shared by all indicators: with 22 columns laid out, an indicator of
        // 4 lines gets only 2.
        for (int j = 0; j < lines && static_cast<int>(columns.size()) < kHisOutputColumns; ++j) {
            HisOutputColumn column;
            column.slot = i;
            column.line = j;
            // The two leading spaces count towards the byte limit, leaving 17 bytes for the line's
            // name.
            column.title = CutAtWholeCharacter("  " + FieldText(record.lines[j].name, sizeof record.lines[j].name),
                                               kHisTitleBytes);
            columns.push_back(column);
        }
    }
    return columns;
}

std::string SortIndicatorText(const tag_INDEXINFO* const* records, const SortIndicator* slots, int count)
{
    std::string text;
    for (int i = 0; i < count && records && records[i]; ++i) {
        const tag_INDEXINFO& record = *records[i];
        text +=
            FieldText(record.description, sizeof record.description) + "_" + FieldText(record.name, sizeof record.name);
        const int params = std::min<int>(record.paramCount, 6);
        if (params > 0) {
            text += "(";
            for (int k = 0; k < params; ++k) {
                char value[16];
                // The last parameter closes the bracket, so 5, 10 and 20 become "(5,10,20)" and
                // two spaces. The longest int with that ending takes 14 characters and fits the
                // buffer. The values come from the slot, their number from the formula record.
                std::snprintf(value, sizeof value, k + 1 < params ? "%d," : "%d)  ", slots[i].params[k]);
                text += value;
            }
        }
        text += " ";
    }
    return text;
}

// One flat block holds 32 floats per stock, so stock 3 starts at element 96. Starting from the
// blank mark keeps a row that is never computed apart from a real zero.
CHisQuoteTable::CHisQuoteTable() : m_figures(static_cast<size_t>(EXT_STOCK_BASE) * kHisFigureCount, kHisBlank) {}

// Refills in place without resizing, so row pointers handed out by Figures stay valid.
void CHisQuoteTable::Clear() { std::fill(m_figures.begin(), m_figures.end(), kHisBlank); }

float* CHisQuoteTable::Figures(int stockIndex)
{
    if (stockIndex < 0 || stockIndex >= EXT_STOCK_BASE) return nullptr;
    return &m_figures[static_cast<size_t>(stockIndex) * kHisFigureCount];
}

const float* CHisQuoteTable::Figures(int stockIndex) const
{
    if (stockIndex < 0 || stockIndex >= EXT_STOCK_BASE) return nullptr;
    return &m_figures[static_cast<size_t>(stockIndex) * kHisFigureCount];
}

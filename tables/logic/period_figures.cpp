// The period analysis figures of one stock.
#include "tables/logic/period_figures.h"

#include <cmath>

#include "core/bar_files.h"

// A float holds this value exactly, so float bar fields carrying the mark compare equal to it.
const double CPeriodFigures::NoValue = 7654321.0;

namespace {

bool Has(double v) { return v != CPeriodFigures::NoValue; }

// The first bar dated on or after `date`, or `count`.
}  // namespace

double CPeriodFigures::MarketAmount(const BARRECORD* bars, int count, int start, int end)
{
    const int l = FirstBarOnOrAfter(bars, count, start);
    const int k = FirstBarOnOrAfter(bars, count, end);
    // The bar found for end is included in the sum, so an end after the newest bar gives no total
    // rather than a partial one.
    if (l >= count || k >= count) return NoValue;
    double sum = 0;
    for (int i = l; i <= k; ++i) sum += bars[i].amount;
    return sum;
}

void CPeriodFigures::Compute(const BARRECORD* all, int count, int start, int end, const PeriodStockFacts& facts,
                             PeriodEntry out[PC_COUNT])
{
    for (int c = 0; c < PC_COUNT; ++c) out[c] = PeriodEntry();
    out[PC_AMPLITUDE].display2 = PeriodEntry::Percent;
    out[PC_VOLUME].display1 = PeriodEntry::Volume;
    out[PC_AMOUNT].display1 = PeriodEntry::Amount;

    // The bars of the range and, when there is one, the bar just before it.
    const int first = FirstBarOnOrAfter(all, count, start);
    // Adding 1 need not give a real date: 20240132 still sorts after 31 January and before 1
    // February, which is all the search needs.
    const int upTo = FirstBarOnOrAfter(all, count, end + 1);  // bars dated up to the end
    const int w = upTo > first ? upTo - first : 0;
    // Takes one bar more than the range when an earlier one exists. With first 7 and upTo 10, w is
    // 3, B is 4 and the slice starts at bar 6; with first 0 there is nothing to add and B stays w.
    const int B = w + 1 < upTo ? w + 1 : upTo;
    if (B <= 0) {
        for (int c = 0; c < PC_COUNT; ++c) out[c].value1 = out[c].value2 = NoValue;
        return;
    }
    const BARRECORD* bars = all + (upTo - B);

    int s = FirstBarOnOrAfter(bars, B, start);
    // Steps back onto the bar before the range, whose close is the reference.
    if (s > 0) --s;
    int a = FirstBarOnOrAfter(bars, B, end);
    if (s > B - 1) s = B - 1;
    // When no bar is dated exactly on end, the search can return B; the clamp then picks the last
    // bar of the slice.
    if (a > B - 1) a = B - 1;

    double reference;
    // Equality means the slice includes the bar before the range. Otherwise the history begins
    // inside the range and an opening price has to stand in for the missing close.
    if (B == w + 1) {
        reference = bars[s].close;
    } else {
        reference = bars[s].open;
        if (bars[s].close < kTinyValue) reference = bars[s + 1 < a ? s + 1 : a].open;
    }

    double high = 0;
    // The mark doubles as a starting value above the prices compared with it, so a low that is
    // never found is already NoValue. The high starts at 0 and needs the conversion after the
    // loop.
    double low = NoValue;
    double volume = 0;
    double amount = 0;
    for (int i = s + 1; i <= a; ++i) {
        if (bars[i].high != NoValue && bars[i].high > high) high = bars[i].high;
        if (bars[i].low != NoValue && bars[i].low < low) low = bars[i].low;
        if (bars[i].volume != 7654321u) volume += bars[i].volume;
        if (bars[i].amount != NoValue) amount += bars[i].amount;
    }
    if (std::fabs(high) < kTinyValue) high = NoValue;
    double close = bars[a].close;
    // A last bar without a close borrows the close of the bar before it.
    if (close < kTinyValue) close = bars[a > 0 ? a - 1 : 0].close;

    out[PC_REFERENCE].value1 = reference;
    out[PC_HIGH].value1 = high;
    out[PC_LOW].value1 = low;
    out[PC_CLOSE].value1 = close;

    const bool priced = Has(close) && Has(reference);
    const double rise = close - reference;
    out[PC_RISE].value1 = priced ? rise : NoValue;
    // An unchanged price keeps its 0 in value1 but has no percentage.
    out[PC_RISE].value2 =
        priced && reference >= kTinyValue && std::fabs(rise) >= kTinyValue ? rise * 100 / reference : NoValue;

    const bool ranged = Has(high) && Has(low) && Has(reference);
    const double swing = high - low;
    out[PC_AMPLITUDE].value1 = ranged ? swing : NoValue;
    out[PC_AMPLITUDE].value2 =
        ranged && reference >= kTinyValue && std::fabs(swing) >= kTinyValue ? swing * 100 / reference : NoValue;

    out[PC_VOLUME].value1 = volume;
    out[PC_AMOUNT].value1 = amount;
    const double market = facts.marketAmount;
    out[PC_SHARE].value1 = market >= kTinyValue && Has(market) ? amount / market * 100 : NoValue;

    double turnover = 0;
    // Unknown tradable shares leave the turnover at 0, not at NoValue.
    if (facts.circulating * 10000 > 1)
        turnover =
            facts.warrant ? volume * facts.lotSize / (facts.circulating * 100) : volume / (facts.circulating * 100);
    out[PC_TURNOVER].value1 = turnover;

    const float f = static_cast<float>(bars[s + 1 <= a ? s + 1 : a].volume);
    const float l = static_cast<float>(bars[a].volume);
    // Compares the volume of the last bar with that of the bar after s: 2000 followed by 3000
    // gives 50. Equal volumes, as when both are the same bar, give NoValue.
    out[PC_VOLUME_CHANGE].value1 =
        f >= kTinyValue && l >= kTinyValue && std::fabs(l - f) >= kTinyValue && f != 7654321.0f && l != 7654321.0f
            ? (static_cast<double>(l) - f) * 100 / f
            : NoValue;
}

void CPeriodFigures::Clear()
{
    for (PeriodEntry& e : m_entries) e = PeriodEntry();
}

PeriodEntry* CPeriodFigures::Entries(int stockIndex)
{
    if (stockIndex < 0 || stockIndex >= EXT_STOCK_BASE) return nullptr;
    // Each stock owns PC_COUNT consecutive entries, so stock 2 starts at entry 22.
    return &m_entries[static_cast<size_t>(stockIndex) * PC_COUNT];
}

const PeriodEntry* CPeriodFigures::Entries(int stockIndex) const
{
    if (stockIndex < 0 || stockIndex >= EXT_STOCK_BASE) return nullptr;
    return &m_entries[static_cast<size_t>(stockIndex) * PC_COUNT];
}

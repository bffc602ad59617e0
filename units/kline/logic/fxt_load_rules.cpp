/*
 * Merges older bars in front of those a chart holds, trims the empty ones at its newest end, and
 * works out which bars carry an event, a diary entry or an overlaid bar. Nothing here keeps state:
 * the caller owns the buffers, passes the counts and takes back the new ones. Bars run from oldest
 * at index 0 to newest. The four marker functions start with ClearMarkers and write through Mark,
 * so an early return leaves cleared outputs and no marks from the previous load.
 */
#include "units/kline/logic/fxt_load_rules.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/bar_files.h"

namespace units {

namespace {

// The cycle of the "[" and "]" keys, by period code.
constexpr int kPeriodCycle[12] = {7, 0, 1, 2, 3, 8, 4, 5, 6, 9, 10, 11};

// Either output may be null, here and in Mark, so a caller can ask for just one of the two series.
void ClearMarkers(int count, MarkerOutputs out)
{
    for (int j = 0; j < count; ++j) {
        if (out.flags) out.flags[j] = 0.0f;
        if (out.records) out.records[j] = 0.0f;
    }
}

void Mark(MarkerOutputs out, int bar, int record)
{
    if (out.flags) out.flags[bar] = 1.0f;
    if (out.records) out.records[bar] = static_cast<float>(record);
}

int MonthDay(const BARRECORD& bar) { return bar.time.monthDay; }

// The last index in (from, to) where the month-day falls below the bar before: the first bar of the
// newest year in that range; `from` when the range holds no year boundary.
int LastYearBoundary(const BARRECORD* bars, int from, int to)
{
    int boundary = from;
    // Month-days carry no year, so a drop is the sign of a new one: 1230, 1231, 102, 103 gives
    // index 2. A later drop overwrites an earlier one.
    for (int i = from + 1; i < to; ++i)
        if (MonthDay(bars[i]) < MonthDay(bars[i - 1])) boundary = i;
    return boundary;
}

// The first bar of [from, to) on the record's month-day, when the record is of the year; -1 otherwise.
int BarOfDay(const BARRECORD* bars, int from, int to, int date, int year)
{
    // 20240315 splits into year 2024 and month-day 315. The bars cannot confirm the year
    // themselves, so the caller has to pass a range that belongs to it.
    if (date / 10000 != year) return -1;
    for (int j = from; j < to; ++j)
        if (MonthDay(bars[j]) == date % 10000) return j;
    return -1;
}

}  // namespace

int InitialPeriod(int code) { return code >= 0 && code < 12 ? code : 4; }

int StepPeriodCycle(int period, int step)
{
    // A period missing from the table starts at position 6, which holds the day code 4.
    int at = 6;
    for (int i = 0; i < 12; ++i)
        if (kPeriodCycle[i] == period) at = i;
    // The remainder of a negative number is negative in C++, hence the second round: position 0
    // with step -1 gives -1, then 11, the last entry.
    at = ((at + step) % 12 + 12) % 12;
    return kPeriodCycle[at];
}

bool IsPricelessBar(const BARRECORD& bar) { return bar.open + bar.high + bar.low + bar.close < 0.0001f; }

int DropTrailingEmptyBars(const BARRECORD* bars, int held, int* dropped)
{
    int n = 0;
    // The count is tested before the index is formed. Null bars end the loop at once and leave the
    // count as it was.
    while (held >= 1 && bars != nullptr && IsPricelessBar(bars[held - 1])) {
        --held;
        ++n;
    }
    if (dropped) *dropped = n;
    return held;
}

BarMerge MergeOlderBars(const HeldBars& buffers, int held, int batch, const BarDecoder& decode)
{
    BarMerge result;
    result.held = held;
    // A refusal happens before anything moves, so both buffers stay intact.
    if (held < 0 || batch <= 0 || buffers.bars == nullptr || buffers.unadjusted == nullptr ||
        buffers.capacity < held + batch) {
        result.exhausted = true;
        return result;
    }
    const size_t heldBytes = static_cast<size_t>(held) * sizeof(BARRECORD);
    // Source and target overlap whenever more bars are held than one batch, which memmove allows
    // and memcpy does not.
    std::memmove(buffers.unadjusted + batch, buffers.unadjusted, heldBytes);
    std::memmove(buffers.bars + batch, buffers.bars, heldBytes);
    // The front still holds copies of the bars just moved up. Clearing it keeps old values out of
    // fields the decoder does not write.
    std::memset(static_cast<void*>(buffers.bars), 0, static_cast<size_t>(batch) * sizeof(BARRECORD));
    // Calling an empty std::function would throw, so a missing decoder counts as zero bars and the
    // held ones slide back.
    int n = decode ? decode(buffers.bars, batch) : 0;
    // The sizes and offsets below rely on n lying within 0 to batch, whatever the decoder
    // returned.
    n = std::max(0, std::min(n, batch));
    // With 300 held, a batch of 100 and 40 decoded, the held bars go from index 100 back to 40 and
    // the count becomes 340. Slots 340 to 399 keep leftovers beyond that count.
    if (n < batch) {
        std::memmove(buffers.bars + n, buffers.bars + batch, heldBytes);
        std::memmove(buffers.unadjusted + n, buffers.unadjusted + batch, heldBytes);
        result.exhausted = true;
    }
    std::memcpy(buffers.unadjusted, buffers.bars, static_cast<size_t>(n) * sizeof(BARRECORD));
    result.added = n;
    result.held = held + n;
    return result;
}

int MergeRiseFall(BARRECORD* bars, int count) { return MergeBarsByCloseDirection(count, bars); }

void MarkDayRecords(const BARRECORD* bars, int count, const std::vector<int>& dates, MarkerOutputs out)
{
    ClearMarkers(count, out);
    const int n = static_cast<int>(dates.size());
    int from = 0;
    for (int j = 0; j < count && from < n; ++j) {
        for (int k = from; k < n; ++k) {
            const int date = dates[static_cast<size_t>(k)];
            // The dates ascend, so the later records are too new for this bar as well.
            if (date > bars[j].date) break;
            const bool inside = j == 0 ? date == bars[j].date : date > bars[j - 1].date;
            if (inside) {
                Mark(out, j, k);
                // Records before this one are finished with. If two fall in the same interval, the
                // second is older than the next bar's interval and gets no mark.
                from = k + 1;
                break;
            }
        }
    }
}

void MarkDiaryRecords(const BARRECORD* bars, int count, const std::vector<int>& dates, int dataDate, MarkerOutputs out)
{
    ClearMarkers(count, out);
    const int n = static_cast<int>(dates.size());
    int last = -1;  // the record that matched last; the search stops short of it
    for (int j = 0; j < count; ++j) {
        // Searching from the newest end makes the newest entry of an interval win, the opposite of
        // MarkDayRecords.
        for (int k = n - 1; k > last; --k) {
            const int date = std::min(dates[static_cast<size_t>(k)], dataDate);
            const bool inside = j == 0 ? date == bars[j].date : date > bars[j - 1].date && date <= bars[j].date;
            if (inside) {
                Mark(out, j, k);
                last = k;
                break;
            }
        }
    }
}

void MarkIntradayCapital(const BARRECORD* bars, int count, const std::vector<int>& dates, int today, MarkerOutputs out)
{
    ClearMarkers(count, out);
    const int n = static_cast<int>(dates.size());
    if (count < 1 || n < 1) return;
    const int year = today / 10000;
    const int boundary = LastYearBoundary(bars, 0, count);
    // These are differences of yyyymmdd numbers, not days. Two dates of one year differ by at most
    // 1130 (1231 less 101), and a date of the year before by at most 11130.
    for (int k = n - 1; k >= 0 && today - dates[static_cast<size_t>(k)] <= 1130; --k) {
        const int j = BarOfDay(bars, boundary, count, dates[static_cast<size_t>(k)], year);
        if (j >= 0) {
            Mark(out, j, k);
            break;
        }
    }
    const int newestAge = today - dates[static_cast<size_t>(n - 1)];
    // A boundary of 0 means the bars show no change of year, so there is no earlier stretch to
    // search.
    if (newestAge <= 1130 || newestAge > 11130 || boundary == 0) return;
    const int previous = LastYearBoundary(bars, 0, boundary);
    for (int k = n - 1; k >= 0 && today - dates[static_cast<size_t>(k)] <= 11130; --k) {
        const int j = BarOfDay(bars, previous, boundary, dates[static_cast<size_t>(k)], year - 1);
        if (j >= 0) {
            Mark(out, j, k);
            break;
        }
    }
}

void MarkIntradayFormerNames(const BARRECORD* bars, int count, const std::vector<int>& dates, int today,
                             MarkerOutputs out)
{
    ClearMarkers(count, out);
    // A name whose month-day has no bar is passed over and the next older one is tried, until one
    // is placed or the age limit ends the search.
    for (int k = static_cast<int>(dates.size()) - 1; k >= 0 && today - dates[static_cast<size_t>(k)] <= 1208; --k) {
        const int day = dates[static_cast<size_t>(k)] % 10000;
        for (int j = 0; j < count; ++j)
            if (MonthDay(bars[j]) == day) {
                Mark(out, j, k);
                return;
            }
    }
}

int AlignOverlayBars(const BARRECORD* main, int held, const BARRECORD* other, int otherCount,
                     const BARRECORD& emptyTemplate, BARRECORD* out)
{
    if (out == nullptr || held < 0) return 0;
    for (int i = 0; i < held; ++i) out[i] = emptyTemplate;
    if (main == nullptr || other == nullptr || otherCount <= 0) return 0;
    std::unordered_map<int32_t, int> newest;
    newest.reserve(static_cast<size_t>(otherCount));
    // A repeated date overwrites the earlier index, which is how the newest bar of that date wins.
    for (int j = 0; j < otherCount; ++j) newest[other[j].date] = j;
    for (int i = held - 1; i >= 0; --i) {
        const auto found = newest.find(main[i].date);
        if (found != newest.end()) out[i] = other[found->second];
    }
    // This is not the number of matches: 50 other bars against 200 held return 50, even if few
    // dates agree.
    return std::min(otherCount, held);
}

}  // namespace units

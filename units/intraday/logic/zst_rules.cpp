/*
 * Answers the chart's overlay, title, replay and style questions from the values passed in; only
 * TitleCache keeps state between calls. Raw title records pass through ReadTitleFacts into
 * BuildMarkers, which places each time with ClampIntoSessions and merges titles of equal minute;
 * MarkerIcon and StepMarker then work on the result. Replay uses one running count, zero or
 * negative on past days and positive today, which PlaceOfShown turns into day and position for
 * StepReplay.
 */
#include "units/intraday/logic/zst_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace units {
namespace intraday {

bool OverlayList::Holds(int stock) const
{
    // The second bound keeps a count above the array size from reading past stocks.
    for (int k = 0; k < count && k < kMaxOverlays; ++k)
        if (stocks[k] == stock) return true;
    return false;
}

OverlayAdd AddOverlay(OverlayList& unit, OverlayList& remembered, int stock, bool sameSessions)
{
    // A full list answers Full even for an instrument it already holds, because the checks run in
    // this order.
    if (unit.count >= kMaxOverlays) return OverlayAdd::Full;
    if (!sameSessions) return OverlayAdd::DifferentSessions;
    if (unit.Holds(stock)) return OverlayAdd::AlreadyThere;
    unit.stocks[unit.count++] = stock;
    // The whole list is replaced, so overlays remembered from another unit are dropped, not
    // merged.
    remembered = unit;
    return OverlayAdd::Added;
}

OverlayList AutoOverlays(const AutoOverlayInputs& in)
{
    // Only zero flags fall back to the remembered list; the underlying bit alone on a non-warrant
    // gives an empty list.
    if (in.flags == 0) return in.remembered;
    OverlayList list;
    auto add = [&](int stock) {
        // Unknown instruments (-1), the chart's own stock and duplicates are dropped here without
        // taking a slot.
        if (list.count < kMaxOverlays && stock >= 0 && stock != in.chartStock && !list.Holds(stock))
            list.stocks[list.count++] = stock;
    };
    if ((in.flags & kAutoOverlayIndex) != 0) add(in.marketIndex);
    if ((in.flags & kAutoOverlayUnderlying) != 0 && in.warrant)
        for (int s : in.shares) add(s);
    return list;
}

namespace {

int16_t Int16At(const uint8_t* p, int offset)
{
    int16_t v;
    // Copied bytewise because record fields need not be aligned; the int32 at 14, for instance, is
    // not on a multiple of 4.
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

int32_t Int32At(const uint8_t* p, int offset)
{
    int32_t v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

}  // namespace

TitleFacts ReadTitleFacts(const uint8_t* record)
{
    TitleFacts f;
    f.plain = Int16At(record, 0) == 0;
    f.time = Int32At(record, 14);
    f.iconKind = Int16At(record, 108);
    return f;
}

bool IsDayTitleList(const uint8_t* first) { return first != nullptr && Int16At(first, 2) == 1; }

std::string TitleText(const uint8_t* record)
{
    const char* text = reinterpret_cast<const char*>(record + 18);
    // The length is capped because text filling all 90 bytes has no terminator, and the icon kind
    // follows directly at 108.
    return std::string(text, strnlen(text, 90));
}

int SessionPairs(const SessionTable& table)
{
    int count = 0;
    while (count < 4 && table.Open(count) != table.Close(count)) ++count;
    return count;
}

// With sessions 570-690 and 780-900, minute 570 gives 1, 689 gives 120, the break stays at 120 and
// 780 gives 121. A close adds no minute of its own, so 900 gives 240.
int TradeMinutesAt(int minute, const SessionTable& table)
{
    if (minute <= table.Open(0)) return 1;
    int elapsed = 0;
    for (int pair = 0; pair < 4; ++pair) {
        if (minute < table.Open(pair)) return elapsed;
        if (minute < table.Close(pair)) return elapsed + (minute - table.Open(pair)) + 1;
        elapsed += table.Close(pair) - table.Open(pair);
    }
    return elapsed;
}

int ClampIntoSessions(int minute, const SessionTable& table)
{
    const int pairs = SessionPairs(table);
    // Without sessions there is nothing to clamp to, so the minute passes unchanged.
    if (pairs <= 0) return minute;
    if (minute < table.Open(0)) return table.Open(0);
    for (int k = 0; k < pairs; ++k) {
        // The close counts as inside its session. With 570-690 and 780-900, 690 stays and 700
        // becomes 780.
        if (minute <= table.Close(k)) return std::max(minute, table.Open(k));
    }
    return table.Close(pairs - 1);
}

std::vector<Marker> BuildMarkers(const TitleFacts* titles, int count, const SessionTable& table)
{
    std::vector<Marker> markers;
    for (int i = 0; i < count; ++i) {
        const int time = titles[i].time;
        // A time of 93015 gives 9 * 60 + 30 = 570. Clamping comes before the search, so all titles
        // from before the open share one marker.
        const int minute = ClampIntoSessions(time / 10000 * 60 + time / 100 % 100, table);
        auto same = std::find_if(markers.begin(), markers.end(), [&](const Marker& m) { return m.minute == minute; });
        if (same != markers.end()) {
            ++same->count;
            continue;
        }
        // Skips instead of stopping, since later titles may still join an existing marker.
        if (static_cast<int>(markers.size()) >= kMaxMarkers) continue;
        Marker m;
        m.minute = minute;
        m.count = 1;
        m.firstTitle = i;
        m.kindIcon = titles[i].plain;
        m.iconKind = titles[i].iconKind;
        markers.push_back(m);
    }
    return markers;
}

int MarkerIcon(const Marker& marker)
{
    if (marker.kindIcon) return marker.iconKind >= 0 && marker.iconKind <= 5 ? marker.iconKind : 0;
    return marker.count > 1 ? kGenericManyIcon : kGenericOneIcon;
}

int StepMarker(int current, int count, bool forward)
{
    if (count <= 0) return -1;
    // An index out of range, such as -1 for no selection, starts at the first marker going forward
    // and at the last going back.
    if (forward) return current < 0 || current + 1 >= count ? 0 : current + 1;
    return current <= 0 || current >= count ? count - 1 : current - 1;
}

bool TakesTitleAnswer(bool askOutstanding, unsigned stockId, const char* code)
{
    if (!askOutstanding) return false;
    if (stockId == 0) return true;
    // Guarantees at least one character after the two skipped. Leading zeros vanish in the
    // conversion, so "SZ000001" matches id 1.
    if (code == nullptr || std::strlen(code) < 3) return false;
    return static_cast<unsigned>(std::atoi(code + 2)) == stockId;
}

bool TitleCache::Fresh(int stock, int nowSeconds, std::vector<uint8_t>* titles) const
{
    if (stock < 0 || stock >= static_cast<int>(m_entries.size())) return false;
    const Entry& e = m_entries[stock];
    // Entries created only by resizing keep fetched at -1 and count as never fetched; a clock that
    // has gone backwards also makes an entry stale.
    if (e.fetched < 0 || nowSeconds < e.fetched || nowSeconds - e.fetched >= kFreshSeconds) return false;
    if (titles != nullptr) *titles = e.titles;
    return true;
}

void TitleCache::Store(int stock, int nowSeconds, const void* titles, int count)
{
    if (stock < 0 || stock >= kStocks) return;
    if (static_cast<int>(m_entries.size()) <= stock) m_entries.resize(stock + 1);
    Entry& e = m_entries[stock];
    e.fetched = nowSeconds;
    const size_t bytes = static_cast<size_t>(std::max(0, count)) * kTitleBytes;
    const auto* p = static_cast<const uint8_t*>(titles);
    // A null answer is stored as an empty list that still counts as fresh. Otherwise titles must
    // hold count records of kTitleBytes each.
    e.titles.assign(p, p == nullptr ? p : p + bytes);
}

void TitleCache::Clear() { m_entries.clear(); }

namespace {

// The shown count just before the first minute: with 240 minutes and two extra days it is -480, so
// replay starts at -479.
int ReplayFirst(const ReplayDays& d) { return d.multiDay ? -(d.sessionLength * d.days) : 0; }

}  // namespace

int ReplayStart(const ReplayDays& d) { return ReplayFirst(d) + 1; }

ReplayPlace PlaceOfShown(const ReplayDays& d, int shown)
{
    ReplayPlace place;
    const int index = shown - ReplayFirst(d) - 1;
    if (!d.multiDay || d.sessionLength <= 0) {
        place.day = d.multiDay ? d.days : 0;
        place.position = shown;
        return place;
    }
    if (index < 0) return place;
    // Capped at today's slot, so minutes beyond sessionLength stay in today. With 240 minutes and
    // two extra days, shown 0 is day 1 position 240, and shown 1 is day 2 position 1.
    place.day = std::min(d.days, index / d.sessionLength);
    place.position = index - place.day * d.sessionLength + 1;
    return place;
}

ReplayStepResult StepReplay(const ReplayDays& d, int shown, int kind)
{
    ReplayStepResult r;
    const int first = ReplayFirst(d);
    const ReplayPlace before = PlaceOfShown(d, shown);
    // Leaving a day's first minute reports that day too, ahead of any day the step enters. With
    // 240 minutes and two extra days, ten back from shown 1 gives -9, day 1 position 231, and the
    // changes 2, 1.
    if (d.multiDay && before.position == 1) r.dayChanges.push_back(before.day);
    switch (kind) {
    case 0: r.shown = first + 1; break;
    case 1: r.shown = std::max(first + 1, shown - 10); break;
    case 2: r.shown = std::min(d.count, shown + 10); break;
    case 3: r.shown = d.count; break;
    default: r.shown = std::min(d.count, shown + 1); break;
    }
    const ReplayPlace after = PlaceOfShown(d, r.shown);
    if (d.multiDay && after.day != before.day) r.dayChanges.push_back(after.day);
    // Position 0, as when today has no minutes in single-day mode, leaves notifyDay at -1.
    if (after.position >= 1) {
        r.notifyDay = after.day;
        r.notifyPosition = after.position;
    }
    return r;
}

int CycleStyle(int style, bool back)
{
    if (back) return style <= 0 ? 2 : style - 1;
    return (style + 1) % 3;
}

}  // namespace intraday
}  // namespace units

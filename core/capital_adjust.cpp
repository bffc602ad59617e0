// Ex-rights adjustment of bars: forward brings the history before an event down to today's basis,
// backward brings the prices after it up to the earlier basis.
#include <algorithm>
#include <vector>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"

namespace {

struct Affine {
    double a = 1.0, b = 0.0;
    // This map applied after the other one.
    Affine After(const Affine& first) const { return Affine{a * first.a, a * first.b + b}; }
    float operator()(float price) const { return static_cast<float>(a * price + b); }
};

// An adjusted volume in the bar's field: beyond its range it saturates, and a NaN from a damaged
// file counts as no volume.
uint32_t SaturateVolume(double volume)
{
    if (!(volume > 0)) return 0;
    if (volume >= 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(volume);
}

// One event's effect on one bar.
struct EventMath {
    int type;
    double cash, rightsPrice, bonus, rights, factor;

    explicit EventMath(const CAPITALEVENT& e)
        : type(e.type), cash(e.value[CE_CASH]), rightsPrice(e.value[CE_RIGHTS_PRICE]), bonus(e.value[CE_BONUS]),
          rights(e.value[CE_RIGHTS_SHARES]), factor(e.value[2])
    {}

    bool ChangesNothing() const { return type == 11 && !(factor > 1.0); }

    // Both price formulas are affine: P' = a x P + b.
    Affine ForwardMap() const
    {
        if (type == 11) return factor > 1.0 ? Affine{1.0 / factor, 0.0} : Affine{};
        const double base = 10.0 + bonus + rights;
        if (base == 0.0) return Affine{};
        return Affine{10.0 / base, (rights * rightsPrice - cash) / base};
    }

    Affine BackwardMap() const
    {
        if (type == 11) return factor > 1.0 ? Affine{factor, 0.0} : Affine{};
        return Affine{(10.0 + bonus + rights) * 0.1, (cash - rights * rightsPrice) * 0.1};
    }

    float Forward(float price) const
    {
        if (type == 11) return factor > 1.0 ? static_cast<float>(price / factor) : price;
        const double base = 10.0 + bonus + rights;
        if (base == 0.0) return price;
        return static_cast<float>((10.0 * price - cash + rights * rightsPrice) / base);
    }

    float Backward(float price) const
    {
        if (type == 11) return factor > 1.0 ? static_cast<float>(price * factor) : price;
        return static_cast<float>(((10.0 + bonus + rights) * price + cash - rights * rightsPrice) * 0.1);
    }

    void ForwardVolume(BARRECORD& bar) const
    {
        if (type != 1) return;
        const double volume = bar.volume;
        bar.amount = static_cast<float>(bar.amount + volume * rightsPrice * rights * 0.1 - volume * cash * 0.1);
        bar.volume = SaturateVolume((10.0 + bonus + rights) * volume * 0.1);
    }

    void BackwardVolume(BARRECORD& bar) const
    {
        const double base = 10.0 + bonus + rights;
        if (type != 1 || base == 0.0) return;
        const uint32_t volume = SaturateVolume(10.0 * bar.volume / base);
        bar.volume = volume;
        bar.amount = static_cast<float>(bar.amount - volume * rightsPrice * rights * 0.1 + volume * cash * 0.1);
    }

    void ForwardBar(BARRECORD& bar) const
    {
        bar.open = Forward(bar.open);
        bar.high = Forward(bar.high);
        bar.low = Forward(bar.low);
        bar.close = Forward(bar.close);
        if (LiveState().capital.adjustVolume) ForwardVolume(bar);
    }

    void BackwardBar(BARRECORD& bar) const
    {
        bar.open = Backward(bar.open);
        bar.high = Backward(bar.high);
        bar.low = Backward(bar.low);
        bar.close = Backward(bar.close);
        if (LiveState().capital.adjustVolume) BackwardVolume(bar);
    }
};

float Blend(float previous, float next) { return static_cast<float>(0.382 * previous + 0.618 * next); }

// Forward: the period bar j holding the event lies between an adjusted and an unadjusted neighbour.
void BlendForward(BARRECORD* bars, int j, int count, const EventMath& math)
{
    BARRECORD& bar = bars[j];
    const BARRECORD& previous = bars[j - 1];
    if (j == count - 1) {
        const float oldOpen = bar.open, oldHigh = bar.high;
        float open = math.Forward(bar.open);
        float high = math.Forward(bar.high);
        const float floor = previous.close * 0.9f;
        if (floor > high) high = oldHigh;
        if (high < bar.close) high = 2 * bar.close - high;
        if (floor > open) {
            open = oldOpen;
            high = oldHigh;
        }
        bar.open = open;
        bar.high = high;
        if (bar.low > bar.open) bar.low = 2 * bar.open - bar.low;
        return;
    }
    const BARRECORD& next = bars[j + 1];
    bar.open = Blend(previous.open, next.open);
    bar.high = std::max(Blend(previous.high, next.high), static_cast<float>(bar.close));
    bar.low = std::min(Blend(previous.low, next.low), static_cast<float>(bar.close));
}

// Backward: the period bar m holding the event lies between an unadjusted and an adjusted neighbour.
void BlendBackward(BARRECORD* bars, int m, int count, const EventMath& math)
{
    BARRECORD& bar = bars[m];
    if (m == count - 1) {
        math.BackwardBar(bar);
        return;
    }
    const BARRECORD& previous = bars[m - 1];
    const BARRECORD& next = bars[m + 1];
    bar.open = Blend(previous.open, next.open);
    bar.close = Blend(previous.close, next.close);
    bar.high = std::max(Blend(previous.high, next.high), static_cast<float>(bar.close));
    bar.low = std::min(Blend(previous.low, next.low), static_cast<float>(bar.close));
}

bool ClampRange(int* first, int* last, int count)
{
    if (count <= 0) return false;
    *first = std::max(*first, 0);
    *last = std::min(*last, count - 1);
    return *first <= *last;
}

int MonthDay(const BARRECORD& bar) { return bar.time.monthDay; }

// Where each event starts to act on day bars: the maps of the events with their bar positions, in
// the order they are applied.
struct PlacedMap {
    int at;
    Affine map;
};

// Day bars without volume adjustment: every bar is moved once by the composition of the events that
// reach it, instead of once per event. The positions must grow with the events, as they do for a
// file sorted by date; otherwise the caller goes event by event.
bool ApplyForwardMaps(BARRECORD* bars, const std::vector<PlacedMap>& maps)
{
    for (size_t i = 1; i < maps.size(); ++i) {
        if (maps[i].at < maps[i - 1].at) return false;
    }
    Affine composite;
    size_t next = maps.size();
    for (int i = maps.empty() ? -1 : maps.back().at - 1; i >= 0; --i) {
        while (next > 0 && maps[next - 1].at > i) composite = composite.After(maps[--next].map);
        BARRECORD& bar = bars[i];
        bar.open = composite(bar.open);
        bar.high = composite(bar.high);
        bar.low = composite(bar.low);
        bar.close = composite(bar.close);
    }
    return true;
}

// Backward: maps in the order the events are applied (last event first); each acts from its
// position to the end.
bool ApplyBackwardMaps(BARRECORD* bars, int count, const std::vector<PlacedMap>& maps)
{
    for (size_t i = 1; i < maps.size(); ++i) {
        if (maps[i].at > maps[i - 1].at) return false;
    }
    Affine composite;
    size_t next = maps.size();
    for (int i = maps.empty() ? count : maps.back().at; i < count; ++i) {
        while (next > 0 && maps[next - 1].at <= i) composite = composite.After(maps[--next].map);
        BARRECORD& bar = bars[i];
        bar.open = composite(bar.open);
        bar.high = composite(bar.high);
        bar.low = composite(bar.low);
        bar.close = composite(bar.close);
    }
    return true;
}

}  // namespace

void CCapitalTable::AdjustDayBars(const STOCKRECORD* stock, BARRECORD* bars, int first, int last, int count, int mode,
                                  int period)
{
    if (!bars || !stock || (!IsForwardMode(mode) && !IsBackwardMode(mode)) || !ClampRange(&first, &last, count)) return;
    std::vector<const CAPITALEVENT*> events;
    CollectPriceEvents(stock, &events);
    if (events.empty()) return;
    const bool fixedDate = LiveState().capital.adjustType == 3;
    const bool periodBars = IsPeriodBarPeriod(period);
    const bool composable = !periodBars && !LiveState().capital.adjustVolume;
    std::vector<PlacedMap> maps;
    // The first bar dated on or after the event (last + 1 when the event is after them all): an event before
    // the bars moves them all backward, one after them (in force today) moves them all forward.
    auto placed = [&](const CAPITALEVENT& e) {
        int k = first;
        while (k <= last && bars[k].date < e.date) ++k;
        return k;
    };
    // The period bar k holds the event when the bar before it is older than the event.
    auto holds = [&](int k, const CAPITALEVENT& e) {
        return periodBars && k > 0 && k < count && bars[k - 1].date < e.date;
    };

    if (IsBackwardMode(mode)) {
        if (composable) {
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                const CAPITALEVENT& e = **it;
                if (fixedDate && e.date < LiveState().capital.fixedDate) continue;
                const int m = placed(e);
                if (m <= last) maps.push_back(PlacedMap{m, EventMath(e).BackwardMap()});
            }
            if (ApplyBackwardMaps(bars, count, maps)) return;
        }
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            const CAPITALEVENT& e = **it;
            if (fixedDate && e.date < LiveState().capital.fixedDate) continue;
            const EventMath math(e);
            if (math.ChangesNothing()) continue;
            const int m = placed(e);
            if (m > last) continue;
            const bool apart = holds(m, e);
            for (int k = apart ? m + 1 : m; k < count; ++k) math.BackwardBar(bars[k]);
            if (apart) BlendBackward(bars, m, count, math);
        }
        return;
    }

    // Forward: an event moves the bars before it once it is in force (dated today or before).
    const int today = LiveState().todayDate;
    auto inForce = [&](const CAPITALEVENT& e) {
        return (today <= 0 || e.date <= today) && !(fixedDate && e.date > LiveState().capital.fixedDate);
    };
    if (composable) {
        for (const CAPITALEVENT* event : events) {
            if (!inForce(*event)) continue;
            const int j = placed(*event);
            if (j > 0) maps.push_back(PlacedMap{j, EventMath(*event).ForwardMap()});
        }
        if (ApplyForwardMaps(bars, maps)) return;
    }
    for (const CAPITALEVENT* event : events) {
        const CAPITALEVENT& e = *event;
        if (!inForce(e)) continue;
        const EventMath math(e);
        if (math.ChangesNothing()) continue;
        const int j = placed(e);
        if (j <= 0) continue;
        for (int k = 0; k < j; ++k) math.ForwardBar(bars[k]);
        if (holds(j, e)) BlendForward(bars, j, count, math);
    }
}

void CCapitalTable::AdjustIntradayBars(const STOCKRECORD* stock, BARRECORD* bars, int first, int last, int count,
                                       int mode, int yearsBack)
{
    if (!bars || !stock || (!IsForwardMode(mode) && !IsBackwardMode(mode)) || !ClampRange(&first, &last, count)) return;
    std::vector<const CAPITALEVENT*> all;
    CollectPriceEvents(stock, &all);
    const int barYear = LiveState().todayDate / 10000 - yearsBack;
    std::vector<const CAPITALEVENT*> events;
    for (const CAPITALEVENT* e : all) {
        const int distance = LiveState().todayDate - e->date;
        if (distance >= yearsBack * 10000 - 8870 && distance <= yearsBack * 10000 + 1130 && e->date / 10000 == barYear)
            events.push_back(e);
    }
    // The first bar of the year on or after the event's day (last + 1 when the event is after them all): an
    // event before the bars moves them all backward, one after them (in force today) moves them all forward.
    auto findBar = [&](const CAPITALEVENT& e) {
        const int monthDay = e.date % 10000;
        int k = first;
        while (k <= last && MonthDay(bars[k]) < monthDay) ++k;
        return k;
    };
    if (IsBackwardMode(mode)) {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            const EventMath math(**it);
            const int m = findBar(**it);
            if (m > last || math.ChangesNothing()) continue;
            for (int k = m; k < count; ++k) math.BackwardBar(bars[k]);
        }
        return;
    }
    const int today = LiveState().todayDate;
    for (const CAPITALEVENT* e : events) {
        const EventMath math(*e);
        const int j = findBar(*e);
        if (j <= 0 || math.ChangesNothing() || (today > 0 && e->date > today)) continue;
        for (int k = 0; k < j; ++k) math.ForwardBar(bars[k]);
    }
}

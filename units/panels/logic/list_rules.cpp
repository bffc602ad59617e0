/*
 * Turns raw trade records and pane sizes into the rows, counts, labels and texts that trade lists
 * show. The functions keep no state between calls; the price table and the minute array are
 * changed in place in the caller's hands. Searches by minute count on rows in ascending time. The
 * price table is built from a batch and then updated push by push, and both paths end in the same
 * finishing step, so its shares, maximum and order stay in agreement.
 */
#include "units/panels/logic/list_rules.h"

#include <algorithm>
#include <cstdio>

namespace units::panels {

ListGrid MakeListGrid(int width, int height, int groupSpan, int top, int rowHeight)
{
    ListGrid g;
    g.groups = groupSpan > 0 ? std::max(width / groupSpan, 1) : 1;
    // One pixel is held back before dividing: width 800 with span 260 gives 3 groups of 799 / 3 =
    // 266.
    g.groupWidth = groupSpan > 0 ? (width - 1) / g.groups : width;
    g.top = top;
    g.rowHeight = rowHeight;
    g.rowsPerGroup = height > top ? (height - top) / rowHeight : 0;
    return g;
}

FuturesDeal ClassifyFuturesDeal(int side, int volume)
{
    FuturesDeal d = {};
    d.direction = side / 10000;
    const int share = side % 10000;
    // The product is taken in 64 bits so a large volume cannot overflow. Side 10300 with volume
    // 100 gives direction 1, share 300, closing volume 30 and change 40, hence "空开仓".
    d.closingVolume = static_cast<int>(static_cast<long long>(volume) * share / 1000);
    d.change = volume - 2 * d.closingVolume;
    d.tone = d.direction == 0 ? Tone::Up : d.direction == 1 ? Tone::Down : Tone::Level;
    const bool sided = d.direction == 0 || d.direction == 1;
    const bool up = d.direction == 0;
    // The two pure cases come first because they hold for every direction; a zero volume also
    // lands here as "双开仓".
    if (d.closingVolume == 0)
        d.text = "双开仓";
    else if (d.closingVolume == volume)
        d.text = "双平仓";
    else if (d.change == 0)
        d.text = sided ? (up ? "多换手" : "空换手") : "";
    else if (d.change > 0)
        d.text = sided ? (up ? "多开仓" : "空开仓") : "";
    else
        d.text = sided ? (up ? "多平仓" : "空平仓") : "";
    return d;
}

namespace {

int SmallCount(int normal, int screenHeight, int flag)
{
    // The flag matters on low screens alone; heights of exactly 650 and 800 keep the normal count.
    if (screenHeight < 650 && flag == 0) return 15;
    if (screenHeight > 800) return 40;
    return normal;
}

}  // namespace

int FirstTickCount(bool bigStyle, int screenHeight, int flag)
{
    return bigStyle ? 180 : SmallCount(20, screenHeight, flag);
}

int FirstTradeCount(bool bigStyle, int screenHeight, int flag)
{
    return bigStyle ? 180 : SmallCount(30, screenHeight, flag);
}

std::string TradeCountText(int count, bool bigStyle)
{
    if (count >= 1000) return "---";
    if (!bigStyle && count < 1) return std::string();
    char text[16];
    std::snprintf(text, sizeof text, bigStyle ? "%2d" : "%d", count);
    return text;
}

int LocateMinuteRow(int shown, int minute, const MinuteOfRow& minuteOf)
{
    int at = -1;
    // Searching from the end finds the last row not later than the minute. With rows at 570, 570
    // and 572, asking for 570 stops at row 1 and then steps back to row 0, while 571 moves on to
    // row 2.
    for (int i = shown - 1; i >= 0; --i) {
        if (minuteOf(i) <= minute) {
            at = i;
            break;
        }
    }
    if (at < 0) return -1;
    if (minuteOf(at) == minute) {
        while (at > 0 && minuteOf(at - 1) == minute) --at;
        return at;
    }
    // When nothing follows, the last shown row is the nearest one left.
    return at + 1 < shown ? at + 1 : at;
}

int ReplayRowCount(int loaded, int minute, const MinuteOfRow& minuteOf)
{
    if (loaded <= 0) return 0;
    int n = 0;
    while (n < loaded && minuteOf(n) <= minute) ++n;
    // A minute before the first row still shows that row, so a loaded list never replays as empty.
    return std::max(n, 1);
}

std::string TickExportText(const TickExportInput& in, const TickRecord* rows, int n)
{
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "                  %d %s (%s)\n", in.date, in.name.c_str(), in.code.c_str());
    out += line;
    out += "\r\n";
    std::snprintf(line, sizeof line, "%5s\t%8s\t%8s\t%s\t", "时间", "价格", "现量", "笔数");
    out += line;
    out += "\r\n";
    for (int i = 0; i < n; ++i) {
        const TickRecord& r = rows[i];
        // The time counts minutes and the hour wraps at midnight: 1500 prints as 01:00.
        const int hour = r.time / 60 % 24, minute = r.time % 60;
        char count[16] = "";
        // A count below 1 leaves the column blank but keeps its tab, so later columns stay
        // aligned.
        if (static_cast<int32_t>(r.count) >= 1) std::snprintf(count, sizeof count, "%d", static_cast<int32_t>(r.count));
        const double price = in.price ? in.price(r.price) : r.price * 0.001;
        std::snprintf(line, sizeof line, "%02d:%02d\t%8.3f\t%8u\t%s\t", hour, minute, price,
                      static_cast<unsigned>(r.volume), count);
        out += line;
        if (in.sideLetters && (r.raw14 == 0 || r.raw14 == 1)) out += r.raw14 == 0 ? "B\t" : "S\t";
        out += "\n";
    }
    return out;
}

TradeMarks BuildTradeMarks(const TradeRecord* rows, int n)
{
    TradeMarks marks;
    marks.sameSecond.assign(static_cast<size_t>(std::max(n, 0)), 0);
    marks.direction.assign(static_cast<size_t>(std::max(n, 0)), 0);
    // Row 0 has no predecessor and keeps its zeros. Times 5, 5, 5, 6 number as 0, 1, 2, 0.
    for (int i = 1; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (rows[i].time == rows[i - 1].time) marks.sameSecond[k] = marks.sameSecond[k - 1] + 1;
        marks.direction[k] = rows[i].price > rows[i - 1].price ? 1 : rows[i].price < rows[i - 1].price ? 2 : 0;
    }
    return marks;
}

int TradePollKind(int32_t nextStart, int32_t hostTotal) { return nextStart < hostTotal ? 2 : 3; }

float BuyShare(int32_t buy, int32_t volume)
{
    if (volume <= 0) return 0.0f;
    // Converting to float before multiplying by 100 avoids integer overflow.
    const float share = static_cast<float>(buy) * 100.0f / static_cast<float>(volume);
    return std::min(std::max(share, 0.0f), 100.0f);
}

namespace {

// Recomputes the derived values over the whole table, as one changed row can alter both the
// maximum and the order. Sorting moves rows, so an iterator taken earlier may point at another
// price afterwards.
void Finish(PriceVolumeTable& table)
{
    table.largest = 0;
    for (PriceVolumeRow& r : table.rows) {
        r.buyShare = BuyShare(r.buy, r.volume);
        table.largest = std::max(table.largest, r.volume);
    }
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const PriceVolumeRow& a, const PriceVolumeRow& b) { return a.price > b.price; });
}

}  // namespace

PriceVolumeTable BuildPriceVolumeTable(const PriceRow* records, int n)
{
    PriceVolumeTable table;
    n = std::min(std::max(n, 0), kMaxPriceRows);
    for (int i = 0; i < n; ++i) {
        PriceVolumeRow r = {};
        r.price = records[i].price;
        r.volume = records[i].values[0];
        r.buy = records[i].values[1];
        r.sell = records[i].values[2];
        table.rows.push_back(r);
    }
    Finish(table);
    return table;
}

bool AddPricePush(PriceVolumeTable& table, int32_t price, int32_t delta, int side)
{
    auto it = std::find_if(table.rows.begin(), table.rows.end(),
                           [price](const PriceVolumeRow& r) { return r.price == price; });
    if (it == table.rows.end()) {
        // A full table refuses new prices only, and is left untouched; known prices go on
        // accumulating.
        if (static_cast<int>(table.rows.size()) >= kMaxPriceRows) return false;
        PriceVolumeRow r = {};
        r.price = price;
        table.rows.push_back(r);
        // push_back may reallocate the rows, so the iterator is taken afresh. The new row sits
        // last until Finish sorts it into place.
        it = table.rows.end() - 1;
    }
    it->volume += delta;
    if (side == 0)
        it->buy += delta;
    else if (side == 1)
        it->sell += delta;
    Finish(table);
    return true;
}

int MinuteRecordLabel(int recordMinute, bool pastDay, const SessionTable& sessions)
{
    int minute = recordMinute;
    for (int pair = 0; pair < 3; ++pair) {
        // The first test skips pairs without a real break. With a close at 690 and the next
        // opening at 780, a record at 780 becomes 690 on a past day and 689 live.
        if (sessions.Open(pair + 1) > sessions.Close(pair) && recordMinute == sessions.Open(pair + 1)) {
            minute = sessions.Close(pair);
            break;
        }
    }
    return pastDay ? minute : minute - 1;
}

float FillMinuteGaps(MinutePoint* records, int n, float prevClose, float open)
{
    const float reference = prevClose < 0.0001f && open > 0.0001f ? open : prevClose;
    // Runs front to back because a filled record supplies the price and average for the next,
    // which carries one value across a run of gaps.
    for (int i = 0; i < n; ++i) {
        if (records[i].price >= 0.0001f) continue;
        // Saved first, since the reset below wipes the record.
        const uint16_t minute = records[i].minute;
        // (Each value is read on its own: a choice between two packed fields would read through an
        // unaligned pointer.)
        float price = reference, average = reference;
        if (i > 0) {
            price = records[i - 1].price;
            average = records[i - 1].average;
        }
        records[i] = MinutePoint{};
        records[i].minute = minute;
        records[i].price = price;
        records[i].average = average;
    }
    return reference;
}

int32_t CurrentMinuteVolume(const MinutePoint* records, int n, double cumulative)
{
    double before = 0;
    // Stops before the last record, whose own volume is ignored: earlier minutes of 400 and 600
    // against a cumulative 1500 give 500.
    for (int i = 0; i + 1 < n; ++i) before += records[i].volume;
    const double v = cumulative - before;
    return v > 0 ? static_cast<int32_t>(v) : 0;
}

std::string FormatWanVolume(int volume)
{
    char text[32];
    // The middle range rounds and the top one truncates: 99999 shows 10.0W, 129999 shows 12W.
    // Negative volumes print as plain numbers.
    if (volume <= 9999)
        std::snprintf(text, sizeof text, "%d", volume);
    else if (volume <= 99999)
        std::snprintf(text, sizeof text, "%7.1fW", volume * 0.0001);
    else
        std::snprintf(text, sizeof text, "%6dW", volume / 10000);
    return text;
}

int BigOrderRowAt(int y, int top, int rowHeight)
{
    // Without the first test, integer division would round a click just above the list to row 0.
    // The result has no upper bound and may lie past the last row.
    if (y < top || rowHeight <= 0) return -1;
    return (y - top) / rowHeight;
}

}  // namespace units::panels

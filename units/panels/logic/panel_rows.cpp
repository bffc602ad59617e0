/*
 * Builds the rows of the extended-market panel from one quote, and holds the paging and
 * related-code steps of the row lists. BuildExtPanelRows takes its derived figures from
 * ComputeExtFigures, picks a layout by class and market, and appends cells through Rows in drawing
 * order. A value that is not known travels as the kNoDataBits pattern, not as 0, so a real zero
 * stays distinct. The paging functions change only the caller's PagingRecord, and NextRelated
 * reaches stocks only through the lookup it is given.
 */
#include "units/panels/logic/panel_rows.h"

#include <cstring>

#include "units/panels/logic/panel_figures.h"

namespace units::panels {

float NoDataFloat()
{
    float f;
    std::memcpy(&f, &kNoDataBits, sizeof f);
    return f;
}

// Compares bits, not values, so the test is exact whatever number the pattern forms as a float,
// even one that does not equal itself.
bool IsNoData(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits == kNoDataBits;
}

bool IsNoData(int32_t v) { return static_cast<uint32_t>(v) == kNoDataBits; }

namespace {

const int32_t kNoDataInt = static_cast<int32_t>(kNoDataBits);

int32_t IntAt(const void* base, int offset)
{
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, sizeof v);
    return v;
}

float FloatAt(const void* base, int offset)
{
    float v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, sizeof v);
    return v;
}

float Or(bool shown, float v) { return shown ? v : NoDataFloat(); }
int32_t Or(bool shown, int32_t v) { return shown ? v : kNoDataInt; }

// Appends cells to a table it only refers to, which must outlive it. A line is one or more cells,
// and the cell added with right set closes it.
class Rows {
public:
    explicit Rows(ExtPanelTable& t) : table(t) {}
    void Separator() { Add("", RK_SEPARATOR, 1, 0, 0); }
    void Float(const char* label, uint8_t kind, bool right, float v) { Add(label, kind, right, 0, v); }
    void Int(const char* label, uint8_t kind, bool right, int32_t v) { Add(label, kind, right, v, 0); }
    void PriceCount(const char* label, float price, int count) { Add(label, RK_PRICE_COUNT, 0, count, price); }
    void Text(const char* label, bool right, const char* text)
    {
        Add(label, RK_TEXT, right, 0, 0);
        table.rows.back().text = text;
    }
    // One-column tables: the label on the left, the value on the right.
    void Labelled(const char* label, uint8_t kind, float v, int32_t i = 0)
    {
        Add(label, RK_LABEL, 0, 0, 0);
        Add("", kind, 1, i, v);
    }

private:
    void Add(const char* label, uint8_t kind, bool right, int32_t i, float v)
    {
        PanelRow r = {};
        // The row starts zeroed and the copy stops one byte short, so a label that is too long is
        // cut but still terminated.
        std::strncpy(r.label, label, sizeof r.label - 1);
        r.kind = kind;
        r.rowEnd = right ? 1 : 0;
        r.intValue = i;
        r.value = v;
        table.rows.push_back(r);
    }
    ExtPanelTable& table;
};

const char* const kAskLabels[5] = {"卖一", "卖二", "卖三", "卖四", "卖五"};
const char* const kBidLabels[5] = {"买一", "买二", "买三", "买四", "买五"};

// Level k (0-based) of one side: the price with its order count, then the volume.
void Level(Rows& rows, const char* label, float price, int32_t volume, int count)
{
    // A level needs both a price and a volume; with either missing both show as no data, while the
    // order count is passed on unchanged.
    const bool shown = Present(price) && volume > 0;
    rows.PriceCount(label, Or(shown, price), count);
    rows.Int("", RK_VOLUME, true, Or(shown, volume));
}

}  // namespace

ExtFigures ComputeExtFigures(const ExtPanelInput& in)
{
    ExtFigures f = {};
    const QUOTERECORD& q = in.quote;
    const bool hasLast = Present(q.last);
    const int klass = in.stock ? in.stock->klass : 0;
    long long bids = 0, asks = 0;
    // Class 3 is summed over one level, the others over five, even where the layout draws three.
    const int levels = klass == 3 ? 1 : 5;
    for (int k = 0; k < levels; ++k) {
        bids += q.bidVolume[k];
        asks += q.askVolume[k];
    }
    f.bidRatio = NoDataFloat();
    f.bidDiff = kNoDataInt;
    // Without a last price both stay no data. Bids of 120 against asks of 80 give 40 and 20
    // percent; an empty book gives 0, a real value.
    if (hasLast) {
        f.bidDiff = static_cast<int32_t>(bids - asks);
        f.bidRatio =
            bids + asks != 0 ? static_cast<float>((bids - asks) * 100.0 / static_cast<double>(bids + asks)) : 0.0f;
    }
    // The open replaces a missing previous close. Without a last price base stays 0, which keeps
    // the change and amplitude below at no data. Last 21, base 20, high 22 and low 20 give 1, 5
    // percent and 10 percent.
    if (hasLast && Present(q.prevClose))
        f.base = q.prevClose;
    else if (hasLast && Present(q.open))
        f.base = q.open;
    f.change = f.changePercent = f.amplitude = NoDataFloat();
    if (Present(f.base)) {
        f.change = q.last - f.base;
        f.changePercent = (q.last - f.base) * 100.0f / f.base;
        f.amplitude = (q.high - q.low) * 100.0f / f.base;
    }
    f.average = NoDataFloat();
    if (q.volume != 0) {
        // The 0.01 assumes lots of 100: 1050000 over 1000 lots is 10.5. A result outside the day's
        // range, as another lot size can produce, stays no data.
        const float average = static_cast<float>(q.amount / static_cast<double>(q.volume) * 0.01);
        if (!(average > q.high) && !(average < q.low)) f.average = average;
    }
    f.volumeRatio = NoDataFloat();
    const float perMinute = FloatAt(&in.ext, 36);
    if (in.tradeMinutes > 0 && perMinute > kPresent)
        f.volumeRatio = static_cast<float>(q.volume / static_cast<double>(in.tradeMinutes) / perMinute);
    return f;
}

ExtPanelTable BuildExtPanelRows(const ExtPanelInput& in)
{
    ExtPanelTable table;
    Rows rows(table);
    const QUOTERECORD& q = in.quote;
    const DSQUOTEEXT& e = in.ext;
    const ExtFigures f = ComputeExtFigures(in);
    const bool hasLast = Present(q.last);
    // Without a stock record both are 0, which leads to the last layout unless the input is an
    // index.
    const int klass = in.stock ? in.stock->klass : 0;
    const int market = in.stock ? in.stock->market : 0;
    const int32_t currentVolume = q.value36;
    const int32_t outer = q.value48, inner = q.value44;
    const float changePercent = f.changePercent, amplitude = f.amplitude;
    const float change = Or(hasLast, IsNoData(f.change) ? NoDataFloat() : f.change);

    auto ratioRows = [&] {
        rows.Float("委比", RK_PERCENT, false, f.bidRatio);
        rows.Int("委差", RK_VOLUME, true, f.bidDiff);
        rows.Separator();
    };
    auto book = [&](int depth) {
        // Asks run from the deepest level to the first and bids from the first down, so the best
        // prices meet at the separator. Order counts keep bids at 0 to 4 and asks at 5 to 9: ask
        // level 3 reads index 7.
        for (int k = depth - 1; k >= 0; --k)
            Level(rows, kAskLabels[k], q.askPrice[k], q.askVolume[k], e.orderCounts[5 + k]);
        rows.Separator();
        for (int k = 0; k < depth; ++k) Level(rows, kBidLabels[k], q.bidPrice[k], q.bidVolume[k], e.orderCounts[k]);
        rows.Separator();
    };
    // Rows are added even without a value, so a layout keeps its shape before the first trade.
    // Open and previous close are tested on their own because they may exist without a last price.
    const float last = Or(hasLast, q.last), high = Or(hasLast, q.high), low = Or(hasLast, q.low);
    const float open = Or(Present(q.open), q.open), prevClose = Or(Present(q.prevClose), q.prevClose);
    const int32_t volume = Or(hasLast, static_cast<int32_t>(q.volume));
    const float amount = Or(hasLast, q.amount);
    const float average = Or(hasLast, f.average);

    if (klass == 3) {
        table.rowPitch = 22;
        table.separatorPitch = 6;
        rows.Float("委比", RK_PERCENT, false, f.bidRatio);
        rows.Int("委差", RK_VOLUME, true, f.bidDiff);
        rows.Separator();
        const bool ask = Present(q.askPrice[0]) && q.askVolume[0] > 0;
        const bool bid = Present(q.bidPrice[0]) && q.bidVolume[0] > 0;
        rows.Float("卖出", RK_PRICE, false, Or(ask, q.askPrice[0]));
        rows.Int("卖出量", RK_VOLUME, true, Or(ask, q.askVolume[0]));
        rows.Float("买入", RK_PRICE, false, Or(bid, q.bidPrice[0]));
        rows.Int("买入量", RK_VOLUME, true, Or(bid, q.bidVolume[0]));
        rows.Separator();
        rows.Float("最新", RK_PRICE, false, last);
        rows.Int("现量", RK_VOLUME, true, Or(hasLast, currentVolume));
        rows.Float("涨跌", RK_CHANGE, false, change);
        rows.Float("最高", RK_PRICE, true, high);
        rows.Float("涨幅", RK_PERCENT, false, changePercent);
        rows.Float("最低", RK_PRICE, true, low);
        rows.Float("振幅", RK_PERCENT, false, amplitude);
        rows.Float("今开", RK_PRICE, true, open);
        rows.Separator();
        const int32_t openInterest = q.value56.i;
        // This and the next value are read by byte offset, so a change in the record's layout
        // would break them without a compile error.
        const int32_t interestChange = IntAt(&q, 52);
        const int32_t opened = IntAt(&q, 24);
        const float prevSettlement = e.value4;
        rows.Int("成交量", RK_COUNT, false, volume);
        rows.Float("前结价", RK_PRICE, true, Or(Present(prevSettlement), prevSettlement));
        rows.Int("持仓量", RK_COUNT, false, Or(hasLast, openInterest));
        rows.Int("持仓差", RK_COUNT, true, Or(hasLast, interestChange));
        rows.Float("均价", RK_PRICE, false, Or(hasLast, e.averagePrice));
        rows.Int("日增仓", RK_COUNT, true, Or(hasLast, openInterest - e.value12.prevOpenInterest));
        rows.Separator();
        rows.Int("今开仓", RK_COUNT, false, Or(hasLast, opened));
        // Volume that did not open a position closed one: 1000 with 600 opened gives 400.
        rows.Int("今平仓", RK_COUNT, true, Or(hasLast, static_cast<int32_t>(q.volume) - opened));
        rows.Int("多开仓", RK_COUNT, false, e.value32.futuresVolumes[0]);
        rows.Int("多平仓", RK_COUNT, true, e.value32.futuresVolumes[1]);
        rows.Int("空开仓", RK_COUNT, false, e.value32.futuresVolumes[2]);
        rows.Int("空平仓", RK_COUNT, true, e.value32.futuresVolumes[3]);
        rows.Int("外盘", RK_COUNT, false, Or(outer > 0, outer));
        rows.Int("内盘", RK_COUNT, true, Or(inner > 0, inner));
        rows.Separator();
        rows.Float("市场", RK_LABEL, false, 0);
        rows.Text("", true, in.marketName);
        return table;
    }
    auto summaryRows = [&] {
        rows.Float("现价", RK_PRICE, false, last);
        rows.Float("今开", RK_PRICE, true, open);
        rows.Float("涨跌", RK_CHANGE, false, change);
        rows.Float("最高", RK_PRICE, true, high);
        rows.Float("涨幅", RK_PERCENT, false, changePercent);
        rows.Float("最低", RK_PRICE, true, low);
        rows.Int("总量", RK_VOLUME, false, volume);
        rows.Int("现量", RK_VOLUME, true, Or(hasLast, currentVolume));
        rows.Float("总额", RK_AMOUNT, false, amount);
        rows.Float("均价", RK_PRICE, true, average);
        rows.Float("量比", RK_PERCENT, false, f.volumeRatio);
        rows.Float("振幅", RK_PERCENT, true, amplitude);
        rows.Separator();
        rows.Int("外盘", RK_VOLUME, false, Or(outer > 0, outer));
        rows.Int("内盘", RK_VOLUME, true, Or(inner > 0, inner));
    };
    // Must come before the general class 6 test below, which would give this market the one-column
    // layout.
    if (klass == 6 && market == 38) {
        table.rowPitch = 23;
        table.separatorPitch = 8;
        ratioRows();
        book(3);
        summaryRows();
        return table;
    }
    auto oneColumn = [&](bool quoteSide) {
        table.rowPitch = 30;
        table.separatorPitch = 8;
        rows.Labelled("现价", RK_PRICE, last);
        rows.Labelled("涨跌", RK_CHANGE, change);
        rows.Labelled("涨幅", RK_PERCENT, changePercent);
        rows.Labelled("振幅", RK_PERCENT, amplitude);
        rows.Labelled("前收", RK_PRICE, prevClose);
        rows.Labelled("今开", RK_PRICE, open);
        rows.Labelled("最高", RK_PRICE, high);
        rows.Labelled("最低", RK_PRICE, low);
        if (quoteSide) {
            rows.Labelled("买入", RK_PRICE, Or(Present(q.bidPrice[0]), q.bidPrice[0]));
            rows.Labelled("卖出", RK_PRICE, Or(Present(q.askPrice[0]), q.askPrice[0]));
        } else {
            rows.Labelled("成交量", RK_VOLUME, 0, volume);
            rows.Labelled("成交额", RK_AMOUNT, amount);
        }
        rows.Float("市场", RK_LABEL, false, 0);
        rows.Text("", true, in.marketName);
    };
    // An index takes this layout whatever its class, apart from the cases already returned above.
    if (klass == 5 || in.isIndex || klass == 6) {
        oneColumn(false);
        return table;
    }
    if (klass == 4) {
        oneColumn(true);
        return table;
    }
    if (klass == 2) {
        table.rowPitch = 19;
        table.separatorPitch = 5;
        ratioRows();
        book(5);
        summaryRows();
        return table;
    }
    table.rowPitch = 20;
    table.separatorPitch = 6;
    ratioRows();
    book(5);
    rows.Float("现价", RK_PRICE, false, last);
    rows.Float("前收", RK_PRICE, true, prevClose);
    rows.Float("涨跌", RK_CHANGE, false, change);
    rows.Float("最高", RK_PRICE, true, high);
    rows.Float("涨幅", RK_PERCENT, false, changePercent);
    rows.Float("最低", RK_PRICE, true, low);
    rows.Float("振幅", RK_PERCENT, false, amplitude);
    rows.Float("今开", RK_PRICE, true, open);
    rows.Int("总量", RK_VOLUME, false, volume);
    rows.Int("现量", RK_VOLUME, true, Or(hasLast, currentVolume));
    rows.Separator();
    rows.Float("市场", RK_LABEL, false, 0);
    rows.Text("", true, in.marketName);
    return table;
}

// Puts the row just above the view at the bottom, but never less than a full page: with 20 per
// page, firstVisible 50 gives 49 and firstVisible 5 gives 19. Only lastVisible moves. False means
// the first row is already in view.
bool PageBack(PagingRecord& p)
{
    if (p.firstVisible < 1) return false;
    const int last = (p.perPage > p.firstVisible ? p.perPage : p.firstVisible) - 1;
    p.lastVisible = last < 0 ? 0 : last;
    return true;
}

// Moves a page on and stops at the last shown row: 100 shown, 20 per page and lastVisible 90 give
// 99, not 110. False means the end is already in view.
bool PageForward(PagingRecord& p)
{
    if (p.lastVisible >= p.shown - 1) return false;
    const int next = p.lastVisible + p.perPage;
    p.lastVisible = next < p.shown - 1 ? next : p.shown - 1;
    return true;
}

// Rows put in front shift each index by n. With 30 loaded, 20 per page, firstVisible 0 and n 100,
// firstVisible becomes 100 and lastVisible 99, the last of the added rows. The first style clamps
// the result to the loaded rows, the second limits the page size beforehand.
void MergeOlderPage(PagingRecord& p, int n, bool smallTickStyle)
{
    if (n <= 0) return;
    p.loaded += n;
    p.shown += n;
    p.firstVisible += n;
    int last;
    if (smallTickStyle) {
        last = (p.perPage > p.firstVisible ? p.perPage : p.firstVisible) - 1;
        if (last > p.loaded - 1) last = p.loaded - 1;
    } else {
        const int bound = p.loaded < p.perPage ? p.loaded : p.perPage;
        last = (bound > p.firstVisible ? bound : p.firstVisible) - 1;
    }
    p.lastVisible = last < 0 ? 0 : last;
}

RelatedResult NextRelated(const std::vector<RelatedCode>& related, const char* currentCode, const StockLookup& find)
{
    RelatedResult result;
    const int count = static_cast<int>(related.size());
    if (count < 2 || currentCode == nullptr || currentCode[0] == '\0') return result;
    int i = -1;
    for (int k = 0; k < count && i < 0; ++k)
        if (related[k].code == currentCode) i = k;
    if (i < 0) {
        result.step = RelatedStep::NotListed;
        return result;
    }
    result.step = RelatedStep::NoneKnown;
    // Wraps round and stops on coming back to i, so with 4 entries and i at 2 it tries 3, 0 and 1.
    // NoneKnown stands if none is found.
    for (int j = (i + 1) % count; j != i; j = (j + 1) % count) {
        const RelatedCode& r = related[j];
        const STOCKRECORD* s = nullptr;
        // A four-character code ignores its own market and is tried in 31, then 32, then in 31
        // with HK in front. The joined string lives only until find returns.
        if (r.code.size() == 4) {
            s = find(r.code.c_str(), 31);
            if (s == nullptr) s = find(r.code.c_str(), 32);
            if (s == nullptr) s = find(("HK" + r.code).c_str(), 31);
        } else {
            s = find(r.code.c_str(), r.market);
        }
        if (s != nullptr) {
            result.step = RelatedStep::Found;
            result.stock = s;
            result.position = j;
            return result;
        }
    }
    return result;
}

}  // namespace units::panels

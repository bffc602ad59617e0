/*
 * Translates runs of minute points, ticks, trades, order book snapshots, price rows and bars
 * between the host's packed integers and the program's records. Prices of minute points, ticks,
 * trades, price rows and bars travel as differences, so entries must be read in order from the
 * first, while order book snapshots carry whole values. A decoder returns how many entries it read
 * completely and stops at the first one the body cannot fill; entries past that number are not to
 * be used. Each encoder repeats the decoder's running sums in integers, so rounding does not build
 * up along a series. The stock's decimals and index flag steer both directions and must be the
 * same on both sides.
 */
#include "net/logic/series_codec.h"

#include "net/logic/packed.h"
#include "net/logic/stock_facts.h"

namespace {

struct SeriesScale {
    double divisor;   // P
    int thousandths;  // multiplier that turns host units into thousandths (1 or 10)
    bool isIndex;
};

SeriesScale SeriesScaleOf(uint8_t market, const char* code)
{
    const StockFacts facts = LookupStockFacts(market, code);
    // With 2 decimals a host price of 1234 means 12.34 and becomes 12340 thousandths (times 10);
    // with 3 decimals the host already counts in thousandths.
    return SeriesScale{PriceDivisor(facts.decimals), facts.decimals < 3 ? 10 : 1, facts.isIndex};
}

// Index volumes travel in hundreds: 5 on the wire is a volume of 500.
constexpr double kIndexVolumeScale = 100;

}  // namespace

// Price and average are sums of differences, the volume is a plain number. With P = 100, a first
// price of 1000 and an average difference of 20 give 10.00 and 10.002, because averages are
// carried a hundred times finer than prices. Without withCumulative the field p.cumulative is not
// written. The flag must match what the host sent, since nothing in the data marks the extra
// number.
int UnpackMinuteTrend(CWireReader& in, uint8_t market, const char* code, MinutePoint* out, int count,
                      bool withCumulative)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    double price = 0, average = 0, cumulative = 0;
    int done = 0;
    for (; done < count; ++done) {
        MinutePoint& p = out[done];
        // The sum is kept in double and narrowed only when stored, so float rounding does not
        // carry into later points.
        price += in.Packed() / s.divisor;
        // The first average is given against the first price, every later one against the average
        // before it.
        average = (done == 0 ? price : average) + in.Packed() / s.divisor * 0.01;
        const double volume = in.Packed();
        p.price = NarrowFloat(price);
        p.average = NarrowFloat(average);
        p.volume = SaturateInt32(s.isIndex ? volume * kIndexVolumeScale : volume);
        if (withCumulative) {
            cumulative += in.Packed() / s.divisor * 0.01;
            p.cumulative = NarrowFloat(cumulative);
        }
        // Tested after the fields are stored: the point at index done may be partly filled, but it
        // is not counted.
        if (in.Failed()) break;
    }
    return done;
}

void PackMinuteTrend(CWireWriter& out, uint8_t market, const char* code, const MinutePoint* points, int count,
                     bool withCumulative)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    int64_t priceN = 0, averageN = 0, cumulativeN = 0;  // averages and the cumulative in P * 100
    for (int i = 0; i < count; ++i) {
        const MinutePoint& p = points[i];
        const int64_t nextPrice = ScaledInteger(p.price, s.divisor);
        out.Packed(nextPrice - priceN);
        priceN = nextPrice;
        // Brings the first price to the average's finer unit, as the decoder starts from the
        // price. With P = 100, price 10.00 and average 10.002, the base is 100000, the average
        // 100020, and 20 is written.
        const int64_t base = i == 0 ? priceN * 100 : averageN;
        averageN = ScaledInteger(p.average, s.divisor * 100);
        out.Packed(averageN - base);
        out.Packed(s.isIndex ? ScaledInteger(p.volume, 1 / kIndexVolumeScale) : p.volume);
        if (withCumulative) {
            const int64_t next = ScaledInteger(p.cumulative, s.divisor * 100);
            out.Packed(next - cumulativeN);
            cumulativeN = next;
        }
    }
}

// Both numbers are plain values, not differences. They are held in locals until the reader is
// known to be good, so a point that cannot be completed keeps what it held before.
int UnpackValuePairs(CWireReader& in, MinutePoint* out, int count)
{
    int done = 0;
    for (; done < count; ++done) {
        const int32_t first = SaturateInt32(in.Packed());
        const int32_t second = SaturateInt32(in.Packed());
        if (in.Failed()) break;
        out[done].pairFirst = first;
        out[done].pairSecond = second;
    }
    return done;
}

void PackValuePairs(CWireWriter& out, const MinutePoint* points, int count)
{
    for (int i = 0; i < count; ++i) {
        out.Packed(points[i].pairFirst);
        out.Packed(points[i].pairSecond);
    }
}

// An index series is a running sum in ten-thousandths: 12000 then -500 gives 1.2 and 1.15. For
// other stocks each number stands alone and is stored unscaled.
int UnpackSeries(CWireReader& in, uint8_t market, const char* code, float* out, int count)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    double cumulative = 0;
    int done = 0;
    for (; done < count; ++done) {
        const double n = in.Packed();
        if (in.Failed()) break;
        if (s.isIndex) {
            cumulative += n;
            out[done] = NarrowFloat(cumulative * 0.0001);
        } else {
            out[done] = NarrowFloat(n);
        }
    }
    return done;
}

void PackSeries(CWireWriter& out, uint8_t market, const char* code, const float* values, int count)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    int64_t cumulative = 0;
    for (int i = 0; i < count; ++i) {
        if (s.isIndex) {
            // The difference is taken between scaled integers rather than floats, so the decoder's
            // sum lands on exactly this integer.
            const int64_t next = ScaledInteger(values[i], 10000);
            out.Packed(next - cumulative);
            cumulative = next;
        } else {
            // Only whole numbers travel here; a fraction in the value does not survive.
            out.Packed(ScaledInteger(values[i], 1));
        }
    }
}

// The price is summed in host units and leaves as thousandths. The time and raw14 are two raw
// bytes each, outside the packed numbers. withCount must agree with the sender, or every field
// after the volume is read from the wrong place.
int UnpackTicks(CWireReader& in, uint8_t market, const char* code, TickRecord* out, int count, bool withCount)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    double price = 0;
    int done = 0;
    for (; done < count; ++done) {
        TickRecord& t = out[done];
        in.Bytes(&t.time, 2);
        price += in.Packed();
        // Scales the whole sum, not the difference: price stays in host units for the next tick.
        // Host prices 1234 then +1 become 12340 and 12350 when the multiplier is 10.
        t.price = SaturateInt32(price * s.thousandths);
        t.volume = SaturateInt32(in.Packed());
        t.count = withCount ? SaturateInt32(in.Packed()) : 0;
        in.Bytes(&t.raw14, 2);
        if (in.Failed()) break;
    }
    return done;
}

void PackTicks(CWireWriter& out, uint8_t market, const char* code, const TickRecord* ticks, int count, bool withCount)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    int64_t priceN = 0;
    for (int i = 0; i < count; ++i) {
        const TickRecord& t = ticks[i];
        out.U16(t.time);
        // Goes back from thousandths to host units: 12340 with multiplier 10 is 1234 again.
        const int64_t next = ScaledInteger(t.price, 1.0 / s.thousandths);
        out.Packed(next - priceN);
        priceN = next;
        out.Packed(t.volume);
        if (withCount) out.Packed(t.count);
        out.U16(t.raw14);
    }
}

// Takes no stock, because nothing is scaled: prices stay in the integer units the host uses, and a
// caller that needs thousandths or a decimal price has to convert them.
int UnpackTickDetail(CWireReader& in, TradeRecord* out, int count)
{
    double price = 0;
    int done = 0;
    for (; done < count; ++done) {
        TradeRecord& t = out[done];
        in.Bytes(&t.time, 2);
        price += in.Packed();
        t.price = SaturateInt32(price);
        t.volume = SaturateInt32(in.Packed());
        // This field has only 16 bits; a larger number is clamped instead of wrapping round.
        t.value = SaturateUInt16(in.Packed());
        if (in.Failed()) break;
    }
    return done;
}

void PackTickDetail(CWireWriter& out, const TradeRecord* trades, int count)
{
    int64_t priceN = 0;
    for (int i = 0; i < count; ++i) {
        const TradeRecord& t = trades[i];
        out.U16(t.time);
        out.Packed(t.price - priceN);
        priceN = t.price;
        out.Packed(t.volume);
        out.Packed(t.value);
    }
}

// Every price is a full value divided by P, so a snapshot does not depend on the one before it.
// Within a level the order is bid price, bid volume, ask price, ask volume, and the encoder must
// write the same order.
int UnpackOrderBookLog(CWireReader& in, uint8_t market, const char* code, OrderBookSnapshot* out, int count)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    int done = 0;
    for (; done < count; ++done) {
        OrderBookSnapshot& b = out[done];
        in.Bytes(&b.time, 2);
        b.price = NarrowFloat(in.Packed() / s.divisor);
        b.value6 = SaturateInt32(in.Packed());
        for (int level = 0; level < 5; ++level) {
            b.bidPrice[level] = NarrowFloat(in.Packed() / s.divisor);
            b.bidVolume[level] = SaturateInt32(in.Packed());
            b.askPrice[level] = NarrowFloat(in.Packed() / s.divisor);
            b.askVolume[level] = SaturateInt32(in.Packed());
        }
        in.Bytes(&b.raw98, 2);
        if (in.Failed()) break;
    }
    return done;
}

void PackOrderBookLog(CWireWriter& out, uint8_t market, const char* code, const OrderBookSnapshot* snapshots, int count)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    for (int i = 0; i < count; ++i) {
        const OrderBookSnapshot& b = snapshots[i];
        out.U16(b.time);
        out.Packed(ScaledInteger(b.price, s.divisor));
        out.Packed(b.value6);
        for (int level = 0; level < 5; ++level) {
            out.Packed(ScaledInteger(b.bidPrice[level], s.divisor));
            out.Packed(b.bidVolume[level]);
            out.Packed(ScaledInteger(b.askPrice[level], s.divisor));
            out.Packed(b.askVolume[level]);
        }
        out.U16(b.raw98);
    }
}

// Works like the tick prices: differences summed in host units, then scaled to thousandths. The
// three values of a row are plain numbers.
int UnpackPriceTable(CWireReader& in, uint8_t market, const char* code, PriceRow* out, int count)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    double price = 0;
    int done = 0;
    for (; done < count; ++done) {
        PriceRow& r = out[done];
        price += in.Packed();
        r.price = SaturateInt32(price * s.thousandths);
        for (int i = 0; i < 3; ++i) r.values[i] = SaturateInt32(in.Packed());
        if (in.Failed()) break;
    }
    return done;
}

void PackPriceTable(CWireWriter& out, uint8_t market, const char* code, const PriceRow* rows, int count)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    int64_t priceN = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t next = ScaledInteger(rows[i].price, 1.0 / s.thousandths);
        out.Packed(next - priceN);
        priceN = next;
        for (int k = 0; k < 3; ++k) out.Packed(rows[i].values[k]);
    }
}

namespace {

// Bars are chained through the close: the open is given against the previous bar's close (0 before
// the first), and close, high and low against the bar's own open. Numbers 10500, 200, 300, -100
// give open 10.5, close 10.7, high 10.8 and low 10.4, and the next open counts from 10700. The
// unit is thousandths whatever the stock's decimals; the stock is looked up only for its index
// flag.
int UnpackBarList(CWireReader& in, uint8_t market, const char* code, BARRECORD* out, int count, bool extraForAll)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    double close = 0;  // thousandths
    int done = 0;
    for (; done < count; ++done) {
        BARRECORD& b = out[done];
        in.Bytes(&b.date, 4);
        const double open = close + in.Packed();
        close = open + in.Packed();
        const double high = open + in.Packed();
        const double low = open + in.Packed();
        b.open = NarrowFloat(open * 0.001);
        b.close = NarrowFloat(close * 0.001);
        b.high = NarrowFloat(high * 0.001);
        b.low = NarrowFloat(low * 0.001);
        b.volume = SaturateUInt32(in.Packed());
        in.Bytes(&b.amount, 4);
        // The four bytes are present only in these cases. Reading them when absent, or skipping
        // them when present, would shift every bar that follows.
        if (s.isIndex || extraForAll)
            in.Bytes(&b.extra, 4);
        else
            b.extra = 0;
        if (in.Failed()) break;
    }
    return done;
}

void PackBarList(CWireWriter& out, uint8_t market, const char* code, const BARRECORD* bars, int count, bool extraForAll)
{
    const SeriesScale s = SeriesScaleOf(market, code);
    int64_t closeN = 0;
    for (int i = 0; i < count; ++i) {
        const BARRECORD& b = bars[i];
        out.Bytes(&b.date, 4);
        const int64_t openN = ScaledInteger(b.open, 1000);
        // Must be written before closeN is replaced below, since the open is measured from the
        // previous bar's close.
        out.Packed(openN - closeN);
        closeN = ScaledInteger(b.close, 1000);
        out.Packed(closeN - openN);
        out.Packed(ScaledInteger(b.high, 1000) - openN);
        out.Packed(ScaledInteger(b.low, 1000) - openN);
        out.Packed(b.volume);
        out.Bytes(&b.amount, 4);
        // Same condition as in the decoder; the two have to change together.
        if (s.isIndex || extraForAll) out.Bytes(&b.extra, 4);
    }
}

}  // namespace

// For this form only index bars carry the extra field; other stocks get 0 in it.
int UnpackBars(CWireReader& in, uint8_t market, const char* code, BARRECORD* out, int count)
{
    return UnpackBarList(in, market, code, out, count, false);
}

// For this form every bar carries the extra field, index or not. The data does not tell the two
// forms apart, so the caller must choose by the request it made.
int UnpackBarsEx(CWireReader& in, uint8_t market, const char* code, BARRECORD* out, int count)
{
    return UnpackBarList(in, market, code, out, count, true);
}

void PackBars(CWireWriter& out, uint8_t market, const char* code, const BARRECORD* bars, int count)
{
    PackBarList(out, market, code, bars, count, false);
}

// Readable only by UnpackBarsEx, except for an index, where both forms have the same layout.
void PackBarsEx(CWireWriter& out, uint8_t market, const char* code, const BARRECORD* bars, int count)
{
    PackBarList(out, market, code, bars, count, true);
}

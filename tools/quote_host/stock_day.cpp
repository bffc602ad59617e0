// The seeded trading day of a stock and what is cut from it at the host's clock: its quote, its deep
// quote, its ticks and its single trades. A day is a walk of 240 minute prices; each minute trades at its
// open, at its turn and at its close, so the ticks, the minute bars, the quote's open, high and low and
// its last trade all tell one story.
#include "tools/quote_host/stock_day.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/stock_class.h"
#include "tools/fixture/fixture_random.h"

namespace quotehost {

namespace {

// The day's limits: no trade lies outside the previous close's price limits, or below one price unit.
double WithinLimits(const StockDay& day, double price)
{
    const double lowest = std::max(std::ceil(day.prevClose * 0.9 * day.scale - 1e-6) / day.scale, 1.0 / day.scale);
    const double highest = std::floor(day.prevClose * 1.1 * day.scale + 1e-6) / day.scale;
    return std::min(std::max(RoundToScale(price, day.scale), lowest), std::max(highest, lowest));
}

// Each minute's first trade and its turn: the first lies near the minute before's last trade (the day's
// first near the first minute's price), the turn a little beyond the open and the close on one side.
// Drawn from a generator of their own, so the minute prices and volumes stay what the seed made them.
void ShapeMinutes(StockDay* day)
{
    fixture::Random shape(day->seed ^ 0x5DEECE66Dull);
    const double tick = 1.0 / day->scale;
    for (int i = 0; i < kDayMinutes; ++i) {
        const double close = day->price[i];
        const double open =
            i == 0 ? close * (1 + shape.Real(-0.004, 0.004)) : day->price[i - 1] * (1 + shape.Real(-0.0008, 0.0008));
        day->open[i] = WithinLimits(*day, open);
        const double reach = std::max(tick, RoundToScale(close * shape.Real(0.0002, 0.0025), day->scale));
        const bool up = shape.Next() % 2 == 0;
        day->turn[i] =
            WithinLimits(*day, up ? std::max(day->open[i], close) + reach : std::min(day->open[i], close) - reach);
    }
}

}  // namespace

// Builds a day with a salt (0 today, a date for a past day).
bool BuildDay(const CQuoteHost& host, int market, const std::string& code, int32_t salt, StockDay* day)
{
    const STOCKRECORD* stock = code.size() >= 6 ? host.FindStock(market, code.c_str(), 6) : nullptr;
    if (!stock) return false;
    day->stock = *stock;
    day->scale = stock->decimals == 3 ? 1000.0 : 100.0;
    day->prevClose = stock->prevClose > 0.01f ? stock->prevClose : 10.0;
    uint64_t seed =
        host.Options().seed * 0x100000001B3ull ^ static_cast<uint64_t>(market) ^ static_cast<uint64_t>(salt) << 8;
    for (const char* c = stock->code; *c; ++c) seed = (seed ^ static_cast<uint8_t>(*c)) * 0x100000001B3ull;
    day->seed = seed;
    fixture::Random rng(seed);
    const bool index = IsIndexCode(stock->code, market) != 0;
    // A stock trades around its usual volume a minute, busier or quieter on the day as a whole (its
    // volume ratio), livelier at the open and the close.
    const int32_t reference = ReferenceVolume(*stock);
    const double activity = fixture::Random(seed ^ 0xA5A5A5A5ull).Real(0.45, 2.4);
    double price = day->prevClose * (1 + rng.Real(-0.02, 0.02));
    for (int i = 0; i < kDayMinutes; ++i) {
        price *= 1 + rng.Real(-0.003, 0.003);
        price = std::min(std::max(price, day->prevClose * 0.905), day->prevClose * 1.095);
        day->price[i] = std::max(RoundToScale(price, day->scale), 1.0 / day->scale);
        const double noise = rng.Real(0.3, 1.7);
        const double shape = i < 30 || i >= kDayMinutes - 15 ? 1.6 : 0.9;
        day->volume[i] = index ? static_cast<uint32_t>(std::lround(3 + noise * 500) * 100)
                               : static_cast<uint32_t>(std::max(1L, std::lround(reference * activity * noise * shape)));
    }
    ShapeMinutes(day);
    // The amount is what the minute's three trades were worth.
    const double unit = index ? 1.0 : static_cast<double>(stock->unit > 0 ? stock->unit : 100);
    for (int i = 0; i < kDayMinutes; ++i) {
        day->amount[i] = 0;
        for (int k = 0; k < kTicksPerMinute; ++k)
            day->amount[i] += TickVolume(*day, i, k) * TickPrice(*day, i, k) * unit;
    }
    day->figureRole = salt == 0 ? fixture::MarketFigureIndexRole(market, stock->code) : 0;
    if (day->figureRole) day->figures = host.DayMarketFigures(market);
    return true;
}

uint64_t Draw(uint64_t seed, int elapsed, int purpose)
{
    return fixture::Random(seed ^ (static_cast<uint64_t>(elapsed) << 20) ^ (static_cast<uint64_t>(purpose) << 40))
        .Next();
}

double TickPrice(const StockDay& day, int i, int k)
{
    return k == 0 ? day.open[i] : k == 1 ? day.turn[i] : day.price[i];
}

int32_t TickVolume(const StockDay& day, int i, int k)
{
    const uint32_t part = day.volume[i] / kTicksPerMinute;
    return static_cast<int32_t>(k == kTicksPerMinute - 1 ? day.volume[i] - part * (kTicksPerMinute - 1) : part);
}

uint16_t TickSide(const StockDay& day, int i, int k)
{
    if (IsIndexCode(day.stock.code, day.stock.market)) return 2;
    return static_cast<uint16_t>(Draw(day.seed, i, 64 + k) % 2);
}

double MinuteHigh(const StockDay& day, int i) { return std::max({day.open[i], day.turn[i], day.price[i]}); }

double MinuteLow(const StockDay& day, int i) { return std::min({day.open[i], day.turn[i], day.price[i]}); }

double AveragePrice(const StockDay& day, int minutes)
{
    minutes = std::min(minutes, kDayMinutes);
    if (minutes <= 0) return day.prevClose;
    const bool index = IsIndexCode(day.stock.code, day.stock.market) != 0;
    const double unit = index ? 1.0 : (day.stock.unit > 0 ? day.stock.unit : 100);
    double volume = 0, amount = 0;
    for (int i = 0; i < minutes; ++i) {
        volume += day.volume[i];
        amount += day.amount[i];
    }
    return RoundToScale(volume > 0 ? amount / volume / unit : day.price[minutes - 1], day.scale);
}

bool BuildStockDay(const CQuoteHost& host, int market, const char* code, StockDay* day)
{
    return code && BuildDay(host, market, std::string(code, strnlen(code, 6)), 0, day);
}

int32_t ReferenceVolume(const STOCKRECORD& stock)
{
    if (IsIndexCode(stock.code, stock.market)) return 0;
    uint64_t seed = 0x84222325CBF29CE4ull;
    for (const char* c = stock.code; *c && c < stock.code + sizeof stock.code; ++c)
        seed = (seed ^ static_cast<uint8_t>(*c)) * 0x100000001B3ull;
    const double turnover = fixture::Random(seed ^ stock.market).Real(0.004, 0.035);  // of the tradable shares a day
    const double lot = stock.unit > 0 ? stock.unit : 100;
    const double shares = stock.LTAG > 0 ? stock.LTAG * 10000.0 : 2e8;
    return static_cast<int32_t>(std::min(std::max(shares * turnover / kDayMinutes / lot, 1.0), 200000.0));
}

QUOTERECORD QuoteAfter(const StockDay& day, int elapsed)
{
    QUOTERECORD q = {};
    std::memcpy(&q.lead, "\0\0", 2);
    q.prevClose = static_cast<float>(day.prevClose);
    elapsed = std::max(0, std::min(elapsed, kDayMinutes));
    const double tick = 1.0 / day.scale;
    double last = day.prevClose;
    if (elapsed > 0) {
        double high = MinuteHigh(day, 0), low = MinuteLow(day, 0), volume = 0, amount = 0;
        for (int i = 0; i < elapsed; ++i) {
            high = std::max(high, MinuteHigh(day, i));
            low = std::min(low, MinuteLow(day, i));
            volume += day.volume[i];
            amount += day.amount[i];
        }
        last = day.price[elapsed - 1];
        q.open = static_cast<float>(day.open[0]);
        q.high = static_cast<float>(high);
        q.low = static_cast<float>(low);
        q.volume = static_cast<uint32_t>(volume);
        q.value36 = TickVolume(day, elapsed - 1, kTicksPerMinute - 1);  // the last trade's
        q.amount = static_cast<float>(amount);
        // The outer (active buy) and inner (active sell) volumes and the last trade's side are the day's
        // ticks', so the price table and the tick lists agree with the quote trade by trade.
        int64_t buy = 0, sell = 0;
        uint16_t side = 2;
        if (!IsIndexCode(day.stock.code, day.stock.market)) {
            for (int i = 0; i < elapsed; ++i) {
                for (int k = 0; k < kTicksPerMinute; ++k) {
                    side = static_cast<uint16_t>(Draw(day.seed, i, 64 + k) % 2);  // TickSide of a share
                    (side == 0 ? buy : sell) += TickVolume(day, i, k);
                }
            }
        }
        if (side == 2) {
            buy = static_cast<int64_t>(volume - volume / 2);
            sell = static_cast<int64_t>(volume / 2);
        }
        q.value44 = static_cast<int32_t>(sell);
        q.value48 = static_cast<int32_t>(buy);
        q.raw140 = side;
        // The last trade's change: from the trade before it, the minute's turn.
        q.value52 =
            static_cast<float>(RoundToScale(last - TickPrice(day, elapsed - 1, kTicksPerMinute - 2), day.scale));
    }
    q.last = static_cast<float>(last);
    // The book leans to the side the price has been moving to; its depth follows the stock's volume.
    const double minuteVolume = day.volume[elapsed > 0 ? elapsed - 1 : 0];
    const double lean =
        elapsed > 1 ? (day.price[elapsed - 1] - day.price[std::max(0, elapsed - 6)]) / day.prevClose * 40 : 0;
    const double bidSide = std::min(std::max(1 + lean, 0.3), 3.0), askSide = std::min(std::max(1 - lean, 0.3), 3.0);
    for (int k = 0; k < 5; ++k) {
        q.bidPrice[k] = static_cast<float>(RoundToScale(last - tick * (k + 1), day.scale));
        q.askPrice[k] = static_cast<float>(RoundToScale(last + tick * (k + 1), day.scale));
        const double depth = std::max(minuteVolume * 0.4, 5.0);
        q.bidVolume[k] = static_cast<int32_t>(1 + depth * bidSide * (Draw(day.seed, elapsed, 2 * k) % 1000) / 500.0);
        q.askVolume[k] =
            static_cast<int32_t>(1 + depth * askSide * (Draw(day.seed, elapsed, 2 * k + 1) % 1000) / 500.0);
    }
    if (IsIndexCode(day.stock.code, day.stock.market)) {
        // An index's quote carries its average line (the value the minute chart's last minute takes, rescaled
        // by the previous close over the line's base in the third ask slot) and the host's series of its last
        // minute, as its minute answers carry them.
        q.value56.f = static_cast<float>(AveragePrice(day, elapsed));
        q.askPrice[2] = q.prevClose;
        if (elapsed > 0)
            q.value28 = static_cast<float>(RoundToScale(day.price[elapsed - 1] - day.prevClose, day.scale));
    }
    if (day.figureRole && day.figures && day.figures->size() > static_cast<size_t>(elapsed))
        fixture::PutMarketFigures((*day.figures)[static_cast<size_t>(elapsed)], day.figureRole, q);
    return q;
}

QUOTEEXT DeepQuoteAfter(const StockDay& day, int elapsed)
{
    QUOTEEXT x = {};
    const QUOTERECORD q = QuoteAfter(day, elapsed);
    elapsed = std::max(0, std::min(elapsed, kDayMinutes));
    const double tick = 1.0 / day.scale;
    const double depth = std::max(day.volume[elapsed > 0 ? elapsed - 1 : 0] * 0.4, 5.0);
    double bidSum = 0, askSum = 0, bidValue = 0, askValue = 0;
    for (int k = 0; k < 10; ++k) {
        const float bid = k < 5 ? q.bidPrice[k] : static_cast<float>(RoundToScale(q.last - tick * (k + 1), day.scale));
        const float ask = k < 5 ? q.askPrice[k] : static_cast<float>(RoundToScale(q.last + tick * (k + 1), day.scale));
        const int32_t bidVolume =
            k < 5 ? q.bidVolume[k]
                  : static_cast<int32_t>(1 + depth * (Draw(day.seed, elapsed, 20 + 2 * k) % 1000) / 500.0);
        const int32_t askVolume =
            k < 5 ? q.askVolume[k]
                  : static_cast<int32_t>(1 + depth * (Draw(day.seed, elapsed, 21 + 2 * k) % 1000) / 500.0);
        if (k >= 5) {
            x.bidPrice[k - 5] = bid;
            x.askPrice[k - 5] = ask;
            x.bidVolume[k - 5] = bidVolume;
            x.askVolume[k - 5] = askVolume;
        }
        bidSum += bidVolume;
        askSum += askVolume;
        bidValue += bid * static_cast<double>(bidVolume);
        askValue += ask * static_cast<double>(askVolume);
    }
    // The averages and totals reach beyond the ten levels: the book's far orders lie a little deeper.
    x.price2[0] = static_cast<float>(RoundToScale(bidValue / bidSum - tick * (elapsed % 7), day.scale));
    x.price2[1] = static_cast<float>(RoundToScale(askValue / askSum + tick * (elapsed % 5), day.scale));
    x.value2[0] = static_cast<int32_t>(bidSum * 3 + elapsed);
    x.value2[1] = static_cast<int32_t>(askSum * 3 + elapsed);
    // Orders at the best prices: more than fifty at the bid, a thousand at the ask; the first fifty of
    // each queue, one of them a big order, one just below.
    x.bidQueueLength = static_cast<uint16_t>(51 + elapsed % 40);
    x.askQueueLength = 1000;
    for (int i = 0; i < 50; ++i) {
        x.bidQueue[i] = static_cast<uint16_t>(1 + Draw(day.seed, elapsed, 100 + i) % 600);
        x.askQueue[i] = static_cast<uint16_t>(1 + Draw(day.seed, elapsed, 200 + i) % 600);
    }
    x.bidQueue[0] = static_cast<uint16_t>(500 + elapsed % 50);
    x.askQueue[1] = 499;
    return x;
}

std::vector<TickRecord> TicksAfter(const StockDay& day, int elapsed)
{
    std::vector<TickRecord> ticks;
    elapsed = std::max(0, std::min(elapsed, kDayMinutes));
    for (int i = 0; i < elapsed; ++i) {
        const uint16_t minute = static_cast<uint16_t>(i < 120 ? 570 + i : 780 + i - 120);
        for (int k = 0; k < kTicksPerMinute; ++k) {
            TickRecord t = {};
            t.time = minute;
            t.price = static_cast<int32_t>(std::lround(TickPrice(day, i, k) * 1000));
            t.volume = TickVolume(day, i, k);
            t.count = 1 + k;
            t.raw14 = TickSide(day, i, k);
            ticks.push_back(t);
        }
    }
    return ticks;
}

// The day's single trades: each tick split into one to three trades at seconds of its minute (several in
// one second now and then), prices in ten-thousandths; their volumes sum to the tick's.
std::vector<TradeRecord> TradesAfter(const StockDay& day, int elapsed)
{
    std::vector<TradeRecord> trades;
    const std::vector<TickRecord> ticks = TicksAfter(day, elapsed);
    for (size_t n = 0; n < ticks.size(); ++n) {
        const TickRecord& t = ticks[n];
        const int32_t volume = t.volume;  // (a copy: the record is packed)
        if (volume <= 0) continue;
        const int k = static_cast<int>(n % kTicksPerMinute);
        const uint64_t draw = Draw(day.seed, static_cast<int>(n / kTicksPerMinute), 96 + k);
        const int pieces = std::min<int>(1 + static_cast<int>(draw % 3), volume);
        const bool oneSecond = draw / 3 % 4 == 0;
        const int base = t.time * 60 + 5 + 20 * k - 21600;
        for (int p = 0; p < pieces; ++p) {
            TradeRecord trade = {};
            trade.time = static_cast<uint16_t>(base + (oneSecond ? 0 : p * 3));
            trade.price = t.price * 10;
            trade.volume = p == pieces - 1 ? volume - volume / pieces * (pieces - 1) : volume / pieces;
            trade.value = t.raw14;
            trades.push_back(trade);
        }
    }
    return trades;
}

}  // namespace quotehost

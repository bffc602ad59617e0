// The seeded trading day of one stock that every market answer of the stand-in host is cut from
// (StockDay, quote_host.h): how it is built, and its trades minute by minute. Shared by the answers
// (market_answers.cpp) and the day's own quotes, ticks and trades (stock_day.cpp).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "tools/quote_host/quote_host.h"

namespace quotehost {

constexpr int kDayMinutes = 240;
// The morning session's trading minutes (09:30-11:30): the trading minutes the clock has reached all
// through the lunch break.
constexpr int kMorningMinutes = 120;
// Every minute trades three times: at its open, at its turn (the trade that reaches the minute's high or
// low) and at its close, the minute's price.
constexpr int kTicksPerMinute = 3;

inline double RoundToScale(double v, double scale) { return std::round(v * scale) / scale; }

// The stock's day with a salt (0 today, a date for a past day); false when the host has no such stock.
bool BuildDay(const CQuoteHost& host, int market, const std::string& code, int32_t salt, StockDay* day);
// A number drawn from the stock's seed for one minute and one purpose (order book levels, sides).
uint64_t Draw(uint64_t seed, int elapsed, int purpose);
// Tick k of minute i: its price in yuan, its volume (the minute's volume in three parts, the remainder
// in the last) and its side (0 an active buy, 1 an active sell; an index's ticks have none, 2).
double TickPrice(const StockDay& day, int i, int k);
int32_t TickVolume(const StockDay& day, int i, int k);
uint16_t TickSide(const StockDay& day, int i, int k);
// The highest and the lowest trade of minute i.
double MinuteHigh(const StockDay& day, int i);
double MinuteLow(const StockDay& day, int i);
// The day's average price through its first `minutes` minutes, the minute chart's average line: the amount
// over the volume (a share's lots counted in shares), rounded to the price unit; the first minute's price
// while nothing traded, the previous close before the first minute.
double AveragePrice(const StockDay& day, int minutes);

}  // namespace quotehost

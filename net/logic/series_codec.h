// Decoders of the time series in host answers (minute trends, ticks, trades, order-book snapshots,
// price-volume rows, bars), each with the encoder that produces what it reads.
//
// Each decoder reads count records of the stock (market, code) into out, which has room for count
// records: the caller clamps the answer's count to its room first. It stops at the body's end and
// returns the number of whole records read. Cumulative values start from 0 at the first record.
// Prices "in thousandths" are multiplied by 10 for stocks with fewer than 3 price decimals.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "base/wire_reader.h"
#include "net/wire_records.h"

// Price, average and volume of each minute; with withCumulative also the value at +22. The caller
// sets the minutes.
int UnpackMinuteTrend(CWireReader& in, uint8_t market, const char* code, MinutePoint* out, int count,
                      bool withCumulative);
void PackMinuteTrend(CWireWriter& out, uint8_t market, const char* code, const MinutePoint* points, int count,
                     bool withCumulative);

// The two lower-pane values of each minute (+14, +18); nothing else of the records is touched.
int UnpackValuePairs(CWireReader& in, MinutePoint* out, int count);
void PackValuePairs(CWireWriter& out, const MinutePoint* points, int count);

int UnpackSeries(CWireReader& in, uint8_t market, const char* code, float* out, int count);
void PackSeries(CWireWriter& out, uint8_t market, const char* code, const float* values, int count);

int UnpackTicks(CWireReader& in, uint8_t market, const char* code, TickRecord* out, int count, bool withCount);
void PackTicks(CWireWriter& out, uint8_t market, const char* code, const TickRecord* ticks, int count, bool withCount);

int UnpackTickDetail(CWireReader& in, TradeRecord* out, int count);
void PackTickDetail(CWireWriter& out, const TradeRecord* trades, int count);

int UnpackOrderBookLog(CWireReader& in, uint8_t market, const char* code, OrderBookSnapshot* out, int count);
void PackOrderBookLog(CWireWriter& out, uint8_t market, const char* code, const OrderBookSnapshot* snapshots,
                      int count);

int UnpackPriceTable(CWireReader& in, uint8_t market, const char* code, PriceRow* out, int count);
void PackPriceTable(CWireWriter& out, uint8_t market, const char* code, const PriceRow* rows, int count);

// Bars in thousandths. Index bars carry their advancing and declining counts; UnpackBarsEx also
// reads the four bytes at +28 of other bars (the fund bars).
int UnpackBars(CWireReader& in, uint8_t market, const char* code, BARRECORD* out, int count);
int UnpackBarsEx(CWireReader& in, uint8_t market, const char* code, BARRECORD* out, int count);
void PackBars(CWireWriter& out, uint8_t market, const char* code, const BARRECORD* bars, int count);
void PackBarsEx(CWireWriter& out, uint8_t market, const char* code, const BARRECORD* bars, int count);

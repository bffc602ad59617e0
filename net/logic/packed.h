// The price units of the quote host and the conversions of packed numbers (base/packed_number.h)
// into record fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/packed_number.h"

// Price divisor P of a stock with the given price decimals: 100 for 2 decimals or fewer, otherwise
// 100 * 10^(decimals - 2). A price sent as the integer n means n / P.
double PriceDivisor(int decimals);

// Conversions of decoded values into record fields. Values from the wire may be anything, so each
// saturates at the field's range and turns NaN into 0.
int64_t SaturateInt64(double v);
int32_t SaturateInt32(double v);
uint32_t SaturateUInt32(double v);
int16_t SaturateInt16(double v);
uint16_t SaturateUInt16(double v);
float NarrowFloat(double v);

// The integer that encodes value in units of 1/scale, rounded to the nearest, clamped to +-2^53
// (NaN gives 0).
int64_t ScaledInteger(double value, double scale);

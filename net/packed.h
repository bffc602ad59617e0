// The packed signed number of host answers and the price units of the quote host.
//
// Packed number: the first byte holds the lowest 6 value bits (0x3F), the sign (0x40, set = negative)
// and a continuation bit (0x80); every following byte holds the next 7 value bits and its own
// continuation bit. 0 is 0x00, -1 is 0x41, 100 is 0xA4 0x01.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest packed form of a 64-bit value.
constexpr size_t kMaxPackedBytes = 10;

// Decodes one packed number from at most avail bytes; returns the bytes used, or 0 when the number
// runs past avail (then *out is 0).
size_t UnpackNumber(const uint8_t* bytes, size_t avail, double* out);

// Encodes v; returns the bytes written (at most kMaxPackedBytes).
size_t PackNumber(int64_t v, uint8_t* out);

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

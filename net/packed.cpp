#include "net/packed.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

size_t UnpackNumber(const uint8_t* bytes, size_t avail, double* out)
{
    *out = 0;
    if (avail == 0)
        return 0;
    size_t used = 1;
    uint8_t current = bytes[0];
    double value = current & 0x3F;
    double weight = 64;
    while (current & 0x80) {
        if (used >= avail)
            return 0;
        current = bytes[used++];
        // A run of continuation bytes from a broken answer drives the weight to infinity; adding
        // only non-zero digits keeps the sum from ever becoming 0 * infinity.
        if (current & 0x7F)
            value += (current & 0x7F) * weight;
        weight *= 128;
    }
    *out = (bytes[0] & 0x40) ? -value : value;
    return used;
}

size_t PackNumber(int64_t v, uint8_t* out)
{
    const bool negative = v < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    size_t n = 0;
    uint8_t first = static_cast<uint8_t>(magnitude & 0x3F);
    if (negative)
        first |= 0x40;
    magnitude >>= 6;
    if (magnitude)
        first |= 0x80;
    out[n++] = first;
    while (magnitude) {
        uint8_t next = static_cast<uint8_t>(magnitude & 0x7F);
        magnitude >>= 7;
        if (magnitude)
            next |= 0x80;
        out[n++] = next;
    }
    return n;
}

double PriceDivisor(int decimals)
{
    if (decimals <= 2)
        return 100;
    return 100 * std::pow(10.0, decimals - 2);
}

namespace {

template <typename T>
T Saturate(double v)
{
    if (std::isnan(v))
        return 0;
    // The bounds are powers of two, exact as doubles, unlike the maximum of the wide types.
    const double above = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double below = static_cast<double>(std::numeric_limits<T>::min());
    if (v >= above)
        return std::numeric_limits<T>::max();
    if (v <= below)
        return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

}  // namespace

int64_t SaturateInt64(double v)
{
    return Saturate<int64_t>(v);
}

int32_t SaturateInt32(double v)
{
    return Saturate<int32_t>(v);
}

uint32_t SaturateUInt32(double v)
{
    return Saturate<uint32_t>(v);
}

int16_t SaturateInt16(double v)
{
    return Saturate<int16_t>(v);
}

uint16_t SaturateUInt16(double v)
{
    return Saturate<uint16_t>(v);
}

float NarrowFloat(double v)
{
    if (v > FLT_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(v);
}

int64_t ScaledInteger(double value, double scale)
{
    // Encoders send differences and multiples of these integers; within 2^53 (also the widest
    // integer a decoder's double holds exactly) neither can overflow, whatever price a record holds.
    const double limit = 9007199254740992.0;
    const double scaled = std::round(value * scale);
    if (std::isnan(scaled))
        return 0;
    return static_cast<int64_t>(std::max(-limit, std::min(limit, scaled)));
}

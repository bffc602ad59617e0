#include "net/logic/packed.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

double PriceDivisor(int decimals)
{
    if (decimals <= 2) return 100;
    return 100 * std::pow(10.0, decimals - 2);
}

namespace {

template <typename T>
T Saturate(double v)
{
    if (std::isnan(v)) return 0;
    // The bounds are powers of two, exact as doubles, unlike the maximum of the wide types.
    const double above = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double below = static_cast<double>(std::numeric_limits<T>::min());
    if (v >= above) return std::numeric_limits<T>::max();
    if (v <= below) return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

}  // namespace

int64_t SaturateInt64(double v) { return Saturate<int64_t>(v); }

int32_t SaturateInt32(double v) { return Saturate<int32_t>(v); }

uint32_t SaturateUInt32(double v) { return Saturate<uint32_t>(v); }

int16_t SaturateInt16(double v) { return Saturate<int16_t>(v); }

uint16_t SaturateUInt16(double v) { return Saturate<uint16_t>(v); }

float NarrowFloat(double v)
{
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

int64_t ScaledInteger(double value, double scale)
{
    // Encoders send differences and multiples of these integers; within 2^53 (also the widest
    // integer a decoder's double holds exactly) neither can overflow, whatever price a record holds.
    const double limit = 9007199254740992.0;
    const double scaled = std::round(value * scale);
    if (std::isnan(scaled)) return 0;
    return static_cast<int64_t>(std::max(-limit, std::min(limit, scaled)));
}

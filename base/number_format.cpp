/*
 * Turns volumes and amounts into short display text and supplies the comparisons for prices and
 * qsort. Each formatter picks a unit by the size of the value and prints into its own static
 * buffer, so two calls of one formatter in the same expression both show the later text. Except in
 * FormatWan, numbers are padded with spaces on the left to hold a column.
 */
#include "base/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char kDash[] = "----- ";

// Widened before the sign is turned, because -INT_MIN does not fit in an int.
long long Magnitude(int v) { return v < 0 ? -static_cast<long long>(v) : v; }

}  // namespace

// The limits go by magnitude, so a negative volume gets the same unit as its positive twin. 123456
// prints as 12.3万; 1234567 is divided as an integer, which drops the remainder, and prints as
// 123万.
const char* FormatVolume(int v)
{
    static char buffer[64];
    long long m = Magnitude(v);
    if (m <= 99999)
        snprintf(buffer, sizeof(buffer), "%6d", v);
    else if (m > 999999)
        snprintf(buffer, sizeof(buffer), "%6d万", v / 10000);
    else
        snprintf(buffer, sizeof(buffer), "%7.1f万", v * 0.0001);
    return buffer;
}

const char* FormatVolumeWide(int v)
{
    static char buffer[64];
    if (Magnitude(v) > 99999)
        snprintf(buffer, sizeof(buffer), "%7d万", v / 10000);
    else
        snprintf(buffer, sizeof(buffer), "%7d", v);
    return buffer;
}

// The input already counts 万, so 10000 of them make 1亿. Decimals give way as the number grows:
// 12345 gives 1.23亿, 123456 gives 12.3亿, 1234567 gives 123亿.
const char* FormatWanAmount(uint32_t wan)
{
    static char buffer[64];
    if (wan >= 1000000)
        snprintf(buffer, sizeof(buffer), "%6.0f亿", wan * 0.0001);
    else if (wan >= 100000)
        snprintf(buffer, sizeof(buffer), "%6.1f亿", wan * 0.0001);
    else if (wan >= 10000)
        snprintf(buffer, sizeof(buffer), "%6.2f亿", wan * 0.0001);
    else
        snprintf(buffer, sizeof(buffer), "%4u万", wan);
    return buffer;
}

const char* FormatValueUnits(double x)
{
    static char buffer[64];
    // A value that is no number at all is out of range too.
    if (!(x >= 0.0) || x > 1e15) return strcpy(buffer, kDash);
    if (x < 1e4)
        snprintf(buffer, sizeof(buffer), "%7.2f", x);
    else if (x < 1e8)
        snprintf(buffer, sizeof(buffer), "%7.2f万", x * 0.0001);
    else
        snprintf(buffer, sizeof(buffer), "%7.2f亿", x * 1e-8);
    return buffer;
}

const char* FormatValueUnitsOrDash(float x)
{
    static char buffer[64];
    // The copy keeps this result intact when FormatValueUnits is called later; a call here does
    // replace that function's last text.
    return strcpy(buffer, FormatValueUnits(x));
}

const char* FormatAmount(float v)
{
    static char buffer[64];
    // The negated test also catches NaN, for which every ordering comparison is false. Zero gets
    // the dashes here, while FormatValueUnits prints it as 0.00.
    if (!(v > 0.0f) || v > 1e16f) return strcpy(buffer, kDash);
    if (v < 1e4f)
        snprintf(buffer, sizeof(buffer), "%6.1f", v);
    else if (v < 1e8f)
        snprintf(buffer, sizeof(buffer), "%5.0f万", v * 0.0001);
    else if (v < 1e10f)
        snprintf(buffer, sizeof(buffer), "%6.2f亿", v * 1e-8);
    else if (v < 1e11f)
        snprintf(buffer, sizeof(buffer), "%6.1f亿", v * 1e-8);
    else
        snprintf(buffer, sizeof(buffer), "%6.0f亿", v * 1e-8);
    return buffer;
}

const char* FormatWan(float v)
{
    static char buffer[64];
    buffer[0] = 0;
    if (!(v >= 0.0f)) return buffer;
    char raw[64];
    snprintf(raw, sizeof(raw), "%9.0f万", v * 0.0001);
    const char* start = raw;
    while (*start == ' ') ++start;
    strcpy(buffer, start);
    size_t n = strlen(buffer);
    while (n > 0 && buffer[n - 1] == ' ') buffer[--n] = 0;
    return buffer;
}

int CompareFloat(float a, float b)
{
    // From 128 up, neighbouring floats lie more than 0.00001 apart, so there only identical values
    // count as equal.
    if (std::fabs(a - b) < 0.00001f) return 0;
    return a > b ? 1 : -1;
}

int CompareIntDescending(const void* a, const void* b)
{
    int32_t x, y;
    memcpy(&x, a, sizeof(x));
    memcpy(&y, b, sizeof(y));
    // Compared rather than subtracted, since x - y can overflow for values of opposite sign.
    return x < y ? 1 : (x > y ? -1 : 0);
}

int CompareFloatThenShort(const void* a, const void* b)
{
    float x, y;
    memcpy(&x, a, sizeof(x));
    memcpy(&y, b, sizeof(y));
    if (x != y) return x < y ? -1 : 1;
    int16_t s, t;
    memcpy(&s, static_cast<const char*>(a) + 4, sizeof(s));
    memcpy(&t, static_cast<const char*>(b) + 4, sizeof(t));
    return s < t ? -1 : (s > t ? 1 : 0);
}

int CompareTextThenShort(const void* a, const void* b)
{
    int c = strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
    if (c != 0) return c < 0 ? -1 : 1;
    int16_t s, t;
    // The number may lie at an odd address, so it is copied out instead of read through an int16
    // pointer. The text must end before offset 21, or strcmp runs on into it.
    memcpy(&s, static_cast<const char*>(a) + 21, sizeof(s));
    memcpy(&t, static_cast<const char*>(b) + 21, sizeof(t));
    return s < t ? -1 : (s > t ? 1 : 0);
}

int AlwaysZero() { return 0; }

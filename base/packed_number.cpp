#include "base/packed_number.h"

size_t UnpackNumber(const uint8_t* bytes, size_t avail, double* out)
{
    *out = 0;
    if (avail == 0) return 0;
    size_t used = 1;
    uint8_t current = bytes[0];
    double value = current & 0x3F;
    double weight = 64;
    while (current & 0x80) {
        if (used >= avail) return 0;
        current = bytes[used++];
        // A run of continuation bytes from a broken answer drives the weight to infinity; adding
        // only non-zero digits keeps the sum from ever becoming 0 * infinity.
        if (current & 0x7F) value += (current & 0x7F) * weight;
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
    if (negative) first |= 0x40;
    magnitude >>= 6;
    if (magnitude) first |= 0x80;
    out[n++] = first;
    while (magnitude) {
        uint8_t next = static_cast<uint8_t>(magnitude & 0x7F);
        magnitude >>= 7;
        if (magnitude) next |= 0x80;
        out[n++] = next;
    }
    return n;
}

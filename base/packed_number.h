// The packed signed number of host answers.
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

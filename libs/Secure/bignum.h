// Unsigned big numbers for the RSA private-key operation: just what a 1,024-bit key needs (bytes in and
// out, comparison, subtraction, multiplication, reduction and modular exponentiation). Plain C++, no
// Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BigNum {
public:
    BigNum() = default;
    // From big-endian bytes; leading zeros are allowed.
    static BigNum FromBytes(const uint8_t* bytes, size_t length);
    // Big-endian into exactly `length` bytes, right-aligned; false when the number does not fit.
    bool ToBytes(uint8_t* out, size_t length) const;

    bool IsZero() const { return limbs_.empty(); }
    bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }
    size_t BitLength() const;
    bool Bit(size_t index) const;

    static int Compare(const BigNum& a, const BigNum& b);
    // a - b for a >= b.
    static BigNum Subtract(const BigNum& a, const BigNum& b);
    static BigNum Add(const BigNum& a, const BigNum& b);
    static BigNum Multiply(const BigNum& a, const BigNum& b);
    // a mod m for m != 0 (shift-and-subtract; used only outside the exponentiation loop).
    static BigNum Mod(const BigNum& a, const BigNum& m);
    // base^exponent mod m for an odd m (Montgomery multiplication).
    static BigNum ModPow(const BigNum& base, const BigNum& exponent, const BigNum& m);

    // Overwrites the limbs before releasing them.
    void Wipe();
    ~BigNum() { Wipe(); }
    BigNum(const BigNum&) = default;
    BigNum& operator=(const BigNum&) = default;
    BigNum(BigNum&&) = default;
    BigNum& operator=(BigNum&&) = default;

private:
    void Trim();
    std::vector<uint32_t> limbs_;  // least significant first, no leading zero limbs
};

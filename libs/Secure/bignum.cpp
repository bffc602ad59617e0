/*
 * Does unsigned arithmetic of arbitrary length on 32-bit limbs, least significant first. Numbers
 * come in and go out as big-endian bytes, and results are kept without leading zero limbs, so zero
 * is an empty vector; comparison, bit length and the zero test depend on that form. Modular
 * exponentiation uses the plain bitwise reduction to bring its operands into Montgomery form,
 * works there on vectors of fixed width, and trims only the final result.
 */
#include "libs/Secure/bignum.h"

#include <algorithm>

// Each byte is placed by its distance from the right end, so the length need not be a multiple of
// four: 01 02 03 04 05 becomes the limbs 0x02030405 and 0x01.
BigNum BigNum::FromBytes(const uint8_t* bytes, size_t length)
{
    BigNum n;
    n.limbs_.assign((length + 3) / 4, 0);
    for (size_t i = 0; i < length; ++i) {
        const size_t fromRight = length - 1 - i;
        n.limbs_[fromRight / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (fromRight % 4));
    }
    n.Trim();
    return n;
}

// The size is checked before anything is written, so out is untouched on false. Positions beyond
// the stored limbs become leading zeros.
bool BigNum::ToBytes(uint8_t* out, size_t length) const
{
    if ((BitLength() + 7) / 8 > length) return false;
    for (size_t i = 0; i < length; ++i) {
        const size_t fromRight = length - 1 - i;
        const size_t limb = fromRight / 4;
        out[i] = limb < limbs_.size() ? static_cast<uint8_t>(limbs_[limb] >> (8 * (fromRight % 4))) : 0;
    }
    return true;
}

// Only the top limb needs its bits counted, since it is never zero in a trimmed number; 65537
// gives 17.
size_t BigNum::BitLength() const
{
    if (limbs_.empty()) return 0;
    size_t bits = 32 * (limbs_.size() - 1);
    for (uint32_t top = limbs_.back(); top; top >>= 1) ++bits;
    return bits;
}

// Bits past the top read as 0, so callers need not check the index.
bool BigNum::Bit(size_t index) const
{
    const size_t limb = index / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
}

int BigNum::Compare(const BigNum& a, const BigNum& b)
{
    // Without leading zero limbs, the number with more limbs is the larger; limbs are compared
    // from the top only when the counts agree.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
}

// Limbs of b beyond the length of a are not looked at and a final borrow is dropped, so callers
// must compare first.
BigNum BigNum::Subtract(const BigNum& a, const BigNum& b)
{
    BigNum r;
    r.limbs_.resize(a.limbs_.size());
    int64_t borrow = 0;
    for (size_t i = 0; i < a.limbs_.size(); ++i) {
        int64_t d = static_cast<int64_t>(a.limbs_[i]) - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
        borrow = d < 0 ? 1 : 0;
        // A negative difference gets 2^32 added and the next limb pays for it: 0 - 1 stores
        // 0xFFFFFFFF with borrow 1.
        r.limbs_[i] = static_cast<uint32_t>(d + (borrow << 32));
    }
    r.Trim();
    return r;
}

BigNum BigNum::Add(const BigNum& a, const BigNum& b)
{
    const BigNum& longer = a.limbs_.size() >= b.limbs_.size() ? a : b;
    const BigNum& shorter = a.limbs_.size() >= b.limbs_.size() ? b : a;
    BigNum r;
    // One limb more than the longer operand takes the last carry; Trim removes it when the carry
    // is 0.
    r.limbs_.resize(longer.limbs_.size() + 1);
    uint64_t carry = 0;
    for (size_t i = 0; i < longer.limbs_.size(); ++i) {
        carry += static_cast<uint64_t>(longer.limbs_[i]) + (i < shorter.limbs_.size() ? shorter.limbs_[i] : 0);
        r.limbs_[i] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
    r.limbs_.back() = static_cast<uint32_t>(carry);
    r.Trim();
    return r;
}

BigNum BigNum::Multiply(const BigNum& a, const BigNum& b)
{
    BigNum r;
    if (a.IsZero() || b.IsZero()) return r;
    r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (size_t i = 0; i < a.limbs_.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.limbs_.size(); ++j) {
            // Cannot overflow: the largest product plus the stored limb and the incoming carry is
            // exactly 2^64 - 1.
            carry += static_cast<uint64_t>(a.limbs_[i]) * b.limbs_[j] + r.limbs_[i + j];
            r.limbs_[i + j] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        // Earlier rows have not reached this limb, so the carry is stored rather than added.
        r.limbs_[i + b.limbs_.size()] = static_cast<uint32_t>(carry);
    }
    r.Trim();
    return r;
}

// Long division in binary, one bit of a per round from the top; a zero m gives zero. For 13 mod 5
// the bits 1, 1, 0, 1 take r through 1, 3, 6 - 5 = 1 and 3.
BigNum BigNum::Mod(const BigNum& a, const BigNum& m)
{
    if (m.IsZero()) return BigNum();
    BigNum r;
    for (size_t i = a.BitLength(); i-- > 0;) {
        // r = 2r + bit, then one conditional subtraction keeps r below m.
        uint32_t carry = a.Bit(i) ? 1 : 0;
        for (uint32_t& limb : r.limbs_) {
            const uint32_t next = limb >> 31;
            limb = (limb << 1) | carry;
            carry = next;
        }
        // A bit shifted out of the top limb needs a new limb; appending only a non-zero carry
        // keeps r trimmed.
        if (carry) r.limbs_.push_back(carry);
        if (Compare(r, m) >= 0) r = Subtract(r, m);
    }
    return r;
}

namespace {

// Montgomery reduction context for an odd modulus of n limbs (R = 2^(32n)).
struct Montgomery {
    std::vector<uint32_t> m;
    uint32_t inverse = 0;  // -m^-1 mod 2^32

    explicit Montgomery(const std::vector<uint32_t>& modulus) : m(modulus)
    {
        uint32_t x = 1;  // Newton's iteration for m[0]^-1 mod 2^32
        // For an odd m[0] the start value 1 is right in the lowest bit, and each round doubles the
        // number of right bits: 2, 4, 8, 16, 32. An even m[0] has no inverse.
        for (int i = 0; i < 5; ++i) x *= 2 - m[0] * x;
        inverse = 0u - x;
    }

    // a * b * R^-1 mod m for a, b < m, each of n limbs.
    std::vector<uint32_t> Multiply(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) const
    {
        const size_t n = m.size();
        std::vector<uint32_t> t(n + 2, 0);
        for (size_t i = 0; i < n; ++i) {
            uint64_t carry = 0;
            for (size_t j = 0; j < n; ++j) {
                carry += static_cast<uint64_t>(a[j]) * b[i] + t[j];
                t[j] = static_cast<uint32_t>(carry);
                carry >>= 32;
            }
            carry += t[n];
            t[n] = static_cast<uint32_t>(carry);
            t[n + 1] = static_cast<uint32_t>(carry >> 32);

            // q is chosen so that adding q * m makes the lowest limb of t zero. The next loop can
            // then drop that limb and store everything one place lower; n such rounds are the
            // division by R.
            const uint32_t q = t[0] * inverse;
            carry = static_cast<uint64_t>(q) * m[0] + t[0];
            carry >>= 32;
            for (size_t j = 1; j < n; ++j) {
                carry += static_cast<uint64_t>(q) * m[j] + t[j];
                t[j - 1] = static_cast<uint32_t>(carry);
                carry >>= 32;
            }
            carry += t[n];
            t[n - 1] = static_cast<uint32_t>(carry);
            t[n] = t[n + 1] + static_cast<uint32_t>(carry >> 32);
            t[n + 1] = 0;
        }
        // t < 2m: one subtraction at most.
        bool subtract = t[n] != 0;
        // A non-zero t[n] already means t is above m. Otherwise the limbs decide from the top, and
        // equal numbers are subtracted too, which gives 0.
        if (!subtract) {
            subtract = true;
            for (size_t i = n; i-- > 0;) {
                if (t[i] != m[i]) {
                    subtract = t[i] > m[i];
                    break;
                }
            }
        }
        if (subtract) {
            int64_t borrow = 0;
            for (size_t i = 0; i < n; ++i) {
                int64_t d = static_cast<int64_t>(t[i]) - m[i] - borrow;
                borrow = d < 0 ? 1 : 0;
                t[i] = static_cast<uint32_t>(d + (borrow << 32));
            }
        }
        // A last borrow cancels against t[n], which is cut off here. Leading zero limbs stay,
        // because the next call reads n limbs.
        t.resize(n);
        return t;
    }
};

}  // namespace

// An even or zero modulus gives zero rather than an error, so callers must check for it. A zero
// exponent gives 1 mod m.
BigNum BigNum::ModPow(const BigNum& base, const BigNum& exponent, const BigNum& m)
{
    if (!m.IsOdd()) return BigNum();
    const size_t n = m.limbs_.size();
    Montgomery mont(m.limbs_);

    // R mod m and R^2 mod m by shifting one and reducing.
    BigNum r;
    r.limbs_.assign(n, 0);
    r.limbs_.push_back(1);
    const BigNum rModM = Mod(r, m);
    BigNum rSquared = Mod(Multiply(rModM, rModM), m);

    // The Montgomery code indexes n limbs in both operands, so trimmed numbers are filled up with
    // zeros first.
    auto padded = [n](BigNum v) {
        v.limbs_.resize(n, 0);
        return v.limbs_;
    };
    // Multiplying by R^2 and dividing by R leaves base * R mod m, the form the loop works in; acc
    // starts as R mod m, which is 1 in that form.
    const std::vector<uint32_t> baseMont = mont.Multiply(padded(Mod(base, m)), padded(rSquared));
    std::vector<uint32_t> acc = padded(rModM);
    for (size_t i = exponent.BitLength(); i-- > 0;) {
        // Squares for each exponent bit from the top and multiplies when it is set: for 5, binary
        // 101, acc goes through base, base^2, base^4 and base^5.
        acc = mont.Multiply(acc, acc);
        if (exponent.Bit(i)) acc = mont.Multiply(acc, baseMont);
    }
    std::vector<uint32_t> one(n, 0);
    one[0] = 1;
    BigNum result;
    // Multiplying by a plain 1 divides by R once more and leaves the ordinary value.
    result.limbs_ = mont.Multiply(acc, one);
    result.Trim();
    std::fill(acc.begin(), acc.end(), 0u);
    return result;
}

void BigNum::Wipe()
{
    // Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
    // about to be released. Afterwards the number is zero.
    volatile uint32_t* p = limbs_.data();
    for (size_t i = 0; i < limbs_.size(); ++i) p[i] = 0;
    limbs_.clear();
}

void BigNum::Trim()
{
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

/*
 * Runs Blowfish over buffers in place, each 8-byte block on its own. Keying mixes the key into the
 * round words, then rewrites both tables with the cipher's own output; Encrypt and Decrypt only
 * read those tables. Set the key before processing data, since the tables decide the result.
 */
#include "base/blowfish.h"

#include <cstring>

#include "base/blowfish_tables.inc"
#include "base/byte_order.h"

namespace {

// Runs the block function over each 8-byte block in place; 0 (buffer unchanged) on a partial block.
template <class BlockFunction>
int EachBlock(uint8_t* buffer, size_t length, BlockFunction block)
{
    if (length % 8 != 0) return 0;
    for (size_t off = 0; off < length; off += 8) {
        uint32_t l = LoadLE32(buffer + off), r = LoadLE32(buffer + off + 4);
        block(l, r);
        StoreLE32(buffer + off, l);
        StoreLE32(buffer + off + 4, r);
    }
    return 1;
}

}  // namespace

CBlowfish::CBlowfish()
{
    std::memcpy(m_p, kInitialP, sizeof m_p);
    std::memcpy(m_s, kInitialS, sizeof m_s);
}

CBlowfish::CBlowfish(const uint8_t* key, uint16_t keyLength) : CBlowfish() { SetKey(key, keyLength); }

uint32_t CBlowfish::F(uint32_t x) const
{
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 255]) ^ m_s[2][(x >> 8) & 255]) + m_s[3][x & 255];
}

void CBlowfish::EncryptBlock(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= m_p[i];
        r ^= F(l);
        uint32_t t = l;
        l = r;
        r = t;
    }
    // The loop also swaps after its last round; this swap undoes that before the two remaining
    // words are applied.
    uint32_t t = l;
    l = r;
    r = t;
    r ^= m_p[16];
    l ^= m_p[17];
    left = l;
    right = r;
}

void CBlowfish::DecryptBlock(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left, r = right;
    // The same rounds with the words of m_p taken backwards, 17 down to 0, undo EncryptBlock.
    for (int i = 17; i > 1; --i) {
        l ^= m_p[i];
        r ^= F(l);
        uint32_t t = l;
        l = r;
        r = t;
    }
    uint32_t t = l;
    l = r;
    r = t;
    r ^= m_p[1];
    l ^= m_p[0];
    left = l;
    right = r;
}

void CBlowfish::SetKey(const uint8_t* key, uint16_t keyLength)
{
    // Starting from the initial tables keeps an earlier key from influencing the new schedule.
    std::memcpy(m_p, kInitialP, sizeof m_p);
    std::memcpy(m_s, kInitialS, sizeof m_s);
    if (!key || keyLength == 0) return;
    size_t k = 0;
    for (int i = 0; i < 18; ++i) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            word = word << 8 | key[k];
            // The key repeats to fill 72 bytes: key bytes 1, 2, 3 give 0x01020301, then
            // 0x02030102.
            k = (k + 1) % keyLength;
        }
        m_p[i] ^= word;
    }
    // The halves carry over from pair to pair, and each encryption uses the entries replaced
    // before it, so the order is fixed.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptBlock(l, r);
        m_p[i] = l;
        m_p[i + 1] = r;
    }
    for (auto& box : m_s) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

int CBlowfish::Encrypt(uint8_t* buffer, size_t length) const
{
    return EachBlock(buffer, length, [this](uint32_t& l, uint32_t& r) { EncryptBlock(l, r); });
}

int CBlowfish::Decrypt(uint8_t* buffer, size_t length) const
{
    return EachBlock(buffer, length, [this](uint32_t& l, uint32_t& r) { DecryptBlock(l, r); });
}

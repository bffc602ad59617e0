/*
 * Computes MD5 over data that arrives in pieces of any size. Add collects bytes in a 64-byte block
 * and has Transform mix each full block into the four state words; Finish pads through the same
 * Add and reads the state out. The bit count doubles as the fill position of the block, so the two
 * cannot drift apart. Md5Hex runs the whole sequence for one buffer.
 */
#include "upgrade/logic/md5.h"

#include <cstring>

namespace {

constexpr uint32_t kMd5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kMd5Shifts[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                                14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// Needs n from 1 to 31, since a shift by 32 is undefined; the shift table holds 4 to 23.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void CMd5::Start()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_bits = 0;
    std::memset(m_block, 0, sizeof m_block);
}

void CMd5::Transform(const uint8_t* block)
{
    uint32_t x[16];
    // Words are put together from bytes, lowest first, so the result depends neither on the
    // machine's byte order nor on alignment.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round reads all 16 words once in its own order; here step 16 takes word 1, step
            // 17 word 6, step 18 word 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + RotateLeft(a + f + kMd5Sines[i] + x[g], kMd5Shifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5::Add(const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The position must be taken before m_bits grows. With 10 bytes waiting, adding 100 fills 54,
    // transforms, and leaves 46 in the block.
    size_t used = static_cast<size_t>((m_bits / 8) % 64);
    m_bits += static_cast<uint64_t>(length) * 8;
    while (length > 0) {
        const size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(m_block + used, bytes, take);
        used += take;
        bytes += take;
        length -= take;
        if (used == 64) {
            Transform(m_block);
            used = 0;
        }
    }
}

void CMd5::Finish(uint8_t (&digest)[16])
{
    // Saved first because the padding itself goes through Add and raises m_bits, while the digest
    // needs the length of the message alone.
    const uint64_t bits = m_bits;
    uint8_t tail[72] = {0x80};
    const size_t used = static_cast<size_t>((bits / 8) % 64);
    // Padding is 1 to 64 bytes and ends at position 56, leaving 8 for the length. With 3 bytes
    // used it is 53; with 60 used it is 60, which runs into a second block.
    const size_t pad = used < 56 ? 56 - used : 120 - used;
    Add(tail, pad);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
    Add(length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (8 * j));
    Start();
}

std::string DigestText(const uint8_t (&digest)[16])
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : digest) {
        text += kHexDigits[b >> 4];
        text += kHexDigits[b & 15];
    }
    return text;
}

std::string Md5Hex(const void* data, size_t length)
{
    CMd5 md5;
    md5.Add(data, length);
    uint8_t digest[16];
    md5.Finish(digest);
    return DigestText(digest);
}

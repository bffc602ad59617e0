// Secure.dll: key pairs from the provider decrypted by our own big numbers, the session cipher and the
// digests.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/Secure/secure.h"

namespace {

// Runs the RSA, session cipher and digest classes through round trips, refusals and known digests.
// The RSA tests make a key pair with Generate, encrypt with its public half and decrypt with its
// private half through a TRsa set to the same size. The session test selects a key first and then
// works in place in one buffer. The digest test feeds its text in pieces and compares it as
// lower-case text made by Hex.
std::string Hex(const uint8_t* bytes, int n)
{
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += kHex[bytes[i] >> 4];
        s += kHex[bytes[i] & 15];
    }
    return s;
}

struct KeyPair {
    RsaPublicKey pub;
    RsaPrivateKey priv;
};

// Starts at 512 bits and moves to the wanted size with SetBits. The checks are EXPECT because a
// fatal ASSERT cannot stand in a function that returns a value.
KeyPair Generate(int bits)
{
    KeyPair k;
    TRsa rsa(512);
    EXPECT_TRUE(rsa.SetBits(bits));
    EXPECT_EQ(1, rsa.R_GeneratePEMKeys(&k.pub, &k.priv));
    return k;
}

// The provider's encryption and our CRT decryption agree for every message length and key size.
TEST(SecureRsa, PublicEncryptThenPrivateDecrypt)
{
    for (int bits : {512, 768, 1024}) {
        SCOPED_TRACE(bits);
        const KeyPair k = Generate(bits);
        EXPECT_EQ(static_cast<uint32_t>(bits), k.pub.bits);
        // The modulus fills the end of a kRsaMaxLength array, so its first byte lies bits / 8 from
        // that end. The top bit being set shows that the number has its full width.
        EXPECT_NE(0, k.pub.modulus[kRsaMaxLength - bits / 8] & 0x80) << "modulus right-aligned, full width";
        EXPECT_EQ(0, std::memcmp(k.pub.modulus, k.priv.modulus, kRsaMaxLength));
        TRsa rsa(bits);
        const int modulusLength = bits / 8;
        // The padding takes at least 11 bytes of a block, so the longest message is 53 bytes for a
        // 512-bit key and 117 for a 1024-bit key.
        for (int length : {1, 16, 32, modulusLength - 11}) {
            std::vector<uint8_t> message(static_cast<size_t>(length));
            for (int i = 0; i < length; ++i) message[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 5);
            uint8_t cipher[kRsaMaxLength];
            ASSERT_EQ(modulusLength, rsa.RSAPublicBuf(message.data(), length, cipher, sizeof cipher, &k.pub));
            // Decryption works in place: the message replaces the start of the cipher text.
            ASSERT_EQ(length, rsa.RSAPrivateBuf(cipher, modulusLength, &k.priv)) << length;
            EXPECT_EQ(0, std::memcmp(cipher, message.data(), message.size()));
        }
        uint8_t tooLong[kRsaMaxLength] = {};
        uint8_t out[kRsaMaxLength];
        // One byte more than the longest message is refused, and so is an empty one.
        EXPECT_EQ(-1, rsa.RSAPublicBuf(tooLong, modulusLength - 10, out, sizeof out, &k.pub));
        EXPECT_EQ(-1, rsa.RSAPublicBuf(tooLong, 0, out, sizeof out, &k.pub));
    }
}

TEST(SecureRsa, TwoBlocksDecryptIntoOneMessage)
{
    const KeyPair k = Generate(1024);
    TRsa rsa(1024);
    uint8_t buffer[256];
    const uint8_t first[] = "first part ", second[] = "second part";
    ASSERT_EQ(128, rsa.RSAPublicBuf(first, 11, buffer, 128, &k.pub));
    ASSERT_EQ(128, rsa.RSAPublicBuf(second, 11, buffer + 128, 128, &k.pub));
    // Both 128-byte blocks are decrypted in one call and their messages packed together, 11 + 11 =
    // 22 bytes at the start of the buffer.
    ASSERT_EQ(22, rsa.RSAPrivateBuf(buffer, 256, &k.priv));
    EXPECT_EQ("first part second part", std::string(reinterpret_cast<char*>(buffer), 22));
}

// Blocks that are not a padded message under the key are refused and the buffer is cleared.
TEST(SecureRsa, BadBlocksAreRefused)
{
    const KeyPair k = Generate(1024);
    TRsa rsa(1024);
    uint8_t good[128];
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_EQ(128, rsa.RSAPublicBuf(key, 16, good, sizeof good, &k.pub));

    uint8_t block[128];
    std::memcpy(block, good, 128);
    block[60] ^= 0x40;  // decrypts to noise: no block-type-2 frame
    EXPECT_EQ(-1, rsa.RSAPrivateBuf(block, 128, &k.priv));
    for (uint8_t b : block) ASSERT_EQ(0, b);

    std::memcpy(block, k.pub.modulus, 128);  // the modulus itself is not below the modulus
    EXPECT_EQ(-1, rsa.RSAPrivateBuf(block, 128, &k.priv));
    std::memcpy(block, good, 128);
    EXPECT_EQ(-1, rsa.RSAPrivateBuf(block, 127, &k.priv)) << "not a whole block";
    TRsa small(512);
    std::memcpy(block, good, 128);
    EXPECT_EQ(-1, small.RSAPrivateBuf(block, 128, &k.priv)) << "key size differs from the current size";

    EXPECT_FALSE(small.SetBits(256));
    EXPECT_FALSE(small.SetBits(520));
    EXPECT_FALSE(small.SetBits(2048));
    // The three refused sizes leave the current one as it was.
    EXPECT_EQ(512, small.GetBits());
}

TEST(SecureSession, RoundTripInPlaceAndRefusals)
{
    const uint8_t key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    TSession s;
    EXPECT_EQ(-1, s.EncryptBuf(key, 16, nullptr)) << "no key yet";
    // SelectAlgo reports a refusal as 0, here for algorithm 1 and for a key of 15 bytes, while the
    // buffer calls report theirs as -1.
    EXPECT_EQ(0, s.SelectAlgo(1, key, 16));
    EXPECT_EQ(0, s.SelectAlgo(0, key, 15));
    ASSERT_EQ(1, s.SelectAlgo(0, key, 16));

    for (int length : {0, 1, 15, 16, 68, 329}) {
        SCOPED_TRACE(length);
        // The text grows where it stands, so the buffer needs kGrowth bytes beyond it.
        std::vector<uint8_t> buffer(static_cast<size_t>(length) + TSession::kGrowth);
        for (int i = 0; i < length; ++i) buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        const int sent = s.EncryptBuf(buffer.data(), length, buffer.data());
        // 16 bytes for the vector, then the text padded to whole blocks, with a full block added
        // when it already ends on one: 15 bytes give 32, 16 give 48 and 329 give 352.
        ASSERT_EQ(16 + (length / 16 + 1) * 16, sent);
        ASSERT_EQ(length, s.DecryptBuf(buffer.data(), sent, buffer.data()));
        for (int i = 0; i < length; ++i) ASSERT_EQ(static_cast<uint8_t>(i), buffer[static_cast<size_t>(i)]);
    }

    // Two encryptions of one text differ (fresh vector); a short or ragged text is refused.
    uint8_t a[64] = "same text", b[64] = "same text";
    const int na = s.EncryptBuf(a, 10, a), nb = s.EncryptBuf(b, 10, b);
    ASSERT_EQ(na, nb);
    EXPECT_NE(0, std::memcmp(a, b, static_cast<size_t>(na)));
    // 16 bytes hold the vector and no block of text; na - 1 is not a whole number of blocks.
    EXPECT_EQ(-1, s.DecryptBuf(a, 16, a));
    EXPECT_EQ(-1, s.DecryptBuf(a, na - 1, a));

    // Another key cannot read it: the padding check fails (or, rarely, the text is noise).
    const uint8_t other[16] = {1};
    TSession t;
    ASSERT_EQ(1, t.SelectAlgo(0, other, 16));
    uint8_t c[64];
    std::memcpy(c, b, static_cast<size_t>(nb));
    const int got = t.DecryptBuf(c, nb, c);
    EXPECT_TRUE(got == -1 || std::memcmp(c, "same text", 10) != 0);
}

TEST(SecureHash, PublishedDigestsOfAbc)
{
    struct Case {
        int algorithm;
        const char* digest;
    } cases[] = {
        {0, "900150983cd24fb0d6963f7d28e17f72"},
        {1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {2, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    THash h;
    EXPECT_EQ(0, h.SelectAlgo(7));
    for (const Case& c : cases) {
        ASSERT_EQ(1, h.SelectAlgo(c.algorithm));
        uint8_t out[THash::kMaxDigestSize];
        // The split makes the digest carry a partly filled block from one Update to the next.
        h.Update("a", 1);
        h.Update("bc", 2);
        ASSERT_EQ(h.DigestSize(), h.Final(out));
        EXPECT_EQ(c.digest, Hex(out, h.DigestSize()));
        h.Update("abc", 3);  // Final starts the next digest
        ASSERT_EQ(h.DigestSize(), h.Final(out));
        EXPECT_EQ(c.digest, Hex(out, h.DigestSize()));
    }
}

}  // namespace

// Blowfish against the published test vectors, and the Base64 codec at its edges.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/blowfish.h"

namespace {

// Checks the cipher and the Base64 codec with fixed input and exact expected bytes, then with
// round trips. Hex texts become byte buffers, their words are turned to the cipher's byte order,
// and the cipher works on the buffer in place, so a copy must be kept before each call that is to
// be undone. The Base64 tests reuse one codec and often one output buffer, which also shows that a
// result replaces what the buffer held.
std::vector<uint8_t> FromHex(const char* hex)
{
    std::vector<uint8_t> out;
    // Takes two digits at a time, so an odd last digit is dropped; std::stoul throws on a pair
    // that does not begin with a hex digit.
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

// The published vectors write each half big-endian; the cipher's blocks hold little-endian words.
void SwapWords(std::vector<uint8_t>& block)
{
    // Reverses each group of four bytes, 01 23 45 67 becoming 67 45 23 01. A tail shorter than
    // four bytes stays as it is, and a second call restores the block.
    for (size_t i = 0; i + 4 <= block.size(); i += 4) {
        std::swap(block[i], block[i + 3]);
        std::swap(block[i + 1], block[i + 2]);
    }
}

struct BlowfishVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Each plain and cipher text is one block of 8 bytes. The keys are 8 bytes long except the last,
// which has 26 and so covers a longer key.
const BlowfishVector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"6162636465666768696A6B6C6D6E6F707172737475767778797A", "424C4F5746495348", "324ED0FEF413A203"},
};

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace

TEST(Blowfish, PublishedVectors)
{
    for (const BlowfishVector& v : kVectors) {
        SCOPED_TRACE(v.key);
        std::vector<uint8_t> key = FromHex(v.key), block = FromHex(v.plain), expected = FromHex(v.cipher);
        // Only the data blocks are swapped; the key is handed over in the order it is written.
        SwapWords(block);
        SwapWords(expected);
        CBlowfish fish(key.data(), static_cast<uint16_t>(key.size()));
        // Taken after the swap, since Decrypt must give back the swapped block and not the
        // vector's own byte order.
        std::vector<uint8_t> plain = block;
        ASSERT_EQ(fish.Encrypt(block.data(), block.size()), 1);
        EXPECT_EQ(block, expected);
        ASSERT_EQ(fish.Decrypt(block.data(), block.size()), 1);
        EXPECT_EQ(block, plain);
    }
}

TEST(Blowfish, BlocksAreIndependentAndInstancesKeepTheirOwnKeys)
{
    const uint8_t keyA[] = "first key", keyB[] = "another, longer key";
    // The minus one keeps the terminating zero out of the key. Both ciphers are set up before
    // either is used: if they shared key tables, the second key would replace the first and the
    // two outputs below would be equal.
    CBlowfish a(keyA, sizeof keyA - 1), b(keyB, sizeof keyB - 1);
    std::vector<uint8_t> data(64);
    // The product wraps at 256, and as 37 is odd no value repeats within the 64 bytes, so all
    // eight blocks differ.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint8_t> viaA = data, viaB = data;
    ASSERT_EQ(a.Encrypt(viaA.data(), viaA.size()), 1);
    ASSERT_EQ(b.Encrypt(viaB.data(), viaB.size()), 1);
    EXPECT_NE(viaA, viaB);
    // Electronic codebook: enciphering one block alone gives the same bytes as within the buffer.
    std::vector<uint8_t> third(data.begin() + 16, data.begin() + 24);
    a.Encrypt(third.data(), third.size());
    EXPECT_TRUE(std::equal(third.begin(), third.end(), viaA.begin() + 16));
    ASSERT_EQ(a.Decrypt(viaA.data(), viaA.size()), 1);
    ASSERT_EQ(b.Decrypt(viaB.data(), viaB.size()), 1);
    EXPECT_EQ(viaA, data);
    EXPECT_EQ(viaB, data);
}

TEST(Blowfish, LengthsThatAreNotWholeBlocks)
{
    CBlowfish fish(reinterpret_cast<const uint8_t*>("key"), 3);
    // Twelve bytes are a block and a half. The call must refuse them before it writes anything, so
    // even the first whole block stays unchanged.
    std::vector<uint8_t> twelve(12, 0x5A), copy = twelve;
    EXPECT_EQ(fish.Encrypt(twelve.data(), twelve.size()), 0);
    EXPECT_EQ(twelve, copy);
    EXPECT_EQ(fish.Decrypt(twelve.data(), twelve.size()), 0);
    EXPECT_EQ(twelve, copy);
    // Zero bytes are a whole number of blocks, so this succeeds with nothing to do.
    EXPECT_EQ(fish.Encrypt(twelve.data(), 0), 1);
}

TEST(Base64, EncodeEdges)
{
    CBase64 codec;
    std::string text;
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}};
    for (const Case& c : cases) {
        ASSERT_EQ(codec.Encode(reinterpret_cast<const uint8_t*>(c.in), std::strlen(c.in), text), 1);
        EXPECT_EQ(text, c.out);
        std::vector<uint8_t> bytes;
        codec.Encode(reinterpret_cast<const uint8_t*>(c.in), std::strlen(c.in), bytes);
        EXPECT_EQ(Bytes(bytes), c.out);
    }

    // 100 bytes make 34 groups of three, the last one padded, hence 136 characters. The string
    // encoder breaks the line after 72, which leaves 64 and needs no second break; the vector
    // encoder writes no breaks.
    std::vector<uint8_t> hundred(100, 0xA5);
    codec.Encode(hundred.data(), hundred.size(), text);
    EXPECT_EQ(text.size(), 136u + 2u);
    EXPECT_EQ(text.find("\r\n"), 72u);
    EXPECT_EQ(text.find('\r', 73), std::string::npos);
    std::vector<uint8_t> flat;
    codec.Encode(hundred.data(), hundred.size(), flat);
    EXPECT_EQ(flat.size(), 136u);
}

TEST(Base64, DecodeEdges)
{
    CBase64 codec;
    struct Case {
        const char* in;
        int result;
        const char* out;
    } cases[] = {
        {"YQ==", 1, "a"},
        {"YQ", 0, ""},  // ends inside a group
        {"YWI=", 1, "ab"},
        {"YWJj", 1, "abc"},  // a whole group needs no padding
        {"YWJjZA==", 1, "abcd"},
        {"YW\tJj\r\n ", 1, "abc"},
        {"YWJjYQ==ignored", 1, "abca"},
        {"Y===", 0, ""},  // one character cannot carry a byte
        {"YW*j", 0, ""},
        {"YWJjY", 0, ""},
        {"", 1, ""},
        {"=", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Starts with a stray byte, so the empty results show that Decode clears the buffer even
        // when it fails. "YWJjY" has one good group, yet nothing of it is left in the output.
        std::vector<uint8_t> out{'x'};
        EXPECT_EQ(codec.Decode(std::string(c.in), out), c.result);
        EXPECT_EQ(Bytes(out), c.out);
    }
}

TEST(Base64, RoundTripOfEveryLengthThroughBothEncoders)
{
    CBase64 codec;
    std::vector<uint8_t> data;
    // At the top of each pass data holds exactly n bytes, so the lengths run from 0 to 299. From
    // 55 bytes on the text exceeds 72 characters and Decode has to skip line breaks too.
    for (size_t n = 0; n < 300; ++n) {
        std::string text;
        std::vector<uint8_t> flat, back;
        codec.Encode(data.data(), data.size(), text);
        codec.Encode(data.data(), data.size(), flat);
        ASSERT_EQ(codec.Decode(text, back), 1) << n;
        EXPECT_EQ(back, data) << n;
        ASSERT_EQ(codec.Decode(flat.data(), flat.size(), back), 1) << n;
        EXPECT_EQ(back, data) << n;
        // 151 is odd, so the values run through all 256 bytes before they repeat.
        data.push_back(static_cast<uint8_t>(n * 151 + 7));
    }
}

// The digest calls of ZTools.dll against the published MD5 test suite.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "libs/ZTools/ztools.h"

namespace {

// Checks the two MD5 calls, one writing hex text and one writing 16 raw bytes, against known
// digests, a long input and missing arguments. Hex turns the raw bytes into the same lower-case
// text, so one expected digest serves both calls.
struct Md5Case {
    const char* input;
    const char* digest;
};

const Md5Case kSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

std::string Hex(const unsigned char* bytes, size_t n)
{
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += kHex[bytes[i] >> 4];
        s += kHex[bytes[i] & 15];
    }
    return s;
}

}  // namespace

TEST(ZTools, TextAndBinaryDigestsMatchThePublishedSuite)
{
    for (const Md5Case& c : kSuite) {
        SCOPED_TRACE(c.input);
        char text[40];
        // The filling makes the comparison depend on the call writing both the 32 digits and the
        // ending zero.
        std::memset(text, 'x', sizeof text);
        ASSERT_EQ(MD5_Buffer(c.input, static_cast<unsigned>(std::strlen(c.input)), text), 1);
        EXPECT_STREQ(text, c.digest);
        unsigned char digest[16];
        ASSERT_EQ(MD5BIN_Buffer(c.input, static_cast<unsigned>(std::strlen(c.input)), digest), 1);
        EXPECT_EQ(Hex(digest, sizeof digest), c.digest);
    }
}

TEST(ZTools, MillionByteInputAndBadArguments)
{
    std::string million(1000000, 'a');
    char text[33];
    ASSERT_EQ(MD5_Buffer(million.data(), static_cast<unsigned>(million.size()), text), 1);
    EXPECT_STREQ(text, "7707d6ae4e027c70eea2a935c2296f21");

    // A null input with a length is refused, and the digest left in text by the call above is
    // replaced by an empty string.
    EXPECT_EQ(MD5_Buffer(nullptr, 4, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(MD5_Buffer("abc", 3, nullptr), 0);
    unsigned char digest[16];
    EXPECT_EQ(MD5BIN_Buffer(nullptr, 4, digest), 0);
    // With length 0 a null input is accepted and gives the digest of the empty text.
    EXPECT_EQ(MD5BIN_Buffer(nullptr, 0, digest), 1);
    EXPECT_EQ(Hex(digest, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

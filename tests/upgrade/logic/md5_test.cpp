// The MD5 digest against the test suite of RFC 1321, and its text form.
#include <gtest/gtest.h>

#include <string>

#include "upgrade/logic/md5.h"

namespace {

TEST(Md5, Rfc1321Suite)
{
    const std::pair<std::string, const char*> vectors[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [input, digest] : vectors) {
        EXPECT_EQ(Md5Hex(input.data(), input.size()), digest) << input;
        // Fed a byte at a time, and one object reused after Finish.
        static CMd5 reused;
        for (char c : input) reused.Add(&c, 1);
        uint8_t out[16];
        reused.Finish(out);
        EXPECT_EQ(DigestText(out), digest) << input;
    }
    EXPECT_EQ(MissingFileDigest(), std::string(32, '0'));
}

TEST(Md5, BlockEdges)
{
    // Inputs around the 56- and 64-byte edges of the closing pattern, whole and split at every byte.
    for (size_t size : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 121u}) {
        const std::string input(size, 'x');
        const std::string whole = Md5Hex(input.data(), input.size());
        for (size_t cut = 0; cut <= size; ++cut) {
            CMd5 md5;
            md5.Add(input.data(), cut);
            md5.Add(input.data() + cut, size - cut);
            uint8_t out[16];
            md5.Finish(out);
            ASSERT_EQ(DigestText(out), whole) << size << " cut at " << cut;
        }
    }
}

}  // namespace

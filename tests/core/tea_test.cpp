// The TEA decipher: chained block keys, chunk frames, 1 MiB chunk chaining, and files.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/win/tea.h"
#include "libs/ZTools/ztools.h"
#include "tests/core/tea_sender.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

using namespace tea_sender;

// Each test enciphers known data with the tea_sender helpers and checks what TeaCipher makes of
// it, at three levels: a single chunk, a buffer of chunks and a file. Pattern supplies repeatable
// payloads, and Join gives the plain text that a run of chunks must yield. Payloads of
// kFullPayload bytes fill a chunk exactly, so any further payload starts under a key taken from
// the previous chunk's cipher text. Failures must return 0, and the tests then check that the
// output is empty or the old target file is unchanged.
const size_t kChunk = CTeaCipher::kChunkSize;

// A linear congruential generator with unsigned wraparound, so the same size and seed give the
// same bytes on every run. The output takes bits 16 to 23 because the low bits of such a generator
// repeat after very short periods.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        v[i] = static_cast<uint8_t>(seed >> 16);
    }
    return v;
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Handed over as data() and size() on both sides, so the non-ASCII bytes only have to be the same
// for sender and reader.
const std::string kPass = "口令 pass phrase";
// A full chunk: one filler-count byte, the payload and seven zero bytes make 1 MiB.
const size_t kFullPayload = kChunk - 8;

}  // namespace

TEST(Tea, ChunkRoundTripsAtBlockEdges)
{
    // sizeof counts the closing zero too, so the key material is 13 bytes for both sides.
    const uint8_t material[] = "key material";
    // With no extra filler, 0 gives a single 8-byte block; 1, 6, 7 and 8 all give 16 bytes, with
    // 7, 2, 1 and 0 filler bytes; 9 is the first to need 24.
    for (size_t n : {0u, 1u, 6u, 7u, 8u, 9u, 100u, 4096u}) {
        // Extra filler comes in multiples of 8 so that the frame still ends on a whole block; 200
        // puts many filler blocks ahead of the payload.
        for (size_t extra : {0u, 8u, 200u}) {
            SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(extra));
            std::vector<uint8_t> payload = Pattern(n, static_cast<uint32_t>(n + extra));
            std::vector<uint8_t> frame = MakeFrame(payload, extra);
            if (frame[0] != (8 - n % 8) % 8 + extra) continue;  // the count did not fit its byte
            std::vector<uint8_t> cipher = EncipherFrame(frame, material, sizeof material);
            std::vector<uint8_t> plain;
            ASSERT_EQ(TeaCipher.DecryptChunk(cipher.data(), cipher.size(), plain, material, sizeof material), 1);
            EXPECT_EQ(plain, payload);
        }
    }
}

TEST(Tea, BrokenChunksFail)
{
    const uint8_t material[] = "k";
    // Filled beforehand, so the emptiness check below proves that a failing call clears its
    // output.
    std::vector<uint8_t> plain{1, 2, 3};
    // Twelve bytes are not a whole number of 8-byte blocks.
    std::vector<uint8_t> twelve(12, 0);
    EXPECT_EQ(TeaCipher.DecryptChunk(twelve.data(), 12, plain, material, 1), 0);
    EXPECT_TRUE(plain.empty());
    EXPECT_EQ(TeaCipher.DecryptChunk(twelve.data(), 0, plain, material, 1), 0);

    std::vector<uint8_t> good = EncipherFrame(MakeFrame(Pattern(20, 3)), material, 1);
    ASSERT_EQ(TeaCipher.DecryptChunk(good.data(), good.size(), plain, material, 1), 1);
    // Another key leaves garbage where the seven zero bytes belong.
    const uint8_t other[] = "K";
    EXPECT_EQ(TeaCipher.DecryptChunk(good.data(), good.size(), plain, other, 1), 0);

    // A filler count larger than the frame has room for.
    std::vector<uint8_t> frame(16, 0);
    // A 16-byte frame has room for 16 - 1 - 7 = 8 filler bytes. The closing zeros are correct
    // here, so only the count can cause the failure.
    frame[0] = 200;
    std::vector<uint8_t> lying = EncipherFrame(frame, material, 1);
    EXPECT_EQ(TeaCipher.DecryptChunk(lying.data(), lying.size(), plain, material, 1), 0);
    EXPECT_TRUE(plain.empty());
    // The largest count that still fits: no payload at all.
    frame[0] = 8;
    std::vector<uint8_t> fits = EncipherFrame(frame, material, 1);
    EXPECT_EQ(TeaCipher.DecryptChunk(fits.data(), fits.size(), plain, material, 1), 1);
    EXPECT_TRUE(plain.empty());
}

TEST(Tea, BufferChunksAreChainedByTheirCipherText)
{
    std::vector<std::vector<uint8_t>> one{Pattern(kFullPayload, 1)};
    std::vector<uint8_t> cipher = EncipherText(one, kPass), plain;
    ASSERT_EQ(cipher.size(), kChunk);
    ASSERT_EQ(TeaCipher.DecryptBuffer(cipher.data(), cipher.size(), plain, kPass.data(), kPass.size()), 1);
    EXPECT_EQ(plain, one[0]);

    // Different seeds make lost or swapped chunks show. The 13-byte tail takes 3 filler bytes: 1 +
    // 3 + 13 + 7 = 24.
    std::vector<std::vector<uint8_t>> three{Pattern(kFullPayload, 2), Pattern(kFullPayload, 3), Pattern(13, 4)};
    cipher = EncipherText(three, kPass);
    ASSERT_EQ(cipher.size(), 2 * kChunk + 24);
    ASSERT_EQ(TeaCipher.DecryptBuffer(cipher.data(), cipher.size(), plain, kPass.data(), kPass.size()), 1);
    EXPECT_EQ(plain, Join(three));

    std::string wrong = kPass + "!";
    EXPECT_EQ(TeaCipher.DecryptBuffer(cipher.data(), cipher.size(), plain, wrong.data(), wrong.size()), 0);
    // The output still held the three payloads from the call before, so this failure must clear
    // it.
    EXPECT_TRUE(plain.empty());
    // A last chunk shorter than 16 bytes.
    std::vector<uint8_t> shortTail = EncipherText({Pattern(kFullPayload, 5), {}}, kPass);
    // An empty payload makes a valid 8-byte frame, which DecryptChunk accepts on its own; as the
    // tail of a buffer it is refused.
    ASSERT_EQ(shortTail.size(), kChunk + 8);
    EXPECT_EQ(TeaCipher.DecryptBuffer(shortTail.data(), shortTail.size(), plain, kPass.data(), kPass.size()), 0);
}

TEST(Tea, FilesOfWholeAndPartChunks)
{
    std::string folder = ScratchFolder("tea", "files");
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> payloads;
    } cases[] = {
        {"small", {Pattern(1000, 6)}},
        {"exact", {Pattern(kFullPayload, 7)}},  // a source of exactly 1 MiB
        {"two_exact", {Pattern(kFullPayload, 8), Pattern(kFullPayload, 9)}},
        {"two_and_tail", {Pattern(kFullPayload, 10), Pattern(kFullPayload, 11), Pattern(100, 12)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = folder + c.name + ".enc";
        // The test itself does not create the target's folder, so DecryptFile has to.
        std::string target = folder + "out\\" + c.name + "\\plain.txt";
        WriteBytes(source, EncipherText(c.payloads, kPass));
        ASSERT_EQ(TeaCipher.DecryptFile(source.c_str(), target.c_str(), kPass.data(), kPass.size()), 1);
        EXPECT_EQ(ReadBytes(target), Join(c.payloads));
    }

    // A source that fails (damaged after a whole chunk, empty, missing) leaves an old target as it was.
    std::string source = folder + "tail8.enc";
    // The first chunk deciphers correctly, so the fault shows only after 1 MiB of good text;
    // output written straight to the target would already have destroyed the old file.
    WriteBytes(source, EncipherText({Pattern(kFullPayload, 13), {}}, kPass));
    std::string target = folder + "tail8.txt";
    const std::vector<uint8_t> old = Pattern(300, 14);
    WriteBytes(target, old);
    EXPECT_EQ(TeaCipher.DecryptFile(source.c_str(), target.c_str(), kPass.data(), kPass.size()), 0);
    EXPECT_EQ(ReadBytes(target), old);
    WriteBytes(source, {});
    EXPECT_EQ(TeaCipher.DecryptFile(source.c_str(), target.c_str(), kPass.data(), kPass.size()), 0);
    std::string missing = folder + "missing.enc";
    EXPECT_EQ(TeaCipher.DecryptFile(missing.c_str(), target.c_str(), kPass.data(), kPass.size()), 0);
    EXPECT_EQ(ReadBytes(target), old);
    fixture::RemoveFolder(folder);
}

TEST(Tea, MakePathCreatesEveryMissingFolder)
{
    std::string folder = ScratchFolder("tea", "paths");
    std::string deep = folder + "a\\b\\c";
    EXPECT_EQ(CTeaCipher::MakePath(deep.c_str()), 1);
    DWORD attributes = GetFileAttributesA(deep.c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, so without this check a missing path would
    // pass the directory test below.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // This path has non-ASCII names and ends in a backslash, while the one above ends in a bare
    // folder name that must be created as well.
    std::string gbk = folder + "数据\\表\\";
    EXPECT_EQ(CTeaCipher::MakePath(gbk.c_str()), 1);
    attributes = GetFileAttributesA(gbk.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    fixture::RemoveFolder(folder);
}

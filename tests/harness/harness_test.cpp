// Checks of the build itself: text encoding, the zlib that the client links and the traps of the test build.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

TEST(Harness, TextIsGbkAndCodePageIs936)
{
    const char text[] = "中文";
    ASSERT_EQ(sizeof(text), 5u);
    EXPECT_EQ(0, std::memcmp(text, "\xD6\xD0\xCE\xC4", 4));
    EXPECT_EQ(GetACP(), 936u);

    // The narrow API and the wide one agree on what the bytes say.
    wchar_t wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8), 3);
    EXPECT_EQ(wide[0], 0x4E2D);
    EXPECT_EQ(wide[1], 0x6587);
}

TEST(Harness, PointerSizeIs64Bit)
{
    static_assert(sizeof(void*) == 8, "the client is built for x86-64");
    static_assert(sizeof(long) == 4, "Windows keeps long at 32 bits");
}

TEST(Harness, ZlibRoundTrip)
{
    std::string input;
    for (int i = 0; i < 2000; ++i) input += "行情数据 " + std::to_string(i * 7919 % 1000) + "\n";

    uLongf packedLen = compressBound(input.size());
    std::vector<Bytef> packed(packedLen);
    ASSERT_EQ(compress(packed.data(), &packedLen, reinterpret_cast<const Bytef*>(input.data()), input.size()), Z_OK);
    EXPECT_LT(packedLen, input.size() / 2);

    std::vector<Bytef> out(input.size());
    uLongf outLen = out.size();
    ASSERT_EQ(uncompress(out.data(), &outLen, packed.data(), packedLen), Z_OK);
    ASSERT_EQ(outLen, input.size());
    EXPECT_EQ(0, std::memcmp(out.data(), input.data(), input.size()));

    // A room one byte short is reported, not overrun.
    outLen = input.size() - 1;
    EXPECT_EQ(uncompress(out.data(), &outLen, packed.data(), packedLen), Z_BUF_ERROR);
}

// The test build traps undefined behaviour; a float-to-integer conversion out of range is among it.
// A trapped child ends through the crash filter of the test main with exit code 3.
TEST(HarnessDeathTest, UndefinedBehaviourTraps)
{
#ifndef ZEXW_UB_TRAPS
    GTEST_SKIP() << "built without the test checks";
#else
    struct Case {
        const char* what;
        double value;
    } cases[] = {{"above uint32", 5e9}, {"below zero", -1.0}, {"NaN", std::nan("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        volatile double value = c.value;
        EXPECT_EXIT(
            {
                volatile uint32_t narrowed = static_cast<uint32_t>(value);
                (void)narrowed;
                std::exit(0);
            },
            testing::ExitedWithCode(3), "crash");
    }
    volatile int32_t big = INT32_MAX;
    EXPECT_EXIT(
        {
            volatile int32_t sum = big + 1;
            (void)sum;
            std::exit(0);
        },
        testing::ExitedWithCode(3), "crash");
#endif
}

// Number texts with 万 and 亿 at their thresholds, float comparison, sort callbacks and the string
// helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/number_format.h"
#include "core/text_helpers.h"

namespace {

// Each row pairs a formatter's result with its exact text, padding included, so a change of width,
// rounding or unit fails. Rows sit on both sides of each switch: 99999 stays plain, 100000 becomes
// 10.0万, and from 1000000 the decimal goes. The unsigned maximum 4294967295 counts as 万, so
// dividing by 10000 gives 429496.7, shown as 429497亿.
TEST(NumberFormat, ThresholdsOfEachFormatter)
{
    struct Case {
        // A std::string here makes the check below compare characters; two char pointers would
        // compare addresses.
        std::string got;
        const char* expected;
    } cases[] = {
        {FormatVolume(99999), " 99999"},
        {FormatVolume(-99999), "-99999"},
        {FormatVolume(100000), "   10.0万"},
        {FormatVolume(999999), "  100.0万"},
        {FormatVolume(1000000), "   100万"},
        {FormatVolume(-1000000), "  -100万"},
        {FormatVolume(-2147483647 - 1), "-214748万"},
        {FormatVolumeWide(99999), "  99999"},
        {FormatVolumeWide(100000), "     10万"},
        {FormatWanAmount(9999), "9999万"},
        {FormatWanAmount(12345), "  1.23亿"},
        {FormatWanAmount(100000), "  10.0亿"},
        {FormatWanAmount(1000000), "   100亿"},
        {FormatWanAmount(0xFFFFFFFFu), "429497亿"},
        {FormatValueUnits(-1), "----- "},
        {FormatValueUnits(1.01e15), "----- "},
        {FormatValueUnits(9999.994), "9999.99"},
        {FormatValueUnits(10000), "   1.00万"},
        {FormatValueUnits(123456789), "   1.23亿"},
        {FormatValueUnitsOrDash(-0.5f), "----- "},
        {FormatAmount(0), "----- "},
        {FormatAmount(-5), "----- "},
        {FormatAmount(2e16f), "----- "},
        {FormatAmount(9999.9f), "9999.9"},
        {FormatAmount(10000), "    1万"},
        {FormatAmount(123456789), "  1.23亿"},
        {FormatAmount(1.5e10f), " 150.0亿"},
        {FormatAmount(1.5e11f), "  1500亿"},
        {FormatWan(-1), ""},
        {FormatWan(123456), "12万"},
        {FormatWan(0), "0万"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(NumberFormat, CompareFloatAndSortCallbacks)
{
    // The tolerance lies between these cases: a gap of 0.000009 counts as equal, one of 0.00002
    // does not.
    EXPECT_EQ(CompareFloat(1.0f, 1.000009f), 0);
    EXPECT_EQ(CompareFloat(1.0f, 1.00002f), -1);
    EXPECT_EQ(CompareFloat(1.00002f, 1.0f), 1);

    int ints[] = {3, -7, 12, 0};
    qsort(ints, 4, sizeof(int), CompareIntDescending);
    EXPECT_EQ(ints[0], 12);
    EXPECT_EQ(ints[3], -7);

#pragma pack(push, 1)
    // The callbacks get untyped pointers, so these packed layouts must match the ones they read:
    // the short at byte 4 here, and at byte 21 in TextShort, where default alignment would move it
    // to 22.
    struct FloatShort {
        float f;
        int16_t s;
    } fs[] = {{2.0f, 1}, {1.0f, 9}, {2.0f, -3}};
    struct TextShort {
        char text[21];
        int16_t s;
    } ts[] = {{"b", 0}, {"a", 5}, {"a", 2}};
#pragma pack(pop)
    qsort(fs, 3, sizeof(FloatShort), CompareFloatThenShort);
    // The unary plus copies the packed field into a temporary, because the macro would otherwise
    // bind a reference to a possibly misaligned member. The two 2.0 rows tie and are ordered by
    // their shorts, -3 before 1.
    EXPECT_EQ(+fs[0].s, 9);
    EXPECT_EQ(+fs[1].s, -3);
    EXPECT_EQ(+fs[2].s, 1);
    qsort(ts, 3, sizeof(TextShort), CompareTextThenShort);
    EXPECT_EQ(+ts[0].s, 2);
    EXPECT_EQ(+ts[1].s, 5);
    EXPECT_STREQ(ts[2].text, "b");
    EXPECT_EQ(AlwaysZero(), 0);
}

TEST(TextHelpers, SplitFieldsKeepsEmptyFieldsButNotBlankOnes)
{
    struct Case {
        const char* text;
        // Fields past this limit are dropped: four letters with a limit of 2 give only a and b.
        int maxFields;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,,b", 8, {"a", "", "b"}},
        {"a, ,b", 8, {"a", "b"}},
        {" a ;\tb\r\n", 8, {"a", "b"}},
        {"a,b,c,d", 2, {"a", "b"}},
        {"a,", 8, {"a", ""}},
        {"", 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        std::vector<char> buffer(text.begin(), text.end());
        // The range constructor copies no terminator, so it is added here; for the empty text it
        // also gives data() a byte to point at.
        buffer.push_back(0);
        char* fields[8];
        int n = SplitFields(buffer.data(), fields, c.maxFields, ",;");
        // The loop below indexes the expected fields with n, so a wrong count has to stop the test
        // here.
        ASSERT_EQ(n, static_cast<int>(c.fields.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(fields[i], c.fields[i]);
    }
    // Text of 32768 characters is refused outright with 0 fields, not cut or returned as one
    // field.
    std::string huge(32768, 'x');
    char* fields[2];
    EXPECT_EQ(SplitFields(&huge[0], fields, 2, ","), 0);
}

TEST(TextHelpers, TrimDelimitedFieldNumbersAndDigitCode)
{
    char text[] = " \t abc \r\n";
    EXPECT_EQ(TrimChars(text), 3);
    EXPECT_STREQ(text, "abc");
    // Only spaces are trimmed: the last one goes, but the tab before it stays and shields nothing
    // further in.
    char spaces[] = "  a b\t ";
    TrimSpaces(spaces);
    EXPECT_STREQ(spaces, "a b\t");
    std::string s = "\t x y \n";
    TrimText(s);
    EXPECT_EQ(s, "x y");

    char out[8];
    // Field numbers start at 1, and the two-character delimiter is matched as a whole.
    GetDelimitedField("one||two||three", out, sizeof(out), "||", 1);
    EXPECT_STREQ(out, "one");
    GetDelimitedField("one||two||three", out, sizeof(out), "||", 2);
    EXPECT_STREQ(out, "two");
    GetDelimitedField("one||two||three", out, sizeof(out), "||", 3);
    EXPECT_STREQ(out, "");
    // The 8-byte buffer takes seven characters and the terminator.
    GetDelimitedField("averyveryverylongfield|x", out, sizeof(out), "|", 1);
    EXPECT_STREQ(out, "averyve");

    EXPECT_EQ(IntToText(7, 2), "07");
    EXPECT_EQ(IntToText(7, 3), "007");
    EXPECT_EQ(IntToText(7, 1), "7");
    EXPECT_EQ(FloatToText(1.5), "1.500");

    EXPECT_STREQ(EncodeAsDigits("A"), "744");
    EXPECT_STREQ(EncodeAsDigits(nullptr), "");
    // One character already gives three digits, yet a hundred give 200, so the length is not
    // simply three per character.
    std::string many(100, 'A');
    EXPECT_EQ(strlen(EncodeAsDigits(many.c_str())), 200u);
}

}  // namespace

// Number texts with 万 and 亿 at their thresholds, float comparison, sort callbacks and the string
// helpers: trims by blank set, split fields, folder paths and user files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "base/number_format.h"
#include "base/text_helpers.h"

namespace {

// Pins down the exact texts and results of the formatting and string helpers, mostly through
// tables of input and expected output that one loop runs through. Padding blanks belong to the
// expected texts, so a change of column width fails as surely as a wrong digit. Helpers that edit
// their argument get a writable copy, and variants of one operation run on the same row so that
// they cannot drift apart.
TEST(NumberFormat, ThresholdsOfEachFormatter)
{
    // The rows sit in pairs on either side of a change of unit or decimals. FormatVolume(999999)
    // is 99.9999万 and rounds to "100.0万", while one more drops the decimal and gives "100万".
    // FormatWanAmount takes its number in 万 already, so 12345 is 1.2345亿 and prints as 1.23亿; its
    // largest input shows that the argument is read as unsigned.
    struct Case {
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
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(NumberFormat, CompareFloatAndSortCallbacks)
{
    // The first pair differs by about 0.000009 and counts as equal, the second by about 0.00002
    // and does not, so the tolerance lies between them. Equality of this kind is not transitive.
    EXPECT_EQ(CompareFloat(1.0f, 1.000009f), 0);
    EXPECT_EQ(CompareFloat(1.0f, 1.00002f), -1);
    EXPECT_EQ(CompareFloat(1.00002f, 1.0f), 1);

    int ints[] = {3, -7, 12, 0};
    qsort(ints, 4, sizeof(int), CompareIntDescending);
    EXPECT_EQ(ints[0], 12);
    EXPECT_EQ(ints[3], -7);

#pragma pack(push, 1)
    // Packed, so that the short follows the float or the text directly. In TextShort it sits at
    // offset 21, where default alignment would move it to 22; the callbacks receive bare pointers
    // and depend on the layout.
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
    // The unary plus makes a temporary copy, because EXPECT_EQ takes references and a packed field
    // may not be aligned for one. The two entries with 2.0 are ordered by their shorts, -3 before
    // 1.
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
    // An empty field between or after separators counts, so "a," gives two, but a field of blanks
    // disappears: "a, ,b" gives two fields, not three. Fields past the maximum are dropped and not
    // joined to the last one.
    struct Case {
        const char* text;
        int maxFields;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,,b", 8, {"a", "", "b"}}, {"a, ,b", 8, {"a", "b"}}, {" a ;\tb\r\n", 8, {"a", "b"}},
        {"a,b,c,d", 2, {"a", "b"}},  {"a,", 8, {"a", ""}},     {"", 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // SplitFields takes a writable, zero-terminated text, so each case works on its own copy.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back(0);
        // Eight slots match the largest maxFields in the table; a larger one there needs a larger
        // array here.
        char* fields[8];
        int n = SplitFields(buffer.data(), fields, c.maxFields, ",;");
        ASSERT_EQ(n, static_cast<int>(c.fields.size()));
        for (int i = 0; i < n; ++i) EXPECT_EQ(fields[i], c.fields[i]);
    }
    // 32768 is one more than a signed 16-bit length can hold; such a text yields no fields at all,
    // not one long field.
    std::string huge(32768, 'x');
    char* fields[2];
    EXPECT_EQ(SplitFields(&huge[0], fields, 2, ","), 0);
}

TEST(TextHelpers, TrimDelimitedFieldNumbersAndDigitCode)
{
    char text[] = " \t abc \r\n";
    EXPECT_EQ(TrimChars(text), 3);
    EXPECT_STREQ(text, "abc");
    char spaces[] = "  a b\t ";
    // Only spaces go, so the tab near the end stops the trim and stays.
    TrimSpaces(spaces);
    EXPECT_STREQ(spaces, "a b\t");
    std::string s = "\t x y \n";
    TrimText(s);
    EXPECT_EQ(s, "x y");

    char out[8];
    // Fields are counted from 1. A field is found by the delimiter that follows it, so the third,
    // which has none, comes back empty.
    GetDelimitedField("one||two||three", out, sizeof(out), "||", 1);
    EXPECT_STREQ(out, "one");
    GetDelimitedField("one||two||three", out, sizeof(out), "||", 2);
    EXPECT_STREQ(out, "two");
    GetDelimitedField("one||two||three", out, sizeof(out), "||", 3);
    EXPECT_STREQ(out, "");
    // The 8-byte buffer takes seven characters and the terminating zero; the rest of the field is
    // cut off.
    GetDelimitedField("averyveryverylongfield|x", out, sizeof(out), "|", 1);
    EXPECT_STREQ(out, "averyve");

    // The second argument is a minimum width filled with zeros, and a width of 1 adds none.
    EXPECT_EQ(IntToText(7, 2), "07");
    EXPECT_EQ(IntToText(7, 3), "007");
    EXPECT_EQ(IntToText(7, 1), "7");
    EXPECT_EQ(FloatToText(1.5), "1.500");

    EXPECT_STREQ(EncodeAsDigits("A"), "744");
    EXPECT_STREQ(EncodeAsDigits(nullptr), "");
    // One "A" gives three digits, so a hundred at that rate would need 300; the result stops at
    // 200.
    std::string many(100, 'A');
    EXPECT_EQ(strlen(EncodeAsDigits(many.c_str())), 200u);
}

// Each trim against each blank set: what a caller gets for blanks, tabs, line breaks, vertical tabs and
// form feeds on either end, inner blanks kept, and texts of blanks only.
TEST(TextHelpers, TrimsByBlankSet)
{
    // The right and left columns show which end stops a trim. With kBlanksAndTabs the text ending
    // in "\r\n" keeps its last blank, because the line feed behind it is not in the set. The two
    // bytes above 0x7F must survive as ordinary characters.
    struct Case {
        const char* text;
        const char* blanks;
        const char* both;
        const char* right;
        const char* left;
    } cases[] = {
        {" \t a b \r\n", kWhiteSpace, "a b", " \t a b", "a b \r\n"},
        {"\v\fa\v\f", kWhiteSpace, "a", "\v\fa", "a\v\f"},
        {"\v\fa\v\f", kLineBlanks, "\v\fa\v\f", "\v\fa\v\f", "\v\fa\v\f"},
        {" \t a b \r\n", kLineBlanks, "a b", " \t a b", "a b \r\n"},
        {" \t a b \r\n", kBlanksAndTabs, "a b \r\n", " \t a b \r\n", "a b \r\n"},
        {" \t a\tb\t ", kBlanksAndTabs, "a\tb", " \t a\tb", "a\tb\t "},
        {" \ta b\t ", kSpaces, "\ta b\t", " \ta b\t", "\ta b\t "},
        {"  ", kSpaces, "", "", ""},
        {" \t\r\n", kWhiteSpace, "", "", ""},
        {" \t\r\n", kBlanksAndTabs, "\r\n", " \t\r\n", "\r\n"},
        {"", kWhiteSpace, "", "", ""},
        {"a", kSpaces, "a", "a", "a"},
        {"\xB0\xA1 ", kSpaces, "\xB0\xA1", "\xB0\xA1", "\xB0\xA1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" of \"" << c.blanks << '"');
        EXPECT_EQ(TrimmedText(c.text, c.blanks), c.both);
        EXPECT_EQ(TrimmedRight(c.text, c.blanks), c.right);
        EXPECT_EQ(TrimmedLeft(c.text, c.blanks), c.left);
        // The added one copies the terminating zero, which the in-place trim needs to find the
        // end.
        std::vector<char> buffer(c.text, c.text + strlen(c.text) + 1);
        EXPECT_EQ(TrimChars(buffer.data(), c.blanks), static_cast<int>(strlen(c.both)));
        EXPECT_STREQ(buffer.data(), c.both);
    }
    EXPECT_EQ(TrimmedText(" \t\v\fx\r\n"), "x") << "white space is the default set";
    std::string text = "\f y \v";
    TrimText(text);
    EXPECT_EQ(text, "y");
    EXPECT_EQ(TrimChars(nullptr), 0);
}

// Fields between separators, trimmed of blanks, tabs and line breaks: empty fields inside count, an
// empty last one does not, a blank last one does, and at most maximum are taken.
TEST(TextHelpers, SplitTrimmedFields)
{
    // Unlike SplitFields, a closing separator adds no field: "a|b|" gives two, though "a|b| "
    // gives three because a blank follows. For the same reason "|" gives a single empty field.
    struct Case {
        const char* line;
        char separator;
        size_t maximum;
        std::vector<std::string> fields;
    } cases[] = {
        {"a|b|c", '|', 10, {"a", "b", "c"}},
        {" a |\tb\t| c\r\n", '|', 10, {"a", "b", "c"}},
        {"a||c", '|', 10, {"a", "", "c"}},
        {"a|b|", '|', 10, {"a", "b"}},
        {"a|b| ", '|', 10, {"a", "b", ""}},
        {"|", '|', 10, {""}},
        {"", '|', 10, {}},
        {"a|b|c|d", '|', 2, {"a", "b"}},
        {"a|b|c", '|', 0, {}},
        {"1,,2,", ',', 10, {"1", "", "2"}},
        {"a|b", ',', 10, {"a|b"}},
        {"\v1\v,2", ',', 10, {"\v1\v", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitTrimmed(c.line, c.separator, c.maximum), c.fields);
    }
}

// A folder gets its closing backslash once; with "\\/" a slash closes it too; an empty folder stays
// empty. A file of the user folder is the folder and the name.
TEST(TextHelpers, FolderPathsAndUserFiles)
{
    // The closers are the characters accepted as an ending, but what gets added is a backslash in
    // each case. So "C:/home/" becomes "C:/home/\" when only the backslash closes.
    struct Case {
        const char* folder;
        const char* closers;
        const char* expected;
    } cases[] = {
        {"C:\\home", "\\", "C:\\home\\"},
        {"C:\\home\\", "\\", "C:\\home\\"},
        {"C:/home/", "\\", "C:/home/\\"},
        {"C:/home/", "\\/", "C:/home/"},
        {"C:\\home\\", "\\/", "C:\\home\\"},
        {"C:\\home", "\\/", "C:\\home\\"},
        {"", "\\", ""},
        {"", "\\/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(WithBackslash(c.folder, c.closers), c.expected);
    }
    EXPECT_EQ(WithBackslash("T0002"), "T0002\\");

    // A new state has an empty user folder, so the name comes back alone, as a relative path.
    AppState state;
    EXPECT_EQ(UserFile(state, "mark.dat"), "mark.dat");
    // The folder is stored with its closing backslash, and the expected paths hold just one
    // between folder and name.
    std::strcpy(state.userFolder, "C:\\zexw\\T0002\\");
    EXPECT_EQ(UserFile(state, "mark.dat"), "C:\\zexw\\T0002\\mark.dat");
    EXPECT_EQ(UserFile(state, "zst_cache\\histicache.htc"), "C:\\zexw\\T0002\\zst_cache\\histicache.htc");
    EXPECT_EQ(UserFile(state, std::string("blocknew\\") + "ZXG.blk"), "C:\\zexw\\T0002\\blocknew\\ZXG.blk");
}

}  // namespace

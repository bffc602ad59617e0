// The INI document without the system: the files of the stock marks and the other settings files, read
// the way the profile functions read them (their live comparison is ini_document_profile_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "base/ini_document.h"

TEST(IniDocumentFile, SectionsKeysCommentsAndLineEnds)
{
    const std::string text = "orphan=9\r\n"
                             "[mark]\r\n"
                             "01600000 = 3\r\n"
                             "  02000001=7 // comment  \r\n"
                             "empty=\r\n"
                             "=5\r\n"
                             "noequals\r\n"
                             "slashes=//12\r\n"
                             "negative=-4x\r\n"
                             "[Other]\r\n"
                             "Key = 1\r\n"
                             "key=2\r\n"
                             "[A]\rB=1\r\n"
                             "[\x81\x61]\r\n"
                             "k=1\r\n"
                             "[\x81\x41]\r\n"
                             "k=2\r\n"
                             "[last]\r\n"
                             "x=42";
    const CIniDocument ini(text);
    EXPECT_EQ(ini.GetInt("Mark", "01600000", -1), 3);
    EXPECT_EQ(ini.GetInt("MARK", "02000001", -1), 7);
    EXPECT_EQ(ini.GetInt("mark", "empty", -1), -1);
    EXPECT_EQ(ini.GetInt("mark", "slashes", -1), 0);
    EXPECT_EQ(ini.GetInt("mark", "negative", -1), -4);
    EXPECT_EQ(ini.GetInt("mark", "noequals", -1), -1);
    EXPECT_EQ(ini.GetInt("mark", "orphan", -1), -1);
    EXPECT_EQ(ini.GetInt("", "orphan", -1), 9);    // keys above the first section
    EXPECT_EQ(ini.GetInt("other", "KEY", -1), 1);  // the first of a repeated key
    // A lone carriage return ends a line, in a file of CR LF lines too.
    EXPECT_EQ(ini.GetInt("A", "B", -1), 1);
    // Case folding must not touch the second byte of a GBK character ("乤" is 81 61, "丄" 81 41).
    EXPECT_EQ(ini.GetInt("\x81\x61", "K", -1), 1);
    EXPECT_EQ(ini.GetInt("\x81\x41", "K", -1), 2);
    EXPECT_EQ(ini.GetInt("last", "x", -1), 42);
    EXPECT_EQ(ini.GetInt("nosuch", "x", -5), -5);
    EXPECT_EQ(ini.Text(), CIniDocument(ini.Text()).Text());

    const std::vector<std::pair<std::string, std::string>> marks = {{"01600000", "3"},   {"02000001", "7 // comment"},
                                                                    {"empty", ""},       {"", "5"},
                                                                    {"slashes", "//12"}, {"negative", "-4x"}};
    EXPECT_EQ(ini.Entries("MARK"), marks);
}

TEST(IniDocumentFile, LineFeedOnlyCarriageReturnOnlyAndRepeatedSections)
{
    const CIniDocument lf("[s]\na=1\nb=2\n[t]\nc=3\n[s]\nd=4\n");
    EXPECT_EQ(lf.GetInt("s", "a", -1), 1);  // the first section of a name is the one read
    EXPECT_EQ(lf.GetInt("s", "d", -1), -1);
    EXPECT_EQ(lf.GetInt("t", "c", -1), 3);
    EXPECT_EQ(lf.Text(), "[s]\r\na=1\r\nb=2\r\n[t]\r\nc=3\r\n[s]\r\nd=4\r\n");

    const CIniDocument cr("[s]\ra=1\rb=2");
    EXPECT_EQ(cr.GetInt("s", "b", -1), 2);
    EXPECT_EQ(cr.Text(), "[s]\r\na=1\r\nb=2");
    const CIniDocument mixed("[s]\r\na=1\rb=2\r\nc=3\rd=4\n\re=5");
    EXPECT_EQ(mixed.GetString("s", "a", "-"), "1");
    EXPECT_EQ(mixed.GetString("s", "b", "-"), "2");
    EXPECT_EQ(mixed.GetString("s", "c", "-"), "3");
    EXPECT_EQ(mixed.GetString("s", "d", "-"), "4");
    EXPECT_EQ(mixed.GetString("s", "e", "-"), "5");
    EXPECT_EQ(mixed.Text(), "[s]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\n\r\ne=5");
}

TEST(IniDocumentFile, IntegersAsTheSystemReadsThem)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12 // note", 12},
                 {"// note", 0},
                 {"7//x", 7},
                 {"5", 5},
                 {"", 0},
                 {"x1", 0},
                 {"/", 0},
                 {"0x1F", 31},
                 {"-0x10", -16},
                 {"0o17", 15},
                 {"0b101", 5},
                 {"0X10", 0},
                 {"+7", 7},
                 {"-", 0},
                 {"4294967295", -1},
                 {"4294967296", 0},
                 {"99999999999", 1215752191},
                 {"-2147483648", -2147483647 - 1},
                 {" \t12", 12},
                 {"1e3", 1}};
    for (const Case& c : cases) EXPECT_EQ(CIniDocument::ParseInt(c.text), c.value) << c.text;

    const CIniDocument ini("[s]\r\nempty=\r\nquoted=\"5\"\r\nspaced=\" 6\"\r\nlong=000000000000000000000000000001\r\n");
    EXPECT_EQ(ini.GetInt("s", "empty", -1), -1);
    EXPECT_EQ(ini.GetInt("s", "quoted", -1), 5);
    EXPECT_EQ(ini.GetInt("s", "spaced", -1), 6);
    EXPECT_EQ(ini.GetInt("s", "long", -1), 0);  // the system reads 29 characters of a number
}

TEST(IniDocumentFile, GbkNamesBlanksAndBuffers)
{
    // 81 5D has ']' as its second byte; A3 C1 / A3 E1 are the full-width A and a, which the system
    // does not take for one another; A1 A1, the ideographic space, is no blank.
    const CIniDocument ini(
        "[\x81\x5D]\r\nk=1\r\n"
        "[\xA3\xC1]\r\nk=2\r\n"
        "[s]\r\nv=\xD6\xB5\xA1\xA1\r\n\xA1\xA1w=8\r\nlong=\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\r\n"
        "mix=a\xD6\xD0"
        "b\xCE\xC4\r\nq=\"abc\"\r\n[ t ]\r\nk=5\r\n");
    EXPECT_EQ(ini.GetInt("\x81\x5D", "k", -1), 1);
    EXPECT_EQ(ini.GetInt("\xA3\xC1", "k", -1), 2);
    EXPECT_EQ(ini.GetInt("\xA3\xE1", "k", -1), -1);
    EXPECT_EQ(ini.GetString("s", "v", ""), "\xD6\xB5\xA1\xA1");
    EXPECT_EQ(ini.GetInt("s", "w", -1), -1);
    EXPECT_EQ(ini.GetInt("s", "\xA1\xA1w", -1), 8);
    EXPECT_EQ(ini.GetInt("t", "k", -1), 5);  // blanks inside the brackets do not count
    EXPECT_EQ(ini.GetInt(" t ", "k", -1), 5);
    EXPECT_TRUE(ini.Entries(" t ").empty());  // the section read takes the name as given
    // A buffer of n bytes holds n - 1 characters, whole ones only.
    EXPECT_EQ(ini.GetString("s", "long", "", 5), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(ini.GetString("s", "long", "", 6), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(ini.GetString("s", "mix", "", 4), "a\xD6\xD0");
    EXPECT_EQ(ini.GetString("s", "mix", "", 1), "");
    // A quoted value in a buffer of as many characters as follow its opening quote loses one more.
    EXPECT_EQ(ini.GetString("s", "q", "", 3), "ab");
    EXPECT_EQ(ini.GetString("s", "q", "", 4), "ab");
    EXPECT_EQ(ini.GetString("s", "q", "", 5), "abc");
    EXPECT_EQ(ini.GetString("s", "missing", "def  "), "def");
    EXPECT_EQ(ini.GetString("s", "missing", "\"q\""), "q");
    EXPECT_EQ(ini.GetString("s", "missing", "\"q\"", 2), "");
}

TEST(IniDocumentFile, SettingKeysAsTheSystemSetsThem)
{
    CIniDocument ini("[Marquee]\r\nSpeed=3\r\nText=\xB9\xF6\xB6\xAF\r\nplain\r\n[Other]\r\nSpeed=9\r\n");
    EXPECT_EQ(ini.GetInt("Marquee", "Speed", 0), 3);
    EXPECT_EQ(ini.GetInt("Other", "Speed", 0), 9);
    EXPECT_EQ(ini.GetInt("Marquee", "Missing", 4), 4);
    EXPECT_EQ(ini.GetString("Marquee", "Text", ""), "\xB9\xF6\xB6\xAF");
    EXPECT_EQ(ini.GetString("Marquee", "Missing", ""), "");
    EXPECT_EQ(ini.GetString("Marquee", "Missing", "\xC4\xAC\xC8\xCF"), "\xC4\xAC\xC8\xCF");
    ini.SetInt("Marquee", "Count", -12);
    ini.SetInt("Other", "Count", 5);
    ini.SetString("Marquee", "plain", "  now");  // the line without '=' takes the value
    ini.SetString(" Fresh ", " Key ", "x");
    EXPECT_EQ(ini.GetInt("Marquee", "Count", 0), -12);
    EXPECT_EQ(ini.GetInt("Other", "Count", 0), 5);
    EXPECT_EQ(ini.GetInt("Marquee", "Speed", 0), 3);
    EXPECT_EQ(ini.Text(),
              "[Marquee]\r\nSpeed=3\r\nText=\xB9\xF6\xB6\xAF\r\nplain=now\r\nCount=-12\r\n[Other]\r\nSpeed=9\r\n"
              "Count=5\r\n[Fresh]\r\nKey=x\r\n");
    CIniDocument top("[s]\r\nk=1\r\n");
    top.SetString("", "k", "0");
    EXPECT_EQ(top.Text(), "k=0\r\n[s]\r\nk=1\r\n");
    EXPECT_EQ(top.GetInt("", "k", -1), 0);
}

// A write classifies only its own line; the document keeps reading as its text read afresh, also when a
// written line looks like a section header or lands between a long line and the next section.
TEST(IniDocumentFile, WritesReadAsTheirTextReadAgain)
{
    CIniDocument ini(std::string(100000, 'x') + "\r\n[a]\r\nk=1\r\n\r\n[b]\r\nk=2\r\n");
    const char* const sections[] = {"", "a", "b", "c", "x", "[y"};
    const char* const keys[] = {"k", "n", "[x]", "m"};
    int value = 0;
    for (const char* s : sections)
        for (const char* k : keys) {
            ini.SetInt(s, k, ++value);
            const CIniDocument again(ini.Text());
            for (const char* rs : sections)
                for (const char* rk : keys)
                    ASSERT_EQ(ini.GetString(rs, rk, "-"), again.GetString(rs, rk, "-"))
                        << "after " << s << "/" << k << ", read " << rs << "/" << rk;
            for (const char* rs : sections) ASSERT_EQ(ini.Entries(rs), again.Entries(rs)) << rs;
        }
    EXPECT_EQ(ini.GetInt("a", "n", 0), 6);
    EXPECT_EQ(ini.GetInt("c", "m", 0), 16);
}

// The in-memory INI map and the profile-function wrapper.
#include <windows.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "ui/ini_file.h"

namespace {

// Writes the bytes as given to a file in the temp directory and returns its path. The process id
// in the name keeps test processes running at the same time apart. The path comes back even when
// the file could not be opened, which the load of a missing file relies on.
std::string TempFile(const std::string& name, const std::string& text)
{
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    std::string path = std::string(base) + "zexw_ini_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    // Binary mode matters: text mode would turn each "\n" into "\r\n", and the line-ending cases
    // would no longer test what they spell out.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

}  // namespace

TEST(IniMap, ParsesSectionsKeysAndComments)
{
    const std::string text =
        "orphan=9\r\n"
        "[mark]\r\n"
        "01600000 = 3\r\n"
        "  02000001=7 // comment  \r\n"
        "empty=\r\n"
        "=5\r\n"
        "noequals\r\n"
        "slashes=//12\r\n"
        "negative=-4x\r\n"
        "[]\r\n"
        "after=11\r\n"
        "[Other]\r\n"
        "Key = 1\r\n"
        "key=2\r\n"
        "[A]\rB=1\r\n"
        "[乤]\r\n"
        "k=1\r\n"
        "[丄]\r\n"
        "k=2\r\n"
        "[last]\r\n"
        "x=42";
    CIniMap map(CIniMap::kInMemory);
    ASSERT_EQ(map.Load(TempFile("parse.ini", text)), 1);
    const std::string unused;
    EXPECT_EQ(map.GetInt("Mark", "01600000", -1, unused), 3);
    EXPECT_EQ(map.GetInt("MARK", "02000001", -1, unused), 7);
    EXPECT_EQ(map.GetInt("mark", "empty", -1, unused), -1);
    // A value that holds nothing but a comment counts as 0, while the bare "empty=" above falls
    // back to the default.
    EXPECT_EQ(map.GetInt("mark", "slashes", -1, unused), 0);
    EXPECT_EQ(map.GetInt("mark", "negative", -1, unused), -4);
    EXPECT_EQ(map.GetInt("mark", "noequals", -1, unused), -1);
    EXPECT_EQ(map.GetInt("mark", "after", -1, unused), 11);  // "[]" leaves the section as it was
    // The key stands before the first section header, so it must not turn up in the section that
    // follows.
    EXPECT_EQ(map.GetInt("mark", "orphan", -1, unused), -1);
    EXPECT_EQ(map.GetInt("other", "KEY", -1, unused), 2);  // a repeated key replaces the value
    // A lone carriage return does not end a line.
    EXPECT_EQ(map.GetInt("A", "B", -1, unused), -1);
    // Upper-casing must not touch the second byte of a GBK character.
    EXPECT_EQ(map.GetInt("乤", "K", -1, unused), 1);
    // In GBK the two names are 81 61 and 81 41. Upper-casing the second byte would make them one
    // section, and the lookup above would then not find its 1.
    EXPECT_EQ(map.GetInt("丄", "K", -1, unused), 2);
    EXPECT_EQ(map.GetInt("last", "x", -1, unused), 42);
    EXPECT_EQ(map.GetInt("nosuch", "x", -5, unused), -5);
}

TEST(IniMap, LineFeedOnlyFilesAndRepeatedSections)
{
    CIniMap map(CIniMap::kInMemory);
    ASSERT_EQ(map.Load(TempFile("lf.ini", "[s]\na=1\nb=2\n[t]\nc=3\n[s]\nd=4\n")), 1);
    EXPECT_EQ(map.GetInt("s", "a", -1, ""), -1);  // the repeated section started empty
    EXPECT_EQ(map.GetInt("s", "d", -1, ""), 4);
    EXPECT_EQ(map.GetInt("t", "c", -1, ""), 3);

    // A new load replaces everything.
    ASSERT_EQ(map.Load(TempFile("second.ini", "[t]\nz=8\n")), 1);
    EXPECT_EQ(map.GetInt("t", "c", -1, ""), -1);
    EXPECT_EQ(map.GetInt("t", "z", -1, ""), 8);
    // The directory does not exist, so no file is written and Load returns 0. The next check shows
    // that a failed load still drops the earlier content.
    EXPECT_EQ(map.Load(TempFile("missing_dir\\none.ini", "")), 0);
    EXPECT_EQ(map.GetInt("t", "z", -1, ""), -1);
    // An empty file that exists counts as loaded, unlike the missing one.
    EXPECT_EQ(map.Load(TempFile("empty.ini", "")), 1);
}

TEST(IniMap, ProfileModeAsksTheSystem)
{
    std::string path = TempFile("profile.ini", "[Sec]\r\nValue=17\r\n");
    CIniMap map(CIniMap::kProfileCalls);
    // Load returns 0 here although the file exists; the values come from the path handed to each
    // GetInt call, which the in-memory mode has no use for.
    EXPECT_EQ(map.Load(path), 0);
    EXPECT_EQ(map.GetInt("Sec", "Value", -1, path), 17);
    EXPECT_EQ(map.GetInt("Sec", "Missing", 23, path), 23);
}

TEST(IniMap, ParseIntValue)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12 // note", 12}, {"// note", 0}, {"7//x", 7}, {"5", 5}, {"", 0}, {"x1", 0}, {"/", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CIniMap::ParseIntValue(c.text), c.value) << c.text;
}

TEST(IniFile, DefaultSectionAndRoundTrip)
{
    std::string path = TempFile("wrapper.ini", "[Marquee]\r\nSpeed=3\r\nText=滚动\r\n[Other]\r\nSpeed=9\r\n");
    CIniFile ini;
    ini.SetFileName(path);
    ini.SetSection("Marquee");
    EXPECT_EQ(ini.GetInt("Speed", 0), 3);
    EXPECT_EQ(ini.GetInt("Speed", 0, "Other"), 9);
    EXPECT_EQ(ini.GetInt("Missing", 4), 4);
    EXPECT_EQ(ini.GetString("Text"), "滚动");
    EXPECT_EQ(ini.GetString("Missing"), "");
    EXPECT_EQ(ini.GetString("Missing", "默认"), "默认");
    // WriteInt takes the value first and then the key, the reverse of GetInt.
    ini.WriteInt(-12, "Count");
    ini.WriteInt(5, "Count", "Other");
    EXPECT_EQ(ini.GetInt("Count", 0), -12);
    EXPECT_EQ(ini.GetInt("Count", 0, "Other"), 5);
    // Naming "Other" in the calls above applied to those calls alone, so the section set at the
    // start still answers.
    EXPECT_EQ(ini.GetInt("Speed", 0), 3);
}

// The INI document against the system's profile functions on awkward files: every lookup of a table of
// sections and keys gives the same string (at several buffer sizes) and the same integer, and a key
// set through the document reads back the same as one set through the system, from either reader.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ini_document.h"

namespace {

struct FileCase {
    const char* name;
    std::string text;
};

// GBK: "\x81\x41" 丄 and "\x81\x61" 乤 differ in a second byte that is a letter; "\x81\x5D" 乚 and
// "\x81\x5B" 乕 have ']' and '[' as their second byte; "\xA3\xC1"/"\xA3\xE1" full-width A/a,
// "\xA6\xA1"/"\xA6\xC1" Greek Alpha/alpha, "\xA7\xA1"/"\xA7\xD1" Cyrillic A/a; "\xA1\xA1" the
// ideographic space.
const FileCase kFiles[] = {
    {"crlf", "[s]\r\nk=1\r\nj=two\r\n[Other]\r\nKey=3\r\n"},
    {"lf", "[s]\nk=1\nj=two\n[Other]\nKey=3\n"},
    {"no_final_break", "[s]\r\nk=1\r\nj=last"},
    {"cr_only", "[s]\rk=1\rj=2\r[Other]\rKey=3"},
    {"cr_inside_crlf_file", "[s]\r\nk=1\rj=2\r\na=3\rb=4"},
    {"comments", "; top\r\n[s]\r\n;k=9\r\nk=2 ; note\r\n# j=3\r\nj=4\r\n//a=5\r\n"},
    {"lines_without_equals", "[s]\r\nk\r\nk=5\r\nplain\r\nj=6\r\n  \r\n"},
    {"blanks", "  [s]  \r\n  k  =  v  w  \r\n\tj\t=\t\"q\"\t\r\n[ Other ]\r\nKey=7\r\n"},
    {"gbk_names", "[\xD0\xD0\xC7\xE9]\r\n\xC3\xFB\xB3\xC6=\xD6\xB5\r\n[\x81\x41]\r\nk=1\r\n[\x81\x61]\r\nk=2\r\n"},
    {"gbk_brackets", "[\x81\x5D]\r\nk=1\r\n[a\x81\x5D"
                     "b]\r\nk=2\r\n[\x81\x5B]\r\nk=3\r\n\x81\x5B"
                     "s]\r\nk=4\r\n"},
    {"ideographic_space", "[s]\r\nk=\xD6\xB5\xA1\xA1\r\n\xA1\xA1j\xA1\xA1=\xA1\xA1"
                          "8\r\n"},
    {"wide_letters", "[\xA3\xC1\xA3\xC2]\r\nk=1\r\n[\xA6\xA1]\r\nk=2\r\n[\xA7\xA1]\r\nk=3\r\n[s]\r\n\xA3\xC1=4\r\n"},
    {"quotes", "[s]\r\nk=\"x\"\r\nj='y'\r\na=\"\r\nb=\"c'\r\nc=\"\"\r\nd=' 5 '\r\n"},
    {"numbers", "[s]\r\nk=0x1F\r\nj=-0x10\r\na=0o17\r\nb=0b101\r\nc=4294967295\r\nd=99999999999\r\n"
                "e= 12abc\r\nf=+7\r\ng=-\r\nh=1e3\r\ni=0X10\r\nl=000000000000000000000000000001\r\n"
                "m=\xD6\xB5"
                "5\r\nn=-2147483648\r\n"},
    {"repeats", "[s]\r\nk=1\r\nK=2\r\n[t]\r\nk=3\r\n[S]\r\nk=4\r\nj=5\r\n"},
    {"before_sections", "k=1\r\nj=2\r\n[]\r\nk=3\r\n[s]\r\nk=4\r\n"},
    {"broken_headers", "[s\r\nk=1\r\n[t]x=2\r\nk=3\r\n[u]]\r\nk=4\r\n[]]\r\nk=5\r\n"},
    {"controls", "[s]\r\nk=v\x1A\r\nj=w\x0B\x0C\r\na=\x1Cx\x1C\r\n"},
    {"long_values", "[s]\r\nk=abcdefghij\r\nj=\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\r\na=a\xD6\xD0"
                    "b\xCE\xC4\r\n"},
    {"empty_values", "[s]\r\nk=\r\nj=  \r\n=5\r\na= =\r\n"},
    {"empty_file", ""},
};

const char* const kSections[] = {"s",
                                 "S",
                                 " s ",
                                 "Other",
                                 "OTHER",
                                 "t",
                                 "u",
                                 "",
                                 "\xD0\xD0\xC7\xE9",
                                 "\x81\x41",
                                 "\x81\x61",
                                 "\x81\x5D",
                                 "a\x81\x5D"
                                 "b",
                                 "\x81\x5B",
                                 "\xA3\xE1\xA3\xE2",
                                 "\xA6\xC1",
                                 "\xA7\xD1",
                                 " Other ",
                                 "missing"};
const char* const kKeys[] = {"k",        "K", " k ", "j", "a", "b",   "c",     "d",  "e",   "f",   "g",
                             "h",        "i", "l",   "m", "n", "Key", "plain", ";k", "# j", "//a", "\xC3\xFB\xB3\xC6",
                             "\xA3\xE1", "",  " "};
const size_t kSizes[] = {1, 2, 3, 4, 5, 8, 256};
// The names a write is read back through (the write test reads fewer names than the read test).
const char* const kWrittenSections[] = {
    "s", "S", "Other", "", "brand new", "t", "\xA3\xE1\xA3\xE2", "\xA3\xC1\xA3\xC2", "\x81\x61", "\x81\x41"};
const char* const kWrittenKeys[] = {"k", "K", "j", "a", "plain", "fresh", "x", "Key", ""};

std::string TempFolder()
{
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    return std::string(base) + "zexw_ini_profile_" + std::to_string(GetCurrentProcessId()) + "\\";
}

std::string WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

std::string ProfileString(const std::string& file, const char* section, const char* key, const char* def, size_t size)
{
    std::vector<char> buffer(size + 1, '\0');
    GetPrivateProfileStringA(section, key, def, buffer.data(), static_cast<DWORD>(size), file.c_str());
    return std::string(buffer.data());
}

class IniDocumentProfile : public ::testing::Test {
protected:
    void SetUp() override { CreateDirectoryA(m_folder.c_str(), nullptr); }

    std::string Path(const std::string& name) { return m_folder + name + "_" + std::to_string(m_count++) + ".ini"; }

    // Every lookup of the table through the profile functions on file and through the document.
    void ExpectSameReads(const std::string& file, const CIniDocument& doc, const std::string& what)
    {
        for (const char* section : kSections) {
            for (const char* key : kKeys) {
                const std::string at = what + " [" + section + "] " + key;
                for (const char* def : {"def", "def  ", "\"q\""}) {
                    EXPECT_EQ(doc.GetString(section, key, def), ProfileString(file, section, key, def, 4096))
                        << at << " default " << def;
                }
                for (size_t size : kSizes)
                    EXPECT_EQ(doc.GetString(section, key, "", size), ProfileString(file, section, key, "", size))
                        << at << " size " << size;
                EXPECT_EQ(doc.GetInt(section, key, -77),
                          static_cast<int>(GetPrivateProfileIntA(section, key, -77, file.c_str())))
                    << at;
                EXPECT_EQ(doc.Has(section, key), ProfileString(file, section, key, "\x01", 8) != "\x01") << at;
            }
        }
    }

    std::string m_folder = TempFolder();
    static int m_count;
};

int IniDocumentProfile::m_count = 0;

// The file cases one by one, so the run can be shared out among several programs (the test's shards).
class IniDocumentProfileFile : public IniDocumentProfile, public testing::WithParamInterface<FileCase> {};

INSTANTIATE_TEST_SUITE_P(Files, IniDocumentProfileFile, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_P(IniDocumentProfileFile, ReadsEveryKeyAsTheProfileFunctions)
{
    const FileCase& c = GetParam();
    const std::string path = WriteFile(Path(c.name), c.text);
    ExpectSameReads(path, CIniDocument(c.text), c.name);
    CIniDocument loaded;
    EXPECT_TRUE(loaded.Load(path)) << c.name;
    EXPECT_EQ(loaded.Text(), CIniDocument(c.text).Text()) << c.name;
}

TEST_F(IniDocumentProfile, SectionEntriesAreTheProfileSection)
{
    for (const FileCase& c : kFiles) {
        const std::string path = WriteFile(Path(c.name), c.text);
        const CIniDocument doc(c.text);
        for (const char* section : kSections) {
            std::vector<char> buffer(65536, '\0');
            GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
            std::vector<std::string> expected;
            for (const char* entry = buffer.data(); *entry; entry += std::strlen(entry) + 1)
                if (std::strchr(entry, '=')) expected.push_back(entry);
            std::vector<std::string> got;
            for (const auto& e : doc.Entries(section)) got.push_back(e.first + "=" + e.second);
            EXPECT_EQ(got, expected) << c.name << " [" << section << "]";
        }
    }
}

struct WriteCase {
    const char* section;
    const char* key;
    const char* value;
};

const WriteCase kWrites[] = {
    {"s", "k", "new"},                   // an existing key
    {"S", " K ", "  lead and trail  "},  // names as the caller spells them, blanks around the value
    {"s", "fresh", "\xD6\xB5"},          // a new key at the end of its section
    {"brand new", "x", "1"},             // a new section
    {"", "k", "top"},                    // the keys above the first section
    {"s", "plain", "now"},               // a key written without '='
    {"s", "j", "two"},                   // the value it already has
    {"\xA3\xE1\xA3\xE2", "k", "wide"},   // a section named in the other case
    {"\x81\x61", "k", "gbk"},            // a name whose second byte is a letter
    {"s", "k", "\"quoted\""},
};

TEST_P(IniDocumentProfileFile, AKeySetThroughTheDocumentReadsBackAsOneSetByTheSystem)
{
    const FileCase& c = GetParam();
    for (const WriteCase& w : kWrites) {
        const std::string what = std::string(c.name) + " set [" + w.section + "] " + w.key;
        const std::string bySystem = WriteFile(Path(c.name), c.text);
        ASSERT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, bySystem.c_str())) << what;
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, bySystem.c_str());

        const std::string byDocument = WriteFile(Path(c.name), c.text);
        CIniDocument doc;
        doc.Load(byDocument);
        doc.SetString(w.section, w.key, w.value);
        ASSERT_TRUE(doc.Save(byDocument)) << what;

        // The system reads the document's file as it reads its own, and the document reads its
        // file as the system does.
        for (const char* section : kWrittenSections) {
            for (const char* key : kWrittenKeys) {
                const std::string at = what + " [" + section + "] " + key;
                const std::string read = ProfileString(byDocument, section, key, "def", 4096);
                EXPECT_EQ(read, ProfileString(bySystem, section, key, "def", 4096)) << at;
                EXPECT_EQ(doc.GetString(section, key, "def"), read) << at;
                EXPECT_EQ(doc.GetInt(section, key, -77),
                          static_cast<int>(GetPrivateProfileIntA(section, key, -77, byDocument.c_str())))
                    << at;
            }
        }
    }
}

TEST_F(IniDocumentProfile, WritingKeepsTheLinesItDoesNotKnow)
{
    const std::string text = "; note\r\n[A]\r\nkeep = as  is\r\nx=1\r\n\r\n[B]\r\ny=2\r\n";
    const std::string path = WriteFile(Path("keep"), text);
    CIniDocument doc;
    ASSERT_TRUE(doc.Load(path));
    doc.SetString("A", "x", "1");  // unchanged: the file stays as it was
    doc.SetString("b", "Y", "3");
    ASSERT_TRUE(doc.Save(path));
    CIniDocument back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Text(), "; note\r\n[A]\r\nkeep = as  is\r\nx=1\r\n\r\n[B]\r\ny=3\r\n");
    EXPECT_FALSE(back.Load(m_folder + "missing.ini"));
    EXPECT_EQ(back.Text(), "");
}

}  // namespace

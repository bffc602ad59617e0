// The uninstaller's reading of "uninstall.cfg" and its path check: what lies inside the installation
// folder is removed, everything else is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ini_document.h"
#include "uninstall/logic/uninstall_config.h"

namespace {

// Feeds literal strings to the uninstaller's decision functions and compares what comes back,
// planting no file or registry key. The checks follow the data: the command line yields the
// installation folder, the ini text becomes an UninstallConfig, and BuildUninstallWork joins
// folder and configuration into items that carry either a resolved path or a refusal. Progress,
// link targets and the closing message are checked after that. The entry, step and work list tests
// share kFolder, whose final backslash they rely on; it is constant, so the tests can run in any
// order.
const std::string kFolder = "C:\\Zex\\";

// The result is a normalised folder: slashes become backslashes, doubled separators and "." steps
// vanish, the drive letter is upper case, and one backslash ends it. Surrounding spaces and quotes
// are dropped, even a quote that is never closed. ".." is refused outright instead of being worked
// out, so "C:\Zex\..\Windows\" yields nothing although it names a real folder below the root.
TEST(UninstallCommandLine, FolderIsAFullPathBelowADriveRoot)
{
    struct Case {
        const char* line;
        const char* folder;  // "" refused
    } const cases[] = {
        {"C:\\Zex\\", "C:\\Zex\\"},
        {"C:\\Zex", "C:\\Zex\\"},
        {"\"C:\\Program Files\\Zex\\\"", "C:\\Program Files\\Zex\\"},
        {"  \"c:/Zex/sub/\"  ", "C:\\Zex\\sub\\"},
        {"\"C:\\Zex\\", "C:\\Zex\\"},
        {"C:\\Zex\\\\sub\\.\\", "C:\\Zex\\sub\\"},
        {"C:\\\xD6\xD0\\", "C:\\\xD6\xD0\\"},
        {"C:\\\xD5\x5C\\", "C:\\\xD5\x5C\\"},  // a GBK character whose second byte is "\"
        {"", ""},
        {"\"\"", ""},
        {"C:\\", ""},
        {"C:", ""},
        {"D:/", ""},
        {"Zex\\", ""},
        {"\\Zex\\", ""},
        {"C:Zex\\", ""},
        {"\\\\server\\share\\Zex\\", ""},
        {"\\\\?\\C:\\Zex\\", ""},
        {"\\\\.\\C:\\Zex\\", ""},
        {"C:\\Zex\\..\\", ""},
        {"C:\\Zex\\..\\Windows\\", ""},
        {"C:\\Zex:stream\\", ""},
        {"C:\\Zex\\*\\", ""},
        {"C:\\NUL\\", ""},
        {"1:\\Zex\\", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(InstallFolderFromCommandLine(c.line), c.folder) << c.line;
}

// Folder and entry are compared step by step, not as text prefixes, which is why "C:\Zexx\a.txt"
// fails. A final dot or space is refused because Windows drops it and would open a different name
// than the one checked. Device names count with an extension too, but "com10" is an ordinary name.
// In GBK the pair D5 5C is one character, while D5 followed by "/" is no character at all; taking
// that slash as a second byte would hide the ".." steps behind it.
TEST(UninstallEntry, InsideTheFolderOrRefused)
{
    struct Case {
        const char* entry;
        // Tells whether the installation folder may itself be the answer: "C:\Zex" passes with
        // true and is refused with false. A drive root stays refused either way.
        bool folderItself;
        const char* path;  // nullptr: refused
    } const cases[] = {
        {"C:\\Zex\\a.ocx", false, "C:\\Zex\\a.ocx"},
        {"c:/zex/Sub/b.dll", false, "C:\\zex\\Sub\\b.dll"},
        {"C:\\ZEX\\sub\\\\c.txt", false, "C:\\ZEX\\sub\\c.txt"},
        {"C:\\Zex\\.\\d.txt", false, "C:\\Zex\\d.txt"},
        {"C:\\Zex\\sub\\", true, "C:\\Zex\\sub"},
        {"C:\\Zex", true, "C:\\Zex"},
        {"C:\\Zex\\", true, "C:\\Zex"},
        {"C:\\Zex", false, nullptr},
        {"C:\\Zex\\\xD5\x5C\\e.txt", false, "C:\\Zex\\\xD5\x5C\\e.txt"},
        {"C:\\Zex\\..\\outside.txt", false, nullptr},
        {"C:\\Zex\\sub\\..\\..\\outside.txt", false, nullptr},
        {"..\\outside.txt", false, nullptr},
        {"a.txt", false, nullptr},
        {"\\Zex\\a.txt", false, nullptr},
        {"C:Zex\\a.txt", false, nullptr},
        {"C:\\", true, nullptr},
        {"C:\\Zexx\\a.txt", false, nullptr},
        {"C:\\Ze\\a.txt", false, nullptr},
        {"D:\\Zex\\a.txt", false, nullptr},
        {"\\\\server\\share\\a.txt", false, nullptr},
        {"\\\\?\\C:\\Zex\\a.txt", false, nullptr},
        {"\\\\.\\C:\\Zex\\a.txt", false, nullptr},
        {"//?/C:/Zex/a.txt", false, nullptr},
        {"C:\\Zex\\a.txt:stream", false, nullptr},
        {"C:\\Zex\\a.txt::$DATA", false, nullptr},
        {"C:\\Zex\\*.*", false, nullptr},
        {"C:\\Zex\\a?.txt", false, nullptr},
        {"C:\\Zex\\a.txt.", false, nullptr},
        {"C:\\Zex\\a.txt ", false, nullptr},
        {"C:\\Zex\\...\\a.txt", false, nullptr},
        {"C:\\Zex\\con", false, nullptr},
        {"C:\\Zex\\NUL.txt", false, nullptr},
        {"C:\\Zex\\com1", false, nullptr},
        {"C:\\Zex\\lpt9.log", false, nullptr},
        {"C:\\Zex\\com10", false, "C:\\Zex\\com10"},
        {"C:\\Zex\\a\tb", false, nullptr},
        {"C:\\Zex\\\xD5", false, nullptr},  // half a character
        {"C:\\Zex\\\xD5/..\\..\\x.txt", false, nullptr},
        {"C:\\Zex\\\xD5\x7F", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        // Preset so that each row starts from the same text. After a refusal the content is not
        // checked, so this test promises callers nothing about it.
        std::string path = "unchanged";
        const bool inside = ResolveUninstallEntry(kFolder, c.entry, kUninstallPathField, c.folderItself, &path);
        EXPECT_EQ(inside, c.path != nullptr) << c.entry;
        // A refused row holds a null pointer here, which must not reach a comparison with a
        // std::string.
        if (c.path) {
            EXPECT_EQ(path, c.path) << c.entry;
        }
    }
}

// The limit counts bytes and includes the field's full length. Cutting a longer entry would
// produce the path of some other file, which might exist and be deleted in its place.
TEST(UninstallEntry, LongerThanItsFieldIsRefusedNeverCut)
{
    // Builds a path of exactly the given length: 7 bytes of "C:\Zex\" and length - 7 letters. A
    // length below 7 would wrap around, as size_t has no negative values.
    const auto entryOf = [](size_t length) { return kFolder + std::string(length - kFolder.size(), 'a'); };
    std::string path;
    for (const size_t field : {kUninstallPathField, kUninstallFolderField}) {
        EXPECT_TRUE(ResolveUninstallEntry(kFolder, entryOf(field - 1), field, false, &path)) << field;
        EXPECT_TRUE(ResolveUninstallEntry(kFolder, entryOf(field), field, false, &path)) << field;
        // The entry of full length comes back whole, which shows that nothing was dropped at the
        // limit.
        EXPECT_EQ(path, entryOf(field));
        EXPECT_FALSE(ResolveUninstallEntry(kFolder, entryOf(field + 1), field, false, &path)) << field;
    }
}

// Letter case is folded only for single-byte characters, so the comparison has to advance
// character by character. Lowering every byte would turn 0x41 into 0x61 inside a pair and make two
// different files equal.
TEST(UninstallPaths, SameWithoutCaseButGbkBytesAsTheyAre)
{
    EXPECT_TRUE(SameUninstallPath("C:\\Zex\\A.TXT", "c:\\zex\\a.txt"));
    EXPECT_FALSE(SameUninstallPath("C:\\Zex\\a.txt", "C:\\Zex\\a.txt2"));
    // 0xD5 0x41 and 0xD5 0x61 are two different characters, not "A" and "a".
    EXPECT_FALSE(SameUninstallPath("C:\\\xD5\x41", "C:\\\xD5\x61"));
    EXPECT_TRUE(SameUninstallPath("C:\\\xD5\x41", "c:\\\xD5\x41"));
}

// Lists each level from just below the folder down to the path itself, outermost first and without
// final separators. The folder is not among them.
TEST(UninstallPaths, StepsBelowTheFolderDownToThePath)
{
    EXPECT_EQ(UninstallPathSteps(kFolder, "C:\\Zex\\a\\b\\c.txt"),
              (std::vector<std::string>{"C:\\Zex\\a", "C:\\Zex\\a\\b", "C:\\Zex\\a\\b\\c.txt"}));
    // An empty list has two meanings: the path is the folder itself, as here, or it lies outside,
    // as in the next check. A caller cannot tell them apart from the result.
    EXPECT_EQ(UninstallPathSteps(kFolder, "C:\\Zex"), std::vector<std::string>{});
    EXPECT_EQ(UninstallPathSteps(kFolder, "C:\\Other\\a"), std::vector<std::string>{});
}

// The part after the last backslash must be a complete GUID in braces, 38 characters with
// hexadecimal digits in either case. A final backslash leaves an empty last part and a doubled one
// an empty middle part; both are refused. "/" does not separate registry keys. The last two rows
// differ by one byte of prefix, which is where the length limit turns an accepted key into a
// refused one.
TEST(UninstallKeys, ToolKeyOnlyWhenItsLastPartIsABracedGuid)
{
    struct Case {
        std::string key;
        bool deletable;
    } const cases[] = {
        {kUninstallDefaultToolKey, true},
        {"SOFTWARE\\Tool\\{0A1b2C3d-0000-1111-2222-333344445555}", true},
        {"SOFTWARE\\Tool\\{0A1b2C3d-0000-1111-2222-333344445555}\\", false},
        {"SOFTWARE\\Tool\\NotAGuid", false},
        {"SOFTWARE", false},
        {"", false},
        {"SOFTWARE\\{0A1b2C3d-0000-1111-2222-33334444555}", false},
        {"SOFTWARE\\{0A1b2C3d-0000-1111-2222-33334444555G}", false},
        {"SOFTWARE\\0A1b2C3d-0000-1111-2222-333344445555", false},
        {"SOFTWARE\\\\{0A1b2C3d-0000-1111-2222-333344445555}", false},
        {"SOFTWARE/{0A1b2C3d-0000-1111-2222-333344445555}", false},
        {std::string(kUninstallToolKeyField - 39, 'a') + "\\" + kUninstallDefaultToolKey, true},
        {std::string(kUninstallToolKeyField - 38, 'a') + "\\" + kUninstallDefaultToolKey, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsToolKeyDeletable(c.key), c.deletable) << c.key;
}

// The title has to stay a single key name below the list key, and "" is the answer when it cannot.
TEST(UninstallKeys, ListKeyOfTheTitle)
{
    EXPECT_EQ(UninstallListKeyOf("Zex"), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zex");
    // The 0x5C here is the second byte of a character, so it does not count as a separator as the
    // one in "a\b" does.
    EXPECT_EQ(UninstallListKeyOf("\xD5\x5C"), std::string(kUninstallListKey) + "\xD5\x5C");
    // Without this refusal the result would be the bare list key, the parent of every program's
    // uninstall entry.
    EXPECT_EQ(UninstallListKeyOf(""), "");
    EXPECT_EQ(UninstallListKeyOf("a\\b"), "");
    EXPECT_EQ(UninstallListKeyOf(std::string(kUninstallTitleField + 1, 't')), "");
}

// The counts decide how many numbered entries are read. An entry that is blank (OCX01) or absent
// (FILE01) still takes its place as an empty string, so FILE02 stays at index 2.
TEST(UninstallConfigReader, FieldsCountsAndDefaults)
{
    const CIniDocument doc("[HEADER]\r\nTITLE=\xD5\xC7\xB7\xC9\r\n"
                           "[IETOOLBAR]\r\nTOOLFLAG=1\r\n"
                           "[OCX]\r\nOCXNUM=2\r\nOCX00=C:\\Zex\\a.ocx\r\nOCX01=\r\n"
                           "[FILE]\r\nFILENUM=3\r\nFILE00=C:\\Zex\\a.txt\r\nFILE02=C:\\Zex\\c.txt\r\n"
                           "[FOLDER]\r\nFOLDERNUM=-4\r\nFOLDER00=C:\\Zex\r\n");
    const UninstallConfig config = ReadUninstallConfig(doc);
    EXPECT_EQ(config.title, "\xD5\xC7\xB7\xC9");
    EXPECT_TRUE(config.toolFlag);
    // The document has no TOOLKEY, so the default key steps in.
    EXPECT_EQ(config.toolKey, kUninstallDefaultToolKey);
    EXPECT_EQ(config.controls, (std::vector<std::string>{"C:\\Zex\\a.ocx", ""}));
    EXPECT_EQ(config.files, (std::vector<std::string>{"C:\\Zex\\a.txt", "", "C:\\Zex\\c.txt"}));
    // FOLDERNUM=-4 counts as none, and FOLDER00 is not read although it is present.
    EXPECT_EQ(config.folderCount, 0);
    EXPECT_TRUE(config.folders.empty());

    const UninstallConfig empty = ReadUninstallConfig(CIniDocument(""));
    EXPECT_EQ(empty.title, "");
    EXPECT_FALSE(empty.toolFlag);
    EXPECT_EQ(empty.ocxCount + empty.fileCount + empty.folderCount, 0);

    // The largest 32-bit int is cut to the maximum, which bounds the list a damaged file can
    // demand. The list still has one string per counted entry, although no OCX entry exists.
    const UninstallConfig huge = ReadUninstallConfig(CIniDocument("[OCX]\nOCXNUM=2147483647\n"));
    EXPECT_EQ(huge.ocxCount, kUninstallMaxEntries);
    EXPECT_EQ(huge.controls.size(), static_cast<size_t>(kUninstallMaxEntries));
}

// A title one byte too long becomes empty, not shortened: a shortened one would name another
// program's keys. An empty title in turn makes the whole configuration count as damaged.
TEST(UninstallConfigReader, TitleLongerThanItsFieldIsBroken)
{
    const std::string fits(kUninstallTitleField, 't');
    EXPECT_EQ(ReadUninstallConfig(CIniDocument("[HEADER]\nTITLE=" + fits + "\n")).title, fits);
    EXPECT_EQ(ReadUninstallConfig(CIniDocument("[HEADER]\nTITLE=" + fits + "t\n")).title, "");
}

TEST(UninstallWorkList, OrderRefusalsAndTheConfigurationItself)
{
    UninstallConfig config;
    config.title = "Zex";
    // Counts and lists are separate fields, so a configuration filled by hand has to keep them in
    // step.
    config.ocxCount = 2;
    config.controls = {"C:\\Zex\\a.ocx", "C:\\Windows\\system32\\b.ocx"};
    config.fileCount = 6;
    config.files = {"C:\\Zex\\one.txt",      "",
                    "c:/ZEX/Uninstall.CFG",  "C:\\Zex\\..\\outside.txt",
                    "C:\\Zex\\sub\\two.txt", "C:\\Zex\\uninstall.cfg"};
    config.folderCount = 4;
    config.folders = {"C:\\Zex", "C:\\Zex\\sub", "", "C:\\"};
    const UninstallWork work = BuildUninstallWork(kFolder, config);
    // The total is 2 + 6 + 4 from the counts, although only 2 + 3 + 3 items remain once empty
    // entries and the configuration file are left out.
    EXPECT_EQ(work.total, 12u);

    // Stops the test here on a wrong size, since the checks below index into the list.
    ASSERT_EQ(work.controls.size(), 2u);
    EXPECT_EQ(work.controls[0].path, "C:\\Zex\\a.ocx");
    EXPECT_FALSE(work.controls[0].refused);
    EXPECT_TRUE(work.controls[1].refused);
    EXPECT_EQ(work.controls[1].path, "");

    ASSERT_EQ(work.files.size(), 3u);  // the empty entry and both spellings of the configuration are left out
    EXPECT_EQ(work.files[0].path, "C:\\Zex\\one.txt");
    EXPECT_TRUE(work.files[1].refused);
    // A refused item keeps the text as it was listed, while its path stays empty.
    EXPECT_EQ(work.files[1].entry, "C:\\Zex\\..\\outside.txt");
    EXPECT_EQ(work.files[2].path, "C:\\Zex\\sub\\two.txt");

    ASSERT_EQ(work.folders.size(), 3u);  // last entry first
    EXPECT_TRUE(work.folders[0].refused);
    EXPECT_EQ(work.folders[1].path, "C:\\Zex\\sub");
    EXPECT_EQ(work.folders[2].path, "C:\\Zex");
    // Refusal and an empty path always go together, so code that holds a non-empty path has one
    // that passed the check.
    for (const auto& items : {work.controls, work.files, work.folders})
        for (const UninstallItem& item : items) EXPECT_EQ(item.refused, item.path.empty()) << item.entry;
}

// Folders are removed deepest first whatever the list's order: a list written child first, or a parent
// between its children, leaves no folder for its turn while one below it is still there. A GBK name
// whose second byte is "\" is one step, not two.
TEST(UninstallWorkList, FoldersDeepestFirstWhateverTheOrder)
{
    struct Case {
        std::vector<std::string> listed;
        std::vector<std::string> removed;
    };
    const std::string gbk = "C:\\Zex\\\xB1\x5C\xB1\x5C";
    // In the second row a\b is two steps below the folder and goes first; a and c are one step
    // below and swap, because among equal depths the later entry goes first. In the third row gbk
    // is one step. Counting its two inner 0x5C bytes as separators would make it three steps and
    // wrongly put it before a\b.
    const Case cases[] = {
        {{"C:\\Zex\\sub\\deep", "C:\\Zex", "C:\\Zex\\sub"}, {"C:\\Zex\\sub\\deep", "C:\\Zex\\sub", "C:\\Zex"}},
        {{"C:\\Zex\\a", "C:\\Zex", "C:\\Zex\\a\\b", "C:\\Zex\\c"},
         {"C:\\Zex\\a\\b", "C:\\Zex\\c", "C:\\Zex\\a", "C:\\Zex"}},
        {{"C:\\Zex\\a\\b", gbk}, {"C:\\Zex\\a\\b", gbk}},
    };
    for (const Case& c : cases) {
        UninstallConfig config;
        config.title = "Zex";
        config.folderCount = static_cast<int>(c.listed.size());
        config.folders = c.listed;
        const UninstallWork work = BuildUninstallWork(kFolder, config);
        std::vector<std::string> removed;
        for (const UninstallItem& item : work.folders) removed.push_back(item.path);
        EXPECT_EQ(removed, c.removed) << c.listed.front();
    }
}

// Cuts at the last real separator. The folder loses its final backslash except at a drive root,
// where "C:" alone would mean the current directory of that drive. A root has no leaf and a bare
// name has no folder, so neither can be split.
TEST(UninstallWorkList, ALeafAndItsFolder)
{
    struct Case {
        const char* path;
        bool split;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Zex\\gone.lnk", true, "C:\\Zex", "gone.lnk"},
        {"C:\\top.txt", true, "C:\\", "top.txt"},
        {"C:\\Zex\\\xB1\x5C", true, "C:\\Zex", "\xB1\x5C"},  // the "\" inside a GBK character is no separator
        {"C:\\", false, "", ""},
        {"gone.lnk", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string folder, name;
        EXPECT_EQ(SplitUninstallLeaf(c.path, &folder, &name), c.split) << c.path;
        // On failure the two outputs are left unchecked.
        if (!c.split) continue;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

// The percentage is rounded down (2 of 3 gives 66), held at 100 when done passes the total, and 0
// for a total of 0. With 4000000000 of 4000000000 the product with 100 exceeds 32 bits, so it
// needs wider arithmetic to reach 100.
TEST(UninstallWorkList, Progress)
{
    struct Case {
        unsigned done, total;
        int percent;
    } const cases[] = {{0, 0, 0},          {5, 0, 0},   {0, 3, 0},   {1, 3, 33},
                       {2, 3, 66},         {3, 3, 100}, {4, 3, 100}, {4000000000u, 4000000000u, 100},
                       {1, 4000000000u, 0}};
    for (const Case& c : cases) EXPECT_EQ(UninstallProgress(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

// Where an entry leads once the system followed its links, against where the folder itself leads.
TEST(UninstallFinalPath, InsideTheFolderAsTheSystemResolvesIt)
{
    // Both sides are paths as the system reports them, normally with "\\?\" in front, which is
    // ignored whether or not the entry has it. The device form "\\.\" and network paths are
    // refused. Comparing against the unresolved folder would go wrong when that folder is itself a
    // link, as in the D:\Real rows.
    struct Case {
        const char* folder;
        const char* entry;
        bool folderItself;
        bool inside;
    } const cases[] = {
        {"\\\\?\\C:\\Zex", "\\\\?\\C:\\Zex\\a.txt", false, true},
        {"\\\\?\\C:\\Zex", "\\\\?\\c:\\ZEX\\sub\\b.dll", false, true},
        {"\\\\?\\C:\\Zex", "C:\\Zex\\a.txt", false, true},
        {"\\\\?\\C:\\Zex", "\\\\?\\C:\\Zex", true, true},
        {"\\\\?\\C:\\Zex", "\\\\?\\C:\\Zex", false, false},
        // A link inside the folder that leads outside it.
        {"\\\\?\\C:\\Zex", "\\\\?\\C:\\outside.txt", false, false},
        {"\\\\?\\C:\\Zex", "\\\\?\\C:\\Zexx\\a.txt", false, false},
        {"\\\\?\\C:\\Zex", "\\\\?\\Z:\\tmp\\outside.txt", false, false},
        {"\\\\?\\C:\\Zex", "\\\\?\\UNC\\host\\share\\a.txt", false, false},
        {"\\\\?\\C:\\Zex", "\\\\.\\C:\\Zex\\a.txt", false, false},
        {"\\\\?\\C:\\Zex", "", false, false},
        // The folder itself reached through a link: its entries lie where it leads.
        {"\\\\?\\D:\\Real\\Zex", "\\\\?\\D:\\Real\\Zex\\a.txt", false, true},
        {"\\\\?\\D:\\Real\\Zex", "\\\\?\\C:\\Zex\\a.txt", false, false},
        // A folder that could not be resolved holds nothing.
        {"", "\\\\?\\C:\\Zex\\a.txt", false, false},
        {"\\\\?\\C:\\", "\\\\?\\C:\\a.txt", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UninstallFinalPathWithin(c.folder, c.entry, c.folderItself), c.inside) << c.folder << " " << c.entry;
}

TEST(UninstallOutcome, NothingListedIsDamagedAndWhatStaysIsNamed)
{
    UninstallConfig config;
    EXPECT_TRUE(UninstallListsNothing(config));
    // The count alone decides: the list of folders is still empty here.
    config.folderCount = 1;
    EXPECT_FALSE(UninstallListsNothing(config));

    EXPECT_EQ(UninstallLeftMessage({"C:\\Zex\\a.dll"}), "卸载未完成! 有1个文件或目录未能删除:\r\nC:\\Zex\\a.dll");
    std::vector<std::string> many;
    // Makes two paths more than the message names: f0 to f11. The heading counts all 12, but the
    // names end at f9 and a line of dots stands for f10 and f11.
    for (size_t i = 0; i < kUninstallLeftNamed + 2; ++i) many.push_back("C:\\Zex\\f" + std::to_string(i));
    const std::string text = UninstallLeftMessage(many);
    // A search backwards that may start only at position 0, so it tests that the text begins with
    // the heading.
    EXPECT_EQ(text.rfind("卸载未完成! 有12个文件或目录未能删除:", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nC:\\Zex\\f9"), std::string::npos);
    EXPECT_EQ(text.find("C:\\Zex\\f10"), std::string::npos);
    // Eight bytes: the line break and six dots.
    EXPECT_EQ(text.substr(text.size() - 8), "\r\n......");
}

}  // namespace

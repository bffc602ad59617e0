// The upgrade program's command line, its update list, the names it accepts and the 1721 transfer rules.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "upgrade/logic/md5.h"
#include "upgrade/logic/upgrade_rules.h"

namespace {

// These tests follow an upgrade through its decisions: the command line gives the address of an
// update list, the list is compared with the digests of the installed files, and the 1721 rules
// build requests and take the answers chunk by chunk. Names from a list or a request have to stay
// below their folder. The installed files are a map from full path to digest, handed over through
// TestContext, and Transfer plays the host for the chunk rules. Each SplitCase pairs a command
// line with the parts it must yield.
struct SplitCase {
    const char* line;
    std::vector<std::string> parts;
};

TEST(UpgradeCommandLine, SplitsTheArgumentIntoItsThreeParts)
{
    // The last three characters of the address give way to txt whatever they are: zexw.zip becomes
    // zexw.txt, zexw without an extension becomes ztxt, and a alone becomes txt. The third part
    // keeps any further ampersands, but the line ends at the next space, so extra is dropped. A
    // quoted program path is skipped whole, spaces included.
    const SplitCase cases[] = {
        {"brisklift http://h/up/zexw.zip&zexw&6.00", {"http://h/up/zexw.txt", "zexw", "6.00"}},
        {"brisklift http://h/up/zexw.exe&zexw&6.00", {"http://h/up/zexw.txt", "zexw", "6.00"}},
        // The address keeps its case; the program name and the version are taken in lower case.
        {"BRISKLIFT HTTP://H/ZexW.ZIP&ZexW&6.00", {"HTTP://H/ZexW.txt", "zexw", "6.00"}},
        {"brisklift http://Up.Example/Hoist/ZexW3_TCPIP.zip&ZEXW&6.00B",
         {"http://Up.Example/Hoist/ZexW3_TCPIP.txt", "zexw", "6.00b"}},
        {"brisklift http://h/Up/ZexW.ZIP&zexw&6.00&More", {"http://h/Up/ZexW.txt", "zexw", "6.00&more"}},
        {"brisklift http://h/zexw&zexw&6.00", {"http://h/ztxt", "zexw", "6.00"}},
        {"brisklift", {}},
        {"  brisklift   ", {}},
        {"brisklift http://h/zexw.zip&zexw", {"http://h/zexw.txt"}},
        {"brisklift http://h/zexw.zip", {"http://h/zexw.txt"}},
        {"brisklift a&b&c&d", {"txt", "b", "c&d"}},
        {"\"C:\\Program Files\\Zex W\\brisklift.exe\" http://h/zexw.zip&zexw&6.00",
         {"http://h/zexw.txt", "zexw", "6.00"}},
        {"\"C:\\Zex W\\brisklift.exe\"", {}},
        {"brisklift http://h/zexw.zip&zexw&6.00 extra", {"http://h/zexw.txt", "zexw", "6.00"}},
    };
    for (const SplitCase& c : cases) {
        // The vector starts filled, so a split that finds no parts must also clear what an earlier
        // call left there.
        std::vector<std::string> parts{"left over"};
        EXPECT_EQ(SplitUpgradeCommandLine(c.line, &parts), static_cast<int>(c.parts.size())) << c.line;
        EXPECT_EQ(parts, c.parts) << c.line;
    }
}

TEST(UpgradeCommandLine, LaunchTakesTheAddressOrSaysWhyNot)
{
    UpgradeLaunch ok = ParseUpgradeLaunch("brisklift http://127.0.0.1:8080/up/zexw.zip&ZexW&6.00");
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.infoAddress, "http://127.0.0.1:8080/up/zexw.txt");
    // The package name comes from the file name in the address and the client name from the second
    // part; they agree here only because both are zexw.
    EXPECT_EQ(ok.packageName, "zexw");
    EXPECT_EQ(ok.clientName, "zexw");
    EXPECT_EQ(ok.clientVersion, "6.00");

    // A case-sensitive server gets the names it published.
    UpgradeLaunch cased = ParseUpgradeLaunch("brisklift https://Up.Example/Hoist/ZexW3_TCPIP.ZIP&ZexW&6.00");
    EXPECT_EQ(cased.error, "");
    EXPECT_EQ(cased.infoAddress, "https://Up.Example/Hoist/ZexW3_TCPIP.txt");
    // The package name keeps the case of the address, while the client name, typed as ZexW, comes
    // out in lower case.
    EXPECT_EQ(cased.packageName, "ZexW3_TCPIP");
    EXPECT_EQ(cased.clientName, "zexw");

    const std::map<std::string, std::string> failures = {
        {"brisklift", "启动参数错误!"},
        {"brisklift http://h/zexw.zip&zexw", "启动参数错误!"},
        {"brisklift zexw.zip&zexw&6.00", "升级地址错误!"},
        {"brisklift http://h/zexw&zexw&6.00", "升级文件无扩展名!"},
        // Only a web address is fetched.
        {"brisklift file:///C:/zexw/zexw.zip&zexw&6.00", "升级地址错误!"},
        {"brisklift C:\\zexw/zexw.zip&zexw&6.00", "升级地址错误!"},
        {"brisklift \\\\host\\share/zexw.zip&zexw&6.00", "升级地址错误!"},
        {"brisklift http:/h/zexw.zip&zexw&6.00", "升级地址错误!"},
        {"brisklift ftp://h/zexw.zip&zexw&6.00", "升级地址错误!"},
    };
    for (const auto& [line, error] : failures) EXPECT_EQ(ParseUpgradeLaunch(line).error, error) << line;
}

TEST(UpgradeNames, OnlyNamesBelowTheProgramFolderPass)
{
    for (const char* name : {"zexw.exe", "sub\\a.dll", "sub/b.dll", "a.b.c", "Updater.dll", "数据\\x.dat"})
        EXPECT_TRUE(IsSafeUpdateName(name)) << name;
    // Windows opens a device for CON, nul.txt or lpt1 in whatever folder they are named, and a
    // colon selects a drive or a stream of a file. The Update folder is closed to lists, in any
    // case and with either slash, because the journal and the backups that undo a broken
    // replacement lie there.
    for (const char* name : {"",
                             "..\\..\\x.dll",
                             "..",
                             "sub\\..\\..\\x",
                             "C:\\x.dll",
                             "c:x.dll",
                             "\\x.dll",
                             "/x.dll",
                             "\\\\server\\share\\x",
                             "a.dll:stream",
                             "CON",
                             "sub\\nul.txt",
                             "lpt1",
                             "sub\\",
                             "a\\\\b",
                             ". .\\x",
                             "Update\\replace.jnl",
                             "update/x.dll",
                             "sub/",
                             "a\\:b",
                             "a\tb"})
        EXPECT_FALSE(IsSafeUpdateName(name)) << name;
    // The length alone: 180 bytes pass, 181 not.
    EXPECT_TRUE(IsSafeUpdateName(std::string(176, 'a') + ".dll"));
    EXPECT_FALSE(IsSafeUpdateName(std::string(177, 'a') + ".dll"));
    // The upgrade's own folder only: a name that starts alike is another file.
    EXPECT_TRUE(IsSafeUpdateName("updater\\x.dll"));
    EXPECT_TRUE(IsSafeUpdateName("update.dll"));
    // A digest is exactly 32 hex digits in either case; the two refusals are one digit too few,
    // and the right length with a g at its end.
    EXPECT_TRUE(IsDigestText("0123456789abcdefABCDEF0123456789"));
    EXPECT_FALSE(IsDigestText("0123456789abcdefABCDEF012345678"));
    EXPECT_FALSE(IsDigestText("0123456789abcdefABCDEF012345678g"));
}

// ---- update.ini -----------------------------------------------------------------------------------------

UpdateListContext TestContext(std::map<std::string, std::string>* installed)
{
    UpdateListContext c;
    c.infoAddress = "http://h/up/zexw.txt";
    c.clientVersion = "6.00";
    c.programFolder = "C:\\zexw\\";
    c.workFolder = "C:\\temp\\zexupdate\\";
    c.backupFolder = "Update\\2026121319_bak\\";
    // The lambda keeps the pointer, not a copy, so the map must outlive the context. A path that
    // is not in the map answers like a file that is not on disk.
    c.fileDigest = [installed](const std::string& path) {
        auto it = installed->find(path);
        return it == installed->end() ? MissingFileDigest() : it->second;
    };
    return c;
}

std::string ThreeFileList(const char* eol, const char* version = "6.10")
{
    const std::string a = Md5Hex("new a", 5), b = Md5Hex("new b", 5), c = Md5Hex("new c", 5);
    std::string text;
    // The order of the lines is the format: version, file count and base address, then name, size,
    // description and digest for each file. Whatever follows the last counted file is notes, here
    // two lines.
    for (std::string line :
         {std::string(version), std::string("3"), std::string("http://h/up/files"), std::string("\\zexw.exe"),
          std::string("1024"), std::string("主程序"), a, std::string("sub\\b.dll"), std::string("2048"),
          std::string("库"), b, std::string("new.dat"), std::string("5"), std::string("新文件"), c,
          std::string("第一行"), std::string("第二行")})
        text += line + eol;
    return text;
}

TEST(UpdateInfo, ListModeTakesTheFilesWhoseDigestsDiffer)
{
    // zexw.exe has another digest, sub\b.dll has the listed one and new.dat is absent, so two of
    // the three files are due.
    std::map<std::string, std::string> installed = {{"C:\\zexw\\zexw.exe", Md5Hex("old a", 5)},
                                                    {"C:\\zexw\\sub\\b.dll", Md5Hex("new b", 5)}};
    const UpdateList list = ParseUpdateInfo(ThreeFileList("\r\n"), TestContext(&installed));
    ASSERT_EQ(list.result, UpdateListResult::Upgrade) << list.message;
    EXPECT_EQ(list.listMode, 1);
    ASSERT_EQ(list.records.size(), 2u);  // sub\b.dll is installed already
    const UpdateFileRecord& r = list.records[0];
    // The list names it \zexw.exe; the leading backslash is dropped before the name is joined to
    // any folder or address.
    EXPECT_EQ(r.name, "zexw.exe");
    // The base address has no slash at its end, so one is put between it and the name.
    EXPECT_EQ(r.address, "http://h/up/files/zexw.exe");
    EXPECT_EQ(r.localPath, "C:\\zexw\\zexw.exe");
    EXPECT_EQ(r.tempPath, "C:\\temp\\zexupdate\\zexw.exe");
    EXPECT_EQ(r.backupPath, "C:\\zexw\\Update\\2026121319_bak\\zexw.exe");
    EXPECT_EQ(r.size, 1024u);
    EXPECT_EQ(r.md5, Md5Hex("new a", 5));
    EXPECT_EQ(r.description, "主程序");
    EXPECT_EQ(list.records[1].name, "new.dat");  // missing locally: 32 zeros differ
    // 1024 for zexw.exe plus 5 for new.dat; the 2048 bytes of the skipped file do not count.
    EXPECT_EQ(list.totalBytes, 1029u);
    EXPECT_EQ(list.notes, "第一行\r\n第二行\r\n");
}

TEST(UpdateInfo, LowerCaseDigestsLfLinesAndEqualVersions)
{
    std::map<std::string, std::string> installed = {{"C:\\zexw\\sub\\b.dll", Md5Hex("new b", 5)}};
    // The list has the client's own version, 6.00, which still leads to a comparison of the files.
    std::string text = ThreeFileList("\n", "6.00");
    const std::string upper = Md5Hex("new b", 5);
    std::string lower = upper;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Only the digest of sub\b.dll turns to lower case. Were digests compared by case, the
    // installed file would seem changed and a third record would appear.
    text.replace(text.find(upper), upper.size(), lower);
    const UpdateList list = ParseUpdateInfo(text, TestContext(&installed));
    ASSERT_EQ(list.result, UpdateListResult::Upgrade);
    ASSERT_EQ(list.records.size(), 2u);
    EXPECT_EQ(list.records[1].name, "new.dat");
    // The notes come out with CR LF although this list has bare LF line ends.
    EXPECT_EQ(list.notes, "第一行\r\n第二行\r\n");

    // With all three digests equal the result stays Upgrade and the records are empty, so a caller
    // has to look at both before it fetches anything.
    installed["C:\\zexw\\zexw.exe"] = Md5Hex("new a", 5);
    installed["C:\\zexw\\new.dat"] = Md5Hex("new c", 5);
    const UpdateList current = ParseUpdateInfo(text, TestContext(&installed));
    EXPECT_EQ(current.result, UpdateListResult::Upgrade);
    EXPECT_TRUE(current.records.empty());
}

TEST(UpdateInfo, NewerClientNeedsNoUpgrade)
{
    std::map<std::string, std::string> installed;
    // No file is installed, so every digest would differ; the older version 5.99 settles it before
    // the files matter.
    const UpdateList list = ParseUpdateInfo(ThreeFileList("\r\n", "5.99"), TestContext(&installed));
    EXPECT_EQ(list.result, UpdateListResult::NotNeeded);
    EXPECT_EQ(list.message, "不需要升级!");
}

TEST(UpdateInfo, PackageModeNamesTheZipBesideTheInfoFile)
{
    // Only the file name's extension changes: folders named ".txt" and the case of every name stay.
    const std::pair<const char*, const char*> packages[] = {
        {"http://h/up/zexw.txt", "http://h/up/zexw.zip"},
        {"http://h/a.txt.d/zexw.txt", "http://h/a.txt.d/zexw.zip"},
        {"http://h/up.txt/zexw.txt", "http://h/up.txt/zexw.zip"},
        {"http://H/Up/ZexW.txt", "http://H/Up/ZexW.zip"},
        {"http://h/up/zexw.v2.txt", "http://h/up/zexw.v2.zip"},
        {"http://h/up.d/ztxt", "http://h/up.d/ztxt.zip"},
    };
    // The last pair has a dot in a folder but none in its file name, so .zip is appended instead
    // of replacing an extension.
    for (const auto& [info, package] : packages) EXPECT_EQ(PackageAddress(info), package) << info;

    std::map<std::string, std::string> installed;
    UpdateListContext context = TestContext(&installed);
    context.infoAddress = "http://h/a.txt.d/ZexW.txt";
    // A count of 0 selects the package; the lines after it are read neither as files nor as notes.
    const UpdateList list = ParseUpdateInfo("6.10\r\n0\r\nignored\r\n", context);
    ASSERT_EQ(list.result, UpdateListResult::Upgrade);
    EXPECT_EQ(list.listMode, 0);
    ASSERT_EQ(list.records.size(), 1u);
    EXPECT_EQ(list.records[0].address, "http://h/a.txt.d/ZexW.zip");
    EXPECT_EQ(list.records[0].name, "ZexW.zip");
    // Unlike in list mode, the three paths are bare folders with their closing backslash, without
    // the name of the zip.
    EXPECT_EQ(list.records[0].localPath, "C:\\zexw\\");
    EXPECT_EQ(list.records[0].tempPath, "C:\\temp\\zexupdate\\");
    EXPECT_EQ(list.records[0].backupPath, "C:\\zexw\\Update\\2026121319_bak\\");
    EXPECT_EQ(list.records[0].description, "压缩升级包");
    EXPECT_TRUE(list.notes.empty());
}

TEST(UpdateInfo, HostileOrBrokenListsAreRefusedWhole)
{
    std::map<std::string, std::string> installed;
    const std::string good = Md5Hex("x", 1);
    struct Hostile {
        std::string text;
        const char* why;
    };
    // Each list breaks one rule. A count of 2 with the lines of one file is incomplete, and X.DLL
    // repeats x.dll because Windows file names ignore case.
    const Hostile cases[] = {
        {"6.10\r\n1\r\nhttp://h/\r\n..\\..\\x.dll\r\n1\r\nd\r\n" + good + "\r\n", "升级文件名不安全"},
        {"6.10\r\n1\r\nhttp://h/\r\nC:\\x.dll\r\n1\r\nd\r\n" + good + "\r\n", "升级文件名不安全"},
        {"6.10\r\n1\r\nhttp://h/\r\nx.dll\r\n1\r\nd\r\nnot a digest\r\n", "升级文件校验码错误"},
        {"6.10\r\n1\r\nhttp://h/\r\nx.dll\r\n-1\r\nd\r\n" + good + "\r\n", "升级文件大小错误"},
        {"6.10\r\n2\r\nhttp://h/\r\nx.dll\r\n1\r\nd\r\n" + good + "\r\n", "升级信息文件不完整"},
        {"6.10\r\n2\r\nhttp://h/\r\nx.dll\r\n1\r\nd\r\n" + good + "\r\nX.DLL\r\n1\r\nd\r\n" + good + "\r\n",
         "升级文件重复"},
        {"6.10\r\nmany\r\n", "升级信息文件的文件数错误"},
        {"6.10", "升级信息文件不完整"},
        {"", "升级信息文件不完整"},
    };
    for (const Hostile& c : cases) {
        const UpdateList list = ParseUpdateInfo(c.text, TestContext(&installed));
        EXPECT_EQ(list.result, UpdateListResult::Refused) << c.text;
        EXPECT_NE(list.message.find(c.why), std::string::npos) << c.text << " -> " << list.message;
        // Nothing of a refused list is kept: in the duplicate case the first file alone would have
        // been acceptable.
        EXPECT_TRUE(list.records.empty());
    }
}

// ---- 1721 ------------------------------------------------------------------------------------------------

TEST(FileTransfer, RequestCarriesOffsetChunkAndPath)
{
    uint8_t frame[kFileRequestBytes];
    ASSERT_TRUE(BuildFileRequest(60000, "update/zexw/sub\\b.dll", frame));
    const uint8_t header[10] = {0, 0, 0, 0, 0, 0, 110, 0, 110, 0};
    EXPECT_EQ(std::memcmp(frame, header, 10), 0);
    uint32_t offset = 0, chunk = 0;
    std::string path;
    // The body starts after the ten header bytes and is read back by the parser for the receiving
    // side, so both ends are held to one layout.
    ASSERT_TRUE(ParseFileRequestBody(frame + 10, kFileRequestBodyBytes, &offset, &chunk, &path));
    EXPECT_EQ(offset, 60000u);
    EXPECT_EQ(chunk, kFileChunkBytes);
    EXPECT_EQ(path, "update/zexw/sub\\b.dll");
    // The frame is not cleared before the call, so BuildFileRequest has to write this zero itself.
    EXPECT_EQ(frame[119], 0);

    EXPECT_TRUE(BuildFileRequest(0, std::string(99, 'a'), frame));
    // A path cut to fit would ask for a different file, so 100 bytes are refused where 99 pass.
    EXPECT_FALSE(BuildFileRequest(0, std::string(100, 'a'), frame));  // never cut
    EXPECT_FALSE(BuildFileRequest(0, "", frame));
    EXPECT_EQ(HostInfoPath("zexw"), "update/zexw.txt");
    EXPECT_EQ(HostFilePath("zexw", "sub\\b.dll"), "update/zexw/sub\\b.dll");
    EXPECT_EQ(HostPackagePath("zexw"), "update/zexw.zip");
}

// Feeds a file of size bytes through TakeFileChunk as the host cuts it; returns the bytes taken or -1.
long long Transfer(uint32_t size, uint32_t expected, uint32_t limit, size_t extraBodyBytes = 0)
{
    uint32_t received = 0;
    // The bound ends the loop if no verdict ever does; -3 then tells that apart from a refused
    // chunk.
    for (int guard = 0; guard < 1000; ++guard) {
        // Once everything is sent n is 0, so a file of whole chunks closes with an empty one.
        const uint32_t n = size - received < kFileChunkBytes ? size - received : kFileChunkBytes;
        std::vector<uint8_t> body(4 + n + extraBodyBytes, 0x5A);
        // The count goes in front of the data with its low byte first.
        for (int i = 0; i < 4; ++i) body[i] = static_cast<uint8_t>(n >> (8 * i));
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        const ChunkVerdict v = TakeFileChunk(body.data(), body.size(), received, expected, limit, &data, &length);
        if (v == ChunkVerdict::Failed) return -1;
        // -2 marks a chunk that was accepted with the wrong length or a pointer that does not lie
        // just behind the count.
        if (length != n || data != body.data() + 4) return -2;
        received += length;
        if (v == ChunkVerdict::Last) return received;
    }
    return -3;
}

TEST(FileTransfer, FilesOfWholeChunksAndOneByteMore)
{
    // A full chunk never ends a file, even when it reaches the expected size: two whole chunks
    // need a third, empty one. An expected size of 0 means it is not known, and a limit equal to
    // the size still lets the file through.
    for (uint32_t k : {0u, 1u, 2u, 5u}) {
        const uint32_t size = kFileChunkBytes * k;
        EXPECT_EQ(Transfer(size, 0, kUpdateInfoLimit), size) << k;
        EXPECT_EQ(Transfer(size, size, size), size) << k;
        EXPECT_EQ(Transfer(size + 1, 0, kUpdateInfoLimit), size + 1) << k;
        EXPECT_EQ(Transfer(size + 1, size + 1, size + 1), size + 1) << k;
        EXPECT_EQ(Transfer(size + 1, size + 1, size + 1, 7), size + 1) << k;  // bytes after n unread
        if (size > 0) {
            // With k = 1 the full chunk is taken, then the empty one ends the file a byte short of
            // the expected size.
            EXPECT_EQ(Transfer(size, size + 1, size + 1), -1) << k;  // a different total fails
            // The full chunks reach the expected size exactly and the transfer goes on, so the one
            // byte that follows is over it.
            EXPECT_EQ(Transfer(size + 1, size, size), -1) << k;      // nothing beyond the expected size
        }
    }
    EXPECT_EQ(Transfer(kUpdateInfoLimit + 1, 0, kUpdateInfoLimit), -1);  // endless stream ends at the limit
}

TEST(FileTransfer, BrokenBodiesFail)
{
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    const uint8_t shortBody[3] = {0, 0, 0};
    EXPECT_EQ(TakeFileChunk(shortBody, 3, 0, 0, 100, &data, &length), ChunkVerdict::Failed);
    EXPECT_EQ(TakeFileChunk(nullptr, 0, 0, 0, 100, &data, &length), ChunkVerdict::Failed);
    const uint8_t beyond[6] = {3, 0, 0, 0, 1, 2};  // n = 3, two bytes follow
    EXPECT_EQ(TakeFileChunk(beyond, 6, 0, 0, 100, &data, &length), ChunkVerdict::Failed);
    // A failed call leaves no length behind that a caller could add to its total.
    EXPECT_EQ(length, 0u);
    // Added to the 4 bytes of the count in 32 bits, this n would wrap round to 3 and seem to fit
    // in the 8 bytes.
    const uint8_t huge[8] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
    EXPECT_EQ(TakeFileChunk(huge, 8, 0, 0, 100, &data, &length), ChunkVerdict::Failed);
    const uint8_t empty[4] = {0, 0, 0, 0};
    EXPECT_EQ(TakeFileChunk(empty, 4, 0, 0, 100, &data, &length), ChunkVerdict::Last);
    // The same empty chunk that ends a file of unknown size fails here, as 0 of 10 expected bytes
    // have come.
    EXPECT_EQ(TakeFileChunk(empty, 4, 0, 10, 100, &data, &length), ChunkVerdict::Failed);
}

TEST(FileTransfer, HostServesOnlyBelowItsUpdateFolder)
{
    // The part after update/ is handed back with its slashes as they came, mixed or not.
    std::string relative;
    EXPECT_TRUE(HostUpdatePathAllowed("update/zexw.txt", &relative));
    EXPECT_EQ(relative, "zexw.txt");
    EXPECT_TRUE(HostUpdatePathAllowed("update/zexw/sub\\b.dll", &relative));
    EXPECT_EQ(relative, "zexw/sub\\b.dll");
    // The prefix must open the path, so x/update/a fails, and something must follow it. The rest
    // is held to the rules for names: update//x would leave the rooted /x, and update/nul a
    // device.
    for (const char* path : {"update/", "update/../x", "update/zexw/..\\..\\x", "update/C:\\x", "update//x",
                             "x/update/a", "update/a:b", "update/nul", "update/zexw/", "/etc/passwd"})
        EXPECT_FALSE(HostUpdatePathAllowed(path, &relative)) << path;
}

}  // namespace

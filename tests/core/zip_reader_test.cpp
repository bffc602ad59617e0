// The ZIP reader on an archive made by Debian's zip with a self-extractor stub in front, on broken
// archives built here, and its check of hostile entry names.
#include <windows.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zip_reader.h"
#include "tools/fixture/zip_archives.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

using namespace ziptest;

// Turns a path relative to this test folder into a Windows path. A source root that starts with
// '/' is a Unix path, which Wine reaches through drive Z:, so "/src" gives "Z:\src\tests\core\..."
// once the slashes are turned.
std::string SourcePath(const char* relative)
{
    std::string path = ZEXW_SOURCE_ROOT "/tests/core/";
    path += relative;
    // The drive has to go in front before the loop below turns the slashes, because the test looks
    // for a leading '/'.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Rebuilds the text stored as data/numbers.txt in the fixture, so formula, count and line ends
// must stay in step with that archive. The values jump about: i = 11 gives 958199, and i = 12
// wraps from 1140336 to 140333. At i = 8000 the product is about 5 * 10^11, which is why i is a
// long long.
std::string Numbers()
{
    std::string text;
    char line[32];
    for (long long i = 1; i <= 8000; ++i) {
        std::snprintf(line, sizeof line, "%lld\n", (i * i * 7919) % 1000003);
        text += line;
    }
    return text;
}

// One deflated entry of 5004 bytes and one stored entry of 12. The tests patch headers by index, 0
// for the deflated and 1 for the stored one, so the order matters.
const std::vector<Entry> kTwoEntries = {
    {"first.txt", std::string(5000, 'x') + "tail", 8, 6},
    {"second.bin", "stored bytes", 0, 0},
};

class ZipReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test, so tests do not share their files.
        m_folder = ScratchFolder("zip", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fixture::RemoveFolder(m_folder); }

    // Returns the full path so that the call can stand directly inside a CZipReader constructor.
    // The name is appended without a separator, so m_folder must already end in one.
    std::string Write(const Archive& a, const char* name)
    {
        std::string path = m_folder + name;
        WriteBytes(path, a.bytes);
        return path;
    }

    std::string m_folder;
};

}  // namespace

TEST_F(ZipReaderTest, ReadsAnArchiveOfTheZipToolBehindAStub)
{
    CZipReader zip(SourcePath("fixtures/zip_sfx100.zip"));
    EXPECT_TRUE(zip.IsOpen());
    // The stub is 100 bytes long, and the reader has to find that shift itself, since the
    // constructor is given only the path.
    EXPECT_EQ(zip.GetArchiveOffset(), 100u);
    ASSERT_EQ(zip.GetEntryCount(), 5);

    const std::string numbers = Numbers();
    // Listed in directory order, because the loop below pairs entries with rows by index alone.
    // The folder "data/" is a record of its own, stored and with size 0.
    struct Expected {
        const char* name;
        uint16_t method;
        size_t size;
    } expected[] = {
        {"readme.txt", 8, 900}, {"data/", 0, 0},        {"data/numbers.txt", 8, numbers.size()},
        {"empty.txt", 0, 0},    {"stored.bin", 0, 300},
    };
    int index = 0;
    do {
        const Expected& e = expected[index];
        SCOPED_TRACE(e.name);
        ZipEntryInfo info;
        char name[64];
        uint8_t extra[64];
        char comment[8];
        zip.GetCurrentFileInfo(&info, name, sizeof name, extra, sizeof extra, comment, sizeof comment);
        EXPECT_STREQ(name, e.name);
        EXPECT_EQ(info.method, e.method);
        EXPECT_EQ(info.uncompressedSize, e.size);
        EXPECT_EQ(info.versionMadeBy >> 8, 3);  // made on Unix
        EXPECT_GT(info.extraLength, 0);
        // The upper 16 bits are the DOS date: years since 1980 from bit 9, the month from bit 5,
        // then the day. 27, 2 and 9 give 0x3649.
        EXPECT_EQ(info.dosDateTime >> 16, (27u << 9) | (2u << 5) | 9u);  // 2007-02-09

        zip.OpenCurrentFile();
        // A buffer larger than the entry gets exactly the entry.
        std::vector<char> big(e.size + 4096);
        // The extra 4096 bytes also keep the buffer non-empty for "data/" and empty.txt, so a
        // result of 0 there means the end of the entry and not a zero-sized request.
        size_t n = zip.ReadCurrentFile(big.data(), big.size());
        EXPECT_EQ(n, e.size);
        EXPECT_EQ(zip.ReadCurrentFile(big.data(), big.size()), 0u);
        if (std::strcmp(e.name, "data/numbers.txt") == 0) {
            EXPECT_EQ(std::string(big.data(), n), numbers);
        }
        if (std::strcmp(e.name, "readme.txt") == 0) {
            EXPECT_EQ(std::string(big.data(), 19), "ZexW data package\r\n");
        }
        zip.CloseCurrentFile();
        ++index;
    } while (zip.GoToNextFile());
    EXPECT_EQ(index, 5);
    // Stepping past the last entry keeps answering false instead of throwing or wrapping round to
    // the first.
    EXPECT_FALSE(zip.GoToNextFile());

    // Small odd reads across the 16 KiB input blocks give the same text.
    zip.GoToFirstFile();
    ASSERT_TRUE(zip.GoToNextFile());
    ASSERT_TRUE(zip.GoToNextFile());
    EXPECT_EQ(zip.GetCurrentFileName(), "data/numbers.txt");
    zip.OpenCurrentFile();
    // 997 is odd, so the read boundaries fall at changing offsets within the 16 KiB blocks.
    EXPECT_EQ(ReadAll(zip, 997), numbers);
    // The entry is still open here, so Close has to deal with it as well. The repeated Close below
    // must do nothing and must not throw.
    zip.Close();
    EXPECT_FALSE(zip.IsOpen());
    zip.Close();
}

TEST_F(ZipReaderTest, NamesAreCutToTheirBuffersAndTerminated)
{
    CZipReader zip(SourcePath("fixtures/zip_sfx100.zip"));
    char name[5];
    // Filled with 'x' so that a missing terminator can't be hidden by a zero that happened to be
    // there. Five bytes hold "read" and the terminator; the null pointers with size 0 ask for none
    // of the other fields.
    std::memset(name, 'x', sizeof name);
    zip.GetCurrentFileInfo(nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
    EXPECT_STREQ(name, "read");
}

TEST_F(ZipReaderTest, BrokenDirectoriesFailWhenOpened)
{
    // Wraps the constructor in a callable, so that it runs inside CodeOf, which turns the
    // exception into its code and gives 0 when nothing is thrown. The path is captured by value,
    // so the callable does not depend on the argument's lifetime.
    auto open = [](const std::string& path) { return [path] { CZipReader zip(path); }; };

    Archive multiDisk = BuildArchive(kTwoEntries);
    // Offset 4 of the end record is the number of this disk; anything but 0 means an archive split
    // over several disks.
    multiDisk.Put16(multiDisk.end + 4, 1);
    EXPECT_EQ(CodeOf(open(Write(multiDisk, "multidisk.zip"))), ZIP_BADZIPFILE);

    Archive directoryDisk = BuildArchive(kTwoEntries);
    // Offset 6 is the disk on which the central directory starts.
    directoryDisk.Put16(directoryDisk.end + 6, 1);
    EXPECT_EQ(CodeOf(open(Write(directoryDisk, "dirdisk.zip"))), ZIP_BADZIPFILE);

    Archive counts = BuildArchive(kTwoEntries);
    // Offset 8 counts the entries on this disk and offset 10 all entries. Now 1 stands against 2,
    // which can't hold for an archive on a single disk.
    counts.Put16(counts.end + 8, 1);
    EXPECT_EQ(CodeOf(open(Write(counts, "counts.zip"))), ZIP_BADZIPFILE);

    Archive farDirectory = BuildArchive(kTwoEntries);
    // Offset 16 is where the directory starts, here far beyond the end of the file.
    farDirectory.Put32(farDirectory.end + 16, 0x7FFFFFF0);
    EXPECT_EQ(CodeOf(open(Write(farDirectory, "fardir.zip"))), ZIP_BADZIPFILE);

    Archive noSignature;
    noSignature.bytes.assign(3000, 0x11);
    EXPECT_EQ(CodeOf(open(Write(noSignature, "nosig.zip"))), ZIP_BADZIPFILE);

    // The end record lies further back than the 65,535 bytes searched.
    Archive buried = BuildArchive(kTwoEntries);
    // The archive comment has a 16-bit length, so a valid end record is followed by at most 65,535
    // bytes. 70,000 zeros push it out of that range.
    buried.bytes.insert(buried.bytes.end(), 70000, 0);
    EXPECT_EQ(CodeOf(open(Write(buried, "buried.zip"))), ZIP_BADZIPFILE);

    Archive tiny;
    // The end record's signature is there, but the file stops after 5 of the record's 22 bytes.
    tiny.bytes = {0x50, 0x4B, 0x05, 0x06, 0};
    EXPECT_EQ(CodeOf(open(Write(tiny, "tiny.zip"))), ZIP_BADZIPFILE);

    Archive badCentral = BuildArchive(kTwoEntries);
    // Replaces the signature of the first directory record. The error is expected from the
    // constructor, so the directory is checked at open and not when an entry is first visited.
    badCentral.Put32(badCentral.central[0], 0x12345678);
    EXPECT_EQ(CodeOf(open(Write(badCentral, "badcentral.zip"))), ZIP_BADZIPFILE);

    // Caught by hand because CodeOf gives only the code, and the path carried by the exception is
    // checked too. A file that can't be opened gives ZIP_ERRNO, apart from the ZIP_BADZIPFILE of a
    // damaged one.
    try {
        CZipReader zip(m_folder + "missing.zip");
        ADD_FAILURE() << "a missing archive opened";
    } catch (const CZipFileException& e) {
        EXPECT_EQ(e.code, ZIP_ERRNO);
        EXPECT_EQ(e.path, m_folder + "missing.zip");
    }
}

TEST_F(ZipReaderTest, BrokenEntriesFailWhenOpenedReadOrClosed)
{
    Archive a = BuildArchive(kTwoEntries, 37);
    {
        CZipReader zip(Write(a, "good.zip"));
        EXPECT_EQ(zip.GetArchiveOffset(), 37u);
        zip.OpenCurrentFile();
        EXPECT_EQ(ReadAll(zip, 100), kTwoEntries[0].data);
        zip.CloseCurrentFile();
    }

    Archive method = a;
    // Both headers get the same method, so they still agree and the refusal comes from the method
    // itself. The second entry must stay readable after the failed open.
    method.Put16(method.central[0] + 10, 12);
    method.Put16(method.local[0] + 8, 12);
    {
        CZipReader zip(Write(method, "method.zip"));
        EXPECT_EQ(CodeOf([&] { zip.OpenCurrentFile(); }), ZIP_BADZIPFILE);
        ASSERT_TRUE(zip.GoToNextFile());
        zip.OpenCurrentFile();
        EXPECT_EQ(ReadAll(zip, 5), "stored bytes");
    }

    Archive localDiffers = a;
    // The local name length becomes 3, while the directory says 10 for "second.bin".
    localDiffers.Put16(localDiffers.local[1] + 26, 3);
    Archive localSignature = a;
    localSignature.Put32(localSignature.local[0], 0);
    Archive localSize = a;
    // The local uncompressed size becomes 1 against 5004 in the directory.
    localSize.Put32(localSize.local[0] + 22, 1);
    for (Archive* broken : {&localDiffers, &localSignature, &localSize}) {
        CZipReader zip(Write(*broken, "local.zip"));
        // One callable serves all three archives: two of them fail at the first open, while
        // localDiffers passes it and fails at the second. The constructor stands outside CodeOf,
        // so local headers are compared only when an entry is opened.
        EXPECT_EQ(CodeOf([&] {
                      zip.OpenCurrentFile();
                      zip.GoToNextFile();
                      zip.OpenCurrentFile();
                  }),
                  ZIP_BADZIPFILE);
    }

    // A wrong CRC in both headers: the data reads completely and the close reports it.
    Archive crc = a;
    // Flipping one bit makes sure that the value differs from the real CRC whatever that is. Both
    // headers get it, or the open would already fail on the mismatch.
    uint32_t wrong = crc.Get32(crc.central[1] + 16) ^ 1;
    crc.Put32(crc.central[1] + 16, wrong);
    crc.Put32(crc.local[1] + 14, wrong);
    {
        CZipReader zip(Write(crc, "crc.zip"));
        zip.GoToNextFile();
        zip.OpenCurrentFile();
        EXPECT_EQ(ReadAll(zip, 64), "stored bytes");
        EXPECT_EQ(CodeOf([&] { zip.CloseCurrentFile(); }), ZIP_CRCERROR);
        // A half-read entry is closed without the check.
        zip.OpenCurrentFile();
        char two[2];
        // Only 2 of the 12 bytes are read, so there is no complete CRC to compare. That the entry
        // opens again also shows that the failed close above did release it.
        EXPECT_EQ(zip.ReadCurrentFile(two, 2), 2u);
        EXPECT_EQ(CodeOf([&] { zip.CloseCurrentFile(); }), 0);
    }

    // A corrupted byte inside a deflated entry whose output is still complete.
    std::vector<Entry> visible = {{"visible.txt", "The quick brown fox jumps over the lazy dog", 8, 0}};
    Archive flipped = BuildArchive(visible);
    // Level 0 makes deflate emit a stored block: 30 bytes of local header, 11 of name and 5 of
    // block header come before the text. Four more reach the 'q' of "quick", which becomes 'Q'.
    // Inflate can't notice this, so only the CRC can.
    size_t at = flipped.local[0] + 30 + visible[0].name.size() + 5 + 4;  // inside the stored block
    flipped.bytes[at] ^= 0x20;
    {
        CZipReader zip(Write(flipped, "flipped.zip"));
        zip.OpenCurrentFile();
        EXPECT_EQ(ReadAll(zip, 1000).size(), visible[0].data.size());
        // Closing the archive with a fully read entry still open reports the CRC error too, and
        // the archive is closed all the same.
        EXPECT_EQ(CodeOf([&] { zip.Close(); }), ZIP_CRCERROR);
        EXPECT_FALSE(zip.IsOpen());
    }

    // Sizes that promise more than the data holds: never a loop, always an error.
    Archive longer = a;
    for (size_t entry : {0u, 1u}) {
        // The entries now promise 5014 and 22 bytes, but their data yields only 5004 and 12.
        uint32_t size = longer.Get32(longer.central[entry] + 24) + 10;
        longer.Put32(longer.central[entry] + 24, size);
        longer.Put32(longer.local[entry] + 22, size);
    }
    {
        CZipReader zip(Write(longer, "longer.zip"));
        EXPECT_EQ(CodeOf([&] {
                      // Read and close share one callable, so the error may come from either. For
                      // the stored entry further down it must come before the close.
                      zip.OpenCurrentFile();
                      ReadAll(zip, 4096);
                      zip.CloseCurrentFile();
                  }),
                  ZIP_BADZIPFILE);
        zip.GoToNextFile();
        EXPECT_EQ(CodeOf([&] {
                      zip.OpenCurrentFile();
                      ReadAll(zip, 4096);
                  }),
                  ZIP_BADZIPFILE);
    }
    Archive cut = a;
    // Half the compressed size ends the deflate stream early. Opening must still succeed, as it
    // stands outside CodeOf; the read then has to fail, with whichever code.
    uint32_t packed = cut.Get32(cut.central[0] + 20) / 2;
    cut.Put32(cut.central[0] + 20, packed);
    cut.Put32(cut.local[0] + 18, packed);
    {
        CZipReader zip(Write(cut, "cut.zip"));
        zip.OpenCurrentFile();
        EXPECT_NE(CodeOf([&] { ReadAll(zip, 4096); }), 0);
    }
}

TEST_F(ZipReaderTest, WrongCallOrder)
{
    CZipReader zip(Write(BuildArchive(kTwoEntries), "order.zip"));
    char buffer[16];
    // No entry has been opened yet, which is an error of the caller and not of the archive.
    EXPECT_EQ(CodeOf([&] { zip.ReadCurrentFile(buffer, sizeof buffer); }), ZIP_PARAMERROR);
    zip.OpenCurrentFile();
    // With an entry open, a null buffer or a zero length is answered with 0 bytes and no
    // exception.
    EXPECT_EQ(zip.ReadCurrentFile(nullptr, 10), 0u);
    EXPECT_EQ(zip.ReadCurrentFile(buffer, 0), 0u);
    zip.Close();
    EXPECT_EQ(CodeOf([&] { zip.OpenCurrentFile(); }), ZIP_PARAMERROR);
    // After Close, stepping on answers false, whereas opening an entry throws.
    EXPECT_FALSE(zip.GoToNextFile());

    // An archive without entries is valid and opens. It has no current entry, so calls that need
    // one throw ZIP_PARAMERROR.
    CZipReader empty(Write(BuildArchive({}), "empty.zip"));
    EXPECT_EQ(empty.GetEntryCount(), 0);
    EXPECT_FALSE(empty.GoToNextFile());
    EXPECT_EQ(CodeOf([&] { empty.OpenCurrentFile(); }), ZIP_PARAMERROR);
    EXPECT_EQ(CodeOf([&] { empty.GetCurrentFileName(); }), ZIP_PARAMERROR);
}

// Either slash separates steps. A step of only dots and blanks is refused because Windows drops
// trailing dots and blanks, while "..c" passes as an ordinary name. Device names count in any
// case, with an extension or a blank behind them, but only as the whole stem: "com1 .txt" is
// refused, "com10" and "console.txt" are not.
TEST(ZipEntryNames, HostileNamesAreRefused)
{
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"readme.txt", true},
        {"data/numbers.txt", true},
        {"data/", true},
        {"a\\b\\c.dat", true},
        {"数据\\日线.dat", true},
        {"..", false},
        {"../evil.txt", false},
        {"a/../../evil.txt", false},
        {"a\\..\\..\\evil.txt", false},
        {"a/./b", false},
        {"...", false},
        {". .", false},
        {"a/.. /b", false},
        {"/etc/passwd", false},
        {"\\Windows\\evil.dll", false},
        {"\\\\server\\share\\x", false},
        {"C:\\evil.txt", false},
        {"C:evil.txt", false},
        {"c:/evil.txt", false},
        {"file.txt:stream", false},
        {"CON", false},
        {"sub/nul.txt", false},
        {"com1", false},
        {"a//b", false},
        {"tab\there", false},
        {"", false},
        // Each reason alone: every device name, a lone dot step, a dots-and-blanks step, a colon.
        {"PRN", false},
        {"aux.txt", false},
        {"sub\\conin$", false},
        {"CONOUT$.log", false},
        {"LPT9", false},
        {"com1 .txt", false},
        {"a\\.\\b", false},
        {"a/. ./b", false},
        {"com", true},
        {"com10", true},
        {"lpt", true},
        {"console.txt", true},
        {"a.b/..c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CZipReader::IsSafeEntryName(c.name), c.safe);
        // Preset so that a refusal has to clear the string, not just leave it alone. A caller who
        // ignores the result then holds no usable path.
        std::string target = "unchanged";
        EXPECT_EQ(CZipReader::MakeSafeTargetPath("C:\\target", c.name, target), c.safe);
        if (c.safe)
            EXPECT_EQ(target.compare(0, 10, "C:\\target\\"), 0);
        else
            EXPECT_TRUE(target.empty());
    }
    std::string target;
    // A folder that already ends in a backslash gets no second one, and the entry's forward
    // slashes are turned.
    ASSERT_TRUE(CZipReader::MakeSafeTargetPath("C:\\target\\", "data/numbers.txt", target));
    EXPECT_EQ(target, "C:\\target\\data\\numbers.txt");
}

TEST_F(ZipReaderTest, ExtractionWritesNothingOutsideItsFolder)
{
    Archive a = BuildArchive(
        {{"../escape.txt", "outside", 0, 0}, {"C:\\escape2.txt", "outside", 0, 0}, {"inside.txt", "inside", 8, 6}});
    // One level below the scratch folder, so that "../escape.txt", if it were followed, would land
    // in m_folder, where the test looks for it.
    std::string target = m_folder + "out\\";
    CreateDirectoryA(target.c_str(), nullptr);
    CZipReader zip(Write(a, "hostile.zip"));
    int written = 0, refused = 0;
    do {
        std::string path;
        if (!CZipReader::MakeSafeTargetPath(target, zip.GetCurrentFileName(), path)) {
            ++refused;
            // In a do-while loop, continue goes to the condition, so the reader still steps to the
            // next entry.
            continue;
        }
        zip.OpenCurrentFile();
        std::string data = ReadAll(zip, 256);
        zip.CloseCurrentFile();
        WriteBytes(path, std::vector<uint8_t>(data.begin(), data.end()));
        ++written;
    } while (zip.GoToNextFile());
    EXPECT_EQ(written, 1);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(GetFileAttributesA((m_folder + "escape.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((target + "inside.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ZipReaderTest, ExtractedFileTakesTheEntryTimeAndAttributes)
{
    CZipReader zip(SourcePath("fixtures/zip_sfx100.zip"));
    while (zip.GetCurrentFileName() != "stored.bin") ASSERT_TRUE(zip.GoToNextFile());
    ZipEntryInfo info;
    zip.GetCurrentFileInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
    // The low byte of the external attributes holds the DOS attributes, so the Windows flag can be
    // tested directly.
    EXPECT_EQ(info.externalAttributes & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    zip.OpenCurrentFile();
    std::string data = ReadAll(zip, 4096);
    zip.CloseCurrentFile();

    std::string path = m_folder + "stored.bin";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &done, nullptr);
    CZipReader::UpdateFileStatus(file, path, info);

    WIN32_FILE_ATTRIBUTE_DATA attr;
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attr));
    EXPECT_TRUE(attr.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(attr.nFileSizeLow, 300u);
    FILETIME local;
    WORD date = 0, time = 0;
    // ZIP entries keep local time and NTFS keeps UTC, so the file's time is converted back before
    // the comparison. It matches exactly because it came from a DOS stamp and so already fits the
    // two-second steps.
    FileTimeToLocalFileTime(&attr.ftLastWriteTime, &local);
    FileTimeToDosDateTime(&local, &date, &time);
    EXPECT_EQ((uint32_t(date) << 16) | time, info.dosDateTime);
    // DeleteFileA refuses a read-only file, so the attribute is cleared first.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

TEST_F(ZipReaderTest, EntriesWithoutExtraFieldFromASecondWriter)
{
    std::string table;
    // 7 has no factor in common with 256, so the 64 bytes all differ and a shifted or repeated
    // read shows. They run 3, 10, 17 up to 255 at i = 36, then go on at 6.
    for (int i = 0; i < 64; ++i) table += static_cast<char>((i * 7 + 3) % 256);
    std::string notes;
    for (int i = 1; i <= 40; ++i) notes += "Line " + std::to_string(i) + " of the notes\r\n";
    struct Expected {
        const char* name;
        uint16_t method;
        std::string data;
        const char* comment;
    } expected[] = {
        {"notes.txt", 8, notes, "entry comment"},
        {"sub/", 0, "", ""},
        {"sub/empty.dat", 0, "", ""},
        {"sub/table.bin", 0, table, ""},
    };
    CZipReader zip(SourcePath("fixtures/zip_plain.zip"));
    ASSERT_EQ(zip.GetEntryCount(), 4);
    int index = 0;
    do {
        const Expected& e = expected[index];
        SCOPED_TRACE(e.name);
        ZipEntryInfo info;
        char name[64], comment[32];
        uint8_t extra[16];
        // A marker value, so that any write to the buffer shows when the entry has no extra field.
        std::memset(extra, 0xEE, sizeof extra);
        zip.GetCurrentFileInfo(&info, name, sizeof name, extra, sizeof extra, comment, sizeof comment);
        EXPECT_STREQ(name, e.name);
        EXPECT_STREQ(comment, e.comment);
        EXPECT_EQ(info.extraLength, 0);
        EXPECT_EQ(extra[0], 0xEE) << "nothing to copy into the extra buffer";
        EXPECT_EQ(info.method, e.method);
        zip.OpenCurrentFile();
        EXPECT_EQ(ReadAll(zip, 100), e.data);
        zip.CloseCurrentFile();
        ++index;
    } while (zip.GoToNextFile());
    EXPECT_EQ(index, 4);

    // The archives built here carry no extra field either.
    CZipReader built(Write(BuildArchive(kTwoEntries), "noextra.zip"));
    uint8_t extra[4] = {1, 2, 3, 4};
    ZipEntryInfo info;
    built.GetCurrentFileInfo(&info, nullptr, 0, extra, sizeof extra, nullptr, 0);
    EXPECT_EQ(info.extraLength, 0);
    EXPECT_EQ(extra[0], 1);
}

TEST_F(ZipReaderTest, StoredEntryWithoutCompressedBytes)
{
    // Empty both ways: nothing to read, a clean close. Compressed 0 but 5 promised: a damaged entry.
    for (uint32_t promised : {0u, 5u}) {
        SCOPED_TRACE(promised);
        Archive a = BuildArchive({{"zero.bin", "", 0, 0}});
        // Only the uncompressed size changes, and in both headers, so opening still finds them in
        // agreement.
        a.Put32(a.central[0] + 24, promised);
        a.Put32(a.local[0] + 22, promised);
        CZipReader zip(Write(a, "zero.zip"));
        zip.OpenCurrentFile();
        char buffer[16];
        if (promised == 0) {
            EXPECT_EQ(zip.ReadCurrentFile(buffer, sizeof buffer), 0u);
            EXPECT_EQ(CodeOf([&] { zip.CloseCurrentFile(); }), 0);
        } else {
            // The read must throw, since a result of 0 would look like the normal end of an entry.
            EXPECT_EQ(CodeOf([&] { zip.ReadCurrentFile(buffer, sizeof buffer); }), ZIP_BADZIPFILE);
        }
    }
}

namespace {

// The archive's one central record repeated count times, every copy naming the same local header.
Archive SharedLocalHeader(const Archive& one, int count)
{
    Archive a = one;
    std::vector<uint8_t> record(one.bytes.begin() + static_cast<long>(one.central[0]),
                                one.bytes.begin() + static_cast<long>(one.end));
    // Cuts off directory and end record, keeping the local header and data. The directory still
    // starts at the same place, so its offset in the end record stays valid. The one archive must
    // hold a single entry, or the copied block would be several records.
    a.bytes.resize(one.central[0]);
    for (int i = 0; i < count; ++i) a.bytes.insert(a.bytes.end(), record.begin(), record.end());
    // Has to be set before the Put calls below, which find the end record's fields through it. The
    // counts there are 16 bits wide, which bounds count.
    a.end = a.bytes.size();
    a.bytes.insert(a.bytes.end(), one.bytes.begin() + static_cast<long>(one.end), one.bytes.end());
    a.Put16(a.end + 8, static_cast<uint16_t>(count));
    a.Put16(a.end + 10, static_cast<uint16_t>(count));
    a.Put32(a.end + 12, static_cast<uint32_t>(record.size() * count));
    return a;
}

}  // namespace

TEST_F(ZipReaderTest, ExtractionLimitsAreCheckedBeforeAnythingIsRead)
{
    std::string digits;
    // Digits compress far less than zeros, so they pass the default ratio at the same size. The LL
    // matters: at most six digits are added per step, so i passes 349,000 and the product leaves
    // the range of int.
    for (int i = 0; digits.size() < (2u << 20); ++i) digits += std::to_string((i * 7919LL) % 1000003);
    const std::string zeros(2u << 20, '\0');
    std::vector<Entry> five;
    // Five stored entries of 600 bytes, 3000 in all, which the limits below meet exactly or miss
    // by one.
    for (int i = 0; i < 5; ++i) five.push_back({"file" + std::to_string(i), std::string(600, 'a' + i), 0, 0});

    ZipLimits fourEntries, fiveEntries, bytes3000, bytes2999, ratio2000;
    fourEntries.maxEntries = 4;
    fiveEntries.maxEntries = 5;
    bytes3000.maxTotalSize = 3000;
    bytes2999.maxTotalSize = 2999;
    // Deflate can't do better than about 1032 to 1, so a ratio of 2000 never refuses deflated
    // data.
    ratio2000.maxRatio = 2000;
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        ZipLimits limits;
        int code;  // at open; 0: the archive opens and reads
    } cases[] = {
        {"five entries, room for four", five, fourEntries, ZIP_LIMITERROR},
        {"five entries, room for five", five, fiveEntries, 0},
        {"3000 bytes, room for 3000", five, bytes3000, 0},
        {"3000 bytes, room for 2999", five, bytes2999, ZIP_LIMITERROR},
        {"2 MiB of zeros at the default ratio", {{"zeros", zeros, 8, 9}}, ZipLimits(), ZIP_LIMITERROR},
        {"2 MiB of zeros, ratio 2000 allowed", {{"zeros", zeros, 8, 9}}, ratio2000, 0},
        {"2 MiB of digits at the default ratio", {{"digits", digits, 8, 6}}, ZipLimits(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Write(BuildArchive(c.entries), "limits.zip");
        EXPECT_EQ(CodeOf([&] { CZipReader zip(path, c.limits); }), c.code);
        if (c.code != 0) continue;
        // Opened a second time to read every entry, so that a limit met exactly does not trip
        // during extraction either.
        CZipReader zip(path, c.limits);
        do {
            zip.OpenCurrentFile();
            ReadAll(zip, 65536);
            zip.CloseCurrentFile();
        } while (zip.GoToNextFile());
    }

    // Reading an entry again counts it again against the total.
    ZipLimits total;
    total.maxTotalSize = 1000;
    CZipReader zip(Write(BuildArchive({five[0]}), "again.zip"), total);
    zip.OpenCurrentFile();
    EXPECT_EQ(ReadAll(zip, 4096).size(), 600u);
    // The directory promises 600 bytes, which passes the limit of 1000 at open. A second pass
    // would bring the total to 1200, and it is refused before any byte is read.
    EXPECT_EQ(CodeOf([&] { zip.OpenCurrentFile(); }), ZIP_LIMITERROR);

    // The defaults refuse a directory that promises 100 MB.
    Archive huge = BuildArchive({{"huge.bin", "x", 0, 0}});
    // Both sizes are raised together, so the ratio stays at 1 and only the total can refuse the
    // archive. The limit code is expected although the file is far too short for such an entry.
    for (size_t at : {huge.central[0] + 20, huge.central[0] + 24}) huge.Put32(at, 100u << 20);
    EXPECT_EQ(CodeOf([&] { CZipReader z(Write(huge, "huge.zip")); }), ZIP_LIMITERROR);
}

TEST_F(ZipReaderTest, EntriesSharingTheirDataAreRefused)
{
    std::string text;
    for (int i = 0; i < 100; ++i) text += "shared line " + std::to_string(i % 10) + "\n";
    Archive one = BuildArchive({{"bomb.txt", text, 8, 9}});
    // 2,000 directory records naming one local header: one stream that would extract 2,000 times
    // (well within the total, so the overlap alone refuses it).
    EXPECT_EQ(CodeOf([&] { CZipReader zip(Write(SharedLocalHeader(one, 2000), "shared.zip")); }), ZIP_BADZIPFILE);
    // The same rebuilding with one record opens, so the refusal above comes from the sharing and
    // not from the way the archive was put together.
    EXPECT_EQ(CodeOf([&] { CZipReader zip(Write(SharedLocalHeader(one, 1), "single.zip")); }), 0);

    // A second entry whose local header lies inside the first entry's data.
    Archive inside = BuildArchive(kTwoEntries);
    // Offset 42 of a directory record locates the local header. The first entry's header and name
    // take 30 + 9 bytes, so 40 points at the second byte of its data. The index can be stored as
    // it is because no bytes stand in front of this archive.
    inside.Put32(inside.central[1] + 42, static_cast<uint32_t>(inside.local[0] + 40));
    EXPECT_EQ(CodeOf([&] { CZipReader zip(Write(inside, "inside.zip")); }), ZIP_BADZIPFILE);
}

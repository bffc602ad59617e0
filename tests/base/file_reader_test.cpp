// Whole-file reads: a missing file, a file at and past the size limit, whole records with a torn tail,
// and reads past the end that fail for good; the tail of a record file and its record count.
#include <gtest/gtest.h>

#include <cstring>

#include "base/file_reader.h"
#include "tests/harness/test_files.h"

namespace {

struct Pair {
    int32_t a;
    int16_t b;
};

TEST(FileReader, MissingLimitAndRecords)
{
    const std::string folder = ScratchFolder("base", "reader");
    CFileReader file;
    EXPECT_EQ(file.Open(folder + "none.dat"), FileReadResult::Missing);
    EXPECT_EQ(file.Open(""), FileReadResult::Missing);
    EXPECT_TRUE(file.Empty());

    std::vector<uint8_t> bytes(3 * sizeof(Pair) + 2);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    WriteBytes(folder + "pairs.dat", bytes);
    for (size_t limit : {bytes.size() - 1, bytes.size(), bytes.size() + 1}) {
        SCOPED_TRACE(limit);
        const FileReadResult result = file.Open(folder + "pairs.dat", limit);
        EXPECT_EQ(result, limit < bytes.size() ? FileReadResult::Failed : FileReadResult::Ok);
        EXPECT_EQ(file.Size(), limit < bytes.size() ? 0u : bytes.size());
    }
    const std::vector<Pair> pairs = file.Records<Pair>();
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(std::memcmp(pairs.data(), bytes.data(), 3 * sizeof(Pair)), 0);
    EXPECT_EQ(file.Records<Pair>(2).size(), 2u);

    CWireReader reader = file.Reader(bytes.size() - 2);
    EXPECT_EQ(reader.U16(), 0x1918u);
    EXPECT_EQ(reader.Byte(), 0u);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.U16(), 0u) << "a failed reader stays failed";
    CWireReader skipping = file.Reader();
    EXPECT_TRUE(skipping.Skip(bytes.size()));
    EXPECT_FALSE(skipping.Skip(1));
    EXPECT_TRUE(file.Reader(bytes.size() + 1).Failed());

    std::vector<uint8_t> all;
    EXPECT_TRUE(ReadFileBytes(folder + "pairs.dat", &all));
    EXPECT_EQ(all, bytes);
    EXPECT_FALSE(ReadFileBytes(folder + "pairs.dat", &all, 4));
    EXPECT_TRUE(all.empty());
}

// The whole file as text, with NULs and line breaks kept, at limits one short, exact and one over; a
// missing or empty file.
TEST(FileReader, WholeFileAsText)
{
    const std::string folder = ScratchFolder("base", "text");
    const std::string written("a\r\n\0b\xB0\xA1\n", 8);
    WriteBytes(folder + "text.txt", std::vector<uint8_t>(written.begin(), written.end()));
    WriteBytes(folder + "empty.txt", {});
    struct Case {
        std::string name;
        size_t limit;
        bool ok;
        std::string text;
    } cases[] = {
        {"text.txt", kDefaultFileLimit, true, written},
        {"text.txt", written.size() + 1, true, written},
        {"text.txt", written.size(), true, written},
        {"text.txt", written.size() - 1, false, ""},
        {"empty.txt", kDefaultFileLimit, true, ""},
        {"none.txt", kDefaultFileLimit, false, ""},
        {"", kDefaultFileLimit, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " limit " << c.limit);
        std::string text = "left over";
        EXPECT_EQ(ReadFileText(c.name.empty() ? "" : folder + c.name, &text, c.limit), c.ok);
        EXPECT_EQ(text, c.text);
    }
}

// The last records of a file of 5 whole records and a torn tail of 3 bytes, asked for N-1, N and N+1
// records and none; the count of whole records.
TEST(FileReader, TailOfARecordFile)
{
    const std::string folder = ScratchFolder("base", "tail");
    CFileReader file;
    EXPECT_EQ(file.OpenTail(folder + "none.dat", sizeof(Pair), 2), FileReadResult::Missing);
    EXPECT_EQ(CFileReader::CountRecords(folder + "none.dat", sizeof(Pair)), 0u);

    std::vector<uint8_t> bytes(5 * sizeof(Pair) + 3);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    WriteBytes(folder + "pairs.dat", bytes);
    EXPECT_EQ(CFileReader::CountRecords(folder + "pairs.dat", sizeof(Pair)), 5u);
    for (size_t maximum : {size_t(0), size_t(1), size_t(4), size_t(5), size_t(6)}) {
        SCOPED_TRACE(maximum);
        ASSERT_EQ(file.OpenTail(folder + "pairs.dat", sizeof(Pair), maximum), FileReadResult::Ok);
        const size_t n = maximum < 5 ? maximum : 5;
        ASSERT_EQ(file.Size(), n * sizeof(Pair));
        const std::vector<uint8_t> tail(bytes.begin() + static_cast<std::ptrdiff_t>((5 - n) * sizeof(Pair)),
                                        bytes.begin() + 5 * sizeof(Pair));
        EXPECT_EQ(file.Bytes(), tail);
        // Straight into a room of maximum records, with a guard behind it that stays untouched.
        std::vector<uint8_t> room((maximum + 1) * sizeof(Pair), 0xEE);
        EXPECT_EQ(CFileReader::ReadTailRecords(folder + "pairs.dat", sizeof(Pair), room.data(), maximum), n);
        EXPECT_EQ(std::vector<uint8_t>(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(tail.size())), tail);
        EXPECT_EQ(room[n * sizeof(Pair)], 0xEE);
    }
    EXPECT_EQ(CFileReader::ReadTailRecords(folder + "none.dat", sizeof(Pair), &bytes[0], 1), 0u);
    WriteBytes(folder + "short.dat", std::vector<uint8_t>(sizeof(Pair) - 1, 7));
    ASSERT_EQ(file.OpenTail(folder + "short.dat", sizeof(Pair), 3), FileReadResult::Ok);
    EXPECT_TRUE(file.Empty());
    EXPECT_EQ(CFileReader::CountRecords(folder + "short.dat", sizeof(Pair)), 0u);
}

}  // namespace

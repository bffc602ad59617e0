// Whole-file reads: a missing file, a file at and past the size limit, whole records with a torn tail,
// and reads past the end that fail for good.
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
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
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

}  // namespace

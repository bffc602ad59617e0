// The ZIP reader over a memory image: the same reader as on disk, with no file behind it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/zip_reader.h"
#include "tools/fixture/zip_archives.h"

namespace {

using namespace ziptest;

std::unique_ptr<CZipReader> OpenImage(const std::vector<uint8_t>& bytes)
{
    return std::make_unique<CZipReader>(std::make_unique<CZipMemorySource>(bytes.data(), bytes.size()), "image");
}

}  // namespace

TEST(ZipMemoryImage, ReadsEveryEntryBehindAPrefix)
{
    const std::string big = std::string(70000, 'q') + "end";
    Archive a = BuildArchive({{"big.txt", big, 8, 9}, {"small.bin", "stored", 0, 0}}, 333);
    auto zip = OpenImage(a.bytes);
    EXPECT_EQ(zip->GetEntryCount(), 2);
    EXPECT_EQ(zip->GetArchiveOffset(), 333u);
    EXPECT_EQ(zip->GetCurrentFileName(), "big.txt");
    zip->OpenCurrentFile();
    EXPECT_EQ(ReadAll(*zip, 1000), big);
    zip->CloseCurrentFile();
    ASSERT_TRUE(zip->GoToNextFile());
    EXPECT_EQ(zip->GetCurrentFileName(), "small.bin");
    zip->OpenCurrentFile();
    EXPECT_EQ(ReadAll(*zip, 1), "stored");
    zip->Close();
    EXPECT_FALSE(zip->IsOpen());
}

TEST(ZipMemoryImage, InfoOfAnEntryWithoutExtraField)
{
    Archive a = BuildArchive({{"plain.txt", "text", 0, 0}});
    auto zip = OpenImage(a.bytes);
    ZipEntryInfo info;
    char name[4], comment[8] = "x";
    uint8_t extra[8] = {7, 7};
    zip->GetCurrentFileInfo(&info, name, sizeof name, extra, sizeof extra, comment, sizeof comment);
    EXPECT_STREQ(name, "pla");  // cut to the buffer
    EXPECT_STREQ(comment, "");
    EXPECT_EQ(extra[0], 7);  // nothing to copy
    EXPECT_EQ(info.extraLength, 0);
    EXPECT_EQ(info.uncompressedSize, 4u);
}

TEST(ZipMemoryImage, EveryCutOfTheImageFailsCleanly)
{
    Archive a = BuildArchive({{"a.txt", "alpha alpha alpha", 8, 6}, {"b.txt", "beta", 0, 0}});
    // Cut at every length: the reader either refuses the archive or reads what is there, and never
    // reads outside the image (the address sanitizer watches the native run).
    for (size_t n = 0; n < a.bytes.size(); ++n) {
        std::vector<uint8_t> cut(a.bytes.begin(), a.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_NE(CodeOf([&] {
                      auto zip = OpenImage(cut);
                      do {
                          zip->OpenCurrentFile();
                          ReadAll(*zip, 7);
                          zip->CloseCurrentFile();
                      } while (zip->GoToNextFile());
                  }),
                  0)
            << "cut at " << n;
    }
}

TEST(ZipMemoryImage, ASourceCannotBeReadOutsideItself)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    CZipMemorySource source(bytes, sizeof bytes);
    uint8_t out[4] = {};
    source.ReadAt(1, out, 3);
    EXPECT_EQ(out[2], 4);
    EXPECT_EQ(CodeOf([&] { source.ReadAt(2, out, 3); }), ZIP_BADZIPFILE);
    EXPECT_EQ(CodeOf([&] { source.ReadAt(~0ull, out, 1); }), ZIP_BADZIPFILE);
}

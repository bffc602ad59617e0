// The files of a custom page: each group's own file number, plain, missing, empty and undecipherable
// files, and the information text read from a file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/win/tea.h"
#include "tables/logic/custom_page.h"
#include "tables/custom_page_file.h"
#include "tests/core/tea_sender.h"
#include "tests/harness/test_files.h"

namespace {

// Walks the outcomes of a read one group at a time: group 7 has a plain file, 8 an empty one, 9
// plain text that is read as if enciphered, and 5 and 6 lack the file asked for.
TEST(CustomPageFile, ReadsTheGroupsOwnFileAndReportsEachFailure)
{
    const std::string folder = ScratchFolder("tables", "custom_page");
    // The number is padded to two digits, so 7 gives cloud07 while 12 stays as it is. The folder
    // is joined directly, so it must already end in its separator.
    EXPECT_EQ(CustomPagePath(folder, 7, "dat"), folder + "cloud07.dat");
    EXPECT_EQ(CustomPagePath(folder, 12, "f10"), folder + "cloud12.f10");
    WriteText(folder + "cloud07.dat", "#$#\nA&a&F&6\n1\n");
    WriteText(folder + "cloud08.dat", "");
    WriteText(folder + "cloud09.dat", "not enciphered at all");

    std::vector<char> text;
    EXPECT_EQ(ReadCustomPageFile(CustomPagePath(folder, 7, "dat"), false, text), CPR_OK);
    EXPECT_EQ(std::string(text.begin(), text.end()), "#$#\nA&a&F&6\n1\n");
    EXPECT_EQ(ReadCustomPageFile(CustomPagePath(folder, 6, "dat"), false, text), CPR_MISSING);
    EXPECT_EQ(ReadCustomPageFile(CustomPagePath(folder, 8, "dat"), false, text), CPR_EMPTY);
    EXPECT_EQ(ReadCustomPageFile(CustomPagePath(folder, 9, "dat"), true, text), CPR_DECIPHER_FAILED);
    // The vector held group 7's page earlier; after the failed reads nothing of it may remain.
    EXPECT_TRUE(text.empty());

    WriteText(folder + "cloud07.f10", "#$#first#$#second");
    std::string info;
    // Starts at the opposite of the expected value, so the check passes only if the call writes
    // the flag.
    bool failed = true;
    // Sections are counted from 0 and each follows a "#$#" mark: index 1 picks "second", and the
    // key hint is added on a line of its own.
    EXPECT_EQ(LoadPageInfoText(CustomPagePath(folder, 7, "f10"), false, 1, info, failed), 1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(info, "second\r\n提示:按Esc键退回");
    EXPECT_EQ(LoadPageInfoText(CustomPagePath(folder, 9, "dat"), true, 0, info, failed), 0);
    EXPECT_TRUE(failed);
    // A missing information file also returns 0 but is no failure. The flag is still true from the
    // call before, so this call has to clear it.
    EXPECT_EQ(LoadPageInfoText(CustomPagePath(folder, 5, "f10"), false, 0, info, failed), 0);
    EXPECT_FALSE(failed);
}

TEST(CustomPageFile, DeciphersPagesStoredUnderThePassPhrase)
{
    const std::string folder = ScratchFolder("tables", "custom_page_tea");
    const std::string pass(CustomPagePassPhrase, sizeof CustomPagePassPhrase);  // with its zero
    const std::string page = "#$#\n$ZQDM&&T&6|PE&市盈&F&6\n600000|12.5|\n";
    const std::string info = "#$#第一页#$#第二页";
    // One chunk, and a page long enough for two chunks of the cipher.
    const std::string longPage = page + std::string(CTeaCipher::kChunkSize + 100, 'x');
    // Splits at most once, which is enough for the texts here: longPage puts kChunkSize - 8 bytes
    // in the first chunk and its remaining page.size() + 108 in the second.
    auto encipher = [&](const std::string& plain, const std::string& key) {
        // A full chunk holds its payload, the filler count and seven zero bytes.
        const size_t half = plain.size() > CTeaCipher::kChunkSize ? CTeaCipher::kChunkSize - 8 : plain.size();
        std::vector<std::vector<uint8_t>> chunks = {std::vector<uint8_t>(plain.begin(), plain.begin() + half)};
        if (half < plain.size()) chunks.emplace_back(plain.begin() + half, plain.end());
        return tea_sender::EncipherText(chunks, key);
    };
    WriteBytes(folder + "cloud04.dat", encipher(page, pass));
    WriteBytes(folder + "cloud05.dat", encipher(longPage, pass));
    WriteBytes(folder + "cloud04.f10", encipher(info, pass));
    WriteBytes(folder + "cloud06.dat", encipher(page, "qmr_vk_dw"));  // the key without its zero

    std::vector<char> text;
    EXPECT_EQ(ReadCustomPageFile(CustomPagePath(folder, 4, "dat"), true, text), CPR_OK);
    EXPECT_EQ(std::string(text.begin(), text.end()), page);
    EXPECT_EQ(ReadCustomPageFile(CustomPagePath(folder, 5, "dat"), true, text), CPR_OK);
    // Equality also shows that the second read replaced the shorter page already in the vector
    // instead of appending to it.
    EXPECT_TRUE(std::string(text.begin(), text.end()) == longPage);
    // Group 6 holds the same page as group 4 and differs only in the key, so this failure shows
    // that the terminating zero counts as part of the key.
    EXPECT_EQ(ReadCustomPageFile(CustomPagePath(folder, 6, "dat"), true, text), CPR_DECIPHER_FAILED);

    std::string shown;
    bool failed = true;
    EXPECT_EQ(LoadPageInfoText(CustomPagePath(folder, 4, "f10"), true, 1, shown, failed), 1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(shown, "第二页\r\n提示:按Esc键退回");
}

}  // namespace

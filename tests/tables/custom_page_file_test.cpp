// The files of a custom page: each group's own file number, plain, missing, empty and undecipherable
// files, and the information text read from a file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/custom_page_file.h"
#include "tests/harness/test_files.h"

namespace {

TEST(CustomPageFile, ReadsTheGroupsOwnFileAndReportsEachFailure)
{
    const std::string folder = ScratchFolder("tables", "custom_page");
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
    EXPECT_TRUE(text.empty());

    WriteText(folder + "cloud07.f10", "#$#first#$#second");
    std::string info;
    bool failed = true;
    EXPECT_EQ(LoadPageInfoText(CustomPagePath(folder, 7, "f10"), false, 1, info, failed), 1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(info, "second\r\n提示:按Esc键退回");
    EXPECT_EQ(LoadPageInfoText(CustomPagePath(folder, 9, "dat"), true, 0, info, failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(LoadPageInfoText(CustomPagePath(folder, 5, "f10"), false, 0, info, failed), 0);
    EXPECT_FALSE(failed);
}

}  // namespace

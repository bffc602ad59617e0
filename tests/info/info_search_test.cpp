// The information search's scan over fixture folders: "甲 + 乙" finds only the files holding both words,
// skips hidden, empty and folder entries, writes a byte-exact result file, stops when told to and keeps
// what it wrote, and reports a result file it cannot create.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "info/logic/info_files.h"
#include "info/logic/info_rules.h"
#include "info/info_search.h"
#include "tests/harness/test_files.h"

namespace {

class RecordingScan final : public info::IScanProgress {
public:
    bool Looking(const std::string& sourceName, const std::string& fileName, int found) override
    {
        seen.push_back(sourceName + "/" + fileName + "/" + std::to_string(found));
        return static_cast<int>(seen.size()) < stopAfter;
    }
    std::vector<std::string> seen;
    int stopAfter = 1000;
};

}  // namespace

TEST(InfoSearchScan, BothWordsAcrossTheFoldersIntoAByteExactResultFile)
{
    const std::string root = ScratchFolder("info_search", "scan");
    const std::string sz = root + "RemoteSZ\\", sh = root + "RemoteSH\\";
    ASSERT_TRUE(CreateDirectoryA(sz.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(sh.c_str(), nullptr));
    WriteText(sz + "000001.txt", "公司甲的资料，乙方在后");
    WriteText(sh + "600001.txt", "只有甲");
    WriteText(sh + "600002.txt", "乙在前，甲在后");
    WriteText(sh + ".600003.txt", "甲乙");
    WriteText(sh + "600004.txt", "");
    ASSERT_TRUE(CreateDirectoryA((sh + "600005.txt").c_str(), nullptr));

    const std::vector<std::string> keywords = info::SplitKeywords("甲 + 乙 +");
    ASSERT_EQ(keywords, (std::vector<std::string>{"甲", "乙"}));
    const std::vector<info::ScanFolder> folders = {{0, "资讯中心", sz, "*.txt"}, {0, "资讯中心", sh, "*.txt"}};
    RecordingScan progress;
    const std::string result = root + "TxtFind.dat";
    EXPECT_EQ(info::ScanForKeywords(folders, keywords, "甲 + 乙", result, info::kTxtFindRecordBytes, progress), 2);
    const std::string expected = info::FindFileHeader("甲 + 乙") +
                                 info::FindFileRecord(0, sz + "000001.txt", info::kTxtFindRecordBytes) +
                                 info::FindFileRecord(0, sh + "600002.txt", info::kTxtFindRecordBytes);
    EXPECT_EQ(ReadText(result), expected);
    EXPECT_EQ(ReadText(result).size(), 255u + 2 * 257u);
    EXPECT_EQ(progress.seen.size(), 3u);  // the hidden, the empty file and the folder are not looked at

    // Stopped at its second file: the first match stays.
    RecordingScan stopping;
    stopping.stopAfter = 2;
    EXPECT_EQ(info::ScanForKeywords(folders, keywords, "甲 + 乙", result, info::kNewsFindRecordBytes, stopping), 1);
    EXPECT_EQ(ReadText(result).size(), 255u + 258u);

    // A file of its own: the source's one text.
    const std::vector<info::ScanFolder> one = {{3, "公告", sh + "600002.txt", ""}};
    EXPECT_EQ(info::ScanForKeywords(one, keywords, "x", result, info::kNewsFindRecordBytes, progress), 1);
    const std::string bytes = ReadText(result);
    const info::FindFile read =
        info::ReadFindFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info::kNewsFindRecordBytes);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].source, 3);
    EXPECT_EQ(read.records[0].path, sh + "600002.txt");

    EXPECT_EQ(info::ScanForKeywords(folders, keywords, "x", root + "missing\\TxtFind.dat", 257, progress), -1);
    EXPECT_FALSE(info::HoldsEveryKeyword("甲乙", {}));
}

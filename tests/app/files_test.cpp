// The shell's files on disk: every write replaces its file through a temporary file, a failed write
// leaves the old file whole and is told once, and the loaders' defaults for missing files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/win/shell_files.h"
#include "core/logic/app_state.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"

namespace {

// Holds the read-only attribute on a file for one scope, so that writes to it fail while ReadText
// can still read it. The file must exist beforehand: the result of SetFileAttributesA is ignored,
// so a missing path would leave nothing locked. The destructor sets the attributes back to normal,
// so later steps can replace or delete the file.
class ReadOnly {
public:
    explicit ReadOnly(std::string path) : m_path(std::move(path))
    {
        SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    ~ReadOnly() { SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL); }

private:
    std::string m_path;
};

// True for folders as well; a path whose attributes can't be read counts as missing.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(ShellFiles, AFailedWriteKeepsTheOldFileAndIsToldOnceForTheWholeBatch)
{
    const std::string folder = ScratchFolder("shell_files", "failed");
    ColumnTables tables;
    SetBuiltinColumns(tables);
    WriteText(folder + "col.dat", "old columns");
    WriteText(folder + "user_fx.dat", "old chart");
    MessageRecorder messages;
    {
        ReadOnly lockedColumns(folder + "col.dat");
        ReadOnly lockedChart(folder + "user_fx.dat");
        CFileWriteReport report;
        // Two of the files it writes are locked. The save has to carry on past them, collecting
        // both names in the report instead of stopping at the first.
        SaveColumnFiles(folder, tables, report);
        EXPECT_TRUE(report.Failed());
        ASSERT_EQ(report.FailedFiles().size(), 2u);
        report.Report(TheTestShell);
    }
    // Counted after the report has gone out of scope, so a second message from its destructor
    // would be caught too.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Last().find("col.dat"), std::string::npos);
    EXPECT_NE(messages.Last().find("user_fx.dat"), std::string::npos);
    EXPECT_EQ(ReadText(folder + "col.dat"), "old columns");
    EXPECT_EQ(ReadText(folder + "user_fx.dat"), "old chart");
    EXPECT_FALSE(Exists(folder + "col.dat.tmp"));
    // Written by the same call and not locked: its full size shows that the failures did not end
    // the batch.
    EXPECT_EQ(ReadText(folder + "colwidth.dat").size(), 444u);
    EXPECT_EQ(ReadText(folder + "Col_warn_self.dat").size(), 0u);
}

TEST(ShellFiles, ColumnFilesRoundTripThroughTheFolder)
{
    const std::string folder = ScratchFolder("shell_files", "columns");
    ColumnTables missing;
    LoadColumnFiles(folder, missing);
    EXPECT_EQ(missing.lists[2][15], 91);
    EXPECT_EQ(missing.priceAlertCount, 0);
    EXPECT_EQ(static_cast<int>(missing.condSlots[0].formula), -1);

    // Starts from the loaded defaults, so only the entries set below differ from what a missing
    // file gives.
    ColumnTables changed = missing;
    changed.lists[6][0] = 42;
    changed.widths[5] = 13;
    changed.mainList[3] = 99;
    changed.mainList[60] = 99;  // not kept: entries 51-87 are always the built-in ones
    changed.priceAlertCount = 1;
    std::strcpy(changed.priceAlerts[0].code, "600001");
    changed.monitored.push_back(MonitorStockRecord{});
    changed.chartUserBlock[0] = 7;
    CFileWriteReport report;
    SaveColumnFiles(folder, changed, report);
    EXPECT_FALSE(report.Failed());
    EXPECT_EQ(ReadText(folder + "col.dat").size(), 944u);

    ColumnTables back;
    LoadColumnFiles(folder, back);
    EXPECT_EQ(back.lists[6][0], 42);
    EXPECT_EQ(back.widths[5], 13);
    EXPECT_EQ(back.mainList[3], 99);
    // Index 60 lies within 51-87, so the 99 is dropped and the default returns, while index 3
    // above keeps its 99.
    EXPECT_EQ(back.mainList[60], missing.mainList[60]);
    EXPECT_EQ(back.priceAlertCount, 1);
    EXPECT_STREQ(back.priceAlerts[0].code, "600001");
    EXPECT_EQ(back.monitored.size(), 1u);
    EXPECT_EQ(back.chartUserBlock[0], 7);
}

TEST(ShellFiles, BlockCfgIsCreatedWhenMissingAndItsFailuresAreTold)
{
    const std::string folder = ScratchFolder("shell_files", "blocks");
    MessageRecorder messages;
    // Starts with one record, so an empty result proves that the loader clears the vector.
    std::vector<BlockCfgRecord> blocks(1);
    LoadBlockCfgFile(folder, blocks);
    EXPECT_TRUE(blocks.empty());
    EXPECT_TRUE(Exists(folder + "Block.cfg"));
    EXPECT_TRUE(messages.Shown().empty());

    std::vector<BlockCfgRecord> two(2);
    std::strcpy(two[0].name, "我的板块");
    std::strcpy(two[0].shortName, "ZDY1");
    std::strcpy(two[1].shortName, "ZDY2");
    SaveBlockCfgFile(folder, two);
    LoadBlockCfgFile(folder, blocks);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_STREQ(blocks[0].name, "我的板块");

    {
        ReadOnly locked(folder + "Block.cfg");
        SaveBlockCfgFile(folder, {});
        // The recorder counts over the whole test: none after the first load, one after this save,
        // two after the load below.
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Last(), "不能将板块配置文件存盘!");
        // Still the length of the two-record save, so the refused empty list did not truncate the
        // file.
        EXPECT_EQ(ReadText(folder + "Block.cfg").size(), 38u);
        // Loading a read-only file fails as well, and the two records left in the vector from the
        // earlier load must go.
        LoadBlockCfgFile(folder, blocks);
        ASSERT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(messages.Last(), "不能存取板块配置文件");
        EXPECT_TRUE(blocks.empty());
    }
}

TEST(ShellFiles, SchemeFileKeepsItsOtherSections)
{
    const std::string folder = ScratchFolder("shell_files", "schemes");
    WriteText(folder + "Scheme.dat", "[Mine]\r\nkeep=1\r\n");
    SchemeTable t = LoadSchemeFile(folder, false);
    // The file holds only a foreign section, so these seven schemes come from the defaults.
    ASSERT_EQ(t.schemes.size(), 7u);
    t.current = 5;
    CFileWriteReport report;
    SaveSchemeFile(folder, t, report);
    EXPECT_FALSE(report.Failed());
    // rfind from position 0 can match only at the start, so this checks that the file still begins
    // with the foreign section.
    EXPECT_EQ(ReadText(folder + "Scheme.dat").rfind("[Mine]\r\nkeep=1\r\n", 0), 0u);
    SchemeTable back = LoadSchemeFile(folder, false);
    EXPECT_EQ(back.current, 5);
    EXPECT_EQ(back.schemes[5].name, "海蓝");
}

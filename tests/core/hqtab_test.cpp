// Quote tabs: defaults with the extended-market groups, file lengths, saving with its notification
// (and a failed save), synchronisation with the user blocks and renaming.
#include <gtest/gtest.h>

#include "core/ext_market.h"
#include "core/hqtab.h"
#include "core/message_box.h"
#include "market_test_util.h"
#include "tools/fixture/blocks_fixture.h"

namespace {

// Counts calls of the tabsChanged hook. TabWorld sets it back to 0, so each test's expected counts
// start afresh.
int g_notified;

// Gives each test its own home folder, block list and empty tab list. Members are built before the
// constructor body runs, so keepHomeFolder sees the old path before it is overwritten; they are
// destroyed in reverse order after the destructor body.
struct TabWorld {
    ShellAnswers shell;
    MarketFolder market{fixture::Options(), false};
    ScopedText<sizeof(LiveState().homeFolder)> keepHomeFolder{LiveState().homeFolder};
    TabWorld()
    {
        // Home is the parent of the user folder, which is also where a test's connect.cfg goes.
        strncpy(LiveState().homeFolder, (market.User() + "..\\").c_str(), sizeof(LiveState().homeFolder) - 1);
        shell->tabsChanged = [] { ++g_notified; };
        g_notified = 0;
        LiveState().blockCfg = fixture::FixtureBlockCfg();
        QuoteTabs.clear();
    }
    ~TabWorld() { LiveState().blockCfg.clear(); }
};

TEST(QuoteTabs, DefaultsWhenTheFileIsMissingOrDamaged)
{
    TabWorld w;
    // No hqtab.dat has been written yet, so this load has to build the twelve default tabs.
    LoadQuoteTabs();
    ASSERT_EQ(QuoteTabs.size(), 12u);
    EXPECT_STREQ(QuoteTabs[0].name, "Ａ股");
    EXPECT_EQ(+QuoteTabs[0].commandId, 32851);
    EXPECT_EQ(+QuoteTabs[0].category, 6);
    EXPECT_EQ(+QuoteTabs[7].category, 14);
    EXPECT_STREQ(QuoteTabs[11].name, "自定");
    EXPECT_EQ(+QuoteTabs[11].popupSelector, -3);
    EXPECT_EQ(+QuoteTabs[11].popupFlag, 1);
    EXPECT_EQ(+QuoteTabs[11].category, -1);
    for (const QUOTETABRECORD& t : QuoteTabs) {
        EXPECT_EQ(t.kind, 0);
        EXPECT_EQ(+t.message, 273);
    }
    // Whole records are read in file order; a length that is no multiple of 38 gives the defaults.
    std::vector<QUOTETABRECORD> two(2);
    strcpy(two[0].name, "one");
    strcpy(two[1].name, "two");
    // The good length comes first, so the later ones must replace two loaded records with the
    // defaults. 77 shows that one extra byte rejects the whole file, even though two full records
    // precede it, and 0 that an empty file does not mean an empty tab list.
    for (size_t length : {size_t(76), size_t(37), size_t(0), size_t(77)}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(two.data()), reinterpret_cast<uint8_t*>(two.data()) + 76);
        bytes.resize(length);
        fixture::WriteBytes(w.market.Path("hqtab.dat"), bytes);
        LoadQuoteTabs();
        if (length == 76) {
            ASSERT_EQ(QuoteTabs.size(), 2u);
            EXPECT_STREQ(QuoteTabs[1].name, "two");
        } else {
            EXPECT_EQ(QuoteTabs.size(), 12u);
        }
    }
}

TEST(QuoteTabs, ExtendedMarketGroupsFollowTheBuiltInTabs)
{
    TabWorld w;
    const auto keepGroups = KeepValue(ExtMarketMenuGroups);
    // Five groups give three tabs: the one without a name and the one whose first market is 0 are
    // left out. Skipped groups still count in the numbering, so the survivors carry categories 0,
    // 2 and 4.
    ExtMarketMenuGroups = {
        {"港股市场名字很长", {31}}, {"", {28}}, {"期货", {28, 29, 30}}, {"空组", {0, 29}}, {"外汇", {12}}};
    // Market 31 in slot 4 and market 12 in slot 9 of the market table.
    const auto keepCount = KeepValue(LiveExtSide().marketCount);
    const auto keepSlot4 = KeepValue(LiveExtSide().markets[4]);
    const auto keepSlot9 = KeepValue(LiveExtSide().markets[9]);
    // The count has to reach past slot 9 for market 12 to be inside the table.
    LiveExtSide().marketCount = 10;
    LiveExtSide().markets[4].marketId = 31;
    LiveExtSide().markets[9].marketId = 12;
    EXPECT_EQ(BuildDefaultQuoteTabs().size(), 12u) << "HasDS off";
    WriteFileOfText(w.market.Path("..\\connect.cfg"), "[Other]\r\nHasDS=1\r\n");
    std::vector<QUOTETABRECORD> tabs = BuildDefaultQuoteTabs();
    ASSERT_EQ(tabs.size(), 15u);
    EXPECT_EQ(tabs[12].kind, 1);
    // Six characters of two bytes each fill the 12 bytes; the last two characters of the group
    // name are cut.
    EXPECT_STREQ(tabs[12].name, "港股市场名字") << "12 bytes at most, never half a character";
    // A group with a single market opens it directly: the command is 9300 plus its market table
    // slot, so slot 4 gives 9304 and slot 9 below gives 9309.
    EXPECT_EQ(+tabs[12].commandId, 9304);
    EXPECT_EQ(+tabs[12].popupFlag, 0);
    EXPECT_EQ(+tabs[12].category, 0);
    // A group with several markets opens a popup instead. All such tabs share a command, so the
    // selector tells them apart: -4 less the group's position 2 is -6.
    EXPECT_EQ(+tabs[13].commandId, 455);
    EXPECT_EQ(+tabs[13].popupSelector, -4 - 2);
    EXPECT_EQ(+tabs[13].popupFlag, 1);
    EXPECT_EQ(+tabs[13].category, 2);
    EXPECT_EQ(+tabs[14].commandId, 9309);
    EXPECT_EQ(+tabs[14].category, 4);
}

TEST(QuoteTabs, SavingNotifiesOnlyAfterAWrite)
{
    TabWorld w;
    LoadQuoteTabs();
    // An empty message means success; a failed save returns its text for the caller to show.
    ASSERT_TRUE(SaveQuoteTabs().Empty());
    EXPECT_EQ(g_notified, 1);
    EXPECT_EQ(FileSize(w.market.Path("hqtab.dat")), 12 * 38);
    // A folder in the file's place makes the write fail: the user is told, the views are not.
    DeleteFileA(w.market.Path("hqtab.dat").c_str());
    CreateDirectoryA(w.market.Path("hqtab.dat").c_str(), nullptr);
    MessageRecorder messages;
    const UserMessage refused = SaveQuoteTabs();
    EXPECT_FALSE(refused.Empty());
    EXPECT_EQ(g_notified, 1);
    EXPECT_TRUE(messages.Shown().empty()) << "the save itself shows nothing";
    TellUser(nullptr, refused);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last(), "行情标签文件hqtab.dat存盘错误!可能无写权限或磁盘已满!");
    EXPECT_EQ(messages.Shown()[0].flags, MBX_EXCLAMATION);
    RemoveDirectoryA(w.market.Path("hqtab.dat").c_str());
}

// Builds a zero-filled tab with the same message value as the defaults; tests vary only name and
// command, the two fields synchronisation works with.
QUOTETABRECORD BlockTab(const char* name, int command)
{
    QUOTETABRECORD t{};
    strcpy(t.name, name);
    t.message = 273;
    t.commandId = command;
    return t;
}

TEST(QuoteTabs, BlockTabsFollowDeletedAndRenamedBlocks)
{
    TabWorld w;
    // A block's command is 33896 plus its position in the block list, and 33995 marks a tab whose
    // block is missing. The last two tabs bear names of existing blocks but commands outside that
    // range, so they must stay as they are.
    QuoteTabs = {BlockTab("zdy2", 33896), BlockTab("ZDY1", 33995), BlockTab("Gone", 33897), BlockTab("ZDY1", 34000),
                 BlockTab("ZDY2", 32851)};
    ASSERT_TRUE(SyncQuoteTabsWithBlocks().Empty());
    EXPECT_EQ(+QuoteTabs[0].commandId, 33897) << "names compare without case";
    EXPECT_EQ(+QuoteTabs[1].commandId, 33896) << "a missing block's tab finds its block again";
    EXPECT_EQ(+QuoteTabs[2].commandId, 33995);
    EXPECT_EQ(+QuoteTabs[3].commandId, 34000) << "outside the block range";
    EXPECT_EQ(+QuoteTabs[4].commandId, 32851);
    EXPECT_EQ(g_notified, 1);
    // Deleting the first block: the tab of ZDY1 falls back to 33995, ZDY2 moves to 33896.
    LiveState().blockCfg.erase(LiveState().blockCfg.begin());
    // This works on the tabs left by the first call, so it also shows a found tab losing its
    // block.
    SyncQuoteTabsWithBlocks();
    EXPECT_EQ(+QuoteTabs[0].commandId, 33896);
    EXPECT_EQ(+QuoteTabs[1].commandId, 33995);
    // Renaming block 3 renames every tab of command 33899 and synchronises.
    QuoteTabs = {BlockTab("a", 33899), BlockTab("b", 33899), BlockTab("c", 33898)};
    LiveState().blockCfg = fixture::FixtureBlockCfg();
    LiveState().blockCfg.resize(4);
    // The block gets its new name before the tabs do, because synchronising looks blocks up by
    // name. With the old name still there, the renamed tabs would find no block and drop to 33995,
    // as tab c does.
    strcpy(LiveState().blockCfg[3].shortName, "NEW");
    ASSERT_TRUE(RenameQuoteTab(3, "new").Empty());
    EXPECT_STREQ(QuoteTabs[0].name, "new");
    EXPECT_STREQ(QuoteTabs[1].name, "new");
    EXPECT_STREQ(QuoteTabs[2].name, "c");
    EXPECT_EQ(+QuoteTabs[0].commandId, 33899);
    EXPECT_EQ(+QuoteTabs[2].commandId, 33995);
    std::vector<char> saved = ReadAll(w.market.Path("hqtab.dat"));
    ASSERT_EQ(saved.size(), 3u * 38);
    // Records are 38 bytes long with the name one byte in, so this reads the second record's name.
    EXPECT_STREQ(saved.data() + 38 + 1, "new");
}

}  // namespace

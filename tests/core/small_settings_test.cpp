// vadavid.ini (clamped counts, defaults, node rights), recentsearch.dat and srvwarn.dat [WARNFLAG].
#include <gtest/gtest.h>

#include "core/small_settings.h"
#include "market_test_util.h"
#include "tools/fixture/blocks_fixture.h"

namespace {

// Writes small settings files into a market folder, runs their loaders and checks the global
// InfoTree or the caller's own records. Keys makes an ini section with 35 entries whatever count
// it announces, so the loader's clamping alone decides how many are kept. The entry is a printf
// format taking up to four ints, each given the entry's number.
std::string Keys(const char* section, const char* countKey, int count, const char* entry)
{
    std::string text = std::string("[") + section + "]\r\n" + countKey + "=" + std::to_string(count) + "\r\n";
    for (int i = 1; i <= 35; ++i) {
        char line[128];
        snprintf(line, sizeof(line), entry, i, i, i, i);
        text += line;
    }
    return text;
}

TEST(SmallSettings, InfoTreeCountsAreClamped)
{
    MarketFolder market(fixture::Options(), false);
    LoadInfoTreeSettings();
    ASSERT_EQ(InfoTree.companies.size(), 1u) << "defaults: one company";
    EXPECT_STREQ(InfoTree.companies[0].text, "***");
    EXPECT_EQ(InfoTree.companies[0].id, 0);
    EXPECT_EQ(InfoTree.expandAllTree, 1);

    // The section announces 50 companies and holds 35, but only 30 may be kept, so the last one
    // has id 30.
    std::string text = Keys("company", "company_num", 50,
                            "companyid_%02d=%d\r\ncompanystr_%02d=c%d-abcdefghijklmnopqrstuvwxyz0123\r\n");
    text += Keys("branch", "branch_num", -3, "branchid_%02d=%d\r\nbranchstr_%02d=b%d\r\n");
    text += "[Gn]\r\nExpandAllTree=0\r\n";
    WriteFileOfText(market.Path("vadavid.ini"), text.c_str());
    LoadInfoTreeSettings();
    // Exactly 30 also means the default company was replaced, not added to.
    ASSERT_EQ(InfoTree.companies.size(), 30u);
    EXPECT_EQ(InfoTree.companies[29].id, 30);
    // Each text is longer than its field: "c1-", 26 letters and "0123" make 33 characters, cut to
    // 27.
    EXPECT_EQ(strlen(InfoTree.companies[0].text), 27u);
    EXPECT_TRUE(InfoTree.branches.empty());
    EXPECT_EQ(InfoTree.expandAllTree, 0);
}

TEST(SmallSettings, InfoTreeNodesByRightLevel)
{
    MarketFolder market(fixture::Options(), false);
    std::string text = "[infotree_2]\r\nnode_num=150\r\n";
    for (int i = 1; i <= 120; ++i) {
        char line[256];
        snprintf(line, sizeof(line), "noderid_%02d=%d\r\nnodestr_%02d=node%d\r\nnodeurl_%02d=http://x/%d\r\n", i, i, i,
                 i, i, i);
        text += line;
    }
    // Still inside [infotree_2]: node 1 needs level 3, node 2 level 2, and nodes without a nodeqx
    // key pass at level 1.
    text += "nodeqx_01=3\r\nnodeqx_02=2\r\nnodefile_03=f.txt\r\n";
    text += "[infotree_3]\r\nnode_num=-4\r\n";
    WriteFileOfText(market.Path("vadavid.ini"), text.c_str());
    InfoTreeNodeTable table;
    EXPECT_EQ(LoadInfoTreeNodes(2, &table, 1), 98) << "100 read, two need more than level 1";
    // Nodes left out leave no gap, so node 3 comes first here.
    EXPECT_EQ(table.nodes[0].id, 3);
    EXPECT_STREQ(table.nodes[0].file, "f.txt");
    EXPECT_EQ(LoadInfoTreeNodes(2, &table, 2), 99);
    // A node with a required level gets a star after its text; node 3, without one, stays plain
    // below.
    EXPECT_STREQ(table.nodes[0].text, "node2*");
    EXPECT_EQ(LoadInfoTreeNodes(2, &table, 3), 100);
    EXPECT_STREQ(table.nodes[0].text, "node1*");
    EXPECT_STREQ(table.nodes[0].address, "http://x/1");
    EXPECT_EQ(table.nodes[0].level, 3);
    EXPECT_STREQ(table.nodes[2].text, "node3");
    EXPECT_EQ(LoadInfoTreeNodes(3, &table, 9), 0);
    // There is no [infotree_7]; level 9 rules out the rights as the reason for the zero.
    EXPECT_EQ(LoadInfoTreeNodes(7, &table, 9), 0);
}

TEST(SmallSettings, RecentSearchesAndServerAlertFlags)
{
    MarketFolder market(fixture::Options(), false);
    // The loader is given no size, so the buffer must have room for the maximum number of records.
    std::vector<uint8_t> out(kRecentSearchRecordSize * kMaxRecentSearches);
    EXPECT_EQ(LoadRecentSearches(out.data()), 0);
    // Three whole records and 100 bytes of a fourth; the partial one isn't counted.
    fixture::WriteBytes(market.Path("recentsearch.dat"), std::vector<uint8_t>(297 * 3 + 100, 1));
    EXPECT_EQ(LoadRecentSearches(out.data()), 3);
    fixture::WriteBytes(market.Path("recentsearch.dat"), std::vector<uint8_t>(297 * 12, 1));
    EXPECT_EQ(LoadRecentSearches(out.data()), 10);

    WriteFileOfText(market.Path("srvwarn.dat"), "[WARNFLAG]\r\n7#量比异动=0\r\n9#急涨=1\r\n");
    // The flags start as 1, 0, 1, so the first two must change to match the file's keys, which
    // join id and short name with "#".
    ServerAlertFormula f[3] = {};
    f[0].id = 7;
    strcpy(f[0].shortName, "量比异动");
    f[0].enabled = 1;
    f[1].id = 9;
    strcpy(f[1].shortName, "急涨");
    f[2].id = 11;
    strcpy(f[2].shortName, "无键");
    f[2].enabled = 1;
    LoadSrvWarnFlags(f, 3);
    EXPECT_EQ(f[0].enabled, 0);
    EXPECT_EQ(f[1].enabled, 1);
    EXPECT_EQ(f[2].enabled, 1) << "a missing key keeps the current byte";
}

}  // namespace

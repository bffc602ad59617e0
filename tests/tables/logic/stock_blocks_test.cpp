// The windows-free part of the block-membership dialog: the page-row search over a page text, the jump key
// of a page row and the block kinds.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/logic/custom_page.h"
#include "tables/logic/stock_blocks.h"

namespace {

class FakeMarket : public ICustomPageContext {
public:
    int LookupColumnName(const std::string& name, std::string& title) const override
    {
        title = name;
        return name == "$ZQDM" ? 0 : name == "$ZJCJ" ? 6 : -1;
    }
    int FindStock(const std::string& code, int& market) const override
    {
        const auto found = codes.find(code);
        market = 1;
        return found == codes.end() ? -1 : found->second;
    }
    int StockIndex(int, const std::string&) const override { return -1; }
    bool RawValue(int, int, double&) const override { return false; }
    std::map<std::string, int> codes = {{"600000", 7}, {"000001", 3}};
};

// Section 0 holds stock 7 on the 1st and 4th line after its definition line (a blank line and an unknown
// code between, which the grid leaves out: its rows 1 and 2); section 1 has no code column; section 2 lies
// past the group's two item names.
const char kPage[] = "#$#\r\n"
                     "$ZQDM&代码&&6|名称&名称&&8|^A*2&倍&F&6\r\n"
                     "600000|浦发|1\r\n"
                     "\r\n"
                     "999999|无此股|2\r\n"
                     "600000|再现|3\r\n"
                     "000001|平安|4\r\n"
                     "#$#\r\n"
                     "名称&名称&&8|值&值&F&6\r\n"
                     "600000|x\r\n"
                     "#$#\r\n"
                     "$ZQDM&代码&&6\r\n"
                     "600000|y\r\n";

TEST(StockBlocksSearch, PageRowsOfAStock)
{
    const std::string items[2] = {"第一页", "第二页"};
    FakeMarket market;
    std::vector<PageHit> hits(kMaxPageHits);
    const int n =
        SearchPageText(kPage, std::strlen(kPage), 4, "测试组", items, 2, 7, market, hits.data(), 0, kMaxPageHits);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].row, 1);
    EXPECT_EQ(hits[1].row, 2);  // numbered as the grid keeps them: no blank line, no unknown code
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(hits[k].group, 4);
        EXPECT_EQ(hits[k].section, 0);
        EXPECT_STREQ(hits[k].sectionName, "第一页");
        EXPECT_STREQ(hits[k].groupName, "测试组");
    }
    // A third item name reaches section 2, whose code column finds the stock again.
    const std::string three[3] = {"第一页", "第二页", "第三页"};
    EXPECT_EQ(SearchPageText(kPage, std::strlen(kPage), 4, "测试组", three, 3, 7, market, hits.data(), 0, kMaxPageHits),
              3);
    EXPECT_EQ(hits[2].section, 2);
    EXPECT_EQ(hits[2].row, 1);
    // Hits are appended after those of earlier groups and never beyond the room.
    EXPECT_EQ(SearchPageText(kPage, std::strlen(kPage), 4, "测试组", items, 2, 7, market, hits.data(), 5, 6), 6);
    EXPECT_EQ(SearchPageText(kPage, std::strlen(kPage), 4, "测试组", items, 2, 7, market, hits.data(), 6, 6), 6);
    // Another stock, and a text without sections.
    EXPECT_EQ(SearchPageText(kPage, std::strlen(kPage), 4, "g", items, 2, 3, market, hits.data(), 0, 10), 1);
    EXPECT_EQ(hits[0].row, 3);
    EXPECT_EQ(SearchPageText("600000|x\r\n", 10, 4, "g", items, 2, 7, market, hits.data(), 0, 10), 0);
    // A line longer than the grid reads ends the page there, as it does in the grid.
    const std::string longLine =
        std::string(kPage).substr(0, 50) + std::string(1100, 'x') + "\r\n" + std::string(kPage).substr(50);
    EXPECT_EQ(SearchPageText(longLine.c_str(), longLine.size(), 4, "g", items, 2, 7, market, hits.data(), 0, 10), 0);
}

TEST(StockBlocksSearch, LongNamesAreCutAtAWholeCharacter)
{
    const std::string items[1] = {std::string(30, 'a') + "页页页页页页页页页页页页页页"};  // 58 bytes
    FakeMarket market;
    PageHit hit = {};
    ASSERT_EQ(SearchPageText(kPage, std::strlen(kPage), 0, std::string(60, 'g'), items, 1, 7, market, &hit, 0, 1), 1);
    EXPECT_EQ(std::strlen(hit.sectionName), 48u);  // 30 + 9 double-byte characters; the 10th would not fit
    EXPECT_EQ(std::strlen(hit.groupName), 49u);
}

TEST(StockBlocksSearch, JumpKeysAndKinds)
{
    EXPECT_EQ(PageHitJumpKey(2, 1, 3), (2 * 64 + 1) * 2097152LL + 3);
    EXPECT_EQ(PageHitJumpKey(20, 0, 1), 20LL * 64 * 2097152 + 1);  // past 32 bits, kept whole
    const struct {
        int subIndex;
        const char* kind;
    } kinds[] = {{0, "自定"}, {99, "自定"}, {100, "地区"}, {231, "行业"}, {300, "概念"}, {399, "概念"}, {400, "组合"}};
    for (const auto& k : kinds) EXPECT_STREQ(BlockKindText(k.subIndex), k.kind) << k.subIndex;
}

}  // namespace

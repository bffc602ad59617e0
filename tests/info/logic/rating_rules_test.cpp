// The rating dialog's rules: ages, the tabs' filters, a row's texts and images, sorting by column and
// where a related instrument is looked up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "info/logic/rating_rules.h"

using namespace info;

namespace {

// Lays the fields out at their packed offsets and reads them back through ReadRatingRecord, so
// these tests cover the byte layout too. The code may have six characters at most: the seventh
// byte is its closing zero and the institution starts at 7. The third EPS, after those at 40 and
// 44, stays 0.
RatingRecord Rating(const char* code, int institution, int rating, int date, float eps0 = 0)
{
    uint8_t b[kRatingRecordBytes] = {};
    std::memcpy(b, code, std::strlen(code));
    std::memcpy(b + 7, &institution, 4);
    std::memcpy(b + 11, &rating, 4);
    std::memcpy(b + 15, &date, 4);
    std::memcpy(b + 19, "12.50", 5);
    std::memcpy(b + 40, &eps0, 4);
    const float next = 0.5f;
    std::memcpy(b + 44, &next, 4);
    return ReadRatingRecord(b);
}

}  // namespace

TEST(RatingRows, AgesRatingsAndEps)
{
    // Today is passed in, so the ages do not depend on the clock.
    const int today = 20261214;
    const RatingRow yesterday = MakeRatingRow(Rating("600000", 7, 5, 20261213, 1.25f), "股票甲", 3, today);
    EXPECT_EQ(yesterday.cells[0], "股票甲");
    EXPECT_EQ(yesterday.cells[1], "昨天");
    EXPECT_EQ(yesterday.cells[2], "买入");
    // Rating 5 takes image 4, while ratings outside 1 to 5 fall back to the hold image below.
    EXPECT_EQ(yesterday.image, 4);
    EXPECT_EQ(yesterday.cells[3], "1.250");
    EXPECT_EQ(yesterday.cells[4], "0.500");
    EXPECT_EQ(yesterday.cells[5], "");  // EPS 0 leaves its cell empty
    EXPECT_EQ(yesterday.cells[6], "12.50");
    EXPECT_EQ(yesterday.cells[7], "T007");
    // The stock index is carried through unchanged, which lets a row be traced to its stock after
    // sorting.
    EXPECT_EQ(yesterday.stock, 3);
    EXPECT_EQ(RatingAgeText(0), "今天");
    EXPECT_EQ(RatingAgeText(2), "前天");
    EXPECT_EQ(MakeRatingRow(Rating("600000", 1, 3, 20261204), "", 0, today).cells[1], "10天前");
    for (int none : {0, 6, -1}) {
        const RatingRow row = MakeRatingRow(Rating("600000", 1, none, today), "", 0, today);
        EXPECT_EQ(row.cells[2], "无");
        EXPECT_EQ(row.image, kRatingHoldImage);
    }
}

TEST(RatingTabs, WhichRecordsEachTabLists)
{
    const int today = 20261214;
    const RatingRecord recent = Rating("600000", 1, 3, 20261207), old = Rating("000001", 1, 3, 20261204);
    EXPECT_TRUE(RatingTabLists(kRatingLatest, recent, false, "", today));  // seven days
    EXPECT_FALSE(RatingTabLists(kRatingLatest, old, false, "", today));    // ten days
    EXPECT_TRUE(RatingTabLists(kRatingAll, old, false, "", today));
    // With no stock chosen this tab does not filter by code; with one chosen, as below, the code
    // must match.
    EXPECT_TRUE(RatingTabLists(kRatingStock, old, false, "", today));
    EXPECT_TRUE(RatingTabLists(kRatingStock, old, true, "000001", today));
    EXPECT_FALSE(RatingTabLists(kRatingStock, recent, true, "000001", today));
    // Month 13, day 41 is no date, so even the tab of all ratings leaves the record out.
    EXPECT_FALSE(RatingTabLists(kRatingAll, Rating("600000", 1, 3, 20261341), false, "", today));
    EXPECT_EQ(RatingStockTabTitle("股票甲", true), "[股票甲]评测");
    EXPECT_EQ(RatingStockTabTitle("", false), "个股评测");
}

TEST(RatingSorting, ClicksAndColumns)
{
    const int today = 20261214;
    // The stock indexes 0, 1 and 2 mark the rows, so the checks can tell them apart after each
    // sort.
    std::vector<RatingRow> rows = {
        MakeRatingRow(Rating("1", 12, 3, 20261213, 2.0f), "乙", 0, today),
        MakeRatingRow(Rating("2", 3, 3, 20261210, 10.0f), "甲", 1, today),
        MakeRatingRow(Rating("3", 100, 3, 20261214, 0.5f), "丙", 2, today),
    };
    RatingSort sort;
    EXPECT_EQ(sort.column, 3);
    // As text, 10.000 would come before 2.000.
    SortRatingRows(rows, sort);  // by value, not by text: 0.5, 2, 10
    EXPECT_EQ(rows[0].stock, 2);
    EXPECT_EQ(rows[2].stock, 1);

    // Clicking a column other than the current one starts ascending.
    sort.Click(1);
    EXPECT_TRUE(sort.ascending);
    sort.Click(1);  // a second click sorts descending
    EXPECT_FALSE(sort.ascending);
    SortRatingRows(rows, sort);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].cells[1], rows[i].cells[1]);

    // The last order was descending, so this also shows that a new column goes back to ascending.
    sort.Click(7);  // the institution by its number: 3, 12, 100
    SortRatingRows(rows, sort);
    EXPECT_EQ(rows[0].cells[7], "T003");
    EXPECT_EQ(rows[1].cells[7], "T012");
    EXPECT_EQ(rows[2].cells[7], "T100");
}

TEST(RelatedStocks, HongKongCodesGoToTheExtendedMarkets)
{
    // The order matters, as it is the order of the attempts: the code as given in market 31, then
    // in 32, and last with the HK prefix in 31.
    const std::vector<RelatedLookup> hk = RelatedLookupOrder("0005", 0);
    ASSERT_EQ(hk.size(), 3u);
    EXPECT_TRUE(hk[0].extended && hk[0].market == 31 && hk[0].code == "0005");
    EXPECT_TRUE(hk[1].extended && hk[1].market == 32 && hk[1].code == "0005");
    EXPECT_TRUE(hk[2].extended && hk[2].market == 31 && hk[2].code == "HK0005");
    const std::vector<RelatedLookup> plain = RelatedLookupOrder("600000", 1);
    // An ordinary code gets a single lookup in the market it came with.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FALSE(plain[0].extended);
    EXPECT_EQ(plain[0].market, 1);
}

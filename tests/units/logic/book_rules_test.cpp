// The deep-quote panels' windows-free rules: the book table, its markers and pillars, the queue's cells,
// the side bands, the ranking codes, the industry names and the broker seat grid.
#include "units/panels/logic/book_rules.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace units::panels;

namespace {

// Builds a table with the bid side and bid average only: ten prices falling in equal steps from
// first to tenth. The ask side keeps its defaults, so only bid markers can be tested with it.
BookTable BidBook(float first, float tenth, float average)
{
    BookTable b;
    for (int k = 0; k < 10; ++k) b.bidPrice[k] = first - (first - tenth) * k / 9;
    // The division in the loop can leave the tenth price a rounding error away from the argument.
    // Storing both ends again makes them the exact floats that the marker cases compare with the
    // average.
    b.bidPrice[0] = first;
    b.bidPrice[9] = tenth;
    b.avgBid = average;
    return b;
}

}  // namespace

TEST(BookRules, TheTableTakesFiveLevelsFromTheQuoteAndFiveWithTheSummaryFromTheExtension)
{
    QUOTERECORD q = {};
    QUOTEEXT x = {};
    q.prevClose = 9.9f;
    q.last = 10.0f;
    q.high = 10.2f;
    q.low = 9.8f;
    // Each block of volumes starts at its own hundred, so a level taken from the wrong side or the
    // wrong record gives a different number.
    for (int k = 0; k < 5; ++k) {
        q.bidPrice[k] = 9.99f - 0.01f * k;
        q.askPrice[k] = 10.01f + 0.01f * k;
        q.bidVolume[k] = 100 + k;
        q.askVolume[k] = 200 + k;
        x.bidPrice[k] = 9.94f - 0.01f * k;
        x.askPrice[k] = 10.06f + 0.01f * k;
        x.bidVolume[k] = 300 + k;
        x.askVolume[k] = 400 + k;
    }
    // Index 0 of both summary arrays is the bid side and index 1 the ask side.
    x.price2[0] = 9.7f;
    x.price2[1] = 10.3f;
    x.value2[0] = 5000;
    x.value2[1] = 6000;
    const BookTable b = BuildBookTable(q, x);
    EXPECT_EQ(b.prevClose, 9.9f);
    EXPECT_EQ(b.last, 10.0f);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(b.bidPrice[k], q.bidPrice[k]);
        EXPECT_EQ(b.askVolume[k], static_cast<uint32_t>(q.askVolume[k]));
        EXPECT_EQ(b.bidPrice[5 + k], x.bidPrice[k]);
        EXPECT_EQ(b.askPrice[5 + k], x.askPrice[k]);
        EXPECT_EQ(b.bidVolume[5 + k], static_cast<uint32_t>(x.bidVolume[k]));
        EXPECT_EQ(b.askVolume[5 + k], static_cast<uint32_t>(x.askVolume[k]));
    }
    EXPECT_EQ(b.avgBid, 9.7f);
    EXPECT_EQ(b.avgAsk, 10.3f);
    EXPECT_EQ(b.totalBid, 5000u);
    EXPECT_EQ(b.totalAsk, 6000u);
    EXPECT_FALSE(BookHasNoData(b));
    EXPECT_TRUE(BookHasNoData(BookTable()));
}

TEST(BookRules, AverageMarkers)
{
    struct Case {
        float average;
        int level;
        int icon;
    };
    // Bid 1 at 10.50, bid 10 at 10.00: one more depth reaches 9.50.
    const Case bids[] = {
        {9.70f, 9, kIconBidAvgNear},
        {9.40f, 9, kIconBidAvgFar},
        {9.70f, 0, 0},
        {9.70f, 4, 0},
        {10.00f, 9, kIconBidAvgHere},
        {10.50f, 0, kIconBidAvgHere},
        {10.20f, 9, 0},
        {10.20f, 0, 0},
        {0.0f, 9, 0},  // no deep data
    };
    // Averages beyond bid 10 mark level 9 only. The limit between near and far is 10.00 - (10.50 -
    // 10.00) = 9.50, so 9.70 is near and 9.40 far. An average inside the ten levels marks the
    // level with that price, and an average of 0 marks nothing.
    for (const Case& c : bids)
        EXPECT_EQ(BidMarkerIcon(BidBook(10.5f, 10.0f, c.average), c.level), c.icon) << c.average << " at " << c.level;
    // 10.20 marks only the level priced 10.20.
    BookTable b = BidBook(10.5f, 10.0f, 10.2f);
    // The interpolated neighbours are about 10.28 and 10.17, so level 5 alone matches the average.
    b.bidPrice[5] = 10.2f;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(BidMarkerIcon(b, k), k == 5 ? kIconBidAvgHere : 0) << k;

    // The ask side mirrors the bids: the depth is 10.90 - 10.00 = 0.90, so the limit lies at
    // 11.80, with 11.50 near and 11.90 far.
    BookTable a;
    for (int k = 0; k < 10; ++k) a.askPrice[k] = 10.0f + 0.1f * k;  // ask 10 at 10.90
    const Case asks[] = {
        {10.3f, 3, kIconAskAvgHere},
        {11.5f, 9, kIconAskAvgNear},
        {11.9f, 9, kIconAskAvgFar},
        {11.5f, 8, 0},
        {10.5f, 9, 0},
        {0.0f, 9, 0},
    };
    for (const Case& c : asks) {
        a.avgAsk = c.average;
        EXPECT_EQ(AskMarkerIcon(a, c.level), c.icon) << c.average << " at " << c.level;
    }
    a.avgAsk = 10.3f;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(AskMarkerIcon(a, k), k == 3 ? kIconAskAvgHere : 0) << k;
}

TEST(BookRules, Pillars)
{
    BookTable b;
    // An empty table gives 1 instead of 0, so the result can serve as a divisor when pillars are
    // scaled.
    EXPECT_EQ(LargestBookVolume(b), 1u);
    b.bidVolume[3] = 99999;
    b.askVolume[9] = 1;
    EXPECT_EQ(LargestBookVolume(b), 99999u);
    // The base is two thirds of the width less a reserve, which grows from 32 to 50 once the
    // largest volume has six digits. For width 185 that is 123 - 32 = 91, then 123 - 50 = 73.
    EXPECT_EQ(PillarBase(185, 99999), 2 * 185 / 3 - 32);
    b.askVolume[2] = 100000;
    EXPECT_EQ(LargestBookVolume(b), 100000u);
    const int base = PillarBase(185, 100000);
    EXPECT_EQ(base, 2 * 185 / 3 - 50);
    EXPECT_EQ(PillarEnd(1, base, 100000), 50);  // its text at 53
    EXPECT_EQ(PillarEnd(100000, base, 100000), base + 50);
    // The end is the volume's share of the base plus 50, in whole pixels: half of 73 gives 36, so
    // the pillar ends at 86.
    EXPECT_EQ(PillarEnd(50000, base, 100000), base / 2 + 50);
    // A pane too narrow gives a negative base. The end would be -100 + 50 = -50, but it is held at
    // 48.
    EXPECT_EQ(PillarEnd(1, -100, 1), 48);
}

TEST(BookRules, QueueCellsAndCounts)
{
    struct Case {
        unsigned count;
        const char* text;
        int cells;
    };
    // The suffix is dropped from 1000 on. Cells stop at 51: the first 50 orders take cells 0-49,
    // and any larger count adds just cell 50, the one kQueueMoreCell names.
    const Case cases[] = {{1000, "1000", 51}, {999, "999笔", 51}, {51, "51笔", 51},
                          {50, "50笔", 50},   {3, "3笔", 3},      {0, "0笔", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(QueueCountText(c.count), c.text) << c.count;
        EXPECT_EQ(QueueCellCount(c.count), c.cells) << c.count;
    }
    EXPECT_EQ(kQueueMoreCell, 50);
}

TEST(BookRules, SideBandsAndDoubleClicks)
{
    // Mode 0 splits the height between both sides, while modes 1 and 2 give all of it to the first
    // or second band. Bands start 2 below the top, and a line of -1 means that no divider exists.
    const SideBands both = HalfSideBands(0, 60);
    EXPECT_EQ(both.first.top, 2);
    EXPECT_EQ(both.first.height, 30);
    EXPECT_EQ(both.second.top, 32);
    EXPECT_EQ(both.second.height, 30);
    EXPECT_EQ(both.line, 30);
    const SideBands ask = HalfSideBands(1, 60);
    EXPECT_EQ(ask.first.height, 60);
    EXPECT_EQ(ask.second.height, 0);
    EXPECT_EQ(ask.line, -1);
    const SideBands bid = HalfSideBands(2, 60);
    EXPECT_EQ(bid.first.height, 0);
    EXPECT_EQ(bid.second.top, 2);
    EXPECT_EQ(bid.second.height, 60);
    // Each row holds the mode, the flag and the next mode. The flag matters only in mode 0, where
    // it picks the side to enlarge; from modes 1 and 2 either value leads back to 0.
    const int cycle[][3] = {{0, 1, 1}, {0, 0, 2}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}};
    for (const auto& c : cycle) EXPECT_EQ(NextSideMode(c[0], c[1] != 0), c[2]) << c[0] << " " << c[1];
}

TEST(BookRules, RankCodesAndIndustryNames)
{
    EXPECT_EQ(RankLotsText(150000.0f, 100.0f), "1500");
    EXPECT_EQ(RankLotsText(150040.0f, 100.0f), "1500");
    EXPECT_EQ(RankLotsText(1234.0f, 1.0f), "1234");
    EXPECT_EQ(RankCode("600001XY"), "600001");
    // The Z characters after the NUL would show up in the result if the code were read to its full
    // six characters regardless of the terminator.
    const char shortCode[8] = {'6', '0', '0', '\0', 'Z', 'Z', 'Z', 'Z'};
    EXPECT_EQ(RankCode(shortCode), "600");
    EXPECT_EQ(RankCode(""), "");
    struct Case {
        const char* code;
        const char* name;
    };
    // Lookup ignores case, and a code without an entry comes back unchanged. C10 must match as a
    // whole, not by its beginning.
    const Case names[] = {{"C5", "电子"},   {"c5", "电子"},  {"Z", "Z"},     {"a", "农,林,牧,渔业"},
                          {"C9", "其他类"}, {"m", "综合类"}, {"C10", "C10"}, {"", ""}};
    for (const Case& c : names) EXPECT_EQ(GetIndustryName(c.code), c.name) << c.code;
    const char eight[9] = "ABCDEFGH";
    char field[8];
    std::memcpy(field, eight, 8);  // eight characters and no NUL
    EXPECT_EQ(GetIndustryName(field), "ABCDEFGH");
    // These sizes pin the record layouts: a field added, removed or resized in a way that changes
    // a total fails here.
    EXPECT_EQ(sizeof(IndustryRankTable::industries), 120u);
    EXPECT_EQ(sizeof(IndustryRankTable::stocks), 500u);
    EXPECT_EQ(sizeof(CancelRankTable), 320u);
    EXPECT_EQ(sizeof(CancelTotalTable), 200u);
    EXPECT_EQ(sizeof(OrderRankTable), 280u);
    // One table a kind for the whole program.
    EXPECT_EQ(&SharedCancelRankTable(), &SharedCancelRankTable());
}

TEST(BookRules, BrokerSeatGrid)
{
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SeatColumnX(185, i), 3 + 44 * i);
    EXPECT_EQ(SeatColumnX(185, 3), 135);
    EXPECT_EQ(SeatRows(100), 4);
    EXPECT_EQ(SeatRows(20), 0);
    struct Case {
        int x, y, count, entry;
    };
    // Seats fill a column downwards before the next one starts, so entry = column x rows + row.
    // With 4 rows, the point 145,22 is column 3, row 1: 3 x 4 + 1 = 13. Points above or below the
    // rows or right of the last column give -1, as does a cell whose entry is not below the count:
    // 47,4 is entry 4, outside a list of 4.
    const Case hits[] = {
        {4, 5, 30, 0},           {4, 4 + 18 * 3, 30, 3}, {47, 4, 30, 4}, {46, 4, 30, 0},   {135 + 10, 4 + 18, 30, 13},
        {4, 4 + 18 * 4, 30, -1}, {4, 3, 30, -1},         {47, 4, 4, -1}, {181, 4, 30, 12}, {182, 4, 30, -1},
    };
    for (const Case& c : hits) EXPECT_EQ(SeatAt(185, 100, c.count, c.x, c.y), c.entry) << c.x << "," << c.y;
    // The first character of the short text decides: plus, space or minus makes the entry a
    // separator, while a digit makes it a seat.
    BrokerSeat seat = {};
    std::memcpy(seat.shortText, "+1", 3);
    EXPECT_TRUE(IsSeatSeparator(seat));
    seat.shortText[0] = ' ';
    EXPECT_TRUE(IsSeatSeparator(seat));
    seat.shortText[0] = '-';
    EXPECT_TRUE(IsSeatSeparator(seat));
    std::memcpy(seat.shortText, "1234567", 7);  // seven characters, no NUL
    std::memcpy(seat.longText, "名称", sizeof "名称");
    EXPECT_FALSE(IsSeatSeparator(seat));
    EXPECT_EQ(SeatShortText(seat), "1234567");
    EXPECT_EQ(SeatLongText(seat), "名称");
}

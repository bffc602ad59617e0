/*
 * Checks how one stock leads to another: pages cut from a list or from the plain table, a visit
 * history, a capped set and a wrapping row step. The pager gets its table, and then a list if
 * there is one, before the first page is asked for. Pages without a list continue from the stock
 * that the caller passes in and gets back through the last argument. The steps within a test share
 * one object, so their order matters.
 */
#include <gtest/gtest.h>

#include "units/logic/stock_paging.h"

using namespace units;

namespace {

std::vector<short> Range(int from, int to)
{
    // Short pages are filled up to nine cells with -1, as the pager is expected to do, so whole
    // vectors can be compared.
    std::vector<short> v;
    for (int i = from; i <= to; ++i) v.push_back(static_cast<short>(i));
    while (v.size() < 9) v.push_back(-1);
    return v;
}

TEST(StockPaging, NineCellsOverAListOfTwenty)
{
    std::vector<short> list;
    for (int i = 0; i < 20; ++i) list.push_back(static_cast<short>(100 + i));
    CStockPager pager;
    pager.SetTable(500, 0);
    pager.SetList(list.data(), 20, 111, 0);
    EXPECT_EQ(pager.Position(), 11);
    std::vector<short> page;
    int current = 111, selected = -1, first = 0;
    // Pages start at multiples of nine: position 11 lies on the page from 9, so its first cell is
    // 109 and 111 is in cell 2.
    EXPECT_EQ(pager.FirstPage(&page, 9, true, &current, &selected), 9);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(page.front(), 109);
    EXPECT_EQ(pager.NextPage(&page, 9, true, &first), 2);  // the last page: 18-19 and seven empty cells
    std::vector<short> expect = Range(118, 119);
    EXPECT_EQ(page, expect);
    EXPECT_EQ(pager.NextPage(&page, 9, true, &first), 9);  // wraps to 0-8
    EXPECT_EQ(page, Range(100, 108));
    EXPECT_EQ(pager.NextPage(&page, 9, false, &first), 2);  // up from the first page: 18-19
    EXPECT_EQ(page, expect);
    EXPECT_EQ(first, 118);
    EXPECT_EQ(pager.FirstPage(&page, 26, true, &current, &selected), 0);
    EXPECT_EQ(pager.FirstPage(&page, 9, false, &current, &selected), 0);
    // A stock outside the list gives 0. Finding 105 also moves the position to 5.
    EXPECT_EQ(pager.Locate(500), 0);
    EXPECT_EQ(pager.Locate(105), 1);
    EXPECT_EQ(pager.Position(), 5);
}

TEST(StockPaging, WithoutAListTheTableIsPaged)
{
    CStockPager pager;
    pager.SetTable(20, 3);
    std::vector<short> page;
    int current = 13, selected = -1;
    EXPECT_EQ(pager.FirstPage(&page, 9, true, &current, &selected), 9);
    EXPECT_EQ(current, 9);
    EXPECT_EQ(selected, 4);
    int first = current;
    EXPECT_EQ(pager.NextPage(&page, 9, true, &first), 2);
    EXPECT_EQ(page, Range(18, 19));
    EXPECT_EQ(pager.NextPage(&page, 1, false, &first), 1);
    EXPECT_EQ(first, 17);
    // Setting the stock by hand moves the paging, since the next step counts from this value.
    first = 0;
    EXPECT_EQ(pager.NextPage(&page, 1, false, &first), 1);  // one stock back from the first: the last
    EXPECT_EQ(first, 19);
    first = 10002;
    EXPECT_EQ(pager.NextPage(&page, 1, true, &first), 1);  // the extended table wraps on its own
    EXPECT_EQ(first, 10000);
}

TEST(StockHistory, BackAndForward)
{
    CStockHistory h;
    for (int s : {1, 2, 3}) h.Visit(s, false);
    EXPECT_FALSE(h.CanForward());
    ASSERT_TRUE(h.CanBack());
    const int back = h.Back();
    EXPECT_EQ(back, 2);
    // Back has already moved to 2, so this visit must leave 3 ahead. The later visit to 4 drops
    // it.
    h.Visit(back, false);  // showing it is no visit
    EXPECT_TRUE(h.CanForward());
    h.Visit(4, false);
    EXPECT_EQ(h.Stocks(), (std::vector<int>{1, 2, 4}));
    h.Visit(4, false);
    h.Visit(9, true);  // from a multi-stock page
    EXPECT_EQ(h.Stocks().size(), 3u);
    EXPECT_EQ(h.Back(), 2);
    h.Visit(2, false);
    EXPECT_EQ(h.Back(), 1);
    h.Visit(1, false);
    // At the oldest entry Back gives -1 and stays there, so Forward still reaches 2.
    EXPECT_EQ(h.Back(), -1);
    EXPECT_EQ(h.Forward(), 2);
}

TEST(PushSet, EachStockOnceUpToTheLimitAndTheExtendedApart)
{
    CPushSet set(4);
    EXPECT_FALSE(set.Add(-1));
    EXPECT_TRUE(set.Add(7));
    EXPECT_FALSE(set.Add(7));
    EXPECT_TRUE(set.Add(10003));
    EXPECT_TRUE(set.Add(2));
    EXPECT_TRUE(set.Add(10001));
    // Standard and extended stocks count towards one limit: 7, 10003, 2 and 10001 fill the four
    // places.
    EXPECT_TRUE(set.Full());
    EXPECT_FALSE(set.Add(9));
    std::vector<short> standard, extended;
    set.Split(&standard, &extended);
    EXPECT_EQ(standard, (std::vector<short>{7, 2}));
    EXPECT_EQ(extended, (std::vector<short>{10003, 10001}));
}

TEST(NextRowStock, StepsThroughTheRowsAndWraps)
{
    const std::vector<short> rows = {30, 10, 20};
    const struct {
        int stock;
        bool down;
        int next;
    } cases[] = {
        {30, true, 10},  {20, true, 30}, {30, false, 20},
        {10, false, 30}, {99, true, 30}, {99, false, 20},  // not among the rows: the first or the last
    };
    for (const auto& c : cases) EXPECT_EQ(NextRowStock(rows, c.stock, c.down), c.next) << c.stock << c.down;
    EXPECT_EQ(NextRowStock({}, 5, true), -1);
}

}  // namespace

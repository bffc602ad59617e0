// The rows and view of a list paged back through the day (PagedRows): the first page, older pages put ahead,
// pushed rows with and without a cursor followed, locating a minute and the replay.
#include <gtest/gtest.h>

#include <vector>

#include "units/panels/logic/paged_rows.h"

using namespace units::panels;

namespace {

struct Row {
    uint16_t time;
    int id;
};

// Rows numbered from `firstId`, one a minute from `firstMinute`.
std::vector<Row> Rows(int n, int firstMinute, int firstId)
{
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) rows.push_back({static_cast<uint16_t>(firstMinute + i), firstId + i});
    return rows;
}

std::vector<int> Ids(const std::vector<Row>& rows)
{
    std::vector<int> ids;
    for (const Row& r : rows) ids.push_back(r.id);
    return ids;
}

// A unit's rows and paging with the helper over them.
struct List {
    std::vector<Row> rows;
    PagingRecord paging;
    PagedRows<Row> paged{rows, paging, 4};
};

}  // namespace

TEST(PagedRowsTest, FirstPageShowsEveryRowNewestLast)
{
    List list;
    list.paging.firstVisible = 7;
    list.paging.perPage = 9;
    const std::vector<Row> page = Rows(5, 600, 10);
    list.paged.Load(page.data(), 5);
    EXPECT_EQ(Ids(list.rows), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(list.paging.loaded, 5);
    EXPECT_EQ(list.paging.shown, 5);
    EXPECT_EQ(list.paging.firstVisible, 0);
    EXPECT_EQ(list.paging.lastVisible, 4);
    EXPECT_EQ(list.paging.perPage, 0);

    // A parser's failure (a negative count) loads an empty day.
    list.paged.Load(page.data(), -1);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(list.paging.loaded, 0);
    EXPECT_EQ(list.paging.lastVisible, -1);
}

TEST(PagedRowsTest, OlderPagesGoAheadOfTheLoadedRows)
{
    struct Case {
        const char* what;
        int loaded, perPage, firstVisible, lastVisible;
        int parsed;  // the parser's count, the page holding 6 rows
        int taken, wantFirst, wantLast;
    };
    const Case cases[] = {
        {"the oldest on screen: the page above it", 10, 4, 0, 3, 6, 6, 6, 5},
        {"scrolled back: the page just above the rows shown", 20, 4, 8, 11, 6, 6, 14, 13},
        {"fewer rows than a page: within the loaded rows", 2, 30, 0, 1, 3, 3, 3, 4},
        {"a count beyond the page is cut to it", 10, 4, 0, 3, 50, 6, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List list;
        const std::vector<Row> first = Rows(c.loaded, 600, 100);
        list.paged.Load(first.data(), c.loaded);
        list.paging.perPage = c.perPage;
        list.paging.firstVisible = c.firstVisible;
        list.paging.lastVisible = c.lastVisible;
        const std::vector<Row> page = Rows(6, 590, 1);
        ASSERT_TRUE(list.paged.TakeOlder(page, c.parsed));
        EXPECT_EQ(list.paging.loaded, c.loaded + c.taken);
        EXPECT_EQ(list.paging.shown, c.loaded + c.taken);
        EXPECT_EQ(list.paging.firstVisible, c.wantFirst);
        EXPECT_EQ(list.paging.lastVisible, c.wantLast);
        EXPECT_LE(list.paging.lastVisible, list.paging.loaded - 1);
        ASSERT_EQ(static_cast<int>(list.rows.size()), c.loaded + c.taken);
        EXPECT_EQ(list.rows.front().id, 1);
        EXPECT_EQ(list.rows[static_cast<size_t>(c.taken)].id, 100);
    }

    // An empty page (or a parser's failure) says no older rows exist and changes nothing.
    for (int parsed : {0, -1}) {
        List list;
        const std::vector<Row> first = Rows(3, 600, 100);
        list.paged.Load(first.data(), 3);
        const PagingRecord before = list.paging;
        EXPECT_FALSE(list.paged.TakeOlder(Rows(6, 590, 1), parsed));
        EXPECT_EQ(Ids(list.rows), (std::vector<int>{100, 101, 102}));
        EXPECT_EQ(list.paging.loaded, before.loaded);
        EXPECT_EQ(list.paging.lastVisible, before.lastVisible);
    }
}

TEST(PagedRowsTest, PushedRowsAndTheView)
{
    struct Case {
        const char* what;
        PushedRowView view;
        bool following;
        int lastVisible;  // before the push, of 10 rows
        bool wantChanged;
        int wantShown, wantLast;
    };
    const Case cases[] = {
        {"newest: at the end", PushedRowView::Newest, false, 9, true, 11, 10},
        {"newest: scrolled back", PushedRowView::Newest, false, 4, true, 11, 10},
        {"newest if at end: at the end", PushedRowView::NewestIfAtEnd, false, 9, true, 11, 10},
        {"newest if at end: scrolled back, stays", PushedRowView::NewestIfAtEnd, false, 4, true, 11, 4},
        {"following a cursor: the shown rows stay", PushedRowView::Newest, true, 4, false, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List list;
        const std::vector<Row> first = Rows(10, 600, 0);
        list.paged.Load(first.data(), 10);
        list.paging.perPage = 5;
        list.paging.firstVisible = c.lastVisible - 4;
        list.paging.lastVisible = c.lastVisible;
        if (c.following) list.paging.shown = 5;
        EXPECT_EQ(list.paged.Push({610, 10}, c.following, c.view), c.wantChanged);
        EXPECT_EQ(list.paging.loaded, 11);
        EXPECT_EQ(list.rows.back().id, 10);
        EXPECT_EQ(list.paging.shown, c.wantShown);
        EXPECT_EQ(list.paging.lastVisible, c.wantLast);
        if (c.wantChanged) {
            // The painter lays the page out again from the top.
            EXPECT_EQ(list.paging.firstVisible, 0);
            EXPECT_EQ(list.paging.perPage, 0);
        }
    }

    // Pushes past the room reserved at the load keep every row in order.
    List list;
    const std::vector<Row> first = Rows(2, 600, 0);
    list.paged.Load(first.data(), 2);
    for (int i = 2; i < 40; ++i) list.paged.Push({static_cast<uint16_t>(600 + i), i}, false, PushedRowView::Newest);
    ASSERT_EQ(list.rows.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(list.rows[static_cast<size_t>(i)].id, i);
    EXPECT_EQ(list.paging.lastVisible, 39);
}

TEST(PagedRowsTest, MinuteComesIntoViewOrAsksForOlderRows)
{
    // Minutes 600, 600, 602, 603, 603, 605 (no row at 601 or 604).
    const std::vector<Row> day = {{600, 0}, {600, 1}, {602, 2}, {603, 3}, {603, 4}, {605, 5}};
    struct Case {
        int minute, perPage;
        bool wantShown;
        int wantLast;
    };
    const Case cases[] = {
        {600, 2, true, 1},   // the first row of the minute at the top of a page of 2
        {601, 2, true, 3},   // no row at 601: the first later one, 602
        {603, 3, true, 5},   // a page of 3 from the first 603
        {605, 3, true, 5},   // the page ends at the last row shown
        {604, 1, true, 5},   // 605, alone on the page
        {599, 2, false, 1},  // every row is later: an older page is wanted, the view stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minute);
        List list;
        list.paged.Load(day.data(), static_cast<int>(day.size()));
        list.paging.perPage = c.perPage;
        list.paging.lastVisible = 1;
        EXPECT_EQ(list.paged.ShowMinute(c.minute), c.wantShown);
        EXPECT_EQ(list.paging.lastVisible, c.wantLast);
    }
}

TEST(PagedRowsTest, ReplayShowsTheRowsUpToTheMinute)
{
    const std::vector<Row> day = {{600, 0}, {600, 1}, {602, 2}, {603, 3}};
    struct Case {
        int minute, wantShown;
    };
    const Case cases[] = {{599, 1}, {600, 2}, {601, 2}, {602, 3}, {700, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minute);
        List list;
        list.paged.Load(day.data(), static_cast<int>(day.size()));
        list.paged.ReplayTo(c.minute);
        EXPECT_EQ(list.paging.loaded, 4);
        EXPECT_EQ(list.paging.shown, c.wantShown);
        EXPECT_EQ(list.paging.lastVisible, c.wantShown - 1);
    }
}

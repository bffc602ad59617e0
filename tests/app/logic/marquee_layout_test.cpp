// The marquee's settings, items, geometry, positions and scroll step, without a window.
#include <gtest/gtest.h>

#include <cstring>

#include "base/ini_document.h"
#include "app/logic/marquee_layout.h"

namespace {

TEST(MarqueeSettings, OutOfRangeValuesReadAsTheirDefaults)
{
    struct Case {
        const char* text;
        int screen;
        MovingSettings expected;
    };
    MovingSettings defaults;
    MovingSettings kept;
    kept.pauseStyle = kept.showQuotes = kept.topMost = true;
    kept.space = 500;
    kept.stop = 3;
    kept.left = -20;
    kept.top = 700;
    // One and a half times the 1024 screen of the table and still accepted, while the rows before
    // it refuse 200 and 1600.
    kept.width = 1536;
    const Case cases[] = {
        {"", 1024, defaults},
        {"[movinginfo]\nscrollstyle=2\ninfotype=7\nMovingSpace=600\nMovingStop=1\nwidth=200\n", 1024, defaults},
        {"[movinginfo]\nMovingSpace=0\nMovingStop=50001\nwidth=1600\n", 1024, defaults},
        {"[MovingInfo]\nscrollstyle=1\ninfotype=1\nMovingSpace=500\nMovingStop=3\nleft=-20\ntop=700\nwidth=1536\n"
         "TopMost=5\n",
         1024, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MovingSettings s = ReadMovingSettings(CIniDocument(c.text), c.screen);
        EXPECT_EQ(s.pauseStyle, c.expected.pauseStyle);
        EXPECT_EQ(s.showQuotes, c.expected.showQuotes);
        EXPECT_EQ(s.space, c.expected.space);
        EXPECT_EQ(s.stop, c.expected.stop);
        EXPECT_EQ(s.left, c.expected.left);
        EXPECT_EQ(s.top, c.expected.top);
        EXPECT_EQ(s.width, c.expected.width);
        EXPECT_EQ(s.topMost, c.expected.topMost);
    }
    // The window accepts a pause of 3 ticks; the settings dialog shows 50 for it.
    EXPECT_EQ(ReadDialogStop(CIniDocument("[movinginfo]\nMovingStop=3\n")), 50);
    EXPECT_EQ(ReadDialogStop(CIniDocument("[movinginfo]\nMovingStop=5\n")), 5);
    // Space is valid from 1 to 500 inclusive; the table above holds the other two edges, 0 refused
    // and 500 kept.
    EXPECT_TRUE(ValidSpace(1));
    EXPECT_FALSE(ValidSpace(501));
    EXPECT_FALSE(ValidDialogStop(4));
    EXPECT_TRUE(ValidDialogStop(50000));
}

TEST(MarqueeSettings, WrittenPlaceAndChoicesReadBackUnchanged)
{
    CIniDocument ini("[Other]\nHasMovingInfo=1\n");
    // Each pass stands for one run of the window, which saves its place one pixel further right.
    // Left starts at its default of 0, so three passes give 3, and a width that lost pixels
    // between read and write would shrink three times.
    for (int session = 0; session < 3; ++session) {
        const MovingSettings s = ReadMovingSettings(ini, 1280);
        WriteMovingPlace(ini, s.left + 1, s.top, s.width);
    }
    const MovingSettings place = ReadMovingSettings(ini, 1280);
    EXPECT_EQ(place.width, kMarqueeDefaultWidth);  // no session shrinks it
    EXPECT_EQ(place.left, 3);
    MovingSettings chosen;
    chosen.pauseStyle = true;
    chosen.showQuotes = true;
    chosen.space = 20;
    chosen.stop = 400;
    chosen.topMost = true;
    WriteMovingChoices(ini, chosen);
    const MovingSettings back = ReadMovingSettings(ini, 1280);
    EXPECT_TRUE(back.pauseStyle);
    EXPECT_TRUE(back.showQuotes);
    EXPECT_EQ(back.space, 20);
    EXPECT_EQ(back.stop, 400);
    EXPECT_TRUE(back.topMost);
    EXPECT_EQ(ini.GetInt("Other", "HasMovingInfo", 0), 1);
}

// AddInfoItem returns the index of the item whether it was appended or already present, so the
// repeated notice gives 0 again and the list does not grow.
TEST(MarqueeItems, IdenticalItemsAreKeptOnceComparingEveryByte)
{
    std::vector<MovingInfoItem> items;
    EXPECT_EQ(AddInfoItem(items, MakeMovingInfoItem("公告", "")), 0);
    EXPECT_EQ(AddInfoItem(items, MakeMovingInfoItem("通行证", "http://example.com/")), 1);
    EXPECT_EQ(AddInfoItem(items, MakeMovingInfoItem("公告", "")), 0);
    // The repeat above matched on every byte, so MakeMovingInfoItem has to fill the rest of the
    // buffer the same way each time. Changing byte 200 leaves the visible string equal, yet the
    // item is appended at index 2.
    MovingInfoItem tail = MakeMovingInfoItem("公告", "");
    tail.text[200] = 'x';  // behind the NUL: another item all the same
    EXPECT_EQ(AddInfoItem(items, tail), 2);
    EXPECT_EQ(items.size(), 3u);
    const std::string longText(400, 'a');
    EXPECT_EQ(std::strlen(MakeMovingInfoItem(longText, longText).text), 255u);
}

// Dates are integers in year-month-day order, so comparing numbers compares days: an end date
// equal to today still counts, one day less does not. An end date of 0 yields no pass item, and
// neither does a text shorter than three characters.
TEST(MarqueeItems, TheNoticeComesFirstAndThePassInformationWhileItIsValid)
{
    struct Case {
        const char* name;
        int endDate;
        const char* text;
        size_t items;
    } cases[] = {
        {"valid until a later day", 20240630, "通行证有效", 2},
        {"last valid day", 20240607, "通行证有效", 2},
        {"expired", 20240606, "通行证有效", 1},
        {"no end date", 0, "通行证有效", 1},
        {"text too short", 20240630, "ab", 1},
        {"three characters", 20240630, "abc", 2},
    };
    for (const Case& c : cases) {
        const std::vector<MovingInfoItem> items =
            MarqueeInfoItems("今日公告", PassInfoText{c.endDate, c.text, "http://example.test/pass"}, 20240607);
        ASSERT_EQ(items.size(), c.items) << c.name;
        EXPECT_STREQ(items[0].text, "今日公告");
        EXPECT_STREQ(items[0].link, "");
        if (c.items == 2) {
            EXPECT_STREQ(items[1].text, c.text);
            EXPECT_STREQ(items[1].link, "http://example.test/pass");
        }
    }
}

TEST(MarqueeLayoutTest, OneLineAndFourLines)
{
    // Buttons are placed back from the right edge by 18, 37 and 56 pixels, a step of 19. The
    // scroll area ends at 407, two pixels before the leftmost button at 409.
    const MarqueeLayout one = LayoutMarquee(false, 465, 14);
    EXPECT_EQ(one.height, 14);
    EXPECT_EQ(one.scroll.left, 7);
    EXPECT_EQ(one.scroll.right, 465 - 58);
    EXPECT_EQ(one.scroll.bottom, 14);
    EXPECT_EQ(one.buttonLeft[MARQUEE_HIDE], 447);
    EXPECT_EQ(one.buttonLeft[MARQUEE_LAYOUT], 428);
    EXPECT_EQ(one.buttonLeft[MARQUEE_SETTINGS], 409);
    EXPECT_EQ(one.buttonTop, -2);
    const MarqueeLayout four = LayoutMarquee(true, 600, 20);
    // Four lines of 20 plus one pixel make 81. The rows start below the first line and that pixel,
    // at 21, which leaves 60 pixels for three rows.
    EXPECT_EQ(four.height, 81);
    EXPECT_EQ(four.rows.top, 21);
    EXPECT_EQ(four.rows.bottom, 81);
    EXPECT_EQ(four.rows.right, 600);
    EXPECT_EQ(four.buttonTop, 1);
}

// Spans lie end to end. Horizontal items get 30 pixels on top of their width, so 100 gives 0 to
// 130 and 50 gives 130 to 210. Quote slots are a fixed 410 wide, and rows start at 1 instead of 0.
TEST(MarqueeLayoutTest, ItemSpansAlongTheScroll)
{
    const std::vector<ItemSpan> h = HorizontalSpans({100, 50});
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].start, 0);
    EXPECT_EQ(h[0].end, 130);
    EXPECT_EQ(h[1].start, 130);
    EXPECT_EQ(h[1].end, 210);
    const std::vector<ItemSpan> q = QuoteSlotSpans(3);
    EXPECT_EQ(q[2].start, 820);
    EXPECT_EQ(q[2].end, 1230);
    const std::vector<ItemSpan> r = RowSpans(2, 14);
    EXPECT_EQ(r[0].start, 1);
    EXPECT_EQ(r[1].start, 15);
    EXPECT_EQ(r[1].end, 29);
    EXPECT_EQ(HorizontalItemText("ab"), "    ab" + std::string(23, ' '));
}

TEST(MarqueeScrollerTest, ItemsEnterFromTheEdgeAndRelayoutAfterTheLast)
{
    MarqueeScroller s;
    s.Reset(HorizontalSpans({20}), 100);  // one item of 50 pixels
    // Reset puts the offset one area width before the first item. Position 99 then maps to -100 +
    // 99 = -1, just in front of it.
    EXPECT_EQ(s.Offset(), -100);
    EXPECT_EQ(s.ItemAt(99), -1);
    int ticks = 0;
    // One pixel per tick takes the offset from -100 to 51. The limit of 1000 keeps the test from
    // hanging if the relayout never falls due.
    while (!s.RelayoutDue() && ticks < 1000) {
        s.Tick(50);
        ++ticks;
    }
    EXPECT_EQ(ticks, 151);  // the item's end (50) lies before the offset at 51
    EXPECT_EQ(s.VisibleEnd(), 151);
    s.Reset(HorizontalSpans({20}), 100);
    EXPECT_EQ(s.ItemAt(100), 0);  // the item's first pixel at the area's far edge
    EXPECT_EQ(s.ItemAt(150), -1);
}

TEST(MarqueeScrollerTest, PausesHoldForTheStopTicksOncePerItemOrPerThreeRows)
{
    MarqueeScroller s;
    s.pauseStyle = true;
    s.Reset(RowSpans(7, 10), 30);
    for (int i = 0; i < 31; ++i) s.Tick(4);
    ASSERT_EQ(s.Offset(), 1);
    s.NotePainted(0, true);
    EXPECT_TRUE(s.Pausing());
    EXPECT_FALSE(s.Tick(4));
    EXPECT_FALSE(s.Tick(4));
    EXPECT_FALSE(s.Tick(4));
    EXPECT_TRUE(s.Tick(4));  // the fourth tick ends the pause and moves on
    EXPECT_EQ(s.Offset(), 2);
    int rowPauses = 0;
    // Rows start at 1, 11, 21 and so on up to 61. With a stop of 2 a pause costs one extra tick,
    // so 100 ticks still carry the offset past row 6. The Pausing check keeps a held row from
    // being counted twice.
    for (int i = 0; i < 100; ++i) {
        for (int k = 0; k < 7; ++k)
            if (s.Spans()[k].start == s.Offset() && !s.Pausing()) {
                s.NotePainted(k, true);
                rowPauses += s.Pausing();
            }
        s.Tick(2);
    }
    EXPECT_EQ(rowPauses, 2);  // rows 3 and 6, not 1, 2, 4 and 5
    MarqueeScroller continuous;
    continuous.Reset(RowSpans(3, 10), 30);
    for (int i = 0; i < 31; ++i) continuous.Tick(4);
    // Same offset and same call as above, but pauseStyle keeps its default, so no pause begins.
    continuous.NotePainted(0, true);
    EXPECT_FALSE(continuous.Pausing());
}

}  // namespace

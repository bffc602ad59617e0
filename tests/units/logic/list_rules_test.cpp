// The trade lists' windows-free rules: futures deal classes, volume and count texts, first page sizes,
// same-second numbering, minute labels, locating and replaying by minute, the price table's merge, the
// current minute and the export text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "units/panels/logic/list_rules.h"

using namespace units::panels;

namespace {

// Fills the eight session minutes and repeats the last value over the rest, so unused sessions
// have no length: 570, 690, 780, 900 is followed by four more 900s. Pass one to eight values,
// since the padding reads the entry before it.
SessionTable Sessions(std::initializer_list<int> pairs)
{
    SessionTable t = {};
    int k = 0;
    for (int m : pairs) t.minutes[k++] = static_cast<uint16_t>(m);
    for (; k < 8; ++k) t.minutes[k] = t.minutes[k - 1];
    return t;
}

TickRecord Tick(int minute, int price, int volume, int count, int side)
{
    TickRecord t = {};
    t.time = static_cast<uint16_t>(minute);
    t.price = price;
    t.volume = volume;
    t.count = count;
    t.raw14 = static_cast<uint16_t>(side);
    return t;
}

}  // namespace

TEST(ListRulesTest, FuturesDealClasses)
{
    struct Case {
        int side, volume;
        const char* text;
        Tone tone;
        int change;
    };
    // The ten thousands of side choose the tone, Up, Down or Level, and the remainder acts as the
    // closing share in thousandths. 250 with volume 8 closes 2 and opens 6, a change of 4; 750
    // closes 6 and opens 2, a change of -4. The text names an opening below 500 and a closing
    // above it, and 0 and 1000 have names of their own. The Level rows have no text except the one
    // at 20000.
    const Case cases[] = {
        {10500, 10, "空换手", Tone::Down, 0}, {500, 10, "多换手", Tone::Up, 0},     {0, 7, "双开仓", Tone::Up, 7},
        {10000, 7, "双开仓", Tone::Down, 7},  {20000, 7, "双开仓", Tone::Level, 7}, {1000, 8, "双平仓", Tone::Up, -8},
        {11000, 8, "双平仓", Tone::Down, -8}, {250, 8, "多开仓", Tone::Up, 4},      {10250, 8, "空开仓", Tone::Down, 4},
        {750, 8, "多平仓", Tone::Up, -4},     {10750, 8, "空平仓", Tone::Down, -4}, {20250, 8, "", Tone::Level, 4},
        {20500, 10, "", Tone::Level, 0},      {20750, 8, "", Tone::Level, -4},
    };
    for (const Case& c : cases) {
        const FuturesDeal d = ClassifyFuturesDeal(c.side, c.volume);
        EXPECT_STREQ(d.text, c.text) << c.side << " " << c.volume;
        EXPECT_EQ(d.tone, c.tone) << c.side;
        EXPECT_EQ(d.change, c.change) << c.side;
    }
    EXPECT_EQ(ClassifyFuturesDeal(10500, 10).closingVolume, 5);
}

TEST(ListRulesTest, VolumeCountAndPageTexts)
{
    struct W {
        int v;
        const char* text;
    };
    // From 10000 up the text counts in ten thousands, with one decimal below 100000 and none from
    // there on. The form is chosen before rounding, so 99999 reads 10.0W while 100000 reads 10W.
    for (const W& w : {W{9999, "9999"}, W{0, "0"}, W{10000, "    1.0W"}, W{12345, "    1.2W"}, W{99999, "   10.0W"},
                       W{100000, "    10W"}, W{123456, "    12W"}})
        EXPECT_EQ(FormatWanVolume(w.v), w.text) << w.v;

    struct C {
        int count;
        bool big;
        const char* text;
    };
    // The big form shows a zero and pads to two places, while the small one leaves zero and
    // negative counts blank. Four-digit counts turn into dashes in both.
    for (const C& c : {C{0, true, " 0"}, C{7, true, " 7"}, C{999, true, "999"}, C{1000, true, "---"}, C{0, false, ""},
                       C{-1, false, ""}, C{12, false, "12"}, C{1500, false, "---"}})
        EXPECT_EQ(TradeCountText(c.count, c.big), c.text) << c.count << c.big;

    // First page sizes by screen height (600, 768, 1024 pixels) and the view that hosts the list.
    struct P {
        bool big;
        int height, flag, ticks, trades;
    };
    const P pages[] = {
        {true, 600, 0, 180, 180}, {true, 1024, 1, 180, 180}, {false, 600, 0, 15, 15},  {false, 600, 1, 20, 30},
        {false, 768, 0, 20, 30},  {false, 800, 0, 20, 30},   {false, 1024, 0, 40, 40}, {false, 1024, 1, 40, 40},
    };
    for (const P& p : pages) {
        EXPECT_EQ(FirstTickCount(p.big, p.height, p.flag), p.ticks) << p.height << " " << p.flag;
        EXPECT_EQ(FirstTradeCount(p.big, p.height, p.flag), p.trades) << p.height << " " << p.flag;
    }
}

TEST(ListRulesTest, SameSecondNumberingAndTheCountCheck)
{
    const TradeRecord rows[] = {
        {100, 100000, 5, 0}, {100, 100100, 6, 0}, {100, 100100, 7, 0},
        {101, 99900, 1, 0},  {103, 99900, 2, 0},  {103, 100000, 3, 0},
    };
    const TradeMarks m = BuildTradeMarks(rows, 6);
    EXPECT_EQ(m.sameSecond, (std::vector<int>{0, 1, 2, 0, 0, 1}));
    // Each price is compared with the record just before it, even across seconds: 1 is up, 2 is
    // down, 0 is level or the first record. Record 3 falls from 100100 to 99900 and gets 2.
    EXPECT_EQ(m.direction, (std::vector<uint8_t>{0, 1, 0, 2, 0, 1}));
    EXPECT_TRUE(BuildTradeMarks(rows, 0).sameSecond.empty());
    EXPECT_EQ(TradeClockSeconds(100), 21700);

    struct Poll {
        int next, total, kind;
    };
    // 2 comes back only while next is short of total; equal and overshooting counts give 3.
    for (const Poll& p : {Poll{0, 0, 3}, Poll{10, 10, 3}, Poll{9, 10, 2}, Poll{11, 10, 3}, Poll{0, 1, 2}})
        EXPECT_EQ(TradePollKind(p.next, p.total), p.kind) << p.next << "/" << p.total;
}

TEST(ListRulesTest, MinuteLabelsOnDefaultAndExtendedSessions)
{
    const SessionTable standard = Sessions({570, 690, 780, 900});
    const SessionTable extended = Sessions({540, 615, 630, 690, 810, 900, 1260, 1380});
    // Each record's minute is the end of its trading minute, as the bar-index arithmetic gives it: the last
    // minute of a session ends at the next session's opening.
    struct L {
        const SessionTable* s;
        int index, minute;
        bool past;
        int label;
    };
    // A past record shows its end minute and a live one the minute before, 571 against 570. No
    // trading minute ends at a reopening, so 780 can only be the last morning minute and is first
    // turned back into the close: 690 past, 689 live. 1380 has no later session and stays as it
    // is.
    const L labels[] = {
        // The default sessions: the last morning minute 11:30 past, 11:29 live; the afternoon's first
        // 13:01 past, 13:00 live.
        {&standard, 0, 571, true, 571},
        {&standard, 0, 571, false, 570},
        {&standard, 119, 780, true, 690},
        {&standard, 119, 780, false, 689},
        {&standard, 120, 781, true, 781},
        {&standard, 120, 781, false, 780},
        {&standard, 239, 900, true, 900},
        // Four sessions: each session's last minute shows its close, never the next reopening.
        {&extended, 74, 630, true, 615},
        {&extended, 75, 631, true, 631},
        {&extended, 134, 810, true, 690},
        {&extended, 134, 810, false, 689},
        {&extended, 224, 1260, true, 900},
        {&extended, 225, 1261, true, 1261},
        {&extended, 344, 1380, true, 1380},
    };
    for (const L& l : labels)
        EXPECT_EQ(MinuteRecordLabel(l.minute, l.past, *l.s), l.label) << "index " << l.index << " minute " << l.minute;
}

TEST(ListRulesTest, LocateAndReplayByMinute)
{
    const std::vector<int> minutes = {570, 570, 571, 573, 573, 573, 580};
    auto of = [&](int i) { return minutes[static_cast<size_t>(i)]; };
    const int n = static_cast<int>(minutes.size());
    struct F {
        int minute, row;
    };
    // The first row at or after the minute wins, so 572, which has no row, lands on row 3. A
    // minute past the last row takes the last one, and a minute before the first gives -1.
    for (const F& f : {F{570, 0}, F{571, 2}, F{572, 3}, F{573, 3}, F{575, 6}, F{580, 6}, F{600, 6}, F{569, -1}})
        EXPECT_EQ(LocateMinuteRow(n, f.minute, of), f.row) << f.minute;
    EXPECT_EQ(LocateMinuteRow(0, 570, of), -1);
    // Only the shown rows count.
    EXPECT_EQ(LocateMinuteRow(3, 580, of), 2);

    struct R {
        int minute, count;
    };
    // Rows up to and including the minute are counted, duplicates too, so 573 gives 6. A list that
    // is not empty shows at least one row, hence 1 for 560.
    for (const R& r : {R{560, 1}, R{570, 2}, R{572, 3}, R{573, 6}, R{600, 7}})
        EXPECT_EQ(ReplayRowCount(n, r.minute, of), r.count) << r.minute;
    EXPECT_EQ(ReplayRowCount(0, 600, of), 0);
}

TEST(ListRulesTest, PriceTableMergeBySide)
{
    // The inner numbers are volume, buy and sell. Rows come out by falling price, so 10000 moves
    // to index 1, with 60 of 100 bought.
    const PriceRow host[] = {{10000, {100, 60, 40}}, {10100, {50, 50, 0}}, {9900, {30, 0, 30}}};
    PriceVolumeTable t = BuildPriceVolumeTable(host, 3);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].price, 10100);
    EXPECT_EQ(t.rows[2].price, 9900);
    EXPECT_EQ(t.largest, 100);
    EXPECT_FLOAT_EQ(t.rows[1].buyShare, 60.0f);

    // A new price goes into price order; a side that is neither buy nor sell adds to the volume only.
    ASSERT_TRUE(AddPricePush(t, 10050, 20, 1));
    EXPECT_EQ(t.rows[1].price, 10050);
    EXPECT_EQ(t.rows[1].sell, 20);
    ASSERT_TRUE(AddPricePush(t, 10000, 100, 2));
    EXPECT_EQ(t.rows[2].volume, 200);
    EXPECT_FLOAT_EQ(t.rows[2].buyShare, 30.0f);
    EXPECT_EQ(t.largest, 200);
    ASSERT_TRUE(AddPricePush(t, 10000, 10, 0));
    EXPECT_EQ(t.rows[2].buy, 70);

    // A buy volume above the volume shows 100; no row beyond 800.
    EXPECT_FLOAT_EQ(BuyShare(150, 100), 100.0f);
    EXPECT_FLOAT_EQ(BuyShare(5, 0), 0.0f);
    std::vector<PriceRow> many(900);
    for (int i = 0; i < 900; ++i) many[static_cast<size_t>(i)] = PriceRow{1000 + i, {1, 0, 0}};
    // The cut at 800 keeps 1000, the lowest price, as the last push shows: a full table refuses a
    // new price but still adds to one it holds.
    PriceVolumeTable full = BuildPriceVolumeTable(many.data(), 900);
    EXPECT_EQ(full.rows.size(), 800u);
    EXPECT_FALSE(AddPricePush(full, 99999, 5, 0));
    EXPECT_TRUE(AddPricePush(full, 1000, 5, 0));
    EXPECT_EQ(full.rows.size(), 800u);
}

TEST(ListRulesTest, MinuteGapsAndTheCurrentMinute)
{
    MinutePoint r[5] = {};
    for (int i = 0; i < 5; ++i) r[i].minute = static_cast<uint16_t>(571 + i);
    r[1].price = 10.5f;
    r[1].average = 10.4f;
    r[1].volume = 30;
    r[4].volume = 99;  // no price: cleared
    // Records without a price take over the last price and average, here 10.5 and 10.4 from record
    // 1. Before the first trade the price is the previous close. Their volume is cleared and their
    // minute kept.
    EXPECT_FLOAT_EQ(FillMinuteGaps(r, 5, 10.0f, 10.2f), 10.0f);
    // The unary plus hands the macro a value and not a reference to the field, which matters when
    // a record's fields are packed.
    EXPECT_FLOAT_EQ(+r[0].price, 10.0f);
    EXPECT_FLOAT_EQ(+r[2].price, 10.5f);
    EXPECT_FLOAT_EQ(+r[3].average, 10.4f);
    EXPECT_EQ(+r[4].volume, 0);
    EXPECT_EQ(+r[4].minute, 575);
    // Without a previous close the open is the reference.
    MinutePoint s[1] = {};
    EXPECT_FLOAT_EQ(FillMinuteGaps(s, 1, 0.0f, 10.2f), 10.2f);
    EXPECT_FLOAT_EQ(+s[0].price, 10.2f);

    r[0].volume = 10;
    r[2].volume = 5;
    // The last record is the running minute, and its volume is the total less the records before
    // it: 60 - (10 + 30 + 5 + 0) = 15. A total below that sum gives 0, and with a single record
    // nothing is taken off.
    EXPECT_EQ(CurrentMinuteVolume(r, 5, 60), 15);
    EXPECT_EQ(CurrentMinuteVolume(r, 5, 20), 0);
    EXPECT_EQ(CurrentMinuteVolume(r, 1, 20), 20);
}

TEST(ListRulesTest, GridsRowsAndBigOrderRows)
{
    // 1000 / 194 gives 5 groups and (700 - 52) / 18 gives 36 rows in each, so index 37 is the
    // second row of the second group.
    const ListGrid g = MakeListGrid(1000, 700, 194, 52, 18);
    EXPECT_EQ(g.groups, 5);
    EXPECT_EQ(g.groupWidth, 199);
    EXPECT_EQ(g.rowsPerGroup, 36);
    EXPECT_EQ(g.PerPage(), 180);
    EXPECT_EQ(g.X(37), 199);
    EXPECT_EQ(g.Y(37), 52 + 18);
    // A width too small for one group still gets one, but a height below the top offset gives no
    // rows, so a page can hold 0.
    const ListGrid narrow = MakeListGrid(100, 30, 194, 52, 18);
    EXPECT_EQ(narrow.groups, 1);
    EXPECT_EQ(narrow.PerPage(), 0);
    EXPECT_EQ(FirstVisibleRow(10, 4), 7);
    EXPECT_EQ(FirstVisibleRow(2, 4), 0);

    struct B {
        int y, row;
    };
    // 69 is 20 pixels into a row of 21 and 70 starts the next one.
    for (const B& b : {B{48, -1}, B{49, 0}, B{69, 0}, B{70, 1}, B{300, 11}})
        EXPECT_EQ(BigOrderRowAt(b.y, 49, 21), b.row) << b.y;
    EXPECT_EQ(NewestRecordsFrom(1200, 500), 700);
    EXPECT_EQ(NewestRecordsFrom(300, 500), 0);
}

TEST(ListRulesTest, ExportText)
{
    // The ticks cover a buy, a sell without a count and a side that is neither, which drops the
    // letter together with its tab.
    const TickRecord rows[] = {Tick(570, 10230, 12, 3, 0), Tick(571, 10250, 7, 0, 1), Tick(781, 9990, 4000000, 1, 2)};
    TickExportInput in;
    in.date = 20261211;
    in.name = "浦发银行";
    in.code = "600000";
    in.price = [](int32_t v) { return v * 0.001; };
    const std::string text = TickExportText(in, rows, 3);
    // The titles are padded by their bytes (GBK on Windows, UTF-8 in the native build).
    auto pad = [](size_t width, const std::string& s) {
        // Testing the size before subtracting keeps the unsigned difference from wrapping. A
        // 6-byte title in the 5-wide column gets no padding, and a 4-byte one gets one space.
        return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
    };
    const std::string expected = "                  20261211 浦发银行 (600000)\n"
                                 "\r\n" +
                                 pad(5, "时间") + "\t" + pad(8, "价格") + "\t" + pad(8, "现量") +
                                 "\t笔数\t"
                                 "\r\n"
                                 "09:30\t  10.230\t      12\t3\tB\t\n"
                                 "09:31\t  10.250\t       7\t\tS\t\n"
                                 "13:01\t   9.990\t 4000000\t1\t\n";
    EXPECT_EQ(text, expected);
    in.sideLetters = false;
    EXPECT_EQ(TickExportText(in, rows, 1).find("B\t"), std::string::npos);
}

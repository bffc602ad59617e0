// What the quote table shows and ranks by, column by column, for a handful of fixture stocks: an
// index, a three-decimal fund, a suspended stock, a warrant in the opening auction and an extended
// instrument. Pure: the stocks are records made here and the facts a small table.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/logic/grid_columns.h"
#include "tables/logic/grid_sort.h"
#include "tables/logic/grid_stats.h"
#include "tables/logic/grid_tab_list.h"

namespace {

// Filled by each call of Context; the contexts only point at it, so it has to outlive them.
uint32_t Scheme[36];

// A small fixed table of answers. Only the minutes are a field, shared by all tests through the
// one instance, so a test that changed them would have to put them back.
struct Facts : ICellFacts {
    bool IsIndex(const STOCKRECORD& s) const override { return std::strcmp(s.code, "399001") == 0; }
    bool IsSelfSelected(const STOCKRECORD& s) const override { return std::strcmp(s.code, "000002") == 0; }
    bool IsBigOrder(double volume, const STOCKRECORD&) const override { return volume >= 5000; }
    float AveragePrice(const STOCKRECORD&, const QUOTERECORD& q) const override
    {
        // With the amount Quote builds, this comes back to the last price; without volume the
        // previous close avoids a division by zero.
        return q.volume ? q.amount / (q.volume * 100.0f) : q.prevClose;
    }
    int TradeMinutesNow(const STOCKRECORD&, const DSQUOTEEXT*) const override { return minutes; }
    // Sixty minutes at the equity's reference volume of 1000 make 60000, and the 120000 traded is
    // twice that: the volume ratio 2.00.
    int minutes = 60;
} TheFacts;

// Zeroed first, so the previous close, the base figures and the host figures are 0 unless Fixture
// sets them. Copying one byte less than each field keeps the terminator.
STOCKRECORD Stock(const char* code, const char* name, int market, int index)
{
    STOCKRECORD s = {};
    std::strncpy(s.code, code, sizeof s.code - 1);
    std::strncpy(s.name, name, sizeof s.name - 1);
    s.market = static_cast<uint8_t>(market);
    s.index = static_cast<int16_t>(index);
    s.unit = 100;
    s.ZBNB = 12;
    s.decimals = 2;
    return s;
}

// A last price of 0 stands for a stock that has not traded: everything except the previous close
// stays 0. The figures are chosen so that the expected texts can be worked out by hand.
QUOTERECORD Quote(float prev, float last)
{
    QUOTERECORD q = {};
    q.prevClose = prev;
    q.last = last;
    if (last > 0) {
        q.open = prev;
        q.high = std::fmax(prev, last) + 0.1f;
        q.low = std::fmin(prev, last) - 0.1f;
        q.volume = 120000;
        q.amount = q.volume * 100.0f * last;
        q.value36 = 6000;   // current volume
        // Inner and outer add up to the volume of 120000, and 50000 / 70000 gives the 0.71 of
        // column 21.
        q.value44 = 50000;  // inner
        q.value48 = 70000;  // outer
        q.value52 = 0.02f;  // change of the last trade
        // 120000 / 300 is the per-trade volume of 400.
        q.value56.i = 300;  // trades
        q.raw140 = 1;       // the last trade went down
    }
    // The bid volumes total 1500 and the ask volumes 750, so the bid-ask ratio is (1500 - 750) /
    // (1500 + 750), or 33.33 percent.
    for (int k = 0; k < 5; ++k) {
        q.bidPrice[k] = last > 0 ? last - 0.01f * (k + 1) : 0;
        q.askPrice[k] = last > 0 ? last + 0.01f * (k + 1) : 0;
        q.bidVolume[k] = last > 0 ? 100 * (k + 1) : 0;
        q.askVolume[k] = last > 0 ? 50 * (k + 1) : 0;
    }
    return q;
}

// Each test builds its own copy and may change it freely, since nothing in it is shared. The
// constructor body adds only the figures that the expected values rest on.
struct Fixture {
    STOCKRECORD index = Stock("399001", "成分指数", 0, 0);
    STOCKRECORD equity = Stock("000002", "甲乙实业", 0, 1);
    STOCKRECORD fund = Stock("500001", "丙丁基金", 1, 2);
    STOCKRECORD suspended = Stock("600003", "戊己停牌", 1, 3);
    STOCKRECORD warrant = Stock("580001", "庚辛认购", 1, 4);
    STOCKRECORD extended = Stock("IF01", "期货连一", 47, 10000);
    QUOTERECORD indexQuote = Quote(1000, 1010);
    QUOTERECORD equityQuote = Quote(10, 11);
    QUOTERECORD fundQuote = Quote(1.234f, 1.245f);
    QUOTERECORD suspendedQuote = Quote(8, 0);
    QUOTERECORD warrantQuote = Quote(0.5f, 0);
    QUOTERECORD extendedQuote = Quote(3000, 2950);
    DSQUOTEEXT extendedExt = {};

    Fixture()
    {
        // The day's 120000 lots are 12 million shares, so the turnover is 12 / 50 = 24 percent. At
        // a price of 11 the tradable value is 550 million, shown as 5.50亿 with 亿 standing for 100
        // million.
        equity.LTAG = 5000;  // 50 million tradable shares, in units of 10,000
        equity.base[BF_ZGB] = 10000;
        // Over 10000 shares this is 4 per share, and the price of 11 divided by 4 is the P/B of
        // 2.75.
        equity.base[BF_JZC] = 40000;
        // 3000 / 40000 gives the return on equity of 7.50 percent, and 3000 / 10000 the earnings
        // per share of 0.30.
        equity.base[BF_JLY] = 3000;
        // 40000 / 80000 gives the equity ratio of 50.00 percent.
        equity.base[BF_ZZC] = 80000;
        equity.base[BF_ZBGJJ] = 2000;
        equity.base[BF_WFPLY] = 1000;
        // A report of six months is what puts the ㈡ after the earnings per share.
        equity.ZBNB = 6;
        equity.hostValue = 1000;     // reference volume per minute
        equity.reportValue = 42;     // activity
        equity.reportFloat = 0.75f;  // rise speed
        fund.decimals = 3;
        suspended.base[BF_ZGB] = 500;
        // The previous close of 8 divided by this 4 gives the P/B of 2.00, although the stock has
        // no last price.
        suspended.base[BF_TZMGJZ] = 4;
        // Five months is no quarter end, so the earnings text stays a bare 0.00.
        suspended.ZBNB = 5;
        // Opening auction: no trade yet, bid 1 equal to ask 1.
        warrantQuote.bidPrice[0] = warrantQuote.askPrice[0] = 0.55f;
        extendedQuote.value56.i = 12500;  // open interest
        // The open interest of 12500 less this gives the -500 that column 107 shows.
        extendedExt.value12.prevOpenInterest = 13000;
        // Together with the 300 below this makes the 1000 of column 108; the other two entries
        // stay 0. Column 109 shows the rest of the volume, 120000 - 1000 = 119000.
        extendedExt.value32.futuresVolumes[0] = 700;
        extendedExt.value32.futuresVolumes[2] = 300;
    }
};

// Writes the same scheme each time, so contexts made by earlier calls stay valid.
CellContext Context(bool online = true)
{
    for (int i = 0; i < 36; ++i) Scheme[i] = 0x1000 + i;
    CellContext c;
    c.scheme = Scheme;
    c.facts = &TheFacts;
    c.gridType = 6;
    // A fraction, unlike the percentages the columns show: the equity's 10.00 percent less this 1
    // percent is the strength of 9.00.
    c.indexChangeSZ = 0.01f;
    c.indexChangeSH = 0.02f;
    c.quoteHostOnline = online;
    return c;
}

struct Cell {
    std::string text;
    float value;
    uint32_t colour;
    int align;
};

// Runs one column in the standard context. What CellValue returns is not kept; a blank cell is
// recognised by its text of dashes.
Cell Show(int id, const STOCKRECORD* s, const QUOTERECORD* q, const DSQUOTEEXT* e = nullptr, bool online = true)
{
    CellFormat f;
    // The colour starts as the level slot, so a column that does not touch it comes back as
    // CS_LEVEL.
    f.colour = 0x1000 + CS_LEVEL;
    f.decimals = s ? s->decimals : 2;
    Cell c;
    char text[kCellTextRoom];
    CellValue(id, s, q, e, Context(online), &f, &c.value, text);
    c.text = text;
    c.colour = f.colour;
    c.align = f.align;
    return c;
}

// Has to use the same base as the loop in Context, so that a colour can be checked by its slot
// name.
uint32_t Slot(int slot) { return 0x1000u + static_cast<uint32_t>(slot); }

}  // namespace

TEST(FormatNumberText, DecimalsAndTrim)
{
    EXPECT_EQ(FormatNumberText(12.345f, 0), "12");
    EXPECT_EQ(FormatNumberText(12.345f, 1), "12.3");
    // The last digit is rounded, 12.3456 to 12.346.
    EXPECT_EQ(FormatNumberText(12.3456f, 3), "12.346");
    // A trailing zero among the decimals is kept.
    EXPECT_EQ(FormatNumberText(12.3456f, 5), "12.34560");
    // Any other count formats with two decimals.
    EXPECT_EQ(FormatNumberText(2.5f, 7), "2.50");
    EXPECT_EQ(FormatNumberText(2.5f, -1), "2.50");
    // Cut to 20 characters before trimming.
    EXPECT_EQ(FormatNumberText(1e25f, 2).size(), 20u);
}

TEST(CellValue, TableOfColumnsOnFixtureStocks)
{
    Fixture f;
    struct Case {
        const char* what;
        int id;
        const STOCKRECORD* stock;
        const QUOTERECORD* quote;
        const char* text;
        float value;
        int colourSlot;  // -1: not checked
    };
    // The index rows show which columns still have a value for an index and which are blank. The
    // suspended rows separate a price shown as 0.00 from blanks where there is nothing to compare.
    // The warrant has no last price, so its change is taken from bid 1: 0.55 - 0.5 = 0.05, or 10
    // percent. Volumes use 万 for 10000, which turns 120000 into 12.0万.
    const std::vector<Case> cases = {
        {"code", 0, &f.equity, &f.equityQuote, "000002", 0, CS_CODE},
        {"self-selected name", 1, &f.equity, &f.equityQuote, "甲乙实业", 0, CS_OTHER},
        {"last", 6, &f.equity, &f.equityQuote, "11.00", 11, CS_UP},
        {"change", 12, &f.equity, &f.equityQuote, "1.00", 1, CS_UP},
        {"change %", 14, &f.equity, &f.equityQuote, "10.00", 10, CS_UP},
        {"volume", 9, &f.equity, &f.equityQuote, "12.0万", 120000, CS_VOLUME},
        {"big current volume", 11, &f.equity, &f.equityQuote, "6000", 0, -1},
        {"bid-ask ratio", 18, &f.equity, &f.equityQuote, "33.33", 33.333f, CS_UP},
        {"inner/outer", 21, &f.equity, &f.equityQuote, "0.71", 0.714f, CS_TEXT},
        {"volume ratio", 35, &f.equity, &f.equityQuote, "2.00", 2, CS_TEXT},
        {"turnover", 36, &f.equity, &f.equityQuote, "24.00", 24, CS_TEXT},
        {"tradable value", 38, &f.equity, &f.equityQuote, "5.50亿", 5.5f, CS_TEXT},
        {"strength vs Shenzhen", 45, &f.equity, &f.equityQuote, "9.00", 9, CS_TEXT},
        {"rise speed", 46, &f.equity, &f.equityQuote, "0.75", 0.75f, CS_UP},
        {"activity", 47, &f.equity, &f.equityQuote, "42", 42, CS_TEXT},
        {"per-trade volume", 48, &f.equity, &f.equityQuote, "400.00", 400, CS_VOLUME},
        {"P/B", 70, &f.equity, &f.equityQuote, "2.75", 2.75f, -1},
        {"return on equity", 81, &f.equity, &f.equityQuote, "7.50", 7.5f, -1},
        {"earnings per share, half year", 83, &f.equity, &f.equityQuote, "0.30㈡", 0.3f, -1},
        {"equity ratio", 86, &f.equity, &f.equityQuote, "50.00", 50, -1},
        {"index last", 6, &f.index, &f.indexQuote, "1010.00", 1010, CS_UP},
        {"index change %", 14, &f.index, &f.indexQuote, "1.00", 1, CS_UP},
        {"index volume", 9, &f.index, &f.indexQuote, "12.0万", 120000, CS_VOLUME},
        {"index bid", 7, &f.index, &f.indexQuote, "---- ", 0, -1},
        {"index bid-ask ratio", 18, &f.index, &f.indexQuote, "---- ", 0, -1},
        {"index inner", 19, &f.index, &f.indexQuote, "---- ", 0, -1},
        {"index volume ratio", 35, &f.index, &f.indexQuote, "---- ", 0, -1},
        {"index financial", 67, &f.index, &f.indexQuote, "---- ", 0, -1},
        {"fund last, three decimals", 6, &f.fund, &f.fundQuote, "1.245", 1.245f, CS_UP},
        {"fund change", 12, &f.fund, &f.fundQuote, "0.011", 0.011f, CS_UP},
        {"suspended last shows 0", 6, &f.suspended, &f.suspendedQuote, "0.00", 0, CS_LEVEL},
        {"suspended open blank", 3, &f.suspended, &f.suspendedQuote, "---- ", 0, -1},
        {"suspended change blank", 12, &f.suspended, &f.suspendedQuote, "---- ", 0, -1},
        {"suspended amplitude blank", 15, &f.suspended, &f.suspendedQuote, "---- ", 0, -1},
        {"suspended P/B from adjusted net assets", 70, &f.suspended, &f.suspendedQuote, "2.00", 2, -1},
        {"five-month report has no mark", 83, &f.suspended, &f.suspendedQuote, "0.00", 0, -1},
        {"auction change from bid 1", 12, &f.warrant, &f.warrantQuote, "0.05", 0.05f, CS_UP},
        {"auction change % from bid 1", 14, &f.warrant, &f.warrantQuote, "10.00", 10, CS_UP},
        {"no stock", 6, nullptr, nullptr, "---- ", 0, -1},
        {"custom id", 120, &f.equity, &f.equityQuote, "---- ", 0, -1},
        {"empty caption column", 87, &f.equity, &f.equityQuote, "---- ", 0, -1},
    };
    for (const Case& c : cases) {
        // No extended quote is passed, so the table covers only what stock and quote provide.
        const Cell cell = Show(c.id, c.stock, c.quote);
        EXPECT_EQ(cell.text, c.text) << c.what;
        // The tolerance allows for quotients such as 33.333 that are written here with three
        // decimals.
        EXPECT_NEAR(cell.value, c.value, 0.001f) << c.what;
        if (c.colourSlot >= 0) {
            EXPECT_EQ(cell.colour, Slot(c.colourSlot)) << c.what;
        }
    }
}

TEST(CellValue, ColoursAlignmentAndOnlineState)
{
    Fixture f;
    // The code has alignment 0 and the price alignment 2.
    EXPECT_EQ(Show(0, &f.equity, &f.equityQuote).align, 0);
    EXPECT_EQ(Show(6, &f.equity, &f.equityQuote).align, 2);
    // A big order is purple whatever the direction; a small one takes the trade's direction.
    EXPECT_EQ(Show(11, &f.equity, &f.equityQuote).colour, 0xC000C0u);
    // Ten is below the limit of 5000 in Facts, so the direction mark 1 set by Quote decides the
    // colour.
    f.equityQuote.value36 = 10;
    EXPECT_EQ(Show(11, &f.equity, &f.equityQuote).colour, Slot(CS_DOWN));
    // The self-selected colour is not used inside the self-selected list.
    CellContext inList = Context();
    inList.gridType = GT_SELF;
    CellFormat format;
    float value;
    char text[kCellTextRoom];
    CellValue(1, &f.equity, &f.equityQuote, nullptr, inList, &format, &value, text);
    // The same stock gets CS_OTHER in the table above, where the page is not the self-selected
    // one.
    EXPECT_EQ(format.colour, Slot(CS_CODE));
    // The rise speed needs the quote host.
    EXPECT_EQ(Show(46, &f.equity, &f.equityQuote, nullptr, false).text, "---- ");
    // P/B without any price shows 0.
    QUOTERECORD none = {};
    // The empty quote has no last price and no previous close, and this clears the one in the
    // stock record, so there is no price left to divide.
    f.equity.prevClose = 0;
    EXPECT_EQ(Show(70, &f.equity, &none).text, "0.00");
}

TEST(CellValue, ExtendedInstrument)
{
    Fixture f;
    // The change in open interest (12500 - 13000) is coloured by its sign.
    const Cell interest = Show(107, &f.extended, &f.extendedQuote, &f.extendedExt);
    EXPECT_EQ(interest.text, "-500");
    EXPECT_EQ(interest.colour, Slot(CS_DOWN));
    // Now 13600 - 13000 is +600 and the colour turns.
    f.extendedQuote.value56.i = 13600;
    EXPECT_EQ(Show(107, &f.extended, &f.extendedQuote, &f.extendedExt).colour, Slot(CS_UP));
    EXPECT_EQ(Show(108, &f.extended, &f.extendedQuote, &f.extendedExt).text, "1000");
    EXPECT_EQ(Show(109, &f.extended, &f.extendedQuote, &f.extendedExt).text, "119000");
    // The extended P/E shows only within (0.0001, 10000].
    f.extendedExt.value4 = 23.7f;
    // The figure is cut and not rounded: 23.7 shows as 23.
    EXPECT_EQ(Show(17, &f.extended, &f.extendedQuote, &f.extendedExt).text, "23");
    f.extendedExt.value4 = 20000;
    EXPECT_EQ(Show(17, &f.extended, &f.extendedQuote, &f.extendedExt).text, "---- ");
    // Column 17 is captioned 持仓量 when the second argument is 3, so its caption depends on more
    // than the id.
    EXPECT_EQ(ColumnCaption(17, 3), std::string("持仓量"));
}

TEST(ColumnNames, TableAndLookup)
{
    const ColumnName* names = ColumnNameTable();
    std::vector<int> ids;
    for (int i = 0; i < kColumnNameCount; ++i) ids.push_back(names[i].id);
    // Exactly ids 0-9, 11-22, 35-49, 51-86 without 81.
    std::vector<int> expected;
    // The gaps leave 72 of the 87 ids. The comparison is by order as well, so the name table has
    // to stay sorted by id.
    for (int id = 0; id <= 86; ++id)
        if (id != 10 && !(id >= 23 && id <= 34) && id != 50 && id != 81) expected.push_back(id);
    EXPECT_EQ(ids, expected);
    std::string title;
    EXPECT_EQ(LookupColumnName("$J_MGSY", &title), 83);
    EXPECT_EQ(title, "每股收益");
    // The lookup is case-sensitive. A name that is not found returns -1 and hands the name itself
    // back as the title.
    EXPECT_EQ(LookupColumnName("$j_mgsy", &title), -1);
    EXPECT_EQ(title, "$j_mgsy");
}

TEST(ColumnLayouts, DefaultsAndWidths)
{
    // The layouts are global and other code may have changed them, so the defaults are put back
    // before counting.
    ResetColumnLayouts();
    EXPECT_EQ(ColumnLayouts[1].count, 87);
    EXPECT_EQ(ColumnLayouts[2].count, 29);
    EXPECT_EQ(ColumnLayouts[3].count, 24);
    EXPECT_EQ(ColumnLayouts[4].count, 12);
    EXPECT_EQ(ColumnLayouts[5].count, 12);
    EXPECT_EQ(ColumnLayouts[6].count, 22);
    EXPECT_EQ(InitialColumnLayout().count, 43);
    // Every id of the main layout appears once, and it holds all of 0-86.
    std::vector<int> seen(kColumnIds, 0);
    for (int i = 0; i < ColumnLayouts[1].count; ++i) ++seen[static_cast<size_t>(ColumnLayouts[1].ids[i])];
    for (int id = 0; id <= 86; ++id) EXPECT_EQ(seen[static_cast<size_t>(id)], 1) << id;
    ResetColumnWidthFactors();
    EXPECT_EQ(ColumnPixelWidth(10, ColumnWidthFactors, 8), 76);
    // An id below 0 has no width, so the result is 0 rather than a read before the table.
    EXPECT_EQ(ColumnPixelWidth(-1, ColumnWidthFactors, 8), 0);
    EXPECT_EQ(ColumnTitle(14), "涨幅%");
}

TEST(SortValue, RulesOfTheSort)
{
    Fixture f;
    const CellContext c = Context();
    // The code column does not look at the code: its key is the row number passed as second
    // argument.
    EXPECT_EQ(GetSortValue(0, 77, &f.equity, &f.equityQuote, nullptr, c), 77.0f);
    EXPECT_EQ(GetSortValue(14, 2, nullptr, nullptr, nullptr, c), kNoValue);
    EXPECT_NEAR(GetSortValue(14, 1, &f.equity, &f.equityQuote, nullptr, c), 10.0f, 1e-4);
    // The auction price counts for sorting as well: bid 1 of 0.55 against 0.5 is 10 percent.
    EXPECT_NEAR(GetSortValue(14, 4, &f.warrant, &f.warrantQuote, nullptr, c), 10.0f, 1e-3);
    // A suspended stock ranks as unchanged with 0 and does not fall in with the rows that have no
    // value.
    EXPECT_EQ(GetSortValue(14, 3, &f.suspended, &f.suspendedQuote, nullptr, c), 0.0f);
    EXPECT_EQ(GetSortValue(11, 0, &f.index, &f.indexQuote, nullptr, c), kNoValue);
    // CellValue reports 0 as the value of this column beside the text 6000, so the sort has to get
    // the volume in another way.
    EXPECT_EQ(GetSortValue(11, 1, &f.equity, &f.equityQuote, nullptr, c), 6000.0f);
    EXPECT_EQ(GetSortValue(46, 1, &f.equity, &f.equityQuote, nullptr, Context(false)), kNoValue);
    // Column 52 ranks by the base figure BF_ZGB and column 78 by BF_JLY, both as set in Fixture.
    EXPECT_EQ(GetSortValue(52, 1, &f.equity, &f.equityQuote, nullptr, c), 10000.0f);
    EXPECT_EQ(GetSortValue(78, 1, &f.equity, &f.equityQuote, nullptr, c), 3000.0f);
    QUOTERECORD empty = {};
    EXPECT_EQ(GetSortValue(21, 1, &f.equity, &empty, nullptr, c), kNoValue);  // no outer volume
    EXPECT_EQ(GetSortValue(88, 1, &f.equity, &f.equityQuote, nullptr, c), kNoValue);
}

TEST(SortKeys, NumericOrderWithNoValueRowsLast)
{
    // Stocks 0-5 with values; 3 and 5 have none; 1 and 4 are equal.
    const float values[6] = {5, 2, 9, kNoValue, 2, kNoValue};
    for (bool descending : {false, true}) {
        NumSortKey keys[6];
        for (int16_t s = 0; s < 6; ++s) keys[s] = {values[s], s};
        int16_t items[6];
        // Rows without a value stay at the end in both directions. Equal values follow the
        // direction by stock number: 1 before 4 ascending, 4 before 1 descending, and likewise 3
        // and 5.
        OrderNumericKeys(keys, 6, descending, items);
        const std::vector<int16_t> got(items, items + 6);
        const std::vector<int16_t> want =
            descending ? std::vector<int16_t>{2, 0, 4, 1, 5, 3} : std::vector<int16_t>{1, 4, 0, 2, 3, 5};
        EXPECT_EQ(got, want) << (descending ? "descending" : "ascending");
    }
}

TEST(SortKeys, TextOrderLeavesEmptyRowsLastInBothDirections)
{
    TextSortKey keys[3];
    MakeTextKey("乙", 7, &keys[0]);
    MakeTextKey("甲", 3, &keys[1]);
    MakeTextKey("乙", 2, &keys[2]);
    // Filled with 99, which is neither a stock in the keys nor -1, so a slot that was not written
    // is noticed.
    int16_t items[5] = {99, 99, 99, 99, 99};
    OrderTextKeys(keys, 3, 5, true, items);
    // Five rows, three with a stock: the two without one follow, never stale keys.
    EXPECT_EQ(items[3], -1);
    EXPECT_EQ(items[4], -1);
    // The two equal texts come first in descending order, but which of stocks 7 and 2 leads is
    // left open.
    EXPECT_EQ(items[1], items[0] == 7 ? 2 : 7);
    OrderTextKeys(keys, 3, 5, false, items);
    EXPECT_EQ(items[3], -1);
}

TEST(SortRoads, HostOrLocal)
{
    EXPECT_TRUE(HostRanksPage(0, 14, 1));
    // Same page and column as the next check; only the third argument differs, and it decides
    // whether the host can rank by column 83.
    EXPECT_FALSE(HostRanksPage(0, 83, 1));
    EXPECT_TRUE(HostRanksPage(0, 83, 0));
    EXPECT_TRUE(HostRanksPage(60, 95, 1));
    // Column 14 is ranked by the host on page 0, but the self-selected and block pages are ranked
    // locally.
    EXPECT_FALSE(HostRanksPage(GT_SELF, 14, 1));
    EXPECT_FALSE(HostRanksPage(GT_BLOCK, 14, 1));
    // For column 0 the code depends on the page, 1 on page 60 and 0 on page 0, while column 14
    // gives 2.
    EXPECT_EQ(SortOrderCode(60, 0, false), 1);
    EXPECT_EQ(SortOrderCode(0, 0, false), 0);
    EXPECT_EQ(SortOrderCode(0, 14, false), 2);
    // The page type alone does not decide; the second argument separates 5, a user list, from 105,
    // which is not.
    EXPECT_TRUE(IsUserListType(GT_BLOCK, 5));
    EXPECT_FALSE(IsUserListType(GT_BLOCK, 105));
}

TEST(Statistics, MeanSumExtremesAndVariance)
{
    CGridStatistics stats;
    // Three rows of column 6 (last price), the third did not trade.
    const float last[3] = {10, 20, 0};
    // Each row is announced with AddRow before its values, which tells the statistics whether that
    // stock traded.
    for (int r = 0; r < 3; ++r) {
        const bool traded = last[r] > 0;
        stats.AddRow(1, traded);
        if (CGridStatistics::Accumulates(6, last[r], "x")) stats.AddValue(6, last[r], 1);
        stats.AddValue(2, 10, 1);
    }
    // The values are read only after this step, which settles the divisors. Column 6 gets (10 +
    // 20) / 2 = 15 and column 2 gets 30 / 3 = 10.
    stats.FinishMeans();
    EXPECT_FLOAT_EQ(stats.Value(0, 6), 15);  // divided by the stocks that traded
    EXPECT_FLOAT_EQ(stats.Value(0, 2), 10);  // the previous close counts every row
    // The first argument picks the kind: 0 mean, 1 sum, 2 highest, 3 lowest, 4 variance.
    EXPECT_FLOAT_EQ(stats.Value(1, 6), 30);
    EXPECT_FLOAT_EQ(stats.Value(2, 6), 20);
    EXPECT_FLOAT_EQ(stats.Value(3, 6), 0);
    // The squares are a second pass, added once the mean of 15 is known. The deviations are -5 and
    // +5, so the variance is 50 / 2 = 25.
    stats.AddSquare(6, 10);
    stats.AddSquare(6, 20);
    EXPECT_FLOAT_EQ(stats.Value(4, 6), 25);  // the variance, as the title "方差" says
    EXPECT_FALSE(CGridStatistics::Accumulates(1, 3, "x"));
    EXPECT_FALSE(CGridStatistics::Accumulates(6, kNoValue, "x"));
    // A cell shown as dashes is left out although its value is 0, so blanks do not pull the
    // figures down.
    EXPECT_FALSE(CGridStatistics::Accumulates(6, 0, "---- "));
    EXPECT_EQ(std::string(StatKindName(4)), "方差");
    // Columns that counted a value, and one that did not (its rows are blank).
    EXPECT_TRUE(stats.HasValues(6));
    EXPECT_TRUE(stats.HasValues(2));
    EXPECT_FALSE(stats.HasValues(112));
    stats.Reset();
    EXPECT_FALSE(stats.HasValues(6));
}

TEST(QuoteTabList, AddRemoveAndMove)
{
    std::vector<QUOTETABRECORD> tabs;
    QUOTETABRECORD folder = {};
    std::memcpy(folder.name, "概念", 4);
    folder.popupFlag = 1;
    folder.popupSelector = -1;
    const QUOTETABRECORD a = MakeChildTab(folder, "一二三四五六七八九", 33796);
    EXPECT_EQ(std::string(a.name).size(), 12u);  // cut to 12 characters
    // The child does not take over the folder's popup fields, which were 1 and -1. The unary plus
    // makes a temporary, so the macro does not bind a reference to the field itself.
    EXPECT_EQ(+a.popupFlag, 0);
    EXPECT_EQ(+a.popupSelector, 0);
    const QUOTETABRECORD b = MakeChildTab(folder, "乙", 33797);
    // The result is the position of the new tab, or -1 if it was not added.
    EXPECT_EQ(AddQuoteTab(tabs, a, -1), 0);
    EXPECT_EQ(AddQuoteTab(tabs, a, -1), -1);  // the same tab twice leaves one
    // Inserting at 0 pushes the first tab to position 1.
    EXPECT_EQ(AddQuoteTab(tabs, b, 0), 0);    // at the selected position
    EXPECT_EQ(tabs.size(), 2u);
    int moved = -1;
    // The third argument is true for a move towards the front. The first tab cannot go further
    // that way, nor the last one the other way.
    EXPECT_FALSE(MoveQuoteTab(tabs, 0, true, &moved));
    EXPECT_FALSE(MoveQuoteTab(tabs, 1, false, &moved));
    EXPECT_TRUE(MoveQuoteTab(tabs, 0, false, &moved));
    EXPECT_EQ(moved, 1);
    // The move swapped the two, so the second tab added now stands at position 1 and is the one
    // removed next.
    EXPECT_EQ(+tabs[1].commandId, 33797);
    EXPECT_TRUE(RemoveQuoteTab(tabs, 1));
    // A position past the end is refused and leaves the list as it was.
    EXPECT_FALSE(RemoveQuoteTab(tabs, 5));
    EXPECT_EQ(tabs.size(), 1u);
}

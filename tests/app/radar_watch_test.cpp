// The frame's side of the radar and the conditional alerts over a fixture market: the scan list of
// the radar scope and the price alerts, the slices timer 7 polls, and the checks of a polled stock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/logic/frame_supervision.h"
#include "app/hosts/radar_watch.h"
#include "core/logic/app_state.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/wire_records.h"
#include "tests/harness/scoped_value.h"
#include "tests/ui/fixture_quotes.h"
#include "tools/fixture/market_fixture.h"
#include "tests/harness/test_shell_host.h"

namespace {

// Drives CAlertWatch directly against a stock table loaded from generated files, with no window,
// timer or link. A test writes quotes and alert slots into the table and ColumnTables, turns on a
// switch in settings, then calls the watch and reads its lists and counters. The watch sees switch
// changes made after it was built, so tests flip them between calls. Polling goes NextPollKeys,
// then PollSent; conditional checks go CheckPolledStocks, then CheckDueCondAlerts. Checks that
// should announce run with mainFrameAlive set to true.
class RadarWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files have to be on disk before LoadStockTables runs, and both steps assert, so no
        // test starts with an empty table.
        ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options()));
        ASSERT_EQ(table.LoadStockTables(false), 1);
        SetBuiltinColumns(tables);
        RadarOptions& r = tables.radar;
        // The options are kept as raw records: convert to the named form, change one field, and
        // write the whole record back. Changing only the named copy would leave tables untouched.
        RadarSettings named = NamedRadarSettings(r);
        named.soundMode = 0;
        r = RecordAs<RadarOptions>(named);
        CondAlertSettings cond = NamedCondAlertSettings(tables.condOptions);
        cond.soundMode = 0;
        tables.condOptions = RecordAs<CondAlertOptions>(cond);
    }
    // Runs before the members are destroyed, so the table and the scoped values still exist while
    // the folder is removed.
    void TearDown() override { fixture::RemoveFolder(home); }

    // The first A share of market 0 that the classifier calls type 0.
    const STOCKRECORD* FirstAShare()
    {
        // The loop index is used directly as a table index, which relies on market 0's stocks
        // standing first in the table.
        for (int i = 0; i < table.GetMarketStockCount(0); ++i) {
            const STOCKRECORD* s = table.GetStockByIndex(i);
            if (!IsIndexStock(s) && GetStockType(s->market, s->code) == 0) return s;
        }
        // Callers must assert on the result before using it, since a fixture without such a stock
        // gives null.
        return nullptr;
    }

    // Member order matters from here on: user is initialised from home, and data takes the address
    // of table, so each must follow what it uses. Destruction runs in reverse, which ends data
    // before table.
    std::string home = fixture::MakeTempFolder("radarwatch");
    ScopedText<260> user{LiveState().userFolder, fixture::UserFolderOf(home).c_str()};
    CStockDataMgr table;
    ScopedValue<CStockDataMgr*> data{g_StockData, &table};
    ColumnTables tables;
    UserIniSettings settings;
    FrameSupervision supervision;
};

// Uses the two switches in turn, so each source of the scan list is seen alone: first the radar
// scope, then a single price alert.
TEST_F(RadarWatch, TheScanListHoldsTheScopeAndThePriceAlerts)
{
    CAlertWatch watch(LiveState(), table, tables, settings);
    QuoteKey keys[kScanSliceSize];
    EXPECT_EQ(watch.NextPollKeys(supervision, true, keys), 0);  // both switches off
    settings.warnSwitch = true;
    const int first = watch.NextPollKeys(supervision, true, keys);
    // Guards the later reads of ScanList()[0] and keys[0], which need at least one entry.
    ASSERT_GT(watch.ScanList().size(), 0u);
    // A poll hands out one slice at most, or the whole list when it is shorter than a slice.
    EXPECT_EQ(first, std::min<int>(kScanSliceSize, static_cast<int>(watch.ScanList().size())));
    for (int16_t index : watch.ScanList()) {
        const STOCKRECORD* s = table.GetStockByIndex(index);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(IsIndexStock(s));
        const int type = GetStockType(s->market, s->code);
        EXPECT_TRUE(type == 0 || type == 8 || type == 10) << s->code;
    }
    const STOCKRECORD* first0 = table.GetStockByIndex(watch.ScanList()[0]);
    EXPECT_EQ(keys[0].market, first0->market);
    EXPECT_STREQ(keys[0].code, first0->code);
    // The conditional alerts add their stocks (an index here, outside the radar scope).
    settings.warnSwitch = false;
    settings.tjWarnSwitch = true;
    // Seven bytes are the six digits and the terminator.
    std::memcpy(tables.priceAlerts[0].code, "399001", 7);
    tables.priceAlerts[0].market = 0;
    // Slot 0 is counted only once the count reaches 1; filling the slot alone is not enough.
    tables.priceAlertCount = 1;
    // Rebuilt explicitly because the switches and alerts changed after the list was made. With the
    // radar switch off, the radar's stocks drop out and one entry remains.
    watch.BuildWarnStockList();
    ASSERT_EQ(watch.ScanList().size(), 1u);
    EXPECT_EQ(watch.ScanList()[0], table.GetStockIndex("399001", 0));
}

// NextPollKeys only reads the scan position and PollSent moves it, so a request that could not go
// out loses no stocks.
TEST_F(RadarWatch, APollTheLinkRefusedAsksForTheSameStocksAgain)
{
    settings.warnSwitch = true;
    CAlertWatch watch(LiveState(), table, tables, settings);
    QuoteKey refused[kScanSliceSize], again[kScanSliceSize], next[kScanSliceSize];
    const int count = watch.NextPollKeys(supervision, true, refused);
    // The list must exceed one slice, otherwise ScanList()[kScanSliceSize] below would be out of
    // range and the scan would have nothing new to move to.
    ASSERT_GT(static_cast<int>(watch.ScanList().size()), kScanSliceSize) << "the fixture fills more than one slice";
    ASSERT_EQ(count, kScanSliceSize);
    // Not sent: the same keys are due.
    ASSERT_EQ(watch.NextPollKeys(supervision, true, again), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(again[i].market, refused[i].market) << i;
        EXPECT_STREQ(again[i].code, refused[i].code) << i;
    }
    // Sent: the scan moves on to the stocks after them.
    watch.PollSent(supervision);
    ASSERT_GT(watch.NextPollKeys(supervision, true, next), 0);
    const STOCKRECORD* after = table.GetStockByIndex(watch.ScanList()[kScanSliceSize]);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(next[0].market, after->market);
    EXPECT_STREQ(next[0].code, after->code);
    // One slice sent out of a longer list is not yet a completed pass.
    EXPECT_EQ(supervision.radarPasses, 0);
}

// Checks one quote twice over: the radar reacts to its trade volume, and the conditional alert to
// its price of 10.05 against a break level of 10.0.
TEST_F(RadarWatch, APolledBigTradeAndABrokenPriceAreAnnounced)
{
    const STOCKRECORD* stock = FirstAShare();
    ASSERT_NE(stock, nullptr);
    QUOTERECORD q{};
    table.GetStockQuoteByCode(&q, stock->code, stock->market);
    q.prevClose = 10.0f;
    // The last price lies strictly between the low of 9.9 and the high of 10.3, so it sits at
    // neither extreme of the day.
    q.last = 10.05f;
    q.high = 10.3f;
    q.low = 9.9f;
    q.open = 10.0f;
    q.value36 = 2000000;  // far above any big-volume threshold
    q.value52 = 0.01f;
    ASSERT_TRUE(SetQuoteByCode(table, stock->code, stock->market, q));
    CAlertWatch watch(LiveState(), table, tables, settings);
    ScopedValue<bool> alive(LiveState().mainFrameAlive, true);
    watch.CheckRadarStock(*stock);
    EXPECT_EQ(watch.AnnouncedRadarHits(), 0);  // the radar is off
    settings.warnSwitch = true;
    watch.CheckRadarStock(*stock);
    EXPECT_EQ(watch.AnnouncedRadarHits(), 1);
    ASSERT_NE(watch.Radar().LastHit(), nullptr);
    EXPECT_EQ(watch.Radar().LastHit()->stockIndex, table.GetStockIndex(stock->code, stock->market));
    // The quote has not changed since the last check, so the hit already announced must not be
    // counted again.
    watch.CheckRadarStock(*stock);
    EXPECT_EQ(watch.AnnouncedRadarHits(), 1);  // the same trade again

    settings.tjWarnSwitch = true;
    // Slot 3 is used with a count of 4, so the alert is found behind three slots this test does
    // not fill.
    PriceAlert alert = NamedPriceAlert(tables.priceAlerts[3]);
    std::memcpy(alert.code, stock->code, 7);
    alert.market = stock->market;
    alert.upBreak = 10.0f;
    tables.priceAlerts[3] = RecordAs<PriceAlertRecord>(alert);
    tables.priceAlertCount = 4;
    watch.CheckCondAlertStock(*stock);
    EXPECT_EQ(watch.AnnouncedCondHits(), 1);
    ASSERT_EQ(watch.CondAlerts().Hits().size(), 1u);
    EXPECT_EQ(watch.CondAlerts().Hits()[0].type, COND_UP_BREAK);
    // Clears both sides at once: the conditional hits become empty and the radar's last hit
    // becomes null.
    watch.ClearHits();
    EXPECT_TRUE(watch.CondAlerts().Hits().empty());
    EXPECT_EQ(watch.Radar().LastHit(), nullptr);
}

// Separates making stocks due from checking them. CheckPolledStocks queues and returns the number
// due; CheckDueCondAlerts works through a limited number and returns how many are left.
TEST_F(RadarWatch, APolledAnswersConditionalChecksRunAFewStocksATickUntilAllAreDone)
{
    // Six A shares above their up-break prices, each in the price-alert list.
    std::vector<QuoteListEntry> polled;
    for (int i = 0; i < table.GetMarketStockCount(0) && polled.size() < 6; ++i) {
        const STOCKRECORD* s = table.GetStockByIndex(i);
        if (IsIndexStock(s) || GetStockType(s->market, s->code) != 0) continue;
        QUOTERECORD q{};
        table.GetStockQuoteByCode(&q, s->code, s->market);
        q.prevClose = 10.0f;
        q.last = 10.05f;
        q.high = 10.3f;
        q.low = 9.9f;
        q.open = 10.0f;
        q.value36 = 100;
        ASSERT_TRUE(SetQuoteByCode(table, s->code, s->market, q));
        // Read before the push_back, so alert slot k and polled[k] belong to the same stock.
        const size_t k = polled.size();
        PriceAlert alert = NamedPriceAlert(tables.priceAlerts[k]);
        std::memcpy(alert.code, s->code, 7);
        alert.market = s->market;
        alert.upBreak = 10.0f;
        tables.priceAlerts[k] = RecordAs<PriceAlertRecord>(alert);
        QuoteListEntry entry{};
        entry.key.market = s->market;
        // Only the six digits are copied; the braces above zeroed the entry, so whatever follows
        // them stays zero.
        std::memcpy(entry.key.code, s->code, 6);
        entry.quote = q;
        polled.push_back(entry);
    }
    ASSERT_EQ(polled.size(), 6u);
    tables.priceAlertCount = 6;
    settings.tjWarnSwitch = true;
    ScopedValue<bool> alive(LiveState().mainFrameAlive, true);
    CAlertWatch watch(LiveState(), table, tables, settings);

    // The answer only makes its stocks due; a second answer before the checks adds none twice.
    EXPECT_EQ(watch.CheckPolledStocks(polled.data(), 6), 6);
    // The three stocks sent again are already due, so the total stays 6 instead of rising to 9.
    EXPECT_EQ(watch.CheckPolledStocks(polled.data(), 3), 6);
    EXPECT_EQ(watch.AnnouncedCondHits(), 0);
    // The limit passed in, the checks still due afterwards, and the announced hits so far, which
    // accumulate over the ticks.
    struct Tick {
        int most, left, hits;
    };
    // Six are due: the first tick checks 4 and leaves 2, the second checks those 2 and brings the
    // hits to 6, and the third finds nothing and changes nothing.
    for (const Tick& tick : {Tick{4, 2, 4}, Tick{4, 0, 6}, Tick{4, 0, 6}}) {
        EXPECT_EQ(watch.CheckDueCondAlerts(tick.most), tick.left);
        EXPECT_EQ(watch.AnnouncedCondHits(), tick.hits);
    }
    ASSERT_EQ(watch.CondAlerts().Hits().size(), 6u);
    // The hits stand in the order the stocks were polled, so spreading the checks over ticks does
    // not reorder them.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<int>(watch.CondAlerts().Hits()[i].stockIndex),
                  static_cast<int>(table.GetStockIndex(polled[i].key.code, polled[i].key.market)))
            << i;

    // A reconnect (a new stock table) leaves no stock of the old one due.
    EXPECT_EQ(watch.CheckPolledStocks(polled.data(), 6), 6);
    // Due checks refer to stocks of the table being replaced, so they are dropped without being
    // run.
    watch.AfterReconnect();
    EXPECT_EQ(watch.DueCondChecks(), 0);
    EXPECT_EQ(watch.CheckDueCondAlerts(4), 0);
    // Still 6: the dropped checks announced nothing, and the counter itself is not reset by a
    // reconnect.
    EXPECT_EQ(watch.AnnouncedCondHits(), 6);
}

// The limit state remembered for a stock suppresses repeats, so the same unchanged quote is
// checked before and after the reconnect to show that the memory is gone.
TEST_F(RadarWatch, AReconnectForgetsTheHitsAndTheLimitStates)
{
    // A stock sealed at limit up reports 15 once; after a reconnect (a fresh stock table) it is new again.
    const STOCKRECORD* stock = FirstAShare();
    ASSERT_NE(stock, nullptr);
    QUOTERECORD q{};
    table.GetStockQuoteByCode(&q, stock->code, stock->market);
    q.prevClose = 10.0f;
    q.open = 10.5f;
    q.high = 11.0f;
    q.low = 10.4f;
    // 11.0 is 10% above the previous close of 10.0 and equals the day's high.
    q.last = 11.0f;
    q.value36 = 10;  // a small last trade
    q.value52 = 0.01f;
    // Sealed means no seller is left: all five ask prices are zero, and the only bid stands at the
    // limit price of 11.0.
    for (int i = 0; i < 5; ++i) {
        q.askPrice[i] = 0;
        q.bidPrice[i] = i == 0 ? 11.0f : 0.0f;
    }
    ASSERT_TRUE(SetQuoteByCode(table, stock->code, stock->market, q));
    settings.warnSwitch = true;
    CAlertWatch watch(LiveState(), table, tables, settings);
    ScopedValue<bool> alive(LiveState().mainFrameAlive, true);
    watch.CheckRadarStock(*stock);
    ASSERT_NE(watch.Radar().LastHit(), nullptr);
    EXPECT_EQ(watch.Radar().LastHit()->type, 15);
    watch.CheckRadarStock(*stock);
    EXPECT_EQ(watch.Radar().Hits().size(), 1u);  // still sealed: nothing new

    watch.AfterReconnect();
    EXPECT_TRUE(watch.Radar().Hits().empty());
    // This test never asks for poll keys, yet the scan list is filled once the reconnect has been
    // handled.
    EXPECT_FALSE(watch.ScanList().empty());
    watch.CheckRadarStock(*stock);
    ASSERT_EQ(watch.Radar().Hits().size(), 1u);
    EXPECT_EQ(watch.Radar().LastHit()->type, 15);
    // One announcement before the reconnect and one after; the hit list was emptied but the count
    // runs on.
    EXPECT_EQ(watch.AnnouncedRadarHits(), 2);
}

}  // namespace

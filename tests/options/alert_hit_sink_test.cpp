// The alert engine tells its sink of every hit it announces (the frame turns that into WM_ALERTHIT to an
// open list or a pop-up): radar hits with sub-kind 0, conditional hits with theirs, nothing while off.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "app/hosts/radar_watch.h"
#include "core/logic/app_state.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "tests/harness/scoped_value.h"
#include "tests/ui/fixture_quotes.h"
#include "tools/fixture/market_fixture.h"
#include "tests/harness/test_shell_host.h"

namespace {

// Keeps each hit as a (kind, subKind) pair in call order, so the test can check how many arrived
// as well as what each one carried.
struct RecordingSink : IAlertHitSink {
    void OnAlertHit(int kind, int subKind) override { hits.emplace_back(kind, subKind); }
    std::vector<std::pair<int, int>> hits;
};

}  // namespace

TEST(AlertHitSink, AnnouncedHitsReachTheSink)
{
    const std::string home = fixture::MakeTempFolder("alertsink");
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options()));
    ScopedText<260> user{LiveState().userFolder, fixture::UserFolderOf(home).c_str()};
    CStockDataMgr table;
    ScopedValue<CStockDataMgr*> data{g_StockData, &table};
    ASSERT_EQ(table.LoadStockTables(false), 1);
    ColumnTables tables;
    SetBuiltinColumns(tables);
    // NamedRadarSettings gives a local value, so the quiet sound mode reaches the tables only when
    // RecordAs writes it back two lines below.
    RadarSettings radar = NamedRadarSettings(tables.radar);
    radar.soundMode = 0;
    tables.radar = RecordAs<RadarOptions>(radar);
    CondAlertSettings cond = NamedCondAlertSettings(tables.condOptions);
    cond.soundMode = 0;
    tables.condOptions = RecordAs<CondAlertOptions>(cond);
    UserIniSettings settings;
    ScopedValue<bool> alive(LiveState().mainFrameAlive, true);

    const STOCKRECORD* stock = nullptr;
    // Takes the first stock that is not an index and whose type is 0; the loop condition stops the
    // search as soon as one is found.
    for (int i = 0; i < table.GetMarketStockCount(0) && !stock; ++i) {
        const STOCKRECORD* s = table.GetStockByIndex(i);
        if (!IsIndexStock(s) && GetStockType(s->market, s->code) == 0) stock = s;
    }
    ASSERT_NE(stock, nullptr);
    QUOTERECORD q{};
    table.GetStockQuoteByCode(&q, stock->code, stock->market);
    q.prevClose = 10.0f;
    // 10.05 is 0.5 percent above the previous close and inside the day's 9.9 to 10.3, so this
    // trade is neither a new high nor a new low.
    q.last = 10.05f;
    q.high = 10.3f;
    q.low = 9.9f;
    q.open = 10.0f;
    q.value36 = 2000000;
    q.value52 = 0.01f;
    ASSERT_TRUE(SetQuoteByCode(table, stock->code, stock->market, q));

    CAlertWatch watch(LiveState(), table, tables, settings);
    RecordingSink sink;
    watch.SetHitSink(&sink);
    watch.CheckRadarStock(*stock);
    EXPECT_TRUE(sink.hits.empty());  // the radar is off
    // Changed after the watch was built: the next check must already see it, so the watch has to
    // read the caller's settings rather than a copy taken at construction.
    settings.warnSwitch = true;
    watch.CheckRadarStock(*stock);
    ASSERT_EQ(sink.hits.size(), 1u);
    EXPECT_EQ(sink.hits[0], std::make_pair(0, 0));
    watch.CheckRadarStock(*stock);  // the same trade: no new hit
    EXPECT_EQ(sink.hits.size(), 1u);

    // An up-break with a sell hint: sub-kind 3.
    settings.tjWarnSwitch = true;
    PriceAlert alert = NamedPriceAlert(tables.priceAlerts[0]);
    // Seven bytes are the six-character code and its terminator.
    std::memcpy(alert.code, stock->code, 7);
    alert.market = stock->market;
    // The last price of 10.05 is already above 10.0, so the very first conditional check fires.
    alert.upBreak = 10.0f;
    alert.upHint = 2;
    tables.priceAlerts[0] = RecordAs<PriceAlertRecord>(alert);
    tables.priceAlertCount = 1;
    watch.CheckCondAlertStock(*stock);
    ASSERT_EQ(sink.hits.size(), 2u);
    // The radar hit stays at index 0; the conditional one follows it with kind 1.
    EXPECT_EQ(sink.hits[1], std::make_pair(1, 3));
    fixture::RemoveFolder(home);
}

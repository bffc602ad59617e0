// Condition formulas of the conditional alerts through the real formula engine on fixture bars:
// a hit per stock and formula, slots freed when their formula is gone, and the due rules (a daily
// slot at every poll, an intraday slot once per bar unless the quote moved).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/cond_alert_formula.h"
#include "libs/ZCalc/calc_interface.h"
#include "tests/zcalc/zcalc_test_util.h"
#include "tools/fixture/market_fixture.h"

namespace {

struct Provider {
    std::vector<CALCBAR> bars;
    int fetches = 0;  // calls that asked for the bar count
    int lastType = -1;
    std::string code;
};
Provider g_provider;

int32_t __stdcall ServeBars(const char* code, int16_t, int16_t type, void* buffer, int16_t count, tag_NTime, tag_NTime,
                            uint8_t, uint32_t)
{
    if (type > 11) return 0;
    const int n = static_cast<int>(g_provider.bars.size());
    if (count == -1) {
        ++g_provider.fetches;
        g_provider.lastType = type;
        g_provider.code = code;
        return n;
    }
    if (!buffer || count < 0) return 0;
    const int take = count < n ? count : n;
    std::memcpy(buffer, g_provider.bars.data() + (n - take), static_cast<size_t>(take) * sizeof(CALCBAR));
    return take;
}

CondFormulaSlot Slot(const char* name, int periodIndex, float p1, float p2)
{
    CondFormulaSlot s{};
    s.number = 0;
    s.enabled = 1;
    std::strncpy(s.name, name, sizeof s.name - 1);
    s.params[0] = p1;
    s.params[1] = p2;
    s.periodIndex = periodIndex;
    return s;
}

class CondFormula : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_provider = Provider();
        g_provider.bars = zcalc_test::SmallSeries();  // C crosses above MA(C,2) on the last bar
        ASSERT_EQ(calc.Init(folder.c_str(), folder.c_str(), "", ""), 1);
        calc.RegisterDataIO(ServeBars);
        cross = calc.GetIndexNo(1, "均线金叉");
        ASSERT_GE(cross, 0);
        CondFormulaSlot free = Slot("", 5, 0, 0);
        free.number = -1;
        for (AlertCondSlot& s : slots) s = StoredCondSlot(free);
        std::strcpy(stock.code, "600000");
        stock.market = 1;
        quote.last = 12.0f;
        quote.prevClose = 11.0f;
        quote.value36 = 10;
        quote.volume = 1000;
        clock.nowMinute = 600;
        clock.sessions = DefaultSessionTable();
    }
    void TearDown() override { fixture::RemoveFolder(folder); }

    std::vector<int> Run()
    {
        std::vector<int> raised;
        CheckFormulaAlerts(monitor, calc, slots, stock, 42, quote, alert, clock, raised);
        return raised;
    }

    std::string folder = fixture::MakeTempFolder("condformula");
    CalcInterface calc;
    int cross = -1;
    AlertCondSlot slots[kAlertCondSlots];
    CondAlertMonitor monitor;
    STOCKRECORD stock{};
    QUOTERECORD quote{};
    PriceAlert alert{};
    CondAlertClock clock;
};

TEST_F(CondFormula, AHoldingConditionRaisesOneHitPerStockAndFormula)
{
    slots[0] = StoredCondSlot(Slot("均线金叉", 5, 1, 2));
    EXPECT_EQ(Run(), std::vector<int>({1}));
    EXPECT_EQ(g_provider.lastType, 4);  // the day period's code
    EXPECT_EQ(g_provider.code, "600000");
    ASSERT_EQ(monitor.Hits().size(), 1u);
    EXPECT_EQ(monitor.Hits()[0].type, COND_FORMULA_BASE + cross);
    EXPECT_EQ(monitor.Hits()[0].stockIndex, 42);
    EXPECT_EQ(+NamedCondSlot(slots[0]).number, cross);
    // A daily slot is evaluated at every poll; the hit is not raised twice.
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(g_provider.fetches, 2);
    EXPECT_EQ(monitor.Hits().size(), 1u);
}

TEST_F(CondFormula, AConditionThatDoesNotHoldOnTheLastBarRaisesNothing)
{
    g_provider.bars.pop_back();  // ... 11 10 10: no cross on the last bar
    slots[0] = StoredCondSlot(Slot("均线金叉", 5, 1, 2));
    EXPECT_TRUE(Run().empty());
    EXPECT_TRUE(monitor.Hits().empty());
}

TEST_F(CondFormula, MissingFormulasFreeTheirSlotsAndDisabledOnesAreSkipped)
{
    slots[0] = StoredCondSlot(Slot("NOSUCH", 1, 1, 2));
    CondFormulaSlot off = Slot("均线金叉", 5, 1, 2);
    off.enabled = 0;
    slots[1] = StoredCondSlot(off);
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(+NamedCondSlot(slots[0]).number, -1);
    EXPECT_EQ(+NamedCondSlot(slots[0]).periodIndex, 5);
    EXPECT_EQ(g_provider.fetches, 0);
}

TEST_F(CondFormula, AnIntradaySlotRunsOncePerBarUnlessTheQuoteMoved)
{
    g_provider.bars.pop_back();                            // no hit: every evaluation stays visible as a fetch
    slots[0] = StoredCondSlot(Slot("均线金叉", 1, 1, 2));  // 5 minutes
    Run();
    EXPECT_EQ(g_provider.lastType, 0);
    EXPECT_EQ(g_provider.fetches, 1);
    // The same bar and the same quote: not due.
    int sameBar = clock.nowMinute;
    while (GetBarCountAt(sameBar + 1, 0, clock.sessions, 1) == GetBarCountAt(600, 0, clock.sessions, 1)) ++sameBar;
    clock.nowMinute = sameBar;
    Run();
    EXPECT_EQ(g_provider.fetches, 1);
    // The quote moved: due within the bar.
    quote.volume += 100;
    Run();
    EXPECT_EQ(g_provider.fetches, 2);
    // A new bar: due with the quote unchanged.
    clock.nowMinute = sameBar + 1;
    Run();
    EXPECT_EQ(g_provider.fetches, 3);
}

TEST_F(CondFormula, SlotsOfOnePeriodShareTheBarsOfOneLoad)
{
    slots[0] = StoredCondSlot(Slot("均线金叉", 5, 1, 2));
    slots[3] = StoredCondSlot(Slot("均线金叉", 5, 1, 3));
    Run();
    EXPECT_EQ(g_provider.fetches, 1);
}

}  // namespace

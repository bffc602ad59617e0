// The display-unit base over the synthetic market: the rectangle of WM_SIZE, the facts SetStock takes
// from the stock table (and what -1 leaves), the history date with today's data date stored as live, and the
// CSI 300 flag of the two index codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/sessions.h"
#include "core/stock_table.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "settings/user_settings.h"
#include "tests/units/view_harness.h"
#include "units/unit_base.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

using namespace units;

namespace {

class MarketHost : public IUnitHost {
public:
    explicit MarketHost(CMarketSession& session) : m_session(session) {}
    HWND HostWindow() const override { return nullptr; }
    CMarketSession& Session() const override { return m_session; }
    UserIniSettings& User() const override { return m_user; }
    OptionalRef<CHostCodec> Codec() const override { return {}; }
    OptionalRef<units::IUnitShell> Shell() const override { return {}; }
    CAnswerSinks& AnswerSinks() const override { return m_answers; }
    IRequestIds& RequestIds() override { return m_ids; }

private:
    CMarketSession& m_session;
    mutable UserIniSettings m_user;
    mutable CAnswerSinks m_answers;
    CRequestIdSource m_ids{0};
};

// The base's own fields, read as the painters of a derived unit read them.
class ProbeUnit : public CUnitBase {
public:
    using CUnitBase::CUnitBase;
    const RECT& Local() const { return local; }
    const STOCKRECORD* Record() const { return record; }
    int Market() const { return market; }
    int Decimals() const { return decimals; }
    int Flags() const
    {
        return isIndex | isDebt << 1 | isWarrant << 2 | isCsi300 << 3 | isLowFund << 4 | isFund << 5 | isExtended << 6;
    }
    int IsShare() const { return isShare; }
    int IsCsi300() const { return isCsi300; }
    const SessionTable& Sessions() const { return sessions; }
};

bool SameSessions(const SessionTable& a, const SessionTable& b)
{
    return std::memcmp(a.minutes, b.minutes, sizeof a.minutes) == 0;
}

class UnitBaseTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(market.Loaded()); }
    // The first stock of a market with three price decimals and a type other than a share.
    int ThreeDecimalStock(int marketNumber)
    {
        CStockDataMgr& table = market.Session().StockData();
        for (int i = 0; i < table.GetMarketStockCount(0) + table.GetMarketStockCount(1); ++i) {
            const STOCKRECORD* r = table.GetStockByIndex(i);
            if (r != nullptr && r->market == marketNumber && r->decimals == 3) return i;
        }
        return -1;
    }

    // The first stock of a market whose code starts with the prefix.
    int FirstWithPrefix(int marketNumber, const char* prefix)
    {
        CStockDataMgr& table = market.Session().StockData();
        for (int i = 0; i < table.GetMarketStockCount(0) + table.GetMarketStockCount(1); ++i) {
            const STOCKRECORD* r = table.GetStockByIndex(i);
            if (r != nullptr && r->market == marketNumber && std::strncmp(r->code, prefix, std::strlen(prefix)) == 0)
                return i;
        }
        return -1;
    }

    LoadedMarket market;
    MarketHost host{market.Session()};
    UNITINIT init{&host, 0, nullptr, 3, 0, 5, 1};
};

TEST_F(UnitBaseTest, SizeGivesTheAreaAndTheLocalRectangleAndAHalfOfMinusOneMeans19)
{
    ProbeUnit unit(&init);
    EXPECT_EQ(unit.Index(), 3);
    EXPECT_EQ(unit.Style(), 5);
    EXPECT_EQ(unit.Stock(), -1);
    EXPECT_EQ(unit.ProcessMsg(WM_SIZE, MAKEWPARAM(40, 25), MAKELPARAM(300, 200)), 1);
    EXPECT_EQ(unit.Area().left, 40);
    EXPECT_EQ(unit.Area().top, 25);
    EXPECT_EQ(unit.Area().right, 340);
    EXPECT_EQ(unit.Area().bottom, 225);
    EXPECT_EQ(unit.Local().right, 300);
    EXPECT_EQ(unit.Local().bottom, 200);
    for (LPARAM size : {static_cast<LPARAM>(-1), MAKELPARAM(0xFFFF, 50), MAKELPARAM(50, 0xFFFF)}) {
        unit.ProcessMsg(WM_SIZE, MAKEWPARAM(7, 9), size);
        EXPECT_EQ(unit.Area().left, 7);
        EXPECT_EQ(unit.Area().top, 9);
        EXPECT_EQ(unit.Area().right, 26);
        EXPECT_EQ(unit.Area().bottom, 28);
        EXPECT_EQ(unit.Local().right, 19);
        EXPECT_EQ(unit.Local().bottom, 19);
    }
}

// -1 clears the record and the facts of the stock (market 0, two decimals, a share) and keeps the trading
// sessions the unit had.
TEST_F(UnitBaseTest, MinusOneClearsTheStockAndKeepsTheSessions)
{
    const int warrant = ThreeDecimalStock(1);
    ASSERT_GE(warrant, 0);
    SessionTable shanghai = DefaultSessionTable();
    shanghai.minutes[1] = 700;  // a table of its own, so that the kept one shows
    SetSessionTable(1, shanghai);
    ProbeUnit unit(&init);
    EXPECT_EQ(unit.SetStock(warrant), 1);
    EXPECT_EQ(unit.CurrentStock(), warrant);
    ASSERT_NE(unit.Record(), nullptr);
    EXPECT_EQ(unit.Market(), 1);
    EXPECT_EQ(unit.Decimals(), 3);
    EXPECT_TRUE(SameSessions(unit.Sessions(), shanghai));
    EXPECT_EQ(unit.SetStock(-1), 1);
    EXPECT_EQ(unit.CurrentStock(), -1);
    EXPECT_EQ(unit.Record(), nullptr);
    EXPECT_EQ(unit.Market(), 0);
    EXPECT_EQ(unit.Decimals(), 2);
    EXPECT_EQ(unit.IsShare(), 1);
    EXPECT_EQ(unit.Flags(), 0);
    EXPECT_TRUE(SameSessions(unit.Sessions(), shanghai));
    // The low 16 bits of wParam, signed: 0xFFFF is -1 as well.
    unit.SetStock(warrant);
    unit.SetStock(0xFFFF);
    EXPECT_EQ(unit.Stock(), -1);
    SetSessionTable(1, DefaultSessionTable());
}

TEST_F(UnitBaseTest, TodaysDataDateIsStoredAsLive)
{
    ProbeUnit unit(&init);
    const int dataDate = LiveState().dataDate;
    ASSERT_GT(dataDate, 19900000);
    EXPECT_EQ(unit.SetHisDate(20010315), 1);
    EXPECT_EQ(unit.HisDate(), 20010315);
    EXPECT_EQ(unit.SetHisDate(dataDate), 1);
    EXPECT_EQ(unit.HisDate(), 0);
}

// "000300" of Shanghai and "399300" of Shenzhen are the CSI 300 index; a share with either code is not.
TEST_F(UnitBaseTest, TheCsi300FlagIsTheTwoIndexCodesOnly)
{
    const int shanghai = market.Index("000300", 1), shenzhen = market.Index("399300", 0);
    const int composite = market.Index("999999", 1), share = FirstWithPrefix(1, "600");
    ASSERT_GE(shanghai, 0);
    ASSERT_GE(shenzhen, 0);
    ASSERT_GE(composite, 0);
    ASSERT_GE(share, 0);
    ProbeUnit unit(&init);
    const struct {
        int stock;
        int csi300;
    } cases[] = {{shanghai, 1}, {shenzhen, 1}, {composite, 0}, {share, 0}};
    for (const auto& c : cases) {
        unit.SetStock(c.stock);
        EXPECT_EQ(unit.IsCsi300(), c.csi300) << c.stock;
    }
    // A Shenzhen share that carries the code "000300" is no index.
    const int shenzhenShare = FirstWithPrefix(0, "000");
    ASSERT_GE(shenzhenShare, 0);
    STOCKRECORD* record = market.Session().StockData().GetStockByIndex(shenzhenShare);
    char code[sizeof record->code];
    std::memcpy(code, record->code, sizeof code);
    std::strcpy(record->code, "000300");
    unit.SetStock(shenzhenShare);
    EXPECT_EQ(unit.IsCsi300(), 0);
    EXPECT_EQ(unit.IsShare(), 1);
    std::memcpy(record->code, code, sizeof code);
}

}  // namespace

// The client's side of the formula engine: periods, signals, records, the special lines and the
// menu-name fills, against the real engine.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/formula_bridge.h"
#include "tests/zcalc/zcalc_test_util.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Checks the helpers between the client and the formula engine: period positions and codes, signal
// values, parameter storage, run outputs and menu texts. The first three tests call plain
// functions and tables, while those on the Bridge fixture start a real engine on a temporary
// folder. The float is built by copying bits, because "no data" is recognised by its exact pattern
// and not by its numeric value.
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(FormulaBridge, PeriodListMapsPositionsToPeriodCodes)
{
    // 1分钟 heads the list but has code 7, which shifts the next seven: position 1 is code 0 and
    // position 7 is code 6. From position 8 on, the two numbers agree.
    const int codes[kPeriodListSize] = {7, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    for (int p = 0; p < kPeriodListSize; ++p) {
        EXPECT_EQ(PeriodCodeOfPosition(p), codes[p]);
        EXPECT_EQ(PositionOfPeriodCode(codes[p]), p);
    }
    EXPECT_STREQ(PeriodListText(0), "1分钟");
    EXPECT_STREQ(PeriodListText(5), "日线");
    EXPECT_STREQ(PeriodListText(11), "年线");
    EXPECT_EQ(PeriodCodeOfPosition(12), -1);
    EXPECT_EQ(PositionOfPeriodCode(-1), -1);
}

TEST(FormulaBridge, SignalsCompareBitsForNoDataAndTheirThresholds)
{
    const float nodata = FromBits(0xF8F8F8F8u);
    EXPECT_TRUE(IsNoData(nodata));
    // The same number moved by its last bits is an ordinary value, so only the exact pattern means
    // no data.
    EXPECT_FALSE(IsNoData(-4.0398103e34f * 1.0000001f));
    EXPECT_FALSE(ConditionHolds(nodata));  // large and negative, still no signal
    EXPECT_FALSE(TradingSignal(nodata));
    struct Case {
        float v;
        bool condition, trading;
    };
    // The rows sit around the limits. A condition looks at the size and ignores the sign: -0.2 and
    // 0.1 hold, 0.05 does not. A trading signal must lie very close to 1: 0.99995 and 1.00005
    // pass, 0.9998 does not.
    const Case cases[] = {{0.05f, false, false},  {-0.2f, true, false},   {0.1f, true, false},    {1.0f, true, true},
                          {0.99995f, true, true}, {0.9998f, true, false}, {1.00005f, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ConditionHolds(c.v), c.condition) << c.v;
        EXPECT_EQ(TradingSignal(c.v), c.trading) << c.v;
    }
}

TEST(FormulaBridge, SpecialLinesAndTheDefaultCommonIndicators)
{
    const char* const names[] = {"EQUVOL", "EQUK", "CAN", "OX", "OXHL", "TPO", "TBL", "TOW"};
    const tag_INDEXINFO* t = SpecialLineTable();
    for (int i = 0; i < kSpecialLineCount; ++i) {
        // The number equals the row, so a special line's number can be used directly as an index
        // into the table.
        EXPECT_EQ(t[i].number, i);
        EXPECT_EQ(t[i].kind, 5);
        EXPECT_STREQ(t[i].name, names[i]);
        uint32_t display = t[i].displayFlags, state = t[i].stateFlags;
        EXPECT_EQ(display, 2u);
        EXPECT_EQ(state, 1u);
        EXPECT_EQ(t[i].paramCount, 0);
        EXPECT_GT(std::strlen(t[i].usageText), 0u);
    }
    EXPECT_STREQ(t[1].description, "等量Ｋ线");
    CommonIndicatorList list = DefaultCommonIndicators();
    EXPECT_EQ(list.count, 22);
    EXPECT_STREQ(list.names[0], "MACD");
    EXPECT_STREQ(list.names[21], "MCST");
}

// One empty folder serves as both program and user folder, so no user formulas mix with the
// engine's own. A failed Init in SetUp keeps the test body from running.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(calc.Init(folder.c_str(), folder.c_str(), "", ""), 1); }
    void TearDown() override { fixture::RemoveFolder(folder); }
    std::string folder = fixture::MakeTempFolder("bridge");
    CalcInterface calc;
};

TEST_F(Bridge, RecordsAreWalkedBySizeAndParametersWrittenUnderThePeriodCode)
{
    for (uint8_t kind = 0; kind < 4; ++kind) {
        for (int i = 0; i < calc.GetIndexNum(kind); ++i) {
            // Stepping through the records by their size must land on the same record that a
            // lookup by name finds; one wrong size would throw off those after it.
            tag_INDEXINFO* r = IndexRecordAt(calc[kind], i);
            EXPECT_EQ(FindIndexRecord(calc, kind, r->name), calc.GetIndexInfo(kind, i));
        }
    }
    EXPECT_EQ(FindIndexRecord(calc, 1, "NOSUCH"), nullptr);
    tag_INDEXINFO* kdj = FindIndexRecord(calc, 1, "KDJ买入");
    ASSERT_NE(kdj, nullptr);
    // A screening run on the "1分钟" position fetches period code 7 and stores the values there.
    const float values[3] = {5, 2, 2};
    int code = PeriodCodeOfPosition(0);
    StoreConditionParams(kdj, code, values, 3);
    // Position 0 was turned into code 7, so the new value is in slot 7. Using the position as the
    // slot would have overwritten the 9 in slot 0.
    EXPECT_FLOAT_EQ(GetParamValue(kdj, 0, 7), 5);
    EXPECT_FLOAT_EQ(GetParamValue(kdj, 0, 0), 9);  // the 5-minute slot keeps its own
    EXPECT_FALSE(FormulaNotCompiled(kdj));
}

TEST_F(Bridge, OneFailedStockLeavesTheOthersOfARunAlone)
{
    std::vector<CALCBAR> bars = zcalc_test::SmallSeries();
    int cond = calc.GetIndexNo(1, "均线金叉");
    ASSERT_GE(cond, 0);
    tag_INDEXINFO* r = calc.GetIndexInfo(1, cond);
    // An average over one bar is the close itself, so lengths 1 and 2 turn the formula into the
    // close crossing its two-bar average.
    const float values[2] = {1, 2};
    StoreConditionParams(r, 4, values, 2);
    int signals = 0, failures = 0;
    for (int stock = 0; stock < 3; ++stock) {
        // The middle stock is given 0 bars and the others 7. Its count below 1 is tested before
        // Calc, so the formula is not run for it.
        int n = calc.InputData("000001", 0, 4, bars.data(), stock == 1 ? 0 : 7, 0, 0);
        FormulaOutputs out(calc, n, 1);
        if (n < 1 || calc.Calc(1, cond, out.Arrays()) == -1) {
            ++failures;
            continue;
        }
        // ConditionHolds adds 1 for each bar with a signal; stocks 0 and 2 give one each, hence
        // the 2 expected below.
        for (int i = 0; i < n; ++i) signals += ConditionHolds(out.Line(0)[i]);
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(signals, 2);  // C crosses above MA(C,2) once in each series (the last bar)
}

TEST_F(Bridge, MenuTablesTakeTheFormulaNamesOrUnknown)
{
    CommonIndicatorList list = DefaultCommonIndicators();
    // Replaces the second common indicator with a name the engine doesn't have, to bring out the
    // "unknown" text in both menus.
    std::strcpy(list.names[1], "NOSUCH");
    std::vector<BigMenuItem> items(90);
    // Filled with 'x' and no terminator, so a fill that forgets to end its text shows up in the
    // string checks.
    for (BigMenuItem& it : items) std::memset(it.text, 'x', sizeof it.text);
    std::memcpy(items[56].text, "1、", 3);
    BigMenuPage section{56, 0};
    FillBigMenuIndicatorNames(calc, list, items.data(), 90, section);
    // The page starts at item 56 and takes 22 names, so it ends at item 77, within the 90. The
    // 3-byte prefix stays and the name follows it.
    EXPECT_EQ(section.itemCount, 22);
    EXPECT_EQ(std::memcmp(items[56].text, "1、", 3), 0);
    EXPECT_STREQ(items[56].text + 3, "MACD平滑异同平均线");
    EXPECT_STREQ(items[57].text + 3, "未知指标");
    EXPECT_LE(std::strlen(items[58].text + 3), 20u);

    std::vector<FunctionMenuEntry> menu(40);
    std::memset(menu.data(), 0, menu.size() * sizeof(FunctionMenuEntry));
    // The entry with id 301 marks where the names start. Later rows count on from it, so the third
    // name shows .303; the unknown one has no number, and the entry before the mark stays empty.
    menu[3].id = 301;
    FillIndicatorMenuNames(calc, list, menu.data(), 40);
    EXPECT_STREQ(menu[3].text, ".301 MACD平滑异同平均线");
    EXPECT_STREQ(menu[4].text, "未知指标");
    EXPECT_STREQ(menu[5].text, ".303 DMA平行线差指标");
    EXPECT_STREQ(menu[2].text, "");

    BigMenuPage info{10, 0};
    // The two names come first, the 100-character one cut to 70. The flags true, false, true then
    // add two fixed rows directly after them, with no gap for the false one.
    FillBigMenuInfoNames({"甲资讯", std::string(100, 'a')}, true, false, true, items.data(), 90, info);
    EXPECT_STREQ(items[10].text, "甲资讯");
    EXPECT_EQ(std::strlen(items[11].text), 70u);
    EXPECT_STREQ(items[12].text, "财经资讯树");
    EXPECT_STREQ(items[13].text, "外挂资讯");
}

}  // namespace

// The windows-free rules of the download, popularity and traffic windows: date checks and day windows,
// the phase order, today's bar and its place in the day file, the information chain, the popularity
// shares, "FluxInfo.dat" and the month rule of the traffic limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "options/logic/download_rules.h"
#include "options/logic/flux_state.h"
#include "options/logic/popularity_rules.h"
#include "net/logic/traffic_counters.h"

TEST(DownloadRules, DayRangeChecks)
{
    const int dataDate = 20261211;
    struct Case {
        int from, to;
        DownloadDateFault fault;
    } cases[] = {
        {19901201, 20261211, DownloadDateFault::None},       {19901130, 20261211, DownloadDateFault::OutOfRange},
        {20260101, 20261212, DownloadDateFault::OutOfRange}, {20261211, 20261210, DownloadDateFault::Reversed},
        {20261211, 20261211, DownloadDateFault::None},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckDayRange(c.from, c.to, dataDate), c.fault) << c.from << "-" << c.to;
    EXPECT_STREQ(DownloadDateFaultText(DownloadDateFault::OutOfRange), "日期应在19901201和今天之间!");
    EXPECT_STREQ(DownloadDateFaultText(DownloadDateFault::Reversed), "日期选取不合理!");
}

TEST(DownloadRules, FiveMinuteWithinAMonth)
{
    EXPECT_EQ(FiveMinuteEarliestDate(20261211), 20261111);
    EXPECT_EQ(FiveMinuteEarliestDate(20260115), 20251215);
    // The same day of the previous month is accepted, one day earlier is refused.
    EXPECT_EQ(CheckFiveMinuteRange(20261111, 20261211, 20261211), DownloadDateFault::None);
    EXPECT_EQ(CheckFiveMinuteRange(20261110, 20261211, 20261211), DownloadDateFault::NotWithinMonth);
    EXPECT_EQ(CheckFiveMinuteRange(20251215, 20260115, 20260115), DownloadDateFault::None);
    EXPECT_EQ(CheckFiveMinuteRange(20251214, 20260115, 20260115), DownloadDateFault::NotWithinMonth);
    EXPECT_EQ(CheckFiveMinuteRange(20261201, 20261212, 20261211), DownloadDateFault::NotWithinMonth);
    EXPECT_EQ(CheckFiveMinuteRange(20261205, 20261201, 20261211), DownloadDateFault::Reversed);
    EXPECT_STREQ(DownloadDateFaultText(DownloadDateFault::NotWithinMonth), "日期应在最近一个月之内!");
}

TEST(DownloadRules, NineYearsGiveThreeWindows)
{
    const int from = 20170103, to = 20261211;
    DateWindow window = FirstDayWindow(from, to);
    std::vector<std::pair<int, int>> windows{{window.from, window.to}};
    while (NextDayWindow(window, to)) windows.push_back({window.from, window.to});
    const std::vector<std::pair<int, int>> expected{{20170103, 20210103}, {20210104, 20250104}, {20250105, 20261211}};
    EXPECT_EQ(windows, expected);
    // A short range is one window.
    DateWindow one = FirstDayWindow(20261201, 20261211);
    EXPECT_EQ(one.to, 20261211);
    EXPECT_FALSE(NextDayWindow(one, 20261211));
    EXPECT_EQ(one.from, 20261201);
    // The next window starts on the calendar day after the last, never on a non-date such as the 32nd.
    DateWindow yearEnd = FirstDayWindow(20161231, 20261211);
    EXPECT_EQ(yearEnd.to, 20201231);
    ASSERT_TRUE(NextDayWindow(yearEnd, 20261211));
    EXPECT_EQ(yearEnd.from, 20210101);
    EXPECT_EQ(yearEnd.to, 20250101);
    DateWindow monthEnd{20240101, 20240229};
    ASSERT_TRUE(NextDayWindow(monthEnd, 20261211));
    EXPECT_EQ(monthEnd.from, 20240301);
    // Four years after a 29th of February that the fourth year on does not have: the 28th.
    EXPECT_EQ(FirstDayWindow(20960229, 21010101).to, 21000228);
    EXPECT_TRUE(IsTodayOnlyWindow(FirstDayWindow(20261211, 20261211), 20261211));
    EXPECT_FALSE(IsTodayOnlyWindow(FirstDayWindow(20261210, 20261211), 20261211));
}

TEST(DownloadRules, OpenDayRangeEndsOnThePreviousWeekday)
{
    DateWindow range{20261211, 20261211};  // a Friday
    ShortenOpenDayRange(range, 20261211, 20261211, 1459);
    EXPECT_EQ(range.from, 20261210);
    EXPECT_EQ(range.to, 20261210);
    DateWindow monday{20261201, 20261214};
    ShortenOpenDayRange(monday, 20261214, 20261214, 1000);
    EXPECT_EQ(monday.to, 20261211);
    EXPECT_EQ(monday.from, 20261201);
    DateWindow closed{20261211, 20261211};
    ShortenOpenDayRange(closed, 20261211, 20261211, 1530);
    EXPECT_EQ(closed.to, 20261211);
    DateWindow oldData{20261211, 20261211};
    ShortenOpenDayRange(oldData, 20261211, 20261210, 900);
    EXPECT_EQ(oldData.to, 20261211);
}

TEST(DownloadRules, PhaseOrderAndChoiceFaults)
{
    DownloadChoice all{true, true, true, true, true, 3, 3, 3, 3};
    std::vector<DownloadPhase> phases;
    for (DownloadPhase p = NextDownloadPhase(all, PHASE_END); p != PHASE_END; p = NextDownloadPhase(all, p))
        phases.push_back(p);
    EXPECT_EQ(phases, (std::vector<DownloadPhase>{PHASE_DAY_QUOTES, PHASE_DAY_BARS, PHASE_EXT_DAY_BARS,
                                                  PHASE_FIVE_MINUTE, PHASE_INTRADAY, PHASE_INFO}));
    DownloadChoice extOnly;
    extOnly.extDay = true;
    extOnly.dayStocks = 5;
    EXPECT_EQ(NextDownloadPhase(extOnly, PHASE_END), PHASE_EXT_DAY_BARS);
    EXPECT_EQ(NextDownloadPhase(extOnly, PHASE_EXT_DAY_BARS), PHASE_END);
    // Five-minute and extended day bars without day bars: both run.
    DownloadChoice twoKinds = extOnly;
    twoKinds.fiveMinute = true;
    twoKinds.fiveMinuteStocks = 2;
    EXPECT_EQ(NextDownloadPhase(twoKinds, PHASE_END), PHASE_EXT_DAY_BARS);
    EXPECT_EQ(NextDownloadPhase(twoKinds, PHASE_EXT_DAY_BARS), PHASE_FIVE_MINUTE);

    EXPECT_EQ(CheckDownloadChoice(DownloadChoice{}), DownloadChoiceFault::NothingTicked);
    DownloadChoice noStocks;
    noStocks.day = true;
    EXPECT_EQ(CheckDownloadChoice(noStocks), DownloadChoiceFault::NoStocks);
    DownloadChoice infoEmpty;  // information ticked with list 3 empty, day lists full but unticked
    infoEmpty.info = true;
    infoEmpty.dayStocks = 10;
    EXPECT_EQ(CheckDownloadChoice(infoEmpty), DownloadChoiceFault::NothingToFetch);
    EXPECT_STREQ(DownloadChoiceFaultText(DownloadChoiceFault::NothingToFetch), "请选择下载项并添加下载股票!");
    EXPECT_EQ(CheckDownloadChoice(all), DownloadChoiceFault::None);
}

namespace {

QUOTERECORD ToolRulesQuote(float prev, float open, float high, float low, float last, uint32_t volume)
{
    QUOTERECORD q{};
    q.lead = 1;
    q.prevClose = prev;
    q.open = open;
    q.high = high;
    q.low = low;
    q.last = last;
    q.volume = volume;
    q.amount = 123456.0f;
    return q;
}

}  // namespace

TEST(DownloadRules, TodayBarFromTheQuote)
{
    TodayBarStock stock;
    stock.code = "000002";
    stock.isNonBond = true;
    stock.lotSize = 100.0f;
    QUOTERECORD q = ToolRulesQuote(10.0f, 10.1f, 10.5f, 9.9f, 10.25f, 1234);
    const uint32_t oddWord = 37u << 6 | 5u;  // bits 6-12: the odd lot
    std::memcpy(reinterpret_cast<uint8_t*>(&q) + 140, &oddWord, 4);
    DayFileBar bar{};
    ASSERT_TRUE(BuildTodayBar(stock, q, 20261211, &bar));
    EXPECT_EQ(bar.date, 20261211);
    EXPECT_EQ(bar.open, 1010u);
    EXPECT_EQ(bar.high, 1050u);
    EXPECT_EQ(bar.low, 990u);
    EXPECT_EQ(bar.close, 1025u);
    EXPECT_EQ(bar.volume, 123437u);
    EXPECT_FLOAT_EQ(bar.amount, 123456.0f);
    EXPECT_EQ(bar.advancing, 0);

    // Three decimals: thousandths, but types 5 and 15 keep hundredths (6 and 16 only before 20030303).
    EXPECT_EQ(TodayBarMultiplier(3, 0, 20261211), 1000);
    EXPECT_EQ(TodayBarMultiplier(3, 5, 20261211), 100);
    EXPECT_EQ(TodayBarMultiplier(3, 15, 20261211), 100);
    EXPECT_EQ(TodayBarMultiplier(3, 6, 20030302), 100);
    EXPECT_EQ(TodayBarMultiplier(3, 6, 20030303), 1000);
    EXPECT_EQ(TodayBarMultiplier(2, 0, 20261211), 100);

    // An index: its volume and the two words of the order book fields.
    TodayBarStock index;
    index.market = 1;
    index.code = "000001";
    index.isIndex = true;
    QUOTERECORD iq = ToolRulesQuote(3000.0f, 3001.0f, 3010.0f, 2990.0f, 3005.5f, 987654);
    iq.bidVolume[0] = 812;
    iq.askVolume[0] = 403;
    ASSERT_TRUE(BuildTodayBar(index, iq, 20261211, &bar));
    EXPECT_EQ(bar.close, 300550u);
    EXPECT_EQ(bar.volume, 987654u);
    EXPECT_EQ(bar.advancing, 812);
    EXPECT_EQ(bar.declining, 403);

    // No last price: nothing; a missing open of a stock that did not trade: nothing.
    EXPECT_FALSE(BuildTodayBar(stock, ToolRulesQuote(10, 10, 10, 10, 0, 5), 20261211, &bar));
    EXPECT_FALSE(BuildTodayBar(stock, ToolRulesQuote(10, 0, 10, 10, 10, 0), 20261211, &bar));
    // A low-priced fund takes the previous close for what is missing and stretches high and low.
    TodayBarStock fund;
    fund.code = "160105";
    ASSERT_TRUE(BuildTodayBar(fund, ToolRulesQuote(1.5f, 0, 0, 0, 1.6f, 0), 20261211, &bar));
    EXPECT_EQ(bar.open, 150u);
    EXPECT_EQ(bar.high, 160u);
    EXPECT_EQ(bar.low, 150u);
    // A Shanghai ETF takes the last price for what is missing.
    TodayBarStock etf;
    etf.market = 1;
    etf.code = "510050";
    etf.priceDecimals = 3;
    etf.inEtfTable = true;
    ASSERT_TRUE(BuildTodayBar(etf, ToolRulesQuote(2.5f, 0, 0, 0, 2.512f, 0), 20261211, &bar));
    EXPECT_EQ(bar.open, 2512u);
    EXPECT_EQ(bar.low, 2512u);
}

TEST(DownloadRules, TodayBarPlaceInTheDayFile)
{
    struct Case {
        int64_t size;
        int32_t lastDate;
        int64_t offset;
    } cases[] = {
        {0, 0, 0},            // empty: the first bar
        {20, 0, 0},           // only a partial bar: cut
        {96, 20261210, 96},   // append
        {96, 20261211, 64},   // replace today's bar
        {100, 20261210, 96},  // partial tail cut, never written at 100
        {100, 20261211, 64},  // the last whole bar is today's
    };
    for (const Case& c : cases) EXPECT_EQ(TodayBarOffset(c.size, c.lastDate, 20261211), c.offset) << c.size;
}

TEST(DownloadRules, InformationChain)
{
    EXPECT_EQ(InfoPieceSize(0), 2048);
    EXPECT_EQ(InfoPieceSize(1), 10240);
    EXPECT_FALSE(InfoTextWanted(0, -1));
    EXPECT_FALSE(InfoTextWanted(kMaxInfoTextSize, -1));
    EXPECT_TRUE(InfoTextWanted(kMaxInfoTextSize - 1, -1));
    EXPECT_FALSE(InfoTextWanted(5000, 5000));  // the local text has the host's size
    EXPECT_TRUE(InfoTextWanted(5000, 4999));
    // A full piece asks for the next one, a shorter one ends; more than announced ends too.
    EXPECT_TRUE(InfoChainContinues(2048, 2048, 2048, 5000));
    EXPECT_FALSE(InfoChainContinues(2047, 2048, 4095, 5000));
    EXPECT_FALSE(InfoChainContinues(2048, 2048, 6144, 5000));
    EXPECT_FALSE(InfoChainContinues(2048, 2048, 4096, 4096));
    const char raw[] = {'a', '\0', 'b'};
    EXPECT_EQ(CategoryTextForFile(raw, 3), "a b\n\n");
}

TEST(PopularityRules, SharesAndTexts)
{
    const uint32_t values[] = {30, 10, 0};
    const uint64_t divisor = PopularityDivisor(values, 3);
    EXPECT_EQ(divisor, 40u);
    EXPECT_EQ(PopularityShareText(30, divisor), "75.000");
    EXPECT_EQ(PopularityShareText(10, divisor), "25.000");
    EXPECT_EQ(PopularityShareText(0, divisor), "0.000");
    const uint32_t zeros[] = {0, 0};
    EXPECT_EQ(PopularityDivisor(zeros, 2), 1u);
    EXPECT_EQ(PopularityDivisor(nullptr, 0), 1u);
    // The sum is taken in 64 bits: two values near 4 GiB do not wrap.
    const uint32_t large[] = {0xFFFFFFF0u, 0xFFFFFFF0u};
    EXPECT_EQ(PopularityDivisor(large, 2), 2ull * 0xFFFFFFF0u);
    EXPECT_EQ(PopularityShareText(0xFFFFFFF0u, PopularityDivisor(large, 2)), "50.000");

    EXPECT_EQ(PopularityStatusText(true, 3600 * 14 + 60 * 5 + 9), "就绪.统计时间:14:05:09");
    EXPECT_EQ(PopularityStatusText(false, 100), "数据不够,人气统计失败.");
    EXPECT_EQ(PopularityUsersText(false, "", 12, 340), "主站名:无 当前在线人数:12 今日总在线数:340");
    EXPECT_EQ(PopularityUsersText(false, "主站A", 1, 2), "主站名:主站A 当前在线人数:1 今日总在线数:2");
    EXPECT_EQ(PopularityUsersText(true, "主站A", 1, 2), "当前在线人数:1 今日总在线数:2");
    EXPECT_STREQ(PopularityValueTitle(0), "当前关注度");
    EXPECT_STREQ(PopularityValueTitle(3), "持续关注度");
}

TEST(FluxState, FileRoundTripAndShortReads)
{
    FluxState state;
    state.start = FluxTime{2026, 11, 3, 17, 9, 30, 5, 250};
    state.received = 0xFFFFFFFFu;
    state.sent = 123456;
    uint8_t bytes[kFluxStateBytes];
    SerializeFluxState(state, bytes);
    EXPECT_EQ(bytes[0], 2026 & 0xFF);
    EXPECT_EQ(bytes[1], 2026 >> 8);
    EXPECT_EQ(bytes[2], 11);
    EXPECT_EQ(bytes[16], 0xFF);
    FluxState back;
    for (size_t n = 0; n < kFluxStateBytes; ++n) EXPECT_FALSE(ParseFluxState(bytes, n, &back)) << n;
    ASSERT_TRUE(ParseFluxState(bytes, kFluxStateBytes, &back));
    EXPECT_EQ(FluxDate(back.start), 20261117);
    EXPECT_EQ(back.start.second, 5);
    EXPECT_EQ(back.start.milliseconds, 250);
    EXPECT_EQ(back.received, 0xFFFFFFFFu);
    EXPECT_EQ(back.sent, 123456u);
}

TEST(FluxState, StartDateMonthAndLimit)
{
    const int today = 20261213;
    EXPECT_TRUE(FluxStartPlausible(FluxTime{2026, 12, 0, 13}, today));
    EXPECT_FALSE(FluxStartPlausible(FluxTime{2026, 12, 0, 14}, today));  // a future start is ignored
    EXPECT_FALSE(FluxStartPlausible(FluxTime{1899, 12, 0, 31}, today));
    EXPECT_FALSE(FluxStartPlausible(FluxTime{}, today));
    EXPECT_TRUE(FluxStartPlausible(FluxTime{1900, 1, 0, 1}, today));

    EXPECT_TRUE(IsNewFluxMonth(FluxTime{2026, 11, 0, 30}, FluxTime{2026, 12, 0, 1}));
    EXPECT_FALSE(IsNewFluxMonth(FluxTime{2026, 12, 0, 1}, FluxTime{2026, 12, 0, 31}));
    // The same month a year later is a new month.
    EXPECT_TRUE(IsNewFluxMonth(FluxTime{2025, 12, 0, 1}, FluxTime{2026, 12, 0, 1}));

    EXPECT_FALSE(FluxLimitReached(100, 100, 200));
    EXPECT_TRUE(FluxLimitReached(100, 101, 200));
    // The two counts added in 64 bits: 3 GiB + 3 GiB passes a 5 GiB allowance.
    EXPECT_TRUE(FluxLimitReached(3u << 30, 3u << 30, 5ll << 30));
    EXPECT_TRUE(FluxLimitReached(0xFFFFFFFFu, 1, 19200000));
    EXPECT_EQ(FluxLimitMessage(19200000), "已经达到本月的网络流量限制:18750KB\n该月将不能继续使用!");
    EXPECT_EQ(FluxTimeText(FluxTime{2026, 1, 0, 2, 3, 4, 5, 0}), "2026-01-02 03:04:05");
    EXPECT_EQ(FluxCountText(1234), "     1234 B");
}

TEST(FluxState, CountersStopAtTheTop)
{
    TrafficCounters counters;
    counters.AddReceived(0xFFFFFF00u);
    counters.AddReceived(0x200u);
    EXPECT_EQ(counters.received.load(), 0xFFFFFFFFu);
    counters.AddReceived(1);
    EXPECT_EQ(counters.received.load(), 0xFFFFFFFFu);
    counters.AddSent(7);
    counters.AddSent(8);
    EXPECT_EQ(counters.sent.load(), 15u);
}

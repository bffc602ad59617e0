// Capital changes: the "gbbq" file and its merge, the adjustment formulas both ways with their
// settings, capital figures at a date and along a series, the reference tables, and the stock
// table's adjusted bars over the synthetic market.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bar_test_util.h"
#include "core/logic/capital_file.h"
#include "core/capital_table.h"
#include "tools/fixture/bars_fixture.h"
#include "tests/harness/scoped_value.h"

namespace {

// The record starts zeroed, and at most six characters are copied without a terminator, so the
// zeros end the code. What the four values mean depends on the type: for type 1 they are cash,
// rights price, bonus shares and rights shares per 10 held; for type 11 the third is the split
// factor; for types 2 and 5 they are two capital figures before the change and the same two after
// it.
CAPITALEVENT Event(int market, const char* code, int date, int type, float v1, float v2, float v3, float v4)
{
    CAPITALEVENT e{};
    e.market = static_cast<uint8_t>(market);
    memcpy(e.code, code, strnlen(code, 6));
    e.date = date;
    e.type = static_cast<uint8_t>(type);
    e.value[0] = v1;
    e.value[1] = v2;
    e.value[2] = v3;
    e.value[3] = v4;
    return e;
}

// The bonus is counted in new shares per 10 held, so 10 doubles the shares and halves the price,
// and 5 multiplies the shares by 1.5.
CAPITALEVENT Bonus(const char* code, int date, float bonus, float cash = 0, int market = 0)
{
    return Event(market, code, date, 1, cash, 0, bonus, 0);
}

// Takes a copy of the capital settings when declared and puts it back at the end of the scope,
// also when an ASSERT leaves the test early. It has to be declared before the test changes a
// setting.
struct SettingsGuard {
    CapitalSettings saved = LiveState().capital;
    ~SettingsGuard() { LiveState().capital = saved; }
};

// Ten day bars 2024-01-01..10 closing at 20 (float prices, as adjustment sees them).
std::vector<BARRECORD> TenDays()
{
    std::vector<BARRECORD> bars;
    // Bar i is dated 20240101 + i, so an event on 20240105 falls on index 4. The later checks rely
    // on DayBar giving a close of 20 a high of 21 and a volume of 1000.
    for (int d = 1; d <= 10; ++d) bars.push_back(DayBar(20240100 + d, 20));
    return bars;
}

TEST(Gbbq, LengthMustMatchTheCount)
{
    BarFolder folder;
    const std::string path = folder.Path("gbbq");
    ASSERT_TRUE(WriteGbbqFile(path.c_str(), {Bonus("000001", 20240105, 10), Bonus("000002", 20240105, 5)}));
    {
        CCapitalTable table;
        EXPECT_EQ(table.LoadGbbq(), 2);
    }
    std::vector<char> bytes = ReadAll(path);
    // One byte too many is enough: the length no longer agrees with the record count, and the load
    // gives -1 rather than the two records that are there.
    bytes.push_back(0);
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    CCapitalTable table;
    EXPECT_EQ(table.LoadGbbq(), -1);
    STOCKRECORD stock = MakeStock(0, "000001");
    std::vector<BARRECORD> bars = TenDays();
    // With no events loaded, adjusting leaves the bars as they are instead of failing.
    table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 1, PERIOD_DAY);
    EXPECT_EQ(bars[0].close, 20.0f);  // nothing to adjust with
    // Retried on the next call: a mended file loads.
    bytes.pop_back();
    f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    EXPECT_EQ(table.LoadGbbq(), 2);
    // Writing the file must not leave its temporary file behind.
    EXPECT_FALSE(Exists(path + ".tmp"));
}

// A failed ASSERT leaves only this helper, not the test that called it, so the caller carries on
// with the file as it is.
void WriteAll(const std::string& path, const std::vector<char>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The attributes start zeroed, so a file that cannot be queried gives a zero time.
FILETIME WriteTimeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA a{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a);
    return a.ftLastWriteTime;
}

// Opening for attributes alone lets the time be set without touching the contents. Writing a file
// gives it a new time, so a test that wants the old one has to call this after the write.
void SetWriteTime(const std::string& path, FILETIME time)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

TEST(Gbbq, ADamagedFileIsNotReadAgainUntilItChanges)
{
    BarFolder folder;
    const std::string path = folder.Path("gbbq");
    ASSERT_TRUE(WriteGbbqFile(path.c_str(), {Bonus("000001", 20240105, 10), Bonus("000002", 20240105, 5)}));
    // The count says one record more than the file holds.
    std::vector<char> bytes = ReadAll(path);
    // Changes the low byte of the record count from 2 to 3 and leaves the length alone.
    bytes[0] = 3;
    WriteAll(path, bytes);
    // Has to be read after the damaged bytes are written, since this is the time the failed load
    // will see.
    const FILETIME damagedTime = WriteTimeOf(path);
    CCapitalTable table;
    ASSERT_EQ(table.LoadGbbq(), -1);

    // The same size and write time with a mended count: taken as the same damaged file.
    bytes[0] = 2;
    WriteAll(path, bytes);
    // The rewrite gave the file a new time. Without setting it back the table would see a changed
    // file and load it at once.
    SetWriteTime(path, damagedTime);
    STOCKRECORD stock = MakeStock(0, "000001");
    std::vector<BARRECORD> bars = TenDays();
    // Neither loading nor adjusting may read the file again, so the bars keep their 20 through all
    // three rounds although the contents are good by now.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.LoadGbbq(), -1);
        table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 1, PERIOD_DAY);
    }
    EXPECT_EQ(bars[0].close, 20.0f);

    // Once the file changes it is read again.
    FILETIME later = damagedTime;
    // One step of the high half is 2^32 units of 100 ns, about seven minutes, a clear difference
    // on any file system.
    later.dwHighDateTime += 1;
    SetWriteTime(path, later);
    EXPECT_EQ(table.LoadGbbq(), 2);
    table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 1, PERIOD_DAY);
    // The bonus of 10 per 10 is in force now: 20 * 10 / (10 + 10) = 10.
    EXPECT_FLOAT_EQ(bars[0].close, 10.0f);

    // A missing file is remembered too, until one appears.
    DeleteFileA(path.c_str());
    // A new table is used so that nothing remembered from the earlier file plays a part.
    CCapitalTable missing;
    EXPECT_EQ(missing.LoadGbbq(), -1);
    EXPECT_EQ(missing.LoadGbbq(), -1);
    ASSERT_TRUE(WriteGbbqFile(path.c_str(), {Bonus("000001", 20240105, 10)}));
    EXPECT_EQ(missing.LoadGbbq(), 1);
}

TEST(Gbbq, MergeOfABadLengthFileKeepsTheOtherStocks)
{
    BarFolder folder;
    const std::string path = folder.Path("gbbq");
    ASSERT_TRUE(WriteGbbqFile(path.c_str(), {Bonus("000001", 20230105, 10), Bonus("000002", 20230105, 5),
                                             Bonus("000002", 20240105, 5), Bonus("000003", 20230105, 1)}));
    std::vector<char> bytes = ReadAll(path);
    // Cutting three bytes spoils only the fourth record, that of 000003, while the count still
    // says four.
    bytes.resize(bytes.size() - 3);  // a torn last record
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);

    std::vector<CAPITALEVENT> events;
    // The length is reported as bad, yet the whole records before the tear are handed over, so a
    // merge can keep them.
    EXPECT_EQ(ReadGbbqFile(path.c_str(), &events), GbbqRead::BadLength);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_STREQ(events[0].code, "000001");
    EXPECT_EQ(events[0].date, 20230105);
    CAPITALEVENT fresh = Bonus("000002", 20240601, 3);
    // Replacing removes both old events of 000002 and puts in the fresh one. For 000009 there is
    // nothing to remove, so its event is simply added. Three events remain: 000001, 000002 and
    // 000009.
    ReplaceStockEvents(&events, 0, "000002", &fresh, 1);
    CAPITALEVENT other = Bonus("000009", 20240601, 3);
    ReplaceStockEvents(&events, 0, "000009", &other, 1);
    ASSERT_TRUE(WriteGbbqFile(path.c_str(), events));

    CCapitalTable table;
    // The rewritten file has a count that fits its length again, so the strict load accepts it.
    ASSERT_EQ(table.LoadGbbq(), 3);
    CAPITALEVENT out[4];
    STOCKRECORD first = MakeStock(0, "000001"), second = MakeStock(0, "000002");
    EXPECT_EQ(table.GetCapitalEvents(&first, out, 4), 1);
    ASSERT_EQ(table.GetCapitalEvents(&second, out, 4), 1);
    // The fresh event has replaced the older ones instead of standing beside them.
    EXPECT_EQ(out[0].date, 20240601);
}

TEST(Adjust, BonusHalvesEarlierOrDoublesLaterPrices)
{
    BarFolder folder;
    SettingsGuard settings;
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(), {Bonus("000001", 20240105, 10)}));
    CCapitalTable table;
    STOCKRECORD stock = MakeStock(0, "000001");
    // Both ways of applying: bar by bar per event (volumes adjusted too) and the composed maps.
    for (int combination = 0; combination < 10; ++combination) {
        const int mode = combination % 5;
        LiveState().capital.adjustVolume = combination >= 5;
        SCOPED_TRACE(combination);
        std::vector<BARRECORD> bars = TenDays();
        table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, mode, PERIOD_DAY);
        for (int i = 0; i < 10; ++i) {
            // Modes that are neither forward nor backward leave the price at 20. The event's own
            // day, index 4, already trades at the new price: forward changes only the bars before
            // it, and backward changes it and all later ones.
            float expected = 20;
            if (IsForwardMode(mode) && i < 4) expected = 10;
            if (IsBackwardMode(mode) && i >= 4) expected = 40;
            EXPECT_FLOAT_EQ(bars[static_cast<size_t>(i)].close, expected) << i;
            // The high starts at 21, one twentieth above the close, and must keep that proportion:
            // 10.5 forward and 42 backward.
            EXPECT_FLOAT_EQ(bars[static_cast<size_t>(i)].high, expected + (expected / 20)) << i;
            // Volume moves against the price. At half the price 1000 becomes 2000, at double the
            // price 500; with the setting off it stays at 1000.
            EXPECT_EQ(bars[static_cast<size_t>(i)].volume,
                      LiveState().capital.adjustVolume ? static_cast<uint32_t>(1000 * 20 / expected) : 1000u)
                << i;
        }
    }
}

TEST(Adjust, CashRightsAndVolumeFormulas)
{
    BarFolder folder;
    SettingsGuard settings;
    // Cash 2 per 10, 3 rights shares per 10 at 5.00, 1 bonus share.
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(), {Event(1, "600000", 20240105, 1, 2, 5, 1, 3)}));
    CCapitalTable table;
    STOCKRECORD stock = MakeStock(1, "600000");
    LiveState().capital.adjustVolume = true;
    std::vector<BARRECORD> bars = TenDays();
    table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 1, PERIOD_DAY);
    // Ten shares worth 200 pay out 2 and take in 3 * 5 = 15 for the rights, then count as 10 + 1 +
    // 3 = 14 shares: 213 / 14, about 15.21.
    EXPECT_FLOAT_EQ(bars[0].close, (200.0f - 2 + 15) / 14);
    EXPECT_FLOAT_EQ(bars[4].close, 20.0f);
    // Ten old shares become 14, so 1000 turns into 1400.
    EXPECT_EQ(bars[0].volume, static_cast<uint32_t>(14 * 1000 * 0.1));
    // The amount gains the money paid for the rights and loses the cash paid out: 20000 + 1500 -
    // 200 = 21300.
    EXPECT_FLOAT_EQ(bars[0].amount, 20000 + 1000 * 5 * 3 * 0.1f - 1000 * 2 * 0.1f);

    bars = TenDays();
    table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 2, PERIOD_DAY);
    // Backward is the inverse formula, applied from the event's day on: (280 + 2 - 15) / 10 =
    // 26.7. The volume shrinks to 10000 / 14, cut to 714.
    EXPECT_FLOAT_EQ(bars[4].close, (14 * 20.0f + 2 - 15) * 0.1f);
    EXPECT_EQ(bars[4].volume, static_cast<uint32_t>(10 * 1000 / 14.0));
    // The bar before the event is the reference in backward mode and stays unchanged.
    EXPECT_FLOAT_EQ(bars[3].close, 20.0f);
}

TEST(Adjust, AdjustedVolumesSaturateAndNaNCountsAsNone)
{
    BarFolder folder;
    SettingsGuard settings;
    LiveState().capital.adjustVolume = true;
    const float nan = std::nanf("");
    // The expected volumes come from the share ratio. Forward with a bonus of 5, 3000000000 * 1.5
    // passes the 32-bit limit and stops at 4294967295, while 2000000000 * 1.5 still fits. Backward
    // with -9.999 divides by a base of about 0.001 and saturates as well; with -20 the base is
    // -10, the result is negative and becomes 0.
    struct Case {
        const char* what;
        CAPITALEVENT event;
        uint32_t volume;
        int mode;
        int bar;  // the adjusted bar looked at
        uint32_t expected;
    } cases[] = {
        {"forward past uint32", Bonus("000001", 20240105, 5), 3000000000u, 1, 0, 4294967295u},
        {"forward inside uint32", Bonus("000001", 20240105, 5), 2000000000u, 1, 0, 3000000000u},
        {"backward past uint32", Event(0, "000001", 20240105, 1, 0, 0, -9.999f, 0), 3000000000u, 2, 4, 4294967295u},
        {"backward with a negative base", Event(0, "000001", 20240105, 1, 0, 0, -20, 0), 1000u, 2, 4, 0u},
        {"forward with a NaN bonus", Bonus("000001", 20240105, nan), 1000u, 1, 0, 0u},
        {"backward with a NaN bonus", Bonus("000001", 20240105, nan), 1000u, 2, 4, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is rewritten for each case and read by a table of its own, so no events carry
        // over.
        ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(), {c.event}));
        CCapitalTable table;
        STOCKRECORD stock = MakeStock(0, "000001");
        std::vector<BARRECORD> bars = TenDays();
        for (BARRECORD& bar : bars) bar.volume = c.volume;
        table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, c.mode, PERIOD_DAY);
        // Converting a floating value outside the range of uint32_t, or a NaN, is undefined in
        // C++, so the limits have to be applied before the conversion.
        EXPECT_EQ(bars[static_cast<size_t>(c.bar)].volume, c.expected);
    }
}

TEST(Adjust, CashOfBSharesIsConvertedByTheExchangeRate)
{
    BarFolder folder;
    SettingsGuard settings;
    LiveState().capital.dollarRate = 8.0f;
    LiveState().capital.hongKongRate = 0.0f;  // an unusable rate leaves the cash as it is
    // The market decides the rate: the share of market 1 is converted with the dollar rate, that
    // of market 0 with the Hong Kong rate.
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(),
                              {Bonus("200011", 20240105, 0, 2.0f, 0), Bonus("900901", 20240105, 0, 2.0f, 1)}));
    CCapitalTable table;
    ASSERT_EQ(table.LoadGbbq(), 2);
    STOCKRECORD dollarShare = MakeStock(1, "900901"), hkShare = MakeStock(0, "200011");
    CAPITALEVENT e;
    ASSERT_EQ(table.GetCapitalEvents(&dollarShare, &e, 1), 1);
    // The cash is divided by the rate, 2 / 8 = 0.25, and the events handed out already carry the
    // converted figure.
    EXPECT_FLOAT_EQ(e.value[CE_CASH], 0.25f);
    ASSERT_EQ(table.GetCapitalEvents(&hkShare, &e, 1), 1);
    EXPECT_FLOAT_EQ(e.value[CE_CASH], 2.0f);
    std::vector<BARRECORD> bars = TenDays();
    table.AdjustDayBars(&dollarShare, bars.data(), 0, 9, 10, 1, PERIOD_DAY);
    // The adjustment uses the converted cash exactly once: (200 - 0.25) / 10 = 19.975. Converting
    // again would give a different price.
    EXPECT_FLOAT_EQ(bars[0].close, (200 - 0.25f) / 10);
}

TEST(Adjust, FixedDateModeAndSplitFactors)
{
    BarFolder folder;
    SettingsGuard settings;
    // The fixed date below, 01-05, separates the first bonus from the other two events. The factor
    // of 1 on 01-06 lies on the later side and must not affect the backward result.
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(),
                              {Bonus("000001", 20240103, 10), Event(0, "000001", 20240106, 11, 0, 0, 1.0f, 0),
                               Bonus("000001", 20240108, 10)}));
    CCapitalTable table;
    STOCKRECORD stock = MakeStock(0, "000001");
    LiveState().capital.adjustType = 3;
    // With type 3 the date splits the events: forward mode applies those before it and backward
    // mode those after it.
    LiveState().capital.fixedDate = 20240105;
    std::vector<BARRECORD> bars = TenDays();
    table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 1, PERIOD_DAY);  // only the event before the date
    // Index 1 is 01-02, the last day before the bonus of 01-03. Index 2 is the event's own day and
    // keeps its price.
    EXPECT_FLOAT_EQ(bars[1].close, 10.0f);
    EXPECT_FLOAT_EQ(bars[2].close, 20.0f);
    bars = TenDays();
    table.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 2, PERIOD_DAY);  // only the event after it
    EXPECT_FLOAT_EQ(bars[6].close, 20.0f);
    // Index 7 is 01-08, the day of the second bonus. The days before it, including those after the
    // fixed date, stay at 20.
    EXPECT_FLOAT_EQ(bars[7].close, 40.0f);

    // A factor of 1 changes nothing; a factor of 2 halves the earlier prices.
    LiveState().capital.adjustType = 0;
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(), {Event(0, "000001", 20240106, 11, 0, 0, 1.0f, 0)}));
    // A new table reads the rewritten file, so the events loaded above play no part.
    CCapitalTable one;
    bars = TenDays();
    one.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 1, PERIOD_DAY);
    EXPECT_FLOAT_EQ(bars[0].close, 20.0f);
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(), {Event(0, "000001", 20240106, 11, 0, 0, 2.0f, 0)}));
    CCapitalTable two;
    two.AdjustDayBars(&stock, bars.data(), 0, 9, 10, 1, PERIOD_DAY);
    // Index 4 is 01-05, the day before the split, and index 5 is the day of the split itself.
    EXPECT_FLOAT_EQ(bars[4].close, 10.0f);
    EXPECT_FLOAT_EQ(bars[5].close, 20.0f);
}

TEST(Adjust, PeriodBarHoldingTheEventIsBlended)
{
    BarFolder folder;
    SettingsGuard settings;
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(), {Bonus("000001", 20240110, 10)}));
    CCapitalTable table;
    STOCKRECORD stock = MakeStock(0, "000001");
    // Week bars ending 01-05, 01-12 (holds the event), 01-19.
    std::vector<BARRECORD> weeks = {DayBar(20240105, 20), DayBar(20240112, 15), DayBar(20240119, 10)};
    // The first week is halved from 20 to 10 and the last one stays at 10. The week that holds the
    // event mixes prices from before and after it, so no single factor fits and it is estimated
    // from its neighbours.
    table.AdjustDayBars(&stock, weeks.data(), 0, 2, 3, 1, PERIOD_WEEK);
    EXPECT_FLOAT_EQ(weeks[0].close, 10.0f);
    // The open takes 0.382 of the adjusted week before and 0.618 of the week after, here 3.82 +
    // 6.18 = 10.
    EXPECT_FLOAT_EQ(weeks[1].open, 0.382f * 10 + 0.618f * 10);
    // The blended high and low are then widened to take in the week's own close. The high of 11 is
    // raised to 15, while the low of about 9.19 already lies below it.
    EXPECT_FLOAT_EQ(weeks[1].high, std::max(0.382f * 11 + 0.618f * 11, 15.0f));
    EXPECT_FLOAT_EQ(weeks[1].low, std::min(0.382f * 9.5f + 0.618f * 9, 15.0f));
    // Forward keeps the real close, since the week ends after the event and so is already at the
    // new price.
    EXPECT_FLOAT_EQ(weeks[1].close, 15.0f);
    EXPECT_FLOAT_EQ(weeks[2].close, 10.0f);

    weeks = {DayBar(20240105, 10), DayBar(20240112, 15), DayBar(20240119, 10)};
    table.AdjustDayBars(&stock, weeks.data(), 0, 2, 3, 2, PERIOD_WEEK);
    EXPECT_FLOAT_EQ(weeks[0].close, 10.0f);
    EXPECT_FLOAT_EQ(weeks[2].close, 20.0f);
    // Backward the close is blended as well: 0.382 * 10 + 0.618 * 20 = 16.18.
    EXPECT_FLOAT_EQ(weeks[1].close, 0.382f * 10 + 0.618f * 20);
    EXPECT_FLOAT_EQ(weeks[1].open, 0.382f * 10 + 0.618f * 20);
}

TEST(Adjust, IntradayBarsOfThisYearAndLastYear)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    BarFolder folder;
    SettingsGuard settings;
    LiveState().todayDate = 20240607;
    ASSERT_TRUE(
        WriteGbbqFile(folder.Path("gbbq").c_str(), {Bonus("000001", 20231229, 10), Bonus("000001", 20240105, 10)}));
    CCapitalTable capital;
    auto stocks = std::make_unique<CStockDataMgr>();
    // The table is attached before the stock tables are loaded, and StockBars takes the capital
    // changes from it.
    stocks->SetCapitalTable(&capital);
    ASSERT_EQ(stocks->LoadStockTables(false), 1);
    capital.LoadGbbq();
    STOCKRECORD stock = MakeStock(0, "000001");
    // 5-minute bars of 2023-12-28, 12-29, 2024-01-04, 01-05, two a day.
    std::vector<BARRECORD> bars;
    // The helper is given only month and day, so the year has to follow from today's date,
    // 20240607. 1228 and 1229 belong to 2023, and taking them as 2024 would put them after both
    // events.
    for (int monthDay : {1228, 1229, 104, 105})
        for (int minute : {600, 900}) bars.push_back(FiveMinuteBar(monthDay, minute, 40));
    WriteBars(GetLc5BarPath(&stock), bars);
    bars = stocks->StockBars(&stock, BarQuery().Period(PERIOD_MIN5).Adjusted(BarAdjust::Forward, false));
    ASSERT_EQ(bars.size(), 8u);
    // Two bonuses of 10 per 10 lie after this bar, so 40 is halved twice.
    EXPECT_FLOAT_EQ(bars[0].close, 10.0f);  // before both events
    // The second pair is on 12-29 itself, where the first bonus is already in the price, so only
    // the January one still applies.
    EXPECT_FLOAT_EQ(bars[2].close, 20.0f);  // between them
    EXPECT_FLOAT_EQ(bars[6].close, 40.0f);  // on and after the second
}

// An adjusted bar depends on the capital changes alone: each window of a history, adjusted on its own, gives
// the same bars as the whole history adjusted, both ways, with and without the volumes, for day bars and the
// 5-minute bars of one year. An event before a window still moves it backward, an event after it (in force
// today) still moves it forward; an event still to come moves nothing.
TEST(Adjust, AnAdjustedBarIsTheSameWhicheverWindowHoldsIt)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    BarFolder folder;
    SettingsGuard settings;
    // Today lies between the bonus of 01-11 and the one of 01-20, so the last event in the file is
    // still to come and must not move a price.
    LiveState().todayDate = 20240112;
    // The first event lies before the first bar and the last one after today. The three between
    // them fall on the bars with index 2, 5 and 9 and mix cash, a split factor and a plain bonus.
    ASSERT_TRUE(
        WriteGbbqFile(folder.Path("gbbq").c_str(), {Bonus("000001", 20240101, 10), Bonus("000001", 20240104, 5, 1.0f),
                                                    Event(0, "000001", 20240107, 11, 0, 0, 2.0f, 0),
                                                    Bonus("000001", 20240111, 10), Bonus("000001", 20240120, 10)}));
    CCapitalTable table;
    STOCKRECORD stock = MakeStock(0, "000001");
    // Day bars 2024-01-02..11 closing at 20, and 5-minute bars of the same days (one a day).
    std::vector<BARRECORD> days, minutes;
    // Index i is the day 2024-01-(i + 2). Both series share dates and prices, so the same windows
    // and expectations serve for both.
    for (int d = 2; d <= 11; ++d) {
        days.push_back(DayBar(20240100 + d, 20));
        minutes.push_back(FiveMinuteBar(100 + d, 900, 20));
    }
    // The windows: the whole history, its newest bars (the events before them), its oldest (the events after).
    const struct {
        int first, last;
    } windows[] = {{0, 9}, {4, 9}, {6, 9}, {0, 4}, {0, 1}, {3, 6}};
    for (bool intraday : {false, true})
        for (int mode : {1, 2})
            for (bool volumes : {false, true}) {
                LiveState().capital.adjustVolume = volumes;
                const std::vector<BARRECORD>& plain = intraday ? minutes : days;
                // Treats the vector it is given as the entire history, so the table sees no bar
                // outside a window.
                auto adjust = [&](std::vector<BARRECORD>& bars) {
                    const int n = static_cast<int>(bars.size());
                    if (intraday)
                        table.AdjustIntradayBars(&stock, bars.data(), 0, n - 1, n, mode, 0);
                    else
                        table.AdjustDayBars(&stock, bars.data(), 0, n - 1, n, mode, PERIOD_DAY);
                };
                // Adjusting works in place, so each run starts from a copy and leaves the plain
                // bars for the next one.
                std::vector<BARRECORD> whole = plain;
                adjust(whole);
                // Backward the first bar is worth twice (the bonus of 01-01), forward the last bar half (the
                // bonus of 01-11, in force today; the one of 01-20 is not).
                if (mode == 2) {
                    EXPECT_FLOAT_EQ(whole[0].close, 40.0f) << intraday << volumes;
                }
                if (mode == 1) {
                    // Index 8 is 01-10, the last day before the bonus of 01-11. If the bonus of
                    // 01-20 counted too, the last bar would be at 10 and this one at 5.
                    EXPECT_FLOAT_EQ(whole[8].close, 10.0f) << intraday << volumes;
                    EXPECT_FLOAT_EQ(whole[9].close, 20.0f) << intraday << volumes;
                }
                for (const auto& w : windows) {
                    SCOPED_TRACE(std::string(intraday ? "5-minute" : "day") + (mode == 1 ? " forward" : " backward") +
                                 (volumes ? " with volumes" : "") + " bars " + std::to_string(w.first) + ".." +
                                 std::to_string(w.last));
                    // The window is cut from the unadjusted bars. The end is exclusive, hence the
                    // + 1.
                    std::vector<BARRECORD> window(plain.begin() + w.first, plain.begin() + w.last + 1);
                    adjust(window);
                    for (int i = w.first; i <= w.last; ++i) {
                        // The window counts from 0, the whole history from its own start, so the
                        // index is shifted by w.first.
                        const BARRECORD& got = window[static_cast<size_t>(i - w.first)];
                        const BARRECORD& want = whole[static_cast<size_t>(i)];
                        EXPECT_FLOAT_EQ(got.close, want.close) << i;
                        EXPECT_FLOAT_EQ(got.high, want.high) << i;
                        EXPECT_EQ(got.volume, want.volume) << i;
                    }
                }
            }
}

TEST(Capital, FiguresAtADateAndAlongASeries)
{
    BarFolder folder;
    // Types 5 and 2 hold the figures before and after the change. The bonus between them leaves
    // both figures alone here, and the event of 000002 shows that another stock's figures do not
    // slip in.
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(),
                              {Event(0, "000001", 20200101, 5, 100, 50, 120, 60), Bonus("000001", 20210101, 10),
                               Event(0, "000001", 20220101, 2, 120, 60, 200, 90),
                               Event(0, "000002", 20220101, 2, 1, 1, 7, 7)}));
    CCapitalTable table;
    STOCKRECORD stock = MakeStock(0, "000001");
    struct Case {
        int date;
        float f1, f2;
    } cases[] = {{20190101, 100, 50}, {20200101, 120, 60}, {20210601, 120, 60}, {20230101, 200, 90}};
    // Before the first event its "before" figures apply, 100 and 50. On the day of a change the
    // new ones already count, and they last until the next change.
    for (const Case& c : cases) {
        // Starting at -5, which no case expects, reveals an output that was not written.
        float a = -5, b = -5;
        table.GetCapitalAtDate(&stock, c.date, &a, &b, 1, 2);
        EXPECT_EQ(a, c.f1) << c.date;
        EXPECT_EQ(b, c.f2) << c.date;
    }
    STOCKRECORD none = MakeStock(0, "000005");
    float a, b;
    // A stock without events gets the two defaults passed in last.
    table.GetCapitalAtDate(&none, 20230101, &a, &b, 1, 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    const int dates[] = {20191201, 20200101, 20210101, 20220102};
    float f1[4], f2[4];
    // The series must agree with the lookup by single date, taken here in ascending order. The
    // third date is that of the bonus, which leaves the figures at 120 and 60.
    table.AdjustSeries(&stock, dates, f1, f2, 4, 1, 2);
    EXPECT_EQ(f1[0], 100);
    EXPECT_EQ(f2[0], 50);
    EXPECT_EQ(f1[1], 120);
    EXPECT_EQ(f1[2], 120);
    EXPECT_EQ(f1[3], 200);
    EXPECT_EQ(f2[3], 90);
}

TEST(ReferenceTables, RelationsFormerNamesAndGrades)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    BarFolder folder;
    SettingsGuard settings;
    LiveState().todayDate = 20240607;
    // Two groups: {031001 warrant, 000001}, {000002, 000003}.
    std::vector<uint8_t> relation(2 + 4);
    const int16_t head[3] = {2, 2, 2};
    memcpy(relation.data(), head, sizeof(head));
    // The first code carries a leading space and a trailing mark, which must be gone when it is
    // matched and returned.
    const char* codes[] = {" 031001!", "000001", "000002", "000003"};
    for (const char* code : codes) {
        RELATIONRECORD r{};
        r.market = 0;
        memcpy(r.code, code, strlen(code));
        relation.insert(relation.end(), reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof(r));
    }
    FILE* f = fopen(folder.Path("relation.dat").c_str(), "wb");
    fwrite(relation.data(), 1, relation.size(), f);
    fclose(f);
    CCapitalTable table;
    RELATIONRECORD out[4];
    STOCKRECORD warrant = MakeStock(0, "031001"), third = MakeStock(0, "000003");
    // The group comes back whole and includes the stock that was asked for.
    ASSERT_EQ(table.GetRelatedStocks(&warrant, out, 4), 2);
    EXPECT_STREQ(out[0].code, "031001");
    EXPECT_STREQ(out[1].code, "000001");
    EXPECT_EQ(table.GetRelatedStocks(&third, out, 1), 0);  // the group does not fit

    // The first table has already read the relations, so a new one is needed to meet the damaged
    // file. One byte cannot hold the group count, which gives -1, as distinct from the 0 above.
    CCapitalTable broken;
    WriteFileOfText(folder.Path("relation.dat"), "\x05");
    EXPECT_EQ(broken.GetRelatedStocks(&warrant, out, 4), -1);

    FORMERNAMERECORD names[2] = {};
    names[0].market = 0;
    memcpy(names[0].code, "000001", 6);
    // Nine bytes go in and eight come back. In a two-byte character set the ninth is the first
    // half of the fifth character, which has to be dropped.
    memcpy(names[0].name, "旧名一二三四五", 9);
    names[1] = names[0];
    // The same code in the other market is a different stock, so the lookup for market 0 finds one
    // record of the two.
    names[1].market = 1;
    f = fopen(folder.Path("profile.dat").c_str(), "wb");
    fwrite(names, sizeof(names[0]), 2, f);
    fclose(f);
    const FORMERNAMERECORD* all = nullptr;
    ASSERT_EQ(table.GetAllFormerNames(&all), 2);
    EXPECT_EQ(strlen(all[0].name), 8u);
    STOCKRECORD first = MakeStock(0, "000001");
    FORMERNAMERECORD mine[2];
    EXPECT_EQ(table.GetFormerNames(&first, mine, 2), 1);

    STOCKGRADERECORD grades[3] = {};
    for (int i = 0; i < 3; ++i) memcpy(grades[i].code, "000001", 6);
    grades[0].date = 20240101;
    grades[1].date = 20050101;  // too old
    grades[2].date = 20990101;  // after today
    f = fopen(folder.Path("StockGrade.dat").c_str(), "wb");
    fwrite(grades, sizeof(grades[0]), 3, f);
    fclose(f);
    STOCKGRADERECORD mineGrades[3];
    // With the setting off no grades are given, although the file is there.
    LiveState().capital.gpGrade = false;
    EXPECT_EQ(table.GetAllStockGrades(nullptr), 0);
    LiveState().capital.gpGrade = true;
    EXPECT_EQ(table.GetAllStockGrades(nullptr), 3);
    // The full list keeps all three records. The lookup by stock leaves out the dates that fail
    // IsValidDataDate, so only that of 20240101 remains.
    EXPECT_EQ(table.GetStockGrades("000001", mineGrades, 3), 1);
    EXPECT_TRUE(IsValidDataDate(20060102));
    // The lower limit is exclusive: 20060101 fails and the next day passes. A month of 13 fails
    // even though the number lies in the range of years.
    EXPECT_FALSE(IsValidDataDate(20060101));
    EXPECT_FALSE(IsValidDataDate(20241301));
}

// Week bars are adjusted through the day bars they are made of: offline regrouped from the adjusted
// day bars, online rebuilt over the blended week bars (all but the first; the last only when the
// local day bars are complete).
TEST(Adjust, WeekBarsFollowTheAdjustedDayBars)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    const auto keepQuoteHostOnline = KeepValue(LiveState().quoteHostOnline);
    const auto keepClosedDayFlag = KeepValue(LiveState().closedDayFlag);
    const auto keepDownloadedTodayFlag = KeepValue(LiveState().downloadedTodayFlag);
    BarFolder folder;
    SettingsGuard settings;
    LiveState().todayDate = 20240607;
    LiveState().closedDayFlag = true;
    ASSERT_TRUE(WriteGbbqFile(folder.Path("gbbq").c_str(), {Bonus("600000", 20240110, 10, 0, 1)}));
    CCapitalTable capital;
    CStockDataMgr stocks;
    stocks.SetCapitalTable(&capital);
    ASSERT_EQ(stocks.LoadStockTables(false), 1);
    capital.LoadGbbq();
    LiveState().closedDayFlag = true;
    STOCKRECORD stock = MakeStock(1, "600000");
    // Eleven days in three weeks, the last with only two of them. The event on 01-10 falls in the
    // middle of the second week. The integer prices are in hundredths, so 2000 reads as 20.00.
    std::vector<BARRECORD> days;
    for (int date :
         {20240102, 20240103, 20240104, 20240105, 20240108, 20240109, 20240110, 20240111, 20240112, 20240115, 20240116})
        days.push_back(IntegerDayBar(date, 2000, 2100, 1900, 2000));
    WriteBars(GetDayBarPath(&stock), days);
    BARRECORD dayBars[16], expected[8];
    // The expected weeks are made step by step: read the day bars, adjust them, then group them by
    // week. Grouping first would mix old and new prices in the second week.
    const int dayCount = stocks.ReadLocalBars(&stock, dayBars, 16, PERIOD_DAY, 0);
    stocks.GetCapitalTable()->AdjustDayBars(&stock, dayBars, 0, dayCount - 1, dayCount, 1, PERIOD_DAY);
    ASSERT_EQ(stocks.GroupBarsByPeriod(dayBars, expected, 8, dayCount, PERIOD_WEEK, &stock, 1, 0), 3);

    for (bool online : {false, true}) {
        SCOPED_TRACE(online);
        LiveState().quoteHostOnline = !online;  // the query's flag decides, not the run's state
        LiveState().downloadedTodayFlag = true;
        const std::vector<BARRECORD> weeks =
            stocks.StockBars(&stock, BarQuery().Period(PERIOD_WEEK).Adjusted(BarAdjust::Forward, online));
        ASSERT_EQ(weeks.size(), 3u);
        // Online, the first week keeps its own adjusted bar instead of being rebuilt from days, so
        // only its close is checked, further down.
        for (int k = online ? 1 : 0; k < 3; ++k) {
            EXPECT_EQ(weeks[k].date, expected[k].date) << k;
            EXPECT_FLOAT_EQ(weeks[k].close, expected[k].close) << k;
            EXPECT_FLOAT_EQ(weeks[k].high, expected[k].high) << k;
            EXPECT_EQ(weeks[k].volume, expected[k].volume) << k;
        }
        EXPECT_FLOAT_EQ(weeks[0].close, 10.0f);
        // The low of 19.00 on the days before the event is halved to 9.50, while the close of
        // 01-12 lies after it and stays at 20. A single factor for the week could not give both.
        EXPECT_FLOAT_EQ(weeks[1].low, 9.5f);  // 01-08 and 01-09 before the event
        EXPECT_FLOAT_EQ(weeks[1].close, 20.0f);
    }
    LiveState().quoteHostOnline = false;
    LiveState().downloadedTodayFlag = false;
    LiveState().closedDayFlag = false;
    // A null record or code gives nothing.
    EXPECT_EQ(stocks.GetCapitalEvents(nullptr, nullptr, 0), 0);
    EXPECT_EQ(stocks.GetStockGrades(nullptr, nullptr, 0), 0);
}

// Over the synthetic market (whose history steps at each ex-date), forward-adjusted day bars run on
// without a jump, and the stock table forwards to its capital table.
TEST(Adjust, FixtureHistoryIsContinuousAfterForwardAdjustment)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    fixture::Options options;
    options.writeBars = true;
    // Today has to match the end of the generated data, because events after today are not applied
    // in forward mode.
    LiveState().todayDate = options.dataDate;
    BarFolder folder(options);
    CCapitalTable capital;
    CStockDataMgr stocks;
    stocks.SetCapitalTable(&capital);
    ASSERT_EQ(stocks.LoadStockTables(false), 1);
    capital.LoadGbbq();
    ASSERT_NE(stocks.GetCapitalTable(), nullptr);
    int checkedEvents = 0;
    for (int index = 0; index < stocks.GetStockCount(10); ++index) {
        STOCKRECORD* stock = stocks.GetStockByIndex(index);
        CAPITALEVENT events[64];
        const int eventCount = stocks.GetCapitalEvents(stock, events, 64);
        if (eventCount == 0) continue;
        const std::vector<BARRECORD> bars = stocks.StockBars(stock, BarQuery());
        const int n = static_cast<int>(bars.size());
        // Makes sure there is a long history, so that the search below has bars around the events.
        ASSERT_GT(n, 2000);
        const std::vector<BARRECORD> adjusted = stocks.StockBars(stock, BarQuery().Adjusted(BarAdjust::Forward, false));
        EXPECT_EQ(static_cast<int>(adjusted.size()), n);
        for (int e = 0; e < eventCount; ++e) {
            // Only types 1 and 11 move prices. The capital changes of other types leave no step to
            // look for.
            if (events[e].type != 1 && events[e].type != 11) continue;
            // Starts at 1 so that a bar before it always exists. The loop stops at the first bar
            // on or after the event's date, so the date itself need not have a bar.
            int k = 1;
            while (k < n && adjusted[static_cast<size_t>(k)].date < events[e].date) ++k;
            ASSERT_LT(k, n);
            const double step = adjusted[static_cast<size_t>(k)].close / adjusted[static_cast<size_t>(k - 1)].close;
            // The tolerance of 5% leaves room for an ordinary day's move. A bonus of 10 per 10
            // left unadjusted would show as a step near 0.5.
            EXPECT_NEAR(step, 1.0, 0.05) << stock->code << " " << events[e].date;
            ++checkedEvents;
        }
        // Forward adjustment is anchored at the newest bar, which must keep its real price.
        EXPECT_FLOAT_EQ(adjusted[static_cast<size_t>(n - 1)].close, bars[static_cast<size_t>(n - 1)].close);
    }
    // Without this count the test would also pass if no stock had any events to check.
    EXPECT_GT(checkedEvents, 500);
}

}  // namespace

// Smart selection without windows: the trait flag word and the conditions 201-216 and 301-306 on stocks
// made for them, the engine over a made market (each pattern slot and each buy bit against a direct
// evaluation, on one and on four threads), the cache (fresh within the hour, a day-old one refused, a
// cancelled run appended to, a damaged one recomputed), the notes file and the saved block's text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "analysis/logic/smart_select.h"
#include "base/date_time.h"
#include "tests/analysis/logic/smart_test_market.h"

namespace {

// A fixed data date keeps the listing ages in the cases below from depending on the day the test
// runs.
constexpr int kTraitDataDate = 20240603;

// The defaults describe a stock listed long ago with a full year's report, so a case names only
// what it is about. Yearly earnings per share come from jly, scaled by 12 over the months, against
// zgb: 6000 to 10000 over twelve months is 0.6. Fields not set here are zero.
STOCKRECORD TraitStock(float ltag, float zgb, float jly, int ssdate = 20100104, float months = 12)
{
    STOCKRECORD s{};
    s.LTAG = ltag;
    s.base[BF_ZGB] = zgb;
    s.base[BF_JLY] = jly;
    s.ZBNB = months;
    s.SSDATE = ssdate;
    return s;
}

int TraitDays(const STOCKRECORD& s)
{
    // The engine's own rule: days from the listing date to the data date, 0 when not positive.
    const int d = GetDayDiff(s.SSDATE, kTraitDataDate);
    // A listing on 20240701 lies after the data date and gives a negative difference, which
    // becomes 0 and so counts as newly listed.
    return d > 0 ? d : 0;
}

// Goes past both ends of the two id ranges and through the gap between them, so an id that should
// not exist but holds would appear in the list.
std::vector<int> HoldingIds(int32_t flags)
{
    std::vector<int> ids;
    for (int id = 200; id <= 310; ++id)
        if (SmartTraitHolds(id, flags)) ids.push_back(id);
    return ids;
}

TEST(SmartTraits, FlagWordsAndConditionsOfStocksMadeForThem)
{
    struct Case {
        const char* what;
        STOCKRECORD stock;
        uint32_t flags;
        std::vector<int> ids;
    };
    // All three per-share values sit exactly on their floors, which shows that reaching the floor
    // is enough.
    STOCKRECORD perShare = TraitStock(1000, 1000, 0);
    perShare.base[BF_JZC] = 25000;    // 2.5 a share
    perShare.base[BF_ZBGJJ] = 15000;  // 1.5
    perShare.base[BF_WFPLY] = 5000;   // 0.5
    // Two of the values fall just short, 2.499 and 0.499, while the middle one is still exactly
    // 1.5, so only the 0x40 bit of the three may be set.
    STOCKRECORD justBelow = TraitStock(20000, 1000, 0);
    justBelow.base[BF_JZC] = 24990;
    justBelow.base[BF_ZBGJJ] = 15000;
    justBelow.base[BF_WFPLY] = 4990;
    // With a share capital of 0 nothing can be divided by it: large amounts must not set a
    // per-share bit, and the results count as average.
    STOCKRECORD noCapital = TraitStock(100, 0, 5000);
    noCapital.base[BF_JZC] = 1e6f;
    noCapital.base[BF_ZBGJJ] = 1e6f;
    noCapital.base[BF_WFPLY] = 1e6f;
    // In the flag word 0x01 is newly listed, 0x04 small and 0x02 mid cap, with neither meaning
    // large. The bits 0x18 form one field: 0 good, 0x08 average, 0x10 poor, 0x18 loss. They must
    // be compared together, or a loss would also pass as average or poor. In the last case the
    // 0x40 bit adds no id on a large cap, while the small cap before it gets 214 to 216.
    const Case cases[] = {
        {"流通股本 4,500, earnings 0.6: small cap, good results", TraitStock(4500, 10000, 6000), 0x04, {204}},
        {"流通股本 4,501, earnings 0.1: mid cap, average", TraitStock(4501, 10000, 1000), 0x02 | 0x08, {208}},
        {"流通股本 15,000, earnings 0: mid cap, poor", TraitStock(15000, 10000, 0), 0x02 | 0x10, {209}},
        {"流通股本 15,001, earnings -0.1: large cap, loss (0x18 is not average)",
         TraitStock(15001, 10000, -1000),
         0x18,
         {213}},
        {"large cap, earnings 0.6", TraitStock(15001, 10000, 6000), 0, {210}},
        {"large cap, earnings 0.1", TraitStock(15001, 10000, 1000), 0x08, {211}},
        {"large cap, earnings 0", TraitStock(15001, 10000, 0), 0x10, {212}},
        {"small cap, earnings 0", TraitStock(4500, 10000, 0), 0x04 | 0x10, {206}},
        {"mid cap, earnings 0.6", TraitStock(4501, 10000, 6000), 0x02, {207}},
        {"small cap, earnings -0.1", TraitStock(4500, 10000, -1000), 0x04 | 0x18, {213}},
        {"总股本 0: average results and no per-share trait", noCapital, 0x04 | 0x08, {205}},
        {"report months 0: no yearly earnings, average results",
         TraitStock(4500, 10000, 6000, 20100104, 0),
         0x04 | 0x08,
         {205}},
        {"report months 13: the same", TraitStock(4500, 10000, 6000, 20100104, 13), 0x04 | 0x08, {205}},
        {"listing after the data date: newly listed", TraitStock(100, 10000, 6000, 20240701), 0x05, {201, 204}},
        {"listed 120 days before: newly listed", TraitStock(4501, 10000, 6000, 20240204), 0x03, {202, 207}},
        {"listed 121 days before: not", TraitStock(4501, 10000, 6000, 20240203), 0x02, {207}},
        {"no listing date: 0 days, newly listed", TraitStock(20000, 10000, 6000, 0), 0x01, {203, 210}},
        {"per-share floors met: expansion, bonus, retained, small",
         perShare,
         0x04 | 0x10 | 0x20 | 0x40 | 0x80,
         {206, 214, 215, 216}},
        {"just below two floors, large cap: bonus only", justBelow, 0x10 | 0x40, {212}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t flags = SmartTraitFlags(c.stock, TraitDays(c.stock));
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(HoldingIds(static_cast<int32_t>(flags)), c.ids);
    }
}

TEST(SmartTraits, SignalsSkippedStocksAndUnknownIds)
{
    for (int k = 0; k < kSmartBuyFormulas; ++k) {
        // 0x04 alone means a small cap with good results, condition 204. The signal bit of formula
        // k must add 301 + k and nothing else.
        const int32_t flags = static_cast<int32_t>(0x04u | (kSmartFirstBuySignal << k));
        const std::vector<int> ids = HoldingIds(flags);
        EXPECT_EQ(ids, (std::vector<int>{204, 301 + k})) << k;
    }
    // A skipped stock must hold no condition at all, whatever bits its marker has set.
    EXPECT_TRUE(HoldingIds(kSmartSkipped).empty());
    EXPECT_FALSE(SmartTraitHolds(200, 0));
    // All bits except the sign are set, so only the id can be the reason for the refusal.
    EXPECT_FALSE(SmartTraitHolds(217, 0x7fffffff));
    EXPECT_FALSE(SmartTraitHolds(307, 0x7fffffff));
    // A signal is a value whose size is above 0.1, with either sign: 0.11 and -1 count, 0.1 itself
    // does not, and neither does a missing value.
    EXPECT_TRUE(SmartBuySignal(0.11f));
    EXPECT_TRUE(SmartBuySignal(-1));
    EXPECT_FALSE(SmartBuySignal(0.1f));
    EXPECT_FALSE(SmartBuySignal(CALC_NODATA));
    EXPECT_STREQ(SmartConditionName(213), "亏损股");
    EXPECT_STREQ(SmartConditionName(306), "MTM买入指示");
    EXPECT_STREQ(SmartBuyFormulaName(2), "KDJ买入");
}

// ----- The engine -----

class SmartEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.Load("");
        for (int k = 0; k < kSmartBuyFormulas; ++k) {
            // A missing formula stops the set-up here, since its bit would otherwise stay unset in
            // each stock without an explanation.
            plan.buyFormulas[k] = set.Find(CALC_CONDITION, SmartBuyFormulaName(k));
            ASSERT_GE(plan.buyFormulas[k], 0) << SmartBuyFormulaName(k);
        }
        plan.dataDate = market.NewestDate();
        // A stock without a record, one without a previous close, one with 20 bars, one with 3.
        market.At(3).present = false;
        // The previous close is cleared in the quote and in the record, so neither can supply a
        // price for this stock.
        market.At(5).quote.prevClose = 0;
        market.At(5).record.prevClose = 0;
        // Resizing keeps the oldest 20 bars, so the quote has to be made again from the new last
        // bar. The lengths 20 and 3 are each one short of what is needed: 21 bars for a pattern
        // and 4 for a buy signal.
        market.At(7).bars.resize(20);
        SmartMadeMarket::SetQuoteFromBars(market.At(7));
        market.At(9).bars.resize(3);
        SmartMadeMarket::SetQuoteFromBars(market.At(9));
        for (int s = 0; s < market.Count(); ++s) stocks.push_back(s);
    }
    CSmartSelect::CalcFactory Factory()
    {
        return [this] { return std::unique_ptr<ISchemeCalc>(new SmartContextCalc(set)); };
    }
    // Start and Join together: the engine's results are read only after the workers have ended.
    void RunAll(CSmartSelect& engine, int threads)
    {
        engine.Start(plan, market, Factory(), threads);
        engine.Join();
    }
    // The direct evaluation of one stock.
    void Expect(const CSmartSelect& engine, int slot)
    {
        // A slot is a position in the engine's list and not a stock number, so the stock is looked
        // up first.
        const int s = engine.Stocks()[static_cast<size_t>(slot)];
        SmartMadeMarket::Stock& st = market.At(s);
        SCOPED_TRACE(s);
        // A stock without a record or without a previous close is skipped: flags -1, pattern 0 and
        // an empty code.
        if (!st.present || st.quote.prevClose < 0.0001f) {
            EXPECT_EQ(engine.Flags()[static_cast<size_t>(slot)], -1);
            EXPECT_EQ(engine.Patterns()[static_cast<size_t>(slot)], 0);
            EXPECT_EQ(engine.Code(slot), "");
            return;
        }
        // At most the newest 200 bars are taken; a shorter stock gives all it has.
        const std::vector<BARRECORD> bars(
            st.bars.end() - std::min<std::ptrdiff_t>(200, static_cast<std::ptrdiff_t>(st.bars.size())), st.bars.end());
        const int n = static_cast<int>(bars.size());
        int pattern = 0;
        if (n >= 21) {
            zcalc::CalcContext context(set);
            CContextTurnCalc turn(set, context);
            int found = 0;
            // At most one pattern is asked for, and it is judged at the newest bar. When none is
            // found the slot holds 0.
            if (MatchAllKLinePatterns(bars.data(), n, n - 1, &found, 1, turn, kSmartKLineEngine) > 0) pattern = found;
        }
        EXPECT_EQ(engine.Patterns()[static_cast<size_t>(slot)], pattern);
        // Passing 0 days sets the newly listed bit, which is masked out again in the comparison
        // below.
        uint32_t flags = SmartTraitFlags(st.record, 0);
        if (n >= 4) {
            SmartContextCalc calc(set);
            std::vector<CALCBAR> calcBars;
            for (const BARRECORD& b : bars) calcBars.push_back(SmartMadeCalcBar(b));
            // The calculator has to accept all the bars, because the signal is read at index n - 1
            // of each line.
            ASSERT_EQ(calc.Input(calcBars.data(), n), n);
            for (int k = 0; k < kSmartBuyFormulas; ++k) {
                const float* line = calc.Line(CALC_CONDITION, plan.buyFormulas[k], 0, 4);
                // The signal rule is written out here and does not call SmartBuySignal, so an
                // error in that function cannot hide in both sides. Formula k sets bit 0x100 << k.
                if (line && !IsCalcNoData(line[n - 1]) && std::fabs(line[n - 1]) > 0.1f) flags |= 0x100u << k;
            }
        }
        // The made stocks were listed long before the data date.
        EXPECT_EQ(static_cast<uint32_t>(engine.Flags()[static_cast<size_t>(slot)]), flags & ~1u);
        // The record's code is read as six characters, without relying on a terminating zero.
        EXPECT_EQ(engine.Code(slot), std::string(st.record.code, 6));
    }

    zcalc::FormulaSet set;
    SmartMadeMarket market{48};
    SmartSelectPlan plan;
    std::vector<int> stocks;
};

TEST_F(SmartEngineTest, EachSlotEqualsTheDirectEvaluationOnOneAndFourThreads)
{
    std::set<int> patternsSeen;
    uint32_t signalsSeen = 0;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        CSmartSelect engine;
        engine.SetStocks(stocks);
        RunAll(engine, threads);
        ASSERT_EQ(engine.Count(), market.Count());
        for (int slot = 0; slot < engine.Count(); ++slot) {
            Expect(engine, slot);
            patternsSeen.insert(engine.Patterns()[static_cast<size_t>(slot)]);
            // Skipped stocks are left out because -1 has all bits set and would make every signal
            // appear to be seen.
            if (engine.Flags()[static_cast<size_t>(slot)] != -1)
                signalsSeen |= static_cast<uint32_t>(engine.Flags()[static_cast<size_t>(slot)]);
        }
        EXPECT_EQ(engine.Patterns()[7], 0);        // 20 bars: no pattern
        EXPECT_EQ(engine.Flags()[9] & 0x3f00, 0);  // 3 bars: no buy signal
        // The same vector serves all the ids, so StocksWithTrait has to replace its content and
        // not add to it. The stocks must come in slot order.
        std::vector<int> out;
        for (int id = 201; id <= 216; ++id) {
            std::vector<int> expect;
            for (int slot = 0; slot < engine.Count(); ++slot)
                if (SmartTraitHolds(id, engine.Flags()[static_cast<size_t>(slot)]))
                    expect.push_back(engine.Stocks()[static_cast<size_t>(slot)]);
            EXPECT_EQ(engine.StocksWithTrait(id, out), static_cast<int>(expect.size()));
            EXPECT_EQ(out, expect);
        }
    }
    // The made market shows the engine at work: some patterns and some buy signals.
    EXPECT_GT(patternsSeen.size(), 1u);
    EXPECT_NE(signalsSeen & 0x3f00, 0u);
}

TEST_F(SmartEngineTest, TheCacheSparesTheCalculationWithinTheHourAndIsAppendedToAfterACancel)
{
    const int64_t now = 1717400000;
    CSmartSelect whole;
    whole.SetStocks(stocks);
    RunAll(whole, 2);
    const std::vector<uint8_t> file = whole.CacheBytes(now, plan.dataDate);
    // The cache has a header of 9 bytes and 12 bytes a stock, skipped ones included: 585 bytes for
    // 48 stocks.
    ASSERT_EQ(file.size(), 9u + 12u * static_cast<size_t>(market.Count()));

    struct Opening {
        const char* what;
        int64_t at;
        int date;
        bool recalculate;
        bool used;
    };
    // A cache is used up to and including 3600 seconds after it was written. The age counts in
    // full, so the same hour on the next day does not match, and a time before the writing is
    // refused as well.
    const Opening openings[] = {
        {"at once", now, plan.dataDate, false, true},
        {"59 minutes later", now + 3599, plan.dataDate, false, true},
        {"an hour later", now + 3600, plan.dataDate, false, true},
        {"an hour and a second later", now + 3601, plan.dataDate, false, false},
        {"25 hours later", now + 25 * 3600, plan.dataDate, false, false},
        {"24 hours later (same hour of the day)", now + 24 * 3600, plan.dataDate, false, false},
        {"written in the future", now - 10, plan.dataDate, false, false},
        {"another data date", now, plan.dataDate + 1, false, false},
        {"after a download asked a recalculation", now, plan.dataDate, true, false},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.what);
        std::vector<SmartCacheRecord> records;
        const bool used =
            ReadSmartCache(file.data(), file.size(), o.at, o.date, o.recalculate, kSmartMaxStocks, records);
        EXPECT_EQ(used, o.used);
        CSmartSelect again;
        again.SetStocks(stocks);
        if (used) {
            EXPECT_EQ(again.ApplyCache(records), market.Count());
        }
        // The count of daily bar requests shows whether a stock was really calculated: with an
        // accepted cache no request may be made, yet the flags and patterns must equal those of
        // the whole run.
        market.dailyCalls = 0;
        RunAll(again, 2);
        EXPECT_EQ(market.dailyCalls.load(), used ? 0 : market.Count() - 2);  // two stocks are skipped before
        EXPECT_EQ(again.Flags(), whole.Flags());
        EXPECT_EQ(again.Patterns(), whole.Patterns());
    }

    // Cancelled at half on one thread: the first half is cached; the next opening computes the rest only
    // and appends it, and the file then equals a whole run's.
    CSmartSelect cancelled;
    cancelled.SetStocks(stocks);
    market.dailyCalls = 0;
    const int half = market.Count() / 2;
    market.onDailyBars = [&](int) {
        if (market.dailyCalls.load() == half - 1) cancelled.Stop();  // stock 3 and 5 are not fetched
    };
    // With a single worker the stocks are finished in order, so what is kept is the beginning of
    // the list. The final comparison with the whole file depends on that.
    RunAll(cancelled, 1);
    // The hook refers to the cancelled engine and must be gone before the next run uses the same
    // market.
    market.onDailyBars = nullptr;
    const int kept = cancelled.Count();
    ASSERT_GT(kept, 2);
    ASSERT_LT(kept, market.Count());
    std::vector<uint8_t> partial = cancelled.CacheBytes(now, plan.dataDate);
    ASSERT_EQ(partial.size(), 9u + 12u * static_cast<size_t>(kept));
    std::vector<SmartCacheRecord> records;
    ASSERT_TRUE(
        ReadSmartCache(partial.data(), partial.size(), now + 60, plan.dataDate, false, kSmartMaxStocks, records));
    CSmartSelect rest;
    rest.SetStocks(stocks);
    EXPECT_EQ(rest.ApplyCache(records), kept);
    market.dailyCalls = 0;
    RunAll(rest, 3);
    // No skipped stocks are subtracted here: stocks 3 and 5 are already among the kept ones, so
    // each remaining stock asks for its bars once.
    EXPECT_EQ(market.dailyCalls.load(), market.Count() - kept);
    // After a partly filled cache was applied, CacheBytes returns only the new records and no
    // header. The first part's header stays in force, so the later time passed here does not
    // appear in the joined file.
    const std::vector<uint8_t> appended = rest.CacheBytes(now + 60, plan.dataDate);
    EXPECT_EQ(appended.size(), 12u * static_cast<size_t>(market.Count() - kept));
    partial.insert(partial.end(), appended.begin(), appended.end());
    EXPECT_EQ(partial, file);
    EXPECT_EQ(rest.Flags(), whole.Flags());

    // Damaged: another version, a header cut short; a torn last record is not read.
    std::vector<uint8_t> damaged = file;
    // Byte 8, the last of the header, holds the version. A refused cache also empties the record
    // list, which was still filled from the earlier read.
    damaged[8] = 2;
    EXPECT_FALSE(ReadSmartCache(damaged.data(), damaged.size(), now, plan.dataDate, false, kSmartMaxStocks, records));
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(ReadSmartCache(file.data(), 8, now, plan.dataDate, false, kSmartMaxStocks, records));
    // One missing byte costs only the last record: the 47 complete ones before it are still read.
    EXPECT_TRUE(ReadSmartCache(file.data(), file.size() - 1, now, plan.dataDate, false, kSmartMaxStocks, records));
    EXPECT_EQ(records.size(), static_cast<size_t>(market.Count() - 1));
    // The limit on stocks caps the number of records taken, and the read still succeeds.
    EXPECT_TRUE(ReadSmartCache(file.data(), file.size(), now, plan.dataDate, false, 10, records));
    EXPECT_EQ(records.size(), 10u);
}

TEST_F(SmartEngineTest, AStopAtTheFirstStockKeepsOneAndMissingFormulasSetNoBits)
{
    CSmartSelect engine;
    engine.SetStocks(stocks);
    engine.Stop();
    // A stop asked before the start is forgotten by the start; one asked from the first fetch keeps one stock.
    market.onDailyBars = [&](int) { engine.Stop(); };
    RunAll(engine, 1);
    market.onDailyBars = nullptr;
    EXPECT_EQ(engine.Count(), 1);

    SmartSelectPlan none = plan;
    // An index of -1 stands for a formula that the set does not have. The run must still finish,
    // with no buy signal bit set.
    for (int& f : none.buyFormulas) f = -1;
    CSmartSelect bare;
    bare.SetStocks(stocks);
    bare.Start(none, market, Factory(), 2);
    bare.Join();
    // The marker of a skipped stock has all bits set and would fail the mask test, so it is passed
    // over.
    for (int32_t f : bare.Flags())
        if (f != -1) {
            EXPECT_EQ(f & 0x3f00, 0);
        }
}

// ----- Notes and the saved block -----

TEST(SmartNotes, KeysAndNotesOfTheNotesFile)
{
    // Groups 0 and 3 use the pattern code itself as four digits. Group 4 counts from 201 and group
    // 5 from 301, so 216 becomes 15 and 306 becomes 5.
    EXPECT_EQ(SmartNoteKey(0, 4), "XG0004");
    EXPECT_EQ(SmartNoteKey(3, 121), "XG0121");
    EXPECT_EQ(SmartNoteKey(4, 201), "JB0000");
    EXPECT_EQ(SmartNoteKey(4, 216), "JB0015");
    EXPECT_EQ(SmartNoteKey(5, 301), "JS0000");
    EXPECT_EQ(SmartNoteKey(5, 306), "JS0005");
    // An entry starts with a question mark and its key, and the rest of that line may hold a
    // title. The note runs to the next entry or the end of the text, without its last line break.
    // The text mixes both kinds of line break and includes an entry with no note.
    const std::string text = "?XG0004 早晨之星\r\n第一行\r\n第二行\r\n?JB0000\r\n小盘\n?JB0001\n?JS0005\r\n最后一行";
    struct Case {
        const char* key;
        const char* note;
    };
    // An unknown key gives an empty note, just as an entry without one does. "XG000" is only the
    // beginning of an existing key and must not match it.
    const Case cases[] = {
        {"XG0004", "第一行\r\n第二行"}, {"JB0000", "小盘"}, {"JB0001", ""},
        {"JS0005", "最后一行"},         {"XG0005", ""},     {"XG000", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindSmartNote(text.data(), text.size(), c.key), c.note) << c.key;
    EXPECT_EQ(FindSmartNote(nullptr, 0, "XG0004"), "");
    // A heading that ends the text without a line break has no note, and the search must stop at
    // the given length.
    EXPECT_EQ(FindSmartNote("?XG0004", 7, "XG0004"), "");
}

TEST(SmartBlock, TheBlockTextBeginsWithALineBreakAndEndsWithout)
{
    // Each entry is written behind its own line break, which is why nothing follows the last one
    // and an empty list gives an empty text. The entries themselves pass through unchanged.
    EXPECT_EQ(SmartBlockText({"1600000", "0000001", "5#IF2406"}), "\r\n1600000\r\n0000001\r\n5#IF2406");
    EXPECT_EQ(SmartBlockText({}), "");
}

}  // namespace

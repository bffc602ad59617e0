// Custom screening and plug-in descriptions without windows: the figures with this screening's guards, the
// entries and their ".Cus" file, a run over a made market against a direct evaluation (one and four
// threads), and the plug-in record read back bounded with its parameter rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/logic/custom_select_rules.h"
#include "analysis/logic/plugin_select_rules.h"
#include "tests/analysis/logic/smart_test_market.h"

namespace {

// Entry values are stored as the bit pattern of a float in an integer. Copying the bytes reads
// them back without a cast between pointer types, which the language does not allow here.
float FloatOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A stock with round figures, so that the expected values can be worked out by hand. The source
// holds pointers to this object's own record and quote, so a copied fixture must call Bind before
// its source is used, or it would still point into the object it came from.
struct FigureFixture {
    STOCKRECORD record{};
    QUOTERECORD quote{};
    CustomFigureSource source;
    FigureFixture()
    {
        record.base[BF_ZGB] = 10000;
        record.LTAG = 5000;
        record.base[BF_JLY] = 3000;
        record.base[BF_JZC] = 40000;
        record.base[BF_ZZC] = 80000;
        record.ZBNB = 6;
        record.unit = 100;
        quote.prevClose = 10;
        quote.last = 11;
        quote.high = 11.5f;
        quote.low = 9.5f;
        quote.open = 10.2f;
        quote.volume = 20000;
        Bind();
    }
    void Bind()
    {
        source.figures.stock = &record;
        source.figures.quote = &quote;
        source.figures.live = true;
    }
    // Binds again before reading, so the source points at this fixture and is live whatever the
    // case changed; edits to the record and quote are kept.
    bool Value(int id, float* v)
    {
        Bind();
        return CustomFigureValue(id, source, v);
    }
};

TEST(CustomFigures, ValuesAndTheirGuards)
{
    // A case edits a fresh fixture through change and then asks for one figure. When has is false
    // the figure must have no value at all, and value is ignored.
    struct Case {
        const char* what;
        void (*change)(FigureFixture&);
        int id;
        bool has;
        double value;
    };
    // Worked from the fixture: 每股收益 is 3000 / 10000 = 0.3, 股东权益比 is 40000 / 80000 = 50 percent, 涨幅
    // is (11 - 10) / 10 = 10 percent and 振幅 is (11.5 - 9.5) / 10 = 20 percent. The guards come in
    // two kinds that must not be mixed up: a figure of 0 can still satisfy a comparison, a figure
    // without a value cannot.
    const Case cases[] = {
        {"总股本", [](FigureFixture&) {}, 0, true, 10000},
        {"总市值: price x 总股本", [](FigureFixture&) {}, 7, true, 110000},
        {"每股收益", [](FigureFixture&) {}, 28, true, 0.3},
        {"每股收益 with 总股本 0 is 0", [](FigureFixture& f) { f.record.base[BF_ZGB] = 0; }, 28, true, 0},
        {"每股公积金 with 总股本 1 is 0", [](FigureFixture& f) { f.record.base[BF_ZGB] = 1; }, 26, true, 0},
        {"股东权益比", [](FigureFixture&) {}, 29, true, 50},
        {"股东权益比 of an index: none", [](FigureFixture& f) { f.source.figures.isIndex = true; }, 29, false, 0},
        {"现价", [](FigureFixture&) {}, 40, true, 11},
        {"现价 of a suspended stock: none", [](FigureFixture& f) { f.quote.last = 0; }, 40, false, 0},
        {"涨幅", [](FigureFixture&) {}, 47, true, 10},
        {"涨幅 of a suspended stock is 0", [](FigureFixture& f) { f.quote.last = 0; }, 47, true, 0},
        {"涨幅 without a previous close: none", [](FigureFixture& f) { f.quote.prevClose = 0; }, 47, false, 0},
        {"振幅", [](FigureFixture&) {}, 48, true, 20},
        {"振幅 without a low is 0", [](FigureFixture& f) { f.quote.low = 0; }, 48, true, 0},
        {"市盈率: price / (3000 x 12 / 6 / 10000)", [](FigureFixture&) {}, 49, true, 11 / 0.6},
        {"市盈率 of an index: none", [](FigureFixture& f) { f.source.figures.isIndex = true; }, 49, false, 0},
        {"市盈率 with report months 0: none", [](FigureFixture& f) { f.record.ZBNB = 0; }, 49, false, 0},
        {"市盈率 with a loss: none", [](FigureFixture& f) { f.record.base[BF_JLY] = -5; }, 49, false, 0},
        {"换手率", [](FigureFixture&) {}, 50, true, 20000.0 * 100 / (5000 * 100)},
        {"换手率 of an index: none", [](FigureFixture& f) { f.source.figures.isIndex = true; }, 50, false, 0},
        {"量比 without elapsed minutes: none", [](FigureFixture&) {}, 51, false, 0},
        {"量比",
         [](FigureFixture& f) {
             // 20000 over 100 minutes is 200 a minute, and 200 / 50 gives the expected 4.
             f.source.figures.elapsedMinutes = 100;
             f.source.figures.referencePerMinute = 50;
         },
         51, true, 4},
        {"上市交易天数", [](FigureFixture& f) { f.source.daysListed = 250; }, 60, true, 250},
        {"RSI without bars: none", [](FigureFixture&) {}, 62, false, 0},
        {"RSI",
         [](FigureFixture& f) {
             // Slot 1 is the RSI's, the same place it has in the formula list of the run test
             // below.
             f.source.hasIndicator[1] = true;
             f.source.indicator[1] = 55;
         },
         62, true, 55},
        {"an unknown figure", [](FigureFixture&) {}, 35, false, 0},
        {"an unknown figure", [](FigureFixture&) {}, 66, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps one case's change from reaching the next.
        FigureFixture f;
        c.change(f);
        float v = -1;
        ASSERT_EQ(f.Value(c.id, &v), c.has);
        if (c.has) {
            // The tolerance grows with the size of the value, since a float cannot hold 110000 as
            // finely as 0.3.
            EXPECT_NEAR(v, c.value, 1e-4 * std::max(1.0, std::fabs(c.value)));
        }
    }
}

TEST(CustomEntries, ComparisonsAndTheEdgesOfTheStatedCases)
{
    FigureFixture f;
    f.Bind();
    struct Case {
        const char* what;
        CustomScreenEntry entry;
        bool holds;
    };
    // The arguments are figure, operator and value, with operators 0 大于, 1 等于 and 2 小于. The
    // unknown operator and figure are written into a finished entry afterwards, the way a damaged
    // file could bring them in.
    CustomScreenEntry unknownOp = MakeCustomScreenEntry(0, 0, 1);
    unknownOp.op = 3;
    CustomScreenEntry unknownFigure = MakeCustomScreenEntry(0, 0, 1);
    unknownFigure.figure = 52;
    const Case cases[] = {
        {"总股本 大于 9999", MakeCustomScreenEntry(0, 0, 9999), true},
        {"总股本 大于 10000", MakeCustomScreenEntry(0, 0, 10000), false},
        {"总股本 等于 10000", MakeCustomScreenEntry(0, 1, 10000), true},
        {"总股本 小于 10000", MakeCustomScreenEntry(0, 2, 10000), false},
        {"上市交易天数 as a whole number", MakeCustomScreenEntry(60, 1, 0), true},
        {"an unknown operator", unknownOp, false},
        {"an unknown figure", unknownFigure, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CustomEntryHolds(c.entry, f.source), c.holds) << c.what;

    // 每股收益 > 0 on a stock without 总股本: 0 against 0, false.
    f.record.base[BF_ZGB] = 0;
    // The missing 总股本 makes the figure 0, not absent, so the entry fails because 0 is not greater
    // than 0.
    EXPECT_FALSE(CustomEntryHolds(MakeCustomScreenEntry(28, 0, 0), f.source));
    // 市盈率 of an index has no value: with AND never selected, with OR by another entry only.
    FigureFixture index;
    index.source.figures.isIndex = true;
    index.Bind();
    CustomScheme scheme;
    // Any number would be above -1e9, so the first entry can fail only because the figure has no
    // value. The second holds, as 10000 is greater than 1.
    scheme.entries = {MakeCustomScreenEntry(49, 0, -1e9), MakeCustomScreenEntry(0, 0, 1)};
    EXPECT_FALSE(CustomStockSelected(scheme, index.source));
    scheme.logic = 1;
    EXPECT_TRUE(CustomStockSelected(scheme, index.source));
    // Only the 市盈率 entry is left, and even with OR nothing selects the stock.
    scheme.entries.resize(1);
    EXPECT_FALSE(CustomStockSelected(scheme, index.source));
    // A scheme without entries selects nothing, although an AND over an empty list would come out
    // true if it were simply looped over.
    EXPECT_FALSE(CustomStockSelected(CustomScheme(), index.source));
}

TEST(CustomEntries, DescriptionsAndTheFigureTabs)
{
    EXPECT_EQ(CustomEntryText(MakeCustomScreenEntry(28, 0, 0.5)), "每股收益 大于 0.50元");
    // Whole-number figures are cut, not rounded: 120.7 reads 120, where rounding would give 121.
    EXPECT_EQ(CustomEntryText(MakeCustomScreenEntry(60, 2, 120.7)), "上市交易天数 小于 120天");
    const CustomScreenEntry e = MakeCustomScreenEntry(0, 1, 123456789012.0);
    // 49 bytes leave room for the closing NUL in the entry's 50-byte text, however long the number
    // is.
    EXPECT_LE(CustomEntryText(e).size(), 49u);
    EXPECT_EQ(CustomTabFigures(0).size(), 35u);
    EXPECT_EQ(CustomTabFigures(1).size(), 12u);
    EXPECT_EQ(CustomTabFigures(2).size(), 6u);
    EXPECT_EQ(CustomTabFigures(2)[0].id, 60);
    // The leading space is part of the tab's name.
    EXPECT_STREQ(CustomTabName(1), " 行情");
    EXPECT_FLOAT_EQ(FloatOf(MakeCustomScreenEntry(28, 0, 0.5).value), 0.5f);
}

TEST(CusFile, RoundTripClampsAndShortFiles)
{
    CustomScheme scheme;
    scheme.logic = 1;
    for (int i = 0; i < 3; ++i) scheme.entries.push_back(MakeCustomScreenEntry(40 + i, i, 10 + i));
    const std::vector<uint8_t> bytes = EncodeCusFile(scheme);
    // The file is an 8-byte head, with the logic at byte 0 and the count at byte 4, followed by 60
    // bytes for each entry: 8 + 180 = 188 here.
    ASSERT_EQ(bytes.size(), 8u + 3 * 60);
    CustomScheme back;
    ASSERT_TRUE(DecodeCusFile(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.logic, 1);
    ASSERT_EQ(back.entries.size(), 3u);
    // Encoding the decoded scheme must give the same bytes, which also covers entry fields not
    // compared one by one.
    EXPECT_EQ(EncodeCusFile(back), bytes);
    EXPECT_EQ(CustomEntryText(back.entries[2]), CustomEntryText(scheme.entries[2]));

    // Short by one byte: refused whole, the scheme stays.
    CustomScheme kept = back;
    EXPECT_FALSE(DecodeCusFile(bytes.data(), bytes.size() - 1, kept));
    EXPECT_EQ(kept.entries.size(), 3u);
    // 7 bytes do not even fill the head.
    EXPECT_FALSE(DecodeCusFile(bytes.data(), 7, kept));
    // A count above 50 reads 50 entries; a negative count none; a logic of 5 is OR.
    std::vector<uint8_t> many(8 + 60 * 60, 0);
    many[0] = 5;
    many[4] = 60;
    ASSERT_TRUE(DecodeCusFile(many.data(), many.size(), kept));
    EXPECT_EQ(kept.entries.size(), 50u);
    EXPECT_EQ(kept.logic, 1);
    // Four 0xff bytes make the count -1. The head alone is then a complete file, and the 50
    // entries read before must be gone.
    many[4] = 0xff, many[5] = 0xff, many[6] = 0xff, many[7] = 0xff;
    ASSERT_TRUE(DecodeCusFile(many.data(), 8, kept));
    EXPECT_TRUE(kept.entries.empty());
    // A description without its NUL is read within its 50 bytes.
    CustomScreenEntry open = MakeCustomScreenEntry(0, 0, 1);
    // Every byte of the field is filled, so a read that waited for a NUL would run into whatever
    // follows it.
    std::memset(open.text, 'A', sizeof open.text);
    EXPECT_EQ(CustomEntryText(open), std::string(50, 'A'));
}

// ----- A run over a made market -----

TEST(CustomRun, EqualsTheDirectEvaluationOnOneAndFourThreads)
{
    zcalc::FormulaSet set;
    set.Load("");
    SmartMadeMarket market(40);
    market.At(2).bars.clear();    // no bars: no RSI
    market.At(4).quote.last = 0;  // suspended: 涨幅 0
    market.At(6).isIndex = true;  // an index: no 市盈率
    // Without 总股本 the 每股收益 is 0 and there is no 市盈率.
    market.At(8).record.base[BF_ZGB] = 0;
    CustomPlan plan;
    plan.dataDate = market.NewestDate();
    // The order fixes the slots: the RSI must stay second, because the direct evaluation below
    // reads indicatorFormulas[1].
    const char* names[5] = {"KDJ", "RSI", "DMI", "WR", "VR"};
    for (int k = 0; k < 5; ++k) {
        plan.indicatorFormulas[k] = set.Find(CALC_INDICATOR, names[k]);
        // A negative index means the formula was not found, and the run could not be compared
        // without it.
        ASSERT_GE(plan.indicatorFormulas[k], 0) << names[k];
    }
    std::vector<int> scope;
    for (int s = 0; s < market.Count(); ++s) scope.push_back(s);
    // Each call makes a calculator of its own over the one shared formula set, so the set has to
    // outlive the run.
    auto factory = [&set] { return std::unique_ptr<ISchemeCalc>(new SmartContextCalc(set)); };

    // The direct values of one stock.
    auto rsi = [&](int s, float* v) {
        const std::vector<BARRECORD>& all = market.At(s).bars;
        // Only the newest 130 bars go in. An indicator can depend on how far back its input
        // starts, so the direct value must use the same stretch as the run to be comparable.
        const size_t n = std::min<size_t>(all.size(), 130);
        if (n == 0) return false;
        std::vector<CALCBAR> bars;
        for (size_t i = all.size() - n; i < all.size(); ++i) bars.push_back(SmartMadeCalcBar(all[i]));
        SmartContextCalc calc(set);
        calc.Input(bars.data(), static_cast<int>(n));
        const float* line = calc.Line(CALC_INDICATOR, plan.indicatorFormulas[1], 0, 4);
        // A line whose newest point has no data counts as no RSI, not as 0.
        if (!line || IsCalcNoData(line[n - 1])) return false;
        *v = line[n - 1];
        return true;
    };
    auto epsOf = [&](int s) {
        const STOCKRECORD& r = market.At(s).record;
        // A 总股本 of 0 or 1 gives 0 instead of a division, as in the guard cases above.
        return r.base[BF_ZGB] > 1 ? static_cast<double>(r.base[BF_JLY]) / r.base[BF_ZGB] : 0.0;
    };
    auto rise = [&](int s) {
        const QUOTERECORD& q = market.At(s).quote;
        // A suspended stock counts as 0 percent, so stock 4 can meet both 涨幅 < 1 and 涨幅 = 0.
        return q.last < 0.0001f ? 0.0 : (q.last - q.prevClose) / q.prevClose * 100;
    };
    auto pe = [&](int s, double* v) {
        const SmartMadeMarket::Stock& st = market.At(s);
        if (st.isIndex || st.record.base[BF_ZGB] <= 1) return false;
        // The earnings are stretched to twelve months before they are divided per share: with the
        // fixture's figures, 3000 x 12 / 6 / 10000 = 0.6.
        const double yearly = st.record.base[BF_JLY] * 12.0 / st.record.ZBNB / st.record.base[BF_ZGB];
        if (yearly <= 0.0001 || st.quote.last <= 0.0001) return false;
        *v = st.quote.last / yearly;
        return true;
    };

    // Each scheme states its condition twice, as entries for the run and as direct for the hand
    // evaluation. Change both together, or the comparison means nothing.
    struct Scheme {
        const char* what;
        int logic;
        std::vector<CustomScreenEntry> entries;
        std::function<bool(int)> direct;
    };
    const Scheme schemes[] = {
        {"每股收益 > 0.1 and 涨幅 < 1",
         0,
         {MakeCustomScreenEntry(28, 0, 0.1), MakeCustomScreenEntry(47, 2, 1)},
         [&](int s) { return epsOf(s) > 0.1 && rise(s) < 1; }},
        {"RSI > 50 or 市盈率 < 20",
         1,
         {MakeCustomScreenEntry(62, 0, 50), MakeCustomScreenEntry(49, 2, 20)},
         [&](int s) {
             float r;
             double p;
             // A missing value makes only its own half false, so the other half can still select
             // the stock. The short circuit also keeps r and p from being read before they are
             // set.
             return (rsi(s, &r) && r > 50) || (pe(s, &p) && p < 20);
         }},
        {"涨幅 = 0", 0, {MakeCustomScreenEntry(47, 1, 0)}, [&](int s) { return std::fabs(rise(s)) < 0.0001; }},
    };
    for (const Scheme& sc : schemes) {
        SCOPED_TRACE(sc.what);
        plan.scheme.logic = sc.logic;
        plan.scheme.entries = sc.entries;
        std::vector<int> expect;
        for (int s : scope)
            if (sc.direct(s)) expect.push_back(s);
        // The expected list must hold some stocks but not all; otherwise a run that selects
        // nothing or everything could pass.
        ASSERT_FALSE(expect.empty());
        ASSERT_LT(expect.size(), scope.size());
        // The lists are compared in order, so four threads must deliver the stocks in scope order,
        // just as one does.
        for (int threads : {1, 4})
            EXPECT_EQ(CCustomRun::RunAll(plan, scope, market, factory, threads), expect) << threads;
    }
    float unused;
    // Confirms the premise that the stock without bars really has no RSI in the direct evaluation.
    EXPECT_FALSE(rsi(2, &unused));
}

// ----- Plug-in descriptions -----

TEST(PluginInfoRecord, TextsAreCutAtTheirFieldsAndTheParametersBounded)
{
    PluginInfo info;
    std::memset(&info, 'X', sizeof info);  // no terminator anywhere, as a hostile plug-in leaves it
    // More than the four parameters the record has room for; the count must come back as 4, or a
    // reader would run past the array.
    info.paramCount = 9;
    for (int k = 0; k < 4; ++k) {
        info.params[k].minimum = 10;
        info.params[k].maximum = k == 0 ? 5 : 100;  // a maximum below its minimum is raised to it
        // The start value is brought into the range after the range itself is put right: parameter
        // 0 becomes 10 to 10 and starts at 10, the others start at their maximum of 100.
        info.params[k].initial = 500;
    }
    const PluginDescription d = ReadPluginInfo(reinterpret_cast<const uint8_t*>(&info), sizeof info);
    // With no terminator, each text must stop at the full width of its field and not run on into
    // the next one, which is also full of X.
    EXPECT_EQ(d.name, std::string(80, 'X'));
    EXPECT_EQ(d.designer, std::string(30, 'X'));
    EXPECT_EQ(d.target, std::string(130, 'X'));
    EXPECT_EQ(d.notes, std::string(300, 'X'));
    EXPECT_EQ(d.paramCount, 4);
    EXPECT_EQ(d.params[0].name, std::string(14, 'X'));
    EXPECT_EQ(d.params[0].maximum, 10);
    EXPECT_EQ(d.params[0].initial, 10);
    EXPECT_EQ(d.params[1].initial, 100);

    info.paramCount = -3;
    // A negative count is read as no parameters.
    EXPECT_EQ(ReadPluginInfo(reinterpret_cast<const uint8_t*>(&info), sizeof info).paramCount, 0);
    // A null record of length 0 gives an empty description.
    const PluginDescription empty = ReadPluginInfo(nullptr, 0);
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.paramCount, 0);
}

TEST(PluginInfoRecord, EditsAreClampedAndValuesBeyondTheCountAreZero)
{
    PluginParam p;
    p.minimum = 1;
    p.maximum = 100;
    EXPECT_EQ(PluginParamFromText(p, "500"), 100);
    EXPECT_EQ(PluginParamFromText(p, "-7"), 1);
    EXPECT_EQ(PluginParamFromText(p, "42"), 42);
    // Text without a number ends at the minimum, 1.
    EXPECT_EQ(PluginParamFromText(p, "abc"), 1);
    // Too many digits for an integer must still end at the maximum and not wrap round to a small
    // or negative number.
    EXPECT_EQ(PluginParamFromText(p, "99999999999999999999"), 100);
    PluginDescription two;
    two.paramCount = 2;
    const int edits[4] = {5, 6, 7, 8};
    // Left unset on purpose, so the zeros expected in the last two places must be written by the
    // call. The edits 7 and 8 lie beyond the count of 2 and must not get through.
    int32_t values[4];
    PluginRunValues(two, edits, values);
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], 6);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 0);
}

}  // namespace

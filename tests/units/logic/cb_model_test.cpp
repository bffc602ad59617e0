// The cost distribution without drawing: a three-bar case worked by hand for both spreading algorithms,
// the conservation of chips over a long series, checkpoints against a computation from bar 0, the level
// set-up, the rows and pixel scale at the pane's edges, and the 62-byte settings record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_replace.h"
#include "units/panels/logic/cb_model.h"

using namespace units::panels;

namespace {

BARRECORD CbBar(int date, float low, float high, float close, uint32_t volume)
{
    BARRECORD b = {};
    b.date = date;
    b.open = close;
    b.high = high;
    b.low = low;
    b.close = close;
    b.volume = volume;
    return b;
}

// Prices sit 0.003 above a cent so that the level (100 x price, truncated) is the cent whatever the
// float's rounding: 1.003 is level 100, 1.043 level 104.
std::vector<BARRECORD> HandBars()
{
    return {
        CbBar(20240101, 1.003f, 1.023f, 1.013f, 20000),  // levels 100-102, rate 20000 / (10 x 10000) = 0.2
        CbBar(20240102, 1.013f, 1.043f, 1.033f, 10000),  // levels 101-104, rate 0.1
        CbBar(20240103, 1.023f, 1.033f, 1.023f, 5000),   // levels 102-103, rate 0.05
    };
}

CbSettings Algorithm(int algorithm)
{
    CbSettings s = CbSettings::UnitDefaults();
    s.decay = 1.0f;
    s.algorithm = algorithm;
    return s;
}

void Load(CbDistribution& d, const std::vector<BARRECORD>& bars, const std::vector<float>& capital, int paneHeight)
{
    d.SetBars(bars.data(), static_cast<int>(bars.size()), capital);
    d.SetupLevels(paneHeight);
}

CbGeometry Geometry(int cursor, int height, double low, double high)
{
    CbGeometry g;
    g.cursor = cursor;
    g.maxY = 0;
    g.minY = height;
    g.cursorY = height / 2;
    g.closeY = height / 2;
    g.low = low;
    g.high = high;
    return g;
}

struct LevelChips {
    int level;
    double chips;
};

struct HandCase {
    int algorithm;
    std::vector<std::vector<LevelChips>> afterBar;  // every level with chips, after bars 0, 1, 2
    double profitRatio;                             // at the close of bar 2, level 102
    float average, low90, high90, low70, high70;
    double concentration90, concentration70;
};

// Worked by hand (every other level holds nothing; maxLevel = ftol(100 x 1.043 + 0.5) = 104, scale 100):
// even: bar 0 puts 20000 / 3 on 100-102; bar 1 keeps 0.9 of it (6000 each) and adds 2500 to 101-104;
// bar 2 keeps 0.95 and adds 2500 to 102 and 103. Running shares of 31600: 100 .180, 101 .436, 102 .771,
// 103 .925, 104 1: 90% band 1.00-1.04, 70% band 1.00-1.03, average at 101 (|.436 - .5| < 0.1);
// the 90% count is levels 0-100 (101), the 70% count 0-100 and 104 (102), of 105 levels.
// triangular: bar 0 (100-102, mid 101) has weights 0, 1, 0: all on 101; bar 1 (101-104, mid 102) has
// weights 0, 1, 0.5, 0 scaled to sum 1: 2/3 on 102, 1/3 on 103; bar 2 (102-103, mid = low) all on 102.
// Shares: 101 .541, 102 .900, 103 1: 90% band 1.01-1.03, 70% band 1.01-1.02, average 1.01; counts
// 0-101 and 104 (103), 0-101 and 103-104 (104).
const HandCase kHandCases[] = {
    {0,
     {{{100, 20000.0 / 3}, {101, 20000.0 / 3}, {102, 20000.0 / 3}},
      {{100, 6000}, {101, 8500}, {102, 8500}, {103, 2500}, {104, 2500}},
      {{100, 5700}, {101, 8075}, {102, 10575}, {103, 4875}, {104, 2375}}},
     24350.0 / 31600,
     1.01f,
     1.00f,
     1.04f,
     1.00f,
     1.03f,
     100 - 100.0 * 101 / 105,
     100 - 100.0 * 102 / 105},
    {1,
     {{{101, 20000}},
      {{101, 18000}, {102, 20000.0 / 3}, {103, 10000.0 / 3}},
      {{101, 17100}, {102, 6333.0 + 1.0 / 3 + 5000}, {103, 3166.0 + 2.0 / 3}}},
     (17100 + 11333.0 + 1.0 / 3) / 31600,
     1.01f,
     1.01f,
     1.03f,
     1.01f,
     1.02f,
     100 - 100.0 * 103 / 105,
     100 - 100.0 * 104 / 105},
};

TEST(CbModelTest, HandWorkedThreeBars)
{
    for (const HandCase& c : kHandCases) {
        SCOPED_TRACE("algorithm " + std::to_string(c.algorithm));
        CbDistribution d;
        d.SetSettings(Algorithm(c.algorithm));
        Load(d, HandBars(), {10, 10, 10}, 100);
        EXPECT_EQ(d.Scale(), 100);
        EXPECT_EQ(d.Divisor(), 1);
        EXPECT_EQ(d.MaxLevel(), 104);
        for (int bar = 0; bar < 3; ++bar) {
            d.SetGeometry(Geometry(bar, 100, 1.0, 1.05));
            ASSERT_TRUE(d.Compute());
            std::vector<double> expected(kCbLevelCount, 0.0);
            for (const LevelChips& l : c.afterBar[bar]) expected[l.level] = l.chips;
            for (int k = 0; k < kCbLevelCount; ++k)
                EXPECT_NEAR(d.Levels()[k], expected[k], 1e-6) << "bar " << bar << " level " << k;
        }
        const CbStatistics& s = d.Stats();
        EXPECT_NEAR(s.profitRatio, c.profitRatio, 1e-12);
        EXPECT_FLOAT_EQ(s.averageCost, c.average);
        EXPECT_FLOAT_EQ(s.low90, c.low90);
        EXPECT_FLOAT_EQ(s.high90, c.high90);
        EXPECT_FLOAT_EQ(s.low70, c.low70);
        EXPECT_FLOAT_EQ(s.high70, c.high70);
        EXPECT_NEAR(s.concentration90, c.concentration90, 1e-9);
        EXPECT_NEAR(s.concentration70, c.concentration70, 1e-9);
        // At the close the stored ratio; at 1.013 (level 101) the share up to 101.
        EXPECT_DOUBLE_EQ(d.ProfitAtPrice(1.023f), s.profitRatio);
        const std::vector<LevelChips>& last = c.afterBar[2];
        double upTo101 = 0, total = 0;
        for (const LevelChips& l : last) {
            total += l.chips;
            if (l.level <= 101) upTo101 += l.chips;
        }
        EXPECT_NEAR(d.ProfitAtPrice(1.013), upTo101 / total, 1e-12);
        EXPECT_NEAR(d.ProfitAtPrice(0.5), 0.0, 1e-12);
        EXPECT_NEAR(d.ProfitAtPrice(9.0), 1.0, 1e-12);
    }
}

// Single spreads: even over one level, triangular over two adjacent levels (all on the lower), and the
// triangle over an odd span giving exactly the volume.
TEST(CbModelTest, SpreadGivesTheVolume)
{
    struct Row {
        int algorithm;
        float low, high;
        std::vector<LevelChips> chips;
    } rows[] = {
        {0, 1.003f, 1.006f, {{100, 900}}},
        {1, 1.003f, 1.013f, {{100, 900}}},
        {1, 1.003f, 1.033f, {{101, 600}, {102, 300}}},              // span 0-3: weights 0, 1, 0.5, 0
        {1, 1.003f, 1.043f, {{101, 225}, {102, 450}, {103, 225}}},  // span 0-4: the unscaled weights already sum to 1
        {0, 1.003f, 1.023f, {{100, 300}, {101, 300}, {102, 300}}},
        {2, 1.003f, 1.023f, {}},  // another algorithm spreads nothing
        {0, 1.003f, 11.0f, {}},   // level 1100 lies outside
    };
    for (const Row& r : rows) {
        CbDistribution d;
        d.SetSettings(Algorithm(r.algorithm));
        std::vector<double> levels(kCbLevelCount, 0.0);
        d.Spread(levels, CbBar(1, r.low, r.high, r.low, 900), 900, 1.0, false);
        std::vector<double> expected(kCbLevelCount, 0.0);
        for (const LevelChips& l : r.chips) expected[l.level] = l.chips;
        for (int k = 0; k < kCbLevelCount; ++k)
            EXPECT_NEAR(levels[k], expected[k], 1e-9) << r.algorithm << " level " << k;
    }
}

// A long series of its own: prices wandering 5-15, volumes and capital varying, capital steps.
std::vector<BARRECORD> Series(int count, std::vector<float>* capital)
{
    std::vector<BARRECORD> bars;
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    double price = 10;
    capital->clear();
    for (int i = 0; i < count; ++i) {
        price += (static_cast<int>(next() % 41) - 20) * 0.01;
        price = std::min(15.0, std::max(5.0, price));
        const double spread = 0.05 + (next() % 60) * 0.01;
        const float low = static_cast<float>(price - spread / 2), high = static_cast<float>(price + spread / 2);
        bars.push_back(CbBar(20000101 + i, low, high, static_cast<float>(price), 100000 + next() * 40));
        capital->push_back(i % 997 == 0 && i > 0 ? 0.0f : static_cast<float>(30000 + (i / 500) * 1000));
    }
    return bars;
}

// Σ volume(i) x Π over later bars (1 - rate), with the capital the walk repaired.
double ExpectedChips(const CbDistribution& d, int cursor)
{
    double sum = 0;
    for (int i = cursor; i >= 0; --i) {
        if (i == 0 && d.Capital()[0] < 0.0001f) break;
        double keep = 1;
        for (int j = i + 1; j <= cursor; ++j) keep *= 1 - d.Rate(j);
        sum += static_cast<double>(d.Bars()[i].volume) * keep;
    }
    return sum;
}

TEST(CbModelTest, ChipsAreConserved)
{
    std::vector<float> capital;
    const std::vector<BARRECORD> bars = Series(1500, &capital);
    for (int algorithm : {0, 1}) {
        CbDistribution d;
        d.SetSettings(Algorithm(algorithm));
        Load(d, bars, capital, 400);
        d.SetGeometry(Geometry(1499, 400, 4.0, 16.0));
        ASSERT_TRUE(d.Compute());
        double held = 0;
        for (double x : d.Levels()) held += x;
        const double expected = ExpectedChips(d, 1499);
        EXPECT_NEAR(held, expected, expected * 1e-9) << "algorithm " << algorithm;
    }
}

TEST(CbModelTest, CheckpointsEqualAFullWalk)
{
    std::vector<float> capital;
    const std::vector<BARRECORD> bars = Series(6000, &capital);
    CbDistribution kept;
    kept.SetSettings(Algorithm(1));
    Load(kept, bars, capital, 500);
    kept.SetGeometry(Geometry(5999, 500, 4.0, 16.0));
    ASSERT_TRUE(kept.Compute());
    EXPECT_EQ(kept.LastStart(), 0);
    EXPECT_EQ(kept.CheckpointBar(49), 5000);
    for (int cursor : {5999, 5432, 5000, 4321, 150}) {
        kept.SetGeometry(Geometry(cursor, 500, 4.0, 16.0));
        ASSERT_TRUE(kept.Compute());
        EXPECT_EQ(kept.LastStart(), std::min(cursor / 100, 50) * 100 + 1) << cursor;
        CbDistribution fresh;
        fresh.SetSettings(Algorithm(1));
        Load(fresh, bars, capital, 500);
        fresh.SetGeometry(Geometry(cursor, 500, 4.0, 16.0));
        ASSERT_TRUE(fresh.Compute());
        EXPECT_EQ(fresh.LastStart(), 0);
        EXPECT_EQ(kept.Levels(), fresh.Levels()) << cursor;
        EXPECT_EQ(kept.Rows(), fresh.Rows()) << cursor;
        EXPECT_EQ(kept.Stats().profitRatio, fresh.Stats().profitRatio);
    }
    // New settings empty the checkpoints: the next computation equals a fresh one under them.
    CbSettings even = Algorithm(0);
    even.decay = 2.5f;
    kept.SetSettings(even);
    EXPECT_EQ(kept.CheckpointBar(49), 0);
    kept.SetGeometry(Geometry(5999, 500, 4.0, 16.0));
    ASSERT_TRUE(kept.Compute());
    CbDistribution fresh;
    fresh.SetSettings(even);
    Load(fresh, bars, capital, 500);
    fresh.SetGeometry(Geometry(5999, 500, 4.0, 16.0));
    ASSERT_TRUE(fresh.Compute());
    EXPECT_EQ(kept.Levels(), fresh.Levels());
    // A longer series replaces the bars and the checkpoints.
    std::vector<float> longer;
    const std::vector<BARRECORD> more = Series(6500, &longer);
    Load(kept, more, longer, 500);
    kept.SetGeometry(Geometry(6499, 500, 4.0, 16.0));
    ASSERT_TRUE(kept.Compute());
    EXPECT_EQ(kept.LastStart(), 0);
    CbDistribution again;
    again.SetSettings(even);
    Load(again, more, longer, 500);
    again.SetGeometry(Geometry(6499, 500, 4.0, 16.0));
    ASSERT_TRUE(again.Compute());
    EXPECT_EQ(kept.Levels(), again.Levels());
}

TEST(CbModelTest, LevelSetUp)
{
    struct Row {
        float high;
        int pane;
        int scale, divisor, maxLevel, rowStep;
    } rows[] = {
        {8.00f, 900, 1000, 9, 8005 / 9, 1},   // 801 < 900: scale 1000; 8006 > 1000: divisor 9
        {8.00f, 2500, 1000, 9, 8005 / 9, 3},  // 2500 / 3 = 833 rows
        {8.00f, 500, 100, 1, 800, 1},        {25.0f, 300, 100, 3, 2500 / 3, 1}, {1.043f, 100, 100, 1, 104, 1},
    };
    for (const Row& r : rows) {
        CbDistribution d;
        const std::vector<BARRECORD> bars = {CbBar(1, r.high / 2, r.high, r.high, 100),
                                             CbBar(2, r.high / 4, r.high / 2, r.high / 3, 100)};
        Load(d, bars, {10, 10}, r.pane);
        EXPECT_EQ(d.Scale(), r.scale) << r.high << " " << r.pane;
        EXPECT_EQ(d.Divisor(), r.divisor) << r.high << " " << r.pane;
        EXPECT_EQ(d.MaxLevel(), r.maxLevel) << r.high << " " << r.pane;
        EXPECT_EQ(d.RowStep(), r.rowStep) << r.high << " " << r.pane;
    }
}

TEST(CbModelTest, RowsAndPixelScaleAtTheEdges)
{
    const std::vector<BARRECORD> bars = {CbBar(1, 9.5f, 10.5f, 10, 50000), CbBar(2, 9.5f, 10.5f, 10, 50000),
                                         CbBar(3, 9.0f, 10.0f, 9.0f, 50000)};
    CbDistribution d;
    Load(d, bars, {100, 100, 100}, 200);
    CbGeometry g = Geometry(2, 200, 9.0, 11.0);
    g.closeY = 200;  // the close at the visible low
    d.SetGeometry(g);
    ASSERT_TRUE(d.Compute());
    double ppp = 0;
    ASSERT_TRUE(d.PixelsPerPrice(&ppp));
    EXPECT_DOUBLE_EQ(ppp, 200 / 2.0);  // (minY - maxY) / (high - low)
    EXPECT_GT(d.MaxRow(), 0);
    // A flat pane: no scale, no rows drawn, no trap.
    g.high = g.low = 9.0;
    d.SetGeometry(g);
    ASSERT_TRUE(d.Compute());
    EXPECT_FALSE(d.PixelsPerPrice(&ppp));
    // Invalid input keeps the earlier results.
    const int computations = d.Computations();
    for (CbGeometry bad : {Geometry(3, 200, 9, 11), Geometry(1, 0, 9, 11), Geometry(1, 200, -1, 11)}) {
        d.SetGeometry(bad);
        EXPECT_FALSE(d.Compute());
    }
    EXPECT_EQ(d.Computations(), computations);
}

TEST(CbModelTest, LayersSplitTheChips)
{
    std::vector<float> capital;
    const std::vector<BARRECORD> bars = Series(300, &capital);
    for (int algorithm : {0, 1}) {
        CbDistribution d;
        CbSettings s = Algorithm(algorithm);
        d.SetSettings(s);
        Load(d, bars, capital, 300);
        d.SetGeometry(Geometry(299, 300, 4.0, 16.0));
        ASSERT_TRUE(d.Compute());
        // For the even spread, before + within the same days make the whole; triangular floors removals.
        for (int i = 0; i < kCbLayerCount; ++i) {
            const int days = d.AgoLayer(i).days;
            int j = 0;
            while (d.WithinLayer(j).days != days) ++j;
            const double sum = d.AgoLayer(i).share + d.WithinLayer(j).share;
            if (algorithm == 0)
                EXPECT_NEAR(sum, 1.0, 1e-9) << days;
            else
                EXPECT_GE(sum, 1.0 - 1e-9) << days;
        }
        EXPECT_EQ(d.AgoOrder(), (std::array<int, 6>{1, 0, 2, 3, 4, 5}));     // 5, 10, 20, 30, 60, 100
        EXPECT_EQ(d.WithinOrder(), (std::array<int, 6>{5, 4, 3, 2, 0, 1}));  // 100, 60, 30, 20, 10, 5
    }
    const int16_t gaps[6] = {0, 30, 0, 5, 60, 0};
    EXPECT_EQ(CbLayerOrder(gaps, true), (std::array<int, 6>{3, 1, 4, 0, 2, 5}));
    EXPECT_EQ(CbLayerOrder(gaps, false), (std::array<int, 6>{4, 1, 3, 2, 0, 5}));
}

TEST(CbModelTest, SettingsRecord)
{
    CbSettings s = CbSettings::DialogDefaults();
    s.decay = 2.5f;
    s.algorithm = 0;
    s.lowShare = 0.1f;
    s.highShare = 0.9f;
    s.reserved20[1] = 0x5A;
    s.reserved50[11] = 0xA5;
    s.withinCount = 2;
    s.withinDays[2] = s.withinDays[3] = s.withinDays[4] = s.withinDays[5] = 0;
    const auto image = EncodeCbSettings(s);
    ASSERT_EQ(image.size(), 62u);
    // Little-endian fields at their offsets.
    const uint8_t head[] = {0x00, 0x00, 0x20, 0x40, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(image.data(), head, sizeof head));
    EXPECT_EQ(image[21], 0x5A);
    EXPECT_EQ(image[22], 6);
    EXPECT_EQ(image[24], 2);
    EXPECT_EQ(image[26], 5);
    EXPECT_EQ(image[28], 10);
    EXPECT_EQ(image[36], 100);
    EXPECT_EQ(image[40], 10);
    EXPECT_EQ(image[42], 0);
    EXPECT_EQ(image[61], 0xA5);
    EXPECT_TRUE(DecodeCbSettings(image.data(), image.size()) == s);
    // A short image fills the leading fields only.
    const CbSettings shortOne = DecodeCbSettings(image.data(), 8);
    EXPECT_FLOAT_EQ(shortOne.decay, 2.5f);
    EXPECT_EQ(shortOne.marker, 0);
    EXPECT_EQ(shortOne.agoCount, 0);
    // Through a file.
    const std::string path = testing::TempDir() + "cbset_model_test.dat";
    ASSERT_TRUE(SaveCbSettingsFile(path, s));
    CbSettings back;
    ASSERT_TRUE(LoadCbSettingsFile(path, &back));
    EXPECT_TRUE(back == s);
    // A save that fails half-way (a full disk) leaves the old file whole.
    CbSettings other = s;
    other.decay = 7.5f;
    SetReplacesFailHalfWay(true);
    EXPECT_FALSE(SaveCbSettingsFile(path, other));
    SetReplacesFailHalfWay(false);
    ASSERT_TRUE(LoadCbSettingsFile(path, &back));
    EXPECT_TRUE(back == s);
    std::FILE* temp = std::fopen((path + ".tmp").c_str(), "rb");
    EXPECT_EQ(temp, nullptr);
    if (temp) std::fclose(temp);
    std::remove(path.c_str());
    EXPECT_FALSE(LoadCbSettingsFile(path, &back));
}

TEST(CbModelTest, DamagedSettingsGetDefaults)
{
    const CbSettings d = CbSettings::UnitDefaults();
    struct Row {
        const char* what;
        void (*damage)(CbSettings&);
        bool decay, ago, within;
    } rows[] = {
        {"count 7", [](CbSettings& s) { s.agoCount = 7; }, false, true, false},
        {"negative count", [](CbSettings& s) { s.withinCount = -1; }, false, false, true},
        {"decay 0.05", [](CbSettings& s) { s.decay = 0.05f; }, true, false, false},
        {"decay 11", [](CbSettings& s) { s.decay = 11; }, true, false, false},
        {"decay NaN", [](CbSettings& s) { s.decay = std::nanf(""); }, true, false, false},
        {"days 4", [](CbSettings& s) { s.withinDays[2] = 4; }, false, false, true},
        {"days 501", [](CbSettings& s) { s.agoDays[5] = 501; }, false, true, false},
        {"sound",
         [](CbSettings& s) {
             s.agoDays[5] = 0;
             s.decay = 0.1f;
         },
         false, false, false},
    };
    for (const Row& r : rows) {
        CbSettings s = CbSettings::DialogDefaults();
        s.decay = 3;
        r.damage(s);
        const CbSettings before = s;
        EXPECT_EQ(MendCbSettings(&s), r.decay || r.ago || r.within) << r.what;
        EXPECT_FLOAT_EQ(s.decay, r.decay ? 1.0f : before.decay) << r.what;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(s.agoDays[i], r.ago ? d.agoDays[i] : before.agoDays[i]) << r.what;
            EXPECT_EQ(s.withinDays[i], r.within ? d.withinDays[i] : before.withinDays[i]) << r.what;
        }
    }
}

}  // namespace

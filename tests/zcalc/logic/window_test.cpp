// The moving-window functions against two-pass definitions on crafted series, and the engine's guards:
// long weighted averages, one-price bars in WVAD, values beyond the float range, the work-memory cap and
// planning time on very long formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "libs/ZCalc/logic/formula_library.h"
#include "tests/zcalc/zcalc_test_util.h"

using namespace zcalc_test;

namespace {

using Series = std::vector<double>;

std::vector<CALCBAR> BarsOf(const Series& closes)
{
    std::vector<CALCBAR> bars;
    for (double c : closes) bars.push_back(MakeBar(1, c, c, c, c, 100, c * 100));
    return bars;
}

// Two-pass definitions over the window ending at each bar (len 0: every bar so far where the function
// allows it); NaN where the window is not full or the function has no value.
Series Reference(const std::string& fn, const Series& x, int len)
{
    const double nan = std::nan("");
    Series r(x.size(), nan);
    for (size_t i = 0; i < x.size(); ++i) {
        const bool all = len == 0;
        if (!all && i + 1 < static_cast<size_t>(len)) continue;
        const size_t from = all ? 0 : i + 1 - static_cast<size_t>(len);
        const size_t count = i + 1 - from;
        double sum = 0;
        for (size_t k = from; k <= i; ++k) sum += x[k];
        const double mean = sum / static_cast<double>(count);
        double m2 = 0;
        for (size_t k = from; k <= i; ++k) m2 += (x[k] - mean) * (x[k] - mean);
        double hi = -HUGE_VAL, lo = HUGE_VAL, nonzero = 0;
        for (size_t k = from; k <= i; ++k) {
            hi = std::max(hi, x[k]);
            lo = std::min(lo, x[k]);
            nonzero += x[k] != 0;
        }
        if (fn == "MA")
            r[i] = all ? nan : mean;
        else if (fn == "SUM")
            r[i] = sum;
        else if (fn == "STD")
            r[i] = all || count < 2 ? nan : std::sqrt(m2 / static_cast<double>(count - 1));
        else if (fn == "STDP")
            r[i] = all ? nan : std::sqrt(m2 / static_cast<double>(count));
        else if (fn == "VAR")
            r[i] = all || count < 2 ? nan : m2 / static_cast<double>(count - 1);
        else if (fn == "HHV")
            r[i] = hi;
        else if (fn == "LLV")
            r[i] = lo;
        else if (fn == "COUNT")
            r[i] = nonzero;
        else if (fn == "EVERY")
            r[i] = nonzero == static_cast<double>(count);
        else if (fn == "EXIST")
            r[i] = nonzero > 0;
    }
    return r;
}

// Equal within the rounding of the float the line holds.
bool WithinFloatRounding(double got, double want)
{
    const float f = static_cast<float>(want);
    const double ulp = std::nextafter(std::fabs(f), FLT_MAX) - std::fabs(f);
    return std::fabs(got - want) <= ulp;
}

TEST(WindowFunctions, AgreeWithTwoPassDefinitionsOnCraftedSeries)
{
    struct Crafted {
        const char* name;
        Series closes;
    };
    std::vector<Crafted> series;
    series.push_back({"flat", Series(120, 12.34)});
    Series spike(120, 7.5);
    spike[60] = 75;
    series.push_back({"single spike", spike});
    Series high;
    unsigned seed = 99;
    double price = 100000;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        price += ((seed >> 16) % 7 - 3) * 0.01;  // cents around 1e5
        high.push_back(static_cast<float>(price));
    }
    series.push_back({"1e5 prices moving by cents", high});
    series.push_back({"fewer bars than the window", Series{3, 4.5, 4, 6}});
    Series mixed;
    for (int i = 0; i < 150; ++i) mixed.push_back(static_cast<float>(20 + 5 * std::sin(i * 0.3) + (i % 4) * 0.01));
    series.push_back({"waves", mixed});
    const char* const functions[] = {"MA", "SUM", "STD", "STDP", "VAR", "HHV", "LLV", "COUNT", "EVERY", "EXIST"};
    for (Crafted& s : series)
        for (double& v : s.closes) v = static_cast<float>(v);  // the values the bars hold
    for (const Crafted& s : series) {
        const int n = static_cast<int>(s.closes.size());
        for (const char* fn : functions) {
            const bool counting =
                std::string(fn) == "COUNT" || std::string(fn) == "EVERY" || std::string(fn) == "EXIST";
            for (int len : {0, 1, 2, 5, 20, 64, 65, n, n + 1, n + 50}) {
                SCOPED_TRACE(std::string(s.name) + " " + fn + " " + std::to_string(len));
                // The counting functions count the bars above a level a little over the series' first value.
                const std::string level = std::to_string(s.closes[0] + 0.001);
                const std::string arg = counting ? "C>" + level : "C";
                RunResult r =
                    RunFormula(std::string("X:") + fn + "(" + arg + "," + std::to_string(len) + ");", BarsOf(s.closes));
                ASSERT_TRUE(r.compiled) << r.error.message;
                Series input = s.closes;
                if (counting)
                    for (double& v : input) v = v > std::strtod(level.c_str(), nullptr);
                const Series want = Reference(fn, input, len);
                for (int i = 0; i < n; ++i) {
                    const double got = Value(r.lines[0][static_cast<size_t>(i)]);
                    if (std::isnan(want[static_cast<size_t>(i)])) {
                        EXPECT_TRUE(std::isnan(got)) << "bar " << i << " got " << got;
                    } else if (want[static_cast<size_t>(i)] == 0) {
                        EXPECT_EQ(got, 0) << "bar " << i;  // a flat window has no deviation at all
                    } else {
                        EXPECT_TRUE(WithinFloatRounding(got, want[static_cast<size_t>(i)]))
                            << "bar " << i << " got " << got << " want " << want[static_cast<size_t>(i)];
                    }
                }
            }
        }
    }
}

TEST(WindowFunctions, DeviationsSkipMissingValuesAndComeBackAfterThem)
{
    // No value while a missing value is in the window, the two-pass value once it has left.
    Series c;
    for (int i = 0; i < 60; ++i) c.push_back(static_cast<float>(10 + (i * 7 % 5) * 0.5));
    std::vector<CALCBAR> bars = BarsOf(c);
    bars[20].volume = 0;
    RunResult r = RunFormula("G:=C/(V>0); A:STD(G,5); B:STDP(G,5); D:VAR(G,5);", bars);
    ASSERT_TRUE(r.compiled);
    const Series std5 = Reference("STD", c, 5), stdp5 = Reference("STDP", c, 5), var5 = Reference("VAR", c, 5);
    for (int i = 4; i < 60; ++i) {
        SCOPED_TRACE(i);
        const bool gap = i >= 20 && i < 25;
        const Series* want[] = {&std5, &stdp5, &var5};
        for (int k = 0; k < 3; ++k) {
            const double got = Value(r.lines[static_cast<size_t>(k)][static_cast<size_t>(i)]);
            if (gap) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_TRUE(WithinFloatRounding(got, (*want[k])[static_cast<size_t>(i)])) << k << " got " << got;
            }
        }
    }
}

TEST(EngineGuards, WeightedAverageOfAVeryLongWindowKeepsItsWeightInRange)
{
    // The weight of 50,000 bars, 50,000 x 50,001 / 2, is beyond a 32-bit integer.
    RunResult r = RunFormula("X:WMA(C,50000);", BarsOf(Series(50001, 10)));
    ASSERT_TRUE(r.compiled);
    EXPECT_TRUE(IsCalcNoData(r.lines[0][49998]));
    EXPECT_NEAR(Value(r.lines[0][49999]), 10, 1e-3);
    EXPECT_NEAR(Value(r.lines[0][50000]), 10, 1e-3);
}

TEST(EngineGuards, AOnePriceBarAddsNothingToWvad)
{
    zcalc::FormulaSet set;
    set.Load("");
    const int wvad = set.Find(0, "WVAD");
    ASSERT_GE(wvad, 0);
    const tag_INDEXINFO* rec = set.Record(0, wvad);
    const std::vector<std::string> names = {rec->params[0].name, rec->params[1].name};
    std::vector<CALCBAR> bars;
    for (int i = 0; i < 60; ++i) bars.push_back(MakeBar(1, 10, 10.5 + i % 3, 9.5, 10 + (i % 5) * 0.1, 1000 + i, 0));
    bars[30] = MakeBar(1, 11, 11, 11, 11, 5000, 0);  // a limit day: one price all day
    RunResult r = RunFormula(set.Def(0, wvad)->source, bars, names, {24, 6});
    ASSERT_TRUE(r.compiled);
    for (int i = 23; i < 60; ++i) {
        SCOPED_TRACE(i);
        double want = 0;
        for (int k = i - 23; k <= i; ++k) {
            const CALCBAR& b = bars[static_cast<size_t>(k)];
            if (b.high != b.low) want += (b.close - b.open) / static_cast<double>(b.high - b.low) * b.volume;
        }
        EXPECT_NEAR(Value(r.lines[0][static_cast<size_t>(i)]), want / 10000, 1e-5);
        if (i >= 28) {
            EXPECT_FALSE(IsCalcNoData(r.lines[1][static_cast<size_t>(i)]));
        }
    }
}

TEST(EngineGuards, AValueBeyondTheFloatRangeIsNoValue)
{
    // C is 10: 10 x 1e38 and its negative pass the float range; 10 x 1e37 does not. (The language
    // writes numbers in digits only.)
    const std::string e37 = "1" + std::string(37, '0'), e38 = e37 + "0", e39 = e38 + "0";
    const std::string sources[] = {
        "X:C*" + e38 + ";",               // a line written in its operation's own pass
        "A:=C*" + e38 + "; X:A; Y:A-A;",  // a kept column written afterwards
        "X:" + e39 + ";",                 // a constant
        "X:EMA(C*" + e38 + ",3);",
        "X:-C*" + e38 + ";",
        "DIF:EMA(C*" + e38 + ",12)-EMA(C,26); DEA:EMA(DIF,9); M:(DIF-DEA)*2;",  // the smoothed-difference pass
    };
    std::vector<CALCBAR> bars = BarsOf(Series(5, 10));
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        RunResult r = RunFormula(source, bars);
        ASSERT_TRUE(r.compiled) << r.error.message;
        for (size_t i = 0; i < bars.size(); ++i) EXPECT_TRUE(IsCalcNoData(r.lines[0][i])) << "bar " << i;
    }
    RunResult fits = RunFormula("X:C*" + e37 + ";", bars);
    EXPECT_FLOAT_EQ(fits.lines[0][4], 1e38f);
}

TEST(EngineGuards, AFormulaWhoseWorkWouldPassTheMemoryCapIsRefusedWithAMessage)
{
    // 300 operations over 120,000 bars: 300 x 120,000 x 8 bytes, beyond the cap.
    std::string source = "X:C";
    for (int k = 1; k <= 300; ++k) source += "+" + std::to_string(k);
    source += ";";
    zcalc::Program program;
    zcalc::CompileError error;
    ASSERT_TRUE(zcalc::CompileFormula(source, {}, program, error));
    const int n = 120000;
    ASSERT_GT(zcalc::Evaluator::WorkBytes(program, n), zcalc::Evaluator::kWorkLimit);
    std::vector<CALCBAR> bars = BarsOf(Series(static_cast<size_t>(n), 10));
    zcalc::Evaluator ev;
    ev.SetInput(bars.data(), n, 0);
    std::vector<float> line(zcalc::OutputRoom(n), 5.0f);
    float* out[1] = {line.data()};
    const double params[6] = {};
    EXPECT_EQ(ev.Run(program, params, out, 1), -1);
    EXPECT_FALSE(ev.Error().empty());
    EXPECT_TRUE(IsCalcNoData(line[0]));
    EXPECT_TRUE(IsCalcNoData(line[static_cast<size_t>(n) - 1]));
    // The same formula over fewer bars runs, and a run that goes through leaves no message.
    ev.SetInput(bars.data(), 1000, 0);
    EXPECT_EQ(ev.Run(program, params, out, 1), 0);
    EXPECT_TRUE(ev.Error().empty());
    EXPECT_FLOAT_EQ(line[999], 10 + 300 * 301 / 2);
}

TEST(EngineGuards, AFormulaOfHundredsOfThousandsOfStatementsIsPlannedAndRun)
{
    // Intermediates that nothing reads again, and a chain where each reads the one before: the plan must
    // keep every column a later statement reads. (Planning that looked through all later statements for
    // each one would not finish here.)
    const int statements = 400000;
    std::string source;
    source.reserve(static_cast<size_t>(statements) * 24);
    for (int k = 1; k <= statements / 2; ++k) source += "U" + std::to_string(k) + ":=C+" + std::to_string(k) + ";";
    source += "A0:=C;";
    for (int k = 1; k < statements / 2; ++k) source += "A" + std::to_string(k) + ":=A" + std::to_string(k - 1) + "+1;";
    source += "X:A" + std::to_string(statements / 2 - 1) + "; Y:A1*2; Z:U7;";
    RunResult r = RunFormula(source, BarsOf(Series{10, 11, 12}));
    ASSERT_TRUE(r.compiled) << r.error.message;
    EXPECT_FLOAT_EQ(r.lines[0][2], 12 + statements / 2 - 1);
    EXPECT_FLOAT_EQ(r.lines[1][2], 26);
    EXPECT_FLOAT_EQ(r.lines[2][2], 19);
}

}  // namespace

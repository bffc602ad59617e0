// Hand-made bar series and a runner of formula sources for the formula engine tests.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "libs/ZCalc/calc_records.h"
#include "libs/ZCalc/logic/formula_eval.h"
#include "libs/ZCalc/logic/formula_program.h"

namespace zcalc_test {

// Expected "no value" in tables.
const double ND = std::nan("");

// Year and month are fixed, so bars differ in date only by day. Prices and amount are narrowed to
// float and volume loses its fraction, so an expected value should be worked out from what the bar
// holds, not from the doubles passed in.
inline CALCBAR MakeBar(int day, double open, double high, double low, double close, double vol, double amount)
{
    CALCBAR b{};
    b.time.year = 2024;
    b.time.month = 3;
    b.time.day = static_cast<uint8_t>(day);
    b.open = static_cast<float>(open);
    b.high = static_cast<float>(high);
    b.low = static_cast<float>(low);
    b.close = static_cast<float>(close);
    b.volume = static_cast<uint32_t>(vol);
    b.amount = static_cast<float>(amount);
    return b;
}

// Closes 10 11 12 11 10 10 12; open = close - 0.5, high = close + 1, low = close - 1, volume 100 200 ...
inline std::vector<CALCBAR> SmallSeries()
{
    const double closes[] = {10, 11, 12, 11, 10, 10, 12};
    std::vector<CALCBAR> bars;
    for (int i = 0; i < 7; ++i) {
        double c = closes[i];
        // Amount is close x volume x 100: the first bar has 10 x 100 x 100 = 100000.
        bars.push_back(MakeBar(i + 1, c - 0.5, c + 1, c - 1, c, 100.0 * (i + 1), c * 100.0 * (i + 1) * 100));
    }
    return bars;
}

// Compiles and runs a source; returns line k's values as doubles (NaN for CALC_NODATA).
struct RunResult {
    // Tells only that the source compiled; what Evaluator::Run returns is not kept here. While it
    // is false, lines stays empty, so a test must check it before indexing.
    bool compiled = false;
    zcalc::CompileError error;
    zcalc::Program program;
    std::vector<std::vector<float>> lines;
};

inline RunResult RunFormula(const std::string& source, const std::vector<CALCBAR>& bars,
                            const std::vector<std::string>& paramNames = {}, const std::vector<double>& params = {},
                            double capital = 0)
{
    RunResult r;
    r.compiled = zcalc::CompileFormula(source, paramNames, r.program, r.error);
    if (!r.compiled) return r;
    zcalc::Evaluator ev;
    ev.SetInput(bars.data(), static_cast<int>(bars.size()), capital);
    size_t room = zcalc::OutputRoom(static_cast<int>(bars.size()));
    r.lines.assign(r.program.outputs.size(), std::vector<float>(room, 0.0f));
    std::vector<float*> out;
    // The pointers lead into r.lines, which already has its final size; resizing it after this
    // would leave them dangling.
    for (auto& l : r.lines) out.push_back(l.data());
    std::vector<double> p = params;
    // Run gets six parameters: {24, 6} becomes 24, 6, 0, 0, 0, 0, and a longer list is cut.
    p.resize(6, 0.0);
    ev.Run(r.program, p.data(), out.data(), static_cast<int>(out.size()));
    return r;
}

// NaN equals nothing, itself included, so a missing value has to be tested with std::isnan.
inline double Value(float v) { return IsCalcNoData(v) ? std::nan("") : v; }

}  // namespace zcalc_test

// The formula engine on any text: the compiler and, for a program it accepts, a run over a few bars
// following the plan, in blocks, beside a run of every operation by itself (the same bits);
// or the reader of the formula text format (the user's formula file) and the round trip of what it
// read through the writer.
// Input: [mode: bit 0 the formula text format, bits 1-7 the bars of a block] [bars] text...
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "libs/ZCalc/logic/formula_eval.h"
#include "libs/ZCalc/logic/formula_library.h"
#include "libs/ZCalc/logic/formula_program.h"

namespace {

std::vector<CALCBAR> Bars(int count)
{
    std::vector<CALCBAR> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        CALCBAR& b = bars[static_cast<size_t>(i)];
        b.time = tag_NTime{2024, static_cast<uint8_t>(1 + i / 28 % 12), static_cast<uint8_t>(1 + i % 28), 15, 0, 0};
        const float close = 10.0f + static_cast<float>((i * 7) % 11) - 0.25f * static_cast<float>(i % 3);
        b.open = close - 0.5f;
        b.high = close + 1.0f;
        b.low = close - 1.0f;
        b.close = close;
        b.volume = static_cast<uint32_t>(1000 + 37 * i);
        b.amount = close * static_cast<float>(b.volume) * 100.0f;
        b.value1 = static_cast<int16_t>(i);
    }
    return bars;
}

void CompileAndRun(const std::string& source, int barCount, int blockSize)
{
    static const std::vector<std::string> kParams = {"N", "M", "P1"};
    zcalc::Program program;
    zcalc::CompileError error;
    if (!zcalc::CompileFormula(source, kParams, program, error)) {
        if (error.message.empty()) __builtin_trap();  // a refusal always says why
        return;
    }
    static zcalc::Evaluator evaluator;
    static std::vector<CALCBAR> bars;
    bars = Bars(barCount);
    // Following the plan (operations reading the bars straight, run side by side, lines written in their
    // passes) and every operation by itself over whole columns give the same bits.
    std::vector<std::vector<float>> lines[2];
    for (int plan = 0; plan < 2; ++plan) {
        evaluator.SetInput(bars.data(), barCount, 1.0e6);
        evaluator.SetBlockSize(plan ? blockSize : 0);
        evaluator.SetFusion(plan == 1);
        // Each output in a block of exactly its room, so a write past it is seen.
        lines[plan].assign(program.outputs.size(), std::vector<float>(zcalc::OutputRoom(barCount)));
        std::vector<float*> out;
        for (std::vector<float>& o : lines[plan]) out.push_back(o.data());
        const double params[6] = {5, 12, 3, 0, 0, 0};
        const int rc = evaluator.Run(program, params, out.data(), static_cast<int>(out.size()));
        if (rc != 0 && evaluator.Error().empty()) __builtin_trap();  // a refused run says why
    }
    for (size_t k = 0; k < lines[0].size(); ++k)
        if (std::memcmp(lines[0][k].data(), lines[1][k].data(), lines[0][k].size() * sizeof(float)) != 0)
            __builtin_trap();
}

void ReadFormulaText(const std::string& text)
{
    std::vector<zcalc::FormulaDef> defs;
    int errorLine = 0;
    zcalc::ParseFormulaText(text, defs, &errorLine);
    // What was read is written back and read again: the same definitions, in the same order.
    std::vector<zcalc::FormulaDef> again;
    if (!zcalc::ParseFormulaText(zcalc::FormatFormulaText(defs), again, &errorLine) || again.size() != defs.size())
        __builtin_trap();
    for (size_t i = 0; i < defs.size(); ++i)
        if (again[i].name != defs[i].name || again[i].kind != defs[i].kind) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    if (data[0] & 1)
        ReadFormulaText(text);
    else
        CompileAndRun(text, 1 + data[1] % 64, data[0] >> 1);
    return 0;
}

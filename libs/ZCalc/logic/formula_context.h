// A calculation context: one worker's own input and evaluator over the engine's compiled formulas,
// which it only reads. Parameter values are passed in, never taken from or written into the shared
// formula records, so contexts on several threads may calculate side by side while the formula set
// stays as it is. No windows.h.
#pragma once

#include <vector>

#include "libs/ZCalc/logic/formula_eval.h"
#include "libs/ZCalc/logic/formula_library.h"

namespace zcalc {

class CalcContext {
public:
    explicit CalcContext(const FormulaSet& formulas) : m_formulas(formulas) {}

    // The bars are read in place and stay the caller's until the next input; capital is the tradable
    // share capital in lots (0 unknown). The count taken, -1 for a count below 0 or missing bars.
    int SetInput(const CALCBAR* bars, int count, double capital);
    int BarCount() const { return m_eval.BarCount(); }

    // Runs formula index of the kind over the input with params[0..paramCount) (missing ones 0), and
    // returns output line `line` (BarCount() values, CALC_NODATA where none), kept until the next Calc;
    // null when the formula is missing, not compiled, has no such line, or the run failed.
    const float* Calc(int kind, int index, const float* params, int paramCount, int line = 0);
    // One run for the first lineCount lines (a trading system's four): lines[k] as Calc's line k, null
    // for a line the formula lacks. False, with every line null, where Calc would give null.
    bool CalcLines(int kind, int index, const float* params, int paramCount, int lineCount, const float** lines);

private:
    const FormulaSet& m_formulas;
    Evaluator m_eval;
    std::vector<float> m_line;
    std::vector<float> m_lines;
};

}  // namespace zcalc

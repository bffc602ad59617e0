// The turn-point formula of the recogniser over the formula engine's own core, for the windows-free tests.
#pragma once

#include "analysis/logic/kline_pattern.h"
#include "libs/ZCalc/logic/formula_context.h"
#include "libs/ZCalc/logic/formula_library.h"

class CContextTurnCalc : public IKLineTurnCalc {
public:
    CContextTurnCalc(const zcalc::FormulaSet& formulas, zcalc::CalcContext& context)
        : m_formulas(formulas), m_context(context)
    {}
    const float* TurnLine(const CALCBAR* bars, int count) override
    {
        const int formula = m_formulas.Find(0, "ZXNH");
        if (formula < 0 || m_context.SetInput(bars, count, 0) != count) return nullptr;
        return m_context.Calc(0, formula, nullptr, 0, 0);
    }

private:
    const zcalc::FormulaSet& m_formulas;
    zcalc::CalcContext& m_context;
};

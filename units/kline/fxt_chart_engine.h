// The client's formula engine (CalcInterface, with the special drawings of analysis/) as the K-line
// chart's IChartFormulaEngine. Not windows-free: the engine is the loaded library.
#pragma once

#include "analysis/formula_bridge.h"
#include "libs/ZCalc/calc_interface.h"
#include "units/kline/fxt_chart.h"

namespace units {

class CalcInterfaceFormulas : public IChartFormulaEngine {
public:
    explicit CalcInterfaceFormulas(CalcInterface& calc) : m_calc(calc) {}

    tag_INDEXINFO* GetIndexInfo(uint8_t kind, int number) override { return m_calc.GetIndexInfo(kind, number); }
    tag_INDEXINFO* GetIndexInfo(uint8_t kind, const char* name) override { return m_calc.GetIndexInfo(kind, name); }
    tag_INDEXINFO* Records(uint8_t kind) override { return m_calc[kind]; }
    int RecordCount(uint8_t kind) override { return m_calc.GetIndexNum(kind); }
    float* Allocfloat(uint16_t count) override { return m_calc.Allocfloat(count); }
    void Freefloat(float* data) override { m_calc.Freefloat(data); }
    int InputData(const char* code, int market, int period, const CALCBAR* bars, int count) override {
        return m_calc.InputData(code, market, period, bars, count, 0, 0);
    }
    int Calc(uint8_t kind, int number, float** outputs) override { return m_calc.Calc(kind, number, outputs); }
    const tag_INDEXINFO* SpecialDrawings() override { return SpecialLineTable(); }

private:
    CalcInterface& m_calc;
};

}  // namespace units

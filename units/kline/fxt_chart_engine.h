// The client's formula engine (CalcInterface, with the special drawings of analysis/) as the K-line
// chart's IChartFormulaEngine, and CMarketChart, a chart over a stock table and that engine without a
// unit around it (the benchmarks and the engine tests). Not windows-free: the engine is the loaded library.
#pragma once

#include "analysis/formula_bridge.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "units/kline/logic/fxt_chart.h"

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
    int InputData(const char* code, int market, int period, const CALCBAR* bars, int count) override
    {
        return m_calc.InputData(code, market, period, bars, count, 0, 0);
    }
    int Calc(uint8_t kind, int number, float** outputs) override { return m_calc.Calc(kind, number, outputs); }
    const tag_INDEXINFO* SpecialDrawings() override { return SpecialLineTable(); }

private:
    CalcInterface& m_calc;
};

// A K-line chart on the market's stock table and the client's engine, its bars converted for the engine
// with the given data date; the window hooks do nothing, as there is no window.
class CMarketChart : public CFxtChart {
public:
    CMarketChart(UserIniSettings& user, int batchSize, CalcInterface& calc, CStockDataMgr& table, tag_NTime dataDate)
        : CFxtChart(user, batchSize, false), m_formulas(calc), m_table(table), m_dataDate(dataDate)
    {}
    ~CMarketChart() override { FreeInstances(); }

protected:
    IChartFormulaEngine& Formulas() override { return m_formulas; }
    int StockIndexOf(const char* code, int market) override
    {
        const uint16_t index = m_table.GetStockIndex(code, market);
        return index == 0xFFFF ? -1 : index;
    }
    STOCKRECORD* StockRecordOf(int stockIndex) override { return m_table.GetStockByIndex(stockIndex); }
    bool ConvertBars(const STOCKRECORD& stock, int period, const BARRECORD* bars, CALCBAR* out, int count) override
    {
        return ConvertToOutsideRecords(stock.code, stock.market, period, bars, out, count, m_dataDate, 0) == 1;
    }
    void OnTabStripPlace(const ChartRect&, bool) override {}
    void OnIndexTabSelected(int) override {}
    void OnPaneChangeRefused() override {}
    void OnOverlaysRemoved() override {}

private:
    CalcInterfaceFormulas m_formulas;
    CStockDataMgr& m_table;
    tag_NTime m_dataDate;
};

}  // namespace units

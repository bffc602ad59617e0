// The scheme run's market and calculations in the client: the stock table's records and quotes, the local
// bars through the engine's bar provider (COutsideData::FetchCalcBars, safe for the workers) and one
// CalcWorker of the formula engine a worker.
#pragma once

#include <vector>

#include "analysis/logic/scheme_run.h"
#include "libs/ZCalc/calc_interface.h"

class CStockDataMgr;
class COutsideData;

class CLocalSchemeMarket : public ISchemeMarket {
public:
    CLocalSchemeMarket(CStockDataMgr& table, COutsideData& data, bool quoteHostOnline);
    // On the starting thread before the workers: the ex-rights events are loaded once, and each stock of
    // the scope is looked up with its quote.
    void Prepare(const std::vector<int>& scope);

    bool StockOf(int stock, SelFigureInput& figures, STOCKRECORD& record, QUOTERECORD& quote) override;
    int RangeBars(int stock, int periodCode, int startDate, int endDate, std::vector<CALCBAR>& bars) override;
    int DailyBars(int stock, int count, std::vector<BARRECORD>& bars) override;
    int CalendarBars(int periodCode, std::vector<CALCBAR>& bars) override;

private:
    struct PreparedSchemeStock {
        STOCKRECORD* record = nullptr;
        QUOTERECORD quote{};
        bool isIndex = false;
    };
    const PreparedSchemeStock* Find(int stock) const;

    CStockDataMgr& m_table;
    COutsideData& m_data;
    bool m_online;
    std::vector<int> m_keys;                    // sorted stock indices
    std::vector<PreparedSchemeStock> m_stocks;  // by the position of the key
};

class CWorkerSchemeCalc : public ISchemeCalc {
public:
    explicit CWorkerSchemeCalc(CalcInterface& calc);
    int Input(const CALCBAR* bars, int count) override { return m_worker.InputData(bars, count, 0); }
    const float* Line(int kind, int index, int line, int periodCode) override;
    const float* TurnLine(const CALCBAR* bars, int count) override;

private:
    CalcInterface& m_calc;
    CalcWorker m_worker;
    CalcWorker m_turnWorker;  // its own input: the position test runs between a stock's formulas
    int m_turnFormula;
};

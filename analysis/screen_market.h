// The screening run's market and calculations in the client: the stock table's local bars through the
// engine's bar provider (COutsideData::FetchCalcBars) and one CalcWorker of the formula engine a worker.
#pragma once

#include <vector>

#include "analysis/logic/screen_run.h"
#include "libs/ZCalc/calc_interface.h"

class CStockDataMgr;
class COutsideData;

class CLocalScreenMarket : public IScreenMarket {
public:
    CLocalScreenMarket(CStockDataMgr& table, COutsideData& data, bool quoteHostOnline);
    // On the starting thread before the workers: the ex-rights events are loaded once, and each stock of
    // the scope is looked up with its previous close and capital.
    void Prepare(const std::vector<int>& scope);

    bool Screenable(int stock) override;
    int FetchBars(int stock, int periodCode, bool adjust, bool mergedTrend, std::vector<CALCBAR>& bars,
                  double* capital) override;

private:
    struct PreparedStock {
        void* record = nullptr;  // STOCKRECORD*
        bool screenable = false;
        double capital = 0;
    };
    const PreparedStock* Find(int stock) const;

    CStockDataMgr& m_table;
    COutsideData& m_data;
    bool m_online;
    std::vector<int> m_keys;              // sorted stock indices
    std::vector<PreparedStock> m_stocks;  // by the position of the key
};

class CWorkerScreenCalc : public IScreenCalc {
public:
    explicit CWorkerScreenCalc(CalcInterface& calc) : m_worker(calc) {}
    int Input(const CALCBAR* bars, int count, double capital) override
    {
        return m_worker.InputData(bars, count, capital);
    }
    const float* Calc(int formula, const float* params, int paramCount) override
    {
        return m_worker.Calc(CALC_CONDITION, formula, params, paramCount);
    }

private:
    CalcWorker m_worker;
};

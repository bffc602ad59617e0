// CSmartSelect, smart selection's engine (智能选股): for every A share, the candlestick pattern found at its
// newest daily bar and its trait flag word, computed once per data day and kept in "CleCache.Tmp".
// Windows-free: the stocks' records, quotes and bars come in through ISchemeMarket and the formulas through
// ISchemeCalc, as in the scheme run (analysis/logic/scheme_run.h).
//
// Threads: Start computes the stocks not taken from the cache on all cores (CStockWorkers), each worker
// with its own ISchemeCalc; the starting thread polls Finished()/Done() and may Stop(). The stocks done
// after a stop are a prefix of the list: the stock count is cut there, so the cache written afterwards
// holds the list's first stocks and the next opening appends the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/logic/scheme_run.h"
#include "analysis/logic/screen_run.h"
#include "analysis/logic/smart_select_rules.h"

constexpr int kSmartMaxStocks = 6000;
constexpr int kSmartBars = 200;
constexpr int kSmartPatternBars = 21;
constexpr int kSmartSignalBars = 4;

// What one stock is computed from, fixed before the run.
struct SmartSelectPlan {
    int dataDate = 0;                                               // yyyymmdd of the market data
    int buyFormulas[kSmartBuyFormulas] = {-1, -1, -1, -1, -1, -1};  // kind-1 numbers, -1 missing
    SmartTuning tuning;
};

// One stock's values: skipped (no record, no previous close) gives flags -1, pattern 0, an empty code.
SmartCacheRecord ComputeSmartStock(const SmartSelectPlan& plan, int stock, ISchemeMarket& market, ISchemeCalc& calc,
                                   std::vector<BARRECORD>& bars, std::vector<CALCBAR>& calcBars);

class CSmartSelect {
public:
    using CalcFactory = std::function<std::unique_ptr<ISchemeCalc>()>;

    CSmartSelect() = default;
    ~CSmartSelect();
    CSmartSelect(const CSmartSelect&) = delete;
    CSmartSelect& operator=(const CSmartSelect&) = delete;

    // The stock list (at most 6,000 kept); every slot empty (flags -1).
    void SetStocks(std::vector<int> stocks);
    // Takes the first records of a usable cache into the first slots: their number.
    int ApplyCache(const std::vector<SmartCacheRecord>& records);
    int Known() const { return m_known; }

    // Computes the stocks after the known ones on `threads` workers (0: one per core).
    void Start(const SmartSelectPlan& plan, ISchemeMarket& market, const CalcFactory& makeCalc, int threads);
    bool Finished() const { return m_pool.Finished(); }
    void Stop() { m_pool.Stop(); }
    // Waits for the workers; after a stop the stock count is cut to the stocks done.
    void Join();
    int Done() const { return m_pool.Done(); }
    int ToCompute() const { return m_computeCount; }
    int Threads() const { return m_pool.Threads(); }
    bool Stopped() const { return m_pool.Stopped(); }

    int Count() const { return static_cast<int>(m_stocks.size()); }
    const std::vector<int>& Stocks() const { return m_stocks; }
    const std::vector<int32_t>& Flags() const { return m_flags; }
    const std::vector<int16_t>& Patterns() const { return m_patterns; }
    std::string Code(int slot) const { return m_codes[static_cast<size_t>(slot)]; }

    // The cache file's bytes after a run: the whole file (header and every slot) when nothing was known,
    // else the records of the new slots to append.
    std::vector<uint8_t> CacheBytes(int64_t now, int dataDate) const;

    int StocksWithPattern(int pattern, std::vector<int>& out) const
    {
        return SmartStocksWithPattern(pattern, m_patterns, m_stocks, out);
    }
    int StocksWithTrait(int id, std::vector<int>& out) const
    {
        return SmartStocksWithTrait(id, m_flags, m_stocks, out);
    }

private:
    void Work(int worker, int item);

    std::vector<int> m_stocks;
    std::vector<int32_t> m_flags;
    std::vector<int16_t> m_patterns;
    std::vector<std::string> m_codes;
    int m_known = 0;
    int m_computeCount = 0;
    SmartSelectPlan m_plan;
    ISchemeMarket* m_market = nullptr;
    std::vector<std::unique_ptr<ISchemeCalc>> m_calcs;
    std::vector<std::vector<BARRECORD>> m_bars;
    std::vector<std::vector<CALCBAR>> m_calcBars;
    std::vector<SmartCacheRecord> m_results;  // by item
    std::vector<std::string> m_cachedCodes;   // sorted codes of the known slots
    CStockWorkers m_pool;
};

// A scheme run: every stock of the scope evaluated against a screening scheme on all cores, then the
// ranking conditions resolved over the whole scope. Windows-free: the market and the formula engine come
// in through two interfaces, as in the condition screening (screen_run.h).
//
// Threads: Start reads the index calendar and sets the run up on the calling thread, then starts the
// workers; each takes the next stock, reads its bars through ISchemeMarket (from several workers at once)
// and calculates with its own ISchemeCalc. A stock's verdict and its ranking values are kept at its place
// in the scope; after the scan the ranking lists are built in scope order, so equal values fall in the same
// order whatever the number of threads.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "analysis/logic/kline_pattern.h"
#include "analysis/logic/sel_scheme.h"

class ISchemeMarket {
public:
    // The stock's record and current quote, whether it is an index, and the day's trading minutes so far
    // and its average volume a minute (量比). False when there is no record.
    virtual bool StockOf(int stock, SelFigureInput& figures, STOCKRECORD& record, QUOTERECORD& quote) = 0;
    // The stock's bars of the period dated within [startDate, endDate] (yyyymmdd), adjusted as the engine
    // adjusts them, oldest first. The count.
    virtual int RangeBars(int stock, int periodCode, int startDate, int endDate, std::vector<CALCBAR>& bars) = 0;
    // The newest `count` daily bars, forward-adjusted for capital changes, oldest first. The count read.
    virtual int DailyBars(int stock, int count, std::vector<BARRECORD>& bars) = 0;
    // The index calendar: all bars of "999999" (market 1) of the period, oldest first.
    virtual int CalendarBars(int periodCode, std::vector<CALCBAR>& bars) = 0;

protected:
    ~ISchemeMarket() = default;
};

class ISchemeCalc : public IKLineTurnCalc {
public:
    virtual ~ISchemeCalc() = default;
    virtual int Input(const CALCBAR* bars, int count) = 0;
    // Output line `line` of formula `index` of the kind over the input, with the formula's parameter values
    // of the period: a value a bar, kept until the next call; null when it is missing or failed.
    virtual const float* Line(int kind, int index, int line, int periodCode) = 0;
};

// What the run fixes before the scan.
struct SchemePlan {
    std::vector<CSelCondition> conditions;
    std::vector<int> rankingNumbers;
    bool any = false;
    int periodCode = 4;
    int startDate = 0, endDate = 0;
    int newerBars = 0;  // calendar bars after the end date
    int capacity = 0;   // calendar bars within the dates, plus 500
    bool needs[kSelKinds] = {};
};
// Dates, calendar, capacity and needs of a run of the scheme (with at least one condition).
SchemePlan PlanSchemeRun(const CSelScheme& scheme, int periodCode, ISchemeMarket& market);

// One stock: whether it is a hit; its ranking values (CALC_NODATA where none), one per ranking condition.
bool EvaluateSchemeStock(const SchemePlan& plan, int stock, ISchemeMarket& market, ISchemeCalc& calc,
                         std::vector<float>& rankValues);

class CSchemeRun {
public:
    using CalcFactory = std::function<std::unique_ptr<ISchemeCalc>()>;

    CSchemeRun() = default;
    ~CSchemeRun();
    CSchemeRun(const CSchemeRun&) = delete;
    CSchemeRun& operator=(const CSchemeRun&) = delete;

    // Plans the run on the calling thread and starts `threads` workers (0: one per core).
    void Start(const CSelScheme& scheme, int periodCode, std::vector<int> scope, ISchemeMarket& market,
               const CalcFactory& makeCalc, int threads);
    bool Finished() const { return m_running.load() == 0; }
    void Join();
    void Stop() { m_stop.store(true); }
    bool Stopped() const { return m_stop.load(); }
    int Done() const { return m_done.load(); }
    int HitCount() const { return m_hits.load(); }
    int ScopeSize() const { return static_cast<int>(m_scope.size()); }
    int Threads() const { return static_cast<int>(m_workers.size()); }
    bool Ranks() const { return !m_plan.rankingNumbers.empty(); }
    // After Join: the stocks selected, ranking resolved; empty after a stop.
    std::vector<int> Result() const;

    static std::vector<int> RunAll(const CSelScheme& scheme, int periodCode, const std::vector<int>& scope,
                                   ISchemeMarket& market, const CalcFactory& makeCalc, int threads);

private:
    void Work(ISchemeCalc* calc);

    SchemePlan m_plan;
    ISchemeMarket* m_market = nullptr;
    std::vector<int> m_scope;
    std::vector<uint8_t> m_verdicts;
    std::vector<float> m_rankValues;  // scope size x ranking conditions
    std::vector<std::unique_ptr<ISchemeCalc>> m_calcs;
    std::vector<std::thread> m_workers;
    std::atomic<int> m_next{0};
    std::atomic<int> m_done{0};
    std::atomic<int> m_hits{0};
    std::atomic<int> m_running{0};
    std::atomic<bool> m_stop{false};
};

// The formula engine beside plain C++ loops that compute the same values over the same bars, in one run:
// MA5, MA20, EMA12, MACD, RSI14, KDJ, BOLL and CROSS(MA5,MA20) over a seeded market (by default 5,000 series
// of 2,500 day bars), the engine the way the client drives it (the bars handed in, then the formula
// run), formulas compiled once; each series' best of five rounds (a round preempted on a loaded machine
// spoils only the series it was preempted in), pinned to one core. Ratios engine/loop with the
// input step and without it, and engine/array: the same loops over arrays of doubles of the closes (highs
// and lows), the limit. Every value of every line is checked against the loop's.
// Built natively (the engine's pure core) and for Windows (ZCalc.dll through CalcInterface).
//   formula_bench [series] [bars] [core] [indicator]
// Under Windows, "formula_bench --market [home folder to keep]" also runs the cross condition over the
// full fixture market with the bars read through the client's bar reader, beside a plain read of the files.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "libs/ZCalc/calc_records.h"
#include "tools/fixture/fixture_random.h"

#ifdef _WIN32
#include <windows.h>

#include "bench/bench_market.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "libs/ZCalc/calc_interface.h"
#include "core/console_shell.h"
#else
#include <sched.h>
#include <time.h>

#include "libs/ZCalc/logic/formula_eval.h"
#include "libs/ZCalc/logic/formula_library.h"
#endif

namespace {

const float kNoData = CalcNoData();

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The one pass's clock: natively the thread's processor time, which a loaded machine's other programs do not
// lengthen; under Windows the wall clock (its thread times count in ticks of the scheduler).
#ifdef _WIN32
const char kPassClock[] = "wall clock";
double PassNow() { return Now(); }
#else
const char kPassClock[] = "the thread's processor time";
double PassNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}
#endif

bool PinToCore(int core)
{
#ifdef _WIN32
    return SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << core) != 0;
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
#endif
}

// --- The market: random walks with intraday ranges, a one-price day now and then. ---

void MakeSeries(int index, int n, std::vector<CALCBAR>& bars)
{
    fixture::Random r(static_cast<unsigned long long>(index) * 2654435761ULL + 7);
    double price = 2 + 200 * r.Real(0.0, 1.0);
    bars.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CALCBAR& b = bars[static_cast<size_t>(i)];
        std::memset(&b, 0, sizeof b);
        b.time = tag_NTime{static_cast<uint16_t>(2000 + i / 250),
                           static_cast<uint8_t>(1 + i / 21 % 12),
                           static_cast<uint8_t>(1 + i % 21),
                           0,
                           0,
                           0};
        const double open = price;
        double close = std::max(0.01, std::round(price * (1 + (r.Real(0.0, 1.0) - 0.5) * 0.06) * 100) / 100);
        b.open = static_cast<float>(open);
        b.close = static_cast<float>(close);
        if (r.Next() % 50 == 0) {
            b.open = b.high = b.low = b.close;
        } else {
            b.high = static_cast<float>(std::max(open, close) * (1 + r.Real(0.0, 1.0) * 0.02));
            b.low = static_cast<float>(std::min(open, close) * (1 - r.Real(0.0, 1.0) * 0.02));
        }
        b.volume = 100 + r.Next() % 2000000;
        b.amount = static_cast<float>(b.volume * 100.0 * close);
        price = close;
    }
}

// --- Plain loops, written for speed, over two sources: the caller's bars (the 35-byte records the engine
// reads too) and plain arrays of doubles, one a field (the limit: what a program that keeps its closes in
// an array of its own can do). The same code reads both, so the two give the same values. ---

// The caller's packed bars.
struct BarSource {
    const CALCBAR* b;
    double C(int i) const { return b[i].close; }
    float H(int i) const { return b[i].high; }
    float L(int i) const { return b[i].low; }
};

// The closes, highs and lows as arrays of doubles.
struct ArraySource {
    const double* close;
    const double* high;
    const double* low;
    double C(int i) const { return close[i]; }
    float H(int i) const { return static_cast<float>(high[i]); }
    float L(int i) const { return static_cast<float>(low[i]); }
};

template <class S>
void PlainMa(const S& b, int n, int len, float* const* out)
{
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += b.C(i);
        if (i >= len) sum -= b.C(i - len);
        out[0][i] = i + 1 >= len ? static_cast<float>(sum / len) : kNoData;
    }
}

template <class S>
void PlainEma(const S& b, int n, int len, float* const* out)
{
    const double w = 2.0 / (len + 1);
    double y = b.C(0);
    out[0][0] = static_cast<float>(y);
    for (int i = 1; i < n; ++i) {
        y = w * b.C(i) + (1 - w) * y;
        out[0][i] = static_cast<float>(y);
    }
}

template <class S>
void PlainMacd(const S& b, int n, float* const* out)
{
    const double w12 = 2.0 / 13, w26 = 2.0 / 27, w9 = 2.0 / 10;
    double e12 = b.C(0), e26 = b.C(0), d = 0, a = 0;
    for (int i = 0; i < n; ++i) {
        double c = b.C(i);
        if (i) {
            e12 = w12 * c + (1 - w12) * e12;
            e26 = w26 * c + (1 - w26) * e26;
        }
        d = e12 - e26;
        a = i ? w9 * d + (1 - w9) * a : d;
        out[0][i] = static_cast<float>(d);
        out[1][i] = static_cast<float>(a);
        out[2][i] = static_cast<float>((d - a) * 2);
    }
}

template <class S>
void PlainRsi(const S& b, int n, int len, float* const* out)
{
    const double w = 1.0 / len;
    double up = 0, all = 0;
    out[0][0] = kNoData;
    for (int i = 1; i < n; ++i) {
        double move = static_cast<double>(b.C(i)) - b.C(i - 1);
        double gain = move > 0 ? move : 0, abs = std::fabs(move);
        if (i == 1) {
            up = gain;
            all = abs;
        } else {
            up = w * gain + (1 - w) * up;
            all = w * abs + (1 - w) * all;
        }
        out[0][i] = all != 0 ? static_cast<float>(up / all * 100) : kNoData;
    }
}

template <class S>
void PlainKdj(const S& b, int n, float* const* out)
{
    const int len = 9;
    const double w = 1.0 / 3;
    double kv = 0, dv = 0;
    bool started = false;
    for (int i = 0; i < n; ++i) {
        if (i + 1 < len) {
            out[0][i] = out[1][i] = out[2][i] = kNoData;
            continue;
        }
        float hh = b.H(i), ll = b.L(i);
        for (int m = i - len + 1; m < i; ++m) {
            const float h = b.H(m), l = b.L(m);
            hh = std::max(hh, h);
            ll = std::min(ll, l);
        }
        if (hh == ll) {
            out[0][i] = out[1][i] = out[2][i] = kNoData;
            continue;
        }
        double rsv = (b.C(i) - static_cast<double>(ll)) / (static_cast<double>(hh) - ll) * 100;
        kv = started ? w * rsv + (1 - w) * kv : rsv;
        dv = started ? w * kv + (1 - w) * dv : kv;
        started = true;
        out[0][i] = static_cast<float>(kv);
        out[1][i] = static_cast<float>(dv);
        out[2][i] = static_cast<float>(3 * kv - 2 * dv);
    }
}

// Sums shifted by the first close keep the squares small.
template <class S>
void PlainBoll(const S& b, int n, float* const* out)
{
    const int len = 20;
    const double k = b.C(0);
    double s1 = 0, s2 = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        const double c = b.C(i), e = c - k;
        sum += c;
        s1 += e;
        s2 += e * e;
        if (i >= len) {
            const double o = b.C(i - len), f = o - k;
            sum -= o;
            s1 -= f;
            s2 -= f * f;
        }
        if (i + 1 < len) {
            out[0][i] = out[1][i] = out[2][i] = kNoData;
            continue;
        }
        const double ma = sum / len;
        const double sd = std::sqrt(std::max(0.0, s2 - s1 * s1 / len) / (len - 1));
        out[0][i] = static_cast<float>(ma);
        out[1][i] = static_cast<float>(ma + 2 * sd);
        out[2][i] = static_cast<float>(ma - 2 * sd);
    }
}

template <class S>
void PlainCross(const S& b, int n, float* const* out)
{
    double s5 = 0, s20 = 0, prev5 = 0, prev20 = 0;
    for (int i = 0; i < n; ++i) {
        double c = b.C(i);
        s5 += c;
        s20 += c;
        if (i >= 5) s5 -= b.C(i - 5);
        if (i >= 20) s20 -= b.C(i - 20);
        double m5 = s5 / 5, m20 = s20 / 20;
        if (i < 19)
            out[0][i] = kNoData;
        else
            out[0][i] = (i > 19 && m5 > m20 && prev5 <= prev20) ? 1.0f : 0.0f;
        prev5 = m5;
        prev20 = m20;
    }
}

// The bench's own formulas beside the built-in MACD, KDJ and BOLL.
const char kBenchFormulas[] = "#FORMULA\r\nKIND=0\r\nNAME=BMA5\r\nSOURCE:\r\nM:MA(C,5);\r\n#END\r\n"
                              "#FORMULA\r\nKIND=0\r\nNAME=BMA20\r\nSOURCE:\r\nM:MA(C,20);\r\n#END\r\n"
                              "#FORMULA\r\nKIND=0\r\nNAME=BEMA12\r\nSOURCE:\r\nE:EMA(C,12);\r\n#END\r\n"
                              "#FORMULA\r\nKIND=0\r\nNAME=BRSI14\r\nSOURCE:\r\nLC:=REF(C,1);\r\nR:SMA(MAX(C-LC,0),14,1)"
                              "/SMA(ABS(C-LC),14,1)*100;\r\n#END\r\n"
                              "#FORMULA\r\nKIND=1\r\nNAME=BCROSS\r\nSOURCE:\r\nCROSS(MA(C,5),MA(C,20));\r\n#END\r\n";

// The engine as the client drives it: the bars handed in (read in place), then a run.
#ifdef _WIN32
class Engine {
public:
    bool Init()
    {
        m_folder = fixture::MakeTempFolder("formulabench_engine");
        FILE* f = fopen((m_folder + "UserFormula.txt").c_str(), "wb");
        if (!f) return false;
        fputs(kBenchFormulas, f);
        fclose(f);
        return m_calc.Init(m_folder.c_str(), m_folder.c_str(), "", "") == 1;
    }
    ~Engine()
    {
        for (float* p : m_out) m_calc.Freefloat(p);
        if (!m_folder.empty()) fixture::RemoveFolder(m_folder);
    }
    int Find(int kind, const char* name) { return m_calc.GetIndexNo(static_cast<uint8_t>(kind), name); }
    void Prepare(int bars)
    {
        for (float*& p : m_out) {
            m_calc.Freefloat(p);
            p = m_calc.Allocfloat(static_cast<uint16_t>(bars));
        }
    }
    int Input(const CALCBAR* bars, int n) { return m_calc.InputData("600000", 1, 4, bars, n, 0, 0); }
    int Calc(int kind, int index) { return m_calc.Calc(static_cast<uint8_t>(kind), index, m_out); }
    float* const* Lines() const { return m_out; }

private:
    CalcInterface m_calc;
    std::string m_folder;
    float* m_out[16] = {};
};
#else
class Engine {
public:
    bool Init()
    {
        m_set.Load(kBenchFormulas);
        return true;
    }
    int Find(int kind, const char* name) { return m_set.Find(kind, name); }
    void Prepare(int bars)
    {
        for (int k = 0; k < 3; ++k) {
            m_lines[k].assign(zcalc::OutputRoom(bars), 0.0f);
            m_out[k] = m_lines[k].data();
        }
    }
    // What InputData does: the evaluator reads the caller's bars in place.
    int Input(const CALCBAR* bars, int n)
    {
        m_eval.SetInput(bars, n, 0);
        return n;
    }
    int Calc(int kind, int index)
    {
        const zcalc::Program* prog = m_set.ProgramOf(kind, index);
        const tag_INDEXINFO* rec = m_set.Record(kind, index);
        if (!prog || !rec) return -1;
        double params[CALC_MAX_PARAMS] = {};
        for (int p = 0; p < rec->paramCount && p < CALC_MAX_PARAMS; ++p) params[p] = rec->params[p].value[4];
        return m_eval.Run(*prog, params, m_out, static_cast<int>(prog->outputs.size()));
    }
    float* const* Lines() const { return m_out; }

private:
    zcalc::FormulaSet m_set;
    zcalc::Evaluator m_eval;
    std::vector<float> m_lines[3];
    float* m_out[16] = {};
};
#endif

struct Indicator {
    const char* name;
    int kind;
    const char* formula;
    int lines;
    void (*plain)(const BarSource&, int, float* const*);
    void (*plainArrays)(const ArraySource&, int, float* const*);
    int index = -1;
    // Each series' best time over the rounds: with the input step, the run alone, the two loops.
    std::vector<double> bestWith{}, bestCalc{}, bestPlain{}, bestArray{};
    double totalWith = 0, totalCalc = 0, totalPlain = 0, totalArray = 0;  // sums of those
    long long checked = 0, differing = 0, arraysDiffering = 0;
    double worst = 0;
};

template <class S>
void Ma5(const S& b, int n, float* const* o)
{
    PlainMa(b, n, 5, o);
}
template <class S>
void Ma20(const S& b, int n, float* const* o)
{
    PlainMa(b, n, 20, o);
}
template <class S>
void Ema12(const S& b, int n, float* const* o)
{
    PlainEma(b, n, 12, o);
}
template <class S>
void Rsi14(const S& b, int n, float* const* o)
{
    PlainRsi(b, n, 14, o);
}

// Engine and loop agree on a value: both no value, or within float rounding of the larger.
bool Agree(float e, float p, double& worst)
{
    if (IsCalcNoData(e) || IsCalcNoData(p)) return IsCalcNoData(e) == IsCalcNoData(p);
    const double d = std::fabs(static_cast<double>(e) - p) / std::max({1.0, std::fabs(static_cast<double>(p))});
    worst = std::max(worst, d);
    return d <= 1e-5;
}

// One formula over every series once, as a screening pays it: each series made afresh, then the engine (its
// input step and its run) and the loop over arrays of doubles (the closes, highs and lows copied into them
// first) in turn, which one comes first alternating from series to series; the times summed over the pass, no
// best of rounds. The engine's values are checked again against the array loop's.
void OnePass(Engine& engine, Indicator* indicators, int indicatorCount, int series, int barCount, const char* only)
{
    std::vector<CALCBAR> bars;
    std::vector<double> closes, highs, lows;
    std::vector<float> lines[3];
    float* out[3];
    for (int k = 0; k < 3; ++k) {
        lines[k].assign(static_cast<size_t>(barCount) * 6 + 1, 0.0f);
        out[k] = lines[k].data();
    }
    printf("one pass over the %d series, as a screening pays it (input included, no best of rounds; %s):\n", series,
           kPassClock);
    printf("%-16s %10s %10s %9s %10s\n", "formula", "engine ms", "array ms", "/array", "values");
    for (int at = 0; at < indicatorCount; ++at) {
        Indicator& ind = indicators[at];
        if (only && std::strcmp(only, ind.name)) continue;
        double engineTime = 0, arrayTime = 0;
        long long differing = 0;
        double worst = 0;
        for (int s = 0; s < series; ++s) {
            MakeSeries(s, barCount, bars);
            auto runEngine = [&] {
                const double t0 = PassNow();
                engine.Input(bars.data(), barCount);
                const int rc = engine.Calc(ind.kind, ind.index);
                engineTime += PassNow() - t0;
                return rc;
            };
            auto runArrays = [&] {
                const double t0 = PassNow();
                closes.resize(bars.size());
                highs.resize(bars.size());
                lows.resize(bars.size());
                for (size_t i = 0; i < bars.size(); ++i) {
                    closes[i] = bars[i].close;
                    highs[i] = bars[i].high;
                    lows[i] = bars[i].low;
                }
                ind.plainArrays(ArraySource{closes.data(), highs.data(), lows.data()}, barCount, out);
                arrayTime += PassNow() - t0;
            };
            int rc = 0;
            if (s % 2) {
                runArrays();
                rc = runEngine();
            } else {
                rc = runEngine();
                runArrays();
            }
            for (int k = 0; k < ind.lines; ++k)
                for (int i = 0; i < barCount; ++i)
                    if (rc != 0 || !Agree(engine.Lines()[k][i], out[k][i], worst)) ++differing;
        }
        printf("%-16s %10.1f %10.1f %9.2f %10s\n", ind.name, engineTime * 1000, arrayTime * 1000,
               engineTime / arrayTime, differing ? "DIFFER" : "agree");
    }
    printf("goal in one pass: MA, MACD and BOLL within 1.3 of the loop over arrays of doubles\n");
}

#ifdef _WIN32
// The cross condition over the full fixture market, the bars read through the client's bar reader.
int MarketRun(int argc, char** argv)
{
    BenchBarMarket home("formula_bench");
    if (!home.Load(argc, argv, "formulabench")) return 1;
    CStockDataMgr& table = home.table;
    BenchEngine bench(table, "formulabench_engine");
    CalcInterface& calc = bench.calc;
    calc.RegisterDataIO(DataIOCallback);
    const int total = home.total;
    std::vector<BARRECORD> raw(4096);
    const std::vector<std::string>& paths = home.paths;
    double bestPlain = 1e9, bestEngine = 1e9;
    for (int round = 0; round < 3; ++round) {
        double t0 = Seconds();
        long long plainBars = 0;
        for (const std::string& p : paths) plainBars += PlainRead(p, raw);
        double plainTime = Seconds() - t0;
        t0 = Seconds();
        long long engineBars = 0;
        int signals = 0;
        int cross = calc.GetIndexNo(1, "均线金叉");
        for (int i = 0; i < total; ++i) {
            const STOCKRECORD* stock = table.GetStockByIndex(i);
            int n = calc.InputDataInfo(stock->code, stock->market, 4, -1, 0, 0);
            if (n < 1) continue;
            float* lines[16] = {};
            lines[0] = calc.Allocfloat(static_cast<uint16_t>(n));
            if (calc.Calc(1, cross, lines) == 0 && !IsCalcNoData(lines[0][n - 1]) && std::fabs(lines[0][n - 1]) > 0.1)
                ++signals;
            calc.Freefloat(lines[0]);
            engineBars += n;
        }
        double engineTime = Seconds() - t0;
        bestPlain = std::min(bestPlain, plainTime);
        bestEngine = std::min(bestEngine, engineTime);
        printf("round %d: plain read %lld bars %.1f ms; InputDataInfo + Calc of the cross %lld bars %.1f ms "
               "(%d stocks signal); ratio %.2f\n",
               round, plainBars, plainTime * 1000, engineBars, engineTime * 1000, signals, engineTime / plainTime);
    }
    printf("best: plain %.1f ms, screening %.1f ms, ratio %.2f (goal: within 2)\n", bestPlain * 1000, bestEngine * 1000,
           bestEngine / bestPlain);
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    if (argc > 1 && !std::strcmp(argv[1], "--market")) return MarketRun(argc, argv);
#endif
    const int series = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int barCount = argc > 2 ? std::min(32767, std::max(30, std::atoi(argv[2]))) : 2500;
    const int core = argc > 3 ? std::atoi(argv[3]) : 1;
    const char* only = argc > 4 ? argv[4] : nullptr;  // one indicator by name, for a profiler
    if (!PinToCore(core)) printf("could not pin to core %d\n", core);
    Engine engine;
    if (!engine.Init()) return 1;
    Indicator indicators[] = {
        {"MA5", 0, "BMA5", 1, Ma5, Ma5},
        {"MA20", 0, "BMA20", 1, Ma20, Ma20},
        {"EMA12", 0, "BEMA12", 1, Ema12, Ema12},
        {"MACD", 0, "MACD", 3, PlainMacd, PlainMacd},
        {"RSI14", 0, "BRSI14", 1, Rsi14, Rsi14},
        {"KDJ", 0, "KDJ", 3, PlainKdj, PlainKdj},
        {"BOLL", 0, "BOLL", 3, PlainBoll, PlainBoll},
        {"CROSS(MA5,MA20)", 1, "BCROSS", 1, PlainCross, PlainCross},
    };
    for (Indicator& ind : indicators) {
        ind.index = engine.Find(ind.kind, ind.formula);
        if (ind.index < 0) {
            printf("no formula %s\n", ind.formula);
            return 1;
        }
    }
    engine.Prepare(barCount);
    std::vector<float> plainLines[3];
    float* plainOut[3];
    for (int k = 0; k < 3; ++k) {
        plainLines[k].assign(static_cast<size_t>(barCount) * 6 + 1, 0.0f);
        plainOut[k] = plainLines[k].data();
    }
    std::vector<float> arrayLines[3];
    float* arrayOut[3];
    for (int k = 0; k < 3; ++k) {
        arrayLines[k].assign(static_cast<size_t>(barCount) * 6 + 1, 0.0f);
        arrayOut[k] = arrayLines[k].data();
    }
    std::vector<CALCBAR> bars;
    std::vector<double> closes, highs, lows;
    const int kRounds = 5;
    const size_t count = static_cast<size_t>(series);
    for (Indicator& ind : indicators)
        for (std::vector<double>* v : {&ind.bestWith, &ind.bestCalc, &ind.bestPlain, &ind.bestArray})
            v->assign(count, 1e30);
    std::vector<double> bestInput(count, 1e30);  // per series, the best input step of any run
    for (int round = 0; round < kRounds; ++round) {
        for (int s = 0; s < series; ++s) {
            const size_t at = static_cast<size_t>(s);
            MakeSeries(s, barCount, bars);  // the caller's bars, fresh in the cache as after a conversion
            const BarSource b{bars.data()};
            closes.resize(bars.size());
            highs.resize(bars.size());
            lows.resize(bars.size());
            for (size_t i = 0; i < bars.size(); ++i) {
                closes[i] = bars[i].close;
                highs[i] = bars[i].high;
                lows[i] = bars[i].low;
            }
            const ArraySource a{closes.data(), highs.data(), lows.data()};
            for (Indicator& ind : indicators) {
                if (only && std::strcmp(only, ind.name)) continue;
                const double t0 = Now();
                engine.Input(bars.data(), barCount);
                const double t1 = Now();
                const int rc = engine.Calc(ind.kind, ind.index);
                const double t2 = Now();
                ind.plain(b, barCount, plainOut);
                const double t3 = Now();
                ind.plainArrays(a, barCount, arrayOut);
                const double t4 = Now();
                ind.bestWith[at] = std::min(ind.bestWith[at], t2 - t0);
                ind.bestCalc[at] = std::min(ind.bestCalc[at], t2 - t1);
                ind.bestPlain[at] = std::min(ind.bestPlain[at], t3 - t2);
                ind.bestArray[at] = std::min(ind.bestArray[at], t4 - t3);
                bestInput[at] = std::min(bestInput[at], t1 - t0);
                if (round) continue;
                for (int k = 0; k < ind.lines; ++k)
                    for (int i = 0; i < barCount; ++i) {
                        ++ind.checked;
                        if (rc != 0 || !Agree(engine.Lines()[k][i], plainOut[k][i], ind.worst)) ++ind.differing;
                        if (std::memcmp(&plainOut[k][i], &arrayOut[k][i], sizeof(float)) != 0) ++ind.arraysDiffering;
                    }
            }
        }
    }
    double input = 0;
    for (double t : bestInput) input += t < 1e30 ? t : 0;
    for (Indicator& ind : indicators)
        for (size_t at = 0; at < count; ++at) {
            if (ind.bestWith[at] >= 1e30) continue;  // not run (one indicator asked for)
            ind.totalWith += ind.bestWith[at];
            ind.totalCalc += ind.bestCalc[at];
            ind.totalPlain += ind.bestPlain[at];
            ind.totalArray += ind.bestArray[at];
        }
    printf("%d series x %d bars, each series' best of %d rounds, core %d\n", series, barCount, kRounds, core);
    printf("%-16s %10s %10s %10s %10s %9s %9s %9s %12s %10s\n", "formula", "engine ms", "calc ms", "loop ms",
           "array ms", "ratio", "calc/loop", "/array", "values", "worst diff");
    for (const Indicator& ind : indicators)
        printf("%-16s %10.1f %10.1f %10.1f %10.1f %9.2f %9.2f %9.2f %12s %10.2g\n", ind.name, ind.totalWith * 1000,
               ind.totalCalc * 1000, ind.totalPlain * 1000, ind.totalArray * 1000, ind.totalWith / ind.totalPlain,
               ind.totalCalc / ind.totalPlain, ind.totalWith / ind.totalArray,
               ind.differing         ? "DIFFER"
               : ind.arraysDiffering ? "ARRAYS DIFFER"
                                     : "agree",
               ind.worst);
    printf("%-16s %10.1f   (the input step alone, per formula run: included in 'engine')\n", "input", input * 1000);
    printf("goal: each ratio within 1.5 of the loop over the bars (the input step included); against the loop over\n"
           "arrays of doubles (/array, the limit): MA, EMA, MACD and BOLL within 1.3, the rest within 1.5\n");
    OnePass(engine, indicators, static_cast<int>(std::size(indicators)), series, barCount, only);
    return 0;
}

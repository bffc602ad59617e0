// The formula engine over the full synthetic market (5,000 stocks x 2,500 day bars), in one process:
// MA(C,20), EMA(C,12), MACD, RSI(14), KDJ and a two-average cross condition through InputData + Calc,
// beside plain loops of the same formulas over the same bars; then the cross condition over the whole
// market with the bars read through the client's bar reader (InputDataInfo), beside a plain read of
// the bar files. formula_bench [home folder to reuse]
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "tools/console_shell.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

const float kNoData = CalcNoData();

// --- Plain loops, written for speed over the engine's input bars. ---
void PlainMa(const CALCBAR* b, int n, int len, float* out) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += b[i].close;
        if (i >= len) sum -= b[i - len].close;
        out[i] = i + 1 >= len ? static_cast<float>(sum / len) : kNoData;
    }
}

void PlainEma(const CALCBAR* b, int n, int len, float* out) {
    const double w = 2.0 / (len + 1);
    double y = b[0].close;
    out[0] = static_cast<float>(y);
    for (int i = 1; i < n; ++i) {
        y = w * b[i].close + (1 - w) * y;
        out[i] = static_cast<float>(y);
    }
}

void PlainMacd(const CALCBAR* b, int n, float* dif, float* dea, float* macd) {
    const double w12 = 2.0 / 13, w26 = 2.0 / 27, w9 = 2.0 / 10;
    double e12 = b[0].close, e26 = b[0].close, d = 0, a = 0;
    for (int i = 0; i < n; ++i) {
        double c = b[i].close;
        if (i) {
            e12 = w12 * c + (1 - w12) * e12;
            e26 = w26 * c + (1 - w26) * e26;
        }
        d = e12 - e26;
        a = i ? w9 * d + (1 - w9) * a : d;
        dif[i] = static_cast<float>(d);
        dea[i] = static_cast<float>(a);
        macd[i] = static_cast<float>((d - a) * 2);
    }
}

void PlainRsi(const CALCBAR* b, int n, int len, float* out) {
    const double w = 1.0 / len;
    double up = 0, all = 0;
    out[0] = kNoData;
    for (int i = 1; i < n; ++i) {
        double move = b[i].close - b[i - 1].close;
        double gain = move > 0 ? move : 0, abs = std::fabs(move);
        if (i == 1) {
            up = gain;
            all = abs;
        } else {
            up = w * gain + (1 - w) * up;
            all = w * abs + (1 - w) * all;
        }
        out[i] = all != 0 ? static_cast<float>(up / all * 100) : kNoData;
    }
}

void PlainKdj(const CALCBAR* b, int n, float* k, float* d, float* j) {
    const int len = 9;
    double kv = 0, dv = 0;
    bool started = false;
    for (int i = 0; i < n; ++i) {
        if (i + 1 < len) {
            k[i] = d[i] = j[i] = kNoData;
            continue;
        }
        float hh = b[i].high, ll = b[i].low;
        for (int m = i - len + 1; m < i; ++m) {
            hh = std::max(hh, b[m].high);
            ll = std::min(ll, b[m].low);
        }
        if (hh == ll) {
            k[i] = d[i] = j[i] = kNoData;
            continue;
        }
        double rsv = (b[i].close - ll) / static_cast<double>(hh - ll) * 100;
        kv = started ? (rsv + 2 * kv) / 3 : rsv;
        dv = started ? (kv + 2 * dv) / 3 : kv;
        started = true;
        k[i] = static_cast<float>(kv);
        d[i] = static_cast<float>(dv);
        j[i] = static_cast<float>(3 * kv - 2 * dv);
    }
}

void PlainCross(const CALCBAR* b, int n, float* out) {
    double s5 = 0, s10 = 0, prev5 = 0, prev10 = 0;
    for (int i = 0; i < n; ++i) {
        double c = b[i].close;
        s5 += c;
        s10 += c;
        if (i >= 5) s5 -= b[i - 5].close;
        if (i >= 10) s10 -= b[i - 10].close;
        double m5 = s5 / 5, m10 = s10 / 10;
        if (i < 9) out[i] = kNoData;
        else out[i] = (i > 9 && m5 > m10 && prev5 <= prev10) ? 1.0f : 0.0f;
        prev5 = m5;
        prev10 = m10;
    }
}


// A shell with no frame and no link: the bench only reads.
class BenchShell : public IOutsideShell {
public:
    bool HasMainFrame() override { return false; }
    bool PostToMainFrame(unsigned, uintptr_t, intptr_t) override { return false; }
    intptr_t SendToMainFrame(unsigned, uintptr_t, intptr_t) override { return 0; }
    bool TradingBarMaximised() override { return false; }
    void SetPendingTradingText(const char*) override {}
    bool QuoteLinkOnline() override { return false; }
    uint16_t RequestLibraryQuotes(const uint8_t*, int) override { return 0; }
};

struct Timed {
    const char* name;
    int kind;
    int index;
    double engine = 0, plain = 0;       // this round
    double bestEngine = 1e9, bestPlain = 1e9;
    double checkDiff = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const bool reuse = argc > 1;
    std::string home = reuse ? argv[1] : fixture::MakeTempFolder("formulabench");
    if (!home.empty() && home.back() != '\\') home += '\\';
    fixture::Options options;
    if (!EnsureFullMarket(home, reuse, options))
        return 1;
    strncpy(HomeFolder, home.c_str(), sizeof(HomeFolder) - 1);
    strncpy(UserFolder, fixture::UserFolderOf(home).c_str(), sizeof(UserFolder) - 1);
    strncpy(DataFolder, fixture::DataFolderOf(home).c_str(), sizeof(DataFolder) - 1);
    TodayDate = options.dataDate;
    ConsoleShell console("formula_bench");
    AttachShellHost(&console);
    CCapitalTable capital;
    CStockDataMgr table;
    table.SetCapitalTable(&capital);
    if (!table.LoadStockTables(false)) return 1;
    capital.LoadGbbq();
    g_StockData = &table;
    BenchShell shell;
    COutsideData outside(table, shell);
    InstallOutsideData(&outside);

    // The bench's own formulas beside the built-in MACD, KDJ and cross condition.
    std::string engineFolder = fixture::MakeTempFolder("formulabench_engine");
    FILE* f = fopen((engineFolder + "UserFormula.txt").c_str(), "wb");
    fputs("#FORMULA\r\nKIND=0\r\nNAME=BMA\r\nSOURCE:\r\nM:MA(C,20);\r\n#END\r\n"
          "#FORMULA\r\nKIND=0\r\nNAME=BEMA\r\nSOURCE:\r\nE:EMA(C,12);\r\n#END\r\n"
          "#FORMULA\r\nKIND=0\r\nNAME=BRSI\r\nSOURCE:\r\nLC:=REF(C,1);\r\nR:SMA(MAX(C-LC,0),14,1)/SMA(ABS(C-LC),14,1)*100;\r\n#END\r\n",
          f);
    fclose(f);
    CalcInterface calc;
    calc.Init(engineFolder.c_str(), engineFolder.c_str(), "", "");
    calc.RegisterDataIO(DataIOCallback);

    Timed runs[] = {{"MA(C,20)", 0, calc.GetIndexNo(0, "BMA")},   {"EMA(C,12)", 0, calc.GetIndexNo(0, "BEMA")},
                    {"MACD", 0, calc.GetIndexNo(0, "MACD")},       {"RSI(14)", 0, calc.GetIndexNo(0, "BRSI")},
                    {"KDJ", 0, calc.GetIndexNo(0, "KDJ")},         {"MA5/MA10 cross", 1, calc.GetIndexNo(1, "均线金叉")}};

    const int total = table.GetStockCount(10);
    std::vector<BARRECORD> raw(4096);
    std::vector<CALCBAR> bars(4096);
    float* out[16] = {};
    for (int k = 0; k < 3; ++k) out[k] = calc.Allocfloat(4096);
    std::vector<float> plain[3];
    for (auto& p : plain) p.assign(4096 * 6 + 1, 0);
    // Three rounds over the market (the machine may be shared): each formula's best round counts.
    const int kRounds = 3;
    long long barCount = 0;
    int stocks = 0;
    double inputTime = 0, bestInput = 1e9;   // InputData alone: the copy every engine figure includes
    for (int round = 0; round < kRounds; ++round) {
        barCount = 0;
        stocks = 0;
        for (Timed& r : runs) r.engine = r.plain = 0;
        inputTime = 0;
        for (int s = 0; s < total; ++s) {
            STOCKRECORD* stock = table.GetStockByIndex(s);
            int n = table.ReadLocalBars(stock, raw.data(), 4096, PERIOD_DAY, 0);
            if (n < 30) continue;
            ConvertToOutsideRecords(stock->code, stock->market, 4, raw.data(), bars.data(), n, tag_NTime{}, 0);
            ++stocks;
            barCount += n;
            const CALCBAR* b = bars.data();
            double c0 = Seconds();
            calc.InputData(stock->code, stock->market, 4, b, n, 0, 0);
            inputTime += Seconds() - c0;
            for (Timed& r : runs) {
                double t0 = Seconds();
                calc.InputData(stock->code, stock->market, 4, b, n, 0, 0);
                int rc = calc.Calc(static_cast<uint8_t>(r.kind), r.index, out);
                double t1 = Seconds();
                if (rc != 0) continue;
                if (!std::strcmp(r.name, "MA(C,20)")) PlainMa(b, n, 20, plain[0].data());
                else if (!std::strcmp(r.name, "EMA(C,12)")) PlainEma(b, n, 12, plain[0].data());
                else if (!std::strcmp(r.name, "MACD")) PlainMacd(b, n, plain[0].data(), plain[1].data(), plain[2].data());
                else if (!std::strcmp(r.name, "RSI(14)")) PlainRsi(b, n, 14, plain[0].data());
                else if (!std::strcmp(r.name, "KDJ")) PlainKdj(b, n, plain[0].data(), plain[1].data(), plain[2].data());
                else PlainCross(b, n, plain[0].data());
                double t2 = Seconds();
                r.engine += t1 - t0;
                r.plain += t2 - t1;
                // Both must agree on the last bar.
                float e = out[0][n - 1], p = plain[0][static_cast<size_t>(n) - 1];
                if (!IsCalcNoData(e) && !IsCalcNoData(p))
                    r.checkDiff = std::max(r.checkDiff, static_cast<double>(std::fabs(e - p)));
            }
        }
        bestInput = std::min(bestInput, inputTime);
        for (Timed& r : runs) {
            r.bestEngine = std::min(r.bestEngine, r.engine);
            r.bestPlain = std::min(r.bestPlain, r.plain);
        }
    }
    printf("%d stocks, %lld day bars, best of %d rounds\n", stocks, barCount, kRounds);
    printf("%-16s %12s %12s %8s %12s\n", "formula", "engine ms", "plain ms", "ratio", "last-bar diff");
    for (const Timed& r : runs)
        printf("%-16s %12.1f %12.1f %8.2f %12.2g\n", r.name, r.bestEngine * 1000, r.bestPlain * 1000,
               r.bestEngine / r.bestPlain, r.checkDiff);
    printf("%-16s %12.1f   (InputData alone, included in each engine figure)\n", "input copy", bestInput * 1000);
    printf("goal: each within 1.5 of its plain loop\n");

    // The cross condition over the whole market, bars read through the client's bar reader.
    std::vector<std::string> paths(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) paths[static_cast<size_t>(i)] = GetDayBarPath(table.GetStockByIndex(i));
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
            if (calc.Calc(1, cross, lines) == 0 && !IsCalcNoData(lines[0][n - 1]) && std::fabs(lines[0][n - 1]) > 0.1) ++signals;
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
    for (float* p : out) calc.Freefloat(p);
    InstallOutsideData(nullptr);
    g_StockData = nullptr;
    fixture::RemoveFolder(engineFolder);
    if (!reuse) fixture::RemoveFolder(home);
    return 0;
}

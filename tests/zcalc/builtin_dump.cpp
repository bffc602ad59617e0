// Writes every built-in formula's output lines over a seeded synthetic market to a file, so that two
// builds of the engine can be compared byte for byte (cmp). zcalc_builtin_dump FILE [stocks]
// The market: random-walk day bars at prices from cents to 1e5, one-price (limit) days, days without
// volume, and series from 1 bar to 1,500.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "libs/ZCalc/logic/formula_eval.h"
#include "libs/ZCalc/logic/formula_library.h"
#include "tools/fixture/fixture_random.h"

namespace {

// The generator is seeded from the index alone, so a stock has the same bars in every run. Adding,
// dropping or moving a draw changes what follows in the stock and makes earlier dumps useless for
// comparison.
std::vector<CALCBAR> Stock(int index)
{
    fixture::Random r(static_cast<unsigned long long>(index) * 7919 + 17);
    static const int lengths[] = {1, 2, 5, 9, 30, 250, 800, 1500};
    // The first eight stocks take the listed lengths, later ones 200 to 1,499 bars.
    const int n = index < 8 ? lengths[index] : 200 + static_cast<int>(r.Next() % 1300);
    static const double levels[] = {0.05, 3, 12, 45, 180, 1e3, 1e5};
    double price = levels[index % 7] * (0.8 + 0.4 * r.Real(0.0, 1.0));
    std::vector<CALCBAR> bars(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CALCBAR& b = bars[static_cast<size_t>(i)];
        b.time = tag_NTime{static_cast<uint16_t>(2000 + i / 250),
                           static_cast<uint8_t>(1 + i / 21 % 12),
                           static_cast<uint8_t>(1 + i % 21),
                           0,
                           0,
                           0};
        const double open = price;
        const int mood = static_cast<int>(r.Next() % 40);
        double close = price * (1 + (r.Real(0.0, 1.0) - 0.5) * 0.06);
        if (mood == 0) close = price * 1.1;  // a limit day: one price all day
        // Rounds half up to whole cents: 12.346 becomes 12.35. A close of 0 is lifted to 0.01
        // next, because each price is a multiple of the last and the walk could never leave 0.
        close = static_cast<float>(static_cast<long long>(close * 100 + 0.5) / 100.0);
        if (close <= 0) close = 0.01;
        if (mood == 0) {
            b.open = b.high = b.low = b.close = static_cast<float>(close);
        } else {
            b.open = static_cast<float>(open);
            b.close = static_cast<float>(close);
            // Scaling outwards from the larger and the smaller of open and close keeps both inside
            // the range from low to high.
            b.high = static_cast<float>(std::max(open, close) * (1 + r.Real(0.0, 1.0) * 0.02));
            b.low = static_cast<float>(std::min(open, close) * (1 - r.Real(0.0, 1.0) * 0.02));
        }
        // A day without volume has an amount of 0 too, so an average price taken from the two is 0
        // / 0.
        b.volume = mood == 1 ? 0 : 100 + r.Next() % 5000000;
        b.amount = static_cast<float>(b.volume * 100.0 * close);
        price = close;
    }
    return bars;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "zcalc_builtin_dump FILE [stocks]\n");
        return 2;
    }
    const int stocks = argc > 2 ? std::atoi(argv[2]) : 300;
    // Binary mode, so that no float byte that looks like a line feed is expanded on Windows.
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    zcalc::FormulaSet set;
    set.Load("");
    zcalc::Evaluator ev;
    std::vector<std::vector<float>> lines(CALC_MAX_LINES);
    long long values = 0;
    for (int s = 0; s < stocks; ++s) {
        std::vector<CALCBAR> bars = Stock(s);
        const int n = static_cast<int>(bars.size());
        // Stocks 0, 3, 6 and so on run with a capital of 0.
        ev.SetInput(bars.data(), n, s % 3 ? 1e6 + s : 0);
        // Sized before the output pointers are taken, since growing a vector can move its data.
        // The formulas of one stock share these buffers without another fill.
        for (auto& l : lines) l.assign(zcalc::OutputRoom(n), 0.0f);
        for (int kind = 0; kind < CALC_KIND_COUNT; ++kind) {
            for (int k = 0; k < set.Count(kind); ++k) {
                const zcalc::Program* prog = set.ProgramOf(kind, k);
                const tag_INDEXINFO* rec = set.Record(kind, k);
                // A formula without a program writes no entry, so the files also differ when only
                // one build compiles it.
                if (!prog || !rec) continue;
                double params[CALC_MAX_PARAMS] = {};
                for (int p = 0; p < rec->paramCount; ++p) params[p] = rec->params[p].value[4];
                float* out[CALC_MAX_LINES] = {};
                for (size_t j = 0; j < prog->outputs.size(); ++j) out[j] = lines[j].data();
                int rc = ev.Run(*prog, params, out, static_cast<int>(prog->outputs.size()));
                // The return code goes into the header line, so a run that fails in one build only
                // shows up in the comparison.
                std::fprintf(f, "%d %d %s %d %d %d\n", s, kind, rec->name, rc, static_cast<int>(prog->outputs.size()),
                             static_cast<int>(zcalc::OutputRoom(n)));
                // Writes the whole room of each line, not just its n bars, which is why the header
                // carries that size.
                for (size_t j = 0; j < prog->outputs.size(); ++j) {
                    std::fwrite(lines[j].data(), sizeof(float), lines[j].size(), f);
                    values += static_cast<long long>(lines[j].size());
                }
            }
        }
    }
    std::fclose(f);
    std::printf("%d stocks, %lld values\n", stocks, values);
    return 0;
}

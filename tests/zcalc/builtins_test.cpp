// The built-in formulas: every one compiles, the names the client asks for are there, and each
// common indicator agrees with a straightforward loop over a fixture stock's day bars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "libs/ZCalc/logic/formula_library.h"
#include "tests/zcalc/zcalc_test_util.h"
#include "tools/fixture/bars_fixture.h"

using namespace zcalc_test;

namespace {

using Series = std::vector<double>;

// The last 400 day bars of the first ordinary stock of the small fixture market.
std::vector<CALCBAR> FixtureStockBars()
{
    fixture::Options options;
    fixture::MarketData data = fixture::BuildMarketData(options);
    std::vector<int> days = fixture::TradingDays(options);
    // Takes the first stock whose code starts with "00" and returns from inside the loop.
    for (const STOCKRECORD& s : data.market[0].stocks) {
        if (std::strncmp(s.code, "00", 2) != 0) continue;
        std::vector<CAPITALEVENT> events = fixture::StockEvents(s, days, options);
        std::vector<BARRECORD> raw = fixture::StockDayBars(s, days, events, options);
        std::vector<CALCBAR> bars;
        // With fewer than 400 raw bars the unsigned start wraps round to a huge index, the loop
        // does not run and the caller's size check fails.
        for (size_t i = raw.size() - 400; i < raw.size(); ++i) {
            const BARRECORD& b = raw[i];
            uint32_t p[4];  // integer prices in the file's float fields
            // Copies open and the three fields after it in one go, so those four must stay
            // adjacent and 4 bytes wide. The integers are hundredths: 1234 stands for 12.34.
            std::memcpy(p, &b.open, sizeof p);
            bars.push_back(MakeBar(1, p[0] / 100.0, p[1] / 100.0, p[2] / 100.0, p[3] / 100.0, b.volume,
                                   b.volume * 100.0 * p[3] / 100.0));
        }
        return bars;
    }
    // No matching stock gives an empty vector, which the caller's check for 400 bars catches.
    return {};
}

// --- Straightforward definitions, one bar at a time. ---
const double NaN = std::nan("");
// NaN marks a bar without a value in all the reference series. It has to be tested this way, since
// NaN compares unequal even to itself.
bool Bad(double v) { return std::isnan(v); }

// The value n bars back. The first n bars have nothing to look back to and stay NaN.
Series Ref(const Series& x, int n)
{
    Series r(x.size(), NaN);
    for (size_t i = static_cast<size_t>(n); i < x.size(); ++i) r[i] = x[i - static_cast<size_t>(n)];
    return r;
}
// The first value is at bar n - 1. One NaN in the window makes the mean NaN, so a series valued
// from bar 49 has its first 10-bar mean at bar 58. Each window is added up afresh, because a
// running total would stay NaN for good once it had taken one in.
Series Ma(const Series& x, int n)
{
    Series r(x.size(), NaN);
    for (size_t i = 0; i < x.size(); ++i) {
        if (i + 1 < static_cast<size_t>(n)) continue;
        double s = 0;
        for (int k = 0; k < n; ++k) s += x[i - static_cast<size_t>(k)];
        r[i] = s / n;
    }
    return r;
}
// With n = 0 this is a running total that skips NaN bars once it has started; otherwise a window
// of n bars in which one NaN spoils the sum. For NaN, 2, 3 the results are NaN, 2, 5 with n = 0
// and NaN, NaN, 5 with n = 2.
Series Sum(const Series& x, int n)
{
    Series r(x.size(), NaN);
    double total = 0;
    bool started = false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (n == 0) {
            if (!Bad(x[i])) total += x[i], started = true;
            r[i] = started ? total : NaN;
            continue;
        }
        if (i + 1 < static_cast<size_t>(n)) continue;
        double s = 0;
        for (int k = 0; k < n; ++k) s += x[i - static_cast<size_t>(k)];
        r[i] = s;
    }
    return r;
}
// The first valued bar seeds the average, and each later one moves it by the weight w: 10 then 20
// with w = 0.5 gives 10, 15. A NaN bar yields NaN but leaves y alone, so the average resumes from
// where it was.
Series Smooth(const Series& x, double w)
{
    Series r(x.size(), NaN);
    double y = NaN;
    for (size_t i = 0; i < x.size(); ++i) {
        if (Bad(x[i])) continue;
        y = Bad(y) ? x[i] : w * x[i] + (1 - w) * y;
        r[i] = y;
    }
    return r;
}
// For n = 9 the weight of the newest bar is 2 / 10 = 0.2.
Series Ema(const Series& x, int n) { return Smooth(x, 2.0 / (n + 1)); }
// The weight is m / n, and the cast keeps 1 / 3 from becoming 0 in integer division.
Series Sma(const Series& x, int n, int m) { return Smooth(x, static_cast<double>(m) / n); }
// Unlike Ma and Sum, this passes over NaN bars inside the window; only a window with no value at
// all gives NaN. The first n - 1 bars stay NaN even so.
Series Extreme(const Series& x, int n, bool high)
{
    Series r(x.size(), NaN);
    for (size_t i = 0; i < x.size(); ++i) {
        if (i + 1 < static_cast<size_t>(n)) continue;
        double best = NaN;
        for (int k = 0; k < n; ++k) {
            double v = x[i - static_cast<size_t>(k)];
            if (!Bad(v) && (Bad(best) || (high ? v > best : v < best))) best = v;
        }
        r[i] = best;
    }
    return r;
}
Series Hhv(const Series& x, int n) { return Extreme(x, n, true); }
Series Llv(const Series& x, int n) { return Extreme(x, n, false); }
// The sample deviation, divided by n - 1: for 1, 2, 3 the squares add up to 2 and the result is 1.
// A NaN mean covers both the short start and a NaN in the window, so neither needs its own test.
Series Std(const Series& x, int n)
{
    Series m = Ma(x, n), r(x.size(), NaN);
    for (size_t i = 0; i < x.size(); ++i) {
        if (Bad(m[i])) continue;
        double s = 0;
        for (int k = 0; k < n; ++k) s += std::pow(x[i - static_cast<size_t>(k)] - m[i], 2);
        r[i] = std::sqrt(s / (n - 1));
    }
    return r;
}
// The mean absolute distance from the window's mean, divided by n and not n - 1: 1, 2, 3 gives 2 /
// 3.
Series AveDev(const Series& x, int n)
{
    Series m = Ma(x, n), r(x.size(), NaN);
    for (size_t i = 0; i < x.size(); ++i) {
        if (Bad(m[i])) continue;
        double s = 0;
        for (int k = 0; k < n; ++k) s += std::fabs(x[i - static_cast<size_t>(k)] - m[i]);
        r[i] = s / n;
    }
    return r;
}
// Combines two series bar by bar. A NaN on either side gives NaN without calling f, and b must be
// at least as long as a.
Series Map(const Series& a, const Series& b, const std::function<double(double, double)>& f)
{
    Series r(a.size());
    for (size_t i = 0; i < a.size(); ++i) r[i] = (Bad(a[i]) || Bad(b[i])) ? NaN : f(a[i], b[i]);
    return r;
}
// A zero divisor means no value, never infinity, so the engine is expected to report no data on
// such a bar.
double Div(double a, double b) { return b == 0 ? NaN : a / b; }

// Wilder's parabolic stop: the first n bars set the trend and its extreme.
Series Sar(const Series& h, const Series& l, const Series& c, int n, double step, double maxStep)
{
    Series r(c.size(), NaN);
    // Needs n of at least 1 and at least n bars; the first stop falls on bar n - 1.
    size_t s = static_cast<size_t>(n - 1);
    bool up = c[s] >= c[0];
    double hi = h[0], lo = l[0];
    for (size_t k = 1; k <= s; ++k) hi = std::max(hi, h[k]), lo = std::min(lo, l[k]);
    // The stop starts at the far end of the opening range and ep at the end the trend is heading
    // for, so an up trend starts with the stop at the lowest low.
    double sar = up ? lo : hi, ep = up ? hi : lo, af = step;
    r[s] = sar;
    for (size_t i = s + 1; i < c.size(); ++i) {
        // The stop closes the fraction af of its distance to the extreme: from 10 towards 12 with
        // af = 0.02 it moves to 10.04.
        double next = sar + af * (ep - sar);
        if (up) {
            // In an up trend the stop may not rise above the lows of the two bars before. At bar 1
            // there is just one, which is used twice.
            next = std::min({next, l[i - 1], l[i >= 2 ? i - 2 : i - 1]});
            // A low under the stop turns the trend. The old extreme becomes this bar's stop and
            // must be read before ep takes the new low. Without a turn, a new high raises ep and
            // af, but that counts only from the next bar, since this bar's stop is already fixed.
            if (l[i] < next)
                up = false, next = ep, ep = l[i], af = step;
            else if (h[i] > ep)
                ep = h[i], af = std::min(af + step, maxStep);
        } else {
            // The mirror image for a down trend: the stop may not fall below the last two highs,
            // and a high above it turns the trend up.
            next = std::max({next, h[i - 1], h[i >= 2 ? i - 2 : i - 1]});
            if (h[i] > next)
                up = true, next = ep, ep = h[i], af = step;
            else if (l[i] < ep)
                ep = l[i], af = std::min(af + step, maxStep);
        }
        sar = next;
        r[i] = sar;
    }
    return r;
}

struct Fixture {
    Series O, H, L, C, V, A;
    double capital = 0;
};

using Reference = std::function<std::vector<Series>(const Fixture&, const std::vector<int>&)>;

// Maps each indicator's name to a function that returns one series per output line, in the order
// of the compiled program's outputs, because the test pairs them by position.
std::map<std::string, Reference> References()
{
    std::map<std::string, Reference> refs;
    // The third line is twice the gap between the first two. The averages are seeded at bar 0, so
    // all three lines have values from the start.
    refs["MACD"] = [](const Fixture& f, const std::vector<int>& p) {
        Series dif = Map(Ema(f.C, p[0]), Ema(f.C, p[1]), [](double a, double b) { return a - b; });
        Series dea = Ema(dif, p[2]);
        return std::vector<Series>{dif, dea, Map(dif, dea, [](double a, double b) { return (a - b) * 2; })};
    };
    refs["DMI"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series tr(n, NaN), dmp(n, NaN), dmm(n, NaN);
        // Bar 0 has no predecessor and stays NaN, so the p[0]-bar sums below begin at bar p[0] and
        // not one bar earlier.
        for (size_t i = 1; i < n; ++i) {
            tr[i] = std::max({f.H[i] - f.L[i], std::fabs(f.H[i] - f.C[i - 1]), std::fabs(f.L[i] - f.C[i - 1])});
            // Only the larger of the two moves counts, and only if positive: a high up 0.5 with a
            // low down 0.3 gives 0.5 and 0. Equal moves give 0 on both sides.
            double hd = f.H[i] - f.H[i - 1], ld = f.L[i - 1] - f.L[i];
            dmp[i] = hd > 0 && hd > ld ? hd : 0;
            dmm[i] = ld > 0 && ld > hd ? ld : 0;
        }
        Series str = Sum(tr, p[0]), sp = Sum(dmp, p[0]), sm = Sum(dmm, p[0]);
        Series pdi = Map(sp, str, [](double a, double b) { return Div(a * 100, b); });
        Series mdi = Map(sm, str, [](double a, double b) { return Div(a * 100, b); });
        Series adx = Ma(Map(mdi, pdi, [](double a, double b) { return Div(std::fabs(a - b), a + b) * 100; }), p[1]);
        // Averages adx with its own value p[1] bars before, so this line starts p[1] bars after
        // adx.
        Series adxr = Map(adx, Ref(adx, p[1]), [](double a, double b) { return (a + b) / 2; });
        return std::vector<Series>{pdi, mdi, adx, adxr};
    };
    refs["DMA"] = [](const Fixture& f, const std::vector<int>& p) {
        Series ddd = Map(Ma(f.C, p[0]), Ma(f.C, p[1]), [](double a, double b) { return a - b; });
        return std::vector<Series>{ddd, Ma(ddd, p[2])};
    };
    // The 5 and 10 bar averages are fixed and weighted 7 to 3; only the smoothing of the second
    // line takes a parameter.
    refs["FSL"] = [](const Fixture& f, const std::vector<int>& p) {
        Series swl = Map(Ema(f.C, 5), Ema(f.C, 10), [](double a, double b) { return (a * 7 + b * 3) / 10; });
        return std::vector<Series>{swl, Ema(swl, p[0])};
    };
    refs["TRIX"] = [](const Fixture& f, const std::vector<int>& p) {
        // Three smoothings in a row with the same length. The first line is the percentage change
        // of the result from the bar before, so bar 0 has no value.
        Series tr = Ema(Ema(Ema(f.C, p[0]), p[0]), p[0]);
        Series trix = Map(tr, Ref(tr, 1), [](double a, double b) { return Div(a - b, b) * 100; });
        return std::vector<Series>{trix, Ma(trix, p[1])};
    };
    refs["BRAR"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series up(n, NaN), dn(n, NaN), ho(n), ol(n);
        for (size_t i = 0; i < n; ++i) {
            // After a close of 10, a high of 10.5 and a low of 9.8 give 0.5 and 0.2. These need
            // the previous close and the other pair does not, so the first line starts one bar
            // after the second.
            if (i) up[i] = std::max(0.0, f.H[i] - f.C[i - 1]), dn[i] = std::max(0.0, f.C[i - 1] - f.L[i]);
            ho[i] = f.H[i] - f.O[i];
            ol[i] = f.O[i] - f.L[i];
        }
        auto ratio = [](double a, double b) { return Div(a, b) * 100; };
        return std::vector<Series>{Map(Sum(up, p[0]), Sum(dn, p[0]), ratio), Map(Sum(ho, p[0]), Sum(ol, p[0]), ratio)};
    };
    refs["CR"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series up(n, NaN), dn(n, NaN);
        for (size_t i = 1; i < n; ++i) {
            // Measures from the middle of the previous bar's range, where BRAR's first line uses
            // the previous close.
            double mid = (f.H[i - 1] + f.L[i - 1]) / 2;
            up[i] = std::max(0.0, f.H[i] - mid);
            dn[i] = std::max(0.0, mid - f.L[i]);
        }
        Series cr = Map(Sum(up, p[0]), Sum(dn, p[0]), [](double a, double b) { return Div(a, b) * 100; });
        return std::vector<Series>{cr, Ma(cr, p[1]), Ma(cr, p[2])};
    };
    refs["VR"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series th(n, NaN), tl(n, NaN), tq(n, NaN);
        for (size_t i = 1; i < n; ++i) {
            // Each bar's volume lands in one of three series, by whether the close rose, fell or
            // stayed. Volume of unchanged days counts once on both sides against twice for the
            // others: 300 up, 100 down and 50 unchanged give 100 * 650 / 250 = 260.
            th[i] = f.C[i] > f.C[i - 1] ? f.V[i] : 0;
            tl[i] = f.C[i] < f.C[i - 1] ? f.V[i] : 0;
            tq[i] = f.C[i] == f.C[i - 1] ? f.V[i] : 0;
        }
        Series sh = Sum(th, p[0]), sl = Sum(tl, p[0]), sq = Sum(tq, p[0]), vr(n, NaN);
        for (size_t i = 0; i < n; ++i)
            if (!Bad(sh[i])) vr[i] = Div(100 * (sh[i] * 2 + sq[i]), sl[i] * 2 + sq[i]);
        return std::vector<Series>{vr, Ma(vr, p[1])};
    };
    refs["OBV"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series obv(n, NaN);
        double total = 0;
        for (size_t i = 1; i < n; ++i) {
            // Adds the volume on a rise, subtracts it on a fall and carries the total on when the
            // close is unchanged.
            total += f.C[i] > f.C[i - 1] ? f.V[i] : f.C[i] < f.C[i - 1] ? -f.V[i] : 0;
            obv[i] = total;
        }
        return std::vector<Series>{obv, Ma(obv, p[0])};
    };
    refs["ASI"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series asi(n, NaN);
        double total = 0;
        bool started = false;
        for (size_t i = 1; i < n; ++i) {
            double lc = f.C[i - 1];
            double aa = std::fabs(f.H[i] - lc), bb = std::fabs(f.L[i] - lc), cc = std::fabs(f.H[i] - f.L[i - 1]);
            double dd = std::fabs(lc - f.O[i - 1]);
            // The largest of the three distances picks the form of the divisor. The comparisons
            // are strict, so a tie for the largest falls to the last form, with cc.
            double r = aa > bb && aa > cc   ? aa + bb / 2 + dd / 4
                       : bb > cc && bb > aa ? bb + aa / 2 + dd / 4
                                            : cc + dd / 4;
            double x = f.C[i] - lc + (f.C[i] - f.O[i]) / 2 + lc - f.O[i - 1];
            // r is 0 when no price has moved at all. Such a bar adds nothing, and the running
            // total is repeated on it once there is one.
            double si = r == 0 ? NaN : 16 * x / r * std::max(aa, bb);
            if (!Bad(si)) total += si, started = true;
            asi[i] = started ? total : NaN;
        }
        return std::vector<Series>{asi, Ma(asi, p[0])};
    };
    refs["EMV"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series mav = Ma(f.V, p[0]), hl(n), mid(n, NaN), part(n, NaN);
        for (size_t i = 0; i < n; ++i) hl[i] = f.H[i] - f.L[i];
        Series mahl = Ma(hl, p[0]);
        for (size_t i = 1; i < n; ++i) mid[i] = Div(100 * (f.H[i] + f.L[i] - f.H[i - 1] - f.L[i - 1]), f.H[i] + f.L[i]);
        for (size_t i = 0; i < n; ++i) {
            // The ratio is mean volume over the bar's own, so a quiet day weighs more. A bar
            // without volume gives NaN, which blanks every p[0]-bar mean that includes it.
            double volume = Div(mav[i], f.V[i]);
            part[i] = Div(mid[i] * volume * hl[i], mahl[i]);
        }
        Series emv = Ma(part, p[0]);
        return std::vector<Series>{emv, Ma(emv, p[1])};
    };
    refs["WVAD"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series x(n);
        // A bar whose high equals its low has no value, and neither has a windowed sum that
        // reaches over it.
        for (size_t i = 0; i < n; ++i) x[i] = Div(f.C[i] - f.O[i], f.H[i] - f.L[i]) * f.V[i];
        Series w = Sum(x, p[0]);
        for (double& v : w) v /= 10000;
        return std::vector<Series>{w, Ma(w, p[1])};
    };
    refs["RSI"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        Series gain(n, NaN), move(n, NaN);
        for (size_t i = 1; i < n; ++i) {
            gain[i] = std::max(f.C[i] - f.C[i - 1], 0.0);
            move[i] = std::fabs(f.C[i] - f.C[i - 1]);
        }
        std::vector<Series> out;
        // One line for each of the first three parameters: smoothed gains as a percentage of
        // smoothed moves of either sign, so the result lies between 0 and 100. As long as no close
        // has changed, the divisor is 0 and there is no value.
        for (int k = 0; k < 3; ++k)
            out.push_back(Map(Sma(gain, p[static_cast<size_t>(k)], 1), Sma(move, p[static_cast<size_t>(k)], 1),
                              [](double a, double b) { return Div(a, b) * 100; }));
        return out;
    };
    // The distance of the close below the highest high, as a percentage of the window's range: 0
    // at the top and 100 at the bottom.
    auto wr = [](const Fixture& f, int n) {
        Series hh = Hhv(f.H, n), ll = Llv(f.L, n), r(f.C.size(), NaN);
        for (size_t i = 0; i < r.size(); ++i)
            if (!Bad(hh[i])) r[i] = Div(100 * (hh[i] - f.C[i]), hh[i] - ll[i]);
        return r;
    };
    refs["WR"] = [wr](const Fixture& f, const std::vector<int>& p) {
        return std::vector<Series>{wr(f, p[0]), wr(f, p[1])};
    };
    refs["SAR"] = [](const Fixture& f, const std::vector<int>& p) {
        // Step and limit are given in hundredths, so a parameter of 2 means 0.02.
        return std::vector<Series>{Sar(f.H, f.L, f.C, p[0], p[1] / 100.0, p[2] / 100.0)};
    };
    refs["KDJ"] = [](const Fixture& f, const std::vector<int>& p) {
        Series hh = Hhv(f.H, p[0]), ll = Llv(f.L, p[0]), rsv(f.C.size(), NaN);
        // A window with no range gives NaN here; the smoothing below skips that bar and picks up
        // again at the next.
        for (size_t i = 0; i < rsv.size(); ++i)
            if (!Bad(hh[i])) rsv[i] = Div(f.C[i] - ll[i], hh[i] - ll[i]) * 100;
        Series k = Sma(rsv, p[1], 1), d = Sma(k, p[2], 1);
        // The third line can leave the range from 0 to 100: 95 and 80 give 3 * 95 - 2 * 80 = 125.
        return std::vector<Series>{k, d, Map(k, d, [](double a, double b) { return 3 * a - 2 * b; })};
    };
    refs["CCI"] = [](const Fixture& f, const std::vector<int>& p) {
        Series typ(f.C.size());
        for (size_t i = 0; i < typ.size(); ++i) typ[i] = (f.H[i] + f.L[i] + f.C[i]) / 3;
        Series ma = Ma(typ, p[0]), dev = AveDev(typ, p[0]), cci(typ.size(), NaN);
        // If all typical prices in the window are equal, the deviation is 0 and the bar has no
        // value.
        for (size_t i = 0; i < typ.size(); ++i)
            if (!Bad(ma[i])) cci[i] = Div(typ[i] - ma[i], 0.015 * dev[i]);
        return std::vector<Series>{cci};
    };
    refs["ROC"] = [](const Fixture& f, const std::vector<int>& p) {
        Series roc = Map(f.C, Ref(f.C, p[0]), [](double a, double b) { return Div(100 * (a - b), b); });
        return std::vector<Series>{roc, Ma(roc, p[1])};
    };
    refs["MTM"] = [](const Fixture& f, const std::vector<int>& p) {
        Series mtm = Map(f.C, Ref(f.C, p[0]), [](double a, double b) { return a - b; });
        return std::vector<Series>{mtm, Ma(mtm, p[1])};
    };
    refs["BOLL"] = [](const Fixture& f, const std::vector<int>& p) {
        Series mid = Ma(f.C, p[0]), sd = Std(f.C, p[0]);
        double k = p[1];
        return std::vector<Series>{mid, Map(mid, sd, [k](double a, double b) { return a + k * b; }),
                                   Map(mid, sd, [k](double a, double b) { return a - k * b; })};
    };
    refs["PSY"] = [](const Fixture& f, const std::vector<int>& p) {
        size_t n = f.C.size();
        int len = p[0];
        Series psy(n, NaN);
        for (size_t i = static_cast<size_t>(len - 1); i < n; ++i) {
            int up = 0;
            // Bar 0 has no previous close and counts as not risen, instead of making the window
            // NaN, so the first value is already at bar len - 1. With 9 rises in 12 bars the
            // result is 75.
            for (size_t k = i + 1 - static_cast<size_t>(len); k <= i; ++k) up += k > 0 && f.C[k] > f.C[k - 1];
            psy[i] = up * 100.0 / len;
        }
        return std::vector<Series>{psy, Ma(psy, p[1])};
    };
    refs["MCST"] = [](const Fixture& f, const std::vector<int>&) {
        size_t n = f.C.size();
        Series x(n), w(n);
        // x is the bar's average price, from its amount and 100 times its volume; w is the share
        // of the capital traded that day: 50,000 of 5,000,000 gives 0.01.
        for (size_t i = 0; i < n; ++i) x[i] = Div(f.A[i], 100 * f.V[i]), w[i] = f.V[i] / f.capital;
        Series r(n, NaN);
        double y = NaN;
        for (size_t i = 0; i < n; ++i) {
            if (Bad(x[i])) continue;
            // Smooth cannot be used here, because the weight changes from bar to bar. Days without
            // volume have no average price and are skipped above.
            y = Bad(y) ? x[i] : w[i] * x[i] + (1 - w[i]) * y;
            r[i] = y;
        }
        return std::vector<Series>{r};
    };
    return refs;
}

// Both tests below go through this list. A name added here also needs an entry in References(), or
// the comparison stops at that name.
const char* const kCommonIndicators[] = {"MACD", "DMI", "DMA", "FSL",  "TRIX", "BRAR", "CR",  "VR",
                                         "OBV",  "ASI", "EMV", "WVAD", "RSI",  "WR",   "SAR", "KDJ",
                                         "CCI",  "ROC", "MTM", "BOLL", "PSY",  "MCST"};

TEST(BuiltinFormulas, CommonIndicatorsAgreeWithStraightforwardLoopsOnAFixtureStock)
{
    std::vector<CALCBAR> bars = FixtureStockBars();
    ASSERT_EQ(bars.size(), 400u);
    Fixture f;
    for (const CALCBAR& b : bars) {
        f.O.push_back(b.open);
        f.H.push_back(b.high);
        f.L.push_back(b.low);
        f.C.push_back(b.close);
        f.V.push_back(b.volume);
        f.A.push_back(b.amount);
    }
    // The engine gets this same number through SetInput; the MCST reference divides by it, so it
    // must not be 0.
    f.capital = 5e6;
    zcalc::FormulaSet set;
    set.Load("");
    zcalc::Evaluator ev;
    ev.SetInput(bars.data(), static_cast<int>(bars.size()), f.capital);
    std::map<std::string, Reference> refs = References();
    for (const char* name : kCommonIndicators) {
        SCOPED_TRACE(name);
        int index = set.Find(0, name);
        ASSERT_GE(index, 0);
        const tag_INDEXINFO* rec = set.Record(0, index);
        // Checked first, since a formula that did not compile has no program to run.
        ASSERT_EQ(rec->stateFlags & CALC_STATE_NOT_COMPILED, 0u);
        const zcalc::Program* prog = set.ProgramOf(0, index);
        ASSERT_NE(prog, nullptr);
        std::vector<int> params;
        std::vector<double> values(6, 0.0);
        // Slot 4 holds the current value. The reference gets it cut to an integer and the engine
        // as it stands, so the two agree only on whole-number parameters. The engine's array has
        // six places.
        for (int p = 0; p < rec->paramCount; ++p) {
            params.push_back(static_cast<int>(rec->params[p].value[4]));
            values[static_cast<size_t>(p)] = rec->params[p].value[4];
        }
        std::vector<std::vector<float>> out(prog->outputs.size(), std::vector<float>(zcalc::OutputRoom(400)));
        std::vector<float*> ptrs;
        for (auto& o : out) ptrs.push_back(o.data());
        ASSERT_EQ(ev.Run(*prog, values.data(), ptrs.data(), static_cast<int>(ptrs.size())), 0);
        ASSERT_TRUE(refs.count(name));
        std::vector<Series> expected = refs[name](f, params);
        // Both counts are asserted before the loop because it indexes the expected and the
        // computed lines with the same k.
        ASSERT_EQ(expected.size(), prog->outputs.size());
        ASSERT_EQ(rec->lineCount, prog->outputs.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            int valued = 0;
            for (size_t i = 0; i < bars.size(); ++i) {
                double want = expected[k][i];
                float got = out[k][i];
                // Bars without a value must match exactly in both directions, so a line that
                // starts one bar early or late fails even if its numbers are right.
                if (Bad(want)) {
                    ASSERT_TRUE(IsCalcNoData(got)) << "line " << k << " bar " << i << " got " << got;
                    continue;
                }
                ASSERT_FALSE(IsCalcNoData(got)) << "line " << k << " bar " << i << " want " << want;
                // The tolerance is 0.001 for values up to 1 and relative above that: 5 for a value
                // of 5,000. The engine returns floats while the references are doubles.
                ASSERT_NEAR(got, want, 1e-3 * std::max(1.0, std::fabs(want))) << "line " << k << " bar " << i;
                ++valued;
            }
            // Without this, a line that is empty on both sides would pass with nothing compared.
            EXPECT_GT(valued, 300) << "line " << k;
        }
    }
}

TEST(BuiltinFormulas, EveryBuiltinCompilesAndTheNamesTheClientAsksForExist)
{
    zcalc::FormulaSet set;
    set.Load("");
    for (int kind = 0; kind < CALC_KIND_COUNT; ++kind) {
        ASSERT_GT(set.Count(kind), 0);
        const tag_INDEXINFO* first = set.Records(kind);
        for (int i = 0; i < set.Count(kind); ++i) {
            const tag_INDEXINFO* r = set.Record(kind, i);
            SCOPED_TRACE(r->name);
            EXPECT_EQ(r, first + i);  // records of a kind lie back to back
            EXPECT_EQ(r->number, i);
            EXPECT_EQ(r->kind, kind);
            const zcalc::CompileError* error = set.ErrorOf(kind, i);
            // The streamed text is evaluated only if the expectation fails, that is when error is
            // not null, so the pointer is never followed when there is no error.
            EXPECT_EQ(error, nullptr) << error->line << ":" << error->column << " " << error->message;
            EXPECT_EQ(r->stateFlags & CALC_STATE_NOT_COMPILED, 0u);
            EXPECT_NE(r->usageText, nullptr);
            EXPECT_NE(r->paramText, nullptr);
            // The parameter text must contain the marker exactly when the formula has parameters,
            // so both a missing and a needless one fail.
            EXPECT_EQ(std::string(r->paramText).find("Param#") != std::string::npos, r->paramCount > 0);
            if (kind == CALC_TRADING) {
                EXPECT_EQ(r->lineCount, 4);
            }
            if (kind == CALC_CONDITION || kind == CALC_COLORK) {
                EXPECT_EQ(r->lineCount, 1);
            }
            const zcalc::CategoryNode* nodes = nullptr;
            int count = zcalc::TreeNodes(kind, &nodes);
            bool listed = false;
            // The record's category must be the id of a node in the tree of the same kind.
            for (int k = 0; k < count; ++k) listed = listed || nodes[k].id == r->category;
            EXPECT_TRUE(listed);
        }
    }
    for (const char* name : kCommonIndicators) EXPECT_GE(set.Find(0, name), 0) << name;
    for (const char* name : {"ZXNH", "VOL", "MA", "BIAS"}) EXPECT_GE(set.Find(0, name), 0) << name;
    for (const char* name : {"BIAS买入", "SAR买入", "KDJ买入", "RSI买入", "MACD买入", "MTM买入"})
        EXPECT_GE(set.Find(1, name), 0) << name;
    EXPECT_NE(set.Record(0, set.Find(0, "ZXNH"))->stateFlags & CALC_STATE_NO_WIZARD, 0u);
    // The chart reads KDJ line 2 (J), DMI line 2 (ADX), RSI, WR and VR line 0.
    EXPECT_STREQ(set.Record(0, set.Find(0, "KDJ"))->lines[2].name, "J");
    EXPECT_STREQ(set.Record(0, set.Find(0, "DMI"))->lines[2].name, "ADX");
    int macdStyle = set.Record(0, set.Find(0, "MACD"))->lines[2].style;  // packed: read by value
    EXPECT_EQ(macdStyle, STYLE_COLORSTICK);
    int volStyle = set.Record(0, set.Find(0, "VOL"))->lines[0].style;
    EXPECT_EQ(volStyle, STYLE_VOLSTICK);
}

TEST(BuiltinFormulas, UserFormulasAndChangedValuesSurviveASaveAndReload)
{
    zcalc::FormulaSet set;
    set.Load("");
    int builtins = set.Count(0);
    zcalc::FormulaDef def;
    def.name = "MYLINE";
    def.description = "我的均线";
    def.category = 5;
    def.source = "A:MA(C,N);\r\n";
    zcalc::FormulaParamDef p;
    p.name = "N";
    p.minValue = 1;
    p.maxValue = 100;
    p.defValue = 7;
    def.params.push_back(p);
    def.usage = "两行\r\n说明";
    // Index -1 adds a new formula; it lands right behind the built-ins, at the index that was
    // their count.
    int at = set.Store(0, -1, def);
    ASSERT_EQ(at, builtins);
    EXPECT_EQ(set.Store(0, -1, def), -1);  // the name is taken
    tag_INDEXINFO* macd = set.Record(0, set.Find(0, "MACD"));
    macd->params[0].value[4] = 10;  // the client writes current values in place
    // The copy keeps the parameter, so only the name and the incomplete source differ from the
    // good formula.
    zcalc::FormulaDef broken = def;
    broken.name = "BROKEN";
    broken.source = "X:MA(C,;";
    int bad = set.Store(0, -1, broken);
    // A source that does not compile is still stored, flagged and without a program, so that the
    // user's text is not lost.
    ASSERT_GE(bad, 0);
    EXPECT_NE(set.Record(0, bad)->stateFlags & CALC_STATE_NOT_COMPILED, 0u);
    EXPECT_EQ(set.ProgramOf(0, bad), nullptr);
    EXPECT_FALSE(set.Remove(0, set.Find(0, "MACD")));  // built-ins stay

    std::string text = set.UserText();
    zcalc::FormulaSet again;
    again.Load(text);
    // The broken formula must come back as well, hence two more than the built-ins.
    EXPECT_EQ(again.Count(0), builtins + 2);
    int mine = again.Find(0, "MYLINE");
    ASSERT_GE(mine, 0);
    EXPECT_STREQ(again.Record(0, mine)->description, "我的均线");
    EXPECT_STREQ(again.Record(0, mine)->usageText, "两行\r\n说明");
    // The unary + makes a copy, since the macro takes its arguments by reference and a field of a
    // packed record cannot be bound to one. Nobody changed this value, so it is still the default
    // of 7.
    EXPECT_FLOAT_EQ(+again.Record(0, mine)->params[0].value[4], 7);
    EXPECT_FLOAT_EQ(+again.Record(0, again.Find(0, "MACD"))->params[0].value[4], 10);
    // Slot 4 came back as the 10 written above, while slot 5 still holds 12: saving a changed
    // value must not touch the other slot.
    EXPECT_FLOAT_EQ(+again.Record(0, again.Find(0, "MACD"))->params[0].value[5], 12);
    EXPECT_NE(again.Record(0, again.Find(0, "BROKEN"))->stateFlags & CALC_STATE_NOT_COMPILED, 0u);
    // A malformed file keeps the built-ins.
    zcalc::FormulaSet damaged;
    damaged.Load("#FORMULA\r\nKIND=0\r\nGARBAGE\r\n");
    // The count also shows that the half-read entry was not added as a formula.
    EXPECT_EQ(damaged.Count(0), builtins);
}

}  // namespace

// A small made market for the smart and custom screening tests: stocks with chosen records and random
// daily bars, and the formula engine's own core as the calculation (no windows).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "analysis/logic/scheme_run.h"
#include "tests/analysis/logic/kline_test_calc.h"

// Turns a bar number into a yyyymmdd date of a made calendar: five days a week, four weeks a
// month, 48 weeks a year. Day 0 is 20230101, day 5 starts the next week at 20230108, day 20 gives
// 20230201 and day 240 gives 20240101. The day of the month ends at 3 * 7 + 4 + 1 = 26, so the
// date exists in each month, and dates rise with the bar number.
inline int SmartMadeDate(int day)
{
    const int week = day / 5, weekday = day % 5;
    return (2023 + week / 48) * 10000 + (week / 4 % 12 + 1) * 100 + (week % 4) * 7 + weekday + 1;
}

// Splits the packed date (20240126 becomes 2024, 1, 26) and copies prices and volumes. A field not
// assigned here stays zero.
inline CALCBAR SmartMadeCalcBar(const BARRECORD& b)
{
    CALCBAR c{};
    c.time.year = static_cast<uint16_t>(b.date / 10000);
    c.time.month = static_cast<uint8_t>(b.date / 100 % 100);
    c.time.day = static_cast<uint8_t>(b.date % 100);
    c.open = b.open;
    c.high = b.high;
    c.low = b.low;
    c.close = b.close;
    c.volume = b.volume;
    c.amount = b.amount;
    return c;
}

// The bars are held without a lock, so a test must change them through At() before other threads
// read.
class SmartMadeMarket : public ISchemeMarket {
public:
    struct Stock {
        STOCKRECORD record{};
        QUOTERECORD quote{};
        bool isIndex = false;
        // False makes StockOf refuse the stock; RangeBars and DailyBars still give its bars.
        bool present = true;
        std::vector<BARRECORD> bars;
    };

    // `stocks` stocks with `bars` random bars each (a different series each), codes "600000" on.
    explicit SmartMadeMarket(int stocks, int bars = 260, unsigned seed = 20240611)
    {
        // One generator feeds the whole market, so one more draw anywhere shifts the values of
        // everything made after it.
        std::mt19937 rng(seed);
        for (int s = 0; s < stocks; ++s) {
            Stock st;
            std::snprintf(st.record.code, sizeof st.record.code, "%06d", 600000 + s);
            st.record.market = 1;
            st.record.base[BF_ZGB] = static_cast<float>(1000 + rng() % 50000);
            st.record.LTAG = st.record.base[BF_ZGB] / 2;
            // The cast to int comes before the subtraction, as the generator's unsigned result
            // would wrap below zero. The range is -1000 to 6999, so some stocks get a negative
            // figure.
            st.record.base[BF_JLY] = static_cast<float>(static_cast<int>(rng() % 8000) - 1000);
            st.record.unit = 100;
            st.record.ZBNB = 12;
            st.record.SSDATE = 20000101;
            double close = 10 + rng() % 40;
            for (int i = 0; i < bars; ++i) {
                // The open lies within 3% of the previous close, and the close below within 6% of
                // the open.
                const double open = close * (1 + (static_cast<int>(rng() % 61) - 30) / 1000.0);
                close = open * (1 + (static_cast<int>(rng() % 121) - 60) / 1000.0);
                BARRECORD b{};
                b.date = SmartMadeDate(i);
                b.open = static_cast<float>(open);
                b.close = static_cast<float>(close);
                // The high is 0 to 1.9% above the larger of open and close, and the low as far
                // below the smaller, so the bar encloses both.
                b.high = static_cast<float>(std::max(open, close) * (1 + (rng() % 20) / 1000.0));
                b.low = static_cast<float>(std::min(open, close) * (1 - (rng() % 20) / 1000.0));
                b.volume = 1000 + rng() % 9000;
                b.amount = static_cast<float>(b.volume * close * 100);
                st.bars.push_back(b);
            }
            SetQuoteFromBars(st);
            m_stocks.push_back(st);
        }
    }
    // Call it again after changing a stock's bars. Without bars the quote is zeroed and the
    // record's prevClose stays; with one bar the open stands in for the previous close.
    static void SetQuoteFromBars(Stock& st)
    {
        st.quote = QUOTERECORD{};
        if (st.bars.empty()) return;
        const BARRECORD last = st.bars.back();
        st.quote.last = last.close;
        st.quote.open = last.open;
        st.quote.high = last.high;
        st.quote.low = last.low;
        st.quote.prevClose = st.bars.size() > 1 ? st.bars[st.bars.size() - 2].close : last.open;
        st.quote.volume = last.volume;
        st.quote.amount = last.amount;
        st.record.prevClose = st.quote.prevClose;
    }
    Stock& At(int s) { return m_stocks[static_cast<size_t>(s)]; }
    int Count() const { return static_cast<int>(m_stocks.size()); }
    // Needs a first stock with at least one bar.
    int NewestDate() const { return m_stocks[0].bars.back().date; }

    bool StockOf(int stock, SelFigureInput& figures, STOCKRECORD& record, QUOTERECORD& quote) override
    {
        if (stock < 0 || stock >= Count() || !m_stocks[static_cast<size_t>(stock)].present) return false;
        const Stock& st = m_stocks[static_cast<size_t>(stock)];
        record = st.record;
        quote = st.quote;
        figures.isIndex = st.isIndex;
        return true;
    }
    // Both dates are inclusive and the period argument is ignored; the stock number must be valid.
    int RangeBars(int stock, int, int startDate, int endDate, std::vector<CALCBAR>& bars) override
    {
        bars.clear();
        for (const BARRECORD& b : m_stocks[static_cast<size_t>(stock)].bars)
            if (b.date >= startDate && b.date <= endDate) bars.push_back(SmartMadeCalcBar(b));
        return static_cast<int>(bars.size());
    }
    int DailyBars(int stock, int count, std::vector<BARRECORD>& bars) override
    {
        dailyCalls.fetch_add(1);
        // The hook runs on the calling thread before the bars are read, so what it changes is seen
        // by this same call.
        if (onDailyBars) onDailyBars(stock);
        bars.clear();
        if (stock < 0 || stock >= Count()) return 0;
        const std::vector<BARRECORD>& all = m_stocks[static_cast<size_t>(stock)].bars;
        // A negative count becomes 0 before the unsigned cast, which would otherwise make it huge.
        // Asking 250 of 260 bars gives bars 10 to 259, oldest first.
        const size_t n = std::min(all.size(), static_cast<size_t>(std::max(count, 0)));
        bars.assign(all.end() - static_cast<std::ptrdiff_t>(n), all.end());
        return static_cast<int>(n);
    }
    int CalendarBars(int, std::vector<CALCBAR>& bars) override
    {
        bars.clear();
        return 0;
    }

    std::atomic<int> dailyCalls{0};
    std::function<void(int)> onDailyBars;

private:
    std::vector<Stock> m_stocks;
};

// The turn calculation has a context of its own, so TurnLine does not replace the bars given to
// Input. The formula set is held by reference and must outlive this object.
class SmartContextCalc : public ISchemeCalc {
public:
    explicit SmartContextCalc(const zcalc::FormulaSet& set)
        : m_set(set), m_context(set), m_turnContext(set), m_turn(set, m_turnContext)
    {}
    int Input(const CALCBAR* bars, int count) override { return m_context.SetInput(bars, count, 0); }
    const float* Line(int kind, int index, int line, int periodCode) override
    {
        const zcalc::FormulaDef* def = m_set.Def(kind, index);
        if (!def) return nullptr;
        float params[CALC_MAX_PARAMS] = {};
        int count = 0;
        for (const zcalc::FormulaParamDef& p : def->params) {
            if (count == CALC_MAX_PARAMS) break;
            // A formula with values per period uses the one for periodCode, others their default.
            params[count++] = p.hasValues ? p.value[periodCode] : p.defValue;
        }
        return m_context.Calc(kind, index, params, count, line);
    }
    const float* TurnLine(const CALCBAR* bars, int count) override { return m_turn.TurnLine(bars, count); }

private:
    const zcalc::FormulaSet& m_set;
    zcalc::CalcContext m_context;
    // Declared before m_turn, whose constructor takes it: members are built in declaration order.
    zcalc::CalcContext m_turnContext;
    CContextTurnCalc m_turn;
};

// The K-line chart core under test: the formula engine's pure core (the built-in formulas and the
// evaluator) behind the chart's engine interface, counting what the chart asks of it, and a chart whose
// hooks answer from a small stock list and record what the unit would do with its windows.
#pragma once

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "libs/ZCalc/logic/formula_eval.h"
#include "libs/ZCalc/logic/formula_library.h"
#include "settings/user_settings.h"
#include "units/kline/logic/fxt_chart.h"

namespace fxt_test {

using namespace units;

// These two doubles let a CFxtChart run without its application. The engine double wraps the real
// formula set and evaluator, and TestChart hands it out through Formulas(), so the chart's
// calculations run on genuine formula code. InputData must come before Calc, which uses the bar
// count and period left by the last input. The chart's stock lookups answer from its own list, and
// the helper functions build records, bars and settings to feed it. Both classes leave their
// counters and call logs public, for tests to read after driving the chart.
class CoreFormulas : public IChartFormulaEngine {
public:
    struct InputCall {
        std::string code;
        // The caller's own pointer, not a copy: compare it, but read through it only while the
        // caller's array lives.
        const CALCBAR* bars;
        int count;
    };
    struct CalcCall {
        int kind;
        int number;
        std::string inputCode;  // the stock whose bars the engine held
    };

    CoreFormulas()
    {
        set.Load("");
        static const char* const kNames[kSpecialDrawings] = {"EQUVOL", "EQUK", "CAN", "OX",
                                                             "OXHL",   "TPO",  "TBL", "TOW"};
        for (int i = 0; i < kSpecialDrawings; ++i) {
            tag_INDEXINFO& r = special[i];
            std::memset(&r, 0, sizeof r);
            r.number = static_cast<int16_t>(i);
            r.kind = KIND_SPECIAL;
            std::strncpy(r.name, kNames[i], sizeof r.name - 1);
        }
    }
    // Releases the blocks the chart did not hand back; Freefloat takes returned ones out of live,
    // so none is deleted twice.
    ~CoreFormulas() override
    {
        for (float* p : live) delete[] p;
    }

    int Number(int kind, const char* name) { return set.Find(kind, name); }

    tag_INDEXINFO* GetIndexInfo(uint8_t kind, int number) override { return set.Record(kind, number); }
    tag_INDEXINFO* GetIndexInfo(uint8_t kind, const char* name) override
    {
        // The null test comes first because the lookup would build a std::string from the name. A
        // listed name is refused for every kind, before the formula set is asked.
        if (name && unknown.count(name)) return nullptr;
        return set.Record(kind, set.Find(kind, name));
    }
    tag_INDEXINFO* Records(uint8_t kind) override { return set.Records(kind); }
    int RecordCount(uint8_t kind) override { return set.Count(kind); }
    float* Allocfloat(uint16_t count) override
    {
        ++allocCalls;
        // The call is counted before the test: with failAllocFrom = 2 the first two calls succeed
        // and the third gives null, while 0 fails from the first call on. Failed calls raise
        // allocCalls but add nothing to rooms.
        if (failAllocFrom >= 0 && allocCalls > failAllocFrom) return nullptr;
        const size_t room = zcalc::OutputRoom(count);
        float* block = new float[room]();
        rooms.push_back(room);
        live.insert(block);
        return block;
    }
    void Freefloat(float* data) override
    {
        if (!data) return;
        // A pointer that is not in live was freed before or did not come from Allocfloat. It is
        // counted instead of deleted, so a double free shows up as a number a test can check
        // rather than as heap damage.
        if (live.erase(data) == 0) {
            ++strayFrees;
            return;
        }
        delete[] data;
    }
    int InputData(const char* code, int market, int period, const CALCBAR* bars, int count) override
    {
        (void)market;
        // At most eight bytes of the code are read, so a code that fills its field without a
        // terminator is still recorded properly; a null code becomes an empty string.
        inputs.push_back(InputCall{code ? std::string(code, strnlen(code, 8)) : std::string(), bars, count});
        m_period = period;
        m_count = count;
        eval.SetInput(bars, count, 0);
        return count;
    }
    int Calc(uint8_t kind, int number, float** outputs) override
    {
        // Logged before the checks below, so a calculation that is refused with -1 appears in
        // calcs as well.
        calcs.push_back(CalcCall{kind, number, inputs.empty() ? std::string() : inputs.back().code});
        const tag_INDEXINFO* record = set.Record(kind, number);
        const zcalc::Program* program = set.ProgramOf(kind, number);
        if (!record || !program || m_count <= 0) return -1;
        double params[CALC_MAX_PARAMS] = {};
        // Each parameter has one value per period, picked by the period of the last InputData,
        // which must therefore be a valid index of value. Parameters beyond paramCount stay 0.
        for (int p = 0; p < record->paramCount && p < CALC_MAX_PARAMS; ++p)
            params[p] = record->params[p].value[m_period];
        return eval.Run(*program, params, outputs, static_cast<int>(program->outputs.size()));
    }
    const tag_INDEXINFO* SpecialDrawings() override { return special; }

    zcalc::FormulaSet set;
    zcalc::Evaluator eval;
    tag_INDEXINFO special[kSpecialDrawings];
    std::set<std::string> unknown;  // names the engine is to know nothing of
    int failAllocFrom = -1;         // Allocfloat gives null once it was called this many times (-1: never)
    int allocCalls = 0;
    int strayFrees = 0;
    std::vector<size_t> rooms;
    std::set<float*> live;
    std::vector<InputCall> inputs;
    std::vector<CalcCall> calcs;

private:
    int m_period = 4;
    // While this is 0, Calc answers -1 before it reads m_period, so the initial period has no
    // effect.
    int m_count = 0;
};

inline STOCKRECORD MakeRecord(int market, const char* code, const char* name)
{
    // The zeroed record and the copies of one byte less than the field keep both strings
    // terminated; longer ones are cut.
    STOCKRECORD r{};
    std::strncpy(r.code, code, sizeof r.code - 1);
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.market = static_cast<uint8_t>(market);
    r.klass = 1;
    r.unit = 100;
    r.amountMultiplier = 1;
    r.decimals = 2;
    return r;
}

// Day bars from 2024-01-02 on, one a calendar day, closes on a gentle wave.
inline std::vector<BARRECORD> DayBars(int count, double base = 10, int firstDate = 20240102)
{
    std::vector<BARRECORD> bars(static_cast<size_t>(count));
    int y = firstDate / 10000, m = firstDate / 100 % 100, d = firstDate % 100;
    for (int i = 0; i < count; ++i) {
        BARRECORD& b = bars[static_cast<size_t>(i)];
        b.date = y * 10000 + m * 100 + d;
        // A seven-bar sawtooth on a slow rise: with base 10, bar 6 closes at 10.66 and bar 7 at
        // 10.07. Open and close lie within the low and high, which are 0.2 either side of c.
        const double c = base + (i % 7) * 0.1 + i * 0.01;
        b.open = static_cast<float>(c - 0.05);
        b.high = static_cast<float>(c + 0.2);
        b.low = static_cast<float>(c - 0.2);
        b.close = static_cast<float>(c);
        b.volume = 1000u + static_cast<uint32_t>(i) * 10u;
        b.amount = static_cast<float>(b.volume * c * 100);
        // Every month ends after day 28, so no month lengths are needed and each date is valid:
        // 20240128 is followed by 20240201.
        if (++d > 28) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return bars;
}

// The engine is held by reference and must outlive the chart, so a fixture declares it first.
class TestChart : public CFxtChart {
public:
    TestChart(UserIniSettings& user, CoreFormulas& formulas, bool multi = false)
        : CFxtChart(user, 260, multi), formulas(formulas)
    {
        stocks.push_back(MakeRecord(0, "000001", "平安银行"));
        stocks.push_back(MakeRecord(1, "600000", "浦发银行"));
        stocks.push_back(MakeRecord(1, "600036", "招商银行"));
    }
    // Done here and not left to the base class: once this destructor has ended, virtual calls no
    // longer reach the overrides below, Formulas() among them.
    ~TestChart() override { FreeInstances(); }

    // The unit's stock becomes stocks[i].
    void UseStock(int i) { SetChartStock(i, &stocks[static_cast<size_t>(i)]); }

    // Instances of the list by name, in list order.
    std::vector<std::string> ListNames() const
    {
        std::vector<std::string> names;
        for (const INDEXINSTANCE* p = m_main; p; p = p->next) names.push_back(p->name);
        return names;
    }
    std::vector<std::string> PaneNames(int pane) const
    {
        std::vector<std::string> names;
        // An empty slot is listed as "(null)", so the other names keep their slot positions.
        for (int i = 0; i < m_panes[pane].count; ++i)
            names.push_back(m_panes[pane].slots[i] ? m_panes[pane].slots[i]->name : "(null)");
        return names;
    }
    // Puts an instance into the next slot of a pane, as the unit's callers do.
    void Place(int pane, INDEXINSTANCE* instance)
    {
        ChartPane& p = m_panes[pane];
        p.slots[p.count++] = instance;
        // The pane count only grows here: placing into pane 2 of a one-pane chart makes it three.
        // The caller must pass a valid pane with a free slot.
        if (pane >= m_paneCount) m_paneCount = pane + 1;
    }

    CoreFormulas& formulas;
    // UseStock and StockRecordOf give out pointers into this vector, so add stocks before either
    // is used; growth may move the records.
    std::vector<STOCKRECORD> stocks;
    // Filled together with tabShown: the same index in both belongs to the same call.
    std::vector<ChartRect> tabPlaces;
    std::vector<bool> tabShown;
    std::vector<int> tabsSelected;
    int refusals = 0;
    int overlayResets = 0;
    int conversions = 0;

protected:
    IChartFormulaEngine& Formulas() override { return formulas; }
    int StockIndexOf(const char* code, int market) override
    {
        for (size_t i = 0; i < stocks.size(); ++i)
            if (stocks[i].market == market && std::strcmp(stocks[i].code, code) == 0) return static_cast<int>(i);
        return -1;
    }
    STOCKRECORD* StockRecordOf(int stockIndex) override
    {
        // Any index out of range gives null, including the -1 that StockIndexOf returns for a
        // stock it does not find.
        return stockIndex >= 0 && stockIndex < static_cast<int>(stocks.size())
                   ? &stocks[static_cast<size_t>(stockIndex)]
                   : nullptr;
    }
    bool ConvertBars(const STOCKRECORD& stock, int period, const BARRECORD* bars, CALCBAR* out, int count) override
    {
        (void)stock;
        ++conversions;
        for (int i = 0; i < count; ++i) {
            const BARRECORD& b = bars[i];
            CALCBAR& c = out[i];
            // Clears what the branches below leave unset: day bars keep hour and minute 0, and
            // intraday bars keep year 0.
            std::memset(&c, 0, sizeof c);
            if (IsDayTypePeriod(period)) {
                c.time.year = static_cast<uint16_t>(b.date / 10000);
                c.time.month = static_cast<uint8_t>(b.date / 100 % 100);
                c.time.day = static_cast<uint8_t>(b.date % 100);
            } else {
                // Month and day share one number and the time counts minutes of the day: monthDay
                // 607 with minute 690 becomes June 7, 11:30.
                c.time.month = static_cast<uint8_t>(b.time.monthDay / 100);
                c.time.day = static_cast<uint8_t>(b.time.monthDay % 100);
                c.time.hour = static_cast<uint8_t>(b.time.minute / 60);
                c.time.minute = static_cast<uint8_t>(b.time.minute % 60);
            }
            c.open = b.open;
            c.high = b.high;
            c.low = b.low;
            c.close = b.close;
            c.amount = b.amount;
            c.volume = b.volume;
        }
        return count > 0;
    }
    void OnTabStripPlace(const ChartRect& strip, bool show) override
    {
        tabPlaces.push_back(strip);
        tabShown.push_back(show);
    }
    void OnIndexTabSelected(int tab) override { tabsSelected.push_back(tab); }
    void OnPaneChangeRefused() override { ++refusals; }
    void OnOverlaysRemoved() override { ++overlayResets; }
};

// user.ini as a new installation has it: the default indicator names.
inline UserIniSettings DefaultUser()
{
    UserIniSettings user;
    for (int i = 0; i < kFavUseZbCount; ++i) std::strncpy(user.favUseZb[i], kFavUseZbNames[i], 12);
    for (int i = 0; i < kOftenUseZbCount; ++i) std::strncpy(user.oftenUseZb[i], kOftenUseZbNames[i], 12);
    user.oftenUseCount = kOftenUseZbCount;
    return user;
}

}  // namespace fxt_test

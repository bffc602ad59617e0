// Custom screening's windows-free rules (see custom_select_rules.h).
#include "analysis/logic/custom_select_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/logic/kline_pattern.h"
#include "base/date_time.h"

namespace {

// Decides whether a stock meets a list of user conditions, and reads and writes such lists as
// files. CustomStockSource gathers a stock's record, quote and, when the scheme asks for them,
// indicator values into a CustomFigureSource. CustomStockSelected then runs the entries against it
// through CustomEntryHolds, which fetches each figure with CustomFigureValue. The figure id ties
// the parts together: it fixes the tab, whether the stored constant is a float or an integer, and
// the indicator slot (id - 61). The stock test keeps no state between calls beyond the buffers its
// caller passes in.
const char* const kCustomTabNames[kCustomTabs] = {"基本资料", " 行情", "其它条件"};
const char* const kCustomOperators[3] = {"大于", "等于", "小于"};

struct CustomIndicatorRow {
    int id;
    const char* name;
    int line;
};
// CustomStockSource walks ids 61 to 65 by slot, so these rows must agree with the order of
// CustomPlan::indicatorFormulas. The last number is the line handed to ISchemeCalc::Line.
const CustomIndicatorRow kCustomIndicators[] = {
    {61, "KDJ", 2}, {62, "RSI", 0}, {63, "DMI", 2}, {64, "WR", 0}, {65, "VR", 0},
};

uint32_t GetCusLe(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void PutCusLe(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

const char* CustomTabName(int tab) { return tab >= 0 && tab < kCustomTabs ? kCustomTabNames[tab] : ""; }

// Ids in the gaps, 35-39 and 52-59, belong to no tab. CustomFigureValue and CustomEntryHolds
// reject them through the -1.
int CustomFigureTab(int id)
{
    if (id >= 0 && id <= 34) return 0;
    if (id >= 40 && id <= 51) return 1;
    if (id >= 60 && id <= 65) return 2;
    return -1;
}

bool CustomFigureWhole(int id) { return CustomFigureTab(id) == 2; }

std::vector<SelFigureInfo> CustomTabFigures(int tab)
{
    std::vector<SelFigureInfo> rows;
    for (const SelFigureInfo& f : SelFigures())
        if (CustomFigureTab(f.id) == tab) rows.push_back(f);
    return rows;
}

const char* CustomOperatorName(int op) { return op >= 0 && op <= 2 ? kCustomOperators[op] : ""; }

// The text is formatted from the value after narrowing, so it shows the constant that will be
// compared. For figure 60, a value of 12.7 is stored and shown as 12. An unknown figure gets an
// empty name and unit.
CustomScreenEntry MakeCustomScreenEntry(int figure, int op, double value)
{
    CustomScreenEntry e;
    e.figure = static_cast<int16_t>(figure);
    e.op = op;
    const SelFigureInfo* info = SelFigure(figure);
    const char* name = info ? info->name : "";
    const char* unit = info ? info->unit : "";
    if (CustomFigureWhole(figure)) {
        const int32_t whole = static_cast<int32_t>(value);
        std::memcpy(&e.value, &whole, 4);
        std::snprintf(e.text, sizeof e.text, "%s %s %d%s", name, CustomOperatorName(op), static_cast<int>(whole), unit);
    } else {
        const float f = static_cast<float>(value);
        std::memcpy(&e.value, &f, 4);
        std::snprintf(e.text, sizeof e.text, "%s %s %.2f%s", name, CustomOperatorName(op), static_cast<double>(f),
                      unit);
    }
    return e;
}

std::string CustomEntryText(const CustomScreenEntry& entry)
{
    return std::string(entry.text, strnlen(entry.text, sizeof entry.text));
}

bool DecodeCusFile(const uint8_t* data, size_t size, CustomScheme& out)
{
    if (!data || size < 8) return false;
    const int32_t logic = static_cast<int32_t>(GetCusLe(data));
    int32_t count = static_cast<int32_t>(GetCusLe(data + 4));
    // A negative count becomes an empty scheme instead of a refusal, and a count above the limit
    // reads the first 50 entries.
    if (count < 0) count = 0;
    if (count > kCustomMaxEntries) count = kCustomMaxEntries;
    const size_t need = static_cast<size_t>(count) * sizeof(CustomScreenEntry);
    // With a count of 2 the file needs 8 + 120 bytes. The header check above keeps the subtraction
    // from wrapping.
    if (size - 8 < need) return false;
    CustomScheme scheme;
    scheme.logic = logic != 0 ? 1 : 0;
    scheme.entries.resize(static_cast<size_t>(count));
    // The records are copied as raw bytes, which relies on the packed layout and a little-endian
    // machine. Figures and operators aren't checked here; CustomEntryHolds turns down bad ones
    // later.
    if (need) std::memcpy(static_cast<void*>(scheme.entries.data()), data + 8, need);
    out = scheme;
    return true;
}

std::vector<uint8_t> EncodeCusFile(const CustomScheme& scheme)
{
    std::vector<uint8_t> out;
    // The same limit as in the decoder, so the written count matches the entries that follow it.
    const size_t count = std::min<size_t>(scheme.entries.size(), kCustomMaxEntries);
    PutCusLe(out, static_cast<uint32_t>(scheme.logic));
    PutCusLe(out, static_cast<uint32_t>(count));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(scheme.entries.data());
    out.insert(out.end(), p, p + count * sizeof(CustomScreenEntry));
    return out;
}

const char* CustomIndicatorName(int id, int* line)
{
    for (const CustomIndicatorRow& r : kCustomIndicators)
        if (r.id == id) {
            if (line) *line = r.line;
            return r.name;
        }
    return nullptr;
}

bool CustomFigureValue(int id, const CustomFigureSource& source, float* value)
{
    const SelFigureInput& in = source.figures;
    if (!in.stock || !value) return false;
    const STOCKRECORD& s = *in.stock;
    switch (id) {
    case 26:
    case 27:
    case 28: {
        // With this base value at 1 or less the figure is 0, not missing, so a "less than"
        // condition can still hold.
        const double zgb = s.base[BF_ZGB];
        if (zgb > 1) return SelFigureValue(id, in, value);
        *value = 0;
        return true;
    }
    case 48: {
        if (!in.quote) return false;
        const double previous = in.quote->prevClose, high = in.quote->high, low = in.quote->low;
        // Written as a negated comparison so that a NaN is refused along with zero and negatives.
        if (!(previous > 0)) return false;
        *value = high > 0.0001 && low > 0.0001 ? static_cast<float>((high - low) / previous * 100) : 0.0f;
        return true;
    }
    case 51: {
        // 60000 traded in 30 minutes is 2000 a minute; against a reference of 1000 the figure is
        // 2. Both divisors must be positive.
        if (!in.quote || in.isIndex || !(in.elapsedMinutes > 0) || !(in.referencePerMinute > 0)) return false;
        *value = static_cast<float>(in.quote->volume / in.elapsedMinutes / in.referencePerMinute);
        return true;
    }
    case 60: *value = static_cast<float>(source.daysListed); return true;
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
        if (!source.hasIndicator[id - 61]) return false;
        *value = source.indicator[id - 61];
        return true;
    default:
        if (CustomFigureTab(id) < 0) return false;
        if (id >= 40 && id <= 51 && !in.quote) return false;
        return SelFigureValue(id, in, value);
    }
}

// A missing value makes the entry false under each operator, so "less than" doesn't pick up stocks
// that lack the figure.
bool CustomEntryHolds(const CustomScreenEntry& entry, const CustomFigureSource& source)
{
    const int id = entry.figure;
    const int32_t op = entry.op;
    if (CustomFigureTab(id) < 0 || op < 0 || op > 2) return false;
    float v = 0;
    if (!CustomFigureValue(id, source, &v) || !std::isfinite(v)) return false;
    double constant;
    const uint32_t bits = entry.value;
    if (CustomFigureWhole(id)) {
        int32_t whole;
        // The same four bytes are read as an integer or a float according to the figure id, as
        // MakeCustomScreenEntry stored them.
        std::memcpy(&whole, &bits, 4);
        constant = whole;
    } else {
        float f;
        std::memcpy(&f, &bits, 4);
        constant = f;
    }
    const double value = v;
    switch (op) {
    case 0: return value > constant;
    case 1: return std::fabs(value - constant) < 0.0001;
    default: return value < constant;
    }
}

bool CustomStockSelected(const CustomScheme& scheme, const CustomFigureSource& source)
{
    // Without this test an empty AND scheme would reach the end of the loop and select every
    // stock.
    if (scheme.entries.empty()) return false;
    const bool any = scheme.logic != 0;
    for (const CustomScreenEntry& e : scheme.entries) {
        const bool holds = CustomEntryHolds(e, source);
        if (any && holds) return true;
        if (!any && !holds) return false;
    }
    // Getting here means that no entry decided early: under AND all of them held, under OR none
    // did.
    return !any;
}

bool CustomNeedsIndicators(const CustomScheme& scheme)
{
    for (const CustomScreenEntry& e : scheme.entries) {
        const int id = e.figure;
        if (id >= 61 && id <= 65) return true;
    }
    return false;
}

// ----- The run -----

bool CustomStockSource(const CustomPlan& plan, int stock, ISchemeMarket& market, ISchemeCalc& calc,
                       std::vector<BARRECORD>& bars, std::vector<CALCBAR>& calcBars, STOCKRECORD& record,
                       QUOTERECORD& quote, CustomFigureSource& source)
{
    source = CustomFigureSource();
    if (!market.StockOf(stock, source.figures, record, quote)) return false;
    // The source points into the caller's record and quote, so both must outlive it.
    source.figures.stock = &record;
    source.figures.quote = &quote;
    source.figures.live = true;
    const int days = record.SSDATE > 0 ? GetDayDiff(record.SSDATE, plan.dataDate) : 0;
    source.daysListed = days == INVALID_DAY_DIFF ? 0 : days;
    // Reading bars and running the engine is the costly part and is skipped when no entry uses
    // figures 61-65.
    if (!CustomNeedsIndicators(plan.scheme)) return true;
    const int read = market.DailyBars(stock, kCustomIndicatorBars, bars);  // before the size: it fills the vector
    const int n = std::min(read, static_cast<int>(bars.size()));
    // Missing bars don't fail the stock. Its indicator slots stay unset, so those entries fail
    // while the others can still be judged.
    if (n < 1) return true;
    calcBars.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) calcBars[static_cast<size_t>(i)] = DayCalcBar(bars[static_cast<size_t>(i)]);
    if (calc.Input(calcBars.data(), n) != n) return true;
    for (int k = 0; k < 5; ++k) {
        if (plan.indicatorFormulas[k] < 0) continue;
        int line = 0;
        CustomIndicatorName(61 + k, &line);
        const float* values = calc.Line(0, plan.indicatorFormulas[k], line, 4);
        // The newest bar's value is the one that counts; an indicator without data there leaves
        // its slot unset.
        if (!values || IsCalcNoData(values[n - 1])) continue;
        source.hasIndicator[k] = true;
        source.indicator[k] = values[n - 1];
    }
    return true;
}

bool CustomScreenStock(const CustomPlan& plan, int stock, ISchemeMarket& market, ISchemeCalc& calc,
                       std::vector<BARRECORD>& bars, std::vector<CALCBAR>& calcBars)
{
    STOCKRECORD record{};
    QUOTERECORD quote{};
    CustomFigureSource source;
    if (!CustomStockSource(plan, stock, market, calc, bars, calcBars, record, quote, source)) return false;
    return CustomStockSelected(plan.scheme, source);
}

bool CustomStockTest::operator()(int stock, ISchemeCalc& calc, Scratch& scratch) const
{
    return CustomScreenStock(plan, stock, *market, calc, scratch.bars, scratch.calcBars);
}

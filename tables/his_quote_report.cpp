// The history quote report: the trading day, the sort indicators' columns and computing the rows.
#include "tables/his_quote_report.h"
#include "tables/his_view.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "tables/hq_grid_unit.h"
#include "tables/period_bars.h"

// Computes the history quote report for one trading day. A new category, day or indicator set goes
// through Rebuild, which lays out the output columns from the shared TheSortIndicators before the
// rows are filled. Compute reloads the trading calendar, and StockFigures then finds each stock's
// bar of the report day, writes the day figures and lets FormulaFigures append the indicator
// values behind them. The column layout must exist before rows are computed, because it decides
// where each formula value is stored. The remembered settings are read when a report is
// constructed, and the sort column and indicator name are written back when it is destroyed.
HisQuoteSettings TheHisQuoteSettings;

namespace {

constexpr int kDayBars = 4;  // the engine's period code of day bars
const char* const NoDataText = "没有可用的数据,请下载数据!";

// The busy flag of a long computation (the main frame does not close meanwhile).
class BusyWhile {
public:
    // The former value is kept and put back, not simply cleared, so a guard nested inside another
    // leaves the outer one's flag set.
    explicit BusyWhile(AppState& state) : m_state(state), m_was(state.calcBusy) { state.calcBusy = true; }
    ~BusyWhile() { m_state.calcBusy = m_was; }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    AppState& m_state;
    bool m_was;
};

// The engine's sixteen output arrays, released with the engine's allocator.
class OutputArrays {
public:
    OutputArrays(CalcInterface& calc, int length) : m_calc(calc)
    {
        // The engine takes a 16-bit length, so callers must stay within 65535: 70000 would be cut
        // to 4464 and the arrays would be too short. A failed allocation leaves a null here, which
        // Ready reports.
        for (float*& line : m_lines) line = calc.Allocfloat(static_cast<uint16_t>(length));
    }
    ~OutputArrays()
    {
        // Null entries are skipped, so a set that was only partly allocated is still released
        // properly.
        for (float* line : m_lines)
            if (line) m_calc.Freefloat(line);
    }
    // A copy would free the same arrays a second time.
    OutputArrays(const OutputArrays&) = delete;
    OutputArrays& operator=(const OutputArrays&) = delete;
    bool Ready() const
    {
        return std::all_of(std::begin(m_lines), std::end(m_lines), [](const float* l) { return l != nullptr; });
    }
    float** Lines() { return m_lines; }

private:
    CalcInterface& m_calc;
    float* m_lines[CALC_MAX_LINES] = {};
};

// The engine's arrays are counted in 16 bits: a longer history gives it its latest bars.
constexpr int kMaxEngineBars = 65535;

// "指标 NAME: why" for a refusal of the engine.
std::string RefusalText(const tag_INDEXINFO* record, const char* why)
{
    std::string text = "指标";
    // The length is bounded by the array because a name that fills it may have no terminating
    // zero. Without a record the text is just "指标: why".
    if (record) text += " " + std::string(record->name, strnlen(record->name, sizeof record->name));
    return text + ": " + why;
}

}  // namespace

CHisQuoteReportUnit::CHisQuoteReportUnit(CMarketSession& market, CalcInterface* calc,
                                         OptionalRef<IAllQuoteRefresh> refresh)
    : CReportGridUnit(market, 2, 1), engine(calc), quoteRefresh(refresh)
{
    stockRows = true;
    charPadding = 2;
    // -1 stands for "no day known"; the title line then shows 未知 instead of a date.
    reportDate = MarketSession().State().dataDate > 0 ? MarketSession().State().dataDate : -1;
    adjust = TheHisQuoteSettings.adjust;
    sortColumn = TheHisQuoteSettings.sortColumn;
    descending = 1;
    // A new report starts with one indicator: the one remembered by name, else the default formula.
    TheSortIndicators.count = 1;
    TheSortIndicators.editedIndicator = 0;
    SortIndicator& first = TheSortIndicators.slots[0];
    first = SortIndicator();
    first.index = DefaultIndicator;
    if (CalcInterface* e = Engine()) {
        const std::string name = TheHisQuoteSettings.lastSortName;
        // An empty name skips the lookup and a negative answer is ignored; in both cases slot 0
        // keeps DefaultIndicator.
        const int found = name.empty() ? -1 : e->GetIndexNo(0, name.c_str());
        if (found >= 0) first.index = found;
        if (const tag_INDEXINFO* record = e->GetIndexInfo(0, first.index)) DayBarParams(*record, first.params);
    }
}

CHisQuoteReportUnit::~CHisQuoteReportUnit()
{
    // Only slot 0 is remembered by name. When the engine or the record is missing, the name saved
    // earlier stays as it was.
    TheHisQuoteSettings.sortColumn = sortColumn;
    const int index = TheSortIndicators.slots[0].index;
    CalcInterface* e = Engine();
    if (const tag_INDEXINFO* record = e && index >= 0 ? e->GetIndexInfo(0, index) : nullptr)
        TheHisQuoteSettings.lastSortName = std::string(record->name, strnlen(record->name, 12));
}

// The engine is looked up at each use, so one that becomes available after construction is still
// found.
CalcInterface* CHisQuoteReportUnit::Engine() const { return engine ? engine : GetCalcInterface(); }

std::vector<const tag_INDEXINFO*> CHisQuoteReportUnit::IndicatorRecords() const
{
    std::vector<const tag_INDEXINFO*> records;
    CalcInterface* e = Engine();
    const int count = std::clamp(TheSortIndicators.count, 0, kMaxSortIndicators);
    for (int i = 0; e && i < count; ++i) {
        const tag_INDEXINFO* record = e->GetIndexInfo(0, TheSortIndicators.slots[i].index);
        // Stopping here, rather than skipping the unknown one, keeps record i matched to slot i.
        // Rebuild and FormulaFigures both index the slots by position in this list.
        if (!record) break;
        records.push_back(record);
    }
    return records;
}

void CHisQuoteReportUnit::TellUser(const char* text) const { ShowMessageBox(hostWindow, text, MBX_INFORMATION); }

void CHisQuoteReportUnit::SetType(int sub, int type)
{
    // The base call comes first because the title is made from the list type and sub index, and
    // Rebuild needs the rows of the new list.
    CGridUnit::SetType(sub, type);
    title = GridTypeTitle(gridType, subIndex);
    ShowCaption();
    Rebuild();
}

void CHisQuoteReportUnit::Rebuild()
{
    const std::vector<const tag_INDEXINFO*> records = IndicatorRecords();
    // The title shows the parameter values the engine computes with.
    for (size_t i = 0; i < records.size(); ++i) DayBarParams(*records[i], TheSortIndicators.slots[i].params);
    // FormulaFigures and the column titles read this layout, so it is replaced before Refill. With
    // 8 day figures and 3 output lines Columns() is 8 + 2 + 3 = 13.
    outputs = LayOutOutputColumns(records.data(), static_cast<int>(records.size()));
    indicatorText = SortIndicatorText(records.data(), TheSortIndicators.slots, static_cast<int>(records.size()));
    columnCount = Columns() - frozenColumns;
    currentRow = firstRow = firstColumn = 0;
    // Fewer output lines can leave the sort column past the end: 12 is valid with 13 columns but
    // not with 11. Sorting then falls back to the first figure column, largest first.
    if (sortColumn >= Columns()) {
        sortColumn = frozenColumns;
        descending = 1;
    }
    Refill();
}

void CHisQuoteReportUnit::StepDay(int direction)
{
    if (calendar.empty()) {
        TellUser(NoDataText);
        return;
    }
    const int day = StepTradingDay(calendar.data(), CalendarCount(), reportDate, direction);
    // An unchanged day means there is nowhere to step to, so the costly recomputation is skipped.
    if (day == reportDate) return;
    reportDate = day;
    Rebuild();
}

void CHisQuoteReportUnit::SetDate(int step, int date)
{
    if (step != 0) {
        StepDay(step);
        return;
    }
    if (calendar.empty()) {
        TellUser(NoDataText);
        return;
    }
    reportDate = SnapToCalendar(calendar, date);
    if (reportDate != date) TellUser("本地无此日的数据(可能没有下载数据或此日非交易日)!");
    // The rows always follow the title's day, also when the chosen one was moved.
    Rebuild();
}

bool CHisQuoteReportUnit::SettingsIconHit(int x, int y) const
{
    x -= unitRect.left;
    y -= unitRect.top;
    // The point is made relative to the unit first. An icon position of 0 or less never hits; an
    // icon at 300 takes x from 301 to 312 and y from 5 to 16.
    return settingsIconX > 0 && y >= 5 && y <= 16 && x > settingsIconX && x < settingsIconX + 13;
}

void CHisQuoteReportUnit::Compute()
{
    // Online, the day's bar is built from fresh quotes of every stock.
    if (MarketSession().State().quoteHostOnline && quoteRefresh) quoteRefresh->CheckAutoRefresh(10);
    table.Clear();
    calendar.clear();
    // Busy until the rows are done (or their computation is dropped).
    auto busy = std::make_shared<BusyWhile>(MarketSession().State());
    Stocks().StockBars(Stocks().GetStockByCode("999999", 1), BarQuery(), calendar);
    engineRefusal.clear();
    // The last lambda holds a share of the busy guard, so the flag outlives this function for as
    // long as that lambda is kept. Figures are stored by stock index, not by row, so sorting can
    // reorder the rows without moving any figures.
    ComputeRows(
        3,
        [this](int i) {
            const STOCKRECORD* stock = Stocks().GetStockByIndex(items[i]);
            return std::string(stock ? stock->name : "");
        },
        [this](int i) {
            if (float* out = table.Figures(items[i])) StockFigures(items[i], out);
        },
        [this, busy](bool) {
            // One message for the whole report, not one per stock.
            if (!engineRefusal.empty()) TellUser(engineRefusal.c_str());
        });
}

void CHisQuoteReportUnit::StockFigures(int stockIndex, float* out)
{
    STOCKRECORD* stock = Stocks().GetStockByIndex(stockIndex);
    if (!stock) return;
    const BarQuery query =
        BarQuery().Adjusted(adjust ? BarAdjust::Forward : BarAdjust::None, MarketSession().State().quoteHostOnline);
    const std::vector<BARRECORD> bars = Stocks().StockBars(stock, query);
    const int n = static_cast<int>(bars.size());
    // The position counts from the oldest bar handed over; a negative one means the stock has no
    // bar on that day, for instance when it was suspended.
    const int at = FindDayBar(bars.data(), n, reportDate);
    if (at < 0) {
        // No bar on the day: every figure the report shows is "no value".
        std::fill(out, out + kHisDayFigures + OutputColumnCount(), kReportNoValue);
        return;
    }
    PeriodStockFacts facts;
    const int type = GetStockType(stock->market, stock->code);
    facts.warrant = type == 1 || type == 11;
    facts.lotSize = stock->unit;
    facts.circulating = stock->LTAG;
    // The day figures are written first and the formula values behind them, so a formula that
    // fails still leaves the day figures in place.
    HisDayFigures(bars.data(), n, at, facts, out);
    FormulaFigures(*stock, bars.data(), n, at, out);
}

void CHisQuoteReportUnit::FormulaFigures(const STOCKRECORD& stock, const BARRECORD* bars, int count, int at, float* out)
{
    CalcInterface* calc = Engine();
    if (!calc || outputs.empty()) return;
    // With 70000 bars the offset is 4465 and the engine gets the last 65535; bar 69000 is then its
    // position 64535. A report day before the offset gets no formula values.
    const int offset = std::max(count - kMaxEngineBars, 0);
    const int n = count - offset;
    if (at < offset || n <= 0) return;
    // The engine is outside code: whatever it throws ends this stock, whose figures written so far stay.
    try {
        std::vector<CALCBAR> input(static_cast<size_t>(n));
        if (!ConvertToOutsideRecords(stock.code, stock.market, kDayBars, bars + offset, input.data(), n, tag_NTime(),
                                     0))
            return;
        const int length = calc->InputData(stock.code, stock.market, kDayBars, input.data(), n, 0, 0);
        if (length != n) return;  // the engine took other bars than these: their positions would not match
        // Declared inside the try block so that the arrays go back to the engine on every way out,
        // exceptions included.
        OutputArrays lines(*calc, length);
        if (!lines.Ready()) return;
        const int formulas = static_cast<int>(IndicatorRecords().size());
        for (int slot = 0; slot < formulas; ++slot) {
            // All formulas share the same output arrays, so each one's values must be read out
            // below before the next Calc overwrites them. A result of -1 means the engine refused.
            const bool computed = calc->Calc(0, TheSortIndicators.slots[slot].index, lines.Lines()) != -1;
            const char* refusal = computed ? nullptr : calc->CalcRefusal();
            // Only the first reason is kept; Compute clears it beforehand and shows it once at the
            // end.
            if (refusal && *refusal && engineRefusal.empty())
                engineRefusal = RefusalText(calc->GetIndexInfo(0, TheSortIndicators.slots[slot].index), refusal);
            for (int k = 0; k < OutputColumnCount(); ++k) {
                const HisOutputColumn& column = outputs[static_cast<size_t>(k)];
                // A slot may own several columns, each naming the output line it reads. A refused
                // formula leaves its columns blank, and the other slots still run.
                if (column.slot == slot)
                    out[kHisDayFigures + k] =
                        computed ? HisOutputValue(lines.Lines()[column.line], length, at - offset) : kHisBlank;
            }
        }
    } catch (...) {}
}

float CHisQuoteReportUnit::GetSortValue(int stockIndex) const
{
    const float* figures = table.Figures(stockIndex);
    if (!figures || sortColumn < frozenColumns || sortColumn >= Columns()) return 0.0f;
    const float v = figures[sortColumn - frozenColumns];
    // A blank sorts as "no value", so cells left empty by a refused formula are ranked together
    // with stocks that have no bar.
    return v == kHisBlank ? kReportNoValue : v;
}

void CHisQuoteReportUnit::Sort()
{
    if (sortColumn == 1) {
        SortByNames();
        return;
    }
    std::vector<float> values(static_cast<size_t>(rowCount));
    // Sorting by code uses the stock index as the value and is ascending whatever direction was
    // set before.
    if (sortColumn == 0) descending = 0;
    for (int r = 0; r < rowCount; ++r)
        values[static_cast<size_t>(r)] = sortColumn == 0 ? static_cast<float>(items[r]) : GetSortValue(items[r]);
    SortByValues(values);
}

// The period analysis report: computing the figures of the listed stocks, sorting and painting them.
#include "tables/period_report.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "base/date_time.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "base/number_format.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "tables/cell_facts.h"
#include "tables/logic/grid_columns.h"
#include "tables/grid_options.h"
#include "tables/hq_grid_unit.h"
#include "tables/period_bars.h"

// Computes, sorts and paints figures of the listed stocks over a date range, ranked by one of four
// kinds. Compute reads the calendar and both markets' amounts once, then each stock's bars, and
// keeps the results in figures by stock index, where Sort and DrawRowCells read them. A position
// is where a column stands on screen, a column id is what it shows; ColumnAt turns the first into
// the second. A new range or type computes again, a new kind only sorts and repaints. The range
// outlives the report in two statics, which the ranking dialog writes too.
int CPeriodReportUnit::RememberedStart = 0;
int CPeriodReportUnit::RememberedEnd = 0;

namespace {

// Titles and Factors are indexed by column id, so a new column needs an entry in both and a place
// in every row of Orders. Ids from 2 on are kept at id - 2 in a stock's entries: column 6 is entry
// 4.
const char* const Titles[CPeriodReportUnit::ColumnCount] = {"代码   ",  "名称",     "前收盘",    "最高",   "最低",
                                                            "收盘",     "涨跌幅度", "振荡幅度",  "成交量", "总金额",
                                                            "市场比%%", "换手率%%", "量变幅度%%"};
const int Factors[CPeriodReportUnit::ColumnCount] = {7, 9, 7, 7, 7, 7, 9, 9, 9, 9, 8, 8, 10};
// Indexed by kind, then position; the value is the column id. Each row keeps code and name in
// front and brings its kind's own figure to position 2 (kind 1 puts column 11, 换手率, there), which
// is why sorting by position 2 ranks by the chosen kind.
const int Orders[4][CPeriodReportUnit::ColumnCount] = {
    {0, 1, 6, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12},
    {0, 1, 11, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12},
    {0, 1, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12},
};
const char* const KindNames[4] = {"涨跌幅度", "换手率排名", "量变幅度", "振荡幅度"};

}  // namespace

CPeriodReportUnit::CPeriodReportUnit(CMarketSession& market) : CReportGridUnit(market, 2, 1)
{
    stockRows = true;
    charPadding = 2;
    const AppState& state = market.State();
    if (RememberedEnd == 0) RememberedEnd = state.dataDate > 0 ? state.dataDate : state.todayDate;
    endDate = RememberedEnd;
    if (RememberedStart == 0) RememberedStart = GetDateDaysBefore(endDate, 15);
    startDate = RememberedStart;
    sortColumn = 2;
    descending = 1;
}

CPeriodReportUnit::~CPeriodReportUnit()
{
    RememberedStart = startDate;
    RememberedEnd = endDate;
}

int CPeriodReportUnit::ColumnAt(int position) const
{
    if (position < 0 || position >= ColumnCount) return -1;
    // Kinds outside 0 to 2 share the last row, so an odd kind cannot index past Orders.
    return Orders[kind >= 0 && kind <= 2 ? kind : 3][position];
}

const char* CPeriodReportUnit::ColumnTitle(int column) const
{
    return column >= 0 && column < ColumnCount ? Titles[column] : "";
}

int CPeriodReportUnit::ColumnFactor(int column) const
{
    return column >= 0 && column < ColumnCount ? Factors[column] : 0;
}

void CPeriodReportUnit::Measure(HDC dc)
{
    CReportGridUnit::Measure(dc);
    rowBase = charHeight + 4;
    rowHeight = static_cast<int>(rowBase * 1.5);  // two lines in the rise and amplitude columns
}

void CPeriodReportUnit::SetType(int sub, int type)
{
    CGridUnit::SetType(sub, type);
    title = GridTypeTitle(gridType, subIndex);
    ShowCaption();
    Recompute();
}

void CPeriodReportUnit::Recompute()
{
    // Scroll position, current row and sort are reset before Refill, so none of them carries over
    // to the new rows.
    columnCount = ColumnCount - frozenColumns;
    firstColumn = firstRow = currentRow = 0;
    sortColumn = 2;
    descending = 1;
    Refill();
}

void CPeriodReportUnit::SetKind(int k)
{
    // CPeriodFigures::Compute is not told the kind, so the figures at hand serve all four and need
    // no new reading of bars.
    if (k < 0 || k > 3) return;
    kind = k;
    sortColumn = 2;
    descending = 1;
    Sort();
    SetTopRow(0);
    SetFirstColumn(0);
    redrawMode = 1;
    if (hostWindow) InvalidateRect(hostWindow, nullptr, FALSE);
}

void CPeriodReportUnit::SetDateRange(int start, int end)
{
    // The calendar is filled by Compute; until it holds days there is nothing to snap to and the
    // range stays.
    if (calendar.empty()) return;
    // A start on a Saturday moves to the Monday, if that is a trading day; an end on the Sunday
    // between is then raised to the same Monday, so the range never runs backwards.
    startDate = SnapToCalendar(calendar, start);
    endDate = std::max(end, startDate);
    Recompute();
}

void CPeriodReportUnit::Compute()
{
    figures.Clear();
    calendar.clear();
    // These bars serve three ends: the trading days for SetDateRange, the amount of market 1 and
    // the expected bar count below.
    Stocks().StockBars(Stocks().GetStockByCode("999999", 1), BarQuery().WithoutToday(), calendar);
    const int calendarCount = static_cast<int>(calendar.size());
    std::vector<BARRECORD> bars;
    const double shAmount = CPeriodFigures::MarketAmount(calendar.data(), calendarCount, startDate, endDate);
    Stocks().StockBars(Stocks().GetStockByCode("399001", 0), BarQuery().WithoutToday(), bars);
    const double szAmount =
        CPeriodFigures::MarketAmount(bars.data(), static_cast<int>(bars.size()), startDate, endDate);
    // With 2500 calendar days and the start at index 2480, a stock is expected to have 20 bars
    // from the start on.
    const int expected = BarsFrom(calendar, calendarCount, startDate);
    const BarQuery query =
        PeriodBarsQuery(startDate, endDate, expected)
            .Adjusted(adjust ? BarAdjust::Forward : BarAdjust::None, MarketSession().State().quoteHostOnline);

    // The row callback holds copies of what it needs besides this, so it refers to none of
    // Compute's locals. Its rows share one buffer, which saves an allocation per stock but means
    // they must be computed one after another.
    auto stockBars = std::make_shared<std::vector<BARRECORD>>();
    ComputeRows(
        3,
        [this](int i) {
            const STOCKRECORD* stock = Stocks().GetStockByIndex(items[i]);
            return std::string(stock ? stock->name : "");
        },
        [this, stockBars, query, shAmount, szAmount](int i) {
            std::vector<BARRECORD>& bars = *stockBars;
            STOCKRECORD* stock = Stocks().GetStockByIndex(items[i]);
            PeriodEntry* out = figures.Entries(items[i]);
            if (!stock || !out) return;  // extended-market stocks keep no figures
            PeriodStockFacts facts;
            const int type = GetStockType(stock->market, stock->code);
            facts.warrant = type == 1 || type == 11;
            facts.lotSize = stock->unit;
            facts.circulating = stock->LTAG;
            // A stock is measured against its own market: market 0 takes the amount read from
            // 399001, any other the one from 999999.
            facts.marketAmount = stock->market == 0 ? szAmount : shAmount;
            Stocks().StockBars(stock, query, bars);
            CPeriodFigures::Compute(bars.data(), static_cast<int>(bars.size()), startDate, endDate, facts, out);
        });
}

void CPeriodReportUnit::Sort()
{
    // Position 1 is the name column in each row of Orders, so it can be tested without ColumnAt.
    if (sortColumn == 1) {
        SortByNames();
        return;
    }
    const int column = ColumnAt(sortColumn);
    std::vector<float> values(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const PeriodEntry* e = figures.Entries(items[r]);
        // The code column keeps this key and so sorts by stock index, not by the code's text.
        float v = static_cast<float>(items[r]);
        if (column >= 2) {
            // Stocks without entries keep this mark, and a missing figure is translated from
            // CPeriodFigures::NoValue to it.
            v = kReportNoValue;
            if (e) {
                const PeriodEntry& entry = e[column - 2];
                // Columns 6 and 7 hold two figures and rank by the second, the one painted on the
                // lower line.
                const double value = column == 6 || column == 7 ? entry.value2 : entry.value1;
                v = value == CPeriodFigures::NoValue ? kReportNoValue : static_cast<float>(value);
            }
        }
        values[static_cast<size_t>(r)] = v;
    }
    SortByValues(values);
}

void CPeriodReportUnit::DrawTitleLine(HDC dc)
{
    char head[64];
    std::snprintf(head, sizeof head, "区间分析报表--%s", KindNames[kind >= 0 && kind <= 3 ? kind : 3]);
    int x = TitleText(dc, 8, head, Scheme(CS_UP));
    x = TitleText(dc, x, " 市场:", Scheme(CS_LEVEL));
    x = TitleText(dc, x, title.c_str(), Scheme(CS_VOLUME));
    x = TitleText(dc, x, " 区间:", Scheme(CS_LEVEL));
    x = TitleText(dc, x, (ReportDateText(startDate) + "-" + ReportDateText(endDate)).c_str(), Scheme(CS_VOLUME));
    SettingsIcon(dc, x);
    ExportCell(head);
}

void CPeriodReportUnit::DrawRowCells(HDC dc, int screenRow, int row)
{
    const int stockIndex = items[row];
    const STOCKRECORD* stock = Stocks().GetStockByIndex(stockIndex);
    const PeriodEntry* entries = figures.Entries(stockIndex);
    if (!stock || !entries) return;  // extended-market rows are not painted
    const int decimals = GetPriceDecimals(stock);
    auto cell = [&](int position) {
        const int column = ColumnAt(position);
        if (column == 0) {
            DrawCellText(dc, screenRow, position, 0, stock->code, Scheme(CS_CODE), 1, 1, 0);
            char text[32];
            // In export mode 2 a code goes out as a formula, =\"000001\", so that a spreadsheet
            // keeps it as text instead of turning it into the number 1.
            std::snprintf(text, sizeof text, exportMode == 2 ? "=\"%s\"" : "%s", stock->code);
            ExportCell(text);
            return;
        }
        if (column == 1) {
            const bool self = gridType != GT_SELF && cellFacts.IsSelfSelected(*stock);
            DrawCellText(dc, screenRow, position, 0, stock->name, Scheme(self ? CS_OTHER : CS_CODE), 1, 1, stock->mark);
            ExportCell(stock->name);
            return;
        }
        const PeriodEntry& e = entries[column - 2];
        auto missing = [](double v) { return v == CPeriodFigures::NoValue; };
        char text[64];
        // The argument after the position picks the line: 1 is the upper, 2 the lower, 0 a cell
        // with a single figure. The two figures are tested apart, as one can be missing without
        // the other.
        if (column == 6 || column == 7) {
            if (missing(e.value1)) {
                DrawCellText(dc, screenRow, position, 1, "--- ", Scheme(CS_LEVEL), 0, 0, 0);
                ExportCell("--- ");
            } else {
                DrawCellNumber(dc, screenRow, position, 1, static_cast<float>(e.value1), decimals, Scheme(CS_LEVEL), 0);
                std::snprintf(text, sizeof text, "%.*f", decimals, e.value1);
                ExportCell(text);
            }
            if (missing(e.value2))
                DrawCellText(dc, screenRow, position, 2, "--- ", Scheme(CS_LEVEL), 0, 0, 0);
            else if (e.display2 == PeriodEntry::Percent)
                DrawCellNumber(dc, screenRow, position, 2, static_cast<float>(e.value2), 2, Scheme(CS_TEXT), 1);
            else
                DrawCellNumberCompared(dc, screenRow, position, 2, static_cast<float>(e.value2), 0, 2, 1);
            return;
        }
        if (missing(e.value1)) {
            DrawCellText(dc, screenRow, position, 0, "--- ", Scheme(CS_LEVEL), 0, 0, 0);
            ExportCell("--- ");
            return;
        }
        // Each branch must leave its figure in text, which is exported after the switch. A display
        // other than Volume or Amount takes the stock's price decimals, painted and exported
        // alike.
        switch (e.display1) {
        case PeriodEntry::Volume:
            std::snprintf(text, sizeof text, "%s", FormatValueUnits(e.value1));
            DrawCellText(dc, screenRow, position, 0, text, Scheme(CS_VOLUME), 0, 0, 0);
            break;
        case PeriodEntry::Amount:
            std::snprintf(text, sizeof text, "%s", FormatValueUnits(e.value1));
            DrawCellText(dc, screenRow, position, 0, text, Scheme(CS_TEXT), 0, 0, 0);
            break;
        default:
            DrawCellNumber(dc, screenRow, position, 0, static_cast<float>(e.value1), decimals, Scheme(CS_LEVEL), 0);
            std::snprintf(text, sizeof text, "%.*f", decimals, e.value1);
            break;
        }
        ExportCell(text);
    };
    ForEachShownColumn(cell);
}

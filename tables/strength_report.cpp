// The strength report: figures per stock from its day bars, the benchmark, sorting and painting.
#include "tables/strength_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "base/number_format.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "tables/cell_facts.h"
#include "tables/logic/grid_columns.h"
#include "tables/grid_options.h"
#include "tables/hq_grid_unit.h"
#include "ui/draw_tools.h"

int CStrongReportUnit::Intervals[5] = {3, 5, 10, 20, 60};

namespace {

// Indexed by column like FixedTitles, so a new or moved column has to change both tables and
// ColumnCount together.
const int Factors[CStrongReportUnit::ColumnCount] = {7, 9, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 9};
const char* const FixedTitles[CStrongReportUnit::ColumnCount] = {
    "代码   ", "名称", "今日强", "", "", "", "", "", "年强度", "开盘", "最高", "最低", "收盘", "总金额"};

}  // namespace

CStrongReportUnit::CStrongReportUnit(CMarketSession& market) : CReportGridUnit(market, 2, 1)
{
    stockRows = true;
    charPadding = 2;
    const AppState& state = market.State();
    // Without a data date the title line shows today's date.
    dataDate = state.dataDate > 0 ? state.dataDate : state.todayDate;
    for (int k = 0; k < 5; ++k) std::snprintf(intervalTitles[k], sizeof intervalTitles[k], "%d日强", Intervals[k]);
}

const char* CStrongReportUnit::ColumnTitle(int column) const
{
    // Columns 3 to 7 have empty fixed titles because their text depends on Intervals: with the
    // default lengths column 3 reads "3日强" and column 7 "60日强".
    if (column >= 3 && column <= 7) return intervalTitles[column - 3];
    return column >= 0 && column < ColumnCount ? FixedTitles[column] : "";
}

int CStrongReportUnit::ColumnFactor(int column) const
{
    return column >= 0 && column < ColumnCount ? Factors[column] : 0;
}

void CStrongReportUnit::SetType(int sub, int type)
{
    // The base call comes first, since the lines below work from the gridType and subIndex of the
    // new choice.
    CGridUnit::SetType(sub, type);
    const STOCKRECORD* index = Stocks().GetStockByCode("999999", 1);
    // -1 stands for no benchmark: for a negative type, for the types from GT_SELF to GT_SPECIAL,
    // and when the index is not in the stock table.
    benchmark = gridType >= 0 && (gridType < GT_SELF || gridType > GT_SPECIAL) && index ? index->index : -1;
    title = GridTypeTitle(gridType, subIndex);
    ShowCaption();
    Recompute();
}

// Starts the report afresh: scroll position, current row and sort order go back to the first
// column and row before the figures are computed. SetAdjust only stores its flag, so a change of
// it shows after this call.
void CStrongReportUnit::Recompute()
{
    // Built again here because Intervals is shared by the process and may have changed since the
    // constructor ran.
    for (int k = 0; k < 5; ++k) std::snprintf(intervalTitles[k], sizeof intervalTitles[k], "%d日强", Intervals[k]);
    columnCount = ColumnCount - frozenColumns;
    firstColumn = firstRow = currentRow = 0;
    sortColumn = 0;
    descending = 0;
    redrawMode = 1;
    Compute();
}

void CStrongReportUnit::RowsComputed()
{
    // The benchmark goes in before the base class handles the finished rows, so that it finds the
    // relative figures ready.
    ApplyBenchmark();
    CReportGridUnit::RowsComputed();
}

void CStrongReportUnit::StockFigures(int stock, float out[SF_COUNT]) const
{
    STOCKRECORD* record = Stocks().GetStockByIndex(stock);
    // Filled before the null test, so a stock without a record gives "no value" in each figure and
    // not leftover memory.
    std::fill(out, out + SF_COUNT, kReportNoValue);
    if (!record) return;
    // With forward adjustment the price gap of a dividend or split does not count as a rise or
    // fall of the stock.
    const BarQuery query =
        BarQuery().Adjusted(adjust ? BarAdjust::Forward : BarAdjust::None, MarketSession().State().quoteHostOnline);
    const std::vector<BARRECORD> bars = Stocks().StockBars(record, query);
    StrengthFigures(bars.data(), static_cast<int>(bars.size()), Intervals, out);
}

// Fills the table with each stock's own figures. They are made relative to the benchmark only in
// RowsComputed, because the benchmark may itself be one of the rows.
void CStrongReportUnit::Compute()
{
    table.Clear();
    ComputeRows(
        3,
        [this](int i) {
            const STOCKRECORD* stock = Stocks().GetStockByIndex(items[i]);
            return std::string(stock ? stock->name : "");
        },
        [this](int i) {
            if (float* out = table.Figures(items[i])) StockFigures(items[i], out);
        });
}

// A benchmark among the rows already has its figures in the table, so null is passed for them. One
// outside the rows is computed here and handed over separately. With no benchmark, -1 and null are
// passed.
void CStrongReportUnit::ApplyBenchmark()
{
    const std::vector<int> rows(items, items + rowCount);
    float outside[SF_COUNT];
    const bool listed = std::find(rows.begin(), rows.end(), benchmark) != rows.end();
    if (benchmark >= 0 && !listed) StockFigures(benchmark, outside);
    table.ApplyBenchmark(rows, benchmark, benchmark >= 0 && !listed ? outside : nullptr);
}

// Works on the figures already in the table: the rows' day bars are not read again, only those of
// a benchmark outside the rows.
void CStrongReportUnit::SetBenchmark(int stock)
{
    benchmark = stock;
    ApplyBenchmark();
    redrawMode = 1;
    if (hostWindow) InvalidateRect(hostWindow, nullptr, FALSE);
}

void CStrongReportUnit::SetBenchmarkCurrentRow()
{
    // Also keeps an empty report, where currentRow 0 equals rowCount, from reading items.
    if (currentRow >= 0 && currentRow < rowCount) SetBenchmark(items[currentRow]);
}

void CStrongReportUnit::Sort()
{
    if (sortColumn == 1) {
        SortByNames();
        return;
    }
    // One value per row in row order. Column 0 sorts by stock index and not by the code's text;
    // the others take the shown figure, two less than the column, so column 8 sorts by figure 6. A
    // row without figures counts as 0.
    std::vector<float> values(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        if (sortColumn == 0)
            values[static_cast<size_t>(r)] = items[r];
        else
            values[static_cast<size_t>(r)] = table.Figures(items[r]) ? table.Shown(items[r], sortColumn - 2) : 0.0f;
    }
    SortByValues(values);
}

void CStrongReportUnit::DrawTitleLine(HDC dc)
{
    int x = TitleText(dc, 8, "强弱分析报表", Scheme(CS_UP));
    x = TitleText(dc, x, " 市场:", Scheme(CS_LEVEL));
    x = TitleText(dc, x, title.c_str(), Scheme(CS_VOLUME));
    x = TitleText(dc, x, " 日期:", Scheme(CS_LEVEL));
    x = TitleText(dc, x, ReportDateText(dataDate).c_str(), Scheme(CS_VOLUME));
    x = TitleText(dc, x, " 基准:", Scheme(CS_LEVEL));
    const STOCKRECORD* bench = benchmark >= 0 ? Stocks().GetStockByIndex(benchmark) : nullptr;
    x = TitleText(dc, x, bench ? bench->name : "无", Scheme(CS_VOLUME));
    SettingsIcon(dc, x);
    ExportCell("强弱分析报表");
    // Without a benchmark the title is complete here; the second line needs its record.
    if (!bench) return;
    // The benchmark's line under the title, with its own figures.
    for (int p = 0; p < frozenColumns; ++p) DrawStockCell(dc, -1, p, *bench, table.BenchFigures());
    for (int p = firstColumn + frozenColumns; p < ColumnCount; ++p) {
        int w = 0;
        if (GetColumnPos(p, &w) + w > drawRect.right - drawRect.left) break;
        DrawStockCell(dc, -1, p, *bench, table.BenchFigures());
    }
}

// Draws one cell in two ways. A row cell (screenRow 0 or more) takes its figure from the table by
// stock index and ignores `figures`, which is null there. The benchmark line (screenRow -1) reads
// `figures` and must get a valid array.
void CStrongReportUnit::DrawStockCell(HDC dc, int screenRow, int position, const STOCKRECORD& stock,
                                      const float* figures)
{
    int w = 0;
    const int x = GetColumnPos(position, &w);
    if (w <= 0) return;
    const int decimals = GetPriceDecimals(&stock);
    // Stays as the cell's text when the figure is kReportNoValue.
    char text[64] = "--- ";
    COLORREF colour = Scheme(CS_LEVEL);
    bool left = false;
    if (position == 0) {
        std::snprintf(text, sizeof text, "%s", stock.code);
        colour = Scheme(CS_CODE);
        left = true;
    } else if (position == 1) {
        std::snprintf(text, sizeof text, "%s", stock.name);
        // In the self-selected grid itself the marking is left out, as it would colour the whole
        // list alike.
        const bool self = gridType != GT_SELF && cellFacts.IsSelfSelected(stock);
        colour = Scheme(self ? CS_OTHER : CS_CODE);
        left = true;
    } else {
        // Code and name take the first two positions, so position 2 is figure 0 and position 13,
        // the amount, is figure 11.
        const int figure = position - 2;
        const float v = screenRow >= 0 ? table.Shown(stock.index, figure) : figures[figure];
        if (v != kReportNoValue) {
            if (figure < kStrengthRelative) {
                std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
                colour = CompareColor(v, 0);
            } else if (figure == SF_AMOUNT) {
                std::snprintf(text, sizeof text, "%s", FormatValueUnits(v));
                colour = Scheme(CS_TEXT);
            } else {
                // Prices use the stock's own number of decimals and keep the neutral colour set at
                // the top.
                std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
            }
        }
    }
    if (screenRow >= 0) {
        DrawCellText(dc, screenRow, position, 0, text, colour, left ? 1 : 0, left ? 1 : 0,
                     position == 1 ? stock.mark : 0);
        // The code is exported as a formula such as ="000001"; as a plain cell a spreadsheet would
        // turn it into the number 1.
        if (position == 0 && exportMode == 2) {
            char quoted[32];
            std::snprintf(quoted, sizeof quoted, "=\"%s\"", stock.code);
            ExportCell(quoted);
        } else {
            ExportCell(text);
        }
        return;
    }
    // The benchmark line belongs to no grid row, so it is placed by hand under the caption and is
    // not passed to ExportCell.
    SetTextColor(dc, colour);
    const int y = captionBase + 3;
    const int length = static_cast<int>(std::strlen(text));
    if (left) {
        g_DrawTools.PlainTextOut(dc, x + 5, y, text, length);
    } else {
        SetTextAlign(dc, TA_RIGHT | TA_TOP);
        g_DrawTools.PlainTextOut(dc, x + w - 5, y, text, length);
        // The alignment is a state of the device context; left at TA_RIGHT it would shift the
        // texts drawn after this one.
        SetTextAlign(dc, TA_LEFT | TA_TOP);
    }
}

void CStrongReportUnit::DrawRowCells(HDC dc, int screenRow, int row)
{
    const STOCKRECORD* stock = Stocks().GetStockByIndex(items[row]);
    if (!stock || !table.Figures(items[row])) return;  // extended-market rows are not painted
    ForEachShownColumn([&](int p) { DrawStockCell(dc, screenRow, p, *stock, nullptr); });
}

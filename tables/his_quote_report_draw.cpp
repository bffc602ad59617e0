// The history quote report's columns, title line and cells.
#include "tables/his_quote_report.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/logic/app_state.h"
#include "core/hqtab.h"
#include "base/number_format.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "tables/cell_facts.h"
#include "tables/logic/grid_columns.h"
#include "tables/hq_grid_unit.h"

namespace {

// Draws the report's title line and cells and supplies its column titles and factors. Columns run
// in one fixed order: code, name, the day figures, then one per indicator output line, and the
// same offset of two turns a column into an index of the stock's figures. Row drawing goes from
// the row to its stock index and from there to the computed table, so it shows figures but
// calculates none. What is painted is also handed to the export, with an empty cell where there is
// no value.
const char* const FixedTitles[kHisDayFigures + 2] = {"代码   ", "名称",  " 涨幅%%", " 开盘",  " 最高",
                                                     " 最低",   " 收盘", "成交量",  "总金额", "换手率%%"};
// These run parallel to FixedTitles: a new day figure needs an entry at the same place in both.
const int FixedFactors[kHisDayFigures + 2] = {7, 9, 7, 7, 7, 7, 7, 8, 9, 8};
const int OutputFactor = 9;

}  // namespace

void CHisQuoteReportUnit::BuildTabs(int)
{
    if (!tabBar || !tabBar->m_hWnd) return;
    // The old tabs are removed first, so building the bar again does not double them.
    tabBar->DeleteAllTabs();
    typeFixed = 0;
    InsertCategoryTabs();
}

const char* CHisQuoteReportUnit::ColumnTitle(int column) const
{
    if (column >= 0 && column < kHisDayFigures + 2) return FixedTitles[column];
    // With 8 day figures, column 10 is output 0. The pointer returned here belongs to the current
    // layout and must not be kept across a Rebuild.
    const int k = column - (kHisDayFigures + 2);
    return k >= 0 && k < OutputColumnCount() ? outputs[static_cast<size_t>(k)].title.c_str() : "";
}

int CHisQuoteReportUnit::ColumnFactor(int column) const
{
    if (column >= 0 && column < kHisDayFigures + 2) return FixedFactors[column];
    // All output lines share one factor, and a column past the last gets 0.
    return column < Columns() ? OutputFactor : 0;
}

void CHisQuoteReportUnit::DrawTitleLine(HDC dc)
{
    const std::string date = reportDate == -1 ? "未知" : ReportDateText(reportDate);
    // Each call returns where the next piece starts, so the order of these calls is the order on
    // screen and the settings icon moves with the length of the text.
    int x = TitleText(dc, 8, "历史行情报表", Scheme(CS_UP));
    x = TitleText(dc, x, " 市场:", Scheme(CS_LEVEL));
    x = TitleText(dc, x, title.c_str(), Scheme(CS_VOLUME));
    x = TitleText(dc, x, " 日期:", Scheme(CS_LEVEL));
    x = TitleText(dc, x, date.c_str(), Scheme(CS_VOLUME));
    x = TitleText(dc, x, " 指标:", Scheme(CS_LEVEL));
    x = TitleText(dc, x, indicatorText.c_str(), Scheme(CS_VOLUME));
    SettingsIcon(dc, x + 2);
    ExportCell(("历史行情报表 市场:" + title + " 日期:" + date + " 指标:" + indicatorText).c_str());
}

void CHisQuoteReportUnit::DrawRowCells(HDC dc, int screenRow, int row)
{
    const int stockIndex = items[row];
    const STOCKRECORD* stock = Stocks().GetStockByIndex(stockIndex);
    const float* figures = table.Figures(stockIndex);
    if (!stock || !figures) return;  // extended-market rows are not painted
    const int decimals = GetPriceDecimals(stock);
    auto cell = [&](int position) {
        char text[64];
        if (position == 0) {
            DrawCellText(dc, screenRow, position, 0, stock->code, Scheme(CS_CODE), 1, 1, 0);
            // In export mode 2 the code is written as a text formula, such as ="000001", so that a
            // spreadsheet does not drop the leading zeros.
            std::snprintf(text, sizeof text, exportMode == 2 ? "=\"%s\"" : "%s", stock->code);
            ExportCell(text);
            return;
        }
        if (position == 1) {
            // In the self-selected list itself the highlight is left out, since it would mark
            // every row.
            const bool self = gridType != GT_SELF && cellFacts.IsSelfSelected(*stock);
            DrawCellText(dc, screenRow, position, 0, stock->name, Scheme(self ? CS_OTHER : CS_CODE), 1, 1, stock->mark);
            ExportCell(stock->name);
            return;
        }
        const int figure = position - 2;
        // Columns beyond the stored figures read as blank instead of running past the array.
        const float v = figure < kHisFigureCount ? figures[figure] : kHisBlank;
        if (v == kHisBlank) {
            // Nothing is painted, but the empty cell keeps the exported columns aligned.
            ExportCell("");
            return;
        }
        // The volume of an index is shown as dashes even when a figure exists.
        const bool indexVolume = figure == HF_VOLUME && IsIndexStock(stock);
        if (v == kReportNoValue || indexVolume) {
            DrawCellText(dc, screenRow, position, 0, "--- ", Scheme(CS_LEVEL), 0, 0, 0);
            ExportCell("");
            return;
        }
        if (figure == HF_VOLUME || figure == HF_AMOUNT) {
            std::snprintf(text, sizeof text, "%s",
                          figure == HF_VOLUME ? FormatValueUnits(v) : FormatValueUnitsOrDash(v));
            DrawCellText(dc, screenRow, position, 0, text, Scheme(figure == HF_VOLUME ? CS_VOLUME : CS_TEXT), 0, 0, 0);
            ExportCell(text);
            return;
        }
        // The change has two decimals; whatever else gets here, turnover and formula values
        // included, uses the price decimals of the stock.
        const int places = figure == HF_CHANGE ? 2 : decimals;
        const COLORREF colour = Scheme(figure >= kHisDayFigures ? CS_TEXT : CS_LEVEL);
        DrawCellNumber(dc, screenRow, position, 0, v, places, colour, 0);
        FormatNumberText(v, places, text, sizeof text);
        ExportCell(text);
    };
    ForEachShownColumn(cell);
}

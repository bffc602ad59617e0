// The hot-block report: the blocks of a category, their figures from today's quotes or a range of day bars,
// sorting and painting.
#include "tables/hot_block_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/categories.h"
#include "base/number_format.h"
#include "core/stock_table.h"
#include "tables/cell_facts.h"
#include "tables/logic/grid_columns.h"
#include "tables/period_bars.h"

namespace {

// The order is the column position used throughout this unit: 0 is the block name, and position p
// from 1 to 9 goes with figure p - 1. Titles, Factors and the branches in DrawRowCells must be
// changed together.
const char* const Titles[CHotBlockReportUnit::ColumnCount] = {"板块名称", "涨幅%%",   "权涨幅%%", "成交量",   "总金额",
                                                              "市场比%%", "换手率%%", "市盈率",   "领涨股票", "股票数"};
const int Factors[CHotBlockReportUnit::ColumnCount] = {10, 7, 9, 10, 10, 9, 9, 8, 10, 8};
const char* const Tabs[6] = {"所有板块", "自定义板块", "地区板块", "行业板块", "概念板块", "组合板块"};

}  // namespace

CHotBlockReportUnit::CHotBlockReportUnit(CMarketSession& market) : CReportGridUnit(market, 1, 1)
{
    // The data date wins; the current date stands in while none is known. SetDateRange and Compute
    // both compare against this value, and equal start and end dates make Compute choose today
    // mode.
    dataDate =
        MarketSession().State().dataDate > 0 ? MarketSession().State().dataDate : MarketSession().State().todayDate;
    startDate = endDate = dataDate;
    sortColumn = 1;
    descending = 1;
}

// A category outside 0 to 5 falls back to the first tab, the same fallback that SetCategory uses.
const char* CHotBlockReportUnit::CategoryTab(int c) { return Tabs[c >= 0 && c <= 5 ? c : 0]; }

const char* CHotBlockReportUnit::ColumnTitle(int column) const
{
    return column >= 0 && column < ColumnCount ? Titles[column] : "";
}

int CHotBlockReportUnit::ColumnFactor(int column) const
{
    return column >= 0 && column < ColumnCount ? Factors[column] : 0;
}

void CHotBlockReportUnit::BuildTabs(int)
{
    // Nothing is built before the tab bar has its window. Each tab sends the base command plus its
    // category, so the industries tab (3) sends 33167 + 3 = 33170.
    if (!tabBar || !tabBar->m_hWnd) return;
    tabBar->DeleteAllTabs();
    typeFixed = 0;
    for (int k = 0; k < 6; ++k)
        tabBar->InsertTab(k, Tabs[k], WM_COMMAND, static_cast<WPARAM>(kHotBlockCategoryCommand + k), 0, FALSE, FALSE);
}

// Turns a row's block id into the pair the quote grid expects. Id 5 is a user block and gives sub
// 3, because ids 0 and 1 are taken by the two special lists; id 203 is passed on unchanged as sub
// 203.
void CHotBlockReportUnit::BlockListType(int id, int& sub, int& type)
{
    if (id == 0) {
        sub = -1;
        type = GT_SELF;
    } else if (id == 1) {
        sub = -1;
        type = GT_CONDITION;
    } else if (id < 100) {
        sub = id - 2;
        type = GT_BLOCK;
    } else {
        sub = id;
        type = GT_BLOCK;
    }
}

// Builds the rows of the current category and makes items, figures and rowCount fit them. Category
// 0 runs through each group in turn, so its rows follow the order of the tests below.
void CHotBlockReportUnit::FillBlocks()
{
    blocks.clear();
    const int c = category >= 1 && category <= 5 ? category : 0;
    if (c == 0 || c == 1) {
        // User block n gets id n + 2, which BlockListType undoes by subtracting 2.
        for (size_t n = 0; n < MarketSession().State().blockCfg.size() && n < 100; ++n)
            blocks.push_back({GetBlockName(static_cast<int>(n) + 2), static_cast<int>(n) + 2});
        blocks.push_back({"自选股", 0});
        blocks.push_back({"条件股", 1});
    }
    if (c == 0 || c == 2)
        for (int n = 0; n < kRegionCount; ++n) blocks.push_back({kRegions[n].name, 100 + n});
    if (c == 0 || c == 3)
        for (int n = 0; n < kIndustryCount; ++n) blocks.push_back({kIndustries[n].name, 200 + n});
    // The name is cut at 9 bytes by strnlen, so an entry that fills its field without a
    // terminating zero is still read within bounds.
    if (c == 0 || c == 4)
        for (int n = 0; n < SystemBlockCount && n < kMaxSystemBlocks; ++n)
            blocks.push_back({std::string(SystemBlocks[n].name, strnlen(SystemBlocks[n].name, 9)), 300 + n});
    // The combination blocks' table is always empty here (ClearExtraBlocks): category 5 lists no rows.
    if (blocks.size() > static_cast<size_t>(kMaxGridRows)) blocks.resize(static_cast<size_t>(kMaxGridRows));
    rowCount = static_cast<int>(blocks.size());
    // Each row owns HB_COUNT consecutive floats, zeroed here. The rows start in list order, and
    // Sort later rearranges only items, never blocks or figures.
    figures.assign(blocks.size() * HB_COUNT, 0.0f);
    for (int r = 0; r < rowCount; ++r) items[r] = static_cast<short>(r);
}

// Switching the category also returns the view to the top left and the sort to column 1,
// descending. The category is stored before the caption, the tab and the rows are renewed, since
// all three depend on it.
void CHotBlockReportUnit::SetCategory(int c)
{
    firstColumn = firstRow = currentRow = 0;
    columnCount = ColumnCount - frozenColumns;
    sortColumn = 1;
    descending = 1;
    category = c >= 0 && c <= 5 ? c : 0;
    ShowCaption();
    if (tabBar && tabBar->m_hWnd) tabBar->SetCurTab(category);
    Rebuild();
}

// FillBlocks has to come first, because Compute, Sort and the painting index the tables that it
// sizes.
void CHotBlockReportUnit::Rebuild()
{
    FillBlocks();
    Refill();
}

void CHotBlockReportUnit::SetDateRange(int start, int end)
{
    // Snapping needs the calendar that Compute loads, so without one the request is dropped and
    // the old dates stay. An end before the snapped start becomes a one-day range.
    if (start < dataDate) {
        if (calendar.empty()) return;
        startDate = SnapToCalendar(calendar, start);
        endDate = std::max(end, startDate);
    } else {
        // A start on or after the data date ignores the given end and selects today mode.
        startDate = endDate = dataDate;
    }
    SetCategory(category);
}

// Fills the figures of each block row: one query is prepared for all stocks, ComputeRows is given
// a callback that gathers the members of a row and sums them, and a closing callback works on the
// table as a whole.
void CHotBlockReportUnit::Compute()
{
    // The calendar is loaded before the query is built, because the number of bars expected from
    // the start date is counted in it.
    calendar.clear();
    Stocks().StockBars(Stocks().GetStockByCode("999999", 1), BarQuery().WithoutToday(), calendar);
    todayMode = startDate == dataDate && endDate == dataDate;
    const int expected = BarsFrom(calendar, static_cast<int>(calendar.size()), startDate);
    const BarQuery query =
        PeriodBarsQuery(startDate, endDate, expected)
            .Adjusted(adjust ? BarAdjust::Forward : BarAdjust::None, MarketSession().State().quoteHostOnline);

    // Each stock's range figures are read once, whatever the number of blocks that hold it.
    struct Range {
        double volume, amount, rise;
    };
    struct Work {
        std::unordered_map<int, Range> cache;
        std::vector<BARRECORD> bars;
        std::vector<int16_t> list = std::vector<int16_t>(kMaxBlockStocks);
    };
    // The row callback holds its own reference to this scratch data, so copies of the callback
    // share one cache and the data live as long as any of them.
    auto work = std::make_shared<Work>();
    // Today mode shows no progress window, so the 20-second refresh stays quiet.
    const bool withProgress = showProgress;
    // The caller's setting is changed only for this run and put back at the end of the method.
    showProgress = withProgress && !todayMode;
    ComputeRows(
        1, [this](int r) { return blocks[static_cast<size_t>(r)].name + "..."; },
        [this, work, query](int r) {
            std::unordered_map<int, Range>& cache = work->cache;
            std::vector<BARRECORD>& bars = work->bars;
            std::vector<int16_t>& list = work->list;
            int sub = 0, type = 0;
            BlockListType(blocks[static_cast<size_t>(r)].blockId, sub, type);
            // The two kinds of list use different arguments: a block is named by its sub-index
            // with type -1, the self-selected and condition lists by their type with sub-index -1.
            const int count = type == GT_BLOCK ? GetCategoryStocks(sub, -1, list.data(), kMaxBlockStocks)
                                               : GetCategoryStocks(-1, type, list.data(), kMaxBlockStocks);
            std::vector<HotMember> members;
            for (int i = 0; i < count; ++i) {
                STOCKRECORD* stock = Stocks().GetStockByIndex(list[static_cast<size_t>(i)]);
                if (!stock) continue;
                HotMember m;
                m.stockIndex = list[static_cast<size_t>(i)];
                QUOTERECORD quote = QUOTERECORD();
                // The quote is needed in range mode too, because the member's last price comes
                // from it in both modes.
                Stocks().GetStockQuote(stock, &quote);
                if (todayMode) {
                    m.usable = HotTodayFigures(quote, m.volume, m.amount, m.rise);
                } else {
                    // The cache is keyed by stock index, and a stock without bars gets an entry as
                    // well, so its next block does not ask for the bars again.
                    auto found = cache.find(m.stockIndex);
                    if (found == cache.end()) {
                        Range range = {};
                        Stocks().StockBars(stock, query, bars);
                        HotRangeFigures(bars.data(), static_cast<int>(bars.size()), startDate, endDate, range.volume,
                                        range.amount, range.rise);
                        found = cache.emplace(m.stockIndex, range).first;
                    }
                    m.volume = found->second.volume;
                    m.amount = found->second.amount;
                    m.rise = found->second.rise;
                }
                m.circulating = stock->LTAG;
                m.totalShares = stock->base[BF_ZGB];
                m.netProfit = stock->base[BF_JLY];
                m.reportMonths = stock->ZBNB;
                m.lastPrice = quote.last;
                members.push_back(m);
            }
            float* f = &figures[static_cast<size_t>(r) * HB_COUNT];
            HotBlockFigures(members, todayMode, f);
            // The member count shown is the length of the block's list, including entries whose
            // stock was not found. It is written after HotBlockFigures so that it replaces the
            // count made there.
            if (count > 0) f[HB_MEMBERS] = static_cast<float>(count);
        },
        [this](bool) { HotAmountShares(figures, rowCount); });
    showProgress = withProgress;
}

// Reorders items for the chosen column. Both branches read through items, so a key at place r
// belongs to block items[r] and not to block r.
void CHotBlockReportUnit::Sort()
{
    if (sortColumn == 0) {
        for (int r = 0; r < rowCount; ++r) {
            char text[21] = {};
            const std::string& name = blocks[static_cast<size_t>(items[r])].name;
            // The zeroed buffer keeps the key terminated. Only the first 20 bytes count, so names
            // that agree that far get equal text.
            std::memcpy(text, name.c_str(), std::min<size_t>(name.size(), 20));
            MakeTextKey(text, items[r], &textKeys[r]);
        }
        OrderTextKeys(textKeys, rowCount, rowCount, descending != 0, items);
        return;
    }
    std::vector<float> values(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r)
        values[static_cast<size_t>(r)] = figures[static_cast<size_t>(items[r]) * HB_COUNT + sortColumn - 1];
    SortByValues(values);
}

void CHotBlockReportUnit::DrawTitleLine(HDC dc)
{
    char head[64];
    std::snprintf(head, sizeof head, "热门板块报表--%s", Tabs[category]);
    int x = TitleText(dc, 8, head, Scheme(CS_UP)) + 13;
    if (todayMode) {
        x = TitleText(dc, x, ("今日:" + ReportDateText(dataDate)).c_str(), Scheme(CS_VOLUME));
    } else if (startDate == endDate) {
        x = TitleText(dc, x, ReportDateText(startDate).c_str(), Scheme(CS_VOLUME));
    } else {
        x = TitleText(dc, x, " 区间:", Scheme(CS_LEVEL));
        x = TitleText(dc, x, (ReportDateText(startDate) + "-" + ReportDateText(endDate)).c_str(), Scheme(CS_VOLUME));
    }
    // Sorting by name shows neither the sort note nor the settings icon.
    if (sortColumn != 0) {
        const std::string column = ShownCaption(Titles[sortColumn]);
        char sortText[64];
        std::snprintf(sortText, sizeof sortText, " 按『%s』%s", column.c_str(), descending ? "降序" : "升序");
        x = TitleText(dc, x, sortText, Scheme(CS_VOLUME));
        SettingsIcon(dc, x);
    }
    // Only the heading goes to the export; the dates and the sort note are painted but not
    // exported.
    ExportCell(head);
}

void CHotBlockReportUnit::DrawRowCells(HDC dc, int screenRow, int row)
{
    // A screen row is a place in items, which gives the block whose figures and name are drawn.
    const int r = items[row];
    if (r < 0 || r >= static_cast<int>(blocks.size())) return;
    const float* f = &figures[static_cast<size_t>(r) * HB_COUNT];
    // Draws one cell and hands the same text to the export, so both agree. The text starts as
    // dashes and stays so when the figure has no value.
    auto cell = [&](int position) {
        char text[64] = "--- ";
        COLORREF colour = Scheme(CS_LEVEL);
        bool left = false;
        int mark = 0;
        if (position == 0) {
            std::snprintf(text, sizeof text, "%s", blocks[static_cast<size_t>(r)].name.c_str());
            colour = Scheme(CS_CODE);
            left = true;
        } else if (position == 8) {
            // The leader's stock index is stored as a float among the figures, so both a negative
            // number and the no-value mark must be ruled out before it is converted.
            const STOCKRECORD* leader = f[HB_LEADER] >= 0 && f[HB_LEADER] != kReportNoValue
                                            ? Stocks().GetStockByIndex(static_cast<int>(f[HB_LEADER]))
                                            : nullptr;
            if (leader && f[HB_MEMBERS] != kReportNoValue) {
                std::snprintf(text, sizeof text, "%s", leader->name);
                colour = Scheme(cellFacts.IsSelfSelected(*leader) ? CS_OTHER : CS_CODE);
                mark = leader->mark;
            } else {
                std::snprintf(text, sizeof text, "- -- --");
            }
        } else if (position == 9) {
            if (f[HB_MEMBERS] != kReportNoValue) {
                // Members come first and rising stocks in brackets: 35 members with 12 rising read
                // "35[12]".
                std::snprintf(text, sizeof text, "%d[%d]", static_cast<int>(f[HB_MEMBERS]),
                              static_cast<int>(f[HB_RISING]));
                colour = Scheme(CS_TEXT);
            }
        } else {
            // Positions 1 to 7 arrive here. The first two are coloured by their sign against zero,
            // 3 and 4 are shortened with units, and the rest are plain two-decimal numbers.
            const float v = f[position - 1];
            if (v != kReportNoValue) {
                if (position <= 2) {
                    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
                    colour = CompareColor(v, 0);
                } else if (position == 3 || position == 4) {
                    std::snprintf(text, sizeof text, "%s", FormatValueUnits(v));
                    colour = Scheme(position == 3 ? CS_VOLUME : CS_TEXT);
                } else {
                    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
                    colour = Scheme(CS_TEXT);
                }
            }
        }
        DrawCellText(dc, screenRow, position, 0, text, colour, left ? 1 : 0, left ? 1 : 0, mark);
        ExportCell(text);
    };
    ForEachShownColumn(cell);
}

int CHotBlockReportUnit::CurrentBlockId() const
{
    if (currentRow < 0 || currentRow >= rowCount) return -1;
    const int r = items[currentRow];
    return r >= 0 && r < static_cast<int>(blocks.size()) ? blocks[static_cast<size_t>(r)].blockId : -1;
}

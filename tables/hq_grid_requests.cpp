// CHqGridUnit: sorting (by the host or here), the page requests for the visible rows (through its
// CGridRequester), the reading of their answers and the refresh timer.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/logic/app_state.h"
#include "core/ext_market.h"
#include "core/market_helpers.h"
#include "core/sessions.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/refresh_period.h"
#include "tables/cell_facts.h"
#include "tables/grid_options.h"
#include "tables/hq_grid_unit.h"

namespace {

// Answers of a ranked user list between two full refreshes of its quotes.
constexpr int kFullRefreshEvery = 30;

// Both ends belong to the range, so the first type's offset of 0 is a valid market slot.
bool IsExtCategory(int type) { return type >= GT_FIRST_EXT && type <= GT_LAST_EXT; }

}  // namespace

// Without a codec there is no link to ask, and the extended market counts as offline.
bool CHqGridUnit::ExtLinkOnline() const
{
    CHostCodec* codec = requester.Codec();
    return codec != nullptr && codec->Link().ExtMarketOnline();
}

// The result points at schemeColours and cellFacts inside the grid, so it must not outlive the
// grid. A later call refills the same colour array, which changes the colours seen through earlier
// contexts as well.
CellContext CHqGridUnit::Context() const
{
    for (int i = 0; i < 36; ++i) schemeColours[i] = Scheme(i);
    CellContext c;
    c.scheme = schemeColours;
    c.facts = &cellFacts;
    c.gridType = gridType;
    c.indexChangeSZ = indexChangeSZ;
    c.indexChangeSH = indexChangeSH;
    c.quoteHostOnline = MarketSession().State().quoteHostOnline;
    return c;
}

// The outputs are cleared before any early return, so a negative index or an unknown stock yields
// a null record and zeroed quotes. Callers test the record to tell that from a real quote of zero.
void CHqGridUnit::LoadStockQuote(int stock, const STOCKRECORD** record, QUOTERECORD* quote, DSQUOTEEXT* ext) const
{
    *record = nullptr;
    std::memset(quote, 0, sizeof *quote);
    std::memset(ext, 0, sizeof *ext);
    if (stock < 0) return;
    STOCKRECORD* s = Stocks().GetStockByIndex(stock);
    if (!s) return;
    *record = s;
    Stocks().GetStockQuote(s, quote, nullptr, ext);
}

// Builds a fresh context for a single value; SortRows makes one context and calls SortValueWith,
// which saves reading the colours again for each row.
float CHqGridUnit::GetSortValue(short stock) const { return SortValueWith(Context(), stock); }

float CHqGridUnit::SortValueWith(const CellContext& context, short stock) const
{
    const STOCKRECORD* record;
    QUOTERECORD quote;
    DSQUOTEEXT ext;
    LoadStockQuote(stock, &record, &quote, &ext);
    return ::GetSortValue(sortColumnId, stock, record, record ? &quote : nullptr, record ? &ext : nullptr, context);
}

void CHqGridUnit::ApplySort(int applySort, int columnId, int desc)
{
    compareValid = 0;
    // A selection outside the new list goes back to the top together with the scroll position; one
    // still in range is kept.
    if (currentRow < 0 || currentRow >= rowCount) currentRow = firstRow = 0;
    columnCount = std::max(layoutColumns - frozenColumns, 0);
    if (applySort) {
        sortColumn = 0;
        descending = desc ? 1 : 0;
        for (int i = 0; i < layoutColumns; ++i)
            if (columnIds[i] == columnId) {
                sortColumn = i;
                break;
            }
        // Position 0 stands for "not sorted", so a column that is not in the layout ends up there
        // and loses its direction.
        if (sortColumn == 0) descending = 0;
    } else if (!(TheGridOptions.lockSort && gridType < GT_FIRST_PAGE)) {
        sortColumn = 0;
        descending = 0;
    }
    if (sortColumn != 0) {
        // Rows are sorted here when the host that would rank them is offline, and on custom pages
        // in any case. Otherwise the order is left to the page request, which carries the sort
        // column and direction.
        const bool offline = IsExtCategory(gridType)
                                 ? !ExtLinkOnline()
                                 : (gridType < GT_FIRST_EXT && !MarketSession().State().quoteHostOnline);
        if (offline || (gridType >= GT_FIRST_PAGE && gridType <= GT_LAST_PAGE)) SortRows();
    }
    RepaintWithMode(1);
    ResetScrollBars();
}

// Orders the rows by text keys, by the page's own sort or by numeric keys, depending on the
// column. The text and numeric ways read baseOrder and write items, so sorting again does not
// build on the previous sort.
void CHqGridUnit::SortRows()
{
    if (layoutColumns <= 0) return;
    sortColumnId = ColumnIdAt(sortColumn);
    const bool down = descending != 0;
    if (IsTextSortColumn(sortColumnId)) {
        int keys = 0;
        for (int r = 0; r < rowCount; ++r) {
            const short stock = baseOrder[r];
            const STOCKRECORD* record = stock >= 0 ? Stocks().GetStockByIndex(stock) : nullptr;
            // Rows without a record get no key, so keys can be smaller than rowCount;
            // OrderTextKeys is given both counts.
            if (!record) continue;
            char text[21] = {};
            if (sortColumnId == 1)
                std::memcpy(text, record->name, strnlen(record->name, 20));
            else
                std::memcpy(text, record->initials, strnlen(record->initials, sizeof record->initials));
            MakeTextKey(text, stock, &textKeys[keys++]);
        }
        OrderTextKeys(textKeys, keys, rowCount, down, items);
        return;
    }
    if (sortColumnId >= kFirstCustomColumn && gridType >= GT_FIRST_PAGE && gridType <= GT_LAST_PAGE) {
        SortPageRows();
        return;
    }
    // An empty position, or a custom column outside a custom page, leaves the rows in the order
    // they have.
    if (sortColumnId < 0 || sortColumnId >= kFirstCustomColumn) return;
    const CellContext context = Context();
    for (int r = 0; r < rowCount; ++r) numKeys[r] = {SortValueWith(context, baseOrder[r]), baseOrder[r]};
    OrderNumericKeys(numKeys, rowCount, down, items);
}

// Fills and returns the grid's own request object, so the next call overwrites what an earlier
// pointer shows.
const GridSortRequest* CHqGridUnit::GetSortRequest()
{
    const int id = ColumnIdAt(sortColumn);
    sortRequest.valid = 1;
    sortRequest.category = gridType;
    // An extended type becomes the id of its live market; a slot with no market behind it keeps
    // the grid type as category.
    if (IsExtCategory(gridType) && gridType - GT_FIRST_EXT < LiveExtSide().marketCount)
        sortRequest.category = LiveExtSide().markets[gridType - GT_FIRST_EXT].marketId;
    sortRequest.columnId = static_cast<int16_t>(sortColumn == 0 ? 0 : id);
    sortRequest.firstRow = firstRow;
    sortRequest.rowCount = rowCount;
    // Outside the extended markets one request covers at most 80 rows: 95 drawn rows ask for 80.
    sortRequest.fetchRows = IsExtCategory(gridType) ? drawnRows : std::min(drawnRows, 80);
    sortRequest.pageRows = visibleRows;
    sortRequest.order = SortOrderCode(gridType, sortColumn == 0 ? 0 : id, descending != 0);
    return &sortRequest;
}

// Asks for a sorted page where the grid type allows it, and otherwise for the quotes of the rows
// in items. When the sorted request is not sent, the rows are sorted here first, so that the
// quotes asked for belong to the new order.
void CHqGridUnit::RequestPageData(uint8_t priority)
{
    if (rowCount <= 0 || !requester.Codec()) return;
    GridPage page;
    page.gridType = gridType;
    page.columnId = ColumnIdAt(sortColumn);
    page.order = SortOrderCode(gridType, sortColumn == 0 ? 0 : page.columnId, descending != 0);
    page.firstRow = firstRow;
    page.drawnRows = drawnRows;
    page.layoutKind = layoutKind;
    bool sent = false;
    if ((gridType >= 0 && gridType <= 13) || IsExtCategory(gridType)) {
        sent = requester.RequestSortedPage(page, priority);
        if (!sent) SortRows();
    }
    if (!sent) requester.RequestRowQuotes(items, rowCount, page, priority);
    // Setting a running timer again restarts its interval, so a request made by hand puts the next
    // timed one off. A timed refresh leaves the timer alone.
    if (!requester.InTimedRefresh() && hostWindow)
        SetTimer(hostWindow, kRefreshTimer, static_cast<UINT>(GetQuoteRefreshMs(false)), nullptr);
}

void CHqGridUnit::ParseAnswer(const HostAnswer& answer)
{
    CHostCodec* codec = requester.Codec();
    if (!codec) return;
    const int fetch = CGridRequester::FetchRows(drawnRows);
    const bool userList = IsUserList() != 0;
    const QuotePageRows* page = codec->StoredPage(answer);
    const int n = page ? page->count : 0;
    // A user list keeps its own rows. Elsewhere the answer replaces stocks from firstRow on,
    // stopping at the answer's count, the fetch size or the end of the list.
    for (int i = 0; !userList && i < n && i < fetch && firstRow + i < rowCount; ++i) {
        const STOCKKEY& key = page->keys[i];
        const uint16_t index = Stocks().GetStockIndex(key.code, key.market);
        if (answer.kind == kExtMarketHost) {
            if (index != NO_STOCK) items[firstRow + i] = static_cast<short>(index);
        } else {
            // An unknown stock becomes -1, which LoadStockQuote turns into a null record; on the
            // extended side the row keeps its previous stock instead.
            items[firstRow + i] = index == NO_STOCK ? -1 : static_cast<short>(index);
        }
    }
    if (answer.kind != kExtMarketHost) {
        const int id = ColumnIdAt(sortColumn);
        if (RanksLocallyAfterRefresh(gridType) && sortColumn != 0 && id != 0 && id != 1) {
            SortRows();
            // The counter is raised before the division, so the 30th, 60th and 90th ranked answers
            // ask for the quotes of the whole list.
            if (++rankedAnswers % kFullRefreshEvery == 0) RefreshAllRows();
        }
    }
    Paint(true);
}

void CHqGridUnit::RefreshAllRows()
{
    // Sends a copy of the unsorted order, covering rows that are off the screen as well.
    if (listRefresh) listRefresh->RequestRefreshList(std::vector<int16_t>(baseOrder, baseOrder + rowCount));
}

// Only the answer to the latest request is read, as the rows may have scrolled since an older one.
// The requester is told about the stale ones too.
void CHqGridUnit::OnAnswer(const HostAnswer& answer, uint16_t requestTag)
{
    if (!requester.IsPageAnswer(answer)) return;
    if (answer.header.requestId == requestTag) ParseAnswer(answer);
    requester.PageAnswerTaken(answer);
}

void CHqGridUnit::RefreshNow()
{
    if (TheGridOptions.littleFlux && !IsNearTradingTime(5)) return;
    if (gridType >= GT_FIRST_PAGE ||
        !(IsExtCategory(gridType) ? ExtLinkOnline() : MarketSession().State().quoteHostOnline))
        return;
    RequestPageData(2);
}

// The calls around RefreshNow mark the request as timed, which keeps RequestPageData from
// restarting the refresh timer. A refusal starts the short retry timer; any other outcome stops
// it.
void CHqGridUnit::TimedRefresh()
{
    requester.BeginTimedRefresh();
    RefreshNow();
    const bool refused = requester.EndTimedRefresh();
    if (!hostWindow) return;
    if (refused)
        SetTimer(hostWindow, kRefreshRetryTimer, kRefreshRetryMs, nullptr);
    else
        KillTimer(hostWindow, kRefreshRetryTimer);
}

void CHqGridUnit::OnRefreshTimer()
{
    if (HasShell() && Shell().DownloadRunning()) return;
    TimedRefresh();
    // The statistics cover every row: all quotes are asked for once a minute of trading has passed.
    if (MarketSession().State().quoteHostOnline && StatisticsRows() > 0) AskAutoRefresh(1);
}

void CHqGridUnit::AskAutoRefresh(int minutes)
{
    if (refreshState && refreshTarget)
        CheckAutoRefresh(*refreshState, minutes, Stocks(), MarketSession().State().quoteHostOnline, *refreshTarget);
}

// CHqGridUnit: sorting (by the host or here), the page requests for the visible rows, the parsing of
// their answers and the refresh timer.
#include <algorithm>
#include <cstring>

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

// Answers of ranked user lists between two full refreshes of their quotes.
int RankedListAnswers = 0;
constexpr int kFullRefreshEvery = 30;

bool IsExtCategory(int type) { return type >= GT_FIRST_EXT && type <= GT_LAST_EXT; }

bool HostOnlineFor(const AppState& state, int type)
{
    return IsExtCategory(type) ? ExtHostOnline : state.quoteHostOnline;
}

}  // namespace

CellContext CHqGridUnit::Context() const
{
    static uint32_t scheme[36];
    for (int i = 0; i < 36; ++i) scheme[i] = Scheme(i);
    CellContext c;
    c.scheme = scheme;
    c.facts = &cellFacts;
    c.gridType = gridType;
    c.indexChangeSZ = indexChangeSZ;
    c.indexChangeSH = indexChangeSH;
    c.quoteHostOnline = MarketSession().State().quoteHostOnline;
    return c;
}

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
        if (sortColumn == 0) descending = 0;
    } else if (!(TheGridOptions.lockSort && gridType < GT_FIRST_PAGE)) {
        sortColumn = 0;
        descending = 0;
    }
    if (sortColumn != 0) {
        const bool offline = IsExtCategory(gridType)
                                 ? !ExtHostOnline
                                 : (gridType < GT_FIRST_EXT && !MarketSession().State().quoteHostOnline);
        if (offline || (gridType >= GT_FIRST_PAGE && gridType <= GT_LAST_PAGE)) SortRows();
    }
    Repaint(1);
    ResetScrollBars();
}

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
    if (sortColumnId < 0 || sortColumnId >= kFirstCustomColumn) return;
    const CellContext context = Context();
    for (int r = 0; r < rowCount; ++r) numKeys[r] = {SortValueWith(context, baseOrder[r]), baseOrder[r]};
    OrderNumericKeys(numKeys, rowCount, down, items);
}

const GridSortRequest* CHqGridUnit::GetSortRequest()
{
    const int id = ColumnIdAt(sortColumn);
    sortRequest.valid = 1;
    sortRequest.category = gridType;
    if (IsExtCategory(gridType) && gridType - GT_FIRST_EXT < LiveExtSide().marketCount)
        sortRequest.category = LiveExtSide().markets[gridType - GT_FIRST_EXT].marketId;
    sortRequest.columnId = static_cast<int16_t>(sortColumn == 0 ? 0 : id);
    sortRequest.firstRow = firstRow;
    sortRequest.rowCount = rowCount;
    sortRequest.fetchRows = IsExtCategory(gridType) ? drawnRows : std::min(drawnRows, 80);
    sortRequest.pageRows = visibleRows;
    sortRequest.order = SortOrderCode(gridType, sortColumn == 0 ? 0 : id, descending != 0);
    return &sortRequest;
}

namespace {

// The host's request id with the priority and the answer type: the page answer's, or inside a custom
// layout the unit's own.
RequestTag BeginRequest(uint16_t requestId, int extended, uint8_t priority, int layoutSlot)
{
    RequestTag tag{requestId, static_cast<uint16_t>(kPageRefreshAnswerType + (extended ? 1 : 0)), priority};
    if (layoutSlot >= 0)
        tag.answerType = MakeUnitAnswerType(layoutSlot, extended ? kUnitAnswerExtended : kUnitAnswerQuote);
    return tag;
}

}  // namespace

void CHqGridUnit::RequestPageData(uint8_t priority)
{
    if (rowCount <= 0 || !codec) return;
    const int id = ColumnIdAt(sortColumn);
    const int order = SortOrderCode(gridType, sortColumn == 0 ? 0 : id, descending != 0);
    const int fetch = std::min(drawnRows, 80);
    bool sent = false;
    if ((gridType >= 0 && gridType <= 13) || IsExtCategory(gridType)) {
        if (HostRanksPage(gridType, id, order)) {
            if (IsExtCategory(gridType)) {
                const int slot = gridType - GT_FIRST_EXT;
                const uint8_t market = slot < LiveExtSide().marketCount ? LiveExtSide().markets[slot].marketId : 0;
                const int column = layoutKind == 2 && id > 90 ? id - 64 : id;
                const RequestTag tag = BeginRequest(requestIds.RequestId(), 1, priority, layoutSlot);
                lastRequestId[1] = tag.requestId;
                if (codec->RequestExtSortedPage(tag, market, static_cast<uint16_t>(std::max(column, 0)),
                                                static_cast<uint16_t>(firstRow), static_cast<uint16_t>(drawnRows),
                                                static_cast<uint16_t>(order)) == 0 &&
                    inTimerRefresh)
                    refreshRefused = 1;
            } else {
                const RequestTag tag = BeginRequest(requestIds.RequestId(), 0, priority, layoutSlot);
                lastRequestId[0] = tag.requestId;
                if (codec->RequestSortedPage(tag, gridType, id, firstRow, fetch, order) == 0 && inTimerRefresh)
                    refreshRefused = 1;
            }
            sent = true;
        } else {
            SortRows();
        }
    }
    if (!sent) {
        STOCKKEY extKeys[80];
        QuoteKey keys[80];
        int extCount = 0, count = 0;
        for (int r = firstRow; r < firstRow + fetch && r < rowCount; ++r) {
            const STOCKRECORD* s = items[r] >= 0 ? Stocks().GetStockByIndex(items[r]) : nullptr;
            if (!s) continue;
            if (items[r] >= EXT_STOCK_BASE) {
                STOCKKEY& k = extKeys[extCount++];
                std::memset(&k, 0, sizeof k);
                k.market = s->market;
                std::memcpy(k.code, s->code, strnlen(s->code, sizeof k.code - 1));
            } else {
                QuoteKey& k = keys[count++];
                std::memset(&k, 0, sizeof k);
                k.market = s->market;
                std::memcpy(k.code, s->code, strnlen(s->code, 6));
            }
        }
        if (extCount > 0) {
            const RequestTag tag = BeginRequest(requestIds.RequestId(), 1, priority, layoutSlot);
            lastRequestId[1] = tag.requestId;
            if (codec->RequestExtQuoteList(tag, extKeys, extCount) == 0 && inTimerRefresh) refreshRefused = 1;
        }
        if (count > 0) {
            const RequestTag tag = BeginRequest(requestIds.RequestId(), 0, priority, layoutSlot);
            lastRequestId[0] = tag.requestId;
            if (codec->RequestPageQuotes(tag, keys, count) == 0 && inTimerRefresh) refreshRefused = 1;
        }
    }
    if (!inTimerRefresh && hostWindow)
        SetTimer(hostWindow, kRefreshTimer, static_cast<UINT>(GetQuoteRefreshMs(false)), nullptr);
}

void CHqGridUnit::ParseAnswer(const HostAnswer& answer)
{
    if (!codec) return;
    const int fetch = std::min(drawnRows, 80);
    const bool userList = IsUserList() != 0;
    if (answer.kind == kExtMarketHost) {
        STOCKKEY keys[80];
        const int n = codec->ParseExtQuoteList(answer, keys, 80);
        for (int i = 0; !userList && i < n && i < fetch && firstRow + i < rowCount; ++i) {
            const uint16_t index = Stocks().GetStockIndex(keys[i].code, keys[i].market);
            if (index != NO_STOCK) items[firstRow + i] = static_cast<short>(index);
        }
    } else {
        static PageQuoteEntry entries[80];
        const int n = codec->ParsePageQuotes(answer, entries, 80);
        for (int i = 0; !userList && i < n && i < fetch && firstRow + i < rowCount; ++i) {
            char code[8] = {};
            std::memcpy(code, entries[i].key.code, 6);
            const uint16_t index = Stocks().GetStockIndex(code, entries[i].key.market);
            items[firstRow + i] = index == NO_STOCK ? -1 : static_cast<short>(index);
        }
        const int id = ColumnIdAt(sortColumn);
        if (RanksLocallyAfterRefresh(gridType) && sortColumn != 0 && id != 0 && id != 1) {
            SortRows();
            if (++RankedListAnswers % kFullRefreshEvery == 0) RefreshAllRows();
        }
    }
    Paint(true);
}

void CHqGridUnit::RefreshAllRows()
{
    TheRefreshList.count = rowCount;
    TheRefreshList.stocks = baseOrder;
    HWND target = mainWindow ? mainWindow : (hostWindow ? GetAncestor(hostWindow, GA_ROOT) : nullptr);
    if (target) PostMessageA(target, WM_COMMAND, kRefreshListCommand, 0);
}

void CHqGridUnit::OnAnswer(const HostAnswer& answer, uint16_t requestTag)
{
    const ReplyHeader& header = answer.header;
    if (layoutSlot >= 0) {
        if (header.requestId == requestTag) ParseAnswer(answer);
        return;
    }
    if (header.answerType != kPageRefreshAnswerType && header.answerType != kExtPageRefreshAnswerType) return;
    if (header.requestId == requestTag) ParseAnswer(answer);
    CHostConnection* connection = HostConnections[answer.kind == kExtMarketHost ? 1 : 0];
    if (header.priority != 2 && connection) connection->Queue().OnPageAnswer(header.priority);
}

void CHqGridUnit::RefreshNow()
{
    if (TheGridOptions.littleFlux && !IsNearTradingTime(5)) return;
    if (gridType >= GT_FIRST_PAGE || !HostOnlineFor(MarketSession().State(), gridType)) return;
    RequestPageData(2);
}

void CHqGridUnit::TimedRefresh()
{
    inTimerRefresh = 1;
    refreshRefused = 0;
    RefreshNow();
    inTimerRefresh = 0;
    if (!hostWindow) return;
    if (refreshRefused)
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

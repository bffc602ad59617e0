/*
 * Builds the grid's requests to the quote host and the extended-market host and recognises the
 * answers. The caller tries RequestSortedPage first and falls back to RequestRowQuotes when it
 * answers false. Both take their tag from BeginRequest and pass the link's result to Sent, which
 * notes refusals during a timed refresh. An answer is tested with IsPageAnswer and, once read,
 * reported to PageAnswerTaken.
 */
#include "tables/grid_requester.h"

#include <algorithm>
#include <cstring>

#include "core/ext_market.h"
#include "core/market_helpers.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "net/host_connection.h"
#include "net/logic/host_codec.h"
#include "tables/cell_facts.h"
#include "tables/logic/grid_sort.h"

namespace {

bool IsExtMarketType(int type) { return type >= GT_FIRST_EXT && type <= GT_LAST_EXT; }

}  // namespace

RequestTag CGridRequester::BeginRequest(bool extended, uint8_t priority)
{
    RequestTag tag{requestIds.RequestId(), static_cast<uint16_t>(kPageRefreshAnswerType + (extended ? 1 : 0)),
                   priority};
    // A layout slot replaces the grid view's answer type, so that answers can be told apart by
    // unit.
    if (layoutSlot >= 0)
        tag.answerType = MakeUnitAnswerType(layoutSlot, extended ? kUnitAnswerExtended : kUnitAnswerQuote);
    lastRequestId[extended ? 1 : 0] = tag.requestId;
    return tag;
}

// A result of 0 means the link refused the request. The mark stays set until the next
// BeginTimedRefresh, even if a later request of the same refresh goes out.
void CGridRequester::Sent(int result)
{
    if (result == 0 && inTimedRefresh) refused = true;
}

// True means the host ranks this page and a request was attempted, not that the link accepted it.
bool CGridRequester::RequestSortedPage(const GridPage& page, uint8_t priority)
{
    if (!codec || !HostRanksPage(page.gridType, page.columnId, page.order)) return false;
    const int id = page.columnId;
    if (IsExtMarketType(page.gridType)) {
        const int slot = page.gridType - GT_FIRST_EXT;
        const uint8_t market = slot < LiveExtSide().marketCount ? LiveExtSide().markets[slot].marketId : 0;
        // In layout kind 2, column ids above 90 are shifted for the host: 95 is sent as 31, while
        // 90 stays 90.
        const int column = page.layoutKind == 2 && id > 90 ? id - 64 : id;
        const RequestTag tag = BeginRequest(true, priority);
        Sent(codec->RequestExtSortedPage(tag, market, static_cast<uint16_t>(std::max(column, 0)),
                                         static_cast<uint16_t>(page.firstRow), static_cast<uint16_t>(page.drawnRows),
                                         static_cast<uint16_t>(page.order)));
    } else {
        const RequestTag tag = BeginRequest(false, priority);
        Sent(codec->RequestSortedPage(tag, page.gridType, id, page.firstRow, FetchRows(page.drawnRows), page.order));
    }
    return true;
}

// Splits the page's rows by host and sends up to two requests. With firstRow 100 and 30 drawn rows
// it covers rows 100 to 129, or fewer if the list ends earlier.
void CGridRequester::RequestRowQuotes(const short* rows, int rowCount, const GridPage& page, uint8_t priority)
{
    if (!codec) return;
    STOCKKEY extKeys[kMaxFetchRows];
    QuoteKey keys[kMaxFetchRows];
    int extCount = 0, count = 0;
    const int fetch = FetchRows(page.drawnRows);
    CStockDataMgr& stocks = session.StockData();
    // FetchRows caps the loop at kMaxFetchRows passes, and a pass adds one key at most, so neither
    // array can overflow.
    for (int r = page.firstRow; r < page.firstRow + fetch && r < rowCount; ++r) {
        const STOCKRECORD* s = rows[r] >= 0 ? stocks.GetStockByIndex(rows[r]) : nullptr;
        if (!s) continue;
        if (rows[r] >= EXT_STOCK_BASE) {
            STOCKKEY& k = extKeys[extCount++];
            // Cleared first because the code is copied without its terminator.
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
    // A tag is taken only for a list with entries, so an empty one neither uses up a request id
    // nor changes lastRequestId.
    if (extCount > 0) Sent(codec->RequestExtQuoteList(BeginRequest(true, priority), extKeys, extCount));
    if (count > 0) Sent(codec->RequestPageQuotes(BeginRequest(false, priority), keys, count));
}

bool CGridRequester::IsPageAnswer(const HostAnswer& answer) const
{
    const uint16_t type = answer.header.answerType;
    return layoutSlot >= 0 || type == kPageRefreshAnswerType || type == kExtPageRefreshAnswerType;
}

void CGridRequester::PageAnswerTaken(const HostAnswer& answer)
{
    if (layoutSlot >= 0) return;
    // Priority 2 is the timer's forced refresh, which leaves the queue's page state alone.
    if (answer.header.priority == 2 || !codec) return;
    if (CSendQueue* queue = codec->Link().Queue(answer.kind == kExtMarketHost ? kExtMarketHost : kQuoteHost))
        queue->OnPageAnswer(answer.header.priority);
}

// CGridRequester: what the quote table asks of the hosts and which of their answers it takes. The request ids
// (its host's: the grid view's own, or the custom layout's tag) and the answer types of a grid view or of a
// layout slot, the priority of a request (1 the user's, 2 a timer's forced refresh) and the timed refresh the
// link refused, and the page: a category's page sorted by the host, or the quotes of the shown rows.
#pragma once

#include <cstdint>

#include "net/host_answer.h"
#include "net/logic/request_id.h"

class CHostCodec;
class CMarketSession;

// One page of the grid as the hosts are asked for it.
struct GridPage {
    int gridType = 0;
    int columnId = 0;  // the sort column's id, 0 unsorted
    int order = 0;     // SortOrderCode of the type and the sort
    int firstRow = 0;
    int drawnRows = 0;  // the rows the screen shows
    int layoutKind = 1;
};

// The request kinds of the grid's answers inside a custom layout (the kind of the unit's OnAnswer).
constexpr int kUnitAnswerQuote = 99;
constexpr int kUnitAnswerExtended = 100;

class CGridRequester {
public:
    // The most rows a page asks the quote host for.
    static constexpr int kMaxFetchRows = 80;

    CGridRequester(CMarketSession& session, IRequestIds& requestIds) : session(session), requestIds(requestIds) {}

    void SetCodec(CHostCodec* hostCodec) { codec = hostCodec; }
    CHostCodec* Codec() const { return codec; }
    // Inside a custom layout: the unit's slot, whose answer types the requests take (-1: a grid view's).
    void SetLayoutSlot(int slot) { layoutSlot = slot; }
    int LayoutSlot() const { return layoutSlot; }

    // The rows of the quote host's page (its extended categories take every drawn row).
    static int FetchRows(int drawnRows) { return drawnRows < kMaxFetchRows ? drawnRows : kMaxFetchRows; }
    // A category's page ranked by the host; false, with nothing sent, when the host does not rank it so (the
    // grid ranks its rows itself and asks for their quotes).
    bool RequestSortedPage(const GridPage& page, uint8_t priority);
    // The quotes of the page's rows of the list (stock indices; extended-market stocks from their host).
    void RequestRowQuotes(const short* rows, int rowCount, const GridPage& page, uint8_t priority);
    // An answer still outstanding is dropped: the next request takes a new id.
    void DropOutstanding() { requestIds.RequestId(); }

    // The timed page refresh: what goes out between these two goes with the timer's priority; EndTimedRefresh
    // answers whether the link refused it.
    void BeginTimedRefresh()
    {
        inTimedRefresh = true;
        refused = false;
    }
    bool EndTimedRefresh()
    {
        inTimedRefresh = false;
        return refused;
    }
    bool InTimedRefresh() const { return inTimedRefresh; }

    // Whether the answer is one of the grid's pages: inside a layout the view routed it here; in a grid view it
    // has a page answer type.
    bool IsPageAnswer(const HostAnswer& answer) const;
    // After a page answer was read: in a grid view the connection's page slot is released unless the answer had
    // priority 2.
    void PageAnswerTaken(const HostAnswer& answer);
    // The id of the last request to the quote host (0) or the extended-market host (1).
    uint16_t LastRequestId(int host) const { return lastRequestId[host == 1 ? 1 : 0]; }

private:
    RequestTag BeginRequest(bool extended, uint8_t priority);
    // A request's result: a refused one during a timed refresh is remembered.
    void Sent(int result);

    CMarketSession& session;
    IRequestIds& requestIds;
    CHostCodec* codec = nullptr;
    int layoutSlot = -1;
    uint16_t lastRequestId[2] = {0, 0};
    bool inTimedRefresh = false;
    bool refused = false;
};

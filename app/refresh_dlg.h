// CRefreshDlg ("刷新行情") brings fresh quotes from the quote host before a view sorts on them: in
// list mode the quotes of a list of stocks, 80 at a time; in sorted-page mode one window of a list the
// host ranks (the quote host, or the extended-market host for its markets), whose stock indexes it writes
// into the caller's context. It is the answer owner 13 of the request ids. CWaitDlg ("请等待...") shows a message and counts seconds down to zero.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/framework.h"
#include "net/logic/framing.h"
#include "net/logic/answer_sinks.h"
#include "net/host_answer.h"
#include "net/logic/request_id.h"
#include "net/wire_records.h"
#include "tables/logic/grid_sort.h"
#include "ui/lists.h"
#include "ui/tip_link_progress.h"

constexpr int kRefreshMaxStocks = 6000;
constexpr uint16_t kRefreshAnswerType = 134;

// The caller's sorted list: the sort request, the window that gets the stored rows' key, the rows.
struct RefreshListContext {
    GridSortRequest request;
    HWND owner;
    int16_t rows[kRefreshMaxStocks];
};

// What the dialog needs of the quote host and the stock table.
class IRefreshHost {
public:
    // The wire key of a stock index: false when the table has no record for it.
    virtual bool StockKey(int stockIndex, QuoteKey* key) = 0;
    virtual void RequestPageQuotes(const RequestTag& tag, const QuoteKey* keys, int count) = 0;
    virtual void RequestSortedPage(const RequestTag& tag, int category, int column, int first, int rows, int order) = 0;
    // The extended-market host ranks the categories 50-99 (the category is its market byte).
    virtual bool ExtMarketOnline() = 0;
    virtual void RequestExtSortedPage(const RequestTag& tag, int market, int column, int first, int rows,
                                      int order) = 0;
    // Reads the page quotes of the answer (the frame's quote store has put them into the stock table).
    virtual void ParsePageQuotes(const HostAnswer& answer) = 0;
    // The stock indexes of the answer's entries (0xFFFF for a stock the table lacks); the number of
    // entries the answer held, at most maximum.
    virtual int ParseSortedPage(const HostAnswer& answer, uint16_t* stockIndexes, int maximum) = 0;
    // The same for an extended-market list answer (0xFFFF for an instrument the table lacks).
    virtual int ParseExtSortedPage(const HostAnswer& answer, uint16_t* stockIndexes, int maximum) = 0;

protected:
    ~IRefreshHost() = default;
};

class CRefreshDlg : public CDialog, public IAnswerTaker {
    FW_DECLARE_MESSAGE_MAP()
public:
    // The dialog takes the answers of its window id from `answers` while its window lives.
    CRefreshDlg(CWnd* parent, IRefreshHost& host, CAnswerSinks& answers);

    // Set by the opener.
    int mode = 0;                            // 0 list, 1 sorted page
    int16_t stocks[kRefreshMaxStocks] = {};  // list mode
    int16_t count = 0;                       // list entries, or rows wanted
    RefreshListContext* context = nullptr;   // sorted-page mode

    // Runs the dialog; a sorted-page context that no host would answer (not valid, no rows, or a
    // category the quote host does not rank) is refused at once with IDCANCEL.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnCancel() override;

    int Total() const { return m_total; }
    int Position() const { return m_position; }
    uint16_t LastRequestId() const { return m_lastId; }
    CGradientProgress& Progress() { return m_progress; }
    // An answer to the dialog's requests, of the host that was asked.
    void TakeAnswer(const HostAnswer& answer) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // UM_SERVER_ANSWER (wParam the host kind, lParam the answer) when the dialog is the answer window.
    LRESULT OnServerAnswer(WPARAM kind, LPARAM answer);
    void SendNextRequest();

private:
    IRefreshHost& m_host;
    CGradientProgress m_progress;
    int16_t m_total = 0;
    int16_t m_position = 0;
    std::string m_message;
    int m_keyPending = 0;
    MSG m_pendingKey = {};
    uint16_t m_requestSeq = 0;
    uint16_t m_lastId = 0;
    CAnswerSinks& m_sinks;
    CAnswerSinks::Registration m_answers;
};

// Whether a sorted-page context can be fetched: categories below 50 from the quote host, 50-99 from
// the extended-market host while it is online; no host ranks the others.
bool RefreshContextAnswerable(const RefreshListContext* context, bool extMarketOnline);
// The host kind (0 quote, 1 extended market) that answers a category's sorted page.
inline int RefreshHostKind(int category) { return category >= 50 && category < 100 ? 1 : 0; }
// The row-list slot of entry i of a window that starts at firstRow in a list of rowCount rows; -1
// for an empty list.
int RefreshRowSlot(int rowCount, int firstRow, int i);
// The request-sequence counter of window 13, continued from one dialog to the next.
uint16_t& RefreshRequestCounter();

class CWaitDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CWaitDlg(CWnd* parent);

    std::string title = "请等待...";
    std::string message;
    int seconds = 60;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnTimer(UINT_PTR id);

private:
    CColorLabel m_message;
    CColorLabel m_time;
};

class CHostCodec;
class CHostLinks;
class CStockDataMgr;

// The refresh dialog's quote host: the request codec and the stock table of the session.
class CCodecRefreshHost : public IRefreshHost {
public:
    CCodecRefreshHost(CHostCodec& codec, const CHostLinks& links, CStockDataMgr& stocks)
        : m_codec(codec), m_links(links), m_stocks(stocks)
    {}
    bool StockKey(int stockIndex, QuoteKey* key) override;
    void RequestPageQuotes(const RequestTag& tag, const QuoteKey* keys, int count) override;
    void RequestSortedPage(const RequestTag& tag, int category, int column, int first, int rows, int order) override;
    bool ExtMarketOnline() override;
    void RequestExtSortedPage(const RequestTag& tag, int market, int column, int first, int rows, int order) override;
    void ParsePageQuotes(const HostAnswer& answer) override;
    int ParseSortedPage(const HostAnswer& answer, uint16_t* stockIndexes, int maximum) override;
    int ParseExtSortedPage(const HostAnswer& answer, uint16_t* stockIndexes, int maximum) override;

private:
    CHostCodec& m_codec;
    const CHostLinks& m_links;
    CStockDataMgr& m_stocks;
};

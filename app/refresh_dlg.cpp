/*
 * Refreshes quotes behind a modal progress dialog, and also provides a countdown dialog. In mode 0
 * the refresh walks through `stocks` in batches of up to 80 keys, and each answer triggers the
 * next request until all are done. In mode 1 it asks for one ranked page and writes the stock
 * indexes into the rows of the caller's context. The dialog talks to the hosts through
 * IRefreshHost, which CCodecRefreshHost carries out with the codec and the stock table. Answers
 * count only if they match the last request's id and the host that was asked.
 */
#include "app/refresh_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "net/window_ids.h"
#include "core/ext_market.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "res/shell_dialogs_res.h"

namespace {

constexpr UINT_PTR kCountdownTimer = 2083;

}  // namespace

bool RefreshContextAnswerable(const RefreshListContext* context, bool extMarketOnline)
{
    // Categories of 100 and above are ranked by no host, and the extended markets' only while their
    // host is online: such a dialog could only be cancelled.
    if (!context || context->request.valid == 0 || context->request.rowCount <= 0) return false;
    // Category 10 passes, 60 passes only with the extended host online, and 120 or a negative one
    // fails.
    const int category = context->request.category;
    if (category >= 0 && category < 50) return true;
    return category >= 50 && category < 100 && extMarketOnline;
}

// Wraps a row into the range 0 to rowCount - 1, or gives -1 for an empty list. With 100 rows,
// firstRow 95 and i 7 give 202 % 100 = 2, and firstRow -5 with i 0 gives 95. The 64-bit sum cannot
// overflow, and the last line corrects a negative remainder.
int RefreshRowSlot(int rowCount, int firstRow, int i)
{
    if (rowCount <= 0) return -1;
    const long long slot = (static_cast<long long>(rowCount) + firstRow + i) % rowCount;
    return static_cast<int>(slot < 0 ? slot + rowCount : slot);
}

// One counter for the whole process. A dialog copies it when constructed and writes it back in
// OnCancel, so the next dialog continues the numbering.
uint16_t& RefreshRequestCounter()
{
    static uint16_t counter = 0;
    return counter;
}

FW_BEGIN_MESSAGE_MAP(CRefreshDlg, CDialog)
    FW_ON_MESSAGE(UM_SERVER_ANSWER, OnServerAnswer)
FW_END_MESSAGE_MAP()

CRefreshDlg::CRefreshDlg(CWnd* parent, IRefreshHost& host, CAnswerSinks& answers)
    : CDialog(IDD_REFRESH, parent), m_host(host), m_requestSeq(RefreshRequestCounter()), m_sinks(answers)
{}

void CRefreshDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_REFRESH_PROGRESS, m_progress);
}

INT_PTR CRefreshDlg::DoModal()
{
    // Checked before any window exists, so a page that no host could answer never opens a dialog.
    if (mode == 1 && !RefreshContextAnswerable(context, m_host.ExtMarketOnline())) return IDCANCEL;
    return CDialog::DoModal();
}

BOOL CRefreshDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The extended markets' ranked pages come from their own host.
    m_answers = m_sinks.Add(WID_REFRESH_DIALOG, CAnswerSinks::kAllHosts,
                            [this](const HostAnswer& answer) { TakeAnswer(answer); });
    m_message = "正在刷新当前行情...";
    ::SetWindowTextA(m_hWnd, "刷新数据");
    // A negative count becomes 0, and a large one is cut to kRefreshMaxStocks.
    m_total = std::max<int16_t>(0, std::min<int16_t>(count, kRefreshMaxStocks));
    m_progress.SetRange(0, m_total);
    ::SetDlgItemTextA(m_hWnd, IDC_REFRESH_TEXT, m_message.c_str());
    m_position = 0;
    // Sent only after the answer sink is registered and the progress state is set, since the
    // answer uses both.
    SendNextRequest();
    return TRUE;
}

void CRefreshDlg::PostNcDestroy()
{
    // The sink's callback holds `this`, so it must be removed once the window is gone.
    m_answers.Remove();
    CDialog::PostNcDestroy();
}

void CRefreshDlg::SendNextRequest()
{
    RequestTag tag;
    // Each request replaces m_lastId, so a late answer to an earlier one is dropped in TakeAnswer.
    tag.requestId = m_lastId = MakeRequestId(&m_requestSeq, WID_REFRESH_DIALOG);
    tag.answerType = kRefreshAnswerType;
    tag.priority = 1;
    if (mode == 0) {
        QuoteKey keys[80];
        int taken = 0;
        // m_position also moves past stocks without a key, while `taken` counts only usable ones.
        // With 200 stocks that all have keys, the batches are 80, 80 and 40.
        while (m_position < m_total && taken < 80) {
            if (m_host.StockKey(stocks[m_position], &keys[taken])) ++taken;
            ++m_position;
        }
        m_host.RequestPageQuotes(tag, keys, taken);
        return;
    }
    // The request is a packed record: its fields are read by value.
    const GridSortRequest r = context->request;
    const int fetchRows = r.fetchRows;
    if (RefreshHostKind(r.category) == 1)
        m_host.RequestExtSortedPage(tag, r.category, r.columnId, r.firstRow, fetchRows, r.order);
    else
        m_host.RequestSortedPage(tag, r.category, r.columnId, r.firstRow, std::min(fetchRows, 80), r.order);
}

// Answers delivered as window messages take the same path as those from the sink, provided the
// message's kind agrees with the answer's.
LRESULT CRefreshDlg::OnServerAnswer(WPARAM kind, LPARAM lParam)
{
    const HostAnswer* answer = AnswerFromParam(lParam);
    if (answer && static_cast<int>(kind) == answer->kind) TakeAnswer(*answer);
    return 0;
}

void CRefreshDlg::TakeAnswer(const HostAnswer& answer)
{
    // The answer comes from the host that was asked: the extended-market host for its markets' pages.
    const int asked = mode == 1 && context ? RefreshHostKind(context->request.category) : 0;
    if (answer.kind != asked) return;
    const ReplyHeader& header = answer.header;
    if (header.requestId != m_lastId) return;
    // With nothing to refresh the first matching answer closes the dialog, before m_total is used
    // as a divisor below.
    if (m_total <= 0) {
        PostMessage(WM_COMMAND, IDCANCEL);
        return;
    }
    char text[128];
    // m_position already stands past the batch just answered: after the first 80 of 200 stocks
    // this shows 40%.
    std::snprintf(text, sizeof text, "%s[%d%%]", m_message.c_str(), m_position * 100 / m_total);
    ::SetDlgItemTextA(m_hWnd, IDC_REFRESH_TEXT, text);
    m_progress.SetPos(m_position);
    // An answer with the right id but another type updates the progress display and nothing else.
    if (header.answerType != kRefreshAnswerType) return;
    if (mode == 0) {
        m_host.ParsePageQuotes(answer);
        // The close is posted, so this handler finishes first. It arrives as IDCANCEL and so goes
        // through OnCancel, which saves the request counter.
        if (m_position >= m_total)
            PostMessage(WM_COMMAND, IDCANCEL);
        else
            SendNextRequest();
        return;
    }
    uint16_t indexes[80];
    const int decoded =
        asked == 1 ? m_host.ParseExtSortedPage(answer, indexes, 80) : m_host.ParseSortedPage(answer, indexes, 80);
    const GridSortRequest r = context->request;
    // Only the entries this answer carried: a short answer leaves the other slots as they were, and so
    // does an instrument the extended table lacks.
    const int fetchRows = r.fetchRows;
    // Asking for 100 rows and decoding 30 updates 30 slots.
    const int rows = std::min({fetchRows, 80, decoded});
    for (int i = 0; i < rows; ++i) {
        const int slot = RefreshRowSlot(r.rowCount, r.firstRow, i);
        // 0xFFFF is the mark ParseExtSortedPage sets for an instrument it did not find.
        if (asked == 1 && indexes[i] == 0xFFFF) continue;
        if (slot >= 0 && slot < kRefreshMaxStocks) context->rows[slot] = static_cast<int16_t>(indexes[i]);
    }
    PostMessage(WM_COMMAND, IDCANCEL);
    // A key released while the dialog was open is passed on to the owner window, which would
    // otherwise miss it.
    if (m_keyPending == 1 && context->owner)
        ::PostMessageA(context->owner, m_pendingKey.message, m_pendingKey.wParam, m_pendingKey.lParam);
}

BOOL CRefreshDlg::PreTranslateMessage(MSG* msg)
{
    // Keeps only the latest key release, and the dialog still processes the message itself.
    if (mode == 1 && msg->message == WM_KEYUP) {
        m_keyPending = 1;
        m_pendingKey = *msg;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CRefreshDlg::OnCancel()
{
    // Both a user's cancel and the posted close end here, so the ids used by this dialog are not
    // handed out again by the next one.
    RefreshRequestCounter() = m_requestSeq;
    CDialog::OnCancel();
}

FW_BEGIN_MESSAGE_MAP(CWaitDlg, CDialog)
    FW_ON_WM_TIMER()
FW_END_MESSAGE_MAP()

CWaitDlg::CWaitDlg(CWnd* parent) : CDialog(IDD_WAIT, parent) {}

void CWaitDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_WAIT_MESSAGE, m_message);
    DDX_Control(dx, IDC_WAIT_TIME, m_time);
}

BOOL CWaitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_message.SetTextColor(RGB(200, 0, 0));
    m_message.SetText(message.c_str());
    m_time.SetTextColor(RGB(0, 0, 255));
    ::SetWindowTextA(m_hWnd, title.c_str());
    SetTimer(kCountdownTimer, 1000);
    return TRUE;
}

// Counts `seconds` down once a second and ends the dialog with IDOK at zero. A start value of 65
// first shows 01:04. If it starts at zero or below, the countdown never ends the dialog.
void CWaitDlg::OnTimer(UINT_PTR id)
{
    if (id != kCountdownTimer) {
        Default();
        return;
    }
    if (seconds <= 0) return;
    --seconds;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    m_time.SetText(text);
    if (seconds == 0) {
        KillTimer(kCountdownTimer);
        EndDialog(IDOK);
    }
}

bool CCodecRefreshHost::StockKey(int stockIndex, QuoteKey* key)
{
    const STOCKRECORD* stock = m_stocks.GetStockByIndex(stockIndex);
    if (!stock) return false;
    // Clearing the key first leaves zeros in whatever the six code bytes and the market do not
    // fill. On failure the key is left untouched.
    std::memset(key, 0, sizeof *key);
    key->market = stock->market;
    std::memcpy(key->code, stock->code, 6);
    return true;
}

void CCodecRefreshHost::RequestPageQuotes(const RequestTag& tag, const QuoteKey* keys, int count)
{
    m_codec.RequestPageQuotes(tag, keys, count);
}

void CCodecRefreshHost::RequestSortedPage(const RequestTag& tag, int category, int column, int first, int rows,
                                          int order)
{
    m_codec.RequestSortedPage(tag, category, column, first, rows, order);
}

bool CCodecRefreshHost::ExtMarketOnline() { return m_links.extOnline; }

void CCodecRefreshHost::RequestExtSortedPage(const RequestTag& tag, int market, int column, int first, int rows,
                                             int order)
{
    m_codec.RequestExtSortedPage(tag, static_cast<uint8_t>(market), static_cast<uint16_t>(column),
                                 static_cast<uint16_t>(first), static_cast<uint16_t>(rows),
                                 static_cast<uint16_t>(order));
}

void CCodecRefreshHost::ParsePageQuotes(const HostAnswer& answer)
{
    PageQuoteEntry entries[CHostCodec::kMaxPageRows];
    m_codec.ParsePageQuotes(answer, entries, CHostCodec::kMaxPageRows);
}

int CCodecRefreshHost::ParseSortedPage(const HostAnswer& answer, uint16_t* stockIndexes, int maximum)
{
    PageQuoteEntry entries[CHostCodec::kMaxPageRows];
    // The limit respects both the caller's array and the local one.
    const int n = m_codec.ParsePageQuotes(answer, entries, std::min(maximum, CHostCodec::kMaxPageRows));
    for (int i = 0; i < n; ++i) {
        // Eight zeroed bytes leave a terminator after the six copied ones, which the lookup by
        // string needs.
        char code[8] = {};
        std::memcpy(code, entries[i].key.code, 6);
        stockIndexes[i] = m_stocks.GetStockIndex(code, entries[i].key.market);
    }
    return n;
}

// Fills one index per decoded key and keeps their order, so position i still matches the page's
// row i. Instruments not found keep their place as 0xFFFF instead of being left out.
int CCodecRefreshHost::ParseExtSortedPage(const HostAnswer& answer, uint16_t* stockIndexes, int maximum)
{
    STOCKKEY keys[80];
    const int n = m_codec.ParseExtQuoteList(answer, keys, std::min(maximum, 80));
    for (int i = 0; i < n; ++i) {
        // One byte longer than the key's code field, so a code that fills the field is still
        // terminated.
        char code[sizeof keys[i].code + 1] = {};
        std::memcpy(code, keys[i].code, sizeof keys[i].code);
        const STOCKRECORD* stock = FindExtStock(m_stocks, keys[i].market, code);
        stockIndexes[i] = stock ? static_cast<uint16_t>(stock->index) : 0xFFFF;
    }
    return n;
}

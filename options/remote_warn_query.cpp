// The remote alert query: pages from the host, today's alerts and the condition filter (remote_warn_query.h).
#include "options/remote_warn_query.h"

#include <algorithm>
#include <cstring>

#include "net/logic/request_id.h"
#include "options/alert_list_tools.h"
#include "options/srv_warn_page.h"
#include "res/alert_list_res.h"

namespace {

constexpr uint16_t kQueryWindowId = 17;
constexpr int kQueryRowIcons[3] = {352, 353, 360};
constexpr COLORREF kQueryRowColours[3] = {RGB(230, 40, 40), RGB(0, 160, 60), RGB(150, 150, 150)};

// Packs the date as decimal yyyymmdd: 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305. A
// missing picker, or one that does not answer GDT_VALID, gives 0, which TakeDates reads as "keep
// the old date".
int PickerDate(HWND picker)
{
    SYSTEMTIME st = {};
    if (!picker || ::SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return 0;
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

void SetPickerDate(HWND picker, int ymd)
{
    if (!picker || ymd <= 0) return;
    SYSTEMTIME st = {};
    // The reverse split: 20240305 / 10000 is 2024, 20240305 / 100 % 100 is 202403 % 100 = 3, and
    // 20240305 % 100 is 5.
    st.wYear = static_cast<WORD>(ymd / 10000);
    st.wMonth = static_cast<WORD>(ymd / 100 % 100);
    st.wDay = static_cast<WORD>(ymd % 100);
    ::SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

}  // namespace

const char* const kRemoteQueryRepeatedPage = "主站重复发送同一页预警记录,查询到此为止.";
const char* const kRemoteQueryTooMany = "预警记录太多,只列出前10000条.";

CRemoteWarnQueryDlg::CRemoteWarnQueryDlg(IWarnListHost& host, CWnd* parent)
    : CDialog(IDD_REMOTE_WARN_QUERY, parent), m_host(host)
{
    fromDate = toDate = host.TodayDate();
    int count = 0;
    const ServerAlertFormula* table = host.ServerFormulas(&count);
    // Positions past the end of the table start as 1, and so do all 200 when there is no table.
    // The others are squeezed to 0 or 1, the values the picker writes back, so that the memcmp in
    // OnChooseConditions sees only real changes.
    for (int i = 0; i < 200; ++i) flags[i] = i >= count || !table ? 1 : (table[i].enabled != 0 ? 1 : 0);
}

CRemoteWarnQueryDlg::~CRemoteWarnQueryDlg()
{
    if (m_images) ImageList_Destroy(m_images);
}

HWND CRemoteWarnQueryDlg::List() const { return ::GetDlgItem(m_hWnd, IDC_REMOTEWARN_LIST); }

BOOL CRemoteWarnQueryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetPickerDate(::GetDlgItem(m_hWnd, IDC_REMOTEWARN_FROM), fromDate);
    SetPickerDate(::GetDlgItem(m_hWnd, IDC_REMOTEWARN_TO), toDate);
    HWND list = List();
    m_images = MakeIconImageList(kQueryRowIcons, kQueryRowColours, 3);
    ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
    const DWORD style = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, style, style);
    RECT client;
    ::GetClientRect(list, &client);
    const int room = client.right - client.left - 20;
    static const char* const titles[5] = {"日期", "股票名称", "时间", "描述", "周期"};
    static const int weights[5] = {105, 90, 60, 158, 60};
    // The weights add up to 473, so a room of 946 makes the first column 946 * 105 / 473 = 210
    // wide. Multiplying before the integer division keeps the precision, and rounding down keeps
    // the sum within the room.
    for (int c = 0; c < 5; ++c) AddListColumn(list, c, titles[c], room * weights[c] / 473);
    // Comes after the columns and images, because a range of only today fills the list within this
    // call.
    Query(0);
    return TRUE;
}

void CRemoteWarnQueryDlg::TakeDates()
{
    // Without a window the dates set by the caller stand.
    if (!m_hWnd) return;
    const int from = PickerDate(::GetDlgItem(m_hWnd, IDC_REMOTEWARN_FROM));
    const int to = PickerDate(::GetDlgItem(m_hWnd, IDC_REMOTEWARN_TO));
    if (from > 0) fromDate = from;
    if (to > 0) toDate = to;
}

void CRemoteWarnQueryDlg::Query(int32_t start)
{
    TakeDates();
    // Later pages pass a start above 0 and add to what the earlier ones brought.
    if (start == 0) alerts.clear();
    const int today = m_host.TodayDate();
    // A range of only today needs no request: FinishLocally takes those alerts straight from the
    // host object.
    if (fromDate == today && toDate == today) {
        FinishLocally();
        return;
    }
    // Each page gets an id of its own, so an answer to an earlier page or query no longer matches.
    // The id and m_start are set before the request goes out, since OnAlertsAnswer checks against
    // both.
    requestId = MakeRequestId(&m_requestCounter, kQueryWindowId);
    m_start = static_cast<uint32_t>(start);
    m_host.RequestServerAlerts(requestId, fromDate, toDate, start);
}

void CRemoteWarnQueryDlg::OnAlertsAnswer(uint16_t id, int purpose, const ServerAlertRecord* records, int count)
{
    // A requestId of 0 means that no answer is awaited, so an answer carrying id 0 is refused as
    // well.
    if (id != requestId || purpose != kRemoteQueryPurpose || requestId == 0) return;
    // A null or negative answer becomes an empty page. That counts as a short one and ends the
    // query with what it has.
    if (!records || count < 0) count = 0;
    if (count > kRemoteQueryPage) count = kRemoteQueryPage;
    uint32_t largest = 0;
    // The maximum runs over the whole page, so the order of the records does not matter. A full
    // page asked from 120 whose largest id is 170 leads on to the next page; one whose largest is
    // 120 ends the query.
    for (int i = 0; i < count; ++i) largest = std::max(largest, static_cast<uint32_t>(records[i].sequenceId));
    // A full page whose ids do not pass the one it was asked from is one the host sent already.
    if (count == kRemoteQueryPage && largest <= m_start) {
        // Cleared before the message appears, so that an answer arriving while it is open is
        // refused. The list is filled first and shows the result behind the message.
        requestId = 0;
        FinishLocally();
        m_host.ShowMessage(m_hWnd, kRemoteQueryRepeatedPage, MB_OK | MB_ICONINFORMATION);
        return;
    }
    for (int i = 0; i < count && static_cast<int>(alerts.size()) < kRemoteQueryLimit; ++i) alerts.push_back(records[i]);
    // Both tests are needed. 199 full pages make 9950 alerts; a full 200th makes 10000 and stops
    // here, while a 200th page of 49 makes 9999 and ends normally below.
    if (count == kRemoteQueryPage && static_cast<int>(alerts.size()) >= kRemoteQueryLimit) {
        requestId = 0;
        FinishLocally();
        m_host.ShowMessage(m_hWnd, kRemoteQueryTooMany, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The largest id is above m_start here and so never 0, which means Query keeps the alerts
    // gathered so far.
    if (count == kRemoteQueryPage)
        Query(static_cast<int32_t>(largest));
    else
        FinishLocally();
}

void CRemoteWarnQueryDlg::FinishLocally()
{
    // Today's alerts go behind the downloaded ones and are not counted against kRemoteQueryLimit.
    if (toDate == m_host.TodayDate()) {
        int count = 0;
        const ServerAlertRecord* today = m_host.ServerAlerts(&count);
        for (int i = 0; today && i < count; ++i) alerts.push_back(today[i]);
    }
    FillList();
}

void CRemoteWarnQueryDlg::FillList()
{
    HWND list = List();
    if (!list) return;
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int count = 0;
    const ServerAlertFormula* table = m_host.ServerFormulas(&count);
    // The rows are built anew from the unfiltered alerts and the current flags, which is why a
    // change of conditions needs no new request.
    const std::vector<WarnQueryRow> rows = BuildQueryRows(alerts, flags, table, count, m_host);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row =
            InsertListRow(list, static_cast<int>(i), rows[i].columns[0].c_str(), rows[i].image, rows[i].stockIndex);
        for (int c = 1; c < 5; ++c) SetListCell(list, row, c, rows[i].columns[c].c_str());
    }
}

void CRemoteWarnQueryDlg::OnChooseConditions()
{
    int copy[200];
    std::memcpy(copy, flags, sizeof copy);
    if (pickConditions) {
        pickConditions(copy);
    } else {
        int count = 0;
        const ServerAlertFormula* table = m_host.ServerFormulas(&count);
        CWarnCondSelectDlg picker(table, count, this);
        // Both copies move 200 ints, so the picker's flags array must hold at least that many.
        std::memcpy(picker.flags, copy, sizeof copy);
        // The result of DoModal is not looked at, because the picker stores its ticks on Cancel
        // too.
        picker.DoModal();
        std::memcpy(copy, picker.flags, sizeof copy);
    }
    if (std::memcmp(copy, flags, sizeof copy) != 0) {
        std::memcpy(flags, copy, sizeof copy);
        FillList();
    }
}

BOOL CRemoteWarnQueryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_REMOTEWARN_CONDITIONS) {
            OnChooseConditions();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_REMOTEWARN_QUERY) {
            Query(0);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

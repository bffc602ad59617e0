/*
 * Probes the quote hosts in the background and lists them ranked, so that one can be picked for
 * login. OnInitDialog fills the list with placeholders and sets a timer, which calls RunTest; its
 * work posts UM_HOST_TEST_DONE, and OnTestDone ranks the results into m_results and has FillRows
 * show them. After a test, list row n and m_results[n] stand for the same host, and OnLogin relies
 * on that. The results travel as a raw pointer in wParam, so the code that takes the message must
 * delete them.
 */
#include "app/host_speed_dlg.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/message_box.h"
#include "net/host_table.h"
#include "res/login_dialogs_res.h"

namespace {

const UINT_PTR kStartTimer = 1;
// 16711680 is 0xFF0000, pure blue in a COLORREF; pixels of this colour in the icon strip become
// transparent.
const COLORREF kIconMask = 16711680;

}  // namespace

std::vector<HostTestEntry> RankHostResults(const ProbeResult* results, int count)
{
    std::vector<HostTestEntry> ranked;
    for (int i = 0; i < count; ++i) {
        const ProbeResult& r = results[i];
        HostTestEntry e{i, kHostTestNoAnswer, kHostTestNoAnswer};
        // A negative load count is treated like a missing answer, so the host keeps
        // kHostTestNoAnswer and sorts last.
        if (r.elapsedMs != 2147483647 && r.loadCount >= 0) {
            // There is nothing to divide by here; kHostTestFullLoad puts the host after every
            // measured one but still before those without an answer.
            if (r.capacity <= 0) {
                e.load = kHostTestFullLoad;
                e.composite = kHostTestFullLoad;
            } else {
                // Widened to 64 bits first, since a count above 21474836 times 100 would not fit
                // in 32. A count of 300 with capacity 400 gives 75.
                e.load = static_cast<long>(static_cast<int64_t>(r.loadCount) * 100 / r.capacity);
                // With 50 ms and a load of 75 the composite is 45 + 75 = 120. The cap one below
                // kHostTestFullLoad keeps a measured host from being taken for a full one.
                const double composite = r.elapsedMs * 0.9 + static_cast<double>(e.load);
                e.composite = composite >= kHostTestFullLoad ? kHostTestFullLoad - 1 : static_cast<long>(composite);
            }
        }
        // Insertion into an already sorted vector: the walk also passes equal composites, so
        // composites 120, 80, 120 leave the hosts in the order 1, 0, 2.
        auto at = ranked.begin();
        while (at != ranked.end() && at->composite <= e.composite) ++at;
        ranked.insert(at, e);
    }
    return ranked;
}

FW_BEGIN_MESSAGE_MAP(CHostTestDlg, CDialog)
    FW_ON_WM_TIMER()
    FW_ON_WM_DESTROY()
    FW_ON_MESSAGE(UM_HOST_TEST_DONE, OnTestDone)
    FW_ON_BN_CLICKED(IDC_TEST_AGAIN, OnTestAgain)
    FW_ON_BN_CLICKED(IDC_TEST_LOGIN, OnLogin)
    FW_ON_BN_CLICKED(IDC_TEST_BACK, OnBack)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_TEST_LIST, OnListDoubleClick)
FW_END_MESSAGE_MAP()

CHostTestDlg::CHostTestDlg(const ProxySettings& proxy, CWnd* parent) : CDialog(IDD_HOST_TEST, parent), m_proxy(proxy) {}

CHostTestDlg::~CHostTestDlg()
{
    if (m_images) ImageList_Destroy(m_images);
}

BOOL CHostTestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEST_LIST);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The strip is cut into images 16 pixels wide; FillRows uses image 0 for a failed host and
    // image 1 for one that answered.
    m_images = ImageList_LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_HOST_TEST_ICONS), 16, 0,
                                    kIconMask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (m_images) ListView_SetImageList(list, m_images, LVSIL_SMALL);
    const char* headings[4] = {"主站名称", "网络延时(ms)", "主站负载(%)", "综合值"};
    const int widths[4] = {160, 85, 85, 65};
    for (int c = 0; c < 4; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(headings[c]);
        column.cx = widths[c];
        column.iSubItem = c;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    // Placeholder rows in table order. m_results is still empty at this point, so OnLogin refuses
    // them until the first test has ended.
    for (int i = 0; i < QuoteHostTable.HostNum && i < kMaxHosts; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = QuoteHostTable.HostName[i];
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < 4; ++c) {
            LVITEMA sub = {};
            sub.iSubItem = c;
            sub.pszText = const_cast<char*>("....");
            ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
        }
    }
    ::SetDlgItemTextA(m_hWnd, IDC_TEST_LOGIN, "登 录");
    // The first test waits for the timer, so OnInitDialog returns without starting any probes.
    SetTimer(kStartTimer, 100);
    return TRUE;
}

void CHostTestDlg::OnTimer(UINT_PTR id)
{
    if (id != kStartTimer) return;
    // A window timer repeats until it is killed; without this a new test would start every 100 ms.
    KillTimer(kStartTimer);
    RunTest();
}

void CHostTestDlg::RunTest()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TEST_AGAIN), FALSE);
    ::SetDlgItemTextA(m_hWnd, IDC_TEST_AGAIN, "正在测试");
    // The probes work on copies: the host list may change while they run.
    const HostTable hosts = QuoteHostTable;
    // m_proxy is a reference to the caller's object; the lambda captures this copy by value, so
    // the work does not read through the dialog.
    const ProxySettings proxy = m_proxy;
    const LPARAM ticket = m_work.Start(m_hWnd, UM_HOST_TEST_DONE, [hosts, proxy](HANDLE stop) {
        return reinterpret_cast<WPARAM>(new std::vector<ProbeResult>(ProbeEveryHost(hosts, proxy, stop)));
    });
    // Ticket 0 means that no message will come, so OnTestDone is called directly. It takes over
    // this vector like a posted one, shows every row as failed and enables the button again.
    if (ticket == 0) {
        // No thread for the probes: every host is shown without an answer.
        const size_t count = static_cast<size_t>(std::max(0, std::min(hosts.HostNum, kMaxHosts)));
        OnTestDone(reinterpret_cast<WPARAM>(new std::vector<ProbeResult>(count, ProbeResult{-1, 0, 2147483647})), 0);
    }
}

LRESULT CHostTestDlg::OnTestDone(WPARAM results, LPARAM ticket)
{
    // Ownership is taken before the ticket is checked, so the early return frees the results of a
    // stale test too.
    const std::unique_ptr<std::vector<ProbeResult>> probes(reinterpret_cast<std::vector<ProbeResult>*>(results));
    // Ticket 0 comes from RunTest itself and is unknown to m_work, so Finish is not asked about
    // it.
    if (ticket != 0 && !m_work.Finish(ticket)) return 0;
    m_results = RankHostResults(probes->data(), static_cast<int>(probes->size()));
    FillRows(*probes);
    ::SetDlgItemTextA(m_hWnd, IDC_TEST_AGAIN, "重新测试");
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TEST_AGAIN), TRUE);
    return 0;
}

void CHostTestDlg::OnDestroy()
{
    // The stop has to come before the queue is emptied; a result posted after the loop would have
    // nobody to delete it.
    m_work.Stop();
    // A result posted before the stop is still queued: its message dies with the window, its results here.
    MSG late;
    while (::PeekMessageA(&late, m_hWnd, UM_HOST_TEST_DONE, UM_HOST_TEST_DONE, PM_REMOVE))
        delete reinterpret_cast<std::vector<ProbeResult>*>(late.wParam);
}

// m_results is in ranked order but probes is in host order, so the delay is looked up through
// e.host and not through the row number.
void CHostTestDlg::FillRows(const std::vector<ProbeResult>& probes)
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEST_LIST);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (const HostTestEntry& e : m_results) {
        const bool failed = e.composite == kHostTestNoAnswer;
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = row;
        item.iImage = failed ? 0 : 1;
        item.lParam = e.host;
        item.pszText = QuoteHostTable.HostName[e.host];
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        char texts[3][32];
        if (failed) {
            std::snprintf(texts[0], sizeof texts[0], "连接失败");
            std::snprintf(texts[1], sizeof texts[1], "--");
            std::snprintf(texts[2], sizeof texts[2], "--");
        } else {
            std::snprintf(texts[0], sizeof texts[0], "%d",
                          static_cast<int>(probes[static_cast<size_t>(e.host)].elapsedMs));
            if (e.load == kHostTestFullLoad)
                std::snprintf(texts[1], sizeof texts[1], "满载");
            else
                std::snprintf(texts[1], sizeof texts[1], "%ld", e.load);
            std::snprintf(texts[2], sizeof texts[2], "%ld", e.composite);
        }
        for (int c = 0; c < 3; ++c) {
            LVITEMA sub = {};
            sub.iSubItem = c + 1;
            sub.pszText = texts[c];
            ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
        }
        ++row;
    }
    // The first row has the lowest composite; selecting it lets the user log in without choosing a
    // row first.
    if (row > 0) {
        LVITEMA state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    }
}

void CHostTestDlg::OnLogin()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEST_LIST);
    // Starting at -1 makes the search include row 0; the answer is -1 when nothing is selected.
    const int row = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0 || row >= static_cast<int>(m_results.size())) {
        ShowMessageBox(m_hWnd, "请在列表中选择合适的主站登录!", MBX_STOP);
        return;
    }
    m_chosenHost = m_results[static_cast<size_t>(row)].host;
    EndDialog(IDOK);
}

void CHostTestDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    // Works from the list's selection and not from the notification, so a double click with no row
    // selected ends in the message box of OnLogin.
    OnLogin();
    *result = 0;
}

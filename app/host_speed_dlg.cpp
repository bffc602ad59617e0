#include "app/host_speed_dlg.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>

#include "core/message_box.h"
#include "net/host_table.h"
#include "res/login_dialogs_res.h"

namespace {

const UINT_PTR kStartTimer = 1;
const DWORD kWaitMs = 6000;
const DWORD kLateThreadMs = 300;
const COLORREF kIconMask = 16711680;

struct ProbeJob {
    int index;
    char address[50];
    int port;
    HANDLE stop;
};

DWORD WINAPI ProbeThread(void* parameter)
{
    std::unique_ptr<ProbeJob> job(static_cast<ProbeJob*>(parameter));
    ProbeHost(job->address, job->port, &ProbeResults[job->index], job->index, job->stop);
    return 0;
}

}  // namespace

std::vector<HostTestEntry> RankHostResults(const ProbeResult* results, int count)
{
    std::vector<HostTestEntry> ranked;
    for (int i = 0; i < count; ++i) {
        const ProbeResult& r = results[i];
        HostTestEntry e{i, kHostTestNoAnswer, kHostTestNoAnswer};
        if (r.elapsedMs != 2147483647 && r.loadCount >= 0) {
            if (r.capacity <= 0) {
                e.load = kHostTestFullLoad;
                e.composite = kHostTestFullLoad;
            } else {
                e.load = static_cast<long>(static_cast<int64_t>(r.loadCount) * 100 / r.capacity);
                const double composite = r.elapsedMs * 0.9 + static_cast<double>(e.load);
                e.composite = composite >= kHostTestFullLoad ? kHostTestFullLoad - 1 : static_cast<long>(composite);
            }
        }
        auto at = ranked.begin();
        while (at != ranked.end() && at->composite <= e.composite)
            ++at;
        ranked.insert(at, e);
    }
    return ranked;
}

FW_BEGIN_MESSAGE_MAP(CHostTestDlg, CDialog)
    FW_ON_WM_TIMER()
    FW_ON_BN_CLICKED(IDC_TEST_AGAIN, OnTestAgain)
    FW_ON_BN_CLICKED(IDC_TEST_LOGIN, OnLogin)
    FW_ON_BN_CLICKED(IDC_TEST_BACK, OnBack)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_TEST_LIST, OnListDoubleClick)
FW_END_MESSAGE_MAP()

CHostTestDlg::CHostTestDlg(CWnd* parent) : CDialog(IDD_HOST_TEST, parent) {}

CHostTestDlg::~CHostTestDlg()
{
    if (m_images)
        ImageList_Destroy(m_images);
}

BOOL CHostTestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEST_LIST);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_images = ImageList_LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_HOST_TEST_ICONS), 16, 0,
                                    kIconMask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (m_images)
        ListView_SetImageList(list, m_images, LVSIL_SMALL);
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
    SetTimer(kStartTimer, 100);
    return TRUE;
}

void CHostTestDlg::OnTimer(UINT_PTR id)
{
    if (id != kStartTimer)
        return;
    KillTimer(kStartTimer);
    RunTest();
}

void CHostTestDlg::RunTest()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TEST_AGAIN), FALSE);
    ::SetDlgItemTextA(m_hWnd, IDC_TEST_AGAIN, "正在测试");
    const int count = QuoteHostTable.HostNum < kMaxHosts ? QuoteHostTable.HostNum : kMaxHosts;
    HANDLE stop = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        ProbeResults[i].loadCount = -1;
        ProbeResults[i].capacity = 0;
        ProbeResults[i].elapsedMs = 2147483647;
        auto* job = new ProbeJob{i, {}, QuoteHostTable.Port[i], stop};
        std::snprintf(job->address, sizeof job->address, "%s", QuoteHostTable.IPAddress[i]);
        HANDLE thread = ::CreateThread(nullptr, 0, ProbeThread, job, 0, nullptr);
        if (thread)
            threads.push_back(thread);
        else
            delete job;
        ::Sleep(1);
    }
    // Any of them at a time, at most 6 s each, at most as many waits as hosts.
    std::vector<HANDLE> waiting = threads;
    for (int round = 0; round < count && !waiting.empty(); ++round) {
        const DWORD r = ::WaitForMultipleObjects(static_cast<DWORD>(waiting.size()), waiting.data(), FALSE, kWaitMs);
        if (r == WAIT_TIMEOUT || r >= WAIT_OBJECT_0 + waiting.size())
            break;
        waiting.erase(waiting.begin() + (r - WAIT_OBJECT_0));
    }
    // A late probe is told to stop (it closes its socket) rather than killed; its entry counts as no
    // answer when it has not finished by then.
    ::SetEvent(stop);
    for (HANDLE thread : threads) {
        if (::WaitForSingleObject(thread, kLateThreadMs) != WAIT_OBJECT_0)
            ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
    }
    ::CloseHandle(stop);
    for (int i = 0; i < count; ++i)
        if (ProbeResults[i].loadCount < 0)
            ProbeResults[i].elapsedMs = 2147483647;
    m_results = RankHostResults(ProbeResults, count);
    FillRows();
    ::SetDlgItemTextA(m_hWnd, IDC_TEST_AGAIN, "重新测试");
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TEST_AGAIN), TRUE);
}

void CHostTestDlg::FillRows()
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
            std::snprintf(texts[0], sizeof texts[0], "%d", static_cast<int>(ProbeResults[e.host].elapsedMs));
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
    OnLogin();
    *result = 0;
}

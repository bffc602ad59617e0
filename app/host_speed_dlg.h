// The host speed test (CHostTestDlg): every quote host is probed at once, one thread each, and listed
// by its composite of network delay and load; the user logs in to the host he picks.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "framework/dialog.h"
#include "net/fastest_host.h"
#include "net/proxy_settings.h"
#include "net/socket_work.h"

// One row of the result: the host, its load in percent and the composite value it is sorted by.
struct HostTestEntry {
    int host;
    long load;
    long composite;
};
constexpr long kHostTestNoAnswer = 2147483647;
// A host that reports no capacity counts as loaded beyond every other answer.
constexpr long kHostTestFullLoad = 2147483646;

// The results of count hosts in list order, sorted by composite (stable: equal composites keep their
// order). A host without an answer (elapsed 2147483647) gets kHostTestNoAnswer for both values.
std::vector<HostTestEntry> RankHostResults(const ProbeResult* results, int count);

// UM_HOST_TEST_DONE: posted by the dialog's socket work when the probes have ended. wParam: the
// results, a std::vector<ProbeResult> allocated by the work, which the handler takes over (one per host
// in list order); lParam: the work's ticket. A late message of a stopped test is dropped with its results.
constexpr UINT UM_HOST_TEST_DONE = WM_USER + 3043;

class CHostTestDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // The probes go through the proxy settings (the host links').
    explicit CHostTestDlg(const ProxySettings& proxy, CWnd* parent = nullptr);
    ~CHostTestDlg() override;

    int m_chosenHost = -1;
    std::vector<HostTestEntry> m_results;

    BOOL OnInitDialog() override;
    // Starts the probes of every quote host as socket work (run by the timer after opening and by
    // "重新测试"); the dialog stays responsive, and the rows show the results when they come.
    void RunTest();

private:
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    LRESULT OnTestDone(WPARAM results, LPARAM ticket);
    void OnTestAgain() { RunTest(); }
    void OnLogin();
    void OnBack() { EndDialog(IDCANCEL); }
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void FillRows(const std::vector<ProbeResult>& probes);

    const ProxySettings& m_proxy;
    HIMAGELIST m_images = nullptr;
    CSocketWork m_work;
};

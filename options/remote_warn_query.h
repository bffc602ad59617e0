// CRemoteWarnQueryDlg (dialog 769, "远程预警查询"): the server alerts of a date range, asked from the
// quote host page by page (50 a page) and joined with the alerts received today when the range ends
// today; shows those of the conditions picked in CWarnCondSelectDlg. Its host answers reach it through
// the frame while it runs (OnAlertsAnswer).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <vector>

#include "framework/dialog.h"
#include "options/warn_list_host.h"

constexpr int kRemoteQueryPurpose = 171;
constexpr int kRemoteQueryPage = 50;
// The alerts one query gathers from the host at most (200 pages): a host that never sends a short page
// cannot make it ask for ever.
constexpr int kRemoteQueryLimit = 10000;
// Told when a query stops before the host's last page.
extern const char* const kRemoteQueryRepeatedPage;
extern const char* const kRemoteQueryTooMany;

class CRemoteWarnQueryDlg : public CDialog {
public:
    CRemoteWarnQueryDlg(IWarnListHost& host, CWnd* parent);
    ~CRemoteWarnQueryDlg() override;

    BOOL OnInitDialog() override;
    // Runs the query from a sequence id (0: a new query, the array is emptied).
    void Query(int32_t start);
    // A decoded answer: taken only with the current request id and the purpose 171. A full page asks for the
    // next one from its largest sequence id, unless that id did not grow (the host sent the page again) or
    // the list holds kRemoteQueryLimit alerts: the query then ends with what it has and says so.
    void OnAlertsAnswer(uint16_t requestId, int purpose, const ServerAlertRecord* records, int count);
    // 选择条件: the picker over a copy of the flags; a change refills the list without a new query.
    void OnChooseConditions();
    void FillList();
    HWND List() const;

    int fromDate = 0, toDate = 0;  // yyyymmdd; the pickers when the window exists
    int flags[200] = {};
    uint16_t requestId = 0;
    std::vector<ServerAlertRecord> alerts;
    // Tests replace the picker: it gets the copy of the flags and changes it.
    std::function<void(int* flags)> pickConditions;

private:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FinishLocally();
    void TakeDates();

    IWarnListHost& m_host;
    uint16_t m_requestCounter = 0;
    uint32_t m_start = 0;  // the sequence id the current page was asked from
    HIMAGELIST m_images = nullptr;
};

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

class CRemoteWarnQueryDlg : public CDialog {
public:
    CRemoteWarnQueryDlg(IWarnListHost& host, CWnd* parent);
    ~CRemoteWarnQueryDlg() override;

    BOOL OnInitDialog() override;
    // Runs the query from a sequence id (0: a new query, the array is emptied).
    void Query(int32_t start);
    // A decoded answer: taken only with the current request id and the purpose 171.
    void OnAlertsAnswer(uint16_t requestId, int purpose, const ServerAlertRecord* records, int count);
    // 选择条件: the picker over a copy of the flags; a change refills the list without a new query.
    void OnChooseConditions();
    void FillList();
    HWND List() const;

    int fromDate = 0, toDate = 0;      // yyyymmdd; the pickers when the window exists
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
    HIMAGELIST m_images = nullptr;
};

// CPeriodRankDlg, "阶段排行" (dialog 547): the period ranking's dates, kind (涨跌幅度, 换手率排名, 量变幅度,
// 振荡幅度), category or block and exact ex-rights; OK opens a new report view on the period report with
// these settings. The main frame runs it from its menu (RunPeriodRankDlg); the interval-statistics dialog
// runs it with its two dates.
//
// 振荡幅度 is the period report's amplitude (tables/logic/period_figures.h): the range's high minus its low, in
// percent of the close before the range. The dialog only chooses it; the report computes it.
#pragma once

#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "tables/report_dialog_host.h"

struct AppState;

class CPeriodRankDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CPeriodRankDlg(IReportDialogHost& host, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Closes an open report view and takes the dialog's choices into the report view's start settings and
    // the remembered range; false (and nothing changed) without a list choice or with dates that do not
    // pass the check.
    bool Accept();

    int rankKind = 0;   // 0 涨跌幅度, 1 换手率排名, 2 量变幅度, 3 振荡幅度
    int rangeKind = 0;  // 0 常见分类, 1 常见板块
    bool exact = true;
    int endDate = 0;  // yyyymmdd; preset by the caller, else the remembered period
    int startDate = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlType);
    void FillList();

    IReportDialogHost& host;
    CComboBox choiceBox;  // the categories or the blocks
};

// The entries of the "常见板块" list: the 32 regions, the 52 industries, the concept blocks, the
// combination blocks and the user blocks, in that order.
std::vector<std::string> PeriodRankBlockNames(const AppState& state);

// Opens the report view after an accepted choice (which closed the open one); it starts on the period
// report. Null when it could not be opened.
class CHisView;
CHisView* OpenPeriodReportView(IReportDialogHost& host, bool exact);

// Runs the dialog (dates 0: the remembered period) and opens the report on OK. IDOK or IDCANCEL.
int RunPeriodRankDlg(CWnd* parent, IReportDialogHost& host, int startDate = 0, int endDate = 0);

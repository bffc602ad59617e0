// The report view's small dialogs: "选择区间" (340), one trading day or a date range, and "设定参数" (341),
// the strength report's five day intervals. Dates are yyyymmdd; the pickers reach back 10,000 days to today.
#pragma once

#include "framework/dialog.h"

class CSelectDateDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CSelectDateDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Reads the pickers and checks them ("日期输入不合法!" when they do not pass); true when they do.
    bool Accept();

    int m_start = 0;
    int m_end = 0;
    bool m_singleDay = true;  // "选择交易日": the end picker hidden, the end is today
};

class CIntervalParamDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CIntervalParamDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Reads and clamps the five edits and writes them to the strength report's intervals.
    void Accept();
    void SetDefaults();
    int m_intervals[5] = {};

protected:
    void OnDefaults() { SetDefaults(); }
    void OnEditLeft(UINT id);
    void OnSpin(UINT id, NMHDR* header, LRESULT* result);
    int ReadEdit(int k) const;
    void WriteEdit(int k, int value);
};

// Today as yyyymmdd (local time).
int TodayYmd();

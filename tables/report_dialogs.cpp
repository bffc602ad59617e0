// The report dialogs: trading day or range, and the strength intervals.
#include <windows.h>

#include <commctrl.h>

#include "tables/report_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "core/message_box.h"
#include "res/report_dialogs_res.h"
#include "tables/logic/interval_stats.h"
#include "tables/report_dialog_tools.h"
#include "tables/logic/report_figures.h"
#include "tables/strength_report.h"

// Lets the user pick a trading day or a date range, and the five day intervals of the strength
// report. Both dialogs fill their controls in OnInitDialog and read them back in Accept, which
// OnOK calls before closing. The date dialog returns its result in members and stays open on bad
// dates; the interval dialog also writes the static CStrongReportUnit::Intervals, from which the
// next one starts.
int TodayYmd()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return SystemTimeYmd(t);
}

FW_BEGIN_MESSAGE_MAP(CSelectDateDlg, CDialog)
FW_END_MESSAGE_MAP()

CSelectDateDlg::CSelectDateDlg(CWnd* parent) : CDialog(IDD_SELECT_DATE, parent) {}

BOOL CSelectDateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND start = ::GetDlgItem(m_hWnd, IDC_DATE_START), end = ::GetDlgItem(m_hWnd, IDC_DATE_END);
    RangeReportPicker(start);
    RangeReportPicker(end);
    if (m_singleDay) {
        ::ShowWindow(end, SW_HIDE);
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_DATE_BAR), SW_HIDE);
        ::SetWindowTextA(m_hWnd, "选择交易日");
        // Whatever end the caller set is replaced by today.
        m_end = TodayYmd();
    }
    SetReportPickerDate(start, m_start);
    SetReportPickerDate(end, m_end);
    return TRUE;
}

// m_start and m_end change only once both dates pass; on failure they keep their values and OnOK
// leaves the dialog open.
bool CSelectDateDlg::Accept()
{
    const int today = TodayYmd();
    const int start = ReportPickerDate(::GetDlgItem(m_hWnd, IDC_DATE_START));
    const int end = m_singleDay ? today : ReportPickerDate(::GetDlgItem(m_hWnd, IDC_DATE_END));
    if (!ValidReportDates(start, end, today)) {
        ShowMessageBox(m_hWnd, "日期输入不合法!", MBX_EXCLAMATION);
        return false;
    }
    m_start = start;
    m_end = end;
    return true;
}

void CSelectDateDlg::OnOK()
{
    if (Accept()) CDialog::OnOK();
}

FW_BEGIN_MESSAGE_MAP(CIntervalParamDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_INTERVAL_DEFAULTS, OnDefaults)
    FW_ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_INTERVAL_EDIT1, IDC_INTERVAL_EDIT1 + 4, OnEditLeft)
    FW_ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_INTERVAL_SPIN1, IDC_INTERVAL_SPIN1 + 4, OnSpin)
FW_END_MESSAGE_MAP()

CIntervalParamDlg::CIntervalParamDlg(CWnd* parent) : CDialog(IDD_INTERVAL_PARAM, parent)
{
    for (int k = 0; k < 5; ++k) m_intervals[k] = CStrongReportUnit::Intervals[k];
}

BOOL CIntervalParamDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int k = 0; k < 5; ++k) WriteEdit(k, m_intervals[k]);
    return TRUE;
}

// Text that is not a number reads as 0 through atoi and is then clamped like other values.
int CIntervalParamDlg::ReadEdit(int k) const
{
    char text[16] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_INTERVAL_EDIT1 + k, text, sizeof text);
    return ClampStrengthInterval(std::atoi(text));
}

void CIntervalParamDlg::WriteEdit(int k, int value)
{
    ::SetDlgItemInt(m_hWnd, IDC_INTERVAL_EDIT1 + k, static_cast<UINT>(ClampStrengthInterval(value)), FALSE);
}

void CIntervalParamDlg::OnEditLeft(UINT id)
{
    const int k = static_cast<int>(id) - IDC_INTERVAL_EDIT1;
    WriteEdit(k, ReadEdit(k));
}

// The offset of the spin's ID picks the edit, so both ID runs must be consecutive and in the same
// order. With 10 in the edit, a step of -1 writes 10 - (-1) = 11, if the clamp allows it. The
// result 1 refuses the control's own position change.
void CIntervalParamDlg::OnSpin(UINT id, NMHDR* header, LRESULT* result)
{
    const int k = static_cast<int>(id) - IDC_INTERVAL_SPIN1;
    const NMUPDOWN* spin = reinterpret_cast<const NMUPDOWN*>(header);
    WriteEdit(k, ReadEdit(k) - spin->iDelta);  // up (a negative step) increases
    *result = 1;
}

// Only the edits change here; the intervals follow in Accept.
void CIntervalParamDlg::SetDefaults()
{
    const int defaults[5] = {3, 5, 10, 20, 60};
    for (int k = 0; k < 5; ++k) WriteEdit(k, defaults[k]);
}

void CIntervalParamDlg::Accept()
{
    for (int k = 0; k < 5; ++k) {
        m_intervals[k] = ReadEdit(k);
        CStrongReportUnit::Intervals[k] = m_intervals[k];
    }
}

void CIntervalParamDlg::OnOK()
{
    Accept();
    CDialog::OnOK();
}

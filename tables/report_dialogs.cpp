// The report dialogs: trading day or range, and the strength intervals.
#include <windows.h>

#include <commctrl.h>

#include "tables/report_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "core/message_box.h"
#include "res/report_dialogs_res.h"
#include "tables/interval_stats.h"
#include "tables/report_figures.h"
#include "tables/strength_report.h"

namespace {

int YmdOf(const SYSTEMTIME& t)
{
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

SYSTEMTIME TimeOf(int ymd)
{
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(ymd / 10000);
    t.wMonth = static_cast<WORD>(ymd / 100 % 100);
    t.wDay = static_cast<WORD>(ymd % 100);
    t.wHour = 12;
    return t;
}

// From 10,000 days ago to today.
void RangePicker(HWND picker)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    ULARGE_INTEGER early;
    early.QuadPart = t.QuadPart - 10000ull * 24 * 3600 * 10000000ull;
    SYSTEMTIME range[2];
    FILETIME utc{early.LowPart, early.HighPart}, local;
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &range[0]);
    GetLocalTime(&range[1]);
    SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
}

int PickerDate(HWND picker)
{
    SYSTEMTIME t = {};
    return SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)) == GDT_VALID ? YmdOf(t) : 0;
}

void SetPickerDate(HWND picker, int ymd)
{
    if (ymd <= 0)
        return;
    SYSTEMTIME t = TimeOf(ymd);
    SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
}

}  // namespace

int TodayYmd()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return YmdOf(t);
}

FW_BEGIN_MESSAGE_MAP(CSelectDateDlg, CDialog)
FW_END_MESSAGE_MAP()

CSelectDateDlg::CSelectDateDlg(CWnd* parent) : CDialog(IDD_SELECT_DATE, parent) {}

BOOL CSelectDateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND start = ::GetDlgItem(m_hWnd, IDC_DATE_START), end = ::GetDlgItem(m_hWnd, IDC_DATE_END);
    RangePicker(start);
    RangePicker(end);
    if (m_singleDay) {
        ::ShowWindow(end, SW_HIDE);
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_DATE_BAR), SW_HIDE);
        ::SetWindowTextA(m_hWnd, "选择交易日");
        m_end = TodayYmd();
    }
    SetPickerDate(start, m_start);
    SetPickerDate(end, m_end);
    return TRUE;
}

bool CSelectDateDlg::Accept()
{
    const int today = TodayYmd();
    const int start = PickerDate(::GetDlgItem(m_hWnd, IDC_DATE_START));
    const int end = m_singleDay ? today : PickerDate(::GetDlgItem(m_hWnd, IDC_DATE_END));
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
    if (Accept())
        CDialog::OnOK();
}

FW_BEGIN_MESSAGE_MAP(CIntervalParamDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_INTERVAL_DEFAULTS, OnDefaults)
    FW_ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_INTERVAL_EDIT1, IDC_INTERVAL_EDIT1 + 4, OnEditLeft)
    FW_ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_INTERVAL_SPIN1, IDC_INTERVAL_SPIN1 + 4, OnSpin)
FW_END_MESSAGE_MAP()

CIntervalParamDlg::CIntervalParamDlg(CWnd* parent) : CDialog(IDD_INTERVAL_PARAM, parent)
{
    for (int k = 0; k < 5; ++k)
        m_intervals[k] = CStrongReportUnit::Intervals[k];
}

BOOL CIntervalParamDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int k = 0; k < 5; ++k)
        WriteEdit(k, m_intervals[k]);
    return TRUE;
}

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

void CIntervalParamDlg::OnSpin(UINT id, NMHDR* header, LRESULT* result)
{
    const int k = static_cast<int>(id) - IDC_INTERVAL_SPIN1;
    const NMUPDOWN* spin = reinterpret_cast<const NMUPDOWN*>(header);
    WriteEdit(k, ReadEdit(k) - spin->iDelta);   // up (a negative step) increases
    *result = 1;
}

void CIntervalParamDlg::SetDefaults()
{
    const int defaults[5] = {3, 5, 10, 20, 60};
    for (int k = 0; k < 5; ++k)
        WriteEdit(k, defaults[k]);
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

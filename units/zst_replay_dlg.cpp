#include "units/zst_replay_dlg.h"

#include "framework/ddx.h"
#include "res/units_res.h"
#include "units/com_view.h"
#include "units/unit_messages.h"

namespace units {
namespace {

UINT TheRememberedSpeed = 0;
constexpr UINT kTimerPeriodMs = 100;
constexpr UINT kTicksPerMinute = 600;  // 100 ms ticks in a minute

}  // namespace

FW_BEGIN_MESSAGE_MAP(CZstReplayDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_REPLAY_PLAY, OnPlay)
    FW_ON_COMMAND_RANGE(IDC_REPLAY_FIRST, IDC_REPLAY_LAST, OnStep)
    FW_ON_WM_TIMER()
FW_END_MESSAGE_MAP()

UINT CZstReplayDlg::RememberedSpeed() { return TheRememberedSpeed; }
void CZstReplayDlg::SetRememberedSpeed(UINT speed) { TheRememberedSpeed = speed; }

CZstReplayDlg::CZstReplayDlg(HWND view, CWnd* parent)
    : CDialog(IDD_ZST_REPLAY, parent), m_view(view),
      m_speed(TheRememberedSpeed == 0 || TheRememberedSpeed > 600 ? kDefaultSpeed : TheRememberedSpeed)
{}

void CZstReplayDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_REPLAY_SPEED, m_speed);
    DDV_MinMaxUInt(dx, m_speed, 1, 600);
    DDX_Check(dx, IDC_REPLAY_PLAY, m_playing);
}

BOOL CZstReplayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // At the right edge of the view's width, one dialog height down (screen coordinates).
    RECT own, client = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &own);
    if (::IsWindow(m_view)) ::GetClientRect(m_view, &client);
    const int width = own.right - own.left, height = own.bottom - own.top;
    ::SetWindowPos(m_hWnd, nullptr, client.right - width, height, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CZstReplayDlg::Step(WPARAM kind)
{
    if (::IsWindow(m_view)) ::SendMessageA(m_view, UM_REPLAYSTEP, kind, kind);
}

void CZstReplayDlg::OnPlay()
{
    if (!UpdateData(TRUE)) return;
    if (m_playing) {
        SetDlgItemText(IDC_REPLAY_PLAY, "暂停");
        if (m_timerRunning) KillTimer(kPlayTimer);
        SetTimer(kPlayTimer, kTimerPeriodMs, nullptr);
        m_timerRunning = true;
        m_ticks = 0;
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_REPLAY_SPEED), FALSE);
    } else {
        SetDlgItemText(IDC_REPLAY_PLAY, "播放");
        KillTimer(kPlayTimer);
        m_timerRunning = false;
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_REPLAY_SPEED), TRUE);
    }
}

void CZstReplayDlg::OnStep(UINT id)
{
    switch (id) {
    case IDC_REPLAY_FIRST: Step(0); break;
    case IDC_REPLAY_BACK: Step(1); break;
    case IDC_REPLAY_FORWARD: Step(2); break;
    case IDC_REPLAY_LAST: Step(3); break;
    default: break;
    }
}

void CZstReplayDlg::OnTimer(UINT_PTR id)
{
    if (id != kPlayTimer) {
        Default();
        return;
    }
    // The speed was checked (1-600) before the timer started: the division is never by zero.
    if (++m_ticks >= kTicksPerMinute / m_speed) {
        Step(4);
        m_ticks = 0;
    }
}

// The view's replay command toggles: sent only while a replay runs, it stops that replay and never starts
// another one (with a second dialog) after OK has stopped it already.
void CZstReplayDlg::StopReplay()
{
    if (::IsWindow(m_view) && ::SendMessageA(m_view, UM_GETREPLAYMODE, 0, 0) != 0)
        ::SendMessageA(m_view, WM_COMMAND, ID_REPLAY, 0);
}

void CZstReplayDlg::OnOK() { StopReplay(); }

void CZstReplayDlg::OnCancel()
{
    if (UpdateData(TRUE)) TheRememberedSpeed = m_speed;
    if (m_timerRunning) KillTimer(kPlayTimer);
    m_timerRunning = false;
    StopReplay();
    EndDialog(IDCANCEL);
}

}  // namespace units

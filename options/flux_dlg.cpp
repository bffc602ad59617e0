/*
 * Shows and keeps the byte counts held in the shared TrafficCounters; the dialog itself only
 * displays, saves, loads and resets them. While counting runs, a timer calls Tick, which refreshes
 * the texts, saves the state and applies the monthly limit. Starting copies the saved counts into
 * the counters, and pausing copies them back into the saved members. LoadState fills only those
 * saved members, so the loaded counts take effect with the next start.
 */
#include "options/flux_dlg.h"

#include "net/logic/traffic_counters.h"
#include "res/options_tools_res.h"

namespace {

constexpr UINT_PTR kFluxTimer = 1;
constexpr UINT kFluxTimerMs = 100;
const char kFluxNoTime[] = "-:-:-";

}  // namespace

FluxTime FluxLocalNow()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    FluxTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.dayOfWeek = st.wDayOfWeek;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    t.milliseconds = st.wMilliseconds;
    return t;
}

FW_BEGIN_MESSAGE_MAP(CFluxDlg, CDialog)
    FW_ON_WM_TIMER()
    FW_ON_WM_DESTROY()
    FW_ON_COMMAND(kFluxStartCommand, OnStartPause)
    FW_ON_COMMAND(kFluxResetCommand, OnReset)
FW_END_MESSAGE_MAP()

CFluxDlg::CFluxDlg(CWnd* parent, const FluxSettings& settings, TrafficCounters& counters, IFluxHost& host)
    : CDialog(IDD_FLUX, parent), m_settings(settings), m_counters(counters), m_host(host)
{}

CFluxDlg::~CFluxDlg()
{
    if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
}

BOOL CFluxDlg::CreateModeless(CWnd* parent) { return Create(IDD_FLUX, parent); }

BOOL CFluxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableItem(m_hWnd, kFluxResetCommand, !m_settings.limitOn);
    SetItem(IDC_FLUX_RECEIVED, "0");
    SetItem(IDC_FLUX_SENT, "0");
    SetItem(IDC_FLUX_START, kFluxNoTime);
    SetItem(IDC_FLUX_END, kFluxNoTime);
    // A loaded state brings its own start time; otherwise Reset leaves the start unset until the
    // user begins counting.
    if (LoadState())
        m_startUnset = false;
    else
        Reset(FluxLocalNow());
    return TRUE;
}

void CFluxDlg::OnCancel() { ShowWindow(SW_HIDE); }

void CFluxDlg::OnDestroy()
{
    if (m_counting) {
        KillTimer(kFluxTimer);
        WriteState();
    }
    m_counting = false;
}

// OPEN_ALWAYS creates an empty file on the first run, so the number of bytes read goes to the
// parser along with the buffer. The members change only after both the parse and the date check
// succeed.
bool CFluxDlg::LoadState()
{
    if (m_file == INVALID_HANDLE_VALUE)
        m_file =
            ::CreateFileA(StatePath(m_settings.userFolder).c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return false;
    uint8_t bytes[kFluxStateBytes];
    DWORD read = 0;
    ::SetFilePointer(m_file, 0, nullptr, FILE_BEGIN);
    if (!::ReadFile(m_file, bytes, sizeof bytes, &read, nullptr)) return false;
    FluxState state;
    if (!ParseFluxState(bytes, read, &state) || !FluxStartPlausible(state.start, FluxDate(FluxLocalNow())))
        return false;
    m_start = state.start;
    m_savedReceived = state.received;
    m_savedSent = state.sent;
    return true;
}

// Writes the live counters, not the saved members. The handle normally stays open from LoadState,
// so each write goes back to the beginning and replaces the record in place; CREATE_ALWAYS applies
// only when no handle is open yet.
void CFluxDlg::WriteState()
{
    if (m_file == INVALID_HANDLE_VALUE)
        m_file =
            ::CreateFileA(StatePath(m_settings.userFolder).c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return;
    FluxState state;
    state.start = m_start;
    state.received = m_counters.received.load();
    state.sent = m_counters.sent.load();
    uint8_t bytes[kFluxStateBytes];
    SerializeFluxState(state, bytes);
    DWORD written = 0;
    ::SetFilePointer(m_file, 0, nullptr, FILE_BEGIN);
    ::WriteFile(m_file, bytes, sizeof bytes, &written, nullptr);
}

// During counting this starts a new period at once from now. Otherwise the start stays unset, and
// OnStartPause takes the moment the button is pressed.
void CFluxDlg::Reset(const FluxTime& now)
{
    SetItem(IDC_FLUX_START, kFluxNoTime);
    SetItem(IDC_FLUX_END, kFluxNoTime);
    m_start = now;
    m_startUnset = !m_counting;
    if (!m_counting) SetItem(kFluxStartCommand, "开始");
    m_counters.received.exchange(0);
    m_counters.sent.exchange(0);
    m_savedReceived = 0;
    m_savedSent = 0;
    ShowTexts();
}

void CFluxDlg::OnReset()
{
    if (m_settings.limitOn) return;
    Reset(FluxLocalNow());
}

void CFluxDlg::OnStartPause()
{
    if (!m_counting) {
        if (m_startUnset) {
            m_start = FluxLocalNow();
            m_startUnset = false;
        }
        // Whatever the counters gathered during a pause is replaced by the saved counts, so paused
        // traffic is left out.
        m_counters.received.exchange(m_savedReceived);
        m_counters.sent.exchange(m_savedSent);
        m_counting = true;
        // Marks the current half minute as written, so the first save comes with the next one and
        // not on the first tick.
        m_writtenHalfMinute = FluxHalfMinute(FluxLocalNow());
        SetTimer(kFluxTimer, kFluxTimerMs, nullptr);
        SetItem(kFluxStartCommand, "暂停");
        return;
    }
    // Under the limit the button can start the counting but not pause it.
    if (m_settings.limitOn) return;
    m_savedReceived = m_counters.received.load();
    m_savedSent = m_counters.sent.load();
    KillTimer(kFluxTimer);
    m_counting = false;
    SetItem(kFluxStartCommand, "继续");
}

void CFluxDlg::OnTimer(UINT_PTR id)
{
    if (id == kFluxTimer && m_counting) Tick(FluxLocalNow());
}

void CFluxDlg::Tick(const FluxTime& now)
{
    if (!m_counting) return;
    m_now = now;
    if (!m_startUnset) {
        SetItem(IDC_FLUX_START, FluxTimeText(m_start));
        SetItem(IDC_FLUX_END, FluxTimeText(m_now));
    }
    ShowTexts();
    // Once a half minute (the timer ticks ten times a second); the close writes the last counts.
    const int64_t halfMinute = FluxHalfMinute(now);
    if (halfMinute != m_writtenHalfMinute) {
        m_writtenHalfMinute = halfMinute;
        WriteState();
    }
    if (!m_settings.limitOn) return;
    // The month is checked before the limit, so last month's bytes cannot use up the new month's
    // allowance.
    if (IsNewFluxMonth(m_start, now)) Reset(now);
    if (FluxLimitReached(m_counters.received.load(), m_counters.sent.load(), m_settings.maxFluxCount)) {
        // The timer stops before the host is told, because a message box runs its own message loop
        // and further ticks would report the limit again.
        KillTimer(kFluxTimer);
        m_counting = false;
        WriteState();
        m_host.TrafficLimitReached(FluxLimitMessage(m_settings.maxFluxCount));
    }
}

void CFluxDlg::ShowTexts()
{
    SetItem(IDC_FLUX_RECEIVED, FluxCountText(m_counters.received.load()));
    SetItem(IDC_FLUX_SENT, FluxCountText(m_counters.sent.load()));
}

void CFluxDlg::SetItem(int id, const std::string& text)
{
    // Does nothing while the dialog has no window.
    if (m_hWnd) ::SetDlgItemTextA(m_hWnd, id, text.c_str());
}

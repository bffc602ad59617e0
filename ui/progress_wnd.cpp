// The progress box of long jobs on the GUI thread.
#include "ui/progress_wnd.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "framework/app.h"

namespace {

// Names the job's timer; OnTimer passes every other id on to Default().
constexpr UINT_PTR kJobTimer = 1;
// A tick's steps stop after this long, so that input and painting wait no longer between ticks.
constexpr DWORD kJobSliceMs = 30;

// The boxes in their modal state now.
int ModalBoxes = 0;

}  // namespace

FW_IMPLEMENT_DYNAMIC(CProgressWnd, CWnd)

FW_BEGIN_MESSAGE_MAP(CProgressWnd, CWnd)
    FW_ON_WM_ERASEBKGND()
    FW_ON_BN_CLICKED(CProgressWnd::IDC_PROGRESS_CANCEL, OnCancel)
    FW_ON_WM_CLOSE()
    FW_ON_WM_TIMER()
FW_END_MESSAGE_MAP()

CProgressWnd::CProgressWnd() { InitDefaults(); }

// The result of Create is not reported here: if it failed, the box has no window and SetRange,
// SetPos and SetText do nothing.
CProgressWnd::CProgressWnd(CWnd* parent, const char* caption, BOOL smooth)
{
    InitDefaults();
    m_caption = caption ? caption : "";
    Create(parent, m_caption, smooth);
}

// The override must run while the object is still a CProgressWnd, because it gives back the modal
// count and enables the main window. The font goes last, since the controls draw with it as long
// as they exist.
CProgressWnd::~CProgressWnd()
{
    DestroyWindow();
    if (m_font.m_hObject) m_font.DeleteObject();
}

void CProgressWnd::InitDefaults()
{
    m_cancelled = FALSE;
    m_modal = FALSE;
    m_pos = 0;
    m_lastPercent = 0;
    m_step = 1;
    m_upper = 100;
    m_lower = 0;
    m_lines = 2;
    m_caption = "Progress";
    m_cancelText = " 取消 ";
}

CWnd* CProgressWnd::MainWindow() const { return FwGetMainWnd(); }

// Builds the window hidden, adds the three controls with empty rectangles, lets UpdateLayout size
// everything, centres the result and only then shows it, so the user never sees it move.
BOOL CProgressWnd::Create(CWnd* parent, const char* caption, BOOL smooth)
{
    const char* className =
        FwRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_APPSTARTING),
                           ::GetSysColorBrush(COLOR_BTNFACE));
    // The font outlives the window, so a box created again uses it once more. If the system
    // metrics can't be read, the controls and the measuring do without it.
    if (!m_font.m_hObject) {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            m_font.CreateFontIndirect(&metrics.lfMessageFont);
    }
    // A null caption keeps the one set before.
    if (caption) m_caption = caption;
    CWnd* owner = parent ? parent : MainWindow();
    if (!CreateEx(WS_EX_DLGMODALFRAME, className, m_caption, WS_POPUP | WS_CAPTION, 0, 0, 200, 130,
                  owner ? owner->m_hWnd : nullptr, nullptr))
        return FALSE;
    const RECT none = {0, 0, 0, 0};
    if (!m_text.Create("", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, none, this, IDC_PROGRESS_TEXT) ||
        !m_bar.Create(WS_CHILD | WS_VISIBLE | (smooth ? PBS_SMOOTH : 0), none, this, IDC_PROGRESS_BAR) ||
        !m_cancel.Create(m_cancelText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this,
                         IDC_PROGRESS_CANCEL)) {
        // A box that lacks one of its controls is taken down again, so that m_hWnd doesn't pass
        // for a usable box.
        DestroyWindow();
        return FALSE;
    }
    // A SetStep made before the window existed only changed m_step; the bar receives it here.
    m_bar.SetRange32(m_lower, m_upper);
    m_bar.SetStep(m_step);
    if (m_font.m_hObject) {
        m_cancel.SetFont(&m_font);
        m_text.SetFont(&m_font);
    }
    UpdateLayout(m_lines, 210);
    if (HWND centreOn = owner ? owner->m_hWnd : nullptr) {
        RECT outer, mine;
        ::GetWindowRect(centreOn, &outer);
        GetWindowRect(&mine);
        // With an owner from x = 100 to 900 and a box 250 wide, the left edge is (100 + 900 - 250)
        // / 2 = 375, which leaves 275 on both sides.
        const int w = mine.right - mine.left, h = mine.bottom - mine.top;
        ::SetWindowPos(m_hWnd, nullptr, (outer.left + outer.right - w) / 2, (outer.top + outer.bottom - h) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        RECT mine;
        GetWindowRect(&mine);
        const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
        ::SetWindowPos(m_hWnd, nullptr, (sw - (mine.right - mine.left)) / 2, (sh - (mine.bottom - mine.top)) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Show();
    return TRUE;
}

// Measures the text with the box's font, then works outwards: status lines on top, the button
// below at the right, the bar in what remains to its left, and last the window around them. With
// width 210 the text spans x 10 to 220; a button 70 wide then takes 150 to 220 and the bar 10 to
// 140.
void CProgressWnd::UpdateLayout(int lines, int width)
{
    const int e = ::GetSystemMetrics(SM_CXEDGE);
    const int f = ::GetSystemMetrics(SM_CYEDGE);
    CClientDC dc(this);
    // A fresh DC holds the system font, which would give wrong sizes for text shown in m_font.
    HGDIOBJ old = m_font.m_hObject ? dc.SelectObject(m_font.m_hObject) : nullptr;
    CString sample("M");
    for (int i = 1; i < lines; ++i) sample += "\nM";
    // DT_CALCRECT draws nothing and only sets the rectangle; just its height is used.
    CRect measure(0, 0, width, 0);
    dc.DrawText(sample, &measure, DT_CALCRECT);
    const CRect textRect(10, 10, 10 + width, 10 + measure.Height());
    CRect one(0, 0, width, 0);
    dc.DrawText("M", 1, &one, DT_CALCRECT | DT_SINGLELINE);
    const CSize cancelSize = dc.GetTextExtent(m_cancelText + "  ");
    if (old) dc.SelectObject(old);

    const int buttonWidth = 5 * e + cancelSize.cx;
    const int buttonHeight = one.Height() + 4 * f;
    const CRect button(textRect.right - buttonWidth, textRect.bottom + 10, textRect.right,
                       textRect.bottom + 10 + buttonHeight);
    const CRect bar(textRect.left, button.top + f, button.left - 10, button.bottom - f);
    m_text.MoveWindow(&textRect);
    m_cancel.MoveWindow(&button);
    m_bar.MoveWindow(&bar);

    // This is the client area wanted; AdjustWindowRectEx widens it by frame and caption, so left
    // and top turn negative and the size must be taken as differences.
    RECT outer = {0, 0, textRect.right + 10, button.bottom + 10};
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns at once instead of running a message loop: modal here means that the main window is
// disabled until DestroyWindow.
BOOL CProgressWnd::GoModal(const char* caption, BOOL smooth)
{
    CWnd* main = MainWindow();
    if (!m_hWnd && !Create(main, caption, smooth)) return FALSE;
    if (main && main->m_hWnd && main->m_hWnd != m_hWnd) ::EnableWindow(main->m_hWnd, FALSE);
    ::EnableWindow(m_hWnd, TRUE);
    // A second call on the same box must not count twice, because DestroyWindow takes off one
    // only.
    if (!m_modal) ++ModalBoxes;
    m_modal = TRUE;
    return TRUE;
}

// Needs the window: without one the values are not even stored.
void CProgressWnd::SetRange(int lower, int upper, int step)
{
    if (!m_hWnd) return;
    m_bar.SetRange32(lower, upper);
    m_bar.SetStep(step);
    m_lower = lower;
    m_upper = upper;
    m_step = step;
}

int CProgressWnd::SetStep(int step)
{
    const int previous = m_hWnd ? m_bar.SetStep(step) : m_step;
    m_step = step;
    return previous;
}

// Brings a hidden box back, then moves the bar and updates the percentage in the caption.
int CProgressWnd::SetPos(int position)
{
    if (!m_hWnd) return m_pos;
    Show();
    m_pos = position;
    // In a range of 0 to 200, position 50 gives 5000 / 200 = 25. An empty or reversed range counts
    // as 0 and avoids the division by zero.
    const int percent = m_upper > m_lower ? position * 100 / (m_upper - m_lower) : 0;
    // The caption is rewritten only when the whole percentage changes, which spares a repaint on
    // most small steps.
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        char caption[600];
        std::snprintf(caption, sizeof caption, "%s [%d%%]", m_caption.GetString(), percent);
        SetWindowText(caption);
    }
    return m_bar.SetPos(position);
}

// Goes through SetPos and not through the bar's own stepping, so that m_pos and the caption keep
// up.
int CProgressWnd::StepIt()
{
    if (!m_hWnd) return m_pos;
    return SetPos(m_pos + m_step);
}

// Formats like printf; text beyond 511 characters is cut, and a null format gives empty text.
BOOL CProgressWnd::SetText(const char* format, ...)
{
    if (!m_hWnd) return FALSE;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    m_text.SetWindowText(text);
    return TRUE;
}

// Does nothing for a visible box, so SetPos can call it every time. The box is shown without
// activation and painted before the return, as a busy caller may not dispatch messages soon.
void CProgressWnd::Show()
{
    if (!m_hWnd || (GetStyle() & WS_VISIBLE)) return;
    ModifyStyle(0, WS_VISIBLE);
    ::ShowWindow(m_hWnd, SW_SHOWNA);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CProgressWnd::Hide()
{
    if (!m_hWnd || !(GetStyle() & WS_VISIBLE)) return;
    ::ShowWindow(m_hWnd, SW_HIDE);
    ModifyStyle(WS_VISIBLE, 0);
}

// The flag is set first, as the loops in OnTimer and PeekAndPump test it. A running job ends
// through EndJob; a modal box without a job closes through OnClose; any other box is only hidden
// and its caller reads Cancelled().
void CProgressWnd::OnCancel()
{
    m_cancelled = TRUE;
    if (CWnd* main = MainWindow(); main && main->m_hWnd) ::SetForegroundWindow(main->m_hWnd);
    Hide();
    if (JobRunning())
        EndJob(true);
    else if (m_modal)
        SendMessage(WM_CLOSE);
}

void CProgressWnd::OnClose()
{
    if (JobRunning())
        OnCancel();
    else
        DestroyWindow();
}

bool CProgressWnd::RunJob(std::function<bool()> step, std::function<void(bool cancelled)> finished, bool cancelOnEsc)
{
    // The former job is dropped even if this call then returns false.
    m_jobStep = nullptr;
    m_jobFinished = nullptr;
    if (!m_hWnd || !step) return false;
    m_cancelled = FALSE;
    m_jobStep = std::move(step);
    m_jobFinished = std::move(finished);
    m_jobCancelOnEsc = cancelOnEsc;
    // Esc reaches the box: it has the keyboard while the job runs.
    ::SetFocus(m_hWnd);
    // The first step runs from the timer message, after RunJob has returned.
    SetTimer(kJobTimer, 1, nullptr);
    return true;
}

void CProgressWnd::OnTimer(UINT_PTR id)
{
    if (id != kJobTimer || !JobRunning()) {
        Default();
        return;
    }
    if (m_modal && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
    // The timer is set again after the tick, so that a timer found waiting during it is another's.
    KillTimer(kJobTimer);
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32.
    const DWORD start = ::GetTickCount();
    bool more = true;
    // A step may cancel (its own message box, say): the job then ended inside it. The tick also ends as soon
    // as input, a posted message or another timer waits: a Cancel is taken after the step that runs now.
    do {
        more = m_jobStep();
    } while (more && JobRunning() && !m_cancelled && ::GetTickCount() - start < kJobSliceMs &&
             HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_HOTKEY)) == 0);
    // The job was ended inside the step, so neither a new timer nor a second EndJob is due.
    if (!JobRunning()) return;
    if (!more)
        EndJob(false);
    else if (m_hWnd)
        SetTimer(kJobTimer, 1, nullptr);
}

void CProgressWnd::EndJob(bool cancelled)
{
    if (m_hWnd) KillTimer(kJobTimer);
    // Taken into a local first, because DestroyWindow clears both callbacks. The call comes last,
    // when the main window is usable again.
    std::function<void(bool)> finished = std::move(m_jobFinished);
    m_jobFinished = nullptr;
    m_jobStep = nullptr;
    DestroyWindow();
    if (finished) finished(cancelled);
}

BOOL CProgressWnd::PreTranslateMessage(MSG* msg)
{
    if (JobRunning() && m_jobCancelOnEsc && msg->message == WM_CHAR && msg->wParam == VK_ESCAPE) {
        OnCancel();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

BOOL CProgressWnd::DestroyWindow()
{
    m_jobStep = nullptr;
    m_jobFinished = nullptr;
    if (m_modal) {
        // Cleared before the count drops, so that a repeated call, such as the destructor's,
        // doesn't count down again. The main window is enabled while the box still exists, since
        // Windows can't activate a disabled owner when its box goes.
        m_modal = FALSE;
        // Two jobs' boxes may show at once (two reports computing): the last to go frees the main window.
        if (CWnd* main = MainWindow(); --ModalBoxes == 0 && main && main->m_hWnd && main->m_hWnd != m_hWnd) {
            ::EnableWindow(main->m_hWnd, TRUE);
            ::SetForegroundWindow(main->m_hWnd);
        }
    }
    if (!m_hWnd) return FALSE;
    return CWnd::DestroyWindow();
}

BOOL CProgressWnd::OnEraseBkgnd(CDC* dc)
{
    CRect clip;
    dc->GetClipBox(&clip);
    dc->FillSolidRect(&clip, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

BOOL CProgressWnd::PeekAndPump(BOOL cancelOnEsc)
{
    if (m_modal && m_hWnd && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
    if (m_cancelled) return m_cancelled;
    MSG msg;
    // Looks at each message before removing it, so that Esc and a click on Cancel are noticed
    // whichever window they are meant for.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (cancelOnEsc && msg.message == WM_CHAR && msg.wParam == VK_ESCAPE) OnCancel();
        if (m_modal && msg.message == WM_LBUTTONUP && m_cancel.m_hWnd) {
            RECT button;
            ::GetWindowRect(m_cancel.m_hWnd, &button);
            // Both the button's rectangle and msg.pt are in screen coordinates.
            if (::PtInRect(&button, msg.pt)) OnCancel();
        }
        // Taken without waiting: a cancel may have destroyed the window the message was for, and the
        // system drops such messages from the queue.
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) break;
        // The quit message is posted again for the outer message loop, which has to see it.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        CWinThread* thread = FwGetThread();
        if (!thread || !thread->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // The dispatched message may itself have been the click on Cancel.
        if (m_cancelled) return m_cancelled;
    }
    return m_cancelled;
}

// Running the screening and back-test dialogs in window tests: a run starts and goes on under the dialog's
// timer while the test's messages flow, as the client's loop lets it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "tests/harness/pump_until.h"

// Waits (messages flowing) until the dialog's run has ended; false, with a failure, when it does not end.
template <class Dialog>
bool WaitForRunEnd(Dialog& dialog, DWORD deadlineMs = 120000)
{
    const bool ended = PumpUntil([&] { return !dialog.Running(); }, deadlineMs);
    EXPECT_TRUE(ended) << "the run did not end";
    return ended;
}

// Starts a run (Run(args...)) and waits for its end: whether it started and went to its end without a stop.
template <class Dialog, class... Args>
bool RunToEnd(Dialog& dialog, Args... args)
{
    if (!dialog.Run(args...)) return false;
    return WaitForRunEnd(dialog) && dialog.LastRunFinished();
}

// Presses a dialog's stop (the command of its cancel button, "停止选股" / "中止测试" while a run goes) as its
// progress bar is first moved past 0 during a run: the stop comes while the run goes on, after it has shown
// how far it got. One at a time; the bar's own procedure is given back when it goes.
class StopAtFirstProgress {
public:
    StopAtFirstProgress(HWND dialog, int progressId) : m_dialog(dialog), m_bar(::GetDlgItem(dialog, progressId))
    {
        s_active = this;
        m_original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(m_bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StopAtFirstProgress::BarProc)));
    }
    ~StopAtFirstProgress()
    {
        ::SetWindowLongPtrA(m_bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
        s_active = nullptr;
    }
    StopAtFirstProgress(const StopAtFirstProgress&) = delete;
    StopAtFirstProgress& operator=(const StopAtFirstProgress&) = delete;

    // The bar's position when the stop was pressed; 0 before.
    WPARAM PressedAt() const { return m_pressedAt; }

private:
    static LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
    {
        StopAtFirstProgress* self = s_active;
        const LRESULT result = ::CallWindowProcA(self->m_original, bar, message, wParam, lParam);
        if (message == PBM_SETPOS && wParam > 0 && self->m_pressedAt == 0) {
            self->m_pressedAt = wParam;
            ::SendMessageA(self->m_dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(self->m_dialog, IDCANCEL)));
        }
        return result;
    }

    static inline StopAtFirstProgress* s_active = nullptr;
    HWND m_dialog;
    HWND m_bar;
    WNDPROC m_original = nullptr;
    WPARAM m_pressedAt = 0;
};

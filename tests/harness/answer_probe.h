// A thread that asks a window every 20 ms for an answer (WM_NULL) and notes which answers did not come
// within the deadline: a GUI thread that waits on a socket, a lost link's threads or a proxy that never
// replies does not answer at all, so the deadline is long (seconds) and a loaded machine's late answers
// pass. How fast the answers come is measured by bench/responsiveness_bench, not here.
#pragma once

#include <windows.h>

#include <atomic>
#include <thread>

#include "pump_until.h"

class AnswerProbe {
public:
    // The deadline of an answer, scaled as every deadline of the run (DeadlineScale).
    static constexpr DWORD kDeadlineMs = 5000;
    static DWORD DeadlineMs() { return ScaledDeadline(kDeadlineMs); }

    explicit AnswerProbe(HWND window) : m_window(window)
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const DWORD start = GetTickCount();
                DWORD_PTR result = 0;
                if (!SendMessageTimeoutA(m_window, WM_NULL, 0, 0, SMTO_NORMAL, DeadlineMs(), &result)) ++m_unanswered;
                const DWORD spent = GetTickCount() - start;
                if (spent > m_slowest) m_slowest = spent;
                ++m_asked;
                Sleep(20);
            }
            m_done = true;
        });
    }
    ~AnswerProbe()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    AnswerProbe(const AnswerProbe&) = delete;
    AnswerProbe& operator=(const AnswerProbe&) = delete;

    // Asks the thread to stop; it may be waiting for the window's answer, so the window's thread keeps
    // handling messages until Done(), then calls Join().
    void RequestStop() { m_stop = true; }
    bool Done() const { return m_done; }
    void Join()
    {
        if (m_thread.joinable()) m_thread.join();
    }

    int Asked() const { return m_asked; }
    int Unanswered() const { return m_unanswered; }
    DWORD Slowest() const { return m_slowest; }  // for the failure text only

private:
    HWND m_window;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_asked{0};
    std::atomic<int> m_unanswered{0};
    std::atomic<DWORD> m_slowest{0};
    std::thread m_thread;
};

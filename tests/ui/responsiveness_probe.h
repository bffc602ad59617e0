// Checks that a window's thread keeps answering: a probe thread posts a message to the window again
// and again and waits for the thread to take it from its queue (seen by a message hook of that
// thread). A probe not taken within the limit counts as late; the thread then waits for it before the
// next probe. Made and destroyed on the window's thread. A thread that waits on a socket or a host does
// not take the probe at all, so the limit is a deadline of seconds: a loaded machine's late answer is
// no fault (how fast the answers come is the responsiveness benchmark's to measure).
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "tests/harness/pump_until.h"

class ResponsivenessProbe {
public:
    static constexpr UINT kProbeMessage = WM_APP + 0x3A5;

    // The limit is scaled as every deadline of the run (DeadlineScale).
    ResponsivenessProbe(HWND target, DWORD limitMs = 5000) : m_target(target), m_limitMs(ScaledDeadline(limitMs))
    {
        s_current = this;
        m_taken = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
        m_stop = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, &Taken, nullptr, ::GetCurrentThreadId());
        m_thread = std::thread([this] { Run(); });
    }
    ~ResponsivenessProbe() { Stop(); }
    ResponsivenessProbe(const ResponsivenessProbe&) = delete;
    ResponsivenessProbe& operator=(const ResponsivenessProbe&) = delete;

    // Ends the probing (the window's thread must keep pumping meanwhile only for a probe in flight,
    // which the stop event releases).
    void Stop()
    {
        if (!m_thread.joinable()) return;
        ::SetEvent(m_stop);
        m_thread.join();
        ::UnhookWindowsHookEx(m_hook);
        ::CloseHandle(m_taken);
        ::CloseHandle(m_stop);
        s_current = nullptr;
    }
    int Answered() const { return m_answered; }
    int Late() const { return m_late; }
    // For a failure's message: when each late probe was posted and how long it waited, in ms from the
    // probe's start.
    std::string LateProbes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lateText;
    }
    DWORD Elapsed() const { return ::GetTickCount() - m_start; }

private:
    void Run()
    {
        for (;;) {
            if (!::PostMessageA(m_target, kProbeMessage, 0, 0)) return;  // the window is gone
            HANDLE both[2] = {m_taken, m_stop};
            const DWORD posted = Elapsed();
            DWORD woke = ::WaitForMultipleObjects(2, both, FALSE, m_limitMs);
            if (woke == WAIT_TIMEOUT) {
                ++m_late;
                woke = ::WaitForMultipleObjects(2, both, FALSE, INFINITE);
                std::lock_guard<std::mutex> hold(m_lock);
                m_lateText += " at " + std::to_string(posted) + " waited " + std::to_string(Elapsed() - posted);
            }
            if (woke != WAIT_OBJECT_0) return;
            ++m_answered;
            if (::WaitForSingleObject(m_stop, 10) == WAIT_OBJECT_0) return;
        }
    }

    static LRESULT CALLBACK Taken(int code, WPARAM removed, LPARAM lParam)
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && removed == PM_REMOVE && msg->message == kProbeMessage && s_current)
            ::SetEvent(s_current->m_taken);
        return ::CallNextHookEx(nullptr, code, removed, lParam);
    }

    HWND m_target;
    DWORD m_limitMs;
    DWORD m_start = ::GetTickCount();
    std::mutex m_lock;
    std::string m_lateText;
    HANDLE m_taken = nullptr;
    HANDLE m_stop = nullptr;
    HHOOK m_hook = nullptr;
    std::thread m_thread;
    std::atomic<int> m_answered{0};
    std::atomic<int> m_late{0};
    static inline ResponsivenessProbe* s_current = nullptr;
};

// A deadline for a step the window's thread runs (Cancel and the dialog's end): a thread of its own
// waits for the step's end, so that a blocked window thread cannot hide a missed deadline.
class DeadlineWatch {
public:
    explicit DeadlineWatch(DWORD limitMs) : m_met(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        limitMs = ScaledDeadline(limitMs);
        m_thread = std::thread([this, limitMs] { m_missed = ::WaitForSingleObject(m_met, limitMs) != WAIT_OBJECT_0; });
    }
    ~DeadlineWatch() { Met(); }
    DeadlineWatch(const DeadlineWatch&) = delete;
    DeadlineWatch& operator=(const DeadlineWatch&) = delete;

    // The step has ended; true when it ended before the deadline.
    bool Met()
    {
        if (m_thread.joinable()) {
            ::SetEvent(m_met);
            m_thread.join();
            ::CloseHandle(m_met);
        }
        return !m_missed;
    }

private:
    HANDLE m_met;
    std::thread m_thread;
    std::atomic<bool> m_missed{false};
};

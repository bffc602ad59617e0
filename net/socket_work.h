// Work that waits on sockets, run off the GUI thread the way a host connection's connect thread runs
// its resolver and handshakes: one piece of work at a time on a thread of its own, its result posted
// to a window. The window shows progress meanwhile and stays responsive; Cancel stops the work.
//
// The message a work posts (the window chooses it): wParam = the work's result, lParam = the ticket
// Start returned. The handler passes the ticket to Finish first: only the current work's message is
// taken, so the late message of a stopped work is dropped there.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <thread>

class CSocketWork {
public:
    // Receives the stop event: every wait of the work watches it and ends once it is set.
    using Work = std::function<WPARAM(HANDLE stopEvent)>;

    CSocketWork();
    ~CSocketWork();
    CSocketWork(const CSocketWork&) = delete;
    CSocketWork& operator=(const CSocketWork&) = delete;

    // Starts the work (a running one is stopped first). The ticket of its message, or 0 when no
    // thread could be started: nothing is posted then.
    LPARAM Start(HWND window, UINT message, Work work);
    // On the window's thread, for the work's message: true when the ticket is the current work's.
    // The thread, which has posted its last word, is joined; the work is over.
    bool Finish(LPARAM ticket);
    // Sets the stop event and joins the thread; the work's message, if any, is refused by Finish.
    // Returns within a wait step of the work's loops.
    void Stop();
    // Between Start and Finish or Stop.
    bool Running() const { return m_ticket != 0; }

private:
    std::thread m_thread;
    HANDLE m_stop = nullptr;  // manual-reset
    LPARAM m_ticket = 0;      // of the running work; 0 for none
    LPARAM m_lastTicket = 0;
};

// Lends a stop event to an object that waits on sockets for the length of a scope (the object's
// SetStopEvent), so that no handle outlives the work that owns it.
template <typename Waiter>
class StopEventScope {
public:
    StopEventScope(Waiter& waiter, HANDLE stopEvent) : m_waiter(waiter) { m_waiter.SetStopEvent(stopEvent); }
    ~StopEventScope() { m_waiter.SetStopEvent(nullptr); }
    StopEventScope(const StopEventScope&) = delete;
    StopEventScope& operator=(const StopEventScope&) = delete;

private:
    Waiter& m_waiter;
};

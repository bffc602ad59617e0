/*
 * Runs one piece of work at a time on its own thread and posts the result to a window under a
 * ticket. Start stops whatever ran before; Finish takes only the current ticket and joins the
 * thread. Successive works share one manual-reset stop event, so Stop resets it only after the
 * join.
 */
#include "net/socket_work.h"

#include <system_error>

CSocketWork::CSocketWork() : m_stop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CSocketWork::~CSocketWork()
{
    Stop();
    if (m_stop) CloseHandle(m_stop);
}

LPARAM CSocketWork::Start(HWND window, UINT message, Work work)
{
    Stop();
    if (!m_stop) return 0;
    // Tickets count up and skip 0, so a stale message never matches the work that follows it.
    LPARAM ticket = m_lastTicket + 1;
    if (ticket <= 0) ticket = 1;
    m_lastTicket = ticket;
    HANDLE stop = m_stop;
    try {
        m_thread = std::thread([window, message, ticket, stop, work = std::move(work)] {
            const WPARAM result = work(stop);
            // A message posted just before the stop is still refused, because Stop has cleared the
            // ticket.
            if (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) PostMessageA(window, message, result, ticket);
        });
    } catch (const std::system_error&) {
        return 0;
    }
    m_ticket = ticket;
    return ticket;
}

bool CSocketWork::Finish(LPARAM ticket)
{
    if (ticket == 0 || ticket != m_ticket) return false;
    if (m_thread.joinable()) m_thread.join();
    m_ticket = 0;
    return true;
}

void CSocketWork::Stop()
{
    m_ticket = 0;
    if (!m_thread.joinable()) return;
    SetEvent(m_stop);
    m_thread.join();
    ResetEvent(m_stop);
}

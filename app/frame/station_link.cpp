/*
 * Wraps a station client whose waits can be broken off through a manual-reset event. The
 * constructor creates the event and lends it to the client, SetInterrupted sets or resets it, and
 * the destructor withdraws it before closing the handle.
 */
#include "app/frame/station_link.h"

CStationKeepAliveLink::CStationKeepAliveLink(const char* mainHost, int mainPort, const char* backupHost, int backupPort,
                                             const std::string& userName, const std::string& password)
    : m_interrupt(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_userName(userName), m_password(password)
{
    m_client.SetHosts(mainHost, mainPort, backupHost, backupPort);
    m_client.SetStopEvent(m_interrupt);
}

CStationKeepAliveLink::~CStationKeepAliveLink()
{
    m_client.SetStopEvent(nullptr);
    m_client.Close();
    // SecureZeroMemory is used because a plain memset just before the string is freed may be
    // optimised away.
    if (!m_password.empty()) SecureZeroMemory(&m_password[0], m_password.size());
    if (m_interrupt) CloseHandle(m_interrupt);
}

bool CStationKeepAliveLink::Login(int* result)
{
    return m_client.Login(m_userName.c_str(), m_password.c_str(), result) == 1;
}

void CStationKeepAliveLink::SetInterrupted(bool on)
{
    if (!m_interrupt) return;
    if (on)
        SetEvent(m_interrupt);
    else
        ResetEvent(m_interrupt);
}

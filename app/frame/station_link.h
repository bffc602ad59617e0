// The user station as the frame's keep-alive thread uses it (app/frame/logic/session_keepalive.h): a station client
// of its own, used on that thread only, so that the login and account dialogs, which have the
// application's client, never share a socket with it. The station's protocol has no request of its
// own for keeping a session, and nothing keeps a connection to it open (the login dialog closes its
// client after the verification, and this client has none until its own login): the keep-alive sends
// nothing and the session counts as kept. The station is lost with the quote host (the thread closes it
// and logs in again once the quote host is back).
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "app/frame/logic/session_keepalive.h"
#include "net/user_client.h"

class CStationKeepAliveLink : public IKeepAliveLink {
public:
    // Where the station is (main and backup) and who logs in again when the keep-alive asks.
    CStationKeepAliveLink(const char* mainHost, int mainPort, const char* backupHost, int backupPort,
                          const std::string& userName, const std::string& password);
    ~CStationKeepAliveLink() override;
    CStationKeepAliveLink(const CStationKeepAliveLink&) = delete;
    CStationKeepAliveLink& operator=(const CStationKeepAliveLink&) = delete;

    // The client's settings (time-outs, proxy), before the keep-alive starts.
    CUserClient& Client() { return m_client; }

    bool StationOnline() override { return m_online; }
    void SetStationOnline(bool online) override { m_online = online; }
    bool KeepAlive() override { return true; }
    bool Login(int* result) override;
    void Close() override { m_client.Close(); }
    void SetInterrupted(bool on) override;

private:
    CUserClient m_client;
    HANDLE m_interrupt;  // manual-reset, the client's stop event
    std::atomic<bool> m_online{true};
    std::string m_userName;
    std::string m_password;
};

// The application's links to the hosts as one object: the quote and extended-market connections, what the
// shell knows of their state, the window their answers and connect notices go to and the proxy settings
// they connect through. The application owns
// it and hands it by reference to whoever uses a link: the login dialog, the main frame, the codec (whose
// IHostLink it is), the connections themselves.
//
// Everything here is used on the GUI thread, except answerWindow, which the receive threads read too.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <memory>

#include "net/logic/framing.h"
#include "net/logic/host_codec.h"
#include "net/proxy_settings.h"

class CHostConnection;
class IShellHost;

class CHostLinks : public IHostLink {
public:
    CHostLinks();
    ~CHostLinks();
    CHostLinks(const CHostLinks&) = delete;
    CHostLinks& operator=(const CHostLinks&) = delete;

    // Makes the connection of a kind, whose answers go to the shell (the application makes both before
    // its login). A connection made before of that kind is ended first.
    CHostConnection& Open(int kind, IShellHost& shell);
    // Ends both connections (their threads first) and deletes them.
    void Close();
    // Null before Open, after Close and for a kind that is neither host.
    CHostConnection* Connection(int kind) const;
    CHostConnection* Quote() const { return Connection(kQuoteHost); }
    CHostConnection* Ext() const { return Connection(kExtMarketHost); }

    // The receiver of UM_CONNECTED: runs the proxy handshake when one is due, then the relay CONNECT in
    // relay mode. 1 when the link is ready for StartThreads; 0 with the status text set.
    int CompleteConnect(int kind, int connectResult);
    // The quote link was closed by the host: the login dialog, the pre-open pause and the reconnect
    // choices, decided by the shell (called by the quote socket's close handler after it disconnected).
    // frame is the main frame watching the link (null while none does): it gets the reconnect messages
    // and owns the messages shown.
    void QuoteLinkClosed(IShellHost& shell, HWND frame);

    // IHostLink: the codec's requests go to the connection of their kind.
    bool HasConnection(int kind) override;
    int SendRequest(int kind, const RequestTag& tag, const void* body, size_t length) override;
    int RoomForRequests(int kind) override;
    CSendQueue* Queue(int kind) override;
    bool ExtMarketOnline() override { return extOnline; }

    std::atomic<HWND> answerWindow{nullptr};  // the login dialog while it runs, the main frame afterwards
    HWND loginDialog = nullptr;               // the login dialog while it runs
    int quoteState = 0;                       // 0 offline, 1 logged in, 2 after a failed reconnect
    int extState = 0;
    bool extOnline = false;           // the extended-market host is logged in to
    bool tickerShown = false;         // a closed quote link is told as "offline" while the ticker shows
    bool autoConnectRequest = false;  // the next login dialog connects at once (the user chose to reconnect)
    // connect.cfg's proxy and relay channel, which every connect goes through. The record is packed: aligned
    // here, its first fields can be read through references (as a test's checks do) without a misaligned read.
    alignas(8) ProxySettings proxy = {};

private:
    std::unique_ptr<CHostConnection> m_connections[2];
};

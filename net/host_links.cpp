/*
 * Owns the two connections and picks one by kind for each request. Open fills a slot, and
 * CompleteConnect later settles a connect notice, the proxy step before the relay step. While a
 * slot is empty, its requests get -1 and its room is 0.
 */
#include "net/host_links.h"

#include "net/host_connection.h"
#include "net/proxy_connect.h"
#include "net/proxy_settings.h"

CHostLinks::CHostLinks() = default;

CHostLinks::~CHostLinks() { Close(); }

CHostConnection& CHostLinks::Open(int kind, IShellHost& shell)
{
    const int k = kind == kExtMarketHost ? kExtMarketHost : kQuoteHost;
    // The old connection must be gone before the new one is constructed; assigning make_unique's
    // result alone would let both exist for a moment.
    m_connections[k].reset();
    m_connections[k] = std::make_unique<CHostConnection>(k, shell, *this);
    return *m_connections[k];
}

void CHostLinks::Close()
{
    m_connections[kQuoteHost].reset();
    m_connections[kExtMarketHost].reset();
}

CHostConnection* CHostLinks::Connection(int kind) const
{
    return kind == kQuoteHost || kind == kExtMarketHost ? m_connections[kind].get() : nullptr;
}

int CHostLinks::CompleteConnect(int kind, int connectResult)
{
    // Any nonzero kind means the extended-market host here, whereas Connection gives null for
    // unknown kinds.
    CHostConnection* connection = Connection(kind ? kExtMarketHost : kQuoteHost);
    if (!connection) return 0;
    // Results 11 to 13 need a handshake; 10 lies below them and fails like 0.
    if (connectResult >= static_cast<int>(CONNECT_SOCKS4_DUE)) {
        if (!connection->ProxyHandshake()) return 0;
    } else if (connectResult != static_cast<int>(CONNECT_DONE)) {
        connection->SetStatusText(proxy.RelayMode ? kTextNoRelay : kTextNoHost);
        return 0;
    }
    if (proxy.RelayMode) return connection->RelayConnect();
    return 1;
}

bool CHostLinks::HasConnection(int kind) { return Connection(kind) != nullptr; }

int CHostLinks::SendRequest(int kind, const RequestTag& tag, const void* body, size_t length)
{
    CHostConnection* connection = Connection(kind);
    return connection ? connection->SendRequest(tag, body, length) : -1;
}

CSendQueue* CHostLinks::Queue(int kind)
{
    CHostConnection* connection = Connection(kind);
    return connection ? &connection->Queue() : nullptr;
}

int CHostLinks::RoomForRequests(int kind)
{
    CHostConnection* connection = Connection(kind);
    return connection ? connection->Queue().RoomForRequests() : 0;
}

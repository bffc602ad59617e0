/*
 * Runs a small TCP server with one accepting thread and one thread per connection, each running
 * the serve function given to Start. Waiting is done in short polls, so raised flags are noticed
 * without closing a socket under a thread. Connections are listed under a lock; ended ones are
 * joined when the next client is accepted, the rest in Stop. A successful Start must be matched by
 * Stop before another Start.
 */
#include "tools/quote_host/loopback_server.h"

#include <cstdio>

namespace quotehost {

// send may take only part of the data, so the rest is offered again; after false some bytes may
// already have gone out.
bool SendAll(SOCKET s, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const int sent = send(s, p, static_cast<int>(n), 0);
        if (sent <= 0) return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

// Above 0 a read or accept can go on, 0 means the time ran out, below 0 an error. A peer that has
// closed also counts as readable; recv then returns 0.
int WaitReadable(SOCKET s, long microseconds)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval tv = {0, microseconds};
    return select(0, &readable, nullptr, nullptr, &tv);
}

// The limit covers the whole read, not each wait. On false, bytes already taken are gone from the
// socket, though seen still has them.
bool ReadExactly(SOCKET s, void* buffer, size_t n, DWORD limitMs, long pollMicroseconds,
                 const std::atomic<bool>& stopping, const std::atomic<bool>* closing, std::string* seen)
{
    char* out = static_cast<char*>(buffer);
    const DWORD start = GetTickCount();
    while (n > 0) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (stopping || (closing && *closing) || GetTickCount() - start > limitMs) return false;
        const int ready = WaitReadable(s, pollMicroseconds);
        if (ready < 0) return false;
        if (ready == 0) continue;
        const int got = recv(s, out, static_cast<int>(n), 0);
        if (got <= 0) return false;
        if (seen) seen->append(out, static_cast<size_t>(got));
        out += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

std::string ListenAddress()
{
    char address[32] = {};
    const DWORD n = GetEnvironmentVariableA("ZEXW_LOOPBACK_ADDRESS", address, sizeof address);
    // The call returns 0 for an unset variable and the needed size for one too long; both, like an
    // invalid address, fall back to 127.0.0.1.
    return n > 0 && n < sizeof address && inet_addr(address) != INADDR_NONE ? address : "127.0.0.1";
}

bool CLoopbackServer::Start(int port, int backlog, long pollMicroseconds, ServeFunction serve, std::string* error)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        if (error) *error = "WSAStartup failed";
        return false;
    }
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<u_short>(port));
    at.sin_addr.s_addr = inet_addr(ListenAddress().c_str());
    int size = sizeof at;
    // With port 0 the system picks a free port, and getsockname brings back its number for m_port.
    if (m_listen == INVALID_SOCKET || bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(m_listen, backlog) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        if (error)
            *error = "cannot listen on " + ListenAddress() + ":" + std::to_string(port) + " (error " +
                     std::to_string(WSAGetLastError()) + ")";
        if (m_listen != INVALID_SOCKET) closesocket(m_listen);
        m_listen = INVALID_SOCKET;
        WSACleanup();
        return false;
    }
    m_port = ntohs(at.sin_port);
    m_serve = std::move(serve);
    m_pollMicroseconds = pollMicroseconds;
    m_stopping = false;
    // Must be set before the thread starts, which would otherwise find it false and return at
    // once.
    m_accepting = true;
    m_acceptThread = std::thread(&CLoopbackServer::AcceptLoop, this);
    return true;
}

void CLoopbackServer::Stop()
{
    if (m_listen == INVALID_SOCKET) return;
    // The port stops listening before any client is let go: a client that reconnects at once is
    // refused, instead of landing in the listener's backlog of a server about to close it.
    m_accepting = false;
    if (m_acceptThread.joinable()) m_acceptThread.join();
    closesocket(m_listen);
    m_listen = INVALID_SOCKET;
    m_stopping = true;
    // Every thread polls its socket in short steps, so each sees the flag and returns.
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Taken out under the lock but joined outside it, so the lock is not held while threads
        // wind down.
        connections.swap(m_connections);
    }
    for (auto& connection : connections)
        if (connection->thread.joinable()) connection->thread.join();
    WSACleanup();
}

void CLoopbackServer::CloseConnections()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Only raises the flags and waits for no thread; new connections are still accepted.
    for (auto& connection : m_connections) connection->closing = true;
}

void CLoopbackServer::AcceptLoop()
{
    while (m_accepting) {
        if (WaitReadable(m_listen, m_pollMicroseconds) <= 0) continue;
        SOCKET s = accept(m_listen, nullptr, nullptr);
        if (s == INVALID_SOCKET) continue;
        // Answers go out as they are written, as a host's do: a short answer behind one the client has
        // not acknowledged yet is not held back.
        const BOOL noDelay = TRUE;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
        auto connection = std::make_shared<Connection>();
        connection->socket = s;
        ++m_accepted;
        ++m_open;
        std::lock_guard<std::mutex> lock(m_lock);
        // Threads of connections that have ended are joined here, so a long run keeps no handles.
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            // Serve sets ended as its last step, so this join hardly waits.
            if ((*it)->ended && (*it)->thread.joinable()) {
                (*it)->thread.join();
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
        m_connections.push_back(connection);
        connection->thread = std::thread(&CLoopbackServer::Serve, this, connection);
    }
}

void CLoopbackServer::Serve(std::shared_ptr<Connection> connection)
{
    m_serve(*connection);
    shutdown(connection->socket, SD_BOTH);
    closesocket(connection->socket);
    --m_open;
    connection->ended = true;
}

void ServeUntilEnter()
{
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') {}
    // A closed standard input is no Enter: the process then goes on serving until it is ended from
    // outside.
    if (c == EOF) Sleep(INFINITE);
}

}  // namespace quotehost

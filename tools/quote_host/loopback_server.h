// What the stand-in host and the test proxies share: a listening socket on a loopback address (127.0.0.1
// unless the program chose another) whose accepted connections are each served on a thread of their own
// until the server stops.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quotehost {

// Sends all n bytes; false when the link fails first.
bool SendAll(SOCKET s, const void* data, size_t n);
// Waits at most the given time for the socket to become readable: select's result (> 0 readable,
// 0 not yet, < 0 failed).
int WaitReadable(SOCKET s, long microseconds);
// Reads exactly n bytes, polling every pollMicroseconds; false when the link fails, limitMs pass or a
// stop flag is set. What arrives is also appended to *seen when given.
bool ReadExactly(SOCKET s, void* buffer, size_t n, DWORD limitMs, long pollMicroseconds,
                 const std::atomic<bool>& stopping, const std::atomic<bool>* closing = nullptr,
                 std::string* seen = nullptr);

// One accepted connection. Its serving function polls closing (and the server's stop flag) in
// short steps and returns when either is set.
struct Connection {
    SOCKET socket = INVALID_SOCKET;
    std::atomic<bool> closing{false};
    std::atomic<bool> ended{false};
    std::thread thread;
};

// The loopback address every server of this program listens on: the environment's ZEXW_LOOPBACK_ADDRESS,
// else "127.0.0.1". A program that runs clients against its servers gives them an address of its own
// (127.x.y.z: the whole 127.0.0.0/8 network is the machine's loopback), so that a client left trying the port
// of a server that stopped can never reach a server of another program that was given the same port meanwhile.
std::string ListenAddress();

class CLoopbackServer {
public:
    // Runs on the connection's own thread; the server shuts the socket down and closes it afterwards.
    using ServeFunction = std::function<void(Connection& connection)>;

    CLoopbackServer() = default;
    ~CLoopbackServer() { Stop(); }
    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;

    // Listens on ListenAddress():port (0 chooses a free port), looking for new connections every
    // pollMicroseconds. False with a reason when it cannot.
    bool Start(int port, int backlog, long pollMicroseconds, ServeFunction serve, std::string* error = nullptr);
    // Closes the listening socket and waits for the accept thread and every connection's thread.
    void Stop();
    int Port() const { return m_port; }
    const std::atomic<bool>& Stopping() const { return m_stopping; }

    int Accepted() const { return m_accepted; }
    int Open() const { return m_open; }
    // Asks every open connection to close from the server's side.
    void CloseConnections();

private:
    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> connection);

    ServeFunction m_serve;
    long m_pollMicroseconds = 0;
    SOCKET m_listen = INVALID_SOCKET;
    int m_port = 0;
    std::thread m_acceptThread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_accepting{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_open{0};

    std::mutex m_lock;  // guards the list of connections
    std::vector<std::shared_ptr<Connection>> m_connections;
};

// The stand-in programs' main loop: returns when Enter is pressed. Without input to read (started
// from a script, or the terminal gone) it never returns: the program serves until it is ended.
void ServeUntilEnter();

}  // namespace quotehost

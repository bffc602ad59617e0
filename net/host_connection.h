// The two long-lived host connections (quote host, extended-market host): the socket, the receive
// thread that reassembles answers and hands each one to the answer window, the request thread that
// sends queued requests one at a time, the proxy and relay handshakes that complete a connect, and
// the reaction to a link the host closed.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app.h"
#include "core/shell_host.h"
#include "framework/socket.h"
#include "net/logic/answer_receiver.h"
#include "net/logic/framing.h"
#include "net/host_answer.h"
#include "net/host_links.h"
#include "net/proxy_settings.h"
#include "net/logic/send_queue.h"

// Messages of the connections. All go to the links' answer window (CHostLinks::answerWindow) unless said
// otherwise.
//
// UM_SERVER_ANSWER: wParam = connection kind, lParam = const HostAnswer* (net/host_answer.h), the
//   complete answer. The receive thread hands it to the shell (IShellHost::DeliverAnswer), which sends
//   this message to its answer window; the thread waits until it has been handled, so the answer's
//   body is valid during the handling only. Whoever passes the answer on passes the same pointer.
// UM_DS_ERROR: wParam 0, lParam = the host's text (behind the 4 bytes F8 F8 F8 F8 of the body).
//   Sent like UM_SERVER_ANSWER, instead of it.
// UM_CONNECTED: wParam 1 connected, 0 failed; 10 proxy unreachable; 11, 12, 13 proxy reached and
//   the SOCKS4, SOCKS5 or HTTP handshake is due. lParam = connection kind. Posted by the socket's
//   connect handler to the login dialog, or to the answer window when that kind is logged in. The
//   receiver calls CHostLinks::CompleteConnect and then StartThreads.
// UM_CONN_CLOSED: 0, 0. Sent by Disconnect of the quote connection to the frame that watches the
//   link (CHostConnection::AttachFrame), only while one does.
// UM_CONN_LOST: wParam 0; lParam 1: check and reconnect the extended-market link (posted to the
//   answer window), lParam 0: reconnect the quote host (posted to the frame that watches the link).
// UM_START_RECONNECT_TIMER: 0, 0. Posted to the frame that watches the quote link: reconnect once
//   after 300 seconds.
// UM_LOGIN_ENABLE: 0, 0. Posted to the login dialog: enable its controls again.
// UM_CONNECT_FAILED: 0, 0. Sent to the login dialog while its connect sequence runs.
constexpr UINT UM_SERVER_ANSWER = WM_USER + 3021;

// UM_SERVER_ANSWER's lParam and back.
inline LPARAM AnswerParam(const HostAnswer& answer) { return reinterpret_cast<LPARAM>(&answer); }
inline const HostAnswer* AnswerFromParam(LPARAM lParam) { return reinterpret_cast<const HostAnswer*>(lParam); }
constexpr UINT UM_DS_ERROR = WM_USER + 6145;
constexpr UINT UM_CONNECTED = WM_USER + 1310;
constexpr UINT UM_CONN_CLOSED = WM_USER + 3020;
constexpr UINT UM_CONN_LOST = WM_USER + 5136;
constexpr UINT UM_START_RECONNECT_TIMER = WM_USER + 5889;
constexpr UINT UM_LOGIN_ENABLE = WM_USER + 3032;
constexpr UINT UM_CONNECT_FAILED = WM_USER + 3029;

// UM_CONNECTED's wParam values.
enum ConnectResult : WPARAM {
    CONNECT_FAILED = 0,
    CONNECT_DONE = 1,
    CONNECT_PROXY_UNREACHABLE = 10,
    CONNECT_SOCKS4_DUE = 11,
    CONNECT_SOCKS5_DUE = 12,
    CONNECT_HTTP_DUE = 13,
};

class CHostConnection;
class CHostLinks;
class CReceiveThread;

class CHostSocket : public CAsyncSocket {
public:
    CHostSocket(CHostConnection* owner, int kind) : m_owner(owner), m_kind(kind) {}

    bool IsOpen() const { return m_hSocket != INVALID_SOCKET; }
    // From any thread: the close handler runs on the GUI thread as if the link had closed with this
    // error (nothing when the socket is closed by then).
    void PostClose(int error) { PostEvent(FD_CLOSE, error); }

    // Replaces the receive thread with a new one (which owns the buffer its answers are delivered
    // from); 0 when it cannot be created or started.
    int StartReceiveThread();
    // Stops the receive thread (its stop event; it never blocks in a read) and deletes it.
    void StopReceiveThread();

    CReceiveThread* m_receiveThread = nullptr;
    CHostConnection* const m_owner;
    const int m_kind;
    std::atomic<int> m_linkReady{0};  // the socket carries the host protocol

protected:
    void OnReceive(int error) override;
    void OnSend(int error) override;
    void OnConnect(int error) override;
    void OnClose(int error) override;
};

// The connection's threads are not deleted when they end: their owner stops them by their stop
// event (and the shut link), waits for them and deletes them.
class CReceiveThread : public CWinThread, private IAnswerTarget {
public:
    CReceiveThread() { m_bAutoDelete = FALSE; }
    ~CReceiveThread() override;
    int Init(CHostSocket* socket, CHostConnection* connection, int kind);
    void Wake() { SetEvent(m_wake); }
    void Stop();

protected:
    BOOL InitInstance() override { return TRUE; }
    int Run() override;

private:
    bool HasAnswerWindow() override;
    void DeliverAnswer(const HostAnswer& answer) override;
    void DeliverHostError(int kind, const char* text) override;
    void WakeRequestThread() override;
    void LinkBroken() override;
    bool Stopping() const { return WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0; }

    CHostSocket* m_socket = nullptr;
    CHostConnection* m_connection = nullptr;
    int m_kind = 0;
    HANDLE m_wake = nullptr;
    HANDLE m_stop = nullptr;
    std::optional<CAnswerReceiver> m_receiver;
    // Everything the thread needs lives in the object, so nothing is allocated once answers flow.
    uint8_t m_readBuffer[kAnswerBodyRoom];
};

class CReqThread : public CWinThread {
public:
    CReqThread() { m_bAutoDelete = FALSE; }
    ~CReqThread() override;
    void SetConnection(CHostConnection* connection) { m_connection = connection; }
    // Starts the thread and waits until its InitInstance has run: false when the thread cannot be
    // started or InitInstance failed (the thread then ends by itself).
    bool Start();
    void Wake() { SetEvent(m_work); }
    // Output started to wait in the connection's buffer: the thread watches it until it is gone.
    void WatchOutput() { SetEvent(m_outputWaits); }
    void Stop();

protected:
    BOOL InitInstance() override;
    int Run() override;

private:
    // Set by InitInstance once the events exist (or could not be made); Start waits for it. A leaf of
    // the connection's lock order (CHostConnection).
    std::mutex m_startLock;
    std::condition_variable m_startDone;
    int m_startState = 0;  // 0 starting, 1 ready, -1 failed
    HANDLE m_work = nullptr;
    HANDLE m_outputWaits = nullptr;
    HANDLE m_stop = nullptr;
    CHostConnection* m_connection = nullptr;
};

class CHostConnection : private IFrameSender {
public:
    // The shell takes the answers and decides what happens when the host closes the quote link; the
    // links are the application's, whose state and answer window the socket's handlers read
    // (CHostLinks::Open makes the connections).
    CHostConnection(int kind, IShellHost& shell, CHostLinks& links);
    virtual ~CHostConnection();
    CHostConnection(const CHostConnection&) = delete;
    CHostConnection& operator=(const CHostConnection&) = delete;

    void SetHost(const char* host, int port);
    std::string GetHost();
    int GetPort();
    std::string GetStatusText();
    void SetStatusText(const std::string& text);
    int Kind() const { return m_kind; }
    IShellHost& Shell() const { return m_shell; }
    CHostLinks& Links() const { return m_links; }

    // The main frame watches the link for as long as it lives: Disconnect tells its window
    // (UM_CONN_CLOSED), and a link the host closed is decided by the frame's shell. The connection
    // outlives the frame, so the frame attaches itself where it is created and detaches at its close;
    // with no frame attached a closed link only concerns the login dialog. GUI thread only.
    void AttachFrame(HWND frame, IShellHost& frameShell);
    // Only the frame that is attached detaches.
    void DetachFrame(HWND frame);
    HWND FrameWindow() const { return m_frameWindow; }
    // Who decides about a closed link: the attached frame, else the connection's own shell.
    IShellHost& LinkShell() const { return m_frameShell ? *m_frameShell : m_shell; }
    bool IsConnected() const { return m_connected; }

    // 1 when the connect started (or the link is up already), 0 when it failed at once.
    int Connect();
    // After UM_CONNECTED and a completed handshake: starts the threads and accepts requests.
    int StartThreads();
    // Stops both threads, closes the socket, clears the connected flag. Returns 1.
    int Disconnect();
    void CloseSocket();

    // A request of body length n under the caller's tag: 0 sent, kept or queued; -1 refused.
    int SendRequest(const RequestTag& tag, const void* body, size_t n);
    // Never waits for the socket, nor for a send in progress: the frame is added to the output buffer
    // and the request thread, the only thread that sends, is woken. 0 kept; -1 when the socket is
    // closed or broken, or the output buffer is full (the link is then reported lost).
    int SendRaw(const uint8_t* frame, size_t length) override;
    // A request queued while none is in flight: the request thread sends it now.
    void WakeForQueued() override { WakeRequestThread(); }
    int SendNext();
    // On the request thread only: sends what the output buffer holds as far as the socket takes it,
    // without holding the buffer's lock across a send. When the buffer has not moved for the stall
    // limit, the link is reported lost (the socket's close handler runs on the GUI thread). False once
    // the link has been reported lost.
    bool FlushOutput();
    // On the request thread, once the link is lost: tells the receive thread to end.
    void StopReceiving();
    // Wakes the request thread to send what waits (the socket's write notification).
    void WatchOutput();
    // Bytes waiting in the output buffer.
    size_t PendingOutput();
    // How long the output may stand still before the link counts as lost.
    void SetSendStallLimit(DWORD ms) { m_stallLimitMs = ms; }
    static constexpr DWORD kDefaultSendStallMs = 30000;
    static constexpr size_t kOutputRoom = size_t(4) << 20;
    void TruncateQueue(int length) { m_queue->TruncateQueue(length); }
    int GetQueueLength() { return m_queue->GetQueueLength(); }
    // The send classes' bookkeeping: the page answer's parked request, the views' resets.
    CSendQueue& Queue() { return *m_queue; }
    // The main frame's 100 ms timer: wake the request thread while no queued request is in flight (what
    // lets the queue go on once a lost answer's deadline has passed; a request queued while none is in
    // flight wakes the thread itself).
    void OnIdleTick();
    void WakeRequestThread();

    // Completing a connect through a proxy and the relay channel: 1 when the link is ready; 0 with
    // the status text set and the socket closed. The exchanges themselves ran on the connection's
    // connect thread before UM_CONNECTED was posted; these give their outcome on the GUI thread.
    int ProxyHandshake();
    int RelayConnect();
    // The socket reached the proxy or the relay host: the connect thread runs the proxy handshake
    // and/or the relay CONNECT, then posts UM_CONNECTED (result, kind) to target.
    void StartTunnel(HWND target, WPARAM result, bool proxyHandshake, bool relayConnect);

    CHostSocket& Socket() { return m_socket; }
    // Threads now running for this connection (0-2), for tests and the shutdown check.
    int RunningThreads();

private:
    void StopRequestThread();
    void Fail(const char* text);

    // The connect thread: resolves a host name and runs the proxy and relay handshakes, so that the
    // GUI thread never waits for a resolver or a proxy. One piece of work at a time; it never
    // closes the socket (the GUI thread does, after joining it).
    void StartConnectWork(std::function<void()> work);
    void StopConnectWork();
    bool ExchangeProxyHandshake(const ProxySettings& proxy, const std::string& host, int port, const char** failure);
    bool ExchangeRelayConnect(const std::string& host, int port, const char** failure);
    struct TunnelOutcome {
        int proxy = -1;  // -1 not run, 0 failed, 1 passed
        int relay = -1;
        const char* failure = nullptr;  // the status text of the failure
    };
    // The outcome of one step on the GUI thread: 1 passed; 0 with the status text set and the
    // socket closed (timeoutText when the step never ran).
    int TunnelStepPassed(int TunnelOutcome::*step, const char* timeoutText);
    std::thread m_connectThread;
    HANDLE m_connectStop = nullptr;  // manual-reset: ends every wait of the connect thread

    // The lock order of a connection. A thread that holds one of these takes only those below it:
    //   1. the send queue's m_queueLock, then its m_sendLock (net/logic/send_queue.h): a request goes to
    //      SendRaw with the first or both held;
    //   2. m_outLock (the output buffer): taken by SendRaw inside the queue's locks, and released before
    //      SendRaw takes m_threadLock;
    //   3. m_threadLock (m_reqThread): taken inside the queue's locks, never while m_outLock is held;
    //   4. m_tunnelLock, m_textLock and CReqThread::m_startLock: leaves, nothing is taken while one is held.
    // No lock is held while a thread is waited for or a socket is written (a send copies its bytes out of
    // m_outLock first), and the connection never calls into its queue while it holds a lock of its own,
    // so the receive and request threads and the GUI thread never wait for each other in a circle. The condition waits (m_sendDone, CReqThread::m_startDone) release their lock while they wait.
    std::mutex m_tunnelLock;  // leaf: guards m_tunnel between the connect thread and the GUI thread
    TunnelOutcome m_tunnel;

    CReqThread* m_reqThread = nullptr;
    std::mutex m_threadLock;  // 3: guards m_reqThread against the receive thread's wake
    const int m_kind;
    IShellHost& m_shell;
    CHostLinks& m_links;
    HWND m_frameWindow = nullptr;
    IShellHost* m_frameShell = nullptr;
    std::mutex m_textLock;  // leaf
    std::string m_statusText;
    int m_port;
    std::string m_host;
    std::atomic<bool> m_connected{false};
    CHostSocket m_socket;
    CSendQueue* m_queue;  // large; lives on the heap with the connection
    // The output buffer: bytes the socket would not take yet, in order. Guarded by m_outLock (2 in the
    // order above), which is taken inside the queue's locks and never the other way round.
    std::mutex m_outLock;
    std::vector<uint8_t> m_output;
    size_t m_outputSent = 0;  // bytes at the front of m_output that are gone
    DWORD m_outputMoved = 0;  // tick of the last progress while output waits
    bool m_linkLostPosted = false;
    std::atomic<DWORD> m_stallLimitMs{kDefaultSendStallMs};
    // The request thread's send in progress (the handle is in use outside the lock) and its copy of
    // the bytes it sends.
    static constexpr size_t kSendStep = 16 * 1024;
    bool m_sending = false;
    std::condition_variable m_sendDone;
    std::unique_ptr<uint8_t[]> m_sendStep{new uint8_t[kSendStep]};
    void ReportStalledLinkLocked(int error);
    bool m_winsockStarted = false;
};

// The host's morning: strictly between 08:50 and 09:20 on the host-adjusted clock (for the shell's
// PreOpenTime).
bool IsHostPreOpenTime();

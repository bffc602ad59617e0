#include "net/host_connection.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "base/win/step_trace.h"
#include "core/logic/app_state.h"
#include "net/proxy_connect.h"
#include "net/proxy_settings.h"
#include "net/socket_loops.h"

namespace {

const char kTextReady[] = "就绪";
const char kTextNoSocket[] = "不能创建套接字!";
const DWORD kThreadStopMs = 1000;
const int kDefaultPort = 7709;
const DWORD kOutputCheckMs = 100;
// Reads of the socket in a row before the receive thread waits for its notice again.
const int kReadsWithoutNotice = 8;

// Waits for a thread to end. While it waits, messages sent to this thread's windows by other threads
// are handled, so a receive thread that is sending an answer to the GUI thread can finish its call and
// stop. True when the thread ended within the time (or never ran).
bool WaitForThreadEnd(HANDLE thread, DWORD ms)
{
    if (!thread) return true;
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (ms != INFINITE) {
            const DWORD spent = GetTickCount() - start;
            left = spent < ms ? ms - spent : 0;
        }
        const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) return true;
        if (woke != WAIT_OBJECT_0 + 1) return false;
        // Handles the messages other threads are sending to this one, and nothing else.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// A thread that has been told to stop is always waited for, never terminated: it never holds a lock
// across its waits, and its blocking calls end with the shut socket or its stop event. The first wait
// is the usual time; the second only guards against deleting an object that is still in use.
void WaitStopped(CWinThread* thread)
{
    if (!WaitForThreadEnd(thread->m_hThread, kThreadStopMs)) WaitForThreadEnd(thread->m_hThread, INFINITE);
}

// A non-blocking connect of the socket to an address in network order: true when it connected or
// is connecting (the socket's connect notification then tells the outcome).
bool ConnectToAddress(SOCKET s, uint32_t address, int port)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    to.sin_addr.s_addr = address;
    return connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 || WSAGetLastError() == WSAEWOULDBLOCK;
}

}  // namespace

// ---- receive thread -----------------------------------------------------------------------------

CReceiveThread::~CReceiveThread()
{
    // Owners wait before they delete; this is the last guard against freeing a running object.
    WaitForThreadEnd(m_hThread, INFINITE);
    if (m_wake) CloseHandle(m_wake);
    if (m_stop) CloseHandle(m_stop);
}

int CReceiveThread::Init(CHostSocket* socket, CHostConnection* connection, int kind)
{
    m_socket = socket;
    m_connection = connection;
    m_kind = kind;
    m_wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_receiver.emplace(kind, connection->Queue(), static_cast<IAnswerTarget&>(*this));
    return m_wake && m_stop ? 1 : 0;
}

void CReceiveThread::Stop()
{
    SetEvent(m_stop);
    SetEvent(m_wake);
}

int CReceiveThread::Run()
{
    // The first pass reads without waiting: bytes that came behind a proxy's reply arrived before
    // this thread existed, and their notification has been spent.
    bool first = true;
    while (!Stopping()) {
        if (!first) {
            const HANDLE events[2] = {m_wake, m_stop};
            WaitForMultipleObjects(2, events, FALSE, INFINITE);
        }
        first = false;
        ResetEvent(m_wake);
        // The socket is read until it holds nothing more. The answers of requests sent one behind
        // the other arrive while the one in hand is being handled; the thread reads them at once
        // instead of waiting for the socket's notice, which goes through the GUI thread's queue.
        // A host that keeps sending is read a few times in a row only: then the notice, which waits
        // behind the user's input in that queue, lets the GUI thread take its input in between.
        for (int reads = 0; reads < kReadsWithoutNotice && !Stopping(); ++reads) {
            const int got = m_socket->Receive(m_readBuffer, static_cast<int>(kAnswerBodyRoom));
            if (got <= 0) break;
            m_receiver->ProcessRead(m_readBuffer, static_cast<size_t>(got));
        }
    }
    // The events stay until the object goes: the GUI thread may still set them.
    ExitInstance();
    return 0;
}

bool CReceiveThread::HasAnswerWindow() { return m_connection->Shell().TakesAnswers(); }

void CReceiveThread::DeliverAnswer(const HostAnswer& answer)
{
    if (steptrace::Enabled())
        steptrace::Step("net %d: answer of answer type %u read", m_kind,
                        static_cast<unsigned>(answer.header.answerType));
    m_connection->Shell().DeliverAnswer(answer);
}

void CReceiveThread::DeliverHostError(int kind, const char* text)
{
    m_connection->Shell().DeliverHostError(kind, text);
}

void CReceiveThread::WakeRequestThread() { m_connection->WakeRequestThread(); }

void CReceiveThread::LinkBroken()
{
    // The GUI thread closes the link through the socket's close handler: disconnected, reported
    // as lost, and reconnected like any link the host closed.
    m_socket->PostClose(WSAENOBUFS);
}

// ---- request thread -----------------------------------------------------------------------------

CReqThread::~CReqThread()
{
    // Owners wait before they delete; this is the last guard against freeing a running object.
    WaitForThreadEnd(m_hThread, INFINITE);
    if (m_work) CloseHandle(m_work);
    if (m_outputWaits) CloseHandle(m_outputWaits);
    if (m_stop) CloseHandle(m_stop);
}

BOOL CReqThread::InitInstance()
{
    m_work = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_outputWaits = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const bool ok = m_work && m_outputWaits && m_stop;
    {
        std::lock_guard<std::mutex> lock(m_startLock);
        m_startState = ok ? 1 : -1;
    }
    m_startDone.notify_all();
    return ok;
}

bool CReqThread::Start()
{
    if (!CreateThread()) return false;
    std::unique_lock<std::mutex> lock(m_startLock);
    m_startDone.wait(lock, [this] { return m_startState != 0; });
    return m_startState == 1;
}

void CReqThread::Stop()
{
    // The events exist once Start has returned true.
    SetEvent(m_stop);
    SetEvent(m_work);
}

int CReqThread::Run()
{
    while (WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0) {
        // While output waits, the thread looks at it every step, so a host that stops reading is
        // found out within the stall limit even when no write notification comes.
        const bool waiting = m_connection->PendingOutput() != 0;
        const HANDLE events[2] = {m_work, m_outputWaits};
        WaitForMultipleObjects(2, events, FALSE, waiting ? kOutputCheckMs : INFINITE);
        ResetEvent(m_outputWaits);
        if (WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0) break;
        if (!m_connection->FlushOutput()) {
            // The link is lost: both threads end now, so the close handler on the GUI thread finds
            // them gone instead of waiting for them.
            m_connection->StopReceiving();
            break;
        }
        if (WaitForSingleObject(m_work, 0) != WAIT_OBJECT_0) continue;
        ResetEvent(m_work);
        m_connection->SendNext();
    }
    // The events stay until the object goes: the receive thread may still wake this thread while
    // its owner is stopping it.
    ExitInstance();
    return 0;
}

// ---- socket -------------------------------------------------------------------------------------

int CHostSocket::StartReceiveThread()
{
    StopReceiveThread();
    auto* thread = new (std::nothrow) CReceiveThread;
    if (!thread) return 0;
    if (!thread->Init(this, m_owner, m_kind) || !thread->CreateThread()) {
        delete thread;
        return 0;
    }
    m_receiveThread = thread;
    return 1;
}

void CHostSocket::StopReceiveThread()
{
    if (!m_receiveThread) return;
    m_receiveThread->Stop();
    WaitStopped(m_receiveThread);
    delete m_receiveThread;
    m_receiveThread = nullptr;
}

void CHostSocket::OnReceive(int)
{
    if (m_linkReady && m_receiveThread) m_receiveThread->Wake();
}

void CHostSocket::OnSend(int) { m_owner->WatchOutput(); }

void CHostSocket::OnConnect(int error)
{
    // A link not logged in reports to the login dialog; with no login dialog open the connect is the
    // main frame's automatic reconnect, and its answer window completes it.
    const CHostLinks& links = m_owner->Links();
    const int loggedIn = m_kind == kExtMarketHost ? links.extState : links.quoteState;
    HWND target = loggedIn == 1 || !links.loginDialog ? links.answerWindow.load() : links.loginDialog;
    const bool relay = m_owner->Links().proxy.RelayMode != 0;
    WPARAM result;
    if (m_linkReady) {
        if (!error && relay) {
            // The relay host is reached: its CONNECT runs on the connection's connect thread.
            m_owner->StartTunnel(target, CONNECT_DONE, false, true);
            return;
        }
        result = error ? CONNECT_FAILED : CONNECT_DONE;
    } else if (!m_owner->Links().proxy.HasProxy) {
        return;
    } else if (error) {
        result = CONNECT_PROXY_UNREACHABLE;
    } else {
        // The proxy is reached: the handshake (and the relay CONNECT behind it) runs on the
        // connection's connect thread, which then posts UM_CONNECTED.
        const uint8_t type = m_owner->Links().proxy.SockType;
        result = type == PROXY_SOCKS4   ? CONNECT_SOCKS4_DUE
                 : type == PROXY_SOCKS5 ? CONNECT_SOCKS5_DUE
                                        : CONNECT_HTTP_DUE;
        m_owner->StartTunnel(target, result, true, relay);
        return;
    }
    if (target) PostMessageA(target, UM_CONNECTED, result, static_cast<LPARAM>(m_kind));
}

void CHostSocket::OnClose(int)
{
    // While the socket carries a proxy's or the relay's handshake, the connect thread that runs it sees the
    // close in its read and reports the connect's end itself (a proxy closes right after its refusal); taken
    // here, the close stopped that thread before its report and the connect ended without one.
    if (!m_linkReady) return;
    CHostLinks& links = m_owner->Links();
    HWND answerWindow = links.answerWindow.load();
    if (m_kind == kExtMarketHost) {
        links.extOnline = false;
        if (answerWindow) PostMessageA(answerWindow, UM_CONN_LOST, 0, 1);
        return;
    }
    m_owner->Disconnect();
    if (answerWindow) PostMessageA(answerWindow, UM_CONN_LOST, 0, 1);
    links.quoteState = 0;
    links.QuoteLinkClosed(m_owner->LinkShell(), m_owner->FrameWindow());
}

// ---- connection ---------------------------------------------------------------------------------

CHostConnection::CHostConnection(int kind, IShellHost& shell, CHostLinks& links)
    : m_kind(kind), m_shell(shell), m_links(links), m_statusText(kTextReady), m_port(kDefaultPort),
      m_socket(this, kind), m_queue(new CSendQueue(kind, *this))
{
    WSADATA data;
    m_winsockStarted = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    m_connectStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CHostConnection::~CHostConnection()
{
    if (m_connected || m_reqThread || m_socket.m_receiveThread) Disconnect();
    CloseSocket();
    delete m_queue;
    if (m_connectStop) CloseHandle(m_connectStop);
    if (m_winsockStarted) WSACleanup();
}

void CHostConnection::SetHost(const char* host, int port)
{
    if (!host) return;
    m_host = host;
    m_port = port;
}

std::string CHostConnection::GetHost() { return m_host; }

int CHostConnection::GetPort() { return m_port; }

std::string CHostConnection::GetStatusText()
{
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_statusText;
}

void CHostConnection::SetStatusText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_textLock);
    m_statusText = text;
}

int CHostConnection::Connect()
{
    if (m_connected) return 1;
    m_queue->ResetForConnect();
    // A connect still pending is given up for the new one.
    if (m_socket.IsOpen()) CloseSocket();
    if (!m_socket.Create()) {
        SetStatusText(kTextNoSocket);
        return 0;
    }
    // Requests are small and each waits for its answer: none may sit in the system's send buffer
    // waiting for the host's acknowledgement of the one before it.
    const BOOL noDelay = TRUE;
    m_socket.SetSockOpt(TCP_NODELAY, &noDelay, sizeof noDelay, IPPROTO_TCP);
    {
        std::lock_guard<std::mutex> lock(m_outLock);
        m_output.clear();
        m_outputSent = 0;
        m_linkLostPosted = false;
    }
    m_socket.m_linkReady = 0;
    {
        std::lock_guard<std::mutex> lock(m_tunnelLock);
        m_tunnel = TunnelOutcome();
    }
    const ProxySettings& proxy = m_links.proxy;
    std::string host;
    int port;
    if (!proxy.HasProxy) {
        m_socket.m_linkReady = 1;
        host = proxy.RelayMode ? std::string(proxy.RelayIP, strnlen(proxy.RelayIP, sizeof proxy.RelayIP)) : m_host;
        port = proxy.RelayMode ? proxy.RelayPort : m_port;
    } else {
        host.assign(proxy.ProxyIP, strnlen(proxy.ProxyIP, sizeof proxy.ProxyIP));
        port = proxy.ProxyPort;
    }
    uint32_t address;
    if (ParseDottedAddress(host.c_str(), &address)) {
        if (ConnectToAddress(m_socket.m_hSocket, address, port)) return 1;
        CloseSocket();
        return 0;
    }
    if (host.empty()) {
        CloseSocket();
        return 0;
    }
    // A name is resolved on the connection's connect thread, never on the GUI thread; a name that
    // cannot be resolved comes back as a failed connect notification.
    StartConnectWork([this, host, port] {
        uint32_t resolved = 0;
        int error = 0;
        if (!ResolveAddressUntil(host.c_str(), &resolved, m_connectStop)) error = WSAHOST_NOT_FOUND;
        if (WaitForSingleObject(m_connectStop, 0) == WAIT_OBJECT_0) return;
        if (!error && !ConnectToAddress(m_socket.m_hSocket, resolved, port)) error = WSAGetLastError();
        if (error) m_socket.PostEvent(FD_CONNECT, error);
    });
    return 1;
}

void CHostConnection::StartConnectWork(std::function<void()> work)
{
    StopConnectWork();
    m_connectThread = std::thread(std::move(work));
}

void CHostConnection::StopConnectWork()
{
    if (!m_connectThread.joinable()) return;
    // Every wait of the work ends at the stop event within a few milliseconds.
    SetEvent(m_connectStop);
    m_connectThread.join();
    ResetEvent(m_connectStop);
}

void CHostConnection::StartTunnel(HWND target, WPARAM result, bool proxyHandshake, bool relayConnect)
{
    {
        std::lock_guard<std::mutex> lock(m_tunnelLock);
        m_tunnel = TunnelOutcome();
    }
    // The thread works on copies: the settings and the host may change while it runs.
    const ProxySettings proxy = m_links.proxy;
    const std::string host = m_host;
    const int port = m_port;
    StartConnectWork([this, target, result, proxyHandshake, relayConnect, proxy, host, port] {
        TunnelOutcome outcome;
        if (proxyHandshake) outcome.proxy = ExchangeProxyHandshake(proxy, host, port, &outcome.failure) ? 1 : 0;
        if (relayConnect && outcome.proxy != 0)
            outcome.relay = ExchangeRelayConnect(host, port, &outcome.failure) ? 1 : 0;
        {
            std::lock_guard<std::mutex> lock(m_tunnelLock);
            m_tunnel = outcome;
        }
        if (target && WaitForSingleObject(m_connectStop, 0) != WAIT_OBJECT_0)
            PostMessageA(target, UM_CONNECTED, result, static_cast<LPARAM>(m_kind));
    });
}

int CHostConnection::StartThreads()
{
    StopRequestThread();
    auto* thread = new (std::nothrow) CReqThread;
    if (!thread) return 0;
    thread->SetConnection(this);
    if (!thread->Start()) {
        WaitStopped(thread);
        delete thread;
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        m_reqThread = thread;
    }
    // A link without its receive thread would look connected and never hear an answer.
    if (!m_socket.m_receiveThread && !m_socket.StartReceiveThread()) {
        Disconnect();
        return 0;
    }
    m_connected = true;
    m_queue->SetConnected(true);
    return 1;
}

void CHostConnection::StopRequestThread()
{
    CReqThread* thread;
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        thread = m_reqThread;
        m_reqThread = nullptr;
    }
    if (!thread) return;
    thread->Stop();
    WaitStopped(thread);
    delete thread;
}

int CHostConnection::Disconnect()
{
    m_queue->SetConnected(false);
    // Both threads are told to stop and the link is shut first, so a request thread inside a send
    // and a receive thread inside its answer call both come back; the handle itself is closed only
    // once neither thread can touch it any more.
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        if (m_reqThread) m_reqThread->Stop();
    }
    if (m_socket.m_receiveThread) m_socket.m_receiveThread->Stop();
    if (m_socket.IsOpen()) m_socket.ShutDown(SD_BOTH);
    StopRequestThread();
    CloseSocket();
    m_socket.StopReceiveThread();
    m_connected = false;
    if (m_kind == kQuoteHost && m_frameWindow) SendMessageA(m_frameWindow, UM_CONN_CLOSED, 0, 0);
    return 1;
}

void CHostConnection::AttachFrame(HWND frame, IShellHost& frameShell)
{
    m_frameWindow = frame;
    m_frameShell = &frameShell;
}

void CHostConnection::DetachFrame(HWND frame)
{
    if (m_frameWindow != frame) return;
    m_frameWindow = nullptr;
    m_frameShell = nullptr;
}

void CHostConnection::CloseSocket()
{
    // The connect thread uses the handle too: it ends before the handle goes.
    StopConnectWork();
    // The receive thread reads the socket: it must be gone before the handle is released.
    if (m_socket.m_receiveThread) {
        m_socket.m_receiveThread->Stop();
        if (m_socket.IsOpen()) m_socket.ShutDown(SD_BOTH);
        m_socket.StopReceiveThread();
    }
    // A send of the request thread still uses the handle: the handle goes once that send is back.
    std::unique_lock<std::mutex> lock(m_outLock);
    m_sendDone.wait(lock, [this] { return !m_sending; });
    m_output.clear();
    m_outputSent = 0;
    m_socket.Close();
}

int CHostConnection::SendRequest(const RequestTag& tag, const void* body, size_t n)
{
    const int result = m_queue->SendRequest(tag, body, n);
    if (steptrace::Enabled())
        steptrace::Step("net %d: request of answer type %u %s", m_kind, static_cast<unsigned>(tag.answerType),
                        result != 0                                         ? "refused"
                        : GetRequestClass(tag.answerType) == REQUEST_QUEUED ? "queued"
                                                                            : "to the output");
    return result;
}

int CHostConnection::SendRaw(const uint8_t* frame, size_t length)
{
    bool startedWaiting;
    {
        std::lock_guard<std::mutex> lock(m_outLock);
        if (!m_socket.IsOpen() || m_linkLostPosted) return -1;
        const size_t waiting = m_output.size() - m_outputSent;
        if (length > kOutputRoom - waiting) {
            ReportStalledLinkLocked(WSAENOBUFS);
            return -1;
        }
        startedWaiting = waiting == 0;
        if (startedWaiting) m_outputMoved = GetTickCount();
        m_output.insert(m_output.end(), frame, frame + length);
    }
    // Only the request thread sends: it is woken when the buffer stops being empty, and it goes on
    // by itself while bytes remain.
    if (startedWaiting) {
        std::lock_guard<std::mutex> lock(m_threadLock);
        if (m_reqThread) m_reqThread->WatchOutput();
    }
    return 0;
}

void CHostConnection::ReportStalledLinkLocked(int error)
{
    // Once per link: the close handler on the GUI thread disconnects and reports the link lost.
    if (m_linkLostPosted) return;
    m_linkLostPosted = true;
    m_output.clear();
    m_outputSent = 0;
    m_socket.PostClose(error);
}

bool CHostConnection::FlushOutput()
{
    for (;;) {
        SOCKET s;
        size_t step;
        {
            std::lock_guard<std::mutex> lock(m_outLock);
            if (m_linkLostPosted) return false;
            if (!m_socket.IsOpen() || m_outputSent >= m_output.size()) return true;
            // The bytes leave the buffer's lock before they meet the socket, so a thread that adds to
            // the buffer meanwhile never waits for a send; they stay counted as waiting until sent.
            step = std::min(m_output.size() - m_outputSent, kSendStep);
            std::memcpy(m_sendStep.get(), m_output.data() + m_outputSent, step);
            s = m_socket.m_hSocket;
            m_sending = true;
        }
        const int sent = send(s, reinterpret_cast<const char*>(m_sendStep.get()), static_cast<int>(step), 0);
        const int error = sent == SOCKET_ERROR ? WSAGetLastError() : 0;
        if (steptrace::Enabled()) steptrace::Step("net %d: %d bytes written to the socket", m_kind, sent);
        std::lock_guard<std::mutex> lock(m_outLock);
        m_sending = false;
        m_sendDone.notify_all();
        if (m_linkLostPosted) return false;
        if (m_outputSent >= m_output.size()) return true;  // the buffer was emptied by a close meanwhile
        if (sent == SOCKET_ERROR) {
            if (error != WSAEWOULDBLOCK) {
                ReportStalledLinkLocked(WSAECONNRESET);
                return false;
            }
            // What is gone leaves the buffer now and then, so a slow host does not make it grow.
            if (m_outputSent >= 0x10000 && m_outputSent * 2 >= m_output.size()) {
                m_output.erase(m_output.begin(), m_output.begin() + static_cast<std::ptrdiff_t>(m_outputSent));
                m_outputSent = 0;
            }
            if (GetTickCount() - m_outputMoved < m_stallLimitMs.load()) return true;
            ReportStalledLinkLocked(WSAETIMEDOUT);
            return false;
        }
        m_outputSent += static_cast<size_t>(sent);
        m_outputMoved = GetTickCount();
        if (m_outputSent >= m_output.size()) {
            m_output.clear();
            m_outputSent = 0;
            return true;
        }
    }
}

size_t CHostConnection::PendingOutput()
{
    std::lock_guard<std::mutex> lock(m_outLock);
    return m_output.size() - m_outputSent;
}

int CHostConnection::SendNext() { return m_queue->SendNext(); }

void CHostConnection::OnIdleTick()
{
    if (!m_queue->IsIdle()) return;
    if (steptrace::Enabled() && m_queue->GetQueueLength() > 0)
        steptrace::Step("net %d: the frame's timer wakes the request thread", m_kind);
    WakeRequestThread();
}

void CHostConnection::StopReceiving()
{
    // The receive thread is replaced or deleted only after the request thread has ended.
    if (m_socket.m_receiveThread) m_socket.m_receiveThread->Stop();
}

void CHostConnection::WatchOutput()
{
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (m_reqThread) m_reqThread->WatchOutput();
}

void CHostConnection::WakeRequestThread()
{
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (m_reqThread) m_reqThread->Wake();
}

int CHostConnection::RunningThreads()
{
    int n = 0;
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        if (m_reqThread && WaitForSingleObject(m_reqThread->m_hThread, 0) == WAIT_TIMEOUT) ++n;
    }
    if (m_socket.m_receiveThread && WaitForSingleObject(m_socket.m_receiveThread->m_hThread, 0) == WAIT_TIMEOUT) ++n;
    return n;
}

void CHostConnection::Fail(const char* text)
{
    SetStatusText(text);
    CloseSocket();
}

int CHostConnection::TunnelStepPassed(int TunnelOutcome::*step, const char* timeoutText)
{
    TunnelOutcome outcome;
    {
        std::lock_guard<std::mutex> lock(m_tunnelLock);
        outcome = m_tunnel;
    }
    if (outcome.*step == 1) return 1;
    Fail(outcome.failure ? outcome.failure : timeoutText);
    return 0;
}

int CHostConnection::ProxyHandshake() { return TunnelStepPassed(&TunnelOutcome::proxy, kTextProxyTimeout); }

int CHostConnection::RelayConnect() { return TunnelStepPassed(&TunnelOutcome::relay, kTextRelayTimeout); }

bool CHostConnection::ExchangeProxyHandshake(const ProxySettings& proxy, const std::string& host, int hostPort,
                                             const char** failure)
{
    const bool relay = proxy.RelayMode != 0;
    const std::string target = relay ? std::string(proxy.RelayIP, strnlen(proxy.RelayIP, sizeof proxy.RelayIP)) : host;
    const int port = relay ? proxy.RelayPort : hostPort;
    const SOCKET s = m_socket.m_hSocket;
    uint8_t reply[500];

    if (proxy.SockType == PROXY_SOCKS4) {
        uint32_t address;
        if (!ResolveAddressUntil(target.c_str(), &address, m_connectStop)) {
            *failure = kTextProxyFailed;
            return false;
        }
        const std::vector<uint8_t> request = Socks4Request(address, static_cast<uint16_t>(port));
        if (SocketSendAll(s, request.data(), request.size()) != 0 || !SocketRecvAll(s, reply, 2, m_connectStop)) {
            *failure = kTextProxyTimeout;
            return false;
        }
        if (reply[0] != 0 || reply[1] != 90) {
            *failure = kTextProxyRefused;
            return false;
        }
    } else if (proxy.SockType == PROXY_SOCKS5) {
        const std::vector<uint8_t> greeting = Socks5Greeting();
        if (SocketSendAll(s, greeting.data(), greeting.size()) != 0 || !SocketRecvAll(s, reply, 2, m_connectStop)) {
            *failure = kTextProxyTimeout;
            return false;
        }
        if (reply[0] != 5 || (reply[1] != 0 && reply[1] != 2)) {
            *failure = kTextProxyRefused;
            return false;
        }
        if (reply[1] == 2) {
            std::vector<uint8_t> credentials;
            if (!Socks5Credentials(proxy.ProxyUser, proxy.ProxyPass, &credentials)) {
                *failure = kTextProxyAuthFailed;
                return false;
            }
            if (SocketSendAll(s, credentials.data(), credentials.size()) != 0 ||
                !SocketRecvAll(s, reply, 2, m_connectStop)) {
                *failure = kTextProxyTimeout;
                return false;
            }
            if (reply[0] != 1 || reply[1] != 0) {
                *failure = kTextProxyAuthFailed;
                return false;
            }
        }
        std::vector<uint8_t> request;
        if (!Socks5ConnectRequest(target.c_str(), static_cast<uint16_t>(port), relay, &request)) {
            *failure = kTextProxyRefused;
            return false;
        }
        if (SocketSendAll(s, request.data(), request.size()) != 0 || !SocketRecvAll(s, reply, 5, m_connectStop)) {
            *failure = kTextProxyTimeout;
            return false;
        }
        if (reply[0] != 5 || reply[1] != 0) {
            *failure = kTextProxyRefused;
            return false;
        }
    } else {
        std::string request;
        if (!HttpConnectRequest(target.c_str(), port, proxy, HttpConnectStyle::Handshake, &request)) {
            *failure = kTextProxyBase64Failed;
            return false;
        }
        if (SocketSendAll(s, request.data(), request.size()) != 0 || !SocketRecvAll(s, reply, 36, m_connectStop)) {
            *failure = relay ? kTextRelayTimeout : kTextProxyTimeout;
            return false;
        }
        if (!SaysEstablished(reply, 36)) {
            *failure = relay ? kTextRelayRefused : kTextProxyRefused;
            return false;
        }
        // The rest of the proxy's answer, which ends right behind the 36 bytes.
        RecvOnce(s, reply, sizeof reply, 50, m_connectStop);
    }
    m_socket.m_linkReady = 1;
    return true;
}

bool CHostConnection::ExchangeRelayConnect(const std::string& host, int port, const char** failure)
{
    m_socket.m_linkReady = 0;
    const std::string request = RelayConnectRequest(host.c_str(), port);
    const SOCKET s = m_socket.m_hSocket;
    // The relay expects the text with its terminating zero byte.
    char reply[39];
    if (SocketSendAll(s, request.c_str(), request.size() + 1) != 0 ||
        !SocketRecvAll(s, reply, sizeof reply, m_connectStop)) {
        *failure = kTextRelayTimeout;
        return false;
    }
    if (!SaysEstablished(reply, sizeof reply)) {
        *failure = kTextRelayRefused;
        return false;
    }
    m_socket.m_linkReady = 1;
    return true;
}

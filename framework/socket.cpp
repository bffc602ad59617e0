/*
 * Turns the events of non-blocking sockets into virtual calls on the object that owns each socket.
 * Create and Accept both go through Attach, which enters the object in the map of its thread's
 * hidden window, takes a message number for it and selects its events. The window procedure finds
 * the object by handle, checks the number and calls the matching handler. Close and the destructor
 * go through Detach, which undoes the registration. The map and the counter have no lock, so
 * attaching, selecting and closing belong on one thread.
 */
#include "framework/socket.h"

#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "framework/app.h"
#include "framework/threadstate.h"
#include "framework/wnd.h"

FW_IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

// The hidden window receiving the socket events of one thread. WSAAsyncSelect posts each socket's events
// with the socket's own message from [kFirstNotify, kFirstNotify + kNotifyCount); wParam the socket, lParam
// the event and error (WSAGETSELECTEVENT / WSAGETSELECTERROR).
constexpr UINT kFirstNotify = WM_APP + 0x100;
// The range runs from 0x8100 to 0xBEFF, so it stays below 0xC000, where registered window messages
// begin.
constexpr UINT kNotifyCount = 0x3E00;

class FwSocketWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A message no open socket of the thread uses. They are handed out in turn, so a message still queued
    // for a closed socket is not given to the next one.
    UINT NextMessage();
    // Keyed by handle value; the pointers are not owned. Register adds an entry and Unregister
    // takes it out, so an object must leave the map before it is destroyed, which the destructor
    // does through Close.
    std::map<SOCKET, CAsyncSocket*> sockets;
    UINT next = 0;
};

namespace {

FwSocketWnd* SocketWindow(bool create)
{
    FwThreadState& state = FwGetThreadState();
    if (!state.socketWindow && create) {
        auto* wnd = new FwSocketWnd;
        if (!wnd->CreateEx(0, nullptr, "FwSocketWindow", WS_OVERLAPPED, 0, 0, 0, 0, HWND_MESSAGE, nullptr)) {
            delete wnd;
            return nullptr;
        }
        state.socketWindow = wnd;
    }
    return static_cast<FwSocketWnd*>(state.socketWindow);
}

bool ResolveIPv4(const char* host, UINT port, sockaddr_in& out)
{
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<u_short>(port));
    if (!host || !*host) {
        out.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    unsigned long numeric = ::inet_addr(host);
    if (numeric != INADDR_NONE || std::strcmp(host, "255.255.255.255") == 0) {
        out.sin_addr.s_addr = numeric;
        return true;
    }
    addrinfo hints = {};
    // Limits the results to IPv4, so the cast of ai_addr to sockaddr_in below holds. The first
    // result is taken.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        ::WSASetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    out.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

BOOL AddressText(const sockaddr_in& a, CString& address, UINT& port)
{
    address = ::inet_ntoa(a.sin_addr);
    port = ntohs(a.sin_port);
    return TRUE;
}

}  // namespace

// Walks the range once, starting after the number tried last; after 0xBEFF comes 0x8100 again.
// Returns 0 when all are taken: Register then leaves the socket out of the map and AsyncSelect
// fails with WSAENOBUFS.
UINT FwSocketWnd::NextMessage()
{
    for (UINT tries = 0; tries < kNotifyCount; ++tries) {
        UINT message = kFirstNotify + next;
        next = (next + 1) % kNotifyCount;
        // An accepted socket also holds its listener's number, so that number isn't given out
        // again while the accepted socket is registered, even if the listener has closed.
        bool used = false;
        for (const auto& entry : sockets)
            used = used || entry.second->m_notifyMessage == message || entry.second->m_inheritedMessage == message;
        if (!used) return message;
    }
    return 0;
}

LRESULT FwSocketWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message < kFirstNotify || message >= kFirstNotify + kNotifyCount)
        return CWnd::WindowProc(message, wParam, lParam);
    auto it = sockets.find(static_cast<SOCKET>(wParam));
    if (it == sockets.end()) return 0;  // closed since the event was posted
    CAsyncSocket* socket = it->second;
    // Posted for an earlier socket that had the same handle value.
    if (message != socket->m_notifyMessage && message != socket->m_inheritedMessage) return 0;
    int error = WSAGETSELECTERROR(lParam);
    // A handler may close or delete its socket: after the call neither the object nor the iterator
    // is used again.
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: {
        // Nothing left to read (a second notice for data already taken): no call.
        u_long pending = 0;
        if (!error && ::ioctlsocket(socket->m_hSocket, FIONREAD, &pending) == 0 && pending == 0) break;
        socket->OnReceive(error);
        break;
    }
    case FD_WRITE: socket->OnSend(error); break;
    case FD_OOB: socket->OnOutOfBandData(error); break;
    case FD_ACCEPT: socket->OnAccept(error); break;
    case FD_CONNECT: socket->OnConnect(error); break;
    case FD_CLOSE: socket->OnClose(error); break;
    default: break;
    }
    return 0;
}

CAsyncSocket::~CAsyncSocket() { Close(); }

CAsyncSocket* CAsyncSocket::FromHandle(SOCKET s)
{
    FwSocketWnd* wnd = SocketWindow(false);
    if (!wnd) return nullptr;
    auto it = wnd->sockets.find(s);
    return it == wnd->sockets.end() ? nullptr : it->second;
}

void CAsyncSocket::Register()
{
    FwSocketWnd* wnd = SocketWindow(true);
    if (!wnd) return;
    m_notifyMessage = wnd->NextMessage();
    m_inheritedMessage = 0;
    m_notifyWnd = wnd->m_hWnd;
    if (m_notifyMessage) wnd->sockets[m_hSocket] = this;
}

// Needs m_hSocket still set to find the entry, so callers reset the handle only afterwards.
void CAsyncSocket::Unregister()
{
    m_notifyMessage = m_inheritedMessage = 0;
    m_notifyWnd = nullptr;
    FwSocketWnd* wnd = SocketWindow(false);
    if (!wnd) return;
    auto it = wnd->sockets.find(m_hSocket);
    // The entry goes only if it is this object's own; another object may hold the same handle
    // value.
    if (it != wnd->sockets.end() && it->second == this) wnd->sockets.erase(it);
}

// With port 0 and no address the socket is left unbound, and connect then picks a local port. The
// WSA error of a failed step is kept across the clean-up.
BOOL CAsyncSocket::Create(UINT port, int type, long events, const char* address)
{
    if (m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (!FwSocketInit()) return FALSE;
    SOCKET s = ::socket(AF_INET, type, 0);
    if (s == INVALID_SOCKET) return FALSE;
    if (!Attach(s, events)) {
        // Attach has already let go of the handle, so it is closed directly here; after a failed
        // Bind the object owns it and Close does the work.
        int error = ::WSAGetLastError();
        ::closesocket(s);
        ::WSASetLastError(error);
        return FALSE;
    }
    if ((port != 0 || address) && !Bind(port, address)) {
        int error = ::WSAGetLastError();
        Close();
        ::WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

// Takes ownership of s only on success; on failure the caller still has to close it. Registration
// comes before selection because AsyncSelect needs the message number.
BOOL CAsyncSocket::Attach(SOCKET s, long events)
{
    if (s == INVALID_SOCKET || m_hSocket != INVALID_SOCKET) return FALSE;
    m_hSocket = s;
    Register();
    if (!AsyncSelect(events)) {
        Unregister();
        m_hSocket = INVALID_SOCKET;
        return FALSE;
    }
    return TRUE;
}

// Hands the handle to the caller, who must close it. The socket stays non-blocking, as
// WSAAsyncSelect made it. Events already queued still arrive at the window, which finds no
// matching entry and drops them.
SOCKET CAsyncSocket::Detach()
{
    SOCKET s = m_hSocket;
    if (s != INVALID_SOCKET) {
        FwSocketWnd* wnd = SocketWindow(false);
        if (wnd) ::WSAAsyncSelect(s, wnd->m_hWnd, 0, 0);
        Unregister();
    }
    m_hSocket = INVALID_SOCKET;
    return s;
}

void CAsyncSocket::Close()
{
    SOCKET s = Detach();
    if (s != INVALID_SOCKET) ::closesocket(s);
}

BOOL CAsyncSocket::AsyncSelect(long events)
{
    FwSocketWnd* wnd = SocketWindow(true);
    if (!wnd) {
        ::WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    if (!m_notifyMessage) {
        ::WSASetLastError(m_hSocket == INVALID_SOCKET ? WSAENOTSOCK : WSAENOBUFS);
        return FALSE;
    }
    m_events = events;
    // Replaces the socket's earlier selection, so events must name the whole wanted set, not just
    // additions. It also puts the socket in non-blocking mode.
    return ::WSAAsyncSelect(m_hSocket, wnd->m_hWnd, m_notifyMessage, events) != SOCKET_ERROR;
}

BOOL CAsyncSocket::PostEvent(long event, int errorCode)
{
    // Read once: the owner closes the socket only on its own thread.
    const SOCKET s = m_hSocket;
    const UINT message = m_notifyMessage;
    const HWND wnd = m_notifyWnd;
    if (s == INVALID_SOCKET || !message || !wnd) {
        ::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    // The message takes the same path through WindowProc as Winsock's own, so FD_READ with error 0
    // is dropped when the socket has nothing to read.
    return ::PostMessageA(wnd, message, static_cast<WPARAM>(s), WSAMAKESELECTREPLY(event, errorCode));
}

BOOL CAsyncSocket::Connect(const char* host, UINT port)
{
    sockaddr_in a;
    if (!ResolveIPv4(host, port, a)) return FALSE;
    if (a.sin_addr.s_addr == htonl(INADDR_ANY)) {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    return Connect(reinterpret_cast<const SOCKADDR*>(&a), sizeof a);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* address, int length)
{
    return ::connect(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Bind(UINT port, const char* address)
{
    sockaddr_in a;
    if (!ResolveIPv4(address, port, a)) return FALSE;
    return ::bind(m_hSocket, reinterpret_cast<const SOCKADDR*>(&a), sizeof a) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int backlog) { return ::listen(m_hSocket, backlog) != SOCKET_ERROR; }

// A failed accept leaves connected untouched. FD_ACCEPT is left out of its selection because a
// connected socket has no incoming connections of its own.
BOOL CAsyncSocket::Accept(CAsyncSocket& connected, SOCKADDR* address, int* length)
{
    if (connected.m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    SOCKET s = ::accept(m_hSocket, address, length);
    if (s == INVALID_SOCKET) return FALSE;
    // The accepted socket inherits the listener's selection; it is set again for its new owner.
    if (!connected.Attach(s, kAllEvents & ~FD_ACCEPT)) {
        int error = ::WSAGetLastError();
        ::closesocket(s);
        ::WSASetLastError(error);
        return FALSE;
    }
    // Events Winsock posted for it before it was selected again came with the listener's message.
    connected.m_inheritedMessage = m_notifyMessage;
    return TRUE;
}

int CAsyncSocket::Send(const void* data, int length, int flags)
{
    return ::send(m_hSocket, static_cast<const char*>(data), length, flags);
}

int CAsyncSocket::Receive(void* buffer, int length, int flags)
{
    return ::recv(m_hSocket, static_cast<char*>(buffer), length, flags);
}

BOOL CAsyncSocket::ShutDown(int how) { return ::shutdown(m_hSocket, how) != SOCKET_ERROR; }

BOOL CAsyncSocket::GetSockName(CString& address, UINT& port) const
{
    sockaddr_in a = {};
    int length = sizeof a;
    if (::getsockname(m_hSocket, reinterpret_cast<SOCKADDR*>(&a), &length) == SOCKET_ERROR) return FALSE;
    return AddressText(a, address, port);
}

BOOL CAsyncSocket::GetPeerName(CString& address, UINT& port) const
{
    sockaddr_in a = {};
    int length = sizeof a;
    if (::getpeername(m_hSocket, reinterpret_cast<SOCKADDR*>(&a), &length) == SOCKET_ERROR) return FALSE;
    return AddressText(a, address, port);
}

BOOL CAsyncSocket::SetSockOpt(int option, const void* value, int length, int level)
{
    return ::setsockopt(m_hSocket, level, option, static_cast<const char*>(value), length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockOpt(int option, void* value, int* length, int level) const
{
    return ::getsockopt(m_hSocket, level, option, static_cast<char*>(value), length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(long command, DWORD* argument)
{
    // The argument is read and written back for every command, so it must not be null, even when
    // the command takes no value.
    u_long value = *argument;
    int r = ::ioctlsocket(m_hSocket, command, &value);
    *argument = value;
    return r != SOCKET_ERROR;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

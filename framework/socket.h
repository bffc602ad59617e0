// CAsyncSocket: a non-blocking Windows socket whose events arrive as virtual calls on the thread that made it.
// Each GUI thread with sockets has one hidden notification window; WSAAsyncSelect posts the socket's events
// to it, and the window hands each to the object that owns the socket (a per-thread socket map). Each socket
// gets its own notification message, so events of a socket closed in the meantime are dropped, even when a
// new socket already has the same handle value.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "framework/object.h"
#include "framework/text.h"

class CAsyncSocket : public CObject {
    FW_DECLARE_DYNAMIC(CAsyncSocket)
public:
    CAsyncSocket() = default;
    ~CAsyncSocket() override;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

    // A socket bound to `port` on `address` (any address when null); events selected by `events`.
    BOOL Create(UINT port = 0, int type = SOCK_STREAM, long events = kAllEvents, const char* address = nullptr);
    BOOL Attach(SOCKET s, long events = kAllEvents);
    SOCKET Detach();
    void Close();
    BOOL AsyncSelect(long events = kAllEvents);

    // FALSE with GetLastError() == WSAEWOULDBLOCK while the connection is being made; OnConnect reports it.
    // `host` is a dotted address or a name (resolved now, blocking).
    BOOL Connect(const char* host, UINT port);
    BOOL Connect(const SOCKADDR* address, int length);
    BOOL Bind(UINT port, const char* address = nullptr);
    BOOL Listen(int backlog = 5);
    // Takes a pending connection into `connected`, which must not hold a socket yet.
    BOOL Accept(CAsyncSocket& connected, SOCKADDR* address = nullptr, int* length = nullptr);
    int Send(const void* data, int length, int flags = 0);
    int Receive(void* buffer, int length, int flags = 0);
    BOOL ShutDown(int how = 1 /* sends */);
    BOOL GetSockName(CString& address, UINT& port) const;
    BOOL GetPeerName(CString& address, UINT& port) const;
    BOOL SetSockOpt(int option, const void* value, int length, int level = SOL_SOCKET);
    BOOL GetSockOpt(int option, void* value, int* length, int level = SOL_SOCKET) const;
    BOOL IOCtl(long command, DWORD* argument);
    static int GetLastError() { return ::WSAGetLastError(); }
    // From any thread, while the socket is open: queues `event` (FD_READ, FD_CLOSE, ...) with `errorCode` as if
    // Winsock had reported it; its handler runs on the socket's thread, unless the socket is closed by then.
    BOOL PostEvent(long event, int errorCode = 0);

    // Events; errorCode is 0 or the WSA error of the event.
    virtual void OnReceive(int errorCode);
    virtual void OnSend(int errorCode);
    virtual void OnOutOfBandData(int errorCode);
    virtual void OnAccept(int errorCode);
    virtual void OnConnect(int errorCode);
    virtual void OnClose(int errorCode);

    // The object owning socket `s` on this thread, or null.
    static CAsyncSocket* FromHandle(SOCKET s);
    operator SOCKET() const { return m_hSocket; }

    SOCKET m_hSocket = INVALID_SOCKET;

private:
    friend class FwSocketWnd;
    void Register();
    void Unregister();
    long m_events = 0;
    UINT m_notifyMessage = 0;     // this socket's notification message on its thread's window
    UINT m_inheritedMessage = 0;  // an accepted socket's: the listener's, which Winsock used until it was set again
    HWND m_notifyWnd = nullptr;
};

// A small asynchronous socket: Winsock reports its events (WSAAsyncSelect) to a hidden window of
// the thread that created it, and that window calls the socket's handlers on the same thread.
// The host connection builds on it; it keeps to the shape of the class library's asynchronous
// socket (Create, Connect, Receive, Send, Close, OnReceive/OnSend/OnConnect/OnClose), so the
// connection can move onto that socket without changes to its own code.
#pragma once

#include <winsock2.h>
#include <windows.h>

class CNotifySocket {
public:
    CNotifySocket();
    virtual ~CNotifySocket();
    CNotifySocket(const CNotifySocket&) = delete;
    CNotifySocket& operator=(const CNotifySocket&) = delete;

    // A stream socket on any local port with notifications for the given FD_ events. False with
    // WSAGetLastError set when it cannot be created.
    bool Create(long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
    // Starts a connect to a dotted address or a name. True when it connected at once; false with
    // WSAGetLastError set otherwise (WSAEWOULDBLOCK: the outcome comes to OnConnect).
    bool Connect(const char* host, int port);
    int Receive(void* buffer, int length);
    int Send(const void* data, int length);
    // Ends the notifications and closes the handle; notifications already queued are dropped.
    void Close();
    // From any thread: the socket's close handler runs on its own thread as if the link had closed
    // with this error.
    void PostClose(int error);

    SOCKET Handle() const { return m_socket; }
    bool IsOpen() const { return m_socket != INVALID_SOCKET; }

protected:
    virtual void OnReceive(int error) { (void)error; }
    virtual void OnSend(int error) { (void)error; }
    virtual void OnConnect(int error) { (void)error; }
    virtual void OnClose(int error) { (void)error; }

private:
    static LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static HWND SinkWindow();

    SOCKET m_socket;
    UINT m_message;   // the notification message of this socket's life; a later socket gets another
};

/*
 * Turns Winsock's window messages into calls of virtual handlers. Create opens a socket, takes the
 * next message number from a rotating range, has WSAAsyncSelect post that number to one shared
 * window, and records the object in a map under it. SinkProc finds the object by message number,
 * checks the handle and calls the handler for the event. Close takes the object out of the map,
 * and the destructor calls it, so the map holds no pointer to a destroyed socket.
 */
#include "net/notify_socket.h"

#include <map>

#include "net/socket_loops.h"

namespace {

// Each socket gets its own notification message, so a notification still queued for a closed
// socket never reaches a new socket that happens to get the same handle value.
const UINT kFirstMessage = WM_USER + 0x100;
// With WM_USER at 0x400 the numbers run from 0x500 to 0x64FF, which stays below WM_APP (0x8000).
const UINT kMessageCount = 0x6000;

const char kSinkClass[] = "ZexSocketSink";

struct SinkState {
    HWND window = nullptr;
    UINT nextMessage = 0;
    std::map<UINT, CNotifySocket*> sockets;
};

// Sockets are created, used and closed on the GUI thread only.
SinkState& Sink()
{
    static SinkState state;
    return state;
}

}  // namespace

CNotifySocket::CNotifySocket() : m_socket(INVALID_SOCKET), m_message(0)
{
}

CNotifySocket::~CNotifySocket()
{
    Close();
}

HWND CNotifySocket::SinkWindow()
{
    SinkState& sink = Sink();
    // The window is shared by later sockets and made again if it has been destroyed.
    if (sink.window && IsWindow(sink.window))
        return sink.window;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SinkProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kSinkClass;
    // The result is not checked: when the window is made a second time the class already exists,
    // and CreateWindowExA needs just its name.
    RegisterClassA(&wc);
    sink.window = CreateWindowExA(0, kSinkClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    return sink.window;
}

bool CNotifySocket::Create(long events)
{
    // Calling Create on an open object drops the old socket first; otherwise its handle and map
    // entry would be lost.
    Close();
    HWND window = SinkWindow();
    if (!window) {
        WSASetLastError(WSAENOBUFS);
        return false;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        return false;
    SinkState& sink = Sink();
    const UINT message = kFirstMessage + sink.nextMessage;
    // The number is used up even if the next step fails. After offset 0x5FFF the count starts
    // again at 0.
    sink.nextMessage = (sink.nextMessage + 1) % kMessageCount;
    if (WSAAsyncSelect(s, window, message, events) != 0) {
        // closesocket may change the last error, so the code is kept and put back for the caller.
        const int error = WSAGetLastError();
        closesocket(s);
        WSASetLastError(error);
        return false;
    }
    m_socket = s;
    m_message = message;
    sink.sockets[message] = this;
    return true;
}

bool CNotifySocket::Connect(const char* host, int port)
{
    uint32_t address;
    if (!ResolveAddress(host, &address)) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    to.sin_addr.s_addr = address;
    // WSAAsyncSelect made the socket non-blocking, so connect returns without waiting.
    return connect(m_socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

int CNotifySocket::Receive(void* buffer, int length)
{
    return recv(m_socket, static_cast<char*>(buffer), length, 0);
}

int CNotifySocket::Send(const void* data, int length)
{
    return send(m_socket, static_cast<const char*>(data), length, 0);
}

void CNotifySocket::Close()
{
    if (m_socket == INVALID_SOCKET)
        return;
    SinkState& sink = Sink();
    if (sink.window)
        WSAAsyncSelect(m_socket, sink.window, 0, 0);
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    // Cancelling the notifications doesn't remove messages already queued; erasing the entry makes
    // SinkProc ignore them. This needs m_message, so it is cleared afterwards.
    sink.sockets.erase(m_message);
    m_message = 0;
}

void CNotifySocket::PostClose(int error)
{
    // The socket and its message are read once; a notification for a socket closed meanwhile is
    // dropped by the sink.
    const SOCKET s = m_socket;
    const UINT message = m_message;
    HWND window = Sink().window;
    // Packed as Winsock does it, event in the low word and error in the high word, so SinkProc
    // treats it like a real close.
    if (s != INVALID_SOCKET && window)
        PostMessageA(window, message, static_cast<WPARAM>(s), WSAMAKESELECTREPLY(FD_CLOSE, error));
}

LRESULT CALLBACK CNotifySocket::SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message < kFirstMessage || message >= kFirstMessage + kMessageCount)
        return DefWindowProcA(window, message, wParam, lParam);
    SinkState& sink = Sink();
    auto it = sink.sockets.find(message);
    if (it == sink.sockets.end() || it->second->m_socket != static_cast<SOCKET>(wParam))
        return 0;
    // The object isn't touched after its handler returns, so a handler may close the socket.
    CNotifySocket* socket = it->second;
    const int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ:
        socket->OnReceive(error);
        break;
    case FD_WRITE:
        socket->OnSend(error);
        break;
    case FD_CONNECT:
        socket->OnConnect(error);
        break;
    case FD_CLOSE:
        socket->OnClose(error);
        break;
    default:
        break;
    }
    return 0;
}

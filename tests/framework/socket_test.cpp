// Asynchronous sockets on the GUI thread: an echo over the loopback through a listener and two sockets, and a
// peer's close seen as OnClose; threads of the class library.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/socket.h"
#include "test_support.h"

namespace {

// Sends back whatever it receives.
class EchoSocket : public CAsyncSocket {
public:
    int closes = 0;
    void OnReceive(int) override
    {
        char buf[256];
        int n = Receive(buf, sizeof buf);
        if (n > 0) Send(buf, n);
    }
    void OnClose(int) override { ++closes; }
};

class Listener : public CAsyncSocket {
public:
    EchoSocket* server = nullptr;
    void OnAccept(int error) override
    {
        if (!error && server) Accept(*server);
    }
};

class ClientSocket : public CAsyncSocket {
public:
    int connectError = -1;
    bool closed = false;
    int closeError = -1;
    std::string received;
    DWORD threadId = 0;
    void OnConnect(int error) override
    {
        connectError = error;
        threadId = GetCurrentThreadId();
    }
    void OnReceive(int) override
    {
        char buf[256];
        int n = Receive(buf, sizeof buf);
        if (n > 0) received.append(buf, static_cast<size_t>(n));
    }
    void OnClose(int error) override
    {
        closed = true;
        closeError = error;
    }
};

TEST(AsyncSocket, EchoOverLoopbackAndPeerClose)
{
    ASSERT_TRUE(FwSocketInit());
    Listener listener;
    EchoSocket server;
    listener.server = &server;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    CString address;
    UINT port = 0;
    ASSERT_TRUE(listener.GetSockName(address, port));
    EXPECT_EQ(address, "127.0.0.1");
    ASSERT_NE(port, 0u);

    ClientSocket client;
    ASSERT_TRUE(client.Create());
    if (!client.Connect("127.0.0.1", port)) {
        ASSERT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    }
    ASSERT_TRUE(PumpUntil([&] { return client.connectError == 0 && server.m_hSocket != INVALID_SOCKET; }));
    EXPECT_EQ(client.threadId, GetCurrentThreadId());  // events arrive on the creating thread
    EXPECT_EQ(CAsyncSocket::FromHandle(client.m_hSocket), &client);

    const std::string message = "行情请求 600000";
    ASSERT_EQ(client.Send(message.data(), static_cast<int>(message.size())), static_cast<int>(message.size()));
    ASSERT_TRUE(PumpUntil([&] { return client.received == message; }));

    // The server side goes away: the client sees it as OnClose.
    server.Close();
    ASSERT_TRUE(PumpUntil([&] { return client.closed; }));
    EXPECT_EQ(client.closeError, 0);
    client.Close();
    EXPECT_EQ(CAsyncSocket::FromHandle(client.m_hSocket), nullptr);
    listener.Close();
}

TEST(AsyncSocket, ConnectionRefusedIsReportedToOnConnect)
{
    ASSERT_TRUE(FwSocketInit());
    // A port with nobody listening: take one from a socket that is closed again.
    CAsyncSocket probe;
    ASSERT_TRUE(probe.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents, "127.0.0.1"));
    CString address;
    UINT port = 0;
    probe.GetSockName(address, port);
    probe.Close();

    ClientSocket client;
    ASSERT_TRUE(client.Create());
    client.Connect("127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([&] { return client.connectError != -1; }));
    EXPECT_NE(client.connectError, 0);
    EXPECT_FALSE(client.Connect("no.such.host.invalid", 80));
}

// A plain listening socket on the loopback; its port in `port`.
SOCKET PlainListener(UINT& port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof at;
    bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    listen(s, 5);
    getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
    port = ntohs(at.sin_port);
    return s;
}

TEST(AsyncSocket, EventsOfAClosedSocketNeverReachTheNextSocketWithItsHandle)
{
    ASSERT_TRUE(FwSocketInit());
    UINT port = 0;
    SOCKET listener = PlainListener(port);
    ClientSocket first;
    ASSERT_TRUE(first.Create());
    first.Connect("127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([&] { return first.connectError == 0; }));
    SOCKET peer = accept(listener, nullptr, nullptr);
    ASSERT_NE(peer, INVALID_SOCKET);
    ASSERT_TRUE(PumpUntil([] {
        MSG msg;
        return !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }));

    // The peer closes: Winsock queues the close event, and the socket is closed before it is handled.
    closesocket(peer);
    const SOCKET handle = first.m_hSocket;
    bool queued = false;
    const DWORD start = GetTickCount();
    while (!queued && GetTickCount() - start < 5000) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            continue;
        }
        queued = msg.wParam == static_cast<WPARAM>(handle) && WSAGETSELECTEVENT(msg.lParam) == FD_CLOSE;
        if (!queued && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    ASSERT_TRUE(queued);
    ASSERT_FALSE(first.closed);
    first.Close();

    // The next socket gets the same handle value; the old event must not reach it.
    ClientSocket second;
    ASSERT_TRUE(second.Create());
    ASSERT_EQ(second.m_hSocket, handle);
    second.Connect("127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([&] { return second.connectError == 0; }));
    EXPECT_FALSE(second.closed);
    EXPECT_FALSE(first.closed);
    second.Close();
    closesocket(listener);
}

TEST(AsyncSocket, EventPostedFromAnotherThreadRunsOnTheSocketsThread)
{
    ASSERT_TRUE(FwSocketInit());
    UINT port = 0;
    SOCKET listener = PlainListener(port);
    ClientSocket client;
    ASSERT_TRUE(client.Create());
    client.Connect("127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([&] { return client.connectError == 0; }));

    DWORD closedOn = 0;
    struct Closing : ClientSocket {
        DWORD* closedOn = nullptr;
        void OnClose(int error) override
        {
            ClientSocket::OnClose(error);
            *closedOn = GetCurrentThreadId();
        }
    };
    Closing closing;
    closing.closedOn = &closedOn;
    ASSERT_TRUE(closing.Create());
    closing.Connect("127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([&] { return closing.connectError == 0; }));

    BOOL posted = FALSE;
    std::thread([&] { posted = closing.PostEvent(FD_CLOSE, WSAENOBUFS); }).join();
    EXPECT_TRUE(posted);
    ASSERT_TRUE(PumpUntil([&] { return closing.closed; }));
    EXPECT_EQ(closing.closeError, WSAENOBUFS);
    EXPECT_EQ(closedOn, GetCurrentThreadId());
    EXPECT_FALSE(client.closed);

    // Posted, then closed before it is handled: dropped. A closed socket posts nothing.
    ASSERT_TRUE(client.PostEvent(FD_CLOSE));
    client.Close();
    EXPECT_FALSE(client.PostEvent(FD_CLOSE));
    closing.Close();
    ASSERT_TRUE(PumpUntil([] {
        MSG msg;
        return !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }));
    EXPECT_FALSE(client.closed);
    closesocket(listener);
}

// ----- threads -----

std::atomic<int> g_workerRan{0};

UINT Worker(void* param)
{
    g_workerRan = *static_cast<int*>(param);
    return 7;
}

std::atomic<int> g_uiThreadSteps{0};

class CountingThread : public CWinThread {
public:
    BOOL InitInstance() override
    {
        g_uiThreadSteps |= 1;
        // Ask for the quit now, so that Run's loop ends by itself.
        PostQuitMessage(3);
        return TRUE;
    }
    int ExitInstance() override
    {
        g_uiThreadSteps |= 2;
        return CWinThread::ExitInstance();
    }
    ~CountingThread() override { g_uiThreadSteps |= 4; }
};

TEST(Threads, WorkerAndAutoDeletingThread)
{
    int value = 99;
    CWinThread* worker = FwBeginThread(Worker, &value, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(worker, nullptr);
    worker->m_bAutoDelete = FALSE;
    worker->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(worker->m_hThread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(worker->m_hThread, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(g_workerRan, 99);
    delete worker;

    // InitInstance, Run, ExitInstance, then the object deletes itself.
    FwBeginThread(new CountingThread);
    PumpUntil([] { return g_uiThreadSteps == 7; }, 5000);
    EXPECT_EQ(g_uiThreadSteps, 7);
}

}  // namespace

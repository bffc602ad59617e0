// The live host connection against the stand-in quote host on the loopback: answers reach a window
// as UM_SERVER_ANSWER in order, an answer read as soon as the one before it is handled, the send
// classes with 8 requests in flight, a queued request sent without the frame's timer, a host that closes in the middle of an answer, the proxy and relay
// handshakes of an asynchronous connect, and 100 connects and closes that leave no thread or handle
// behind.
#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "app/command_ids.h"
#include "core/message_box.h"
#include "net/host_connection.h"
#include "net/proxy_connect.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/loopback_util.h"
#include "tools/quote_host/quote_host.h"
#include "tools/quote_host/test_proxy.h"
#include "tests/harness/answer_probe.h"
#include "tests/harness/scoped_value.h"

namespace {

using quotehost::CQuoteHost;
using quotehost::CTestProxy;
using quotehost::ProxyKind;

const uint16_t kEchoCode = 0x0BEE;    // answered with its sequence number and a marker inside
const uint16_t kRefuseCode = 0x0BAD;  // answered with the host's refusal text

struct Answer {
    int kind;
    uint16_t answerType;
    uint16_t requestId;
    std::string body;
};

// What the test window saw.
struct Seen {
    std::vector<Answer> answers;
    std::vector<std::string> hostErrors;
    std::vector<std::pair<UINT, LPARAM>> events;  // every other connection message
    std::vector<WPARAM> connectResults;
    int completed = 0;  // connects completed by the window (handshake and threads)
    int failed = 0;
    bool pageAnswers = true;  // the window lets the parked page request go out like the quote table
    std::function<void()> onAnswer;

    int Count(UINT message, LPARAM lParam) const
    {
        int n = 0;
        for (const auto& e : events) n += e.first == message && e.second == lParam;
        return n;
    }
};
Seen* TheSeen = nullptr;

// The links of the running test, on which its window completes a connect.
CHostLinks* TheLinks = nullptr;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Seen& seen = *TheSeen;
    switch (message) {
    case UM_SERVER_ANSWER: {
        const HostAnswer& buffer = *AnswerFromParam(lParam);
        EXPECT_EQ(buffer.kind, static_cast<int>(wParam));
        seen.answers.push_back({static_cast<int>(wParam), buffer.header.answerType, buffer.header.requestId,
                                std::string(reinterpret_cast<const char*>(buffer.body), buffer.length)});
        if (seen.pageAnswers && GetRequestClass(buffer.header.answerType) == REQUEST_COALESCED)
            TheLinks->Connection(static_cast<int>(wParam))->Queue().OnPageAnswer(buffer.header.priority);
        if (seen.onAnswer) seen.onAnswer();
        return 0;
    }
    case UM_DS_ERROR: seen.hostErrors.push_back(reinterpret_cast<const char*>(lParam)); return 0;
    case UM_CONNECTED:
        seen.connectResults.push_back(wParam);
        if (TheLinks->CompleteConnect(static_cast<int>(lParam), static_cast<int>(wParam)) &&
            TheLinks->Connection(static_cast<int>(lParam))->StartThreads())
            ++seen.completed;
        else
            ++seen.failed;
        return 0;
    case UM_CONN_LOST:
    case UM_CONN_CLOSED:
    case UM_START_RECONNECT_TIMER:
    case UM_LOGIN_ENABLE:
    case UM_CONNECT_FAILED: seen.events.push_back({message, lParam}); return 0;
    case WM_COMMAND: seen.events.push_back({WM_COMMAND, static_cast<LPARAM>(wParam)}); return 0;
    case WM_TIMER:
        // The main frame's 100 ms timer.
        for (int kind : {kQuoteHost, kExtMarketHost})
            if (CHostConnection* connection = TheLinks->Connection(kind)) connection->OnIdleTick();
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

int CountThreads()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int n = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        n += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return n;
}

DWORD CountHandles()
{
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return n;
}

// A listener on the loopback for a peer that accepts and then never reads or writes; receiveBuffer,
// when given, is the accepted socket's small receive buffer. *at receives its address.
SOCKET SilentListener(sockaddr_in* at, int receiveBuffer = 0)
{
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    at->sin_family = AF_INET;
    at->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at->sin_port = 0;
    int size = sizeof *at;
    if (receiveBuffer)
        setsockopt(listener, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                   sizeof receiveBuffer);
    if (bind(listener, reinterpret_cast<sockaddr*>(at), sizeof *at) != 0 || listen(listener, 1) != 0) {
        closesocket(listener);
        return INVALID_SOCKET;
    }
    getsockname(listener, reinterpret_cast<sockaddr*>(at), &size);
    return listener;
}

std::string MessageBoxText;
int RecordMessageBox(HWND, const char* text, const char*, unsigned)
{
    MessageBoxText = text;
    return 1;
}

class HostConnectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        TheLinks = &links;
        TheSeen = &seen;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexAnswerTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "answers", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_TRUE(window);
        SetTimer(window, 4, 100, nullptr);
        links.answerWindow = window;
        links.loginDialog = window;
        links.proxy = ProxySettings{};
        shell->answerWindow = window;
        shell->answerMessage = UM_SERVER_ANSWER;
        shell->hostErrorMessage = UM_DS_ERROR;
        shell->message = RecordMessageBox;
        shell->connectCommand = [this] { PostMessageA(window, WM_COMMAND, kConnectHostCommand, 0); };

        host = std::make_unique<CQuoteHost>();
        host->SetHandler(kEchoCode, [this](CQuoteHost&, const quotehost::Request& request, std::vector<uint8_t>* body) {
            // Held while the test holds echoes: the answer cannot come, however long the test itself is held up.
            const DWORD start = GetTickCount();
            while (holdEchoes && GetTickCount() - start < ScaledDeadline(30000)) Sleep(5);
            const std::string text = "answer " + std::to_string(request.number) + std::string("\xB1\xCB\x74\x00", 4) +
                                     std::string(2000, 'z');
            body->assign(text.begin(), text.end());
            return true;
        });
        host->SetHandler(kRefuseCode, [](CQuoteHost&, const quotehost::Request&, std::vector<uint8_t>* body) {
            const char text[] = "\xF8\xF8\xF8\xF8no such market";
            body->assign(text, text + sizeof text);
            return true;
        });
        ASSERT_TRUE(host->Start());
        connection = &links.Open(kQuoteHost, TheTestShell);
        connection->SetHost("127.0.0.1", host->Port());
    }

    void TearDown() override
    {
        links.Close();
        TheLinks = nullptr;
        connection = nullptr;
        host.reset();
        links.answerWindow = nullptr;
        links.loginDialog = nullptr;
        LiveState().mainFrameAlive = false;
        LiveState().closedDayFlag = false;
        DestroyWindow(window);
        TheSeen = nullptr;
    }

    void ConnectAndWait()
    {
        const int before = seen.completed;
        ASSERT_EQ(connection->Connect(), 1);
        ASSERT_TRUE(PumpUntil([&] { return seen.completed > before || seen.failed; }));
        ASSERT_EQ(seen.failed, 0) << connection->GetStatusText();
        ASSERT_TRUE(connection->IsConnected());
    }

    int Send(uint16_t answerType, uint16_t code, uint8_t priority = 1, uint16_t requestId = 0)
    {
        return connection->SendRequest(RequestTag{requestId, answerType, priority}, &code, sizeof code);
    }

    void Switch(const std::function<void(quotehost::Switches&)>& change)
    {
        quotehost::Switches switches = host->GetSwitches();
        change(switches);
        host->SetSwitches(switches);
    }

    WinsockScope winsock;
    ShellAnswers shell;
    CHostLinks links;
    Seen seen;
    HWND window = nullptr;
    std::atomic<bool> holdEchoes{false};  // before the host, whose threads read it
    std::unique_ptr<CQuoteHost> host;
    CHostConnection* connection = nullptr;
};

TEST_F(HostConnectionTest, AnswersReachTheWindowInOrder)
{
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        seen.answers.clear();
        Switch([&](quotehost::Switches& s) { s.compress = compress; });
        ConnectAndWait();
        EXPECT_EQ(connection->Connect(), 1);  // connected already: nothing changes
        // Queued requests go one at a time; direct ones at once, between them.
        for (uint16_t i = 1; i <= 12; ++i) ASSERT_EQ(Send(MakeUnitAnswerType(0, i), kEchoCode, 1, i), 0);
        ASSERT_EQ(Send(100, kEchoCode, 1, 100), 0);
        ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 13; }));
        std::vector<uint16_t> queuedOrder;
        for (const Answer& a : seen.answers) {
            EXPECT_EQ(a.kind, kQuoteHost);
            ASSERT_EQ(a.body.size(), 2000 + 4 + a.body.find('\xB1'));
            EXPECT_EQ(a.body.compare(a.body.find('\xB1'), 4, std::string("\xB1\xCB\x74\x00", 4)), 0);
            if (a.answerType >= 256) queuedOrder.push_back(a.requestId);
        }
        EXPECT_EQ(queuedOrder, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        EXPECT_EQ(connection->GetQueueLength(), 0);

        // A refusal goes to the window as UM_DS_ERROR with the text behind the 4 bytes.
        ASSERT_EQ(Send(100, kRefuseCode), 0);
        ASSERT_TRUE(PumpUntil([&] { return seen.hostErrors.size() == (compress ? 2u : 1u); }));
        EXPECT_EQ(seen.hostErrors.back(), "no such market");
        EXPECT_EQ(seen.answers.size(), 13u);
        connection->Disconnect();
        EXPECT_FALSE(connection->IsConnected());
    }
}

TEST_F(HostConnectionTest, SendClassesWithEightOutstanding)
{
    ConnectAndWait();
    Switch([](quotehost::Switches& s) { s.delayMs = 150; });
    CSendQueue& queue = connection->Queue();

    // Direct requests: 8 in flight, the ninth refused, a forced page request refused while no
    // answer has come.
    for (uint16_t i = 0; i < 8; ++i) ASSERT_EQ(Send(static_cast<uint16_t>(100 + i), kEchoCode), 0);
    EXPECT_EQ(queue.GetOutstanding(), 8);
    EXPECT_EQ(Send(120, kEchoCode), -1);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 1, 2), -1);
    ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 8; }));
    EXPECT_EQ(queue.GetOutstanding(), 0);
    EXPECT_TRUE(queue.IsAnswered());
    // With the answered flag set, a forced page request is sent even beside others in flight.
    EXPECT_EQ(Send(kPageRefreshAnswerType, 2, 2), 0);
    ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 9; }));

    // Three page refreshes at once: the first goes out, the third replaces the second in the slot
    // and goes out after the first answer.
    seen.answers.clear();
    const size_t before = host->SeenCodes().size();
    EXPECT_EQ(Send(kPageRefreshAnswerType, 11), 0);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 12), 0);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 13), 0);
    EXPECT_EQ(queue.GetOutstanding(), 2);
    EXPECT_EQ(queue.GetSlotState(), CSendQueue::SLOT_PARKED);
    ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 2; }));
    Pump(300);
    const std::vector<uint16_t> codes = host->SeenCodes();
    EXPECT_EQ(std::vector<uint16_t>(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end()),
              (std::vector<uint16_t>{11, 13}));
    EXPECT_EQ(queue.GetSlotState(), CSendQueue::SLOT_FREE);
    EXPECT_EQ(queue.GetOutstanding(), 0);

    // Queued requests: only one is on the wire at a time. The first answer is held until the test has seen
    // that the other two stay queued.
    Switch([](quotehost::Switches& s) { s.delayMs = 0; });
    holdEchoes = true;
    seen.answers.clear();
    const int requestsBefore = host->RequestCount();
    for (uint16_t i = 0; i < 3; ++i) ASSERT_EQ(Send(300, kEchoCode), 0);
    ASSERT_TRUE(PumpUntil([&] { return host->RequestCount() == requestsBefore + 1; }));
    Pump(80);
    EXPECT_EQ(host->RequestCount(), requestsBefore + 1);
    EXPECT_EQ(connection->GetQueueLength(), 2);
    holdEchoes = false;
    ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 3; }));

    // A full queue keeps 128 requests; the 129th is dropped.
    connection->Disconnect();
    Switch([](quotehost::Switches& s) { s.delayMs = 0; });
    ConnectAndWait();
    seen.answers.clear();
    Switch([](quotehost::Switches& s) { s.delayMs = 2000; });
    ASSERT_EQ(Send(300, kEchoCode), 0);
    ASSERT_TRUE(PumpUntil([&] { return connection->GetQueueLength() == 0; }));
    for (int i = 0; i < 128; ++i) ASSERT_EQ(Send(300, kEchoCode), 0);
    EXPECT_EQ(Send(300, kEchoCode), -1);
    EXPECT_EQ(connection->GetQueueLength(), 128);
    connection->TruncateQueue(0);
    EXPECT_EQ(connection->GetQueueLength(), 0);
}

// A unit's request (a queued one) leaves when it is queued, not at the frame's next timer tick: with the
// timer stopped, the host still gets it, and the next one after its answer.
TEST_F(HostConnectionTest, AQueuedRequestLeavesWithoutTheFramesTimer)
{
    ConnectAndWait();
    ASSERT_TRUE(KillTimer(window, 4));
    const int requestsBefore = host->RequestCount();
    ASSERT_EQ(Send(MakeUnitAnswerType(1, 1), kEchoCode, 1, 1), 0);
    ASSERT_TRUE(PumpUntil([&] { return host->RequestCount() == requestsBefore + 1; }))
        << "the queued request waited for the timer";
    ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 1; }));
    // Queued while none is in flight again, and two behind each other: each answer sends the next.
    for (uint16_t i = 2; i <= 4; ++i) ASSERT_EQ(Send(MakeUnitAnswerType(1, i), kEchoCode, 1, i), 0);
    ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 4; }));
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(seen.answers[i].requestId, i + 1);
    EXPECT_EQ(connection->GetQueueLength(), 0);
}

TEST_F(HostConnectionTest, HostClosingMidAnswerLeadsToTheReconnectPath)
{
    const auto keepClosedDayFlag = KeepValue(LiveState().closedDayFlag);
    const auto keepTickerShown = KeepValue(links.tickerShown);
    const auto keepMainFrameAlive = KeepValue(LiveState().mainFrameAlive);
    const auto keepQuoteLinkState = KeepValue(links.quoteState);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<UINT> expected;  // messages after UM_CONN_LOST (0, 1)
        const char* box;
    } cases[] = {
        {"automatic reconnect", [] { TheTestShell.useAutoConnect = [] { return true; }; }, {UM_CONN_LOST}, ""},
        {"the user is asked and says yes",
         [] {
             TheTestShell.mainFrameVisible = [] { return true; };
             TheTestShell.askReconnect = [](const char*, const char*, bool* check) {
                 *check = false;
                 return true;
             };
         },
         {WM_COMMAND},
         ""},
        {"the host initialises today's data",
         [] {
             LiveState().closedDayFlag = true;
             TheTestShell.preOpenTime = [] { return true; };
         },
         {UM_START_RECONNECT_TIMER},
         ""},
        {"the login dialog is connecting",
         [] { TheTestShell.loginConnecting = [] { return true; }; },
         {UM_CONNECT_FAILED, UM_LOGIN_ENABLE},
         "连接失败!"},
        {"ticker shown",
         [] {
             TheTestShell.mainFrameVisible = [] { return true; };
             TheLinks->tickerShown = true;
         },
         {},
         "行情连接被断开,进入脱机运行状态!"},
    };
    LiveState().mainFrameAlive = true;
    connection->AttachFrame(window, TheTestShell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheTestShell.loginConnecting = nullptr;
        TheTestShell.mainFrameVisible = nullptr;
        TheTestShell.useAutoConnect = nullptr;
        TheTestShell.askReconnect = nullptr;
        TheTestShell.preOpenTime = [] { return false; };
        LiveState().closedDayFlag = false;
        links.tickerShown = false;
        MessageBoxText.clear();
        c.setUp();
        ConnectAndWait();
        links.quoteState = 1;
        seen.events.clear();
        seen.answers.clear();
        Switch([](quotehost::Switches& s) { s.closeMidAnswer = s.closeMidAnswer + 1; });
        host->SetSwitches(host->GetSwitches());
        ASSERT_EQ(Send(100, kEchoCode), 0);
        ASSERT_TRUE(PumpUntil([&] { return seen.Count(UM_CONN_LOST, 1) == 1; }));
        Pump(100);
        EXPECT_TRUE(seen.answers.empty());  // half an answer is never handed on
        EXPECT_FALSE(connection->IsConnected());
        EXPECT_EQ(connection->RunningThreads(), 0);
        EXPECT_EQ(links.quoteState, 0);
        std::vector<UINT> after;
        for (const auto& e : seen.events)
            if (e.first != UM_CONN_CLOSED && !(e.first == UM_CONN_LOST && e.second == 1)) after.push_back(e.first);
        EXPECT_EQ(after, c.expected);
        EXPECT_EQ(seen.Count(UM_CONN_CLOSED, 0), 1);
        EXPECT_EQ(MessageBoxText.compare(0, std::strlen(c.box), c.box), 0) << MessageBoxText;
        if (!c.expected.empty() && c.expected[0] == WM_COMMAND) {
            EXPECT_EQ(seen.events.back().second, static_cast<LPARAM>(kConnectHostCommand));
        }
    }
    links.tickerShown = false;
    // The reconnect itself: a new connect on the same object works and answers flow again.
    Switch([](quotehost::Switches& s) { s.closeMidAnswer = 0; });
    ConnectAndWait();
    seen.answers.clear();
    ASSERT_EQ(Send(100, kEchoCode), 0);
    ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 1; }));
}

// Answers of requests sent one behind the other: the next answer is already in the socket when the
// window has handled the one before it. The receive thread reads it then, without waiting for the
// socket's notice, which goes through this thread's queue behind whatever this thread is busy with
// (here it never comes: the test drops the notices). Requests leave without waiting for the host's
// acknowledgement of the one before them (no delay on the socket).
TEST_F(HostConnectionTest, AnAnswerWaitingBehindTheOneInHandIsReadWithoutTheSocketsNotice)
{
    ConnectAndWait();
    BOOL noDelay = FALSE;
    int size = sizeof noDelay;
    ASSERT_EQ(
        getsockopt(connection->Socket().m_hSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&noDelay), &size),
        0);
    EXPECT_TRUE(noDelay);

    // The socket's notices once the first answer is in; everything else is dispatched.
    bool dropNotices = false;
    int dropped = 0;
    auto dropSocketNotices = [&](MSG& msg) {
        char title[32] = "";
        if (!dropNotices || msg.hwnd == window || msg.message < WM_APP ||
            !GetWindowTextA(msg.hwnd, title, sizeof title) || std::strcmp(title, "FwSocketWindow") != 0)
            return false;
        ++dropped;
        return true;
    };
    const size_t answeredBefore = host->AnsweredCodes().size();
    bool secondInSocket = false;
    seen.onAnswer = [&] {
        if (seen.answers.size() != 1) return;
        dropNotices = true;
        // While the first answer is in hand, the second request goes out and its answer arrives.
        ASSERT_EQ(Send(101, kEchoCode, 1, 2), 0);
        secondInSocket = PumpUntil(
            [&] {
                u_long waiting = 0;
                return host->AnsweredCodes().size() >= answeredBefore + 2 &&
                       ioctlsocket(connection->Socket().m_hSocket, FIONREAD, &waiting) == 0 && waiting > 0;
            },
            10000, dropSocketNotices);
    };
    ASSERT_EQ(Send(100, kEchoCode, 1, 1), 0);
    EXPECT_TRUE(PumpUntil([&] { return seen.answers.size() == 2; }, 10000, dropSocketNotices))
        << seen.answers.size() << " answers, " << dropped << " socket notices dropped";
    EXPECT_TRUE(secondInSocket);
    ASSERT_EQ(seen.answers.size(), 2u);
    EXPECT_EQ(seen.answers[0].requestId, 1);
    EXPECT_EQ(seen.answers[1].requestId, 2);
    seen.onAnswer = nullptr;
}

TEST_F(HostConnectionTest, AReceiveThreadOutOfMemoryClosesAndReportsTheLink)
{
    ConnectAndWait();
    // What the receive thread does when an answer cannot be inflated for want of memory.
    std::thread receiveSide([&] { connection->Socket().PostClose(WSAENOBUFS); });
    receiveSide.join();
    ASSERT_TRUE(PumpUntil([&] { return seen.Count(UM_CONN_LOST, 1) == 1; }));
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_FALSE(connection->Socket().IsOpen());
    EXPECT_EQ(connection->RunningThreads(), 0);
}

// A host that takes the connection and never reads: the client's output piles up in its buffer while
// the GUI thread stays free, and the link is reported lost once the output has stood still for the
// stall limit.
TEST_F(HostConnectionTest, AHostThatNeverReadsNeitherFreezesTheClientNorKeepsTheLink)
{
    sockaddr_in at = {};
    const SOCKET listener = SilentListener(&at, 8192);
    ASSERT_NE(listener, INVALID_SOCKET);
    SOCKET silent = INVALID_SOCKET;
    std::thread acceptor([&] { silent = accept(listener, nullptr, nullptr); });

    const DWORD kStallMs = 3000;
    connection->SetHost("127.0.0.1", ntohs(at.sin_port));
    connection->SetSendStallLimit(kStallMs);
    ConnectAndWait();
    acceptor.join();
    ASSERT_NE(silent, INVALID_SOCKET);

    // Another thread asks the GUI thread's window for answers: the GUI thread never sends on the socket and
    // never waits for a send or for the threads of the lost link, so it answers while the client fills its
    // buffers and while the link is shut down (a send that waited on the silent peer would never return).
    AnswerProbe probe(window);

    // The client keeps sending until the socket takes no more and output waits in its buffer.
    std::vector<uint8_t> chunk(64 * 1024, 0x5A);
    DWORD slowestSend = 0;
    int sends = 0, stuckSends = 0;
    const DWORD began = GetTickCount();
    while (connection->PendingOutput() < 4 * chunk.size() && GetTickCount() - began < 20000) {
        const DWORD start = GetTickCount();
        ASSERT_EQ(connection->SendRaw(chunk.data(), chunk.size()), 0) << "after " << sends << " sends";
        const DWORD spent = GetTickCount() - start;
        slowestSend = std::max(slowestSend, spent);
        stuckSends += spent >= AnswerProbe::DeadlineMs();
        ++sends;
        Pump(1);
    }
    ASSERT_GE(connection->PendingOutput(), 4 * chunk.size());

    // The system's own buffer may still grow and take what waits: the client keeps its buffer full, and
    // the stall limit runs from the last time the socket took bytes.
    DWORD lastTaken = GetTickCount();
    size_t before = connection->PendingOutput();
    ASSERT_TRUE(PumpUntil(
        [&] {
            const size_t now = connection->PendingOutput();
            if (now < before && now != 0)  // the lost link empties the buffer: no take
                lastTaken = GetTickCount();
            if (now < 4 * chunk.size() && connection->SendRaw(chunk.data(), chunk.size()) == 0) ++sends;
            before = connection->PendingOutput();
            return seen.Count(UM_CONN_LOST, 1) == 1;
        },
        kStallMs + 20000));
    const DWORD lostAfter = GetTickCount() - lastTaken;
    Pump(100);
    // The probe may be waiting for this thread's answer: keep answering until it has stopped.
    probe.RequestStop();
    ASSERT_TRUE(PumpUntil([&] { return probe.Done(); }));
    probe.Join();
    closesocket(silent);
    closesocket(listener);

    EXPECT_EQ(stuckSends, 0) << "a send took " << slowestSend << " ms; " << sends << " sends";
    EXPECT_GT(probe.Asked(), 10);
    EXPECT_EQ(probe.Unanswered(), 0) << probe.Unanswered() << " of " << probe.Asked()
                                     << " questions got no answer within " << AnswerProbe::DeadlineMs() << " ms";
    EXPECT_LE(lostAfter, kStallMs + 3000) << "the link was reported lost too late";
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_EQ(connection->RunningThreads(), 0);
    EXPECT_EQ(connection->SendRaw(chunk.data(), chunk.size()), -1);
}

TEST_F(HostConnectionTest, ProxiesAndRelayCompleteTheConnect)
{
    struct Case {
        const char* name;
        ProxyKind kind;
        uint8_t type;
        const char* user;
        const char* password;  // given to the client; the proxy wants "s3cret"
        WPARAM due;
        const char* failure;  // null: the link comes up
    } cases[] = {
        {"socks4", ProxyKind::Socks4, PROXY_SOCKS4, "", "", CONNECT_SOCKS4_DUE, nullptr},
        {"socks5 open", ProxyKind::Socks5, PROXY_SOCKS5, "", "", CONNECT_SOCKS5_DUE, nullptr},
        {"socks5 password", ProxyKind::Socks5, PROXY_SOCKS5, "trader", "s3cret", CONNECT_SOCKS5_DUE, nullptr},
        {"socks5 wrong password", ProxyKind::Socks5, PROXY_SOCKS5, "trader", "guess", CONNECT_SOCKS5_DUE,
         kTextProxyAuthFailed},
        {"http open", ProxyKind::Http, PROXY_HTTP, "", "", CONNECT_HTTP_DUE, nullptr},
        {"http basic", ProxyKind::Http, PROXY_HTTP, "trader", "s3cret", CONNECT_HTTP_DUE, nullptr},
        {"http wrong password", ProxyKind::Http, PROXY_HTTP, "trader", "guess", CONNECT_HTTP_DUE, kTextProxyRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestProxy proxy(c.kind, c.user, *c.user ? "s3cret" : "");
        ASSERT_TRUE(proxy.Start());
        links.proxy.HasProxy = 1;
        links.proxy.SockType = c.type;
        links.proxy.ProxyPort = proxy.Port();
        std::strcpy(links.proxy.ProxyIP, "127.0.0.1");
        std::strcpy(links.proxy.ProxyUser, c.user);
        std::strcpy(links.proxy.ProxyPass, c.password);
        seen.connectResults.clear();
        seen.answers.clear();
        seen.failed = 0;
        ASSERT_EQ(connection->Connect(), 1);
        ASSERT_TRUE(PumpUntil([&] { return !seen.connectResults.empty(); }));
        EXPECT_EQ(seen.connectResults[0], c.due);
        if (c.failure) {
            EXPECT_EQ(seen.failed, 1);
            EXPECT_EQ(connection->GetStatusText(), c.failure);
            EXPECT_FALSE(connection->Socket().IsOpen());
            continue;
        }
        ASSERT_EQ(seen.failed, 0) << connection->GetStatusText();
        ASSERT_EQ(Send(100, kEchoCode), 0);
        ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 1; }));
        EXPECT_EQ(proxy.Tunnels(), 1);
        connection->Disconnect();
    }

    // The relay channel alone, and behind an HTTP proxy.
    CTestProxy relay(ProxyKind::Relay);
    CTestProxy http(ProxyKind::Http);
    ASSERT_TRUE(relay.Start());
    ASSERT_TRUE(http.Start());
    for (bool behindProxy : {false, true}) {
        SCOPED_TRACE(behindProxy ? "relay behind proxy" : "relay");
        links.proxy = ProxySettings{};
        links.proxy.RelayMode = 1;
        std::strcpy(links.proxy.RelayIP, "127.0.0.1");
        links.proxy.RelayPort = relay.Port();
        if (behindProxy) {
            links.proxy.HasProxy = 1;
            links.proxy.SockType = PROXY_HTTP;
            links.proxy.ProxyPort = http.Port();
            std::strcpy(links.proxy.ProxyIP, "127.0.0.1");
        }
        seen.answers.clear();
        seen.failed = 0;
        ConnectAndWait();
        ASSERT_EQ(Send(100, kEchoCode), 0);
        ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 1; }));
        EXPECT_EQ(relay.LastTarget(), "127.0.0.1:" + std::to_string(host->Port()));
        connection->Disconnect();
    }
    EXPECT_EQ(http.LastTarget(), "127.0.0.1:" + std::to_string(relay.Port()));

    // No relay listening: the connect fails with the relay's text.
    relay.Stop();
    seen.failed = 0;
    links.proxy.HasProxy = 0;
    ASSERT_EQ(connection->Connect(), 1);
    ASSERT_TRUE(PumpUntil([&] { return seen.failed == 1; }));
    EXPECT_EQ(connection->GetStatusText(), kTextNoRelay);
}

// The proxy handshake and the resolving of a host name run on the connection's connect thread: a
// proxy that takes the connection and never answers leaves the GUI thread free and is given up at
// once by a disconnect, and a host given by name connects like one given by number.
// A proxy that refuses the password answers and closes at once: the close can reach the GUI thread before the
// handshake's thread has read the answer. The handshake is the thread's to end and report; the close of a socket
// that does not carry the host's protocol yet is not a lost link. Here the close notice is given while the
// thread waits for the proxy's answer to the password, and the answer comes after it.
TEST_F(HostConnectionTest, AProxyClosingInItsHandshakeLeavesTheHandshakeToReportItsRefusal)
{
    sockaddr_in at = {};
    SOCKET listener = SilentListener(&at);
    ASSERT_NE(listener, INVALID_SOCKET);
    std::atomic<bool> passwordRead{false}, answer{false};
    std::thread proxy([&] {
        SOCKET s = accept(listener, nullptr, nullptr);
        char buffer[512];
        const uint8_t wantsPassword[2] = {5, 2}, refused[2] = {1, 1};
        if (recv(s, buffer, sizeof buffer, 0) > 0 && send(s, reinterpret_cast<const char*>(wantsPassword), 2, 0) == 2 &&
            recv(s, buffer, sizeof buffer, 0) > 0)
            passwordRead = true;
        while (!answer) Sleep(5);
        send(s, reinterpret_cast<const char*>(refused), 2, 0);
        closesocket(s);
    });
    links.proxy.HasProxy = 1;
    links.proxy.SockType = PROXY_SOCKS5;
    links.proxy.ProxyPort = ntohs(at.sin_port);
    std::strcpy(links.proxy.ProxyIP, "127.0.0.1");
    std::strcpy(links.proxy.ProxyUser, "trader");
    std::strcpy(links.proxy.ProxyPass, "guess");
    seen.connectResults.clear();
    seen.failed = 0;
    ASSERT_EQ(connection->Connect(), 1);
    const bool handshaking = PumpUntil([&] { return passwordRead.load(); });
    EXPECT_TRUE(handshaking) << "the proxy did not get the password";
    // The close notice, and a message of the test's own behind it in the GUI thread's queue: once that is
    // handled, so is the close.
    connection->Socket().PostClose(0);
    PostMessageA(window, WM_COMMAND, 0xBEEF, 0);
    EXPECT_TRUE(PumpUntil([&] { return seen.Count(WM_COMMAND, 0xBEEF) == 1; }));
    answer = true;
    EXPECT_TRUE(PumpUntil([&] { return !seen.connectResults.empty(); })) << "the handshake's end was not reported";
    if (!seen.connectResults.empty()) {
        EXPECT_EQ(seen.connectResults[0], CONNECT_SOCKS5_DUE);
        EXPECT_EQ(seen.failed, 1);
        EXPECT_EQ(connection->GetStatusText(), kTextProxyAuthFailed);
    }
    EXPECT_EQ(seen.Count(UM_CONN_LOST, 1), 0) << "the proxy's close was taken for a lost link";
    proxy.join();
    closesocket(listener);
}

TEST_F(HostConnectionTest, ASilentProxyAndANameNeverHoldTheGuiThread)
{
    sockaddr_in at = {};
    const SOCKET listener = SilentListener(&at);
    ASSERT_NE(listener, INVALID_SOCKET);
    SOCKET silent = INVALID_SOCKET;
    std::thread acceptor([&] { silent = accept(listener, nullptr, nullptr); });

    links.proxy.HasProxy = 1;
    links.proxy.SockType = PROXY_SOCKS5;
    links.proxy.ProxyPort = ntohs(at.sin_port);
    std::strcpy(links.proxy.ProxyIP, "127.0.0.1");
    seen.connectResults.clear();
    DWORD start = GetTickCount();
    ASSERT_EQ(connection->Connect(), 1);
    EXPECT_LT(GetTickCount() - start, AnswerProbe::DeadlineMs()) << "the connect waited for the proxy";
    acceptor.join();
    ASSERT_NE(silent, INVALID_SOCKET);
    // The handshake waits for the proxy's reply while the GUI thread goes on handling messages.
    {
        AnswerProbe probe(window);
        ASSERT_TRUE(PumpUntil([&] { return probe.Asked() >= 10; }));
        probe.RequestStop();
        ASSERT_TRUE(PumpUntil([&] { return probe.Done(); }));
        probe.Join();
        EXPECT_EQ(probe.Unanswered(), 0);
    }
    EXPECT_TRUE(seen.connectResults.empty());
    start = GetTickCount();
    connection->Disconnect();
    EXPECT_LT(GetTickCount() - start, AnswerProbe::DeadlineMs()) << "the waiting handshake was not given up";
    Pump(100);
    EXPECT_TRUE(seen.connectResults.empty()) << "a given-up handshake reports nothing";
    EXPECT_FALSE(connection->Socket().IsOpen());
    closesocket(silent);
    closesocket(listener);

    // A host by name: resolved on the connect thread, then connected as usual.
    links.proxy = ProxySettings{};
    connection->SetHost("localhost", host->Port());
    ConnectAndWait();
    ASSERT_EQ(Send(100, kEchoCode), 0);
    ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 1; }));
    connection->Disconnect();
    EXPECT_EQ(connection->RunningThreads(), 0);
}

TEST_F(HostConnectionTest, HundredConnectsAndClosesLeaveNothingBehind)
{
    // One cycle first, so that what lives once per process (the notification window, Winsock's own
    // threads) exists before counting.
    ConnectAndWait();
    connection->Disconnect();
    host->Stop();
    Pump(100);
    const int threadsBefore = CountThreads();
    const DWORD handlesBefore = CountHandles();
    ASSERT_TRUE(host->Start());
    connection->SetHost("127.0.0.1", host->Port());

    for (int cycle = 0; cycle < 100; ++cycle) {
        SCOPED_TRACE(cycle);
        ConnectAndWait();
        seen.answers.clear();
        ASSERT_EQ(Send(100, kEchoCode), 0);
        ASSERT_TRUE(PumpUntil([&] { return seen.answers.size() == 1; }));
        if (cycle % 2) {
            connection->Disconnect();
        } else {
            // The host closes: the socket's close handler disconnects.
            const int lost = seen.Count(UM_CONN_LOST, 1);
            host->CloseConnections();
            ASSERT_TRUE(PumpUntil([&] { return seen.Count(UM_CONN_LOST, 1) == lost + 1; }));
        }
        ASSERT_EQ(connection->RunningThreads(), 0);
    }
    host->Stop();
    Pump(200);
    EXPECT_EQ(CountThreads(), threadsBefore);
    EXPECT_LE(CountHandles(), handlesBefore + 2);
    EXPECT_GE(CountHandles() + 2, handlesBefore);
}

}  // namespace

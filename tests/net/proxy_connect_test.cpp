// The blocking connect through SOCKS4, SOCKS5, HTTP CONNECT and the relay channel to the stand-in
// quote host on the loopback, the handshake bytes, refused credentials, and the blocking readers.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/proxy_connect.h"
#include "net/socket_loops.h"
#include "tests/net/loopback_util.h"
#include "tools/quote_host/quote_host.h"
#include "tools/quote_host/test_proxy.h"

namespace {

using quotehost::CQuoteHost;
using quotehost::CTestProxy;
using quotehost::ProxyKind;

ProxySettings NoProxy()
{
    ProxySettings proxy;
    std::memset(&proxy, 0, sizeof proxy);
    return proxy;
}

ProxySettings Proxy(uint8_t type, int port, const char* user = "", const char* password = "")
{
    // Starting from the zeroed record leaves the relay fields off until UseRelay sets them.
    ProxySettings proxy = NoProxy();
    proxy.HasProxy = 1;
    proxy.SockType = type;
    proxy.ProxyPort = port;
    std::strcpy(proxy.ProxyIP, "127.0.0.1");
    // strcpy copies without a bound, so user and password must fit their fields together with the
    // terminating zero.
    std::strcpy(proxy.ProxyUser, user);
    std::strcpy(proxy.ProxyPass, password);
    return proxy;
}

// Changes only the relay fields, so the same call serves a direct record and one that already
// names a proxy.
void UseRelay(ProxySettings* proxy, int relayPort)
{
    proxy->RelayMode = 1;
    std::strcpy(proxy->RelayIP, "127.0.0.1");
    proxy->RelayPort = relayPort;
}

// Sends the probe request on a connected socket and reads its answer's length.
int ProbeOver(SOCKET s)
{
    const uint8_t request[12] = {0x0C, 0, 0, 0, 0, 0, 2, 0, 2, 0, 21, 0};
    // SendAll returns 0 on success. The -1 keeps a failed send apart from a failed read, which
    // RecvReply reports as 0.
    if (SendAll(s, request, sizeof request) != 0) return -1;
    std::vector<uint8_t> body(kAnswerBodyRoom + 1);
    return RecvReply(s, body.data());
}

// GoogleTest builds a new fixture object for each test, so no test sees connections or state left
// in another test's host.
class ProxyConnectTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Start()); }

    // Declared before host on purpose: members are built in order and destroyed in reverse, so
    // Winsock is up before the host starts and until it is gone.
    WinsockScope winsock;
    CQuoteHost host;
};

TEST(HandshakeBytes, MatchTheProtocols)
{
    WinsockScope winsock;
    // The port goes high byte first: 7709 is 0x1E1D, so 0x1E then 0x1D. inet_addr already returns
    // network order, and the last 0 ends an empty user id.
    EXPECT_EQ(Socks4Request(inet_addr("10.1.2.3"), 7709), (std::vector<uint8_t>{4, 1, 0x1E, 0x1D, 10, 1, 2, 3, 0}));
    // Version 5 offering two methods: 0 for no authentication and 2 for user name and password.
    EXPECT_EQ(Socks5Greeting(), (std::vector<uint8_t>{5, 2, 0, 2}));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Socks5Credentials("ab", "xyz", &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 'a', 'b', 3, 'x', 'y', 'z'}));
    // Each length travels in a single byte, so 255 is the longest name that can be sent and 256
    // must be refused rather than cut.
    EXPECT_FALSE(Socks5Credentials(std::string(256, 'u').c_str(), "", &bytes));

    // A dotted address is sent as address type 1 with its four bytes.
    ASSERT_TRUE(Socks5ConnectRequest("10.1.2.3", 7709, false, &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 1, 0, 1, 10, 1, 2, 3, 0x1E, 0x1D}));
    // Other text is sent as type 3, a name preceded by its length: "hq.example" has 10 characters.
    // Port 80 still takes two bytes, 0 and 80.
    ASSERT_TRUE(Socks5ConnectRequest("hq.example", 80, false, &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 1, 0, 3, 10, 'h', 'q', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0, 80}));

    ProxySettings proxy = Proxy(PROXY_HTTP, 8080, "user", "pass");
    std::string text;
    ASSERT_TRUE(HttpConnectRequest("10.1.2.3", 7709, proxy, HttpConnectStyle::Handshake, &text));
    EXPECT_EQ(text, "CONNECT 10.1.2.3:7709 HTTP/1.0\r\nProxy-Authorization:Basic dXNlcjpwYXNz\r\n\r\n");
    // Long credentials stay on one header line.
    std::memset(proxy.ProxyUser, 'u', 98);
    ASSERT_TRUE(HttpConnectRequest("h", 1, proxy, HttpConnectStyle::Handshake, &text));
    // The name, colon and password make 98 + 1 + 4 = 103 bytes, which is 140 base64 characters. An
    // encoder that wraps its output would put line breaks inside the header.
    EXPECT_EQ(text.find("\r\n\r\n"), text.size() - 4);
    // The three line ends belong to the request line, the authorization header and the closing
    // blank line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);

    // Without a user name there is no authorization header, and the style decides the HTTP version
    // and whether Keep-Alive is asked for.
    proxy = Proxy(PROXY_HTTP, 8080);
    ASSERT_TRUE(HttpConnectRequest("h", 1, proxy, HttpConnectStyle::Handshake, &text));
    EXPECT_EQ(text, "CONNECT h:1 HTTP/1.0\r\nUser-Agent: Mozilla/4.0\r\nConnection: Keep-Alive\r\n\r\n");
    ASSERT_TRUE(HttpConnectRequest("h", 1, proxy, HttpConnectStyle::Blocking, &text));
    EXPECT_EQ(text, "CONNECT h:1 HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n\r\n");
    UseRelay(&proxy, 443);
    ASSERT_TRUE(HttpConnectRequest("h", 1, proxy, HttpConnectStyle::Handshake, &text));
    // Turning the relay on changes the headers but not the target: the CONNECT line still takes
    // host and port from the arguments, not from RelayIP and RelayPort.
    EXPECT_EQ(text, "CONNECT h:1 HTTP/1.0\r\nUser-Agent: vuvivedu/1.0\r\n\r\n");
    EXPECT_EQ(RelayConnectRequest("h", 7709), "CONNECT h:7709 HTTP/1.0\r\nUser-Agent: QuarnelW/0.1\r\n\r\n");
}

struct Route {
    const char* name;
    // What the test proxy speaks; type below is what the client is told to speak, so the two must
    // agree within a row.
    ProxyKind kind;
    uint8_t type;
    const char* user;
    const char* password;
};

TEST_F(ProxyConnectTest, EveryProxyKindReachesTheHost)
{
    const Route routes[] = {
        {"socks4", ProxyKind::Socks4, PROXY_SOCKS4, "", ""},
        {"socks5 open", ProxyKind::Socks5, PROXY_SOCKS5, "", ""},
        {"socks5 with password", ProxyKind::Socks5, PROXY_SOCKS5, "trader", "s3cret"},
        {"http open", ProxyKind::Http, PROXY_HTTP, "", ""},
        {"http basic", ProxyKind::Http, PROXY_HTTP, "trader", "s3cret"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // A new proxy for each route keeps the counters exact: one tunnel, and a last target that
        // can only come from this connect.
        CTestProxy proxy(route.kind, route.user, route.password);
        ASSERT_TRUE(proxy.Start());
        SOCKET s;
        std::string status;
        ASSERT_EQ(ProxyConnect(&s, Proxy(route.type, proxy.Port(), route.user, route.password), "127.0.0.1",
                               host.Port(), nullptr, &status),
                  1)
            << status;
        // A successful connect only shows that the proxy agreed. The 427-byte answer shows that
        // the tunnel ends at the quote host.
        EXPECT_EQ(ProbeOver(s), 427);
        closesocket(s);
        EXPECT_EQ(proxy.Tunnels(), 1);
        EXPECT_EQ(proxy.LastTarget(), "127.0.0.1:" + std::to_string(host.Port()));
    }
}

TEST_F(ProxyConnectTest, BadCredentialsAreRefused)
{
    struct Case {
        ProxyKind kind;
        uint8_t type;
        // The expected text depends on the protocol: a SOCKS5 refusal and an HTTP refusal are
        // reported with different constants.
        const char* status;
    } cases[] = {
        {ProxyKind::Socks5, PROXY_SOCKS5, kTextProxyRefusedBlocking},
        {ProxyKind::Http, PROXY_HTTP, kTextProxyRefused},
    };
    for (const Case& c : cases) {
        CTestProxy proxy(c.kind, "trader", "s3cret");
        ASSERT_TRUE(proxy.Start());
        // A value that is not INVALID_SOCKET, so the check below proves that ProxyConnect
        // overwrites the handle when it fails.
        SOCKET s = 12345;
        std::string status;
        const DWORD start = GetTickCount();
        EXPECT_EQ(ProxyConnect(&s, Proxy(c.type, proxy.Port(), "trader", "wrong"), "127.0.0.1", host.Port(), nullptr,
                               &status),
                  0);
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100
        // gives 512.
        EXPECT_GE(GetTickCount() - start, 900u);  // the pause after a failure
        EXPECT_EQ(s, INVALID_SOCKET);
        EXPECT_EQ(status, c.status);
        // The proxy counts its refusal after sending it: give its thread time on a loaded machine.
        PumpUntil([&] { return proxy.Refusals() != 0; }, 5000);
        EXPECT_EQ(proxy.Tunnels(), 0);
        // Exactly one refusal also shows that the client does not try again with the same
        // credentials.
        EXPECT_EQ(proxy.Refusals(), 1);
    }
    // The SOCKS5 proxy got the user name first, then the password.
    CTestProxy socks(ProxyKind::Socks5, "trader", "s3cret");
    ASSERT_TRUE(socks.Start());
    SOCKET s;
    std::string status;
    ASSERT_EQ(ProxyConnect(&s, Proxy(PROXY_SOCKS5, socks.Port(), "trader", "s3cret"), "127.0.0.1", host.Port(), nullptr,
                           &status),
              1);
    closesocket(s);
    // The proxy keeps what it read before it answers.
    const std::string credentials("\x01\x06trader\x06s3cret", 15);
    // The 15 bytes are version 1, length 6, "trader", length 6, "s3cret". They are searched for,
    // not compared whole, because other handshake bytes may surround them.
    EXPECT_NE(socks.LastHandshake().find(credentials), std::string::npos);
}

TEST_F(ProxyConnectTest, AHostByNameGoesToSocks5AsAName)
{
    CTestProxy proxy(ProxyKind::Socks5);
    ASSERT_TRUE(proxy.Start());
    SOCKET s;
    std::string status;
    ASSERT_EQ(ProxyConnect(&s, Proxy(PROXY_SOCKS5, proxy.Port()), "localhost", host.Port(), nullptr, &status), 1)
        << status;
    closesocket(s);
    // Type 3 means a domain name, so resolving "localhost" was left to the proxy.
    EXPECT_EQ(proxy.LastSocks5AddressType(), 3);
    EXPECT_EQ(proxy.LastTarget(), "localhost:" + std::to_string(host.Port()));
}

TEST_F(ProxyConnectTest, RelayChannelDirectAndBehindAProxy)
{
    CTestProxy relay(ProxyKind::Relay);
    ASSERT_TRUE(relay.Start());
    ProxySettings direct = NoProxy();
    // HasProxy stays 0 here, so the relay is the first and only hop before the host.
    UseRelay(&direct, relay.Port());
    SOCKET s;
    std::string status;
    ASSERT_EQ(ProxyConnect(&s, direct, "127.0.0.1", host.Port(), nullptr, &status), 1) << status;
    EXPECT_EQ(ProbeOver(s), 427);
    closesocket(s);
    EXPECT_EQ(relay.LastHandshake(),
              "CONNECT 127.0.0.1:" + std::to_string(host.Port()) + " HTTP/1.0\r\nUser-Agent: QuarnelW/0.1\r\n\r\n");

    // Behind an HTTP proxy, the proxy is asked for the relay host and the relay for the quote host.
    CTestProxy http(ProxyKind::Http);
    ASSERT_TRUE(http.Start());
    ProxySettings proxied = Proxy(PROXY_HTTP, http.Port());
    UseRelay(&proxied, relay.Port());
    // Two CONNECT exchanges follow each other on one socket, first with the proxy and then,
    // through its tunnel, with the relay.
    ASSERT_EQ(ProxyConnect(&s, proxied, "127.0.0.1", host.Port(), nullptr, &status), 1) << status;
    EXPECT_EQ(ProbeOver(s), 427);
    closesocket(s);
    EXPECT_EQ(http.LastTarget(), "127.0.0.1:" + std::to_string(relay.Port()));
    EXPECT_EQ(relay.LastTarget(), "127.0.0.1:" + std::to_string(host.Port()));
}

TEST_F(ProxyConnectTest, UnreachableHostOrProxySetsTheText)
{
    // A port nobody listens on: take one from a socket that is closed again.
    int deadPort;
    {
        LoopbackPair pair;
        sockaddr_in at;
        int size = sizeof at;
        // Reads the server end's own local port. It comes in network order, hence ntohs, and the
        // end of the block closes the pair.
        getsockname(pair.server, reinterpret_cast<sockaddr*>(&at), &size);
        deadPort = ntohs(at.sin_port);
    }
    SOCKET s;
    std::string status;
    EXPECT_EQ(ProxyConnect(&s, NoProxy(), "127.0.0.1", deadPort, nullptr, &status), 0);
    EXPECT_EQ(status, kTextNoHost);
    // The quote host is running this time, so only the proxy can be at fault and the text must say
    // so.
    EXPECT_EQ(ProxyConnect(&s, Proxy(PROXY_SOCKS5, deadPort), "127.0.0.1", host.Port(), nullptr, &status), 0);
    EXPECT_EQ(status, kTextNoProxy);
}

TEST(SocketLoops, RecvAllTakesBytesArrivingOneAtATime)
{
    WinsockScope winsock;
    LoopbackPair pair;
    std::thread sender([&] {
        send(pair.server, "a", 1, 0);
        // The gap makes it likely that the first read returns one byte, so RecvAll has to go on
        // reading to fill the buffer.
        Sleep(60);
        send(pair.server, "b", 1, 0);
    });
    char got[2] = {};
    // The 1 means success, not a byte count: two bytes were asked for. EXPECT lets a failure still
    // reach the join, without which the thread's destructor would end the program.
    EXPECT_EQ(RecvAll(pair.client, got, 2), 1);
    sender.join();
    EXPECT_EQ(std::string(got, 2), "ab");

    // A closed link ends the read with 0 at once, a stop event too.
    shutdown(pair.server, SD_SEND);
    EXPECT_EQ(RecvAll(pair.client, got, 1), 0);
    LoopbackPair quiet;
    // Manual-reset and already signalled, so the read must end although the quiet pair never sends
    // anything.
    HANDLE stop = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(RecvAll(quiet.client, got, 1, stop), 0);
    CloseHandle(stop);
}

TEST(SocketLoops, RecvReplyUndoesEscapingAndBoundsInflation)
{
    WinsockScope winsock;
    // A body with the marker inside, compressed and not.
    std::string body = "head";
    // The explicit length keeps the marker's final zero byte, at which a plain C string would end.
    // The body is then 4 + 4 + 4 = 12 bytes.
    body.append("\xB1\xCB\x74\x00", 4);
    body += "tail";
    for (bool compress : {false, true}) {
        LoopbackPair pair;
        ReplyHeader tags = {};
        tags.kindFlags = 0x0C;
        tags.requestCode = 21;
        std::vector<uint8_t> frame;
        ASSERT_TRUE(EncodeAnswerFrame(tags, body.data(), body.size(), compress, &frame, 0));
        // Sent in two pieces, split inside the escaped marker pair.
        const size_t half = 16 + 6;
        send(pair.server, reinterpret_cast<const char*>(frame.data()), half, 0);
        std::thread rest([&] {
            Sleep(30);
            send(pair.server, reinterpret_cast<const char*>(frame.data()) + half, static_cast<int>(frame.size() - half),
                 0);
        });
        std::vector<uint8_t> buffer(kAnswerBodyRoom + 1);
        ReplyHeader header;
        // The result is the length after unescaping and inflating, so both passes expect the same
        // 12.
        EXPECT_EQ(RecvReply(pair.client, buffer.data(), &header), static_cast<int>(body.size()));
        // The thread uses frame and pair by reference, so it must finish before this pass destroys
        // them.
        rest.join();
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + body.size()), body);
        EXPECT_EQ(static_cast<int>(header.requestCode), 21);
    }

    // A compressed body that inflates beyond what its header announces is refused, not copied.
    LoopbackPair pair;
    std::vector<uint8_t> big(40000, 'x');
    ReplyHeader tags = {};
    std::vector<uint8_t> frame;
    ASSERT_TRUE(EncodeAnswerFrame(tags, big.data(), 30000, true, &frame));
    ReplyHeader header;
    std::memcpy(&header, frame.data(), sizeof header);
    // Only the announced size is changed, to 100, while the compressed data still inflates to
    // 30000 bytes.
    header.unpackedLength = 100;
    std::memcpy(frame.data(), &header, sizeof header);
    send(pair.server, reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()), 0);
    std::vector<uint8_t> buffer(kAnswerBodyRoom + 1, 0xEE);
    EXPECT_EQ(RecvReply(pair.client, buffer.data()), 0);
    // Index 100 is the first byte past the announced size. An unbounded copy would have replaced
    // the 0xEE fill with 'x'.
    EXPECT_EQ(buffer[100], 0xEE);
}

}  // namespace

/*
 * Opens a blocking TCP connection to a host, directly or through a SOCKS4, SOCKS5 or HTTP proxy,
 * with an optional relay as an extra hop. ProxyConnect reaches the first hop within a time limit,
 * has BlockingProxyHandshake ask a proxy for the next hop, and in relay mode sends the relay a
 * CONNECT for the final host over the same socket. A failed step returns false and leaves the
 * socket open; ProxyConnect alone closes it. The request builders send nothing themselves, though
 * Socks5ConnectRequest may resolve a name.
 */
#include "net/proxy_connect.h"

#include <cstdio>
#include <cstring>

#include "base/base64.h"
#include "net/socket_loops.h"

const char* const kTextProxyTimeout = "代理服务器超时!";
const char* const kTextProxyFailed = "代理失败!";
const char* const kTextProxyRefused = "通过代理连接行情主站不成功!";
const char* const kTextProxyRefusedBlocking = "通过代理连接主站不成功!";
const char* const kTextProxyAuthFailed = "代理服务器用户验证不成功!";
const char* const kTextProxyBase64Failed = "代理Base64编码错误!";
const char* const kTextRelayTimeout = "绿色通道超时!";
const char* const kTextRelayRefused = "通过绿色通道连接主站不成功!";
const char* const kTextNoRelay = "不能连接到绿色通道!";
const char* const kTextNoHost = "不能连接到主站!";
const char* const kTextNoProxy = "不能连接到代理服务器!";

namespace {

const DWORD kConnectWaitMs = 5000;
const DWORD kReplyWaitMs = 14000;
const DWORD kFailurePauseMs = 1000;

void PutPort(std::vector<uint8_t>* out, uint16_t port)
{
    // High byte first, as SOCKS wants it: 1080 (0x0438) becomes 04 38.
    out->push_back(static_cast<uint8_t>(port >> 8));
    out->push_back(static_cast<uint8_t>(port & 0xFF));
}

void PutAddress(std::vector<uint8_t>* out, uint32_t networkAddress)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&networkAddress);
    out->insert(out->end(), bytes, bytes + 4);
}

bool ConnectTo(SOCKET s, uint32_t address, int port)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    to.sin_addr.s_addr = address;
    return connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

bool SetBlocking(SOCKET s, bool blocking)
{
    // FIONBIO takes 1 for non-blocking, the reverse of this function's flag.
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}

// The blocking handshakes take each answer from one receive, judged by its size.
int ReceiveReply(SOCKET s, char* buffer, size_t room, HANDLE stopEvent)
{
    return RecvOnce(s, buffer, room, kReplyWaitMs, stopEvent);
}

// A blocking socket connected to the named host within the connect wait, the name resolved on a thread
// of its own when a stop event may end the wait.
bool ConnectWithin(SOCKET s, const char* name, int port, HANDLE stopEvent)
{
    uint32_t address;
    const bool resolved = stopEvent ? ResolveAddressUntil(name, &address, stopEvent) : ResolveAddress(name, &address);
    // Non-blocking for the connect, so that it returns at once and WaitConnected can apply the
    // time limit and the stop event.
    if (!resolved || !SetBlocking(s, false)) return false;
    if (!ConnectTo(s, address, port) && WSAGetLastError() != WSAEWOULDBLOCK) return false;
    // The socket goes back to blocking mode for the handshakes. After a failure it may stay
    // non-blocking, which doesn't matter because the caller closes it.
    return WaitConnected(s, kConnectWaitMs, stopEvent) && SetBlocking(s, true);
}

// The relay CONNECT on a socket that reaches the relay host (directly or through a proxy).
bool BlockingRelayConnect(SOCKET s, const char* host, int port, std::string* status, HANDLE stopEvent)
{
    // Host and port are the final destination; the relay itself is already at the other end of the
    // socket.
    const std::string request = RelayConnectRequest(host, port);
    char reply[600];
    if (SendAll(s, request.data(), request.size()) != 0) {
        *status = kTextRelayRefused;
        return false;
    }
    const int got = ReceiveReply(s, reply, sizeof reply, stopEvent);
    // Zero or a negative result is ruled out before the cast, which would turn -1 into a huge
    // length.
    if (got <= 0 || !SaysEstablished(reply, static_cast<size_t>(got))) {
        *status = kTextRelayRefused;
        return false;
    }
    return true;
}

bool BlockingProxyHandshake(SOCKET s, const ProxySettings& proxy, const char* target, int port, std::string* status,
                            HANDLE stopEvent)
{
    // In relay mode the target is the relay, not the final host. This affects the SOCKS5 address
    // form and the HTTP failure text.
    const bool relay = proxy.RelayMode != 0;
    char reply[600];
    if (proxy.SockType == PROXY_SOCKS4) {
        uint32_t address;
        // The SOCKS4 request carries an IPv4 address and no name, so the target is resolved here.
        if (!ResolveAddress(target, &address)) {
            *status = kTextProxyFailed;
            return false;
        }
        const std::vector<uint8_t> request = Socks4Request(address, static_cast<uint16_t>(port));
        if (SendAll(s, request.data(), request.size()) != 0) {
            *status = kTextProxyRefusedBlocking;
            return false;
        }
        const int got = ReceiveReply(s, reply, 100, stopEvent);
        if (got < 2) {
            *status = kTextProxyTimeout;
            return false;
        }
        // A SOCKS4 answer starts with 0, then the result code; 90 means granted.
        if (reply[0] != 0 || static_cast<uint8_t>(reply[1]) != 90) {
            *status = kTextProxyRefusedBlocking;
            return false;
        }
        return true;
    }
    if (proxy.SockType == PROXY_SOCKS5) {
        const std::vector<uint8_t> greeting = Socks5Greeting();
        if (SendAll(s, greeting.data(), greeting.size()) != 0) {
            *status = kTextProxyRefusedBlocking;
            return false;
        }
        int got = ReceiveReply(s, reply, sizeof reply, stopEvent);
        if (got < 2) {
            *status = kTextProxyTimeout;
            return false;
        }
        // The proxy picks one of the offered methods: 0 is no login, 2 is user name and password.
        // If it accepts neither it sends 0xFF, which is refused here too.
        if (reply[0] != 5 || (reply[1] != 0 && reply[1] != 2)) {
            *status = kTextProxyRefusedBlocking;
            return false;
        }
        // The login must be finished before the connect request. With method 0 it is skipped.
        if (reply[1] == 2) {
            std::vector<uint8_t> credentials;
            if (!Socks5Credentials(proxy.ProxyUser, proxy.ProxyPass, &credentials) ||
                SendAll(s, credentials.data(), credentials.size()) != 0) {
                *status = kTextProxyRefusedBlocking;
                return false;
            }
            got = ReceiveReply(s, reply, sizeof reply, stopEvent);
            if (got < 2) {
                *status = kTextProxyTimeout;
                return false;
            }
            // The login answer has its own version, 1, not 5; status 0 means accepted.
            if (reply[0] != 1 || reply[1] != 0) {
                *status = kTextProxyRefusedBlocking;
                return false;
            }
        }
        std::vector<uint8_t> request;
        // Passing relay as addressOnly makes a relay name get resolved here, while a host name
        // goes to the proxy as it is.
        if (!Socks5ConnectRequest(target, static_cast<uint16_t>(port), relay, &request) ||
            SendAll(s, request.data(), request.size()) != 0) {
            *status = kTextProxyRefusedBlocking;
            return false;
        }
        got = ReceiveReply(s, reply, sizeof reply, stopEvent);
        // The four fixed bytes (version, result, reserved, address type) and at least one byte of
        // the address must have come. The bound address itself isn't used.
        if (got < 5) {
            *status = kTextProxyTimeout;
            return false;
        }
        if (reply[0] != 5 || reply[1] != 0) {
            *status = kTextProxyRefusedBlocking;
            return false;
        }
        return true;
    }
    // A SockType other than the two SOCKS values is handled as an HTTP proxy.
    std::string request;
    if (!HttpConnectRequest(target, port, proxy, HttpConnectStyle::Blocking, &request)) {
        *status = kTextProxyBase64Failed;
        return false;
    }
    if (SendAll(s, request.data(), request.size()) != 0) {
        *status = kTextProxyRefusedBlocking;
        return false;
    }
    const int got = ReceiveReply(s, reply, sizeof reply, stopEvent);
    // The line "HTTP/1.0 200 Connection established" has 35 characters, so with its line end it
    // passes. A shorter answer is reported as a timeout.
    if (got < 36) {
        *status = kTextProxyTimeout;
        return false;
    }
    if (!SaysEstablished(reply, static_cast<size_t>(got))) {
        *status = relay ? kTextRelayRefused : kTextProxyRefused;
        return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> Socks4Request(uint32_t address, uint16_t port)
{
    std::vector<uint8_t> out = {4, 1};
    PutPort(&out, port);
    PutAddress(&out, address);
    out.push_back(0);
    return out;
}

// Version 5, two methods offered: 0 (no login) and 2 (user name and password).
std::vector<uint8_t> Socks5Greeting() { return {5, 2, 0, 2}; }

bool Socks5Credentials(const char* user, const char* password, std::vector<uint8_t>* out)
{
    const size_t userLength = std::strlen(user);
    const size_t passwordLength = std::strlen(password);
    // Each length is sent in one byte, so longer texts can't be expressed; out is then left
    // unchanged.
    if (userLength > 255 || passwordLength > 255) return false;
    // User "ab" with password "c" gives 01 02 61 62 01 63.
    out->assign(1, 1);
    out->push_back(static_cast<uint8_t>(userLength));
    out->insert(out->end(), user, user + userLength);
    out->push_back(static_cast<uint8_t>(passwordLength));
    out->insert(out->end(), password, password + passwordLength);
    return true;
}

bool Socks5ConnectRequest(const char* host, uint16_t port, bool addressOnly, std::vector<uint8_t>* out)
{
    *out = {5, 1, 0};
    uint32_t address;
    // A dotted address is sent as type 1 without any lookup. A name is resolved here just for
    // addressOnly.
    if (ParseDottedAddress(host, &address) || (addressOnly && ResolveAddress(host, &address))) {
        out->push_back(1);
        PutAddress(out, address);
    } else {
        const size_t length = std::strlen(host);
        // With addressOnly set, getting here means the name didn't resolve, and sending it as a
        // name isn't allowed.
        if (addressOnly || length == 0 || length > 255) return false;
        // Type 3 leaves the lookup to the proxy. "a.com" port 80 ends up as 05 01 00 03 05 61 2E
        // 63 6F 6D 00 50.
        out->push_back(3);
        out->push_back(static_cast<uint8_t>(length));
        out->insert(out->end(), host, host + length);
    }
    PutPort(out, port);
    return true;
}

bool HttpConnectRequest(const char* target, int port, const ProxySettings& proxy, HttpConnectStyle style,
                        std::string* out)
{
    char line[400];
    // With a user name set, the request has the same form for both styles and relay modes; style
    // and RelayMode matter just for the tail below.
    if (proxy.ProxyUser[0]) {
        std::snprintf(line, sizeof line, "CONNECT %s:%d HTTP/1.0\r\n", target, port);
        // strnlen stops at the field's size, so a field without a terminating zero isn't read past
        // its end.
        std::string credentials(proxy.ProxyUser, strnlen(proxy.ProxyUser, sizeof proxy.ProxyUser));
        credentials += ':';
        credentials.append(proxy.ProxyPass, strnlen(proxy.ProxyPass, sizeof proxy.ProxyPass));
        // Encoded without line breaks: a break would end the header line.
        std::vector<uint8_t> encoded;
        if (!CBase64().Encode(reinterpret_cast<const uint8_t*>(credentials.data()), credentials.size(), encoded) ||
            encoded.empty())
            return false;
        *out = line;
        *out += "Proxy-Authorization:Basic ";
        out->append(encoded.begin(), encoded.end());
        *out += "\r\n\r\n";
        return true;
    }
    const char* tail;
    if (style == HttpConnectStyle::Blocking)
        tail = " HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n\r\n";
    else if (proxy.RelayMode)
        tail = " HTTP/1.0\r\nUser-Agent: vuvivedu/1.0\r\n\r\n";
    else
        tail = " HTTP/1.0\r\nUser-Agent: Mozilla/4.0\r\nConnection: Keep-Alive\r\n\r\n";
    std::snprintf(line, sizeof line, "CONNECT %s:%d%s", target, port, tail);
    *out = line;
    return true;
}

std::string RelayConnectRequest(const char* host, int port)
{
    char line[300];
    std::snprintf(line, sizeof line, "CONNECT %s:%d HTTP/1.0\r\nUser-Agent: QuarnelW/0.1\r\n\r\n", host, port);
    return line;
}

bool SaysEstablished(const void* data, size_t length)
{
    static const char kEstablished[] = "Connection established";
    const size_t n = sizeof kEstablished - 1;
    const char* p = static_cast<const char*>(data);
    // Written as i + n <= length because length - n would wrap for data under 22 bytes; such data
    // gives false unread. The data needs no terminating zero, and the match is case-sensitive.
    for (size_t i = 0; i + n <= length; ++i)
        if (std::memcmp(p + i, kEstablished, n) == 0) return true;
    return false;
}

int ProxyConnect(SOCKET* out, ProxySettings proxy, const char* host, int port, DWORD* startTime,
                 std::string* statusText, HANDLE stopEvent)
{
    *out = INVALID_SOCKET;
    if (startTime) *startTime = GetTickCount();
    // The settings were passed by value, so ending the texts here leaves the caller's copy alone.
    // The code below reads them as C strings.
    proxy.ProxyIP[sizeof proxy.ProxyIP - 1] = 0;
    proxy.ProxyUser[sizeof proxy.ProxyUser - 1] = 0;
    proxy.ProxyPass[sizeof proxy.ProxyPass - 1] = 0;
    proxy.RelayIP[sizeof proxy.RelayIP - 1] = 0;
    const bool relay = proxy.RelayMode != 0;

    std::string status;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    bool ok = s != INVALID_SOCKET;
    if (!ok) {
        status = proxy.HasProxy ? kTextNoProxy : kTextNoHost;
    } else if (!proxy.HasProxy) {
        // Without a proxy the first hop is the relay, if one is used, or the host itself.
        const char* first = relay ? proxy.RelayIP : host;
        const int firstPort = relay ? proxy.RelayPort : port;
        ok = ConnectWithin(s, first, firstPort, stopEvent);
        if (!ok)
            status = kTextNoHost;
        else if (relay)
            ok = BlockingRelayConnect(s, host, port, &status, stopEvent);
    } else {
        // The proxy's connect has the same time limit as a host's: an unreachable proxy is a failure,
        // not a wait without end.
        ok = ConnectWithin(s, proxy.ProxyIP, proxy.ProxyPort, stopEvent);
        if (!ok) {
            status = kTextNoProxy;
        } else {
            // The proxy is asked for the relay in relay mode. Once that tunnel stands, the relay
            // gets its own CONNECT for the real host through it.
            const char* target = relay ? proxy.RelayIP : host;
            const int targetPort = relay ? proxy.RelayPort : port;
            ok = BlockingProxyHandshake(s, proxy, target, targetPort, &status, stopEvent);
            if (ok && relay) ok = BlockingRelayConnect(s, host, port, &status, stopEvent);
        }
    }
    // On success the caller owns the socket, now in blocking mode, and statusText is left as it
    // was.
    if (ok) {
        *out = s;
        return 1;
    }
    if (statusText) *statusText = status;
    if (s != INVALID_SOCKET) closesocket(s);
    // The pause holds back a caller that retries at once; setting the stop event ends it early.
    if (stopEvent)
        WaitForSingleObject(stopEvent, kFailurePauseMs);
    else
        Sleep(kFailurePauseMs);
    return 0;
}

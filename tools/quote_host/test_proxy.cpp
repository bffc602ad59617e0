/*
 * Serves one client per Serve call: it runs the handshake of the configured proxy kind, opens a
 * TCP connection to the requested target, then copies bytes both ways until one side ends or the
 * server stops. Handshake reads through a Reader, which collects the client's bytes, and publishes
 * them with the target under m_lock, where the getters pick them up. The silent switch and the
 * counters are atomics outside that lock. A silent proxy skips the handshake altogether.
 */
#include "tools/quote_host/test_proxy.h"

#include <cstring>

#include "base/base64.h"

namespace quotehost {

namespace {

// The longest single wait, 50 ms, after which a loop looks at the stopping flag again. It is also
// used as tv_usec, so it has to stay below one second.
const long kProxyPollMicroseconds = 50 * 1000;
const DWORD kHandshakeLimitMs = 5000;

// Holds the stopping flag by reference, so a Reader may live only as long as the server it came
// from. What it reads gathers in seen across calls, which is how the whole handshake can be kept
// at the end.
struct Reader {
    SOCKET s;
    const std::atomic<bool>& stopping;
    std::string seen;

    bool Read(void* buffer, size_t n)
    {
        return ReadExactly(s, buffer, n, kHandshakeLimitMs, kProxyPollMicroseconds, stopping, nullptr, &seen);
    }

    bool ReadByte(uint8_t* b) { return Read(b, 1); }

    // An HTTP head, up to and including the empty line.
    bool ReadHead(std::string* head)
    {
        head->clear();
        // Reading byte by byte leaves whatever follows the empty line in the socket, where the
        // tunnel will need it. A head that has not ended within 4096 bytes counts as a failure.
        while (head->size() < 4096) {
            uint8_t b;
            if (!ReadByte(&b)) return false;
            head->push_back(static_cast<char>(b));
            if (head->size() >= 4 && head->compare(head->size() - 4, 4, "\r\n\r\n") == 0) return true;
        }
        return false;
    }
};

// Takes the address in network byte order and the port in host order. The caller owns the returned
// socket; a failed connect closes it here and yields INVALID_SOCKET.
SOCKET ConnectTarget(uint32_t address, uint16_t port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// Tries the text as a dotted address first and looks it up as a name only when that fails. Either
// way the result is in network byte order, ready for ConnectTarget; the length check guards the
// four-byte copy.
bool Resolve(const std::string& name, uint32_t* address)
{
    const unsigned long value = inet_addr(name.c_str());
    if (value != INADDR_NONE) {
        *address = static_cast<uint32_t>(value);
        return true;
    }
    const hostent* entry = gethostbyname(name.c_str());
    if (!entry || entry->h_length != 4 || !entry->h_addr_list[0]) return false;
    std::memcpy(address, entry->h_addr_list[0], 4);
    return true;
}

// "CONNECT host:port HTTP/1.x" of an HTTP head.
bool ParseConnect(const std::string& head, std::string* host, uint16_t* port)
{
    if (head.compare(0, 8, "CONNECT ") != 0) return false;
    const size_t end = head.find(' ', 8);
    const size_t colon = head.rfind(':', end);
    if (end == std::string::npos || colon == std::string::npos || colon < 8) return false;
    *host = head.substr(8, colon - 8);
    *port = static_cast<uint16_t>(std::atoi(head.substr(colon + 1, end - colon - 1).c_str()));
    // A port that is not a number also ends up here as 0 and is refused.
    return *port != 0;
}

std::string HeaderValue(const std::string& head, const char* name)
{
    const size_t n = std::strlen(name);
    // Starting at the first line break skips the request line. A name matches in either case, but
    // only with a colon right after it, so a longer header name with the same beginning does not
    // match. A missing header gives an empty string.
    size_t at = head.find("\r\n");
    while (at != std::string::npos) {
        at += 2;
        if (_strnicmp(head.c_str() + at, name, n) == 0 && head[at + n] == ':') {
            size_t from = at + n + 1;
            while (from < head.size() && head[from] == ' ') ++from;
            return head.substr(from, head.find("\r\n", from) - from);
        }
        at = head.find("\r\n", at);
    }
    return std::string();
}

}  // namespace

CTestProxy::CTestProxy(ProxyKind kind, const std::string& user, const std::string& password)
    : m_kind(kind), m_user(user), m_password(password)
{}

// Stopping has to come before the members are destroyed: m_lock and the kept strings are declared
// after m_server, so they would go first while a session might still use them.
CTestProxy::~CTestProxy() { Stop(); }

bool CTestProxy::Start()
{
    return m_server.Start(0, 16, kProxyPollMicroseconds, [this](Connection& session) { Serve(session); });
}

void CTestProxy::Stop() { m_server.Stop(); }

std::string CTestProxy::LastHandshake()
{
    // The copy is made under the lock because a session thread may be replacing the string at that
    // moment.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastHandshake;
}

std::string CTestProxy::LastTarget()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastTarget;
}

int CTestProxy::LastSocks5AddressType()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastAddressType;
}

// Returns true only when the target is connected, and the caller then closes *target. The caller
// must set *target to INVALID_SOCKET beforehand, because the HTTP branch tests it even when no
// connection was tried.
bool CTestProxy::Handshake(Connection& session, SOCKET* target)
{
    Reader in{session.socket, m_server.Stopping(), std::string()};
    std::string targetText;
    uint32_t address = 0;
    uint16_t port = 0;
    bool passed = false;
    int addressType = 0;
    // What the handshake read is kept before each answer goes: a client that has its answer may ask for it
    // at once (on a loaded machine it asked before this thread had kept it).
    auto keep = [&] {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lastHandshake = in.seen;
        m_lastTarget = targetText;
        m_lastAddressType = addressType;
    };
    auto answer = [&](const void* bytes, size_t size) {
        keep();
        return SendAll(session.socket, bytes, size);
    };

    if (m_kind == ProxyKind::Socks4) {
        uint8_t request[8];
        uint8_t b = 1;
        if (in.Read(request, 8)) {
            // After the eight fixed bytes comes a user id ended by a zero byte. It is read but not
            // checked; at 300 bytes in all the loop gives up with b still non-zero, and the
            // request is refused.
            while (b != 0 && in.seen.size() < 300 && in.ReadByte(&b)) {}
            if (request[0] == 4 && request[1] == 1 && b == 0) {
                // The port arrives high byte first: 0x1F, 0x90 gives 8080. The address is copied
                // untouched, as it is already in the order ConnectTarget wants.
                port = static_cast<uint16_t>(request[2] << 8 | request[3]);
                std::memcpy(&address, request + 4, 4);
                in_addr a;
                a.s_addr = address;
                targetText = std::string(inet_ntoa(a)) + ":" + std::to_string(port);
                *target = ConnectTarget(address, port);
                passed = *target != INVALID_SOCKET;
            }
        }
        // In SOCKS4, 90 grants the request and 91 rejects it.
        const uint8_t reply[8] = {0, static_cast<uint8_t>(passed ? 90 : 91), 0, 0, 0, 0, 0, 0};
        if (!in.seen.empty()) answer(reply, sizeof reply);
    } else if (m_kind == ProxyKind::Socks5) {
        uint8_t head[2];
        uint8_t methods[255];
        // The order of the tests matters: the method list is read only after its count is known to
        // be 1 to 255, which fits the array.
        bool ok = in.Read(head, 2) && head[0] == 5 && head[1] > 0 && in.Read(methods, head[1]);
        uint8_t chosen = 0xFF;
        if (ok) {
            // Method 0 is no authentication, 2 is user name and password, and 0xFF tells the
            // client that nothing it offered will do. A proxy without a user accepts only clients
            // that offer 0, one with a user only those that offer 2.
            const uint8_t wanted = m_user.empty() ? 0 : 2;
            for (int i = 0; i < head[1]; ++i)
                if (methods[i] == wanted) chosen = wanted;
            const uint8_t reply[2] = {5, chosen};
            ok = answer(reply, 2) && chosen != 0xFF;
        }
        if (ok && chosen == 2) {
            uint8_t version = 0, length = 0;
            // A length byte is at most 255, so the zeroed arrays keep a terminator and can be
            // compared as C strings.
            char user[256] = {}, password[256] = {};
            ok = in.ReadByte(&version) && version == 1 && in.ReadByte(&length) && in.Read(user, length) &&
                 in.ReadByte(&length) && in.Read(password, length);
            ok = ok && m_user == user && m_password == password;
            const uint8_t reply[2] = {1, static_cast<uint8_t>(ok ? 0 : 1)};
            answer(reply, 2);
        }
        uint8_t request[4];
        if (ok && in.Read(request, 4) && request[0] == 5 && request[1] == 1) {
            addressType = request[3];
            std::string name;
            uint8_t bytes[2];
            if (addressType == 1 && in.Read(&address, 4)) {
                in_addr a;
                a.s_addr = address;
                name = inet_ntoa(a);
            } else if (addressType == 3) {
                uint8_t length = 0;
                char text[256] = {};
                if (in.ReadByte(&length) && in.Read(text, length)) {
                    name = text;
                    if (!Resolve(name, &address)) name.clear();
                }
            }
            // An unread address, an unresolved name or another address type, such as 4 for IPv6,
            // leaves name empty; then the port is not read and the refusal goes out at once.
            if (!name.empty() && in.Read(bytes, 2)) {
                port = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
                targetText = name + ":" + std::to_string(port);
                *target = ConnectTarget(address, port);
                passed = *target != INVALID_SOCKET;
            }
            const uint8_t reply[10] = {5, static_cast<uint8_t>(passed ? 0 : 5), 0, 1, 0, 0, 0, 0, 0, 0};
            answer(reply, sizeof reply);
        }
    } else {
        std::string head;
        std::string host;
        bool ok = in.ReadHead(&head) && ParseConnect(head, &host, &port);
        if (ok && m_kind == ProxyKind::Relay) {
            // The relay's clients end their CONNECT text with its terminating zero byte.
            char next = 1;
            // Peeking consumes the byte only if it is the terminator; otherwise it belongs to the
            // tunnel. Left in place, the zero would be relayed to the target as its first byte.
            // The wait is limited to one poll for clients that send none.
            if (WaitReadable(session.socket, kProxyPollMicroseconds) > 0 &&
                recv(session.socket, &next, 1, MSG_PEEK) == 1 && next == 0)
                in.ReadByte(reinterpret_cast<uint8_t*>(&next));
        }
        bool authorised = m_user.empty();
        if (ok && !authorised) {
            const std::string value = HeaderValue(head, "Proxy-Authorization");
            std::vector<uint8_t> decoded;
            if (value.compare(0, 6, "Basic ") == 0 && CBase64().Decode(value.substr(6), decoded))
                authorised = std::string(decoded.begin(), decoded.end()) == m_user + ":" + m_password;
        }
        if (ok && authorised) {
            targetText = host + ":" + std::to_string(port);
            if (Resolve(host, &address)) *target = ConnectTarget(address, port);
            passed = *target != INVALID_SOCKET;
        }
        // 407 means the credentials were missing or wrong, 502 that they passed but the target
        // could not be reached. A head that did not parse gets no answer.
        const char* reply = passed ? "HTTP/1.0 200 Connection established\r\n\r\n"
                                   : (authorised ? "HTTP/1.0 502 Bad Gateway\r\n\r\n"
                                                 : "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n");
        if (ok) answer(reply, std::strlen(reply));
    }

    // Covers the paths that ended without an answer, so that a broken handshake can be looked up
    // too.
    keep();
    return passed;
}

void CTestProxy::Serve(Connection& session)
{
    // The switch is read once per connection, so changing it does not affect sessions already
    // running. Input is drained and dropped, which also lets the loop notice when the client
    // closes.
    if (m_silent) {
        ++m_held;
        char sink[512];
        while (!m_server.Stopping() && !session.closing) {
            const int ready = WaitReadable(session.socket, kProxyPollMicroseconds);
            if (ready < 0 || (ready > 0 && recv(session.socket, sink, sizeof sink, 0) <= 0)) return;
        }
        return;
    }
    SOCKET target = INVALID_SOCKET;
    if (Handshake(session, &target)) {
        ++m_tunnels;
        char buffer[8192];
        bool open = true;
        while (open && !m_server.Stopping()) {
            // select overwrites the set, so it is filled again on every pass.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(session.socket, &readable);
            FD_SET(target, &readable);
            timeval tv = {0, kProxyPollMicroseconds};
            const int ready = select(0, &readable, nullptr, nullptr, &tv);
            if (ready < 0) break;
            const SOCKET pair[2][2] = {{session.socket, target}, {target, session.socket}};
            for (const auto& way : pair) {
                // Once one direction has failed, the other is not tried again: the end of either
                // side closes the whole tunnel.
                if (!open || !FD_ISSET(way[0], &readable)) continue;
                const int got = recv(way[0], buffer, sizeof buffer, 0);
                open = got > 0 && SendAll(way[1], buffer, static_cast<size_t>(got));
            }
        }
    } else {
        ++m_refusals;
    }
    // Only the target socket is closed here; the client's socket is left to the server that handed
    // over the session.
    if (target != INVALID_SOCKET) {
        shutdown(target, SD_BOTH);
        closesocket(target);
    }
}

}  // namespace quotehost

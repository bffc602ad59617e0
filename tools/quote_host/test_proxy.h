// Loopback proxies for tests: SOCKS4, SOCKS5 (with or without user name and password), an HTTP
// CONNECT proxy (with or without Basic authorisation) and the relay channel's gateway. Each listens
// on 127.0.0.1, checks the client's handshake strictly, connects to the requested target and then
// relays bytes both ways until either side closes.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "tools/quote_host/loopback_server.h"

namespace quotehost {

enum class ProxyKind { Socks4, Socks5, Http, Relay };

class CTestProxy {
public:
    // With a user name the proxy insists on it and the password.
    CTestProxy(ProxyKind kind, const std::string& user = "", const std::string& password = "");
    ~CTestProxy();
    CTestProxy(const CTestProxy&) = delete;
    CTestProxy& operator=(const CTestProxy&) = delete;

    bool Start();
    void Stop();
    int Port() const { return m_server.Port(); }
    // A silent proxy takes every connection and what the client sends, and never answers.
    void SetSilent(bool on) { m_silent = on; }
    int Held() const { return m_held; }  // connections a silent proxy took

    int Tunnels() const { return m_tunnels; }    // handshakes passed
    int Refusals() const { return m_refusals; }  // handshakes refused
    // The bytes of the last handshake the client sent, and the target it asked for.
    std::string LastHandshake();
    std::string LastTarget();  // "host:port"; a SOCKS5 name as "name:port"
    int LastSocks5AddressType();

private:
    void Serve(Connection& session);
    bool Handshake(Connection& session, SOCKET* target);

    const ProxyKind m_kind;
    const std::string m_user;
    const std::string m_password;
    CLoopbackServer m_server;
    std::atomic<int> m_tunnels{0};
    std::atomic<int> m_refusals{0};
    std::atomic<bool> m_silent{false};
    std::atomic<int> m_held{0};

    std::mutex m_lock;
    std::string m_lastHandshake;
    std::string m_lastTarget;
    int m_lastAddressType = 0;
};

}  // namespace quotehost

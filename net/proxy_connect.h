// Reaching a host through a SOCKS4, SOCKS5 or HTTP proxy and through the relay channel (an HTTP
// CONNECT gateway run for the hosts): the bytes of each handshake, and the blocking connect used by
// the blocking request client, the speed probe and the communication settings.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/proxy_settings.h"

// Proxy types of ProxySettings::SockType; any value above 1 is HTTP.
enum ProxyType : uint8_t { PROXY_SOCKS4 = 0, PROXY_SOCKS5 = 1, PROXY_HTTP = 2 };

// Status texts of the connect and handshake failures, shown by the login and settings dialogs.
extern const char* const kTextProxyTimeout;          // "代理服务器超时!"
extern const char* const kTextProxyFailed;           // "代理失败!"
extern const char* const kTextProxyRefused;          // "通过代理连接行情主站不成功!"
extern const char* const kTextProxyRefusedBlocking;  // "通过代理连接主站不成功!"
extern const char* const kTextProxyAuthFailed;       // "代理服务器用户验证不成功!"
extern const char* const kTextProxyBase64Failed;     // "代理Base64编码错误!"
extern const char* const kTextRelayTimeout;          // "绿色通道超时!"
extern const char* const kTextRelayRefused;          // "通过绿色通道连接主站不成功!"
extern const char* const kTextNoRelay;               // "不能连接到绿色通道!"
extern const char* const kTextNoHost;                // "不能连接到主站!"
extern const char* const kTextNoProxy;               // "不能连接到代理服务器!"

// SOCKS4 connect request: 4, 1, port, IPv4 address (both network order), empty user id.
std::vector<uint8_t> Socks4Request(uint32_t address, uint16_t port);
// SOCKS5 greeting offering "no authentication" and "user name and password".
std::vector<uint8_t> Socks5Greeting();
// SOCKS5 user name and password sub-negotiation; false when either is longer than 255 bytes.
bool Socks5Credentials(const char* user, const char* password, std::vector<uint8_t>* out);
// SOCKS5 connect: address type 1 for a dotted number (or when forced to an address), else type 3
// with the name. False when a forced address cannot be resolved or a name is too long.
bool Socks5ConnectRequest(const char* host, uint16_t port, bool addressOnly, std::vector<uint8_t>* out);

enum class HttpConnectStyle {
    Handshake,  // the connection's handshake: HTTP/1.0 with the browser's or the relay's agent
    Blocking,   // the blocking connect: HTTP/1.1
};
// The CONNECT text for an HTTP proxy. With a user name it carries the Basic authorisation of
// "user:password". False when the credentials cannot be encoded.
bool HttpConnectRequest(const char* target, int port, const ProxySettings& proxy, HttpConnectStyle style,
                        std::string* out);
// The CONNECT of the relay channel for the host behind it.
std::string RelayConnectRequest(const char* host, int port);
// True when a proxy's or the relay's answer says the tunnel is open.
bool SaysEstablished(const void* data, size_t length);

// Blocking connect to host:port, through the proxy and the relay channel as the settings say; the
// connect to the host, the relay or the proxy waits at most 5 seconds, each handshake answer 14.
// 1 with *out a connected blocking socket; 0 with the status text set, no socket, after a pause
// of 1,000 ms. *startTime receives GetTickCount at the start. A set stop event ends every wait early
// (the host name is then resolved on a thread of its own).
int ProxyConnect(SOCKET* out, ProxySettings proxy, const char* host, int port, DWORD* startTime,
                 std::string* statusText, HANDLE stopEvent = nullptr);

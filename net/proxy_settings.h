// The proxy and relay-channel settings, loaded from connect.cfg (the host links hold the run's:
// CHostLinks::proxy, net/host_links.h).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ProxySettings {
    int32_t HasProxy;
    uint8_t SockType;  // 0 SOCKS4, 1 SOCKS5, anything else HTTP
    int32_t ProxyPort;
    char ProxyIP[100];
    char ProxyPass[100];
    char ProxyUser[100];
    int32_t RelayMode;  // [VUVIVEDU] buse while HasVuvIvedu is set
    char RelayIP[100];
    int32_t RelayPort;
};
#pragma pack(pop)
static_assert(sizeof(ProxySettings) == 417, "the proxy record keeps its packed layout");

// Small helpers of the loopback network tests: Winsock for the test's lifetime and a connected
// pair of plain sockets on 127.0.0.1.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/host_table.h"
#include "tests/harness/pump_until.h"

struct WinsockScope {
    WinsockScope()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
    }
    ~WinsockScope() { WSACleanup(); }
};

// client is connected to server; both blocking.
struct LoopbackPair {
    SOCKET client = INVALID_SOCKET;
    SOCKET server = INVALID_SOCKET;

    LoopbackPair()
    {
        SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof at;
        bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
        client = socket(AF_INET, SOCK_STREAM, 0);
        connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at);
        server = accept(listener, nullptr, nullptr);
        closesocket(listener);
    }
    ~LoopbackPair()
    {
        if (client != INVALID_SOCKET) closesocket(client);
        if (server != INVALID_SOCKET) closesocket(server);
    }
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;
};

inline void AddHost(HostTable* table, const char* address, int port)
{
    const int i = table->HostNum++;
    std::snprintf(table->HostName[i], sizeof table->HostName[i], "host %d", i + 1);
    std::snprintf(table->IPAddress[i], sizeof table->IPAddress[i], "%s", address);
    table->Port[i] = static_cast<uint16_t>(port);
}

// A port on 127.0.0.1 where nothing listens. It stays bound, not listening, until the program ends: let go, another
// test program's host could take it before the code under test asked it; held, a connection to it is refused.
inline int UnusedLoopbackPort()
{
    static std::vector<SOCKET> held;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof at;
    bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
    held.push_back(s);
    return ntohs(at.sin_port);
}

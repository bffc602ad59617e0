// A loopback address of this test program's own for the stand-in servers it starts (ZEXW_LOOPBACK_ADDRESS,
// read by quotehost::ListenAddress). A client program a test starts keeps trying its host's port after the
// host has stopped (a host brought down on purpose, the moments between a test's end and its client's); the
// port is free then, and the test programs running beside this one may be given it for their own hosts. With
// every such program's servers on an address of their own, that client is refused as it would be by its
// stopped host, and never logs in to another test's host. A program that includes this header has its
// servers there from its start, before any test makes one; the programs it starts inherit the address.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Chooses the address on the first call, 127.a.b.c from the program's start (its process id and the
// performance counter: a different one for each of the programs a run starts at once), and sets it.
inline const std::string& UseOwnLoopbackAddress()
{
    static const std::string address = [] {
        LARGE_INTEGER counter = {};
        QueryPerformanceCounter(&counter);
        uint64_t x = static_cast<uint64_t>(counter.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 40) ^
                     GetTickCount64();
        // splitmix64's finaliser: nearby counters give unrelated addresses.
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        x ^= x >> 31;
        const unsigned a = 1 + static_cast<unsigned>(x % 254), b = static_cast<unsigned>((x >> 8) % 256),
                       c = 1 + static_cast<unsigned>((x >> 16) % 254);
        std::string chosen = "127." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
        SetEnvironmentVariableA("ZEXW_LOOPBACK_ADDRESS", chosen.c_str());
        return chosen;
    }();
    return address;
}

inline const std::string& kOwnLoopbackAddress = UseOwnLoopbackAddress();

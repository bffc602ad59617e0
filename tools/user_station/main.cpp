// user_station [--port N] [--compress] [--delay MS] [--latency MS]: the stand-in user-management station on
// 127.0.0.1 with the demonstration accounts; --delay holds every answer that long, --latency each answer that
// long after its request arrived (a link of that round trip). Enter stops it (without input, it serves until
// it is ended).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/market_session.h"
#include "net/user_client.h"
#include "core/console_shell.h"
#include "tools/quote_host/loopback_server.h"
#include "tools/user_station/user_station.h"

int main(int argc, char** argv)
{
    // The station runs on the net code, which reads the live session's state.
    ConsoleShell shell("user_station");
    CMarketSession session(shell);
    int port = 7715;
    bool compress = false;
    unsigned long delay = 0;
    unsigned long latency = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--compress") == 0)
            compress = true;
        else if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc)
            delay = std::strtoul(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--latency") == 0 && i + 1 < argc)
            latency = std::strtoul(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: user_station [--port N] [--compress] [--delay MS] [--latency MS]\n");
            return 2;
        }
    }
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    int result = 0;
    {
        userstation::CUserStation station;
        station.LoadSampleAccounts();
        station.SetCompress(compress);
        station.SetLatency(static_cast<DWORD>(latency));
        for (uint16_t code : {kCodeKeyOffer, kCodeSessionKey, kCodeLogin, kCodeCheckRegistration, kCodeLoginLinkedUser,
                              kCodeRegisterUser, kCodeChangePassword, kCodeVerifyTradeAccount})
            station.SetDelay(code, delay);
        std::string error;
        if (!station.Start(port, &error)) {
            std::fprintf(stderr, "user_station: %s\n", error.c_str());
            result = 1;
        } else {
            std::printf("user station on 127.0.0.1:%d; press Enter to stop\n", station.Port());
            std::fflush(stdout);
            quotehost::ServeUntilEnter();
        }
    }
    WSACleanup();
    return result;
}

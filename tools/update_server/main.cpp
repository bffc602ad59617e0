// update_server FOLDER [--port N] [--status N] [--auth] [--credentials USER:PASSWORD] [--no-length]
//               [--short N] [--slow MS] [--piece N] [--stall-after N] [--endless PATH LENGTH]
//               [--redirects N] [--redirect-loop]
// Serves the files of FOLDER over HTTP/1.1 GET on 127.0.0.1 until Enter is pressed (or, without input,
// until it is ended), and prints its address. The switches make the answers an upgrade must survive.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/update_server/update_server.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: update_server FOLDER [--port N] [--status N] [--auth] "
                             "[--credentials USER:PASSWORD] [--no-length] [--short N] [--slow MS] "
                             "[--piece N] [--stall-after N] [--endless PATH LENGTH] [--redirects N] "
                             "[--redirect-loop]\n");
        return 2;
    }
    updateserver::Switches switches;
    switches.folder = argv[1];
    int port = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (arg == "--status" && hasValue)
            switches.status = std::atoi(argv[++i]);
        else if (arg == "--auth")
            switches.askAuth = true;
        else if (arg == "--credentials" && hasValue) {
            switches.askAuth = true;
            switches.credentials = argv[++i];
        } else if (arg == "--no-length")
            switches.noLength = true;
        else if (arg == "--short" && hasValue)
            switches.shortBy = std::atoi(argv[++i]);
        else if (arg == "--slow" && hasValue)
            switches.slowMs = std::atoi(argv[++i]);
        else if (arg == "--piece" && hasValue)
            switches.pieceBytes = std::atoi(argv[++i]);
        else if (arg == "--stall-after" && hasValue)
            switches.stallAfter = std::atoi(argv[++i]);
        else if (arg == "--endless" && i + 2 < argc) {
            switches.endlessPath = argv[++i];
            switches.endlessLength = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--redirects" && hasValue)
            switches.redirects = std::atoi(argv[++i]);
        else if (arg == "--redirect-loop")
            switches.redirects = -1;
        else {
            std::fprintf(stderr, "update_server: unknown switch %s\n", arg.c_str());
            return 2;
        }
    }
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    updateserver::CUpdateServer server(switches);
    std::string error;
    if (!server.Start(port, &error)) {
        std::fprintf(stderr, "update_server: %s\n", error.c_str());
        return 1;
    }
    std::printf("update server: %s\n", server.BaseAddress().c_str());
    std::fflush(stdout);
    quotehost::ServeUntilEnter();
    server.Stop();
    return 0;
}

// quote_host [--port N] [--ext-port N] [--info-port N] [--seed N] [--full] [--delay MS] [--latency MS] [--drop N]
//            [--close-mid N] [--oversize N] [--compress] [--load N] [--capacity N] [--time HHMMSS]
//            [--caps N] [--notice TEXT] [--files FOLDER] [--upgrade VERSION]
//            [--upgrade-address URL] [--endless-updates] [--hostile] [--long-pieces]
//            [--short-pieces] [--host-page TEXT] [--login FOLDER] [--short-count N] [--backup-list TEXT]
//            [--pace N] [--close-every MS] [--close-links N] [--edition ID] [--info-titles] [--info-big]
//            [--info-sources N] [--endless-pieces] [--info-bulletins] [--info-page URL] [--repeat-alert-page]
//            [--ext-hostile MODE] [--info-hostile MODE]
// Runs the stand-in quote host, the stand-in extended-market host and the stand-in information host on
// 127.0.0.1 until Enter is pressed (or, without input, until it is ended); a port of 0 leaves that host
// out. --pace N makes the market live: its clock moves on N trading minutes a minute. --close-every MS
// closes each quote-host link once it has been open MS milliseconds (--close-links N: only the first N).
// --latency MS: each answer goes out MS milliseconds after its request arrived (a link of that round
// trip: requests asked ahead are answered as soon, in order); --delay MS holds one answer after another.
// --edition ID: the extended-market host's login answer carries that edition id ("welmora").
// --info-page URL: the pass information carries no message and URL as its link, which the company-information
// view shows in its web pane ("xxxxxx" stands for the stock code).
// --info-titles, --info-big and --info-sources N set the server information's titles flag, big-piece
// flag and number of information sources; --endless-pieces answers every information text piece full;
// --info-bulletins makes the login's remote-message list the bulletin categories.
// --repeat-alert-page answers every page of the remote alert query with the same full page.
// --ext-hostile MODE and --info-hostile MODE turn the extended-market or the information host hostile (the quote
// host stays well): silent (takes the link, never answers), noise (bytes without a frame), trickle (answers a
// byte a second) or overlong (a header announcing more than then comes, the link left open).
// The framing switches apply to
// all three. --login FOLDER writes the files of a whole login (block.dat, zhb.zip, the broker package
// "broker.zip") and the data update's packages (ggdata.zip, cloud.zip) into the folder, serves it, and gives every stock base-data and capital-change versions.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/market_session.h"
#include "core/console_shell.h"
#include "tools/quote_host/ext_host.h"
#include "tools/quote_host/info_host.h"
#include "tools/quote_host/quote_host.h"

int main(int argc, char** argv)
{
    // The hosts build their market and answers with the core's code, which reads the live session's state.
    ConsoleShell shell("quote_host");
    CMarketSession session(shell);
    fixture::Options options;
    quotehost::Switches switches;
    int port = 7709;
    int extPort = 7720;
    int infoPort = 7711;
    std::string edition;
    using Hostile = quotehost::Switches::Hostile;
    Hostile extHostile = Hostile::None, infoHostile = Hostile::None;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto value = [&]() { return std::strtol(argv[++i], nullptr, 10); };
        if (arg == "--port" && hasValue)
            port = static_cast<int>(value());
        else if (arg == "--ext-port" && hasValue)
            extPort = static_cast<int>(value());
        else if (arg == "--info-port" && hasValue)
            infoPort = static_cast<int>(value());
        else if (arg == "--seed" && hasValue)
            options.seed = static_cast<uint64_t>(std::strtoull(argv[++i], nullptr, 10));
        else if (arg == "--full")
            options.full = true;
        else if (arg == "--delay" && hasValue)
            switches.delayMs = static_cast<DWORD>(value());
        else if (arg == "--latency" && hasValue)
            switches.latencyMs = static_cast<DWORD>(value());
        else if (arg == "--drop" && hasValue)
            switches.dropRequest = static_cast<int>(value());
        else if (arg == "--close-mid" && hasValue)
            switches.closeMidAnswer = static_cast<int>(value());
        else if (arg == "--close-every" && hasValue)
            switches.closeEveryMs = static_cast<DWORD>(value());
        else if (arg == "--close-links" && hasValue)
            switches.closeLinks = static_cast<int>(value());
        else if (arg == "--oversize" && hasValue)
            switches.oversizedAnswer = static_cast<int>(value());
        else if (arg == "--compress")
            switches.compress = true;
        else if (arg == "--load" && hasValue)
            switches.loadCount = static_cast<int32_t>(value());
        else if (arg == "--capacity" && hasValue)
            switches.capacity = static_cast<int32_t>(value());
        else if (arg == "--pace" && hasValue)
            switches.livePace = static_cast<int>(value());
        else if (arg == "--time" && hasValue)
            switches.hostTime = static_cast<int>(value());
        else if (arg == "--caps" && hasValue)
            switches.capabilities = static_cast<uint8_t>(value());
        else if (arg == "--notice" && hasValue)
            switches.noticeText = argv[++i];
        else if (arg == "--files" && hasValue)
            switches.fileFolder = argv[++i];
        else if (arg == "--upgrade" && hasValue)
            switches.upgradeVersion = std::strtof(argv[++i], nullptr);
        else if (arg == "--upgrade-address" && hasValue)
            switches.upgradeAddress = argv[++i];
        else if (arg == "--endless-updates")
            switches.endlessUpdates = true;
        else if (arg == "--hostile")
            switches.hostileCounts = true;
        else if (arg == "--long-pieces")
            switches.longPieces = true;
        else if (arg == "--short-pieces")
            switches.shortPieces = true;
        else if (arg == "--info-titles")
            switches.infoTitles = true;
        else if (arg == "--info-big")
            switches.infoBigPieces = true;
        else if (arg == "--info-sources" && hasValue)
            switches.infoSourceCount = std::atoi(argv[++i]);
        else if (arg == "--endless-pieces")
            switches.endlessInfoPieces = true;
        else if (arg == "--info-bulletins")
            switches.infoBulletins = true;
        else if (arg == "--host-page" && hasValue)
            switches.hostPage = argv[++i];
        else if (arg == "--info-page" && hasValue) {
            switches.passMessage.clear();
            switches.passLink = argv[++i];
        } else if (arg == "--login" && hasValue) {
            switches.fileFolder = argv[++i];
            switches.baseVersion = 5;
            switches.capitalVersion = 3;
        } else if (arg == "--short-count" && hasValue)
            switches.stockCountShortfall = static_cast<int>(value());
        else if (arg == "--backup-list" && hasValue)
            switches.backupList = argv[++i];
        else if (arg == "--edition" && hasValue)
            edition = argv[++i];
        else if (arg == "--repeat-alert-page")
            switches.repeatAlertPage = true;
        else if ((arg == "--ext-hostile" || arg == "--info-hostile") && hasValue) {
            const std::string mode = argv[++i];
            Hostile hostile = Hostile::None;
            if (mode == "silent")
                hostile = Hostile::Silent;
            else if (mode == "noise")
                hostile = Hostile::Garbage;
            else if (mode == "trickle")
                hostile = Hostile::Trickle;
            else if (mode == "overlong")
                hostile = Hostile::Overlong;
            else {
                std::fprintf(stderr, "%s takes silent, noise, trickle or overlong\n", arg.c_str());
                return 2;
            }
            (arg == "--ext-hostile" ? extHostile : infoHostile) = hostile;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return 2;
        }
    }
    quotehost::CQuoteHost host(options);
    host.SetSwitches(switches);
    if (switches.baseVersion && (!quotehost::WriteLoginFiles(host, switches.fileFolder, "broker.zip", "") ||
                                 !quotehost::WriteUpdatePackages(host, switches.fileFolder))) {
        std::fprintf(stderr, "quote_host: cannot write the login files into %s\n", switches.fileFolder.c_str());
        return 1;
    }
    std::string error;
    if (!host.Start(port, &error)) {
        std::fprintf(stderr, "quote_host: %s\n", error.c_str());
        return 1;
    }
    quotehost::ExtHostOptions extOptions;
    extOptions.seed = options.seed;
    extOptions.edition = edition;
    quotehost::CExtMarketHost extHost(extOptions);
    quotehost::CInfoHost infoHost;
    quotehost::Switches extSwitches = switches, infoSwitches = switches;
    extSwitches.hostile = extHostile;
    infoSwitches.hostile = infoHostile;
    extHost.Host().SetSwitches(extSwitches);
    infoHost.Host().SetSwitches(infoSwitches);
    if (extPort && !extHost.Start(extPort, &error)) {
        std::fprintf(stderr, "extended-market host: %s\n", error.c_str());
        return 1;
    }
    if (infoPort && !infoHost.Start(infoPort, &error)) {
        std::fprintf(stderr, "information host: %s\n", error.c_str());
        return 1;
    }
    std::printf("stand-in quote host listening on 127.0.0.1:%d\n", host.Port());
    if (extPort)
        std::printf("stand-in extended-market host on 127.0.0.1:%d (%d instruments)\n", extHost.Port(),
                    static_cast<int>(extHost.Instruments().size()));
    if (infoPort) std::printf("stand-in information host on 127.0.0.1:%d\n", infoHost.Port());
    std::printf("press Enter to stop\n");
    std::fflush(stdout);
    quotehost::ServeUntilEnter();
    infoHost.Stop();
    extHost.Stop();
    host.Stop();
    std::printf("%d connections, %d requests\n", host.ConnectionCount(), host.RequestCount());
    return 0;
}

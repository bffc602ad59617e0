// The stand-in hosts of one run of the client, in this process, each on a free loopback port: the quote
// host with its extended-market and information hosts, and the user station.
#pragma once

#include <memory>
#include <string>

#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/ext_host.h"
#include "tools/quote_host/info_host.h"
#include "tools/quote_host/quote_host.h"
#include "tools/user_station/user_station.h"

namespace launcher {

struct StandInHosts {
    std::unique_ptr<quotehost::CQuoteHost> quote;
    std::unique_ptr<quotehost::CExtMarketHost> ext;
    std::unique_ptr<quotehost::CInfoHost> info;
    std::unique_ptr<userstation::CUserStation> station;
    // Every host's answers go out this long after their requests arrived (a link of that round trip).
    DWORD latencyMs = 0;
    // The quote host's grant of the deep quote data (the tick-by-tick trades): none by default.
    uint8_t deepQuoteRights = 0;
    // The quote host's login answer offers the server alerts (capability 0x20): none by default.
    bool serverAlerts = false;
    // The extended-market host's login answer carries this edition id ("welmora": the broker seats): none
    // by default.
    std::string extEdition;

    // Writes the login files into served and starts every host. pace: trading minutes the market's clock
    // moves a minute (0: it stands at the close). False with the reason when one did not start.
    bool Start(const fixture::Options& market, const std::string& served, int pace, std::string* error);
    void Stop();
};

// A port nothing listens on: bound and kept (not listening) until *kept is closed, so that no other program's
// host takes it meanwhile and a connection to it is refused. 0 when none could be bound.
int UnusedPort(SOCKET* kept);

}  // namespace launcher

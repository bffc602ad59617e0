#include <winsock2.h>

#include "tools/launcher/stand_in_hosts.h"

namespace launcher {

bool StandInHosts::Start(const fixture::Options& market, const std::string& served, int pace, std::string* error)
{
    quotehost::Switches switches;
    switches.fileFolder = served;
    switches.baseVersion = 5;  // a whole login: base data and capital changes for every stock
    switches.capitalVersion = 3;
    switches.livePace = pace;
    switches.infoBulletins = true;  // 公告消息 lists the host's bulletin categories, titles and texts
    switches.latencyMs = latencyMs;
    switches.deepQuoteRights = deepQuoteRights;
    // The host keeps the users' interest in stocks (在线人气, 0x01), and its classes are a market's of today:
    // the Shenzhen "002" codes are the SME board (0x02) and the funds are a list of their own, apart from
    // the A shares (0x04).
    switches.capabilities = 0x01 | 0x02 | 0x04;
    if (serverAlerts) switches.capabilities |= 0x20;
    quote = std::make_unique<quotehost::CQuoteHost>(market);
    quote->SetSwitches(switches);
    if (!quotehost::WriteLoginFiles(*quote, served, "", "") || !quotehost::WriteUpdatePackages(*quote, served)) {
        *error = "cannot write the login files into " + served;
        return false;
    }
    if (!quote->Start(0, error)) return false;
    quotehost::ExtHostOptions extOptions;
    extOptions.seed = market.seed;
    extOptions.edition = extEdition;
    ext = std::make_unique<quotehost::CExtMarketHost>(extOptions);
    ext->Host().SetSwitches(switches);
    info = std::make_unique<quotehost::CInfoHost>();
    info->Host().SetSwitches(switches);
    station = std::make_unique<userstation::CUserStation>();
    station->LoadSampleAccounts();
    station->SetLatency(latencyMs);
    return ext->Start(0, error) && info->Start(0, error) && station->Start(0, error);
}

void StandInHosts::Stop()
{
    if (station) station->Stop();
    if (info) info->Stop();
    if (ext) ext->Stop();
    if (quote) quote->Stop();
}

int UnusedPort(SOCKET* kept)
{
    *kept = INVALID_SOCKET;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(quotehost::ListenAddress().c_str());
    int length = sizeof a;
    int port = 0;
    if (s != INVALID_SOCKET && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    if (port != 0)
        *kept = s;
    else if (s != INVALID_SOCKET)
        closesocket(s);
    return port;
}

}  // namespace launcher

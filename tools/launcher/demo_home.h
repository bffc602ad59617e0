// The demonstration home of the launcher: the client's programs and libraries, the synthetic market, the
// files the stand-in host serves at login, and the connect.cfg that names the stand-in hosts. The home is
// kept between runs; the market is written again when the fixture's options or the launcher change.
#pragma once

#include <string>

#include "tools/fixture/market_fixture.h"

namespace launcher {

struct HostPorts {
    int quote = 0;
    int ext = 0;
    int info = 0;
    int station = 0;
};

// Copies the client, Brisklift, ZexUnInstall and every library of binFolder that is missing in home or
// older there (onlyMissing: that is missing there; a file the home holds stays as it is). False with the
// reason when the client itself could not be copied.
bool CopyPrograms(const std::string& binFolder, const std::string& home, std::string* error, bool onlyMissing = false);
// Writes the market into home unless the stamp shows it is already there for these options and this
// launcher. Writing the market replaces the user folder too, so a stale home starts clean.
bool PrepareMarket(const std::string& home, const fixture::Options& options, bool* written, std::string* error);
// True when home holds a market the client can start on (offline).
bool HasMarket(const std::string& home);
// connect.cfg naming the stand-in hosts on these ports, every other setting of an earlier run kept. The
// information host is switched on and connected at login, so that the information panes fill.
bool WriteConnectConfig(const std::string& home, const HostPorts& ports, std::string* error);
// The information files an installation brings, each written only when the home does not hold it yet: the
// web links of the function tree's "网站" pane ("webinfo.ini") and the information trees of its "资讯" and
// "财经" panes ("vadavid.ini" in the user folder).
bool WriteInformationFiles(const std::string& home, std::string* error);

}  // namespace launcher

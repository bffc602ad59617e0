// The outside programs and stock web links as the page 外挂 edits them: read from connect.cfg and
// user.ini and written back at the page's OK. Windows-free.
#pragma once

#include <string>
#include <vector>

#include "base/ini_document.h"

constexpr int kMaxTradePrograms = 10;
constexpr int kMaxStockLinks = 10;
constexpr size_t kLinkNameMax = 63;  // the stock link table's room, without the terminating zero
constexpr size_t kLinkAddressMax = 259;
constexpr size_t kProgramPathMax = 100;  // the information and investment program paths

struct NamedPath {
    std::string name;
    std::string path;  // a program's path or a link's address
};

struct ExternSettings {
    bool useInfo = false;    // user.ini [Other] EXTERNINFO
    bool useInvest = false;  // user.ini [Other] ExternZedozo
    std::string infoPath = "*****";
    std::string investPath = "*****";
    bool tradeAllowed = false;  // [WTHOST] EXTERNWT set and KavioDLLWt 0
    bool shareMode = false;     // [Other] ShareMode: the information program is locked
    std::string tradePath = "*****";
    std::vector<NamedPath> tradePrograms;
    std::vector<NamedPath> links;
};

// links: the stock link table as the client holds it. The two switches are the client's.
ExternSettings LoadExternSettings(const CIniDocument& connect, const CIniDocument& user, bool useInfo, bool useInvest,
                                  const std::vector<NamedPath>& links);
// Writes the keys of the page's OK; the trading keys only when tradeAllowed.
void SaveExternSettings(const ExternSettings& settings, CIniDocument& connect, CIniDocument& user);
// A link as the table can hold it: name and address cut to their room.
NamedPath FitStockLink(const NamedPath& link);

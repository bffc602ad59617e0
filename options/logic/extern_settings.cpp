/*
 * Moves the settings for outside programs and stock links between two configuration documents and
 * one ExternSettings value. Loading takes the two switches and the links from the caller and the
 * rest from the documents; saving writes all of it back except shareMode and tradeAllowed. The
 * tradeAllowed flag set at loading decides whether saving touches the trading keys, so it must
 * travel with the value. Trade programs are numbered from 1, links from 0.
 */
#include "options/logic/extern_settings.h"

#include <algorithm>
#include <cstdio>

#include "options/logic/option_values.h"

namespace {

// The format must hold exactly one %d; the key is cut at 31 characters.
std::string Key(const char* format, int n)
{
    char key[32];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

}  // namespace

NamedPath FitStockLink(const NamedPath& link)
{
    return NamedPath{CutGbk(link.name, kLinkNameMax), CutGbk(link.path, kLinkAddressMax)};
}

ExternSettings LoadExternSettings(const CIniDocument& connect, const CIniDocument& user, bool useInfo, bool useInvest,
                                  const std::vector<NamedPath>& links)
{
    ExternSettings s;
    s.useInfo = useInfo;
    s.useInvest = useInvest;
    // The page's fields hold 100 characters: a longer path from the file is cut to them, so that it
    // cannot fail the page's own length check at OK.
    s.infoPath = connect.GetString("EXTERN", "INFOPATH", "*****", kProgramPathMax + 1);
    s.investPath = user.GetString("OTHER", "ZEDOZOPATH", "*****", kProgramPathMax + 1);
    s.shareMode = connect.GetInt("Other", "ShareMode", 0) != 0;
    s.tradeAllowed = connect.GetInt("WTHOST", "EXTERNWT", 0) != 0 && connect.GetInt("WTHOST", "KavioDLLWt", 0) == 0;
    // When trading is not allowed, the path keeps its default and the program list stays empty.
    if (s.tradeAllowed) {
        s.tradePath = connect.GetString("EXTERN", "WTPATH", "*****", 256);
        for (int i = 1; i <= kMaxTradePrograms; ++i) {
            const std::string nameKey = Key("WTNAME%d", i);
            if (!connect.Has("EXTERN", nameKey.c_str())) break;
            NamedPath entry;
            entry.name = connect.GetString("EXTERN", nameKey.c_str(), "", 61);
            entry.path = connect.GetString("EXTERN", Key("WTPATH%d", i).c_str(), "", 256);
            if (entry.name.empty())  // written empty beyond the list by an earlier save
                break;
            s.tradePrograms.push_back(entry);
        }
    }
    // Links past the tenth are not taken over.
    for (size_t i = 0; i < links.size() && i < static_cast<size_t>(kMaxStockLinks); ++i)
        s.links.push_back(FitStockLink(links[i]));
    return s;
}

void SaveExternSettings(const ExternSettings& s, CIniDocument& connect, CIniDocument& user)
{
    user.SetString("Other", "EXTERNINFO", s.useInfo ? "1" : "0");
    connect.SetString("EXTERN", "INFOPATH", s.infoPath);
    user.SetString("Other", "ExternZedozo", s.useInvest ? "1" : "0");
    user.SetString("OTHER", "ZEDOZOPATH", s.investPath);
    // Without this test, the defaults left by a load without trading would overwrite the stored
    // programs.
    if (s.tradeAllowed) {
        connect.SetString("EXTERN", "WTPATH", s.tradePath);
        // At least ten numbers are written so that removed programs are blanked: with three
        // programs, 4 to 10 become empty and loading stops at 4. An empty name inside the list
        // would likewise hide the programs after it.
        const int count = std::max(kMaxTradePrograms, static_cast<int>(s.tradePrograms.size()));
        for (int i = 1; i <= count; ++i) {
            const bool inList = i <= static_cast<int>(s.tradePrograms.size());
            connect.SetString("EXTERN", Key("WTNAME%d", i).c_str(), inList ? s.tradePrograms[i - 1].name : "");
            connect.SetString("EXTERN", Key("WTPATH%d", i).c_str(), inList ? s.tradePrograms[i - 1].path : "");
        }
    }
    // Two links fill numbers 0 and 1 and blank 2 to 9, which clears what a longer list left.
    const int count = std::max(kMaxStockLinks, static_cast<int>(s.links.size()));
    for (int i = 0; i < count; ++i) {
        const bool inList = i < static_cast<int>(s.links.size());
        connect.SetString("EXTERN", Key("WebPageName%d", i).c_str(), inList ? s.links[i].name : "");
        connect.SetString("EXTERN", Key("WebPageURL%d", i).c_str(), inList ? s.links[i].path : "");
    }
}

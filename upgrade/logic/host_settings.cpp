/*
 * Turns connect.cfg into the fixed-size proxy and host records, then picks the one server to ask
 * from them. ReadHostTable clamps the host count and the primary index, so PrimaryQuoteHost can
 * use that index on the arrays after its own checks. Text fields go through CopyHostField, which
 * keeps them zero-terminated.
 */
#include "upgrade/logic/host_settings.h"

#include <cstdio>
#include <cstring>

#include "base/ini_document.h"

namespace {

// Cuts text that does not fit to room - 1 bytes: 16 characters for a 16-byte field leave 15 and
// the closing zero.
void CopyHostField(char* field, size_t room, const std::string& text)
{
    std::memset(field, 0, room);
    std::memcpy(field, text.data(), text.size() < room ? text.size() : room - 1);
}

}  // namespace

void ReadHostTable(ProxySettings* proxy, HostTable* hosts, const CIniDocument& cfg)
{
    if (proxy == nullptr || hosts == nullptr) return;
    std::memset(proxy, 0, sizeof *proxy);
    proxy->HasProxy = cfg.GetInt("PROXY", "HasProxy", 0);
    const int kind = cfg.GetInt("PROXY", "SockType", 2);
    // Only the low byte counts, and a value above 2 becomes 0: 3 gives 0, while a missing key
    // gives 2.
    proxy->SockType = static_cast<uint8_t>((kind & 0xFF) > 2 ? 0 : kind & 0xFF);
    proxy->ProxyPort = cfg.GetInt("PROXY", "ProxyPort", 80);
    CopyHostField(proxy->ProxyIP, sizeof proxy->ProxyIP, cfg.GetString("PROXY", "ProxyIP", "", 99));
    CopyHostField(proxy->ProxyPass, sizeof proxy->ProxyPass, cfg.GetString("PROXY", "ProxyPass", "", 99));
    CopyHostField(proxy->ProxyUser, sizeof proxy->ProxyUser, cfg.GetString("PROXY", "ProxyUser", "", 99));
    proxy->RelayMode = cfg.GetInt("VUVIVEDU", "HasVuvIvedu", 0) != 0 && cfg.GetInt("VUVIVEDU", "buse", 0) != 0 ? 1 : 0;
    CopyHostField(proxy->RelayIP, sizeof proxy->RelayIP, cfg.GetString("VUVIVEDU", "IP", "", 99));
    proxy->RelayPort = cfg.GetInt("VUVIVEDU", "Port", 443);

    std::memset(hosts, 0, sizeof *hosts);
    int count = cfg.GetInt("HQHOST", "HostNum", 0);
    count = count < 0 ? 0 : count > kMaxHosts ? kMaxHosts : count;
    hosts->HostNum = count;
    int primary = cfg.GetInt("HQHOST", "PrimaryHost", 0);
    // The index counts from 0, while the keys count from 01. With 3 hosts, 7 becomes 2 and -4
    // becomes 0; with no hosts the result is -1.
    primary = primary > count - 1 ? count - 1 : primary;
    hosts->PrimaryHost = primary < 0 ? (count > 0 ? 0 : -1) : primary;
    for (int i = 0; i < count; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "HostName%02d", i + 1);
        CopyHostField(hosts->HostName[i], sizeof hosts->HostName[i], cfg.GetString("HQHOST", key, "", 48));
        std::snprintf(key, sizeof key, "IPAddress%02d", i + 1);
        CopyHostField(hosts->IPAddress[i], sizeof hosts->IPAddress[i], cfg.GetString("HQHOST", key, "", 48));
        std::snprintf(key, sizeof key, "Port%02d", i + 1);
        hosts->Port[i] = static_cast<uint16_t>(cfg.GetInt("HQHOST", key, 7709));
    }
}

bool PrimaryQuoteHost(const HostTable& hosts, std::string* address, int* port)
{
    // The record may not come from ReadHostTable, so the index is checked again. On false neither
    // output is written.
    const int count = hosts.HostNum, primary = hosts.PrimaryHost;
    if (count <= 0 || primary < 0 || primary >= count || hosts.IPAddress[primary][0] == '\0') return false;
    *address =
        std::string(hosts.IPAddress[primary], strnlen(hosts.IPAddress[primary], sizeof hosts.IPAddress[primary]));
    *port = hosts.Port[primary];
    return true;
}

#include "net/host_table.h"

#include <cstring>

#include "net/config_folders.h"
#include "net/profile_io.h"

HostTable QuoteHostTable;
HostTable ExtHostTable;

namespace {

struct HostSection {
    const char* name;
    uint16_t defaultPort;
};

const HostSection kQuoteSection = {"HQHOST", 7709};
const HostSection kInfoSection = {"INFOHOST", 7711};
const HostSection kTradeSection = {"WTHOST", 7708};
const HostSection kExtSection = {"DSHOST", 7720};

void CopyText(char* target, size_t size, const std::string& text)
{
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(target, text.data(), n);
    std::memset(target + n, 0, size - n);
}

void LoadOne(HostTable& table, const HostSection& section, bool withPrimary, const std::string& file)
{
    // Without the flag the caller's preferred host stays as it was.
    int32_t keptPrimary = table.PrimaryHost;
    std::memset(&table, 0, sizeof table);
    table.PrimaryHost = keptPrimary;
    int count = ReadProfileInt(file, section.name, "HostNum", 0);
    table.HostNum = count < 0 ? 0 : count > kMaxHosts ? kMaxHosts : count;
    if (withPrimary) {
        int primary = ReadProfileInt(file, section.name, "PrimaryHost", 0);
        if (primary < 0)
            primary = 0;
        if (primary > table.HostNum - 1)
            primary = table.HostNum - 1;
        table.PrimaryHost = primary;
    }
    for (int i = 0; i < table.HostNum; ++i) {
        int number = i + 1;
        CopyText(table.HostName[i], sizeof table.HostName[i],
                 ReadProfileText(file, section.name, NumberedKey("HostName", number).c_str(), "", 48));
        CopyText(table.IPAddress[i], sizeof table.IPAddress[i],
                 ReadProfileText(file, section.name, NumberedKey("IPAddress", number).c_str(), "", 48));
        int port = ReadProfileInt(file, section.name, NumberedKey("Port", number).c_str(),
                                  section.defaultPort);
        // A port that does not fit 16 bits would name some other port; take the list's default.
        table.Port[i] = static_cast<uint16_t>(port >= 1 && port <= 65535 ? port : section.defaultPort);
    }
}

void SaveOne(const HostTable& table, const HostSection& section, bool withPrimary, const std::string& file)
{
    if (table.HostNum < 1)
        return;
    int count = table.HostNum > kMaxHosts ? kMaxHosts : table.HostNum;
    WriteProfileInt(file, section.name, "HostNum", count);
    if (withPrimary)
        WriteProfileInt(file, section.name, "PrimaryHost", table.PrimaryHost);
    for (int i = 0; i < count; ++i) {
        int number = i + 1;
        // The fields are zero-terminated within their 50 bytes unless the table was damaged.
        WriteProfileText(file, section.name, NumberedKey("HostName", number).c_str(),
                         std::string(table.HostName[i], strnlen(table.HostName[i], sizeof table.HostName[i])));
        WriteProfileText(file, section.name, NumberedKey("IPAddress", number).c_str(),
                         std::string(table.IPAddress[i], strnlen(table.IPAddress[i], sizeof table.IPAddress[i])));
        WriteProfileInt(file, section.name, NumberedKey("Port", number).c_str(), table.Port[i]);
    }
}

}  // namespace

void LoadHostTable(HostTable* quote, HostTable* info, HostTable* trade, HostTable* ext,
                   bool withPrimary, const std::string& file)
{
    if (quote)
        LoadOne(*quote, kQuoteSection, withPrimary, file);
    if (info)
        LoadOne(*info, kInfoSection, withPrimary, file);
    if (trade)
        LoadOne(*trade, kTradeSection, withPrimary, file);
    if (ext)
        LoadOne(*ext, kExtSection, withPrimary, file);
}

void SaveHostTable(const HostTable* quote, const HostTable* info, const HostTable* trade,
                   const HostTable* ext, bool withPrimary, const std::string& file)
{
    if (quote)
        SaveOne(*quote, kQuoteSection, withPrimary, file);
    if (info)
        SaveOne(*info, kInfoSection, withPrimary, file);
    if (trade)
        SaveOne(*trade, kTradeSection, withPrimary, file);
    if (ext)
        SaveOne(*ext, kExtSection, withPrimary, file);
}

int ImportProxySettings(const std::string& otherFile)
{
    const std::string home = ConfigPaths.HomeFile("Connect.cfg");
    if (ReadProfileInt(home, "PROXY", "HasProxy", 0) != 0)
        return 0;
    struct IntKey {
        const char* section;
        const char* key;
        int defaultValue;
    };
    static const IntKey kInts[] = {
        {"PROXY", "HasProxy", 0},        {"PROXY", "SockType", 2},  {"PROXY", "ProxyPort", 80},
        {"VUVIVEDU", "HasVuvIvedu", 0}, {"VUVIVEDU", "buse", 0},    {"VUVIVEDU", "Port", 443},
    };
    static const IntKey kTexts[] = {
        {"PROXY", "ProxyIP", 0}, {"PROXY", "ProxyUser", 0}, {"PROXY", "ProxyPass", 0}, {"VUVIVEDU", "IP", 0},
    };
    for (const IntKey& k : kInts)
        WriteProfileInt(home, k.section, k.key, ReadProfileInt(otherFile, k.section, k.key, k.defaultValue));
    for (const IntKey& k : kTexts)
        WriteProfileText(home, k.section, k.key, ReadProfileText(otherFile, k.section, k.key, "", 99));
    return 1;
}

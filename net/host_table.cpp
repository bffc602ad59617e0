/*
 * Loads and saves host lists as numbered keys, one INI section per list, and copies proxy settings
 * from another configuration file into the home one. Loading fits counts, ports and text to the
 * fixed-size record. Saving starts from the file's present content and changes only the sections
 * of tables that hold hosts.
 */
#include "net/host_table.h"

#include <cstring>

#include "base/ini_document.h"
#include "net/config_folders.h"
#include "net/profile_io.h"

HostTable QuoteHostTable;
HostTable ExtHostTable;

namespace {

struct HostSection {
    const char* name;
    uint16_t defaultPort;
};

// The port is the fallback for each host of the section whose own entry is missing or out of
// range.
const HostSection kQuoteSection = {"HQHOST", 7709};
const HostSection kInfoSection = {"INFOHOST", 7711};
const HostSection kTradeSection = {"WTHOST", 7708};
const HostSection kExtSection = {"DSHOST", 7720};

void CopyText(char* target, size_t size, const std::string& text)
{
    // One byte is kept back for the terminator, so a 50-byte field takes at most 49 bytes of text,
    // and the rest is zeroed.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(target, text.data(), n);
    std::memset(target + n, 0, size - n);
}

void LoadOne(HostTable& table, const HostSection& section, bool withPrimary, const CIniDocument& file)
{
    // Without the flag the caller's preferred host stays as it was.
    int32_t keptPrimary = table.PrimaryHost;
    // Clearing the whole record keeps hosts of a longer earlier list from lingering behind a
    // shorter new one.
    std::memset(&table, 0, sizeof table);
    table.PrimaryHost = keptPrimary;
    int count = file.GetInt(section.name, "HostNum", 0);
    // The count bounds the loop over fixed arrays: a stored 60 loads the first 50 hosts, a
    // negative one loads none.
    table.HostNum = count < 0 ? 0 : count > kMaxHosts ? kMaxHosts : count;
    if (withPrimary) {
        int primary = file.GetInt(section.name, "PrimaryHost", 0);
        if (primary < 0) primary = 0;
        // This upper limit must come after the lower one, so that an empty list ends at -1. With 3
        // hosts, a stored 7 becomes 2.
        if (primary > table.HostNum - 1) primary = table.HostNum - 1;
        table.PrimaryHost = primary;
    }
    for (int i = 0; i < table.HostNum; ++i) {
        int number = i + 1;
        CopyText(table.HostName[i], sizeof table.HostName[i],
                 file.GetString(section.name, NumberedKey("HostName", number).c_str(), "", 48));
        CopyText(table.IPAddress[i], sizeof table.IPAddress[i],
                 file.GetString(section.name, NumberedKey("IPAddress", number).c_str(), "", 48));
        // A stored 70000 would be cut to 4464 by the cast, so in HQHOST it becomes 7709 instead.
        int port = file.GetInt(section.name, NumberedKey("Port", number).c_str(), section.defaultPort);
        // A port that does not fit 16 bits would name some other port; take the list's default.
        table.Port[i] = static_cast<uint16_t>(port >= 1 && port <= 65535 ? port : section.defaultPort);
    }
}

void SaveOne(const HostTable& table, const HostSection& section, bool withPrimary, CIniDocument& file)
{
    // Leaving before HostNum is written keeps the stored list, so an empty table cannot wipe it.
    if (table.HostNum < 1) return;
    int count = table.HostNum > kMaxHosts ? kMaxHosts : table.HostNum;
    file.SetInt(section.name, "HostNum", count);
    if (withPrimary) file.SetInt(section.name, "PrimaryHost", table.PrimaryHost);
    // Entries numbered above the count are not touched here; LoadOne stops at HostNum and does not
    // read them.
    for (int i = 0; i < count; ++i) {
        int number = i + 1;
        // The fields are zero-terminated within their 50 bytes unless the table was damaged.
        file.SetString(section.name, NumberedKey("HostName", number).c_str(),
                       std::string(table.HostName[i], strnlen(table.HostName[i], sizeof table.HostName[i])));
        file.SetString(section.name, NumberedKey("IPAddress", number).c_str(),
                       std::string(table.IPAddress[i], strnlen(table.IPAddress[i], sizeof table.IPAddress[i])));
        file.SetInt(section.name, NumberedKey("Port", number).c_str(), table.Port[i]);
    }
}

}  // namespace

void LoadHostTable(HostTable* quote, HostTable* info, HostTable* trade, HostTable* ext, bool withPrimary,
                   const std::string& file)
{
    const CIniDocument ini = CIniDocument::FromFile(file);
    if (quote) LoadOne(*quote, kQuoteSection, withPrimary, ini);
    if (info) LoadOne(*info, kInfoSection, withPrimary, ini);
    if (trade) LoadOne(*trade, kTradeSection, withPrimary, ini);
    if (ext) LoadOne(*ext, kExtSection, withPrimary, ini);
}

void SaveHostTable(const HostTable* quote, const HostTable* info, const HostTable* trade, const HostTable* ext,
                   bool withPrimary, const std::string& file)
{
    // The file is read before it is changed, so that sections of null or empty tables are carried
    // through the save.
    CIniDocument ini = CIniDocument::FromFile(file);
    if (quote) SaveOne(*quote, kQuoteSection, withPrimary, ini);
    if (info) SaveOne(*info, kInfoSection, withPrimary, ini);
    if (trade) SaveOne(*trade, kTradeSection, withPrimary, ini);
    if (ext) SaveOne(*ext, kExtSection, withPrimary, ini);
    // Nothing to write leaves the file as it was.
    if ((quote && quote->HostNum >= 1) || (info && info->HostNum >= 1) || (trade && trade->HostNum >= 1) ||
        (ext && ext->HostNum >= 1))
        ini.Save(file);
}

int ImportProxySettings(const std::string& otherFile)
{
    const std::string home = ConfigPaths.HomeFile("Connect.cfg");
    // A proxy already set at home ends the import before anything is written. A missing key reads
    // as 0 and lets it go on.
    if (ReadProfileInt(home, "PROXY", "HasProxy", 0) != 0) return 0;
    struct IntKey {
        const char* section;
        const char* key;
        int defaultValue;
    };
    // The last value is used when the other file lacks the key and is then written home: without a
    // SockType there, home gets 2.
    static const IntKey kInts[] = {
        {"PROXY", "HasProxy", 0},       {"PROXY", "SockType", 2}, {"PROXY", "ProxyPort", 80},
        {"VUVIVEDU", "HasVuvIvedu", 0}, {"VUVIVEDU", "buse", 0},  {"VUVIVEDU", "Port", 443},
    };
    static const IntKey kTexts[] = {
        {"PROXY", "ProxyIP", 0},
        {"PROXY", "ProxyUser", 0},
        {"PROXY", "ProxyPass", 0},
        {"VUVIVEDU", "IP", 0},
    };
    for (const IntKey& k : kInts)
        WriteProfileInt(home, k.section, k.key, ReadProfileInt(otherFile, k.section, k.key, k.defaultValue));
    for (const IntKey& k : kTexts)
        WriteProfileText(home, k.section, k.key, ReadProfileText(otherFile, k.section, k.key, "", 99));
    // 1 means the copy ran, even if the other file had no proxy and HasProxy was written as 0.
    return 1;
}

// The host lists of connect.cfg: quote, information, trading and extended-market hosts.
#pragma once

#include <cstdint>
#include <string>

const int kMaxHosts = 50;

#pragma pack(push, 1)
struct HostTable {
    int32_t HostNum;      // 0-50
    int32_t PrimaryHost;  // the preferred host, 0 to HostNum - 1; -1 when the list is empty
    char HostName[kMaxHosts][50];
    char IPAddress[kMaxHosts][50];
    uint16_t Port[kMaxHosts];
};
#pragma pack(pop)
static_assert(sizeof(HostTable) == 5108, "the host table keeps its packed layout");

// The lists the client works with: the quote hosts and the extended-market hosts.
extern HostTable QuoteHostTable;
extern HostTable ExtHostTable;

// Reads (or writes) every table given; any may be null. Without withPrimary, PrimaryHost is
// neither read nor written. A table without hosts leaves its section of the file unchanged.
void LoadHostTable(HostTable* quote, HostTable* info, HostTable* trade, HostTable* ext, bool withPrimary,
                   const std::string& file);
void SaveHostTable(const HostTable* quote, const HostTable* info, const HostTable* trade, const HostTable* ext,
                   bool withPrimary, const std::string& file);

// After a restart by the upgrade program: the proxy settings of an older connect.cfg go into the
// home connect.cfg, unless that one already has a proxy. 1 when imported, 0 otherwise.
int ImportProxySettings(const std::string& otherFile);

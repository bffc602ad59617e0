// The quote host and the proxy the upgrade program takes its files from in host mode
// (connect.cfg [Other] HoistFromHQHost): [PROXY], [VUVIVEDU] and [HQHOST] of connect.cfg.
// Windows-free.
#pragma once

#include <string>

#include "net/host_table.h"
#include "net/proxy_settings.h"

class CIniDocument;

// Fills both records from the document; nothing when either is null.
void ReadHostTable(ProxySettings* proxy, HostTable* hosts, const CIniDocument& cfg);

// The primary quote host's address and port; false when the list is empty (a connect failure).
bool PrimaryQuoteHost(const HostTable& hosts, std::string* address, int* port);

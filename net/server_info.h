// What the quote host's server-information answer tells the client: its date and clock, the grants and
// the texts it wants shown. CHostCodec keeps the last one (CHostCodec::ServerInfo); windows that show a
// part of it need only this header.
#pragma once

#include <cstdint>

struct HostServerInfo {
    int32_t hostDate = 0;  // yyyymmdd
    int hostSecondOfDay = 0;
    int localSecondOfDay = 0;
    bool closedDay = false;
    uint8_t deepGrant = 0;    // the host's grant of the deep quote data
    uint8_t infoFlag = 0;     // byte 60, for the download dialog and the text view
    uint8_t infoLength = 0;   // byte 63 while the user setting lets it through, else 0
    int extraEntryCount = 1;  // 1-3
    char extraEntryNames[3][10] = {};
    bool perUserNotices = false;  // notices by request 10 with the user name
    bool hostListBackup = false;
    char statusText[22] = {};  // the host's status-bar text
    char hostPage[71] = {};    // the page the host asked to show (shown as text only)
};

// Records that the request codec's parsers fill or write. Their layouts are what other parts of the
// client and the files on disk hold, so they are exact.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

// The pending upgrade that the login record announces; the whole content of "needhoist.dat".
struct PendingUpgradeRecord {
    uint8_t flag;       // +0   0 none, 1 optional, 2 forced
    float version;      // +1
    char address[120];  // +5   NUL-terminated
    char notes[2048];   // +125 NUL-terminated, at most 2,046 characters
};
static_assert(sizeof(PendingUpgradeRecord) == 2173, "PendingUpgradeRecord is 2,173 bytes");

// The host's urgent notice; the whole content of "urgent.dat".
struct UrgentNoticeRecord {
    char title[91];       // +0   NUL-terminated, at most 90 characters
    char secondText[31];  // +91  as sent, NUL-padded
    int32_t value;        // +122
    char text[2049];      // +126 as sent, NUL-padded
};
static_assert(sizeof(UrgentNoticeRecord) == 2175, "UrgentNoticeRecord is 2,175 bytes");

// One server-side alert.
struct ServerAlertRecord {
    int32_t sequenceId;  // +0
    int32_t formulaId;   // +4
    int32_t time;        // +8
    uint8_t market;      // +12
    char code[6];        // +13
    uint8_t more[8];     // +19
};
static_assert(sizeof(ServerAlertRecord) == 27, "ServerAlertRecord is 27 bytes");

#pragma pack(pop)

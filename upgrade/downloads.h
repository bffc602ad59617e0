// The transfers of the upgrade program: a file over HTTP (WinInet with the system's Internet settings)
// or from the primary quote host (request 1721 in chunks of 30,000 bytes, direct, through the proxy or
// the relay channel). Both run on the worker thread, take at most the bytes they were told to, write what
// arrives to a file as it arrives, and end when the bytes stop coming or come too slowly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "net/host_table.h"
#include "net/proxy_settings.h"

struct TransferHooks {
    // Passes the pause gate; false when the run was cancelled (the transfer then fails).
    std::function<bool()> gate;
    // The current file's bar, in percent.
    std::function<void(int percent)> progress;
    // The owner of the system's authentication dialog on 401 and 407 (none: no dialog, the answer fails).
    HWND authOwner = nullptr;
    // Set ends every wait of a quote-host transfer early.
    HANDLE stopEvent = nullptr;
};

struct TransferRequest {
    std::string address;    // web address, or the path on the quote host
    bool binary = true;     // web: INTERNET_FLAG_TRANSFER_BINARY, else ASCII
    uint32_t expected = 0;  // the listed size; 0: the web answer's Content-Length, on the host none
    uint32_t limit = 0;     // the most bytes taken: a longer announced length is refused before its body
    // The time the transfer may take before its body (redirects and head), and its allowance: every byte
    // that arrives earns 1/kSlowestBytesPerSecond of a second more. The length a server announces earns
    // nothing. 0 none.
    uint32_t deadlineMs = 0;
    // No byte for this long fails the transfer ("下载超时!"); 0 the system's own receive timeouts.
    uint32_t stallMs = 0;
};

// A web transfer follows at most this many redirects, each to a web address (IsWebLink).
constexpr int kMostWebRedirects = 5;
// The slowest transfer that is waited for, on average, once its first time is over.
constexpr uint32_t kSlowestBytesPerSecond = 16384;
constexpr const char* kTextWebTimeout = "下载超时!";
constexpr const char* kTextTooManyRedirects = "服务器的重定向次数过多!";
constexpr const char* kTextTooLarge = "文件过大!";

// 1 with the body in the file (created, or replaced, as the bytes arrive: never the whole body in memory);
// 0 with the reason in *error, and the file deleted. A web answer needs status 200 and a Content-Length
// equal to the expected size (when one is given) and at most the limit, checked before any of its body is
// read; the body is read to that length and no further, and a shorter one fails. Redirects are followed by
// the transfer itself, kMostWebRedirects at most; a redirect to anything but a web address fails.
// *received (when given) is the length of the body.
int WebDownload(const TransferRequest& request, const TransferHooks& hooks, const std::string& file, std::string* error,
                uint32_t* received = nullptr);

// The quote host's side: every chunk appended to the file until a chunk below 30,000 bytes (a body of n = 0
// ends a file of whole chunks); with an expected size the total must equal it, and an expected size above the
// limit is refused before anything is asked. "下载成功!" or the reason (the file deleted).
int HostDownloadFile(const TransferRequest& request, const ProxySettings& proxy, const HostTable& hosts,
                     const TransferHooks& hooks, const std::string& file, std::string* error,
                     uint32_t* received = nullptr);

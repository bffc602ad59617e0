// The transfers of the upgrade program: a file over HTTP (WinInet with the system's Internet settings)
// or from the primary quote host (request 1721 in chunks of 30,000 bytes, direct, through the proxy or
// the relay channel). Both run on the worker thread and take at most the bytes they were told to.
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
    uint32_t limit = 0;     // the most bytes taken
    // Web: the time the whole transfer may take (redirects, head and body) before it fails, longer by a
    // second for every kSlowestWebBytesPerSecond bytes of the announced length; 0 none.
    uint32_t deadlineMs = 0;
};

// A web transfer follows at most this many redirects, each to a web address (IsWebLink).
constexpr int kMostWebRedirects = 5;
// The slowest body a web transfer waits for, on average.
constexpr uint32_t kSlowestWebBytesPerSecond = 16384;
constexpr const char* kTextWebTimeout = "下载超时!";
constexpr const char* kTextTooManyRedirects = "服务器的重定向次数过多!";

// 1 with the body; 0 with the reason in *error. A web answer needs status 200 and a Content-Length equal
// to the expected size (when one is given) and at most the limit; the body is read to that length and no
// further, and a shorter one fails. Redirects are followed by the transfer itself, kMostWebRedirects at
// most; a redirect to anything but a web address fails.
int WebDownload(const TransferRequest& request, const TransferHooks& hooks, std::string* body, std::string* error);

// The quote host's side: every chunk appended to the body until a chunk below 30,000 bytes (a body of
// n = 0 ends a file of whole chunks); with an expected size the total must equal it. "下载成功!" or the reason.
int HostDownloadFile(const TransferRequest& request, const ProxySettings& proxy, const HostTable& hosts,
                     const TransferHooks& hooks, std::string* body, std::string* error);

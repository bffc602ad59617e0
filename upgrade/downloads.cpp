#include "upgrade/downloads.h"

#include <winsock2.h>
#include <wininet.h>

#include <algorithm>
#include <vector>

#include "framework/logic/web_link.h"
#include "net/proxy_connect.h"
#include "net/socket_loops.h"
#include "upgrade/logic/host_settings.h"
#include "upgrade/logic/upgrade_rules.h"

namespace {

constexpr DWORD kWebPieceBytes = 51200;
constexpr DWORD kWebTimeoutMs = 30000;

struct InternetHandle {
    HINTERNET handle = nullptr;
    ~InternetHandle()
    {
        if (handle) ::InternetCloseHandle(handle);
    }
};

std::string WinInetErrorText(DWORD code)
{
    char text[1024] = "";
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                               ::GetModuleHandleA("wininet.dll"), code, 0, text, sizeof text, nullptr);
    if (n == 0)
        n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                             sizeof text, nullptr);
    std::string message(text, n);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n')) message.pop_back();
    return message.empty() ? "网络错误 " + std::to_string(code) : message;
}

bool QueryNumber(HINTERNET request, DWORD what, DWORD* value)
{
    DWORD size = sizeof *value;
    *value = 0;
    return ::HttpQueryInfoA(request, what | HTTP_QUERY_FLAG_NUMBER, value, &size, nullptr) != 0;
}

int Percent(uint64_t part, uint64_t whole) { return whole == 0 ? 0 : static_cast<int>(part * 100 / whole); }

bool IsRedirect(DWORD status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The end of a transfer's time, from its start.
class CTransferClock {
public:
    explicit CTransferClock(uint32_t deadlineMs) : m_start(::GetTickCount64()), m_deadline(deadlineMs) {}
    void AllowBody(uint32_t length)
    {
        if (m_deadline > 0) m_deadline += static_cast<uint64_t>(length) * 1000 / kSlowestWebBytesPerSecond;
    }
    bool Over() const { return m_deadline > 0 && ::GetTickCount64() - m_start > m_deadline; }

private:
    uint64_t m_start;
    uint64_t m_deadline;
};

// Opens the address and follows its redirects (WinInet's own following has no end: a server that sends an
// address to itself is asked again and again). The request of the final answer, with its status; null with
// the reason.
HINTERNET OpenFollowingRedirects(HINTERNET net, const std::string& address, DWORD flags, const CTransferClock& clock,
                                 DWORD* status, std::string* error)
{
    std::string current = address;
    for (int redirects = 0;; ++redirects) {
        if (clock.Over()) {
            *error = kTextWebTimeout;
            return nullptr;
        }
        HINTERNET url = ::InternetOpenUrlA(net, current.c_str(), nullptr, 0, flags | INTERNET_FLAG_NO_AUTO_REDIRECT, 1);
        if (!url) {
            *error = WinInetErrorText(::GetLastError());
            return nullptr;
        }
        if (!QueryNumber(url, HTTP_QUERY_STATUS_CODE, status)) {
            *error = WinInetErrorText(::GetLastError());
            ::InternetCloseHandle(url);
            return nullptr;
        }
        if (!IsRedirect(*status)) return url;
        char location[2048] = "";
        DWORD size = sizeof location;
        const bool told = ::HttpQueryInfoA(url, HTTP_QUERY_LOCATION, location, &size, nullptr) != 0;
        ::InternetCloseHandle(url);
        if (redirects >= kMostWebRedirects) {
            *error = kTextTooManyRedirects;
            return nullptr;
        }
        char next[2048] = "";
        DWORD length = sizeof next;
        if (!told || !::InternetCombineUrlA(current.c_str(), location, next, &length, ICU_NO_ENCODE) ||
            !IsWebLink(next)) {
            *error = "服务器的重定向地址错误!";
            return nullptr;
        }
        current = next;
    }
}

}  // namespace

int WebDownload(const TransferRequest& request, const TransferHooks& hooks, std::string* body, std::string* error)
{
    body->clear();
    error->clear();
    InternetHandle net;
    net.handle = ::InternetOpenA(" ", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!net.handle) {
        *error = WinInetErrorText(::GetLastError());
        return 0;
    }
    DWORD timeout = kWebTimeoutMs;
    ::InternetSetOptionA(net.handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    ::InternetSetOptionA(net.handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                        (request.binary ? INTERNET_FLAG_TRANSFER_BINARY : INTERNET_FLAG_TRANSFER_ASCII);
    CTransferClock clock(request.deadlineMs);
    DWORD status = 0;
    InternetHandle url;
    url.handle = OpenFollowingRedirects(net.handle, request.address, flags, clock, &status, error);
    if (!url.handle) return 0;
    while ((status == HTTP_STATUS_DENIED || status == HTTP_STATUS_PROXY_AUTH_REQ) && hooks.authOwner) {
        const DWORD answer =
            ::InternetErrorDlg(hooks.authOwner, url.handle, ERROR_INTERNET_INCORRECT_PASSWORD,
                               FLAGS_ERROR_UI_FLAGS_GENERATE_DATA | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS, nullptr);
        if (answer != ERROR_INTERNET_FORCE_RETRY) break;
        if (!::HttpSendRequestA(url.handle, nullptr, 0, nullptr, 0) ||
            !QueryNumber(url.handle, HTTP_QUERY_STATUS_CODE, &status)) {
            *error = WinInetErrorText(::GetLastError());
            return 0;
        }
    }
    if (status != HTTP_STATUS_OK) {
        *error = "服务器拒绝下载 (HTTP " + std::to_string(status) + ")";
        return 0;
    }
    DWORD length = 0;
    if (!QueryNumber(url.handle, HTTP_QUERY_CONTENT_LENGTH, &length) || length == 0) {
        *error = "服务器没有给出文件长度!";
        return 0;
    }
    if (request.expected > 0 && length != request.expected) {
        *error = "文件长度与升级列表不符!";
        return 0;
    }
    if (request.limit > 0 && length > request.limit) {
        *error = "文件过大!";
        return 0;
    }
    clock.AllowBody(length);
    std::vector<char> piece(kWebPieceBytes);
    while (body->size() < length) {
        if (clock.Over()) {
            *error = kTextWebTimeout;
            return 0;
        }
        // Only what has come (the read would wait for a whole piece otherwise, past the deadline).
        DWORD available = 0;
        if (!::InternetQueryDataAvailable(url.handle, &available, 0, 0)) {
            *error = WinInetErrorText(::GetLastError());
            return 0;
        }
        if (available == 0) break;
        const DWORD want =
            static_cast<DWORD>(std::min<size_t>(std::min<size_t>(piece.size(), length - body->size()), available));
        DWORD got = 0;
        if (!::InternetReadFile(url.handle, piece.data(), want, &got)) {
            *error = WinInetErrorText(::GetLastError());
            return 0;
        }
        if (got == 0) break;
        body->append(piece.data(), got);
        if (hooks.gate && !hooks.gate()) {
            *error = "被用户取消!";
            return 0;
        }
        if (hooks.progress) hooks.progress(Percent(body->size(), length));
    }
    if (body->size() != length) {
        *error = "下载的文件不完整!";
        return 0;
    }
    return 1;
}

int HostDownloadFile(const TransferRequest& request, const ProxySettings& proxy, const HostTable& hosts,
                     const TransferHooks& hooks, std::string* body, std::string* error)
{
    body->clear();
    error->clear();
    uint8_t frame[kFileRequestBytes];
    if (!BuildFileRequest(0, request.address, frame)) {
        *error = "主站上的文件名过长!";
        return 0;
    }
    std::string address;
    int port = 0;
    if (!PrimaryQuoteHost(hosts, &address, &port)) {
        *error = kTextNoHost;
        return 0;
    }
    SOCKET s = INVALID_SOCKET;
    DWORD start = 0;
    std::string status;
    if (!ProxyConnect(&s, proxy, address.c_str(), port, &start, &status, hooks.stopEvent)) {
        *error = status.empty() ? kTextNoHost : status;
        return 0;
    }
    const uint32_t limit = request.limit > 0 ? request.limit : kUpdateInfoLimit;
    std::vector<uint8_t> reply(kAnswerBodyRoom + 1);
    int result = 0;
    for (;;) {
        BuildFileRequest(static_cast<uint32_t>(body->size()), request.address, frame);
        if (SendAll(s, frame, sizeof frame) != 0) {
            *error = "发送数据失败!";
            break;
        }
        const int n = RecvReply(s, reply.data(), nullptr, hooks.stopEvent);
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        const ChunkVerdict verdict =
            TakeFileChunk(reply.data(), n > 0 ? static_cast<size_t>(n) : 0, static_cast<uint32_t>(body->size()),
                          request.expected, limit, &data, &length);
        if (verdict == ChunkVerdict::Failed) {
            *error = "接收数据失败,网络被断开或文件不存在!";
            break;
        }
        body->append(reinterpret_cast<const char*>(data), length);
        if (verdict == ChunkVerdict::Last) {
            *error = "下载成功!";
            result = 1;
            break;
        }
        if (request.expected > 0) {
            if (hooks.gate && !hooks.gate()) {
                *error = "被用户取消!";
                break;
            }
            if (hooks.progress) hooks.progress(Percent(body->size(), request.expected));
        }
    }
    ::closesocket(s);
    return result;
}

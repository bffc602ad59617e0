#include "upgrade/downloads.h"

#include <winsock2.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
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

// The end of a transfer's time: its first time from its start, longer by what its bytes earn as they arrive
// (never by what a server announces); and the stall, no byte for too long.
class CTransferClock {
public:
    CTransferClock(uint32_t deadlineMs, uint32_t stallMs)
        : m_start(::GetTickCount64()), m_deadline(deadlineMs), m_stall(stallMs), m_lastByte(m_start)
    {}
    // The head has come: the stall is counted from here.
    void Heard() { m_lastByte = ::GetTickCount64(); }
    void Arrived(uint32_t bytes)
    {
        if (m_deadline > 0) m_deadline += static_cast<uint64_t>(bytes) * 1000 / kSlowestBytesPerSecond;
        if (bytes > 0) m_lastByte = ::GetTickCount64();
    }
    // From now on, as if the transfer started now (the time before was the user's).
    void Restart() { m_start = m_lastByte = ::GetTickCount64(); }
    // Time that does not count (the transfer waited for the user).
    void Pause(uint64_t ms)
    {
        m_start += ms;
        m_lastByte += ms;
    }
    bool Over() const
    {
        const uint64_t now = ::GetTickCount64();
        return (m_deadline > 0 && now - m_start > m_deadline) || (m_stall > 0 && now - m_lastByte > m_stall);
    }

private:
    uint64_t m_start;
    uint64_t m_deadline;
    uint64_t m_stall;
    uint64_t m_lastByte;
};

// The file a transfer writes as its bytes arrive; deleted unless the transfer kept it.
class CTransferFile {
public:
    explicit CTransferFile(const std::string& path) : m_path(path)
    {
        m_handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~CTransferFile()
    {
        // Only a file this transfer wrote is deleted (not one it could not open).
        if (m_handle != INVALID_HANDLE_VALUE && !m_kept) {
            Close();
            ::DeleteFileA(m_path.c_str());
        }
    }
    CTransferFile(const CTransferFile&) = delete;
    CTransferFile& operator=(const CTransferFile&) = delete;
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool Write(const void* data, uint32_t length)
    {
        DWORD written = 0;
        return length == 0 || (::WriteFile(m_handle, data, length, &written, nullptr) && written == length);
    }
    // Closed whole: the transfer succeeded.
    bool Keep()
    {
        m_kept = Close();
        if (!m_kept) ::DeleteFileA(m_path.c_str());
        return m_kept;
    }

private:
    bool Close()
    {
        if (m_handle == INVALID_HANDLE_VALUE) return true;
        const bool ok = ::CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return ok;
    }
    std::string m_path;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    bool m_kept = false;
};

constexpr const char* kTextFileNotSaved = "文件存盘失败";

// Opens the address and follows its redirects (WinInet's own following has no end: a server that sends an
// address to itself is asked again and again). The request of the final answer, with its status; null with
// the reason. abandoned: the transfer gave up meanwhile.
HINTERNET OpenFollowingRedirects(HINTERNET net, const std::string& address, DWORD flags,
                                 const std::function<bool()>& abandoned, DWORD* status, std::string* error)
{
    std::string current = address;
    for (int redirects = 0;; ++redirects) {
        if (abandoned()) {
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

// The web transfer's reader: every call of WinInet that may wait (the connect, the head, each read, and the
// close, which reads what is left of a body) runs on a thread of its own, so that the transfer judges the time
// and the bytes itself and can give up at any moment. A reader the transfer gave up on ends when its call
// returns (or with the program); it touches nothing but this state, which it shares.
struct WebReader {
    enum class Stage { Opening, Asking, Head, Body, Ended };

    std::mutex lock;
    std::condition_variable changed;
    // The transfer's side.
    bool abandoned = false;  // the transfer gave up: the reader closes its handles and ends
    bool bodyWanted = false;
    // The reader's side.
    Stage stage = Stage::Opening;
    DWORD status = 0;
    bool hasLength = false;
    uint64_t announced = 0;
    std::deque<std::vector<char>> pieces;  // read, not yet taken: at most kWebQueuedPieces
    bool failed = false;
    std::string error;
    DWORD errorCode = 0;

    static constexpr size_t kWebQueuedPieces = 4;

    bool Abandoned()
    {
        std::lock_guard<std::mutex> guard(lock);
        return abandoned;
    }
    void Set(Stage next)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stage = next;
        }
        changed.notify_all();
    }
    void Fail(const std::string& text, DWORD code = 0)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            failed = true;
            error = text;
            errorCode = code;
            stage = Stage::Ended;
        }
        changed.notify_all();
    }
};

void ReadWeb(std::shared_ptr<WebReader> reader, TransferRequest request, HWND authOwner)
{
    InternetHandle net;
    net.handle = ::InternetOpenA(" ", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!net.handle) {
        reader->Fail(WinInetErrorText(::GetLastError()));
        return;
    }
    DWORD timeout = request.stallMs > 0 ? request.stallMs : kWebTimeoutMs;
    ::InternetSetOptionA(net.handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    ::InternetSetOptionA(net.handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                        (request.binary ? INTERNET_FLAG_TRANSFER_BINARY : INTERNET_FLAG_TRANSFER_ASCII);
    DWORD status = 0;
    std::string error;
    InternetHandle url;
    url.handle = OpenFollowingRedirects(
        net.handle, request.address, flags, [&reader] { return reader->Abandoned(); }, &status, &error);
    if (!url.handle) {
        reader->Fail(error);
        return;
    }
    // The request's own: a request does not take the time-outs of the handle it was opened from.
    ::InternetSetOptionA(url.handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    while ((status == HTTP_STATUS_DENIED || status == HTTP_STATUS_PROXY_AUTH_REQ) && authOwner &&
           !reader->Abandoned()) {
        // The system's sign-in box: the time the user takes is not the server's.
        reader->Set(WebReader::Stage::Asking);
        const DWORD answer =
            ::InternetErrorDlg(authOwner, url.handle, ERROR_INTERNET_INCORRECT_PASSWORD,
                               FLAGS_ERROR_UI_FLAGS_GENERATE_DATA | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS, nullptr);
        reader->Set(WebReader::Stage::Opening);
        if (answer != ERROR_INTERNET_FORCE_RETRY) break;
        if (!::HttpSendRequestA(url.handle, nullptr, 0, nullptr, 0) ||
            !QueryNumber(url.handle, HTTP_QUERY_STATUS_CODE, &status)) {
            reader->Fail(WinInetErrorText(::GetLastError()));
            return;
        }
    }
    char lengthText[32] = "";
    DWORD lengthSize = sizeof lengthText;
    const bool hasLength = ::HttpQueryInfoA(url.handle, HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize, nullptr);
    {
        std::unique_lock<std::mutex> guard(reader->lock);
        reader->status = status;
        reader->hasLength = hasLength;
        reader->announced = hasLength ? std::strtoull(lengthText, nullptr, 10) : 0;
        reader->stage = WebReader::Stage::Head;
        reader->changed.notify_all();
        // The transfer judges the head; the body is read only when it wants it.
        reader->changed.wait(guard, [&reader] { return reader->abandoned || reader->bodyWanted; });
        if (reader->abandoned) {
            // A body refused unread is left unread: closing the request would read it to its end first (for
            // ever, from a server that sends for ever). The link stays as it is until the program ends.
            url.handle = net.handle = nullptr;
            return;
        }
        reader->stage = WebReader::Stage::Body;
    }
    const uint64_t length = reader->announced;
    uint64_t got = 0;
    while (got < length) {
        // Only what has come (the read would wait for a whole piece otherwise).
        DWORD available = 0;
        if (!::InternetQueryDataAvailable(url.handle, &available, 0, 0)) {
            const DWORD code = ::GetLastError();
            reader->Fail(WinInetErrorText(code), code);
            return;
        }
        if (available == 0) break;
        std::vector<char> piece(
            static_cast<size_t>(std::min<uint64_t>(std::min<uint64_t>(kWebPieceBytes, length - got), available)));
        DWORD read = 0;
        if (!::InternetReadFile(url.handle, piece.data(), static_cast<DWORD>(piece.size()), &read)) {
            const DWORD code = ::GetLastError();
            reader->Fail(WinInetErrorText(code), code);
            return;
        }
        if (read == 0) break;
        piece.resize(read);
        got += read;
        std::unique_lock<std::mutex> guard(reader->lock);
        reader->changed.wait(
            guard, [&reader] { return reader->abandoned || reader->pieces.size() < WebReader::kWebQueuedPieces; });
        if (reader->abandoned) {
            url.handle = net.handle = nullptr;  // as above: the rest of the body is never read
            return;
        }
        reader->pieces.push_back(std::move(piece));
        reader->changed.notify_all();
    }
    reader->Set(WebReader::Stage::Ended);
}

}  // namespace

int WebDownload(const TransferRequest& request, const TransferHooks& hooks, const std::string& file, std::string* error,
                uint32_t* received)
{
    error->clear();
    if (received) *received = 0;
    if (request.limit > 0 && request.expected > request.limit) {
        *error = kTextTooLarge;
        return 0;
    }
    auto reader = std::make_shared<WebReader>();
    // Whatever way the transfer ends, its reader is let go: it closes its handles on its own thread.
    struct LetGo {
        std::shared_ptr<WebReader> reader;
        ~LetGo()
        {
            {
                std::lock_guard<std::mutex> guard(reader->lock);
                reader->abandoned = true;
            }
            reader->changed.notify_all();
        }
    } letGo{reader};
    try {
        std::thread(ReadWeb, reader, request, hooks.authOwner).detach();
    } catch (const std::system_error&) {
        *error = "网络错误: 不能开始下载";
        return 0;
    }

    CTransferClock clock(request.deadlineMs, request.stallMs);
    const auto stopped = [&hooks] {
        return hooks.stopEvent && ::WaitForSingleObject(hooks.stopEvent, 0) == WAIT_OBJECT_0;
    };
    // Waits until the reader has something for the transfer (its stage past the given one, a piece, or its end);
    // false with the reason when the time is over or the run was cancelled first.
    const auto waitFor = [&](WebReader::Stage past) {
        std::unique_lock<std::mutex> guard(reader->lock);
        for (;;) {
            if (reader->failed || reader->stage > past || !reader->pieces.empty()) return true;
            if (reader->stage == WebReader::Stage::Asking) clock.Restart();  // the user signs in
            if (stopped()) {
                *error = "被用户取消!";
                return false;
            }
            if (clock.Over()) {
                *error = kTextWebTimeout;
                return false;
            }
            reader->changed.wait_for(guard, std::chrono::milliseconds(50));
        }
    };

    if (!waitFor(WebReader::Stage::Asking)) return 0;
    DWORD status = 0;
    uint64_t announced = 0;
    {
        std::lock_guard<std::mutex> guard(reader->lock);
        if (reader->failed) {
            *error = reader->error;
            return 0;
        }
        status = reader->status;
        announced = reader->hasLength ? reader->announced : 0;
    }
    if (status != HTTP_STATUS_OK) {
        *error = "服务器拒绝下载 (HTTP " + std::to_string(status) + ")";
        return 0;
    }
    // The announced length is judged before a byte of the body is read.
    if (announced == 0) {
        *error = "服务器没有给出文件长度!";
        return 0;
    }
    if (request.limit > 0 && announced > request.limit) {
        *error = kTextTooLarge;
        return 0;
    }
    if ((request.expected > 0 && announced != request.expected) || announced > UINT32_MAX) {
        *error = "文件长度与升级列表不符!";
        return 0;
    }
    const uint32_t length = static_cast<uint32_t>(announced);
    CTransferFile out(file);
    if (!out.IsOpen()) {
        *error = kTextFileNotSaved;
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(reader->lock);
        reader->bodyWanted = true;
    }
    reader->changed.notify_all();
    clock.Heard();
    uint32_t got = 0;
    while (got < length) {
        if (!waitFor(WebReader::Stage::Body)) return 0;
        std::vector<char> piece;
        {
            std::lock_guard<std::mutex> guard(reader->lock);
            if (reader->pieces.empty()) {
                if (reader->failed) {
                    *error = reader->errorCode == ERROR_INTERNET_TIMEOUT ? kTextWebTimeout : reader->error;
                    return 0;
                }
                break;  // the body ended short
            }
            piece = std::move(reader->pieces.front());
            reader->pieces.pop_front();
        }
        reader->changed.notify_all();
        if (!out.Write(piece.data(), static_cast<uint32_t>(piece.size()))) {
            *error = kTextFileNotSaved;
            return 0;
        }
        got += static_cast<uint32_t>(piece.size());
        clock.Arrived(static_cast<uint32_t>(piece.size()));
        if (hooks.gate) {
            // A pause (a box the user answers) is not the server's time.
            const uint64_t paused = ::GetTickCount64();
            const bool goOn = hooks.gate();
            clock.Pause(::GetTickCount64() - paused);
            if (!goOn) {
                *error = "被用户取消!";
                return 0;
            }
        }
        if (hooks.progress) hooks.progress(Percent(got, length));
    }
    if (got != length) {
        *error = "下载的文件不完整!";
        return 0;
    }
    if (!out.Keep()) {
        *error = kTextFileNotSaved;
        return 0;
    }
    if (received) *received = got;
    return 1;
}

int HostDownloadFile(const TransferRequest& request, const ProxySettings& proxy, const HostTable& hosts,
                     const TransferHooks& hooks, const std::string& file, std::string* error, uint32_t* received)
{
    error->clear();
    if (received) *received = 0;
    const uint32_t limit = request.limit > 0 ? request.limit : kUpdateInfoLimit;
    if (request.expected > limit) {
        *error = kTextTooLarge;
        return 0;
    }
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
    CTransferClock clock(request.deadlineMs, request.stallMs);
    SOCKET s = INVALID_SOCKET;
    DWORD start = 0;
    std::string status;
    if (!ProxyConnect(&s, proxy, address.c_str(), port, &start, &status, hooks.stopEvent)) {
        *error = status.empty() ? kTextNoHost : status;
        return 0;
    }
    CTransferFile out(file);
    if (!out.IsOpen()) {
        ::closesocket(s);
        *error = kTextFileNotSaved;
        return 0;
    }
    clock.Heard();
    std::vector<uint8_t> reply(kAnswerBodyRoom + 1);
    uint32_t got = 0;
    int result = 0;
    for (;;) {
        BuildFileRequest(got, request.address, frame);
        if (SendAll(s, frame, sizeof frame) != 0) {
            *error = "发送数据失败!";
            break;
        }
        const int n = RecvReply(s, reply.data(), nullptr, hooks.stopEvent);
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        const ChunkVerdict verdict = TakeFileChunk(reply.data(), n > 0 ? static_cast<size_t>(n) : 0, got,
                                                   request.expected, limit, &data, &length);
        if (verdict == ChunkVerdict::Failed) {
            *error = "接收数据失败,网络被断开或文件不存在!";
            break;
        }
        if (!out.Write(data, length)) {
            *error = kTextFileNotSaved;
            break;
        }
        got += length;
        clock.Arrived(length);
        if (verdict == ChunkVerdict::Last) {
            if (!out.Keep()) {
                *error = kTextFileNotSaved;
                break;
            }
            *error = "下载成功!";
            result = 1;
            break;
        }
        if (clock.Over()) {
            *error = kTextWebTimeout;
            break;
        }
        if (request.expected > 0) {
            if (hooks.gate && !hooks.gate()) {
                *error = "被用户取消!";
                break;
            }
            if (hooks.progress) hooks.progress(Percent(got, request.expected));
        }
    }
    ::closesocket(s);
    if (result && received) *received = got;
    return result;
}

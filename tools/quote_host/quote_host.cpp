#include "tools/quote_host/quote_host.h"

#include <cstring>

namespace quotehost {

namespace {

const long kPollMicroseconds = 100 * 1000;

bool SleepUnlessStopping(DWORD ms, const std::atomic<bool>& stopping, const std::atomic<bool>& closing)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (stopping || closing)
            return false;
        Sleep(5);
    }
    return !stopping && !closing;
}

bool SendBytes(SOCKET s, const uint8_t* data, size_t n)
{
    while (n > 0) {
        const int sent = send(s, reinterpret_cast<const char*>(data), static_cast<int>(n), 0);
        if (sent <= 0)
            return false;
        data += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

bool ProbeAnswer(CQuoteHost& host, const Request&, std::vector<uint8_t>* body)
{
    const Switches switches = host.GetSwitches();
    body->assign(kProbeAnswerBytes, 0);
    std::memcpy(body->data(), &switches.loadCount, 4);
    std::memcpy(body->data() + 4, &switches.capacity, 4);
    return true;
}

}  // namespace

struct CQuoteHost::Client {
    SOCKET socket = INVALID_SOCKET;
    std::atomic<bool> closing{false};
    std::atomic<bool> ended{false};
    std::thread thread;
};

CQuoteHost::CQuoteHost(const fixture::Options& options) : m_market(fixture::BuildMarketData(options))
{
    RegisterDefaultHandlers(*this);
}

CQuoteHost::~CQuoteHost()
{
    Stop();
}

bool CQuoteHost::Start(int port, std::string* error)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        if (error)
            *error = "WSAStartup failed";
        return false;
    }
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<u_short>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof at;
    if (m_listen == INVALID_SOCKET || bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(m_listen, 64) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        if (error)
            *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + " (error " +
                     std::to_string(WSAGetLastError()) + ")";
        if (m_listen != INVALID_SOCKET)
            closesocket(m_listen);
        m_listen = INVALID_SOCKET;
        WSACleanup();
        return false;
    }
    m_port = ntohs(at.sin_port);
    m_stopping = false;
    m_acceptThread = std::thread(&CQuoteHost::AcceptLoop, this);
    return true;
}

void CQuoteHost::Stop()
{
    if (m_listen == INVALID_SOCKET)
        return;
    m_stopping = true;
    // Every thread polls its socket in short steps, so each sees the flag and closes its own socket.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<std::shared_ptr<Client>> clients;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        clients.swap(m_clients);
    }
    for (auto& client : clients)
        if (client->thread.joinable())
            client->thread.join();
    closesocket(m_listen);
    m_listen = INVALID_SOCKET;
    WSACleanup();
}

void CQuoteHost::SetSwitches(const Switches& switches)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_switches = switches;
}

Switches CQuoteHost::GetSwitches()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_switches;
}

void CQuoteHost::SetHandler(uint16_t code, RequestHandler handler)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_handlers[code] = std::move(handler);
}

std::vector<uint16_t> CQuoteHost::SeenCodes()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen;
}

void CQuoteHost::CloseConnections()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& client : m_clients)
        client->closing = true;
}

void CQuoteHost::AcceptLoop()
{
    while (!m_stopping) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listen, &readable);
        timeval tv = {0, kPollMicroseconds};
        if (select(0, &readable, nullptr, nullptr, &tv) <= 0)
            continue;
        SOCKET s = accept(m_listen, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            continue;
        auto client = std::make_shared<Client>();
        client->socket = s;
        ++m_connections;
        ++m_open;
        std::lock_guard<std::mutex> lock(m_lock);
        // Threads of connections that have ended are joined here, so a long run keeps no handles.
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            if ((*it)->ended && (*it)->thread.joinable()) {
                (*it)->thread.join();
                it = m_clients.erase(it);
            } else {
                ++it;
            }
        }
        m_clients.push_back(client);
        client->thread = std::thread(&CQuoteHost::ServeClient, this, client);
    }
}

void CQuoteHost::ServeClient(std::shared_ptr<Client> client)
{
    std::vector<uint8_t> pending;
    uint8_t chunk[4096];
    bool open = true;
    while (open && !m_stopping && !client->closing) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(client->socket, &readable);
        timeval tv = {0, kPollMicroseconds};
        const int ready = select(0, &readable, nullptr, nullptr, &tv);
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const int got = recv(client->socket, reinterpret_cast<char*>(chunk), sizeof chunk, 0);
        if (got <= 0)
            break;
        pending.insert(pending.end(), chunk, chunk + got);
        for (;;) {
            RequestHeader header;
            const uint8_t* body;
            size_t frameLength;
            const RequestFrameStatus status =
                SplitRequestFrame(pending.data(), pending.size(), &header, &body, &frameLength);
            if (status == RequestFrameStatus::NeedMore)
                break;
            if (status == RequestFrameStatus::Bad) {
                open = false;
                break;
            }
            Request request;
            request.header = header;
            request.body.assign(body, body + header.bodyLength);
            request.code = 0;
            if (request.body.size() >= 2)
                std::memcpy(&request.code, request.body.data(), 2);
            request.number = ++m_requests;
            request.oversized = false;
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(frameLength));
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_seen.push_back(request.code);
            }
            if (!Answer(*client, request)) {
                open = false;
                break;
            }
        }
    }
    shutdown(client->socket, SD_BOTH);
    closesocket(client->socket);
    --m_open;
    client->ended = true;
}

bool CQuoteHost::Answer(Client& client, const Request& received)
{
    Request request = received;
    const Switches switches = GetSwitches();
    if (switches.dropRequest == request.number)
        return true;
    const int answerNumber = ++m_answers;
    request.oversized = switches.oversizedAnswer == answerNumber;

    RequestHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_handlers.find(request.code);
        if (it != m_handlers.end())
            handler = it->second;
    }
    std::vector<uint8_t> body;
    if (!handler || !handler(*this, request, &body)) {
        body.assign(kNothingAnswerBytes, 0);
        if (request.oversized)
            std::memcpy(body.data(), &kOversizedCount, 2);
    }

    ReplyHeader tags = {};
    tags.kindFlags = static_cast<uint8_t>(request.header.kind & 0x0F);
    tags.requestId = request.header.requestId;
    tags.answerType = request.header.answerType;
    tags.priority = request.header.priority;
    tags.requestCode = request.code;
    std::vector<uint8_t> frame;
    if (!EncodeAnswerFrame(tags, body.data(), body.size(), switches.compress, &frame)) {
        body.assign(kNothingAnswerBytes, 0);
        EncodeAnswerFrame(tags, body.data(), body.size(), switches.compress, &frame);
    }
    if (switches.delayMs && !SleepUnlessStopping(switches.delayMs, m_stopping, client.closing))
        return false;
    if (switches.closeMidAnswer == answerNumber) {
        SendBytes(client.socket, frame.data(), frame.size() / 2);
        return false;
    }
    return SendBytes(client.socket, frame.data(), frame.size());
}

void RegisterDefaultHandlers(CQuoteHost& host)
{
    host.SetHandler(kProbeRequestCode, ProbeAnswer);
}

}  // namespace quotehost

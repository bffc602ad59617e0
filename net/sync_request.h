// The blocking request client of the information host: its own blocking socket, one request and its
// answer on the caller's thread. Every socket read and write of every CSyncRequest in the process
// runs under one process-wide lock, so two clients never interleave on the wire; the waits for the
// socket to become ready happen outside it, so a silent host holds up no other client. No wait is
// without a limit: each request ends within the client's time-out.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "net/logic/framing.h"
#include "net/logic/info_request.h"
#include "net/proxy_settings.h"

// The default limit of one request, from the send to the last byte of its answer.
constexpr DWORD kSyncRequestTimeoutMs = 10000;

// What the requests need of the application.
class IInfoRequestContext {
public:
    // The folder of "connect.cfg", whose [INFOHOST] list names the information host; ends in '\'.
    virtual std::string HomeFolder() = 0;
    virtual ProxySettings Proxy() = 0;
    // The user's level as the user-management station set it.
    virtual uint16_t UserLevel() = 0;
    virtual std::vector<uint16_t> InfoMarkets() = 0;
    // The stock table's data date (yyyymmdd).
    virtual int32_t DataDate() = 0;

protected:
    ~IInfoRequestContext() = default;
};

class CSyncRequest {
public:
    // Connects at once (Connect); a failure there is tried again by the first request.
    explicit CSyncRequest(IInfoRequestContext& context, DWORD timeoutMs = kSyncRequestTimeoutMs);
    virtual ~CSyncRequest();
    CSyncRequest(const CSyncRequest&) = delete;
    CSyncRequest& operator=(const CSyncRequest&) = delete;

    // 1 when connected to the information host (the primary entry of [INFOHOST], else entry 0).
    int Connect();
    void Close();
    bool IsConnected() const { return m_connected.load() != 0; }

    // Sends one request frame; reconnects once and sends again when the send fails.
    int Send(const void* body, size_t length);
    // The answer's header: the packed length, or 0 unless a whole header with the marker and both
    // lengths in 2-61,000 came within the time-out.
    size_t RecvHeader(ReplyHeader* header);
    // The answer's body after RecvHeader: titles appended to out, or the text. A header of another
    // request code leaves out untouched and returns 1.
    int RecvTitles(const ReplyHeader& header, std::vector<InfoTitleRecord>* out);
    int RecvText(const ReplyHeader& header, std::string* out);

    // The titles of a stock (mode: InfoTitleMode) and the text of one title. 1 when every step
    // succeeded.
    int RequestInfoTitles(uint8_t market, const char* code, uint16_t mode, std::vector<InfoTitleRecord>* out);
    int RequestInfoText(std::string* out, uint8_t value, const InfoTitleRecord& title, const char* code);

    // Under the process-wide lock: all n bytes out, or all n bytes in, before the deadline
    // (GetTickCount). Receives of 0 bytes four times in a row end the loop with 0.
    static int SyncSend(SOCKET s, const void* bytes, size_t n, DWORD deadline);
    static int SyncRecv(SOCKET s, void* buffer, size_t n, DWORD deadline);

private:
    int SendFrame(const uint8_t* frame, size_t length);
    // Reads the body of the header's packed length and unpacks it.
    bool RecvBody(const ReplyHeader& header, std::vector<uint8_t>* body, size_t* length);
    DWORD Deadline() const { return m_deadline; }

    IInfoRequestContext& m_context;
    const DWORD m_timeoutMs;
    DWORD m_deadline = 0;
    SOCKET m_socket = INVALID_SOCKET;
    std::atomic<long> m_connected{0};
    std::vector<uint8_t> m_request;  // the request area
};

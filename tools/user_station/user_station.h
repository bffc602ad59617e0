// The stand-in user-management station: listens on 127.0.0.1 and answers the client's requests over
// the station's real frames, with its own RSA key pair and the session cipher of Secure.dll, from a
// small table of users and trading accounts. Switches make it misbehave on purpose for the tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "libs/Secure/secure.h"
#include "tools/quote_host/loopback_server.h"

namespace userstation {

struct StationUserRecord {
    std::string password;
    std::string info;
    int level = 1;
    int value2 = 0;
};

struct TradeAccount {
    std::string branch;
    int type = 8;
    std::string account;
    std::string tradePassword;
    std::string accountText;         // returned by the verification; may be empty
    std::vector<std::string> users;  // linked users; the first is the registered one
};

// How the next answer to a request code goes wrong.
enum class Fault {
    None,
    Oversize,           // announces a body far above the room
    OneOverRoom,        // sends a variable-length body one byte longer than the client's room for it
    BrokenCompression,  // flags a compressed body that does not inflate
    CloseMidAnswer,     // sends half the answer and closes
    Silent,             // never answers
    BadKeyBlob,         // the session key enciphered for another key
    SevenUsers,         // a verification listing seven users
};

class CUserStation {
public:
    CUserStation();
    ~CUserStation();
    CUserStation(const CUserStation&) = delete;
    CUserStation& operator=(const CUserStation&) = delete;

    // The demonstration table (neutral names): see user_station.cpp.
    void LoadSampleAccounts();
    bool Start(int port = 0, std::string* error = nullptr);
    void Stop();
    int Port() const { return m_server.Port(); }

    // Every answer compressed (when it shrinks).
    void SetCompress(bool on) { m_compress = on; }
    void SetFault(uint16_t code, Fault fault);
    // Every answer to the code waits this long first (0: none); a closing client or the station's
    // stop ends the wait without an answer.
    void SetDelay(uint16_t code, DWORD milliseconds);
    // A link of that round trip: every answer goes out this long after its request arrived (besides a
    // code's delay). The station's client asks one request at a time, so holding each answer in turn
    // is what such a link does to it.
    void SetLatency(DWORD milliseconds) { m_latencyMs = milliseconds; }

    // Adds or replaces a user.
    void SetUser(const std::string& name, const StationUserRecord& user);

    // For the checks of the tests.
    std::vector<uint8_t> LastSessionKey();
    bool HasUser(const std::string& name);
    std::string UserPassword(const std::string& name);
    std::vector<std::string> LinkedUsers(const std::string& account);
    // The length of the last frame received for a code (header included) and its plain body.
    size_t LastFrameLength(uint16_t code);
    std::vector<uint8_t> LastBody(uint16_t code);
    int Requests() const { return m_requests; }
    // Requests of the code received, and answers to it sent.
    int Received(uint16_t code);
    int Answered(uint16_t code);

private:
    struct Session;
    void Serve(quotehost::Connection& connection);
    bool HandleRequest(Session& session, const uint8_t* body, size_t length, Fault fault, std::vector<uint8_t>* answer,
                       uint8_t* flags);
    TradeAccount* FindAccount(const std::string& branch, int type, const std::string& account);
    TradeAccount* FindAccountByText(const std::string& branch, const std::string& text);
    Fault TakeFault(uint16_t code);
    // False when the client closed or the station stops before the time is up.
    bool WaitWhileOpen(quotehost::Connection& connection, DWORD milliseconds);

    quotehost::CLoopbackServer m_server;
    RsaPublicKey m_publicKey = {};
    RsaPrivateKey m_privateKey = {};
    bool m_compress = false;
    std::atomic<DWORD> m_latencyMs{0};
    std::atomic<int> m_requests{0};

    std::mutex m_lock;  // guards everything below
    std::map<std::string, StationUserRecord> m_users;
    std::vector<TradeAccount> m_accounts;
    std::map<uint16_t, Fault> m_faults;
    std::map<uint16_t, DWORD> m_delays;
    std::map<uint16_t, int> m_received;
    std::map<uint16_t, int> m_answered;
    std::vector<uint8_t> m_lastSessionKey;
    std::map<uint16_t, size_t> m_lastFrameLength;
    std::map<uint16_t, std::vector<uint8_t>> m_lastBody;
};

}  // namespace userstation

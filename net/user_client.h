// The user-management station client: short blocking exchanges with the broker's station that knows
// the registered users and their links to trading accounts. Log a user in, verify a trading account and
// log in as one of its linked users, check an account and register a user for it, change a password or
// delete a user. The two trading-account requests travel under a session cipher set up by an RSA key
// exchange (Secure.dll).
//
// Every exchange blocks the calling thread for at most the receive time-out per answer, so windows run
// them as socket work (net/socket_work.h) whose stop event the client watches; a failure closes the
// socket and leaves the message for the user in GetLastErrorText. Passwords go on the wire
// as the station requires; the buffers that held them are wiped after use and they are never logged.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "libs/Secure/secure.h"
#include "net/proxy_settings.h"

const int kUserStationPort = 7715;
const int kMaxLinkedUsers = 5;
const int kLinkedUserChars = 49;
const int kAccountTextChars = 19;
const int kUserInfoChars = 11;

// Request codes of the station.
enum UserStationCode : uint16_t {
    kCodeKeyOffer = 8,    // the client's public key; answered with the station's
    kCodeSessionKey = 9,  // answered with the session key enciphered for the client
    kCodeLogin = 9000,
    kCodeCheckRegistration = 9009,
    kCodeLoginLinkedUser = 9011,
    kCodeRegisterUser = 9020,
    kCodeChangePassword = 9021,
    kCodeVerifyTradeAccount = 9030,
};

// Flags of the first request byte and of the answer header's flag byte.
const uint8_t kStationEnciphered = 0x20;
const uint8_t kStationCompressed = 0x10;

// Texts of the failures, shown by the dialogs.
extern const char* const kTextUserReady;          // "就绪"
extern const char* const kTextNoUserStation;      // "不能连接到用户管理主站!"
extern const char* const kTextUserProxyRefused;   // "通过代理连接用户管理主站不成功!"
extern const char* const kTextUserSendFailed;     // "发送用户验证数据失败!"
extern const char* const kTextUserReceiveFailed;  // "接收用户验证数据失败!"
extern const char* const kTextSecurityFailed;     // "安全代理初始化失败!"

#pragma pack(push, 1)
// The 10-byte header of every request.
struct StationRequestHeader {
    uint8_t flags;  // kStationEnciphered or 0
    uint16_t zero1;
    uint16_t zero2;
    uint8_t zero3;
    uint16_t sentLength;   // body bytes that follow (after enciphering)
    uint16_t plainLength;  // body length before enciphering
};
static_assert(sizeof(StationRequestHeader) == 10, "the request header is 10 bytes");

// The session configuration: the client's key pair and the choices of cipher and digest.
struct SessionConfig {
    RsaPublicKey publicKey;
    RsaPrivateKey privateKey;
    uint8_t keySizeIndex;  // into kRsaKeySizes
    uint8_t digestSwitch;  // 1: append and check a digest of the enciphered bytes
    uint8_t reserved;
    uint8_t sessionAlgorithm;  // for TSession, 1 taken as 0
    uint8_t digestAlgorithm;   // for THash
    uint8_t last1;
    uint8_t last2;
};
static_assert(sizeof(SessionConfig) == 975, "the session configuration keeps its layout");
#pragma pack(pop)

// RSA sizes chosen by SessionConfig::keySizeIndex.
extern const int kRsaKeySizes[5];
// The index the client uses: 1,024-bit keys, the largest the public-key record holds.
const uint8_t kClientKeySizeIndex = 4;

// The cipher state of one client: the keys, the session key of the last exchange, the cipher and the
// digest.
class CSecureSession {
public:
    CSecureSession();
    ~CSecureSession();
    CSecureSession(const CSecureSession&) = delete;
    CSecureSession& operator=(const CSecureSession&) = delete;

    void SetConfig(SessionConfig* config);
    bool GenerateKeys();
    // Private-key decryption in place; the output length or -1.
    int RsaPrivate(uint8_t* buffer, int length);
    // The session key from the station's blob (deciphered with the private key); false when the blob
    // is not a key for this client or the cipher refuses it.
    bool SetSessionKey(const uint8_t* blob, int length);
    // In place; buffer needs room length + EncryptGrowth(). The new length, or -1.
    int Encrypt(uint8_t* buffer, int length, bool digest);
    // In place; the plain length, or -1 (bad cipher text or digest mismatch).
    int Decrypt(uint8_t* buffer, int length, bool digest);
    int EncryptGrowth() const { return TSession::kGrowth + THash::kMaxDigestSize; }

    const RsaPublicKey& StationKey() const { return m_stationKey; }
    RsaPublicKey& StationKey() { return m_stationKey; }
    // The session key of the last exchange (for the stand-in station's checks).
    const uint8_t* SessionKey() const { return m_sessionKey; }
    int SessionKeyLength() const { return m_sessionKeyLength; }

private:
    bool DigestOn(bool digest) const { return digest && m_config && m_config->digestSwitch == 1; }

    RsaPublicKey m_stationKey = {};
    uint8_t m_sessionKey[kRsaMaxLength * 2] = {};
    int m_sessionKeyLength = 0;
    TRsa m_rsa{512};
    TSession m_session;
    THash m_hash;
    uint8_t m_digest[THash::kMaxDigestSize] = {};
    SessionConfig* m_config = nullptr;
};

// What the login exchanges learn of the logged-in user.
struct StationUser {
    std::string info;  // user information text, at most 11 characters
    int level = 1;     // 1-9
    int value2 = 0;    // 0-2
};

class CUserClient {
public:
    CUserClient();
    virtual ~CUserClient();
    CUserClient(const CUserClient&) = delete;
    CUserClient& operator=(const CUserClient&) = delete;

    // Stores all four when mainHost is given.
    void SetHosts(const char* mainHost, int mainPort, const char* backupHost, int backupPort);
    // The proxy to reach the station through (relay settings are ignored); none by default.
    void SetProxy(const ProxySettings& proxy);
    // How long each answer may take; 14 seconds by default.
    void SetReceiveTimeout(DWORD milliseconds) { m_receiveTimeoutMs = milliseconds; }
    // A set event ends every wait of an exchange at once (the host name, the connect, the proxy's
    // handshake, each answer): the exchange fails and the socket is closed. Null: none. The event is
    // the caller's; it is set from any thread, the client is used on one.
    void SetStopEvent(HANDLE stopEvent) { m_stopEvent = stopEvent; }

    int Connect();
    int ConnectHost(const char* host, int port);
    void Close();
    bool IsConnected() const { return m_connected != 0; }
    std::string GetLastErrorText() const { return m_lastError; }

    void InitSecurity();
    int KeyExchange();

    // Each returns 1 when the station answered (its status in *status), 0 on a network failure.
    int Login(const char* userName, const char* password, int* status);
    int CheckRegistrationAccount(const char* branchId, int accountType, const char* account, const char* tradePassword,
                                 int* status, std::string* registeredName);
    int VerifyTradeAccount(const char* branchId, int accountType, const char* account, const char* tradePassword,
                           int* status);
    int RegisterUser(int way, const char* branchId, const char* accountText, const char* userName, const char* password,
                     int reRegister, int* status);
    // The user's password for the quote login goes to password (room bytes, NUL-terminated).
    int LoginLinkedUser(const char* userName, char* password, size_t room, int* status);
    int ChangePassword(int deleteUser, const char* userName, const char* oldPassword, const char* newPassword,
                       int* status);

    // Filled by VerifyTradeAccount.
    int LinkedUserCount() const { return m_linkedCount; }
    std::string LinkedUser(int index) const;
    std::string AccountText() const { return m_accountText; }
    // Set by Login and LoginLinkedUser.
    const StationUser& User() const { return m_user; }
    const CSecureSession& Session() const { return m_secure; }

private:
    bool Send(const void* frame, size_t length, const char* failureText);
    bool Receive(void* buffer, size_t length, const char* failureText);
    // Reads an answer into body (room bytes): a fixed block of blockLength (header included) or, with
    // blockLength 0, the header and the announced body. Inflates a compressed body and, when asked,
    // deciphers an enciphered one. The body length, or -1 with the connection closed.
    int ReadAnswer(size_t blockLength, uint8_t* body, size_t room, bool decipher);
    int ReadAnswerAs(size_t blockLength, uint8_t* body, size_t room, bool decipher, const char* failureText);
    // Connect, key exchange, send one enciphered 68-byte trading-account request and read the answer into
    // body (room). The answer's length, or -1.
    int AccountExchange(uint16_t code, const char* branchId, int accountType, const char* account,
                        const char* tradePassword, uint8_t* body, size_t room);
    // Connect, send one plain request and read its fixed answer block; the body (block less the header)
    // goes to body and its first byte, signed, to *status. False on a network failure.
    bool PlainExchange(const uint8_t* request, size_t length, size_t block, uint8_t* body, int* status);
    bool SendPlain(const uint8_t* body, size_t length);
    void Fail(const char* text);
    void StoreUser(const uint8_t* info, int level, int value2);

    std::string m_lastError;
    int m_mainPort = kUserStationPort;
    int m_backupPort = kUserStationPort;
    std::string m_mainHost;
    std::string m_backupHost;
    int m_connected = 0;
    char m_linkedUsers[kMaxLinkedUsers][kLinkedUserChars + 1] = {};
    int m_linkedCount = 0;
    std::string m_accountText;
    SOCKET m_socket = INVALID_SOCKET;
    CSecureSession m_secure;
    SessionConfig m_config = {};
    int m_keysReady = 0;

    ProxySettings m_proxy = {};
    DWORD m_receiveTimeoutMs = 14000;
    HANDLE m_stopEvent = nullptr;
    StationUser m_user;
};

/*
 * Runs the request-and-answer exchanges with the user-management station on the calling thread. A
 * call builds a fixed-layout body with BodyWriter, connects on demand, sends it, and reads the
 * answer through ReadAnswerAs, which undoes compression and cipher before fields are picked out by
 * byte offset. Logins, registration and password changes use PlainExchange; the two
 * trading-account requests use AccountExchange, which agrees a new session key first. The
 * exchanges share one socket, one last-error text and the cipher state in m_secure, which points
 * into m_config. A result of 1 means that the station answered, with its verdict in *status; a
 * failed send or read closes the socket, and the next call connects again.
 */
#include "net/user_client.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/logic/framing.h"
#include "net/proxy_connect.h"
#include "net/socket_loops.h"

const char* const kTextUserReady = "就绪";
const char* const kTextNoUserStation = "不能连接到用户管理主站!";
const char* const kTextUserProxyRefused = "通过代理连接用户管理主站不成功!";
const char* const kTextUserSendFailed = "发送用户验证数据失败!";
const char* const kTextUserReceiveFailed = "接收用户验证数据失败!";
const char* const kTextSecurityFailed = "安全代理初始化失败!";

// SetConfig and RsaPrivate clamp the index to 4, so an index byte of 9 also selects 1,024 bits.
const int kRsaKeySizes[5] = {128, 256, 512, 768, 1024};

namespace {

// The station's session key blob: at most two blocks of the largest key.
const size_t kKeyBlobRoom = 2 * kRsaMaxLength;

// Fixed answer blocks (header included) and the bodies they carry.
const size_t kLoginBlock = 80;
const size_t kKeyOfferBlock = 276;
const size_t kRegisterBlock = 75;
const size_t kLinkedLoginBlock = 140;
const size_t kChangePasswordBlock = 75;
// The fields of the variable answers end here.
const size_t kCheckAnswerRoom = 78;
// The verify answer holds the status and count in bytes 0-1, five 50-byte names from 2, the
// account text from 252 and the refusal text from 272: 272 + 57 = 329. The check answer ends the
// same way at 21 + 57 = 78.
const size_t kVerifyAnswerRoom = 329;
// Code 2, branch 12, account type 4, account 20, password 20 and 10 zero bytes make 68.
const size_t kAccountRequestBody = 68;

// A request body written field by field into a zeroed array.
class BodyWriter {
public:
    // Clearing the array first lets Text and Zeros merely advance the position: the padding is
    // already there. Callers size the array to the exact sum of their fields, for example 2 + 50 +
    // 20 + 10 = 82 for Login.
    BodyWriter(uint8_t* body, size_t size) : m_body(body), m_size(size) { std::memset(body, 0, size); }
    void U16(uint16_t v) { Put(&v, 2); }
    void I32(int32_t v) { Put(&v, 4); }
    void Byte(uint8_t v) { Put(&v, 1); }
    void Bytes(const void* data, size_t n) { Put(data, n); }
    // A NUL-padded text field of `width` bytes holding at most maxChars characters.
    void Text(const char* text, size_t width, size_t maxChars)
    {
        // A null text counts as empty. The callers pass a maxChars below width, so at least one
        // NUL ends the field even when the text is cut.
        const size_t n = text ? strnlen(text, maxChars) : 0;
        if (m_at + width <= m_size) std::memcpy(m_body + m_at, text ? text : "", n);
        m_at += width;
    }
    void Zeros(size_t n) { m_at += n; }
    size_t Length() const { return m_at; }

private:
    void Put(const void* data, size_t n)
    {
        // Numbers are copied as they lie in memory, so they go out little-endian on Windows.
        if (m_at + n <= m_size) std::memcpy(m_body + m_at, data, n);
        m_at += n;
    }
    uint8_t* m_body;
    size_t m_size;
    size_t m_at = 0;
};

// A text field of an answer: up to the first zero, at most maxChars characters.
std::string FieldText(const uint8_t* body, size_t offset, size_t maxChars)
{
    // No bound is checked here: offset + maxChars must lie within the caller's body array.
    const char* p = reinterpret_cast<const char*>(body + offset);
    return std::string(p, strnlen(p, maxChars));
}

// Buffers that held a password are cleared when they go.
template <size_t N>
struct WipedBuffer {
    uint8_t bytes[N] = {};
    // The destructor does the wiping, so early returns after a failure clear the buffer as well.
    ~WipedBuffer() { SecureWipe(bytes, N); }
};

// Rewords the connection layer's general messages for this station; a text not listed here passes
// unchanged.
std::string MapConnectText(const std::string& text)
{
    if (text == kTextNoHost) return kTextNoUserStation;
    if (text == kTextProxyRefused || text == kTextProxyRefusedBlocking || text == kTextRelayRefused)
        return kTextUserProxyRefused;
    return text;
}

}  // namespace

// ---- CSecureSession ----

CSecureSession::CSecureSession() = default;

CSecureSession::~CSecureSession() { SecureWipe(m_sessionKey, sizeof m_sessionKey); }

// The pointer is kept, not a copy: GenerateKeys writes the key pair into config and later calls
// read it, so config must stay alive while the session is in use.
void CSecureSession::SetConfig(SessionConfig* config)
{
    m_config = config;
    if (!config) return;
    if (config->digestSwitch == 1) m_hash.SelectAlgo(config->digestAlgorithm);
    m_rsa.SetBits(kRsaKeySizes[std::min<int>(config->keySizeIndex, 4)]);
}

bool CSecureSession::GenerateKeys()
{
    return m_config && m_rsa.R_GeneratePEMKeys(&m_config->publicKey, &m_config->privateKey) == 1;
}

// The private key may have another size than the configured one, so the RSA object is switched to
// the key's own bits for this operation and back to the configured size afterwards.
int CSecureSession::RsaPrivate(uint8_t* buffer, int length)
{
    if (!m_config) return -1;
    if (!m_rsa.SetBits(static_cast<int>(m_config->privateKey.bits))) return -1;
    const int out = m_rsa.RSAPrivateBuf(buffer, length, &m_config->privateKey);
    m_rsa.SetBits(kRsaKeySizes[std::min<int>(m_config->keySizeIndex, 4)]);
    return out;
}

bool CSecureSession::SetSessionKey(const uint8_t* blob, int length)
{
    // The previous key goes before the new blob is examined. The length stays 0 until the cipher
    // has accepted the new key, so SessionKeyLength() reports 0 after a refusal.
    SecureWipe(m_sessionKey, sizeof m_sessionKey);
    m_sessionKeyLength = 0;
    if (!m_config || !blob || length <= 0 || length > static_cast<int>(sizeof m_sessionKey)) return false;
    std::memcpy(m_sessionKey, blob, static_cast<size_t>(length));
    // The blob is deciphered in place: the RSA result overwrites it and is usually shorter, and
    // its length becomes the session key's length.
    const int keyLength = RsaPrivate(m_sessionKey, length);
    if (keyLength <= 0) return false;
    const int algorithm = m_config->sessionAlgorithm == 1 ? 0 : m_config->sessionAlgorithm;
    if (m_session.SelectAlgo(algorithm, m_sessionKey, keyLength) != 1) {
        SecureWipe(m_sessionKey, sizeof m_sessionKey);
        return false;
    }
    m_sessionKeyLength = keyLength;
    return true;
}

// Enciphers first, then appends a digest of the cipher text. If the cipher gave 72 bytes and the
// digest had 16, the result would be 88, which is why the buffer must have the room of
// EncryptGrowth() beyond the plain length.
int CSecureSession::Encrypt(uint8_t* buffer, int length, bool digest)
{
    int n = m_session.EncryptBuf(buffer, length, buffer);
    if (n < 0 || !DigestOn(digest)) return n;
    m_hash.Update(buffer, n);
    const int size = m_hash.Final(buffer + n);
    return size > 0 ? n + size : -1;
}

// Mirrors Encrypt: the trailing digest is cut off and compared before anything is deciphered, so a
// mismatch leaves the buffer as received. With 88 bytes and a 16-byte digest, the first 72 are
// hashed and compared with the bytes from 72 on.
int CSecureSession::Decrypt(uint8_t* buffer, int length, bool digest)
{
    if (DigestOn(digest)) {
        const int size = m_hash.DigestSize();
        if (size <= 0 || length < size) return -1;
        length -= size;
        m_hash.Update(buffer, length);
        if (m_hash.Final(m_digest) != size || std::memcmp(m_digest, buffer + length, static_cast<size_t>(size)) != 0)
            return -1;
    }
    return m_session.DecryptBuf(buffer, length, buffer);
}

// ---- CUserClient ----

CUserClient::CUserClient() : m_lastError(kTextUserReady)
{
    // Winsock counts its startups per process, so each client pairs this call with the WSACleanup
    // in its destructor.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

CUserClient::~CUserClient()
{
    // The socket must be closed while Winsock is still started, hence before WSACleanup.
    if (m_connected) Close();
    SecureWipe(&m_config.privateKey, sizeof m_config.privateKey);
    WSACleanup();
}

void CUserClient::SetHosts(const char* mainHost, int mainPort, const char* backupHost, int backupPort)
{
    // A null main host leaves all earlier settings as they were. A null backup host is stored as
    // an empty name, which Connect takes as no backup.
    if (!mainHost) return;
    m_mainHost = mainHost;
    m_mainPort = mainPort;
    m_backupHost = backupHost ? backupHost : "";
    m_backupPort = backupPort;
}

void CUserClient::SetProxy(const ProxySettings& proxy)
{
    m_proxy = proxy;
    // Changes the stored copy; the caller's settings keep their relay mode.
    m_proxy.RelayMode = 0;
}

// Tries the main host, then the backup; an existing connection is reused. Without a main host it
// goes straight to the backup, and with neither, ConnectHost sets the no-station message. When
// both attempts fail, the backup's message is the one left.
int CUserClient::Connect()
{
    if (m_connected) return 1;
    if (!m_mainHost.empty()) {
        if (ConnectHost(m_mainHost.c_str(), m_mainPort)) return 1;
        // The zero wait merely polls the stop event, so a cancelled main attempt does not start a
        // second one.
        if (m_backupHost.empty() || (m_stopEvent && WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0))
            return 0;  // the main host's failure stays the message
    }
    return ConnectHost(m_backupHost.c_str(), m_backupPort);
}

// Returns 1 at once when connected, whatever host is named; call Close first to change hosts.
int CUserClient::ConnectHost(const char* host, int port)
{
    if (m_connected) return 1;
    if (!host || !*host) {
        // An empty name would resolve to this machine.
        m_lastError = kTextNoUserStation;
        return 0;
    }
    SOCKET s = INVALID_SOCKET;
    std::string status;
    if (!ProxyConnect(&s, m_proxy, host, port, nullptr, &status, m_stopEvent)) {
        m_lastError = MapConnectText(status);
        return 0;
    }
    m_socket = s;
    m_connected = 1;
    return 1;
}

// Can be called repeatedly, since the socket is reset to INVALID_SOCKET. The last-error text and
// the RSA key pair survive, so a later connection needs no new pair.
void CUserClient::Close()
{
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_connected = 0;
}

// Closing belongs to the failure: after a partial send or read the position in the stream is
// unknown, and leftover bytes would be taken for the next answer's header.
void CUserClient::Fail(const char* text)
{
    m_lastError = text;
    Close();
}

bool CUserClient::Send(const void* frame, size_t length, const char* failureText)
{
    if (m_socket == INVALID_SOCKET || SendAll(m_socket, frame, length) != 0) {
        Fail(failureText);
        return false;
    }
    return true;
}

// Collects exactly length bytes within one time budget for the whole call, not one per piece: with
// 14,000 ms and a first piece after 5,000, the next wait gets 9,000.
bool CUserClient::Receive(void* buffer, size_t length, const char* failureText)
{
    uint8_t* at = static_cast<uint8_t*>(buffer);
    const DWORD start = GetTickCount();
    size_t got = 0;
    while (got < length && m_socket != INVALID_SOCKET) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
        // gives 512 ms.
        const DWORD spent = GetTickCount() - start;
        if (spent >= m_receiveTimeoutMs) break;
        const int n = RecvOnce(m_socket, at + got, length - got, m_receiveTimeoutMs - spent, m_stopEvent);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < length) {
        Fail(failureText);
        return false;
    }
    return true;
}

int CUserClient::ReadAnswer(size_t blockLength, uint8_t* body, size_t room, bool decipher)
{
    return ReadAnswerAs(blockLength, body, room, decipher, kTextUserReceiveFailed);
}

// Works in the order receive, inflate, decipher, copy. A fixed block is read whole whatever
// lengths its header announces, and the result is then the block's body length capped at room; in
// the variable form the header decides how much follows. Each failure path goes through Fail, so
// -1 means that the socket is closed and the message set.
int CUserClient::ReadAnswerAs(size_t blockLength, uint8_t* body, size_t room, bool decipher, const char* failureText)
{
    // Fields missing from a short answer therefore read as zero or as empty text.
    std::memset(body, 0, room);
    // What the body may take on the wire: a fixed block's body, or the answer's room plus what the
    // cipher adds when it comes enciphered. Longer announcements are refused unread.
    const size_t wireRoom = blockLength ? blockLength - kReplyHeaderBytes
                                        : room + (decipher ? static_cast<size_t>(m_secure.EncryptGrowth()) : 0);
    ReplyHeader header;
    std::vector<uint8_t> wire;
    if (blockLength) {
        std::vector<uint8_t> block(blockLength);
        if (!Receive(block.data(), blockLength, failureText)) return -1;
        std::memcpy(&header, block.data(), sizeof header);
        wire.assign(block.begin() + kReplyHeaderBytes, block.end());
        // The block is a second copy of the body, which for a linked login contains the user's
        // password.
        SecureWipe(block.data(), static_cast<unsigned>(block.size()));
    } else {
        if (!Receive(&header, sizeof header, failureText)) return -1;
        // The check comes before the buffer is sized, so the announced length cannot demand more
        // than wireRoom. The connection must go too, because the refused body may still arrive.
        if (header.packedLength > wireRoom) {
            Fail(failureText);
            return -1;
        }
        wire.resize(header.packedLength);
        if (!wire.empty() && !Receive(wire.data(), wire.size(), failureText)) return -1;
    }
    const uint8_t flags = header.kindFlags;

    if (flags & kStationCompressed) {
        // Inflated to exactly the announced length, which must fit the room; anything else is refused.
        const size_t packed = header.packedLength;
        const size_t inflated = header.unpackedLength;
        // At least one byte is allocated so that data() is a usable pointer; an announced length
        // of 0 is still refused below.
        std::vector<uint8_t> out(inflated ? inflated : 1);
        // Goes in as the capacity of out and comes back as the bytes written. An answer announcing
        // 100 bytes but inflating to 90 fails the last comparison.
        uLongf produced = static_cast<uLongf>(inflated);
        const bool ok = packed <= wire.size() && inflated <= wireRoom && inflated > 0 &&
                        uncompress(out.data(), &produced, wire.data(), static_cast<uLong>(packed)) == Z_OK &&
                        produced == inflated;
        SecureWipe(wire.data(), static_cast<unsigned>(wire.size()));
        if (!ok) {
            SecureWipe(out.data(), static_cast<unsigned>(out.size()));
            Fail(failureText);
            return -1;
        }
        out.resize(inflated);
        wire.swap(out);
    }

    // Inflation comes first because the compressed form wraps the cipher text. KeyExchange passes
    // decipher as false: its answers arrive before the new session key is in place.
    if (decipher && (flags & kStationEnciphered)) {
        const int plain = m_secure.Decrypt(wire.data(), static_cast<int>(wire.size()), true);
        if (plain < 0) {
            SecureWipe(wire.data(), static_cast<unsigned>(wire.size()));
            Fail(failureText);
            return -1;
        }
        wire.resize(static_cast<size_t>(plain));
    }
    // Fields beyond the room are not read; a shorter body leaves the rest of the room zero.
    const size_t n = std::min(wire.size(), room);
    std::memcpy(body, wire.data(), n);
    SecureWipe(wire.data(), static_cast<unsigned>(wire.size()));
    return static_cast<int>(n);
}

// An oversized body returns false without touching the connection or the message; a failed send
// has already gone through Fail.
bool CUserClient::SendPlain(const uint8_t* body, size_t length)
{
    WipedBuffer<kRequestHeaderBytes + 2 + sizeof(RsaPublicKey)> frame;  // the largest plain request
    if (length > sizeof frame.bytes - kRequestHeaderBytes) return false;
    StationRequestHeader header = {};
    header.sentLength = header.plainLength = static_cast<uint16_t>(length);
    std::memcpy(frame.bytes, &header, sizeof header);
    std::memcpy(frame.bytes + sizeof header, body, length);
    return Send(frame.bytes, sizeof header + length, kTextUserSendFailed);
}

// Must run before KeyExchange. SetConfig comes before GenerateKeys, which needs the chosen key
// size and a place for the pair. With the digest switch at 0, the digest argument of Encrypt and
// Decrypt has no effect for this client.
void CUserClient::InitSecurity()
{
    std::memset(&m_config, 0, sizeof m_config);
    m_config.keySizeIndex = kClientKeySizeIndex;
    m_config.digestSwitch = 0;
    m_config.sessionAlgorithm = 0;
    m_config.digestAlgorithm = 0;
    m_config.last1 = 1;
    m_config.last2 = 0;
    m_secure.SetConfig(&m_config);
    m_keysReady = m_secure.GenerateKeys() ? 1 : 0;
}

// Needs an open connection and a ready key pair. Two round trips: the public keys are swapped in a
// fixed block, then the station sends the session key as a blob of variable length.
int CUserClient::KeyExchange()
{
    if (!m_keysReady) {
        Fail(kTextSecurityFailed);
        return 0;
    }
    uint8_t offer[2 + sizeof(RsaPublicKey)];
    BodyWriter w(offer, sizeof offer);
    w.U16(kCodeKeyOffer);
    w.Bytes(&m_config.publicKey, sizeof m_config.publicKey);
    // Fail runs again here to replace SendPlain's general send message with the security one; the
    // second Close does nothing.
    if (!SendPlain(offer, w.Length())) {
        Fail(kTextSecurityFailed);
        return 0;
    }
    uint8_t stationKey[sizeof(RsaPublicKey)];
    if (ReadAnswerAs(kKeyOfferBlock, stationKey, sizeof stationKey, false, kTextSecurityFailed) < 0) return 0;
    std::memcpy(&m_secure.StationKey(), stationKey, sizeof stationKey);

    uint8_t ask[2];
    BodyWriter a(ask, sizeof ask);
    a.U16(kCodeSessionKey);
    if (!SendPlain(ask, a.Length())) {
        Fail(kTextSecurityFailed);
        return 0;
    }
    WipedBuffer<kKeyBlobRoom> blob;
    // The length is passed on because the RSA step needs the blob's true size. An empty blob gets
    // past the test below and is refused by SetSessionKey.
    const int length = ReadAnswerAs(0, blob.bytes, sizeof blob.bytes, false, kTextSecurityFailed);
    if (length < 0) return 0;
    if (!m_secure.SetSessionKey(blob.bytes, length)) {
        Fail(kTextSecurityFailed);
        return 0;
    }
    return 1;
}

int CUserClient::AccountExchange(uint16_t code, const char* branchId, int accountType, const char* account,
                                 const char* tradePassword, uint8_t* body, size_t room)
{
    // Connecting comes first, so an unreachable station costs no key generation. The pair is made
    // once and reused, while the session key is agreed anew for each request, even on a connection
    // already open.
    if (!Connect()) return -1;
    if (!m_keysReady) InitSecurity();
    if (!KeyExchange()) return -1;
    // The body is built and enciphered directly behind the space for the header, so the array also
    // needs room for what the cipher and a digest add.
    WipedBuffer<kRequestHeaderBytes + kAccountRequestBody + TSession::kGrowth + THash::kMaxDigestSize> frame;
    uint8_t* cipher = frame.bytes + kRequestHeaderBytes;
    BodyWriter w(cipher, kAccountRequestBody);
    w.U16(code);
    w.Text(branchId, 12, 11);
    w.I32(accountType);
    w.Text(account, 20, 19);
    w.Text(tradePassword, 20, 19);
    w.Zeros(10);
    const int sent = m_secure.Encrypt(cipher, static_cast<int>(kAccountRequestBody), true);
    if (sent < 0) {
        Fail(kTextSecurityFailed);
        return -1;
    }
    StationRequestHeader header = {};
    header.flags = kStationEnciphered;
    // The header is filled last because the enciphered length is known only now; plainLength stays
    // 68.
    header.sentLength = static_cast<uint16_t>(sent);
    header.plainLength = static_cast<uint16_t>(kAccountRequestBody);
    std::memcpy(frame.bytes, &header, sizeof header);
    if (!Send(frame.bytes, kRequestHeaderBytes + static_cast<size_t>(sent), kTextUserSendFailed)) return -1;
    return ReadAnswer(0, body, room, true);
}

// The body array must hold block less the reply header. On failure *status is left unwritten.
bool CUserClient::PlainExchange(const uint8_t* request, size_t length, size_t block, uint8_t* body, int* status)
{
    if (!Connect() || !SendPlain(request, length)) return false;
    if (ReadAnswer(block, body, block - kReplyHeaderBytes, false) < 0) return false;
    // The cast keeps negative verdicts: byte 0xFF becomes -1, not 255.
    if (status) *status = static_cast<int8_t>(body[0]);
    return true;
}

// The text may fill all 11 bytes without a NUL, hence the bounded length. Values out of range fall
// back rather than being clamped: level 12 becomes 1, and value2 5 becomes 0.
void CUserClient::StoreUser(const uint8_t* info, int level, int value2)
{
    const char* text = reinterpret_cast<const char*>(info);
    m_user.info.assign(text, strnlen(text, kUserInfoChars));
    m_user.level = level >= 1 && level <= 9 ? level : 1;
    m_user.value2 = value2 >= 0 && value2 <= 2 ? value2 : 0;
}

int CUserClient::Login(const char* userName, const char* password, int* status)
{
    WipedBuffer<82> request;
    BodyWriter w(request.bytes, sizeof request.bytes);
    w.U16(kCodeLogin);
    w.Text(userName, 50, 49);
    w.Text(password, 20, 19);
    w.Zeros(10);
    uint8_t body[kLoginBlock - kReplyHeaderBytes];
    int result = 0;
    if (!PlainExchange(request.bytes, w.Length(), kLoginBlock, body, &result)) return 0;
    if (status) *status = result;
    // Any positive status counts as a login here, while the other exchanges test for 1. The body
    // holds the information text in bytes 1-11, then level and value2; a refusal has its text at
    // 46 and leaves the earlier user in place.
    if (result >= 1)
        StoreUser(body + 1, body[12], body[13]);
    else
        m_lastError = FieldText(body, 46, 17);
    return 1;
}

int CUserClient::CheckRegistrationAccount(const char* branchId, int accountType, const char* account,
                                          const char* tradePassword, int* status, std::string* registeredName)
{
    uint8_t body[kCheckAnswerRoom];
    if (AccountExchange(kCodeCheckRegistration, branchId, accountType, account, tradePassword, body, sizeof body) < 0)
        return 0;
    const int result = static_cast<int8_t>(body[0]);
    if (status) *status = result;
    // Cleared once an answer has come, so a refusal yields an empty name; after a network failure
    // the caller's string is unchanged.
    if (registeredName) registeredName->clear();
    if (result == 1) {
        if (registeredName) *registeredName = FieldText(body, 1, 19);
    } else {
        m_lastError = FieldText(body, 21, 57);
    }
    return 1;
}

int CUserClient::VerifyTradeAccount(const char* branchId, int accountType, const char* account,
                                    const char* tradePassword, int* status)
{
    // The previous result is dropped before anything is sent, so a failed or refused check cannot
    // leave another account's users behind.
    std::memset(m_linkedUsers, 0, sizeof m_linkedUsers);
    m_linkedCount = 0;
    m_accountText.clear();
    uint8_t body[kVerifyAnswerRoom];
    if (AccountExchange(kCodeVerifyTradeAccount, branchId, accountType, account, tradePassword, body, sizeof body) < 0)
        return 0;
    const int result = static_cast<int8_t>(body[0]);
    if (status) *status = result;
    if (result == 0) {
        m_lastError = FieldText(body, 272, 57);
        return 1;
    }
    // Status 2 ends with an empty list and no message; values other than 0 and 2 go on to the
    // list.
    if (result == 2) return 1;
    // When the station sends no account text, the account the caller gave stands in, cut to the
    // same 19 characters.
    m_accountText = FieldText(body, 252, kAccountTextChars);
    if (m_accountText.empty())
        m_accountText.assign(account ? account : "", account ? strnlen(account, kAccountTextChars) : 0);
    // The count byte is unsigned and capped by the table: 200 becomes 5. The names start at 2, 52,
    // 102, 152 and 202, so the fifth ends where the account text begins, at 252.
    m_linkedCount = std::min<int>(body[1], kMaxLinkedUsers);
    for (int i = 0; i < m_linkedCount; ++i) {
        const std::string name = FieldText(body, 2 + 50 * static_cast<size_t>(i), kLinkedUserChars);
        // The copy brings no NUL; the cleared table supplies it, as a name has at most 49 of its
        // 50 bytes.
        std::memcpy(m_linkedUsers[i], name.data(), name.size());
    }
    return 1;
}

std::string CUserClient::LinkedUser(int index) const
{
    if (index < 0 || index >= m_linkedCount) return std::string();
    return m_linkedUsers[index];
}

// Registers without logging in: User() keeps its earlier contents, and a verdict other than 1
// leaves the station's text from byte 1 as the message.
int CUserClient::RegisterUser(int way, const char* branchId, const char* accountText, const char* userName,
                              const char* password, int reRegister, int* status)
{
    WipedBuffer<116> request;
    BodyWriter w(request.bytes, sizeof request.bytes);
    w.U16(kCodeRegisterUser);
    w.U16(static_cast<uint16_t>(way));
    w.Text(userName, 50, 48);
    w.Text(password, 20, 19);
    w.Text(branchId, 12, 11);
    w.Text(accountText, 20, 19);
    w.Byte(reRegister ? 1 : 0);
    w.Zeros(9);
    uint8_t body[kRegisterBlock - kReplyHeaderBytes];
    int result = 0;
    if (!PlainExchange(request.bytes, w.Length(), kRegisterBlock, body, &result)) return 0;
    if (status) *status = result;
    if (result != 1) m_lastError = FieldText(body, 1, 57);
    return 1;
}

int CUserClient::LoginLinkedUser(const char* userName, char* password, size_t room, int* status)
{
    // Emptied before the exchange, so the caller finds an empty password after any failure or
    // refusal.
    if (password && room) password[0] = 0;
    // Code, the name and zeros to the request's 95 bytes.
    uint8_t request[95];
    BodyWriter w(request, sizeof request);
    w.U16(kCodeLoginLinkedUser);
    w.Text(userName, 50, 48);
    // Code and name take 52 bytes, leaving 43 zeros. The request carries no password, so a plain
    // array is enough; the answer does carry one and is read into a wiped buffer.
    w.Zeros(sizeof request - w.Length());
    WipedBuffer<kLinkedLoginBlock - kReplyHeaderBytes> body;
    int result = 0;
    if (!PlainExchange(request, w.Length(), kLinkedLoginBlock, body.bytes, &result)) return 0;
    if (status) *status = result;
    if (result == 1) {
        // The password field runs from byte 12 to the level at byte 32.
        const char* text = reinterpret_cast<const char*>(body.bytes + 12);
        const size_t n = strnlen(text, 20);
        if (password && room) {
            // One byte is kept for the NUL: a room of 8 takes 7 characters, and a longer password
            // is cut.
            const size_t copy = std::min(n, room - 1);
            std::memcpy(password, text, copy);
            password[copy] = 0;
        }
        StoreUser(body.bytes + 1, body.bytes[32], body.bytes[33]);
    } else {
        m_lastError = FieldText(body.bytes, 66, 57);
    }
    return 1;
}

int CUserClient::ChangePassword(int deleteUser, const char* userName, const char* oldPassword, const char* newPassword,
                                int* status)
{
    WipedBuffer<180> request;
    BodyWriter w(request.bytes, sizeof request.bytes);
    w.U16(kCodeChangePassword);
    w.Text(userName, 50, 49);
    // The two numbers are opposites: deleting sends 1 and 0, changing the password sends 0 and 1.
    // Both passwords are sent either way, a null one as zeros.
    w.I32(deleteUser ? 1 : 0);
    w.I32(deleteUser ? 0 : 1);
    w.Text(oldPassword, 20, 19);
    w.Text(newPassword, 20, 19);
    w.Zeros(80);
    uint8_t body[kChangePasswordBlock - kReplyHeaderBytes];
    int result = 0;
    if (!PlainExchange(request.bytes, w.Length(), kChangePasswordBlock, body, &result)) return 0;
    if (status) *status = result;
    if (result != 1) m_lastError = FieldText(body, 1, 57);
    return 1;
}

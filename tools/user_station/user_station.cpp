/*
 * Serves one connection at a time per call of Serve, which loops over framed requests: read header
 * and body, decipher, record the request for the tests, wait out the delay, take a pending fault,
 * build the answer, then encipher, compress and send it. HandleRequest builds the answers from the
 * user and account tables. A connection must offer its RSA key, then ask for the session key,
 * before it can send enciphered requests; that progress lives in Session, while tables, faults,
 * delays and counters are shared by all connections under m_lock. A malformed request gets no
 * answer: the connection just ends.
 */
#include "tools/user_station/user_station.h"

#include <windows.h>
#include <bcrypt.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "net/logic/framing.h"
#include "net/user_client.h"

namespace userstation {

namespace {

// The same number as the limit below but in another unit: 20 ms between looks at the stop flags,
// against 20 s.
const long kPollMicroseconds = 20000;
const DWORD kReadLimitMs = 20000;
// A header that announces more than this ends the connection before any buffer is allocated for
// it.
const size_t kMaxRequestBody = 4096;

// Holds references to the two flags, not copies, so that a stop raised in the middle of a read is
// seen; it must not outlive the connection.
struct Reader {
    SOCKET s;
    const std::atomic<bool>& stopping;
    const std::atomic<bool>& closing;

    bool Read(void* buffer, size_t n)
    {
        return quotehost::ReadExactly(s, buffer, n, kReadLimitMs, kPollMicroseconds, stopping, &closing);
    }
};

// An answer body under construction: a zeroed record of the answer's size.
struct Body {
    std::vector<uint8_t> bytes;
    explicit Body(size_t size) : bytes(size, 0) {}
    // Keeps the low byte, so -1 goes out as 255; an offset outside the record throws.
    void Byte(size_t at, int v) { bytes.at(at) = static_cast<uint8_t>(v); }
    // Cuts the text at maxChars but does not check the offset: the caller must keep at + maxChars
    // within the record. No terminator is written; a text is ended by the zeros the record starts
    // with.
    void Text(size_t at, const std::string& text, size_t maxChars)
    {
        const size_t n = std::min(text.size(), maxChars);
        std::copy(text.begin(), text.begin() + static_cast<long>(n), bytes.begin() + static_cast<long>(at));
    }
};

// Reads a fixed-width text field up to its first zero, its width or the end of the body, whichever
// comes first. With a body of 20 bytes, a 50-wide field at 2 yields at most 18 characters; a field
// beyond the end is empty.
std::string TextAt(const uint8_t* body, size_t length, size_t at, size_t width)
{
    if (at >= length) return std::string();
    const char* p = reinterpret_cast<const char*>(body + at);
    return std::string(p, strnlen(p, std::min(width, length - at)));
}

// A field not wholly inside the body reads as 0. The copy is needed because fields such as the one
// at 14 are not aligned for an int.
int32_t I32At(const uint8_t* body, size_t length, size_t at)
{
    int32_t v = 0;
    if (at + 4 <= length) std::memcpy(&v, body + at, 4);
    return v;
}

uint16_t U16At(const uint8_t* body, size_t length, size_t at)
{
    uint16_t v = 0;
    if (at + 2 <= length) std::memcpy(&v, body + at, 2);
    return v;
}

}  // namespace

// Key state of one connection, created by Serve and gone with it. haveClientKey must be set before
// a session key can be made, and haveCipher before an enciphered request is accepted.
struct CUserStation::Session {
    RsaPublicKey clientKey = {};
    bool haveClientKey = false;
    TSession cipher;
    bool haveCipher = false;
};

// One key pair serves every connection of this station. Failure is not reported here: Start looks
// at the public key's bit count instead.
CUserStation::CUserStation()
{
    TRsa rsa(kRsaMaxBits);
    rsa.R_GeneratePEMKeys(&m_publicKey, &m_privateKey);
}

// m_server is declared first and therefore destroyed last, after the tables and the lock that
// Serve uses, so serving has to be stopped before any member goes.
CUserStation::~CUserStation() { Stop(); }

// Users and trading accounts of the demonstration (made-up names and numbers):
// - account 10000001 (branch 0101, funds account) links the one user "demo01";
// - account 10000002 (branch 0101) links "teamA", "teamB" and "teamC";
// - account 10000003 (branch 0102) has "olduser" registered: a new registration must replace it;
// - accounts 10000004 (branch 0102) and 0012345678 (branch 0102, Shenzhen A shares) link nobody yet.
void CUserStation::LoadSampleAccounts()
{
    // Both tables are replaced under one lock, so no request sees the new users with the old
    // accounts. Faults, delays and counters stay as they are.
    std::lock_guard<std::mutex> hold(m_lock);
    m_users.clear();
    m_users["demo01"] = {"pass01", "VIP0001", 3, 1};
    m_users["teamA"] = {"alpha1", "TEAM", 2, 0};
    m_users["teamB"] = {"bravo2", "TEAM", 2, 0};
    m_users["teamC"] = {"charlie3", "TEAM", 1, 2};
    m_users["olduser"] = {"old123", "OLD", 1, 0};
    m_accounts.clear();
    m_accounts.push_back({"0101", 8, "10000001", "111111", "", {"demo01"}});
    // The one sample account with an accountText: a registration finds it by "10000002" or by
    // "A10000002".
    m_accounts.push_back({"0101", 8, "10000002", "222222", "A10000002", {"teamA", "teamB", "teamC"}});
    m_accounts.push_back({"0102", 8, "10000003", "333333", "", {"olduser"}});
    m_accounts.push_back({"0102", 8, "10000004", "444444", "", {}});
    m_accounts.push_back({"0102", 0, "0012345678", "444444", "", {}});
}

bool CUserStation::Start(int port, std::string* error)
{
    if (m_publicKey.bits == 0) {
        if (error) *error = "no key pair";
        return false;
    }
    return m_server.Start(
        port, 8, kPollMicroseconds, [this](quotehost::Connection& c) { Serve(c); }, error);
}

void CUserStation::Stop() { m_server.Stop(); }

// Holds for one request: TakeFault removes it. Setting another fault for the code before then
// replaces the first.
void CUserStation::SetFault(uint16_t code, Fault fault)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_faults[code] = fault;
}

// Unlike a fault, a delay stays until it is set again. A request already waiting keeps the delay
// it read on arrival.
void CUserStation::SetDelay(uint16_t code, DWORD milliseconds)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_delays[code] = milliseconds;
}

// Counted once a request is read and deciphered, before its delay; Answered counts after the whole
// answer is sent. A Silent or CloseMidAnswer fault therefore raises this count alone.
int CUserStation::Received(uint16_t code)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_received.find(code);
    return it == m_received.end() ? 0 : it->second;
}

int CUserStation::Answered(uint16_t code)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_answered.find(code);
    return it == m_answered.end() ? 0 : it->second;
}

// Looks up and erases under one lock, so that two connections asking the same code cannot both get
// the fault.
Fault CUserStation::TakeFault(uint16_t code)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_faults.find(code);
    if (it == m_faults.end()) return Fault::None;
    const Fault f = it->second;
    m_faults.erase(it);
    return f;
}

void CUserStation::SetUser(const std::string& name, const StationUserRecord& user)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_users[name] = user;
}

std::vector<uint8_t> CUserStation::LastSessionKey()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lastSessionKey;
}

bool CUserStation::HasUser(const std::string& name)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_users.count(name) != 0;
}

std::string CUserStation::UserPassword(const std::string& name)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_users.find(name);
    return it == m_users.end() ? std::string() : it->second.password;
}

// Goes by the account number alone, without branch or type; the first match in the table wins.
std::vector<std::string> CUserStation::LinkedUsers(const std::string& account)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const TradeAccount& a : m_accounts)
        if (a.account == account) return a.users;
    return {};
}

// The size as it came over the wire, so an enciphered request counts its enciphered length, while
// LastBody returns the deciphered bytes.
size_t CUserStation::LastFrameLength(uint16_t code)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_lastFrameLength.find(code);
    return it == m_lastFrameLength.end() ? 0 : it->second;
}

std::vector<uint8_t> CUserStation::LastBody(uint16_t code)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_lastBody.find(code);
    return it == m_lastBody.end() ? std::vector<uint8_t>() : it->second;
}

// The caller must hold m_lock and keep it while using the result, which points into m_accounts.
TradeAccount* CUserStation::FindAccount(const std::string& branch, int type, const std::string& account)
{
    for (TradeAccount& a : m_accounts)
        if (a.branch == branch && a.type == type && a.account == account) return &a;
    return nullptr;
}

// Accepts the account number or the accountText and ignores the type. The test for an empty
// accountText keeps an empty request text from matching accounts that have none. The caller must
// hold m_lock, as for FindAccount.
TradeAccount* CUserStation::FindAccountByText(const std::string& branch, const std::string& text)
{
    for (TradeAccount& a : m_accounts)
        if (a.branch == branch && (a.account == text || (!a.accountText.empty() && a.accountText == text))) return &a;
    return nullptr;
}

void CUserStation::Serve(quotehost::Connection& connection)
{
    Session session;
    Reader reader{connection.socket, m_server.Stopping(), connection.closing};
    for (;;) {
        StationRequestHeader header;
        if (!reader.Read(&header, sizeof header) || header.sentLength > kMaxRequestBody) return;
        std::vector<uint8_t> body(header.sentLength);
        if (!body.empty() && !reader.Read(body.data(), body.size())) return;
        if (header.flags & kStationEnciphered) {
            // Without a session key there is nothing to decipher with, so the connection ends.
            if (!session.haveCipher) return;
            // Deciphers in place. The result must have exactly the plain length the header
            // announced; the resize then cuts off what the cipher had added.
            const int plain = session.cipher.DecryptBuf(body.data(), static_cast<int>(body.size()), body.data());
            if (plain < 0 || plain != header.plainLength) return;
            body.resize(static_cast<size_t>(plain));
        }
        ++m_requests;
        // The code is the first two bytes of the plain body, so it can be read only after
        // deciphering; a shorter body gives 0.
        const uint16_t code = U16At(body.data(), body.size(), 0);
        DWORD delay = m_latencyMs;
        {
            // The lock covers the bookkeeping only: held through the wait below, it would block
            // other connections and the tests' queries.
            std::lock_guard<std::mutex> hold(m_lock);
            m_lastFrameLength[code] = sizeof header + header.sentLength;
            m_lastBody[code] = body;
            ++m_received[code];
            auto it = m_delays.find(code);
            if (it != m_delays.end()) delay += it->second;
        }
        if (delay && !WaitWhileOpen(connection, delay)) return;

        // Taken after the wait, so a fault set during the delay still applies, and a client that
        // leaves during it does not use the fault up.
        const Fault fault = TakeFault(code);
        if (fault == Fault::Silent) {
            // Reads and drops whatever comes until the client gives up and closes.
            while (!m_server.Stopping() && !connection.closing) {
                // Reading on, instead of just sleeping, is how the client's close is noticed: recv
                // then returns 0 or an error.
                const int ready = quotehost::WaitReadable(connection.socket, kPollMicroseconds);
                char sink[256];
                if (ready < 0 || (ready > 0 && recv(connection.socket, sink, sizeof sink, 0) <= 0)) return;
            }
            return;
        }
        std::vector<uint8_t> answer;
        uint8_t flags = 0;
        if (!HandleRequest(session, body.data(), body.size(), fault, &answer, &flags)) return;
        // Answers of fixed size are padded to their block; the others announce their length.
        const bool enciphered = (flags & kStationEnciphered) != 0;
        if (enciphered) {
            const size_t plain = answer.size();
            // The cipher works in place and its output can be longer than the input, so room is
            // added first and trimmed to the real length afterwards.
            answer.resize(plain + TSession::kGrowth);
            const int n = session.cipher.EncryptBuf(answer.data(), static_cast<int>(plain), answer.data());
            if (n < 0) return;
            answer.resize(static_cast<size_t>(n));
        }
        const bool fixedBlock =
            code != kCodeSessionKey && code != kCodeCheckRegistration && code != kCodeVerifyTradeAccount;
        ReplyHeader reply = {};
        reply.marker = kReplyMarker;
        reply.kindFlags = flags;
        reply.requestCode = code;
        // The length after enciphering but before compression: a client has to inflate first and
        // decipher second.
        reply.unpackedLength = static_cast<uint16_t>(answer.size());
        std::vector<uint8_t> wire = answer;
        // For a code with a fixed block the fault is used up without effect.
        if (fault == Fault::OneOverRoom && !fixedBlock) {
            // The client's room: the answer record plus what the cipher and a digest may add, or two
            // key blocks for the session key.
            const size_t room = code == kCodeSessionKey          ? 2 * kRsaMaxLength
                                : code == kCodeCheckRegistration ? 78 + 32 + 32
                                                                 : 329 + 32 + 32;
            // For a registration check the room is 78 + 32 + 32 = 142, so 143 bytes go out. The
            // answer is replaced too, so that compression would work on the longer bytes;
            // unpackedLength keeps the earlier size.
            wire.resize(room + 1, 0x5A);
            answer = wire;
        }
        if (fault == Fault::BrokenCompression) {
            reply.kindFlags |= kStationCompressed;
            // The first byte becomes 0xA5, whose low four bits are 5 where a zlib stream must have
            // 8, so inflating fails at the header.
            for (size_t i = 0; i < wire.size(); ++i) wire[i] = static_cast<uint8_t>(0xA5 ^ i);
        } else if (m_compress) {
            uLongf packed = compressBound(static_cast<uLong>(answer.size()));
            std::vector<uint8_t> out(packed);
            // The packed form is used only when it is smaller; otherwise the answer goes out plain
            // and unflagged.
            if (compress2(out.data(), &packed, answer.data(), static_cast<uLong>(answer.size()), 6) == Z_OK &&
                packed < answer.size()) {
                out.resize(packed);
                reply.kindFlags |= kStationCompressed;
                // If a 59-byte answer packs to 20, 59 bytes are still sent, and packedLength says
                // 20 so that the zeros behind are not taken for data.
                if (fixedBlock) out.resize(answer.size(), 0);  // the block keeps its size
                wire = out;
                reply.packedLength = static_cast<uint16_t>(packed);
            }
        }
        if (!(reply.kindFlags & kStationCompressed) || fault == Fault::BrokenCompression)
            reply.packedLength = static_cast<uint16_t>(wire.size());
        // Only the header changes: the body sent keeps its real size.
        if (fault == Fault::Oversize) reply.packedLength = 60000;

        std::vector<uint8_t> frame(sizeof reply);
        std::memcpy(frame.data(), &reply, sizeof reply);
        frame.insert(frame.end(), wire.begin(), wire.end());
        if (fault == Fault::CloseMidAnswer) {
            quotehost::SendAll(connection.socket, frame.data(), frame.size() / 2);
            return;
        }
        if (!quotehost::SendAll(connection.socket, frame.data(), frame.size())) return;
        // Reached only after a complete send, so cut or failed answers are not counted.
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_answered[code];
    }
}

bool CUserStation::WaitWhileOpen(quotehost::Connection& connection, DWORD milliseconds)
{
    // A client that gives up closes its end: the socket turns readable with nothing to read.
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    while (GetTickCount() - start < milliseconds) {
        if (m_server.Stopping() || connection.closing) return false;
        const int ready = quotehost::WaitReadable(connection.socket, kPollMicroseconds);
        if (ready < 0) return false;
        if (ready > 0) {
            char peek;
            // Peeking leaves the bytes of an early next request in place for Serve to read.
            if (recv(connection.socket, &peek, 1, MSG_PEEK) <= 0) return false;
        }
    }
    return true;
}

// Holds m_lock throughout, so it must not call the public methods that take the same lock. False
// makes Serve close without answering; a refusal such as a wrong password is an ordinary answer
// and returns true.
bool CUserStation::HandleRequest(Session& session, const uint8_t* body, size_t length, Fault fault,
                                 std::vector<uint8_t>* answer, uint8_t* flags)
{
    const uint16_t code = U16At(body, length, 0);
    std::lock_guard<std::mutex> hold(m_lock);
    switch (code) {
    case kCodeKeyOffer: {
        // The whole key must follow the two code bytes, or the copy would read past the body.
        if (length < 2 + sizeof(RsaPublicKey)) return false;
        std::memcpy(&session.clientKey, body + 2, sizeof session.clientKey);
        session.haveClientKey = true;
        answer->assign(reinterpret_cast<const uint8_t*>(&m_publicKey),
                       reinterpret_cast<const uint8_t*>(&m_publicKey) + sizeof m_publicKey);
        return true;
    }
    case kCodeSessionKey: {
        if (!session.haveClientKey) return false;
        uint8_t key[16];
        if (BCryptGenRandom(nullptr, key, sizeof key, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) return false;
        const bool badBlob = fault == Fault::BadKeyBlob;
        uint8_t blob[kRsaMaxLength];
        TRsa rsa(kRsaMaxBits);
        // For BadKeyBlob the key is enciphered with the station's own public key, so the client's
        // private key cannot recover it; the session takes up the key all the same.
        const int n = rsa.RSAPublicBuf(key, sizeof key, blob, sizeof blob, badBlob ? &m_publicKey : &session.clientKey);
        if (n <= 0 || session.cipher.SelectAlgo(0, key, sizeof key) != 1) return false;
        session.haveCipher = true;
        // Shared by all connections: the latest key made replaces the one before.
        m_lastSessionKey.assign(key, key + sizeof key);
        answer->assign(blob, blob + n);
        return true;
    }
    case kCodeLogin: {
        Body out(64);
        const std::string name = TextAt(body, length, 2, 50);
        const std::string password = TextAt(body, length, 52, 20);
        auto it = m_users.find(name);
        if (it == m_users.end()) {
            out.Byte(0, 0);
            out.Text(46, "用户不存在!", 17);
        } else if (it->second.password != password) {
            // Goes out as 255, which tells a wrong password from an unknown user, 0.
            out.Byte(0, static_cast<uint8_t>(-1));
            out.Text(46, "用户密码错误!", 17);
        } else {
            out.Byte(0, 1);
            out.Text(1, it->second.info, 11);
            out.Byte(12, it->second.level);
            out.Byte(13, it->second.value2);
        }
        *answer = out.bytes;
        return true;
    }
    case kCodeCheckRegistration:
    case kCodeVerifyTradeAccount: {
        // The fields lie end to end: 2 + 12 = 14 for the type, 14 + 4 = 18 for the account, 18 +
        // 20 = 38 for the password.
        const std::string branch = TextAt(body, length, 2, 12);
        const int type = I32At(body, length, 14);
        const std::string account = TextAt(body, length, 18, 20);
        const std::string password = TextAt(body, length, 38, 20);
        TradeAccount* a = FindAccount(branch, type, account);
        const bool ok = a && a->tradePassword == password;
        *flags = kStationEnciphered;
        if (code == kCodeCheckRegistration) {
            Body out(78);
            if (!ok) {
                out.Byte(0, 0);
                out.Text(21, "交易帐号或交易密码错误!", 57);
            } else {
                out.Byte(0, 1);
                out.Text(1, a->accountText, 19);
            }
            *answer = out.bytes;
            return true;
        }
        // Two bytes for status and count, five names of 50 up to 252, the account text of 20 up to
        // 272, and a message of 57 make 329.
        Body out(329);
        if (!ok) {
            out.Byte(0, 0);
            out.Text(272, "交易帐号或交易密码错误!", 57);
        } else if (a->users.empty()) {
            // Status 2: account and password are right, but no user is linked.
            out.Byte(0, 2);
            out.Text(272, "该交易帐号没有关联的用户!", 57);
        } else {
            out.Byte(0, 1);
            const bool seven = fault == Fault::SevenUsers;
            const size_t count = std::min<size_t>(a->users.size(), 5);
            // With SevenUsers the count says 7 while at most five names are filled in, since the
            // record has room for no more.
            out.Byte(1, seven ? 7 : static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) out.Text(2 + 50 * i, a->users[i], 49);
            out.Text(252, a->accountText, 19);
        }
        *answer = out.bytes;
        return true;
    }
    case kCodeRegisterUser: {
        const int way = U16At(body, length, 2);
        std::string name = TextAt(body, length, 4, 50);
        const std::string password = TextAt(body, length, 54, 20);
        const std::string branch = TextAt(body, length, 74, 12);
        const std::string accountText = TextAt(body, length, 86, 20);
        const bool reRegister = length > 106 && body[106] == 1;
        Body out(59);
        TradeAccount* a = FindAccountByText(branch, accountText);
        // Way 0 ignores the name and password sent: text "10000004" gives user "auto10000004" with
        // password "auto".
        if (way == 0) name = "auto" + accountText;
        if (!a) {
            out.Byte(0, 0);
            out.Text(1, "交易帐号未通过校验!", 57);
        } else if (!a->users.empty() && !reRegister) {
            // Goes out as 252 (256 - 4): the account has users and the request did not ask to
            // replace them.
            out.Byte(0, static_cast<uint8_t>(-4));
            out.Text(1, "该交易帐号已经注册了用户!", 57);
        } else if (m_users.count(name) && std::find(a->users.begin(), a->users.end(), name) == a->users.end()) {
            // A name in use is refused unless it belongs to this very account, so "olduser" can be
            // registered again on 10000003.
            out.Byte(0, 0);
            out.Text(1, "该用户名已被使用!", 57);
        } else {
            if (reRegister) {
                // Replacing deletes every linked user, not just the first: on 10000002 all three
                // teams go. It comes after the checks, so a refused request changes nothing.
                for (const std::string& old : a->users) m_users.erase(old);
                a->users.clear();
            }
            m_users[name] = {way == 0 ? std::string("auto") : password, "NEW", 1, 0};
            // The list is empty by now, either from the start or cleared above, so the new user
            // becomes its first entry.
            a->users.push_back(name);
            out.Byte(0, 1);
        }
        *answer = out.bytes;
        return true;
    }
    case kCodeLoginLinkedUser: {
        const std::string name = TextAt(body, length, 2, 50);
        // The user is found by name alone. The password field at 12 takes at most 19 characters,
        // which leaves byte 31 zero before the level at 32.
        Body out(124);
        auto it = m_users.find(name);
        if (it == m_users.end()) {
            out.Byte(0, 0);
            out.Text(66, "用户不存在!", 57);
        } else {
            out.Byte(0, 1);
            out.Text(1, it->second.info, 11);
            out.Text(12, it->second.password, 19);
            out.Byte(32, it->second.level);
            out.Byte(33, it->second.value2);
        }
        *answer = out.bytes;
        return true;
    }
    case kCodeChangePassword: {
        const std::string name = TextAt(body, length, 2, 50);
        const int deleteFlag = I32At(body, length, 52);
        const int changeFlag = I32At(body, length, 56);
        const std::string oldPassword = TextAt(body, length, 60, 20);
        const std::string newPassword = TextAt(body, length, 80, 20);
        Body out(59);
        auto it = m_users.find(name);
        if (it == m_users.end()) {
            out.Byte(0, 0);
            out.Text(1, "用户不存在!", 57);
        } else if (it->second.password != oldPassword) {
            out.Byte(0, 0);
            out.Text(1, "原密码错误!", 57);
        } else if (deleteFlag + changeFlag != 1) {
            // The flags must add up to 1: delete 1 with change 0, or the reverse. 0 and 0, or 1
            // and 1, are refused.
            out.Byte(0, 0);
            out.Text(1, "请求不正确!", 57);
        } else if (deleteFlag) {
            // The name is also taken off every account, so that none lists a user that no longer
            // exists; an account left without users then verifies with status 2.
            m_users.erase(it);
            for (TradeAccount& a : m_accounts)
                a.users.erase(std::remove(a.users.begin(), a.users.end(), name), a.users.end());
            out.Byte(0, 1);
        } else {
            it->second.password = newPassword;
            out.Byte(0, 1);
        }
        *answer = out.bytes;
        return true;
    }
    // An unknown code ends the connection without an answer.
    default: return false;
    }
}

}  // namespace userstation

// The user-management station client against the stand-in station over loopback: every exchange with
// its frames, the key exchange, the account table's cases, proxies, and hostile or silent stations.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loopback_util.h"
#include "net/proxy_connect.h"
#include "net/user_client.h"
#include "tools/quote_host/test_proxy.h"
#include "tools/user_station/user_station.h"

namespace {

using quotehost::CTestProxy;
using quotehost::ProxyKind;
using userstation::CUserStation;
using userstation::Fault;

// The members are built in this order and destroyed in reverse, so Winsock is up before the
// station and the client exist and stays up until both are gone.
struct StationFixture : ::testing::Test {
    WinsockScope winsock;
    CUserStation station;
    CUserClient client;

    void SetUp() override
    {
        station.LoadSampleAccounts();
        ASSERT_TRUE(station.Start());
        client.SetHosts("127.0.0.1", station.Port(), "", kUserStationPort);
        client.SetReceiveTimeout(kPatient);
    }

    // Long enough for a loaded machine's answer: only a host that never answers meets it.
    const DWORD kPatient = ScaledDeadline(15000);
};

// A call's return value tells whether the exchange went through, and status carries the station's
// verdict. A refusal therefore returns 1, with a status such as -1 for a wrong password or 0 for
// an unknown user, and its reason in GetLastErrorText.
TEST_F(StationFixture, LoginStoresTheUserAndRefusalsCarryTheStationText)
{
    int status = 99;
    ASSERT_EQ(1, client.Login("demo01", "pass01", &status)) << client.GetLastErrorText();
    EXPECT_EQ(1, status);
    EXPECT_EQ("VIP0001", client.User().info);
    EXPECT_EQ(3, client.User().level);
    EXPECT_EQ(1, client.User().value2);
    // The frame is the 82-byte body checked below plus 10 bytes: 82 + 10 = 92.
    EXPECT_EQ(92u, station.LastFrameLength(kCodeLogin));
    const std::vector<uint8_t> body = station.LastBody(kCodeLogin);
    ASSERT_EQ(82u, body.size());
    EXPECT_STREQ("pass01", reinterpret_cast<const char*>(body.data() + 52));

    ASSERT_EQ(1, client.Login("demo01", "wrong", &status));
    EXPECT_EQ(-1, status);
    EXPECT_EQ("用户密码错误!", client.GetLastErrorText());
    EXPECT_TRUE(client.IsConnected()) << "a refusal keeps the link";
    ASSERT_EQ(1, client.Login("nobody", "x", &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ("用户不存在!", client.GetLastErrorText());
}

// Levels outside 1-9 count as 1 and second values outside 0-2 as 0, for both logins.
TEST_F(StationFixture, UserLevelsAreClamped)
{
    // A value out of range falls to the default, not to the nearest limit: level 10 becomes 1
    // rather than 9, and second value 3 becomes 0 rather than 2. Each field is judged alone, so
    // {10, 2} loses its level and keeps its 2.
    struct Case {
        int level, value2, wantLevel, wantValue2;
    } cases[] = {{0, 3, 1, 0}, {10, 2, 1, 2}, {9, 0, 9, 0}, {255, 255, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        station.SetUser("edge", {"pw", "EDGE", c.level, c.value2});
        int status = 0;
        ASSERT_EQ(1, client.Login("edge", "pw", &status));
        EXPECT_EQ(c.wantLevel, client.User().level);
        EXPECT_EQ(c.wantValue2, client.User().value2);
        char password[20];
        ASSERT_EQ(1, client.LoginLinkedUser("edge", password, sizeof password, &status));
        EXPECT_EQ(c.wantLevel, client.User().level);
        EXPECT_EQ(c.wantValue2, client.User().value2);
    }
}

// No key call is made here: VerifyTradeAccount runs the key offer and the session key exchange
// itself before it sends the account request, and the station keeps what it received at each step.
TEST_F(StationFixture, KeyExchangeGivesBothSidesOneSessionKey)
{
    int status = 0;
    ASSERT_EQ(1, client.VerifyTradeAccount("0101", 8, "10000001", "111111", &status)) << client.GetLastErrorText();
    EXPECT_EQ(272u, station.LastFrameLength(kCodeKeyOffer));
    EXPECT_EQ(12u, station.LastFrameLength(kCodeSessionKey));
    const std::vector<uint8_t> stationKey = station.LastSessionKey();
    ASSERT_EQ(16u, stationKey.size());
    ASSERT_EQ(16, client.Session().SessionKeyLength());
    EXPECT_EQ(0, std::memcmp(stationKey.data(), client.Session().SessionKey(), 16));
    EXPECT_EQ(1024u, client.Session().StationKey().bits);
    // The account request went enciphered: the station read 68 plain bytes from a longer frame.
    EXPECT_EQ(68u, station.LastBody(kCodeVerifyTradeAccount).size());
    // The 68 plain bytes travel as 80, the next multiple of 16, in a frame of 10 + 16 + 80 = 106
    // bytes; sent plain they would make 10 + 68 = 78.
    EXPECT_EQ(10u + 16 + 80, station.LastFrameLength(kCodeVerifyTradeAccount));

    // A second exchange replaces the session key.
    ASSERT_EQ(1, client.VerifyTradeAccount("0101", 8, "10000001", "111111", &status));
    EXPECT_NE(stationKey, station.LastSessionKey());
    EXPECT_EQ(0, std::memcmp(station.LastSessionKey().data(), client.Session().SessionKey(), 16));
}

TEST_F(StationFixture, VerificationListsTheLinkedUsers)
{
    // The rows run on one client, so what an earlier answer left must be gone: after the three
    // users and "A10000002" of the second row, the third expects no users and an empty account
    // text.
    struct Case {
        const char* branch;
        int type;
        const char* account;
        const char* password;
        int status;
        std::vector<std::string> users;
        const char* accountText;
    } cases[] = {
        {"0101", 8, "10000001", "111111", 1, {"demo01"}, "10000001"},  // empty text: the request's account
        {"0101", 8, "10000002", "222222", 1, {"teamA", "teamB", "teamC"}, "A10000002"},
        {"0102", 0, "0012345678", "444444", 2, {}, ""},
        {"0101", 8, "10000002", "bad", 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        int status = 99;
        ASSERT_EQ(1, client.VerifyTradeAccount(c.branch, c.type, c.account, c.password, &status))
            << client.GetLastErrorText();
        EXPECT_EQ(c.status, status);
        ASSERT_EQ(static_cast<int>(c.users.size()), client.LinkedUserCount());
        for (size_t i = 0; i < c.users.size(); ++i) EXPECT_EQ(c.users[i], client.LinkedUser(static_cast<int>(i)));
        EXPECT_EQ(c.accountText, client.AccountText());
        if (c.status == 0) {
            EXPECT_EQ("交易帐号或交易密码错误!", client.GetLastErrorText());
        }
        client.Close();
    }

    // An answer naming more users than the client keeps is no error: the call still returns 1 and
    // the rest are dropped, unlike the faults in HostileAnswersGiveCleanErrors, which fail the
    // call.
    station.SetFault(kCodeVerifyTradeAccount, Fault::SevenUsers);
    int status = 0;
    ASSERT_EQ(1, client.VerifyTradeAccount("0101", 8, "10000002", "222222", &status));
    EXPECT_EQ(5, client.LinkedUserCount()) << "a count above five keeps five";

    char password[20];
    // No password goes in: the linked user's password comes back in the caller's buffer. The fault
    // set above is bound to the verification code and leaves this exchange alone.
    ASSERT_EQ(1, client.LoginLinkedUser("teamB", password, sizeof password, &status));
    EXPECT_EQ(1, status);
    EXPECT_STREQ("bravo2", password);
    EXPECT_EQ(2, client.User().level);
    EXPECT_EQ(95u + 10, station.LastFrameLength(kCodeLoginLinkedUser));
    ASSERT_EQ(1, client.LoginLinkedUser("ghost", password, sizeof password, &status));
    EXPECT_EQ(0, status);
    // The refusal must empty the buffer, which still held "bravo2" from the login before.
    EXPECT_STREQ("", password);
    EXPECT_EQ("用户不存在!", client.GetLastErrorText());
}

// The steps depend on each other: "newbie" is registered, its password goes from np1 to np2, and
// the deletion then needs np2. A step moved or left out changes the statuses that follow.
TEST_F(StationFixture, RegisterReRegisterChangePasswordAndDelete)
{
    int status = 0;
    std::string registered = "x";
    ASSERT_EQ(1, client.CheckRegistrationAccount("0102", 0, "0012345678", "444444", &status, &registered));
    EXPECT_EQ(1, status);
    EXPECT_EQ("", registered);
    ASSERT_EQ(1, client.RegisterUser(1, "0102", "0012345678", "newbie", "np1", 0, &status));
    EXPECT_EQ(1, status);
    EXPECT_EQ(126u, station.LastFrameLength(kCodeRegisterUser));
    EXPECT_EQ(std::vector<std::string>{"newbie"}, station.LinkedUsers("0012345678"));

    ASSERT_EQ(1, client.CheckRegistrationAccount("0102", 8, "10000003", "999", &status, &registered));
    EXPECT_EQ(0, status);
    EXPECT_EQ("交易帐号或交易密码错误!", client.GetLastErrorText());

    // An account with a registered user: -4, then the replacement on request.
    ASSERT_EQ(1, client.RegisterUser(1, "0102", "10000003", "fresh", "f1", 0, &status));
    EXPECT_EQ(-4, status);
    EXPECT_EQ("该交易帐号已经注册了用户!", client.GetLastErrorText());
    // The argument before &status is the re-register flag. The same request was refused with 0;
    // with 1 it replaces the account's user, so "olduser" is gone afterwards.
    ASSERT_EQ(1, client.RegisterUser(1, "0102", "10000003", "fresh", "f1", 1, &status));
    EXPECT_EQ(1, status);
    EXPECT_EQ(1, station.LastBody(kCodeRegisterUser).at(106)) << "re-register flag";
    EXPECT_FALSE(station.HasUser("olduser"));

    ASSERT_EQ(1, client.ChangePassword(0, "newbie", "np1", "np2", &status));
    EXPECT_EQ(1, status);
    EXPECT_EQ(190u, station.LastFrameLength(kCodeChangePassword));
    ASSERT_EQ(1, client.Login("newbie", "np2", &status));
    EXPECT_EQ(1, status);
    ASSERT_EQ(1, client.Login("newbie", "np1", &status));
    EXPECT_EQ(-1, status);

    // A first argument of 1 deletes the user instead of changing the password, and still needs the
    // current password. A wrong one gives status 0 here, where Login gives -1, so status values
    // must be read per call.
    ASSERT_EQ(1, client.ChangePassword(1, "newbie", "wrong", "", &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ("原密码错误!", client.GetLastErrorText());
    ASSERT_EQ(1, client.ChangePassword(1, "newbie", "np2", "", &status));
    EXPECT_EQ(1, status);
    const std::vector<uint8_t> body = station.LastBody(kCodeChangePassword);
    // The mode travels as two 32-bit flags, delete at byte 52 and change at byte 56; for a
    // deletion they are 1 and 0. memcpy reads them without relying on the buffer's alignment.
    int32_t deleteFlag = 0, changeFlag = 0;
    std::memcpy(&deleteFlag, body.data() + 52, 4);
    std::memcpy(&changeFlag, body.data() + 56, 4);
    EXPECT_EQ(1, deleteFlag);
    EXPECT_EQ(0, changeFlag);
    EXPECT_FALSE(station.HasUser("newbie"));
}

TEST_F(StationFixture, CompressedAnswersAreInflated)
{
    station.SetCompress(true);
    int status = 0;
    ASSERT_EQ(1, client.Login("demo01", "pass01", &status)) << client.GetLastErrorText();
    EXPECT_EQ(1, status);
    EXPECT_EQ("VIP0001", client.User().info);
    ASSERT_EQ(1, client.VerifyTradeAccount("0101", 8, "10000002", "222222", &status)) << client.GetLastErrorText();
    EXPECT_EQ(3, client.LinkedUserCount());
}

// Each hostile answer fails the one call with a clear text, closes the link, and the next call works.
TEST_F(StationFixture, HostileAnswersGiveCleanErrors)
{
    // code names the exchange whose answer is spoiled, and text follows the step that fails:
    // kTextSecurityFailed for the key offer and the session key, kTextUserReceiveFailed for the
    // other exchanges in the table.
    struct Case {
        uint16_t code;
        Fault fault;
        const char* text;
    } cases[] = {
        {kCodeVerifyTradeAccount, Fault::Oversize, kTextUserReceiveFailed},
        {kCodeVerifyTradeAccount, Fault::OneOverRoom, kTextUserReceiveFailed},
        {kCodeCheckRegistration, Fault::OneOverRoom, kTextUserReceiveFailed},
        {kCodeSessionKey, Fault::OneOverRoom, kTextSecurityFailed},
        {kCodeVerifyTradeAccount, Fault::BrokenCompression, kTextUserReceiveFailed},
        {kCodeVerifyTradeAccount, Fault::CloseMidAnswer, kTextUserReceiveFailed},
        {kCodeLogin, Fault::BrokenCompression, kTextUserReceiveFailed},
        {kCodeLogin, Fault::CloseMidAnswer, kTextUserReceiveFailed},
        {kCodeSessionKey, Fault::Oversize, kTextSecurityFailed},
        {kCodeSessionKey, Fault::BadKeyBlob, kTextSecurityFailed},
        {kCodeKeyOffer, Fault::CloseMidAnswer, kTextSecurityFailed},
        {kCodeLogin, Fault::Silent, kTextUserReceiveFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        SCOPED_TRACE(c.code);
        // The fault is tied to one code, so the exchanges before it still answer normally: a fault
        // on kCodeVerifyTradeAccount strikes after the key exchange has succeeded.
        station.SetFault(c.code, c.fault);
        // A silent host is given up on at the receive timeout, here a shorter one (still long enough for the
        // exchanges before the silent one on a loaded machine); every other fault ends the call on what the host
        // sent, before the long timeout.
        const bool silent = c.fault == Fault::Silent;
        client.SetReceiveTimeout(silent ? ScaledDeadline(2000) : kPatient);
        int status = 0;
        const DWORD start = GetTickCount();
        std::string name;
        // Chooses the call that reaches c.code. The two key exchange codes have no call of their
        // own here, so they go through VerifyTradeAccount.
        const int result = c.code == kCodeLogin ? client.Login("demo01", "pass01", &status)
                           : c.code == kCodeCheckRegistration
                               ? client.CheckRegistrationAccount("0102", 8, "10000004", "444444", &status, &name)
                               : client.VerifyTradeAccount("0101", 8, "10000001", "111111", &status);
        EXPECT_EQ(0, result);
        EXPECT_EQ(c.text, client.GetLastErrorText());
        EXPECT_FALSE(client.IsConnected());
        if (!silent) {
            // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
            // 0x10 gives 32 ms.
            EXPECT_LT(GetTickCount() - start, kPatient) << "the call waited for the receive timeout";
        }
        // Fault and timeout are put back before the login, or a kCodeLogin row would fail again.
        // The login then opens a new link by itself, the old one being closed.
        station.SetFault(c.code, Fault::None);
        client.SetReceiveTimeout(kPatient);
        ASSERT_EQ(1, client.Login("demo01", "pass01", &status)) << client.GetLastErrorText();
        EXPECT_EQ(1, status);
        client.Close();
    }
}

TEST(UserClientConnect, MainBackupAndProxies)
{
    WinsockScope winsock;
    CUserStation station;
    station.LoadSampleAccounts();
    ASSERT_TRUE(station.Start());
    int status = 0;

    CUserClient client;
    EXPECT_EQ("就绪", client.GetLastErrorText());
    client.SetHosts("", 1, "127.0.0.1", station.Port());  // empty main: straight to the backup
    ASSERT_EQ(1, client.Login("demo01", "pass01", &status));
    client.Close();

    // The main port is an unused one, so Connect must move on to the backup and still return 1.
    client.SetHosts("127.0.0.1", UnusedLoopbackPort(), "127.0.0.1", station.Port());
    ASSERT_EQ(1, client.Connect());
    client.Close();

    client.SetHosts("127.0.0.1", UnusedLoopbackPort(), "", 0);
    EXPECT_EQ(0, client.Login("demo01", "pass01", &status));
    EXPECT_EQ("不能连接到用户管理主站!", client.GetLastErrorText());

    ProxySettings proxy;
    std::memset(&proxy, 0, sizeof proxy);
    proxy.HasProxy = 1;
    std::strcpy(proxy.ProxyIP, "127.0.0.1");
    for (ProxyKind kind : {ProxyKind::Socks4, ProxyKind::Socks5, ProxyKind::Http}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // A new relay for each kind starts its own tunnel count, and the 1 expected below shows
        // that the key exchange and the account request share one connection.
        CTestProxy relay(kind);
        ASSERT_TRUE(relay.Start());
        proxy.SockType = kind == ProxyKind::Socks4   ? PROXY_SOCKS4
                         : kind == ProxyKind::Socks5 ? PROXY_SOCKS5
                                                     : PROXY_HTTP;
        proxy.ProxyPort = relay.Port();
        client.SetProxy(proxy);
        client.SetHosts("127.0.0.1", station.Port(), "", 0);
        ASSERT_EQ(1, client.VerifyTradeAccount("0101", 8, "10000002", "222222", &status)) << client.GetLastErrorText();
        EXPECT_EQ(3, client.LinkedUserCount());
        EXPECT_EQ(1, relay.Tunnels());
        client.Close();
    }
    // SockType is still PROXY_HTTP from the last round. The station is running, so the text must
    // blame the proxy and not the station.
    proxy.ProxyPort = UnusedLoopbackPort();
    client.SetProxy(proxy);
    EXPECT_EQ(0, client.Connect());
    EXPECT_EQ("不能连接到代理服务器!", client.GetLastErrorText());
}

// The HTTP proxy's answer must be at least 36 bytes: 35 is a time-out even when it says established.
TEST(UserClientConnect, ShortHttpProxyAnswerIsATimeOut)
{
    WinsockScope winsock;
    // The first reply counts 8 + 1 + 3 + 1 + 10 + 1 + 11 = 35 bytes and the second adds a newline
    // for 36, so the pair sits on both sides of the limit.
    for (const char* reply : {"HTTP/1.0 200 Connection established", "HTTP/1.0 200 Connection established\n"}) {
        SCOPED_TRACE(std::strlen(reply));
        quotehost::CLoopbackServer proxyServer;
        ASSERT_TRUE(proxyServer.Start(0, 4, 20000, [&proxyServer, reply](quotehost::Connection& c) {
            std::string head;
            char b;
            while (head.size() < 1000 && head.find("\r\n\r\n") == std::string::npos &&
                   quotehost::ReadExactly(c.socket, &b, 1, 5000, 20000, proxyServer.Stopping(), &c.closing))
                head += b;
            quotehost::SendAll(c.socket, reply, std::strlen(reply));
            // Holds the link open after the reply, so that the client waits for more bytes instead
            // of seeing a close. The loop ends when the client sends or closes, or the server
            // stops.
            while (!proxyServer.Stopping() && !c.closing && quotehost::WaitReadable(c.socket, 20000) == 0) {}
        }));
        ProxySettings proxy;
        std::memset(&proxy, 0, sizeof proxy);
        proxy.HasProxy = 1;
        proxy.SockType = PROXY_HTTP;
        proxy.ProxyPort = proxyServer.Port();
        std::strcpy(proxy.ProxyIP, "127.0.0.1");
        CUserClient client;
        client.SetProxy(proxy);
        client.SetHosts("127.0.0.1", 7715, "", 0);
        if (std::strlen(reply) == 35) {
            EXPECT_EQ(0, client.Connect());
            EXPECT_EQ("代理服务器超时!", client.GetLastErrorText());
        } else {
            EXPECT_EQ(1, client.Connect()) << client.GetLastErrorText();
        }
        client.Close();
    }
}

}  // namespace

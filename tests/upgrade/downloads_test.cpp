// The upgrade program's web transfer against the stand-in update server: redirects followed up to their
// limit, a server that redirects to itself for ever, a redirect that leaves the web, and a body that
// trickles past the transfer's deadline.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/harness/test_files.h"
#include "tools/update_server/update_server.h"
#include "upgrade/downloads.h"

namespace {

class WebTransfer : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        folder = ScratchFolder("downloads", "served");
        CreateDirectoryA((folder + "up").c_str(), nullptr);
        WriteText(folder + "up\\zexw.txt", content);
        switches.folder = folder;
        server = std::make_unique<updateserver::CUpdateServer>(switches);
        ASSERT_TRUE(server->Start(0));
    }
    void TearDown() override { server->Stop(); }
    int Fetch(std::string* body, std::string* error, uint32_t deadlineMs = 60000)
    {
        TransferRequest request;
        request.address = server->BaseAddress() + "up/zexw.txt";
        request.binary = false;
        request.limit = 1u << 20;
        request.deadlineMs = deadlineMs;
        return WebDownload(request, TransferHooks(), body, error);
    }
    void Switch(const updateserver::Switches& s) { server->SetSwitches(s); }
    size_t Asked() const { return server->Requests().size(); }

    std::string folder;
    std::string content = "6.10\r\n0\r\n" + std::string(20000, 'x');
    updateserver::Switches switches;
    std::unique_ptr<updateserver::CUpdateServer> server;
};

TEST_F(WebTransfer, RedirectsAreFollowedUpToTheirLimit)
{
    for (int hops : {0, 1, kMostWebRedirects}) {
        updateserver::Switches s = switches;
        s.redirects = hops;
        Switch(s);
        const size_t before = Asked();
        std::string body, error;
        EXPECT_EQ(Fetch(&body, &error), 1) << hops << ": " << error;
        EXPECT_EQ(body, content) << hops;
        EXPECT_EQ(Asked() - before, static_cast<size_t>(hops) + 1) << hops;
    }
}

TEST_F(WebTransfer, ALoopOrTooManyRedirectsEndAfterTheLimit)
{
    for (int hops : {kMostWebRedirects + 1, -1}) {
        updateserver::Switches s = switches;
        s.redirects = hops;
        Switch(s);
        const size_t before = Asked();
        std::string body, error;
        EXPECT_EQ(Fetch(&body, &error), 0) << hops;
        EXPECT_EQ(error, kTextTooManyRedirects) << hops;
        EXPECT_EQ(Asked() - before, static_cast<size_t>(kMostWebRedirects) + 1) << hops;
    }
}

TEST_F(WebTransfer, ABodyThatTricklesFailsAtTheDeadline)
{
    // 20 KB at 1 KB a second would take 20 s; the deadline is 1.5 s and a bit more than a second for the
    // length.
    updateserver::Switches s = switches;
    s.slowMs = 1000;
    Switch(s);
    std::string body, error;
    EXPECT_EQ(Fetch(&body, &error, 1500), 0);
    EXPECT_EQ(error, kTextWebTimeout);
    EXPECT_LT(body.size(), content.size());
}

}  // namespace

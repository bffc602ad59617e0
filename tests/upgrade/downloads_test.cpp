// The upgrade program's web transfer against the stand-in update server: redirects followed up to their
// limit, a server that redirects to itself for ever, a redirect that leaves the web, a body that trickles
// past the transfer's deadline; a huge announced length refused before its body, a long body written to its
// file instead of memory, a body that stops, and one too slow for what arrives whatever length it announced.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/update_server/update_server.h"
#include "upgrade/downloads.h"
#include "upgrade/upgrade_files.h"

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
    TransferRequest Request(uint32_t deadlineMs = 60000) const
    {
        TransferRequest request;
        request.address = server->BaseAddress() + "up/zexw.txt";
        request.binary = false;
        request.limit = 1u << 20;
        request.deadlineMs = deadlineMs;
        return request;
    }
    int Fetch(std::string* body, std::string* error, uint32_t deadlineMs = 60000)
    {
        const int result = WebDownload(Request(deadlineMs), TransferHooks(), file, error);
        *body = ReadText(file);
        return result;
    }
    // The transfer on a thread of its own, waited for with a deadline (a transfer that never ends fails the
    // test instead of holding it: the server's stop ends its link). The most memory the process had committed
    // while it ran goes to peak.
    struct Outcome {
        bool ended = false;
        int result = -1;
        std::string error;
        uint32_t received = 0;
        size_t peak = 0;
    };
    Outcome FetchWithin(const TransferRequest& request, DWORD deadlineMs)
    {
        Outcome outcome;
        std::atomic<bool> done{false};
        std::thread transfer([&] {
            outcome.result = WebDownload(request, TransferHooks(), file, &outcome.error, &outcome.received);
            done = true;
        });
        outcome.ended = PumpUntil(
            [&] {
                outcome.peak = std::max(outcome.peak, CommittedBytes());
                return done.load();
            },
            deadlineMs);
        if (!outcome.ended) server->Stop();
        transfer.join();
        return outcome;
    }
    // The process's committed memory (Wine leaves PrivateUsage at 0).
    static size_t CommittedBytes()
    {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return counters.PagefileUsage;
    }
    void Switch(const updateserver::Switches& s) { server->SetSwitches(s); }
    size_t Asked() const { return server->Requests().size(); }

    std::string folder;
    std::string file = ScratchFolder("downloads", "fetched") + "zexw.txt.part";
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

// A length above the limit is refused as soon as the head has come, before any of the body (a server may
// announce up to 4 GB and more, and send for ever): nothing is written, and the transfer ends at once.
TEST_F(WebTransfer, AnAnnouncedLengthAboveTheLimitIsRefusedBeforeItsBody)
{
    for (uint64_t announced : {uint64_t{(1u << 20) + 1}, uint64_t{4294967290u}, uint64_t{6000000000u}}) {
        updateserver::Switches s = switches;
        s.endlessPath = "up/zexw.txt";
        s.endlessLength = announced;
        Switch(s);
        const uint64_t sentBefore = server->BodyBytesSent();
        const Outcome outcome = FetchWithin(Request(), 30000);
        ASSERT_TRUE(outcome.ended) << announced << ": still reading the body after 30 s";
        EXPECT_EQ(outcome.result, 0) << announced;
        EXPECT_EQ(outcome.error, kTextTooLarge) << announced;
        EXPECT_FALSE(PathPresent(file)) << announced;
        // What the server could push into the link's buffers before the refusal, no more.
        EXPECT_LT(server->BodyBytesSent() - sentBefore, uint64_t{16} << 20) << announced;
    }
}

// A long body goes to its file as it arrives: the process holds a piece of it at a time, never the whole.
TEST_F(WebTransfer, ALongBodyGoesToItsFileNotToMemory)
{
    const uint32_t length = 16u << 20;
    updateserver::Switches s = switches;
    s.endlessPath = "up/zexw.txt";
    s.endlessLength = length;
    s.pieceBytes = 65536;
    Switch(s);
    TransferRequest request = Request();
    request.limit = 64u << 20;
    request.binary = true;
    const size_t before = CommittedBytes();
    const Outcome outcome = FetchWithin(request, 120000);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.result, 1) << outcome.error;
    EXPECT_EQ(outcome.received, length);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, length);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_LT(outcome.peak - std::min(outcome.peak, before), size_t{10} << 20)
        << "the process grew by " << (outcome.peak - before) / 1024 << " KB while 16 MB arrived";
    DeleteFileA(file.c_str());
}

// A body that stops with its link open ends the transfer once nothing came for its stall time; one that
// trickles is judged by what arrives, not by the length its server announced (60 MB at 2 KB a second took
// more than eight hours by that length).
TEST_F(WebTransfer, ABodyThatStopsOrCrawlsEndsByWhatArrives)
{
    struct Case {
        const char* name;
        int stallAfter;
        int slowMs;
        uint64_t announced;  // 0: the file's own length
        uint32_t stallMs;
    };
    const Case cases[] = {
        {"stops after 5,000 bytes", 5000, 0, 0, 1500},
        {"2 KB a second of an announced 60 MB", -1, 500, 60u << 20, 0},
    };
    for (const Case& c : cases) {
        updateserver::Switches s = switches;
        s.stallAfter = c.stallAfter;
        s.slowMs = c.slowMs;
        if (c.announced) {
            s.endlessPath = "up/zexw.txt";
            s.endlessLength = c.announced;
        }
        Switch(s);
        TransferRequest request = Request(1500);
        request.limit = 64u << 20;
        request.stallMs = c.stallMs;
        const Outcome outcome = FetchWithin(request, 30000);
        ASSERT_TRUE(outcome.ended) << c.name << ": still waiting after 30 s";
        EXPECT_EQ(outcome.result, 0) << c.name;
        EXPECT_EQ(outcome.error, kTextWebTimeout) << c.name;
        EXPECT_FALSE(PathPresent(file)) << c.name;
    }
}

}  // namespace

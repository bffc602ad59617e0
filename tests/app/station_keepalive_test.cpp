// The frame's station keep-alive on its real link against the stand-in user station over loopback: a
// disconnect while the keep-alive's login waits for a station that answers only after 20 s returns
// at once, breaks the login off without a report, and the thread goes on.
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame/logic/session_keepalive.h"
#include "app/frame/station_link.h"
#include "tests/net/loopback_util.h"
#include "tools/user_station/user_station.h"
#include "tests/harness/pump_until.h"

namespace {

struct RecordingFrame : IKeepAliveSite {
    bool FrameAlive() override { return true; }
    bool QuoteOnline() override
    {
        ++passes;
        return true;
    }
    void Report(KeepAliveEvent event) override
    {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(event);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return events.size();
    }
    std::mutex lock;
    std::vector<KeepAliveEvent> events;
    std::atomic<int> passes{0};
};

// The frame starts the keep-alive after a login through the station with the station online and a link of
// its own that has no connection (the login dialog closed its client after the verification): the keep-alive
// passes (the 1st, 31st and 61st send it) report no lost link and reach no station.
TEST(StationKeepAlive, ASessionJustLoggedInStaysOnlineWithoutAnExchange)
{
    WinsockScope winsock;
    userstation::CUserStation station;
    station.LoadSampleAccounts();
    ASSERT_TRUE(station.Start());
    CStationKeepAliveLink link("127.0.0.1", station.Port(), "", 0, "demo01", "pass01");
    link.SetStationOnline(true);
    RecordingFrame frame;
    CSessionKeepAlive keepAlive;
    keepAlive.Start(link, frame, 1);
    ASSERT_TRUE(PumpUntil([&] { return frame.passes > 62; }));
    keepAlive.Stop();
    EXPECT_TRUE(link.StationOnline());
    EXPECT_EQ(frame.Count(), 0u) << "the keep-alive reported the link lost (event " << frame.events.front() << ")";
    EXPECT_EQ(station.Requests(), 0);
    station.Stop();
}

TEST(StationKeepAlive, ADisconnectDuringAStationLoginReturnsAtOnce)
{
    WinsockScope winsock;
    userstation::CUserStation station;
    station.LoadSampleAccounts();
    ASSERT_TRUE(station.Start());
    station.SetDelay(kCodeLogin, 20000);
    CStationKeepAliveLink link("127.0.0.1", station.Port(), "", 0, "demo01", "pass01");
    // Longer than the station's delay: only the interruption can end the login early.
    link.Client().SetReceiveTimeout(60000);
    link.SetStationOnline(false);
    RecordingFrame frame;
    CSessionKeepAlive keepAlive;
    keepAlive.Start(link, frame, 5);
    ASSERT_TRUE(PumpUntil([&] { return station.Received(kCodeLogin) == 1; }));

    keepAlive.CloseStation(link);
    EXPECT_EQ(station.Answered(kCodeLogin), 0) << "the disconnect did not wait for the login";

    // The thread broke the login off and goes on: the next login is the station's second request.
    keepAlive.RequestLogin();
    ASSERT_TRUE(PumpUntil([&] { return station.Received(kCodeLogin) == 2; }));
    keepAlive.Stop();
    EXPECT_FALSE(keepAlive.Running());
    EXPECT_EQ(station.Answered(kCodeLogin), 0);
    EXPECT_EQ(frame.Count(), 0u) << "a broken-off login reports nothing";

    // With the station answering again, the keep-alive's login takes the user.
    station.SetDelay(kCodeLogin, 0);
    keepAlive.Start(link, frame, 5);
    ASSERT_TRUE(PumpUntil([&] { return link.StationOnline(); }));
    keepAlive.Stop();
    EXPECT_EQ(station.Answered(kCodeLogin), 1);
    EXPECT_EQ(frame.Count(), 0u);
    station.Stop();
}

}  // namespace

// The main frame's window-free decisions: answer routing by owner, the status-bar timer's rhythm, the
// day rollover, the reconnect states and the radar's scan slices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logic/frame_supervision.h"

TEST(FrameSupervision, RoutesAnswersByOwnerAndKind)
{
    struct Case {
        int owner;
        AnswerTarget quote;
        AnswerTarget ext;
    };
    const Case cases[] = {
        {0, ANSWER_FRAME, ANSWER_FRAME},
        {1, ANSWER_ACTIVE_VIEW, ANSWER_ACTIVE_VIEW},
        {2, ANSWER_COM_VIEWS, ANSWER_COM_VIEWS},
        {3, ANSWER_ACTIVE_VIEW, ANSWER_ACTIVE_VIEW},
        {5, ANSWER_ACTIVE_VIEW, ANSWER_ACTIVE_VIEW},
        {6, ANSWER_DROPPED, ANSWER_DROPPED},
        {7, ANSWER_OUTSIDE_LIBRARY, ANSWER_DROPPED},
        {8, ANSWER_COM_VIEWS2, ANSWER_COM_VIEWS2},
        {9, ANSWER_OWNER_WINDOW, ANSWER_DROPPED},
        {11, ANSWER_DROPPED, ANSWER_DROPPED},
        {13, ANSWER_OWNER_WINDOW, ANSWER_OWNER_WINDOW},
        {15, ANSWER_OWNER_WINDOW, ANSWER_OWNER_WINDOW},
        {17, ANSWER_OWNER_WINDOW, ANSWER_DROPPED},
        {18, ANSWER_DROPPED, ANSWER_DROPPED},
        {63, ANSWER_DROPPED, ANSWER_DROPPED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteAnswer(0, c.owner), c.quote) << "owner " << c.owner;
        EXPECT_EQ(RouteAnswer(1, c.owner), c.ext) << "owner " << c.owner;
    }
}

TEST(FrameSupervision, StatusTimerAsksIndexesNoticesAndBarStocksInItsRhythm)
{
    // Every 10 s: in a minute (6 ticks) the main indexes once, the notice poll once, the bar stocks 4 times.
    FrameSupervision s;
    int counts[4] = {};
    for (int i = 0; i < 6; ++i) ++counts[s.StatusTick(false, false)];
    EXPECT_EQ(counts[STATUS_TICK_MAIN_INDEXES], 1);
    EXPECT_EQ(counts[STATUS_TICK_NOTICE_POLL], 1);
    EXPECT_EQ(counts[STATUS_TICK_BAR_STOCKS], 4);
    // Idle: the notice poll only; the download running: repaint only, the count stands.
    EXPECT_EQ(s.StatusTick(false, true), STATUS_TICK_NOTICE_POLL);
    const int before = s.statusTicks;
    EXPECT_EQ(s.StatusTick(true, false), STATUS_TICK_PANES_ONLY);
    EXPECT_EQ(s.statusTicks, before);
    s.statusTicks = kStatusTickModulo - 1;
    s.StatusTick(false, false);
    EXPECT_EQ(s.statusTicks, 0);
}

TEST(FrameSupervision, DayRollsOverWhenTheMinuteGoesBack)
{
    FrameSupervision s;
    EXPECT_FALSE(s.DayRolledOver(23 * 60 + 59));
    EXPECT_FALSE(s.DayRolledOver(23 * 60 + 59));
    EXPECT_TRUE(s.DayRolledOver(0));
    EXPECT_FALSE(s.DayRolledOver(1));
}

TEST(FrameSupervision, QuoteReconnectsThreeTimesThenLogsInThenGoesOffline)
{
    struct Case {
        bool hintSwitch;
        std::vector<ConnLostAction> actions;
    };
    const Case cases[] = {
        {false, {CONN_LOST_CONNECT, CONN_LOST_CONNECT, CONN_LOST_CONNECT, CONN_LOST_FULL_LOGIN, CONN_LOST_GO_OFFLINE}},
        {true, {CONN_LOST_CONNECT, CONN_LOST_CONNECT, CONN_LOST_CONNECT, CONN_LOST_CONNECT, CONN_LOST_GO_OFFLINE}},
    };
    for (const Case& c : cases) {
        FrameSupervision s;
        for (size_t i = 0; i < c.actions.size(); ++i) {
            EXPECT_EQ(s.QuoteLinkLost(c.hintSwitch), c.actions[i]) << "attempt " << i + 1;
            EXPECT_EQ(s.state[0],
                      c.actions[i] == CONN_LOST_CONNECT ? FrameSupervision::ATTEMPT_RUNNING : FrameSupervision::IDLE);
        }
        // Offline now: nothing is due on the next tick.
        EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_NOTHING);
    }
}

// What the frame does with a host that stays down, tick by tick: each failed connect makes the next
// tick post the next attempt, the 4th is the full login and its failure leads to the 5th, which goes
// offline and tries on at the slow pace. A link that comes back in between starts the count again.
TEST(FrameSupervision, AHostThatStaysDownEndsOfflineAfterTheFifthAttemptAndAReturnStartsTheCountAgain)
{
    struct Case {
        const char* name;
        bool hintSwitch;
        int connectedAfter;  // the link comes back after this attempt (0 never)
        int attemptsToOffline;
    };
    const Case cases[] = {
        {"full login on the 4th", false, 0, 5},
        {"plain connects only", true, 0, 5},
        {"back after the 3rd", false, 3, 8},
        {"back after the 4th", true, 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSupervision s;
        int attempts = 0;
        bool offline = false;
        // The close handler starts the first attempt; later ones come from the supervision tick.
        ConnLostAction action = s.QuoteLinkLost(c.hintSwitch);
        for (int step = 0; step < 20 && !offline; ++step) {
            ++attempts;
            if (attempts == c.connectedAfter) {
                // Online again; the link is lost again later.
                s.Connected(0);
                action = s.QuoteLinkLost(c.hintSwitch);
                continue;
            }
            if (action == CONN_LOST_CONNECT) {
                s.ConnectFailed(0);
            } else if (action == CONN_LOST_FULL_LOGIN) {
                s.FullLoginFailed();
            } else {
                ASSERT_EQ(action, CONN_LOST_GO_OFFLINE);
                offline = true;
                break;
            }
            EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_POST_LOST) << "after attempt " << attempts;
            action = s.QuoteLinkLost(c.hintSwitch);
        }
        EXPECT_TRUE(offline);
        EXPECT_EQ(attempts, c.attemptsToOffline);
        // Offline: the next attempt comes at the slow pace.
        for (int tick = 1; tick < kSlowAttemptTicks; ++tick) EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_NOTHING);
        EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_POST_LOST);
        EXPECT_EQ(s.QuoteLinkLost(c.hintSwitch), CONN_LOST_CONNECT);
    }
}

// Offline after the last attempt, the quote host is tried on every kSlowAttemptTicks-th tick (a minute)
// until it is back, each attempt a plain connect that tells nobody. A script of ticks and events:
//   .  a tick that does nothing       P  a tick that posts an attempt (a plain connect follows)
//   A  a tick that ends a hanging attempt
//   -  the attempt failed     +  the link is up     ~  the attempt hangs (no answer)
//   L  the user's login starts    l  it ends without a link    R  the disconnect command
TEST(FrameSupervision, OfflineAfterTheLastAttemptTheHostIsTriedAtTheSlowPaceUntilItIsBack)
{
    static_assert(kSlowAttemptTicks == 3, "the scripts are written for a minute of 20-second ticks");
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"down for three attempts of the slow pace, then back", "..P-..P-..P-..P+"},
        {"a hanging attempt is ended on the next tick", "..P~A..P+"},
        {"no attempt while the user's login has the link", "L......l..P+"},
        {"the ticks of the user's login do not count towards the pace", ".L.l.P+"},
        {"the disconnect command ends the slow pace", ".R.........."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSupervision s;
        // Five attempts of a host that stays down: plain connects and the full login, then offline.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            const ConnLostAction action = s.QuoteLinkLost(false);
            if (attempt == 5) {
                ASSERT_EQ(action, CONN_LOST_GO_OFFLINE);
            } else if (action == CONN_LOST_FULL_LOGIN) {
                s.FullLoginFailed();
                ASSERT_EQ(s.SuperviseOffline(0), SUPERVISE_POST_LOST);
            } else {
                s.ConnectFailed(0);
                ASSERT_EQ(s.SuperviseOffline(0), SUPERVISE_POST_LOST);
            }
        }
        bool back = false;
        for (const char* step = c.script; *step; ++step) {
            SCOPED_TRACE(std::string("at ") + std::to_string(step - c.script));
            switch (*step) {
            case '.': EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_NOTHING); break;
            case 'A': EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_ABORT_ATTEMPT); break;
            case 'P':
                ASSERT_EQ(s.SuperviseOffline(0), SUPERVISE_POST_LOST);
                // Never the full login nor the offline message again.
                ASSERT_EQ(s.QuoteLinkLost(false), CONN_LOST_CONNECT);
                break;
            case '-': s.ConnectFailed(0); break;
            case '+':
                s.Connected(0);
                back = true;
                break;
            case 'L': s.LoginRuns(true); break;
            case 'l': s.LoginRuns(false); break;
            case 'R': s.ResetStates(); break;
            default: break;
            }
        }
        if (back) {
            // Online again: the next loss counts its attempts from 1.
            EXPECT_EQ(s.QuoteLinkLost(false), CONN_LOST_CONNECT);
            EXPECT_EQ(s.attempts, 1);
        }
    }
}

TEST(FrameSupervision, AHangingAttemptIsAbortedThenRetriedOnTheNextTick)
{
    FrameSupervision s;
    ASSERT_EQ(s.QuoteLinkLost(false), CONN_LOST_CONNECT);
    EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_ABORT_ATTEMPT);  // 20 s: still offline
    EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_POST_LOST);      // 40 s: the next attempt
    s.ConnectFailed(1);
    EXPECT_EQ(s.SuperviseOffline(1), SUPERVISE_POST_LOST);
    EXPECT_EQ(s.ExtLinkLost(false, false), CONN_LOST_IGNORED);
    EXPECT_EQ(s.ExtLinkLost(true, true), CONN_LOST_IGNORED);
    EXPECT_EQ(s.ExtLinkLost(true, false), CONN_LOST_CONNECT);
    EXPECT_EQ(s.state[1], FrameSupervision::ATTEMPT_RUNNING);
    s.ResetStates();
    EXPECT_EQ(s.SuperviseOffline(0), SUPERVISE_NOTHING);
    EXPECT_EQ(s.SuperviseOffline(1), SUPERVISE_NOTHING);
}

TEST(FrameSupervision, ScanListIsPolledInSlicesOfEightyAndStopsAfterTwoPassesOutsideHours)
{
    FrameSupervision s;
    const int expected[] = {80, 80, 10, 80, 80, 10};
    for (int i = 0; i < 6; ++i) {
        ScanSlice slice = s.NextScanSlice(170, false);
        EXPECT_EQ(slice.count, expected[i]) << "tick " << i;
        EXPECT_EQ(slice.first, (i % 3) * 80) << "tick " << i;
    }
    EXPECT_EQ(s.radarPasses, 2);
    EXPECT_EQ(s.NextScanSlice(170, false).count, 0);
    EXPECT_EQ(s.NextScanSlice(170, true).count, 80);
    EXPECT_EQ(s.NextScanSlice(0, true).count, 0);
    // A list that shrank below the cursor starts again at 0.
    EXPECT_EQ(s.NextScanSlice(50, true).first, 0);
}

TEST(FrameSupervision, AScanSliceStaysDueUntilItIsSentAndOnlySentSlicesMakeThePassesOutsideHours)
{
    FrameSupervision s;
    // Refused polls: the same slice is due however often it is asked for, and no pass is counted.
    for (int i = 0; i < 10; ++i) {
        const ScanSlice due = s.DueScanSlice(170, false);
        EXPECT_EQ(due.first, 0) << "ask " << i;
        EXPECT_EQ(due.count, 80) << "ask " << i;
    }
    EXPECT_EQ(s.radarPasses, 0);
    // Each slice the link took moves the scan on; outside the hours two whole passes are made.
    const int firsts[] = {0, 80, 160, 0, 80, 160};
    const int counts[] = {80, 80, 10, 80, 80, 10};
    for (int i = 0; i < 6; ++i) {
        const ScanSlice due = s.DueScanSlice(170, false);
        EXPECT_EQ(due.first, firsts[i]) << "slice " << i;
        EXPECT_EQ(due.count, counts[i]) << "slice " << i;
        EXPECT_EQ(s.DueScanSlice(170, false).first, firsts[i]) << "asked again before it was sent";
        s.ScanSliceSent(due, 170);
    }
    EXPECT_EQ(s.radarPasses, 2);
    EXPECT_EQ(s.DueScanSlice(170, false).count, 0);
    // In trading hours the scan goes on; a list that shrank below the cursor starts again at 0.
    s.ScanSliceSent(s.DueScanSlice(170, true), 170);
    EXPECT_EQ(s.DueScanSlice(50, true).first, 0);
    EXPECT_EQ(s.DueScanSlice(50, true).count, 50);
    // An empty slice moves nothing.
    s.ScanSliceSent(ScanSlice{}, 170);
    EXPECT_EQ(s.DueScanSlice(170, true).first, 80);
}

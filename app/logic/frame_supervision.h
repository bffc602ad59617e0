// The main frame's decisions that need no window: where a host answer goes, what the status-bar
// timer asks for at each tick, the day rollover, the reconnect state of both host links and the
// slices of the radar's scan list. The frame keeps one FrameSupervision and acts on the answers.
#pragma once

#include <cstdint>

#include "net/logic/answer_sinks.h"

// Where an answer goes, by connection kind (0 quote host, 1 extended market) and owner id.
enum AnswerTarget {
    ANSWER_DROPPED = 0,
    ANSWER_FRAME,            // the frame's own polls
    ANSWER_ACTIVE_VIEW,      // the active view, while the frame is alive
    ANSWER_COM_VIEWS,        // every open composite view, in the order they opened
    ANSWER_COM_VIEWS2,       // every open custom layout view, in the order they opened
    ANSWER_OUTSIDE_LIBRARY,  // parsed into the stock table, then the asking library is told
    ANSWER_OWNER_WINDOW,     // the owner's dialog or tool window, which registers its sink while it lives
};
AnswerTarget RouteAnswer(int kind, int owner);

// One row of the routing table: the owner id, the hosts whose answers it takes (`CAnswerSinks::Hosts`)
// and who takes them. The frame registers a sink for each row it serves; the composite and custom
// layout views register their own, one sink a view, and so do the owners' windows.
struct AnswerRoute {
    int owner;
    unsigned hosts;
    AnswerTarget target;
};
constexpr AnswerRoute kAnswerRoutes[] = {
    {0, CAnswerSinks::kAllHosts, ANSWER_FRAME},
    {1, CAnswerSinks::kAllHosts, ANSWER_ACTIVE_VIEW},
    {2, CAnswerSinks::kAllHosts, ANSWER_COM_VIEWS},
    {3, CAnswerSinks::kAllHosts, ANSWER_ACTIVE_VIEW},
    {4, CAnswerSinks::kAllHosts, ANSWER_ACTIVE_VIEW},
    {5, CAnswerSinks::kAllHosts, ANSWER_ACTIVE_VIEW},
    {7, CAnswerSinks::kQuoteHostOnly, ANSWER_OUTSIDE_LIBRARY},
    {8, CAnswerSinks::kAllHosts, ANSWER_COM_VIEWS2},
    {9, CAnswerSinks::kQuoteHostOnly, ANSWER_OWNER_WINDOW},
    {10, CAnswerSinks::kQuoteHostOnly, ANSWER_OWNER_WINDOW},
    {12, CAnswerSinks::kQuoteHostOnly, ANSWER_OWNER_WINDOW},
    // The refresh dialog also fetches the extended markets' ranked pages from their own host.
    {13, CAnswerSinks::kAllHosts, ANSWER_OWNER_WINDOW},
    {14, CAnswerSinks::kQuoteHostOnly, ANSWER_OWNER_WINDOW},
    {15, CAnswerSinks::kAllHosts, ANSWER_OWNER_WINDOW},
    {16, CAnswerSinks::kQuoteHostOnly, ANSWER_OWNER_WINDOW},
    {17, CAnswerSinks::kQuoteHostOnly, ANSWER_OWNER_WINDOW},
};

// What a tick of the status-bar timer asks for.
enum StatusTickRequest {
    STATUS_TICK_PANES_ONLY = 0,  // the download runs: only repaint
    STATUS_TICK_MAIN_INDEXES,
    STATUS_TICK_NOTICE_POLL,
    STATUS_TICK_BAR_STOCKS,
};

// What a lost quote link leads to.
enum ConnLostAction {
    CONN_LOST_CONNECT = 0,  // a plain asynchronous connect
    CONN_LOST_FULL_LOGIN,   // the login runs again
    CONN_LOST_GO_OFFLINE,   // the offline message; from here on attempts come at the slow pace
    CONN_LOST_IGNORED,      // extended market not enabled or already online
};

// What the 20-second supervision tick does for one link that is offline.
enum SupervisionAction {
    SUPERVISE_NOTHING = 0,
    SUPERVISE_POST_LOST,      // state 2, or the slow pace's tick: post the next attempt
    SUPERVISE_ABORT_ATTEMPT,  // state 1: the attempt took a whole period; disconnect, state 2 (0 at the slow pace)
};

// A slice of the scan list that one radar tick asks for.
struct ScanSlice {
    int first = 0;
    int count = 0;
};

constexpr int kStatusTickModulo = 30000;
constexpr int kScanSliceSize = 80;
// Offline after the last attempt, the quote host is tried again every this many supervision ticks (a
// minute): a host that comes back has the client back without the user.
constexpr int kSlowAttemptTicks = 3;

class FrameSupervision {
public:
    enum ReconnectState { IDLE = 0, ATTEMPT_RUNNING = 1, ATTEMPT_DUE = 2 };

    // Timer 1 while online.
    StatusTickRequest StatusTick(bool downloadRunning, bool idle);
    // Timer 3: true when the minute of the day went back since the last tick (the day rolled over).
    bool DayRolledOver(int minuteOfDay);
    // UM_CONN_LOST for the quote host (lParam 0) and for the extended market (lParam 1). Offline after the
    // last attempt, each attempt of the slow pace is a plain connect that tells nobody.
    ConnLostAction QuoteLinkLost(bool hintSwitch);
    ConnLostAction ExtLinkLost(bool hasDS, bool extOnline);
    // The connect of a CONN_LOST_CONNECT (or of the extended market) could not be started, or completed
    // with an error: the next tick makes the next attempt (at the slow pace once offline).
    void ConnectFailed(int kind) { state[kind] = kind == 0 && givenUp ? IDLE : ATTEMPT_DUE; }
    // Timer 5 for one link that is offline. Nothing for the quote host while the user's login runs: the
    // login dialog has the link.
    SupervisionAction SuperviseOffline(int kind);
    // The disconnect command and the day rollover: no attempt is due, none at the slow pace either.
    void ResetStates()
    {
        state[0] = state[1] = IDLE;
        givenUp = false;
    }
    // The socket starts an automatic reconnect of the quote host.
    void ResetAttempts() { attempts = 0; }
    // The link is up again (a plain connect or a login): the next loss counts its attempts from 1.
    void Connected(int kind)
    {
        if (kind == 0) {
            attempts = 0;
            givenUp = false;
        }
    }
    // The login dialog of 连接行情主站 (the user's or the 4th attempt's) runs, and has ended.
    void LoginRuns(bool runs) { loginRunning = runs; }
    // The full login of the 4th attempt ended without a login: the next tick makes the 5th attempt,
    // which goes offline, so a host that stays down is told to the user instead of being waited for.
    void FullLoginFailed()
    {
        if (attempts > 0) state[0] = ATTEMPT_DUE;
    }
    // Timer 7: the next slice of a scan list of `listCount` stocks; count 0 when nothing is polled.
    ScanSlice NextScanSlice(int listCount, bool inTradingHours);
    // The same in two steps, for a poll the link may refuse: the slice due now, which stays due until
    // ScanSliceSent says the link took it (the scan then moves on, and a whole pass counts).
    ScanSlice DueScanSlice(int listCount, bool inTradingHours) const;
    void ScanSliceSent(const ScanSlice& slice, int listCount);

    int state[2] = {IDLE, IDLE};
    int attempts = 0;
    bool givenUp = false;  // offline after the last attempt: tried at the slow pace
    int slowTicks = 0;     // ticks since the last attempt of the slow pace
    bool loginRunning = false;
    int statusTicks = 0;
    int lastMinute = -1;
    int scanCursor = 0;
    int radarPasses = 0;
};

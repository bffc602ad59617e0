/*
 * Turns host answers, timer ticks and link events into decisions, and keeps the counters they
 * depend on. An offline link cycles between two sides: a loss starts an attempt, and
 * SuperviseOffline aborts it if it still runs at the next tick and asks for another one a tick
 * later. Once the quote host's fifth loss sets givenUp, the same methods work at the slow pace.
 */
#include "app/logic/frame_supervision.h"

AnswerTarget RouteAnswer(int kind, int owner)
{
    if (kind != 0 && kind != 1) return ANSWER_DROPPED;
    for (const AnswerRoute& route : kAnswerRoutes)
        if (route.owner == owner) return (route.hosts & (1u << kind)) ? route.target : ANSWER_DROPPED;
    return ANSWER_DROPPED;
}

StatusTickRequest FrameSupervision::StatusTick(bool downloadRunning, bool idle)
{
    if (downloadRunning) return STATUS_TICK_PANES_ONLY;
    statusTicks = (statusTicks + 1) % kStatusTickModulo;
    // 30000 is a multiple of 6, so the six-tick cycle runs on unbroken when the counter wraps.
    const int r = statusTicks % 6;
    if (idle || r == 2) return STATUS_TICK_NOTICE_POLL;
    if (r == 1) return STATUS_TICK_MAIN_INDEXES;
    return STATUS_TICK_BAR_STOCKS;
}

bool FrameSupervision::DayRolledOver(int minuteOfDay)
{
    // lastMinute starts at -1, so the first call reports nothing; 1439 followed by 0 does.
    const bool back = lastMinute >= 0 && minuteOfDay < lastMinute;
    lastMinute = minuteOfDay;
    return back;
}

ConnLostAction FrameSupervision::QuoteLinkLost(bool hintSwitch)
{
    if (givenUp) {
        state[0] = ATTEMPT_RUNNING;
        return CONN_LOST_CONNECT;
    }
    ++attempts;
    // With hintSwitch set, the fourth loss falls through to a plain connect; the fifth goes
    // offline either way.
    if (attempts == 4 && !hintSwitch) {
        state[0] = IDLE;
        return CONN_LOST_FULL_LOGIN;
    }
    if (attempts >= 5) {
        state[0] = IDLE;
        givenUp = true;
        slowTicks = 0;
        return CONN_LOST_GO_OFFLINE;
    }
    state[0] = ATTEMPT_RUNNING;
    return CONN_LOST_CONNECT;
}

ConnLostAction FrameSupervision::ExtLinkLost(bool hasDS, bool extOnline)
{
    if (!hasDS || extOnline) return CONN_LOST_IGNORED;
    state[1] = ATTEMPT_RUNNING;
    return CONN_LOST_CONNECT;
}

SupervisionAction FrameSupervision::SuperviseOffline(int kind)
{
    const bool slowPace = kind == 0 && givenUp;
    if (kind == 0 && loginRunning) return SUPERVISE_NOTHING;
    // The state stays ATTEMPT_DUE, so each further tick posts again until another call changes it.
    if (state[kind] == ATTEMPT_DUE) return SUPERVISE_POST_LOST;
    if (state[kind] == ATTEMPT_RUNNING) {
        state[kind] = slowPace ? IDLE : ATTEMPT_DUE;
        return SUPERVISE_ABORT_ATTEMPT;
    }
    if (slowPace && ++slowTicks >= kSlowAttemptTicks) {
        slowTicks = 0;
        return SUPERVISE_POST_LOST;
    }
    return SUPERVISE_NOTHING;
}

ScanSlice FrameSupervision::NextScanSlice(int listCount, bool inTradingHours)
{
    const ScanSlice slice = DueScanSlice(listCount, inTradingHours);
    ScanSliceSent(slice, listCount);
    return slice;
}

ScanSlice FrameSupervision::DueScanSlice(int listCount, bool inTradingHours) const
{
    ScanSlice slice;
    if (listCount <= 0 || !(inTradingHours || radarPasses < 2)) return slice;
    // A list that shrank below the cursor starts again at its head.
    slice.first = scanCursor < listCount ? scanCursor : 0;
    slice.count = listCount - slice.first < kScanSliceSize ? listCount - slice.first : kScanSliceSize;
    return slice;
}

void FrameSupervision::ScanSliceSent(const ScanSlice& slice, int listCount)
{
    if (slice.count <= 0) return;
    scanCursor = slice.first + slice.count;
    // A list of 200 is asked for as 0-79, 80-159 and 160-199; only the last slice completes the
    // pass and counts it.
    if (scanCursor >= listCount) {
        scanCursor = 0;
        ++radarPasses;
    }
}

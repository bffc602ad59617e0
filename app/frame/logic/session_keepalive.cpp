/*
 * Runs a worker thread that, on each pass, first carries out a pending close, then picks one step
 * from the link states and the pass count, and sleeps until the next pass or a wake-up. Stop and
 * close wishes are set together with the link's interruption under one lock. After a failed
 * exchange the thread reads those wishes again, which tells a broken-off exchange from a real
 * failure.
 */
#include "app/frame/logic/session_keepalive.h"

#include <chrono>

KeepAliveStep NextKeepAliveStep(bool frameAlive, bool quoteOnline, bool stationOnline, int pass, bool loginWanted)
{
    if (!frameAlive) return KEEPALIVE_END;
    if (!quoteOnline) return stationOnline ? KEEPALIVE_CLOSE_STATION : KEEPALIVE_WAIT;
    // A requested login skips the 30-pass rhythm, but not the quote check above: while the quote
    // host is offline the wish stays pending.
    if (!stationOnline && loginWanted) return KEEPALIVE_LOGIN;
    // Pass 0 qualifies, so an offline station is logged in on the first pass, then tried again at
    // 30, 60 and so on.
    if (pass % 30 != 0) return KEEPALIVE_WAIT;
    return stationOnline ? KEEPALIVE_SEND : KEEPALIVE_LOGIN;
}

void CSessionKeepAlive::Start(IKeepAliveLink& link, IKeepAliveSite& site, int passMilliseconds)
{
    Stop();
    m_stop = false;
    m_closeWanted = false;
    m_loginWanted = false;
    link.SetInterrupted(false);
    m_link = &link;
    m_thread = std::thread([this, &link, &site, passMilliseconds] { Run(link, site, passMilliseconds); });
}

void CSessionKeepAlive::Stop()
{
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
        m_link->SetInterrupted(true);
    }
    m_wake.notify_all();
    m_thread.join();
    // Only after the join, so the ending thread cannot begin an uninterrupted exchange.
    m_link->SetInterrupted(false);
    m_link = nullptr;
}

void CSessionKeepAlive::CloseStation(IKeepAliveLink& link)
{
    if (!m_thread.joinable() || m_link != &link) {
        link.Close();
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_closeWanted = true;
        link.SetInterrupted(true);
    }
    m_wake.notify_all();
}

bool CSessionKeepAlive::CloseWished()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_closeWanted || m_stop;
}

bool CSessionKeepAlive::TakeCloseWish()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_closeWanted) return false;
    m_closeWanted = false;
    // Off again under the lock: a close asked for from now on interrupts the next exchange.
    m_link->SetInterrupted(m_stop);
    return true;
}

void CSessionKeepAlive::Run(IKeepAliveLink& link, IKeepAliveSite& site, int passMilliseconds)
{
    int pass = 0;
    for (;;) {
        if (TakeCloseWish()) link.Close();
        const KeepAliveStep step =
            NextKeepAliveStep(site.FrameAlive(), site.QuoteOnline(), link.StationOnline(), pass, m_loginWanted);
        if (step == KEEPALIVE_END) return;
        if (step == KEEPALIVE_CLOSE_STATION) {
            link.Close();
            link.SetStationOnline(false);
        } else if (step == KEEPALIVE_SEND) {
            if (!link.KeepAlive() && !CloseWished()) {
                link.SetStationOnline(false);
                site.Report(KEEPALIVE_LINK_LOST);
            }
        } else if (step == KEEPALIVE_LOGIN) {
            // Cleared before the login, so a request made during it survives for a later pass.
            m_loginWanted = false;
            int result = 0;
            const bool answered = link.Login(&result);
            // A login the frame broke off has no outcome to report.
            const bool brokenOff = CloseWished();
            if (!brokenOff && !answered) {
                link.SetStationOnline(false);
                site.Report(KEEPALIVE_LOGIN_FAILED);
            } else if (!brokenOff && result == 1) {
                link.SetStationOnline(true);
            } else if (!brokenOff) {
                link.Close();
                link.SetStationOnline(false);
                site.Report(KEEPALIVE_REFUSED);
            }
        }
        std::unique_lock<std::mutex> hold(m_lock);
        // The predicate also catches a wish set before the wait began. A close alone falls through
        // to the next pass, which takes it at the top.
        if (m_wake.wait_for(hold, std::chrono::milliseconds(passMilliseconds),
                            [this] { return m_stop || m_closeWanted; }) &&
            m_stop)
            return;
        // 60000 is a multiple of 30, so the wrap from 59999 to 0 keeps the rhythm.
        pass = (pass + 1) % 60000;
    }
}

/*
 * Runs a background thread that keeps a station login going while the frame lives and the quote
 * host is online. Each pass reads the current state, lets one function choose a step from it,
 * carries that out through the link and sleeps until the next pass or a stop. Failures are
 * reported to the site on that thread.
 */
#include "app/session_keepalive.h"

#include <chrono>

KeepAliveStep NextKeepAliveStep(bool frameAlive, bool quoteOnline, bool stationOnline, int pass, bool loginWanted)
{
    if (!frameAlive)
        return KEEPALIVE_END;
    if (!quoteOnline)
        return stationOnline ? KEEPALIVE_CLOSE_STATION : KEEPALIVE_WAIT;
    // A wanted login skips the 30-pass beat below; without one, a station found offline at pass 61
    // is tried again at pass 90.
    if (!stationOnline && loginWanted)
        return KEEPALIVE_LOGIN;
    if (pass % 30 != 0)
        return KEEPALIVE_WAIT;
    return stationOnline ? KEEPALIVE_SEND : KEEPALIVE_LOGIN;
}

void CSessionKeepAlive::Start(IKeepAliveLink& link, IKeepAliveSite& site, int passMilliseconds)
{
    // Assigning over a joinable thread would terminate the program.
    Stop();
    m_stop = false;
    m_loginWanted = false;
    // The thread holds link and site by reference, so both must outlive it.
    m_thread = std::thread([this, &link, &site, passMilliseconds] { Run(link, site, passMilliseconds); });
}

void CSessionKeepAlive::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        // Without the lock the flag could change between the waiter's test and its sleep, losing
        // the wake-up.
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CSessionKeepAlive::Run(IKeepAliveLink& link, IKeepAliveSite& site, int passMilliseconds)
{
    int pass = 0;
    for (;;) {
        const KeepAliveStep step =
            NextKeepAliveStep(site.FrameAlive(), site.QuoteOnline(), link.StationOnline(), pass, m_loginWanted);
        if (step == KEEPALIVE_END)
            return;
        if (step == KEEPALIVE_CLOSE_STATION) {
            link.Close();
            link.SetStationOnline(false);
        } else if (step == KEEPALIVE_SEND) {
            if (!link.KeepAlive()) {
                link.SetStationOnline(false);
                site.Report(KEEPALIVE_LINK_LOST);
            }
        } else if (step == KEEPALIVE_LOGIN) {
            m_loginWanted = false;
            int result = 0;
            if (!link.Login(&result)) {
                link.SetStationOnline(false);
                site.Report(KEEPALIVE_LOGIN_FAILED);
            } else if (result == 1) {
                link.SetStationOnline(true);
            } else {
                link.Close();
                link.SetStationOnline(false);
                site.Report(KEEPALIVE_REFUSED);
            }
        }
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_wake.wait_for(hold, std::chrono::milliseconds(passMilliseconds), [this] { return m_stop; }))
            return;
        // 60000 is a multiple of 30, so wrapping from 59999 to 0 keeps the beat even.
        pass = (pass + 1) % 60000;
    }
}

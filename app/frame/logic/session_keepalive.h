// The keep-alive of the user-management station while the client runs in user-station mode: one thread
// that, once a second, checks the frame and the quote link, and every 30th pass keeps the station's
// session alive or logs in again. It shows nothing itself: what the user must hear about is reported to
// the site, which the frame turns into a posted message. Stop() wakes it through its stop signal,
// interrupts an exchange in progress and waits for it; two never run at once (Start stops a running one
// first). Only the thread uses the station: the frame's disconnect hands the close to it (CloseStation)
// and returns at once, even in the middle of a login.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// What the thread reports.
enum KeepAliveEvent {
    KEEPALIVE_LINK_LOST = 1,     // the keep-alive failed: ask the user whether to log in again
    KEEPALIVE_LOGIN_FAILED = 2,  // the login could not be sent: disconnect the quote host, tell the user
    KEEPALIVE_REFUSED = 3,       // the station refused the user: disconnect the quote host, tell the user
};

// The station as the thread uses it.
class IKeepAliveLink {
public:
    virtual ~IKeepAliveLink() = default;
    virtual bool StationOnline() = 0;
    virtual void SetStationOnline(bool online) = 0;
    virtual bool KeepAlive() = 0;
    // true when the station answered; *result 1 accepts the user.
    virtual bool Login(int* result) = 0;
    virtual void Close() = 0;
    // From any thread: while on, every exchange ends at once without an answer (the one in progress
    // too). The keep-alive turns it on to stop or close and off again before the next exchange.
    virtual void SetInterrupted(bool on) = 0;
};

class IKeepAliveSite {
public:
    virtual bool FrameAlive() = 0;
    virtual bool QuoteOnline() = 0;
    virtual void Report(KeepAliveEvent event) = 0;

protected:
    ~IKeepAliveSite() = default;
};

// One pass's decision, for a pass count modulo 60,000.
enum KeepAliveStep {
    KEEPALIVE_END = 0,        // the frame is closing: the thread ends
    KEEPALIVE_WAIT,           // nothing this pass
    KEEPALIVE_CLOSE_STATION,  // the quote host is offline: the station goes offline too
    KEEPALIVE_SEND,           // station online: the keep-alive
    KEEPALIVE_LOGIN,          // station offline: log in again
};
KeepAliveStep NextKeepAliveStep(bool frameAlive, bool quoteOnline, bool stationOnline, int pass, bool loginWanted);

class CSessionKeepAlive {
public:
    CSessionKeepAlive() = default;
    ~CSessionKeepAlive() { Stop(); }
    CSessionKeepAlive(const CSessionKeepAlive&) = delete;
    CSessionKeepAlive& operator=(const CSessionKeepAlive&) = delete;

    void Start(IKeepAliveLink& link, IKeepAliveSite& site, int passMilliseconds = 1000);
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    // The user chose to log in again after KEEPALIVE_LINK_LOST: the next pass sends the login.
    void RequestLogin() { m_loginWanted = true; }
    // The frame's disconnect: the thread closes the station as soon as the exchange in progress has
    // been interrupted; the call itself never waits for the station. An interrupted exchange reports
    // nothing. Without a running thread the link is closed here.
    void CloseStation(IKeepAliveLink& link);

private:
    void Run(IKeepAliveLink& link, IKeepAliveSite& site, int passMilliseconds);
    // The thread's own view of the wishes (taken under the lock).
    bool CloseWished();
    bool TakeCloseWish();

    std::thread m_thread;
    IKeepAliveLink* m_link = nullptr;  // of the running thread
    std::mutex m_lock;                 // guards m_stop and m_closeWanted; never held across an exchange
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_closeWanted = false;
    std::atomic<bool> m_loginWanted{false};
};

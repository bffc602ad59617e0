// CRunWatch: a calculation that runs on worker threads (or in slices), watched from its window's timer
// while the window's thread goes back to its own message loop. Each turn of the timer passes on a stop the
// window was asked for and shows the progress; the turn that finds the workers ended joins them and hands
// the outcome to the window. The screening and back-test dialogs run their calculations through it.
//
// A run is a type with Finished(), Stop(), Join() and Stopped() (CScreenRun, CSchemeRun, CBacktestRun,
// ...); it lives in a work object (RunWork) with what its workers read, made before the watch and gone after the
// end was shown. A window that goes while a run is under way stops and joins it (Abandon).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <utility>

class CRunWatch {
public:
    // The window whose timer `timer` turns the watch.
    CRunWatch(UINT_PTR timer, unsigned turnMs) : m_timer(timer), m_turnMs(turnMs) {}
    ~CRunWatch() { Abandon(); }
    CRunWatch(const CRunWatch&) = delete;
    CRunWatch& operator=(const CRunWatch&) = delete;

    // Starts watching work->run, whose workers have started: show() on every turn, end(stopped) once they
    // have ended and were joined. `work` is kept until end() has returned.
    template <class Work, class Show, class End>
    void Watch(HWND window, std::unique_ptr<Work> work, Show show, End end)
    {
        Work* w = work.get();
        m_turns.work = std::shared_ptr<Work>(std::move(work));
        m_turns.finished = [w] { return w->run.Finished(); };
        m_turns.stop = [w] { w->run.Stop(); };
        m_turns.join = [w] { w->run.Join(); };
        m_turns.stopped = [w] { return w->run.Stopped(); };
        m_turns.show = std::move(show);
        m_turns.end = std::move(end);
        m_window = window;
        ::SetTimer(window, m_timer, m_turnMs, nullptr);
    }

    bool Active() const { return static_cast<bool>(m_turns.work); }

    // The window's WM_TIMER: false when `timer` is not the watch's. stopAsked() tells whether the window was
    // asked to stop the run. The workers' end is read first, then the progress shown, then the stop passed
    // on: a stop asked before the end was seen, or while the progress was shown, always stops the run.
    template <class StopAsked>
    bool OnTimer(UINT_PTR timer, StopAsked stopAsked)
    {
        if (timer != m_timer) return false;
        if (!Active()) {
            ::KillTimer(m_window, m_timer);
            return true;
        }
        const bool more = !m_turns.finished();
        m_turns.show();
        if (stopAsked()) m_turns.stop();
        if (more) return true;
        ::KillTimer(m_window, m_timer);
        m_turns.join();
        Turns ended = std::move(m_turns);
        m_turns = Turns();
        ended.end(ended.stopped());
        return true;
    }

    // The window goes while a run is under way: the run is stopped and joined, nothing more is shown.
    void Abandon()
    {
        if (!Active()) return;
        if (::IsWindow(m_window)) ::KillTimer(m_window, m_timer);
        m_turns.stop();
        m_turns.join();
        m_turns = Turns();
    }

private:
    struct Turns {
        std::shared_ptr<void> work;
        std::function<bool()> finished;
        std::function<void()> stop;
        std::function<void()> join;
        std::function<bool()> stopped;
        std::function<void()> show;
        std::function<void(bool stopped)> end;
    };

    UINT_PTR m_timer;
    unsigned m_turnMs;
    HWND m_window = nullptr;
    Turns m_turns;
};

// What a run's workers read and the run itself: its spec (a run may keep a pointer to it) and the market
// made first, the run after them (and so gone before them).
template <class Spec, class Market, class Run>
struct RunWork {
    template <class... Args>
    explicit RunWork(Spec s, Args&&... args) : spec(std::move(s)), market(std::forward<Args>(args)...)
    {}
    Spec spec;
    Market market;
    Run run;
};

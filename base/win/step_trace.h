// Where the time of a start or of a view switch goes, as the program itself sees it: while the
// environment variable ZEXW_STEP_TRACE names a file, every step named here is appended to that file as
// one line, "<ms> <thread> <step>", the milliseconds of the performance counter (which every process of
// the machine reads alike, so a benchmark sets them beside its own times) and the thread's id. Without
// the variable a step costs the test of a flag. The benchmarks set it (startup_bench, responsiveness_bench
// --trace) and print the steps; nothing else reads the file.
#pragma once

namespace steptrace {

bool Enabled();
// The performance counter's milliseconds now.
double NowMs();
// Appends "<now> <thread> <printf text>" when tracing.
void Step(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Traces the span of a block of code that took at least minMs: "<start> <thread> <name> [<number>] <ms> ms"
// (the number, when not negative, tells which of several: a unit's type, a slot).
// From now on, while tracing, every message sent to a window of this thread (SendMessage, and what the
// system sends in a call such as ShowWindow) that took at least minMs is appended as "sent <message> (wParam
// <w>) to <class> at depth <d>: <ms> ms", at the time it began: the depth tells which sent message was sent
// inside which, so that a long message of the thread is seen split into the chain that made it. Without
// tracing it does nothing.
void TraceSentMessages(double minMs);

class Span {
public:
    explicit Span(const char* name, double minMs = 0, int number = -1)
        : m_name(name), m_minMs(minMs), m_number(number), m_start(Enabled() ? NowMs() : 0)
    {}
    ~Span();
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

private:
    const char* m_name;
    double m_minMs;
    int m_number;
    double m_start;
};

}  // namespace steptrace

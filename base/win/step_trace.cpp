/*
 * Appends timed lines to a trace file that stays open once the first call has opened it, and
 * writes nothing when there is no such file. Steps, spans and sent messages take their times from
 * one counter, format into a fixed stack buffer and end in the same locked writer. Sent messages
 * are timed by two hooks on one thread: one pushes a start, the other pops it. The list and the
 * threshold they share are thread-local, so that tracing has to be turned on from the thread it is
 * meant for.
 */
#include "base/win/step_trace.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace steptrace {

namespace {

struct TraceFile {
    TraceFile()
    {
        const char* path = std::getenv("ZEXW_STEP_TRACE");
        if (path && *path) file = std::fopen(path, "ab");
    }
    std::FILE* file = nullptr;
    std::mutex lock;
};

TraceFile& Trace()
{
    // Built on the first call, so the variable is read once and setting it later changes nothing.
    static TraceFile trace;
    return trace;
}

// Callers test Enabled() first, as the file is used without a null check. Spans and messages pass
// their start but are written at their end, so an inner one comes before the outer one that began
// earlier.
void Write(double at, const char* text)
{
    TraceFile& trace = Trace();
    std::lock_guard<std::mutex> hold(trace.lock);
    // Each line goes out at once: a reader follows the file while the program runs.
    std::fprintf(trace.file, "%.3f %lu %s\n", at, static_cast<unsigned long>(GetCurrentThreadId()), text);
    std::fflush(trace.file);
}

}  // namespace

bool Enabled() { return Trace().file != nullptr; }

double NowMs()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Multiplied as double, which cannot overflow: 25,000,000 ticks at 10,000,000 a second give
    // 2500.0.
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void Step(const char* format, ...)
{
    if (!Enabled()) return;
    const double at = NowMs();
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Write(at, text);
}

namespace {

// The sent messages of the traced thread in progress, outermost first.
struct SentMessage {
    double start;
    HWND window;
    UINT message;
    WPARAM wParam;
};
thread_local std::vector<SentMessage> t_sent;
thread_local double t_sentMinMs = 0;

LRESULT CALLBACK BeforeSent(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        t_sent.push_back({NowMs(), call->hwnd, call->message, call->wParam});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK AfterSent(int code, WPARAM wParam, LPARAM lParam)
{
    // An end without a recorded start has nothing to be measured against.
    if (code == HC_ACTION && !t_sent.empty()) {
        const SentMessage sent = t_sent.back();
        // Popped before the line is formatted, so the size left is the depth: 0 for an outermost
        // message.
        t_sent.pop_back();
        const double ms = NowMs() - sent.start;
        if (ms >= t_sentMinMs) {
            char className[64] = "";
            ::GetClassNameA(sent.window, className, sizeof className);
            char text[256];
            std::snprintf(text, sizeof text, "sent 0x%04X (wParam 0x%llX) to %s at depth %zu: %.1f ms", sent.message,
                          static_cast<unsigned long long>(sent.wParam), className, t_sent.size(), ms);
            Write(sent.start, text);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void TraceSentMessages(double minMs)
{
    if (!Enabled()) return;
    t_sentMinMs = minMs;
    const DWORD thread = GetCurrentThreadId();
    SetWindowsHookExA(WH_CALLWNDPROC, BeforeSent, nullptr, thread);
    SetWindowsHookExA(WH_CALLWNDPROCRET, AfterSent, nullptr, thread);
}

Span::~Span()
{
    if (!Enabled()) return;
    const double ms = NowMs() - m_start;
    if (ms < m_minMs) return;
    char text[512];
    if (m_number >= 0)
        std::snprintf(text, sizeof text, "%s %d: %.1f ms", m_name, m_number, ms);
    else
        std::snprintf(text, sizeof text, "%s: %.1f ms", m_name, ms);
    Write(m_start, text);
}

}  // namespace steptrace

#include "base/win/step_trace.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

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
    static TraceFile trace;
    return trace;
}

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

// The client's step trace (base/win/step_trace.h) read back by a benchmark and set beside the benchmark's
// own marks: both count the performance counter's milliseconds.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchtrace {

struct Line {
    double ms;
    std::string text;
};

// The lines of a trace file ("<ms> <thread> <text>"); none when it cannot be read.
inline std::vector<Line> Read(const std::string& path)
{
    std::vector<Line> lines;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return lines;
    char text[1024];
    while (std::fgets(text, sizeof text, f)) {
        char* end = nullptr;
        const double ms = std::strtod(text, &end);
        if (end == text) continue;
        // The thread's id stays beside the text: a step of another thread than the windows' reads apart.
        std::string rest(end);
        while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
        while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
        lines.push_back({ms, "[" + rest.substr(0, rest.find(' ')) + "] " + rest.substr(rest.find(' ') + 1)});
    }
    std::fclose(f);
    return lines;
}

inline std::vector<Line> Merge(std::vector<Line> a, const std::vector<Line>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::stable_sort(a.begin(), a.end(), [](const Line& x, const Line& y) { return x.ms < y.ms; });
    return a;
}

// The lines between fromMs and toMs, in milliseconds from originMs.
inline void Print(const std::vector<Line>& lines, double originMs, double fromMs, double toMs)
{
    for (const Line& line : lines)
        if (line.ms >= fromMs && line.ms <= toMs)
            std::printf("    %9.1f ms  %s\n", line.ms - originMs, line.text.c_str());
    std::fflush(stdout);
}

}  // namespace benchtrace

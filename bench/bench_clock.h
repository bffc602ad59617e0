// The benchmarks' clock: seconds from the performance counter, for differences only; and the median of a
// run of timings.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

inline double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / frequency.QuadPart;
}

// The middle value of the timings (0 for none).
inline double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

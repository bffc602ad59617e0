// The client's clock-driven work, sooner in test runs. The tests that start the whole client set
// ZEXW_TIME_SCALE=N (2 to 50): the periods of the main frame's polls (status bar, self-selected stocks,
// the radar's scan slices), its link supervision, its reconnect pauses and the refresh countdown are
// divided by N. The program reads it once, at start; unset (every user's run) the periods are as written.
// Time-outs are not scaled: they end waits that failed, and a loaded test machine needs all of them.
#pragma once

#include <cstdlib>

struct TimeScale {
    unsigned divisor = 1;

    // The divisor named by the text: 1 unless it is a whole number from 1 to 50.
    static TimeScale FromText(const char* text)
    {
        TimeScale scale;
        if (!text || !*text) return scale;
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (*end == '\0' && n >= 1 && n <= 50) scale.divisor = static_cast<unsigned>(n);
        return scale;
    }

    // A period in milliseconds as this run takes it; never below 1.
    unsigned Period(unsigned milliseconds) const
    {
        const unsigned scaled = milliseconds / divisor;
        return scaled ? scaled : 1;
    }
};

/*
 * Moves the traffic counters and their start time between memory and a 24-byte little-endian
 * record, and answers the questions about dates, limit and display text that go with them. Reading
 * and writing list the fields in the same order, so a change to one needs the same change in the
 * other. Nothing is kept here between calls; the caller owns the FluxState and supplies the
 * current date.
 */
#include "options/logic/flux_state.h"

#include <cstdio>

namespace {

uint16_t FluxWordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t FluxLongAt(const uint8_t* p)
{
    // Each byte is widened first, because a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutFluxWord(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutFluxLong(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool ParseFluxState(const uint8_t* data, size_t size, FluxState* out)
{
    if (!data || size < kFluxStateBytes) return false;
    FluxState state;
    uint16_t* words[] = {&state.start.year, &state.start.month,  &state.start.dayOfWeek, &state.start.day,
                         &state.start.hour, &state.start.minute, &state.start.second,    &state.start.milliseconds};
    // Word i lies at 2 * i, so the eight words fill bytes 0 to 15 and the counts follow.
    for (int i = 0; i < 8; ++i) *words[i] = FluxWordAt(data + 2 * i);
    state.received = FluxLongAt(data + 16);
    state.sent = FluxLongAt(data + 20);
    *out = state;
    return true;
}

void SerializeFluxState(const FluxState& state, uint8_t out[kFluxStateBytes])
{
    const uint16_t words[] = {state.start.year, state.start.month,  state.start.dayOfWeek, state.start.day,
                              state.start.hour, state.start.minute, state.start.second,    state.start.milliseconds};
    for (int i = 0; i < 8; ++i) PutFluxWord(out + 2 * i, words[i]);
    PutFluxLong(out + 16, state.received);
    PutFluxLong(out + 20, state.sent);
}

int FluxDate(const FluxTime& time) { return time.year * 10000 + time.month * 100 + time.day; }

int64_t FluxHalfMinute(const FluxTime& time)
{
    // yyyymmdd times 2880 half minutes needs 64 bits. Month ends leave gaps in the numbering, so
    // the results serve for comparing, not for measuring time.
    return ((static_cast<int64_t>(FluxDate(time)) * 24 + time.hour) * 60 + time.minute) * 2 +
           (time.second >= 30 ? 1 : 0);
}

bool FluxStartPlausible(const FluxTime& start, int today)
{
    const int date = FluxDate(start);
    return date > 18999999 && date <= today;
}

bool IsNewFluxMonth(const FluxTime& start, const FluxTime& now)
{
    return start.year != now.year || start.month != now.month;
}

bool FluxLimitReached(uint32_t received, uint32_t sent, int64_t maxFluxCount)
{
    // A total equal to the allowance is still within it.
    return static_cast<int64_t>(received) + static_cast<int64_t>(sent) > maxFluxCount;
}

std::string FluxLimitMessage(int64_t maxFluxCount)
{
    char text[128];
    // The division drops the rest: 2047 bytes show as 1KB.
    std::snprintf(text, sizeof text, "已经达到本月的网络流量限制:%lldKB\n该月将不能继续使用!",
                  static_cast<long long>(maxFluxCount / 1024));
    return text;
}

std::string FluxTimeText(const FluxTime& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::string FluxCountText(uint32_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%9lu B", static_cast<unsigned long>(bytes));
    return text;
}

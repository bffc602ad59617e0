// The windows-free side of the traffic statistics (CFluxDlg): the state file "FluxInfo.dat", the start
// date check, the month rule of the traffic limit and the limit test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A point in time laid out as the system's SYSTEMTIME (16 bytes, little-endian words).
struct FluxTime {
    uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
    uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};
static_assert(sizeof(FluxTime) == 16, "FluxTime has the layout of SYSTEMTIME");

// "FluxInfo.dat": the start time, then the inbound and the outbound byte counts.
struct FluxState {
    FluxTime start;
    uint32_t received = 0;
    uint32_t sent = 0;
};
constexpr size_t kFluxStateBytes = 24;

// The state file's 24 bytes; false when fewer bytes are given (state untouched). Bytes beyond 24 are
// ignored.
bool ParseFluxState(const uint8_t* data, size_t size, FluxState* out);
void SerializeFluxState(const FluxState& state, uint8_t out[kFluxStateBytes]);
// yyyymmdd of a time.
int FluxDate(const FluxTime& time);
// The half minute a time falls in (date, hour, minute and whether the second is 30 or later): the state
// file is written on the first tick of each half minute, not on every tick.
int64_t FluxHalfMinute(const FluxTime& time);
// A loaded start is taken when its date is after 18999999 and not after today (yyyymmdd).
bool FluxStartPlausible(const FluxTime& start, int today);
// Under the limit a new month (another year or another month) starts the counting again.
bool IsNewFluxMonth(const FluxTime& start, const FluxTime& now);
// The month's traffic passed the allowance: the two counts added in 64 bits.
bool FluxLimitReached(uint32_t received, uint32_t sent, int64_t maxFluxCount);
// "已经达到本月的网络流量限制:%ldKB\n该月将不能继续使用!" with the allowance in KB.
std::string FluxLimitMessage(int64_t maxFluxCount);
// "%d-%02d-%02d %02d:%02d:%02d" of a time.
std::string FluxTimeText(const FluxTime& time);
// "%9ld B" of a count.
std::string FluxCountText(uint32_t bytes);

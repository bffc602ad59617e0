// The traffic dialog's state file "FluxInfo.dat" and the rules that judge what it holds.
// Input: the file's bytes. A file shorter than 24 bytes is refused; a longer one gives a state that must
// survive writing and reading back byte for byte, and the start check, the month rule and the limit test
// must hold for any values it carries.
#include <cstring>

#include "options/logic/flux_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FluxState state;
    if (!ParseFluxState(data, size, &state)) {
        if (size >= kFluxStateBytes) __builtin_trap();
        return 0;
    }
    uint8_t written[kFluxStateBytes];
    SerializeFluxState(state, written);
    if (std::memcmp(written, data, kFluxStateBytes) != 0) __builtin_trap();
    const int date = FluxDate(state.start);
    if (FluxStartPlausible(state.start, 20261213) != (date > 18999999 && date <= 20261213)) __builtin_trap();
    if (IsNewFluxMonth(state.start, state.start)) __builtin_trap();
    // The sum never wraps: both counts at their top pass any allowance below 8 GiB - 2.
    const int64_t allowance = static_cast<int64_t>(state.received) + state.sent;
    if (FluxLimitReached(state.received, state.sent, allowance) ||
        (allowance > 0 && !FluxLimitReached(state.received, state.sent, allowance - 1)))
        __builtin_trap();
    (void)FluxTimeText(state.start);
    (void)FluxLimitMessage(allowance);
    return 0;
}

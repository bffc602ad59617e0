#include "core/logic/app_state.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The state of the innermost live session; sessions attach and detach in the order they are built and
// torn down.
AppState* s_liveState = nullptr;

[[noreturn]] void NoLiveSession()
{
    std::fputs("LiveState: no market session lives; build the session before anything reads the run's state\n", stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

std::string UserFile(const AppState& state, const std::string& name) { return std::string(state.userFolder) + name; }

bool UserFilePath(const AppState& state, char* out, size_t size, const char* name)
{
    const int n = snprintf(out, size, "%s%s", state.userFolder, name);
    return n > 0 && static_cast<size_t>(n) < size;
}

AppState& LiveState()
{
    if (!s_liveState) NoLiveSession();
    return *s_liveState;
}

AppState* AttachLiveState(AppState* state)
{
    AppState* previous = s_liveState;
    s_liveState = state;
    return previous;
}

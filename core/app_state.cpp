#include "core/app_state.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The state of the innermost live session; sessions attach and detach in the order they are built and
// torn down.
AppState* s_liveState = nullptr;

[[noreturn]] void NoLiveSession()
{
    std::fputs("LiveState: no market session lives; build the session before anything reads the run's state\n",
               stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

std::string UserFile(const AppState& state, const std::string& name)
{
    return std::string(state.userFolder) + name;
}

AppState& LiveState()
{
    if (!s_liveState)
        NoLiveSession();
    return *s_liveState;
}

AppState* AttachLiveState(AppState* state)
{
    AppState* previous = s_liveState;
    s_liveState = state;
    return previous;
}

// The client's entry point: the one application object and the class library's start.
#include <windows.h>

#include "app/zexw_app.h"
#include "base/win/step_trace.h"

namespace {
CZexWApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    steptrace::Step("start: program entry");
    return FwWinMain(instance, commandLine, show);
}

// The client's entry point: the one application object and the class library's start.
#include <windows.h>

#include "app/zexw_app.h"

namespace {
CZexWApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    return FwWinMain(instance, commandLine, show);
}

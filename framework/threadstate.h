// What the framework keeps per thread: the window handle map, the window being created, the message being
// handled. Internal to the framework.
#pragma once

#include <windows.h>

#include "framework/handlemap.h"

class CWnd;
class CWinThread;

struct FwThreadState {
    FwHandleMap<HWND, CWnd> windows;
    CWnd* creating = nullptr;    // the object that the next created window is attached to
    HHOOK createHook = nullptr;
    int createDepth = 0;
    MSG current = {};            // the message being handled by the framework's window procedure
    CWinThread* thread = nullptr;
};

FwThreadState& FwGetThreadState();

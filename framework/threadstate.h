// What the framework keeps per thread: the handle maps, the window being created, the message being handled,
// the socket window. Internal to the framework.
//
// The state is reached through a plain thread_local pointer and freed explicitly when a framework thread ends:
// thread_local objects with destructors deadlock thread exit under the MinGW runtime on Wine (the heap lock
// is taken while the loader lock is held).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "framework/handlemap.h"

class CWnd;
class CWinThread;
class CMenu;
class CImageList;
class CDC;
class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CBitmap;
class CRgn;

struct FwThreadState {
    FwThreadState();
    ~FwThreadState();
    FwThreadState(const FwThreadState&) = delete;
    FwThreadState& operator=(const FwThreadState&) = delete;

    FwHandleMap<HWND, CWnd> windows;
    FwHandleMap<HMENU, CMenu> menus;
    FwHandleMap<HIMAGELIST, CImageList> imageLists;
    FwHandleMap<HDC, CDC> dcs;
    FwHandleMap<HGDIOBJ, CGdiObject> gdiObjects;
    FwHandleMap<HGDIOBJ, CPen> pens;
    FwHandleMap<HGDIOBJ, CBrush> brushes;
    FwHandleMap<HGDIOBJ, CFont> fonts;
    FwHandleMap<HGDIOBJ, CBitmap> bitmaps;
    FwHandleMap<HGDIOBJ, CRgn> regions;

    CWnd* creating = nullptr;  // the object that the next created window is attached to
    HHOOK createHook = nullptr;
    int createDepth = 0;
    HHOOK focusHook = nullptr;  // the focus watch of a thread with top-level frames (framework/frame.cpp)
    MSG current = {};           // the message being handled by the framework's window procedure
    CWinThread* thread = nullptr;
    HMENU trackedPopup = nullptr;
    CWnd* socketWindow = nullptr;  // made by the first asynchronous socket of the thread
    // While an idle pass refreshes the command states of the bars, each MDI client is asked its active child
    // once (every button's state is routed through that child): see CWinThread::OnIdle.
    struct ActiveChild {
        HWND client;
        HWND child;
        BOOL maximized;
    };
    bool keepActiveChildren = false;
    std::vector<ActiveChild> activeChildren;
};

FwThreadState& FwGetThreadState();
// Frees the calling thread's state; the framework's thread entry calls it as the thread ends.
void FwReleaseThreadState();

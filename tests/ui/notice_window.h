// A top-level window that records the notices the toolkit's controls send or post to it (messages from
// WM_USER on), with a copy of the tab bar's switch record taken during the call.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/wnd.h"
#include "ui/tab_bar.h"
#include "tests/harness/pump_until.h"

struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    TabSwitchInfo info;  // UM_TABBAR_SWITCH only
};

class NoticeWindow : public CWnd {
public:
    BOOL CreateTop(const char* title, int width, int height)
    {
        return CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, width, height,
                        nullptr, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER && message < 0x8000) {
            Notice notice = {message, wParam, lParam, {}};
            if (message == UM_TABBAR_SWITCH && lParam) notice.info = *reinterpret_cast<const TabSwitchInfo*>(lParam);
            notices.push_back(notice);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const Notice& notice : notices)
            if (notice.message == message) ++n;
        return n;
    }
    std::vector<Notice> notices;
};

// Dispatches what is waiting in the queue, through the pre-translation of the windows like the program's pump.
inline void PumpPending()
{
    DispatchPending([](MSG& msg) {
        CWnd* wnd = CWnd::FromHandlePermanent(msg.hwnd);
        return wnd && wnd->PreTranslateMessage(&msg);
    });
}

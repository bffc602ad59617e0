// Driving the client through lost quote links from outside its process: a guest login against the
// in-process stand-in host, the quote grid's picture, the page requests the host saw, the message boxes
// the client shows, and a probe that keeps asking the main frame whether it answers.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tools/launcher/client_windows.h"
#include "tools/quote_host/quote_host.h"

namespace linkdrive {

constexpr UINT kConnectHostCommand = 33297;  // 连接行情主站
constexpr int kLoginHostsId = 1444;          // the login dialog's host list

inline std::string Text(HWND window) { return launcher::WindowText(window); }
using launcher::DialogMessage;

struct DialogSearch {
    DWORD pid;
    std::vector<HWND> found;
};

// The visible dialogs of the process, in z-order.
inline std::vector<HWND> Dialogs(DWORD pid)
{
    DialogSearch search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<DialogSearch*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char cls[16] = "";
            GetClassNameA(window, cls, sizeof cls);
            if (owner == s->pid && IsWindowVisible(window) && lstrcmpA(cls, "#32770") == 0) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The login dialog is the dialog with the host list.
inline bool IsLoginDialog(HWND dialog) { return GetDlgItem(dialog, kLoginHostsId) != nullptr; }

using launcher::Grab;
using launcher::Picture;

// Waits until the condition holds, looking every pollMs (a screen grab each time is not free for the
// client's own painting); false when it did not within the time.
template <typename Condition>
bool WaitLooking(Condition condition, DWORD milliseconds, DWORD pollMs)
{
    DWORD lookedAt = 0;
    bool looked = false;
    return PumpUntil(
        [&] {
            if (looked && GetTickCount() - lookedAt < pollMs) return false;
            looked = true;
            lookedAt = GetTickCount();
            return condition();
        },
        milliseconds);
}

// Pixel rows with text in the rising colour and in the falling colour: a quote grid with quotes in it
// shows both, in many rows.
inline bool ShowsQuotes(const Picture& p)
{
    int rising = 0, falling = 0;
    for (int y = 0; y < p.height; ++y) {
        int up = 0, down = 0;
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = &p.bgr[3 * (static_cast<size_t>(y) * p.width + x)];
            up += c[2] > 180 && c[1] < 120 && c[0] < 120;
            down += c[1] > 150 && c[2] < 110;
        }
        rising += up >= 3;
        falling += down >= 3;
    }
    return rising >= 20 && falling >= 20;
}

// Page requests of the quote grid the host has seen so far.
inline size_t PageRequests(quotehost::CQuoteHost& host)
{
    const std::vector<uint16_t> codes = host.SeenCodes();
    return static_cast<size_t>(
        std::count_if(codes.begin(), codes.end(), [](uint16_t code) { return code == 1314 || code == 1315; }));
}

inline void SetMarketMinute(quotehost::CQuoteHost& host, int minute)
{
    quotehost::Switches switches = host.GetSwitches();
    switches.marketMinute = minute;
    host.SetSwitches(switches);
}

// The client logged in as a guest with its main frame up and the quote grid showing quotes.
struct OnlineClient {
    ClientProcess process;
    HWND frame = nullptr;
    HWND grid = nullptr;  // the active view: the quote grid
    std::string error;

    bool Start(const std::string& home)
    {
        std::string failure;
        frame = LogIn(process, home, &failure);  // the guest login
        if (!frame) return Fail(failure.c_str());
        HWND mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
        if (!PumpUntil(
                [&] {
                    grid = mdi ? reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)) : nullptr;
                    return grid != nullptr;
                },
                60000))
            return Fail("no view opened in the main frame");
        if (!PumpUntil([&] { return ShowsQuotes(Grab(grid)); }, 60000)) return Fail("the quote grid shows no quotes");
        return true;
    }

    // Closes the client answering every message box with OK.
    bool Close()
    {
        DWORD code = 1;
        return CloseAnsweringBoxes(process, frame, &code);
    }

    bool Fail(const char* why)
    {
        error = why;
        return false;
    }
};

}  // namespace linkdrive

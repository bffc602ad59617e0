// Driving the client through lost quote links from outside its process: a guest login against the
// in-process stand-in host, the quote grid's picture, the page requests the host saw, the message boxes
// the client shows, and a probe that keeps asking the main frame whether it answers.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/client_process.h"
#include "tools/launcher/client_windows.h"
#include "tools/quote_host/quote_host.h"

namespace linkdrive {

constexpr const char* kMainFrameClass = "ZexW_MainFrame_Class";
constexpr UINT kConnectHostCommand = 33297;   // 连接行情主站
constexpr int kLoginHostsId = 1444;           // the login dialog's host list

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
            if (owner == s->pid && IsWindowVisible(window) && lstrcmpA(cls, "#32770") == 0)
                s->found.push_back(window);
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
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        if (condition())
            return true;
        if (static_cast<int>(end - GetTickCount()) <= 0)
            return false;
        Sleep(pollMs);
    }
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
    return static_cast<size_t>(std::count_if(codes.begin(), codes.end(), [](uint16_t code) {
        return code == 1314 || code == 1315;
    }));
}

inline void SetMarketMinute(quotehost::CQuoteHost& host, int minute)
{
    quotehost::Switches switches = host.GetSwitches();
    switches.marketMinute = minute;
    host.SetSwitches(switches);
}

// Another thread asks the frame on a 20 ms timer; every probe that waited longer than the limit for
// its answer is kept.
class ResponsivenessProbe {
public:
    ResponsivenessProbe(HWND window, DWORD limitMs) : m_window(window), m_limit(limitMs), m_started(GetTickCount())
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const DWORD start = GetTickCount();
                DWORD_PTR result = 0;
                const bool answered =
                    SendMessageTimeoutA(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
                const DWORD spent = GetTickCount() - start;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_slowest = std::max(m_slowest, spent);
                    if (!answered || spent > m_limit) {
                        m_late.push_back(answered ? spent : 5000);
                        m_lateAt.push_back(start - m_started);
                    }
                }
                ++m_asked;
                Sleep(20);
            }
        });
    }
    ~ResponsivenessProbe() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Asked() const { return m_asked; }
    DWORD Slowest()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_slowest;
    }
    std::vector<DWORD> Late()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_late;
    }
    // "N ms at T ms" for each late probe, T counted from the probe's start.
    std::string LateText()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string text;
        for (size_t i = 0; i < m_late.size(); ++i)
            text += std::to_string(m_late[i]) + " ms at " + std::to_string(m_lateAt[i]) + " ms; ";
        return text;
    }

private:
    HWND m_window;
    const DWORD m_limit;
    const DWORD m_started;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_asked{0};
    std::mutex m_lock;
    DWORD m_slowest = 0;
    std::vector<DWORD> m_late;
    std::vector<DWORD> m_lateAt;
    std::thread m_thread;
};

// The client logged in as a guest with its main frame up and the quote grid showing quotes.
struct OnlineClient {
    ClientProcess process;
    HWND frame = nullptr;
    HWND grid = nullptr;   // the active view: the quote grid
    std::string error;

    bool Start(const std::string& home)
    {
        if (!process.Start(home))
            return Fail("the client did not start");
        HWND login = WaitForProcessWindow(process.Id(), "#32770", 90000);
        if (!login)
            return Fail("the login dialog did not appear");
        PostMessageA(login, WM_COMMAND, IDOK, 0);   // the guest login
        frame = WaitForProcessWindow(process.Id(), kMainFrameClass, 120000);
        if (!frame)
            return Fail("the main window did not appear after the login");
        HWND mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
        if (!WaitUntil(
                [&] {
                    grid = mdi ? reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)) : nullptr;
                    return grid != nullptr;
                },
                60000))
            return Fail("no view opened in the main frame");
        if (!WaitUntil([&] { return ShowsQuotes(Grab(grid)); }, 60000))
            return Fail("the quote grid shows no quotes");
        return true;
    }

    // Closes the client answering every question with OK.
    bool Close()
    {
        PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        for (int boxes = 0; boxes < 4; ++boxes) {
            if (HWND box = WaitForProcessWindow(process.Id(), "#32770", 20000))
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            if (process.Ended(15000, &code))
                return true;
        }
        return false;
    }

    bool Fail(const char* why)
    {
        error = why;
        return false;
    }
};

}  // namespace linkdrive

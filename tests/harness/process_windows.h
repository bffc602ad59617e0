// The top-level windows of another process (the client, the upgrade program, the uninstaller) as a window
// test names them. A test waits for the window it means by what makes it that window: its caption, the
// text a message box says, the controls it holds, its owner; never for "some dialog of the process", which
// on a loaded machine is as often a box or a second dialog that came first.
//
//     HWND dialog = ExpectWindow(pid, WindowIs::Dialog("修改价位预警条件").OwnedBy(frame));
//     HWND question = ExpectWindow(pid, WindowIs::MessageBoxSaying("条件预警还没有打开"));
//     EXPECT_TRUE(ExpectClosed(dialog));
//
// A wait that must end with its window and ends without it fails the test there with what the process
// had instead (ProcessWindowsReport: its windows, top first, with class, caption, owner, what a box says,
// shown or hidden, disabled under a modal one) and a picture of the screen in the test pictures' folder.
// WaitForProcessWindow is the same wait without the failure, for a window that may rightly not come.
// Deadlines are scaled as every deadline (DeadlineScale, tests/harness/pump_until.h).
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pump_until.h"
#include "screen_files.h"

#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
// A failure of the running test at the caller's line.
#define ZEXW_WINDOW_FAILURE(file, line) ADD_FAILURE_AT(file, line)
inline std::string RunningTestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}
#else
// A program that drives the client beside the tests (bench/link_cycles_bench) has no test to fail: it is
// told on its error output.
class WindowFailureNote {
public:
    WindowFailureNote(const char* file, int line) { m_text << file << ":" << line << ": "; }
    ~WindowFailureNote() { std::fprintf(stderr, "%s\n", m_text.str().c_str()); }
    template <typename T>
    WindowFailureNote& operator<<(const T& value)
    {
        m_text << value;
        return *this;
    }

private:
    std::ostringstream m_text;
};
#define ZEXW_WINDOW_FAILURE(file, line) WindowFailureNote(file, line)
inline std::string RunningTestName() { return std::string(); }
#endif

// The deadline of a wait for a window the client opens in answer to a step of the test.
constexpr DWORD kWindowWaitMs = 30000;

// The text of a window in the client's code page (GBK), whatever the test program's own.
inline std::string GbkText(HWND window)
{
    wchar_t wide[1024] = L"";
    ::GetWindowTextW(window, wide, 1024);
    char text[2048] = "";
    ::WideCharToMultiByte(936, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

inline std::string ClassNameOf(HWND window)
{
    char name[128] = "";
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

// Whether a window below the parent (at any depth) has the control id, or a text that holds the words.
inline HWND FindDescendant(HWND parent, const std::function<bool(HWND)>& accept)
{
    struct Search {
        const std::function<bool(HWND)>* accept;
        HWND found;
    } search{&accept, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (!(*s->accept)(child)) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Whether the dialog is a box of MessageBox: a static text of id 0xFFFF, and else only statics (its icon) and
// buttons of the standard answers.
inline bool IsMessageBox(HWND window)
{
    bool text = false, other = false;
    FindDescendant(window, [&](HWND child) {
        const std::string cls = ClassNameOf(child);
        const int id = ::GetDlgCtrlID(child);
        if (cls == "Static")
            text = text || id == 0xFFFF;
        else if (cls != "Button" || id < IDOK || id > IDCONTINUE)
            other = true;
        return false;
    });
    return text && !other;
}

// What makes a top-level window the one the test means. Built from one of the three starts and narrowed
// with the others; every condition given must hold.
class WindowIs {
public:
    // A dialog (class "#32770") with exactly this caption.
    static WindowIs Dialog(std::string caption) { return OfClass("#32770").Caption(std::move(caption)); }
    // A message box, or any dialog, one of whose texts holds the words, whatever its caption (a message box
    // of the client carries the main frame's caption).
    static WindowIs MessageBoxSaying(std::string words) { return OfClass("#32770").Saying(std::move(words)); }
    // A box of the system's MessageBox: its text and icon, and only buttons (OK, Cancel, Yes, No...).
    // For the boxes a step may or may not bring up; a box the test expects is named by its words.
    static WindowIs MessageBox() { return OfClass("#32770").Where(IsMessageBox, "made by MessageBox"); }
    // A window of a class its program registers for it alone (the main frame, the menu class "#32768").
    static WindowIs OfClass(std::string className)
    {
        WindowIs is;
        is.m_class = std::move(className);
        return is;
    }

    WindowIs& Caption(std::string caption)
    {
        m_caption = std::move(caption);
        m_wholeCaption = true;
        return *this;
    }
    WindowIs& CaptionHolding(std::string words)
    {
        m_caption = std::move(words);
        m_wholeCaption = false;
        return *this;
    }
    WindowIs& Saying(std::string words)
    {
        m_says = std::move(words);
        return *this;
    }
    WindowIs& OwnedBy(HWND owner)
    {
        m_owner = owner;
        m_ownerSet = true;
        return *this;
    }
    // It holds a control with the id (at any depth: a property sheet's pages hold theirs).
    WindowIs& With(int controlId)
    {
        m_controls.push_back(controlId);
        return *this;
    }
    // Any window but this one (one the test already has and that also fits).
    WindowIs& Not(HWND window)
    {
        m_not.push_back(window);
        return *this;
    }
    // Shown or hidden (a wait otherwise takes only shown windows).
    WindowIs& ShownOrHidden()
    {
        m_hiddenToo = true;
        return *this;
    }
    // A condition of the test's own, named for the failure's message.
    WindowIs& Where(std::function<bool(HWND)> accept, std::string what)
    {
        m_accept = std::move(accept);
        m_acceptWhat = std::move(what);
        return *this;
    }

    // Whether the description names one window rather than any dialog of the process: a dialog needs its
    // caption, its words, its controls or a condition of the test's own.
    bool NamesOne() const
    {
        return m_class != "#32770" || !m_caption.empty() || !m_says.empty() || !m_controls.empty() || m_accept;
    }

    bool Matches(HWND window) const
    {
        if (!m_hiddenToo && !::IsWindowVisible(window)) return false;
        for (HWND other : m_not)
            if (window == other) return false;
        if (!m_class.empty() && ClassNameOf(window) != m_class) return false;
        if (!m_caption.empty()) {
            const std::string caption = GbkText(window);
            if (m_wholeCaption ? caption != m_caption : caption.find(m_caption) == std::string::npos) return false;
        }
        if (m_ownerSet && ::GetWindow(window, GW_OWNER) != m_owner) return false;
        for (int id : m_controls)
            if (!FindDescendant(window, [id](HWND child) { return ::GetDlgCtrlID(child) == id; })) return false;
        if (!m_says.empty() &&
            !FindDescendant(window, [&](HWND child) { return GbkText(child).find(m_says) != std::string::npos; }))
            return false;
        return !m_accept || m_accept(window);
    }

    std::string Describe() const
    {
        std::string text = m_class == "#32770" ? "dialog" : m_class.empty() ? "window" : "window of class " + m_class;
        if (!m_caption.empty()) text += (m_wholeCaption ? " \"" : " with a caption holding \"") + m_caption + "\"";
        if (!m_says.empty()) text += " saying \"" + m_says + "\"";
        for (size_t i = 0; i < m_controls.size(); ++i)
            text += (i ? ", " : " with controls ") + std::to_string(m_controls[i]);
        if (m_ownerSet) text += " owned by " + Handle(m_owner);
        if (m_accept) text += " " + m_acceptWhat;
        if (!m_not.empty()) text += " (not the one the test had)";
        return text;
    }

    static std::string Handle(HWND window)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%p", static_cast<void*>(window));
        return text;
    }

private:
    std::string m_class, m_caption, m_says, m_acceptWhat;
    bool m_wholeCaption = true, m_ownerSet = false, m_hiddenToo = false;
    HWND m_owner = nullptr;
    std::vector<int> m_controls;
    std::vector<HWND> m_not;
    std::function<bool(HWND)> m_accept;
};

// The top-level windows of the process, top first.
inline std::vector<HWND> TopLevelWindowsOf(DWORD pid)
{
    struct Seen {
        DWORD pid;
        std::vector<HWND> windows;
    } seen{pid, {}};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Seen*>(param);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == s->pid) s->windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen.windows;
}

// The first window of the process the description takes, top first; null when none.
inline HWND FindProcessWindow(DWORD pid, const WindowIs& is)
{
    for (HWND window : TopLevelWindowsOf(pid))
        if (is.Matches(window)) return window;
    return nullptr;
}

// Saves a picture of the whole screen in the test pictures' folder, named after the running test; the
// file's path as the machine's shell names it, or "" when it could not be saved.
inline std::string SaveScreenPicture(const std::string& why)
{
    static int pictures = 0;
    std::string name = RunningTestName();
    name = (name.empty() ? "missed" : name) + "-" + why + "-" + std::to_string(++pictures);
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            c = '_';
    if (!CaptureWindow(::GetDesktopWindow(), name)) return std::string();
    std::string path = ScreensFolder() + name + ".bmp";
    // Under Wine the program's folder is on Z:, the machine's root.
    if (path.size() > 3 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
        path.erase(0, 2);
        for (char& c : path)
            if (c == '\\') c = '/';
    }
    return path;
}

// The process's windows for a failure's message, one a line: class, caption, what a dialog says, owner,
// shown or hidden, disabled; and a picture of the screen.
inline std::string ProcessWindowsReport(DWORD pid, const std::string& why = "missed")
{
    std::string report = "the process's windows, top first:";
    int listed = 0;
    for (HWND window : TopLevelWindowsOf(pid)) {
        const std::string cls = ClassNameOf(window);
        // Wine's own hidden helpers of every process say nothing about the test.
        if (!::IsWindowVisible(window) && (cls == "OleMainThreadWndClass" || cls == "IME" || cls == "Default IME"))
            continue;
        if (++listed > 40) {
            report += "\n  ...";
            break;
        }
        report += "\n  " + WindowIs::Handle(window) + " " + cls + " \"" + GbkText(window) + "\"";
        if (cls == "#32770") {
            std::string says;
            FindDescendant(window, [&](HWND child) {
                if (ClassNameOf(child) == "Static" && !GbkText(child).empty() && says.size() < 160)
                    says += (says.empty() ? "" : " | ") + GbkText(child);
                return false;
            });
            if (!says.empty()) report += " saying \"" + says + "\"";
        }
        if (HWND owner = ::GetWindow(window, GW_OWNER))
            report += " owned by " + WindowIs::Handle(owner) + " " + ClassNameOf(owner);
        report += ::IsWindowVisible(window) ? " shown" : " hidden";
        if (!::IsWindowEnabled(window)) report += " disabled";
    }
    if (listed == 0) report += " none";
    const std::string picture = SaveScreenPicture(why);
    report += "\nthe screen: " + (picture.empty() ? std::string("(no picture)") : picture);
    return report;
}

// Waits for the window; null when it did not come within the deadline (a window that may rightly not come,
// or a poll inside a wait of the test's own).
inline HWND WaitForProcessWindow(DWORD pid, const WindowIs& is, DWORD deadlineMs)
{
    HWND found = nullptr;
    PumpUntil([&] { return (found = FindProcessWindow(pid, is)) != nullptr; }, deadlineMs);
    return found;
}

// Waits for a window the test needs; when it does not come, the test fails here with the process's windows
// and a picture of the screen, and null is returned (ASSERT_NE(..., nullptr) ends the test).
inline HWND ExpectWindow(DWORD pid, const WindowIs& is, DWORD deadlineMs = kWindowWaitMs,
                         const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (!is.NamesOne()) {
        ZEXW_WINDOW_FAILURE(file, line) << "a wait for a dialog names it (caption, words, controls): " << is.Describe();
        return nullptr;
    }
    HWND found = WaitForProcessWindow(pid, is, deadlineMs);
    if (!found)
        ZEXW_WINDOW_FAILURE(file, line) << "no " << is.Describe() << " came within " << ScaledDeadline(deadlineMs)
                                        << " ms; " << ProcessWindowsReport(pid, "no-window");
    return found;
}

// Waits until the window is gone (destroyed); when it stays, the test fails here with the windows of its
// process (a box or a second dialog over it) and a picture of the screen.
inline bool ExpectClosed(HWND window, DWORD deadlineMs = kWindowWaitMs, const char* file = __builtin_FILE(),
                         int line = __builtin_LINE())
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    const std::string what = ClassNameOf(window) + " \"" + GbkText(window) + "\"";
    if (PumpUntil([&] { return !::IsWindow(window); }, deadlineMs)) return true;
    ZEXW_WINDOW_FAILURE(file, line) << what << " " << WindowIs::Handle(window) << " is still there after "
                                    << ScaledDeadline(deadlineMs) << " ms; " << ProcessWindowsReport(pid, "not-closed");
    return false;
}

// A command (or another message) sent to a window of another process with SendMessageCallback: the test
// learns when the window's handling of it has returned (after the modal dialog it opened has closed, say).
class SentCommand {
public:
    SentCommand() = default;
    SentCommand(HWND window, WPARAM command, LPARAM lParam = 0, UINT message = WM_COMMAND)
    {
        static ULONG_PTR next = 0;
        m_id = ++next;
        Returns()[m_id] = false;
        m_sent = ::SendMessageCallbackA(window, message, command, lParam, Note, m_id) != FALSE;
    }
    bool Sent() const { return m_sent; }
    // The callback has come (it is delivered while this thread dispatches its messages: PumpUntil).
    bool Returned() const { return m_sent && Returns()[m_id]; }

private:
    // Kept by number, not by the object's address: a callback may come after the object is gone.
    static std::map<ULONG_PTR, bool>& Returns()
    {
        static std::map<ULONG_PTR, bool> returns;
        return returns;
    }
    static void CALLBACK Note(HWND, UINT, ULONG_PTR id, LRESULT) { Returns()[id] = true; }

    ULONG_PTR m_id = 0;
    bool m_sent = false;
};

// Gives the window (the client's main frame) the command until it opens the window the description names;
// the test fails here when it did not within the deadline. A command the program ignores while it is not
// ready (no link yet, no current stock) is given again once its handling has returned, never while it is
// still being handled: a command posted again every two seconds, on a machine where the dialog took longer
// to come, opened a second dialog inside the first one's modal loop, and the first one could then not close.
// When the command shows a box instead (notYet: "没有连接行情"), the box is answered with OK and the
// command given again. *command is the command that opened the window (its Returned() once it has closed).
inline HWND ExpectWindowFromCommand(DWORD pid, HWND target, WPARAM commandId, const WindowIs& is,
                                    DWORD deadlineMs = 60000, const WindowIs* notYet = nullptr,
                                    SentCommand* command = nullptr, const char* file = __builtin_FILE(),
                                    int line = __builtin_LINE())
{
    SentCommand last;
    HWND found = nullptr;
    int given = 0;
    std::vector<HWND> answered;
    const bool came = PumpUntil(
        [&] {
            if ((found = FindProcessWindow(pid, is)) != nullptr) return true;
            if (notYet) {
                WindowIs box = *notYet;
                for (HWND done : answered) box.Not(done);
                if (HWND shown = FindProcessWindow(pid, box)) {
                    ::PostMessageA(shown, WM_COMMAND, IDOK, 0);
                    answered.push_back(shown);
                }
            }
            if (given == 0 || last.Returned()) {
                last = SentCommand(target, commandId);
                ++given;
            }
            return false;
        },
        deadlineMs);
    if (command) *command = last;
    if (!came)
        ZEXW_WINDOW_FAILURE(file, line) << "no " << is.Describe() << " came within " << ScaledDeadline(deadlineMs)
                                        << " ms of command " << commandId << " (given " << given
                                        << " times, the last one "
                                        << (last.Returned() ? "returned"
                                            : last.Sent()   ? "still handled"
                                                            : "not sent")
                                        << "); " << ProcessWindowsReport(pid, "no-window");
    return found;
}

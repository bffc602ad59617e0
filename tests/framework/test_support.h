// Helpers shared by the window tests of the class library.
#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/seams.h"
#include "framework/wnd.h"
#include "tests/harness/pump_until.h"

// Answers every message box in place of the user and remembers the texts.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = IDOK)
    {
        FwHooks().messageBox = [this, answer](HWND, const char* text, const char*, UINT) {
            texts.push_back(text);
            return answer;
        };
    }
    ~MessageBoxRecorder() { FwHooks().messageBox = nullptr; }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
    std::vector<std::string> texts;
};

// A window's rectangle in its parent's client coordinates.
inline CRect InParent(const CWnd& wnd)
{
    CRect r;
    wnd.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, ::GetParent(wnd.m_hWnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Rectangles in test messages.
inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

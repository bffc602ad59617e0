// Drives a modal dialog from inside its own message loop: a thread timer looks for the newest visible
// dialog of the thread that satisfies a test and runs a script on it once. The script ends the dialog
// (or lets it run) as the test needs.
#pragma once

#include <windows.h>

#include <functional>

class ModalScript {
public:
    using Match = std::function<bool(HWND)>;
    using Script = std::function<void(HWND)>;

    ModalScript(Match match, Script script) : m_match(std::move(match)), m_script(std::move(script))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 30, &Tick);
    }
    ~ModalScript()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool Ran() const { return m_ran; }

    // A dialog of this thread that holds a control with this id.
    static Match DialogWithControl(int id)
    {
        return [id](HWND h) { return ::GetDlgItem(h, id) != nullptr; };
    }

private:
    static BOOL CALLBACK Visit(HWND h, LPARAM)
    {
        ModalScript* self = s_current;
        if (!self || self->m_ran || !::IsWindowVisible(h) || !self->m_match(h)) return TRUE;
        self->m_ran = true;
        self->m_script(h);
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_current && !s_current->m_ran) ::EnumThreadWindows(::GetCurrentThreadId(), &Visit, 0);
    }

    Match m_match;
    Script m_script;
    UINT_PTR m_timer = 0;
    bool m_ran = false;
    static inline ModalScript* s_current = nullptr;
};

inline std::string WindowTextOf(HWND h)
{
    char text[512] = "";
    ::GetWindowTextA(h, text, sizeof text);
    return text;
}

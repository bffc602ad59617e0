// CStartupShell, the shell before and after the main frame (app/startup_shell.h): the host connections'
// side of it. Its other members are inline in the header.
#include "app/startup_shell.h"

#include "app/login_dlg.h"
#include "net/host_connection.h"

bool CStartupShell::LoginConnecting() { return CLoginDlg::ConnectSequenceRunning(); }

bool CStartupShell::TakesAnswers() { return m_links.answerWindow.load() != nullptr; }

// Sent, not posted: the answer's body is the receive thread's and valid until the window has read it.
void CStartupShell::DeliverAnswer(const HostAnswer& answer)
{
    if (HWND window = m_links.answerWindow.load())
        ::SendMessageA(window, UM_SERVER_ANSWER, static_cast<WPARAM>(answer.kind), AnswerParam(answer));
}

void CStartupShell::DeliverHostError(int, const char* text)
{
    if (HWND window = m_links.answerWindow.load())
        ::SendMessageA(window, UM_DS_ERROR, 0, reinterpret_cast<LPARAM>(text));
}

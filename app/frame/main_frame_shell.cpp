// The frame as the shell of the market data and the host links. What needs the frame itself (its
// window as owner, its answers, its popups, its connect command) is done here; the view hand-offs are
// app/frame/main_frame_views.cpp; the block dialogs are app/block_windows.cpp.
#include "app/frame/main_frame.h"

#include "app/hosts/block_windows.h"
#include "app/hosts/tool_dialogs_host.h"
#include "app/command_ids.h"
#include "app/refresh_dlg.h"
#include "app/view_helpers.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/message_box.h"
#include "libs/Infodesk/infodesk.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"
#include "ui/small_dialogs.h"

namespace {

// Answers what the market data and link code asks of the shell, splitting the work by what it
// needs. Questions about login, required dates and download storing are passed to the startup
// shell returned here. Message boxes, dialogs and popups use the frame's own window, and host
// answers are sent to that window as messages.
IShellHost& StartupHost() { return TheApp().StartupShell(); }

}  // namespace

int CMainFrame::ShowMessage(HWND owner, const char* text, const char* caption, unsigned flags)
{
    // Declared outside the if because caption may point into it until the box closes; a title
    // longer than 127 characters is cut.
    char title[128] = "";
    if (!caption) {
        ::GetWindowTextA(m_hWnd, title, sizeof title);
        caption = title;
    }
    return ::MessageBoxA(owner ? owner : m_hWnd, text, caption, flags);
}

int CMainFrame::RunStockBlocksDialog(const char* code, int market)
{
    return RunStockOwnersDialog(Commands().Services(), this, code, market);
}
int CMainFrame::RunAddToBlockDialog(const char* code, int market)
{
    return RunAddStockToBlock(Commands().Services(), this, code, market);
}
int CMainFrame::RunAddStocksToBlockDialog(const short* stocks, int count)
{
    return RunAddStocksToBlock(Commands().Services(), this, stocks, count);
}
int CMainFrame::AskDownloadData(HWND owner, const char* question)
{
    return FrameAskDownloadData(Commands().ToolDialogsHost(), owner, question);
}
bool CMainFrame::AutoDownloadAllowed() { return StartupHost().AutoDownloadAllowed(); }
int CMainFrame::GetRequiredDate() { return StartupHost().GetRequiredDate(); }
bool CMainFrame::LoginConnecting() { return StartupHost().LoginConnecting(); }
bool CMainFrame::PreOpenTime() { return IsHostPreOpenTime(); }

void CMainFrame::InfoDisconnect()
{
    if (ConnectCfg.info && INFO_IsConnect()) INFO_DisConnect();
}

bool CMainFrame::MainFrameVisible() { return m_hWnd && ::IsWindowVisible(m_hWnd); }

void CMainFrame::ShowWaitDialog(const char* text, int seconds)
{
    CWaitDlg wait(this);
    wait.message = text;
    wait.seconds = seconds;
    wait.DoModal();
}

// While this flag is set, the frame's timers hold back the radar's scan poll and the self-select
// reload; Reconnect clears it too.
bool CMainFrame::DownloadRunning() { return m_downloadRunning; }
void CMainFrame::ClearDownloadRunning() { m_downloadRunning = false; }
bool CMainFrame::DownloadStoring() { return StartupHost().DownloadStoring(); }
// The settings sheet changes the same setting, and it is written back with the others at close.
bool CMainFrame::UseAutoConnect() { return TheApp().State().user.useAutoConnect; }

// Both copies are set, since UseAutoConnect reads the user setting while the startup shell is told
// separately.
void CMainFrame::SetUseAutoConnect(bool on)
{
    TheApp().State().user.useAutoConnect = on;
    StartupHost().SetUseAutoConnect(on);
}

// The check pointer is read and written without a test, so it must not be null; the box's state is
// stored even when the prompt is cancelled.
bool CMainFrame::AskReconnect(const char* text, const char* checkText, bool* check)
{
    CPromptDlg prompt(this);
    prompt.m_message = text;
    prompt.m_checkCaption = checkText;
    prompt.m_check = *check ? 1 : 0;
    const bool ok = prompt.DoModal() == IDOK;
    *check = prompt.m_check != 0;
    return ok;
}

void CMainFrame::CancelPopups()
{
    HWND popup = ::GetLastActivePopup(m_hWnd);
    // With no popup open, GetLastActivePopup returns the frame itself, which must not get the
    // cancel. Posting returns at once, so the popup may still be open afterwards.
    if (popup && popup != m_hWnd) ::PostMessageA(popup, WM_COMMAND, IDCANCEL, 0);
}

void CMainFrame::ResetReconnectCounter() { m_supervision.ResetAttempts(); }
void CMainFrame::SetReconnectAsked() { m_reconnectAsked = true; }
// Posted, so the connect command runs from the message loop after the caller has returned.
void CMainFrame::RunConnectCommand() { PostMessage(WM_COMMAND, kConnectHostCommand, 0); }
bool CMainFrame::TakesAnswers() { return LiveState().mainFrameAlive && m_hWnd; }
// Sent, not posted: the answer is only borrowed and must stay valid until the handler returns.
void CMainFrame::DeliverAnswer(const HostAnswer& answer)
{
    ::SendMessageA(m_hWnd, UM_SERVER_ANSWER, static_cast<WPARAM>(answer.kind), AnswerParam(answer));
}

void CMainFrame::DeliverHostError(int kind, const char* text)
{
    // Kind 1 goes to OnDsError, which drops the extended-market link and shows the text.
    if (kind == 1)
        ::SendMessageA(m_hWnd, UM_DS_ERROR, 0, reinterpret_cast<LPARAM>(text));
    else
        StartupHost().DeliverHostError(kind, text);
}

void CMainFrame::ShowStockInView(const char* code, int market) { ::ShowStockInView(code, market, true); }

void CMainFrame::OpenLink(const char* url) { FwOpenWebAddress(nullptr, url); }

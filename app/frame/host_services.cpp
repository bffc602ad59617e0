// What the hosts reach of the main frame (host_services.h).
#include "app/frame/host_services.h"

#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"

CFrameWnd& CFrameHostServices::Window() { return m_frame; }

IShellHost& CFrameHostServices::Shell() { return m_frame; }

// Sent, so the command has run by the time this returns; PostCommand only queues it and returns
// first.
void CFrameHostServices::RunCommand(unsigned id) { m_frame.SendMessage(WM_COMMAND, id, 0); }

void CFrameHostServices::PostCommand(unsigned id) { m_frame.PostMessage(WM_COMMAND, id, 0); }

void CFrameHostServices::CloseWithoutQuestion()
{
    // Set before the post, so the flag already stands when the frame takes WM_CLOSE from its
    // queue.
    m_frame.closeRequested = true;
    m_frame.PostMessage(WM_CLOSE, 0, 0);
}

int CFrameHostServices::ShowViewByType(int kind, int code) { return m_frame.ShowViewByType(kind, code); }

CView* CFrameHostServices::ActiveView() { return m_commands.ActiveView(); }

// The leading :: picks the free function; without it the method would call itself without end.
int CFrameHostServices::ClassifyView(const CView* view) { return ::ClassifyView(view); }

CView* CFrameHostServices::FindOpenView(const char* name) { return m_commands.FindOpenView(name); }

CView* CFrameHostServices::OpenViewByTemplate(const char* name) { return m_commands.OpenViewByTemplate(name); }

void CFrameHostServices::SendToView(CView* view, unsigned message, intptr_t wParam, intptr_t lParam)
{
    m_commands.SendToView(view, message, wParam, lParam);
}

int CFrameHostServices::FindStock(const char* code, int market) { return m_commands.FindStock(code, market); }

void CFrameHostServices::SetInfoStock(int stock) { m_commands.SetInfoStock(stock); }

void CFrameHostServices::SetTxtSection(int section) { m_commands.SetTxtSection(section); }

IKeyWizardShell& CFrameHostServices::WizardShell() { return m_commands.WizardShell(); }

void CFrameHostServices::PostViewByType(int kind, int code)
{
    // Request kind 0 packs the view kind in the high word and the code in the low word: kind 2
    // with code 900 travels as 0x00020384. Each keeps only its low 16 bits.
    m_frame.PostMessage(UM_SHELL_REQUEST, 0, MAKELPARAM(code, kind));
}

CView* CFrameHostServices::FindViewByName(const char* name) { return m_commands.FindViewByName(name); }

int CFrameHostServices::InfoStock() { return m_commands.infoStock; }

std::string CFrameHostServices::WebInfoAddress() { return m_commands.webInfoAddress; }

void CFrameHostServices::SetMultiStock(int category, int block)
{
    // Both are written on each call, so no earlier choice lingers. With either at 0 or above, code
    // 900 opens the multi-stock page on that list; with both negative, FrameCommands::OpenComView
    // takes its ordinary path.
    m_commands.Dispatcher().multiCategory = category;
    m_commands.Dispatcher().multiBlock = block;
}

void CFrameHostServices::ShowToolbarGroup(int group) { m_frame.SendMessage(UM_SET_TOOLBAR_GROUP, group, 0); }

void CFrameHostServices::RefreshStockTree() { m_frame.RefreshGpTree(); }

CWnd* CFrameHostServices::ToolWindow(int slot) { return m_commands.ToolWindow(slot); }

void CFrameHostServices::SetToolWindow(int slot, CWnd* window) { m_commands.SetToolWindow(slot, window); }

void CFrameHostServices::CloseToolWindow(HWND window)
{
    // Posted, so a tool window can ask for its own closing and finish its handler before it is
    // destroyed.
    if (window) m_frame.PostMessage(kUmCloseToolWindow, reinterpret_cast<WPARAM>(window), 0);
}

void CFrameHostServices::DropToolWindow(CWnd* tool)
{
    // The object must stay alive until the frame takes this message; the frame does the deleting,
    // not the caller.
    if (tool) m_frame.PostMessage(kUmDropToolWindow, 0, reinterpret_cast<LPARAM>(tool));
}

void CFrameHostServices::RequestAutoRefresh(int minutes) { m_frame.RequestAutoRefresh(minutes); }

CAlertWatch& CFrameHostServices::Alerts() { return m_frame.Alerts(); }

const ServerAlertRecord* CFrameHostServices::ServerAlerts(int* count)
{
    const BoundedAlertStore<ServerAlertRecord>& store = m_frame.ServerAlerts();
    *count = store.Count();
    // Points into the frame's own store, not at a copy. An empty store gives null with a count of
    // 0, as there is no record 0 to point at.
    return store.Count() > 0 ? &store.At(0) : nullptr;
}

HWND CFrameHostServices::AssistWindow() { return m_frame.AssistBar().m_hWnd; }

void CFrameHostServices::SetDownloadRunning(bool on) { m_frame.SetDownloadRunning(on); }

IFrameServices* RunningFrame()
{
    // Null both when there is no main window yet and when it is of another class, so callers must
    // check the result.
    auto* frame = dynamic_cast<CMainFrame*>(TheApp().m_pMainWnd);
    return frame ? &frame->Commands().Services() : nullptr;
}

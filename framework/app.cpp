#include "framework/app.h"

#include <winsock2.h>

#include <cstdlib>
#include <exception>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/imagelist.h"
#include "framework/seams.h"
#include "framework/threadstate.h"
#include "framework/wnd.h"

FW_IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
FW_IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* g_app = nullptr;

void DeleteTempMaps()
{
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    FwDeleteTempGdiMaps();
    FwDeleteTempImageLists();
}

}  // namespace

CWinApp* FwGetApp() { return g_app; }

CWinThread* FwGetThread()
{
    CWinThread* thread = FwGetThreadState().thread;
    return thread ? thread : (g_app && g_app->m_nThreadID == ::GetCurrentThreadId() ? g_app : nullptr);
}

CWnd* FwGetMainWnd()
{
    CWinThread* thread = FwGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

// ----- CWinThread -----

CWinThread::~CWinThread()
{
    if (m_hThread) ::CloseHandle(m_hThread);
}

DWORD WINAPI FwThreadEntry(void* param)
{
    auto* thread = static_cast<CWinThread*>(param);
    FwGetThreadState().thread = thread;
    DWORD exitCode = 0;
    try {
        if (thread->m_pfnThreadProc) {
            exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
        } else if (thread->InitInstance()) {
            exitCode = static_cast<DWORD>(thread->Run());
        } else {
            exitCode = static_cast<DWORD>(thread->ExitInstance());
        }
    } catch (...) {
        // A thread must not end the process by an exception leaving its entry.
        exitCode = static_cast<DWORD>(-1);
    }
    FwGetThreadState().thread = nullptr;
    FwReleaseThreadState();
    thread->Delete();
    return exitCode;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    if (m_hThread) return FALSE;
    // Started suspended so that the handle and id are in place before the thread can end and delete itself.
    m_hThread = ::CreateThread(security, stackSize, FwThreadEntry, this, CREATE_SUSPENDED, &m_nThreadID);
    if (!m_hThread) return FALSE;
    if (!(createFlags & CREATE_SUSPENDED)) ::ResumeThread(m_hThread);
    return TRUE;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete) delete this;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

namespace {

// The idle update of one window below the one whose descendants are updated (FwIdleUpdateDescendants): only
// a window whose object of the class library has a handler for it (a message no table names would only go to
// the default procedure). The windows are the library's own, on this thread: their procedure is called
// directly, as a sent message would call it. Sent through the system, each cost a round of the thread's
// message hooks, and the walk two questions a window; under Wine each of those is a call to the server, and
// the passes after every message kept the client's thread busy with them (some 240 calls a pass, thousands
// a second).
struct IdleMessage {
    UINT message;
    WPARAM wParam;
};

BOOL CALLBACK CallLibraryWindow(HWND child, LPARAM param)
{
    const auto* idle = reinterpret_cast<const IdleMessage*>(param);
    const CWnd* wnd = CWnd::FromHandlePermanent(child);
    if (wnd && wnd->FindMessageEntry(idle->message)) FwWindowProc(child, idle->message, idle->wParam, 0);
    return TRUE;
}

}  // namespace

void FwIdleUpdateDescendants(HWND parent, WPARAM wParam)
{
    IdleMessage idle{FW_WM_IDLEUPDATECMDUI, wParam};
    ::EnumChildWindows(parent, CallLibraryWindow, reinterpret_cast<LPARAM>(&idle));
}

BOOL CWinThread::OnIdle(LONG count)
{
    if (count <= 0) {
        // Bars and other command-state displays of the main window refresh themselves now.
        if (m_pMainWnd && m_pMainWnd->m_hWnd && ::IsWindowVisible(m_pMainWnd->m_hWnd)) {
            // Under Wine each question to the MDI client goes through the system's message calls, and every
            // button's state is routed through the active child: the pass asks once.
            FwThreadState& state = FwGetThreadState();
            state.keepActiveChildren = true;
            state.activeChildren.clear();
            struct EndOfPass {
                FwThreadState& state;
                ~EndOfPass()
                {
                    state.keepActiveChildren = false;
                    state.activeChildren.clear();
                }
            } endOfPass{state};
            FwWindowProc(m_pMainWnd->m_hWnd, FW_WM_IDLEUPDATECMDUI, TRUE, 0);
            // Only the library's own windows have command states to refresh; the plain controls are
            // not asked (a skinned control may repaint on any message it gets).
            FwIdleUpdateDescendants(m_pMainWnd->m_hWnd, TRUE);
        }
        return TRUE;
    }
    DeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(const MSG* msg)
{
    // Mouse moves that do not move, and the blink of the caret, do not restart idle work.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        if (m_lastMouseMessage == msg->message && m_lastMouse.x == msg->pt.x && m_lastMouse.y == msg->pt.y)
            return FALSE;
        m_lastMouse = msg->pt;
        m_lastMouseMessage = msg->message;
        return TRUE;
    }
    // Timers tick many times a second and rarely change a command's state: through them the bars refresh
    // at most once a second, so their idle updates do not fill the thread's time between the ticks
    // (input, posted messages and everything else still refresh them at once).
    if (msg->message == WM_TIMER) {
        const DWORD now = ::GetTickCount();
        if (now - m_lastTimerIdle < 1000) return FALSE;
        m_lastTimerIdle = now;
        return TRUE;
    }
    return msg->message != WM_PAINT && msg->message != 0x0118 /* caret blink timer */;
}

BOOL CWinThread::WalkPreTranslateTree(MSG* msg)
{
    // GetParent gives the owner of a pop-up, so the walk goes on from a dialog to the window that owns it.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}

BOOL CWinThread::PreTranslateDialog(MSG* msg)
{
    // The dialog to navigate: the top-level dialog around the message's window, else the innermost child
    // dialog (a form pane) around it.
    HWND child = nullptr;
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        CDialog* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h));
        bool isChild = (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) != 0;
        if (dlg && !isChild) return ::IsDialogMessageA(h, msg);
        if (dlg && !child) child = h;
        if (!isChild) break;
    }
    return child ? ::IsDialogMessageA(child, msg) : FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    if (WalkPreTranslateTree(msg)) return TRUE;
    return PreTranslateDialog(msg);
}

BOOL CWinThread::PumpMessage()
{
    BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    if (!got || got == -1) return FALSE;
    BOOL consumed = FALSE;
    try {
        consumed = PreTranslateMessage(&m_msgCur);
    } catch (const CException& e) {
        e.ReportError(MB_OK | MB_ICONSTOP, "程序内部错误。");
        consumed = TRUE;
    } catch (const std::exception& e) {
        FwMessageBox(nullptr, e.what(), nullptr, MB_OK | MB_ICONSTOP);
        consumed = TRUE;
    }
    if (!consumed) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    LONG idleCount = 0;
    bool idle = true;
    MSG peek;
    for (;;) {
        while (idle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

CWinThread* FwBeginThread(FwThreadProc proc, void* param, int priority, UINT stackSize, DWORD createFlags,
                          LPSECURITY_ATTRIBUTES security)
{
    auto* thread = new CWinThread(proc, param);
    return FwBeginThread(thread, priority, stackSize, createFlags, security);
}

CWinThread* FwBeginThread(CWinThread* thread, int priority, UINT stackSize, DWORD createFlags,
                          LPSECURITY_ATTRIBUTES security)
{
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, security)) {
        if (thread->m_bAutoDelete) delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(createFlags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}

// ----- CWinApp -----

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName)
{
    g_app = this;
    m_bAutoDelete = FALSE;
    m_nThreadID = ::GetCurrentThreadId();
    m_hInstance = ::GetModuleHandleA(nullptr);
}

CWinApp::~CWinApp()
{
    DeleteDocTemplates();
    if (g_app == this) g_app = nullptr;
    if (FwGetThreadState().thread == this) FwGetThreadState().thread = nullptr;
    m_hThread = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }

int CWinApp::Run()
{
    if (!m_pMainWnd) {
        // Nothing to show: a program without a main window ends unless something posted a quit already.
        ::PostQuitMessage(0);
    }
    return CWinThread::Run();
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

int CWinApp::ExitInstance()
{
    m_nExitCode = static_cast<int>(m_msgCur.wParam);
    return m_nExitCode;
}

int FwWinMain(HINSTANCE instance, const char* cmdLine, int cmdShow)
{
    CWinApp* app = FwGetApp();
    if (!app) return -1;
    app->m_hInstance = instance;
    app->m_lpCmdLine = cmdLine ? cmdLine : "";
    app->m_nCmdShow = cmdShow;
    app->m_nThreadID = ::GetCurrentThreadId();
    FwGetThreadState().thread = app;
    if (!app->m_pszAppName) app->m_pszAppName = "";
    FwInitControls();
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

BOOL FwSocketInit()
{
    static bool started = false;
    if (started) return TRUE;
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return FALSE;
    started = true;
    std::atexit([] { ::WSACleanup(); });
    return TRUE;
}

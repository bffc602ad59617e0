// Threads and the application object.
//
// A CWinThread runs either a plain function (worker) or InitInstance -> Run -> ExitInstance. Run is the
// message loop: each message is offered to PreTranslateMessage (the window under it and each of its parents
// and owners, then dialog navigation) before it is dispatched, and idle time goes to OnIdle.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/cmdtarget.h"

class CDocTemplate;
class CDocument;
class CWnd;

using FwThreadProc = UINT (*)(void* param);

class CWinThread : public CCmdTarget {
    FW_DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;
    CWinThread(FwThreadProc proc, void* param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}
    ~CWinThread() override;

    // Starts the thread (suspended with CREATE_SUSPENDED). With m_bAutoDelete the object deletes itself when
    // the thread ends.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    int GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
    BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
    operator HANDLE() const { return m_hThread; }

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();
    // count: how many times it was called since the last message; return TRUE for more idle calls.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Gets, pre-translates and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // True for messages after which idle processing starts again.
    virtual BOOL IsIdleMessage(const MSG* msg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    // The walk of PreTranslateMessage from the message's window through its parents and owners; TRUE when one
    // consumed the message.
    static BOOL WalkPreTranslateTree(MSG* msg);
    // Dialog keyboard navigation for the dialog holding the message's window.
    static BOOL PreTranslateDialog(MSG* msg);

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur = {};

    FwThreadProc m_pfnThreadProc = nullptr;
    void* m_pThreadParams = nullptr;

protected:
    friend DWORD WINAPI FwThreadEntry(void*);
    // Called on the new thread when it ends: closes the handle and deletes the object when auto-deleting.
    virtual void Delete();

private:
    POINT m_lastMouse = {-1, -1};
    UINT m_lastMouseMessage = 0;
    DWORD m_lastTimerIdle = 0;  // when a timer message last restarted the idle work
};

class CWinApp : public CWinThread {
    FW_DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    BOOL OnIdle(LONG count) override;
    int Run() override;
    int ExitInstance() override;
    virtual BOOL InitApplication();

    // ----- document templates (doctemplate.cpp) -----
    // The application owns the templates from here on and deletes them when it goes.
    void AddDocTemplate(CDocTemplate* templ);
    const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);
    virtual CDocument* OpenDocumentFile(const char* path);
    // Handlers of ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_PRINT_SETUP and ID_APP_EXIT for the application's
    // message map. OnAppExit closes the main window as its own close button does (WM_CLOSE, so the
    // window's close handling asks its questions), and does nothing without a main window.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();  // print.cpp
    void OnAppExit();

    HINSTANCE m_hInstance = nullptr;
    const char* m_lpCmdLine = "";
    int m_nCmdShow = SW_SHOWNORMAL;
    const char* m_pszAppName = nullptr;
    const char* m_pszExeName = nullptr;
    int m_nExitCode = 0;

protected:
    void DeleteDocTemplates();
    std::vector<CDocTemplate*> m_templates;
};

// The one application object, or null.
CWinApp* FwGetApp();
// The CWinThread running on the calling thread (the application on the GUI thread), or null.
CWinThread* FwGetThread();
// The main window of the calling thread's CWinThread, or null.
CWnd* FwGetMainWnd();

// Starts a worker thread running proc(param); null on failure.
CWinThread* FwBeginThread(FwThreadProc proc, void* param, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                          DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
// Starts `thread` (a CWinThread subclass made by the caller) running InitInstance/Run/ExitInstance.
CWinThread* FwBeginThread(CWinThread* thread, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                          DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);

// The program's entry: runs the application object's InitApplication, InitInstance and Run (or ExitInstance
// when the start failed). The program's WinMain calls it.
int FwWinMain(HINSTANCE instance, const char* cmdLine, int cmdShow);

// Windows Sockets start-up for the asynchronous sockets; cleaned up at exit. FALSE when unavailable.
BOOL FwSocketInit();

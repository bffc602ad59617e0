// CWebBrowser2: the web page window of the client, with two back ends.
//
// Where the system's HTML engine can render, the window hosts the system's web-browser control (an ActiveX
// control, through the system's control-hosting window). Where it cannot (Wine without its HTML engine,
// whose absence would otherwise make Wine offer to download one), the window is a fallback pane: it shows
// the page address with a link that opens it through the shell, keeps a back/forward history, and raises
// the same events as the control, so that the address and command logic above it behaves the same.
//
// Events reach the parent as WM_NOTIFY from the browser's control id, with an FwBrowserNotify:
//   FW_BN_BEFORENAVIGATE2  before a navigation starts; set `cancel` to stop it.
//   FW_BN_DOCUMENTCOMPLETE the page has loaded (after the navigation, from the message loop).
//   FW_BN_NEWWINDOW2       the page wants a new window; set `cancel` to refuse it (control only).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <vector>

#include "framework/text.h"
#include "framework/wnd.h"

constexpr UINT FW_BN_BEFORENAVIGATE2 = 0xFFFFF000u;
constexpr UINT FW_BN_DOCUMENTCOMPLETE = 0xFFFFF001u;
constexpr UINT FW_BN_NEWWINDOW2 = 0xFFFFF002u;

struct FwBrowserNotify {
    NMHDR hdr;
    const char* url;   // the address (GBK)
    BOOL cancel;       // in/out for the events that may be refused
    IDispatch* frame;  // the control's frame object of the event, null in the fallback pane
};

class FwBrowserEventSink;
struct IWebBrowser2;

class CWebBrowser2 : public CWnd {
    FW_DECLARE_DYNAMIC(CWebBrowser2)
    FW_DECLARE_MESSAGE_MAP()
public:
    enum BackEnd { backEndAuto, backEndControl, backEndFallback };

    CWebBrowser2() = default;
    ~CWebBrowser2() override;

    // The back end that Create with backEndAuto takes: tests set backEndFallback.
    static void SetDefaultBackEnd(BackEnd backEnd);
    static BackEnd GetDefaultBackEnd();
    // Whether the system can render pages, found without loading the engine (so nothing is offered for
    // download): always on Windows; under Wine only when its HTML engine is installed.
    static BOOL IsEngineAvailable();

    BOOL Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                BackEnd backEnd = backEndAuto);
    // Binds to a placeholder control of a dialog (same id, place and size), which it replaces.
    BOOL CreateInPlaceOf(CWnd* dialog, UINT id, BackEnd backEnd = backEndAuto);
    BOOL UsesControl() const { return m_pBrowser != nullptr; }

    void Navigate(const char* url);
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    void SetSilent(BOOL silent);
    BOOL GetSilent() const { return m_bSilent; }
    void SetToolBar(int on);
    void SetStatusBar(BOOL on);
    CString GetLocationURL() const;
    BOOL GetBusy() const;
    // The loaded page's document object (AddRef'd; the caller releases it), null in the fallback pane.
    IDispatch* GetDocument() const;
    // Runs one of the control's commands (select all, copy, ...); FALSE when it could not.
    BOOL ExecWB(int command, int option);
    // Offers a key to the control (its own accelerators: Tab, Ctrl+C); TRUE when it took the key.
    BOOL TranslateKey(MSG* msg);

    // The fallback pane's history, oldest first, and the position in it.
    const std::vector<CString>& GetHistory() const { return m_history; }
    int GetHistoryIndex() const { return m_historyIndex; }

    // ----- events, also sent to the parent -----
    virtual void OnBeforeNavigate2(const char* url, IDispatch* frame, BOOL* cancel);
    virtual void OnDocumentComplete(const char* url, IDispatch* frame);
    virtual void OnNewWindow2(BOOL* cancel);

    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnCompleteMsg(WPARAM wParam, LPARAM lParam);

protected:
    friend class FwBrowserEventSink;
    BOOL CreateControl();
    void DestroyControl();
    // The fallback pane's navigation: events, history and the page shown.
    void FallbackGo(const CString& url, bool recordHistory);
    CRect LinkRect();

    BackEnd m_backEnd = backEndAuto;
    HWND m_hWndHost = nullptr;
    IWebBrowser2* m_pBrowser = nullptr;
    FwBrowserEventSink* m_pSink = nullptr;
    DWORD m_dwCookie = 0;
    BOOL m_bSilent = FALSE;
    std::vector<CString> m_history;
    int m_historyIndex = -1;
    CString m_strPending;  // the address whose completion is on its way
    CFont m_font;
};

// CHtmlView: a view that is one web page window (CWebBrowser2) filling its client area. The browser's
// events reach the view's virtual handlers; keys go to the browser control first.
#pragma once

#include <windows.h>

#include "framework/browser.h"
#include "framework/view.h"

class CHtmlView : public CView {
    FW_DECLARE_DYNAMIC(CHtmlView)
    FW_DECLARE_MESSAGE_MAP()
public:
    // The browser's child id inside the view.
    static constexpr UINT kBrowserId = 100;

    CWebBrowser2& GetBrowser() { return m_browser; }
    void Navigate(const char* url) { m_browser.Navigate(url); }
    void Navigate2(const char* url) { m_browser.Navigate(url); }
    void GoBack() { m_browser.GoBack(); }
    void GoForward() { m_browser.GoForward(); }
    void Stop() { m_browser.Stop(); }
    void Refresh() { m_browser.Refresh(); }
    void SetSilent(BOOL silent) { m_browser.SetSilent(silent); }
    void SetToolBar(int on) { m_browser.SetToolBar(on); }
    void SetStatusBar(BOOL on) { m_browser.SetStatusBar(on); }
    CString GetLocationURL() const { return m_browser.GetLocationURL(); }
    BOOL GetBusy() const { return m_browser.GetBusy(); }
    // The page's document object (AddRef'd), null in the fallback pane.
    IDispatch* GetHtmlDocument() const { return m_browser.GetDocument(); }
    BOOL ExecWB(int command, int option) { return m_browser.ExecWB(command, option); }

    virtual void OnBeforeNavigate2(const char* url, BOOL* cancel);
    virtual void OnDocumentComplete(const char* url);
    virtual void OnNewWindow2(BOOL* cancel);

    void OnDraw(CDC* dc) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSetFocus(CWnd* old);
    void OnBrowserBeforeNavigate(NMHDR* header, LRESULT* result);
    void OnBrowserDocumentComplete(NMHDR* header, LRESULT* result);
    void OnBrowserNewWindow(NMHDR* header, LRESULT* result);

protected:
    CWebBrowser2 m_browser;
};

// CIEBrowserView, the view named "WebInfo" (网站资讯): one web page, chosen in the web-link tree or by the
// main frame, with back, forward, stop and refresh and the client's keyboard habits (typing opens the
// keyboard wizard unless a text input of the page has the focus or [Other] WebKeyGuy is 2; Backspace goes
// back, or forward with Shift; the right and middle buttons are swallowed). Under Wine the page is the
// framework's fallback pane, which raises the same events and has no document.
#pragma once

#include <windows.h>

#include <string>

#include "framework/browser_view.h"
#include "framework/framework.h"
#include "info/logic/assist_page_rules.h"

namespace info {

// WM_USER+1109 (wParam 0, lParam 0), sent by the main frame: go to the web address (silently). Result 0.
constexpr UINT kUmWebInfoGo = WM_USER + 1109;
// The view's commands: back, forward, stop, refresh.
constexpr UINT kWebInfoBack = 33329;
constexpr UINT kWebInfoForward = 33330;
constexpr UINT kWebInfoStop = 33331;
constexpr UINT kWebInfoRefresh = 33332;

// What the view needs of the application.
class IWebInfoHost {
public:
    virtual ~IWebInfoHost() = default;
    virtual void ViewOpened(CView& view, const char* title) = 0;
    virtual void ViewClosing(CView& view) = 0;
    // The open-view list's activation; while not being destroyed, toolbar set 11 and active kind 4.
    virtual void ViewActivated(CView& view, BOOL activate, bool destroying) = 0;
    virtual void RunKeyWizard(CWnd& view, char first) = 0;
    // The process-wide web address and the web stock's index (-1 none).
    virtual std::string WebAddress() = 0;
    virtual int WebStockIndex() = 0;
    // [Other] WebKeyGuy.
    virtual int WebKeyGuy() = 0;
};

class CIEBrowserView : public CHtmlView {
    FW_DECLARE_DYNAMIC(CIEBrowserView)
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CIEBrowserView(IWebInfoHost& host);
    ~CIEBrowserView() override;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int GetCurStock() { return m_host.WebStockIndex(); }

    // The loaded page's document; null in the fallback pane (and while no page is loaded).
    virtual IWebDocument* PageDocument() { return nullptr; }
    bool IsWizardOpen() const { return m_wizardOpen; }

protected:
    LRESULT OnGoMessage(WPARAM wParam, LPARAM lParam);
    void OnBack();
    void OnForward();
    void OnStop();
    void OnRefresh();
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* dc);

private:
    IWebInfoHost& m_host;
    bool m_destroying = false;
    bool m_wizardOpen = false;
};

}  // namespace info

/*
 * Hosts one browser window over the whole client area of a view and turns its notifications into
 * overridable calls. OnCreate makes the child, OnSize keeps it fitted, and focus and keys are
 * handed on to it. Each notification goes through the message map to an adapter, which calls a
 * virtual handler that does nothing by default.
 */
#include "framework/browser_view.h"

FW_IMPLEMENT_DYNAMIC(CHtmlView, CView)

FW_BEGIN_MESSAGE_MAP(CHtmlView, CView)
    FW_ON_WM_CREATE()
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_SETFOCUS()
    FW_ON_NOTIFY(FW_BN_BEFORENAVIGATE2, CHtmlView::kBrowserId, OnBrowserBeforeNavigate)
    FW_ON_NOTIFY(FW_BN_DOCUMENTCOMPLETE, CHtmlView::kBrowserId, OnBrowserDocumentComplete)
    FW_ON_NOTIFY(FW_BN_NEWWINDOW2, CHtmlView::kBrowserId, OnBrowserNewWindow)
FW_END_MESSAGE_MAP()

int CHtmlView::OnCreate(LPCREATESTRUCTA cs)
{
    if (CView::OnCreate(cs) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    // Returning -1 makes the window's creation fail, so no view is left without its browser.
    if (!m_browser.Create(nullptr, WS_CHILD | WS_VISIBLE, client, this, kBrowserId)) return -1;
    return 0;
}

void CHtmlView::OnSize(UINT, int cx, int cy)
{
    if (m_browser.m_hWnd) m_browser.MoveWindow(0, 0, cx, cy);
}

BOOL CHtmlView::OnEraseBkgnd(CDC*)
{
    // The browser covers the whole view.
    return TRUE;
}

void CHtmlView::OnSetFocus(CWnd*)
{
    if (m_browser.m_hWnd) m_browser.SetFocus();
}

void CHtmlView::OnDraw(CDC*) {}

BOOL CHtmlView::PreTranslateMessage(MSG* msg) { return m_browser.TranslateKey(msg); }

void CHtmlView::OnBeforeNavigate2(const char*, BOOL*) {}

void CHtmlView::OnDocumentComplete(const char*) {}

void CHtmlView::OnNewWindow2(BOOL*) {}

void CHtmlView::OnBrowserBeforeNavigate(NMHDR* header, LRESULT*)
{
    // The cast relies on hdr being the first member of FwBrowserNotify. The handler gets a pointer
    // into that structure, so its cancel value is written straight there.
    auto* n = reinterpret_cast<FwBrowserNotify*>(header);
    OnBeforeNavigate2(n->url ? n->url : "", &n->cancel);
}

void CHtmlView::OnBrowserDocumentComplete(NMHDR* header, LRESULT*)
{
    auto* n = reinterpret_cast<FwBrowserNotify*>(header);
    OnDocumentComplete(n->url ? n->url : "");
}

void CHtmlView::OnBrowserNewWindow(NMHDR* header, LRESULT*)
{
    OnNewWindow2(&reinterpret_cast<FwBrowserNotify*>(header)->cancel);
}

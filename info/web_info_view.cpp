/*
 * Shows one web page in a view and turns keys and mouse buttons into page commands. Messages pass
 * through PreTranslateMessage, where WebViewKeyAction sorts each into one action; kDefault leaves
 * the message to the base class. The host supplies the address, the key setting and the wizard,
 * and hears of the view's opening, activation and closing. The go message carries no address:
 * OnGoMessage asks the host, which must have it by then. OnDestroy raises m_destroying before the
 * base handler runs, so an activation during teardown reaches the host marked as such.
 */
#include "info/web_info_view.h"

namespace info {

namespace {

// The browser control's commands (OLECMDID_SELECTALL, COPY, PASTE, CUT) and "do not prompt".
constexpr int kWebSelectAll = 17;
constexpr int kWebCopy = 12;
constexpr int kWebPaste = 13;
constexpr int kWebCut = 11;
constexpr int kWebNoPrompt = 2;

// Press and release map to the same kind, so the key rules treat both halves of a click alike.
WebInput WebInputOf(UINT message)
{
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return WebInput::kRightOrMiddleButton;
    case WM_CHAR: return WebInput::kChar;
    case WM_KEYDOWN: return WebInput::kKeyDown;
    default: return WebInput::kOther;
    }
}

}  // namespace

FW_IMPLEMENT_DYNAMIC(CIEBrowserView, CHtmlView)

FW_BEGIN_MESSAGE_MAP(CIEBrowserView, CHtmlView)
    FW_ON_MESSAGE(kUmWebInfoGo, OnGoMessage)
    FW_ON_COMMAND(kWebInfoBack, OnBack)
    FW_ON_COMMAND(kWebInfoForward, OnForward)
    FW_ON_COMMAND(kWebInfoStop, OnStop)
    FW_ON_COMMAND(kWebInfoRefresh, OnRefresh)
    FW_ON_WM_DESTROY()
    FW_ON_WM_ERASEBKGND()
FW_END_MESSAGE_MAP()

CIEBrowserView::CIEBrowserView(IWebInfoHost& host) : m_host(host) {}

CIEBrowserView::~CIEBrowserView() { m_host.ViewClosing(*this); }

void CIEBrowserView::OnInitialUpdate()
{
    CHtmlView::OnInitialUpdate();
    m_host.ViewOpened(*this, "网站资讯");
    SetToolBar(1);
    SetStatusBar(TRUE);
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText("网站资讯");
}

void CIEBrowserView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    m_host.ViewActivated(*this, activate, m_destroying);
    CHtmlView::OnActivateView(activate, activateView, deactiveView);
}

BOOL CIEBrowserView::PreTranslateMessage(MSG* msg)
{
    // GetKeyState sets the top bit while a key is down, which makes its signed result negative.
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // The focus test is passed as a function, so the page's document need be queried only when the
    // decision depends on it.
    const WebKeyAction action =
        WebViewKeyAction(WebInputOf(msg->message), static_cast<unsigned>(msg->wParam), ctrl, shift, m_host.WebKeyGuy(),
                         m_wizardOpen, [this] { return FocusIsTextInput(PageDocument()); });
    switch (action) {
    case WebKeyAction::kDefault: return CHtmlView::PreTranslateMessage(msg);
    case WebKeyAction::kSwallow: return TRUE;
    case WebKeyAction::kWizard:
        // Messages that get here while RunKeyWizard is still running hand WebViewKeyAction a true
        // flag, which tells them from a first key.
        m_wizardOpen = true;
        m_host.RunKeyWizard(*this, static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    case WebKeyAction::kBack: GoBack(); return TRUE;
    case WebKeyAction::kForward: GoForward(); return TRUE;
    case WebKeyAction::kSelectAll: ExecWB(kWebSelectAll, kWebNoPrompt); return TRUE;
    case WebKeyAction::kCopy: ExecWB(kWebCopy, kWebNoPrompt); return TRUE;
    case WebKeyAction::kPaste: ExecWB(kWebPaste, kWebNoPrompt); return TRUE;
    case WebKeyAction::kCut: ExecWB(kWebCut, kWebNoPrompt); return TRUE;
    }
    return CHtmlView::PreTranslateMessage(msg);
}

LRESULT CIEBrowserView::OnGoMessage(WPARAM, LPARAM)
{
    // Comes before Navigate so that the load itself already runs without the browser's dialogs.
    SetSilent(TRUE);
    const std::string address = m_host.WebAddress();
    Navigate(address.c_str());
    return 0;
}

void CIEBrowserView::OnBack() { GoBack(); }
void CIEBrowserView::OnForward() { GoForward(); }
void CIEBrowserView::OnStop() { Stop(); }
void CIEBrowserView::OnRefresh() { Refresh(); }

void CIEBrowserView::OnDestroy()
{
    m_destroying = true;
    CHtmlView::OnDestroy();
}

// TRUE reports the background as erased, so Windows does not paint it first and cause flicker
// under the page.
BOOL CIEBrowserView::OnEraseBkgnd(CDC*) { return TRUE; }

}  // namespace info

/*
 * Connects a window to the information library: window events become INFO_ calls on its handle,
 * and the host hears when the view opens, activates and closes. Page codes arrive as messages, and
 * RouteCjzxPage picks the news view, a library page or a title slot. Flags mark a running key
 * wizard and a view being destroyed.
 */
#include "info/cjzx_view.h"

#include <array>

#include "info/logic/info_rules.h"
#include "libs/Infodesk/infodesk.h"

namespace info {

namespace {

constexpr UINT kUmCjzxViewCommand = WM_USER + 1205;  // the frame's function codes: this view takes none

bool OpensWizardFromCjzx(WPARAM c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '?';
}

}  // namespace

// One zero-filled table serves the whole process and keeps its address, so a slot number stays
// usable between filling and showing.
ext_info_title* CjzxTitleTable()
{
    static std::array<ext_info_title, kCjzxTitleSlots> table{};
    return table.data();
}

FW_IMPLEMENT_DYNAMIC(CCjzxView, CView)

FW_BEGIN_MESSAGE_MAP(CCjzxView, CView)
    FW_ON_MESSAGE(kUmCjzxPage, OnPageMessage)
    FW_ON_MESSAGE(kUmCjzxViewCommand, OnViewCommand)
    FW_ON_WM_SIZE()
    FW_ON_WM_DESTROY()
    FW_ON_WM_ERASEBKGND()
FW_END_MESSAGE_MAP()

CCjzxView::CCjzxView(ICjzxViewHost& host) : m_host(host) {}

CCjzxView::~CCjzxView() { m_host.ViewClosing(*this); }

void CCjzxView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_host.ViewOpened(*this, "财经资讯");
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText("财经资讯");
    INFO_ShowFunc(m_hWnd, 0, 0, 1, 0, nullptr, 0, nullptr, nullptr, 0);
}

void CCjzxView::OnDraw(CDC*) {}

void CCjzxView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    m_host.ViewActivated(*this, activate, m_destroying);
    CView::OnActivateView(activate, activateView, deactiveView);
}

// Characters that arrive while RunKeyWizard is still running go to the base class, so this view
// does not open a second wizard over the first.
BOOL CCjzxView::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_CHAR && !m_wizardOpen && OpensWizardFromCjzx(msg->wParam)) {
        m_wizardOpen = true;
        m_host.RunKeyWizard(*this, static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    }
    return CView::PreTranslateMessage(msg);
}

LRESULT CCjzxView::OnPageMessage(WPARAM wParam, LPARAM)
{
    const CjzxRoute route = RouteCjzxPage(static_cast<long>(wParam));
    switch (route.target) {
    case CjzxTarget::NewsView: m_host.ShowNewsView(static_cast<int>(route.value)); break;
    case CjzxTarget::Page:
        INFO_ShowFunc(m_hWnd, 0, 0, static_cast<int>(route.value), 0, nullptr, 0, nullptr, nullptr, 0);
        break;
    // The value is added to the table pointer as it is, so the router must keep it below
    // kCjzxTitleSlots.
    case CjzxTarget::TitleSlot: INFO_ShowCjzx2Content(m_hWnd, CjzxTitleTable() + route.value); break;
    case CjzxTarget::Nothing: break;
    }
    return 0;
}

LRESULT CCjzxView::OnViewCommand(WPARAM, LPARAM) { return 0; }

void CCjzxView::OnSize(UINT, int, int)
{
    Default();
    const MSG* current = GetCurrentMessage();
    // The library takes raw messages, so the packed parameters come from the current message, not
    // from the handler's arguments.
    if (current && current->hwnd == m_hWnd)
        INFO_ProcessMsg(0, m_hWnd, current->message, current->wParam, current->lParam);
}

void CCjzxView::OnDestroy()
{
    m_destroying = true;
    INFO_ProcessMsg(0, nullptr, WM_DESTROY, 0, 0);
    CView::OnDestroy();
}

// TRUE reports the background as erased, so Windows does not wipe what the library has drawn.
BOOL CCjzxView::OnEraseBkgnd(CDC*) { return TRUE; }

}  // namespace info

#include "framework/view_form.h"

#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/document.h"
#include "framework/resources.h"

HWND FwCreateDialogFor(CWnd* wnd, HINSTANCE module, const DLGTEMPLATE* templ, HWND parent, DLGPROC proc);

FW_IMPLEMENT_DYNAMIC(CFormView, CView)

FW_BEGIN_MESSAGE_MAP(CFormView, CView)
    FW_ON_WM_CREATE()
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)) {}

CFormView::CFormView(const char* templateName) : m_lpszTemplateName(templateName) {}

BOOL CFormView::Create(const char*, const char*, DWORD style, const RECT& rect, CWnd* parent, UINT id, void* context)
{
    if (m_hWnd || !parent) return FALSE;
    FwInitControls();
    HINSTANCE module = nullptr;
    HRSRC res = FwFindResource(m_lpszTemplateName, MAKEINTRESOURCEA(5) /* RT_DIALOG */, &module);
    HGLOBAL loaded = res ? ::LoadResource(module, res) : nullptr;
    auto* templ = loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
    if (!templ) {
        PostNcDestroy();
        return FALSE;
    }
    m_pCreatingContext = static_cast<CCreateContext*>(context);
    HWND h = FwCreateDialogFor(this, module, templ, parent->m_hWnd, FwDialogProc);
    m_pCreatingContext = nullptr;
    if (!h) {
        if (m_hWnd) Detach();
        PostNcDestroy();
        return FALSE;
    }
    // The template gives the look; the frame gives the place, the id and the visibility.
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(id));
    if (style & WS_BORDER) ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (style & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1) return -1;
    // A dialog's creation carries no parameter of ours: the context was kept aside for this moment.
    if (m_pCreatingContext && m_pCreatingContext->m_pCurrentDoc) m_pCreatingContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CFormView::OnPaint()
{
    // The dialog paints its own background and controls.
    Default();
}

void CFormView::OnDraw(CDC*) {}

void CFormView::OnInitialUpdate() { UpdateData(FALSE); }

BOOL CFormView::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    // The dialog keys would swallow the frames' accelerators: the frames go first.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* wnd = FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    }
    return ::IsDialogMessageA(m_hWnd, msg);
}

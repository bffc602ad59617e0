// CView: painting, the first update, activation within the frame and routing to the document.
#include "framework/view.h"

#include "framework/document.h"
#include "framework/printpreview.h"

FW_IMPLEMENT_DYNAMIC(CView, CWnd)

FW_BEGIN_MESSAGE_MAP(CView, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_DESTROY()
    FW_ON_WM_PAINT()
    FW_ON_WM_MOUSEACTIVATE()
    FW_ON_MESSAGE(FW_WM_INITIALUPDATE, OnInitialUpdateMsg)
FW_END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::PostNcDestroy()
{
    // Views are made on the heap by their frame and go with their window.
    delete this;
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // The sunken edge of today's views instead of the flat border.
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    cs.style |= WS_CLIPSIBLINGS;
    return cs.lpszClass != nullptr;
}

int CView::OnCreate(LPCREATESTRUCTA cs)
{
    if (Default() == -1) return -1;
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The preview shows this view's pages: it cannot outlive the view.
    if (m_pPreview) m_pPreview->DestroyWindow();
    CFrameWnd* frame = GetParentFrame();
    if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
    Default();
    // Leaving the document here (not in the destructor) lets the document close while the frame still exists.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const
{
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) return frame;
    }
    return nullptr;
}

CCmdTarget* CView::GetCommandRouteLast() const { return m_pDocument; }

void CView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    {
        CDC* dc = CDC::FromHandle(hdc);
        OnPrepareDC(dc, nullptr);
        OnDraw(dc);
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView*, CView*)
{
    if (!activate) return;
    // The view takes the keyboard when its frame is the one the user works in.
    CFrameWnd* frame = GetParentFrame();
    CWnd* top = GetTopLevelParent();
    if (frame && top && ::GetActiveWindow() == top->m_hWnd) {
        CFrameWnd* topFrame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(top->m_hWnd));
        if (!topFrame || topFrame->GetActiveFrame() == frame) {
            if (!IsSelfOrDescendant(::GetFocus())) SetFocus();
        }
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

int CView::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message)
{
    int result = static_cast<int>(Default());
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
    // A click on a view that is not its frame's active view makes it active.
    CFrameWnd* frame = GetParentFrame();
    if (frame) {
        if (frame->GetActiveView() != this) {
            frame->SetActiveView(this);
        } else if (!IsSelfOrDescendant(::GetFocus())) {
            SetFocus();
        }
    }
    (void)topParent;
    (void)hitTest;
    (void)message;
    return result;
}

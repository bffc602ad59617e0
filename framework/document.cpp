#include "framework/document.h"

#include <algorithm>

#include "framework/doctemplate.h"
#include "framework/frame.h"
#include "framework/view.h"

FW_IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // Views still pointing here would route commands into freed memory.
    for (CView* view : m_views) view->m_pDocument = nullptr;
    m_views.clear();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title)
{
    m_strTitle = title ? title : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(const char* path)
{
    m_strPathName = path ? path : "";
    const char* name = m_strPathName;
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '/') name = p + 1;
        // A double-byte character's trail byte may equal '\\'; step over the pair.
        if (FwIsGbkLeadByte(static_cast<unsigned char>(*p)) && p[1]) ++p;
    }
    SetTitle(name);
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // A view's update may close views; walk a copy.
    std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (view != sender && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, hint, hintObject);
    }
}

void CDocument::UpdateFrameCounts()
{
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_views) {
        if (!view->m_hWnd || !view->IsWindowVisible()) continue;
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
    int n = 1;
    for (CFrameWnd* frame : frames) {
        frame->m_nWindow = frames.size() > 1 ? n++ : -1;
        frame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Deleting the frames deletes the views, which leave the list; without the flag the last one to go would
    // close the document again from inside this call.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    m_bClosing = TRUE;
    while (!m_views.empty()) {
        CView* view = m_views.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->m_hWnd) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        }
        // A view without a frame (or one the frame did not take along) is detached by hand.
        if (!m_views.empty() && m_views.front() == view) RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    m_bClosing = FALSE;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

void CDocument::OnChangedViewList()
{
    if (m_views.empty() && m_bAutoDelete && !m_bClosing) {
        OnCloseDocument();
        return;
    }
    if (!m_bClosing) UpdateFrameCounts();
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    // Only the last frame of a modified document asks to save it.
    for (CView* view : m_views) {
        if (view->GetParentFrame() != frame) return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    // The client's documents hold nothing to save.
    return TRUE;
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// Document templates and the application's list of them.
#include "framework/doctemplate.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/resources.h"
#include "framework/seams.h"

FW_IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
FW_IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
    // A missing string is no error here; LoadTemplate tries again when the template is added to
    // the application.
    if (resourceId) m_strDocStrings.LoadString(resourceId);
}

// Documents still listed are detached, not deleted. DeleteDocTemplates closes them before it
// deletes a template.
CDocTemplate::~CDocTemplate()
{
    // Documents outliving their template must not call back into it.
    for (CDocument* doc : m_docList) doc->m_pDocTemplate = nullptr;
}

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty() && m_nIDResource) m_strDocStrings.LoadString(m_nIDResource);
}

// Skips `index` newlines and takes the text up to the next one, or to the end for the last field.
// In "\nGrid\nGrid\n..." index 0 is empty and gives FALSE, while index 1 starts at position 1,
// ends at the newline at 5 and gives "Grid". An empty field and a missing one look the same to the
// caller.
BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    text.Empty();
    int start = 0;
    for (int i = 0; i < index; ++i) {
        int nl = m_strDocStrings.Find('\n', start);
        if (nl < 0) return FALSE;
        start = nl + 1;
    }
    int end = m_strDocStrings.Find('\n', start);
    text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !text.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* doc)
{
    // The list holds a document once, so that one RemoveDocument fully unlinks it.
    if (!doc || std::find(m_docList.begin(), m_docList.end(), doc) != m_docList.end()) return;
    m_docList.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    auto it = std::find(m_docList.begin(), m_docList.end(), doc);
    // A document that is not listed, null included, is left untouched; it may belong to another
    // template.
    if (it == m_docList.end()) return;
    m_docList.erase(it);
    doc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass) return nullptr;
    CObject* made = m_pDocClass->CreateObject();
    auto* doc = dynamic_cast<CDocument*>(made);
    // The runtime class may make an object that is no document; it is deleted here because nobody
    // else has the pointer. A document that passes is already listed on return.
    if (!doc) {
        delete made;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other)
{
    if (!m_pFrameClass) return nullptr;
    // Tells the frame which document and view class to use while it loads. It lives on this stack,
    // so its address is good only until LoadFrame returns.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* made = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    // A frame that fails to load has deleted itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible)
{
    if (frame) frame->InitialUpdateFrame(doc, makeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    // Walks a copy, so a document leaving the list during SaveModified does not upset the loop.
    // The first refusal stops it, and documents saved before that stay saved.
    std::vector<CDocument*> docs = m_docList;
    for (CDocument* doc : docs) {
        if (!doc->SaveModified()) return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Each close removes the document from the list.
    while (!m_docList.empty()) {
        CDocument* doc = m_docList.front();
        size_t before = m_docList.size();
        doc->OnCloseDocument();
        // A document that stays at the front after its close is unlisted by force; otherwise the
        // loop would take it again without end. The pointer is only compared here, since the
        // document may already be deleted.
        if (m_docList.size() == before && m_docList.front() == doc) RemoveDocument(doc);
    }
}

// ----- CMultiDocTemplate -----

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                                     const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass)
{
    if (!resourceId) return;
    HINSTANCE module = nullptr;
    // The lookup also reports which module holds the resource, and the load must use that same
    // module.
    if (FwFindResource(MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(4) /* RT_MENU */, &module))
        m_hMenuShared = ::LoadMenuA(module, MAKEINTRESOURCEA(resourceId));
    if (FwFindResource(MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(9) /* RT_ACCELERATOR */, &module))
        m_hAccelTable = ::LoadAcceleratorsA(module, MAKEINTRESOURCEA(resourceId));
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // A menu not attached to a window must be destroyed by its owner. Accelerator tables loaded
    // from resources are freed by Windows.
    if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name = "无标题";
    CString title;
    // With the document name "Grid" the first two titles are "Grid1" and "Grid2". The number
    // belongs to the template and is not reused when a document closes.
    title.Format("%s%u", name.GetString(), ++m_nUntitledCount);
    doc->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        FwMessageBox(nullptr, "无法建立文档。", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // Until a view holds it, a failure must not make the document delete itself halfway.
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    // With no frame to look after it, the document is unlisted and deleted here.
    if (!frame) {
        FwMessageBox(nullptr, "无法建立窗口。", nullptr, MB_OK | MB_ICONEXCLAMATION);
        RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    if (path) {
        // Documents of this library carry no file contents; the path only names the document.
        doc->SetPathName(path);
    } else {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
    }
    // Comes after the title or path and OnNewDocument, so the views' first update finds the
    // document ready.
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

// ----- the application's templates -----

void CWinApp::AddDocTemplate(CDocTemplate* templ)
{
    // DeleteDocTemplates deletes what is listed, so a template must be allocated with new, and a
    // second entry would be deleted twice.
    if (!templ || std::find(m_templates.begin(), m_templates.end(), templ) != m_templates.end()) return;
    templ->LoadTemplate();
    m_templates.push_back(templ);
}

void CWinApp::DeleteDocTemplates()
{
    for (CDocTemplate* templ : m_templates) {
        // Documents close while their template still exists, as closing takes them off its list.
        templ->CloseAllDocuments(TRUE);
        delete templ;
    }
    m_templates.clear();
}

// Stops at the first template with a document that refuses, leaving later ones unasked.
BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* templ : m_templates) {
        if (!templ->SaveAllModified()) return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    for (CDocTemplate* templ : m_templates) templ->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew()
{
    // With one template there is nothing to choose; with more the first one makes the new document.
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    FwFileChoice choice;
    choice.open = true;
    choice.owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    choice.filter = "所有文件(*.*)|*.*||";
    choice.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    // A cancelled choice leaves everything as it was.
    if (!FwChooseFile(choice)) return;
    OpenDocumentFile(choice.fileName);
}

// The first template takes the path whatever its extension; null means no templates or a failed
// open.
CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    if (m_templates.empty()) return nullptr;
    return m_templates.front()->OpenDocumentFile(path);
}

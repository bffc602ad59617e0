// CDocument: the data behind one or more views. The client's documents hold nothing themselves; the class
// keeps the list of its views, its title and template, and closes itself when its last view goes.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/cmdtarget.h"
#include "framework/text.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    FW_DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const char* path);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    // ----- views -----
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    int GetViewCount() const { return static_cast<int>(m_views.size()); }
    // Tells every view but `sender` that the document changed (CView::OnUpdate).
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
    // Renames the frames of the document's views ("标题:2" when a document has several frames).
    void UpdateFrameCounts();

    // ----- life -----
    virtual BOOL OnNewDocument();
    // Closes every frame showing the document, then deletes the document when it deletes itself.
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    // Called after a view came or went; a document without views closes itself (when m_bAutoDelete).
    virtual void OnChangedViewList();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* frame);

    BOOL m_bAutoDelete = TRUE;
    // Set while OnCloseDocument runs, so that the views leaving do not close the document a second time.
    BOOL m_bClosing = FALSE;

protected:
    friend class CDocTemplate;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
    BOOL m_bModified = FALSE;
};

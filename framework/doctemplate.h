// Document templates: one resource id names the document string, the shared menu and the accelerators of a
// kind of view; the template makes the document, the frame and the view for it.
//
// The document string has newline-separated fields: window title, document name, file-new name, filter name,
// filter extension, registry type id, registry type name ("\nGrid\nGrid\n\n\nGrid.Document\nGrid Document").
#pragma once

#include <windows.h>

#include <vector>

#include "framework/cmdtarget.h"
#include "framework/text.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    FW_DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    ~CDocTemplate() override;
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // FALSE (and empty) when the string has no such field.
    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
    // Reads the document string (and, for templates with menus, the shared menu and accelerators).
    virtual void LoadTemplate();

    virtual CDocument* CreateNewDocument();
    // Makes a frame (and its view) for `doc` through LoadFrame of the template's resource id; null on failure.
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    // A null path makes a new, empty document with a new frame and view.
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* doc) = 0;

    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    const std::vector<CDocument*>& GetDocuments() const { return m_docList; }
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);

    UINT m_nIDResource = 0;
    const CRuntimeClass* m_pDocClass = nullptr;
    const CRuntimeClass* m_pFrameClass = nullptr;
    const CRuntimeClass* m_pViewClass = nullptr;
    CString m_strDocStrings;
    // The menu the MDI frame shows while a frame of this template is active; the template owns it.
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;

protected:
    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    std::vector<CDocument*> m_docList;
};

class CMultiDocTemplate : public CDocTemplate {
    FW_DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    // Loads the shared menu and the accelerators of `resourceId` (either may be missing).
    CMultiDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                      const CRuntimeClass* viewClass);
    ~CMultiDocTemplate() override;

    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* doc) override;

    UINT m_nUntitledCount = 0;
};

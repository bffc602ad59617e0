// CFormView: a view that is a child dialog made from a dialog template of the resource scripts (the template
// has WS_CHILD). Its controls exchange data through DoDataExchange/UpdateData; Tab and the other dialog keys
// move between them after the frames' accelerators had their turn.
#pragma once

#include <windows.h>

#include "framework/view.h"

class CFormView : public CView {
    FW_DECLARE_DYNAMIC(CFormView)
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CFormView(UINT templateId);
    explicit CFormView(const char* templateName);

    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    void OnDraw(CDC* dc) override;
    // Fills the controls from the members (UpdateData(FALSE)).
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int OnCreate(LPCREATESTRUCTA cs);
    void OnPaint();

    const char* m_lpszTemplateName = nullptr;

protected:
    CCreateContext* m_pCreatingContext = nullptr;
};

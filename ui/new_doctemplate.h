// The multi-document template whose shared menu (the menu the MDI frame shows while a child of its kind is
// active) is an owner-drawn CNewMenu with the icons of the toolbar resource of the same id, and a form-view
// base that owns one font for its controls.
#pragma once

#include <windows.h>

#include "framework/doctemplate.h"
#include "framework/view_form.h"
#include "ui/new_menu.h"

class CNewMultiDocTemplate : public CMultiDocTemplate {
    FW_DECLARE_DYNAMIC(CNewMultiDocTemplate)
public:
    CNewMultiDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                         const CRuntimeClass* viewClass);
    ~CNewMultiDocTemplate() override;
    CNewMenu& SharedMenu() { return m_sharedMenu; }

protected:
    CNewMenu m_sharedMenu;
};

class CNewFormDlg : public CFormView {
    FW_DECLARE_DYNCREATE(CNewFormDlg)
public:
    static constexpr UINT DEFAULT_TEMPLATE = 489;
    CNewFormDlg() : CFormView(DEFAULT_TEMPLATE) {}
    explicit CNewFormDlg(UINT templateId) : CFormView(templateId) {}
    ~CNewFormDlg() override;

    CFont m_font;  // made by derived forms for their controls
};

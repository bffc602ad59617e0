// The owner-drawn document template and the form base.
#include "ui/new_doctemplate.h"

FW_IMPLEMENT_DYNAMIC(CNewMultiDocTemplate, CMultiDocTemplate)

CNewMultiDocTemplate::CNewMultiDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : CMultiDocTemplate(resourceId, docClass, frameClass, viewClass)
{
    if (resourceId != 0 && m_hMenuShared && m_sharedMenu.LoadMenu(m_hMenuShared))
        m_sharedMenu.LoadToolBar(resourceId, nullptr);
}

CNewMultiDocTemplate::~CNewMultiDocTemplate()
{
    // The member owns the shared menu: the framework must not destroy it a second time.
    if (m_hMenuShared == m_sharedMenu.m_hMenu) m_hMenuShared = nullptr;
    m_sharedMenu.DestroyMenu();
}

FW_IMPLEMENT_DYNCREATE(CNewFormDlg, CFormView)

CNewFormDlg::~CNewFormDlg()
{
    if (m_font.m_hObject) m_font.DeleteObject();
}

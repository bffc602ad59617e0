/*
 * Turns a short view name into a class name and finds, opens or closes views by it. Open views are
 * matched by class name along the run-time class chain, so the view classes need not be included
 * here. Opening goes another way: it compares the name with the document templates' names and does
 * not consult the table.
 */
#include "ui/views_by_name.h"

#include <cstring>

#include "framework/framework.h"

namespace {

struct ViewName {
    const char* name;
    const char* className;
};
const ViewName kViewNames[] = {
    {"BigMenu", "CBigMenuView"}, {"Grid", "CGridView"}, {"News", "CNewsView"},   {"Txt", "CTxtView"},
    {"His", "CHisView"},         {"Com", "CComView"},   {"Com2", "CComView2"},   {"WebInfo", "CIEBrowserView"},
    {"Cjzx", "CCjzxView"},       {"Jbfx", "CJbfxView"}, {"DudEr", "CDudErView"}, {"ExternGn", "CExternGNView"},
};

}  // namespace

const char* GetViewClassName(const char* name)
{
    if (!name) return nullptr;
    // The match is exact, case included: "grid" finds nothing.
    for (const ViewName& v : kViewNames)
        if (strcmp(v.name, name) == 0) return v.className;
    return nullptr;
}

namespace {

// The run-time class test by name: the view's class or one of its bases carries the name.
bool IsKindOfName(const CObject* object, const char* className)
{
    for (const CRuntimeClass* cls = object->GetRuntimeClass(); cls; cls = cls->m_pBaseClass)
        if (strcmp(cls->m_lpszClassName, className) == 0) return true;
    return false;
}

}  // namespace

CView* FindOpenView(IViewList& views, const char* name)
{
    const char* className = GetViewClassName(name);
    if (!className) return nullptr;
    for (CView* view : views.GetViews())
        if (view && IsKindOfName(view, className)) return view;
    return nullptr;
}

CView* OpenViewByTemplate(CWinApp& app, IViewList& views, const char* name)
{
    if (!name) return nullptr;
    for (CDocTemplate* templ : app.GetDocTemplates()) {
        CString docName;
        if (!templ || !templ->GetDocString(docName, CDocTemplate::docName) || strcmp(docName, name) != 0) continue;
        // A failed open ends the search; later templates of the same name are not tried.
        if (!templ->OpenDocumentFile(nullptr)) return nullptr;
        // Read after the open, because the new view is taken from the end of the list.
        const std::vector<CView*> list = views.GetViews();
        CView* newest = list.empty() ? nullptr : list.back();
        if (newest)
            if (CFrameWnd* frame = newest->GetParentFrame()) frame->ActivateFrame();
        return newest;
    }
    return nullptr;
}

CView* FindViewByName(CWinApp& app, IViewList& views, const char* name)
{
    if (CView* view = FindOpenView(views, name)) return view;
    return OpenViewByTemplate(app, views, name);
}

bool CloseViewByName(IViewList& views, const char* name)
{
    CView* view = FindOpenView(views, name);
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame) return false;
    // SendMessage returns once the frame has handled WM_CLOSE, so the view may be gone by then;
    // true means the message was sent, not that the frame closed.
    frame->SendMessage(WM_CLOSE, 0, 0);
    return true;
}

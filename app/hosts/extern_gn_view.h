// CExternGNView ("ExternGn", "外部高级功能"): the view a plug-in module's function shows its window in. It
// draws nothing itself; the module's windows are its children. UM_VIEW_COMMAND (wParam this view's
// window, lParam the function id) shows the function; a resize reaches the module, and the view's end
// exits the functions shown in it (CModuleHost).
#pragma once

#include "framework/framework.h"

class CExternGNView : public CView {
    FW_DECLARE_DYNCREATE(CExternGNView)
    FW_DECLARE_MESSAGE_MAP()
public:
    ~CExternGNView() override;
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

protected:
    LRESULT OnViewCommand(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
};

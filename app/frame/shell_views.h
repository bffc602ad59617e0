// The views the document templates open, as the application runs them: the quote grid, the report
// view, the composite view and the custom-layout view of tables/ and units/, each joined to the open-view
// list from its first update until its destructor (the composite and layout views' titles then follow their
// frames' captions, CChildFrame), reporting its activations by the list's protocol, and
// built with what the application holds (the market session, the user's options, the frame's layout
// side). The other template names still open CPendingView (app/view_templates.h).
#pragma once

#include <string>

#include "app/hosts/frame_services.h"
#include "tables/grid_view.h"
#include "tables/his_view.h"
#include "units/com_view.h"
#include "units/com_view2.h"

class CShellGridView : public CGridView {
    FW_DECLARE_DYNCREATE(CShellGridView)
    FW_DECLARE_MESSAGE_MAP()
public:
    CShellGridView();
    ~CShellGridView() override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

protected:
    LRESULT OnGridTitleChanged(WPARAM wParam, LPARAM lParam);
};

class CShellHisView : public CHisView {
    FW_DECLARE_DYNCREATE(CShellHisView)
public:
    CShellHisView();
    ~CShellHisView() override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
};

// What a new composite view starts with: the stock handed to the opener last (-1: the first stock); with
// pageFollows the opener sends the view its page right after it is made (units::CComView::LeaveFirstPageToOpener).
void SetNextComViewStock(int stockIndex, bool pageFollows = false);

class CShellComView : public units::CComView {
    FW_DECLARE_DYNCREATE(CShellComView)
public:
    CShellComView();
    ~CShellComView() override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

protected:
    unsigned TimerPeriod(unsigned milliseconds) const override;
    // The export dialog (CExportDlg) with the stock's code as the base name.
    bool AskExport(const std::string& stem, units::ExportChoice* choice) override;
};

class CShellComView2 : public units::CComView2 {
    FW_DECLARE_DYNCREATE(CShellComView2)
public:
    CShellComView2();
    ~CShellComView2() override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    bool SendToGridView(unsigned command) override;

protected:
    unsigned TimerPeriod(unsigned milliseconds) const override;
};

// The custom-layout views' side of the main frame (the layout list, the start layout, the kept frame).
units::ILayoutShell& ShellLayoutSide();

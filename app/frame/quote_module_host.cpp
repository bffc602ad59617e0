/*
 * Connects the two info views to the running application: their constructors hand the base class
 * one shared host, through which a view joins and leaves the open-view list, reports its
 * activation, runs the key wizard and reaches the trading modules. The host holds no state and
 * looks up the main window on each call that needs it; when there is none, frame and wizard work
 * is skipped while list and trading calls still go through.
 */
#include "app/frame/quote_module_host.h"

#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/frame/shell_views.h"
#include "app/frame/view_templates.h"
#include "app/trading_modules.h"
#include "app/zexw_app.h"
#include "ui/key_wizard_dlg.h"

namespace {

// The toolbar set of both views.
constexpr WPARAM kModuleViewToolbarGroup = 13;

// Null both without a main window and when it is of another class, so callers test the result.
CMainFrame* ModuleFrame() { return dynamic_cast<CMainFrame*>(TheApp().m_pMainWnd); }

// Without a main window the wizard's choices go nowhere.
class CNoWizardShell final : public IKeyWizardShell {
public:
    void CloseFloatingWindow() override {}
    bool OfferStockToActiveView(int, const char*, int) override { return false; }
    void ShowStock(int) override {}
    void ShowViewByType(int, int) override {}
    void ShowCategory(int) override {}
    void SetKLineStyle(int, bool) override {}
    bool RepaintStockUnitView() override { return false; }
    bool SendToStockUnitView(int) override { return false; }
    void OpenComView(int, int) override {}
};

class CShellQuoteModuleHost final : public info::IQuoteModuleHost {
public:
    void ViewOpened(CView& view, const char* title) override { ViewList().AddView(title, &view); }
    void ViewClosing(CView& view) override { ViewList().RemoveView(&view); }
    void ViewActivated(CView& view, BOOL activate, bool destroying) override
    {
        ReportViewActivation(&view, activate, false);
        // The toolbar changes only for a view that gains activation and is not on its way out.
        if (activate && !destroying)
            if (CMainFrame* frame = ModuleFrame())
                frame->SendMessage(UM_SET_TOOLBAR_GROUP, kModuleViewToolbarGroup, 0);
    }
    IKeyWizardShell& WizardShell() override
    {
        // Returned by reference, so it has to outlive the call.
        static CNoWizardShell none;
        CMainFrame* frame = ModuleFrame();
        return frame ? frame->Commands().WizardShell() : none;
    }
    void RunKeyWizard(CWnd& view, char first, IKeyWizardShell& shell) override
    {
        // Where char is signed, a byte such as 0xB0 would arrive as -80; the cast passes 176.
        if (ModuleFrame())
            RunKeyWizardOnChar(&view, static_cast<unsigned char>(first), TheApp().WizardSources(), shell);
    }
    int ShowFunc(HWND view, const char* code, int market, int function, int mode) override
    {
        return TheApp().Trading().DudErShowFunc(view, code, market, function, mode);
    }
    int ProcessMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return TheApp().Trading().DudErProcessMsg(window, message, wParam, lParam);
    }
};

CShellQuoteModuleHost& QuoteModuleHost()
{
    static CShellQuoteModuleHost host;
    return host;
}

}  // namespace

using info::CDudErView;
using info::CJbfxView;

FW_IMPLEMENT_DYNCREATE(CShellDudErView, CDudErView)
CShellDudErView::CShellDudErView() : info::CDudErView(QuoteModuleHost()) {}

FW_IMPLEMENT_DYNCREATE(CShellJbfxView, CJbfxView)
CShellJbfxView::CShellJbfxView() : info::CJbfxView(QuoteModuleHost()) {}

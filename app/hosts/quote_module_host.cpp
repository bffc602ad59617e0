/*
 * Gives the two quote-module views one shared host, which joins them to the open-view list and
 * passes their wizard and library calls to the running frame. The frame is looked up again at each
 * call and never stored, so a view can exist without one: its calls then return 0 or reach a shell
 * that ignores every choice.
 */
#include "app/hosts/quote_module_host.h"

#include "app/hosts/listed_view_host.h"
#include "app/trading_modules.h"
#include "ui/key_wizard_dlg.h"

namespace {

// The toolbar set of both views.
constexpr WPARAM kModuleViewToolbarGroup = 13;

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

class CShellQuoteModuleHost final : public CListedViewHost<info::IQuoteModuleHost, kModuleViewToolbarGroup> {
public:
    IKeyWizardShell& WizardShell() override
    {
        // Static because a reference to it is returned and must outlive the call; it has no state,
        // so sharing it is harmless.
        static CNoWizardShell none;
        IFrameServices* frame = RunningFrame();
        return frame ? frame->WizardShell() : none;
    }
    void RunKeyWizard(CWnd& view, char first, IKeyWizardShell& shell) override
    {
        // The frame supplies only the sources, while the choices go to the shell the caller
        // passed. The cast keeps bytes above 0x7F positive: 0xB0 arrives as 176, not -80.
        if (IFrameServices* frame = RunningFrame())
            RunKeyWizardOnChar(&view, static_cast<unsigned char>(first), frame->WizardSources(), shell);
    }
    // Without a running frame the library has no view to serve: nothing is shown, no message handled.
    int ShowFunc(HWND view, const char* code, int market, int function, int mode) override
    {
        IFrameServices* frame = RunningFrame();
        return frame ? frame->Trading().DudErShowFunc(view, code, market, function, mode) : 0;
    }
    int ProcessMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        IFrameServices* frame = RunningFrame();
        return frame ? frame->Trading().DudErProcessMsg(window, message, wParam, lParam) : 0;
    }
};

// Created when the first view is constructed. The views are made without arguments, so their
// constructors fetch the host here.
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

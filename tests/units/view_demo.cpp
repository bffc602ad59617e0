// Shows the composite view on a page (argument: a page code such as 0x10100, 0x20501 or 0x70000) or a
// custom layout of three units ("layout"), over a synthetic market, for a look at the screen. "design" opens
// the layout's design menu (with twenty made-up extended markets), "save" the save dialog of a new layout.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/app.h"
#include "core/ext_market.h"
#include "framework/controls.h"
#include "tests/units/view_harness.h"
#include "units/com_view.h"
#include "units/com_view2.h"

using namespace units;

namespace {

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("版面") {}
    BOOL InitInstance() override {
        FwInitControls();
        m_market = std::make_unique<LoadedMarket>();
        if (!m_market->Loaded()) return FALSE;
        const char* arg = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
        CFrameWnd* frame = nullptr;
        if (std::strncmp(arg, "layout", 6) == 0 || std::strncmp(arg, "design", 6) == 0) {
            auto* view = new CComView2(m_market->Session(), ComView2Options{m_market->UserPath()}, m_layoutShell);
            frame = MakeTestFrame(view, 900, 600, "定制版面");
            view->NewThreeUnitLayout();
            if (arg[0] == 'd') {
                g_ExtMarketCount = 20;
                for (int n = 0; n < 20; ++n) std::snprintf(g_ExtMarketTable[n].name, 32, "三方市场%02d", n + 1);
                view->SetEditMode(true);
                view->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(300, 120));
            }
        } else if (std::strncmp(arg, "save", 4) == 0) {
            auto* view = new CComView2(m_market->Session(), ComView2Options{m_market->UserPath()}, m_layoutShell);
            frame = MakeTestFrame(view, 900, 600, "定制版面");
            view->NewBlankLayout();
            view->PostMessage(WM_COMMAND, ID_DESIGN_MODE, 0);
        } else {
            const int code = *arg ? static_cast<int>(std::strtol(arg, nullptr, 0)) : 0x10100;
            const int stock = m_market->Index("600000", 1);
            auto* view = new CComView(m_market->Session(), ComViewOptions(), stock >= 0 ? stock : 0);
            frame = MakeTestFrame(view, 1000, 700, "组合图");
            const int page = PageCode::From(code).page;
            if (page == 7 || page == 8) view->OnViewCommand(900);
            else view->SetPageCode(code, -1);
        }
        m_pMainWnd = frame;
        return frame != nullptr;
    }
    int ExitInstance() override {
        m_market.reset();
        return CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<LoadedMarket> m_market;
    TestLayoutShell m_layoutShell;
};

CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow) {
    return FwWinMain(instance, cmdLine, cmdShow);
}

// Shows the composite view on a page (argument: a page code such as 0x10100, 0x20501 or 0x70000) or a
// custom layout of three units ("layout"), over a synthetic market, for a look at the screen. "design" opens
// the layout's design menu (with twenty made-up extended markets; "design --menu-bmp C:\\x.bmp" also writes
// the menu as painted), "save" the save dialog of a new layout, "grid" a layout with a quote grid beside two
// units, "replay" the intraday page with the replay dialog.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/app.h"
#include "core/ext_market.h"
#include "framework/controls.h"
#include "tests/units/demo_menus.h"
#include "tests/units/view_harness.h"
#include "units/com_view.h"
#include "core/hqtab.h"
#include "res/units_res.h"
#include "ui/draw_tools.h"
#include "tables/hq_grid_unit.h"
#include "units/com_view2.h"
#include "units/layout_grid.h"
#include "units/zst_replay_dlg.h"

using namespace units;

namespace {

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("版面") {}
    BOOL InitInstance() override
    {
        FwInitControls();
        m_market = std::make_unique<LoadedMarket>();
        if (!m_market->Loaded()) return FALSE;
        const char* arg = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
        CFrameWnd* frame = nullptr;
        if (std::strncmp(arg, "layout", 6) == 0 || std::strncmp(arg, "design", 6) == 0) {
            auto* view = new CComView2(units::UnitViewContext{m_market->Session(), m_answers, m_user, m_viewShell},
                                       ComView2Options{m_market->UserPath()}, m_layoutShell);
            frame = MakeTestFrame(view, 900, 600, "定制版面");
            view->NewThreeUnitLayout();
            if (arg[0] == 'd') {
                LiveExtSide().marketCount = 20;
                for (int n = 0; n < 20; ++n) std::snprintf(LiveExtSide().markets[n].name, 32, "三方市场%02d", n + 1);
                view->SetEditMode(true);
                if (const char* file = std::strstr(arg, "--menu-bmp ")) {
                    g_menuBitmap = file + 11;
                    ::SetTimer(nullptr, 0, 1000, &SaveMenuBitmap);
                }
                view->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(300, 120));
            }
        } else if (std::strncmp(arg, "grid", 4) == 0) {
            // The grid paints with the scheme's pens and shows the quote tabs of the market's home.
            g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
            LoadQuoteTabs();
            auto* view = new CComView2(units::UnitViewContext{m_market->Session(), m_answers, m_user, m_viewShell},
                                       ComView2Options{m_market->UserPath()}, m_layoutShell);
            view->SetLayoutGrids(&m_grids);
            frame = MakeTestFrame(view, 900, 600, "定制版面");
            view->CreateRoot(HQGRID_UNIT, 800, 0, 1, 0);
            view->SplitUnit(0, FXT_UNIT, 100, kSplitLeftRight, 40, 0, 0, 0);
            view->SplitUnit(1, HQ_UNIT, 0, kSplitTopBottom, 50, 0, 0, 0);
            view->SetFocus(0);
            view->LayoutAll(1);
            view->SetLoadTime(0);
            view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
            view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        } else if (std::strncmp(arg, "replay", 6) == 0) {
            const int stock = m_market->Index("600000", 1);
            auto* view = new CComView(units::UnitViewContext{m_market->Session(), m_answers, m_user, m_viewShell},
                                      ComViewOptions(), stock >= 0 ? stock : 0);
            frame = MakeTestFrame(view, 1000, 700, "组合图");
            view->SetPageCode(0x10100, -1);
            // Modeless here: a modal dialog over the demo comes out black in a screen grab.
            m_replay = std::make_unique<CZstReplayDlg>(view->m_hWnd, frame);
            m_replay->Create(IDD_ZST_REPLAY, frame);
            m_replay->ShowWindow(SW_SHOW);
        } else if (std::strncmp(arg, "save", 4) == 0) {
            auto* view = new CComView2(units::UnitViewContext{m_market->Session(), m_answers, m_user, m_viewShell},
                                       ComView2Options{m_market->UserPath()}, m_layoutShell);
            frame = MakeTestFrame(view, 900, 600, "定制版面");
            view->NewBlankLayout();
            view->PostMessage(WM_COMMAND, ID_DESIGN_MODE, 0);
        } else {
            const int code = *arg ? static_cast<int>(std::strtol(arg, nullptr, 0)) : 0x10100;
            const int stock = m_market->Index("600000", 1);
            auto* view = new CComView(units::UnitViewContext{m_market->Session(), m_answers, m_user, m_viewShell},
                                      ComViewOptions(), stock >= 0 ? stock : 0);
            frame = MakeTestFrame(view, 1000, 700, "组合图");
            const int page = PageCode::From(code).page;
            if (page == 7 || page == 8)
                view->OnViewCommand(900);
            else
                view->SetPageCode(code, -1);
        }
        m_pMainWnd = frame;
        ::SetTimer(nullptr, 0, 1500, &RedrawAll);
        return frame != nullptr;
    }
    int ExitInstance() override
    {
        m_replay.reset();
        m_market.reset();
        return CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<LoadedMarket> m_market;
    TestLayoutShell m_layoutShell;
    CAnswerSinks m_answers;
    UserIniSettings m_user;
    TestUnitViewShell m_viewShell;
    CLayoutGridsOf<CHqGridUnit> m_grids;
    std::unique_ptr<CZstReplayDlg> m_replay;
};

CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}

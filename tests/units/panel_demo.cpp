// Shows the composite view's page 1 with the quote and statistics panels over a synthetic market, for a
// look at the screen. Argument: the layout ("standard", "pillar", "big", "index", "bigindex", "cdp",
// "futures" for an extended-market instrument of class 3, "extended" for one of class 2) and, with
// "menu --menu-bmp C:\\x.bmp", the quote panel's right-button menu written as it paints itself.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/app.h"
#include "framework/controls.h"
#include "tests/units/demo_menus.h"
#include "tests/units/view_harness.h"
#include "core/ext_market.h"
#include "core/stock_table.h"
#include "ui/draw_tools.h"
#include "units/com_view.h"
#include "units/panels/logic/panel_options.h"

using namespace units;

namespace {

CUnitBase* g_menuUnit = nullptr;
LPARAM g_menuPoint = 0;

// The quote panel's right-button menu, opened from the message loop.
void CALLBACK OpenPanelMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (g_menuUnit != nullptr) g_menuUnit->ProcessMsg(WM_RBUTTONUP, 0, g_menuPoint);
}

bool Is(const char* arg, const char* word) { return std::strncmp(arg, word, std::strlen(word)) == 0; }

// The first extended-market instrument of the class, with a quote of a trading day put in place: its
// stock index, or -1 when the fixture has none.
int ExtInstrumentOfClass(CStockDataMgr& table, int klass)
{
    for (int k = 0; k < table.GetExtCount(); ++k) {
        STOCKRECORD* s = GetExtStockByIndex(table, EXT_STOCK_BASE + k);
        if (s == nullptr || s->klass != klass) continue;
        QUOTERECORD q = {};
        q.prevClose = 3520.0f;
        q.open = 3531.0f;
        q.high = 3566.0f;
        q.low = 3508.0f;
        q.last = 3548.0f;
        q.volume = 182340;
        q.amount = 6.46e9f;
        q.value36 = 12;
        q.value44 = 90210;
        q.value48 = 92130;
        q.value56.i = 412300;
        for (int level = 0; level < 5; ++level) {
            q.bidPrice[level] = 3547.0f - level;
            q.askPrice[level] = 3548.0f + level;
            q.bidVolume[level] = 30 + 7 * level;
            q.askVolume[level] = 25 + 9 * level;
        }
        DSQUOTEEXT e = {};
        e.averagePrice = 3541.0f;
        e.value4 = 3518.0f;
        e.value12.prevOpenInterest = 405800;
        for (int level = 0; level < 10; ++level) e.orderCounts[level] = static_cast<uint16_t>(3 + level);
        SetExtQuote(table, s, &q, &e);
        return EXT_STOCK_BASE + k;
    }
    return -1;
}

class CPanelDemoApp : public CWinApp {
public:
    CPanelDemoApp() : CWinApp("行情面板") {}
    BOOL InitInstance() override
    {
        FwInitControls();
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        m_market = std::make_unique<LoadedMarket>();
        if (!m_market->Loaded()) return FALSE;
        const char* arg = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
        panels::PanelOptions options;
        options.pillarBsChart = Is(arg, "pillar");
        options.bigHq = Is(arg, "big");
        panels::SetPanelOptions(options);
        const char* code = "600000";
        int market = 1;
        if (Is(arg, "index")) code = "399106", market = 0;
        if (Is(arg, "bigindex")) code = "999999", market = 1;
        int stock = m_market->Index(code, market);
        const int extClass = Is(arg, "futures") ? 3 : Is(arg, "extended") ? 2 : 0;
        if (extClass != 0) {
            LiveState().extMarketSwitch = true;
            CStockDataMgr& table = m_market->Session().StockData();
            if (LoadExtStocks(table) == 1) stock = ExtInstrumentOfClass(table, extClass);
        }
        if (stock < 0) stock = m_market->Session().StockData().GetIndexStockCount(0);
        auto* view = new CComView(units::UnitViewContext{m_market->Session(), m_answers, m_user, m_viewShell},
                                  ComViewOptions(), stock);
        CFrameWnd* frame = MakeTestFrame(view, 1000, 700, "组合图");
        if (frame == nullptr) return FALSE;
        view->SetPageCode(0x10700, stock);
        if (Is(arg, "menu")) {
            if (const char* file = std::strstr(arg, "--menu-bmp ")) {
                g_menuBitmap = file + 11;
                ::SetTimer(nullptr, 0, 1000, &SaveMenuBitmap);
            }
            const RECT r = view->Units().slots[1].rect;
            g_menuUnit = view->Units().slots[1].unit;
            g_menuPoint = MAKELPARAM(r.left + 60, r.top + 100);
            ::SetTimer(nullptr, 0, 500, &OpenPanelMenu);
        }
        m_pMainWnd = frame;
        ::SetTimer(nullptr, 0, 1500, &RedrawAll);
        return TRUE;
    }
    int ExitInstance() override
    {
        m_market.reset();
        return CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<LoadedMarket> m_market;
    CAnswerSinks m_answers;
    UserIniSettings m_user;
    TestUnitViewShell m_viewShell;
};

CPanelDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}

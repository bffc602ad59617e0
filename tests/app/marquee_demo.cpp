// The marquee over a small synthetic market, for a look at the screen (tools/screenshot); not a test.
// "--four": the four-line layout; "--quotes": the self-selected quotes instead of the information items;
// "--still": no scrolling after the first steps.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/ini_document.h"
#include "app/marquee_wnd.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/stock_table.h"
#include "framework/app.h"
#include "tools/fixture/market_fixture.h"
#include "tests/harness/test_shell_host.h"

namespace {

// Builds a temporary market folder, loads its stock table and shows one marquee strip over it,
// with the layout and content the command line asks for. InitInstance fills the shared state first
// (user folder, table pointer, self-selected keys), then creates the window and scrolls it some
// way before it is first shown. ExitInstance takes the window down before the table pointer and
// the folder.
class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("marquee demo") {}
    BOOL InitInstance() override
    {
        const char* line = ::GetCommandLineA();
        const bool four = std::strstr(line, "--four") != nullptr;
        const bool quotes = std::strstr(line, "--quotes") != nullptr;
        m_home = fixture::MakeTempFolder("marquee_demo");
        fixture::WriteMarketFixture(m_home, fixture::Options());
        std::strncpy(LiveState().userFolder, fixture::UserFolderOf(m_home).c_str(), sizeof(LiveState().userFolder) - 1);
        if (m_table.LoadStockTables(false) != 1) return FALSE;
        g_StockData = &m_table;
        // Takes every seventh stock, table indexes 0 to 133, so the table has to hold at least 134
        // stocks.
        for (int i = 0; i < 20; ++i)
            LiveState().selfSelectKeys.push_back(FormatBlockKey(*m_table.GetStockByIndex(i * 7)));
        LiveState().quoteHostOnline = true;
        m_settings.Parse(std::string("[movinginfo]\nleft=20\ntop=40\nwidth=800\ninfotype=") + (quotes ? "1" : "0") +
                         "\n");
        m_wnd = std::make_unique<CMovingInfoWnd>(LiveState(), m_settings, m_shown);
        m_wnd->sysMark = "ZexW";
        m_wnd->AddInfoItem(MakeMovingInfoItem("今日沪深两市成交活跃,请注意投资风险", ""));
        m_wnd->AddInfoItem(MakeMovingInfoItem("系统将于周六凌晨进行例行维护", ""));
        m_wnd->AddInfoItem(MakeMovingInfoItem("通行证服务已开通,点击了解详情", "http://example.com/pass"));
        if (!m_wnd->CreateStrip(nullptr)) return FALSE;
        // This stops only the timer; the steps below are direct calls and still run.
        if (std::strstr(line, "--still")) m_wnd->KillTimer(kMarqueeTimer);
        if (four) m_wnd->ToggleLayout();
        // The toggle gives the scroll a new start, so the steps come after it. One line at width
        // 800 starts at -(800 - 58 - 7) = -735, and 420 steps bring it to -315. Four lines start
        // three line heights down, so their count follows the line height.
        const int steps = four ? 3 * m_wnd->LineHeight() + 2 : 420;
        for (int i = 0; i < steps; ++i) m_wnd->Step();
        m_wnd->ShowWindow(SW_SHOW);
        m_pMainWnd = m_wnd.get();
        return TRUE;
    }
    int ExitInstance() override
    {
        // The window goes while the settings and the flag it was given, and the stock table, still
        // exist.
        m_wnd.reset();
        g_StockData = nullptr;
        if (!m_home.empty()) fixture::RemoveFolder(m_home);
        return CWinApp::ExitInstance();
    }

private:
    std::string m_home;
    CStockDataMgr m_table;
    CIniDocument m_settings;
    bool m_shown = true;
    std::unique_ptr<CMovingInfoWnd> m_wnd;
};

DemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}

// The quote table in a frame against the in-process stand-in host, for a look at the screen
// (tools/screenshot); not a test. Arguments: --sort ID (a column id, ranked descending; default 14),
// --stats (the mean and variance rows), --type N (the grid type; default 0, the Shanghai A shares),
// --bar (a vertical scroll bar).
#include "tests/tables/grid_world.h"

#include <cstdlib>
#include <cstring>

#include "framework/app.h"

namespace {

class GridDemoApp : public CWinApp {
public:
    GridDemoApp() : CWinApp("行情表演示") {}
    BOOL InitInstance() override
    {
        int sortId = 14, type = 0;
        bool stats = false, bar = false;
        for (int i = 1; i < __argc; ++i) {
            if (std::strcmp(__argv[i], "--sort") == 0 && i + 1 < __argc)
                sortId = std::atoi(__argv[++i]);
            else if (std::strcmp(__argv[i], "--type") == 0 && i + 1 < __argc)
                type = std::atoi(__argv[++i]);
            else if (std::strcmp(__argv[i], "--stats") == 0)
                stats = true;
            else if (std::strcmp(__argv[i], "--bar") == 0)
                bar = true;
        }
        TheGridOptions.noVScroll = !bar;
        m_world = new GridWorld(630);
        TheLastGridType.type = type;
        TheLastGridType.subIndex = -1;
        CGridView* view = m_world->OpenFrame(1024, 700);
        if (!view)
            return FALSE;
        m_pMainWnd = m_world->frame;
        view->Unit().ApplySort(sortId != 0, sortId, 1);
        if (stats) {
            view->Unit().ToggleStatistics(0);
            view->Unit().ToggleStatistics(4);
        }
        m_world->Pump();
        ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
        return TRUE;
    }
    BOOL OnIdle(LONG count) override
    {
        if (m_world && m_world->view)
            m_world->link->Deliver(m_world->view->m_hWnd);
        return CWinApp::OnIdle(count);
    }
    int ExitInstance() override
    {
        m_world->frame = nullptr;
        m_world->view = nullptr;
        delete m_world;
        m_world = nullptr;
        return CWinApp::ExitInstance();
    }

private:
    GridWorld* m_world = nullptr;
};

GridDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}

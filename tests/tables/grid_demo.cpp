// The quote table in a frame against the in-process stand-in host, for a look at the screen
// (tools/screenshot); not a test. Arguments: --sort ID (a column id, ranked descending; default 14),
// --stats (the mean and variance rows), --type N (the grid type; default 0, the Shanghai A shares),
// --bar (a vertical scroll bar), --marks (information marks on some names: new on rows 1, 4 and 7, read on
// rows 2 and 5), --batch (the batch dialog over the page).
#include "tests/tables/grid_world.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/app.h"

namespace {

// Marks of the information library, set by the demo for some of the rows shown.
struct DemoInfoMarks : IInfoMarkSource {
    std::vector<int> marks = std::vector<int>(kMaxGridRows, 0);
    bool InfoConnected() const override { return true; }
    int InfoMark(int stock) const override { return stock >= 0 && stock < kMaxGridRows ? marks[stock] : 0; }
};

class GridDemoApp : public CWinApp {
public:
    GridDemoApp() : CWinApp("行情表演示") {}
    BOOL InitInstance() override
    {
        int sortId = 14, type = 0;
        bool stats = false, bar = false, marks = false, batch = false;
        for (int i = 1; i < __argc; ++i) {
            if (std::strcmp(__argv[i], "--sort") == 0 && i + 1 < __argc)
                sortId = std::atoi(__argv[++i]);
            else if (std::strcmp(__argv[i], "--type") == 0 && i + 1 < __argc)
                type = std::atoi(__argv[++i]);
            else if (std::strcmp(__argv[i], "--stats") == 0)
                stats = true;
            else if (std::strcmp(__argv[i], "--bar") == 0)
                bar = true;
            else if (std::strcmp(__argv[i], "--marks") == 0)
                marks = true;
            else if (std::strcmp(__argv[i], "--batch") == 0)
                batch = true;
        }
        TheGridOptions.noVScroll = !bar;
        m_world = new GridWorld(630);
        TheLastGridType.type = type;
        TheLastGridType.subIndex = -1;
        CGridView* view = m_world->OpenFrame(1024, 700);
        if (!view) return FALSE;
        m_pMainWnd = m_world->frame;
        view->Unit().ApplySort(sortId != 0, sortId, 1);
        if (stats) {
            view->Unit().ToggleStatistics(0);
            view->Unit().ToggleStatistics(4);
        }
        m_world->Pump();
        if (marks) {
            TheGridOptions.infoMarks = true;
            for (int row : {0, 3, 6}) m_marks.marks[static_cast<size_t>(std::max<int>(view->Unit().Item(row), 0))] = 2;
            for (int row : {1, 4}) m_marks.marks[static_cast<size_t>(std::max<int>(view->Unit().Item(row), 0))] = -1;
            view->Unit().SetInfoMarks(&m_marks);
        }
        ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
        if (batch) ::PostMessageA(view->m_hWnd, WM_COMMAND, 7010, 0);
        return TRUE;
    }
    BOOL OnIdle(LONG count) override
    {
        if (m_world && m_world->view) m_world->link->Deliver(*m_world->view);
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
    DemoInfoMarks m_marks;
};

GridDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}

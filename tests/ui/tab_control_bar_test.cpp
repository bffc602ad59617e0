// The tab control bar: pages made from run-time classes, the active page, the page messages, the navigation
// commands and the placement of the strip and the pages.
#include <windows.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "framework/app.h"
#include "framework/frame.h"
#include "res/ui_bars_res.h"
#include "ui/tab_control_bar.h"

CWinApp theApp("标签控制条测试");

namespace {

// Every page records the messages it got.
struct PageLog {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int page;
};
std::vector<PageLog> g_log;
int g_pagesMade = 0;

class RecordingPage : public CWnd {
    FW_DECLARE_DYNCREATE(RecordingPage)
public:
    RecordingPage() : m_number(g_pagesMade++) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER) {
            g_log.push_back({message, wParam, lParam, m_number});
            return 100 + m_number;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }

private:
    int m_number;
};
FW_IMPLEMENT_DYNCREATE(RecordingPage, CWnd)

// A class that is no window: AddPage refuses it.
class NotAWindow : public CObject {
    FW_DECLARE_DYNCREATE(NotAWindow)
};
FW_IMPLEMENT_DYNCREATE(NotAWindow, CObject)

class TabFrame : public CFrameWnd {
public:
    CWnd view;
    CTabControlBar bar;
    CImageList icons;
    UINT dockId = FW_IDW_DOCKBAR_BOTTOM;
    BOOL restRight = TRUE;

    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, FW_IDW_PANE_FIRST);
        EnableDocking(CBRS_ALIGN_ANY);
        icons.Create(IDB_CAPTION_ICONS, 13, 0, RGB(0, 255, 0));
        bar.SetImageList(&icons);
        bar.SetButtonFlags(TRUE, TRUE);
        bar.SetRestRightBtn(restRight);
        if (!bar.Create(this, 245, "辅助区", 220, 250, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM))
            return -1;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&bar, dockId);
        return 0;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TabFrame, CFrameWnd)
    FW_ON_WM_CREATE()
FW_END_MESSAGE_MAP()

struct World {
    TabFrame* frame = new TabFrame;
    explicit World(UINT dockId = FW_IDW_DOCKBAR_BOTTOM, BOOL restRight = TRUE)
    {
        g_log.clear();
        g_pagesMade = 0;
        frame->dockId = dockId;
        frame->restRight = restRight;
        CRect outer(0, 0, 900, 600);
        ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        EXPECT_TRUE(frame->Create(nullptr, "标签", WS_OVERLAPPEDWINDOW, outer));
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->RecalcLayout();
    }
    ~World() { frame->DestroyWindow(); }
    CTabControlBar& Bar() { return frame->bar; }
    void AddPages(int n, int navigationFrom = 0)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(Bar().AddPage("页面", FW_RUNTIME_CLASS(RecordingPage), i >= navigationFrom), 1);
    }
    std::vector<int> PagesThatGot(UINT message) const
    {
        std::vector<int> pages;
        for (const PageLog& e : g_log)
            if (e.message == message) pages.push_back(e.page);
        return pages;
    }
};

TEST(TabControlBar, PagesAreMadeFromRunTimeClassesAndOneIsShown)
{
    World world;
    CTabControlBar& bar = world.Bar();
    EXPECT_EQ(bar.AddPage("坏", FW_RUNTIME_CLASS(NotAWindow), FALSE), 0);
    EXPECT_EQ(bar.AddPage("坏", nullptr, FALSE), 0);
    world.AddPages(3);
    ASSERT_EQ(bar.GetPageCount(), 3);
    EXPECT_EQ(bar.Strip().GetTabCount(), 3);
    EXPECT_TRUE(bar.GetPage(0)->IsWindowVisible());
    EXPECT_FALSE(bar.GetPage(1)->IsWindowVisible());
    EXPECT_FALSE(bar.GetPage(2)->IsWindowEnabled());
    EXPECT_EQ(bar.GetPage(3), nullptr);
    EXPECT_EQ(bar.GetPage(-1), nullptr);
    EXPECT_EQ(bar.GetActivePage(), 0);

    bar.SetActivePage(2);
    EXPECT_EQ(bar.GetActivePage(), 2);
    EXPECT_TRUE(bar.GetPage(2)->IsWindowVisible());
    EXPECT_TRUE(bar.GetPage(2)->IsWindowEnabled());
    EXPECT_FALSE(bar.GetPage(0)->IsWindowVisible());
    EXPECT_FALSE(bar.GetPage(0)->IsWindowEnabled());
    EXPECT_EQ(world.PagesThatGot(UM_PAGE_ACTIVATED), std::vector<int>{2});

    // The active index or one out of range changes nothing and sends nothing.
    for (int n : {2, 3, -1, 99}) bar.SetActivePage(n);
    EXPECT_EQ(bar.GetActivePage(), 2);
    EXPECT_EQ(world.PagesThatGot(UM_PAGE_ACTIVATED).size(), 1u);

    // A click on the strip's first tab shows the first page.
    CRect strip;
    bar.Strip().GetClientRect(&strip);
    bar.Strip().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, strip.Height() / 2));
    EXPECT_EQ(bar.GetActivePage(), 0);
    EXPECT_TRUE(bar.GetPage(0)->IsWindowVisible());
}

TEST(TabControlBar, PageMessagesReachOneOrEveryPage)
{
    World world;
    CTabControlBar& bar = world.Bar();
    world.AddPages(3);
    EXPECT_EQ(bar.SendMessage(UM_PAGE_FORWARD, 1, 77), 101);  // the page's own answer
    EXPECT_EQ(bar.SendMessage(UM_PAGE_FORWARD, 3, 0), 3);     // beyond the pages: the count
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].lParam, 0);

    for (UINT m : {UM_PAGES_NOTIFY_1, UM_PAGES_NOTIFY_2, UM_PAGES_NOTIFY_3}) {
        g_log.clear();
        EXPECT_EQ(bar.SendMessage(m, 5, 6), 3);
        EXPECT_EQ(world.PagesThatGot(m), (std::vector<int>{0, 1, 2}));
        for (const PageLog& e : g_log) EXPECT_TRUE(e.wParam == 0 && e.lParam == 0);
    }
    for (UINT m : {UM_PAGES_RELAY_1, UM_PAGES_RELAY_2}) {
        g_log.clear();
        EXPECT_EQ(bar.SendMessage(m, 5, 6), 3);
        EXPECT_EQ(world.PagesThatGot(m), (std::vector<int>{0, 1, 2}));
        for (const PageLog& e : g_log) EXPECT_TRUE(e.wParam == 5 && e.lParam == 6);
    }
}

// A bar that makes its pages later makes a page when it is shown, asked for or sent a message (in order,
// every page before it first, when told so), named after its tab and where the pages lie; a timer makes the
// rest once the thread has nothing else to do.
TEST(TabControlBar, PagesMadeLaterAreMadeWhenAskedForOrAtTheTimer)
{
    for (bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder ? "in order" : "any order");
        World world;
        CTabControlBar& bar = world.Bar();
        bar.MakePagesLater(inOrder);
        world.AddPages(4, 2);
        EXPECT_EQ(g_pagesMade, 0);
        EXPECT_EQ(bar.GetPageCount(), 4);
        EXPECT_EQ(bar.Strip().GetTabCount(), 4);

        bar.SetActivePage(2);
        EXPECT_EQ(g_pagesMade, inOrder ? 3 : 1);
        // The page's own number: the order it was made in.
        EXPECT_EQ(bar.SendMessage(UM_PAGE_FORWARD, 2, 0), inOrder ? 102 : 100);
        CWnd* shown = bar.GetPage(2);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->IsWindowVisible());
        EXPECT_TRUE(shown->IsWindowEnabled());
        char text[32] = "";
        ::GetWindowTextA(shown->m_hWnd, text, sizeof text);
        EXPECT_STREQ(text, "页面");
        EXPECT_EQ(world.PagesThatGot(UM_PAGE_ACTIVATED), std::vector<int>{inOrder ? 2 : 0});
        bar.OnUpdateCmdUI(world.frame, TRUE);
        EXPECT_TRUE(bar.Button(7).IsWindowEnabled());  // its navigation flag was kept

        // The timer makes the others, hidden and disabled, over the shown page's place.
        EXPECT_TRUE(PumpUntil([&] { return g_pagesMade == 4; }));
        EXPECT_EQ(g_pagesMade, 4);
        const CRect place = InParent(*shown);
        for (int i : {0, 1, 3}) {
            CWnd* page = bar.GetPage(i);
            ASSERT_NE(page, nullptr) << i;
            EXPECT_FALSE(page->IsWindowVisible()) << i;
            EXPECT_FALSE(page->IsWindowEnabled()) << i;
            EXPECT_EQ(InParent(*page), place) << i;
        }
        g_log.clear();
        EXPECT_EQ(bar.SendMessage(UM_PAGES_NOTIFY_1, 0, 0), 4);
        EXPECT_EQ(g_log.size(), 4u);
    }
    // Messages to every page make those not made yet first; the first page, active from the start, is made
    // shown when it is named the active one.
    World world;
    CTabControlBar& bar = world.Bar();
    bar.MakePagesLater(true);
    world.AddPages(3);
    bar.SetActivePage(0);
    EXPECT_EQ(g_pagesMade, 1);
    EXPECT_TRUE(bar.GetPage(0)->IsWindowVisible());
    EXPECT_EQ(bar.SendMessage(UM_PAGES_RELAY_1, 5, 6), 3);
    EXPECT_EQ(world.PagesThatGot(UM_PAGES_RELAY_1), (std::vector<int>{0, 1, 2}));
}

// A notice to every page makes no page: the pages made reach it at once, a page not made yet gets every
// notice sent before, in order, the moment it is made, and none twice.
TEST(TabControlBar, NoticesWaitForThePagesNotMadeYet)
{
    World world;
    CTabControlBar& bar = world.Bar();
    bar.MakePagesLater(true);
    world.AddPages(3);
    bar.SetActivePage(0);
    ASSERT_EQ(g_pagesMade, 1);
    EXPECT_EQ(bar.SendMessage(UM_PAGES_NOTIFY_1, 5, 6), 3);
    EXPECT_EQ(bar.SendMessage(UM_PAGES_NOTIFY_2, 0, 0), 3);
    EXPECT_EQ(g_pagesMade, 1);
    EXPECT_EQ(world.PagesThatGot(UM_PAGES_NOTIFY_1), std::vector<int>{0});
    EXPECT_EQ(world.PagesThatGot(UM_PAGES_NOTIFY_2), std::vector<int>{0});

    g_log.clear();
    ASSERT_NE(bar.GetPage(2), nullptr);  // in order: page 1 first
    EXPECT_EQ(g_pagesMade, 3);
    std::vector<std::pair<int, UINT>> got;
    for (const PageLog& e : g_log) {
        got.push_back({e.page, e.message});
        EXPECT_TRUE(e.wParam == 0 && e.lParam == 0);
    }
    EXPECT_EQ(got,
              (std::vector<std::pair<int, UINT>>{
                  {1, UM_PAGES_NOTIFY_1}, {1, UM_PAGES_NOTIFY_2}, {2, UM_PAGES_NOTIFY_1}, {2, UM_PAGES_NOTIFY_2}}));

    g_log.clear();
    EXPECT_EQ(bar.SendMessage(UM_PAGES_NOTIFY_3, 0, 0), 3);
    EXPECT_EQ(world.PagesThatGot(UM_PAGES_NOTIFY_3), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(world.PagesThatGot(UM_PAGES_NOTIFY_1).empty());
}

TEST(TabControlBar, NavigationFollowsTheActivePagesFlag)
{
    World world;
    CTabControlBar& bar = world.Bar();
    world.AddPages(2, 1);  // the second page takes the navigation commands
    bar.OnUpdateCmdUI(world.frame, TRUE);
    EXPECT_FALSE(bar.Button(5).IsWindowEnabled());
    EXPECT_TRUE(bar.Button(0).IsWindowEnabled());
    bar.SetActivePage(1);
    bar.OnUpdateCmdUI(world.frame, TRUE);
    for (int i = 5; i < 8; ++i) EXPECT_TRUE(bar.Button(i).IsWindowEnabled()) << i;

    g_log.clear();
    bar.SendMessage(WM_COMMAND, ID_BAR_BACK, 0);
    bar.SendMessage(WM_COMMAND, ID_BAR_FORWARD, 0);
    bar.SendMessage(WM_COMMAND, ID_BAR_HOME, 0);
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[0].message, UM_PAGE_BACK);
    EXPECT_EQ(g_log[1].message, UM_PAGE_FORWARD_NAV);
    EXPECT_EQ(g_log[2].message, UM_PAGE_HOME);
    for (const PageLog& e : g_log) EXPECT_EQ(e.page, 1);
}

TEST(TabControlBar, NoActivePageDisablesNavigation)
{
    World world;
    CTabControlBar& bar = world.Bar();
    bar.OnUpdateCmdUI(world.frame, TRUE);  // no pages at all
    for (int i = 5; i < 8; ++i) EXPECT_FALSE(bar.Button(i).IsWindowEnabled()) << i;
    g_log.clear();
    bar.SendMessage(WM_COMMAND, ID_BAR_HOME, 0);
    EXPECT_TRUE(g_log.empty());
}

TEST(TabControlBar, APageAtPosition30NeverNavigates)
{
    World world;
    CTabControlBar& bar = world.Bar();
    world.AddPages(31);
    ASSERT_EQ(bar.GetPageCount(), 31);
    EXPECT_EQ(bar.Strip().GetTabCount(), 20);  // the strip holds 20 tabs; the pages go on
    bar.SetActivePage(19);
    bar.OnUpdateCmdUI(world.frame, TRUE);
    EXPECT_TRUE(bar.Button(7).IsWindowEnabled());
    // Page 30 has no tab and no navigation slot: the strip shows no selection and nothing navigates.
    bar.SetActivePage(30);
    EXPECT_TRUE(bar.GetPage(30)->IsWindowVisible());
    bar.OnUpdateCmdUI(world.frame, TRUE);
    EXPECT_FALSE(bar.Button(7).IsWindowEnabled());
}

TEST(TabControlBar, StripAndPagesFollowThePlacement)
{
    // Places by the bar's window size (cx, cy).
    for (UINT dock : {static_cast<UINT>(FW_IDW_DOCKBAR_BOTTOM), static_cast<UINT>(FW_IDW_DOCKBAR_LEFT)}) {
        for (BOOL right : {TRUE, FALSE}) {
            World world(dock, right);
            CTabControlBar& bar = world.Bar();
            world.AddPages(2);
            world.frame->RecalcLayout();
            CRect window;
            bar.GetWindowRect(&window);
            int cx = window.Width(), cy = window.Height();
            CRect strip = InParent(bar.Strip()), page = InParent(*bar.GetPage(0));
            if (dock == FW_IDW_DOCKBAR_LEFT) {
                EXPECT_EQ(strip, CRect(CPoint(2, cy - 28), CSize(cx - 7, 24)));
                EXPECT_EQ(page, CRect(CPoint(2, 14), CSize(cx - 7, cy - 42)));
            } else if (right) {
                EXPECT_EQ(strip, CRect(CPoint(1, cy - 25), CSize(cx - 15, 23)));
                EXPECT_EQ(page, CRect(CPoint(1, -1), CSize(cx - 16, cy - 24)));
            } else {
                EXPECT_EQ(strip, CRect(CPoint(11, cy - 25), CSize(cx - 10, 23)));
                EXPECT_EQ(page, CRect(CPoint(12, -1), CSize(cx - 14, cy - 24)));
            }
        }
    }
    World world;
    CTabControlBar& bar = world.Bar();
    world.AddPages(1);
    bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
    ASSERT_TRUE(bar.IsFloating());
    CRect window;
    bar.GetWindowRect(&window);
    EXPECT_EQ(InParent(bar.Strip()), CRect(CPoint(1, window.Height() - 21), CSize(window.Width() - 1, 23)));
}

}  // namespace

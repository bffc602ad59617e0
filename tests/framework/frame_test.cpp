// Frame windows: loading from a resource id, the bar layout protocol, delayed layout at idle time, bar
// toggles by id, the command-state pass of pop-up menus, accelerators, routing to the active view and the
// first update of a new frame.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/framework.h"
#include "frame_test_res.h"
#include "test_support.h"

namespace {

// Drives a real frame window with its menu, view, document and two edge bars, mostly by sending it
// the messages Windows would send. The FrameTest fixture builds this set for each of its tests.
// Command handlers of the view, document, frame and application push their name to g_log, so a
// test can tell who took a command, while live-object counters show when frames and views free
// themselves. The log and counters are globals shared by the tests, so they are cleared first or
// compared with an earlier reading.
std::vector<std::string> g_log;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("框架测试") {}
    void OnAppCmd() { g_log.push_back("app"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    FW_ON_COMMAND(ID_CMD_APP, OnAppCmd)
    FW_ON_COMMAND(ID_APP_EXIT, OnAppExit)
FW_END_MESSAGE_MAP()

TestApp theApp;

// A bar that docks to the top or the bottom with a fixed height while it is visible.
class EdgeBar : public CWnd {
public:
    EdgeBar(bool top, int height) : m_top(top), m_height(height) {}
    // Each visible bar cuts its strip off layout->rect, so the next bar and finally the view see
    // only what is left. In a client area of height 300, a top bar of 30 takes 0 to 30 and a
    // bottom bar of 20 takes 280 to 300, leaving 30 to 280.
    LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        auto* layout = reinterpret_cast<FwSizeParentParams*>(lParam);
        ++sizeParentCount;
        // The style bit tells the bar's own state; IsWindowVisible would also answer false while
        // the parent frame is hidden. A hidden bar returns before touching the rectangle and so
        // gives up its room.
        if (!(GetStyle() & WS_VISIBLE)) return 0;
        RECT r = layout->rect;
        if (m_top) {
            r.bottom = r.top + m_height;
            layout->rect.top += m_height;
        } else {
            r.top = r.bottom - m_height;
            layout->rect.bottom -= m_height;
        }
        // Only the height is summed, so a measuring pass reports a total width of 0.
        layout->sizeTotal.cy += m_height;
        FwRepositionWindow(layout, m_hWnd, &r);
        return 0;
    }
    bool m_top;
    // Read afresh on each layout pass, so a changed height takes effect at the next one.
    int m_height;
    int sizeParentCount = 0;
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(EdgeBar, CWnd)
    FW_ON_MESSAGE(FW_WM_SIZEPARENT, OnSizeParent)
FW_END_MESSAGE_MAP()

class TestDoc : public CDocument {
    FW_DECLARE_DYNCREATE(TestDoc)
public:
    void OnDocCmd() { g_log.push_back("doc"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_IMPLEMENT_DYNCREATE(TestDoc, CDocument)
FW_BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    FW_ON_COMMAND(ID_CMD_DOC, OnDocCmd)
FW_END_MESSAGE_MAP()

int g_initialUpdates = 0;
int g_viewsAlive = 0;

class TestView : public CView {
    FW_DECLARE_DYNCREATE(TestView)
public:
    TestView() { ++g_viewsAlive; }
    ~TestView() override { --g_viewsAlive; }
    void OnDraw(CDC* dc) override { dc->TextOut(4, 4, "测试视图"); }
    // Counted so that a test can check that the view gets its first update exactly once.
    void OnInitialUpdate() override
    {
        ++g_initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnViewCmd() { g_log.push_back("view"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_IMPLEMENT_DYNCREATE(TestView, CView)
FW_BEGIN_MESSAGE_MAP(TestView, CView)
    FW_ON_COMMAND(ID_CMD_VIEW, OnViewCmd)
FW_END_MESSAGE_MAP()

int g_framesAlive = 0;

class TestFrame : public CFrameWnd {
    FW_DECLARE_DYNCREATE(TestFrame)
public:
    TestFrame() { ++g_framesAlive; }
    ~TestFrame() override { --g_framesAlive; }
    void OnMainCmd() { g_log.push_back("frame"); }
    // Handles the same id as TestDoc; the different log text shows which of the two was reached.
    void OnDocCmd() { g_log.push_back("frame:doc"); }
    // The client's own pop-up handling runs after the class library's pass and sees its result.
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
    {
        CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
        // GetMenuState answers -1 for an id the menu lacks, which has the gray bit set too, so the
        // flag means something only for the pop-up that holds ID_CMD_NONE.
        noneWasGrayedWhenOwnHandlerRan = (popup->GetMenuState(ID_CMD_NONE, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    bool noneWasGrayedWhenOwnHandlerRan = false;
    FW_DECLARE_MESSAGE_MAP()
};
FW_IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
FW_BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    FW_ON_WM_INITMENUPOPUP()
    FW_ON_COMMAND(ID_CMD_MAIN, OnMainCmd)
    FW_ON_COMMAND(ID_CMD_DOC, OnDocCmd)
FW_END_MESSAGE_MAP()

CRect ChildRect(CWnd* parent, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates; after this the result can be compared with
    // rectangles measured from the client area's corner.
    parent->ScreenToClient(&r);
    return r;
}

// The frame and its view free themselves when their windows are destroyed, while the two bars
// belong to the fixture. A test that closes the frame must set the frame pointer to null, since
// TearDown would otherwise read a freed object.
class FrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_initialUpdates = 0;
        doc = new TestDoc;
        CCreateContext context;
        // The frame creates the view itself from this runtime class, which is why the view classes
        // are declared DYNCREATE.
        context.m_pNewViewClass = FW_RUNTIME_CLASS(TestView);
        context.m_pCurrentDoc = doc;
        frame = new TestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context));
        // Idle updates and the exit command act on the application's main window, so the tests
        // that use them depend on this.
        theApp.m_pMainWnd = frame;
        frame->SetWindowPos(static_cast<HWND>(nullptr), 20, 20, 500, 400, SWP_NOZORDER);
        top = new EdgeBar(true, 30);
        bottom = new EdgeBar(false, 20);
        // The 1 by 1 rectangle is a placeholder, as the layout pass sets the real place. The ids
        // matter more: the view commands and the menu prompts find their bar by them.
        ASSERT_TRUE(top->Create(nullptr, "top", WS_VISIBLE, CRect(0, 0, 1, 1), frame, FW_IDW_TOOLBAR));
        ASSERT_TRUE(bottom->Create(nullptr, "bottom", WS_VISIBLE, CRect(0, 0, 1, 1), frame, FW_IDW_STATUS_BAR));
        // Comes after the bars exist, and before GetActiveView, because this step gives the view
        // its first update and makes it active.
        frame->InitialUpdateFrame(doc, TRUE);
        view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        // The bars' windows went with the frame, but their C++ objects remain and are deleted
        // here; a null pointer after a failed SetUp does no harm.
        delete top;
        delete bottom;
        theApp.m_pMainWnd = nullptr;
        // The main frame's end asks the program to quit; the test goes on.
        MSG msg;
        // A WM_QUIT left in the queue would end the next message loop on this thread, such as a
        // modal dialog in a later test.
        while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }
    // Sends the command as a menu would and returns the names logged, joined by commas, or an
    // empty string if no logging handler ran. A result of "doc" therefore also proves that routing
    // stopped there; had the frame run as well, it would be "doc,frame:doc".
    std::string Run(UINT id)
    {
        g_log.clear();
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        std::string all;
        for (auto& s : g_log) all += (all.empty() ? "" : ",") + s;
        return all;
    }

    TestDoc* doc = nullptr;
    TestFrame* frame = nullptr;
    EdgeBar* top = nullptr;
    EdgeBar* bottom = nullptr;
    CView* view = nullptr;
};

TEST_F(FrameTest, LoadFrameTakesTitleMenuAndAcceleratorsFromOneId)
{
    EXPECT_EQ(frame->m_strTitle, CString("行情测试"));
    EXPECT_NE(frame->m_hMenuDefault, nullptr);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->m_hMenuDefault);
    EXPECT_NE(frame->m_hAccelTable, nullptr);
    // The add-to-title style puts the document's name first.
    EXPECT_TRUE(frame->GetStyle() & FWS_ADDTOTITLE);
    doc->SetTitle("上证");
    EXPECT_EQ(frame->GetWindowText(), CString("上证 - 行情测试"));
    // The view of the context was made as the first pane, got its first update once and became active.
    EXPECT_EQ(view->GetDlgCtrlID(), FW_IDW_PANE_FIRST);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(g_initialUpdates, 1);
    EXPECT_TRUE(frame->IsWindowVisible());
}

// A failed LoadFrame deletes the frame object, so the counter falls back to its earlier value and
// the pointer must not be used or deleted afterwards.
TEST(FrameLoad, AFrameWithoutMenuFailsBeforeAnyWindowAndDeletesItself)
{
    int before = g_framesAlive;
    auto* frame = new TestFrame;
    EXPECT_FALSE(frame->LoadFrame(IDR_NOMENU));
    EXPECT_EQ(g_framesAlive, before);
}

TEST_F(FrameTest, BarsTakeTheirEdgesAndTheViewGetsTheRest)
{
    CRect client;
    frame->GetClientRect(&client);
    frame->RecalcLayout();
    EXPECT_EQ(ChildRect(frame, top), CRect(0, 0, client.right, 30));
    EXPECT_EQ(ChildRect(frame, bottom), CRect(0, client.bottom - 20, client.right, client.bottom));
    EXPECT_EQ(ChildRect(frame, view), CRect(0, 30, client.right, client.bottom - 20));

    // Resizing the frame lays it out again.
    frame->SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 600, 450, SWP_NOMOVE | SWP_NOZORDER);
    frame->GetClientRect(&client);
    EXPECT_EQ(ChildRect(frame, view), CRect(0, 30, client.right, client.bottom - 20));

    // Measuring changes nothing on the screen.
    CRect free;
    frame->RepositionBars(0, 0xFFFF, FW_IDW_PANE_FIRST, FW_REPOS_QUERY, &free, nullptr, TRUE);
    EXPECT_EQ(free, CRect(0, 30, client.right, client.bottom - 20));
    CRect total;
    // With the last argument FALSE the query reports the room the bars need instead of the room
    // left over: 30 + 20 = 50 high.
    frame->RepositionBars(0, 0xFFFF, FW_IDW_PANE_FIRST, FW_REPOS_QUERY, &total, nullptr, FALSE);
    EXPECT_EQ(total, CRect(0, 0, 0, 50));
}

TEST_F(FrameTest, DelayedLayoutWaitsForTheIdleUpdate)
{
    frame->RecalcLayout();
    CRect before = ChildRect(frame, view);
    // Changing the member alone moves nothing; the view must stay at 30 until the idle pass lays
    // out again.
    top->m_height = 50;
    frame->DelayRecalcLayout();
    EXPECT_TRUE(frame->IsLayoutPending());
    EXPECT_EQ(ChildRect(frame, view), before);
    // The application's idle time sends the update to the main window.
    theApp.OnIdle(0);
    EXPECT_FALSE(frame->IsLayoutPending());
    EXPECT_EQ(ChildRect(frame, view).top, 50);
}

class FloatingFrame : public CFrameWnd {
public:
    LRESULT OnIdle(WPARAM, LPARAM)
    {
        ++count;
        return 0;
    }
    // The object lives on the test's stack, so the frame's usual deletion of itself must not
    // happen.
    void PostNcDestroy() override {}
    int count = 0;
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(FloatingFrame, CFrameWnd)
    FW_ON_MESSAGE(FW_WM_IDLEUPDATECMDUI, OnIdle)
FW_END_MESSAGE_MAP()

TEST_F(FrameTest, IdleUpdateReachesFloatingWindowsTheFrameOwns)
{
    FloatingFrame floating;
    // For a pop-up window the handle passed as parent becomes its owner, which is the link the
    // idle update follows here.
    ASSERT_TRUE(floating.CreateEx(WS_EX_TOOLWINDOW, nullptr, "浮动", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 60,
                                  frame->m_hWnd, nullptr));
    theApp.OnIdle(0);
    EXPECT_EQ(floating.count, 1);
    floating.DestroyWindow();
}

TEST_F(FrameTest, BarCommandsToggleTheBarWithThatId)
{
    frame->RecalcLayout();
    CRect client;
    frame->GetClientRect(&client);
    // The frame toggles the bar itself without any of the logging handlers, hence the empty log.
    EXPECT_EQ(Run(ID_VIEW_STATUS_BAR), "");
    EXPECT_FALSE(bottom->IsWindowVisible());
    EXPECT_EQ(ChildRect(frame, view).bottom, client.bottom);  // the view took the bar's room at once

    // The menu shows the bar's state.
    CMenu* viewMenu = CMenu::FromHandle(::GetSubMenu(frame->m_hMenuDefault, 1));
    // The lParam holds the pop-up's position in its low word; the zero high word says it is not
    // the system menu.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(viewMenu->m_hMenu), 1);
    EXPECT_FALSE(viewMenu->GetMenuState(ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(viewMenu->GetMenuState(ID_VIEW_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);

    Run(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(bottom->IsWindowVisible());
    EXPECT_EQ(ChildRect(frame, view).bottom, client.bottom - 20);

    // Without such a bar the toggle is disabled (no handler takes it).
    bottom->DestroyWindow();
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(viewMenu->m_hMenu), 1);
    EXPECT_TRUE(viewMenu->GetMenuState(ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(FrameTest, CommandsReachViewDocumentFrameThenApplication)
{
    EXPECT_EQ(Run(ID_CMD_VIEW), "view");
    EXPECT_EQ(Run(ID_CMD_DOC), "doc");  // the document before the frame that handles the same id
    EXPECT_EQ(Run(ID_CMD_MAIN), "frame");
    EXPECT_EQ(Run(ID_CMD_APP), "app");
    EXPECT_EQ(Run(ID_CMD_NONE), "");
    // Without an active view the frame answers for the document's command.
    frame->SetActiveView(nullptr);
    EXPECT_EQ(Run(ID_CMD_DOC), "frame:doc");
    // The document is reached through the active view, so both drop out together, and no other
    // class handles the view's command.
    EXPECT_EQ(Run(ID_CMD_VIEW), "");
}

TEST_F(FrameTest, PopupMenusAreUpdatedBeforeTheFramesOwnHandler)
{
    CMenu* popup = CMenu::FromHandle(::GetSubMenu(frame->m_hMenuDefault, 2));
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), 2);
    EXPECT_TRUE(frame->noneWasGrayedWhenOwnHandlerRan);
    for (UINT id : {ID_CMD_VIEW, ID_CMD_DOC, ID_CMD_MAIN, ID_CMD_APP})
        EXPECT_FALSE(popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_TRUE(popup->GetMenuState(ID_CMD_NONE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(FrameTest, AcceleratorsOfTheFrameTranslateKeysPressedInTheView)
{
    g_log.clear();
    // The message is built by hand and never queued. A translated key sends its command before
    // PreTranslateMessage returns, so the log can be read straight away; FALSE for F9 means the
    // key would go on to normal dispatch.
    MSG msg = {};
    msg.hwnd = view->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F5;
    msg.lParam = 1;
    EXPECT_TRUE(theApp.PreTranslateMessage(&msg));
    msg.wParam = VK_F6;
    EXPECT_TRUE(theApp.PreTranslateMessage(&msg));
    msg.wParam = VK_F9;
    EXPECT_FALSE(theApp.PreTranslateMessage(&msg));
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "view");
    EXPECT_EQ(g_log[1], "frame");
}

TEST_F(FrameTest, MenuPromptsGoToTheStatusBar)
{
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_CMD_VIEW, MF_STRING),
                       reinterpret_cast<LPARAM>(frame->m_hMenuDefault));
    EXPECT_EQ(bottom->GetWindowText(), CString("视图命令的提示"));
    // Flags of 0xFFFF with a null menu handle are how Windows reports that the menu was closed,
    // which brings back the idle text.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(bottom->GetWindowText(), CString("就绪"));
}

TEST_F(FrameTest, ClosingTheMainFrameClosesTheDocumentAndFreesFrameAndView)
{
    int frames = g_framesAlive;
    int views = g_viewsAlive;
    // SendMessage returns only after the frame is gone, so from here on the checks use the
    // counters and never the object.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_framesAlive, frames - 1);
    EXPECT_EQ(g_viewsAlive, views - 1);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    frame = nullptr;
}

TEST_F(FrameTest, TheApplicationsExitIsEnabledAndClosesTheMainFrame)
{
    CMenu* system = CMenu::FromHandle(::GetSubMenu(frame->m_hMenuDefault, 0));
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system->m_hMenu), 0);
    EXPECT_FALSE(system->GetMenuState(ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED);
    const int frames = g_framesAlive;
    // Run uses the frame only to send the command and afterwards reads just the log, so the frame
    // may be freed during the call.
    Run(ID_APP_EXIT);
    EXPECT_EQ(g_framesAlive, frames - 1);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    frame = nullptr;
    // Without a main window the command does nothing.
    theApp.OnAppExit();
}

// ----- a form view: a child dialog from a template, with data exchange -----

class NameForm : public CFormView {
    FW_DECLARE_DYNCREATE(NameForm)
public:
    NameForm() : CFormView(IDD_FORM) {}
    // One function serves both directions: the first update copies name to the control, and
    // UpdateData(TRUE) copies the control back to name.
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_FORM_NAME, name); }
    CString name = "上证指数";
};
FW_IMPLEMENT_DYNCREATE(NameForm, CFormView)

TEST(FormView, TheFormIsTheTemplatesDialogAndExchangesData)
{
    auto* doc = new TestDoc;
    CCreateContext context;
    context.m_pNewViewClass = FW_RUNTIME_CLASS(NameForm);
    context.m_pCurrentDoc = doc;
    auto* frame = new TestFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
    frame->InitialUpdateFrame(doc, TRUE);
    auto* form = dynamic_cast<NameForm*>(frame->GetActiveView());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetDlgCtrlID(), FW_IDW_PANE_FIRST);
    EXPECT_EQ(form->GetDocument(), doc);
    EXPECT_EQ(form->GetParent(), frame);
    // The first update filled the controls.
    CString text;
    form->GetDlgItemText(IDC_FORM_NAME, text);
    EXPECT_EQ(text, CString("上证指数"));
    form->SetDlgItemText(IDC_FORM_NAME, "深证成指");
    EXPECT_TRUE(form->UpdateData(TRUE));
    EXPECT_EQ(form->name, CString("深证成指"));
    // The frame gives the form the room left by the bars.
    CRect client, rect;
    frame->GetClientRect(&client);
    form->GetWindowRect(&rect);
    frame->ScreenToClient(&rect);
    // This frame has no bars, so the form fills the whole client area.
    EXPECT_EQ(rect, client);
    // Keys in the form's fields are dialog keys (Tab moves between them); the frame's accelerators come first.
    MSG tab = {form->GetDlgItem(IDC_FORM_NAME)->m_hWnd, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    EXPECT_TRUE(theApp.PreTranslateMessage(&tab));
    // Cleared after Tab, so the log checked below holds only what F6 caused.
    g_log.clear();
    MSG f6 = {form->GetDlgItem(IDC_FORM_NAME)->m_hWnd, WM_KEYDOWN, VK_F6, 1, 0, {0, 0}};
    EXPECT_TRUE(theApp.PreTranslateMessage(&f6));
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame"}));
    frame->DestroyWindow();
    MSG msg;
    // This test does not use the fixture, so it has to remove the quit message itself.
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

}  // namespace

// The MDI frame: views opened by template in child frames, the menu bar following the active child and
// returning with the last one, the command route through the active child, template accelerators, and
// activation reaching the views.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/framework.h"
#include "framework/mdi.h"
#include "framework/toolbar.h"
#include "frame_test_res.h"
#include "test_support.h"

namespace {

std::vector<std::string> g_log;

std::string Joined()
{
    std::string all;
    for (auto& s : g_log) all += (all.empty() ? "" : ",") + s;
    return all;
}

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("多窗口测试") {}
    void OnAppCmd() { g_log.push_back("app"); }
    void OnMainCmd() { g_log.push_back("app:main"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    FW_ON_COMMAND(ID_CMD_APP, OnAppCmd)
    FW_ON_COMMAND(ID_CMD_MAIN, OnMainCmd)
    FW_ON_COMMAND(ID_FILE_NEW, OnFileNew)
FW_END_MESSAGE_MAP()

TestApp theApp;

class ComDoc : public CDocument {
    FW_DECLARE_DYNCREATE(ComDoc)
public:
    void OnDocCmd() { g_log.push_back("doc"); }
    void OnChildCmd() { g_log.push_back("doc:child"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_IMPLEMENT_DYNCREATE(ComDoc, CDocument)
FW_BEGIN_MESSAGE_MAP(ComDoc, CDocument)
    FW_ON_COMMAND(ID_CMD_DOC, OnDocCmd)
FW_END_MESSAGE_MAP()

class NamedView : public CView {
    FW_DECLARE_DYNAMIC(NamedView)
public:
    virtual const char* Name() const = 0;
    void OnDraw(CDC* dc) override { dc->TextOut(8, 8, Name()); }
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override
    {
        g_log.push_back(std::string(activate ? "+" : "-") + Name());
        CView::OnActivateView(activate, activated, deactivated);
    }
    void OnViewCmd() { g_log.push_back(std::string("view:") + Name()); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_IMPLEMENT_DYNAMIC(NamedView, CView)
FW_BEGIN_MESSAGE_MAP(NamedView, CView)
    FW_ON_COMMAND(ID_CMD_VIEW, OnViewCmd)
    FW_ON_COMMAND(ID_GRID_ONLY, OnViewCmd)
FW_END_MESSAGE_MAP()

class GridView : public NamedView {
    FW_DECLARE_DYNCREATE(GridView)
public:
    const char* Name() const override { return "grid"; }
};
FW_IMPLEMENT_DYNCREATE(GridView, NamedView)

class TextView : public NamedView {
    FW_DECLARE_DYNCREATE(TextView)
public:
    const char* Name() const override { return "text"; }
};
FW_IMPLEMENT_DYNCREATE(TextView, NamedView)

class ChildFrame : public CMDIChildWnd {
    FW_DECLARE_DYNCREATE(ChildFrame)
public:
    void OnChildCmd() { g_log.push_back("child"); }
    void OnDocCmd() { g_log.push_back("child:doc"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_IMPLEMENT_DYNCREATE(ChildFrame, CMDIChildWnd)
FW_BEGIN_MESSAGE_MAP(ChildFrame, CMDIChildWnd)
    FW_ON_COMMAND(ID_CMD_CHILD, OnChildCmd)
    FW_ON_COMMAND(ID_CMD_DOC, OnDocCmd)
FW_END_MESSAGE_MAP()

class MainFrame : public CMDIFrameWnd {
public:
    void OnMainCmd() { g_log.push_back("main"); }
    void OnChildCmd() { g_log.push_back("main:child"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
    FW_ON_COMMAND(ID_CMD_MAIN, OnMainCmd)
    FW_ON_COMMAND(ID_CMD_CHILD, OnChildCmd)
FW_END_MESSAGE_MAP()

CMultiDocTemplate* g_grid = nullptr;
CMultiDocTemplate* g_text = nullptr;

class MdiTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_grid = new CMultiDocTemplate(IDR_GRIDTYPE, FW_RUNTIME_CLASS(ComDoc), FW_RUNTIME_CLASS(ChildFrame),
                                       FW_RUNTIME_CLASS(GridView));
        g_text = new CMultiDocTemplate(IDR_TEXTTYPE, FW_RUNTIME_CLASS(ComDoc), FW_RUNTIME_CLASS(ChildFrame),
                                       FW_RUNTIME_CLASS(TextView));
        theApp.AddDocTemplate(g_grid);
        theApp.AddDocTemplate(g_text);
    }
    void SetUp() override
    {
        g_log.clear();
        main = new MainFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        theApp.m_pMainWnd = main;
        main->SetWindowPos(static_cast<HWND>(nullptr), 10, 10, 640, 480, SWP_NOZORDER);
        main->ShowWindow(SW_SHOW);
        main->UpdateWindow();
    }
    void TearDown() override
    {
        if (theApp.m_pMainWnd) main->DestroyWindow();
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }
    static CView* ViewOf(CDocument* doc) { return doc && !doc->GetViews().empty() ? doc->GetViews().front() : nullptr; }
    static CMDIChildWnd* FrameOf(CDocument* doc)
    {
        CView* view = ViewOf(doc);
        return view ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
    }
    std::string Run(UINT id)
    {
        g_log.clear();
        main->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return Joined();
    }
    HMENU MenuBar() const { return ::GetMenu(main->m_hWnd); }

    MainFrame* main = nullptr;
};

TEST_F(MdiTest, TemplatesOpenTheirViewsAndTheMenuFollowsTheActiveChild)
{
    EXPECT_EQ(MenuBar(), main->m_hMenuDefault);
    ASSERT_NE(g_grid->m_hMenuShared, nullptr);
    CString name;
    EXPECT_TRUE(g_grid->GetDocString(name, CDocTemplate::docName));
    EXPECT_EQ(name, CString("Grid"));

    CDocument* gridDoc = g_grid->OpenDocumentFile(nullptr);
    ASSERT_NE(gridDoc, nullptr);
    EXPECT_TRUE(dynamic_cast<GridView*>(ViewOf(gridDoc)));
    EXPECT_EQ(gridDoc->GetTitle(), CString("Grid1"));
    EXPECT_EQ(main->MDIGetActive(), FrameOf(gridDoc));
    EXPECT_EQ(MenuBar(), g_grid->m_hMenuShared);

    CDocument* textDoc = g_text->OpenDocumentFile(nullptr);
    ASSERT_NE(textDoc, nullptr);
    EXPECT_TRUE(dynamic_cast<TextView*>(ViewOf(textDoc)));
    EXPECT_EQ(main->MDIGetActive(), FrameOf(textDoc));
    EXPECT_EQ(MenuBar(), g_text->m_hMenuShared);

    // Activating the other child swaps the menu back, and the activation reaches both views.
    g_log.clear();
    main->MDIActivate(FrameOf(gridDoc));
    EXPECT_EQ(MenuBar(), g_grid->m_hMenuShared);
    EXPECT_EQ(Joined(), "-text,+grid");

    // Closing one child leaves the other's menu; closing the last brings the frame's own menu back.
    FrameOf(gridDoc)->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->MDIGetActive(), FrameOf(textDoc));
    EXPECT_EQ(MenuBar(), g_text->m_hMenuShared);
    EXPECT_EQ(g_grid->GetDocuments().size(), 0u);  // the document went with its only view
    FrameOf(textDoc)->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_EQ(MenuBar(), main->m_hMenuDefault);
    // The shared menus still belong to their templates.
    EXPECT_TRUE(::IsMenu(g_grid->m_hMenuShared));
    EXPECT_TRUE(::IsMenu(g_text->m_hMenuShared));
}

TEST_F(MdiTest, CommandsRouteViewDocumentChildMainApplication)
{
    // Each level answers one command; the same command at two levels goes to the earlier one.
    EXPECT_EQ(Run(ID_CMD_VIEW), "");  // no child yet: nobody below the main frame
    EXPECT_EQ(Run(ID_CMD_CHILD), "main:child");
    EXPECT_EQ(Run(ID_CMD_MAIN), "main");
    EXPECT_EQ(Run(ID_CMD_APP), "app");

    CDocument* doc = g_grid->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Run(ID_CMD_VIEW), "view:grid");
    EXPECT_EQ(Run(ID_CMD_DOC), "doc");      // the document before the child frame
    EXPECT_EQ(Run(ID_CMD_CHILD), "child");  // the child frame before the main frame
    EXPECT_EQ(Run(ID_CMD_MAIN), "main");    // the main frame before the application
    EXPECT_EQ(Run(ID_CMD_APP), "app");
    EXPECT_EQ(Run(ID_CMD_NONE), "");

    // The menu pass of the shared menu sees the whole route: the view's command is on, the rest off.
    HMENU popup = ::GetSubMenu(MenuBar(), 1);
    main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 1);
    EXPECT_FALSE(::GetMenuState(popup, ID_GRID_ONLY, MF_BYCOMMAND) & MF_GRAYED);
    HMENU window = ::GetSubMenu(MenuBar(), 2);
    main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 2);
    EXPECT_FALSE(::GetMenuState(window, ID_WINDOW_CASCADE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MdiTest, TemplateAndFrameAcceleratorsWorkFromTheView)
{
    CDocument* doc = g_grid->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    MSG msg = {};
    msg.hwnd = ViewOf(doc)->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.lParam = 1;
    g_log.clear();
    msg.wParam = VK_F7;  // the grid template's table
    EXPECT_TRUE(theApp.PreTranslateMessage(&msg));
    msg.wParam = VK_F6;  // the main frame's table
    EXPECT_TRUE(theApp.PreTranslateMessage(&msg));
    EXPECT_EQ(Joined(), "view:grid,main");

    // A text child has no F7: the key is not a command there.
    CDocument* text = g_text->OpenDocumentFile(nullptr);
    ASSERT_NE(text, nullptr);
    msg.hwnd = ViewOf(text)->m_hWnd;
    msg.wParam = VK_F7;
    EXPECT_FALSE(theApp.PreTranslateMessage(&msg));
}

TEST_F(MdiTest, ClickingAViewMakesItTheActiveViewOfItsFrame)
{
    CDocument* doc = g_grid->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* frame = FrameOf(doc);
    CCreateContext context;
    context.m_pNewViewClass = FW_RUNTIME_CLASS(TextView);
    context.m_pCurrentDoc = doc;
    auto* second = dynamic_cast<CView*>(frame->CreateView(&context, FW_IDW_PANE_FIRST + 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(doc->GetViewCount(), 2);
    EXPECT_EQ(frame->GetActiveView(), ViewOf(doc));
    g_log.clear();
    second->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main->m_hWnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(frame->GetActiveView(), second);
    EXPECT_EQ(Joined(), "-grid,+text");
    EXPECT_EQ(Run(ID_CMD_VIEW), "view:text");
}

TEST_F(MdiTest, FileNewOfTheApplicationOpensTheFirstTemplate)
{
    Run(ID_FILE_NEW);
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(dynamic_cast<GridView*>(child->GetActiveView()));
}

TEST_F(MdiTest, ClosingTheMainFrameClosesEveryChildAndDocument)
{
    ASSERT_NE(g_grid->OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(g_text->OpenDocumentFile(nullptr), nullptr);
    main->SendMessage(WM_CLOSE);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(g_grid->GetDocuments().size(), 0u);
    EXPECT_EQ(g_text->GetDocuments().size(), 0u);
}

// The bars' idle pass asks the MDI client its active child once, however many buttons route their states
// through it; the next pass asks again and follows the child opened between them.
int g_activeQuestions = 0;
HWND g_client = nullptr;
LRESULT CALLBACK CountActiveQuestions(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->hwnd == g_client && call->message == WM_MDIGETACTIVE) ++g_activeQuestions;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MdiTest, TheIdlePassAsksTheActiveChildOnceForAllButtons)
{
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(main));
    const UINT ids[] = {ID_CMD_VIEW, ID_CMD_DOC, ID_CMD_CHILD, ID_CMD_MAIN, ID_CMD_APP, ID_CMD_NONE};
    ASSERT_TRUE(bar.SetButtons(ids, 6));
    main->RecalcLayout();
    auto enabled = [&bar](UINT id) { return (::SendMessageA(bar.m_hWnd, TB_GETSTATE, id, 0) & TBSTATE_ENABLED) != 0; };
    // Every message sent to the client passes the thread's hook first.
    g_client = main->m_hWndMDIClient;
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, &CountActiveQuestions, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    struct Unhook {
        HHOOK hook;
        ~Unhook() { ::UnhookWindowsHookEx(hook); }
    } unhook{hook};
    g_activeQuestions = 0;
    theApp.OnIdle(0);
    EXPECT_EQ(g_activeQuestions, 1);
    EXPECT_FALSE(enabled(ID_CMD_VIEW));  // no child: no view answers
    EXPECT_TRUE(enabled(ID_CMD_MAIN));
    EXPECT_FALSE(enabled(ID_CMD_NONE));

    ASSERT_NE(g_grid->OpenDocumentFile(nullptr), nullptr);
    g_activeQuestions = 0;
    theApp.OnIdle(0);
    EXPECT_EQ(g_activeQuestions, 1);
    EXPECT_TRUE(enabled(ID_CMD_VIEW));  // the child opened since the last pass
    EXPECT_TRUE(enabled(ID_CMD_DOC));
    // Outside the pass every question goes to the client.
    main->MDIGetActive();
    main->MDIGetActive();
    EXPECT_EQ(g_activeQuestions, 3);
    bar.DestroyWindow();
}

}  // namespace

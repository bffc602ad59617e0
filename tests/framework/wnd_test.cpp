// Windows of the class library: handle map, creation, message maps, command routing with command-state
// updates, reflection of notifications to controls, owner-drawn menus and exceptions in handlers.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/menu.h"
#include "framework/wnd.h"
#include "framework_test_res.h"
#include "test_support.h"

namespace {

std::vector<std::string> g_log;

// ----- routing: main frame -> child frame -> view -> document -> child frame -> main frame -> application -----

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("框架测试") {}
    void OnAppCmd() { g_log.push_back("app"); }
    void OnMainCmd() { g_log.push_back("app:main"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    FW_ON_COMMAND(ID_CMD_APP, OnAppCmd)
    FW_ON_COMMAND(ID_CMD_MAIN, OnMainCmd)
FW_END_MESSAGE_MAP()

TestApp theApp;

class TestDocument : public CCmdTarget {
public:
    void OnDocCmd() { g_log.push_back("doc"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TestDocument, CCmdTarget)
    FW_ON_COMMAND(ID_CMD_DOC, OnDocCmd)
FW_END_MESSAGE_MAP()

class TestView : public CWnd {
public:
    TestDocument* document = nullptr;
    CCmdTarget* GetCommandRouteLast() const override { return document; }
    void OnViewCmd() { g_log.push_back("view"); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnDisabledCmd() { g_log.push_back("disabled ran"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TestView, CWnd)
    FW_ON_COMMAND(ID_CMD_VIEW, OnViewCmd)
    FW_ON_UPDATE_COMMAND_UI(ID_CMD_CHECKED, OnUpdateChecked)
    FW_ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, OnUpdateDisabled)
    FW_ON_COMMAND(ID_CMD_DISABLED, OnDisabledCmd)
FW_END_MESSAGE_MAP()

class TestChildFrame : public CWnd {
public:
    TestView* activeView = nullptr;
    CCmdTarget* GetCommandRouteFirst() const override { return activeView; }
    void OnViewCmd() { g_log.push_back("child:view"); }
    void OnDocCmd() { g_log.push_back("child:doc"); }
    void OnChildCmd() { g_log.push_back("child"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TestChildFrame, CWnd)
    FW_ON_COMMAND(ID_CMD_VIEW, OnViewCmd)
    FW_ON_COMMAND(ID_CMD_DOC, OnDocCmd)
    FW_ON_COMMAND(ID_CMD_CHILD, OnChildCmd)
FW_END_MESSAGE_MAP()

class TestMainFrame : public CWnd {
public:
    TestChildFrame* activeChild = nullptr;
    CCmdTarget* GetCommandRouteFirst() const override { return activeChild; }
    void OnChildCmd() { g_log.push_back("main:child"); }
    void OnMainCmd() { g_log.push_back("main"); }
    void OnRangeCmd(UINT id) { g_log.push_back("range " + std::to_string(id)); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TestMainFrame, CWnd)
    FW_ON_COMMAND(ID_CMD_CHILD, OnChildCmd)
    FW_ON_COMMAND(ID_CMD_MAIN, OnMainCmd)
    FW_ON_COMMAND_RANGE(33000, 33009, OnRangeCmd)
FW_END_MESSAGE_MAP()

class RoutingTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "主窗口", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(child.Create(nullptr, "子窗口", WS_VISIBLE, CRect(0, 0, 300, 200), &main, 1));
        ASSERT_TRUE(view.Create(nullptr, "视图", WS_VISIBLE, CRect(0, 0, 200, 100), &child, 2));
        main.activeChild = &child;
        child.activeView = &view;
        view.document = &document;
        theApp.m_pMainWnd = &main;
    }
    void TearDown() override
    {
        theApp.m_pMainWnd = nullptr;
        main.DestroyWindow();
    }
    std::string Run(UINT id)
    {
        g_log.clear();
        main.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        std::string all;
        for (auto& s : g_log) all += (all.empty() ? "" : ",") + s;
        return all;
    }

    TestMainFrame main;
    TestChildFrame child;
    TestView view;
    TestDocument document;
};

TEST_F(RoutingTest, CommandsFollowTheFrameViewDocumentOrder)
{
    EXPECT_EQ(Run(ID_CMD_VIEW), "view");    // the view before its frame
    EXPECT_EQ(Run(ID_CMD_DOC), "doc");      // the document before the frames
    EXPECT_EQ(Run(ID_CMD_CHILD), "child");  // the child frame before the main frame
    EXPECT_EQ(Run(ID_CMD_MAIN), "main");    // the main frame before the application
    EXPECT_EQ(Run(ID_CMD_APP), "app");      // the application last
    EXPECT_EQ(Run(ID_CMD_NONE), "");
    EXPECT_EQ(Run(33004), "range 33004");

    // Without an active view the document is out of the route and the child frame answers.
    child.activeView = nullptr;
    EXPECT_EQ(Run(ID_CMD_DOC), "child:doc");
    EXPECT_EQ(Run(ID_CMD_VIEW), "child:view");
}

TEST_F(RoutingTest, UpdatePassDisablesItemsWithoutHandler)
{
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    CMenu* popup = bar.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);

    FwUpdateMenuCmdUI(&main, popup, TRUE);
    auto state = [&](UINT id) { return popup->GetMenuState(id, MF_BYCOMMAND); };
    for (UINT id : {ID_CMD_VIEW, ID_CMD_DOC, ID_CMD_CHILD, ID_CMD_MAIN, ID_CMD_APP})
        EXPECT_FALSE(state(id) & MF_GRAYED) << id;
    EXPECT_TRUE(state(ID_CMD_NONE) & MF_GRAYED);      // no handler anywhere on the route
    EXPECT_FALSE(state(ID_CMD_CHECKED) & MF_GRAYED);  // an update handler manages the item, even one that only checks
    EXPECT_TRUE(state(ID_CMD_CHECKED) & MF_CHECKED);
    EXPECT_TRUE(state(ID_CMD_DISABLED) & MF_GRAYED);  // disabled by its update handler

    // Without auto-disabling, untouched items keep their state.
    popup->EnableMenuItem(ID_CMD_NONE, MF_BYCOMMAND | MF_ENABLED);
    FwUpdateMenuCmdUI(&main, popup, FALSE);
    EXPECT_FALSE(state(ID_CMD_NONE) & MF_GRAYED);

    // A command its update handler disables is refused when it arrives anyway (an accelerator).
    EXPECT_EQ(Run(ID_CMD_DISABLED), "");
    bar.DestroyMenu();
}

// ----- handle map, creation and destruction -----

int g_created = 0;
int g_postNcDestroy = 0;

class SelfDeletingWnd : public CWnd {
public:
    int OnCreate(LPCREATESTRUCTA)
    {
        ++g_created;
        return 0;
    }
    void PostNcDestroy() override
    {
        ++g_postNcDestroy;
        delete this;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(SelfDeletingWnd, CWnd)
    FW_ON_WM_CREATE()
FW_END_MESSAGE_MAP()

class RefusingWnd : public CWnd {
public:
    int OnCreate(LPCREATESTRUCTA) { return -1; }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(RefusingWnd, CWnd)
    FW_ON_WM_CREATE()
FW_END_MESSAGE_MAP()

TEST(WndHandleMap, CreateAttachesFromTheFirstMessageAndDestroyDetaches)
{
    g_created = g_postNcDestroy = 0;
    auto* wnd = new SelfDeletingWnd;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "临时", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(g_created, 1);  // WM_CREATE reached the map
    HWND h = wnd->m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(h), wnd);
    EXPECT_EQ(CWnd::FromHandle(h), wnd);
    ::DestroyWindow(h);
    EXPECT_EQ(g_postNcDestroy, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);

    RefusingWnd refused;
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(refused.m_hWnd, nullptr);
}

TEST(WndHandleMap, TemporaryWrappersAndSubclassing)
{
    HWND plain = CreateWindowA("STATIC", "行情", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandle(plain), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(temp->GetWindowText(), "行情");
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(plain));  // dropping a temporary wrapper keeps the window

    CWnd owned;
    ASSERT_TRUE(owned.SubclassWindow(plain));
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), &owned);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(plain, GWLP_WNDPROC)), &FwWindowProc);
    owned.SetWindowText("分时");  // still works through the previous procedure
    EXPECT_EQ(owned.GetWindowText(), "分时");
    EXPECT_EQ(owned.UnsubclassWindow(), plain);
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(plain, GWLP_WNDPROC)), &FwWindowProc);
    DestroyWindow(plain);
}

// ----- reflection -----

class ReflectingButton : public CWnd {
public:
    int clicks = 0;
    int focusEvents = 0;
    bool passFocusOn = true;
    void OnClicked() { ++clicks; }
    BOOL OnSetFocusEx(UINT)
    {
        ++focusEvents;
        return !passFocusOn;
    }
    HBRUSH CtlColor(CDC* dc, UINT)
    {
        dc->SetTextColor(RGB(255, 0, 0));
        return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(ReflectingButton, CWnd)
    FW_ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    FW_ON_CONTROL_REFLECT_EX(BN_SETFOCUS, OnSetFocusEx)
    FW_ON_WM_CTLCOLOR_REFLECT()
FW_END_MESSAGE_MAP()

class ParentWnd : public CWnd {
public:
    int parentClicks = 0;
    int parentFocus = 0;
    int parentCtlColor = 0;
    void OnButtonClicked() { ++parentClicks; }
    void OnButtonFocus() { ++parentFocus; }
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT)
    {
        ++parentCtlColor;
        return nullptr;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
    FW_ON_BN_CLICKED(IDC_BUTTON, OnButtonClicked)
    FW_ON_CONTROL(BN_SETFOCUS, IDC_BUTTON, OnButtonFocus)
    FW_ON_WM_CTLCOLOR()
FW_END_MESSAGE_MAP()

TEST(Reflection, ButtonClickIsHandledInTheButtonsOwnMap)
{
    ParentWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "父窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr));
    ReflectingButton button;
    ASSERT_TRUE(button.CreateEx(0, "BUTTON", "确定", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_NOTIFY,
                                CRect(10, 10, 110, 40), &parent, IDC_BUTTON));

    // A real click: the button notifies its parent, whose dispatch hands the notification to the button.
    button.SendMessage(BM_CLICK);
    EXPECT_TRUE(PumpUntil([&] { return button.clicks == 1; }));
    EXPECT_EQ(parent.parentClicks, 0);

    // An _EX handler that declines passes the notification on to the parent.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUTTON, BN_SETFOCUS), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_GE(button.focusEvents, 1);
    EXPECT_GE(parent.parentFocus, 1);
    button.passFocusOn = false;
    int before = parent.parentFocus;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUTTON, BN_SETFOCUS), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(parent.parentFocus, before);

    // Colours: the control's reflected handler answers; the parent's is not asked.
    HDC dc = GetDC(button.m_hWnd);
    LRESULT brush =
        parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
    ReleaseDC(button.m_hWnd, dc);
    EXPECT_EQ(parent.parentCtlColor, 0);
    parent.DestroyWindow();
}

// ----- owner-drawn menus -----

class OwnerDrawMenu : public CMenu {
public:
    int measured = 0;
    int drawn = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        ++measured;
        mis->itemWidth = 120;
        mis->itemHeight = 21;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++drawn; }
};

TEST(OwnerDrawMenus, MeasureAndDrawReachTheMenuObject)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "菜单", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    OwnerDrawMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_OWNERDRAW, 500, reinterpret_cast<const char*>(static_cast<UINT_PTR>(0x1234)));
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    bar.AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "行情");
    frame.SetMenu(&bar);

    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemID = 500;
    mis.itemData = 0x1234;
    frame.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    EXPECT_EQ(popup.measured, 1);
    EXPECT_EQ(mis.itemWidth, 120u);
    EXPECT_EQ(mis.itemHeight, 21u);

    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemID = 500;
    dis.hwndItem = reinterpret_cast<HWND>(popup.m_hMenu);
    dis.hDC = GetDC(frame.m_hWnd);
    frame.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    ReleaseDC(frame.m_hWnd, dis.hDC);
    EXPECT_EQ(popup.drawn, 1);

    EXPECT_EQ(CMenu::FromHandlePermanent(popup.m_hMenu), &popup);
    frame.SetMenu(nullptr);
    bar.RemoveMenu(0, MF_BYPOSITION);  // the popup object destroys its own menu
    frame.DestroyWindow();
}

// ----- exceptions stay inside the window procedure -----

class ThrowingWnd : public CWnd {
public:
    LRESULT OnThrowFile(WPARAM, LPARAM)
    {
        FwThrowFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "Scheme.dat");
    }
    LRESULT OnThrowStd(WPARAM, LPARAM) { throw std::runtime_error("bad state"); }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(ThrowingWnd, CWnd)
    FW_ON_MESSAGE(WM_APP + 1, OnThrowFile)
    FW_ON_MESSAGE(WM_APP + 2, OnThrowStd)
FW_END_MESSAGE_MAP()

TEST(WindowProcedure, ExceptionsAreReportedNotPropagated)
{
    MessageBoxRecorder boxes;
    ThrowingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.SendMessage(WM_APP + 1), 0);
    wnd.PostMessage(WM_APP + 2);
    EXPECT_TRUE(PumpUntil([&] { return boxes.texts.size() == 2; }));
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "找不到文件 Scheme.dat。");
    EXPECT_EQ(boxes.texts[1], "bad state");
    EXPECT_TRUE(wnd.IsWindow());
    wnd.DestroyWindow();
}

// A registered message reaches its entry through the variable holding its number.
UINT g_stockMessage = RegisterWindowMessageA("Stock");

class RegisteredWnd : public CWnd {
public:
    WPARAM got = 0;
    LRESULT OnStock(WPARAM wp, LPARAM)
    {
        got = wp;
        return 77;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(RegisteredWnd, CWnd)
    FW_ON_REGISTERED_MESSAGE(&g_stockMessage, OnStock)
FW_END_MESSAGE_MAP()

TEST(MessageMap, RegisteredMessages)
{
    RegisteredWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.SendMessage(g_stockMessage, 600000), 77);
    EXPECT_EQ(wnd.got, 600000u);
    wnd.DestroyWindow();
}

}  // namespace

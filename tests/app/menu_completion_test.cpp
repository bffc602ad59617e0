// Menu completion on the client's own main menu, loaded owner-drawn as the frame loads it: the layout
// list (replaced at each opening), the module popup, the account items, local-data mode, the extended
// markets, the help menu's e-mail item and the stock web pages; a picture of the completed layout popup.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_res.h"
#include "app/frame/menu_completion.h"
#include "framework/framework.h"
#include "tests/app/window_capture.h"
#include "ui/new_menu.h"

namespace {

CWinApp& App()
{
    static CWinApp app("menu completion test");
    return app;
}

struct MainMenu {
    CNewMenu menu;
    explicit MainMenu(UINT id = IDR_MAINFRAME)
    {
        App();
        EXPECT_TRUE(menu.LoadMenu(id));
    }
    HMENU Bar() const { return menu.m_hMenu; }
    HMENU Top(int i) const { return ::GetSubMenu(menu.m_hMenu, i); }
};

std::vector<UINT> Ids(HMENU menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
    return ids;
}

std::string Text(HMENU menu, int position)
{
    CString text;
    CNewMenu* owner = CNewMenu::FromHandleNew(menu);
    if (!owner || !owner->GetMenuText(static_cast<UINT>(position), text, MF_BYPOSITION)) return "(none)";
    return text.Std();
}

bool Has(HMENU menu, UINT id)
{
    for (UINT i : Ids(menu))
        if (i == id) return true;
    return false;
}

MenuCompletionInputs Inputs()
{
    MenuCompletionInputs in;
    in.hasCustomPad = true;
    in.layoutNames = [] { return std::vector<std::string>{"早盘看板", "期指联动", "自选三栏"}; };
    return in;
}

// The items of a popup in a window of their own (system pop-ups come out black in captures here).
LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    HMENU menu = reinterpret_cast<HMENU>(GetWindowLongPtrA(window, GWLP_USERDATA));
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    int y = 4;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0) {
            RECT line = {4, y + 3, r.right - 4, y + 4};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            y += 8;
            continue;
        }
        const std::string text = Text(menu, i) + (id >= 660 && id <= 689 ? "   [" + std::to_string(id) + "]" : "");
        TextOutA(dc, 24, y + 2, text.c_str(), static_cast<int>(text.size()));
        y += 20;
    }
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(window, &ps);
    return 0;
}

}  // namespace

TEST(MenuCompletion, LayoutListIsReplacedAtEachOpeningAndPictured)
{
    MainMenu m;
    HMENU layouts = ::GetSubMenu(m.Top(1), 8);
    ASSERT_NE(layouts, nullptr);
    ASSERT_EQ(::GetMenuItemCount(layouts), 9);
    bool dsRemoved = false;
    const MenuCompletionInputs in = Inputs();
    CompleteMenu(m.Bar(), layouts, in, &dsRemoved);
    CompleteMenu(m.Bar(), layouts, in, &dsRemoved);  // twice: each layout once
    ASSERT_EQ(::GetMenuItemCount(layouts), 12);
    EXPECT_EQ(::GetMenuItemID(layouts, 9), 660u);
    EXPECT_EQ(::GetMenuItemID(layouts, 11), 662u);
    EXPECT_EQ(Text(layouts, 10), "期指联动");
    EXPECT_EQ(Text(layouts, 0), "初始版面");

    WNDCLASSA wc = {};
    wc.lpfnWndProc = PreviewProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MenuCompletionPreview";
    RegisterClassA(&wc);
    HWND preview = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 40, 40, 240, 224,
                                   nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(preview, nullptr);
    SetWindowLongPtrA(preview, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(layouts));
    InvalidateRect(preview, nullptr, TRUE);
    PumpFor(300);
    EXPECT_TRUE(CaptureWindow(preview, "menu_completion_layouts"));
    DestroyWindow(preview);

    // Without custom layouts the popup stays as it is; fewer layouts shrink it again.
    MenuCompletionInputs none = Inputs();
    none.layoutNames = [] { return std::vector<std::string>{"早盘看板"}; };
    CompleteMenu(m.Bar(), layouts, none, &dsRemoved);
    EXPECT_EQ(::GetMenuItemCount(layouts), 10);
    none.hasCustomPad = false;
    none.layoutNames = [] { return std::vector<std::string>{"a", "b"}; };
    CompleteMenu(m.Bar(), layouts, none, &dsRemoved);
    EXPECT_EQ(::GetMenuItemCount(layouts), 10);
}

// While a view is maximized the bar shows its window menu before the frame's menus and its buttons after them:
// the frame's menus are found as without them (the layouts, the modules, the accounts and the help menu).
TEST(MenuCompletion, AMaximizedViewsWindowMenuMovesNoMenu)
{
    MainMenu m;
    HMENU window = ::CreatePopupMenu();
    ::AppendMenuA(window, MF_STRING, SC_RESTORE, "还原");
    ::AppendMenuA(window, MF_STRING, SC_CLOSE, "关闭");
    ::InsertMenuA(m.Bar(), 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(window), "");
    ::AppendMenuA(m.Bar(), MF_STRING, SC_CLOSE, "x");
    bool ds = false;
    MenuCompletionInputs in = Inputs();
    in.modulesFound = true;
    in.moduleNames = {"模块甲"};
    in.guest = false;
    in.dialogRegister = true;
    in.hasUserHost = true;
    in.emailStr = "联系客服";
    HMENU layouts = ::GetSubMenu(m.Top(2), 8), modules = ::GetSubMenu(m.Top(2), 20);
    ASSERT_NE(layouts, nullptr);
    ASSERT_NE(modules, nullptr);
    CompleteMenu(m.Bar(), layouts, in, &ds);
    EXPECT_TRUE(Has(layouts, 660) && Has(layouts, 662));
    CompleteMenu(m.Bar(), modules, in, &ds);
    EXPECT_EQ(Ids(modules), (std::vector<UINT>{3000}));
    CompleteMenu(m.Bar(), m.Top(1), in, &ds);
    EXPECT_TRUE(Has(m.Top(1), 935));
    HMENU help = m.Top(::GetMenuItemCount(m.Bar()) - 2);
    CompleteMenu(m.Bar(), help, in, &ds);
    EXPECT_TRUE(Has(help, 32971));
    EXPECT_EQ(Ids(window), (std::vector<UINT>{SC_RESTORE, SC_CLOSE}));
}

TEST(MenuCompletion, ModulesAccountsLocalDataAndHelp)
{
    {  // No modules: the "外部功能" popup goes when "功能" opens; with modules it lists those in use.
        MainMenu m;
        bool ds = false;
        MenuCompletionInputs in = Inputs();
        in.modulesFound = true;
        in.moduleNames = {"模块甲", "", "模块丙"};
        HMENU modules = ::GetSubMenu(m.Top(1), 20);
        ASSERT_NE(modules, nullptr);
        CompleteMenu(m.Bar(), modules, in, &ds);
        EXPECT_EQ(Ids(modules), (std::vector<UINT>{3000, 3002}));
        in.modulesFound = false;
        CompleteMenu(m.Bar(), m.Top(1), in, &ds);
        EXPECT_EQ(::GetSubMenu(m.Top(1), 20), nullptr);
    }
    const struct {
        const char* what;
        bool guest, dialogRegister, canDel, area3, area8;
        int lastLoginType;
        std::vector<UINT> inserted;
    } accounts[] = {
        {"guest", true, true, true, false, false, 0, {931}},
        {"named user", false, true, true, false, false, 0, {935, 936}},
        {"named, no deleting", false, true, false, true, false, 0, {935, 933}},
        {"named, registration in the assist area", false, true, true, false, true, 0, {}},
        {"named, trading login", false, true, true, false, false, 2, {}},
    };
    for (const auto& c : accounts) {
        MainMenu m;
        bool ds = false;
        MenuCompletionInputs in = Inputs();
        in.hasUserHost = true;
        in.onlyWebUser = false;
        in.guest = c.guest;
        in.dialogRegister = c.dialogRegister;
        in.canDelMySelf = c.canDel;
        in.hasAreaType3 = c.area3;
        in.hasAreaType8 = c.area8;
        in.lastLoginType = c.lastLoginType;
        HMENU system = m.Top(0);
        CompleteMenu(m.Bar(), system, in, &ds);
        CompleteMenu(m.Bar(), system, in, &ds);  // twice: each item once
        std::vector<UINT> found;
        const std::vector<UINT> ids = Ids(system);
        size_t web = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] >= 931 && ids[i] <= 936) found.push_back(ids[i]);
            if (ids[i] == 9280) web = i;
        }
        EXPECT_EQ(found, c.inserted) << c.what;
        if (!found.empty()) {
            EXPECT_EQ(ids[web - 1], found.back()) << c.what;  // before "访问网站"
        }
    }
    {  // Local data: no download, maintenance, day-write or upgrade items; the e-mail item of the help menu.
        MainMenu m;
        bool ds = false;
        MenuCompletionInputs in = Inputs();
        in.useLocalData = true;
        in.emailStr = "联系我们";
        CompleteMenu(m.Bar(), m.Top(0), in, &ds);
        for (UINT id : {9281u, 540u, 541u, 33296u}) EXPECT_FALSE(Has(m.Top(0), id)) << id;
        EXPECT_TRUE(Has(m.Top(0), 9272));
        HMENU help = m.Top(::GetMenuItemCount(m.Bar()) - 1);
        CompleteMenu(m.Bar(), help, in, &ds);
        const std::vector<UINT> ids = Ids(help);
        ASSERT_GE(ids.size(), 2u);
        EXPECT_EQ(ids[1], 32971u);
        EXPECT_EQ(ids[2], 9282u);
        EXPECT_EQ(Text(help, 1), "联系我们");
    }
}

TEST(MenuCompletion, ExtendedMarketsAndStockWebPages)
{
    {
        MainMenu m;
        bool ds = false;
        MenuCompletionInputs in = Inputs();
        in.hasDS = true;
        in.extMarkets = {{0, "香港主板"}, {3, "期货"}};
        HMENU quote = m.Top(2);
        CompleteMenu(m.Bar(), quote, in, &ds);
        CompleteMenu(m.Bar(), quote, in, &ds);
        EXPECT_EQ(Ids(::GetSubMenu(quote, 4)), (std::vector<UINT>{9300, 9303}));
        EXPECT_EQ(Text(::GetSubMenu(quote, 4), 1), "期货");
    }
    {  // Without extended markets the popup goes once, while item 6 is still the hot-block report.
        MainMenu m;
        bool ds = false;
        const int before = ::GetMenuItemCount(m.Top(2));
        CompleteMenu(m.Bar(), m.Top(2), Inputs(), &ds);
        EXPECT_TRUE(ds);
        EXPECT_EQ(::GetMenuItemCount(m.Top(2)), before - 1);
        CompleteMenu(m.Bar(), m.Top(2), Inputs(), &ds);
        EXPECT_EQ(::GetMenuItemCount(m.Top(2)), before - 1);
    }
    {  // A context menu ending with 投资日记 gets the stock web pages.
        App();
        CNewMenu context;
        context.CreatePopupMenu();
        context.AppendODMenu(MF_STRING, 32976, "系统备忘录");
        context.AppendODMenu(MF_STRING, 32977, "投资日记");
        MainMenu m;
        bool ds = false;
        MenuCompletionInputs in = Inputs();
        in.stockWebPages = {"公司主页", "行业资讯"};
        CompleteMenu(m.Bar(), context.m_hMenu, in, &ds);
        EXPECT_EQ(Ids(context.m_hMenu), (std::vector<UINT>{32976, 32977, 0, 2301, 2302}));
        EXPECT_EQ(Text(context.m_hMenu, 4), "行业资讯");
    }
    {  // A shorter menu bar without the layout popup ends the completion: the later steps are skipped.
        MainMenu m(IDR_SIMPLE_MENU);
        bool ds = false;
        MenuCompletionInputs in = Inputs();
        in.simpleMode = true;
        in.useLocalData = true;
        CompleteMenu(m.Bar(), m.Top(0), in, &ds);
        EXPECT_EQ(::GetMenuItemCount(m.Top(0)), 3);
    }
}

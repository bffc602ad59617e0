// The shaped tab bar: the layout of each style with more tabs than fit, scrolling, hover, clicks and the
// menus of its tab actions; the skinned rich edit's font, colours and context menu.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/hqtab.h"
#include "framework/app.h"
#include "notice_window.h"
#include "skin_res.h"
#include "tests/harness/scoped_value.h"
#include "ui/rich_edit.h"
#include "ui/shaped_tab_bar.h"
#include "tests/harness/test_shell_host.h"

namespace {

CWinApp theApp("标签栏测试");

constexpr UINT kTabMessage = WM_USER + 700;

// Records the menus instead of running the system's menu loop.
class RecordingTabBar : public CShapedTabBar {
public:
    using CShapedTabBar::CShapedTabBar;
    struct Shown {
        std::vector<UINT> ids;
        std::vector<UINT> states;
        UINT flags;
        CPoint at;
    };
    std::vector<Shown> shown;

protected:
    void TrackMenu(CMenu* menu, UINT flags, CPoint screen, CWnd*) override
    {
        Shown s = {{}, {}, flags, screen};
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            s.ids.push_back(::GetMenuItemID(menu->m_hMenu, i));
            s.states.push_back(::GetMenuState(menu->m_hMenu, static_cast<UINT>(i), MF_BYPOSITION));
        }
        shown.push_back(s);
        // A choice in the menu may switch the current tab; the bar puts it back.
        m_curTab = 0;
    }
};

class FakeCustomPages : public ICustomPageLists {
public:
    int CustomPageCount() const override { return 2; }
    std::vector<std::string> PageItems(int page) const override
    {
        return page == 1 ? std::vector<std::string>{"沪深主板", "创业板"} : std::vector<std::string>{};
    }
    std::vector<std::pair<int, std::string>> GroupedPages(int page) const override
    {
        if (page != 0) return {};
        return {{3, "自定义一"}, {4, "自定义二"}};
    }
    bool IsCurrentCustomPage(int page) const override { return page == 4; }
};

class ShapedTabBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FwInitControls();
        ASSERT_TRUE(owner.CreateTop("分类标签", 600, 200));
    }
    void TearDown() override
    {
        if (bar) bar->DestroyWindow();
        delete bar;
        owner.DestroyWindow();
    }
    void Make(int style, int width, int tabs, const char* text = "分类")
    {
        bar = new RecordingTabBar(owner.m_hWnd);
        bar->SetStyle(style);
        bar->SetColors(0x202020, 0x000080, 0x808080, 0x0000A0, 0x000000, 0xFFFFFF, 0xC0C0C0, 0x00FFFF, 0x000080, 14,
                       "宋体");
        ASSERT_TRUE(bar->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 20), &owner, 700));
        for (int i = 0; i < tabs; ++i)
            bar->InsertTabWithTip(i, text, "提示", kTabMessage, static_cast<WPARAM>(i), 0, FALSE, FALSE);
        bar->RecalcLayout();
        bar->SetWindowPos(nullptr, 0, 0, width, 20, SWP_NOZORDER);
    }
    void Click(CPoint p)
    {
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PumpPending();
    }
    CPoint Middle(int i) const
    {
        const CRect& r = bar->GetTab(i).outer;
        return CPoint((r.left + r.right) / 2, 10);
    }

    NoticeWindow owner;
    RecordingTabBar* bar = nullptr;
};

TEST_F(ShapedTabBarTest, EachStyleLaysOutAndScrollsWhenTheTabsDoNotFit)
{
    for (int style = 0; style < 4; ++style) {
        Make(style, 200, 10);
        const int h = 10;  // half of the 20-pixel area
        if (style == 2) {
            // Equal widths always fill the bar exactly: no scrolling.
            EXPECT_FALSE(bar->IsScrolling());
            EXPECT_EQ(bar->GetTab(0).outer.left, 1);
            EXPECT_EQ(bar->GetTab(1).outer.left, 20);
            EXPECT_EQ(bar->GetTab(9).outer.right, 200);
        } else if (style == 1) {
            // The last flat tab always ends at the right edge, so the flat styles never need more room.
            EXPECT_FALSE(bar->IsScrolling());
            EXPECT_EQ(bar->GetTab(0).outer.left, 1);
            EXPECT_EQ(bar->GetTab(9).outer.right, 200);
        } else {
            EXPECT_TRUE(bar->IsScrolling()) << style;
            // The tabs moved right by the room of the two arrows.
            EXPECT_EQ(bar->GetTab(0).outer.left, (style == 1 ? 1 : 0) + CShapedTabBar::kArrowRoom) << style;
        }
        const CRect& first = bar->GetTab(0).outer;
        const CRect& second = bar->GetTab(1).outer;
        if (style == 0) {
            EXPECT_EQ(bar->GetTab(0).inner.left, first.left + h);
            EXPECT_EQ(second.left, first.right - h);  // neighbours overlap by their slants
        } else if (style == 3) {
            EXPECT_EQ(bar->GetTab(0).inner.right, first.right - 2 * h);
            EXPECT_EQ(second.left, first.right - h);
        } else {
            EXPECT_EQ(second.left, first.right);
            EXPECT_EQ(bar->GetTab(0).inner, CRect(first.left, 1, first.right - 1, 19));
        }
        if (style == 0 || style == 3) {
            // The right arrow brings the last tab into view and then stops.
            for (int i = 0; i < 20; ++i) Click(bar->GetRightArrow().CenterPoint());
            const int stopped = bar->GetFirstVisible();
            EXPECT_GT(stopped, 0);
            EXPECT_LT(bar->GetTab(9).outer.right, 200 + bar->GetTab(9).outer.Width()) << style;
            EXPECT_LE(bar->GetTab(9).outer.right - bar->GetTab(9).outer.Width(), 200);
            Click(bar->GetRightArrow().CenterPoint());
            EXPECT_EQ(bar->GetFirstVisible(), stopped);
            Click(bar->GetLeftArrow().CenterPoint());
            EXPECT_EQ(bar->GetFirstVisible(), stopped - 1);
            EXPECT_TRUE(owner.notices.empty());  // arrow clicks go no further
        }
        // Wider, the bar stops scrolling and the tabs move back.
        bar->SetWindowPos(nullptr, 0, 0, 1200, 20, SWP_NOZORDER);
        EXPECT_FALSE(bar->IsScrolling());
        EXPECT_EQ(bar->GetFirstVisible(), 0);
        bar->DestroyWindow();
        delete bar;
        bar = nullptr;
    }
}

TEST_F(ShapedTabBarTest, ClicksPostTheTabsMessage)
{
    Make(1, 500, 3);
    Click(Middle(0));  // the current tab, neither flag: nothing
    EXPECT_TRUE(owner.notices.empty());
    Click(Middle(2));
    ASSERT_EQ(owner.Count(kTabMessage), 1);
    EXPECT_EQ(owner.notices[0].wParam, 2u);
    EXPECT_EQ(bar->GetCurTab(), 2);
    Click(CPoint(490, 10));  // right of every tab but inside the last (it reaches the right edge)
    EXPECT_EQ(owner.Count(kTabMessage), 1);
    // With the always-act flag the current tab posts again.
    bar->InsertTab(3, "再次", kTabMessage + 1, 9, 0, FALSE, TRUE);
    bar->SetWindowPos(nullptr, 0, 0, 500, 20, SWP_NOZORDER);
    Click(Middle(3));
    Click(Middle(3));
    EXPECT_EQ(owner.Count(kTabMessage + 1), 2);
    bar->SetCurTab(99);  // limited to the last tab
    EXPECT_EQ(bar->GetCurTab(), 3);
}

TEST_F(ShapedTabBarTest, OneTabActsOnEveryClick)
{
    Make(0, 300, 1);
    Click(Middle(0));
    Click(CPoint(250, 10));
    EXPECT_EQ(owner.Count(kTabMessage), 2);
}

TEST_F(ShapedTabBarTest, HoverZonesMeetInTheSlants)
{
    Make(0, 400, 2);
    const CRect& first = bar->GetTab(0).outer;
    // The first tab ends at its outer right; the second starts h before it. Narrowed by 5 on each side.
    bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(first.right - 6, 10));
    EXPECT_EQ(bar->GetHovered(), 0);
    bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(first.right - 4, 10));
    EXPECT_EQ(bar->GetHovered(), 1);
    bar->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(bar->GetHovered(), -1);
    // A tab without a tip is not highlighted.
    bar->SetTabText(0, "分类", "");
    bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(first.left + 12, 10));
    EXPECT_EQ(bar->GetHovered(), -1);
}

TEST_F(ShapedTabBarTest, MenuMarkersAreAddedOnce)
{
    for (int style : {0, 3}) {
        bar = new RecordingTabBar(owner.m_hWnd);
        bar->SetStyle(style);
        ASSERT_TRUE(bar->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 20), &owner, 700));
        bar->InsertTab(0, "板块", 0, 0, -1, TRUE, FALSE);
        for (int i = 0; i < 3; ++i) bar->SetWindowPos(nullptr, 0, 0, 300, 20, SWP_NOZORDER);
        EXPECT_EQ(bar->GetTab(0).text, style == 0 ? "板块▲" : "板块*");
        bar->DestroyWindow();
        delete bar;
        bar = nullptr;
    }
}

TEST_F(ShapedTabBarTest, BlockAndMarketMenus)
{
    ScopedValue<std::vector<BlockCfgRecord>> userBlocks(LiveState().blockCfg, {{0, "银行", "YH"}, {0, "券商", "QS"}});
    ScopedValue<int> systemCount(SystemBlockCount, 20);
    std::vector<std::unique_ptr<ScopedValue<SystemBlock>>> keep;
    for (int n = 0; n < 20; ++n) {
        keep.push_back(std::make_unique<ScopedValue<SystemBlock>>(SystemBlocks[n]));
        std::snprintf(SystemBlocks[n].name, sizeof SystemBlocks[n].name, "概念%02d", n);
    }
    ScopedValue<int16_t> marketCount(LiveExtSide().marketCount, 2);
    ScopedValue<EXTMARKETENTRY> market0(LiveExtSide().markets[0]);
    ScopedValue<EXTMARKETENTRY> market1(LiveExtSide().markets[1]);
    LiveExtSide().markets[0].marketId = 20;
    std::strcpy(LiveExtSide().markets[0].name, "港股");
    LiveExtSide().markets[1].marketId = 21;
    std::strcpy(LiveExtSide().markets[1].name, "期货");
    ScopedValue<std::vector<QuoteTabMarketGroup>> groups(ExtMarketMenuGroups, {{"扩展", {21, 33, 20, -1, 20}}});

    Make(0, 500, 0);
    bar->InsertTab(0, "行情", kTabMessage, 0, 0, FALSE, FALSE);
    bar->InsertTab(1, "自定", 0, 0, -3, TRUE, FALSE);
    bar->InsertTab(2, "概念", 0, 0, -1, TRUE, FALSE);
    bar->InsertTab(3, "扩展", 0, 0, -4, TRUE, FALSE);
    bar->InsertTab(4, "空", 0, 0, -5, TRUE, FALSE);
    bar->SetWindowPos(nullptr, 0, 0, 500, 20, SWP_NOZORDER);

    const std::vector<ShapedMenuItem> user = bar->CollectMenuItems(-3);
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[0].text, "银行");
    EXPECT_EQ(user[0].id, 33896u);  // user block 0, as the quote table shows it
    EXPECT_EQ(user[1].id, 33897u);
    Click(Middle(1));
    ASSERT_EQ(bar->shown.size(), 1u);
    EXPECT_EQ(bar->shown[0].flags, static_cast<UINT>(TPM_RIGHTBUTTON));
    CPoint top(bar->GetTab(1).outer.left, bar->GetTab(1).outer.top);
    bar->ClientToScreen(&top);
    EXPECT_EQ(bar->shown[0].at, CPoint(top.x, top.y - 46));  // two items: 2 * 20 + 6 higher
    EXPECT_EQ(bar->GetCurTab(), 1);                          // put back after the menu

    Click(Middle(2));
    ASSERT_EQ(bar->shown.size(), 2u);
    ASSERT_EQ(bar->shown[1].ids.size(), 20u);
    EXPECT_EQ(bar->shown[1].ids[0], 33796u);
    EXPECT_EQ(bar->shown[1].ids[19], 33815u);
    EXPECT_TRUE(bar->shown[1].states[18] & MF_MENUBARBREAK);  // every 18th item starts a column
    EXPECT_FALSE(bar->shown[1].states[17] & MF_MENUBARBREAK);

    const std::vector<ShapedMenuItem> markets = bar->CollectMenuItems(-4);
    ASSERT_EQ(markets.size(), 2u);  // unknown 33 left out, the list ends at -1
    EXPECT_EQ(markets[0].text, "期货");
    EXPECT_EQ(markets[0].id, 9301u);
    EXPECT_EQ(markets[1].id, 9300u);
    Click(Middle(4));  // a group that does not exist: no menu
    EXPECT_EQ(bar->shown.size(), 2u);
    EXPECT_TRUE(bar->CollectMenuItems(-2).empty());
}

TEST_F(ShapedTabBarTest, CustomPageAndResourceMenus)
{
    FakeCustomPages pages;
    Make(3, 500, 0);
    bar->SetCustomPageLists(&pages);
    bar->InsertTab(0, "行情", kTabMessage, 0, 0, FALSE, FALSE);
    bar->InsertTab(1, "页面", 0, 0, -200, TRUE, FALSE);
    bar->InsertTab(2, "周期", 0, IDR_TAB_MENU, 0, TRUE, FALSE);
    bar->SetWindowPos(nullptr, 0, 0, 500, 20, SWP_NOZORDER);
    const std::vector<ShapedMenuItem> names = bar->CollectMenuItems(-101);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].id, static_cast<UINT>(200 * 101 - 8000 + 1));
    EXPECT_TRUE(bar->CollectMenuItems(-150).empty());  // a page beyond the count

    Click(Middle(1));
    ASSERT_EQ(bar->shown.size(), 1u);
    ASSERT_EQ(bar->shown[0].ids.size(), 2u);
    EXPECT_EQ(bar->shown[0].ids[0], 7104u);
    EXPECT_FALSE(bar->shown[0].states[0] & MF_CHECKED);
    EXPECT_TRUE(bar->shown[0].states[1] & MF_CHECKED);
    CPoint bottom(bar->GetTab(1).outer.left, bar->GetTab(1).outer.bottom);
    bar->ClientToScreen(&bottom);
    EXPECT_EQ(bar->shown[0].at, bottom);

    Click(Middle(2));
    ASSERT_EQ(bar->shown.size(), 2u);
    EXPECT_EQ(bar->shown[1].flags, 0u);
    ASSERT_EQ(bar->shown[1].ids.size(), 2u);
    EXPECT_EQ(bar->shown[1].ids[0], static_cast<UINT>(ID_TAB_MENU_FIRST));
}

// ----- rich edit -----

class RecordingRichEdit : public CSkinRichEdit {
public:
    std::vector<UINT> ids;
    int shown = 0;

protected:
    void TrackMenu(CMenu* menu, CPoint, CWnd*) override
    {
        ++shown;
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) ids.push_back(::GetMenuItemID(menu->m_hMenu, i));
    }
};

TEST(SkinRichEdit, FontColoursAndMenu)
{
    FwInitControls();
    NoticeWindow owner;
    ASSERT_TRUE(owner.CreateTop("资讯", 500, 300));
    RecordingRichEdit edit;
    ASSERT_TRUE(edit.Create(0x50210844 & ~WS_VISIBLE, CRect(0, 0, 400, 200), &owner, 800));
    DrawToolsSettings settings = DefaultDrawToolsSettings();
    settings.scheme.colors[32] = RGB(200, 200, 0);
    settings.scheme.colors[33] = RGB(0, 0, 40);
    edit.ResetFont(settings);
    EXPECT_EQ(edit.GetTextColor(), RGB(200, 200, 0));
    EXPECT_EQ(edit.GetBackgroundColor(), RGB(0, 0, 40));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    edit.SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.crTextColor, RGB(200, 200, 0));

    // The scheme changes: new colours, a new font object, the old one deleted.
    const HGDIOBJ oldFont = edit.GetOwnFont().m_hObject;
    edit.m_colorVariant = 0;
    settings.scheme.colors[18] = RGB(0, 255, 0);
    settings.scheme.colors[0] = RGB(10, 10, 10);
    edit.ResetFont(settings);
    EXPECT_EQ(edit.GetTextColor(), RGB(0, 255, 0));
    EXPECT_EQ(edit.GetBackgroundColor(), RGB(10, 10, 10));
    EXPECT_NE(edit.GetOwnFont().m_hObject, oldFont);
    EXPECT_EQ(::GetObjectType(oldFont), 0u);

    HostServerInfo info;
    info.extraEntryCount = 2;
    std::strcpy(info.extraEntryNames[0], "公司公告");
    std::strcpy(info.extraEntryNames[1], "研究报告");
    edit.SetExtraEntries(info);
    edit.SetMenuIndex(3);
    edit.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    ASSERT_EQ(edit.shown, 1);
    ASSERT_EQ(edit.ids.size(), 5u);
    EXPECT_EQ(edit.ids[2], 33687u);
    EXPECT_EQ(edit.ids[3], 33688u);
    EXPECT_EQ(edit.ids[4], 33689u);
    edit.SetMenuIndex(-1);  // the control's own handling only
    edit.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(edit.shown, 1);
    info.extraEntryCount = 200;  // a count above the room is held to three names
    edit.SetExtraEntries(info);
    EXPECT_EQ(edit.GetExtraEntries().size(), 3u);
    owner.DestroyWindow();
}

}  // namespace

// The skinned bitmap button and the paged tab bar, driven by mouse and key messages.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "framework/app.h"
#include "notice_window.h"
#include "skin_res.h"
#include "ui/skin_button.h"
#include "ui/tab_bar.h"

namespace {

// Tests the button and the tab bar as real child windows of a NoticeWindow, which records the
// messages they report. Mouse and key messages are sent straight to a control; the queue is then
// pumped so that posted notices arrive, and the recorded notices are compared with the control's
// state, window region or layout. Bitmaps are set before the windows are created, and TearDown
// destroys the owner together with its children. The hover test is the exception in also moving
// the real cursor.
CWinApp theApp("标签栏测试");

// The order matters: normal, pressed, hot, then the bar itself, and within each group left cap,
// right cap, middle. The middle piece comes last, not between the caps.
const UINT kTabSkins[CTabBar::kSkinCount] = {IDB_TAB_NORMAL_L,  IDB_TAB_NORMAL_R,  IDB_TAB_NORMAL_M, IDB_TAB_PRESSED_L,
                                             IDB_TAB_PRESSED_R, IDB_TAB_PRESSED_M, IDB_TAB_HOT_L,    IDB_TAB_HOT_R,
                                             IDB_TAB_HOT_M,     IDB_BAR_L,         IDB_BAR_R,        IDB_BAR_M};
const UINT kBackward[3] = {IDB_PAGE_BACK_NORMAL, IDB_PAGE_BACK_PRESSED, IDB_PAGE_BACK_HOT};
const UINT kForward[3] = {IDB_PAGE_FWD_NORMAL, IDB_PAGE_FWD_PRESSED, IDB_PAGE_FWD_HOT};

void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms. The wait inside wakes on input or after 10 ms, so timers and posted messages keep
    // being served.
    while (::GetTickCount() - start < ms) {
        PumpPending();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool WindowRegionHolds(HWND window, int x, int y)
{
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies into a region that must already exist, so the handle stays this
    // function's to delete. A window without a region yields ERROR, and the answer is then false
    // for any point. The coordinates count from the window's top-left corner.
    const bool has = ::GetWindowRgn(window, region) != ERROR && ::PtInRegion(region, x, y);
    ::DeleteObject(region);
    return has;
}

// ----- the button -----

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FwInitControls();
        ASSERT_TRUE(owner.CreateTop("按钮", 300, 200));
        button.Init(501, "资讯", CSkinButton::kPush, 0, TRUE, 0x00FF00);
        const UINT ids[CSkinButton::kSlotCount] = {IDB_TAB_NORMAL_L,  IDB_TAB_NORMAL_R,  IDB_TAB_NORMAL_M,
                                                   IDB_TAB_PRESSED_L, IDB_TAB_PRESSED_R, IDB_TAB_PRESSED_M,
                                                   IDB_TAB_HOT_L,     IDB_TAB_HOT_R,     IDB_TAB_HOT_M};
        button.SetBitmaps(ids);
        ASSERT_TRUE(button.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 100, 42), &owner, 501));
        PumpPending();
        // Drops whatever creation and the first pumping reported, so the tests can count from zero
        // and read notices[0] as their own first notice.
        owner.notices.clear();
    }
    void TearDown() override { owner.DestroyWindow(); }
    // Client coordinates of a button 80 wide and 22 high, so the (40, 11) used by the tests is its
    // middle. Sending the message does not move the real cursor.
    void Down(int x, int y) { button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Up(int x, int y) { button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    POINT Screen(int x, int y)
    {
        POINT p = {x, y};
        ::ClientToScreen(button.m_hWnd, &p);
        return p;
    }

    NoticeWindow owner;
    CSkinButton button;
};

TEST_F(SkinButtonTest, ClickInsideTheShapePostsOnceAndShowsHot)
{
    Down(40, 11);
    EXPECT_EQ(button.GetState(), CSkinButton::kPressed);
    EXPECT_EQ(::GetCapture(), button.m_hWnd);
    Up(40, 11);
    PumpPending();
    // An ASSERT, because the next lines index notices[0] and must not run on an empty list.
    ASSERT_EQ(owner.Count(UM_SKINBUTTON_CLICK), 1);
    EXPECT_EQ(owner.notices[0].lParam, 501);
    EXPECT_EQ(owner.notices[0].wParam, 0u);
    EXPECT_EQ(button.GetState(), CSkinButton::kHot);
    EXPECT_NE(::GetCapture(), button.m_hWnd);
}

TEST_F(SkinButtonTest, ReleaseOutsideTheShapeIsNoClick)
{
    // The top-left corner of the left cap is transparent: outside the button's region.
    EXPECT_FALSE(WindowRegionHolds(button.m_hWnd, 0, 0));
    EXPECT_TRUE(WindowRegionHolds(button.m_hWnd, 40, 11));
    Down(40, 11);
    // (0, 0) lies inside the button's rectangle but outside its region, so this release shows that
    // the shape decides and not the rectangle.
    Up(0, 0);
    Down(40, 11);
    Up(150, 11);  // beyond the button
    PumpPending();
    EXPECT_EQ(owner.Count(UM_SKINBUTTON_CLICK), 0);
    EXPECT_EQ(button.GetState(), CSkinButton::kNormal);
    // The screen agrees: the transparent corner belongs to the window below.
    const POINT corner = Screen(0, 0);
    EXPECT_NE(::WindowFromPoint(corner), button.m_hWnd);
    EXPECT_EQ(::WindowFromPoint(Screen(40, 11)), button.m_hWnd);
}

TEST_F(SkinButtonTest, HoverFollowsTheCursorWithItsOwnTimer)
{
    // The real cursor has to be moved as well: the mouse message gives its own coordinates, but
    // the timer that later confirms or ends the hover looks at where the cursor is.
    const POINT inside = Screen(40, 11);
    ::SetCursorPos(inside.x, inside.y);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 11));
    // Armed means ready for the next entry of the mouse. The move has used that up, and the timer
    // restores it once it finds the cursor gone, which is what the wait at the end of the test
    // looks for.
    EXPECT_FALSE(button.IsHoverArmed());
    PumpPending();
    EXPECT_EQ(button.GetState(), CSkinButton::kHot);
    PumpFor(200);  // the hover timer finds the cursor inside
    EXPECT_EQ(button.GetState(), CSkinButton::kHot);
    const POINT away = Screen(200, 120);
    ::SetCursorPos(away.x, away.y);
    EXPECT_TRUE(PumpUntil(
        [&] {
            PumpPending();
            return button.IsHoverArmed();
        },
        2000));
    EXPECT_EQ(button.GetState(), CSkinButton::kNormal);
}

TEST_F(SkinButtonTest, SpaceClicksUnlessCtrlIsHeld)
{
    button.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(button.GetState(), CSkinButton::kPressed);
    // The lParam is that of an ordinary key release: repeat count 1, with the bits for "was down"
    // and "is being released" set. A click by key ends in the normal state, whereas one by mouse
    // ends in the hot state.
    button.SendMessage(WM_KEYUP, VK_SPACE, 0xC0000001);
    PumpPending();
    EXPECT_EQ(owner.Count(UM_SKINBUTTON_CLICK), 1);
    EXPECT_EQ(button.GetState(), CSkinButton::kNormal);

    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE held[256];
    std::copy(keys, keys + 256, held);
    // A key message sent by hand does not change the thread's keyboard state, so Ctrl is marked as
    // down here; the high bit of the byte means pressed. The saved state is put back right after
    // the release, so later tests do not see Ctrl held.
    held[VK_LCONTROL] = 0x80;
    held[VK_CONTROL] = 0x80;
    ::SetKeyboardState(held);
    button.SendMessage(WM_KEYUP, VK_SPACE, 0xC0000001);
    ::SetKeyboardState(keys);
    PumpPending();
    EXPECT_EQ(owner.Count(UM_SKINBUTTON_CLICK), 1);
}

TEST_F(SkinButtonTest, CheckedKind2RepeatsEvery50Ms)
{
    CSkinButton tab(502, "标签", CSkinButton::kStaysChecked, 5, TRUE, 0x00FF00);
    ASSERT_TRUE(tab.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 60, 100, 82), &owner, 502));
    tab.SetCheck(TRUE);
    EXPECT_EQ(tab.GetDrawState(), CSkinButton::kPressed);
    PumpUntil([&] { return owner.Count(UM_SKINBUTTON_REPEAT) >= 3; });
    EXPECT_GE(owner.Count(UM_SKINBUTTON_REPEAT), 3);
    for (const Notice& n : owner.notices)
        if (n.message == UM_SKINBUTTON_REPEAT) {
            EXPECT_EQ(n.lParam, 502);
        }
    tab.SetCheck(FALSE);
    // Lets repeats that were already queued arrive before the list is cleared. The 200 ms that
    // follow are long enough for several 50 ms periods, so a timer still running would be noticed.
    PumpFor(60);
    owner.notices.clear();
    PumpFor(200);
    EXPECT_EQ(owner.Count(UM_SKINBUTTON_REPEAT), 0);
    // A click on kind 2 checks it without changing its state.
    tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 11));
    tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 11));
    EXPECT_TRUE(tab.GetCheck());
    EXPECT_EQ(tab.GetState(), CSkinButton::kNormal);
    tab.DestroyWindow();
}

TEST_F(SkinButtonTest, FontHeightsAndMiddlePieceShape)
{
    // -1 gives the pressed state no height of its own, and it reports the normal state's 14.
    button.SetFontHeights(14, -1, 16);
    EXPECT_EQ(button.GetFontHeight(CSkinButton::kNormal), 14);
    EXPECT_EQ(button.GetFontHeight(CSkinButton::kPressed), 14);
    EXPECT_EQ(button.GetFontHeight(CSkinButton::kHot), 16);

    // A middle piece with a transparent pixel counts with its own shape only when it fits exactly.
    const int capWidth = 9;
    CBitmap middle;
    {
        CClientDC screen(nullptr);
        middle.CreateCompatibleBitmap(&screen, 6, 22);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* old = dc.SelectObject(&middle);
        dc.FillSolidRect(0, 0, 6, 22, RGB(200, 200, 200));
        dc.SetPixel(2, 5, RGB(0, 255, 0));
        // A bitmap can be selected into only one device context at a time, so it is released here
        // before the button uses it.
        dc.SelectObject(old);
    }
    // Three slots are given, and the remaining ones are null because the array is only partly
    // initialised.
    CBitmap* states[CSkinButton::kSlotCount] = {button.GetBitmap(0), button.GetBitmap(1), &middle};
    CSkinButton copy(503, "", CSkinButton::kPush, 0, TRUE, 0x00FF00);
    copy.CopyBitmaps(states);
    ASSERT_TRUE(
        copy.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(150, 20, 150 + 2 * capWidth + 6, 42), &owner, 503));
    // The width is 2 * 9 + 6 = 24, which leaves exactly 6 columns for the middle piece. Its
    // transparent pixel at x 2 is therefore a hole at x 11, and x 12 beside it is solid.
    EXPECT_FALSE(WindowRegionHolds(copy.m_hWnd, capWidth + 2, 5));
    EXPECT_TRUE(WindowRegionHolds(copy.m_hWnd, capWidth + 3, 5));
    // Now 38 wide, with 20 columns between the caps for a piece of 6. It no longer fits exactly,
    // so its shape is not applied and x 11 belongs to the button again.
    copy.MoveWindow(150, 20, 2 * capWidth + 20, 22);
    EXPECT_TRUE(WindowRegionHolds(copy.m_hWnd, capWidth + 2, 5));
    copy.DestroyWindow();
}

// ----- the paged tab bar -----

class TabBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FwInitControls();
        ASSERT_TRUE(owner.CreateTop("标签栏", 600, 300));
    }
    void TearDown() override { owner.DestroyWindow(); }
    void MakeBar(int kind, int width, int height)
    {
        // The 7 comes back as ownerId in the switch records, and the 4 is the margin at which the
        // tests expect a page's first tab to start.
        bar.Init(7, kind, 4, 2);
        bar.SetTabBitmaps(kTabSkins);
        bar.SetPageButtonBitmaps(kBackward, kForward);
        ASSERT_TRUE(bar.Create(nullptr, "", 0x50010000, CRect(10, 10, 10 + width, 10 + height), &owner, 600));
    }
    void AddTabs(int count, const char* text = "页面")
    {
        bar.EnableUpdate(FALSE);
        // Tab i gets the id 1000 + i, so a record naming index 2 must also carry the id 1002.
        for (int i = 0; i < count; ++i) ASSERT_TRUE(bar.AddTab(-1, 1000 + i, text, "提示", FALSE));
        bar.EnableUpdate(TRUE);
    }
    void ClickTab(int index)
    {
        // Clicks the middle of the button, away from the transparent corners and from the columns
        // cut off for a neighbour. The pumping at the end delivers the button's posted click to
        // the bar, so callers can check the owner's notices at once.
        CSkinButton* button = bar.GetTab(index)->button;
        CRect r;
        button->GetClientRect(&r);
        button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.Width() / 2, r.Height() / 2));
        button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.Width() / 2, r.Height() / 2));
        PumpPending();
    }
    bool Visible(int index) { return ::IsWindowVisible(bar.GetTab(index)->button->m_hWnd) != FALSE; }

    NoticeWindow owner;
    CTabBar bar;
};

TEST_F(TabBarTest, FirstTabIsCurrentAndDuplicatesAreRefused)
{
    MakeBar(0, 500, 24);
    EXPECT_TRUE(bar.AddTab(-1, 10, "行情", "", FALSE));
    int index = -1;
    UINT id = 0;
    bar.GetCurTab(index, id);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(id, 10u);
    EXPECT_TRUE(bar.GetTab(0)->button->GetCheck());
    // The repeated id is what gets this refused; the text differs. Neither this nor the first tab
    // becoming current is reported to the owner.
    EXPECT_FALSE(bar.AddTab(-1, 10, "重复", "", FALSE));
    EXPECT_EQ(bar.GetTabCount(), 1);
    EXPECT_TRUE(owner.notices.empty());
    // Inserting before the current tab keeps it current.
    EXPECT_TRUE(bar.AddTab(0, 11, "分时", "", FALSE));
    bar.GetCurTab(index, id);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(id, 10u);
    EXPECT_EQ(bar.GetTab(0)->rect.left, 4);
    EXPECT_EQ(bar.GetTab(1)->rect.left, bar.GetTab(0)->rect.right - 1);  // overlap 1
    // An index of -1 means the tab is looked up by its id. Tab 11 was inserted in front, so
    // reading index 0 must find the 42; the unknown id 99 reads as 0.
    EXPECT_TRUE(bar.SetTabData(-1, 11, 42));
    EXPECT_EQ(bar.GetTabData(0, 0), 42);
    EXPECT_EQ(bar.GetTabData(-1, 99), 0);
    EXPECT_FALSE(bar.SelectTab(5, 0));
}

TEST_F(TabBarTest, ClicksSendOneSwitchRecord)
{
    MakeBar(0, 500, 24);
    AddTabs(4);
    ClickTab(0);  // the current tab: nothing
    EXPECT_EQ(owner.Count(UM_TABBAR_SWITCH), 0);
    ClickTab(2);
    ASSERT_EQ(owner.Count(UM_TABBAR_SWITCH), 1);
    const TabSwitchInfo& info = owner.notices.back().info;
    EXPECT_EQ(info.ownerId, 7);
    EXPECT_EQ(info.oldIndex, 0);
    EXPECT_EQ(info.oldId, 1000);
    EXPECT_EQ(info.newIndex, 2);
    EXPECT_EQ(info.newId, 1002);
    int index = -1;
    UINT id = 0;
    bar.GetCurTab(index, id);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(bar.GetTab(2)->button->GetCheck());
    EXPECT_FALSE(bar.GetTab(0)->button->GetCheck());
}

TEST_F(TabBarTest, OverlapRegionsPutTheCurrentTabOnTop)
{
    MakeBar(0, 500, 24);
    AddTabs(4);
    bar.SelectTab(2, 0);
    const TabItem* left = bar.GetTab(1);
    const TabItem* current = bar.GetTab(2);
    const TabItem* right = bar.GetTab(3);
    const int h = current->rect.Height();
    EXPECT_EQ(left->neighbour, 1);
    // The current tab keeps its whole shape; its neighbours lose the column it covers.
    EXPECT_TRUE(WindowRegionHolds(current->button->m_hWnd, 0, h - 1));
    EXPECT_TRUE(WindowRegionHolds(current->button->m_hWnd, current->rect.Width() - 1, h - 1));
    // shape is the tab's full form and the window region is what remains of it after overlapping.
    // Checking both shows that the column was cut away for the current tab and was not transparent
    // to begin with.
    EXPECT_TRUE(left->shape.PtInRegion(left->rect.Width() - 1, h - 1));
    EXPECT_FALSE(WindowRegionHolds(left->button->m_hWnd, left->rect.Width() - 1, h - 1));
    EXPECT_TRUE(right->shape.PtInRegion(0, h - 1));
    EXPECT_FALSE(WindowRegionHolds(right->button->m_hWnd, 0, h - 1));
}

TEST_F(TabBarTest, PagingForwardAndBack)
{
    MakeBar(0, 300, 24);
    AddTabs(12, "第一页面");
    // A reference to the bar's own page list, not a copy. The first page is copied further down,
    // since its bounds are still needed after turning the page.
    const auto& pages = bar.GetPages();
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(bar.GetCurPage(), 0);
    EXPECT_FALSE(bar.BackwardButton().IsWindowVisible());
    EXPECT_TRUE(bar.ForwardButton().IsWindowVisible());
    // Every page but the last ends before the page buttons and starts after the one before.
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            EXPECT_EQ(pages[p].first, pages[p - 1].last + 1);
        }
        if (p + 1 < pages.size()) {
            EXPECT_GT(pages[p].extent, 0);
        }
    }
    EXPECT_EQ(pages.back().last, 11);
    // The last page carries an extent of -1 in place of the positive extent the earlier pages
    // have.
    EXPECT_EQ(pages.back().extent, -1);
    const TabPage first = pages[0];
    EXPECT_LE(bar.GetTab(first.last)->rect.right, bar.GetPageArea().left);
    EXPECT_TRUE(Visible(first.last));
    EXPECT_FALSE(Visible(first.last + 1));

    // Stands in for a press on the page button: the notice is the one a button sends its parent,
    // with the button's id in lParam.
    bar.SendMessage(UM_SKINBUTTON_CLICK, 0, CTabBar::kForwardId);
    EXPECT_EQ(bar.GetCurPage(), 1);
    EXPECT_TRUE(bar.BackwardButton().IsWindowVisible());
    // Turning the page moves the tabs themselves. A tab's rect is relative to the page shown, so
    // tab 0 is back at 4 only after paging back.
    EXPECT_EQ(bar.GetTab(pages[1].first)->rect.left, 4);  // the page's first tab lands at the margin
    EXPECT_TRUE(Visible(pages[1].first));
    EXPECT_FALSE(Visible(first.last));
    while (bar.ForwardButton().IsWindowVisible()) bar.SendMessage(UM_SKINBUTTON_CLICK, 0, CTabBar::kForwardId);
    EXPECT_EQ(bar.GetCurPage(), static_cast<int>(pages.size()) - 1);
    bar.SendMessage(UM_SKINBUTTON_CLICK, 0, CTabBar::kForwardId);  // past the last page: nothing
    EXPECT_EQ(bar.GetCurPage(), static_cast<int>(pages.size()) - 1);
    while (bar.BackwardButton().IsWindowVisible()) bar.SendMessage(UM_SKINBUTTON_CLICK, 0, CTabBar::kBackwardId);
    EXPECT_EQ(bar.GetCurPage(), 0);
    EXPECT_EQ(bar.GetTab(0)->rect.left, 4);
    EXPECT_TRUE(Visible(0));

    // Selecting a tab of another page checks it but does not turn the page.
    EXPECT_TRUE(bar.SelectTab(11, 0));
    EXPECT_EQ(bar.GetCurPage(), 0);
    EXPECT_TRUE(bar.GetTab(11)->button->GetCheck());
}

TEST_F(TabBarTest, OnePageWhenEverythingFitsAndWideTabsGetTheirOwn)
{
    MakeBar(0, 300, 24);
    // A tab that reaches into the page buttons' room but fits into the whole width: one page. The text that
    // makes such a tab depends on the font, so it is searched for.
    bool found = false;
    for (int n = 18; n <= 34 && !found; ++n) {
        bar.RemoveAllTabs();
        const std::string text(static_cast<size_t>(n), 'W');
        bar.AddTab(-1, 1, text.c_str(), "", FALSE);
        const CRect& rect = bar.GetTab(0)->rect;
        // The tab has to end past the left edge of the page buttons' area but within the bar's 300
        // pixels. The loop stops at the first such text and leaves that tab in the bar for the
        // checks below.
        found = rect.right > bar.GetPageArea().left && rect.right <= 300;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(bar.GetPages().size(), 1u);
    EXPECT_FALSE(bar.ForwardButton().IsWindowVisible());
    EXPECT_FALSE(bar.BackwardButton().IsWindowVisible());
    bar.RemoveAllTabs();
    EXPECT_EQ(bar.GetTabCount(), 0);
    EXPECT_EQ(bar.GetCurPage(), -1);
    // A tab wider than the room before the page buttons still gets a page of its own.
    bar.EnableUpdate(FALSE);
    bar.AddTab(-1, 1, "短", "", FALSE);
    // Far wider than the bar. The short tabs on either side cannot share its page, so three tabs
    // make three pages and the middle page begins and ends with index 1.
    bar.AddTab(-1, 2, std::string(60, 'W').c_str(), "", FALSE);
    bar.AddTab(-1, 3, "短", "", FALSE);
    bar.EnableUpdate(TRUE);
    const auto& pages = bar.GetPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].first, 1);
    EXPECT_EQ(pages[1].last, 1);
}

TEST_F(TabBarTest, VerticalLayoutsIndentFlaggedTabs)
{
    for (int kind : {2, 3}) {
        // A separate bar for each kind, destroyed at the end of the pass because the next one uses
        // the same place and control id.
        CTabBar column;
        column.Init(8, kind, 2, 2);
        column.SetTabBitmaps(kTabSkins);
        column.SetPageButtonBitmaps(kBackward, kForward);
        column.SetIndent(6);
        ASSERT_TRUE(column.Create(nullptr, "", 0x50010000, CRect(320, 10, 420, 250), &owner, 601));
        column.AddTab(-1, 1, "财务", "", FALSE);
        column.AddTab(-1, 2, "股东", "", TRUE);
        const TabItem* plain = column.GetTab(0);
        const TabItem* flagged = column.GetTab(1);
        EXPECT_EQ(flagged->rect.top, plain->rect.bottom - 1);
        // The indent of 6 applies to the tab added with TRUE. Kind 2 moves its left edge in by 6,
        // while kind 3 keeps the left edge and pulls the right one in. In both, the tabs overlap
        // by one row.
        if (kind == 2) {
            EXPECT_EQ(flagged->rect.left, plain->rect.left + 6);
        } else {
            EXPECT_EQ(flagged->rect.left, plain->rect.left);
            EXPECT_EQ(flagged->rect.right, plain->rect.right - 6);
        }
        column.DestroyWindow();
    }
}

}  // namespace

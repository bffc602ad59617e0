// The skinned scroll bar and the tab strip: geometry, colours, notices driven by mouse messages, and what
// stays on the screen once the header class they are created on has painted too.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "framework/app.h"
#include "notice_window.h"
#include "ui/draw_helper.h"
#include "ui/scroll_bar.h"
#include "ui/tab_strip.h"

namespace {

CWinApp theApp("滚动条测试");

COLORREF ScreenPixel(CWnd& wnd, int x, int y)
{
    CDC* dc = wnd.GetDC();
    const COLORREF colour = dc->GetPixel(x, y);
    wnd.ReleaseDC(dc);
    return colour;
}

void PaintNow(CWnd& wnd)
{
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

TEST(ScrollThumbGeometry, LengthAndScaleForRangesAndTracks)
{
    struct Case {
        int track;
        int bound;
        double length;
        double scale;
    };
    const Case cases[] = {
        {262, 0, 0, 0},      // an empty range: no thumb
        {262, 1, 0, 0},      // one position: no thumb
        {262, 2, 131, 131},  // half the track each
        {262, 3, 262 / 3.0, (262 - 262 / 3.0) / 2},
        {262, 10, 40, 222 / 9.0},      // 26.2 pixels raised to 40
        {262, 1000, 40, 222 / 999.0},  // never thinner than 40
        {30, 5, 40, -10 / 4.0},        // a track shorter than the least thumb
    };
    for (const Case& c : cases) {
        const ScrollThumb thumb = ComputeScrollThumb(c.track, c.bound);
        EXPECT_DOUBLE_EQ(thumb.length, c.length) << c.track << " " << c.bound;
        EXPECT_DOUBLE_EQ(thumb.scale, c.scale) << c.track << " " << c.bound;
    }
}

TEST(ScrollBarColors, TenColoursFromOneBase)
{
    COLORREF dark[CSkinScrollBar::kColorCount];
    CSkinScrollBar::DeriveColors(RGB(64, 64, 64), dark);
    // Each channel c + (255 - c) * n / 255, rounded: 64 + 44.9 for n = 60, 64 + 89.9 for n = 120.
    EXPECT_EQ(dark[0], RGB(109, 109, 109));
    EXPECT_EQ(dark[1], RGB(64, 64, 64));
    EXPECT_EQ(dark[4], RGB(64, 64, 64));
    EXPECT_EQ(dark[7], RGB(154, 154, 154));
    EXPECT_EQ(dark[8], 0xA2958Eu);
    EXPECT_EQ(dark[9], 0xB0A69Fu);
    const int amounts[] = {60, -1, 85, 80, -1, 65, 35, 120};
    const COLORREF base = RGB(10, 40, 90);
    COLORREF derived[CSkinScrollBar::kColorCount];
    CSkinScrollBar::DeriveColors(base, derived);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(derived[i], amounts[i] < 0 ? base : CDrawHelper::LightenColor(amounts[i], base)) << i;

    const COLORREF light[CSkinScrollBar::kColorCount] = {0xDCDCDC, 0xF3EEEC, 0xFEFBFB, 0xEFEDED, 0xCDBFBE,
                                                         0xBDB4B4, 0xA29594, 0xF0F0F0, 0xA2958E, 0xFFFFFF};
    for (COLORREF bright : {RGB(100, 0, 0), RGB(0, 100, 0), RGB(0, 0, 100), RGB(255, 255, 255)}) {
        COLORREF out[CSkinScrollBar::kColorCount];
        CSkinScrollBar::DeriveColors(bright, out);
        for (int i = 0; i < CSkinScrollBar::kColorCount; ++i) EXPECT_EQ(out[i], light[i]) << std::hex << bright;
    }
    COLORREF edge[CSkinScrollBar::kColorCount];
    CSkinScrollBar::DeriveColors(RGB(99, 99, 99), edge);
    EXPECT_EQ(edge[1], RGB(99, 99, 99));  // all parts at 99: still derived
}

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FwInitControls();
        ASSERT_TRUE(owner.CreateTop("滚动条", 400, 200));
        ASSERT_TRUE(bar.Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 28), &owner, 100));
        bar.SetOwner(CSkinScrollBar::kHorizontal, owner.m_hWnd, UM_SKIN_HSCROLL, 77);
        bar.SetColors(0, 1, RGB(30, 30, 60), 0);
    }
    void TearDown() override { owner.DestroyWindow(); }
    void Press(int x) { bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 9)); }
    void Move(int x) { bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 9)); }
    void Release(int x) { bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 9)); }

    NoticeWindow owner;
    CSkinScrollBar bar;
};

TEST_F(ScrollBarTest, RangeAndPositionLimits)
{
    bar.SetRange(5, 4, FALSE);  // empty: one position
    EXPECT_EQ(bar.GetMinimum(), 5);
    EXPECT_EQ(bar.GetBound(), 6);
    bar.SetPos(100, FALSE);
    EXPECT_EQ(bar.GetPos(), 5);
    bar.SetRange(0, 9, FALSE);
    EXPECT_EQ(bar.GetBound(), 10);
    bar.SetPos(25, FALSE);
    EXPECT_EQ(bar.GetPos(), 9);
    bar.SetPos(-3, FALSE);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_TRUE(owner.notices.empty());  // SetPos never reports
}

TEST_F(ScrollBarTest, ThumbFollowsThePositionWhenPainted)
{
    // t = 18, l = 300: track 262; ten positions give a 40-pixel thumb and 24.67 pixels a position.
    struct Case {
        int maximum;
        int pos;
        int start;
        int length;
    };
    const Case cases[] = {
        {9, 0, 19, 40},        {9, 5, 19 + 123, 40},          {9, 9, 19 + 222, 40},
        {1, 1, 19 + 131, 131}, {999, 999, 300 - 19 - 40, 40},  // 1,000 positions on 300 pixels: 40 long, not 0
    };
    for (const Case& c : cases) {
        bar.SetRange(0, c.maximum, FALSE);
        bar.SetPos(c.pos, TRUE);
        PaintNow(bar);
        EXPECT_EQ(bar.GetThumbRect().left, c.start) << c.maximum << " " << c.pos;
        EXPECT_EQ(bar.GetThumbLength(), c.length) << c.maximum << " " << c.pos;
        EXPECT_EQ(bar.GetThumbRect().top, 1);
        EXPECT_EQ(bar.GetThumbRect().bottom, 17);
    }
}

TEST_F(ScrollBarTest, ArrowsStepOnceAndReportOnlyChanges)
{
    bar.SetRange(0, 9, FALSE);
    bar.SetPos(0, FALSE);
    Press(2);  // back at the first position: nothing changes, nothing is sent
    Release(2);
    EXPECT_TRUE(owner.notices.empty());
    Press(299);
    Release(299);
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.notices[0].message, UM_SKIN_HSCROLL);
    EXPECT_EQ(owner.notices[0].wParam, 1u);
    EXPECT_EQ(owner.notices[0].lParam, 77);
    bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(299, 9));  // a double click is a second press
    EXPECT_EQ(bar.GetPos(), 2);
    EXPECT_EQ(owner.notices.size(), 2u);
    bar.SetPos(9, FALSE);
    owner.notices.clear();
    Press(299);
    EXPECT_TRUE(owner.notices.empty());
}

TEST_F(ScrollBarTest, DragSendsOneNoticePerPositionChange)
{
    bar.SetRange(0, 9, FALSE);
    bar.SetPos(0, FALSE);
    // Input: a = 16; track 300 - 34 = 266; thumb 40, scale 226 / 9.
    Press(150);
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_EQ(::GetCapture(), bar.m_hWnd);
    const int afterPress = bar.GetPos();
    EXPECT_EQ(afterPress, 5);  // start 130: round(113 / 25.1)
    EXPECT_EQ(owner.Count(UM_SKIN_HSCROLL), 1);
    Move(151);  // same position: nothing
    Move(152);
    EXPECT_EQ(owner.Count(UM_SKIN_HSCROLL), 1);
    Move(400);  // far right: the last position
    EXPECT_EQ(bar.GetPos(), 9);
    Move(10);  // far left: the first
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(owner.Count(UM_SKIN_HSCROLL), 3);
    Release(10);
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_NE(::GetCapture(), bar.m_hWnd);
    Move(200);  // no drag: nothing
    EXPECT_EQ(bar.GetPos(), 0);
    for (const Notice& n : owner.notices) EXPECT_EQ(n.lParam, 77);
}

TEST_F(ScrollBarTest, PostedMouseInputIsTakenBeforeTheHeader)
{
    bar.SetRange(0, 9, FALSE);
    bar.SetPos(0, FALSE);
    MSG down = {bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(299, 9), 0, {}};
    EXPECT_TRUE(bar.PreTranslateMessage(&down));
    EXPECT_EQ(bar.GetPos(), 1);
    MSG up = {bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(299, 9), 0, {}};
    EXPECT_FALSE(bar.PreTranslateMessage(&up));  // passed on after it was handled
    MSG other = {owner.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(299, 9), 0, {}};
    EXPECT_FALSE(bar.PreTranslateMessage(&other));
    EXPECT_EQ(bar.GetPos(), 1);
}

TEST_F(ScrollBarTest, InactiveAndShortBars)
{
    bar.SetRange(0, 9, FALSE);
    bar.SetOwner(CSkinScrollBar::kInactive, owner.m_hWnd, UM_SKIN_HSCROLL, 77);
    Press(299);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_TRUE(owner.notices.empty());
    // A bar too short for a thumb: the arrows still step, a press between them moves nothing.
    bar.SetOwner(CSkinScrollBar::kHorizontal, owner.m_hWnd, UM_SKIN_HSCROLL, 77);
    bar.MoveWindow(10, 10, 70, 18);
    Press(35);
    Release(35);
    EXPECT_EQ(bar.GetPos(), 0);
    Press(69);
    EXPECT_EQ(bar.GetPos(), 1);
}

TEST_F(ScrollBarTest, ThePictureStaysAfterTheHeaderPaints)
{
    bar.SetRange(0, 9, FALSE);
    bar.SetPos(0, FALSE);
    PaintNow(bar);
    // The frame is c0 of the base colour, not what the header class paints on its own.
    EXPECT_EQ(ScreenPixel(bar, 150, 0), bar.GetColor(0));
    EXPECT_EQ(ScreenPixel(bar, 0, 9), bar.GetColor(0));
}

// ----- tab strip -----

class TabStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FwInitControls();
        ASSERT_TRUE(owner.CreateTop("标签条", 700, 200));
        ASSERT_TRUE(strip.Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 24), &owner, 101));
        strip.SetNotify(owner.m_hWnd, WM_USER + 1553);
    }
    void TearDown() override { owner.DestroyWindow(); }
    void Click(int x) { strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5)); }

    NoticeWindow owner;
    CTabStrip strip;
};

TEST(TabStripWidths, EqualWidthsWithinTheLimits)
{
    struct Case {
        int client;
        int count;
        int width;
    };
    const Case cases[] = {
        {600, 1, 100},                                             // the largest width
        {600, 4, 100},                                             // 150 lowered to 100
        {600, 7, 85},  {600, 20, 30}, {30, 3, 10}, {100, 20, 10},  // 5 raised to the smallest width
        {600, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CTabStrip::TabWidthFor(c.client, c.count, 10, 100), c.width) << c.count;
    EXPECT_EQ(CTabStrip::TabWidthFor(100, 20, 18, 100), 18);
}

TEST_F(TabStripTest, TabsTextsAndLimit)
{
    for (int i = 0; i < CTabStrip::kMaxTabs; ++i) EXPECT_TRUE(strip.AddTab("页面"));
    EXPECT_FALSE(strip.AddTab("第二十一"));
    EXPECT_EQ(strip.GetTabCount(), 20);

    CTabStrip other;
    const std::string longText(60, 'x');
    other.AddTab(longText.c_str());
    EXPECT_EQ(std::string(other.GetTabText(0)), std::string(48, 'x'));
    // 47 single bytes then a double-byte character: the half character is not kept.
    const std::string mixed = std::string(47, 'a') + "汉字";
    other.AddTab(mixed.c_str());
    EXPECT_EQ(std::string(other.GetTabText(1)), std::string(47, 'a'));
}

TEST_F(TabStripTest, ClicksNotifyOnceAndOnlyForAnotherTab)
{
    for (const char* text : {"行情", "分时", "成交", "财务", "资讯"}) strip.AddTab(text);
    strip.SetCurSel(0);
    Click(50);  // the selected tab: nothing
    EXPECT_TRUE(owner.notices.empty());
    Click(250);  // tab 2
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.notices[0].message, static_cast<UINT>(WM_USER + 1553));
    EXPECT_EQ(owner.notices[0].wParam, 2u);
    EXPECT_EQ(owner.notices[0].lParam, 0);
    EXPECT_EQ(strip.GetCurSel(), 2);
    strip.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(350, 5));  // the right button selects too
    EXPECT_EQ(owner.notices.size(), 2u);
    EXPECT_EQ(owner.notices[1].wParam, 3u);
    Click(550);  // beyond the five tabs
    EXPECT_EQ(owner.notices.size(), 2u);
    strip.SetCurSel(25);
    EXPECT_EQ(strip.GetCurSel(), -1);
    Click(50);
    EXPECT_EQ(owner.notices.size(), 3u);
}

TEST_F(TabStripTest, PaintingShowsTheSelectedTabAndSurvivesTheHeader)
{
    for (const char* text : {"行情", "分时", "成交", "财务"}) strip.AddTab(text);
    strip.SetCurSel(1);
    PaintNow(strip);
    // Tabs are 100 wide: tab 1's shade runs from x 102, the separator before it (x 99) is not drawn.
    EXPECT_EQ(ScreenPixel(strip, 99, 10), 0xD2D2D2u);
    EXPECT_EQ(ScreenPixel(strip, 101, 10), 0x808080u);  // the selected tab's own left line
    EXPECT_NE(ScreenPixel(strip, 199, 10), 0xD2D2D2u);  // its shade reaches its right edge
    EXPECT_EQ(ScreenPixel(strip, 299, 10), 0x808080u);
    EXPECT_EQ(ScreenPixel(strip, 450, 10), 0xD2D2D2u);  // the background where no tab is
    const COLORREF top = ScreenPixel(strip, 150, 1);
    const COLORREF bottom = ScreenPixel(strip, 150, 19);
    EXPECT_GT(GetRValue(top), GetRValue(bottom));  // the shade darkens downwards
}

}  // namespace

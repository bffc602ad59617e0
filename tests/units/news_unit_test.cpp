// The news title unit in a custom layout: its child windows in the host view, the category strip, the
// category that survives the unit, the scroll bar's notification, and no child window left behind.
#include <gtest/gtest.h>

#include "tests/app/window_capture.h"
#include "tests/units/com_view2_fixture.h"
#include "ui/draw_tools.h"
#include "units/logic/layout_tree.h"
#include "units/panels/news_unit.h"

using units::panels::CNewsUnit;
using namespace units::panels;

namespace {

class NewsUnitTest : public ComView2Fixture {
protected:
    CNewsUnit* News(int slot) const { return dynamic_cast<CNewsUnit*>(view->Units().slots[slot].unit); }
    void Click(CNewsUnit& unit, int x, int y)
    {
        const RECT a = unit.Area();
        unit.ProcessMsg(WM_LBUTTONDOWN, 0, MAKELPARAM(a.left + x, a.top + y));
    }
    static RECT ChildRect(HWND child)
    {
        RECT r = {};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

}  // namespace

TEST(NewsStrip, SlotsUnderThePoint)
{
    struct Case {
        int x, y, slot;
    } cases[] = {
        {0, 0, 0},    {65, 22, 0},  {65, 23, 1},   {10, 46, 2},  {10, 69, 3},  {10, 92, 4},
        {10, 115, 5}, {10, 137, 5}, {10, 138, -1}, {66, 10, -1}, {-1, 10, -1}, {10, -1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(NewsStripSlot(c.x, c.y), c.slot) << c.x << "," << c.y;
    EXPECT_STREQ(NewsCategoryLabel(0), "最近新闻");
    EXPECT_STREQ(NewsCategoryLabel(4), "其它信息");
    EXPECT_STREQ(NewsCategoryLabel(5), "");
}

TEST_F(NewsUnitTest, ChildWindowsStripAndTheLastCategory)
{
    g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());  // the scheme's brushes for the picture
    const int last = CNewsUnit::LastCategory();
    // A news unit over a short one (90 pixels: no labels).
    view->CreateRoot(units::NEWS_UNIT, 0, 1, 0, 0);
    view->SplitUnit(0, units::NEWS_UNIT, 0, units::kSplitTopBottom, 15, 1, 0, 0);
    view->LayoutAll(1);
    DispatchPending();
    CNewsUnit* news = News(0);
    CNewsUnit* small = News(1);
    ASSERT_EQ(view->Units().count, 2);
    ASSERT_NE(news, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(news->Category(), last);
    EXPECT_EQ(small->Category(), last);
    const RECT a = news->Area(), b = small->Area();
    ASSERT_GE(a.bottom - a.top, 116) << a.top << " " << a.bottom;
    ASSERT_LT(b.bottom - b.top, 116) << b.top << " " << b.bottom;

    // The list box and the scroll bar are children of the view, placed beside the strip.
    HWND list = news->ListWindow(), bar = news->ScrollWindow();
    ASSERT_TRUE(::IsWindow(list));
    ASSERT_TRUE(::IsWindow(bar));
    EXPECT_EQ(::GetParent(list), view->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(list), CNewsUnit::kListBoxId);
    EXPECT_EQ(::GetDlgCtrlID(bar), CNewsUnit::kScrollBarId);
    const RECT l = ChildRect(list), s = ChildRect(bar);
    EXPECT_EQ(l.left, a.left + 69);
    EXPECT_EQ(l.top, a.top + 1);
    EXPECT_EQ(l.right - l.left, a.right - a.left - 81);
    EXPECT_EQ(l.bottom - l.top, a.bottom - a.top - 1);
    EXPECT_EQ(s.left, a.right - 12);
    EXPECT_EQ(s.right - s.left, 12);
    EXPECT_EQ(s.bottom - s.top, a.bottom - a.top);
    // One empty line.
    EXPECT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(::SendMessageA(list, LB_GETTEXTLEN, 0, 0), 0);

    // The sixth slot gives category 5 and no label is highlighted; the current slot and a click beside
    // the strip change nothing.
    news->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_EQ(news->LabelsDrawn(), 5);
    Click(*news, 20, 5 * 23 + 10);
    EXPECT_EQ(news->Category(), 5);
    EXPECT_EQ(news->HighlightedLabel(), -1);
    EXPECT_EQ(news->LabelsDrawn(), 5);
    Click(*news, 20, 5 * 23 + 2);
    EXPECT_EQ(news->Category(), 5);
    Click(*news, 100, 30);
    EXPECT_EQ(news->Category(), 5);
    Click(*news, 20, 23 + 5);
    EXPECT_EQ(news->Category(), 1);
    EXPECT_EQ(news->HighlightedLabel(), 1);
    // The short unit draws no labels but takes the clicks.
    small->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_EQ(small->LabelsDrawn(), 0);
    Click(*small, 20, 3 * 23 + 5);
    EXPECT_EQ(small->Category(), 3);
    EXPECT_EQ(small->LabelsDrawn(), 0);

    // The scroll bar's notice reaches the unit through the view: the bar and the list follow it.
    ::SendMessageA(view->m_hWnd, CNewsUnit::kScrollNotice, 0, 0);
    EXPECT_EQ(::SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    view->LayoutAll(1);
    DispatchPending();
    CaptureWindow(frame->m_hWnd, "news_unit");

    // Another layout: no child window of the old one stays; the unit destroyed last gave its category.
    HWND smallList = small->ListWindow(), smallBar = small->ScrollWindow();
    view->CreateRoot(units::NEWS_UNIT, 0, 1, 0, 0);
    view->LayoutAll(1);
    EXPECT_FALSE(::IsWindow(list));
    EXPECT_FALSE(::IsWindow(bar));
    EXPECT_FALSE(::IsWindow(smallList));
    EXPECT_FALSE(::IsWindow(smallBar));
    const int given = CNewsUnit::LastCategory();
    EXPECT_TRUE(given == 1 || given == 3) << given;
    ASSERT_NE(News(0), nullptr);
    EXPECT_EQ(News(0)->Category(), given);
    HWND newList = News(0)->ListWindow();
    EXPECT_TRUE(::IsWindow(newList));
    Click(*News(0), 20, 4 * 23 + 5);
    view->SetEditMode(true);  // nothing is saved on the way out
    frame->DestroyWindow();
    frame = nullptr;
    DispatchPending();
    EXPECT_FALSE(::IsWindow(newList));
    EXPECT_EQ(CNewsUnit::LastCategory(), 4);
}

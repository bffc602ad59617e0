// Views by name: the first open view of a named kind (subclasses included), a template that is not there,
// and closing a view's frame.
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "framework/framework.h"
#include "ui/views_by_name.h"

// Stand-ins for two of the client's views, under their class names.
class CGridView : public CView {
    FW_DECLARE_DYNAMIC(CGridView)
public:
    void OnDraw(CDC*) override {}
};
FW_IMPLEMENT_DYNAMIC(CGridView, CView)

class CHisView : public CView {
    FW_DECLARE_DYNAMIC(CHisView)
public:
    void OnDraw(CDC*) override {}
};
FW_IMPLEMENT_DYNAMIC(CHisView, CView)

class CRankGridView : public CGridView {
    FW_DECLARE_DYNAMIC(CRankGridView)
};
FW_IMPLEMENT_DYNAMIC(CRankGridView, CGridView)

namespace {

CWinApp theApp("视图测试");

struct ViewList : IViewList {
    std::vector<CView*> views;
    std::vector<CView*> GetViews() override { return views; }
};

TEST(ViewsByName, FindOpenAndClose)
{
    EXPECT_STREQ(GetViewClassName("Grid"), "CGridView");
    EXPECT_STREQ(GetViewClassName("WebInfo"), "CIEBrowserView");
    EXPECT_STREQ(GetViewClassName("ExternGn"), "CExternGNView");
    EXPECT_EQ(GetViewClassName("grid"), nullptr);
    EXPECT_EQ(GetViewClassName(nullptr), nullptr);

    ViewList list;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "视图", WS_OVERLAPPEDWINDOW));
    auto* his = new CHisView;
    auto* rank = new CRankGridView;
    ASSERT_TRUE(his->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, 1));
    ASSERT_TRUE(rank->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(50, 0, 100, 50), frame, 2));
    list.views = {his, rank};

    EXPECT_EQ(FindOpenView(list, "His"), his);
    EXPECT_EQ(FindOpenView(list, "Grid"), rank);     // a subclass of the grid view counts
    EXPECT_EQ(FindOpenView(list, "News"), nullptr);  // no such class in this program
    EXPECT_EQ(FindOpenView(list, "Nope"), nullptr);
    EXPECT_EQ(OpenViewByTemplate(theApp, list, "Grid"), nullptr);  // no template of that name
    EXPECT_EQ(FindViewByName(theApp, list, "Grid"), rank);
    EXPECT_EQ(FindViewByName(theApp, list, "News"), nullptr);

    EXPECT_FALSE(CloseViewByName(list, "News"));
    const HWND frameWindow = frame->m_hWnd;
    EXPECT_TRUE(CloseViewByName(list, "His"));  // the frame goes, with its views
    EXPECT_FALSE(IsWindow(frameWindow));
}

}  // namespace

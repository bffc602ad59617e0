// The frame's bars driven with messages: the overlay dock bar, the wrapped toolbar, the control bars with
// their caption buttons, depth commands, sizing edge, floating and hiding.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "framework/app.h"
#include "framework/frame.h"
#include "framework/wndmsgs.h"
#include "res/ui_bars_res.h"
#include "tests/harness/scoped_value.h"
#include "ui/control_bar.h"
#include "ui/dock_bar.h"
#include "ui/frame_toolbars.h"
#include "ui_bars_res.h"

CWinApp theApp("控制条测试");

namespace {

constexpr UINT kTreeBarId = 246;
constexpr UINT kAssistBarId = 245;

// A frame of the given client size with a view, its dock bars (overlay ones when asked), a toolbar on top,
// a vertical bar docked left and a horizontal one docked at the bottom.
class BarsFrame : public CFrameWnd {
public:
    ToolBarOverlay overlay;
    bool overlayDocking = false;
    CWnd view;
    CMyToolBar toolbar;
    CMyControlBar treeBar;
    CMyControlBar assistBar;
    CImageList icons;

    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        if (!view.CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                           FW_IDW_PANE_FIRST))
            return -1;
        if (overlayDocking)
            EnableOverlayDocking(this, CBRS_ALIGN_ANY, overlay);
        else
            EnableDocking(CBRS_ALIGN_ANY);
        if (!toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP) ||
            !toolbar.LoadToolBar(IDR_BARS_DEMO_TOOLS))
            return -1;
        toolbar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&toolbar, FW_IDW_DOCKBAR_TOP);
        overlay.mainToolBar = &toolbar;

        icons.Create(IDB_CAPTION_ICONS, 13, 0, RGB(0, 255, 0));
        const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
        treeBar.SetImageList(&icons);
        treeBar.SetButtonFlags(TRUE, FALSE);
        if (!treeBar.Create(this, kTreeBarId, "功能树", 217, 217, style)) return -1;
        treeBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&treeBar, FW_IDW_DOCKBAR_LEFT);

        assistBar.SetImageList(&icons);
        assistBar.SetButtonFlags(TRUE, TRUE);
        assistBar.SetRestRightBtn(TRUE);
        if (!assistBar.Create(this, kAssistBarId, "辅助区", 220, 250, style)) return -1;
        assistBar.EnableDocking(CBRS_ALIGN_ANY);
        assistBar.RestrictAlignment(FALSE);
        DockControlBar(&assistBar, FW_IDW_DOCKBAR_BOTTOM);
        return 0;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(BarsFrame, CFrameWnd)
    FW_ON_WM_CREATE()
FW_END_MESSAGE_MAP()

struct FrameGuard {
    BarsFrame* frame;
    explicit FrameGuard(BarsFrame* f) : frame(f) {}
    ~FrameGuard()
    {
        if (frame && frame->m_hWnd) frame->DestroyWindow();
    }
    BarsFrame* operator->() const { return frame; }
};

BarsFrame* MakeFrame(int width, int height, bool overlayDocking = false, bool autoHide = false)
{
    auto* frame = new BarsFrame;
    frame->overlayDocking = overlayDocking;
    frame->overlay.autoHide = autoHide;
    CRect outer(0, 0, width, height);
    ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    outer.OffsetRect(10 - outer.left, 10 - outer.top);
    if (!frame->Create(nullptr, "控制条", WS_OVERLAPPEDWINDOW, outer)) return nullptr;
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    frame->RecalcLayout();
    return frame;
}

void Command(CWnd& bar, UINT id) { bar.SendMessage(WM_COMMAND, id, 0); }

// ----- the overlay dock bar -----

TEST(OverlayDockBar, TheToolbarLiesOverTheViewsWhileAutoHideIsOn)
{
    FrameGuard frame(MakeFrame(900, 600, true, true));
    ASSERT_NE(frame.frame, nullptr);
    auto* top = dynamic_cast<CMyDockBar*>(frame->GetDockBar(FW_IDW_DOCKBAR_TOP));
    ASSERT_NE(top, nullptr);
    EXPECT_NE(dynamic_cast<CMyDockBar*>(frame->GetDockBar(FW_IDW_DOCKBAR_LEFT)), nullptr);
    frame->RecalcLayout();
    CRect bar = InParent(frame->toolbar);
    EXPECT_GT(bar.Height(), 20);  // the toolbar keeps its own height
    EXPECT_EQ(InParent(*top).Height(), bar.Height());
    EXPECT_EQ(InParent(frame->view).top, 0);  // the views start at the client top
    CDockBar* left = frame->GetDockBar(FW_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(InParent(*left).top, 0);  // so does the left dock bar's room
    // The left dock bar, which holds no toolbar, takes its width as usual.
    EXPECT_EQ(InParent(frame->view).left, InParent(frame->treeBar).Width());

    // With the switch off it lays out as an ordinary dock bar.
    frame->overlay.autoHide = false;
    frame->RecalcLayout();
    EXPECT_EQ(InParent(frame->view).top, bar.Height());

    // A hidden dock bar leaves the layout untouched.
    frame->overlay.autoHide = true;
    top->ShowWindow(SW_HIDE);
    frame->RecalcLayout();
    EXPECT_EQ(InParent(frame->view).top, 0);
}

// ----- the toolbar -----

TEST(MyToolBar, WrapsIntoRowsOfTheGivenLength)
{
    FrameGuard frame(MakeFrame(900, 600));
    ASSERT_NE(frame.frame, nullptr);
    CMyToolBar& bar = frame->toolbar;
    EXPECT_EQ(bar.GetBorders(), CRect(3, 3, 3, 3));
    CRect oneRow = InParent(bar);

    struct Case {
        int buttons, separatorAt, wrap, rows;
    };
    const Case cases[] = {{21, -1, 3, 7}, {22, -1, 3, 8}, {8, -1, 4, 2}, {8, 2, 3, 3}, {5, -1, 0, 5}};
    for (const Case& c : cases) {
        std::vector<UINT> ids;
        for (int i = 0; i < c.buttons; ++i) ids.push_back(i == c.separatorAt ? 0 : ID_DEMO_TOOL_FIRST + (i % 8));
        ASSERT_TRUE(bar.SetButtons(ids.data(), c.buttons));
        bar.SetWrapCount(c.wrap);
        int rows = 1;
        for (int i = 0; i < c.buttons; ++i) {
            bool wrapped = (bar.GetButtonStyle(i) & TBBS_WRAPPED) != 0;
            EXPECT_EQ(wrapped, (i + 1) % std::max(1, c.wrap) == 0) << c.buttons << " " << i;
            if (wrapped && i + 1 < c.buttons) ++rows;
        }
        EXPECT_EQ(rows, c.rows) << c.buttons;
        // The layout follows: as many button rows as wanted.
        if (c.separatorAt < 0) {
            EXPECT_EQ(InParent(bar).Height(), oneRow.Height() + (c.rows - 1) * bar.GetButtonSize().cy) << c.buttons;
        }
    }
}

// ----- control bars -----

TEST(MyControlBar, DepthCommandsGiveTheDepthsTheyPromise)
{
    FrameGuard frame(MakeFrame(900, 640));
    ASSERT_NE(frame.frame, nullptr);
    CMyControlBar& tree = frame->treeBar;
    CMyControlBar& assist = frame->assistBar;
    EXPECT_TRUE(tree.IsVertical());
    EXPECT_TRUE(assist.IsHorizontal());
    CRect client;
    frame->GetClientRect(&client);
    ASSERT_EQ(client.Width(), 900);

    Command(tree, ID_BAR_ONE_THIRD);
    EXPECT_EQ(tree.GetDockWidth(), 310);  // (900 + 30) / 3
    Command(tree, ID_BAR_TWO_THIRDS);
    EXPECT_EQ(tree.GetDockWidth(), (2 * 900 - 104) / 3);
    Command(tree, ID_BAR_FULL);
    EXPECT_EQ(tree.GetDockWidth(), 900 - 15);
    EXPECT_TRUE(tree.IsMaximized());
    Command(tree, ID_BAR_ONE_THIRD);
    EXPECT_FALSE(tree.IsMaximized());
    frame->RecalcLayout();
    EXPECT_EQ(InParent(tree).Width(), 310);

    Command(assist, ID_BAR_ONE_THIRD);
    EXPECT_EQ(assist.GetDockHeight(), 250);
    assist.SetScreenWidth(800);
    Command(assist, ID_BAR_TWO_THIRDS);
    EXPECT_EQ(assist.GetDockHeight(), 305);
    assist.SetScreenWidth(1024);
    Command(assist, ID_BAR_TWO_THIRDS);
    EXPECT_EQ(assist.GetDockHeight(), 400);
    frame->RecalcLayout();
    EXPECT_EQ(InParent(assist).Height(), 400);
    assist.SetMaximized(TRUE);
    EXPECT_EQ(assist.GetDockHeight(), 640 - 15);

    // After the frame was resized the full-size bar follows it.
    CRect outer(0, 0, 900, 500);
    ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    frame->SetWindowPos(static_cast<HWND>(nullptr), 0, 0, outer.Width(), outer.Height(),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    assist.RefreshMaximized();
    EXPECT_EQ(assist.GetDockHeight(), 500 - 15);
    assist.SetMaximized(FALSE);
    EXPECT_EQ(assist.GetDockHeight(), 250);

    // The posted restore arrives as the one-third command.
    Command(assist, ID_BAR_FULL);
    assist.PostRestoreSize();
    EXPECT_TRUE(PumpUntil([&] { return !assist.IsMaximized(); }));
}

// Drags the sizing edge of a bar by (dx, dy) with mouse messages.
void DragEdge(CMyControlBar& bar, int dx, int dy)
{
    bar.GetDockingFrame()->RecalcLayout();
    CRect window;
    bar.GetWindowRect(&window);
    CPoint start = bar.GetSizingEdge().CenterPoint() + CPoint(window.left, window.top);
    ASSERT_EQ(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(start.x, start.y)), HTSIZE);
    bar.SendMessage(WM_NCLBUTTONDOWN, HTSIZE, MAKELPARAM(start.x, start.y));
    ASSERT_TRUE(bar.IsTracking());
    CPoint end = start + CPoint(dx, dy);
    bar.ScreenToClient(&end);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    EXPECT_FALSE(bar.IsTracking());
}

TEST(MyControlBar, DraggingTheSizingEdgeIsClampedToTheFrame)
{
    FrameGuard frame(MakeFrame(900, 600));
    ASSERT_NE(frame.frame, nullptr);
    CMyControlBar& tree = frame->treeBar;
    CMyControlBar& assist = frame->assistBar;
    int width = tree.GetDockWidth();
    // The edge of a bar docked left lies on its right; the cursor over it is the sizing one.
    CRect window;
    tree.GetWindowRect(&window);
    EXPECT_EQ(tree.GetSizingEdge().right, window.Width() - 1);

    DragEdge(tree, 40, 0);
    EXPECT_EQ(tree.GetDockWidth(), width + 40);
    // At most the frame's width: the sizing edge stays within reach.
    DragEdge(tree, 5000, 0);
    EXPECT_EQ(tree.GetDockWidth(), 900);
    frame->RecalcLayout();
    CRect edge = tree.GetSizingEdge();
    tree.GetWindowRect(&window);
    CPoint onEdge = edge.CenterPoint() + CPoint(window.left, window.top);
    EXPECT_EQ(::WindowFromPoint(onEdge), tree.m_hWnd);
    DragEdge(tree, -5000, 0);
    EXPECT_EQ(tree.GetDockWidth(), 32);

    // A bar docked at the bottom grows when its edge (on its top side) is dragged up.
    int depth = assist.GetDockHeight();
    DragEdge(assist, 0, -30);
    EXPECT_EQ(assist.GetDockHeight(), depth + 30);
    DragEdge(assist, 0, 5000);
    EXPECT_EQ(assist.GetDockHeight(), 32);
    DragEdge(assist, 0, -5000);
    EXPECT_EQ(assist.GetDockHeight(), 600);

    // Losing the capture cancels the drag.
    depth = assist.GetDockHeight();
    CRect aw;
    assist.GetWindowRect(&aw);
    CPoint start = assist.GetSizingEdge().CenterPoint() + CPoint(aw.left, aw.top);
    assist.SendMessage(WM_NCLBUTTONDOWN, HTSIZE, MAKELPARAM(start.x, start.y));
    ASSERT_TRUE(assist.IsTracking());
    CPoint moved = start + CPoint(0, -50);
    assist.ScreenToClient(&moved);
    assist.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(moved.x, moved.y));
    frame->view.SetCapture();
    ::ReleaseCapture();
    EXPECT_FALSE(assist.IsTracking());
    EXPECT_EQ(assist.GetDockHeight(), depth);
}

TEST(MyControlBar, CaptionButtonsSitByOrientation)
{
    FrameGuard frame(MakeFrame(900, 600));
    ASSERT_NE(frame.frame, nullptr);
    CMyControlBar& tree = frame->treeBar;
    CMyControlBar& assist = frame->assistBar;
    frame->RecalcLayout();

    // Vertical: hide in the top-right corner, float hidden; only the hide and float buttons exist.
    CRect c;
    tree.GetClientRect(&c);
    EXPECT_EQ(InParent(tree.Button(0)), CRect(c.right - 12, c.top + 1, c.right, c.top + 13));
    EXPECT_TRUE(tree.Button(0).IsWindowVisible());
    EXPECT_FALSE(tree.Button(1).IsWindowVisible());
    EXPECT_EQ(tree.Button(2).m_hWnd, nullptr);
    EXPECT_TRUE(tree.Button(0).HasHoverStyle());

    // Horizontal, at the right end: hide, float, then the six others 14 pixels apart downwards.
    assist.GetClientRect(&c);
    for (int i = 0; i < CMyControlBar::kButtonCount; ++i) {
        CRect r = InParent(assist.Button(i));
        EXPECT_EQ(r, CRect(c.right - 12, c.top + 14 * i, c.right, c.top + 14 * i + 12)) << i;
        EXPECT_TRUE(assist.Button(i).IsWindowVisible()) << i;
        EXPECT_EQ(assist.Button(i).GetDlgCtrlID(), static_cast<int>(CMyControlBar::kButtonIds[i]));
    }
    EXPECT_EQ(assist.ToolTip().GetToolCount(), 8);
    EXPECT_STREQ(assist.ToolTip().GetText(&assist.Button(4)), "整屏");

    // At the left end with RestRightBtn 0.
    assist.SetRestRightBtn(FALSE);
    assist.SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(InParent(assist.Button(0)).left, c.left);
}

TEST(MyControlBar, HideFloatAndDockAgain)
{
    FrameGuard frame(MakeFrame(900, 600));
    ASSERT_NE(frame.frame, nullptr);
    CMyControlBar& assist = frame->assistBar;
    ScopedValue<CWnd*> main(theApp.m_pMainWnd, frame.frame);

    // In full-size mode the float button does nothing.
    Command(assist, ID_BAR_FULL);
    Command(assist, ID_BAR_FLOAT);
    EXPECT_FALSE(assist.IsFloating());
    Command(assist, ID_BAR_ONE_THIRD);

    Command(assist, ID_BAR_FLOAT);
    EXPECT_TRUE(assist.IsFloating());
    EXPECT_TRUE(assist.IsWindowVisible());
    for (int i = 0; i < CMyControlBar::kButtonCount; ++i) EXPECT_FALSE(assist.Button(i).IsWindowVisible()) << i;
    CRect floating;
    assist.GetWindowRect(&floating);
    EXPECT_EQ(floating.Width(), 760);
    EXPECT_EQ(floating.Height(), 230);
    // A double click in a floating bar docks it again (the base handling).
    assist.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_FALSE(assist.IsFloating());
    EXPECT_EQ(assist.GetDockBarId(), static_cast<UINT>(FW_IDW_DOCKBAR_BOTTOM));

    // Docked, a press in the client area does nothing, a double click floats.
    assist.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_FALSE(assist.IsFloating());
    assist.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(assist.IsFloating());
    Command(assist, ID_BAR_FLOAT);
    EXPECT_FALSE(assist.IsFloating());

    // Hide: the bar goes at once and the main window gets the focus.
    int viewBottom = InParent(frame->view).bottom;
    assist.Button(0).SendMessage(BM_CLICK);
    EXPECT_FALSE(assist.IsWindowVisible());
    EXPECT_GT(InParent(frame->view).bottom, viewBottom);
}

TEST(MyControlBar, CaptionButtonStatesComeFromTheBar)
{
    FrameGuard frame(MakeFrame(900, 600));
    ASSERT_NE(frame.frame, nullptr);
    CMyControlBar& assist = frame->assistBar;
    assist.OnUpdateCmdUI(frame.frame, TRUE);
    EXPECT_TRUE(assist.Button(0).IsWindowEnabled());
    EXPECT_TRUE(assist.Button(4).IsWindowEnabled());
    // The plain bar has no pages to navigate.
    EXPECT_FALSE(assist.Button(5).IsWindowEnabled());
}

}  // namespace

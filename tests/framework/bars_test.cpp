// Control bars in a frame: toolbar from a resource, status bar with owner-drawn panes, dock bars laying out
// rows and resizable bars, an overlay dock bar answering the layout message itself, floating and docking back.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bars_test_res.h"
#include "framework/dockbar.h"
#include "framework/frame.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "framework/wndmsgs.h"
#include "test_support.h"

namespace {

// ----- a resizable bar as the application's docking bars measure themselves -----

class SizingBar : public CControlBar {
public:
    int depthHorz = 200, depthVert = 200;
    CSize floatSize = CSize(760, 230);
    int paints = 0;

    BOOL Create(CWnd* parent, UINT id, const char* title)
    {
        m_dwStyle = CBRS_LEFT | CBRS_SIZE_DYNAMIC;
        const char* cls = FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        return CWnd::CreateEx(0, cls, title, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
    }
    // Along a horizontal edge: the top dock bar's width + 4 (32767 stretching) by the horizontal depth; along a
    // vertical edge: the left dock bar's height + 4 by the vertical depth.
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override
    {
        CFrameWnd* frame = GetDockingFrame();
        CRect dock(0, 0, 0, 0);
        if (CDockBar* d = frame ? frame->GetDockBar(horz ? FW_IDW_DOCKBAR_TOP : FW_IDW_DOCKBAR_LEFT) : nullptr)
            d->GetWindowRect(&dock);
        if (horz) return CSize(stretch ? 32767 : dock.Width() + 4, depthHorz);
        return CSize(depthVert, stretch ? 32767 : dock.Height() + 4);
    }
    CSize CalcDynamicLayout(int length, DWORD mode) override
    {
        if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return CControlBar::CalcDynamicLayout(length, mode);
        if (mode & LM_MRUWIDTH) return floatSize;
        if (mode & LM_COMMIT) {
            floatSize.cx = length;
            return floatSize;
        }
        if (mode & LM_LENGTHY) {
            floatSize.cy = std::max(32, length);
            return floatSize;
        }
        return CSize(std::max(32, length), floatSize.cy);
    }
    // The one-third command of the application's bars.
    void OneThird()
    {
        CFrameWnd* frame = GetDockingFrame();
        CRect client;
        frame->GetClientRect(&client);
        depthHorz = 250;
        depthVert = (client.Width() + 30) / 3;
        frame->RecalcLayout();
    }
};

// ----- the overlay dock bar: the application's own answer to the layout message -----

CControlBar* g_overlayToolbar = nullptr;

class OverlayDockBar : public CDockBar {
public:
    OverlayDockBar() : CDockBar(FALSE) {}
    // Lays the bars out as every dock bar does, then gives the room back when it holds the overlay toolbar.
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam)
    {
        auto* layout = reinterpret_cast<FwSizeParentParams*>(lParam);
        CRect saved(layout->rect);
        CControlBar::OnSizeParent(wParam, lParam);
        if (g_overlayToolbar && g_overlayToolbar->m_pDockBar == this) layout->rect = saved;
        return 0;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(OverlayDockBar, CDockBar)
    FW_ON_MESSAGE(FW_WM_SIZEPARENT, OnSizeParent)
FW_END_MESSAGE_MAP()

// ----- the status bar drawing its panes itself -----

class ColourStatusBar : public CStatusBar {
public:
    std::vector<int> drawn;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 200, 0)};
        drawn.push_back(static_cast<int>(dis->itemID));
        HBRUSH brush = ::CreateSolidBrush(colours[dis->itemID % 4]);
        ::FillRect(dis->hDC, &dis->rcItem, brush);
        ::DeleteObject(brush);
    }
};

// ----- the frame -----

class BarFrame : public CFrameWnd {
public:
    CToolBar toolbar;
    ColourStatusBar statusBar;
    SizingBar sizingBar;
    CWnd view;
    int newCount = 0;

    void OnNew() { ++newCount; }
    void OnOpen() {}
    void OnCheckCmd() {}
    void OnUpdateOpen(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateCheck(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdatePane(CCmdUI* ui) { ui->SetText("更新后"); }

    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        if (!view.CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                           FW_IDW_PANE_FIRST))
            return -1;
        static const UINT panes[] = {IDS_PANE_QUOTES, IDS_PANE_BREADTH, 0, IDS_PANE_ICON};
        if (!statusBar.Create(this) || !statusBar.SetIndicators(panes, 4)) return -1;
        if (!toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_GRIPPER) ||
            !toolbar.LoadToolBar(IDR_BARS_TOOLBAR))
            return -1;
        if (!sizingBar.Create(this, IDW_SIZING_BAR, "功能树")) return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        toolbar.EnableDocking(CBRS_ALIGN_ANY);
        sizingBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        DockControlBar(&toolbar, FW_IDW_DOCKBAR_TOP);
        DockControlBar(&sizingBar, FW_IDW_DOCKBAR_LEFT);
        return 0;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
    FW_ON_WM_CREATE()
    FW_ON_COMMAND(ID_BAR_NEW, OnNew)
    FW_ON_COMMAND(ID_BAR_OPEN, OnOpen)
    FW_ON_COMMAND(ID_BAR_CHECK, OnCheckCmd)
    FW_ON_UPDATE_COMMAND_UI(ID_BAR_OPEN, OnUpdateOpen)
    FW_ON_UPDATE_COMMAND_UI(ID_BAR_CHECK, OnUpdateCheck)
    FW_ON_UPDATE_COMMAND_UI(IDS_PANE_BREADTH, OnUpdatePane)
FW_END_MESSAGE_MAP()

// A frame with a 900 x 600 client area, shown.
BarFrame* MakeFrame()
{
    auto* frame = new BarFrame;
    CRect outer(0, 0, 900, 600);
    ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    outer.OffsetRect(20 - outer.left, 20 - outer.top);
    if (!frame->Create(nullptr, "控制条", WS_OVERLAPPEDWINDOW, outer)) return nullptr;
    frame->ShowWindow(SW_SHOWNOACTIVATE);  // no focus taken from tests running beside this one
    frame->RecalcLayout();
    return frame;
}

void RunIdle(CFrameWnd* frame)
{
    frame->SendMessage(FW_WM_IDLEUPDATECMDUI, TRUE, 0);
    frame->SendMessageToDescendants(FW_WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

TBBUTTON Button(const CToolBar& bar, int index)
{
    TBBUTTON b = {};
    bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
}

// ----- toolbar -----

TEST(ToolBar, LoadsButtonsAndMaskedBitmapFromTheResource)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->toolbar;
    ASSERT_EQ(bar.GetCount(), 5);
    EXPECT_EQ(bar.GetItemID(0), static_cast<UINT>(ID_BAR_NEW));
    EXPECT_EQ(bar.GetItemID(1), 0u);
    EXPECT_EQ(bar.GetButtonStyle(1) & 0xFFFF, TBBS_SEPARATOR);
    EXPECT_EQ(bar.CommandToIndex(ID_BAR_ORPHAN), 4);
    EXPECT_EQ(bar.CommandToIndex(12345), -1);
    UINT id = 0, style = 0;
    int image = -1;
    bar.GetButtonInfo(3, id, style, image);
    EXPECT_EQ(id, static_cast<UINT>(ID_BAR_CHECK));
    EXPECT_EQ(image, 2);  // separators take no picture
    EXPECT_EQ(bar.GetButtonSize(), CSize(23, 22));

    CRect first, second;
    bar.GetItemRect(0, &first);
    bar.GetItemRect(2, &second);
    EXPECT_EQ(first.Width(), 23);
    EXPECT_GT(second.left, first.right);

    // The picture's light grey is transparent; its coloured square shows.
    CClientDC screen(&bar);
    CRect client;
    bar.GetClientRect(&client);
    HDC mem = ::CreateCompatibleDC(screen.m_hDC);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen.m_hDC, client.Width(), client.Height());
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::FillRect(mem, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    bar.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
    int imageLeft = first.left + (first.Width() - 16) / 2, imageTop = first.top + (first.Height() - 15) / 2;
    COLORREF centre = ::GetPixel(mem, imageLeft + 8, imageTop + 7);
    COLORREF corner = ::GetPixel(mem, imageLeft + 1, imageTop + 1);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    EXPECT_GT(GetRValue(centre), 150);
    EXPECT_LT(GetGValue(centre), 60);
    EXPECT_NE(corner, RGB(192, 192, 192));

    frame->DestroyWindow();
}

TEST(ToolBar, TooltipsComeFromStringResources)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    HWND tips = frame->toolbar.GetToolTips();
    ASSERT_NE(tips, nullptr);
    struct Case {
        UINT id;
        const char* text;
    } cases[] = {{ID_BAR_NEW, "新建"}, {ID_BAR_OPEN, "打开"}, {ID_BAR_CHECK, "切换走势模式"}};
    for (const Case& c : cases) {
        NMTTDISPINFOA info = {};
        info.hdr.hwndFrom = tips;
        info.hdr.idFrom = c.id;
        info.hdr.code = TTN_GETDISPINFOA;
        frame->toolbar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        ASSERT_NE(info.lpszText, nullptr);
        EXPECT_STREQ(info.lpszText, c.text);
    }
    NMTTDISPINFOW wide = {};
    wide.hdr.hwndFrom = tips;
    wide.hdr.idFrom = ID_BAR_NEW;
    wide.hdr.code = TTN_GETDISPINFOW;
    frame->toolbar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide));
    EXPECT_EQ(std::wstring(wide.lpszText), L"\u65b0\u5efa");
    frame->DestroyWindow();
}

TEST(ToolBar, ClicksAndIdleUpdatesGoThroughTheFrame)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->toolbar;
    RunIdle(frame);
    EXPECT_TRUE(Button(bar, 0).fsState & TBSTATE_ENABLED);
    EXPECT_FALSE(Button(bar, 2).fsState & TBSTATE_ENABLED);  // its update handler disables it
    EXPECT_TRUE(Button(bar, 3).fsState & TBSTATE_CHECKED);
    EXPECT_FALSE(Button(bar, 4).fsState & TBSTATE_ENABLED);  // no handler anywhere

    // A real click on the first button.
    CRect r;
    bar.GetItemRect(0, &r);
    LPARAM at = MAKELPARAM(r.left + r.Width() / 2, r.top + r.Height() / 2);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(PumpUntil([&] { return frame->newCount == 1; }, 2000));

    // The drop-down style reaches the control; its notification reaches the frame.
    bar.SetButtonStyle(0, TBBS_BUTTON | TBBS_DROPDOWN);
    EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_DROPDOWN);
    EXPECT_TRUE(Button(bar, 0).fsStyle & BTNS_DROPDOWN);
    frame->DestroyWindow();
}

TEST(ToolBar, LaysOutInRowsOrOneColumn)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->toolbar;
    CSize horz = bar.CalcFixedLayout(FALSE, TRUE);
    CSize vert = bar.CalcFixedLayout(FALSE, FALSE);
    EXPECT_GT(horz.cx, horz.cy);
    EXPECT_GT(vert.cy, vert.cx);
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cx, 32767);

    // Wrapped after the second button (index 2): two rows, and the vertical layout did not forget the wrap.
    bar.SetButtonStyle(2, bar.GetButtonStyle(2) | TBBS_WRAPPED);
    CSize twoRows = bar.CalcFixedLayout(FALSE, TRUE);
    EXPECT_GE(twoRows.cy, horz.cy + 20);
    bar.CalcFixedLayout(FALSE, FALSE);
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), twoRows);
    EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_WRAPPED);

    // A resizable floating toolbar wraps to the committed width.
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
    bar.SetButtonStyle(2, bar.GetButtonStyle(2) & ~TBBS_WRAPPED);
    CSize narrow = bar.CalcDynamicLayout(60, LM_HORZ | LM_COMMIT);
    EXPECT_EQ(bar.m_nMRUWidth, 60);
    EXPECT_LE(narrow.cx, 60 + 16);
    EXPECT_GT(narrow.cy, 2 * 22);
    EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH), narrow);
    frame->DestroyWindow();
}

// Wrapping after every third button, as the drawing palette asks: 21 buttons make 7 rows, 22 make 8 with one
// button in the last row; separators count as buttons.
TEST(ToolBar, WrapFlagsMakeRowsOfThree)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->toolbar;
    for (int count : {21, 22}) {
        std::vector<UINT> ids(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) ids[static_cast<size_t>(i)] = i == 4 ? 0 : 4105 + i;
        ASSERT_TRUE(bar.SetButtons(ids.data(), count));
        for (int i = 0; i < count; ++i) {
            UINT style = bar.GetButtonStyle(i) & ~TBBS_WRAPPED;
            bar.SetButtonStyle(i, (i + 1) % 3 == 0 ? (style | TBBS_WRAPPED) : style);
        }
        CSize size = bar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
        std::vector<int> rowTops;
        for (int i = 0; i < count; ++i) {
            CRect r;
            bar.GetItemRect(i, &r);
            if (rowTops.empty() || r.top > rowTops.back()) rowTops.push_back(r.top);
        }
        int inLast = 0;
        for (int i = 0; i < count; ++i) {
            CRect r;
            bar.GetItemRect(i, &r);
            if (r.top == rowTops.back()) ++inLast;
        }
        EXPECT_EQ(rowTops.size(), static_cast<size_t>(count == 21 ? 7 : 8)) << count;
        EXPECT_EQ(inLast, count == 21 ? 3 : 1) << count;
        EXPECT_GE(size.cy, static_cast<int>(rowTops.size()) * 22) << count;
    }
    frame->DestroyWindow();
}

// ----- status bar -----

TEST(StatusBar, PanesFromIndicatorStrings)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    ColourStatusBar& bar = frame->statusBar;
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_STREQ(bar.GetPaneText(0), "指一");
    EXPECT_STREQ(bar.GetPaneText(1), "多空BAR");
    EXPECT_EQ(bar.CommandToIndex(IDS_PANE_ICON), 3);
    EXPECT_EQ(bar.GetItemID(2), 0u);
    UINT id, style;
    int width;
    bar.GetPaneInfo(2, id, style, width);
    EXPECT_TRUE(style & SBPS_STRETCH);

    // A missing string fails but still makes the pane.
    static const UINT missing[] = {IDS_PANE_QUOTES, 777};
    EXPECT_FALSE(bar.SetIndicators(missing, 2));
    EXPECT_EQ(bar.GetCount(), 2);
    EXPECT_STREQ(bar.GetPaneText(1), "");

    // The application's panes: fixed widths, one stretching, the rest at the right end.
    static const UINT six[] = {IDS_PANE_QUOTES, IDS_PANE_BREADTH, IDS_PANE_NOTICE,
                               IDS_PANE_ICON,   IDS_PANE_ICON,    IDS_PANE_ICON};
    ASSERT_TRUE(bar.SetIndicators(six, 6));
    const int widths[] = {300, 110, 0, 9, 9, 2};
    for (int i = 0; i < 6; ++i)
        bar.SetPaneInfo(i, bar.GetItemID(i), SBPS_OWNERDRAW | SBPS_NOBORDERS | (i == 2 ? SBPS_STRETCH : 0), widths[i]);
    frame->RecalcLayout();
    CRect client;
    bar.GetClientRect(&client);
    CRect p0, p1, p2, p5;
    bar.GetItemRect(0, &p0);
    bar.GetItemRect(1, &p1);
    bar.GetItemRect(2, &p2);
    bar.GetItemRect(5, &p5);
    EXPECT_NEAR(p0.Width(), 306, 2);
    EXPECT_NEAR(p1.Width(), 116, 2);
    EXPECT_GT(p1.left, p0.left);
    EXPECT_GT(p2.Width(), 200);
    EXPECT_NEAR(p5.right, client.right, 3);
    EXPECT_EQ(bar.GetPaneText(0), "指一");

    // The idle pass gives panes with an update handler their text.
    bar.SetPaneInfo(1, IDS_PANE_BREADTH, SBPS_NORMAL, 110);
    RunIdle(frame);
    EXPECT_STREQ(bar.GetPaneText(1), "更新后");
    frame->DestroyWindow();
}

TEST(StatusBar, OwnerDrawnPanesPaintIntoAMemoryDC)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    ColourStatusBar& bar = frame->statusBar;
    for (int i = 0; i < 4; ++i) bar.SetPaneInfo(i, bar.GetItemID(i), SBPS_OWNERDRAW | (i == 2 ? SBPS_STRETCH : 0), 60);
    bar.SetMinHeight(30);
    frame->RecalcLayout();

    CRect client;
    bar.GetClientRect(&client);
    EXPECT_EQ(client.Height(), 30);  // the minimum height, with no border lines (CBRS_BOTTOM draws one above)
    CRect inFrame = InParent(bar), frameClient;
    frame->GetClientRect(&frameClient);
    EXPECT_EQ(inFrame.bottom, frameClient.bottom);

    CClientDC screen(&bar);
    HDC mem = ::CreateCompatibleDC(screen.m_hDC);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen.m_hDC, client.Width(), client.Height());
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::FillRect(mem, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    bar.drawn.clear();
    bar.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
    std::vector<COLORREF> centres;
    for (int i = 0; i < 4; ++i) {
        CRect r;
        bar.GetItemRect(i, &r);
        centres.push_back(::GetPixel(mem, r.left + r.Width() / 2, r.top + r.Height() / 2));
    }
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    std::vector<int> drawn = bar.drawn;
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(centres[0], RGB(255, 0, 0));
    EXPECT_EQ(centres[1], RGB(0, 160, 0));
    EXPECT_EQ(centres[2], RGB(0, 0, 255));
    EXPECT_EQ(centres[3], RGB(255, 200, 0));

    // Hidden, the status bar gives its room to the view at once.
    frame->ShowControlBar(&bar, FALSE, FALSE);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_EQ(InParent(frame->view).bottom, 600);
    frame->DestroyWindow();
}

// ----- dock bars -----

TEST(DockBars, FourEdgesWithTheirIdsAndRows)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    const UINT ids[] = {59419, 59420, 59421, 59422};
    for (UINT id : ids) {
        CDockBar* dock = frame->GetDockBar(id);
        ASSERT_NE(dock, nullptr) << id;
        EXPECT_EQ(static_cast<UINT>(dock->GetDlgCtrlID()), id);
        EXPECT_EQ(frame->GetControlBar(id), static_cast<CWnd*>(dock));
    }
    EXPECT_EQ(frame->toolbar.m_pDockBar, frame->GetDockBar(FW_IDW_DOCKBAR_TOP));
    EXPECT_EQ(frame->toolbar.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);
    EXPECT_EQ(static_cast<UINT>(::GetDlgCtrlID(::GetParent(frame->sizingBar.m_hWnd))), 59420u);

    // Top: the toolbar's row; bottom: the status bar, outside the dock bars; left: the sizing bar at its depth.
    CRect tb = InParent(frame->toolbar), top = InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_TOP));
    CRect left = InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_LEFT)), status = InParent(frame->statusBar);
    CRect view = InParent(frame->view);
    EXPECT_EQ(tb.left, -2);
    EXPECT_EQ(tb.top, 0);
    EXPECT_EQ(top, CRect(0, 0, 900, tb.Height()));
    EXPECT_EQ(status.bottom, 600);
    EXPECT_EQ(left, CRect(0, top.bottom, 200, status.top));
    EXPECT_EQ(view, CRect(200, top.bottom, 900, status.top));
    // The sizing bar: the left dock bar's height + 4, overhanging 2 pixels at both ends.
    EXPECT_EQ(InParent(frame->sizingBar), CRect(0, -2, 200, left.Height() + 2));

    // The one-third command in a frame 900 wide: width 310.
    frame->sizingBar.OneThird();
    left = InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(left.Width(), 310);
    EXPECT_EQ(InParent(frame->view).left, 310);

    // Docked at the top, a resizable bar is as wide as the top dock bar + 4 and as deep as its horizontal depth
    // (400: "two-thirds" on a wide screen); one deeper than the room left stops at the room.
    frame->sizingBar.depthHorz = 400;
    frame->sizingBar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&frame->sizingBar, FW_IDW_DOCKBAR_TOP);
    CRect topNow = InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_TOP));
    EXPECT_EQ(topNow.Height(), tb.Height() + 400);
    EXPECT_EQ(InParent(frame->sizingBar), CRect(-2, tb.Height(), 902, tb.Height() + 400));
    frame->sizingBar.depthHorz = 5000;
    frame->RecalcLayout();
    topNow = InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_TOP));
    EXPECT_EQ(topNow.bottom, status.top);
    EXPECT_EQ(InParent(frame->view).Height(), 0);
    frame->sizingBar.depthHorz = 32;
    frame->RecalcLayout();
    EXPECT_EQ(InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_TOP)).Height(), tb.Height() + 32);
    frame->DockControlBar(&frame->sizingBar, FW_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_TOP)).Height(), tb.Height());

    // A second toolbar docked beside the first one shares its row; one docked without a place starts a row.
    CToolBar second, third;
    ASSERT_TRUE(second.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(second.LoadToolBar(IDR_BARS_TOOLBAR));
    ASSERT_TRUE(third.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(third.LoadToolBar(IDR_BARS_TOOLBAR));
    CRect beside;
    frame->toolbar.GetWindowRect(&beside);
    beside.OffsetRect(beside.Width() + 40, 0);
    frame->DockControlBar(&second, FW_IDW_DOCKBAR_TOP, &beside);
    frame->DockControlBar(&third, FW_IDW_DOCKBAR_TOP);
    auto rows = frame->GetDockBar(FW_IDW_DOCKBAR_TOP)->GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(InParent(second).top, 0);
    EXPECT_EQ(InParent(second).left, InParent(frame->toolbar).right + 40);
    EXPECT_EQ(InParent(third).top, tb.Height());
    EXPECT_EQ(InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_TOP)).Height(), 2 * tb.Height());

    // Hiding a bar gives its room back at once; a delayed show waits for the next layout.
    frame->ShowControlBar(&third, FALSE, FALSE);
    EXPECT_FALSE(third.IsWindowVisible());
    EXPECT_EQ(InParent(*frame->GetDockBar(FW_IDW_DOCKBAR_TOP)).Height(), tb.Height());
    frame->ShowControlBar(&frame->sizingBar, FALSE, TRUE);
    EXPECT_TRUE(frame->sizingBar.IsWindowVisible());
    EXPECT_FALSE(frame->sizingBar.IsVisible());
    frame->RecalcLayout();
    EXPECT_FALSE(frame->sizingBar.IsWindowVisible());
    EXPECT_EQ(InParent(frame->view).left, 0);
    frame->DestroyWindow();
}

TEST(DockBars, AnOverlayDockBarAnsweringTheLayoutItselfKeepsTheViewsPlace)
{
    auto* frame = new CFrameWnd;
    CRect outer(0, 0, 700, 500);
    ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    ASSERT_TRUE(frame->Create(nullptr, "覆盖", WS_OVERLAPPEDWINDOW, outer));
    CWnd view;
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 0, 0), frame, FW_IDW_PANE_FIRST));
    auto* overlay = new OverlayDockBar;
    ASSERT_TRUE(overlay->Create(frame, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP,
                                FW_IDW_DOCKBAR_TOP));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    EXPECT_EQ(frame->GetDockBar(FW_IDW_DOCKBAR_TOP), static_cast<CDockBar*>(overlay));
    CToolBar toolbar, leftBar;
    ASSERT_TRUE(toolbar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
    ASSERT_TRUE(leftBar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_LEFT));
    ASSERT_TRUE(leftBar.LoadToolBar(IDR_BARS_TOOLBAR));
    frame->DockControlBar(&toolbar, FW_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&leftBar, FW_IDW_DOCKBAR_LEFT);
    frame->ShowWindow(SW_SHOWNOACTIVATE);  // no focus taken from tests running beside this one
    frame->RecalcLayout();

    // Without the toolbar recorded, the overlay dock bar takes its room like any other.
    CRect tb = InParent(toolbar);
    EXPECT_GT(tb.Height(), 20);
    EXPECT_EQ(InParent(view).top, tb.Height());

    g_overlayToolbar = &toolbar;
    frame->RecalcLayout();
    EXPECT_EQ(InParent(*overlay).Height(), tb.Height());  // the toolbar keeps its own height
    EXPECT_EQ(InParent(view).top, 0);                     // the view starts under it
    // The left dock bar, which holds no toolbar of the overlay kind, takes its width as usual.
    EXPECT_EQ(InParent(view).left, InParent(leftBar).Width());

    // A hidden dock bar leaves the layout untouched.
    g_overlayToolbar = nullptr;
    overlay->ShowWindow(SW_HIDE);
    frame->RecalcLayout();
    EXPECT_EQ(InParent(view).top, 0);
    frame->DestroyWindow();
}

// ----- floating -----

TEST(Floating, ABarTogglesToFloatingAndBack)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->toolbar;
    CRect docked = InParent(bar);
    int viewTop = InParent(frame->view).top;
    ASSERT_GT(viewTop, 0);

    // A double click on the grip strip floats the bar; one on a button does not.
    CRect client;
    bar.GetClientRect(&client);
    CRect firstButton;
    bar.GetItemRect(0, &firstButton);
    bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(firstButton.left + 4, firstButton.top + 4));
    EXPECT_FALSE(bar.IsFloating());
    CRect window;
    bar.GetWindowRect(&window);
    EXPECT_EQ(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 4, window.top + 8)), HTCLIENT);
    bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(static_cast<WORD>(-5), client.Height() / 2));
    ASSERT_TRUE(bar.IsFloating());
    HWND dock = ::GetParent(bar.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(dock), FW_IDW_DOCKBAR_FLOAT);
    HWND mini = ::GetParent(dock);
    auto* miniFrame = dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(mini));
    ASSERT_NE(miniFrame, nullptr);
    EXPECT_EQ(::GetWindow(mini, GW_OWNER), frame->m_hWnd);
    EXPECT_TRUE(::GetWindowLongA(mini, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(::IsWindowVisible(mini));
    EXPECT_EQ(InParent(frame->view).top, 0);  // the top edge gave its room back
    CRect miniClient;
    ::GetClientRect(mini, &miniClient);
    EXPECT_EQ(miniClient.Size(), bar.CalcFixedLayout(FALSE, TRUE));

    // The caption moves it; the floating bar's buttons still follow the frame's routing.
    CRect miniRect;
    ::GetWindowRect(mini, &miniRect);
    EXPECT_EQ(::SendMessageA(mini, WM_NCHITTEST, 0,
                             MAKELPARAM(miniRect.left + miniRect.Width() / 2,
                                        miniRect.top + ::GetSystemMetrics(SM_CYSMCAPTION) / 2 + 2)),
              HTCAPTION);
    bar.SendMessage(TB_SETSTATE, ID_BAR_OPEN, TBSTATE_ENABLED);
    RunIdle(frame);
    EXPECT_FALSE(Button(bar, 2).fsState & TBSTATE_ENABLED);

    // Closing the floating frame hides the bar; showing the bar brings the frame back.
    ::SendMessageA(mini, WM_CLOSE, 0, 0);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_FALSE(::IsWindowVisible(mini));
    EXPECT_TRUE(::IsWindow(bar.m_hWnd));
    frame->ShowControlBar(&bar, TRUE, FALSE);
    EXPECT_TRUE(::IsWindowVisible(mini));
    EXPECT_TRUE(bar.IsWindowVisible());

    // A double click on the caption docks it back where it was.
    ::SendMessageA(mini, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_FALSE(::IsWindow(mini));
    EXPECT_EQ(bar.m_pDockBar, frame->GetDockBar(FW_IDW_DOCKBAR_TOP));
    EXPECT_EQ(InParent(bar), docked);
    EXPECT_EQ(InParent(frame->view).top, viewTop);

    // Floating at a point, vertically, and resizable bars take their floating size.
    frame->FloatControlBar(&frame->sizingBar, CPoint(300, 200), CBRS_ALIGN_LEFT);
    ASSERT_TRUE(frame->sizingBar.IsFloating());
    HWND sizingMini = ::GetParent(::GetParent(frame->sizingBar.m_hWnd));
    CRect sizingRect, sizingClient;
    ::GetWindowRect(sizingMini, &sizingRect);
    ::GetClientRect(sizingMini, &sizingClient);
    EXPECT_EQ(sizingRect.TopLeft(), CPoint(300, 200));
    EXPECT_EQ(sizingClient.Size(), CSize(760, 230));
    EXPECT_TRUE(::GetWindowLongA(sizingMini, GWL_STYLE) & WS_THICKFRAME);
    // The user sizes the floating frame: the bar keeps the new size as its floating size.
    ::SetWindowPos(sizingMini, nullptr, 0, 0, sizingRect.Width() - 100, sizingRect.Height() + 50,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(frame->sizingBar.floatSize, CSize(660, 280));
    frame->sizingBar.m_pDockContext->ToggleDocking();
    EXPECT_EQ(frame->sizingBar.m_pDockBar, frame->GetDockBar(FW_IDW_DOCKBAR_LEFT));
    frame->DestroyWindow();
}

// A bar floated while hidden (as a palette waits for its menu item) comes with its size when the command
// named after its id shows it, and goes again with the next one.
TEST(Floating, ABarFloatedHiddenShowsWithItsSizeByItsCommand)
{
    BarFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->toolbar;
    const UINT id = static_cast<UINT>(bar.GetDlgCtrlID());
    bar.ShowWindow(SW_HIDE);
    frame->FloatControlBar(&bar, CPoint(200, 150));
    HWND mini = ::GetParent(::GetParent(bar.m_hWnd));
    ASSERT_FALSE(::IsWindowVisible(mini));
    frame->SendMessage(WM_COMMAND, id, 0);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(::IsWindowVisible(mini));
    CRect miniClient, barRect;
    ::GetClientRect(mini, &miniClient);
    bar.GetClientRect(&barRect);
    EXPECT_EQ(miniClient.Size(), bar.CalcFixedLayout(FALSE, TRUE));
    EXPECT_GT(barRect.Width(), 0);
    EXPECT_GT(barRect.Height(), 0);
    frame->SendMessage(WM_COMMAND, id, 0);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_FALSE(::IsWindowVisible(mini));
    frame->DestroyWindow();
}

}  // namespace

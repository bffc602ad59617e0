// Shows a frame with its bars for a look at the screen (tools/screenshot): a toolbar docked at the top, a
// resizable bar docked on the left, a floating palette and a status bar whose panes draw themselves.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "bars_test_res.h"
#include "framework/app.h"
#include "framework/dockbar.h"
#include "framework/frame.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "framework/wndmsgs.h"

namespace {

// The Chinese texts of the demo need a face that has them.
HFONT DemoFont()
{
    // Created on the first call and shared by every later paint. The negative height asks for 12
    // units of character height, not of the whole cell.
    static HFONT font = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    return font;
}

// A bar with a caption strip that keeps its own depth on each edge, as the application's docking bars do.
class CDemoSizingBar : public CControlBar {
public:
    // The width when docked at the left or right, the height when docked at the top or bottom.
    int m_depth = 220;

    BOOL Create(CWnd* parent, UINT id, const char* title)
    {
        m_dwStyle = CBRS_LEFT | CBRS_SIZE_DYNAMIC;
        const char* cls = FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        // The empty rectangle is enough, because the frame's layout sizes the bar from
        // CalcFixedLayout.
        return CWnd::CreateEx(0, cls, title, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
    }
    // Asks for the dock bar's current length plus 4, or 32767 when stretching, by the bar's own
    // depth. Beside a left dock bar 500 high that gives 220 by 504. The bar must already belong to
    // a docking frame, since GetDockingFrame's result is used unchecked.
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override
    {
        CDockBar* dock = GetDockingFrame()->GetDockBar(horz ? FW_IDW_DOCKBAR_TOP : FW_IDW_DOCKBAR_LEFT);
        // Stays empty if the frame has no such dock bar; the length asked for is then just 4.
        CRect r(0, 0, 0, 0);
        if (dock) dock->GetWindowRect(&r);
        if (horz) return CSize(stretch ? 32767 : r.Width() + 4, m_depth);
        return CSize(m_depth, stretch ? 32767 : r.Height() + 4);
    }
    void OnPaint()
    {
        CPaintDC dc(this);
        ::SelectObject(dc.m_hDC, DemoFont());
        CRect client;
        GetClientRect(&client);
        CRect caption(client.left, client.top, client.right, client.top + 18);
        dc.FillSolidRect(&caption, RGB(0xA8, 0xA8, 0xA8));
        dc.SetBkMode(TRANSPARENT);
        // The title passed to Create, read back from the window.
        dc.TextOut(caption.left + 4, caption.top + 2, GetWindowText());
        CRect body(client.left + 2, caption.bottom + 2, client.right - 4, client.bottom - 2);
        dc.FillSolidRect(&body, RGB(255, 255, 255));
        const char* items[] = {"行情报价", "即时分析", "技术分析", "报表分析", "个股资料"};
        int y = body.top + 6;
        for (const char* item : items) {
            // The length is in bytes, as the ANSI text call expects, and a Chinese character takes
            // more than one.
            dc.TextOut(body.left + 10, y, item, lstrlenA(item));
            y += 20;
        }
    }
    FW_DECLARE_MESSAGE_MAP()
};
// OnPaint is no override, so WM_PAINT reaches it only through this map.
FW_BEGIN_MESSAGE_MAP(CDemoSizingBar, CControlBar)
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

// Four panes drawn by the bar: names, a gauge, a notice, an icon.
class CDemoStatusBar : public CStatusBar {
public:
    // Runs for panes styled SBPS_OWNERDRAW. itemID is the pane's position, not its string id, so
    // the cases must follow the order of the panes array in CDemoFrame::OnCreate.
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        CDC* dc = CDC::FromHandle(dis->hDC);
        CRect r(dis->rcItem);
        dc->SetBkMode(TRANSPARENT);
        switch (dis->itemID) {
        case 0: {
            const char* names[] = {"上证 3021.45", "深证 9876.12", "沪深 3512.08"};
            // Equal thirds: in a pane 330 wide the texts start 4, 114 and 224 pixels from its left
            // edge.
            int w = r.Width() / 3;
            for (int i = 0; i < 3; ++i) {
                dc->SetTextColor(i == 1 ? RGB(0, 128, 0) : RGB(255, 0, 0));
                dc->TextOut(r.left + i * w + 4, r.top + 1, names[i], lstrlenA(names[i]));
            }
            break;
        }
        case 1:
            // The red part covers 2 to 52 and the green part 52 to 92, which fits the width of 100
            // set for this pane.
            dc->FillSolidRect(r.left + 2, r.top + 4, 50, r.Height() - 8, RGB(200, 0, 0));
            dc->FillSolidRect(r.left + 52, r.top + 4, 40, r.Height() - 8, RGB(0, 160, 0));
            break;
        case 2:
            dc->SetTextColor(RGB(0, 0, 0));
            // This pane stretches with the frame, so a narrow window may leave too little room;
            // the text then ends in an ellipsis.
            dc->DrawText("已断开,点击此处连接行情主站", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            break;
        default: dc->FillSolidRect(r.left + 2, r.top + 3, 12, r.Height() - 6, RGB(0, 0, 200)); break;
        }
    }
};

// A plain white area with a label, which makes visible what room the bars leave to the view.
class CDemoView : public CWnd {
public:
    void OnPaint()
    {
        CPaintDC dc(this);
        ::SelectObject(dc.m_hDC, DemoFont());
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        // 8 is a byte count: four characters of two bytes each in the GB2312 encoding.
        dc.TextOut(20, 20, "视图区域", 8);
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(CDemoView, CWnd)
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

class CDemoFrame : public CFrameWnd {
public:
    CToolBar m_toolbar;
    CToolBar m_palette;
    CDemoStatusBar m_status;
    CDemoSizingBar m_tree;
    CDemoView m_view;

    // Does nothing, but must exist: the idle update greys a button whose command has no handler.
    void OnCommandStub() {}
    void OnUpdateCheck(CCmdUI* ui) { ui->SetCheck(1); }

    int OnCreate(LPCREATESTRUCTA cs)
    {
        // The base part runs first; -1 from here or from any step below makes the creation of the
        // frame fail.
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        // The id marks this child as the one that gets the room left over by the bars, so its own
        // rectangle can be empty.
        if (!m_view.CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                             FW_IDW_PANE_FIRST))
            return -1;
        static const UINT panes[] = {IDS_PANE_QUOTES, IDS_PANE_BREADTH, IDS_PANE_NOTICE, IDS_PANE_ICON};
        if (!m_status.Create(this) || !m_status.SetIndicators(panes, 4)) return -1;
        // In the order of panes. The 0 belongs to the stretching pane, whose width comes from the
        // room the others leave.
        const int widths[] = {330, 100, 0, 12};
        for (int i = 0; i < 4; ++i)
            m_status.SetPaneInfo(i, m_status.GetItemID(i), SBPS_OWNERDRAW | (i == 2 ? SBPS_STRETCH : 0), widths[i]);
        m_status.SetMinHeight(20);

        DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_GRIPPER;
        if (!m_toolbar.CreateEx(this, TBSTYLE_FLAT, barStyle) || !m_toolbar.LoadToolBar(IDR_BARS_TOOLBAR)) return -1;
        // Passes an id of its own, where m_toolbar takes the default one.
        if (!m_palette.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS, CRect(3, 3, 3, 3),
                                IDW_PALETTE_BAR) ||
            !m_palette.LoadToolBar(IDR_BARS_PALETTE))
            return -1;
        m_palette.SetWindowText("画线工具");
        for (int i = 0; i < m_palette.GetCount(); ++i) {
            // The old wrap flag is cleared first, so only the positions chosen here end a row:
            // indexes 2, 5, 8 and so on. Separators count as buttons.
            UINT style = m_palette.GetButtonStyle(i) & ~TBBS_WRAPPED;
            m_palette.SetButtonStyle(i, (i + 1) % 3 == 0 ? (style | TBBS_WRAPPED) : style);
        }
        if (!m_tree.Create(this, IDW_SIZING_BAR, "功能树")) return -1;

        // Comes before the DockControlBar calls, which need the frame's dock bars to be there.
        EnableDocking(CBRS_ALIGN_ANY);
        m_toolbar.EnableDocking(CBRS_ALIGN_ANY);
        m_tree.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        DockControlBar(&m_toolbar, FW_IDW_DOCKBAR_TOP);
        DockControlBar(&m_tree, FW_IDW_DOCKBAR_LEFT);
        // The palette floats beside the frame: on the virtual display of the tests, a window that Wine shows
        // over another one stays black.
        CRect r;
        // Screen coordinates, as the floating position needs. With the frame created at 40, 30 to
        // 860, 620 the palette lands at 880, 150.
        GetWindowRect(&r);
        FloatControlBar(&m_palette, CPoint(r.right + 20, r.top + 120));
        return 0;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
    FW_ON_WM_CREATE()
    FW_ON_COMMAND(ID_BAR_NEW, OnCommandStub)
    FW_ON_COMMAND(ID_BAR_OPEN, OnCommandStub)
    FW_ON_COMMAND(ID_BAR_CHECK, OnCommandStub)
    FW_ON_UPDATE_COMMAND_UI(ID_BAR_CHECK, OnUpdateCheck)
FW_END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("控制条一览") {}
    BOOL InitInstance() override
    {
        auto* frame = new CDemoFrame;
        // OnCreate runs inside this call, so the bars and the view exist when it returns; a
        // failure there ends the start-up with FALSE.
        if (!frame->Create(nullptr, "控制条一览", WS_OVERLAPPEDWINDOW, CRect(40, 30, 860, 620))) return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->UpdateWindow();
        return TRUE;
    }
};

// Constructed before WinMain runs. FwWinMain is given no pointer to the application, so the object
// has to exist by then.
CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}

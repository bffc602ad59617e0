// A frame with the main frame's bars, for a look at the screen (tools/screenshot); not a test: the function
// tree bar docked left with its caption buttons, the assist tab bar docked at the bottom, a toolbar wrapped
// into two rows and the status bar over the quotes of a small synthetic market. "--dialog" shows a
// caption-button dialog instead; "--vertical-assist" docks the assist bar at the right.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/logic/app_state.h"
#include "core/stock_table.h"
#include "framework/app.h"
#include "framework/controls.h"
#include "framework/frame.h"
#include "res/ui_bars_res.h"
#include "tools/fixture/market_fixture.h"
#include "ui/caption_dialog.h"
#include "ui/frame_toolbars.h"
#include "ui/status_bar.h"
#include "ui/tab_control_bar.h"
#include "fixture_quotes.h"
#include "ui_bars_res.h"
#include "tests/harness/test_shell_host.h"

namespace {

// ----- pages -----

class TreePage : public CWnd {
    // CTabControlBar::AddPage gets only the run-time class and makes the object itself, so the
    // page needs this macro and a constructor without arguments.
    FW_DECLARE_DYNCREATE(TreePage)
    FW_DECLARE_MESSAGE_MAP()
public:
    CTreeCtrl tree;
    int OnCreate(LPCREATESTRUCTA)
    {
        // The window's default creation handling runs first; if it fails, -1 gives up the page
        // before a child tree exists.
        if (Default() == -1) return -1;
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS, CRect(0, 0, 0, 0), this,
                    1);
        static const char* const groups[] = {"行情报价", "即时分析", "技术分析", "资讯"};
        static const char* const items[] = {"沪深A股", "自选股", "板块指数", "分时走势"};
        for (const char* g : groups) {
            HTREEITEM parent = tree.InsertItem(g);
            for (const char* i : items) tree.InsertItem(i, parent);
            // Expanding comes after the inner loop because a tree item without children has
            // nothing to open.
            tree.Expand(parent, TVE_EXPAND);
        }
        return 0;
    }
    // The tree is created with an empty rectangle and gets its size here, so it covers the page's
    // whole client area after each resize.
    void OnSize(UINT, int cx, int cy) { tree.MoveWindow(0, 0, cx, cy); }
    // The page was made on the heap from its run-time class, so it frees itself once its window is
    // gone. Nothing else may delete it.
    void PostNcDestroy() override { delete this; }
};
FW_IMPLEMENT_DYNCREATE(TreePage, CWnd)
FW_BEGIN_MESSAGE_MAP(TreePage, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_SIZE()
FW_END_MESSAGE_MAP()

class InfoPage : public CWnd {
    FW_DECLARE_DYNCREATE(InfoPage)
    FW_DECLARE_MESSAGE_MAP()
public:
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 255, 240));
        dc.SetBkMode(TRANSPARENT);
        // The stock font needs no deleting, but the old font is kept and selected back before the
        // paint DC is destroyed.
        HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        static const char* const lines[] = {"公告: 本周五收市后进行系统维护。", "提示: 双击状态栏的指数可以查看走势。",
                                            "资讯: 两市成交金额较上一交易日略有增加。"};
        int y = 8;
        for (const char* line : lines) {
            // The length is a byte count, as strlen gives it, not a count of Chinese characters.
            // The three lines start at y = 8, 28 and 48.
            dc.TextOut(10, y, line, static_cast<int>(strlen(line)));
            y += 20;
        }
        dc.SelectObject(oldFont);
    }
    void PostNcDestroy() override { delete this; }
};
FW_IMPLEMENT_DYNCREATE(InfoPage, CWnd)
FW_BEGIN_MESSAGE_MAP(InfoPage, CWnd)
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

// ----- the frame -----

class DemoStatusHost : public IStatusBarHost {
public:
    // The status bar needs a host to be constructed; these empty answers let it run with no views
    // or dialogs behind it.
    void ShowStockInView(const char*, int) override {}
    void RunConnectInfoDialog() override {}
    void OpenLink(const char*) override {}
};

class DemoFrame : public CFrameWnd {
public:
    DemoFrame(CStockDataMgr& table, bool verticalAssist) : m_table(table), m_verticalAssist(verticalAssist) {}

    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        if (!m_view.CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                             FW_IDW_PANE_FIRST))
            return -1;
        // The text is in the state before the status bar is constructed with it.
        m_state.hostMessage = "欢迎使用本系统,行情主站已连接";
        m_status = std::make_unique<CMyStatusBar>(m_table, LiveState(), m_state, m_statusHost);
        if (!m_status->CreateMainBar(this)) return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        if (!m_toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS) ||
            !m_toolbar.LoadToolBar(IDR_BARS_DEMO_TOOLS))
            return -1;
        m_toolbar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_toolbar, FW_IDW_DOCKBAR_TOP);
        // The frame's command range covers eight tool ids, so four buttons to a row give the two
        // rows.
        m_toolbar.SetWrapCount(4);

        m_icons.Create(IDB_CAPTION_ICONS, 13, 0, RGB(0, 255, 0));
        const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
        m_tree.SetImageList(&m_icons);
        m_tree.SetButtonFlags(TRUE, FALSE);
        if (!m_tree.Create(this, 246, "功能树", 217, 217, style)) return -1;
        // Pages are child windows of the bar, so they are added after Create. The first one added
        // is the active page; FALSE keeps the navigation buttons disabled while a page is active.
        m_tree.AddPage("功能", FW_RUNTIME_CLASS(TreePage), FALSE);
        m_tree.AddPage("指标", FW_RUNTIME_CLASS(TreePage), FALSE);
        m_tree.AddPage("资讯", FW_RUNTIME_CLASS(TreePage), FALSE);
        m_tree.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_tree, FW_IDW_DOCKBAR_LEFT);

        m_assist.SetImageList(&m_icons);
        m_assist.SetButtonFlags(TRUE, TRUE);
        m_assist.SetRestRightBtn(TRUE);
        if (!m_assist.Create(this, 245, "辅助区", 220, 250, style)) return -1;
        // TRUE enables the back, forward and home buttons while this page is active. The third
        // page passes FALSE, so switching to it shows them disabled.
        m_assist.AddPage("公告", FW_RUNTIME_CLASS(InfoPage), TRUE);
        m_assist.AddPage("资讯", FW_RUNTIME_CLASS(InfoPage), TRUE);
        m_assist.AddPage("个股", FW_RUNTIME_CLASS(InfoPage), FALSE);
        m_assist.EnableDocking(CBRS_ALIGN_ANY);
        if (!m_verticalAssist) m_assist.RestrictAlignment(FALSE);
        DockControlBar(&m_assist, m_verticalAssist ? FW_IDW_DOCKBAR_RIGHT : FW_IDW_DOCKBAR_BOTTOM);
        // Both bars are already docked when they get the one-third command, and SendMessage
        // finishes the work before OnCreate returns.
        m_assist.SendMessage(WM_COMMAND, ID_BAR_ONE_THIRD, 0);
        m_tree.SendMessage(WM_COMMAND, ID_BAR_ONE_THIRD, 0);
        return 0;
    }
    void OnTool(UINT) {}
    FW_DECLARE_MESSAGE_MAP()

private:
    // Only a reference: the table belongs to DemoApp and must outlive the frame.
    CStockDataMgr& m_table;
    bool m_verticalAssist;
    CWnd m_view;
    StatusBarState m_state;
    DemoStatusHost m_statusHost;
    // Declared after m_state and m_statusHost, which it is constructed with, so it is destroyed
    // before them.
    std::unique_ptr<CMyStatusBar> m_status;
    CMyToolBar m_toolbar;
    // One image list serves both tab bars. It stands before them so that it is destroyed after
    // them.
    CImageList m_icons;
    CTabControlBar m_tree;
    CTabControlBar m_assist;
};
FW_BEGIN_MESSAGE_MAP(DemoFrame, CFrameWnd)
    FW_ON_WM_CREATE()
    FW_ON_COMMAND_RANGE(ID_DEMO_TOOL_FIRST, ID_DEMO_TOOL_FIRST + 7, OnTool)
FW_END_MESSAGE_MAP()

// ----- the dialog -----

class DemoCaptionDialog : public CCaptionButtonDlg {
public:
    DemoCaptionDialog() : CCaptionButtonDlg(IDD_CAPTION_TEST) {}
    void CreateCaptionButtons() override
    {
        m_button1.Init(IDB_CAPTION_BUTTONS, 8, RGB(255, 0, 255), 1, this, 0, "横排");
        m_button2.Init(IDB_CAPTION_BUTTONS, 8, RGB(255, 0, 255), 1, this, 1, "竖排");
        // Set by hand, so the hot look shows without the mouse over the button, next to a second
        // button whose state is left alone.
        m_button1.SetDrawState(CBS_HOT);
        m_button1.ShowButton(1);
        m_button2.ShowButton(1);
    }
    void OnCaptionButton1() override { SetDlgItemText(IDC_CAPTION_NOTE, "横排版面"); }
    void OnCaptionButton2() override { SetDlgItemText(IDC_CAPTION_NOTE, "竖排版面"); }
    // Closing the dialog ends the message loop. There is no delete here because DemoApp's m_dialog
    // owns the object.
    void PostNcDestroy() override { ::PostQuitMessage(0); }
};

// A quote with breadth figures: `up` rising and `down` falling stocks (level-3 volumes), level-2 the flat ones.
QUOTERECORD DemoQuote(float prev, float last, float amount, int up, int down)
{
    QUOTERECORD q = {};
    q.prevClose = prev;
    q.last = last;
    q.amount = amount;
    q.volume = 100000;
    q.value28 = last;
    // Index 1 is level 2 and index 2 is level 3. With up = 70 and down = 30, bidVolume[2] holds 70
    // and askVolume[2] holds 30; fields not set stay zero from the initializer.
    q.bidVolume[1] = 6;
    q.bidVolume[2] = up;
    q.askVolume[1] = 4;
    q.askVolume[2] = down;
    return q;
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("控制条演示") {}
    BOOL InitInstance() override
    {
        const char* line = ::GetCommandLineA();
        // Tested first, so "--dialog" wins when both switches are given. This branch returns
        // before the market folder is made and leaves m_home empty.
        if (strstr(line, "--dialog")) {
            m_dialog = std::make_unique<DemoCaptionDialog>();
            if (!m_dialog->Create(IDD_CAPTION_TEST)) return FALSE;
            m_dialog->ShowWindow(SW_SHOW);
            m_pMainWnd = m_dialog.get();
            return TRUE;
        }
        m_home = fixture::MakeTempFolder("bars");
        // The files and the user folder path are in place before LoadStockTables runs; a result
        // other than 1 stops the start.
        fixture::WriteMarketFixture(m_home, fixture::Options());
        std::string user = fixture::UserFolderOf(m_home);
        strncpy(LiveState().userFolder, user.c_str(), sizeof(LiveState().userFolder) - 1);
        if (m_table.LoadStockTables(false) != 1) return FALSE;
        // Quotes are set by code, so the tables are loaded first. The indices move by +42.37,
        // -69.5 and +13.8, which puts both rising and falling figures in the status bar.
        SetQuoteByCode(m_table, "999999", 1, DemoQuote(3010.0f, 3052.37f, 1.9e10f, 70, 30));
        SetQuoteByCode(m_table, "399001", 0, DemoQuote(10250.0f, 10180.5f, 2.3e10f, 35, 60));
        SetQuoteByCode(m_table, "399101", 0, DemoQuote(5120.0f, 5133.8f, 8.5e9f, 50, 45));
        // Set before the frame is created, since the frame's OnCreate hands LiveState() to the
        // status bar.
        LiveState().quoteHostOnline = true;
        auto* frame = new DemoFrame(m_table, strstr(line, "--vertical-assist") != nullptr);
        if (!frame->Create(nullptr, "控制条演示", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 700))) return FALSE;
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        m_pMainWnd = frame;
        return TRUE;
    }
    int ExitInstance() override
    {
        // After a dialog run m_home is empty and there is no folder to remove.
        if (!m_home.empty()) fixture::RemoveFolder(m_home);
        return CWinApp::ExitInstance();
    }

private:
    std::string m_home;
    CStockDataMgr m_table;
    std::unique_ptr<DemoCaptionDialog> m_dialog;
};

// A global object, so it is constructed before WinMain runs; WinMain does not pass it to
// FwWinMain.
DemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}

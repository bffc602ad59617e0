// Shows the skinned controls for a look at the screen (tools/screenshot); not a test. Argument:
//   tabs     paged tab bars (bitmaps and gradient, horizontal and both vertical kinds), a tab strip, scroll bars
//   shaped   the shaped tab bar in its four styles, one of each scrolling
//   plain    a dialog of standard controls as the system draws them
//   flat     the same dialog with the flat look switched on thread-wide
//   rich     the skinned rich edit with a dark scheme
#include <windows.h>

#include <commctrl.h>

#include <cstring>

#include "framework/app.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "skin_res.h"
#include "ui/flat_look.h"
#include "ui/rich_edit.h"
#include "ui/scroll_bar.h"
#include "ui/shaped_tab_bar.h"
#include "ui/tab_bar.h"
#include "ui/tab_strip.h"

namespace {

// Puts one set of skinned or standard controls on the screen, picked by the first command-line
// argument and filled with fixed sample data. CDemoApp::InitInstance makes the choice: "plain" and
// "flat" run a modal dialog and end there, while other words create a CDemoWindow that stays open
// as the main window. Its Build creates the frame first, because the children need its handle, and
// then hands over to one builder per mode. The builders set up a control, create it, and then fill
// it.
const UINT kTabSkins[CTabBar::kSkinCount] = {IDB_TAB_NORMAL_L,  IDB_TAB_NORMAL_R,  IDB_TAB_NORMAL_M, IDB_TAB_PRESSED_L,
                                             IDB_TAB_PRESSED_R, IDB_TAB_PRESSED_M, IDB_TAB_HOT_L,    IDB_TAB_HOT_R,
                                             IDB_TAB_HOT_M,     IDB_BAR_L,         IDB_BAR_R,        IDB_BAR_M};
// Both arrays run normal, pressed, hot, the same order of states as the tab bitmaps above.
const UINT kBackward[3] = {IDB_PAGE_BACK_NORMAL, IDB_PAGE_BACK_PRESSED, IDB_PAGE_BACK_HOT};
const UINT kForward[3] = {IDB_PAGE_FWD_NORMAL, IDB_PAGE_FWD_PRESSED, IDB_PAGE_FWD_HOT};
// FillBar takes its index modulo 12, so that number has to follow the length of this table.
const char* const kTabTexts[] = {"基本资料", "财务分析", "股东研究", "分红扩股", "行业分析", "公司公告",
                                 "经营分析", "股本结构", "资本运作", "高管治理", "关联个股", "机构持股"};

class CDemoWindow : public CWnd {
public:
    explicit CDemoWindow(const char* mode) : m_mode(mode) {}
    ~CDemoWindow() override
    {
        // Outside "shaped" mode all eight pointers are still null, and deleting null does nothing.
        for (CShapedTabBar*& bar : m_shapedBars) delete bar;
    }

    BOOL Build()
    {
        const char* cls = FwRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
        if (!CreateEx(0, cls, "皮肤控件", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20, 20, 760, 520, nullptr,
                      nullptr))
            return FALSE;
        // A word that matches neither name falls through to the tabs, so a mistyped mode still
        // shows a window.
        if (std::strcmp(m_mode, "shaped") == 0) return BuildShaped();
        if (std::strcmp(m_mode, "rich") == 0) return BuildRich();
        return BuildTabs();
    }

private:
    void FillBar(CTabBar& bar, int count, BOOL indentOdd)
    {
        bar.EnableUpdate(FALSE);
        // Tab ids run from 100 upwards. With six tabs and indentOdd set, tabs 1, 3 and 5 get a
        // true last argument.
        for (int i = 0; i < count; ++i)
            bar.AddTab(-1, 100 + i, kTabTexts[i % 12], kTabTexts[i % 12], indentOdd && (i % 2));
        bar.EnableUpdate(TRUE);
    }

    BOOL BuildTabs()
    {
        m_wide.Init(1, 0, 4, 2);
        m_wide.SetTabBitmaps(kTabSkins);
        m_wide.SetPageButtonBitmaps(kBackward, kForward);
        m_wide.SetTabTextColors(RGB(40, 40, 40), RGB(200, 0, 0), RGB(0, 0, 160), -1);
        m_wide.Create(nullptr, "", 0x50010000, CRect(10, 10, 730, 34), this, 1);
        FillBar(m_wide, 12, FALSE);
        m_wide.SelectTab(2, 0);

        m_paged.Init(2, 1, 4, 2);
        m_paged.SetTabBitmaps(kTabSkins);
        m_paged.SetPageButtonBitmaps(kBackward, kForward);
        m_paged.SetGradientBackground(RGB(60, 80, 120), RGB(160, 180, 220), 0);
        m_paged.Create(nullptr, "", 0x50010000, CRect(10, 46, 380, 70), this, 2);
        FillBar(m_paged, 12, FALSE);
        // Acts as a click on the forward page button. SendMessage returns only after the bar has
        // handled it, so the bar has already reacted before building goes on.
        m_paged.SendMessage(UM_SKINBUTTON_CLICK, 0, CTabBar::kForwardId);

        // k = 0 puts a column at x 10 to 130, k = 1 at 140 to 260, which leaves a gap of 10
        // pixels. The control ids are 3 and 4.
        for (int k = 0; k < 2; ++k) {
            CTabBar& column = k == 0 ? m_column2 : m_column3;
            column.Init(3 + k, 2 + k, 2, 2);
            column.SetTabBitmaps(kTabSkins);
            column.SetPageButtonBitmaps(kBackward, kForward);
            column.SetIndent(10);
            column.SetGradientBackground(RGB(230, 230, 240), RGB(190, 190, 210), 1);
            column.Create(nullptr, "", 0x50010000, CRect(10 + k * 130, 90, 130 + k * 130, 330), this, 3 + k);
            FillBar(column, 6, TRUE);
            column.SelectTab(1, 0);
        }

        m_strip.Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, CRect(280, 90, 730, 114), this, 10);
        for (const char* text : {"功能树", "资讯", "板块", "指标", "公式"}) m_strip.AddTab(text);
        m_strip.SetCurSel(1);

        struct Bar {
            CSkinScrollBar* bar;
            int kind;
            CRect rect;
            COLORREF base;
            int pos;
        };
        // The positions cover both ends of the range, 0 and 99, and two places between them.
        const Bar bars[] = {{&m_hDark, CSkinScrollBar::kHorizontal, CRect(280, 130, 730, 148), RGB(20, 30, 60), 30},
                            {&m_hLight, CSkinScrollBar::kHorizontal, CRect(280, 160, 730, 178), RGB(240, 240, 240), 70},
                            {&m_vDark, CSkinScrollBar::kVertical, CRect(280, 190, 298, 460), RGB(0, 0, 0), 0},
                            {&m_vLight, CSkinScrollBar::kVertical, CRect(310, 190, 328, 460), RGB(200, 200, 200), 99}};
        for (const Bar& b : bars) {
            b.bar->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, b.rect, this, 20);
            b.bar->SetOwner(b.kind, m_hWnd, b.kind == 1 ? UM_SKIN_HSCROLL : UM_SKIN_VSCROLL, 0);
            b.bar->SetColors(0, 1, b.base, 0);
            // The range comes before the position, so that 99 is already within it when it is set.
            b.bar->SetRange(0, 99, FALSE);
            b.bar->SetPos(b.pos, TRUE);
        }
        return TRUE;
    }

    BOOL BuildShaped()
    {
        // One row per style, in the order of SetColors' first nine arguments. A COLORREF is
        // 0x00BBGGRR, so 0x000080 is dark red, not blue.
        const COLORREF faces[4][9] = {
            {0x000000, 0x000080, 0x404040, 0x0000A0, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x00FFFF, 0x0000C0},
            {0xE0E0E0, 0x804000, 0xF0F0F0, 0x804000, 0x808080, 0x000000, 0xFFFFFF, 0x0000C0, 0x000080},
            {0xE0E0E0, 0x008000, 0xF0F0F0, 0x008000, 0x808080, 0x000000, 0xFFFFFF, 0x0000C0, 0x000080},
            {0x202020, 0x303030, 0x505050, 0x404040, 0xA0A0A0, 0xC0C0C0, 0x00FFFF, 0xFFFFFF, 0x00C0FF}};
        const char* const texts[] = {"A股", "中小板", "创业板", "B股", "基金", "债券", "权证", "板块", "自选", "港股"};
        for (int style = 0; style < 4; ++style) {
            for (int wide = 0; wide < 2; ++wide) {
                auto* bar = new CShapedTabBar(m_hWnd);
                // Two slots per style, narrow then wide: style 2 wide is slot 5, and its top is 10
                // + 5 * 30 = 160.
                m_shapedBars[style * 2 + wide] = bar;
                bar->SetStyle(style);
                const COLORREF* c = faces[style];
                bar->SetColors(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], 14, "宋体");
                const int top = 10 + (style * 2 + wide) * 30;
                const int width = wide ? 720 : 300;
                bar->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, CRect(10, top, 10 + width, top + 20), this, 30);
                // Only tab 7 gets the menu flag. The bar adds a marker to such a tab's text in
                // styles 0 and 3.
                for (int i = 0; i < 10; ++i)
                    bar->InsertTabWithTip(i, texts[i], texts[i], WM_USER + 800, static_cast<WPARAM>(i), 0, i == 7,
                                          FALSE);
                bar->SetTabColor(3, 0x00C0FF);
                bar->SetCurTab(2);
                // The bar was created empty, so the layout is worked out again now that its ten
                // tabs are in. The size set next is the one it was created with.
                bar->RecalcLayout();
                bar->SetWindowPos(nullptr, 10, top, width, 20, SWP_NOZORDER);
            }
        }
        return TRUE;
    }

    BOOL BuildRich()
    {
        m_rich.Create(0x50210844, CRect(10, 10, 730, 470), this, 40);
        DrawToolsSettings settings = DefaultDrawToolsSettings();
        // In the edit's initial colour variant, ResetFont takes the text colour from entry 32 and
        // the background from 33, so both must be set before that call.
        settings.scheme.colors[32] = RGB(220, 220, 160);
        settings.scheme.colors[33] = RGB(0, 0, 48);
        m_rich.SetMenuIndex(3);
        m_rich.ResetFont(settings);
        // Read-only is lifted just for the insertion and put back afterwards, so the text cannot
        // be edited in the demo.
        m_rich.SendMessage(EM_SETREADONLY, FALSE);
        m_rich.ReplaceSel("公司概况\r\n\r\n本公司主营业务为证券行情软件的研发与服务。\r\n最近三年营业收入稳定增长，"
                          "现金流充足。\r\n\r\n股东研究：前十大股东合计持股 62.5%。");
        m_rich.SendMessage(EM_SETREADONLY, TRUE);
        return TRUE;
    }

    // Only the pointer is kept, so the string must outlive the window. A program argument or a
    // literal does.
    const char* m_mode;
    CTabBar m_wide;
    CTabBar m_paged;
    CTabBar m_column2;
    CTabBar m_column3;
    CTabStrip m_strip;
    CSkinScrollBar m_hDark;
    CSkinScrollBar m_hLight;
    CSkinScrollBar m_vDark;
    CSkinScrollBar m_vLight;
    CSkinRichEdit m_rich;
    // Owned here and deleted in the destructor. They are made on the heap because the constructor
    // takes the window handle, which exists only once Build has created the frame.
    CShapedTabBar* m_shapedBars[8] = {};
};

// Serves both "plain" and "flat" and does not know which one is running, so the two pictures
// differ only in the look.
class CFlatDemoDlg : public CDialog {
public:
    CFlatDemoDlg() : CDialog(IDD_FLAT_LOOK) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (const char* text : {"日线", "周线", "月线"})
            SendDlgItemMessage(IDC_FLAT_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // Adding strings leaves a combo box without a selection, so its field would stay blank
        // without this.
        SendDlgItemMessage(IDC_FLAT_COMBO, CB_SETCURSEL, 0);
        SetDlgItemText(IDC_FLAT_EDIT, "600000");
        SetDlgItemText(IDC_FLAT_READONLY, "浦发银行");
        CheckDlgButton(IDC_FLAT_CHECK, BST_CHECKED);
        // Only a three-state check box can show this state.
        CheckDlgButton(IDC_FLAT_CHECK3, BST_INDETERMINATE);
        CheckDlgButton(IDC_FLAT_RADIO1, BST_CHECKED);
        CheckDlgButton(IDC_FLAT_PUSHLIKE, BST_CHECKED);
        return TRUE;
    }
};

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("皮肤控件") {}
    BOOL InitInstance() override
    {
        FwInitControls();
        const char* mode = __argc > 1 ? __argv[1] : "tabs";
        if (std::strcmp(mode, "flat") == 0 || std::strcmp(mode, "plain") == 0) {
            // Must come before DoModal, so that the look is already on when the dialog's controls
            // are created.
            if (std::strcmp(mode, "flat") == 0) EnableFlatLook(nullptr, 1);
            CFlatDemoDlg dlg;
            dlg.DoModal();
            return FALSE;
        }
        // On the heap because the window has to live on after InitInstance returns.
        auto* window = new CDemoWindow(mode);
        if (!window->Build()) return FALSE;
        m_pMainWnd = window;
        return TRUE;
    }
};

// FwWinMain is not handed an application object, so this one must be a global, constructed before
// WinMain starts.
CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}

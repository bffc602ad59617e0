/*
 * Passes what happens to the quote table's window (messages, commands, paint, print and
 * activation) to one grid unit, and arranges the page tabs, title, button and information panel
 * around it. The constructor makes the unit, OnCreateView gives it its services and window, and
 * OnInitialUpdate then picks the first table to show. LayoutStrip computes the rectangles from two
 * facts, whether the tab bar has tabs and whether infoShown is set, so code that changes either
 * has to call it afterwards. Menu commands come in through OnCmdMsg and join the window's own in
 * OnCommand, which handles a few and gives the rest to the unit.
 */
#include <winsock2.h>
#include <windows.h>

#include "tables/grid_view.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "net/window_ids.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/stock_table.h"
#include "core/key_wizard.h"
#include "core/shell_host.h"
#include "framework/frame.h"
#include "framework/fwres.h"
#include "framework/print.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/refresh_period.h"
#include "tables/grid_dialogs.h"
#include "tables/grid_options.h"
#include "ui/draw_tools.h"
#include "ui/key_wizard_dlg.h"
#include "ui/observation_messages.h"
#include "units/unit_messages.h"

namespace {
// Set by OnInitialUpdate, so it is null until a view has been initialised, and a later view
// replaces an earlier one.
CGridView* GridViewOfProgram = nullptr;
// 18 pixels of tabs and title, then one pixel for the line that OnDraw paints at y = 18; the grid
// starts at y = 19.
constexpr int kStripHeight = 19;
constexpr UINT kGridToolbarGroup = WM_USER + 4113;  // to the main window: show button group wParam
}  // namespace

// Some handlers serve several messages: OnScrollBar and OnUnitMouse read the current message to
// tell which one arrived, so they cannot be called directly as plain functions.
FW_IMPLEMENT_DYNAMIC(CGridView, CView)
FW_BEGIN_MESSAGE_MAP(CGridView, CView)
    FW_ON_WM_CREATE()
    FW_ON_WM_DESTROY()
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_MESSAGE(UM_GRID_HSCROLL, OnScrollBar)
    FW_ON_MESSAGE(UM_GRID_VSCROLL, OnScrollBar)
    FW_ON_MESSAGE(UM_GRID_WIDTHS_CHANGED, OnWidthsChanged)
    FW_ON_MESSAGE(UM_GRID_SHOW_LIST, OnShowList)
    FW_ON_MESSAGE(UM_GRID_PRESET, OnPreset)
    FW_ON_MESSAGE(UM_GRID_RANKING, OnRanking)
    FW_ON_MESSAGE(UM_WIZARD_JUMP, OnWizardJump)
    FW_ON_MESSAGE(UM_GRID_RELOAD, OnGridReload)
    FW_ON_MESSAGE(UM_GRID_TITLE_CHANGED, OnGridTitleChanged)
    FW_ON_MESSAGE(ui::UM_SHOWN_TEXTS, OnShownTexts)
    FW_ON_MESSAGE(UM_USER_LISTS_CHANGED, OnUserListsChanged)
    FW_ON_MESSAGE(UM_GRID_LEFT_PAGE, OnGridLeftPage)
    FW_ON_REGISTERED_MESSAGE(&UM_GRID_ENTERED_PAGE, OnGridEnteredPage)
    FW_ON_MESSAGE(UM_TABS_SAVED, OnTabsSaved)
    FW_ON_MESSAGE(WM_TIMER, OnTimerMsg)
    FW_ON_WM_KEYDOWN()
    FW_ON_WM_KEYUP()
    FW_ON_WM_CHAR()
    FW_ON_WM_MOUSEWHEEL()
    FW_ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMsg)
    FW_ON_MESSAGE(WM_LBUTTONDOWN, OnUnitMouse)
    FW_ON_MESSAGE(WM_LBUTTONUP, OnUnitMouse)
    FW_ON_MESSAGE(WM_LBUTTONDBLCLK, OnUnitMouse)
    FW_ON_MESSAGE(WM_RBUTTONUP, OnUnitMouse)
    FW_ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    FW_ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    FW_ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
FW_END_MESSAGE_MAP()

CGridView::CGridView(CMarketSession& market, const GridViewServices& viewServices)
    : session(market), services(viewServices), gridUnit(new CHqGridUnit(market, requestIds))
{}

CGridView::~CGridView()
{
    // A newer view may have taken the pointer already; it is cleared only while it still names
    // this one, so that the end of an older view does not lose the newer.
    if (GridViewOfProgram == this) GridViewOfProgram = nullptr;
    delete gridUnit;
}

CGridView* CGridView::TheGridView() { return GridViewOfProgram; }

// Runs inside WM_CREATE, where -1 makes the creation of the window fail. A missing information
// panel is tolerated, but a missing button or tab bar is not.
int CGridView::OnCreateView()
{
    // The mask takes WS_VISIBLE out of the style, leaving 0x40210844.
    if (infoPanel.Create(0x50210844 & ~WS_VISIBLE, CRect(0, 0, 0, 0), this, kInfoPanelId)) {
        infoPanel.SetMenuIndex(kTextPaneSubMenu);
        infoPanel.ResetFont(services.drawSettings);
        // The size must be filled in before the request, because the rich-edit control tells the
        // versions of the structure apart by it.
        infoFormat.cbSize = sizeof infoFormat;
        infoPanel.SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&infoFormat));
        // The panel lies over the grid whenever a page strip is shown: it stays hidden until asked for, also
        // where the rich-edit control shows itself when it is made.
        infoPanel.ShowWindow(SW_HIDE);
    }
    // Made without WS_VISIBLE and with no size: LayoutStrip places it, and OnGridEnteredPage shows
    // it once a custom page is open.
    infoButton = CreateWindowExA(0, "BUTTON", "本表资讯", WS_CHILD | BS_PUSHBUTTON, 0, 0, 0, 0, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kInfoButtonId)),
                                 GetModuleHandleA(nullptr), nullptr);
    pageTabs = std::make_unique<CShapedTabBar>(m_hWnd);
    if (!infoButton || !pageTabs->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kPageTabsId))
        return -1;
    // This ends in LayoutStrip while created is still 0, so there the layout goes ahead only if
    // the unit already has a host window.
    BuildPageTabs();
    // The unit receives its codec and optional services before Create, so they are in place when
    // its window side starts.
    gridUnit->SetCodec(&services.codec);
    if (services.autoRefresh) gridUnit->SetAutoRefresh(&services.autoRefresh->state, &services.autoRefresh->target);
    gridUnit->SetInfoMarks(services.infoMarks.Get());
    gridUnit->SetCustomPageHost(services.customPages.Get());
    // The zero rectangle is a placeholder; the real one comes with the WM_SIZE that LayoutStrip
    // passes to the unit.
    gridUnit->Create(m_hWnd, 0, 0, 0, 0, 0, 0);
    // From here on OnSize lays the view out; size messages that came earlier were left to the
    // default handling.
    created = 1;
    ::SetTimer(m_hWnd, kRefreshTimer, static_cast<UINT>(GetQuoteRefreshMs(false)), nullptr);
    ::SetTimer(m_hWnd, kAutoPageTimer, static_cast<UINT>(AutoPageMilliseconds(TheGridOptions.autoPageSeconds)),
               nullptr);
    return 0;
}

// Builds the strip anew from the current colour scheme and page list, which is why a change of
// options or a reload calls it too. The earlier tab choice is not kept: when there are tabs, the
// first one is selected at the end.
void CGridView::BuildPageTabs()
{
    if (!pageTabs) return;
    pageTabs->DeleteAllTabs();
    const COLORREF grid = g_DrawTools.SchemeColor(CS_GRID_BACK);
    const COLORREF colours[9] = {grid,
                                 grid,
                                 RGB(180, 180, 180),
                                 RGB(0, 0, 0),
                                 RGB(128, 128, 128),
                                 RGB(0, 0, 0),
                                 RGB(180, 180, 180),
                                 RGB(0, 0, 0),
                                 g_DrawTools.SchemeColor(CS_FRAME)};
    ColourTabBar(*pageTabs, colours, 12, "宋体");
    // Without custom pages the strip is absent.
    const std::vector<GridPageTab> tabs = services.pageStrip ? services.pageStrip->Tabs() : std::vector<GridPageTab>();
    pageTabs->SetCustomPageLists(services.pageStrip.Get());
    if (!tabs.empty()) {
        // The first tab carries command 7100 and a plain page tab 7101 + page, so page 3 gives
        // 7104. OnCommand has no case of its own for these ids and hands them to the unit if they
        // arrive there.
        pageTabs->InsertTab(0, "行情报价", WM_COMMAND, 7100, 0, FALSE, FALSE);
        int position = 1;
        // position counts the tabs while tab.page is the place in the page list, so the two may
        // differ. A tab with a menu carries -200 - page instead of a command, -203 for page 3.
        for (const GridPageTab& tab : tabs) {
            if (tab.menu)
                pageTabs->InsertTab(position++, tab.name.c_str(), WM_COMMAND, 0, -200 - tab.page, TRUE, FALSE);
            else
                pageTabs->InsertTab(position++, tab.name.c_str(), WM_COMMAND, static_cast<WPARAM>(7101 + tab.page), 0,
                                    FALSE, FALSE);
        }
        pageTabs->SetCurTab(0);
    }
    LayoutStrip();
}

void CGridView::LayoutStrip()
{
    // Before creation is finished there is nothing to arrange unless the unit already has its
    // host.
    if (!created && !gridUnit->Host()) return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (!pageTabs) return;
    const bool pages = pageTabs->GetTabCount() > 0;
    if (pages) {
        // The width is capped by the screen, not by the window: on a screen 1920 pixels wide the
        // tabs get at most 1720.
        const int tabWidth = std::min(pageTabs->RecalcLayout(), GetSystemMetrics(SM_CXSCREEN) - 200);
        PlaceChildBar(*pageTabs, nullptr, 0, 0, tabWidth, 18);
        ::MoveWindow(infoButton, client.right - 5 - 80, 1, 80, 17, TRUE);
        // The title fills the space between the tabs and the button, less a gap of 30. With a
        // client width of 1000 and tabs of 400, the button starts at 915 and the title runs from
        // 400 to 885.
        titleRect = {tabWidth, 0, client.right - 5 - 80 - 30, 18};
        ::MoveWindow(infoPanel.m_hWnd, 0, kStripHeight, client.right, client.bottom - kStripHeight, TRUE);
    } else {
        PlaceChildBar(*pageTabs, nullptr, 0, 0, 0, 0);
        ::MoveWindow(infoButton, 0, 0, 0, 0, FALSE);
        titleRect = {0, 0, 0, 0};
    }
    RECT unit = client;
    if (pages) unit.top = kStripHeight;
    // While the information panel is open the unit shrinks to nothing, so it neither paints under
    // the panel nor takes clicks on it; a mouse release still reaches it.
    if (infoShown) unit = {0, 0, 0, 0};
    // Unlike a WM_SIZE from Windows, wParam carries the unit's left and top here. The sizes are
    // held at zero or more because they are packed in 16 bits: a client 10 pixels high would give
    // 10 - 19 = -9, which reads back as 65527.
    gridUnit->ProcessMsg(
        WM_SIZE, MAKEWPARAM(unit.left, unit.top),
        MAKELPARAM(std::max<LONG>(unit.right - unit.left, 0), std::max<LONG>(unit.bottom - unit.top, 0)));
}

void CGridView::OnDraw(CDC* dc)
{
    // With custom pages, the strip right of the tab bar is the grid's background, underlined, with the
    // page title when one is shown.
    if (dc && pageTabs && pageTabs->GetTabCount() > 0) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        RECT tabs = {0, 0, 0, 0};
        if (pageTabs->m_hWnd) ::GetWindowRect(pageTabs->m_hWnd, &tabs);
        // GetWindowRect answers in screen coordinates, so only the width is used; as the bar
        // stands at x = 0, its width is also where the free part of the strip begins.
        RECT strip = {tabs.right - tabs.left, 0, client.right, kStripHeight - 1};
        dc->FillSolidRect(&strip, g_DrawTools.SchemeColor(CS_GRID_BACK));
        RECT line = {0, kStripHeight - 1, client.right, kStripHeight};
        dc->FillSolidRect(&line, g_DrawTools.SchemeColor(CS_FRAME));
        if (titleShown && !pageTitle.empty()) {
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(g_DrawTools.SchemeColor(CS_FRAME));
            ::DrawTextA(dc->m_hDC, pageTitle.c_str(), -1, &titleRect,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
    }
    // The unit paints its own area after the strip. With the panel open it has no area, so it is
    // not asked.
    if (!infoShown) gridUnit->Repaint(false);
}

BOOL CGridView::OnPreparePrinting(CPrintInfo* info)
{
    // Must be set before DoPreparePrinting, which works from these defaults. It is set for every
    // print job, so an earlier choice of portrait in the defaults is overwritten.
    FwGetPrintDefaults().landscape = TRUE;
    return DoPreparePrinting(info);
}

namespace {

// The logical page: the screen's height, and a width of the paper's shape.
CRect PrintedPage(const CPrintInfo* info)
{
    // OnBeginPrinting divides the table into pages with this rectangle and OnPrepareDC scales by
    // it, so both must get the same result. On a screen 1080 high, paper of 2970 by 2100 units
    // gives a width of 1080 * 2970 / 2100 = 1527. The product is taken in 64 bits because large
    // paper sizes could overflow an int, and paper without a height gives a square page.
    const int screen = std::max(GetSystemMetrics(SM_CYSCREEN), 1);
    const CSize paper = info->m_sizePage;
    const int width = paper.cy > 0 ? static_cast<int>(static_cast<long long>(screen) * paper.cx / paper.cy) : screen;
    return CRect(0, 0, std::max(width, 1), screen);
}

}  // namespace

void CGridView::OnBeginPrinting(CDC*, CPrintInfo* info)
{
    if (!info) return;
    const int pages = gridUnit->BeginPrint(PrintedPage(info));
    // At least one page is reported, also when the unit counts none.
    info->SetMaxPage(static_cast<UINT>(std::max(pages, 1)));
}

void CGridView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    CView::OnPrepareDC(dc, info);
    // Without print information the call is for drawing on the screen, whose coordinates stay in
    // pixels.
    if (!info || !dc || !dc->m_hDC) return;
    // The logical page is stretched over the paper: 1527 by 1080 onto 2970 by 2100 makes one
    // logical unit about 1.94 device units both ways. The mapping mode has to be set before the
    // extents, since Windows ignores them in the fixed modes.
    const CRect page = PrintedPage(info);
    ::SetMapMode(dc->m_hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc->m_hDC, page.Width(), page.Height(), nullptr);
    ::SetViewportExtEx(dc->m_hDC, std::max<int>(info->m_sizePage.cx, 1), std::max<int>(info->m_sizePage.cy, 1),
                       nullptr);
}

void CGridView::OnPrint(CDC* dc, CPrintInfo* info)
{
    // The framework numbers pages from 1, the unit from 0.
    if (dc && info && info->m_nCurPage >= 1) gridUnit->PrintPage(dc->m_hDC, static_cast<int>(info->m_nCurPage) - 1);
}

void CGridView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    GridViewOfProgram = this;
    int type = TheLastGridType.type;
    // Only a block table has a sub-index, raised to 0 if negative; other types use -1, which
    // UpdateGridCommand also expects for a plain category.
    int sub = type == GT_BLOCK ? std::max(TheLastGridType.subIndex, 0) : -1;
    // Blocks numbered up to 99 need the block configuration. If it is empty, a remembered block 5
    // gives way to GT_SZAH_A, while block 120 is still opened.
    if (type == GT_BLOCK && sub <= 99 && session.State().blockCfg.empty()) {
        type = GT_SZAH_A;
        sub = -1;
    }
    gridUnit->SetGridTypeAndSort(sub, type, 0, 0, 0);
}

void CGridView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
    // Activation changes can still arrive while the window is being torn down; the unit is not
    // disturbed then.
    if (destroying) return;
    gridUnit->SetHostActive(activate != FALSE);
    // Both directions post UM_USER_LISTS_CHANGED. Being posted, it is handled after the switch is
    // over, and it does nothing unless the blocks were really changed.
    if (!activate) {
        ::PostMessageA(m_hWnd, UM_USER_LISTS_CHANGED, 0, 0);
        return;
    }
    // The main toolbar shows the quote table's buttons (group 0) whenever the table comes forward.
    if (HWND main = ::GetAncestor(m_hWnd, GA_ROOT)) ::SendMessageA(main, kGridToolbarGroup, 0, 0);
    if (pageTabs) pageTabs->SetCurTab(pageTabs->GetCurTab());
    // If no other view was in front before, the queues and their pending work are left as they
    // are.
    if (deactiveView && deactiveView != this) {
        // A switch from another view: the page slots start idle and the grid refreshes at once.
        for (int kind : {kQuoteHost, kExtMarketHost})
            if (CSendQueue* queue = services.codec.Link().Queue(kind)) queue->ResetSlotState();
        gridUnit->RefreshNow();
    }
    ::PostMessageA(m_hWnd, UM_USER_LISTS_CHANGED, 0, 0);
}

void CGridView::ApplyOptions(int redrawMode)
{
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    // The strip comes first, since it may change the unit's rectangle; the redraw and the scroll
    // bars then follow the new size.
    BuildPageTabs();
    gridUnit->RedrawWith(redrawMode);
    gridUnit->ResetScrollBars();
}

void CGridView::SetPageTitle(const char* text)
{
    // The text is copied, so the caller's buffer need not outlive the call. The title appears only
    // while titleShown is set.
    pageTitle = text ? text : "";
    ::InvalidateRect(m_hWnd, &titleRect, TRUE);
}

void CGridView::ToggleInfoPanel()
{
    // The flag is flipped first because LayoutStrip reads it to fold the unit away or bring it
    // back.
    infoShown = infoShown ? 0 : 1;
    std::string text;
    // The text is fetched at each opening. If the unit has none to give, the panel keeps what it
    // held before.
    if (infoShown && gridUnit->PageInfoText(text)) ::SetWindowTextA(infoPanel.m_hWnd, text.c_str());
    ::ShowWindow(infoPanel.m_hWnd, infoShown ? SW_SHOW : SW_HIDE);
    LayoutStrip();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// True means the character is used up. Escape is taken here only while the panel is open; the
// listed characters go to the unit and so never start the wizard.
bool CGridView::HandleChar(UINT ch)
{
    if (ch == VK_ESCAPE && infoShown) {
        ToggleInfoPanel();
        return true;
    }
    if (ch == '\t' || ch == ' ' || ch == '*' || ch == '-' || ch == '[' || ch == ']') {
        gridUnit->ProcessMsg(WM_CHAR, ch, 0);
        return true;
    }
    if (!services.keyWizard) return false;
    // While the wizard runs, PreTranslateMessage must not take further characters for this view,
    // or typing could start a second wizard inside the first.
    inWizard = 1;
    const bool opened = RunKeyWizardOnChar(this, ch, services.keyWizard->sources, services.keyWizard->shell);
    inWizard = 0;
    return opened;
}

BOOL CGridView::PreTranslateMessage(MSG* msg)
{
    // Only characters addressed to the view itself are taken, so typing into a child control is
    // left alone. One that HandleChar refuses continues through the base class.
    if (msg->message == WM_CHAR && msg->hwnd == m_hWnd && !inWizard && HandleChar(static_cast<UINT>(msg->wParam)))
        return TRUE;
    return CView::PreTranslateMessage(msg);
}

BOOL CGridView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // A button sends its window handle in lParam and a menu sends 0, so a menu command with the
    // same number is not mistaken for the button.
    if (id == kInfoButtonId && lParam && reinterpret_cast<HWND>(lParam) == infoButton) {
        ToggleInfoPanel();
        return TRUE;
    }
    // Paging commands are replayed as Page Up and Page Down; the key release follows only while
    // the quote host is online.
    if (id == 6001 || id == 6002) {
        const UINT key = id == 6001 ? VK_PRIOR : VK_NEXT;
        gridUnit->OnKeyDown(key, 1, 0);
        if (session.State().quoteHostOnline) gridUnit->OnKeyUp(key, 1, 0);
        return TRUE;
    }
    if (id >= 33670 && id <= 33680) {
        const int stock = gridUnit->GetCurrentStock();
        STOCKRECORD* s = stock >= 0 ? session.StockData().GetStockByIndex(stock) : nullptr;
        if (s) {
            // 33670 removes the mark by setting 0; the others set their distance from it, so 33675
            // sets mark 5.
            SetStockMark(s, id == 33670 ? 0 : id - 33670);
            gridUnit->Repaint(false);
        }
        return TRUE;
    }
    if (id == 33233) {
        ExportCommand();
        return TRUE;
    }
    if (id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT) {
        OnFilePrint();
        return TRUE;
    }
    if (id == ID_FILE_PRINT_PREVIEW) {
        OnFilePrintPreview();
        return TRUE;
    }
    gridUnit->ProcessMsg(WM_COMMAND, wParam, lParam);
    return TRUE;
}

namespace {

// The grid's commands that the frame's menus and toolbar carry: 所属板块, 批量操作, the quote/finance
// switch, the category step, 自动换页, the open and block commands, the columns, the categories, the
// ranking, paging, the statistics rows and their settings, the marks and the export; and the blocks the
// tab bar's menus list (regions, industries, combination, concept and user blocks), which the frame owns
// as it owns every pop-up menu, so their choice comes back through its command routing.
bool IsFrameGridCommand(UINT id)
{
    // A grid command placed in the frame's menus must be listed here as well, or OnCmdMsg leaves
    // it to the base class. The ranges include both ends, and ids without a case in OnCommand end
    // up in the unit.
    return id == 559 || id == 7010 || id == 33092 || id == 33066 || id == 115 || id == 33233 ||
           (id >= 32792 && id <= 32797) || (id >= 32100 && id <= 32147) || (id >= 32845 && id <= 32862) ||
           (id >= 31977 && id <= 32002) || id == 6001 || id == 6002 || (id >= 33644 && id <= 33649) ||
           (id >= 33670 && id <= 33680) || (id >= 9123 && id <= 9154) || (id >= 9201 && id <= 9252) ||
           (id >= 33696 && id <= 33995);
}

}  // namespace

void CGridView::ExportCommand()
{
    // The unit may refuse before any dialog appears. An empty path after the dialog also ends the
    // command without an export.
    if (!services.exporter || gridUnit->RefuseExport()) return;
    ReportExportChoice choice;
    choice.scope = 0;
    if (!services.exporter->AskExport(this, gridUnit->GetTitle(), &choice) || choice.path.empty()) return;
    gridUnit->ExportGrid(choice.path.c_str(), ExportKindOf(choice), choice.scope == 1);
}

// The state of a grid command in the frame's menus and the toolbar's drop-downs: the ranking menu ranks the
// categories and blocks and ticks the ranking in force; the category, the statistics rows shown, 自动换页 and
// the current stock's mark are ticked.
void CGridView::UpdateGridCommand(UINT id, CCmdUI* ui)
{
    int type = 0, sub = 0;
    gridUnit->GetType(&type, &sub);
    // Rankings are enabled for types below 50, the export when there is an exporter, and the other
    // commands without condition.
    ui->Enable(id >= 31977 && id <= 32002 ? type < 50 : id == 33233 ? (services.exporter ? TRUE : FALSE) : TRUE);
    // -1 means that the command has no tick to set; 0 and 1 clear and set it.
    int check = -1;
    if (id >= 31977 && id <= 32002) {
        // The menu ids map to preset numbers: 31977 gives 201 and 32002 gives 226.
        check = gridUnit->IsPresetChecked(static_cast<int>(id) - 31776);
    } else if (id >= 32845 && id <= 32862) {
        // A category is ticked only when no sub-index is in force; 32845 stands for type 0 and
        // 32862 for type 17.
        check = sub == -1 && type == static_cast<int>(id) - 32845;
    } else if (id >= 33644 && id <= 33648) {
        check = gridUnit->StatisticsShown(static_cast<int>(id) - 33644);
    } else if (id == 115) {
        check = gridUnit->AutoPageOn() != 0;
    } else if (id >= 33670 && id <= 33676) {
        const STOCKRECORD* s = session.StockData().GetStockByIndex(gridUnit->GetCurrentStock());
        check = s && static_cast<UINT>(s->mark) == id - 33670;
    }
    if (check >= 0) ui->SetCheck(check);
}

BOOL CGridView::OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    if (IsFrameGridCommand(id) && (code == FW_CN_COMMAND || code == FW_CN_UPDATE_COMMAND_UI)) {
        // With handlerInfo the caller only asks who would handle the command, so the view names
        // itself and runs nothing.
        if (handlerInfo) {
            handlerInfo->target = this;
            return TRUE;
        }
        if (code == FW_CN_UPDATE_COMMAND_UI) {
            if (auto* ui = static_cast<CCmdUI*>(extra)) UpdateGridCommand(id, ui);
            return TRUE;
        }
        // An lParam of 0 marks the call as a menu command, so OnCommand cannot take it for the
        // button.
        OnCommand(id, 0);
        return TRUE;
    }
    return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

int CGridView::OnCreate(LPCREATESTRUCTA cs)
{
    if (CView::OnCreate(cs) == -1) return -1;
    return OnCreateView();
}

void CGridView::OnDestroy()
{
    // Set before the base class runs, so that a deactivation during its clean-up already finds the
    // flag in OnActivateView.
    destroying = 1;
    CView::OnDestroy();
}

void CGridView::OnSize(UINT, int, int)
{
    if (created) LayoutStrip();
    Default();
}

// Claims the background as erased to avoid a flash before painting; OnDraw fills the strip and the
// unit paints the rest, so neither may rely on a cleared window.
BOOL CGridView::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CGridView::OnScrollBar(WPARAM wParam, LPARAM)
{
    const bool vertical = GetCurrentMessage()->message == UM_GRID_VSCROLL;
    gridUnit->ScrollTo(vertical ? CGridUnit::ScrollBar::Vertical : CGridUnit::ScrollBar::Horizontal,
                       static_cast<int>(wParam));
    return 0;
}

LRESULT CGridView::OnWidthsChanged(WPARAM, LPARAM)
{
    gridUnit->ColumnWidthsChanged();
    return 0;
}

LRESULT CGridView::OnShowList(WPARAM wParam, LPARAM)
{
    // Both halves arrive as unsigned 16-bit numbers: 0x00020005 means kind 2, number 5, and a
    // negative number cannot be passed this way.
    gridUnit->ShowList(HIWORD(wParam), LOWORD(wParam));
    return 0;
}

LRESULT CGridView::OnPreset(WPARAM wParam, LPARAM)
{
    gridUnit->Preset(static_cast<int>(wParam));
    return 0;
}

LRESULT CGridView::OnRanking(WPARAM wParam, LPARAM lParam)
{
    // The unit takes the category first, the reverse of their order in the message.
    gridUnit->ShowRanking(static_cast<int>(lParam), static_cast<int>(wParam));
    return 0;
}

LRESULT CGridView::OnWizardJump(WPARAM wParam, LPARAM lParam)
{
    gridUnit->JumpTo(WizardTarget::FromMessage(static_cast<intptr_t>(wParam), lParam));
    return 0;
}

LRESULT CGridView::OnGridReload(WPARAM, LPARAM)
{
    LayoutStrip();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    BuildPageTabs();
    gridUnit->ReloadGrid();
    return 0;
}

LRESULT CGridView::OnShownTexts(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam) == kGridRowsSlot) {
        struct RowText {
            int x, y;
            std::string text;
        };
        std::vector<RowText> rows;
        for (int row = 0; row < gridUnit->RowCount(); ++row) {
            const STOCKRECORD* stock = session.StockData().GetStockByIndex(gridUnit->ListedStock(row));
            // The code may fill its array without a closing zero, hence the bounded length. Rows
            // without a stock record are left out, so the count can be below RowCount, but y still
            // tells the true row.
            if (stock)
                rows.push_back(
                    {stock->market, row, std::string(stock->code, strnlen(stock->code, sizeof stock->code))});
        }
        ui::SendShownTexts(m_hWnd, reinterpret_cast<HWND>(lParam), static_cast<ULONG_PTR>(kGridRowsSlot), rows);
        return static_cast<LRESULT>(rows.size());
    }
    // The grid draws nothing behind the open panel; -1 keeps this apart from a table that drew no
    // texts.
    if (infoShown) return -1;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // RDW_UPDATENOW has made the window paint before this line, so the canvas holds the texts of
    // the present state and not of an earlier paint.
    const std::vector<GridCanvas::ShownText> texts = gridUnit->Canvas().ShownTexts();
    ui::SendShownTexts(m_hWnd, reinterpret_cast<HWND>(lParam), 0, texts);
    return static_cast<LRESULT>(texts.size());
}

LRESULT CGridView::OnGridTitleChanged(WPARAM, LPARAM)
{
    CFrameWnd* frame = GetParentFrame();
    const std::string caption = "行情图-" + gridUnit->GetTitle();
    if (frame && frame->m_hWnd) ::SetWindowTextA(frame->m_hWnd, caption.c_str());
    return 0;
}

LRESULT CGridView::OnUserListsChanged(WPARAM, LPARAM)
{
    if (session.State().blocksChangedFlag) {
        // Cleared before the unit is told, so a change made during that call raises the flag again
        // and is not lost. Repeated messages find it down and cost nothing.
        session.State().blocksChangedFlag = false;
        gridUnit->UserListsChanged();
    }
    return 0;
}

LRESULT CGridView::OnGridLeftPage(WPARAM, LPARAM)
{
    // Closing the panel first gives the unit its area back through LayoutStrip.
    if (infoShown) ToggleInfoPanel();
    titleShown = 0;
    ::ShowWindow(infoButton, SW_HIDE);
    if (pageTabs) pageTabs->SetCurTab(0);
    return 0;
}

LRESULT CGridView::OnGridEnteredPage(WPARAM, LPARAM lParam)
{
    // Another page's information does not stay open over this one.
    if (infoShown) ToggleInfoPanel();
    titleShown = 1;
    // lParam is a pointer to the title, so the text must stay valid until this handler has run;
    // afterwards the view has its own copy.
    SetPageTitle(lParam ? reinterpret_cast<const char*>(lParam) : "");
    // Without tabs the button has no size and stays hidden. SW_SHOWNA shows it without activating
    // it, so the keyboard stays where it was.
    if (pageTabs && pageTabs->GetTabCount() > 0) ::ShowWindow(infoButton, SW_SHOWNA);
    return 0;
}

LRESULT CGridView::OnTabsSaved(WPARAM, LPARAM)
{
    gridUnit->BuildTabs(0);
    LayoutStrip();
    return 0;
}

// The unit's timers run while this view is the frame's active one; the scroll flush always runs.
LRESULT CGridView::OnTimerMsg(WPARAM wParam, LPARAM lParam)
{
    // A view without a parent frame also lets its timers through.
    if (wParam == kScrollFlushTimer || GetParentFrame() == nullptr || GetParentFrame()->GetActiveView() == this)
        gridUnit->ProcessMsg(WM_TIMER, wParam, lParam);
    return 0;
}

void CGridView::OnKeyDown(UINT ch, UINT repeat, UINT flags) { gridUnit->OnKeyDown(ch, repeat, flags); }

void CGridView::OnKeyUp(UINT ch, UINT repeat, UINT flags) { gridUnit->OnKeyUp(ch, repeat, flags); }

void CGridView::OnChar(UINT ch, UINT, UINT)
{
    if (HandleChar(ch)) return;
    Default();
}

BOOL CGridView::OnMouseWheel(UINT, short delta, CPoint)
{
    // One wheel message moves one page whatever its size: a delta of 240 pages no further than
    // 120. The press and release go as a pair, like a real key stroke.
    const UINT key = delta > 0 ? VK_PRIOR : VK_NEXT;
    gridUnit->OnKeyDown(key, 1, 0);
    gridUnit->OnKeyUp(key, 1, 0);
    return FALSE;
}

LRESULT CGridView::OnMouseMoveMsg(WPARAM wParam, LPARAM lParam)
{
    gridUnit->ProcessMsg(WM_MOUSEMOVE, wParam, lParam);
    return Default();
}

// The buttons reach the unit inside its rectangle; a release reaches it anywhere (the message is the one
// being handled).
LRESULT CGridView::OnUnitMouse(WPARAM wParam, LPARAM lParam)
{
    const UINT message = GetCurrentMessage()->message;
    // The coordinates are signed: during a drag past the left edge x = -5 arrives as 65531, and
    // without the cast would lie far to the right.
    const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const RECT unit = gridUnit->GetRect();
    // A click takes the keyboard focus, so that the keys typed next reach this view.
    if (message == WM_LBUTTONDOWN) ::SetFocus(m_hWnd);
    // A release outside the unit must still reach it, or a drag begun inside would not end.
    if (PtInRect(&unit, at) || message == WM_LBUTTONUP) gridUnit->ProcessMsg(message, wParam, lParam);
    return 0;
}

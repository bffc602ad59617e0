// The report view: pages, routing and the report commands.
#include "tables/his_view.h"

#include <algorithm>

#include "core/blocks.h"
#include "core/categories.h"
#include "core/market_helpers.h"
#include "core/message_box.h"
#include "framework/frame.h"
#include "tables/logic/grid_columns.h"
#include "tables/grid_options.h"
#include "tables/report_dialogs.h"
#include "ui/draw_tools.h"
#include "ui/observation_messages.h"
#include "units/unit_messages.h"

// Hosts four report grids in one window and shows one at a time: hot blocks, history quotes,
// strength and period. Input, scrolling and sizing go to the grid of the current page. The three
// stock pages share one chosen list, and the view notes which list each was last loaded with, so a
// page reloads only when it is shown with another. The choice is restored from TheHisViewMemory in
// the constructor and saved on destruction of the window. The grids' windows must be created
// before the first page is shown.
HisViewMemory TheHisViewMemory;

namespace {
constexpr UINT_PTR kAutoPageTurnTimer = 1;
constexpr UINT_PTR kHotRefreshTimer = 2;
}  // namespace

FW_IMPLEMENT_DYNAMIC(CHisView, CView)

FW_BEGIN_MESSAGE_MAP(CHisView, CView)
    FW_ON_WM_CREATE()
    FW_ON_WM_DESTROY()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_SIZE()
    FW_ON_MESSAGE(UM_GRID_HSCROLL, OnGridHScroll)
    FW_ON_MESSAGE(UM_GRID_VSCROLL, OnGridVScroll)
    FW_ON_WM_KEYDOWN()
    FW_ON_WM_MOUSEWHEEL()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_MOUSEMOVE()
    FW_ON_WM_LBUTTONUP()
    FW_ON_WM_LBUTTONDBLCLK()
    FW_ON_WM_RBUTTONUP()
    FW_ON_MESSAGE(kHisWizardList, OnWizardList)
    FW_ON_WM_CHAR()
    FW_ON_WM_TIMER()
    FW_ON_MESSAGE(kHisChooseList, OnChooseListMsg)
    FW_ON_MESSAGE(kHisViewCommand, OnViewCommandMsg)
    FW_ON_MESSAGE(ui::UM_SHOWN_TEXTS, OnShownTexts)
FW_END_MESSAGE_MAP()

CHisView::CHisView(CMarketSession& market, const HisViewServices& viewServices)
    : session(market), services(viewServices), hot(std::make_unique<CHotBlockReportUnit>(market)),
      history(std::make_unique<CHisQuoteReportUnit>(market, nullptr, viewServices.shell)),
      strength(std::make_unique<CStrongReportUnit>(market)), period(std::make_unique<CPeriodReportUnit>(market))
{
    // A remembered page outside 0 to 3 starts on the hot blocks, so Page(currentPage) is not null.
    currentPage = TheHisViewMemory.startPage >= 0 && TheHisViewMemory.startPage <= 3 ? TheHisViewMemory.startPage : 0;
    reportType = TheHisViewMemory.reportType;
    if (reportType < -1 || reportType > 18) reportType = 6;
    reportSubIndex = -1;
    // Type -1 means a block, and only then does the sub index count.
    if (reportType == -1) {
        // A remembered block that no longer exists: the last existing one, or the self-selected list.
        int sub = std::max(TheHisViewMemory.reportSubIndex, 0);
        const int userBlocks = static_cast<int>(session.State().blockCfg.size());
        // The sub index encodes the kind of block: 0 to 99 the user's own, from 100 regions, from
        // 200 industries, from 300 system blocks. With three user blocks a remembered 7 becomes 2.
        if (sub <= 99) {
            if (userBlocks == 0)
                reportType = GT_SELF;
            else
                sub = std::min(sub, userBlocks - 1);
        } else if (sub <= 199) {
            sub = std::min(sub, 100 + kRegionCount - 1);
        } else if (sub <= 299) {
            sub = std::min(sub, 200 + kIndustryCount - 1);
        } else if (sub <= 399) {
            sub = std::min(sub, 299 + SystemBlockCount);
        } else {
            reportType = GT_SELF;  // the combination blocks' table is empty
        }
        // The type may have changed to the self-selected list above; the sub index then stays -1.
        if (reportType == -1) reportSubIndex = sub;
    }
}

CHisView::~CHisView() = default;

void CHisView::SetQuiet(bool on)
{
    hot->SetShowProgress(!on);
    history->SetShowProgress(!on);
    strength->SetShowProgress(!on);
    period->SetShowProgress(!on);
}

// The view keeps ownership of the grid. Any number outside 0 to 3 gives null.
CReportGridUnit* CHisView::Page(int page) const
{
    switch (page) {
    case 0: return hot.get();
    case 1: return history.get();
    case 2: return strength.get();
    case 3: return period.get();
    default: return nullptr;
    }
}

int CHisView::GetCurrentStock() const
{
    const CReportGridUnit* grid = Page(currentPage);
    // Page 0 lists blocks rather than stocks, so it has no current stock; the two functions below
    // likewise answer 0 there.
    return currentPage == 0 || !grid ? -1 : grid->GetCurrentStock();
}

int CHisView::GetStockList(short* out) const { return currentPage == 0 ? 0 : Page(currentPage)->GetStockList(out); }

int CHisView::SelectStock(const char* code, int market)
{
    return currentPage == 0 ? 0 : Page(currentPage)->SelectStock(code, market);
}

void CHisView::ApplyOptions(int)
{
    // The report grids paint whole every time: the redraw mode needs no keeping.
    Page(currentPage)->ResetScrollBars();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CHisView::IsInFront() const
{
    const CFrameWnd* frame = GetParentFrame();
    return frame && frame->GetActiveView() == this;
}

void CHisView::TellToolbar()
{
    // Once the window is being destroyed nothing more is sent. The toolbar numbers the pages from
    // 5, so page 2 is reported as 7.
    if (destroyed) return;
    if (HWND main = ::GetAncestor(m_hWnd, GA_ROOT))
        ::SendMessageA(main, kHisToolbarSet, static_cast<WPARAM>(currentPage + 5), 0);
}

void CHisView::ShowPage(int page, int kind)
{
    CReportGridUnit* grid = Page(page);
    if (!grid) return;
    previousPage = currentPage;
    // The other grids are shrunk to nothing, so only the chosen one occupies the client area.
    for (int p = 0; p < 4; ++p)
        if (p != page && Page(p)) Page(p)->SetRect(0, 0, 0, 0, 0);
    currentPage = page;
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    grid->SetRect(0, 0, client.right, client.bottom, 0);
    // A category chosen while another page was shown reaches this page now: its rows are loaded again.
    const bool stale = page != 0 && (listedType[page] != reportType || listedSub[page] != reportSubIndex);
    // Loading is done on the first showing or when the list differs. Otherwise the page keeps its
    // rows, apart from the hot blocks, which set their category again, and a period page asked for
    // another kind.
    if (!pageFilled[page] || stale) {
        pageFilled[page] = 1;
        if (page == 0) {
            hot->SetCategory(TheHisViewMemory.hotCategory);
        } else {
            listedType[page] = reportType;
            listedSub[page] = reportSubIndex;
            // The kind is set before the list, so that the load by SetType already works with it.
            if (page == 3) period->SetKind(kind);
            grid->SetType(reportSubIndex, reportType);
        }
    } else if (page == 3 && kind != period->Kind()) {
        period->SetKind(kind);
    } else if (page == 0) {
        hot->SetCategory(hot->Category());
    } else {
        grid->Reshow();
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CHisView::ChooseList(int sub, int type)
{
    reportType = type;
    // The sub index is dropped for a plain category, which keeps the comparison in ShowPage from
    // seeing a difference that means nothing.
    reportSubIndex = type == -1 ? sub : -1;
    // Only the shown page is loaded now. The others still carry their old list marks, so ShowPage
    // finds them stale and reloads them when their turn comes. On page 0 the choice is merely
    // remembered.
    if (currentPage != 0) {
        listedType[currentPage] = reportType;
        listedSub[currentPage] = reportSubIndex;
        Page(currentPage)->SetType(sub, type);
    }
}

void CHisView::StepCategory(bool forward)
{
    int type = 0;
    // The categories 0 to 17 form a ring: forward from 17 gives 0 and back from 0 gives 17. From a
    // block either direction starts at category 0.
    if (reportType != -1) type = forward ? (reportType + 1) % 18 : (reportType == 0 ? 17 : reportType - 1);
    ChooseList(-1, type);
}

void CHisView::DrawShownPage(HDC dc)
{
    int page = currentPage;
    // Until ShowPage has marked the page as filled, the page shown before it is drawn instead, if
    // there was one.
    if (!pageFilled[page] && previousPage >= 0) page = previousPage;
    if (CReportGridUnit* grid = Page(page)) grid->Draw(dc);
}

void CHisView::OnDraw(CDC* dc) { DrawShownPage(dc ? dc->GetSafeHdc() : nullptr); }

LRESULT CHisView::OnShownTexts(WPARAM, LPARAM to)
{
    // The page is drawn once more off screen through the same routine as OnDraw, so the texts sent
    // to the asking window match what the user sees. The result is their count.
    const std::vector<DrawnText> drawn =
        g_DrawTools.TextsPaintedOffScreen(m_hWnd, [&](HDC memory, const RECT&) { DrawShownPage(memory); });
    ui::SendShownTexts(m_hWnd, reinterpret_cast<HWND>(to), 0, drawn);
    return static_cast<LRESULT>(drawn.size());
}

void CHisView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // The check for an existing window keeps a second initial update from adding the tool twice.
    // Its rectangle starts empty and is set by UpdateToolRect once a page is laid out.
    if (!toolTip.GetSafeHwnd() && toolTip.Create(this)) {
        RECT none = {0, 0, 0, 0};
        toolTip.AddTool(this, "Pick the money", &none, kCornerToolId);
        toolTip.Activate(TRUE);
    }
    for (int p = 0; p < 4; ++p) Page(p)->ResetScrollBars();
    ShowPage(currentPage, TheHisViewMemory.startKind);
    UpdateToolRect();
}

void CHisView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
    if (activate) TellToolbar();
}

// True means the character was used up and must not be passed on. Both PreTranslateMessage and
// OnChar rely on this.
bool CHisView::HandleChar(UINT ch)
{
    if (ch == '\t') {
        // Tab runs through the pages 0, 1, 2, 3 and back to 0. The kind passed is 0, so a period
        // page that held another kind is switched.
        ShowPage((currentPage + 1) % 4, 0);
        TellToolbar();
        UpdateToolRect();
        return true;
    }
    if (ch == '-') {
        RunCommand(HC_AUTO_PAGE);
        return true;
    }
    if (ch == '[' || ch == ']') {
        StepCategory(ch == ']');
        return true;
    }
    return RunWizard(ch);
}

BOOL CHisView::PreTranslateMessage(MSG* msg)
{
    if (toolTip.GetSafeHwnd()) toolTip.RelayEvent(msg);
    // Only characters meant for this window are taken, and none while the wizard is open.
    if (msg->hwnd == m_hWnd && msg->message == WM_CHAR && !wizardOpen && HandleChar(static_cast<UINT>(msg->wParam)))
        return TRUE;
    // Ctrl+Z adds to a block and Ctrl+Shift+Z removes from one. The command is posted, so it runs
    // after this message has been dealt with.
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == 'Z' && ::GetKeyState(VK_CONTROL) < 0) {
        ::PostMessageA(m_hWnd, WM_COMMAND, ::GetKeyState(VK_SHIFT) < 0 ? HC_REMOVE_FROM_BLOCK : HC_ADD_TO_BLOCK, 0);
        return TRUE;
    }
    return CView::PreTranslateMessage(msg);
}

int CHisView::OnCreate(LPCREATESTRUCTA cs)
{
    if (CView::OnCreate(cs) == -1) return -1;
    // The grids start without size; ShowPage gives the chosen one its place. If one cannot be
    // created, -1 makes the creation of the whole view fail.
    for (int p = 0; p < 4; ++p)
        if (Page(p) && !Page(p)->Create(m_hWnd, 0, 0, 0, 0, 0, 0)) return -1;
    ::SetTimer(m_hWnd, kAutoPageTurnTimer, static_cast<UINT>(AutoPageMilliseconds(TheGridOptions.autoPageSeconds)),
               nullptr);
    ::SetTimer(m_hWnd, kHotRefreshTimer, 20000, nullptr);
    return 0;
}

void CHisView::OnDestroy()
{
    // Set before anything else, so that TellToolbar stays silent during the teardown.
    destroyed = 1;
    TheHisViewMemory.reportType = reportType;
    TheHisViewMemory.reportSubIndex = reportSubIndex;
    TheHisViewMemory.hotCategory = hot->Category();
    CView::OnDestroy();
}

// Reporting the background as erased avoids flicker, since the grids paint their whole area
// themselves.
BOOL CHisView::OnEraseBkgnd(CDC*) { return TRUE; }

void CHisView::OnSize(UINT, int cx, int cy)
{
    // Only the shown grid follows the window; the hidden ones get the current size when ShowPage
    // brings them up.
    if (CReportGridUnit* grid = Page(currentPage)) grid->SetRect(0, 0, cx, cy, 0);
}

LRESULT CHisView::OnGridHScroll(WPARAM wParam, LPARAM)
{
    if (CReportGridUnit* grid = Page(currentPage)) grid->OnHScroll(static_cast<int>(wParam));
    return 0;
}

LRESULT CHisView::OnGridVScroll(WPARAM wParam, LPARAM)
{
    if (CReportGridUnit* grid = Page(currentPage)) grid->OnVScroll(static_cast<int>(wParam));
    return 0;
}

void CHisView::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (CReportGridUnit* grid = Page(currentPage)) grid->OnKeyDown(ch, repeat, flags);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // The grid has handled the key first, so Enter opens whatever it now has as current: a block
    // on page 0, a stock elsewhere.
    if (ch == VK_RETURN) currentPage == 0 ? OpenHotBlock() : OpenCurrentStock(0);
}

BOOL CHisView::OnMouseWheel(UINT, short delta, CPoint)
{
    // One wheel message moves one row, however large the delta: 120 and 240 both count as a single
    // Up key.
    OnKeyDown(delta < 0 ? VK_DOWN : VK_UP, 0, 0);
    return FALSE;
}

void CHisView::OnLButtonDown(UINT, CPoint point)
{
    CReportGridUnit* grid = Page(currentPage);
    ::SetFocus(m_hWnd);
    const int x = point.x, y = point.y;
    // Tested before the grid sees the press, so a click on the icon neither selects a row nor arms
    // a drag.
    if (currentPage == 1 && history->SettingsIconHit(x, y)) {
        ContextMenu(x, y);
        return;
    }
    if (grid) grid->LButtonDown(x, y);
    if (currentPage != 0 && grid) {
        // A drag is armed only when the press lands on a stock; the header and empty space give a
        // negative index. The start point is kept for the moves that follow.
        dragStock = static_cast<short>(grid->StockAtPoint(x, y));
        dragArmed = dragStock >= 0 ? 1 : 0;
        dragStart = {x, y};
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CHisView::OnMouseMove(UINT flags, CPoint point)
{
    DragMove(point.x, point.y, (flags & MK_LBUTTON) != 0);
    Default();
}

void CHisView::OnLButtonUp(UINT, CPoint point)
{
    DragEnd(point.x, point.y);
    Default();
}

// The header band (down to the corner cell's bottom) takes no double click at all; elsewhere it is Enter.
void CHisView::OnLButtonDblClk(UINT, CPoint point)
{
    CReportGridUnit* grid = Page(currentPage);
    if (!grid || point.y <= grid->GetCornerRect().bottom) return;
    OnKeyDown(VK_RETURN, 0, 0);
}

void CHisView::OnRButtonUp(UINT, CPoint point) { ContextMenu(point.x, point.y); }

// The keyboard wizard's list choice: only the shown stock page loads it; the remembered list stays.
LRESULT CHisView::OnWizardList(WPARAM wParam, LPARAM)
{
    // The list marks are left alone, so coming back to this page with the same remembered list
    // does not count as stale and the wizard's choice stays loaded.
    if (currentPage != 0) {
        // The signed cast brings back the negative choices -1 and -2, which arrive as very large
        // unsigned numbers.
        const int choice = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (choice == -1 || choice == -2)
            Page(currentPage)->SetType(-1, choice == -1 ? GT_CONDITION : GT_SELF);
        else
            Page(currentPage)->SetType(choice, -1);
    }
    return 0;
}

void CHisView::OnChar(UINT ch, UINT, UINT)
{
    if (HandleChar(ch)) return;
    Default();
}

void CHisView::OnTimer(UINT_PTR id)
{
    CReportGridUnit* grid = Page(currentPage);
    // The timer runs from creation on; the autoPage flag decides whether a tick turns the page.
    if (id == kAutoPageTurnTimer && autoPage && currentPage != 0 && grid) {
        grid->AutoPage();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    // Today's hot blocks follow the market while it trades and the page is in front.
    if (id == kHotRefreshTimer && session.State().quoteHostOnline && currentPage == 0 && hot->TodayMode() &&
        IsInTradingHours() && IsInFront())
        hot->Rebuild();
}

LRESULT CHisView::OnChooseListMsg(WPARAM wParam, LPARAM)
{
    const int kind = HIWORD(wParam), n = LOWORD(wParam);
    if (kind == 0)
        ChooseList(-1, n);
    else
        ChooseList(kind == 1 ? n : kind == 2 ? 100 + n : 200 + n, -1);
    return 0;
}

LRESULT CHisView::OnViewCommandMsg(WPARAM wParam, LPARAM)
{
    // The seven values 400 to 406 map one to one onto consecutive command ids from HC_HOT_BLOCKS,
    // so those ids must stay in sequence. Other values are ignored.
    if (wParam >= 400 && wParam <= 406) OnCommand(HC_HOT_BLOCKS + (wParam - 400), 0);
    return 0;
}

/*
 * Fills, draws and operates the ranking window. Refresh is the centre: online it sends a ranking
 * request and the rows come later through TakeAnswer; offline it ranks the local stock table at
 * once. m_ready decides whether PaintBoards draws the boards or just the grid. PlaceBoards sets
 * m_rects for both drawing and HitTest, so it must follow the client size and the layout. A
 * selected row is kept as one number, board * kRankBoardRoom + row.
 */
#include "units/zhsort_dlg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "net/logic/request_id.h"
#include "res/ui_bars_res.h"
#include "res/units_res.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "ui/observation_messages.h"
#include "units/unit_messages.h"

namespace units {

namespace {

constexpr int kZhsortDlgRowPitch = 20;
constexpr UINT kZhsortDlgSpeedMessage = CZhsortDlg::kSpeedMinutesMessage;
constexpr UINT kZhsortDlgCategoryMessage = 203;
constexpr int kZhsortDlgTitleRole = 7;

}  // namespace

FW_BEGIN_MESSAGE_MAP(CZhsortDlg, CCaptionButtonDlg)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_TIMER()
    FW_ON_WM_SHOWWINDOW()
    FW_ON_WM_SIZE()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_LBUTTONDBLCLK()
    FW_ON_WM_RBUTTONDOWN()
    FW_ON_MESSAGE(kZhsortDlgSpeedMessage, OnSpeedMinutes)
    FW_ON_MESSAGE(kZhsortDlgCategoryMessage, OnCategoryMessage)
    FW_ON_MESSAGE(ui::UM_SHOWN_TEXTS, OnShownTexts)
FW_END_MESSAGE_MAP()

CZhsortDlg::CZhsortDlg(IZhsortDlgHost& host, CAnswerSinks& answers, int category, CWnd* parent)
    : CCaptionButtonDlg(IDD_ZHSORT_DLG, parent), m_host(host), m_boards(host.Session().StockData()), m_sinks(answers)
{
    m_boards.SetCategory(category);
    // A stored style outside 0 and 1 is pulled into range (7 becomes 1). The layout is applied
    // before the window exists, because PlaceBoards divides by its rows and columns on the first
    // WM_SIZE.
    m_layoutId = std::clamp(host.User().zhStyle, 0, 1);
    ApplyLayout();
}

BOOL CZhsortDlg::CreateModeless(CWnd* parent) { return Create(IDD_ZHSORT_DLG, parent); }

bool CZhsortDlg::Online() const { return m_host.Session().State().quoteHostOnline && m_host.Codec() != nullptr; }

void CZhsortDlg::BuildNames() { m_names = panels::BuildRankBoardNames(std::clamp(m_host.User().zfPeriod, 1, 60)); }

void CZhsortDlg::ApplyLayout()
{
    m_layout = panels::MakeRankDialogLayout(m_layoutId);
    m_selected = 0;
}

BOOL CZhsortDlg::OnInitDialog()
{
    CCaptionButtonDlg::OnInitDialog();
    // Registered before Refresh, so that the answer to the first request finds its taker.
    m_answerSink =
        m_sinks.Add(kWindowId, CAnswerSinks::kQuoteHostOnly, [this](const HostAnswer& answer) { TakeAnswer(answer); });
    BuildNames();
    char caption[64];
    std::snprintf(caption, sizeof caption, "综合排名 - %s", panels::RankCategoryName(m_boards.Category()));
    SetWindowText(caption);
    Refresh();
    // Refresh starts the timer only when it goes online; offline this call is what starts it.
    // After an online Refresh it just replaces the timer of the same id.
    RestartTimer();
    return TRUE;
}

void CZhsortDlg::CreateCaptionButtons()
{
    m_button1.Init(IDB_CAPTION_BUTTONS, 8, RGB(255, 0, 255), 1, this, 0, "1行4列");
    m_button2.Init(IDB_CAPTION_BUTTONS, 8, RGB(255, 0, 255), 1, this, 1, "3行3列");
    m_button1.SetPressed(m_layoutId == 1);
    m_button2.SetPressed(m_layoutId == 0);
    m_button1.ShowButton(1);
    m_button2.ShowButton(1);
}

void CZhsortDlg::OnCaptionButton1()
{
    m_button1.SetPressed(TRUE);
    m_button2.SetPressed(FALSE);
    ::PostMessageA(m_host.MainWindow(), WM_COMMAND, kCmdRankingFourBoards, 0);
}

void CZhsortDlg::OnCaptionButton2()
{
    m_button1.SetPressed(FALSE);
    m_button2.SetPressed(TRUE);
    ::PostMessageA(m_host.MainWindow(), WM_COMMAND, kCmdRankingNineBoards, 0);
}

// The period is 2000 ms times the setting, with a setting below 1 taken as 1: 5 gives 10000 ms, 0
// gives 2000 ms. SetTimer with an id in use replaces that timer, so a call puts the next tick a
// full period away.
void CZhsortDlg::RestartTimer()
{
    if (m_hWnd != nullptr)
        SetTimer(kZhsortDlgTimer, static_cast<UINT>(std::max(1, m_host.User().hqRefreshTime)) * 2000u, nullptr);
}

// Any value but 1 means layout 0. The window keeps its size, so no WM_SIZE arrives and the boards
// are placed here. Refresh follows because the request carries the layout's rows per board.
void CZhsortDlg::SetLayout(int layout)
{
    m_layoutId = layout == 1 ? 1 : 0;
    ApplyLayout();
    if (m_hWnd != nullptr) {
        m_button1.SetPressed(m_layoutId == 1);
        m_button2.SetPressed(m_layoutId == 0);
        RepaintCaption();
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        PlaceBoards(client.right, client.bottom);
    }
    Refresh();
    if (m_hWnd != nullptr) Invalidate();
}

void CZhsortDlg::SpeedMinutesChanged()
{
    BuildNames();
    Refresh();
    if (m_hWnd != nullptr) Invalidate();
}

// Reloads even when the category is the one already set; OnCategoryMessage relies on this, and
// ChooseCategory is the variant that skips it. The caption is built from m_boards.Category()
// rather than the argument, so it names what the boards hold.
void CZhsortDlg::SetCategory(int category)
{
    m_boards.SetCategory(category);
    if (m_hWnd != nullptr) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "综合排名 - %s", panels::RankCategoryName(m_boards.Category()));
        SetWindowText(caption);
    }
    Refresh();
    if (m_hWnd != nullptr) Invalidate();
}

void CZhsortDlg::ChooseCategory(int category)
{
    if (category != m_boards.Category()) SetCategory(category);
}

LRESULT CZhsortDlg::OnSpeedMinutes(WPARAM, LPARAM)
{
    SpeedMinutesChanged();
    return 0;
}

LRESULT CZhsortDlg::OnCategoryMessage(WPARAM, LPARAM)
{
    SetCategory(m_boards.Category());
    return 0;
}

// Online, a request outside the timer clears m_ready, so old rows vanish until TakeAnswer; a timer
// request leaves them on screen until new ones arrive. Each request stores its own id, and
// TakeAnswer drops answers that carry another one. Offline the rows are ranked before the method
// returns.
void CZhsortDlg::Refresh()
{
    BuildNames();
    CHostCodec* codec = m_host.Codec();
    if (Online()) {
        m_ready = m_inTimer;
        m_requestId = MakeRequestId(&m_requestCounter, kWindowId);
        RequestTag tag = {};
        tag.requestId = m_requestId;
        tag.answerType = kZhsortDlgAnswerType;
        tag.priority = m_inTimer ? 2 : 1;
        if (codec->RequestRanking(tag, m_boards.Category(), m_layout.rowsPerBoard) == 1) ++m_requests;
        if (!m_inTimer) RestartTimer();
        return;
    }
    m_boards.ClearLocal();
    m_boards.RankLocally(panels::kRankBoardRoom);
}

void CZhsortDlg::TakeAnswer(const HostAnswer& answer)
{
    if (answer.header.requestId != m_requestId || answer.header.answerType != kZhsortDlgAnswerType) return;
    CHostCodec* codec = m_host.Codec();
    if (codec == nullptr) return;
    m_boards.ClearHost();
    if (m_boards.TakeAnswer(*codec, answer)) ++m_answers;
    m_ready = true;
    if (m_hWnd != nullptr) Invalidate();
}

// m_inTimer holds just for the Refresh call and tells it to keep the old rows, use priority 2 and
// leave the timer alone. While refreshing is paused the timer runs on, and the next tick tests
// again.
void CZhsortDlg::OnTimerTick()
{
    if (m_host.RefreshPaused()) return;
    m_inTimer = true;
    Refresh();
    m_ready = true;
    m_inTimer = false;
    if (m_hWnd != nullptr) Invalidate();
}

void CZhsortDlg::OnTimer(UINT_PTR id)
{
    if (id == kZhsortDlgTimer) OnTimerTick();
    CCaptionButtonDlg::OnTimer(id);
}

void CZhsortDlg::OnShowWindow(BOOL show, UINT status)
{
    (void)status;
    Default();
    if (!show) return;
    // The right edge on the screen's, the bottom above the status bar of the main window.
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    const UserIniSettings& user = m_host.User();
    // With a screen 1080 high, simpleMode off, the main window visible and the big status bar on:
    // 1080 - 20 - 31 = 1029, so a window 400 high gets its top at 629.
    int bottom = ::GetSystemMetrics(SM_CYSCREEN) - (user.simpleMode ? 16 : 20);
    if (::IsWindowVisible(m_host.MainWindow())) bottom -= user.bigStatusBar ? 31 : 28;
    ::SetWindowPos(m_hWnd, nullptr, ::GetSystemMetrics(SM_CXSCREEN) - width, bottom - height, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CZhsortDlg::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    Default();
    PlaceBoards(cx, cy);
}

// Visible boards fill the cells column by column, top to bottom: with 3 rows the fifth visible
// board (cell 4) gets row 4 % 3 = 1, column 4 / 3 = 1. Hidden boards take no cell and keep the
// default rectangle. Sizes round down: 1000 over 3 columns gives 333 each and leaves one pixel at
// the right.
void CZhsortDlg::PlaceBoards(int width, int height)
{
    for (panels::RankRect& r : m_rects) r = panels::RankRect();
    const int cw = width / m_layout.columns, ch = height / m_layout.rows;
    int cell = 0;
    for (int board = 0; board < panels::kRankBoardCount; ++board) {
        if (!m_layout.visible[board]) continue;
        const int row = cell % m_layout.rows, column = cell / m_layout.rows;
        m_rects[board] = panels::RankRect{column * cw, row * ch, column * cw + cw, row * ch + ch};
        ++cell;
    }
}

BOOL CZhsortDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CZhsortDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC screen = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made from the screen DC, because the new memory DC still holds a monochrome bitmap and would
    // yield one too. The minimum of 1 x 1 covers an empty client area.
    HBITMAP bitmap =
        ::CreateCompatibleBitmap(screen, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    PaintBoards(memory, client);
    ::BitBlt(screen, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::EndPaint(m_hWnd, &ps);
    DrawButtons();
}

// Draws into a DC the caller owns, for OnPaint and OnShownTexts alike, and places the boards
// itself so that they fit the given client area. Detach at the end matters: OnPaint still copies
// from the handle and deletes it.
void CZhsortDlg::PaintBoards(HDC memory, const RECT& client)
{
    PlaceBoards(client.right, client.bottom);
    CDC dc;
    dc.Attach(memory);
    CDrawTools& t = g_DrawTools;
    t.FillBarRect(&dc, client, 6);
    ::SetBkMode(memory, TRANSPARENT);
    CFont* oldFont = t.SelectFont(&dc, 4);
    CPen* oldPen = t.SelectPen(&dc, 0);
    const int cw = client.right / m_layout.columns, ch = client.bottom / m_layout.rows;
    for (int k = 1; k < m_layout.rows; ++k) DrawLine(&dc, 0, k * ch, client.right, k * ch);
    for (int k = 1; k < m_layout.columns; ++k) DrawLine(&dc, k * cw, 0, k * cw, client.bottom);
    if (m_ready) {
        t.SelectPen(&dc, 19);
        for (int board = 0; board < panels::kRankBoardCount; ++board) {
            const panels::RankRect& r = m_rects[board];
            if (r.right - r.left > 2 && r.bottom - r.top > 2) DrawBoard(dc, board);
        }
    }
    if (oldPen != nullptr) t.SelectPenObject(&dc, oldPen);
    if (oldFont != nullptr) t.SelectFontObject(&dc, oldFont);
    dc.Detach();
}

// The texts the boards draw as the window paints now, sent to the window that asked (the same question a
// unit view answers for a slot; this window has one).
LRESULT CZhsortDlg::OnShownTexts(WPARAM, LPARAM to)
{
    const std::vector<DrawnText> drawn =
        g_DrawTools.TextsPaintedOffScreen(m_hWnd, [&](HDC memory, const RECT& client) { PaintBoards(memory, client); });
    ui::SendShownTexts(m_hWnd, reinterpret_cast<HWND>(to), 0, drawn);
    return static_cast<LRESULT>(drawn.size());
}

void CZhsortDlg::DrawBoard(CDC& dc, int board)
{
    const panels::RankRect& r = m_rects[board];
    const int cw = r.right - r.left;
    CDrawTools& t = g_DrawTools;
    t.DrawTextFmt(&dc, RECT{r.left, r.top + 2, r.right, r.top + 22}, t.SchemeColor(kZhsortDlgTitleRole),
                  DT_CENTER | DT_SINGLELINE | DT_VCENTER, "%s", m_names[static_cast<size_t>(board)].c_str());
    const bool online = Online();
    const int top = r.top + (m_layoutId == 1 ? 26 : 22);
    for (int row = 0; row < m_layout.rowsPerBoard; ++row) {
        panels::CRankBoards::Row line;
        if (!m_boards.RowAt(online, board, row, &line)) break;
        if (online && line.stock == nullptr) break;  // a host entry the stock table does not know ends the board here
        panels::RankRowPlace place;
        place.nameX = r.left + 3;
        place.y = top + row * kZhsortDlgRowPitch;
        place.frameLeft = r.left + 2;
        place.frameRight = 3;
        place.frameBelow = 3;
        place.priceX = r.left + cw / 3 + 5;
        place.priceWidth = cw / 3 + 5;
        place.valueX = r.left + 2 * cw / 3 - 5;
        place.valueWidth = cw / 3 + 3;
        place.priceFont = 5;
        place.selected = board * panels::kRankBoardRoom + row == m_selected;
        panels::DrawRankRow(dc, board, line, place);
    }
}

// Row j starts at r.top + 21 + j * 20 and is 20 high: a point 65 below the board's top is in row 2
// (61 to 80). The title band, the left 5 pixels and the space below the rows give -1. The stock
// count limits the rows too, so an empty table gives no hits.
int CZhsortDlg::HitTest(POINT p) const
{
    const int count = static_cast<int>(m_boards.Stocks().size());
    for (int board = 0; board < panels::kRankBoardCount; ++board) {
        const panels::RankRect& r = m_rects[board];
        if (r.Empty() || !r.Holds(p.x, p.y)) continue;
        const int rows = std::min(m_layout.rowsPerBoard, count);
        for (int j = 0; j < rows; ++j)
            if (p.x >= r.left + 5 && p.y >= r.top + 21 + j * kZhsortDlgRowPitch &&
                p.y < r.top + 21 + (j + 1) * kZhsortDlgRowPitch)
                return board * panels::kRankBoardRoom + j;
        return -1;
    }
    return -1;
}

void CZhsortDlg::OnLButtonDown(UINT, CPoint point)
{
    const int cell = HitTest(POINT{point.x, point.y});
    if (cell >= 0) {
        m_selected = cell;
        Invalidate();
    }
}

void CZhsortDlg::OnLButtonDblClk(UINT, CPoint point)
{
    const int cell = HitTest(POINT{point.x, point.y});
    if (cell < 0) return;
    m_selected = cell;
    Invalidate();
    ShowSelected();
}

void CZhsortDlg::OnRButtonDown(UINT, CPoint point)
{
    POINT screen = {point.x, point.y};
    ::ClientToScreen(m_hWnd, &screen);
    m_host.ShowRankingMenu(screen);
}

void CZhsortDlg::ShowSelected()
{
    if (m_selected < 0) return;
    // Splits the number back into board and row: were kRankBoardRoom 10, 23 would be board 2, row
    // 3. A negative stock or an index without a record opens nothing.
    const int stock =
        m_boards.RowStock(Online(), m_selected / panels::kRankBoardRoom, m_selected % panels::kRankBoardRoom);
    if (const STOCKRECORD* r = stock >= 0 ? m_host.Session().StockData().GetStockByIndex(stock) : nullptr)
        m_host.ShowStock(*r);
}

bool CZhsortDlg::OnKey(UINT key)
{
    if (m_selected < 0) return false;
    panels::RankKey move;
    switch (key) {
    case VK_RETURN: ShowSelected(); return true;
    case VK_LEFT: move = panels::RankKey::Left; break;
    case VK_RIGHT: move = panels::RankKey::Right; break;
    case VK_UP: move = panels::RankKey::Up; break;
    case VK_DOWN: move = panels::RankKey::Down; break;
    default: return false;
    }
    m_selected = panels::RankDialogKeyMove(m_layout, m_layoutId, m_selected, move);
    if (m_hWnd != nullptr) Invalidate();
    return true;
}

BOOL CZhsortDlg::PreTranslateMessage(MSG* msg)
{
    // Keys sent to child controls count too, so the arrows work wherever the focus is in this
    // window. OnKey goes first; Esc and Tab fall in no forwarded range and reach the base class.
    if (msg->message == WM_KEYDOWN && msg->hwnd != nullptr && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        if (OnKey(static_cast<UINT>(msg->wParam))) return TRUE;
        UINT key = static_cast<UINT>(msg->wParam);
        // Keypad 0 (0x60) lies just below the forwarded range 0x61 to 0x7A, so it is sent as the 0
        // key (0x30).
        if (key == 0x60) key = 0x30;
        const bool toMain = (key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A) ||
                            (key >= 0x61 && key <= 0x7A) || key == 0x2E || key == 0x3F;
        if (toMain) {
            ::PostMessageA(m_host.MainWindow(), WM_KEYDOWN, key, msg->lParam);
            return TRUE;
        }
    }
    return CCaptionButtonDlg::PreTranslateMessage(msg);
}

// Does not call the base class: for a modeless window EndDialog would hide it without destroying
// it.
void CZhsortDlg::OnCancel() { m_host.CloseRankingWindow(m_hWnd); }

void CZhsortDlg::PostNcDestroy()
{
    // The registered lambda holds this, so it is taken out before the base class finishes with the
    // window.
    m_answerSink.Remove();
    CCaptionButtonDlg::PostNcDestroy();
}

}  // namespace units

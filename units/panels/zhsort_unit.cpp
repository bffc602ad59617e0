/*
 * Runs the panel as a loop of fetching, storing and painting. Online, Reload sends a request and
 * returns, and OnAnswer later stores the boards and paints them; offline, Reload ranks at once and
 * the caller paints. Paint also computes the grid, so mouse hits, key moves and the selected stock
 * all refer to the layout last painted, and the next Reload takes its row count from it. The
 * selection is a single cell number, board * rows + row, which ties it to that row count.
 */
#include "units/panels/zhsort_unit.h"

#include <algorithm>
#include <cstring>

#include "base/number_format.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/prices.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/request_id.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

constexpr int kZhsortAnswerKind = 8;
constexpr int kZhsortRowPitch = 20;
constexpr UINT kZhsortMarketCommand = 225;  // + category: the menu's "市场" items
// The categories the unit's market menu offers.
constexpr int kZhsortMenuCategories[] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13};

}  // namespace

// The boards load their default category while being constructed, so the stock list can already be
// tested here: the first cell starts selected unless the category is empty.
CZhsortUnit::CZhsortUnit(const UNITINIT* init) : CPanelUnit(init), m_boards(init->host->Session().StockData())
{
    BuildBoardNames();
    m_selected = m_boards.Stocks().empty() ? -1 : 0;
}

// The period is held within 1 to 60 before it goes into the names. They are built text, so a
// changed setting shows only after this runs again, which Reload does each time.
void CZhsortUnit::BuildBoardNames() { m_names = BuildRankBoardNames(std::clamp(host->User().zfPeriod, 1, 60)); }

void CZhsortUnit::GetBoardSettings(int* size, std::string* orderText, int* category) const
{
    *size = m_size;
    *orderText = RankOrderText(m_order);
    *category = m_boards.Category();
}

void CZhsortUnit::SetBoardSettings(int size, const std::string& orderText, int category)
{
    // SetGridSize brings the size to 2 or 3. Nothing is ranked or painted here; the new settings
    // show after the next Reload and paint.
    SetGridSize(size);
    ParseRankOrder(orderText, m_order);
    m_boards.SetCategory(category);
}

// --- Data ---------------------------------------------------------------------------------------------

void CZhsortUnit::Reload()
{
    BuildBoardNames();
    OptionalRef<CHostCodec> codec = host->Codec();
    if (Online() && codec) {
        RequestTag tag = {};
        if (TakeRequestTag(kZhsortAnswerKind, &tag)) {
            // Timer refreshes carry priority 2, and reloads from elsewhere carry 1.
            tag.priority = m_inTimer ? 2 : 1;
            // Only a request the codec reports as sent, by returning 1, is counted.
            if (codec->RequestRanking(tag, m_boards.Category(), m_rows) == 1) ++m_requests;
        }
        // A reload from outside the timer starts the interval anew, while one from the timer
        // leaves it running. A refresh setting of 5 gives 10000; 0 is raised to 1 and gives 2000,
        // so the interval is never zero.
        if (!m_inTimer)
            host->RestartTimer(kRankTimer, static_cast<unsigned>(std::max(1, host->User().hqRefreshTime)) * 2000u);
        // Online, the boards already held stay in place until OnAnswer replaces them, so a repaint
        // right after this shows the earlier ranking.
        return;
    }
    // Uses the row count of the last paint, or the initial 6 before there has been one.
    m_boards.RankLocally(m_rows);
}

int CZhsortUnit::GetSelectedStock() const
{
    if (m_selected < 0 || m_grid.rows <= 0) return -1;
    // Splits the cell number into board and row. With 6 rows to a board, cell 14 is board 2, row
    // 2. The test above also keeps a grid without rows from dividing by zero.
    return m_boards.RowStock(Online(), m_selected / m_grid.rows, m_selected % m_grid.rows);
}

// --- Messages -----------------------------------------------------------------------------------------

void CZhsortUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    OptionalRef<CHostCodec> codec = host != nullptr ? host->Codec() : OptionalRef<CHostCodec>();
    if (kind != kZhsortAnswerKind || !codec) return;
    // Only a full set of boards counts as an answer taken, but the panel is painted either way.
    if (m_boards.TakeAnswer(*codec, answer)) ++m_answers;
    Paint();
}

int CZhsortUnit::CurrentStock() const { return GetSelectedStock(); }

void CZhsortUnit::Repaint(bool askFirst)
{
    if (askFirst) Reload();
    // Sent as a message instead of calling Paint directly, so the base class handles its WM_PAINT
    // too.
    ProcessMsg(WM_PAINT, 0, 0);
}

int CZhsortUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: Paint(); return CUnitBase::ProcessMsg(message, wParam, lParam);
    // Reports the background as erased: Paint covers the whole rectangle from a bitmap, and
    // erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case kZhsortSpeedMinutesChanged:
    case kZhsortCategoryChanged:
        // Only a category change reads the stock list again. Both messages then reload, which also
        // renews the board names with their minutes.
        if (message == kZhsortCategoryChanged) m_boards.LoadCategory();
        Repaint(true);
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    case WM_KEYDOWN: {
        const int handled = OnKey(wParam);
        return handled ? handled : CUnitBase::ProcessMsg(message, wParam, lParam);
    }
    case WM_TIMER:
        if (wParam == kRankTimer) {
            // The flag has to surround the whole Repaint, since Reload reads it there to choose
            // the priority and to leave the timer alone.
            m_inTimer = true;
            Repaint(true);
            m_inTimer = false;
        }
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    case WM_LBUTTONDOWN: OnLeftButton(UnitPoint(lParam)); return CUnitBase::ProcessMsg(message, wParam, lParam);
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

int CZhsortUnit::OnKey(WPARAM key)
{
    if (m_selected < 0) return 0;
    RankKey move;
    switch (key) {
    case VK_LEFT: move = RankKey::Left; break;
    case VK_RIGHT: move = RankKey::Right; break;
    case VK_UP: move = RankKey::Up; break;
    case VK_DOWN: move = RankKey::Down; break;
    // Enter is claimed without any action here, so the base class does not get it. Without a
    // selection the test at the top already returned 0 and the base class does.
    case VK_RETURN: return 1;
    default: return 0;
    }
    const int moved = RankKeyMove(m_selected, move, m_size, m_grid.rows, m_order);
    // A negative result means there is no cell to move to; returning 0 passes the key on to the
    // base class.
    if (moved < 0) return 0;
    m_selected = moved;
    Paint();
    return 1;
}

void CZhsortUnit::OnLeftButton(POINT p)
{
    // Rows are tested before the icon, and the stock count is passed along with the grid to the
    // hit test.
    const int cell = RankHitTest(m_grid, static_cast<int>(m_boards.Stocks().size()), p.x, p.y);
    if (cell >= 0) {
        m_selected = cell;
        Paint();
        return;
    }
    // The bounds on x are exclusive: in a panel 400 wide m_iconX is 380, so x from 381 to 392
    // opens the menu.
    if (p.y >= 5 && p.y <= 16 && p.x > m_iconX && p.x < m_iconX + 13) ShowSettingsMenu(p);
}

void CZhsortUnit::ShowSettingsMenu(POINT p)
{
    HMENU markets = ::CreatePopupMenu();
    for (int category : kZhsortMenuCategories)
        ::AppendMenuA(markets, MF_STRING | (category == m_boards.Category() ? MF_CHECKED : 0),
                      kZhsortMarketCommand + static_cast<UINT>(category), RankCategoryName(category));
    // Once attached as a popup, the market menu belongs to this one, so the single DestroyMenu at
    // the end frees both.
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, kZhsortSettingsCommand, "选项");
    ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(markets), "市场");
    // The point is relative to the unit. Adding the unit's corner makes it relative to the host
    // window, which ClientToScreen expects.
    POINT screen = {area.left + p.x, area.top + p.y};
    ::ClientToScreen(host->HostWindow(), &screen);
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, host->HostWindow(), nullptr);
    ::DestroyMenu(menu);
}

// --- Painting -----------------------------------------------------------------------------------------

void CZhsortUnit::Paint()
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0) return;
    HWND wnd = host->HostWindow();
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr) return;
    // Everything is drawn into a bitmap of the unit's size, with its own corner as origin, and
    // copied to the unit's place in the window in one step.
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, local.right, local.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    CDC dc;
    dc.Attach(memory);
    CDrawTools& t = g_DrawTools;
    t.FillBarRect(&dc, local, 6);
    ::SetBkMode(memory, TRANSPARENT);
    CFont* oldFont = t.SelectFont(&dc, 4);
    CPen* oldPen = t.SelectPen(&dc, 0);

    // The title band.
    SIZE text = {0, 0};
    ::GetTextExtentPoint32A(memory, "深沪", 4, &text);
    m_band = text.cy + 8;
    char title[64];
    std::snprintf(title, sizeof title, "综合排名 - %s", RankCategoryName(m_boards.Category()));
    t.DrawTextFmt(&dc, RECT{0, 0, local.right, m_band}, Scheme(kRoleTitle), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                  "%s", title);
    m_iconX = local.right - 20;
    if (HICON icon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kZhsortSettingsIcon),
                                                     IMAGE_ICON, 16, 16, LR_SHARED)))
        ::DrawIconEx(memory, m_iconX, 3, icon, 16, 16, 0, nullptr, DI_NORMAL);
    DrawLine(&dc, 0, m_band, local.right, m_band);

    // Computed after the band height, which it depends on. Storing the result here is what lets
    // clicks and keys match what is on screen.
    m_grid = ComputeRankGrid(local.right, local.bottom, m_band, m_size, m_order);
    m_rows = m_grid.rows;
    if (m_grid.drawn) {
        // A grid of m_size cells a side needs m_size - 1 inner lines each way: one for 2 x 2, two
        // for 3 x 3.
        for (int k = 1; k < m_size; ++k) {
            DrawLine(&dc, 0, m_band + k * m_grid.cellHeight, local.right, m_band + k * m_grid.cellHeight);
            DrawLine(&dc, k * m_grid.cellWidth, m_band, k * m_grid.cellWidth, local.bottom);
        }
        t.SelectPen(&dc, 19);
        for (int board = 0; board < kRankBoardCount; ++board)
            if (!m_grid.boards[board].Empty()) DrawBoard(dc, board);
    }
    if (oldPen != nullptr) t.SelectPenObject(&dc, oldPen);
    if (oldFont != nullptr) t.SelectFontObject(&dc, oldFont);
    // The memory DC is deleted by hand below, so the wrapper must let go of it first.
    dc.Detach();
    ::BitBlt(screen, area.left, area.top, local.right, local.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, screen);
}

void CZhsortUnit::DrawBoard(CDC& dc, int board)
{
    const RankRect& r = m_grid.boards[board];
    const int cw = r.right - r.left;
    g_DrawTools.TextOutFmt(&dc, r.left + 50, r.top + 2, Scheme(kRoleTitle), "%s",
                           m_names[static_cast<size_t>(board)].c_str());
    const bool online = Online();
    for (int row = 0; row < m_grid.rows; ++row) {
        CRankBoards::Row line;
        // The first missing row ends the board. A host row with an unknown stock still returns
        // true, so it leaves a gap and the rows below keep their places.
        if (!m_boards.RowAt(online, board, row, &line)) break;
        RankRowPlace place;
        place.nameX = r.left + 5;
        place.y = r.top + 22 + row * kZhsortRowPitch;
        place.frameLeft = r.left + 4;
        place.frameRight = 1;  // to left + name width + 6
        // The cell is split into thirds for name, price and value. With cw = 300 the price box
        // covers 100 to 200 and the value box 195 to 295, which leaves 5 pixels at the right edge.
        place.priceX = r.left + cw / 3;
        place.priceWidth = cw / 3;
        place.valueX = r.left + 2 * cw / 3 - 5;
        place.valueWidth = cw / 3;
        place.selected = board * m_grid.rows + row == m_selected;
        DrawRankRow(dc, board, line, place);
    }
}

}  // namespace units::panels

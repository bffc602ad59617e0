/*
 * Keeps control bars in rows of slots and places their windows, either along a frame's edge or
 * inside a small floating window. Docking and removal edit the rows; Arrange turns the rows into
 * positions by asking the visible bars for their sizes, and PlaceBars moves the windows to match.
 * CalcFixedLayout uses the same Arrange to report how deep the strip must be, and a resulting move
 * or resize returns through OnWindowPosChanged to PlaceBars. In the floating frame, RecalcLayout
 * fits the frame to the bar and OnSize fits the bar to the frame, with m_bFitting keeping the
 * first from setting off the second.
 */
#include "framework/dockbar.h"

#include <algorithm>

#include "framework/wndmsgs.h"

FW_IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
FW_IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CFrameWnd)

FW_BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    FW_ON_WM_WINDOWPOSCHANGED()
FW_END_MESSAGE_MAP()

FW_BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
    FW_ON_WM_CLOSE()
    FW_ON_WM_SIZE()
    FW_ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
FW_END_MESSAGE_MAP()

// ----- CDockBar -----

CDockBar::CDockBar(BOOL floating) : m_bFloating(floating)
{
    // Bars fill the dock bar; it has no borders of its own.
    SetBorders(0, 0, 0, 0);
}

CDockBar::~CDockBar()
{
    // The bars are not deleted here, only unlinked. A bar that has since moved to another dock bar
    // keeps its newer link.
    for (auto& row : m_rows)
        for (Slot& slot : row)
            if (slot.bar->m_pDockBar == this) slot.bar->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // One argument carries two kinds of bits: the CBRS_ bits stay in m_dwStyle, where IsHorizontal
    // reads them, and the rest goes to Windows. They are stored before the window exists, so
    // messages sent during creation already see the right orientation.
    m_dwStyle = style & CBRS_ALL;
    DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const char* cls =
        FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return CWnd::CreateEx(0, cls, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

BOOL CDockBar::HasBar(const CControlBar* bar) const
{
    for (const auto& row : m_rows)
        for (const Slot& slot : row)
            if (slot.bar == bar) return TRUE;
    return FALSE;
}

// Counts hidden bars too, since hiding a bar leaves its slot in place.
int CDockBar::GetDockedCount() const
{
    int n = 0;
    for (const auto& row : m_rows) n += static_cast<int>(row.size());
    return n;
}

int CDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (const auto& row : m_rows)
        for (const Slot& slot : row)
            if (slot.bar->IsVisible()) ++n;
    return n;
}

// Returns a copy, so a caller can dock or remove bars while walking the result.
std::vector<std::vector<CControlBar*>> CDockBar::GetRows() const
{
    std::vector<std::vector<CControlBar*>> rows;
    for (const auto& row : m_rows) {
        rows.emplace_back();
        for (const Slot& slot : row) rows.back().push_back(slot.bar);
    }
    return rows;
}

// Settles the slot first, then the parent window, then the placement. It works within the present
// client area and does not ask the frame for a new layout, so a strip that must become deeper
// waits for the next one.
void CDockBar::DockControlBar(CControlBar* bar, LPCRECT rect)
{
    if (!bar || !bar->m_hWnd || bar == this) return;
    if (bar->m_pDockBar && bar->m_pDockBar != this) bar->m_pDockBar->RemoveControlBar(bar, FALSE);
    // Docking again in the same dock bar first gives up the old slot, so a bar never has two. If
    // it was alone in its row, that row is gone before the target row is looked for.
    if (HasBar(bar)) RemoveControlBar(bar, FALSE);

    // The bar takes the edge's alignment; a floating one keeps its own orientation.
    DWORD align = m_bFloating ? (bar->m_dwStyle & CBRS_ALIGN_ANY) : (m_dwStyle & CBRS_ALIGN_ANY);
    if (!align) align = CBRS_ALIGN_TOP;
    // The old edge is cleared before the new one is set: a bar coming from the top to a left dock
    // bar ends with the left alignment alone.
    bar->m_dwStyle = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align | (m_bFloating ? CBRS_FLOATING : 0);

    Slot slot = {bar, FwDockItem::kNoOffset};
    if (rect && !m_bFloating) {
        CRect local(*rect);
        // Converts a copy, because the caller's rectangle is const and in screen coordinates. A
        // corner at client (120, 30) gives along 120 and across 30 in a horizontal dock bar, and
        // the reverse in a vertical one.
        ScreenToClient(&local);
        int along = IsHorizontal() ? local.left : local.top;
        int across = IsHorizontal() ? local.top : local.left;
        slot.offset = along;
        // The row under the rect's leading edge, from the rows as they lie now.
        CRect client;
        GetClientRect(&client);
        std::vector<CControlBar*> placed;
        FwDockRows rows = Arrange(IsHorizontal() ? client.Width() : client.Height(), &placed);
        // An index past the last row means that no row was hit, which leads to a new row at the
        // end.
        size_t target = m_rows.size();
        // A rectangle starting above a horizontal strip, or left of a vertical one, opens a new
        // first row.
        bool before = across < 0;
        for (size_t i = 0; i < placed.size() && !before; ++i) {
            const FwDockPlacement& p = rows.items[i];
            // The deepest bar sets the row's reach. With bars 26 and 40 deep in a row starting at
            // 0, across values 0 to 39 hit that row, even beneath the shallower bar.
            int rowDepth = 0;
            for (const FwDockPlacement& q : rows.items)
                if (q.row == p.row) rowDepth = std::max(rowDepth, q.depth);
            if (across >= p.rowTop && across < p.rowTop + rowDepth) {
                // The row is found through the bar itself rather than p.row, because m_rows also
                // holds hidden bars, which have no placement.
                for (size_t r = 0; r < m_rows.size(); ++r)
                    for (const Slot& s : m_rows[r])
                        if (s.bar == placed[i]) target = r;
                break;
            }
        }
        if (before) {
            m_rows.insert(m_rows.begin(), std::vector<Slot>{slot});
        } else if (target < m_rows.size()) {
            auto& row = m_rows[target];
            // The bar goes before the first one that starts beyond it. With bars starting at 0,
            // 100 and 220, an along of 150 lands before the third; a bar starting exactly at along
            // stays in front.
            auto at = std::find_if(row.begin(), row.end(), [&](const Slot& s) {
                CRect r;
                s.bar->GetWindowRect(&r);
                ScreenToClient(&r);
                return (IsHorizontal() ? r.left : r.top) > along;
            });
            row.insert(at, slot);
        } else {
            m_rows.push_back({slot});
        }
    } else {
        m_rows.push_back({slot});
    }

    // The new parent must be set before PlaceBars, whose positions are in this dock bar's client
    // coordinates.
    if (::GetParent(bar->m_hWnd) != m_hWnd) {
        ::SetParent(bar->m_hWnd, m_hWnd);
        bar->OnParentChanged();
    }
    bar->m_pDockBar = this;
    // The borders depend on the orientation.
    ::SetWindowPos(bar->m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    PlaceBars();
}

void CDockBar::RemoveControlBar(CControlBar* bar, BOOL recalc)
{
    for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
        auto it = std::find_if(row->begin(), row->end(), [bar](const Slot& s) { return s.bar == bar; });
        if (it == row->end()) continue;
        row->erase(it);
        // An emptied row is dropped, so m_rows holds no empty rows. Erasing invalidates the loop's
        // iterator, so the break must follow.
        if (row->empty()) m_rows.erase(row);
        break;
    }
    if (bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
    // A caller about to dock the bar elsewhere passes FALSE for recalc, which avoids a layout with
    // the bar missing. A floating dock bar never asks the frame, as it takes no room from it.
    if (recalc && !m_bFloating && m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->RecalcLayout();
}

DWORD CDockBar::BarLayoutMode() const { return IsHorizontal() ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK; }

// The result's items run parallel to `placed`: items[i] is the placement of placed[i]. Hidden bars
// are in neither, though a fully hidden row is still passed on as an empty one.
FwDockRows CDockBar::Arrange(int room, std::vector<CControlBar*>* placed)
{
    std::vector<std::vector<FwDockItem>> rows;
    placed->clear();
    for (const auto& row : m_rows) {
        rows.emplace_back();
        for (const Slot& slot : row) {
            CControlBar* bar = slot.bar;
            if (!bar->IsVisible()) continue;
            CSize size;
            if (m_bFloating) {
                // A floating bar is measured by its own orientation, and counts as horizontal when
                // it has no orientation bits.
                bool horz = (bar->m_dwStyle & CBRS_ORIENT_HORZ) != 0 || !(bar->m_dwStyle & CBRS_ORIENT_ANY);
                size = bar->CalcDynamicLayout(-1, LM_MRUWIDTH | (horz ? LM_HORZ : 0));
            } else {
                size = bar->CalcDynamicLayout(-1, BarLayoutMode());
            }
            FwDockItem item;
            // Length runs along the strip and depth across it, so one row layout serves both
            // orientations. A bar measured 26 wide and 200 high in a vertical dock bar has length
            // 200 and depth 26.
            item.length = IsHorizontal() ? size.cx : size.cy;
            item.depth = IsHorizontal() ? size.cy : size.cx;
            item.offset = slot.offset;
            rows.back().push_back(item);
            placed->push_back(bar);
        }
    }
    return FwLayoutDockRows(rows, room, m_bFloating ? 0 : kDockOverhang);
}

CSize CDockBar::CalcFixedLayout(BOOL stretch, BOOL)
{
    std::vector<CControlBar*> placed;
    // The huge room stands for no limit on length; PlaceBars arranges again with the real client
    // size.
    FwDockRows rows = Arrange(32767, &placed);
    if (m_bFloating) {
        // One bar floats at its own size; vertical bars come back with length and depth turned round.
        if (placed.size() == 1) return CSize(rows.items[0].length, rows.items[0].depth);
        return CSize(rows.length, rows.depth);
    }
    // A layout that leaves the dock bar as deep as it is may not move it at all; the bars are placed now, and
    // again when the dock bar is moved or sized.
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        // PlaceBars does not call back into this method, so placing from within a size query
        // cannot recurse.
        if ((IsHorizontal() ? client.Height() : client.Width()) == rows.depth) PlaceBars();
    }
    int length = stretch ? 32767 : rows.length;
    return IsHorizontal() ? CSize(length, rows.depth) : CSize(rows.depth, length);
}

// Moves the visible bars to their arranged places, then carries out pending shows and hides.
// Without a window it does nothing.
void CDockBar::PlaceBars()
{
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    std::vector<CControlBar*> placed;
    FwDockRows rows = Arrange(IsHorizontal() ? client.Width() : client.Height(), &placed);
    for (size_t i = 0; i < placed.size(); ++i) {
        CControlBar* bar = placed[i];
        const FwDockPlacement& p = rows.items[i];
        CRect r;
        if (m_bFloating)
            r = client;  // the frame may have been sized larger than the bar asked for
        else if (IsHorizontal())
            r = CRect(p.pos, p.rowTop, p.pos + p.length, p.rowTop + p.depth);
        else
            r = CRect(p.rowTop, p.pos, p.rowTop + p.depth, p.pos + p.length);
        CRect now;
        bar->GetWindowRect(&now);
        ScreenToClient(&now);
        // Bars already in place are left alone, which spares repainting when this runs several
        // times for one layout.
        if (now != r)
            ::SetWindowPos(bar->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        // The pending show comes after the move, so the bar appears at its final place, and
        // without taking the activation.
        if (bar->m_nStateFlags & (delayShow | delayHide)) {
            bar->m_nStateFlags &= ~(delayShow | delayHide);
            ::ShowWindow(bar->m_hWnd, SW_SHOWNOACTIVATE);
        }
    }
    // Bars hidden with a pending hide go now.
    for (const auto& row : m_rows)
        for (const Slot& slot : row)
            if (slot.bar->m_nStateFlags & delayHide) {
                slot.bar->m_nStateFlags &= ~delayHide;
                ::ShowWindow(slot.bar->m_hWnd, SW_HIDE);
            }
}

void CDockBar::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
    PlaceBars();
}

// ----- CMiniDockFrameWnd -----

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

// Goes straight to CWnd, passing over CFrameWnd's own preparation of the window.
BOOL CMiniDockFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) { return CWnd::PreCreateWindow(cs); }

BOOL CMiniDockFrameWnd::Create(CFrameWnd* dockSite, DWORD barStyle)
{
    m_pDockSite = dockSite;
    // Without WS_VISIBLE and with zero size, the frame stays unseen until RecalcLayout has fitted
    // it to its bar.
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (barStyle & CBRS_SIZE_DYNAMIC) style |= WS_THICKFRAME;
    const char* cls =
        FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, cls, "", style, 0, 0, 0, 0, dockSite ? dockSite->m_hWnd : nullptr, nullptr))
        return FALSE;
    m_wndDockBar.m_pDockSite = dockSite;
    return m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, FW_IDW_DOCKBAR_FLOAT);
}

CControlBar* CMiniDockFrameWnd::GetBar() const
{
    for (const auto& row : m_wndDockBar.GetRows())
        if (!row.empty()) return row.front();
    return nullptr;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (m_bFitting || !m_hWnd || !m_wndDockBar.m_hWnd) return;
    // SetWindowPos sends WM_SIZE before it returns. Without this flag OnSize would take the fitted
    // size for one chosen by the user.
    m_bFitting = true;
    CControlBar* bar = GetBar();
    if (bar && bar->IsVisible()) {
        CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
        CRect outer(0, 0, size.cx, size.cy);
        ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, outer.Width(), outer.Height(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_wndDockBar.SetWindowPos(static_cast<HWND>(nullptr), 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        // Called directly because a dock bar that already has this size may get no change message.
        m_wndDockBar.PlaceBars();
        SetWindowText(bar->GetWindowText());
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    } else {
        if (bar) m_wndDockBar.PlaceBars();
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
    m_bFitting = false;
}

void CMiniDockFrameWnd::OnSize(UINT type, int cx, int cy)
{
    if (m_bFitting || type == SIZE_MINIMIZED || !m_wndDockBar.m_hWnd) return;
    // The user sized the frame: a resizable bar takes the new size as its floating size.
    CControlBar* bar = GetBar();
    if (bar && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
        // Width and height are offered in two calls, as CalcDynamicLayout takes one length at a
        // time; LM_LENGTHY marks the second as a height.
        bar->CalcDynamicLayout(cx, LM_HORZ | LM_COMMIT);
        bar->CalcDynamicLayout(cy, LM_HORZ | LM_LENGTHY);
    }
    // The change of size reaches CDockBar::OnWindowPosChanged, which stretches the bar over the
    // new client area.
    m_wndDockBar.SetWindowPos(static_cast<HWND>(nullptr), 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Default is not called, since Windows answers WM_CLOSE by destroying the window.
void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating bar hides it; the bar and this frame stay for the next show.
    CControlBar* bar = GetBar();
    if (bar && m_pDockSite)
        m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
    else
        ShowWindow(SW_HIDE);
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDblClk(WPARAM hit, LPARAM)
{
    CControlBar* bar = GetBar();
    // The hit code limits this to the caption. Returning without Default keeps Windows from also
    // applying its own caption double-click action.
    if (hit == HTCAPTION && bar && bar->m_pDockContext) {
        bar->m_pDockContext->ToggleDocking();
        return 0;
    }
    return Default();
}

// The report view's input beyond the grids' own: the context menus, the tool tip, the keyboard wizard on
// typed characters, dragging a stock out and the printing of the screen's copy (ui/capture_print.h).
#include "tables/his_view.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/key_wizard.h"
#include "core/stock_table.h"
#include "framework/menu.h"
#include "res/report_menu_res.h"
#include "tables/logic/grid_columns.h"
#include "ui/drag_sources.h"
#include "ui/draw_tools.h"
#include "ui/key_wizard_dlg.h"
#include "ui/new_menu.h"

namespace {

int PopupOfPage(int page)
{
    switch (page) {
    case 1: return REPORT_POPUP_HISTORY;
    case 2: return REPORT_POPUP_STRENGTH;
    case 3: return REPORT_POPUP_PERIOD;
    default: return REPORT_POPUP_HOT_BLOCKS;
    }
}

}  // namespace

HMENU CHisView::LoadPageMenu(HMENU* popup)
{
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_REPORT_MENU));
    HMENU sub = menu ? ::GetSubMenu(menu, PopupOfPage(currentPage)) : nullptr;
    if (!sub) {
        if (menu) ::DestroyMenu(menu);
        return nullptr;
    }
    ::SetMenuDefaultItem(sub, currentPage == 0 ? 33079 : HC_OPEN, FALSE);
    // The commands' states as the menu shows them: greyed where nothing would run.
    FwUpdateMenuCmdUI(this, CMenu::FromHandle(sub), TRUE);
    if (popup) *popup = sub;
    return menu;
}

void CHisView::ContextMenu(int x, int y)
{
    CReportGridUnit* grid = Page(currentPage);
    if (!grid) return;
    // The row under the point becomes current (a press in the header sorts nothing here).
    if (y - grid->GetRect().top >= grid->HeaderHeight()) grid->LButtonDown(x, y);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
    HMENU popup = nullptr;
    HMENU menu = LoadPageMenu(&popup);
    if (!menu) return;
    POINT at = {x, y};
    ::ClientToScreen(m_hWnd, &at);
    const int defaultItem = static_cast<int>(::GetMenuDefaultItem(popup, FALSE, 0));
    CNewMenu themed;
    int chosen = 0;
    if (themed.LoadMenu(menu)) {
        themed.LoadToolBar(128u);
        if (defaultItem != -1) ::SetMenuDefaultItem(popup, static_cast<UINT>(defaultItem), FALSE);
        if (CMenu* shown = themed.GetSubMenu(PopupOfPage(currentPage)))
            chosen = static_cast<int>(
                shown->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, this));
        themed.DestroyMenu();
    } else {
        ::DestroyMenu(menu);
    }
    // The menu's command runs as the main menu's would: through the command handling and its states.
    if (chosen > 0) SendMessage(WM_COMMAND, static_cast<WPARAM>(chosen), 0);
}

void CHisView::UpdateToolRect()
{
    if (!toolTip.GetSafeHwnd()) return;
    CReportGridUnit* grid = Page(currentPage == 0 ? 3 : currentPage);
    const RECT corner = grid->GetCornerRect();
    toolTip.SetToolRect(this, kCornerToolId, &corner);
}

bool CHisView::RunWizard(UINT ch)
{
    if (wizardOpen || !services.keyWizard) return false;
    wizardOpen = 1;
    const bool opened = RunKeyWizardOnChar(this, ch, services.keyWizard->sources, services.keyWizard->shell);
    wizardOpen = 0;
    return opened;
}

void CHisView::DragMove(int x, int y, bool buttonDown)
{
    if (dragArmed && !buttonDown) {
        dragArmed = 0;  // the button went up outside the view
        return;
    }
    if (dragArmed && !dragging && (std::abs(x - dragStart.x) > 2 || std::abs(y - dragStart.y) > 2)) {
        dragging = 1;
        dragArmed = 0;
        ::SetCapture(m_hWnd);
    }
    if (!dragging) return;
    POINT screen = {x, y};
    ::ClientToScreen(m_hWnd, &screen);
    HWND under = FindDropWindow(screen, m_hWnd);
    const bool takes = IsRichEditWindow(under) || AsComViewTarget(under) != nullptr;
    ::SetCursor(::LoadCursorA(nullptr, takes ? IDC_ARROW : IDC_NO));
}

void CHisView::DragEnd(int x, int y)
{
    const bool wasDragging = dragging != 0;
    dragArmed = dragging = 0;
    if (!wasDragging) return;
    ::ReleaseCapture();
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    POINT screen = {x, y};
    ::ClientToScreen(m_hWnd, &screen);
    HWND target = FindDropWindow(screen, m_hWnd);
    if (target == m_hWnd) return;
    // A stock the composite view cannot page to: its paging list no longer applies.
    if (IComViewDropTarget* view = DropStockOn(target, dragStock))
        if (!view->LocateStock(g_ComDropStock.market, g_ComDropStock.code)) view->ClearStockList();
}

BOOL CHisView::OnPreparePrinting(CPrintInfo* info) { return PrepareCapturePrinting(*this, info); }

void CHisView::OnBeginPrinting(CDC*, CPrintInfo* info)
{
    if (info) info->SetMaxPage(1);
    ApplyOptions(2);
    ::UpdateWindow(m_hWnd);
    HPEN pen = ::CreatePen(PS_SOLID, 1, g_DrawTools.SchemeColor(CS_GRID_LINE));
    printCopy.Capture(m_hWnd, pen);
    ::DeleteObject(pen);
}

void CHisView::OnPrint(CDC* dc, CPrintInfo* info) { printCopy.PrintTo(dc, info); }

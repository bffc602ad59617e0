// The K-line unit's context menus: which of the eight popups of menu 475 a right-button release opens
// (GetMenuArea), the relabelling of the selection menu for a trading system or a coloured K-line, and the
// popup tracked with the right button in the themed menu, owned by the main window.
#include <windows.h>

#include <cstring>
#include <string>

#include "res/units_res.h"
#include "framework/wnd.h"
#include "ui/new_menu.h"
#include "units/kline/fxt_unit.h"

namespace units {

namespace {

constexpr int kMenuDragSlack = 10;  // a right drag wider than this opens the right-box menu
constexpr UINT kDeleteIndicatorItem = 33254;
constexpr UINT kEditFormulaItem = 33255;
constexpr UINT kMainToolbarPictures = 128;  // the main toolbar whose pictures the menu items show

// The items of a popup, as the tests read them: "id text" per line, submenus by their text.
std::vector<std::string> PopupItems(HMENU popup)
{
    std::vector<std::string> items;
    const int count = ::GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        ::GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT id = ::GetMenuItemID(popup, i);
        if (id == 0 && text[0] == '\0') continue;  // a separator
        items.push_back((id == static_cast<UINT>(-1) ? std::string("-") : std::to_string(id)) + " " + text);
    }
    return items;
}

}  // namespace

int CFxtUnit::GetMenuArea(int x, int y)
{
    const ChartRect chart = ChartArea();
    if (!m_multi && x >= chart.right && x < m_area.right && y >= m_area.bottom - kDateStripHeight && y < m_area.bottom)
        return kMenuPeriod;
    for (int p = 0; p < m_paneCount; ++p) {
        const ChartRect& r = m_panes[p].rect;
        if (y < r.top || y >= r.bottom) continue;
        m_contextPane = p;
        if (p == 0 && x >= r.right && x < m_area.right) return kMenuValueStrip;
        if (x < r.left || x >= r.right) continue;
        int part = 0;
        const int line = HitTestSelfLine(p, x, y, &part);
        if (line >= 0) {
            m_object = ChartObject();
            m_object.selected = true;
            m_object.pane = p;
            m_object.kind = kUserLineKind;
            m_object.formula = line;
            m_paint.selection = ChartSelection{true, p, kUserLineKind, 0, 0};
            return kMenuUserLine;
        }
        if (!HitTestObject(x, y)) return p == 0 ? kMenuMainPane : kMenuAnywhere;
        const int kind = m_object.kind;
        if (kind == KIND_GBBQ || kind == KIND_GGBW || kind == KIND_FC) return kMenuMainPane;
        if (HasSignals() && kind == KIND_TRADING) return kMenuTradingSystem;
        if (HasSignals() && kind == KIND_COLORK) return kMenuColorK;
        if (p == 0 && kind == KIND_BARS) {
            const INDEXINSTANCE* in = m_panes[p].slots[m_object.instance];
            if (in != nullptr && std::strcmp(in->name, "OVERLAPK") == 0) return kMenuOverlay;
            return kMenuMainPane;
        }
        return kMenuSelected;
    }
    return -1;
}

int CFxtUnit::ShowContextMenu(int x, int y)
{
    const bool rightDrag =
        m_rightBoxOpen && m_rightBoxDrawn && std::abs(m_zoomBoxCorner.x - m_pressPoint.x) > kMenuDragSlack;
    int place = kMenuRightBox;
    int menuArea = kMenuRightBox;
    if (!rightDrag) {
        menuArea = GetMenuArea(x, y);
        if (menuArea < 0) return -1;
        if (m_object.moving) m_object.moving = false;
        place = menuArea == kMenuTradingSystem || menuArea == kMenuColorK ? kMenuSelected : menuArea;
    }
    if (!rightDrag && m_object.selected && m_object.kind == KIND_THUNDER) {
        Paint();
        return 1;
    }
    HMENU bar = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_KLINE_MENUS));
    if (bar == nullptr) return 1;
    HMENU popup = ::GetSubMenu(bar, place);
    if (popup != nullptr && menuArea == kMenuTradingSystem) {
        ::ModifyMenuA(popup, kDeleteIndicatorItem, MF_BYCOMMAND | MF_STRING, kDeleteIndicatorItem, "删除交易系统指示");
        ::ModifyMenuA(popup, kEditFormulaItem, MF_BYCOMMAND | MF_STRING, kEditFormulaItem, "修改交易系统公式");
    } else if (popup != nullptr && menuArea == kMenuColorK) {
        ::ModifyMenuA(popup, kDeleteIndicatorItem, MF_BYCOMMAND | MF_STRING, kDeleteIndicatorItem, "删除五彩K线");
        ::DeleteMenu(popup, kEditFormulaItem, MF_BYCOMMAND);
    }
    m_lastMenu = FxtMenuShown{place, menuArea, popup != nullptr ? PopupItems(popup) : std::vector<std::string>()};
    ++m_menusShown;
    Paint();
    // Drawn by the themed menu with the main toolbar's pictures beside the commands they stand for; the
    // chosen command goes to the main window.
    CNewMenu themed;
    if (!themed.LoadMenu(bar)) {
        ::DestroyMenu(bar);
        return 1;
    }
    themed.LoadToolBar(kMainToolbarPictures);
    CMenu* shown = themed.GetSubMenu(place);
    if (shown != nullptr && host != nullptr && host->HostWindow() != nullptr) {
        POINT screen = {area.left + x, area.top + y};
        ::ClientToScreen(host->HostWindow(), &screen);
        shown->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y,
                              CWnd::FromHandle(host->MainWindow()));
    }
    themed.DestroyMenu();
    return 1;
}

}  // namespace units

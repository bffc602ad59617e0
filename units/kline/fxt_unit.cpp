// CFxtUnit, the K-line chart unit (units/kline/fxt_unit.h): its construction and destruction in their order,
// the hooks of the chart model, the indicator tab strip, the tooltip and the data window here; its other
// members live in
//   fxt_unit_msg.cpp       ProcessMsg: the host views' window messages and the unit messages it acts on
//   fxt_unit_load.cpp      when the chart loads, the preparation of the bars after every load; the unit's
//                          side of its loader (IFxtLoaderHost)
//   fxt_unit_state.cpp     period and adjustment changes, the text export, the pan mode, the cursor state
//   fxt_unit_paint.cpp     the picture: the painter (CFxtPainter, fxt_painter.cpp) in the unit's kept
//                          picture
//   fxt_unit_keys.cpp      Tab, Enter, the keypad keys, the interval statistics, the history recall and the
//                          day step; the unit's side of its keyboard cursor (IFxtCursorHost)
//   fxt_unit_mouse.cpp     the cross cursor, the hit test of a press, the zoom box, the strips
//   fxt_unit_hint.cpp      the hover hint under the pointer
//   fxt_unit_menus.cpp     the context menus of menu 475
//   fxt_unit_commands.cpp  the indicator commands, the trading and coloured K-line systems, the pane borders
//   fxt_unit_lines.cpp     the user-drawn lines: the tools, placing, moving, deleting and drawing them
//   fxt_unit_overlay.cpp   the overlaid instruments, picked or automatic
//   fxt_unit_live.cpp      the newest bar following the live quote
//   fxt_mine.cpp           the information-mine titles and their markers, the investment-diary entries
// The cursor keys (Left, Right, Home, End, Up, Down, Page Up and Down, Space, Escape) are its CFxtCursor's
// (fxt_cursor.cpp), which moves the chart's cursor bar and selection. The loading of the bars (ReadData: the
// local reads, the batch requests, the merge of the host's answers) is its CFxtLoader's (fxt_loader.cpp).
#include "units/kline/fxt_unit.h"

#include <algorithm>
#include <cstring>

#include "analysis/formula_bridge.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "settings/user_settings.h"
#include "ui/shaped_tab_bar.h"
#include "ui/tip_link_progress.h"
#include "units/unit_messages.h"

namespace units {

namespace {

constexpr int kTabStripId = 194;
constexpr UINT kChooseIndicatorCommand = 33274;

int g_rememberedVisible = 130;

// The formula engine of the client as the chart model asks it; an engine that is not there yet (before
// the login made it) knows no formula and gives no arrays.
class ClientFormulas : public IChartFormulaEngine {
public:
    tag_INDEXINFO* GetIndexInfo(uint8_t kind, int number) override
    {
        CalcInterface* calc = GetCalcInterface();
        return calc ? calc->GetIndexInfo(kind, number) : nullptr;
    }
    tag_INDEXINFO* GetIndexInfo(uint8_t kind, const char* name) override
    {
        CalcInterface* calc = GetCalcInterface();
        return calc ? calc->GetIndexInfo(kind, name) : nullptr;
    }
    tag_INDEXINFO* Records(uint8_t kind) override
    {
        CalcInterface* calc = GetCalcInterface();
        return calc ? (*calc)[kind] : nullptr;
    }
    int RecordCount(uint8_t kind) override
    {
        CalcInterface* calc = GetCalcInterface();
        return calc ? calc->GetIndexNum(kind) : 0;
    }
    float* Allocfloat(uint16_t count) override
    {
        CalcInterface* calc = GetCalcInterface();
        return calc ? calc->Allocfloat(count) : nullptr;
    }
    void Freefloat(float* data) override
    {
        if (CalcInterface* calc = GetCalcInterface()) calc->Freefloat(data);
    }
    int InputData(const char* code, int market, int period, const CALCBAR* bars, int count) override
    {
        CalcInterface* calc = GetCalcInterface();
        return calc ? calc->InputData(code, market, period, bars, count, 0, 0) : -1;
    }
    int Calc(uint8_t kind, int number, float** outputs) override
    {
        CalcInterface* calc = GetCalcInterface();
        return calc ? calc->Calc(kind, number, outputs) : -1;
    }
    const tag_INDEXINFO* SpecialDrawings() override { return SpecialLineTable(); }
};

ClientFormulas& TheFormulas()
{
    static ClientFormulas formulas;
    return formulas;
}

tag_NTime NTimeOf(int date)
{
    tag_NTime t = {};
    t.year = static_cast<uint16_t>(date / 10000);
    t.month = static_cast<uint8_t>(date / 100 % 100);
    t.day = static_cast<uint8_t>(date % 100);
    return t;
}

UserIniSettings& UserOf(const UNITINIT* init) { return init->host->User(); }
int BatchOf(const UNITINIT* init) { return ChartBatchSize(init->host->Session().State().netCondition); }

}  // namespace

int CFxtUnit::RememberedVisibleCount() { return g_rememberedVisible; }
void CFxtUnit::SetRememberedVisibleCount(int count) { g_rememberedVisible = count; }

CFxtUnit::CFxtUnit(const UNITINIT* init)
    : CUnitBase(init), CFxtChart(UserOf(init), BatchOf(init), init->style == FXT_MULTI),
      m_tooltip(std::make_unique<CTitleTip>())
{
    SetChartArea(ChartRect{0, 0, local.right, local.bottom});
    const UserIniSettings& user = m_user;
    // The visible count: the remembered one, at most a batch; InitKNum of 5 or more takes its place.
    const int v = std::min(g_rememberedVisible, m_batchSize);
    m_initialZoomCount = v;
    m_visibleCount = v;
    m_zoomCount = v + kEmptyRightSlots;
    m_axisMode = m_multi ? AXIS_NORMAL : user.mainAxis;
    if (m_multi)
        SetChartValueAxisWidth(kMultiValueAxisWidth);
    else if (user.initKNum >= 5)
        m_visibleCount = std::min(m_batchSize, user.initKNum);
    SetupDefaultPanes();
    SetupTooltip();

    // The indicator tab strip on the host view's window.
    if (host != nullptr && ::IsWindow(host->HostWindow())) {
        m_tabs = std::make_unique<CShapedTabBar>(host->HostWindow());
        const COLORREF back = host->BackColor();
        if (user.tranparentTab)
            m_tabs->SetColors(back, back, back, back, host->FrameColor(), host->TextColor(), RGB(255, 255, 0),
                              host->TextColor(), host->FrameColor(), 15, "Arial");
        else
            m_tabs->SetColors(back, RGB(128, 0, 0), RGB(128, 128, 128), RGB(45, 45, 45), back, back, RGB(128, 255, 255),
                              back, RGB(128, 0, 0), 15, "Arial");
        const CRect none(0, 0, 0, 0);
        if (!m_tabs->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, none, CWnd::FromHandle(host->HostWindow()),
                            kTabStripId))
            m_tabs.reset();
    }
}

CFxtUnit::~CFxtUnit()
{
    SaveSignalNames();
    LeaveOverlaysBehind();
    if (m_tabs && m_tabs->m_hWnd) m_tabs->DestroyWindow();
    m_tabs.reset();
    CloseDataWindow();
    if (m_tooltip && m_tooltip->m_hWnd) {
        m_tooltip->SendMessage(TTM_POP, 0, 0);
        m_tooltip->Activate(FALSE);
        m_tooltip->DestroyWindow();
    }
    ClearCursorStateIfMine();
    FreeInstances();
    ::ClipCursor(nullptr);
    if (m_visibleCount > 0) g_rememberedVisible = std::min(std::max(m_visibleCount, 45), m_batchSize);
}

// With the automatic overlays off, the overlays the user picked go on to the next K-line chart: the row of
// the K-line charts keeps the axis mode and the overlaid stocks of pane 0, in pane order.
void CFxtUnit::LeaveOverlaysBehind()
{
    AutoOverlaySettings& row = m_user.autoOverlay[0];
    if (row.switches != 0 || !m_overlayPresent || m_paneCount <= 0) return;
    row.axisMode = m_axisMode;
    row.count = 0;
    const ChartPane& pane = m_panes[0];
    for (int i = 1; i < pane.count && i < kPaneSlots && row.count < AutoOverlaySettings::kListSize; ++i) {
        const INDEXINSTANCE* in = pane.slots[i];
        if (in != nullptr && in->kind == KIND_BARS) row.stocks[row.count++] = in->stock;
    }
}

void CFxtUnit::SetupTooltip()
{
    m_tooltipText.clear();
    if (host == nullptr || !::IsWindow(host->HostWindow())) return;
    CWnd* view = CWnd::FromHandle(host->HostWindow());
    if (!m_tooltip->Create(view)) return;
    m_tooltip->AddTool(view, "", nullptr, 0);
    m_tooltip->SetMaxTipWidth(500);
    m_tooltip->SetDelayTime(TTDT_INITIAL, 150);
    m_tooltip->SetOwnerDraw(1);
    m_tooltip->Activate(FALSE);
}

HWND CFxtUnit::ToolTip() const { return m_tooltip ? m_tooltip->m_hWnd : nullptr; }

void CFxtUnit::BuildIndexTabs()
{
    if (!m_tabs || !m_tabs->m_hWnd) return;
    m_tabs->DeleteAllTabs();
    m_tabCount = 0;
    for (const IndexTab& tab : IndexTabList()) {
        if (tab.kind == 0)
            m_tabs->InsertTab(m_tabCount, tab.text.c_str(), WM_COMMAND, kChooseIndicatorCommand, 0, FALSE, TRUE);
        else
            m_tabs->InsertTab(m_tabCount, tab.text.c_str(), tab.kind == 1 ? UM_SELECTINDEX : UM_SELECTSPECIAL,
                              static_cast<WPARAM>(tab.number), 0, FALSE, TRUE);
        ++m_tabCount;
    }
    if (m_tabCount <= 1) m_user.fxtShowTab = false;
    m_tabs->ShowWindow(m_user.fxtShowTab ? SW_SHOW : SW_HIDE);
}

HWND CFxtUnit::OpenDataWindow()
{
    OptionalRef<IKLineTools> tools = Tools();
    if (!m_user.fxtShowInfoDlg || m_dataWindow || !tools) return nullptr;
    const HWND before = ::GetActiveWindow();
    m_dataWindowOpening = true;
    POINT place = {m_user.hqX, m_user.hqY};
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    if (place.x < -39 || place.x >= cx - 40 || place.y < -59 || place.y >= cy - 60) {
        place = {600, 500};
        m_user.hqX = 600;
        m_user.hqY = 500;
    }
    m_dataWindow = tools->OpenDataWindow(host->HostWindow(), place, m_user.hqMinimize);
    m_dataWindowOpening = false;
    return before;
}

void CFxtUnit::CloseDataWindow()
{
    if (!m_dataWindow || m_dataWindowOpening) return;
    const POINT place = m_dataWindow->Place();
    m_user.hqX = place.x;
    m_user.hqY = place.y;
    m_user.hqMinimize = m_dataWindow->Minimised();
    m_dataWindow.reset();
}

// ----- the chart model's hooks -----

IChartFormulaEngine& CFxtUnit::Formulas() { return TheFormulas(); }

int CFxtUnit::StockIndexOf(const char* code, int marketByte)
{
    if (host == nullptr) return -1;
    const uint16_t i = host->Session().StockData().GetStockIndex(code, marketByte);
    return i == NO_STOCK ? -1 : i;
}

STOCKRECORD* CFxtUnit::StockRecordOf(int stockIndex)
{
    if (host == nullptr || stockIndex < 0) return nullptr;
    return host->Session().StockData().GetStockByIndex(stockIndex);
}

bool CFxtUnit::ConvertBars(const STOCKRECORD& s, int period, const BARRECORD* bars, CALCBAR* out, int count)
{
    const int dataDate = host != nullptr ? host->Session().State().dataDate : 0;
    return ConvertToOutsideRecords(s.code, GetStockMarket(&s), period, bars, out, count, NTimeOf(dataDate), 0) == 1;
}

void CFxtUnit::OnTabStripPlace(const ChartRect& strip, bool show)
{
    if (!m_tabs || !m_tabs->m_hWnd || m_multi) return;
    if (!show) {
        m_tabs->ShowWindow(SW_HIDE);
        return;
    }
    BuildIndexTabs();
    m_tabs->SetWindowPos(nullptr, area.left + strip.left, area.top + strip.top, strip.Width(), strip.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    m_tabs->ShowWindow(SW_SHOW);
}

void CFxtUnit::OnIndexTabSelected(int tab)
{
    m_selectedTab = tab;
    if (m_tabs && m_tabs->m_hWnd) m_tabs->SetCurTab(tab);
}

void CFxtUnit::OnPaneChangeRefused()
{
    ShowMessageBox(host != nullptr ? host->HostWindow() : nullptr, "副图在临时放大状态下,不能改变副图指标!",
                   MB_ICONEXCLAMATION);
}

void CFxtUnit::OnOverlaysRemoved()
{
    SetAxisMode(AXIS_NORMAL);
    m_user.autoOverlay[0].count = 0;
}

}  // namespace units

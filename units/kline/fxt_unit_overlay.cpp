// The K-line unit's overlaid instruments: up to three other instruments' bars in pane 0, picked by the user
// or applied automatically (the stock's market index, a warrant's shares) or left behind by a closed chart.
// Which instruments is intraday::AutoOverlays's rule, the one the intraday chart follows too.
#include "units/kline/fxt_unit.h"

#include <algorithm>

#include "core/caches.h"
#include "core/key_wizard.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "settings/user_settings.h"
#include "ui/select_stock_dlg.h"
#include "units/intraday/logic/zst_rules.h"
#include "units/unit_messages.h"

namespace units {

namespace {

constexpr int kMaxChartOverlays = 3;
// More candidates than places, because a candidate equal to the chart's own stock is skipped and a
// later one can then be used.
constexpr int kOverlayCandidates = 5;

}  // namespace

// Gathers the facts and leaves the choice to intraday::AutoOverlays. With a switch on, it looks up
// the market index and, for a warrant, its shares; with both off, it offers the remembered list.
// Returns how many entries it wrote, at most capacity.
int CFxtUnit::CollectAutoOverlays(int* list, int capacity)
{
    AutoOverlaySettings& row = m_user.autoOverlay[0];
    intraday::AutoOverlayInputs in;
    in.flags = row.switches & (intraday::kAutoOverlayIndex | intraday::kAutoOverlayUnderlying);
    in.chartStock = stock;
    if (in.flags != 0) {
        // The list a closed chart left behind is kept for when the switches go off.
        if (record != nullptr && host != nullptr && !IsExtended()) {
            CStockDataMgr& table = host->Session().StockData();
            const int market = GetStockMarket(record);
            const uint16_t index = table.GetStockIndex(market == 1 ? "999999" : "399001", market == 1 ? 1 : 0);
            // NO_STOCK becomes -1, so that a failed lookup is not taken for a stock number.
            in.marketIndex = index == NO_STOCK ? -1 : index;
            const int type = GetStockType(market, record->code);
            in.warrant = type == 1 || type == 11;
            if (in.warrant) {
                const STOCKRECORD* related[100];
                const int n = table.GetRelatedStockRecords(record, related, 100);
                for (int i = 0; i < n; ++i) {
                    const int t = GetStockType(GetStockMarket(related[i]), related[i]->code);
                    // Of the records related to a warrant, only types 0 and 10 are offered as its
                    // shares; another warrant, type 1 or 11, is passed over.
                    if (t != 0 && t != 10) continue;
                    const uint16_t s = table.GetStockIndex(related[i]->code, GetStockMarket(related[i]));
                    if (s != NO_STOCK) in.shares.push_back(s);
                }
            }
        }
    } else {
        // The count comes from the settings, so it is held between 0 and kListSize before it
        // bounds the copy: a stored -1 copies nothing.
        in.remembered.count = std::max(0, std::min<int>(row.count, AutoOverlaySettings::kListSize));
        for (int i = 0; i < in.remembered.count; ++i) in.remembered.stocks[i] = row.stocks[i];
    }
    const intraday::OverlayList found = intraday::AutoOverlays(in);
    const int n = std::min(found.count, capacity);
    for (int i = 0; i < n; ++i) list[i] = found.stocks[i];
    return n;
}

// Returns false for a negative stock, the chart's own, one already overlaid, or when the overlays
// or pane slots are full. It does not paint; that is left to the callers.
bool CFxtUnit::AddOverlayInstance(int overlayStock)
{
    if (overlayStock < 0 || overlayStock == stock || m_overlayCount >= kMaxChartOverlays) return false;
    for (int s = 1; s < m_panes[0].count; ++s)
        if (m_panes[0].slots[s] != nullptr && m_panes[0].slots[s]->kind == KIND_BARS &&
            m_panes[0].slots[s]->stock == overlayStock)
            return false;
    ChartPane& pane = m_panes[0];
    if (pane.count >= kPaneSlots) return false;
    // Set only for the AddIndex call and cleared before the null test, so a failed add does not
    // leave it set.
    m_addingOverlay = 1;
    INDEXINSTANCE* in = AddIndex(KIND_BARS, -1, overlayStock);
    m_addingOverlay = 0;
    if (in == nullptr) return false;
    pane.slots[pane.count++] = in;
    m_recalc = 1;
    // Outputs first, then the alignment with this chart's bars, then the range, which is taken
    // from the aligned values.
    AllocOutputs(in, m_barCount);
    if (m_barCount > 0) AlignOverlays();
    CalcInstanceRange(in, m_firstVisible);
    m_overlayPresent = 1;
    ++m_overlayCount;
    return true;
}

void CFxtUnit::RemoveOverlayInstances()
{
    // Runs from the last slot down, so that a removal does not move slots still to be visited, and
    // stops at 1 to keep slot 0.
    for (int s = m_panes[0].count - 1; s >= 1; --s) {
        INDEXINSTANCE* in = m_panes[0].slots[s];
        if (in != nullptr && in->kind == KIND_BARS) RemoveFromPane(0, in);
    }
}

// With a switch on, the overlays are replaced as a set when the stock changed or some are missing.
// With the switches off, those present stay and remembered ones are added up to the limit.
void CFxtUnit::ApplyAutoOverlays(bool ask)
{
    if (m_chartKind > 0) return;
    ++m_autoOverlayRefreshes;
    int list[kOverlayCandidates] = {};
    const int n = CollectAutoOverlays(list, kOverlayCandidates);
    AutoOverlaySettings& row = m_user.autoOverlay[0];
    const bool automatic = (row.switches & (intraday::kAutoOverlayIndex | intraday::kAutoOverlayUnderlying)) != 0;
    if (automatic) {
        // lastStock holds the stock plus 1: stock 7 is kept as 8, and a stored 0 matches no stock.
        if (m_overlayCount >= n && row.lastStock == stock + 1) return;
        RemoveOverlayInstances();
    }
    if (!automatic && m_overlayCount >= n) {
        // With no overlays left and none to add, the axis goes back to normal.
        if (m_overlayCount == 0 && m_axisMode != AXIS_NORMAL) SetAxisMode(AXIS_NORMAL);
        return;
    }
    // Takes the axis mode from the first added overlay that calls for another one. It is applied
    // after the loop, and -1 leaves the axis alone.
    int marked = -1;
    for (int i = 0; i < n && m_overlayCount < kMaxChartOverlays; ++i) {
        if (list[i] == stock) continue;
        if (ask && m_axisMode != AXIS_PERCENT && AskPercentAxis()) {
            if (AddOverlayInstance(list[i]) && marked < 0) marked = AXIS_PERCENT;
            continue;
        }
        if (AddOverlayInstance(list[i]) && row.axisMode != m_axisMode && marked < 0) marked = row.axisMode;
    }
    if (marked >= 0) m_axisMode = marked;
    if (automatic) {
        row.lastStock = stock + 1;
        row.axisMode = m_axisMode;
    } else if (m_overlayCount == 0 && m_axisMode != AXIS_NORMAL) {
        SetAxisMode(AXIS_NORMAL);
    }
}

// Without a host nobody can be asked, and the answer counts as no.
bool CFxtUnit::AskPercentAxis()
{
    if (host == nullptr) return false;
    return host->Session().Shell().ShowMessage(host->HostWindow(), "是否换成百分比坐标 ?", "提示",
                                               MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CFxtUnit::AddOverlay()
{
    if (m_chartKind > 0 || host == nullptr || record == nullptr) return;
    CStockDataMgr& table = host->Session().StockData();
    static const KeyWizardSources kNoOverlayWizard;
    CSelectGPDlg picker(table, host->Session().State(), kNoOverlayWizard, CWnd::FromHandle(host->HostWindow()));
    picker.m_singleSelection = 1;
    picker.m_captionMode = 1;
    picker.m_baseStock = record;
    // A cancelled dialog or an empty result leaves the chart as it was.
    if (picker.DoModal() != IDOK || picker.m_resultCount < 1 || picker.m_results.empty()) return;
    AddChosenOverlay(picker.m_results[0]);
}

// Returns 1 when the overlay was added. The message about too few local bars is only a notice, and
// the add goes on after it.
int CFxtUnit::AddChosenOverlay(int chosen)
{
    if (m_chartKind > 0 || host == nullptr) return 0;
    CStockDataMgr& table = host->Session().StockData();
    STOCKRECORD* other = table.GetStockByIndex(chosen);
    if (other == nullptr) return 0;
    IShellHost& shell = host->Session().Shell();
    if (table.GetLocalBarCount(other, m_period, GetPeriodUnits(m_period)) < 2)
        shell.ShowMessage(host->HostWindow(), "本地数据不全,若需要完整的叠加信息,请先用[盘后数据下载]功能补充日线数据",
                          "提示", MB_ICONEXCLAMATION);
    if (chosen == stock) return 0;
    // Checks slot 0 too and runs before the axis question, so the user is not asked about an
    // instrument already in the pane.
    for (int s = 0; s < m_panes[0].count; ++s)
        if (m_panes[0].slots[s] != nullptr && m_panes[0].slots[s]->stock == chosen) return 0;
    int added = 0;
    if (m_axisMode != AXIS_PERCENT && AskPercentAxis()) {
        if (m_overlayCount < kMaxChartOverlays) added = AddOverlayInstance(chosen) ? 1 : 0;
        // SetAxisMode paints, so this branch returns without the Paint the other one needs.
        SetAxisMode(AXIS_PERCENT);
        return added;
    }
    if (m_overlayCount < kMaxChartOverlays) added = AddOverlayInstance(chosen) ? 1 : 0;
    Paint();
    return added;
}

// Picked overlays do not join automatic ones: while a switch is on, the user must first agree to
// remove those, and any answer but yes leaves everything as it was.
void CFxtUnit::OnAddOverlayCommand()
{
    if (host == nullptr) return;
    AutoOverlaySettings& row = m_user.autoOverlay[0];
    IShellHost& shell = host->Session().Shell();
    if ((row.switches & 3) != 0) {
        if (shell.ShowMessage(host->HostWindow(), "是否删除自动叠加的股票?", "提示", MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
        RemoveOverlays();
        // With the switches left on, the next ApplyAutoOverlays would put the automatic set back.
        row.switches = 0;
        row.count = 0;
    }
    if (m_overlayCount >= kMaxChartOverlays) {
        shell.ShowMessage(host->HostWindow(), "最多只能叠加三只品种!", "提示", MB_ICONEXCLAMATION);
        return;
    }
    AddOverlay();
}

}  // namespace units

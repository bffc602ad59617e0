/*
 * Hands the units layer two functions, one that creates the data window and one that opens a day's
 * tick detail. InstallChartTools registers both, so it must run before a unit asks for either
 * window.
 */
#include "analysis/chart_tools/chart_tools_hooks.h"

#include <memory>

#include "analysis/chart_tools/data_window_dlg.h"
#include "analysis/chart_tools/tick_detail_dlg.h"
#include "units/kline/fxt_unit.h"
#include "units/panels/his_k_unit.h"

namespace chart_tools {

namespace {

std::unique_ptr<units::IDataWindow> MakeChartDataWindow(HWND parent, POINT place, bool minimised) {
    auto window = std::make_unique<CDataWindowDlg>(parent, SchemeDataWindowColours());
    // If opening fails, the unique_ptr destroys the dialog object on return.
    if (!window->Open(place, minimised)) return nullptr;
    return window;
}

// The chart's host view is the popup's owner: its session, settings, codec and colours are the popup's.
void OpenChartTickDetail(HWND parent, int stockIndex, float close) {
    (void)close;
    // The cast of a null pointer is null, so a window without a wrapper and one that is no unit
    // host both end at the next test.
    auto* chart = dynamic_cast<units::IUnitHost*>(CWnd::FromHandlePermanent(parent));
    if (chart == nullptr) return;
    CTickDetailDlg popup(*chart, parent, stockIndex, units::panels::SelectedDayBar().bar.date);
    popup.DoModal();
}

}  // namespace

void InstallChartTools() {
    units::SetDataWindowMaker(MakeChartDataWindow);
    units::SetDayDetailOpener(OpenChartTickDetail);
}

}  // namespace chart_tools

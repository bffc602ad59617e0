#include "analysis/chart_tools/chart_tools_hooks.h"

#include <memory>

#include "analysis/chart_tools/data_window_dlg.h"
#include "analysis/chart_tools/tick_detail_dlg.h"
#include "units/kline/fxt_unit.h"
#include "units/panels/his_k_unit.h"
#include "units/unit_view.h"

namespace chart_tools {

namespace {

std::unique_ptr<units::IDataWindow> MakeChartDataWindow(HWND parent, POINT place, bool minimised) {
    auto window = std::make_unique<CDataWindowDlg>(parent, SchemeDataWindowColours());
    if (!window->Open(place, minimised)) return nullptr;
    return window;
}

// A unit-host view sends the popup's day steps to the K-line unit that opened it while the popup runs.
class DayDetailOwner {
public:
    DayDetailOwner(units::CUnitView* view, int stock) : m_view(view) {
        if (m_view != nullptr) m_view->BeginDayDetail(stock);
    }
    ~DayDetailOwner() {
        if (m_view != nullptr) m_view->EndDayDetail();
    }
    DayDetailOwner(const DayDetailOwner&) = delete;
    DayDetailOwner& operator=(const DayDetailOwner&) = delete;

private:
    units::CUnitView* m_view;
};

// The chart's host view is the popup's owner: its session, settings, codec and colours are the popup's.
void OpenChartTickDetail(HWND parent, int stockIndex, float close) {
    (void)close;
    CWnd* host = CWnd::FromHandlePermanent(parent);
    auto* chart = dynamic_cast<units::IUnitHost*>(host);
    if (chart == nullptr) return;
    const DayDetailOwner owner(dynamic_cast<units::CUnitView*>(host), stockIndex);
    CTickDetailDlg popup(*chart, parent, stockIndex, units::panels::SelectedDayBar().bar.date);
    popup.DoModal();
}

}  // namespace

void InstallChartTools() {
    units::SetDataWindowMaker(MakeChartDataWindow);
    units::SetDayDetailOpener(OpenChartTickDetail);
}

}  // namespace chart_tools

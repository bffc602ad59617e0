/*
 * Opens the chart's two tools: the data window is modeless and its ownership passes to the caller,
 * while the tick-detail popup lives on the stack here and blocks until it closes.
 */
#include "options/chart_tools/chart_openers.h"

#include <memory>

#include "options/chart_tools/data_window_dlg.h"
#include "options/chart_tools/tick_detail_dlg.h"
#include "units/kline/fxt_unit.h"
#include "units/panels/his_k_unit.h"
#include "units/unit_view.h"

namespace chart_tools {

namespace {

// A unit-host view sends the popup's day steps to the K-line unit that opened it while the popup runs.
class DayDetailOwner {
public:
    DayDetailOwner(units::CUnitView* view, int stock) : m_view(view)
    {
        if (m_view != nullptr) m_view->BeginDayDetail(stock);
    }
    ~DayDetailOwner()
    {
        if (m_view != nullptr) m_view->EndDayDetail();
    }
    // A copy's destructor would call EndDayDetail a second time for one BeginDayDetail.
    DayDetailOwner(const DayDetailOwner&) = delete;
    DayDetailOwner& operator=(const DayDetailOwner&) = delete;

private:
    units::CUnitView* m_view;
};

}  // namespace

std::unique_ptr<units::IDataWindow> OpenDataWindow(HWND parent, POINT place, bool minimised)
{
    auto window = std::make_unique<CDataWindowDlg>(parent, SchemeDataWindowColours());
    if (!window->Open(place, minimised)) return nullptr;
    return window;
}

void OpenTickDetail(HWND parent, int stockIndex)
{
    CWnd* host = CWnd::FromHandlePermanent(parent);
    auto* chart = dynamic_cast<units::IUnitHost*>(host);
    if (chart == nullptr) return;
    // Declared before the popup, so it is destroyed after it and EndDayDetail runs once the popup
    // is gone. A host that is not a CUnitView gives null and skips both calls.
    const DayDetailOwner owner(dynamic_cast<units::CUnitView*>(host), stockIndex);
    CTickDetailDlg popup(*chart, parent, stockIndex, units::panels::SelectedDayBar().bar.date);
    popup.DoModal();
}

}  // namespace chart_tools

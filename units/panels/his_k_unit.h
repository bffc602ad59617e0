// CHisKUnit (HISK_UNIT, 10): one past trading day of one instrument as a short list (open, high, low,
// close, volume, amount, change, change percent, amplitude, turnover, capital; an index's rising and falling
// counts), the day being SelectedDayBar, which the K-line chart fills before the history-day popup opens.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/records.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

constexpr int kHisKUnitType = 10;

// The day bar the user opened the history-day popup for, and the previous bar's close (0 for the first bar).
struct SelectedDayBarRecord {
    BARRECORD bar = {};
    float prevClose = 0;
};
SelectedDayBarRecord& SelectedDayBar();

class CHisKUnit : public CPanelUnit {
public:
    explicit CHisKUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // askFirst: with its stock, the panel reads the stock's capital first (LoadCapital).
    void Repaint(bool askFirst) override;
    int RequestData(bool askHost = true) override;

    // The capital in force at the shown date (history date, or the data date when it is 0), in 万 shares.
    void LoadCapital();
    float CirculatingCapital() const { return m_circulating; }
    float TotalCapital() const { return m_total; }
    // What the last paint listed: label and value text (empty when the value is not shown).
    const std::vector<std::pair<std::string, std::string>>& ShownRows() const { return m_shownRows; }

private:
    void DrawSnapshot(CDC& dc);

    float m_circulating = 0;
    float m_total = 0;
    std::vector<std::pair<std::string, std::string>> m_shownRows;
};

}  // namespace units::panels

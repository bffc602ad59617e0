// CCbUnit (CB_UNIT, 9): the cost distribution beside the K-line chart. It follows what the chart publishes
// (ChartCursorState, relayed by the composite view as ChartBarsPublished, ChartBarsCleared, ChartCursorMoved), copies
// the bars, builds the capital in force at every bar and draws the distribution at the cursor bar
// (CbDistribution, cb_model.h) as rows that line up with the chart's price axis, with the layers of the
// mode, the legend and the statistics below. Its settings are cbset.dat (CCbSetDlg), its mode "CBSwitch".
#pragma once

#include <string>

#include "units/panels/logic/cb_model.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

constexpr int kCbUnitType = 9;

class CCbUnit : public CPanelUnit {
public:
    explicit CCbUnit(const UNITINIT* init);
    ~CCbUnit() override;
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // It paints from the chart's published bars and cursor: askFirst loads nothing.
    void Repaint(bool) override { CUnitBase::Repaint(false); }
    int RequestData(bool askHost = true) override;
    // Without a stock they do nothing.
    void ChartBarsPublished() override;
    void ChartBarsCleared() override;
    void ChartCursorMoved() override;

    // For the tests and the benchmark.
    const CbDistribution& Distribution() const { return m_dist; }
    bool Ready() const { return m_ready; }
    int Mode() const { return m_mode; }
    int Computations() const { return m_dist.Computations(); }
    int Repaints() const { return m_repaints; }
    const STOCKRECORD& ShownStock() const { return m_shown; }
    RECT ButtonRect(int i) const { return m_buttons[i]; }  // 0-2 the modes, 3 the settings
    std::string SettingsPath() const;

private:
    void Reload();
    void OnCursor();
    void BuildCapital(std::vector<float>* capital);
    bool SameBars() const;
    void LayoutButtons();
    void PaintChart();
    void Draw(CDC& dc);
    void DrawDistribution(CDC& dc);
    void DrawLayers(CDC& dc, int width, double perPrice);
    void DrawLegend(CDC& dc);
    void DrawStatistics(CDC& dc);
    void DrawButtons(CDC& dc);
    void OnClick(POINT p);
    int RowY(int row, double perPrice) const;

    CbDistribution m_dist;
    int m_mode = 1;
    bool m_ready = false;
    STOCKRECORD m_shown = {};
    bool m_hasShown = false;
    RECT m_buttons[4] = {};
    int m_repaints = 0;
};

}  // namespace units::panels

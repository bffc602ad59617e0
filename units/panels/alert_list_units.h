// The radar list (RADAR_UNIT, CRadarUnit) and the server-alert list (RMWARN_UNIT, CRmwarnUnit): what the
// alert engine collected, newest at the bottom, read through the host (IUnitHost::AlertLists). Neither
// asks the hosts anything. A click selects a row, a double click or Space opens its stock, Up and Down
// page, the icon in the title opens the settings of the alert kind.
#pragma once

#include <vector>

#include "units/panels/logic/alert_list_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

class CAlertListUnit : public CPanelUnit {
public:
    enum Kind { kRadarList = 0, kServerAlertList = 1 };
    CAlertListUnit(const UNITINIT* init, Kind kind);
    ~CAlertListUnit() override;
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // askFirst: the list only asks (RequestData); it paints when the answer comes.
    void Repaint(bool askFirst) override;
    int RequestData(bool askHost = true) override;
    int CurrentStock() const override;

    // The stock index of the selected row's market and code; -1 none.
    int GetSelectedStock() const;

    Kind ListKind() const { return m_kind; }
    const PagingRecord& Paging() const { return m_paging; }
    int SelectedRow() const { return m_selected; }
    int RowCount() const { return m_paging.loaded; }
    // The rows as loaded, oldest first (the radar's hits or the listed server alerts).
    const std::vector<AlertHitRecord>& Hits() const { return m_hits; }
    const std::vector<ServerAlertRecord>& ServerRows() const { return m_alerts; }
    // The signal text each visible row showed at the last paint, top to bottom ("" for a blank row).
    const std::vector<std::string>& PaintedSignals() const { return m_paintedSignals; }
    int IconX() const { return m_iconX; }
    int Paints() const { return m_paints; }

    static constexpr UINT kRadarSettingsCommand = 33093;  // "市场雷达设置"
    static constexpr UINT kServerAlertSettingsCommand = 33621;
    static constexpr int kSettingsIcon = 579;

private:
    // The shell's alert lists; none in a host without a shell.
    const IAlertListSource& Lists() const;
    void Reload();
    void PaintList();
    void Draw(CDC& dc);
    const STOCKRECORD* DrawRow(CDC& dc, int row, int y, int w);
    void MarkRow(CDC& dc, int y, int w);
    void ClearSelectedStock();
    void Select(POINT p);
    void OpenSelected();
    COLORREF ToneColor(Tone tone) const;

    Kind m_kind;
    std::vector<AlertHitRecord> m_hits;
    std::vector<ServerAlertRecord> m_alerts;
    PagingRecord m_paging;
    int m_selected = -1;
    int m_iconX = 0;
    uint8_t m_selectedMarket = 255;
    char m_selectedCode[7] = {};
    std::vector<std::string> m_paintedSignals;
    int m_paints = 0;
};

class CRadarUnit : public CAlertListUnit {
public:
    explicit CRadarUnit(const UNITINIT* init) : CAlertListUnit(init, kRadarList) {}
};

class CRmwarnUnit : public CAlertListUnit {
public:
    explicit CRmwarnUnit(const UNITINIT* init) : CAlertListUnit(init, kServerAlertList) {}
};

}  // namespace units::panels

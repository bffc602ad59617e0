// The plain unit that stands in for the chart and panel units not built yet: it paints its unit type
// name, style name and stock in its rectangle. The factories of both host views build it for every
// named unit type; the real units replace it type by type.
#pragma once

#include <map>
#include <string>

#include "units/unit_base.h"

namespace units {

class CUnitNameMaps;

class CStandInUnit : public CUnitBase {
public:
    CStandInUnit(const UNITINIT* init, const CUnitNameMaps& names);

    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Counted under UM_CLOSEDATAWINDOW and UM_MOUSELEFT.
    int LeaveView(bool closeDataWindow) override;
    int MouseLeft() override;
    // Counted under UM_UNITANSWER; the follow and replay calls under their numbers of units/unit_messages.h.
    void OnAnswer(int kind, const HostAnswer& answer) override;
    bool SetFollow(bool on) override;
    bool Following() const override;
    bool SetReplay(bool on) override;
    bool Replaying() const override;
    int ReplayStep(int kind) override;
    void ReplayToMinute(int minute) override;
    void SyncMinute(int minute) override;
    void PanelTimeRelayed(int value) override;
    bool SetSelectedCell(bool selected) override;
    bool SelectedCell() const override { return m_selected != 0; }
    // Counted under UM_REQUESTDATA and UM_SETSTOCK.
    int RequestData(bool askHost = true) override;
    int SetStock(int newStock) override;
    // Kept in Period(), counted under UM_SETPERIOD and UM_INITPERIOD.
    void ChangePeriod(int period) override;
    void InitPeriod(int period) override;
    const std::string& TypeName() const { return m_typeName; }
    int Selected() const { return m_selected; }
    // The K-line period last set (ChangePeriod or InitPeriod); -1 none.
    int Period() const { return m_period; }
    // Messages the real units will act on, counted for the hosts' tests: replays asked, pushes, answers.
    int Count(UINT message) const;
    // The stock of the unit's last paint on the host window (-2 before the first), and whether the host
    // window showed when the unit was last asked for its data.
    int PaintedStock() const { return m_paintedStock; }
    bool AskedWhileShown() const { return m_askedWhileShown; }

private:
    void Paint();

    std::string m_typeName;
    std::string m_styleName;
    int m_selected = 0;
    int m_period = -1;
    int m_replaying = 0;
    int m_paintedStock = -2;
    bool m_askedWhileShown = false;
    mutable std::map<UINT, int> m_counts;
};

// While one lives, the factory builds stand-ins for the K-line chart and the panels, which have real units
// too: the hosts' own tests record with them what reaches each slot. The intraday chart stays real (the
// replay runs on it).
class StandInsOnly {
public:
    StandInsOnly();
    ~StandInsOnly();
    StandInsOnly(const StandInsOnly&) = delete;
    StandInsOnly& operator=(const StandInsOnly&) = delete;
    static bool Active();
};

// The factory's one call: a stand-in for a named type, a bare placeholder for type -1, null otherwise.
CUnitBase* CreateDisplayUnit(const UNITINIT& init, const CUnitNameMaps& names);

}  // namespace units

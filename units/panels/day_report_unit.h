// The daily-bar report (KLIST_UNIT): a full page of a stock's daily bars with the day's change, amplitude,
// volume, amount and turnover. The composite view builds it in place of the time-and-sales list once
// after SetDayReportOnce.
#pragma once

#include <vector>

#include "units/panels/panel_unit.h"

namespace units::panels {

class CDayReportUnit : public CPanelUnit {
public:
    explicit CDayReportUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;

    static constexpr int kRoom = 1024;
    // The bar count asked for: (NetCondition + 1) x 130, NetCondition 0-3 (another value counts as 1).
    static int RequestCount(int netCondition);

    const BARRECORD* Bars() const { return m_bars.data(); }
    const PagingRecord& Paging() const { return m_paging; }
    bool AnswerArrived() const { return m_answerArrived; }

private:
    void Load(bool answer, const HostAnswer* hostAnswer);
    void Draw(CDC& dc);

    std::vector<BARRECORD> m_bars;
    PagingRecord m_paging;
    bool m_answerArrived = false;
};

}  // namespace units::panels

// The statistics panel (CCdpUnit, CDP_UNIT): limit prices, market values and the host's CDP reference
// points of a stock, the market's capital and values for an index, the extended quote fields of a
// warrant-like instrument.
#pragma once

#include "units/panels/panel_unit.h"

namespace units::panels {

class CCdpUnit : public CPanelUnit {
public:
    explicit CCdpUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void OnStockPushed(int pushed) override;
    void RereadQuote() override;

    float LimitUp() const { return m_limitUp; }
    float LimitDown() const { return m_limitDown; }
    const MarketTotals& Totals() const { return m_totals; }
    int RequestsSent() const { return m_requests; }

private:
    void Load(bool parse, bool request, const HostAnswer* answer);
    void Draw(CDC& dc);
    void DrawStandard(CDC& dc);
    void DrawExtended(CDC& dc);

    QUOTERECORD m_quote = {};
    DSQUOTEEXT m_dsExt = {};
    MarketTotals m_totals;
    float m_limitUp = 0;
    float m_limitDown = 0;
    int m_answerArrived = 0;
    int m_requests = 0;
};

}  // namespace units::panels

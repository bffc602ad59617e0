// The tick-by-tick list (TICK2_UNIT, styles TICK_BIG and TICK_SMALL): single trades to the second from the
// deep-quote service, polled every second, numbered within their second and marked rising or falling.
#pragma once

#include <vector>

#include "net/wire_records.h"
#include "units/panels/logic/list_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

class CTick2Unit : public CPanelUnit {
public:
    explicit CTick2Unit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;

    const std::vector<TradeRecord>& Rows() const { return m_rows; }
    const TradeMarks& Marks() const { return m_marks; }
    const PagingRecord& Paging() const { return m_paging; }
    bool Pending() const { return m_pending; }
    bool NoMoreData() const { return m_noMore; }
    bool AnswerArrived() const { return m_answerArrived; }
    int32_t NextStart() const { return m_nextStart; }
    int32_t HostTotal() const { return m_hostTotal; }

private:
    bool Big() const { return style == 300; }
    void Load(bool answer, bool request, const HostAnswer* hostAnswer);
    bool SendOlderPage();
    void Poll();
    void OnPageAnswer(int kind, const HostAnswer& answer);
    void Draw(CDC& dc);

    std::vector<TradeRecord> m_rows;
    TradeMarks m_marks;
    PagingRecord m_paging;
    int32_t m_nextStart = 0;
    int32_t m_hostTotal = 0;
    bool m_pending = false;
    bool m_noMore = false;
    bool m_answerArrived = false;
    QUOTERECORD m_quote = {};
    HICON m_rise = nullptr;
    HICON m_fall = nullptr;
};

}  // namespace units::panels

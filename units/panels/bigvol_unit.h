// The market-wide list of big trades (BIGVOL_UNIT): orders at or above the user's threshold, newest at the
// bottom, polled from the host, kept in bigvol.dat between sessions; the selected row's stock is the one
// the unit reports and opens.
#pragma once

#include <vector>

#include "core/caches.h"
#include "units/panels/logic/list_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

class CBigVolUnit : public CPanelUnit {
public:
    explicit CBigVolUnit(const UNITINIT* init);
    ~CBigVolUnit() override;
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // askFirst: the list only asks (RequestData); it paints when the answer comes.
    void Repaint(bool askFirst) override;
    int RequestData(bool askHost = true) override;
    int CurrentStock() const override;
    void OnAnswer(int kind, const HostAnswer& answer) override;

    // The stock index of the selected row's market and code; -1 none.
    int GetSelectedStock() const;

    const std::vector<BigVolRecord>& Records() const { return m_records; }
    const PagingRecord& Paging() const { return m_paging; }
    int SelectedRow() const { return m_selected; }
    bool Pending() const { return m_pending; }
    bool AnswerArrived() const { return m_answerArrived; }
    int32_t NextStart() const { return m_nextStart; }
    // The stocks opened by Space or a double click, for the tests.
    int OpenedCount() const { return m_opened; }

    static constexpr int kRowHeight = 21;
    static constexpr int kFirstRowTop = 49;

private:
    void Load(bool answer, bool request, const HostAnswer* hostAnswer);
    void OnNewOrders(const HostAnswer& answer);
    void Select(POINT p);
    void OpenSelected();
    void Draw(CDC& dc);

    std::vector<BigVolRecord> m_records;
    PagingRecord m_paging;
    int m_selected = -1;
    uint8_t m_selectedMarket = 255;
    char m_selectedCode[7] = {};
    int32_t m_nextStart = 0;
    bool m_pending = false;
    bool m_answerArrived = false;
    int m_opened = 0;
};

}  // namespace units::panels

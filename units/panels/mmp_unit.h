// The bid/ask history (MMP_UNIT, styles MMP_BIG and MMP_SMALL): time-stamped snapshots of the five bid
// and ask levels with the trade price and the volume since the snapshot before, paged back through the
// day and extended by pushes.
#pragma once

#include <vector>

#include "net/wire_records.h"
#include "units/panels/logic/list_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

constexpr int MMP_BIG = 700;
constexpr int MMP_SMALL = 701;

class CMmpUnit : public CPanelUnit {
public:
    explicit CMmpUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

    const std::vector<OrderBookSnapshot>& Rows() const { return m_rows; }
    const PagingRecord& Paging() const { return m_paging; }
    bool Pending() const { return m_pending; }
    bool NoMoreData() const { return m_noMore; }
    bool AnswerArrived() const { return m_answerArrived; }

private:
    bool Big() const { return style == MMP_BIG; }
    void ReadQuote();
    void Load(bool answer, bool request, const HostAnswer* hostAnswer);
    bool SendOlderPage();
    void OnOlderPage(int kind, const HostAnswer& answer);
    void OnPush(int pushed);
    void Locate(int minute);
    int RowMinute(int i) const { return m_rows[static_cast<size_t>(i)].time; }
    void Draw(CDC& dc);
    void DrawBig(CDC& dc);
    void DrawSmall(CDC& dc);
    void DrawLevel(CDC& dc, int x, int y, float price, int32_t volume, int volumeDx, int volumeDy, int width);

    std::vector<OrderBookSnapshot> m_rows;
    PagingRecord m_paging;
    int m_pushed = 0;
    double m_lastVolume = 0;
    bool m_pending = false;
    bool m_noMore = false;
    bool m_answerArrived = false;
    int m_replay = 0;
    int m_replayMinute = 0;
    int m_locateMinute = -1;
    QUOTERECORD m_quote = {};
};

}  // namespace units::panels

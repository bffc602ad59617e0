// The bid/ask history (MMP_UNIT, styles MMP_BIG and MMP_SMALL): time-stamped snapshots of the five bid
// and ask levels with the trade price and the volume since the snapshot before, paged back through the
// day and extended by pushes.
#pragma once

#include <vector>

#include "net/wire_records.h"
#include "units/panels/logic/paged_rows.h"
#include "units/panels/paged_list_unit.h"

namespace units::panels {

constexpr int MMP_BIG = 700;
constexpr int MMP_SMALL = 701;

class CMmpUnit : public CPagedListUnit {
public:
    explicit CMmpUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnStockPushed(int pushed) override;
    // The history follows the intraday chart's cursor and its replay's minute; it starts no replay itself.
    void ReplayToMinute(int minute) override;
    void SyncMinute(int minute) override;

    const std::vector<OrderBookSnapshot>& Rows() const { return m_rows; }

private:
    bool Big() const { return style == MMP_BIG; }
    void ReadQuote();
    void Load(bool answer, bool request, const HostAnswer* hostAnswer) override;
    bool SendOlderPage() override;
    bool OnOlderPage(int kind, const HostAnswer& answer) override;
    bool ShowMinute(int minute) override;
    void Draw(CDC& dc);
    void DrawBig(CDC& dc);
    void DrawSmall(CDC& dc);
    void DrawLevel(CDC& dc, int x, int y, float price, int32_t volume, int volumeDx, int volumeDy, int width);

    std::vector<OrderBookSnapshot> m_rows;
    PagedRows<OrderBookSnapshot> m_list;
    double m_lastVolume = 0;
    QUOTERECORD m_quote = {};
};

}  // namespace units::panels

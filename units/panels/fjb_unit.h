// The price-volume table (FJB_UNIT, styles FJB_BIG and FJB_SMALL): one row per traded price with its
// volume, a bar against the largest one and the share bought actively, kept current from pushes.
#pragma once

#include "units/panels/logic/list_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

constexpr int FJB_BIG = 400;
constexpr int FJB_SMALL = 401;

class CFjbUnit : public CPanelUnit {
public:
    explicit CFjbUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnStockPushed(int pushed) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;

    // Shows these host records as the table (the benchmark's).
    void ShowRecords(const PriceRow* records, int n);

    const PriceVolumeTable& Table() const { return m_table; }
    const PagingRecord& Paging() const { return m_paging; }
    bool AnswerArrived() const { return m_answerArrived; }

private:
    bool Big() const { return style == FJB_BIG; }
    void Load(bool answer, bool request, const HostAnswer* hostAnswer);
    void TakeBaseline();
    void Draw(CDC& dc);
    // The big style as slots of the kept picture (only the prices whose row changed are painted); false
    // when it does not apply (small style, rows wider than a group).
    bool PaintBigSlots();
    void DrawFrame(CDC& dc, const ListGrid& grid);
    void DrawRow(CDC& dc, const ListGrid& grid, int slot, int row);

    PriceVolumeTable m_table;
    PagingRecord m_paging;
    int64_t m_changes = 0;  // grows with every change of the rows: the kept picture's key
    bool m_answerArrived = false;
    QUOTERECORD m_quote = {};
    DSQUOTEEXT m_dsExt = {};
    double m_lastVolume = 0;
    float m_lastPrice = 0;
};

}  // namespace units::panels

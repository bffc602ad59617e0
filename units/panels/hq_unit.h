// The quote panel (CHqUnit, HQ_UNIT and LOWHQ_UNIT): a stock's quote with its figures, the index and
// extended-market panels, the related stocks, and the replay of the intraday chart's minute.
#pragma once

#include "units/panels/panel_unit.h"

namespace units::panels {

class CHqUnit : public CPanelUnit {
public:
    // variant 0 HQ_UNIT, 1 LOWHQ_UNIT
    CHqUnit(const UNITINIT* init, int variant);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Without a stock it does nothing.
    void ShowNextRelated() override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void OnStockPushed(int pushed) override;
    void RereadQuote() override;
    // The quote follows the intraday chart's replay: its figures as of the replay's minute.
    bool SetFollow(bool on) override;
    bool Following() const override;
    bool SetReplay(bool on) override { return SetFollow(on); }
    bool Replaying() const override { return Following(); }
    void ReplayToMinute(int minute) override;

    // For the tests and the benchmark.
    const StockFigures& Figures() const { return m_figures; }
    const IndexFigures& IndexFiguresNow() const { return m_index; }
    const QUOTERECORD& Quote() const { return m_quote; }
    int AnswerArrived() const { return m_answerArrived; }
    int RelatedCount() const { return m_relatedCount; }
    int ReplayMode() const { return m_replay; }
    int Variant() const { return m_variant; }

private:
    void RequestQuote(bool fromAnswer, bool maySend, const HostAnswer* answer);
    void ComputeFigures();
    void ReadQuote();
    bool PushMatches(int pushed) const;
    void OnMouseMove(POINT p);
    void OnClick(POINT p);
    void OnContextMenu(LPARAM lParam);
    void NextRelated();

    // Painters (hq_unit_draw.cpp).
    void Draw(CDC& dc);
    void DrawStandard(CDC& dc);
    void DrawBookRows(CDC& dc, int& y);
    void DrawBarBook(CDC& dc, int& y);
    void DrawPriceRows(CDC& dc, int& y);
    void DrawClassBlock(CDC& dc, int& y);
    void DrawTitle(CDC& dc, int y);
    void DrawBigHeader(CDC& dc);
    void DrawBigPanel(CDC& dc);
    void DrawIndexPanel(CDC& dc);
    void DrawExtPanel(CDC& dc);

    int m_replay = 0;
    short m_replayMinute = 0;
    int m_noData = 1;
    QUOTERECORD m_quote = {};
    QUOTEEXT m_quoteExt = {};
    DSQUOTEEXT m_dsExt = {};
    QUOTERECORD m_marketQuotes[MI_COUNT] = {};
    StockFigures m_figures = {};
    IndexFigures m_index = {};
    MarketTotals m_totals;
    STOCKGRADERECORD m_grades[100] = {};
    int m_gradeCount = 0;
    RELATIONRECORD m_related[100] = {};
    int m_relatedCount = 0;
    int m_answerArrived = 0;
    int m_variant = 0;
};

}  // namespace units::panels

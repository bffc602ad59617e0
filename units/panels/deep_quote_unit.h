// The deep-quote panels of one stock: the ten-level book (HQ10_UNIT, CHq10Unit) and the order queue at the
// best prices (QUEUE_UNIT, CQueueUnit) over their common base CDeepQuoteUnit. Their data come only with the
// server information's deep-quote grant; without it they draw their labels and send nothing.
#pragma once

#include <string>

#include "units/panels/logic/book_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

// One stock's quote and deep extension, asked for and re-read as the quote panel does (request kind 0).
class CDeepQuoteUnit : public CPanelUnit {
public:
    explicit CDeepQuoteUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void OnStockPushed(int pushed) override;
    void RereadQuote() override;

    const QUOTERECORD& Quote() const { return m_quote; }
    const QUOTEEXT& QuoteExt() const { return m_ext; }
    bool AnswerArrived() const { return m_answerArrived; }

protected:
    virtual void Draw(CDC& dc) = 0;
    // After every load and re-read.
    virtual void Rebuild() {}
    virtual int OnInput(UINT message, WPARAM wParam, LPARAM lParam);
    void LoadQuote(bool answer, bool request, const HostAnswer* hostAnswer);
    void Reread();
    // Nothing is drawn below 20 pixels, for an index or an extended-market instrument.
    bool Drawable() const { return local.bottom >= 20 && !isIndex && !isExtended; }

    QUOTERECORD m_quote = {};
    QUOTEEXT m_ext = {};
    bool m_answerArrived = false;
};

class CHq10Unit : public CDeepQuoteUnit {
public:
    explicit CHq10Unit(const UNITINIT* init);
    const BookTable& Book() const { return m_book; }
    // The icons the last paint drew, by row (0-9 the asks from level 10, 10-19 the bids from level 1).
    const int* MarkersDrawn() const { return m_markers; }
    bool NoData() const { return m_noData; }

private:
    void Rebuild() override { BuildLevels(); }
    void BuildLevels() { m_book = BuildBookTable(m_quote, m_ext); }
    void Draw(CDC& dc) override { DrawBook(dc); }
    void DrawBook(CDC& dc);
    void DrawAvgMarker(CDC& dc, int icon, int x, int y);

    BookTable m_book;
    bool m_noData = true;
    int m_markers[20] = {};
};

class CQueueUnit : public CDeepQuoteUnit {
public:
    explicit CQueueUnit(const UNITINIT* init);
    int SideMode() const { return m_mode; }
    // What the last paint drew of a side (0 ask, 1 bid): its volume cells, its "...." cell, its big orders
    // and its count text.
    struct DrawnSide {
        int cells = 0;
        bool more = false;
        int bigOrders = 0;
        std::string count;
    };
    const DrawnSide& Drawn(int side) const { return m_drawn[side]; }

private:
    int OnInput(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Draw(CDC& dc) override { DrawQueues(dc); }
    void DrawQueues(CDC& dc);
    void DrawAskQueue(CDC& dc, int top, int height) { DrawQueue(dc, top, height, false); }
    void DrawBidQueue(CDC& dc, int top, int height) { DrawQueue(dc, top, height, true); }
    void DrawQueue(CDC& dc, int top, int height, bool bid);

    int m_mode = 0;
    DrawnSide m_drawn[2];
};

}  // namespace units::panels

// The deep-quote panels: the ten-level book (HQ10_UNIT), the order queue at the best prices (QUEUE_UNIT),
// the market-wide rankings of cancellations and order quantities (SCANCEL_UNIT, TCANCEL_UNIT,
// WTRANK_UNIT), the industry turnover ranking (HYCJ_UNIT) and the broker seat lists of the extended markets
// (BTURN_UNIT, STURN_UNIT). Their data come only with the server information's deep-quote grant; without
// it they draw their labels and send nothing.
#pragma once

#include <string>

#include "units/panels/logic/book_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

// One stock's quote and deep extension, asked for and re-read as the quote panel does (request kind 0).
class CDeepQuoteUnit : public CPanelUnit {
public:
    explicit CDeepQuoteUnit(const UNITINIT* init) : CPanelUnit(init) {}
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
    explicit CHq10Unit(const UNITINIT* init) : CDeepQuoteUnit(init) {}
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
    explicit CQueueUnit(const UNITINIT* init) : CDeepQuoteUnit(init) {}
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

// The market-wide lists of Shanghai stocks: two sides of up to ten stocks (request kind 0, the host
// view's 12-second timer refreshes them); a click on a name opens its stock.
class CRankListUnit : public CPanelUnit {
public:
    explicit CRankListUnit(const UNITINIT* init) : CPanelUnit(init) {}
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    int SideMode() const { return m_mode; }
    // The name rectangles of the last paint (0-9 the first side's records, 10-19 the second's).
    const RECT& NameRect(int record) const { return m_names[record]; }
    int RequestsSent() const { return m_requests; }
    // The stock index the last click opened (-1 none) and the texts of a record's value columns (2 and 3)
    // in the last paint.
    int LastOpened() const { return m_opened; }
    const std::string& ValueText(int record, int column) const { return m_values[record][column - 2]; }

protected:
    // The answer into the shared table, and the request.
    virtual void ParseRanking(CHostCodec& codec, const HostAnswer& answer) = 0;
    virtual int SendRanking(CHostCodec& codec, const RequestTag& tag) = 0;
    virtual void DrawRanking(CDC& dc);
    // A record's code (0-19) and the two value columns' texts of its row.
    virtual std::string RecordCode(int record) const = 0;
    virtual void DrawValues(CDC& dc, int record, const STOCKRECORD& listed, int y, int x2, int x3, int c) = 0;
    virtual const char* SideTitle(int side) const = 0;
    virtual const char* ColumnTitle(int column) const = 0;
    virtual bool OnNameClick(POINT p);
    virtual bool OverName(POINT p) const;
    virtual int SideModeAfterClick(POINT p) const;
    void DrawSide(CDC& dc, int side, int top, int height);
    void LoadRanking(bool answer, bool request, const HostAnswer* hostAnswer);
    bool Drawable() const { return local.bottom >= 20 && !isIndex && !isExtended; }
    const STOCKRECORD* Listed(const std::string& code) const;
    void OpenStock(const std::string& code);

    int m_mode = 0;
    int16_t m_market = 1;
    int16_t m_second = 1;
    RECT m_names[20] = {};
    int m_requests = 0;
    int m_opened = -1;
    std::string m_values[20][2];
};

class CScancelUnit : public CRankListUnit {
public:
    explicit CScancelUnit(const UNITINIT* init) : CRankListUnit(init) {}

private:
    void ParseRanking(CHostCodec& codec, const HostAnswer& answer) override;
    int SendRanking(CHostCodec& codec, const RequestTag& tag) override;
    std::string RecordCode(int record) const override;
    void DrawValues(CDC& dc, int record, const STOCKRECORD& listed, int y, int x2, int x3, int c) override;
    const char* SideTitle(int side) const override { return side == 0 ? "委卖撤单" : "委买撤单"; }
    const char* ColumnTitle(int column) const override { return column == 2 ? "撤单量" : "委托价"; }
};

class CTcancelUnit : public CRankListUnit {
public:
    explicit CTcancelUnit(const UNITINIT* init) : CRankListUnit(init) {}

private:
    void ParseRanking(CHostCodec& codec, const HostAnswer& answer) override;
    int SendRanking(CHostCodec& codec, const RequestTag& tag) override;
    std::string RecordCode(int record) const override;
    void DrawValues(CDC& dc, int record, const STOCKRECORD& listed, int y, int x2, int x3, int c) override;
    const char* SideTitle(int side) const override { return side == 0 ? "委卖撤单" : "委买撤单"; }
    const char* ColumnTitle(int column) const override { return column == 2 ? "" : "撤单量"; }
};

class CWtrankUnit : public CRankListUnit {
public:
    explicit CWtrankUnit(const UNITINIT* init) : CRankListUnit(init) {}

private:
    void ParseRanking(CHostCodec& codec, const HostAnswer& answer) override;
    int SendRanking(CHostCodec& codec, const RequestTag& tag) override;
    std::string RecordCode(int record) const override;
    void DrawValues(CDC& dc, int record, const STOCKRECORD& listed, int y, int x2, int x3, int c) override;
    const char* SideTitle(int side) const override { return side == 0 ? "委卖排名" : "委买排名"; }
    const char* ColumnTitle(int column) const override { return column == 2 ? "委托量" : "成交量"; }
};

// The ten industries of the largest turnover above, the five stocks of the selected one below.
class CHycjUnit : public CRankListUnit {
public:
    explicit CHycjUnit(const UNITINIT* init) : CRankListUnit(init) {}
    int SelectedIndustry() const { return m_selected; }
    const RECT& IndustryRect(int i) const { return m_industryRects[i]; }
    const RECT& StockRect(int j) const { return m_stockRects[j]; }

private:
    void ParseRanking(CHostCodec& codec, const HostAnswer& answer) override;
    int SendRanking(CHostCodec& codec, const RequestTag& tag) override;
    void DrawRanking(CDC& dc) override;
    std::string RecordCode(int record) const override;
    void DrawValues(CDC&, int, const STOCKRECORD&, int, int, int, int) override {}
    const char* SideTitle(int) const override { return "行业成交额排名"; }
    const char* ColumnTitle(int) const override { return "成交额"; }
    bool OnNameClick(POINT p) override;
    bool OverName(POINT p) const override;
    int SideModeAfterClick(POINT p) const override;
    void DrawIndustries(CDC& dc, int top, int height);
    void DrawStocks(CDC& dc, int top, int height);

    int m_selected = 0;
    RECT m_industryRects[10] = {};
    RECT m_stockRects[5] = {};
};

// The broker seats queued on one side of an extended-market instrument of class 2 (edition "welmora";
// request kind 1 on the extended host); the hovered entry's name at the bottom.
class CSeatListUnit : public CPanelUnit {
public:
    CSeatListUnit(const UNITINIT* init, uint8_t side) : CPanelUnit(init), m_side(side) {}
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void OnStockPushed(int pushed) override;
    int Count() const { return m_count; }
    int Selected() const { return m_selected; }
    const BrokerSeat& Entry(int i) const { return m_entries[i]; }
    bool AnswerArrived() const { return m_answerArrived; }
    // What the last paint drew at the bottom ("" nothing) and how many entries it showed.
    const std::string& BottomText() const { return m_bottom; }
    int Shown() const { return m_shown; }

private:
    bool Gate() const;
    void FetchEntries(bool answer, bool request, const HostAnswer* hostAnswer);
    void DrawList(CDC& dc);

    uint8_t m_side;
    BrokerSeat m_entries[kBrokerSeatRoom] = {};
    int m_count = 0;
    int m_selected = 0;
    bool m_answerArrived = false;
    std::string m_bottom;
    int m_shown = 0;
};

class CBturnUnit : public CSeatListUnit {
public:
    explicit CBturnUnit(const UNITINIT* init) : CSeatListUnit(init, 0) {}
};

class CSturnUnit : public CSeatListUnit {
public:
    explicit CSturnUnit(const UNITINIT* init) : CSeatListUnit(init, 1) {}
};

// The deep-quote panels by type; null for another type.
CUnitBase* CreateDeepQuoteUnit(const UNITINIT& init);

}  // namespace units::panels

// The market-wide ranking panels over their common base CRankListUnit: the rankings of cancellations
// (SCANCEL_UNIT, CScancelUnit; TCANCEL_UNIT, CTcancelUnit) and of order quantities (WTRANK_UNIT,
// CWtrankUnit) and the industry turnover ranking (HYCJ_UNIT, CHycjUnit). Their data come only with the
// server information's deep-quote grant; without it they draw their labels and send nothing.
#pragma once

#include <string>

#include "units/panels/logic/book_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

// The market-wide lists of Shanghai stocks: two sides of up to ten stocks (request kind 0, the host
// view's 12-second timer refreshes them); a click on a name opens its stock.
class CRankListUnit : public CPanelUnit {
public:
    explicit CRankListUnit(const UNITINIT* init);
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
    explicit CScancelUnit(const UNITINIT* init);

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
    explicit CTcancelUnit(const UNITINIT* init);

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
    explicit CWtrankUnit(const UNITINIT* init);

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
    explicit CHycjUnit(const UNITINIT* init);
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

}  // namespace units::panels

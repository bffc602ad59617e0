// CHisQuoteReportUnit: the history quote report ("历史行情报表"), page 1 of the report view. For one trading
// day, every stock of the listed category or block gets that day's change, open, high, low, close, volume,
// amount and turnover from its local day bars, then the output lines of the sort indicators (up to four
// formulas of the formula engine) computed over the stock's whole day history and read at that day. Any
// column sorts, so a category is ranked by an indicator on a past day.
//
// The trading calendar is the Shanghai composite index's day bars, read by every computation. A chosen day
// that is not in it moves to the next trading day (the last one after the calendar's end): the user is told
// and the rows are computed for that day, so the title never names a day the figures are not of.
#pragma once

#include <string>
#include <vector>

#include "base/optional_ref.h"
#include "tables/logic/his_quote_figures.h"
#include "tables/report_grid.h"

class CalcInterface;

// What a new report starts with and what it leaves behind (user.ini [Other] "ZBReportSortIndex",
// "LastZBSort" and "HisViewTQ"; the settings code fills and saves them).
struct HisQuoteSettings {
    int sortColumn = 2;
    std::string lastSortName;  // sort indicator 0's formula, at most 12 characters
    bool adjust = true;        // forward adjustment of the bars for capital changes
};
extern HisQuoteSettings TheHisQuoteSettings;

// The all-quote refresh the report asks for online before it builds the day's bars from the quotes: one
// when at least that many trading minutes have passed since the last.
class IAllQuoteRefresh {
public:
    virtual void CheckAutoRefresh(int minutes) = 0;

protected:
    ~IAllQuoteRefresh() = default;
};

class CHisQuoteReportUnit : public CReportGridUnit {
public:
    // The formula taken when "LastZBSort" names none the engine knows.
    static constexpr int DefaultIndicator = 21;

    // `engine`: the formula engine; null takes the client's (GetCalcInterface) when it computes. Without
    // `refresh` the day's bar comes from the quotes as they are.
    explicit CHisQuoteReportUnit(CMarketSession& market, CalcInterface* engine = nullptr,
                                 OptionalRef<IAllQuoteRefresh> refresh = {});
    ~CHisQuoteReportUnit() override;

    // Loads the rows of a category or block, names the frame and rebuilds.
    void SetType(int subIndex, int type) override;
    // The tab bar: the "分类" menu tab, then the quote tabs (those of the extended markets only while they are on).
    void BuildTabs(int style) override;
    // Lays the columns out from the sort indicators and recomputes every row for the report's day.
    void Rebuild();
    // 1 the next trading day, 2 the previous one.
    void StepDay(int direction);
    // Step 1 or 2: StepDay; step 0: the day `date` (yyyymmdd), moved to a trading day when it is none.
    void SetDate(int step, int date);
    // True when a press at (x, y) of the host hits the settings icon of the title line.
    bool SettingsIconHit(int x, int y) const;

    int ReportDate() const { return reportDate; }
    int CalendarCount() const { return static_cast<int>(calendar.size()); }
    const CHisQuoteTable& Table() const { return table; }
    int OutputColumnCount() const { return static_cast<int>(outputs.size()); }
    std::string ColumnTitleText(int column) const { return ColumnTitle(column); }
    // The value a row sorts by in the current sort column.
    float GetSortValue(int stockIndex) const;
    void SetAdjust(bool on) { adjust = on; }

protected:
    int Columns() const override { return kHisDayFigures + 2 + OutputColumnCount(); }
    const char* ColumnTitle(int column) const override;
    int ColumnFactor(int column) const override;
    void DrawTitleLine(HDC dc) override;
    void DrawRowCells(HDC dc, int screenRow, int row) override;
    void Sort() override;
    void Compute() override;

private:
    CalcInterface* Engine() const;
    // The engine's records of the sort indicators in use, up to the first it no longer knows.
    std::vector<const tag_INDEXINFO*> IndicatorRecords() const;
    void StockFigures(int stockIndex, float* out);
    void FormulaFigures(const STOCKRECORD& stock, const BARRECORD* bars, int count, int at, float* out);
    void TellUser(const char* text) const;

    CalcInterface* engine = nullptr;
    const OptionalRef<IAllQuoteRefresh> quoteRefresh;
    int reportDate = -1;
    bool adjust = true;
    std::vector<BARRECORD> calendar;
    std::vector<HisOutputColumn> outputs;
    std::string indicatorText;
    // Why the engine refused an indicator during the last computation (the first reason): told once after it.
    std::string engineRefusal;
    CHisQuoteTable table;
};

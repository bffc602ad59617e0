// CPerformanceDlg (dialog 9029, "绩效图"): the modal window of a chart build's trades; CPerfChartWnd, the
// child that draws them: cumulative profit in percent as one candle per closed trade in the upper pane, the
// traded amount in the lower pane, moving averages in both, a keyboard cross-hair and a mouse hover that show
// a trade's figures, and the trade's details (Enter or a click) in a profit-details window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "analysis/logic/perf_chart_model.h"
#include "framework/framework.h"

class CStockDataMgr;

class CPerfChartWnd : public CWnd {
public:
    // The stock table names the trades' stocks.
    explicit CPerfChartWnd(CStockDataMgr& stocks) : m_stocks(stocks) {}
    // The chart build's records (buys included); the trades are its closed ones in date order.
    void SetData(const std::vector<BacktestRecord>& list);
    BOOL CreateChart(CWnd* parent, const RECT& rect);

    const PerfChartView& View() const { return m_view; }
    const std::vector<BacktestRecord>& Trades() const { return m_trades; }
    CWnd* LastDetails() const { return m_lastDetails; }
    bool Hovering() const { return m_hover >= 0; }
    // The x and close y of a shown trade at its last drawing.
    POINT TradePoint(int shownPlace) const;
    void OnKey(UINT key, bool ctrl);
    void OpenDetails(int trade);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    struct Entry {
        int x, high, open, low, close, amount;
    };
    void Layout(HDC dc, const RECT& client);
    void Paint(HDC dc, const RECT& client);
    void DrawInfo(HDC dc, int trade, COLORREF color);
    void OnMouseMove(int x, int y);
    std::string StockName(int stock) const;

    CStockDataMgr& m_stocks;
    std::vector<BacktestRecord> m_list;
    std::vector<BacktestRecord> m_trades;
    std::vector<PerfCandle> m_candles;
    std::vector<Entry> m_entries;
    PerfChartView m_view;
    float m_split = 0.7f;
    RECT m_chart{}, m_upper{}, m_lower{};
    int m_fontHeight = 12;
    int m_hover = -1;
    int m_mouseX = 0;
    CWnd* m_lastDetails = nullptr;
};

class CPerformanceDlg : public CDialog {
public:
    explicit CPerformanceDlg(CStockDataMgr& stocks, CWnd* parent = nullptr);
    std::vector<BacktestRecord> m_list;
    CPerfChartWnd* Chart() const { return m_chart; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    CStockDataMgr& m_stocks;
    CPerfChartWnd* m_chart = nullptr;
};

// CMyStatusBar: the status bar at the bottom of the main frame. The bar draws all six panes itself:
//   0  up to four quote slots (name, last price, change, amount), indices by default;
//   1  the breadth gauges of the Shanghai and Shenzhen composite indices, each with a seven-step trend history;
//   2  the connection state, or the host's notice while online;
//   3  the market-radar switch, 4 the conditional-alert switch (their "on" icons only while online);
//   5  an activity icon that alternates at every repaint.
// A click on pane 2 while offline connects to the quote host (command 33297) and while online opens the
// notice's link (http and https addresses only); pane 3 opens the radar list (33000), pane 4 the alert list
// (33618), pane 5 the connection-information dialog; a double click on a quote slot shows its stock. Commands
// are sent to the application's main window. The figures come from the stock table's quotes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/statusbar.h"

class CStockDataMgr;
struct AppState;

// Commands the bar sends (WM_COMMAND, wParam the id, lParam 0) to the application's main window.
constexpr UINT ID_CONNECT_QUOTE_HOST = 33297;    // "连接行情主站"
constexpr UINT ID_MARKET_RADAR_LIST = 33000;     // "市场雷达列表"
constexpr UINT ID_CONDITION_ALERT_LIST = 33618;  // "条件预警列表"

// One quote slot: "user.ini" [Other] StatusGPn_Script (name), StatusGPn_SetCode (market), StatusGPn_Code.
struct StatusBarStock {
    char name[9];
    uint8_t market;
    char code[7];
};
constexpr int STATUS_SLOT_COUNT = 4;
// ("上证", 1, "999999"), ("深证", 0, "399001"), ("沪深", 0, "399300"), ("中小", 0, "399101").
extern const StatusBarStock kDefaultStatusBarStocks[STATUS_SLOT_COUNT];

// What the bar shows of the shell's state (besides QuoteHostOnline); the main frame owns it and invalidates
// the panes when it changes.
struct StatusBarState {
    bool bigStatusBar = false;  // "BigStatusBar": three slots, bigger fonts, a bar of 20 pixels
    StatusBarStock stocks[STATUS_SLOT_COUNT] = {kDefaultStatusBarStocks[0], kDefaultStatusBarStocks[1],
                                                kDefaultStatusBarStocks[2], kDefaultStatusBarStocks[3]};
    bool autoReconnect = false;  // offline, the frame reconnects on its own
    int noticeValidity = 0;      // the host's notice is shown while this is above 0
    std::string noticeText;
    std::string noticeLink;
    std::string hostMessage;  // the login answer's text, shown online without a notice
    bool radarSwitch = false;
    bool conditionAlertSwitch = false;
};

// What the bar asks of the shell beyond commands.
class IStatusBarHost {
public:
    // A quote slot was double-clicked: the composite chart shows the stock (ShowStockInView with the flag).
    virtual void ShowStockInView(const char* code, int market) = 0;
    // Pane 5 was clicked: the connection-information dialog, modal, without a parent.
    virtual void RunConnectInfoDialog() = 0;
    // The notice's link was clicked (an http or https address): open it with the shell.
    virtual void OpenLink(const char* url) = 0;

protected:
    ~IStatusBarHost() = default;
};

// The texts of the bar's numbers (GBK units). Price mode: "%7.1f" from 10000 on, "%7.3f" with 3 decimals,
// else "%7.2f". Amount mode: plain below 10^4, then 万, 亿 and 兆.
std::string FormatStatusNumber(float value, bool price, int decimals);
std::string FormatStatusAmount(float amount);
// The byte a trend history gains: 24 up, 25 down, 61 level (within 0.0001), lowered by 128 for a negative value.
uint8_t StatusTrendStep(float current, float previous);

class CMyStatusBar : public CStatusBar {
    FW_DECLARE_DYNAMIC(CMyStatusBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    // `app` is the state of the run the bar reads the link of the quote host from.
    CMyStatusBar(CStockDataMgr& stocks, const AppState& app, const StatusBarState& state, IStatusBarHost& host);
    ~CMyStatusBar() override;

    // Creates the bar in `frame` with its six owner-drawn panes (text widths 618, 110, stretching, 9, 9, 2, no
    // borders) and its minimum height (20 with the big status bar, else 17).
    BOOL CreateMainBar(CWnd* frame, UINT id = FW_IDW_STATUS_BAR);

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);

    // The text of pane 2 as the state stands.
    const char* ConnectionText() const;
    int SlotCount() const { return m_slotCount; }
    int ActivityPhase() const { return m_activityPhase; }
    // The seven bytes of a gauge's trend history (0 Shanghai, 1 Shenzhen).
    const uint8_t* TrendHistory(int gauge) const { return m_history[gauge]; }

private:
    void DrawQuoteSlots(CDC* dc, const RECT& r);
    // A slot's figures keep their usual places; one wider than its place pushes the next one right, so
    // that two figures never run together, and a figure that would then cross `right` (the slot's end)
    // is left out.
    void DrawStockSlot(CDC* dc, int slot, int x, int right, int top);
    // Each draws its text at (x, y), or further right where its first character would come closer than a
    // gap to `after` (where the figure before it ends), and returns where the text ends; a text that would
    // end beyond `right` is not drawn, and the result is then -1.
    int DrawStatusNumber(CDC* dc, int x, int y, float value, float reference, bool price, int decimals, int after,
                         int right);
    int DrawStatusAmount(CDC* dc, int x, int y, float amount, int after, int right);
    int DrawFigure(CDC* dc, int x, int y, const std::string& text, COLORREF colour, int after, int right);
    void DrawIndexBars(CDC* dc, int left, int top);
    void DrawBreadthBar(CDC* dc, int centre, int top, int count, const struct QUOTERECORD& quote);
    void DrawStatusArrow(CDC* dc, int x, int y, uint8_t step);
    void DrawConnectionText(CDC* dc, const RECT& r);
    void DrawIcon(CDC* dc, UINT bitmap, int x, int y);
    // The pane under a point of the client area, -1 for none.
    int PaneAt(CPoint point) const;
    void SendCommand(UINT id);

    CStockDataMgr& m_stocks;
    const AppState& m_app;
    const StatusBarState& m_state;
    IStatusBarHost& m_host;
    int m_activityPhase = 0;
    int m_slotCount;
    CFont m_fontA, m_fontB, m_fontC, m_fontD;
    // Taken at the first drawing of pane 1.
    bool m_gaugesReady = false;
    int m_gaugeCount[2] = {0, 0};
    float m_remembered[2] = {0, 0};
    uint8_t m_history[2][7];
};

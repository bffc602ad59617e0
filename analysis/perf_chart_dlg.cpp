// The performance chart.
#include "analysis/perf_chart_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/profit_detail_dlg.h"
#include "core/stock_table.h"
#include "res/analysis_backtest_res.h"

namespace {

// The chart's colours: the colour scheme has no entries of its own for it.
constexpr COLORREF kPerfBack = RGB(0, 0, 0);
// GDI colours used by Paint: frame, rising candle, falling candle, cross-hair, date text, then the
// three average lines. The averages table in Paint picks from kPerfLines by index, so a fourth
// colour number there needs a fourth entry here.
constexpr COLORREF kPerfFrame = RGB(160, 0, 0);
constexpr COLORREF kPerfRise = RGB(255, 60, 60);
constexpr COLORREF kPerfFall = RGB(0, 230, 230);
constexpr COLORREF kPerfCross = RGB(220, 220, 220);
constexpr COLORREF kPerfDate = RGB(255, 255, 0);
constexpr COLORREF kPerfLines[3] = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(255, 0, 255)};

// LineTo leaves out its end pixel, so a caller that wants x1 covered passes one more, as the flat
// candle in Paint does.
void PerfLine(HDC dc, int x0, int y0, int x1, int y1)
{
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

// The length is counted in bytes, which is what TextOutA expects for double-byte Chinese text as
// well.
void PerfText(HDC dc, int x, int y, const char* text)
{
    ::TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// The null brush leaves the inside of the rectangle untouched, so a frame can go over what is
// already painted. The old pen goes back before the new one is deleted, because GDI does not
// delete an object still selected into a DC.
void PerfFrame(HDC dc, const RECT& r, COLORREF color)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

}  // namespace

// An index the stock table does not know gives an empty name, so callers need no check of their
// own.
std::string CPerfChartWnd::StockName(int stock) const
{
    const STOCKRECORD* s = m_stocks.GetStockByIndex(stock);
    if (!s) return std::string();
    // The record's name may fill its whole field with no terminating zero; the extra zeroed byte
    // ends the string in that case.
    char name[sizeof s->name + 1] = {};
    std::memcpy(name, s->name, sizeof s->name);
    return name;
}

// Rebuilds all that depends on the records: the trades come first, the candles are made from them,
// and m_entries gets one zeroed slot per trade, so one index serves all three vectors. The view
// starts afresh and learns the number of trades, which its paging relies on.
void CPerfChartWnd::SetData(const std::vector<BacktestRecord>& list)
{
    m_list = list;
    m_trades = PerfChartTrades(list);
    m_candles = PerfChartCandles(m_trades);
    m_entries.assign(m_trades.size(), Entry{0, 0, 0, 0, 0, 0});
    m_view = PerfChartView();
    m_view.total = static_cast<int>(m_trades.size());
}

BOOL CPerfChartWnd::CreateChart(CWnd* parent, const RECT& rect)
{
    // CS_HREDRAW and CS_VREDRAW repaint the whole chart on a resize, since each position depends
    // on the client size. With CS_DBLCLKS the second press of a double click arrives as another
    // message than WM_LBUTTONDOWN, so it does not open the details twice.
    const char* cls = FwRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return Create(cls, "", WS_CHILD | WS_VISIBLE, rect, parent, 1);
}

// Takes a place within the shown span, not a trade index, and adds m_view.first. A place outside
// the entries gives (0, 0), and so does a trade that has not been drawn yet.
POINT CPerfChartWnd::TradePoint(int shownPlace) const
{
    const int k = m_view.first + shownPlace;
    if (k < 0 || k >= static_cast<int>(m_entries.size())) return POINT{0, 0};
    return POINT{m_entries[static_cast<size_t>(k)].x, m_entries[static_cast<size_t>(k)].close};
}

// Derives the panes from the client size and the font selected in dc, so the font must be selected
// before. With a 1000 x 600 client, characters 6 wide and 12 high, the chart spans x 82 to 960 and
// y 60 to 558. The margins left over hold the labels.
void CPerfChartWnd::Layout(HDC dc, const RECT& client)
{
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    m_fontHeight = tm.tmHeight;
    const double w = client.right, h = client.bottom, a = tm.tmAveCharWidth, t = tm.tmHeight;
    m_chart = RECT{static_cast<LONG>(2 * a + 0.07 * w), static_cast<LONG>(0.1 * h), static_cast<LONG>(0.96 * w),
                   static_cast<LONG>(0.97 * h - 2 * t)};
    // The split is a share of the chart's bottom coordinate, not of its height: a bottom of 558
    // gives 0.7 * 558, cut to 390.
    const LONG split = static_cast<LONG>(m_split * m_chart.bottom);
    m_upper = RECT{m_chart.left, m_chart.top, m_chart.right, split};
    m_lower = RECT{m_chart.left, split, m_chart.right, m_chart.bottom};
}

// Draws everything back to front and, on the way, stores each shown trade's pixel position in
// m_entries. The mouse, the keys and the cross-hair work from those stored positions, so they
// match what was last painted.
void CPerfChartWnd::Paint(HDC dc, const RECT& client)
{
    HBRUSH back = ::CreateSolidBrush(kPerfBack);
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);
    ::SetBkMode(dc, TRANSPARENT);
    // Must come before the frames and texts below, which use the rectangles and the font height it
    // sets.
    Layout(dc, client);
    PerfFrame(dc, m_chart, kPerfFrame);
    PerfFrame(dc, m_upper, kPerfFrame);
    PerfFrame(dc, m_lower, kPerfFrame);
    const int t = m_fontHeight;
    ::SetTextColor(dc, kPerfLines[2]);
    RECT title{0, m_chart.top, m_chart.left, m_upper.bottom};
    ::DrawTextA(dc, "累\r\n计\r\n盈\r\n亏\r\n(%)", -1, &title, DT_CENTER);
    RECT title2{0, m_lower.top + static_cast<LONG>(0.6 * t), m_chart.left, m_chart.bottom};
    ::DrawTextA(dc, "成\r\n交\r\n额\r\n(万元)", -1, &title2, DT_CENTER);
    PerfText(dc, m_chart.right - 7 * t / 2, m_chart.bottom + 8, "交易(次)");
    ::SetTextColor(dc, kPerfCross);
    const int x0 = (m_upper.left + m_upper.right) / 4;
    const int band = m_upper.top / 2;
    PerfText(dc, x0, 0, "→右移 ←左移 Ctrl+→快速右移 Ctrl+←快速左移 ↓缩小 ↑放大");
    PerfText(dc, x0, band, "Enter显示明细 Esc隐藏十字光标 Home移至起始日期 End移至终结日期");

    const int n = m_view.ShownCount();
    // Without trades only the frames and captions appear. The return also keeps the start values
    // of lowest and highest out of the scale and first out of the vectors.
    if (n <= 0) return;
    const int first = m_view.first;
    double lowest = 1e30, highest = -1e30, largest = 0;
    for (int j = 0; j < n; ++j) {
        const PerfCandle& c = m_candles[static_cast<size_t>(first + j)];
        lowest = std::min<double>(lowest, c.low);
        highest = std::max<double>(highest, c.high);
        largest = std::max<double>(largest, static_cast<double>(c.amount));
    }
    // Leaves more than 4 percent points free on both sides: closes from -3.2 to 12.7 give lo = -8
    // and hi = 17. Whole bounds let the level loop run over integers.
    const int lo = static_cast<int>(std::trunc(lowest - 5)), hi = static_cast<int>(std::trunc(highest + 5));
    // Two text heights stay free at the top, so hi lies 2 * t below the pane's upper edge and lo
    // on its lower edge.
    const double step = (m_upper.bottom - m_upper.top - 2.0 * t) / std::max(1, hi - lo);
    auto yOf = [&](double v) { return static_cast<int>(m_upper.bottom - (v - lo) * step); };
    // The scale ends a tenth above the largest amount, and the minimum of 1 keeps yAmount from
    // dividing by zero when the amounts are all zero.
    const long long amountTop = std::max<long long>(1, static_cast<long long>(1.1 * largest));
    const double lowerRoom = m_lower.bottom - m_lower.top - 1.5 * t;
    auto yAmount = [&](double m) { return static_cast<int>(m_lower.bottom - m * lowerRoom / amountTop); };

    // Levels.
    ::SetTextColor(dc, kPerfLines[2]);
    // The spacing grows with the range to keep the labels apart: a range of 25 gives a level every
    // 5 percent, a range of 120 gives 5 * (2 + 1) = 15. Levels are multiples of it, so zero is one
    // of them whenever it lies in the range.
    const int every = 5 * ((hi - lo) / 50 + 1);
    // Spaces the dots so that about 62 cross the pane; at least 1, or the dotted line's loop would
    // never advance on a very narrow window.
    const int dot = std::max(1, static_cast<int>((m_upper.right - m_upper.left) / 62));
    for (int v = lo; v <= hi; ++v) {
        if (v % every != 0) continue;
        const int y = yOf(v);
        for (int x = m_upper.left; x < m_upper.right; x += dot) ::SetPixel(dc, x, y, kPerfLines[2]);
        char text[16];
        std::snprintf(text, sizeof text, "%d", v);
        RECT r{0, y - t / 2, m_upper.left - 2, y + t / 2};
        ::DrawTextA(dc, text, -1, &r, DT_RIGHT | DT_SINGLELINE);
    }
    for (int i = 0; i <= 4; ++i) {
        const int y = static_cast<int>(m_lower.bottom - i * 0.2 * lowerRoom);
        char text[24];
        std::snprintf(text, sizeof text, "%lld", i * amountTop / 50000);
        RECT r{0, y - t / 2, m_lower.left - 2, y + t / 2};
        ::DrawTextA(dc, text, -1, &r, DT_RIGHT | DT_SINGLELINE);
    }

    // Candles and amount bars.
    const int half = 60 / m_view.shown + 1;
    const double width = m_chart.right - m_chart.left;
    HPEN risePen = ::CreatePen(PS_SOLID, 1, kPerfRise), fallPen = ::CreatePen(PS_SOLID, 1, kPerfFall);
    HBRUSH riseBrush = ::CreateSolidBrush(kPerfBack), fallBrush = ::CreateSolidBrush(kPerfFall);
    HGDIOBJ oldPen = ::SelectObject(dc, risePen);
    HGDIOBJ oldBrush = ::SelectObject(dc, riseBrush);
    for (int j = 0; j < n; ++j) {
        const int k = first + j;
        const PerfCandle& c = m_candles[static_cast<size_t>(k)];
        Entry& e = m_entries[static_cast<size_t>(k)];
        // Splits the width into n + 1 gaps so that no candle sits on the frame: three trades over
        // 800 pixels from x 80 stand at 280, 480 and 680.
        e.x = static_cast<int>((j + 1) * (width / (n + 1)) + m_chart.left);
        e.open = yOf(c.open);
        e.close = yOf(c.close);
        e.high = yOf(c.high);
        e.low = yOf(c.low);
        e.amount = yAmount(static_cast<double>(c.amount));
        // An unchanged close counts as a rise. Rising bodies are filled with the background colour
        // and look hollow, falling ones are solid, and the amount bar takes the same pen and
        // brush.
        const bool rise = c.close >= c.open;
        ::SelectObject(dc, rise ? risePen : fallPen);
        ::SelectObject(dc, rise ? riseBrush : fallBrush);
        PerfLine(dc, e.x, e.high, e.x, e.low);
        // A rectangle of no height would not read as a candle, so equal open and close become a
        // flat stroke as wide as a body.
        if (c.close == c.open)
            PerfLine(dc, e.x - half, e.open, e.x + half + 1, e.open);
        else
            ::Rectangle(dc, e.x - half, std::min(e.open, e.close), e.x + half + 1, std::max(e.open, e.close) + 1);
        ::Rectangle(dc, e.x - half, e.amount, e.x + half + 1, m_lower.bottom);
        // Limits the marks under the axis to about 20: 45 shown trades mark every third. The
        // number is the trade's place in the whole list, counted from 1.
        if (j % (n / 20 + 1) == 0) {
            ::SelectObject(dc, risePen);
            PerfLine(dc, e.x, m_upper.bottom, e.x, m_upper.bottom - 4);
            char text[16];
            std::snprintf(text, sizeof text, "%d", k + 1);
            ::SetTextColor(dc, kPerfLines[2]);
            PerfText(dc, e.x - 4, m_chart.bottom + 8, text);
        }
    }
    // Averages: 5, 10, 20 over the closes, 5 and 10 over the amount tops.
    std::vector<float> closes(m_entries.size()), amounts(m_entries.size());
    // The averages run over pixel heights rather than percents and amounts, so their results are y
    // coordinates and need no further scaling.
    for (size_t k = 0; k < m_entries.size(); ++k) {
        closes[k] = static_cast<float>(m_entries[k].close);
        amounts[k] = static_cast<float>(m_entries[k].amount);
    }
    const struct {
        const std::vector<float>* values;
        int period;
        int color;
    } averages[] = {{&closes, 5, 0}, {&closes, 10, 1}, {&closes, 20, 2}, {&amounts, 5, 0}, {&amounts, 10, 1}};
    for (const auto& avg : averages) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, kPerfLines[avg.color]);
        ::SelectObject(dc, pen);
        for (int j = 0; j < n; ++j) {
            const int k = first + j;
            const int y = static_cast<int>(PerfChartAverage(*avg.values, k, j, first, avg.period));
            if (j == 0)
                ::MoveToEx(dc, m_entries[static_cast<size_t>(k)].x, y, nullptr);
            else
                ::LineTo(dc, m_entries[static_cast<size_t>(k)].x, y);
        }
        ::SelectObject(dc, risePen);
        ::DeleteObject(pen);
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(risePen);
    ::DeleteObject(fallPen);
    ::DeleteObject(riseBrush);
    ::DeleteObject(fallBrush);

    // Dates of the first and last shown trades.
    ::SetTextColor(dc, kPerfDate);
    // The first pass dates the left end, the second the right; with one trade shown both give the
    // same day.
    for (int end = 0; end < 2; ++end) {
        const tag_NTime d = m_trades[static_cast<size_t>(end ? first + n - 1 : first)].time;
        char text[32];
        std::snprintf(text, sizeof text, "%d年%d月%d日", d.year, d.month, d.day);
        const int x = end ? m_chart.right - 100 : m_chart.left;
        PerfText(dc, x, m_chart.bottom + 16 + t / 2, text);
    }
    // The cross-hair takes precedence over the hover. Its cursor is a place in the shown span and
    // needs first added, whereas m_hover is already a trade index.
    if (m_view.cursor >= 0) {
        const POINT p = TradePoint(m_view.cursor);
        HPEN pen = ::CreatePen(PS_SOLID, 1, kPerfCross);
        HGDIOBJ old = ::SelectObject(dc, pen);
        PerfLine(dc, m_chart.left, p.y, m_chart.right, p.y);
        PerfLine(dc, p.x, m_chart.top, p.x, m_chart.bottom);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
        DrawInfo(dc, first + m_view.cursor, kPerfCross);
    } else if (m_hover >= 0) {
        const float profit = m_trades[static_cast<size_t>(m_hover)].profitPercent;
        DrawInfo(dc, m_hover, profit > 0.0001f ? kPerfRise : kPerfFall);
    }
}

void CPerfChartWnd::DrawInfo(HDC dc, int trade, COLORREF color)
{
    // The same index reads m_trades and m_candles below, which SetData builds together.
    if (trade < 0 || trade >= static_cast<int>(m_trades.size())) return;
    const BacktestRecord& r = m_trades[static_cast<size_t>(trade)];
    const tag_NTime d = r.time;
    const float profit = r.profitPercent, best = r.bestPercent, worst = r.worstPercent;
    const int32_t stock = r.stock;
    char text[256];
    std::snprintf(
        text, sizeof text,
        "时间:%d-%d-%d 股票:%s 本次盈亏:%.2f%% ,最大盈亏:%.2f%%, 最小盈亏:%.2f%%, 总盈亏:%.2f%% 成交额:%lld元", d.year,
        d.month, d.day, StockName(stock).c_str(), static_cast<double>(profit), static_cast<double>(best),
        static_cast<double>(worst), static_cast<double>(m_candles[static_cast<size_t>(trade)].close),
        static_cast<long long>(m_candles[static_cast<size_t>(trade)].amount));
    ::SetTextColor(dc, color);
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, kPerfBack);
    PerfText(dc, m_chart.left, m_chart.top - m_fontHeight - 2, text);
    ::SetBkMode(dc, TRANSPARENT);
}

void CPerfChartWnd::OnMouseMove(int x, int y)
{
    // Stored even while the cross-hair is up, because OnKey hands it to Left and Right.
    m_mouseX = x;
    // With the cross-hair shown the mouse picks no trade; OnKey has cleared m_hover, so a click
    // opens nothing either.
    if (m_view.cursor >= 0) return;
    int found = -1;
    for (int j = 0; j < m_view.ShownCount() && found < 0; ++j) {
        const POINT p = TradePoint(j);
        // Hits within 2 pixels of the close point, both ways; the first trade found from the left
        // wins when several are close together.
        if (std::abs(p.x - x) <= 2 && std::abs(p.y - y) <= 2) found = m_view.first + j;
    }
    // Repaints only when the hovered trade changes, not on each mouse move.
    if (found != m_hover) {
        m_hover = found;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

void CPerfChartWnd::OnKey(UINT key, bool ctrl)
{
    // Positions are taken from the last drawing, before the key changes the view they belong to.
    std::vector<int> xs;
    for (int j = 0; j < m_view.ShownCount(); ++j) xs.push_back(TradePoint(j).x);
    switch (key) {
    case VK_ESCAPE: m_view.Escape(); break;
    case VK_HOME: m_view.Home(); break;
    case VK_END: m_view.End(); break;
    case VK_LEFT: m_view.Left(ctrl, xs, m_mouseX); break;
    case VK_RIGHT: m_view.Right(ctrl, xs, m_mouseX); break;
    case VK_UP: m_view.ZoomIn(); break;
    case VK_DOWN: m_view.ZoomOut(); break;
    case VK_RETURN:
        // Enter acts only on a trade under the cross-hair, and returns without a repaint as the
        // view stays as it was.
        if (m_view.cursor >= 0) OpenDetails(m_view.first + m_view.cursor);
        return;
    default: return;
    }
    // The view may have moved under the mouse, so the old hover is dropped until the next mouse
    // move finds one.
    m_hover = -1;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CPerfChartWnd::OpenDetails(int trade)
{
    if (trade < 0 || trade >= static_cast<int>(m_trades.size())) return;
    const BacktestRecord& r = m_trades[static_cast<size_t>(trade)];
    const int32_t stock = r.stock;
    // Passes the full record list, not just m_trades, so that the details can be gathered from the
    // buys as well.
    m_lastDetails = CProfitDetailDlg::Open(this, StockName(stock) + "单次", PerfTradeDetails(m_list, r));
}

LRESULT CPerfChartWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Claims the background as erased, since Paint fills the whole client area itself; erasing
    // first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC screen = ::BeginPaint(m_hWnd, &ps);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        // Paints into a memory bitmap and copies it in one go, so the half-built chart never
        // shows. The bitmap is at least one pixel each way even when the client area is empty.
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap =
            ::CreateCompatibleBitmap(screen, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        Paint(dc, client);
        ::BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ::SelectObject(dc, oldFont);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    // The cast to short keeps the sign of coordinates left of or above the client area.
    case WM_MOUSEMOVE: OnMouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case WM_LBUTTONDOWN:
        if (m_hover >= 0) OpenDetails(m_hover);
        return 0;
    case WM_SETCURSOR:
        // Returning TRUE stops further handling, which would put the class's arrow back.
        if (m_hover >= 0) {
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam), ::GetKeyState(VK_CONTROL) < 0); return 0;
    // Asks the dialog manager to leave all keys to this window, arrows and Enter included.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CPerformanceDlg::CPerformanceDlg(CStockDataMgr& stocks, CWnd* parent)
    : CDialog(IDD_BT_PERFORMANCE, parent), m_stocks(stocks)
{}

// m_list has to be filled before the dialog opens, as it is handed to the chart only here.
BOOL CPerformanceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowTextA(m_hWnd, "绩效图");
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Once its window exists the chart deletes itself in PostNcDestroy, so the dialog keeps the
    // pointer without freeing it.
    m_chart = new CPerfChartWnd(m_stocks);
    m_chart->SetData(m_list);
    if (!m_chart->CreateChart(this, client)) {
        delete m_chart;
        m_chart = nullptr;
        return TRUE;
    }
    ::InvalidateRect(m_chart->m_hWnd, nullptr, FALSE);
    ::SetFocus(m_chart->m_hWnd);
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control.
    return FALSE;
}

// Hands the chart's keys to it before the dialog sees them. Otherwise Enter and Esc would act as
// the dialog's OK and Cancel and the arrows would move the focus. TRUE marks the message as used
// up; other keys go the normal way.
BOOL CPerformanceDlg::PreTranslateMessage(MSG* msg)
{
    if (m_chart && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
        switch (msg->wParam) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: ::SendMessageA(m_chart->m_hWnd, msg->message, msg->wParam, msg->lParam); return TRUE;
        default: break;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

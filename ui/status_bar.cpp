/*
 * Draws a status bar of six owner-drawn panes and answers mouse clicks on them. CreateMainBar sets
 * up the panes; DrawItem then handles one pane per call and passes it to the quote slots, the
 * breadth gauges, the connection text or an icon. Within a quote slot each drawing step returns
 * where its figure ended, and the next figure is placed after that. Drawing also changes state:
 * the gauges record a trend step and the activity icon flips on each draw. Clicks become commands
 * to the main window or calls to the host.
 */
#include "ui/status_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/logic/app_state.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "framework/app.h"
#include "framework/logic/web_link.h"
#include "res/ui_bars_res.h"
#include "ui/draw_helper.h"
#include "ui/draw_tools.h"

FW_IMPLEMENT_DYNAMIC(CMyStatusBar, CStatusBar)

FW_BEGIN_MESSAGE_MAP(CMyStatusBar, CStatusBar)
    FW_ON_WM_PAINT()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_LBUTTONDBLCLK()
FW_END_MESSAGE_MAP()

const StatusBarStock kDefaultStatusBarStocks[STATUS_SLOT_COUNT] = {
    {"上证", 1, "999999"},
    {"深证", 0, "399001"},
    {"沪深", 0, "399300"},
    {"中小", 0, "399101"},
};

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
// The colour left out when the 16 by 16 pane icons are drawn.
constexpr COLORREF kIconMask = RGB(192, 192, 192);
constexpr int kGaugeWidth = 55;
// Step codes must stay below 128, because StatusTrendStep marks a negative value by an offset of
// 128. They must also differ from the blank (32) that fills an unused history.
constexpr uint8_t kStepUp = 24, kStepDown = 25, kStepLevel = 61;
// The least room between two figures of a quote slot.
constexpr int kFigureGap = 4;

// The format must hold exactly one floating-point conversion. Text beyond 63 bytes is cut off.
std::string Format(const char* format, double value)
{
    char text[64];
    snprintf(text, sizeof(text), format, value);
    return text;
}

}  // namespace

// ----- texts -----

std::string FormatStatusNumber(float value, bool price, int decimals)
{
    // Prices keep a width of 7 characters, so 9.5 becomes three blanks and "9.50", while 12345.67
    // drops to one decimal as "12345.7". Other values are scaled by size: 12345678 is below 1e8
    // and gives "1235万", 2.5e8 gives " 2.50亿". DrawFigure allows for the leading blanks when it
    // places a figure.
    double v = value;
    if (price) {
        if (v >= 10000) return Format("%7.1f", v);
        return Format(decimals == 3 ? "%7.3f" : "%7.2f", v);
    }
    if (v < 1e4) return Format("%4.0f", v);
    if (v < 1e8) return Format("%4.0f万", v * 1e-4);
    if (v < 1e11) return Format("%5.2f亿", v * 1e-8);
    if (v < 1e12) return Format("%4.0f亿", v * 1e-8);
    return Format("%.2f兆", v * 1e-12);
}

std::string FormatStatusAmount(float amount)
{
    // Decimals are dropped as the number grows, which keeps the text short: 5e9 gives "50.00亿",
    // 2.5e10 gives "250.0亿" and 3.2e11 gives "3200亿".
    double v = amount;
    if (v < 1e4) return Format("%4.0f", v);
    if (v < 1e8) return Format("%.0f万", v * 1e-4);
    if (v < 1e10) return Format("%.2f亿", v * 1e-8);
    if (v < 1e11) return Format("%.1f亿", v * 1e-8);
    if (v < 1e12) return Format("%.0f亿", v * 1e-8);
    return Format("%.2f兆", v * 1e-12);
}

// Compares two readings with a tolerance of 0.0001, so that rounding noise counts as level. The
// result is one byte holding both the direction and the sign of the current value.
uint8_t StatusTrendStep(float current, float previous)
{
    uint8_t step = kStepLevel;
    if (current > previous + 0.0001f)
        step = kStepUp;
    else if (current < previous - 0.0001f)
        step = kStepDown;
    // The subtraction wraps in a byte: 24 becomes 152, 25 becomes 153 and 61 becomes 189.
    // DrawStatusArrow undoes it.
    if (current < 0) step = static_cast<uint8_t>(step - 128);
    return step;
}

// ----- the bar -----

CMyStatusBar::CMyStatusBar(CStockDataMgr& stocks, const AppState& app, const StatusBarState& state,
                           IStatusBarHost& host)
    : m_stocks(stocks), m_app(app), m_state(state), m_host(host), m_slotCount(state.bigStatusBar ? 3 : 4)
{
    bool nt = (::GetVersion() & 0x80000000u) == 0;  // the Windows NT family
    m_fontA.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, static_cast<BYTE>(nt ? ANSI_CHARSET : DEFAULT_CHARSET), 0, 0,
                       static_cast<BYTE>(nt ? ANTIALIASED_QUALITY : DEFAULT_QUALITY), 0, "System");
    m_fontB.CreateFont(14, 0, 0, 0, 600, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    m_fontC.CreateFont(14, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    m_fontD.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    // A blank is no step code, so DrawStatusArrow draws nothing for places not yet filled.
    memset(m_history, ' ', sizeof(m_history));
}

CMyStatusBar::~CMyStatusBar() = default;

// The panes must exist before their widths and styles can be set, so the order is Create,
// SetIndicators, SetPaneInfo. Pane 2 stretches over the room the fixed widths leave. Returns FALSE
// without touching the panes if the window cannot be made.
BOOL CMyStatusBar::CreateMainBar(CWnd* frame, UINT id)
{
    static const UINT kPanes[6] = {0, 0, 0, 0, 0, 0};
    static const int kWidths[6] = {618, 110, 0, 9, 9, 2};
    if (!Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id)) return FALSE;
    SetIndicators(kPanes, 6);
    for (int i = 0; i < 6; ++i)
        SetPaneInfo(i, 0, SBPS_OWNERDRAW | SBPS_NOBORDERS | (i == 2 ? SBPS_STRETCH : 0), kWidths[i]);
    SetMinHeight(m_state.bigStatusBar ? 20 : 17);
    return TRUE;
}

void CMyStatusBar::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    if (!drawItem || !drawItem->hDC || drawItem->itemID > 6) return;
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    const RECT& r = drawItem->rcItem;
    // The null brush keeps shapes unfilled; the old brush goes back at the end because the device
    // context belongs to the caller.
    HGDIOBJ oldBrush = dc->SelectObject(::GetStockObject(NULL_BRUSH));
    int iconY = m_state.bigStatusBar ? r.top + 1 : r.top - 1;
    switch (drawItem->itemID) {
    case 0: DrawQuoteSlots(dc, r); break;
    case 1: DrawIndexBars(dc, r.left + 1, r.top + 1); break;
    case 2: DrawConnectionText(dc, r); break;
    case 3:
        // The icon shows "on" only while the switch is set and the quote host is online; the alert
        // icon below follows the same rule.
        DrawIcon(dc, m_state.radarSwitch && m_app.quoteHostOnline ? IDB_STATUS_RADAR_ON : IDB_STATUS_RADAR_OFF,
                 r.left - 1, iconY);
        break;
    case 4:
        DrawIcon(dc, m_state.conditionAlertSwitch && m_app.quoteHostOnline ? IDB_STATUS_ALERT_ON : IDB_STATUS_ALERT_OFF,
                 r.left - 1, iconY);
        break;
    case 5:
        DrawIcon(dc, m_activityPhase == 1 ? IDB_STATUS_ACTIVITY_A : IDB_STATUS_ACTIVITY_B, r.left, iconY);
        // The phase flips per draw, not per unit of time, so the icon moves only as often as the
        // pane is repainted.
        m_activityPhase = 1 - m_activityPhase;
        break;
    default: CStatusBar::DrawItem(drawItem); break;
    }
    dc->SelectObject(oldBrush);
}

// ----- pane 0: the quote slots -----

void CMyStatusBar::DrawQuoteSlots(CDC* dc, const RECT& r)
{
    bool big = m_state.bigStatusBar;
    CFont* old = dc->SelectObject(big ? &m_fontA : &m_fontD);
    COLORREF oldColour = dc->SetTextColor(kBlack);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    int textY = r.top + (big ? 1 : 2);
    int width = r.right - r.left;
    for (int i = 0; i < m_slotCount; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up: 618 pixels in 4 slots
        // start at 0, 154, 309 and 463. OnLButtonDblClk turns a position back into a slot by the
        // reverse sum.
        int x = r.left + i * width / m_slotCount;
        if (i > 0) g_DrawTools.DrawLineEx(dc, x - 2, r.top, x - 2, r.bottom, RGB(128, 128, 128), PS_SOLID, 1);
        const char* name = m_state.stocks[i].name;
        // The length is bounded by the array, so a name that fills it needs no terminating zero.
        dc->TextOut(x, textY, name, static_cast<int>(strnlen(name, sizeof(m_state.stocks[i].name))));
    }
    // The names share one font and are done in a first pass; the figures select fonts of their own
    // in the second.
    dc->SelectObject(old);
    for (int i = 0; i < m_slotCount; ++i) {
        // Short of the next slot's separator, two pixels left of its x.
        const int right = i + 1 < m_slotCount ? r.left + (i + 1) * width / m_slotCount - 3 : r.right;
        DrawStockSlot(dc, i, r.left + i * width / m_slotCount, right, r.top);
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
}

// Draws price, change and turnover of one slot. An unknown stock leaves just the name. The
// horizontal offsets are fixed wishes: with the small bar and a price above 100 they are x+24,
// x+69 and x+113, otherwise x+38, x+73 and x+117. DrawFigure moves a figure right when the one
// before it runs too far.
void CMyStatusBar::DrawStockSlot(CDC* dc, int slot, int x, int right, int top)
{
    const StatusBarStock& entry = m_state.stocks[slot];
    char code[sizeof(entry.code)];
    // The copy gets a forced end, since the stored code may fill its array.
    memcpy(code, entry.code, sizeof(code));
    code[sizeof(code) - 1] = '\0';
    STOCKRECORD* stock = m_stocks.GetStockByCode(code, entry.market);
    if (!stock) return;
    int decimals = GetPriceDecimals(stock);
    QUOTERECORD quote = {};
    m_stocks.GetStockQuote(stock, &quote);
    float last = quote.last, prev = quote.prevClose;
    float volume = static_cast<float>(quote.volume), amount = quote.amount;
    bool big = m_state.bigStatusBar;
    int y = top + 1;
    // Without a last price the previous close is shown. It then equals its own reference and comes
    // out black.
    float shown = last >= 0.0001f ? last : prev;
    int o = big ? 32 : 24;
    // DrawFigure adds the gap back, so its lower bound is x at most and the price stays at x + o.
    const int keepPlace = x - kFigureGap;  // the price keeps its place: the name is not measured
    int end;
    if (shown > 100) {
        end = DrawStatusNumber(dc, x + o, y, shown, prev, true, decimals, keepPlace, right);
        o += 3;
    } else {
        o += 14 + (big ? 10 : 0);
        end = DrawStatusNumber(dc, x + o, y, shown, prev, true, decimals, keepPlace, right);
        o -= 7;
    }
    // Without a last price there is no change to show. A negative end means the price did not fit,
    // and later figures are then left out as well.
    if (!(last > 0.0001f) || end < 0) return;
    if (big) o += 10;
    end = DrawStatusNumber(dc, x + o + 42, y, last - prev, 0.0f, true, decimals, end, right);
    if (end < 0) return;
    if (big) o += 12;
    // Turnover falls back to the volume when the amount is zero; if both are zero, the zero amount
    // is shown.
    float total = amount >= 0.0001f ? amount : (volume > 0.0001f ? volume : amount);
    DrawStatusAmount(dc, x + o + 86, y, total, end, right);
}

int CMyStatusBar::DrawStatusNumber(CDC* dc, int x, int y, float value, float reference, bool price, int decimals,
                                   int after, int right)
{
    // The reference picks the colour: red above, green below, black when equal. For the change the
    // caller passes 0, so its sign decides.
    COLORREF colour = kBlack;
    if (value > reference)
        colour = RGB(255, 0, 0);
    else if (value < reference)
        colour = RGB(0, 128, 0);
    // The font must be selected before DrawFigure, which measures the text with whatever font is
    // current.
    CFont* old = dc->SelectObject(m_state.bigStatusBar ? &m_fontA : &m_fontB);
    const int end = DrawFigure(dc, x, y, FormatStatusNumber(value, price, decimals), colour, after, right);
    dc->SelectObject(old);
    return end;
}

int CMyStatusBar::DrawStatusAmount(CDC* dc, int x, int y, float amount, int after, int right)
{
    CFont* old = dc->SelectObject(m_state.bigStatusBar ? &m_fontA : &m_fontC);
    const int end = DrawFigure(dc, x, y, FormatStatusAmount(amount), kBlack, after, right);
    dc->SelectObject(old);
    return end;
}

// Places a figure at x or further right, at least kFigureGap past the end of the one before.
// Returns its right edge, or -1 with nothing drawn when it would pass the right limit.
int CMyStatusBar::DrawFigure(CDC* dc, int x, int y, const std::string& text, COLORREF colour, int after, int right)
{
    // The padding blanks of a figure may reach into the gap; its first character may not.
    const size_t blanks = text.find_first_not_of(' ');
    const int padding = blanks == std::string::npos ? 0 : dc->GetTextExtent(text.c_str(), static_cast<int>(blanks)).cx;
    // With after = 200 and 8 pixels of leading blanks the text may start at 196, which puts its
    // first visible character at 204.
    x = std::max(x, after + kFigureGap - padding);
    const int end = x + dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
    if (end > right) return -1;
    COLORREF oldColour = dc->SetTextColor(colour);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    return end;
}

// ----- pane 1: the breadth gauges -----

void CMyStatusBar::DrawIndexBars(CDC* dc, int left, int top)
{
    // Draws two gauges side by side, each with a row of seven trend arrows under it. Each call
    // records one new step per gauge, even if the quotes have not changed since the last draw.
    static const char* const kIndexCodes[2] = {"999999", "399001"};
    QUOTERECORD quotes[2] = {};
    for (int g = 0; g < 2; ++g) m_stocks.GetStockQuoteByCode(&quotes[g], kIndexCodes[g], -1);
    // Counts are read on the first draw and then kept. Remembering the current value28 here makes
    // the first recorded step level.
    if (!m_gaugesReady) {
        m_gaugesReady = true;
        m_gaugeCount[0] = m_stocks.GetStockCount(7);
        m_gaugeCount[1] = m_stocks.GetStockCount(3);
        for (int g = 0; g < 2; ++g) m_remembered[g] = quotes[g].value28;
    }

    HGDIOBJ oldPen = dc->SelectObject(::GetStockObject(WHITE_PEN));
    HGDIOBJ oldBrush = dc->SelectObject(::GetStockObject(NULL_BRUSH));
    for (int box = 0; box < 2; ++box) {
        int x = left + box * (kGaugeWidth + 2);
        dc->Rectangle(x, top, x + kGaugeWidth, top + 7);
        for (int k = 1; k <= 3; ++k) {
            // Integer division puts the marks at 13, 27 and 41; the middle one is the centre
            // handed to DrawBreadthBar.
            dc->MoveTo(x + kGaugeWidth * k / 4, top);
            dc->LineTo(x + kGaugeWidth * k / 4, top + 7);
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);

    for (int g = 0; g < 2; ++g) {
        int boxLeft = left + g * (kGaugeWidth + 2);
        DrawBreadthBar(dc, boxLeft + 27, top, m_gaugeCount[g], quotes[g]);
        uint8_t* history = m_history[g];
        // Drops the oldest step and frees index 6 for the newest, so the arrows read from old to
        // new. The remembered value may change only after the step has been computed.
        memmove(history, history + 1, 6);
        history[6] = StatusTrendStep(quotes[g].value28, m_remembered[g]);
        for (int i = 0; i < 7; ++i) DrawStatusArrow(dc, boxLeft + 8 * i, top + 4, history[i]);
        m_remembered[g] = quotes[g].value28;
    }
}

void CMyStatusBar::DrawBreadthBar(CDC* dc, int centre, int top, int count, const QUOTERECORD& quote)
{
    // Positions stay inside the gauge's box whatever the host sends; without stocks to count there is no scale.
    if (count <= 0) return;
    // The limits are the box edges, 27 left and 28 right of the centre. Clamping happens in float,
    // before the cast, so a huge value cannot overflow the int.
    const float low = static_cast<float>(centre - 27), high = static_cast<float>(centre + 28);
    auto at = [&](float position) { return static_cast<int>(std::min(high, std::max(low, position))); };
    // The full count fills half the box. With a count of 1100, 400 becomes 400 * 55 / 2200 = 10
    // pixels.
    auto unit = [&](int32_t k) { return static_cast<float>(k) * kGaugeWidth / (2.0f * static_cast<float>(count)); };
    auto fill = [&](int from, int to, COLORREF colour) {
        if (to > from) dc->FillSolidRect(from, top + 1, to - from, 6, colour);
    };
    // The bar grows left by bidVolume[2] and then by bidVolume[1]. With 10 and 5 pixels the dark
    // red part covers centre-15 to centre-9, and the red part, drawn later from centre-10, paints
    // over the shared pixel. The ask side mirrors this to the right, again with the inner part
    // last.
    float g = static_cast<float>(centre) - unit(quote.bidVolume[2]);
    if (quote.bidVolume[1] != 0) fill(at(g - unit(quote.bidVolume[1])), at(g + 1), RGB(128, 0, 0));
    if (g < static_cast<float>(centre)) fill(at(g), centre, RGB(255, 0, 0));
    float m = static_cast<float>(centre) + unit(quote.askVolume[2]);
    if (quote.askVolume[1] != 0) fill(at(m - 1), at(m + unit(quote.askVolume[1])), RGB(0, 255, 0));
    if (static_cast<float>(centre) < m) fill(centre, at(m), RGB(0, 128, 0));
}

void CMyStatusBar::DrawStatusArrow(CDC* dc, int x, int y, uint8_t step)
{
    // Takes the sign offset off again: 152 is an up step (24) of a negative value. A code that
    // matches no step draws nothing.
    bool negative = step >= 129;
    if (negative) step = static_cast<uint8_t>(step - 128);
    UINT bitmap = 0;
    if (step == kStepUp)
        bitmap = negative ? IDB_STATUS_UP_NEG : IDB_STATUS_UP;
    else if (step == kStepDown)
        bitmap = negative ? IDB_STATUS_DOWN_NEG : IDB_STATUS_DOWN;
    else if (step == kStepLevel)
        bitmap = negative ? IDB_STATUS_EQUAL_NEG : IDB_STATUS_EQUAL;
    if (bitmap) CDrawHelper::DrawBitmapById(dc, bitmap, x, y + 3);
}

// ----- panes 2-5 -----

const char* CMyStatusBar::ConnectionText() const
{
    // While online, a notice replaces the host's message as long as noticeValidity is positive.
    // The result can point into a string of m_state, so it must be used before that string
    // changes.
    if (m_app.quoteHostOnline)
        return m_state.noticeValidity > 0 ? m_state.noticeText.c_str() : m_state.hostMessage.c_str();
    if (m_state.autoReconnect) return "系统正在自动重连...";
    return "已断开,点击此处连接行情主站";
}

void CMyStatusBar::DrawConnectionText(CDC* dc, const RECT& r)
{
    int t = m_state.bigStatusBar ? 2 : 1;
    CRect box(r.left + 1, r.top + t, r.right, r.bottom - t);
    const char* text = ConnectionText();
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor(kBlack);
    dc->DrawText(text, -1, &box, DT_PATH_ELLIPSIS | DT_END_ELLIPSIS);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

void CMyStatusBar::DrawIcon(CDC* dc, UINT bitmap, int x, int y)
{
    CDrawHelper::DrawTransparentById(dc, x, y, 16, 16, 16, 16, kIconMask, bitmap);
}

// ----- mouse -----

void CMyStatusBar::OnPaint() { Default(); }

// Returns the index of the pane under the point, or -1 between or outside the panes.
int CMyStatusBar::PaneAt(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        if (r.PtInRect(point)) return i;
    }
    return -1;
}

void CMyStatusBar::SendCommand(UINT id)
{
    CWnd* main = FwGetMainWnd();
    // SendMessage returns only after the command has been handled. Without a main window the
    // command is dropped.
    if (main && main->m_hWnd) main->SendMessage(WM_COMMAND, id, 0);
}

void CMyStatusBar::OnLButtonDown(UINT, CPoint point)
{
    switch (PaneAt(point)) {
    case 2:
        // Offline, a click asks for a connection, even while automatic reconnection is on. Online,
        // it opens the notice's link, provided the notice is still valid and IsWebLink accepts the
        // link.
        if (!m_app.quoteHostOnline)
            SendCommand(ID_CONNECT_QUOTE_HOST);
        else if (m_state.noticeValidity > 0 && !m_state.noticeLink.empty() && IsWebLink(m_state.noticeLink.c_str()))
            m_host.OpenLink(m_state.noticeLink.c_str());
        break;
    case 5: m_host.RunConnectInfoDialog(); break;
    case 3: SendCommand(ID_MARKET_RADAR_LIST); break;
    case 4: SendCommand(ID_CONDITION_ALERT_LIST); break;
    default: break;
    }
    Default();
}

void CMyStatusBar::OnLButtonDblClk(UINT, CPoint point)
{
    CRect pane;
    GetItemRect(0, &pane);
    if (pane.PtInRect(point) && pane.Width() > 0) {
        // For a 618-pixel pane with 4 slots, an offset of 400 gives 1600 / 618 = 2, the third
        // slot. The width test before it rules out a division by zero.
        int slot = (point.x - pane.left) * m_slotCount / pane.Width();
        if (slot >= 0 && slot < m_slotCount) {
            const StatusBarStock& entry = m_state.stocks[slot];
            char code[sizeof(entry.code)];
            memcpy(code, entry.code, sizeof(code));
            code[sizeof(code) - 1] = '\0';
            m_host.ShowStockInView(code, entry.market);
        }
    }
    Default();
}

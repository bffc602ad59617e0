/*
 * Lists the radar hits or the server alerts that the host's shell hands over and opens the stock
 * of a chosen row. RequestData, which the alert timer also runs, copies the rows into the unit and
 * repaints; plain repaints work from that copy. A click stores a position on the page, not a
 * stock: the paint that follows finds the stock in that position and writes down its market and
 * code. A selection therefore has to be painted before GetSelectedStock or OpenSelected can use
 * it.
 */
#include "units/panels/alert_list_units.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/blocks.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

namespace units::panels {

CAlertListUnit::CAlertListUnit(const UNITINIT* init, Kind kind) : CPanelUnit(init), m_kind(kind)
{
    // The destructor has to match this step with -1 for the same kind, or the count of open units
    // stays above the units that exist.
    CountAlertUnit(m_kind, 1);
}

CAlertListUnit::~CAlertListUnit() { CountAlertUnit(m_kind, -1); }

const IAlertListSource& CAlertListUnit::Lists() const
{
    OptionalRef<IUnitShell> shell = host->Shell();
    return shell ? shell->AlertLists() : NoAlertLists();
}

void CAlertListUnit::Reload()
{
    const IAlertListSource& source = Lists();
    if (m_kind == kRadarList) {
        m_hits = source.RadarHits();
        ShowNewestRows(m_paging, static_cast<int>(m_hits.size()));
    } else {
        // Server alerts are filtered while loading, with the lookup giving the signal for each
        // formula id, so m_alerts can be shorter than the source's list. Paging counts the rows
        // that are left.
        m_alerts = ListedServerAlerts(source.ServerAlerts(), [&source](int32_t id) { return source.ServerSignal(id); });
        ShowNewestRows(m_paging, static_cast<int>(m_alerts.size()));
    }
}

int CAlertListUnit::GetSelectedStock() const
{
    // Market 255 marks no selection. The stored code is looked up anew on each call, so a stock
    // that has left the table gives -1 and not an old index.
    if (m_selectedMarket == 255 || host == nullptr) return -1;
    const uint16_t i = Stocks().GetStockIndex(m_selectedCode, m_selectedMarket);
    return i == NO_STOCK ? -1 : i;
}

void CAlertListUnit::ClearSelectedStock()
{
    m_selectedMarket = 255;
    std::memset(m_selectedCode, 0, sizeof m_selectedCode);
}

void CAlertListUnit::Select(POINT p)
{
    if (p.y <= kAlertFirstRowY || p.y >= local.bottom) return;
    // The old stock is cleared before the paint, so a click on an empty place does not keep it
    // selected, even when Draw returns before it reaches the rows.
    ClearSelectedStock();
    m_selected = AlertRowAt(p.y, local.bottom);
    PaintList();
}

void CAlertListUnit::OpenSelected()
{
    if (m_selectedMarket == 255 || Stocks().GetStockByCode(m_selectedCode, m_selectedMarket) == nullptr) return;
    // The stock opens as a keyboard-wizard choice of it: the market digit followed by the code.
    char text[16];
    // Market 1 with code 600000 gives 1600000. The remainder keeps the market to one character, so
    // with a six-character code the text takes 8 of the 16 bytes.
    std::snprintf(text, sizeof text, "%c%s", '0' + m_selectedMarket % 10, m_selectedCode);
    if (OptionalRef<IUnitShell> shell = host->Shell()) shell->KeyWizardResult(0, text);
}

int CAlertListUnit::RequestData(bool)
{
    Reload();
    PaintList();
    return 1;
}

int CAlertListUnit::CurrentStock() const { return GetSelectedStock(); }

void CAlertListUnit::Repaint(bool askFirst)
{
    if (askFirst)
        RequestData();
    else
        PaintList();
}

int CAlertListUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintList(); return 1;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            // Clearing and painting first takes the stock anew from the row now in the selected
            // position. If no row gets marked, the market stays 255 and OpenSelected returns.
            ClearSelectedStock();
            PaintList();
            OpenSelected();
            return 1;
        }
        if (wParam == VK_DOWN || wParam == VK_UP) {
            // A repaint follows only when the paging helper reports a change; the key is consumed
            // either way.
            if (wParam == VK_DOWN ? AlertPageDown(m_paging) : AlertPageUp(m_paging)) PaintList();
            return 1;
        }
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    case WM_TIMER:
        if (wParam == kAlertTimer) Repaint(true);
        return 1;
    case WM_LBUTTONDOWN: {
        const POINT p = UnitPoint(lParam);
        // The hit test uses the icon position of the last Draw. SendMessageA returns once the main
        // window has handled the command, and the click then still goes through Select and the
        // base class.
        if (OnAlertSettingsIcon(p.x, p.y, m_iconX))
            ::SendMessageA(host->MainWindow(), WM_COMMAND,
                           m_kind == kRadarList ? kRadarSettingsCommand : kServerAlertSettingsCommand, 0);
        Select(p);
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
    case WM_LBUTTONDBLCLK: {
        const POINT p = UnitPoint(lParam);
        if (p.y > kAlertFirstRowY && p.y < local.bottom) {
            // Select paints at once, so the row's stock is known when OpenSelected reads it; in
            // the other order the stock selected before would open.
            Select(p);
            OpenSelected();
        }
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

COLORREF CAlertListUnit::ToneColor(Tone tone) const
{
    return Scheme(tone == Tone::Up ? kRoleUp : tone == Tone::Down ? kRoleDown : kRoleLevel);
}

void CAlertListUnit::PaintList()
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0) return;
    HWND wnd = host->HostWindow();
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr) return;
    HDC memory = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one made from it would be monochrome too. Copying the finished picture in one step keeps a
    // half-drawn list off the screen.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, local.right, local.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    CDC dc;
    dc.Attach(memory);
    CDrawTools& t = g_DrawTools;
    t.FillBarRect(&dc, local, 6);
    ::SetBkMode(memory, TRANSPARENT);
    CFont* oldFont = t.SelectFont(&dc, 4);
    CPen* oldPen = t.SelectPen(&dc, 0);
    DrawLine(&dc, 0, 0, 0, local.bottom);
    Draw(dc);
    if (oldPen != nullptr) t.SelectPenObject(&dc, oldPen);
    if (oldFont != nullptr) t.SelectFontObject(&dc, oldFont);
    // The wrapper lets go of the memory DC, which is deleted by hand below. The bitmap is selected
    // out first, since GDI does not delete a bitmap that is still selected into a DC.
    dc.Detach();
    ::BitBlt(screen, area.left, area.top, local.right, local.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, screen);
    ++m_paints;
}

void CAlertListUnit::Draw(CDC& dc)
{
    m_paintedSignals.clear();
    if (local.bottom < 20) return;
    CDrawTools& t = g_DrawTools;
    const int w = local.right;
    t.TextOutFmt(&dc, 75, 3, Scheme(kRoleTitle), "%s", m_kind == kRadarList ? "市场雷达" : "服务器预警");
    m_iconX = w - 20;
    if (HICON icon = static_cast<HICON>(
            ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kSettingsIcon), IMAGE_ICON, 16, 16, LR_SHARED)))
        ::DrawIconEx(dc.GetSafeHdc(), m_iconX, 3, icon, 16, 16, 0, nullptr, DI_NORMAL);
    DrawLine(&dc, 0, 25, w, 25);
    DrawLine(&dc, 0, 47, w, 47);
    for (const AlertColumn& c : m_kind == kRadarList ? RadarColumns(w) : ServerAlertColumns(w))
        t.TextOutFmt(&dc, c.titleX, 29, Scheme(kRoleText), "%s", c.title);
    if (m_paging.loaded <= 0) return;
    if (!PlaceAlertPage(m_paging, AlertRowsPerPage(local.bottom))) {
        m_selected = -1;
        return;
    }
    bool marked = false;
    for (int row = m_paging.firstVisible; row <= m_paging.lastVisible && row < m_paging.loaded; ++row) {
        // The slot counts from the top of the page: with firstVisible 20, row 23 is slot 3, three
        // row steps below y 51. As m_selected is a slot too, paging keeps the mark in place and
        // selects the stock that comes to stand there.
        const int slot = row - m_paging.firstVisible;
        const int y = 51 + slot * kAlertRowStep;
        const STOCKRECORD* s = DrawRow(dc, row, y, w);
        // A blank row cannot hold the selection: its stock is null, so marked stays false and the
        // selection is dropped after the loop.
        if (slot == m_selected && s != nullptr) {
            m_selectedMarket = s->market;
            std::memcpy(m_selectedCode, s->code, 6);
            m_selectedCode[6] = '\0';
            MarkRow(dc, y, w);
            marked = true;
        }
    }
    if (!marked) {
        m_selected = -1;
        ClearSelectedStock();
    }
}

// Draws one row; the row's stock, null for a blank row (its stock is gone).
const STOCKRECORD* CAlertListUnit::DrawRow(CDC& dc, int row, int y, int w)
{
    CDrawTools& t = g_DrawTools;
    // The empty entry goes in before the early returns, so m_paintedSignals keeps one entry for
    // each visible row, blank ones included. The text replaces it once it is known.
    m_paintedSignals.emplace_back();
    const STOCKRECORD* s = nullptr;
    std::string timeText, periodText, signalText;
    Tone tone = Tone::Level;
    float price = 0;
    // Both kinds have the time at index 0 and the name at 1. The radar has the price at 2 and the
    // signal at 3, the server alerts the signal at 2 and the period at 3; a change to either
    // column table has to be followed in the indexes below.
    const std::vector<AlertColumn> columns = m_kind == kRadarList ? RadarColumns(w) : ServerAlertColumns(w);
    if (m_kind == kRadarList) {
        const AlertHitRecord& hit = m_hits[static_cast<size_t>(row)];
        const int16_t stockIndex = hit.stockIndex;
        s = Stocks().GetStockByIndex(stockIndex);
        if (s == nullptr) return nullptr;
        const int hour = hit.time.hour, minute = hit.time.minute;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
        timeText = text;
        price = hit.price;
        const int16_t type = hit.type;
        const IAlertListSource& source = Lists();
        const AlertSignalText signal =
            RadarSignalOf(type, [&source](int number) { return source.ConditionText(number); });
        signalText = signal.text;
        tone = signal.tone;
    } else {
        const ServerAlertRecord& r = m_alerts[static_cast<size_t>(row)];
        char code[7] = {};
        std::memcpy(code, r.code, 6);
        const uint8_t market = r.market;
        s = Stocks().GetStockByCode(code, market);
        if (s == nullptr) return nullptr;
        const int32_t seconds = r.time, id = r.formulaId;
        timeText = ServerAlertTime(seconds);
        const ServerAlertSignal signal = Lists().ServerSignal(id);
        signalText = signal.text;
        tone = ServerSignalTone(signal.direction);
        periodText = AlertPeriodName(signal.period);
    }
    m_paintedSignals.back() = signalText;
    CFont* oldFont = t.SelectFont(&dc, 5);
    t.TextOutFmt(&dc, columns[0].valueX, y, Scheme(kRoleText), "%s", timeText.c_str());
    if (m_kind == kRadarList) {
        QUOTERECORD q = {};
        // The record s is const here, so the quote lookup gets a copy. The price drawn is the one
        // stored in the hit; from the quote only prevClose is used.
        STOCKRECORD copy = *s;
        Stocks().GetStockQuote(&copy, &q, nullptr, nullptr);
        t.DrawPrice(&dc, columns[2].valueX, y, price, q.prevClose, GetPriceDecimals(s),
                    NormalFixedWidth(m_options.fixedWidth) / 6, 0);
    }
    // The font returned here is the one selected a few lines above, so it is ignored; oldFont
    // still holds the caller's font for the end of the row.
    t.SelectFont(&dc, 3);
    t.TextOutWords(&dc, columns[1].valueX, y, Scheme(IsSelfSelectStock(s) ? 31 : 29), "%s", s->name);
    t.TextOutFmt(&dc, columns[m_kind == kRadarList ? 3 : 2].valueX, y, ToneColor(tone), "%s", signalText.c_str());
    if (m_kind == kServerAlertList) t.TextOutFmt(&dc, columns[3].valueX, y, ToneColor(tone), "%s", periodText.c_str());
    if (oldFont != nullptr) t.SelectFontObject(&dc, oldFont);
    return s;
}

void CAlertListUnit::MarkRow(CDC& dc, int y, int w)
{
    CDrawTools& t = g_DrawTools;
    // This mode serves the pen line of the first branch; the band of the second gets its XOR from
    // SRCINVERT.
    const int oldRop = ::SetROP2(dc, R2_XORPEN);
    if (host->User().longHighLine) {
        t.DrawLineEx(&dc, 2, y + 15, w - 2, y + 15, Scheme(0) ^ Scheme(23), PS_SOLID, 1);
    } else {
        const int bandWidth = std::max(w - 4, 1);
        // XOR with the difference of two colours swaps them: a pixel of scheme colour 10 turns
        // into colour 21 and the other way round. Marking the same row twice in one paint would
        // cancel the mark.
        HBRUSH brush = ::CreateSolidBrush(Scheme(10) ^ Scheme(21));
        HDC memory = ::CreateCompatibleDC(dc);
        HBITMAP bitmap = ::CreateCompatibleBitmap(dc, bandWidth, 14);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        RECT fill = {0, 0, bandWidth, 14};
        ::FillRect(memory, &fill, brush);
        ::BitBlt(dc, 2, y, bandWidth, 14, memory, 0, 0, SRCINVERT);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::DeleteObject(brush);
    }
    ::SetROP2(dc, oldRop);
}

}  // namespace units::panels

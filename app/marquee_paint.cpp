// The marquee's painting: the header of the four-line layout, the information items and the quotes,
// double-buffered.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/marquee_wnd.h"
#include "core/logic/app_state.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

namespace {

// Colour-scheme slots of the quote colours.
constexpr int kSlotBackground = 0;
// Slots are indexes into ColorScheme::colors. The header of the four-line layout uses fixed
// colours instead, because it is drawn on the button-face background.
constexpr int kSlotText = 9;
constexpr int kSlotRising = 26;
constexpr int kSlotFalling = 27;
constexpr int kSlotLevel = 28;
constexpr int kSlotName = 29;
constexpr int kSlotVolume = 30;
constexpr int kSlotOther = 31;
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

void DrawText(HDC dc, int x, int y, COLORREF colour, const char* text)
{
    ::SetTextColor(dc, colour);
    ::TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

void VerticalLine(HDC dc, int x, int top, int bottom, COLORREF colour)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x, top, nullptr);
    ::LineTo(dc, x, bottom);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// Returns true only when the table exists, the index yields a record and that record has a quote.
// *stock may be set to null or to a record even when the result is false, so callers use the
// outputs only after true.
bool CurrentQuote(int stockIndex, STOCKRECORD** stock, QUOTERECORD* quote)
{
    if (!g_StockData) return false;
    *stock = g_StockData->GetStockByIndex(stockIndex);
    return *stock && g_StockData->GetStockQuote(*stock, quote) != 0;
}

}  // namespace

HFONT CreateMarqueeItemFont()
{
    // The caller owns the font and must delete it. ComputePositions measures with this font and
    // PaintInfoItems draws with it, so a change here moves both together.
    return ::CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
}

// Everything is drawn into a memory bitmap and copied to the window by one BitBlt. OnEraseBkgnd
// erases nothing, so this method must fill the whole client area itself.
void CMovingInfoWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC target = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HDC dc = ::CreateCompatibleDC(target);
    // The bitmap is made from the window's DC, since a new memory DC is monochrome until a colour
    // bitmap is selected. The old bitmap goes back in before this one is deleted, because a
    // selected bitmap cannot be freed.
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    ::SetBkMode(dc, TRANSPARENT);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));

    const bool online = m_state.quoteHostOnline;
    HBRUSH area = ::CreateSolidBrush(online ? colors.colors[kSlotBackground] : kGrey);
    // With four lines the rows scroll and m_layout.scroll holds the header; with one line
    // m_layout.scroll itself scrolls.
    const MarqueeRect& scrollArea = m_multiLine ? m_layout.rows : m_layout.scroll;
    RECT areaRect{scrollArea.left, scrollArea.top, scrollArea.right, scrollArea.bottom};
    ::FillRect(dc, &areaRect, area);
    ::DeleteObject(area);
    if (m_multiLine) PaintHeader(dc);

    // Items partly outside the area are still drawn whole, so the clip region cuts them at its
    // edges. SelectClipRgn works on a copy, and the clip is lifted again before the edge lines are
    // drawn.
    HRGN clip = ::CreateRectRgn(areaRect.left, areaRect.top, areaRect.right, areaRect.bottom);
    ::SelectClipRgn(dc, clip);
    if (m_showInfo)
        PaintInfoItems(dc, scrollArea, m_multiLine);
    else
        PaintQuotes(dc, scrollArea, m_multiLine);
    ::SelectClipRgn(dc, nullptr);
    ::DeleteObject(clip);

    VerticalLine(dc, 0, 0, client.bottom, RGB(255, 255, 255));
    VerticalLine(dc, 1, 0, client.bottom, kGrey);
    ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::EndPaint(m_hWnd, &ps);
}

void CMovingInfoWnd::PaintHeader(HDC dc)
{
    HFONT bold = ::CreateFontA(12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = ::SelectObject(dc, bold);
    // Centres the 12-pixel text in the line: a line height of 14 gives y = 1.
    const int y = (m_lineHeight - 12) / 2;
    DrawText(dc, 4, y, m_state.quoteHostOnline ? RGB(0, 0, 255) : RGB(0x78, 0x78, 0x78), sysMark.c_str());
    ::SelectObject(dc, old);
    ::DeleteObject(bold);
    // This font belongs to the dialog, so it is only selected and put back, never deleted like the
    // bold one.
    HGDIOBJ font = ::SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    // PaintIndex starts its last column 104 pixels right of the label, here at 174, which leaves
    // 60 pixels before the second index at 234.
    PaintIndex(dc, "999999", 1, 70, "沪 ");
    PaintIndex(dc, "399001", 0, 234, "深 ");
    ::SelectObject(dc, font);
    VerticalLine(dc, 389, 0, m_lineHeight, RGB(255, 255, 255));
    VerticalLine(dc, 391, 0, m_lineHeight, kGrey);
}

// The label is drawn before the quote is looked up, so it stays visible when there is no table or
// no quote.
void CMovingInfoWnd::PaintIndex(HDC dc, const char* code, int market, int labelX, const char* label)
{
    const int y = 1;
    DrawText(dc, labelX, y, RGB(0, 0, 0), label);
    QUOTERECORD q{};
    if (!g_StockData || !g_StockData->GetStockQuoteByCode(&q, code, market)) return;
    const float change = q.last - q.prevClose;
    // A change within 0.0001 of zero counts as none and is black, so float rounding does not
    // colour an unchanged index.
    const COLORREF colour = change > 0.0001f ? RGB(0xC0, 0, 0) : change < -0.0001f ? RGB(0, 0x80, 0) : RGB(0, 0, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", q.last);
    DrawText(dc, labelX + 14, y, colour, text);
    std::snprintf(text, sizeof text, "%.2f", change);
    DrawText(dc, labelX + 62, y, colour, text);
    // The unit 亿 is 100,000,000, so an amount of 345,600,000,000 is shown as 3456亿.
    std::snprintf(text, sizeof text, "%.0f亿", q.amount / 100000000.0f);
    DrawText(dc, labelX + 104, y, RGB(0, 0, 0x80), text);
}

void CMovingInfoWnd::PaintInfoItems(HDC dc, const MarqueeRect& area, bool vertical)
{
    HFONT font = CreateMarqueeItemFont();
    HGDIOBJ old = ::SelectObject(dc, font);
    const std::vector<ItemSpan>& spans = m_scroller.Spans();
    const int offset = m_scroller.Offset();
    const int extent = vertical ? area.Height() : area.Width();
    // The owner can refill items between a layout and a paint, so the loop stops at the shorter of
    // the two lists.
    for (size_t k = 0; k < spans.size() && k < items.size(); ++k) {
        // Spans are half-open. With offset 100 and extent 300, a span of 40 to 100 is skipped, and
        // one of 399 to 450 is painted and clipped.
        if (spans[k].end <= offset || spans[k].start >= offset + extent) continue;
        // Painting is what reports items to the scroller, so an item skipped above is not
        // reported.
        m_scroller.NotePainted(static_cast<int>(k), vertical);
        // The horizontal text must come from the same HorizontalItemText call that
        // ComputePositions measured, or the text would not fit its span.
        const std::string text = vertical ? std::string(items[k].text) : HorizontalItemText(items[k].text);
        // Content position becomes window position: with area.left 10, a span starting at 200 and
        // offset 150, the text starts at x = 60.
        const int x = vertical ? area.left + 8 : area.left + spans[k].start - offset;
        const int y = vertical ? area.top + spans[k].start - offset : area.top + (m_lineHeight - 16) / 2;
        DrawText(dc, x, y, colors.colors[kSlotText], text.c_str());
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

void CMovingInfoWnd::PaintQuotes(HDC dc, const MarqueeRect& area, bool vertical)
{
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    const std::vector<ItemSpan>& spans = m_scroller.Spans();
    const int offset = m_scroller.Offset();
    const int extent = vertical ? area.Height() : area.Width();
    // ComputePositions builds m_quoteStocks and the spans together, so index k names the same
    // stock in both.
    for (size_t k = 0; k < spans.size() && k < m_quoteStocks.size(); ++k) {
        if (spans[k].end <= offset || spans[k].start >= offset + extent) continue;
        m_scroller.NotePainted(static_cast<int>(k), vertical);
        const int x = vertical ? area.left : area.left + spans[k].start - offset;
        const int y = vertical ? area.top + spans[k].start - offset : area.top + 1;
        PaintQuote(dc, m_quoteStocks[k], x, y, vertical);
    }
    ::SelectObject(dc, old);
}

// Draws the columns from left to right and stops early when data is missing: nothing without a
// quote, the name alone without a last price, and no turnover or volume ratio for an index.
void CMovingInfoWnd::PaintQuote(HDC dc, int stockIndex, int x, int y, bool multiLineColumns)
{
    STOCKRECORD* stock = nullptr;
    QUOTERECORD q{};
    if (!CurrentQuote(stockIndex, &stock, &q)) return;
    // Columns: name, price, change, change %, volume, turnover, volume ratio.
    static const int kSingle[7] = {1, 60, 120, 165, 225, 285, 325};
    // The code printed before the name needs room, so the middle columns lie 50 pixels further
    // right than in kSingle and the last one 60.
    static const int kMulti[7] = {1, 110, 170, 215, 275, 335, 385};
    const int* col = multiLineColumns ? kMulti : kSingle;
    const COLORREF* c = colors.colors;
    char text[64];
    if (multiLineColumns)
        std::snprintf(text, sizeof text, "%6s %8s", stock->code, stock->name);
    else
        std::snprintf(text, sizeof text, "%8s", stock->name);
    DrawText(dc, x + col[0], y, c[kSlotName], text);
    if (q.last <= 0.0001f) return;
    // Without a previous close the change is taken as 0, so the price gets the level colour
    // instead of counting as a rise by its full value.
    const float change = q.prevClose > 0.0001f ? q.last - q.prevClose : 0;
    const COLORREF priceColour = change > 0.0001f    ? c[kSlotRising]
                                 : change < -0.0001f ? c[kSlotFalling]
                                                     : c[kSlotLevel];
    std::snprintf(text, sizeof text, "%.2f", q.last);
    DrawText(dc, x + col[1], y, priceColour, text);
    std::snprintf(text, sizeof text, "%.2f", change);
    DrawText(dc, x + col[2], y, priceColour, text);
    if (q.prevClose > 0.0001f) {
        // A last price of 10.50 after a close of 10.00 gives 100 * 0.50 / 10.00, shown as 5.00%.
        std::snprintf(text, sizeof text, "%.2f%%", 100.0f * change / q.prevClose);
        DrawText(dc, x + col[3], y, priceColour, text);
    }
    const bool index = IsIndexStock(stock) != 0;
    // The figure is right-aligned in a 60-pixel cell, and DT_NOCLIP lets a longer one run out to
    // the left. An index shows its amount in ten thousands here, other stocks their volume.
    RECT cell{x + col[4], y, x + col[4] + 60, y + m_lineHeight};
    if (index)
        std::snprintf(text, sizeof text, "%.0f", q.amount / 10000.0f);
    else
        std::snprintf(text, sizeof text, "%u", q.volume);
    ::SetTextColor(dc, c[kSlotVolume]);
    ::DrawTextA(dc, text, -1, &cell, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
    if (index) return;
    if (stock->LTAG > 1) {
        // Volume 20000, unit 100 and LTAG 10000 give 2000000 / 1000000, shown as 2.00%. The result
        // is a percentage when LTAG counts in ten thousands. The test above also keeps the divisor
        // from being zero.
        std::snprintf(text, sizeof text, "%9.2f%%", q.volume * stock->unit / (stock->LTAG * 100.0f));
        DrawText(dc, x + col[5], y, c[kSlotOther], text);
    }
    SessionTable sessions;
    GetSessionTable(stock->market, &sessions);
    const int minutes = GetTradeMinutesNow(sessions);
    if (minutes > 0 && stock->hostValue > 0) {
        // Average volume per traded minute divided by hostValue: 240000 over 120 minutes with
        // hostValue 1000 gives 2.00. The cast avoids integer division, and the test above rules
        // out zero divisors.
        std::snprintf(text, sizeof text, "%9.2f", static_cast<double>(q.volume) / minutes / stock->hostValue);
        DrawText(dc, x + col[6], y, c[kSlotOther], text);
    }
}

// The K-line unit's picture: the panes with their frames, the bars of pane 0 as candles (overlaid series
// as close lines), the indicator lines of every pane and a title line, drawn off screen and copied into
// the unit's rectangle in one piece.
#include "units/kline/fxt_unit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "libs/ZCalc/calc_records.h"

namespace units {

namespace {

constexpr COLORREF kUpColour = RGB(255, 50, 50);
constexpr COLORREF kDownColour = RGB(84, 255, 255);
constexpr COLORREF kLineColours[] = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0),
                                     RGB(128, 128, 255), RGB(255, 128, 0)};
const char* const kPeriodNames[12] = {"5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线",
                                      "月线", "1分钟", "多分钟", "多日", "季线", "年线"};

class OffScreen {
public:
    OffScreen(HWND window, int width, int height) : m_window(window), m_width(width), m_height(height) {
        m_screen = ::GetDC(window);
        m_dc = ::CreateCompatibleDC(m_screen);
        m_bitmap = ::CreateCompatibleBitmap(m_screen, width, height);
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~OffScreen() {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
        ::ReleaseDC(m_window, m_screen);
    }
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;
    HDC Dc() const { return m_dc; }
    void CopyTo(int x, int y) const { ::BitBlt(m_screen, x, y, m_width, m_height, m_dc, 0, 0, SRCCOPY); }

private:
    HWND m_window;
    int m_width, m_height;
    HDC m_screen = nullptr;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

void Fill(HDC dc, RECT r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

void Frame(HDC dc, RECT r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FrameRect(dc, &r, brush);
    ::DeleteObject(brush);
}

}  // namespace

void CFxtUnit::PaintEmpty() {
    if (host == nullptr || local.right <= 0 || local.bottom <= 0 || !::IsWindow(host->HostWindow())) return;
    OffScreen picture(host->HostWindow(), local.right, local.bottom);
    Fill(picture.Dc(), local, host->BackColor());
    Frame(picture.Dc(), local, host->FrameColor());
    picture.CopyTo(area.left, area.top);
}

void CFxtUnit::Paint() {
    if (host == nullptr || local.right <= 0 || local.bottom <= 0 || !::IsWindow(host->HostWindow())) return;
    if (m_panMode) return;
    if (m_layoutStale) {
        LayoutPanes();
        m_layoutStale = 0;
    }
    LayoutBars(1, 1);
    OffScreen picture(host->HostWindow(), local.right, local.bottom);
    HDC dc = picture.Dc();
    Fill(dc, local, host->BackColor());
    ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const ChartRect chart = ChartArea();
    const COLORREF frame = host->FrameColor();
    for (int p = 0; p < m_paneCount; ++p) {
        const ChartPane& pane = m_panes[p];
        Frame(dc, RECT{chart.left, pane.rect.top, chart.right + 1, pane.rect.bottom + 1}, frame);
    }
    Line(dc, chart.right, 0, chart.right, local.bottom, frame);

    const BARRECORD* bars = MainBars();
    const int* x = BarXView();
    const int body = std::max(1, static_cast<int>(m_barBody));
    if (bars != nullptr && x != nullptr && m_barCount > 0) {
        for (int i = 0; i < m_visibleCount && m_firstVisible + i < m_barCount; ++i) {
            const BARRECORD& b = bars[m_firstVisible + i];
            const int cx = chart.left + x[i];
            const COLORREF c = b.close >= b.open ? kUpColour : kDownColour;
            const int yHigh = GetYPos(0, b.high, 0), yLow = GetYPos(0, b.low, 0);
            const int yOpen = GetYPos(0, b.open, 0), yClose = GetYPos(0, b.close, 0);
            Line(dc, cx, yHigh, cx, yLow + 1, c);
            RECT candle = {cx - body / 2, std::min(yOpen, yClose), cx - body / 2 + body, std::max(yOpen, yClose) + 1};
            if (b.close >= b.open) Frame(dc, candle, c);
            else Fill(dc, candle, c);
        }
        // Overlaid series and indicator lines.
        for (int p = 0; p < m_paneCount; ++p) {
            const ChartPane& pane = m_panes[p];
            int colour = 0;
            for (int s = 0; s < pane.count; ++s) {
                const INDEXINSTANCE* in = pane.slots[s];
                if (in == nullptr || (p == 0 && s == 0)) continue;
                if (in->kind == KIND_BARS && in->bars != nullptr) {
                    int lastX = 0, lastY = 0;
                    bool have = false;
                    for (int i = 0; i < m_visibleCount && m_firstVisible + i < std::min(m_barCount, in->room); ++i) {
                        const BARRECORD& b = in->bars[m_firstVisible + i];
                        if (IsEmptyBar(b)) continue;
                        const int px = chart.left + x[i], py = GetYPos(p, b.close, s);
                        if (have) Line(dc, lastX, lastY, px, py, kLineColours[colour % 6]);
                        lastX = px;
                        lastY = py;
                        have = true;
                    }
                    ++colour;
                } else if (in->kind == KIND_INDICATOR && InstanceHasOutputs(*in)) {
                    for (int k = 0; k < in->lineCount && k < kInstanceOutputs; ++k, ++colour) {
                        int lastX = 0, lastY = 0;
                        bool have = false;
                        for (int i = 0; i < m_visibleCount && m_firstVisible + i < std::min(m_barCount, in->room); ++i) {
                            const float v = in->outputs[k][m_firstVisible + i];
                            if (IsCalcNoData(v)) {
                                have = false;
                                continue;
                            }
                            const int px = chart.left + x[i], py = GetYPos(p, v, s);
                            if (have) Line(dc, lastX, lastY, px, py, kLineColours[colour % 6]);
                            lastX = px;
                            lastY = py;
                            have = true;
                        }
                    }
                }
            }
            // The pane's legend: the names of what it shows.
            std::string legend;
            for (int s = 0; s < pane.count; ++s)
                if (pane.slots[s] != nullptr && (pane.slots[s]->kind == KIND_INDICATOR || pane.slots[s]->kind == KIND_SPECIAL))
                    legend += std::string(pane.slots[s]->name) + "  ";
            if (p == 0 && record != nullptr)
                legend = std::string(record->name, strnlen(record->name, sizeof record->name)) + "(" +
                         kPeriodNames[m_period % 12] + ")  " + legend;
            ::SetTextColor(dc, host->TextColor());
            ::TextOutA(dc, chart.left + 4, pane.rect.top + 3, legend.c_str(), static_cast<int>(legend.size()));
        }
    }
    Frame(dc, local, frame);
    ::SelectObject(dc, oldFont);
    picture.CopyTo(area.left, area.top);
}

}  // namespace units

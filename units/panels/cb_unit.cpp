/*
 * Takes the chart's bars, stock and view geometry from ChartCursorState, lets m_dist compute the
 * rows and layers for the cursor bar, and paints them through an off-screen bitmap. A publication
 * leads to Reload, which copies everything anew; a cursor move leads to OnCursor, which recomputes
 * only when the bars or the view differ from the copy. m_ready is set by Reload alone and gates
 * both computing and drawing, while m_shown remembers whose bars are held. Mode and settings are
 * read in the constructor, changed by clicks and written back in the destructor.
 */
#include "units/panels/cb_unit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "units/kline/fxt_unit.h"
#include "units/panels/cb_set_dlg.h"
#include "units/panels/panel_inputs.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

constexpr int kCbFirstIcon = 576;  // 576-578 the modes, 579 the settings
// COLORREF keeps red in the low byte, so 0x0000FF is pure red. Both tables are indexed by the
// position in the drawing order, not by the layer's own number, and DrawLayers and DrawLegend must
// agree on that.
constexpr COLORREF kCbAgoColors[kCbLayerCount] = {0x0000FF, 0x8080FF, 0x8000FF, 0x0080FF, 0x80FFFF, 0x00FFFF};
constexpr COLORREF kCbWithinColors[kCbLayerCount] = {0x800000, 0xA02800, 0xFF5050, 0xFF7878, 0xFFA0A0, 0xFF5078};

// Compares without regard to case over at most n bytes, so a code that fills its field without a
// terminator is fine. Bytes behind a common terminator do not count.
bool CbSameCode(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])),
                  y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return false;
        if (x == 0) return true;
    }
    return true;
}

int CbTrunc(double x)
{
    // Converting a double outside the int range is undefined, so large values are clamped first.
    // The negated test also catches NaN, which ends at the negative limit. Otherwise the fraction
    // is cut towards zero: 12.9 gives 12, -3.7 gives -3.
    if (!(x > -1e7 && x < 1e7)) return x > 0 ? 10000000 : -10000000;
    return static_cast<int>(x);
}

}  // namespace

CCbUnit::CCbUnit(const UNITINIT* init) : CPanelUnit(init)
{
    if (host != nullptr) {
        // A reference, so a stored mode outside 0-2 is corrected in the user settings as well as
        // here.
        int& mode = host->User().cbSwitch;
        if (mode < 0 || mode > 2) mode = 1;
        m_mode = mode;
    }
    // The unit defaults stay in force unless the file could be read.
    CbSettings s = CbSettings::UnitDefaults();
    CbSettings read;
    if (host != nullptr && LoadCbSettingsFile(SettingsPath(), &read)) {
        s = read;
        MendCbSettings(&s);
    }
    m_dist.SetSettings(s);
    LayoutButtons();
}

CCbUnit::~CCbUnit()
{
    if (host != nullptr) {
        host->User().cbSwitch = m_mode;
        SaveCbSettingsFile(SettingsPath(), m_dist.Settings());
    }
}

std::string CCbUnit::SettingsPath() const
{
    return host != nullptr ? UserFile(host->Session().State(), "cbset.dat") : std::string();
}

// Buttons are 16 pixels wide with 2 between them, counted from the right edge of the fixed width.
// At a width of 200 the modes start at 110, 128 and 146 and the settings button at 164.
void CCbUnit::LayoutButtons()
{
    const int w = m_options.fixedWidth;
    m_buttons[3] = {w - 36, 2, w - 20, 18};
    m_buttons[0] = {w - 90, 2, w - 74, 18};
    m_buttons[1] = {w - 72, 2, w - 56, 18};
    m_buttons[2] = {w - 54, 2, w - 38, 18};
}

// The chart's bars come again with its next publication.
int CCbUnit::RequestData(bool)
{
    if (record == nullptr) return 0;
    ChartBarsCleared();
    return 1;
}

void CCbUnit::ChartBarsPublished()
{
    if (record != nullptr) Reload();
}

// Only the flag drops; the copied bars stay in m_dist. Until the next Reload the panel paints just
// its background and cursor moves are ignored.
void CCbUnit::ChartBarsCleared()
{
    if (record != nullptr) m_ready = false;
}

void CCbUnit::ChartCursorMoved()
{
    if (record != nullptr) OnCursor();
}

int CCbUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_SIZE: LayoutButtons(); break;
    // Painting ends here, while size and click messages go on to the base class after the unit's
    // own handling.
    case WM_PAINT: PaintChart(); return 1;
    case WM_LBUTTONDOWN: OnClick(UnitPoint(lParam)); break;
    default: break;
    }
    return CUnitBase::ProcessMsg(message, wParam, lParam);
}

// Gives one capital figure per bar of m_dist, so the bars must be set before the call. An index
// gets the market's present circulating total at every bar; a stock's series is filled by
// AdjustPriceSeries from its bars and its LTAG.
void CCbUnit::BuildCapital(std::vector<float>* capital)
{
    const int count = m_dist.BarCount();
    capital->assign(static_cast<size_t>(count), 0.0f);
    if (host == nullptr || count == 0) return;
    CStockDataMgr& stocks = Stocks();
    if (IsIndexStock(&m_shown)) {
        const AppState& state = host->Session().State();
        const float total =
            CalcMarketTotals(stocks, market, state.capital.hongKongRate, state.capital.dollarRate).circCapital;
        std::fill(capital->begin(), capital->end(), total);
        return;
    }
    stocks.AdjustPriceSeries(&m_shown, m_dist.Bars().data(), capital->data(), count, m_shown.LTAG);
}

void CCbUnit::Reload()
{
    const ChartCursorStateRecord& s = ChartCursorState();
    // Nothing to show: both flags drop, so a later cursor move cannot draw the previous stock.
    if (s.stock == nullptr || s.bars == nullptr || s.barCount <= 0) {
        m_ready = false;
        m_hasShown = false;
        return;
    }
    m_shown = *s.stock;
    m_hasShown = true;
    // The bars are copied: the chart may free or refill its own while this unit still shows them.
    m_dist.SetBars(s.bars, s.barCount, {});
    std::vector<float> capital;
    BuildCapital(&capital);
    m_dist.SetBars(s.bars, s.barCount, std::move(capital));
    CbGeometry g;
    g.cursor = s.cursorIndex;
    g.maxY = s.maxY;
    g.minY = s.minY;
    g.cursorY = s.cursorY;
    g.closeY = s.closeY;
    g.high = s.high;
    g.low = s.low;
    m_dist.SetGeometry(g);
    // Y grows downwards, so minY, the bottom of the price band, is the larger number. With maxY 30
    // and minY 330 the levels are set up for 300 pixels.
    m_dist.SetupLevels(g.minY - g.maxY);
    // Must be set before PaintChart, which otherwise draws the background only.
    m_ready = true;
    m_dist.Compute();
    PaintChart();
}

// The bars are compared byte by byte, so a live last bar whose values changed counts as a new
// series. The counts are compared first, which keeps memcmp inside both buffers.
bool CCbUnit::SameBars() const
{
    const ChartCursorStateRecord& s = ChartCursorState();
    if (!m_hasShown || s.stock == nullptr || s.bars == nullptr || s.barCount != m_dist.BarCount()) return false;
    if (s.stock->market != m_shown.market || !CbSameCode(s.stock->code, m_shown.code, sizeof m_shown.code))
        return false;
    return std::memcmp(s.bars, m_dist.Bars().data(), sizeof(BARRECORD) * static_cast<size_t>(s.barCount)) == 0;
}

void CCbUnit::OnCursor()
{
    if (!m_ready) return;
    const ChartCursorStateRecord& s = ChartCursorState();
    // Other bars (another stock, a longer series, a live last bar that moved on) are a new series.
    if (!SameBars()) {
        Reload();
        return;
    }
    CbGeometry g = m_dist.Geometry();
    // The heights of the cursor and the close are left out, since they only affect the drawing.
    // Moving the cursor up and down within one bar therefore repaints without a new computation.
    const bool sameView = s.maxY == g.maxY && s.minY == g.minY && s.cursorIndex == g.cursor &&
                          std::fabs(s.high - g.high) < 0.0001 && std::fabs(s.low - g.low) < 0.0001;
    g.cursorY = s.cursorY;
    g.closeY = s.closeY;
    if (!sameView) {
        g.cursor = s.cursorIndex;
        g.maxY = s.maxY;
        g.minY = s.minY;
        g.high = s.high;
        g.low = s.low;
        m_dist.SetGeometry(g);
        // Results of the old bar or scale are dropped before the new ones are computed.
        m_dist.ClearLayersAndRows();
        m_dist.Compute();
    } else {
        m_dist.SetGeometry(g);
    }
    PaintChart();
}

// The settings button is tested first, then the three modes. A cancelled dialog changes nothing. A
// change made while no bars are ready is stored, and the computation waits for the next Reload.
void CCbUnit::OnClick(POINT p)
{
    if (::PtInRect(&m_buttons[3], p)) {
        CCbSetDlg dlg(SettingsPath(), nullptr);
        if (dlg.DoModal() != IDOK) return;
        m_dist.SetSettings(dlg.m_record);
        m_dist.ClearLayersAndRows();
        if (m_ready) m_dist.Compute();
        PaintChart();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (!::PtInRect(&m_buttons[i], p)) continue;
        m_mode = i;
        m_dist.ClearLayersAndRows();
        if (m_ready) m_dist.Compute();
        PaintChart();
        return;
    }
}

// Draws the whole panel in its own coordinates into a memory bitmap and copies it to the screen in
// one step, which avoids flicker. The copy lands one pixel to the right of the area's left edge.
void CCbUnit::PaintChart()
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0) return;
    ++m_repaints;
    HWND wnd = host->HostWindow();
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr) return;
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, local.right, local.bottom);
    // Kept to be selected back before the bitmap is deleted, because GDI does not delete a bitmap
    // that is still selected into a device context.
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    {
        CDC dc;
        dc.Attach(memory);
        g_DrawTools.FillBarRect(&dc, local, 6);
        if (m_ready) {
            ::SetBkMode(memory, TRANSPARENT);
            CFont* oldFont = g_DrawTools.SelectFont(&dc, 1);
            CPen* oldPen = g_DrawTools.SelectPen(&dc, 0);
            DrawLine(&dc, 0, 0, 0, local.bottom);
            if (m_options.leftHqInfo && flag == 0) DrawLine(&dc, local.right - 1, 0, local.right - 1, local.bottom);
            if (m_hasShown) Draw(dc);
            if (oldPen != nullptr) g_DrawTools.SelectPenObject(&dc, oldPen);
            if (oldFont != nullptr) g_DrawTools.SelectFontObject(&dc, oldFont);
        }
        // The wrapper lets go of the context before its scope ends, as this method created it and
        // deletes it below.
        dc.Detach();
    }
    ::BitBlt(screen, area.left + 1, area.top, local.right, local.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, screen);
}

void CCbUnit::Draw(CDC& dc)
{
    if (m_dist.BarCount() > 0) DrawDistribution(dc);
    // One byte longer than the field, so a code that fills it still ends in a zero.
    char code[sizeof m_shown.code + 1] = {};
    std::memcpy(code, m_shown.code, sizeof m_shown.code);
    g_DrawTools.TextOutFmt(&dc, 2, 2, Scheme(kRoleTitle), "%6s", code);
    DrawButtons(dc);
}

void CCbUnit::DrawButtons(CDC& dc)
{
    for (int i = 0; i < 4; ++i) {
        const RECT& r = m_buttons[i];
        // Shared icons belong to the system and must not be destroyed here, so loading them on
        // every paint leaks nothing.
        HICON icon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kCbFirstIcon + i),
                                                     IMAGE_ICON, 16, 16, LR_SHARED));
        if (icon != nullptr) {
            ::DrawIconEx(dc.GetSafeHdc(), r.left, r.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
        } else {
            // A program without the icons shows the buttons as small labelled boxes.
            g_DrawTools.DrawFrameRectEx(&dc, r, Scheme(kRoleText), PS_SOLID, 1);
            g_DrawTools.TextOutFmt(&dc, r.left + 4, r.top + 1, Scheme(kRoleText), "%s",
                                   i == 3   ? "S"
                                   : i == 0 ? "0"
                                   : i == 1 ? "1"
                                            : "2");
        }
        // The mode stays within 0-2, so the settings button, index 3, never gets the outline.
        if (i == m_mode) {
            const RECT outline = {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
            g_DrawTools.DrawFrameRectEx(&dc, outline, Scheme(kRoleUp), PS_SOLID, 1);
        }
    }
}

// Turns a row number into a panel y, counting up from the bottom of the band. With minY 330, the
// area's top at 30, a price step of 0.05 and 20 pixels per price unit, row 100 lies at 330 - 30 -
// 100 = 200.
int CCbUnit::RowY(int row, double perPrice) const
{
    const CbGeometry& g = m_dist.Geometry();
    return CbTrunc(g.minY - area.top - row * m_dist.PriceStep() * perPrice);
}

void CCbUnit::DrawDistribution(CDC& dc)
{
    const CbGeometry& g = m_dist.Geometry();
    // The cursor indexes the bars and the capital below and in DrawStatistics, so it has to lie
    // inside the series. Bar 0 is left out as well.
    if (!m_ready || g.cursor <= 0 || g.cursor >= m_dist.BarCount()) return;
    const int w = local.right - 2;
    const RECT band = {1, g.maxY - area.top, w + 1, g.minY - area.top};
    ::SetBkColor(dc.GetSafeHdc(), Scheme(0));
    ::ExtTextOutA(dc.GetSafeHdc(), 0, 0, ETO_OPAQUE, &band, nullptr, 0, nullptr);
    double perPrice = 0;
    const bool scaled = m_dist.PixelsPerPrice(&perPrice);
    const double maxRow = m_dist.MaxRow();
    // maxRow is a divisor here and in DrawLayers, so a nearly empty distribution draws no rows.
    // The legend and the statistics still appear.
    if (scaled && maxRow >= 0.0001 && m_dist.Capital()[g.cursor] >= 0.0001f) {
        const int rows = m_dist.RowCount();
        const std::vector<double>& values = m_dist.Rows();
        const int closeY = g.closeY - area.top;
        HDC hdc = dc.GetSafeHdc();
        // One-pixel rows as rectangles (a solid line from x = 0 to its length): two brushes for the whole band.
        HBRUSH held = ::CreateSolidBrush(Scheme(12));
        HBRUSH profit = ::CreateSolidBrush(Scheme(13));
        // With split set, rows below the close, which have the larger y, take the second brush;
        // the others keep the first.
        auto rowsIn = [&](bool split) {
            for (int r = 0; r < rows; ++r) {
                if (values[r] < 0.0001) continue;
                const int y = RowY(r, perPrice);
                // Lengths are scaled so that the fullest row spans w: a value of 30 with a maximum
                // of 60 and w of 200 gives 100 pixels. FillRect leaves out the bottom edge, hence
                // y + 1 for one pixel.
                const RECT line = {0, y, CbTrunc(values[r] * w / maxRow), y + 1};
                ::FillRect(hdc, &line, split && y > closeY ? profit : held);
            }
        };
        if (m_mode == 0) {
            if (local.bottom > 19) {
                rowsIn(true);
                const int cy = g.cursorY - area.top;
                g_DrawTools.DrawLineEx(&dc, 0, cy, w, cy, Scheme(kRoleLevel), PS_SOLID, 1);
            }
        } else {
            rowsIn(false);
            DrawLayers(dc, w, perPrice);
        }
        ::DeleteObject(held);
        ::DeleteObject(profit);
    }
    if (m_mode != 0) DrawLegend(dc);
    DrawStatistics(dc);
}

// Draws each layer as a filled outline whose left side is the panel's edge. Layers are painted in
// the order m_dist gives, so later ones cover earlier ones. The caller has made sure that the
// largest row is not zero.
void CCbUnit::DrawLayers(CDC& dc, int width, double perPrice)
{
    const CbGeometry& g = m_dist.Geometry();
    const int rows = m_dist.RowCount();
    const double maxRow = m_dist.MaxRow();
    const bool ago = m_mode == 1;
    const auto& order = ago ? m_dist.AgoOrder() : m_dist.WithinOrder();
    std::vector<POINT> points;
    points.reserve(400);
    HDC hdc = dc.GetSafeHdc();
    const int oldFill = ::SetPolyFillMode(hdc, WINDING);
    HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = ::SelectObject(hdc, white);
    for (int n = 0; n < kCbLayerCount; ++n) {
        const CbLayer& layer = ago ? m_dist.AgoLayer(order[n]) : m_dist.WithinLayer(order[n]);
        // Zero days marks an unused layer. The other test needs more bars before the cursor than
        // the layer has days: 60 days are skipped at bar 60 and drawn at bar 61.
        if (layer.days == 0 || layer.days >= g.cursor) continue;
        points.clear();
        auto length = [&](int r) { return CbTrunc(layer.rows[r] * width / maxRow); };
        bool started = false;
        for (int r = 0; r < rows; ++r) {
            const int len = length(r);
            if (len <= 0) continue;
            if (!started) {
                // The lowest filled row opens the outline at the left edge, one row further down,
                // or just under the band when it is row 0.
                points.push_back({0, r == 0 ? g.minY - area.top + 1 : RowY(r - 1, perPrice)});
                started = true;
            } else {
                points.push_back({len, RowY(r, perPrice)});
            }
        }
        // Looks from the top for the highest filled row and closes the outline at the left edge
        // one row above it, or at the band's top for the last row.
        for (int r = rows - 1; r >= 0 && started; --r) {
            if (length(r) <= 0) continue;
            points.push_back({0, r == rows - 1 ? g.maxY - area.top : RowY(r + 1, perPrice)});
            break;
        }
        // A single filled row yields only the opening and the closing point, which enclose no
        // area.
        if (points.size() < 3) continue;
        HBRUSH brush = ::CreateSolidBrush(ago ? kCbAgoColors[n] : kCbWithinColors[n]);
        HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
        ::Polygon(hdc, points.data(), static_cast<int>(points.size()));
        ::SelectObject(hdc, oldBrush);
        ::DeleteObject(brush);
    }
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(white);
    ::SetPolyFillMode(hdc, oldFill);
}

void CCbUnit::DrawLegend(CDC& dc)
{
    const int y0 = local.bottom - 100;
    const bool ago = m_mode == 1;
    const auto& order = ago ? m_dist.AgoOrder() : m_dist.WithinOrder();
    for (int n = 0; n < kCbLayerCount; ++n) {
        // Boxes are stacked upwards from n = 0, and in mode 1 the order is reversed, so the lowest
        // box shows position 5. At a panel height of 400 the lowest spans 283 to 300 and the sixth
        // 198 to 215.
        const int position = ago ? 5 - n : n;
        const CbLayer& layer = ago ? m_dist.AgoLayer(order[position]) : m_dist.WithinLayer(order[position]);
        // The box place depends on n, so an unused layer leaves a gap instead of moving the others
        // down.
        if (layer.days == 0) continue;
        const RECT box = {local.right - 130, y0 - 17 * (n + 1), local.right - 4, y0 - 17 * n};
        HBRUSH brush = ::CreateSolidBrush(ago ? kCbAgoColors[position] : kCbWithinColors[position]);
        ::FillRect(dc.GetSafeHdc(), &box, brush);
        ::DeleteObject(brush);
        g_DrawTools.TextOutFmt(&dc, box.left + 6, box.top, Scheme(0), ago ? "%d日前成本%.1f%%" : "%d日内成本%.1f%%",
                               layer.days, layer.share * 100);
    }
}

// Relies on DrawDistribution having checked the cursor index. The text block takes the lowest 100
// pixels, one line every 17, and values start behind the measured width of their label.
void CCbUnit::DrawStatistics(CDC& dc)
{
    const CbGeometry& g = m_dist.Geometry();
    const CbStatistics& s = m_dist.Stats();
    const int y0 = local.bottom - 100, width = local.right;
    const COLORREF text = Scheme(kRoleText);
    CDrawTools& t = g_DrawTools;
    // The date is one decimal number, year * 10000 + month * 100 + day, so last digits of 1231
    // split into month 12 and day 31.
    const int date = m_dist.Bars()[g.cursor].date;
    CSize extent = t.TextOutFmt(&dc, 4, y0, text, "%s", "成本分布,日期: ");
    t.TextOutFmt(&dc, 4 + extent.cx + 10, y0, text, "%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100);
    extent = t.TextOutFmt(&dc, 4, y0 + 17, text, "%s", "获利比例:");
    const int left = 4 + extent.cx + 10;
    t.DrawFrameEx(&dc, left, y0 + 17, width - 8, y0 + 33, Scheme(12), PS_SOLID, 1);
    const int filled = CbTrunc((width - extent.cx - 18) * s.profitRatio);
    if (filled > 0) t.DrawFrameEx(&dc, left, y0 + 17, left + filled, y0 + 33, Scheme(13), PS_SOLID, 1);
    t.TextOutFmt(&dc, (width + extent.cx + 2) / 2 - 14, y0 + 17, text, "%3.1f%%", s.profitRatio * 100);
    // Read from the chart at paint time, since the copied geometry holds the cursor's pixel height
    // but not its price.
    const double cursorPrice = ChartCursorState().cursorPrice;
    extent = t.TextOutFmt(&dc, 4, y0 + 34, text, "%.2f处获利盘:", cursorPrice);
    t.TextOutFmt(&dc, 4 + extent.cx + 10, y0 + 34, text, "%.2f%%", m_dist.ProfitAtPrice(cursorPrice) * 100);
    t.TextOutFmt(&dc, 4, y0 + 51, text, "平均成本:  %.2f元", s.averageCost);
    t.TextOutFmt(&dc, 4, y0 + 68, text, "90%%成本%.2f-%.2f集中%.1f%%", s.low90, s.high90, s.concentration90);
    t.TextOutFmt(&dc, 4, y0 + 85, text, "70%%成本%.2f-%.2f集中%.1f%%", s.low70, s.high70, s.concentration70);
}

}  // namespace units::panels

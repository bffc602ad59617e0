// The K-line painter gathers the shapes of bars narrower than a few pixels by pixel column (wicks, thin bodies,
// volume, colour and plain sticks) and sets what shows of them: its picture is the picture of the painter that
// draws every shape by its own calls in turn, pixel for pixel. Over several stocks, windows of bars, periods,
// adjustments, bar styles and indicator kinds; into a device bitmap (the shapes drawn by GDI) and a DIB section
// (set straight into its pixels), unclipped, clipped to a rectangle, clipped to two and with its origin moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "tests/app/window_capture.h"
#include "tests/units/fxt_unit_harness.h"
#include "ui/glyph_atlas.h"
#include "units/kline/fxt_painter.h"

namespace {

using namespace units;
using namespace kline_test;

CWinApp theApp("K线窄柱测试");

constexpr int kDayBars = 700;
constexpr int kWidth = 420, kHeight = 420;

// A picture to paint into: a device bitmap like the screen's or a 32-bit top-down DIB section.
class Picture {
public:
    Picture(bool dib, int width, int height) : m_width(width), m_height(height)
    {
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        m_bitmap =
            dib ? CreateTopDownDib(m_dc, width, height, &m_bits) : ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_dc, m_bitmap);
        CDC dc;
        dc.Attach(m_dc);
        g_DrawTools.FillSolid(&dc, 0, 0, width, height, RGB(1, 2, 3));
        dc.Detach();
    }
    ~Picture()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    HDC Dc() const { return m_dc; }
    // The pixels as 32-bit rows from the top, read the same way from either kind.
    std::vector<uint32_t> Pixels() const
    {
        ::GdiFlush();
        std::vector<uint32_t> out(static_cast<size_t>(m_width) * m_height);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // GetDIBits reads a bitmap no DC holds.
        ::SelectObject(m_dc, m_old);
        ::GetDIBits(m_dc, m_bitmap, 0, static_cast<UINT>(m_height), out.data(), &info, DIB_RGB_COLORS);
        ::SelectObject(m_dc, m_bitmap);
        return out;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

// What is drawn of a pane into a DC whose origin is the painter's.
using PaneDraw = std::function<void(CFxtPainter&, CDC*, int pane)>;

class NarrowBars : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        for (int i = 0; i < kFavUseZbCount; ++i)
            std::snprintf(user.favUseZb[i], sizeof user.favUseZb[i], "%s", kFavUseZbNames[i]);
        for (int i = 0; i < kOftenUseZbCount; ++i)
            std::snprintf(user.oftenUseZb[i], sizeof user.oftenUseZb[i], "%s", kOftenUseZbNames[i]);
        user.zbWinNum = 3;
        view = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell},
                             ComView2Options{market.UserPath()}, layoutShell);
        frame = MakeTestFrame(view, 600, 500, "K线");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
        CFxtUnit::SetRememberedVisibleCount(130);
        SetChartValueAxisWidth(kValueAxisWidth);
        AppState& state = market.Session().State();
        state.closedDayFlag = false;
        state.capital.adjustType = 0;
        stock = market.FirstStock(1);
        ASSERT_GE(stock, 0);
        UNITINIT init{view, 0, &table, 9, FXT_UNIT, FXT_BIG, 1};
        unit = std::make_unique<CFxtUnit>(&init);
        unit->ProcessMsg(WM_SIZE, 0, kWidth | kHeight << 16);
        unit->SetStock(stock);
        unit->RequestData();
        ASSERT_TRUE(unit->Loaded());
        ASSERT_EQ(unit->PaneCount(), 3);
        state.dataDate = unit->Bars()[unit->HeldBars() - 1].date;
        facts.stockName = "narrow";
    }
    void TearDown() override
    {
        unit.reset();
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
        SetChartValueAxisWidth(kValueAxisWidth);
    }

    // All held bars shown (several a pixel column).
    void ShowAll()
    {
        while (unit->m_visibleCount < unit->HeldBars() && unit->m_zoomCount < 4 * kDayBars)
            unit->ProcessMsg(WM_KEYDOWN, VK_DOWN, 0);
    }
    void Add(int pane, uint8_t kind, const char* name)
    {
        INDEXINSTANCE* p = unit->AddIndexByName(kind, name, -1);
        ASSERT_NE(p, nullptr) << name;
        unit->m_panes[pane].slots[unit->m_panes[pane].count++] = p;
        unit->AllocOutputs(p, unit->HeldBars());
        unit->CalcIndexes();
    }
    // A paint of the chart laid out as the unit lays it out, by one painter or the other. `draw` paints into
    // the DC with the painter made for it.
    std::vector<uint32_t> Paint(bool oneByOne, bool dib, const std::function<void(CFxtPainter&, CDC*)>& draw)
    {
        unit->SetChartArea(ChartRect{0, 0, kWidth, kHeight});
        unit->LayoutPanes();
        unit->LayoutBars(1, 1);
        FxtPaintState state;
        CFxtPainter painter(*unit, g_DrawTools, state, facts);
        painter.CalcGridSteps();
        painter.DrawShapesOneByOne(oneByOne);
        Picture picture(dib, kWidth, kHeight);
        CDC dc;
        dc.Attach(picture.Dc());
        ::SetBkMode(dc.m_hDC, TRANSPARENT);
        draw(painter, &dc);
        dc.Detach();
        return picture.Pixels();
    }
    // The two painters' pictures of `what`, compared in each target: the whole chart, and each pane's body
    // (or `body` when given) drawn straight into the picture, unclipped, clipped and moved.
    void ExpectSamePixels(const std::string& what, PaneDraw body = nullptr)
    {
        const bool whole = !body;
        if (!body) body = [](CFxtPainter& p, CDC* dc, int pane) { p.DrawPaneBody(dc, pane); };
        const ChartPane* panes = unit->m_panes;
        const int paneCount = unit->m_paneCount;
        const struct {
            const char* name;
            std::function<void(CFxtPainter&, CDC*)> draw;
        } ways[] = {
            {"whole chart", [&](CFxtPainter& p, CDC* dc) { p.Paint(dc); }},
            {"pane bodies",
             [&](CFxtPainter& p, CDC* dc) {
                 for (int k = 0; k < paneCount; ++k) body(p, dc, k);
             }},
            {"pane bodies in a rectangle",
             [&](CFxtPainter& p, CDC* dc) {
                 ::IntersectClipRect(dc->m_hDC, kWidth / 3, 40, kWidth - 70, kHeight - 50);
                 for (int k = 0; k < paneCount; ++k) body(p, dc, k);
             }},
            {"pane bodies in two rectangles",
             [&](CFxtPainter& p, CDC* dc) {
                 HRGN a = ::CreateRectRgn(10, 20, kWidth / 2, kHeight / 2);
                 HRGN b = ::CreateRectRgn(kWidth / 3, kHeight / 3, kWidth - 30, kHeight - 20);
                 ::CombineRgn(a, a, b, RGN_OR);
                 ::SelectClipRgn(dc->m_hDC, a);
                 ::DeleteObject(a);
                 ::DeleteObject(b);
                 for (int k = 0; k < paneCount; ++k) body(p, dc, k);
             }},
            {"pane bodies moved",
             [&](CFxtPainter& p, CDC* dc) {
                 for (int k = 0; k < paneCount; ++k) {
                     ::SetViewportOrgEx(dc->m_hDC, panes[k].rect.left + 1, panes[k].rect.top, nullptr);
                     p.SetOrigin(panes[k].rect.left + 1, panes[k].rect.top);
                     body(p, dc, k);
                 }
             }},
        };
        for (const auto& way : ways) {
            if (!whole && &way == &ways[0]) continue;
            for (bool dib : {false, true}) {
                SCOPED_TRACE(what + ", " + way.name + (dib ? " into a DIB section" : " into a device bitmap"));
                const std::vector<uint32_t> one = Paint(true, dib, way.draw);
                const std::vector<uint32_t> gathered = Paint(false, dib, way.draw);
                ASSERT_EQ(one.size(), gathered.size());
                size_t differ = 0, first = 0, drawn = 0;
                for (size_t i = 0; i < one.size(); ++i) {
                    if ((one[i] & 0xFFFFFF) != 0x010203) ++drawn;
                    if (one[i] != gathered[i] && differ++ == 0) first = i;
                }
                EXPECT_EQ(differ, 0u) << "first at " << first % kWidth << "," << first / kWidth;
                // Something was drawn to compare.
                EXPECT_GT(drawn, 500u);
            }
        }
    }

    KLineMarket market{kDayBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    UnitTable table;
    CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CFxtUnit> unit;
    int stock = -1;
    FxtPaintFacts facts;
};

// The windows of bars, one change after the other on the same unit: all bars (several a column), zoomed in
// until bars are wider than a column, scrolled; the period, the adjustment, other stocks.
TEST_F(NarrowBars, WindowsPeriodsAdjustmentsAndStocks)
{
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"all bars", [&] { ShowAll(); }},
        {"zoomed in once", [&] { unit->ProcessMsg(WM_KEYDOWN, VK_UP, 0); }},
        {"zoomed in twice", [&] { unit->ProcessMsg(WM_KEYDOWN, VK_UP, 0); }},
        {"scrolled", [&] { unit->ScrollBars(-37, 1); }},
        {"all bars again", [&] { ShowAll(); }},
        {"forward adjusted", [&] { unit->ChangeAdjustMode(1); }},
        {"backward adjusted", [&] { unit->ChangeAdjustMode(2); }},
        {"week",
         [&] {
             unit->ChangePeriod(CHART_WEEK);
             // Zoomed in until the fewer bars fill the chart again.
             for (int k = 0; k < 20 && unit->m_zoomCount > unit->HeldBars() + 20; ++k)
                 unit->ProcessMsg(WM_KEYDOWN, VK_UP, 0);
         }},
        {"day",
         [&] {
             unit->ChangePeriod(CHART_DAY);
             ShowAll();
         }},
        {"another stock",
         [&] {
             unit->SetStock(market.FirstStock(0, 2));
             unit->RequestData();
             ShowAll();
         }},
        {"a third stock",
         [&] {
             unit->SetStock(market.FirstStock(1, 3));
             unit->RequestData();
             ShowAll();
         }},
    };
    for (const auto& c : changes) {
        c.change();
        ExpectSamePixels(c.what);
    }
}

// The bar styles and the indicators that draw sticks or bars of their own, over all bars.
TEST_F(NarrowBars, BarStylesAndIndicatorKinds)
{
    ShowAll();
    const struct {
        const char* what;
        std::function<void()> setup;
    } setups[] = {
        {"american bars", [&] { user.mainZb = 1; }},
        {"close line", [&] { user.mainZb = 2; }},
        {"hollow up bars",
         [&] {
             user.mainZb = 0;
             user.realUPK = true;
         }},
        {"filled up bars", [&] { user.realUPK = false; }},
        {"a second volume", [&] { Add(1, KIND_INDICATOR, "VOL"); }},
        {"candles of a formula", [&] { Add(2, KIND_INDICATOR, "KLINE"); }},
        {"the multi-stock style", [&] { facts.multi = true; }},
    };
    for (const auto& s : setups) {
        s.setup();
        ExpectSamePixels(s.what);
    }
}

// Every stick style drawn from the first line of each lower pane's first indicator (volumes and a line that
// crosses zero), one pixel wide and wider.
TEST_F(NarrowBars, StickStyles)
{
    ShowAll();
    for (int style : {STYLE_VOLSTICK, STYLE_COLORSTICK, STYLE_STICK, STYLE_LINESTICK})
        for (int width : {1, 2})
            ExpectSamePixels("style " + std::to_string(style) + " width " + std::to_string(width),
                             [&](CFxtPainter& p, CDC* dc, int pane) {
                                 if (pane > 0) p.DrawIndicatorLine(dc, pane, 0, 0, RGB(200, 60, 30), width, style);
                             });
}

}  // namespace

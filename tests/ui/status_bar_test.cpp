// The main-frame status bar over the small fixture market: the texts of its numbers, the panes drawn into a
// bitmap, the connection texts and the clicks on every pane.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "core/logic/app_state.h"
#include "core/stock_table.h"
#include "dib_canvas.h"
#include "fixture_quotes.h"
#include "framework/app.h"
#include "framework/frame.h"
#include "framework/logic/web_link.h"
#include "tests/core/market_test_util.h"
#include "tests/harness/scoped_value.h"
#include "ui/status_bar.h"

CWinApp theApp("状态栏测试");

namespace {

// ----- the texts -----

struct NumberCase {
    float value;
    bool price;
    int decimals;
    const char* text;
};

TEST(StatusBarTexts, NumbersAndAmountsFollowTheirRanges)
{
    const NumberCase cases[] = {
        {10000.0f, true, 2, "10000.0"},  // from 10000 on: one decimal
        {9999.99f, true, 2, "9999.99"},      {9999.99f, true, 3, "9999.990"},
        {3050.12f, true, 2, "3050.12"},                                    // index points
        {-12.5f, true, 2, " -12.50"},                                      // a change, padded to seven
        {0.0f, true, 2, "   0.00"},          {9999.0f, false, 0, "9999"},  // amount mode
        {123456789.0f, false, 0, " 1.23亿"},                               // five characters before the unit
        {45678.0f, false, 0, "   5万"},      {5.0e11f, false, 0, "5000亿"},
        {2.5e12f, false, 0, "2.50兆"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(FormatStatusNumber(c.value, c.price, c.decimals), c.text) << c.value;

    const std::pair<float, const char*> amounts[] = {
        {9999.0f, "9999"},    {45678.0f, "5万"},   {123456789.0f, "1.23亿"},
        {5.5e10f, "550.0亿"}, {5.0e11f, "5000亿"}, {2.5e12f, "2.50兆"},
    };
    for (const auto& a : amounts) EXPECT_EQ(FormatStatusAmount(a.first), a.second) << a.first;
}

TEST(StatusBarTexts, TrendStepsAndLinks)
{
    EXPECT_EQ(StatusTrendStep(10.0f, 9.0f), 24);
    EXPECT_EQ(StatusTrendStep(9.0f, 10.0f), 25);
    EXPECT_EQ(StatusTrendStep(10.00005f, 10.0f), 61);
    EXPECT_EQ(StatusTrendStep(-1.0f, 0.0f), 25 + 128);  // a negative value: the byte lowered by 128
    EXPECT_EQ(StatusTrendStep(-1.0f, -1.0f), 61 + 128);
    EXPECT_EQ(StatusTrendStep(-1.0f, -2.0f), 24 + 128);

    EXPECT_TRUE(IsWebLink("http://host/notice"));
    EXPECT_TRUE(IsWebLink("HTTPS://host/notice"));
    EXPECT_FALSE(IsWebLink("file:///C:/windows/notepad.exe"));
    EXPECT_FALSE(IsWebLink("C:\\windows\\notepad.exe"));
    EXPECT_FALSE(IsWebLink("httpx://host"));
    EXPECT_FALSE(IsWebLink(nullptr));

    // What a configured or host-given address may open.
    EXPECT_TRUE(IsWebOrMailAddress("http://host/forum"));
    EXPECT_TRUE(IsWebOrMailAddress("MAILTO:service@host"));
    EXPECT_FALSE(IsWebOrMailAddress("file:///C:/windows/notepad.exe"));
    EXPECT_FALSE(IsWebOrMailAddress("C:\\windows\\system32\\cmd.exe"));
    EXPECT_FALSE(IsWebOrMailAddress("\\\\server\\share\\tool.exe"));
    EXPECT_FALSE(IsWebOrMailAddress(""));
    EXPECT_FALSE(IsWebOrMailAddress(nullptr));
}

// ----- the bar in a frame over the fixture market -----

class RecordingHost : public IStatusBarHost {
public:
    std::vector<std::string> shown;
    std::vector<std::string> links;
    int infoDialogs = 0;
    void ShowStockInView(const char* code, int market) override { shown.push_back(std::to_string(market) + code); }
    void RunConnectInfoDialog() override { ++infoDialogs; }
    void OpenLink(const char* url) override { links.push_back(url); }
};

class CommandFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam == 0) commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

void SetQuote(CStockDataMgr& table, const char* code, int market, const QUOTERECORD& quote)
{
    ASSERT_TRUE(SetQuoteByCode(table, code, market, quote)) << code;
}

QUOTERECORD Quote(float prev, float last, float amount, float value28)
{
    QUOTERECORD q = {};
    q.prevClose = prev;
    q.last = last;
    q.amount = amount;
    q.volume = 1000;
    q.value28 = value28;
    return q;
}

struct StatusWorld {
    MarketFolder market;
    CStockDataMgr table;
    ScopedValue<bool> online{LiveState().quoteHostOnline, false};
    StatusBarState state;
    RecordingHost host;
    CommandFrame* frame = nullptr;
    std::unique_ptr<CMyStatusBar> bar;
    ScopedValue<CWnd*> mainWindow{theApp.m_pMainWnd};

    explicit StatusWorld(bool big = false)
    {
        EXPECT_EQ(table.LoadStockTables(false), 1);
        state.bigStatusBar = big;
        frame = new CommandFrame;
        CRect outer(0, 0, 1100, 300);
        ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        EXPECT_TRUE(frame->Create(nullptr, "状态栏", WS_OVERLAPPEDWINDOW, outer));
        bar = std::make_unique<CMyStatusBar>(table, LiveState(), state, host);
        EXPECT_TRUE(bar->CreateMainBar(frame));
        // Left hidden: the panes are drawn only by the tests, so the first drawing is theirs.
        frame->RecalcLayout();
        theApp.m_pMainWnd = frame;
    }
    ~StatusWorld()
    {
        bar->DestroyWindow();
        frame->DestroyWindow();
    }
    CRect Pane(int i) const
    {
        CRect r;
        bar->GetItemRect(i, &r);
        return r;
    }
    void Click(int pane)
    {
        CPoint p = Pane(pane).CenterPoint();
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // Draws pane i into the canvas, at the pane's own rectangle.
    void Draw(DibCanvas& canvas, int i)
    {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_STATIC;
        dis.itemID = static_cast<UINT>(i);
        dis.hDC = canvas.dc.m_hDC;
        dis.rcItem = Pane(i);
        bar->DrawItem(&dis);
    }
};

TEST(StatusBar, HasSixOwnerDrawnPanesAndItsMinimumHeight)
{
    StatusWorld world;
    ASSERT_EQ(world.bar->GetCount(), 6);
    EXPECT_EQ(world.bar->SlotCount(), 4);
    for (int i = 0; i < 6; ++i) {
        UINT id, style;
        int width;
        world.bar->GetPaneInfo(i, id, style, width);
        EXPECT_TRUE(style & SBPS_OWNERDRAW) << i;
    }
    EXPECT_GE(world.Pane(0).Width(), 618);
    EXPECT_GT(world.Pane(2).Width(), world.Pane(1).Width());  // the stretching pane
    CRect r;
    world.bar->GetWindowRect(&r);
    EXPECT_GE(r.Height(), 17);
}

TEST(StatusBar, QuoteSlotsShowPriceChangeAndAmountInTheirColours)
{
    StatusWorld world;
    SetQuote(world.table, "999999", 1, Quote(3000.0f, 3050.12f, 123456789.0f, 0));  // rising: red
    SetQuote(world.table, "399001", 0, Quote(10000.0f, 9900.0f, 5.0e8f, 0));        // falling: green
    QUOTERECORD untraded = Quote(12.34f, 0.0f, 0.0f, 0);
    SetQuote(world.table, "399101", 0, untraded);  // no trade yet
    // The third slot names a stock the market does not hold.
    world.state.stocks[2] = {"沪深", 0, "399990"};
    ASSERT_EQ(world.table.GetStockIndex("399990", 0), 0xFFFF);
    DibCanvas canvas(1100, 30, RGB(255, 255, 255));
    world.Draw(canvas, 0);
    CRect p = world.Pane(0);
    int slot = p.Width() / 4;
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 128, 0);
    EXPECT_GT(canvas.CountNear(red, 60, p.left, 0, p.left + slot, 30), 10);
    EXPECT_EQ(canvas.CountNear(green, 30, p.left, 0, p.left + slot, 30), 0);
    EXPECT_GT(canvas.CountNear(green, 30, p.left + slot, 0, p.left + 2 * slot, 30), 10);
    // The stock the market does not hold: its name only; the untraded stock: its previous close, nothing coloured.
    EXPECT_GT(canvas.Ink(RGB(255, 255, 255), p.left + 2 * slot, 0, p.left + 2 * slot + 24, 30), 5);
    EXPECT_EQ(canvas.Ink(RGB(255, 255, 255), p.left + 2 * slot + 30, 0, p.left + 3 * slot - 4, 30), 0);
    EXPECT_EQ(canvas.CountNear(red, 60, p.left + 3 * slot, 0, p.right, 30), 0);
    EXPECT_EQ(canvas.CountNear(green, 30, p.left + 3 * slot, 0, p.right, 30), 0);
    EXPECT_GT(canvas.Ink(RGB(255, 255, 255), p.left + 3 * slot + 30, 0, p.left + 3 * slot + 90, 30), 5);
    EXPECT_EQ(canvas.Ink(RGB(255, 255, 255), p.left + 3 * slot + 120, 0, p.right, 30), 0);
    // The grey separators between the slots.
    EXPECT_EQ(canvas.At(p.left + slot - 2, 5), RGB(128, 128, 128));
}

// An index of five digits that moved by three: price, change and amount keep apart, and what does not fit
// before the next slot is left out rather than drawn into it.
TEST(StatusBar, WideFiguresKeepApartAndInsideTheirSlot)
{
    StatusWorld world;
    SetQuote(world.table, "999999", 1, Quote(10674.88f, 10424.9f, 8.816e10f, 0));
    for (int i = 1; i < 4; ++i) world.state.stocks[i] = {"", 0, "399990"};  // the other slots draw nothing
    DibCanvas canvas(1100, 30, RGB(255, 255, 255));
    world.Draw(canvas, 0);
    const CRect p = world.Pane(0);
    const int next = p.left + p.Width() / 4;
    auto inked = [&](int x) { return canvas.Ink(RGB(255, 255, 255), x, p.top, x + 1, p.bottom) > 0; };
    // The price keeps its place (24 pixels in) in the bar's figure font; its change starts no nearer than
    // three blank columns after it.
    CFont figures;
    figures.CreateFont(14, 0, 0, 0, 600, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    HGDIOBJ old = canvas.dc.SelectObject(figures.m_hObject);
    const int priceEnd = p.left + 24 + canvas.dc.GetTextExtent("10424.9", 7).cx;
    canvas.dc.SelectObject(old);
    EXPECT_TRUE(inked(priceEnd - 2));
    int gap = 0;
    while (priceEnd + gap < next && !inked(priceEnd + gap)) ++gap;
    EXPECT_GE(gap, 3) << "the price and its change run together";
    EXPECT_LT(priceEnd + gap, next - 3) << "no change drawn";
    // Nothing of the first slot from three columns before the next slot's separator on, but the separators.
    for (int x = next - 3; x < p.right; ++x) {
        for (int y = p.top; y < p.bottom; ++y) {
            bool separator = false;
            for (int k = 1; k < 4; ++k)
                separator = separator || (x == p.left + k * p.Width() / 4 - 2 && canvas.At(x, y) == RGB(128, 128, 128));
            if (!separator && canvas.At(x, y) != RGB(255, 255, 255)) {
                ADD_FAILURE() << "drawn across the slot's end at " << x - p.left;
                return;
            }
        }
    }
}

TEST(StatusBar, GaugesAdvanceTheirTrendHistoriesAtEveryDrawing)
{
    StatusWorld world;
    QUOTERECORD sh = Quote(3000.0f, 3050.0f, 1.0e9f, 3050.0f);
    sh.bidVolume[1] = 20;
    sh.bidVolume[2] = 40;
    sh.askVolume[1] = 10;
    sh.askVolume[2] = 30;
    SetQuote(world.table, "999999", 1, sh);
    SetQuote(world.table, "399001", 0, Quote(10000.0f, 9900.0f, 5.0e8f, 9900.0f));
    DibCanvas canvas(1100, 30, RGB(212, 208, 200));
    world.Draw(canvas, 1);
    // The first drawing appends "=" to both histories.
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(world.bar->TrendHistory(g)[6], 61);
        EXPECT_EQ(world.bar->TrendHistory(g)[5], ' ');
    }
    CRect p = world.Pane(1);
    int top = p.top + 1, centre = p.left + 1 + 27;
    EXPECT_EQ(canvas.At(centre - 3, top + 3), RGB(255, 0, 0));  // rising stocks, left of the centre
    EXPECT_EQ(canvas.At(centre + 3, top + 3), RGB(0, 128, 0));  // falling stocks, right of it
    EXPECT_EQ(canvas.At(p.left + 1, top), RGB(255, 255, 255));  // the white box

    sh.value28 = 3060.0f;
    SetQuote(world.table, "999999", 1, sh);
    SetQuote(world.table, "399001", 0, Quote(10000.0f, 9900.0f, 5.0e8f, -5.0f));
    world.Draw(canvas, 1);
    EXPECT_EQ(world.bar->TrendHistory(0)[5], 61);
    EXPECT_EQ(world.bar->TrendHistory(0)[6], 24);
    EXPECT_EQ(world.bar->TrendHistory(1)[6], 25 + 128);
    EXPECT_EQ(world.bar->TrendHistory(0)[4], ' ');
}

TEST(StatusBar, HostileBreadthVolumesStayInsideTheirGauge)
{
    StatusWorld world;
    QUOTERECORD sh = Quote(3000.0f, 3050.0f, 1.0e9f, 3050.0f);
    sh.bidVolume[1] = 0x7FFFFFFF;
    sh.bidVolume[2] = 0x7FFFFFFF;
    sh.askVolume[1] = -0x7FFFFFFF;
    sh.askVolume[2] = 0x7FFFFFFF;
    SetQuote(world.table, "999999", 1, sh);
    SetQuote(world.table, "399001", 0, Quote(10000.0f, 9900.0f, 5.0e8f, 9900.0f));
    DibCanvas canvas(1100, 30, RGB(212, 208, 200));
    world.Draw(canvas, 1);
    CRect p = world.Pane(1);
    // Nothing of the first gauge reaches the second one's box.
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0), p.left + 1 + 57, 0, p.right, 9), 0);
    EXPECT_EQ(canvas.Count(RGB(0, 128, 0), p.left + 1 + 57, 0, p.right, 9), 0);
}

TEST(StatusBar, ConnectionTextsFollowTheState)
{
    StatusWorld world;
    EXPECT_STREQ(world.bar->ConnectionText(), "已断开,点击此处连接行情主站");
    world.state.autoReconnect = true;
    EXPECT_STREQ(world.bar->ConnectionText(), "系统正在自动重连...");
    LiveState().quoteHostOnline = true;
    world.state.hostMessage = "欢迎使用";
    EXPECT_STREQ(world.bar->ConnectionText(), "欢迎使用");
    world.state.noticeValidity = 1;
    world.state.noticeText = "今日公告";
    EXPECT_STREQ(world.bar->ConnectionText(), "今日公告");
}

TEST(StatusBar, AClickOnEachPaneRunsItsCommand)
{
    StatusWorld world;
    world.Click(2);  // offline: connect
    world.Click(3);
    world.Click(4);
    world.Click(0);
    world.Click(1);
    EXPECT_EQ(world.frame->commands,
              (std::vector<UINT>{ID_CONNECT_QUOTE_HOST, ID_MARKET_RADAR_LIST, ID_CONDITION_ALERT_LIST}));
    world.Click(5);
    EXPECT_EQ(world.host.infoDialogs, 1);

    // Online without a notice: nothing; with a notice, its link opens only when it is a web address.
    world.frame->commands.clear();
    LiveState().quoteHostOnline = true;
    world.Click(2);
    EXPECT_TRUE(world.frame->commands.empty());
    EXPECT_TRUE(world.host.links.empty());
    world.state.noticeValidity = 1;
    world.state.noticeLink = "file:///C:/windows/notepad.exe";
    world.Click(2);
    EXPECT_TRUE(world.host.links.empty());
    world.state.noticeLink = "https://notice.example/today";
    world.Click(2);
    EXPECT_EQ(world.host.links, (std::vector<std::string>{"https://notice.example/today"}));
    world.state.noticeValidity = 0;
    world.Click(2);
    EXPECT_EQ(world.host.links.size(), 1u);
}

TEST(StatusBar, ADoubleClickOnAQuoteSlotShowsItsStock)
{
    for (bool big : {false, true}) {
        StatusWorld world(big);
        int n = big ? 3 : 4;
        EXPECT_EQ(world.bar->SlotCount(), n);
        CRect p = world.Pane(0);
        for (int i = 0; i < n; ++i) {
            int x = p.left + i * p.Width() / n + 5;
            world.bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, p.top + 5));
        }
        std::vector<std::string> expected = {"1999999", "0399001", "0399300", "0399101"};
        expected.resize(static_cast<size_t>(n));
        EXPECT_EQ(world.host.shown, expected) << big;
    }
}

TEST(StatusBar, SwitchIconsShowOnOnlyWhileOnlineAndTheActivityIconAlternates)
{
    StatusWorld world;
    world.state.radarSwitch = true;
    DibCanvas canvas(1100, 30, RGB(212, 208, 200));
    world.Draw(canvas, 3);
    CRect p3 = world.Pane(3);
    // Offline: the grey "off" radar.
    EXPECT_EQ(canvas.Count(RGB(0, 160, 0), p3.left - 1, 0, p3.left + 16, 30), 0);
    LiveState().quoteHostOnline = true;
    world.Draw(canvas, 3);
    EXPECT_GT(canvas.Count(RGB(0, 160, 0), p3.left - 1, 0, p3.left + 16, 30), 10);

    EXPECT_EQ(world.bar->ActivityPhase(), 0);
    world.Draw(canvas, 5);
    EXPECT_EQ(world.bar->ActivityPhase(), 1);
    world.Draw(canvas, 5);
    EXPECT_EQ(world.bar->ActivityPhase(), 0);
}

}  // namespace

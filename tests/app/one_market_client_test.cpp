// One market, one truth: the figures that several views of the running client show for a stock agree with
// each other and with the stand-in host's quote of it, each in the unit the view shows it in. For an A share,
// an index, a fund with three decimals and a warrant, the client (online against the in-process stand-in
// hosts, the market standing at the close) is shown the stock as a trading program asks for it; then the
// quote panel, the K-line's today bar through its data window, 日线报表 (F1) and the intraday chart (F5) are
// read as the texts they draw (tests/app/shown_texts.h), and the four rows of the quote table's 自选 page.
// Last price, volume in lots, amount, tradable and total shares and the per-share figures are compared.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>

#include "core/stock_class.h"
#include "res/analysis_tools_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/shown_texts.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr UINT kCompositeKLinePage = 4330;
constexpr UINT kSelfSelectedPage = 32859;  // 自选股 of the quote table (F6)

HWND ActiveChild(HWND mdi)
{
    DWORD_PTR active = 0;
    SendMessageTimeoutA(mdi, WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, 5000, &active);
    return reinterpret_cast<HWND>(active);
}

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void PostKey(HWND view, UINT key)
{
    PostMessageA(view, WM_KEYDOWN, key, 1);
    PostMessageA(view, WM_KEYUP, key, 1 | 0xC0000000);
}

// A figure as a view writes it ("11.0万", "3.29亿", "1.05亿", " 9.70", "109956.0"): its value.
double Figure(const std::string& text)
{
    const std::string t = Trimmed(text);
    if (t.empty() || (!std::isdigit(static_cast<unsigned char>(t[0])) && t[0] != '-' && t[0] != '.')) return NAN;
    double v = std::atof(t.c_str());
    if (t.find("亿") != std::string::npos)
        v *= 1e8;
    else if (t.find("万") != std::string::npos)
        v *= 1e4;
    return v;
}

// Whether a shown figure is the value within what its last digits can hold (and half a percent).
::testing::AssertionResult Agrees(const std::string& where, const std::string& shown, double truth)
{
    const double v = Figure(shown);
    const std::string t = Trimmed(shown);
    // The shown digits' last place: "11.0万" holds 1000, "3.29亿" a million, "9.70" a hundredth.
    double place = 1;
    const size_t dot = t.find('.');
    size_t digits = 0;
    if (dot != std::string::npos)
        while (dot + 1 + digits < t.size() && std::isdigit(static_cast<unsigned char>(t[dot + 1 + digits]))) ++digits;
    place = std::pow(10.0, -static_cast<double>(digits));
    if (t.find("亿") != std::string::npos)
        place *= 1e8;
    else if (t.find("万") != std::string::npos)
        place *= 1e4;
    if (!std::isnan(v) && std::fabs(v - truth) <= place * 0.51 + std::fabs(truth) * 0.005)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << " shows \"" << shown << "\" where the market has "
                                         << std::to_string(truth);
}

// The chart's data window of the process, null while there is none.
HWND DataWindowOf(DWORD pid) { return FindProcessWindow(pid, WindowIs::OfClass("").With(IDC_DW_CAPITAL)); }

std::string FieldText(HWND window, int id)
{
    wchar_t wide[64] = L"";
    GetWindowTextW(GetDlgItem(window, id), wide, 64);
    char text[128] = "";
    WideCharToMultiByte(936, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return Trimmed(text);
}

// The chart has its bars: the legend's first average has a value.
bool Averaged(const std::vector<ShownText>& texts)
{
    for (const ShownText& t : texts)
        if (t.text.rfind("MA5:", 0) == 0 && t.text.size() > 4 && std::isdigit(static_cast<unsigned char>(t.text[4])))
            return true;
    return false;
}

// The texts drawn on one row (tops within 3 pixels of y), left to right.
std::vector<std::string> Row(const std::vector<ShownText>& texts, int y)
{
    std::vector<const ShownText*> row;
    for (const ShownText& t : texts)
        if (std::abs(t.y - y) <= 3) row.push_back(&t);
    std::sort(row.begin(), row.end(), [](const ShownText* a, const ShownText* b) { return a->x < b->x; });
    std::vector<std::string> out;
    for (const ShownText* t : row) out.push_back(Trimmed(t->text));
    return out;
}

// The value drawn under `label` in the intraday chart's cursor box (the box is drawn last, over the price
// axis's labels beside it): "" when the label is not shown.
std::string ShownBelow(const std::vector<ShownText>& texts, const std::string& label)
{
    const ShownText* at = nullptr;
    for (const ShownText& t : texts)
        if (Trimmed(t.text) == label) at = &t;
    if (!at) return std::string();
    std::string value;
    for (const ShownText* t = at + 1; t < texts.data() + texts.size(); ++t)
        if (t->y - at->y >= 10 && t->y - at->y <= 20 && std::abs(t->x - at->x) < 80) value = Trimmed(t->text);
    return value;
}

// A minute of the host's day.
struct Minute {
    double price = 0;
    double volume = 0;  // lots
};

// One stock of each kind, with what the host says of it.
struct Kind {
    const char* name;
    std::string code;
    int market = 0;
    STOCKRECORD record{};
    QUOTERECORD quote{};
    int decimals = 2;
    bool index = false;
    bool lots = true;          // the quote counts lots (the day files shares)
    STOCKRECORD fileRecord{};  // the stock as the home's files hold it (its day bars made from it)
    Minute lastMinute{};
};

// A price of a day file's bar (an integer in hundredths, thousandths for three decimals, kept in the field's bits).
double FilePrice(float field, int decimals)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &field, sizeof bits);
    return bits / (decimals == 3 ? 1000.0 : 100.0);
}

std::string Price(float value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

TEST(OneMarketOneTruth, EveryViewShowsTheHostsFiguresOfEachKindOfStock)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.marketMinute = 900;  // after the close: every figure stands still
    ASSERT_TRUE(online.Make("one_market", switches)) << online.error;
    fixture::Options withBars;
    withBars.writeBars = true;
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(online.home, withBars, &error)) << error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");

    // The stocks: the first A share, the market's composite index, an ETF and a call warrant of Shenzhen.
    const fixture::MarketData data = fixture::BuildMarketData(fixture::Options());
    std::vector<Kind> kinds = {{"A股", "", 0}, {"指数", "399001", 0}, {"基金", "159901", 0}, {"权证", "", 0}};
    for (const STOCKRECORD& r : data.market[0].stocks) {
        const std::string code(r.code, strnlen(r.code, sizeof r.code));
        if (kinds[0].code.empty() && code.rfind("000", 0) == 0) kinds[0].code = code;
        if (kinds[3].code.empty() && code.rfind("03", 0) == 0) kinds[3].code = code;
    }
    const fixture::MarketData files = fixture::BuildMarketData(withBars);
    for (Kind& k : kinds) {
        for (const STOCKRECORD& r : files.market[k.market].stocks)
            if (k.code == std::string(r.code, strnlen(r.code, sizeof r.code))) k.fileRecord = r;
        const STOCKRECORD* r = online.host.FindStock(k.market, k.code.c_str(), 6);
        ASSERT_NE(r, nullptr) << k.name << " " << k.code;
        k.record = *r;
        quotehost::StockDay day;
        ASSERT_TRUE(quotehost::BuildStockDay(online.host, k.market, k.code.c_str(), &day)) << k.code;
        k.quote = quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(online.host.GetSwitches()));
        k.lastMinute = Minute{day.price[239], static_cast<double>(day.volume[239])};
        k.decimals = r->decimals == 3 ? 3 : 2;
        k.index = IsIndexCode(k.code.c_str(), k.market) != 0;
        k.lots = !k.index && IsNonBondStock(k.market, k.code.c_str()) != 0;
    }

    // The four are the self-selected stocks: the quote table's 自选 page shows them in rows.
    std::string block;
    for (const Kind& k : kinds) block += "\r\n" + std::to_string(k.market) + k.code;
    WriteText(online.user + "blocknew\\ZXG.blk", block);

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND mdi = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000));
    ShowWindow(frame, SW_MAXIMIZE);
    PostMessageA(frame, WM_COMMAND, kCompositeKLinePage, 0);
    HWND view = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            HWND child = ActiveChild(mdi);
            if (!child || Caption(child).rfind("组合图-", 0) != 0) return false;
            view = GetDlgItem(child, 0xE900);
            return view != nullptr;
        },
        90000));
    ShownTextsReceiver shown;
    const UINT stockMessage = RegisterWindowMessageA("Stock");
    // The view of the active window (a stock shown from outside may open it anew).
    auto View = [&] {
        HWND child = ActiveChild(mdi);
        return child ? GetDlgItem(child, 0xE900) : nullptr;
    };

    for (const Kind& k : kinds) {
        SCOPED_TRACE(std::string(k.name) + " " + k.code);
        const QUOTERECORD& q = k.quote;
        const double lots = q.volume, amount = q.amount;
        // The K-line page on the stock, as a trading program asks for it.
        PostMessageA(frame, stockMessage,
                     static_cast<WPARAM>((k.market == 0 ? 6000000 : 7000000) + std::atoi(k.code.c_str())), 0);
        PostMessageA(frame, WM_COMMAND, kCompositeKLinePage, 0);
        std::vector<ShownText> panel;
        ASSERT_TRUE(PumpUntil(
            [&] {
                panel = shown.Of(View(), 1);
                return Shows(panel, k.code) && Shows(panel, Price(q.last, k.decimals));
            },
            60000))
            << "the quote panel:\n"
            << AllShown(panel);
        const std::string last = Price(q.last, k.decimals);
        const double tradable = k.record.LTAG * 10000.0, total = k.record.base[BF_ZGB] * 10000.0;
        if (k.index) {
            EXPECT_EQ(ShownRightOf(panel, "最新指数"), last);
            EXPECT_TRUE(Agrees("the panel's 总成交量", ShownRightOf(panel, "总成交量"), lots));
            EXPECT_TRUE(Agrees("the panel's 总成交额", ShownRightOf(panel, "总成交额"), amount));
        } else {
            EXPECT_EQ(ShownRightOf(panel, "现价", 90), last);
            EXPECT_TRUE(Agrees("the panel's 总量", ShownRightOf(panel, "总量", 90), lots));
        }
        if (k.lots && k.code.rfind("15", 0) != 0) {
            EXPECT_TRUE(Agrees("the panel's 流通", ShownRightOf(panel, "流通"), tradable));
            EXPECT_TRUE(Agrees("the panel's 股本", ShownRightOf(panel, "股本"), total));
            EXPECT_TRUE(Agrees("the panel's 净资", ShownRightOf(panel, "净资", 90),
                               k.record.base[BF_JZC] / k.record.base[BF_ZGB]));
            EXPECT_TRUE(Agrees("the panel's 收益㈣", ShownRightOf(panel, "收益㈣"),
                               k.record.base[BF_JLY] / k.record.base[BF_ZGB]));
        }
        if (HasFailure()) std::printf("%s panel:\n%s", k.name, AllShown(panel).c_str());

        // The K-line's today bar in its data window (Left opens it on the newest bar).
        std::vector<ShownText> chart;
        ASSERT_TRUE(PumpUntil([&] { return Averaged(chart = shown.Of(View(), 0)) && Shows(chart, "日线"); }, 60000))
            << AllShown(chart);
        CaptureWindow(frame, std::string("one_market_chart_") + k.code);
        PostKey(View(), VK_LEFT);
        HWND window = nullptr;
        const int date = online.host.Options().dataDate;
        char day[16];
        std::snprintf(day, sizeof day, "%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return (window = DataWindowOf(pid)) != nullptr && FieldText(window, IDC_DW_TIME).rfind(day, 0) == 0 &&
                       !FieldText(window, IDC_DW_VOLUME).empty() && !FieldText(window, IDC_DW_AMOUNT).empty();
            },
            30000))
            << "no data window on the newest bar: " << (window ? FieldText(window, IDC_DW_TIME) : std::string("none"))
            << "\n"
            << AllShown(shown.Of(View(), 0));
        EXPECT_EQ(FieldText(window, IDC_DW_CLOSE), last) << "the data window's 收盘价";
        EXPECT_TRUE(Agrees("the data window's 成交量", FieldText(window, IDC_DW_VOLUME), lots));
        EXPECT_TRUE(Agrees("the data window's 成交额", FieldText(window, IDC_DW_AMOUNT), amount));
        if (!k.index) {
            EXPECT_TRUE(Agrees("the data window's 流通股", FieldText(window, IDC_DW_CAPITAL), tradable));
        }
        PostKey(View(), VK_ESCAPE);
        ASSERT_TRUE(PumpUntil([&] { return DataWindowOf(pid) == nullptr; }, 20000));

        // 日线报表 (F1).
        PostKey(View(), VK_F1);
        std::vector<ShownText> report;
        ASSERT_TRUE(
            PumpUntil([&] { return Shows(report = shown.Of(View(), 0), "日线报表") && report.size() > 40; }, 60000))
            << AllShown(report);
        char today[16];
        std::snprintf(today, sizeof today, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
        std::vector<std::string> row;
        for (const ShownText& t : report)
            if (t.text.rfind(today, 0) == 0) row = Row(report, t.y);
        ASSERT_GE(row.size(), 10u) << "no row of " << today << " in 日线报表:\n" << AllShown(report);
        EXPECT_EQ(row[4], last) << "日线报表's close";
        EXPECT_TRUE(Agrees("日线报表's 成交量", row[8], lots));
        EXPECT_TRUE(Agrees("日线报表's 成交额", row[9], amount));
        // Three past rows: each the day file's bar of its date, the volume in the unit of the today's row (the
        // file counts shares, the view hands where the quote counts lots).
        const std::vector<int> days = fixture::TradingDays(withBars);
        const std::vector<BARRECORD> bars =
            fixture::StockDayBars(k.fileRecord, days, fixture::StockEvents(k.fileRecord, days, withBars), withBars);
        ASSERT_GE(bars.size(), 4u);
        for (size_t back = 1; back <= 3; ++back) {
            const BARRECORD& bar = bars[bars.size() - 1 - back];
            char day[16];
            std::snprintf(day, sizeof day, "%04d-%02d-%02d", bar.date / 10000, bar.date / 100 % 100, bar.date % 100);
            std::vector<std::string> past;
            for (const ShownText& t : report)
                if (t.text.rfind(day, 0) == 0) past = Row(report, t.y);
            ASSERT_GE(past.size(), 10u) << "no row of " << day << " in 日线报表:\n" << AllShown(report);
            EXPECT_EQ(past[4], Price(static_cast<float>(FilePrice(bar.close, k.decimals)), k.decimals))
                << "日线报表's close of " << day;
            if (!k.index) {
                EXPECT_TRUE(Agrees(std::string("日线报表's 成交量 of ") + day, past[8],
                                   k.lots ? bar.volume / 100.0 : static_cast<double>(bar.volume)));
            }
        }

        // The intraday chart (F5).
        PostMessageA(frame, WM_COMMAND, kCompositeKLinePage, 0);
        ASSERT_TRUE(PumpUntil([&] { return Averaged(shown.Of(View(), 0)); }, 60000));
        PostKey(View(), VK_F5);
        std::vector<ShownText> minutes;
        ASSERT_TRUE(PumpUntil(
            [&] {
                minutes = shown.Of(View(), 0);
                return !Shows(minutes, "MA5:") && minutes.size() > 10;
            },
            60000))
            << AllShown(minutes);
        // Its price axis is centred on the previous close the panel measures 涨跌 from.
        EXPECT_TRUE(Shows(minutes, "分时"));
        EXPECT_TRUE(Shows(minutes, Price(q.prevClose, k.index ? 0 : k.decimals)) || k.index);
        // End puts the cursor on the day's last minute: its box shows that minute's price and volume, the
        // host's last minute (and at the close its price is the last price).
        PostKey(View(), VK_END);
        std::string at, price, volume;
        const bool boxed = PumpUntil(
            [&] {
                minutes = shown.Of(View(), 0);
                at = ShownBelow(minutes, "时间");
                price = ShownBelow(minutes, "价位");
                volume = ShownBelow(minutes, "成交量");
                return !at.empty() && !price.empty();
            },
            30000);
        CaptureWindow(frame, std::string("one_market_minute_") + k.code);
        ASSERT_TRUE(boxed) << "End showed no cursor box:\n" << AllShown(minutes);
        EXPECT_EQ(at, "15:00");
        EXPECT_TRUE(Agrees("the intraday chart's last minute", price, k.lastMinute.price));
        EXPECT_TRUE(Agrees("the intraday chart's last minute", price, q.last));
        if (!k.index) {
            EXPECT_TRUE(Agrees("the intraday chart's last minute's 成交量", volume, k.lastMinute.volume));
        }
        PostKey(View(), VK_ESCAPE);
    }
    // The quote table's 自选 page.
    PostMessageA(frame, WM_COMMAND, kSelfSelectedPage, 0);
    std::vector<ShownText> grid;
    ASSERT_TRUE(PumpUntil(
        [&] {
            grid = shown.Of(View(), 0);
            for (const Kind& k : kinds)
                if (!Shows(grid, k.code) || !Shows(grid, Price(k.quote.last, k.decimals))) return false;
            return true;
        },
        60000))
        << "the quote table's 自选 page:\n"
        << AllShown(grid);
    // Each stock's row: the cell under a caption (both drawn from the column's right edge).
    auto cell = [&](int y, const char* caption) {
        const ShownText* head = FindShown(grid, caption);
        if (!head) return std::string();
        for (const ShownText& t : grid)
            if (std::abs(t.y - y) <= 3 && std::abs(t.x - head->x) <= 3) return Trimmed(t.text);
        return std::string();
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(std::string("the quote table's row of ") + k.name + " " + k.code);
        const ShownText* code = FindShown(grid, k.code);
        ASSERT_NE(code, nullptr);
        const QUOTERECORD& q = k.quote;
        EXPECT_EQ(cell(code->y, "现价"), Price(q.last, k.decimals));
        EXPECT_EQ(cell(code->y, "昨收"), Price(q.prevClose, k.decimals));
        EXPECT_EQ(cell(code->y, "最高"), Price(q.high, k.decimals));
        EXPECT_EQ(cell(code->y, "最低"), Price(q.low, k.decimals));
        EXPECT_TRUE(Agrees("the row's 总量", cell(code->y, "总量"), q.volume));
        EXPECT_TRUE(Agrees("the row's 总金额", cell(code->y, "总金额"), q.amount));
    }
    if (HasFailure()) std::printf("the quote table's 自选 page:\n%s", AllShown(grid).c_str());
    CaptureWindow(frame, "one_market_last");
    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

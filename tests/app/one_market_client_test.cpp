// One market, one truth: the figures that several views of the running client show for a stock agree with
// each other, with the stand-in host's quote of it and with the home's day file of it, each in the unit the view
// shows it in. For an A share of each exchange, an index, a fund with three decimals, a warrant, a B share and a
// bond, the client (online against the in-process stand-in hosts, the market standing at the close) is shown
// the stock as a trading program asks for it; then the quote panel, the K-line's volume pane with its averages (in the bars' count),
// its today bar and an older one through its data window, 日线报表 (F1) and the intraday chart (F5) are read
// as the texts they draw (tests/app/shown_texts.h), and the rows of the quote table's 自选 page; all of it
// again after a restart. Last price, the day's open, high and low, volume in hands (lots) with its active buying
// and selling (外盘, 内盘) and turnover, amount (the intraday chart's last minute's too), tradable and total shares
// and the per-share figures are compared.
// For an A share the day's change is one figure in every view, measured from the quote's previous close,
// which is the close of the bar before today's; today is one bar, before and after a restart and a zoom.
// Its backward-adjusted prices are those of the capital changes alone, whatever part of the history the
// chart holds: the same after a zoom and a restart, and the adjustment commands change the bars.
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

#include "base/date_time.h"
#include "core/capital_table.h"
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
#include "ui/observation_messages.h"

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

// Whether a shown figure is the value within what its last digits can hold (and half a percent), and `spread`
// more where the view measures the value otherwise than the market does.
::testing::AssertionResult Agrees(const std::string& where, const std::string& shown, double truth, double spread = 0)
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
    if (!std::isnan(v) && std::fabs(v - truth) <= place * 0.51 + std::fabs(truth) * 0.005 + spread)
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
// Whether the K-line in the view's upper left (its main pane) has its bars: the view says whether its unit
// there still waits for them (its first bars, or older ones a zoom asked).
bool ChartHasItsBars(HWND view)
{
    RECT r = {};
    GetClientRect(view, &r);
    DWORD_PTR waits = 1;
    return SendMessageTimeoutA(view, ui::UM_UNITWAITS, 1, MAKELPARAM(r.right / 3, r.bottom / 3), SMTO_NORMAL, 20000,
                               &waits) &&
           waits == 0;
}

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
    double amount = 0;  // what its trades were worth
    double high = 0, low = 0;
};

// One stock of each kind, with what the host says of it and what the home's day file holds of it.
struct Kind {
    const char* name;
    int market = 0;
    std::string prefix;  // the stock is the first of its market whose code starts so (a whole code names one)
    std::string code{};
    STOCKRECORD record{};
    QUOTERECORD quote{};
    int decimals = 2;
    bool index = false;
    bool lots = true;               // the quote counts lots (the day files shares)
    std::vector<BARRECORD> days{};  // the home's day file, oldest first: the days before today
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

// The bars of the home's day file of a stock ("vipdoc\SZ\lday\SZ000001.day"), oldest first.
std::vector<BARRECORD> DayFile(const std::string& home, int market, const std::string& code)
{
    const std::string exchange = market == 0 ? "SZ" : "SH";
    const std::vector<uint8_t> bytes = ReadBytes(home + "vipdoc\\" + exchange + "\\lday\\" + exchange + code + ".day");
    std::vector<BARRECORD> bars(bytes.size() / sizeof(BARRECORD));
    if (!bars.empty()) std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(BARRECORD));
    return bars;
}

// A day file's volume in the unit the views show it in: hands where the quote counts lots (the file counts
// shares), else as the file counts it.
double Hands(const Kind& k, uint32_t volume) { return k.lots ? volume / 100.0 : static_cast<double>(volume); }

// The volume of the day at `at` of the stock's days, the home's day file followed by today's, as the K-line's
// bars count it and its volume pane draws it: the file's count (shares where the quote counts lots), today's
// the quote's lots times the lot size.
double BarVolume(const Kind& k, size_t at)
{
    if (at < k.days.size()) return k.days[at].volume;
    return k.lots ? static_cast<double>(k.quote.volume) * k.record.unit : k.quote.volume;
}

// The mean of the n bar volumes of the days up to the one at `last` (a volume average's value on that day).
double VolumeAverage(const Kind& k, size_t last, int n)
{
    double sum = 0;
    for (size_t at = last + 1 - static_cast<size_t>(n); at <= last; ++at) sum += BarVolume(k, at);
    return sum / n;
}

// Whether a figure drawn to its digits ("123456.70") is the value: within half its last place, and the little a
// float of its size holds less.
::testing::AssertionResult Exactly(const std::string& where, const std::string& shown, double truth)
{
    const std::string t = Trimmed(shown);
    const size_t dot = t.find('.');
    size_t digits = 0;
    if (dot != std::string::npos)
        while (dot + 1 + digits < t.size() && std::isdigit(static_cast<unsigned char>(t[dot + 1 + digits]))) ++digits;
    const double place = std::pow(10.0, -static_cast<double>(digits));
    if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) &&
        std::fabs(std::atof(t.c_str()) - truth) <= place * 0.51 + std::fabs(truth) * 1e-5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << " shows \"" << shown << "\" where the home's files have "
                                         << std::to_string(truth);
}

// The K-line's volume pane's legend, "VOLUME:12345600.00", "MA5:..." and "MA10:..." on one row (below the main
// pane's title with its own MA5): the values, "" where not drawn. The pane draws the bars' volumes as the
// formula engine gets them, in the bars' count.
struct VolumeLegend {
    std::string volume, ma5, ma10;
};
VolumeLegend VolumeLegendOf(const std::vector<ShownText>& texts)
{
    VolumeLegend legend;
    const ShownText* head = nullptr;
    for (const ShownText& t : texts)
        if (t.text.rfind("VOLUME:", 0) == 0) head = &t;
    if (!head) return legend;
    legend.volume = Trimmed(head->text.substr(7));
    for (const ShownText& t : texts) {
        if (std::abs(t.y - head->y) > 3 || t.x < head->x) continue;
        if (t.text.rfind("MA5:", 0) == 0) legend.ma5 = Trimmed(t.text.substr(4));
        if (t.text.rfind("MA10:", 0) == 0) legend.ma10 = Trimmed(t.text.substr(5));
    }
    return legend;
}

// The volume pane's legend on the day at `at` of the stock's days: its volume, its averages of 5 and 10 days.
void ExpectVolumeLegend(const std::string& where, const VolumeLegend& legend, const Kind& k, size_t at)
{
    EXPECT_TRUE(Exactly(where + "'s VOLUME", legend.volume, BarVolume(k, at)));
    EXPECT_TRUE(Exactly(where + "'s MA5", legend.ma5, VolumeAverage(k, at, 5)));
    EXPECT_TRUE(Exactly(where + "'s MA10", legend.ma10, VolumeAverage(k, at, 10)));
}

// The date a data window or 日线报表 writes ("2024/06/07/五", "2024-06-07,五"): yyyymmdd, 0 when none.
int DateShown(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    if (std::sscanf(Trimmed(text).c_str(), "%4d%*[-/]%2d%*[-/]%2d", &year, &month, &day) != 3) return 0;
    return year * 10000 + month * 100 + day;
}

// 日线报表 (F1) is the stock's with rows of the days (yyyymmdd): its title names the stock's code, and each day
// has a row of figures. The report draws its title at once and its rows once it has the bars; the rows of the
// stock shown before would be dated alike.
bool DayReportShows(const std::vector<ShownText>& report, const std::string& code, const std::vector<int>& days)
{
    bool titled = false;
    for (const ShownText& t : report)
        titled = titled || (t.text.find("日线报表") != std::string::npos && t.text.find(code) != std::string::npos);
    if (!titled) return false;
    for (int day : days) {
        bool row = false;
        for (const ShownText& t : report) row = row || (DateShown(t.text) == day && Row(report, t.y).size() >= 10);
        if (!row) return false;
    }
    return true;
}

// How many bars back from today's the data window reads an older bar.
constexpr size_t kOlderBar = 3;

// Reads every view of each kind's stock in a client started twice on the home (the second time after the
// first was closed): the quote panel, the K-line with its volume pane, the data window on today's bar and on
// an older one, 日线报表 (F1) with today's row and three past ones, the intraday chart's last minute (F5), and
// the quote table's 自选 page, where the kinds are the self-selected stocks. The expected figures are the
// stand-in host's quote and the home's day files.
void ExpectEveryViewOfEachKind(const char* name, std::vector<Kind> kinds)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.marketMinute = 900;  // after the close: every figure stands still
    ASSERT_TRUE(online.Make(name, switches)) << online.error;
    fixture::Options withBars;
    withBars.writeBars = true;
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(online.home, withBars, &error)) << error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");

    const fixture::MarketData data = fixture::BuildMarketData(fixture::Options());
    for (Kind& k : kinds) {
        for (const STOCKRECORD& r : data.market[k.market].stocks) {
            const std::string code(r.code, strnlen(r.code, sizeof r.code));
            if (k.code.empty() && code.rfind(k.prefix, 0) == 0) k.code = code;
        }
        ASSERT_FALSE(k.code.empty()) << "the market has no " << k.name << " " << k.prefix;
        const STOCKRECORD* r = online.host.FindStock(k.market, k.code.c_str(), 6);
        ASSERT_NE(r, nullptr) << k.name << " " << k.code;
        k.record = *r;
        quotehost::StockDay day;
        ASSERT_TRUE(quotehost::BuildStockDay(online.host, k.market, k.code.c_str(), &day)) << k.code;
        k.quote = quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(online.host.GetSwitches()));
        k.lastMinute = Minute{day.price[239], static_cast<double>(day.volume[239]), day.amount[239],
                              std::max({day.open[239], day.turn[239], day.price[239]}),
                              std::min({day.open[239], day.turn[239], day.price[239]})};
        k.decimals = r->decimals == 3 ? 3 : 2;
        k.index = IsIndexCode(k.code.c_str(), k.market) != 0;
        k.lots = !k.index && IsNonBondStock(k.market, k.code.c_str()) != 0;
        // The day file as the home holds it before the client ever ran.
        k.days = DayFile(online.home, k.market, k.code);
        ASSERT_GE(k.days.size(), 20u) << k.name << " " << k.code << " has no day file";
        ASSERT_LT(k.days.back().date, online.host.Options().dataDate) << k.code << "'s day file holds today";
    }

    // The kinds are the self-selected stocks: the quote table's 自选 page shows them in rows.
    std::string block;
    for (const Kind& k : kinds) block += "\r\n" + std::to_string(k.market) + k.code;
    WriteText(online.user + "blocknew\\ZXG.blk", block);
    const int date = online.host.Options().dataDate;

    ShownTextsReceiver shown;
    const UINT stockMessage = RegisterWindowMessageA("Stock");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "after a restart" : "the first run");
        const std::string picture = std::string(run ? "_restarted" : "");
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
        // The view of the active window (a stock shown from outside may open it anew).
        auto View = [&] {
            HWND child = ActiveChild(mdi);
            return child ? GetDlgItem(child, 0xE900) : nullptr;
        };

        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(k.name) + " " + k.code);
            const QUOTERECORD& q = k.quote;
            const double lots = q.volume, amount = q.amount;
            const size_t today = k.days.size();  // today's place among the stock's days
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
                EXPECT_EQ(ShownRightOf(panel, "今开", 90), Price(q.open, k.decimals)) << "the panel's 今开";
                EXPECT_EQ(ShownRightOf(panel, "最高", 90), Price(q.high, k.decimals)) << "the panel's 最高";
                EXPECT_EQ(ShownRightOf(panel, "最低", 90), Price(q.low, k.decimals)) << "the panel's 最低";
                // The day's active buying and selling, in the unit of 总量.
                EXPECT_TRUE(Agrees("the panel's 外盘", ShownRightOf(panel, "外盘", 90), q.value48));
                EXPECT_TRUE(Agrees("the panel's 内盘", ShownRightOf(panel, "内盘", 90), q.value44));
            }
            if (k.lots && k.code.rfind("15", 0) != 0) {
                EXPECT_TRUE(Agrees("the panel's 流通", ShownRightOf(panel, "流通"), tradable));
                EXPECT_TRUE(Agrees("the panel's 股本", ShownRightOf(panel, "股本"), total));
                // The day's shares traded of the tradable ones, in percent.
                EXPECT_TRUE(Agrees("the panel's 换手", ShownRightOf(panel, "换手", 90),
                                   static_cast<double>(q.volume) * k.record.unit / tradable * 100));
                EXPECT_TRUE(Agrees("the panel's 净资", ShownRightOf(panel, "净资", 90),
                                   k.record.base[BF_JZC] / k.record.base[BF_ZGB]));
                EXPECT_TRUE(Agrees("the panel's 收益㈣", ShownRightOf(panel, "收益㈣"),
                                   k.record.base[BF_JLY] / k.record.base[BF_ZGB]));
            }
            if (::testing::Test::HasFailure()) std::printf("%s panel:\n%s", k.name, AllShown(panel).c_str());

            // The K-line: its volume pane's legend tells today's volume and its averages over the day file's days.
            std::vector<ShownText> chart;
            ASSERT_TRUE(PumpUntil([&] { return Averaged(chart = shown.Of(View(), 0)) && Shows(chart, "日线"); }, 60000))
                << AllShown(chart);
            // The legend of the stock's bars, once they came.
            PumpUntil(
                [&] { return Exactly("", VolumeLegendOf(chart = shown.Of(View(), 0)).volume, BarVolume(k, today)); },
                10000);
            CaptureWindow(frame, std::string("one_market_chart_") + k.code + picture);
            ExpectVolumeLegend("the volume pane's legend of today", VolumeLegendOf(chart), k, today);

            // Its today bar in the data window (Left opens it on the newest bar).
            PostKey(View(), VK_LEFT);
            HWND window = nullptr;
            char day[16];
            std::snprintf(day, sizeof day, "%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100);
            ASSERT_TRUE(PumpUntil(
                [&] {
                    return (window = DataWindowOf(pid)) != nullptr &&
                           FieldText(window, IDC_DW_TIME).rfind(day, 0) == 0 &&
                           !FieldText(window, IDC_DW_VOLUME).empty() && !FieldText(window, IDC_DW_AMOUNT).empty();
                },
                30000))
                << "no data window on the newest bar: "
                << (window ? FieldText(window, IDC_DW_TIME) : std::string("none")) << "\n"
                << AllShown(shown.Of(View(), 0));
            EXPECT_EQ(FieldText(window, IDC_DW_CLOSE), last) << "the data window's 收盘价";
            EXPECT_TRUE(Agrees("the data window's 成交量", FieldText(window, IDC_DW_VOLUME), lots));
            EXPECT_TRUE(Agrees("the data window's 成交额", FieldText(window, IDC_DW_AMOUNT), amount));
            if (!k.index) {
                EXPECT_TRUE(Agrees("the data window's 流通股", FieldText(window, IDC_DW_CAPITAL), tradable));
            }
            // An older bar: each Left one bar back. The window and the volume pane's legend tell the day file's
            // bar of that day.
            for (size_t back = 1; back <= kOlderBar; ++back) {
                const int at = DateShown(FieldText(window, IDC_DW_TIME));
                PostKey(View(), VK_LEFT);
                ASSERT_TRUE(PumpUntil(
                    [&] {
                        const int now = DateShown(FieldText(window, IDC_DW_TIME));
                        return now != 0 && now < at;
                    },
                    30000))
                    << "Left left the data window on " << FieldText(window, IDC_DW_TIME);
            }
            const BARRECORD& older = k.days[today - kOlderBar];
            const std::string olderClose = Price(static_cast<float>(FilePrice(older.close, k.decimals)), k.decimals);
            // The window's fields follow the bar one after the other: read once the close and the volume are the
            // bar's.
            PumpUntil(
                [&] {
                    return FieldText(window, IDC_DW_CLOSE) == olderClose &&
                           Agrees("", FieldText(window, IDC_DW_VOLUME), Hands(k, older.volume));
                },
                10000);
            EXPECT_EQ(DateShown(FieldText(window, IDC_DW_TIME)), older.date) << "the data window's older bar";
            EXPECT_EQ(FieldText(window, IDC_DW_OPEN),
                      Price(static_cast<float>(FilePrice(older.open, k.decimals)), k.decimals))
                << "the data window's 开盘价 of " << older.date;
            EXPECT_EQ(FieldText(window, IDC_DW_HIGH),
                      Price(static_cast<float>(FilePrice(older.high, k.decimals)), k.decimals))
                << "the data window's 最高价 of " << older.date;
            EXPECT_EQ(FieldText(window, IDC_DW_LOW),
                      Price(static_cast<float>(FilePrice(older.low, k.decimals)), k.decimals))
                << "the data window's 最低价 of " << older.date;
            EXPECT_EQ(FieldText(window, IDC_DW_CLOSE), olderClose) << "the data window's 收盘价 of " << older.date;
            EXPECT_TRUE(Agrees("the data window's 成交量 of an older bar", FieldText(window, IDC_DW_VOLUME),
                               Hands(k, older.volume)));
            EXPECT_TRUE(
                Agrees("the data window's 成交额 of an older bar", FieldText(window, IDC_DW_AMOUNT), older.amount));
            // The legend follows the window's bar.
            PumpUntil(
                [&] {
                    chart = shown.Of(View(), 0);
                    return Exactly("", VolumeLegendOf(chart).volume, BarVolume(k, today - kOlderBar));
                },
                10000);
            ExpectVolumeLegend("the volume pane's legend of an older bar", VolumeLegendOf(chart), k, today - kOlderBar);
            if (::testing::Test::HasFailure())
                std::printf("%s chart on an older bar:\n%s", k.name, AllShown(chart).c_str());
            PostKey(View(), VK_ESCAPE);
            ASSERT_TRUE(PumpUntil([&] { return DataWindowOf(pid) == nullptr; }, 20000));

            // 日线报表 (F1), once it is the stock's with the rows of today and the three days before.
            PostKey(View(), VK_F1);
            std::vector<ShownText> report;
            std::vector<int> reportDays = {date};
            for (size_t back = 1; back <= 3; ++back) reportDays.push_back(k.days[today - back].date);
            ASSERT_TRUE(
                PumpUntil([&] { return DayReportShows(report = shown.Of(View(), 0), k.code, reportDays); }, 60000))
                << AllShown(report);
            char todayShown[16];
            std::snprintf(todayShown, sizeof todayShown, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
            std::vector<std::string> row;
            for (const ShownText& t : report)
                if (t.text.rfind(todayShown, 0) == 0) row = Row(report, t.y);
            ASSERT_GE(row.size(), 10u) << "no row of " << todayShown << " in 日线报表:\n" << AllShown(report);
            EXPECT_EQ(row[4], last) << "日线报表's close";
            EXPECT_TRUE(Agrees("日线报表's 成交量", row[8], lots));
            EXPECT_TRUE(Agrees("日线报表's 成交额", row[9], amount));
            // Three past rows: each the day file's bar of its date, the volume in the unit of the today's row (the
            // file counts shares, the view hands where the quote counts lots).
            for (size_t back = 1; back <= 3; ++back) {
                const BARRECORD& bar = k.days[today - back];
                std::snprintf(day, sizeof day, "%04d-%02d-%02d", bar.date / 10000, bar.date / 100 % 100,
                              bar.date % 100);
                std::vector<std::string> past;
                for (const ShownText& t : report)
                    if (t.text.rfind(day, 0) == 0) past = Row(report, t.y);
                ASSERT_GE(past.size(), 10u) << "no row of " << day << " in 日线报表:\n" << AllShown(report);
                EXPECT_EQ(past[4], Price(static_cast<float>(FilePrice(bar.close, k.decimals)), k.decimals))
                    << "日线报表's close of " << day;
                if (!k.index) {
                    EXPECT_TRUE(Agrees(std::string("日线报表's 成交量 of ") + day, past[8], Hands(k, bar.volume)));
                }
                EXPECT_TRUE(Agrees(std::string("日线报表's 成交额 of ") + day, past[9], bar.amount));
            }
            if (::testing::Test::HasFailure()) std::printf("%s 日线报表:\n%s", k.name, AllShown(report).c_str());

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
            CaptureWindow(frame, std::string("one_market_minute_") + k.code + picture);
            ASSERT_TRUE(boxed) << "End showed no cursor box:\n" << AllShown(minutes);
            EXPECT_EQ(at, "15:00");
            EXPECT_TRUE(Agrees("the intraday chart's last minute", price, k.lastMinute.price));
            EXPECT_TRUE(Agrees("the intraday chart's last minute", price, q.last));
            if (!k.index) {
                EXPECT_TRUE(Agrees("the intraday chart's last minute's 成交量", volume, k.lastMinute.volume));
            }
            if (k.lots) {
                // Its 成交额: the minute's lots in shares at its price, where the host priced each of the minute's
                // trades, all within its range.
                const Minute& m = k.lastMinute;
                EXPECT_TRUE(Agrees("the intraday chart's last minute's 成交额", ShownBelow(minutes, "成交额"), m.amount,
                                   m.volume * k.record.unit * (m.high - m.low)));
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
        if (::testing::Test::HasFailure()) std::printf("the quote table's 自选 page:\n%s", AllShown(grid).c_str());
        CaptureWindow(frame, std::string("one_market_last") + picture);
        DWORD code = 1;
        EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    }
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

}  // namespace

// Shenzhen's A share (the first one), its composite index, an ETF with three decimals and a call warrant.
TEST(OneMarketOneTruth, EveryViewShowsTheFiguresOfShenzhensAShareIndexFundAndWarrantAcrossARestart)
{
    ExpectEveryViewOfEachKind("one_market_sz",
                              {{"A股", 0, "000"}, {"指数", 0, "399001"}, {"基金", 0, "159901"}, {"权证", 0, "03"}});
}

// Shanghai's A share, its B share (priced to three decimals) and a bond (counted in lots of ten).
TEST(OneMarketOneTruth, EveryViewShowsTheFiguresOfShanghaisAShareBShareAndBondAcrossARestart)
{
    ExpectEveryViewOfEachKind("one_market_sh", {{"A股", 1, "600"}, {"B股", 1, "900"}, {"债券", 1, "010"}});
}

namespace {

constexpr UINT kAdjustBackward = 33096;  // 后复权 (Ctrl+B)
constexpr UINT kAdjustForward = 33097;   // 前复权 (Ctrl+V)

// Whether a shown figure is the value to the digits it shows (one in the last place of slack for the float
// behind it): "9.53" for 9.5300004, "1.78%" for 1.7838.
::testing::AssertionResult Near(const std::string& where, const std::string& shown, double truth)
{
    const std::string t = Trimmed(shown);
    const size_t dot = t.find('.');
    size_t digits = 0;
    if (dot != std::string::npos)
        while (dot + 1 + digits < t.size() && std::isdigit(static_cast<unsigned char>(t[dot + 1 + digits]))) ++digits;
    const double place = std::pow(10.0, -static_cast<double>(digits));
    if (!t.empty() && std::fabs(std::atof(t.c_str()) - truth) <= place * 1.01) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << " shows \"" << shown << "\" where it should show "
                                         << std::to_string(truth);
}

// The legend's text that starts with `name` ("MA5:9.69"), "" when none.
std::string Legend(const std::vector<ShownText>& texts, const std::string& name)
{
    for (const ShownText& t : texts)
        if (t.text.rfind(name, 0) == 0) return Trimmed(t.text);
    return std::string();
}

// A stock of the market with what the stand-in host says of it at the close.
struct DayStock {
    std::string code;
    int market = 0;
    STOCKRECORD record{};
    QUOTERECORD quote{};
};

// The first Shenzhen A share (its history has distributions and splits).
DayStock FirstAShare(OnlineHome& online)
{
    DayStock s;
    const fixture::MarketData data = fixture::BuildMarketData(fixture::Options());
    for (const STOCKRECORD& r : data.market[0].stocks) {
        const std::string code(r.code, strnlen(r.code, sizeof r.code));
        if (code.rfind("000", 0) == 0 && !IsIndexCode(code.c_str(), 0)) {
            s.code = code;
            break;
        }
    }
    const STOCKRECORD* r = online.host.FindStock(0, s.code.c_str(), 6);
    if (r == nullptr) return DayStock();
    s.record = *r;
    quotehost::StockDay day;
    if (!quotehost::BuildStockDay(online.host, 0, s.code.c_str(), &day)) return DayStock();
    s.quote = quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(online.host.GetSwitches()));
    return s;
}

// An online home with the market at the close, its bars and the stock as the only self-selected one.
bool MakeHomeAtTheClose(OnlineHome& online, const char* name, DayStock* stock, std::string* error)
{
    quotehost::Switches switches;
    switches.marketMinute = 900;
    if (!online.Make(name, switches)) {
        *error = online.error;
        return false;
    }
    fixture::Options withBars;
    withBars.writeBars = true;
    if (!fixture::WriteMarketFixture(online.home, withBars, error)) return false;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    *stock = FirstAShare(online);
    if (stock->code.empty()) {
        *error = "no A share";
        return false;
    }
    WriteText(online.user + "blocknew\\ZXG.blk", "\r\n0" + stock->code);
    return true;
}

// The client logged in on a home, its frame maximised, and the views it shows.
class ClientRun {
public:
    bool Start(const std::string& home, std::string* failure)
    {
        frame = LogIn(client, home, failure);
        if (frame == nullptr) return false;
        if (!PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000) ||
            !PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000)) {
            *failure = "no quote table";
            return false;
        }
        ShowWindow(frame, SW_MAXIMIZE);
        return true;
    }
    // The unit host view of the active window.
    HWND View() const
    {
        HWND child = ActiveChild(mdi);
        return child ? GetDlgItem(child, 0xE900) : nullptr;
    }
    DWORD Id() const { return client.Id(); }
    bool Close()
    {
        DWORD code = 1;
        return CloseAnsweringBoxes(client, frame, &code);
    }

    ClientProcess client;
    HWND frame = nullptr;
    HWND mdi = nullptr;
};

// The composite view's K-line page on the stock, as a trading program asks for it, once the chart has its bars
// and the quote panel the stock's last price.
::testing::AssertionResult ShowKLine(ClientRun& run, ShownTextsReceiver& shown, const DayStock& s)
{
    const UINT stockMessage = RegisterWindowMessageA("Stock");
    PostMessageA(run.frame, stockMessage, static_cast<WPARAM>(6000000 + std::atoi(s.code.c_str())), 0);
    PostMessageA(run.frame, WM_COMMAND, kCompositeKLinePage, 0);
    std::vector<ShownText> panel, chart;
    if (!PumpUntil(
            [&] {
                panel = shown.Of(run.View(), 1);
                chart = shown.Of(run.View(), 0);
                return Shows(panel, s.code) && Shows(panel, Price(s.quote.last, 2)) && Averaged(chart);
            },
            90000))
        return ::testing::AssertionFailure() << "the K-line page of " << s.code << ":\n"
                                             << AllShown(panel) << AllShown(chart);
    return ::testing::AssertionSuccess();
}

// What the data window shows of one bar.
struct BarShown {
    int date = 0;
    std::string close, change;
};

// The data window's figures of the newest bar (back 0) or of the bar `back` bars before it: Left opens the
// window on the newest bar (End puts the cursor there when Left took it one bar back), each further Left moves
// it one bar back. Escape closes it again.
::testing::AssertionResult ReadBar(ClientRun& run, int newestDate, int back, BarShown* out)
{
    HWND window = nullptr;
    auto dateShown = [&] { return window ? DateShown(FieldText(window, IDC_DW_TIME)) : 0; };
    PostKey(run.View(), VK_LEFT);
    if (!PumpUntil([&] { return (window = DataWindowOf(run.Id())) != nullptr && dateShown() != 0; }, 30000))
        return ::testing::AssertionFailure() << "Left opened no data window";
    if (dateShown() != newestDate) {
        PostKey(run.View(), VK_END);
        if (!PumpUntil([&] { return dateShown() == newestDate; }, 30000))
            return ::testing::AssertionFailure()
                   << "the newest bar is dated " << FieldText(window, IDC_DW_TIME) << ", not " << newestDate;
    }
    for (int i = 0; i < back; ++i) {
        const int at = dateShown();
        PostKey(run.View(), VK_LEFT);
        if (!PumpUntil([&] { return dateShown() != 0 && dateShown() < at; }, 30000))
            return ::testing::AssertionFailure()
                   << "the bar before the one of " << at << " is dated " << FieldText(window, IDC_DW_TIME);
    }
    // The window fills its fields one after the other: the fields are read until two readings agree, with the
    // change (the last of those read here) filled in.
    BarShown last;
    PumpUntil(
        [&] {
            const BarShown now{dateShown(), FieldText(window, IDC_DW_CLOSE), FieldText(window, IDC_DW_CHANGE)};
            const bool same = now.date == last.date && now.close == last.close && now.change == last.change;
            last = now;
            return same && !now.change.empty();
        },
        10000);
    *out = last;
    PostKey(run.View(), VK_ESCAPE);
    if (!PumpUntil([&] { return DataWindowOf(run.Id()) == nullptr; }, 20000))
        return ::testing::AssertionFailure() << "Escape left the data window open";
    return ::testing::AssertionSuccess();
}

// The change a view shows as "0.17(1.78%)", "0.17" and "1.78%": the change and its percentage agree with the
// quote's last price against its previous close.
void ExpectChange(const std::string& where, const std::string& change, const std::string& percent, const QUOTERECORD& q)
{
    const double truth = static_cast<double>(q.last) - q.prevClose;
    EXPECT_TRUE(Near(where + "'s 涨跌", change, truth));
    EXPECT_TRUE(Near(where + "'s 涨幅", percent, truth * 100 / q.prevClose));
}

// The newest bar of the K-line is today's, closing at the last price, its change from the quote's previous
// close; the bar before it is of an earlier day and closes at that previous close.
void ExpectTodayAndTheDayBefore(ClientRun& run, const DayStock& s, int today, const char* when)
{
    SCOPED_TRACE(when);
    BarShown newest, before;
    ASSERT_TRUE(ReadBar(run, today, 0, &newest));
    EXPECT_TRUE(Near("the data window's newest 收盘价", newest.close, s.quote.last));
    const size_t open = newest.change.find('(');
    ExpectChange("the data window", newest.change.substr(0, open),
                 open == std::string::npos ? std::string() : newest.change.substr(open + 1), s.quote);
    ASSERT_TRUE(ReadBar(run, today, 1, &before));
    EXPECT_LT(before.date, today);
    EXPECT_TRUE(Near("the data window's 收盘价 of the bar before today's", before.close, s.quote.prevClose));
}

// 日线报表 (F1) of the chart: one row of today, its change from the previous row's close, which is the quote's
// previous close. The K-line page is shown again afterwards.
void ExpectDayReport(ClientRun& run, ShownTextsReceiver& shown, const DayStock& s, int today)
{
    PostKey(run.View(), VK_F1);
    std::vector<ShownText> report;
    ASSERT_TRUE(PumpUntil([&] { return DayReportShows(report = shown.Of(run.View(), 0), s.code, {today}); }, 60000))
        << AllShown(report);
    std::vector<std::string> todays, before;
    int todayRows = 0, beforeDate = 0;
    for (const ShownText& t : report) {
        const int date = DateShown(t.text);
        if (date == 0 || date > today) continue;
        if (date == today) {
            ++todayRows;
            todays = Row(report, t.y);
        } else if (date > beforeDate) {
            beforeDate = date;
            before = Row(report, t.y);
        }
    }
    EXPECT_EQ(todayRows, 1) << "日线报表's rows of " << today << ":\n" << AllShown(report);
    ASSERT_GE(todays.size(), 7u) << AllShown(report);
    ASSERT_GE(before.size(), 7u) << AllShown(report);
    EXPECT_TRUE(Near("日线报表's 收盘 of today", todays[4], s.quote.last));
    EXPECT_TRUE(Near("日线报表's 收盘 of the day before", before[4], s.quote.prevClose));
    ExpectChange("日线报表", todays[5], todays[6], s.quote);
    PostMessageA(run.frame, WM_COMMAND, kCompositeKLinePage, 0);
    ASSERT_TRUE(PumpUntil([&] { return Averaged(shown.Of(run.View(), 0)); }, 60000));
}

// The backward-adjusted price of a day from the capital changes: each distribution and split dated on or
// before the day, the latest first, brings the price up to the basis before it.
double BackwardAdjusted(const std::vector<CAPITALEVENT>& events, int date, double price)
{
    for (auto e = events.rbegin(); e != events.rend(); ++e) {
        if (e->date > date) continue;
        const double cash = e->value[CE_CASH], rightsPrice = e->value[CE_RIGHTS_PRICE];
        const double bonus = e->value[CE_BONUS], rights = e->value[CE_RIGHTS_SHARES];
        if (e->type == 1)
            price = ((10 + bonus + rights) * price + cash - rights * rightsPrice) / 10;
        else if (e->type == 11 && e->value[2] > 1)
            price *= e->value[2];
    }
    return price;
}

}  // namespace

TEST(OneMarketOneTruth, TodayIsOneBarWhoseChangeEveryViewMeasuresFromThePreviousCloseAcrossARestartAndAZoom)
{
    OnlineHome online;
    DayStock s;
    std::string error;
    ASSERT_TRUE(MakeHomeAtTheClose(online, "one_market_today", &s, &error)) << error;
    const QUOTERECORD& q = s.quote;
    ASSERT_GT(std::fabs(q.last - q.prevClose), 0.005f) << "the stock does not move on the day";
    const int today = online.host.Options().dataDate;
    ShownTextsReceiver shown;

    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart ? "after a restart" : "the first run");
        ClientRun run;
        std::string failure;
        ASSERT_TRUE(run.Start(online.home, &failure)) << failure;
        ASSERT_TRUE(ShowKLine(run, shown, s));
        const std::vector<ShownText> panel = shown.Of(run.View(), 1);
        ExpectChange("the quote panel", ShownRightOf(panel, "涨跌", 90), ShownRightOf(panel, "涨幅", 90), q);
        CaptureWindow(run.frame, std::string("one_market_today_kline_") + std::to_string(restart));
        ExpectTodayAndTheDayBefore(run, s, today, "the chart as it opened");

        // Zoomed out five steps, the chart holds more of the history (asked of the host): the same two bars. The
        // legend is averaged before the keys are taken too: the wait is for a picture that changed, drawn from the
        // bars that came.
        const std::string unzoomed = AllShown(shown.Of(run.View(), 0));
        for (int i = 0; i < 5; ++i) PostKey(run.View(), VK_DOWN);
        ASSERT_TRUE(PumpUntil(
            [&] {
                const std::vector<ShownText> chart = shown.Of(run.View(), 0);
                return AllShown(chart) != unzoomed && Averaged(chart) && ChartHasItsBars(run.View());
            },
            60000));
        CaptureWindow(run.frame, std::string("one_market_today_zoomed_") + std::to_string(restart));
        ExpectTodayAndTheDayBefore(run, s, today, "the chart zoomed out");

        ExpectDayReport(run, shown, s, today);

        // The intraday chart's last minute.
        PostKey(run.View(), VK_F5);
        std::vector<ShownText> minutes;
        ASSERT_TRUE(PumpUntil(
            [&] {
                minutes = shown.Of(run.View(), 0);
                return !Shows(minutes, "MA5:") && Shows(minutes, "分时");
            },
            60000))
            << AllShown(minutes);
        PostKey(run.View(), VK_END);
        ASSERT_TRUE(PumpUntil(
            [&] {
                minutes = shown.Of(run.View(), 0);
                return ShownBelow(minutes, "时间") == "15:00" && !ShownBelow(minutes, "涨幅").empty();
            },
            30000))
            << AllShown(minutes);
        ExpectChange("the intraday chart's last minute", ShownBelow(minutes, "涨跌"), ShownBelow(minutes, "涨幅"), q);
        PostKey(run.View(), VK_ESCAPE);

        // The quote table's row.
        PostMessageA(run.frame, WM_COMMAND, kSelfSelectedPage, 0);
        std::vector<ShownText> grid;
        ASSERT_TRUE(PumpUntil(
            [&] {
                grid = shown.Of(run.View(), 0);
                return Shows(grid, s.code) && Shows(grid, Price(q.last, 2));
            },
            60000))
            << AllShown(grid);
        const ShownText* code = FindShown(grid, s.code);
        ASSERT_NE(code, nullptr);
        auto cell = [&](const char* caption) {
            const ShownText* head = FindShown(grid, caption);
            if (!head) return std::string();
            for (const ShownText& t : grid)
                if (std::abs(t.y - code->y) <= 3 && std::abs(t.x - head->x) <= 3) return Trimmed(t.text);
            return std::string();
        };
        EXPECT_TRUE(Near("the quote table's 昨收", cell("昨收"), q.prevClose));
        ExpectChange("the quote table", cell("日涨跌"), cell("涨幅%"), q);
        if (HasFailure()) std::printf("the quote table:\n%s", AllShown(grid).c_str());
        ASSERT_TRUE(run.Close());
    }
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

TEST(OneMarketOneTruth, BackwardAdjustedPricesComeFromTheCapitalChangesAloneAcrossAZoomAndARestart)
{
    OnlineHome online;
    DayStock s;
    std::string error;
    ASSERT_TRUE(MakeHomeAtTheClose(online, "one_market_adjusted", &s, &error)) << error;
    const QUOTERECORD& q = s.quote;
    const int today = online.host.Options().dataDate;
    fixture::Options withBars;
    withBars.writeBars = true;
    const std::vector<CAPITALEVENT> events = fixture::StockEvents(s.record, fixture::TradingDays(withBars), withBars);
    // Every event of the history lies before the last two days: one map takes both of them to the first basis.
    const double newest = BackwardAdjusted(events, today, q.last);
    const double before = BackwardAdjusted(events, today, q.prevClose);
    ASSERT_GT(newest - q.last, 0.5) << "the stock's history has no distribution to adjust for";
    ShownTextsReceiver shown;
    auto chartShows = [&](ClientRun& run, const char* part, bool shows) {
        std::vector<ShownText> chart;
        const bool done = PumpUntil(
            [&] {
                chart = shown.Of(run.View(), 0);
                return Averaged(chart) && Shows(chart, part) == shows;
            },
            60000);
        return done ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure()
                          << "the chart " << (shows ? "does not show " : "shows ") << part << ":\n"
                          << AllShown(chart);
    };
    auto expectBars = [&](ClientRun& run, double newestClose, double closeBefore, const char* when) {
        SCOPED_TRACE(when);
        BarShown bar;
        ASSERT_TRUE(ReadBar(run, today, 0, &bar));
        EXPECT_TRUE(Near("the data window's 收盘价 of today", bar.close, newestClose));
        ASSERT_TRUE(ReadBar(run, today, 1, &bar));
        EXPECT_TRUE(Near("the data window's 收盘价 of the day before", bar.close, closeBefore));
    };

    std::string averaged;
    {
        ClientRun run;
        std::string failure;
        ASSERT_TRUE(run.Start(online.home, &failure)) << failure;
        ASSERT_TRUE(ShowKLine(run, shown, s));
        PostMessageA(run.frame, WM_COMMAND, kAdjustBackward, 0);
        ASSERT_TRUE(chartShows(run, "后复权", true));
        averaged = Legend(shown.Of(run.View(), 0), "MA5:");
        CaptureWindow(run.frame, "one_market_adjusted_backward");
        // Zoomed out five steps, the chart holds more of the history: its averages stay where they were. The
        // legend says the same before the keys are taken, so the wait is for a picture that changed (its axes and
        // dates) with the legend as it was.
        const std::string unzoomed = AllShown(shown.Of(run.View(), 0));
        for (int i = 0; i < 5; ++i) PostKey(run.View(), VK_DOWN);
        std::string zoomed;
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::vector<ShownText> chart = shown.Of(run.View(), 0);
                zoomed = Legend(chart, "MA5:");
                return AllShown(chart) != unzoomed && zoomed == averaged;
            },
            30000))
            << "zoomed out the legend says " << zoomed << ", before " << averaged;
        CaptureWindow(run.frame, "one_market_adjusted_zoomed");
        expectBars(run, newest, before, "后复权, zoomed out");
        ASSERT_TRUE(run.Close());
    }
    ClientRun run;
    std::string failure;
    ASSERT_TRUE(run.Start(online.home, &failure)) << failure;
    ASSERT_TRUE(ShowKLine(run, shown, s));
    ASSERT_TRUE(chartShows(run, "后复权", true)) << "后复权 is not kept over the restart";
    EXPECT_EQ(Legend(shown.Of(run.View(), 0), "MA5:"), averaged) << "the averages after the restart";
    CaptureWindow(run.frame, "one_market_adjusted_restart");
    expectBars(run, newest, before, "后复权 after the restart");
    // 后复权 again takes the adjustment off; once more puts it back; 前复权 leaves the newest bars as they are.
    PostMessageA(run.frame, WM_COMMAND, kAdjustBackward, 0);
    ASSERT_TRUE(chartShows(run, "后复权", false));
    expectBars(run, q.last, q.prevClose, "不复权");
    PostMessageA(run.frame, WM_COMMAND, kAdjustBackward, 0);
    ASSERT_TRUE(chartShows(run, "后复权", true));
    expectBars(run, newest, before, "后复权 once more");
    PostMessageA(run.frame, WM_COMMAND, kAdjustForward, 0);
    ASSERT_TRUE(chartShows(run, "前复权", true));
    expectBars(run, q.last, q.prevClose, "前复权");
    ASSERT_TRUE(run.Close());
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

namespace {

// The host's average line through the first minutes of its day, as its minute answers carry it: the day's
// amount over its volume (an index's volume counts as it is), to the price unit.
double HostAverage(const quotehost::StockDay& day, int minutes)
{
    double volume = 0, amount = 0;
    for (int i = 0; i < minutes; ++i) {
        volume += day.volume[i];
        amount += day.amount[i];
    }
    return std::round(amount / volume * day.scale) / day.scale;
}

}  // namespace

// F3 and F4, the charts of the Shanghai and the Shenzhen composite index: their last minute ends the price
// line and the average line where the host's minute answers do, and so does the minute before it.
TEST(OneMarketOneTruth, TheIndexChartsOfF3AndF4EndTheirLinesOnTheHostsLastMinute)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.marketMinute = 900;
    ASSERT_TRUE(online.Make("one_market_index", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    ShownTextsReceiver shown;
    ClientRun run;
    std::string failure;
    ASSERT_TRUE(run.Start(online.home, &failure)) << failure;
    const struct {
        UINT key;
        int market;
        const char* code;
    } charts[] = {{VK_F3, 1, "999999"}, {VK_F4, 0, "399001"}};
    for (const auto& c : charts) {
        SCOPED_TRACE(c.code);
        quotehost::StockDay day;
        ASSERT_TRUE(quotehost::BuildStockDay(online.host, c.market, c.code, &day));
        // The chart of the index: End puts the cursor on its last minute, whose price is the host's.
        PostKey(run.View(), c.key);
        std::vector<ShownText> chart;
        std::string at, price;
        ASSERT_TRUE(PumpUntil(
            [&] {
                PostKey(run.View(), VK_END);
                chart = shown.Of(run.View(), 0);
                at = ShownBelow(chart, "时间");
                price = ShownBelow(chart, "价位");
                return Shows(chart, "分时") && at == "15:00" && Near("", price, day.price[239]);
            },
            60000))
            << at << " " << price << "\n"
            << AllShown(chart);
        // The texts above are the unit's own report; the picture waits until the window has painted them.
        EXPECT_TRUE(PumpUntil([&] { return Painted(run.frame); }, 30000));
        CaptureWindow(run.frame, std::string("one_market_index_") + c.code);
        EXPECT_TRUE(Near("15:00's 均价", ShownBelow(chart, "均价"), HostAverage(day, 240)));
        PostKey(run.View(), VK_LEFT);
        ASSERT_TRUE(PumpUntil(
            [&] {
                chart = shown.Of(run.View(), 0);
                return (at = ShownBelow(chart, "时间")) == "14:59";
            },
            30000))
            << at;
        EXPECT_TRUE(Near("14:59's 价位", ShownBelow(chart, "价位"), day.price[238]));
        EXPECT_TRUE(Near("14:59's 均价", ShownBelow(chart, "均价"), HostAverage(day, 239)));
        PostKey(run.View(), VK_ESCAPE);
    }
    ASSERT_TRUE(run.Close());
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

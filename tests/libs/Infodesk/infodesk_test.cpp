// The information library: without a host it reports no connection and no titles; under its test switch
// it reports one, answers each information-mine ask with "SendMineMessage" posted to the asking window, one
// answer at a time, and serves the same synthetic titles and diary entries for the same stock and day.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "libs/Infodesk/infodesk.h"
#include "libs/Infodesk/standin_titles.h"
#include "tests/harness/pump_until.h"

namespace {

const UINT kSendMine = ::RegisterWindowMessageA("SendMineMessage");
const UINT kHqMine = ::RegisterWindowMessageA("HqMineInfoMesssage");
constexpr int kLastDay = 20240607;

// A window that keeps the wParam of every "SendMineMessage" it gets and, when told to, reads the
// answer's titles at once, as a chart does.
struct AnswerWindow {
    HWND hwnd = nullptr;
    std::vector<WPARAM> answers;
    std::vector<std::vector<ext_info_title>> read;
    bool reads = true;
    int quoteTableAnswers = 0;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<AnswerWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self != nullptr && message == kHqMine) {
            ++self->quoteTableAnswers;
            return 0;
        }
        if (self != nullptr && message == kSendMine) {
            self->answers.push_back(wParam);
            if (self->reads) {
                std::vector<ext_info_title> titles(static_cast<size_t>(std::max(INFO_GetMineNum(), 0)));
                if (!titles.empty())
                    titles.resize(
                        static_cast<size_t>(INFO_GetMineTitle(static_cast<int>(titles.size()), titles.data())));
                self->read.push_back(titles);
            }
            return 0;
        }
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    AnswerWindow()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "InfodeskAnswerWindow";
        ::RegisterClassA(&wc);
        hwnd =
            ::CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~AnswerWindow() { ::DestroyWindow(hwnd); }
    bool WaitAnswers(size_t n)
    {
        return PumpUntil([&] { return answers.size() >= n; }, 10000);
    }
};

class Infodesk : public testing::Test {
protected:
    void TearDown() override
    {
        INFO_TestSwitch(0, nullptr, 0);
        INFO_Exit();
        DispatchPending();
    }
};

std::string Text(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }
// A title's fields lie unaligned: they are read by value, never bound where they lie.
int Date(const ext_info_title& t) { return t.date; }
int Time(const ext_info_title& t) { return t.time; }
int Kind(const ext_info_title& t) { return t.listKind; }
int Icon(const ext_info_title& t) { return t.iconKind; }

TEST_F(Infodesk, WithoutTheSwitchThereIsNoHostAndNoTitle)
{
    EXPECT_EQ(INFO_Init(nullptr, kLastDay, "", "", "", "", WM_USER + 1, 0), 1);
    EXPECT_EQ(INFO_Connect(1), 0);
    EXPECT_EQ(INFO_IsConnect(), 0);
    long zero = 0;
    EXPECT_EQ(INFO_AskMineTitle(1, "600036", 1, &zero, &zero), 0);
    EXPECT_EQ(INFO_GetMineNum(), 0);
    ext_ggbw_title diary[4];
    EXPECT_EQ(INFO_GetGGBWTitle(1, "600036", diary, 4), 0);
    char connected = 5, host[100] = "x", extra[100];
    uint16_t port = 9;
    EXPECT_EQ(INFO_GetStatus(&connected, host, &port, extra, 0), 1);
    EXPECT_EQ(connected, 0);
    EXPECT_STREQ(host, "");
}

// Two stocks asked back to back: each answer names its stock, and the titles read on it are that stock's.
TEST_F(Infodesk, EachAnswerCarriesItsOwnStocksTitles)
{
    AnswerWindow window;
    INFO_TestSwitch(1, window.hwnd, kLastDay);
    EXPECT_EQ(INFO_IsConnect(), 1);
    long zero = 0;
    struct Ask {
        int market;
        const char* code;
        WPARAM number;
    } const asks[] = {{1, "600036", 36}, {0, "000001", 1}, {1, "601398", 1398}};
    for (const Ask& a : asks) EXPECT_EQ(INFO_AskMineTitle(a.market, a.code, 1, &zero, &zero), 1) << a.code;
    ASSERT_TRUE(window.WaitAnswers(3));
    ASSERT_EQ(window.read.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(asks[i].code);
        EXPECT_EQ(window.answers[i], asks[i].number);
        const std::vector<ext_info_title> expected = infodesk::HistoryTitles(asks[i].market, asks[i].code, kLastDay);
        const std::vector<ext_info_title>& titles = window.read[i];
        ASSERT_GE(titles.size(), 6u);
        ASSERT_EQ(titles.size(), expected.size());
        EXPECT_EQ(std::memcmp(titles.data(), expected.data(), titles.size() * sizeof(ext_info_title)), 0);
        for (size_t k = 0; k < titles.size(); ++k) {
            EXPECT_EQ(Kind(titles[k]), int{kInfoListHistory});
            EXPECT_LE(Date(titles[k]), kLastDay);
            EXPECT_GT(Date(titles[k]), infodesk::DayBefore(kLastDay, 200));
            EXPECT_NE(Text(titles[k].title, sizeof titles[k].title).find(asks[i].code), std::string::npos);
            EXPECT_GE(Icon(titles[k]), 0);
            EXPECT_LE(Icon(titles[k]), 5);
            if (k > 0) {
                EXPECT_LE(Date(titles[k]), Date(titles[k - 1])) << "newest first";
            }
        }
    }
    EXPECT_EQ(INFO_TestAnswersPosted(), 3);
    // The same stock and day give the same titles; another day moves them.
    EXPECT_EQ(std::memcmp(infodesk::HistoryTitles(1, "600036", kLastDay).data(), window.read[0].data(),
                          window.read[0].size() * sizeof(ext_info_title)),
              0);
    EXPECT_NE(Date(infodesk::HistoryTitles(1, "600036", 20240614)[0]), Date(window.read[0][0]));
}

// A one-day ask (flag 0 with the day) gets that day's titles, latest first, at times before, inside,
// between and after the sessions.
TEST_F(Infodesk, ADaysAskGetsThatDaysTitles)
{
    AnswerWindow window;
    INFO_TestSwitch(1, window.hwnd, kLastDay);
    long days[2] = {20240605, 20240605};
    long zero[2] = {0, 0};
    ASSERT_EQ(INFO_AskMineTitle(0, "000002", 0, days, zero), 1);
    ASSERT_TRUE(window.WaitAnswers(1));
    EXPECT_EQ(window.answers[0], 2u);
    const std::vector<ext_info_title>& titles = window.read.at(0);
    ASSERT_GE(titles.size(), 3u);
    for (size_t k = 0; k < titles.size(); ++k) {
        EXPECT_EQ(Kind(titles[k]), int{kInfoListDay});
        EXPECT_EQ(Date(titles[k]), 20240605);
        EXPECT_GE(Time(titles[k]), 80000);
        EXPECT_LT(Time(titles[k]), 170000);
        if (k > 0) {
            EXPECT_LE(Time(titles[k]), Time(titles[k - 1]));
        }
    }
}

// Over many stocks the synthetic lists hold two titles of one day, and the day lists titles outside
// the sessions and two in one minute: the cases the charts' markers must handle.
TEST_F(Infodesk, TheSyntheticListsHoldTheChartsCases)
{
    int sameDay = 0, early = 0, midday = 0, late = 0, sameMinute = 0;
    char code[8];
    for (int i = 0; i < 60; ++i) {
        std::snprintf(code, sizeof code, "6%05d", i);
        const std::vector<ext_info_title> history = infodesk::HistoryTitles(1, code, kLastDay);
        for (size_t k = 1; k < history.size(); ++k) sameDay += Date(history[k]) == Date(history[k - 1]);
        const std::vector<ext_info_title> day = infodesk::DayTitles(1, code, kLastDay);
        for (size_t k = 0; k < day.size(); ++k) {
            early += Time(day[k]) < 93000;
            midday += Time(day[k]) > 113000 && Time(day[k]) < 130000;
            late += Time(day[k]) > 150000;
            if (k > 0) sameMinute += Time(day[k]) / 100 == Time(day[k - 1]) / 100;
        }
    }
    EXPECT_GT(sameDay, 0);
    EXPECT_GT(early, 0);
    EXPECT_GT(midday, 0);
    EXPECT_GT(late, 0);
    EXPECT_GT(sameMinute, 0);
}

// An answer nobody reads does not hold up the next one.
TEST_F(Infodesk, AnUnreadAnswerDoesNotHoldUpTheNext)
{
    AnswerWindow window;
    window.reads = false;
    INFO_TestSwitch(1, window.hwnd, kLastDay);
    long zero = 0;
    ASSERT_EQ(INFO_AskMineTitle(1, "600000", 1, &zero, &zero), 1);
    ASSERT_EQ(INFO_AskMineTitle(1, "600004", 1, &zero, &zero), 1);
    ASSERT_TRUE(window.WaitAnswers(2));
    EXPECT_EQ(window.answers[0], 0u);
    EXPECT_EQ(window.answers[1], 4u);
    // The last answer stays readable.
    const int n = INFO_GetMineNum();
    ASSERT_GT(n, 0);
    std::vector<ext_info_title> titles(static_cast<size_t>(n));
    EXPECT_EQ(INFO_GetMineTitle(n, titles.data()), n);
    EXPECT_EQ(Date(titles[0]), Date(infodesk::HistoryTitles(1, "600004", kLastDay)[0]));
}

// The quote table's marks: each stock asked gets its number of titles of the last day.
TEST_F(Infodesk, TheQuoteTableGetsEachStocksTitlesOfTheDay)
{
    AnswerWindow window;
    stock_mine_info* entries = reinterpret_cast<stock_mine_info*>(1);
    EXPECT_EQ(INFO_GetHqMineInfo(&entries), 0);
    EXPECT_EQ(entries, nullptr);
    INFO_TestSwitch(1, window.hwnd, kLastDay);
    std::vector<uint8_t> keys;
    std::vector<std::pair<int, std::string>> stocks;
    char code[8];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(code, sizeof code, "%s%04d", i % 2 ? "60" : "00", i * 7);
        stocks.emplace_back(i % 2, code);
        keys.push_back(static_cast<uint8_t>(i % 2));
        keys.insert(keys.end(), code, code + 6);
    }
    ASSERT_EQ(INFO_AskHqMineInfo(static_cast<int>(stocks.size()), keys.data()), 1);
    ASSERT_TRUE(PumpUntil([&] { return window.quoteTableAnswers > 0; }, 10000));
    ASSERT_EQ(INFO_GetHqMineInfo(&entries), static_cast<int>(stocks.size()));
    ASSERT_NE(entries, nullptr);
    int marked = 0;
    for (size_t i = 0; i < stocks.size(); ++i) {
        SCOPED_TRACE(stocks[i].second);
        EXPECT_EQ(entries[i].market, stocks[i].first);
        EXPECT_EQ(std::string(entries[i].code, 6), stocks[i].second);
        const int expected = infodesk::TitlesOnDay(stocks[i].first, stocks[i].second.c_str(), kLastDay);
        EXPECT_EQ(entries[i].count, expected);
        marked += expected > 0;
    }
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, static_cast<int>(stocks.size()));
}

TEST_F(Infodesk, TheDiaryEntriesOfAStock)
{
    INFO_TestSwitch(1, nullptr, kLastDay);
    ext_ggbw_title diary[kInfoDiaryCapacity];
    const std::vector<ext_ggbw_title> expected = infodesk::DiaryEntries(1, "600036", kLastDay);
    ASSERT_GE(expected.size(), 1u);
    ASSERT_EQ(INFO_GetGGBWTitle(1, "600036", diary, kInfoDiaryCapacity), static_cast<int>(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
        const int date = diary[k].date, previous = k > 0 ? diary[k - 1].date : 0;
        EXPECT_EQ(date, int{expected[k].date});
        EXPECT_GT(date, previous) << "oldest first";
        EXPECT_LT(date, kLastDay);
        EXPECT_EQ(Text(diary[k].title, sizeof diary[k].title), Text(expected[k].title, sizeof expected[k].title));
    }
    EXPECT_EQ(INFO_GetGGBWTitle(1, "600036", diary, 1), 1);
}

// The switch from the environment: INFO_Init turns it on and answers go to its main window; a
// disconnect refuses asks until the library connects again.
TEST_F(Infodesk, TheEnvironmentTurnsTheSwitchOnForTheMainWindow)
{
    AnswerWindow window;
    ::SetEnvironmentVariableA(kInfoTestSwitchVariable, "1");
    EXPECT_EQ(INFO_Init(window.hwnd, kLastDay, "", "", "", "", WM_USER + 1, 0), 1);
    ::SetEnvironmentVariableA(kInfoTestSwitchVariable, nullptr);
    EXPECT_EQ(INFO_IsConnect(), 1);
    char connected = 0, host[100] = "", extra[100];
    uint16_t port = 0;
    INFO_GetStatus(&connected, host, &port, extra, 0);
    EXPECT_EQ(connected, 1);
    EXPECT_STRNE(host, "");
    long zero = 0;
    INFO_DisConnect();
    EXPECT_EQ(INFO_AskMineTitle(1, "600036", 1, &zero, &zero), 0);
    EXPECT_EQ(INFO_Connect(1), 1);
    ASSERT_EQ(INFO_AskMineTitle(1, "600036", 1, &zero, &zero), 1);
    ASSERT_TRUE(window.WaitAnswers(1));
    EXPECT_EQ(window.answers[0], 36u);
    EXPECT_EQ(window.read.at(0).size(), infodesk::HistoryTitles(1, "600036", kLastDay).size());
    ext_ggbw_title diary[4];
    EXPECT_GT(INFO_GetGGBWTitle(1, "600036", diary, 4), 0);
}

}  // namespace

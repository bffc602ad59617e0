// The K-line chart's hover hint texts: signals and marker flags, capital-change notes up to a bar, former
// names and the information-mine titles of a bar, and records outside their tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/ZCalc/calc_records.h"
#include "units/kline/logic/fxt_hint_texts.h"

using namespace units;

TEST(FxtHintTexts, SignalsAndMarkerFlags)
{
    struct Row {
        float value;
        bool signal;
        bool marker;
    };
    // A signal is 1 or -1. A marker flag is any of the positive values from 0.05 up, while 0.0001
    // counts as zero, and the no-data value is neither.
    const Row rows[] = {{0.05f, false, true},    {-1.0f, true, false}, {1.0f, true, true},         {0.1f, false, true},
                        {0.0001f, false, false}, {0.0f, false, false}, {CALC_NODATA, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.signal, IsSignalValue(r.value)) << r.value;
        EXPECT_EQ(r.marker, IsMarkerFlag(r.value)) << r.value;
    }
    EXPECT_EQ("MA交易系统:多头买入", TradingSignalHint("MA交易系统", true));
    EXPECT_EQ("MA交易系统:多头卖出", TradingSignalHint("MA交易系统", false));
}

TEST(FxtHintTexts, CapitalChangesUpToTheBar)
{
    // Each event has a date, a type and four values whose meaning depends on the type. They are in
    // date order, so a walk can end at the first one later than the bar.
    const std::vector<CapitalNoteFacts> events = {
        {20240510, 1, {2.5f, 0.0f, 3.0f, 0.0f}},
        {20240512, 4, {1.0f, 1.0f, 1.0f, 1.0f}},
        {20240515, 11, {0.0f, 0.0f, 1.5f, 0.0f}},
        {20240601, 6, {0.0f, 8.5f, 1000.0f, 0.0f}},
    };
    struct Row {
        const char* what;
        // Index of the event to start from; events dated on the bar itself are still included, as
        // the third row shows with 20240601.
        int first;
        int barDate;
        std::string text;
    };
    // The heading appears once, and events are parted by a blank line. In the first row type 4
    // adds neither text nor separator, and the zero values of type 1 get no line. Alone, type 4
    // leaves the whole hint empty, heading included.
    const Row rows[] = {
        {"two events, type 4 nothing", 0, 20240520,
         "权息资料变动\n除权,除息:2024/05/10\n每10股派现金2.500元\n每10股送股比例3.000股\r\n\r\n流通股扩股:2024/05/"
         "15\n扩股比例:1.500倍"},
        {"type 4 alone nothing", 1, 20240513, ""},
        {"from the third", 2, 20240601,
         "权息资料变动\n流通股扩股:2024/05/15\n扩股比例:1.500倍\r\n\r\n增发新股:2024/06/"
         "01\n增发价格8.500元\n增发额度1000.000股"},
        {"an index past the table", 4, 20240601, ""},
        {"a negative index", -1, 20240601, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(r.text, CapitalChangeHint(events, r.first, r.barDate)) << r.what;

    // Type 2 prints its four values in stored order.
    const CapitalNoteFacts listing{20230102, 2, {1.0f, 2.0f, 3.0f, 4.0f}};
    EXPECT_EQ(
        "权息资料变动\n送配股上市:2023/01/02\n上市前流通股本1.000万股\n上市前总股本2.000万股\n上市后流通股本3.000万股\n"
        "上市后总股本4.000万股",
        CapitalChangeHint({listing}, 0, 20230102));
    // Type 14 prints the third value, the quantity, ahead of the first, the exercise price.
    const CapitalNoteFacts warrant{20230102, 14, {5.5f, 0.0f, 2.0f, 0.0f}};
    EXPECT_EQ("权息资料变动\n送认沽权证:2023/01/02\n每10股送:2.000份\n行权价:5.500",
              CapitalChangeHint({warrant}, 0, 20230102));
}

TEST(FxtHintTexts, FormerNames)
{
    // A record keeps just the old name. The new one is the old name of the next record, or for the
    // last record the current name passed in.
    const std::vector<FormerNameFacts> records = {{20200301, "旧名一", ""}, {20220715, "旧名二", "重组"}};
    struct Row {
        int index;
        std::string text;
    };
    // An empty reason drops its line, dates are not padded, and an index outside the table gives
    // an empty text.
    const Row rows[] = {
        {0, "更名:2020/3/1\n旧名:旧名一\n新名:旧名二"},
        {1, "更名:2022/7/15\n旧名:旧名二\n新名:新名\n原因:重组"},
        {2, ""},
        {-1, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(r.text, FormerNameHint(records, r.index, "新名")) << r.index;
}

TEST(FxtHintTexts, MineTitlesOfABar)
{
    std::vector<std::string> titles;
    for (int i = 0; i < 12; ++i) titles.push_back("标题" + std::to_string(i));
    // Rebuilds the hint from the heading, one title per line, and the dots that mark titles left
    // out.
    auto expected = [&](int first, int shown, bool dots) {
        std::string s = "历史信息地雷(双击标记或按16进入查看)";
        for (int i = first; i < first + shown; ++i) s += "\n" + titles[static_cast<size_t>(i)];
        if (dots) s += "\r\n........";
        return s;
    };
    struct Row {
        const char* what;
        int first;
        int count;
        std::string text;
    };
    // At most eight titles are shown. Dots depend on titles really cut by that limit: from 10 with
    // a count of 5 just titles 10 and 11 exist, so two lines and no dots.
    const Row rows[] = {
        {"one", 2, 1, expected(2, 1, false)},
        {"two", 0, 2, expected(0, 2, false)},
        {"exactly eight: no dots", 1, 8, expected(1, 8, false)},
        {"nine: eight and the dots", 1, 9, expected(1, 8, true)},
        {"more than the table holds", 10, 5, expected(10, 2, false)},
        {"outside the table", 12, 1, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(r.text, MineTitlesHint(titles, r.first, r.count)) << r.what;
}

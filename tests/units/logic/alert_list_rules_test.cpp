// The radar and server-alert lists' windows-free rules: signal texts and tones, the rows a server list
// draws, the row under a point, the pages of the arrow keys and the columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "units/panels/logic/alert_list_rules.h"

using namespace units::panels;

namespace {

std::string ConditionOf(int number)
{
    // An engine with three condition formulas.
    return number >= 0 && number < 3 ? "条件" + std::to_string(number) : "";
}

}  // namespace

TEST(AlertListRules, RadarSignalsNameTheirTypeOrNothing)
{
    struct Case {
        int type;
        const char* text;
        Tone tone;
    } cases[] = {
        {0, "有大买盘", Tone::Level},
        {3, "价幅突破", Tone::Up},
        {4, "价幅跌破", Tone::Down},
        {11, "今日新高", Tone::Up},
        {12, "今日新低", Tone::Down},
        {17, "打开涨停", Tone::Level},
        {18, "打开跌停", Tone::Up},
        {20, "跌停至涨停", Tone::Up},
        {21, "连续大量", Tone::Level},
        {22, "价位上破", Tone::Level},
        // Outside the name table, a used big volume, formulas the engine has and has not.
        {23, "", Tone::Level},
        {99, "", Tone::Level},
        {-1, "", Tone::Level},
        {-32768, "", Tone::Level},
        {100, "条件0", Tone::Level},
        {102, "条件2", Tone::Level},
        {103, "", Tone::Level},
        {32767, "", Tone::Level},
    };
    for (const Case& c : cases) {
        const AlertSignalText s = RadarSignalOf(c.type, ConditionOf);
        EXPECT_EQ(s.text, c.text) << c.type;
        EXPECT_EQ(s.tone, c.tone) << c.type;
    }
    // Without an engine a formula names nothing.
    EXPECT_EQ(RadarSignalOf(100, nullptr).text, "");
    EXPECT_EQ(ServerSignalTone(0), Tone::Up);
    EXPECT_EQ(ServerSignalTone(1), Tone::Down);
    EXPECT_EQ(ServerSignalTone(2), Tone::Level);
    EXPECT_EQ(ServerSignalTone(-1), Tone::Level);
}

TEST(AlertListRules, PeriodNames)
{
    const char* names[] = {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线",
                           "周线",  "月线",  "多分钟", "多日线", "季线",   "年线"};
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(AlertPeriodName(i), names[i]);
    EXPECT_STREQ(AlertPeriodName(-1), "");
    EXPECT_STREQ(AlertPeriodName(12), "");
}

TEST(AlertListRules, SwitchedOffFormulasTakeNoRow)
{
    std::vector<ServerAlertRecord> alerts(5);
    const int32_t ids[] = {7, 8, 7, 9, 8};
    for (size_t i = 0; i < alerts.size(); ++i) {
        alerts[i] = {};
        alerts[i].sequenceId = static_cast<int32_t>(i);
        alerts[i].formulaId = ids[i];
    }
    // 8 is switched off; 9 is not in the table (listed, with an empty text).
    const auto signalOf = [](int32_t id) {
        units::ServerAlertSignal s;
        s.enabled = id != 8;
        return s;
    };
    const std::vector<ServerAlertRecord> rows = ListedServerAlerts(alerts, signalOf);
    ASSERT_EQ(rows.size(), 3u);
    const int32_t s0 = rows[0].sequenceId, s1 = rows[1].sequenceId, s2 = rows[2].sequenceId;
    EXPECT_EQ(s0, 0);
    EXPECT_EQ(s1, 2);
    EXPECT_EQ(s2, 3);
}

TEST(AlertListRules, RowsUnderThePoint)
{
    struct Case {
        int y, height, row;
    } cases[] = {
        {0, 300, -1},
        {25, 300, -1},
        {49, 300, -1},
        {50, 300, 0},
        {67, 300, 0},
        {68, 300, 1},
        {49 + 19 * 9 + 1, 300, 9},
        {299, 300, 13},
        {300, 300, -1},
        {400, 300, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(AlertRowAt(c.y, c.height), c.row) << c.y;
    EXPECT_EQ(AlertRowsPerPage(49 + 190), 10);
    EXPECT_EQ(AlertRowsPerPage(49 + 189), 9);
    EXPECT_EQ(AlertRowsPerPage(30), 0);
    // The icon's band in the title row.
    EXPECT_TRUE(OnAlertSettingsIcon(281, 5, 280));
    EXPECT_TRUE(OnAlertSettingsIcon(292, 16, 280));
    EXPECT_FALSE(OnAlertSettingsIcon(280, 10, 280));
    EXPECT_FALSE(OnAlertSettingsIcon(293, 10, 280));
    EXPECT_FALSE(OnAlertSettingsIcon(285, 4, 280));
    EXPECT_FALSE(OnAlertSettingsIcon(285, 17, 280));
}

TEST(AlertListRules, FortyHitsPageByTen)
{
    PagingRecord p;
    ShowNewestRows(p, 40);
    ASSERT_TRUE(PlaceAlertPage(p, 10));
    // Hits are counted from 1: rows 30-39 are hits 31-40.
    struct Step {
        bool down;
        bool moved;
        int first, last;
    } steps[] = {
        {false, true, 20, 29}, {false, true, 10, 19}, {true, true, 20, 29}, {true, true, 30, 39}, {true, false, 30, 39},
        {false, true, 20, 29}, {false, true, 10, 19}, {false, true, 0, 9},  {false, false, 0, 9}, {true, true, 10, 19},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.down ? AlertPageDown(p) : AlertPageUp(p), s.moved);
        ASSERT_TRUE(PlaceAlertPage(p, 10));
        EXPECT_EQ(p.firstVisible, s.first);
        EXPECT_EQ(p.lastVisible, s.last);
    }
    // A reload shows the newest page again, also after the buffer dropped its oldest hits.
    ShowNewestRows(p, 1000);
    ASSERT_TRUE(PlaceAlertPage(p, 10));
    EXPECT_EQ(p.firstVisible, 990);
    EXPECT_EQ(p.lastVisible, 999);
    // An empty list shows nothing.
    ShowNewestRows(p, 0);
    EXPECT_FALSE(PlaceAlertPage(p, 10));
    EXPECT_FALSE(AlertPageDown(p));
    EXPECT_FALSE(AlertPageUp(p));
}

TEST(AlertListRules, Columns)
{
    const std::vector<AlertColumn> radar = RadarColumns(600);
    ASSERT_EQ(radar.size(), 4u);
    const int radarX[4][2] = {{4, 2}, {116, 110}, {308, 308}, {416, 408}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(radar[i].titleX, radarX[i][0]);
        EXPECT_EQ(radar[i].valueX, radarX[i][1]);
    }
    EXPECT_STREQ(radar[3].title, "信号");
    const std::vector<AlertColumn> server = ServerAlertColumns(700);
    ASSERT_EQ(server.size(), 4u);
    const int serverX[4][2] = {{4, 2}, {116, 110}, {302, 302}, {602, 600}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(server[i].titleX, serverX[i][0]);
        EXPECT_EQ(server[i].valueX, serverX[i][1]);
    }
    EXPECT_STREQ(server[2].title, "条件信号");
    EXPECT_STREQ(server[3].title, "周期");
}

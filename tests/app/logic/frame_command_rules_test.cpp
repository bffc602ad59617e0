// The main frame's command rules without a window: toolbar groups, ranking types, account placeholders,
// the price-alert flow and the after-effects of the system settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/frame/logic/frame_command_rules.h"

namespace {

std::string FakeDigest(const std::string& text) { return "md5(" + text + ")"; }

std::string Ids(const std::vector<ToolbarButton>& buttons, size_t from)
{
    std::string text;
    for (size_t i = from; i < buttons.size(); ++i)
        text += std::to_string(buttons[i].id) + ":" + std::to_string(buttons[i].image) +
                (buttons[i].dropDown ? "v" : "") + " ";
    return text;
}

}  // namespace

TEST(ToolbarGroups, FixedPartThenTheGroupWithPicturesAndDropDowns)
{
    const std::vector<ToolbarButton> g0 = ToolbarButtons(0, 1);
    ASSERT_EQ(g0.size(), 13u + 4u);
    EXPECT_EQ(g0[0].id, 641u);
    EXPECT_EQ(g0[0].image, 0);
    EXPECT_EQ(g0[10].id, 33188u);
    EXPECT_TRUE(g0[10].dropDown);
    EXPECT_EQ(g0[11].image, 11);
    EXPECT_EQ(g0[12].id, 0u);  // the separator behind the fixed part
    EXPECT_EQ(Ids(g0, 13), "31701:32v 31702:33v 31703:34v 32795:35 ");
    EXPECT_EQ(Ids(ToolbarButtons(6, 1), 13), "33081:19 33082:20 33083:21 33199:22v 0:-1 31701:32v 33069:26 33071:27 "
                                             "33070:28 33078:30 ");
    EXPECT_EQ(Ids(ToolbarButtons(12, 1), 13), "9490:49 33534:50 ");
    EXPECT_EQ(ToolbarButtons(13, 1).size(), 13u);
    EXPECT_TRUE(ToolbarButtons(14, 1).empty());
    EXPECT_TRUE(ToolbarButtons(-1, 1).empty());
    // The F10 button has its arrow only with more than one source.
    EXPECT_EQ(Ids(ToolbarButtons(9, 1), 13), "31700:24 33687:25 33228:36 33229:37 ");
    EXPECT_EQ(Ids(ToolbarButtons(9, 2), 13), "31700:24v 33687:25 33228:36 33229:37 ");
    EXPECT_EQ(ToolbarDropDownPopup(33188), 0);
    EXPECT_EQ(ToolbarDropDownPopup(5069), 18);
    EXPECT_EQ(ToolbarDropDownPopup(641), -1);
}

TEST(CompositeRanking, TypesOfTheCommands)
{
    EXPECT_EQ(RankingTypeOfCommand(33103), 0);
    EXPECT_EQ(RankingTypeOfCommand(33111), 8);
    EXPECT_EQ(RankingTypeOfCommand(33112), 12);
    EXPECT_EQ(RankingTypeOfCommand(33113), 13);
    EXPECT_EQ(RankingTypeOfCommand(33114), -1);
    EXPECT_STREQ(RankingTypeName(12), "中小企业");
    EXPECT_STREQ(RankingTypeName(14), "");
}

TEST(AccountPlaceholders, TheClearPasswordNeverReachesAnAddress)
{
    const struct {
        const char* address;
        const char* expected;
    } cases[] = {
        {"http://a/?u=zex_username&p=zex_md5password", "http://a/?u=li&p=md5(secret)"},
        {"http://a/?u=zex_username&p=zex_password", "http://a/?u=li&p=md5(secret)"},
        {"http://a/?p=zex_password&q=zex_password", "http://a/?p=md5(secret)&q=md5(secret)"},
        {"http://a/zex_username/zex_username", "http://a/li/li"},
        {"http://a/plain", "http://a/plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillAccountPlaceholders(c.address, "li", "secret", FakeDigest), c.expected) << c.address;
    // A user name that holds a placeholder is not filled again.
    EXPECT_EQ(FillAccountPlaceholders("u=zex_username", "zex_password", "x", FakeDigest), "u=zex_password");
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
}

TEST(PriceAlerts, AddEditRefuseAndCancel)
{
    std::vector<PriceAlertRecord> list(3);
    int count = 0;
    auto ok = [](float up) {
        return [up](PriceAlertValues& v) {
            v.up = up;
            v.down = 1.5f;
            v.upHint = 1;
            return true;
        };
    };
    EXPECT_EQ(AddStockToPriceAlerts(list, count, "600000", 1, ok(12.5f)), AddAlertResult::Saved);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(list[0].code, "600000");
    EXPECT_EQ(list[0].market, 1);
    EXPECT_FLOAT_EQ(ReadPriceAlert(list[0]).up, 12.5f);
    EXPECT_EQ(ReadPriceAlert(list[0]).upHint, 1);

    // The same stock again edits its record; the dialog sees the stored values.
    float seen = 0;
    AddStockToPriceAlerts(list, count, "600000", 1, [&](PriceAlertValues& v) {
        seen = v.up;
        v.up = 13.0f;
        return true;
    });
    EXPECT_FLOAT_EQ(seen, 12.5f);
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(ReadPriceAlert(list[0]).up, 13.0f);

    // Cancel on an existing record keeps it unchanged; Cancel on a new one removes it again.
    EXPECT_EQ(AddStockToPriceAlerts(list, count, "600000", 1,
                                    [](PriceAlertValues& v) {
                                        v.up = 99;
                                        return false;
                                    }),
              AddAlertResult::Cancelled);
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(ReadPriceAlert(list[0]).up, 13.0f);
    EXPECT_EQ(AddStockToPriceAlerts(list, count, "000001", 0, [](PriceAlertValues&) { return false; }),
              AddAlertResult::Cancelled);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list[1].code[0], 0);

    // Another market is another stock; a full list refuses a new one but still edits a listed one.
    EXPECT_EQ(AddStockToPriceAlerts(list, count, "600000", 0, ok(1)), AddAlertResult::Saved);
    EXPECT_EQ(AddStockToPriceAlerts(list, count, "000002", 0, ok(2)), AddAlertResult::Saved);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(AddStockToPriceAlerts(list, count, "000003", 0, ok(3)), AddAlertResult::Full);
    EXPECT_EQ(AddStockToPriceAlerts(list, count, "000002", 0, ok(4)), AddAlertResult::Saved);
    EXPECT_FLOAT_EQ(ReadPriceAlert(list[2]).up, 4.0f);

    // A count beyond the slots is held at their number.
    int wild = 10;
    EXPECT_EQ(AddStockToPriceAlerts(list, wild, "000009", 0, ok(1)), AddAlertResult::Full);
    EXPECT_EQ(wild, 3);
}

TEST(SystemSettings, AfterEffectsOfTheSheet)
{
    SettingsSnapshot before;
    before.scheme = 2;
    before.statusRefreshTime = 5;
    SettingsSnapshot after = before;
    const unsigned always = SE_BOSS_KEY;
    EXPECT_EQ(SettingsEffects(before, after, 2, true), always);

    after.statusRefreshTime = 10;  // only the frame's timer 1
    EXPECT_EQ(SettingsEffects(before, after, 2, true), always | SE_STATUS_TIMER);

    after = before;
    after.scheme = 0;  // the custom scheme chosen
    EXPECT_EQ(SettingsEffects(before, after, 2, true), always | SE_REPAINT_SCHEME);
    after = before;
    after.boldZstLine = true;
    EXPECT_EQ(SettingsEffects(before, after, 2, true), always | SE_REPAINT_SCHEME);

    after = before;
    after.blockDirChanged = true;  // saved even after Cancel
    after.blockStocksChanged = true;
    after.autoPageTime = 7;
    EXPECT_EQ(SettingsEffects(before, after, 2, false), unsigned(SE_SAVE_BLOCK_CFG));
    EXPECT_EQ(SettingsEffects(before, after, 2, true),
              always | SE_SAVE_BLOCK_CFG | SE_WRITE_BLOCK_FILE | SE_REFRESH_TIMERS);

    after = before;
    after.autoHideBar = true;
    EXPECT_EQ(SettingsEffects(before, after, 2, true), always | SE_TOOLBAR | SE_AUTO_HIDE_HINT);
    after = before;
    after.oftenIndicatorsChanged = true;  // only with the chart's indicator tabs shown
    EXPECT_EQ(SettingsEffects(before, after, 2, true), always);
    after.fxtShowTab = true;
    EXPECT_EQ(SettingsEffects(before, after, 2, true), always | SE_CLOSE_CHARTS);
}

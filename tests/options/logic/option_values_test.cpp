// The windows-free rules of the option pages: typed periods, the boss key's typing, status-bar texts,
// scale limits, scheme editing and the outside-program keys.
#include <gtest/gtest.h>

#include "options/logic/extern_settings.h"
#include "options/logic/option_values.h"
#include "options/logic/scheme_editing.h"

TEST(OptionValues, TypedPeriodsAndScalesStayInTheirRanges)
{
    const struct {
        int typed, lowest, highest, kept;
    } leaves[] = {{700, 1, 600, 600}, {0, 1, 600, 1}, {100, 4, 60, 60}, {30, 4, 60, 30}, {-5, 1, 60, 1}};
    for (const auto& c : leaves) EXPECT_EQ(ClampOnLeave(c.typed, c.lowest, c.highest), c.kept) << c.typed;
    int period = 2;
    // RaiseToFloor edits its argument in place and returns true only when it had to: 2 becomes 4,
    // and the second call finds 4 already at the floor.
    EXPECT_TRUE(RaiseToFloor(period, 4));
    EXPECT_EQ(period, 4);
    EXPECT_FALSE(RaiseToFloor(period, 4));
    EXPECT_EQ(ClampPerScale(12000), 10000);
    EXPECT_EQ(ClampPerScale(12.7), 12);
    // The fraction is dropped, as 12.7 giving 12 shows, so 0.5 would end as 0 without the lower
    // limit of 1.
    EXPECT_EQ(ClampPerScale(0.5), 1);
    EXPECT_EQ(ClampPerSect(0), 1);
    EXPECT_EQ(ClampPerSect(-3), 1);
    EXPECT_EQ(ClampPerSect(101), 100);
    EXPECT_EQ(FormatRate(7.8), "7.800");
}

TEST(OptionValues, BossKeyTyping)
{
    const struct {
        int key;
        bool shift, ctrl, alt;
        bool passOn, ignore;
        int vk, modifiers;
    } cases[] = {
        {'Q', false, false, false, false, false, 'Q', 6},
        {0x74 /* F5 */, false, false, false, false, false, 0x74, 0},
        {0x0D, false, false, false, false, false, 0x0D, 0},
        {0x5B /* Windows */, false, false, false, false, true, 0, 0},
        {0x08, false, false, false, true, false, 0, 0},
        {'Q', false, true, false, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        const HotKeyTyping t = TypeHotKey(c.key, c.shift, c.ctrl, c.alt);
        EXPECT_EQ(t.passOn, c.passOn) << c.key;
        EXPECT_EQ(t.ignore, c.ignore) << c.key;
        // The key and modifiers count only for a key that is taken as the boss key. The zeros in
        // the passed-on and ignored rows are fillers, not expected results.
        if (!t.passOn && !t.ignore) {
            EXPECT_EQ(t.virtualKey, c.vk);
            EXPECT_EQ(t.modifiers, c.modifiers);
        }
    }
}

TEST(OptionValues, StatusStockTextsAreCutOnCharacterBoundaries)
{
    // GBK bytes written out, so the native build (UTF-8 literals) tests the same texts.
    const auto chars = [](int n) {
        // Each character is two bytes, so chars(4) is 8 bytes long.
        std::string text;
        for (int i = 0; i < n; ++i) text += "\xB0\xA1";
        return text;
    };
    // The second argument selects the limit: 3000 gives 4 bytes, while 12 and 5 give 8.
    EXPECT_EQ(StatusStockText(chars(4), 3000.0f), chars(2));              // an index: 4 bytes
    EXPECT_EQ(StatusStockText(chars(6), 12.0f), chars(4));                // a stock: 8 bytes
    EXPECT_EQ(StatusStockText("A" + chars(4), 3000.0f), "A" + chars(1));  // 3 bytes: no half character
    EXPECT_EQ(StatusStockText("ABCDEFGHIJ", 5.0f), "ABCDEFGH");
    // The 24 bytes are first cut to 19, which leaves 9 whole characters (18 bytes), and then to 8,
    // which leaves 4.
    EXPECT_EQ(StatusStockText(chars(12), 5.0f), chars(4));  // 19 bytes first, then 8
    // The text is shorter than the limit of 4, so it comes back unchanged even though its last
    // byte is half a character.
    EXPECT_EQ(CutGbk(std::string("\xC9", 1), 4), "\xC9");   // a lone lead byte at the end
}

TEST(OptionValues, OtherOptionsRoundTripThroughTheSettings)
{
    UserIniSettings user;
    AppState state;
    user.mulNum = 4;
    user.longHighLine = false;
    state.bigOrderAmount = 250.0f;
    OtherOptions v = TakeOtherOptions(user, state);
    // The choice is a list position, not the number itself: 4 is position 0, and position 2 is
    // stored as 16 below.
    EXPECT_EQ(v.mulNumChoice, 0);
    // The option is the inverse of the setting: longHighLine false shows as 1, and storing 0 makes
    // it true.
    EXPECT_EQ(v.solidHighLine, 1);
    EXPECT_EQ(v.highlightAmount, 250);
    v.mulNumChoice = 2;
    v.solidHighLine = 0;
    StoreOtherOptions(v, user, state);
    EXPECT_EQ(user.mulNum, 16);
    EXPECT_TRUE(user.longHighLine);

    user.initKNum = 3;  // below 5: the box is off and the edit shows 120
    Other4Options v4 = TakeOther4Options(user, state);
    EXPECT_EQ(v4.initKOn, 0);
    EXPECT_EQ(v4.initKNum, 120);
    // Ticking the box stores the 120 that was shown, so the old value 3 is not kept.
    v4.initKOn = 1;
    StoreOther4Options(v4, user, state);
    EXPECT_EQ(user.initKNum, 120);
}

TEST(SchemeEditing, EntriesSetTheirColoursAndSchemesAreSavedAndDeleted)
{
    SchemeColors colors{};
    EXPECT_TRUE(SetEntryColor(colors, 0, 0x123456));
    EXPECT_EQ(colors.colors[0], 0x123456u);
    // One entry can drive two colour slots: entry 0 writes slots 0 and 21, entry 27 writes 33 and
    // 35. Entry 28 is refused.
    EXPECT_EQ(colors.colors[21], 0x123456u);
    EXPECT_TRUE(SetEntryColor(colors, 27, 7));
    EXPECT_EQ(colors.colors[35], 7u);
    EXPECT_EQ(colors.colors[33], 7u);
    EXPECT_FALSE(SetEntryColor(colors, 28, 1));

    SchemeTable table;
    // Scheme names match their starting positions, so the checks below can tell which scheme
    // moved.
    for (int i = 0; i < 10; ++i) table.schemes.push_back(SchemeEntry{"s" + std::to_string(i), SchemeColors{}});
    table.current = 9;
    int chosen = -1;
    EXPECT_EQ(DeleteScheme(table, 9, &chosen), DeleteSchemeResult::InUse);
    EXPECT_EQ(DeleteScheme(table, 3, &chosen), DeleteSchemeResult::Refused);
    EXPECT_EQ(DeleteScheme(table, 7, &chosen), DeleteSchemeResult::Deleted);
    // Removing position 7 shifts the later schemes down by one, so current must drop from 9 to 8
    // to stay on "s9". The suggested selection is the scheme before the deleted one, 6.
    EXPECT_EQ(table.current, 8);
    EXPECT_EQ(chosen, 6);
    EXPECT_EQ(table.schemes[7].name, "s8");

    EXPECT_EQ(SaveSchemeAs(table, "   ", colors, nullptr), SaveSchemeResult::Empty);
    int index = -1;
    // The blanks around the name are trimmed before the lookup, so " s4 " overwrites "s4" at
    // position 4 instead of adding a scheme.
    EXPECT_EQ(SaveSchemeAs(table, " s4 ", colors, &index), SaveSchemeResult::Replaced);
    EXPECT_EQ(index, 4);
    while (table.schemes.size() < 20) table.schemes.push_back(SchemeEntry{"x", SchemeColors{}});
    // With 20 schemes in the table a new name is refused.
    EXPECT_EQ(SaveSchemeAs(table, "new", colors, nullptr), SaveSchemeResult::Full);
}

TEST(ExternSettings, TradingKeysOnlyWhenAllowedAndTheTenthReadsBack)
{
    CIniDocument connect, user;
    ExternSettings s = LoadExternSettings(connect, user, false, true, {});
    EXPECT_FALSE(s.tradeAllowed);
    EXPECT_EQ(s.investPath, "*****");
    // Programs set while trading is not allowed are dropped on saving: no WTNAME1 is written, yet
    // the user document still receives its own key.
    s.tradePrograms = {{"a", "b"}};
    SaveExternSettings(s, connect, user);
    EXPECT_FALSE(connect.Has("EXTERN", "WTNAME1"));
    EXPECT_EQ(user.GetString("Other", "ExternZedozo", ""), "1");

    connect.SetString("WTHOST", "EXTERNWT", "1");
    s = LoadExternSettings(connect, user, false, false, {});
    ASSERT_TRUE(s.tradeAllowed);
    for (int i = 1; i <= 10; ++i) s.tradePrograms.push_back({"n" + std::to_string(i), "p" + std::to_string(i)});
    SaveExternSettings(s, connect, user);
    s = LoadExternSettings(connect, user, false, false, {});
    // This must stop the test on failure, because the next line reads element 9.
    ASSERT_EQ(s.tradePrograms.size(), 10u);
    EXPECT_EQ(s.tradePrograms[9].name, "n10");
    // EXTERNWT is still "1" here, so KavioDLLWt takes precedence and turns trading off again.
    connect.SetString("WTHOST", "KavioDLLWt", "1");
    EXPECT_FALSE(LoadExternSettings(connect, user, false, false, {}).tradeAllowed);

    // The long path is put straight into the document, bypassing SaveExternSettings, so the cut to
    // kProgramPathMax is shown to happen on loading.
    connect.SetString("EXTERN", "INFOPATH", std::string(150, 'p'));
    EXPECT_EQ(LoadExternSettings(connect, user, false, false, {}).infoPath.size(), kProgramPathMax);

    // Name and address are cut independently, each to its own limit.
    const NamedPath fitted = FitStockLink({std::string(80, 'n'), std::string(300, 'u')});
    EXPECT_EQ(fitted.name.size(), kLinkNameMax);
    EXPECT_EQ(fitted.path.size(), kLinkAddressMax);
}

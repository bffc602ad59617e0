// The unit host view's windows-free decisions: tags, answer routes, the command table and its mode
// changes, the menu states and the keys.
#include <gtest/gtest.h>

#include <vector>

#include "net/logic/request_id.h"
#include "units/logic/layout_file.h"
#include "units/unit_messages.h"
#include "units/logic/unit_view_rules.h"

using namespace units;

// The kind sits above the low ten bits and the counter within them, so kind 2 with counter 1 is
// 2049. A plain increment of 8 with 1023, which is 9215, would give 9216 and turn the kind into 9.
// The step has to restart the counter at 1 instead, giving 8193.
TEST(UnitViewTag, CarriesTheKindAndWrapsFrom1023To1)
{
    uint16_t tag = NextViewTag(0, 2);
    EXPECT_EQ(tag, (2u << 10) | 1u);
    EXPECT_EQ(GetRequestWindowId(tag), 2);
    tag = NextViewTag(tag, 2);
    EXPECT_EQ(tag & 0x3FF, 2);
    tag = static_cast<uint16_t>((8u << 10) | 1023u);
    tag = NextViewTag(tag, 8);
    EXPECT_EQ(tag, (8u << 10) | 1u);
    // 5000 steps take the counter through its wrap four times, so both the skipped 0 and the
    // untouched kind are checked at the edge as well as in between.
    for (int i = 0; i < 5000; ++i) {
        tag = NextViewTag(tag, 8);
        ASSERT_NE(tag & 0x3FF, 0);
        ASSERT_EQ(GetRequestWindowId(tag), 8);
    }
}

TEST(UnitViewAnswers, PushesAndUnitAnswersTakeTheirRoutes)
{
    // Both tags carry kind 2 and differ only in the counter. A row that is dropped for the second
    // tag is therefore dropped for its age, not for its kind.
    const uint16_t tag = (2u << 10) | 7u;
    const uint16_t other = (2u << 10) | 6u;
    // The host decides first how much the tag counts. Type 41 from host 0 is taken under any tag,
    // from host 1 only under the current one. Unit answers need the current tag from either host,
    // and host 2 gets nothing through even with it.
    const struct {
        int host;
        uint16_t type;
        uint16_t id;
        AnswerRoute route;
        int slot;
        int kind;
    } cases[] = {
        {0, 41, tag, AnswerRoute::kQuotePush, -1, 0},
        {0, 41, other, AnswerRoute::kQuotePush, -1, 0},  // a quote push whatever its tag
        {0, 41, 0, AnswerRoute::kQuotePush, -1, 0},
        {1, 41, tag, AnswerRoute::kExtPush, -1, 0},
        {1, 41, other, AnswerRoute::kDrop, -1, 0},  // an extended push only under the tag
        {0, MakeUnitAnswerType(3, 5), tag, AnswerRoute::kUnit, 3, 5},
        {1, MakeUnitAnswerType(0, 0), tag, AnswerRoute::kUnit, 0, 0},
        {0, MakeUnitAnswerType(3, 5), other, AnswerRoute::kDrop, -1, 0},
        {2, MakeUnitAnswerType(3, 5), tag, AnswerRoute::kDrop, -1, 0},
    };
    for (const auto& c : cases) {
        const AnswerDecision d = RouteViewAnswer(c.host, c.type, c.id, tag);
        EXPECT_EQ(d.route, c.route) << c.host << " " << c.type << " " << c.id;
        // Slot and request kind are compared for unit answers only. The -1 and 0 in the other rows
        // are fillers, so a change to what those routes leave in the two fields would not be
        // noticed here.
        if (c.route == AnswerRoute::kUnit) {
            EXPECT_EQ(d.slot, c.slot);
            EXPECT_EQ(d.requestKind, c.kind);
        }
    }
}

TEST(UnitViewAnswers, OnlyAShownRealUnitInsideTheTableTakesOne)
{
    // The facts are, in order, whether the slot is filled, whether it is hidden, and its unit
    // type. Each of the last three refusals below changes just one of them from this accepted
    // slot, with an index that is inside the table.
    const SlotFacts chart{true, false, FXT_UNIT};
    EXPECT_TRUE(SlotTakesAnswer(0, 3, chart));
    EXPECT_TRUE(SlotTakesAnswer(2, 3, chart));
    EXPECT_FALSE(SlotTakesAnswer(3, 3, chart));  // beyond count
    EXPECT_FALSE(SlotTakesAnswer(-1, 3, chart));
    EXPECT_FALSE(SlotTakesAnswer(1, 3, SlotFacts{true, true, FXT_UNIT}));
    EXPECT_FALSE(SlotTakesAnswer(1, 3, SlotFacts{false, false, FXT_UNIT}));
    EXPECT_FALSE(SlotTakesAnswer(1, 3, SlotFacts{true, false, HQGRID_UNIT}));
}

TEST(UnitViewDaySteps, ThePopupsOwnerIsAShownDayBarKLineUnitOfItsStockTheFocusedFirst)
{
    // This slot shows stock 7 too, so a search that compared the stock alone would stop at it in
    // the rows where it comes first.
    const ChartSlotFacts zst{{true, false, ZST_UNIT}, 7, false};
    const ChartSlotFacts kline7{{true, false, FXT_UNIT}, 7, true};
    const ChartSlotFacts kline8{{true, false, FXT_UNIT}, 8, true};
    // The last fact tells day bars from other periods. Here it alone rules the slot out, as type
    // and stock both match.
    const ChartSlotFacts weekly7{{true, false, FXT_UNIT}, 7, false};
    const ChartSlotFacts hidden7{{true, true, FXT_UNIT}, 7, true};
    // Stock, type and day flag all match here, and only the missing unit speaks against the slot.
    // Facts left in an unfilled slot must not count.
    const ChartSlotFacts empty{{false, false, FXT_UNIT}, 7, true};
    // The focused slot is tried first, but it has to pass the same test as the others, and only
    // then does the search run from slot 0. With slots 8, 7, 7 and stock 7, focus 2 gives 2, while
    // focus 0 fails on the stock and gives 1. A focus of -1 or 5 must be skipped without reading
    // the table.
    const struct {
        std::vector<ChartSlotFacts> slots;
        int focus;
        int stock;
        int owner;
    } rows[] = {
        {{kline7, zst}, 0, 7, 0},             // the composite K-line page
        {{zst, kline7}, 0, 7, 1},             // the focus elsewhere: the chart of the stock
        {{zst, kline7}, -1, 7, 1},            // no focus at all
        {{kline8, kline7, kline7}, 2, 7, 2},  // two of the stock: the focused one
        {{kline8, kline7, kline7}, 0, 7, 1},  // the focused one shows another stock: the first
        {{kline8, kline7}, 0, 8, 0},
        {{weekly7, hidden7, empty, zst}, 0, 7, -1},  // only day bars, shown, there
        {{kline7}, 0, -1, -1},
        {{kline7}, 5, 7, 0},  // a focus beyond the table
        {{}, 0, 7, -1},
    };
    // The last row has no slots, and data() of an empty vector may be null, so the count has to be
    // checked before a slot is read.
    for (const auto& r : rows)
        EXPECT_EQ(DayDetailOwnerSlot(r.slots.data(), static_cast<int>(r.slots.size()), r.focus, r.stock), r.owner)
            << "focus " << r.focus << ", stock " << r.stock << ", " << r.slots.size() << " slots";
}

TEST(UnitViewCommands, TheTableNamesTargetAndMessage)
{
    // Some parameters follow from the id: 4061 and 4070 give 1 and 10, the id less 4060, and 33675
    // gives 5, the id less 33670. Periods and adjust modes do not: 33096 gives 2 and 33097 gives
    // 1, so they cannot be worked out by subtraction. 33253 and 34000 pass their own id on. 33293
    // has no target but still an action of its own, which sets it apart from the unknown 12345.
    const struct {
        unsigned id;
        CommandAction action;
        CommandTarget target;
        unsigned message;
        int wParam;
    } rows[] = {
        {4200, CommandAction::kSend, CommandTarget::kKLine, UM_SETPERIOD, 7},
        {4201, CommandAction::kSend, CommandTarget::kKLine, UM_SETPERIOD, 0},
        {4205, CommandAction::kSend, CommandTarget::kKLine, UM_SETPERIOD, 8},
        {4206, CommandAction::kSend, CommandTarget::kKLine, UM_SETPERIOD, 4},
        {4211, CommandAction::kSend, CommandTarget::kKLine, UM_SETPERIOD, 11},
        {4221, CommandAction::kSetChartKind, CommandTarget::kKLine, 0, 1},
        {4061, CommandAction::kSend, CommandTarget::kKLine, UM_SETPANECOUNT, 1},
        {4070, CommandAction::kSend, CommandTarget::kKLine, UM_SETPANECOUNT, 10},
        {21214, CommandAction::kSetAxisMode, CommandTarget::kKLine, UM_SETAXISMODE, 3},
        {33095, CommandAction::kAdjust, CommandTarget::kKLineUnits, UM_SETADJUSTMODE, 0},
        {33096, CommandAction::kAdjust, CommandTarget::kKLineUnits, UM_SETADJUSTMODE, 2},
        {33097, CommandAction::kAdjust, CommandTarget::kKLineUnits, UM_SETADJUSTMODE, 1},
        {33098, CommandAction::kAdjust, CommandTarget::kKLineUnits, UM_SETADJUSTMODE, 3},
        {33253, CommandAction::kSend, CommandTarget::kKLine, UM_CHOOSEINDEX, 33253},
        {33045, CommandAction::kSend, CommandTarget::kKLine, UM_INDEXPARAMS, 0},
        {34000, CommandAction::kSend, CommandTarget::kKLine, UM_PICKINDEX, 34000},
        {33274, CommandAction::kSend, CommandTarget::kKLine, UM_PICKINDEXDLG, 0},
        {33038, CommandAction::kSend, CommandTarget::kKLine, UM_REMOVESIGNALS, 0},
        {33179, CommandAction::kSend, CommandTarget::kChart, UM_ADDOVERLAY, 0},
        {571, CommandAction::kSend, CommandTarget::kChart, UM_OVERLAYOFF, 0},
        {33182, CommandAction::kHistoryRecall, CommandTarget::kKLine, UM_HISTORYRECALL, 1},
        {922, CommandAction::kStatistics, CommandTarget::kChart, 0, 1},
        {5079, CommandAction::kMultiDay, CommandTarget::kIntraday, UM_MULTIDAY, 9},
        {33675, CommandAction::kMark, CommandTarget::kCurrentStock, 0, 5},
        {559, CommandAction::kBlocksOfStock, CommandTarget::kCurrentStock, 6040, 0},
        {33234, CommandAction::kZstAxis, CommandTarget::kView, UM_ZSTAXISCHANGED, 0},
        {33293, CommandAction::kKeepEnabled, CommandTarget::kNone, 0, 0},
        {12345, CommandAction::kNone, CommandTarget::kNone, 0, 0},
    };
    for (const auto& r : rows) {
        const CommandRoute route = RouteUnitCommand(r.id);
        EXPECT_EQ(route.action, r.action) << r.id;
        EXPECT_EQ(route.target, r.target) << r.id;
        EXPECT_EQ(route.message, r.message) << r.id;
        EXPECT_EQ(route.wParam, r.wParam) << r.id;
    }
}

TEST(UnitViewCommands, AdjustModesToggleAndTheFixedDateAsksFirst)
{
    // One flag is reused through the whole test, so each call has to write it, false included.
    // After 33098 has set it, the last call must clear it again.
    bool ask = false;
    EXPECT_EQ(NextAdjustMode(33096, 0, &ask), 2);
    // Choosing the mode that is already on goes back to 0, while choosing another one switches
    // straight over, as 33097 does from 2 to 1.
    EXPECT_EQ(NextAdjustMode(33096, 2, &ask), 0);
    EXPECT_EQ(NextAdjustMode(33097, 2, &ask), 1);
    EXPECT_EQ(NextAdjustMode(33097, 1, &ask), 0);
    EXPECT_EQ(NextAdjustMode(33095, 3, &ask), 0);
    EXPECT_FALSE(ask);
    EXPECT_EQ(NextAdjustMode(33098, 1, &ask), 3);
    EXPECT_TRUE(ask);
    // Leaving the fixed date needs no question; only entering it does.
    EXPECT_EQ(NextAdjustMode(33098, 3, &ask), 0);
    EXPECT_FALSE(ask);
}

TEST(UnitViewCommands, BarStylesKeepTheSolidSwitchPastTheCandles)
{
    // Ids 33681 and 33682 are both style 0 and differ in the solid switch alone. From 33683 on the
    // style is the id less 33682, so 33686 is style 4.
    BarStyle s;
    s = ApplyBarStyle(33682, s);
    EXPECT_EQ(s.style, 0);
    EXPECT_TRUE(s.solid);
    EXPECT_EQ(BarStyleMenuId(s), 33682u);
    // This id says nothing about solid, so the value set by 33682 has to survive the change of
    // style.
    s = ApplyBarStyle(33683, s);
    EXPECT_EQ(s.style, 1);
    EXPECT_TRUE(s.solid);
    EXPECT_EQ(BarStyleMenuId(s), 33683u);
    s = ApplyBarStyle(33686, s);
    EXPECT_EQ(s.style, 4);
    s = ApplyBarStyle(33681, s);
    EXPECT_EQ(s.style, 0);
    EXPECT_FALSE(s.solid);
    // For style 0 the menu id depends on solid: 33681 without it, 33682 with it.
    EXPECT_EQ(BarStyleMenuId(s), 33681u);
}

// Each switch is one bit that its command flips: 34041 flips the bit worth 1 and 34042 the bit
// worth 2, so 34042 turns 3 into 1. The overlay goes off only if the flip leaves 0 and the last
// argument is true.
TEST(UnitViewCommands, AutoOverlayOffOnlyWhenAKLineUnitLostItsLastSwitch)
{
    OverlayChange c = ToggleAutoOverlay(34041, 0, true);
    EXPECT_EQ(c.switches, 1);
    EXPECT_FALSE(c.overlayOff);
    c = ToggleAutoOverlay(34041, 1, true);
    EXPECT_EQ(c.switches, 0);
    EXPECT_TRUE(c.overlayOff);
    c = ToggleAutoOverlay(34041, 1, false);  // an intraday unit re-applies
    EXPECT_FALSE(c.overlayOff);
    c = ToggleAutoOverlay(34042, 3, true);
    EXPECT_EQ(c.switches, 1);
    EXPECT_FALSE(c.overlayOff);
    // 34045 flips neither bit: 2 stays 2, and nothing is switched off.
    c = ToggleAutoOverlay(34045, 2, true);
    EXPECT_EQ(c.switches, 2);
    EXPECT_FALSE(c.overlayOff);
}

TEST(UnitViewMenus, StatesFollowTheFocusedUnitAndTheSettings)
{
    // The two fact sets differ in the focused type, so the same id can be asked for both. An item
    // that belongs to the other type is expected to be both disabled and unchecked, as 4201 and
    // 33096 are for the second set.
    MenuFacts kline;
    kline.focusedType = FXT_UNIT;
    kline.chart.period = 0;
    // A count of 12 is expected to check 4063 and not 4062. The pane items therefore cannot be
    // checked by simply adding the count to 4060, which would give 4072.
    kline.chart.paneCount = 12;
    kline.chart.axisMode = 2;
    kline.chart.drawTool = 4110;
    kline.adjustMode = 2;
    kline.barStyle = BarStyle{3, true};
    kline.overlaySwitches = 2;
    MenuFacts zst;
    zst.focusedType = ZST_UNIT;
    zst.zstAxis10 = true;
    zst.multiDay = true;
    // The checked item is 5070 plus this count, here 5074, and 5070 itself is then unchecked. The
    // other set leaves the multi-day fields at their defaults and has 5070 checked.
    zst.multiDayCount = 4;
    zst.currentStock = 12000;
    // Checks 33673, the same distance from 33670 that the command table uses for marks.
    zst.stockMark = 3;
    zst.autoPage = true;
    const struct {
        const MenuFacts* facts;
        unsigned id;
        bool enabled;
        bool checked;
    } rows[] = {
        {&kline, 4201, true, true},    {&kline, 4206, true, false},  {&zst, 4201, false, false},
        {&kline, 4063, true, true},    {&kline, 4062, true, false},  {&kline, 21213, true, true},
        {&kline, 4220, true, true},    {&kline, 33685, true, true},  {&zst, 33685, false, false},
        {&kline, 33096, true, true},   {&kline, 33095, true, false}, {&zst, 33096, false, false},
        {&kline, 33293, true, true},   {&zst, 33293, true, false},   {&kline, 33038, false, false},
        {&kline, 33182, true, false},  {&zst, 33182, false, false},  {&zst, 33234, true, true},
        {&kline, 33234, false, false}, {&kline, 4110, true, true},   {&kline, 4111, true, false},
        {&kline, 34042, true, true},   {&kline, 34041, true, false}, {&zst, 5070, true, false},
        {&zst, 5074, true, true},      {&kline, 5070, true, true},   {&zst, 33673, true, true},
        {&zst, 115, true, true},       {&kline, 34000, true, false}, {&zst, 34000, false, false},
    };
    for (const auto& r : rows) {
        const MenuState s = UnitMenuState(r.id, *r.facts);
        // Handled is true for disabled items as well. It says that the id is known, not that it
        // can be used.
        EXPECT_TRUE(s.handled) << r.id;
        EXPECT_EQ(s.enabled, r.enabled) << r.id << (r.facts == &kline ? " kline" : " zst");
        EXPECT_EQ(s.checked, r.checked) << r.id << (r.facts == &kline ? " kline" : " zst");
    }
    // 4206 is unchecked for period 0 but checked for 42, a period with no item of its own here, so
    // it also serves as the item for such periods.
    MenuFacts periodless = kline;
    periodless.chart.period = 42;
    EXPECT_TRUE(UnitMenuState(4206, periodless).checked);
    EXPECT_FALSE(UnitMenuState(999, kline).handled);
}

TEST(UnitViewKeys, TakenInTheirOrder)
{
    // These are the Windows values of WM_KEYDOWN, WM_CHAR and WM_SYSKEYDOWN. The same key can mean
    // different things under each: 0x7B, the F12 key, posts a frame command as a system key and
    // passes as a plain one.
    const unsigned down = 0x100, chr = 0x102, sys = 0x104;
    // System digits turn into commands by the focused type, with '0' counted as the tenth: on an
    // intraday unit '1' gives 5070, '9' gives 5078 and '0' gives 5079, on a K-line unit 4061, 4069
    // and 4070. Either of the two last flags can make a key pass that would otherwise act. With
    // 'Z' the first flag is required, and the second only chooses 32796 over 32795.
    const struct {
        KeyFacts facts;
        KeyAction action;
        unsigned command;
    } rows[] = {
        {{down, 0x77, false, false, FXT_UNIT, false, false}, KeyAction::kF8ToUnit, 0},
        {{down, 0x77, false, false, FXT_UNIT, true, false}, KeyAction::kPass, 0},
        {{down, 0x77, false, false, ZST_UNIT, false, false}, KeyAction::kPass, 0},
        {{down, 0x08, false, false, -1, false, false}, KeyAction::kPostCommand, 34019},
        {{sys, '1', false, false, ZST_UNIT, false, false}, KeyAction::kPostCommand, 5070},
        {{sys, '9', false, false, ZST_UNIT, false, false}, KeyAction::kPostCommand, 5078},
        {{sys, '0', false, false, ZST_UNIT, false, false}, KeyAction::kPostCommand, 5079},
        {{sys, '1', false, false, FXT_UNIT, false, false}, KeyAction::kPostCommand, 4061},
        {{sys, '9', false, false, FXT_UNIT, false, false}, KeyAction::kPostCommand, 4069},
        {{sys, '0', false, false, FXT_UNIT, false, false}, KeyAction::kPostCommand, 4070},
        {{sys, '1', false, false, FXT_UNIT, true, false}, KeyAction::kPass, 0},
        {{sys, '1', false, false, HQ_UNIT, false, false}, KeyAction::kPass, 0},
        {{sys, 0x7B, false, false, FXT_UNIT, false, false}, KeyAction::kPostFrameCommand, 4104},
        {{sys, 0x7B, false, false, ZST_UNIT, false, false}, KeyAction::kPass, 0},
        {{down, 0x7B, false, false, FXT_UNIT, false, false}, KeyAction::kPass, 0},
        {{chr, '-', false, false, -1, false, false}, KeyAction::kToggleAutoPage, 0},
        {{chr, 'a', false, false, -1, false, false}, KeyAction::kOpenWizard, 0},
        {{chr, '6', false, false, -1, false, false}, KeyAction::kOpenWizard, 0},
        {{chr, '?', false, false, -1, false, false}, KeyAction::kOpenWizard, 0},
        {{chr, 'a', false, false, -1, false, true}, KeyAction::kPass, 0},
        {{chr, '/', false, false, -1, false, false}, KeyAction::kPass, 0},
        {{down, 'Z', true, false, -1, false, false}, KeyAction::kPostCommand, 32795},
        {{down, 'Z', true, true, -1, false, false}, KeyAction::kPostCommand, 32796},
        {{down, 'Z', false, false, -1, false, false}, KeyAction::kPass, 0},
        {{down, 'V', true, false, -1, false, false}, KeyAction::kPostCommand, 33097},
    };
    for (const auto& r : rows) {
        const KeyDecision d = TranslateViewKey(r.facts);
        EXPECT_EQ(d.action, r.action) << r.facts.message << " " << r.facts.key;
        // The command is compared in each row, so a key that passes or acts without a command must
        // leave it at 0.
        EXPECT_EQ(d.command, r.command) << r.facts.message << " " << r.facts.key;
    }
}

// The host timers' periods: fixed ones, the link's refresh periods, and the two user settings with their
// ranges (AutoPageTime 4-600 else 8 seconds, HQRefreshTime 4-60 else 4).
TEST(UnitViewTimers, EachTimerHasItsPeriod)
{
    struct Row {
        int autoPage, hqRefresh;
        unsigned page, alerts, ranking;
    };
    // The alert period is three times the refresh setting and the ranking period twice: 5 seconds
    // give 15000 and 10000 ms. A value out of range falls back to the default and is not cut to
    // the nearest limit, so 601 gives 8000 ms and not 600000. The limits 4, 60 and 600 themselves
    // are accepted.
    const Row rows[] = {
        {8, 4, 8000, 12000, 8000}, {4, 60, 4000, 180000, 120000}, {600, 5, 600000, 15000, 10000},
        {3, 3, 8000, 12000, 8000}, {601, 61, 8000, 12000, 8000},  {-1, 0, 8000, 12000, 8000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "AutoPageTime " << r.autoPage << " HQRefreshTime " << r.hqRefresh);
        HostTimerPeriod periods[kHostTimerCount];
        HostTimerPeriods(3000, 6000, r.autoPage, r.hqRefresh, periods);
        // The two leading arguments, 3000 and 6000, come out under ids 1 and 0x3333, and the page
        // period is used twice, under 2 and 0x2222. The remaining periods depend on no argument.
        const HostTimerPeriod expected[kHostTimerCount] = {
            {1, 3000},        {2, r.page},    {0x1111, 5000},  {0x1112, 1000},     {0x1113, 12000},
            {0x2222, r.page}, {0x3333, 6000}, {0x4444, 50000}, {0x5555, r.alerts}, {0x6666, r.ranking},
        };
        // Entries are compared by index, so the order of the timers is fixed as well. If the count
        // grew without a new row above, the extra expected entries would be zero and the
        // comparison would fail for any real timer.
        for (int i = 0; i < kHostTimerCount; ++i) {
            EXPECT_EQ(periods[i].id, expected[i].id) << i;
            EXPECT_EQ(periods[i].ms, expected[i].ms) << std::hex << expected[i].id;
        }
    }
}

// The alert settings pages' rules without windows: the price dialog's checks and spin step, picks into
// the price-alert list at its limit, condition slots, the radar thresholds' scaling and bounds, and the
// monitored list's working copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "options/logic/alert_page_rules.h"

namespace {

// Some rows break more than one rule and so fix the order of the checks: -1 with a hint gives
// MissingPrice, and the same price without one gives Negative. A price of 0 means that side is
// unset, so 0 against 9.5 passes, while equal prices such as 10 and 10 do not.
TEST(PriceAlertInput, ChecksInTheirOrder)
{
    struct Case {
        float up, down;
        int upHint, downHint;
        PriceInputCheck expected;
    };
    const Case cases[] = {
        {10.0f, 10.0f, 0, 0, PriceInputCheck::UpNotAboveDown},
        {9.0f, 10.0f, 0, 0, PriceInputCheck::UpNotAboveDown},
        {0.0f, 9.5f, 0, 0, PriceInputCheck::Ok},
        {10.5f, 0.0f, 0, 0, PriceInputCheck::Ok},
        {10.01f, 10.0f, 1, 2, PriceInputCheck::Ok},
        {0.0f, 9.5f, 1, 0, PriceInputCheck::MissingPrice},  // a hint without its price
        {12.0f, 0.0f, 0, 2, PriceInputCheck::MissingPrice},
        {-1.0f, 9.5f, 0, 0, PriceInputCheck::Negative},
        {-1.0f, 9.5f, 1, 0, PriceInputCheck::MissingPrice},  // the first check wins
        {0.0f, 0.0f, 0, 0, PriceInputCheck::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPriceAlertInput(c.up, c.down, c.upHint, c.downHint), c.expected) << c.up << " " << c.down;
    EXPECT_STREQ(PriceInputMessage(PriceInputCheck::UpNotAboveDown), "上破价不能少于下破价!");
    EXPECT_STREQ(PriceInputMessage(PriceInputCheck::MissingPrice), "请输入上破价!");
    EXPECT_STREQ(PriceInputMessage(PriceInputCheck::Negative), "上破价或下破价必须大于0!");
    // Ok has no text at all, so a caller has to test for null before showing the message.
    EXPECT_EQ(PriceInputMessage(PriceInputCheck::Ok), nullptr);
}

TEST(PriceAlertInput, SpinStepsByOneCentWithoutDrift)
{
    // 0.01 has no exact float form, so a hundred plain additions could pile up an error. The
    // results are compared as edit text, which is what has to come out as 11.00.
    float price = 10.0f;
    for (int i = 0; i < 100; ++i) price = StepAlertPrice(price, 1);
    EXPECT_EQ(AlertPriceEditText(price), "11.00");
    EXPECT_EQ(AlertPriceEditText(StepAlertPrice(10.0f, -1)), "9.99");
    EXPECT_EQ(StepAlertPrice(0.0f, -1), 0.0f);  // never below 0
    EXPECT_EQ(AlertPriceEditText(StepAlertPrice(0.0f, 1)), "0.01");
    EXPECT_EQ(AlertPriceEditText(0.456f), "0.456");  // a third decimal is kept
}

TEST(PriceAlertList, ColumnsAndHintIcon)
{
    // A price as small as 0.00005 counts as unset and shows the dash, just like 0. A real price
    // gets three decimals and two leading blanks.
    EXPECT_EQ(AlertPriceColumn(0), "-");
    EXPECT_EQ(AlertPriceColumn(0.00005f), "-");
    EXPECT_EQ(AlertPriceColumn(9.5f), "  9.500");
    // Each hint counts only together with the price of its own side: upHint needs upBreak,
    // downHint needs downBreak. The record is reset in between so that the upper pair cannot
    // answer for the lower one.
    PriceAlert a{};
    a.upHint = 1;
    EXPECT_FALSE(AlertRowHasHint(a));  // a hint without its price
    a.upBreak = 12;
    EXPECT_TRUE(AlertRowHasHint(a));
    a = PriceAlert{};
    a.downBreak = 8;
    EXPECT_FALSE(AlertRowHasHint(a));
    a.downHint = 2;
    EXPECT_TRUE(AlertRowHasHint(a));
}

// The vector has its full capacity of kMaxPriceAlerts records from the start, and the number in
// use travels separately in used. The first count records get the codes 000000, 000001 and so on;
// a count above kMaxPriceAlerts would write past the end.
std::vector<PriceAlertRecord> ListOf(int count, int& used)
{
    std::vector<PriceAlertRecord> list(kMaxPriceAlerts);
    for (int i = 0; i < count; ++i) std::snprintf(list[static_cast<size_t>(i)].code, 7, "%06d", i);
    used = count;
    return list;
}

TEST(PriceAlertList, PicksSkipListedStocksAndStopAtTheLimit)
{
    int count = 0;
    std::vector<PriceAlertRecord> list = ListOf(3, count);
    list[1].market = 1;
    // 000001 of market 1 is listed; of market 0 it is another stock.
    PickResult r = AddPickedStocks(list, count, {{"000001", 1}, {"000001", 0}, {"600000", 1}, {"600000", 1}});
    // Of the four picks, 000001 of market 1 is already listed and the second 600000 repeats the
    // one just added, so 3 records become 5.
    EXPECT_EQ(r.added, 2);
    EXPECT_FALSE(r.stoppedAtLimit);
    ASSERT_EQ(count, 5);
    EXPECT_STREQ(list[3].code, "000001");
    EXPECT_EQ(+(list[3].market), 0);
    EXPECT_STREQ(list[4].code, "600000");
    EXPECT_EQ(+(list[4].market), 1);
    // A new record's remaining bytes have to be zero, with nothing left over from an earlier use
    // of the slot.
    for (uint8_t b : list[4].rest) EXPECT_EQ(b, 0);

    // 1,999 records: one more fits, the rest of the pick is left out.
    list = ListOf(1999, count);
    r = AddPickedStocks(list, count, {{"900001", 1}, {"900002", 1}, {"900003", 1}});
    EXPECT_EQ(r.added, 1);
    EXPECT_TRUE(r.stoppedAtLimit);
    EXPECT_EQ(count, 2000);
    EXPECT_STREQ(list[1999].code, "900001");
}

TEST(PriceAlertList, RemovalKeepsTheOrder)
{
    int count = 0;
    std::vector<PriceAlertRecord> list = ListOf(5, count);
    // The positions come unsorted, with a repeat and two outside the list. They all refer to the
    // list before the removal: taking out 1 and 3 leaves 0, 2 and 4, whereas removing 1 first and
    // then the new position 3 would drop 000004.
    RemovePriceAlerts(list, count, {3, 1, 1, 99, -1});
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(list[0].code, "000000");
    EXPECT_STREQ(list[1].code, "000002");
    EXPECT_STREQ(list[2].code, "000004");
    // The slots behind the new count are cleared, so no removed or shifted code stays there.
    EXPECT_EQ(list[3].code[0], 0);
}

TEST(CondSlots, FreeSlotsFillFromTheTopAndVanishedFormulasAreFreed)
{
    // The array starts uninitialized, so each slot must be freed before it is read or searched.
    AlertCondSlot slots[kAlertCondSlots];
    for (AlertCondSlot& s : slots) FreeCondSlot(s);
    const CondFormulaSlot free = NamedCondSlot(slots[0]);
    EXPECT_EQ(+(free.number), -1);
    EXPECT_EQ(+(free.periodIndex), 5);
    EXPECT_EQ(+(free.enabled), 0);
    EXPECT_EQ(HighestFreeCondSlot(slots), 19);
    // Starting from the free slot's fields means that only the number, the switch and the name
    // differ from a free one.
    CondFormulaSlot used = free;
    used.number = 7;
    used.enabled = 1;
    std::strcpy(used.name, "KEEP");
    slots[19] = StoredCondSlot(used);
    EXPECT_EQ(HighestFreeCondSlot(slots), 18);
    std::strcpy(used.name, "GONE");
    slots[4] = StoredCondSlot(used);
    used.name[0] = 0;
    slots[6] = StoredCondSlot(used);  // no name: not listed, left alone

    const std::vector<int> listed =
        ListedCondSlots(slots, [](const char* name) { return std::strcmp(name, "KEEP") == 0 ? 3 : -1; });
    // The lookup knows only KEEP and returns -1 for other names. ListedCondSlots also changes the
    // slots it walks: it refreshes the number of a formula it finds, 7 becoming 3 here, and frees
    // the slot of one it does not.
    EXPECT_EQ(listed, std::vector<int>{19});
    EXPECT_EQ(+(NamedCondSlot(slots[19]).number), 3);                  // the formula's current number
    // Slot 0 was never used, so it serves as the pattern of a free slot; the comparison covers
    // every byte, not just the named fields.
    EXPECT_EQ(std::memcmp(&slots[4], &slots[0], sizeof slots[0]), 0);  // freed
    EXPECT_EQ(+(NamedCondSlot(slots[6]).number), 7);

    // The name in used is empty by now but its number is 7, and the slots still count as taken. A
    // missing name alone does not make a slot free.
    for (AlertCondSlot& s : slots) s = StoredCondSlot(used);
    EXPECT_EQ(HighestFreeCondSlot(slots), -1);
}

TEST(CondSlots, ParameterColumn)
{
    // Values are cut toward zero, 5.9 to 5 and -2.5 to -2, and 1e12 is held at the largest int.
    // The second argument says how many of the six are shown.
    const float values[6] = {5.9f, 10, -2.5f, 1e12f, 0, 0};
    EXPECT_EQ(CondParamsText(values, 2), "5, 10");
    EXPECT_EQ(CondParamsText(values, 4), "5, 10, -2, 2147483647");
    EXPECT_EQ(CondParamsText(values, 0), "");
}

TEST(RadarThresholds, ScalingAndLowerBounds)
{
    RadarSettings s = NamedRadarSettings(DefaultRadarOptions());
    EXPECT_DOUBLE_EQ(RadarShownValue(RT_VOLUME_RATIO, s), 40);
    EXPECT_DOUBLE_EQ(RadarShownValue(RT_RISE, s), 5);
    EXPECT_DOUBLE_EQ(RadarShownValue(RT_GIANT, s), 150);
    EXPECT_NEAR(RadarShownValue(RT_SINGLE_TRADE, s), 1.2, 1e-6);
    EXPECT_NEAR(RadarShownValue(RT_BIG_VOLUME, s), 0.1, 1e-6);

    // Storing reverses the scaling of the shown value: 150 is kept as 1,500,000 and 5 percent as
    // 0.05, while the volume ratio is kept as entered.
    StoreRadarValue(RT_GIANT, 150, s);
    EXPECT_FLOAT_EQ(+(s.giantAmount), 1500000.0f);
    StoreRadarValue(RT_RISE, 5, s);
    EXPECT_FLOAT_EQ(+(s.riseFraction), 0.05f);
    StoreRadarValue(RT_VOLUME_RATIO, 7, s);
    EXPECT_EQ(+(s.volumeRatioMultiple), 7);

    struct Case {
        RadarThreshold which;
        double entered, left;
    };
    const Case cases[] = {{RT_RISE, 0.5, 1},   {RT_VOLUME_RATIO, 3, 5}, {RT_SINGLE_TRADE, 0.05, 0.1},
                          {RT_GIANT, 5, 10},   {RT_FALL, 7, 7},         {RT_BIG_VOLUME, 0.0001, 0.001},
                          {RT_GIANT, -100, 10}};
    // An entry below its bound is raised to it, as 0.5 to 1 for the rise, and a negative one is
    // treated the same way. An entry above the bound, such as 7 for the fall, stays.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RaiseToRadarBound(c.which, c.entered), c.left) << c.which << " " << c.entered;
}

TEST(RadarThresholds, DefaultsKeepTheSound)
{
    RadarSettings s{};
    s.soundMode = 2;
    std::strcpy(s.soundFile, "C:\\ding.wav");
    s.reservedSwitch = 9;
    s.continuousMinutes = 30;
    // Three fields outlive the reset: soundMode, soundFile and reservedSwitch. The others checked
    // here take their defaults, so the 30 minutes set above go back to 5.
    const RadarSettings d = RadarDefaultsKeepingSound(s);
    EXPECT_EQ(+(d.soundMode), 2);
    EXPECT_STREQ(d.soundFile, "C:\\ding.wav");
    EXPECT_EQ(+(d.reservedSwitch), 9);
    EXPECT_EQ(+(d.continuousMinutes), 5);
    EXPECT_EQ(+(d.volumeRatioMultiple), 40);
    EXPECT_EQ(+(d.newHighOn), 0);
    EXPECT_EQ(+(d.bigBuyOn), 1);
}

TEST(MonitoredCopy, AddMarkAndStoreKnownStocks)
{
    std::vector<MonitorStockRecord> copy;
    // A stock is identified by code and market together, so 600000 can be added once for each
    // market.
    EXPECT_TRUE(AddMonitoredStock(copy, "600000", 1));
    EXPECT_FALSE(AddMonitoredStock(copy, "600000", 1));
    EXPECT_TRUE(AddMonitoredStock(copy, "600000", 0));
    EXPECT_TRUE(AddMonitoredStock(copy, "000001", 0));
    EXPECT_TRUE(AddMonitoredStock(copy, "999999", 0));
    // Marking overwrites the entry in place with market 255 and an empty code. The size stays 4
    // and the other entries keep their positions.
    MarkMonitoredRemoved(copy, "600000", 0);
    ASSERT_EQ(copy.size(), 4u);
    EXPECT_EQ(+(NamedMonitorStock(copy[1]).market), 255);
    EXPECT_EQ(NamedMonitorStock(copy[1]).code[0], 0);
    const std::vector<MonitorStockRecord> kept =
        KnownMonitoredStocks(copy, [](const char* code, int) { return std::strcmp(code, "999999") != 0; });
    // The lookup passed in would accept an empty code, so it is KnownMonitoredStocks itself that
    // drops the marked entry. With 999999 refused by the lookup, two of the four remain, in their
    // order.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_STREQ(NamedMonitorStock(kept[0]).code, "600000");
    EXPECT_EQ(+(NamedMonitorStock(kept[0]).market), 1);
    EXPECT_STREQ(NamedMonitorStock(kept[1]).code, "000001");
}

}  // namespace

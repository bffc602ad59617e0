// The alert lists' rows and the server conditions' lookups over small tables: no window, no stock table.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "options/logic/srv_warn.h"
#include "options/logic/warn_list_rows.h"

namespace {

// The default period 5 is the one named 日线. Names too long for their fields are cut by snprintf
// and still terminated.
ServerAlertFormula Formula(int32_t id, const char* shortName, const char* longName, bool enabled, int period = 5,
                           int direction = 0)
{
    ServerAlertFormula f = {};
    f.id = id;
    f.enabled = enabled ? 1 : 0;
    std::snprintf(f.shortName, sizeof f.shortName, "%s", shortName);
    std::snprintf(f.longName, sizeof f.longName, "%s", longName);
    f.period = static_cast<uint8_t>(period);
    f.direction = static_cast<uint8_t>(direction);
    return f;
}

// Stocks 0-4 named S0..S4 with codes 00000k in market 0; stock 2 has 3 decimals, stock 1 is self-selected.
class FakeStocks : public IWarnListData {
public:
    // An index outside 0 to 4 returns false and leaves out untouched, which is how the tests get
    // hits on an unknown stock.
    bool StockAt(int index, WarnStock* out) override
    {
        if (index < 0 || index > 4) return false;
        out->name = "S" + std::to_string(index);
        out->decimals = index == 2 ? 3 : 2;
        out->selfSelected = index == 1;
        return true;
    }
    // Reads exactly six bytes, since a record's code need not be terminated. 000003 gives 3;
    // 000007 has the right prefix but a digit above 4, and gives -1 like 999999.
    int StockIndexOf(const char* code6, int market) override
    {
        const std::string code(code6, 6);
        if (market != 0 || code.compare(0, 5, "00000") != 0) return -1;
        const int k = code[5] - '0';
        return k >= 0 && k <= 4 ? k : -1;
    }
    // The blanks around the text are there on purpose, to show that the row builder trims it.
    std::string ConditionText(int number) override { return number == 7 ? "  均线金叉 " : ""; }
};

// The price 12.345 tells the decimals apart: a stock with three shows it whole, one with two shows
// 12.35.
AlertHitRecord Hit(int stock, int type, int subKind = 0, int hour = 10, int minute = 5)
{
    AlertHitRecord h = {};
    h.time.hour = static_cast<uint16_t>(hour);
    h.time.minute = static_cast<uint16_t>(minute);
    h.stockIndex = static_cast<int16_t>(stock);
    h.price = 12.345f;
    h.volume = 321;
    h.type = static_cast<int16_t>(type);
    h.subKind = static_cast<int16_t>(subKind);
    return h;
}

// Copies six bytes without looking for an end, so code must have at least six characters. Market 0
// is the only one FakeStocks knows.
ServerAlertRecord Alert(int32_t sequence, int32_t formula, const char* code, int32_t time = 0)
{
    ServerAlertRecord r = {};
    r.sequenceId = sequence;
    r.formulaId = formula;
    r.time = time;
    r.market = 0;
    std::memcpy(r.code, code, 6);
    return r;
}

}  // namespace

TEST(WarnSignalText, LooksUpTheFormulaOfAnAlert)
{
    ServerAlertFormula table[3] = {Formula(11, "急涨", "五分钟急涨", true, 1, 0), Formula(12, "急跌", "", true, 13, 1),
                                   Formula(13, "放量", "放量突破", false)};
    struct Case {
        int32_t id;
        const char* text;
        int position, direction, period, enabled;
    };
    const Case cases[] = {
        {11, "五分钟急涨", 0, 0, 1, 1},
        {12, "急跌", 1, 1, 13, 1},  // the short name when the long one is empty
        {13, "", -1, 2, 99, 0},     // disabled: empty, enabled 0, period untouched
        {14, "", -1, 2, 99, 1},     // not in the table: period and enabled untouched
    };
    for (const Case& c : cases) {
        // The outputs start at values that tell written from untouched: a period still 99
        // afterwards was never set. They are set anew for each case so that no result carries
        // over.
        int position = 7, direction = 7, period = 99, enabled = 1;
        EXPECT_STREQ(GetWarnSignalText(table, 3, c.id, &position, &direction, &period, &enabled), c.text) << c.id;
        EXPECT_EQ(position, c.position) << c.id;
        EXPECT_EQ(direction, c.direction) << c.id;
        EXPECT_EQ(period, c.period) << c.id;
        EXPECT_EQ(enabled, c.enabled) << c.id;
    }
    int position = 5;
    // An empty table and null outputs are accepted, and the position that is asked for still
    // becomes -1.
    EXPECT_STREQ(GetWarnSignalText(nullptr, 0, 11, &position, nullptr, nullptr, nullptr), "");
    EXPECT_EQ(position, -1);
    // Period 13 has no name, yet the lookup above hands it through as a number for formula 12.
    EXPECT_STREQ(WarnPeriodName(13), "");
    EXPECT_EQ(FindWarnPeriod("日线"), 5);
}

TEST(WarnSignalText, ConditionRowsParametersAndFlags)
{
    struct Case {
        float params[6];
        const char* text;
    };
    // The list ends at the first value that counts as zero, even if others follow: a leading 0
    // hides the 5 after it, and 0.00005 hides the 4. Fractions are cut, so 12.7 shows as 12.
    const Case cases[] = {{{5, 10, 0, 0, 0, 0}, "5,10"},
                          {{12.7f, 26, 9, 0, 0, 0}, "12,26,9"},
                          {{0, 5, 0, 0, 0, 0}, ""},
                          {{-3.5f, 0.00005f, 4, 0, 0, 0}, "-3"},
                          {{1, 2, 3, 4, 5, 6}, "1,2,3,4,5,6"},
                          // A host's value no int can hold ends the list instead of overflowing.
                          {{7, 3e10f, 8, 0, 0, 0}, "7"},
                          {{std::numeric_limits<float>::quiet_NaN(), 1, 0, 0, 0, 0}, ""}};
    for (const Case& c : cases) EXPECT_EQ(WarnParamText(c.params), c.text);

    // 250 formulas exceed the 200 that the page takes. Their ids run from 100 to 349 and those at
    // even positions are enabled.
    std::vector<ServerAlertFormula> table(250);
    for (int i = 0; i < 250; ++i) table[static_cast<size_t>(i)] = Formula(100 + i, "F", "长名", i % 2 == 0);
    // Either mark alone keeps a formula off the check page: a pageValue of -1 or an empty short
    // name.
    table[1].pageValue = -1;
    table[3].shortName[0] = 0;
    std::vector<WarnCondRow> rows = BuildCheckPageRows(table.data(), 250);
    ASSERT_EQ(rows.size(), 198u);  // the first 200, less the two skipped
    // The position is the index in the formula table, not the row number. With formula 1 skipped,
    // row 1 stands for formula 2, and storing relies on this to reach the right one.
    EXPECT_EQ(rows[1].position, 2);
    EXPECT_EQ(rows[1].text, "F 长名");
    EXPECT_EQ(rows[1].period, "日线");
    EXPECT_TRUE(rows[1].checked);
    EXPECT_TRUE(BuildCheckPageRows(nullptr, 0).empty());

    // Ticking the third formula's row (the second is skipped) changes the third formula and its key.
    CIniDocument file;
    rows[1].checked = false;
    StoreCheckPageRows(rows, table.data(), 250, file);
    EXPECT_EQ(table[2].enabled, 0);
    // The key joins the formula's id and short name, and the section is found whatever its case. A
    // skipped formula gets no key.
    EXPECT_EQ(file.GetInt("warnflag", "102#F", 9), 0);
    EXPECT_EQ(file.GetInt("WARNFLAG", "100#F", 9), 1);
    EXPECT_FALSE(file.Has("WARNFLAG", "101#F"));

    int flags[200] = {};
    flags[4] = 1;
    // Here the ticks come from the flags by table position, not from the formulas' own enabled
    // fields: formula 4 is ticked by its flag alone. The two formulas the check page skips are
    // kept, so all 200 rows appear.
    rows = BuildCondSelectRows(table.data(), 250, flags);
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_TRUE(rows[4].checked);
    EXPECT_FALSE(rows[1].checked);
}

TEST(WarnSignalText, OptionsHaveTheirDefaultsAndComeBack)
{
    const SrvWarnOptions none = ReadSrvWarnOptions(CIniDocument());
    EXPECT_EQ(none.popup, 1);
    EXPECT_EQ(none.beepFlag, 0);
    EXPECT_EQ(none.wavFile, "");
    // The section already holds a formula's flag, which writing the options must leave in place.
    CIniDocument file("[WARNFLAG]\r\n7#x=1\r\n");
    SrvWarnOptions o;
    o.popup = 0;
    o.beepFlag = 2;
    o.wavFile = std::string(300, 'w');
    WriteSrvWarnOptions(file, o);
    // Reading back from the text rather than from the same object also covers how the document is
    // written out.
    const SrvWarnOptions back = ReadSrvWarnOptions(CIniDocument(file.Text()));
    EXPECT_EQ(back.popup, 0);
    EXPECT_EQ(back.beepFlag, 2);
    // A path of 300 characters comes back as its first 259.
    EXPECT_EQ(back.wavFile.size(), 259u);
    EXPECT_EQ(CIniDocument(file.Text()).GetInt("WARNFLAG", "7#x", 0), 1);
}

TEST(WarnListRows, RadarAndConditionalHitsNewestFirst)
{
    FakeStocks stocks;
    const std::vector<AlertHitRecord> radar = {Hit(0, 3, 0, 9, 31), Hit(9, 4), Hit(1, 5), Hit(2, 4, 0, 14, 2)};
    // The hits are stored oldest first, so the last one, on S2, becomes the first row. The scope 0
    // used here adds the mark [自] to self-selected stocks.
    std::vector<WarnListRow> rows = BuildHitRows(WARN_LIST_RADAR, radar, true, 0, stocks);
    ASSERT_EQ(rows.size(), 3u);  // stock 9 is not in the table
    EXPECT_EQ(rows[0].columns[0], "S2");
    EXPECT_EQ(rows[0].columns[1], "14:02");
    EXPECT_EQ(rows[0].columns[2], "12.345");
    EXPECT_EQ(rows[0].columns[3], "321  ");
    EXPECT_EQ(rows[0].columns[4], "价幅跌破");
    EXPECT_EQ(rows[0].image, WARN_IMAGE_DOWN);
    EXPECT_EQ(rows[1].columns[4], "大量成交[自]");
    EXPECT_EQ(rows[1].image, WARN_IMAGE_NEUTRAL);
    EXPECT_EQ(rows[2].columns[2], "12.35");
    EXPECT_EQ(rows[2].image, WARN_IMAGE_UP);
    EXPECT_EQ(rows[2].data, 0u);
    // Big volume switched off hides type 5; the self-selected scope drops the mark.
    rows = BuildHitRows(WARN_LIST_RADAR, radar, false, 1, stocks);
    // Scope 1 does not filter by itself: S2 and S0 are not self-selected and still appear. The row
    // that is gone is the type 5 hit.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].columns[0], "S0");
    rows = BuildHitRows(WARN_LIST_RADAR, {Hit(1, 11)}, true, 1, stocks);
    EXPECT_EQ(rows[0].columns[4], "今日新高");

    // The second number of each hit picks the image: 1 the plain condition, 2 buy and 3 sell. Type
    // 107 asks for condition text 7, so 100 is taken off first.
    const std::vector<AlertHitRecord> cond = {Hit(3, 13, 1), Hit(4, 14, 3), Hit(1, 107, 2), Hit(0, 22, 1)};
    rows = BuildHitRows(WARN_LIST_CONDITION, cond, true, 0, stocks);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].columns[4], "价位上破");
    EXPECT_EQ(rows[0].image, WARN_IMAGE_CONDITION);
    EXPECT_EQ(rows[1].columns[4], "均线金叉");  // trimmed, and no "[自]" outside the radar
    EXPECT_EQ(rows[1].image, WARN_IMAGE_BUY);
    // The data packs two values: the sub-kind in the high word and the stock index in the low one,
    // here sub-kind 2 and stock 1.
    EXPECT_EQ(rows[1].data, 2u * 65536u + 1u);
    EXPECT_EQ(rows[2].image, WARN_IMAGE_SELL);
    EXPECT_EQ(rows[2].data, 3u * 65536u + 4u);

    // Unlike the rows, the block keeps the order of the hits. Stock 3 is entered once at its first
    // place, and the unknown stock 9 is left out.
    const std::vector<int> block = HitBlockStocks({Hit(3, 1), Hit(9, 1), Hit(1, 2), Hit(3, 4)}, stocks);
    EXPECT_EQ(block, (std::vector<int>{3, 1}));
}

TEST(WarnListRows, ServerAlertsThroughTheFormulaTable)
{
    FakeStocks stocks;
    ServerAlertFormula table[3] = {Formula(11, "急涨", "五分钟急涨", true, 1, 0), Formula(12, "急跌", "", true, 20, 1),
                                   Formula(13, "放量", "放量突破", false)};
    const ServerAlertRecord alerts[] = {Alert(1, 11, "000000"), Alert(2, 13, "000001"), Alert(3, 99, "000001"),
                                        Alert(4, 12, "999999"), Alert(5, 12, "000003")};
    std::vector<WarnListRow> rows = BuildServerRows(alerts, 5, false, table, 3, stocks);
    ASSERT_EQ(rows.size(), 3u);  // the disabled formula and the unknown stock are left out
    EXPECT_EQ(rows[0].columns[0], "S3");
    EXPECT_EQ(rows[0].columns[2], "急跌");
    EXPECT_EQ(rows[0].columns[3], "");  // period 20 is none of the list
    EXPECT_EQ(rows[0].image, WARN_IMAGE_DOWN);
    EXPECT_EQ(rows[1].columns[2], "");  // an id the table lacks: listed, empty
    EXPECT_EQ(rows[1].columns[3], "");
    EXPECT_EQ(rows[1].image, WARN_IMAGE_NEUTRAL);
    EXPECT_EQ(rows[2].columns[3], "5分钟");
    EXPECT_EQ(rows[2].image, WARN_IMAGE_UP);
    EXPECT_EQ(rows[2].data, 0u);
    // With the switch on, only alerts of disabled formulas are listed, here alert 2. Alert 3,
    // whose id is not in the table, belongs to the other list.
    rows = BuildServerRows(alerts, 5, true, table, 3, stocks);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].columns[0], "S1");
    // The block does not look at the formulas, so the disabled one counts too. Alerts 2 and 3 are
    // both for stock 1, which is entered once.
    EXPECT_EQ(ServerBlockStocks(alerts, 5, stocks), (std::vector<int>{0, 1, 3}));

    int flags[200];
    for (int& f : flags) f = 1;
    const std::vector<ServerAlertRecord> all(std::begin(alerts), std::end(alerts));
    // The flags go by formula position. Alert 2 is missing although flags[2] is 1, because its
    // formula is disabled; with alert 3 unknown and alert 4 without a stock, alerts 5 and 1
    // remain.
    std::vector<WarnQueryRow> query = BuildQueryRows(all, flags, table, 3, stocks);
    ASSERT_EQ(query.size(), 2u);  // unknown ids are not shown in the query
    EXPECT_EQ(query[0].columns[1], "S3");
    EXPECT_EQ(query[0].columns[0].size(), 10u);
    // Position 1 is formula 12, so clearing its flag takes away alert 5 and leaves only S0.
    flags[1] = 0;
    query = BuildQueryRows(all, flags, table, 3, stocks);
    ASSERT_EQ(query.size(), 1u);
    EXPECT_EQ(query[0].stockIndex, 0);
}

// The keyboard wizard's matcher over the small fixture market (with a few planted stocks, former names
// and blocks), its command table, the rows it shows and what a choice does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/key_wizard.h"
#include "core/blocks.h"
#include "core/key_wizard_sources.h"
#include "key_wizard_test_util.h"
#include "market_test_util.h"

namespace {

// The small fixture market loaded and turned into wizard sources, then a few stocks planted at the end.
struct WizardWorld {
    MarketFolder market;
    KeyWizardSources sources;
    int fixtureCount = 0;

    WizardWorld()
    {
        CStockDataMgr table;
        EXPECT_EQ(table.LoadStockTables(false), 1);
        KeyWizardInputs inputs;
        inputs.indicators = {{"MACD", "平滑异同平均", "", false},
                             {"KDJ", "随机指标", "", false},
                             {"SECRET", "隐藏的指标", "", true},
                             {"乙木线", "自编", "", false},
                             {"MA", "均线", "", false}};
        inputs.newsSources = {"甲源快讯", "乙源要闻"};
        LAYOUTPADRECORD page{};
        snprintf(page.name, sizeof page.name, "%s", "我的版面");
        snprintf(page.key, sizeof page.key, "%s", "6A");
        page.viewKind = 2;
        page.value = 1234;
        inputs.customPages = {page};
        inputs.startupPage = 0;
        LiveState().blockCfg = {{0, "我的一号", "WDYH"}, {0, "我的二号", "ZGY"}};
        BuildKeyWizardSources(table, inputs, &sources);
        LiveState().blockCfg.clear();
        fixtureCount = static_cast<int>(sources.stocks.size());
        sources.stocks.push_back(Stock(1, "600600", "JMGF", "甲木股份"));
        sources.stocks.push_back(Stock(0, "000001", "SSZS", "深市指数"));
        sources.stocks.push_back(Stock(1, "000001", "HSZS", "沪市指数"));
        sources.stocks.push_back(Stock(0, "000123", "YMKJ", "乙木科技"));
        sources.stocks.push_back(Stock(1, "612345", "CGY", "丙光业"));
        sources.stocks.push_back(Stock(1, "613000", "*STCP", "*ST丙品"));
        sources.stocks.push_back(Stock(0, "000999", "STCP", "ST丙铺"));
        sources.formerNames.push_back({fixtureCount + 3, "丁光业", "DGY"});  // 乙木科技 was 丁光业
        sources.formerNames.push_back({fixtureCount + 4, "丙光园", "CGY"});  // already listed by CGY
    }
    int Planted(int k) const { return fixtureCount + k; }
};

std::vector<int32_t> Match(const KeyWizardSources& s, const char* text, bool commands,
                           int capacity = kKeyWizardCapacity)
{
    std::vector<int32_t> ids(static_cast<size_t>(capacity));
    ids.resize(static_cast<size_t>(MatchKeyWizard(s, text, commands, capacity, ids.data())));
    return ids;
}

// Stocks (by index) whose code begins with the prefix, in index order.
std::vector<int32_t> CodesWithPrefix(const KeyWizardSources& s, const std::string& prefix,
                                     const std::set<std::string>& except = {})
{
    std::vector<int32_t> out;
    for (size_t i = 0; i < s.stocks.size(); ++i) {
        std::string code = s.stocks[i].code;
        if (code.compare(0, prefix.size(), prefix) == 0 && !except.count(code)) out.push_back(static_cast<int32_t>(i));
    }
    return out;
}

std::string RowText(const KeyWizardSources& s, const char* typed, int32_t id)
{
    KeyWizardRow row;
    if (!FormatKeyWizardRow(s, typed, id, &row)) return "(none)";
    return std::to_string(row.kind) + ":" + row.text + ":" + row.listText;
}

TEST(KeyWizardCommands, TableHas229RowsWithUniqueKeysAndAnEnd)
{
    const KEYWIZARDCOMMAND* rows = GetKeyWizardCommands();
    std::set<std::string> keys;
    for (int r = 0; r < kKeyWizardCommandCount; ++r) {
        ASSERT_NE(rows[r].key[0], 0) << r;
        EXPECT_TRUE(keys.insert(rows[r].key).second) << rows[r].key;
    }
    EXPECT_EQ(rows[kKeyWizardCommandCount].key[0], 0);
    struct Row {
        const char* key;
        int kind, value;
        const char* display;
    } expected[] = {
        {"0", 0, 0, "0       功能菜单"},
        {".501", 2, 501, ".501    分时走势"},
        {"YEAR", 2, 812, "YEAR    年线"},
        {"910", 2, 806, "910     N分钟线"},
        {"912", 2, 812, "912     年线"},
        {"03", 2, 102, "03      上证领先指标"},
        {".103", 2, 103, ".103    上证A股走势"},
        {".226", 1, 226, ".226    市净率排名"},
        {".301", 2, 301, "ＭＡＣＤ趋向指标"},
        {".322", 2, 322, "ＣＤＰ逆势操作系统"},
        {"9", 1, 13, "9       中小企业"},
        {"61", 1, 61, "61      沪Ａ涨幅排名"},
        {"611", 1, 611, "611     深沪权证涨幅排名"},
        {"811", 0, 811, "811     深沪权证综合排名"},
        {"79", 4, 709, "79      "},
        {".920", 6, 0, ".920    星空图"},
        {".937", 0, 937, ".937    用户论坛"},
        {"ZEXJBZL", 3, 802, "ZEXJBZL 权息资料"},
    };
    for (const Row& e : expected) {
        const int r = FindKeyWizardCommand(e.key);
        ASSERT_GE(r, 0) << e.key;
        const int kind = rows[r].viewKind, value = rows[r].value;  // packed fields: copied
        EXPECT_EQ(kind, e.kind) << e.key;
        EXPECT_EQ(value, e.value) << e.key;
        EXPECT_STREQ(rows[r].display, e.display) << e.key;
    }
    // Order of the table: its first rows, the alternating news columns and the end.
    EXPECT_STREQ(rows[0].key, "0");
    EXPECT_STREQ(rows[1].key, ".8");
    EXPECT_EQ(FindKeyWizardCommand("71"), FindKeyWizardCommand(".701") + 1);
    EXPECT_EQ(FindKeyWizardCommand(".710"), FindKeyWizardCommand("79") + 1);
    EXPECT_STREQ(rows[kKeyWizardCommandCount - 1].key, ".937");
    EXPECT_EQ(FindKeyWizardCommand("NOPE"), -1);
    EXPECT_EQ(FindKeyWizardCommand("ZEXJBZLX"), -1);
}

TEST(KeyWizardMatch, InitialsComparison)
{
    struct Case {
        const char* typed;
        const char* stored;
        bool match;
    } cases[] = {
        {"ZGY", "CGY", true}, {"CGY", "ZGY", true}, {"NL", "LN", true}, {"H", "X", true},  {"X", "H", false},
        {"E", "A", true},     {"A", "E", false},    {"T", "D", true},   {"D", "T", false}, {"?B", "AB", true},
        {"AB", "?B", true},   {"AB", "A", false},   {"A", "AB", true},  {"a", "A", false}, {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchInitials(c.typed, c.stored), c.match) << c.typed << " / " << c.stored;
    EXPECT_TRUE(MatchInitials("ABCDEFGHIJ", "ABCDEFGH", 8));
    EXPECT_FALSE(MatchInitials("ABCDEFGHIJ", "ABCDEFGH"));
}

TEST(KeyWizardMatch, TableOfTypedTexts)
{
    WizardWorld w;
    const KeyWizardSources& s = w.sources;

    // "600": the expanded code 600600 first, then every other code beginning 600.
    {
        std::vector<int32_t> expected = {w.Planted(0)};
        for (int32_t id : CodesWithPrefix(s, "600", {"600600"})) expected.push_back(id);
        EXPECT_EQ(Match(s, "600", false), expected);
        EXPECT_GT(expected.size(), 50u);
        EXPECT_EQ(RowText(s, "600", w.Planted(0)), "0:1600600:600600  甲木股份");
    }
    // "0001": codes beginning 000001 in both markets first, then the other codes beginning 0001.
    {
        std::vector<int32_t> ids = Match(s, "0001", false);
        ASSERT_GE(ids.size(), 3u);
        EXPECT_EQ(ids[0], w.Planted(1));
        EXPECT_EQ(ids[1], w.Planted(2));
        std::vector<int32_t> rest(ids.begin() + 2, ids.end());
        EXPECT_EQ(rest, CodesWithPrefix(s, "0001", {"000001"}));
        EXPECT_NE(std::find(rest.begin(), rest.end(), w.Planted(3)), rest.end());
    }
    // Initials: ZGY finds CGY (Z and C match); the row shows the initials.
    {
        std::vector<int32_t> ids = Match(s, "ZGY", false);
        EXPECT_NE(std::find(ids.begin(), ids.end(), w.Planted(4)), ids.end());
        EXPECT_EQ(RowText(s, "ZGY", w.Planted(4)), "0:1612345:CGY     丙光业");
        // The former name 丙光园 of a stock already listed adds nothing.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), KWID_FORMER_NAME + 1), 0);
    }
    // STCP finds both the "*ST" stock and the plain one, in index order.
    {
        std::vector<int32_t> ids = Match(s, "STCP", false);
        EXPECT_EQ(ids, (std::vector<int32_t>{w.Planted(5), w.Planted(6)}));
    }
    // A former name finds the stock under its former-name id, with the former name shown.
    {
        std::vector<int32_t> ids = Match(s, "DGY", false);
        EXPECT_NE(std::find(ids.begin(), ids.end(), KWID_FORMER_NAME + 0), ids.end());
        EXPECT_EQ(RowText(s, "DGY", KWID_FORMER_NAME + 0), "0:0000123:DGY     丁光业(旧名)");
        EXPECT_EQ(RowText(s, "1", KWID_FORMER_NAME + 0), "0:0000123:000123  丁光业(旧名)");
    }
    // "61" with commands: the command rows 61, 611 and 613 first, then the codes beginning 61.
    {
        std::vector<int32_t> ids = Match(s, "61", true);
        std::vector<int32_t> expected = {KWID_COMMAND + FindKeyWizardCommand("61"),
                                         KWID_COMMAND + FindKeyWizardCommand("611"),
                                         KWID_COMMAND + FindKeyWizardCommand("613")};
        for (int32_t id : CodesWithPrefix(s, "61")) expected.push_back(id);
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(RowText(s, "61", ids[0]), "2:61:61      沪Ａ涨幅排名");
        // Without the flag only the stocks.
        EXPECT_EQ(Match(s, "61", false), CodesWithPrefix(s, "61"));
    }
    // "6": every command beginning 6 (the class page "6" first), the custom page "6A", then every code
    // beginning 6.
    {
        std::vector<int32_t> ids = Match(s, "6", true);
        std::vector<int32_t> expected;
        for (const char* key : {"6", "61", "62", "63", "64", "65", "66", "67", "68", "69", "611", "613"})
            expected.push_back(KWID_COMMAND + FindKeyWizardCommand(key));
        expected.push_back(KWID_COMMAND + kKeyWizardCommandCount + 1);
        for (int32_t id : CodesWithPrefix(s, "6")) expected.push_back(id);
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(RowText(s, "6", KWID_COMMAND + kKeyWizardCommandCount + 1), "2:6A:  我的版面(初始)");
        EXPECT_EQ(Match(s, "6", true, 5).size(), 5u);
    }
    // ".920" gives its one command row; ".30" only the often-used indicators.
    EXPECT_EQ(Match(s, ".920", true), (std::vector<int32_t>{KWID_COMMAND + FindKeyWizardCommand(".920")}));
    {
        KeyWizardSources few = s;
        few.oftenUsedIndicators = 3;
        std::vector<int32_t> ids = Match(few, ".30", true);
        std::vector<int32_t> expected;
        for (const char* key : {".300", ".301", ".302", ".303"})
            expected.push_back(KWID_COMMAND + FindKeyWizardCommand(key));
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(Match(s, ".30", true).size(), 10u);  // .300-.309
    }
    // News columns show their source's name, or "不明消息面".
    EXPECT_EQ(RowText(s, "7", KWID_COMMAND + FindKeyWizardCommand("72")), "2:72:72   乙源要闻");
    EXPECT_EQ(RowText(s, "7", KWID_COMMAND + FindKeyWizardCommand(".703")), "2:.703:.703   不明消息面");
    // K-line styles, indicators (by name or initials; hidden ones listed but not shown), chart types.
    {
        std::vector<int32_t> ids = Match(s, "K", true);
        ASSERT_GE(ids.size(), 3u);
        EXPECT_EQ(ids[0], KWID_KLINE_STYLE + 0);
        EXPECT_EQ(ids[1], KWID_KLINE_STYLE + 1);
        EXPECT_EQ(ids[2], KWID_INDICATOR + 1);
        EXPECT_EQ(RowText(s, "K", ids[1]), "5:KR:KR      K线(实心阳线)");
        EXPECT_EQ(RowText(s, "K", ids[2]), "1:KDJ:KDJ     随机指标");
        EXPECT_EQ(Match(s, "YM", true)[0], KWID_INDICATOR + 3);
        std::vector<int32_t> hidden = Match(s, "SEC", true);
        ASSERT_FALSE(hidden.empty());
        EXPECT_EQ(hidden[0], KWID_INDICATOR + 2);
        EXPECT_EQ(RowText(s, "SEC", KWID_INDICATOR + 2), "(none)");
        std::vector<int32_t> ox = Match(s, "OX", true);
        EXPECT_EQ(ox[0], KWID_CHART_TYPE + 3);
        EXPECT_EQ(ox[1], KWID_CHART_TYPE + 4);
        EXPECT_EQ(RowText(s, "OX", ox[1]), "4:OXHL:OXHL    高低圈叉图");
    }
    // The name typed whole comes first: MA before MACD, which the engine lists first; MAC finds MACD alone.
    {
        std::vector<int32_t> ids = Match(s, "MA", true);
        EXPECT_EQ(ids, (std::vector<int32_t>{KWID_INDICATOR + 4, KWID_INDICATOR + 0}));
        EXPECT_EQ(RowText(s, "MA", ids[0]), "1:MA:MA      均线");
        EXPECT_EQ(Match(s, "MAC", true), std::vector<int32_t>{KWID_INDICATOR + 0});
        // A command typed whole before the longer keys it begins (M1 before M15), as the table has it.
        std::vector<int32_t> m1 = Match(s, "M1", true);
        ASSERT_GE(m1.size(), 2u);
        EXPECT_EQ(m1[0], KWID_COMMAND + FindKeyWizardCommand("M1"));
        EXPECT_EQ(m1[1], KWID_COMMAND + FindKeyWizardCommand("M15"));
    }
    // Blocks: ZXG, numbered user blocks, user blocks by short name, regions and industries.
    {
        EXPECT_EQ(Match(s, "ZXG", true)[0], KWID_SELF_BLOCK);
        EXPECT_EQ(RowText(s, "ZXG", KWID_SELF_BLOCK), "3:-2:自选股");
        EXPECT_EQ(Match(s, "52", true)[0], KWID_USER_BLOCK + 1);
        std::vector<int32_t> none = Match(s, "53", true);
        EXPECT_EQ(std::count(none.begin(), none.end(), KWID_USER_BLOCK + 2), 0);
        std::vector<int32_t> zgy = Match(s, "ZGY", true);
        EXPECT_EQ(zgy[0], KWID_USER_BLOCK + 1);
        EXPECT_EQ(RowText(s, "ZGY", zgy[0]), "3:1:我的二号[板块]");
        std::vector<int32_t> hlj = Match(s, "HLJ", true);
        EXPECT_EQ(hlj[0], KWID_REGION + 0);
        EXPECT_EQ(RowText(s, "HLJ", hlj[0]), "3:100:黑龙江[板块]");
        std::vector<int32_t> hbbk = Match(s, "HBBK", true);
        ASSERT_GE(hbbk.size(), 2u);
        EXPECT_EQ(hbbk[0], KWID_REGION + 10);
        EXPECT_EQ(hbbk[1], KWID_REGION + 18);
    }
}

TEST(KeyWizardMatch, ExtendedStocksAndStockIndexLimit)
{
    KeyWizardSources s;
    s.stocks.push_back(Stock(0, "000700", "JMKJ", "甲木科技"));
    s.extStocks.push_back({31, "00700", "", "TXKG", "腾甲控股"});
    s.extStocks.push_back({47, "IF0001", "IF01", "GZQH", "股指期货"});
    EXPECT_EQ(Match(s, "007", false), std::vector<int32_t>{});  // extended markets off; 3 digits look for 600007
    s.extMarketsOn = true;
    EXPECT_EQ(Match(s, "007", false), std::vector<int32_t>{KWID_EXT_STOCK + 0});
    EXPECT_EQ(Match(s, "00", false), (std::vector<int32_t>{KWID_EXT_STOCK + 0, 0}));
    EXPECT_EQ(Match(s, "0007", false), std::vector<int32_t>{0});
    EXPECT_EQ(Match(s, "IF0", false), std::vector<int32_t>{KWID_EXT_STOCK + 1});  // by code and initials, once
    EXPECT_EQ(Match(s, "GZ", false), std::vector<int32_t>{KWID_EXT_STOCK + 1});
    EXPECT_EQ(RowText(s, "007", KWID_EXT_STOCK + 0), "51:3100700:00700   腾甲控股");
    EXPECT_EQ(RowText(s, "GZ", KWID_EXT_STOCK + 1), "67:47IF0001:IF01    股指期货");

    // A stock index at or above 10,000 would read as a former name: it is never listed.
    KeyWizardSources big;
    big.stocks.assign(10003, Stock(0, "111111", "AAAA", "甲"));
    big.stocks[10001] = Stock(1, "999999", "ZZZZ", "乙");
    EXPECT_TRUE(Match(big, "999", false).empty());
    EXPECT_TRUE(Match(big, "ZZZ", false).empty());
    EXPECT_EQ(Match(big, "11", false, 20000).size(), 10000u);
}

TEST(KeyWizardResult, ChoicesReachTheShell)
{
    WizardWorld w;
    KeyWizardSources s = w.sources;
    s.extStocks.push_back({31, "00700", "", "TXKG", "腾甲控股"});
    using Calls = std::vector<std::string>;
    struct Case {
        int kind;
        const char* text;
        bool takes;
        Calls calls;
    } cases[] = {
        {0,
         "1600600",
         false,
         {"close-floating", "offer 1600600 " + std::to_string(w.Planted(0)),
          "show-stock " + std::to_string(w.Planted(0))}},
        {0, "1600600", true, {"close-floating", "offer 1600600 " + std::to_string(w.Planted(0))}},
        {0, "0600600", false, {}},  // not in market 0
        {0, "x", false, {}},
        {51, "3100700", false, {"close-floating", "offer 3100700 10000", "show-stock 10000"}},
        {52, "3200700", false, {}},
        {2, ".920", false, {"view 6 0"}},
        {2, "61", false, {"view 1 61"}},
        {2, "6A", false, {"view 2 1234"}},
        {2, "ZZZ", false, {}},
        {3, "100", false, {"category 100"}},
        {3, "-2", false, {"category -2"}},
        {5, "KR", false, {"kline 0 solid", "repaint", "com 1 39001"}},
        {5, "MTOW", true, {"kline 4 hollow", "repaint"}},
        {1, "KDJ", false, {"unit 30001", "com 1 30001"}},
        {1, "SECRET", false, {}},
        {4, "TOW", true, {"unit 50007"}},
        {6, "anything", false, {}},
    };
    for (const Case& c : cases) {
        RecordingShell shell;
        shell.viewTakesStock = shell.hasStockUnit = c.takes;
        EXPECT_EQ(OnKeyWizardResult(s, shell, c.kind, c.text), 0);
        EXPECT_EQ(shell.calls, c.calls) << c.kind << " " << c.text;
    }
}

}  // namespace

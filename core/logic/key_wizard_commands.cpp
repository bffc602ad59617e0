// The keyboard wizard's command-shortcut table, its K-line styles and special chart types.
#include <cstdio>
#include <cstring>

#include "core/key_wizard.h"

// The array size comes from a constant declared elsewhere: an extra entry fails to compile, but a
// missing one compiles and leaves an empty entry at the end, so change the constant together with
// the list.
const KeyWizardNamed kKLineStyles[kKLineStyleCount] = {
    {"K", "K线(空心阳线)"}, {"KR", "K线(实心阳线)"}, {"BAR", "美国线"},
    {"CLOSE", "收盘线"},    {"SCLOSE", "收盘站线"},  {"MTOW", "宝塔线"},
};

const KeyWizardNamed kSpecialCharts[kSpecialChartCount] = {
    {"EQUVOL", "等量图"},   {"EQUK", "等量Ｋ线"}, {"CAN", "压缩图"},   {"OX", "圈叉图"},
    {"OXHL", "高低圈叉图"}, {"TPO", "四度空间"},  {"TBL", "新三价线"}, {"TOW", "宝塔线"},
};

namespace {

struct CommandSpec {
    const char* key;
    int kind;
    int value;
    const char* description;
    bool descriptionOnly;  // the display text is the description alone
};

// Entry i belongs to value 801 + i. BuildTable walks this list twice, once with letter keys and
// once with digit keys, so its order must match both key arrays there.
const char* const kPeriods[12] = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线", "N分钟线",
                                  "日线",    "周线",    "月线",     "N天线",    "季线",     "年线"};
// Entry i belongs to key .101 + i, so .119 is the last, entry 18. Inserting a name in the middle
// would shift the text of all later keys.
const char* const kIndexCharts[19] = {"上证180走势",  "上证综指走势", "上证A股走势",  "上证B股走势",  "上证ADL指标",
                                      "上证多空指标", "深证100走势",  "深证成份走势", "深证综指走势", "深证A股走势",
                                      "深证B股走势",  "深证ADL指标",  "深证多空指标", "上证50走势",   "上证基金指数",
                                      "上证新综指数", "中小企业指数", "上证红利指数", "沪深300走势"};
// Entry i belongs to key .202 + i; .201 is a row of its own and has no entry here.
const char* const kRankings[25] = {"振幅排名",     "今日强势股",   "今日弱势股",   "成交量排名",     "总金额排名",
                                   "量比排名",     "委比排名",     "现价排名",     "最新大笔排名",   "市盈率排名",
                                   "换手率排名",   "净资产排名",   "总资产排名",   "每股收益排名",   "净资产收益率排名",
                                   "流通市值排名", "流通股本排名", "总市值排名",   "总股本排名",     "每股公积金排名",
                                   "活跃度排名",   "每笔均量排名", "每笔换手排名", "每股净资产排名", "市净率排名"};
const char* const kReports[7] = {"热门板块报表",   "历史行情报表", "强弱分析报表", "区间涨跌幅度",
                                 "区间换手率排名", "区间量变幅度", "区间振荡幅度"};
const char* const kIndicators[22] = {"ＭＡＣＤ趋向指标", "ＤＭＩ趋向指标",    "ＤＭＡ趋向指标",   "ＥＸＰＭＡ趋向指标",
                                     "ＴＲＩＸ趋向指标", "ＢＲＡＲ能量指标",  "ＣＲ能量指标",     "ＶＲ能量指标",
                                     "ＯＢＶ量价指标",   "ＡＳＩ量价指标",    "ＥＭＶ量价指标",   "ＷＶＡＤ量价指标",
                                     "ＲＳＩ强弱指标",   "Ｗ％Ｒ强弱指标",    "ＳＡＲ停损指标",   "ＫＤＪ超买超卖",
                                     "ＣＣＩ超买超卖",   "ＲＯＣ超买超卖",    "ＭＩＫＥ压力支撑", "ＢＯＬＬ压力支撑",
                                     "ＰＳＹ心理线",     "ＣＤＰ逆势操作系统"};
const char* const kClassPages[8] = {"上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股",
                                    "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股"};
const char* const kRankMarkets[10] = {"沪Ａ", "沪Ｂ",   "深Ａ",   "深Ｂ",     "沪债",
                                      "深债", "深沪Ａ", "深沪Ｂ", "中小企业", "深沪权证"};
// The keys have gaps, so the index does not follow from the key by one offset: entries 0-10 are
// .901-.911, 11-12 are .913-.914, 13-14 are .918-.919, 15 is .921 and 16-23 are .930-.937.
const char* const kFunctions9xx[24] = {"公式管理器",   "条件选股测试", "交易系统测试", "探索最佳指标", "条件选股",
                                       "定制选股",     "智能选股",     "插件选股",     "综合选股",     "市场雷达设置",
                                       "市场雷达列表", "股票组合计算", "数据挖掘参考", "条件预警设置", "条件预警列表",
                                       "江恩正方",     "系统设置",     "设置用户板块", "通讯设置",     "盘后数据下载",
                                       "数据维护工具", "自动升级",     "帮助说明书",   "用户论坛"};

// Appends rows to an array owned by the caller. It does not know the array's size, so the caller
// must provide room for each added row and for the closing empty one.
class TableBuilder {
public:
    explicit TableBuilder(KEYWIZARDCOMMAND* rows) : m_rows(rows) {}

    // The strings are copied into the row, so temporaries such as the result of std::to_string or
    // a reused text buffer may be passed. Text longer than its field is cut and still terminated.
    void Add(const char* key, int kind, int value, const char* description, bool descriptionOnly = false)
    {
        KEYWIZARDCOMMAND& row = m_rows[m_count++];
        memset(&row, 0, sizeof row);
        snprintf(row.key, sizeof row.key, "%s", key);
        // The usual display text pads the key to eight columns so that the descriptions line up:
        // .101 is followed by four spaces, ZEXJBZL by one.
        if (descriptionOnly)
            snprintf(row.display, sizeof row.display, "%s", description);
        else
            snprintf(row.display, sizeof row.display, "%-8s%s", key, description);
        row.viewKind = kind;
        row.value = value;
    }
    // ".ddd" keys from first to last, value = the key's number.
    void AddDotRange(int first, int last, int kind, const char* const* descriptions, bool descriptionOnly = false)
    {
        // descriptions points at the text of the first key, not at the start of a table, and must
        // hold last - first + 1 entries.
        for (int n = first; n <= last; ++n) {
            char key[8];
            snprintf(key, sizeof key, ".%d", n);
            Add(key, kind, n, descriptions[n - first], descriptionOnly);
        }
    }
    int Count() const { return m_count; }

private:
    KEYWIZARDCOMMAND* m_rows;
    int m_count = 0;
};

// Rows are stored in the order of the calls, and lookups and listings by row number see that
// order. Keys that share a kind and a value are aliases of one command, each with its own row.
// Adding or removing a call changes the row count, which must stay within kKeyWizardCommandCount.
void BuildTable(KEYWIZARDCOMMAND* rows)
{
    TableBuilder t(rows);
    t.Add("0", 0, 0, "功能菜单");
    t.Add(".8", 0, 1000, "交易委托");
    for (const char* k : {".5", ".501", "FST", "ZST"}) t.Add(k, 2, 501, "分时走势");
    for (const char* k : {".502", "01", "TICK"}) t.Add(k, 2, 502, "分时成交明细");
    for (const char* k : {".503", "02", "FJB"}) t.Add(k, 2, 503, "分价表");
    t.Add(".504", 2, 504, "逐笔成交明细");
    t.Add(".505", 2, 505, "详细买卖盘");
    t.Add("MMP", 2, 505, "详细买卖盘");
    t.Add(".506", 2, 506, "量比(多空)指标");
    t.Add("LBZB", 2, 506, "量比(多空)指标");
    t.Add(".507", 2, 507, "买卖力道(涨跌率)");
    t.Add("MMLD", 2, 507, "买卖力道(涨跌率)");
    t.Add(".508", 2, 508, "ETF基金分析");
    t.Add("ETF", 2, 508, "ETF基金分析");
    t.Add("08", 2, 8, "切换周期");
    const char* periodKeys[12] = {"M1",  "M5",   "M15",   "M30",  "M60",    "MN",
                                  "DAY", "WEEK", "MONTH", "DAYN", "SEASON", "YEAR"};
    // M1 gets 801, MN 806, DAY 807 and YEAR 812.
    for (int i = 0; i < 12; ++i) t.Add(periodKeys[i], 2, 801 + i, kPeriods[i]);
    t.Add(".101", 2, 101, kIndexCharts[0]);
    t.Add(".102", 2, 102, kIndexCharts[1]);
    t.Add("03", 2, 102, "上证领先指标");
    // The range starts at entry 2 because .101 and .102 were added by hand, which lets the alias
    // 03 stand right after .102. The same is done for .108 and 04 below.
    t.AddDotRange(103, 107, 2, kIndexCharts + 2);
    t.Add(".108", 2, 108, kIndexCharts[7]);
    t.Add("04", 2, 108, "深证领先指标");
    t.AddDotRange(109, 119, 2, kIndexCharts + 8);
    t.Add(".201", 1, 201, "分类行情显示");
    t.Add("HQT", 1, 201, "分类行情显示");
    t.AddDotRange(202, 226, 1, kRankings);
    t.AddDotRange(400, 406, 5, kReports);
    t.Add(".300", 2, 300, "技术分析");
    t.Add("FXT", 2, 300, "技术分析");
    t.AddDotRange(301, 322, 2, kIndicators, true);
    t.Add("05", 0, 5, "类型切换");
    // Here the value is the key's own number, while 9, 11 and 06 below map to 13, 14 and 15.
    for (int n = 1; n <= 8; ++n) t.Add(std::to_string(n).c_str(), 1, n, kClassPages[n - 1]);
    t.Add("9", 1, 13, "中小企业");
    t.Add("11", 1, 14, "深沪权证");
    t.Add("06", 1, 15, "自选股");
    t.Add("16", 2, 16, "信息地雷");
    t.Add("18", 2, 18, "股改信息");
    t.Add("19", 2, 19, "投资日记");
    t.Add("30", 2, 30, "切换关联股票");
    t.Add("31", 0, 912, "理财算盘");
    t.Add("32", 0, 915, "个人理财");
    // The value 801 also belongs to M1, under kind 2: a value identifies a command only together
    // with its kind.
    t.Add("10", 3, 801, "个股资料");
    t.Add("ZEXJBZL", 3, 802, "权息资料");
    // These keys have no dot and are different from the dotted ones: 300 opens value 119, the same
    // as .119, while .300 has value 300.
    t.Add("180", 2, 101, "上证180走势");
    t.Add("100", 2, 107, "深证100走势");
    t.Add("300", 2, 119, "沪深300走势");
    char text[40];
    for (int i = 0; i < 10; ++i) {
        // The first nine markets take 61-69; the tenth takes 611, since 70 is a key of another
        // command. The 81-89 and 811 group below follows the same pattern.
        int n = i < 9 ? 61 + i : 611;
        snprintf(text, sizeof text, "%s涨幅排名", kRankMarkets[i]);
        t.Add(std::to_string(n).c_str(), 1, n, text);
    }
    t.Add("613", 1, 613, "切换涨幅排名交易所");
    for (int i = 0; i < 10; ++i) {
        int n = i < 9 ? 81 + i : 811;
        snprintf(text, sizeof text, "%s综合排名", kRankMarkets[i]);
        t.Add(std::to_string(n).c_str(), 0, n, text);
    }
    const char* periodDigits[12] = {"91", "92", "93", "94", "95", "910", "96", "97", "98", "99", "911", "912"};
    // Table order: 91-99, then 910, 911, 912.
    const int order[12] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 5, 10, 11};
    // i indexes the keys and the period names alike, so only the row order changes, not the
    // values: 96 gives 807 and 910 gives 806. The digits of a key are therefore not its value.
    for (int i : order) t.Add(periodDigits[i], 2, 801 + i, kPeriods[i]);
    for (const char* k : {".7", "70", "07"}) t.Add(k, 0, 1101, "财经资讯");
    for (int n = 1; n <= 9; ++n) {
        snprintf(text, sizeof text, ".70%d", n);
        t.Add(text, 4, 700 + n, "");
        // Both spellings lead to one value: .701 and 71 give 701. From 710 on only the dotted key
        // exists.
        t.Add(std::to_string(70 + n).c_str(), 4, 700 + n, "");
    }
    for (int n = 10; n <= 20; ++n) {
        snprintf(text, sizeof text, ".7%d", n);
        t.Add(text, 4, 700 + n, "");
    }
    t.Add("WT", 0, 1000, "交易委托");
    t.Add(".6", 0, 1106, "隐藏行情信息");
    t.AddDotRange(901, 911, 0, kFunctions9xx);
    t.Add(".918", 0, 918, kFunctions9xx[13]);
    t.Add(".919", 0, 919, kFunctions9xx[14]);
    t.Add(".912", 0, 912, "理财算盘");
    t.Add(".913", 0, 913, kFunctions9xx[11]);
    t.Add(".914", 0, 914, kFunctions9xx[12]);
    t.Add(".920", 6, 0, "星空图");
    t.Add(".921", 0, 921, kFunctions9xx[15]);
    t.AddDotRange(930, 937, 0, kFunctions9xx + 16);
    // The empty key of this row ends the loop in FindKeyWizardCommand, so it must follow the last
    // added row directly.
    memset(&rows[t.Count()], 0, sizeof rows[0]);
}

}  // namespace

const KEYWIZARDCOMMAND* GetKeyWizardCommands()
{
    alignas(8) static KEYWIZARDCOMMAND rows[kKeyWizardCommandCount + 1];
    // A static initializer runs once, even when several threads make the first call together, so
    // the rows are complete before a pointer to them is returned. The array lives as long as the
    // program, and callers do not free it.
    static const bool built = (BuildTable(rows), true);
    (void)built;
    return rows;
}

// Returns the row number, or -1 when no row matches. The key must not be null; an empty one finds
// nothing, because the loop stops at the empty row before comparing it.
int FindKeyWizardCommand(const char* key)
{
    const KEYWIZARDCOMMAND* rows = GetKeyWizardCommands();
    // The whole key is compared, with case: .50 does not find .501, and fst does not find FST.
    for (int r = 0; rows[r].key[0]; ++r)
        if (strncmp(rows[r].key, key, sizeof rows[r].key) == 0 && strlen(key) <= sizeof rows[r].key) return r;
    return -1;
}

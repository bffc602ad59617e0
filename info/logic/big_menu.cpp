/*
 * Keeps the menu as constant tables and works out pages, item positions, key moves and the action
 * of a code, while the carrying out is left to the caller. BigMenuPages copies the tables into a
 * vector whose index is the page number that an item's type refers to. Page 8 comes out empty
 * there; BigMenuInfoItems builds its items and BigMenuInfoCommands the matching commands. A code
 * picked from an item goes to BigMenuCodeAction, which maps it by ranges first and then by a
 * table. The picker functions need a PickerLayout from LayoutBlockPicker, and the back stack is
 * the one object here that changes between calls.
 */
#include "info/logic/big_menu.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace info {

namespace {

// Holds a plain text pointer so that the tables can stay constant arrays; MenuPageOf copies each
// entry into a BigMenuItem that owns its text.
struct MenuSeed {
    const char* text;
    int type;
    int code;
};

// Items of type 30 run their code; the others open a page (type) or the picker (31, 32).
#define RUN(text, code)                                                                                                \
    {                                                                                                                  \
        text, kMenuRunCode, code                                                                                       \
    }
#define OPEN(text, page)                                                                                               \
    {                                                                                                                  \
        text, page, 0                                                                                                  \
    }
// The code travels with the page number, so the choice made here (a period or a ranking) is still
// known when an item of the opened page is run.
#define OPEN_WITH(text, page, code)                                                                                    \
    {                                                                                                                  \
        text, page, code                                                                                               \
    }

// The number in a label is not the page it opens: item 5 opens page 7 and item 7 opens page 8. The
// second argument must follow the push order in BigMenuPages.
const MenuSeed kMenuRoot[] = {OPEN("1、大盘分析", 1),  OPEN("2、报价分析", 2),   OPEN("3、即时分析", 3),
                              OPEN("4、技术分析", 4),  OPEN("5、多股同列", 7),   OPEN("6、特别报道", 6),
                              OPEN("7、资讯系统", 8),  RUN("8、交易委托", 4000), OPEN("9、特色功能", 9),
                              OPEN("10.系统工具", 10), RUN("11.退出系统", 4001)};
// The codes do not follow the display order: item 7 has 214 and item 11 has 207. BigMenuCodeAction
// derives the view function from the code, so a moved item must take its code along.
const MenuSeed kMenuMarket[] = {
    RUN("1、上证１８０走势", 201), RUN("2、上证综指走势(F3)", 202), RUN("3、上证Ａ股走势", 203),
    RUN("4、上证Ｂ股走势", 204),   RUN("5、上证ＡＤＬ", 205),       RUN("6、上证多空指标", 206),
    RUN("7、上证５０走势", 214),   RUN("8、上证基金指数", 215),     RUN("9、上证新综指数", 216),
    RUN("10.上证红利指数", 218),   RUN("11.深证１００走势", 207),   RUN("12.深证成份走势(F4)", 208),
    RUN("13.深证综指走势", 209),   RUN("14.深证Ａ股走势", 210),     RUN("15.深证Ｂ股走势", 211),
    RUN("16.深证ＡＤＬ", 212),     RUN("17.深证多空指标", 213),     RUN("18.中小企业指数", 217),
    RUN("19.沪深３００走势", 219)};
// Codes 514 to 517 continue after the 14 categories of page 11, which use 500 to 513; both go
// through the same range in BigMenuCodeAction.
const MenuSeed kMenuQuotes[] = {RUN("1、自选股", 514),   OPEN("2、分类股", 11), RUN("3、三板证券", 516),
                                RUN("4、特色品种", 517), RUN("5、条件股", 515), {"6、板块股", kMenuPickBlock, 0}};
// The number at the end of a text is the view function the code leads to, for example 3005 - 2499
// = 506. Code 3007 is the exception and runs a command instead.
const MenuSeed kMenuIntraday[] = {RUN("1、分时走势           .501", 3000), RUN("2、分时成交明细       .502", 3001),
                                  RUN("3、分价表             .503", 3002), RUN("4、逐笔成交明细       .504", 3003),
                                  RUN("5、详细买卖盘         .505", 3004), RUN("6、量比(多空)指标     .506", 3005),
                                  RUN("7、买卖力道(涨跌率)   .507", 3006), RUN("8、ETF基金分析        .508", 3007)};
// Each item opens page 5 and brings its own period code. These codes are not in list order: the
// first item carries 4 and the sixth carries 0.
const MenuSeed kMenuPeriods[] = {
    OPEN_WITH("1、日    线", 5, 4), OPEN_WITH("2、周    线", 5, 5),  OPEN_WITH("3、月    线", 5, 6),
    OPEN_WITH("4、多 日 线", 5, 9), OPEN_WITH("5、１ 分 钟", 5, 7),  OPEN_WITH("6、５ 分 钟", 5, 0),
    OPEN_WITH("7、１５分钟", 5, 1), OPEN_WITH("8、３０分钟", 5, 2),  OPEN_WITH("9、６０分钟", 5, 3),
    OPEN_WITH("10.多 分 钟", 5, 8), OPEN_WITH("11.季    线", 5, 10), OPEN_WITH("12.年    线", 5, 11)};
// Must keep the order of kIndicatorNames, because BigMenuIndicatorName looks a name up by item
// position and not by code.
const MenuSeed kMenuIndicators[] = {
    RUN("1、ＭＡＣＤ趋向指标", 3401),   RUN("2、ＤＭＩ趋向指标", 3402),   RUN("3、ＤＭＡ趋向指标", 3403),
    RUN("4、ＥＸＰＭＡ趋向指标", 3404), RUN("5、ＴＲＩＸ趋向指标", 3405), RUN("6、ＢＲＡＲ能量指标", 3406),
    RUN("7、ＣＲ能量指标", 3407),       RUN("8、ＶＲ能量指标", 3408),     RUN("9、ＯＢＶ量价指标", 3409),
    RUN("10.ＡＳＩ量价指标", 3410),     RUN("11.ＥＭＶ量价指标", 3411),   RUN("12.ＷＶＡＤ量价指标", 3412),
    RUN("13.ＲＳＩ强弱指标", 3413),     RUN("14.Ｗ％Ｒ强弱指标", 3414),   RUN("15.ＳＡＲ停损指标", 3415),
    RUN("16.ＫＤＪ超买超卖", 3416),     RUN("17.ＣＣＩ超买超卖", 3417),   RUN("18.ＲＯＣ超买超卖", 3418),
    RUN("19.ＭＩＫＥ压力支撑", 3419),   RUN("20.ＢＯＬＬ压力支撑", 3420), RUN("21.ＰＳＹ心理线", 3421),
    RUN("22.ＣＤＰ逆势操作", 3422)};
// The last code is 27, not 26, so a ranking cannot be derived from its position. With the offset
// of 201 it becomes 228, the value BigMenuCodeAction treats separately.
const MenuSeed kMenuRankings[] = {OPEN_WITH("1、振幅排名", 13, 1),          OPEN_WITH("2、今日强势股", 13, 2),
                                  OPEN_WITH("3、今日弱势股", 13, 3),        OPEN_WITH("4、成交量排名", 13, 4),
                                  OPEN_WITH("5、总金额排名", 13, 5),        OPEN_WITH("6、量比排名", 13, 6),
                                  OPEN_WITH("7、委比排名", 13, 7),          OPEN_WITH("8、现价排名", 13, 8),
                                  OPEN_WITH("9、最新大笔排名", 13, 9),      OPEN_WITH("10.市盈率排名", 13, 10),
                                  OPEN_WITH("11.换手率排名", 13, 11),       OPEN_WITH("12.净资产排名", 13, 12),
                                  OPEN_WITH("13.总资产排名", 13, 13),       OPEN_WITH("14.每股收益排名", 13, 14),
                                  OPEN_WITH("15.净资产收益率排名", 13, 15), OPEN_WITH("16.流通市值排名", 13, 16),
                                  OPEN_WITH("17.流通股本排名", 13, 17),     OPEN_WITH("18.总市值排名", 13, 18),
                                  OPEN_WITH("19.总股本排名", 13, 19),       OPEN_WITH("20.每股公积金排名", 13, 20),
                                  OPEN_WITH("21.活跃度排名", 13, 21),       OPEN_WITH("22.每笔均量排名", 13, 22),
                                  OPEN_WITH("23.每笔换手排名", 13, 23),     OPEN_WITH("24.每股净资产排名", 13, 24),
                                  OPEN_WITH("25.市净率排名", 13, 25),       OPEN_WITH("26.综合排名", 13, 27)};
const MenuSeed kMenuMultiKinds[] = {RUN("1、自选股", 1214),   OPEN("2、分类股", 12),
                                    RUN("3、三板证券", 1216), RUN("4、特色品种", 1217),
                                    RUN("5、条件股", 1215),   {"6、板块股", kMenuPickBlockMulti, 0}};
const MenuSeed kMenuSpecial[] = {
    RUN("1、热门板块分析", 4101), RUN("2、历史行情报表", 4118),   RUN("3、强弱分析报表", 4119),
    RUN("4、区间涨跌幅度", 4010), RUN("5、区间换手率排名", 4011), RUN("6、区间量变幅度", 4012),
    RUN("7、区间振荡幅度", 4013), OPEN("8、专家系统", 14),        OPEN("9、选股器", 15),
    OPEN("10.预警系统", 16),      RUN("11.理财算盘", 4203),       RUN("12.股票组合计算", 4204),
    RUN("13.数据挖掘参考", 4106), RUN("14.个人理财", 4202)};
const MenuSeed kMenuTools[] = {RUN("1、系统设置", 4201),     RUN("2、设置用户板块", 4200), RUN("3、通讯设置", 4206),
                               RUN("4、盘后数据下载", 4211), RUN("5、数据维护工具", 4212), RUN("6、连接行情主站", 4207),
                               RUN("7、断开行情主站", 4208), RUN("8、连接资讯主站", 4209), RUN("9、断开资讯主站", 4210),
                               RUN("10.系统备忘录", 4214),   RUN("11.自动升级", 4205),     RUN("12.帮助说明书", 4215),
                               RUN("13.用户论坛", 4213)};

// The position in this list is added to a page's base code, so reordering changes what the items
// of three pages do. The ranking page uses just the first nine names.
const char* const kMenuCategoryNames[] = {"上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券",
                                          "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券", "深沪基金",
                                          "所有商品", "所有指数", "中小企业", "深沪权证"};

const MenuSeed kMenuExpert[] = {RUN("1、公式管理器", 4107), RUN("2、条件选股测试", 4108), RUN("3、专家系统参数", 4109),
                                RUN("4、探索最佳指标", 4110)};
const MenuSeed kMenuSelectors[] = {RUN("1、条件选股", 4113), RUN("2、定制选股", 4114), RUN("3、智能选股", 4115),
                                   RUN("4、插件选股", 4116), RUN("5、综合选股", 4117)};
const MenuSeed kMenuAlerts[] = {RUN("1、市场雷达设置", 4122), RUN("2、市场雷达列表", 4121),
                                RUN("3、条件预警设置", 4124), RUN("4、条件预警列表", 4123)};

#undef RUN
#undef OPEN
#undef OPEN_WITH

// Parallel to kMenuIndicators: entry 0 belongs to code 3401 and entry 21 to code 3422.
const char* const kIndicatorNames[kBigMenuIndicatorCount] = {
    "MACD", "DMI", "DMA", "EXPMA", "TRIX", "BRAR", "CR",  "VR",   "OBV",  "ASI", "EMV",
    "WVAD", "RSI", "W&R", "SAR",   "KDJ",  "CCI",  "ROC", "MIKE", "BOLL", "PSY", "CDP"};

// Taking the table by reference lets the compiler deduce its length, so a row can be added without
// a count to update.
template <size_t N>
BigMenuPage MenuPageOf(const char* title, const MenuSeed (&seeds)[N])
{
    BigMenuPage page{title, {}};
    for (const MenuSeed& s : seeds) page.items.push_back({s.text, s.type, s.code});
    return page;
}

// The numbering prefix of the menus: "n、" up to 9, "n." from 10.
std::string MenuNumbered(int n, const std::string& text)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, n < 10 ? "%d、" : "%d.", n);
    return prefix + text;
}

// Item i gets the code base + i, so base 500 with 14 items yields 500 to 513. The count must not
// exceed the 14 entries of kMenuCategoryNames, as the loop does not check it.
BigMenuPage MenuCategoryPage(int base, int count)
{
    BigMenuPage page{"选择类别", {}};
    for (int i = 0; i < count; ++i)
        page.items.push_back({MenuNumbered(i + 1, kMenuCategoryNames[i]), kMenuRunCode, base + i});
    return page;
}

}  // namespace

std::vector<BigMenuPage> BigMenuPages(const std::string& programTitle)
{
    // The push order is the page numbering. Inserting a page in the middle would shift the later
    // ones and send the types in the tables to the wrong page.
    std::vector<BigMenuPage> pages;
    pages.push_back(MenuPageOf(programTitle.c_str(), kMenuRoot));
    pages.push_back(MenuPageOf("大盘分析", kMenuMarket));
    pages.push_back(MenuPageOf("报价分析", kMenuQuotes));
    pages.push_back(MenuPageOf("即时分析", kMenuIntraday));
    pages.push_back(MenuPageOf("分析周期", kMenuPeriods));
    pages.push_back(MenuPageOf("技术分析", kMenuIndicators));
    pages.push_back(MenuPageOf("特别报道", kMenuRankings));
    pages.push_back(MenuPageOf("选择类别", kMenuMultiKinds));
    // An empty page holds index 8, so that the pages after it keep their numbers.
    pages.push_back(BigMenuPage{"资讯系统", {}});
    pages.push_back(MenuPageOf("特色功能", kMenuSpecial));
    pages.push_back(MenuPageOf("系统工具", kMenuTools));
    // Pages 11, 12 and 13 show the same names but differ in base code, which is how
    // BigMenuCodeAction tells quotes, multi-stock view and ranking apart.
    pages.push_back(MenuCategoryPage(500, 14));
    pages.push_back(MenuCategoryPage(1200, 14));
    pages.push_back(MenuCategoryPage(1900, 9));
    pages.push_back(MenuPageOf("专家系统", kMenuExpert));
    pages.push_back(MenuPageOf("选股器", kMenuSelectors));
    pages.push_back(MenuPageOf("预警系统", kMenuAlerts));
    return pages;
}

std::vector<BigMenuItem> BigMenuInfoItems(const BigMenuInfoSources& info)
{
    // The optional entries go after the configured sources; BigMenuCodeAction relies on this when
    // it takes an index past the source count as an appended entry.
    std::vector<std::string> names = info.sources;
    if (info.infoTree) names.push_back("财经资讯树");
    if (info.webInfo) names.push_back("网站资讯");
    if (info.outsideInfo) names.push_back("外挂资讯");
    std::vector<BigMenuItem> items;
    // Names past the 50th are dropped, which keeps the codes within the 4300 to 4349 that
    // BigMenuCodeAction accepts.
    for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kBigMenuMaxItems); ++i)
        items.push_back({MenuNumbered(static_cast<int>(i) + 1, names[i]), kMenuRunCode, 4300 + static_cast<int>(i)});
    return items;
}

std::vector<int> BigMenuInfoCommands(const BigMenuInfoSources& info)
{
    // The order of these tests must match BigMenuInfoItems. With three sources and only webInfo
    // set, the fourth item has code 4303 and finds its command 33308 at index 0.
    std::vector<int> commands;
    if (info.infoTree) commands.push_back(620);
    if (info.webInfo) commands.push_back(33308);
    if (info.outsideInfo) commands.push_back(33310);
    return commands;
}

const char* BigMenuIndicatorName(int item)
{
    // An index outside the table yields an empty text rather than a null pointer.
    return item >= 0 && item < kBigMenuIndicatorCount ? kIndicatorNames[item] : "";
}

std::string BigMenuIndicatorText(bool found, const std::string& name, const std::string& description)
{
    if (!found) return "未知指标";
    std::string text = name + description;
    if (text.size() > 20) {
        // Cut at a character boundary: a lead byte of a two-byte character is not left alone.
        size_t cut = 0;
        // Walks whole characters up to the 20-byte limit. After 19 single-byte characters a
        // two-byte one would end at 21, so the cut stays at 19.
        while (cut < text.size()) {
            const size_t step = static_cast<unsigned char>(text[cut]) >= 0x80 ? 2 : 1;
            if (cut + step > 20) break;
            cut += step;
        }
        text.resize(cut);
    }
    return text;
}

int BigMenuColumns(int itemCount) { return itemCount <= kBigMenuOneColumnItems ? 1 : 2; }

std::vector<BigMenuPlace> BigMenuLayout(int itemCount, int widest, int panelWidth)
{
    std::vector<BigMenuPlace> places;
    const int count = std::clamp(itemCount, 0, kBigMenuMaxItems);
    // One column is centred and then moved 10 pixels left: a panel of 800 with a widest text of
    // 200 gives x = 290.
    int x1 = (panelWidth - widest) / 2 - 10, x2 = x1;
    if (BigMenuColumns(count) == 2) {
        // The space left over is split into three equal gaps, before, between and after the
        // columns. For 800 and 200 the gap is 133, so the columns start at 123 and 456.
        const int gap = (panelWidth - 2 * widest) / 3;
        x1 = gap - 10;
        x2 = widest + 2 * gap - 10;
    }
    // Rows are 35 pixels apart from y = 60. Item 13 starts the second column at the top again, and
    // that column takes whatever remains, however many rows it needs.
    for (int i = 0; i < count; ++i) {
        if (i < kBigMenuOneColumnItems)
            places.push_back({x1, 60 + 35 * i});
        else
            places.push_back({x2, 60 + 35 * (i - kBigMenuOneColumnItems)});
    }
    return places;
}

int BigMenuStep(int selected, int count, MenuKey key)
{
    // Guards the wrap in Up, which would otherwise return -1 for an empty page.
    if (count <= 0) return 0;
    switch (key) {
    case MenuKey::Up: return selected <= 0 ? count - 1 : selected - 1;
    case MenuKey::Down: return selected >= count - 1 ? 0 : selected + 1;
    // Left and Right keep the row by moving 13 items, so item 14 goes to item 1; in the first
    // column Left does nothing.
    case MenuKey::Left: return selected >= kBigMenuOneColumnItems ? selected - kBigMenuOneColumnItems : selected;
    case MenuKey::Right:
        // Moves only if the second column has an item in that row. With 15 items, 1 goes to 14 but
        // 2 stays, since 15 does not exist.
        if (count > kBigMenuOneColumnItems && selected < kBigMenuOneColumnItems &&
            selected + kBigMenuOneColumnItems < count)
            return selected + kBigMenuOneColumnItems;
        return selected;
    default: return selected;
    }
}

void CBigMenuBackStack::Push(int page, int selected)
{
    // When full, the stack keeps its oldest pairs, so the way back to the first page survives and
    // the deepest steps are the ones lost.
    if (m_pairs.size() < static_cast<size_t>(kBigMenuBackDepth)) m_pairs.emplace_back(page, selected);
}

bool CBigMenuBackStack::Pop(int* page, int* selected)
{
    // On an empty stack the outputs are left untouched, so the caller must test the result before
    // using them.
    if (m_pairs.empty()) return false;
    *page = m_pairs.back().first;
    *selected = m_pairs.back().second;
    m_pairs.pop_back();
    return true;
}

PickerLayout LayoutBlockPicker(int panelWidth, int panelHeight, int total)
{
    // At least one column and one row are kept even for a tiny panel, so pageSize is never 0 and
    // the divisions here and in PickerStep are valid. A panel of 766 by 400 gives 5 columns and 10
    // rows, 50 names a page.
    PickerLayout l;
    l.columns = std::max(1, (panelWidth + 4) / 154);
    l.rows = std::max(1, (panelHeight - 60) / 34);
    l.pageSize = l.columns * l.rows;
    const int count = std::max(0, total);
    l.scrollBar = count > l.pageSize;
    // Rounds up: 120 names at 50 a page make 3 pages. A list that fits, even an empty one, still
    // has one page.
    l.pages = l.scrollBar ? (count + l.pageSize - 1) / l.pageSize : 1;
    // With a scroll bar, 16 pixels are taken from the gaps between columns: 5 columns have 4 gaps,
    // each going from 44 to 40. A single column has no gap to share them, and the test also avoids
    // dividing by zero.
    l.gap = l.scrollBar && l.columns > 1 ? 44 - 16 / (l.columns - 1) : 44;
    return l;
}

int PickerPageFirst(const PickerLayout& layout, int page) { return page * layout.pageSize; }

int PickerPageLast(const PickerLayout& layout, int page, int total)
{
    // The last page may be partly filled: with 120 names page 2 ends at 119, not 149. An empty
    // list gives -1.
    return std::min(PickerPageFirst(layout, page) + layout.pageSize, total) - 1;
}

// Selections are indices into the whole list, not into the page. The incoming selection must lie
// on the incoming page, or the row and column worked out below are wrong.
PickerPosition PickerStep(const PickerLayout& layout, int total, PickerPosition at, MenuKey key)
{
    if (total <= 0) return {0, 0};
    const int cols = layout.columns, last = total - 1;
    PickerPosition to = at;
    const int first = PickerPageFirst(layout, at.page);
    const int offset = at.selected - first;
    const int row = offset / cols, column = offset % cols;
    // For 5 columns and 50 names a page, selection 67 on page 1 has offset 17, so row 3, column 2
    // and a row start of 65.
    const int rowStart = first + row * cols;
    switch (key) {
    case MenuKey::PageUp:
        if (at.page > 0) {
            // Moving by a full page keeps the same cell on the screen.
            to.page = at.page - 1;
            to.selected = std::max(0, at.selected - layout.pageSize);
        }
        break;
    case MenuKey::PageDown:
        if (at.page < layout.pages - 1) {
            to.page = at.page + 1;
            // The target cell may not exist on a short last page: with 120 names, 95 would go to
            // 145 and is held at 119.
            to.selected = std::min(last, at.selected + layout.pageSize);
        }
        break;
    case MenuKey::Up:
        if (row > 0)
            to.selected = at.selected - cols;
        else if (at.page > 0) {
            // From the top row the same subtraction lands in the bottom row of the page before: 52
            // goes to 47 with 5 columns.
            to.page = at.page - 1;
            to.selected = at.selected - cols;
        }
        break;
    case MenuKey::Down:
        if (row < layout.rows - 1) {
            // If no name lies directly below, the selection goes to the page's last name: 117 of
            // 120 would reach 122 and goes to 119.
            if (at.selected + cols <= PickerPageLast(layout, at.page, total))
                to.selected = at.selected + cols;
            else
                to.selected = std::max(at.selected, PickerPageLast(layout, at.page, total));
        } else if (at.page < layout.pages - 1) {
            // From the bottom row the selection enters the next page in the same column, 47 to 52,
            // or takes the last name if that cell is empty.
            to.page = at.page + 1;
            to.selected = std::min(last, at.selected + cols);
        }
        break;
    // Left and Right wrap within the row and never change the page. In an unfilled last row the
    // wrap stops at the last name.
    case MenuKey::Left: to.selected = column > 0 ? at.selected - 1 : std::min(rowStart + cols - 1, last); break;
    case MenuKey::Right: to.selected = column == cols - 1 || at.selected >= last ? rowStart : at.selected + 1; break;
    }
    return to;
}

PickerPosition PickerScrollTo(const PickerLayout& layout, int total, int page)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const int p = std::clamp(page, 0, std::max(0, layout.pages - 1));
    return {p, std::min(PickerPageFirst(layout, p), std::max(0, total - 1))};
}

// The source count and commands must come from the same information sources as page 8's items, or
// its codes resolve to the wrong entry. A code that matches nothing gives an action of kind None.
BigMenuAction BigMenuCodeAction(int code, int ranking, int sourceCount, const std::vector<int>& infoCommands)
{
    using A = BigMenuAction;
    auto view = [](int type, int function) { return A{A::View, type, function}; };
    auto command = [](int id) { return A{A::Command, id, 0}; };
    if (code >= 201 && code <= 219) return view(2, code - 100);
    if (code >= 3401 && code <= 3422) return view(2, code - 3100);
    // 3007 is left out of the range because it runs a command, although 3008 after it is a view
    // again.
    if ((code >= 3000 && code <= 3006) || code == 3008) return view(2, code - 2499);
    if (code == 3007) return command(33563);
    if (code >= 500 && code <= 517) return view(1, code - 499);
    if (code >= 1200 && code <= 1217) return A{A::MultiStock, code - 1200, -1};
    // Ranking 228 opens a view of its own, functions 81 to 89 for the nine categories; other
    // rankings go to the grid with the category index 0 to 8.
    if (code >= 1900 && code <= 1908)
        return ranking == 228 ? view(0, code - 1819) : A{A::GridRanking, ranking, code - 1900};
    if (code >= 4300 && code < 4300 + kBigMenuMaxItems) {
        const int i = code - 4300;
        if (i < sourceCount) return view(4, 701 + i);
        // Cannot be negative, since smaller indices returned above. With three sources, code 4304
        // gives index 1; an index beyond the commands yields no action.
        const size_t appended = static_cast<size_t>(i - sourceCount);
        return appended < infoCommands.size() ? command(infoCommands[appended]) : A{};
    }
    // A plain offset covers these four: 4010 becomes 33084 and 4013 becomes 33087.
    if (code >= 4010 && code <= 4013) return command(code + 29074);
    if (code == 4001) return A{A::CloseMain, 0, 0};
    if (code == 4101) return view(5, 400);
    // Posted rather than sent, unlike 4208 in the table below, so it must stay ahead of the
    // lookup.
    if (code == 4207) return A{A::PostCommand, 33297, 0};
    static const std::map<int, int> kCommands = {
        {4000, 33029}, {4002, 33308}, {4102, 33061}, {4106, 32160}, {4107, 33031}, {4108, 33032}, {4109, 33033},
        {4110, 33034}, {4113, 33030}, {4114, 33114}, {4115, 33175}, {4116, 9100},  {4117, 9002},  {4118, 33082},
        {4119, 33083}, {4121, 33000}, {4122, 33093}, {4123, 33618}, {4124, 33619}, {4200, 9102},  {4201, 32958},
        {4202, 624},   {4203, 33252}, {4204, 32979}, {4205, 33296}, {4206, 9272},  {4208, 33298}, {4209, 33305},
        {4210, 33306}, {4211, 9281},  {4212, 540},   {4213, 9282},  {4214, 32976}, {4215, 57667}};
    const auto found = kCommands.find(code);
    return found != kCommands.end() ? command(found->second) : A{};
}

}  // namespace info

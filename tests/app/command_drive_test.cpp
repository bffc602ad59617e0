// The command drive of the main menu (tests/app/command_drive.h): every item of the client's main menu, in
// the quote table where the menu is used, and every key the menu names beside an item.
#include "tests/app/command_drive.h"
#include "tests/app/command_drive_effects.h"
#include "tests/app/command_drive_effects_menu.h"
#include "tests/app/command_drive_effects_more.h"
#include "tests/app/command_drive_grid.h"
#include "tests/app/command_drive_views.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <typeinfo>
#include <map>
#include <string>
#include <set>
#include <vector>

#include "app/app_res.h"
#include "framework/fwres.h"
#include "tests/app/assist_pages.h"
#include "tests/app/client_text.h"
#include "tests/app/shown_texts.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pointer_input.h"

namespace {

using drive::Follows;
using drive::Row;
using drive::ShownPage;

// The main menu as the program's resources hold it: every command id with its text, its popup's letter.
struct MenuItem {
    UINT command;
    std::string text;
    char letter;
};

std::string MenuText(HMENU menu, int position)
{
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

std::vector<MenuItem> ResourceMenuItems()
{
    std::vector<MenuItem> items;
    HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    for (int top = 0; top < GetMenuItemCount(bar); ++top) {
        const std::string title = MenuText(bar, top);
        const size_t amp = title.find('&');
        const char letter = amp == std::string::npos ? 0 : title[amp + 1];
        HMENU popup = GetSubMenu(bar, top);
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            if (HMENU sub = GetSubMenu(popup, i)) {
                for (int k = 0; k < GetMenuItemCount(sub); ++k)
                    if (UINT id = GetMenuItemID(sub, k); id != 0 && id != static_cast<UINT>(-1))
                        items.push_back({id, MenuText(popup, i) + "→" + MenuText(sub, k), letter});
            } else if (UINT id = GetMenuItemID(popup, i); id != 0) {
                items.push_back({id, MenuText(popup, i), letter});
            }
        }
    }
    DestroyMenu(bar);
    return items;
}

using drive::Ctrl;
using drive::Plain;
using drive::Shift;

// What the drive's home holds for the dialogs that show the client's state: the version (mainver.cfg) and the
// risk notice (risk.txt) the about box shows, the tips (Tips.dat) with the one user.ini's TipFilePos names, a
// second quote host (at the first one's address and port, so the link the client keeps is the same whichever it
// takes) and a proxy written down but not in use, which the communication settings show.
constexpr const char* kHomeVersion = "6.31";
constexpr const char* kHomeRisk = "本演示行情仅供参考,据此操作风险自担";
const std::vector<std::string> kHomeTips = {"按F10查看个股资料", "按Ctrl+D打开系统设置", "按F5切换分时和K线"};
constexpr int kHomeTipPosition = 1;
constexpr const char* kSecondQuoteHost = "备用行情主站";
constexpr const char* kProxyAddress = "10.20.30.40";
constexpr int kProxyPort = 1081;

void WriteStateFiles(const std::string& home)
{
    WriteText(home + "mainver.cfg", std::string("[VERSION]\r\nMAINVERSION=") + kHomeVersion + "\r\n");
    WriteText(home + "risk.txt", std::string(kHomeRisk) + "\r\n");
    std::string tips;
    for (const std::string& tip : kHomeTips) tips += tip + "\r\n";
    WriteText(home + "Tips.dat", tips);
    WritePrivateProfileStringA("Other", "TipFilePos", std::to_string(kHomeTipPosition).c_str(),
                               (fixture::UserFolderOf(home) + "user.ini").c_str());
    const std::string cfg = home + "connect.cfg";
    char port[16] = "";
    GetPrivateProfileStringA("HQHOST", "Port01", "", port, sizeof port, cfg.c_str());
    const std::string address = quotehost::ListenAddress(), proxyPort = std::to_string(kProxyPort);
    const char* const entries[][3] = {{"HQHOST", "HostNum", "2"},
                                      {"HQHOST", "HostName02", kSecondQuoteHost},
                                      {"HQHOST", "IPAddress02", address.c_str()},
                                      {"HQHOST", "Port02", port},
                                      {"PROXY", "HasProxy", "0"},
                                      {"PROXY", "ProxyIP", kProxyAddress},
                                      {"PROXY", "ProxyPort", proxyPort.c_str()}};
    for (const auto& [section, key, value] : entries) WritePrivateProfileStringA(section, key, value, cfg.c_str());
}

// 系统 (Alt+S). The client is online: 连接行情主站 is grey.
const std::vector<Row> kSystemRows = {
    {"连接行情主站", 33297, Follows::Grey},
    {"盘后数据下载", 9281, Follows::Dialog, "盘后数据下载"},
    {"日线自动写盘", 541, Follows::Checked},
    {"数据导出", 33233, Follows::Dialog, "数据导出"},
    {"打印", 57607, Follows::Box, "没有可用的打印机"},  // Wine here has no printer
    {"打印预览", 57609, Follows::Window, "打印预览"},
    {"通讯设置", 9272, Follows::Dialog, "通讯设置"},
    {"系统设置", 32958, Follows::Dialog, "系统设置", Ctrl('D')},
    {"设置用户板块", 9102, Follows::Dialog, "系统设置"},
    {"定制切换标签", 751, Follows::Dialog, "系统设置"},
    {"行情连接信息", 33299, Follows::Dialog, "信息"},
    {"标记管理", 34039, Follows::Dialog, "标记管理"},
    {"监控剪贴板", 33562, Follows::Checked},
    {"自动升级", 33296, Follows::Box, "当前程序已是最新的"},
    {"退出", ID_APP_EXIT, Follows::Box, "你确定退出本系统吗"},
};

// 功能 (Alt+F).
constexpr UINT kCalculator = 33252;
constexpr UINT kExRights = 33687;  // 权息资料: the stock's capital changes, built from the stock table
constexpr const char* kStandinLog = "calls.log";  // in the home: the calls the stand-in libraries recorded
const std::vector<Row> kFunctionRows = {
    {"即时分析", 33040, Follows::View, "组合图-"},  // the intraday page, as 分析→分时走势 (one function code)
    {"报价分析", 33039, Follows::View, "行情图-"},
    {"技术分析", 33041, Follows::View, "组合图-"},  // the K-line page, as 分析→Ｋ线分析 (one function code)
    {"报表分析", 33068, Follows::View, "报表分析"},
    {"个股资料", 622, Follows::View, "个股资料-", Plain(VK_F10)},
    {"权息资料", kExRights, Follows::View, "个股资料-", Shift(VK_F10)},
    {"定制版面→初始版面", 641, Follows::Box, "没有设置某定制版面作为初始版面"},
    {"定制版面→设置初始版面", 32798, Follows::Grey},
    {"定制版面→新建空白版面", 33533, Follows::Box, "提示:新建版面时,请点击右键进行操作!"},
    {"定制版面→导入版面", 33538, Follows::Dialog, "打开"},
    {"定制版面→设置版面", 33534, Follows::Grey},
    {"综合排名→上证Ａ股", 33103, Follows::Dialog, "综合排名 - 上证Ａ股"},
    {"综合排名→上证Ｂ股", 33104, Follows::Dialog, "综合排名 - 上证Ｂ股"},
    {"综合排名→深证Ａ股", 33105, Follows::Dialog, "综合排名 - 深证Ａ股"},
    {"综合排名→深证Ｂ股", 33106, Follows::Dialog, "综合排名 - 深证Ｂ股"},
    {"综合排名→上证债券", 33107, Follows::Dialog, "综合排名 - 上证债券"},
    {"综合排名→深证债券", 33108, Follows::Dialog, "综合排名 - 深证债券"},
    {"综合排名→深沪Ａ股", 33109, Follows::Dialog, "综合排名 - 深沪Ａ股"},
    {"综合排名→深沪Ｂ股", 33110, Follows::Dialog, "综合排名 - 深沪Ｂ股"},
    {"综合排名→中小企业", 33112, Follows::Dialog, "综合排名 - 中小企业"},
    {"综合排名→深沪权证", 33113, Follows::Dialog, "综合排名 - 深沪权证"},
    {"综合排名→1行4列", 33118, Follows::Checked, "", {}, 0, 33117},
    {"综合排名→3行3列", 33117, Follows::Checked, "", {}, 0, 33118},
    {"选股→条件选股", 33030, Follows::Dialog, "条件选股", Ctrl('T')},
    {"选股→定制选股", 33114, Follows::Dialog, "定制选股"},
    {"选股→智能选股", 33175, Follows::Dialog, "智能选股"},
    {"选股→插件选股", 9100, Follows::Dialog, "插件选股"},
    {"选股→综合选股", 9002, Follows::Dialog, "选股方案"},
    {"选股→条件选股测试", 33032, Follows::Dialog, "条件选股参数测试"},
    {"选股→交易系统测试", 33033, Follows::Dialog, "交易系统参数测试"},
    {"选股→探索最佳指标", 33034, Follows::DialogHolding, "探索最佳指标"},
    {"公式管理器", 33031, Follows::Dialog, "公式管理器", Ctrl('F')},
    {"市场雷达→市场雷达设置", 33093, Follows::Dialog, "市场雷达设置"},
    {"市场雷达→市场雷达开关", 33094, Follows::Checked},
    {"市场雷达→市场雷达列表", 33000, Follows::Box, "市场雷达还没有打开"},
    {"条件预警→条件预警设置", 33619, Follows::Dialog, "条件预警设置"},
    {"条件预警→条件预警开关", 33617, Follows::Checked},
    {"条件预警→条件预警列表", 33618, Follows::Box, "条件预警还没有打开"},
    {"条件预警→服务器智能预警", 33620, Follows::Grey},  // the guest's login grants no server alerts
    {"股票组合计算", 32979, Follows::Dialog, "股票组合计算"},
    {"个人理财", 624, Follows::Dialog, "个人理财"},
    {"江恩正方", 1775, Follows::DialogHolding, "江恩正方"},
    // The home's calculator library (the stand-in the drive's home holds) is shown over the frame: no window of
    // the client's (FunctionRows adds what the library recorded).
    {"理财算盘", kCalculator, Follows::Nothing},
    // The drive's home names no trading program (connect.cfg EXTERNWT): nothing opens and the client says
    // nothing.
    {"交易委托", 33029, Follows::Nothing},
    {"选择股票", 33042, Follows::Dialog, "选择股票", Ctrl('S')},
};

// 报价 (Alt+Q).
const std::vector<Row> kQuoteRows = {
    {"分类股票→上证Ａ股", 33311, Follows::View, "组合图-"},
    {"分类股票→上证Ｂ股", 33312, Follows::View, "组合图-"},
    {"分类股票→深证Ａ股", 33313, Follows::View, "组合图-"},
    {"分类股票→深证Ｂ股", 33314, Follows::View, "组合图-"},
    {"分类股票→上证债券", 33315, Follows::View, "组合图-"},
    {"分类股票→深证债券", 33316, Follows::View, "组合图-"},
    {"分类股票→深沪Ａ股", 33317, Follows::View, "组合图-"},
    {"分类股票→深沪Ｂ股", 33318, Follows::View, "组合图-"},
    {"分类股票→深沪债券", 33319, Follows::View, "组合图-"},
    {"分类股票→深沪基金", 33320, Follows::View, "组合图-"},
    {"分类股票→所有商品", 33321, Follows::View, "组合图-"},
    {"分类股票→所有指数", 33322, Follows::View, "组合图-"},
    {"分类股票→中小企业", 33323, Follows::View, "组合图-"},
    {"分类股票→深沪权证", 33324, Follows::View, "组合图-"},
    {"分类股票→自选股", 33325, Follows::View, "组合图-"},
    {"分类股票→条件股", 33326, Follows::View, "组合图-"},
    {"分类股票→三板证券", 33327, Follows::View, "组合图-"},
    {"分类股票→特色品种", 33328, Follows::View, "组合图-"},
    {"多股同列", 33235, Follows::View, "组合图-", Ctrl('M')},
    {"热门板块报表", 33081, Follows::View, "报表分析"},
    {"历史行情报表", 33082, Follows::View, "报表分析"},
    {"强弱分析报表", 33083, Follows::View, "报表分析"},
    {"区间分析报表→区间涨跌幅度", 33084, Follows::View, "报表分析"},
    {"区间分析报表→区间换手率排名", 33085, Follows::View, "报表分析"},
    {"区间分析报表→区间量变幅度", 33086, Follows::View, "报表分析"},
    {"区间分析报表→区间振荡幅度", 33087, Follows::View, "报表分析"},
    {"阶段排行", 33061, Follows::Dialog, "阶段排行"},
    {"指数→上证国债指数", 33616, Follows::View, "组合图-沪市国债"},
    {"指数→沪深300", 33626, Follows::View, "组合图-两市三百"},  // the index 大盘走势→沪深300走势 opens
    {"指数→小康指数", 33628, Follows::View, "组合图-两市小康"},
    {"指数→中证流通", 33629, Follows::View, "组合图-两市流通"},
    {"指数→巨潮40", 33630, Follows::View, "组合图-综合四十"},
    {"指数→巨潮1000", 33631, Follows::View, "组合图-综合千指"},
    {"指数→巨潮300", 33632, Follows::View, "组合图-综合三百"},
    {"指数→巨潮100", 33633, Follows::View, "组合图-综合百强"},
    {"指数→巨潮大盘", 33634, Follows::View, "组合图-综合大盘"},
    {"指数→巨潮中盘", 33635, Follows::View, "组合图-综合中盘"},
    {"指数→巨潮小盘", 33636, Follows::View, "组合图-综合小盘"},
    {"指数→巨潮A指", 33637, Follows::View, "组合图-综合Ａ指"},
    {"指数→巨潮B指", 33638, Follows::View, "组合图-综合Ｂ指"},
    {"星空图", 9060, Follows::Grey},  // the advanced-quotes library is not part of this build
};

// 报价→栏目排名 in the quote table (Rankings): each entry ranks the table and is ticked while its ranking is in
// force; the one given first (分类行情显示, or 振幅排名 before 分类行情显示) takes the tick off it.
const std::vector<Row> kRankingRows = {
    {"栏目排名→分类行情显示", 31977, Follows::Checked, "", {}, 0, 31978},
    {"栏目排名→振幅排名", 31978, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→今日强势股", 31979, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→今日弱势股", 31980, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→成交量排名", 31981, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→成交金额排名", 31982, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→量比排名", 31983, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→委比排名", 31984, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→现价排名", 31985, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→最新大笔排名", 31986, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→市盈率排名", 31987, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→换手率排名", 31988, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→净资产排名", 31989, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→总资产排名", 31990, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→每股收益排名", 31991, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→净资产收益率排名", 31992, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→流通市值排名", 31993, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→流通股本排名", 31994, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→总市值排名", 31995, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→总股本排名", 31996, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→每股公积金排名", 31997, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→活跃度排名", 31998, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→每笔均量排名", 31999, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→每笔换手排名", 32000, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→每股净资产排名", 32001, Follows::Checked, "", {}, 0, 31977},
    {"栏目排名→市净率排名", 32002, Follows::Checked, "", {}, 0, 31977},
};

// 分析 (Alt+A).
const std::vector<Row> kAnalysisRows = {
    {"分时走势", 4331, Follows::View, "组合图-"},
    {"分时成交明细", 4332, Follows::View, "组合图-", Plain(VK_F1)},
    {"分价表", 4333, Follows::View, "组合图-", Plain(VK_F2)},
    {"逐笔成交明细", 4334, Follows::View, "组合图-"},
    {"详细买卖盘", 4335, Follows::View, "组合图-"},
    {"量比/多空指标", 4336, Follows::View, "组合图-"},
    {"买卖力道/涨跌率", 4337, Follows::View, "组合图-"},
    {"Ｋ线分析", 4330, Follows::View, "组合图-"},
    {"移动筹码分布", 33178, Follows::View, "组合图-", Ctrl('U')},
    {"主力大单", 32980, Follows::View, "组合图-", Ctrl('J')},
    {"大盘走势→上证180走势", 4301, Follows::View, "组合图-沪市一八"},
    {"大盘走势→上证综指走势", 4302, Follows::View, "组合图-沪市综合"},
    {"大盘走势→上证A股走势", 4303, Follows::View, "组合图-沪市Ａ股"},
    {"大盘走势→上证B股走势", 4304, Follows::View, "组合图-沪市Ｂ股"},
    {"大盘走势→上证ADL指标", 4305, Follows::View, "组合图-沪市综合"},
    {"大盘走势→上证多空指标", 4306, Follows::View, "组合图-沪市综合"},
    {"大盘走势→深证100走势", 4307, Follows::View, "组合图-深市百强"},
    {"大盘走势→深证成份走势", 4308, Follows::View, "组合图-深市成份"},
    {"大盘走势→深证综指走势", 4309, Follows::View, "组合图-深市综合"},
    {"大盘走势→深证A股走势", 4310, Follows::View, "组合图-深市Ａ指"},
    {"大盘走势→深证B股走势", 4311, Follows::View, "组合图-深市Ｂ指"},
    {"大盘走势→深证ADL指标", 4312, Follows::View, "组合图-深市综合"},
    {"大盘走势→深证多空指标", 4313, Follows::View, "组合图-深市综合"},
    {"大盘走势→上证50走势", 4314, Follows::View, "组合图-沪市五十"},
    {"大盘走势→上证基金指数", 4315, Follows::View, "组合图-沪市基金"},
    {"大盘走势→上证新综指数", 4316, Follows::View, "组合图-沪市新综"},
    {"大盘走势→中小企业指数", 4317, Follows::View, "组合图-中小综合"},
    {"大盘走势→上证红利指数", 4318, Follows::View, "组合图-沪市红利"},
    {"大盘走势→沪深300走势", 4319, Follows::View, "组合图-两市三百"},  // the index 指数→沪深300 opens
    {"ETF基金分析", 33563, Follows::Popup},
};

// 资讯 (Alt+I), 查看 (Alt+V) and 帮助 (Alt+H).
const std::vector<Row> kInfoRows = {
    {"公告消息", 32998, Follows::View, "公告消息"},
    {"资讯系统", 620, Follows::View, "财经资讯"},
    {"即时新闻", 33584, Follows::Box, "执行即时新闻程序失败"},
    {"外挂资讯", 33310, Follows::Grey},  // no outside information program is configured
    {"结构化资料(XBRL)", 33601, Follows::View, "网站资讯"},
    {"公告原文(PDF)", 33602, Follows::View, "网站资讯"},
    {"图解财报", 33613, Follows::View, "网站资讯"},
    {"股改收益分析", 33088, Follows::DialogHolding, "股改收益分析"},  // after the data update of its first time
};
const std::vector<Row> kViewRows = {
    // The function tree shows from the start, as the status bar: hidden first (Row::before), the row shows it.
    {"功能树", 246, Follows::Checked, "", Ctrl('2'), 0, 246},
    {"辅助区", 245, Follows::Checked, "", Ctrl('1')},
    // The status bar shows from the start: hidden first (Row::before), the row shows it again.
    {"状态栏", 59393, Follows::Checked, "", Ctrl('4'), 0, 59393},
    {"跑马灯", 33334, Follows::Checked, "", Ctrl('5')},
    {"全屏显示", 4000, Follows::Dialog, "提示", Ctrl('P')},
    {"关闭所有窗口", 33046, Follows::ViewsClosed, "", {}, 0, 4330},
    {"网络流量", 32921, Follows::Dialog, "网络流量统计"},
    {"在线人气", 32160, Follows::Dialog, "在线人气"},
};
const std::vector<Row> kHelpRows = {
    {"帮助说明书", 57667, Follows::Box, "打开帮助说明书失败"},
    {"每日一帖", 182, Follows::Dialog, "每日一帖"},
    {"关于本系统", ID_APP_ABOUT, Follows::Dialog, "关于本系统"},
};

// 行情/财务栏目切换 (QuoteAndFinancialColumns): the quote table's columns right of 代码 and 名称 turn to the
// financial set, read from its column heads, and given again back to the quote set; the view stays.
constexpr UINT kColumnSwitch = 33092;
const std::vector<Row> kColumnRows = {
    {"行情/财务栏目切换", kColumnSwitch, Follows::View, "行情图-"},
};

// The pages of the function tree and of the assist area, on a home with the web information and the assist
// areas 地雷 and 日记 (MainMenuPagesDrive): each shows its bar, hidden before, on its page. 信息地雷 and 投资日记
// name the keyboard wizard's codes "16" and "19", which act in a composite view (kPageCodes).
constexpr int kTreeBar = 246, kAssistBar = 245;  // the bars' ids, also the commands that show and hide them
const std::vector<Row> kPageRows = {
    {"财经资讯树", 605, Follows::Shown, "资讯", Plain(VK_F7), kTreeBar},
    {"网站资讯", 33308, Follows::Shown, "网站", {}, kTreeBar},
    {"信息地雷", 33173, Follows::Shown, "地雷", {}, kAssistBar},
    {"投资日记", 32977, Follows::Shown, "日记", {}, kAssistBar},
};
const std::map<UINT, const char*> kPageCodes = {{33173, "16"}, {32977, "19"}};

// Rows of a login whose quote host grants the server alerts (MainMenuGrantsDrive): 服务器智能预警 opens the
// server-alert list and the self-selected stocks' remote alert list; 断开行情主站 ends the quote link, and
// 连接行情主站 then logs in again.
constexpr UINT kServerAlerts = 33620;
const std::vector<Row> kGrantedRows = {
    {"条件预警→服务器智能预警", kServerAlerts, Follows::DialogHolding, "服务器智能预警"},
};
constexpr UINT kDisconnect = 33298, kConnect = 33297;
const std::vector<Row> kLinkRows = {
    {"断开行情主站", kDisconnect, Follows::Box, "行情连接被断开!"},
};
// The commands that are a row of each state: grey on the guest's login, enabled on the granting one.
const std::map<UINT, int> kRowsOfBothStates = {{kServerAlerts, 2}};

// The information host's link (InformationHostLink): linked at login, 断开资讯主站 ends it and says so, and
// 连接资讯主站, offered then, links the library again.
constexpr UINT kInfoDisconnect = 33306, kInfoConnect = 33305;
const std::vector<Row> kInfoLinkRows = {
    {"断开资讯主站", kInfoDisconnect, Follows::Box, "资讯连接被断开!"},
    {"连接资讯主站", kInfoConnect, Follows::Grey},
};

// Items of the main menu the drive leaves out, with the reason.
const std::map<UINT, const char*> kLeftOut = {
    {540, "数据维护工具 starts a program outside the client"},
    {32976, "系统备忘录 opens a text file in the machine's editor, outside the client"},
    {9280, "访问网站 opens the web browser"},
    {9282, "用户论坛/专家在线 opens the web browser"},
    {33639, "交易日 opens the web browser"},
    {611, "vudoz starts the trading program as 交易委托 does: command_drive_shell_test drives it, and F9, in a home "
          "that names one"},
    {33597, "香港恒生指数 names .HSI of market 27, an extended market: the test home has the extended-market line "
            "off and the stand-in's extended-market host no such market"},
};

// 分析's rows with the page each opens read in what its units draw: the intraday chart, the K-line with the
// moving cost distribution in its side column (移动筹码分布: not the K-line page of Ｋ线分析, whose side column
// shows another unit), the intraday chart with the big orders beside it (主力大单), the pages of one list (their
// captions and column heads), the intraday chart with its third pane (量比/多空指标, 买卖力道/涨跌率 and the
// indexes' ADL and 多空 charts: the pane's name in the chart's head).
std::vector<Row> AnalysisRows(drive::CommandDrive& d)
{
    std::vector<Row> rows = kAnalysisRows;
    for (Row& row : rows) {
        switch (row.command) {
        case 4331: row.effect = drive::IntradayPage(d); break;
        case 4330: row.effect = drive::KLinePage(d); break;
        case 33178: row.effect = drive::CostDistributionPage(d); break;
        case 32980: row.effect = drive::BigOrdersPage(d); break;
        case 4332: row.effect = drive::ListPage(d, "分时成交明细", "现量"); break;
        case 4333: row.effect = drive::ListPage(d, "分价表", "竞买率%"); break;
        case 4334: row.effect = drive::ListPage(d, "逐笔成交明细", "成交时间"); break;
        case 4335: row.effect = drive::ListPage(d, "详细买卖盘", "卖①"); break;
        case 4336: row.effect = drive::IntradayPaneStyle(d, "组合图-", "量比", "买卖力道"); break;
        case 4337: row.effect = drive::IntradayPaneStyle(d, "组合图-", "买卖力道", "量比"); break;
        case 4305:
        case 4312: row.effect = drive::IntradayPaneStyle(d, row.what, "涨跌率", "多空"); break;
        case 4306:
        case 4313: row.effect = drive::IntradayPaneStyle(d, row.what, "多空", "涨跌率"); break;
        default:
            // 大盘走势's other rows: the index's intraday chart.
            if (row.command >= 4301 && row.command <= 4319)
                row.effect = drive::IndexIntraday(d, std::string(row.what).substr(std::strlen("组合图-")));
            break;
        }
    }
    return rows;
}

// 功能's switches and the comprehensive ranking's rows: the alert switches read the alert's list, which opens
// running instead of asking to switch the alert on; 1行4列 and 3行3列 the boards the ranking's dialog draws; each
// market's ranking dialog the names of the stocks its boards list, all of the market named.
constexpr UINT kRadarSwitch = 33094, kAlertSwitch = 33617;
drive::Effect FunctionSwitchEffect(drive::CommandDrive& d, const Row& row)
{
    if (row.command == kRadarSwitch) return drive::AlertListRuns(d, 33000, "市场雷达还没有打开", "市场雷达");
    if (row.command == kAlertSwitch) return drive::AlertListRuns(d, 33618, "条件预警还没有打开", "条件预警");
    if (row.command == 33118 || row.command == 33117) return drive::RankingBoardsDrawn(d, row.command == 33118 ? 4 : 9);
    if (row.command >= 33103 && row.command <= 33113) {
        // 上证Ａ股 0 .. 深沪Ｂ股 7 in the commands' order, then 中小企业 12 and 深沪权证 13.
        const int category = static_cast<int>(row.command) - (row.command >= 33112 ? 33100 : 33103);
        return drive::RankingDialogLists(d, category, row.what);
    }
    return nullptr;
}

// 报价's rows with what each shows: the multi-stock page of the category (分类股票, its cells a page of the
// category's list; 特色品种 has no stock in the market, its cells stay empty) or of the stock table (多股同列 from
// the quote table), the report of the kind (its title line and the figure its columns start with), the index's
// intraday chart (指数).
std::vector<Row> QuoteRows(drive::CommandDrive& d)
{
    std::vector<Row> rows = kQuoteRows;
    const struct {
        UINT command;
        const char* title;
        std::vector<std::string> heads;
    } reports[] = {
        {33081, "热门板块报表--", {"板块名称", "涨幅%", "权涨幅%"}},
        {33082, "历史行情报表", {"代码", "名称", "涨幅%"}},
        {33083, "强弱分析报表", {"代码", "名称", "今日强"}},
        {33084, "区间分析报表--涨跌幅度", {"代码", "名称", "涨跌幅度"}},
        {33085, "区间分析报表--换手率排名", {"代码", "名称", "换手率%"}},
        {33086, "区间分析报表--量变幅度", {"代码", "名称", "量变幅度%"}},
        {33087, "区间分析报表--振荡幅度", {"代码", "名称", "振荡幅度"}},
    };
    for (Row& row : rows) {
        if (row.command >= 33311 && row.command <= 33328)
            row.effect = drive::MultiStockCategoryPage(d, static_cast<int>(row.command - 33311));
        if (row.command == 33235) row.effect = drive::MultiStockTablePage(d);
        for (const auto& report : reports)
            if (row.command == report.command) row.effect = drive::ReportKind(d, report.title, report.heads);
        if (row.command == 33616 || (row.command >= 33626 && row.command <= 33638))
            row.effect = drive::IndexIntraday(d, std::string(row.what).substr(std::strlen("组合图-")));
    }
    return rows;
}

// 功能's view rows with the page each shows: 即时分析 the intraday page and 技术分析 the K-line page (the function
// codes of 分析's 分时走势 and Ｋ线分析: the same outcomes), 报价分析 the quote table back in front of the composite
// view (即时分析 given first) with the stocks of the list its title names, 报表分析 the report view on the page it
// showed last, 个股资料 the host's text of the quote table's stock.
void AddViewEffect(drive::CommandDrive& d, Row& row)
{
    switch (row.command) {
    case 33040: row.effect = drive::IntradayPage(d); break;
    case 33041: row.effect = drive::KLinePage(d); break;
    case 33039:
        row.before = 33040;
        row.effect = [&d](std::string* found) {
            const std::string title = drive::CommandDrive::TitleOf(d.Active()), head = "行情图-";
            if (title.rfind(head, 0) != 0) {
                *found = "the active view is \"" + title + "\", not the quote table";
                return false;
            }
            return drive::GridListRow(d, title.substr(head.size()))(found);
        };
        break;
    case 33068: row.effect = drive::ReportViewShown(d); break;
    case 622: row.effect = drive::HostTextShown(d); break;
    default: break;
    }
}

constexpr UINT kChooseStocks = 33042;

// 功能's rows with the calculator's effect: the home's library registered the client's quote lookup and was
// shown.
std::vector<Row> FunctionRows(drive::CommandDrive& d)
{
    std::vector<Row> rows = kFunctionRows;
    for (Row& row : rows) {
        if (row.command == kCalculator) row.effect = drive::CalculatorShown(d, kStandinLog);
        if (row.command == kExRights) row.effect = drive::LocalReportShown(d);
        if (row.command == kChooseStocks) row.effect = drive::StockChooserLists(d);
        if (!row.effect) row.effect = FunctionSwitchEffect(d, row);
        AddViewEffect(d, row);
    }
    return rows;
}

// 系统's rows with the clipboard watch's effect: a text naming two stocks, copied while it watches, is listed
// in the client's dialog of the stocks it found; the settings sheet opens on the page its command names (外观,
// the blocks' page, the tabs' page); 通讯设置 shows the hosts and the proxy of the home's connect.cfg.
// 日线自动写盘 keeps its mark alone: while it is on, the day bars a chart downloads are merged into the home's
// day files, all but the bar of the day the host trades (never complete), and the drive's home holds every
// stock's days up to the day before, so a chart downloads that one bar alone and nothing is written; the switch
// itself goes to user.ini (Day_WriteDisk) only when the client ends. Reading it needs a home whose day file of
// a stock ends days earlier, and that stock's chart opened.
constexpr UINT kClipboardWatch = 33562;

// The communication settings of the drive's home (WriteStateFiles): its two quote hosts, the first in use, and
// the proxy written down.
drive::CommSettings HomeCommSettings()
{
    const std::string address = quotehost::ListenAddress();
    drive::CommSettings s;
    s.quoteHosts = {"模拟行情主站(" + address + ")", std::string(kSecondQuoteHost) + "(" + address + ")"};
    s.primary = 0;
    s.proxyAddress = kProxyAddress;
    s.proxyPort = kProxyPort;
    return s;
}

std::vector<Row> SystemRows(drive::CommandDrive& d)
{
    std::vector<std::string> codes;
    for (const char* prefix : {"002", "600"})
        for (const drive::FixtureStock& s : drive::FixtureStocks())
            if (s.code.rfind(prefix, 0) == 0) {
                codes.push_back(s.code);
                break;
            }
    std::vector<Row> rows = kSystemRows;
    for (Row& row : rows) {
        switch (row.command) {
        case kClipboardWatch: row.effect = drive::ClipboardStocksListed(d, codes); break;
        case 32958: row.effect = drive::SheetPage(d, "系统设置", "外观"); break;
        case 9102: row.effect = drive::SheetPage(d, "系统设置", "板块"); break;
        case 751: row.effect = drive::SheetPage(d, "系统设置", "标签"); break;
        case 9272: row.effect = drive::CommSettingsShown(d, HomeCommSettings()); break;
        default: break;
        }
    }
    return rows;
}

// 查看's bars read as the screen shows them: the bar shows and the views' area makes room for it (功能树, 辅助区,
// 状态栏);
// the marquee's strip shows and scrolls; 网络流量 counts the link's bytes; 全屏显示 gives the active view the whole
// screen; 关闭所有窗口 leaves the quote table alone.
std::vector<Row> ViewRows(drive::CommandDrive& d)
{
    std::vector<Row> rows = kViewRows;
    for (Row& row : rows) {
        switch (row.command) {
        case 246:
        case 245:
        case 59393: row.effect = drive::BarBesideViews(d, static_cast<int>(row.command)); break;
        case 33334: row.effect = drive::MarqueeScrolls(d); break;
        case 4000: row.effect = drive::ViewFillsScreen(d); break;
        case 33046: row.effect = drive::OnlyHomeViewLeft(d); break;
        case 32921: row.effect = drive::TrafficCounted(d); break;
        default: break;
        }
    }
    return rows;
}

// 帮助's dialogs read what the home gives them: 每日一帖 the tip user.ini's position names in the home's
// Tips.dat, 关于本系统 the version of the home's mainver.cfg and its risk notice. 帮助说明书 keeps its box alone:
// the home has no help file, and the box names the file it looked for, nothing of the client's state.
std::vector<Row> HelpRows(drive::CommandDrive& d)
{
    std::vector<Row> rows = kHelpRows;
    for (Row& row : rows) {
        if (row.command == 182) row.effect = drive::TipShown(d, kHomeTips[kHomeTipPosition], false);
        if (row.command == ID_APP_ABOUT) row.effect = drive::AboutShowsHome(d, kHomeVersion, kHomeRisk);
    }
    return rows;
}

// 栏目排名's rows read the ranking in the block 甲乙概念 (ShowRankedBlock), whose fifteen A shares show on one
// page and which the client ranks itself (the host ranks a category's pages, and the stand-in host by the
// quote's own figures alone): the column each entry ranks by, as its head draws its title, its id and the way.
// 每笔均量 and 每笔换手 keep their marks alone: they divide by the quote's count of trades, which the quote's
// wire form carries for the instruments of letter codes alone (for the exchanges' numeric codes that slot is a
// price figure, unpacked as one), so no host, the stand-in or another, gives it for the block's A shares, and
// every cell of those columns is blank.
struct Ranking {
    UINT command;
    const char* title;
    int column;
    bool descending;
};
const Ranking kRankings[] = {
    {31978, "振幅%", 15, true},      {31979, "涨幅%", 14, true},    {31980, "涨幅%", 14, false},
    {31981, "总量", 9, true},        {31982, "总金额", 10, true},   {31983, "量比", 35, true},
    {31984, "委比%", 18, true},      {31985, "现价", 6, true},      {31986, "现量", 11, true},
    {31987, "市盈率", 17, false},    {31988, "换手%", 36, true},    {31989, "净资产", 67, true},
    {31990, "总资产(万)", 59, true}, {31991, "每股收益", 83, true}, {31992, "净益率%", 81, true},
    {31993, "流通市值", 38, true},   {31994, "流通股本", 37, true}, {31995, "总市值", 39, true},
    {31996, "总股本(万)", 52, true}, {31997, "每股公积", 84, true}, {31998, "活跃度", 47, true},
    {32001, "每股净资", 85, true},   {32002, "市净率", 70, true},
};
constexpr UINT kUnranked = 31977;
constexpr UINT kRankedBlockCommand = 33796;  // the first system block of the home's block file
constexpr const char* kRankedBlock = "甲乙概念";

// Each entry ranks the table by its column (the figures the column draws down the page in its order; where the
// fixture's records give the figure, its first three stocks theirs); 分类行情显示 puts it back in the list's
// order.
std::vector<Row> RankingRows(drive::CommandDrive& d)
{
    const std::vector<std::string> block = drive::FixtureBlockCodes(kRankedBlock);
    std::vector<Row> rows = kRankingRows;
    for (Row& row : rows) {
        if (row.command == kUnranked) row.effect = drive::TableInListOrder(d, block);
        for (const Ranking& r : kRankings)
            if (r.command == row.command)
                row.effect = drive::TableRankedBy(d, r.title, r.descending,
                                                  drive::FixtureRankedCodes(block, r.column, r.descending, 3));
    }
    return rows;
}

// The quote table shows the block the rankings are read in.
bool ShowRankedBlock(drive::CommandDrive& d)
{
    PostMessageA(d.frame, WM_COMMAND, kRankedBlockCommand, 0);
    const std::string title = std::string("行情图-") + kRankedBlock;
    const bool shown = PumpUntil([&] { return drive::CommandDrive::TitleOf(d.home) == title; }, kWindowWaitMs);
    EXPECT_TRUE(shown) << "the quote table is \"" << drive::CommandDrive::TitleOf(d.home) << "\", not " << title;
    d.Settle();
    return shown;
}

// The rows with an effect of their own, as the tables' tests count them.
size_t MenuEffects(drive::CommandDrive& d)
{
    return drive::EffectsOf(AnalysisRows(d)) + drive::EffectsOf(FunctionRows(d)) + drive::EffectsOf(SystemRows(d)) +
           drive::EffectsOf(ViewRows(d)) + drive::EffectsOf(RankingRows(d)) + drive::EffectsOf(QuoteRows(d)) +
           drive::EffectsOf(HelpRows(d));
}

// Every item of the menu is a row or left out with its reason.
std::vector<const std::vector<Row>*> AllRows()
{
    return {&kSystemRows, &kFunctionRows, &kQuoteRows,   &kAnalysisRows, &kInfoRows,    &kViewRows,    &kHelpRows,
            &kColumnRows, &kPageRows,     &kGrantedRows, &kLinkRows,     &kRankingRows, &kInfoLinkRows};
}

class MainMenuDrive : public testing::Test {
protected:
    // The home holds the calculator library's stand-in, which records its calls in the home's log.
    MainMenuDrive()
    {
        d.beforeLogIn = [](const std::string& home) {
            CopyFileA((ProgramFolder() + "standins\\zuzuzo.dll").c_str(), (home + "zuzuzo.dll").c_str(), FALSE);
            SetEnvironmentVariableA("ZEXW_STANDIN_LOG", (home + kStandinLog).c_str());
            WriteStateFiles(home);
        };
    }
    void SetUp() override
    {
        if (Shares() && d.TakeUp(kKind)) return;
        std::string error;
        ASSERT_TRUE(d.Start("command_drive", &error)) << error;
    }
    void TearDown() override { d.KeepOrStop(kKind, Shares()); }

    // The cases that drive the menu's tables of rows share their shard's client (drive::CommandDrive::TakeUp):
    // each row closes what it opened and flips back what it flipped. The fixtures below have homes and logins of
    // their own, and 新建空白版面's case needs the client's first layout view.
    bool Shares() const
    {
        return typeid(*this) == typeid(MainMenuDrive) &&
               drive::CaseIsOneOf({"System", "Functions", "Quotes", "Analysis", "InformationViewAndHelp",
                                   "QuoteAndFinancialColumns", "RunningMenuItemsAreRowsOrLeftOut"});
    }
    static constexpr const char* kKind = "main menu";

    drive::CommandDrive d;
};

// The login of a quote host that grants the server alerts.
class MainMenuGrantsDrive : public MainMenuDrive {
protected:
    MainMenuGrantsDrive() { d.serverAlerts = true; }

    // Gives the row the one way: its message to the frame, or the menu of the letter by keyboard (false with
    // the failure added when the menu did not reach the item).
    bool Give(const Row& row, drive::Way way, char letter, const std::string& name)
    {
        if (way == drive::Way::Message) {
            PostMessageA(d.frame, WM_COMMAND, row.command, 0);
            return true;
        }
        std::string why;
        const bool chosen = d.ChooseByMenu(row, letter, &why);
        EXPECT_TRUE(chosen) << name << ": " << why << "; " << ProcessWindowsReport(d.client.Id(), "menu");
        return chosen;
    }

    // A real left click on the status bar's words of the link (the stretching pane, left of the icons at the
    // bar's right end), once the frame is in front and the point is the bar's. False when it could not be given.
    bool ClickStatusWords(const std::string& name)
    {
        HWND bar = FindControl(d.frame, kStatusBarId);
        if (!bar) return AddFailure(name + ": the frame has no status bar");
        if (!d.SettledInFront()) return AddFailure(name + ": the frame did not come to the front; " + d.FrontReport());
        RECT r = {};
        GetClientRect(bar, &r);
        POINT at = {r.right - 200, (r.top + r.bottom) / 2};
        ClientToScreen(bar, &at);
        if (!pointer::Click(bar, at, pointer::Button::Left))
            return AddFailure(name + ": the status bar's words are covered");
        return true;
    }

    static bool AddFailure(const std::string& why)
    {
        ADD_FAILURE() << why;
        return false;
    }

    static constexpr int kStatusBarId = 0xE801;
};

}  // namespace

// The table holds every item of the main menu as the program's resources have it, once, or leaves it out
// with its reason; and the rows' counts for the record.
TEST(MainMenuTable, EveryItemIsARowOrLeftOut)
{
    std::map<UINT, int> rows;
    int count = 0, keys = 0;
    for (const std::vector<Row>* group : AllRows())
        for (const Row& row : *group) {
            ++rows[row.command];
            ++count;
            keys += row.key.vk != 0;
        }
    std::set<UINT> seen;
    for (const MenuItem& item : ResourceMenuItems()) {
        if (!seen.insert(item.command).second) continue;  // 定制切换标签 is in two popups
        EXPECT_TRUE(rows.count(item.command) || kLeftOut.count(item.command))
            << item.text << " (" << item.command << ") is neither a row nor left out";
        EXPECT_FALSE(rows.count(item.command) && kLeftOut.count(item.command)) << item.text << " is both";
    }
    for (const auto& [command, n] : rows) {
        const auto both = kRowsOfBothStates.find(command);
        EXPECT_EQ(n, both == kRowsOfBothStates.end() ? 1 : both->second) << command << " is " << n << " rows";
        EXPECT_TRUE(seen.count(command)) << command << " is no item of the menu";
    }
    for (const auto& [command, why] : kLeftOut)
        EXPECT_TRUE(seen.count(command)) << command << " left out (" << why << ") is no item of the menu";
    // With an effect of their own: the rows whose Row::effect the drive gives them (AnalysisRows, FunctionRows,
    // SystemRows, ViewRows, RankingRows, QuoteRows, HelpRows). The rows that cases of their own drive are counted by their Row
    // alone.
    drive::CommandDrive d;  // the rows' effects are made, never called: no client runs
    const size_t effects = MenuEffects(d);
    (void)keys;
    drive::PrintTable("main menu", static_cast<size_t>(count), effects, kLeftOut);
}

// Items the frame adds to its menu as a popup opens (the saved layouts, 外部功能's modules, the account items, the
// extended markets of 三方行情, the help menu's mail item) that no drive gives, with the reason. The others are
// rows of the home that gives them (MainMenuRunTimeDrive).
constexpr UINT kRegisterUser = 931, kMailItem = 32971;
const std::map<UINT, const char*> kRunTimeLeftOutItems = {
    {kRegisterUser, "注册用户 of a guest whose home registers on the web (UserHost OnlyWebUser, on by default) opens "
                    "the registration page in the web browser"},
    {kMailItem, "the help menu's mail item opens its address (mailto:) in the machine's mail program, outside the "
                "client"},
};

// The menu as the running client has it after its login, every popup completed as its opening completes it:
// every item is a row of the tables, left out with its reason, or a run-time item left out with its reason.
TEST_F(MainMenuDrive, RunningMenuItemsAreRowsOrLeftOut)
{
    std::set<UINT> rows;
    for (const std::vector<Row>* group : AllRows())
        for (const Row& row : *group) rows.insert(row.command);
    std::set<UINT> resource;
    for (const MenuItem& item : ResourceMenuItems()) resource.insert(item.command);
    const std::vector<drive::RunningItem> items = drive::RunningMenuItems(d);
    ASSERT_FALSE(items.empty()) << "the frame did not tell its menu's items";
    int runTime = 0;
    for (const drive::RunningItem& item : items) {
        const bool leftOutAtRunTime = kRunTimeLeftOutItems.count(item.command) != 0;
        runTime += !resource.count(item.command);
        EXPECT_TRUE(rows.count(item.command) || kLeftOut.count(item.command) || leftOutAtRunTime)
            << item.path << " (" << item.command << ") is neither a row nor left out"
            << (resource.count(item.command) ? "" : "; the frame added it at run time");
    }
    std::printf("the running main menu: %zu items, %d added at run time\n", items.size(), runTime);
    // Its items as the table's rows and left out, with the rows' effects as the main menu's table counts them.
    std::set<UINT> shown, effects;
    for (const drive::RunningItem& item : items) shown.insert(item.command);
    for (const std::vector<Row>& group :
         {AnalysisRows(d), FunctionRows(d), SystemRows(d), ViewRows(d), RankingRows(d), QuoteRows(d), HelpRows(d)})
        for (const Row& row : group)
            if (row.effect) effects.insert(row.command);
    size_t shownRows = 0, shownEffects = 0;
    for (UINT command : shown) {
        shownRows += rows.count(command);
        shownEffects += effects.count(command);
    }
    std::map<UINT, const char*> out;
    for (const auto* table : {&kLeftOut, &kRunTimeLeftOutItems})
        for (const auto& [command, why] : *table)
            if (shown.count(command)) out[command] = why;
    drive::PrintTable("the running main menu", shownRows, shownEffects, out);
}

// 新建空白版面 opens the blank layout under its own name with its prompt, the first time (the frame makes the
// layout view) as when the view is open already behind the quote table.
TEST_F(MainMenuDrive, NewBlankLayoutFirstAndAgain)
{
    const std::string prompt = "提示:新建版面时,请点击右键进行操作!";
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE("given the " + std::string(time == 1 ? "first" : "second") + " time");
        PostMessageA(d.frame, WM_COMMAND, 33533, 0);
        HWND box = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying(prompt));
        ASSERT_NE(box, nullptr);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ExpectClosed(box);
        EXPECT_TRUE(PumpUntil([&] { return d.TitleOf(d.Active()) == "定制版面-tmp"; }, kWindowWaitMs))
            << "the active view is \"" << d.TitleOf(d.Active()) << "\"";
        SendMessageA(d.mdi, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(d.home), 0);
        ASSERT_TRUE(PumpUntil([&] { return d.Active() == d.home; }, kWindowWaitMs));
    }
    EXPECT_EQ(d.Views().size(), 2u) << "one layout view beside the quote table";
}

TEST_F(MainMenuDrive, System) { d.DriveRows(SystemRows(d), 'S'); }
TEST_F(MainMenuDrive, Functions) { d.DriveRows(FunctionRows(d), 'F'); }
TEST_F(MainMenuDrive, Quotes) { d.DriveRows(QuoteRows(d), 'Q'); }
TEST_F(MainMenuDrive, Analysis) { d.DriveRows(AnalysisRows(d), 'A'); }
TEST_F(MainMenuDrive, RankingsFirstHalf)
{
    ASSERT_TRUE(ShowRankedBlock(d));
    const std::vector<Row> rows = RankingRows(d);
    d.DriveRows(std::vector<Row>(rows.begin(), rows.begin() + 13), 'Q');
}
TEST_F(MainMenuDrive, RankingsSecondHalf)
{
    ASSERT_TRUE(ShowRankedBlock(d));
    const std::vector<Row> rows = RankingRows(d);
    d.DriveRows(std::vector<Row>(rows.begin() + 13, rows.end()), 'Q');
}

// The toolbar's drop-down buttons, in the view whose button group holds them: a real click on each one's arrow
// opens its menu of commands; the quote table's 分类股票, 股票排名 and 综合排名 are offered, and a click on 股票排名's
// own part opens its menu too.
TEST_F(MainMenuDrive, ToolbarDropDownsListTheirCommands)
{
    HWND toolbar = FindControl(d.frame, 0xE800);
    ASSERT_NE(toolbar, nullptr);
    const struct {
        UINT view;  // the command that brings the view whose group has the button
        UINT button;
        UINT item;  // a command its menu holds
        const char* name;
        bool ownPart;  // clicked on its own part instead of its arrow
    } drops[] = {
        {33039, 31701, 32851, "分类股票", false},     {33039, 31702, 31978, "股票排名", false},
        {33039, 31702, 32002, "股票排名", true},      {33039, 31703, 33105, "综合排名", false},
        {33082, 33199, 33085, "区间分析报表", false}, {33041, 33292, 4206, "分析周期", false},
        {33041, 33293, 33097, "复权处理", false},     {33041, 33295, 4063, "窗口个数", false},
        {33040, 5069, 5072, "多日分时图", false},
    };
    for (const auto& drop : drops) {
        const std::string name = std::string(drop.name) + (drop.ownPart ? " (its own part)" : " (its arrow)");
        SCOPED_TRACE(name);
        PostMessageA(d.frame, WM_COMMAND, drop.view, 0);
        // The view asks for its button group when it becomes active; a view of the day data may first say so.
        EXPECT_TRUE(PumpUntil(
            [&] {
                if (HWND hint = FindProcessWindow(d.client.Id(), WindowIs::Dialog("提示")))
                    PostMessageA(hint, WM_COMMAND, IDOK, 0);
                return SendMessageA(toolbar, TB_COMMANDTOINDEX, drop.button, 0) >= 0 &&
                       SendMessageA(toolbar, TB_ISBUTTONENABLED, drop.button, 0) != 0;
            },
            kWindowWaitMs))
            << name << " is not offered; the active view is \"" << d.TitleOf(d.Active()) << "\"";
        RECT r = {};
        drive::RemoteMemory rect(d.client.Id(), &r, sizeof r);
        ASSERT_TRUE(rect.Ok());
        ASSERT_TRUE(SendMessageA(toolbar, TB_GETRECT, drop.button, rect.Param()) && rect.Read(&r, sizeof r))
            << "the toolbar has no button " << drop.button;
        POINT at = {drop.ownPart ? r.left + 6 : r.right - 4, (r.top + r.bottom) / 2};
        ClientToScreen(toolbar, &at);
        ASSERT_TRUE(d.SettledInFront()) << d.FrontReport();
        EXPECT_TRUE(pointer::Click(toolbar, at)) << "the button is covered";
        EXPECT_TRUE(PumpUntil([&] { return d.ShownMenuHolding(drop.item) != nullptr; }, kWindowWaitMs))
            << "no menu holding " << drop.item << "; " << d.FrontReport();
        EXPECT_TRUE(PumpUntil([&] { return Painted(d.frame); }, kWindowWaitMs));
        if (drop.button == 31702 && !drop.ownPart) {
            EXPECT_TRUE(CaptureWindow(GetDesktopWindow(), "toolbar_rankings_menu"));
        }
        EXPECT_TRUE(d.EndMenu()) << d.FrontReport();
    }
}

// 断开资讯主站 and 连接资讯主站, by the frame's message and by the menu: the library's link ends and comes back,
// and each item is offered only in the state it changes.
TEST_F(MainMenuDrive, InformationHostLink)
{
    const Row& disconnect = kInfoLinkRows[0];
    const Row connect = {"连接资讯主站", kInfoConnect, Follows::Dialog};
    auto linked = [&] { return !d.BarState(kInfoDisconnect).grey && d.BarState(kInfoConnect).grey; };
    auto unlinked = [&] { return d.BarState(kInfoDisconnect).grey && !d.BarState(kInfoConnect).grey; };
    ASSERT_TRUE(PumpUntil(linked, kWindowWaitMs)) << "the information host was not linked at login";
    for (drive::Way way : {drive::Way::Message, drive::Way::Menu}) {
        const std::string name = std::string("资讯主站 by ") + drive::WayName(way);
        SCOPED_TRACE(name);
        std::string why;
        if (way == drive::Way::Message) {
            PostMessageA(d.frame, WM_COMMAND, disconnect.command, 0);
        } else {
            ASSERT_TRUE(d.ChooseByMenu(disconnect, 'S', &why)) << why;
        }
        HWND box = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying(disconnect.what));
        ASSERT_NE(box, nullptr) << ProcessWindowsReport(d.client.Id(), "no-box");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ExpectClosed(box));
        EXPECT_TRUE(PumpUntil(unlinked, kWindowWaitMs)) << "unlinked, the menu does not offer 连接资讯主站 alone";
        if (way == drive::Way::Message) {
            PostMessageA(d.frame, WM_COMMAND, connect.command, 0);
        } else {
            ASSERT_TRUE(d.ChooseByMenu(connect, 'S', &why)) << why;
        }
        EXPECT_TRUE(PumpUntil(linked, kWindowWaitMs)) << "连接资讯主站 did not link the information host again";
        d.Restore(name);
    }
}
TEST_F(MainMenuDrive, InformationViewAndHelp)
{
    d.DriveRows(kInfoRows, 'I');
    d.DriveRows(ViewRows(d), 'V');
    d.DriveRows(HelpRows(d), 'H');
}

// 服务器智能预警, enabled where the host grants the server alerts: both lists open, the server's alerts and the
// self-selected stocks' remote alerts.
TEST_F(MainMenuGrantsDrive, ServerAlertLists)
{
    const Row& row = kGrantedRows.front();
    for (drive::Way way : {drive::Way::Message, drive::Way::Menu}) {
        const std::string name = std::string(row.item) + " by " + drive::WayName(way);
        SCOPED_TRACE(name);
        EXPECT_FALSE(d.BarState(row.command).grey) << name << ": the item is grey";
        ASSERT_TRUE(Give(row, way, 'F', name));
        for (const char* list : {"服务器智能预警", "自选股远程预警"})
            EXPECT_NE(ExpectWindow(d.client.Id(), WindowIs::OfClass("#32770").CaptionHolding(list)), nullptr)
                << name << ": no list \"" << list << "\"; " << ProcessWindowsReport(d.client.Id(), "no-list");
        d.Restore(name);
    }
}

// 断开行情主站 ends the quote link: the client says so, the host's link closes and the menu offers 连接行情主站
// instead; 连接行情主站 opens the login in its reconnect mode, and its OK brings the link back (the quote table
// shows again, 断开行情主站 is offered again). Each way: the frame's message, the menu by keyboard; and a click on
// the status bar's words of the lost link ("已断开,点击此处连接行情主站") connects as 连接行情主站 does.
TEST_F(MainMenuGrantsDrive, DisconnectAndConnectAgain)
{
    const Row& disconnect = kLinkRows.front();
    const Row connect = {"连接行情主站", kConnect, Follows::Dialog};
    quotehost::CQuoteHost& host = d.QuoteHost();
    enum class Connect { ByMessage, ByMenu, ByStatusBar };
    for (Connect how : {Connect::ByMessage, Connect::ByMenu, Connect::ByStatusBar}) {
        const drive::Way way = how == Connect::ByMenu ? drive::Way::Menu : drive::Way::Message;
        const std::string name = std::string(disconnect.item) + " by " + drive::WayName(way) +
                                 (how == Connect::ByStatusBar ? ", connected by the status bar's words" : "");
        SCOPED_TRACE(name);
        EXPECT_FALSE(d.BarState(kDisconnect).grey) << name << ": the item is grey online";
        EXPECT_TRUE(d.BarState(kConnect).grey) << name << ": 连接行情主站 is offered online";
        ASSERT_GE(host.OpenConnections(), 1) << name << ": the client holds no link to the quote host";
        ASSERT_TRUE(Give(disconnect, way, 'S', name));
        HWND box = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying(disconnect.what));
        ASSERT_NE(box, nullptr) << name << ": " << ProcessWindowsReport(d.client.Id(), "no-box");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ExpectClosed(box));
        EXPECT_TRUE(PumpUntil([&] { return host.OpenConnections() == 0; }, kWindowWaitMs))
            << name << ": the quote host still has " << host.OpenConnections() << " links open";
        EXPECT_TRUE(
            PumpUntil([&] { return d.BarState(kDisconnect).grey && !d.BarState(kConnect).grey; }, kWindowWaitMs))
            << name << ": offline, the menu offers 断开行情主站 and not 连接行情主站";
        // The status bar says so ("已断开,点击此处连接行情主站", drawn only: screens/command_drive_offline.png).
        if (how == Connect::ByMessage) {
            EXPECT_TRUE(PumpUntil([&] { return Painted(d.frame); }, kWindowWaitMs));
            EXPECT_TRUE(CaptureWindow(d.frame, "command_drive_offline"));
        }

        const int links = host.ConnectionCount();
        ASSERT_TRUE(how == Connect::ByStatusBar ? ClickStatusWords(name) : Give(connect, way, 'S', name));
        HWND login = ExpectWindow(d.client.Id(), LoginDialog());
        ASSERT_NE(login, nullptr) << name << ": 连接行情主站 opened no login; "
                                  << ProcessWindowsReport(d.client.Id(), "no-login");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(login, IDC_LOGIN_OFFLINE))) << name << ": not the reconnect's login";
        PostMessageA(login, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ExpectClosed(login));
        EXPECT_TRUE(
            PumpUntil([&] { return host.ConnectionCount() > links && host.OpenConnections() >= 1; }, kWindowWaitMs))
            << name << ": the client did not link to the quote host again";
        EXPECT_TRUE(
            PumpUntil([&] { return !d.BarState(kDisconnect).grey && d.BarState(kConnect).grey; }, kWindowWaitMs))
            << name << ": online again, the menu does not offer 断开行情主站";
        // The login closed the views: the quote table the next way starts from opens again (报价分析) unless it
        // shows already.
        DWORD asked = 0;
        EXPECT_TRUE(PumpUntil(
            [&] {
                if (drive::CommandDrive::TitleOf(d.Active()).rfind(drive::CommandDrive::kHomeTitle, 0) == 0)
                    return true;
                if (asked == 0 || GetTickCount() - asked > 2000) {
                    PostMessageA(d.frame, WM_COMMAND, drive::CommandDrive::kHomeCommand, 0);
                    asked = GetTickCount() | 1;
                }
                return false;
            },
            kWindowWaitMs))
            << name << ": the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\"";
        // The new quote table is the home the next way starts from.
        d.home = d.Active();
        d.Settle();
    }
}

// 行情/财务栏目切换 in the quote table, by the frame's message and by the menu: the columns right of 代码 and 名称
// turn to the financial set; given again, back to the quote set.
TEST_F(MainMenuDrive, QuoteAndFinancialColumns)
{
    ShownTextsReceiver texts;
    HWND grid = GetDlgItem(d.home, 0xE900);  // the view in the quote table's frame
    ASSERT_NE(grid, nullptr);
    auto financial = [&] { return FinancialColumnsShown(texts.Of(grid, 0)); };
    ASSERT_TRUE(PumpUntil([&] { return financial() == 0; }, kWindowWaitMs))
        << "the quote table shows no quote columns: " << AllShown(texts.Of(grid, 0)).substr(0, 600);
    const Row& row = kColumnRows.front();
    for (drive::Way way : {drive::Way::Message, drive::Way::Menu}) {
        const std::string name = std::string(row.item) + " by " + drive::WayName(way);
        SCOPED_TRACE(name);
        EXPECT_FALSE(d.BarState(row.command).grey) << name << ": the item is grey";
        if (way == drive::Way::Message) {
            PostMessageA(d.frame, WM_COMMAND, row.command, 0);
        } else {
            std::string why;
            ASSERT_TRUE(d.ChooseByMenu(row, 'Q', &why)) << name << ": " << why;
        }
        EXPECT_TRUE(PumpUntil([&] { return financial() == 1; }, kWindowWaitMs))
            << name << ": no financial columns; the table draws " << AllShown(texts.Of(grid, 0)).substr(0, 600);
        EXPECT_EQ(d.Active(), d.home) << name << ": the view changed to \"" << d.TitleOf(d.Active()) << "\"";
        PostMessageA(d.frame, WM_COMMAND, row.command, 0);
        EXPECT_TRUE(PumpUntil([&] { return financial() == 0; }, kWindowWaitMs))
            << name << ": given again, the quote columns did not come back; the table draws "
            << AllShown(texts.Of(grid, 0)).substr(0, 600);
        d.Restore(name);
    }
}

namespace {

// The letter of the main menu's popup that holds the command.
char LetterOf(UINT command)
{
    for (const MenuItem& item : ResourceMenuItems())
        if (item.command == command) return item.letter;
    return 0;
}

// A home with the web information (the function tree's page 网站) and two assist areas, 地雷 and 日记; the
// client starts with the tree and the assist area hidden.
class MainMenuPagesDrive : public MainMenuDrive {
protected:
    MainMenuPagesDrive()
    {
        d.beforeLogIn = [](const std::string& home) {
            const std::string cfg = home + "connect.cfg";
            WritePrivateProfileStringA("Other", "HasWebInfo", "1", cfg.c_str());
            const char* const areas[][2] = {{"ChatAreaNum", "2"},
                                            {"ChatAreaStr01", "地雷"},
                                            {"AreaType01", "4"},
                                            {"ChatAreaStr02", "日记"},
                                            {"AreaType02", "6"}};
            for (const auto& [key, value] : areas) WritePrivateProfileStringA("Integrity", key, value, cfg.c_str());
            const std::string user = fixture::UserFolderOf(home) + "user.ini";
            WritePrivateProfileStringA("Other", "bTreeShow", "0", user.c_str());
            WritePrivateProfileStringA("Other", "bRestShow", "0", user.c_str());
        };
    }

    // The row's bar, hidden: the row starts from there.
    HWND HiddenBar(const Row& row, const std::string& name)
    {
        HWND bar = FindControl(d.frame, row.control);
        EXPECT_NE(bar, nullptr) << name << ": the frame has no bar " << row.control;
        if (bar) {
            EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(bar); }, kWindowWaitMs)) << name << ": the bar shows";
        }
        return bar;
    }

    // The bar shows the row's page; then it is hidden again by its command, and what the row opened closed.
    void ExpectPage(HWND bar, const Row& row, const std::string& name)
    {
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(bar) && ShownPage(bar) == row.what; }, kWindowWaitMs))
            << name << ": the bar is " << (IsWindowVisible(bar) ? "shown" : "hidden") << " on \"" << ShownPage(bar)
            << "\", not on \"" << row.what << "\"; " << ProcessWindowsReport(d.client.Id(), "no-page");
        if (IsWindowVisible(bar)) {
            PostMessageA(d.frame, WM_COMMAND, static_cast<WPARAM>(row.control), 0);
            EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(bar); }, kWindowWaitMs)) << name << ": not hidden";
        }
        d.Restore(name);
    }

    // The row the one way: by the frame's message, the menu by keyboard, or its key.
    void DrivePageRow(const Row& row, drive::Way way, char letter = 0)
    {
        const std::string name = std::string(row.item) + " (" + std::to_string(row.command) + ") by " +
                                 drive::WayName(way) + (way == drive::Way::Key ? " " + drive::KeyName(row.key) : "");
        SCOPED_TRACE(name);
        HWND bar = HiddenBar(row, name);
        if (!bar) return;
        EXPECT_FALSE(d.BarState(row.command).grey) << name << ": the item is grey";
        if (way == drive::Way::Menu) {
            std::string why;
            if (!d.ChooseByMenu(row, letter ? letter : LetterOf(row.command), &why)) {
                ADD_FAILURE() << name << ": " << why;
                d.Restore(name);
                return;
            }
        } else {
            d.Give(row, way);
        }
        ExpectPage(bar, row, name);
    }
};

}  // namespace

// Each page row by the frame's message, the menu by keyboard and its key: its bar shows its page.
TEST_F(MainMenuPagesDrive, TreeAndAssistPages)
{
    for (const Row& row : kPageRows) {
        DrivePageRow(row, drive::Way::Message);
        DrivePageRow(row, drive::Way::Menu);
        if (row.key.vk) DrivePageRow(row, drive::Way::Key);
    }
}

// The keyboard wizard's codes of 信息地雷 and 投资日记 typed in a composite view (即时分析) and taken with Enter:
// the assist area shows the page.
TEST_F(MainMenuPagesDrive, PageCodesTypedInACompositeView)
{
    PostMessageA(d.frame, WM_COMMAND, 33040, 0);
    ASSERT_TRUE(PumpUntil([&] { return d.TitleOf(d.Active()).rfind("组合图-", 0) == 0; }, kWindowWaitMs))
        << "即时分析 opened no composite view; the active view is \"" << d.TitleOf(d.Active()) << "\"";
    d.home = d.Active();
    d.homeTitle = "组合图-";
    d.homeCommand = 33040;
    d.Settle();
    for (const Row& row : kPageRows) {
        const auto code = kPageCodes.find(row.command);
        if (code == kPageCodes.end()) continue;
        const std::string name = std::string(row.item) + " (" + std::to_string(row.command) + ") by the code " +
                                 code->second + " typed in the composite view";
        SCOPED_TRACE(name);
        HWND bar = HiddenBar(row, name);
        if (!bar) continue;
        HWND wizard = d.TypeInWizard(code->second);
        ASSERT_NE(wizard, nullptr) << name;
        drive::Press(VK_RETURN);
        EXPECT_TRUE(ExpectClosed(wizard)) << name;
        ExpectPage(bar, row, name);
    }
}

namespace {

// Two saved layouts: three units, and one K-line chart on the week.
const char kTrioLayout[] =
    "[DEAFULTGP]\r\nName=trio\r\nUnitNum=3\r\nCmdNum=12\r\nGPSetCode_Code1=0_083518\r\n"
    "[STEP0]\r\nSplitWhich=-1\r\nUnitType=FXT_UNIT\r\nUnitStyle=FXT_BIG\r\nHowToSplit=0\r\nSplitRatio=100\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\nFXPeriod=4\r\nWndNum=3\r\n"
    "[STEP1]\r\nSplitWhich=0\r\nUnitType=HQ_UNIT\r\nUnitStyle=ZST_BIG\r\nHowToSplit=1\r\nSplitRatio=40\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\n"
    "[STEP2]\r\nSplitWhich=1\r\nUnitType=TICK_UNIT\r\nUnitStyle=TICK_BIG\r\nHowToSplit=-1\r\nSplitRatio=50\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\n";
const char kWeekLayout[] =
    "[DEAFULTGP]\r\nName=week\r\nUnitNum=1\r\nCmdNum=12\r\nGPSetCode_Code1=0_083518\r\n"
    "[STEP0]\r\nSplitWhich=-1\r\nUnitType=FXT_UNIT\r\nUnitStyle=FXT_BIG\r\nHowToSplit=-1\r\nSplitRatio=100\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\nFXPeriod=5\r\nWndNum=3\r\n";

// The run-time items of the home below, each a row (the layouts' and the extended markets' rows are made from the
// menu, one a layout or market: the layouts open under their names). The module's item shows its first function in the
// outside program's view; the registered user's account items open the password dialog in its two modes;
// 投资论坛 shows the assist area's page of its kind.
constexpr UINT kFirstExtMarket = 9300, kLastExtMarket = 9363, kFirstLayout = 660, kLastLayout = 689;
constexpr UINT kHomeList = 32851;  // 深沪Ａ股 of the quote table's categories, its list after the login
const std::vector<Row> kRunTimeRows = {
    {"外部功能→双功能模块", 3000, Follows::View, "外部高级功能"},
    {"修改密码", 935, Follows::Dialog, "修改密码"},
    {"删除用户", 936, Follows::Dialog, "删除用户"},
};
const Row kForumRow = {"投资论坛", 933, Follows::Shown, "论坛", {}, kAssistBar};

// A home that gives the menu every kind of its run-time items: two saved layouts (定制版面), a plug-in module
// (外部功能), the extended markets of 三方行情 (a registered user of level 2 who chose them), the account items of
// a registered user of a home whose user station registers in a dialog (修改密码, 删除用户), an assist area of
// the forum's kind (投资论坛) and the help menu's mail item. The tree and the assist area start hidden.
class MainMenuRunTimeDrive : public MainMenuPagesDrive {
protected:
    MainMenuRunTimeDrive()
    {
        d.extEdition = "welmora";
        d.stationUserLevel = 2;
        d.beforeLogIn = [pages = d.beforeLogIn](const std::string& home) {
            pages(home);
            const std::string cfg = home + "connect.cfg", user = fixture::UserFolderOf(home);
            WritePrivateProfileStringA("Other", "HasDS", "1", cfg.c_str());
            WritePrivateProfileStringA("Other", "UseDS", "1", (user + "user.ini").c_str());
            CreateDirectoryA((user + "PAD").c_str(), nullptr);
            WriteText(user + "PAD\\trio.sp", kTrioLayout);
            WriteText(user + "PAD\\week.sp", kWeekLayout);
            CopyFileA((ProgramFolder() + "modules\\module_two.dll").c_str(), (home + "module_two.dll").c_str(), FALSE);
            WritePrivateProfileStringA("Other", "EmailStr", "联系客服", cfg.c_str());
            WritePrivateProfileStringA("Other", "EmailURL", "mailto:service@example.invalid", cfg.c_str());
            WritePrivateProfileStringA("UserHost", "DialogRegister", "1", cfg.c_str());
            WritePrivateProfileStringA("UserHost", "CanDelMySelf", "1", cfg.c_str());
            for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
                     {"ChatAreaNum", "3"}, {"ChatAreaStr03", "论坛"}, {"AreaType03", "3"}})
                WritePrivateProfileStringA("Integrity", key, value, cfg.c_str());
        };
    }

    // The letter of the menu bar's popup at the position.
    static char LetterAt(int top)
    {
        HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
        const std::string title = MenuText(bar, top);
        DestroyMenu(bar);
        const size_t amp = title.find('&');
        return amp == std::string::npos ? 0 : title[amp + 1];
    }
};

}  // namespace

// The menu as the running client has it in a home that gives it every kind of run-time item: each such item is
// a row or left out with its reason (and each kind shows); then every row is driven by the frame's message and
// the menu: a layout, the module's view, a dialog, the assist page, and each extended market's quote table
// holding the market's instruments as the home's market.inf and codelist.inf list them.
TEST_F(MainMenuRunTimeDrive, RunTimeItemsAreRowsOrLeftOut)
{
    std::set<UINT> resource;
    for (const MenuItem& item : ResourceMenuItems()) resource.insert(item.command);
    std::set<UINT> known;
    for (const std::vector<Row>* group : AllRows())
        for (const Row& row : *group) known.insert(row.command);
    for (const Row& row : kRunTimeRows) known.insert(row.command);
    known.insert(kForumRow.command);
    const std::vector<drive::RunningItem> items = drive::RunningMenuItems(d);
    ASSERT_FALSE(items.empty()) << "the frame did not tell its menu's items";
    std::vector<Row> markets, layouts;
    std::set<std::string> layoutNames;
    static std::deque<std::string> texts;
    std::set<UINT> added;
    std::map<UINT, int> tops;
    for (const drive::RunningItem& item : items) {
        tops[item.command] = item.top;
        if (resource.count(item.command)) continue;
        added.insert(item.command);
        if (item.command >= kFirstLayout && item.command <= kLastLayout) {
            // A saved layout, under its name: the view's title names it.
            const std::string name = item.path.substr(item.path.rfind("→") + std::strlen("→"));
            texts.push_back(item.path);
            Row row{texts.back().c_str(), item.command, Follows::View};
            texts.push_back("定制版面-" + name);
            row.what = texts.back().c_str();
            layouts.push_back(row);
            layoutNames.insert(name);
            continue;
        }
        if (item.command >= kFirstExtMarket && item.command <= kLastExtMarket) {
            const std::string name = item.path.substr(item.path.rfind("→") + std::strlen("→"));
            texts.push_back(item.path);
            Row row{texts.back().c_str(), item.command, Follows::View};
            texts.push_back("行情图-" + name);
            row.what = texts.back().c_str();
            row.effect = drive::GridHoldsList(d, [this, name] { return drive::HomeExtMarketList(d.Home(), name); });
            // The market shows in the quote table itself, which keeps it after the row: each way starts from the
            // table's home list.
            row.before = kHomeList;
            markets.push_back(row);
            continue;
        }
        EXPECT_TRUE(known.count(item.command) || kLeftOut.count(item.command) ||
                    kRunTimeLeftOutItems.count(item.command))
            << item.path << " (" << item.command << "), added at run time, is neither a row nor left out";
    }
    for (const Row& row : kRunTimeRows) EXPECT_TRUE(added.count(row.command)) << row.item << " is not in the menu";
    EXPECT_TRUE(added.count(kForumRow.command)) << kForumRow.item << " is not in the menu";
    EXPECT_TRUE(added.count(kMailItem)) << "the help menu has no mail item";
    EXPECT_GE(markets.size(), 2u) << "三方行情 lists " << markets.size() << " markets";
    EXPECT_EQ(layoutNames, (std::set<std::string>{"trio", "week"}))
        << "定制版面 lists " << layouts.size() << " layouts";
    std::printf(
        "the run-time home's menu: %zu items, %zu added at run time: %zu rows, %zu layouts' and %zu markets' rows, %zu "
        "left out\n",
        items.size(), added.size(), kRunTimeRows.size() + 1, layouts.size(), markets.size(),
        kRunTimeLeftOutItems.size());
    std::map<UINT, const char*> runTimeOut;
    for (const auto& [command, why] : kRunTimeLeftOutItems)
        if (added.count(command)) runTimeOut[command] = why;
    drive::PrintTable("the run-time home's added items", kRunTimeRows.size() + 1 + layouts.size() + markets.size(),
                      drive::EffectsOf(kRunTimeRows) + drive::EffectsOf(std::vector<Row>{kForumRow}) +
                          drive::EffectsOf(layouts) + drive::EffectsOf(markets),
                      runTimeOut);

    for (const std::vector<Row>* group : {&kRunTimeRows, static_cast<const std::vector<Row>*>(&layouts),
                                          static_cast<const std::vector<Row>*>(&markets)})
        for (const Row& row : *group) {
            const char letter = LetterAt(tops[row.command]);
            d.DriveRow(row, drive::Way::Message, letter);
            d.DriveRow(row, drive::Way::Menu, letter);
        }
    DrivePageRow(kForumRow, drive::Way::Message, LetterAt(tops[kForumRow.command]));
    DrivePageRow(kForumRow, drive::Way::Menu, LetterAt(tops[kForumRow.command]));
}

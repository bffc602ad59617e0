// The function-tree bar and the assist area of the running client, online against the stand-in quote host
// with the information library's stand-in switched on: every tree page filled, leaves chosen in each
// (categories and a region block for the quote grid and the report view, a chart function, a formula, an
// information column, a financial-news title, a web link), the assist area's coloured web page and
// information page, a flash buy of an index refused, a registration address of the forum page reaching
// the frame, a formula changed in 公式管理器 shown changed in the 指标 page, and each indicator listed there under
// the group its formula file names, one new in the editor under 其他类型.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/categories.h"
#include "libs/Infodesk/infodesk.h"
#include "libs/ZCalc/calc_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"

namespace {

constexpr int kTreeBarId = 246;
constexpr int kAssistBarId = 245;
constexpr int kTabStripId = 616;
constexpr UINT kAssistBuy = WM_USER + 5447;

std::string TextOf(HWND window)
{
    char text[300] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        ScaledDeadline(5000), &copied);
    return text;
}

// The page of a bar whose window is named after its tab.
HWND PageOf(HWND bar, const std::string& title)
{
    for (HWND child = GetWindow(bar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TextOf(child) == title) return child;
    return nullptr;
}

int PageCount(HWND bar)
{
    int n = 0;
    for (HWND child = GetWindow(bar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == 0) ++n;
    return n;
}

// Clicks tab i of the bar's strip (the strip's tabs share its width, 18 to 100 pixels each).
void ClickTab(HWND bar, int i, int count)
{
    HWND strip = GetDlgItem(bar, kTabStripId);
    RECT r = {};
    GetClientRect(strip, &r);
    int w = count > 0 ? (r.right - r.left) / count : 0;
    w = w < 18 ? 18 : w > 100 ? 100 : w;
    PostMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(i * w + w / 2, (r.bottom - r.top) / 2));
    PostMessageA(strip, WM_LBUTTONUP, 0, MAKELPARAM(i * w + w / 2, (r.bottom - r.top) / 2));
}

HWND TreeOf(HWND page) { return FindWindowExA(page, nullptr, "SysTreeView32", nullptr); }

HTREEITEM Next(HWND tree, HTREEITEM item, UINT how)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item), SMTO_NORMAL, ScaledDeadline(5000),
                        &result);
    return reinterpret_cast<HTREEITEM>(result);
}

int ItemCount(HWND tree)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(tree, TVM_GETCOUNT, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &result);
    return static_cast<int>(result);
}

void Choose(HWND tree, HTREEITEM item)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), SMTO_NORMAL,
                        ScaledDeadline(10000), &result);
}

// The first top-level item that has children.
HTREEITEM FirstNode(HWND tree)
{
    for (HTREEITEM item = Next(tree, nullptr, TVGN_ROOT); item; item = Next(tree, item, TVGN_NEXT))
        if (Next(tree, item, TVGN_CHILD)) return item;
    return nullptr;
}

HWND ActiveChild(HWND frame)
{
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    DWORD_PTR active = 0;
    if (client) SendMessageTimeoutA(client, WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &active);
    return reinterpret_cast<HWND>(active);
}

struct PageSearch {
    HWND found = nullptr;
};

BOOL CALLBACK FindStandIn(HWND window, LPARAM data)
{
    if (GetDlgCtrlID(window) == kStandInPageId) {
        reinterpret_cast<PageSearch*>(data)->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND StandInPageIn(HWND window)
{
    PageSearch search;
    EnumChildWindows(window, FindStandIn, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct AddressSearch {
    std::string prefix;
    std::string found;
};

BOOL CALLBACK FindAddress(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<AddressSearch*>(data);
    const std::string text = TextOf(window);
    if (text.rfind(search->prefix, 0) != 0) return TRUE;
    search->found = text;
    return FALSE;
}

// The text of the first window under window that begins with prefix (a web pane is named after its address).
std::string AddressIn(HWND window, const std::string& prefix)
{
    AddressSearch search{prefix, std::string()};
    if (window) EnumChildWindows(window, FindAddress, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Every item of a tree of the client in tree order, its text with the text of the top-level item it sits under
// (its own for a top-level item): TVM_GETITEM in the client's memory.
std::vector<std::pair<std::string, std::string>> ItemsWithGroups(DWORD pid, HWND tree)
{
    std::vector<std::pair<std::string, std::string>> items;
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return items;
    constexpr size_t kRoom = 256;
    auto* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, sizeof(TVITEMA) + kRoom, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    struct Pending {
        HTREEITEM item;
        std::string group;  // empty for a top-level item
    };
    std::vector<Pending> pending;
    for (HTREEITEM item = Next(tree, nullptr, TVGN_ROOT); item; item = Next(tree, item, TVGN_NEXT))
        pending.push_back({item, std::string()});
    std::reverse(pending.begin(), pending.end());
    while (remote && !pending.empty()) {
        const Pending at = pending.back();
        pending.pop_back();
        TVITEMA asked = {};
        asked.mask = TVIF_TEXT;
        asked.hItem = at.item;
        asked.pszText = remote + sizeof(TVITEMA);
        asked.cchTextMax = kRoom;
        char text[kRoom] = {};
        SIZE_T moved = 0;
        DWORD_PTR done = 0;
        if (WriteProcessMemory(process, remote, &asked, sizeof asked, &moved) &&
            SendMessageTimeoutA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL,
                                ScaledDeadline(5000), &done) &&
            ReadProcessMemory(process, remote + sizeof(TVITEMA), text, kRoom - 1, &moved))
            items.push_back({text, at.group.empty() ? std::string(text) : at.group});
        const std::string group = at.group.empty() ? std::string(text) : at.group;
        std::vector<Pending> children;
        for (HTREEITEM child = Next(tree, at.item, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
            children.push_back({child, group});
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return items;
}

// The texts of every item of a tree of the client, in tree order.
std::vector<std::string> ItemTexts(DWORD pid, HWND tree)
{
    std::vector<std::string> texts;
    for (const auto& item : ItemsWithGroups(pid, tree)) texts.push_back(item.first);
    return texts;
}

// The groups (top-level items) under which a tree of the client lists an item of this text.
std::vector<std::string> GroupsOf(DWORD pid, HWND tree, const std::string& text)
{
    std::vector<std::string> groups;
    for (const auto& item : ItemsWithGroups(pid, tree))
        if (item.first == text && item.second != text) groups.push_back(item.second);
    return groups;
}

bool Lists(const std::vector<std::string>& texts, const std::string& name)
{
    for (const std::string& text : texts)
        if (text.find(name) != std::string::npos) return true;
    return false;
}

bool Shot(HWND frame, const char* name)
{
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return PumpUntil([&] { return Painted(frame); }, 30000) && CaptureWindow(frame, name);
}

}  // namespace

TEST(TreeBarInTheClient, PanesFilledLeavesChosenAndAssistPages)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("tree_bar_client", quotehost::Switches())) << online.error;
    std::string cfg = ReadText(online.home + "connect.cfg");
    const size_t other = cfg.find("[Other]\r\n");
    ASSERT_NE(other, std::string::npos);
    cfg.insert(other + 9, "HasWebInfo=1\r\nAutoConnectIn=1\r\n");
    cfg +=
        "[INFOHOST]\r\nInfo=1\r\n"
        "[Integrity]\r\nChatAreaNum=3\r\nChatAreaStr01=论坛\r\nAreaType01=3\r\nChatURL01=http://forum.example/bbs\r\n"
        "ChatAreaStr02=地雷\r\nAreaType02=4\r\nChatAreaStr03=交易\r\nAreaType03=9\r\n";
    WriteText(online.home + "connect.cfg", cfg);
    WriteText(online.home + "webinfo.ini",
              "[root]\r\ncount=2\r\n[0]\r\ntext0=个股行情\r\nurl0=http://quote.example/q?code=xxxxxx\r\n"
              "text1=财经网站\r\nnode1=1\r\n[0*1]\r\ntext0=首页\r\nurl0=http://news.example/\r\n");
    // Two information trees: the first is the financial-news pane's, the 资讯 pane leaves it out.
    WriteText(
        online.user + "vadavid.ini",
        "[company]\r\ncompany_num=2\r\ncompanyid_01=7\r\ncompanystr_01=财经\r\ncompanyid_02=8\r\ncompanystr_02=研究\r\n"
        "[infotree_7]\r\nnode_num=3\r\nnoderid_01=1\r\nnodestr_01=要闻\r\nnoderid_02=2\r\nnodestr_02=研究\r\n"
        "noderid_03=101\r\nnodestr_03=国内\r\n"
        "[infotree_8]\r\nnode_num=2\r\nnoderid_01=1\r\nnodestr_01=晨报\r\nnoderid_02=2\r\nnodestr_02=评论\r\n");
    WriteText(
        online.user + "user.ini",
        "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nbTreeShow=1\r\nLastTreeSel=1\r\nbRestShow=1\r\nLastRestSel=0\r\n"
        "NotifyDataIntegrity=0\r\n");
    SetEnvironmentVariableA(kInfoTestSwitchVariable, "1");

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    SetEnvironmentVariableA(kInfoTestSwitchVariable, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ActiveChild(frame) != nullptr; }, 60000));

    HWND treeBar = FindControl(frame, kTreeBarId);
    HWND assistBar = FindControl(frame, kAssistBarId);
    ASSERT_NE(treeBar, nullptr);
    ASSERT_NE(assistBar, nullptr);
    // The page shown is made with the frame, the others once it has painted.
    int tabs = 0;
    EXPECT_TRUE(PumpUntil([&] { return (tabs = PageCount(treeBar)) >= 6; }, 30000)) << tabs;
    EXPECT_EQ(tabs, 6);
    const char* const titles[] = {"网站", "功能", "资讯", "股票", "指标", "财经"};
    HWND trees[6] = {};
    // The pages not shown are made once the frame has painted.
    for (int i = 0; i < 6; ++i) {
        HWND page = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (page = PageOf(treeBar, titles[i])) != nullptr; }, 30000)) << titles[i];
        trees[i] = TreeOf(page);
        ASSERT_NE(trees[i], nullptr) << titles[i];
    }
    // Every pane has its items; the information panes once the library reported its connection, the
    // column pane with the stand-in's titles under its columns.
    EXPECT_TRUE(PumpUntil([&] { return ItemCount(trees[2]) > 5 && ItemCount(trees[5]) > 20; }, 60000))
        << ItemCount(trees[2]) << " " << ItemCount(trees[5]);
    for (int i = 0; i < 6; ++i) EXPECT_GT(ItemCount(trees[i]), 0) << titles[i];
    for (int i = 0; i < 6; ++i) {
        ClickTab(treeBar, i, tabs);
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(GetParent(trees[i])) != FALSE; }, 10000)) << titles[i];
        EXPECT_TRUE(Shot(frame, (std::string("tree_bar_page_") + std::to_string(i)).c_str()));
    }

    // 股票: a category goes to the quote grid, and so does a region block.
    HWND before = ActiveChild(frame);
    ClickTab(treeBar, 3, tabs);
    HTREEITEM category = Next(trees[3], Next(trees[3], nullptr, TVGN_ROOT), TVGN_NEXT);  // 上证Ｂ股
    Choose(trees[3], category);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(ActiveChild(frame)).find("上证Ｂ股") != std::string::npos; }, 30000))
        << TextOf(ActiveChild(frame));
    EXPECT_TRUE(Shot(frame, "tree_bar_category"));
    HTREEITEM regions = Next(trees[3], nullptr, TVGN_ROOT);
    for (int i = 0; i < 18 && regions; ++i)
        regions = Next(trees[3], regions, TVGN_NEXT);  // after the 18 categories: 地区分类板块
    ASSERT_NE(regions, nullptr);
    Choose(trees[3], Next(trees[3], regions, TVGN_CHILD));
    EXPECT_TRUE(
        PumpUntil([&] { return TextOf(ActiveChild(frame)).find(kRegions[0].name) != std::string::npos; }, 30000))
        << TextOf(ActiveChild(frame));
    before = ActiveChild(frame);

    // 功能: a chart function opens its chart.
    ClickTab(treeBar, 1, tabs);
    HTREEITEM group = FirstNode(trees[1]);
    ASSERT_NE(group, nullptr);
    Choose(trees[1], Next(trees[1], group, TVGN_CHILD));
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild(frame) != before; }, 30000)) << "no chart opened";
    HWND chart = ActiveChild(frame);
    EXPECT_TRUE(Shot(frame, "tree_bar_function"));

    // 指标: a formula goes to the chart.
    ClickTab(treeBar, 4, tabs);
    HTREEITEM formulas = FirstNode(trees[4]);
    ASSERT_NE(formulas, nullptr);
    Choose(trees[4], Next(trees[4], formulas, TVGN_CHILD));
    EXPECT_TRUE(Shot(frame, "tree_bar_formula"));
    EXPECT_NE(chart, nullptr);

    // 资讯: the tools come first, then the second tree "研究资讯" (the first is the 财经 pane's); its column 评论
    // opens the financial news on 208.
    ClickTab(treeBar, 2, tabs);
    HTREEITEM infoTree = Next(trees[2], Next(trees[2], nullptr, TVGN_ROOT), TVGN_NEXT);
    ASSERT_NE(infoTree, nullptr);
    HTREEITEM comment = Next(trees[2], Next(trees[2], infoTree, TVGN_CHILD), TVGN_NEXT);
    ASSERT_NE(comment, nullptr);
    Choose(trees[2], comment);
    HWND standIn = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] { return (standIn = StandInPageIn(frame)) != nullptr && TextOf(standIn) == "资讯页 208"; }, 30000))
        << (standIn ? TextOf(standIn) : "no financial-news page");
    EXPECT_TRUE(Shot(frame, "tree_bar_information"));

    // 财经: a title under 要闻 shows in the financial news.
    ClickTab(treeBar, 5, tabs);
    HTREEITEM news = Next(trees[5], nullptr, TVGN_ROOT);
    HTREEITEM title = Next(trees[5], Next(trees[5], news, TVGN_CHILD), TVGN_NEXT);
    ASSERT_NE(title, nullptr);
    Choose(trees[5], title);
    EXPECT_TRUE(PumpUntil(
        [&] { return (standIn = StandInPageIn(frame)) != nullptr && TextOf(standIn).rfind("资讯文章 ", 0) == 0; },
        30000))
        << (standIn ? TextOf(standIn) : "no financial-news page");
    EXPECT_TRUE(Shot(frame, "tree_bar_title"));

    // 网站: the link with the code marker opens the web view at the current stock's address.
    ClickTab(treeBar, 0, tabs);
    Choose(trees[0], Next(trees[0], nullptr, TVGN_ROOT));
    EXPECT_TRUE(PumpUntil([&] { return TextOf(ActiveChild(frame)).find("网站资讯") != std::string::npos; }, 30000))
        << TextOf(ActiveChild(frame));
    // Its page is the link with the web stock's code in place of the marker.
    const std::string link = "http://quote.example/q?code=";
    std::string webAddress;
    EXPECT_TRUE(PumpUntil([&] { return !(webAddress = AddressIn(ActiveChild(frame), link)).empty(); }, 30000))
        << "the web view shows no address";
    const std::string code = webAddress.substr(std::min(webAddress.size(), link.size()));
    EXPECT_EQ(code.size(), 6u) << webAddress;
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << webAddress;
    EXPECT_TRUE(Shot(frame, "tree_bar_web_link"));

    // 功能 ".401 历史行情报表" opens the report view; a category chosen then goes to the report.
    ClickTab(treeBar, 1, tabs);
    HTREEITEM reports = Next(trees[1], nullptr, TVGN_ROOT);
    for (int i = 0; i < 3 && reports; ++i)
        reports = Next(trees[1], reports, TVGN_NEXT);  // 大盘分析, 报价分析, 技术分析, 报表分析
    ASSERT_NE(reports, nullptr);
    HWND web = ActiveChild(frame);
    Choose(trees[1], Next(trees[1], Next(trees[1], reports, TVGN_CHILD), TVGN_NEXT));
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild(frame) != web; }, 30000)) << "no report opened";
    HWND report = ActiveChild(frame);
    ClickTab(treeBar, 3, tabs);
    Choose(trees[3],
           Next(trees[3], Next(trees[3], Next(trees[3], nullptr, TVGN_ROOT), TVGN_NEXT), TVGN_NEXT));  // 深证Ａ股
    EXPECT_TRUE(PumpUntil([&] { return TextOf(report).find("深证Ａ股") != std::string::npos; }, 30000))
        << TextOf(report);
    EXPECT_EQ(ActiveChild(frame), report) << TextOf(ActiveChild(frame));
    EXPECT_TRUE(Shot(frame, "tree_bar_report_category"));

    // The assist area: the coloured forum page (shown at start), the information page, and the trading
    // page's refusal of a flash buy of an index (stock 1 is the index 399006).
    const int assistTabs = PageCount(assistBar);
    EXPECT_EQ(assistTabs, 3);
    ClickTab(assistBar, 0, assistTabs);
    HWND forum = PageOf(assistBar, "论坛");
    ASSERT_NE(forum, nullptr);
    HWND browser = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (browser = GetDlgItem(forum, 633)) != nullptr; }, 30000))
        << "no web page on 论坛";
    EXPECT_TRUE(browser && IsWindowVisible(browser));
    // The fallback pane is named after its address: the configured one with the scheme's colours and the
    // check value.
    std::string address;
    EXPECT_TRUE(
        PumpUntil([&] { return browser && (address = TextOf(browser)).find("&crc=") != std::string::npos; }, 30000))
        << address;
    EXPECT_EQ(address.rfind("http://forum.example/bbs?fcolor=", 0), 0u) << address;
    for (const char* key : {"&bcolor=", "&linecolor=", "&linkcolor=", "&activecolor=", "&visitedcolor="})
        EXPECT_NE(address.find(key), std::string::npos) << key << " in " << address;
    EXPECT_EQ(address.find("=0&"), std::string::npos) << address;
    EXPECT_TRUE(Shot(frame, "assist_forum"));
    ClickTab(assistBar, 1, assistTabs);
    HWND mine = PageOf(assistBar, "地雷");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(PumpUntil(
        [&] {
            HWND drawn = GetDlgItem(mine, kStandInPageId);
            return drawn && TextOf(drawn).rfind("资讯区1", 0) == 0;
        },
        30000));
    EXPECT_TRUE(Shot(frame, "assist_information"));
    PostMessageA(assistBar, kAssistBuy, 0, -1);
    HWND box = ExpectWindow(pid, WindowIs::MessageBoxSaying("指数不能闪电买入"));
    ASSERT_NE(box, nullptr) << "no refusal";
    EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), "指数不能闪电买入");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ExpectClosed(box));

    online.host.Stop();
    WSACleanup();
}

// A forum page that goes to a registration address hands the name to the frame: it is stored as the login
// name, and the frame asks whether to log in again with it (Cancel stays). The page's configured address
// stands in for a link of the page: the query of colours goes behind it and is part of the name, as
// everything behind the prefix is.
TEST(TreeBarInTheClient, ARegistrationAddressReachesTheFrame)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("tree_bar_register", quotehost::Switches())) << online.error;
    WriteText(online.home + "connect.cfg", ReadText(online.home + "connect.cfg") +
                                               "[Integrity]\r\nChatAreaNum=1\r\nChatAreaStr01="
                                               "论坛\r\nAreaType01=3\r\nChatURL01=http://cmd/NEWNAME/li4\r\n");
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nbRestShow=1\r\n");

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();

    // The question (a box the host's notice may have put up beside it is answered at the close).
    const std::string question = "注册用户成功,\n是否重新进入系统,以新注册的用户名登录?";
    HWND box = ExpectWindow(pid, WindowIs::MessageBoxSaying("注册用户成功"), 60000);
    ASSERT_NE(box, nullptr) << "the frame asked nothing";
    EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), question);
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ExpectClosed(box));
    const std::string saved = ReadText(online.home + "connect.cfg");
    EXPECT_NE(saved.find("UserName=LI4?FCOLOR="), std::string::npos) << saved;

    // Cancel keeps the client running; it keeps the new login type at its close.
    EXPECT_TRUE(IsWindow(frame));
    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    EXPECT_NE(ReadText(online.user + "user.ini").find("LastLoginType=1"), std::string::npos);
    online.host.Stop();
    WSACleanup();
}

// A formula changed in 公式管理器 shows changed in the 指标 page once the manager closes.
TEST(TreeBarInTheClient, AFormulaChangedInTheManagerShowsInTheFormulaPage)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("tree_bar_formula", quotehost::Switches())) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nbTreeShow=1\r\n");

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND treeBar = FindControl(frame, kTreeBarId);
    ASSERT_NE(treeBar, nullptr);
    HWND page = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (page = PageOf(treeBar, "指标")) != nullptr; }, 30000));
    HWND tree = TreeOf(page);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount(tree) > 0; }, 30000));
    const std::string description = "改过的说明";
    std::vector<std::string> texts = ItemTexts(pid, tree);
    ASSERT_TRUE(Lists(texts, "MACD")) << "the 指标 page lists no MACD: " << texts.size() << " items read";
    ASSERT_FALSE(Lists(texts, description));

    // 公式管理器 opens on the first indicator; 修改 opens it in the editor, which takes a new description; OK
    // stores it; the manager closes.
    PostMessageA(frame, WM_COMMAND, 33031, 0);
    HWND manager = WaitForProcessWindow(pid, "#32770", 60000, "公式管理器");
    ASSERT_NE(manager, nullptr) << "33031 opened no formula manager";
    PostMessageA(manager, WM_COMMAND, IDC_EDIT, 0);
    HWND editor = WaitForProcessWindow(pid, "#32770", 30000, "公式编辑器");
    ASSERT_NE(editor, nullptr) << "修改 opened no formula editor";
    SetWindowTextA(GetDlgItem(editor, IDC_DESC), description.c_str());
    PostMessageA(editor, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); }, 30000)) << "the editor refused the formula";
    PostMessageA(manager, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(manager); }, 30000));

    EXPECT_TRUE(PumpUntil([&] { return Lists(ItemTexts(pid, tree), description); }, 20000))
        << "the 指标 page shows the formula's old description (" << ItemTexts(pid, tree).size() << " items)";
    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
}

// Each indicator is listed in the 指标 page under the group its formula file names: the program's own, one the
// user filed under 能量型 in the user's formula file, and one new in the formula editor, which files it under
// 其他类型.
TEST(TreeBarInTheClient, TheFormulaPageListsEachIndicatorUnderItsOwnGroup)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("tree_bar_groups", quotehost::Switches())) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nbTreeShow=1\r\n");
    WriteText(online.user + "UserFormula.txt", "#FORMULA\r\nKIND=0\r\nNAME=YHNL\r\nDESC=用户能量\r\nCATEGORY=3\r\n"
                                               "SOURCE:\r\nX:SUM(V,5);\r\n#END\r\n");

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND treeBar = FindControl(frame, kTreeBarId);
    ASSERT_NE(treeBar, nullptr);
    HWND page = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (page = PageOf(treeBar, "指标")) != nullptr; }, 30000));
    HWND tree = TreeOf(page);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount(tree) > 0; }, 30000));

    struct Filed {
        const char* item;
        const char* group;
    };
    const Filed cases[] = {
        {"RSI 相对强弱指标", "超买超卖型"},
        {"MACD 平滑异同平均线", "趋向型"},
        {"BRAR 情绪指标", "能量型"},
        {"VOL 成交量", "成交量型"},
        {"MA 均线", "均线型"},
        {"KLINE K线与标记", "图表型"},
        {"BOLL 布林线", "路径型"},
        {"SAR 抛物转向", "停损型"},
        {"ZXNH 走势转折点", "其他类型"},
        {"YHNL 用户能量", "能量型"},
    };
    for (const Filed& c : cases) EXPECT_EQ(GroupsOf(pid, tree, c.item), std::vector<std::string>{c.group}) << c.item;

    // 公式管理器 opens on the first indicator; 新建 opens the editor on a new indicator; OK stores it.
    const std::string fresh = "YHXZ 用户新指标";
    ASSERT_TRUE(GroupsOf(pid, tree, fresh).empty());
    PostMessageA(frame, WM_COMMAND, 33031, 0);
    HWND manager = WaitForProcessWindow(pid, "#32770", 60000, "公式管理器");
    ASSERT_NE(manager, nullptr) << "33031 opened no formula manager";
    PostMessageA(manager, WM_COMMAND, IDC_NEW, 0);
    HWND editor = WaitForProcessWindow(pid, "#32770", 30000, "公式编辑器");
    ASSERT_NE(editor, nullptr) << "新建 opened no formula editor";
    SetWindowTextA(GetDlgItem(editor, IDC_NAME), "YHXZ");
    SetWindowTextA(GetDlgItem(editor, IDC_DESC), "用户新指标");
    SetWindowTextA(GetDlgItem(editor, IDC_SOURCE), "X:MA(C,5);");
    PostMessageA(editor, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); }, 30000)) << "the editor refused the formula";
    PostMessageA(manager, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(manager); }, 30000));

    EXPECT_TRUE(PumpUntil([&] { return Lists(ItemTexts(pid, tree), fresh); }, 20000))
        << "the 指标 page does not list the new indicator (" << ItemTexts(pid, tree).size() << " items)";
    EXPECT_EQ(GroupsOf(pid, tree, fresh), std::vector<std::string>{"其他类型"});
    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
}

// The panes of the function-tree bar and the assist-area pages over test hosts: the category tree's empty
// user-block node, the information tree's tools, addresses and columns, and the assist pages' coloured
// query, command addresses, form filling through a fake document, information-library page and the
// trading page's refused flash order.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/browser.h"
#include "info/assist_wnd.h"
#include "info/tree_bar_panes.h"
#include "libs/Infodesk/infodesk.h"
#include "tests/core/key_wizard_test_util.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"

namespace {

// One object stands in for the shell, the block source and the information source, so the tests
// pass it twice to a pane's constructor. The public fields are the script: a test fills blocks or
// input before the pane builds its tree, and afterwards reads choices, searches and webAddress to
// see what the pane reported.
class BarPanesHost final : public info::ITreePaneHost, public info::IBlockTreeSource, public info::IInfoPaneSource {
public:
    KeyWizardSources sources;
    RecordingShell shell;
    // The source and data of each choice in the order sent, so back() is the latest one.
    std::vector<std::pair<int, int32_t>> choices;
    info::BlockNames blocks;
    info::InfoTreePaneInput input;
    std::string webAddress;
    bool searchOk = true;
    int searches = 0;

    const KeyWizardSources& GetKeyWizardSources() override { return sources; }
    IKeyWizardShell& GetKeyWizardShell() override { return shell; }
    POINT GetKeyWizardAnchor() override { return {400, 400}; }
    void SendTreeChoice(int source, int32_t data) override { choices.emplace_back(source, data); }
    COLORREF SchemeColor(int) override { return RGB(0, 0, 0); }
    info::BlockNames Blocks() override { return blocks; }
    info::InfoTreePaneInput InfoPaneInput() override { return input; }
    bool ExpandAllTrees() override { return true; }
    // The code 991 is written even when searchOk makes the call return false. A pane that went by
    // the data instead of the return value would therefore send a choice after Cancel, and the
    // test would notice.
    bool RunRecentSearches(CWnd*, int32_t* data) override
    {
        ++searches;
        *data = 991;
        return searchOk;
    }
    void SetWebAddress(const std::string& address) override { webAddress = address; }
};

class BarPanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so the bodies can use
        // parent without checking it. The window is visible because one of the assist tests waits
        // for it to be painted and captures it.
        ASSERT_TRUE(parent.CreateEx(0, FwRegisterWndClass(0), "panes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300,
                                    400, nullptr, nullptr));
    }
    // Runs after the test body has ended, so the tree panes, which are locals of the bodies, are
    // gone before their parent window.
    void TearDown() override { parent.DestroyWindow(); }

    // The item of the tree whose text is the given one, searched depth first.
    static HTREEITEM FindItem(CTreeCtrl& tree, HTREEITEM from, const std::string& text)
    {
        // Walks the given item and its later siblings, descending into the children of each before
        // moving on. Starting at the root item therefore covers the whole tree, and a null start,
        // as for a leaf's children, ends at once with nullptr. The whole text must match, and of
        // equal texts the first in depth-first order wins.
        for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
            if (std::string(static_cast<const char*>(tree.GetItemText(item))) == text) return item;
            if (HTREEITEM found = FindItem(tree, tree.GetChildItem(item), text)) return found;
        }
        return nullptr;
    }

    CWnd parent;
    BarPanesHost host;
};

}  // namespace

TEST_F(BarPanesTest, TheEmptyUserBlockNodeSendsTenThousand)
{
    // One region and no user blocks: the user-block node must still be there, but as a leaf.
    host.blocks.regions = {"北京"};
    info::CGpTree pane(host, host);
    ASSERT_TRUE(pane.CreatePane(&parent, 1, CRect(0, 0, 280, 360)));
    HTREEITEM user = FindItem(pane.Tree(), pane.Tree().GetRootItem(), "用户定义板块");
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(pane.Tree().ItemHasChildren(user));
    pane.Tree().SelectItem(user);
    // Exactly one choice also shows that building the tree reported nothing by itself; the
    // assertion guards the index on the next line.
    ASSERT_EQ(host.choices.size(), 1u);
    EXPECT_EQ(host.choices[0], std::make_pair(1, info::kNoUserBlocksData));
    pane.Tree().SelectItem(FindItem(pane.Tree(), pane.Tree().GetRootItem(), "北京"));
    // The first region reports 0x20000, while the first user block further down reports 0x10000,
    // so the two kinds of block stay apart in the data although both come from source 1.
    EXPECT_EQ(host.choices.back(), std::make_pair(1, int32_t(0x20000)));

    // Blocks made later appear when the pane builds itself again.
    host.blocks.userBlocks = {"我的板块"};
    // The host's blocks changed after creation, and the pane shows them once it is refilled. The
    // items are looked up again afterwards rather than kept from the earlier tree.
    pane.Refill();
    HTREEITEM block = FindItem(pane.Tree(), pane.Tree().GetRootItem(), "我的板块");
    ASSERT_NE(block, nullptr);
    pane.Tree().SelectItem(block);
    EXPECT_EQ(host.choices.back(), std::make_pair(1, int32_t(0x10000)));
}

TEST_F(BarPanesTest, InformationTreesToolsAndBulletins)
{
    host.input.trees = {{7, "财经"}, {9, "泽汇研究"}};
    host.input.userLevel = 5;
    host.input.bulletinSources = {"交易所公告", "一个名字很长很长很长的公告来源"};
    // The callback is given the position of a tree in the list, not its code: the nodes for 0 end
    // up under the tree with code 7.
    host.input.nodes = [](int t) {
        if (t == 0)
            return std::vector<info::InfoNode>{
                {1, "要闻", "", ""}, {2, "网页", "http://w.example/", ""}, {101, "国内", "", ""}};
        return std::vector<info::InfoNode>{{3, "晨报", "", ""}};
    };
    // Offline the pane fills at creation.
    info::CZxTree pane(host, host, true);
    ASSERT_TRUE(pane.CreatePane(&parent, 2, CRect(0, 0, 280, 360)));
    CTreeCtrl& tree = pane.Tree();
    // A tree named after the edition puts the tools after the trees; short names get "资讯".
    HTREEITEM first = tree.GetRootItem();
    EXPECT_EQ(std::string(static_cast<const char*>(tree.GetItemText(first))), "财经资讯");
    EXPECT_NE(FindItem(tree, first, "泽汇研究资讯"), nullptr);
    // The two trees are the first two root items, so the tools are expected as the third.
    HTREEITEM tools = tree.GetNextSiblingItem(tree.GetNextSiblingItem(first));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(tree.GetItemText(tools))), "资讯工具");
    EXPECT_NE(FindItem(tree, first, "发表资讯"), nullptr);
    EXPECT_NE(FindItem(tree, first, "交易所公告"), nullptr);
    EXPECT_NE(FindItem(tree, first, "主站文件服务"), nullptr);
    EXPECT_EQ(FindItem(tree, first, "一个名字很长很长很长的公告来源"), nullptr);  // cut to 18 bytes
    // The text that is left has nine characters of two bytes each, 18 bytes, so the cut falls
    // between two characters.
    EXPECT_NE(FindItem(tree, first, "一个名字很长很长很"), nullptr);

    // A column goes to the financial news by its code; an address becomes the web address.
    tree.SelectItem(FindItem(tree, first, "国内"));
    ASSERT_EQ(host.choices.size(), 1u);
    // The data joins the tree's code and the column's: tree 7 and column 101 give 7 + 100 * 101 =
    // 10107.
    EXPECT_EQ(host.choices[0], std::make_pair(4, int32_t(7 + 100 * 101)));
    tree.SelectItem(FindItem(tree, first, "网页"));
    // For a node with an address the data is -1 and the node's own code 2 is not sent; the address
    // travels separately through SetWebAddress.
    EXPECT_EQ(host.choices.back(), std::make_pair(5, int32_t(-1)));
    EXPECT_EQ(host.webAddress, "http://w.example/");
    tree.SelectItem(FindItem(tree, first, "主站文件服务"));
    EXPECT_EQ(host.choices.back(), std::make_pair(4, int32_t(962)));
    // The recent searches: Cancel ends the choice, OK goes on with the dialog's code.
    host.searchOk = false;
    // The count is taken before the selection, because a cancelled dialog has to leave the list of
    // choices as it was.
    const size_t before = host.choices.size();
    tree.SelectItem(FindItem(tree, first, "最近检索设置"));
    EXPECT_EQ(host.searches, 1);
    EXPECT_EQ(host.choices.size(), before);
    host.searchOk = true;
    // A tree control reports a selection when it changes, so another item is selected first;
    // selecting the same item twice in a row would not run the dialog again. This step may add a
    // choice of its own, which is why the next check reads back().
    tree.SelectItem(first);
    tree.SelectItem(FindItem(tree, first, "最近检索设置"));
    EXPECT_EQ(host.choices.back(), std::make_pair(4, int32_t(991)));

    // Without the edition's tree the tools come first; a low level is offered no publishing.
    host.input.trees = {{7, "财经"}};
    host.input.userLevel = 2;
    // SendMessage returns after the pane has handled the refill, so the tree can be examined at
    // once. The root is fetched anew below, since the item held in first belongs to the earlier
    // tree.
    pane.SendMessage(info::UM_INFO_TREE_REFILL, 0, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(tree.GetItemText(tree.GetRootItem()))), "资讯工具");
    EXPECT_EQ(FindItem(tree, tree.GetRootItem(), "发表资讯"), nullptr);
}

namespace {

class TestAssistHost final : public info::IAssistPageHost {
public:
    std::vector<info::AssistPageConfig> pages;
    bool guest = false;
    bool offline = false;
    std::vector<std::pair<int, std::string>> opened;
    std::vector<std::string> registered;
    std::vector<std::string> errors;
    std::string folder;

    // Hands out a pointer into pages, so what a page writes to its configuration can be read back
    // by the test, as with the filled-in address. An index outside the list, negative ones
    // included, gives nullptr.
    info::AssistPageConfig* AssistPage(int index) override
    {
        return index >= 0 && index < static_cast<int>(pages.size()) ? &pages[static_cast<size_t>(index)] : nullptr;
    }
    std::string FillPlaceholders(const std::string& address) override
    {
        std::string out = address;
        const size_t at = out.find("zex_username");
        // Replaces the 12 characters of the placeholder, at its first occurrence.
        if (at != std::string::npos) out.replace(at, 12, "zhang");
        return out;
    }
    bool ShownAtStart() override { return false; }
    bool GuestLogin() override { return guest; }
    bool DialogRegister() override { return true; }
    bool Offline() override { return offline; }
    std::string UserName() override { return "zhang"; }
    std::string TypedPassword() override { return "secret"; }
    std::string CheckText() override { return "acc+zhang+3+1"; }
    // Each index but 0 gives its own number, 0x100 plus the index, so a colour in an address tells
    // which scheme entry it came from: 265 is 256 + 9, 274 is 256 + 18. Index 0 gives plain 0, for
    // the case where the page must send 1 instead.
    uint32_t SchemeColor(int index) override { return index == 0 ? 0u : 0x100u + static_cast<uint32_t>(index); }
    std::string UserFolder() override { return folder; }
    void OpenStock(int market, const std::string& code) override { opened.emplace_back(market, code); }
    void RegisterOk(const std::string& name) override { registered.push_back(name); }
    void RunKeyWizard(CWnd&, char) override {}
    // Stock 5 is the index of these tests; the orders sent with 5, -5 and -6 depend on it.
    bool IsIndexStock(int index) override { return index == 5; }
    void ShowError(const char* text) override { errors.push_back(text); }
};

// A form without a browser: elements says which fields exist and of what type, while values and
// submitted record what the page did to them.
class FormDocument : public info::IWebDocument {
public:
    std::map<std::string, Element> elements;
    std::map<std::string, std::string> values;
    std::vector<std::string> submitted;
    Element Find(const std::string& name) override
    {
        // A name the test did not list counts as missing, which is how a form lacking a field is
        // set up.
        const auto found = elements.find(name);
        return found == elements.end() ? Element::kMissing : found->second;
    }
    void SetValue(const std::string& name, const std::string& value) override { values[name] = value; }
    void Submit(const std::string& form) override { submitted.push_back(form); }
    // The prefix keeps this way of submitting apart from Submit in the one list.
    void SubmitButtonForm(const std::string& button) override { submitted.push_back("button:" + button); }
    Element ActiveElement() override { return Element::kMissing; }
};

// Puts a test's own document in place of the browser's. The pointer has to be set before the page
// loads; while it is null the page is told there is no document.
class DocumentAssisWnd : public info::CAssisWnd {
public:
    using CAssisWnd::CAssisWnd;
    info::IWebDocument* PageDocument() override { return document; }
    info::IWebDocument* document = nullptr;
};

// A navigation as the browser reports it: the page's answer whether it is cancelled.
bool Navigate(info::CAssisWnd& page, const char* url)
{
    // Zeroed, so cancel starts as FALSE and a TRUE afterwards is the page's doing. The structure
    // can live on the stack because SendMessage returns after the page has handled it. The page
    // needs its browser by now, so it must have been loaded first.
    FwBrowserNotify event = {};
    event.hdr.hwndFrom = page.Browser()->m_hWnd;
    event.hdr.idFrom = info::kAssistBrowserId;
    event.hdr.code = FW_BN_BEFORENAVIGATE2;
    event.url = url;
    page.SendMessage(WM_NOTIFY, info::kAssistBrowserId, reinterpret_cast<LPARAM>(&event));
    return event.cancel != FALSE;
}

std::string Location(info::CAssisWnd& page) { return static_cast<const char*>(page.Browser()->GetLocationURL()); }

class AssistPageTest : public BarPanesTest {
protected:
    void SetUp() override
    {
        BarPanesTest::SetUp();
        // Chosen before a page creates its browser, so the pages run on the framework's fallback
        // and not on an installed browser.
        CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
        // The page numbers run on across the tests of one process. Without the restart the first
        // page of a later test would not get number 0 and would look up the wrong entry of
        // assist.pages.
        info::CAssisWnd::RestartPageNumbers();
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof temp, temp);
        // The system returns the temporary folder with a closing backslash, so file names are
        // appended to it directly.
        assist.folder = temp;
    }
    // Makes the pages of the host's configuration in order, as the assist bar does.
    void MakePages()
    {
        for (size_t i = 0; i < assist.pages.size(); ++i) {
            // A page takes its number from the order of creation, so window i belongs to
            // configuration i. The objects are held by pointer and keep their addresses while the
            // vector grows.
            windows.push_back(std::make_unique<DocumentAssisWnd>(assist));
            ASSERT_TRUE(windows.back()->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 200), &parent, 0));
        }
    }
    void TearDown() override
    {
        // The pages are children of parent, so they go before the base class destroys it.
        windows.clear();
        BarPanesTest::TearDown();
    }

    TestAssistHost assist;
    std::vector<std::unique_ptr<DocumentAssisWnd>> windows;
};

}  // namespace

TEST_F(AssistPageTest, ColouredQueryAndCommandAddresses)
{
    assist.pages = {{"论坛", 3, false, "http://forum.example/u=zex_username", {}},
                    {"网页", 0, true, "http://a.example/", {}}};
    MakePages();
    info::CAssisWnd& coloured = *windows[0];
    EXPECT_EQ(coloured.PageIndex(), 0);
    EXPECT_EQ(windows[1]->PageIndex(), 1);
    // The page has written the address with the name filled in back into the host's configuration.
    EXPECT_EQ(assist.pages[0].address, "http://forum.example/u=zhang");
    EXPECT_EQ(coloured.Browser(), nullptr);
    coloured.SendMessage(info::UM_ASSIST_SHOW, 0, 0);
    ASSERT_NE(coloured.Browser(), nullptr);
    // Both pages cover the same rectangle, so the second is hidden while the first is captured.
    windows[1]->ShowWindow(SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return Painted(parent.m_hWnd); }));
    EXPECT_TRUE(CaptureWindow(parent.m_hWnd, "assist_page_coloured"));
    windows[1]->ShowWindow(SW_SHOW);
    // Colours 9, 0, 1, 18, 3, 18; the background 0 goes as 1; the check value last.
    const std::string query = Location(coloured);
    // Searching backwards from position 0 tests whether the text starts with this prefix; the
    // check value after crc= is left open.
    EXPECT_EQ(query.rfind("http://forum.example/u=zhang?fcolor=265&bcolor=1&linecolor=257&linkcolor=274&activecolor=259"
                          "&visitedcolor=274&crc=",
                          0),
              0u)
        << query;
    // A second show does nothing; the kind-0 page loads when its tab is chosen.
    coloured.SendMessage(info::UM_ASSIST_SHOW, 0, 0);
    EXPECT_EQ(Location(coloured), query);
    windows[1]->SendMessage(info::UM_ASSIST_SHOW, 0, 0);
    EXPECT_EQ(windows[1]->Browser(), nullptr);
    windows[1]->SendMessage(info::UM_ASSIST_ACTIVATED, 0, 0);
    ASSERT_NE(windows[1]->Browser(), nullptr);
    EXPECT_EQ(Location(*windows[1]), "http://a.example/");

    // Command addresses, in any case: a stock, five characters (cancelled, nothing), a new name.
    EXPECT_TRUE(Navigate(coloured, "http://cmd/1600000"));
    ASSERT_EQ(assist.opened.size(), 1u);
    // The first digit of 1600000 is the market, the six after it the code.
    EXPECT_EQ(assist.opened[0], std::make_pair(1, std::string("600000")));
    EXPECT_TRUE(Navigate(coloured, "HTTP://CMD/16000"));
    EXPECT_EQ(assist.opened.size(), 1u);
    EXPECT_TRUE(Navigate(coloured, "http://cmd/NEWNAME/li4"));
    ASSERT_EQ(assist.registered.size(), 1u);
    // The name was sent as li4 and arrives in capitals.
    EXPECT_EQ(assist.registered[0], "LI4");
    EXPECT_FALSE(Navigate(coloured, "http://other.example/"));
    // A page of kind 0 looks at no address.
    EXPECT_FALSE(Navigate(*windows[1], "http://cmd/1600000"));
    EXPECT_EQ(assist.opened.size(), 1u);
}

TEST_F(AssistPageTest, OfflineAndGuestPagesAreLocalMessages)
{
    // Both flags are set for both pages, yet the second gets the guest text although the host is
    // offline too. The number in each file name is the page's own.
    assist.pages = {{"论坛", 3, false, "http://forum.example/", {}}, {"注册", 8, false, "http://reg.example/", {}}};
    assist.offline = true;
    assist.guest = true;
    MakePages();
    windows[0]->SendMessage(info::UM_ASSIST_SHOW, 0, 0);
    windows[1]->SendMessage(info::UM_ASSIST_SHOW, 0, 0);
    EXPECT_EQ(Location(*windows[0]), assist.folder + "tmp00.htm");
    EXPECT_EQ(Location(*windows[1]), assist.folder + "tmp01.htm");
    std::ifstream offline(assist.folder + "tmp00.htm", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string page((std::istreambuf_iterator<char>(offline)), std::istreambuf_iterator<char>());
    EXPECT_NE(page.find(info::kOfflineAssistText), std::string::npos);
    std::ifstream guest(assist.folder + "tmp01.htm", std::ios::binary);
    const std::string guestPage((std::istreambuf_iterator<char>(guest)), std::istreambuf_iterator<char>());
    EXPECT_NE(guestPage.find(info::kGuestAssistText), std::string::npos);
    ::DeleteFileA((assist.folder + "tmp00.htm").c_str());
    ::DeleteFileA((assist.folder + "tmp01.htm").c_str());
}

TEST_F(AssistPageTest, TheLoginFillsTheFormOnceTheDocumentLoaded)
{
    assist.pages = {{"登录",
                     1,
                     false,
                     "http://login.example/",
                     {{"user", "", 0}, {"pass", "", 0}, {"branch", "", 1}, {"go", "", 3}}}};
    MakePages();
    FormDocument document;
    // The branch field of the configuration is left out on purpose, so Find reports it missing
    // between the password and the button.
    document.elements = {{"user", info::IWebDocument::Element::kTextInput},
                         {"pass", info::IWebDocument::Element::kTextInput},
                         {"go", info::IWebDocument::Element::kButton}};
    // Set before the page is activated, since the loading that follows ends in the filling of the
    // form.
    windows[0]->document = &document;
    windows[0]->SendMessage(info::UM_ASSIST_ACTIVATED, 0, 0);
    ASSERT_NE(windows[0]->Browser(), nullptr);
    // The document completes from the message loop: the name and the typed password go in, the missing
    // list box stops the filling before the button.
    ASSERT_TRUE(PumpUntil([&] { return document.values.size() == 2; }));
    EXPECT_EQ(document.values["user"], "zhang");
    EXPECT_EQ(document.values["pass"], "secret");
    EXPECT_TRUE(document.submitted.empty());
}

TEST_F(AssistPageTest, LibraryPagesAndTheTradingPage)
{
    assist.pages = {{"地雷", 4, false, "", {}}, {"交易", 9, false, "", {}}};
    MakePages();
    INFO_TestSwitch(1, parent.m_hWnd, 20261211);
    windows[0]->SendMessage(info::UM_ASSIST_SHOW, 0, 0);
    HWND drawn = ::GetDlgItem(windows[0]->m_hWnd, kStandInPageId);
    ASSERT_NE(drawn, nullptr);
    char text[64] = "";
    ::GetWindowTextA(drawn, text, sizeof text);
    EXPECT_EQ(std::string(text), "资讯区1 首页");
    INFO_TestSwitch(0, nullptr, 0);

    // A flash buy of an index is refused on the trading page only; other orders have no component to go to.
    windows[0]->SendMessage(info::UM_ASSIST_BUY, 0, -5);
    // The first page gets the same message as the trading page and stays silent.
    EXPECT_TRUE(assist.errors.empty());
    windows[1]->SendMessage(info::UM_ASSIST_BUY, 0, -5);
    windows[1]->SendMessage(info::UM_ASSIST_SELL, 0, -5);
    // A positive number is an ordinary order and -6 a flash order for a stock that is no index, so
    // neither is refused. Of the four orders sent to the trading page, the two with -5 leave an
    // error.
    windows[1]->SendMessage(info::UM_ASSIST_BUY, 0, 5);
    windows[1]->SendMessage(info::UM_ASSIST_BUY, 0, -6);
    ASSERT_EQ(assist.errors.size(), 2u);
    EXPECT_EQ(assist.errors[0], "指数不能闪电买入");
    EXPECT_EQ(assist.errors[1], "指数不能闪电卖出");
}

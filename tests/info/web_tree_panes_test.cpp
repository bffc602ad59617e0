// The web view over the fallback pane (the address of WM_USER+1109, back and forward, the keys through a
// fake document) and the tree panes: a pane filled from its item list, a re-clicked leaf sent again, the
// scroll bar following the tree, and the web-link pane's addresses with the current stock's code.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/browser.h"
#include "framework/frame.h"
#include "framework/view.h"
#include "info/tree_pane_wnd.h"
#include "info/web_info_view.h"
#include "info/web_popup_dlg.h"
#include "tests/ui/modal_script.h"
#include "info/cjzx_view.h"
#include "libs/Infodesk/infodesk.h"
#include "tests/core/key_wizard_test_util.h"
#include "tests/harness/pump_until.h"

namespace {

// A page stub that reports whatever element the test puts in "active" as the one with the focus.
// Searches find nothing and writes do nothing, so the focus is the only page state that can change
// how the view treats a key.
class FocusDocument : public info::IWebDocument {
public:
    Element active = Element::kOther;
    Element Find(const std::string&) override { return Element::kMissing; }
    void SetValue(const std::string&, const std::string&) override {}
    void Submit(const std::string&) override {}
    void SubmitButtonForm(const std::string&) override {}
    Element ActiveElement() override { return active; }
};

// Holds the answers the view asks for and records what it reports. Letters are appended to
// "wizard" rather than stored, so a key sent twice would show as "aa" and fail the comparison.
class TestWebHost final : public info::IWebInfoHost {
public:
    void ViewOpened(CView&, const char* title) override { opened.push_back(title); }
    void ViewClosing(CView&) override {}
    void ViewActivated(CView&, BOOL, bool) override {}
    void RunKeyWizard(CWnd&, char first) override { wizard += first; }
    std::string WebAddress() override { return address; }
    int WebStockIndex() override { return 3; }
    int WebKeyGuy() override { return keyGuy; }

    std::vector<std::string> opened;
    std::string wizard;
    std::string address;
    int keyGuy = 0;
};

// The view with a document of the test's own: the fallback pane has none.
class DocumentWebView : public info::CIEBrowserView {
public:
    using CIEBrowserView::CIEBrowserView;
    // Null is a valid answer here and means that the view has no page document; the letters test
    // uses both states.
    info::IWebDocument* PageDocument() override { return document; }
    info::IWebDocument* document = nullptr;
};

class WebViewTest : public ::testing::Test {
protected:
    // The back end is chosen before the view's window is created, so that its browser comes up as
    // the fallback pane. The initial update is sent by hand, and by the end of this method the
    // host must have heard of exactly one opened view.
    void SetUp() override
    {
        CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
        view = new DocumentWebView(host);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "web", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 500), frame, FW_IDW_PANE_FIRST));
        frame->SetActiveView(view);
        view->SendMessage(FW_WM_INITIALUPDATE, 0, 0);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // An ASSERT in SetUp may stop before the frame exists or has a window, and TearDown still
        // runs then, hence both tests.
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    std::string Location() { return static_cast<const char*>(view->GetLocationURL()); }
    // Hands the message straight to PreTranslateMessage instead of the queue, so the result shows
    // whether the view consumed it. The browser's window is the target, as for input on its way to
    // the page; the 1 is a key repeat count of one.
    BOOL Key(UINT message, WPARAM key)
    {
        MSG msg = {view->GetBrowser().m_hWnd, message, key, 1, 0, {}};
        return view->PreTranslateMessage(&msg);
    }

    TestWebHost host;
    DocumentWebView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

}  // namespace

TEST_F(WebViewTest, GoesToTheWebAddressAndBackAndForward)
{
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], "网站资讯");
    EXPECT_EQ(view->GetCurStock(), 3);
    // The address is not part of the message: the view asks the host for it on each kUmWebInfoGo.
    // It must therefore be set before the message is sent.
    host.address = "http://one.example/600000";
    view->SendMessage(info::kUmWebInfoGo, 0, 0);
    EXPECT_TRUE(view->GetBrowser().GetSilent());
    EXPECT_EQ(Location(), host.address);
    host.address = "http://two.example/";
    view->SendMessage(info::kUmWebInfoGo, 0, 0);
    // Two addresses have been visited by now, one.example and then two.example. Back returns to
    // the first, forward to the second, and the Backspace below to the first again.
    view->SendMessage(WM_COMMAND, info::kWebInfoBack, 0);
    EXPECT_EQ(Location(), "http://one.example/600000");
    view->SendMessage(WM_COMMAND, info::kWebInfoForward, 0);
    EXPECT_EQ(Location(), "http://two.example/");
    // Backspace outside a text input goes back; with Shift it would go forward.
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_BACK));
    EXPECT_EQ(Location(), "http://one.example/600000");
    // The right and middle buttons never reach the page.
    EXPECT_TRUE(Key(WM_RBUTTONDOWN, 0));
    EXPECT_TRUE(Key(WM_MBUTTONUP, 0));
}

// A letter goes to the wizard when the focus is not in a text input and WebKeyGuy is not 2;
// otherwise it is left to the page. A missing active element counts as no text input.
TEST_F(WebViewTest, LettersGoToTheWizardUnlessATextInputHasTheFocus)
{
    FocusDocument document;
    // The view keeps a plain pointer to this local, and TearDown destroys the window after the
    // local is gone. The pointer is therefore set back to null before the test ends.
    view->document = &document;
    struct Case {
        info::IWebDocument::Element active;
        int keyGuy;
        bool toWizard;
    };
    using E = info::IWebDocument::Element;
    const Case cases[] = {{E::kOther, 0, true},
                          {E::kTextInput, 0, false},
                          {E::kOther, 2, false},
                          {E::kMissing, 1, true},
                          {E::kTextInput, 2, false}};
    for (const Case& c : cases) {
        // The host appends letters, so what an earlier case recorded has to go before the next
        // key.
        host.wizard.clear();
        document.active = c.active;
        host.keyGuy = c.keyGuy;
        const BOOL consumed = Key(WM_CHAR, 'a');
        // Consumed and sent to the wizard must go together: a letter that the wizard does not get
        // has to remain available to the page.
        EXPECT_EQ(consumed != FALSE, c.toWizard);
        EXPECT_EQ(host.wizard, c.toWizard ? "a" : "");
    }
    // Backspace inside a text input stays with the page.
    document.active = E::kTextInput;
    host.address = "http://one.example/";
    view->SendMessage(info::kUmWebInfoGo, 0, 0);
    EXPECT_FALSE(Key(WM_KEYDOWN, VK_BACK));
    EXPECT_EQ(Location(), "http://one.example/");
    // The fallback pane has no document: letters open the wizard.
    view->document = nullptr;
    // The last case left this at 2, which alone keeps letters from the wizard, as the third row of
    // the table shows.
    host.keyGuy = 0;
    host.wizard.clear();
    EXPECT_TRUE(Key(WM_CHAR, '6'));
    EXPECT_EQ(host.wizard, "6");
}

namespace {

// Implements both interfaces, so one object can be passed for both parameters of CWebTree.
// "choices" keeps each source and data pair in the order sent, which lets the tests count repeats
// as well as compare values.
class TestPaneHost final : public info::ITreePaneHost, public info::IWebTreeHost {
public:
    KeyWizardSources sources;
    RecordingShell shell;
    std::vector<std::pair<int, int32_t>> choices;
    std::string activeCode;
    std::string webCode = "000001";
    std::string webAddress;
    std::string iniPath;

    const KeyWizardSources& GetKeyWizardSources() override { return sources; }
    IKeyWizardShell& GetKeyWizardShell() override { return shell; }
    POINT GetKeyWizardAnchor() override { return {400, 400}; }
    void SendTreeChoice(int source, int32_t data) override { choices.emplace_back(source, data); }
    // Index 35 has a colour of its own, so a tree background of RGB(0, 0, 0x40) proves which
    // scheme entry the pane used.
    COLORREF SchemeColor(int index) override { return index == 35 ? RGB(0, 0, 0x40) : RGB(0xE0, 0xE0, 0xE0); }

    std::string ActiveStockCode(int* market) override
    {
        *market = 1;
        return activeCode;
    }
    std::string WebStockCode() override { return webCode; }
    // Writes the same field that WebStockCode returns, so a pane that sets the web stock reads its
    // own code back.
    void SetWebStock(const std::string& code, int) override { webCode = code; }
    void SetWebAddress(const std::string& address) override { webAddress = address; }
    std::string WebInfoPath() override { return iniPath; }
};

class TreePaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, FwRegisterWndClass(0), "panes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300,
                                    400, nullptr, nullptr));
    }
    // The panes are locals of the test bodies, so their objects are already gone when the parent
    // window is destroyed.
    void TearDown() override { parent.DestroyWindow(); }

    // A click on the item's label as the tree reports it: the cursor on the label, the click notification
    // to the pane, then the selection the tree makes.
    void ClickItem(info::CTreePane& pane, HTREEITEM item)
    {
        // TRUE asks for the rectangle of the label text alone, not the whole row; four pixels in
        // from its left edge is on the text.
        CRect r;
        ASSERT_TRUE(pane.Tree().GetItemRect(item, &r, TRUE));
        POINT screen = {r.left + 4, (r.top + r.bottom) / 2};
        pane.Tree().ClientToScreen(&screen);
        // NM_CLICK carries a bare NMHDR without a position, so the real cursor has to be on the
        // label before the notification is sent.
        ASSERT_TRUE(::SetCursorPos(screen.x, screen.y));
        NMHDR click = {pane.Tree().m_hWnd, static_cast<UINT_PTR>(::GetDlgCtrlID(pane.Tree().m_hWnd)),
                       static_cast<UINT>(NM_CLICK)};
        pane.SendMessage(WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
        // Must come after the notification. A tree reports no change when the selected item is
        // selected again, so a re-click is only noticed because the click has cleared the
        // selection first.
        pane.Tree().SelectItem(item);
    }

    CWnd parent;
    TestPaneHost host;
};

}  // namespace

TEST_F(TreePaneTest, AReClickedLeafIsSentAgain)
{
    info::CTreePane pane(host, {601, 801, 0, 2});
    ASSERT_TRUE(pane.CreatePane(&parent, 1, CRect(0, 0, 280, 360)));
    // ItemAt takes positions in this list: 0 is the first group and 1 its first child.
    const info::PaneItems items = info::FunctionTreeItems(false, {}, "", {"MA 均线"});
    pane.ShowItems(items, true);
    EXPECT_EQ(pane.Tree().GetCount(), items.size());
    EXPECT_EQ(static_cast<COLORREF>(pane.Tree().SendMessage(TVM_GETBKCOLOR)), RGB(0, 0, 0x40));
    // The first group is expanded: its first child is the second visible row.
    HTREEITEM leaf = pane.ItemAt(1);
    // Ties the list position to the visible row. Were the first group collapsed, the second
    // visible row would not be its child.
    ASSERT_EQ(GetVisibleItemByIndex(pane.Tree(), 1), leaf);
    ClickItem(pane, leaf);
    ASSERT_EQ(host.choices.size(), 1u);
    EXPECT_EQ(host.choices[0], std::make_pair(0, info::TreePair(2, 101)));
    // Selecting the selected item again tells nothing; the click before it clears the selection.
    pane.Tree().SelectItem(leaf);
    EXPECT_EQ(host.choices.size(), 1u);
    ClickItem(pane, leaf);
    ASSERT_EQ(host.choices.size(), 2u);
    EXPECT_EQ(host.choices[1], host.choices[0]);
    // A group is no leaf: choosing it sends nothing.
    pane.Tree().SelectItem(pane.ItemAt(0));
    EXPECT_EQ(host.choices.size(), 2u);

    // The scroll bar follows the tree, and a scroll-bar position brings that row to the top.
    ASSERT_TRUE(PumpUntil([&] { return pane.ScrollBar().GetBound() > 1; }));
    // Positions count visible rows from zero, so 5 brings the sixth row to the top.
    pane.SendMessage(UM_SKIN_VSCROLL, 5, 0);
    EXPECT_EQ(pane.Tree().GetFirstVisibleItem(), GetVisibleItemByIndex(pane.Tree(), 5));
    // Shows that the tree has really moved and the first group no longer heads it.
    EXPECT_NE(pane.Tree().GetFirstVisibleItem(), pane.ItemAt(0));
}

// The code replaces only the first "xxxxxx" of an address; a second one stays as it is. Selecting
// a link uses the active stock's code, while a change of the web stock uses the web stock's code.
TEST_F(TreePaneTest, WebLinksCarryTheCurrentCode)
{
    char folder[MAX_PATH];
    ::GetTempPathA(sizeof folder, folder);
    host.iniPath = std::string(folder) + "zexw_webinfo_test.ini";
    {
        // Binary mode keeps the "\r\n" as written; text mode would turn it into "\r\r\n". The
        // inner block closes the stream, so the contents are on disk before the pane is created.
        std::ofstream ini(host.iniPath, std::ios::binary);
        // Section "[0*1]" holds the children of entry 1 of section "[0]", and node1=2 matches its
        // two entries.
        ini << "[root]\r\ncount=2\r\n[0]\r\ntext0=plain\r\nurl0=http://plain.example/\r\n"
               "text1=stocks\r\nnode1=2\r\n"
               "[0*1]\r\ntext0=quote\r\nurl0=http://q.example/?c=xxxxxx&d=xxxxxx\r\ntext1=news\r\nurl1=http://"
               "n.example/\r\n";
    }
    info::CWebTree pane(host, host);
    ASSERT_TRUE(pane.CreatePane(&parent, 2, CRect(0, 0, 280, 360)));
    // Children follow their parent directly: plain is 0, stocks 1, quote 2 and news 3. Hence
    // ItemAt(2) below is the quote link.
    ASSERT_EQ(pane.Links().links.size(), 4u);
    EXPECT_EQ(pane.Tree().GetCount(), 4u);
    int image = -1, selected = -1;
    pane.Tree().GetItemImage(pane.ItemAt(2), image, selected);
    EXPECT_EQ(image, 1);

    host.activeCode = "600000";
    pane.Tree().SelectItem(pane.ItemAt(2));
    ASSERT_EQ(host.choices.size(), 1u);
    // The data is the link's position in the list, 2 for quote.
    EXPECT_EQ(host.choices[0], std::make_pair(5, int32_t(2)));
    EXPECT_EQ(host.webAddress, "http://q.example/?c=600000&d=xxxxxx");

    // A new web stock rebuilds the selected link's address.
    host.webCode = "000002";
    // activeCode is still 600000, so 000002 in the address can only have come from WebStockCode.
    // The choice sent this time carries 0 instead of the link's position.
    pane.SendMessage(info::UM_WEB_STOCK_CHANGED, 0, 0);
    EXPECT_EQ(host.webAddress, "http://q.example/?c=000002&d=xxxxxx");
    EXPECT_EQ(host.choices.back(), std::make_pair(5, int32_t(0)));
    ::DeleteFileA(host.iniPath.c_str());
}

namespace {

class TestInfoHost final : public info::IInfoTreeHost {
public:
    std::vector<info::InfoNode> nodes;
    std::string webAddress;
    std::vector<std::pair<int, std::string>> InfoTrees() override { return {{7, "财经"}}; }
    std::vector<info::InfoNode> InfoTreeNodes(int) override { return nodes; }
    // Answers the same for every file name: one entry with its own address, and a main address
    // beside it.
    info::ListFile ReadNodeListFile(const std::string&) override
    {
        info::ListFile file;
        file.mainAddress = "http://main.example/";
        file.entries = {{"entry", "http://entry.example/"}};
        return file;
    }
    // The same day is given to INFO_TestSwitch, so the library's newest titles carry the date that
    // the pane takes as current.
    int MarketDataDate() override { return kDay; }
    void SetWebAddress(const std::string& address) override { webAddress = address; }
    static constexpr int kDay = 20261211;
};

// Pumps until the condition holds, relaying the library's "SendCjzxMessage" to the pane as the main
// frame does.
bool PumpRelaying(info::CZx2Tree& pane, const std::function<bool()>& condition)
{
    // Registering the same string gives the same message number throughout a Windows session, so
    // this matches the library's own number.
    static const UINT kSendCjzx = ::RegisterWindowMessageA("SendCjzxMessage");
    // The tests name the plain parent window to the library, and that window does not know the
    // message. It has to be caught here while pumping, or the pane would never learn that titles
    // are ready.
    return PumpUntil(condition, 10000, [&](MSG& msg) {
        if (msg.message != kSendCjzx) return false;
        pane.SendMessage(info::UM_INFO_TITLES_READY, 0, 0);
        return true;
    });
}

std::string ItemText(CTreeCtrl& tree, HTREEITEM item) { return static_cast<const char*>(tree.GetItemText(item)); }

}  // namespace

TEST_F(TreePaneTest, ColumnsShowTheLibrarysTitles)
{
    TestInfoHost info;
    // Node 101 comes after node 2 in the list, yet it has to appear below node 1, as the check of
    // the first item's child shows.
    info.nodes = {{1, "要闻", "", ""},
                  {2, "研究", "http://r.example/", ""},
                  {101, "国内", "", ""},
                  {3, "自动", "", "zxtree3.cfg"}};
    INFO_TestSwitch(1, parent.m_hWnd, TestInfoHost::kDay);
    ASSERT_EQ(INFO_Connect(1), 1);
    // Read after connecting and used as a base, so that asks counted earlier do not matter.
    const int asksBefore = INFO_TestColumnAsks();
    info::CZx2Tree pane(host, info, false);
    ASSERT_TRUE(pane.CreatePane(&parent, 3, CRect(0, 0, 280, 360)));
    EXPECT_EQ(pane.Tree().GetCount(), 0u);  // online: filled once the host is connected
    pane.SendMessage(info::UM_INFO_TREE_REFILL, 0, 0);
    ASSERT_TRUE(
        PumpRelaying(pane, [&] { return INFO_TestColumnAsks() - asksBefore == 4 && pane.StoredTitles() == 24; }));
    // The titles of "要闻" (column 107) and "国内" (column 10107); "研究" has an address, "自动" its list file.
    HTREEITEM top = pane.ItemAt(0);
    HTREEITEM sub = pane.Tree().GetChildItem(top);
    EXPECT_EQ(ItemText(pane.Tree(), sub), "国内");
    // The subcolumn stands before the titles under the same parent, so the first title is its next
    // sibling.
    HTREEITEM title = pane.Tree().GetNextSiblingItem(sub);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(ItemText(pane.Tree(), title), "栏目107资讯第1条");  // without its tag
    int image = -1, selected = -1;
    pane.Tree().GetItemImage(title, image, selected);
    EXPECT_EQ(image, 2);  // dated the market data date
    // The first title's data is the base itself, and its record is entry 0 of the title table.
    EXPECT_EQ(static_cast<int>(pane.Tree().GetItemData(title)), info::kTitleDataBase);
    EXPECT_EQ(info::CjzxTitleTable()[0].id, 10701);
    HTREEITEM old = title;
    // Eleven steps from the first title reach the twelfth and last of the column, which has the
    // other image.
    for (int i = 0; i < 11; ++i) old = pane.Tree().GetNextSiblingItem(old);
    ASSERT_NE(old, nullptr);
    pane.Tree().GetItemImage(old, image, selected);
    EXPECT_EQ(image, 1);

    pane.Tree().SelectItem(title);
    ASSERT_FALSE(host.choices.empty());
    EXPECT_EQ(host.choices.back(), std::make_pair(6, info::kTitleDataBase));
    // The next sibling of the top item is "研究", since "国内" is a child. Its address goes to the
    // info host, and the choice carries -1 instead of a title's number.
    pane.Tree().SelectItem(pane.Tree().GetNextSiblingItem(top));
    EXPECT_EQ(host.choices.back(), std::make_pair(5, int32_t(-1)));
    EXPECT_EQ(info.webAddress, "http://r.example/");
    // The library's state outlives this test, so the test mode is switched off and the connection
    // closed for those that follow.
    INFO_TestSwitch(0, nullptr, 0);
    INFO_DisConnect();
}

TEST_F(TreePaneTest, ColumnsStopAskingAtThreeHundredFiftyTitles)
{
    TestInfoHost info;
    // Forty columns of twelve titles would make 480, well over the limit, so the pane has to stop
    // before the end of the list.
    for (int i = 1; i <= 40; ++i) info.nodes.push_back({i, "栏目" + std::to_string(i), "", ""});
    INFO_TestSwitch(1, parent.m_hWnd, TestInfoHost::kDay);
    ASSERT_EQ(INFO_Connect(1), 1);
    const int asksBefore = INFO_TestColumnAsks();
    info::CZx2Tree pane(host, info, false);
    ASSERT_TRUE(pane.CreatePane(&parent, 4, CRect(0, 0, 280, 360)));
    pane.SendMessage(info::UM_INFO_TREE_REFILL, 0, 0);
    ASSERT_TRUE(PumpRelaying(pane, [&] { return pane.StoredTitles() == info::kMaxStoredTitles; }));
    // Thirty columns of twelve titles fill the 350 places; the ten columns after them are never asked for.
    EXPECT_EQ(INFO_TestColumnAsks() - asksBefore, 30);
    // Positions start at zero, so 29 is the thirtieth column. Twenty-nine columns give 348 titles,
    // so one more is asked for, and only two of its titles find a place.
    EXPECT_EQ(pane.CurrentPosition(), 29);
    INFO_TestSwitch(0, nullptr, 0);
    INFO_DisConnect();
}

TEST(WebPopupTest, AnAdvertPageCentredAtItsSize)
{
    CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
    info::CWebPopupDlg popup;
    popup.SetPage({"广告页", "file:///C:/zexw/adv/page.htm", 500, 200});
    RECT window = {};
    std::string caption, location;
    // DoModal does not return until the dialog closes, so the script is set up beforehand and
    // works while the dialog is open. It reads the rectangle and address there, because the window
    // is gone afterwards, and then posts the cancel that ends the dialog.
    ModalScript script([](HWND h) { return WindowTextOf(h) == "广告页"; },
                       [&](HWND h) {
                           ::GetWindowRect(h, &window);
                           caption = WindowTextOf(h);
                           location = static_cast<const char*>(popup.Browser().GetLocationURL());
                           ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
                       });
    popup.DoModal();
    // Had the script not run, the values below would still be empty and the comparisons would say
    // nothing about the dialog.
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(caption, "广告页");
    EXPECT_EQ(location, "file:///C:/zexw/adv/page.htm");
    EXPECT_EQ(window.right - window.left, 500);
    EXPECT_EQ(window.bottom - window.top, 200);
    // On a 1920 by 1080 screen this gives left 710 and top 440.
    EXPECT_EQ(window.left, (::GetSystemMetrics(SM_CXSCREEN) - 500) / 2);
    EXPECT_EQ(window.top, (::GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
    // Centring 3000 by 2000 on 1024 by 768 would give -988 and -616; the place is held at 0 so
    // that the top left corner stays on the screen.
    const RECT large = info::WebPopupPlace(3000, 2000, 1024, 768);
    EXPECT_EQ(large.left, 0);
    EXPECT_EQ(large.top, 0);
}

// The web page window's fallback pane (the back end used where nothing can render pages): the events of a
// navigation, refusing one, the history, the link that opens the address through the shell, and CHtmlView
// receiving the events.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/browser_view.h"
#include "framework/framework.h"
#include "frame_test_res.h"
#include "test_support.h"

namespace {

// The navigation tests drive a browser pane and compare the strings that the event handlers append
// to this log with an exact list, so order and number count too. Host logs the notifications of
// the pane made by the fixture, and WebView logs the same events through its virtual overrides. A
// "before" entry is written during the Navigate call, while a "complete" entry needs the message
// loop, so a test pumps messages before it expects one. The log outlives a single test and has to
// be cleared at the start of the next.
std::vector<std::string> g_log;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("网页测试") {}
};
TestApp theApp;

// The message map matches on notification code and control id together, so the pane must be
// created with this same id or Host hears nothing.
constexpr UINT kBrowserId = 363;

class Host : public CWnd {
public:
    // The cast relies on the NMHDR being the head of the larger FwBrowserNotify. The address is
    // logged before the decision, so a refused navigation still leaves its "before" entry.
    void OnBefore(NMHDR* header, LRESULT*)
    {
        auto* n = reinterpret_cast<FwBrowserNotify*>(header);
        std::string url = n->url;
        g_log.push_back("before " + url);
        if (url.find("cmd://") == 0) n->cancel = TRUE;  // a command address: handled here, not loaded
    }
    void OnComplete(NMHDR* header, LRESULT*)
    {
        g_log.push_back(std::string("complete ") + reinterpret_cast<FwBrowserNotify*>(header)->url);
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(Host, CWnd)
    FW_ON_NOTIFY(FW_BN_BEFORENAVIGATE2, kBrowserId, OnBefore)
    FW_ON_NOTIFY(FW_BN_DOCUMENTCOMPLETE, kBrowserId, OnComplete)
FW_END_MESSAGE_MAP()

class BrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // Never the real control under test: without an engine Wine would offer to download one.
        CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "网页", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 500, 300, nullptr, nullptr));
        // The host must exist first, as it is the parent that receives the pane's notifications.
        ASSERT_TRUE(browser.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 260), &host, kBrowserId));
    }
    void TearDown() override { host.DestroyWindow(); }
    // Searches the whole log, so an older equal entry satisfies it at once; clear the log or use a
    // fresh address before waiting again.
    bool WaitFor(const std::string& entry)
    {
        return PumpUntil([&] {
            for (auto& s : g_log)
                if (s == entry) return true;
            return false;
        });
    }
    Host host;
    CWebBrowser2 browser;
};

TEST_F(BrowserTest, ANavigationRaisesBeforeNavigateThenDocumentComplete)
{
    EXPECT_FALSE(browser.UsesControl());
    browser.Navigate("http://www.example.com/资讯.html");
    ASSERT_EQ(g_log.size(), 1u);  // before-navigate at once, completion later from the message loop
    EXPECT_EQ(g_log[0], "before http://www.example.com/资讯.html");
    EXPECT_TRUE(browser.GetBusy());
    ASSERT_TRUE(WaitFor("complete http://www.example.com/资讯.html"));
    EXPECT_FALSE(browser.GetBusy());
    EXPECT_EQ(browser.GetLocationURL(), CString("http://www.example.com/资讯.html"));
    EXPECT_EQ(browser.GetDocument(), nullptr);  // no document object without the control
}

TEST_F(BrowserTest, ARefusedNavigationLoadsNothing)
{
    browser.Navigate("http://a.example.com/");
    ASSERT_TRUE(WaitFor("complete http://a.example.com/"));
    g_log.clear();
    browser.Navigate("cmd://open?code=600000");
    EXPECT_EQ(g_log, (std::vector<std::string>{"before cmd://open?code=600000"}));
    // The condition is never true, so this pumps until the limit of 100 runs out and gives a stray
    // completion the chance to show up.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(g_log.size(), 1u);
    // A refused address does not replace the current one.
    EXPECT_EQ(browser.GetLocationURL(), CString("http://a.example.com/"));
}

TEST_F(BrowserTest, BackAndForwardWalkTheHistoryWithEvents)
{
    // Waiting for each page keeps late completions out of the log that is cleared below.
    for (const char* url : {"http://one/", "http://two/", "http://three/"}) {
        browser.Navigate(url);
        ASSERT_TRUE(WaitFor(std::string("complete ") + url));
    }
    g_log.clear();
    browser.GoBack();
    browser.GoBack();
    EXPECT_EQ(browser.GetLocationURL(), CString("http://one/"));
    browser.GoBack();  // nothing before the first page
    browser.GoForward();
    EXPECT_EQ(browser.GetLocationURL(), CString("http://two/"));
    // The pane's window text is the address it shows.
    char text[64] = {};
    ::GetWindowTextA(browser.m_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "http://two/");
    // From three, back to two, back to one, a third step back that logs nothing, then forward to
    // two. No completion is listed because no messages have been pumped since the clear.
    EXPECT_EQ(g_log, (std::vector<std::string>{"before http://two/", "before http://one/", "before http://two/"}));
    ASSERT_TRUE(WaitFor("complete http://two/"));
    // A new address drops the pages ahead.
    browser.Navigate("http://four/");
    // The history was one, two, three with two current; four takes the place of three, which
    // leaves 3 entries and nothing to go forward to.
    EXPECT_EQ(browser.GetHistory().size(), 3u);
    browser.GoForward();
    EXPECT_EQ(browser.GetLocationURL(), CString("http://four/"));
}

TEST_F(BrowserTest, TheLinkOpensWebAddressesThroughTheShellOnly)
{
    std::vector<std::string> opened;
    // The hook holds a reference to the local vector, so it must be removed before the test
    // returns. It answers 42 because ShellExecute reports success with values above 32.
    FwHooks().shellOpen = [&](HWND, const char*, const char* file, const char*, const char*, int) {
        opened.push_back(file);
        return static_cast<INT_PTR>(42);
    };
    browser.Navigate("http://www.example.com/");
    browser.UpdateWindow();
    browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 45));   // on the address line
    browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 200));  // below it
    browser.Navigate("C:\\windows\\system32\\cmd.exe");
    // The same spot as the first click, but now the pane shows a local path, so the list must not
    // grow.
    browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 45));
    FwHooks().shellOpen = nullptr;
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/"}));
}

class ReportDoc : public CDocument {
    FW_DECLARE_DYNCREATE(ReportDoc)
};
FW_IMPLEMENT_DYNCREATE(ReportDoc, CDocument)

class WebView : public CHtmlView {
    FW_DECLARE_DYNCREATE(WebView)
public:
    // Writes the flag both ways, so the outcome does not depend on what it held before the call.
    void OnBeforeNavigate2(const char* url, BOOL* cancel) override
    {
        g_log.push_back(std::string("view before ") + url);
        *cancel = std::string(url) == "about:stop";
    }
    void OnDocumentComplete(const char* url) override { g_log.push_back(std::string("view complete ") + url); }
};
FW_IMPLEMENT_DYNCREATE(WebView, CHtmlView)

TEST(HtmlView, TheViewReceivesItsBrowsersEvents)
{
    g_log.clear();
    CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
    CCreateContext context;
    // The frame gets the class rather than an object and creates the view itself, which is why the
    // view is fetched from the frame afterwards.
    context.m_pNewViewClass = FW_RUNTIME_CLASS(WebView);
    context.m_pCurrentDoc = new ReportDoc;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
    frame->InitialUpdateFrame(context.m_pCurrentDoc, TRUE);
    auto* view = dynamic_cast<WebView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CRect viewRect, browserRect;
    view->GetClientRect(&viewRect);
    view->GetBrowser().GetClientRect(&browserRect);
    EXPECT_EQ(browserRect, viewRect);  // the browser fills the view

    view->Navigate("about:stop");
    view->Navigate("http://info.example.com/");
    // The refused address gives one entry and the accepted one two, so the third entry can only be
    // there once the completion has arrived.
    EXPECT_TRUE(PumpUntil([] { return g_log.size() >= 3; }));
    EXPECT_EQ(g_log, (std::vector<std::string>{"view before about:stop", "view before http://info.example.com/",
                                               "view complete http://info.example.com/"}));
    frame->DestroyWindow();
}

}  // namespace

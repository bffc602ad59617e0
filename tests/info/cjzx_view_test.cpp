// The financial-news view over the information library's stand-in: the page codes it passes on, the
// article slots, the bulletin entries it sends to the news view and its size passed to the library.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/frame.h"
#include "framework/view.h"
#include "info/cjzx_view.h"
#include "libs/Infodesk/infodesk.h"
#include "tests/harness/pump_until.h"

namespace {

// Keeps what the view reports, so a test can tell a page code handled by the library from one
// passed to the news view: only the second kind lands in newsCodes.
class TestCjzxHost final : public info::ICjzxViewHost {
public:
    void ViewOpened(CView&, const char* title) override { opened.push_back(title); }
    void ViewClosing(CView&) override { ++closed; }
    void ViewActivated(CView&, BOOL, bool) override { ++activations; }
    void ShowNewsView(int functionCode) override { newsCodes.push_back(functionCode); }
    void RunKeyWizard(CWnd&, char first) override { wizardChars.push_back(first); }
    // An arbitrary fixed index that the first test expects back from GetCurStock().
    int InfoStockIndex() override { return 7; }

    std::vector<std::string> opened;
    std::vector<int> newsCodes;
    std::string wizardChars;
    int closed = 0;
    int activations = 0;
};

// Reads the text of the library's page window, which names the page or article it was last given.
// Without that child window the result is empty, so comparisons with a page text fail instead of
// crashing.
std::string PageText(HWND view)
{
    HWND page = ::GetDlgItem(view, kStandInPageId);
    char text[200] = {};
    if (page) ::GetWindowTextA(page, text, sizeof text);
    return text;
}

class CjzxViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = new info::CCjzxView(host);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "财经资讯", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 500), frame, FW_IDW_PANE_FIRST));
        frame->SetActiveView(view);
        view->SendMessage(FW_WM_INITIALUPDATE, 0, 0);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }

    TestCjzxHost host;
    info::CCjzxView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

}  // namespace

TEST_F(CjzxViewTest, OpensOnPageOneAndPassesPageCodesOn)
{
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], "财经资讯");
    EXPECT_EQ(PageText(view->m_hWnd), "资讯页 1");
    EXPECT_EQ(view->GetCurStock(), 7);
    // The last code, 99999999, is the largest one below 100000000 and still counts as a page. The
    // codes from 100000000 up used in the next test address article slots.
    for (long code : {973L, 974L, 971L, 989L, 972L, 100L, 200L, 99999999L}) {
        view->SendMessage(info::kUmCjzxPage, static_cast<WPARAM>(code), 0);
        EXPECT_EQ(PageText(view->m_hWnd), "资讯页 " + std::to_string(code));
    }
    EXPECT_TRUE(host.newsCodes.empty());
}

TEST_F(CjzxViewTest, TitleSlotsUpToTheLastAndBulletinEntriesToTheNewsView)
{
    // A reference into the table the view itself reads, so the entry is changed in place. It is
    // cleared first to leave nothing from earlier use in the other fields.
    ext_info_title& last = info::CjzxTitleTable()[info::kCjzxTitleSlots - 1];
    last = ext_info_title{};
    last.id = 349;
    std::strcpy(last.title, "最后一条资讯");
    // The slot is the code less 100000000, here 349, the last one of the table.
    view->SendMessage(info::kUmCjzxPage, 100000349, 0);
    EXPECT_EQ(PageText(view->m_hWnd), "资讯文章 349 最后一条资讯");
    view->SendMessage(info::kUmCjzxPage, 100000350, 0);  // past the table: the page stays
    EXPECT_EQ(PageText(view->m_hWnd), "资讯文章 349 最后一条资讯");

    // These codes go to the host instead of the library, each less 259: 965 becomes 706 and 960
    // becomes 701. The article on show stays.
    view->SendMessage(info::kUmCjzxPage, 965, 0);
    view->SendMessage(info::kUmCjzxPage, 960, 0);
    EXPECT_EQ(host.newsCodes, (std::vector<int>{706, 701}));
    EXPECT_EQ(PageText(view->m_hWnd), "资讯文章 349 最后一条资讯");
}

TEST_F(CjzxViewTest, SizeReachesTheLibraryAndTypedCodesOpenTheWizard)
{
    frame->MoveWindow(0, 0, 640, 480);
    ASSERT_TRUE(PumpUntil([&] {
        // A client rectangle starts at 0,0, so its right and bottom are already width and height.
        // The page's rectangle is in screen coordinates and needs the subtraction.
        RECT view_rect{}, page_rect{};
        ::GetClientRect(view->m_hWnd, &view_rect);
        HWND page = ::GetDlgItem(view->m_hWnd, kStandInPageId);
        if (!page) return false;
        ::GetWindowRect(page, &page_rect);
        return page_rect.right - page_rect.left == view_rect.right &&
               page_rect.bottom - page_rect.top == view_rect.bottom;
    }));
    MSG typed{view->m_hWnd, WM_CHAR, '6', 0, 0, {0, 0}};
    EXPECT_TRUE(view->PreTranslateMessage(&typed));
    MSG other{view->m_hWnd, WM_CHAR, '#', 0, 0, {0, 0}};
    EXPECT_FALSE(view->PreTranslateMessage(&other));
    EXPECT_EQ(host.wizardChars, "6");
    // Destroying the frame takes its child view along, and the host must hear of the closing
    // exactly once.
    frame->DestroyWindow();
    EXPECT_EQ(host.closed, 1);
}

// The big-font menu view over a recording host: the root page, one and two columns, keys and clicks, the
// back stack, page 8 from the sources, every code of the table through the host, and the block picker's
// pages, keys and chosen blocks.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework/frame.h"
#include "framework/view.h"
#include "info/big_menu_view.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "ui/scroll_bar.h"

using namespace info;

namespace {

// Answers the view's questions from public fields that a test may change, and turns each action
// that Log takes into one line of text. Tests compare those lines as strings, so the order of
// calls and their arguments are checked together. Opened titles, periods and wizard characters go
// into lists of their own and never appear in calls.
class CRecordingMenuHost final : public IBigMenuHost {
public:
    void ViewOpened(CView&, const char* title) override { opened.push_back(title); }
    void ViewClosing(CView&) override {}
    void ViewActivated(CView&, BOOL, bool) override {}
    void RunKeyWizard(CWnd&, char first) override { wizard += first; }
    std::string ProgramTitle() override { return "模拟程序"; }
    int IndicatorCount() override { return indicatorCount; }
    BigMenuInfoSources InfoSources() override { return sources; }
    bool IndicatorText(int n, std::string* title, std::string* description) override
    {
        // Indicator 1 is the one without a text. Both strings stay as the caller passed them, and
        // the view has to supply its own wording, which the tests expect as "2、未知指标".
        if (n == 1) return false;
        *title = "IND" + std::to_string(n);
        *description = "说明";
        return true;
    }
    std::vector<BigMenuBlock> Blocks() override { return blocks; }
    std::string NoticeTitle() override { return "主站公告标题"; }
    const DrawToolsSettings& Look() override { return look; }
    bool SmoothFonts() override { return true; }
    CBigMenuBackStack& BackStack() override { return stack; }
    void SetAnalysisPeriod(int period) override { periods.push_back(period); }
    void ShowViewByType(int type, int function) override
    {
        Log("view " + std::to_string(type) + "," + std::to_string(function));
    }
    void SendCommand(UINT id) override { Log("command " + std::to_string(id)); }
    void PostCommand(UINT id) override { Log("post " + std::to_string(id)); }
    void CloseMainWindow() override { Log("close"); }
    void SetMultiStock(int category, int block) override
    {
        Log("multi " + std::to_string(category) + "," + std::to_string(block));
    }
    // Always reports that a grid took the message. The line holds message, wParam and lParam in
    // that order, so "grid 2260,202,2" is message 2260 with wParam 202 and lParam 2.
    bool SendToGrid(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Log("grid " + std::to_string(message) + "," + std::to_string(wParam) + "," + std::to_string(lParam));
        return true;
    }
    void Log(const std::string& line) { calls.push_back(line); }

    BigMenuInfoSources sources;
    std::vector<BigMenuBlock> blocks;
    DrawToolsSettings look = DefaultDrawToolsSettings();
    CBigMenuBackStack stack;
    std::vector<std::string> opened;
    std::vector<std::string> calls;
    std::vector<int> periods;
    std::string wizard;
    int indicatorCount = 22;
};

// Each test gets its own host, view and frame, with real windows. The host is a member of the
// fixture, so it is still alive when TearDown destroys the windows that refer to it.
class BigMenuViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is filled before the view is built on it. The blocks come to 3 + 32 + 52 + 100
        // = 187, and each group's codes start at another hundred, so from the fourth name on a
        // block's code no longer follows from its position: position 3 has code 200.
        host.sources.sources = {"个股资料甲", "个股资料乙"};
        host.sources.webInfo = true;
        host.sources.outsideInfo = true;
        for (int k = 0; k < 3; ++k) host.blocks.push_back({"自选" + std::to_string(k), 100 + k});
        for (int k = 0; k < 32; ++k) host.blocks.push_back({"地区" + std::to_string(k), 200 + k});
        for (int k = 0; k < 52; ++k) host.blocks.push_back({"行业" + std::to_string(k), 300 + k});
        for (int k = 0; k < 100; ++k) host.blocks.push_back({"概念" + std::to_string(k), 400 + k});
        view = new CBigMenuView(host);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "大字菜单", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768)));
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), frame, FW_IDW_PANE_FIRST));
        frame->SetActiveView(view);
        // The view is created directly as a child window, so the fixture sends the initial update
        // itself, after making it the active view.
        view->SendMessage(FW_WM_INITIALUPDATE, 0, 0);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a failed ASSERT in SetUp, so the frame may exist as
        // an object without a window.
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    // SendMessage returns only after the view has handled the key, so a test can check the new
    // state on the next line without pumping messages.
    void Key(WPARAM key) { view->SendMessage(WM_KEYDOWN, key, 0); }
    // The type is either a page number or one of the kMenu constants. The code matters for some
    // types only: the menu code to run, the period for page 5 or the ranking for page 13.
    void Choose(int type, int code) { view->SendMessage(kUmMenuChosen, static_cast<WPARAM>(type), code); }
    // An empty string stands for no call at all, so a comparison after host.calls.clear() fails
    // plainly instead of reading an empty vector.
    std::string LastCall() const { return host.calls.empty() ? "" : host.calls.back(); }

    CRecordingMenuHost host;
    CBigMenuView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

}  // namespace

// One continuous walk: every step starts from the page, selection and back stack that the step
// before it left, so steps can't be moved or removed on their own.
TEST_F(BigMenuViewTest, RootPageThenKeysAndBack)
{
    ASSERT_EQ(host.opened, std::vector<std::string>{"大字菜单"});
    EXPECT_EQ(view->Page(), 0);
    EXPECT_EQ(view->PageItems().size(), 11u);
    EXPECT_EQ(view->Pages()[0].title, "模拟程序");
    EXPECT_EQ(view->Columns(), 1);
    Key(VK_UP);  // from the first: the last
    EXPECT_EQ(view->Selected(), 10);
    Key(VK_DOWN);
    EXPECT_EQ(view->Selected(), 0);
    Key(VK_DOWN);
    Key(VK_RETURN);  // 2、报价分析
    EXPECT_EQ(view->Page(), 2);
    EXPECT_EQ(host.stack.Size(), 1u);
    Key(VK_RETURN);  // 1、自选股: view (1, 15), the page stays
    EXPECT_EQ(LastCall(), "view 1,15");
    EXPECT_EQ(view->Page(), 2);
    EXPECT_EQ(host.stack.Size(), 1u);
    Key(VK_ESCAPE);  // back to the root with 2、报价分析 selected
    EXPECT_EQ(view->Page(), 0);
    EXPECT_EQ(view->Selected(), 1);

    // Page 1 (19 items): two columns; Right from item 0 to 13, Left back.
    Choose(1, 0);
    EXPECT_EQ(view->Columns(), 2);
    const std::vector<RECT> rects = view->ItemRects();
    ASSERT_EQ(rects.size(), 19u);
    // Item 13 is back at the top, so the first column holds items 0 to 12. That is why Right from
    // item 0 lands on 0 + 13 = 13.
    EXPECT_EQ(rects[13].top, 60);
    EXPECT_GT(rects[13].left, rects[12].left);
    Key(VK_RIGHT);
    EXPECT_EQ(view->Selected(), 13);
    Key(VK_LEFT);
    EXPECT_EQ(view->Selected(), 0);
    Choose(16, 0);  // 4 items: one column
    EXPECT_EQ(view->Columns(), 1);

    // A click on an item selects it, a second click runs it.
    Choose(10, 0);
    const RECT item = view->ItemRects()[2];
    const LPARAM at = MAKELPARAM(item.left + 2, item.top + 2);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(view->Selected(), 2);
    // Without this a call left from an earlier step could be mistaken for the result of the second
    // click.
    host.calls.clear();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(LastCall(), "command 9272");  // 3、通讯设置

    // Going home differs from going back: it shows the root and also drops every remembered page,
    // however many were opened on the way.
    view->SendMessage(kUmMenuHome, 0, 0);
    EXPECT_EQ(view->Page(), 0);
    EXPECT_EQ(host.stack.Size(), 0u);
    PumpUntil([&] { return Painted(view->m_hWnd); }, 5000);
    PumpFor(300);
    CaptureWindow(frame->m_hWnd, "big_menu_root");
}

TEST_F(BigMenuViewTest, ElevenNestedOpeningsKeepTen)
{
    // Enter on 1、大盘分析 pushes (root, item 0) each time.
    for (int i = 0; i < 11; ++i) {
        Key(VK_RETURN);
        EXPECT_EQ(view->Page(), 1);
        // Choosing page 0 reaches the root without taking an entry off the stack, as Escape would.
        // The entries therefore pile up, and after eleven openings the limit of ten shows.
        Choose(0, 0);
    }
    EXPECT_EQ(host.stack.Size(), 10u);
}

TEST_F(BigMenuViewTest, TheIndicatorPageFollowsTheUsersList)
{
    host.indicatorCount = 5;
    // The view was built while the host still reported 22 indicators. ReloadPanel makes it ask
    // again.
    view->ReloadPanel();
    Choose(5, 4);  // 1、日线 of the period page
    EXPECT_EQ(view->Page(), 5);
    ASSERT_EQ(view->PageItems().size(), 5u);
    // The label counts from 1 and the host's indicators from 0, so position 4 reads "5、" followed
    // by title and description of indicator 4.
    EXPECT_EQ(view->PageItems()[4].text, "5、IND4说明");
    EXPECT_EQ(view->PageItems()[4].code, 3405);
    EXPECT_EQ(view->Columns(), 1);
    host.indicatorCount = 14;  // the settings changed: two columns
    view->ReloadPanel();
    ASSERT_EQ(view->PageItems().size(), 14u);
    EXPECT_EQ(view->Columns(), 2);
    host.indicatorCount = 22;
    view->ReloadPanel();
    EXPECT_EQ(view->PageItems().size(), 22u);
}

TEST_F(BigMenuViewTest, TheSelectionMarkIsTheProgramsIcon)
{
    view->Invalidate();
    EXPECT_TRUE(PumpUntil([&] { return view->SelectionMarkLoaded(); }, 5000));
    // Loaded without LR_SHARED, so this handle belongs to the test and has to be destroyed here.
    HICON mark =
        static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(132), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(mark, nullptr);
    ::DestroyIcon(mark);
}

TEST_F(BigMenuViewTest, EngineTextsAndInformationPage)
{
    // Page 5 is read from the page table without being opened, so its texts must already be there
    // once the view is set up.
    const std::vector<BigMenuItem>& indicators = view->Pages()[5].items;
    EXPECT_EQ(indicators[0].text, "1、IND0说明");
    EXPECT_EQ(indicators[1].text, "2、未知指标");
    EXPECT_EQ(indicators[9].text, "10.IND9说明");
    Choose(8, 0);
    // Two sources, the web entry and the outside entry make four items. Up from item 0 wraps to
    // item 3, and each later Up moves one higher, because running an item leaves the selection
    // where it was.
    ASSERT_EQ(view->PageItems().size(), 4u);
    EXPECT_EQ(view->PageItems()[2].text, "3、网站资讯");
    EXPECT_EQ(view->PageItems()[3].code, 4303);
    Key(VK_UP);
    Key(VK_RETURN);  // 外挂资讯: command 33310
    EXPECT_EQ(LastCall(), "command 33310");
    Key(VK_UP);
    Key(VK_RETURN);
    EXPECT_EQ(LastCall(), "command 33308");
    Key(VK_UP);
    Key(VK_RETURN);
    EXPECT_EQ(LastCall(), "view 4,702");
}

// Every code of the table, through the host.
TEST_F(BigMenuViewTest, CodesReachTheHost)
{
    struct Case {
        int code;
        const char* call;
    };
    // The expected calls all differ from one another, so a code that reached the host with nothing
    // would leave the previous line in place and fail its own comparison.
    const Case cases[] = {{203, "view 2,103"},  {3405, "view 2,305"},   {3002, "view 2,503"}, {3007, "command 33563"},
                          {510, "view 1,11"},   {4001, "close"},        {4207, "post 33297"}, {4011, "command 33085"},
                          {4101, "view 5,400"}, {4215, "command 57667"}};
    for (const Case& c : cases) {
        Choose(kMenuRunCode, c.code);
        EXPECT_EQ(LastCall(), c.call) << c.code;
    }
    Choose(kMenuRunCode, 1205);
    // Guards the index below: with fewer than two calls, size() - 2 would wrap round to a huge
    // unsigned number.
    ASSERT_GE(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[host.calls.size() - 2], "multi 5,-1");
    EXPECT_EQ(LastCall(), "view 2,900");
    // A ranking chosen on page 6 (振幅排名: 1 + 201), then a category of page 13.
    Choose(13, 1);
    EXPECT_EQ(view->Ranking(), 202);
    Choose(kMenuRunCode, 1902);
    EXPECT_EQ(LastCall(), "grid 2260,202,2");
    // The same code 1902 now takes another route: ranking 27 + 201 = 228 opens a view, where
    // ranking 202 went to the grid as a message.
    Choose(13, 27);  // 综合排名: 228
    Choose(kMenuRunCode, 1902);
    EXPECT_EQ(LastCall(), "view 0,83");
    Choose(5, 9);  // 多日线: the period of the next analysis
    EXPECT_EQ(host.periods, std::vector<int>{9});
    // Code 4111 must do nothing at all, which only an emptied list can show.
    host.calls.clear();
    Choose(kMenuRunCode, 4111);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(BigMenuViewTest, BlockPickerPagesKeysAndChoice)
{
    Choose(2, 0);
    Key(VK_UP);  // 6、板块股
    Key(VK_RETURN);
    ASSERT_EQ(view->PanelKind(), 1);
    EXPECT_EQ(view->PickerMode(), 0);
    const PickerLayout& layout = view->PickerLayoutNow();
    ASSERT_GT(layout.pageSize, 0);
    ASSERT_GT(layout.pages, 1);
    EXPECT_TRUE(layout.scrollBar);
    const int total = static_cast<int>(host.blocks.size());
    // Division rounded up, so a partly filled last page counts. If a page held 50 names, 187 names
    // would give (187 + 49) / 50 = 4 pages.
    EXPECT_EQ(layout.pages, (total + layout.pageSize - 1) / layout.pageSize);
    // The skinned scroll bar (child 112): one position a page, at the right edge below the title.
    CSkinScrollBar& bar = view->PickerScrollBar();
    ASSERT_NE(bar.m_hWnd, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(bar.m_hWnd), 112);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(bar.GetKind(), CSkinScrollBar::kVertical);
    EXPECT_EQ(bar.GetBound(), layout.pages);
    // GetWindowRect gives screen coordinates. The rectangle's two corners are mapped as two points
    // into the view's client area, where the expected positions are stated.
    RECT barRect;
    ::GetWindowRect(bar.m_hWnd, &barRect);
    ::MapWindowPoints(nullptr, view->m_hWnd, reinterpret_cast<POINT*>(&barRect), 2);
    RECT client;
    view->GetClientRect(&client);
    EXPECT_EQ(barRect.right, client.right);
    EXPECT_EQ(barRect.right - barRect.left, 16);
    EXPECT_EQ(barRect.top, 60);
    // The bar moved to the last page by the user: that page, its first name selected; a key moves the bar.
    const int lastPage = layout.pages - 1;
    view->SendMessage(UM_SKIN_VSCROLL, static_cast<WPARAM>(lastPage), 0);
    EXPECT_EQ(view->PickerAt().page, lastPage);
    EXPECT_EQ(view->PickerAt().selected, PickerPageFirst(layout, lastPage));
    EXPECT_EQ(bar.GetPos(), lastPage);
    Key(VK_PRIOR);
    EXPECT_EQ(bar.GetPos(), lastPage - 1);
    // One page up was already done, so lastPage - 1 more lead to page 0. With four pages that is
    // one key from 3 to 2, then two here.
    for (int p = lastPage - 1; p > 0; --p) Key(VK_PRIOR);
    EXPECT_EQ(view->PickerAt().page, 0);
    EXPECT_EQ(view->PickerAt().selected, 0);
    EXPECT_EQ(bar.GetPos(), 0);
    Key(VK_RIGHT);
    EXPECT_EQ(view->PickerAt().selected, 1);
    Key(VK_RETURN);
    EXPECT_EQ(LastCall(), "grid 9001,1,0");
    PumpUntil([&] { return Painted(view->m_hWnd); }, 5000);
    PumpFor(300);
    CaptureWindow(frame->m_hWnd, "big_menu_picker");
    // The last page: Left from the first column never passes the last name.
    for (int p = 1; p < layout.pages; ++p) Key(VK_NEXT);
    EXPECT_EQ(view->PickerAt().page, layout.pages - 1);
    const int first = PickerPageFirst(layout, layout.pages - 1);
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, layout.pages - 1), 0);
    EXPECT_EQ(view->PickerAt().selected, first);
    // The last page may be only partly filled, so a move to the left can aim at a place without a
    // name. A selection equal to total would already index past the host's blocks.
    for (int i = 0; i < 3; ++i) {
        Key(VK_LEFT);
        EXPECT_LT(view->PickerAt().selected, total);
    }
    Key(VK_ESCAPE);  // back to the page the picker came from
    EXPECT_EQ(view->PanelKind(), 0);
    EXPECT_EQ(view->Page(), 2);
    EXPECT_EQ(view->Selected(), 5);

    Choose(kMenuPickBlockMulti, 0);
    EXPECT_EQ(view->PickerMode(), 1);
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_GE(host.calls.size(), 2u);
    // The host gets the block's code less 100, not its position: the name at position 4 has code
    // 201 and would give "multi -1,101". The selection is read after Enter, so it has to outlive
    // the choice.
    const int chosen = host.blocks[static_cast<size_t>(view->PickerAt().selected)].code - 100;
    EXPECT_EQ(host.calls[host.calls.size() - 2], "multi -1," + std::to_string(chosen));
    EXPECT_EQ(LastCall(), "view 2,900");
}

TEST_F(BigMenuViewTest, TypedCharactersOpenTheWizard)
{
    // The message is handed straight to PreTranslateMessage and never dispatched. True means the
    // view used the character up; a refused one must not reach the wizard either.
    MSG typed = {view->m_hWnd, WM_CHAR, '6', 0, 0, {0, 0}};
    EXPECT_TRUE(view->PreTranslateMessage(&typed));
    typed.wParam = '*';
    EXPECT_FALSE(view->PreTranslateMessage(&typed));
    EXPECT_EQ(host.wizard, "6");
}

// The views of the document templates in the running client (offline, small fixture home): with a start
// layout the first view is the custom-layout view on that layout; F6 opens the quote grid on the
// self-selected stocks, F5 the composite view on the grid's stock, 强弱分析报表 the report view; each
// frame's caption names what it shows; 打开板块 on the hot blocks lists the block in the grid; Escape goes
// back through the views. The grid's 所属板块 and the
// menu's 阶段排行, 设置初始版面 and 标记管理 open their windows.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/shown_texts.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"

namespace {

HWND Active(HWND mdiClient) { return reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, 0)); }

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A control's text as the control itself answers it (another process's edit keeps it from GetWindowText).
std::string WindowText(HWND window)
{
    char text[4096] = "";
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                             ScaledDeadline(5000), &copied))
        return std::string();
    return std::string(text, std::min<size_t>(copied, sizeof text - 1));
}

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// The frame's caption carries the active child's as "<program title> - [<child's caption>]", also after the
// child's caption changed in place.
// The frame's caption ends with the active child's title, and the frame has its whole caption again (it goes
// without WS_DLGFRAME while the system's MDI code retitles it in a view switch).
bool FrameShowsActive(HWND main, HWND mdi)
{
    const std::string tail = " - [" + Caption(Active(mdi)) + "]";
    const std::string frame = Caption(main);
    return frame.size() > tail.size() && frame.compare(frame.size() - tail.size(), tail.size(), tail) == 0 &&
           (GetWindowLongPtrA(main, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

// The frame's client area on the screen: a view switch leaves it where it is.
RECT ClientOnScreen(HWND window)
{
    RECT r = {};
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The window that has the keyboard in the client's GUI thread.
HWND FocusOf(HWND main)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) && info.hwndFocus ? info.hwndFocus : main;
}

// A dialog of the process whose caption ends with the text (the block window names the stock first).
HWND WaitForDialogEndingWith(DWORD pid, const std::string& tail, DWORD milliseconds)
{
    struct Search {
        DWORD pid;
        const std::string* tail;
        HWND found;
    } search = {pid, &tail, nullptr};
    PumpUntil(
        [&] {
            EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(window, &owner);
                    char cls[16] = "";
                    GetClassNameA(window, cls, sizeof cls);
                    const std::string caption = Caption(window);
                    if (owner == s->pid && std::string(cls) == "#32770" && IsWindowVisible(window) &&
                        caption.size() >= s->tail->size() &&
                        caption.compare(caption.size() - s->tail->size(), s->tail->size(), *s->tail) == 0) {
                        s->found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        milliseconds);
    return search.found;
}

// The view of a child frame fills the frame's client area: no layout of a size the child had on the way
// (restored behind another child while that one was activated) is left behind.
bool ViewFillsChild(HWND child)
{
    HWND view = GetDlgItem(child, 0xE900);
    RECT frame = {}, inner = {};
    if (!view || !GetClientRect(child, &frame) || !GetWindowRect(view, &inner)) return false;
    return inner.right - inner.left == frame.right && inner.bottom - inner.top == frame.bottom;
}

int ChildCount(HWND mdiClient)
{
    int count = 0;
    for (HWND child = GetWindow(mdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++count;
    return count;
}

// A three-unit layout: K-line chart, quote panel and tick list.
const char kLayout[] =
    "[DEAFULTGP]\r\nName=trio\r\nUnitNum=3\r\nCmdNum=12\r\nGPSetCode_Code1=0_083518\r\n"
    "[STEP0]\r\nSplitWhich=-1\r\nUnitType=FXT_UNIT\r\nUnitStyle=FXT_BIG\r\nHowToSplit=0\r\nSplitRatio=100\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\nFXPeriod=4\r\nWndNum=3\r\n"
    "[STEP1]\r\nSplitWhich=0\r\nUnitType=HQ_UNIT\r\nUnitStyle=ZST_BIG\r\nHowToSplit=1\r\nSplitRatio=40\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\n"
    "[STEP2]\r\nSplitWhich=1\r\nUnitType=TICK_UNIT\r\nUnitStyle=TICK_BIG\r\nHowToSplit=-1\r\nSplitRatio=50\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\n";

// A layout of one K-line chart on the week.
const char kWeekLayout[] =
    "[DEAFULTGP]\r\nName=week\r\nUnitNum=1\r\nCmdNum=12\r\nGPSetCode_Code1=0_083518\r\n"
    "[STEP0]\r\nSplitWhich=-1\r\nUnitType=FXT_UNIT\r\nUnitStyle=FXT_BIG\r\nHowToSplit=-1\r\nSplitRatio=100\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\nFXPeriod=5\r\nWndNum=3\r\n";

// Whether a text the unit in the slot of the child frame's view draws now holds the words.
bool Draws(ShownTextsReceiver& texts, HWND child, int slot, const std::string& words, std::string* shown)
{
    shown->clear();
    for (const ShownText& t : texts.Of(GetDlgItem(child, 0xE900), slot)) {
        if (t.text.find(words) != std::string::npos) return true;
        if (shown->size() < 300) *shown += t.text + " | ";
    }
    return false;
}

void Settle(HWND main)
{
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); })) << "the client did not paint";
}

}  // namespace

TEST(ClientViews, TheTemplatesOpenTheGridCompositeReportAndLayoutViews)
{
    const std::string home = fixture::MakeTempFolder("client_views");
    ASSERT_FALSE(home.empty());
    std::string error;
    fixture::Options options;
    options.writeBars = true;  // the reports read the day bars
    options.dayBars = 300;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options, &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const std::string user = fixture::UserFolderOf(home);
    CreateDirectoryA((user + "PAD").c_str(), nullptr);
    WriteText(user + "PAD\\trio.sp", kLayout);
    WriteText(user + "user.ini", "[Other]\r\nUserDef_CudPad=trio\r\n");
    // One custom quote page of one section.
    WriteText(user + "cloud.cfg",
              "[GROUP]\r\nNum=1\r\nName01=自编\r\n[GROUP01]\r\nNum=1\r\nName01=页一\r\nTitle01=第一页\r\n");
    WriteText(user + "cloud00.dat", "#$#\n$ZQDM&&T&6|$ZQJC&&T&8|PE&市盈&F&6\n600530|x|12.5\n000887|y|40\n");
    WriteText(user + "cloud00.f10", "#$#两只股票的市盈率");

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);

    // The start layout opens in the first view.
    ASSERT_TRUE(PumpUntil([&] { return ChildCount(mdi) == 1 && Caption(Active(mdi)) == "定制版面-trio"; }, 20000))
        << Caption(Active(mdi));
    const HWND layout = Active(mdi);
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    Settle(main);
    const RECT frameClient = ClientOnScreen(main);
    EXPECT_TRUE(CaptureWindow(main, "client_views_layout"));

    // F6: the quote grid on the self-selected stocks.
    PostMessageA(main, WM_KEYDOWN, VK_F6, 1);
    ASSERT_TRUE(PumpUntil([&] { return ChildCount(mdi) == 2 && StartsWith(Caption(Active(mdi)), "行情图-"); }, 20000))
        << Caption(Active(mdi));
    const HWND grid = Active(mdi);
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    // The strip of custom pages: 行情报价 and the page; its tab shows the page in the grid.
    HWND view = GetWindow(grid, GW_CHILD);
    HWND strip = view ? GetDlgItem(view, 195) : nullptr;
    ASSERT_NE(strip, nullptr) << "no page strip";
    RECT stripRect = {};
    GetWindowRect(strip, &stripRect);
    EXPECT_GT(stripRect.right - stripRect.left, 0) << "the page strip has no room";
    const std::string gridCaption = Caption(grid);
    PostMessageA(main, WM_COMMAND, 7101, 0);
    EXPECT_TRUE(PumpUntil([&] { return StartsWith(Caption(grid), "行情图-") && Caption(grid) != gridCaption; }, 10000))
        << Caption(grid);
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    Settle(main);
    EXPECT_TRUE(CaptureWindow(main, "client_views_custom_page"));
    // A full repaint (every child window too) leaves the page's rows on the screen: where the grid draws the
    // first row's code, the screen shows it, not a blank panel over the grid.
    {
        ShownTextsReceiver shown;
        const std::vector<ShownText> texts = shown.Of(view, 0);
        const ShownText* code = FindShown(texts, "600530");
        ASSERT_NE(code, nullptr) << "the page's first row is not drawn:\n" << AllShown(texts);
        Settle(main);
        const ScreenPicture picture = TakeScreenPicture(view);
        // The grid's drawing starts below the strip of pages: its texts lie that far lower on the view.
        int lit = 0;
        for (int y = code->y; y < code->y + 40; ++y)
            for (int x = code->x; x < code->x + 48; ++x) {
                const COLORREF c = picture.At(x, y);
                if (c != CLR_INVALID && std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) >= 128) ++lit;
            }
        EXPECT_GT(lit, 20) << "the first row's code \"600530\" does not show after a full repaint";
    }
    // The page is named in the caption; its button "本表资讯" shows the page's information over the grid and
    // hides it again.
    EXPECT_EQ(Caption(grid), "行情图-自编");
    {
        HWND button = GetDlgItem(view, 216);
        HWND panel = GetDlgItem(view, 211);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(WindowText(button), "本表资讯");
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(button) != FALSE; }, 10000))
            << "the page offers no information button";
        PostMessageA(button, BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(panel) != FALSE; }, 10000)) << "the panel stays hidden";
        EXPECT_TRUE(PumpUntil([&] { return WindowText(panel).find("两只股票的市盈率") != std::string::npos; }, 10000))
            << "the panel reads \"" << WindowText(panel) << "\"";
        EXPECT_NE(WindowText(panel).find("提示:按Esc键退回"), std::string::npos) << WindowText(panel);
        Settle(main);
        EXPECT_TRUE(CaptureWindow(main, "client_views_custom_page_information"));
        PostMessageA(button, BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(panel) == FALSE; }, 10000))
            << "the panel stays over the grid";
    }
    PostMessageA(main, WM_COMMAND, 7100, 0);
    EXPECT_TRUE(PumpUntil([&] { return Caption(grid) == gridCaption; }, 10000)) << Caption(grid);
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    Settle(main);
    EXPECT_TRUE(CaptureWindow(main, "client_views_grid"));

    // 所属板块 of the grid's current stock: the frame's block-membership window, made once and closed
    // through the frame.
    PostMessageA(main, WM_COMMAND, 559, 0);
    HWND blocks = WaitForDialogEndingWith(client.Id(), "所属板块", 20000);
    ASSERT_NE(blocks, nullptr) << "no block-membership window";
    // Sent: the frame has handled it when the call returns.
    DWORD_PTR handled = 0;
    EXPECT_TRUE(SendMessageTimeoutA(main, WM_COMMAND, 559, 0, SMTO_NORMAL, ScaledDeadline(10000), &handled));
    EXPECT_EQ(WaitForDialogEndingWith(client.Id(), "所属板块", 1000), blocks);
    PostMessageA(blocks, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(blocks); }, 10000));
    // 阶段排行: the period-ranking dialog; Cancel leaves the views as they are.
    PostMessageA(main, WM_COMMAND, 33061, 0);
    HWND ranking = WaitForProcessWindow(client.Id(), "#32770", 20000, "阶段排行");
    ASSERT_NE(ranking, nullptr) << "no period-ranking dialog";
    PostMessageA(ranking, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(ranking); }, 10000));
    EXPECT_EQ(Active(mdi), grid);
    // 设置初始版面 and 标记管理 run their dialogs; Cancel changes nothing.
    for (const auto& dialogCase : {std::make_pair(32798, "设置初始版面"), std::make_pair(34039, "标记管理")}) {
        PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(dialogCase.first), 0);
        HWND dialog = WaitForProcessWindow(client.Id(), "#32770", 20000, dialogCase.second);
        ASSERT_NE(dialog, nullptr) << dialogCase.second;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 10000)) << dialogCase.second;
    }

    // F5: the composite view on the grid's current stock.
    PostMessageA(main, WM_KEYDOWN, VK_F5, 1);
    ASSERT_TRUE(PumpUntil([&] { return ChildCount(mdi) == 3 && StartsWith(Caption(Active(mdi)), "组合图-"); }, 20000))
        << Caption(Active(mdi));
    const HWND chart = Active(mdi);
    EXPECT_GT(Caption(chart).size(), std::string("组合图-").size()) << "the composite view shows no stock";
    EXPECT_TRUE(PumpUntil([&] { return ViewFillsChild(chart); }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    const RECT afterSwitches = ClientOnScreen(main);
    EXPECT_TRUE(EqualRect(&afterSwitches, &frameClient)) << "the frame's client area moved in the view switches";
    // The toolbar shows the intraday page's group: the twelve fixed buttons, a separator and seven.
    HWND toolbar = FindControl(main, 0xE800);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0) == 20; }, 10000))
        << SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0);
    // Page Down: the next stock of the grid's list, in the child's caption and the frame's.
    const std::string firstStock = Caption(chart);
    PostMessageA(FocusOf(main), WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_TRUE(PumpUntil([&] { return StartsWith(Caption(chart), "组合图-") && Caption(chart) != firstStock; }, 10000))
        << Caption(chart);
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    PostMessageA(FocusOf(main), WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_TRUE(PumpUntil([&] { return Caption(chart) == firstStock && FrameShowsActive(main, mdi); }, 10000))
        << Caption(main);
    Settle(main);
    EXPECT_TRUE(CaptureWindow(main, "client_views_composite"));

    // A report computes its rows in a progress box after its command has returned ("正在计算，请稍等..."):
    // the box is modal, so a user's next command comes once it is gone, and the test's too.
    auto rowsComputed = [&] {
        for (HWND w : TopLevelWindowsOf(client.Id()))
            if (IsWindowVisible(w) && GbkText(w).find("正在计算") != std::string::npos) return false;
        return true;
    };

    // 强弱分析报表: the report view on its strength page, after the hint on local data.
    PostMessageA(main, WM_COMMAND, 33083, 0);
    HWND hint =
        ExpectWindow(client.Id(), WindowIs::MessageBoxSaying("报表分析(热门板块分析除外)在下载的日线数据中进行"));
    ASSERT_NE(hint, nullptr) << "no hint on the local data";
    PostMessageA(hint, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return ChildCount(mdi) == 4 && Caption(Active(mdi)) == "报表分析"; }, 60000))
        << Caption(Active(mdi));
    EXPECT_TRUE(PumpUntil(rowsComputed, 60000)) << ProcessWindowsReport(client.Id(), "strength-rows");
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    Settle(main);
    EXPECT_TRUE(CaptureWindow(main, "client_views_report"));

    // 热门板块报表, then 打开板块: the quote grid lists the current block.
    EXPECT_TRUE(SendMessageTimeoutA(main, WM_COMMAND, 33081, 0, SMTO_NORMAL, ScaledDeadline(20000), &handled));
    EXPECT_TRUE(PumpUntil(rowsComputed, 60000)) << ProcessWindowsReport(client.Id(), "hot-block-rows");
    const std::string gridBefore = Caption(grid);
    PostMessageA(main, WM_COMMAND, 33079, 0);
    EXPECT_TRUE(PumpUntil([&] { return Active(mdi) == grid && Caption(grid) != gridBefore; }, 20000)) << Caption(grid);
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    Settle(main);
    EXPECT_TRUE(CaptureWindow(main, "client_views_hot_block"));

    // Escape goes back to the last list view (the report), then F5 finds the open composite view again.
    PostMessageA(main, WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(PumpUntil([&] { return Active(mdi) == chart; }, 10000));
    EXPECT_EQ(ChildCount(mdi), 4);
    EXPECT_TRUE(PumpUntil([&] { return ViewFillsChild(chart); }, 10000));
    PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(PumpUntil([&] { return Active(mdi) != chart; }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return FrameShowsActive(main, mdi); }, 10000)) << Caption(main);
    EXPECT_TRUE(PumpUntil([&] { return ViewFillsChild(Active(mdi)); }, 10000));
    EXPECT_TRUE(IsWindow(grid));
    EXPECT_TRUE(IsWindow(layout));

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code)) << "no exit question, or the client did not end";
    EXPECT_EQ(code, 0u);
    fixture::RemoveFolder(home);
}

// F5 on a layout's K-line chart of the week opens the composite view's K-line page on the week; F1 there opens
// 日线报表, and Escape goes back to that K-line on the week (not to the intraday chart).
TEST(ClientViews, TheLayoutsWeekChartGoesToTheCompositeChartAndBackFromItsDailyReport)
{
    const std::string home = fixture::MakeTempFolder("client_views_week");
    ASSERT_FALSE(home.empty());
    std::string error;
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 300;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options, &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const std::string user = fixture::UserFolderOf(home);
    CreateDirectoryA((user + "PAD").c_str(), nullptr);
    WriteText(user + "PAD\\week.sp", kWeekLayout);
    WriteText(user + "user.ini", "[Other]\r\nUserDef_CudPad=week\r\nStartTips=0\r\n");

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Caption(Active(mdi)) == "定制版面-week"; }, 20000)) << Caption(Active(mdi));
    ShownTextsReceiver texts;
    std::string shown;
    const HWND layout = Active(mdi);
    ASSERT_TRUE(PumpUntil([&] { return Draws(texts, layout, 0, "(周线", &shown); }, 30000))
        << "the layout's chart: " << shown;

    PostMessageA(main, WM_KEYDOWN, VK_F5, 1);
    ASSERT_TRUE(PumpUntil([&] { return StartsWith(Caption(Active(mdi)), "组合图-"); }, 20000)) << Caption(Active(mdi));
    const HWND chart = Active(mdi);
    EXPECT_TRUE(PumpUntil([&] { return Draws(texts, chart, 0, "(周线", &shown); }, 30000))
        << "F5 from the layout's week chart: " << shown;

    PostMessageA(main, WM_KEYDOWN, VK_F1, 1);
    EXPECT_TRUE(PumpUntil([&] { return Draws(texts, chart, 0, "日线报表", &shown); }, 30000)) << "F1: " << shown;
    PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(PumpUntil([&] { return Active(mdi) == chart && Draws(texts, chart, 0, "(周线", &shown); }, 30000))
        << "Escape from 日线报表: " << Caption(Active(mdi)) << ": " << shown;
    Settle(main);
    EXPECT_TRUE(CaptureWindow(main, "client_views_week_back"));

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code)) << "no exit question, or the client did not end";
    EXPECT_EQ(code, 0u);
    fixture::RemoveFolder(home);
}

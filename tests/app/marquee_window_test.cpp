// The marquee on the display: its place and size from the settings, the scroll step, the four-line
// layout, the settings it applies, the quotes of the self-selected stocks, and the place it writes.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/ini_document.h"
#include "app/marquee_wnd.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/stock_table.h"
#include "res/marquee_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "tools/fixture/market_fixture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"

namespace {

// Runs a real marquee window through its settings, buttons, layouts and quote list, and checks
// sizes, scroll offsets and saved values. The fixture's Open parses the settings text, creates the
// strip and stops its timer, so that the scroll moves only when a test calls Step. The window
// works on the fixture's own settings document and visibility flag, which the tests read back
// after a click. The application object is made once, at the first call, and must exist before a
// window is created.
CWinApp& App()
{
    static CWinApp app("marquee window test");
    return app;
}

void Pump() { DispatchPending(); }

// The rectangle is passed as two points, its corners, and turned from screen coordinates into the
// parent's client coordinates, so the result does not depend on where the strip stands.
RECT ChildRect(HWND parent, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(parent, id), &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class MarqueeWindow : public ::testing::Test {
protected:
    void Open(const char* settings)
    {
        App();
        ini.Parse(settings);
        wnd = std::make_unique<CMovingInfoWnd>(LiveState(), ini, shown);
        wnd->AddInfoItem(MakeMovingInfoItem("今日沪深两市成交活跃,注意风险", ""));
        wnd->AddInfoItem(MakeMovingInfoItem("通行证服务已开通", "http://example.com/pass"));
        ASSERT_TRUE(wnd->CreateStrip(nullptr));
        wnd->KillTimer(kMarqueeTimer);  // the tests step the scroll themselves
        wnd->ShowWindow(SW_SHOWNOACTIVATE);
        Pump();
    }
    void TearDown() override
    {
        // A test may have reset the window already; a second reset does nothing.
        wnd.reset();
        Pump();
    }
    RECT WindowRect() const
    {
        RECT r;
        GetWindowRect(wnd->m_hWnd, &r);
        return r;
    }

    // The window keeps using the document and the flag, so both are declared before it and outlive
    // it.
    CIniDocument ini;
    bool shown = true;
    std::unique_ptr<CMovingInfoWnd> wnd;
};

TEST_F(MarqueeWindow, OpensAtItsPlaceAsOneLineWithTheButtonsAtTheRight)
{
    Open("[movinginfo]\nleft=40\ntop=60\nwidth=500\nMovingSpace=600\nMovingStop=3\n");
    const RECT r = WindowRect();
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, wnd->LineHeight());
    EXPECT_GT(wnd->LineHeight(), 10);
    EXPECT_EQ(wnd->SpaceMs(), 50);   // 600 is out of range
    EXPECT_EQ(wnd->StopTicks(), 3);  // the window accepts 3
    EXPECT_FALSE(wnd->MultiLine());
    // The buttons stand 19 pixels apart: left edges at 482, 463 and 444 in a strip 500 wide.
    EXPECT_EQ(ChildRect(wnd->m_hWnd, IDC_MOVING_HIDE).left, 500 - 18);
    EXPECT_EQ(ChildRect(wnd->m_hWnd, IDC_MOVING_LAYOUT).left, 500 - 37);
    EXPECT_EQ(ChildRect(wnd->m_hWnd, IDC_MOVING_SETTINGS).left, 500 - 56);
    // The first item enters from the right edge of the scroll area.
    EXPECT_EQ(wnd->Scroller().Offset(), -(500 - 58 - 7));
    for (int i = 0; i < 200; ++i) wnd->Step();
    // Each step moves one pixel: from -435, 200 steps lead to -235, still before the first item
    // reaches the left edge at 0.
    EXPECT_EQ(wnd->Scroller().Offset(), -(500 - 58 - 7) + 200);
    wnd->Invalidate(FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(wnd->m_hWnd, "marquee_one_line"));
}

TEST_F(MarqueeWindow, TheLayoutButtonSwitchesToFourLinesScrollingUpwards)
{
    Open("[movinginfo]\nwidth=480\n");
    // Sends what a click on the button sends to its parent. SendMessage returns after the handler
    // has run, so the new layout can be checked at once.
    SendMessageA(wnd->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MOVING_LAYOUT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(wnd->m_hWnd, IDC_MOVING_LAYOUT)));
    Pump();
    EXPECT_TRUE(wnd->MultiLine());
    const RECT r = WindowRect();
    EXPECT_EQ(r.bottom - r.top, 4 * wnd->LineHeight() + 1);
    EXPECT_EQ(r.right - r.left, 480);
    // With four rows visible, an offset of minus three line heights puts the first row in the
    // bottom place.
    EXPECT_EQ(wnd->Scroller().Offset(), -3 * wnd->LineHeight());  // the rows enter from the bottom
    for (int i = 0; i < 3 * wnd->LineHeight() + 4; ++i) wnd->Step();
    wnd->Invalidate(FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(wnd->m_hWnd, "marquee_four_lines"));
    wnd->ToggleLayout();
    EXPECT_FALSE(wnd->MultiLine());
    EXPECT_EQ(WindowRect().bottom - WindowRect().top, wnd->LineHeight());
}

TEST_F(MarqueeWindow, HidingAndClosingWriteThePlaceWithoutShrinkingIt)
{
    Open("[movinginfo]\nleft=5\ntop=7\nwidth=465\n");
    SendMessageA(wnd->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MOVING_HIDE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(wnd->m_hWnd, IDC_MOVING_HIDE)));
    EXPECT_FALSE(IsWindowVisible(wnd->m_hWnd));
    EXPECT_FALSE(shown);
    // The hide click has written the place by now, and destroying the window below must leave the
    // same width: a save that took a narrower measure would make the strip shrink from run to run.
    EXPECT_EQ(ini.GetInt("movinginfo", "width", 0), 465);
    EXPECT_EQ(ini.GetInt("movinginfo", "left", 0), 5);
    EXPECT_EQ(ini.GetInt("movinginfo", "top", 0), 7);
    wnd->DestroyWindow();
    EXPECT_EQ(ini.GetInt("movinginfo", "width", 0), 465);
}

TEST_F(MarqueeWindow, ChosenSettingsTakeEffect)
{
    Open("");
    MovingSettings chosen;
    chosen.pauseStyle = true;
    chosen.space = 20;
    chosen.stop = 7;
    chosen.topMost = true;
    wnd->ApplySettings(chosen);
    EXPECT_TRUE(wnd->PauseStyle());
    EXPECT_EQ(wnd->SpaceMs(), 20);
    EXPECT_EQ(wnd->StopTicks(), 7);
    EXPECT_TRUE(wnd->TopMost());
    // Nothing above chooses quotes, so the strip stays with the information items.
    EXPECT_FALSE(wnd->ShowsQuotes());
}

TEST_F(MarqueeWindow, QuotesOfTheFirstEightySelfSelectedStocksTheTableKnows)
{
    const std::string home = fixture::MakeTempFolder("marquee");
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options()));
    ScopedText<260> user(LiveState().userFolder, fixture::UserFolderOf(home).c_str());
    CStockDataMgr table;
    ASSERT_EQ(table.LoadStockTables(false), 1);
    // Declared after the table, so it is destroyed first and the global pointer is put back while
    // the table still exists.
    ScopedValue<CStockDataMgr*> data(g_StockData, &table);
    ASSERT_EQ(table.GetStockIndex("999990", 1), NO_STOCK);
    // A key is the market digit followed by the code: market 1, code 999990, which the check above
    // has shown to be unknown.
    std::vector<std::string> keys{"1999990"};  // not in the table: skipped
    // Adds up to 100 known stocks behind the unknown key, more than the 80 the strip takes. The
    // unknown key must not use up a place: if the strip cut the list to 80 keys before looking
    // them up, only 79 quotes would remain.
    for (int i = 0; static_cast<int>(keys.size()) < 101 && i < table.GetStockCount(10); ++i)
        keys.push_back(FormatBlockKey(*table.GetStockByIndex(i)));
    ScopedValue<std::vector<std::string>> self(LiveState().selfSelectKeys, keys);
    ScopedValue<bool> online(LiveState().quoteHostOnline, true);
    Open("[movinginfo]\ninfotype=1\nwidth=900\n");
    EXPECT_TRUE(wnd->ShowsQuotes());
    ASSERT_EQ(wnd->QuoteStocks().size(), 80u);
    EXPECT_EQ(wnd->QuoteStocks()[0], 0);
    // Each quote takes 410 pixels, so the eightieth starts at 79 * 410 = 32390.
    EXPECT_EQ(wnd->Scroller().Spans()[79].start, 79 * 410);
    // By the one-line start, a width of 900 gives -(900 - 58 - 7) = -835, so 830 steps bring the
    // first quote to 5 pixels from the left edge for the picture.
    for (int i = 0; i < 830; ++i) wnd->Step();
    wnd->Invalidate(FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(wnd->m_hWnd, "marquee_quotes"));
    wnd->ToggleLayout();
    for (int i = 0; i < 3 * wnd->LineHeight(); ++i) wnd->Step();
    wnd->Invalidate(FALSE);
    Pump();
    EXPECT_TRUE(CaptureWindow(wnd->m_hWnd, "marquee_quotes_four_lines"));
    // The window belongs to the fixture and would otherwise live until TearDown, after this test's
    // local table and scoped values are gone. It is destroyed here, while they still stand.
    wnd.reset();
    fixture::RemoveFolder(home);
}

}  // namespace

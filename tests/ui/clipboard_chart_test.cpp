// The clipboard watch on the viewer chain over the small fixture market, and the chart tools' clipped
// line and text box.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "dib_canvas.h"
#include "framework/framework.h"
#include "tests/core/market_test_util.h"
#include "ui/chart_draw.h"
#include "ui/clipboard_watch.h"

namespace {

// Copies real text to the clipboard and checks which stocks the watcher reports, then checks chart
// drawing by reading pixels back from memory. Text goes from PutText through the system clipboard
// to WatchWindow, which hands the viewer chain messages to the watcher, and the watcher calls
// Sink. These messages come in while the thread pumps, so each clipboard check pumps before it
// looks at the sink. The chart test needs no window: it draws on a DibCanvas with the colours of
// CDrawTools.
CWinApp theApp("剪贴板测试");

// Each call is kept as its own entry, so a call with an empty list still differs from no call at
// all.
struct Sink : IClipboardStockSink {
    std::vector<std::vector<int>> shown;
    void ShowClipboardStocks(const std::vector<int>& stocks) override { shown.push_back(stocks); }
};

class WatchWindow : public CWnd {
public:
    CClipboardWatcher* watcher = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Both chain messages end here with 0 and skip the default handling. The watcher gets the
        // raw wParam and lParam too, besides the window handles made from them.
        if (watcher && message == WM_DRAWCLIPBOARD) {
            watcher->OnDrawClipboard(m_hWnd, wParam, lParam);
            return 0;
        }
        if (watcher && message == WM_CHANGECBCHAIN) {
            watcher->OnChangeCbChain(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam), wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

bool PutText(HWND owner, const std::string& text)
{
    // Fails while another window holds the clipboard open; nothing has been changed then.
    if (!::OpenClipboard(owner)) return false;
    ::EmptyClipboard();
    // CF_TEXT needs a closing null, hence the extra byte, and SetClipboardData wants movable
    // memory. Once it succeeds the system owns the block, so it is not freed here.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(::GlobalLock(memory), text.c_str(), text.size() + 1);
    ::GlobalUnlock(memory);
    const bool ok = ::SetClipboardData(CF_TEXT, memory) != nullptr;
    ::CloseClipboard();
    return ok;
}

TEST(ClipboardWatch, CopiedTextsOnTheViewerChain)
{
    MarketFolder market;
    CStockDataMgr table;
    ASSERT_EQ(table.LoadStockTables(false), 1);
    Sink sink;
    CClipboardWatcher watcher(table, sink);
    WatchWindow window;
    window.watcher = &watcher;
    ASSERT_TRUE(
        window.CreateEx(0, FwRegisterWndClass(0), "剪贴板", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    // The clipboard already holds text when the watch starts, and the start must not open a list
    // for it.
    ASSERT_TRUE(PutText(window.m_hWnd, "无关的文字"));
    watcher.Toggle(window.m_hWnd);
    EXPECT_TRUE(watcher.IsWatching());
    EXPECT_TRUE(watcher.IndexBuilt());
    // The condition is never met, so the pump uses up its time and a late report would still be
    // seen.
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(sink.shown.empty());

    // Skips the stocks counted for 0 and goes 12 further, so the expected index includes that
    // offset.
    const int index = table.GetStockCount(0) + 12;
    const STOCKRECORD* stock = table.GetStockByIndex(index);
    ASSERT_NE(stock, nullptr);
    // In the first text code and name stand together without a gap, yet the stock is expected
    // once, not twice. A run of 22 digits and a text with two index codes open no list.
    struct Case {
        std::string text;
        std::vector<int> found;  // empty: no list opens
    } cases[] = {
        {std::string("关注") + stock->code + stock->name + "走势", {index}},
        {"1234567890123456789012", {}},
        {"999999 沪市综合 399001 深市成份", {}},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        ASSERT_TRUE(PutText(window.m_hWnd, c.text));
        if (c.found.empty()) {
            PumpUntil([] { return false; }, 300);
            EXPECT_TRUE(sink.shown.empty()) << c.text;
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !sink.shown.empty(); }, 3000)) << c.text;
            EXPECT_EQ(sink.shown.front(), c.found) << c.text;
        }
    }
    // The second Toggle stops the watch, so even a bare stock code copied afterwards must not
    // reach the sink.
    watcher.Toggle(window.m_hWnd);
    EXPECT_FALSE(watcher.IsWatching());
    sink.shown.clear();
    ASSERT_TRUE(PutText(window.m_hWnd, std::string(stock->code)));
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(sink.shown.empty());
    window.DestroyWindow();
}

TEST(ChartDraw, ClippedLineAndTextBox)
{
    CDrawTools tools;
    tools.CreateSchemeObjects(DefaultDrawToolsSettings());
    DibCanvas canvas(100, 60, tools.SchemeColor(0));
    const RECT clip = {20, 10, 80, 50};
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_TRUE(DrawClippedLine(tools, &canvas.dc, {0, 30}, {99, 30}, clip, red, 1, 0));
    // Count leaves out its right and lower bounds, so this looks at columns 0 to 19, and the next
    // check at 81 to 99. Column 80, the clip's edge, may be drawn or not.
    EXPECT_EQ(canvas.Count(red, 0, 30, 20, 31), 0);
    EXPECT_EQ(canvas.Count(red, 81, 30, 100, 31), 0);
    // Columns 20 to 80 are 61 pixels; two may be missing at the ends.
    EXPECT_GE(canvas.Count(red, 20, 30, 81, 31), 59);
    // Row 5 lies above the clip's top of 10, so nothing is drawn and the result is false.
    EXPECT_FALSE(DrawClippedLine(tools, &canvas.dc, {0, 5}, {99, 5}, clip, red, 1, 0));
    EXPECT_EQ(canvas.Count(red, 0, 5, 100, 6), 0);

    // XOR mode: drawn twice, the line is gone.
    canvas.Fill(tools.SchemeColor(0));
    const int before = canvas.Count(tools.SchemeColor(0));
    DrawClippedLine(tools, &canvas.dc, {20, 20}, {70, 20}, clip, red, 1, kXorDrawMode);
    EXPECT_LT(canvas.Count(tools.SchemeColor(0)), before);
    // Even in XOR mode the line has to show as plain red on the scheme's background.
    EXPECT_EQ(canvas.At(40, 20), red);
    DrawClippedLine(tools, &canvas.dc, {20, 20}, {70, 20}, clip, red, 1, kXorDrawMode);
    EXPECT_EQ(canvas.Count(tools.SchemeColor(0)), before);

    canvas.Fill(RGB(0, 0, 0));
    const RECT box = {10, 10, 90, 40};
    DrawTextBox(tools, &canvas.dc, box, "%s %d", "价", 12);
    EXPECT_EQ(canvas.At(60, 35), tools.BrushColor(5));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0));
}

}  // namespace

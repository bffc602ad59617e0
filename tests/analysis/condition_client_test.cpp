// 条件选股 in the client: Ctrl+T opens the condition dialog, a condition added from its formula list runs
// over the A shares of the fixture market with its progress, and the hits written to the condition-stock
// block (TJG) equal a plain loop over the same adjusted day bars, read in this process; the quote table
// then shows the condition stocks.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "res/analysis_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Types Ctrl and a key into the foreground window.
void PressCtrlKey(BYTE key)
{
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Click(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A line of a list or combo box of the client's window, in GBK. The wide message, since the narrow one
// comes back from another process cut after its first character.
std::string ListLine(HWND box, UINT lengthMessage, UINT textMessage, int index)
{
    const LRESULT length = SendMessageW(box, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0 || length > 1000) return std::string();
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(box, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&wide[0]));
    char text[2048] = "";
    WideCharToMultiByte(936, 0, wide.c_str(), -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// The position of the formula in the dialog's list ("name - description"), -1 when it is not there.
int FormulaPosition(HWND combo, const std::string& name)
{
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const std::string text = ListLine(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, i);
        if (text.compare(0, name.size(), name) == 0 && text.size() > name.size() && text[name.size()] == ' ') return i;
    }
    return -1;
}

// The stocks of the dialog's default range (上证Ａ股, 深证Ａ股) whose newest N adjusted day bars all close
// above their open, in scope order; a stock without a previous close is never selected.
std::vector<int> RisingStocks(int n)
{
    // Two range records of 14 bytes: a 16-bit kind (0, a class list), a 16-bit number and the name.
    uint8_t ranges[2][14] = {};
    ranges[1][2] = 2;
    std::vector<int16_t> found(kMaxBlockStocks);
    const int count = MergeCategoryLists(ranges, 2, found.data(), kMaxBlockStocks);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        STOCKRECORD* s = g_StockData->GetStockByIndex(found[static_cast<size_t>(i)]);
        if (!s || !(g_StockData->GetPrevClose(s) > 0.0001f)) continue;
        const std::vector<BARRECORD> bars = g_StockData->StockBars(s, BarQuery()
                                                                          .Period(PERIOD_DAY)
                                                                          .Dates(BarDates::ThroughBarAtEnd, 0, 99991231)
                                                                          .Adjusted(BarAdjust::Forward, false));
        if (bars.size() < static_cast<size_t>(n)) continue;
        bool every = true;
        for (size_t k = bars.size() - static_cast<size_t>(n); every && k < bars.size(); ++k) {
            const float close = bars[k].close, open = bars[k].open;
            every = close > open;
        }
        if (every) out.push_back(found[static_cast<size_t>(i)]);
    }
    return out;
}

TEST(ConditionClient, CtrlTRunsAConditionIntoTheConditionBlock)
{
    // The session of this process, which reads the market too (the bar files' writer reads its state).
    ConsoleShell shell("condition_client_test");
    auto session = std::make_unique<CMarketSession>(shell);
    const std::string home = fixture::MakeTempFolder("cond_client");
    ASSERT_FALSE(home.empty());
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 300;
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options, &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    SetForegroundWindow(main);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == main; }, 20000));
    PressCtrlKey('T');
    HWND dialog = WaitForProcessWindow(client.Id(), "#32770", 20000, "条件选股");
    ASSERT_NE(dialog, nullptr) << "Ctrl+T opened no condition dialog";

    // 连续上涨 on 日线 (the sixth period), added with the parameter its panel shows.
    HWND formulas = GetDlgItem(dialog, IDC_ANL_COND_FORMULA);
    const int position = FormulaPosition(formulas, "连续上涨");
    ASSERT_GE(position, 0);
    SendMessageA(formulas, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ANL_COND_FORMULA, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(formulas));
    SendDlgItemMessageA(dialog, IDC_ANL_COND_PERIOD, CB_SETCURSEL, 5, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ANL_COND_PERIOD, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_ANL_COND_PERIOD)));
    Click(dialog, IDC_ANL_COND_ADD);
    HWND list = GetDlgItem(dialog, IDC_ANL_COND_LIST);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; }, 10000));
    const std::string entry = ListLine(list, LB_GETTEXTLEN, LB_GETTEXT, 0);
    ASSERT_EQ(entry.compare(0, std::strlen("连续上涨 ("), "连续上涨 ("), 0) << entry;
    const int days = std::atoi(entry.c_str() + std::strlen("连续上涨 ("));
    ASSERT_GE(days, 1) << entry;
    EXPECT_NE(entry.find("日线"), std::string::npos) << entry;

    // The same market, read in this process.
    const std::string user = fixture::UserFolderOf(home);
    std::strncpy(session->State().userFolder, user.c_str(), sizeof session->State().userFolder - 1);
    ASSERT_TRUE(session->Load(false));
    std::strncpy(LiveState().dataFolder, fixture::DataFolderOf(home).c_str(), sizeof LiveState().dataFolder - 1);
    LiveState().quoteHostOnline = false;
    const std::vector<int> expected = RisingStocks(days);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(SaveStocksToBlock(nullptr, 0, 1, false), BlockError::None);

    // 执行选股: the dialog counts the scope, fills its progress and ends with the hits in TJG.
    Click(dialog, IDC_ANL_COND_RUN);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_ANL_COND_STATUS) == "选股完毕. "; }, 60000))
        << ItemText(dialog, IDC_ANL_COND_STATUS);
    const int scope = std::atoi(ItemText(dialog, IDC_ANL_COND_STOCKS).c_str());
    EXPECT_GT(scope, static_cast<int>(expected.size()));
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_ANL_COND_PROGRESS, PBM_GETPOS, 0, 0), scope);
    const std::string selected = ItemText(dialog, IDC_ANL_COND_SELECTED);
    EXPECT_EQ(std::atoi(selected.c_str()), static_cast<int>(expected.size())) << selected;
    EXPECT_EQ(ItemText(dialog, IDCANCEL), "关闭");
    std::vector<int16_t> block(kMaxBlockStocks);
    const int n = ReadUserBlock(1, block.data());
    EXPECT_EQ(std::vector<int>(block.begin(), block.begin() + std::max(n, 0)), expected);
    // The quote table shows the condition stocks.
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    std::string caption;
    EXPECT_TRUE(PumpUntil(
        [&] {
            char text[128] = "";
            for (HWND child = GetWindow(mdi, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (GetWindowTextA(child, text, sizeof text) > 0 && std::strncmp(text, "行情图-", 7) == 0)
                    caption = text;
            return caption == "行情图-条件股";
        },
        20000))
        << "the quote table's caption: " << caption;

    // The screenshot copies the screen: the dialog in front of the frame.
    SetForegroundWindow(dialog);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog; }, 20000));
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(dialog); }));
    EXPECT_TRUE(CaptureWindow(dialog, "condition_client"));
    Click(dialog, IDCANCEL);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 10000));
    DWORD code = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    session.reset();
    fixture::RemoveFolder(home);
}

}  // namespace

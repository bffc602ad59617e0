// The alert list window in its three modes, the server-alert condition page and the remote alert query
// on the display, over a small test host: rows, refills on WM_ALERTHIT, the buttons, the place kept in
// user.ini, and the query's pages.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "options/alert_list_tools.h"
#include "options/remote_warn_query.h"
#include "options/srv_warn_page.h"
#include "options/warn_gp_dlg.h"
#include "res/alert_list_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "core/logic/app_state.h"
#include "core/small_settings.h"
#include "tools/fixture/market_fixture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"

namespace {

// Built on the first call and then shared by all tests of the process. SetUp calls it, so the
// application object exists before a test opens a window.
CWinApp& App()
{
    static CWinApp app("alert list window test");
    return app;
}

// Adapts the application's BOOL result to the bool filter that both DispatchPending and PumpUntil
// are given here, so the tests' messages take the program's own key handling.
bool PreTranslate(MSG& msg) { return App().PreTranslateMessage(&msg) != FALSE; }

void Pump() { DispatchPending(PreTranslate); }

// Keeps messages moving while it waits, so work that hangs on posted messages can finish before
// the condition is tested again.
bool WaitFor(const std::function<bool()>& done, DWORD ms = 5000) { return PumpUntil(done, ms, PreTranslate); }

// Fields not set here stay zero. The parameters are fixed at 5 and 10 followed by four zeros,
// which the condition page test expects to read as "5,10".
ServerAlertFormula Formula(int32_t id, const char* shortName, const char* longName, bool enabled, int period,
                           int direction)
{
    ServerAlertFormula f = {};
    f.id = id;
    f.enabled = enabled ? 1 : 0;
    std::snprintf(f.shortName, sizeof f.shortName, "%s", shortName);
    std::snprintf(f.longName, sizeof f.longName, "%s", longName);
    f.period = static_cast<uint8_t>(period);
    f.direction = static_cast<uint8_t>(direction);
    const float params[6] = {5, 10, 0, 0, 0, 0};
    // Copied as bytes to the field's offset, so the write does not depend on how the field is
    // aligned in the record.
    std::memcpy(reinterpret_cast<char*>(&f) + offsetof(ServerAlertFormula, params), params, sizeof params);
    return f;
}

ServerAlertRecord Alert(int32_t sequence, int32_t formula, const char* code, int32_t time)
{
    ServerAlertRecord r = {};
    r.sequenceId = sequence;
    r.formulaId = formula;
    r.time = time;
    r.market = 1;
    // Only the six characters are copied, without a terminator; whatever follows them in the
    // record stays zero from the initialisation above.
    std::memcpy(r.code, code, 6);
    return r;
}

// The hour is fixed at 10, so the minute alone sets the order of hits: minute 3 shows as "10:03".
// Price and volume are the same for each hit.
AlertHitRecord Hit(int stock, int type, int subKind, int minute)
{
    AlertHitRecord h = {};
    h.time.hour = 10;
    h.time.minute = static_cast<uint16_t>(minute);
    h.stockIndex = static_cast<int16_t>(stock);
    h.price = 8.5f;
    h.volume = 1200;
    h.type = static_cast<int16_t>(type);
    h.subKind = static_cast<int16_t>(subKind);
    return h;
}

// Stocks 0-5 with codes 60000k in market 1; stock 1 is self-selected.
class TestHost : public IWarnListHost {
public:
    bool StockAt(int index, WarnStock* out) override
    {
        // An unknown index is refused before the output is touched. The block test uses index 9 to
        // reach this case.
        if (index < 0 || index > 5) return false;
        static const char* const names[6] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份", "上海机场"};
        out->name = names[index];
        out->decimals = 2;
        out->selfSelected = index == 1;
        return true;
    }
    int StockIndexOf(const char* code6, int market) override
    {
        // Only the first five characters are compared here, so "600009" gets past this line and is
        // turned away by the range check on its last digit, which gives 9.
        if (market != 1 || std::strncmp(code6, "60000", 5) != 0) return -1;
        const int k = code6[5] - '0';
        return k >= 0 && k <= 5 ? k : -1;
    }
    std::string ConditionText(int) override { return "均线金叉"; }
    // Mode 0 gets the radar hits, any other mode the conditional ones. The vector is returned by
    // value, so a later change to the host's hits shows only after the window asks again.
    std::vector<AlertHitRecord> Hits(int mode) override { return mode == 0 ? radar : cond; }
    // The pointer leads into the host's own vector and holds only until that vector changes size.
    // With no alerts the count is 0 and the pointer null.
    const ServerAlertRecord* ServerAlerts(int* count) override
    {
        *count = static_cast<int>(server.size());
        return server.empty() ? nullptr : server.data();
    }
    const ServerAlertFormula* ServerFormulas(int* count) override
    {
        *count = static_cast<int>(formulas.size());
        return formulas.empty() ? nullptr : formulas.data();
    }
    WarnListOptions Options() override { return options; }
    // There are slots for modes 0 and 1 only; the server list, mode 2, must not be asked about
    // here.
    bool AlertSwitch(int mode) override { return switches[mode]; }
    void SetAlertSwitch(int mode, bool on) override { switches[mode] = on; }
    int PriceAlertCount() override { return priceAlerts; }
    COLORREF ListBackground() override { return RGB(0, 0, 0); }
    COLORREF ListText() override { return RGB(192, 192, 192); }
    HWND MainWindow() override { return nullptr; }
    void RunFrameCommand(UINT id) override { commands.push_back(id); }
    HWND ActiveViewWindow() override { return activeView; }
    HWND AssistWindow() override { return assist; }
    void ShowAnalysisPeriod(int code) override { periods.push_back(code); }
    void ShowStock(int index) override { shown.push_back(index); }
    int ChooseBlock(CWnd*) override
    {
        ++chooserRuns;
        return chosenBlock;
    }
    bool ClearUserBlock(int block) override
    {
        cleared.push_back(block);
        return true;
    }
    void SaveStocksToBlock(int block, const std::vector<int>& stocks) override
    {
        savedBlock = block;
        saved = stocks;
    }
    void RunRemoteQuery(CWnd*) override { ++queries; }
    // Answers at once instead of opening a box, which would hold the test until someone clicked.
    // The text is kept for the checks.
    int ShowMessage(HWND, const char* text, UINT) override
    {
        messages.push_back(text);
        return IDOK;
    }
    // Only notes the request. The window stays alive, so the test that closes it must also destroy
    // and delete it.
    void CloseListWindow(CWnd* window) override { closed = window; }
    CIniDocument& UserIni() override { return ini; }
    // Accepts each request but sends no answer: the test plays the server itself by passing the
    // recorded id to OnAlertsAnswer.
    bool RequestServerAlerts(uint16_t id, int from, int to, int32_t start) override
    {
        requests.push_back({id, from, to, start});
        return true;
    }
    // A fixed day written as year, month, day in one number, so the date ranges in the query test
    // do not depend on the clock.
    int TodayDate() override { return 20261212; }

    struct Request {
        uint16_t id;
        int from, to;
        int32_t start;
    };
    std::vector<AlertHitRecord> radar, cond;
    std::vector<ServerAlertRecord> server;
    std::vector<ServerAlertFormula> formulas;
    WarnListOptions options;
    bool switches[2] = {false, false};
    int priceAlerts = 0;
    HWND activeView = nullptr, assist = nullptr;
    // With -3 the chooser reports that no block was picked, so nothing may be cleared or saved.
    // savedBlock starts at -1 to tell "never saved" from a real block number.
    int chosenBlock = -3, chooserRuns = 0, savedBlock = -1, queries = 0;
    std::vector<int> cleared, saved, shown, periods;
    std::vector<UINT> commands;
    std::vector<std::string> messages;
    std::vector<Request> requests;
    CWnd* closed = nullptr;
    CIniDocument ini;
};

// Each test gets its own host and folder and at most one open list, which TearDown destroys. The
// helpers read and drive the list through window messages, so the tests check what the control
// really holds.
class AlertListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        // The sizes are static and outlive a window; without this reset, a window resized in one
        // test would change how the next test's window opens.
        CWarnGPDlg::RememberedSize[0] = CWarnGPDlg::RememberedSize[1] = CWarnGPDlg::RememberedSize[2] = SIZE{};
    }
    void TearDown() override
    {
        // A test that deletes the list itself must set the pointer to null, or it would be deleted
        // a second time here.
        if (list) {
            list->DestroyWindow();
            delete list;
        }
        // Dispatches what the destroyed window left in the queue, so the next test does not start
        // with it.
        Pump();
        fixture::RemoveFolder(folder);
    }
    void Open(int mode, bool selfSelected = false)
    {
        list = OpenWarnGPDlg(host, mode, selfSelected, nullptr);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_NE(list, nullptr);
        Pump();
    }
    std::string Text(HWND window)
    {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    int Rows() { return static_cast<int>(SendMessageA(list->List(), LVM_GETITEMCOUNT, 0, 0)); }
    std::string Cell(int row, int column) { return ListCellText(list->List(), row, column); }
    int Image(int row)
    {
        LVITEMA item = {};
        // The control fills in only the fields the mask names, so the image has to be asked for
        // explicitly.
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        SendMessageA(list->List(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    }
    void Select(int row)
    {
        LVITEMA item = {};
        // The mask names the state bits to change and the state gives their new values; without
        // the mask the message would change nothing.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list->List(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // Sent, not posted, so the button's handler has finished by the time this returns.
    void Click(int id) { SendMessageA(list->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    std::string folder = fixture::MakeTempFolder("alertlist");
    TestHost host;
    CWarnGPDlg* list = nullptr;
};

}  // namespace

TEST_F(AlertListWindow, RadarListShowsHitsNewestFirstAndRefillsOnAHit)
{
    // The host holds the hits oldest first and the list turns them round: row 0 is stock 1 at
    // 10:03, which is also the self-selected one and therefore carries the [自] mark.
    host.radar = {Hit(0, 3, 0, 1), Hit(2, 5, 0, 2), Hit(1, 12, 0, 3)};
    Open(0);
    EXPECT_EQ(Text(list->m_hWnd), "市场雷达[已关闭]");
    EXPECT_EQ(Text(GetDlgItem(list->m_hWnd, IDC_WARNGP_SWITCH)), "启动雷达");
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(0, 0), "白云机场");
    EXPECT_EQ(Cell(0, 1), "10:03");
    EXPECT_EQ(Cell(0, 2), " 8.50");
    EXPECT_EQ(Cell(0, 3), "1200 ");
    EXPECT_EQ(Cell(0, 4), "今日新低[自]");
    EXPECT_EQ(Image(0), WARN_IMAGE_DOWN);
    EXPECT_EQ(Cell(1, 4), "大量成交");
    EXPECT_EQ(Image(2), WARN_IMAGE_UP);
    char header[32] = "";
    HDITEMA column = {};
    column.mask = HDI_TEXT;
    column.pszText = header;
    column.cchTextMax = sizeof header;
    // The header is a separate child control of the list, so its handle is fetched first; 4 is the
    // description column.
    SendMessageA(reinterpret_cast<HWND>(SendMessageA(list->List(), LVM_GETHEADER, 0, 0)), HDM_GETITEMA, 4,
                 reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(header, "描述");
    EXPECT_TRUE(CaptureWindow(list->m_hWnd, "alert_radar_list"));

    // A new hit and the big-volume option switched off: one refill on the next tick.
    host.radar.push_back(Hit(4, 15, 0, 4));
    // Of the four hits now held, the type 5 one of stock 2 drops out, which leaves stocks 4, 1 and
    // 0 from the top.
    host.options.bigVolumeOn = false;
    PostMessageA(list->m_hWnd, WM_ALERTHIT, 0, 0);
    // The row count is 3 both before and after the refill, so the first cell has to be checked
    // too; the count alone would be met at once.
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3 && Cell(0, 0) == "首创股份"; }));
    EXPECT_FALSE(list->Dirty());
    EXPECT_EQ(Cell(0, 4), "封涨停板");
    EXPECT_EQ(Cell(1, 0), "白云机场");
    EXPECT_EQ(Cell(2, 0), "浦发银行");

    // The switch and the settings command.
    Click(IDC_WARNGP_SWITCH);
    EXPECT_TRUE(host.switches[0]);
    EXPECT_EQ(Text(list->m_hWnd), "市场雷达[运行中]");
    EXPECT_EQ(Text(GetDlgItem(list->m_hWnd, IDC_WARNGP_SWITCH)), "关闭雷达");
    Click(IDC_WARNGP_SETTINGS);
    EXPECT_EQ(host.commands, std::vector<UINT>{33093});
}

TEST_F(AlertListWindow, TypingGoesToTheActiveView)
{
    // A message-only window is never shown but still has its messages queued on this thread, where
    // PeekMessageA can find them.
    HWND view = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    Open(0);
    // One key through the program's message loop (the view's own messages stay queued for the test).
    auto type = [&](WPARAM key) {
        PostMessageA(list->List(), WM_KEYDOWN, key, 1);
        MSG keyMsg;
        // The key goes on to the list only if the pre-translation did not take it, as in a normal
        // message loop.
        if (PeekMessageA(&keyMsg, list->List(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) &&
            !App().PreTranslateMessage(&keyMsg))
            DispatchMessageA(&keyMsg);
    };
    // Without an active view the list keeps its keys.
    type('A');
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, view, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    host.activeView = view;
    struct Case {
        WPARAM key, forwarded;
    };
    // Numpad 0 (0x60) must arrive as the digit 0 (0x30), while numpad 1 (0x61) arrives unchanged.
    // Letters, digits and Delete pass through as they are.
    const Case cases[] = {{0x60, 0x30}, {'7', '7'}, {'K', 'K'}, {VK_DELETE, VK_DELETE}, {0x61, 0x61}};
    for (const Case& c : cases) {
        type(c.key);
        // Taking the message off the queue means each round can find only its own key.
        ASSERT_TRUE(PeekMessageA(&msg, view, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << c.key;
        EXPECT_EQ(msg.wParam, c.forwarded);
    }
    // The arrow stays with the list even while a view is active.
    type(VK_DOWN);
    EXPECT_FALSE(PeekMessageA(&msg, view, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    DestroyWindow(view);
}

TEST_F(AlertListWindow, SaveAsBlockGoesThroughTheChooser)
{
    Open(0);
    Click(IDC_WARNGP_BLOCK);
    EXPECT_EQ(host.chooserRuns, 0);  // nothing listed: no chooser
    // Stock 3 is hit twice and index 9 is unknown to the host, so only stocks 3 and 2 may end up
    // in the block.
    host.radar = {Hit(3, 3, 0, 1), Hit(2, 4, 0, 2), Hit(3, 6, 0, 3), Hit(9, 6, 0, 4)};
    // Called directly, so the rows are there at once without a message or a timer tick.
    list->Refill();
    Click(IDC_WARNGP_BLOCK);
    EXPECT_EQ(host.chooserRuns, 1);
    EXPECT_TRUE(host.cleared.empty());  // "none" chosen
    host.chosenBlock = 4;
    Click(IDC_WARNGP_BLOCK);
    EXPECT_EQ(host.cleared, std::vector<int>{4});
    EXPECT_EQ(host.savedBlock, 4);
    EXPECT_EQ(host.saved, (std::vector<int>{3, 2}));
}

TEST_F(AlertListWindow, ConditionalListHintsAndTheEmptyPriceAlertList)
{
    // Newest first, these become stocks 2, 5 and 0. The images follow the sub-kind: 2 gives buy, 3
    // gives sell and 1 the plain condition mark. Type 105 takes its text from the host's
    // ConditionText.
    host.cond = {Hit(0, 13, 1, 1), Hit(5, 14, 3, 2), Hit(2, 105, 2, 3)};
    HWND assist = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    host.assist = assist;
    Open(1);
    EXPECT_EQ(Text(list->m_hWnd), "条件预警[已关闭]");
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(0, 4), "均线金叉");
    EXPECT_EQ(Image(0), WARN_IMAGE_BUY);
    EXPECT_EQ(Image(1), WARN_IMAGE_SELL);
    EXPECT_EQ(Image(2), WARN_IMAGE_CONDITION);
    // 分析 on the sell hint: the stock is shown and the quick-sell message goes to the assistant pane.
    Select(1);
    Click(IDC_WARNGP_ANALYSE);
    EXPECT_EQ(host.shown, std::vector<int>{5});
    MSG msg;
    // The same number as lower and upper bound lets only this one message through, whatever else
    // is queued.
    ASSERT_TRUE(PeekMessageA(&msg, assist, WM_USER + 5448, WM_USER + 5448, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    // The stock at index 5 travels as its negative.
    EXPECT_EQ(msg.lParam, -5);
    // Nothing selected: nothing happens.
    Select(-1);
    SendMessageA(list->List(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), 0);
    // Starting without price-alert stocks is refused.
    Click(IDC_WARNGP_SWITCH);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "你没有指定预警股票,不能启动条件预警!");
    // A refused start must leave the switch and the title as they were.
    EXPECT_FALSE(host.switches[1]);
    EXPECT_EQ(Text(list->m_hWnd), "条件预警[已关闭]");
    // With price-alert stocks present, the same click now goes through.
    host.priceAlerts = 2;
    Click(IDC_WARNGP_SWITCH);
    EXPECT_EQ(Text(list->m_hWnd), "条件预警[运行中]");
    DestroyWindow(assist);
}

TEST_F(AlertListWindow, ServerListsThroughTheFormulaTable)
{
    host.formulas = {Formula(11, "急涨", "五分钟急涨", true, 1, 0), Formula(12, "放量", "放量突破", false, 5, 1)};
    host.server = {Alert(1, 11, "600000", 1765500000), Alert(2, 12, "600002", 1765500060),
                   Alert(3, 77, "600001", 1765500120), Alert(4, 11, "600009", 1765500180)};
    Open(2);
    EXPECT_EQ(Text(list->m_hWnd), "服务器智能预警[运行中]");
    EXPECT_EQ(Text(GetDlgItem(list->m_hWnd, IDC_WARNGP_SWITCH)), "历史查询");
    ASSERT_EQ(Rows(), 2);  // the disabled formula's alert and the unknown stock are left out
    // Formula 77 is not in the table. Such an alert is still listed, with an empty name and period
    // and the neutral image; only a formula that is known and disabled hides its alerts.
    EXPECT_EQ(Cell(0, 0), "白云机场");
    EXPECT_EQ(Cell(0, 2), "");
    EXPECT_EQ(Cell(0, 3), "");
    EXPECT_EQ(Image(0), WARN_IMAGE_NEUTRAL);
    EXPECT_EQ(Cell(1, 2), "五分钟急涨");
    EXPECT_EQ(Cell(1, 3), "5分钟");
    // 分析 with the row's period: 5分钟 is index 1, chart code 0.
    Select(1);
    Click(IDC_WARNGP_ANALYSE);
    EXPECT_EQ(host.periods, std::vector<int>{0});
    EXPECT_EQ(host.shown, std::vector<int>{0});
    // In this mode the button opens the history query through the host instead of turning a
    // switch.
    Click(IDC_WARNGP_SWITCH);
    EXPECT_EQ(host.queries, 1);
    Click(IDC_WARNGP_SETTINGS);
    EXPECT_EQ(host.commands, std::vector<UINT>{33621});
    host.chosenBlock = 2;
    Click(IDC_WARNGP_BLOCK);
    // The block is built from the alerts in arrival order, not from the visible rows: stock 2 is
    // saved although its formula is disabled and its row hidden. The unknown 600009 is left out.
    EXPECT_EQ(host.saved, (std::vector<int>{0, 2, 1}));
    list->DestroyWindow();
    delete list;
    // The second Open would overwrite the pointer, so the first window is destroyed by hand and
    // the pointer cleared.
    list = nullptr;

    // Only stock 1 is self-selected, so of the two rows above only its alert remains.
    Open(2, true);
    EXPECT_EQ(Text(list->m_hWnd), "自选股远程预警[运行中]");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 0), "白云机场");
}

TEST_F(AlertListWindow, ThePlaceAndSizeAreKept)
{
    host.ini.Parse("[WarnGPDlg]\r\nleft=-180\r\ntop=40\r\n");
    Open(0);
    RECT first;
    GetWindowRect(list->m_hWnd, &first);
    EXPECT_NE(first.left, -180);  // out of bounds: the resource place
    MoveWindow(list->m_hWnd, 50, 60, 400, 300, TRUE);
    Pump();
    RECT listRect;
    GetWindowRect(list->List(), &listRect);
    // The list follows the window with fixed margins: a window of 400 by 300 leaves it 392 by 254.
    EXPECT_EQ(listRect.right - listRect.left, 400 - 8);
    EXPECT_EQ(listRect.bottom - listRect.top, 300 - 46);
    // Cancelling stores the place and asks the host to close the window; the test host only
    // records that, so the window is still there to be destroyed below.
    SendMessageA(list->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(host.closed, list);
    EXPECT_EQ(host.ini.GetInt("WarnGPDlg", "left", 0), 50);
    EXPECT_EQ(host.ini.GetInt("WarnGPDlg", "top", 0), 60);
    list->DestroyWindow();
    delete list;
    list = nullptr;
    // The same host is used again, so the new window finds the place that the first one wrote to
    // the ini document.
    Open(0);
    RECT again;
    GetWindowRect(list->m_hWnd, &again);
    EXPECT_EQ(again.left, 50);
    EXPECT_EQ(again.top, 60);
    EXPECT_EQ(again.right - again.left, 400);
    EXPECT_EQ(again.bottom - again.top, 300);
}

TEST_F(AlertListWindow, ConditionPageTicksGoToTheTableAndTheFile)
{
    ServerAlertFormula table[3] = {Formula(11, "急涨", "五分钟急涨", true, 1, 0), Formula(12, "放量", "", false, 5, 1),
                                   Formula(13, "跳空", "向上跳空", false, 6, 2)};
    // An entry with -1 here does not appear on the page, so the page has two rows and row 1 stands
    // for table[2].
    table[1].pageValue = -1;
    const std::string file = folder + "\\srvwarn.dat";
    HWND sheet = CreateWindowExA(0, "#32770", "服务器预警设置", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 440, 340,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(sheet, nullptr);
    // The page works on the caller's table, not on a copy, so the table has to outlive it.
    CSrvWarnCheckPage page("条件选择", table, 3, file);
    ASSERT_TRUE(page.Create(IDD_SRV_WARN_CHECK, CWnd::FromHandle(sheet)));
    ::SetWindowPos(page.m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    ::EnableWindow(page.m_hWnd, TRUE);
    Pump();
    ASSERT_EQ(SendMessageA(page.List(), LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ListCellText(page.List(), 0, 0), "急涨 五分钟急涨");
    // The trailing zero parameters are not shown.
    EXPECT_EQ(ListCellText(page.List(), 0, 1), "5,10");
    EXPECT_EQ(ListCellText(page.List(), 1, 2), "周线");
    EXPECT_TRUE(ListRowChecked(page.List(), 0));
    EXPECT_FALSE(ListRowChecked(page.List(), 1));
    EXPECT_TRUE(CaptureWindow(sheet, "alert_condition_page"));
    CheckListRow(page.List(), 1, true);
    page.OnOK();
    // Ticking row 1 must reach the third entry. Using the row number as the table index would
    // enable the hidden second one instead.
    EXPECT_EQ(table[2].enabled, 1);
    EXPECT_EQ(table[1].enabled, 0);
    // The default of 9 is neither on nor off, so it tells a missing key from a stored value; the
    // hidden formula 12 below reads 9 because the page writes no key for it.
    EXPECT_EQ(GetPrivateProfileIntA("WARNFLAG", "13#跳空", 9, file.c_str()), 1);
    EXPECT_EQ(GetPrivateProfileIntA("WARNFLAG", "11#急涨", 9, file.c_str()), 1);
    EXPECT_EQ(GetPrivateProfileIntA("WARNFLAG", "12#放量", 9, file.c_str()), 9);
    // What the page wrote is what the next login reads: the file's choice, else the host's byte.
    {
        // LoadSrvWarnFlags takes no path, so the user folder is pointed at the folder where the
        // page has just written srvwarn.dat.
        ScopedText<260> userFolder{LiveState().userFolder, (folder + "\\").c_str()};
        ServerAlertFormula login[4] = {table[0], table[1], table[2], Formula(14, "新条件", "", true, 5, 0)};
        // Cleared on purpose: a 1 after loading can then only have come from the file. Formulas 12
        // and 14 have no key there and keep their own values, 0 and 1.
        login[0].enabled = 0;
        login[2].enabled = 0;
        LoadSrvWarnFlags(login, 4);
        EXPECT_EQ(login[0].enabled, 1);
        EXPECT_EQ(login[1].enabled, 0);
        EXPECT_EQ(login[2].enabled, 1);
        EXPECT_EQ(login[3].enabled, 1);
    }
    page.DestroyWindow();
    DestroyWindow(sheet);

    // Without a table the page is empty and OK writes nothing.
    const std::string none = folder + "\\none.dat";
    HWND other = CreateWindowExA(0, "#32770", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    CSrvWarnCheckPage empty("条件选择", nullptr, 0, none);
    ASSERT_TRUE(empty.Create(IDD_SRV_WARN_CHECK, CWnd::FromHandle(other)));
    EXPECT_EQ(SendMessageA(empty.List(), LVM_GETITEMCOUNT, 0, 0), 0);
    empty.OnOK();
    // Not even an empty file may be created.
    EXPECT_EQ(GetFileAttributesA(none.c_str()), INVALID_FILE_ATTRIBUTES);
    empty.DestroyWindow();
    DestroyWindow(other);
}

TEST_F(AlertListWindow, RemoteQueryPagesTodayAndConditions)
{
    host.formulas = {Formula(11, "急涨", "五分钟急涨", true, 1, 0), Formula(12, "急跌", "五分钟急跌", true, 1, 1),
                     Formula(13, "放量", "放量突破", false, 5, 2)};
    // Today's two alerts: 900 belongs to an enabled formula, 901 to the disabled 13, so only the
    // first can be shown.
    host.server = {Alert(900, 11, "600003", 1765500000), Alert(901, 13, "600004", 1765500060)};
    CRemoteWarnQueryDlg query(host, nullptr);
    EXPECT_EQ(query.flags[0], 1);
    EXPECT_EQ(query.flags[2], 0);    // disabled on the condition page
    EXPECT_EQ(query.flags[150], 1);  // beyond the table
    ASSERT_TRUE(query.Create(IDD_REMOTE_WARN_QUERY, nullptr));
    Pump();
    // Both dates today: no request, today's alerts newest first.
    EXPECT_TRUE(host.requests.empty());
    ASSERT_EQ(SendMessageA(query.List(), LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(ListCellText(query.List(), 0, 1), "中国国贸");

    // A range ending today: three pages of 50, 50 and 20, then today's alerts.
    SYSTEMTIME from = {};
    from.wYear = 2026;
    from.wMonth = 12;
    from.wDay = 1;
    SendMessageA(GetDlgItem(query.m_hWnd, IDC_REMOTEWARN_FROM), DTM_SETSYSTEMTIME, GDT_VALID,
                 reinterpret_cast<LPARAM>(&from));
    SendMessageA(query.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REMOTEWARN_QUERY, BN_CLICKED), 0);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].from, 20261201);
    EXPECT_EQ(host.requests[0].to, 20261212);
    EXPECT_EQ(host.requests[0].start, 0);
    // Ids are unique but out of order: 7 shares no factor with 50 or 20, so i * 7 % count takes
    // each value once. With 50 records from 100 the last id is 143, while the highest, 149, comes
    // at i = 7. Formulas 11 and 12 alternate.
    auto page = [](int first, int count) {
        std::vector<ServerAlertRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(Alert(first + (i * 7) % count, i % 2 == 0 ? 11 : 12, "600000", 1764600000 + i));
        return records;
    };
    const uint16_t firstId = host.requests[0].id;
    std::vector<ServerAlertRecord> one = page(100, 50);
    query.OnAlertsAnswer(firstId, 44, one.data(), 50);  // another purpose: ignored
    EXPECT_EQ(host.requests.size(), 1u);
    query.OnAlertsAnswer(firstId, kRemoteQueryPurpose, one.data(), 50);
    ASSERT_EQ(host.requests.size(), 2u);
    // The next page starts from the highest id received, 149, not from the last record's 143. A
    // full page of 50 is what makes the dialog ask again.
    EXPECT_EQ(host.requests[1].start, 149);
    std::vector<ServerAlertRecord> two = page(300, 50);
    query.OnAlertsAnswer(firstId, kRemoteQueryPurpose, two.data(), 50);  // a late answer of the old id
    EXPECT_EQ(host.requests.size(), 2u);
    query.OnAlertsAnswer(host.requests[1].id, kRemoteQueryPurpose, two.data(), 50);
    ASSERT_EQ(host.requests.size(), 3u);
    EXPECT_EQ(host.requests[2].start, 349);
    std::vector<ServerAlertRecord> three = page(500, 20);
    query.OnAlertsAnswer(host.requests[2].id, kRemoteQueryPurpose, three.data(), 20);
    EXPECT_EQ(host.requests.size(), 3u);
    // The page of 20 is not full and ends the history; 50 + 50 + 20 and today's two make 122.
    EXPECT_EQ(query.alerts.size(), 122u);
    EXPECT_EQ(SendMessageA(query.List(), LVM_GETITEMCOUNT, 0, 0), 121);  // one of today's is disabled
    EXPECT_EQ(ListCellText(query.List(), 0, 1), "中国国贸");

    // Unticking 急跌 hides its alerts without a new query.
    query.pickConditions = [](int* flags) { flags[1] = 0; };
    SendMessageA(query.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REMOTEWARN_CONDITIONS, BN_CLICKED), 0);
    EXPECT_EQ(host.requests.size(), 3u);
    // Every second record of the pages used that formula: 25 + 25 + 10 = 60 rows go, and 121 - 60
    // leaves 61.
    EXPECT_EQ(SendMessageA(query.List(), LVM_GETITEMCOUNT, 0, 0), 61);
    // Ticking the disabled condition shows nothing more.
    query.pickConditions = [](int* flags) { flags[2] = 1; };
    SendMessageA(query.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REMOTEWARN_CONDITIONS, BN_CLICKED), 0);
    EXPECT_EQ(SendMessageA(query.List(), LVM_GETITEMCOUNT, 0, 0), 61);

    // A range that ends yesterday leaves today's alerts out.
    SYSTEMTIME to = from;
    to.wDay = 11;
    SendMessageA(GetDlgItem(query.m_hWnd, IDC_REMOTEWARN_TO), DTM_SETSYSTEMTIME, GDT_VALID,
                 reinterpret_cast<LPARAM>(&to));
    SendMessageA(query.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REMOTEWARN_QUERY, BN_CLICKED), 0);
    ASSERT_EQ(host.requests.size(), 4u);
    EXPECT_EQ(host.requests[3].to, 20261211);
    // The old result is dropped as soon as a new query starts, before any answer has come.
    EXPECT_TRUE(query.alerts.empty());
    query.OnAlertsAnswer(host.requests[3].id, kRemoteQueryPurpose, three.data(), 20);
    EXPECT_EQ(query.alerts.size(), 20u);

    // A host that sends a full page again: the query ends with what it has and says so, not asking for ever.
    host.messages.clear();
    SendMessageA(query.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REMOTEWARN_QUERY, BN_CLICKED), 0);
    ASSERT_EQ(host.requests.size(), 5u);
    query.OnAlertsAnswer(host.requests[4].id, kRemoteQueryPurpose, one.data(), 50);
    ASSERT_EQ(host.requests.size(), 6u);
    EXPECT_EQ(host.requests[5].start, 149);
    query.OnAlertsAnswer(host.requests[5].id, kRemoteQueryPurpose, one.data(), 50);
    EXPECT_EQ(host.requests.size(), 6u);
    // The repeated page is not added a second time, and today's alerts stay out because the range
    // still ends yesterday.
    EXPECT_EQ(query.alerts.size(), 50u);
    EXPECT_EQ(SendMessageA(query.List(), LVM_GETITEMCOUNT, 0, 0), 25);  // 急涨 only, as picked above
    EXPECT_EQ(host.messages, std::vector<std::string>{kRemoteQueryRepeatedPage});
    query.OnAlertsAnswer(host.requests[5].id, kRemoteQueryPurpose, one.data(), 50);  // ended: ignored
    EXPECT_EQ(host.requests.size(), 6u);

    // Full pages whose ids keep growing end at the list's bound, with its message.
    host.messages.clear();
    SendMessageA(query.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REMOTEWARN_QUERY, BN_CLICKED), 0);
    // Taken after the click, so it already includes this query's first request.
    const size_t asked = host.requests.size();
    // Allows five pages more than the bound needs, so a query that failed to stop would end the
    // loop and fail the checks instead of running on. The answers use the newest request's id, and
    // their unknown stock code counts towards the bound.
    for (int k = 0; k < kRemoteQueryLimit / kRemoteQueryPage + 5 && host.messages.empty(); ++k) {
        std::vector<ServerAlertRecord> more;
        for (int i = 0; i < kRemoteQueryPage; ++i)
            more.push_back(Alert(1000 + kRemoteQueryPage * k + i, 11, "ZZ0000", 1764600000 + i));
        query.OnAlertsAnswer(host.requests.back().id, kRemoteQueryPurpose, more.data(), kRemoteQueryPage);
    }
    // Each full page except the last brings one more request; with a bound of four pages, for
    // example, that would be three.
    EXPECT_EQ(host.requests.size(), asked + kRemoteQueryLimit / kRemoteQueryPage - 1);
    EXPECT_EQ(query.alerts.size(), static_cast<size_t>(kRemoteQueryLimit));
    EXPECT_EQ(host.messages, std::vector<std::string>{kRemoteQueryTooMany});
    query.DestroyWindow();
}

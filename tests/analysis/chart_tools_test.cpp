// The chart tools as windows: the Gann square in both layouts with its levels and its unit check, the data
// window's fields, colours and body drag, and the tick-detail popup on a fixture day against the in-process
// stand-in quote host (the intraday chart and 分笔, the day steps through its owner, a picture and a text
// export, the modes and the splitter). Pictures in screens\chart_tools_*.bmp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "options/chart_tools/chart_openers.h"
#include "options/chart_tools/data_window_dlg.h"
#include "options/chart_tools/tick_detail_dlg.h"
#include "analysis/gann_square_dlg.h"
#include "framework/app.h"
#include "framework/seams.h"
#include "net/logic/request_id.h"
#include "options/logic/outside_tools_rules.h"
#include "res/analysis_tools_res.h"
#include "settings/user_settings.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/ui/modal_script.h"
#include "tests/units/fxt_unit_harness.h"
#include "tools/fixture/bars_fixture.h"
#include "ui/draw_tools.h"
#include "ui/shaped_tab_bar.h"
#include "units/intraday/zst_unit.h"
#include "units/kline/logic/fxt_texts.h"
#include "units/panels/his_k_unit.h"
#include "units/panels/tick_unit.h"
#include "units/unit_messages.h"

using namespace chart_tools;

namespace {

CWinApp theApp("图表工具测试");

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Records the message boxes and answers each with `answer`.
struct BoxRecorder {
    explicit BoxRecorder(int answer = IDCANCEL)
    {
        FwHooks().messageBox = [this, answer](HWND, const char* text, const char*, UINT) {
            texts.push_back(text != nullptr ? text : "");
            return answer;
        };
    }
    ~BoxRecorder() { FwHooks().messageBox = nullptr; }
    std::vector<std::string> texts;
};

POINT CellCentre(const CGannSquareDlg& d, int row, int column)
{
    const RECT r = d.CellRect(row, column);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(HWND window, UINT message, POINT p) { ::SendMessageA(window, message, 0, MAKELPARAM(p.x, p.y)); }

}  // namespace

TEST(GannSquareWindow, LevelsInBothLayoutsAndTheUnitCheck)
{
    CGannSquareDlg dialog;
    dialog.startValue = 10.0f;
    dialog.unitValue = 0.1f;
    dialog.direction = kGannResistance;
    ASSERT_TRUE(dialog.Create(IDD_GANN_SQUARE, nullptr));
    dialog.ShowWindow(SW_SHOW);
    ::UpdateWindow(dialog.m_hWnd);
    PumpFor(200);
    EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_GANN_CURRENT), "10.00");
    EXPECT_EQ(::SendDlgItemMessageA(dialog.m_hWnd, IDC_GANN_DIRECTION, CB_GETCOUNT, 0, 0), 2);

    // Plain: 1 bottom left, 9 top of the first column, 81 top right.
    EXPECT_EQ(dialog.NumberAt(8, 0), 1);
    EXPECT_EQ(dialog.NumberAt(0, 0), 9);
    EXPECT_EQ(dialog.NumberAt(0, 8), 81);
    Click(dialog.m_hWnd, WM_LBUTTONDOWN, CellCentre(dialog, 0, 0));
    EXPECT_EQ(dialog.SelectedRow(), 0);
    EXPECT_NEAR(dialog.CurrentValue(), 10.8, 1e-4);
    EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_GANN_CURRENT), "10.80");
    Click(dialog.m_hWnd, WM_LBUTTONDOWN, CellCentre(dialog, 0, 8));
    EXPECT_NEAR(dialog.CurrentValue(), 18.0, 1e-4);
    CaptureWindow(dialog.m_hWnd, "chart_tools_gann_plain");

    // A right click: the spiral, the selection and the levels kept.
    Click(dialog.m_hWnd, WM_RBUTTONDOWN, CellCentre(dialog, 4, 4));
    EXPECT_EQ(dialog.Layout(), kGannSpiral);
    EXPECT_EQ(dialog.NumberAt(4, 4), 1);
    EXPECT_EQ(dialog.NumberAt(4, 5), 2);
    EXPECT_EQ(dialog.NumberAt(5, 5), 9);
    EXPECT_EQ(dialog.NumberAt(5, 6), 10);
    EXPECT_EQ(dialog.NumberAt(8, 8), 81);
    EXPECT_EQ(dialog.SelectedRow(), 0);
    EXPECT_EQ(dialog.SelectedColumn(), 8);
    Click(dialog.m_hWnd, WM_LBUTTONDOWN, CellCentre(dialog, 8, 8));
    EXPECT_NEAR(dialog.CurrentValue(), 18.0, 1e-4);
    ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(200);
    CaptureWindow(dialog.m_hWnd, "chart_tools_gann_spiral");

    // 支撑位 from 5 in steps of 0.1: below zero at 81, shown as it is.
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_GANN_START, "5");
    ::SendDlgItemMessageA(dialog.m_hWnd, IDC_GANN_DIRECTION, CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GANN_DIRECTION, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDC_GANN_DIRECTION)));
    EXPECT_EQ(dialog.direction, kGannSupport);
    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_NEAR(dialog.LevelOf(81), -3.0, 1e-4);
    EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_GANN_CURRENT), "-3.00");

    // A unit of 0 is refused on Enter: the range check tells the user, the unit and the levels stay.
    {
        BoxRecorder boxes(IDOK);
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_GANN_UNIT, "0");
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(boxes.texts.size(), 1u);
        EXPECT_NEAR(dialog.unitValue, 0.1f, 1e-6);
        EXPECT_NEAR(dialog.LevelOf(81), -3.0, 1e-4);
    }
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
    dialog.DestroyWindow();
}

namespace {

// The owner of a data window: it stands for the chart view and records the close the window asks of it.
WPARAM g_closeAsked = 0;
LRESULT CALLBACK DataWindowOwnerProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDataWindowCloseMessage) g_closeAsked = wParam;
    return ::DefWindowProcA(h, message, wParam, lParam);
}

}  // namespace

TEST(DataWindowWindow, FieldsColoursInterestFallbackAndDrag)
{
    // The owner's top-level window (itself here) takes the keys for the keyboard wizard.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DataWindowOwnerProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZexDataWindowOwner";
    ::RegisterClassA(&wc);
    HWND owner = ::CreateWindowExA(0, wc.lpszClassName, "K线", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    ASSERT_NE(owner, nullptr);
    DataWindowColours colours;
    CDataWindowDlg window(owner, colours);
    ASSERT_TRUE(window.Open(POINT{100, 100}, false));
    DataWindowTexts t;
    t.caption = "模拟股票";
    t.time = "2024/01/05";
    t.value = "10.12";
    t.open = "10.10";
    t.high = "10.50";
    t.low = "9.80";
    t.close = "10.00";
    t.reference = "10.00005";
    t.volume = "12345";
    t.amount = "";
    t.openInterest = "6789";
    t.change = "-0.20";
    t.changePercent = "-1.96%";
    t.amplitude = "7.00%";
    t.turnover = "1.23%";
    t.capital = "1.5亿";
    window.ShowTexts(t);
    PumpFor(100);
    char caption[64] = "";
    ::GetWindowTextA(window.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "模拟股票");
    EXPECT_EQ(ItemText(window.m_hWnd, IDC_DW_OPEN), "10.10");
    EXPECT_EQ(ItemText(window.m_hWnd, IDC_DW_AMOUNT), "6789");
    EXPECT_EQ(ItemText(window.m_hWnd, IDC_DW_AMOUNT_LABEL), "持仓量");
    EXPECT_EQ(ItemText(window.m_hWnd, IDC_DW_CHANGE), "-0.20(-1.96%)");
    EXPECT_EQ(ItemText(window.m_hWnd, IDC_DW_TIME_LABEL), "时间");
    EXPECT_EQ(window.FieldColour(IDC_DW_OPEN), colours.rise);
    EXPECT_EQ(window.FieldColour(IDC_DW_LOW), colours.fall);
    EXPECT_EQ(window.FieldColour(IDC_DW_CLOSE), colours.level);  // equal within 0.0001
    EXPECT_EQ(window.FieldColour(IDC_DW_CHANGE), colours.fall);
    EXPECT_EQ(window.FieldColour(IDC_DW_VOLUME), colours.volume);
    CaptureWindow(window.m_hWnd, "chart_tools_data_window");

    // Dragged by its body.
    RECT r;
    ::GetWindowRect(::GetDlgItem(window.m_hWnd, IDC_DW_OPEN), &r);
    EXPECT_EQ(::SendMessageA(window.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), HTCAPTION);
    // A digit goes on to the main window; an arrow stays.
    MSG digit = {window.m_hWnd, WM_KEYDOWN, '6', 1, 0, {0, 0}};
    EXPECT_TRUE(window.PreTranslateMessage(&digit));
    MSG arrow = {window.m_hWnd, WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
    window.PreTranslateMessage(&arrow);
    EXPECT_EQ(window.KeysPassed(), 1);

    window.SendMessage(kDataWindowShowMessage, 1, 0);
    EXPECT_EQ(ItemText(window.m_hWnd, IDC_DW_OPEN), "");
    // Escape asks the owner to close it.
    g_closeAsked = 0;
    ::SendMessageA(window.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return g_closeAsked == 1; }, 5000));
    EXPECT_TRUE(::IsWindow(window.m_hWnd));  // the owner's chart closes it
    window.DestroyWindow();
    ::DestroyWindow(owner);
}

namespace {

// The chart the popup belongs to: a window that steps through the fixture's trading days as the K-line
// chart answers message 5097, and the unit host whose session, settings and codec the popup uses.
class SteppingChart : public units::IUnitHost {
public:
    SteppingChart(CMarketSession& session, UserIniSettings& user, CHostCodec& codec, CAnswerSinks& answers,
                  std::vector<int> days, size_t at)
        : m_session(session), m_user(user), m_codec(codec), m_answers(answers), m_days(std::move(days)), m_at(at)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexSteppingChart";
        ::RegisterClassA(&wc);
        window = ::CreateWindowExA(0, wc.lpszClassName, "chart", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~SteppingChart() override { ::DestroyWindow(window); }
    HWND HostWindow() const override { return window; }
    CMarketSession& Session() const override { return m_session; }
    UserIniSettings& User() const override { return m_user; }
    OptionalRef<CHostCodec> Codec() const override { return m_codec; }
    OptionalRef<units::IUnitShell> Shell() const override { return {}; }
    CAnswerSinks& AnswerSinks() const override { return m_answers; }
    IRequestIds& RequestIds() override { return m_ids; }
    int Day() const { return m_days[m_at]; }

    HWND window = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<SteppingChart*>(::GetWindowLongPtrA(h, GWLP_USERDATA));
        if (message == units::UM_STEPDAYBAR && self != nullptr) {
            if (wParam == 1 && self->m_at + 1 < self->m_days.size()) ++self->m_at;
            if (wParam == 0 && self->m_at > 0) --self->m_at;
            return self->m_days[self->m_at];
        }
        return ::DefWindowProcA(h, message, wParam, lParam);
    }
    CMarketSession& m_session;
    UserIniSettings& m_user;
    CHostCodec& m_codec;
    CAnswerSinks& m_answers;
    CRequestIdSource m_ids{0};
    std::vector<int> m_days;
    size_t m_at;
};

class TickDetailOnline : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        ASSERT_TRUE(link.Start(answers));
        state.quoteHostOnline = true;
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        days = fixture::TradingDays(market.options);
        ASSERT_GT(days.size(), 10u);
        stock = market.FirstStock(1);
        ASSERT_GE(stock, 0);
        // The day a K-line chart's cursor chose: three days before the newest.
        units::panels::SelectedDayBar().bar.date = days[days.size() - 4];
        units::panels::SelectedDayBar().prevClose = 10.0f;
    }
    void TearDown() override
    {
        DispatchPending();
        state.quoteHostOnline = false;
    }

    kline_test::KLineMarket market{120};
    AppState& state = market.Session().State();
    CAnswerSinks answers;
    kline_test::HostLink link{market.options};
    UserIniSettings user;
    std::vector<int> days;
    int stock = -1;
};

}  // namespace

TEST_F(TickDetailOnline, AFixtureDayItsStepsExportsModesAndSplitter)
{
    RememberTickDetailMode(0);
    SteppingChart chart(market.Session(), user, link.codec, answers, days, days.size() - 4);
    const int day = chart.Day();
    auto popup = std::make_unique<CTickDetailDlg>(chart, chart.window, stock, day);
    ASSERT_TRUE(popup->Create(IDD_TICK_DETAIL, CWnd::FromHandle(chart.window)));
    ::SetWindowPos(popup->m_hWnd, nullptr, 0, 0, 900, 560, SWP_NOZORDER | SWP_NOMOVE);
    popup->ShowWindow(SW_SHOW);
    // The popup takes the answers of its window id while it runs.
    EXPECT_EQ(answers.Count(CTickDetailDlg::kWindowId), 1);
    ASSERT_NE(popup->Tabs(), nullptr);
    EXPECT_EQ(popup->Tabs()->GetTabCount(), 4);
    EXPECT_EQ(::GetDlgCtrlID(popup->Tabs()->m_hWnd), 196);

    // The intraday chart of the day and its trades, both asked under the popup's request id.
    auto* zst = dynamic_cast<units::CZstUnit*>(popup->Units().slots[0].unit);
    auto* ticks = dynamic_cast<units::panels::CTickUnit*>(popup->Units().slots[1].unit);
    ASSERT_NE(zst, nullptr);
    ASSERT_NE(ticks, nullptr);
    EXPECT_EQ(popup->Units().slots[1].style, 301);
    EXPECT_TRUE(PumpUntil([&] { return zst->MinuteCount() > 0; }, 30000)) << "no intraday answer";
    EXPECT_TRUE(PumpUntil([&] { return !ticks->Rows().empty(); }, 30000)) << "no trades";
    EXPECT_GT(popup->AnswersTaken(), 1);
    EXPECT_EQ(zst->HisDate(), day);
    char caption[256] = "";
    ::GetWindowTextA(popup->m_hWnd, caption, sizeof caption);
    EXPECT_NE(std::string(caption).find("PageUp/PageDown:前后日"), std::string::npos) << caption;
    ::RedrawWindow(popup->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(300);
    CaptureWindow(popup->m_hWnd, "chart_tools_tick_detail");

    // PageUp: the previous day, under a new request id, with its caption.
    const uint16_t idBefore = popup->RequestId();
    MSG pageUp = {popup->m_hWnd, WM_KEYUP, VK_PRIOR, 1, 0, {0, 0}};
    EXPECT_TRUE(popup->PreTranslateMessage(&pageUp));
    EXPECT_EQ(popup->Date(), days[days.size() - 5]);
    EXPECT_NE(popup->RequestId(), idBefore);
    EXPECT_EQ(zst->HisDate(), days[days.size() - 5]);
    char stepped[256] = "";
    ::GetWindowTextA(popup->m_hWnd, stepped, sizeof stepped);
    EXPECT_STRNE(stepped, caption);
    EXPECT_TRUE(PumpUntil([&] { return zst->MinuteCount() > 0 && !ticks->Rows().empty(); }, 30000));
    // An answer of the former id is dropped.
    const int dropped = popup->AnswersDropped();
    HostAnswer stale = {};
    stale.header.requestId = idBefore;
    popup->TakeAnswer(stale);
    EXPECT_EQ(popup->AnswersDropped(), dropped + 1);

    // The exports: the client area as a picture, the trades as text.
    const std::string folder = fixture::MakeTempFolder("tick_export");
    {
        BoxRecorder boxes;
        EXPECT_TRUE(popup->ExportTo(folder + "day.bmp", kExportAsPicture, true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "导出成功,是否打开此文件?");
        FILE* f = std::fopen((folder + "day.bmp").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char magic[2] = {};
        EXPECT_EQ(std::fread(magic, 1, 2, f), 2u);
        std::fclose(f);
        EXPECT_EQ(magic[0], 'B');
        EXPECT_TRUE(popup->ExportTo(folder + "day.txt", kExportAsText, true));
        EXPECT_TRUE(PumpUntil([&] { return boxes.texts.size() == 2; }, 30000)) << "the text export did not end";
        FILE* t = std::fopen((folder + "day.txt").c_str(), "rb");
        ASSERT_NE(t, nullptr);
        char head[64] = {};
        EXPECT_GT(std::fread(head, 1, sizeof head - 1, t), 10u);
        std::fclose(t);
    }

    // Shift with the keypad "+": mode 3 (数值), rebuilt; a text export from it is refused.
    BYTE keys[256] = {};
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    MSG plus = {popup->m_hWnd, WM_KEYDOWN, VK_ADD, 1, 0, {0, 0}};
    EXPECT_TRUE(popup->PreTranslateMessage(&plus));
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(popup->Mode(), 3);
    EXPECT_EQ(popup->Units().slots[1].type, 10);
    EXPECT_EQ(popup->Tabs()->GetCurTab(), 3);
    {
        BoxRecorder boxes;
        EXPECT_FALSE(popup->ExportTo(folder + "values.txt", kExportAsText, true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "仅分时成交明细能导出文本数据!");
        FILE* none = std::fopen((folder + "values.txt").c_str(), "rb");
        EXPECT_EQ(none, nullptr);
        if (none) std::fclose(none);
    }
    // The command of 分钟 and the per-minute unit.
    popup->SendMessage(WM_COMMAND, 33287, 0);
    EXPECT_EQ(popup->Mode(), 1);
    EXPECT_EQ(popup->Units().slots[1].type, 5);

    // The splitter: a drag leaving 100 pixels gives 164, one leaving 400 gives 300, kept in FixedWidth.
    RECT client;
    ::GetClientRect(popup->m_hWnd, &client);
    const int border = client.right - popup->ColumnWidth();
    Click(popup->m_hWnd, WM_LBUTTONDOWN, POINT{border + 2, 100});
    EXPECT_TRUE(popup->Dragging());
    Click(popup->m_hWnd, WM_MOUSEMOVE, POINT{client.right - 100, 100});
    Click(popup->m_hWnd, WM_LBUTTONUP, POINT{client.right - 100, 100});
    EXPECT_FALSE(popup->Dragging());
    EXPECT_EQ(user.fixedWidth, 164);
    EXPECT_EQ(popup->Units().slots[1].rect.left, client.right - 164);
    popup->DropBorder(client.right - 400);
    EXPECT_EQ(user.fixedWidth, 300);
    ::RedrawWindow(popup->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(300);
    CaptureWindow(popup->m_hWnd, "chart_tools_tick_minutes");

    // PageDown twice from the day before the newest three: the newest day, then the date stays.
    for (int i = 0; i < 6; ++i) popup->StepDay(true);
    EXPECT_EQ(popup->Date(), days.back());
    const uint16_t idAtNewest = popup->RequestId();
    popup->StepDay(true);
    EXPECT_EQ(popup->Date(), days.back());
    EXPECT_EQ(popup->RequestId(), idAtNewest);

    // Closing remembers the mode for the next popup.
    popup->DestroyWindow();
    EXPECT_EQ(RememberedTickDetailMode(), 1);
    EXPECT_EQ(answers.Count(CTickDetailDlg::kWindowId), 0);
    popup.reset();
    CTickDetailDlg next(chart, chart.window, stock, day);
    ASSERT_TRUE(next.Create(IDD_TICK_DETAIL, CWnd::FromHandle(chart.window)));
    EXPECT_EQ(next.Mode(), 1);
    EXPECT_EQ(next.Units().slots[1].type, 5);
    next.DestroyWindow();
    fixture::RemoveFolder(folder);
}

namespace {

// The data window of this thread: the tool window with the float-shares field.
HWND FindDataWindow()
{
    struct Found {
        HWND window = nullptr;
    } found;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            if (::GetDlgItem(w, IDC_DW_CAPITAL) == nullptr || !::IsWindowVisible(w)) return TRUE;
            reinterpret_cast<Found*>(p)->window = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

}  // namespace

// The K-line page of the composite view online: the cursor keys open the data window beside the chart, and
// its fields follow the bar under the cursor; the window's close goes through the view to the chart.
TEST_F(TickDetailOnline, TheDataWindowFollowsTheChartsCursor)
{
    user.fxtShowInfoDlg = true;
    TestUnitViewShell viewShell;
    viewShell.tools.dataWindow = OpenDataWindow;
    auto* view = new units::CComView(units::UnitViewContext{market.Session(), answers, user, viewShell},
                                     units::ComViewOptions(), stock);
    view->SetCodec(&link.codec);
    CFrameWnd* frame = MakeTestFrame(view, 900, 600, "组合图");
    ASSERT_NE(frame, nullptr);
    view->SetPageCode(0x20500, stock);
    auto* chart = dynamic_cast<units::CFxtUnit*>(view->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return chart->Loaded() && !chart->Waiting(); }, 30000));

    chart->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_TRUE(chart->DataWindowOpen());
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = FindDataWindow()) != nullptr; }, 10000)) << "no data window";
    const std::string first = units::SharedBarValueTexts().date;
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ItemText(window, IDC_DW_TIME), first);
    EXPECT_EQ(ItemText(window, IDC_DW_CLOSE), std::string(units::SharedBarValueTexts().close));
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(200);
    CaptureWindow(window, "chart_tools_data_window_chart");

    // Three bars to the left: the window shows that bar.
    for (int i = 0; i < 3; ++i) chart->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
    const std::string later = units::SharedBarValueTexts().date;
    EXPECT_NE(later, first);
    EXPECT_EQ(ItemText(window, IDC_DW_TIME), later);

    // Escape in the window: the view's charts close it, its place remembered.
    ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !chart->DataWindowOpen(); }, 10000));
    EXPECT_FALSE(::IsWindow(window));
    frame->DestroyWindow();
    DispatchPending();
}

// The composite view's K-line page online: Enter on the chart opens the tick-detail popup of the bar under
// the cursor through the shell's chart tools, and PageUp in the popup steps the chart's cursor to the day before
// (message 5097 through the view to the K-line unit that opened the popup). The view once lost its focus when
// it built the page, answered 0 for want of a focused K-line unit, and the popup stayed on its day.
TEST_F(TickDetailOnline, EnterOnTheCompositeKLinePageOpensThePopupAndPageUpStepsTheChart)
{
    RememberTickDetailMode(0);
    TestUnitViewShell viewShell;
    viewShell.tools.dayDetail = [](HWND parent, int stockIndex, float) { OpenTickDetail(parent, stockIndex); };
    auto* view = new units::CComView(units::UnitViewContext{market.Session(), answers, user, viewShell},
                                     units::ComViewOptions(), stock);
    view->SetCodec(&link.codec);
    CFrameWnd* frame = MakeTestFrame(view, 900, 600, "组合图");
    ASSERT_NE(frame, nullptr);
    view->SetPageCode(0x20500, stock);
    auto* chart = dynamic_cast<units::CFxtUnit*>(view->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return chart->Loaded() && !chart->Waiting(); }, 30000));
    for (int i = 0; i < 3; ++i) view->SendMessage(WM_KEYDOWN, VK_LEFT, 1);

    int opened = 0, stepped = 0, chartDay = 0, steps = 0;
    std::string caption, steppedCaption;
    ModalScript script(ModalScript::DialogWithControl(CTickDetailDlg::kTabStripId), [&](HWND window) {
        auto* popup = dynamic_cast<CTickDetailDlg*>(CWnd::FromHandlePermanent(window));
        if (popup == nullptr || popup->m_hWnd != window) return;
        opened = popup->Date();
        caption = WindowTextOf(window);
        MSG pageUp = {window, WM_KEYUP, VK_PRIOR, 1, 0, {0, 0}};
        popup->PreTranslateMessage(&pageUp);
        stepped = popup->Date();
        steppedCaption = WindowTextOf(window);
        chartDay = units::panels::SelectedDayBar().bar.date;
        steps = 1;
        ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(script.Ran()) << "Enter opened no popup";
    EXPECT_EQ(steps, 1);
    EXPECT_NE(std::find(days.begin(), days.end(), opened), days.end()) << opened;
    EXPECT_LT(stepped, opened) << "PageUp left the popup on " << opened;
    EXPECT_NE(std::find(days.begin(), days.end(), stepped), days.end()) << stepped;
    EXPECT_EQ(chartDay, stepped) << "the popup's day is not the chart's";
    EXPECT_NE(steppedCaption, caption);
    EXPECT_EQ(answers.Count(CTickDetailDlg::kWindowId), 0);
    // The popup gone, the view's day steps go to its focused chart again.
    EXPECT_EQ(view->DayStepUnit(), chart);
    frame->DestroyWindow();
    DispatchPending();
}

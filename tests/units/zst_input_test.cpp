// The intraday chart unit's keys, mouse, replay, follow mode, style cycle, interval marks, overlays and
// information markers, on the composite view's intraday page against the stand-in quote host in-process;
// with pictures of the overlays with markers and a marker's tip and of the interval marks.
#include <set>
#include <vector>

#include "tests/units/zst_fixture.h"
#include "tools/quote_host/quote_host.h"
#include "units/panels/hq_unit.h"
#include "units/intraday/zst_stat_dlg.h"
#include "units/zst_replay_dlg.h"
#include "core/caches.h"
#include "libs/Infodesk/infodesk.h"
#include "tests/harness/test_shell_host.h"
#include "res/units_res.h"
#include "ui/draw_tools.h"

using namespace units;
using namespace units::intraday;
using zsttest::ZstUnitTest;

namespace {

CWinApp theApp("分时图操作测试");

// The messages sent to one window on this thread, in order.
class SentRecorder {
public:
    SentRecorder(HWND target, std::set<UINT> messages) : m_target(target), m_messages(std::move(messages))
    {
        Current() = this;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~SentRecorder()
    {
        ::UnhookWindowsHookEx(m_hook);
        Current() = nullptr;
    }
    struct Sent {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Sent> sent;
    std::vector<WPARAM> Of(UINT message, WPARAM code = ~WPARAM(0), bool lParams = false) const
    {
        std::vector<WPARAM> out;
        for (const Sent& s : sent)
            if (s.message == message && (code == ~WPARAM(0) || s.wParam == code))
                out.push_back(lParams ? static_cast<WPARAM>(s.lParam) : s.wParam);
        return out;
    }

private:
    static SentRecorder*& Current()
    {
        static SentRecorder* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
        SentRecorder* r = Current();
        if (code == HC_ACTION && r != nullptr && p->hwnd == r->m_target && r->m_messages.count(p->message) != 0)
            r->sent.push_back(Sent{p->message, p->wParam, p->lParam});
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HWND m_target;
    std::set<UINT> m_messages;
    HHOOK m_hook = nullptr;
};

// Shift or Ctrl held for the keys sent while it lives (the thread's key state, which the unit reads).
class HeldKey {
public:
    explicit HeldKey(int key) : m_key(key) { Set(0x80); }
    ~HeldKey() { Set(0); }

private:
    void Set(BYTE state)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[m_key] = state;
        ::SetKeyboardState(keys);
    }
    int m_key;
};

// Closes the pop-up menu that the next mouse message opens: its tracking loop takes the Escape key from the
// thread's queue whatever window it was posted to.
class MenuCloser {
public:
    MenuCloser()
    {
        m_sink = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ::PostMessageA(m_sink, WM_KEYDOWN, VK_ESCAPE, 0);
        // The menu's loop dispatches the timers too: the menu ends even when it let the key pass.
        m_timer = ::SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
    }
    ~MenuCloser()
    {
        ::KillTimer(nullptr, m_timer);
        MSG msg;
        while (::PeekMessageA(&msg, m_sink, 0, 0, PM_REMOVE)) {}
        ::DestroyWindow(m_sink);
    }

private:
    HWND m_sink = nullptr;
    UINT_PTR m_timer = 0;
};

// A title record of the information library: int16 0 at 0 (its own kind), 1 at 2 (a day list), the time at
// 14, the text at 18, the kind at 108.
std::vector<uint8_t> Titles(const std::vector<std::pair<int, const char*>>& list)
{
    std::vector<uint8_t> bytes(list.size() * kTitleRecordBytes, 0);
    for (size_t i = 0; i < list.size(); ++i) {
        uint8_t* r = bytes.data() + i * kTitleRecordBytes;
        const int16_t plain = i % 2 == 0 ? 0 : 1, listKind = 1, kind = static_cast<int16_t>(i % 6);
        const int32_t time = list[i].first;
        std::memcpy(r + 0, &plain, 2);
        std::memcpy(r + 2, &listKind, 2);
        std::memcpy(r + 14, &time, 4);
        std::snprintf(reinterpret_cast<char*>(r + 18), 90, "%s", list[i].second);
        std::memcpy(r + 108, &kind, 2);
    }
    return bytes;
}

LPARAM At(const CZstUnit& chart, int x, int y) { return MAKELPARAM(chart.Area().left + x, chart.Area().top + y); }

class ZstInputTest : public ZstUnitTest {
protected:
    // Every chart starts without overlays handed on by an earlier test's last chart.
    void SetUp() override
    {
        ZstUnitTest::SetUp();
        CZstUnit::Remembered() = OverlayList();
    }
    CZstUnit* OpenLoaded()
    {
        if (Open(0x10100, stock) == nullptr) return nullptr;
        CZstUnit* chart = Chart();
        if (chart == nullptr || !PumpUntil(
                                    [&] {
                                        Pump();
                                        return chart->Loaded();
                                    },
                                    20000))
            return nullptr;
        return chart;
    }
    int Key(CZstUnit& chart, int key) { return chart.ProcessMsg(WM_KEYDOWN, static_cast<WPARAM>(key), 0); }
    MessageRecorder messages;
};

TEST_F(ZstInputTest, EscapeMarkersAndTheRightDrag)
{
    CZstUnit* chart = OpenLoaded();
    ASSERT_NE(chart, nullptr);
    const Plot plot = chart->MakePlot();
    const int midY = (plot.layout.top + plot.layout.priceBottom) / 2;
    const int x = plot.MinuteToX(600, -1);

    // Esc without a cursor returns 0: the view does its own Esc. With one it hides it and returns 1.
    EXPECT_EQ(Key(*chart, VK_ESCAPE), 0);
    chart->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(*chart, x, midY));
    EXPECT_TRUE(chart->CursorShown());
    EXPECT_EQ(Key(*chart, VK_ESCAPE), 1);
    EXPECT_FALSE(chart->CursorShown());

    // Shift+Left / Shift+Right are inert without markers.
    {
        HeldKey shift(VK_SHIFT);
        EXPECT_EQ(Key(*chart, VK_LEFT), 1);
        EXPECT_EQ(chart->CurrentMarker(), -1);
    }
    const std::vector<uint8_t> titles =
        Titles({{101000, "甲公司发布季度报告"}, {93500, "乙公司公告"}, {100000, "丙公司董事会决议"}});
    chart->TakeTitles(titles.data(), 3);
    ASSERT_EQ(chart->Markers().size(), 3u);
    {
        HeldKey shift(VK_SHIFT);
        std::vector<int> seen;
        for (int i = 0; i < 4; ++i) {
            Key(*chart, VK_LEFT);
            seen.push_back(chart->CurrentMarker());
        }
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));  // the last wraps to the first
        Key(*chart, VK_RIGHT);
        EXPECT_EQ(chart->CurrentMarker(), 2);  // the first wraps to the last
        EXPECT_NE(chart->MarkerTip().find("实时信息地雷(双击标记或按16进入查看)\n"), std::string::npos);
        EXPECT_NE(chart->MarkerTip().find("丙公司董事会决议"), std::string::npos);
    }
    Key(*chart, VK_ESCAPE);
    Key(*chart, VK_TAB);  // the half day: the markers' keys do nothing
    ASSERT_TRUE(chart->HalfDay());
    {
        HeldKey shift(VK_SHIFT);
        const int before = chart->CurrentMarker();
        Key(*chart, VK_LEFT);
        Key(*chart, VK_RIGHT);
        EXPECT_EQ(chart->CurrentMarker(), before);
    }
    Key(*chart, VK_TAB);
    ASSERT_FALSE(chart->HalfDay());

    // A right drag of 10 pixels or less gives the context menu, a wider one the interval menu.
    struct Case {
        int width;
        int menu, place;
    } cases[] = {{0, 455, 7}, {10, 455, 7}, {11, 475, 3}, {-40, 475, 3}};
    for (const Case& c : cases) {
        chart->ProcessMsg(WM_MOUSEMOVE, 0, At(*chart, x - 1, midY));
        chart->ProcessMsg(WM_RBUTTONDOWN, 0, At(*chart, x, midY));
        chart->ProcessMsg(WM_MOUSEMOVE, 0, At(*chart, x + c.width, midY + 20));
        MenuCloser closer;
        chart->ProcessMsg(WM_RBUTTONUP, 0, At(*chart, x + c.width, midY + 20));
        EXPECT_EQ(chart->LastPopup().menu, c.menu) << c.width;
        EXPECT_EQ(chart->LastPopup().place, c.place) << c.width;
    }
}

// End places the cross on the day's last minute; the pointer's moves reported while it stands where it was
// at the keys (a window opening under it, or a move from before the keys still queued behind them: a posted
// key comes before the queued input) leave the cross there. Once the pointer moves, the mouse has it again.
TEST_F(ZstInputTest, TheKeysCrossStaysUntilThePointerMoves)
{
    CZstUnit* chart = OpenLoaded();
    ASSERT_NE(chart, nullptr);
    const Plot plot = chart->MakePlot();
    const int midY = (plot.layout.top + plot.layout.priceBottom) / 2;
    const int tenOClock = plot.MinuteToX(600, -1);
    view->SendMessage(WM_MOUSEMOVE, 0, At(*chart, tenOClock, midY));  // the chart's first point of the pointer
    // A move over the price strip, left of the plot, queued before End and dispatched after it.
    view->PostMessage(WM_MOUSEMOVE, 0, At(*chart, plot.layout.left / 2, midY));
    view->SendMessage(WM_KEYDOWN, VK_END, 1);
    ASSERT_TRUE(chart->CursorShown());
    const int end = chart->CursorX();
    EXPECT_GT(end, tenOClock);  // the last minute of the data, 10:29
    Pump();
    EXPECT_TRUE(chart->CursorShown()) << "a move from before End took End's cross away";
    EXPECT_EQ(chart->CursorX(), end);
    view->SendMessage(WM_MOUSEMOVE, 0, At(*chart, tenOClock, midY + 10));  // reported again, inside the plot
    EXPECT_TRUE(chart->CursorShown());
    EXPECT_EQ(chart->CursorX(), end);

    POINT pointer;
    ASSERT_TRUE(::GetCursorPos(&pointer));
    ASSERT_TRUE(::SetCursorPos(pointer.x > 100 ? pointer.x - 7 : pointer.x + 7, pointer.y));
    view->SendMessage(WM_MOUSEMOVE, 0, At(*chart, tenOClock, midY));
    EXPECT_TRUE(chart->CursorShown());
    EXPECT_EQ(chart->CursorX(), tenOClock) << "the pointer moved: the cross follows it";
    view->SendMessage(WM_MOUSEMOVE, 0, At(*chart, plot.layout.left / 2, midY));
    EXPECT_FALSE(chart->CursorShown()) << "the pointer left the plot: the cross goes";
}

TEST_F(ZstInputTest, StyleCycleIntervalStatisticsAndTheMarks)
{
    CZstUnit* chart = OpenLoaded();
    ASSERT_NE(chart, nullptr);
    // Forward from 2 gives 0, back from 0 gives 2.
    struct Step {
        WPARAM back;
        int style;
    } steps[] = {{0, 1}, {0, 2}, {0, 0}, {1, 2}, {1, 1}, {1, 0}};
    for (const Step& s : steps) {
        chart->NextDisplayStyle(s.back != 0);
        EXPECT_EQ(chart->Style(), s.style);
        ASSERT_TRUE(PumpUntil(
            [&] {
                Pump();
                return chart->Loaded();
            },
            20000));
    }

    // The whole day passes the open - 30 - 1 and the close + 30 + 1 (offline: the message, no dialog).
    world.session->State().quoteHostOnline = false;
    chart->ShowIntervalStats(1);
    EXPECT_EQ(chart->LastInterval().count, 1);
    EXPECT_EQ(chart->LastInterval().bounds.start.minute, 539);
    EXPECT_EQ(chart->LastInterval().bounds.end.minute, 931);
    EXPECT_EQ(chart->LastInterval().bounds.start.slot, 0);
    EXPECT_EQ(chart->LastInterval().bounds.end.slot, 0);
    EXPECT_EQ(messages.Last(), "请先连接行情主站!");

    // Space marks the cursor's x twice: the interval from the earlier minute - 1 to the later minute - 1.
    const Plot plot = chart->MakePlot();
    const int midY = (plot.layout.top + plot.layout.priceBottom) / 2;
    chart->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(*chart, plot.MinuteToX(610, -1), midY));
    ASSERT_TRUE(chart->CursorShown());
    EXPECT_EQ(Key(*chart, VK_SPACE), 1);
    EXPECT_EQ(chart->MarkStart(), chart->CursorX());
    Picture("interval_mark_one");
    Key(*chart, VK_LEFT);
    for (int i = 0; i < 4; ++i) Key(*chart, VK_RIGHT);
    {
        HeldKey ctrl(VK_CONTROL);
        Key(*chart, VK_RIGHT);  // five minutes
    }
    const int later = plot.XToMinute(chart->CursorX());
    Key(*chart, VK_SPACE);
    EXPECT_EQ(chart->LastInterval().count, 2);
    // A mark names the minute whose record ends after it (10:10 -> 10:11); Space passes one less.
    EXPECT_EQ(chart->LastInterval().bounds.start.minute, 610);
    EXPECT_EQ(chart->LastInterval().bounds.end.minute, later);
    EXPECT_EQ(chart->MarkStart(), -1);  // both marks cleared after the dialog (or its refusal)
    EXPECT_EQ(chart->MarkEnd(), -1);
    world.session->State().quoteHostOnline = true;
}

TEST_F(ZstInputTest, MultiDayReplayNamesEachDayAndTheSideUnitsFollow)
{
    user.zstMultiDay = true;
    user.zstMultiDayCount = 2;
    CZstUnit* chart = OpenLoaded();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded() && chart->DayCount() == 2 && chart->DayPrevClose(0) > 0 &&
                   chart->DayPrevClose(1) > 0;
        },
        20000));
    const int length = 240;
    SentRecorder recorder(view->m_hWnd, {UM_PANELHISDATE, UM_UNITNOTIFY});
    EXPECT_TRUE(chart->SetReplay(true));
    EXPECT_EQ(chart->ShownCount(), 1 - 2 * length);  // one minute of the oldest day
    // Ten minutes at a time through both past days into today's part.
    while (chart->ShownCount() < 5) chart->ReplayStep(2);
    const std::vector<WPARAM> dates = recorder.Of(UM_PANELHISDATE);
    ASSERT_GE(dates.size(), 3u);
    EXPECT_EQ(static_cast<int>(dates[0]), chart->GetDayDate(0));
    EXPECT_NE(std::find(dates.begin(), dates.end(), static_cast<WPARAM>(chart->GetDayDate(1))), dates.end());
    EXPECT_EQ(static_cast<int>(dates.back()), chart->GetDayDate(-1));
    // Every step tells the side units the minute.
    const std::vector<WPARAM> minutes = recorder.Of(UM_UNITNOTIFY, 2, true);
    EXPECT_FALSE(minutes.empty());
    EXPECT_EQ(static_cast<int>(minutes.back()), MinuteOfRecord(chart->ShownCount() - 1, DefaultSessionTable()));
    auto* panel = dynamic_cast<panels::CHqUnit*>(view->Units().slots[1].unit);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->ReplayMode(), 0);
    chart->SetReplay(false);
    EXPECT_EQ(chart->ShownCount(), chart->MinuteCount());

    // Enter with the cursor on a past day does nothing; on today's part it locates the minute (1).
    const Plot plot = chart->MakePlot();
    const int midY = (plot.layout.top + plot.layout.priceBottom) / 2;
    recorder.sent.clear();
    chart->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(*chart, plot.MinuteToX(600, 0), midY));
    ASSERT_TRUE(chart->CursorShown());
    ASSERT_EQ(plot.DayAtX(chart->CursorX()), 0);
    EXPECT_EQ(Key(*chart, VK_RETURN), 1);
    EXPECT_TRUE(recorder.Of(UM_UNITNOTIFY).empty());
    chart->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(*chart, plot.MinuteToX(600, 0), midY));  // off
    chart->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(*chart, plot.MinuteToX(600, -1), midY));
    Key(*chart, VK_RETURN);
    const std::vector<WPARAM> located = recorder.Of(UM_UNITNOTIFY, 1, true);
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(static_cast<int>(located[0]), plot.XToMinute(chart->CursorX()));
    EXPECT_NEAR(static_cast<int>(located[0]), 600, 1);  // three days on the axis: under a pixel a minute
    // Follow mode: every cursor key tells the side units the minute (2).
    EXPECT_TRUE(chart->SetFollow(true));
    EXPECT_TRUE(chart->Following());
    Key(*chart, VK_END);
    Key(*chart, VK_LEFT);
    const std::vector<WPARAM> followed = recorder.Of(UM_UNITNOTIFY, 2, true);
    ASSERT_EQ(followed.size(), 2u);
    EXPECT_EQ(static_cast<int>(followed[1]), plot.XToMinute(chart->CursorX()));
    EXPECT_EQ(Key(*chart, VK_ESCAPE), 0);  // follow mode keeps its cursor: the view handles Esc
    chart->SetFollow(false);
    EXPECT_FALSE(chart->Following());
    EXPECT_FALSE(chart->CursorShown());
}

TEST_F(ZstInputTest, OverlaysMarkersAndTheirTitles)
{
    CZstUnit* chart = OpenLoaded();
    ASSERT_NE(chart, nullptr);
    // A fourth overlay is refused with its message; the list stays.
    const int others[] = {stock + 1, stock + 2, stock + 3};
    chart->SetOverlays(others, 3);
    ASSERT_EQ(chart->GetOverlayCount(), 3);
    const size_t shown = messages.Shown().size();
    chart->RunOverlayCommand(CUnitBase::OverlayCommand::kAdd);
    EXPECT_EQ(chart->GetOverlayCount(), 3);
    ASSERT_EQ(messages.Shown().size(), shown + 1);
    EXPECT_EQ(messages.Last(), "最多只能叠加三只品种!");
    chart->RunOverlayCommand(CUnitBase::OverlayCommand::kOff);
    EXPECT_EQ(chart->GetOverlayCount(), 0);
    EXPECT_EQ(CZstUnit::Remembered().count, 0);

    // Two overlays, drawn with the markers of the day's titles.
    const int two[] = {stock + 1, index};
    chart->SetOverlays(two, 2);
    chart->RequestData();
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    ASSERT_EQ(chart->GetOverlayCount(), 2);
    const std::vector<uint8_t> titles = Titles({{121000, "午间公告:签订重大合同"},
                                                {130000, "临时停牌提示"},
                                                {85000, "早间要闻:行业政策出台"},
                                                {153000, "收盘后公告"},
                                                {100500, "股东大会决议公告"}});
    chart->TakeTitles(titles.data(), 5);
    const std::vector<Marker>& m = chart->Markers();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].minute, 780);  // 12:10 on 13:00
    EXPECT_EQ(m[0].count, 2);     // with the 13:00 title
    EXPECT_EQ(m[1].minute, 570);  // 08:50 on 09:30
    EXPECT_EQ(m[2].minute, 900);  // 15:30 on 15:00
    // An invalid list (not a day list) is dropped.
    std::vector<uint8_t> invalid = titles;
    invalid[2] = 2;
    chart->TakeTitles(invalid.data(), 5);
    EXPECT_TRUE(chart->Markers().empty());
    chart->TakeTitles(titles.data(), 5);
    // The title cache answers within 45 seconds without asking the library.
    std::vector<uint8_t> cached;
    EXPECT_TRUE(CZstUnit::Titles().Fresh(
        stock,
        [] {
            SYSTEMTIME t;
            ::GetLocalTime(&t);
            return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
        }(),
        &cached));
    EXPECT_EQ(cached.size(), titles.size());
    // An answer nobody asked for is not taken.
    EXPECT_FALSE(chart->TitleAskOutstanding());
    Picture("overlays_markers");
    {
        // Both overlays show as curves in the price pane, each in its own colour (rescaled to the chart's
        // base, the index too).
        const Plot shown = chart->MakePlot();
        HDC screen = ::GetDC(view->m_hWnd);
        int pixels[2] = {0, 0};
        for (int y = shown.layout.top + 20; y < shown.layout.priceBottom; ++y)
            for (int x = shown.layout.left + 1; x < shown.layout.right; ++x) {
                const COLORREF c = ::GetPixel(screen, chart->Area().left + x, chart->Area().top + y);
                for (int k = 0; k < 2; ++k)
                    pixels[k] += c == CDrawTools::FixedColors[(30 + k - 21) % CDrawTools::FIXED_COLOR_COUNT];
            }
        ::ReleaseDC(view->m_hWnd, screen);
        EXPECT_GT(pixels[0], 40);
        EXPECT_GT(pixels[1], 40);
    }
    // The tip of a marker under the mouse.
    const Plot plot = chart->MakePlot();
    const int mx = plot.MinuteToX(m[0].minute, -1);
    chart->ProcessMsg(WM_MOUSEMOVE, 0, At(*chart, mx - 30, plot.layout.top + 40));
    chart->ProcessMsg(WM_MOUSEMOVE, 0, At(*chart, mx + 3, plot.layout.top + 6));
    EXPECT_EQ(chart->CurrentMarker(), 0);
    EXPECT_NE(chart->MarkerTip().find("午间公告:签订重大合同\n临时停牌提示"), std::string::npos);
    // A double click on a marker opens the information mines' page of the assistant area.
    chart->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(*chart, mx + 3, plot.layout.top + 6));
    EXPECT_EQ(viewShell.assistPages, std::vector<int>{4});
    Pump();
    ::GdiFlush();
    EXPECT_TRUE(CaptureWindow(frame->m_hWnd, "zst_marker_tip"));

    // The information library's titles of the day: asked once, then read from the cache for 45 seconds.
    CZstUnit::Titles().Clear();
    INFO_TestSwitch(1, view->m_hWnd, LiveState().dataDate);
    const int asks = chart->TitleAsks();
    chart->RequestData();
    EXPECT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded() && chart->TitleAsks() > asks && !chart->TitleAskOutstanding();
        },
        20000));
    EXPECT_FALSE(chart->Markers().empty());
    EXPECT_GT(chart->TitleCount(), 0);
    const int after = chart->TitleAsks();
    chart->RequestData();
    EXPECT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_EQ(chart->TitleAsks(), after);
    EXPECT_FALSE(chart->Markers().empty());
    INFO_TestSwitch(0, nullptr, 0);
}

}  // namespace

namespace {

// A Shanghai warrant with both automatic bits: "999999" first, then its underlying share.
TEST_F(ZstInputTest, AShanghaiWarrantsAutomaticOverlays)
{
    CStockDataMgr& table = world.session->StockData();
    std::string warrantCode;
    for (const STOCKRECORD& r : world.host->Market().market[1].stocks)
        if (std::strncmp(r.code, "580", 3) == 0) {
            warrantCode = r.code;
            break;
        }
    ASSERT_FALSE(warrantCode.empty());
    RELATIONRECORD rows[2] = {};
    rows[0].market = 1;
    std::snprintf(rows[0].code, sizeof rows[0].code, "%s", warrantCode.c_str());
    rows[1].market = 1;
    std::snprintf(rows[1].code, sizeof rows[1].code, "%s", code.c_str());
    const int16_t head[2] = {1, 2};
    FILE* f = std::fopen((std::string(world.session->State().userFolder) + "relation.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(head, sizeof head, 1, f);
    std::fwrite(rows, sizeof rows, 1, f);
    std::fclose(f);
    const STOCKRECORD* warrant = table.GetStockByCode(warrantCode.c_str(), 1);
    ASSERT_NE(warrant, nullptr);

    ASSERT_NE(Open(0x10100, warrant->index), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_EQ(chart->GetOverlayCount(), 0);
    // The view's commands set the bits (a new view starts without them) and re-apply the overlays.
    user.autoOverlay[1].switches = kAutoOverlayIndex | kAutoOverlayUnderlying;
    chart->RunOverlayCommand(CUnitBase::OverlayCommand::kAuto);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    ASSERT_EQ(chart->GetOverlayCount(), 2);
    EXPECT_EQ(chart->GetOverlayStock(0), index);
    EXPECT_EQ(chart->GetOverlayStock(1), stock);
    EXPECT_EQ(CZstUnit::Remembered().count, 0);  // the automatic list is no remembered one
    // Only the index bit: the index alone.
    user.autoOverlay[1].switches = kAutoOverlayIndex;
    chart->RunOverlayCommand(CUnitBase::OverlayCommand::kAuto);
    ASSERT_EQ(chart->GetOverlayCount(), 1);
    EXPECT_EQ(chart->GetOverlayStock(0), index);
    // Adding by hand with the automatic overlays on asks first; No keeps them.
    messages.Answer(IDNO);
    chart->RunOverlayCommand(CUnitBase::OverlayCommand::kAdd);
    EXPECT_EQ(messages.Last(), "是否删除自动叠加的股票?");
    EXPECT_EQ(chart->GetOverlayCount(), 1);
    const int switches = user.autoOverlay[1].switches;  // a packed record: read by value
    EXPECT_EQ(switches, kAutoOverlayIndex);
    user.autoOverlay[1].switches = 0;
}

}  // namespace

// ----- the interval statistics dialog against the host -----

namespace {

class ZstStatDlgTest : public ZstUnitTest {
protected:
    ZstStatInput Input(int stockIndex, int date, bool today, IntervalPoint end, IntervalPoint start)
    {
        ZstStatInput in{*world.session, *world.codec,        answers,
                        user,           stockIndex,          date,
                        today,          IntervalBounds{},    DefaultSessionTable(),
                        false,          stockIndex == index, {}};
        in.bounds.end = end;
        in.bounds.start = start;
        return in;
    }
    // Runs the dialog modeless until its days are in, handing it the host's answers as the frame does.
    bool Load(CZstStatDlg& dialog)
    {
        if (!dialog.Create(IDD_ZST_STAT)) return false;
        return PumpUntil(
            [&] {
                DispatchPending();
                world.link->Deliver(dialog);
                return dialog.Complete();
            },
            20000);
    }
    std::vector<TickRecord> HostTicks(int elapsed) { return quotehost::TicksAfter(HostDay(code.c_str(), 1), elapsed); }
    static int Counted(const std::vector<TickRecord>& rows, int from, int to)
    {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const TickRecord& r) {
            const int t = r.time;
            return t >= from && t <= to;
        }));
    }
    std::string Text(CZstStatDlg& dialog, int id)
    {
        char text[128] = "";
        ::GetDlgItemTextA(dialog.m_hWnd, id, text, sizeof text);
        return text;
    }
    MessageRecorder messages;
};

TEST_F(ZstStatDlgTest, AOneDayIntervalCountsTheSameRowsInOnePageAndAcrossPages)
{
    SetMinute(800);  // 140 minutes through: 420 ticks, three pages
    const std::vector<TickRecord> all = HostTicks(140);
    ASSERT_GT(all.size(), 2u * CZstStatDlg::kPage);
    const int today = LiveState().dataDate;
    struct Case {
        const char* what;
        int from, to;
        int minRequests;
    } cases[] = {{"inside the newest page", 785, 795, 1}, {"across two pages", 600, 795, 2}};
    for (const Case& c : cases) {
        CZstStatDlg dialog(Input(stock, today, true, {0, c.to}, {0, c.from}));
        ASSERT_TRUE(Load(dialog)) << c.what;
        EXPECT_EQ(dialog.Stats().Sums().ticks, Counted(all, c.from, c.to)) << c.what;
        EXPECT_GE(dialog.RequestsSent(), c.minRequests) << c.what;
        double volume = 0;
        for (const TickRecord& r : all)
            if (r.time >= c.from && r.time <= c.to) volume += r.volume;
        EXPECT_EQ(dialog.Stats().Sums().volume, volume) << c.what;
        dialog.DestroyWindow();
    }
}

// Two days: today up to the end minute (pages of the host), the day before from the start minute on.
TEST_F(ZstStatDlgTest, AnIntervalOverTwoDaysCountsTheEndDayToItsMinuteAndTheStartDayFromItsMinute)
{
    ClearHistTickCache();
    SetMinute(800);
    const std::vector<TickRecord> all = HostTicks(140);
    CZstStatDlg dialog(Input(stock, LiveState().dataDate, true, {0, 600}, {1, 800}));
    ASSERT_TRUE(Load(dialog));
    EXPECT_EQ(dialog.SlotDate(1), PrevBarDate(nullptr, 0, LiveState().dataDate));
    const std::vector<TickRecord>& past = dialog.SlotRows(1);
    ASSERT_FALSE(past.empty());
    EXPECT_LT(static_cast<int>(past.front().time), 800);  // loaded back past the start minute, no further
    const int fromStart = Counted(past, 800, 24 * 60);
    EXPECT_GT(fromStart, 0);
    EXPECT_EQ(dialog.Stats().Sums().ticks, Counted(all, 0, 600) + fromStart);
    EXPECT_FALSE(dialog.SlotLoaded(1));  // the start day stays partly loaded, out of the cache
    EXPECT_EQ(ReadHistTickCache(world.session->StockData().GetStockByIndex(stock), dialog.SlotDate(1), nullptr, 0),
              0xFFFF);
    dialog.DestroyWindow();
}

TEST_F(ZstStatDlgTest, ASecondDialogForAPastDayReadsTheCache)
{
    ClearHistTickCache();
    const int past = PrevBarDate(nullptr, 0, LiveState().dataDate);
    int ticks = 0;
    for (int round = 0; round < 2; ++round) {
        CZstStatDlg dialog(Input(stock, past, false, {0, 931}, {0, 539}));
        const size_t before = SentOf(4021);
        ASSERT_TRUE(Load(dialog)) << round;
        EXPECT_GT(dialog.Stats().Sums().ticks, 0);
        EXPECT_EQ(dialog.Stats().Sums().ticks, dialog.SlotCount(0));  // the whole day counts
        if (round == 0) {
            EXPECT_GE(SentOf(4021), before + 1);
            EXPECT_EQ(dialog.RequestsSent(), SentOf(4021) - before);
            ticks = dialog.Stats().Sums().ticks;
        } else {
            EXPECT_EQ(SentOf(4021), before);  // no request: the cache holds the day
            EXPECT_EQ(dialog.RequestsSent(), 0);
            EXPECT_EQ(dialog.Stats().Sums().ticks, ticks);
        }
        dialog.DestroyWindow();
    }
    // The 1001st block overwrites entry 0 of the index; its file block stays.
    ClearHistTickCache();
    const TickRecord row = {};
    for (int i = 0; i <= kHistTickDirSize; ++i) ASSERT_TRUE(AppendHistTickCache(stock, 20000000 + i, &row, 1));
    EXPECT_EQ(HistTickDirectory[0].date, 20000000 + kHistTickDirSize);
    EXPECT_EQ(HistTickDirectory[0].fileOffset, static_cast<int32_t>(kHistTickDirSize * sizeof(TickRecord)));
    EXPECT_EQ(HistTickDirectory[1].date, 20000001);
    const STOCKRECORD* r = world.session->StockData().GetStockByIndex(stock);
    EXPECT_EQ(ReadHistTickCache(r, 20000000, nullptr, 0), 0xFFFF);
    EXPECT_EQ(ReadHistTickCache(r, 20000000 + kHistTickDirSize, nullptr, 0), 1);
    ClearHistTickCache();
}

TEST_F(ZstStatDlgTest, TheThresholdTheBigOrdersAndTheTabs)
{
    SetMinute(800);
    const std::vector<TickRecord> all = HostTicks(140);
    // The threshold is a volume the host traded: exactly it is big.
    std::vector<int> volumes;
    for (const TickRecord& r : all) volumes.push_back(static_cast<int>(r.volume));  // packed: by value
    std::sort(volumes.begin(), volumes.end());
    user.bigVol = volumes[volumes.size() * 3 / 4];
    CZstStatDlg dialog(Input(stock, LiveState().dataDate, true, {0, 795}, {0, 600}));
    CZstStatDlg::RememberedTab() = 0;
    ASSERT_TRUE(Load(dialog));
    auto expectedBig = [&](int threshold) {
        int n = 0;
        for (const TickRecord& r : all) n += r.time >= 600 && r.time <= 795 && r.volume >= threshold ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dialog.Stats().Sums().bigCount, expectedBig(user.bigVol));
    EXPECT_GT(std::count_if(dialog.Stats().BigOrders().begin(), dialog.Stats().BigOrders().end(),
                            [&](const BigOrder& o) { return o.row.volume == user.bigVol; }),
              0);
    auto order = [&](bool newestFirst) {
        const std::vector<BigOrder>& list = dialog.Stats().BigOrders();
        for (size_t i = 1; i < list.size(); ++i) {
            const int a = list[i - 1].row.time, b = list[i].row.time;
            if (newestFirst ? a < b : a > b) return false;
        }
        return list.size() > 1;
    };
    EXPECT_TRUE(order(true));  // newest first after loading
    EXPECT_NE(Text(dialog, IDC_ZSTAT_AVERAGE), "");
    EXPECT_EQ(Text(dialog, IDC_ZSTAT_MINUTES), "106个");
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_ZSTAT_PIE)));
    EXPECT_TRUE(CaptureWindow(dialog.m_hWnd, "zst_stat_tab0"));

    // 9 is refused and the edit goes back to 10; 10 is accepted and the big orders are counted again.
    const int before = user.bigVol;
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_ZSTAT_THRESHOLD, "9");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZSTAT_SET_THRESHOLD, BN_CLICKED), 0);
    EXPECT_EQ(messages.Last(), "门限值必须大于10!");
    EXPECT_EQ(Text(dialog, IDC_ZSTAT_THRESHOLD), "10");
    EXPECT_EQ(user.bigVol, before);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZSTAT_SET_THRESHOLD, BN_CLICKED), 0);
    EXPECT_EQ(user.bigVol, 10);
    EXPECT_EQ(dialog.Stats().Sums().bigCount, expectedBig(10));
    EXPECT_TRUE(order(false));  // oldest first after a recount

    dialog.ShowTab(1);
    HWND list = ::GetDlgItem(dialog.m_hWnd, IDC_ZSTAT_LIST);
    EXPECT_TRUE(::IsWindowVisible(list));
    EXPECT_EQ(static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), dialog.Stats().Sums().bigCount);
    dialog.UpdateWindow();
    EXPECT_TRUE(CaptureWindow(dialog.m_hWnd, "zst_stat_tab1"));
    dialog.ShowTab(2);
    EXPECT_FALSE(::IsWindowVisible(list));
    dialog.UpdateWindow();
    ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(CaptureWindow(dialog.m_hWnd, "zst_stat_tab2"));
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(CZstStatDlg::RememberedTab(), 2);
    CZstStatDlg::RememberedTab() = 0;
}

TEST_F(ZstStatDlgTest, AnIndexShowsNoBigOrdersAverageOrPie)
{
    user.bigVol = 10;
    CZstStatDlg dialog(Input(index, LiveState().dataDate, true, {0, 931}, {0, 539}));
    CZstStatDlg::RememberedTab() = 0;
    ASSERT_TRUE(Load(dialog));
    EXPECT_GT(dialog.Stats().Sums().ticks, 0);
    EXPECT_EQ(dialog.Stats().Sums().bigCount, 0);
    EXPECT_TRUE(dialog.Stats().BigOrders().empty());
    EXPECT_EQ(Text(dialog, IDC_ZSTAT_AVERAGE), "");
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_ZSTAT_MINUTES)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_ZSTAT_PIE)));
    dialog.DestroyWindow();
}

}  // namespace

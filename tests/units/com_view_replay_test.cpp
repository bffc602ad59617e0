// The composite view's replay and export commands (with the program's dialogs recorded), the information
// library's messages, keypad + over the side tabs, the host timers it relays and its push subscription.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/app.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"
#include "tests/app/window_capture.h"
#include "tests/net/codec_fakes.h"
#include "tests/units/view_harness.h"
#include "core/caches.h"
#include "units/com_view.h"
#include "units/intraday/zst_unit.h"
#include "units/stand_in_unit.h"
#include "units/unit_answers.h"
#include "units/unit_messages.h"
#include "units/zst_replay_dlg.h"
#include "res/units_res.h"
#include "tests/harness/pump_until.h"

using namespace units;

namespace {

// Drives a composite view in a 1000 x 700 test frame by sending it window messages and calling its
// methods, then reads what happened from counters. The view is a subclass whose dialogs, file
// opening and text export only record or write a fixed text, so the tests run without modal
// windows. The units in the slots count the messages that reach them, and the fixture looks those
// counts up by slot. Tests first set a page code to put units in the slots; the replay tests then
// give the chart a day of data before they send the replay command.
CWinApp theApp("组合图测试");

// The program's dialogs and the shell's file opening, recorded.
class RecordingComView : public CComView {
public:
    using CComView::CComView;
    // Returns at once, so the replay command comes back with the view still replaying. Tests that
    // need the real dialog create their own CZstReplayDlg on the view's window.
    void RunReplayDialog() override { ++replayDialogs; }
    void ReplayButtonsChanged(bool replaying) override { buttons.push_back(replaying); }
    bool AskExport(const std::string& stem, ExportChoice* choice) override
    {
        // Recorded before the answer is looked at, so the proposed stem is known even when the
        // dialog is cancelled.
        askedStem = stem;
        // A null answer plays the Cancel button: the caller gets false and its choice is left
        // untouched.
        if (!exportAnswer) return false;
        *choice = *exportAnswer;
        return true;
    }
    void OpenExportedFile(const std::string& path) override { opened.push_back(path); }
    int ExportUnitText(CUnitBase&, const std::string& path) override
    {
        // The same line is written whatever unit is given, so a test can tell that a text export
        // took place but not what a unit would have written. A path that cannot be opened gives 0,
        // the failure result.
        FILE* f = std::fopen(path.c_str(), "w");
        if (f == nullptr) return 0;
        std::fputs("text\n", f);
        std::fclose(f);
        return 1;
    }

    int replayDialogs = 0;
    std::vector<bool> buttons;
    // Not owned: it points at a local of the test, which must outlive the export command. Null
    // means Cancel.
    const ExportChoice* exportAnswer = nullptr;
    std::string askedStem;
    std::vector<std::string> opened;
};

class ComViewReplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        // The last argument is the stock the view starts on: the export test expects the code of
        // stock 5 as the file stem, and the push test expects a subscription to {5}.
        view = new RecordingComView(units::UnitViewContext{market.Session(), answers, user, viewShell},
                                    ComViewOptions(), 5);
        frame = MakeTestFrame(view, 1000, 700, "组合图");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        // Pumps what the destruction left in the queue while the session, the answer sinks and the
        // settings handed to the view still exist, since members are destroyed only after
        // TearDown.
        DispatchPending();
    }
    CStandInUnit* Unit(int slot) const { return dynamic_cast<CStandInUnit*>(view->Units().slots[slot].unit); }
    int Count(int slot, UINT message) const
    {
        if (auto* chart = dynamic_cast<CZstUnit*>(view->Units().slots[slot].unit)) return chart->MessageCount(message);
        return Unit(slot) ? Unit(slot)->Count(message) : -1;
    }
    std::string Folder() const { return market.UserPath(); }
    // The intraday chart replays only a day it holds: its stock gets a whole day in today's minute cache.
    void GiveTheChartADay()
    {
        // Works on the stock of slot 0, so the page must be set before this is called. Without a
        // unit or a stock record it does nothing.
        CUnitBase* chart = view->Units().slots[0].unit;
        STOCKRECORD* r = chart != nullptr ? market.Session().StockData().GetStockByIndex(chart->Stock()) : nullptr;
        if (r == nullptr) return;
        std::vector<MinutePoint> points(240);
        for (int i = 0; i < 240; ++i) {
            // The record index, 0 to 239, is turned into a minute by the default session table, so
            // the points follow the trading session and not a plain run of 240 minutes.
            points[i].minute = static_cast<uint16_t>(intraday::MinuteOfRecord(i, DefaultSessionTable()));
            points[i].price = points[i].average = 10.0f;
            points[i].volume = 100;
        }
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(SaveMinuteCache(r, points.data(), 240));
        // Asked for only after the cache is written, so that the chart can find the day there.
        chart->RequestData(false);
    }

    // Declared first, so it is in place before SetUp builds the view and is the last member to be
    // destroyed.
    units::StandInsOnly standIns;  // the host's tests record what reaches each slot
    LoadedMarket market;
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    MessageRecorder messages;
    RecordingComView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(ComViewReplayTest, ReplayStartsWithTheDialogAndStopsOnTheSecondCommand)
{
    view->SetPageCode(0x10100, -1);
    GiveTheChartADay();
    // Switched on beforehand, so that finding it off below shows that starting the replay stopped
    // it.
    view->SetAutoPaging(true);
    view->SendMessage(WM_COMMAND, ID_REPLAY, 0);
    EXPECT_TRUE(view->Replaying());
    EXPECT_EQ(view->replayDialogs, 1);
    EXPECT_EQ(view->buttons, std::vector<bool>{true});
    EXPECT_FALSE(view->AutoPaging());
    EXPECT_EQ(Count(2, UM_SYNCMINUTE), 1);  // the side list goes to the session start
    // The dialog's steps reach the intraday chart.
    view->SendMessage(UM_REPLAYSTEP, 4, 4);
    EXPECT_EQ(Count(0, UM_REPLAYSTEP), 1);

    // The same command toggles: this one ends the replay, adds a false to the button record and
    // opens no second dialog.
    view->SendMessage(WM_COMMAND, ID_REPLAY, 0);
    EXPECT_FALSE(view->Replaying());
    EXPECT_EQ(view->replayDialogs, 1);
    EXPECT_EQ(view->buttons, (std::vector<bool>{true, false}));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(ComViewReplayTest, TheReplayDialogStepsThePlaysAndTogglesOnClose)
{
    view->SetPageCode(0x10100, -1);
    GiveTheChartADay();
    view->SendMessage(WM_COMMAND, ID_REPLAY, 0);
    ASSERT_TRUE(view->Replaying());
    // The remembered speed is static and outlives a dialog, so a value left by another test is
    // cleared. Zero is out of range and gives the default, 120.
    CZstReplayDlg::SetRememberedSpeed(0);
    CZstReplayDlg dialog(view->m_hWnd);
    ASSERT_TRUE(dialog.Create(IDD_ZST_REPLAY));
    EXPECT_EQ(dialog.Speed(), CZstReplayDlg::kDefaultSpeed);
    EXPECT_EQ(::GetDlgItemInt(dialog.m_hWnd, IDC_REPLAY_SPEED, nullptr, FALSE), 120u);
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
    EXPECT_TRUE(CaptureWindow(dialog.m_hWnd, "units_replay_dialog"));

    const int before = Count(0, UM_REPLAYSTEP);
    for (int id : {IDC_REPLAY_FIRST, IDC_REPLAY_BACK, IDC_REPLAY_FORWARD, IDC_REPLAY_LAST})
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    EXPECT_EQ(Count(0, UM_REPLAYSTEP), before + 4);

    // The fastest speed steps every tick of 100 ms while "播放" is down; the speed box is locked.
    ::SetDlgItemInt(dialog.m_hWnd, IDC_REPLAY_SPEED, 600, FALSE);
    ::CheckDlgButton(dialog.m_hWnd, IDC_REPLAY_PLAY, BST_CHECKED);
    // CheckDlgButton changes the check mark without notifying the dialog, so the click has to be
    // sent as well.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_PLAY, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.Playing());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDC_REPLAY_SPEED)));
    char caption[16] = "";
    ::GetDlgItemTextA(dialog.m_hWnd, IDC_REPLAY_PLAY, caption, sizeof caption);
    EXPECT_STREQ(caption, "暂停");
    // Four steps came from the buttons, so before + 6 asks for two more from the running timer,
    // which fires only while messages are pumped.
    EXPECT_TRUE(PumpUntil([&] { return Count(0, UM_REPLAYSTEP) >= before + 6; }));
    ::CheckDlgButton(dialog.m_hWnd, IDC_REPLAY_PLAY, BST_UNCHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_PLAY, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDC_REPLAY_SPEED)));

    // "关闭" keeps the speed and stops the replay through the view's command.
    ::SetDlgItemInt(dialog.m_hWnd, IDC_REPLAY_SPEED, 240, FALSE);
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(view->Replaying());
    EXPECT_EQ(CZstReplayDlg::RememberedSpeed(), 240u);
    // A dialog whose window was never created already has the speed, so it is taken over in the
    // constructor and not when the controls are set up.
    EXPECT_EQ(CZstReplayDlg(view->m_hWnd).Speed(), 240u);
    CZstReplayDlg::SetRememberedSpeed(700);  // out of range: the default again
    EXPECT_EQ(CZstReplayDlg(view->m_hWnd).Speed(), CZstReplayDlg::kDefaultSpeed);
}

TEST_F(ComViewReplayTest, ReplaySpeedsTheLastMinuteAndClosingOnce)
{
    view->SetPageCode(0x10100, -1);
    GiveTheChartADay();
    view->SendMessage(WM_COMMAND, ID_REPLAY, 0);
    ASSERT_TRUE(view->Replaying());
    auto* chart = dynamic_cast<CZstUnit*>(view->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    CZstReplayDlg dialog(view->m_hWnd);
    ASSERT_TRUE(dialog.Create(IDD_ZST_REPLAY));
    // Sets the check mark first and then sends the click, because the dialog gets no notice from
    // CheckDlgButton.
    auto play = [&](bool on) {
        ::CheckDlgButton(dialog.m_hWnd, IDC_REPLAY_PLAY, on ? BST_CHECKED : BST_UNCHECKED);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_PLAY, BN_CLICKED), 0);
    };
    // A step every 600 / speed ticks of the timer: speed 600 every tick, 1 every 600, 7 every 85.
    struct Case {
        UINT speed;
        // 600 / speed in whole numbers: 600 / 7 is 85.7 and is cut to 85.
        int ticks;
    } cases[] = {{600, 1}, {1, 600}, {7, 85}};
    for (const Case& c : cases) {
        ::SetDlgItemInt(dialog.m_hWnd, IDC_REPLAY_SPEED, c.speed, FALSE);
        play(true);
        ASSERT_TRUE(dialog.Playing());
        // The second round shows that the tick count starts over after a step.
        for (int round = 0; round < 2; ++round) {
            const int before = Count(0, UM_REPLAYSTEP);
            // Sends all ticks but the last: 84 at speed 7, none at speed 600. They go straight to
            // the dialog and the loop pumps no messages, so the real timer does not add ticks of
            // its own.
            for (int i = 0; i + 1 < c.ticks; ++i) dialog.SendMessage(WM_TIMER, CZstReplayDlg::kPlayTimer, 0);
            EXPECT_EQ(Count(0, UM_REPLAYSTEP), before) << c.speed;
            dialog.SendMessage(WM_TIMER, CZstReplayDlg::kPlayTimer, 0);
            EXPECT_EQ(Count(0, UM_REPLAYSTEP), before + 1) << c.speed;
        }
        play(false);
    }
    // Each step moves the side units to the replay's minute.
    EXPECT_GT(Count(1, UM_REPLAYTOMINUTE) + Count(2, UM_REPLAYTOMINUTE), 0);

    // "最后" while playing shows the whole day; the timer's steps stay there.
    ::SetDlgItemInt(dialog.m_hWnd, IDC_REPLAY_SPEED, 600, FALSE);
    play(true);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_LAST, BN_CLICKED), 0);
    EXPECT_EQ(chart->ShownCount(), chart->MinuteCount());
    // At speed 600 each of these ticks is a step, so three steps past the end are tried.
    for (int i = 0; i < 3; ++i) dialog.SendMessage(WM_TIMER, CZstReplayDlg::kPlayTimer, 0);
    EXPECT_EQ(chart->ShownCount(), chart->MinuteCount());
    EXPECT_TRUE(view->Replaying());

    // OK stops the replay; "关闭" after it starts none (and no second dialog).
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(view->Replaying());
    // The view's command is a toggle, so sending it a second time on closing would start the
    // replay again; the button record would then hold a third entry.
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(view->Replaying());
    EXPECT_EQ(view->replayDialogs, 1);
    EXPECT_EQ(view->buttons, (std::vector<bool>{true, false}));
}

TEST_F(ComViewReplayTest, AChartWithoutItsDayCannotReplayAndOtherPagesIgnoreTheCommand)
{
    view->SetPageCode(0x10100, -1);
    // Set after the page, which gives the chart a stock of its own.
    view->Units().slots[0].unit->SetStock(0xFFFF);  // no stock: no day of data
    view->SendMessage(WM_COMMAND, ID_REPLAY, 0);
    // The refusal comes before the replay dialog and before any change of the buttons, as the next
    // two checks show.
    EXPECT_EQ(messages.Last(), "数据不全，不能进行分时重播!");
    EXPECT_EQ(view->replayDialogs, 0);
    EXPECT_TRUE(view->buttons.empty());

    view->SetPageCode(0x20500, -1);
    view->SendMessage(WM_COMMAND, ID_REPLAY, 0);
    view->SendMessage(UM_REPLAYSTEP, 4, 4);
    EXPECT_EQ(Count(0, UM_REPLAYMODE), 0);
    EXPECT_EQ(Count(0, UM_REPLAYSTEP), 0);
}

TEST_F(ComViewReplayTest, ExportWritesAFramedPictureOrTheTextOfTheAnalysisPage)
{
    view->SetPageCode(0x10100, -1);
    // The first field picks the kind of export: 2 gives a bitmap here, 0 gives text below.
    ExportChoice picture{2, Folder() + "\\view.bmp"};
    view->exportAnswer = &picture;
    view->SendMessage(WM_COMMAND, ID_EXPORT, 0);
    EXPECT_EQ(view->askedStem, market.Session().StockData().GetStockByIndex(5)->code);
    EXPECT_EQ(messages.Last(), "导出成功,是否打开此文件?");
    // No answer was scripted for the question, and the recorder's default reply counts as consent
    // to open the file.
    ASSERT_EQ(view->opened.size(), 1u);
    EXPECT_EQ(view->opened[0], picture.path);
    HBITMAP saved =
        static_cast<HBITMAP>(::LoadImageA(nullptr, picture.path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(saved, nullptr);
    BITMAP info;
    ::GetObject(saved, sizeof info, &info);
    // 1000 + 2 and 700 + 2, one pixel on each side.
    EXPECT_EQ(info.bmWidth, 1002);  // the client area inside a one-pixel frame
    EXPECT_EQ(info.bmHeight, 702);
    ::DeleteObject(saved);

    // Text from the intraday page: refused, nothing written, nothing offered.
    ExportChoice text{0, Folder() + "\\view.txt"};
    view->exportAnswer = &text;
    // Set once, before the refusal; the question after the successful text export further down is
    // also expected to get Cancel.
    messages.Answer(IDCANCEL);
    view->SendMessage(WM_COMMAND, ID_EXPORT, 0);
    EXPECT_EQ(messages.Last(), "仅仅行情、分时成交明细、报表和分析版面能导出文本数据!");
    EXPECT_EQ(::GetFileAttributesA(text.path.c_str()), INVALID_FILE_ATTRIBUTES);

    // The analysis page's chart writes its data; Cancel leaves the file unopened.
    view->SetPageCode(0x20500, -1);
    view->SendMessage(WM_COMMAND, ID_EXPORT, 0);
    EXPECT_EQ(messages.Last(), "导出成功,是否打开此文件?");
    EXPECT_NE(::GetFileAttributesA(text.path.c_str()), INVALID_FILE_ATTRIBUTES);
    // The one entry is still the picture's.
    EXPECT_EQ(view->opened.size(), 1u);

    // Cancel in the dialog: nothing at all.
    view->exportAnswer = nullptr;
    // The count is compared because Last() would still return the previous export's message.
    const size_t shown = messages.Shown().size();
    view->SendMessage(WM_COMMAND, ID_EXPORT, 0);
    EXPECT_EQ(messages.Shown().size(), shown);
}

TEST_F(ComViewReplayTest, InformationLibraryMessagesGoToTheFirstUnit)
{
    view->SetPageCode(0x10100, -1);
    for (const char* name : {"SendMineMessage", "ReReadGGBWMessage", "ReqFLZLMessage"}) {
        // Windows gives the same number for the same name throughout a session, so the test gets
        // the number that any other code registering this name has.
        const UINT message = ::RegisterWindowMessageA(name);
        view->SendMessage(message, 1, 0);
        EXPECT_EQ(Count(0, message), 1) << name;
        EXPECT_EQ(Count(1, message), 0) << name;
    }
}

TEST_F(ComViewReplayTest, DeactivationTakesTheUnitsOutOfCursorMode)
{
    view->SetPageCode(0x10100, -1);
    view->OnActivateView(FALSE, nullptr, view);
    // Pumped before counting, so that messages posted to the units are counted as well as those
    // sent.
    DispatchPending();
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Count(slot, UM_CLOSEDATAWINDOW), 1) << slot;
}

TEST_F(ComViewReplayTest, AReconnectRepaintsEveryUnit)
{
    view->SetPageCode(0x10100, -1);
    const int before = Count(1, WM_PAINT);
    view->SendMessage(UM_RECONNECTED, 0, 0);
    for (int slot = 0; slot < 3; ++slot) EXPECT_GT(Count(slot, WM_PAINT), slot == 1 ? before : 0) << slot;
}

TEST_F(ComViewReplayTest, AUnitsAnswerReachesItsSlotUnderTheViewsTag)
{
    view->SetPageCode(0x10100, -1);
    view->SendMessage(UM_REQUESTTAG, 0, 0);
    const uint16_t tag = view->RequestTag();
    ASSERT_NE(tag, 0);
    EXPECT_EQ(GetRequestWindowId(tag), kCompositeWindowId);
    HostAnswer answer;
    // The first argument picks the slot: with 1 the answer goes to slot 1 and slot 2 sees nothing.
    answer.header.answerType = MakeUnitAnswerType(1, 3);
    answer.header.requestId = tag;
    EXPECT_EQ(answers.Deliver(answer), 1);
    EXPECT_EQ(Count(1, UM_UNITANSWER), 1);
    EXPECT_EQ(Count(2, UM_UNITANSWER), 0);
    // After paging to the next stock the view asks under a new tag: the old answer is dropped.
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_NE(view->RequestTag(), tag);
    // Delivery still returns 1 for the stale answer, so the result does not tell whether a unit
    // received it; only the unchanged count below does.
    EXPECT_EQ(answers.Deliver(answer), 1);
    EXPECT_EQ(Count(1, UM_UNITANSWER), 1);
}

TEST_F(ComViewReplayTest, KeypadPlusCyclesTheSideTabs)
{
    view->SetPageCode(0x10100, -1);
    // Tabs 0-7 of page 1: panels 1-7, then the big-order panel, then back to 1.
    const int panels[] = {2, 3, 4, 5, 6, 7, 0xB, 1};
    for (int panel : panels) {
        view->SendMessage(WM_KEYUP, VK_ADD, 0);
        EXPECT_EQ(PageCode::From(view->PageCodeValue()).panel, panel);
    }
    // With true it goes backwards, from panel 1 round to 0xB.
    view->CycleSideTab(true);
    EXPECT_EQ(PageCode::From(view->PageCodeValue()).panel, 0xB);
    // Not on a full-size panel page.
    view->SetPageCode(0x30000, -1);
    view->SendMessage(WM_KEYUP, VK_ADD, 0);
    EXPECT_EQ(view->PageCodeValue(), 0x30000);
}

TEST_F(ComViewReplayTest, TimersReachTheirUnitsAndAutoPagingStopsInAnInactiveView)
{
    view->SetPageCode(0x10100, -1);
    // As constructed, the state has no information host but counts as active, so auto paging works
    // below until active is cleared.
    HostTimerState state;
    view->OnHostTimer(kRefreshTimer2, state);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Count(slot, WM_TIMER), 1) << slot;
    view->OnHostTimer(kNewsTimer, state);  // no information host
    EXPECT_EQ(Count(0, WM_TIMER), 1);
    state.infoHost = true;
    view->OnHostTimer(kNewsTimer, state);
    // One refresh tick and one news tick; the news tick sent without an information host was
    // dropped.
    EXPECT_EQ(Count(0, WM_TIMER), 2);
    view->OnHostTimer(kAlertTimer, state);
    EXPECT_EQ(Count(1, WM_TIMER), 2);

    // A timer set on the window is relayed the same way.
    view->SendMessage(WM_TIMER, kRefreshTimer1, 0);
    // Slot 2 has had just the two refresh ticks; the news and alert ticks went to slots 0 and 1.
    EXPECT_EQ(Count(2, WM_TIMER), 2);

    view->SetAutoPaging(true);
    const int before = view->CurrentStock();
    view->OnHostTimer(kAutoPageTimer, state);
    EXPECT_NE(view->CurrentStock(), before);
    state.active = false;
    view->OnHostTimer(kAutoPageTimer, state);
    // An inactive view does not merely skip the tick, it switches auto paging off.
    EXPECT_FALSE(view->AutoPaging());
}

TEST_F(ComViewReplayTest, PushesCoverTheStockOrTheCellsOfTheMultiStockPage)
{
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec(link, shell);
    ASSERT_EQ(codec.Init(), 1);
    view->SetCodec(&codec);
    view->SetPageCode(0x10100, -1);
    EXPECT_EQ(view->PushStocks(), std::vector<short>{5});

    view->OnViewCommand(900);
    ASSERT_EQ(view->PageCodeValue(), 0x70000);
    std::vector<short> cells;
    // Cells without a stock hold a negative number and are left out, as they are in the push list.
    for (short s : view->CellStocks())
        if (s >= 0) cells.push_back(s);
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(view->PushStocks(), cells);

    HostTimerState state;
    view->OnHostTimer(kPushTimer, state);
    // The nine stocks go out in one request, not one for each cell.
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].tag.priority, 2);
    EXPECT_EQ(link.sent[0].tag.answerType, kPushAnswerType);
    state.online = false;
    view->OnHostTimer(kPushTimer, state);
    EXPECT_EQ(link.sent.size(), 1u);
    // The codec is a local and is gone before TearDown destroys the view, so the view must let go
    // of it here.
    view->SetCodec(nullptr);
}

}  // namespace

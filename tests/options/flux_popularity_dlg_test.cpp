// The traffic statistics and the online popularity dialogs under the virtual display: the state file
// and its month rule, the limit, pause and reset; the popularity shares, the explanation tab, saving a
// ranking as a block and the closing notice.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_replace.h"
#include "core/stock_table.h"
#include "framework/app.h"
#include "net/logic/host_codec.h"
#include "net/logic/traffic_counters.h"
#include "options/flux_dlg.h"
#include "options/popularity_dlg.h"
#include "res/options_tools_res.h"
#include "tests/app/window_capture.h"
#include "tests/core/market_test_util.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/codec_fakes.h"

namespace {

// The one application object of this test program. Being a global, it is constructed before any
// test body runs, so it exists by the time a fixture creates a dialog.
class ToolDialogsApp : public CWinApp {
public:
    ToolDialogsApp() : CWinApp("工具对话框测试") {}
};
ToolDialogsApp theApp;

std::string ItemText(HWND dialog, int id)
{
    // Starts out empty, so a control that is missing or has no text gives an empty string. Text
    // beyond 511 bytes is cut, which is enough for the labels compared here; the long explanation
    // is checked by its beginning.
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Sent, not posted: the dialog's handler has finished when this returns, so a test can check the
// result on its next line. The id travels in the low word and the notification code is 0, as for a
// plain button click.
void Command(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }

void PictureOf(HWND window, const char* name)
{
    // RDW_UPDATENOW paints before the call returns, and the flush pushes out batched GDI drawing,
    // so the capture does not catch a half-drawn window.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    GdiFlush();
    PumpFor(150);
    CaptureWindow(window, name);
}

// ---- the traffic statistics ----

struct RecordingFluxHost : IFluxHost {
    // Keeps each message, so a test can check how often the limit was reported as well as the
    // wording.
    void TrafficLimitReached(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Call this before Open: the opened dialog is expected to show the saved values already. The
// counts go through the program's own serializer, so the tests do not depend on the file's layout.
void WriteFluxFile(const std::string& folder, const FluxTime& start, uint32_t received, uint32_t sent)
{
    FluxState state;
    state.start = start;
    state.received = received;
    state.sent = sent;
    uint8_t bytes[kFluxStateBytes];
    SerializeFluxState(state, bytes);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns. Binary mode keeps a 0x0A byte in the counts from being expanded to two
    // bytes.
    std::ofstream(CFluxDlg::StatePath(folder), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

FluxTime MonthBefore(const FluxTime& now)
{
    FluxTime t = now;
    // The first exists in each month; keeping the day could give an impossible date, as 31 March
    // would become 31 February.
    t.day = 1;
    // January goes back to December of the year before: 15 January 2024 gives 1 December 2023.
    if (now.month == 1) {
        t.month = 12;
        t.year = static_cast<uint16_t>(now.year - 1);
    } else {
        t.month = static_cast<uint16_t>(now.month - 1);
    }
    return t;
}

// Holds what the dialog is built from: its settings folder, the shared counters and the recording
// host. A test may write a state file or move the counters first, then calls Open and drives the
// dialog by commands and by Tick with times of its own choosing.
class FluxDialog : public ::testing::Test {
protected:
    // The default allowance is 18,750 * 1,024 bytes, received and sent together.
    void Open(bool limitOn, int64_t maxFluxCount = 19200000)
    {
        FluxSettings settings;
        settings.limitOn = limitOn;
        settings.maxFluxCount = maxFluxCount;
        settings.userFolder = folder;
        dialog = std::make_unique<CFluxDlg>(nullptr, settings, counters, host);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        dialog->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window goes before its C++ object. A test that has closed the window itself leaves
        // no handle, and this step is skipped.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        dialog.reset();
    }
    uint32_t Received() const { return counters.received.load(); }
    uint32_t Sent() const { return counters.sent.load(); }

    std::string folder = ScratchFolder("flux", "user");
    TrafficCounters counters;
    RecordingFluxHost host;
    // Declared after the counters and the host, so that it is destroyed before the objects it was
    // given.
    std::unique_ptr<CFluxDlg> dialog;
};

TEST_F(FluxDialog, StartInThePreviousMonthResetsOnTheFirstTickUnderTheLimit)
{
    const FluxTime now = FluxLocalNow();
    WriteFluxFile(folder, MonthBefore(now), 5000, 7000);
    Open(true);
    EXPECT_FALSE(dialog->StartUnset());
    EXPECT_EQ(dialog->SavedReceived(), 5000u);
    // Starting takes the saved counts over into the shared counters. The month is not judged yet;
    // that happens at the tick below.
    Command(dialog->m_hWnd, kFluxStartCommand);
    ASSERT_TRUE(dialog->Counting());
    EXPECT_EQ(Received(), 5000u);
    EXPECT_EQ(Sent(), 7000u);
    // Ticks are made by hand with a known time. The test pumps no messages, so the dialog's own
    // timer cannot slip a tick in between.
    dialog->Tick(now);
    EXPECT_EQ(Received(), 0u);
    EXPECT_EQ(Sent(), 0u);
    // The reset moves the start to the tick's date as well; with the old start kept, the next tick
    // would find a past month again and wipe the new counts.
    EXPECT_EQ(FluxDate(dialog->StartTime()), FluxDate(now));
    EXPECT_TRUE(dialog->Counting());
    EXPECT_TRUE(host.messages.empty());
    // The same month in the file: nothing is reset.
    counters.AddReceived(10);
    FluxTime later = now;
    // Only the second changes, with 59 going to 0, so the date and the month stay as they were and
    // the ten bytes must survive.
    later.second = static_cast<uint16_t>((now.second + 1) % 60);
    dialog->Tick(later);
    EXPECT_EQ(Received(), 10u);
}

TEST_F(FluxDialog, TheLimitClosesWithTheMessageInKilobytes)
{
    Open(true, 19200000);
    Command(dialog->m_hWnd, kFluxStartCommand);
    counters.AddReceived(19000000);
    // Both directions count against one allowance: 19,000,000 + 200,000 = 19,200,000, exactly the
    // limit.
    counters.AddSent(200000);
    FluxTime now = FluxLocalNow();
    dialog->Tick(now);
    EXPECT_TRUE(host.messages.empty());  // 19,200,000 is the allowance itself
    // One byte over the allowance is what triggers the notice.
    counters.AddSent(1);
    dialog->Tick(now);
    ASSERT_EQ(host.messages.size(), 1u);
    // The message gives the limit and not the amount used: 19,200,000 / 1,024 = 18,750.
    EXPECT_EQ(host.messages[0], "已经达到本月的网络流量限制:18750KB\n该月将不能继续使用!");
    EXPECT_FALSE(dialog->Counting());
    // The state was written: the next run finds this month's counts.
    std::ifstream file(CFluxDlg::StatePath(folder), std::ios::binary);
    // The extra parentheses round the first iterator are needed; without them the line would
    // declare a function instead of a vector.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    FluxState state;
    ASSERT_TRUE(ParseFluxState(bytes.data(), bytes.size(), &state));
    EXPECT_EQ(state.received, 19000000u);
    // The byte that broke the limit is saved too, so the next run starts from a total above the
    // allowance.
    EXPECT_EQ(state.sent, 200001u);
}

// The state file is written on the first tick of each half minute and when the dialog closes, not on the
// ticks between (the timer ticks ten times a second).
TEST_F(FluxDialog, TheStateIsWrittenOnceEachHalfMinuteAndAtClose)
{
    Open(false);
    Command(dialog->m_hWnd, kFluxStartCommand);
    // Reads the file afresh at each call. A missing or unreadable state gives -1, which cannot be
    // mistaken for a saved count of 0.
    auto written = [&]() -> int64_t {
        std::ifstream file(CFluxDlg::StatePath(folder), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        FluxState state;
        return ParseFluxState(bytes.data(), bytes.size(), &state) ? static_cast<int64_t>(state.received) : -1;
    };
    // A day the counting did not start on: its first tick is in another half minute.
    FluxTime t = FluxLocalNow();
    t.year = static_cast<uint16_t>(t.year - 1);
    t.hour = 10;
    t.minute = 0;
    // Adds one byte before each tick, so the saved count tells which tick wrote the file: a value
    // of 251 means that the 251st tick did.
    auto tickAt = [&](int second, int milliseconds) {
        t.second = static_cast<uint16_t>(second);
        t.milliseconds = static_cast<uint16_t>(milliseconds);
        counters.AddReceived(1);
        dialog->Tick(t);
    };
    // The first tick of a half minute writes even when it does not fall on second 0 or 30.
    tickAt(5, 0);
    EXPECT_EQ(written(), 1);
    // Second 5 goes on from 100 ms, giving 9 ticks, and seconds 6 to 29 give 10 each: 9 + 240 =
    // 249, which brings the counter to 250.
    for (int second = 5; second < 30; ++second)
        for (int ms = second == 5 ? 100 : 0; ms < 1000; ms += 100) tickAt(second, ms);
    EXPECT_EQ(written(), 1);  // the 249 ticks after the first of 10:00:00-10:00:29 wrote nothing
    tickAt(30, 0);
    // 1 + 249 + 1: the tick at second 30 opens a new half minute and writes.
    EXPECT_EQ(written(), 251);
    tickAt(30, 100);
    tickAt(59, 900);
    EXPECT_EQ(written(), 251);
    t.minute = 1;
    tickAt(0, 0);
    // Two unsaved ticks at 30.1 and 59.9 and this one at 10:01:00 make 254, so the bytes skipped
    // between writes are not lost.
    EXPECT_EQ(written(), 254);
    // No tick follows, so these bytes can reach the file only through the write at closing: 254 +
    // 1,000 = 1,254.
    counters.AddReceived(1000);
    dialog->DestroyWindow();
    EXPECT_EQ(written(), 1254);
}

TEST_F(FluxDialog, AFutureStartIsIgnoredAndCountingStartsFromZero)
{
    FluxTime future = FluxLocalNow();
    future.year = static_cast<uint16_t>(future.year + 1);
    WriteFluxFile(folder, future, 900, 800);
    // Leftover traffic in the counters before the dialog opens; opening must clear it along with
    // ignoring the saved 900 and 800.
    counters.AddReceived(33);
    Open(false);
    EXPECT_TRUE(dialog->StartUnset());
    EXPECT_EQ(dialog->SavedReceived(), 0u);
    EXPECT_EQ(Received(), 0u);
    // The placeholder shown while there is no start date.
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_FLUX_START), "-:-:-");
    Command(dialog->m_hWnd, kFluxStartCommand);
    EXPECT_EQ(Received(), 0u);
    // With no usable saved start, the press of the start button sets it to today.
    EXPECT_EQ(FluxDate(dialog->StartTime()), FluxDate(FluxLocalNow()));
}

TEST_F(FluxDialog, BytesMovedWhilePausedAreNotCounted)
{
    Open(false);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, kFluxResetCommand)));
    Command(dialog->m_hWnd, kFluxStartCommand);
    // One button does three jobs, and its label names the next press: pause while counting,
    // continue while paused.
    EXPECT_EQ(ItemText(dialog->m_hWnd, kFluxStartCommand), "暂停");
    counters.AddReceived(100);
    counters.AddSent(40);
    Command(dialog->m_hWnd, kFluxStartCommand);  // pause
    EXPECT_FALSE(dialog->Counting());
    EXPECT_EQ(ItemText(dialog->m_hWnd, kFluxStartCommand), "继续");
    counters.AddReceived(5000);
    counters.AddSent(5000);
    Command(dialog->m_hWnd, kFluxStartCommand);  // resume
    // The 5,000 bytes each way that moved during the pause are dropped at resuming, and the
    // counters stand again where the pause found them.
    EXPECT_EQ(Received(), 100u);
    EXPECT_EQ(Sent(), 40u);
    // The timer shows the counts.
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog->m_hWnd, IDC_FLUX_RECEIVED) == "      100 B"; }, 10000));
    // The number is padded to nine places, so the unit stays in the same column: six spaces before
    // 100, seven before 40.
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_FLUX_SENT), "       40 B");
    EXPECT_NE(ItemText(dialog->m_hWnd, IDC_FLUX_START), "-:-:-");
    PictureOf(dialog->m_hWnd, "flux_dialog");
    // Reset: zero, and "开始" only when not counting.
    Command(dialog->m_hWnd, kFluxResetCommand);
    EXPECT_EQ(Received(), 0u);
    // Resetting clears the counts but does not stop the counting, so the button still offers the
    // pause.
    EXPECT_EQ(ItemText(dialog->m_hWnd, kFluxStartCommand), "暂停");
    // Hide keeps the counting.
    Command(dialog->m_hWnd, IDCANCEL);
    // Cancel hides the window without destroying it; TearDown still finds the handle and closes
    // it.
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
    EXPECT_TRUE(dialog->Counting());
}

TEST_F(FluxDialog, UnderTheLimitPauseDoesNothingAndResetIsDisabled)
{
    Open(true);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, kFluxResetCommand)));
    Command(dialog->m_hWnd, kFluxStartCommand);
    counters.AddReceived(77);
    // The second press would be a pause without the limit. Here it is ignored, so traffic cannot
    // go uncounted against the allowance.
    Command(dialog->m_hWnd, kFluxStartCommand);
    EXPECT_TRUE(dialog->Counting());
    EXPECT_EQ(ItemText(dialog->m_hWnd, kFluxStartCommand), "暂停");
    // Sent straight to the dialog, past the greyed button: a disabled control does not stop a
    // WM_COMMAND, so the handler itself has to refuse the reset.
    Command(dialog->m_hWnd, kFluxResetCommand);
    EXPECT_EQ(Received(), 77u);
}

// ---- the online popularity ----

struct RecordingPopularityHost : IPopularityHost {
    int ChooseBlock(CWnd*) override { return chosenBlock; }
    // Records the question before answering, so a test sees that it was asked even when the answer
    // is no.
    bool MayEmptyBlock(int block) override
    {
        asked.push_back(block);
        return agree;
    }
    // Joined without a separator, so folder has to end with one.
    std::string BlockFilePath(int block) override { return folder + "block" + std::to_string(block) + ".blk"; }
    // Makes up a stock from its index with no table behind it: index 1 gives code "600001" and key
    // "1600001". The key is what a saved block file holds, the code is what the list shows.
    bool DescribeStock(int index, std::string* code, std::string* name, std::string* key) override
    {
        char text[16];
        std::snprintf(text, sizeof text, "%06d", 600000 + index);
        *code = text;
        *name = "股票" + std::to_string(index);
        *key = "1" + *code;
        return true;
    }
    void ShowStock(int index) override { shown.push_back(index); }
    bool StationMode() override { return station; }

    std::string folder;
    int chosenBlock = 3;
    bool agree = true;
    bool station = false;
    std::vector<int> asked;
    std::vector<int> shown;
};

// Opens the dialog in SetUp, which already sends its request through the fake link. A test then
// either hands over finished rankings with ShowRankings or feeds a raw answer through TakeAnswer.
class PopularityDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.folder = ScratchFolder("popularity", "blocks");
        // The codec has to be ready before the dialog is created, because creation sends the
        // request.
        ASSERT_EQ(codec.Init(), 1);
        dialog = std::make_unique<CPopularityDlg>(nullptr, codec, host, answers);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        dialog->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        dialog.reset();
    }
    std::string Cell(int row, int column)
    {
        char text[128] = "";
        ListView_GetItemText(dialog->List().m_hWnd, row, column, text, sizeof text);
        return text;
    }
    // The title is read from the control, since the third column is renamed with the tab.
    std::string Header(int column)
    {
        char text[64] = "";
        LVCOLUMNA c{};
        c.mask = LVCF_TEXT;
        c.pszText = text;
        c.cchTextMax = sizeof text;
        ListView_GetColumn(dialog->List().m_hWnd, column, &c);
        return text;
    }
    // Hands the dialog parsed rankings directly, without the answer format. The first ranking
    // totals 40, the second holds only zeros, and the others stay empty.
    void ShowRankings()
    {
        PopularityRanking r[kPopularityRankings];
        const uint32_t first[] = {30, 10, 0};
        r[0].count = 3;
        for (int i = 0; i < 3; ++i) {
            r[0].stocks[i] = static_cast<int16_t>(i + 1);
            r[0].values[i] = first[i];
        }
        r[1].count = 2;  // all zero: divided by 1
        r[1].stocks[0] = 7;
        r[1].stocks[1] = 8;
        // The time is in seconds since midnight: 50,709 is shown as 14:05:09.
        dialog->ShowAnswer(12, 340, 14 * 3600 + 5 * 60 + 9, "", r);
    }

    FakeHostLink link;
    FakeCodecShell shell;
    // The link and the shell are declared above because this initializer uses them.
    CHostCodec codec{link, shell};
    RecordingPopularityHost host;
    CAnswerSinks answers;
    std::unique_ptr<CPopularityDlg> dialog;
};

TEST_F(PopularityDialog, AsksOnceAndShowsTheSharesOfEachTab)
{
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].tag.answerType, kPopularityAnswerType);
    // The low ten bits may vary; the bits above them must be 10, so the id lies between 10,240 and
    // 11,263.
    EXPECT_EQ(link.sent[0].tag.requestId >> 10, 10);
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_POP_STATUS), "正在请求挖掘数据...");
    // Saving is blocked until a ranking with stocks has arrived.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK)));
    ShowRankings();
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_POP_STATUS), "就绪.统计时间:14:05:09");
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_POP_USERS), "主站名:无 当前在线人数:12 今日总在线数:340");
    ASSERT_EQ(dialog->List().GetItemCount(), 3);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "600001");
    EXPECT_EQ(Cell(0, 3), "30");
    // A share is the value over the sum of its ranking, in percent: 30 of 40 is 75, and 10 of 40
    // is 25.
    EXPECT_EQ(Cell(0, 4), "75.000");
    EXPECT_EQ(Cell(1, 4), "25.000");
    EXPECT_EQ(Cell(2, 4), "0.000");
    EXPECT_EQ(Header(3), "当前关注度");
    PictureOf(dialog->m_hWnd, "popularity_dialog");
    dialog->ShowTab(1);
    ASSERT_EQ(dialog->List().GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 4), "0.000");
    EXPECT_EQ(Header(3), "持续关注度");
    dialog->ShowTab(2);  // an empty ranking: nothing to save or open
    EXPECT_EQ(dialog->List().GetItemCount(), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDC_POP_ANALYSE)));
}

TEST_F(PopularityDialog, TheExplanationTabHidesTheListAndTheButtonsAndBackRestoresThem)
{
    ShowRankings();
    dialog->ShowTab(4);
    EXPECT_FALSE(IsWindowVisible(dialog->List().m_hWnd));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog->m_hWnd, IDC_POP_EXPLAIN)));
    // Searching backwards from position 0 can match only there, so this tests the beginning of the
    // text.
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_POP_EXPLAIN).rfind("在线人气: \r\n", 0), 0u);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDC_POP_ANALYSE)));
    PictureOf(dialog->m_hWnd, "popularity_explain");
    dialog->ShowTab(0);
    EXPECT_TRUE(IsWindowVisible(dialog->List().m_hWnd));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog->m_hWnd, IDC_POP_EXPLAIN)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDC_POP_ANALYSE)));
    // The rows are there again after the way back, not just the empty control.
    EXPECT_EQ(dialog->List().GetItemCount(), 3);
}

TEST_F(PopularityDialog, SavingAsksBeforeEmptyingAndWritesNothingOnCancel)
{
    ShowRankings();
    const std::string path = host.BlockFilePath(3);
    // The block begins with a stock that is not in the ranking, which shows whether a save left,
    // replaced or extended the file.
    std::ofstream(path, std::ios::binary) << "\r\n1600099";
    host.agree = false;
    Command(dialog->m_hWnd, IDOK);
    EXPECT_EQ(host.asked, std::vector<int>{3});
    std::ifstream kept(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "\r\n1600099");
    // Closed before the second save, as an open handle can make Windows refuse to replace the
    // file.
    kept.close();
    host.agree = true;
    Command(dialog->m_hWnd, IDOK);
    std::ifstream written(path, std::ios::binary);
    // The old stock is gone, and the new ones follow in ranking order, each after a line break.
    // The stock with the value 0 is saved too.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>()),
              "\r\n1600001\r\n1600002\r\n1600003");
    // Opening the selected stock.
    ListView_SetItemState(dialog->List().m_hWnd, 1, LVIS_SELECTED, LVIS_SELECTED);
    Command(dialog->m_hWnd, IDC_POP_ANALYSE);
    // Row 1 holds the stock with index 2: the host receives the stock's index, not the row number.
    EXPECT_EQ(host.shown, std::vector<int>{2});
}

// A save that fails half-way (a full disk) leaves the block's old file whole, and says so.
TEST_F(PopularityDialog, ASaveThatFailsHalfWayKeepsTheOldBlockAndSaysSo)
{
    ShowRankings();
    const std::string path = host.BlockFilePath(3);
    std::ofstream(path, std::ios::binary) << "\r\n1600099\r\n1600098";
    // Must exist before the save, so that the error message is recorded when it comes up.
    MessageRecorder messages;
    SetReplacesFailHalfWay(true);
    Command(dialog->m_hWnd, IDOK);
    // Switched back before the checks, and with no ASSERT in between, since an early return would
    // leave later saves failing.
    SetReplacesFailHalfWay(false);
    std::ifstream kept(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()),
              "\r\n1600099\r\n1600098");
    // The half-written temporary file must be removed as well.
    EXPECT_EQ(GetFileAttributesA((path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(messages.Last(), "存盘错误,不能将结果存盘!可能无写权限或系统资源不足!");
}

TEST_F(PopularityDialog, OnlyTheAnswerToItsRequestIsTakenAndAShortOneChangesNothing)
{
    AnswerBuffer buffer{};
    // One more than the id the dialog sent, so this answer belongs to some other request.
    buffer.header.requestId = static_cast<uint16_t>(link.sent[0].tag.requestId + 1);
    buffer.header.answerType = kPopularityAnswerType;
    // Four bytes do not even cover the three leading values.
    buffer.bodyLength = 4;
    dialog->TakeAnswer(AnswerOf(kQuoteHost, buffer));
    buffer.header.requestId = link.sent[0].tag.requestId;
    dialog->TakeAnswer(AnswerOf(kQuoteHost, buffer));  // short: the parser refuses it
    // The dialog is still waiting, so neither answer ended the request.
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_POP_STATUS), "正在请求挖掘数据...");
    EXPECT_EQ(dialog->List().GetItemCount(), 0);
}

// A whole answer as the host lays it out: three values, the host's name at 12, the four counts at 33,
// the rankings of 80 places of 11 bytes from 41, the text's length at 3,561 and the text.
std::vector<uint8_t> PopularityBody(const std::vector<const STOCKRECORD*>& stocks, int32_t seconds)
{
    // The fixed part is 41 + 4 * 80 * 11 = 3,561 bytes. It is zeroed, so unused places stay blank
    // and the name is terminated.
    std::vector<uint8_t> body(3561, 0);
    const int32_t values[3] = {12, 340, seconds};
    std::memcpy(body.data(), values, sizeof values);
    std::memcpy(body.data() + 12, "主站甲", 6);
    for (int list = 0; list < 4; ++list) {
        // Each ranking is one shorter than the one before: ten stocks give 10, 9, 8 and 7, so
        // mixed-up rankings show in their counts. At least three stocks are needed, or the
        // subtraction wraps.
        const uint16_t count = static_cast<uint16_t>(stocks.size() - static_cast<size_t>(list));
        std::memcpy(body.data() + 33 + 2 * list, &count, 2);
        for (uint16_t i = 0; i < count; ++i) {
            // A ranking takes 880 bytes, 80 places of 11, whether full or not. In a place the
            // market is at 0, the code at 1 to 6 and the value at 7; it is copied bytewise because
            // it is not aligned.
            uint8_t* entry = body.data() + 41 + 880 * list + 11 * i;
            entry[0] = stocks[i]->market;
            std::memcpy(entry + 1, stocks[i]->code, 6);
            // Values fall by 100 down to 100. With ten stocks they run from 1,000 and add up to
            // 5,500.
            const int32_t value = 100 * (count - i);
            std::memcpy(entry + 7, &value, 4);
        }
    }
    const std::string text = "人气说明";
    const int32_t length = static_cast<int32_t>(text.size());
    body.insert(body.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
    body.insert(body.end(), text.begin(), text.end());
    return body;
}

TEST_F(PopularityDialog, TheHostsWholeAnswerFillsTheFourRankings)
{
    MarketFolder market;
    // Holds on to the global table pointer so that it is put back when the test ends, also when an
    // ASSERT leaves early.
    ScopedValue<CStockDataMgr*> keepStockData{g_StockData};
    CStockDataMgr table;
    ASSERT_EQ(table.LoadStockTables(false), 1);
    // The answer names stocks by market and code while the rankings hold indexes, so the table
    // must be in place before the answer is taken.
    g_StockData = &table;
    std::vector<const STOCKRECORD*> stocks;
    for (int i = 0; stocks.size() < 10 && i < table.GetStockCount(10); ++i) stocks.push_back(table.GetStockByIndex(i));
    ASSERT_EQ(stocks.size(), 10u);
    link.SetAnswer(PopularityBody(stocks, 9 * 3600 + 30 * 60), kQuoteHost, 4051);
    // Without the id of the request sent in SetUp the dialog would ignore the answer.
    link.answers[0].header.requestId = link.sent[0].tag.requestId;
    link.answers[0].header.answerType = kPopularityAnswerType;
    dialog->TakeAnswer(link.Answer());
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_POP_STATUS), "就绪.统计时间:09:30:00");
    EXPECT_EQ(ItemText(dialog->m_hWnd, IDC_POP_USERS), "主站名:主站甲 当前在线人数:12 今日总在线数:340");
    for (int tab = 0; tab < kPopularityRankings; ++tab) EXPECT_EQ(dialog->Ranking(tab).count, 10 - tab) << tab;
    ASSERT_EQ(dialog->List().GetItemCount(), 10);
    EXPECT_EQ(Cell(0, 1), "600000");  // the recording host names index 0 so
    EXPECT_EQ(Cell(0, 3), "1000");
    EXPECT_EQ(Cell(0, 4), "18.182");  // 1,000 of 5,500
    EXPECT_EQ(Cell(9, 3), "100");
    dialog->ShowTab(3);
    EXPECT_EQ(dialog->List().GetItemCount(), 7);
}

TEST(PopularityClose, CancelPostsTheClosingNoticeToTheParent)
{
    struct NoticeWindow : CWnd {
    } parent;
    // A real window is needed to own a message queue entry; it is never shown.
    ASSERT_TRUE(parent.CreateEx(0, "STATIC", "parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec{link, shell};
    ASSERT_EQ(codec.Init(), 1);
    RecordingPopularityHost host;
    CAnswerSinks answers;
    CPopularityDlg dialog(&parent, codec, host, answers);
    ASSERT_TRUE(dialog.CreateModeless(&parent));
    Command(dialog.m_hWnd, IDCANCEL);
    MSG msg;
    // PeekMessage retrieves posted messages, so a notice that was sent instead would not be found.
    // The equal bounds let no other message through.
    ASSERT_TRUE(PeekMessageA(&msg, parent.m_hWnd, kPopularityClosedNotice, kPopularityClosedNotice, PM_REMOVE));
    // The notice carries the dialog's handle, still set after the cancel; destroying the window is
    // left to the receiver.
    EXPECT_EQ(reinterpret_cast<HWND>(msg.wParam), dialog.m_hWnd);
    dialog.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace

// The after-hours download dialog on a synthetic market, the test playing the quote host through a
// recording codec link: the day windows and the composite index last once per window, today's bar
// converted from the live quote (in slices), cancel, a failed bar save, the date and choice checks, and the
// information texts' piece chain.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/app.h"
#include "net/logic/host_codec.h"
#include "options/download_dlg.h"
#include "res/options_tools_res.h"
#include "tests/app/window_capture.h"
#include "tests/core/market_test_util.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tests/harness/test_files.h"
#include "tests/net/codec_fakes.h"

namespace {

class DownloadTestApp : public CWinApp {
public:
    DownloadTestApp() : CWinApp("盘后数据下载测试") {}
};
DownloadTestApp theApp;

constexpr int kDlTestDate = 20240607;  // the fixture's data date, a Friday

struct FakeDownloadHost : IDownloadHost {
    bool Online() override { return true; }
    void SetDownloadRunning(bool on) override { running = on; }
    bool DownloadRunning() override { return running; }
    int ServerHhmm() override { return hhmm; }
    int LastLocalDayDate() override { return lastLocal; }
    int FiveMinuteIncompleteFrom() override { return 20240520; }
    bool FiveMinuteAllowed() override { return true; }
    bool HasExDay() override { return true; }
    std::vector<std::string> InfoSources() override { return {"资料"}; }
    int ChooseInfoSource(CWnd*, const std::vector<std::string>&) override { return 0; }
    bool CategoryMode() override { return false; }
    int InfoLengthCode() override { return 0; }
    std::vector<int> PickStocks(CWnd*) override { return {}; }
    void DownloadFinished(bool today) override { finished.push_back(today); }

    bool running = false;
    int hhmm = 1600;
    int lastLocal = 20240603;
    std::vector<bool> finished;
};

std::string DlText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

int32_t BodyI32(const std::vector<uint8_t>& body, size_t at)
{
    int32_t v = 0;
    if (body.size() >= at + 4) std::memcpy(&v, body.data() + at, 4);
    return v;
}

uint16_t BodyU16(const std::vector<uint8_t>& body, size_t at)
{
    uint16_t v = 0;
    if (body.size() >= at + 2) std::memcpy(&v, body.data() + at, 2);
    return v;
}

class DownloadDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX icc{sizeof icc,
                                 ICC_DATE_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&icc);
        ASSERT_EQ(codec.Init(), 1);
        ASSERT_EQ(session.StockData().LoadStockTables(false), 1);
        LiveState().todayDate = kDlTestDate;
        LiveState().dataDate = kDlTestDate;
        const std::string vipdoc = market.User() + "vipdoc\\";
        for (const char* folder : {"", "SZ", "SZ\\lday", "SH", "SH\\lday", "SZ\\fzline", "SH\\fzline"})
            CreateDirectoryA((vipdoc + folder).c_str(), nullptr);
        std::snprintf(LiveState().dataFolder, sizeof LiveState().dataFolder, "%s", vipdoc.c_str());
        std::snprintf(LiveState().homeFolder, sizeof LiveState().homeFolder, "%s", market.User().c_str());
        CreateDirectoryA((market.User() + "RemoteSH").c_str(), nullptr);
        CreateDirectoryA((market.User() + "RemoteSZ").c_str(), nullptr);
    }
    void TearDown() override
    {
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        dialog.reset();
    }
    void Open()
    {
        dialog = std::make_unique<CDownloadDlg>(nullptr, session, codec, host, answers);
        ASSERT_TRUE(dialog->Create(IDD_DOWNLOAD, nullptr));
        dialog->ShowWindow(SW_SHOW);
    }
    void Tick(int id, bool on) { CheckDlgButton(dialog->m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
    void Press(int id) { SendMessageA(dialog->m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    int Index(const char* code, int mkt) const { return g_StockData->GetStockIndex(code, mkt); }
    std::string Code(int index) const { return g_StockData->GetStockByIndex(index)->code; }
    // Three shares of the fixture: the first stocks of each market that are no index.
    std::vector<int> ThreeStocks() const
    {
        std::vector<int> picked;
        for (int i = 0; i < g_StockData->GetStockCount(10) && picked.size() < 3; ++i)
            if (!IsIndexStock(g_StockData->GetStockByIndex(i))) picked.push_back(i);
        return picked;
    }
    // Answers the last request with a body.
    void Answer(const std::vector<uint8_t>& body)
    {
        ASSERT_FALSE(link.sent.empty());
        AnswerBuffer buffer{};
        buffer.header.requestId = link.sent.back().tag.requestId;
        buffer.header.answerType = link.sent.back().tag.answerType;
        std::memcpy(buffer.body, body.data(), body.size());
        buffer.bodyLength = static_cast<uint32_t>(body.size());
        buffer.header.unpackedLength = static_cast<uint16_t>(body.size());
        dialog->TakeAnswer(AnswerOf(kQuoteHost, buffer));
    }
    // A bar answer without bars, with the period of the request.
    std::vector<uint8_t> NoBars() const
    {
        std::vector<uint8_t> body(6, 0);
        const uint16_t period = BodyU16(link.sent.back().body, 18);
        std::memcpy(body.data(), &period, 2);
        return body;
    }
    uint16_t LastCode() const { return link.sent.empty() ? 0 : BodyU16(link.sent.back().body, 0); }

    // The dialog's session, live while the test runs (g_StockData and LiveState() name it for the code
    // beneath the dialog); the market folder below fills its user folder.
    CMarketSession session{TheTestShell};
    MarketFolder market;
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec{link, shell};
    FakeDownloadHost host;
    MessageRecorder messages;
    CAnswerSinks answers;
    std::unique_ptr<CDownloadDlg> dialog;
};

// An answer that never comes while the link stays up: after the deadline the request goes once more under a
// new id (a late answer of the first is ignored); answered, the download goes on; when the second is not
// answered either, the download ends with its message instead of waiting until Cancel.
TEST_F(DownloadDialog, ALostAnswerIsAskedOnceMoreAndASecondLossEndsTheDownload)
{
    Open();
    dialog->answerDeadlineMs = 200;
    Tick(IDC_DL_DAY, true);
    dialog->SetList(0, ThreeStocks());
    dialog->SetDates(20240603, kDlTestDate);
    Press(IDOK);
    ASSERT_TRUE(dialog->Running());
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(LastCode(), 4029);
    // Once it is asked again, the next deadline is the test's to keep: on a loaded machine the batch of
    // messages that brought the second request can also bring that request's own deadline, 200 ms on.
    ASSERT_TRUE(PumpUntil([&] { return link.sent.size() == 2; }, 30000,
                          [&](MSG& msg) {
                              return msg.message == WM_TIMER && msg.hwnd == dialog->m_hWnd &&
                                     msg.wParam == 1 /* the dialog's answer deadline */ && link.sent.size() >= 2;
                          }))
        << "the lost answer was not asked again";
    EXPECT_EQ(link.sent[1].body, link.sent[0].body);
    EXPECT_NE(link.sent[1].tag.requestId, link.sent[0].tag.requestId);
    EXPECT_TRUE(dialog->Running());
    // The second request's answer comes: the download goes on with the day bars.
    Answer({0, 0});
    ASSERT_EQ(LastCode(), 4040);
    const size_t asked = link.sent.size();
    ASSERT_TRUE(PumpUntil([&] { return link.sent.size() == asked + 1; }, 30000));
    EXPECT_EQ(LastCode(), 4040);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->Running(); }, 30000)) << "the download still waits";
    EXPECT_EQ(dialog->Outcome(), DL_FAILED);
    EXPECT_EQ(DlText(dialog->m_hWnd, IDC_DL_STATUS), kDownloadNoAnswer);
    EXPECT_EQ(DlText(dialog->m_hWnd, IDOK), "开始下载");
    EXPECT_FALSE(host.running);
    EXPECT_EQ(link.sent.size(), asked + 1);
}

TEST_F(DownloadDialog, NineYearsGoInThreeWindowsWithTheIndexLastInEach)
{
    Open();
    const int index = Index("999999", 1);  // the Shanghai composite of the stock table
    ASSERT_GE(index, 0);
    std::vector<int> list = ThreeStocks();
    list.insert(list.begin() + 1, index);  // the index inside the list waits for its end
    Tick(IDC_DL_DAY, true);
    Tick(IDC_DL_ALL_STOCKS, true);
    dialog->SetList(0, list);
    dialog->SetDates(20150609, kDlTestDate);
    host.hhmm = 1000;  // the host's day is open: the range ends on the previous weekday
    Press(IDOK);
    ASSERT_TRUE(dialog->Running());
    EXPECT_EQ(DlText(dialog->m_hWnd, IDOK), "取消下载");
    EXPECT_EQ(LastCode(), 4029);
    Answer({0, 0});
    std::vector<std::tuple<std::string, int, int>> asked;
    for (int guard = 0; guard < 40 && dialog->Running(); ++guard) {
        ASSERT_EQ(LastCode(), 4040);
        const std::vector<uint8_t>& body = link.sent.back().body;
        asked.emplace_back(std::string(reinterpret_cast<const char*>(body.data()) + 4, 6), BodyI32(body, 10),
                           BodyI32(body, 14));
        if (guard == 5) {
            RedrawWindow(dialog->m_hWnd, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
            PumpFor(150);
            CaptureWindow(dialog->m_hWnd, "download_running");
        }
        Answer(NoBars());
    }
    std::vector<std::tuple<std::string, int, int>> expected;
    const int windows[3][2] = {{20150609, 20190609}, {20190610, 20230610}, {20230611, 20240606}};
    for (const auto& w : windows) {
        for (int s : ThreeStocks()) expected.emplace_back(Code(s), w[0], w[1]);
        expected.emplace_back(Code(index), w[0], w[1]);
    }
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(dialog->Outcome(), DL_DONE);
    EXPECT_EQ(DlText(dialog->m_hWnd, IDC_DL_STATUS), "下载完毕.");
    EXPECT_EQ(DlText(dialog->m_hWnd, IDOK), "开始下载");
    EXPECT_FALSE(host.running);
    EXPECT_TRUE(TheDownloadFlags().dayBarsFetched);
    EXPECT_EQ(host.finished, std::vector<bool>{true});
}

// A picked list ("下载所有股票的数据" unticked) that holds the composite index: day and five-minute bars fetch
// it last in each window and once, wherever the list has it; extended day bars keep the list's order.
TEST_F(DownloadDialog, APickedListsIndexComesLastOncePerWindowForDayAndFiveMinuteBars)
{
    const int index = Index("999999", 1);
    ASSERT_GE(index, 0);
    const std::vector<int> three = ThreeStocks();
    ASSERT_EQ(three.size(), 3u);
    enum Kind { DAY, FIVE, EXT };
    const struct {
        Kind kind;
        size_t at;  // the index's place in the picked list
    } cases[] = {{DAY, 0}, {DAY, 1}, {DAY, 2}, {DAY, 3}, {FIVE, 0}, {FIVE, 2}, {FIVE, 3}, {EXT, 1}, {EXT, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", index at " << c.at);
        link.sent.clear();
        Open();
        std::vector<int> list = three;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(c.at), index);
        Tick(IDC_DL_ALL_STOCKS, false);
        Tick(IDC_DL_DAY, c.kind == DAY);
        Tick(IDC_DL_FIVE_MINUTE, c.kind == FIVE);
        Tick(IDC_DL_EXT_DAY, c.kind == EXT);
        dialog->SetList(0, c.kind == FIVE ? std::vector<int>() : list);
        dialog->SetList(1, c.kind == FIVE ? list : std::vector<int>());
        std::vector<std::array<int, 2>> windows;
        if (c.kind == FIVE) {
            dialog->ShowTab(1);
            dialog->SetDates(20240520, 20240606);
            windows = {{20240520, 20240606}};
        } else if (c.kind == DAY) {
            dialog->SetDates(20190101, 20240606);
            windows = {{20190101, 20230101}, {20230102, 20240606}};
        } else {
            dialog->SetDates(20240101, 20240606);
            windows = {{20240101, 20240606}};
        }
        Press(IDOK);
        ASSERT_TRUE(dialog->Running());
        if (c.kind == DAY) {
            ASSERT_EQ(LastCode(), 4029);
            Answer({0, 0});
        }
        std::vector<std::tuple<std::string, int, int>> asked;
        for (int guard = 0; guard < 20 && dialog->Running(); ++guard) {
            ASSERT_EQ(LastCode(), 4040);
            const std::vector<uint8_t>& body = link.sent.back().body;
            asked.emplace_back(std::string(reinterpret_cast<const char*>(body.data()) + 4, 6), BodyI32(body, 10),
                               BodyI32(body, 14));
            Answer(NoBars());
        }
        EXPECT_EQ(dialog->Outcome(), DL_DONE);
        std::vector<std::tuple<std::string, int, int>> expected;
        for (const auto& w : windows) {
            const std::vector<int> order = c.kind == EXT ? list : std::vector<int>{three[0], three[1], three[2], index};
            for (int s : order) expected.emplace_back(Code(s), w[0], w[1]);
        }
        EXPECT_EQ(asked, expected);
        dialog->DestroyWindow();
        dialog.reset();
    }
}

TEST_F(DownloadDialog, TodayOnlyConvertsTheQuotesAndReplacesTodaysBar)
{
    Open();
    const int stock = ThreeStocks()[0];
    STOCKRECORD* record = g_StockData->GetStockByIndex(stock);
    QUOTERECORD quote{};
    ASSERT_TRUE(g_StockData->GetStockQuote(record, &quote));
    ASSERT_GT(quote.last, 0.0f);
    // Two bars, the last one dated today, and a partial tail of five bytes.
    DayFileBar old[2] = {};
    old[0].date = 20240606;
    old[0].close = 1000;
    old[1].date = kDlTestDate;
    old[1].close = 1;
    std::vector<uint8_t> file(reinterpret_cast<uint8_t*>(old), reinterpret_cast<uint8_t*>(old) + sizeof old);
    file.insert(file.end(), {1, 2, 3, 4, 5});
    const std::string path = GetDayBarPath(record);
    WriteBytes(path, file.data(), file.size());

    Tick(IDC_DL_DAY, true);
    Tick(IDC_DL_ALL_STOCKS, false);
    dialog->SetList(0, {stock});
    dialog->SetDates(kDlTestDate, kDlTestDate);
    host.hhmm = 1600;
    Press(IDOK);
    EXPECT_EQ(LastCode(), 4029);
    Answer({0, 0});
    EXPECT_FALSE(dialog->Running());
    for (const SentRequest& r : link.sent) EXPECT_NE(BodyU16(r.body, 0), 4040);
    const std::vector<char> bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 64u);
    DayFileBar bar{};
    std::memcpy(&bar, bytes.data() + 32, sizeof bar);
    EXPECT_EQ(bar.date, kDlTestDate);
    const int multiplier =
        TodayBarMultiplier(GetPriceDecimals(record), GetStockType(record->market, record->code), kDlTestDate);
    EXPECT_EQ(bar.close, static_cast<uint32_t>(quote.last * multiplier + 0.5));
    DayFileBar first{};
    std::memcpy(&first, bytes.data(), sizeof first);
    EXPECT_EQ(first.close, 1000u);
    EXPECT_FALSE(TheDownloadFlags().converting);
}

// A list longer than a slice is converted a slice at a time on the dialog's timer: the dialog still runs
// (and answers its messages) after the quotes' answer, and the conversion ends with every bar written and
// the download finished as in one pass.
TEST_F(DownloadDialog, TodaysConversionRunsInSlicesAndEndsAsInOnePass)
{
    Open();
    dialog->convertSliceMs = 0;  // one bar a slice
    const std::vector<int> stocks = ThreeStocks();
    ASSERT_EQ(stocks.size(), 3u);
    std::vector<std::string> paths;
    for (int stock : stocks) {
        DayFileBar old{};
        old.date = 20240606;
        old.close = 1000;
        paths.push_back(GetDayBarPath(g_StockData->GetStockByIndex(stock)));
        WriteBytes(paths.back(), &old, sizeof old);
    }
    Tick(IDC_DL_DAY, true);
    Tick(IDC_DL_ALL_STOCKS, false);
    dialog->SetList(0, stocks);
    dialog->SetDates(kDlTestDate, kDlTestDate);
    host.hhmm = 1600;
    Press(IDOK);
    Answer({0, 0});
    EXPECT_TRUE(dialog->Running());
    EXPECT_TRUE(TheDownloadFlags().converting);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->Running(); }, 30000)) << "the conversion did not end";
    EXPECT_EQ(dialog->Outcome(), DL_DONE);
    EXPECT_FALSE(TheDownloadFlags().converting);
    for (const SentRequest& r : link.sent) EXPECT_NE(BodyU16(r.body, 0), 4040);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::vector<char> bytes = ReadAll(paths[i]);
        ASSERT_EQ(bytes.size(), 64u) << i;
        DayFileBar bar{};
        std::memcpy(&bar, bytes.data() + 32, sizeof bar);
        EXPECT_EQ(bar.date, kDlTestDate) << i;
    }
}

TEST_F(DownloadDialog, CancelStopsAndLaterAnswersAreIgnored)
{
    Open();
    Tick(IDC_DL_DAY, true);
    Tick(IDC_DL_ALL_STOCKS, false);
    dialog->SetList(0, ThreeStocks());
    dialog->SetDates(20240101, 20240606);
    Press(IDOK);
    Answer({0, 0});
    ASSERT_EQ(LastCode(), 4040);
    const size_t sent = link.sent.size();
    messages.Answer(IDOK);
    Press(IDOK);
    EXPECT_EQ(messages.Last(), "你确定取消下载吗？");
    EXPECT_FALSE(dialog->Running());
    EXPECT_EQ(dialog->Outcome(), DL_CANCELLED);
    EXPECT_EQ(DlText(dialog->m_hWnd, IDC_DL_STATUS), "下载被取消.");
    Answer(NoBars());
    EXPECT_EQ(link.sent.size(), sent);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDCANCEL)));
}

TEST_F(DownloadDialog, AFailedBarSaveStopsWithDownloadFailedAndKeepsTheDialog)
{
    Open();
    dialog->automatic = 1;  // the failure keeps it open in automatic mode too
    Tick(IDC_DL_DAY, true);
    Tick(IDC_DL_ALL_STOCKS, false);
    dialog->SetList(0, ThreeStocks());
    dialog->SetDates(20240101, 20240606);
    Press(IDOK);
    Answer({0, 0});
    std::vector<uint8_t> hostile = NoBars();
    const uint32_t big = 0x7FFFFF00;
    std::memcpy(hostile.data() + 2, &big, 4);
    Answer(hostile);
    EXPECT_FALSE(dialog->Running());
    EXPECT_EQ(dialog->Outcome(), DL_FAILED);
    EXPECT_EQ(DlText(dialog->m_hWnd, IDC_DL_STATUS), "下载失败.");
    EXPECT_TRUE(IsWindow(dialog->m_hWnd));
    EXPECT_EQ(DlText(dialog->m_hWnd, IDOK), "开始下载");
}

// A bar answer with one day bar of the day window (prices in hundredths, as the host gives them).
std::vector<uint8_t> OneDayBar(int32_t date)
{
    DayFileBar bar{};
    bar.date = date;
    bar.open = bar.high = bar.low = bar.close = 1000;
    bar.amount = 1.0e6f;
    bar.volume = 1000;
    std::vector<uint8_t> body(6 + sizeof bar);
    const uint16_t period = 4;
    const uint32_t length = sizeof bar;
    std::memcpy(body.data(), &period, 2);
    std::memcpy(body.data() + 2, &length, 4);
    std::memcpy(body.data() + 6, &bar, sizeof bar);
    return body;
}

bool FailingBarWrite(const char*, const void*, size_t) { return false; }

// The bar files a run could not write are told once, when the run ends (done, failed or cancelled),
// in one message naming the stocks; a file that cannot be opened does not stop the run, a failed write
// does; the next run starts with nothing to tell.
TEST_F(DownloadDialog, TheBarFilesARunCouldNotWriteAreToldOnceWhenItEnds)
{
    const std::vector<int> three = ThreeStocks();
    ASSERT_EQ(three.size(), 3u);
    enum End { DONE, FAILED, CANCELLED };
    const struct {
        const char* name;
        std::vector<int> unopenable;  // positions whose day file is a folder
        int failingWrite;             // the position whose write fails (-1 none)
        int cancelAt;                 // the position at which 取消下载 is pressed (-1 none)
        End end;
        const char* status;
        std::vector<int> told;  // positions named by the message, in order (empty: no message)
        bool writeMessage;
    } cases[] = {
        {"two files cannot be opened", {0, 2}, -1, -1, DONE, "下载完毕.", {0, 2}, false},
        {"a write fails", {}, 1, -1, FAILED, "下载失败.", {1}, true},
        {"an unopenable file and a write failure", {0}, 2, -1, FAILED, "下载失败.", {0, 2}, true},
        {"cancelled after a file could not be opened", {0}, -1, 2, CANCELLED, "下载被取消.", {0}, false},
        {"nothing failed", {}, -1, -1, DONE, "下载完毕.", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> folders;
        for (int at : c.unopenable) {
            folders.push_back(GetDayBarPath(g_StockData->GetStockByIndex(three[static_cast<size_t>(at)])));
            ASSERT_TRUE(CreateDirectoryA(folders.back().c_str(), nullptr)) << folders.back();
        }
        MessageRecorder messages;
        messages.Answer(IDOK);
        Open();
        Tick(IDC_DL_DAY, true);
        Tick(IDC_DL_ALL_STOCKS, false);
        dialog->SetList(0, three);
        dialog->SetDates(20240101, 20240606);
        Press(IDOK);
        ASSERT_EQ(LastCode(), 4029);
        Answer({0, 0});
        for (int at = 0; at < 3 && dialog->Running(); ++at) {
            ASSERT_EQ(LastCode(), 4040);
            EXPECT_TRUE(messages.Shown().empty()) << "told before the run ended: " << messages.Last();
            if (at == c.cancelAt) {
                Press(IDOK);
                ASSERT_FALSE(dialog->Running());
                break;
            }
            if (at == c.failingWrite) SetBarFileWriter(&FailingBarWrite);
            Answer(OneDayBar(20240103));
            SetBarFileWriter(nullptr);
        }
        EXPECT_FALSE(dialog->Running());
        EXPECT_EQ(dialog->Outcome(), c.end == DONE ? DL_DONE : c.end == FAILED ? DL_FAILED : DL_CANCELLED);
        EXPECT_EQ(DlText(dialog->m_hWnd, IDC_DL_STATUS), c.status);
        EXPECT_TRUE(IsWindow(dialog->m_hWnd));
        std::vector<ShownMessage> told = messages.Shown();
        if (c.end == CANCELLED && !told.empty()) {
            EXPECT_EQ(told.front().text, "你确定取消下载吗？");
            told.erase(told.begin());
        }
        if (c.told.empty()) {
            EXPECT_TRUE(told.empty()) << told.front().text;
        } else {
            std::string expected = c.writeMessage ? "写文件失败,请确定目录是否可写,硬盘空间是否足够!"
                                                  : "文件打开或创建失败!请确定目录是否可写或是否有防病毒软件干扰!";
            expected += "\n";
            for (size_t k = 0; k < c.told.size(); ++k)
                expected += (k ? " " : "") + Code(three[static_cast<size_t>(c.told[k])]);
            EXPECT_EQ(told.size(), 1u);
            if (!told.empty()) {
                EXPECT_EQ(told[0].text, expected);
                EXPECT_EQ(told[0].flags, MBX_EXCLAMATION);
            }
        }
        // The stocks whose files could be written got the bar.
        const int answered = c.cancelAt >= 0 ? c.cancelAt : c.failingWrite >= 0 ? c.failingWrite + 1 : 3;
        for (size_t k = 0; k < 3; ++k) {
            const int at = static_cast<int>(k);
            const bool written = at < answered && at != c.failingWrite &&
                                 std::find(c.unopenable.begin(), c.unopenable.end(), at) == c.unopenable.end();
            const std::vector<char> bytes = ReadAll(GetDayBarPath(g_StockData->GetStockByIndex(three[k])));
            EXPECT_EQ(bytes.size(), written ? 32u : 0u) << "stock " << k;
        }
        dialog->DestroyWindow();
        dialog.reset();
        for (const std::string& folder : folders) RemoveDirectoryA(folder.c_str());
        for (int s : three) DeleteFileA(GetDayBarPath(g_StockData->GetStockByIndex(s)).c_str());
    }
}

TEST_F(DownloadDialog, TheChecksBeforeAStart)
{
    Open();
    struct Case {
        bool day, five, info;
        int from, to;
        const char* status;
    } cases[] = {
        {false, false, false, 20240101, 20240606, "请选择下载项!"},
        {false, false, true, 20240101, 20240606, "请选择下载项并添加下载股票!"},
        {true, false, false, 20240101, 20240610, "日期应在19901201和今天之间!"},  // after the data date
        {true, false, false, 20240606, 20240605, "日期选取不合理!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        dialog->ShowTab(0);
        Tick(IDC_DL_DAY, c.day);
        Tick(IDC_DL_FIVE_MINUTE, c.five);
        Tick(IDC_DL_INFO, c.info);
        dialog->SetDates(c.from, c.to);
        Press(IDOK);
        EXPECT_FALSE(dialog->Running());
        EXPECT_EQ(DlText(dialog->m_hWnd, IDC_DL_STATUS), c.status);
    }
    // Five-minute bars: the same day of the previous month is accepted, one day earlier is refused.
    Tick(IDC_DL_DAY, false);
    Tick(IDC_DL_INFO, false);
    Tick(IDC_DL_FIVE_MINUTE, true);
    dialog->ShowTab(1);
    dialog->SetDates(20240506, kDlTestDate);
    Press(IDOK);
    EXPECT_EQ(DlText(dialog->m_hWnd, IDC_DL_STATUS), "日期应在最近一个月之内!");
    EXPECT_FALSE(dialog->Running());
    dialog->SetDates(20240507, kDlTestDate);
    Press(IDOK);
    EXPECT_TRUE(dialog->Running());
    EXPECT_EQ(LastCode(), 4040);
    EXPECT_EQ(BodyU16(link.sent.back().body, 18), 0);
    EXPECT_EQ(dialog->CurrentTab(), 1);
}

TEST_F(DownloadDialog, PlainInformationFetchesPiecesUntilAShortOneAndSkipsACurrentText)
{
    Open();
    const int stock = ThreeStocks()[0];
    const STOCKRECORD* record = g_StockData->GetStockByIndex(stock);
    Tick(IDC_DL_INFO, true);
    dialog->SetList(3, {stock});
    std::string text;
    for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + i % 26);
    auto sizeAnswer = [&] {
        std::vector<uint8_t> body(40, 0);
        const int32_t size = static_cast<int32_t>(text.size());
        std::memcpy(body.data(), &size, 4);
        return body;
    };
    auto piece = [&](size_t offset) {
        const size_t n = std::min<size_t>(2048, text.size() - offset);
        std::vector<uint8_t> body(2 + n);
        const uint16_t n16 = static_cast<uint16_t>(n);
        std::memcpy(body.data(), &n16, 2);
        std::memcpy(body.data() + 2, text.data() + offset, n);
        return body;
    };
    Press(IDOK);
    ASSERT_EQ(LastCode(), 711);
    Answer(sizeAnswer());
    std::vector<int32_t> offsets;
    for (int guard = 0; guard < 10 && dialog->Running(); ++guard) {
        ASSERT_EQ(LastCode(), 707);
        offsets.push_back(BodyI32(link.sent.back().body, 2));
        Answer(piece(static_cast<size_t>(offsets.back())));
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 2048, 4096}));
    const std::string path = market.User() + (record->market ? "RemoteSH\\" : "RemoteSZ\\") + record->code + ".0.Txt";
    const std::vector<char> written = ReadAll(path);
    EXPECT_EQ(std::string(written.begin(), written.end()), text);
    // Again: the local text has the host's size and is not fetched.
    const size_t before = link.sent.size();
    Press(IDOK);
    ASSERT_EQ(LastCode(), 711);
    Answer(sizeAnswer());
    EXPECT_FALSE(dialog->Running());
    EXPECT_EQ(link.sent.size(), before + 1);
}

}  // namespace

// The default day range starts on the weekday after the last local day of the composite index and ends
// today; without a local index file the bar files' floor (2002-08-08) gives 2002-08-09.
TEST_F(DownloadDialog, TheDefaultRangeStartsOnTheWeekdayAfterTheLastLocalDay)
{
    const struct {
        int lastLocal, from;
    } cases[] = {{20240603, 20240604}, {20240531, 20240603}, {20240607, 20240607}, {20020808, 20020809}};
    for (const auto& c : cases) {
        host.lastLocal = c.lastLocal;
        Open();
        EXPECT_EQ(dialog->DayRange().from, c.from) << c.lastLocal;
        EXPECT_EQ(dialog->DayRange().to, kDlTestDate) << c.lastLocal;
        dialog->DestroyWindow();
        dialog.reset();
    }
}

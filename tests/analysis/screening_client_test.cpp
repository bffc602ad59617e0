// Smart, custom and plug-in screening in the client, online against the in-process stand-in quote host over
// the fixture market with its day bars: 33175 智能选股 is stopped in its progress window (公式管理器 grey
// while it runs), opened again to
// compute the rest (the cache grows by the stocks left), and its list is saved into the condition-stock block,
// which the quote table then shows; 33114 定制选股 loads a .Cus scheme, runs into TJG, is stopped, and runs
// into a chosen block; 9100 插件选股 lists the sample plug-in copied to home\plugin\, shows its notes in the
// usage-note dialog, runs, is stopped and runs into a chosen block.
// Pictures: screens\screening_client_*.bmp.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/logic/custom_select_rules.h"
#include "res/analysis_dialogs_res.h"
#include "res/analysis_select_res.h"
#include "res/block_dialogs_res.h"
#include "res/rating_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

constexpr UINT kSmartSelectCommand = 33175;
constexpr UINT kCustomSelectCommand = 33114;
constexpr UINT kPluginSelectCommand = 9100;
constexpr int kConditionBlockRow = 1;           // the block chooser's second row: the condition stocks (TJG)
constexpr UINT kFormulaManagerCommand = 33031;  // 公式管理器

// How the frame's menu shows a command once the popup that holds it had its opening update (the frame's
// registered "ZexW.MenuItemState", app/frame/frame_commands.h).
enum class MenuItem { Missing, Enabled, Grey };
MenuItem FrameMenuItem(HWND frame, UINT command)
{
    static const UINT message = RegisterWindowMessageA("ZexW.MenuItemState");
    DWORD_PTR bits = 0;
    if (!SendMessageTimeoutA(frame, message, command, 0, SMTO_NORMAL, ScaledDeadline(10000), &bits) || !(bits & 1))
        return MenuItem::Missing;
    return (bits & 2) ? MenuItem::Grey : MenuItem::Enabled;
}

const char* MenuItemName(MenuItem item)
{
    return item == MenuItem::Grey ? "grey" : item == MenuItem::Enabled ? "enabled" : "missing";
}

// A home for an online run whose market has its day bars on disk: the fixture with bars, the stand-in host
// serving the login's files, connect.cfg naming it.
struct ScreeningHome {
    // full: the full market (5,000 stocks a market) on disk and at the stand-in host.
    explicit ScreeningHome(bool fullMarket = false) : full(fullMarket), host(MarketOptions(fullMarket)) {}
    static fixture::Options MarketOptions(bool full)
    {
        fixture::Options options;
        options.full = full;
        return options;
    }

    bool Make(const char* name, int dayBars = 300)
    {
        home = fixture::MakeTempFolder(name);
        if (home.empty()) return Fail("no scratch folder");
        fixture::Options options = MarketOptions(full);
        options.writeBars = true;
        options.dayBars = dayBars;
        if (!fixture::WriteMarketFixture(home, options, &error)) return false;
        user = fixture::UserFolderOf(home);
        WSADATA wsa;
        if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return Fail("no sockets");
        const std::string served = home + "served\\";
        CreateDirectoryA(served.c_str(), nullptr);
        quotehost::Switches switches;
        switches.hostTime = 150500;  // after the close: the day's data is whole
        switches.fileFolder = served;
        host.SetSwitches(switches);
        if (!host.Start(0, &error)) return false;
        if (!quotehost::WriteLoginFiles(host, served, "", "")) return Fail("the login files were not written");
        WriteText(home + "connect.cfg", "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=" +
                                            quotehost::ListenAddress() + "\r\nPort01=" + std::to_string(host.Port()) +
                                            "\r\nPrimaryHost=0\r\n[Other]\r\nOnlyOne=1\r\n"
                                            "LogoTimeOut=30\r\n");
        WriteText(user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
        return true;
    }
    ~ScreeningHome()
    {
        host.Stop();
        WSACleanup();
        if (!home.empty()) fixture::RemoveFolder(home);
    }
    bool Fail(const char* why)
    {
        error = why;
        return false;
    }

    std::string home, user, error;
    bool full = false;
    quotehost::CQuoteHost host;
};

std::string ItemText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Click(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A line of a list box of the client's window, in GBK (the wide message: the narrow one comes back from
// another process cut after its first character).
std::string ListLine(HWND box, int index)
{
    const LRESULT length = SendMessageW(box, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0 || length > 1000) return std::string();
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&wide[0]));
    char text[2048] = "";
    WideCharToMultiByte(936, 0, wide.c_str(), -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// The text of a window or control of the client, in GBK (wide, as above; WM_GETTEXT reaches an edit's own text).
std::string WindowTextOf(HWND window)
{
    wchar_t wide[4096] = L"";
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(wide), SMTO_NORMAL, ScaledDeadline(5000),
                        &ignored);
    char text[8192] = "";
    WideCharToMultiByte(936, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// The non-empty lines of a block file.
int BlockLines(const std::string& text)
{
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) ++lines;
        start = end + 1;
    }
    return lines;
}

long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<long>(data.nFileSizeLow);
}

// The first visible top-level window of the process whose caption starts with head.
HWND FindCaptionStarting(DWORD pid, const std::string& head)
{
    struct Search {
        DWORD pid;
        const std::string* head;
        HWND found;
    } search{pid, &head, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s->pid || !IsWindowVisible(window)) return TRUE;
            char title[256] = "";
            GetWindowTextA(window, title, sizeof title);
            if (std::string(title).compare(0, s->head->size(), *s->head) != 0) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Brings the window to the front and copies it once it answered and painted.
void Picture(HWND window, const char* name)
{
    SetForegroundWindow(window);
    PumpUntil([&] { return GetForegroundWindow() == window; }, 5000);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(window); }));
    PumpFor(200);
    EXPECT_TRUE(CaptureWindow(window, name));
}

// The block chooser "请选择板块" the click opened: its row chosen with the arrow keys, then OK.
bool ChooseBlockRow(DWORD pid, int row)
{
    HWND chooser = WaitForProcessWindow(pid, "#32770", 20000, "请选择板块");
    if (chooser == nullptr) return false;
    HWND list = GetDlgItem(chooser, IDC_BLK_SELECT_LIST);
    // One key at a time: the next only once the last one has moved the selection.
    LRESULT keyedAt = -2;
    const bool chosen = PumpUntil(
        [&] {
            const LRESULT selected = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
            if (selected == row) return true;
            if (selected != keyedAt) {
                PostMessageA(list, WM_KEYDOWN, selected < row ? VK_DOWN : VK_UP, 1);
                PostMessageA(list, WM_KEYUP, selected < row ? VK_DOWN : VK_UP, 0xC0000001);
            }
            keyedAt = selected;
            return false;
        },
        10000);
    if (!chosen) return false;
    PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return PumpUntil([&] { return !IsWindow(chooser); }, 10000);
}

// The client started in the home and logged in as a guest: the main frame once its first view is up.
HWND StartOnline(ClientProcess& client, const ScreeningHome& home)
{
    HWND frame = LogIn(client, home.home);
    if (frame == nullptr) return nullptr;
    HWND mdi = nullptr;
    if (!PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000))
        return nullptr;
    if (!PumpUntil([&] { return SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0) != 0; }, 60000)) return nullptr;
    return frame;
}

HWND ActiveChild(HWND frame)
{
    HWND mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    DWORD_PTR active = 0;
    SendMessageTimeoutA(mdi, WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &active);
    return reinterpret_cast<HWND>(active);
}

}  // namespace

TEST(ScreeningClient, SmartSelectionIsStoppedResumedAndSavedIntoTheConditionBlock)
{
    ScreeningHome home(true);
    // The full market: enough stocks that the stop comes while most are still to do. A stock's work reads only its
    // newest day bars, so long series no longer slow it; on a loaded machine the 177 A shares of the small market
    // were all done before the Escape was taken.
    ASSERT_TRUE(home.Make("screening_smart")) << home.error;
    const std::string cache = home.user + "CleCache.Tmp";
    const std::string tjg = home.user + "blocknew\\TJG.blk";
    ClientProcess client;
    HWND frame = StartOnline(client, home);
    ASSERT_NE(frame, nullptr) << "the login or the main window did not come";
    const DWORD pid = client.Id();

    // Stopped: the progress window has the keyboard while the run goes, and Escape there stops it. The dialog
    // opens once the run has ended, on the stocks done; the cache holds only those. A machine loaded enough
    // that the workers finish every stock before the Escape is taken leaves nothing to resume: the cache is
    // removed and the stop tried again.
    HWND dialog = nullptr;
    long stoppedSize = 0, wholeSize = 0;
    bool askedWhileRunning = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        PostMessageA(frame, WM_COMMAND, kSmartSelectCommand, 0);
        HWND running = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                running = FindCaptionStarting(pid, "正在计算");
                return running != nullptr || WaitForProcessWindow(pid, "#32770", 1, "智能选股") != nullptr;
            },
            120000))
            << "33175 showed neither its progress nor its dialog";
        if (running != nullptr) {
            // The formula manager is grey while the run calculates with the formulas. The progress window
            // still there after the answer was there when the frame answered.
            const MenuItem manager = FrameMenuItem(frame, kFormulaManagerCommand);
            if (IsWindow(running)) {
                askedWhileRunning = true;
                EXPECT_STREQ(MenuItemName(manager), "grey") << "公式管理器 while the run goes";
            }
            PostMessageA(running, WM_CHAR, VK_ESCAPE, 1);
        }
        dialog = WaitForProcessWindow(pid, "#32770", 120000, "智能选股");
        ASSERT_NE(dialog, nullptr) << "33175 opened no smart selection after the stop";
        EXPECT_STREQ(MenuItemName(FrameMenuItem(frame, kFormulaManagerCommand)), "enabled")
            << "公式管理器 after the run";
        ASSERT_TRUE(PumpUntil([&] { return FileSize(cache) >= 9; }, 20000)) << "no cache written";
        stoppedSize = FileSize(cache);
        EXPECT_EQ((stoppedSize - 9) % 12, 0) << stoppedSize;
        Click(dialog, IDCANCEL);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 20000));

        // Again: the rest is computed under the progress window and appended to the cache.
        PostMessageA(frame, WM_COMMAND, kSmartSelectCommand, 0);
        HWND progress = nullptr;
        PumpUntil(
            [&] {
                progress = FindCaptionStarting(pid, "正在计算");
                return progress != nullptr || WaitForProcessWindow(pid, "#32770", 1, "智能选股") != nullptr;
            },
            120000);
        if (progress != nullptr && IsWindow(progress)) CaptureWindow(progress, "screening_client_smart_progress");
        dialog = WaitForProcessWindow(pid, "#32770", 180000, "智能选股");
        ASSERT_NE(dialog, nullptr) << "33175 opened no smart selection";
        wholeSize = FileSize(cache);
        if (wholeSize > stoppedSize || attempt == 2) break;
        Click(dialog, IDCANCEL);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 20000));
        ASSERT_TRUE(DeleteFileA(cache.c_str()));
    }
    EXPECT_TRUE(askedWhileRunning) << "no run lasted until the frame told how 公式管理器 shows";
    EXPECT_GT(wholeSize, stoppedSize) << "the second run appended nothing";
    EXPECT_EQ((wholeSize - 9) % 12, 0) << wholeSize;

    // 基本指标 (the fifth tab): the first condition with stocks.
    HWND tabs = GetDlgItem(dialog, IDC_SMART_TABS);
    HWND conditions = GetDlgItem(dialog, IDC_SMART_CONDITIONS);
    HWND stocks = GetDlgItem(dialog, IDC_SMART_STOCKS);
    LRESULT keyedAt = -2;  // one key at a time: the next once the last one has moved the tab
    ASSERT_TRUE(PumpUntil(
        [&] {
            const LRESULT tab = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
            if (tab == 4) return true;
            if (tab != keyedAt) PostMessageA(tabs, WM_KEYDOWN, tab < 4 ? VK_RIGHT : VK_LEFT, 1);
            keyedAt = tab;
            return false;
        },
        20000));
    const int rows = static_cast<int>(SendMessageA(conditions, LVM_GETITEMCOUNT, 0, 0));
    ASSERT_GT(rows, 0);
    int listed = 0;
    for (int row = 0; row < rows && listed == 0; ++row) {
        LRESULT keyedAt = -2;  // one key at a time: the next once the last one has moved the selection
        PumpUntil(
            [&] {
                const LRESULT at = SendMessageA(conditions, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
                if (at == row) return true;
                if (at != keyedAt) PostMessageA(conditions, WM_KEYDOWN, at < row ? VK_DOWN : VK_UP, 1);
                keyedAt = at;
                return false;
            },
            10000);
        PumpFor(100);
        listed = static_cast<int>(SendMessageA(stocks, LVM_GETITEMCOUNT, 0, 0));
    }
    ASSERT_GT(listed, 0) << "no condition of 基本指标 selects a stock";
    EXPECT_EQ(ItemText(dialog, IDC_SMART_COUNT), "选出" + std::to_string(listed) + "支");
    Picture(dialog, "screening_client_smart");

    // 存为板块 into the condition stocks: the block file holds the listed stocks, the quote table shows it.
    WriteText(tjg, "");
    Click(dialog, IDC_SMART_TO_BLOCK);
    ASSERT_TRUE(ChooseBlockRow(pid, kConditionBlockRow)) << "the block chooser did not take the condition block";
    ASSERT_TRUE(PumpUntil([&] { return BlockLines(ReadText(tjg)) == listed; }, 20000))
        << "TJG holds " << BlockLines(ReadText(tjg)) << " of " << listed << "\n"
        << ProcessWindowsReport(pid, "the condition block was not written");
    const std::string saved = ReadText(tjg);
    EXPECT_EQ(saved.compare(0, 2, "\r\n"), 0);
    EXPECT_NE(saved.substr(saved.size() - 2), "\r\n");
    PumpFor(500);
    Picture(frame, "screening_client_smart_block");
    const std::string grid = WindowTextOf(ActiveChild(frame));
    EXPECT_NE(grid.find("条件股"), std::string::npos) << "the quote table does not show the condition stocks: " << grid;

    Click(dialog, IDCANCEL);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 20000));
    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
}

TEST(ScreeningClient, CustomScreeningRunsACusSchemeIsStoppedAndFillsABlock)
{
    ScreeningHome home;
    ASSERT_TRUE(home.Make("screening_custom")) << home.error;
    const std::string tjg = home.user + "blocknew\\TJG.blk";
    // 现价 (figure 40) 大于 8.
    CustomScheme scheme;
    scheme.entries.push_back(MakeCustomScreenEntry(40, 0, 8.0));
    const std::vector<uint8_t> bytes = EncodeCusFile(scheme);
    WriteText(home.user + "PriceAbove8.Cus", std::string(bytes.begin(), bytes.end()));
    ClientProcess client;
    HWND frame = StartOnline(client, home);
    ASSERT_NE(frame, nullptr) << "the login or the main window did not come";
    const DWORD pid = client.Id();

    PostMessageA(frame, WM_COMMAND, kCustomSelectCommand, 0);
    HWND dialog = WaitForProcessWindow(pid, "#32770", 30000, "定制选股");
    ASSERT_NE(dialog, nullptr) << "33114 opened no custom screening";
    HWND list = GetDlgItem(dialog, IDC_CUS_LIST);

    // 引入方案: the chooser lists the scheme, OK loads its condition.
    Click(dialog, IDC_CUS_LOAD);
    HWND chooser = WaitForProcessWindow(pid, "#32770", 10000, "选择选股方案文件");
    ASSERT_NE(chooser, nullptr) << "the load offered no files";
    HWND files = GetDlgItem(chooser, IDC_ANL_SCHEME_LIST);
    int position = -1;
    const int offered = static_cast<int>(SendMessageA(files, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < offered; ++i)
        if (ListLine(files, i) == "PriceAbove8.Cus") position = i;
    ASSERT_GE(position, 0) << "the chooser does not list the scheme";
    SendMessageA(files, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
    PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(chooser); }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; }, 10000));
    EXPECT_NE(ListLine(list, 0).find("现价"), std::string::npos) << ListLine(list, 0);

    // 执行选股: the progress reaches the scope, the hits go into TJG.
    WriteText(tjg, "");
    Click(dialog, IDC_CUS_RUN);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_CUS_STATUS) == "选股完毕."; }, 120000))
        << ItemText(dialog, IDC_CUS_STATUS);
    const int scope = std::atoi(ItemText(dialog, IDC_CUS_STOCKS).c_str());
    EXPECT_GT(scope, 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_CUS_PROGRESS, PBM_GETPOS, 0, 0), scope);
    const int selected = std::atoi(ItemText(dialog, IDC_CUS_SELECTED).c_str());
    EXPECT_GT(selected, 0);
    EXPECT_LT(selected, scope);
    const std::string hits = ReadText(tjg);
    EXPECT_EQ(BlockLines(hits), selected);
    EXPECT_EQ(ItemText(dialog, IDCANCEL), "关闭");
    Picture(dialog, "screening_client_custom");

    // Stopped at once (停止选股 is the Cancel button while it runs, queued behind the run): the progress and
    // counts are cleared, TJG stays, the dialog stays open.
    Click(dialog, IDC_CUS_RUN);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_CUS_STATUS).empty(); }, 60000))
        << ItemText(dialog, IDC_CUS_STATUS);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_CUS_PROGRESS, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(ItemText(dialog, IDC_CUS_SELECTED), "");
    EXPECT_EQ(ItemText(dialog, IDCANCEL), "关闭");
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(ReadText(tjg), hits);
    Picture(dialog, "screening_client_custom_stopped");

    // 选股入板块 into the condition stocks, emptied first: the run writes the same hits.
    WriteText(tjg, "");
    Click(dialog, IDC_CUS_TO_BLOCK);
    ASSERT_TRUE(ChooseBlockRow(pid, kConditionBlockRow));
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_CUS_STATUS) == "选股完毕."; }, 120000))
        << ItemText(dialog, IDC_CUS_STATUS);
    // This run's own count: the quotes the first run asked for have come since, and 现价 follows them.
    const int again = std::atoi(ItemText(dialog, IDC_CUS_SELECTED).c_str());
    EXPECT_GT(again, 0);
    EXPECT_EQ(BlockLines(ReadText(tjg)), again);

    Click(dialog, IDCANCEL);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 20000));
    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
}

TEST(ScreeningClient, PluginScreeningListsTheSampleShowsItsNotesRunsAndStops)
{
    ScreeningHome home;
    ASSERT_TRUE(home.Make("screening_plugin")) << home.error;
    const std::string tjg = home.user + "blocknew\\TJG.blk";
    const std::string plugins = home.home + "plugin\\";
    CreateDirectoryA(plugins.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "plugins\\plugin_sample.dll").c_str(),
                          (plugins + "plugin_sample.dll").c_str(), FALSE));
    ClientProcess client;
    HWND frame = StartOnline(client, home);
    ASSERT_NE(frame, nullptr) << "the login or the main window did not come";
    const DWORD pid = client.Id();

    PostMessageA(frame, WM_COMMAND, kPluginSelectCommand, 0);
    HWND dialog = WaitForProcessWindow(pid, "#32770", 30000, "插件选股");
    ASSERT_NE(dialog, nullptr) << "9100 opened no plug-in screening";
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PLG_LIST, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(ItemText(dialog, IDC_PLG_LABEL1), "价格");
    EXPECT_EQ(ItemText(dialog, IDC_PLG_EDIT1), "10");

    // 插件注释: the notes in the usage-note dialog, read only.
    Click(dialog, IDC_PLG_NOTES);
    HWND note = WaitForProcessWindow(pid, "#32770", 20000, "收盘价选股 插件注释");
    ASSERT_NE(note, nullptr) << "插件注释 opened no usage note";
    HWND noteText = GetDlgItem(note, IDC_USAGE_NOTE_TEXT);
    ASSERT_NE(noteText, nullptr) << "the notes are not in the usage-note dialog";
    EXPECT_EQ(WindowTextOf(noteText), "参数一: 价格下限(元); 参数二: 不使用.");
    EXPECT_NE(GetWindowLongA(noteText, GWL_STYLE) & ES_READONLY, 0);
    Picture(note, "screening_client_plugin_notes");
    PostMessageA(note, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(note); }, 10000));

    // 执行选股 with the price limit 8: the progress reaches the scope, the hits go into TJG.
    SetDlgItemTextA(dialog, IDC_PLG_EDIT1, "8");
    WriteText(tjg, "");
    Click(dialog, IDC_PLG_RUN);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_PLG_STATUS) == "选股完毕."; }, 120000))
        << ItemText(dialog, IDC_PLG_STATUS);
    const int scope = std::atoi(ItemText(dialog, IDC_PLG_STOCKS).c_str());
    EXPECT_GT(scope, 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PLG_PROGRESS, PBM_GETPOS, 0, 0), scope);
    const int selected = std::atoi(ItemText(dialog, IDC_PLG_SELECTED).c_str());
    EXPECT_GT(selected, 0);
    EXPECT_LT(selected, scope);
    const std::string hits = ReadText(tjg);
    EXPECT_EQ(BlockLines(hits), selected);
    Picture(dialog, "screening_client_plugin");

    // Stopped at once: cleared, TJG as it was, the dialog open.
    Click(dialog, IDC_PLG_RUN);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_PLG_STATUS).empty(); }, 60000))
        << ItemText(dialog, IDC_PLG_STATUS);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PLG_PROGRESS, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(ItemText(dialog, IDCANCEL), "关闭");
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(ReadText(tjg), hits);

    // 选股入板块 into the condition stocks, emptied first.
    WriteText(tjg, "");
    Click(dialog, IDC_PLG_TO_BLOCK);
    ASSERT_TRUE(ChooseBlockRow(pid, kConditionBlockRow));
    ASSERT_TRUE(PumpUntil([&] { return ItemText(dialog, IDC_PLG_STATUS) == "选股完毕."; }, 120000))
        << ItemText(dialog, IDC_PLG_STATUS);
    EXPECT_EQ(std::atoi(ItemText(dialog, IDC_PLG_SELECTED).c_str()), selected);
    EXPECT_EQ(BlockLines(ReadText(tjg)), selected);

    Click(dialog, IDCANCEL);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 20000));
    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
}

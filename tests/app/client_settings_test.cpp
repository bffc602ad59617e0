// The system settings sheet in the running client (offline, small fixture home): a new scheme chosen on
// 外观 and new periods on 设置1 take effect at OK: the frame's status-bar timer and the quote grid's
// page-turn timer run at the new periods (asked through UM_TIMER_PERIOD), Scheme.dat names the new
// scheme, and user.ini holds the periods when the client ends; a palette colour on a fixed scheme makes
// and saves the custom scheme; a stock taken out of the self-selected block on the block page leaves its
// file at OK. Cancel changes nothing.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/tables_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/shown_texts.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr int kSchemeChooser = 1619, kPaletteFrame = 1629;
constexpr int kAutoPageEdit = 2001, kStatusRefreshEdit = 2003;
constexpr int kOptionsPage1 = 2;  // 设置1 is the third page
constexpr UINT_PTR kStatusTimer = 1, kGridPageTimer = 2;
constexpr int kBlockList = 1029, kBlockStocks = 1028, kRemoveStock = 1010;

HWND Active(HWND mdiClient) { return reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, 0)); }

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The period the frame's last settings OK gave the timer of the window (null: the frame itself).
UINT TimerPeriod(HWND main, UINT_PTR id, HWND window = nullptr)
{
    static const UINT probe = RegisterWindowMessageA("ZexW.TimerPeriod");
    return static_cast<UINT>(SendMessageA(main, probe, id, reinterpret_cast<LPARAM>(window)));
}

// The child of the MDI frame whose page-turn timer the settings restarted (the quote grid's view).
UINT GridPageTimer(HWND main, HWND gridFrame)
{
    for (HWND child = GetWindow(gridFrame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (const UINT period = TimerPeriod(main, kGridPageTimer, child)) return period;
    return 0;
}

// A point of the grid's empty lower part as the screen shows it.
COLORREF GridBackground(HWND gridFrame)
{
    RECT r = {};
    GetClientRect(gridFrame, &r);
    POINT at = {r.right / 2, r.bottom - 40};
    ClientToScreen(gridFrame, &at);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

HWND OpenSheet(const ClientProcess& client, HWND main)
{
    PostMessageA(main, WM_COMMAND, 32958, 0);
    return WaitForProcessWindow(client.Id(), "#32770", 20000, "系统设置");
}

void ChooseScheme(HWND sheet, int scheme)
{
    HWND chooser = FindControl(sheet, kSchemeChooser);
    ASSERT_NE(chooser, nullptr);
    SendMessageA(chooser, CB_SETCURSEL, static_cast<WPARAM>(scheme), 0);
    SendMessageA(GetParent(chooser), WM_COMMAND, MAKEWPARAM(kSchemeChooser, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(chooser));
}

void TypeOnOptionsPage(HWND sheet, int id, const char* text)
{
    SendMessageA(sheet, PSM_SETCURSEL, kOptionsPage1, 0);
    HWND edit = FindControl(sheet, id);
    ASSERT_NE(edit, nullptr) << id;
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Closes the sheet with the button and waits until its owner, the main frame, has finished the command
// that ran it (the after-effects and the files they write come after the sheet's window is gone).
bool CloseSheet(HWND sheet, int button)
{
    HWND owner = GetWindow(sheet, GW_OWNER);
    PostMessageA(sheet, WM_COMMAND, static_cast<WPARAM>(button), 0);
    if (!PumpUntil([&] { return !IsWindow(sheet); }, 20000)) return false;
    DWORD_PTR ignored = 0;
    return !owner || SendMessageTimeoutA(owner, WM_NULL, 0, 0, SMTO_NORMAL, ScaledDeadline(20000), &ignored) != 0;
}

// The stocks of a user block as its file lists them, one line each ("%d%s": market digit and code).
std::vector<std::string> BlockFileLines(const std::string& userFolder, const std::string& shortName)
{
    std::vector<std::string> lines;
    const std::string text = ReadText(userFolder + "blocknew\\" + shortName + ".blk");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

TEST(ClientSettings, TheSheetsOkAppliesTimersAndSchemeAndCancelChangesNothing)
{
    const std::string home = fixture::MakeTempFolder("client_settings");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const std::string user = fixture::UserFolderOf(home);
    // Three self-selected stocks, the first two of Shenzhen and the first of Shanghai.
    const fixture::MarketData market = fixture::BuildMarketData(fixture::Options());
    const std::vector<std::string> selfSelected = {"0" + std::string(market.market[0].stocks[0].code),
                                                   "0" + std::string(market.market[0].stocks[1].code),
                                                   "1" + std::string(market.market[1].stocks[0].code)};
    WriteText(user + "blocknew\\ZXG.blk",
              "\r\n" + selfSelected[0] + "\r\n" + selfSelected[1] + "\r\n" + selfSelected[2]);

    ClientProcess client;
    client.timeScale = 1;  // the timer periods the settings give are read back
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    // F6: a quote grid, whose timers the settings restart.
    PostMessageA(main, WM_KEYDOWN, VK_F6, 1);
    ASSERT_TRUE(PumpUntil([&] { return Caption(Active(mdi)).rfind("行情图-", 0) == 0; }, 20000))
        << Caption(Active(mdi));
    const HWND grid = Active(mdi);
    EXPECT_EQ(TimerPeriod(main, kStatusTimer), 0u);
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); }));
    const COLORREF gridBefore = GridBackground(grid);
    EXPECT_TRUE(CaptureWindow(main, "client_settings_scheme_before"));

    // OK: scheme 3 on 外观 (a fresh home uses scheme 2); 20 s page turns and a 9 s status bar on 设置1.
    HWND sheet = OpenSheet(client, main);
    ASSERT_NE(sheet, nullptr);
    ChooseScheme(sheet, 3);
    TypeOnOptionsPage(sheet, kAutoPageEdit, "20");
    TypeOnOptionsPage(sheet, kStatusRefreshEdit, "9");
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(sheet); }));
    EXPECT_TRUE(CaptureWindow(sheet, "client_settings_options1"));
    ASSERT_TRUE(CloseSheet(sheet, IDOK));
    EXPECT_EQ(TimerPeriod(main, kStatusTimer), 9000u);
    EXPECT_EQ(GridPageTimer(main, grid), 20000u);
    EXPECT_NE(ReadText(user + "Scheme.dat").find("CurrentScheme=3"), std::string::npos)
        << "Scheme.dat was not written with the chosen scheme";
    // The open grid is painted again in the new scheme's colours.
    EXPECT_TRUE(PumpUntil([&] { return GridBackground(grid) != gridBefore; }, 30000))
        << "the grid still shows the old scheme's background";
    EXPECT_TRUE(CaptureWindow(main, "client_settings_scheme_after"));

    // A palette colour while the fixed scheme 3 is on show: the custom scheme 0 takes scheme 3's colours
    // with the background red, becomes the scheme in use and is saved.
    sheet = OpenSheet(client, main);
    ASSERT_NE(sheet, nullptr);
    HWND palette = FindControl(sheet, kPaletteFrame);
    ASSERT_NE(palette, nullptr);
    RECT frame = {};
    GetWindowRect(palette, &frame);
    MapWindowPoints(nullptr, GetParent(palette), reinterpret_cast<POINT*>(&frame), 2);
    const int redCell = 2;  // the third palette colour, (255, 0, 0)
    SendMessageA(GetParent(palette), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(frame.left + 6 + redCell * 40 + 5, frame.top + 12 + 5));
    SendMessageA(GetParent(palette), WM_LBUTTONUP, 0, MAKELPARAM(frame.left + 6 + redCell * 40 + 5, frame.top + 17));
    EXPECT_EQ(SendMessageA(FindControl(sheet, kSchemeChooser), CB_GETCURSEL, 0, 0), 0);
    ASSERT_TRUE(CloseSheet(sheet, IDOK));
    const std::string schemes = ReadText(user + "Scheme.dat");
    EXPECT_NE(schemes.find("CurrentScheme=0"), std::string::npos);
    EXPECT_NE(schemes.find("Scheme0=FF000000"), std::string::npos) << "the custom scheme's background is not red";

    // 设置用户板块 opens the sheet on the block page: the self-selected block's first stock taken out (the
    // keys choose the rows), and OK writes the block's file without it.
    PostMessageA(main, WM_COMMAND, 9102, 0);
    sheet = WaitForProcessWindow(client.Id(), "#32770", 20000, "系统设置");
    ASSERT_NE(sheet, nullptr);
    HWND blocks = FindControl(sheet, kBlockList), stocks = FindControl(sheet, kBlockStocks);
    ASSERT_NE(blocks, nullptr);
    ASSERT_NE(stocks, nullptr);
    SendMessageA(blocks, WM_KEYDOWN, VK_HOME, 0);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(stocks, LVM_GETITEMCOUNT, 0, 0) == 3; }, 10000))
        << "the self-selected block's stocks are not listed";
    SendMessageA(stocks, WM_KEYDOWN, VK_HOME, 0);
    SendMessageA(GetParent(stocks), WM_COMMAND, MAKEWPARAM(kRemoveStock, BN_CLICKED),
                 reinterpret_cast<LPARAM>(FindControl(sheet, kRemoveStock)));
    EXPECT_EQ(SendMessageA(stocks, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(BlockFileLines(user, "ZXG").size(), 3u) << "the page wrote the block before OK";
    ASSERT_TRUE(CloseSheet(sheet, IDOK));
    EXPECT_EQ(BlockFileLines(user, "ZXG"), (std::vector<std::string>{selfSelected[1], selfSelected[2]}));

    // Cancel: a new status period and scheme are dropped. On the way, a look at every page.
    const std::string schemeBefore = ReadText(user + "Scheme.dat");
    sheet = OpenSheet(client, main);
    ASSERT_NE(sheet, nullptr);
    HWND tabs = FindWindowExA(sheet, nullptr, "SysTabControl32", nullptr);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 8);
    for (int page = 0; page < 8; ++page) {
        SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), page);
        RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        EXPECT_TRUE(PumpUntil([&] { return Painted(sheet); }));
        EXPECT_TRUE(CaptureWindow(sheet, "client_settings_page" + std::to_string(page)));
    }
    ChooseScheme(sheet, 4);
    TypeOnOptionsPage(sheet, kStatusRefreshEdit, "30");
    ASSERT_TRUE(CloseSheet(sheet, IDCANCEL));
    EXPECT_EQ(TimerPeriod(main, kStatusTimer), 9000u);
    EXPECT_EQ(ReadText(user + "Scheme.dat"), schemeBefore);

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code)) << "no exit question, or the client did not end";
    EXPECT_EQ(code, 0u);
    const std::string settings = ReadText(user + "user.ini");
    EXPECT_NE(settings.find("StatusRefreshTime=9"), std::string::npos);
    EXPECT_NE(settings.find("AutoPageTime=20"), std::string::npos);
    fixture::RemoveFolder(home);
}

// The strength report's intervals (设定强度参数, user.ini QRParam1-5) and the statistics rows' weighting
// (统计参数设置, GridHZType) are the ones user.ini holds at start and the ones chosen are there at the next
// start: the report's column titles name the intervals, the dialog ticks the weighting.
TEST(ClientSettings, StrengthIntervalsAndStatisticsWeightingOutliveTheRun)
{
    const std::string home = fixture::MakeTempFolder("client_settings_report");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const std::string user = fixture::UserFolderOf(home);
    WriteText(user + "user.ini",
              "[Other]\r\nStartTips=0\r\nNotifyDataIntegrity=0\r\nQRParam1=4\r\nQRParam2=6\r\nQRParam3=11\r\n"
              "QRParam4=21\r\nQRParam5=61\r\nGridHZType=2\r\n");
    ShownTextsReceiver texts;
    auto shows = [&](HWND view, const std::string& words) {
        for (const ShownText& t : texts.Of(view, 0))
            if (t.text.find(words) != std::string::npos) return true;
        return false;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the first run" : "the run after");
        ClientProcess client;
        HWND main = StartClientOffline(client, home);
        ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
        HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
        ASSERT_NE(mdi, nullptr);

        // 强弱分析报表: its interval columns.
        PostMessageA(main, WM_COMMAND, 33083, 0);
        ASSERT_TRUE(PumpUntil([&] { return Caption(Active(mdi)).rfind("报表分析", 0) == 0; }, 30000))
            << Caption(Active(mdi));
        HWND view = GetDlgItem(Active(mdi), 0xE900);
        ASSERT_NE(view, nullptr);
        const char* first = run == 0 ? "4日强" : "7日强";
        EXPECT_TRUE(PumpUntil([&] { return shows(view, first) && shows(view, "61日强"); }, 60000))
            << "the strength report does not name the intervals of user.ini (" << first << ", 61日强)";
        if (run == 0) {
            // 设定强度参数: seven days for the first interval.
            PostMessageA(view, WM_COMMAND, 33075, 0);
            HWND dialog = WaitForProcessWindow(client.Id(), "#32770", 30000, "设定参数");
            ASSERT_NE(dialog, nullptr) << "no 设定参数";
            SendMessageA(GetDlgItem(dialog, 1265), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("7"));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(ExpectClosed(dialog));
            EXPECT_TRUE(PumpUntil([&] { return shows(view, "7日强"); }, 60000)) << "the report kept its intervals";
        }

        // 统计参数设置 in the quote table (F6): the weighting user.ini holds is ticked.
        PostMessageA(main, WM_KEYDOWN, VK_F6, 1);
        ASSERT_TRUE(PumpUntil([&] { return Caption(Active(mdi)).rfind("行情图-", 0) == 0; }, 30000))
            << Caption(Active(mdi));
        PostMessageA(main, WM_COMMAND, 33649, 0);
        HWND weighting = WaitForProcessWindow(client.Id(), "#32770", 30000, "统计参数设置");
        ASSERT_NE(weighting, nullptr) << "no 统计参数设置";
        const int ticked = run == 0 ? IDC_GRIDSTAT_TOTAL : IDC_GRIDSTAT_TRADABLE;
        EXPECT_EQ(SendMessageA(GetDlgItem(weighting, ticked), BM_GETCHECK, 0, 0), BST_CHECKED);
        if (run == 0) {
            SendMessageA(GetDlgItem(weighting, IDC_GRIDSTAT_TRADABLE), BM_CLICK, 0, 0);
            PostMessageA(weighting, WM_COMMAND, IDOK, 0);
        } else {
            PostMessageA(weighting, WM_COMMAND, IDCANCEL, 0);
        }
        EXPECT_TRUE(ExpectClosed(weighting));

        DWORD code = 1;
        EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
        EXPECT_EQ(code, 0u);
    }
    const std::string ini = ReadText(user + "user.ini");
    EXPECT_NE(ini.find("QRParam1=7"), std::string::npos) << ini;
    EXPECT_NE(ini.find("GridHZType=1"), std::string::npos) << ini;
    fixture::RemoveFolder(home);
}

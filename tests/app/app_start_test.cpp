// The client itself on a fixture home: start-up in order through the login (run offline) to the main
// frame with the full fixture market, a second copy refused without touching the first one's files,
// and an orderly exit that writes the settings and keeps the drawn lines.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame/logic/frame_command_rules.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool SameTime(FILETIME a, FILETIME b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

TEST(ClientStart, StartsOnTheFullFixtureRefusesASecondCopyAndExitsWritingItsFiles)
{
    const std::string home = fixture::MakeTempFolder("client_start");
    ASSERT_FALSE(home.empty());
    fixture::Options options;
    options.full = true;
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options, &error)) << error;
    const std::string user = fixture::UserFolderOf(home);
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n"
              "[Other]\r\nOnlyOne=1\r\n");
    WriteText(user + "user.ini", "[Other]\r\nMulNum=16\r\nMyOwnKey=kept as it is\r\n");
    // Shipped in the home folder: a downloaded upgrade program and a colour-scheme file to move.
    WriteText(home + "hoist1.exe", "new upgrade program");
    WriteText(home + "brisklift.exe", "old upgrade program");
    WriteText(home + "Scheme.dat", "[Color]\r\nSchemeNum=0\r\n");
    std::string lines(2 * 298, 'L');
    WriteText(user + "Line.dat", lines);

    Client first;
    ASSERT_TRUE(first.Start(home));
    // The login comes first; no host runs here, so the user runs offline ("脱机运行").
    HWND login = ExpectWindow(first.Id(), LoginDialog(), 90000);
    ASSERT_NE(login, nullptr) << "the login dialog did not appear";
    PostMessageA(login, WM_COMMAND, IDC_LOGIN_OFFLINE, 0);
    HWND main = WaitForWindow(first.process.dwProcessId, "ZexW_MainFrame_Class", 90000);
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); }));
    char title[256] = "";
    GetWindowTextA(main, title, sizeof title);
    EXPECT_EQ(std::string(title).rfind("岚峪晟证券分析交易系统", 0), 0u) << title;
    EXPECT_TRUE(IsZoomed(main));
    // The bars: the six-pane status bar at the bottom (17 pixels without the big status bar), the main
    // toolbar docked, the drawing tools' palette made but hidden.
    HWND status = FindControl(main, 0xE801);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(IsWindowVisible(status));
    EXPECT_EQ(SendMessageA(status, SB_GETPARTS, 0, 0), 6);
    RECT statusRect, clientRect;
    GetWindowRect(status, &statusRect);
    GetClientRect(main, &clientRect);
    MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&clientRect), 2);
    EXPECT_EQ(statusRect.bottom, clientRect.bottom);
    EXPECT_GE(statusRect.bottom - statusRect.top, 17);
    HWND toolbar = FindControl(main, 0xE800);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(IsWindowVisible(toolbar));
    // The fixed buttons and those of the quote table (group 0), the view in front after the start (the frame
    // shows group 13 from its creation until the table comes forward).
    const LRESULT tableButtons = static_cast<LRESULT>(ToolbarButtons(0, 0).size());
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0) == tableButtons; }))
        << SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0) << " buttons";
    // The palette is made once the frame has painted.
    HWND drawTools = nullptr;
    PumpUntil([&] { return (drawTools = FindControl(nullptr, 4104, first.process.dwProcessId)) != nullptr; });
    ASSERT_NE(drawTools, nullptr);
    EXPECT_FALSE(IsWindowVisible(drawTools));
    EXPECT_EQ(SendMessageA(drawTools, TB_BUTTONCOUNT, 0, 0), 21);
    EXPECT_TRUE(CaptureWindow(main, "client_main_frame"));
    // Start-up created the per-user folders and files and wrote the reminder date at once.
    EXPECT_NE(GetFileAttributesA((user + "Block.cfg").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((user + "PAD").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((home + "vipdoc\\ds\\lday").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(ReadText(user + "user.ini").find("[LevelUp]\r\nLastTime="), std::string::npos);
    EXPECT_EQ(ReadText(home + "brisklift.exe"), "new upgrade program");
    EXPECT_EQ(GetFileAttributesA((home + "hoist1.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadText(user + "Scheme.dat"), "[Color]\r\nSchemeNum=0\r\n");
    EXPECT_EQ(GetFileAttributesA((home + "Scheme.dat").c_str()), INVALID_FILE_ATTRIBUTES);

    // A second copy in the same folder is told so and ends; the first one's files stay as they are.
    const FILETIME userIniTime = WriteTime(user + "user.ini");
    Client second;
    ASSERT_TRUE(second.Start(home));
    HWND box = ExpectWindow(second.Id(), WindowIs::MessageBoxSaying("一个目录下只能运行一个本系统!"));
    ASSERT_NE(box, nullptr) << "no refusal message";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    DWORD code = 0;
    ASSERT_TRUE(second.Ended(30000, &code));
    EXPECT_TRUE(SameTime(WriteTime(user + "user.ini"), userIniTime));
    EXPECT_EQ(GetFileAttributesA((user + "col.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(WaitForSingleObject(first.process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // The close asks first; Cancel keeps the client running, OK ends it.
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND question = ExpectWindow(first.Id(), ExitQuestion().OwnedBy(main));
    ASSERT_NE(question, nullptr) << "no exit question";
    PostMessageA(question, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ExpectClosed(question));
    EXPECT_FALSE(first.Ended(2000, &code));
    EXPECT_TRUE(IsWindowEnabled(main));
    PostMessageA(main, WM_CLOSE, 0, 0);
    question = ExpectWindow(first.Id(), ExitQuestion().OwnedBy(main));
    ASSERT_NE(question, nullptr) << "no exit question";
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ExpectEnded(first, 60000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ReadText(user + "col.dat").size(), 944u);
    EXPECT_EQ(ReadText(user + "colwidth.dat").size(), 444u);
    EXPECT_EQ(ReadText(user + "ColwarnTj.dat").size(), 1720u);
    const std::string ini = ReadText(user + "user.ini");
    EXPECT_NE(ini.find("MyOwnKey=kept as it is\r\n"), std::string::npos);
    EXPECT_NE(ini.find("MulNum=16\r\n"), std::string::npos);
    EXPECT_NE(ini.find("TipFilePos=1\r\n"), std::string::npos);
    EXPECT_EQ(ReadText(user + "Line.dat"), lines);
    fixture::RemoveFolder(home);
}

// A whole guest start against the stand-in quote host: the login, its download into the user folder,
// the main frame online; the close writes the login mode back.
TEST(ClientStart, LogsInAsGuestAtTheStandInHostAndOpensTheMainFrameOnline)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.baseVersion = 5;
    switches.capitalVersion = 3;
    ASSERT_TRUE(online.Make("client_login", switches, "broker.zip")) << online.error;
    const std::string& home = online.home;
    const std::string& user = online.user;
    quotehost::CQuoteHost& host = online.host;
    WriteText(user + "user.ini", "[Other]\r\nLastLoginType=0\r\n");

    Client client;
    std::string failure;
    HWND main = LogIn(client, home, &failure);
    ASSERT_NE(main, nullptr) << failure;
    // The whole login went through: the pass information and the stock tables were asked for and
    // written into the user's folder.
    const std::vector<uint16_t> codes = host.SeenCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 30);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 4062), codes.end());
    for (const char* file : {"SZex.TNF", "SHex.TNF", "block.dat", "base.dbf"})
        EXPECT_NE(GetFileAttributesA((user + file).c_str()), INVALID_FILE_ATTRIBUTES) << file;
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); }));
    EXPECT_TRUE(CaptureWindow(main, "client_main_frame_online"));

    // The close asks first (a notice the host sent may be up before it): every box is answered OK.
    DWORD code = 1;
    const bool ended = CloseAnsweringBoxes(client, main, &code);
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 0u);
    EXPECT_NE(ReadText(user + "user.ini").find("LastLoginType=0\r\n"), std::string::npos);
    host.Stop();
    WSACleanup();
    fixture::RemoveFolder(home);
}

// Column files of an earlier run go to the grids and come back from them at exit: a usable width stays, and
// what no grid can show (a column id that is no column, a negative width) is written back built in.
TEST(ClientStart, TheColumnFilesGoThroughTheGridsAndComeBackSound)
{
    const std::string home = fixture::MakeTempFolder("client_columns");
    ASSERT_FALSE(home.empty());
    fixture::Options options;
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options, &error)) << error;
    const std::string user = fixture::UserFolderOf(home);
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const int lengths[7] = {43, 87, 29, 22, 12, 24, 12};
    std::vector<int32_t> col;
    for (int list = 0; list < 7; ++list) {
        col.push_back(lengths[list]);
        for (int k = 0; k < lengths[list]; ++k) col.push_back(k < 2 ? k : 2 + (k % 20));
    }
    const size_t list4 = 1 + 44 + 88 + 30;  // the ids of list 4 (the layout of the categories' grid)
    col[list4 + 5] = 5000;
    WriteBytes(user + "col.dat", col.data(), col.size() * sizeof(int32_t));
    std::vector<float> widths(111, 7.0f);
    widths[0] = 110;
    int32_t count = 110;
    std::memcpy(&widths[0], &count, sizeof count);
    widths[1 + 9] = -3;
    widths[1 + 10] = 25;
    WriteBytes(user + "colwidth.dat", widths.data(), widths.size() * sizeof(float));

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    DWORD code = 0;
    ASSERT_TRUE(CloseClientAnsweringOk(client, main, &code));

    const std::string colAfter = ReadText(user + "col.dat");
    ASSERT_EQ(colAfter.size(), 944u);
    int32_t id = 0;
    std::memcpy(&id, colAfter.data() + (list4 + 5) * 4, sizeof id);
    EXPECT_EQ(id, 26) << "list 4 keeps the column id 5000";
    std::memcpy(&id, colAfter.data() + (list4 + 6) * 4, sizeof id);
    EXPECT_EQ(id, 11) << "list 4 is not the built-in one";
    std::memcpy(&id, colAfter.data() + 5 * 4, sizeof id);
    EXPECT_EQ(id, 6) << "list 1, which no grid shows, changed";
    const std::string widthsAfter = ReadText(user + "colwidth.dat");
    ASSERT_EQ(widthsAfter.size(), 444u);
    float width = 0;
    std::memcpy(&width, widthsAfter.data() + 4 + 9 * 4, sizeof width);
    EXPECT_FLOAT_EQ(width, 7.0f) << "the negative width of 总量 came back";
    std::memcpy(&width, widthsAfter.data() + 4 + 10 * 4, sizeof width);
    EXPECT_FLOAT_EQ(width, 25.0f);
}

// Steps of the client's start and of its frame, seen in the running client (run offline on a fixture home):
// the login's caption and welcome line carry the version of "mainver.cfg"; the frame starts the programs
// connect.cfg names to run beside it and widens the charts' right column for the extended markets; the outside
// libraries' commands open the block chooser, the registration, the quote table's first custom page and the
// view before the active one (driven through the stand-in Duder.dll, as a library gives them).
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/block_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/client_text.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr char kOfflineHost[] = "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n";

std::string TextOf(HWND window)
{
    char text[512] = "";
    DWORD_PTR copied = 0;
    if (window)
        SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                            ScaledDeadline(5000), &copied);
    return std::string(text, copied);
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

HWND ActiveChild(HWND mdi) { return reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)); }

// The frame shows the active view's title in its caption, then has painted all of itself again: a picture of
// it now is what the user sees.
bool FrameSettled(HWND main, HWND mdi)
{
    const bool titled = PumpUntil([&] {
        const std::string tail = " - [" + GbkText(ActiveChild(mdi)) + "]";
        const std::string caption = GbkText(main);
        return caption.size() > tail.size() && caption.compare(caption.size() - tail.size(), tail.size(), tail) == 0;
    });
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
    return PumpUntil([&] { return Painted(main); }) && titled;
}

// The lines of a file, without their ends and without the empty ones.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string text = ReadText(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A fixture stock of the market: its code, the first of the A shares whose code starts with the prefix.
std::string FixtureCode(int market, const char* prefix, int skip = 0)
{
    const fixture::MarketData data = fixture::BuildMarketData(fixture::Options());
    for (const STOCKRECORD& stock : data.market[market].stocks) {
        const std::string code(stock.code, strnlen(stock.code, sizeof stock.code));
        if (code.rfind(prefix, 0) == 0 && skip-- == 0) return code;
    }
    return std::string();
}

}  // namespace

// After an upgrade "mainver.cfg" names the new version: the login of the next start says it, in its caption
// and in its welcome line, as the main frame does.
TEST(ShellSteps, TheLoginShowsTheVersionOfMainverCfg)
{
    const std::string home = fixture::MakeTempFolder("shell_steps_version");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg", std::string(kOfflineHost) + "[Other]\r\nShowVersoin=1\r\n");
    WriteText(home + "mainver.cfg", "[VERSION]\r\nMAINVERSION=5.58\r\n");

    Client client;
    ASSERT_TRUE(client.Start(home));
    HWND login = ExpectWindow(client.Id(), LoginDialog(), 90000);
    ASSERT_NE(login, nullptr) << "the login dialog did not appear";
    const std::string caption = GbkText(login);
    EXPECT_TRUE(EndsWith(caption, "V5.58")) << caption;
    HWND status = GetDlgItem(login, IDC_LOGIN_STATUS);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(status) == "欢迎使用" + caption; })) << TextOf(status);
    EXPECT_TRUE(PumpUntil([&] { return Painted(login); }));
    EXPECT_TRUE(CaptureWindow(login, "shell_steps_login_version"));
    PostMessageA(login, WM_COMMAND, IDCANCEL, 0);
    DWORD code = 0;
    EXPECT_TRUE(ExpectEnded(client, 60000, &code));
    fixture::RemoveFolder(home);
}

// connect.cfg names a program of the home to run beside the client ([EXTERN] AlongPathFile) and the Pawm
// client with its automatic login: the frame starts both as it is made. With the extended-market line
// (HasDS) the charts' right column is at least 185 pixels wide, however narrow user.ini set it.
TEST(ShellSteps, TheFrameStartsTheProgramsBesideItAndWidensTheChartsColumn)
{
    const std::string home = fixture::MakeTempFolder("shell_steps_frame");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    // The stand-in program writes its command line and its folder to "brisklift.log" beside itself.
    const std::string standin = ProgramFolder() + "standins\\brisklift.exe";
    CreateDirectoryA((home + "along").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(standin.c_str(), (home + "along\\along.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(standin.c_str(), (home + "PawmClient.exe").c_str(), FALSE));
    WriteText(home + "connect.cfg", std::string(kOfflineHost) +
                                        "[Other]\r\nHasDS=1\r\nHasPWMC=1\r\nAutoConnectPWMC=1\r\n"
                                        "[EXTERN]\r\nAlongPathFile=along\\along.exe\r\n");
    WriteText(fixture::UserFolderOf(home) + "user.ini", "[Other]\r\nFixedWidth=160\r\nStartTips=0\r\n");

    Client client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    EXPECT_TRUE(PumpUntil([&] { return Lines(home + "along\\brisklift.log").size() >= 2; }, 60000))
        << "the program of AlongPathFile was not started";
    const std::vector<std::string> along = Lines(home + "along\\brisklift.log");
    if (along.size() >= 2) {
        EXPECT_NE(along[0].find("along\\along.exe\""), std::string::npos) << along[0];
        EXPECT_TRUE(EndsWith(along[1], "\\along") || EndsWith(along[1], "\\along\\")) << along[1];
    }
    EXPECT_TRUE(PumpUntil([&] { return Lines(home + "brisklift.log").size() >= 2; }, 60000))
        << "PawmClient.exe was not started";
    const std::vector<std::string> pawm = Lines(home + "brisklift.log");
    if (!pawm.empty()) {
        EXPECT_NE(pawm[0].find("PawmClient.exe\""), std::string::npos) << pawm[0];
    }

    // F5: the composite view on the quote table's stock, its side column as wide as the frame made it.
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    PostMessageA(main, WM_KEYDOWN, VK_F5, 1);
    HWND side = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        HWND child = ActiveChild(mdi);
        if (GbkText(child).rfind("组合图-", 0) != 0) return false;
        side = FindControl(child, 196);
        return side && IsWindowVisible(side);
    })) << "no composite view with its side column: "
        << GbkText(ActiveChild(mdi));
    RECT r = {};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(side, &r);
        return r.right - r.left == 185;
    })) << "the side column is "
        << r.right - r.left << " pixels wide";
    EXPECT_TRUE(FrameSettled(main, mdi));
    EXPECT_TRUE(CaptureWindow(main, "shell_steps_side_column"));
    DWORD code = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    fixture::RemoveFolder(home);
}

namespace {

// The stand-in Duder.dll's window in the client (tests/fixtures/trading/duder.cpp), through which the test
// gives the client's outside commands as a library does.
class OutsideLibrary {
public:
    bool Wait()
    {
        return PumpUntil(
            [&] { return (m_hook = FindWindowExA(HWND_MESSAGE, nullptr, "DuderStandinHook", nullptr)) != nullptr; },
            60000);
    }
    static unsigned Key(int market, const std::string& code)
    {
        return static_cast<unsigned>(market) * 1000000u + static_cast<unsigned>(std::stoul(code));
    }
    void Gather(int market, const std::string& code) const
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(m_hook, WM_USER + 31, Key(market, code), 0, SMTO_NORMAL, ScaledDeadline(10000), &result);
    }
    void Command(int command, int market = 0, const std::string& code = "000000") const
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(m_hook, WM_USER + 30, static_cast<WPARAM>(command), static_cast<LPARAM>(Key(market, code)),
                            SMTO_NORMAL, ScaledDeadline(10000), &result);
    }

private:
    HWND m_hook = nullptr;
};

// Selects a row of a list view of the client (the list tells its owner as a click would).
bool SelectRow(DWORD pid, HWND list, int row)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    drive::RemoteMemory remote(pid, &item, sizeof item);
    return remote.Ok() && SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), remote.Param()) != 0;
}

}  // namespace

TEST(ShellSteps, OutsideCommandsOpenTheBlockChooserRegistrationCustomPageAndThePreviousView)
{
    const std::string home = fixture::MakeTempFolder("shell_steps_outside");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    const std::string user = fixture::UserFolderOf(home);
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "standins\\Duder.dll").c_str(), (home + "Duder.dll").c_str(), FALSE));
    WriteText(home + "connect.cfg", std::string(kOfflineHost) + "[UserHost]\r\nDialogRegister=1\r\n");
    WriteText(user + "user.ini", "[Other]\r\nStartTips=0\r\n");
    // One custom quote page, which the quote table's strip offers as its tab 1.
    WriteText(user + "cloud.cfg",
              "[GROUP]\r\nNum=1\r\nName01=自编\r\n[GROUP01]\r\nNum=1\r\nName01=页一\r\nTitle01=第一页\r\n");
    WriteText(user + "cloud00.dat", "#$#\n$ZQDM&&T&6|$ZQJC&&T&8|PE&市盈&F&6\n600530|x|12.5\n000887|y|40\n");
    const std::string a = FixtureCode(1, "60"), b = FixtureCode(0, "00"), c = FixtureCode(0, "00", 1);
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());
    const std::string selfSelected = user + "blocknew\\ZXG.blk";
    CreateDirectoryA((user + "blocknew").c_str(), nullptr);
    WriteText(selfSelected, "\r\n0" + c);

    Client client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return GbkText(ActiveChild(mdi)).rfind("行情图-", 0) == 0; }));
    HWND grid = ActiveChild(mdi);
    OutsideLibrary library;
    ASSERT_TRUE(library.Wait()) << "the stand-in Duder.dll was not started";

    // 13: the block chooser adding the library's stock, the self-selected stocks chosen (the first row).
    library.Command(13, 1, a);
    if (HWND chooser = ExpectWindow(client.Id(), WindowIs::Dialog("加入到板块")))
        PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([&] {
        return Lines(selfSelected) == std::vector<std::string>{"0" + c, "1" + a};
    })) << ReadText(selfSelected);

    // 14: the library's list of stocks replaces a chosen block, once the user agreed to empty it.
    library.Gather(0, b);
    library.Gather(1, a);
    library.Command(14);
    if (HWND chooser = ExpectWindow(client.Id(), WindowIs::Dialog("请选择板块"))) {
        EXPECT_TRUE(SelectRow(client.Id(), GetDlgItem(chooser, IDC_BLK_SELECT_LIST), 0));
        EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(GetDlgItem(chooser, IDOK)) != FALSE; }));
        PostMessageA(chooser, WM_COMMAND, IDOK, 0);
        if (HWND emptyIt = ExpectWindow(client.Id(), WindowIs::MessageBoxSaying("这个板块中存在的股票将被清空")))
            PostMessageA(emptyIt, WM_COMMAND, IDOK, 0);
    }
    EXPECT_TRUE(PumpUntil([&] {
        return Lines(selfSelected) == std::vector<std::string>{"0" + b, "1" + a};
    })) << ReadText(selfSelected);

    // 16: with DialogRegister the registration dialog.
    library.Command(16);
    if (HWND registration = ExpectWindow(client.Id(), WindowIs::Dialog("注册新用户"))) {
        EXPECT_TRUE(PumpUntil([&] { return Painted(registration); }));
        EXPECT_TRUE(CaptureWindow(registration, "shell_steps_outside_register"));
        PostMessageA(registration, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(ExpectClosed(registration));
    }

    // 25: back to the view active before this one (the composite view before the company information).
    PostMessageA(main, WM_KEYDOWN, VK_F5, 1);
    ASSERT_TRUE(PumpUntil([&] { return GbkText(ActiveChild(mdi)).rfind("组合图-", 0) == 0; }))
        << GbkText(ActiveChild(mdi));
    HWND chart = ActiveChild(mdi);
    PostMessageA(main, WM_COMMAND, 622, 0);
    ASSERT_TRUE(PumpUntil([&] {
        HWND now = ActiveChild(mdi);
        return now != chart && now != grid && GbkText(now).rfind("组合图-", 0) != 0;
    })) << GbkText(ActiveChild(mdi));
    HWND information = ActiveChild(mdi);
    library.Command(25);
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild(mdi) == chart; }))
        << "the active view is \"" << GbkText(ActiveChild(mdi)) << "\", not the composite view; the company "
        << "information was \"" << GbkText(information) << "\"";

    // 17: the quote table comes forward on its first custom page.
    const std::string before = GbkText(grid);
    library.Command(17);
    EXPECT_TRUE(PumpUntil([&] {
        return ActiveChild(mdi) == grid && GbkText(grid) != before && GbkText(grid).rfind("行情图-", 0) == 0;
    })) << "the active view is \""
        << GbkText(ActiveChild(mdi)) << "\", the quote table was \"" << before << "\"";
    EXPECT_TRUE(FrameSettled(main, mdi));
    EXPECT_TRUE(CaptureWindow(main, "shell_steps_outside_custom_page"));

    DWORD code = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    fixture::RemoveFolder(home);
}

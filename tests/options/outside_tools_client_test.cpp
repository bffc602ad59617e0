// The outside tools in the running client (offline, on a small fixture home): the sample plug-in modules
// bound at start-up and a function opened by its menu command in the "外部高级功能" view; an outside
// information program that does not start asks for its path and writes the answer back to connect.cfg.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "res/shell_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

std::string ClientBinFolder()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    const std::string path = self;
    return path.substr(0, path.find_last_of('\\') + 1);
}

struct CaptionFind {
    DWORD pid;
    const char* text;
    HWND found;
};

BOOL CALLBACK FindChildByText(HWND window, LPARAM parameter)
{
    auto& f = *reinterpret_cast<CaptionFind*>(parameter);
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    if (std::string(text).find(f.text) != std::string::npos && IsWindowVisible(window)) {
        f.found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible window of the frame (any depth) whose text holds `text`.
HWND FindFrameChild(HWND frame, const char* text)
{
    CaptionFind f{0, text, nullptr};
    EnumChildWindows(frame, FindChildByText, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

std::string StartOutsideHome(const char* name)
{
    const std::string home = fixture::MakeTempFolder(name);
    std::string error;
    EXPECT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    return home;
}

}  // namespace

TEST(OutsideToolsClient, ModuleFunctionOpensInItsView)
{
    const std::string home = StartOutsideHome("outside_modules");
    ASSERT_FALSE(home.empty());
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    ASSERT_TRUE(
        CopyFileA((ClientBinFolder() + "modules\\module_two.dll").c_str(), (home + "module_two.dll").c_str(), FALSE));
    const std::string log = home + "module_calls.log";
    SetEnvironmentVariableA("ZEXW_STANDIN_LOG", log.c_str());
    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    SetEnvironmentVariableA("ZEXW_STANDIN_LOG", nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_NE(ReadText(log).find("GetModuleInfo"), std::string::npos);

    // The module menu's first item: function 0 of module 0, inside the view.
    PostMessageA(main, WM_COMMAND, 3000, 0);
    HWND function = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (function = FindFrameChild(main, "功能0")) != nullptr; }, 30000));
    EXPECT_NE(FindFrameChild(main, "外部高级功能"), nullptr);
    EXPECT_NE(ReadText(log).find("|ShowModule|1 0 0"), std::string::npos) << ReadText(log);
    EXPECT_NE(ReadText(log).find("|ArrangeWnd|0 "), std::string::npos) << ReadText(log);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    PumpUntil([&] { return Painted(main); });
    CaptureWindow(main, "outside_tools_module_view");

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    EXPECT_NE(ReadText(log).find("|ExitModule|-1"), std::string::npos) << ReadText(log);
    fixture::RemoveFolder(home);
}

// The module menu's entries from outside the client: "module_partial.dll" lacks an export and is freed,
// so the modules take the indexes 0 ("module_many") and 1 ("module_two") in the order the folder lists
// them, and the entries 3000 and 3001 each open the first function of their own module. (Another
// process cannot read the menu's texts under this Wine: its menus are the process's own objects.)
TEST(OutsideToolsClient, ModuleMenuEntriesNameTheBoundModulesInOrder)
{
    const std::string home = StartOutsideHome("outside_module_menu");
    ASSERT_FALSE(home.empty());
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    for (const char* name : {"module_many.dll", "module_partial.dll", "module_two.dll"})
        ASSERT_TRUE(CopyFileA((ClientBinFolder() + "modules\\" + name).c_str(), (home + name).c_str(), FALSE)) << name;
    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr);

    PostMessageA(main, WM_COMMAND, 3000, 0);
    EXPECT_TRUE(PumpUntil([&] { return FindFrameChild(main, "多功能模块 功能0") != nullptr; }, 30000));
    PostMessageA(main, WM_COMMAND, 3001, 0);
    EXPECT_TRUE(PumpUntil([&] { return FindFrameChild(main, "双功能模块 功能0") != nullptr; }, 30000));
    EXPECT_EQ(FindFrameChild(main, "残缺模块"), nullptr);

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    fixture::RemoveFolder(home);
}

TEST(OutsideToolsClient, AnInformationProgramThatDoesNotStartAsksItsPath)
{
    const std::string home = StartOutsideHome("outside_infopath");
    ASSERT_FALSE(home.empty());
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n"
              "[EXTERN]\r\nINFOPATH=C:\\nowhere\\info.exe\r\n");
    // The command is offered while the outside information program is switched on.
    const std::string userFolder = fixture::UserFolderOf(home);
    CreateDirectoryA(userFolder.c_str(), nullptr);
    WritePrivateProfileStringA("Other", "EXTERNINFO", "1", (userFolder + "user.ini").c_str());
    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_COMMAND, 33310, 0);
    HWND dialog = WaitForProcessWindow(client.Id(), "#32770", 30000, "程序路径");
    ASSERT_NE(dialog, nullptr);
    HWND edit = FindControl(dialog, IDC_PROGRAM_PATH);
    ASSERT_NE(edit, nullptr);
    char shown[MAX_PATH] = "";
    SendMessageA(edit, WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, "C:\\nowhere\\info.exe");
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\elsewhere\\info2.exe"));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    // The file is read once the command is through (the dialog gone and the frame answering again): a
    // read while the client replaces the file would make its write fail.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 30000));
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, ScaledDeadline(60000), &answer), 0);
    EXPECT_NE(ReadText(home + "connect.cfg").find("INFOPATH=C:\\elsewhere\\info2.exe\r\n"), std::string::npos)
        << ReadText(home + "connect.cfg");
    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code));
    fixture::RemoveFolder(home);
}

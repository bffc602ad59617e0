// ZexUnInstall.exe under Wine against fixture installations: what it removes, what it refuses, its
// messages, a second start and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/process_windows.h"
#include "tests/uninstall/uninstall_env.h"

namespace {

const char kGuid[] = "{11111111-2222-3333-4444-555555555555}";
const char kSuccessText[] = "卸载成功!";
const char kBrokenText[] = "卸载配置文件被破坏或已经卸载，请检查!";

// Answers the question "确定要卸载<title>吗?" with OK; the box, for a look, is captured as name first.
void ConfirmUninstall(const UninstallerProcess& program, const std::string& title, const char* capture = nullptr)
{
    HWND question = WaitForUninstallBox(program);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(BoxText(question), "确定要卸载" + title + "吗?");
    if (capture) {
        ASSERT_TRUE(PumpUntil([&] { return Painted(question); }, kUninstallDeadlineMs));
        EXPECT_TRUE(CaptureWindow(question, capture));
    }
    AnswerBox(question, IDOK);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(question); }, kUninstallDeadlineMs));
}

// The final box's text once it shows; the box is answered and the program must end.
std::string FinalMessageAndEnd(const UninstallerProcess& program, const char* capture = nullptr)
{
    HWND box = WaitForUninstallBox(program);
    if (!box) return "(no message)";
    const std::string text = BoxText(box);
    if (capture) {
        EXPECT_TRUE(PumpUntil([&] { return Painted(box); }, kUninstallDeadlineMs));
        EXPECT_TRUE(CaptureWindow(box, capture));
    }
    AnswerBox(box, IDOK);
    EXPECT_TRUE(program.WaitEnded(kUninstallDeadlineMs));
    return text;
}

std::string LogOf(const std::string& path) { return ReadText(path); }

class UninstallRun : public ::testing::Test {
protected:
    void SetLog(const std::string& path)
    {
        SetEnvironmentVariableA("ZEXW_STANDIN_LOG", path.c_str());
        DeleteFileA(path.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("ZEXW_STANDIN_LOG", nullptr);
        SetEnvironmentVariableA("ZEXW_STANDIN_HOLD", nullptr);
    }
};

TEST_F(UninstallRun, RemovesTheListedControlsFilesFoldersAndKeys)
{
    const std::string title = UninstallTestTitle("常规");
    UninstallTestKeys keys(title);
    FixtureInstallation inst("normal");
    inst.Control(inst.In("zexchart.ocx"));
    inst.File("a.txt");
    inst.Folder("data");
    inst.Folder("data\\deep");
    inst.File("data\\b.dat");
    inst.File("data\\deep\\c.dat");
    inst.Folder("kept");
    inst.File("kept\\user.txt");
    // A name of 255 characters with its folder; the entry naming it and four more is refused, not cut.
    const std::string longPath = inst.In(std::string(255 - inst.folder.size() - 1, 'L'));
    WriteText(longPath, "long");
    ASSERT_TRUE(FileThere(longPath));
    inst.Config(ConfigText({
        {"HEADER", {"TITLE=" + title}},
        {"IETOOLBAR", {"TOOLFLAG=1", "TOOLKEY=" + keys.Own(kGuid)}},
        {"OCX", {"OCXNUM=1", "OCX00=" + inst.In("zexchart.ocx")}},
        {"FILE",
         {"FILENUM=5", "FILE00=" + inst.In("a.txt"), "FILE01=" + inst.folder + "/DATA/b.dat",
          "FILE02=" + inst.In("data\\deep\\c.dat"), "FILE03=" + inst.In("UNINSTALL.CFG"),
          "FILE04=" + longPath + "tail"}},
        {"FOLDER",
         {"FOLDERNUM=4", "FOLDER00=" + inst.folder, "FOLDER01=" + inst.In("data"), "FOLDER02=" + inst.In("data\\deep"),
          "FOLDER03=" + inst.In("kept")}},
    }));
    PlantKey(std::string(kUninstallVendorTestKey) + "\\Zex\\Settings");
    PlantKey(std::string(kUninstallVendorTestKey) + "\\Other");
    PlantKey(keys.Own(kGuid));
    PlantKey(keys.ListKey());
    const std::string log = inst.parent + "control.log";
    SetLog(log);

    UninstallerProcess program;
    ASSERT_TRUE(program.Start(inst.folder + "\\"));
    ConfirmUninstall(program, title, "uninstall_question");
    // The user's file keeps its folder and the installation folder: both are named, no success is claimed.
    EXPECT_EQ(FinalMessageAndEnd(program),
              "卸载未完成! 有2个文件或目录未能删除:\r\n" + inst.In("kept") + "\r\n" + inst.folder);

    // The control was unregistered by regsvr32 before it was deleted.
    EXPECT_NE(LogOf(log).find("zexchart.ocx|DllUnregisterServer|"), std::string::npos) << LogOf(log);
    EXPECT_FALSE(FileThere(inst.In("zexchart.ocx")));
    for (const char* gone : {"a.txt", "data\\b.dat", "data\\deep\\c.dat", "uninstall.cfg", "data\\deep", "data"})
        EXPECT_FALSE(FileThere(inst.In(gone))) << gone;
    // Not empty: the user's file, and the folder holding it.
    EXPECT_TRUE(FileThere(inst.In("kept\\user.txt")));
    EXPECT_TRUE(FileThere(inst.folder));
    EXPECT_TRUE(FileThere(longPath));
    EXPECT_FALSE(KeyThere(kUninstallVendorTestKey));
    EXPECT_FALSE(KeyThere(keys.Own(kGuid)));
    EXPECT_TRUE(KeyThere(keys.Own("")));  // the tool key alone
    EXPECT_FALSE(KeyThere(keys.ListKey()));
}

TEST_F(UninstallRun, HostileEntriesLeaveEverythingOutsideAlone)
{
    const std::string title = UninstallTestTitle("敌意");
    UninstallTestKeys keys(title);
    FixtureInstallation inst("hostile");
    const std::string outsideFile = inst.parent + "outside.txt";
    const std::string outsideControl = inst.parent + "outside.ocx";
    const std::string outsideEmpty = inst.parent + "outside_empty";
    WriteText(outsideFile, "sentinel");
    inst.Control(outsideControl);
    CreateDirectoryA(outsideEmpty.c_str(), nullptr);
    const std::string otherDrive = "Z:\\tmp\\zexw_uninst_" + std::to_string(GetCurrentProcessId()) + ".txt";
    struct RemovedAtEnd {
        std::string path;
        ~RemovedAtEnd() { DeleteFileA(path.c_str()); }
    } otherDriveGuard{otherDrive};
    WriteText(otherDrive, "sentinel");
    ASSERT_TRUE(FileThere(otherDrive));
    inst.Control(inst.In("zexchart.ocx"));
    inst.File("in.txt");
    inst.Folder("sub");
    inst.File("sub\\in2.txt");
    const std::string parentFolder = inst.parent.substr(0, inst.parent.size() - 1);
    inst.Config(ConfigText({
        {"HEADER", {"TITLE=" + title}},
        {"IETOOLBAR", {"TOOLFLAG=1", "TOOLKEY=" + keys.Own("NotAGuid")}},
        {"OCX", {"OCXNUM=2", "OCX00=" + outsideControl, "OCX01=" + inst.In("zexchart.ocx")}},
        {"FILE",
         {"FILENUM=8", "FILE00=..\\outside.txt", "FILE01=" + inst.In("..\\outside.txt"), "FILE02=" + otherDrive,
          "FILE03=\\\\localhost\\share\\outside.txt", "FILE04=\\\\?\\" + outsideFile,
          "FILE05=" + inst.In("sub\\..\\..\\outside.txt"), "FILE06=" + inst.In("in.txt"),
          "FILE07=" + inst.In("sub\\in2.txt")}},
        {"FOLDER",
         {"FOLDERNUM=4", "FOLDER00=" + inst.folder, "FOLDER01=" + parentFolder,
          "FOLDER02=" + inst.In("..\\outside_empty"), "FOLDER03=" + inst.In("sub")}},
    }));
    PlantKey(keys.Own("NotAGuid"));
    const std::string log = inst.parent + "control.log";
    SetLog(log);

    UninstallerProcess program;
    ASSERT_TRUE(program.Start("\"" + inst.folder + "\\\""));
    ConfirmUninstall(program, title);
    EXPECT_EQ(FinalMessageAndEnd(program), kSuccessText);

    EXPECT_EQ(ReadText(outsideFile), "sentinel");
    EXPECT_EQ(ReadText(otherDrive), "sentinel");
    EXPECT_TRUE(FileThere(outsideControl));
    EXPECT_EQ(LogOf(log).find("outside.ocx"), std::string::npos) << LogOf(log);
    EXPECT_TRUE(FileThere(outsideEmpty));
    EXPECT_TRUE(FileThere(parentFolder));
    EXPECT_TRUE(KeyThere(keys.Own("NotAGuid")));
    // The inside entries are still removed, the installation folder itself last.
    EXPECT_NE(LogOf(log).find("zexchart.ocx|DllUnregisterServer|"), std::string::npos) << LogOf(log);
    EXPECT_FALSE(FileThere(inst.In("zexchart.ocx")));
    EXPECT_FALSE(FileThere(inst.In("in.txt")));
    EXPECT_FALSE(FileThere(inst.In("sub")));
    EXPECT_FALSE(FileThere(inst.folder));
}

// A configuration judged damaged (or a folder refused) changes nothing: no question, no registry key, no
// file; the message says why. One that lists nothing at all is damaged too, whatever title it has.
TEST_F(UninstallRun, BrokenConfigurationOrFolderTouchesNothing)
{
    struct Case {
        const char* name;
        bool withTitle;
        const char* commandLine;  // nullptr: the installation folder
        int fileCount;
    } const cases[] = {
        {"empty title", false, nullptr, 1},
        {"nothing counted", true, nullptr, 0},
        {"drive root", true, "C:\\", 1},
        {"relative folder", true, "Zex\\", 1},
        {"no configuration", true, "C:\\zexw_no_such_installation\\", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = UninstallTestTitle("坏");
        UninstallTestKeys keys(title);
        FixtureInstallation inst("broken");
        inst.File("a.txt");
        inst.Config(ConfigText({
            {"HEADER", {std::string("TITLE=") + (c.withTitle ? title : "")}},
            {"IETOOLBAR", {"TOOLFLAG=1", "TOOLKEY=" + keys.Own(kGuid)}},
            {"FILE", {"FILENUM=" + std::to_string(c.fileCount), "FILE00=" + inst.In("a.txt")}},
            {"FOLDER", {"FOLDERNUM=" + std::to_string(c.fileCount), "FOLDER00=" + inst.folder}},
        }));
        PlantKey(std::string(kUninstallVendorTestKey) + "\\Zex");
        PlantKey(keys.Own(kGuid));
        PlantKey(keys.ListKey());

        UninstallerProcess program;
        ASSERT_TRUE(program.Start(c.commandLine ? c.commandLine : inst.folder + "\\"));
        EXPECT_EQ(FinalMessageAndEnd(program), kBrokenText);

        EXPECT_TRUE(KeyThere(keys.Own(kGuid)));
        EXPECT_TRUE(KeyThere(kUninstallVendorTestKey));
        EXPECT_TRUE(KeyThere(keys.ListKey()));
        EXPECT_TRUE(FileThere(inst.In("uninstall.cfg")));
        EXPECT_TRUE(FileThere(inst.In("a.txt")));
    }
}

// A file link inside the installation folder that leads to a file outside it (Wine reports it as a plain
// file), a folder link, and a control that is a link: what they lead to stays, the links stay and are named.
TEST_F(UninstallRun, LinksToOutsideAreNeverFollowed)
{
    const std::string title = UninstallTestTitle("链接");
    UninstallTestKeys keys(title);
    FixtureInstallation inst("links");
    const std::string outsideFile = inst.parent + "outside.txt";
    const std::string outsideFolder = inst.parent + "outside_dir";
    const std::string outsideControl = inst.parent + "outside.ocx";
    WriteText(outsideFile, "sentinel");
    CreateDirectoryA(outsideFolder.c_str(), nullptr);
    WriteText(outsideFolder + "\\f.txt", "sentinel");
    inst.Control(outsideControl);
    inst.File("in.txt");
    ASSERT_TRUE(MakeUnixLink(inst.folder, "../outside.txt", "flink.txt"));
    ASSERT_TRUE(MakeUnixLink(inst.folder, "../outside_dir", "dlink"));
    ASSERT_TRUE(MakeUnixLink(inst.folder, "../outside.ocx", "link.ocx"));
    ASSERT_EQ(ReadText(inst.In("flink.txt")), "sentinel");
    inst.Config(ConfigText({
        {"HEADER", {"TITLE=" + title}},
        {"OCX", {"OCXNUM=1", "OCX00=" + inst.In("link.ocx")}},
        {"FILE",
         {"FILENUM=3", "FILE00=" + inst.In("in.txt"), "FILE01=" + inst.In("flink.txt"),
          "FILE02=" + inst.In("dlink\\f.txt")}},
        {"FOLDER", {"FOLDERNUM=2", "FOLDER00=" + inst.folder, "FOLDER01=" + inst.In("dlink")}},
    }));
    const std::string log = inst.parent + "control.log";
    SetLog(log);

    UninstallerProcess program;
    ASSERT_TRUE(program.Start(inst.folder + "\\"));
    ConfirmUninstall(program, title);
    const std::string message = FinalMessageAndEnd(program);

    EXPECT_EQ(ReadText(outsideFile), "sentinel");
    EXPECT_EQ(ReadText(outsideFolder + "\\f.txt"), "sentinel");
    EXPECT_TRUE(FileThere(outsideControl));
    EXPECT_EQ(LogOf(log).find("DllUnregisterServer"), std::string::npos) << LogOf(log);
    EXPECT_FALSE(FileThere(inst.In("in.txt")));
    // The links stay, and the message names them instead of saying the removal succeeded.
    EXPECT_TRUE(FileThere(inst.In("flink.txt")));
    EXPECT_TRUE(FileThere(inst.In("dlink")));
    EXPECT_EQ(message.find("卸载成功"), std::string::npos) << message;
    // The four link entries, and the installation folder that still holds the links.
    EXPECT_EQ(message.rfind("卸载未完成! 有5个文件或目录未能删除:", 0), 0u) << message;
    for (const char* named : {"link.ocx", "flink.txt", "dlink\\f.txt", "dlink"})
        EXPECT_NE(message.find(inst.In(named)), std::string::npos) << named << ": " << message;
    const std::string last = "\r\n" + inst.folder;
    EXPECT_EQ(message.compare(message.size() - std::min(message.size(), last.size()), last.size(), last), 0) << message;
}

// A file held open by another program cannot be deleted: it and its folder stay, and the message names it
// instead of saying the removal succeeded.
TEST_F(UninstallRun, WhatCouldNotBeDeletedIsNamed)
{
    const std::string title = UninstallTestTitle("占用");
    UninstallTestKeys keys(title);
    FixtureInstallation inst("held");
    inst.File("a.txt");
    inst.Folder("sub");
    inst.File("sub\\held.dll");
    inst.File("sub\\b.txt");
    inst.Config(ConfigText({
        {"HEADER", {"TITLE=" + title}},
        {"FILE",
         {"FILENUM=3", "FILE00=" + inst.In("a.txt"), "FILE01=" + inst.In("sub\\held.dll"),
          "FILE02=" + inst.In("sub\\b.txt")}},
        {"FOLDER", {"FOLDERNUM=2", "FOLDER00=" + inst.folder, "FOLDER01=" + inst.In("sub")}},
    }));
    PlantKey(keys.ListKey());
    HANDLE held = CreateFileA(inst.In("sub\\held.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    UninstallerProcess program;
    ASSERT_TRUE(program.Start(inst.folder + "\\"));
    ConfirmUninstall(program, title);
    const std::string message = FinalMessageAndEnd(program);
    CloseHandle(held);

    // The held file, and the two folders that hold it.
    EXPECT_EQ(message, "卸载未完成! 有3个文件或目录未能删除:\r\n" + inst.In("sub\\held.dll") + "\r\n" + inst.In("sub") +
                           "\r\n" + inst.folder);
    EXPECT_TRUE(FileThere(inst.In("sub\\held.dll")));
    EXPECT_TRUE(FileThere(inst.In("sub")));
    EXPECT_FALSE(FileThere(inst.In("a.txt")));
    EXPECT_FALSE(FileThere(inst.In("sub\\b.txt")));
    EXPECT_FALSE(FileThere(inst.In("uninstall.cfg")));
    EXPECT_FALSE(KeyThere(keys.ListKey()));
}

// The folders go deepest first whatever order the list gives them in, and the final message is true to
// what stays: a list written child first removes everything; a user's own file in a listed folder, and a
// listed link whose target is gone, stay and are named with every folder that holds them.
TEST_F(UninstallRun, ListedFoldersGoDeepestFirstAndWhatStaysIsNamed)
{
    struct Case {
        const char* name;
        std::vector<std::string> stays;  // relative to the folder ("" the folder itself), in the message's order
    };
    const Case cases[] = {
        {"child first", {}},
        {"user file", {"sub\\deep", "sub", ""}},
        {"dangling link", {"gone.lnk", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = UninstallTestTitle(c.name[0] == 'c' ? "次序" : c.name[0] == 'u' ? "用户" : "断链");
        UninstallTestKeys keys(title);
        FixtureInstallation inst(c.name[0] == 'c' ? "order" : c.name[0] == 'u' ? "userfile" : "dangling");
        inst.File("a.txt");
        inst.Folder("sub");
        inst.File("sub\\b.txt");
        inst.Folder("sub\\deep");
        inst.File("sub\\deep\\c.txt");
        std::vector<std::string> files = {"FILENUM=3", "FILE00=" + inst.In("a.txt"), "FILE01=" + inst.In("sub\\b.txt"),
                                          "FILE02=" + inst.In("sub\\deep\\c.txt")};
        if (std::string(c.name) == "user file") WriteText(inst.In("sub\\deep\\mine.txt"), "the user's own");
        const std::string gone = inst.parent + "gone.txt";
        if (std::string(c.name) == "dangling link") {
            WriteText(gone, "target");
            ASSERT_TRUE(MakeUnixLink(inst.folder, "../gone.txt", "gone.lnk"));
            ASSERT_TRUE(DeleteFileA(gone.c_str()));
            files[0] = "FILENUM=4";
            files.push_back("FILE03=" + inst.In("gone.lnk"));
        }
        // Child first: the deep folder, the installation folder, then their middle.
        inst.Config(ConfigText({
            {"HEADER", {"TITLE=" + title}},
            {"FILE", files},
            {"FOLDER",
             {"FOLDERNUM=3", "FOLDER00=" + inst.In("sub\\deep"), "FOLDER01=" + inst.folder,
              "FOLDER02=" + inst.In("sub")}},
        }));
        PlantKey(keys.ListKey());

        UninstallerProcess program;
        ASSERT_TRUE(program.Start(inst.folder + "\\"));
        ConfirmUninstall(program, title);
        const std::string message =
            FinalMessageAndEnd(program, std::string(c.name) == "user file" ? "uninstall_left" : nullptr);

        for (const char* file : {"a.txt", "sub\\b.txt", "sub\\deep\\c.txt", "uninstall.cfg"})
            EXPECT_FALSE(FileThere(inst.In(file))) << file;
        if (c.stays.empty()) {
            EXPECT_EQ(message, kSuccessText);
            EXPECT_FALSE(FileThere(inst.folder));
        } else {
            std::string expected = "卸载未完成! 有" + std::to_string(c.stays.size()) + "个文件或目录未能删除:";
            for (const std::string& relative : c.stays) {
                const std::string path = relative.empty() ? inst.folder : inst.In(relative);
                expected += "\r\n" + path;
                EXPECT_TRUE(FileThere(path) || relative == "gone.lnk") << path;
            }
            EXPECT_EQ(message, expected);
        }
        if (std::string(c.name) == "user file") {
            EXPECT_EQ(ReadText(inst.In("sub\\deep\\mine.txt")), "the user's own");
        }
        EXPECT_FALSE(KeyThere(keys.ListKey()));
    }
}

// A window of the test's own in front, so that the second start's bringing the first forward shows.
struct FrontWindow {
    HWND window =
        CreateWindowExA(0, "STATIC", "front", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, nullptr, nullptr, nullptr, nullptr);
    ~FrontWindow() { DestroyWindow(window); }
};

TEST_F(UninstallRun, SecondStartBringsTheFirstForwardAndCancelStopsAtTheFiles)
{
    const std::string title = UninstallTestTitle("取消");
    UninstallTestKeys keys(title);
    FixtureInstallation inst("cancel");
    inst.Control(inst.In("first.ocx"));
    inst.Control(inst.In("hold.ocx"));
    inst.File("a.txt");
    inst.File("b.txt");
    inst.Folder("sub");
    inst.Config(ConfigText({
        {"HEADER", {"TITLE=" + title}},
        {"OCX", {"OCXNUM=2", "OCX00=" + inst.In("first.ocx"), "OCX01=" + inst.In("hold.ocx")}},
        {"FILE", {"FILENUM=2", "FILE00=" + inst.In("a.txt"), "FILE01=" + inst.In("b.txt")}},
        {"FOLDER", {"FOLDERNUM=2", "FOLDER00=" + inst.folder, "FOLDER01=" + inst.In("sub")}},
    }));
    PlantKey(keys.ListKey());
    const std::string log = inst.parent + "control.log";
    SetLog(log);
    const std::string hold = inst.parent + "hold.flag";
    WriteText(hold, "held");
    SetEnvironmentVariableA("ZEXW_STANDIN_HOLD", hold.c_str());

    UninstallerProcess first;
    ASSERT_TRUE(first.Start(inst.folder + "\\"));
    ConfirmUninstall(first, title);
    // Held inside the second control's unregistering: the dialog shows it and one item of six done.
    ASSERT_TRUE(PumpUntil([&] { return LogOf(log).find("hold.ocx|DllUnregisterServer|") != std::string::npos; },
                          kUninstallDeadlineMs))
        << LogOf(log);
    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (dialog = FindUninstallWindow(first.Id(), "卸载" + title)) != nullptr; },
                          kUninstallDeadlineMs));
    char status[300] = "";
    ASSERT_TRUE(PumpUntil(
        [&] {
            GetDlgItemTextA(dialog, 1003, status, sizeof status);
            return inst.In("hold.ocx") == status && Painted(dialog);
        },
        kUninstallDeadlineMs))
        << status;
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1002, PBM_GETPOS, 0, 0), 16);  // 1 of 6
    EXPECT_FALSE(FileThere(inst.In("first.ocx")));
    EXPECT_TRUE(FileThere(inst.In("hold.ocx")));  // not deleted while regsvr32 holds it
    EXPECT_TRUE(CaptureWindow(dialog, "uninstall_progress"));

    // Enter does nothing; the system menu's about item opens the about box.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    PostMessageA(dialog, WM_SYSCOMMAND, 16, 0);
    HWND about = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (about = FindUninstallWindow(first.Id(), "关于 ZexUnInstall")) != nullptr; },
                          kUninstallDeadlineMs));
    EXPECT_NE(BoxText(about).find("ZexUnInstall 3.50版"), std::string::npos) << BoxText(about);
    PostMessageA(about, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(about); }, kUninstallDeadlineMs));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(first.Ended());

    // Cancel while running asks first; the work waits at the question.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    HWND question = WaitForUninstallBox(first);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(BoxText(question), "确定要取消卸载吗?");

    // A second start finds the first by its caption, brings it forward (its open question, which the keys then
    // answer) and ends without a window.
    FrontWindow front;
    SetForegroundWindow(front.window);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == front.window; }, kUninstallDeadlineMs));
    UninstallerProcess second;
    ASSERT_TRUE(second.Start(inst.folder + "\\"));
    EXPECT_TRUE(second.WaitEnded(kUninstallDeadlineMs));
    EXPECT_EQ(FindUninstallBox(second.Id()), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == question; }, kUninstallDeadlineMs))
        << "in front: " << [&] {
               HWND shown = GetForegroundWindow();
               DWORD pid = 0;
               GetWindowThreadProcessId(shown, &pid);
               return WindowIs::Handle(shown) + " " + ClassNameOf(shown) + " \"" + GbkText(shown) + "\" of process " +
                      std::to_string(pid) + " (the first is " + std::to_string(first.Id()) + ")\n" +
                      ProcessWindowsReport(first.Id(), "second_start");
           }();

    // OK: the held control finishes, then the work stops before the first file, without a message.
    AnswerBox(question, IDOK);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(question); }, kUninstallDeadlineMs));
    DeleteFileA(hold.c_str());
    bool boxShown = false;
    EXPECT_TRUE(PumpUntil(
        [&] {
            boxShown = boxShown || FindUninstallBox(first.Id()) != nullptr;
            return first.Ended();
        },
        kUninstallDeadlineMs));
    EXPECT_FALSE(boxShown);
    EXPECT_FALSE(FileThere(inst.In("hold.ocx")));
    EXPECT_TRUE(FileThere(inst.In("a.txt")));
    EXPECT_TRUE(FileThere(inst.In("b.txt")));
    EXPECT_TRUE(FileThere(inst.In("sub")));
    EXPECT_TRUE(FileThere(inst.In("uninstall.cfg")));
    EXPECT_TRUE(KeyThere(keys.ListKey()));
}

// The DLL names of a program's import table; empty when the file is not a 64-bit program.
std::vector<std::string> ImportedDlls(const std::string& path)
{
    std::vector<std::string> names;
    const std::string image = ReadText(path);
    const auto at = [&image](size_t offset, size_t size) {
        return offset <= image.size() && size <= image.size() - offset;
    };
    if (!at(0, sizeof(IMAGE_DOS_HEADER))) return names;
    IMAGE_DOS_HEADER dos;
    memcpy(&dos, image.data(), sizeof dos);
    const size_t ntAt = static_cast<size_t>(dos.e_lfanew);
    if (!at(ntAt, sizeof(IMAGE_NT_HEADERS64))) return names;
    IMAGE_NT_HEADERS64 nt;
    memcpy(&nt, image.data() + ntAt, sizeof nt);
    if (nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return names;
    const size_t sectionsAt = ntAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    const auto fileOffset = [&](DWORD rva) -> size_t {
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER section;
            if (!at(sectionsAt + i * sizeof section, sizeof section)) break;
            memcpy(&section, image.data() + sectionsAt + i * sizeof section, sizeof section);
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        return image.size();
    };
    size_t descriptorAt = fileOffset(nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    for (IMAGE_IMPORT_DESCRIPTOR descriptor; at(descriptorAt, sizeof descriptor); descriptorAt += sizeof descriptor) {
        memcpy(&descriptor, image.data() + descriptorAt, sizeof descriptor);
        if (descriptor.Name == 0) break;
        const size_t nameAt = fileOffset(descriptor.Name);
        if (nameAt < image.size()) names.push_back(image.c_str() + nameAt);
    }
    return names;
}

// The program runs from the folder it empties: a DLL of the client it loaded could not be deleted.
TEST(UninstallProgram, LoadsOnlySystemDlls)
{
    const std::vector<std::string> dlls = ImportedDlls(ProgramFolder() + "ZexUnInstall.exe");
    ASSERT_FALSE(dlls.empty());
    EXPECT_NE(std::find_if(dlls.begin(), dlls.end(),
                           [](const std::string& n) { return lstrcmpiA(n.c_str(), "USER32.dll") == 0; }),
              dlls.end());
    for (const std::string& dll : dlls)
        EXPECT_FALSE(FileThere(ProgramFolder() + dll)) << dll << " lies beside the programs";
}

}  // namespace

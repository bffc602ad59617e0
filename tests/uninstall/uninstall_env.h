// The uninstaller's window tests: a fixture installation in a scratch folder, ZexUnInstall.exe started
// on it, its message boxes found and answered, and the registry keys of the test planted and removed.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"

constexpr DWORD kUninstallDeadlineMs = 30000;
constexpr char kUninstallVendorTestKey[] = "SOFTWARE\\Kavio Corp";
constexpr char kUninstallListTestKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

inline bool FileThere(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline bool KeyThere(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

inline void PlantKey(const std::string& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    const char value[] = "planted";
    RegSetValueExA(key, "Test", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
}

// The keys a test planted under its own title (and the program's vendor key), removed when it ends.
struct UninstallTestKeys {
    std::string title;
    explicit UninstallTestKeys(const std::string& t) : title(t) {}
    std::string Own(const std::string& below) const
    {
        return "SOFTWARE\\" + title + (below.empty() ? "" : "\\" + below);
    }
    std::string ListKey() const { return kUninstallListTestKey + title; }
    ~UninstallTestKeys()
    {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, Own("").c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, Own("").c_str());
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, ListKey().c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, ListKey().c_str());
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallVendorTestKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallVendorTestKey);
    }
};

// ZexUnInstall.exe as a process; ended by the test or, when a test failed, here.
struct UninstallerProcess {
    PROCESS_INFORMATION process = {};
    bool Start(const std::string& arguments)
    {
        const std::string exe = ProgramFolder() + "ZexUnInstall.exe";
        std::string command = "\"" + exe + "\" " + arguments;
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        return CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                              &process) != 0;
    }
    ~UninstallerProcess()
    {
        if (!process.hProcess) return;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 9);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    bool Ended() const { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }
    bool WaitEnded(DWORD milliseconds) const
    {
        return PumpUntil([this] { return Ended(); }, milliseconds);
    }
    DWORD Id() const { return process.dwProcessId; }
};

struct UninstallWindowSearch {
    DWORD pid;
    std::string caption;
    HWND found = nullptr;
};

inline BOOL CALLBACK VisitUninstallWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<UninstallWindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[64] = "", caption[256] = "";
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, caption, sizeof caption);
    if (pid == search->pid && IsWindowVisible(window) && std::string(cls) == "#32770" && search->caption == caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of the process with the caption; null when there is none.
inline HWND FindUninstallWindow(DWORD pid, const std::string& caption)
{
    UninstallWindowSearch search{pid, caption};
    EnumWindows(VisitUninstallWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The uninstaller's message boxes carry its program's title.
inline HWND FindUninstallBox(DWORD pid) { return FindUninstallWindow(pid, "ZexUnInstall"); }

inline HWND WaitForUninstallBox(const UninstallerProcess& program, DWORD milliseconds = kUninstallDeadlineMs)
{
    HWND box = nullptr;
    PumpUntil([&] { return (box = FindUninstallBox(program.Id())) != nullptr || program.Ended(); }, milliseconds);
    return box;
}

// The texts of the box's static controls, joined.
inline std::string BoxText(HWND box)
{
    std::string text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM param) -> BOOL {
            char cls[32] = "", piece[512] = "";
            GetClassNameA(child, cls, sizeof cls);
            if (lstrcmpiA(cls, "Static") == 0 && GetWindowTextA(child, piece, sizeof piece) > 0)
                *reinterpret_cast<std::string*>(param) += piece;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

inline void AnswerBox(HWND box, int answer) { PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0); }

// An installation in a scratch folder: "<parent>\Zex\" with the configuration written there.
struct FixtureInstallation {
    std::string parent;  // ends in "\"
    std::string folder;  // "<parent>Zex", without the final "\"
    explicit FixtureInstallation(const char* name)
    {
        parent = ScratchFolder("uninst", name);
        folder = parent + "Zex";
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    ~FixtureInstallation()
    {
        EmptyFolder(parent.substr(0, parent.size() - 1));
        RemoveDirectoryA(parent.substr(0, parent.size() - 1).c_str());
    }
    std::string In(const std::string& relative) const { return folder + "\\" + relative; }
    void Folder(const std::string& relative) const { CreateDirectoryA(In(relative).c_str(), nullptr); }
    void File(const std::string& relative) const { WriteText(In(relative), "zex " + relative); }
    void Control(const std::string& path) const
    {
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "standins\\standin_control.dll").c_str(), path.c_str(), FALSE))
            << path;
    }
    void Config(const std::string& text) const { WriteText(In("uninstall.cfg"), text); }
};

// A symbolic link of the file system below Wine, "name" in folder leading to an existing target (relative to
// folder or absolute): made by the system's own ln, since Wine makes none itself and reports such a link to
// a file as a plain file.
inline bool MakeUnixLink(const std::string& folder, const std::string& target, const std::string& name)
{
    std::string command = "/bin/ln -s " + target + " " + name;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA("Z:\\bin\\ln", &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &start,
                        &process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // Wine neither waits for a program of the host system nor keeps its exit code: the link comes or not.
    const std::string link = folder + "\\" + name;
    return PumpUntil([&] { return GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES; }, kUninstallDeadlineMs);
}

// The configuration's text from its sections, one "key=value" a line.
inline std::string ConfigText(const std::vector<std::pair<std::string, std::vector<std::string>>>& sections)
{
    std::string text;
    for (const auto& section : sections) {
        text += "[" + section.first + "]\r\n";
        for (const std::string& line : section.second) text += line + "\r\n";
    }
    return text;
}

// A distinct product title a test: Chinese characters and the process id (keys and captions of the test
// are its own).
inline std::string UninstallTestTitle(const char* tag)
{
    return std::string("测试证券") + tag + std::to_string(GetCurrentProcessId());
}

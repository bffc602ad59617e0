/*
 * Prepares a small release on the disk, sets a home back to the version before it, and drives the
 * upgrade from one to the other. WriteUpgradeRelease has to run before DriveUpgradeSmoke, which
 * follows three processes in turn: the client it was given, Brisklift, and the client that appears
 * afterwards under a new process id. Success is judged by the home's version file and by quotes in
 * the new client, not by Brisklift's windows alone. ReleaseFetched separately tells from the
 * server's requests whether the release's list was asked for.
 */
#include "tools/launcher/upgrade_demo.h"

#include <cstring>
#include <vector>

#include "base/file_reader.h"
#include "res/brisklift_res.h"
#include "res/shell_dialogs_res.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/launcher/client_windows.h"
#include "tools/launcher/drive_steps.h"
#include "tools/update_server/update_server.h"
#include "upgrade/logic/md5.h"

namespace launcher {

namespace {

// FindWindow compares the whole caption, so the version in it has to agree with the program's own.
constexpr const char* kBriskliftCaption = "自动升级程序V1.02";
constexpr const char* kClientFrameClass = "ZexW_MainFrame_Class";

// Writes the release's file and the home's older one, and gives the text the upgraded home is
// compared with byte for byte, so all three keep one layout.
std::string VersionFile(const char* version) { return std::string("[VERSION]\r\nMAINVERSION=") + version + "\r\n"; }

bool WriteText(const std::string& path, const std::string& text)
{
    return fixture::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The result of the read is not passed on, so a file that could not be read looks like an empty
// one. For the version check that ends in a mismatch.
std::string ReadText(const std::string& path)
{
    std::vector<uint8_t> bytes;
    ReadFileBytes(path, &bytes, 1 << 20);
    return std::string(bytes.begin(), bytes.end());
}

// A control that does not exist counts as not visible, since IsWindowVisible gives FALSE for a
// null window. One whose parent is hidden counts as not visible too.
bool ItemVisible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// Carried through the single parameter of EnumWindows: pid is the process to pass over, found the
// answer. The callback writes found only on a match, so the caller clears it beforehand.
struct ClientWindow {
    DWORD pid;
    HWND found;
};

// The main frame of a client that is not the one started by the launcher, whose caption holds the text.
BOOL CALLBACK FindOtherFrame(HWND window, LPARAM param)
{
    auto* c = reinterpret_cast<ClientWindow*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    // The version in the caption tells the upgraded client from another one that happens to be
    // open. The caption is read last, for windows that passed the other tests.
    if (pid != c->pid && IsWindowVisible(window) && lstrcmpA(cls, kClientFrameClass) == 0 &&
        WindowText(window).find(std::string("V") + kDemoReleaseVersion) != std::string::npos) {
        c->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::string WriteUpgradeRelease(const std::string& home, const std::string& baseAddress, std::string* error)
{
    const std::string release = home + "release\\";
    // The empty name makes the release folder itself, which has to come before the two inside it.
    // Folders left from an earlier run are kept; a folder that is really missing shows when the
    // files are written.
    for (const char* folder : {"", "up", "files"}) CreateDirectoryA((release + folder).c_str(), nullptr);
    const std::string version = VersionFile(kDemoReleaseVersion);
    // Built on the home's present text, so it differs from the home's file even when an earlier
    // upgrade has already replaced that: it grows by one line each time.
    const std::string risk =
        ReadText(home + "risk.txt") + "\r\n本文件由演示升级(V" + kDemoReleaseVersion + ")换新。\r\n";
    struct File {
        const char* name;
        const char* description;
        const std::string& content;
    } const files[] = {{"mainver.cfg", "版本文件", version}, {"risk.txt", "风险提示", risk}};
    // The list opens with the version, the number of files and their address, then has four lines
    // a file (name, size in bytes, description, MD5) and a closing note: 3 + 2 * 4 + 1 = 12 lines
    // here. The address must end in a slash, as "files" is appended directly.
    std::string list = std::string(kDemoReleaseVersion) + "\r\n" + std::to_string(sizeof files / sizeof files[0]) +
                       "\r\n" + baseAddress + "files\r\n";
    for (const File& f : files) {
        if (!WriteText(release + "files\\" + f.name, f.content)) {
            *error = "cannot write the release into " + release;
            // An empty string stands for failure, with the reason in *error.
            return std::string();
        }
        list += std::string(f.name) + "\r\n" + std::to_string(f.content.size()) + "\r\n" + f.description + "\r\n" +
                Md5Hex(f.content.data(), f.content.size()) + "\r\n";
    }
    list +=
        std::string("V") + kDemoReleaseVersion + "(演示): 版本号升至" + kDemoReleaseVersion + ", 风险提示多一行。\r\n";
    // The home is of the version before (an upgrade shown earlier made it the release's), and asks again
    // for the upgrade even when a person chose not to be reminded for a week.
    if (!WriteText(release + "up\\zexw.txt", list) ||
        !WriteText(home + "mainver.cfg", VersionFile(kDemoClientVersion)) ||
        !WritePrivateProfileStringA("Other", "AWeekNoHint", "0", (fixture::UserFolderOf(home) + "user.ini").c_str())) {
        *error = "cannot write the release or the version into " + home;
        return std::string();
    }
    return release;
}

bool ReleaseFetched(const updateserver::CUpdateServer& server)
{
    // The whole path is compared, so requests for the release's files do not count.
    for (const std::string& path : server.Requests())
        if (path == kDemoReleaseList) return true;
    return false;
}

bool DriveUpgradeSmoke(const SmokeSteps& steps, const std::string& home)
{
    HWND main = LogInByDefaultButton(steps);
    if (!main) return false;
    HWND prompt = nullptr;
    if (!Until(steps.client, 120000, [&] {
            // Every standard dialog has the class "#32770"; the upgrade button is what identifies
            // the prompt.
            prompt = VisibleTopLevel(steps.clientId, "#32770");
            return prompt && GetDlgItem(prompt, IDC_NEW_VERSION_UPGRADE) && Painted(prompt);
        }))
        return Fail("the client did not prompt for the new version within 120 s");
    Say("the client prompts: " + WindowText(GetDlgItem(prompt, IDC_NEW_VERSION_TITLE)));
    SavePicture(Grab(prompt), steps.screens, "upgrade_prompt");
    PostMessageA(prompt, WM_COMMAND, MAKEWPARAM(IDC_NEW_VERSION_UPGRADE, BN_CLICKED), 0);

    HWND brisklift = nullptr;
    // Brisklift is a process of its own whose id is not known here, so its window is sought by
    // caption across the desktop.
    if (!Until(steps.client, 120000, [&] { return (brisklift = FindWindowA("#32770", kBriskliftCaption)) != nullptr; }))
        return Fail("Brisklift did not start within 120 s");
    Say("Brisklift's window is there");
    if (!Until(nullptr, 60000, [&] { return Painted(brisklift); }))
        return Fail("Brisklift's window did not paint within 60 s");
    Say("Brisklift is up: " + WindowText(brisklift));
    SavePicture(Grab(brisklift), steps.screens, "upgrade_intro");
    PostMessageA(brisklift, WM_COMMAND, MAKEWPARAM(IDC_UPGRADE_NEXT, BN_CLICKED), 0);
    if (WaitForSingleObject(steps.client, 60000) != WAIT_OBJECT_0)
        return Fail("the client did not close within 60 s of Brisklift's Next");
    Say("the client closed for the upgrade");
    // The button must be enabled before it is pressed: a WM_COMMAND posted to the dialog arrives
    // even while the button is disabled. The client has ended, so its handle is no longer passed
    // to the waits.
    if (!Until(nullptr, 60000, [&] {
            return ItemVisible(brisklift, IDC_UPGRADE_LIST) &&
                   IsWindowEnabled(GetDlgItem(brisklift, IDC_UPGRADE_NEXT)) && Painted(brisklift);
        }))
        return Fail("Brisklift listed no files to fetch within 60 s");
    Say("Brisklift lists the changed files");
    SavePicture(Grab(brisklift), steps.screens, "upgrade_list");
    PostMessageA(brisklift, WM_COMMAND, MAKEWPARAM(IDC_UPGRADE_NEXT, BN_CLICKED), 0);
    if (!Until(nullptr, 60000, [&] { return ItemVisible(brisklift, IDC_UPGRADE_DONE_TITLE) && Painted(brisklift); }))
        return Fail("Brisklift did not finish within 60 s");
    SavePicture(Grab(brisklift), steps.screens, "upgrade_done");
    // WriteUpgradeRelease left the older version in this file, so a match shows that it was really
    // replaced.
    if (ReadText(home + "mainver.cfg") != VersionFile(kDemoReleaseVersion))
        return Fail("Brisklift finished but the home's mainver.cfg is not the release's");
    Say("Brisklift replaced the files: " + WindowText(GetDlgItem(brisklift, IDC_UPGRADE_DONE_TITLE)));
    PostMessageA(brisklift, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);

    ClientWindow again = {steps.clientId, nullptr};
    if (!Until(
            nullptr, 180000,
            [&] {
                again.found = nullptr;
                // EnumWindows also returns FALSE when the callback stops it on a match, so found
                // is looked at instead of its result.
                EnumWindows(FindOtherFrame, reinterpret_cast<LPARAM>(&again));
                return again.found != nullptr;
            },
            500))
        return Fail("the client started again by Brisklift did not log in within 180 s");
    Say("the client is back: " + WindowText(again.found));
    DWORD pid = 0;
    GetWindowThreadProcessId(again.found, &pid);
    // The launcher did not start this process and holds no handle to it. SYNCHRONIZE is what lets
    // CloseClient wait for its end.
    HANDLE restarted = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!restarted) return Fail("the client started again cannot be watched");
    const bool shown = QuoteTableShown(restarted, again.found);
    // Taken before the result is looked at, so a run without quotes leaves a picture as well.
    SavePicture(Grab(again.found), steps.screens, "upgrade_restarted");
    // Without quotes the client is not asked to close and stays open; CloseHandle gives up the
    // handle, not the process.
    const bool closed = shown && CloseClient(restarted, pid, again.found);
    CloseHandle(restarted);
    return closed;
}

}  // namespace launcher

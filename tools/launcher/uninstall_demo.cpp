/*
 * Turns a demonstration home into a disposable installation, then watches an uninstaller take it
 * away again. InstallScratchCopy comes first: it copies the tree, fills in what is missing, and
 * only then lists the result in "uninstall.cfg" and in the registry. DriveUninstallSmoke works on
 * a process that is already running, answers its two dialogs with posted messages and, once it has
 * ended, lets CountLeft judge by what is on the disk. The scratch path must end in a backslash,
 * since names are appended to it directly.
 */
#include "tools/launcher/uninstall_demo.h"

#include <cstdio>
#include <vector>

#include "tools/fixture/market_fixture.h"
#include "tools/launcher/client_windows.h"
#include "tools/launcher/demo_home.h"
#include "tools/launcher/drive_steps.h"

namespace launcher {

namespace {

constexpr const char* kUninstallListKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// An empty folder stays empty rather than turning into "\", the root of the current drive.
std::string Slash(const std::string& folder)
{
    return folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
}

// A directory search reports these two entries as well; a recursion that followed "." would enter
// the same folder again and again.
bool IsDots(const char* name) { return lstrcmpA(name, ".") == 0 || lstrcmpA(name, "..") == 0; }

// Copies from into to (both ending in "\"), folder by folder.
bool CopyTree(const std::string& from, const std::string& to)
{
    // CreateDirectory makes one level at a time, so the target has to exist before anything is
    // copied into it. A target that is already there is filled further.
    if (!CreateDirectoryA(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        if (IsDots(found.cFileName)) continue;
        const std::string source = from + found.cFileName, target = to + found.cFileName;
        // The copy stands to the left of "&& ok" so that it still runs after an earlier failure:
        // one file that cannot be copied makes the result false but does not keep the rest back.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(source + "\\", target + "\\") && ok;
        else
            ok = CopyFileA(source.c_str(), target.c_str(), FALSE) && ok;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return ok;
}

// The files and folders below folder (ending in "\"), a folder before the folders inside it.
void ListTree(const std::string& folder, std::vector<std::string>* files, std::vector<std::string>* folders)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (IsDots(found.cFileName)) continue;
        const std::string path = folder + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            folders->push_back(path);
            // The same two lists are passed down and appended to, never cleared, so an entry the
            // caller put in beforehand stays first.
            ListTree(path + "\\", files, folders);
        } else {
            files->push_back(path);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Adds to *count without resetting it, and leaves the folder itself out: one holding a.txt and
// sub\b.txt adds 3.
void CountTree(const std::string& folder, int* count)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (IsDots(found.cFileName)) continue;
        ++*count;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CountTree(folder + found.cFileName + "\\", count);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// "[SECTION]" then "KEY=value" lines; the uninstaller reads it as the installer writes it.
void Section(std::string* text, const char* name, const char* countKey, const char* entryKey,
             const std::vector<std::string>& entries)
{
    *text += std::string("[") + name + "]\r\n" + countKey + "=" + std::to_string(entries.size()) + "\r\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        char key[32];
        // Numbers start at 0 with at least two digits: FILE00, FILE01, and FILE100 after FILE99.
        // An empty list still gets its header and a count of 0.
        std::snprintf(key, sizeof key, "%s%02u", entryKey, static_cast<unsigned>(i));
        *text += std::string(key) + "=" + entries[i] + "\r\n";
    }
}

}  // namespace

std::string ScratchInstallFolder(const std::string& home)
{
    // "D:\demo\" gives "D:\demo-uninstall\". With the backslash left on, the scratch folder would
    // lie inside the home and the copy would run into itself.
    std::string folder = home;
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder + "-uninstall\\";
}

bool InstallScratchCopy(const std::string& home, const std::string& scratch, const std::string& binFolder,
                        const fixture::Options& market, std::string* error)
{
    // Only the copy is written: what the home lacks of an installation (the programs, a market) is put
    // into the copy, and the home keeps every byte it has.
    fixture::RemoveFolder(scratch);
    // Without a home the copy starts as an empty folder, and the programs and the market are put
    // into that.
    const bool hasHome = GetFileAttributesA(Slash(home).c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!(hasHome ? CopyTree(Slash(home), scratch) : CreateDirectoryA(scratch.c_str(), nullptr))) {
        *error = "cannot copy the home " + home + " into " + scratch;
        return false;
    }
    if (!CopyPrograms(binFolder, scratch, error, true)) return false;
    bool written = false;
    if (!HasMarket(scratch) && !PrepareMarket(scratch, market, &written, error)) return false;
    // The copy's own folder goes in first, without its last backslash, in the same form ListTree
    // gives the folders below it.
    std::vector<std::string> files, folders = {scratch.substr(0, scratch.size() - 1)};
    // Listed after the programs and the market are in place, so that they are named too. The new
    // "uninstall.cfg" is written later and is named only if the home brought one along.
    ListTree(scratch, &files, &folders);
    std::string cfg = std::string("[HEADER]\r\nTITLE=") + kDemoInstallTitle + "\r\n[IETOOLBAR]\r\nTOOLFLAG=0\r\n";
    Section(&cfg, "OCX", "OCXNUM", "OCX", {});
    Section(&cfg, "FILE", "FILENUM", "FILE", files);
    Section(&cfg, "FOLDER", "FOLDERNUM", "FOLDER", folders);
    const std::string path = scratch + "uninstall.cfg";
    if (!fixture::WriteBytes(path, std::vector<uint8_t>(cfg.begin(), cfg.end()))) {
        *error = "cannot write " + path;
        return false;
    }
    // Listed among the installed programs as an installer lists it; the uninstaller takes it out again.
    HKEY key = nullptr;
    const std::string listKey = std::string(kUninstallListKey) + kDemoInstallTitle;
    // Writing below HKEY_LOCAL_MACHINE normally takes administrator rights. When the key cannot be
    // opened the entry is left out, and the copy still counts as installed.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, listKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const std::string command = "\"" + Slash(binFolder) + "ZexUnInstall.exe\" \"" + scratch + "\"";
        // The size of a REG_SZ value is in bytes and includes the terminating null, hence the + 1.
        RegSetValueExA(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(kDemoInstallTitle),
                       static_cast<DWORD>(lstrlenA(kDemoInstallTitle) + 1));
        RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
        RegCloseKey(key);
    }
    return true;
}

int CountLeft(const std::string& scratch)
{
    if (GetFileAttributesA(scratch.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
    // The scratch folder itself counts as one, so an empty folder left behind gives 1 and 0 is
    // kept for a folder that is gone.
    int count = 1;
    CountTree(scratch, &count);
    return count;
}

bool DriveUninstallSmoke(HANDLE uninstaller, DWORD uninstallerId, const std::string& scratch,
                         const std::string& screens)
{
    HWND question = nullptr;
    // Built from the title InstallScratchCopy wrote, so a dialog asking about another product is
    // not answered.
    const std::string asked = std::string("确定要卸载") + kDemoInstallTitle + "吗?";
    if (!Until(uninstaller, 60000, [&] {
            question = VisibleDialogSaying(uninstallerId, asked);
            return question && Painted(question);
        }))
        return Fail("the uninstaller did not ask \"" + asked + "\" within 60 s");
    Say("the uninstaller asks: " + DialogMessage(question));
    SavePicture(Grab(question), screens, "uninstall_question");
    // Posted rather than sent: the call returns at once, even if the handler of OK goes on working
    // or opens the next dialog.
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    HWND done = nullptr;
    if (!Until(uninstaller, 120000, [&] {
            done = VisibleDialogSaying(uninstallerId, "卸载成功!");
            return done && Painted(done);
        }))
        return Fail("the uninstaller did not say 卸载成功! within 120 s");
    Say("the uninstaller says: " + DialogMessage(done));
    SavePicture(Grab(done), screens, "uninstall_done");
    PostMessageA(done, WM_COMMAND, IDOK, 0);
    if (WaitForSingleObject(uninstaller, 30000) != WAIT_OBJECT_0)
        return Fail("the uninstaller did not end within 30 s of its last message");
    // Counted after the process has ended, when it can no longer be deleting anything.
    const int left = CountLeft(scratch);
    if (left != 0) return Fail(std::to_string(left) + " files and folders of the copy are left in " + scratch);
    Say("the copy " + scratch + " is gone");
    return true;
}

}  // namespace launcher

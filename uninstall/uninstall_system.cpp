/*
 * Carries out the uninstaller's work through Win32: an adapter feeds registry keys to the
 * recursive walk, the path checks only look and change nothing, and regsvr32 is started without
 * waiting for it. The process handle that StartUnregisterServer hands out can go to
 * CProcessEndWatch::Start, which owns it from then on. A pool thread then waits and posts the
 * result, leaving the calling thread free.
 */
#include "uninstall/uninstall_system.h"

#include <vector>

#include "uninstall/logic/uninstall_config.h"
#include "uninstall/logic/uninstall_key_tree.h"

namespace {

// The keys below one root as the walk sees them; each call opens what it needs and closes it again.
class CRegistryKeys : public IUninstallKeys {
public:
    explicit CRegistryKeys(HKEY root) : m_root(root) {}
    bool Exists(const std::string& path) override
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(m_root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        ::RegCloseKey(key);
        return true;
    }
    bool SubKey(const std::string& path, unsigned index, std::string* name) override
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(m_root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        char text[260] = "";
        DWORD size = sizeof text;
        const LONG found = ::RegEnumKeyExA(key, index, text, &size, nullptr, nullptr, nullptr, nullptr);
        ::RegCloseKey(key);
        // A name too long for the buffer comes back empty with true, so the walk steps over it;
        // false would end the list and leave later sub-keys unvisited.
        if (found == ERROR_MORE_DATA) {
            name->clear();
            return true;
        }
        if (found != ERROR_SUCCESS) return false;
        *name = text;
        return true;
    }
    bool Delete(const std::string& path) override { return ::RegDeleteKeyA(m_root, path.c_str()) == ERROR_SUCCESS; }

private:
    HKEY m_root;
};

}  // namespace

void DeleteUninstallKeyTree(HKEY root, const char* path)
{
    CRegistryKeys keys(root);
    // The CRegistryKeys argument selects the overload that walks an IUninstallKeys, so this is no
    // call to itself.
    DeleteUninstallKeyTree(keys, path);
}

bool UninstallPathCrossesLink(const std::string& folder, const std::string& path)
{
    // For folder "C:\App\" and path "C:\App\a\b.txt" this checks "C:\App\a", then
    // "C:\App\a\b.txt"; a link at either step is enough.
    for (const std::string& step : UninstallPathSteps(folder, path)) {
        const DWORD attributes = ::GetFileAttributesA(step.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    }
    return false;
}

bool UninstallFinalPath(const std::string& path, std::string* finalPath)
{
    // Links are followed because FILE_FLAG_OPEN_REPARSE_POINT is absent;
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened too.
    finalPath->clear();
    // No access asked, only the name: a file held open by another program can still be looked at.
    HANDLE handle = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    char text[1024] = "";
    const DWORD length = ::GetFinalPathNameByHandleA(handle, text, sizeof text, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(handle);
    // When the buffer is too small the call returns the size it needs, so a length of 1024 or more
    // means text holds no path.
    if (length == 0 || length >= sizeof text) return false;
    finalPath->assign(text, length);
    return true;
}

bool UninstallPathPresent(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool UninstallFolderIsEmpty(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "\\*.*").c_str(), &found);
    // A folder that cannot be searched counts as not empty.
    if (find == INVALID_HANDLE_VALUE) return false;
    bool empty = true;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") empty = false;
    } while (empty && ::FindNextFileA(find, &found));
    ::FindClose(find);
    return empty;
}

DWORD StartUnregisterServer(const std::string& control, HANDLE* process)
{
    *process = nullptr;
    char system[MAX_PATH] = "";
    const UINT length = ::GetSystemDirectoryA(system, sizeof system);
    if (length == 0 || length >= sizeof system) return ERROR_PATH_NOT_FOUND;
    const std::string program = std::string(system) + "\\regsvr32.exe";
    // The quotes keep a path with blanks, such as "C:\My App\a.ocx", one argument.
    std::string command = "\"" + program + "\" /s /u \"" + control + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                          &started)) {
        const DWORD error = ::GetLastError();
        // Zero means started to the caller, so a failure without an error number needs a nonzero
        // one.
        return error != 0 ? error : ERROR_GEN_FAILURE;
    }
    ::CloseHandle(started.hThread);
    *process = started.hProcess;
    return 0;
}

bool CProcessEndWatch::Start(HANDLE process, DWORD limitMs, HWND window, UINT message)
{
    Stop();
    m_process = process;
    m_window = window;
    m_message = message;
    // The fields are set before this call because Ended may run on the pool thread before it
    // returns, for instance when the process has already ended.
    if (!::RegisterWaitForSingleObject(&m_wait, process, Ended, this, limitMs, WT_EXECUTEONLYONCE)) {
        m_wait = nullptr;
        Stop();
        return false;
    }
    return true;
}

void CProcessEndWatch::Stop()
{
    // INVALID_HANDLE_VALUE makes this wait for a running Ended, which still reads this object. It
    // must come before the process handle is closed, as the wait uses that handle, and calling
    // Stop from Ended itself would deadlock.
    if (m_wait != nullptr) ::UnregisterWaitEx(m_wait, INVALID_HANDLE_VALUE);
    m_wait = nullptr;
    if (m_process != nullptr) ::CloseHandle(m_process);
    m_process = nullptr;
}

void CALLBACK CProcessEndWatch::Ended(void* context, BOOLEAN timedOut)
{
    const auto* watch = static_cast<const CProcessEndWatch*>(context);
    ::PostMessageA(watch->m_window, watch->m_message, timedOut ? 1 : 0, 0);
}

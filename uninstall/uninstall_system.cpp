#include "uninstall/uninstall_system.h"

#include <vector>

#include "uninstall/uninstall_config.h"

void DeleteUninstallKeyTree(HKEY root, const char* path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    DWORD index = 0;   // the sub-keys before this one could not be deleted
    for (;;) {
        char name[260] = "";
        DWORD size = sizeof name;
        const LONG found = ::RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_MORE_DATA) {
            ++index;   // a name longer than the system allows for a key cannot be opened here
            continue;
        }
        if (found != ERROR_SUCCESS)
            break;
        DeleteUninstallKeyTree(key, name);
        HKEY left = nullptr;
        if (::RegOpenKeyExA(key, name, 0, KEY_READ, &left) == ERROR_SUCCESS) {
            ::RegCloseKey(left);
            ++index;
        }
    }
    ::RegCloseKey(key);
    ::RegDeleteKeyA(root, path);
}

bool UninstallPathCrossesLink(const std::string& folder, const std::string& path)
{
    for (const std::string& step : UninstallPathSteps(folder, path)) {
        const DWORD attributes = ::GetFileAttributesA(step.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

bool UninstallFolderIsEmpty(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "\\*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool empty = true;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..")
            empty = false;
    } while (empty && ::FindNextFileA(find, &found));
    ::FindClose(find);
    return empty;
}

DWORD RunUnregisterServer(const std::string& control, const std::function<void()>& pump)
{
    char system[MAX_PATH] = "";
    const UINT length = ::GetSystemDirectoryA(system, sizeof system);
    if (length == 0 || length >= sizeof system)
        return ERROR_PATH_NOT_FOUND;
    const std::string program = std::string(system) + "\\regsvr32.exe";
    std::string command = "\"" + program + "\" /s /u \"" + control + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                          &process)) {
        const DWORD error = ::GetLastError();
        return error != 0 ? error : ERROR_GEN_FAILURE;
    }
    ::CloseHandle(process.hThread);
    // The control file is deleted after this: regsvr32 holds it while it runs.
    const DWORD begin = ::GetTickCount();
    for (;;) {
        const DWORD elapsed = ::GetTickCount() - begin;
        if (elapsed >= kUnregisterWaitMs)
            break;
        const DWORD woken =
            ::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, kUnregisterWaitMs - elapsed, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        pump();
    }
    ::CloseHandle(process.hProcess);
    return 0;
}

// The uninstaller's calls into the system: registry keys, the look into folders and the unregistering
// of a control by the system's regsvr32.
#pragma once

#include <windows.h>

#include <string>

// Deletes the key and its sub-keys; a sub-key that cannot be deleted is skipped, not tried again.
void DeleteUninstallKeyTree(HKEY root, const char* path);

// Whether a step from below folder down to path is a reparse point (a link that may lead outside).
bool UninstallPathCrossesLink(const std::string& folder, const std::string& path);

// Where the path leads once the system has followed its links ("\\?\C:\..."); false when it cannot be opened
// (missing, or held so that not even its attributes can be read).
bool UninstallFinalPath(const std::string& path, std::string* finalPath);

// Whether anything (file or folder) is at the path.
bool UninstallPathPresent(const std::string& path);

// Whether the folder can be searched and holds nothing but "." and "..".
bool UninstallFolderIsEmpty(const std::string& folder);

// How long the uninstaller waits for regsvr32 before it goes on.
constexpr DWORD kUnregisterWaitMs = 30000;

// Starts "<system folder>\regsvr32.exe /s /u "<control>"": 0 with the process's handle in *process, else
// the system's error number.
DWORD StartUnregisterServer(const std::string& control, HANDLE* process);

// Waits for a process to end on a thread of the system's pool, at most a time limit, and then posts a
// message to a window (wParam 1 when the limit passed first). Stop, also at destruction, waits for a post
// under way, so nothing is posted after it; it closes the process's handle.
class CProcessEndWatch {
public:
    CProcessEndWatch() = default;
    CProcessEndWatch(const CProcessEndWatch&) = delete;
    CProcessEndWatch& operator=(const CProcessEndWatch&) = delete;
    ~CProcessEndWatch() { Stop(); }

    // Takes the handle (closed by Stop, also when the watch could not start); false when it could not.
    bool Start(HANDLE process, DWORD limitMs, HWND window, UINT message);
    void Stop();
    bool Watching() const { return m_wait != nullptr; }

private:
    static void CALLBACK Ended(void* context, BOOLEAN timedOut);

    HANDLE m_process = nullptr;
    HANDLE m_wait = nullptr;
    HWND m_window = nullptr;
    UINT m_message = 0;
};

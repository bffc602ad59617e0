// The uninstaller's calls into the system: registry keys, the look into folders and the unregistering
// of a control by the system's regsvr32.
#pragma once

#include <windows.h>

#include <functional>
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

// Runs "<system folder>\regsvr32.exe /s /u "<control>"" and waits for it to end, at most
// kUnregisterWaitMs, calling pump whenever messages arrive meanwhile. 0 when it was started, else the
// system's error number.
DWORD RunUnregisterServer(const std::string& control, const std::function<void()>& pump);

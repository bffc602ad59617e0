// What the upgrade dialog (GUI thread) and its worker thread share, and the messages the worker sends
// the dialog. The worker reaches the dialog only through SendMessage, so every text below is complete
// when the dialog reads it; the flags are written by one side and read by the other.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "net/host_table.h"
#include "net/proxy_settings.h"
#include "upgrade/logic/upgrade_rules.h"

// wParam 1: the information phase (label, status line, current-file bar); 2: the list phase (the list
// filled and shown, both bars under it, Next enabled).
constexpr UINT UM_UPGRADE_PHASE = WM_USER + 100;  // 1124
// wParam the overall bar, lParam the current-file bar, in percent; -1 leaves a bar as it is.
constexpr UINT UM_UPGRADE_PROGRESS = WM_USER + 101;  // 1125
// A message box with the message text and caption, the pause gate closed while it shows.
constexpr UINT UM_UPGRADE_MESSAGE = WM_USER + 102;  // 1126
// lParam -3: buttons (wParam 0 retry shown, Next off, Cancel on; 1 retry hidden, Next on, Cancel off);
// -2: status line = message text; -1: the dialog's state image = wParam (-1 none); row >= 0: that
// row's image (0 waiting, 1 loading, 2 done, 3 failed).
constexpr UINT UM_UPGRADE_STATE = WM_USER + 103;  // 1127
// The finished page with the message text as its title and the detail text as its body.
constexpr UINT UM_UPGRADE_FINISHED = WM_USER + 104;  // 1128

struct UpgradeState {
    UpgradeLaunch launch;       // info address, client name and version, package name
    std::string programFolder;  // ends in "\"; the folder whose files are replaced
    std::string tempFolder;     // ends in "\"
    std::string workFolder;     // temp folder + "zexupdate\"
    int hostMode = 0;           // connect.cfg [Other] HoistFromHQHost
    ProxySettings proxy = {};
    HostTable hosts = {};
    UpdateList list;  // records, list mode, total bytes, release notes

    std::string messageText, messageCaption, detailText;

    std::atomic<int> lastResult{1};
    std::atomic<int> retryFlag{1};
    std::atomic<int> cancelFlag{0};
    std::atomic<int> finishedFlag{0};
    std::atomic<int> restartFlag{0};
    std::atomic<int> replacing{0};  // set while installed files are replaced: the worker is never ended then

    HANDLE pauseGate = nullptr;      // manual reset, open: the worker may go on
    HANDLE answerEvent = nullptr;    // auto reset
    HANDLE workerEnded = nullptr;    // auto reset
    HANDLE listConfirmed = nullptr;  // auto reset
    HANDLE stopEvent = nullptr;      // manual reset, set by a confirmed cancel: ends socket waits

    HWND dialog = nullptr;
    UINT closeClientMessage = 0;
    UINT closeTradingMessage = 0;
};

// The worker thread's whole run (started by Next); the result is the last result.
DWORD WINAPI UpgradeThreadProc(void* state);

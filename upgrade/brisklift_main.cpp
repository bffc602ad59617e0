// Brisklift.exe: upgrades the client in its home folder. The client starts it as
// "brisklift <address>&zexw&<version>"; one copy runs at a time.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "upgrade/brisklift_dlg.h"
#include "upgrade/replace_engine.h"
#include "upgrade/upgrade_state.h"

// Prepares the process, runs the upgrade dialog and releases everything in turn. The mutex is
// taken first, so the recovery of an interrupted replacement cannot run in two copies at once. The
// launch line is parsed next, and an error in it ends the run before any event or window exists.
// The events made here are the ones the dialog and its worker use to wait for each other.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, kBriskliftMutexName);
    if (!mutex || ::GetLastError() == ERROR_ALREADY_EXISTS) {
        if (mutex) ::CloseHandle(mutex);
        return 0;
    }
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);

    // A replacement ended half-way by an earlier run is undone before anything else.
    char folder[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof folder, folder);
    std::string programFolder = folder;
    if (programFolder.empty() || programFolder.back() != '\\') programFolder += '\\';
    RecoverInterruptedUpgrade(programFolder);

    UpgradeState state;
    state.launch = ParseUpgradeLaunch(::GetCommandLineA());
    if (!state.launch.error.empty()) {
        ::MessageBoxA(nullptr, state.launch.error.c_str(), nullptr, MB_OK | MB_ICONSTOP);
        ::CloseHandle(mutex);
        return 0;
    }
    state.closeClientMessage = ::RegisterWindowMessageA("_CLOSECLIENT");
    state.closeTradingMessage = ::RegisterWindowMessageA("_CLOSECLIENT_WT");
    // The gate and the stop event are manual-reset and stay as set for every waiter; the other
    // three release one wait per signal.
    state.pauseGate = ::CreateEventA(nullptr, TRUE, TRUE, nullptr);
    state.answerEvent = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    state.workerEnded = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    state.listConfirmed = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    state.stopEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        // The inner block destroys the dialog object before the events its state refers to are
        // closed.
        CBriskliftDlg dialog(state);
        dialog.DoModal(instance);
    }
    for (HANDLE h : {state.pauseGate, state.answerEvent, state.workerEnded, state.listConfirmed, state.stopEvent})
        ::CloseHandle(h);
    ::WSACleanup();
    ::CloseHandle(mutex);
    return 0;
}

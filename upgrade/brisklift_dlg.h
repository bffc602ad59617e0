// The upgrade dialog: introduction, the information and list phases, the downloads and the finished
// page, driven by the worker thread's messages (upgrade/upgrade_state.h). Next starts the worker and
// confirms the list; Cancel asks, stops the worker (never while it replaces files) and ends the program.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "upgrade/upgrade_state.h"

class CBriskliftDlg {
public:
    explicit CBriskliftDlg(UpgradeState& state) : m_s(state) {}
    ~CBriskliftDlg();
    CBriskliftDlg(const CBriskliftDlg&) = delete;
    CBriskliftDlg& operator=(const CBriskliftDlg&) = delete;

    INT_PTR DoModal(HINSTANCE instance);

private:
    static INT_PTR CALLBACK DialogProc(HWND h, UINT message, WPARAM w, LPARAM l);
    INT_PTR OnMessage(UINT message, WPARAM w, LPARAM l);
    void OnInitDialog();
    void ReadFoldersAndSettings();
    void PlaceControls();
    void FillIntroduction();
    void OnNext();
    void OnRetry();
    void OnCancel();
    void StopWorker(DWORD exitCode);
    void RestartClient();
    void OnPhase(WPARAM phase);
    void OnProgress(WPARAM overall, LPARAM current);
    void OnState(WPARAM value, LPARAM target);
    void OnFinished();
    void OnPaint();
    void SetRowImage(int row, int image);

    UpgradeState& m_s;
    HWND m_hwnd = nullptr;
    HINSTANCE m_instance = nullptr;
    HIMAGELIST m_images = nullptr;
    HFONT m_boldFont = nullptr;
    HANDLE m_worker = nullptr;
    int m_nextStep = 0;
    int m_stateImage = -1;
};

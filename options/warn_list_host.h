// What the alert list windows need of the application: the hit buffers and the server alerts, the
// alert switches and options, the stock table's data, the frame's commands and views, the block
// chooser and the remote alert query. The main frame implements it; tests implement a small one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ini_document.h"
#include "options/logic/warn_list_rows.h"

class CWnd;

// Posted to an open alert list by the alert engine on a hit and by the settings sheets when they switch
// an alert kind on. wParam: the hit's sub-kind (0 for radar and server hits and for a switch); lParam 0.
// The list marks itself changed and refills on its next one-second tick.
constexpr UINT WM_ALERTHIT = 0x89;

// The options the lists read (RadarOptions offsets 44 and 80, CondAlertOptions offsets 0 and 88).
struct WarnListOptions {
    bool bigVolumeOn = true;
    bool radarPopup = true;
    bool condPopup = true;
    int radarScope = 0;
};

class IWarnListHost : public IWarnListData {
public:
    // Mode 0 the radar buffer, mode 1 the conditional buffer, oldest first.
    virtual std::vector<AlertHitRecord> Hits(int mode) = 0;
    // The alerts received from the host in this run, oldest first.
    virtual const ServerAlertRecord* ServerAlerts(int* count) = 0;
    // The host's formula table (null without one) and its count.
    virtual const ServerAlertFormula* ServerFormulas(int* count) = 0;
    virtual WarnListOptions Options() = 0;
    // Mode 0 the radar switch, mode 1 the conditional-alert switch.
    virtual bool AlertSwitch(int mode) = 0;
    virtual void SetAlertSwitch(int mode, bool on) = 0;
    virtual int PriceAlertCount() = 0;
    // Colours 0 (背景色) and 9 (图形文字) of the current scheme.
    virtual COLORREF ListBackground() = 0;
    virtual COLORREF ListText() = 0;

    virtual HWND MainWindow() = 0;
    // A command of the main frame (the settings sheets 33093, 33619, 33621).
    virtual void RunFrameCommand(UINT id) = 0;
    // The active view's window, null when there is none.
    virtual HWND ActiveViewWindow() = 0;
    // The assistant pane's window (the quick-trade messages), null when there is none.
    virtual HWND AssistWindow() = 0;
    // Shows the analysis view with chart period code `periodCode` unless the active view already is a
    // composite view of that period.
    virtual void ShowAnalysisPeriod(int periodCode) = 0;
    // The stock in the current view.
    virtual void ShowStock(int stockIndex) = 0;
    // The block chooser: the chosen user block, or -3 when none was chosen.
    virtual int ChooseBlock(CWnd* parent) = 0;
    // Empties the block after asking the user; false leaves it as it was.
    virtual bool ClearUserBlock(int block) = 0;
    virtual void SaveStocksToBlock(int block, const std::vector<int>& stocks) = 0;
    // Runs the remote alert query modally over `parent`.
    virtual void RunRemoteQuery(CWnd* parent) = 0;
    // Shows a message box; returns its answer.
    virtual int ShowMessage(HWND owner, const char* text, UINT type) = 0;
    // The list asks to be destroyed and deleted (the frame's UM_CLOSE_TOOLWINDOW, posted).
    virtual void CloseListWindow(CWnd* window) = 0;
    // "user.ini" as the application holds it (and writes it back at exit): the lists keep their places there.
    virtual CIniDocument& UserIni() = 0;

    // The remote alert query's page request (4103) tagged with the request id and the purpose 171:
    // dates as yyyymmdd, the sequence id to start from. False when it could not be sent.
    virtual bool RequestServerAlerts(uint16_t requestId, int from, int to, int32_t start) = 0;
    // The client's date as yyyymmdd.
    virtual int TodayDate() = 0;
};

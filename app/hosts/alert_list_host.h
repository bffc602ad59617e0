// The frame's side of the alert list windows: it implements what the lists need of the application
// (IWarnListHost), opens them into the frame's tool-window slots (one per slot), tells an open list of
// a new hit or pops one up (IAlertHitSink), and routes the remote alert query's host answers.
#pragma once

#include <memory>

#include "app/hosts/radar_watch.h"
#include "options/warn_list_host.h"

class IFrameServices;
struct HostAnswer;
class CRemoteWarnQueryDlg;
class CWarnGPDlg;

class CAlertListHost : public IWarnListHost, public IAlertHitSink {
public:
    explicit CAlertListHost(IFrameServices& frame);
    ~CAlertListHost() override;

    // Opens the list of a slot (TW_RADAR_LIST, TW_CONDITION_LIST, TW_SERVER_LIST, TW_SERVER_SELF_LIST)
    // or restores it when it is minimised; null when it cannot be made.
    CWarnGPDlg* OpenList(int slot);
    CWarnGPDlg* List(int slot) const;
    // A batch of server alerts with at least one of an enabled formula arrived: both server lists are
    // told; with the pop-up option the frame runs 33620.
    void OnServerAlerts(bool popup);
    // A settings sheet or a switch command turned an alert kind on or off (mode 0 radar, 1 conditional):
    // an open list of that kind shows it after its next refill.
    void SwitchChanged(int mode);
    // The colours changed: every open list refills and repaints in them.
    void ColoursChanged();

    // IAlertHitSink
    void OnAlertHit(int kind, int subKind) override;

    // IWarnListData
    bool StockAt(int index, WarnStock* out) override;
    int StockIndexOf(const char* code6, int market) override;
    std::string ConditionText(int formulaNumber) override;
    // IWarnListHost
    std::vector<AlertHitRecord> Hits(int mode) override;
    const ServerAlertRecord* ServerAlerts(int* count) override;
    const ServerAlertFormula* ServerFormulas(int* count) override;
    WarnListOptions Options() override;
    bool AlertSwitch(int mode) override;
    void SetAlertSwitch(int mode, bool on) override;
    int PriceAlertCount() override;
    COLORREF ListBackground() override;
    COLORREF ListText() override;
    HWND MainWindow() override;
    void RunFrameCommand(UINT id) override;
    HWND ActiveViewWindow() override;
    HWND AssistWindow() override;
    void ShowAnalysisPeriod(int periodCode) override;
    void ShowStock(int stockIndex) override;
    int ChooseBlock(CWnd* parent) override;
    bool ClearUserBlock(int block) override;
    void SaveStocksToBlock(int block, const std::vector<int>& stocks) override;
    void RunRemoteQuery(CWnd* parent) override;
    int ShowMessage(HWND owner, const char* text, UINT type) override;
    void CloseListWindow(CWnd* window) override;
    CIniDocument& UserIni() override;
    bool RequestServerAlerts(uint16_t requestId, int from, int to, int32_t start) override;
    int TodayDate() override;

private:
    // An open list of the slot learns of new hits (WM_ALERTHIT with the sub-kind); false when none is open.
    bool Tell(int slot, int subKind = 0) const;

    IFrameServices& m_frame;
};

// Posted to the active custom-layout view on a radar hit: its radar and server-alert units redraw.
constexpr UINT_PTR ALERT_REFRESH_TIMER = 0x5555;

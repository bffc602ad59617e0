// The shell the client reports to until its main frame takes over (placeholder: the main frame
// implements IShellHost when it lands). Messages and questions go to message boxes; there are no
// views to hand anything to and no answers to take, so each such call answers "none".
#pragma once

#include <windows.h>

#include "core/shell_host.h"
#include "net/host_codec.h"

class CStartupShell : public IShellHost, public IHostCodecShell {
public:
    int ShowMessage(HWND owner, const char* text, const char* caption, unsigned flags) override
    {
        return ::MessageBoxA(owner, text, caption, flags);
    }
    int GetActiveStockIndex() override { return -1; }
    int ShowCodeInActiveView(const char*) override { return 0; }
    bool GetGridSortRequest(GridSortRequest*) override { return false; }
    void OpenComView(const ComViewRequest&) override {}
    bool ChangeStockInLayoutView(int) override { return false; }
    int RunStockBlocksDialog(const char*, int) override { return IDCANCEL; }
    int RunAddToBlockDialog(const char*, int) override { return IDCANCEL; }
    void ShowBlockInGrid(int) override {}
    void SelfSelectChanged() override {}
    void NotifyTabsChanged() override {}
    int AskDownloadData(HWND, const char*) override { return 0; }
    bool AutoDownloadAllowed() override { return false; }
    int GetRequiredDate() override { return 0; }
    bool LoginConnecting() override { return false; }
    bool PreOpenTime() override { return false; }
    void InfoDisconnect() override {}
    bool MainFrameVisible() override { return false; }
    void ShowWaitDialog(const char*, int) override {}
    bool DownloadRunning() override { return false; }
    void ClearDownloadRunning() override {}
    bool DownloadStoring() override { return false; }
    bool UseAutoConnect() override { return useAutoConnect; }
    void SetUseAutoConnect(bool on) override { useAutoConnect = on; }
    bool AskReconnect(const char*, const char*, bool*) override { return false; }
    void CancelPopups() override {}
    void ResetReconnectCounter() override {}
    void SetReconnectAsked() override {}
    void RunConnectCommand() override {}
    bool TakesAnswers() override { return false; }
    void DeliverAnswer(int) override {}
    void DeliverHostError(int, const char*) override {}

    // IHostCodecShell
    void ShowMessage(const char* text) override { ::MessageBoxA(nullptr, text, "", MB_OK | MB_ICONSTOP); }
    bool WritePendingUpgrade(const PendingUpgradeRecord&) override { return false; }
    void ShowHostPage(const char*) override {}
    bool InfoLengthSettingOn() override { return false; }
    void SetReportPeriod(int) override {}

    bool useAutoConnect = true;
};

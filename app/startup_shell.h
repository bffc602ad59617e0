// The shell the client reports to until its main frame takes over, and again from the frame's close
// on. Messages and questions go to message boxes; the main frame hands it the view hand-offs of views
// this client does not open yet, so each such call answers "none".
#pragma once

#include <windows.h>

#include "app/upgrade_prompt.h"
#include "core/logic/app_state.h"
#include "net/host_links.h"
#include "net/logic/host_codec.h"
#include "core/console_shell.h"

class CStartupShell : public ConsoleShell, public IHostCodecShell {
public:
    // The answers go to the links' answer window.
    explicit CStartupShell(CHostLinks& links) : ConsoleShell("ZexW"), m_links(links) {}
    int ShowMessage(HWND owner, const char* text, const char* caption, unsigned flags) override
    {
        return ::MessageBoxA(owner, text, caption, flags);
    }
    // The market session keeps this shell for the whole run, so the views that ask it for other views and
    // windows (the charts' block dialogs, a layout opening the composite view) reach the main frame through
    // it while the frame is the process's shell; before and after, there are no views to reach.
    int GetActiveStockIndex() override { return Live() ? Live()->GetActiveStockIndex() : -1; }
    int ShowCodeInActiveView(const char* code) override { return Live() ? Live()->ShowCodeInActiveView(code) : 0; }
    bool GetGridSortRequest(GridSortRequest* out) override { return Live() && Live()->GetGridSortRequest(out); }
    void OpenComView(const ComViewRequest& request) override
    {
        if (Live()) Live()->OpenComView(request);
    }
    bool ChangeStockInLayoutView(int stock) override { return Live() && Live()->ChangeStockInLayoutView(stock); }
    int RunStockBlocksDialog(const char* code, int market) override
    {
        return Live() ? Live()->RunStockBlocksDialog(code, market) : IDCANCEL;
    }
    int RunAddToBlockDialog(const char* code, int market) override
    {
        return Live() ? Live()->RunAddToBlockDialog(code, market) : IDCANCEL;
    }
    int RunAddStocksToBlockDialog(const short* stocks, int count) override
    {
        return Live() ? Live()->RunAddStocksToBlockDialog(stocks, count) : IDCANCEL;
    }
    void ShowBlockInGrid(int block) override
    {
        if (Live()) Live()->ShowBlockInGrid(block);
    }
    void SelfSelectChanged() override
    {
        if (Live()) Live()->SelfSelectChanged();
    }
    void NotifyTabsChanged() override
    {
        if (Live()) Live()->NotifyTabsChanged();
    }
    bool UseAutoConnect() override { return useAutoConnect; }
    void SetUseAutoConnect(bool on) override { useAutoConnect = on; }
    // The host connections report to this shell for the whole run: their answers and refusals go to
    // the answer window of the moment (the login dialog while it runs), and the login's connect
    // sequence is what LoginConnecting tells (app/startup_shell.cpp).
    bool LoginConnecting() override;
    bool TakesAnswers() override;
    void DeliverAnswer(const HostAnswer& answer) override;
    void DeliverHostError(int kind, const char* text) override;

    // IHostCodecShell
    // The login answer's upgrade announcement: kept for the prompt and written to "needhoist.dat".
    bool WritePendingUpgrade(const PendingUpgradeRecord& record) override
    {
        pendingUpgrade = record;
        return ::WritePendingUpgrade(LiveState().userFolder, record);
    }
    void ShowHostPage(const char*) override {}
    bool InfoLengthSettingOn() override { return false; }
    void SetReportPeriod(int) override {}

    bool useAutoConnect = true;
    PendingUpgradeRecord pendingUpgrade = {};

private:
    // The process's shell when it is another one (the main frame), else null.
    IShellHost* Live()
    {
        IShellHost* attached = HasShell() ? &::Shell() : nullptr;
        return attached != this ? attached : nullptr;
    }
    CHostLinks& m_links;
};

// A shell for programs without windows.
#pragma once

#include <cstdio>

#include "core/shell_host.h"

// The shell of the console tools and benchmarks: messages go to the error stream under the program's
// name; there are no views, no download and no host link, so every question is answered no.
class ConsoleShell : public IShellHost {
public:
    // Only the pointer is kept, so the text must live as long as the shell does; a string literal
    // or argv[0] will do.
    explicit ConsoleShell(const char* program) : m_program(program) {}
    int ShowMessage(HWND, const char* text, const char*, unsigned) override
    {
        // Window, caption and flags are ignored, and the answer is 1 whatever buttons the flags
        // ask for, so a batch run does not stop to wait for a key.
        std::fprintf(stderr, "%s: %s\n", m_program, text);
        return 1;
    }
    int GetActiveStockIndex() override { return -1; }
    int ShowCodeInActiveView(const char*) override { return 0; }
    // The request structure is left untouched, so a caller may read it only after a true result.
    bool GetGridSortRequest(GridSortRequest*) override { return false; }
    void OpenComView(const ComViewRequest&) override {}
    bool ChangeStockInLayoutView(int) override { return false; }
    // This and the next two dialog calls return 2 at once and change no block.
    int RunStockBlocksDialog(const char*, int) override { return 2; }
    int RunAddToBlockDialog(const char*, int) override { return 2; }
    int RunAddStocksToBlockDialog(const short*, int) override { return 2; }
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
    bool UseAutoConnect() override { return false; }
    void SetUseAutoConnect(bool) override {}
    // The bool behind the pointer is not written; a caller has to set it beforehand if it reads it
    // after a false result.
    bool AskReconnect(const char*, const char*, bool*) override { return false; }
    void CancelPopups() override {}
    void ResetReconnectCounter() override {}
    void SetReconnectAsked() override {}
    void RunConnectCommand() override {}
    bool TakesAnswers() override { return false; }
    // An answer handed over here is dropped, in line with TakesAnswers returning false.
    void DeliverAnswer(const HostAnswer&) override {}
    void DeliverHostError(int, const char*) override {}

private:
    const char* m_program;
};

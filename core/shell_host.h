// What the market-data core and the host connections need of the application shell: every message
// box and question to the user, every hand-off to an open view, the decisions after a closed link and
// the delivery of host answers. The main frame implements it; tests implement it with a small host.
// Every member is pure, so a shell that leaves one out does not compile.
//
// Data code never asks the user in the middle of a batch: loaders and writers return errors, and the
// caller of a batch tells the user once through ShowMessage.
#pragma once

typedef struct HWND__* HWND;

// The sort request of a quote grid unit, as the grid defines it.
struct GridSortRequest;
struct HostAnswer;

// What the composite chart view is handed: a stock, a command or both, and the list it came from.
struct ComViewRequest {
    int kind = 0;
    const char* code = nullptr;
    int market = 0;
    int command = 0;
    const short* stocks = nullptr;
    int stockCount = 0;
    int position = 0;
    const char* caption = nullptr;
};

class IShellHost {
public:
    // --- The user ---
    // A message box; the button pressed (1 OK, 2 Cancel, 6 Yes, 7 No).
    virtual int ShowMessage(HWND owner, const char* text, const char* caption, unsigned flags) = 0;

    // --- Open views ---
    // Stock index shown by the active view; -1 for views that show none.
    virtual int GetActiveStockIndex() = 0;
    // A typed code for the active quote grid, composite chart or report view; its answer, else 0.
    virtual int ShowCodeInActiveView(const char* code) = 0;
    // The sort request of the last open quote grid view; false when there is none.
    virtual bool GetGridSortRequest(GridSortRequest* out) = 0;
    // Opens or activates the composite chart view and hands it the request.
    virtual void OpenComView(const ComViewRequest& request) = 0;
    // The active custom layout view shows this stock in its single-stock unit; false when the active
    // view is no such view.
    virtual bool ChangeStockInLayoutView(int stockIndex) = 0;
    // The block dialogs; each returns the button that closed it (1 OK).
    virtual int RunStockBlocksDialog(const char* code, int market) = 0;
    virtual int RunAddToBlockDialog(const char* code, int market) = 0;
    // The block chooser adding these stocks (stock indices) to the block the user picks; 1 on OK.
    virtual int RunAddStocksToBlockDialog(const short* stocks, int count) = 0;
    // Message 9001 to the open "Grid" view with the list in the grid's numbering (-2 the self-selected
    // stocks, -1 the condition stocks, 0 and up the user blocks: a block number less 2); the focus back
    // to the main window.
    virtual void ShowBlockInGrid(int list) = 0;
    // Block 0 changed and SelfSelectKeys was re-read: the main frame re-reads the self-selected list.
    virtual void SelfSelectChanged() = 0;
    // Message 6041 (0, 0) to every open quote grid view and custom layout view.
    virtual void NotifyTabsChanged() = 0;

    // --- The after-hours download, as the local-data check needs it ---
    // Asks the question and, on yes, runs the download; 1 when it ran.
    virtual int AskDownloadData(HWND owner, const char* question) = 0;
    virtual bool AutoDownloadAllowed() = 0;
    // The last trading date (yyyymmdd); 0 when the shell does not know it (the data date counts then).
    virtual int GetRequiredDate() = 0;

    // --- A quote link the host closed ---
    virtual bool LoginConnecting() = 0;  // the login dialog's connect sequence runs
    virtual bool PreOpenTime() = 0;      // host time strictly between 08:50 and 09:20 (IsHostPreOpenTime)
    virtual void InfoDisconnect() = 0;   // clear the information library's online state
    virtual bool MainFrameVisible() = 0;
    virtual void ShowWaitDialog(const char* text, int seconds) = 0;
    virtual bool DownloadRunning() = 0;
    virtual void ClearDownloadRunning() = 0;
    virtual bool DownloadStoring() = 0;  // the after-hours download is storing an answer
    virtual bool UseAutoConnect() = 0;
    virtual void SetUseAutoConnect(bool on) = 0;
    // The reconnect prompt: true on OK; *check holds the check box (preset on entry).
    virtual bool AskReconnect(const char* text, const char* checkText, bool* check) = 0;
    virtual void CancelPopups() = 0;  // the main window's topmost popup and one owned dialog
    virtual void ResetReconnectCounter() = 0;
    virtual void SetReconnectAsked() = 0;
    // Runs the main frame's command that logs in to the quote host again ("连接行情主站").
    virtual void RunConnectCommand() = 0;

    // --- Host answers, called on a connection's receive thread ---
    // Whether anyone takes answers now; answers that nobody takes are dropped.
    virtual bool TakesAnswers() = 0;
    // A complete answer; returns once it has been handled on the GUI thread (the answer's body is
    // valid until then).
    virtual void DeliverAnswer(const HostAnswer& answer) = 0;
    // The host's refusal text, instead of an answer.
    virtual void DeliverHostError(int kind, const char* text) = 0;

protected:
    ~IShellHost() = default;
};

// The shell of the process. The market session attaches it (core/market_session.h); code that needs
// the shell while none is attached stops the program with a message that says so, instead of doing
// nothing.
IShellHost& Shell();
bool HasShell();
// Returns the previous host.
IShellHost* AttachShellHost(IShellHost* host);

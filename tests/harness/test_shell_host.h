// The shell of the test programs: a small IShellHost whose answers a test sets through its public
// members. What a test leaves unset answers "no" or "none" and does nothing, which is what a shell
// without the windows in question would do. Every test program that links the market data attaches
// TheTestShell at start-up; ShellAnswers puts the answers back to these defaults when it goes.
// TheTestSession is the program's market session on that shell, built before any test runs: the run's
// state (LiveState()) and the stock table a test reaches without a session of its own are its. A test
// that builds its own session on TheTestShell reads and fills that one until it goes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/market_session.h"
#include "core/shell_host.h"
#include "net/host_answer.h"

struct ShownMessage {
    std::string text;
    unsigned flags;
};

class TestShellHost : public IShellHost {
public:
    // --- What the test sets ---
    std::function<int(HWND owner, const char* text, const char* caption, unsigned flags)> message;
    std::function<int()> activeStockIndex;
    std::function<int(const char*)> showCodeInActiveView;
    std::function<bool(GridSortRequest*)> gridSortRequest;
    std::function<void(const ComViewRequest&)> openComView;
    std::function<bool(int)> changeStockInLayoutView;
    std::function<int(const char*, int)> stockBlocksDialog;
    std::function<int(const char*, int)> addToBlockDialog;
    std::function<int(const short*, int)> addStocksToBlockDialog;
    std::function<void(int)> showBlockInGrid;
    std::function<void()> selfSelectChanged;
    std::function<void()> tabsChanged;
    std::function<int(HWND, const char*)> askDownloadData;
    std::function<bool()> autoDownloadAllowed;
    std::function<int()> requiredDate;
    std::function<bool()> loginConnecting, preOpenTime, mainFrameVisible, downloadRunning, downloadStoring,
        useAutoConnect;
    std::function<void()> infoDisconnect, clearDownloadRunning, cancelPopups, resetReconnectCounter, setReconnectAsked,
        connectCommand;
    std::function<void(const char*, int)> waitDialog;
    std::function<void(bool)> setUseAutoConnect;
    std::function<bool(const char*, const char*, bool*)> askReconnect;
    // Answers go to this window as UM_SERVER_ANSWER / UM_DS_ERROR (values of net/host_connection.h),
    // sent like the main frame's receive path does.
    HWND answerWindow = nullptr;
    UINT answerMessage = 0;
    UINT hostErrorMessage = 0;

    void Reset() { *this = TestShellHost(); }

    // --- IShellHost ---
    int ShowMessage(HWND owner, const char* text, const char* caption, unsigned flags) override
    {
        return message ? message(owner, text, caption, flags) : 1;
    }
    int GetActiveStockIndex() override { return activeStockIndex ? activeStockIndex() : -1; }
    int ShowCodeInActiveView(const char* code) override
    {
        return showCodeInActiveView ? showCodeInActiveView(code) : 0;
    }
    bool GetGridSortRequest(GridSortRequest* out) override { return gridSortRequest && gridSortRequest(out); }
    void OpenComView(const ComViewRequest& request) override
    {
        if (openComView) openComView(request);
    }
    bool ChangeStockInLayoutView(int stockIndex) override
    {
        return changeStockInLayoutView && changeStockInLayoutView(stockIndex);
    }
    int RunStockBlocksDialog(const char* code, int market) override
    {
        return stockBlocksDialog ? stockBlocksDialog(code, market) : 2;
    }
    int RunAddToBlockDialog(const char* code, int market) override
    {
        return addToBlockDialog ? addToBlockDialog(code, market) : 2;
    }
    int RunAddStocksToBlockDialog(const short* stocks, int count) override
    {
        return addStocksToBlockDialog ? addStocksToBlockDialog(stocks, count) : 2;
    }
    void ShowBlockInGrid(int list) override
    {
        if (showBlockInGrid) showBlockInGrid(list);
    }
    void SelfSelectChanged() override
    {
        if (selfSelectChanged) selfSelectChanged();
    }
    void NotifyTabsChanged() override
    {
        if (tabsChanged) tabsChanged();
    }
    int AskDownloadData(HWND owner, const char* question) override
    {
        return askDownloadData ? askDownloadData(owner, question) : 0;
    }
    bool AutoDownloadAllowed() override { return autoDownloadAllowed && autoDownloadAllowed(); }
    int GetRequiredDate() override { return requiredDate ? requiredDate() : 0; }
    bool LoginConnecting() override { return loginConnecting && loginConnecting(); }
    bool PreOpenTime() override { return preOpenTime && preOpenTime(); }
    void InfoDisconnect() override { Call(infoDisconnect); }
    bool MainFrameVisible() override { return mainFrameVisible && mainFrameVisible(); }
    void ShowWaitDialog(const char* text, int seconds) override
    {
        if (waitDialog) waitDialog(text, seconds);
    }
    bool DownloadRunning() override { return downloadRunning && downloadRunning(); }
    void ClearDownloadRunning() override { Call(clearDownloadRunning); }
    bool DownloadStoring() override { return downloadStoring && downloadStoring(); }
    bool UseAutoConnect() override { return useAutoConnect && useAutoConnect(); }
    void SetUseAutoConnect(bool on) override
    {
        if (setUseAutoConnect) setUseAutoConnect(on);
    }
    bool AskReconnect(const char* text, const char* checkText, bool* check) override
    {
        return askReconnect && askReconnect(text, checkText, check);
    }
    void CancelPopups() override { Call(cancelPopups); }
    void ResetReconnectCounter() override { Call(resetReconnectCounter); }
    void SetReconnectAsked() override { Call(setReconnectAsked); }
    void RunConnectCommand() override { Call(connectCommand); }
    bool TakesAnswers() override { return answerWindow != nullptr; }
    // The answer goes as the shells send it: wParam its kind, lParam the answer itself.
    void DeliverAnswer(const HostAnswer& answer) override
    {
        SendMessageA(answerWindow, answerMessage, static_cast<WPARAM>(answer.kind), reinterpret_cast<LPARAM>(&answer));
    }
    void DeliverHostError(int, const char* text) override
    {
        SendMessageA(answerWindow, hostErrorMessage, 0, reinterpret_cast<LPARAM>(text));
    }

private:
    static void Call(const std::function<void()>& f)
    {
        if (f) f();
    }
};

// The one test shell of the program, attached before any test runs.
inline TestShellHost TheTestShell;
inline const bool TheTestShellAttached = (AttachShellHost(&TheTestShell), true);
inline CMarketSession TheTestSession{TheTestShell};

// Gives the test shell's answers back as they were when the guard was made.
class ShellAnswers {
public:
    ShellAnswers() : m_saved(TheTestShell) {}
    ~ShellAnswers() { TheTestShell = m_saved; }
    ShellAnswers(const ShellAnswers&) = delete;
    ShellAnswers& operator=(const ShellAnswers&) = delete;
    TestShellHost& operator*() const { return TheTestShell; }
    TestShellHost* operator->() const { return &TheTestShell; }

private:
    TestShellHost m_saved;
};

// Records every message box the shell is asked to show and answers with a chosen button.
class MessageRecorder {
public:
    MessageRecorder()
    {
        TheTestShell.message = [this](HWND, const char* text, const char*, unsigned flags) {
            m_shown.push_back({text ? text : "", flags});
            return m_answer;
        };
    }
    const std::vector<ShownMessage>& Shown() const { return m_shown; }
    std::string Last() const { return m_shown.empty() ? std::string() : m_shown.back().text; }
    void Answer(int button) { m_answer = button; }

private:
    ShellAnswers m_restore;
    std::vector<ShownMessage> m_shown;
    int m_answer = 1;
};

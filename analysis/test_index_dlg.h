// CTestIndexDlg (dialog 493, "探索最佳指标"): for the stock of the active view, the best parameters of each
// ticked trading system under the basket model and one of the eight targets. Modeless, one at a time, owned
// by the main frame like the parameter test dialog; the combinations run on all cores (COptimiserRun) while
// the dialog's timer watches them (analysis/run_watch.h) and "中止测试" stops them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "analysis/logic/backtest_run.h"
#include "analysis/run_watch.h"
#include "framework/framework.h"
#include "libs/ZCalc/calc_interface.h"

class CMarketSession;

class IOptimiserHost {
public:
    // The stock of the active view, -1 when there is none.
    virtual int CurrentStock() = 0;
    virtual bool LocalDataReady(CWnd* parent, bool minute) = 0;
    virtual void Closed(CWnd* dialog) = 0;

protected:
    ~IOptimiserHost() = default;
};

// Column 1 of a ticked system whose parameter grid passes the combination limit: it is not tested.
constexpr char kOptimiserTooManyText[] = "组合过多";

class CTestIndexDlg : public CDialog {
public:
    CTestIndexDlg(IOptimiserHost& host, CMarketSession& session, CWnd* parent = nullptr);
    ~CTestIndexDlg() override;

    bool Open(CWnd* parent);
    void SetEngine(CalcInterface* calc) { m_calc = calc; }
    void SetThreads(int threads) { m_threads = threads; }

    void SetChecked(int row, bool on);
    void ToggleSelectAll();
    // Starts the test of the ticked systems; false when a check refused it. The run goes on after the call
    // (Running()); the rows and the message come at its end.
    bool Run();

    int Stock() const { return m_stock; }
    int RowCount() const;
    std::string CellText(int row, int column) const;
    std::string Message() const;
    std::string ItemText(int id) const;
    bool Running() const { return m_running; }
    // Whether the last run that ended went to its end (false after a stop, and before the first run).
    bool LastRunFinished() const { return m_lastRunFinished; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override { Run(); }
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The window goes: a run under way is stopped.
    void OnDestroy();
    // The end of a run: the rows of the systems evaluated whole (none without bars), the count done and the
    // message (tooMany: the ticked systems left out for their combinations).
    struct OptimiserWork;
    void EndRun(const COptimiserRun& run, const std::vector<int>& rows, size_t tooMany, bool haveBars);
    void SetMessage(const char* text, COLORREF color);
    void SetRowText(int row, int column, const std::string& text);
    void SetRunning(bool running);
    void UpdateRangeControls();
    int Date(const CDateTimeCtrl& picker) const;

    IOptimiserHost& m_host;
    CMarketSession& m_session;
    CalcInterface* m_calc = nullptr;
    int m_threads = 0;
    int m_stock = -1;
    bool m_selectAll = false;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_lastRunFinished = false;
    static constexpr UINT_PTR kRunTimer = 0x5C9;
    CRunWatch m_watch{kRunTimer, 10};
    COLORREF m_messageColor = RGB(240, 0, 0);
    HBRUSH m_dialogBrush = nullptr;
    CComboBox m_periodBox;
    CComboBox m_targetBox;
    CDateTimeCtrl m_dateFrom;
    CDateTimeCtrl m_dateTo;
    CListCtrl m_list;
};

// CParamTestDlg (dialog 491): the trading-system (kind 2, "交易系统参数测试") or condition (kind 1,
// "条件选股参数测试") test over the local history of a list of stocks: the best-parameter search
// ("最佳参数测试") or the return test with typed values ("参数收益测试"), the trade details of a stock and
// the performance chart of all of them.
//
// Modeless, one of each kind, owned by the main frame: closing while idle tells the host, which destroys it.
// A run goes over the stocks on all cores (analysis/logic/backtest_run.h) while the dialog's timer watches it
// (analysis/run_watch.h) and this thread goes back to its message loop; only "中止测试" (the close button)
// acts on the dialog meanwhile. AppState::calcBusy is set during a run; a dialog destroyed during one stops it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/logic/backtest_run.h"
#include "analysis/run_watch.h"
#include "framework/framework.h"
#include "libs/ZCalc/calc_interface.h"

struct AppState;
class CMarketSession;

// The engine's per-worker context as a back-test calculation.
class CWorkerBacktestCalc : public IBacktestCalc {
public:
    explicit CWorkerBacktestCalc(CalcInterface& calc) : m_worker(calc) {}
    int Input(const CALCBAR* bars, int count, double capital) override
    {
        return m_worker.InputData(bars, count, capital);
    }
    bool Calc(int kind, int formula, const float* params, int paramCount, int lineCount, const float** lines) override
    {
        return m_worker.CalcLines(static_cast<uint8_t>(kind), formula, params, paramCount, lineCount, lines);
    }

private:
    CalcWorker m_worker;
};

// What the test windows need of the windows above them.
class IBacktestHost {
public:
    // The stock picker; true on OK with the chosen stock indices in `stocks`.
    virtual bool ChooseStocks(CWnd* parent, std::vector<int>& stocks) = 0;
    // The local data check (minute data when minute is set); false when the user declined.
    virtual bool LocalDataReady(CWnd* parent, bool minute) = 0;
    // The performance chart over the build's records (modal).
    virtual void ShowPerformance(CWnd* parent, const std::vector<BacktestRecord>& records) = 0;
    // The window closes: the frame destroys it later.
    virtual void Closed(CWnd* dialog) = 0;

protected:
    ~IBacktestHost() = default;
};

// At the end of a run in a test window: a press of button 2 ("中止测试") still held within the dialog is let
// go, so that its release does not click "关闭" and close the window the press meant to keep.
void ReleaseRunPress(HWND dialog);

// A day of the test windows' date pickers, `days` before the market's day: the data date of the stock
// table (the last day the local bars can hold), else the session's today, else the local clock's. The
// default test period is the year before it, so that a test run at once finds the market's bars.
SYSTEMTIME BacktestDayBefore(const AppState& state, int days);

constexpr int kBacktestMaxStocks = 6000;
constexpr int kReturnSwitches = 13;

class CParamTestDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CParamTestDlg(IBacktestHost& host, CMarketSession& session, int kind, CWnd* parent = nullptr);
    ~CParamTestDlg() override;

    bool Open(CWnd* parent);
    void SetEngine(CalcInterface* calc) { m_calc = calc; }
    void SetThreads(int threads) { m_threads = threads; }

    // The commands as their buttons run them.
    void AddStocks(const std::vector<int>& stocks);  // refuses the stocks past 6,000 with a message
    void DeleteSelected();
    void DeleteAll();
    void SetPurpose(int purpose);  // 0 search, 1 return test
    void ToggleSwitch(int sw);
    // Starts the test of the listed stocks; false when a check refused it. The run goes on after the call
    // (Running()): the rows fill as the stocks are merged, the message and the average row come at its end.
    bool Run();
    void ShowDetails();
    // Starts the performance chart's build over the listed stocks (the return test's values), unless a check
    // refuses it; at its end the host shows the chart.
    void BuildChart();
    void SortByColumn(int column);
    void EditFormula();

    int Kind() const { return m_kind; }
    bool Running() const { return m_running; }
    bool Idle() const { return m_idle; }
    // Whether the last run or chart build that ended went to its end (false after a stop, and before the first).
    bool LastRunFinished() const { return m_lastRunFinished; }
    const std::vector<int>& Stocks() const { return m_stocks; }
    // The cell texts of the result list.
    std::string CellText(int row, int column) const;
    int RowCount() const;
    std::string Message() const;
    // The last details window (null before the first) and the last chart build's records.
    CWnd* LastDetails() const { return m_lastDetails; }
    const std::vector<BacktestRecord>& DetailRecords() const { return m_details; }
    const std::vector<BacktestRecord>& ChartRecords() const { return m_chart; }
    bool m_switches[kReturnSwitches];

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override { Run(); }
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnFormulaChanged();
    void OnAdd();
    void ShowUsage();
    void ShowColumnMenu();

    CalcInterface* Engine() const;
    int Formula() const;
    int PeriodPosition() const;
    int Target() const;
    tag_INDEXINFO* Record() const;
    void ShowParams();
    void RebuildColumns();
    void RebuildRows();
    void SetCell(int row, int column, const std::string& text);
    void SetMessage(const char* text, COLORREF color);
    std::string StockName(int stock) const;
    float StockFee(int stock) const;
    void SetInputs(bool running);
    void UpdateButtons();
    void ReadTypedParams(float* values) const;
    int Date(const CDateTimeCtrl& picker) const;
    bool PrepareSpec(BacktestSpec& spec, bool search);
    // The sums of the return test's shown columns over the rows with values, for "综合平均".
    struct RowSums {
        std::vector<double> column = std::vector<double>(kReturnSwitches, 0.0);
        int valued = 0;
    };
    void FillResultRow(int row, const BacktestStockResult& result, const BacktestSpec& spec, bool search,
                       RowSums& sums);
    // The end of a test run: the best combination's message, or the return test's average row and message.
    void EndRun(const CBacktestRun& run, const BacktestSpec& spec, bool search, const RowSums& sums, bool finished);
    // What a run's workers read, the run and the parameters it keeps for the formula (defined in the .cpp).
    struct BacktestWork;
    // Watches a started run with the progress bar over its total in steps of `step`: `merged` (may be empty)
    // is told the count of stocks merged so far on every turn and once more at the end; then done(finished),
    // after a stop with the progress at 0 and "测试中断!".
    void Watch(std::unique_ptr<BacktestWork> work, int step, std::function<void(int merged)> merged,
               std::function<void(bool finished)> done);

    IBacktestHost& m_host;
    CMarketSession& m_session;
    int m_kind;
    CalcInterface* m_calc = nullptr;
    int m_threads = 0;
    std::vector<int> m_stocks;
    int m_purpose = 1;
    bool m_running = false;
    bool m_idle = true;
    bool m_stopAsked = false;
    bool m_lastRunFinished = false;
    static constexpr UINT_PTR kRunTimer = 0x5C8;
    CRunWatch m_watch{kRunTimer, 10};
    int m_lastPeriod = 5;
    int m_columnCount = 0;
    bool m_hasAverageRow = false;
    std::vector<BacktestRecord> m_details;
    std::vector<BacktestRecord> m_chart;
    CWnd* m_lastDetails = nullptr;
    COLORREF m_messageColor = RGB(240, 0, 0);
    HBRUSH m_dialogBrush = nullptr;
    CComboBox m_formulaBox;
    CComboBox m_periodBox;
    CComboBox m_targetBox;
    CDateTimeCtrl m_dateFrom;
    CDateTimeCtrl m_dateTo;
    CListCtrl m_list;
    CProgressCtrl m_progress;
};

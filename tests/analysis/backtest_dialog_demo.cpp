// backtest_dialog_demo [test|chart|optimiser]: the back-test windows over the fixture market for a look at the
// screen: the trading-system test after a return test of "MA交易系统" over twelve stocks with the details of
// the first stock that traded, the performance chart of the same build, or the optimiser after its run.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/param_test_dlg.h"
#include "analysis/perf_chart_dlg.h"
#include "analysis/test_index_dlg.h"
#include "core/logic/app_state.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "res/analysis_backtest_res.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Builds a throwaway market in a temp folder, loads a session from it and drives one back-test
// dialog as a user would, then leaves the window open. DemoHost answers the dialogs' requests with
// fixed replies and keeps the performance records they hand over, which the chart branch later
// copies into its own window. WinMain sets up session, formulas and outside data before it creates
// a dialog that uses them. Closing the dialog reaches Closed, whose quit message ends the last
// loop and lets the clean-up run.
class DemoHost : public IBacktestHost, public IOptimiserHost {
public:
    bool ChooseStocks(CWnd*, std::vector<int>&) override { return false; }
    bool LocalDataReady(CWnd*, bool) override { return true; }
    void ShowPerformance(CWnd*, const std::vector<BacktestRecord>& records) override { chart = records; }
    void Closed(CWnd*) override { ::PostQuitMessage(0); }
    int CurrentStock() override { return 14; }
    std::vector<BacktestRecord> chart;
};

void SetDates(HWND dlg, int from, int to)
{
    for (int id : {IDC_BT_DATE_FROM, IDC_BT_DATE_TO}) {
        const int d = id == IDC_BT_DATE_FROM ? from : to;
        SYSTEMTIME t{};
        // The date is packed as yyyymmdd: 20230601 / 10000 gives 2023, 20230601 / 100 % 100 gives
        // 6, and 20230601 % 100 gives 1.
        t.wYear = static_cast<WORD>(d / 10000);
        t.wMonth = static_cast<WORD>(d / 100 % 100);
        t.wDay = static_cast<WORD>(d % 100);
        ::SendDlgItemMessageA(dlg, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
    }
}

// The dialog's messages until its run has ended (the run goes on under its timer).
template <class Dialog>
void WaitForRun(Dialog& dialog)
{
    MSG msg;
    // Running is asked before GetMessage, which blocks on an empty queue; the other way round, a
    // finished run could leave the loop waiting for one more message.
    while (dialog.Running() && ::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int)
{
    // The date classes must be registered before a dialog with date pickers is created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    const std::string mode = cmdLine ? cmdLine : "";
    ConsoleShell shell("backtest_dialog_demo");
    CMarketSession session(shell);
    const std::string home = fixture::MakeTempFolder("backtest_demo");
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 400;
    if (!fixture::WriteMarketFixture(home, options)) return 1;
    const std::string user = fixture::UserFolderOf(home);
    std::strncpy(session.State().userFolder, user.c_str(), sizeof session.State().userFolder - 1);
    if (!session.Load(false)) return 1;
    std::strncpy(LiveState().dataFolder, fixture::DataFolderOf(home).c_str(), sizeof LiveState().dataFolder - 1);
    LiveState().mainFrameAlive = true;
    CalcInterface calc;
    calc.Init(home.c_str(), user.c_str(), "", "");
    COfflineOutsideShell outsideShell;
    COutsideData data(*g_StockData, outsideShell);
    InstallOutsideData(&data);
    DemoHost host;
    // The number serves both as the row limit in the optimiser and as the combo position in the
    // test dialog, so both must list the trading formulas in this order.
    const int ma = calc.GetIndexNo(CALC_TRADING, "MA交易系统");

    // Locals are destroyed in reverse order, so the chart goes before the dialog that is its
    // parent, and both go before the host and calc they were given.
    std::unique_ptr<CDialog> window;
    std::unique_ptr<CPerformanceDlg> chart;
    if (mode.find("optimiser") != std::string::npos) {
        auto* optimiser = new CTestIndexDlg(host, session);
        window.reset(optimiser);
        optimiser->SetEngine(&calc);
        optimiser->Open(nullptr);
        optimiser->ShowWindow(SW_SHOW);
        // Checks the rows from 0 up to and including ma; with ma at 3, that is four rows.
        for (int r = 0; r < optimiser->RowCount(); ++r) optimiser->SetChecked(r, r <= ma);
        optimiser->Run();
    } else {
        auto* test = new CParamTestDlg(host, session, CALC_TRADING);
        window.reset(test);
        test->SetEngine(&calc);
        test->Open(nullptr);
        test->ShowWindow(SW_SHOW);
        ::SendDlgItemMessageA(test->m_hWnd, IDC_BT_FORMULA, CB_SETCURSEL, static_cast<WPARAM>(ma), 0);
        ::SendMessageA(test->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BT_FORMULA, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(test->m_hWnd, IDC_BT_FORMULA)));
        SetDates(test->m_hWnd, 20230601, 20240607);
        std::vector<int> stocks;
        // Takes every seventh stock: 0, 7, 14 and so on up to 77.
        for (int i = 0; i < 12; ++i) stocks.push_back(i * 7);
        test->AddStocks(stocks);
        test->Run();
        WaitForRun(*test);
        // The optimiser was looked for first, so it wins if both words are given; an empty or
        // unknown argument ends in the details branch.
        if (mode.find("chart") != std::string::npos) {
            test->BuildChart();
            WaitForRun(*test);
            chart = std::make_unique<CPerformanceDlg>(session.StockData(), test);
            // The records are set before Create, because the dialog's initialisation already runs
            // inside that call.
            chart->m_list = host.chart;
            chart->Create(IDD_BT_PERFORMANCE, test);
            chart->ShowWindow(SW_SHOW);
            ::SendMessageA(chart->Chart()->m_hWnd, WM_KEYDOWN, VK_END, 0);
        } else {
            for (int r = 0; r < test->RowCount(); ++r) {
                // Rows showing dashes in column 1 are passed over, and the break below stops after
                // the first other row.
                if (test->CellText(r, 1) == "----") continue;
                LVITEMA state{};
                // Only the bits in stateMask are changed, so without it the selection would not be
                // set; ShowDetails takes no row itself.
                state.stateMask = LVIS_SELECTED;
                state.state = LVIS_SELECTED;
                ::SendDlgItemMessageA(test->m_hWnd, IDC_BT_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(r),
                                      reinterpret_cast<LPARAM>(&state));
                test->ShowDetails();
                if (CWnd* details = test->LastDetails())
                    ::SetWindowPos(details->m_hWnd, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
                break;
            }
        }
    }
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // The installed pointer refers to a local object, so it is withdrawn before that object is
    // destroyed.
    InstallOutsideData(nullptr);
    fixture::RemoveFolder(home);
    return 0;
}

// The frame's tool, data, alert-setting and quick-trade commands, with their enabling rules, and the
// modeless tool windows of the screening, test, popularity and share-reform commands.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/condition_select_dlg.h"
#include "analysis/param_test_dlg.h"
#include "analysis/perf_chart_dlg.h"
#include "analysis/profit_detail_dlg.h"
#include "analysis/gann_square_dlg.h"
#include "analysis/sel_scheme_dlg.h"
#include "analysis/test_index_dlg.h"
#include "app/hosts/block_windows.h"
#include "app/frame/logic/frame_command_rules.h"
#include "app/frame/frame_commands.h"
#include "base/ini_document.h"
#include "base/text_helpers.h"
#include "app/frame/main_frame.h"
#include "app/hosts/rating_host.h"
#include "app/hosts/reform_host.h"
#include "app/hosts/radar_watch.h"
#include "app/hosts/report_host.h"
#include "app/hosts/screening_select_windows.h"
#include "app/hosts/tool_dialogs_host.h"
#include "app/frame/view_templates.h"
#include "app/trading_dlg.h"
#include "app/view_helpers.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/ext_market.h"
#include "core/key_wizard.h"
#include "core/local_data_check.h"
#include "core/market_helpers.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "libs/zedozo/zedozo.h"
#include "core/outside_libraries.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "net/connect_cfg.h"
#include "options/change_range_dlg.h"
#include "net/logic/traffic_counters.h"
#include "options/popularity_dlg.h"
#include "options/flux_dlg.h"
#include "settings/win/shell_files.h"
#include "tables/period_rank_dlg.h"
#include "tables/stock_blocks_dlg.h"
#include "ui/select_stock_dlg.h"

namespace {

// Starts a program (no argument) from its folder; false when it could not be started.
bool StartProgram(const std::string& path)
{
    // An empty path counts as not started and does not reach the shell.
    if (path.empty()) return false;
    const HINSTANCE result = ::ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute answers with a number dressed as a handle: values above 32 mean success,
    // smaller ones are error codes, such as 2 for a file not found.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// Opens one of the user's own text files with the program the system keeps for it.
void OpenUserFile(const std::string& path)
{
    ::ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// 江恩正方 from the current price of the active view's stock, or its previous close before a trade (0 without
// a stock); the unit and the direction stay for the process and go to user.ini with the other settings.
void RunGannSquare(CWnd* frame, int stockIndex, UserIniSettings& user)
{
    // Both the session and the stock may be missing. The dialog then still opens, with zero prices
    // and a flag telling GannStartValue that there is no stock.
    CMarketSession* session = TheApp().Session();
    STOCKRECORD* stock = session && stockIndex >= 0 ? session->StockData().GetStockByIndex(stockIndex) : nullptr;
    double price = 0, prevClose = 0;
    if (stock) {
        // The quote starts zeroed, so a quote that is not filled in leaves the price at 0, like a
        // stock not yet traded.
        QUOTERECORD quote = {};
        session->StockData().GetStockQuote(stock, &quote);
        price = quote.last;
        prevClose = session->StockData().GetPrevClose(stock);
    }
    CGannSquareDlg dialog(frame);
    dialog.startValue = static_cast<float>(chart_tools::GannStartValue(stock != nullptr, price, prevClose));
    dialog.unitValue = user.jiangEnStep;
    dialog.direction = chart_tools::GannDirectionOf(user.jiangEnMode);
    dialog.DoModal();
    // The values are taken back without looking at how the dialog ended, so what dialog holds
    // after a cancel is stored as well.
    user.jiangEnStep = dialog.unitValue;
    user.jiangEnMode = dialog.direction;
}

// One row ties a command id to its place in m_tools and to a window title.
struct ToolWindowCommand {
    UINT id;
    int slot;
    const char* title;
};
// OnToolWindowCommand searches this table last. Ids that one of its earlier branches handles do
// not get as far as their row here.
const ToolWindowCommand kToolWindows[] = {
    {32979, TW_BLOCK_CALC, "股票组合计算"},
    {9100, TW_PLUGIN_SELECT, "插件选股"},
    {32921, TW_FLUX, "网络流量"},
    {9002, TW_SCHEME_SELECT, "选股方案"},
    {33030, TW_CONDITION_SELECT, "条件选股"},
    {33114, TW_CUSTOM_SELECT, "定制选股"},
    {33175, TW_SMART_SELECT, "智能选股"},
    {33032, TW_CONDITION_TEST, "条件选股测试"},
    {33033, TW_SYSTEM_TEST, "交易系统测试"},
    {33034, TW_INDEX_TEST, "探索最佳指标"},
    {32160, TW_POPULARITY, "在线人气"},
    {33088, TW_REFORM, "股改收益分析"},
};

// The condition screening dialog with what it asks of the shell: the range and block dialogs, the local
// data check and the close notice to the frame.
class CShellConditionHost : public IConditionSelectHost {
public:
    // Keeps a reference to the frame, which must therefore outlive each window built on this host.
    explicit CShellConditionHost(CMainFrame& frame) : m_frame(frame) {}
    bool ChangeRange(CWnd* parent, std::vector<ScreenRange>& entries) override
    {
        return ChangeScreenRange(parent, entries);
    }
    int ChooseBlock(CWnd* parent) override { return ChooseScreenBlock(m_frame.Commands().Services(), parent); }
    bool LocalDataReady(CWnd* parent, int kind) override { return CheckLocalData(parent->m_hWnd, kind); }
    void Closed(CWnd* dialog) override
    {
        // The notice is posted, so the dialog can finish its own closing code before the frame
        // acts on it. The window handle tells the frame which tool window it was.
        m_frame.PostMessage(kUmCloseToolWindow, reinterpret_cast<WPARAM>(dialog->m_hWnd), 0);
    }
    // Asks the frame for a quote refresh, with 10 minutes as the limit, and leaves it to the frame
    // to decide.
    void RefreshQuotesIfDue() override { m_frame.RequestAutoRefresh(kScreeningRefreshMinutes); }

private:
    static constexpr int kScreeningRefreshMinutes = 10;
    CMainFrame& m_frame;
};
// Only the sizes are compared. Reordering the fields of one record would pass unnoticed, so the
// two layouts have to be changed together.
static_assert(sizeof(ScreenRange) == sizeof(RangeEntry), "the range records are the same 14 bytes");

// The dialog is its own host. The host base stands first because bases are built in the order of
// declaration: the dialog base receives a reference to it in its constructor, and it also outlives
// that base on destruction. Swapping the two would hand over a host not yet built.
class CShellConditionSelectDlg : private CShellConditionHost, public CConditionSelectDlg {
public:
    explicit CShellConditionSelectDlg(CMainFrame& frame)
        : CShellConditionHost(frame),
          CConditionSelectDlg(static_cast<IConditionSelectHost&>(*this), frame.Parts().session, &frame)
    {}
};

// Combines the same host with the scheme dialog, again with the host base first, so both screening
// windows share the range, block and data checks.
class CShellSelSchemeDlg : private CShellConditionHost, public CSelSchemeDlg {
public:
    explicit CShellSelSchemeDlg(CMainFrame& frame)
        : CShellConditionHost(frame),
          CSelSchemeDlg(static_cast<IConditionSelectHost&>(*this), frame.Parts().session, &frame)
    {}
};

// What the engine's bar provider asks of the frame. The screening runs read only bars through it; the
// outside libraries' own requests (the trading bar's text, the library quote lists) are not served here.
class CFrameOutsideShell : public IOutsideShell {
public:
    // Holds the frame as a plain CWnd and works through its handle alone.
    explicit CFrameOutsideShell(CWnd& frame) : m_frame(frame) {}
    // Tests the real window, so the answer turns false once the frame's window is destroyed, even
    // if the object still exists.
    bool HasMainFrame() override { return ::IsWindow(m_frame.m_hWnd) != FALSE; }
    bool PostToMainFrame(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        // Returns at once and reports only whether the message could be queued; SendToMainFrame,
        // in contrast, waits and returns the frame's own answer.
        return ::PostMessageA(m_frame.m_hWnd, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)) !=
               FALSE;
    }
    intptr_t SendToMainFrame(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        return ::SendMessageA(m_frame.m_hWnd, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }
    bool TradingBarMaximised() override { return false; }
    void SetPendingTradingText(const char*) override {}
    bool QuoteLinkOnline() override { return LiveState().quoteHostOnline; }
    uint16_t RequestLibraryQuotes(const uint8_t*, int) override { return 0; }

private:
    CWnd& m_frame;
};

// The parameter test dialog with what it asks of the shell: the stock picker, the local data check, the
// performance chart and the close notice to the frame.
class CShellBacktestHost : public IBacktestHost {
public:
    explicit CShellBacktestHost(CWnd& frame) : m_frame(frame) {}
    // Lets the user pick the stocks of a test. Without a session, or after a cancel, it returns
    // false and leaves the caller's list untouched.
    bool ChooseStocks(CWnd* parent, std::vector<int>& stocks) override
    {
        CMarketSession* session = TheApp().Session();
        if (!session) return false;
        CSelectGPDlg picker(session->StockData(), session->State(), TheApp().WizardSources(), parent);
        if (picker.DoModal() != IDOK) return false;
        // Only the first m_resultCount entries are the user's choice, so the copy stops there and
        // not at the end of m_results.
        stocks.assign(picker.m_results.begin(), picker.m_results.begin() + picker.m_resultCount);
        return true;
    }
    // The check takes a kind number: 1 for minute data, 0 otherwise.
    bool LocalDataReady(CWnd* parent, bool minute) override { return CheckLocalData(parent->m_hWnd, minute ? 1 : 0); }
    void ShowPerformance(CWnd* parent, const std::vector<BacktestRecord>& records) override
    {
        CPerformanceDlg chart(TheApp().Session()->StockData(), parent);
        // The records have to be in place before DoModal, which does not return until the chart is
        // closed.
        chart.m_list = records;
        chart.DoModal();
    }
    void Closed(CWnd* dialog) override
    {
        m_frame.PostMessage(kUmCloseToolWindow, reinterpret_cast<WPARAM>(dialog->m_hWnd), 0);
    }

private:
    CWnd& m_frame;
};

// One class serves both test windows; kind tells them apart. The market session is dereferenced
// during construction, so it must exist before such a window is opened.
class CShellParamTestDlg : private CShellBacktestHost, public CParamTestDlg {
public:
    CShellParamTestDlg(CWnd& frame, int kind)
        : CShellBacktestHost(frame),
          CParamTestDlg(static_cast<IBacktestHost&>(*this), *TheApp().Session(), kind, &frame)
    {}
};

// The optimiser with the stock of the active view.
class CShellOptimiserHost : public IOptimiserHost {
public:
    explicit CShellOptimiserHost(CWnd& frame) : m_frame(frame) {}
    // Asks anew at each call, so the optimiser gets the stock that is current at that moment and
    // not the one from when it was opened.
    int CurrentStock() override { return GetCurrentStockIndex(); }
    bool LocalDataReady(CWnd* parent, bool minute) override { return CheckLocalData(parent->m_hWnd, minute ? 1 : 0); }
    void Closed(CWnd* dialog) override
    {
        m_frame.PostMessage(kUmCloseToolWindow, reinterpret_cast<WPARAM>(dialog->m_hWnd), 0);
    }

private:
    CWnd& m_frame;
};

// As with the other dialogs here, the host base comes first so that it is complete when the dialog
// base takes its reference. A session must exist.
class CShellTestIndexDlg : private CShellOptimiserHost, public CTestIndexDlg {
public:
    explicit CShellTestIndexDlg(CWnd& frame)
        : CShellOptimiserHost(frame), CTestIndexDlg(static_cast<IOptimiserHost&>(*this), *TheApp().Session(), &frame)
    {}
};

// The screening and back-test windows: one of each at a time, restored when minimised.
template <class Dialog, class... Args>
void OpenScreeningWindow(CWnd*& slot, CMainFrame& frame, Args... args)
{
    // The slot is a reference into m_tools and doubles as the sign that the window is open. An
    // open window is restored if minimised and otherwise left alone; a new one can be made only
    // when the slot is null again.
    if (slot) {
        if (::IsIconic(slot->m_hWnd)) slot->ShowWindow(SW_RESTORE);
        return;
    }
    // The dialog is modeless and must live on after this function, so it is created with new. If
    // Open fails it is deleted here and the slot stays null, which lets the next command try
    // again.
    auto* dialog = new Dialog(frame, args...);
    if (!dialog->Open(&frame)) {
        delete dialog;
        return;
    }
    dialog->ShowWindow(SW_SHOW);
    slot = dialog;
}

}  // namespace

// The screening runs fetch their bars through the installed provider (COutsideData::FetchCalcBars).
void FrameCommands::InstallScreeningData()
{
    // An installed provider is left as it is, so this can be called before each screening window
    // at no cost.
    if (InstalledOutsideData()) return;
    // The shell comes first because the data object is built on a reference to it. Both are kept
    // as members, since InstallOutsideData gets only a raw pointer that has to stay valid.
    m_outsideShell = std::make_unique<CFrameOutsideShell>(m_frame);
    m_outsideData = std::make_unique<COutsideData>(m_parts.session.StockData(), *m_outsideShell);
    InstallOutsideData(m_outsideData.get());
}

// Opens the tool window of a command, or brings back the one already open. Screening and test
// windows first get their bar provider through InstallScreeningData; without it their runs would
// have nowhere to fetch bars from.
void FrameCommands::OnToolWindowCommand(UINT id)
{
    // The two tests differ only in slot and calculation kind: 33032 goes with TW_CONDITION_TEST
    // and CALC_CONDITION, 33033 with TW_SYSTEM_TEST and CALC_TRADING.
    if (id == 33032 || id == 33033) {
        InstallScreeningData();
        OpenScreeningWindow<CShellParamTestDlg>(m_tools[id == 33032 ? TW_CONDITION_TEST : TW_SYSTEM_TEST], m_frame,
                                                id == 33032 ? CALC_CONDITION : CALC_TRADING);
        return;
    }
    if (id == 33034) {
        InstallScreeningData();
        OpenScreeningWindow<CShellTestIndexDlg>(m_tools[TW_INDEX_TEST], m_frame);
        return;
    }
    if (id == 33030) {
        InstallScreeningData();
        OpenScreeningWindow<CShellConditionSelectDlg>(m_tools[TW_CONDITION_SELECT], m_frame);
        return;
    }
    if (id == 9002) {
        InstallScreeningData();
        OpenScreeningWindow<CShellSelSchemeDlg>(m_tools[TW_SCHEME_SELECT], m_frame);
        return;
    }
    // Smart, custom and plug-in screening (screening_select_windows.h).
    if (id == 33175 || id == 33114 || id == 9100) {
        const int slot = id == 33175 ? TW_SMART_SELECT : id == 33114 ? TW_CUSTOM_SELECT : TW_PLUGIN_SELECT;
        // The open window is tested before anything is created; otherwise a second one would take
        // over the slot and the first would be lost to the frame.
        if (CWnd* open = m_tools[slot]) {
            if (::IsIconic(open->m_hWnd)) open->ShowWindow(SW_RESTORE);
            return;
        }
        InstallScreeningData();
        m_tools[slot] = id == 33175   ? OpenSmartSelectWindow(Services())
                        : id == 33114 ? OpenCustomSelectWindow(Services())
                                      : OpenPluginSelectWindow(Services());
        return;
    }
    for (const ToolWindowCommand& t : kToolWindows)
        if (t.id == id) {
            // The popularity window depends on the quote host, so offline the command ends here.
            // The same condition disables it in OnUpdateToolCommand.
            if (id == 32160 && !RunState().quoteHostOnline) return;
            if (t.slot == TW_BLOCK_CALC) {
                RunBlockCalcDialog(Services(), &m_frame);
                return;
            }
            if (t.slot == TW_FLUX) {
                OpenFluxDialog();
                return;
            }
            if (t.slot == TW_POPULARITY) {
                OpenPopularityDialog();
                return;
            }
            if (t.slot == TW_REFORM) {
                OpenReformAnalyse(Services(), m_tools[TW_REFORM]);
                return;
            }
            OpenToolWindow(t.slot, t.title);
            return;
        }
}

// Runs the tool commands that do not keep a window in m_tools. Each case ends the method, and
// unknown ids are ignored.
void FrameCommands::OnToolCommand(UINT id)
{
    ShellState& state = m_parts.settings;
    switch (id) {
    case 33061: RunPeriodRankDlg(&m_frame, *m_reportHost); return;
    case 34039: RunMarkManageDialog(); return;
    case 1775: RunGannSquare(&m_frame, CurrentStockIndex(), state.user); return;
    case 33031: {
        // A screening or test run calculates with the formulas: the manager waits until it ended.
        if (RunState().calcBusy) return;
        CalcInterface* calc = GetCalcInterface();
        // The rest runs only if the manager opened and returned true. The charts are then told,
        // and the formula tree is rebuilt, so that they do not go on showing the old formulas.
        if (!calc || !calc->PopupDlg(5)) return;
        for (CView* view : ViewList().views) {
            const int c = ClassifyView(view);
            if (c == VIEW_COM || c == VIEW_COM2) SendToView(view, WM_USER + 1112, 0, 0);
        }
        m_frame.RefreshFormulaTree();
        return;
    }
    case 33042: PickStock(); return;
    case 33299: m_frame.RunConnectInfoDialog(); return;
    case 57667:
    case 32967:
        // Nothing opens without a help file or address: the user learns what was missing.
        if (!OpenHelp(ConnectCfg.helpUrl.c_str(), RunState().homeFolder))
            m_frame.ShowMessage(
                m_frame.m_hWnd,
                ("打开帮助说明书失败!\n" + GetHelpTarget(ConnectCfg.helpUrl.c_str(), RunState().homeFolder)).c_str(),
                nullptr, MB_OK | MB_ICONSTOP);
        return;
    // The id has two uses: the debug dialog in debug mode, the trade command otherwise.
    case 611:
        if (Switches().debugMode)
            OpenDebugDialog();
        else
            OnTradeCommand();
        return;
    case 624: {
        if (state.user.externZedozo) {
            // The outside personal-finance program of [OTHER] ZEDOZOPATH in the per-user user.ini; when it
            // does not start, its path is asked and written back there.
            const std::string path = state.userIni.GetString("OTHER", "ZEDOZOPATH", "*****", 256);
            std::string asked;
            // The order of the two tests matters. A program that starts ends the command at once;
            // only after a failure is the user asked, and a cancelled question leaves the setting
            // as it was.
            if (RunProgram(path, m_frame.m_hWnd, "") || !AskOutsideProgramPath("请输入理财程序的路径:", path, &asked))
                return;
            // The confirmed path is stored before it is tried, so it is remembered even if the
            // program does not start.
            state.userIni.SetString("OTHER", "ZEDOZOPATH", asked);
            CFileWriteReport report;
            report.Write(UserFile(RunState(), "user.ini"), state.userIni.Text());
            report.Report(m_frame);
            RunProgram(asked, m_frame.m_hWnd, "");
            return;
        }
        // While the library's dialog is up, this command can arrive again through the message
        // loop. The flag makes the second one return at once, and it is cleared only after
        // PopupZedozoDlg is back.
        if (m_financeBusy) return;
        m_financeBusy = true;
        if (RunState().quoteHostOnline) m_frame.RequestAutoRefresh(10);
        // The library keeps its records in the user's "zedozo" folder and values them at the client's quotes.
        SetPrivateZedozoDir(UserFile(RunState(), "zedozo\\").c_str());
        // The folder and the quote callback have to be set before the dialog opens, since it works
        // with both.
        RegisterZedozoGPInfoHq(&QuoteLookupCallback);
        PopupZedozoDlg(m_frame.m_hWnd);
        m_financeBusy = false;
        return;
    }
    case 33584: {
        const std::string news = std::string(RunState().homeFolder) + "RazarNews\\RazarNews.exe";
        if (!RunProgram(news, m_frame.m_hWnd, ""))
            m_frame.ShowMessage(m_frame.m_hWnd, ("执行即时新闻程序失败!\n" + news).c_str(), nullptr,
                                MB_OK | MB_ICONSTOP);
        return;
    }
    case 33310: {
        // The outside information program of connect.cfg [EXTERN] INFOPATH; when it does not start, its
        // path is asked and written back there (unless the settings are locked by ShareMode).
        const std::string cfg = std::string(RunState().homeFolder) + "connect.cfg";
        CIniDocument connect = ReadIniFile(cfg);
        const std::string path = connect.GetString("EXTERN", "INFOPATH", "*****", 256);
        // The configured program is tried first, also in share mode. If it fails there, the user
        // gets only a message, and connect.cfg is not touched.
        if (RunProgram(path, m_frame.m_hWnd, "")) return;
        if (state.switches.shareMode != 0) {
            m_frame.ShowMessage(m_frame.m_hWnd, "执行外挂资讯程序失败!", nullptr, MB_OK | MB_ICONSTOP);
            return;
        }
        std::string asked;
        if (!AskOutsideProgramPath("请输入外挂资讯程序的路径:", path, &asked)) return;
        // The entry is changed in the document read above, and the whole text is then written
        // back.
        connect.SetString("EXTERN", "INFOPATH", asked);
        CFileWriteReport report;
        report.Write(cfg, connect.Text());
        report.Report(m_frame);
        RunProgram(asked, m_frame.m_hWnd, "");
        return;
    }
    case 32976: {
        const std::string memo = UserFile(RunState(), "Zazuvodi.Txt");
        // OPEN_ALWAYS creates an empty memo file if there is none and leaves the contents of an
        // existing one alone. This way the text program below has a file to open.
        HANDLE file = ::CreateFileA(memo.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        // The handle is closed before the text program starts, so that it does not stand in the
        // way of that program's access. Windows ignores case in file names, so the two spellings
        // mean the same file.
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
        OpenUserFile(UserFile(RunState(), "Zazuvodi.txt"));
        return;
    }
    default: return;
    }
}

// Lets the user choose one stock and passes it on as if it had been typed into the keyboard
// wizard, so both ways end in OnKeyWizardResult.
void FrameCommands::PickStock()
{
    CStockDataMgr& table = m_parts.session.StockData();
    CSelectGPDlg picker(table, RunState(), m_parts.wizardSources, &m_frame);
    picker.m_singleSelection = 1;
    picker.m_extMarketsOn = m_parts.settings.switches.hasDS;
    // Besides the OK button, both the count and the list are tested, because the first entry is
    // read next.
    if (picker.DoModal() != IDOK || picker.m_resultCount < 1 || picker.m_results.empty()) return;
    const int index = picker.m_results[0];
    // Indexes from kKeyWizardExtStockBase upwards belong to the extended markets and need their
    // own lookup. The flag also decides the form of the prefix and the kind of result below.
    const bool extended = index >= kKeyWizardExtStockBase;
    const STOCKRECORD* stock = extended ? GetExtStockByIndex(table, index) : table.GetStockByIndex(index);
    if (!stock) return;
    // The keyboard wizard's own texts: the market digit and the code, two digits for an extended market.
    const int market = GetStockMarket(stock);
    // A main market gives one digit and an extended one two: market 1 with code 600000 becomes
    // 1600000, and extended market 8 gives the prefix 08.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, extended ? "%02d" : "%d", market);
    // strnlen stops at the end of the field, so a code that fills it without a terminating zero is
    // still read correctly. Padding is trimmed off.
    const std::string text = prefix + TrimmedText(std::string(stock->code, strnlen(stock->code, sizeof stock->code)));
    OnKeyWizardResult(m_parts.wizardSources, m_wizard, extended ? KWK_EXT_STOCK + market : KWK_STOCK, text.c_str());
}

// Shows the prompt with the present path and returns true only after OK. After a cancel *asked is
// unchanged, so callers must not use it then. The pointer must not be null.
bool FrameCommands::AskOutsideProgramPath(const char* prompt, const std::string& path, std::string* asked)
{
    CProgramPathDlg dialog(&m_frame, prompt, path);
    if (dialog.DoModal() != IDOK) return false;
    *asked = dialog.path;
    return true;
}

void FrameCommands::OnDataCommand(UINT id)
{
    AppState& app = RunState();
    // Either setting is enough to count as working on local data. OnUpdateToolCommand applies the
    // same rule to enable these commands, so change both together.
    const bool local = ConnectCfg.useLocalData != 0 || m_parts.settings.switches.shareMode != 0;
    switch (id) {
    case 9281:
        // The download needs the quote host. Offline the user is told so, and the dialog does not
        // open.
        if (!RunState().quoteHostOnline)
            m_frame.ShowMessage(m_frame.m_hWnd, "请先连接到行情主站!", nullptr, MB_OK | MB_ICONINFORMATION);
        else
            ToolDialogsHost().RunDownload(false);
        return;
    case 540: StartProgram(std::string(RunState().homeFolder) + "Quarnel.exe"); return;
    case 33303: m_frame.RunListRefresh(); return;
    case 33501: m_frame.RunDataUpdate(); return;
    case 541:
        // The switch is repeated here although the menu item is disabled with local data. It
        // changes the running state only; nothing is saved at this point.
        if (!local) app.dayWriteDisk = !app.dayWriteDisk;
        return;
    default: return;
    }
}

// Routes the messages that open the two windows on demand: block membership for its own message,
// the rating window for others.
void FrameCommands::OnToolWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kUmStockBlocksWindow) {
        // The block-membership window is made once; later requests go to it unchanged.
        if (CWnd* open = m_tools[TW_STOCK_BLOCKS]) {
            // A minimised window is restored first, then receives the original message with both
            // parameters and so can change to the stock asked for.
            if (::IsIconic(open->m_hWnd)) open->ShowWindow(SW_RESTORE);
            open->SendMessage(message, wParam, lParam);
        } else {
            m_tools[TW_STOCK_BLOCKS] = OpenStockBlocksDlg(&m_frame, *m_reportHost, static_cast<int>(wParam));
        }
        return;
    }
    // The rating function gets its slot and the untouched message and parameters.
    OpenInstRating(Services(), m_tools[TW_RATING], message, wParam, lParam);
}

// This system binds no quick-trade interface: the user is never logged in to trading, so the quick-trade
// commands are disabled rather than enabled and silent.
void FrameCommands::OnQuickTrade(UINT) {}

// Sets the enabled and checked state of the tool commands. Ids not named here keep the state they
// have, except for the two ranges at the end.
void FrameCommands::OnUpdateToolCommand(UINT id, CCmdUI* ui)
{
    const UserIniSettings& user = m_parts.settings.user;
    const bool local = ConnectCfg.useLocalData != 0 || m_parts.settings.switches.shareMode != 0;
    auto open = [this](int slot) { return m_tools[slot] != nullptr; };
    switch (id) {
    // The screening windows lock each other out. A command's own slot is missing from its list on
    // purpose of use: the command must stay available to restore its window when minimised.
    case 9100: ui->Enable(!open(TW_CUSTOM_SELECT) && !open(TW_CONDITION_SELECT) && !open(TW_SMART_SELECT)); return;
    case 33030:
        ui->Enable(!open(TW_SCHEME_SELECT) && !open(TW_CUSTOM_SELECT) && !open(TW_SMART_SELECT) &&
                   !open(TW_PLUGIN_SELECT));
        return;
    case 9002: ui->Enable(!open(TW_CONDITION_SELECT) && !open(TW_PLUGIN_SELECT) && !open(TW_SMART_SELECT)); return;
    case 33114:
        ui->Enable(!open(TW_SCHEME_SELECT) && !open(TW_CONDITION_SELECT) && !open(TW_PLUGIN_SELECT) &&
                   !open(TW_SMART_SELECT));
        return;
    case 33175:
        ui->Enable(!open(TW_SCHEME_SELECT) && !open(TW_CUSTOM_SELECT) && !open(TW_CONDITION_SELECT) &&
                   !open(TW_PLUGIN_SELECT));
        return;
    case 9281: ui->Enable(!local && ConnectCfg.littleFluxVersion == 0); return;
    case 540: ui->Enable(!local); return;
    case 541:
        // Enabling and the check mark are separate: offline the item is grey but still shows
        // whether writing to disk is on.
        ui->Enable(RunState().quoteHostOnline && !local);
        ui->SetCheck(RunState().dayWriteDisk);
        return;
    case 33094: ui->SetCheck(user.warnSwitch); return;
    case 33617: ui->SetCheck(user.tjWarnSwitch); return;
    // The host announces its services as bits. With 0x21 both this command and 33620 are offered,
    // with 0x20 only 33620. The popularity window needs an online host as well.
    case 32160: ui->Enable(RunState().quoteHostOnline && (RunState().hostCapabilities & 0x1) != 0); return;
    case 33620: ui->Enable((RunState().hostCapabilities & 0x20) != 0); return;
    case 33088: ui->Enable(ConnectCfg.littleFluxVersion == 0); return;
    // The formula manager changes the formulas a screening or test run calculates with.
    case 33031: ui->Enable(!RunState().calcBusy); return;
    default: break;
    }
    // These two ranges are disabled at all times, in keeping with the empty OnQuickTrade.
    if ((id >= 5080 && id <= 5110) || (id >= 5280 && id <= 5320)) ui->Enable(FALSE);
}

// ----- the traffic statistics and popularity tool windows (app/hosts/tool_dialogs_host.h) -----

CShellToolDialogsHost& FrameCommands::ToolDialogsHost()
{
    // The host is made at the first request and kept as a member. The dialogs receive a reference
    // to it, so it must not be replaced while one of them is open.
    if (!m_toolDialogsHost) m_toolDialogsHost = std::make_unique<CShellToolDialogsHost>(Services());
    return *m_toolDialogsHost;
}

CFluxDlg* FrameCommands::OpenFluxDialog()
{
    // The slot holds a general CWnd, so the cast recovers the real type; an empty slot gives null
    // as well. A hidden window is shown again, and its counting state is not touched.
    if (auto* open = dynamic_cast<CFluxDlg*>(m_tools[TW_FLUX])) {
        open->ShowWindow(SW_SHOW);
        return open;
    }
    FluxSettings settings;
    // Any version number other than 0 switches the limit on.
    settings.limitOn = ConnectCfg.littleFluxVersion != 0;
    settings.maxFluxCount = ConnectCfg.maxFluxCount;
    settings.userFolder = RunState().userFolder;
    auto dialog = std::make_unique<CFluxDlg>(&m_frame, settings, TheTrafficCounters(), ToolDialogsHost());
    // If creation fails, the unique_ptr frees the dialog and the slot stays empty, so callers must
    // be ready for null.
    if (!dialog->CreateModeless(&m_frame)) return nullptr;
    dialog->ShowWindow(SW_SHOW);
    // The slot is filled only once the window exists. The release that follows gives up ownership
    // here, so the dialog lives on after this method.
    m_tools[TW_FLUX] = dialog.get();
    return dialog.release();
}

// Starts the count by pressing the dialog's own buttons: first start, then cancel. Both commands
// are sent and not posted, so they are carried out in this order before the method returns.
void FrameCommands::StartHiddenTrafficCount()
{
    CFluxDlg* dialog = OpenFluxDialog();
    if (!dialog) return;
    dialog->SendMessage(WM_COMMAND, kFluxStartCommand, 0);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

void FrameCommands::OpenPopularityDialog()
{
    if (CWnd* open = m_tools[TW_POPULARITY]) {
        // Restoring deals with a minimised window and the ShowWindow after it with a hidden one.
        if (::IsIconic(open->m_hWnd)) open->ShowWindow(SW_RESTORE);
        open->ShowWindow(SW_SHOW);
        return;
    }
    // Tested after the branch for an open window, so a direct call still shows an existing window
    // offline; only making a new one needs the host.
    if (!RunState().quoteHostOnline) return;
    auto dialog = std::make_unique<CPopularityDlg>(&m_frame, m_parts.codec, ToolDialogsHost(), m_parts.answerSinks);
    if (!dialog->CreateModeless(&m_frame)) return;
    dialog->ShowWindow(SW_SHOW);
    // Ownership passes to the slot as the last step. Until then an early return destroys the
    // dialog.
    m_tools[TW_POPULARITY] = dialog.release();
}

/*
 * Runs the application from its first start-up step to its last clean-up. InitInstance works
 * through the steps in a fixed order, leaving in m_state and the market session what later steps
 * read, and ends early with FALSE when a required one fails. Flags and null checks then tell
 * ExitInstance how far the start got. In between, PreTranslateMessage and PumpMessage work as a
 * pair around a message, for the held frame paints and the slow-message trace. SaveAtClose has to
 * come before ExitInstance, which zeroes the price alert count that it saves.
 */
#include "app/zexw_app.h"

#include <objbase.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/about_dlg.h"
#include "app/logic/column_sync.h"
#include "app/tip_dlg.h"
#include "app/app_res.h"
#include "app/command_ids.h"
#include "app/notice_dlg.h"
#include "settings/win/shell_files.h"
#include "app/splash_wnd.h"
#include "app/startup_login.h"
#include "app/logic/startup_rules.h"
#include "base/file_reader.h"
#include "base/win/step_trace.h"
#include "core/blocks.h"
#include "core/caches.h"
#include "core/ext_market.h"
#include "base/win/file_helpers.h"
#include "core/hqtab.h"
#include "core/key_wizard_sources.h"
#include "core/outside_libraries.h"
#include "libs/ZCalc/calc_interface.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/small_settings.h"
#include "core/stock_table.h"
#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"
#include "net/user_client.h"
#include "tables/grid_options.h"
#include "tables/grid_view.h"
#include "tables/his_view.h"
#include "tables/indicator_sort_dlg.h"
#include "tables/strength_report.h"
#include "ui/draw_tools.h"
#include "ui/flat_look.h"
#include "ui/menu_theme.h"
#include "units/com_view2.h"
#include "ui/views_by_name.h"
#include "core/outside_data.h"
#include "options/module_host.h"
#include "options/tool_dialogs.h"

namespace {

// The registered messages posted by the information library, registered with the global objects.
const UINT kInfoMessages[5] = {
    ::RegisterWindowMessageA("SendMineMessage"), ::RegisterWindowMessageA("ReReadGGBWMessage"),
    ::RegisterWindowMessageA("ReqFLZLMessage"), ::RegisterWindowMessageA("HqMineInfoMesssage"),
    ::RegisterWindowMessageA("SendCjzxMessage")};

const char kProductTitle[] = "岚峪晟证券分析交易系统";
const char kDefaultProgramTitle[] = "岚峪晟证券分析交易系统(标准版)";

}  // namespace

FW_BEGIN_MESSAGE_MAP(CZexWApp, CWinApp)
    FW_ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    FW_ON_COMMAND(ID_FILE_NEW, OnFileNew)
    FW_ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    FW_ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    FW_ON_COMMAND(ID_APP_EXIT, OnAppExit)
    FW_ON_COMMAND(kUpgradeCommand, OnUpgrade)
    FW_ON_COMMAND(kTradeCommand, OnTradeCommand)
    FW_ON_COMMAND(kCalculatorCommand, OnCalculator)
    FW_ON_COMMAND(kTipCommand, OnTipOfTheDay)
FW_END_MESSAGE_MAP()

CZexWApp::CZexWApp() : CWinApp(kProductTitle) { (void)kInfoMessages; }

// Defaulted here and not in the header, which only forward-declares the session, codec, module
// host and user client: a unique_ptr needs the complete type to delete what it owns.
CZexWApp::~CZexWApp() = default;

// The cast is unchecked and the pointer is dereferenced at once, so this may be called only while
// the application object exists and is a CZexWApp.
CZexWApp& TheApp() { return *static_cast<CZexWApp*>(FwGetApp()); }

BOOL CZexWApp::InitInstance()
{
    steptrace::Step("start: InitInstance");
    steptrace::TraceSentMessages(kSlowSentMessageMs);
    // The start-up shell hears every message until the main frame takes over.
    m_previousShell = AttachShellHost(&m_shell);
    // The session holds the run's state that every step below fills; it reads no file until LoadMarket.
    m_session = std::make_unique<CMarketSession>(m_shell);
    // A reference into the session, not a copy: what the steps below write here is what the rest
    // of the program reads through m_session.
    AppState& sessionState = m_session->State();
    SetProgramTitle(kProductTitle);

    FindHomeFolder();
    if (!CheckSingleCopy()) {
        // Sends ExitInstance down its short way out, which skips the drawn lines, the trading
        // modules and the formula engine, none of which this run has set up.
        m_refusedStart = 1;
        return FALSE;
    }
    steptrace::Step("start: home folder, single copy");
    if (FAILED(::OleInitialize(nullptr))) {
        ShowMessageBox(nullptr, "OLE 初始化失败,系统不能启动.", MBX_STOP);
        return FALSE;
    }
    // Set only after OleInitialize succeeded, so that ExitInstance pairs each OleUninitialize with
    // a successful call.
    m_oleStarted = true;
    steptrace::Step("start: OLE");
    // A restart imports the backup settings further down, and the login is told of it as well.
    m_state.restart = IsExactCommand(m_lpCmdLine, "connect");
    m_clock = TimeScale::FromText(std::getenv("ZEXW_TIME_SCALE"));
    if (!InitGlobals()) return FALSE;
    steptrace::Step("start: globals");

    m_state.screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    m_state.screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // Either side being too small is enough: 1024 x 480 warns just as 640 x 480 does. It is advice
    // only, and the start goes on.
    if (m_state.screenWidth < 800 || m_state.screenHeight < 600)
        m_shell.ShowMessage(nullptr, "提示：建议将显示器的屏幕区域设置为800x600象素以上(推荐为800X600,16位以上增强色)",
                            nullptr, MB_OK | MB_ICONWARNING);
    EnableSplashScreen(1);

    if (m_state.restart) ImportBackupSettings();
    std::string version = ReadIniFile(std::string(sessionState.homeFolder) + "mainver.cfg")
                              .GetString("VERSION", "MAINVERSION", "5.57", 9);
    m_state.clientVersion = version;
    ReadStartupSwitches();
    PrepareUserFolder();
    StartupFileMaintenance();
    // Comes after the user folder has been prepared and before anything that reads m_state.user,
    // such as the text tool, the flat look and the login.
    if (!LoadSettings()) {
        ::PostQuitMessage(0);
        return FALSE;
    }
    steptrace::Step("start: settings");
    // The text tool keeps its last choice in statics. They are seeded from the user settings here
    // and taken back in SaveAtClose; the size is clamped because the stored number may be out of
    // range.
    CTextToolDlg::s_lastColor = static_cast<COLORREF>(m_state.user.txtColor);
    CTextToolDlg::s_lastSize = ClampTextSize(m_state.user.txtFontSize);
    ::DeleteFileA(UserFile(sessionState, "TxtFind.dat").c_str());
    ::DeleteFileA(UserFile(sessionState, "NewsFind.dat").c_str());

    LoadColumnFiles(sessionState.userFolder, m_state.columns);
    ApplyColumnTables(m_state.columns);
    // Allows SaveAtClose to write the column and alert files. If the start ends before this, the
    // files on disk stay as they are and are not replaced by empty tables.
    m_state.columnsLoaded = true;
    // The session borrows the alert array and does not own it, so the storage in m_state.columns
    // must stay in place while the pointer is set. The count is a separate copy: changes made
    // during the run reach m_state.columns only when SaveAtClose copies it back.
    sessionState.priceAlertList = m_state.columns.priceAlerts.data();
    sessionState.priceAlertCount = m_state.columns.priceAlertCount;
    m_state.schemes = LoadSchemeFile(sessionState.userFolder, m_state.switches.nelkStyle);

    if (m_state.user.classXP) EnableFlatLook(nullptr, 1);
    LoadBlockCfgFile(sessionState.userFolder, sessionState.blockCfg);
    ApplyScheme();
    LoadDrawnLines();
    m_state.drawnLinesLoaded = true;
    DeleteFolderContents(UserFile(sessionState, "cache\\").c_str());
    LoadInfoTreeSettings();
    CreateHomeFolders();

    steptrace::Step("start: columns, schemes, blocks, lines, folders");
    if (!CreateHostObjects()) {
        ::PostQuitMessage(0);
        return FALSE;
    }
    steptrace::Step("start: host objects");

    bool offline = false;
    bool loggedIn = false;
    // If the login throws, loggedIn is still false, so after the message the start ends the same
    // way as after a refused or cancelled login.
    try {
        StartupLoginContext login{*m_codec,     m_links,         *m_userClient,
                                  m_state.user, m_state.userIni, m_state.taskbarAtBottom};
        loggedIn = RunStartupLogin(login, m_state.restart, &offline);
    } catch (...) {
        ShowMessageBox(nullptr, "未知错误，请重新连接!", MBX_EXCLAMATION);
    }
    if (!loggedIn) {
        ::PostQuitMessage(0);
        return FALSE;
    }
    // From here on the session carries the offline choice; quoteHostOnline is set to its opposite
    // before the market is loaded, and LoadMarket is passed the same flag.
    sessionState.offlineMode = offline;
    steptrace::Step("start: login ended");

    LoadQuoteTabs();
    m_state.groups = LoadGroupCfg(ReadIniFile(UserFile(sessionState, "cloud.cfg")));
    {
        // A screen DC with the Arial font selected serves only to measure advert texts in pixels.
        // The lambda captures this DC, so it may be called only during LoadAdvertCfg, before the
        // DC is released below.
        HDC dc = ::GetDC(nullptr);
        HFONT font = ::CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        // The previous font is kept so that it can be selected again before DeleteObject: a GDI
        // font must not be deleted while it is still selected into a DC.
        HGDIOBJ old = ::SelectObject(dc, font);
        m_state.adverts =
            LoadAdvertCfg(ReadIniFile(UserFile(sessionState, "neednote.dat")), sessionState.userFolder,
                          [dc](const std::string& text) {
                              SIZE size = {};
                              ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
                              return static_cast<int>(size.cx);
                          });
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        ::ReleaseDC(nullptr, dc);
    }
    sessionState.quoteHostOnline = !sessionState.offlineMode;

    steptrace::Step("start: quote tabs, groups, adverts");
    if (!LoadMarket(sessionState.offlineMode)) {
        ::PostQuitMessage(0);
        return FALSE;
    }
    steptrace::Step("start: market loaded");
    PrunePriceAlerts();
    LoadWebLinks(ReadIniFile(std::string(sessionState.homeFolder) + "connect.cfg"), m_state.webLinks[0],
                 m_state.webLinks[1]);

    // The plug-in modules are bound once; their menu items appear when there are any.
    m_modules = std::make_unique<CModuleHost>(ModuleHostContext{sessionState.homeFolder, sessionState.userFolder,
                                                                reinterpret_cast<void*>(&DataIOCallback),
                                                                reinterpret_cast<void*>(&OutsideCommandCallback)});
    m_modules->LoadModules();

    // The stock grades (the quote panel's marks, the rating window) are read only with connect.cfg GPGrade.
    sessionState.capital.gpGrade = ConnectCfg.gpGrade != 0;

    // The quote tables read their options and reach the request codec from here on.
    FillGridOptions(m_state.user, ConnectCfg.littleFluxVersion != 0, TheGridOptions);

    steptrace::Step("start: modules, web links, grid options");
    if (!CreateMainFrame()) return FALSE;
    steptrace::Step("start: main frame created");
    // Has to come before the first views open: ViewServices() dereferences its pointer without a
    // null check.
    SetViewServices();
    steptrace::Step("start: view services");
    OpenFirstViews();
    steptrace::Step("start: first views");
    // The prompts are modal and take the main window as their parent, so they wait until the frame
    // and its views are up. The window is activated again once they are closed.
    RunStartPrompts();
    steptrace::Step("start: start prompts");

    m_pMainWnd->SetActiveWindow();
    SetMenuTheme(MenuThemeFor(m_state.user.menuMode, m_state.user.extendXPStyle));
    steptrace::Step("start: InitInstance done");
    return TRUE;
}

// The base call takes and handles one message, with PreTranslateMessage called on the way. The
// hold on frame paints that was set there is ended here, whether the message was dispatched or
// claimed by a filter.
BOOL CZexWApp::PumpMessage()
{
    const BOOL result = CWinApp::PumpMessage();
    HoldFramePaints(false);
    if (steptrace::Enabled() && m_messageStartMs > 0) {
        // A message that held the thread long enough to be felt, with its window's class.
        const double ms = steptrace::NowMs() - m_messageStartMs;
        // The time runs from PreTranslateMessage to the return of the base call. With the limit of
        // 15 ms, a message of 14.9 ms leaves no trace and one of 15.0 ms does.
        if (ms >= kSlowMessageMs) {
            // Starts empty because handling the message may have destroyed its window;
            // GetClassNameA then fails and the trace line shows no class.
            char className[64] = "";
            ::GetClassNameA(m_tracedMessage.hwnd, className, sizeof className);
            steptrace::Step("message 0x%04X (wParam 0x%llX) to %s: %.1f ms", m_tracedMessage.message,
                            static_cast<unsigned long long>(m_tracedMessage.wParam), className, ms);
        }
        // Zero means that no message is being timed, so a pump that does not pass through
        // PreTranslateMessage is not measured from an old start.
        m_messageStartMs = 0;
    }
    return result;
}

// Offers the message to the application's own handling, then the framework, then the trading
// modules. The first to claim it ends the chain, so the order decides who wins a key that several
// of them want.
BOOL CZexWApp::PreTranslateMessage(MSG* msg)
{
    if (steptrace::Enabled()) {
        m_messageStartMs = steptrace::NowMs();
        // A copy, because the message is described only after it has been handled, when the
        // caller's MSG may already hold another one.
        m_tracedMessage = *msg;
    }
    // The frame paints its non-client area once after the message rather than on every change the
    // message makes (a paint is never held: it is where the held one comes).
    if (msg->message != WM_PAINT) HoldFramePaints(true);
    if (PreTranslateAppMessage(msg)) return TRUE;
    if (CWinApp::PreTranslateMessage(msg)) return TRUE;
    return m_trading.FilterMessage(msg) ? TRUE : FALSE;
}

BOOL CZexWApp::OnIdle(LONG count)
{
    const steptrace::Span span("idle work", kSlowMessageMs);
    // While the framework still has idle work, the trading modules wait. They get their turn in
    // the round where it has none left, and FALSE then ends the idle rounds.
    if (CWinApp::OnIdle(count)) return TRUE;
    m_trading.ProcessIdle();
    return FALSE;
}

void CZexWApp::SaveAtClose()
{
    // The list is emptied first, but the views that were in it are returned, because
    // KeepViewMemories still has to ask the open reports for their type.
    const std::vector<CView*> openViews = CloseViewList();
    CFileWriteReport report;
    if (m_state.settingsLoaded) {
        KeepViewMemories(openViews);
        // The text tool's last colour and size (user.ini [Other] TxtColor, TxtFontSize).
        m_state.user.txtColor = static_cast<int>(CTextToolDlg::s_lastColor);
        m_state.user.txtFontSize = CTextToolDlg::s_lastSize;
        // The values go from m_state.user into the ini object, and only then is its text written.
        // Anything to be remembered must therefore be in m_state.user before this line.
        SaveUserIni(m_state.userIni, m_state.user, m_session->State());
        report.Write(UserFile(m_session->State(), "user.ini"), m_state.userIni.Text());
    }
    if (m_state.columnsLoaded) {
        // Alerts added or removed in this run changed the session's count, not the one in
        // m_state.columns, so it is copied back before the files are written.
        m_state.columns.priceAlertCount = m_session->State().priceAlertCount;
        TakeColumnTables(m_state.columns);
        SaveColumnFiles(m_session->State().userFolder, m_state.columns, report);
    }
    // One report collects the results of all the writes above, so several failed files still lead
    // to a single message.
    report.Report(m_shell);
    m_trading.StopAdvancedQuotes();
}

int CZexWApp::ExitInstance()
{
    // The templates share the main frame's menu, which the frame destroys.
    for (CDocTemplate* t : m_templates)
        if (auto* multi = dynamic_cast<CMultiDocTemplate*>(t))
            if (multi->m_hMenuShared == m_sharedMenu) multi->m_hMenuShared = nullptr;
    int result = CWinApp::ExitInstance();
    // Every module is exited and freed while the client still runs.
    m_modules.reset();
    // This copy never got past the single-copy check, so only the session and the shell have to be
    // undone.
    if (m_refusedStart) {
        m_session.reset();
        AttachShellHost(m_previousShell);
        return result;
    }
    if (m_mutex) {
        ::ReleaseMutex(m_mutex);
        ::CloseHandle(m_mutex);
        m_mutex = nullptr;
    }
    // An early-ended start never read Line.dat: writing the empty table would lose the user's lines.
    if (m_state.drawnLinesLoaded && !SaveDrawnLines())
        ShowMessageBox(nullptr, "不能保存画线文件 Line.dat,本次所画的线没有保存.", MBX_EXCLAMATION);
    // The scheme's drawing objects, which ApplyScheme set up, go once the framework's own exit is
    // done.
    g_DrawTools.DeleteSchemeObjects();
    m_viewServices.reset();
    m_codec.reset();
    m_links.Close();
    m_userClient.reset();
    // The list points into m_state.columns, so the session lets go of it while the trading
    // modules, which may still read the session's state, are being freed. The count goes to zero
    // with it, so that nobody walks a null list.
    m_session->State().priceAlertList = nullptr;
    m_session->State().priceAlertCount = 0;
    m_trading.FreeAll();
    // Built first, so it goes last: the host objects and the trading modules read its state to the end.
    m_session.reset();
    // The formula engine after the stock table: deleted, it writes the user's formulas and the parameter
    // values set in this run back to the user folder.
    DeleteCalcInterface();
    // After the objects above are gone, so that any of them can still use OLE while it is being
    // freed.
    if (m_oleStarted) ::OleUninitialize();
    // m_shell is a member of this object, so the pointer to it must not stay attached after the
    // application has ended.
    AttachShellHost(m_previousShell);
    return result;
}

void CZexWApp::OnAppAbout()
{
    // The configured page is opened only as a web address; anything else shows the about box.
    if (!ConnectCfg.aboutUrl.empty() && FwOpenWebAddress(nullptr, ConnectCfg.aboutUrl.c_str())) return;
    CAboutDlg dlg(m_pMainWnd);
    EditionFlags flags;
    flags.littleFlux = ConnectCfg.littleFluxVersion != 0;
    flags.vardVersion = ConnectCfg.vardVersion != 0;
    flags.nelkStyle = m_state.switches.nelkStyle;
    flags.shareMode = m_state.switches.shareMode;
    flags.useLocalData = ConnectCfg.useLocalData != 0;
    // A configured title name replaces the product title, but the edition suffix follows in both
    // cases.
    dlg.title =
        (ConnectCfg.titleName.empty() ? std::string(kProductTitle) : ConnectCfg.titleName) + EditionSuffix(flags);
    dlg.showVersion = ConnectCfg.showVersoin != 0;
    dlg.clientVersion = m_state.clientVersion;
    dlg.riskPost = ConnectCfg.riskPost != 0;
    dlg.riskFile = std::string(m_session->State().homeFolder) + "risk.txt";
    dlg.DoModal();
}

// Copies the remembered view state from the user settings into the globals and statics that the
// views start from, so it has to run before the first view is created. KeepViewMemories is the way
// back: a value added to one usually needs its line in the other.
void CZexWApp::RestoreViewMemories()
{
    const UserIniSettings& user = m_state.user;
    TheLastGridType = {user.firstGPType, user.firstBlockFlag};
    TheHisViewMemory.reportType = user.firstHisGPType;
    TheHisViewMemory.reportSubIndex = user.firstHisBlockFlag;
    TheHisViewMemory.hotCategory = user.curBlockFlag;
    TheHisQuoteSettings.sortColumn = user.zbReportSortIndex;
    TheHisQuoteSettings.lastSortName = user.lastZBSort;
    TheHisQuoteSettings.adjust = user.hisViewTQ;
    for (int k = 0; k < 5; ++k) CStrongReportUnit::Intervals[k] = user.qrParam[k];
}

void CZexWApp::KeepViewMemories(const std::vector<CView*>& openViews)
{
    // A report view still open keeps its list as one closed now would.
    for (CView* view : openViews)
        if (auto* report = dynamic_cast<CHisView*>(view)) {
            // With several report views open, each overwrites the one before, so the last in the
            // list is the one remembered.
            TheHisViewMemory.reportType = report->ReportType();
            TheHisViewMemory.reportSubIndex = report->ReportSubIndex();
        }
    UserIniSettings& user = m_state.user;
    user.firstGPType = TheLastGridType.type;
    user.firstBlockFlag = TheLastGridType.subIndex;
    user.firstHisGPType = TheHisViewMemory.reportType;
    user.firstHisBlockFlag = TheHisViewMemory.reportSubIndex;
    user.curBlockFlag = TheHisViewMemory.hotCategory;
    user.zbReportSortIndex = TheHisQuoteSettings.sortColumn;
    // Copies at most the size of the field less one and always ends the text with a zero, so a
    // longer sort name is cut. sizeof is right here only while lastZBSort is an array and not a
    // pointer.
    lstrcpynA(user.lastZBSort, TheHisQuoteSettings.lastSortName.c_str(), sizeof user.lastZBSort);
    user.hisViewTQ = TheHisQuoteSettings.adjust;
    // 设定强度参数's intervals and 统计参数设置's weighting.
    for (int k = 0; k < 5; ++k) user.qrParam[k] = CStrongReportUnit::Intervals[k];
    // RestoreViewMemories has no matching line, as TheGridOptions is filled from the user settings
    // by FillGridOptions in InitInstance.
    user.gridHZType = TheGridOptions.statWeighting;
}

void CZexWApp::ShowUrgentNotice()
{
    std::string bytes;
    UrgentNotice notice;
    // A file that is missing or cannot be read, and a text that gives no notice for today's date,
    // both end here without a message. The parser runs only after a successful read.
    if (!ReadFileText(UserFile(m_session->State(), "urgent.dat"), &bytes, kShellFileLimit) ||
        !ParseUrgentNotice(bytes, m_session->State().todayDate, &notice))
        return;
    CNoticeDlg dlg(m_pMainWnd);
    dlg.text = notice.text;
    dlg.title = notice.title;
    dlg.endDate = notice.endDate;
    dlg.DoModal();
}

/*
 * Adapts the library's views to the application, so that the document templates can create them
 * without arguments. Each constructor therefore fetches the session, options and services from the
 * application object, and the composite view also reads the two values left by
 * SetNextComViewStock, which must be called before the view is made. After the base class's first
 * update a view joins the open-view list, reports its activations through ReportViewActivation,
 * and leaves the list in its destructor. The helper classes look up the frame on each call that
 * needs it and answer with empty results or do nothing when it is absent.
 */
#include <winsock2.h>
#include <windows.h>

#include "app/frame/shell_views.h"

#include <algorithm>

#include "app/hosts/alert_list_host.h"
#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/hosts/rating_host.h"
#include "app/hosts/reform_host.h"
#include "app/frame/view_host.h"
#include "app/frame/view_services.h"
#include "app/frame/view_templates.h"
#include "app/view_helpers.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "base/text_helpers.h"
#include "libs/Infodesk/infodesk.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"
#include "options/chart_tools/chart_openers.h"
#include "options/tool_dialogs.h"
#include "tables/interval_stats_dlg.h"
#include "tables/hq_grid_unit.h"
#include "ui/key_wizard_dlg.h"
#include "units/layout_grid.h"
#include "units/logic/pad_list.h"
#include "options/logic/srv_warn.h"
#include "units/panels/alert_list_source.h"
#include "units/panels/logic/panel_options.h"

// Passes the activation to the list and then copies the resulting current entry to recorded,
// unless noRecordOnce is set. That flag holds back the copy until a report with keepFlag false
// clears it. For example, with the flag set, a grid view's report (keepFlag true) and then a
// report view's both leave recorded as it was, and the next report copies again. Deactivations
// count as reports too.
void ReportViewActivation(CView* view, BOOL activate, bool keepFlag)
{
    CViewList& list = ViewList();
    list.OnActivateView(activate, view);
    if (!list.noRecordOnce) list.recorded = list.current;
    if (!keepFlag) list.noRecordOnce = false;
}

namespace {

// Read by each new composite view and not reset afterwards, so a view made without a new
// SetNextComViewStock call starts with the same values as the one before. A negative index becomes
// stock 0.
int g_nextComViewStock = -1;
bool g_nextComViewPageFollows = false;

// The broker-seat edition: the edition id of the last extended-market login, kept by the codec, is
// read here for both the composite view's tabs and the panels.
bool WelmoraEdition()
{
    const CHostCodec* codec = TheApp().Codec();
    // Without a codec the answer is false, so views made before one exists get the ordinary
    // edition.
    return codec && codec->GetExtHostEdition() == "welmora";
}

// The panels' settings, given to the panel units of the views opened from now on.
void SetPanelOptionsOfUser()
{
    const UserIniSettings& user = TheApp().State().user;
    // Filled from a fresh object and handed over whole, so a panel option not set below returns to
    // its default on each call.
    units::panels::PanelOptions panel;
    panel.fixedWidth = user.fixedWidth;
    panel.leftHqInfo = user.leftHQInfo;
    panel.showBs = user.showBS;
    panel.bigHq = user.bigHQ;
    panel.pillarBsChart = user.pillarBSChart;
    panel.showJunj = user.showJUNJ;
    panel.nelkStyle = TheApp().State().switches.nelkStyle;
    panel.welmora = WelmoraEdition();
    units::panels::SetPanelOptions(panel);
}

units::ComViewOptions ComOptionsOfUser()
{
    // This runs while the view's constructor arguments are evaluated, so the panel settings are in
    // place before the base class constructor starts. Com2OptionsOfUser relies on the same order.
    SetPanelOptionsOfUser();
    const UserIniSettings& user = TheApp().State().user;
    units::ComViewOptions options;
    options.fixedWidth = user.fixedWidth;
    options.fixedWidth2 = user.fixedWidth2;
    options.leftHqInfo = user.leftHQInfo;
    options.tick2Priority = user.tick2Priority;
    options.mulNum = user.mulNum;
    options.littleFlux = ConnectCfg.littleFluxVersion != 0;
    options.edition = WelmoraEdition();
    return options;
}

CMarketSession& AppSession()
{
    // The templates are registered only after the market data loaded (start-up), so a view never
    // opens without its session.
    return *TheApp().Session();
}

units::ComView2Options Com2OptionsOfUser()
{
    SetPanelOptionsOfUser();
    units::ComView2Options options;
    options.userFolder = AppSession().State().userFolder;
    options.hasDS = TheApp().State().switches.hasDS;
    options.littleFlux = ConnectCfg.littleFluxVersion != 0;
    return options;
}

// The quote grids of custom layouts get what the grid view's grid gets: the codec, the main window, the
// information marks and the frame's refresh of a ranked list's every row.
class LayoutGrids : public units::CLayoutGridsOf<CHqGridUnit> {
protected:
    void Configure(CHqGridUnit& grid) override
    {
        // The codec and the window handle are those of the moment the grid is configured; nothing
        // here passes on a later change.
        grid.SetCodec(TheApp().Codec());
        grid.SetMainWindow(TheApp().m_pMainWnd ? TheApp().m_pMainWnd->m_hWnd : nullptr);
        grid.SetInfoMarks(&CMainFrame::InfoMarks());
        grid.SetListRefresh(&CMainFrame::RefreshTarget());
    }
};

LayoutGrids& ShellLayoutGrids()
{
    // One object serves all custom-layout views. They are given its address, so it must stay alive
    // as long as they do.
    static LayoutGrids grids;
    return grids;
}

class LayoutSide : public units::ILayoutShell {
public:
    // The frame's layout menus are completed from the files each time they open, so they follow by
    // themselves; the function tree lists the layouts and builds itself again.
    void PadListChanged() override
    {
        if (auto* frame = ShellFrame()) frame->RefreshFuncTree();
    }
    std::string StartLayoutName() override { return TheApp().State().user.userDefCudPad; }
    void StartLayoutRenamed(const std::string& name) override
    {
        UserIniSettings& user = TheApp().State().user;
        // At most sizeof - 1 bytes are copied and a terminator is added, so a longer name is cut.
        // Only the settings in memory change here.
        lstrcpynA(user.userDefCudPad, name.c_str(), sizeof user.userDefCudPad);
    }
    bool KeepsFrame(HWND frame) override
    {
        // The null test comes first, since a null frame would otherwise match a remembered frame
        // that is itself null.
        return frame && (frame == ChildFrames().firstViewFrame || frame == ChildFrames().bigMenuFrame);
    }
};

}  // namespace

namespace {

// What the radar and server-alert units read of the frame's alert engine, through its alert-list side.
class FrameAlertLists : public units::IAlertListSource {
public:
    std::vector<AlertHitRecord> RadarHits() const override
    {
        CAlertListHost* lists = Lists();
        return lists ? lists->Hits(WARN_LIST_RADAR) : std::vector<AlertHitRecord>();
    }
    std::vector<ServerAlertRecord> ServerAlerts() const override
    {
        CAlertListHost* lists = Lists();
        int count = 0;
        const ServerAlertRecord* records = lists ? lists->ServerAlerts(&count) : nullptr;
        // Copies the records, so the caller does not depend on the list's own storage. A negative
        // count is raised to 0, because an end before the start would be an invalid range.
        return records ? std::vector<ServerAlertRecord>(records, records + std::max(count, 0))
                       : std::vector<ServerAlertRecord>();
    }
    units::ServerAlertSignal ServerSignal(int32_t formulaId) const override
    {
        units::ServerAlertSignal signal;
        CAlertListHost* lists = Lists();
        int count = 0;
        const ServerAlertFormula* table = lists ? lists->ServerFormulas(&count) : nullptr;
        // These values stand when there is no formula table: direction 2, period -1 and enabled,
        // with an empty text.
        int direction = 2, period = -1, enabled = 1;
        const char* text =
            table ? GetWarnSignalText(table, count, formulaId, nullptr, &direction, &period, &enabled) : "";
        signal.text = text ? text : "";
        signal.direction = direction;
        // Without a text the period is reported as -1 even if the lookup filled one in: an empty
        // text with period 5 gives -1. The direction and the enabled state are passed on as they
        // are.
        signal.period = signal.text.empty() ? -1 : period;
        signal.enabled = enabled != 0;
        return signal;
    }
    std::string ConditionText(int number) const override
    {
        CAlertListHost* lists = Lists();
        return lists ? lists->ConditionText(number) : std::string();
    }

private:
    static CAlertListHost* Lists()
    {
        // Looked up anew on each call and not cached, so the alert lists can be asked before the
        // frame exists and simply come back empty.
        CMainFrame* frame = ShellFrame();
        return frame ? &frame->Commands().AlertLists() : nullptr;
    }
};

// What the K-line charts of the views open: the chart tools' data window and tick-detail popup, the
// interval statistics with the frame's report dialogs, the text tool dialog and the formula dialogs.
class FrameChartTools : public units::IKLineTools {
public:
    std::unique_ptr<units::IDataWindow> OpenDataWindow(HWND parent, POINT place, bool minimised) override
    {
        return chart_tools::OpenDataWindow(parent, place, minimised);
    }
    // 区间统计 of the chart's marks or its right drag, with the period ranking or hot-block report it asks for.
    void OpenIntervalStats(HWND parent, const STOCKRECORD* stock, const BARRECORD* bars, int count, int first, int last,
                           int period) override
    {
        // The statistics need the frame's report host, so without a frame the request is dropped
        // and no dialog opens.
        if (CMainFrame* frame = ShellFrame())
            RunIntervalStatDlg(CWnd::FromHandle(parent), frame->Commands().ReportHost(), stock, bars, count, first,
                               last, period);
    }
    void OpenDayDetail(HWND parent, int stockIndex, float) override { chart_tools::OpenTickDetail(parent, stockIndex); }
    // The text tool dialog, which starts with the last colour and size and keeps the chosen ones for the
    // next note.
    bool AskNoteText(HWND parent, std::string* text, COLORREF* colour, int* size) override
    {
        CTextToolDlg dialog(parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
        // On cancel the three outputs keep the caller's values; they are written only after OK.
        if (dialog.DoModal() != IDOK) return false;
        *text = dialog.text;
        *colour = dialog.color;
        *size = CTextToolDlg::s_lastSize;
        return true;
    }
    units::IFxtFormulaDialogs& FormulaDialogs() override { return units::DefaultFormulaDialogs(); }
};

// The unit-host views' side of the program: the main frame's pages and dialogs, the information library.
class UnitViewSide : public units::IUnitViewShell {
public:
    bool InfoConnected() override { return INFO_IsConnect() != 0; }
    const KeyWizardSources* WizardSources() override { return &TheApp().WizardSources(); }
    // The leading :: is needed: inside the class the plain name finds this method, which takes one
    // argument, and hides the global function. ShowRelatedStocks below has the same need.
    void ShowStockInView(const STOCKRECORD& stock) override { ::ShowStockInView(stock.code, stock.market, false); }
    void ShowAssistPage(int page) override
    {
        if (CMainFrame* frame = ShellFrame()) frame->ShowAssistPage(page);
    }
    HWND AssistPageWindow(int type) override
    {
        CMainFrame* frame = ShellFrame();
        // Either step can come back null, the frame or its page, and both give a null handle.
        CWnd* page = frame ? frame->GetAssistPageWnd(type) : nullptr;
        return page ? page->m_hWnd : nullptr;
    }
    bool AssistShown() override
    {
        CMainFrame* frame = ShellFrame();
        return frame && frame->AssistBarShown();
    }
    bool ShowShareReform(int stock) override
    {
        CMainFrame* frame = ShellFrame();
        // Without a frame the record stays null, so the && in the return stops before the frame is
        // used. An index that finds no stock also returns false.
        const STOCKRECORD* record = frame ? AppSession().StockData().GetStockByIndex(stock) : nullptr;
        return record && ShowStockReformInfo(frame->Commands().Services(), FieldText(record->code, sizeof record->code),
                                             GetStockMarket(record));
    }
    void ShowBlocksOfStock(int stock) override
    {
        if (CMainFrame* frame = ShellFrame()) frame->SendMessage(kBlocksOfStockMessage, static_cast<WPARAM>(stock), 0);
    }
    void ShowRelatedStocks(int stock) override
    {
        if (CMainFrame* frame = ShellFrame()) ::ShowRelatedStocks(frame->Commands().Services(), stock);
    }
    void RunKeyWizard(CWnd& view, char first) override { RunShellKeyWizard(view, first); }
    void KeyWizardResult(int kind, const char* text) override
    {
        if (CMainFrame* frame = ShellFrame())
            OnKeyWizardResult(TheApp().WizardSources(), frame->Commands().WizardShell(), kind, text);
    }
    const units::IAlertListSource& AlertLists() override { return m_alertLists; }
    units::IKLineTools& ChartTools() override { return m_chartTools; }

private:
    // Lies in the private message range from WM_USER (1024) up, clear of the system's messages.
    // The frame has to handle the same number.
    static constexpr UINT kBlocksOfStockMessage = 6040;
    FrameAlertLists m_alertLists;
    FrameChartTools m_chartTools;
};

units::UnitViewContext ShellUnitViewContext()
{
    // Every unit view's context refers to this one object, which also owns the alert and chart
    // helpers it returns by reference. It must outlive the views, hence the static.
    static UnitViewSide side;
    return units::UnitViewContext{AppSession(), TheApp().AnswerSinks(), TheApp().State().user, side};
}

}  // namespace

units::ILayoutShell& ShellLayoutSide()
{
    static LayoutSide side;
    return side;
}

// Call this just before the composite view is created. With (12, true) the next one starts on
// stock 12 and leaves its first page to the opener, which then has to send it.
void SetNextComViewStock(int stockIndex, bool pageFollows)
{
    g_nextComViewStock = stockIndex;
    g_nextComViewPageFollows = pageFollows;
}

// ----- the quote grid -----

FW_IMPLEMENT_DYNCREATE(CShellGridView, CGridView)

FW_BEGIN_MESSAGE_MAP(CShellGridView, CGridView)
    FW_ON_MESSAGE(UM_GRID_TITLE_CHANGED, OnGridTitleChanged)
FW_END_MESSAGE_MAP()

CShellGridView::CShellGridView() : CGridView(AppSession(), TheApp().ViewServices().Grid()) {}

// The list was given a plain pointer to this view, so the entry must go before the object does.
// The destructor also runs for a view whose creation failed before OnInitialUpdate, so RemoveView
// can be handed a view that was never added.
CShellGridView::~CShellGridView() { ViewList().RemoveView(this); }

void CShellGridView::OnInitialUpdate()
{
    CGridView::OnInitialUpdate();
    // The title is read after the base class's first update; later changes arrive through
    // OnGridTitleChanged.
    ViewList().AddView(Unit().GetTitle(), this);
}

void CShellGridView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    // The only view here that passes true: a grid activation leaves noRecordOnce set for the next
    // report. The list is told before the base class acts.
    ReportViewActivation(this, activate, true);
    CGridView::OnActivateView(activate, activateView, deactiveView);
}

// The frame's caption first, then the open-view list's title.
LRESULT CShellGridView::OnGridTitleChanged(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CGridView::OnGridTitleChanged(wParam, lParam);
    ViewList().SetViewTitle(Unit().GetTitle(), this);
    return result;
}

// ----- the report view -----

FW_IMPLEMENT_DYNCREATE(CShellHisView, CHisView)

CShellHisView::CShellHisView() : CHisView(AppSession(), TheApp().ViewServices().Report()) {}

CShellHisView::~CShellHisView() { ViewList().RemoveView(this); }

void CShellHisView::OnInitialUpdate()
{
    CHisView::OnInitialUpdate();
    ViewList().AddView("报表分析", this);
    // The title is fixed, so it is set once here and needs no title message as the grid's does.
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText("报表分析");
}

void CShellHisView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    ReportViewActivation(this, activate, false);
    CHisView::OnActivateView(activate, activateView, deactiveView);
}

// ----- the composite view -----

using units::CComView;
using units::CComView2;

FW_IMPLEMENT_DYNCREATE(CShellComView, CComView)

CShellComView::CShellComView()
    : units::CComView(ShellUnitViewContext(), ComOptionsOfUser(), g_nextComViewStock >= 0 ? g_nextComViewStock : 0)
{
    // tick2Priority goes in twice: with the composite view's options above and here with the level
    // 2 options. Both come from the same user setting and should stay in step.
    units::Level2Options level2;
    level2.tick2Priority = TheApp().State().user.tick2Priority;
    SetLevel2Options(level2);
    SetCodec(TheApp().Codec());
    if (g_nextComViewPageFollows) LeaveFirstPageToOpener();
}

CShellComView::~CShellComView() { ViewList().RemoveView(this); }

// The application's clock turns the requested period into the one used, so timer intervals can be
// changed in one place for both composite and layout views.
unsigned CShellComView::TimerPeriod(unsigned milliseconds) const { return TheApp().Clock().Period(milliseconds); }

void CShellComView::OnInitialUpdate()
{
    units::CComView::OnInitialUpdate();
    ViewList().AddView(Title(), this);
}

void CShellComView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    ReportViewActivation(this, activate, false);
    units::CComView::OnActivateView(activate, activateView, deactiveView);
}

// ----- the custom-layout view -----

FW_IMPLEMENT_DYNCREATE(CShellComView2, CComView2)

CShellComView2::CShellComView2() : units::CComView2(ShellUnitViewContext(), Com2OptionsOfUser(), ShellLayoutSide())
{
    SetCodec(TheApp().Codec());
    SetLayoutGrids(&ShellLayoutGrids());
}

// Returns false when there is no frame, no grid view or no window for it yet. True means the
// command was delivered, not that the grid acted on it. The command has to fit in 16 bits, because
// the high word of WM_COMMAND's wParam is the notification code, which is 0 for a menu command.
bool CShellComView2::SendToGridView(unsigned command)
{
    // A grid command with no free grid in the layout goes to the quote grid view.
    auto* frame = ShellFrame();
    CView* grid = frame ? frame->Commands().FindViewByName("Grid") : nullptr;
    if (!grid || !grid->m_hWnd) return false;
    grid->SendMessage(WM_COMMAND, command, 0);
    return true;
}

CShellComView2::~CShellComView2() { ViewList().RemoveView(this); }

unsigned CShellComView2::TimerPeriod(unsigned milliseconds) const { return TheApp().Clock().Period(milliseconds); }

void CShellComView2::OnInitialUpdate()
{
    units::CComView2::OnInitialUpdate();
    // The name is taken after the base class's first update; a layout called A is listed as
    // "定制版面-A".
    ViewList().AddView("定制版面-" + LayoutName(), this);
}

void CShellComView2::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    ReportViewActivation(this, activate, false);
    units::CComView2::OnActivateView(activate, activateView, deactiveView);
}

// The stem is only offered as the starting file name. The choice is written on OK alone, so after
// a false return the caller must not use its format or path as an answer.
bool CShellComView::AskExport(const std::string& stem, units::ExportChoice* choice)
{
    CExportDlg dialog(this);
    dialog.baseName = stem;
    if (dialog.DoModal() != IDOK) return false;
    choice->format = dialog.format;
    choice->path = dialog.fileName;
    return true;
}

// The view dispatcher: every screen of the client is a pair (view kind 0-7, function code), and every
// way of reaching one (menus, toolbar, F-keys, the keyboard wizard, the function tree, the assist area,
// outside libraries) ends in ViewDispatcher::ShowViewByType. Kind 0 is a numbered function of the
// frame itself (DoFunctionById); kinds 1-7 find or open the view that serves them and hand it the code.
//
// Windows-free: what the dispatcher needs of the frame, the open views and the settings is the
// IDispatchHost it is given, which the main frame implements and tests replace with a recorder. The
// frame's keys (Escape chain, F-keys) and the menu commands that only bridge into the dispatcher are
// decided here as well, so they build natively and are tested without a window.
#pragma once

#include <cstdint>

#include "core/key_wizard.h"

class CView;

// Messages the dispatcher sends (numbers of the Windows build: WM_USER is 0x400, WM_COMMAND 0x111).
constexpr unsigned kDispatchWmUser = 0x400;
constexpr unsigned kDispatchWmCommand = 0x111;
// UM_VIEW_COMMAND: wParam = the function code, lParam = 0; for the plug-in module view wParam = the
// view's own window handle and lParam = the code.
constexpr unsigned kUmViewCommand = kDispatchWmUser + 1205;
// To the text view: show the information stock again.
constexpr unsigned kUmTxtReloadStock = kDispatchWmUser + 1202;
// To the custom-layout view: wParam = the layout's number in the layout list.
constexpr unsigned kUmOpenLayout = kDispatchWmUser + 5633;
// To the big-menu view: bring its panel forward.
constexpr unsigned kUmBigMenuShow = kDispatchWmUser + 5015;
// The frame's private "close this tool window" message; wParam = the window. Its number is the one of
// WM_NCMBUTTONDOWN, so the frame acts only on a wParam that is one of its own tool windows.
constexpr unsigned kUmCloseToolWindow = 0xA7;
// The frame's private "drop this tool window that never opened" message (a smart selection whose run
// calculated nothing): lParam = the slot's object (CWnd*), which has no window; wParam = 0.
constexpr unsigned kUmDropToolWindow = kDispatchWmUser + 5641;

// The view kinds of ShowViewByType.
enum DispatchKind : int {
    DK_FRAME = 0,
    DK_GRID = 1,
    DK_COM = 2,
    DK_TXT = 3,
    DK_NEWS = 4,
    DK_REPORT = 5,
    DK_DUDER = 6,
    DK_MODULE = 7,
};

// connect.cfg and user.ini switches the dispatcher reads.
struct DispatchSwitches {
    bool hasCustomPad = false;  // connect.cfg [Other] HasCustomPad
    bool simpleMode = false;    // user.ini SimpleMode
    bool atOnceDown = false;    // connect.cfg [Other] AtOnceDown
    bool useLocalData = false;  // connect.cfg [Other] UseLocalData
    int shareMode = 0;          // connect.cfg [Other] ShareMode
    bool littleFlux = false;    // connect.cfg [Other] LittleFluxVersion
    bool debugMode = false;     // connect.cfg [Other] DebugMode
};

// What the dispatcher needs of the frame. View pointers are opaque here: the host classifies them.
class IDispatchHost {
public:
    virtual const DispatchSwitches& Switches() = 0;

    // --- views ---
    virtual CView* ActiveView() = 0;
    // The class counter of a view (ViewClassIndex of app/logic/view_list.h), -1 for none.
    virtual int ViewClass(CView* view) = 0;
    // An open view of the name, its frame brought forward; null when none is open.
    virtual CView* FindOpenView(const char* name) = 0;
    // FindOpenView, else a new one through the template of that name; null when neither.
    virtual CView* FindViewByName(const char* name) = 0;
    // Always a new view through the template; null when it cannot be opened.
    virtual CView* OpenViewByTemplate(const char* name) = 0;
    virtual void SendToView(CView* view, unsigned message, intptr_t wParam, intptr_t lParam) = 0;
    virtual intptr_t ViewWindow(CView* view) = 0;
    virtual void BringForward(CView* view) = 0;
    // The custom-layout view has a quote-grid unit whose type is not fixed.
    virtual bool HasFreeGridUnit(CView* layoutView) = 0;
    // Group of a composite view's page code (bits 16-23).
    virtual int PageGroup(CView* comView) = 0;
    // Makes the composite view build its tick-list unit at its next page change.
    virtual void SetTickListOnce(CView* comView) = 0;
    virtual void OpenFocusedInAnalysis(CView* layoutView) = 0;
    // The composite view's own Escape; true when it took the key.
    virtual bool ComViewEscape(CView* comView) = 0;
    // The custom-layout view passes Escape to its focused unit; true when the unit took it.
    virtual bool EscapeFocusedUnit(CView* layoutView) = 0;
    // The composite view opener: kind 1 hands the code to the composite or custom-layout view; kind 2
    // opens the composite view on the stock with the code.
    virtual void OpenComView(int kind, int stockIndex, int code) = 0;

    // --- stocks ---
    virtual int CurrentStockIndex() = 0;                      // of the active view, -1 none
    virtual int GlobalCurrentStock() = 0;                     // the stock last handed to a chart view, -1 none
    virtual int FindStock(const char* code, int market) = 0;  // -1 when the table does not hold it
    virtual void ShowStockInView(const char* code, int market) = 0;
    // Entry n of the self-selected list ("0600000"-style: market digit, code); null past the end.
    virtual const char* SelfSelectEntry(int n) = 0;

    // --- information view (kind 3) ---
    virtual void SetInfoStock(int stockIndex) = 0;
    // The web stock of the web-information view changed to this stock: the web-link pane builds its address
    // again (WM_USER+5377) and the view goes there.
    virtual void SetWebStock(int stockIndex) = 0;
    // The active custom-layout view shows the stock in its units of one stock; false when it has none.
    virtual bool ChangeStockInLayoutView(int stockIndex) = 0;
    // The active quote-grid, composite or report view's rows; returns the count (0 for other views).
    virtual int ActiveViewStockList(short* out, int capacity) = 0;
    virtual bool HasGridSortContext() = 0;
    virtual int TxtSection() = 0;  // user.ini [Other] CurrentJBM
    virtual void SetTxtSection(int section) = 0;
    virtual void SetTxtStockList(CView* txtView, const short* list, int count, int current) = 0;

    // --- reports (kind 5) ---
    virtual bool QuoteOnline() = 0;
    virtual int LastLocalDayDate() = 0;  // yyyymmdd of the Shanghai index's last local day
    virtual int DataDate() = 0;          // yyyymmdd of the stock tables
    virtual bool DayDataComplete() = 0;  // a day-data download completed in this run
    virtual void AskDownloadData(const char* question) = 0;
    // The data-integrity hint with its "总是进行提示" box, while user.ini NotifyDataIntegrity is set.
    virtual void ShowDataIntegrityHint(const char* text) = 0;
    virtual void SetReportKind(int kind, int intervalKind) = 0;

    // --- advanced quotes and modules (kinds 6, 7) ---
    virtual void CheckAutoRefresh(int minutes) = 0;
    virtual int ModuleCount() = 0;
    virtual bool ModuleLoaded(int module) = 0;
    virtual bool ModuleFunctionInView(int module, int function) = 0;
    virtual int ShowModule(int code) = 0;

    // --- the frame ---
    virtual void RunCommand(unsigned id) = 0;  // WM_COMMAND to the frame
    virtual void ToggleFunctionTree() = 0;
    virtual CView* ActivateBigMenu() = 0;  // the big-menu frame forward; its active view
    virtual void ShowEtfMenu() = 0;        // the ETF popup of command 33563
    virtual void OpenWebInfoPage(const char* address) = 0;
    // The Escape chain's state.
    virtual bool TickDetailOpen() = 0;
    virtual bool CloseRankingWindow() = 0;  // true when one was open (and is closed now)
    virtual bool FocusInActiveView() = 0;
    virtual int StartLayoutNumber() = 0;  // the start layout's number in the list, -1 none
    virtual CView* QuoteGridView() = 0;   // the grid view created last, null
    virtual CView* LastListView() = 0;
    virtual void ActivateHomeFrame() = 0;
    virtual void OpenDebugDialog() = 0;
    virtual void OnTradeCommand() = 0;

protected:
    ~IDispatchHost() = default;
};

// Result of a key the frame looked at: taken, or left to the MDI frame's own pre-translation.
enum class KeyResult { Handled, PassOn };

// A menu command that only bridges into the dispatcher.
struct BridgeAction {
    enum Kind { None, Show, ShowCategory, Layout, ForwardToGrid } what = None;
    int kind = 0;
    int code = 0;
};
BridgeAction BridgeCommand(unsigned id);

class ViewDispatcher {
public:
    explicit ViewDispatcher(IDispatchHost& host) : m_host(host) {}

    int ShowViewByType(int kind, int code);
    int DoFunctionById(int code);
    void ToggleAnalysisPage();
    void OpenLayoutByNumber(int n);
    // Escape and the F-keys (WM_KEYDOWN); ctrl and shift: the keys held.
    KeyResult OnKeyDown(unsigned virtualKey, bool ctrl, bool shift);
    // A bridge command: true when the id is one of them (acted on).
    bool RunBridgeCommand(unsigned id);
    // The multi-stock category of commands 33311-33328 (-1 none yet) and its block (-1).
    int multiCategory = -1;
    int multiBlock = -1;

private:
    int ShowChart(int code);
    int ShowInformation(int code);
    int ShowReport(int code);
    int ShowModuleFunction(int code);
    KeyResult OnEscape();

    IDispatchHost& m_host;
};

// The keyboard wizard's choices, landed in the dispatcher: commands and custom layouts go to
// ShowViewByType, stocks and indicators to the composite view's opener, categories to the grid.
class KeyWizardDispatch : public IKeyWizardShell {
public:
    KeyWizardDispatch(ViewDispatcher& dispatcher, IDispatchHost& host) : m_dispatcher(dispatcher), m_host(host) {}

    // No floating window, stock-taking view or chart unit exists in this build for the choices below.
    void CloseFloatingWindow() override {}
    // The web-information view takes a stock as its web stock, a custom-layout view with a unit of one stock
    // shows it there; no other view takes one here.
    bool OfferStockToActiveView(int market, const char* code, int stockIndex) override;
    void SetKLineStyle(int, bool) override {}
    bool RepaintStockUnitView() override { return false; }
    bool SendToStockUnitView(int) override { return false; }

    void ShowStock(int stockIndex) override;
    void ShowViewByType(int viewKind, int value) override;
    void ShowCategory(int number) override;
    void OpenComView(int kind, int command) override;

private:
    ViewDispatcher& m_dispatcher;
    IDispatchHost& m_host;
};

// Message 9001 to the report or quote grid view: wParam the category number.
constexpr unsigned kUmShowCategory = 9001;

// The web-information page of functions 938-940 (938 and 939 an empty address).
const char* WebInfoFunctionAddress(int code);

// The main frame's commands: the view dispatcher on the frame's real views, the menu and toolbar
// commands (views, layouts and bars; tools, data, alert settings and quick trading; settings,
// account, information and tool pages), the frame's modeless tool windows and the menu completion
// before a popup opens. CMainFrame owns one FrameCommands and passes it its commands, keys and menus.
// Its members are split over files by concern; frame_commands.cpp holds the constructor and the index of
// the others.
//
// Windows of later parts of the client (charts, panels, screening, information views, option pages,
// alert lists) are reached through their openers here; until a window lands its opener shows a
// stand-in: a view that says it is not available yet, or a tool window that says so.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame/frame_parts.h"
#include "app/frame/logic/frame_command_rules.h"
#include "app/hosts/logic/view_dispatch.h"
#include "app/hosts/frame_services.h"
#include "framework/framework.h"

class CMainFrame;
class CFrameHostServices;
struct AppState;
class CShellReportHost;
class CAlertListHost;
class CRankingWindowHost;
class CShellToolDialogsHost;
class CFluxDlg;
class COutsideData;
class IOutsideShell;

// UM_SHELL_REQUEST: other windows and the outside libraries ask the frame for a view, a grid or
// composite command, an information page or an account action. wParam = the kind 0-6, lParam = its
// argument (kind 0: high word the view kind, low word the code; kind 5: 1001-1006 account actions, other
// values open the web-information view on the address prepared before).
constexpr UINT UM_SHELL_REQUEST = WM_USER + 5376;
// To the frame: open the block-membership (5016) or the rating (5018) tool window and forward the
// message to it unchanged.
constexpr UINT kUmStockBlocksWindow = WM_USER + 5016;
constexpr UINT kUmRatingWindow = WM_USER + 5018;
// UM_REFRESH_STOCKS: wParam the caller's sorted-list context; the refresh dialog in sorted-page mode.
constexpr UINT UM_REFRESH_STOCKS = WM_USER + 3034;

// UM_TIMER_PERIOD (registered "ZexW.TimerPeriod"), to the main frame: wParam a timer id, lParam a
// window (0: the frame). The result is the period in milliseconds that the last settings sheet's OK
// restarted that timer with, 0 when it restarted none: what the sheet's after-effects did, seen from
// outside the process.
extern const UINT UM_TIMER_PERIOD;

// UM_MENU_ITEM_STATE (registered "ZexW.MenuItemState"), to the main frame: where a command sits in a menu
// of the process and how that menu shows it, seen from outside the process (a driver that chooses items
// with the keyboard). wParam the command id; lParam a menu of the process that is open now (its popup
// window's MN_GETHMENU), read as it is shown, or 0: the menu bar, whose popups holding the command first
// get WM_INITMENUPOPUP as their opening does. The result is 0 when the menu lacks the command, else
// MenuItemFound | MenuItemGrey when it is grey | MenuItemChecked when checked | MenuItemSelected
// when it is the popup's selected item, the popup of the menu bar
// at bits 4-7, and the Down presses from a popup's first item to the item (separators are passed over) at
// bits 8-15, or, for an item of a second-level popup, the presses to that popup at bits 8-15 and the
// presses inside it plus one at bits 16-23. wParam kMenuItemStateCancelModes (no command's id) asks instead
// how many times the frame has been told to cancel its modes (WM_CANCELMODE, which ends a menu it tracks).
// With lParam a menu shown on its own (a view's right-button menu, no menu bar), the presses are counted
// from that menu's first item: to the item or to the popup holding it at bits 8-15, inside that popup plus
// one at bits 16-23, inside a popup of that popup plus one at bits 24-31. wParam kMenuItemStateSelected
// with lParam a menu shown asks which item it shows selected: the Down presses from its first item to that
// one, plus one; 0 when none is. wParam kMenuItemStateItems with lParam a window asks for every item of the
// menu bar as its popups' openings make them (each popup and each popup inside it first gets WM_INITMENUPOPUP,
// the frame's completion done): one text an item, x its command id, y its popup of the menu bar (counted without
// a maximized view's window menu, which is the view's), the text its popups' and its own texts joined by "→",
// sent to the window as WM_COPYDATA (ui/shown_texts.h); answered with their number.
extern const UINT UM_MENU_ITEM_STATE;
constexpr unsigned kMenuItemStateCancelModes = 0x10000;
constexpr unsigned kMenuItemStateSelected = 0x10001;
constexpr unsigned kMenuItemStateItems = 0x10002;
enum MenuItemStateBits : unsigned { MenuItemFound = 1, MenuItemGrey = 2, MenuItemChecked = 4, MenuItemSelected = 8 };

// A tool window of a later part of the client: a small modeless window with the tool's title that
// says it is not available yet, and closes itself through the frame's UM_CLOSE_TOOLWINDOW.
class CPendingToolWindow : public CWnd {
    FW_DECLARE_MESSAGE_MAP()
public:
    // at: the left and top of the window on the screen.
    bool Open(CWnd* owner, const char* title, int at);
    const std::string& Title() const { return m_title; }

protected:
    void OnClose();
    void OnPaint();

private:
    std::string m_title;
};

class FrameCommands : public IDispatchHost {
public:
    // The frame's commands read the parts it was built with; their services hand them to the hosts.
    FrameCommands(CMainFrame& frame, const FrameParts& parts);
    ~FrameCommands();

    ViewDispatcher& Dispatcher() { return m_dispatcher; }
    // The keyboard wizard's choices land here (for the views that run the wizard).
    IKeyWizardShell& WizardShell() { return m_wizard; }
    // Runs a command of the frame's own; false when the id is none of them.
    bool Run(UINT id);
    // The enabling and check rules; false when the command has none (it is then enabled when it has
    // a handler, disabled otherwise).
    bool Update(UINT id, CCmdUI* ui);
    bool Has(UINT id) const;
    // UM_CLOSE_TOOLWINDOW: destroys and forgets one of the frame's tool windows; false when the window
    // is none of them (the message is then a real middle-button press and goes on to the default).
    bool CloseToolWindow(HWND window);
    // kUmDropToolWindow: forgets and deletes a slot's object whose window never opened; others are left.
    void DropToolWindow(CWnd* tool);
    CWnd* ToolWindow(int slot) const { return slot >= 0 && slot < TW_COUNT ? m_tools[slot] : nullptr; }
    // A window made for a slot (one that is empty now); the frame owns it from here on.
    void SetToolWindow(int slot, CWnd* window);
    // What the hosts reach of the frame (app/hosts/frame_services.h).
    IFrameServices& Services();
    // What the report dialogs need of the frame.
    CShellReportHost& ReportHost() { return *m_reportHost; }
    // The alert list windows of the tool-window slots TW_RADAR_LIST to TW_SERVER_SELF_LIST.
    CAlertListHost& AlertLists() { return *m_alertLists; }
    // Menu completion before a popup opens (layouts, modules, accounts, extended markets, help, stock
    // web pages).
    void CompleteMenu(HMENU popup, UINT index, bool systemMenu);
    void OnShellRequest(WPARAM kind, LPARAM argument);
    void OnToolWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // UM_SET_TOOLBAR_GROUP. A group asked for while a child frame is being activated (a view asks for its
    // group as it becomes active) is set by a message of its own posted behind the activation's: the view
    // switch holds the thread for less at a time, and the group is still set before the frame paints again.
    // A group asked for while that message waits joins it.
    void SetToolbarGroup(int group, bool noLayout);
    // The posted message that sets the group asked for during an activation (the last one asked for).
    static const UINT UM_APPLY_TOOLBAR_GROUP;
    void ApplyDeferredToolbarGroup();
    int ToolbarGroup() const { return m_toolbarGroup; }
    void OnToolbarDropDown(UINT buttonId, const RECT& buttonScreenRect);

    // What the dispatcher leaves for the views it opens next (read by the text and report views).
    int reportKind = 0, reportInterval = 0;
    int infoStock = -1;
    int multiGridType = 6, multiBlock = -1, multiStock = -1;
    std::string webInfoAddress;         // the address the web-information view shows next
    std::string stockPageTemplates[2];  // commands 5401, 5402: "xxxxxx" stands for the stock code
    int settingsOpenedOn = -1;          // the page the last settings sheet opened on (tests read it)
    CMainFrame& Frame() { return m_frame; }

    // IDispatchHost
    const DispatchSwitches& Switches() override;
    CView* ActiveView() override;
    int ViewClass(CView* view) override;
    CView* FindOpenView(const char* name) override;
    CView* FindViewByName(const char* name) override;
    CView* OpenViewByTemplate(const char* name) override;
    void SendToView(CView* view, unsigned message, intptr_t wParam, intptr_t lParam) override;
    intptr_t ViewWindow(CView* view) override;
    void BringForward(CView* view) override;
    bool HasFreeGridUnit(CView* layoutView) override;
    int PageGroup(CView* comView) override;
    void SetTickListOnce(CView* comView) override;
    void OpenFocusedInAnalysis(CView* layoutView) override;
    bool ComViewEscape(CView* comView) override;
    bool EscapeFocusedUnit(CView* layoutView) override;
    void OpenComView(int kind, int stockIndex, int code) override;
    // The composite view's opener with a paging list (the shell's OpenComView): kind 0 shows the stock,
    // 1 hands the view the code, 2 both; a custom-layout view that is active takes its own codes.
    void HandComView(int kind, int stockIndex, int code, const short* list, int count, int position);
    // The multi-stock page (function code 900) of the category or block the dispatcher holds.
    void OpenCategoryPage(int stockIndex);
    // 设置初始版面 (32798) and 标记管理 (34039), modal.
    void RunStartLayoutDialog();
    // 选择股票 (33042): the stock picker, one stock; the chosen one is shown as the keyboard wizard shows it.
    void PickStock();
    void RunMarkManageDialog();
    int CurrentStockIndex() override;
    int GlobalCurrentStock() override;
    int FindStock(const char* code, int market) override;
    void ShowStockInView(const char* code, int market) override;
    const char* SelfSelectEntry(int n) override;
    void SetInfoStock(int stockIndex) override;
    void SetWebStock(int stockIndex) override;
    bool ChangeStockInLayoutView(int stockIndex) override;
    int ActiveViewStockList(short* out, int capacity) override;
    bool HasGridSortContext() override;
    int TxtSection() override;
    void SetTxtSection(int section) override;
    void SetTxtStockList(CView* txtView, const short* list, int count, int current) override;
    bool QuoteOnline() override;
    int LastLocalDayDate() override;
    int DataDate() override;
    bool DayDataComplete() override;
    void AskDownloadData(const char* question) override;
    void ShowDataIntegrityHint(const char* text) override;
    void SetReportKind(int kind, int intervalKind) override;
    void CheckAutoRefresh(int minutes) override;
    int ModuleCount() override;
    bool ModuleLoaded(int module) override;
    bool ModuleFunctionInView(int module, int function) override;
    int ShowModule(int code) override;
    void RunCommand(unsigned id) override;
    void ToggleFunctionTree() override;
    CView* ActivateBigMenu() override;
    void ShowEtfMenu() override;
    void OpenWebInfoPage(const char* address) override;
    bool TickDetailOpen() override;
    bool CloseRankingWindow() override;
    bool FocusInActiveView() override;
    int StartLayoutNumber() override;
    CView* QuoteGridView() override;
    CView* LastListView() override;
    void ActivateHomeFrame() override;
    void OpenDebugDialog() override;
    void OnTradeCommand() override;

    // The program-path dialog for an outside program that did not start; false when cancelled.
    bool AskOutsideProgramPath(const char* prompt, const std::string& path, std::string* asked);
    // Opens (or restores) a tool window of a slot; returns it.
    CPendingToolWindow* OpenToolWindow(int slot, const char* title);
    // The traffic statistics (TW_FLUX) and the online popularity (TW_POPULARITY): made once, shown again
    // (app/hosts/tool_dialogs_host.cpp). Under the traffic limit the frame starts the counting hidden.
    CFluxDlg* OpenFluxDialog();
    void StartHiddenTrafficCount();
    void OpenPopularityDialog();
    // Installs the engine's bar provider once (the formulas' other-stock bars, the outside libraries'
    // commands, the screening runs); the frame calls it as it is made, later calls do nothing.
    void InstallScreeningData();
    CShellToolDialogsHost& ToolDialogsHost();
    // The layout names of the "PAD" folder, in list order.
    std::vector<std::string> LayoutNames() const;

    // ----- commands by concern -----
    void OnViewCommand(UINT id);
    void OnRankingCommand(UINT id);
    void OnBarCommand(UINT id);
    void OnLayoutCommand(UINT id);
    void OnIndexCommand(UINT id);
    void OnToolCommand(UINT id);
    void OnDataCommand(UINT id);
    void OnAlertCommand(UINT id);
    void OnQuickTrade(UINT id);
    void OnSettingsCommand(UINT id);
    void OnAccountCommand(UINT id);
    void RunAccountAction(int action);  // 1001-1006 of UM_SHELL_REQUEST kind 5
    // After a successful registration: the new name is the login name; the client starts again on it.
    void OnRegisterOk(const std::string& name);
    void OnInfoCommand(UINT id);
    void OnWebCommand(UINT id);
    void OnToolWindowCommand(UINT id);
    void OnEtfCommand(UINT id);
    void OnUpdateViewCommand(UINT id, CCmdUI* ui);
    void OnUpdateToolCommand(UINT id, CCmdUI* ui);
    void OnUpdateSettingsCommand(UINT id, CCmdUI* ui);

    // Full screen (command 4000): the frame spreads over the screen without its bars.
    void ToggleFullScreen();
    void LeaveFullScreen();
    bool FullScreen() const { return m_fullScreen; }
    // WM_GETMINMAXINFO of the frame.
    void GetMinMaxInfo(MINMAXINFO* info);
    // Closes the open views from the last to the first; with keepHome the home frame, big-menu and
    // web-information views stay.
    void CloseAllViews(bool keepHome);

    // The system settings sheet's after-effects (OK or Cancel), from the settings before and after it ran.
    struct BlockStocksChange {
        int blockNumber = 0;
        std::vector<int16_t> stocks;
    };
    SettingsSnapshot TakeSettingsSnapshot() const;
    void ApplySettings(const SettingsSnapshot& before, const SettingsSnapshot& after, bool ok,
                       const BlockStocksChange* blockStocks);
    // Starts a timer of the settings' after-effects and remembers its period for UM_TIMER_PERIOD.
    void RestartTimer(HWND window, UINT_PTR id, UINT milliseconds);
    // The period the last restart gave the window's timer; 0 when none did.
    UINT RestartedPeriod(HWND window, UINT_PTR id) const;
    void OnAlertSheet(UINT id);

    // Web addresses with the account placeholders filled (the clear password never goes into one).
    std::string FillAccountPlaceholders(const std::string& address) const;

private:
    struct RestartedTimer {
        HWND window;
        UINT_PTR id;
        UINT period;
    };
    std::vector<RestartedTimer> m_restartedTimers;
    CMainFrame& m_frame;
    const FrameParts m_parts;
    // The run's state of the session the frame shows.
    AppState& RunState() const;
    ViewDispatcher m_dispatcher;
    KeyWizardDispatch m_wizard;
    DispatchSwitches m_switches;
    CWnd* m_tools[TW_COUNT] = {};
    std::unique_ptr<CFrameHostServices> m_services;  // made first: the hosts below take it
    std::unique_ptr<CShellReportHost> m_reportHost;
    std::unique_ptr<CAlertListHost> m_alertLists;
    std::unique_ptr<CRankingWindowHost> m_rankingHost;         // what the composite ranking window asks of the frame
    std::unique_ptr<CShellToolDialogsHost> m_toolDialogsHost;  // what the traffic and popularity dialogs ask
    // The engine's bar provider (COutsideData, installed for the callbacks and the screening runs), made when
    // the frame is made and uninstalled with the frame.
    std::unique_ptr<IOutsideShell> m_outsideShell;
    std::unique_ptr<COutsideData> m_outsideData;
    int m_toolbarGroup = -1;
    // The group left for UM_APPLY_TOOLBAR_GROUP (-1 none) and whether its message is on its way.
    int m_deferredGroup = -1;
    bool m_deferredNoLayout = false;
    bool m_deferredPosted = false;
    void ShowToolbarGroup(int group, bool noLayout);
    bool m_financeBusy = false;
    bool m_dsPopupRemoved = false;
    bool m_fullScreen = false;
    RECT m_fullScreenRect = {};
    WINDOWPLACEMENT m_placement = {};
    HWND m_fullScreenChild = nullptr;
    bool m_barsShown[3] = {};  // function tree, assist area, toolbar
};

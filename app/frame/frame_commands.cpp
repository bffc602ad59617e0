// FrameCommands, the main frame's commands (app/frame/frame_commands.h): its construction, the dispatcher's
// host and the command table here; its other members live in
//   frame_commands_views.cpp     the dispatcher's hand-offs to the views it opens
//   main_frame_cmd_views.cpp     view, layout and bar commands
//   main_frame_cmd_tools.cpp     tool, data, alert-setting and quick-trade commands, the modeless tool windows
//   main_frame_cmd_alerts.cpp    the alert switches, lists and settings sheets
//   main_frame_cmd_settings.cpp  settings, account, information and web commands
//   main_frame_cmd_menus.cpp     the menu completion's inputs and the toolbar's button groups
#include "app/frame/frame_commands.h"
#include "app/frame/host_services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/hosts/alert_list_host.h"
#include "app/hosts/info_views.h"
#include "app/frame/main_frame.h"
#include "app/hosts/ranking_window.h"
#include "app/hosts/report_host.h"
#include "app/hosts/tool_dialogs_host.h"
#include "app/view_helpers.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/blocks.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "net/connect_cfg.h"
#include "net/logic/answer_sinks.h"
#include "net/window_ids.h"
#include "options/module_host.h"
#include "tables/logic/grid_sort.h"
#include "tables/his_view.h"
#include "ui/small_dialogs.h"
#include "units/com_view2.h"
#include "units/kline/fxt_unit.h"

namespace {

// The view name of each class counter (app/logic/view_list.h order).
const char* const kViewNames[VIEW_CLASS_COUNT] = {"Grid",    "Txt",     "News", "His",  "Com",   "Com2",
                                                  "BigMenu", "WebInfo", "Cjzx", "Jbfx", "DudEr", "ExternGn"};

// The position in kViewNames is the class number, so the array must stay in the order of the VIEW_
// constants. The comparison is exact: "His" gives 3, while "his" or an unknown name gives -1.
int ClassOfName(const char* name)
{
    for (int c = 0; c < VIEW_CLASS_COUNT; ++c)
        if (std::strcmp(kViewNames[c], name) == 0) return c;
    return -1;
}

// Compares pointers and never looks inside the view, so it can be asked about a pointer whose view
// may already be gone.
bool IsListedView(CView* view)
{
    for (CView* v : ViewList().views)
        if (v == view) return true;
    return false;
}

const char kPendingToolClass[] = "ZexW_PendingTool";

}  // namespace

// ----- the stand-in tool window -----

FW_BEGIN_MESSAGE_MAP(CPendingToolWindow, CWnd)
    FW_ON_WM_CLOSE()
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

bool CPendingToolWindow::Open(CWnd* owner, const char* title, int at)
{
    // Set before the window is created, because OnPaint builds its text from it and a window made
    // with WS_VISIBLE can be painted as soon as it exists.
    m_title = title;
    WNDCLASSA wc = {};
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    // The class stays registered for the life of the process, and registering the same name a
    // second time would fail, so only the first window gets past this test.
    if (!::GetClassInfoA(instance, kPendingToolClass, &wc)) {
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        // Win32 takes a system colour in place of a brush only as its number plus one.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kPendingToolClass;
        if (!::RegisterClassA(&wc)) return false;
    }
    // For a WS_POPUP window the parent argument sets the owner: the tool stays above the frame,
    // and OnClose finds the frame again through GW_OWNER. The one value serves as both x and y.
    return CreateEx(WS_EX_TOOLWINDOW, kPendingToolClass, title,
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, at, at, 360, 160,
                    owner ? owner->m_hWnd : nullptr, nullptr) != FALSE;
}

// Does not pass the message on, so the window stays open until the owner acts. The request is
// posted, not sent, so that this handler has returned before the object can be deleted. Without an
// owner the close has no effect.
void CPendingToolWindow::OnClose()
{
    // The frame destroys and forgets its tool windows.
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
        ::PostMessageA(owner, kUmCloseToolWindow, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPendingToolWindow::OnPaint()
{
    // BeginPaint and EndPaint must stay paired: BeginPaint validates the update region, and
    // without that Windows would keep sending WM_PAINT.
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    ::SetBkMode(dc, TRANSPARENT);
    // A stock font, so it is not deleted afterwards; the previous font only has to be selected
    // back before EndPaint ends the use of the DC.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const std::string text = m_title + " (此功能尚未接入)";
    ::DrawTextA(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::EndPaint(m_hWnd, &ps);
}

// ----- FrameCommands -----

FrameCommands::FrameCommands(CMainFrame& frame, const FrameParts& parts)
    : m_frame(frame), m_parts(parts), m_dispatcher(*this), m_wizard(m_dispatcher, *this),
      m_services(std::make_unique<CFrameHostServices>(frame, *this, parts)),
      m_reportHost(std::make_unique<CShellReportHost>(*m_services)),
      m_alertLists(std::make_unique<CAlertListHost>(*m_services))
{
    // Ownership stays with this object: the alerts get a bare pointer and must not use it once the
    // FrameCommands is gone.
    frame.Alerts().SetHitSink(m_alertLists.get());
}

// The tools in the slots belong to this object. Each window is destroyed before its C++ object is
// deleted, since destroying sends messages that the object still has to handle.
FrameCommands::~FrameCommands()
{
    for (CWnd*& w : m_tools) {
        if (w && w->m_hWnd) w->DestroyWindow();
        delete w;
        w = nullptr;
    }
    // Runs before the members go, so that the installed pointer does not outlive the object it
    // points to. If something else has been installed in the meantime, it is left alone.
    if (m_outsideData && InstalledOutsideData() == m_outsideData.get()) InstallOutsideData(nullptr);
}

// Finds the tool by its window handle and reports whether it was one of the slots. A second close
// request for the same window finds no slot and returns false without touching anything.
bool FrameCommands::CloseToolWindow(HWND window)
{
    // A null handle would otherwise match a tool whose own window is already gone.
    if (!window) return false;
    for (CWnd*& w : m_tools)
        if (w && w->m_hWnd == window) {
            // The order matters: destroy the window while its object exists, then delete the
            // object, then empty the slot so that it can be filled again.
            w->DestroyWindow();
            delete w;
            w = nullptr;
            return true;
        }
    return false;
}

IFrameServices& FrameCommands::Services() { return *m_services; }

// Const only as far as this object goes: the reference leads to the session's own state, and
// changes made through it are seen by the session.
AppState& FrameCommands::RunState() const { return m_parts.session.State(); }

// Hands the tool over: CloseToolWindow, DropToolWindow or the destructor will delete it, so it
// must come from new. The pointer in the slot is replaced without being deleted, so the slot
// should be empty by then. A slot number out of range is ignored and the caller keeps the tool.
void FrameCommands::SetToolWindow(int slot, CWnd* window)
{
    if (slot >= 0 && slot < TW_COUNT) m_tools[slot] = window;
}

// The counterpart of CloseToolWindow for a tool whose window has already been destroyed: only the
// C++ object is left to delete. A tool that still has a window is not touched.
void FrameCommands::DropToolWindow(CWnd* tool)
{
    for (CWnd*& w : m_tools)
        if (w && w == tool && !w->m_hWnd) {
            delete w;
            w = nullptr;
            return;
        }
}

CPendingToolWindow* FrameCommands::OpenToolWindow(int slot, const char* title)
{
    if (slot < 0 || slot >= TW_COUNT) return nullptr;
    // An empty slot casts to null and goes on to the creation below.
    if (auto* open = dynamic_cast<CPendingToolWindow*>(m_tools[slot])) {
        if (::IsIconic(open->m_hWnd)) open->ShowWindow(SW_RESTORE);
        return open;
    }
    auto* window = new CPendingToolWindow;
    // Each slot opens 24 pixels further right and down, so the windows don't cover each other's
    // captions: slot 0 at 120, slot 3 at 192.
    if (!window->Open(&m_frame, title, 120 + 24 * slot)) {
        delete window;
        return nullptr;
    }
    // Stored only after Open has succeeded, so a failed creation leaves no object without a window
    // in the slot.
    m_tools[slot] = window;
    return window;
}

// Loads the pad list afresh at each call and keeps its order, because StartLayoutNumber uses the
// position in this result as the layout's number. A pad without a name appears under its title, so
// no entry is skipped.
std::vector<std::string> FrameCommands::LayoutNames() const
{
    std::vector<std::string> names;
    for (const units::PadRecord& pad : units::LoadPadList(RunState().userFolder))
        names.push_back(pad.name.empty() ? pad.title : pad.name);
    return names;
}

// ----- IDispatchHost: views -----

const DispatchSwitches& FrameCommands::Switches()
{
    // The member is refilled at each call and returned by reference, so a caller that holds on to
    // the reference sees the values change with the next call.
    const ShellState& state = m_parts.settings;
    m_switches.hasCustomPad = state.switches.hasCustomPad;
    m_switches.simpleMode = state.user.simpleMode;
    // Local data overrides the immediate download: with atOnceDown 1 and useLocalData 1 the switch
    // is false.
    m_switches.atOnceDown = ConnectCfg.atOnceDown != 0 && ConnectCfg.useLocalData == 0;
    m_switches.useLocalData = ConnectCfg.useLocalData != 0;
    m_switches.shareMode = state.switches.shareMode;
    m_switches.littleFlux = ConnectCfg.littleFluxVersion != 0;
    m_switches.debugMode = ConnectCfg.debugMode != 0;
    return m_switches;
}

CView* FrameCommands::ActiveView()
{
    CView* current = ViewList().current;
    // The remembered current view may have left the list since it was set, so it is given out only
    // while it is still listed.
    return current && IsListedView(current) ? current : nullptr;
}

int FrameCommands::ViewClass(CView* view) { return ClassifyView(view); }

// Takes the first view of that class in list order and activates its frame as a side effect, so
// this is no mere lookup.
CView* FrameCommands::FindOpenView(const char* name)
{
    const int c = ClassOfName(name);
    for (CView* view : ViewList().views)
        if (view && ClassifyView(view) == c) {
            BringForward(view);
            return view;
        }
    return nullptr;
}

// Opens a new view only when none of that class is open; in both cases the view returned has been
// brought to the front.
CView* FrameCommands::FindViewByName(const char* name)
{
    if (CView* view = FindOpenView(name)) return view;
    return OpenViewByTemplate(name);
}

// Goes through the application's document templates for the one whose document name equals the
// given name exactly, and has it create a new document with its view. The first match decides: if
// opening fails, no further template is tried.
CView* FrameCommands::OpenViewByTemplate(const char* name)
{
    for (CDocTemplate* templ : TheApp().GetDocTemplates()) {
        CString docName;
        if (!templ || !templ->GetDocString(docName, CDocTemplate::docName) || std::strcmp(docName, name) != 0) continue;
        // A document can open without a new view joining the list. Comparing the count before and
        // after catches this; otherwise back() would return some older view, or be called on an
        // empty list.
        const size_t before = ViewList().views.size();
        if (!templ->OpenDocumentFile(nullptr) || ViewList().views.size() == before) return nullptr;
        CView* newest = ViewList().views.back();
        BringForward(newest);
        return newest;
    }
    return nullptr;
}

// Sent, not posted: the view has handled the message when this returns, so an lParam that points
// to a caller's local data stays valid long enough. A null view or one without a window is
// skipped.
void FrameCommands::SendToView(CView* view, unsigned message, intptr_t wParam, intptr_t lParam)
{
    if (view && view->m_hWnd)
        ::SendMessageA(view->m_hWnd, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

intptr_t FrameCommands::ViewWindow(CView* view) { return view ? reinterpret_cast<intptr_t>(view->m_hWnd) : 0; }

void FrameCommands::BringForward(CView* view)
{
    if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr) frame->ActivateFrame();
}

// ----- stocks -----

int FrameCommands::CurrentStockIndex() { return GetCurrentStockIndex(); }
int FrameCommands::GlobalCurrentStock() { return multiStock; }

int FrameCommands::FindStock(const char* code, int market)
{
    // The index is unsigned, so the "not found" value would pass as an ordinary index once widened
    // to int; it is turned into -1 here.
    const uint16_t index = m_parts.session.StockData().GetStockIndex(code, market);
    return index == NO_STOCK ? -1 : index;
}

// The leading :: selects the free function; without it the name would mean this two-argument
// member and the call would not compile.
void FrameCommands::ShowStockInView(const char* code, int market) { ::ShowStockInView(code, market, true); }

// Returns null past either end, so a caller can count n up from 0 until null. The pointer leads
// into the session's own string and holds only until the key list changes.
const char* FrameCommands::SelfSelectEntry(int n)
{
    const std::vector<std::string>& keys = RunState().selfSelectKeys;
    return n >= 0 && n < static_cast<int>(keys.size()) ? keys[n].c_str() : nullptr;
}

// ----- information and reports -----

void FrameCommands::SetInfoStock(int stockIndex) { infoStock = stockIndex; }

void FrameCommands::SetWebStock(int stockIndex)
{
    // Set before the frame is told, so that whatever the notice sets off already finds the new
    // stock.
    infoStock = stockIndex;
    m_frame.WebStockChanged();
}
bool FrameCommands::ChangeStockInLayoutView(int stockIndex) { return m_frame.ChangeStockInLayoutView(stockIndex); }
int FrameCommands::TxtSection() { return m_parts.settings.user.currentJBM; }
void FrameCommands::SetTxtSection(int section) { m_parts.settings.user.currentJBM = section; }
// Each path hands the whole list to the view; what the checks decide is whether a paging record
// goes with it or a null pointer.
void FrameCommands::SetTxtStockList(CView* txtView, const short* list, int count, int current)
{
    // A list the host ranks (a category sorted on a column) is loaded a page at a time: the grid's paging record goes with it, so that the
    // view's steps past the loaded rows have the frame fetch the next page (UM_REFRESH_STOCKS).
    GridSortRequest request = {};
    // The grid is asked last, and only when the host is online and there is a list. If it has no
    // request to give, the zeroed struct is not used.
    if (!RunState().quoteHostOnline || !list || !m_frame.GetGridSortRequest(&request)) {
        ShowTxtStockList(txtView, list, count, current, nullptr);
        return;
    }
    const int category = request.category, column = request.columnId, order = request.order;
    const int rows = request.rowCount;
    // The grid's request may belong to another list than the one passed in, which the row count
    // gives away: with a rowCount of 1200 and a count of 80 the list goes without a record. Column
    // 0 and categories outside 0 to 13 are ruled out before HostRanksPage is asked.
    if (category < 0 || category > 13 || column == 0 || !HostRanksPage(category, column, order) || rows != count) {
        ShowTxtStockList(txtView, list, count, current, nullptr);
        return;
    }
    // The record is freed when this method returns, so the view must not keep the pointer itself.
    auto page = std::make_unique<info::TxtPageRecord>();
    page->inUse = 1;
    page->category = category;
    page->firstRow = request.firstRow;
    page->totalRows = rows;
    page->pageSize = request.pageRows;
    page->pageRows = request.fetchRows;
    page->listFlag = 1;
    page->sortColumn = column;
    page->sortOrder = order;
    // Limits the copy to the size of the record's array. The view still gets the full count beside
    // it, and totalRows keeps the whole number.
    page->count = std::min(count, info::kTxtPageListSize);
    std::copy(list, list + page->count, page->stocks);
    ShowTxtStockList(txtView, list, count, current, page.get());
}
bool FrameCommands::QuoteOnline() { return RunState().quoteHostOnline; }
int FrameCommands::LastLocalDayDate() { return GetLastLocalDayDate(); }
int FrameCommands::DataDate() { return RunState().dataDate; }
// Tells whether a download has run in this session; the day data itself is not examined.
bool FrameCommands::DayDataComplete() { return RunState().downloadRanThisSession; }

void FrameCommands::AskDownloadData(const char* question) { m_frame.AskDownloadData(m_frame.m_hWnd, question); }

// Shows the hint only while its switch is on, which is why the box starts ticked. Unticking it
// turns the switch off, and later calls return at the first test.
void FrameCommands::ShowDataIntegrityHint(const char* text)
{
    UserIniSettings& user = m_parts.settings.user;
    if (!user.notifyDataIntegrity) return;
    CPromptOkDlg dlg(&m_frame);
    dlg.m_message = text;
    dlg.m_checkCaption = "总是进行提示";
    dlg.m_check = 1;
    // -1 is DoModal's failure result, in which case the user has seen nothing and the setting
    // stays. After any other result, Cancel included, the box's value is taken over.
    if (dlg.DoModal() != -1) user.notifyDataIntegrity = dlg.m_check != 0;
}

void FrameCommands::SetReportKind(int kind, int intervalKind)
{
    // Only stored values change here; a report view that is already open is not told.
    reportKind = kind;
    reportInterval = intervalKind;
    // The next report view opens on that page.
    TheHisViewMemory.startPage = kind;
    TheHisViewMemory.startKind = intervalKind;
}

// Every stock of both markets, once the minutes have passed since the last refresh (the frame's own check).
void FrameCommands::CheckAutoRefresh(int minutes) { m_frame.RequestAutoRefresh(minutes); }

// The plug-in modules bound at start-up (options/module_host.h).
int FrameCommands::ModuleCount() { return m_parts.modules.Count(); }

// A check of the number alone: with three modules bound, 2 is loaded and 3 is not.
bool FrameCommands::ModuleLoaded(int module) { return module >= 0 && module < ModuleCount(); }

bool FrameCommands::ModuleFunctionInView(int module, int function)
{
    // The function number is checked before it is joined with the module number into one id, so an
    // id is never made from a function out of range.
    return function >= 0 && function < kModuleFunctionMax &&
           m_parts.modules.ShowsInView(ModuleFunctionId(module, function));
}

// A function shown with no parent window; its refusal is the module's own text.
int FrameCommands::ShowModule(int code)
{
    std::string message;
    const int shown = m_parts.modules.ShowModule(nullptr, code, &message);
    // A refusal without a text shows no message; the caller still learns of it from the zero
    // returned.
    if (!shown && !message.empty())
        m_frame.ShowMessage(m_frame.m_hWnd, message.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return shown;
}

// ----- the frame -----

void FrameCommands::RunCommand(unsigned id) { m_frame.SendMessage(WM_COMMAND, id, 0); }

void FrameCommands::ToggleFunctionTree() { m_frame.ToggleTreeBar(); }

// Looks for the frame remembered when the first views were opened, not for the view class, so a
// BigMenu view in another frame is not found. If no such frame was remembered, the result is null.
CView* FrameCommands::ActivateBigMenu()
{
    HWND bigMenu = ChildFrames().bigMenuFrame;
    for (CView* view : ViewList().views)
        if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
            if (frame->m_hWnd == bigMenu) {
                frame->ActivateFrame();
                return view;
            }
    return nullptr;
}

void FrameCommands::OpenWebInfoPage(const char* address)
{
    // The message carries no address, so the global has to be set before it is sent. A null
    // address is stored as an empty string, since a std::string must not be assigned a null
    // pointer.
    webInfoAddress = address ? address : "";
    m_frame.SendMessage(UM_SHELL_REQUEST, 5, static_cast<LPARAM>(-1));
}

// Judged by the answer sinks registered under the popup's window id, not by a window pointer.
bool FrameCommands::TickDetailOpen() { return m_parts.answerSinks.Count(WID_TICK_POPUP) > 0; }

bool FrameCommands::CloseRankingWindow()
{
    CWnd* ranking = m_tools[TW_RANKING];
    if (!ranking) return false;
    // Sent, where the tool's own close button posts: the caller is outside the ranking window's
    // handlers, so the frame can deal with the request before this returns.
    m_frame.SendMessage(kUmCloseToolWindow, reinterpret_cast<WPARAM>(ranking->m_hWnd), 0);
    return true;
}

// The focus may also be in a control inside the view. Without a listed current view the answer is
// false.
bool FrameCommands::FocusInActiveView()
{
    CView* active = ActiveView();
    return active && active->IsSelfOrDescendant(::GetFocus());
}

// Gives the zero-based position of the user's start layout in LayoutNames, or -1 if none is set or
// the list no longer has it. A layout without a name can be matched by its title, and of equal
// names the first wins.
int FrameCommands::StartLayoutNumber()
{
    const std::string start = m_parts.settings.user.userDefCudPad;
    if (start.empty()) return -1;
    const std::vector<std::string> names = LayoutNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == start) return static_cast<int>(i);
    return -1;
}

// Runs through the whole list without stopping, so of several grids the last one is returned,
// where FindOpenView would take the first. The grid is not activated.
CView* FrameCommands::QuoteGridView()
{
    CView* last = nullptr;
    for (CView* view : ViewList().views)
        if (ClassifyView(view) == VIEW_GRID) last = view;
    return last;
}

// Searches from the end, so the last listed view of the four classes wins: with Grid, Txt, His and
// News in the list, the result is the His view. It is not brought forward.
CView* FrameCommands::LastListView()
{
    const std::vector<CView*>& views = ViewList().views;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const int c = ClassifyView(*it);
        if (c == VIEW_BIGMENU || c == VIEW_COM2 || c == VIEW_GRID || c == VIEW_HIS) return *it;
    }
    return nullptr;
}

void FrameCommands::ActivateHomeFrame()
{
    const ChildFrameSettings& frames = ChildFrames();
    const ShellState& state = m_parts.settings;
    // The whole && chain is the condition of the ?: operator. The big menu is home only in simple
    // mode, without a custom start layout, and if its frame was remembered; otherwise the first
    // view's frame is.
    HWND home = state.user.simpleMode && !state.customStartLayout && frames.bigMenuFrame ? frames.bigMenuFrame
                                                                                         : frames.firstViewFrame;
    // The handle was stored when the first views opened, so its frame may have been destroyed
    // since; then nothing is activated.
    if (home && ::IsWindow(home)) m_frame.MDIActivate(CWnd::FromHandle(home));
}

void FrameCommands::OpenDebugDialog() { m_frame.OpenMaintenanceDialog(); }
// The trading command of the menu's 交易委托 (33029): the trading programs or the trading module.
void FrameCommands::OnTradeCommand() { TheApp().OnTradeCommand(); }

// ----- the command table -----

namespace {

using RunFn = void (FrameCommands::*)(UINT id);
using UpdateFn = void (FrameCommands::*)(UINT id, CCmdUI* ui);

// One row of the command table. Both ends belong to the range, so a single command has first equal
// to last. A null update means that the row has no handler for the state of its menu item.
struct CommandRange {
    UINT first, last;
    RunFn run;
    UpdateFn update;
};

// The frame's own commands. The range 33604-33612 (the statistics items of menu 645) has no handler, so
// those items are disabled. The tip of the day (182), the calculator (33252) and the marquee (33334) are
// the application's and the frame's own handlers, which the command route reaches before this table.
const CommandRange kCommands[] = {
    {641, 641, &FrameCommands::OnLayoutCommand, &FrameCommands::OnUpdateViewCommand},
    {33039, 33041, &FrameCommands::OnViewCommand, nullptr},
    {33068, 33068, &FrameCommands::OnViewCommand, nullptr},
    {33103, 33113, &FrameCommands::OnRankingCommand, &FrameCommands::OnUpdateViewCommand},
    {33117, 33118, &FrameCommands::OnRankingCommand, &FrameCommands::OnUpdateViewCommand},
    {33235, 33235, &FrameCommands::OnViewCommand, nullptr},
    {33178, 33178, &FrameCommands::OnViewCommand, nullptr},
    {32980, 32980, &FrameCommands::OnViewCommand, nullptr},
    {33092, 33092, &FrameCommands::OnViewCommand, nullptr},
    {9060, 9060, &FrameCommands::OnViewCommand, &FrameCommands::OnUpdateViewCommand},
    {622, 622, &FrameCommands::OnViewCommand, nullptr},
    {605, 605, &FrameCommands::OnInfoCommand, nullptr},
    {620, 620, &FrameCommands::OnInfoCommand, nullptr},
    {646, 646, &FrameCommands::OnInfoCommand, nullptr},
    {33308, 33308, &FrameCommands::OnInfoCommand, &FrameCommands::OnUpdateViewCommand},
    {59393, 59393, &FrameCommands::OnBarCommand, &FrameCommands::OnUpdateViewCommand},
    {245, 246, &FrameCommands::OnBarCommand, &FrameCommands::OnUpdateViewCommand},
    {33188, 33188, &FrameCommands::OnBarCommand, nullptr},
    {31701, 31703, &FrameCommands::OnBarCommand, nullptr},
    {33533, 33533, &FrameCommands::OnLayoutCommand, &FrameCommands::OnUpdateViewCommand},
    {33538, 33538, &FrameCommands::OnLayoutCommand, &FrameCommands::OnUpdateViewCommand},
    {660, 689, &FrameCommands::OnLayoutCommand, &FrameCommands::OnUpdateViewCommand},
    {33597, 33597, &FrameCommands::OnIndexCommand, nullptr},
    {33616, 33616, &FrameCommands::OnIndexCommand, nullptr},
    {33626, 33638, &FrameCommands::OnIndexCommand, nullptr},
    // Tools, data, alert settings and quick trading.
    {32979, 32979, &FrameCommands::OnToolWindowCommand, nullptr},
    {9100, 9100, &FrameCommands::OnToolWindowCommand, &FrameCommands::OnUpdateToolCommand},
    {32921, 32921, &FrameCommands::OnToolWindowCommand, nullptr},
    {9282, 9282, &FrameCommands::OnWebCommand, nullptr},
    {57667, 57667, &FrameCommands::OnToolCommand, nullptr},
    {32967, 32967, &FrameCommands::OnToolCommand, nullptr},
    {9281, 9281, &FrameCommands::OnDataCommand, &FrameCommands::OnUpdateToolCommand},
    {540, 541, &FrameCommands::OnDataCommand, &FrameCommands::OnUpdateToolCommand},
    {33303, 33303, &FrameCommands::OnDataCommand, nullptr},
    {33501, 33501, &FrameCommands::OnDataCommand, nullptr},
    {33061, 33061, &FrameCommands::OnToolCommand, nullptr},
    {33299, 33299, &FrameCommands::OnToolCommand, nullptr},
    {34039, 34039, &FrameCommands::OnToolCommand, nullptr},
    {32798, 32798, &FrameCommands::OnLayoutCommand, &FrameCommands::OnUpdateViewCommand},
    {611, 611, &FrameCommands::OnToolCommand, nullptr},
    {624, 624, &FrameCommands::OnToolCommand, nullptr},
    {33173, 33173, &FrameCommands::OnInfoCommand, nullptr},
    {32977, 32977, &FrameCommands::OnInfoCommand, nullptr},
    {1775, 1775, &FrameCommands::OnToolCommand, nullptr},
    {33093, 33094, &FrameCommands::OnAlertCommand, &FrameCommands::OnUpdateToolCommand},
    {33617, 33619, &FrameCommands::OnAlertCommand, &FrameCommands::OnUpdateToolCommand},
    {33000, 33000, &FrameCommands::OnAlertCommand, nullptr},
    {33620, 33621, &FrameCommands::OnAlertCommand, &FrameCommands::OnUpdateToolCommand},
    {5400, 5402, &FrameCommands::OnAlertCommand, nullptr},
    {33639, 33639, &FrameCommands::OnWebCommand, nullptr},
    {5080, 5090, &FrameCommands::OnQuickTrade, &FrameCommands::OnUpdateToolCommand},
    {5100, 5110, &FrameCommands::OnQuickTrade, &FrameCommands::OnUpdateToolCommand},
    {5280, 5290, &FrameCommands::OnQuickTrade, &FrameCommands::OnUpdateToolCommand},
    {5300, 5310, &FrameCommands::OnQuickTrade, &FrameCommands::OnUpdateToolCommand},
    {5320, 5320, &FrameCommands::OnQuickTrade, &FrameCommands::OnUpdateToolCommand},
    // Settings, account, information and tools.
    {32958, 32958, &FrameCommands::OnSettingsCommand, nullptr},
    {751, 751, &FrameCommands::OnSettingsCommand, nullptr},
    {9102, 9102, &FrameCommands::OnSettingsCommand, nullptr},
    {33030, 33030, &FrameCommands::OnToolWindowCommand, &FrameCommands::OnUpdateToolCommand},
    {9002, 9002, &FrameCommands::OnToolWindowCommand, &FrameCommands::OnUpdateToolCommand},
    {33114, 33114, &FrameCommands::OnToolWindowCommand, &FrameCommands::OnUpdateToolCommand},
    {33175, 33175, &FrameCommands::OnToolWindowCommand, &FrameCommands::OnUpdateToolCommand},
    {33032, 33034, &FrameCommands::OnToolWindowCommand, nullptr},
    {32160, 32160, &FrameCommands::OnToolWindowCommand, &FrameCommands::OnUpdateToolCommand},
    {33088, 33088, &FrameCommands::OnToolWindowCommand, &FrameCommands::OnUpdateToolCommand},
    {33584, 33584, &FrameCommands::OnToolCommand, nullptr},
    {33310, 33310, &FrameCommands::OnToolCommand, &FrameCommands::OnUpdateSettingsCommand},
    {33601, 33602, &FrameCommands::OnWebCommand, nullptr},
    {33613, 33613, &FrameCommands::OnWebCommand, nullptr},
    {2301, 2310, &FrameCommands::OnWebCommand, &FrameCommands::OnUpdateSettingsCommand},
    {9280, 9280, &FrameCommands::OnWebCommand, nullptr},
    {32971, 32971, &FrameCommands::OnWebCommand, nullptr},
    {33341, 33360, &FrameCommands::OnWebCommand, nullptr},
    {33441, 33460, &FrameCommands::OnWebCommand, nullptr},
    {931, 936, &FrameCommands::OnAccountCommand, nullptr},
    {32976, 32976, &FrameCommands::OnToolCommand, nullptr},
    {32998, 32998, &FrameCommands::OnViewCommand, nullptr},
    {4439, 4439, &FrameCommands::OnViewCommand, nullptr},
    {4400, 4406, &FrameCommands::OnInfoCommand, nullptr},
    {33563, 33563, &FrameCommands::OnEtfCommand, nullptr},
    {33361, 33379, &FrameCommands::OnEtfCommand, nullptr},
    {33031, 33031, &FrameCommands::OnToolCommand, &FrameCommands::OnUpdateToolCommand},
    {33042, 33042, &FrameCommands::OnToolCommand, nullptr},
    {33046, 33046, &FrameCommands::OnViewCommand, nullptr},
    {4000, 4000, &FrameCommands::OnViewCommand, &FrameCommands::OnUpdateViewCommand},
    {372, 372, &FrameCommands::OnViewCommand, nullptr},
};

// Searches in table order and the first fitting row wins, so a new row that overlaps an earlier
// one is not reached for the shared ids. Id 33110 falls into 33103-33113 and finds
// OnRankingCommand; 33115 lies between the rows and gives null.
const CommandRange* FindRange(UINT id)
{
    for (const CommandRange& r : kCommands)
        if (id >= r.first && id <= r.last) return &r;
    return nullptr;
}

}  // namespace

// Asks the same two sources as Run, the table and the bridge commands, without running anything. A
// new source of commands has to be added to both methods, or Has and Run will disagree.
bool FrameCommands::Has(UINT id) const
{
    return FindRange(id) != nullptr || BridgeCommand(id).what != BridgeAction::None;
}

bool FrameCommands::Run(UINT id)
{
    // The table goes first, so an id known to both is run by the table's handler and does not
    // reach the dispatcher.
    if (const CommandRange* r = FindRange(id)) {
        (this->*r->run)(id);
        // The handlers return nothing, so true means that the id was routed, not that the command
        // succeeded.
        return true;
    }
    return m_dispatcher.RunBridgeCommand(id);
}

// Returns false when no update handler ran, which leaves the item's state to the caller. That
// covers table rows without one, such as 33039, and also the bridge commands, which Has accepts
// but this method does not look up.
bool FrameCommands::Update(UINT id, CCmdUI* ui)
{
    const CommandRange* r = FindRange(id);
    if (!r || !r->update || !ui) return false;
    (this->*r->update)(id, ui);
    return true;
}

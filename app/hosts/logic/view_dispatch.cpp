/*
 * Turns a pair of view kind and code, a pressed key or a menu id into calls on the IDispatchHost.
 * Bridge commands, most F-keys and the wizard's command choices pass through ShowViewByType, which
 * either sends the code to a view or hands it to the Show function of its kind; Escape has its own
 * chain in OnEscape. No view pointer is kept between calls: each path asks for the active view
 * again, because finding or opening a view can change it. The only state besides the host is the
 * category and block that RunBridgeCommand sets before it opens their page.
 */
#include "app/hosts/logic/view_dispatch.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/logic/view_list.h"
#include "base/date_time.h"

namespace {

// Virtual keys (the Windows numbers).
constexpr unsigned kVkEscape = 0x1B;
// The other F-keys are written as an offset from this one, so kVkF1 + 8 is F9.
constexpr unsigned kVkF1 = 0x70;

// Both the size of the buffer lent to ActiveViewStockList and the largest count ShowInformation
// accepts back from it.
constexpr int kInfoListCapacity = 6000;

// ShowChart sends these codes down its kind 1 path even when a stock is current in another view,
// so they never open the composite view on that stock.
bool IsPeriodCode(int code) { return code == 8 || (code >= 801 && code <= 812); }

// The commands that the numbered functions of kind 0 run.
struct FunctionCommand {
    // The code half of a DK_FRAME pair; command is the id that RunCommand sends to the frame for
    // it.
    int code;
    unsigned command;
};
// Searched from the top, in no sorted order; two codes may share a command, as 915 and 1102 share
// 624. DoFunctionById tests 0, 5, 81-89, 811, the web pages and everything from 2000 up before it
// looks here, so an entry with one of those codes would have no effect.
const FunctionCommand kFunctionCommands[] = {
    {901, 33031}, {902, 33032}, {903, 33033}, {904, 33034}, {905, 33030}, {906, 33114}, {907, 33175},  {908, 9100},
    {909, 9002},  {910, 33093}, {911, 33000}, {912, 33252}, {913, 32979}, {914, 32160}, {915, 624},    {1102, 624},
    {918, 33619}, {919, 33618}, {921, 1775},  {930, 32958}, {931, 9102},  {932, 9272},  {933, 9281},   {934, 540},
    {935, 33296}, {936, 57667}, {937, 9282},  {950, 33297}, {951, 33298}, {952, 57664}, {1000, 33029}, {1001, 5086},
    {1002, 5320}, {1003, 5101}, {1100, 622},  {1101, 605},  {1106, 4021},
};

}  // namespace

// Null alone means that the code is no web page. DoFunctionById tests the pointer and not the
// text, so any other return opens the page and ends its search.
const char* WebInfoFunctionAddress(int code)
{
    switch (code) {
    case 938:
    case 939: return "";
    case 940: return "http://www.zexw.example/bbs/";
    default: return nullptr;
    }
}

// The result doesn't tell whether a view was reached: DK_FRAME gives 0 even when the function ran,
// and DK_GRID gives 1 even when no grid could be opened.
int ViewDispatcher::ShowViewByType(int kind, int code)
{
    switch (kind) {
    case DK_FRAME: DoFunctionById(code); return 0;
    case DK_GRID: {
        // A layout view that has a free grid unit takes the code itself. Asking for "Grid" first
        // would bring another frame in front of the layout.
        CView* active = m_host.ActiveView();
        if (active && m_host.ViewClass(active) == VIEW_COM2 && m_host.HasFreeGridUnit(active)) {
            m_host.SendToView(active, kUmViewCommand, code, 0);
            return 1;
        }
        if (CView* grid = m_host.FindViewByName("Grid")) m_host.SendToView(grid, kUmViewCommand, code, 0);
        return 1;
    }
    case DK_COM: return ShowChart(code);
    case DK_TXT: return ShowInformation(code);
    case DK_NEWS:
        if (CView* news = m_host.FindViewByName("News")) m_host.SendToView(news, kUmViewCommand, code, 0);
        return 1;
    case DK_REPORT: return ShowReport(code);
    case DK_DUDER:
        if (m_host.QuoteOnline()) m_host.CheckAutoRefresh(10);
        if (CView* duder = m_host.FindViewByName("DudEr")) m_host.SendToView(duder, kUmViewCommand, code, 0);
        return 1;
    case DK_MODULE: return ShowModuleFunction(code);
    default: return 0;
    }
}

int ViewDispatcher::ShowChart(int code)
{
    // Folded before any other test, so 350 behaves exactly as 300 from here on.
    if (code == 350) code = 300;
    CView* active = m_host.ActiveView();
    const int activeClass = active ? m_host.ViewClass(active) : -1;
    const bool chartPage = activeClass == VIEW_COM && m_host.PageGroup(active) == 2;
    // Only on a page of group 2 is 351 a command of the view; elsewhere it runs on to OpenComView
    // like an ordinary code.
    if (code == 351 && chartPage) {
        m_host.SendToView(active, kDispatchWmCommand, 33035, 0);
        return 1;
    }
    // These codes count entries of the self-selected list from 150: code 163 asks for entry 13. A
    // missing entry or a stock the table doesn't hold ends the call with nothing opened.
    if (code >= 150 && code <= 199) {
        const char* entry = m_host.SelfSelectEntry(code - 150);
        if (!entry || !entry[0]) return 1;
        // The first character is the market and the rest the code: "0600000" gives market 0 and
        // "600000". Any first character other than '0' counts as market 1.
        const int market = entry[0] == '0' ? 0 : 1;
        char stockCode[7] = {};
        std::snprintf(stockCode, sizeof stockCode, "%.6s", entry + 1);
        if (m_host.FindStock(stockCode, market) < 0) return 1;
        m_host.ShowStockInView(stockCode, market);
    } else if (code == 508) {
        m_host.ShowEtfMenu();
        return 1;
    } else if (code == 502 && chartPage) {
        // Has to come before OpenComView below, since the request is used up at the view's next
        // page change.
        m_host.SetTickListOnce(active);
    }
    // Stock and active view are read only now, because ShowStockInView above may have changed
    // both.
    const int stock = m_host.CurrentStockIndex();
    active = m_host.ActiveView();
    const bool activeIsCom = active && m_host.ViewClass(active) == VIEW_COM;
    // With a stock current in some other view, the composite view opens on that stock (kind 2). In
    // all other cases the code goes out with stock -1 (kind 1).
    if (stock >= 0 && !activeIsCom && !IsPeriodCode(code)) {
        // These four codes open nothing from a view that isn't the composite one; on a composite
        // view they take the branch below.
        if (code == 16 || code == 18 || code == 19 || code == 30) return 0;
        m_host.OpenComView(2, stock, code);
    } else {
        m_host.OpenComView(1, -1, code);
    }
    return 0;
}

int ViewDispatcher::ShowInformation(int code)
{
    if (code != 801 && code != 802) return 0;
    CView* active = m_host.ActiveView();
    int stock = m_host.CurrentStockIndex();
    // The stock last handed to a chart stands in when the active view has none; -1 is passed on
    // when neither exists.
    if (stock < 0) stock = m_host.GlobalCurrentStock();
    m_host.SetInfoStock(stock);
    std::vector<short> list(kInfoListCapacity, 0);
    list[0] = -1;
    int count = 0;
    // The rows must be collected before FindViewByName("Txt") below, which brings the text view
    // forward and so changes what the active view is.
    if (active) {
        const int c = m_host.ViewClass(active);
        if (c == VIEW_GRID || c == VIEW_COM || c == VIEW_HIS)
            count = m_host.ActiveViewStockList(list.data(), kInfoListCapacity);
    }
    // A count outside the buffer is treated as no list at all: 6001 becomes 0, not 6000.
    if (count < 0 || count > kInfoListCapacity) count = 0;
    const bool sortContext = m_host.HasGridSortContext();
    // 802 selects section -1. 801 only undoes that: a stored -1 becomes 0, while a stored 3 stays
    // 3.
    if (code == 802)
        m_host.SetTxtSection(-1);
    else if (m_host.TxtSection() == -1)
        m_host.SetTxtSection(0);
    CView* txt = m_host.FindViewByName("Txt");
    if (!txt) return 0;
    // The list is handed over only when it has rows and the grid has a sort context; otherwise the
    // view that is active by now is told to reload the information stock.
    if (count > 0 && sortContext)
        m_host.SetTxtStockList(txt, list.data(), count, stock);
    else if (CView* now = m_host.ActiveView())
        m_host.SendToView(now, kUmTxtReloadStock, 0, 0);
    return 0;
}

int ViewDispatcher::ShowReport(int code)
{
    // Finding the view also brings it forward, so the message below goes to ActiveView. An open
    // report view gets the code as it came, and the data checks and the mapping further down are
    // skipped.
    if (CView* open = m_host.FindOpenView("His")) {
        (void)open;
        if (CView* now = m_host.ActiveView()) m_host.SendToView(now, kUmViewCommand, code, 0);
        return 1;
    }
    const DispatchSwitches& s = m_host.Switches();
    if (code > 400) {
        // Without atOnceDown the user sees at most a hint and the report opens anyway; with it,
        // and only online, old data can stop the report.
        if (!s.atOnceDown) {
            if (!s.useLocalData && s.shareMode == 0 && !s.littleFlux)
                m_host.ShowDataIntegrityHint(
                    "报表分析(热门板块分析除外)在下载的日线数据中进行.如果数据不完整,请下载补全.");
        } else if (m_host.QuoteOnline()) {
            const int last = m_host.LastLocalDayDate();
            const int dataDate = m_host.DataDate();
            // A lag of one weekday is accepted: local data of Thursday against tables of Friday
            // asks nothing, because the next weekday isn't before Friday. Data of Wednesday does
            // ask.
            if (last < dataDate && GetNextWeekday(last) < dataDate && !m_host.DayDataComplete()) {
                m_host.AskDownloadData("本地数据可能不全,报表分析需要使用完整的数据,\n是否下载?");
                // Asked a second time because the question above may have led to a finished
                // download; if not, no report opens.
                if (!m_host.DayDataComplete()) return 0;
            }
        }
    }
    // 401 gives report 1, 403 gives report 3 with interval 0 and 406 report 3 with interval 3.
    // Results outside 0-6 fall back to report 0, as 407 does.
    int report = code - 400;
    if (report < 0 || report > 6) report = 0;
    int interval = 0;
    if (report >= 3) {
        interval = report - 3;
        report = 3;
    }
    // Set before the view is opened, so that the new view can already find its kind while it is
    // being built.
    m_host.SetReportKind(report, interval);
    m_host.OpenViewByTemplate("His");
    return 0;
}

int ViewDispatcher::ShowModuleFunction(int code)
{
    // The code is module times 100 plus function: 305 is function 5 of module 3. The quotient is
    // cut to 16 signed bits, so 32768 turns negative and is refused by the range test below.
    const int module = static_cast<int16_t>(static_cast<uint16_t>(code / 100));
    const int function = code % 100;
    if (module < 0 || module >= m_host.ModuleCount() || !m_host.ModuleLoaded(module)) return 0;
    // A function that doesn't live in a view is left to ShowModule with the whole code, and its
    // result is passed back.
    if (!m_host.ModuleFunctionInView(module, function)) return m_host.ShowModule(code);
    CView* view = m_host.FindViewByName("ExternGn");
    if (view) m_host.SendToView(view, kUmViewCommand, m_host.ViewWindow(view), code);
    return 1;
}

// Tests the special codes and ranges first and the table last. The result is 1 once a code is
// recognised, even if its action then does nothing, and 0 for an unknown code.
int ViewDispatcher::DoFunctionById(int code)
{
    if (code == 0) {
        if (m_host.Switches().simpleMode) {
            if (CView* menu = m_host.ActivateBigMenu()) m_host.SendToView(menu, kUmBigMenuShow, 0, 0);
        } else {
            m_host.ToggleFunctionTree();
        }
        return 1;
    }
    if (code == 5) {
        ToggleAnalysisPage();
        return 1;
    }
    if (code >= 81 && code <= 88) {
        // Eight codes map onto eight consecutive commands: 81 runs 33103 and 88 runs 33110.
        m_host.RunCommand(33103 + (code - 81));
        return 1;
    }
    if (code == 89 || code == 811) {
        m_host.RunCommand(code == 89 ? 33112 : 33113);
        return 1;
    }
    if (code >= 2000) {
        // The layout number is counted from 2000, so 2003 opens layout 3.
        OpenLayoutByNumber(code - 2000);
        return 1;
    }
    if (const char* address = WebInfoFunctionAddress(code)) {
        m_host.OpenWebInfoPage(address);
        return 1;
    }
    for (const FunctionCommand& f : kFunctionCommands)
        if (f.code == code) {
            m_host.RunCommand(f.command);
            return 1;
        }
    return 0;
}

// Shared by F5 and function 5. A layout view opens its focused unit's analysis; a composite view
// on a page of group 1 or 7 switches to code 300, and everything else goes to 501, which makes
// repeated presses alternate.
void ViewDispatcher::ToggleAnalysisPage()
{
    CView* active = m_host.ActiveView();
    if (!active) return;
    const int c = m_host.ViewClass(active);
    if (c == VIEW_COM2) {
        m_host.OpenFocusedInAnalysis(active);
        return;
    }
    if (c == VIEW_COM) {
        const int group = m_host.PageGroup(active);
        if (group == 1 || group == 7) {
            ShowViewByType(DK_COM, 300);
            return;
        }
    }
    ShowViewByType(DK_COM, 501);
}

// Does nothing when the custom pad is switched off, though its callers still report the command as
// handled.
void ViewDispatcher::OpenLayoutByNumber(int n)
{
    if (!m_host.Switches().hasCustomPad) return;
    if (CView* layout = m_host.FindViewByName("Com2")) m_host.SendToView(layout, kUmOpenLayout, n, 0);
}

// A chain in which the first step that applies ends the search, so the order of the tests is the
// behaviour. Handled swallows the key; PassOn leaves it to the frame's own processing.
KeyResult ViewDispatcher::OnEscape()
{
    CView* active = m_host.ActiveView();
    if (m_host.TickDetailOpen() || !active) return KeyResult::PassOn;
    if (m_host.CloseRankingWindow()) return KeyResult::Handled;
    if (!m_host.FocusInActiveView()) return KeyResult::PassOn;
    const int c = m_host.ViewClass(active);
    if (c == VIEW_CJZX) return KeyResult::Handled;
    if (c == VIEW_BIGMENU) return KeyResult::PassOn;
    // When the composite view doesn't want the key, the chain goes on to the last list view and
    // the home frame.
    if (c == VIEW_COM && m_host.ComViewEscape(active)) return KeyResult::Handled;
    if (c == VIEW_COM2) {
        const int start = m_host.StartLayoutNumber();
        if (start >= 0) {
            m_host.SendToView(active, kUmOpenLayout, start, 0);
            // In simple mode the focused unit still gets its turn after the start layout is
            // opened; otherwise the key ends here.
            if (!m_host.Switches().simpleMode) return KeyResult::Handled;
        }
        if (m_host.EscapeFocusedUnit(active)) return KeyResult::Handled;
    }
    CView* grid = m_host.QuoteGridView();
    if (grid && c == VIEW_TXT) {
        m_host.BringForward(grid);
        return KeyResult::Handled;
    }
    CView* last = m_host.LastListView();
    // Without the comparison a list view that is itself active would be brought forward again on
    // each Escape, and the home frame would never be reached.
    if (last && last != active) {
        m_host.BringForward(last);
        return KeyResult::Handled;
    }
    m_host.ActivateHomeFrame();
    return KeyResult::PassOn;
}

KeyResult ViewDispatcher::OnKeyDown(unsigned virtualKey, bool ctrl, bool shift)
{
    if (virtualKey == kVkEscape) return OnEscape();
    switch (virtualKey) {
    case kVkF1 + 0: ShowViewByType(DK_COM, 502); return KeyResult::Handled;
    case kVkF1 + 1: ShowViewByType(DK_COM, 503); return KeyResult::Handled;
    case kVkF1 + 2:
        // With Ctrl held, F3, F4 and F6 are left to the frame, where Ctrl+F4 and Ctrl+F6 are the
        // usual MDI keys for closing and changing child windows.
        if (ctrl) return KeyResult::PassOn;
        ShowViewByType(DK_COM, 102);
        return KeyResult::Handled;
    case kVkF1 + 3:
        if (ctrl) return KeyResult::PassOn;
        ShowViewByType(DK_COM, 108);
        return KeyResult::Handled;
    case kVkF1 + 4: ToggleAnalysisPage(); return KeyResult::Handled;
    case kVkF1 + 5:
        if (ctrl || shift) return KeyResult::PassOn;
        ShowViewByType(DK_GRID, 15);
        return KeyResult::Handled;
    case kVkF1 + 8:
        if (m_host.Switches().debugMode)
            m_host.OpenDebugDialog();
        else
            m_host.OnTradeCommand();
        return KeyResult::Handled;
    default: return KeyResult::PassOn;
    }
}

// A pure mapping that touches no view: the first matching range decides, and an id outside all of
// them comes back with what still None, which RunBridgeCommand reports as not handled.
BridgeAction BridgeCommand(unsigned id)
{
    BridgeAction a;
    auto show = [&a](int kind, int code) {
        a.what = BridgeAction::Show;
        a.kind = kind;
        a.code = code;
        return a;
    };
    // 4301 becomes code 101 and 4319 code 119.
    if (id >= 4301 && id <= 4319) return show(DK_COM, static_cast<int>(id) - 4200);
    if (id == 4330) return show(DK_COM, 300);
    // 4331 becomes code 501 and 4337 code 507.
    if (id >= 4331 && id <= 4337) return show(DK_COM, static_cast<int>(id) - 3830);
    if (id == 4338) return show(DK_COM, 508);
    if (id >= 33081 && id <= 33087) return show(DK_REPORT, static_cast<int>(id) - 32681);
    if (id == 33687) return show(DK_TXT, 802);
    if (id == 31970) return show(DK_GRID, 613);
    if (id == 570) return show(DK_GRID, 15);
    // Each id stands for function 0 of one module: 3005 gives 500, which ShowModuleFunction splits
    // into module 5 and function 0.
    if (id >= 3000 && id <= 3099) return show(DK_MODULE, (static_cast<int>(id) - 3000) * 100);
    if (id >= 33311 && id <= 33328) {
        a.what = BridgeAction::ShowCategory;
        a.kind = DK_COM;
        a.code = static_cast<int>(id) - 33311;
        return a;
    }
    if (id >= 660 && id <= 689) {
        a.what = BridgeAction::Layout;
        a.code = static_cast<int>(id) - 660;
        return a;
    }
    if ((id >= 12000 && id <= 18000) || (id >= 7100 && id <= 9000) || (id >= 9300 && id <= 9364) ||
        (id >= 31977 && id <= 32002) || (id >= 32845 && id <= 32862)) {
        // These ids are not translated; the grid view receives them unchanged as WM_COMMAND.
        a.what = BridgeAction::ForwardToGrid;
        a.code = static_cast<int>(id);
    }
    return a;
}

bool ViewDispatcher::RunBridgeCommand(unsigned id)
{
    const BridgeAction a = BridgeCommand(id);
    switch (a.what) {
    case BridgeAction::None: return false;
    case BridgeAction::Show: ShowViewByType(a.kind, a.code); return true;
    case BridgeAction::ShowCategory:
        // Both values are stored before page 900 is requested, so whatever that opens reads the
        // new category; 33315 gives category 4. The block is reset because it belonged to the
        // former category.
        multiCategory = a.code;
        multiBlock = -1;
        ShowViewByType(DK_COM, 900);
        return true;
    case BridgeAction::Layout: OpenLayoutByNumber(a.code); return true;
    case BridgeAction::ForwardToGrid:
        if (CView* grid = m_host.FindViewByName("Grid")) m_host.SendToView(grid, kDispatchWmCommand, a.code, 0);
        return true;
    }
    return false;
}

void KeyWizardDispatch::ShowStock(int stockIndex) { m_host.OpenComView(2, stockIndex, 0); }

// Only the stock index is used. False tells the caller that the active view did not take the
// stock.
bool KeyWizardDispatch::OfferStockToActiveView(int, const char*, int stockIndex)
{
    CView* active = m_host.ActiveView();
    if (!active) return false;
    if (m_host.ViewClass(active) == VIEW_COM2) return m_host.ChangeStockInLayoutView(stockIndex);
    if (m_host.ViewClass(active) != VIEW_IEBROWSER) return false;
    m_host.SetWebStock(stockIndex);
    return true;
}

void KeyWizardDispatch::ShowViewByType(int viewKind, int value) { m_dispatcher.ShowViewByType(viewKind, value); }

void KeyWizardDispatch::ShowCategory(int number)
{
    CView* active = m_host.ActiveView();
    // The grid is looked up only when no report view is active, since the lookup would bring it in
    // front of the report.
    CView* target = active && m_host.ViewClass(active) == VIEW_HIS ? active : m_host.FindViewByName("Grid");
    if (target) m_host.SendToView(target, kUmShowCategory, number, 0);
}

void KeyWizardDispatch::OpenComView(int kind, int command) { m_host.OpenComView(kind, -1, command); }

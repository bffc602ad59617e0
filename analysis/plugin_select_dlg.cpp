// Plug-in screening (see plugin_select_dlg.h).
#include "analysis/plugin_select_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/logic/period_list.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "res/analysis_select_res.h"
#include "ui/list_view_rows.h"

namespace {

// Screens a range of stocks by letting a DLL from the plug-in folder judge each one. RefreshList
// loads each DLL briefly to read its description into m_plugins, and the selected row fills the
// parameter edits. Run checks the dialog's settings, loads the chosen DLL again, registers the
// data callback and hands the library and the settings to a CPluginSliceRun. Watch then receives
// that run with two callbacks, one that shows progress and one that stores and saves the hits at
// the end. While m_running is set, neither a refresh nor a second run starts.
constexpr char kPluginDataNote[] = "选股在下载的日线数据中进行,请确保数据完整.";
constexpr int kPluginBars = 2000;

using GetCopyRightInfoFn = void (*)(PluginInfo*);
using DataCallbackFn = int32_t(__stdcall*)(const char*, int16_t, int16_t, void*, int16_t, tag_NTime, tag_NTime, uint8_t,
                                           uint32_t);
using RegisterDataInterfaceFn = void (*)(DataCallbackFn);
using InputInfoThenCalc1Fn = int32_t (*)(const char*, int16_t, int32_t*, int16_t, int16_t, uint8_t, int32_t);
using InputInfoThenCalc2Fn = int32_t (*)(const char*, int16_t, int32_t*, int16_t, tag_NTime, tag_NTime, uint8_t,
                                         int32_t);

// A plug-in and its dependencies come from its own folder (and the system's), never the current one.
HMODULE LoadPluginLibrary(const std::string& path)
{
    // The load-directory flag requires a full path, so the path must not be a relative one.
    return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

FARPROC PluginExport(HMODULE library, const char* name) { return ::GetProcAddress(library, name); }

// Gives the named export as a typed pointer, or null if the library lacks it, so callers must test
// the result. The bytes are copied rather than cast, which avoids converting between unrelated
// function types. Fn has to match the export's real signature, for nothing checks it.
template <class Fn>
Fn PluginFunction(HMODULE library, const char* name)
{
    Fn fn;
    FARPROC p = PluginExport(library, name);
    static_assert(sizeof fn == sizeof p, "function pointers");
    std::memcpy(&fn, &p, sizeof fn);
    return fn;
}

// Only the date is carried over; the other fields stay zero from the initialiser.
tag_NTime PluginDay(const SYSTEMTIME& t)
{
    tag_NTime n{};
    n.year = t.wYear;
    n.month = static_cast<uint8_t>(t.wMonth);
    n.day = static_cast<uint8_t>(t.wDay);
    return n;
}

// Reads the leading number of the edit: "12ab" gives 12, and an empty or non-numeric text gives 0.
// No parameter limits are applied here.
int PluginEditInt(HWND dialog, int id)
{
    char text[32] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

// What a run asks the plug-in for each stock.
struct PluginCall {
    InputInfoThenCalc1Fn calc1 = nullptr;
    InputInfoThenCalc2Fn calc2 = nullptr;
    bool window = false;  // calc2 over [from, to], else calc1 over the last kPluginBars bars
    // Filled on every run but handed over only when window is set.
    tag_NTime from{}, to{};
    int16_t period = 0;
    uint8_t adjust = 0;
    // The master copy of the parameters; Ask gives the plug-in a copy of it.
    int32_t values[kPluginMaxParams] = {};
};

// The plug-in's run over the range: a slice of stocks on every turn of the dialog's timer, on the thread
// that loaded the plug-in (its data callback reads the local bars on the caller's thread). The library is
// freed when the run goes.
class CPluginSliceRun {
public:
    // Takes over the library handle: from here on the destructor frees it, and the caller must
    // not. The scope is moved in, so the run does not depend on the dialog's copy.
    CPluginSliceRun(HMODULE library, const PluginCall& call, std::vector<int> scope, CStockDataMgr& stocks,
                    unsigned sliceMs)
        : m_library(library), m_call(call), m_scope(std::move(scope)), m_stocks(stocks), m_sliceMs(sliceMs)
    {}
    // Unloads the code that calc1 and calc2 point into, so neither may be called after this.
    ~CPluginSliceRun() { ::FreeLibrary(m_library); }
    // A copy would free the same library a second time.
    CPluginSliceRun(const CPluginSliceRun&) = delete;
    CPluginSliceRun& operator=(const CPluginSliceRun&) = delete;

    // Calls the plug-in for the next stocks for up to sliceMs (one stock at least); true once every stock of
    // the range was asked, or the run was stopped.
    bool Finished()
    {
        const ULONGLONG start = ::GetTickCount64();
        // The clock is read after each stock, so a slice can overrun by one call. With a 30 ms
        // slice and 12 ms per stock, three are asked, ending at 36 ms. The next turn goes on at
        // m_next.
        while (!m_stopped && m_next < m_scope.size()) {
            Ask(m_scope[m_next++]);
            if (::GetTickCount64() - start >= m_sliceMs) break;
        }
        return m_stopped || m_next >= m_scope.size();
    }
    // A stop after the last stock was asked comes too late: the run has ended whole.
    void Stop() { m_stopped = m_stopped || m_next < m_scope.size(); }
    // Nothing to wait for: the work happens inside Finished on the caller's thread.
    void Join() {}
    bool Stopped() const { return m_stopped; }
    // Counts the stocks taken from the scope, including those Ask skipped because the table had no
    // record.
    int Done() const { return static_cast<int>(m_next); }
    const std::vector<int>& Selected() const { return m_selected; }

private:
    void Ask(int stock)
    {
        // Looked up anew for each stock, so an index the table no longer knows is passed over and
        // is no hit.
        const STOCKRECORD* record = m_stocks.GetStockByIndex(stock);
        if (!record) return;
        // The plug-in gets a writable pointer. A fresh copy for each stock keeps a change it makes
        // from reaching the next one.
        int32_t values[kPluginMaxParams];
        std::memcpy(values, m_call.values, sizeof values);
        // The window flag picks the date form or the last-bars form; any non-zero answer makes the
        // stock a hit.
        const int32_t hit = m_call.window ? m_call.calc2(record->code, record->market, values, m_call.period,
                                                         m_call.from, m_call.to, m_call.adjust, 0)
                                          : m_call.calc1(record->code, record->market, values, m_call.period,
                                                         kPluginBars, m_call.adjust, 0);
        if (hit) m_selected.push_back(stock);
    }

    // Owned by the run, and kept loaded for as long as calls may come.
    HMODULE m_library;
    PluginCall m_call;
    std::vector<int> m_scope;
    CStockDataMgr& m_stocks;
    ULONGLONG m_sliceMs;
    size_t m_next = 0;
    bool m_stopped = false;
    // Hits in the order of the scope.
    std::vector<int> m_selected;
};

// Builds the run in place from the forwarded arguments, as CPluginSliceRun can be neither copied
// nor moved.
struct PluginRunWork {
    template <class... Args>
    explicit PluginRunWork(Args&&... args) : run(std::forward<Args>(args)...)
    {}
    CPluginSliceRun run;
};

}  // namespace

// The range entries cover four consecutive ids from the first. OnEditLeft and OnSpin get the
// parameter's place by subtracting the first id, so the ids have to stay consecutive, and the span
// has to follow kPluginMaxParams if that changes.
FW_BEGIN_MESSAGE_MAP(CPluginSelectDlg, CScreeningDlg)
    FW_ON_BN_CLICKED(IDC_PLG_REFRESH, RefreshList)
    FW_ON_BN_CLICKED(IDC_PLG_NOTES, ShowNotes)
    FW_ON_BN_CLICKED(IDC_PLG_RANGE, ChangeRange)
    FW_ON_BN_CLICKED(IDC_PLG_RUN, RunToTJG)
    FW_ON_BN_CLICKED(IDC_PLG_TO_BLOCK, RunToBlock)
    FW_ON_BN_CLICKED(IDC_PLG_ALL_DATA, OnWindowMode)
    FW_ON_BN_CLICKED(IDC_PLG_WINDOW, OnWindowMode)
    FW_ON_CBN_SELCHANGE(IDC_PLG_PERIOD, OnPeriodChanged)
    FW_ON_NOTIFY(LVN_ITEMCHANGED, IDC_PLG_LIST, OnListChanged)
    FW_ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_PLG_EDIT1, IDC_PLG_EDIT1 + 3, OnEditLeft)
    FW_ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_PLG_SPIN1, IDC_PLG_SPIN1 + 3, OnSpin)
FW_END_MESSAGE_MAP()

CPluginSelectDlg::CPluginSelectDlg(IConditionSelectHost& host, CMarketSession& session, CWnd* parent)
    : CScreeningDlg(IDD_ANL_PLUGIN_SELECT, host, session, parent,
                    {IDC_PLG_RANGE_TEXT, IDC_PLG_STOCKS, IDC_PLG_SELECTED, IDC_PLG_PROGRESS, IDC_PLG_STATUS})
{
    // The name is appended as it stands, so homeFolder must already end in a backslash.
    m_pluginFolder = std::string(m_session.State().homeFolder) + "plugin\\";
}

CPluginSelectDlg::~CPluginSelectDlg() = default;

void CPluginSelectDlg::DoDataExchange(CDataExchange* dx)
{
    CScreeningDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PLG_PERIOD, m_periodBox);
    DDX_Control(dx, IDC_PLG_DATE_FROM, m_dateFrom);
    DDX_Control(dx, IDC_PLG_DATE_TO, m_dateTo);
    // Spin k belongs to edit k and label k; all three ids are counted up from their first.
    for (int k = 0; k < kPluginMaxParams; ++k) DDX_Control(dx, IDC_PLG_SPIN1 + k, m_spins[k]);
}

BOOL CPluginSelectDlg::OnInitDialog()
{
    CScreeningDlg::OnInitDialog();
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    SYSTEMTIME yearAgo = now;
    yearAgo.wYear = static_cast<WORD>(now.wYear - 1);
    // The year before a leap year has no 29 February, and the picker would refuse such a date.
    if (yearAgo.wMonth == 2 && yearAgo.wDay == 29) yearAgo.wDay = 28;
    SYSTEMTIME range[2] = {now, now};
    range[0].wYear = static_cast<WORD>(now.wYear - 27);
    for (CDateTimeCtrl* picker : {&m_dateFrom, &m_dateTo}) picker->SetRange(range);
    m_dateFrom.SetTime(&yearAgo);
    m_dateTo.SetTime(&now);
    Status(kPluginDataNote);
    FillPeriods(m_periodBox);
    ::CheckDlgButton(m_hWnd, IDC_PLG_ADJUST, BST_CHECKED);

    HWND list = ::GetDlgItem(m_hWnd, IDC_PLG_LIST);
    // Held in an optional so that the hold can end at the reset below, before RefreshList puts its
    // own on the same list.
    std::optional<CListRedrawHold> hold(std::in_place, list);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    const struct {
        const char* title;
        int width;
    } columns[] = {{"DLL名", 95}, {"名称", 130}, {"设计人", 60}, {"选股对象", 190}};
    // The order matters to RefreshList: column 0 is the file name, columns 1 to 3 are its texts
    // array.
    for (int c = 0; c < 4; ++c) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(columns[c].title);
        column.cx = columns[c].width;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    hold.reset();
    for (int k = 0; k < kPluginMaxParams; ++k) {
        m_spins[k].SetBuddy(GetDlgItem(IDC_PLG_EDIT1 + k));
        // The widest range keeps the control's own limits out of play; OnSpin applies the
        // parameter's limits instead.
        m_spins[k].SetRange32(INT_MIN, INT_MAX);
    }
    ::CheckRadioButton(m_hWnd, IDC_PLG_ALL_DATA, IDC_PLG_WINDOW, IDC_PLG_ALL_DATA);
    // Comes after the period box is filled and the radio button set, because it reads both.
    OnPeriodChanged();
    RefreshList();
    return TRUE;
}

// Rebuilds the list from the folder's DLLs and selects the first. It does nothing during a run.
void CPluginSelectDlg::RefreshList()
{
    if (m_running) return;
    m_plugins.clear();
    // m_selected indexes m_plugins, so it is dropped together with the old entries, before the
    // list is emptied and its notifications can reach the handlers.
    m_selected = -1;
    HWND list = ::GetDlgItem(m_hWnd, IDC_PLG_LIST);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA((m_pluginFolder + "*.dll").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop, continue jumps to the condition, so a skipped entry still moves
            // on to the next file.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::string path = m_pluginFolder + found.cFileName;
            // 259 characters plus the terminating zero make up the classic Windows path limit of
            // 260.
            if (path.size() > 259) continue;
            HMODULE library = LoadPluginLibrary(path);
            if (!library) continue;
            // This export alone decides whether a DLL is listed; the ones needed for screening are
            // checked in Run.
            const auto describe = PluginFunction<GetCopyRightInfoFn>(library, "GetCopyRightInfo");
            if (describe) {
                PluginInfo info;
                // Zeroed first, so that whatever the plug-in leaves unset reads as zero rather
                // than stack contents.
                std::memset(&info, 0, sizeof info);
                describe(&info);
                PluginEntry entry;
                entry.file = found.cFileName;
                entry.path = path;
                // The description is read into the entry while the library is still loaded.
                entry.info = ReadPluginInfo(reinterpret_cast<const uint8_t*>(&info), sizeof info);
                m_plugins.push_back(entry);
            }
            ::FreeLibrary(library);
        } while (m_plugins.size() < static_cast<size_t>(kPluginMaxListed) && ::FindNextFileA(h, &found));
        ::FindClose(h);
    }
    std::optional<CListRedrawHold> hold(std::in_place, list);
    // Rows go in by the order of m_plugins, and OnListChanged uses a row's number as the index.
    for (size_t i = 0; i < m_plugins.size(); ++i) {
        const PluginEntry& p = m_plugins[i];
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(p.file.c_str());
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        const std::string* texts[3] = {&p.info.name, &p.info.designer, &p.info.target};
        for (int c = 0; c < 3; ++c) {
            LVITEMA sub{};
            sub.iSubItem = c + 1;
            sub.pszText = const_cast<char*>(texts[c]->c_str());
            ::SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&sub));
        }
    }
    if (!m_plugins.empty()) {
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    }
    // Called directly as well, since an empty folder has no row to select and the old parameters
    // must still be hidden.
    SelectPlugin(m_plugins.empty() ? -1 : 0);
}

void CPluginSelectDlg::SelectPlugin(int index)
{
    // Any index outside the list becomes -1, which the other methods take as no plug-in chosen.
    m_selected = index >= 0 && index < static_cast<int>(m_plugins.size()) ? index : -1;
    ShowParams();
}

void CPluginSelectDlg::OnListChanged(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // A change of selection is reported for the row losing it and for the row gaining it; only the
    // gain counts. The row already selected is ignored, which keeps the user's edits from being
    // reset to the initial values.
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) && change->iItem != m_selected)
        SelectPlugin(change->iItem);
    *result = 0;
}

// Shows one label, edit and spin for each parameter of the chosen plug-in and hides the rest. Each
// call puts the initial values back into the edits. With no plug-in chosen, d is null and every
// row is hidden.
void CPluginSelectDlg::ShowParams()
{
    const PluginDescription* d = m_selected >= 0 ? &m_plugins[static_cast<size_t>(m_selected)].info : nullptr;
    for (int k = 0; k < kPluginMaxParams; ++k) {
        const bool shown = d && k < d->paramCount;
        ShowItem(m_hWnd, IDC_PLG_LABEL1 + k, shown);
        ShowItem(m_hWnd, IDC_PLG_EDIT1 + k, shown);
        ShowItem(m_hWnd, IDC_PLG_SPIN1 + k, shown);
        if (!shown) continue;
        ::SetDlgItemTextA(m_hWnd, IDC_PLG_LABEL1 + k, d->params[k].name.c_str());
        char text[16];
        std::snprintf(text, sizeof text, "%d", d->params[k].initial);
        ::SetDlgItemTextA(m_hWnd, IDC_PLG_EDIT1 + k, text);
    }
}

// Runs when an edit loses the focus and writes back the value PluginParamFromText makes of the
// text, so the user sees the number that is kept.
void CPluginSelectDlg::OnEditLeft(UINT id)
{
    const int k = static_cast<int>(id) - IDC_PLG_EDIT1;
    // The selection is tested first, as it is the index of the entry whose paramCount is read.
    if (m_selected < 0 || k < 0 || k >= m_plugins[static_cast<size_t>(m_selected)].info.paramCount) return;
    char text[32] = {};
    ::GetDlgItemTextA(m_hWnd, static_cast<int>(id), text, sizeof text);
    const int value = PluginParamFromText(m_plugins[static_cast<size_t>(m_selected)].info.params[k], text);
    std::snprintf(text, sizeof text, "%d", value);
    ::SetDlgItemTextA(m_hWnd, static_cast<int>(id), text);
}

void CPluginSelectDlg::OnSpin(UINT id, NMHDR* header, LRESULT* result)
{
    *result = 1;  // the edit is set here, clamped, never wrapped
    const int k = static_cast<int>(id) - IDC_PLG_SPIN1;
    if (m_selected < 0 || k < 0 || k >= m_plugins[static_cast<size_t>(m_selected)].info.paramCount) return;
    const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
    // Starts from the edit's text, not the spin's position, so typed numbers count. The sum is
    // done in long long because a step from either end of the int range would overflow before the
    // clamp.
    const long long value = static_cast<long long>(PluginEditInt(m_hWnd, IDC_PLG_EDIT1 + k)) - change->iDelta;
    char text[16];
    std::snprintf(text, sizeof text, "%d",
                  ClampPluginParam(m_plugins[static_cast<size_t>(m_selected)].info.params[k], value));
    ::SetDlgItemTextA(m_hWnd, IDC_PLG_EDIT1 + k, text);
}

void CPluginSelectDlg::ShowNotes()
{
    if (m_selected < 0) return;
    const PluginDescription& d = m_plugins[static_cast<size_t>(m_selected)].info;
    ShowUsageNote(d.name + " 插件注释", d.notes);
}

void CPluginSelectDlg::ShowUsageNote(const std::string& caption, const std::string& text)
{
    ::MessageBoxA(m_hWnd, text.c_str(), caption.c_str(), MB_OK);
}

int CPluginSelectDlg::PeriodPosition() const { return ChosenPeriod(m_periodBox); }

void CPluginSelectDlg::OnPeriodChanged()
{
    const int p = PeriodPosition();
    // Only these period positions allow a date window. For the others the choice goes back to all
    // data before OnWindowMode reads it, so the date pickers end up disabled.
    const bool window = (p >= 5 && p <= 7) || (p >= 9 && p <= 11);
    if (!window) ::CheckRadioButton(m_hWnd, IDC_PLG_ALL_DATA, IDC_PLG_WINDOW, IDC_PLG_ALL_DATA);
    EnableItem(m_hWnd, IDC_PLG_WINDOW, window);
    const int code = PeriodCodeOfPosition(p);
    ShowItem(m_hWnd, IDC_PLG_ADJUST, code == 4 || code == 6);
    OnWindowMode();
}

// The date pickers are usable only while the window radio button is checked.
void CPluginSelectDlg::OnWindowMode()
{
    const bool window = ::IsDlgButtonChecked(m_hWnd, IDC_PLG_WINDOW) == BST_CHECKED;
    EnableItem(m_hWnd, IDC_PLG_DATE_FROM, window);
    EnableItem(m_hWnd, IDC_PLG_DATE_TO, window);
}

void CPluginSelectDlg::EnableForRun(bool running)
{
    // The refresh button is not in this list; RefreshList itself refuses while m_running is set.
    for (int id : {IDC_PLG_LIST, IDC_PLG_RANGE, IDC_PLG_PERIOD, IDC_PLG_RUN, IDC_PLG_TO_BLOCK, IDC_PLG_ADJUST})
        EnableItem(m_hWnd, id, !running);
}

// Returns true only when a run was started, and that run ends later through the callback given to
// Watch. Each false leaves before BeginRun, so the dialog's running state needs no undoing.
bool CPluginSelectDlg::Run(int block)
{
    if (m_running) return false;
    const bool window = ::IsDlgButtonChecked(m_hWnd, IDC_PLG_WINDOW) == BST_CHECKED;
    SYSTEMTIME from{}, to{};
    const int start = PickerDate(m_dateFrom, &from);
    const int end = PickerDate(m_dateTo, &to);

    // The dates count only in window mode. Equal dates pass, as a window of one day.
    if (window && start > end) {
        ShowMessageBox(m_hWnd, "起始日期应在终至日期之前!", MBX_INFORMATION);
        return false;
    }
    const int p = PeriodPosition();
    if (p == 0 || p == 8) {
        ShowMessageBox(m_hWnd, "暂不支持此周期,请选择其它周期!", MBX_INFORMATION);
        return false;
    }
    if (!m_host.LocalDataReady(this, p < 5 ? 1 : 0)) return false;

    const std::vector<int> scope = RangeStocks();
    const int n = static_cast<int>(scope.size());
    ShowRunStart(n);

    if (m_selected < 0) return false;
    // RefreshList freed the library after reading its description, so it is loaded afresh. Until
    // the run object takes the handle over, each early return has to free it.
    HMODULE library = LoadPluginLibrary(m_plugins[static_cast<size_t>(m_selected)].path);
    if (!library) return false;
    const auto registerData = PluginFunction<RegisterDataInterfaceFn>(library, "RegisterDataInterface");
    const auto calc1 = PluginFunction<InputInfoThenCalc1Fn>(library, "InputInfoThenCalc1");
    const auto calc2 = PluginFunction<InputInfoThenCalc2Fn>(library, "InputInfoThenCalc2");
    // All three exports are required, though a run uses just one of the two calc functions.
    if (!registerData || !calc1 || !calc2) {
        ShowMessageBox(m_hWnd, "不合法的插件，不能使用!", MBX_EXCLAMATION);
        ::FreeLibrary(library);
        return false;
    }
    // Registered before the first calc call, because the plug-in fetches its bars through this
    // callback while calculating.
    registerData(&DataIOCallback);
    const PluginDescription& info = m_plugins[static_cast<size_t>(m_selected)].info;
    int edits[kPluginMaxParams];
    // Reads all edits, hidden ones too; PluginRunValues gets the plug-in's description along with
    // them to make the values for the call.
    for (int k = 0; k < kPluginMaxParams; ++k) edits[k] = PluginEditInt(m_hWnd, IDC_PLG_EDIT1 + k);
    PluginRunValues(info, edits, m_lastValues);

    PluginCall call;
    call.calc1 = calc1;
    call.calc2 = calc2;
    call.window = window;
    call.from = PluginDay(from);
    call.to = PluginDay(to);
    call.period = static_cast<int16_t>(PeriodCodeOfPosition(p));
    call.adjust = ::IsDlgButtonChecked(m_hWnd, IDC_PLG_ADJUST) == BST_CHECKED ? 1 : 0;
    std::memcpy(call.values, m_lastValues, sizeof call.values);
    // Emptied before the start, so a stopped run leaves no hits of an earlier one behind.
    m_result.clear();
    BeginRun();
    m_host.RefreshQuotesIfDue();
    Status("正在进行选股...");
    // The handle now belongs to the run, which frees it when it goes.
    auto work = std::make_unique<PluginRunWork>(library, call, scope, m_session.StockData(), sliceMs);
    // Moving the unique_ptr into Watch leaves the object where it is, so this reference stays good
    // for the callbacks as long as the work exists.
    CPluginSliceRun& run = work->run;
    // The hits stay as ShowRunStart wrote them ("0") until the first one.
    auto show = [this, &run, n] {
        if (!run.Selected().empty()) ShowSelected(static_cast<int>(run.Selected().size()), n);
        ShowProgress(run.Done());
    };
    // A stopped run is only reported: its hits are neither stored nor saved. A complete one puts
    // them into m_result first, then passes block on to SaveResult.
    Watch(std::move(work), show, [this, &run, block](bool stopped) {
        if (stopped) {
            ShowStopped();
            return;
        }
        m_result = run.Selected();
        Status("选股完毕.");
        SaveResult(block);
    });
    return true;
}

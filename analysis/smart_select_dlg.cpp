// Smart selection in the client (see smart_select_dlg.h).
#include "analysis/smart_select_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include "analysis/logic/kline_pattern.h"
#include "analysis/scheme_market.h"
#include "base/file_replace.h"
#include "core/blocks.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "libs/ZCalc/calc_interface.h"
#include "res/analysis_select_res.h"
#include "ui/list_view_rows.h"

namespace {

constexpr UINT_PTR kSmartQuoteTimer = 17;
// The position is the tab number that TabRows and CountOf switch on: 0 to 3 are candlestick
// pattern groups, 4 the traits, 5 the signals. Reordering the names means reordering those
// branches too.
const char* const kSmartTabNames[6] = {"低进定式", "高进定式", "高出定式", "低出定式", "基本指标", "技术指标"};

// A missing file and an empty one both come back as an empty vector, so callers can't tell them
// apart. Binary mode keeps the bytes from newline translation.
std::vector<uint8_t> ReadSmartFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A whole cache replaces the old one through a file beside it; an extension is appended.
void WriteSmartCache(const std::string& path, const std::vector<uint8_t>& bytes, bool append)
{
    if (append) {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    // The bytes go to a file beside the target first, so a failed open or write returns with the
    // old cache still in place.
    const std::string temporary = path + ".new";
    {
        // The enclosing block closes the stream before the move, because Windows would refuse to
        // rename a file that this stream still holds open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return;
    }
    if (!::MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) ::DeleteFileA(temporary.c_str());
}

}  // namespace

// Stocks of mask 0x81 come first, then those of 0x02, cut off at kSmartMaxStocks. The order
// matters: Step turns a count of finished stocks into a position in this list.
std::vector<int> SmartSelectStockList(CStockDataMgr& table)
{
    std::vector<int> stocks;
    // GetStockList is given no buffer size, so the room has to be made here. The max guards
    // against a negative count, and the extra element keeps data() usable when the count is zero.
    std::vector<int16_t> list(static_cast<size_t>(std::max(table.GetStockCount(10), 0)) + 1);
    for (int mask : {0x81, 0x02}) {
        const int n = table.GetStockList(3, mask, list.data());
        for (int i = 0; i < n && stocks.size() < static_cast<size_t>(kSmartMaxStocks); ++i)
            stocks.push_back(list[static_cast<size_t>(i)]);
    }
    return stocks;
}

CSmartSelectCalc::CSmartSelectCalc(CMarketSession& session, CSmartSelect& engine, ISmartSelectHost& host,
                                   CalcInterface& calc)
    : m_session(session), m_engine(engine), m_host(host), m_calc(calc)
{}

// Ends a run still under way without writing the cache or calling the finished callback. Stop has
// to come before Join, or Join would wait for the whole remaining list.
CSmartSelectCalc::~CSmartSelectCalc()
{
    if (!m_running) return;
    m_window.DestroyWindow();
    m_engine.Stop();
    m_engine.Join();
    m_session.State().calcBusy = false;
}

// Tries the cache first and starts workers just for what it leaves open. The callback belongs to
// the Running result: after Filled or Declined it is not called, so the caller must act on the
// return value.
CSmartSelectCalc::Start CSmartSelectCalc::Begin(CWnd* parent, const SmartSelectSetup& setup,
                                                std::function<void(bool filled)> finished)
{
    // Kept as a member because End needs the cache path and the data date after Begin has
    // returned.
    m_setup = setup;
    m_engine.SetStocks(SmartSelectStockList(m_session.StockData()));
    // One time serves the whole run: the cache is read against it here and End stamps the new
    // bytes with it. A zero in the setup means the current clock.
    m_now = setup.now ? setup.now : static_cast<int64_t>(std::time(nullptr));
    const std::vector<uint8_t> cache = ReadSmartFile(setup.cachePath);
    std::vector<SmartCacheRecord> records;
    if (ReadSmartCache(cache.data(), cache.size(), m_now, setup.dataDate, setup.recalculate, m_engine.Count(), records))
        m_engine.ApplyCache(records);
    // Without the second test an empty stock list would pass as filled, since 0 known equals 0
    // stocks.
    if (m_engine.Known() == m_engine.Count() && m_engine.Count() > 0) return Start::Filled;
    if (!m_host.LocalDataReady(parent)) return Start::Declined;
    m_host.RefreshQuotesIfDue();

    COutsideData* data = InstalledOutsideData();
    if (!data) return Start::Declined;
    // A member and not a local, because the workers go on using the market after Begin returns.
    // Prepare has to be done before Start lets them loose on it.
    m_market = std::make_unique<CLocalSchemeMarket>(m_session.StockData(), *data, m_session.State().quoteHostOnline);
    m_market->Prepare(m_engine.Stocks());
    SmartSelectPlan plan;
    plan.dataDate = setup.dataDate;
    for (int k = 0; k < kSmartBuyFormulas; ++k)
        plan.buyFormulas[k] = m_calc.GetIndexNo(CALC_CONDITION, SmartBuyFormulaName(k));

    // Taken before the workers start, as it divides cached stocks from new ones. Progress counts
    // just the new ones, and End appends to the cache file when this is above zero. With 4000
    // stocks and 3900 known the bar runs from 0 to 100.
    m_known = m_engine.Known();
    m_shown = -1;
    m_finished = std::move(finished);
    m_window.Create(parent, "正在计算，请稍等...");
    // The lower limit of 1 keeps the range from being empty when there are no stocks at all.
    m_window.SetRange(0, std::max(m_engine.Count() - m_known, 1), 3);
    m_session.State().calcBusy = true;
    // The lambda captures this reference and not the dialog-side object; it names the calculator
    // passed to the constructor, so it stays valid when a worker calls the factory after Begin has
    // returned. Each call makes a separate CWorkerSchemeCalc.
    CalcInterface& calc = m_calc;
    m_engine.Start(
        plan, *m_market, [&calc] { return std::unique_ptr<ISchemeCalc>(new CWorkerSchemeCalc(calc)); }, setup.threads);
    // Set before RunJob, because End may run within the next statement and clear it. Set
    // afterwards, it would mark a finished run as running and the destructor would stop and join
    // it again.
    m_running = true;
    // Without its window the run goes to its end at once, as a stop before anything was shown.
    if (!m_window.RunJob([this] { return Step(); }, [this](bool cancelled) { End(cancelled); })) End(true);
    // Also returned when the window could not run the job. In that case End has already called the
    // callback before the caller sees this result.
    return Start::Running;
}

bool CSmartSelectCalc::Step()
{
    // Read before the count, so when it says the work is over, the count below is the final one.
    // If the workers finish in between, one more step follows.
    const bool more = !m_engine.Finished();
    const int done = m_engine.Done();
    // Redraws when the count enters another group of three. m_shown starts at -1, and -1 / 3 is 0
    // in C++, so counts 1 and 2 show nothing and 3 gives the first name. A jump from 3 to 7
    // redraws once, as 7 / 3 is 2.
    if (done / 3 != m_shown / 3 && done > 0) {
        // With 10 cached stocks and 3 done the slot is 12, the third new stock. It is the name at
        // that position, not necessarily the stock a worker has just finished.
        const int slot = std::min(m_known + done - 1, m_engine.Count() - 1);
        const char* name = m_session.StockData().GetStockName(m_engine.Stocks()[static_cast<size_t>(slot)]);
        // The name goes in as an argument, so a percent sign in it isn't taken as a format.
        m_window.SetText("%s", name ? name : "");
        m_window.SetPos(done);
        m_shown = done;
    }
    // The workers are not to be hurried: the step waits a little for them, or for the user's input.
    if (more) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    return more;
}

void CSmartSelectCalc::End(bool cancelled)
{
    // A cancel ends the job before the workers did: they stop after the stock each has under way.
    if (cancelled) m_engine.Stop();
    // Needed after a normal end as well: the engine's results are read for the cache below, and no
    // worker may still be adding to them.
    m_engine.Join();
    m_running = false;
    m_session.State().calcBusy = false;
    if (m_window.m_hWnd) m_window.DestroyWindow();
    // Runs after a cancel too. With cached stocks known the bytes are added to the end of the
    // file; with none the file is replaced whole.
    WriteSmartCache(m_setup.cachePath, m_engine.CacheBytes(m_now, m_setup.dataDate), m_known > 0);
    // Moved out and cleared before the call, so a callback that starts a new run through Begin can
    // store its own callback without losing it here.
    std::function<void(bool)> finished = std::move(m_finished);
    m_finished = nullptr;
    // The flag says whether there are stocks in the list, not whether the run was completed: a
    // cancelled run over a filled list also reports true.
    if (finished) finished(m_engine.Count() > 0);
}

// ----- The dialog -----

FW_BEGIN_MESSAGE_MAP(CSmartSelectDlg, CDialog)
    FW_ON_WM_CLOSE()
    FW_ON_WM_TIMER()
    FW_ON_WM_CTLCOLOR()
    FW_ON_BN_CLICKED(IDC_SMART_NOTES, ToggleNotes)
    FW_ON_BN_CLICKED(IDC_SMART_ANALYSE, Analyse)
    FW_ON_BN_CLICKED(IDC_SMART_TO_BLOCK, SaveToBlock)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_SMART_TABS, OnTabChanged)
    FW_ON_NOTIFY(LVN_ITEMCHANGED, IDC_SMART_CONDITIONS, OnConditionChanged)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_SMART_STOCKS, OnStockDoubleClick)
FW_END_MESSAGE_MAP()

CSmartSelectDlg::CSmartSelectDlg(CSmartSelect& engine, ISmartSelectHost& host, CMarketSession& session, CWnd* parent)
    : CDialog(IDD_ANL_SMART_SELECT, parent), m_engine(engine), m_host(host), m_session(session)
{
    // The name is joined on directly, so homeFolder has to end with its separator.
    m_notesPath = std::string(session.State().homeFolder) + "cleinfo.dat";
}

CSmartSelectDlg::~CSmartSelectDlg()
{
    // The images and the brush are kept until the object goes, since the condition list and
    // OnCtlColor use them for as long as the window is painted.
    if (m_images) ImageList_Destroy(m_images);
    if (m_white) ::DeleteObject(m_white);
}

// Modeless: returns as soon as the window is shown, so the object must outlive this call. Closing
// is reported through the host in OnCancel.
bool CSmartSelectDlg::Open(CWnd* parent)
{
    m_pParentWnd = parent;
    if (!Create(IDD_ANL_SMART_SELECT, parent)) return false;
    ShowWindow(SW_SHOW);
    return true;
}

// Each pair is a key and its text. The position is the row in the condition list, and the key is
// what the engine and SmartNoteKey are asked with, so list and lookups must both take their rows
// from here. An unknown tab gives no rows.
std::vector<std::pair<int, std::string>> CSmartSelectDlg::TabRows(int tab)
{
    std::vector<std::pair<int, std::string>> rows;
    if (tab >= 0 && tab < kKLinePatternGroups) {
        int count = 0;
        const KLinePatternRow* group = KLinePatternGroup(tab, &count);
        for (int i = 0; group && i < count; ++i) rows.emplace_back(group[i].number, group[i].name);
    } else if (tab == 4) {
        for (int id = kSmartTraitFirst; id < kSmartTraitFirst + kSmartTraitCount; ++id)
            rows.emplace_back(id, SmartConditionName(id));
    } else if (tab == 5) {
        for (int id = kSmartSignalFirst; id < kSmartSignalFirst + kSmartBuyFormulas; ++id)
            rows.emplace_back(id, SmartConditionName(id));
    }
    return rows;
}

void CSmartSelectDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SMART_TABS, m_tabs);
    DDX_Control(dx, IDC_SMART_CONDITIONS, m_conditions);
}

BOOL CSmartSelectDlg::OnInitDialog()
{

    // Comes first because SelectTab at the end works through m_tabs and m_conditions, which
    // DoDataExchange attaches to their controls.
    CDialog::OnInitDialog();
    m_white = ::CreateSolidBrush(RGB(255, 255, 255));
    // The saved place, when it lies on the screen: the top within the screen's height, the left within its width.
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    // On a 1920 by 1080 screen a top from 11 to 1069 and a left from -19 to 1899 are accepted.
    // With other values the window stays where it was created.
    if (m_savedTop > 10 && m_savedTop < height - 10 && m_savedLeft > -20 && m_savedLeft < width - 20)
        ::SetWindowPos(m_hWnd, nullptr, m_savedLeft, m_savedTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND tabs = ::GetDlgItem(m_hWnd, IDC_SMART_TABS);
    for (int t = 0; t < 6; ++t) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(kSmartTabNames[t]);
        ::SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(t), reinterpret_cast<LPARAM>(&item));
    }
    // The order of the colours below gives the image numbers, and FillConditions relies on them: 1
    // is the red dot, 2 the lighter grey.
    m_images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
    for (COLORREF colour : {RGB(128, 128, 128), RGB(220, 0, 0), RGB(160, 160, 160)}) {
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all = {0, 0, 16, 16}, dot = {4, 4, 12, 12};
        HBRUSH back = ::CreateSolidBrush(RGB(255, 0, 255)), fore = ::CreateSolidBrush(colour);
        ::FillRect(dc, &all, back);
        ::FillRect(dc, &dot, fore);
        ::SelectObject(dc, old);
        // Magenta becomes transparent, leaving an 8 by 8 dot. The bitmap is taken out of the DC
        // before this call and can be deleted after it, because the image list keeps its own copy.
        ImageList_AddMasked(m_images, bitmap, RGB(255, 0, 255));
        ::DeleteObject(back);
        ::DeleteObject(fore);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
    }
    HWND conditions = ::GetDlgItem(m_hWnd, IDC_SMART_CONDITIONS);
    ::SendMessageA(conditions, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 136;
    ::SendMessageA(conditions, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    HWND stocks = ::GetDlgItem(m_hWnd, IDC_SMART_STOCKS);
    // Held in an optional so that it can be released by reset before SelectTab, where FillStocks
    // takes its own hold on this same list.
    std::optional<CListRedrawHold> hold(std::in_place, stocks);
    ListView_SetExtendedListViewStyle(stocks, LVS_EX_FULLROWSELECT);
    // The column order is that of the texts array in FillStocks; change both together.
    const struct {
        const char* title;
        int width;
    } columns[] = {{" 代码", 62}, {" 名称", 60}, {" 现价", 60}, {"涨幅%", 55}, {"换手%", 55}, {"市盈率", 55}};
    for (int c = 0; c < 6; ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.fmt = c >= 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        col.pszText = const_cast<char*>(columns[c].title);
        col.cx = columns[c].width;
        ::SendMessageA(stocks, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    hold.reset();
    // The button for the notes is shown just when the notes file exists.
    ShowItem(m_hWnd, IDC_SMART_NOTES, ::GetFileAttributesA(m_notesPath.c_str()) != INVALID_FILE_ATTRIBUTES);
    ::SetTimer(m_hWnd, kSmartQuoteTimer, 5000, nullptr);
    // Comes last, as filling the lists needs the tabs, the images and the columns set up above.
    SelectTab(0);
    return TRUE;
}

HBRUSH CSmartSelectDlg::OnCtlColor(CDC* dc, CWnd* control, UINT)
{
    const int id = control ? ::GetDlgCtrlID(control->m_hWnd) : 0;
    if (id == IDC_SMART_COUNT && dc) {
        ::SetTextColor(dc->m_hDC, RGB(0, 0, 255));
        ::SetBkMode(dc->m_hDC, TRANSPARENT);
        // A system brush, owned by Windows, so unlike m_white it is not deleted in the destructor.
        return ::GetSysColorBrush(COLOR_BTNFACE);
    }
    if (id == IDC_SMART_NOTE && dc) {
        ::SetBkColor(dc->m_hDC, RGB(255, 255, 255));
        return m_white;
    }
    return nullptr;
}

// Finds the row's key again through TabRows and asks the engine. A null stocks pointer asks for
// the count alone. A row out of range, such as the -1 set while the list is refilled, gives 0 and
// an empty list.
int CSmartSelectDlg::CountOf(int tab, int row, std::vector<int>* stocks) const
{
    const std::vector<std::pair<int, std::string>> rows = TabRows(tab);
    std::vector<int> out;
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        if (stocks) stocks->clear();
        return 0;
    }
    const int key = rows[static_cast<size_t>(row)].first;
    // Tabs 4 and 5 share the trait query: their keys come from the trait and signal id ranges,
    // while the first four tabs use pattern numbers.
    const int n = tab < 4 ? m_engine.StocksWithPattern(key, out) : m_engine.StocksWithTrait(key, out);
    if (stocks) stocks->swap(out);
    return n;
}

void CSmartSelectDlg::SelectTab(int tab)
{
    // Anything outside 0 to 5 falls back to the first tab, including the -1 that GetCurSel gives
    // when no tab is selected. Setting the selection from code sends no TCN_SELCHANGE, so
    // OnTabChanged is not entered again.
    m_tab = tab < 0 || tab > 5 ? 0 : tab;
    m_tabs.SetCurSel(m_tab);
    FillConditions();
}

void CSmartSelectDlg::FillConditions()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_SMART_CONDITIONS);
    // The old row number means nothing in the new tab, so no condition counts as chosen until
    // SelectCondition below.
    m_condition = -1;
    std::optional<CListRedrawHold> hold(std::in_place, list);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    const std::vector<std::pair<int, std::string>> rows = TabRows(m_tab);
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(rows[i].second.c_str());
        // Red marks a condition that some stock meets, grey one that none does. This asks the
        // engine once per row.
        item.iImage = CountOf(m_tab, static_cast<int>(i), nullptr) != 0 ? 1 : 2;
        item.lParam = rows[i].first;
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    hold.reset();
    SelectCondition(0);
}

void CSmartSelectDlg::SelectCondition(int row)
{
    // Set before the list is told, so that OnConditionChanged finds the row already current and
    // doesn't fill the stocks a second time.
    m_condition = row;
    m_conditions.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ShowCondition();
}

void CSmartSelectDlg::OnTabChanged(NMHDR*, LRESULT* result)
{
    SelectTab(m_tabs.GetCurSel());
    *result = 0;
}

void CSmartSelectDlg::OnConditionChanged(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // A move from row 2 to row 5 sends one notice for 2 losing the selection and one for 5 gaining
    // it; just the second passes.
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) && change->iItem != m_condition) {
        m_condition = change->iItem;
        ShowCondition();
    }
    *result = 0;
}

// Fills whichever view is on. m_stocks is renewed in the stock view alone, so after a change of
// condition in the notes view it is stale until ToggleNotes brings the stocks back through here.
void CSmartSelectDlg::ShowCondition()
{
    if (!m_notesMode) {
        CountOf(m_tab, m_condition, &m_stocks);
        FillStocks(false);
        char text[32];
        std::snprintf(text, sizeof text, "选出%d支", static_cast<int>(m_stocks.size()));
        ::SetDlgItemTextA(m_hWnd, IDC_SMART_COUNT, text);
        return;
    }
    std::string note;
    const std::vector<std::pair<int, std::string>> rows = TabRows(m_tab);
    if (m_condition >= 0 && m_condition < static_cast<int>(rows.size())) {
        // The notes file is read afresh for each condition shown, so a changed file takes effect
        // without reopening the dialog.
        const std::vector<uint8_t> text = ReadSmartFile(m_notesPath);
        note = FindSmartNote(reinterpret_cast<const char*>(text.data()), text.size(),
                             SmartNoteKey(m_tab, rows[static_cast<size_t>(m_condition)].first));
    }
    ::SetDlgItemTextA(m_hWnd, IDC_SMART_NOTE, note.c_str());
}

// With keepRows the rows must still be those of the last full fill for the same m_stocks, because
// cells are addressed by position and just columns 1 to 5 are rewritten.
void CSmartSelectDlg::FillStocks(bool keepRows)
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_SMART_STOCKS);
    // New rows are put in with the list's drawing held; a refresh of the shown rows' figures is drawn cell by cell.
    std::optional<CListRedrawHold> hold;
    if (!keepRows) {
        hold.emplace(list);
        ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    }
    for (size_t i = 0; i < m_stocks.size(); ++i) {
        STOCKRECORD* s = m_session.StockData().GetStockByIndex(m_stocks[i]);
        if (!s) continue;
        QUOTERECORD q{};
        m_session.StockData().GetStockQuote(s, &q);
        const bool index = IsIndexStock(s) != 0;
        const double last = q.last, previous = q.prevClose;
        // Without a last price the previous close stands in: last 0 and close 10 show 10.00 with a
        // change of 0.00. A last price of 10.50 shows a change of 5.00.
        const double price = last < 0.0001 ? previous : last;
        // Zeroed for each stock, so a figure skipped below shows as blank and on a refresh also
        // clears the cell's old text.
        char texts[6][32] = {};
        std::snprintf(texts[0], sizeof texts[0], "%s", s->code);
        std::snprintf(texts[1], sizeof texts[1], "%s", s->name);
        std::snprintf(texts[2], sizeof texts[2], GetPriceDecimals(s) == 3 ? "%8.3f" : "%8.2f", price);
        if (previous > 0.0001)
            std::snprintf(texts[3], sizeof texts[3], "%7.2f", last < 0.0001 ? 0.0 : (last - previous) / previous * 100);
        const double ltag = s->LTAG;
        // LTAG counts in units of 10000, hence the factor 100 left in the divisor of the
        // percentage. Volume 50000, unit 100 and LTAG 10000 give 5000000 / 1000000, shown as 5.00.
        // Indexes and a near-zero LTAG stay blank, which also avoids dividing by zero.
        if (!index && ltag * 10000 > 1)
            std::snprintf(texts[4], sizeof texts[4], "%7.2f", static_cast<double>(q.volume) * s->unit / (ltag * 100));
        double eps = 0;
        // Price over yearly earnings: 10 over 0.5 shows 20.00. Indexes, losses and earnings that
        // can't be had leave the cell blank.
        if (!index && s->base[BF_ZGB] > 1 && SmartYearlyEarnings(*s, &eps) && eps > 0.0001 && price > 0.0001)
            std::snprintf(texts[5], sizeof texts[5], "%7.2f", price / eps);
        if (!keepRows) {
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = static_cast<int>(i);
            item.pszText = texts[0];
            item.lParam = m_stocks[i];
            ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        for (int c = 1; c < 6; ++c) {
            LVITEMA sub{};
            sub.iSubItem = c;
            sub.pszText = texts[c];
            ::SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&sub));
        }
    }
}

void CSmartSelectDlg::RefreshQuotes()
{
    // The stock list is hidden in the notes view, and ToggleNotes refills it with current quotes
    // on the way back.
    if (!m_notesMode) FillStocks(true);
}

void CSmartSelectDlg::OnTimer(UINT_PTR id)
{
    if (id == kSmartQuoteTimer) RefreshQuotes();
}

void CSmartSelectDlg::ToggleNotes()
{
    // Flipped first, since the visibility, the caption and ShowCondition all go by the new value.
    // The caption names the view that the next click brings.
    m_notesMode = !m_notesMode;
    ShowItem(m_hWnd, IDC_SMART_STOCKS, !m_notesMode);
    ShowItem(m_hWnd, IDC_SMART_NOTE, m_notesMode);
    ShowItem(m_hWnd, IDC_SMART_COUNT, !m_notesMode);
    EnableItem(m_hWnd, IDC_SMART_ANALYSE, !m_notesMode);
    EnableItem(m_hWnd, IDC_SMART_TO_BLOCK, !m_notesMode);
    ::SetDlgItemTextA(m_hWnd, IDC_SMART_NOTES, m_notesMode ? "选出股票" : "条件注释");
    ShowCondition();
}

void CSmartSelectDlg::Analyse()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_SMART_STOCKS);
    const int row = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // The row is -1 when nothing is selected.
    if (row < 0 || row >= static_cast<int>(m_stocks.size())) return;
    // The focus goes back to the list afterwards, so the user can move on to the next stock by
    // keyboard.
    m_host.ShowStock(m_stocks[static_cast<size_t>(row)]);
    ::SetFocus(list);
}

void CSmartSelectDlg::OnStockDoubleClick(NMHDR*, LRESULT* result)
{
    Analyse();
    *result = 0;
}

bool CSmartSelectDlg::WriteBlockFile(const std::string& path) const
{
    std::vector<std::string> keys;
    // A stock that no longer has a record is left out of the block.
    for (int stock : m_stocks)
        if (const STOCKRECORD* s = m_session.StockData().GetStockByIndex(stock)) keys.push_back(FormatBlockKey(*s));
    const std::string text = SmartBlockText(keys);
    return WriteFileReplacing(path.c_str(), text.data(), text.size());
}

void CSmartSelectDlg::SaveToBlock()
{
    const int block = m_host.ChooseBlock(this);
    // -1 is a valid choice here; just values below it end without touching a block.
    if (block < -1) return;
    // Block files are numbered two above the host's choice: -1 becomes 1 and 0 becomes 2. The same
    // shifted number must go to the clearing, the path and ShowBlock.
    if (!ClearUserBlock(block + 2)) return;
    if (!WriteBlockFile(GetBlockFilePath(block + 2))) {
        ShowMessageBox(m_hWnd, "存盘错误,不能将选股结果存盘!可能无写权限或系统资源不足!", MBX_EXCLAMATION);
        return;
    }
    m_host.ShowBlock(block + 2);
}

void CSmartSelectDlg::OnCancel()
{
    ::KillTimer(m_hWnd, kSmartQuoteTimer);
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    // The place is read while the window still exists, and this call comes last because the host
    // receives the dialog itself. Nothing here destroys the window. The top is passed before the
    // left.
    m_host.Closed(this, r.top, r.left);
}

void CSmartSelectDlg::OnClose() { OnCancel(); }

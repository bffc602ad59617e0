/*
 * Shows statistics for a time interval of one stock's trades that may span several days. Tick rows
 * are gathered day by day from the end day back to the start day, from the tick cache or page by
 * page from a host, and fed to m_stats. Its results supply the figures and pie, the big-order list
 * and the price distribution on three tabs. Loading runs as a chain: LoadDay sends a request,
 * TakeAnswer merges the page and calls LoadDay again, until the start day is done. One request is
 * awaited at a time, identified by m_requestId, m_purpose and m_loadingSlot.
 */
#include "units/intraday/zst_stat_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/number_format.h"
#include "core/caches.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/logic/request_id.h"
#include "res/units_res.h"
#include "settings/user_settings.h"

namespace units {

using namespace intraday;

namespace {

// Answer purposes of the dialog's requests.
constexpr uint16_t kPastTicks = 163, kTodayTicks = 164;
// Slots the page buffer in TakeAnswer has beyond the number of rows already held.
constexpr int kParseRoom = 190;
// Lower bound applied both to the stored setting in the constructor and to the value typed by the
// user.
constexpr int kMinThreshold = 10;

// The statistics controls of tab 0 (edits and their labels), hidden on the other tabs.
constexpr int kStatControls[] = {
    IDC_ZSTAT_START_TIME, IDC_ZSTAT_END_TIME,  IDC_ZSTAT_MINUTES,  IDC_ZSTAT_START_PRICE, IDC_ZSTAT_HIGH,
    IDC_ZSTAT_LOW,        IDC_ZSTAT_END_PRICE, IDC_ZSTAT_AVERAGE,  IDC_ZSTAT_VOLUME,      IDC_ZSTAT_PER_TICK,
    IDC_ZSTAT_CHANGE,     IDC_ZSTAT_RANGE,     IDC_ZSTAT_SELL,     IDC_ZSTAT_BUY,         IDC_ZSTAT_TICKS,
    IDC_ZSTAT_BIG,        IDC_ZSTAT_BIG_BUY,   IDC_ZSTAT_BIG_SELL,
};
constexpr int kLabelOffset = 3000;  // a label's id is its edit's + 3000

// Minutes count from midnight: 571 gives 571 / 60 = 9 and 571 % 60 = 31, so "09:31".
void MinuteText(int minute, char* out, int room)
{
    std::snprintf(out, static_cast<size_t>(room), "%02d:%02d", minute / 60, minute % 60);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CZstStatDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_ZSTAT_SET_THRESHOLD, OnSetThreshold)
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

int& CZstStatDlg::RememberedTab()
{
    // Lives as long as the process, so a dialog opened later starts on the tab that OnCancel
    // stored; the first one starts on tab 0.
    static int tab = 0;
    return tab;
}

CZstStatDlg::CZstStatDlg(const ZstStatInput& input, CWnd* parent)
    : CDialog(IDD_ZST_STAT, parent), m_in(input),
      m_stats(new IntervalStats(input.index, std::max(kMinThreshold, input.user.bigVol)))
{}

CZstStatDlg::~CZstStatDlg()
{
    if (m_icons != nullptr) ImageList_Destroy(m_icons);
}

// Looked up again on each call and may be null, so loading, answers and display check it before
// they go on.
const STOCKRECORD* CZstStatDlg::Record() const { return m_in.session.StockData().GetStockByIndex(m_in.stock); }

bool CZstStatDlg::ThreeDecimals() const { return GetPriceDecimals(Record()) == 3; }

// Prices are held in thousandths: 12340 becomes 12.34, or 12.340 for a stock quoted with three
// decimals.
void CZstStatDlg::FormatPrice(int thousandths, char* out, int room) const
{
    std::snprintf(out, static_cast<size_t>(room), ThreeDecimals() ? "%9.3f" : "%9.2f", thousandths / 1000.0);
}

void CZstStatDlg::SetItem(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }

BOOL CZstStatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a record no answer sink, tabs or list are set up and no load starts.
    if (Record() == nullptr) return TRUE;
    // The sink captures this, so it must be removed before the dialog goes away; OnCancel does
    // that.
    m_answers = m_in.answers.Add(kWindowId, CAnswerSinks::kAllHosts, [this](const HostAnswer& answer) {
        if (m_hWnd) TakeAnswer(answer);
    });
    char text[32];
    std::snprintf(text, sizeof text, "%d", m_in.user.bigVol);
    SetItem(IDC_ZSTAT_THRESHOLD, text);
    // The child controls are attached before LoadDay, because a day found in the cache can finish
    // at once and call UpdateDisplay, which draws into the pie.
    m_pie.SubclassDlgItem(IDC_ZSTAT_PIE, this);
    m_pie.SetTitle("龙虎统计:");
    m_pie.ShowWindow(SW_HIDE);
    m_tabs.SubclassDlgItem(IDC_ZSTAT_TABS, this);
    const char* const names[3] = {"统计信息", "大单成交", "价量分布"};
    for (int i = 0; i < 3; ++i) m_tabs.InsertItem(i, names[i]);
    HWND list = ::GetDlgItem(m_hWnd, IDC_ZSTAT_LIST);
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_icons = ImageList_LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_ZSTAT_ICONS), 16, 0,
                                   RGB(0, 0, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (m_icons != nullptr) ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_icons));
    ::ShowWindow(list, SW_HIDE);
    // With column 4 as the current sort column, a first click on the time heading flips the
    // direction instead of starting a new ascending sort. The list's rectangle is then converted
    // to client coordinates, since tab 2 paints into that same area of the dialog while the list
    // is hidden.
    m_sortColumn = 4;
    ::GetWindowRect(list, &m_listRect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&m_listRect), 2);
    // Slots count backwards from slot 0, the newest day, so the end of the interval has the lowest
    // slot and loading moves up towards the start slot.
    LoadDay(m_in.bounds.end.slot);
    UpdateDisplay();
    ShowTab(RememberedTab());
    return TRUE;
}

void CZstStatDlg::OnCancel()
{
    RememberedTab() = m_tab;
    // Answers are cut off first, so that no late page reaches the slots while they are being
    // emptied.
    m_answers.Remove();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    for (Slot& s : m_slots) std::vector<TickRecord>().swap(s.rows);
    CDialog::OnCancel();
}

// ----- loading -----

int CZstStatDlg::SlotDateFor(int slot) const
{
    if (slot == 0) return m_in.date;
    const STOCKRECORD* r = Record();
    const std::vector<BARRECORD> bars = PastDayBars(m_in.session.StockData(), r, GetStockMarket(r));
    const int count = static_cast<int>(bars.size());
    int date = m_in.date;
    // Each step goes back one bar date, so slot 2 applies PrevBarDate twice, starting from
    // m_in.date.
    for (int k = 0; k < slot; ++k) date = PrevBarDate(bars.data(), count, date);
    return date;
}

// Starts or continues loading one day. Called again for the same slot it asks for the next older
// page, and for a day already loaded it does nothing. A cached day is counted at once and the call
// recurses to the next older slot; otherwise it returns after sending a request and TakeAnswer
// carries on.
void CZstStatDlg::LoadDay(int slot)
{
    const STOCKRECORD* r = Record();
    if (r == nullptr || slot < 0 || slot >= kSlots || m_slots[slot].loaded) return;
    Slot& s = m_slots[slot];
    // The date is worked out once per slot, as the search needs the past day bars; later pages
    // reuse it.
    if (s.date == 0) s.date = SlotDateFor(slot);
    // A new id for every step makes answers to earlier requests fail the check in TakeAnswer.
    m_requestId = MakeRequestId(&m_requestCounter, kWindowId);
    m_loadingSlot = slot;
    // The number of rows held is passed on as the position of the next page, so s.rows must
    // contain just what has been received for this day.
    const int held = static_cast<int>(s.rows.size());
    // Only slot 0 can be the running day, and it bypasses the history cache; with m_in.today
    // unset, slot 0 is loaded like a past day.
    if (slot == 0 && m_in.today) {
        m_purpose = kTodayTicks;
        ++m_requests;
        const RequestTag tag{m_requestId, kTodayTicks, 1};
        if (m_in.extended)
            m_in.codec.RequestExtTicks(tag, r, held, kPage);
        else
            m_in.codec.RequestTicks(tag, r, held, kPage, false);
        return;
    }
    const int cached = ReadHistTickCache(r, s.date, nullptr, 0);
    // The first read, without a buffer, only asks for the count. Zero, a negative count or 0xFFFF
    // is not taken as a hit, and the day is requested from the host.
    if (cached > 0 && cached != 0xFFFF) {
        s.rows.assign(static_cast<size_t>(cached), TickRecord{});
        // The second read may deliver fewer rows than announced; the vector shrinks to what came,
        // and a negative result leaves it empty.
        s.rows.resize(static_cast<size_t>(std::max(0, ReadHistTickCache(r, s.date, s.rows.data(), cached))));
        AccumulateDay(slot);
        s.loaded = true;
        if (slot < m_in.bounds.start.slot) {
            LoadDay(slot + 1);
        } else {
            m_finished = true;
            UpdateDisplay();
        }
        return;
    }
    m_purpose = kPastTicks;
    ++m_requests;
    m_in.codec.RequestHistoryTicks(RequestTag{m_requestId, kPastTicks, 1}, r, s.date, held, kPage);
}

// Adds a whole day's rows to the sums, limited to the span that CountedRows finds inside the
// interval. It must run once per day, since Add accumulates.
void CZstStatDlg::AccumulateDay(int slot)
{
    Slot& s = m_slots[slot];
    const RowSpan span = CountedRows(s.rows.data(), static_cast<int>(s.rows.size()), slot, m_in.bounds);
    m_stats->Add(s.rows.data(), span, s.date);
}

// Accepts a page only if it matches the outstanding request, adds it to the sums and puts it in
// front of the day's rows. Then it asks for the next older page, moves to the next older day, or
// ends the load.
void CZstStatDlg::TakeAnswer(const HostAnswer& answer)
{
    const STOCKRECORD* r = Record();
    if (r == nullptr || answer.header.requestId != m_requestId || m_loadingSlot < 0) return;
    // Extended-market answers are valid only for a dialog opened on such a market, and the other
    // answers only for the rest.
    if ((answer.kind == kExtMarketHost) != m_in.extended) return;
    const int purpose = answer.header.answerType;
    if (purpose != m_purpose || (purpose != kPastTicks && purpose != kTodayTicks)) return;
    const int slot = m_loadingSlot;
    Slot& s = m_slots[slot];
    const int held = static_cast<int>(s.rows.size());
    std::vector<TickRecord> page(static_cast<size_t>(held + kParseRoom));
    int n = 0;
    if (purpose == kPastTicks) {
        int32_t value = 0;
        n = m_in.codec.ParseHistoryTicks(answer, r, page.data(), kPage, &value);
    } else if (m_in.extended) {
        n = m_in.codec.ParseExtTicks(answer, page.data(), kPage);
    } else {
        n = m_in.codec.ParseTicks(answer, r, page.data(), kPage, false);
    }
    // A negative count becomes 0 and takes the same path as an empty page, which closes the day.
    n = std::clamp(n, 0, kPage);
    // Cleared before going on, so a repeat of the same answer is ignored; LoadDay sets it again
    // for the next request.
    m_loadingSlot = -1;
    if (n > 0) {
        page.resize(static_cast<size_t>(n));
        // Only the new page is added, with a span computed on the page itself; counting the merged
        // rows would add the earlier pages twice.
        m_stats->Add(page.data(), CountedRows(page.data(), n, slot, m_in.bounds), s.date);
        // Pages arrive newest first, each one older than the rows held, so the held rows are
        // appended behind it and s.rows stays in time order.
        page.insert(page.end(), s.rows.begin(), s.rows.end());
        s.rows.swap(page);
        UpdateDisplay();
        // The start day needs no older page once its first row lies before the start minute; it stays
        // partly loaded and out of the cache.
        const bool startReached = slot == m_in.bounds.start.slot && s.rows.front().time < m_in.bounds.start.minute;
        if (!startReached) {
            LoadDay(slot);
            return;
        }
        if (m_tab == 1 || m_tab == 2) FillBigOrderList();
        m_finished = true;
        return;
    }
    // No older rows: the day is complete.
    s.loaded = true;
    // Only past days go to the cache, as the running day can still gain rows. This point is
    // reached after the empty page, when the day is held in full.
    if (purpose == kPastTicks && !s.rows.empty())
        AppendHistTickCache(m_in.stock, s.date, s.rows.data(), static_cast<int>(s.rows.size()));
    if (slot < m_in.bounds.start.slot) {
        LoadDay(slot + 1);
        return;
    }
    m_finished = true;
    UpdateDisplay();
}

// ----- threshold and recount -----

void CZstStatDlg::OnSetThreshold()
{
    char text[32] = "";
    ::GetDlgItemTextA(m_hWnd, IDC_ZSTAT_THRESHOLD, text, sizeof text);
    // Text that is not a number gives 0 and is rejected like any value below the minimum.
    const int value = std::atoi(text);
    if (value < kMinThreshold) {
        m_in.session.Shell().ShowMessage(m_hWnd, "门限值必须大于10!", "提示", MB_ICONSTOP);
        // Only the edit is reset here; the threshold in use and the sums stay as they were.
        SetItem(IDC_ZSTAT_THRESHOLD, "10");
        return;
    }
    if (value == m_in.user.bigVol) return;
    m_in.user.bigVol = value;
    Recount();
    UpdateDisplay();
}

// Rebuilds the sums from the rows already in memory, without new requests, since a new threshold
// changes which trades count as big. If loading is still under way, later pages are added to the
// rebuilt sums.
void CZstStatDlg::Recount()
{
    std::vector<IntervalStats::Day> days;
    // Days are handed over from oldest to newest, so from the highest slot down. The entries point
    // into the slots' rows, which must not change until Recount returns.
    for (int slot = std::min(m_in.bounds.start.slot, kSlots - 1); slot >= m_in.bounds.end.slot; --slot) {
        const Slot& s = m_slots[slot];
        days.push_back(IntervalStats::Day{s.rows.data(), static_cast<int>(s.rows.size()), slot, s.date});
    }
    m_stats->Recount(days, m_in.bounds, m_in.user.bigVol);
}

// ----- display -----

void CZstStatDlg::ShowTab(int tab)
{
    m_tab = std::clamp(tab, 0, 2);
    m_tabs.SetCurSel(m_tab);
    const int show0 = m_tab == 0 ? SW_SHOW : SW_HIDE;
    for (int id : kStatControls) {
        ::ShowWindow(::GetDlgItem(m_hWnd, id), show0);
        ::ShowWindow(::GetDlgItem(m_hWnd, id + kLabelOffset), show0);
    }
    const STOCKRECORD* r = Record();
    // UpdateDisplay applies the same conditions to the pie; a change to one has to be made in the
    // other.
    const bool pie = m_tab == 0 && r != nullptr && !m_in.index && m_stats->Sums().volume > 0;
    m_pie.ShowWindow(pie ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_ZSTAT_LIST), m_tab == 1 ? SW_SHOW : SW_HIDE);
    UpdateDisplay();
    ::InvalidateRect(m_hWnd, &m_listRect, TRUE);
}

BOOL CZstStatDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == IDC_ZSTAT_TABS && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        ShowTab(m_tabs.GetCurSel());

        return TRUE;
    }
    if (header != nullptr && header->idFrom == IDC_ZSTAT_LIST && header->code == static_cast<UINT>(LVN_COLUMNCLICK)) {
        // For a column click, iSubItem holds the index of the clicked heading.
        SortBigOrders(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Refreshes the title and the interval's times, then only the content of the current tab. It is
// called after every page, so the figures grow while loading continues.
void CZstStatDlg::UpdateDisplay()
{
    const STOCKRECORD* r = Record();
    if (r == nullptr || m_hWnd == nullptr) return;
    char text[128];
    // The precision limits the read to the name field, which need not end in a null byte when it
    // is full.
    std::snprintf(text, sizeof text, "%.*s 分时区间统计", static_cast<int>(strnlen(r->name, sizeof r->name)), r->name);
    ::SetWindowTextA(m_hWnd, text);
    const int pairs = GetSessionCount(m_in.sessions);
    // Interval ends outside trading hours are shown as the first open or the last close; without
    // sessions the minute is left alone.
    auto clamp = [&](int minute) {
        return pairs > 0 ? std::clamp(minute, m_in.sessions.Open(0), m_in.sessions.Close(pairs - 1)) : minute;
    };
    auto timeText = [&](const IntervalPoint& p, int id) {
        // Slot 0 is always m_in.date. For older slots a given date wins, and otherwise the one
        // LoadDay fills in, which is 0 until that day's loading begins.
        const int date =
            p.slot == 0 ? m_in.date : (m_in.slotDates[p.slot] != 0 ? m_in.slotDates[p.slot] : m_slots[p.slot].date);
        char minute[8];
        MinuteText(clamp(p.minute), minute, sizeof minute);
        char line[32];
        // Dates are yyyymmdd numbers: 20240315 gives month 20240315 / 100 % 100 = 3 and day 15,
        // shown as 03/15.
        std::snprintf(line, sizeof line, "%02d/%02d/%s", date / 100 % 100, date % 100, minute);
        SetItem(id, line);
    };
    timeText(m_in.bounds.start, IDC_ZSTAT_START_TIME);
    timeText(m_in.bounds.end, IDC_ZSTAT_END_TIME);
    if (m_tab == 1) {
        FillBigOrderList();
        return;
    }
    if (m_tab == 2) {
        ::InvalidateRect(m_hWnd, &m_listRect, FALSE);
        return;
    }
    const IntervalSums& s = m_stats->Sums();
    std::snprintf(text, sizeof text, "%d个", IntervalMinutes(m_in.bounds, m_in.sessions));
    SetItem(IDC_ZSTAT_MINUTES, text);
    FormatPrice(s.startPrice, text, sizeof text);
    SetItem(IDC_ZSTAT_START_PRICE, text);
    FormatPrice(s.high, text, sizeof text);
    SetItem(IDC_ZSTAT_HIGH, text);
    FormatPrice(s.low, text, sizeof text);
    SetItem(IDC_ZSTAT_LOW, text);
    FormatPrice(s.endPrice, text, sizeof text);
    SetItem(IDC_ZSTAT_END_PRICE, text);
    // The text is emptied before each conditional figure, so a value that cannot be computed shows
    // as blank instead of repeating the previous one.
    text[0] = '\0';
    if (!m_in.index && s.priceVolume > 0.0001 && s.volume > 0)
        std::snprintf(text, sizeof text, ThreeDecimals() ? "%9.3f" : "%9.2f", m_stats->AveragePrice());
    SetItem(IDC_ZSTAT_AVERAGE, text);
    // The volume is a double; the cap keeps the conversion within the range of int, which ends at
    // 2147483647.
    SetItem(IDC_ZSTAT_VOLUME, FormatVolume(static_cast<int>(std::min(s.volume, 2.0e9))));
    text[0] = '\0';
    if (s.ticks > 0) std::snprintf(text, sizeof text, "%.0f", s.volume / s.ticks);
    SetItem(IDC_ZSTAT_PER_TICK, text);
    text[0] = '\0';
    // From 10000 to 10250 thousandths the result is 250 * 0.001 = 0.25 and 250 * 100 / 10000 =
    // 2.5, shown as 0.25(2.50%). The condition also rules out division by zero.
    if (s.startPrice > 1)
        std::snprintf(text, sizeof text, ThreeDecimals() ? "%.3f(%.2f%%)" : "%.2f(%.2f%%)",
                      (s.endPrice - s.startPrice) * 0.001, (s.endPrice - s.startPrice) * 100.0 / s.startPrice);
    SetItem(IDC_ZSTAT_CHANGE, text);
    text[0] = '\0';
    if (s.low > 1) std::snprintf(text, sizeof text, "%.2f", (s.high - s.low) * 100.0 / s.low);
    SetItem(IDC_ZSTAT_RANGE, text);
    std::snprintf(text, sizeof text, "%.0f", s.sell);
    SetItem(IDC_ZSTAT_SELL, text);
    std::snprintf(text, sizeof text, "%.0f", s.buy);
    SetItem(IDC_ZSTAT_BUY, text);
    std::snprintf(text, sizeof text, "%d个", s.ticks);
    SetItem(IDC_ZSTAT_TICKS, text);
    std::snprintf(text, sizeof text, "%lld[%d个]", static_cast<long long>(s.bigVolume), s.bigCount);
    SetItem(IDC_ZSTAT_BIG, text);
    std::snprintf(text, sizeof text, "%.0f[%d个]", s.bigBuy, s.bigBuyCount);
    SetItem(IDC_ZSTAT_BIG_BUY, text);
    std::snprintf(text, sizeof text, "%.0f[%d个]", s.bigSell, s.bigSellCount);
    SetItem(IDC_ZSTAT_BIG_SELL, text);

    // Pieces from the previous refresh are dropped first, otherwise each page would add five more.
    m_pie.Reset();
    const bool pie = !m_in.index && s.volume > 0;
    if (pie) {
        const PieSlices slices = MakePieSlices(s);
        const char* const labels[5] = {"主买大单:%2.0f%%", "主买小单:%2.0f%%", "主卖大单:%2.0f%%", "主卖小单:%2.0f%%",
                                       "不明成交:%2.0f%%"};
        const COLORREF colours[5] = {RGB(200, 0, 0), RGB(120, 0, 0), RGB(0, 190, 0), RGB(0, 110, 0), RGB(0, 0, 0)};
        for (int i = 0; i < 5; ++i) {
            char label[48];
            // A full circle of 360 degrees is 100 percent, so a slice of 90 degrees reads 90 / 3.6
            // = 25%.
            std::snprintf(label, sizeof label, labels[i], slices.degrees[i] / 3.6);
            m_pie.AddPiece(colours[i], RGB(255, 255, 255), slices.degrees[i], label);
        }
    }
    m_pie.ShowWindow(pie && m_tab == 0 ? SW_SHOW : SW_HIDE);
    m_pie.Invalidate();
}

// Rebuilds columns and rows from the big orders in m_stats, with redrawing off meanwhile to avoid
// flicker. Rows come in the order of BigOrders(); an earlier column sort is not applied again.
void CZstStatDlg::FillBigOrderList()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_ZSTAT_LIST);
    if (list == nullptr) return;
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // Column 0 is deleted repeatedly, as the others move down, until the control reports that none
    // is left.
    while (::SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {}
    const char* const headings[5] = {"方向", "成交价", "成交量", "日期", "时间"};
    const int widths[5] = {60, 50, 70, 50, 60};
    for (int c = 0; c < 5; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(headings[c]);
        column.cx = widths[c];
        column.iSubItem = c;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    const bool three = ThreeDecimals();
    int row = 0;
    for (const BigOrder& o : m_stats->BigOrders()) {
        const int side = o.row.raw14;
        const int price = o.row.price, volume = o.row.volume, minute = o.row.time;
        char texts[5][24];
        std::snprintf(texts[0], sizeof texts[0], "%s", side == 0 ? "主买" : "主卖");
        std::snprintf(texts[1], sizeof texts[1], three ? "%-5.3f" : "%-5.2f", price / 1000.0);
        std::snprintf(texts[2], sizeof texts[2], "%d", volume);
        std::snprintf(texts[3], sizeof texts[3], "%02d/%02d", o.date / 100 % 100, o.date % 100);
        MinuteText(minute, texts[4], sizeof texts[4]);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = row;
        item.pszText = texts[0];
        // The icon follows the side: image 0 for a buy, image 1 for anything else.
        item.iImage = side == 0 ? 0 : 1;
        item.lParam = row;
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // Column 0 was set with the item itself; the other texts can be set only once the row
        // exists.
        for (int c = 1; c < 5; ++c) {
            LVITEMA sub = {};
            sub.iSubItem = c;
            sub.pszText = texts[c];
            ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
        }
        ++row;
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

namespace {

struct SortContext {
    HWND list;
    int column;
    bool ascending;
};

std::string ItemText(HWND list, int row, int column)
{
    char text[64] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Receives the rows' lParam values, which SortBigOrders has set to row indexes, and compares the
// displayed texts of the sort column.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context)
{
    const auto* c = reinterpret_cast<const SortContext*>(context);
    const std::string ta = ItemText(c->list, static_cast<int>(a), c->column);
    const std::string tb = ItemText(c->list, static_cast<int>(b), c->column);
    // The less-than test is tried both ways to get a three-way result; if neither text is less,
    // the rows are equal.
    int order = BigOrderColumnLess(c->column, ta.c_str(), tb.c_str())   ? -1
                : BigOrderColumnLess(c->column, tb.c_str(), ta.c_str()) ? 1
                                                                        : 0;
    return c->ascending ? order : -order;
}

}  // namespace

void CZstStatDlg::SortBigOrders(int column)
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_ZSTAT_LIST);
    if (list == nullptr) return;
    // A click on the current sort column reverses the order; another column starts ascending.
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    auto renumber = [&] {
        for (int i = 0; i < rows; ++i) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            item.lParam = i;
            ::SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    };
    // LVM_SORTITEMS passes lParam values to the callback, not positions, so both must agree before
    // sorting. Sorting moves the values with their rows, hence the second renumbering afterwards.
    renumber();
    // A local context is enough because SendMessage returns only after the sort has finished.
    SortContext context{list, column, m_sortAscending};
    ::SendMessageA(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(CompareRows));
    renumber();
}

void CZstStatDlg::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run on every tab, since they validate the window; without them
    // WM_PAINT would keep coming.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (m_tab == 2) PaintDistribution(dc);
    ::EndPaint(m_hWnd, &ps);
}

// Draws one horizontal bar per price into an off-screen bitmap and copies it over the list's area
// in one go, which avoids flicker. Price labels stand to the left of the frame.
void CZstStatDlg::PaintDistribution(HDC screen)
{
    const int width = m_listRect.right - m_listRect.left, height = m_listRect.bottom - m_listRect.top;
    // The frame takes 48 pixels on the left and 10 on the right plus its border, so a width of 60
    // would leave no inner area.
    if (width <= 60 || height <= 20) return;
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    // The original bitmap and font are kept because they must be selected back before the new ones
    // can be deleted.
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    auto fill = [&](int l, int t, int r, int b, COLORREF c) {
        HBRUSH brush = ::CreateSolidBrush(c);
        RECT rect = {l, t, r, b};
        ::FillRect(dc, &rect, brush);
        ::DeleteObject(brush);
    };
    fill(0, 0, width, height, RGB(240, 240, 240));
    const RECT frame = {48, 4, width - 10, height - 4};
    HBRUSH frameBrush = ::CreateSolidBrush(RGB(200, 200, 200));
    ::FrameRect(dc, &frame, frameBrush);
    ::DeleteObject(frameBrush);
    const RECT inner = {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    const int innerWidth = inner.right - inner.left, innerHeight = inner.bottom - inner.top;
    HFONT font = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    const auto& map = m_stats->Distribution();
    const int prices = static_cast<int>(map.size());
    if (prices > 0 && innerWidth > 0 && innerHeight > 0) {
        // The maximum starts at 1 so that the division for index bars cannot be by zero.
        int64_t maxTotal = 1, maxBuy = 0, maxSell = 0;
        for (const auto& e : map) {
            maxTotal = std::max(maxTotal, e.second.total);
            maxBuy = std::max(maxBuy, e.second.buy);
            maxSell = std::max(maxSell, e.second.sell);
        }
        const double h = static_cast<double>(innerHeight) / prices;
        // The longest buy bar and the longest sell bar fit side by side. With 500 pixels and
        // maxima of 600 and 400, the scale is 0.5 and the axis lies 300 pixels from the left.
        const double scale = maxBuy + maxSell > 0 ? static_cast<double>(innerWidth) / (maxBuy + maxSell) : 0;
        const int axis = inner.left + static_cast<int>(maxBuy * scale);
        int k = 0, lastRow = -1;
        for (const auto& e : map) {
            // The first map entry is drawn at the bottom, so the map must run from low to high
            // prices to agree with the labels, which start with the high at the top.
            int bottom = inner.bottom - static_cast<int>(h * k);
            int top = inner.bottom - static_cast<int>(h * (k + 1));
            ++k;
            // With more prices than pixel rows, several share a row and only the first is drawn.
            // At h = 0.5, k = 1 and k = 2 both end one pixel above the bottom, so the latter is
            // skipped.
            if (h < 1 && top == lastRow) continue;
            lastRow = top;
            // Bars are at most 20 pixels high and centred in their band: a band of 50 is trimmed
            // by 15 at the top.
            if (bottom - top > 20) {
                const int trim = (bottom - top - 20) / 2;
                top += trim;
                bottom = top + 20;
            }
            if (bottom <= top) bottom = top + 1;
            // Each bar has a lighter upper and a darker lower half; one a single pixel high shows
            // only the darker colour.
            const int mid = top + (bottom - top) / 2;
            if (m_in.index) {
                const int length = static_cast<int>(e.second.total * innerWidth / maxTotal);
                fill(inner.left, top, inner.left + length, mid, RGB(0, 0, 255));
                fill(inner.left, mid, inner.left + length, bottom, RGB(0, 0, 180));
            } else {
                const int buy = static_cast<int>(e.second.buy * scale), sell = static_cast<int>(e.second.sell * scale);
                fill(axis - buy, top, axis, mid, RGB(255, 40, 40));
                fill(axis - buy, mid, axis, bottom, RGB(210, 0, 0));
                fill(axis, top, axis + sell, mid, RGB(0, 255, 0));
                fill(axis, mid, axis + sell, bottom, RGB(0, 180, 0));
            }
        }
        // Price labels spread over the whole inner height.
        const IntervalSums& s = m_stats->Sums();
        const double high = s.high / 1000.0, low = s.low / 1000.0;
        const double tick = ThreeDecimals() ? 0.001 : 0.01;
        // One label per 10 pixels is the starting point. The 0.001 in the divisors keeps them
        // above zero when there is a single label.
        int n = std::max(1, innerHeight / 10);
        double step = (high - low) / (n - 1 + 0.001);
        // Labels closer than one price tick would repeat. For 10.00 to 10.10 with tick 0.01 the
        // count becomes 0.10 / 0.01 + 1.5, cut to 11, one per tick including both ends.
        if (step < tick) {
            n = static_cast<int>((high - low) / tick + 1.5);
            step = tick;
        }
        // No more labels than traded prices; the step is widened so that they still cover the
        // range from high to low.
        if (n > prices) {
            n = prices;
            step = (high - low) / (n - 1 + 0.001);
        }
        // The space left after n labels of 10 pixels is shared between them: 290 pixels and 11
        // labels give about 18, so the last label ends at the lower edge.
        const double gap = (innerHeight - 10.0 * n) / (n - 1 + 0.001);
        for (int i = 0; i < n; ++i) {
            char label[16];
            std::snprintf(label, sizeof label, ThreeDecimals() ? "%5.3f" : "%5.2f", high - i * step);
            const int top = inner.top + static_cast<int>(std::lround(i * (10 + gap)));
            RECT r = {3, top, 44, top + 10};
            ::DrawTextA(dc, label, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        }
    }
    ::BitBlt(screen, m_listRect.left, m_listRect.top, width, height, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

}  // namespace units

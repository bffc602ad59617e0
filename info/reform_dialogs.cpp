/*
 * Two windows are built over one ReformStore, which both hold by reference, so the store and the
 * host must outlive them. The analysis window lists the records that a filter accepts; each row
 * carries its record's index in the store, and selecting or opening a row goes back through that
 * index, to the scheme text in the lower pane or to the stock the host shows. The information
 * window opens empty, waits for one timer tick, then writes one record's report as joined segments
 * and colours each by its character positions.
 */
#include "info/reform_dialogs.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

#include "res/reform_dialogs_res.h"

namespace info {

namespace {

constexpr int kReformTitleStrip = 24;  // the title strip's height in pixels
constexpr int kReformMoreWidth = 50;
constexpr int kReformListShare = 56;  // per cent of the client height below the strip
constexpr int kReformRefreshMinutes = 10;
constexpr DWORD kReformListStyle = 0x541EA;
constexpr UINT_PTR kReformInfoTimer = 0;

// Keys that PreTranslateMessage hands to the list. Enter and Escape are among them, so neither
// reaches CDialog's own key handling while the list exists.
bool IsReformListKey(WPARAM key)
{
    return key == VK_RETURN || key == VK_ESCAPE || key == VK_END || key == VK_HOME || key == VK_LEFT ||
           key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// The character a key press types for the keyboard wizard (0 none): digits, letters, "." and "?".
char ReformTypedChar(WPARAM key)
{
    if (key == VK_NUMPAD0) return '0';
    // The codes VK_NUMPAD1 to VK_NUMPAD9 are consecutive: VK_NUMPAD7 gives '1' + 6 = '7'.
    if (key >= VK_NUMPAD1 && key <= VK_NUMPAD9) return static_cast<char>('1' + (key - VK_NUMPAD1));
    // For digits and letters the virtual-key code equals the ASCII digit or capital, so no table
    // is needed. Shift is not looked at: a letter comes out as a capital either way.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return static_cast<char>(key);
    if (key == VK_DECIMAL || key == VK_OEM_PERIOD) return '.';
    // The high bit of GetKeyState means the key is down. Without Shift this key types nothing here
    // and falls through to 0.
    if (key == VK_OEM_2 && (::GetKeyState(VK_SHIFT) & 0x8000)) return '?';
    return 0;
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CReformAnalyseDlg, CDialog)
    FW_ON_WM_SIZE()
    FW_ON_WM_CLOSE()
    FW_ON_WM_DESTROY()
    FW_ON_BN_CLICKED(IDC_REFORM_MORE, OnMore)
    FW_ON_COMMAND_RANGE(ID_REFORM_FILTER_FIRST, ID_REFORM_FILTER_LAST, OnFilter)
    FW_ON_MESSAGE(kUmReformSelect, OnListSelect)
    FW_ON_MESSAGE(kUmReformClick, OnListClick)
    FW_ON_MESSAGE(kUmReformOpen, OnListOpen)
FW_END_MESSAGE_MAP()

CReformAnalyseDlg::CReformAnalyseDlg(IReformHost& host, const ReformStore& store, CWnd* parent)
    : CDialog(IDD_REFORM_ANALYSE, parent), m_host(host), m_store(store)
{}

// The list comes from CreateNewListCtrlEx and is held by a plain pointer, so the dialog has to
// give it back itself, here or earlier in OnDestroy.
CReformAnalyseDlg::~CReformAnalyseDlg() { DeleteListCtrlEx(&m_list); }

BOOL CReformAnalyseDlg::CreateModeless() { return Create(IDD_REFORM_ANALYSE, m_pParentWnd); }

BOOL CReformAnalyseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a loaded store neither the list nor the detail pane is created. The other methods
    // therefore test m_list and m_detail.m_hWnd before using them.
    if (!m_store.Loaded()) return TRUE;
    // Asked for before Fill, because the rows take their quotes from the host at the moment they
    // are built.
    m_host.RefreshQuotesIfDue(kReformRefreshMinutes);
    if (HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_REFORM))) {
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    const ColorScheme& scheme = m_host.Look().scheme;
    m_title.SubclassDlgItem(IDC_REFORM_TITLE, this);
    m_title.SetTextColor(scheme.colors[3]);
    m_title.SetBkColor(::GetSysColor(COLOR_BTNFACE));
    // The pane and the list start with an empty rectangle; Layout places them once both exist.
    const RECT none = {0, 0, 0, 0};
    m_detail.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, none,
                    this, IDC_REFORM_DETAIL);
    m_detail.SetMenuIndex(-1);
    m_detail.ResetFont(m_host.Look());
    m_list = CreateNewListCtrlEx(0, m_hWnd, &none, IDC_REFORM_LIST, nullptr);
    if (!m_list) {
        ::MessageBoxA(m_hWnd, "Create List Error", "股改收益分析", MB_OK | MB_ICONERROR);
        return TRUE;
    }
    SetUpList();
    Fill(0);
    Layout();
    return TRUE;
}

// Colours and settings are read, changed in a few fields and written back, so the list keeps its
// own values for the rest. The columns must be in place before Fill, which builds rows of
// kReformColumnCount cells in the same order.
void CReformAnalyseDlg::SetUpList()
{
    m_list->SetExtendedStyle(kReformListStyle, TRUE);
    const ColorScheme& scheme = m_host.Look().scheme;
    ZListColors colors;
    m_list->GetColors(&colors);
    // The scheme's roles: 0 background, 1 axes and frames (the grid), 7 big titles (the column titles and the
    // numbers), 9 chart text (the texts), 10 highlight background (the selected row).
    colors.colors[kZListColorBack] = scheme.colors[0];
    colors.colors[kZListColorHeaderBack] = scheme.colors[0];
    colors.colors[kZListColorGrid] = scheme.colors[1];
    colors.colors[kZListColorHeaderText] = scheme.colors[7];
    colors.colors[kZListColorNumber] = scheme.colors[7];
    colors.colors[kZListColorText] = scheme.colors[9];
    colors.colors[kZListColorSelectedBack] = scheme.colors[10];
    m_list->SetColors(&colors);
    m_list->DeleteAllColumns();
    m_list->DeleteAllRows();
    ZListSettings settings;
    m_list->GetSettings(&settings);
    // The list sends its three messages to this window, where the message map leads them to
    // OnListSelect, OnListClick and OnListOpen.
    settings.owner = m_hWnd;
    settings.selectionMessage = kUmReformSelect;
    settings.clickMessage = kUmReformClick;
    settings.openMessage = kUmReformOpen;
    m_list->SetSettings(&settings);
    for (int c = 0; c < kReformColumnCount; ++c) {
        const ReformColumn& column = ReformColumnAt(c);
        m_list->AddColumn(column.title, "", column.decimals, column.kind, c == kReformColumnCount - 1);
    }
}

// Places the button at the right of the title strip, the title to its left, and the list and the
// pane below. It may run from WM_SIZE before the children exist, so each one is tested first.
void CReformAnalyseDlg::Layout()
{
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    if (CWnd* more = GetDlgItem(IDC_REFORM_MORE))
        more->MoveWindow(width - kReformMoreWidth + 3, 1, kReformMoreWidth - 6, kReformTitleStrip - 2);
    if (m_title.m_hWnd) m_title.MoveWindow(3, 5, std::max(0, width - kReformMoreWidth - 6), kReformTitleStrip - 5);
    // With a client height of 524 the list gets (524 - 24) * 56 / 100 = 280 pixels, and the pane
    // starts at 304 with the remaining 220.
    const int listHeight = (height - kReformTitleStrip) * kReformListShare / 100;
    if (m_list) ::MoveWindow(m_list->GetWindow(), 0, kReformTitleStrip, width, listHeight, TRUE);
    if (m_detail.m_hWnd)
        m_detail.MoveWindow(0, kReformTitleStrip + listHeight, width,
                            std::max(0, height - kReformTitleStrip - listHeight));
}

void CReformAnalyseDlg::OnSize(UINT, int, int)
{
    Default();
    Layout();
}

// Works in two passes: the first collects the store indices the filter accepts, the second adds
// the rows. AddRow is told which row is the last, and that is known only once the accepted records
// are counted. Without a list nothing changes, not even m_filter.
void CReformAnalyseDlg::Fill(int filter)
{
    if (!m_list) return;
    m_filter = std::clamp(filter, 0, kReformFilterCount - 1);
    // Read before the rows are deleted. It is a position and not a record, so after a change of
    // filter the same position may show another stock.
    int selected = m_list->GetSelectedRow();
    m_list->DeleteAllRows();
    std::vector<int> listed;
    for (size_t i = 0; i < m_store.records.size(); ++i)
        if (ReformFilterAccepts(m_filter, m_store.records[i].state)) listed.push_back(static_cast<int>(i));
    for (size_t n = 0; n < listed.size(); ++n) {
        const ReformRecord& r = m_store.records[static_cast<size_t>(listed[n])];
        int stock = -1;
        // The cells must live until AddRow has returned, since the text pointers set below point
        // into their strings.
        const std::vector<ReformCell> cells = ReformRowCells(r, m_host.StockQuote(r.code, r.market, &stock));
        ZListCell row[kReformColumnCount];
        for (int c = 0; c < kReformColumnCount; ++c) {
            const ReformCell& cell = cells[static_cast<size_t>(c)];
            const int kind = ReformColumnAt(c).kind;
            // Only the value member that fits the column's kind is set below, so everything else
            // in the cell is zeroed first.
            std::memset(&row[c], 0, sizeof row[c]);
            if (kind == kZListInteger)
                row[c].value.integer = cell.integer;
            else
                row[c].value.number = cell.number;
            // An empty cell gets "", a text cell its string, and a filled number cell a null
            // pointer. This is how a number without a value differs from a real 0.
            row[c].text = cell.empty ? "" : kind == kZListText ? cell.text.c_str() : nullptr;
            row[c].reserved1 = -1;
            row[c].reserved2 = 0;
        }
        const int added = m_list->AddRow(row, n + 1 == listed.size());
        // The link back to the store: if the filter accepts records 2, 5 and 9, the second row
        // carries 5 and RecordOfRow(1) returns 5.
        m_list->SetRowData(added, listed[n]);
    }
    // A selection beyond the new, shorter list falls back to the first row.
    if (selected < 0 || selected >= m_list->GetRowCount()) selected = 0;
    m_list->SetSelectedRow(selected);
    // Set after the rows are in, because the title's count is read from the list.
    m_title.SetText(TitleText().c_str());
}

std::string CReformAnalyseDlg::TitleText() const
{
    return ReformListTitle(m_filter, m_list ? m_list->GetRowCount() : 0);
}

std::string CReformAnalyseDlg::DetailText() const
{
    if (!m_detail.m_hWnd) return std::string();
    // The control counts characters; a character of the text may take two bytes.
    const int room = ::GetWindowTextLengthA(m_detail.m_hWnd) * 2 + 2;
    std::string text(static_cast<size_t>(room), '\0');
    ::GetWindowTextA(m_detail.m_hWnd, text.data(), room);
    // Cuts the buffer at the terminating null; the room was an upper bound, so some bytes are
    // usually left over.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Checks both the row and the index stored with it, so a caller may use any result that is not
// negative to index m_store.records directly.
int CReformAnalyseDlg::RecordOfRow(int row)
{
    if (!m_list || row < 0 || row >= m_list->GetRowCount()) return -1;
    const LPARAM record = m_list->GetRowData(row);
    return record >= 0 && static_cast<size_t>(record) < m_store.records.size() ? static_cast<int>(record) : -1;
}

void CReformAnalyseDlg::OnMore()
{
    CMenu menu;
    menu.CreatePopupMenu();
    // The command ids run in step with the filter numbers, which lets OnFilter get the number back
    // by subtraction: ID_REFORM_FILTER_FIRST + 3 leads to Fill(3). The current filter is ticked.
    for (int f = 0; f < kReformFilterCount; ++f)
        menu.AppendMenu(MF_STRING | (f == m_filter ? MF_CHECKED : 0), ID_REFORM_FILTER_FIRST + f, ReformFilterName(f));
    CRect button;
    if (CWnd* more = GetDlgItem(IDC_REFORM_MORE)) more->GetWindowRect(&button);
    // TrackPopupMenu takes screen coordinates, which is what GetWindowRect delivers; the menu
    // opens at the button's lower left corner.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, button.left, button.bottom, this);
}

void CReformAnalyseDlg::OnFilter(UINT id) { Fill(static_cast<int>(id) - ID_REFORM_FILTER_FIRST); }

// Goes by the list's current selection and not by the message's row. When no record belongs to it,
// the pane is emptied, so it does not keep the text of an earlier stock.
LRESULT CReformAnalyseDlg::OnListSelect(WPARAM, LPARAM)
{
    if (!m_detail.m_hWnd) return 0;
    std::string text;
    const int record = RecordOfRow(m_list ? m_list->GetSelectedRow() : -1);
    if (record >= 0) {
        const ReformRecord& r = m_store.records[static_cast<size_t>(record)];
        text = ReformDetailText(r, ReformSchemeText(m_store.schemeText, r.market, r.code));
    }
    m_detail.SetWindowText(text.c_str());
    return 0;
}

LRESULT CReformAnalyseDlg::OnListClick(WPARAM, LPARAM) { return 0; }

LRESULT CReformAnalyseDlg::OnListOpen(WPARAM, LPARAM)
{
    // The quote is fetched only for the stock's index. A record whose stock is not in the stock
    // table opens nothing.
    const int record = RecordOfRow(m_list ? m_list->GetSelectedRow() : -1);
    if (record < 0) return 0;
    const ReformRecord& r = m_store.records[static_cast<size_t>(record)];
    int stock = -1;
    if (m_host.StockQuote(r.code, r.market, &stock).found && stock >= 0) m_host.ShowStock(stock);
    return 0;
}

// Sorts the keys before the dialog sees them: list keys go to the list, typed characters to the
// active view, the rest to CDialog. With Num Lock off the numeric pad sends codes such as VK_HOME
// and VK_LEFT, which count as list keys here.
BOOL CReformAnalyseDlg::PreTranslateMessage(MSG* msg)
{
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    // Both key-down and key-up are passed on, so the list sees whole key strokes; TRUE keeps the
    // message from being dispatched a second time.
    if (key && m_list && IsReformListKey(msg->wParam)) {
        ::SendMessageA(m_list->GetListWindow(), msg->message, msg->wParam, msg->lParam);
        return TRUE;
    }
    // Key-down only, otherwise each press would type its character twice.
    if (msg->message == WM_KEYDOWN) {
        if (const char typed = ReformTypedChar(msg->wParam)) {
            m_host.TypeToActiveView(typed);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

// Default is not called, so closing is left wholly to the host. The dialog may be deleted by the
// time the call returns; nothing may follow it.
void CReformAnalyseDlg::OnClose() { m_host.AnalyseClosed(*this); }

void CReformAnalyseDlg::OnDestroy()
{
    // WM_DESTROY arrives while the child windows still exist, so the list is released before
    // Windows destroys them.
    DeleteListCtrlEx(&m_list);
    Default();
}

// ---- the information window ----

FW_BEGIN_MESSAGE_MAP(CReformInfoDlg, CDialog)
    FW_ON_WM_TIMER()
    FW_ON_WM_SIZE()
FW_END_MESSAGE_MAP()

CReformInfoDlg::CReformInfoDlg(IReformHost& host, const ReformStore& store, int record, CWnd* parent)
    : CDialog(IDD_REFORM_INFO, parent), m_host(host), m_store(store), m_index(static_cast<int16_t>(record))
{}

BOOL CReformInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    m_report.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, client, this,
                    IDC_REFORM_REPORT);
    m_report.SetMenuIndex(-1);
    m_report.ResetFont(m_host.Look());
    m_report.SetBackgroundColor(FALSE, m_host.Look().scheme.colors[33]);
    // The report is not built here but on the first tick, so the window can appear before the work
    // is done.
    SetTimer(kReformInfoTimer, 100, nullptr);
    return TRUE;
}

void CReformInfoDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    if (m_report.m_hWnd) m_report.MoveWindow(0, 0, cx, cy);
}

// Finds the record and builds the report once: the timer is stopped as soon as the index proves
// valid. m_record must be set before ShowReport, which dereferences it. An index outside the store
// leaves the report blank.
void CReformInfoDlg::OnTimer(UINT_PTR id)
{
    if (id != kReformInfoTimer || m_index < 0 || static_cast<size_t>(m_index) >= m_store.records.size()) return;
    m_record = &m_store.records[static_cast<size_t>(m_index)];
    KillTimer(kReformInfoTimer);
    ShowReport();
}

// Turns a segment's kind into a colour of the current scheme. Kinds 1 and 5 share one, and a kind
// not named here gets the default entry.
COLORREF CReformInfoDlg::SegmentColor(int kind) const
{
    const ColorScheme& scheme = m_host.Look().scheme;
    switch (kind) {
    case 1:
    case 5: return scheme.colors[31];
    case 3: return scheme.colors[3];
    case 4: return scheme.colors[6];
    default: return scheme.colors[32];
    }
}

void CReformInfoDlg::ShowReport()
{
    const ReformRecord& r = *m_record;
    int stock = -1;
    const ReformStockQuote quote = m_host.StockQuote(r.code, r.market, &stock);
    // A stock without a last price is reckoned at its previous close: last 0 and previous close
    // 8.50 give 8.50.
    const double price = quote.lastPrice < kReformEpsilon ? quote.previousClose : quote.lastPrice;
    m_segments = ReformReport(r, quote.name, ReformSchemeText(m_store.schemeText, r.market, r.code), price,
                              quote.tradableShares);
    std::string all;
    // Joined in the order of m_segments; the colouring loop below walks the same order and relies
    // on it.
    for (const ReformSegment& s : m_segments) all += s.text;
    // Painting is off while the loop moves the selection through the text, which would otherwise
    // flicker.
    m_report.SetRedraw(FALSE);
    m_report.SetWindowText(all.c_str());
    // Positions count characters, and a line break "\r\n" is one character of the control.
    long at = 0;
    for (const ReformSegment& s : m_segments) {
        long length = 0;
        for (size_t i = 0; i < s.text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s.text[i]);
            // A byte from 0x81 up starts a two-byte character and takes the next byte with it. Two
            // such characters, a line break and "A" are 7 bytes but only 4 positions.
            if (c >= 0x81 && i + 1 < s.text.size())
                ++i;
            else if (c == '\r' && i + 1 < s.text.size() && s.text[i + 1] == '\n')
                ++i;
            ++length;
        }
        m_report.SetSel(at, at + length);
        CHARFORMATA format = {};
        format.cbSize = sizeof format;
        format.dwMask = CFM_COLOR;
        format.crTextColor = SegmentColor(s.kind);
        m_report.SetSelectionCharFormat(format);
        at += length;
    }
    // Drops the last selection and puts the caret back at the start of the report.
    m_report.SetSel(0, 0);
    m_report.SetRedraw(TRUE);
    // Switching redraw back on does not repaint what changed meanwhile, so the control is
    // invalidated explicitly.
    m_report.Invalidate();
    SetWindowText(("股改信息(" + r.code + ")").c_str());
}

std::string CReformInfoDlg::ReportText() const
{
    if (!m_report.m_hWnd) return std::string();
    const int room = ::GetWindowTextLengthA(m_report.m_hWnd) * 2 + 2;
    std::string text(static_cast<size_t>(room), '\0');
    ::GetWindowTextA(m_report.m_hWnd, text.data(), room);
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace info

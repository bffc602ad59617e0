/*
 * Builds a table control from two nested windows: a frame that the owner places, and a virtual
 * report list view inside it. The list view holds no cell text. AddRow formats each cell once into
 * a stored row, and the list asks for that text through notifications when it paints. Rows stay in
 * the order they were added, while a separate index vector gives the shown order, so the row
 * numbers taken by the accessors and sent to the owner are shown positions. User actions arrive at
 * the frame or the subclassed list and leave as messages to the owner from the settings record.
 * Columns have to be added before rows, and a fill becomes visible when its final row is added
 * with the last flag.
 */
#include "libs/ZList/zlist.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kFrameClass[] = "ZListFrame";
const char kOldProcProperty[] = "ZListOldProc";
// Set when the DLL is attached. The frame class and both windows are created under this module
// handle.
HINSTANCE g_module = nullptr;

// The two header lines of a column and how its cells are formatted, compared and aligned.
struct ZColumn {
    std::string lines[2];
    int decimals = 0;
    int kind = kZListText;
};

// texts and keys run parallel to the columns that existed when the row was added. The keys are
// what numeric columns sort by, so the formatted text never has to be parsed back.
struct ZRow {
    std::vector<std::string> texts;
    std::vector<double> keys;
    LPARAM data = 0;
};

class CZList final : public CVListCtrlEx {
public:
    CZList(HWND parent, const RECT& rect, UINT id);
    ~CZList();
    // Both windows are needed. The constructor returns early when one fails, and the factory
    // checks this before handing the object out.
    bool Created() const { return m_frame && m_list; }

    void SetExtendedStyle(DWORD style, BOOL) override;
    void GetColors(ZListColors* colors) override { *colors = m_colors; }
    void SetColors(const ZListColors* colors) override;
    void DeleteAllColumns() override;
    void DeleteAllRows() override;
    void GetSettings(ZListSettings* settings) override { *settings = m_settings; }
    // Replaces the whole record, including the owner and the header line count the constructor
    // filled in, so a caller has to start from GetSettings to keep them.
    void SetSettings(const ZListSettings* settings) override { m_settings = *settings; }
    int AddColumn(const char* title, const char* secondTitle, int decimals, int kind, BOOL last) override;
    int AddRow(const ZListCell* cells, BOOL last) override;
    void SetRowData(int row, LPARAM data) override;
    LPARAM GetRowData(int row) override;
    int GetSelectedRow() override { return ListView_GetNextItem(m_list, -1, LVNI_SELECTED); }
    void SetSelectedRow(int row) override;
    // Counts stored rows, which during a fill can be more than the list view has been told about.
    int GetRowCount() override { return static_cast<int>(m_order.size()); }
    const char* GetCellText(int row, int column) override;
    HWND GetWindow() override { return m_frame; }
    HWND GetListWindow() override { return m_list; }

    LRESULT FrameProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ListProc(WNDPROC old, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HeaderProc(WNDPROC old, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    ZRow* RowAt(int row);
    void Tell(UINT message, int row);
    LRESULT OnNotify(NMHDR* header);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    void DrawHeaderItem(const DRAWITEMSTRUCT* item);
    void SortBy(int column);
    int LineHeight();

    HWND m_frame = nullptr;
    HWND m_list = nullptr;
    HWND m_header = nullptr;
    HFONT m_font = nullptr;
    ZListColors m_colors{};
    ZListSettings m_settings{};
    DWORD m_style = kZListFullRow | kZListGridLines;
    std::vector<ZColumn> m_columns;
    std::vector<ZRow> m_rows;
    // Always a permutation of the indices of m_rows. Sorting rearranges this vector and leaves the
    // rows in place.
    std::vector<int> m_order;  // shown position -> row
    // -1 means no column has been sorted by yet.
    int m_sortColumn = -1;
    bool m_ascending = true;
};

CZList* ListOf(HWND window) { return reinterpret_cast<CZList*>(::GetWindowLongPtrA(window, GWLP_USERDATA)); }

// The object pointer travels as the creation parameter and is stored in the window's user data at
// WM_NCCREATE. Until then, and after the destructor clears it, messages go to the default
// procedure.
LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    CZList* list = ListOf(window);
    if (list && message != WM_NCCREATE && message != WM_NCDESTROY) return list->FrameProc(message, wParam, lParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// The list view and its header are subclassed: the header is two lines high and draws its own items.
LRESULT CALLBACK ChildProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The original procedure is kept as a property on the window itself, so one function can serve
    // both the list view and its header.
    WNDPROC old = reinterpret_cast<WNDPROC>(::GetPropA(window, kOldProcProperty));
    HWND frame = ::GetParent(window);
    char className[32] = "";
    ::GetClassNameA(window, className, sizeof className);
    // The header is a child of the list view, not of the frame, so it takes one more step up to
    // reach the window that holds the object pointer.
    const bool header = std::strcmp(className, WC_HEADERA) == 0;
    if (header) frame = ::GetParent(frame);
    CZList* list = frame ? ListOf(frame) : nullptr;
    // The last message a window gets: the original procedure is put back and the property removed
    // before passing the message on, since a property has to be removed before its window is gone.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        ::RemovePropA(window, kOldProcProperty);
        return ::CallWindowProcA(old, window, message, wParam, lParam);
    }
    // The pointer is null once the destructor has detached the object, so the children are torn
    // down with their original behaviour.
    if (!list) return ::CallWindowProcA(old, window, message, wParam, lParam);
    return header ? list->HeaderProc(old, window, message, wParam, lParam)
                  : list->ListProc(old, window, message, wParam, lParam);
}

// The property has to be stored before the procedure is swapped, because ChildProcedure reads it
// on the first message it receives.
void Subclass(HWND window)
{
    ::SetPropA(window, kOldProcProperty, reinterpret_cast<HANDLE>(::GetWindowLongPtrA(window, GWLP_WNDPROC)));
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChildProcedure));
}

bool RegisterFrame()
{
    WNDCLASSA wc = {};
    // The class outlives a single control, so a second control finds it registered already and
    // reuses it.
    if (::GetClassInfoA(g_module, kFrameClass, &wc)) return true;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FrameProcedure;
    wc.hInstance = g_module;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kFrameClass;
    return ::RegisterClassA(&wc) != 0;
}

// Returns the shown text and puts the sort key in key. A given text replaces only what is shown:
// the key still comes from the value, so a cell with the value 0 and the text "--" sorts as 0.
// Text columns get the key 0 and are compared by their text.
std::string FormatCell(const ZColumn& column, const ZListCell& cell, double* key)
{
    if (column.kind == kZListInteger) {
        *key = cell.value.integer;
        return cell.text ? cell.text : std::to_string(cell.value.integer);
    }
    if (column.kind == kZListNumber) {
        *key = cell.value.number;
        if (cell.text) return cell.text;
        char text[64];
        // Decimals outside 0 to 6 are clamped: 12.5 gives "12.50" with 2 decimals and 12.500000
        // with 9. Output longer than the buffer is cut.
        std::snprintf(text, sizeof text, "%.*f", std::clamp(column.decimals, 0, 6), cell.value.number);
        return text;
    }
    *key = 0;
    return cell.text ? cell.text : "";
}

CZList::CZList(HWND parent, const RECT& rect, UINT id)
{
    // Indexed by ZListColorPlace. A COLORREF is laid out as 0x00BBGGRR, so 0x800000 is dark blue
    // and 0x00FFFF is yellow.
    const COLORREF defaults[8] = {0x000000, 0xC0C0C0, 0x800000, 0xFFFFFF, 0x303030, 0xC0C0C0, 0x404040, 0x00FFFF};
    std::fill(std::begin(m_colors.colors), std::end(m_colors.colors), 0);
    std::copy(std::begin(defaults), std::end(defaults), m_colors.colors);
    if (!RegisterFrame()) return;
    // Passing this lets FrameProcedure find the object while the window is still being created, so
    // FrameProc can run before m_list is set.
    m_frame = ::CreateWindowExA(0, kFrameClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), g_module, this);
    if (!m_frame) return;
    m_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // The control borrows its font, either the parent's or the stock one, and never deletes it.
    // The parent's font has to live as long as the control.
    if (HFONT parentFont = reinterpret_cast<HFONT>(::SendMessageA(parent, WM_GETFONT, 0, 0))) m_font = parentFont;
    // LVS_OWNERDATA makes the list virtual: it knows only a row count and requests text with
    // LVN_GETDISPINFO.
    m_list = ::CreateWindowExA(
        0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0,
        0, rect.right - rect.left, rect.bottom - rect.top, m_frame, nullptr, g_module, nullptr);
    if (!m_list) return;
    ::SendMessageA(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    m_header = ListView_GetHeader(m_list);
    Subclass(m_list);
    if (m_header) Subclass(m_header);
    m_settings.owner = parent;
    m_settings.headerLines = 2;
}

CZList::~CZList()
{
    // The parent may already have destroyed the frame with its other children, hence the IsWindow
    // test. The user data is cleared first so that messages sent during destruction no longer
    // reach this half-destroyed object.
    if (m_frame && ::IsWindow(m_frame)) {
        ::SetWindowLongPtrA(m_frame, GWLP_USERDATA, 0);
        ::DestroyWindow(m_frame);
    }
}

// Measures the height of one text line in the control's font. The header layout and the header
// drawing both use it, which keeps them in step.
int CZList::LineHeight()
{
    HDC dc = ::GetDC(m_frame);
    HGDIOBJ old = ::SelectObject(dc, m_font);
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_frame, dc);
    return metrics.tmHeight > 0 ? metrics.tmHeight : 14;
}

void CZList::SetExtendedStyle(DWORD style, BOOL)
{
    // The whole style word is kept because sorting is not a list view style: the click handler
    // looks it up here.
    m_style = style;
    DWORD list = LVS_EX_DOUBLEBUFFER;
    if (style & kZListGridLines) list |= LVS_EX_GRIDLINES;
    if (style & kZListFullRow) list |= LVS_EX_FULLROWSELECT;
    ListView_SetExtendedListViewStyle(m_list, list);
}

void CZList::SetColors(const ZListColors* colors)
{
    m_colors = *colors;
    ListView_SetBkColor(m_list, m_colors.colors[kZListColorBack]);
    ListView_SetTextBkColor(m_list, m_colors.colors[kZListColorBack]);
    ListView_SetTextColor(m_list, m_colors.colors[kZListColorText]);
    ::InvalidateRect(m_list, nullptr, TRUE);
}

void CZList::DeleteAllColumns()
{
    // Rows go first, since their texts and keys are matched to columns by index.
    DeleteAllRows();
    // Deletes the first column repeatedly until the call fails, which happens when none is left.
    while (ListView_DeleteColumn(m_list, 0)) {}
    m_columns.clear();
    m_sortColumn = -1;
}

// The sort column is kept, so it still applies to the next fill. DeleteAllColumns is what resets
// it.
void CZList::DeleteAllRows()
{
    m_rows.clear();
    m_order.clear();
    ListView_SetItemCountEx(m_list, 0, 0);
}

int CZList::AddColumn(const char* title, const char* secondTitle, int decimals, int kind, BOOL last)
{
    ZColumn column;
    const std::string text = title ? title : "";
    // "Last&Price" gives the lines "Last" and "Price", and secondTitle is then ignored. Without
    // "&" the whole title is the first line and secondTitle, if given, the second. Only the first
    // "&" splits.
    const size_t split = text.find('&');
    column.lines[0] = text.substr(0, split);
    column.lines[1] = split == std::string::npos ? (secondTitle ? secondTitle : "") : text.substr(split + 1);
    column.decimals = decimals;
    column.kind = kind;
    const int index = static_cast<int>(m_columns.size());
    m_columns.push_back(column);

    HDC dc = ::GetDC(m_frame);
    HGDIOBJ old = ::SelectObject(dc, m_font);
    SIZE first{}, second{};
    ::GetTextExtentPoint32A(dc, column.lines[0].c_str(), static_cast<int>(column.lines[0].size()), &first);
    ::GetTextExtentPoint32A(dc, column.lines[1].c_str(), static_cast<int>(column.lines[1].size()), &second);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_frame, dc);

    LVCOLUMNA lv = {};
    lv.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    lv.fmt = kind == kZListText ? LVCFMT_LEFT : LVCFMT_RIGHT;
    // The wider header line plus 16 pixels, but at least 80 for text and 64 for numbers: lines of
    // 30 and 52 pixels give 68 in a number column and 80 in a text column.
    lv.cx = std::max<int>(std::max(first.cx, second.cx) + 16, kind == kZListText ? 80 : 64);
    lv.pszText = const_cast<char*>(column.lines[0].c_str());
    ListView_InsertColumn(m_list, index, &lv);
    if (m_header) {
        HDITEMA item = {};
        item.mask = HDI_FORMAT;
        // An owner-drawn item makes the header send WM_DRAWITEM to its parent, the list view,
        // where ListProc picks it up.
        item.fmt = HDF_OWNERDRAW;
        Header_SetItem(m_header, index, &item);
    }
    if (last) {
        RECT client;
        ::GetClientRect(m_frame, &client);
        ::MoveWindow(m_list, 0, 0, client.right, client.bottom, TRUE);
    }
    return index;
}

// Reads one cell for each existing column, so the array must be at least that long. The texts are
// copied, and the caller's cells are not needed afterwards.
int CZList::AddRow(const ZListCell* cells, BOOL last)
{
    ZRow row;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        double key = 0;
        row.texts.push_back(FormatCell(m_columns[c], cells[c], &key));
        row.keys.push_back(key);
    }
    m_rows.push_back(std::move(row));
    m_order.push_back(static_cast<int>(m_rows.size()) - 1);
    if (last) {
        if (m_sortColumn >= 0) {
            const int column = m_sortColumn;
            m_sortColumn = -1;
            m_ascending = !m_ascending;
            SortBy(column);
        }
        // Only now does the list view learn the new count, so a long fill costs one update. The
        // flag keeps the scroll position.
        ListView_SetItemCountEx(m_list, static_cast<int>(m_order.size()), LVSICF_NOSCROLL);
        ::InvalidateRect(m_list, nullptr, TRUE);
    }
    return static_cast<int>(m_order.size()) - 1;
}

// Maps a shown position to its stored row, or null when out of range, including the -1 that stands
// for no selection. The pointer is good only until a row is added or the rows are cleared.
ZRow* CZList::RowAt(int row)
{
    if (row < 0 || row >= static_cast<int>(m_order.size())) return nullptr;
    return &m_rows[static_cast<size_t>(m_order[static_cast<size_t>(row)])];
}

// The data is stored in the row itself, so it follows the row when a sort moves it to another
// position.
void CZList::SetRowData(int row, LPARAM data)
{
    if (ZRow* r = RowAt(row)) r->data = data;
}

LPARAM CZList::GetRowData(int row)
{
    const ZRow* r = RowAt(row);
    return r ? r->data : 0;
}

void CZList::SetSelectedRow(int row)
{
    if (!RowAt(row)) return;
    ListView_SetItemState(m_list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(m_list, row, FALSE);
}

// The pointer refers to the row's own string and ends with DeleteAllRows. A sort does not disturb
// it.
const char* CZList::GetCellText(int row, int column)
{
    const ZRow* r = RowAt(row);
    if (!r || column < 0 || column >= static_cast<int>(r->texts.size())) return "";
    return r->texts[static_cast<size_t>(column)].c_str();
}

void CZList::Tell(UINT message, int row)
{
    // SendMessage waits for the owner, so its handler runs inside the notification and may call
    // back into this object. A row of -1 arrives as the WPARAM with all bits set.
    if (message && m_settings.owner)
        ::SendMessageA(m_settings.owner, message, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(m_frame));
}

// Choosing the current sort column again reverses the direction, and another column starts
// ascending.
void CZList::SortBy(int column)
{
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
    m_ascending = column == m_sortColumn ? !m_ascending : true;
    m_sortColumn = column;
    // The list view remembers a selection by position, which the sort makes stale. The row's data
    // is noted here and looked up again below, so keeping the selection depends on each row having
    // its own non-negative data.
    const LPARAM selected = RowAt(GetSelectedRow()) ? GetRowData(GetSelectedRow()) : -1;
    const bool text = m_columns[static_cast<size_t>(column)].kind == kZListText;
    const size_t c = static_cast<size_t>(column);
    // Sorts positions, not rows: keys 5, 2, 9 turn the order 0, 1, 2 into 1, 0, 2. Being stable,
    // it leaves equal rows in their previous order, so sorting by one column and then another
    // nests the two. Text is compared byte by byte and is case-sensitive.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const ZRow& x = m_rows[static_cast<size_t>(a)];
        const ZRow& y = m_rows[static_cast<size_t>(b)];
        const int order = text ? std::strcmp(x.texts[c].c_str(), y.texts[c].c_str())
                               : (x.keys[c] < y.keys[c]   ? -1
                                  : x.keys[c] > y.keys[c] ? 1
                                                          : 0);
        return m_ascending ? order < 0 : order > 0;
    });
    for (int i = 0; i < GetRowCount(); ++i)
        if (selected >= 0 && GetRowData(i) == selected) SetSelectedRow(i);
    ::InvalidateRect(m_list, nullptr, TRUE);
}

// Each stage's return value asks for the next finer one: the whole list, then each row, then each
// cell. Without the first two answers the cell stage would never come.
LRESULT CZList::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        const bool selected = ListView_GetItemState(m_list, row, LVIS_SELECTED) != 0;
        // The first column is drawn in the plain text colour whatever its kind.
        const bool number = draw->iSubItem > 0 && draw->iSubItem < static_cast<int>(m_columns.size()) &&
                            m_columns[static_cast<size_t>(draw->iSubItem)].kind != kZListText;
        draw->clrTextBk = m_colors.colors[selected ? kZListColorSelectedBack : kZListColorBack];
        draw->clrText = m_colors.colors[selected ? kZListColorSelectedText
                                        : number ? kZListColorNumber
                                                 : kZListColorText];
        return CDRF_DODEFAULT;
    }
    default: return CDRF_DODEFAULT;
    }
}

LRESULT CZList::OnNotify(NMHDR* header)
{
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
            const char* text = GetCellText(info->item.iItem, info->item.iSubItem);
            // The text goes through "%s" so a percent sign in a cell is copied literally, and it
            // is cut to fit the list view's buffer with its terminator.
            std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text);
        }
        return 0;
    }
    case LVN_ITEMCHANGED: {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // The exclusive-or keeps only bits that changed. With focus as 1 and selection as 2, going
        // from 0 to 3 is reported, while 2 to 3 only moves the focus and is not.
        if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED))
            Tell(m_settings.selectionMessage, GetSelectedRow());
        return 0;
    }
    case LVN_COLUMNCLICK:
        if (m_style & kZListSortable) SortBy(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
        return 0;
    // A click is reported even with no row selected, as -1, whereas opening needs a selected row.
    case NM_CLICK: Tell(m_settings.clickMessage, GetSelectedRow()); return 0;
    case NM_DBLCLK:
        if (GetSelectedRow() >= 0) Tell(m_settings.openMessage, GetSelectedRow());
        return 0;
    case NM_RETURN:
        if (GetSelectedRow() >= 0) Tell(m_settings.openMessage, GetSelectedRow());
        return 0;
    case NM_CUSTOMDRAW:
        // The row colours apply only to drawing by the list view itself.
        if (header->hwndFrom == m_list) return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
        return CDRF_DODEFAULT;
    default: return 0;
    }
}

LRESULT CZList::FrameProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_SIZE:
        // Sizes can arrive before the list view exists, while the frame is being created.
        if (m_list) ::MoveWindow(m_list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        // The frame has no keyboard handling of its own, so focus is handed to the list.
        if (m_list) ::SetFocus(m_list);
        return 0;
    // Claims the background is already erased. The list covers the client area, and erasing
    // beneath it would only add flicker.
    case WM_ERASEBKGND: return 1;
    default: return ::DefWindowProcA(m_frame, message, wParam, lParam);
    }
}

// Keys reach the owner's dialog handling through the list: the dialog would take Enter and Esc itself.
LRESULT CZList::ListProc(WNDPROC old, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE) return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // The key stops here and the list view does not see it, so it does not also raise NM_RETURN
    // and open the row twice.
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        if (GetSelectedRow() >= 0) Tell(m_settings.openMessage, GetSelectedRow());
        return 0;
    }
    if (message == WM_DRAWITEM && m_header && reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem == m_header) {
        DrawHeaderItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return ::CallWindowProcA(old, window, message, wParam, lParam);
}

LRESULT CZList::HeaderProc(WNDPROC old, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The original procedure runs first to fill in the layout, then the height is replaced and the
    // top of the row area moved down to match. With a 13-pixel line and 2 header lines the header
    // is 13 * 2 + 6 = 32 pixels high. A line count below 1 is treated as 1.
    if (message == HDM_LAYOUT) {
        const LRESULT result = ::CallWindowProcA(old, window, message, wParam, lParam);
        HDLAYOUT* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        const int height = LineHeight() * std::max(1, m_settings.headerLines) + 6;
        layout->pwpos->cy = height;
        layout->prc->top = layout->pwpos->y + height;
        return result;
    }
    return ::CallWindowProcA(old, window, message, wParam, lParam);
}

void CZList::DrawHeaderItem(const DRAWITEMSTRUCT* item)
{
    HDC dc = item->hDC;
    RECT box = item->rcItem;
    HBRUSH back = ::CreateSolidBrush(m_colors.colors[kZListColorHeaderBack]);
    ::FillRect(dc, &box, back);
    ::DeleteObject(back);
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_colors.colors[kZListColorGrid]);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::MoveToEx(dc, box.right - 1, box.top, nullptr);
    ::LineTo(dc, box.right - 1, box.bottom);
    ::MoveToEx(dc, box.left, box.bottom - 1, nullptr);
    ::LineTo(dc, box.right, box.bottom - 1);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    const size_t index = item->itemID;
    // Leaves before the font is selected, so there is nothing to restore on this path.
    if (index >= m_columns.size()) return;
    const ZColumn& column = m_columns[index];
    HGDIOBJ oldFont = ::SelectObject(dc, m_font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, m_colors.colors[kZListColorHeaderText]);
    const int line = LineHeight();
    const bool two = !column.lines[1].empty();
    RECT first = box;
    // In a 32-pixel header with 13-pixel lines, two titles take 3 to 16 and 16 to 29, while a
    // single one starts at (32 - 13) / 2 = 9.
    first.top += two ? 3 : (box.bottom - box.top - line) / 2;
    first.bottom = first.top + line;
    ::DrawTextA(dc, column.lines[0].c_str(), -1, &first, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (two) {
        RECT second = first;
        second.top = first.bottom;
        second.bottom = second.top + line;
        ::DrawTextA(dc, column.lines[1].c_str(), -1, &second, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::SelectObject(dc, oldFont);
}

}  // namespace

// The style and second window arguments are ignored, and a null rect gives an empty frame for the
// owner to size later. If either window cannot be created the object is deleted, taking any
// finished frame with it, and null is returned.
extern "C" ZLIST_API CVListCtrlEx* CreateNewListCtrlEx(int, HWND parent, const RECT* rect, UINT id, HWND)
{
    const RECT place = rect ? *rect : RECT{0, 0, 0, 0};
    CZList* list = new CZList(parent, place, id);
    if (!list->Created()) {
        delete list;
        return nullptr;
    }
    return list;
}

extern "C" ZLIST_API void DeleteListCtrlEx(CVListCtrlEx** list)
{
    if (!list || !*list) return;
    // The interface's destructor is protected and not virtual, so the delete has to go through the
    // concrete class. The pointer must therefore come from CreateNewListCtrlEx.
    delete static_cast<CZList*>(*list);
    *list = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    return TRUE;
}

/*
 * Wraps list-view messages in small functions that take the control's window handle, so callers
 * can fill a list, read it back and handle its selection and check boxes. The functions keep no
 * state of their own: the control holds the rows, and a row is named by its index, which shifts
 * when another is inserted above it. A CListRedrawHold is put around a run of insertions and ends
 * with its scope.
 */
#include "ui/list_view_rows.h"

namespace {

// A square of the colour on a transparent 16 x 16 ground.
HICON DrawnIcon(COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP colourBits = ::CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP maskBits = ::CreateBitmap(16, 16, 1, 1, nullptr);
    // In the mask, white keeps the ground and black shows the colour bitmap. Outside the square
    // the colour bitmap must be black, as it is combined with the ground by XOR there. The square
    // runs from 2 to 14: 12 pixels wide with a margin of 2.
    HGDIOBJ old = ::SelectObject(dc, maskBits);
    RECT all = {0, 0, 16, 16};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    RECT mark = {2, 2, 14, 14};
    ::FillRect(dc, &mark, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SelectObject(dc, colourBits);
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &mark, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    // CreateIconIndirect copies both bitmaps, so they are freed below; the caller destroys the
    // icon.
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmColor = colourBits;
    info.hbmMask = maskBits;
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colourBits);
    ::DeleteObject(maskBits);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return icon;
}

}  // namespace

CListRedrawHold::CListRedrawHold(HWND list)
    : m_list(list && (::GetWindowLongPtrA(list, GWL_STYLE) & WS_VISIBLE) ? list : nullptr)
{
    if (m_list) ::SendMessageA(m_list, WM_SETREDRAW, FALSE, 0);
}

CListRedrawHold::~CListRedrawHold()
{
    if (!m_list) return;
    ::SendMessageA(m_list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_list, nullptr, TRUE);
}

void AddListColumn(HWND list, int column, const char* title, int width, int format)
{
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    c.fmt = format;
    c.cx = width;
    c.pszText = const_cast<char*>(title);
    c.iSubItem = column;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
}

int AddListRow(HWND list, const char* text, int image)
{
    // The row count is the index just past the last row, so inserting there appends; the row's
    // data is 0.
    return InsertListRow(list, static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), text, image, 0);
}

int InsertListRow(HWND list, int row, const char* text, int image, LPARAM data)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = row;
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    item.lParam = data;
    return static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void SetListCell(HWND list, int row, int column, const char* text)
{
    // The message takes the row from wParam and needs no mask.
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::string ListCellText(HWND list, int row, int column)
{
    // Room for 255 characters and the terminator; a longer cell comes back cut.
    char text[256] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

LPARAM ListRowData(HWND list, int row)
{
    // Zeroed first, so a row that cannot be read gives 0, the same as a row added with data 0.
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

int SelectedListRow(HWND list)
{
    return static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::vector<int> SelectedListRows(HWND list)
{
    std::vector<int> rows;
    int row = -1;
    // Each search starts after the row passed in, so -1 begins at the top and every hit is the
    // next start.
    while ((row = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >=
           0)
        rows.push_back(row);
    return rows;
}

void SelectAndFocusRow(HWND list, int row)
{
    // The mask limits the change to these two states; a check box on the row keeps its value.
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

bool ListRowChecked(HWND list, int row)
{
    const UINT state =
        static_cast<UINT>(::SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    // The state image index starts at bit 12: 0x2000 gives 2, checked; 0x1000 gives 1, unchecked;
    // 0 means no check box.
    return (state >> 12) == 2;
}

void CheckListRow(HWND list, int row, bool checked)
{
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

HIMAGELIST MakeIconImageList(const int* ids, const COLORREF* fallbackColours, int count)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 1);
    for (int i = 0; i < count; ++i) {
        HICON icon = static_cast<HICON>(
            ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ids[i]), IMAGE_ICON, 16, 16, 0));
        // Loaded without LR_SHARED or drawn, the icon is owned here; the image list keeps a copy,
        // so it is destroyed after adding.
        if (!icon) icon = DrawnIcon(fallbackColours[i]);
        ImageList_AddIcon(images, icon);
        ::DestroyIcon(icon);
    }
    return images;
}

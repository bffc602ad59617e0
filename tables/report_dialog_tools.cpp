// Pickers, list controls and image lists of the report dialogs.
#include "tables/report_dialog_tools.h"

namespace {

int YmdOf(const SYSTEMTIME& t)
{
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

// A drawn 16 x 16 square with a darker border, for an icon the program does not have.
HICON DrawnIcon(COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP colourBits = ::CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    HGDIOBJ old = ::SelectObject(dc, colourBits);
    RECT all = {0, 0, 16, 16};
    HBRUSH background = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FillRect(dc, &all, background);
    RECT inside = {2, 2, 14, 14};
    HBRUSH border = ::CreateSolidBrush(RGB(GetRValue(colour) / 2, GetGValue(colour) / 2, GetBValue(colour) / 2));
    ::FillRect(dc, &inside, border);
    RECT face = {3, 3, 13, 13};
    HBRUSH fill = ::CreateSolidBrush(colour);
    ::FillRect(dc, &face, fill);
    ::SelectObject(dc, mask);
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::FillRect(dc, &all, white);
    ::FillRect(dc, &inside, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SelectObject(dc, old);
    ICONINFO info = {TRUE, 0, 0, mask, colourBits};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(background);
    ::DeleteObject(border);
    ::DeleteObject(fill);
    ::DeleteObject(colourBits);
    ::DeleteObject(mask);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return icon;
}

}  // namespace

void RangeReportPicker(HWND picker)
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER early;
    early.LowPart = now.dwLowDateTime;
    early.HighPart = now.dwHighDateTime;
    early.QuadPart -= 10000ull * 24 * 3600 * 10000000ull;
    SYSTEMTIME range[2];
    FILETIME utc{early.LowPart, early.HighPart}, local;
    ::FileTimeToLocalFileTime(&utc, &local);
    ::FileTimeToSystemTime(&local, &range[0]);
    ::GetLocalTime(&range[1]);
    ::SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
}

int ReportPickerDate(HWND picker)
{
    SYSTEMTIME t = {};
    return ::SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)) == GDT_VALID ? YmdOf(t) : 0;
}

void SetReportPickerDate(HWND picker, int ymd)
{
    if (ymd <= 0)
        return;
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(ymd / 10000);
    t.wMonth = static_cast<WORD>(ymd / 100 % 100);
    t.wDay = static_cast<WORD>(ymd % 100);
    t.wHour = 12;
    ::SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
}

void AddListColumn(HWND list, int column, const char* title, int width, int format)
{
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.fmt = format;
    c.cx = width;
    c.pszText = const_cast<char*>(title);
    ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
}

int AddListRow(HWND list, const char* text, int image)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    return static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void SetListText(HWND list, int row, int column, const char* text)
{
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int SelectedListRow(HWND list)
{
    return static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectListRow(HWND list, int row)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

HIMAGELIST MakeRowImages(const int* iconIds, const COLORREF* fallback, int count)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 0);
    for (int k = 0; k < count; ++k) {
        HICON icon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconIds[k]),
                                                     IMAGE_ICON, 16, 16, 0));
        if (!icon)
            icon = DrawnIcon(fallback[k]);
        ImageList_AddIcon(images, icon);
        ::DestroyIcon(icon);
    }
    return images;
}

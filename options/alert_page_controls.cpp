// Control helpers of the alert settings pages (see alert_page_controls.h).
#include "options/alert_page_controls.h"

#include <cstdio>
#include <cstdlib>

#include "framework/framework.h"
#include "options/alert_pages_host.h"
#include "res/alert_pages_res.h"

void SetSoundControls(HWND page, int mode, const char* path)
{
    ::CheckRadioButton(page, IDC_APAGE_SOUND_NONE, IDC_APAGE_SOUND_FILE,
                       IDC_APAGE_SOUND_NONE + (mode >= 0 && mode <= 2 ? mode : 0));
    HWND edit = ::GetDlgItem(page, IDC_APAGE_SOUND_PATH);
    ::SendMessageA(edit, EM_LIMITTEXT, 78, 0);
    ::SetWindowTextA(edit, path ? path : "");
    EnableSoundFileControls(page);
}

int SoundModeOf(HWND page)
{
    if (::IsDlgButtonChecked(page, IDC_APAGE_SOUND_FILE) == BST_CHECKED)
        return 2;
    return ::IsDlgButtonChecked(page, IDC_APAGE_SOUND_BEEP) == BST_CHECKED ? 1 : 0;
}

std::string SoundPathOf(HWND page) { return WindowTextOf(::GetDlgItem(page, IDC_APAGE_SOUND_PATH)); }

void EnableSoundFileControls(HWND page)
{
    const BOOL on = SoundModeOf(page) == 2;
    for (int id : {IDC_APAGE_SOUND_PATH, IDC_APAGE_SOUND_BROWSE, IDC_APAGE_SOUND_TEST})
        ::EnableWindow(::GetDlgItem(page, id), on);
}

void BrowseSoundFile(IAlertPagesHost& host, CWnd* page)
{
    std::string path;
    if (host.ChooseSoundFile(page, path))
        ::SetDlgItemTextA(page->m_hWnd, IDC_APAGE_SOUND_PATH, path.c_str());
}

void TestSoundFile(IAlertPagesHost& host, CWnd* page)
{
    const std::string path = SoundPathOf(page->m_hWnd);
    if (path.empty()) {
        host.Message(page, "请选择声音文件!", MB_OK | MB_ICONERROR);
        return;
    }
    host.PlaySoundFile(path.c_str());
}

namespace {

HICON DrawnIcon(COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP colourBits = ::CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP maskBits = ::CreateBitmap(16, 16, 1, 1, nullptr);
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

HIMAGELIST MakeAlertImageList(const int* iconIds, const COLORREF* fallbackColours, int count)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 1);
    for (int i = 0; i < count; ++i) {
        HICON icon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconIds[i]),
                                                     IMAGE_ICON, 16, 16, 0));
        if (!icon)
            icon = DrawnIcon(fallbackColours[i]);
        ImageList_AddIcon(images, icon);
        ::DestroyIcon(icon);
    }
    return images;
}

void AddListColumn(HWND list, int column, const char* title, int width)
{
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<char*>(title);
    c.cx = width;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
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
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::string ListCellText(HWND list, int row, int column)
{
    char text[256] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<int> SelectedListRows(HWND list)
{
    std::vector<int> rows;
    int row = -1;
    while ((row = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0)
        rows.push_back(row);
    return rows;
}

void SelectAndFocusRow(HWND list, int row)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

LPARAM ListRowData(HWND list, int row)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

std::string WindowTextOf(HWND window)
{
    char text[300] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

double EditNumber(HWND page, int id)
{
    const std::string text = WindowTextOf(::GetDlgItem(page, id));
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : v;
}

void SetEditNumber(HWND page, int id, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    // Trailing zeros and a bare point go: 5.0000 shows as 5, 1.2000 as 1.2.
    std::string shown = text;
    if (shown.find('.') != std::string::npos) {
        while (!shown.empty() && shown.back() == '0')
            shown.pop_back();
        if (!shown.empty() && shown.back() == '.')
            shown.pop_back();
    }
    if (shown == "-0")
        shown = "0";
    ::SetDlgItemTextA(page, id, shown.c_str());
}

void CheckBox(HWND page, int id, bool on) { ::CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

bool IsChecked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }

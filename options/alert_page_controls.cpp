// Control helpers of the alert settings pages (see alert_page_controls.h).
#include "options/alert_page_controls.h"

#include <cstdio>
#include <cstdlib>

#include "framework/framework.h"
#include "options/alert_pages_host.h"
#include "res/alert_pages_res.h"

// A mode outside 0 to 2 selects "none". The mode is added to the first radio id, so the three ids
// must stay consecutive in the resource.
void SetSoundControls(HWND page, int mode, const char* path)
{
    ::CheckRadioButton(page, IDC_APAGE_SOUND_NONE, IDC_APAGE_SOUND_FILE,
                       IDC_APAGE_SOUND_NONE + (mode >= 0 && mode <= 2 ? mode : 0));
    HWND edit = ::GetDlgItem(page, IDC_APAGE_SOUND_PATH);
    ::SendMessageA(edit, EM_LIMITTEXT, 78, 0);
    ::SetWindowTextA(edit, path ? path : "");
    // Checking a radio button from code sends no click notification, so the file controls are
    // brought into line here.
    EnableSoundFileControls(page);
}

// With no button checked the answer is 0, the same as "none".
int SoundModeOf(HWND page)
{
    if (::IsDlgButtonChecked(page, IDC_APAGE_SOUND_FILE) == BST_CHECKED) return 2;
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
    // A cancelled chooser leaves the edit's present path alone.
    std::string path;
    if (host.ChooseSoundFile(page, path)) ::SetDlgItemTextA(page->m_hWnd, IDC_APAGE_SOUND_PATH, path.c_str());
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

std::string WindowTextOf(HWND window)
{
    // Longer text is cut to 299 bytes and the terminator. The zeroed buffer makes a failed read
    // come back as an empty string.
    char text[300] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

double EditNumber(HWND page, int id)
{
    const std::string text = WindowTextOf(::GetDlgItem(page, id));
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod leaves `end` at the start only when nothing could be converted, so "abc" gives 0
    // while "12abc" gives 12.
    return end == text.c_str() ? 0.0 : v;
}

void SetEditNumber(HWND page, int id, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    // Trailing zeros and a bare point go: 5.0000 shows as 5, 1.2000 as 1.2.
    std::string shown = text;
    // Only text with a point is trimmed, which protects the zeros of a whole number and leaves
    // "inf" or "nan" as printed.
    if (shown.find('.') != std::string::npos) {
        while (!shown.empty() && shown.back() == '0') shown.pop_back();
        if (!shown.empty() && shown.back() == '.') shown.pop_back();
    }
    // A tiny negative value gets here as "-0": -0.00001 prints as "-0.0000" and is trimmed to
    // that.
    if (shown == "-0") shown = "0";
    ::SetDlgItemTextA(page, id, shown.c_str());
}

void CheckBox(HWND page, int id, bool on) { ::CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

bool IsChecked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }

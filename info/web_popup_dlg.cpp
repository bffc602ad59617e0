/*
 * Shows one page in a dialog: OnInitDialog takes caption, size and address from m_page, so SetPage
 * has to be called before the dialog is created.
 */
#include "info/web_popup_dlg.h"

#include <algorithm>

#include "res/web_info_res.h"

namespace info {

// A 500 by 200 page on a 1920 by 1080 desktop gets left 710, top 440, right 1210, bottom 640. A
// width of 2000 would give left -40, which is raised to 0.
RECT WebPopupPlace(int width, int height, int desktopWidth, int desktopHeight)
{
    const int left = std::max((desktopWidth - width) / 2, 0);
    const int top = std::max((desktopHeight - height) / 2, 0);
    return RECT{left, top, left + width, top + height};
}

FW_BEGIN_MESSAGE_MAP(CWebPopupDlg, CDialog)
FW_END_MESSAGE_MAP()

CWebPopupDlg::CWebPopupDlg() : CDialog(IDD_WEB_POPUP, nullptr) {}

BOOL CWebPopupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(128));
    if (m_icon) {
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    }
    SetWindowText(m_page.title.c_str());
    const RECT place =
        WebPopupPlace(m_page.width, m_page.height, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(place.left, place.top, m_page.width, m_page.height);
    ShowWindow(SW_SHOW);
    if (m_browser.CreateInPlaceOf(this, IDC_WEB_POPUP_BROWSER)) {
        // The page's size is that of the whole window, so the browser is fitted to the smaller
        // client area inside the frame.
        CRect client;
        GetClientRect(&client);
        m_browser.MoveWindow(0, 0, client.Width(), client.Height());
        m_browser.SetSilent(TRUE);
        m_browser.Navigate(m_page.address.c_str());
    }
    return TRUE;
}

}  // namespace info

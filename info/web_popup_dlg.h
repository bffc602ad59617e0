// CWebPopupDlg: the page of an advert button whose address is local (no "http://"), in a dialog of the
// advert's size centred on the desktop, captioned with the advert's title.
#pragma once

#include <windows.h>

#include <string>

#include "framework/browser.h"
#include "framework/framework.h"

namespace info {

struct WebPopupPage {
    std::string title;
    std::string address;
    int width = 500;
    int height = 200;
};

// The dialog's place on a desktop: centred; a page larger than the desktop starts at its top-left corner.
RECT WebPopupPlace(int width, int height, int desktopWidth, int desktopHeight);

class CWebPopupDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CWebPopupDlg();
    void SetPage(const WebPopupPage& page) { m_page = page; }
    CWebBrowser2& Browser() { return m_browser; }

protected:
    BOOL OnInitDialog() override;

private:
    CWebBrowser2 m_browser;
    WebPopupPage m_page;
    HICON m_icon = nullptr;
};

}  // namespace info

// CNoticeDlg ("通告"): the host's urgent notice after login, as text with clickable links, or as a
// web page when the text is an address.
#pragma once

#include <windows.h>

#include <string>

#include "framework/browser.h"
#include "framework/framework.h"

class CNoticeDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CNoticeDlg(CWnd* parent);

    // Set by the opener.
    std::string text;  // the notice text or a web address
    std::string title;
    int endDate = 0;  // yyyymmdd

    int webMode = 0;  // 1 when the text is shown as a web page

    BOOL OnInitDialog() override;
    CWebBrowser2& Browser() { return m_browser; }

protected:
    LRESULT OnShowNotice(WPARAM, LPARAM);
    void OnLink(NMHDR* header, LRESULT* result);
    void OnSysCommand(UINT id, LPARAM lParam);

private:
    CWebBrowser2 m_browser;
};

// Whether the trimmed notice is shown as a web page: it starts with "http" or "HTTP" (these two spellings
// only) and is a web address (IsWebLink). Anything else, "http\..\x.exe" too, is shown as text.
bool NoticeIsWebAddress(const std::string& trimmed);

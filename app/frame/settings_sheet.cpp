/*
 * Runs a modal property sheet over the caller's pages and draws a text mark on it at each paint.
 * RunSettingsSheet sets the mark before DoModal, because painting reads it while the sheet is
 * open.
 */
#include "app/frame/settings_sheet.h"

#include "net/connect_cfg.h"

FW_IMPLEMENT_DYNAMIC(CMyPropertySheet, CPropertySheet)

FW_BEGIN_MESSAGE_MAP(CMyPropertySheet, CPropertySheet)
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

CMyPropertySheet::CMyPropertySheet(const char* caption, CWnd* parent, UINT startPage)
    : CPropertySheet(caption, parent, startPage)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

void CMyPropertySheet::OnPaint()
{
    // The standard painting comes first and validates the update region, so the mark is then drawn
    // through GetDC; BeginPaint would clip it away.
    Default();
    if (sysMark.empty() || !m_hWnd) return;
    // Painted over what the sheet drew: the system mark in the lower left corner.
    HDC dc = ::GetDC(m_hWnd);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A negative height asks for 14-pixel characters, not a 14-pixel cell.
    HFONT font = ::CreateFontA(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0x50, 0x50, 0x50));
    ::TextOutA(dc, 8, client.bottom - 24, sysMark.c_str(), static_cast<int>(sysMark.size()));
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(m_hWnd, dc);
}

INT_PTR RunSettingsSheet(CWnd* parent, const char* title, CPropertyPage* const* pages, int count, UINT startPage)
{
    CMyPropertySheet sheet(title, parent, startPage);
    sheet.sysMark = ConnectCfg.sysMark;
    for (int i = 0; i < count; ++i) sheet.AddPage(pages[i]);
    return sheet.DoModal();
}

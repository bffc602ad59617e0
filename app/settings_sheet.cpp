/*
 * Shows property pages in a modal sheet without an Apply button and paints a configured mark over
 * its lower corner. One runner takes ready pages from the caller; the other builds a pending page
 * for each title and hands them to the first, owning them until the dialog closes.
 */
#include "app/settings_sheet.h"

#include <memory>
#include <vector>

#include "app/frame_commands_res.h"
#include "net/connect_cfg.h"

FW_IMPLEMENT_DYNAMIC(CMyPropertySheet, CPropertySheet)

CMyPropertySheet::CMyPropertySheet(const char* caption, CWnd* parent, UINT startPage)
    : CPropertySheet(caption, parent, startPage)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

LRESULT CMyPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base handler has to run first, or its own painting would cover the mark.
    const LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
    if (message != WM_PAINT || sysMark.empty() || !m_hWnd)
        return result;
    // Painted over what the sheet drew: the system mark in the lower left corner.
    HDC dc = ::GetDC(m_hWnd);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The negative height asks for 14-pixel characters, not a 14-pixel cell.
    HFONT font = ::CreateFontA(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    // The old font is kept to be put back, because a font still selected into a DC must not be
    // deleted.
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0x50, 0x50, 0x50));
    ::TextOutA(dc, 8, client.bottom - 24, sysMark.c_str(), static_cast<int>(sysMark.size()));
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(m_hWnd, dc);
    return result;
}

CPendingSettingsPage::CPendingSettingsPage(const char* title) : CPropertyPage(IDD_PENDING_PAGE, title) {}

INT_PTR RunSettingsSheet(CWnd* parent, const char* title, CPropertyPage* const* pages, int count, UINT startPage)
{
    CMyPropertySheet sheet(title, parent, startPage);
    sheet.sysMark = ConnectCfg.sysMark;
    for (int i = 0; i < count; ++i)
        sheet.AddPage(pages[i]);
    return sheet.DoModal();
}

INT_PTR RunPendingSheet(CWnd* parent, const char* title, const char* const* pages, int count, UINT startPage)
{
    std::vector<std::unique_ptr<CPendingSettingsPage>> owned;
    std::vector<CPropertyPage*> list;
    for (int i = 0; i < count; ++i) {
        // Growing the vector moves the unique_ptrs but not the pages, so the raw pointers in list
        // stay valid through DoModal.
        owned.push_back(std::make_unique<CPendingSettingsPage>(pages[i]));
        list.push_back(owned.back().get());
    }
    return RunSettingsSheet(parent, title, list.data(), count, startPage);
}

#include "ui/tab_strip.h"

#include <algorithm>
#include <cstring>

FW_IMPLEMENT_DYNAMIC(CTabStrip, CWnd)

FW_BEGIN_MESSAGE_MAP(CTabStrip, CWnd)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_LBUTTONDOWN()
FW_END_MESSAGE_MAP()

BOOL CTabStrip::AddTab(const char* text)
{
    if (m_count >= kMaxTabs) return FALSE;
    strncpy(m_texts[m_count], text ? text : "", kMaxTextLength);
    m_texts[m_count][kMaxTextLength] = '\0';
    ++m_count;
    return TRUE;
}

void CTabStrip::SetCurSel(int index)
{
    m_selected = index >= 0 && index < m_count ? index : -1;
    if (m_hWnd) Invalidate();
}

int CTabStrip::TabWidth() const
{
    CRect client;
    GetClientRect(&client);
    int width = m_count > 0 ? client.Width() / m_count : 0;
    return std::min(100, std::max(m_minTabWidth, width));
}

void CTabStrip::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(0xD2, 0xD2, 0xD2));
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    int w = TabWidth();
    for (int i = 0; i < m_count; ++i) {
        CRect tab(i * w, 0, (i + 1) * w, client.bottom);
        if (i == m_selected) dc.FillSolidRect(&tab, RGB(0xA5, 0xA5, 0xA5));
        dc.FillSolidRect(tab.right - 1, 1, 1, std::max(0, client.Height() - 4), RGB(0x80, 0x80, 0x80));
        dc.SetTextColor(i == m_selected ? RGB(0xDC, 0, 0) : RGB(0, 0, 0));
        dc.DrawText(m_texts[i], -1, &tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SelectObject(oldFont);
}

void CTabStrip::OnLButtonDown(UINT, CPoint point)
{
    int w = TabWidth();
    if (m_count == 0 || w <= 0) return;
    int i = point.x / w;
    if (i < 0 || i >= m_count || i == m_selected) return;
    m_selected = i;
    if (m_target) ::SendMessageA(m_target, m_message, static_cast<WPARAM>(i), 0);
}

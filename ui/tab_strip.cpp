// The tab strip.
#include "ui/tab_strip.h"

#include <cstring>

#include "ui/draw_helper.h"
#include "ui/memory_canvas.h"

FW_IMPLEMENT_DYNAMIC(CTabStrip, CWnd)

FW_BEGIN_MESSAGE_MAP(CTabStrip, CWnd)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_SIZE()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_LBUTTONDBLCLK()
    FW_ON_WM_RBUTTONDOWN()
    FW_MSG_ENTRY_(WM_RBUTTONDBLCLK, Mouse, OnRButtonDblClk)
FW_END_MESSAGE_MAP()

CTabStrip::CTabStrip() = default;

void CTabStrip::SetNotify(HWND target, UINT message)
{
    m_target = target;
    m_message = message;
}

BOOL CTabStrip::AddTab(const char* text)
{
    if (m_count >= kMaxTabs) return FALSE;
    char* entry = m_texts[m_count];
    const char* source = text ? text : "";
    // At most 48 bytes, and never the first half of a double-byte character.
    int n = 0;
    while (source[n] && n < kMaxTextLength) {
        const int size = ::IsDBCSLeadByteEx(936, static_cast<BYTE>(source[n])) && source[n + 1] ? 2 : 1;
        // With 47 single bytes copied and a double-byte character next, 47 + 2 exceeds 48, so the
        // text ends at 47 bytes instead of splitting the character.
        if (n + size > kMaxTextLength) break;
        n += size;
    }
    std::memcpy(entry, source, static_cast<size_t>(n));
    entry[n] = '\0';
    ++m_count;
    return TRUE;
}

void CTabStrip::SetCurSel(int index)
{
    // The index is checked against the tabs added so far, so a tab has to be added before it can
    // be selected.
    m_selected = index >= 0 && index < m_count ? index : -1;
    Draw();
}

// With limits of 18 and 100, 300 pixels give 75 for 4 tabs, 100 instead of 150 for 2, and 18
// instead of 15 for 20, when the row runs past the right edge. The upper limit is applied last and
// wins if the two conflict.
int CTabStrip::TabWidthFor(int clientWidth, int count, int minWidth, int maxWidth)
{
    if (count <= 0) return 0;
    int width = clientWidth / count;
    if (width < minWidth) width = minWidth;
    if (width > maxWidth) width = maxWidth;
    return width;
}

int CTabStrip::TabWidth(int clientWidth) const
{
    return TabWidthFor(clientWidth, m_count, m_minTabWidth, m_maxTabWidth);
}

void CTabStrip::OnPaint()
{
    // Painted through the paint context, so the header class's own painting, which runs after it, finds
    // nothing left to paint.
    {
        CPaintDC paint(this);
        CRect client;
        GetClientRect(&client);
        MemoryCanvas canvas(&paint, client.Width(), client.Height());
        DrawInto(&canvas.dc);
        canvas.CopyTo(&paint);
    }
    Default();
}

// Reports the background as erased; DrawInto fills the whole client area anyway, and erasing first
// would only flicker.
BOOL CTabStrip::OnEraseBkgnd(CDC*) { return TRUE; }

void CTabStrip::OnSize(UINT, int, int) { Default(); }

void CTabStrip::Draw()
{
    // Lets SetCurSel be called before the strip has a window: the selection is stored and nothing
    // is drawn.
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    CClientDC window(this);
    MemoryCanvas canvas(&window, client.Width(), client.Height());
    DrawInto(&canvas.dc);
    canvas.CopyTo(&window);
}

void CTabStrip::DrawInto(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, 0xD2D2D2);
    dc->SetBkMode(TRANSPARENT);
    if (m_count <= 0) return;
    const COLORREF grey = 0x808080;
    const int w = TabWidth(client.Width());
    const int h = client.Height();
    HGDIOBJ oldFont = dc->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    for (int i = 0; i < m_count; ++i) {
        const int left = i * w;
        const int r = (i + 1) * w - 1;
        const bool selected = i == m_selected;
        dc->SetTextColor(selected ? 0x0000DC : 0x000000);
        // The separator left of the selected tab is left out, because that tab draws its own left
        // edge. With tab 1 selected, tab 0 draws none.
        if (i + 1 != m_selected) CDrawHelper::DrawPenLine(dc, r, 1, r, h - 4, grey, PS_SOLID, 1);
        if (selected) {
            CDrawHelper::DrawPenLine(dc, left + 1, 0, left + 1, h - 5, grey, PS_SOLID, 1);
            const CRect shade(left + 2, 1, (i + 1) * w, h - 4);
            g_DrawHelper.GradientFillRect(dc, shade, 0xA5A5A5, 0x808080, false);
            CDrawHelper::DrawPenLine(dc, shade.left, shade.bottom, shade.right - 1, shade.bottom, grey, PS_SOLID, 1);
        }
        CRect text(left + 3, 5, (i + 1) * w - 3, h - 3);
        dc->DrawText(m_texts[i], -1, &text, DT_CENTER);
    }
    dc->SelectObject(oldFont);
}

void CTabStrip::OnLButtonDown(UINT, CPoint point) { OnMouseDown(point); }
void CTabStrip::OnLButtonDblClk(UINT, CPoint point) { OnMouseDown(point); }
void CTabStrip::OnRButtonDown(UINT, CPoint point) { OnMouseDown(point); }
void CTabStrip::OnRButtonDblClk(UINT, CPoint point) { OnMouseDown(point); }

// Double clicks count as well, since the second of two quick clicks arrives as a double-click
// message and not as a button-down.
void CTabStrip::OnMouseDown(CPoint point) { HitTab(point.x); }

void CTabStrip::HitTab(int x)
{
    if (m_count <= 0) return;
    CRect client;
    GetClientRect(&client);
    const int w = TabWidth(client.Width());
    // A width of 0 would divide by zero below, and a small negative x would round towards zero and
    // hit tab 0.
    if (w <= 0 || x < 0) return;
    // With tabs 75 wide, x = 160 gives tab 2. A click beyond the last tab fails the count test.
    const int i = x / w;
    if (i < m_count && i != m_selected) {
        // Stored before sending, because the bar's OnStripClick asks for the selection instead of
        // using wParam. Nothing is drawn here; the repaint comes when the receiver calls
        // SetCurSel.
        m_selected = i;
        if (m_target) ::SendMessageA(m_target, m_message, static_cast<WPARAM>(i), 0);
    }
}
